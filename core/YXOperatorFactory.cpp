/*
 * Turns an operator id into a new operator object. Ids below the host-defined range are looked up
 * in a static table of constructor functions. Ids at or above that range, and negative ids, are
 * resolved through the executor's operator descriptors, and the descriptor's contents pick one of
 * three host classes. MakeOperator is the entry point that supplies an arena and reports why
 * creation failed. It puts the arena and an out-of-memory mark into a thread-local record, which
 * GetOperator and GetHostOperator reach through ArenaOfCall and NoteOutOfMemory, and restores the
 * previous record afterwards. Each operator made is stamped with the id it was asked for.
 */
#include "YXOperatorFactory.h"

#include <new>

#include "YXArithmeticOperators.h"
#include "YXAssignmentOperators.h"
#include "YXBitwiseOperators.h"
#include "YXConstantOperators.h"
#include "YXExecutor.h"
#include "YXExternalOperators.h"
#include "YXFlowControlOperators.h"
#include "YXLogicalOperators.h"
#include "YXMathOperators.h"
#include "YXModeOperators.h"
#include "YXOpInfo.h"
#include "YXOperator.h"
#include "YXProbsAndStatsOperators.h"
#include "YXStorageOperators.h"
#include "YXStringOperators.h"
#include "YXTrigOperators.h"

namespace {

// Makes one operator of a built-in class; only the array index class uses
// the array base. Operators go into the arena when one is given.
typedef CYXOperator* (*PFNYXNewOperator)(long lArrayBase, CYXArena* pArena);

// Each table row that needs only the arena points at an instance of this template, which ignores
// the array base.
template <class TOperator>
CYXOperator* YXNewOperator(long, CYXArena* pArena)
{
    // A null return here is what GetOperator records as out of memory.
    return YXNewObject<TOperator>(pArena);
}

// The array index takes the context's array base.
CYXOperator* YXNewArrayIndexOperator(long lArrayBase, CYXArena* pArena)
{
    // The base is handed to the constructor, so each array index operator keeps the base the
    // factory held when it was built.
    return YXNewObject<CYXArrayIndexOperator>(pArena, lArrayBase);
}

// Makes one host-defined operator bound to its descriptor.
typedef CYXOperator* (*PFNYXNewHostOperator)(CYXOpInfo* pOpInfo, CYXArena* pArena);

// Host classes are built first and then bound to their descriptor.
template <class TOperator>
CYXOperator* YXNewHostOperator(CYXOpInfo* pOpInfo, CYXArena* pArena)
{
    TOperator* pOperator = YXNewObject<TOperator>(pArena);
    // Binding is skipped when construction failed, so a null operator passes straight back to the
    // caller.
    if (pOperator != nullptr)
        pOperator->SetOpInfo(pOpInfo);
    return pOperator;
}

struct SYXOperatorClassRow
{
    // Zero only in the terminating row.
    long lOperatorID;
    // Null only in the terminating row, which makes an id of 0 behave like an id with no row.
    PFNYXNewOperator pfnNew;
};

// Operator id -> class of every built-in operator. Several ids may share a
// class (two spellings or two precedences of one operator). Each operator
// family adds its rows here, grouped by family; an id without a row names no
// operator. The table ends with the row of id 0, which names none.
const SYXOperatorClassRow kOperatorClassTable[] = {
    // Arithmetic
    {kOpAdd, YXNewOperator<CYXAdditionOperator>},
    {kOpSubtract, YXNewOperator<CYXSubtractionOperator>},
    {kOpMultiply, YXNewOperator<CYXMultiplicationOperator>},
    {kOpImpliedMultiply, YXNewOperator<CYXMultiplicationOperator>},
    {kOpDivide, YXNewOperator<CYXDivisionOperator>},
    {kOpModulo, YXNewOperator<CYXModuloOperator>},
    {kOpFactorial, YXNewOperator<CYXFactorialOperator>},
    {kOpPower, YXNewOperator<CYXExponentOperator>},
    {kOpPowerAlt, YXNewOperator<CYXExponentOperator>},
    {kOpNegate, YXNewOperator<CYXNegationOperator>},
    {kOpNegateTight, YXNewOperator<CYXNegationOperator>},
    {kOpPlus, YXNewOperator<CYXPositiveOperator>},
    {kOpPlusTight, YXNewOperator<CYXPositiveOperator>},
    {kOpPreIncrement, YXNewOperator<CYXPreIncrementOperator>},
    {kOpPostIncrement, YXNewOperator<CYXPostIncrementOperator>},
    {kOpPreDecrement, YXNewOperator<CYXPreDecrementOperator>},
    {kOpPostDecrement, YXNewOperator<CYXPostDecrementOperator>},
    {kOpSquare, YXNewOperator<CYXSquareOperator>},
    {kOpCube, YXNewOperator<CYXCubeOperator>},
    // Bitwise
    {kOpImplies, YXNewOperator<CYXBitwiseImplicationOperator>},
    {kOpEquivalent, YXNewOperator<CYXBitwiseEquivalenceOperator>},
    {kOpBitOr, YXNewOperator<CYXBitwiseOrOperator>},
    {kOpBitXor, YXNewOperator<CYXBitwiseExOrOperator>},
    {kOpBitAnd, YXNewOperator<CYXBitwiseAndOperator>},
    {kOpComplement, YXNewOperator<CYXOnesComplementOperator>},
    {kOpComplementTight, YXNewOperator<CYXOnesComplementOperator>},
    // Strings
    {kOpConcat, YXNewOperator<CYXConcatOperator>},
    {kOpLeft, YXNewOperator<CYXLeftOperator>},
    {kOpRight, YXNewOperator<CYXRightOperator>},
    {kOpMid, YXNewOperator<CYXMidOperator>},
    {kOpInsert, YXNewOperator<CYXInsertOperator>},
    {kOpReplace, YXNewOperator<CYXReplaceOperator>},
    {kOpLength, YXNewOperator<CYXLengthOperator>},
    // Declarations and array index
    {kOpArrayIndex, YXNewArrayIndexOperator},
    {kKwCosmic, YXNewOperator<CYXCosmicOperator>},
    {kKwGlobal, YXNewOperator<CYXGlobalOperator>},
    {kKwLocal, YXNewOperator<CYXLocalOperator>},
    {kKwComplex, YXNewOperator<CYXComplexOperator>},
    {kKwNumber, YXNewOperator<CYXNumberOperator>},
    {kKwString, YXNewOperator<CYXStringOperator>},
    {kKwBoolean, YXNewOperator<CYXBooleanOperator>},
    // Statistics and random numbers
    {kOpMin, YXNewOperator<CYXMinimumOperator>},
    {kOpMax, YXNewOperator<CYXMaximumOperator>},
    {kOpRand, YXNewOperator<CYXRandomOperator>},
    {kOpRandRange, YXNewOperator<CYXRandomRangeOperator>},
    {kOpRandSeed, YXNewOperator<CYXRandomSeedOperator>},
    {kOpAverage, YXNewOperator<CYXArithmeticMeanOperator>},
    {kOpAmean, YXNewOperator<CYXArithmeticMeanOperator>},
    {kOpSum, YXNewOperator<CYXSumOperator>},
    {kOpStdDev, YXNewOperator<CYXStandardDeviationOperator>},
    {kOpVariance, YXNewOperator<CYXVarianceOperator>},
    {kOpRange, YXNewOperator<CYXRangeOperator>},
    {kOpGmean, YXNewOperator<CYXGeometricMeanOperator>},
    {kOpHmean, YXNewOperator<CYXHarmonicMeanOperator>},
    {kOpRms, YXNewOperator<CYXRootMeanSquareOperator>},
    {kOpRoll, YXNewOperator<CYXDiceRollOperator>},
    {kOpComb, YXNewOperator<CYXCombinationsOperator>},
    {kOpPerm, YXNewOperator<CYXPermutationsOperator>},
    // Mode keywords
    {kKwRadians, YXNewOperator<CYXRadiansOperator>},
    {kKwDegrees, YXNewOperator<CYXDegreesOperator>},
    {kKwGrads, YXNewOperator<CYXGradsOperator>},
    {kKwMillicles, YXNewOperator<CYXMilliclesOperator>},
    {kKwPolar, YXNewOperator<CYXPolarOperator>},
    {kKwRect, YXNewOperator<CYXRectOperator>},
    {kKwHex, YXNewOperator<CYXHexOperator>},
    {kKwDuodec, YXNewOperator<CYXDuodecOperator>},
    {kKwDecimal, YXNewOperator<CYXDecimalOperator>},
    {kKwOctal, YXNewOperator<CYXOctalOperator>},
    {kKwBinary, YXNewOperator<CYXBinaryOperator>},
    {kKwPrecision, YXNewOperator<CYXPrecisionOperator>},
    {kKwRealOnly, YXNewOperator<CYXRealOnlyOperator>},
    {kKwAllowComplex, YXNewOperator<CYXAllowComplexOperator>},
    {kKwForceComplex, YXNewOperator<CYXForceComplexOperator>},
    // Circular and hyperbolic functions
    {kOpSin, YXNewOperator<CYXSineOperator>},
    {kOpCos, YXNewOperator<CYXCosineOperator>},
    {kOpTan, YXNewOperator<CYXTangentOperator>},
    {kOpCot, YXNewOperator<CYXCotangentOperator>},
    {kOpSec, YXNewOperator<CYXSecantOperator>},
    {kOpCsc, YXNewOperator<CYXCosecantOperator>},
    {kOpSinh, YXNewOperator<CYXHypersineOperator>},
    {kOpCosh, YXNewOperator<CYXHypercosineOperator>},
    {kOpTanh, YXNewOperator<CYXHypertangentOperator>},
    {kOpCoth, YXNewOperator<CYXHypercotangentOperator>},
    {kOpSech, YXNewOperator<CYXHypersecantOperator>},
    {kOpCsch, YXNewOperator<CYXHypercosecantOperator>},
    // Inverse circular and hyperbolic functions (long and short names)
    {kOpArcsin, YXNewOperator<CYXArcsineOperator>},
    {kOpAsin, YXNewOperator<CYXArcsineOperator>},
    {kOpArccos, YXNewOperator<CYXArccosineOperator>},
    {kOpAcos, YXNewOperator<CYXArccosineOperator>},
    {kOpArctan, YXNewOperator<CYXArctangentOperator>},
    {kOpAtan, YXNewOperator<CYXArctangentOperator>},
    {kOpArccot, YXNewOperator<CYXArccotangentOperator>},
    {kOpAcot, YXNewOperator<CYXArccotangentOperator>},
    {kOpArcsec, YXNewOperator<CYXArcsecantOperator>},
    {kOpAsec, YXNewOperator<CYXArcsecantOperator>},
    {kOpArccsc, YXNewOperator<CYXArccosecantOperator>},
    {kOpAcsc, YXNewOperator<CYXArccosecantOperator>},
    {kOpArcsinh, YXNewOperator<CYXArchypersineOperator>},
    {kOpAsinh, YXNewOperator<CYXArchypersineOperator>},
    {kOpArccosh, YXNewOperator<CYXArchypercosineOperator>},
    {kOpAcosh, YXNewOperator<CYXArchypercosineOperator>},
    {kOpArctanh, YXNewOperator<CYXArchypertangentOperator>},
    {kOpAtanh, YXNewOperator<CYXArchypertangentOperator>},
    {kOpArccoth, YXNewOperator<CYXArchypercotangentOperator>},
    {kOpAcoth, YXNewOperator<CYXArchypercotangentOperator>},
    {kOpArcsech, YXNewOperator<CYXArchypersecantOperator>},
    {kOpAsech, YXNewOperator<CYXArchypersecantOperator>},
    {kOpArccsch, YXNewOperator<CYXArchypercosecantOperator>},
    {kOpAcsch, YXNewOperator<CYXArchypercosecantOperator>},
    // Math and complex numbers
    {kOpRectangular, YXNewOperator<CYXRectangularComplexOperator>},
    {kOpPolar, YXNewOperator<CYXPolarComplexOperator>},
    {kOpArg, YXNewOperator<CYXComplexArgumentOperator>},
    {kOpConj, YXNewOperator<CYXComplexConjugateOperator>},
    {kOpReal, YXNewOperator<CYXRealPartOperator>},
    {kOpImag, YXNewOperator<CYXImaginaryPartOperator>},
    {kOpLog, YXNewOperator<CYXLogOperator>},
    {kOpLn, YXNewOperator<CYXNaturalLogOperator>},
    {kOpSqrt, YXNewOperator<CYXSquareRootOperator>},
    {kOpCbrt, YXNewOperator<CYXCubeRootOperator>},
    {kOpAbs, YXNewOperator<CYXAbsoluteValueOperator>},
    {kOpCeil, YXNewOperator<CYXCeilingOperator>},
    {kOpFloor, YXNewOperator<CYXFloorOperator>},
    {kOpInt, YXNewOperator<CYXIntegerOperator>},
    {kOpFrac, YXNewOperator<CYXFractionOperator>},
    {kOpNint, YXNewOperator<CYXNearestIntegerOperator>},
    {kOpSign, YXNewOperator<CYXSignOperator>},
    {kOpRoot, YXNewOperator<CYXRootOperator>},
    // Constants
    {kOpTrue, YXNewOperator<CYXTrueOperator>},
    {kOpFalse, YXNewOperator<CYXFalseOperator>},
    {kOpPi, YXNewOperator<CYXPiOperator>},
    {kOpPhi, YXNewOperator<CYXPhiOperator>},
    {kOpEuler, YXNewOperator<CYXEulerOperator>},
    {kOpLast, YXNewOperator<CYXLastResultOperator>},
    {kOpNumericConstant, YXNewOperator<CYXNumericConstantOperator>},
    // Assignment
    {kOpAssign, YXNewOperator<CYXAssignOperator>},
    {kOpAddAssign, YXNewOperator<CYXAddAssignOperator>},
    {kOpSubtractAssign, YXNewOperator<CYXSubAssignOperator>},
    {kOpMultiplyAssign, YXNewOperator<CYXMultAssignOperator>},
    {kOpDivideAssign, YXNewOperator<CYXDivAssignOperator>},
    {kOpModuloAssign, YXNewOperator<CYXModAssignOperator>},
    {kOpConcatAssign, YXNewOperator<CYXAppendOperator>},
    {kOpExchange, YXNewOperator<CYXExchangeAssignOperator>},
    // Logical and comparison
    {kOpOr, YXNewOperator<CYXOrOperator>},
    {kOpOrWord, YXNewOperator<CYXOrOperator>},
    {kOpXor, YXNewOperator<CYXExOrOperator>},
    {kOpXorWord, YXNewOperator<CYXExOrOperator>},
    {kOpAnd, YXNewOperator<CYXAndOperator>},
    {kOpAndWord, YXNewOperator<CYXAndOperator>},
    {kOpEqual, YXNewOperator<CYXEqualOperator>},
    {kOpNotEqual, YXNewOperator<CYXNotEqualOperator>},
    {kOpNotEqualAlt, YXNewOperator<CYXNotEqualOperator>},
    {kOpLess, YXNewOperator<CYXLessThanOperator>},
    {kOpGreater, YXNewOperator<CYXGreaterThanOperator>},
    {kOpLessEqual, YXNewOperator<CYXLTEqualOperator>},
    {kOpGreaterEqual, YXNewOperator<CYXGTEqualOperator>},
    {kOpNot, YXNewOperator<CYXNotOperator>},
    {kOpNotWord, YXNewOperator<CYXNotOperator>},
    {kOpNotTight, YXNewOperator<CYXNotOperator>},
    {kOpNotWordTight, YXNewOperator<CYXNotOperator>},
    // Flow control
    {kKwIf, YXNewOperator<CYXIfOperator>},
    {kKwUnless, YXNewOperator<CYXUnlessOperator>},
    {kKwThen, YXNewOperator<CYXThenOperator>},
    {kKwElse, YXNewOperator<CYXElseOperator>},
    {kKwWhile, YXNewOperator<CYXWhileOperator>},
    {kKwUntil, YXNewOperator<CYXUntilOperator>},
    {kKwAlways, YXNewOperator<CYXAlwaysOperator>},
    {kKwDo, YXNewOperator<CYXDoOperator>},
    {kKwEnd, YXNewOperator<CYXEndOperator>},
    {kKwNext, YXNewOperator<CYXNextOperator>},
    {kKwGoto, YXNewOperator<CYXGotoOperator>},
    {kKwLabel, YXNewOperator<CYXLabelOperator>},
    {kKwSelect, YXNewOperator<CYXSelectOperator>},
    {kKwCase, YXNewOperator<CYXCaseOperator>},
    {kKwDefault, YXNewOperator<CYXDefaultOperator>},
    {kKwWhen, YXNewOperator<CYXSelectOperator>},
    {kKwIs, YXNewOperator<CYXCaseOperator>},
    {kKwOtherwise, YXNewOperator<CYXDefaultOperator>},
    {kKwBreak, YXNewOperator<CYXBreakOperator>},
    {kKwContinue, YXNewOperator<CYXContinueOperator>},
    {kKwReturn, YXNewOperator<CYXReturnOperator>},
    {kKwExit, YXNewOperator<CYXExitOperator>},
    {kKwSetError, YXNewOperator<CYXSetErrorOperator>},
    {kKwClearError, YXNewOperator<CYXClearErrorOperator>},
    {0, nullptr},
};

// Classes of host-defined operators (ids above 9999), chosen by what the
// descriptor carries: a body declared recursive, a body, or a callback.
// Null while the class does not exist.
struct SYXHostOperatorClasses
{
    // Used when the descriptor has a body and is marked recursive.
    PFNYXNewHostOperator pfnRecursive;
    // Used when the descriptor has a body and is not marked recursive.
    PFNYXNewHostOperator pfnExpression;
    // Used when the descriptor has no body but has a callback.
    PFNYXNewHostOperator pfnCallback;
};
// A single instance; GetHostOperator picks its maker from these members.
const SYXHostOperatorClasses kHostOperatorClasses = {
    YXNewHostOperator<CYXRecursiveOperator>,
    YXNewHostOperator<CYXExpressionOperator>,
    YXNewHostOperator<CYXCallbackOperator>,
};

// Scans the whole table in order and returns the maker of the first matching row. Ids that share a
// class resolve to the same maker: kOpMultiply and kOpImpliedMultiply both yield the
// multiplication maker. An id with no row gives null, and so does id 0, through its terminating
// row.
PFNYXNewOperator FindOperatorClass(long lOperatorID)
{
    for (const SYXOperatorClassRow& row : kOperatorClassTable)
        if (row.lOperatorID == lOperatorID)
            return row.pfnNew;
    return nullptr;
}

} // namespace

// A factory starts unbound. Until Initialize runs, host ids yield no operator and the array base
// is 0.
CYXOperatorFactory::CYXOperatorFactory() : m_pExecutor(nullptr), m_lArrayBase(0)
{
    SetClassTag(kTagCYXOperatorFactory);
}

CYXOperatorFactory::~CYXOperatorFactory() = default;

void CYXOperatorFactory::Initialize(CYXExecutor* pExecutor)
{
    m_pExecutor = pExecutor;
    // The executor's array base is copied once here. A later change to it reaches only a factory
    // that is initialized again. A null executor turns host operators off and leaves the base at
    // 0.
    m_lArrayBase = pExecutor != nullptr ? pExecutor->m_lArrayBase : 0;
}

namespace {
// The arena a MakeOperator call passes down to GetOperator, and whether an
// operator of a known class could not be made there. It lives with the
// calling thread, so threads building through one factory never share it.
struct SYXArenaCall
{
    // The factory that installed the record. A factory uses the arena and sets the mark only when
    // it finds itself here.
    const CYXOperatorFactory* pFactory;
    // Null means operators are allocated on the heap.
    CYXArena* pArena;
    // Set only when a maker returned null for an id that has a class.
    bool bOutOfMemory;
};
// The initial record names no factory, so a GetOperator call outside MakeOperator allocates on the
// heap and records nothing.
thread_local SYXArenaCall tls_sArenaCall = {nullptr, nullptr, false};
}  // namespace

// Returns null outside MakeOperator, or inside a MakeOperator started by another factory, so the
// operator then comes from the heap.
CYXArena* CYXOperatorFactory::ArenaOfCall() const
{
    return tls_sArenaCall.pFactory == this ? tls_sArenaCall.pArena : nullptr;
}

// Does nothing unless this factory owns the current record, so a direct GetOperator call leaves no
// mark behind.
void CYXOperatorFactory::NoteOutOfMemory() const
{
    if (tls_sArenaCall.pFactory == this)
        tls_sArenaCall.bOutOfMemory = true;
}

CYXOperator* CYXOperatorFactory::MakeOperator(long lOperatorID, CYXArena* pArena, long& lError)
{
    // The record is saved and restored around the call, so a nested MakeOperator on the same
    // thread leaves the outer call's arena and mark as they were.
    const SYXArenaCall sSaved = tls_sArenaCall;
    tls_sArenaCall = {this, pArena, false};
    CYXOperator* pOperator = GetOperator(lOperatorID);
    // A failed allocation gives kErrOutOfMemory. Any other null result gives kErrUnimplemented: an
    // id with no row, id 0, a host id that no search finds, a descriptor with neither body nor
    // callback, or a factory without an executor.
    lError = pOperator != nullptr ? kNoError : tls_sArenaCall.bOutOfMemory ? kErrOutOfMemory : kErrUnimplemented;
    // Restoring before returning means the arena never outlives this call in the record.
    tls_sArenaCall = sSaved;
    return pOperator;
}

// Called directly, this runs without an arena and the cause of a failure is lost. MakeOperator
// wraps it to provide both.
CYXOperator* CYXOperatorFactory::GetOperator(long lOperatorID)
{
    CYXOperator* pOperator = nullptr;
    // Compared unsigned, so negative ids take the host road too.
    if (static_cast<unsigned long>(lOperatorID) >= static_cast<unsigned long>(kOpFirstHostDefined)) {
        pOperator = GetHostOperator(lOperatorID);
    } else if (PFNYXNewOperator pfnNew = FindOperatorClass(lOperatorID)) {
        pOperator = pfnNew(m_lArrayBase, ArenaOfCall());
        if (pOperator == nullptr)
            NoteOutOfMemory();
    }
    // The id is stamped after construction. Two ids that share a class therefore still produce
    // operators whose m_lOperatorID tells them apart.
    if (pOperator != nullptr)
        pOperator->m_lOperatorID = lOperatorID;
    return pOperator;
}

// The descriptor is read and bound under the shared-tables lock, so a shared
// row cannot be removed by another context in between. The descriptor of a
// deleted definition is still found by its id: only postfix text converted
// before the deletion names that id, and a recursive body built from such
// text keeps working.
CYXOperator* CYXOperatorFactory::GetHostOperator(long lOperatorID)
{
    // Without an executor there are no descriptors to search.
    if (m_pExecutor == nullptr)
        return nullptr;
    // The lock is held until return. It covers both the descriptor lookup and the construction
    // that binds the descriptor.
    CYXSharedTablesLock lock;
    CYXOpInfo* pOpInfo = nullptr;
    // The search runs in this order: the executor's live descriptors, then retired rows of its own
    // operator list, then retired rows of the shared cosmic list. A nonzero result from one search
    // moves on to the next, and the id counts as unknown only when all three return nonzero.
    if (m_pExecutor->GetOpInfoByID(lOperatorID, &pOpInfo) != 0 &&
        CYXOpInfo::FindRetiredRow(m_pExecutor->m_pOperatorList, lOperatorID, &pOpInfo) != 0 &&
        CYXOpInfo::FindRetiredRow(CYXExecutor::sm_pCosmicOperatorList, lOperatorID, &pOpInfo) != 0)
        return nullptr;
    // Guards a search that reported success without setting a descriptor.
    if (pOpInfo == nullptr)
        return nullptr;
    PFNYXNewHostOperator pfnNew = nullptr;
    // A postfix body wins over a callback, so a descriptor carrying both becomes an expression or
    // recursive operator. With neither, no class fits and the id fails as unimplemented.
    if (pOpInfo->m_szPostfixBody != nullptr)
        pfnNew = pOpInfo->m_bRecursive ? kHostOperatorClasses.pfnRecursive
                                       : kHostOperatorClasses.pfnExpression;
    else if (pOpInfo->m_pCallback != nullptr)
        pfnNew = kHostOperatorClasses.pfnCallback;
    if (pfnNew == nullptr)
        return nullptr;
    // The host operator goes into the same arena MakeOperator supplied, or the heap when there is
    // none.
    CYXOperator* pOperator = pfnNew(pOpInfo, ArenaOfCall());
    // Only a failed construction is marked. The earlier null returns are reported as
    // unimplemented.
    if (pOperator == nullptr)
        NoteOutOfMemory();
    return pOperator;
}
