// The operator base (operand slots, base verification, result datum) and the
// factory's id -> class mapping.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "alloc_fault.h"

#include "YXArena.h"
#include "YXClassTags.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXOpInfo.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"
#include "YXTable.h"

namespace {

// A minimal concrete operator whose counts and return type a test chooses.
class CTestOperator : public CYXOperator
{
public:
    // Stores the operand counts and return type so that each test can drive the base class's
    // verification and result rules without needing a real operator class.
    CTestOperator(long lNeeded, long lMaximum, EYXDataType eReturn = YXDT_REAL)
        : m_lNeeded(lNeeded), m_lMaximum(lMaximum), m_eReturn(eReturn)
    {
    }
    // Advances the program counter by one and reports 0. DefaultsAndBaseOperations depends on this
    // when it checks that DoComplexOperation passes the same counter through (4 becomes 5).
    long DoOperation(long& pc) override
    {
        pc++;
        return 0;
    }
    // The tests expect these three answers to steer the base: operand counts decide
    // VerifyOperands' too-few and too-many results, and the return type decides what
    // SetResultOperand creates.
    long GetOperandsNeeded() override { return m_lNeeded; }
    long GetOperandsMaximum() override { return m_lMaximum; }
    EYXDataType GetReturnType() override { return m_eReturn; }

private:
    long m_lNeeded;
    long m_lMaximum;
    EYXDataType m_eReturn;
};

// Operand datums by letter: R real, C complex, S string, B boolean, V void,
// N untyped, U undeclared real, L long, H one-byte char; '0' is a null operand.
std::unique_ptr<CYXDatum> MakeOperand(char cKind)
{
    // A '0' gives a null pointer that can be put into a slot. In the "R0" case the null is
    // assigned first, since assignment runs from the end, and verification then reports too few
    // operands.
    if (cKind == '0')
        return nullptr;
    // A letter not matched below, such as 'N', keeps whatever type the constructor gave the datum.
    // The "N" case expects a type mismatch for it.
    auto pDatum = std::make_unique<CYXDatum>();
    switch (cKind) {
    case 'R': pDatum->SetDatumType(YXDT_REAL); break;
    case 'C': pDatum->SetDatumType(YXDT_COMPLEX); break;
    case 'S': pDatum->SetDatumType(YXDT_STRING); break;
    case 'B': pDatum->SetDatumType(YXDT_BOOLEAN); break;
    case 'V': pDatum->SetDatumType(YXDT_VOID); break;
    case 'L': pDatum->SetDatumType(YXDT_LONG); break;
    case 'H': pDatum->SetDatumType(YXDT_CHAR); break;
    // The real type is kept and only the undeclared flag is set, so the number-class check passes
    // and verification can fail only on the flag. "RU" therefore gives kErrUndefinedVariable, not
    // a mismatch.
    case 'U':
        pDatum->SetDatumType(YXDT_REAL);
        pDatum->SetUndeclared(true);
        break;
    default: break;
    }
    return pDatum;
}

} // namespace

TEST(OperatorBase, OperandsAreFilledFromTheEndAndReadInSourceOrder)
{
    CTestOperator op(2, 2);
    CYXDatum a, b;
    // Two empty slots. Before anything is assigned, index 0 reads as null.
    ASSERT_EQ(op.CreateOperandList(2), 0);
    EXPECT_EQ(op.GetOperandByIndex(0), nullptr);

    // The last operand is assigned first.
    ASSERT_EQ(op.AssignOperand(&b), 0);
    // Only the last slot holds b, yet index 0 already returns it. Reads count from m_ppOperands,
    // which steps back one slot per assignment, so it differs from m_ppOperandSlots until the list
    // is full.
    EXPECT_EQ(op.GetOperandByIndex(0), &b);
    EXPECT_NE(op.m_ppOperands, op.m_ppOperandSlots);
    ASSERT_EQ(op.AssignOperand(&a), 0);

    // Once both operands are assigned, the read pointer sits at the start of the slot array. Index
    // 0 is then a and index 1 is b, which is source order even though they were assigned in
    // reverse.
    EXPECT_EQ(op.m_ppOperands, op.m_ppOperandSlots);
    EXPECT_EQ(op.m_lOperandsAssigned, 2);
    EXPECT_EQ(op.GetOperandByIndex(0), &a);
    EXPECT_EQ(op.GetOperandByIndex(1), &b);
    // Indexes past the end (2) and below zero (-1) both give null instead of reading outside the
    // slots.
    EXPECT_EQ(op.GetOperandByIndex(2), nullptr);
    EXPECT_EQ(op.GetOperandByIndex(-1), nullptr);

    // A full list refuses more and stays as it was.
    EXPECT_EQ(op.AssignOperand(&a), kErrTooManyOperands);
    // The refused assignment changes neither the assigned count nor the slot contents.
    EXPECT_EQ(op.m_lOperandsAssigned, 2);
    EXPECT_EQ(op.GetOperandByIndex(1), &b);
}

TEST(OperatorBase, CreateOperandListResetsAndTreatsNegativeCountsAsZero)
{
    // Needed is 0 so that the empty list made later still passes verification, and maximum 3 lets
    // the first list hold three slots.
    CTestOperator op(0, 3);
    CYXDatum a;
    ASSERT_EQ(op.CreateOperandList(3), 0);
    ASSERT_EQ(op.AssignOperand(&a), 0);

    // A new list drops the old one (the sanitizer builds see a leak otherwise).
    ASSERT_EQ(op.CreateOperandList(1), 0);
    // Building a new list resets the slot count, the assigned count and the next free slot, so
    // nothing from the three-slot list remains readable.
    EXPECT_EQ(op.m_lOperandCount, 1);
    EXPECT_EQ(op.m_lOperandsAssigned, 0);
    EXPECT_EQ(op.m_lNextFreeSlot, 0);
    EXPECT_EQ(op.GetOperandByIndex(0), nullptr);

    // A count of -4 gives zero slots. Any assignment is then too many, while verification returns
    // 0 because this operator needs no operands.
    ASSERT_EQ(op.CreateOperandList(-4), 0);
    EXPECT_EQ(op.m_lOperandCount, 0);
    EXPECT_EQ(op.AssignOperand(&a), kErrTooManyOperands);
    EXPECT_EQ(op.VerifyOperands(), 0);
}

TEST(OperatorBase, VerifyOperandsFollowsTheBaseRule)
{
    // lSlots can differ from the length of szOperands, which lets a case leave slots empty or
    // declare more slots than the operator allows.
    struct SCase
    {
        const char* szName;
        long lNeeded, lMaximum;
        EYXDataType eReturn;
        long lSlots;
        const char* szOperands;  // assigned from the end; fewer than slots leaves slots empty
        long lExpected;
    };
    // Worked outcomes: with 1 needed and 2 slots, filling only one slot still gives too few, so
    // every slot must be filled. Slot counts are checked against needed and maximum before any
    // operand is. Operands are checked in source order and the first failure decides: "US" stops
    // at the undeclared U, and "SC" stops at the string before reaching the complex.
    const SCase kCases[] = {
        {"one of two slots filled", 1, 2, YXDT_REAL, 2, "R", kErrTooFewOperands},
        {"fewer slots than needed", 2, 2, YXDT_REAL, 1, "R", kErrTooFewOperands},
        {"more slots than the maximum", 1, 1, YXDT_REAL, 2, "RR", kErrTooManyOperands},
        {"no slots at all", 0, 0, YXDT_REAL, 0, "", 0},
        {"two reals", 2, 2, YXDT_REAL, 2, "RR", 0},
        {"a real and a complex", 2, 2, YXDT_REAL, 2, "RC", kComplexOperandFound},
        {"a boolean for a number", 2, 2, YXDT_REAL, 2, "RB", kErrTypeMismatch},
        {"a string for a number", 1, 1, YXDT_REAL, 1, "S", kErrTypeMismatch},
        {"an untyped operand", 1, 1, YXDT_REAL, 1, "N", kErrTypeMismatch},
        {"an undeclared name", 2, 2, YXDT_REAL, 2, "RU", kErrUndefinedVariable},
        // Void, long and char datums have the number class but no double
        // storage: a numeric operator must not read them.
        {"a void operand", 1, 1, YXDT_REAL, 1, "V", kErrUndefinedVariable},
        {"a void operand for a string operator", 1, 1, YXDT_STRING, 1, "V", kErrUndefinedVariable},
        {"a long operand", 1, 1, YXDT_REAL, 1, "L", kErrTypeMismatch},
        {"a one-byte operand", 2, 2, YXDT_REAL, 2, "RH", kErrTypeMismatch},
        {"a null operand", 2, 2, YXDT_REAL, 2, "R0", kErrTooFewOperands},
        {"an undeclared name before a type mismatch", 2, 2, YXDT_REAL, 2, "US", kErrUndefinedVariable},
        {"a mismatch stops before a later complex", 2, 2, YXDT_REAL, 2, "SC", kErrTypeMismatch},
        {"strings for a string operator", 2, 2, YXDT_STRING, 2, "SS", 0},
        {"a number for a string operator", 2, 2, YXDT_STRING, 2, "SR", kErrTypeMismatch},
        // The base maps a boolean return type to class 18, datums give booleans 20.
        {"booleans for a boolean operator without an override", 1, 1, YXDT_BOOLEAN, 1, "B", kErrTypeMismatch},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A fresh operator for each case, so slots and flags never carry over from one row to the
        // next.
        CTestOperator op(c.lNeeded, c.lMaximum, c.eReturn);
        ASSERT_EQ(op.CreateOperandList(c.lSlots), 0);
        // The vector owns the datums for the whole case. The operator receives only raw pointers
        // through AssignOperand.
        std::vector<std::unique_ptr<CYXDatum>> operands;
        for (const char* p = c.szOperands; *p; ++p)
            operands.push_back(MakeOperand(*p));
        // Assigning from the back mirrors the end-first fill, so szOperands reads in source order
        // through GetOperandByIndex. Return codes are not checked here; only VerifyOperands'
        // answer matters.
        for (auto it = operands.rbegin(); it != operands.rend(); ++it)
            op.AssignOperand(it->get());
        EXPECT_EQ(op.VerifyOperands(), c.lExpected);
        // m_bVerified stays false after every outcome, including a result of 0, so the base
        // VerifyOperands does not set it.
        EXPECT_FALSE(op.m_bVerified);
    }
}

TEST(OperatorBase, SetResultOperandOwnsAndRetypesItsResult)
{
    CTestOperator op(0, 0);
    // Given null, the operator creates its own result, takes ownership of it, and types it from
    // the return type (real here).
    CYXDatum* pFirst = op.SetResultOperand(nullptr);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(op.m_pResult, pFirst);
    EXPECT_TRUE(op.m_bOwnsResult);
    EXPECT_EQ(pFirst->GetDatumType(), YXDT_REAL);

    // Handed its own result, the operator keeps it alive (ASan reports a
    // use after free otherwise) and clears it.
    const double dValue = 7.5;
    // Stores 7.5 so that the next call can be seen to reset the value.
    pFirst->SetValue(0, &dValue);
    // Handing back its own result returns the same pointer and keeps ownership. The stored 7.5
    // reads as 0.0 afterwards, so the datum is reused and cleared rather than replaced.
    EXPECT_EQ(op.SetResultOperand(pFirst), pFirst);
    EXPECT_TRUE(op.m_bOwnsResult);
    EXPECT_EQ(*static_cast<double*>(pFirst->GetValue(0, false)), 0.0);

    // A string datum handed in becomes a real 0 owned by the operator; the old
    // result is deleted (the leak checker sees it otherwise).
    CYXDatum* pString = new CYXDatum();
    // Allocated with new and never deleted by the test: the m_bOwnsResult expectation below puts
    // its release with the operator.
    pString->SetDatumType(YXDT_STRING);
    const char szText[16] = "abc";
    // Gives the string datum content, so the retyping below must also clear that value.
    pString->SetValue(0, szText);
    EXPECT_EQ(op.SetResultOperand(pString), pString);
    // The string datum becomes a real in the number class holding 0.0; none of the earlier text
    // remains readable as a number.
    EXPECT_EQ(pString->GetDatumType(), YXDT_REAL);
    EXPECT_EQ(pString->GetDatumClass(), YXDT_NUMBER);
    EXPECT_EQ(*static_cast<double*>(pString->GetValue(0, false)), 0.0);
    EXPECT_TRUE(op.m_bOwnsResult);
}

TEST(OperatorBase, ResultFollowsTheReturnType)
{
    // A string return type makes the result created from null a string datum, and GetReturnClass
    // reports the string class for it.
    CTestOperator op(0, 0, YXDT_STRING);
    CYXDatum* pResult = op.SetResultOperand(nullptr);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(pResult->GetDatumType(), YXDT_STRING);
    EXPECT_EQ(op.GetReturnClass(), YXDT_STRING);
}

TEST(OperatorBase, TypeClassesGroupTypesAsOperatorsSeeThem)
{
    // Strings and string pointers group together, as do date, time and timestamp. Object and
    // pointer each stand alone. Real, complex, boolean, char, void, none, and a raw value cast
    // from 30 all land in the number class.
    const struct
    {
        EYXDataType eType;
        EYXDataType eClass;
    } kCases[] = {
        {YXDT_STRING, YXDT_STRING},    {YXDT_STRING_POINTER, YXDT_STRING},
        {YXDT_DATE, YXDT_DATE},        {YXDT_TIME, YXDT_DATE},
        {YXDT_TIMESTAMP, YXDT_DATE},   {YXDT_OBJECT, YXDT_OBJECT},
        {YXDT_POINTER, YXDT_POINTER},  {YXDT_REAL, YXDT_NUMBER},
        {YXDT_COMPLEX, YXDT_NUMBER},   {YXDT_BOOLEAN, YXDT_NUMBER},
        {YXDT_CHAR, YXDT_NUMBER},      {YXDT_VOID, YXDT_NUMBER},
        {YXDT_NONE, YXDT_NUMBER},      {static_cast<EYXDataType>(30), YXDT_NUMBER},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CYXOperator::GetTypeClass(c.eType), c.eClass) << "type " << c.eType;
}

TEST(OperatorBase, DefaultsAndBaseOperations)
{
    // Uses the default return type from the constructor, which is why GetReturnType reads
    // YXDT_REAL below.
    CTestOperator op(0, 0);
    EXPECT_TRUE(op.HasClassTag(kTagCYXOperator));
    EXPECT_TRUE(op.m_bExpectedCondition);
    // All four link fields start at -1, and the expected condition starts true.
    EXPECT_EQ(op.m_lTopLink, -1);
    EXPECT_EQ(op.m_lSkipLink, -1);
    EXPECT_EQ(op.m_lTrueLink, -1);
    EXPECT_EQ(op.m_lFalseLink, -1);
    EXPECT_EQ(op.Optimize(), 0);
    EXPECT_EQ(op.GetReturnType(), YXDT_REAL);

    // The complex step runs the real one with the same program counter.
    long pc = 4;
    // A result of 0 with pc moved from 4 to 5 shows that the base complex step calls DoOperation
    // with the same counter reference.
    EXPECT_EQ(op.DoComplexOperation(pc), 0);
    EXPECT_EQ(pc, 5);

    // Finalize returns 0 and sets m_bFinalized, which starts out false.
    EXPECT_FALSE(op.m_bFinalized);
    EXPECT_EQ(op.Finalize(), 0);
    EXPECT_TRUE(op.m_bFinalized);
}

namespace {

// Every built-in operator id with the class the factory must make for it.
struct SIdClass
{
    // The id passed to GetOperator.
    long lID;
    // The class tag expected from GetClassTag, compared as a string.
    const char* szTag;
};
// Several ids share one class, for example kOpMultiply and kOpImpliedMultiply, or 5041 and 5044
// for select. The factory test asserts exactly 183 rows here, so adding or removing a row also
// means changing that count.
const SIdClass kIdClasses[] = {
    // arithmetic
    {kOpAdd, kTagCYXAdditionOperator},
    {kOpSubtract, kTagCYXSubtractionOperator},
    {kOpMultiply, kTagCYXMultiplicationOperator},
    {kOpImpliedMultiply, kTagCYXMultiplicationOperator},
    {kOpDivide, kTagCYXDivisionOperator},
    {kOpModulo, kTagCYXModuloOperator},
    {kOpFactorial, kTagCYXFactorialOperator},
    {kOpPower, kTagCYXExponentOperator},
    {kOpPowerAlt, kTagCYXExponentOperator},
    {kOpNegate, kTagCYXNegationOperator},
    {kOpNegateTight, kTagCYXNegationOperator},
    {kOpPlus, kTagCYXPositiveOperator},
    {kOpPlusTight, kTagCYXPositiveOperator},
    {kOpPreIncrement, kTagCYXPreIncrementOperator},
    {kOpPostIncrement, kTagCYXPostIncrementOperator},
    {kOpPreDecrement, kTagCYXPreDecrementOperator},
    {kOpPostDecrement, kTagCYXPostDecrementOperator},
    {kOpSquare, kTagCYXSquareOperator},
    {kOpCube, kTagCYXCubeOperator},
    // assignment
    {101, kTagCYXAssignOperator},
    {102, kTagCYXAddAssignOperator},
    {103, kTagCYXSubAssignOperator},
    {104, kTagCYXMultAssignOperator},
    {105, kTagCYXDivAssignOperator},
    {106, kTagCYXModAssignOperator},
    {107, kTagCYXAppendOperator},
    {108, kTagCYXExchangeAssignOperator},
    // logical and comparison
    {201, kTagCYXOrOperator},
    {202, kTagCYXOrOperator},
    {301, kTagCYXExOrOperator},
    {302, kTagCYXExOrOperator},
    {401, kTagCYXAndOperator},
    {402, kTagCYXAndOperator},
    {901, kTagCYXEqualOperator},
    {902, kTagCYXNotEqualOperator},
    {903, kTagCYXNotEqualOperator},
    {kOpLess, kTagCYXLessThanOperator},
    {kOpGreater, kTagCYXGreaterThanOperator},
    {kOpLessEqual, kTagCYXLTEqualOperator},
    {kOpGreaterEqual, kTagCYXGTEqualOperator},
    {kOpNot, kTagCYXNotOperator},
    {kOpNotWord, kTagCYXNotOperator},
    {kOpNotTight, kTagCYXNotOperator},
    {kOpNotWordTight, kTagCYXNotOperator},
    // bitwise
    {501, kTagCYXBitwiseImplicationOperator},
    {502, kTagCYXBitwiseEquivalenceOperator},
    {601, kTagCYXBitwiseOrOperator},
    {701, kTagCYXBitwiseExOrOperator},
    {801, kTagCYXBitwiseAndOperator},
    {kOpComplement, kTagCYXOnesComplementOperator},
    {kOpComplementTight, kTagCYXOnesComplementOperator},
    // string
    {kOpConcat, kTagCYXConcatOperator},
    {kOpLeft, kTagCYXLeftOperator},
    {kOpRight, kTagCYXRightOperator},
    {kOpMid, kTagCYXMidOperator},
    {kOpInsert, kTagCYXInsertOperator},
    {kOpReplace, kTagCYXReplaceOperator},
    {kOpLength, kTagCYXLengthOperator},
    // circular and hyperbolic functions
    {kOpSin, kTagCYXSineOperator},
    {kOpCos, kTagCYXCosineOperator},
    {kOpTan, kTagCYXTangentOperator},
    {kOpCot, kTagCYXCotangentOperator},
    {kOpSec, kTagCYXSecantOperator},
    {kOpCsc, kTagCYXCosecantOperator},
    {kOpSinh, kTagCYXHypersineOperator},
    {kOpCosh, kTagCYXHypercosineOperator},
    {kOpTanh, kTagCYXHypertangentOperator},
    {kOpCoth, kTagCYXHypercotangentOperator},
    {kOpSech, kTagCYXHypersecantOperator},
    {kOpCsch, kTagCYXHypercosecantOperator},
    // inverse circular and hyperbolic functions
    {kOpArcsin, kTagCYXArcsineOperator},
    {kOpAsin, kTagCYXArcsineOperator},
    {kOpArccos, kTagCYXArccosineOperator},
    {kOpAcos, kTagCYXArccosineOperator},
    {kOpArctan, kTagCYXArctangentOperator},
    {kOpAtan, kTagCYXArctangentOperator},
    {kOpArccot, kTagCYXArccotangentOperator},
    {kOpAcot, kTagCYXArccotangentOperator},
    {kOpArcsec, kTagCYXArcsecantOperator},
    {kOpAsec, kTagCYXArcsecantOperator},
    {kOpArccsc, kTagCYXArccosecantOperator},
    {kOpAcsc, kTagCYXArccosecantOperator},
    {kOpArcsinh, kTagCYXArchypersineOperator},
    {kOpAsinh, kTagCYXArchypersineOperator},
    {kOpArccosh, kTagCYXArchypercosineOperator},
    {kOpAcosh, kTagCYXArchypercosineOperator},
    {kOpArctanh, kTagCYXArchypertangentOperator},
    {kOpAtanh, kTagCYXArchypertangentOperator},
    {kOpArccoth, kTagCYXArchypercotangentOperator},
    {kOpAcoth, kTagCYXArchypercotangentOperator},
    {kOpArcsech, kTagCYXArchypersecantOperator},
    {kOpAsech, kTagCYXArchypersecantOperator},
    {kOpArccsch, kTagCYXArchypercosecantOperator},
    {kOpAcsch, kTagCYXArchypercosecantOperator},
    // math and complex numbers
    {50, kTagCYXRectangularComplexOperator},
    {51, kTagCYXPolarComplexOperator},
    {kOpArg, kTagCYXComplexArgumentOperator},
    {kOpConj, kTagCYXComplexConjugateOperator},
    {kOpReal, kTagCYXRealPartOperator},
    {kOpImag, kTagCYXImaginaryPartOperator},
    {kOpLog, kTagCYXLogOperator},
    {kOpLn, kTagCYXNaturalLogOperator},
    {kOpSqrt, kTagCYXSquareRootOperator},
    {kOpCbrt, kTagCYXCubeRootOperator},
    {kOpAbs, kTagCYXAbsoluteValueOperator},
    {kOpCeil, kTagCYXCeilingOperator},
    {kOpFloor, kTagCYXFloorOperator},
    {kOpInt, kTagCYXIntegerOperator},
    {kOpFrac, kTagCYXFractionOperator},
    {kOpNint, kTagCYXNearestIntegerOperator},
    {kOpSign, kTagCYXSignOperator},
    {kOpRoot, kTagCYXRootOperator},
    // statistics and random numbers
    {kOpMin, kTagCYXMinimumOperator},
    {kOpMax, kTagCYXMaximumOperator},
    {kOpRand, kTagCYXRandomOperator},
    {kOpRandRange, kTagCYXRandomRangeOperator},
    {kOpRandSeed, kTagCYXRandomSeedOperator},
    {kOpAverage, kTagCYXArithmeticMeanOperator},
    {kOpAmean, kTagCYXArithmeticMeanOperator},
    {kOpSum, kTagCYXSumOperator},
    {kOpStdDev, kTagCYXStandardDeviationOperator},
    {kOpVariance, kTagCYXVarianceOperator},
    {kOpRange, kTagCYXRangeOperator},
    {kOpGmean, kTagCYXGeometricMeanOperator},
    {kOpHmean, kTagCYXHarmonicMeanOperator},
    {kOpRms, kTagCYXRootMeanSquareOperator},
    {kOpRoll, kTagCYXDiceRollOperator},
    {kOpComb, kTagCYXCombinationsOperator},
    {kOpPerm, kTagCYXPermutationsOperator},
    // mode keywords
    {4001, kTagCYXRadiansOperator},
    {4002, kTagCYXDegreesOperator},
    {4003, kTagCYXGradsOperator},
    {4004, kTagCYXMilliclesOperator},
    {4010, kTagCYXPolarOperator},
    {4011, kTagCYXRectOperator},
    {4020, kTagCYXHexOperator},
    {4021, kTagCYXDuodecOperator},
    {4022, kTagCYXDecimalOperator},
    {4023, kTagCYXOctalOperator},
    {4024, kTagCYXBinaryOperator},
    {4030, kTagCYXPrecisionOperator},
    {4031, kTagCYXRealOnlyOperator},
    {4032, kTagCYXAllowComplexOperator},
    {4033, kTagCYXForceComplexOperator},
    // constants
    {kOpTrue, kTagCYXTrueOperator},
    {kOpFalse, kTagCYXFalseOperator},
    {kOpPi, kTagCYXPiOperator},
    {kOpPhi, kTagCYXPhiOperator},
    {kOpEuler, kTagCYXEulerOperator},
    {kOpLast, kTagCYXLastResultOperator},
    {kOpNumericConstant, kTagCYXNumericConstantOperator},
    // flow control
    {5001, kTagCYXIfOperator},
    {5002, kTagCYXUnlessOperator},
    {5003, kTagCYXThenOperator},
    {5004, kTagCYXElseOperator},
    {5011, kTagCYXWhileOperator},
    {5012, kTagCYXUntilOperator},
    {5013, kTagCYXAlwaysOperator},
    {5014, kTagCYXDoOperator},
    {5021, kTagCYXEndOperator},
    {5022, kTagCYXNextOperator},
    {5031, kTagCYXGotoOperator},
    {5032, kTagCYXLabelOperator},
    {5041, kTagCYXSelectOperator},
    {5044, kTagCYXSelectOperator},
    {5042, kTagCYXCaseOperator},
    {5045, kTagCYXCaseOperator},
    {5043, kTagCYXDefaultOperator},
    {5046, kTagCYXDefaultOperator},
    {5051, kTagCYXBreakOperator},
    {5052, kTagCYXContinueOperator},
    {5061, kTagCYXReturnOperator},
    {5062, kTagCYXExitOperator},
    {5071, kTagCYXSetErrorOperator},
    {5072, kTagCYXClearErrorOperator},
    // declarations and array index
    {kOpArrayIndex, kTagCYXArrayIndexOperator},
    {5201, kTagCYXCosmicOperator},
    {5202, kTagCYXGlobalOperator},
    {5203, kTagCYXLocalOperator},
    {5204, kTagCYXComplexOperator},
    {5211, kTagCYXNumberOperator},
    {5212, kTagCYXStringOperator},
    {5213, kTagCYXBooleanOperator},
};

} // namespace

TEST(OperatorFactory, EveryIdGivesItsClassOrNoOperatorYet)
{
    // Guards the row count, so that a row added or removed without updating this number and the
    // printed total fails here.
    ASSERT_EQ(sizeof(kIdClasses) / sizeof(kIdClasses[0]), 183u);
    CYXOperatorFactory factory;
    long lMade = 0;
    for (const SIdClass& row : kIdClasses) {
        // The caller takes ownership of what GetOperator returns, hence the unique_ptr.
        std::unique_ptr<CYXOperator> pOperator(factory.GetOperator(row.lID));
        // A class that does not exist yet gives no operator (3450 at build time).
        if (!pOperator)
            continue;
        // lMade is only printed, never asserted, so the test passes however many classes exist.
        // Only rows that do produce an operator are checked.
        lMade++;
        EXPECT_STREQ(pOperator->GetClassTag(), row.szTag) << "id " << row.lID;
        // The factory stamps each operator with the id it was asked for, so ids that share a class
        // still keep their own id.
        EXPECT_EQ(pOperator->m_lOperatorID, row.lID);
    }
    printf("operator classes available: %ld of 183 ids\n", lMade);
}

TEST(OperatorFactory, IdsWithoutAClassGiveNoOperator)
{
    CYXOperatorFactory factory;
    // 2702 has a dialect row but no class; a factory without executor has no
    // descriptors for host ids.
    for (long lID : {0L, 1L, 2702L, 3000L, 8000L, 9999L, 10000L, -5L}) {
        std::unique_ptr<CYXOperator> pOperator(factory.GetOperator(lID));
        EXPECT_EQ(pOperator, nullptr) << "id " << lID;
    }
}

TEST(OperatorFactory, InitializeCopiesTheArrayBaseOnce)
{
    CYXExecutor executor;
    executor.SetArrayBase(1);
    // Initialize creates the executor's factory, binds it to the executor and copies the array
    // base of 1 into it.
    ASSERT_TRUE(executor.Initialize());
    ASSERT_NE(executor.m_pOperatorFactory, nullptr);
    EXPECT_EQ(executor.m_pOperatorFactory->GetExecutor(), &executor);
    EXPECT_EQ(executor.m_pOperatorFactory->GetArrayBase(), 1);

    CYXOperatorFactory factory;
    // A standalone factory starts with array base 0.
    EXPECT_EQ(factory.GetArrayBase(), 0);
    executor.m_lArrayBase = 3;
    factory.Initialize(&executor);
    executor.m_lArrayBase = 5;
    // The value read is 3, taken when Initialize ran. The later change to 5 is not seen, so the
    // factory keeps a copy rather than reading the executor each time.
    EXPECT_EQ(factory.GetArrayBase(), 3);
}

namespace {
// Matches the callback signature. Only a non-null pointer on the descriptor is needed to make the
// factory choose the callback class.
long HostCallback(unsigned long long)
{
    return 0;
}
} // namespace

// Host ids (above 9999, and negative ids) take their class from the
// descriptor the executor holds for the id.
TEST(OperatorFactory, HostIdsAreResolvedThroughTheDescriptor)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    // The executor's own factory, which can see descriptors loaded into this executor.
    CYXOperatorFactory* pFactory = executor.m_pOperatorFactory;

    // No descriptor: no operator.
    EXPECT_EQ(std::unique_ptr<CYXOperator>(pFactory->GetOperator(10050)), nullptr);
    EXPECT_EQ(std::unique_ptr<CYXOperator>(pFactory->GetOperator(-5)), nullptr);

    // A descriptor with neither body nor callback: no operator.
    ASSERT_EQ(executor.LoadGlobalOperator("hostop", 10051, 1, 1, 1, 621, true, false), 0);
    CYXOpInfo* pOpInfo = nullptr;
    ASSERT_EQ(executor.GetOpInfoByID(10051, &pOpInfo), 0);
    ASSERT_NE(pOpInfo, nullptr);
    EXPECT_EQ(std::unique_ptr<CYXOperator>(pFactory->GetOperator(10051)), nullptr);

    // With a callback: a callback operator stamped with the id.
    pOpInfo->m_pCallback = HostCallback;
    std::unique_ptr<CYXOperator> pOperator(pFactory->GetOperator(10051));
    ASSERT_NE(pOperator, nullptr);
    EXPECT_STREQ(pOperator->GetClassTag(), kTagCYXCallbackOperator);
    EXPECT_EQ(pOperator->m_lOperatorID, 10051);
    // Returns the descriptor to its state as loaded before the executor goes out of scope.
    pOpInfo->m_pCallback = nullptr;
}

// MakeOperator tells an id without a class (3450) from a class whose
// operator finds no memory, on the heap or in an arena (3230).
TEST(OperatorFactory, MakeOperatorTellsNoClassFromNoMemory)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    CYXOperatorFactory* pFactory = executor.m_pOperatorFactory;
    ASSERT_EQ(executor.LoadGlobalOperator("hostop", 10051, 1, 1, 1, 621, true, false), 0);
    CYXOpInfo* pOpInfo = nullptr;
    ASSERT_EQ(executor.GetOpInfoByID(10051, &pOpInfo), 0);
    // Gives 10051 a class through its callback, so its rows below can only fail for lack of
    // memory.
    pOpInfo->m_pCallback = HostCallback;

    struct SCase
    {
        long lID;
        bool bInArena;
        bool bNoMemory;
        long lError;
    };
    // Worked rows: kOpAdd succeeds with kNoError when memory is available and gives
    // kErrOutOfMemory when allocation fails, whether on the heap or in an arena. 2702 and 10050
    // report kErrUnimplemented even with allocation failing, so the no-class answer wins over a
    // failed allocation.
    const SCase kCases[] = {
        {kOpAdd, false, false, kNoError},       {kOpAdd, false, true, kErrOutOfMemory},
        {kOpAdd, true, true, kErrOutOfMemory},  {10051, false, true, kErrOutOfMemory},
        {10051, true, true, kErrOutOfMemory},   {2702, false, false, kErrUnimplemented},
        {2702, false, true, kErrUnimplemented}, {10050, true, true, kErrUnimplemented},
    };
    for (const SCase& c : kCases) {
        // A fresh arena for each case, so one case's allocations cannot affect the next.
        CYXArena arena;
        if (c.bNoMemory)
            alloc_fault::FailNthOfAny(1, true);
        // Starts at -1 so that the check proves MakeOperator writes an error code on every path,
        // including kNoError on success.
        long lError = -1;
        std::unique_ptr<CYXOperator> pOperator(pFactory->MakeOperator(c.lID, c.bInArena ? &arena : nullptr, lError));
        alloc_fault::Disarm();
        EXPECT_EQ(lError, c.lError) << "id " << c.lID << (c.bInArena ? " in an arena" : "");
        // An operator must come back exactly when the error is kNoError, and never alongside an
        // error code.
        EXPECT_EQ(pOperator != nullptr, c.lError == kNoError) << "id " << c.lID;
    }
    pOpInfo->m_pCallback = nullptr;
}

// Every row of the built-in dialect (both lists, implied multiplication on)
// against the factory: a row whose class exists makes an operator stamped with
// the row's id whose operand minimum and maximum are the row's. The one known
// difference: the array index class takes an index for each of the six
// dimensions a datum can have, one more than its row admits.
TEST(OperatorFactory, DialectRowsAgreeWithTheirClasses)
{
    // The array index class admits the array plus one index for each dimension. With six
    // dimensions the expected maximum is 1 + 6 = 7. Every other id uses its row's maximum.
    const auto maximumOf = [](long lID, long lRowMaximum) {
        return lID == kOpArrayIndex ? 1 + CYXDatum::kMaxDimensions : lRowMaximum;
    };
    CYXOperatorFactory factory;
    long lChecked = 0;
    // True loads the standard dialect list, and false loads the local one.
    for (bool bShared : {true, false}) {
        CYXTable* pList = CYXOpInfo::CreateOperatorList();
        ASSERT_NE(pList, nullptr);
        // The second argument, true, turns implied multiplication on for both loads.
        ASSERT_EQ(bShared ? CYXOpInfo::LoadStandardDialect(pList, true) : CYXOpInfo::LoadLocalDialect(pList, true),
                  kNoError);
        // Rows are numbered from 1 up to and including GetRowCount.
        for (long lRow = 1; lRow <= pList->GetRowCount(); lRow++) {
            // The "info" cell holds a CYXObject pointer, and the returned atom is that pointer's
            // address, hence the two casts below.
            void* pAtom = pList->GetValueByRowNumber("info", lRow);
            ASSERT_NE(pAtom, nullptr);
            const auto* pInfo = static_cast<CYXOpInfo*>(*static_cast<CYXObject**>(pAtom));
            // The row keeps its id as an unsigned long, which is narrowed to long because
            // GetOperator takes a long.
            const long lID = static_cast<long>(pInfo->m_ulOperatorID);
            std::unique_ptr<CYXOperator> pOperator(factory.GetOperator(lID));
            // Rows whose class does not exist are skipped rather than counted as failures.
            if (!pOperator)
                continue;
            lChecked++;
            SCOPED_TRACE(testing::Message() << "\"" << pInfo->m_szToken << "\" id " << lID);
            EXPECT_EQ(pOperator->m_lOperatorID, lID);
            // The class's own operand minimum must equal the row's minimum, so the dialect and the
            // class cannot drift apart.
            EXPECT_EQ(pOperator->GetOperandsNeeded(), pInfo->m_lOperandsMinimum);
            EXPECT_EQ(pOperator->GetOperandsMaximum(), maximumOf(lID, pInfo->m_lOperandsMaximum));
        }
        // Frees the list made at the start of this pass before the next dialect is loaded.
        CYXOpInfo::DeleteOperatorList(pList);
    }
    // At least one row across both lists must have a class, so the test cannot pass without
    // checking anything.
    EXPECT_GT(lChecked, 0);
}
