// Arithmetic operators: their real and complex steps and verification on
// datums directly, and folding, substitutes and resolver agreement through
// converted text in a context.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "YXArithmeticOperators.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"
#include "YXPostFixer.h"
#include "YXResolver.h"
#include "YXSymbolTable.h"

#include "eval_paths.h"
#include "function_rows.h"

namespace {

// ---- Operators on datums ------------------------------------------------------------

// A value for an operand or an expected result: real unless bComplex.
struct SValue
{
    double dRe;
    double dIm;
    bool bComplex;
};

SValue R(double dRe) { return {dRe, 0.0, false}; }
SValue Z(double dRe, double dIm) { return {dRe, dIm, true}; }

// Operand kinds for verification: R real, Z complex, L literal (read-only
// real), K read-only complex, S string, B boolean, V void, U undeclared,
// I an integer-typed number (not held as a double).
class OperatorBench : public ::testing::Test
{
protected:
    CYXDatum* Datum(EYXDataType eType)
    {
        m_datums.push_back(std::make_unique<CYXDatum>());
        m_datums.back()->SetDatumType(eType);
        return m_datums.back().get();
    }

    CYXDatum* Value(const SValue& value)
    {
        CYXDatum* pDatum = Datum(value.bComplex ? YXDT_COMPLEX : YXDT_REAL);
        pDatum->SetValue(0, &value.dRe);
        if (value.bComplex)
            pDatum->SetValue(1, &value.dIm);
        return pDatum;
    }

    CYXDatum* Kind(char cKind)
    {
        switch (cKind) {
        case 'R': return Value(R(1.0));
        case 'Z': return Value(Z(1.0, 1.0));
        case 'S': return Datum(YXDT_STRING);
        case 'B': return Datum(YXDT_BOOLEAN);
        case 'V': return Datum(YXDT_VOID);
        case 'I': return Datum(YXDT_INT);
        case 'U': {
            CYXDatum* pDatum = Datum(YXDT_NONE);
            pDatum->SetUndeclared(true);
            return pDatum;
        }
        default: {
            CYXDatum* pDatum = Value(cKind == 'K' ? Z(1.0, 1.0) : R(1.0));
            pDatum->SetReadOnly(true);
            return pDatum;
        }
        }
    }

    // A new operator of the id with lSlots operand slots filled from the
    // given operands, last first, as the expression assigns them; then its
    // result datum.
    CYXOperator* Make(long lID, const std::vector<CYXDatum*>& operands, long lSlots = -1)
    {
        m_operators.emplace_back(m_factory.GetOperator(lID));
        CYXOperator* pOp = m_operators.back().get();
        if (pOp == nullptr)
            return nullptr;
        pOp->CreateOperandList(lSlots < 0 ? static_cast<long>(operands.size()) : lSlots);
        for (auto it = operands.rbegin(); it != operands.rend(); ++it)
            pOp->AssignOperand(*it);
        pOp->SetResultOperand(nullptr);
        return pOp;
    }

    // Operands an operator of the id takes.
    long OperandsOf(long lID)
    {
        std::unique_ptr<CYXOperator> pOp(m_factory.GetOperator(lID));
        return pOp != nullptr ? pOp->GetOperandsNeeded() : 0;
    }

    static SValue Result(CYXOperator* pOp)
    {
        CYXDatum* pResult = pOp->m_pResult;
        return {*static_cast<double*>(pResult->GetValue(0, false)),
                *static_cast<double*>(pResult->GetValue(1, false)),
                pResult->GetDatumType() == YXDT_COMPLEX};
    }

    CYXOperatorFactory m_factory;
    std::vector<std::unique_ptr<CYXDatum>> m_datums;
    std::vector<std::unique_ptr<CYXOperator>> m_operators;
};

std::string Describe(long lID, const SValue& a, const SValue& b)
{
    char szText[160];
    snprintf(szText, sizeof szText, "op %ld (%g%+gi%s) (%g%+gi%s)", lID, a.dRe, a.dIm,
             a.bComplex ? "" : " real", b.dRe, b.dIm, b.bComplex ? "" : " real");
    return szText;
}

TEST_F(OperatorBench, RealSteps)
{
    struct SCase
    {
        long lID;
        double a;
        double b;
        double dExpected;
        long lCode;
    };
    const SCase kCases[] = {
        {kOpAdd, 2, 3, 5, 0},
        {kOpSubtract, 2, 3, -1, 0},
        {kOpMultiply, 2, 3, 6, 0},
        {kOpImpliedMultiply, 2, 3, 6, 0},
        {kOpDivide, 7, 2, 3.5, 0},
        {kOpDivide, 7, 0, 0, kErrDivisionByZero},
        {kOpDivide, 7, -0.0, 0, kErrDivisionByZero},
        {kOpModulo, 7, 2.9, 1, 0},
        {kOpModulo, -7, 2, -1, 0},
        {kOpModulo, 7, -2, 1, 0},
        {kOpModulo, 7, -1, 0, 0},
        {kOpModulo, -9.9e18, -1, 0, 0},  // LONG_MIN % -1 would overflow
        {kOpModulo, 7, 0, 0, kErrDivisionByZero},
        {kOpModulo, 7, 0.5, 0, kErrDivisionByZero},
        {kOpModulo, 7, NAN, NAN, 0},
        {kOpModulo, 1e19, 3, 1, 0},  // beyond long: the exact remainder
        {kOpFactorial, 0, 0, 1, 0},
        {kOpFactorial, 1, 0, 1, 0},
        {kOpFactorial, 3.9, 0, 6, 0},
        {kOpFactorial, 170, 0, 7.257415615308004e306, 0},
        {kOpFactorial, 171, 0, 0, kErrOverflow},
        {kOpFactorial, -1, 0, 0, kErrResultUndefined},
        {kOpFactorial, 1e10, 0, 0, kErrOverflow},
        {kOpFactorial, NAN, 0, 0, kErrResultUndefined},
        {kOpPower, -2, 2, 4, 0},
        {kOpPower, 2, 0.5, std::sqrt(2.0), 0},
        {kOpPowerAlt, -8, -1.0 / 3.0, 0, kNeedComplexMode},
        {kOpPower, -2, INFINITY, INFINITY, 0},
        {kOpNegate, 0, 0, 0, 0},
        {kOpNegate, -0.0, 0, 0, 0},
        {kOpNegate, 2.5, 0, -2.5, 0},
        {kOpNegateTight, -3, 0, 3, 0},
        {kOpPlus, -3, 0, -3, 0},
        {kOpPlusTight, 4, 0, 4, 0},
        {kOpSquare, -3, 2, 9, 0},
        {kOpCube, -3, 3, -27, 0},
    };
    for (const SCase& c : kCases) {
        std::vector<CYXDatum*> operands = {Value(R(c.a)), Value(R(c.b))};
        operands.resize(static_cast<size_t>(OperandsOf(c.lID)));
        CYXOperator* pOp = Make(c.lID, operands);
        ASSERT_NE(pOp, nullptr) << c.lID;
        const std::string sCase = Describe(c.lID, R(c.a), R(c.b));
        ASSERT_EQ(pOp->VerifyOperands(), 0) << sCase;
        long pc = 4;
        EXPECT_EQ(pOp->DoOperation(pc), c.lCode) << sCase;
        EXPECT_EQ(pc, c.lCode == 0 ? 5 : 4) << sCase;
        if (c.lCode == kNeedComplexMode)
            continue;
        const double dResult = Result(pOp).dRe;
        if (std::isnan(c.dExpected))
            EXPECT_TRUE(std::isnan(dResult)) << sCase;
        else
            EXPECT_EQ(dResult, c.dExpected) << sCase;
        EXPECT_FALSE(std::signbit(dResult) && dResult == 0.0) << sCase << ": -0 written";
    }
}

TEST_F(OperatorBench, ComplexSteps)
{
    const double kRoot3 = std::sqrt(3.0);
    struct SCase
    {
        long lID;
        SValue a;
        SValue b;
        SValue expected;
        long lCode;
    };
    const SCase kCases[] = {
        // Both real: the real formula and a real result.
        {kOpAdd, R(2), R(3), R(5), 0},
        {kOpDivide, R(1), R(1e-170), R(1e170), 0},
        {kOpDivide, R(1), R(0), R(0), kErrDivisionByZero},
        {kOpPower, R(-2), R(2), R(4), 0},
        // A complex operand makes a complex result.
        {kOpAdd, Z(1, 2), R(3), Z(4, 2), 0},
        {kOpSubtract, R(1), Z(3, 4), Z(-2, -4), 0},
        {kOpMultiply, Z(1, 2), Z(3, 4), Z(-5, 10), 0},
        {kOpImpliedMultiply, Z(0, 1), Z(0, 1), Z(-1, 0), 0},
        {kOpDivide, Z(-5, 10), Z(3, 4), Z(1, 2), 0},
        {kOpDivide, Z(1e200, 1), Z(1e200, 1), Z(1, 0), 0},
        {kOpDivide, Z(1, 1), Z(0, 0), R(0), kErrDivisionByZero},
        {kOpModulo, Z(7.5, 3), R(2), R(1), 0},
        {kOpFactorial, Z(5, 1), R(0), R(120), 0},
        {kOpFactorial, Z(171, 1), R(0), R(0), kErrOverflow},
        // Power: the principal value, and a zero base without its logarithm.
        {kOpPower, R(-8), R(1.0 / 3.0), Z(1, kRoot3), 0},
        {kOpPower, Z(0, 1), R(2), Z(-1, 0), 0},
        {kOpPower, Z(0, 0), R(2), Z(0, 0), 0},
        {kOpPower, Z(0, 0), Z(0.5, 7), Z(0, 0), 0},
        {kOpPower, Z(0, 0), R(0), Z(1, 0), 0},
        {kOpPower, Z(0, 0), R(-1), R(0), kErrResultInfinite},
        {kOpPower, Z(0, 0), Z(0, 1), R(0), kErrResultInfinite},
        {kOpPowerAlt, R(0), Z(-2, 0), R(0), kErrResultInfinite},
        // Signs keep or flip the imaginary part; -0 is never written.
        {kOpNegate, Z(0, 2), R(0), Z(0, -2), 0},
        {kOpNegateTight, Z(-3, 0), R(0), R(3), 0},  // a zero imaginary part stays unwritten
        {kOpPlus, Z(3, 4), R(0), Z(3, 4), 0},
        {kOpSquare, Z(1, 2), R(2), Z(-3, 4), 0},
        {kOpSquare, R(3), Z(2, 0), Z(9, 0), 0},
        {kOpCube, Z(1, 2), R(3), Z(-11, -2), 0},
        {kOpCube, R(-2), R(3), R(-8), 0},
    };
    for (const SCase& c : kCases) {
        std::vector<CYXDatum*> operands = {Value(c.a), Value(c.b)};
        operands.resize(static_cast<size_t>(OperandsOf(c.lID)));
        CYXOperator* pOp = Make(c.lID, operands);
        ASSERT_NE(pOp, nullptr) << c.lID;
        const std::string sCase = Describe(c.lID, c.a, c.b);
        long pc = 0;
        ASSERT_EQ(pOp->DoComplexOperation(pc), c.lCode) << sCase;
        EXPECT_EQ(pc, c.lCode == 0 ? 1 : 0) << sCase;
        if (c.lCode != 0)
            continue;
        const SValue result = Result(pOp);
        EXPECT_EQ(result.bComplex, c.expected.bComplex) << sCase;
        EXPECT_NEAR(result.dRe, c.expected.dRe, 1e-15 * std::fabs(c.expected.dRe)) << sCase;
        EXPECT_NEAR(result.dIm, c.expected.dIm, 1e-15 * std::fabs(c.expected.dIm) + 1e-15) << sCase;
        EXPECT_FALSE(result.dRe == 0.0 && std::signbit(result.dRe)) << sCase << ": -0 written";
    }
}

// A complex step with real operands writes a real value; a result that became
// complex in an earlier run keeps its kind and gets imaginary part 0.
TEST_F(OperatorBench, ComplexStepClearsStaleImaginaryPart)
{
    CYXDatum* pA = Value(Z(1, 2));
    CYXDatum* pB = Value(R(3));
    CYXOperator* pOp = Make(kOpMultiply, {pA, pB});
    long pc = 0;
    ASSERT_EQ(pOp->DoComplexOperation(pc), 0);
    ASSERT_TRUE(Result(pOp).bComplex);
    const double dTwo = 2.0;
    // The operand no longer complex: the same datum, retyped real.
    pA->SetDatumType(YXDT_REAL);
    pA->SetValue(0, &dTwo);
    ASSERT_EQ(pOp->DoComplexOperation(pc), 0);
    const SValue result = Result(pOp);
    EXPECT_TRUE(result.bComplex);
    EXPECT_EQ(result.dRe, 6.0);
    EXPECT_EQ(result.dIm, 0.0);
}

TEST_F(OperatorBench, IncrementsChangeTheOperandInPlace)
{
    struct SCase
    {
        long lID;
        SValue start;
        double dResult;
        double dAfter;
    };
    const SCase kCases[] = {
        {kOpPreIncrement, R(1), 2, 2},  {kOpPostIncrement, R(1), 1, 2},   {kOpPreDecrement, R(1), 0, 0},
        {kOpPostDecrement, R(1), 1, 0}, {kOpPreIncrement, Z(1, 5), 2, 2},  // only the real part moves
    };
    for (const SCase& c : kCases) {
        CYXDatum* pOperand = Value(c.start);
        CYXOperator* pOp = Make(c.lID, {pOperand});
        long pc = 0;
        ASSERT_EQ(pOp->DoComplexOperation(pc), 0) << c.lID;
        EXPECT_EQ(pc, 1);
        EXPECT_EQ(Result(pOp).dRe, c.dResult) << c.lID;
        EXPECT_EQ(*static_cast<double*>(pOperand->GetValue(0, false)), c.dAfter) << c.lID;
        EXPECT_EQ(*static_cast<double*>(pOperand->GetValue(1, false)), c.start.dIm) << c.lID;
    }
}

TEST_F(OperatorBench, Verification)
{
    struct SCase
    {
        long lID;
        const char* szKinds;  // one letter per operand (see Kind)
        long lSlots;          // -1: one per operand
        long lExpected;
    };
    const SCase kCases[] = {
        {kOpAdd, "RR", -1, 0},
        {kOpAdd, "RZ", -1, kComplexOperandFound},
        {kOpAdd, "SR", -1, kUseSubstituteOperator},
        {kOpAdd, "RS", -1, kUseSubstituteOperator},
        {kOpAdd, "RB", -1, kErrNotNumber},
        {kOpAdd, "BS", -1, kErrNotNumber},  // the first operand that differs decides
        {kOpAdd, "VR", -1, kErrUndefinedVariable},
        {kOpAdd, "UR", -1, kErrUndefinedVariable},
        {kOpAdd, "RI", -1, kErrNotNumber},
        {kOpAdd, "R", 2, kErrTooFewOperands},
        {kOpSubtract, "RS", -1, kErrTypeMismatch},
        {kOpDivide, "BR", -1, kErrTypeMismatch},
        {kOpDivide, "RV", -1, kErrUndefinedVariable},
        {kOpModulo, "IR", -1, kErrTypeMismatch},
        {kOpFactorial, "RR", -1, kErrTooManyOperands},
        {kOpPower, "ZL", -1, kComplexOperandFound},
        {kOpPreIncrement, "R", -1, 0},
        {kOpPreIncrement, "Z", -1, kComplexOperandFound},
        {kOpPostIncrement, "L", -1, kErrTargetIsConstant},
        {kOpPreDecrement, "K", -1, kErrTargetIsConstant},  // read-only wins over complex
        {kOpPostDecrement, "B", -1, kErrNotNumber},
        {kOpPostDecrement, "V", -1, kErrUndefinedVariable},
        {kOpPreIncrement, "S", -1, kErrNotNumber},
    };
    for (const SCase& c : kCases) {
        std::vector<CYXDatum*> operands;
        for (const char* p = c.szKinds; *p != '\0'; p++)
            operands.push_back(Kind(*p));
        CYXOperator* pOp = Make(c.lID, operands, c.lSlots);
        ASSERT_NE(pOp, nullptr) << c.lID;
        EXPECT_EQ(pOp->VerifyOperands(), c.lExpected) << c.lID << " " << c.szKinds;
        if (c.lExpected == kUseSubstituteOperator) {
            EXPECT_EQ(pOp->m_lSubstituteID, kOpConcat) << c.szKinds;
        }
    }
}

// ---- Every evaluation path ------------------------------------------------------------

// Each row runs as text and kept, on both real resolvers, through the exported
// functions and as reverted text (x = 2.5, y = -0.1, last = 0.75). The inline
// steps of the optimised resolver must give the operators' own bits.
class ArithmeticPaths : public EvalPaths
{};

TEST_F(ArithmeticPaths, SumsProductsAndQuotients)
{
    CheckRows({
        {"1+2*3", 7},
        {"0.1 + 0.2", 0.1 + 0.2},
        {"0.3 - 0.1", 0.3 - 0.1},
        {"1 / 3", 1.0 / 3},
        {"2 / 3 * 3", 2.0 / 3 * 3},
        {"y / 3", -0.1 / 3},
        {"7 / 0", kErrDivisionByZero},
        {"x / (y - y)", kErrDivisionByZero},
        {"1 + 2 + 3", 6},
        {"x + 1 + 2", 5.5},
        {"1 - 2 + 3", 2},
        {"2x", 5},
        {"2pi", 2 * 3.141592653589793},
        {"pi * phi / euler", 3.141592653589793 * 1.618033988749895 / 0.5772156649015329},
        {"last * 2", 1.5},
        {"1E308 * 10", HUGE_VAL},
        {"(1E308 * 10) - (1E308 * 10)", -NAN},
        {"3 * (x - 1) / (y + 2) ^ 2 - x % 2", 3 * 1.5 / std::pow(-0.1 + 2, 2) - 0.0},
    });
}

TEST_F(ArithmeticPaths, PowersAndSigns)
{
    CheckRows({
        {"2 ^ 0.5", std::pow(2.0, 0.5)},
        {"(-2) ^ 3", -8},
        {"(-8) ^ (1/3)", kErrResultIsComplex},
        {"y ^ 0.5", kErrResultIsComplex},
        {"10 ^ -320", std::pow(10.0, -320.0)},
        {"0 ^ 0", 1},
        {"x ^ 2", 6.25},
        {"y ^ 3", std::pow(-0.1, 3.0)},
        {"1.5 ^ 3", 3.375},
        {"x ^ 0", 1},
        {"x ^ 2.0", 6.25},
        {"(y + 0.7) ^ 2", std::pow(-0.1 + 0.7, 2.0)},
        {"(0.1 + 0.7) ^ 2", std::pow(0.1 + 0.7, 2.0)},
        {"(1E200 + 1) ^ 2", HUGE_VAL},
        {"-0", 0.0},
        {"-(x - x)", 0.0},
        {"-(1 - 1)", 0.0},
        {"-(0.1 + 0.2)", -(0.1 + 0.2)},
        {"-y", 0.1},
        {"+y", -0.1},
        {"-x^2", 6.25},  // the tight negation binds before the power
    });
}

// Remainders truncate both operands toward zero; factorials stop at 170.
TEST_F(ArithmeticPaths, RemaindersAndFactorials)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    CheckRows({
        {"-7 % 2", -1},
        {"7 % -2", 1},
        {"7 % 2.9", 1},
        {"5.5 % -2.5", 1},
        {"7 % -1", 0},
        {"7 % 0", kErrDivisionByZero},
        {"7 % 0.5", kErrDivisionByZero},
        {"x % y", kErrDivisionByZero},
        // Beyond long the remainder is still the exact one, with the sign of
        // the dividend; a NaN or infinite operand gives NaN.
        {"1E19 % 3", 1},
        {"2^63 % 10", 8},
        {"-(2^63) % 10", -8},
        {"1E300 % 7", 1},
        {"-1E300 % 7", -1},
        {"1E300 % -7", 1},
        {"(2^70 + 2^20) % (2^40 + 1)", 1098438934529.0},
        {"7 % 2^70", 7},
        {"-(2^64) % 2", 0},  // +0, as the integer remainder gives
        {"2^64 % -1", 0},
        {"1E300 % 0.5", kErrDivisionByZero},
        {"(1E308 * 10) % 5", kNaN},
        {"5 % (1E308 * 10)", kNaN},
        {"7 % ((1E308 * 10) - (1E308 * 10))", kNaN},
        {"x = 1E19; x %= 3; x", 1},
        {"0! + 1!", 2},
        {"3.9!", 6},
        {"170!", 7.257415615308004e306},
        {"170.9!", 7.257415615308004e306},
        {"171!", kErrOverflow},
        {"1E300!", kErrOverflow},  // however far beyond 170
        {"(2^63)!", kErrOverflow},
        {"(1E308 * 10)!", kErrOverflow},
        {"(-1)!", kErrResultUndefined},
        {"(-1E300)!", kErrResultUndefined},
        {"(0 - 0.5)!", 1},  // truncates to 0
    });
}

// A factorial binds to the operand right before it, tighter than any other
// operator.
TEST_F(ArithmeticPaths, FactorialBinding)
{
    CheckRows({
        {"2 * 3!", 12},
        {"5! / (2! * 3!)", 10},
        {"3! ^ 2", 36},
        {"2 ^ 3!", 64},
        {"-3!", -6},
        {"-(3)!", -6},
        {"~3!", -7},
        {"2 (3)!", 12},
        {"sqrt 9!", std::sqrt(362880.0)},
        {"sqrt(9)!", 6},
        {"max(2, 3)!", 6},
        {"(2 * 3)!", 720},
        {"3! !", 720},
        // constants take "!" as names do
        {"pi!", 6},
        {"2 * pi!", 12},
        {"(pi)!", 6},
    });
}

// An exponent mark takes a sign only with a digit after it, so the operator
// stays an operator (x is 2.5).
TEST_F(ArithmeticPaths, ExponentMarkWithoutDigits)
{
    CheckRows({
        {"3E-x", 3 - 2.5},
        {"3X+x", 3 + 2.5},
        {"2E-(1)", 1},
        {"5E-pi", 5 - std::acos(-1.0)},
        {"2E - 1", 1},
        {"1E", 1},
        {"2E-1", 0.2},
        {"0b1E-1", 0.5},
    });
}

// In-place operators change the variable each path starts again from.
TEST_F(ArithmeticPaths, Increments)
{
    CheckRows({
        {"x++ + x * 10", 2.5 + 3.5 * 10},
        {"--x - x--", 0},
        {"y++ * y", -0.1 * (-0.1 + 1)},
        {"5++", kErrTargetIsConstant},
        {"number a[3]; a[1] = 4; ++a[1]", 5},
        // only storage changes in place: a bracket's, a factorial's or any
        // other operator's result is refused when the text is built
        {"++3", kErrTargetIsConstant},
        {"++(3!)", kErrTargetIsConstant},
        {"++3!", kErrTargetIsConstant},
        {"--(2 + 1)", kErrTargetIsConstant},
        {"(x + 1)++", kErrTargetIsConstant},
        {"++x!", kErrTargetIsConstant},
        {"++(sqrt x)", kErrTargetIsConstant},
        {"++(x = 3)", kErrTargetIsConstant},
        {"(x)++ + x", 2.5 + 3.5},
    });
    // The refused text changed nothing.
    const double dBefore = yxEvalExpStrToNum("x");
    yxEvalExpStr("x = 3; ++x!; x");
    EXPECT_EQ(yxGetLastErrorID(), kErrTargetIsConstant);
    EXPECT_EQ(yxEvalExpStrToNum("x"), dBefore);
}

// ---- Through converted text --------------------------------------------------------------

// A context that builds converted text into an expression the way the front
// door does, optimised when asked (as for a kept expression).
class ArithmeticText : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_executor.Initialize()); }

    // A variable of the context's global table, as a host defines one.
    CYXDatum* Variable(const char* szName, double dValue)
    {
        CYXSymbolTable* pTable = m_executor.m_pGlobalSymTab;
        EXPECT_EQ(pTable->AddVariableSymbol(szName, YXDT_REAL, &dValue), 0);
        return static_cast<CYXDatum*>(pTable->GetSymbol(szName, true));
    }

    std::unique_ptr<CYXExpression> Build(const char* szText, bool bOptimize, long lBuildError = 0)
    {
        CYXPostFixer* pPostFixer = m_executor.m_pPostFixer;
        EXPECT_EQ(pPostFixer->ConvertExpression(szText), 0) << szText;
        auto pExpression = std::make_unique<CYXExpression>();
        pExpression->SetCosmicSymbolTable(CYXExecutor::sm_pCosmicSymTab);
        pExpression->SetGlobalSymbolTable(m_executor.m_pGlobalSymTab);
        pExpression->SetOperatorFactory(m_executor.m_pOperatorFactory);
        pExpression->SetParentObject(&m_executor);
        pExpression->SetParsedExpression(pPostFixer->GetPostfixText(), bOptimize);
        EXPECT_EQ(pExpression->m_lErrorState, lBuildError) << szText;
        return pExpression;
    }

    static double Value(CYXExpression& expression)
    {
        CYXDatum* pResult = nullptr;
        if (!expression.GetResult(&pResult))
            return NAN;
        return *static_cast<double*>(pResult->GetValue(0, false));
    }

    static std::vector<long> OperatorIDs(const CYXExpression& expression)
    {
        std::vector<long> ids;
        for (long i = 0; i < expression.m_lOperatorCount; i++)
            ids.push_back(expression.m_ppOperators[i]->m_lOperatorID);
        return ids;
    }

    CYXExecutor m_executor;
};

// Kept expressions fold constant sums and turn small integer powers into
// cheaper operators; every run gives the same value.
TEST_F(ArithmeticText, OptimisationShapesTheProgram)
{
    struct SCase
    {
        const char* szText;
        std::vector<long> ids;
        double dValue;
    };
    const SCase kCases[] = {
        {"1 + 2 + 3", {kOpNumericConstant, kOpNumericConstant}, 6},
        {"(1 + 2) ^ 2", {kOpNumericConstant, kOpSquare}, 9},
        {"(1 + 2) ^ 3", {kOpNumericConstant, kOpCube}, 27},
        {"(1 + 2) ^ 0", {kOpNumericConstant, kOpNumericConstant}, 1},
        {"0 ^ 0", {kOpNumericConstant}, 1},
        {"(1 + 2) ^ (1 + 1)",
         {kOpNumericConstant, kOpNumericConstant, kOpPower},
         9},                         // a folded exponent is no integer literal
        {"2 ^ 2.0", {kOpPower}, 4},  // nor is a literal with a point
        {"2 ^ 4", {kOpPower}, 16},
        {"1 - 2 + 3", {kOpSubtract, kOpAdd}, 2},  // only sums fold
        {"x ^ 2", {kOpSquare}, 6.25},
        {"x ^ 3 + 1", {kOpCube, kOpAdd}, 16.625},
        {"x ^ 0", {kOpNumericConstant}, 1},
        {"x + 1 + 2", {kOpAdd, kOpAdd}, 5.5},
    };
    Variable("x", 2.5);
    for (const SCase& c : kCases) {
        auto pExpression = Build(c.szText, true);
        EXPECT_EQ(OperatorIDs(*pExpression), c.ids) << c.szText;
        for (int iRun = 0; iRun < 2; iRun++) {
            ASSERT_EQ(pExpression->Resolve(), 0) << c.szText;
            EXPECT_EQ(Value(*pExpression), c.dValue) << c.szText << " run " << iRun;
        }
    }
}

// Increments change the variable itself; a literal cannot be incremented.
TEST_F(ArithmeticText, IncrementsChangeVariables)
{
    CYXDatum* pX = Variable("x", 1.0);
    auto pPost = Build("x++ + x * 10", true);
    ASSERT_EQ(pPost->Resolve(), 0);
    EXPECT_EQ(Value(*pPost), 21.0);
    EXPECT_EQ(*static_cast<double*>(pX->GetValue(0, false)), 2.0);

    auto pPre = Build("++x", false);
    ASSERT_EQ(pPre->Resolve(), 0);
    EXPECT_EQ(Value(*pPre), 3.0);
    auto pDown = Build("x-- - --x", false);
    ASSERT_EQ(pDown->Resolve(), 0);
    EXPECT_EQ(Value(*pDown), 2.0);  // 3 - 1
    EXPECT_EQ(*static_cast<double*>(pX->GetValue(0, false)), 1.0);

    Build("5++", false, kErrTargetIsConstant);
    // Another operator's result is no storage, folded or not.
    Build("++(1 + 2)", false, kErrTargetIsConstant);
    Build("++(1 + 2)", true, kErrTargetIsConstant);
    Build("++(x + 2)", true, kErrTargetIsConstant);
}

TEST_F(ArithmeticText, NegativeBaseTurnsComplexWhenAllowed)
{
    auto pReal = Build("(-8) ^ (1/3)", false);
    EXPECT_EQ(pReal->Resolve(), kErrResultIsComplex);
    EXPECT_EQ(Build("(-2) ^ 2", false)->Resolve(), 0);

    m_executor.SetAllowComplexResults(true);
    auto pComplex = Build("(-8) ^ (1/3)", true);
    ASSERT_EQ(pComplex->Resolve(), 0);
    CYXDatum* pResult = nullptr;
    ASSERT_TRUE(pComplex->GetResult(&pResult));
    ASSERT_EQ(pResult->GetDatumType(), YXDT_COMPLEX);
    EXPECT_NEAR(*static_cast<double*>(pResult->GetValue(0, false)), 1.0, 1e-15);
    EXPECT_NEAR(*static_cast<double*>(pResult->GetValue(1, false)), std::sqrt(3.0), 1e-15);
    EXPECT_TRUE(pComplex->m_bComplex);  // and stays complex for later runs
    ASSERT_EQ(pComplex->Resolve(), 0);
}

// Complex quotients whose divisor or dividend lies at an end of the range:
// neither a square of the divisor nor a sum of the dividend's parts is
// formed. Expected values are the exact quotients of the doubles (Python
// fractions), rounded; the large ones are scaled to compare.
class ComplexQuotients : public FunctionRows
{};

TEST_F(ComplexQuotients, ScaledAtTheEndsOfTheRange)
{
    CheckUnder('R', kAllowComplex,
               {
                   Near("real((1E-10 |_ 1E-10) / (3E-309 |_ 1E-309)) * 1E-298", 3.9999999999999994, 0, 1e-15),
                   Near("imag((1E-10 |_ 1E-10) / (3E-309 |_ 1E-309)) * 1E-298", 1.9999999999999974, 0, 1e-15),
                   ExactC("(1.5E308 |_ 1.5E308) / (1 |_ 1)", 1.5e308, 0),
                   Near("(1E308 |_ 1E308) / (1E308 |_ -1E308)", 0, 1, 1e-15),
                   Near("(1 |_ 2) / (3 |_ 4)", 0.44, 0.08, 1e-15),
                   Near("(1 |_ 2) / (4 |_ 3)", 0.4, 0.2, 1e-15),
                   Near("7 / (1E-320 |_ 0)", kInf, 0),
               });
}

TEST_F(ArithmeticText, ComplexEvaluationDividesByTinyRealNumbers)
{
    m_executor.SetForceComplexResults(true);
    auto pExpression = Build("1 / 1E-170", false);
    ASSERT_TRUE(pExpression->m_bComplex);
    ASSERT_EQ(pExpression->Resolve(), 0);
    EXPECT_NEAR(Value(*pExpression), 1e170, 1e158);
}

} // namespace
