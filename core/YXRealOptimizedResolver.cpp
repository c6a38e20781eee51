#include "YXRealOptimizedResolver.h"

#include <cfloat>
#include <cmath>

#include "YXArithmeticOperators.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXFlowControlOperators.h"
#include "YXLogicalOperators.h"
#include "YXOperator.h"

namespace
{
enum EInlineStep
{
    kStepDone,     // computed here: advance
    kStepStop,     // computed here and failed: stop with the code, pc unchanged
    kStepDelegate  // not computed here: the operator's own DoOperation runs
};

// Value part 0 of a real, number or complex datum, read and written in place;
// null for any other datum (or one without storage), whose step then goes to
// the operator, which checks its operands itself.
// The same for a datum known to exist: a prepared step's datums always do.
inline double* StepCell(CYXDatum* pDatum)
{
    // Real (16), complex (17) or number (18): part 0 is a double.
    static_assert(YXDT_COMPLEX == YXDT_REAL + 1 && YXDT_NUMBER == YXDT_REAL + 2, "numeric types are adjacent");
    if (static_cast<unsigned>(pDatum->GetDatumType()) - YXDT_REAL > 2u)
        return nullptr;
    return static_cast<double*>(pDatum->GetValue(0, false));
}

inline double* RealCell(CYXDatum* pDatum)
{
    return pDatum != nullptr ? StepCell(pDatum) : nullptr;
}

// Operands an inline id takes: 2 binary, 1 unary, 0 for an id the resolver
// leaves to its operator (the implied multiplication among them).
inline long InlineArity(long lOperatorID)
{
    switch (lOperatorID) {
    case kOpAdd:
    case kOpSubtract:
    case kOpMultiply:
    case kOpDivide:
    case kOpModulo:
    case kOpPower:
    case kOpPowerAlt: return 2;
    case kOpNegate:
    case kOpNegateTight:
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpSqrt:
    case kOpAbs:
    case kOpSquare:  // operand 1, the folded exponent, is not read
        return 1;
    default: return 0;
    }
}

// The outcome of an arithmetic helper shared with the operators' own steps.
inline EInlineStep Outcome(long lResult, long& lCode)
{
    if (lResult == 0)
        return kStepDone;
    lCode = lResult;
    return kStepStop;
}

// One inline step on operands already read (b unused by unary ids), written
// into *r; any id without an inline step is left to the operator.
inline EInlineStep ComputeInline(long lOperatorID, double a, double b, double* r, double dToRadians, long& lCode)
{
    switch (lOperatorID) {
    case kOpAdd: *r = a + b; return kStepDone;
    case kOpSubtract: *r = a - b; return kStepDone;
    case kOpMultiply: *r = a * b; return kStepDone;
    case kOpDivide:  // b == 0: r = 0, kErrDivisionByZero
        return Outcome(YXArithDivide(a, b, *r), lCode);
    case kOpModulo:  // r = trunc(a) % trunc(b)
        return Outcome(YXArithRemainder(a, b, *r), lCode);
    case kOpPower:
    case kOpPowerAlt:  // a negative base with a fractional exponent asks for complex
        return Outcome(YXArithPower(a, b, *r), lCode);
    case kOpNegate:
    case kOpNegateTight:  // r = -a, never -0
        *r = YXArithNegate(a);
        return kStepDone;
    case kOpSin: *r = std::sin(a * dToRadians); return kStepDone;  // k * a, k the angle factor
    case kOpCos: *r = std::cos(a * dToRadians); return kStepDone;
    case kOpTan: *r = std::tan(a * dToRadians); return kStepDone;
    case kOpSqrt:  // a negative operand: r = 0, asks for complex
        if (a < 0.0)
        {
            *r = 0.0;
            lCode = kNeedComplexMode;
            return kStepStop;
        }
        *r = std::sqrt(a);
        return kStepDone;
    case kOpAbs: *r = std::fabs(a); return kStepDone;
    case kOpSquare: *r = YXArithSquare(a); return kStepDone;
    default: return kStepDelegate;
    }
}

// One step of an inline operator id; any id not listed, and any operand that
// is not a plain numeric cell, is left to the operator.
inline EInlineStep RunInline(const CYXOperator* pOp, CYXDatum** ppArgs, CYXDatum* pResult, double dToRadians,
                             long& lCode)
{
    const long lArity = InlineArity(pOp->m_lOperatorID);
    if (lArity == 0 || pOp->m_lOperandsAssigned < lArity)
        return kStepDelegate;
    const double* pB = lArity == 2 ? RealCell(ppArgs[1]) : nullptr;
    const double* pA = RealCell(ppArgs[0]);
    double* r = RealCell(pResult);
    if (pA == nullptr || r == nullptr || (lArity == 2 && pB == nullptr))
        return kStepDelegate;
    return ComputeInline(pOp->m_lOperatorID, *pA, pB != nullptr ? *pB : 0.0, r, dToRadians, lCode);
}

// Where a double is computed and rounded the same in a register as in memory,
// a step reads the result the step before it wrote from the register: the
// same value, without waiting for the store.
constexpr bool kForwardResults = FLT_EVAL_METHOD == 0;

// An operand of a prepared step (never null).
inline bool ReadOperand(const CYXDatum* pDatum, const CYXDatum* pForward, double dForward, double& dValue)
{
    if (kForwardResults && pDatum == pForward) {
        dValue = dForward;
        return true;
    }
    const double* pCell = StepCell(const_cast<CYXDatum*>(pDatum));
    if (pCell == nullptr)
        return false;
    dValue = *pCell;
    return true;
}

// A prepared step's result cell, with its operands read (b, when the step
// has two, then a); null when the result or an operand is not a plain
// numeric cell, and a and b are then not to be used.
inline double* ReadStep(const SYXRunStep& sStep, bool bBinary, const CYXDatum* pForward, double dForward, double& a,
                        double& b)
{
    double* r = StepCell(sStep.m_pR);
    if (r == nullptr || (bBinary && !ReadOperand(sStep.m_pB, pForward, dForward, b)) ||
        !ReadOperand(sStep.m_pA, pForward, dForward, a))
        return nullptr;
    return r;
}

// The comparison outcomes that make a comparison id true (bit c + 1 for the
// three-way outcome c, as the comparison operators read it); 0 for any other id.
inline unsigned ComparisonMask(long lOperatorID)
{
    switch (lOperatorID) {
    case kOpEqual: return kCmpEqual;
    case kOpNotEqual:
    case kOpNotEqualAlt: return kCmpLess | kCmpGreater;
    case kOpLess: return kCmpLess;
    case kOpGreater: return kCmpGreater;
    case kOpLessEqual: return kCmpLess | kCmpEqual;
    case kOpGreaterEqual: return kCmpGreater | kCmpEqual;
    default: return 0;
    }
}

// The step kind an operator takes, from its id and operand count; the loop
// keywords by their class, whose step the resolver calls directly.
inline long StepKind(const CYXOperator* pOp)
{
    const long lID = pOp->m_lOperatorID;
    const long lArity = InlineArity(lID);
    if (lArity != 0) {
        if (pOp->m_lOperandsAssigned < lArity)
            return kRunDelegate;
        switch (lID) {
        case kOpAdd: return kRunAdd;
        case kOpSubtract: return kRunSubtract;
        case kOpMultiply: return kRunMultiply;
        default: return lArity;
        }
    }
    if (lID == kKwDo && pOp->HasClassTag(kTagCYXDoOperator))
        return kRunDo;
    if (lID == kKwNext && pOp->HasClassTag(kTagCYXNextOperator))
        return kRunNext;
    if (pOp->m_lOperandsAssigned != 2)
        return kRunDelegate;
    if (lID == kOpAssign)
        return kRunAssign;
    return ComparisonMask(lID) != 0 ? kRunCompare : kRunDelegate;
}

// The three commonest ids, with the values of the operators' own real steps:
// r = a + b, a - b or a * b. False, with nothing written, when an operand or
// the result is not a plain numeric cell.
template <long kKind>
inline bool RunArithmetic(const SYXRunStep& sStep, const CYXDatum*& pForward, double& dForward)
{
    static_assert(kKind == kRunAdd || kKind == kRunSubtract || kKind == kRunMultiply, "an arithmetic kind");
    double a = 0.0;
    double b = 0.0;
    double* r = ReadStep(sStep, true, pForward, dForward, a, b);
    if (r == nullptr)
        return false;
    dForward = kKind == kRunAdd ? a + b : (kKind == kRunSubtract ? a - b : a * b);
    *r = dForward;
    pForward = sStep.m_pR;
    return true;
}

// A real or number datum's cell: the assignment's plain copy (a complex datum
// takes the operator's way, which keeps both parts right).
inline double* PlainRealCell(CYXDatum* pDatum)
{
    const EYXDataType eType = pDatum->GetDatumType();
    return eType == YXDT_REAL || eType == YXDT_NUMBER ? static_cast<double*>(pDatum->GetValue(0, false)) : nullptr;
}

// The start of a real datum's value, where a comparison reads it; null for
// any other datum.
inline const double* ComparedReal(const CYXDatum* pDatum)
{
    return pDatum->GetDatumType() == YXDT_REAL ? static_cast<const double*>(pDatum->GetValue()) : nullptr;
}

// "=" of a real or number source into a real or number target with a result
// of such a type: the value the operator's step copies. False, with nothing
// written, for any other operands.
inline bool RunAssign(const SYXRunStep& sStep, const CYXDatum* pForward, double dForward, double& dValue)
{
    double* pTarget = PlainRealCell(sStep.m_pA);
    double* pResult = PlainRealCell(sStep.m_pR);
    if (pTarget == nullptr || pResult == nullptr)
        return false;
    if (kForwardResults && sStep.m_pB == pForward)
        dValue = dForward;
    else {
        const double* pSource = PlainRealCell(sStep.m_pB);
        if (pSource == nullptr)
            return false;
        dValue = *pSource;
    }
    *pResult = dValue;
    *pTarget = dValue;
    return true;
}

// A comparison of two real datums into a boolean result, read and written as
// the comparison operators do; false, with nothing written, for other datums.
inline bool RunCompare(const SYXRunStep& sStep)
{
    const double* pA = ComparedReal(sStep.m_pA);
    const double* pB = ComparedReal(sStep.m_pB);
    if (pA == nullptr || pB == nullptr || sStep.m_pR->GetDatumType() != YXDT_BOOLEAN)
        return false;
    unsigned char* pResult = static_cast<unsigned char*>(sStep.m_pR->GetValue(0, false));
    if (pResult == nullptr)
        return false;
    const double a = *pA;
    const double b = *pB;
    const long c = a > b ? 1 : (b > a ? -1 : 0);
    *pResult = ((ComparisonMask(sStep.m_lOperatorID) >> (c + 1)) & 1u) != 0 ? 1 : 0;
    return true;
}
} // namespace

CYXRealOptimizedResolver::CYXRealOptimizedResolver()
{
    SetClassTag(kTagCYXRealOptimizedResolver);
}

CYXRealOptimizedResolver::~CYXRealOptimizedResolver() = default;

// Only CYXExecutor::GetResolver gives a resolver a parent, so a parent is
// always the executor.
double CYXRealOptimizedResolver::GetAngleFactor() const
{
    const CYXExecutor* pExecutor = static_cast<const CYXExecutor*>(GetParentObject());
    return pExecutor != nullptr ? pExecutor->m_dToRadians : 1.0;
}

// The angle factor is read again after every step that ran through its
// operator: a mode keyword, or a user-defined operator whose body holds one,
// changes the unit for the steps that follow in the same run.
long CYXRealOptimizedResolver::Resolve(CYXOperator** ppOperators, CYXDatum*** pppOperandLists, CYXDatum** ppResults,
                                       long lCount, long& lProgramCounter)
{
    double dToRadians = GetAngleFactor();
    while (IsRunning(lProgramCounter, lCount))
    {
        CYXOperator* pOp = ppOperators[lProgramCounter];
        long lCode = 0;
        switch (RunInline(pOp, pppOperandLists[lProgramCounter], ppResults[lProgramCounter], dToRadians, lCode))
        {
        case kStepDone:
            ++lProgramCounter;
            continue;
        case kStepStop:
            return lCode;
        case kStepDelegate:
            break;
        }
        lCode = pOp->DoOperation(lProgramCounter);
        if (lCode != 0)
            return lCode;
        dToRadians = GetAngleFactor();
    }
    return 0;
}

void CYXRealOptimizedResolver::PrepareSteps(CYXOperator** ppOperators, CYXDatum*** pppOperandLists,
                                            CYXDatum** ppResults, long lCount, SYXRunStep* pSteps)
{
    for (long i = 0; i < lCount; ++i) {
        const CYXOperator* pOp = ppOperators[i];
        CYXDatum** ppArgs = pppOperandLists[i];
        SYXRunStep& sStep = pSteps[i];
        sStep = SYXRunStep{kRunDelegate, 0, nullptr, nullptr, nullptr};
        if (pOp == nullptr)
            continue;
        sStep.m_lOperatorID = pOp->m_lOperatorID;
        const long lKind = StepKind(pOp);
        if (lKind == kRunDo || lKind == kRunNext) {
            sStep.m_lKind = lKind;
            continue;
        }
        if (lKind == kRunDelegate || ppArgs == nullptr || ppResults[i] == nullptr)
            continue;
        sStep.m_pA = ppArgs[0];
        sStep.m_pB = lKind != kRunUnary ? ppArgs[1] : nullptr;
        sStep.m_pR = ppResults[i];
        if (sStep.m_pA != nullptr && (lKind == kRunUnary || sStep.m_pB != nullptr))
            sStep.m_lKind = lKind;
    }
}

long CYXRealOptimizedResolver::RunSteps(const SYXRunStep* pSteps, CYXOperator** ppOperators, long lCount,
                                        long& lProgramCounter)
{
    double dToRadians = GetAngleFactor();
    // The result datum the last inline step wrote, and its value.
    const CYXDatum* pForward = nullptr;
    double dForward = 0.0;
    while (IsRunning(lProgramCounter, lCount)) {
        const SYXRunStep& sStep = pSteps[lProgramCounter];
        switch (sStep.m_lKind) {
        case kRunUnary:
        case kRunBinary: {
            double a = 0.0;
            double b = 0.0;
            double* r = ReadStep(sStep, sStep.m_lKind != kRunUnary, pForward, dForward, a, b);
            if (r != nullptr) {
                long lCode = 0;
                switch (ComputeInline(sStep.m_lOperatorID, a, b, r, dToRadians, lCode)) {
                case kStepDone:
                    pForward = sStep.m_pR;
                    dForward = *r;
                    ++lProgramCounter;
                    continue;
                case kStepStop: return lCode;
                case kStepDelegate: break;
                }
            }
            break;
        }
        case kRunAdd:
            if (RunArithmetic<kRunAdd>(sStep, pForward, dForward)) {
                ++lProgramCounter;
                continue;
            }
            break;
        case kRunSubtract:
            if (RunArithmetic<kRunSubtract>(sStep, pForward, dForward)) {
                ++lProgramCounter;
                continue;
            }
            break;
        case kRunMultiply:
            if (RunArithmetic<kRunMultiply>(sStep, pForward, dForward)) {
                ++lProgramCounter;
                continue;
            }
            break;
        case kRunDo: static_cast<CYXDoOperator*>(ppOperators[lProgramCounter])->Step(lProgramCounter); continue;
        case kRunNext:
            static_cast<CYXNextOperator*>(ppOperators[lProgramCounter])->CYXNextOperator::DoOperation(lProgramCounter);
            continue;
        case kRunAssign: {
            double dValue = 0.0;
            if (RunAssign(sStep, pForward, dForward, dValue)) {
                pForward = sStep.m_pR;
                dForward = dValue;
                ++lProgramCounter;
                continue;
            }
            break;
        }
        case kRunCompare:
            if (RunCompare(sStep)) {
                ++lProgramCounter;
                continue;
            }
            break;
        default: break;
        }
        const long lCode = ppOperators[lProgramCounter]->DoOperation(lProgramCounter);
        if (lCode != 0)
            return lCode;
        dToRadians = GetAngleFactor();
        pForward = nullptr;
    }
    return 0;
}

bool CYXRealOptimizedResolver::IsNumberProgram(const SYXRunStep* pSteps, long lCount)
{
    for (long i = 0; i < lCount; ++i) {
        switch (pSteps[i].m_lKind) {
        case kRunUnary:
        case kRunBinary:
        case kRunAdd:
        case kRunSubtract:
        case kRunMultiply: break;
        default: return false;
        }
    }
    return lCount > 0;
}

namespace {
// A number program's steps from lFirst on, with the checks and reads of
// RunSteps' arithmetic kinds in the same order; false as soon as a step is
// not computed here.
[[gnu::noinline]] bool RunNumberStepsFrom(const SYXRunStep* pSteps, long lFirst, long lCount, double dToRadians,
                                          const CYXDatum* pForward, double dForward)
{
    for (long i = lFirst; i < lCount; ++i) {
        const SYXRunStep& sStep = pSteps[i];
        double a = 0.0;
        double b = 0.0;
        double* r = ReadStep(sStep, sStep.m_lKind != kRunUnary, pForward, dForward, a, b);
        if (r == nullptr)
            return false;
        switch (sStep.m_lKind) {
        case kRunAdd: dForward = a + b; break;
        case kRunSubtract: dForward = a - b; break;
        case kRunMultiply: dForward = a * b; break;
        default: {
            long lCode = 0;
            if (ComputeInline(sStep.m_lOperatorID, a, b, r, dToRadians, lCode) != kStepDone)
                return false;
            pForward = sStep.m_pR;
            dForward = *r;
            continue;
        }
        }
        *r = dForward;
        pForward = sStep.m_pR;
    }
    return true;
}
}  // namespace

// The commonest steps (+, -, *, and / by a divisor other than 0, with the
// values ComputeInline gives) run here without a call, so this loop needs no
// saved registers; the first other step hands the run to RunNumberStepsFrom.
bool CYXRealOptimizedResolver::RunNumberSteps(const SYXRunStep* pSteps, long lCount) const
{
    const CYXDatum* pForward = nullptr;
    double dForward = 0.0;
    for (long i = 0; i < lCount; ++i) {
        const SYXRunStep& sStep = pSteps[i];
        const long lKind = sStep.m_lKind;
        if (lKind == kRunUnary || (lKind == kRunBinary && sStep.m_lOperatorID != kOpDivide))
            return RunNumberStepsFrom(pSteps, i, lCount, GetAngleFactor(), pForward, dForward);
        double a = 0.0;
        double b = 0.0;
        double* r = ReadStep(sStep, true, pForward, dForward, a, b);
        if (r == nullptr)
            return false;
        if (lKind == kRunAdd)
            dForward = a + b;
        else if (lKind == kRunSubtract)
            dForward = a - b;
        else if (lKind == kRunMultiply)
            dForward = a * b;
        else if (b != 0.0)
            dForward = a / b;
        else
            return false;
        *r = dForward;
        pForward = sStep.m_pR;
    }
    return true;
}
