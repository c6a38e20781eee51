#include "YXRealOptimizedResolver.h"

#include <cmath>

#include "YXArithmeticOperators.h"
#include "YXDatum.h"
#include "YXExecutor.h"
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
inline double* RealCell(CYXDatum* pDatum)
{
    if (pDatum == nullptr)
        return nullptr;
    // Real (16), complex (17) or number (18): part 0 is a double.
    static_assert(YXDT_COMPLEX == YXDT_REAL + 1 && YXDT_NUMBER == YXDT_REAL + 2, "numeric types are adjacent");
    if (static_cast<unsigned>(pDatum->GetDatumType()) - YXDT_REAL > 2u)
        return nullptr;
    return static_cast<double*>(pDatum->GetValue(0, false));
}

inline bool LoadUnary(long lAssigned, CYXDatum** ppArgs, CYXDatum* pResult, double& a, double*& r)
{
    if (lAssigned < 1)
        return false;
    const double* pA = RealCell(ppArgs[0]);
    r = RealCell(pResult);
    if (pA == nullptr || r == nullptr)
        return false;
    a = *pA;
    return true;
}

inline bool LoadBinary(long lAssigned, CYXDatum** ppArgs, CYXDatum* pResult, double& a, double& b, double*& r)
{
    if (lAssigned < 2)
        return false;
    const double* pB = RealCell(ppArgs[1]);
    if (pB == nullptr || !LoadUnary(lAssigned, ppArgs, pResult, a, r))
        return false;
    b = *pB;
    return true;
}

// The outcome of an arithmetic helper shared with the operators' own steps.
inline EInlineStep Outcome(long lResult, long& lCode)
{
    if (lResult == 0)
        return kStepDone;
    lCode = lResult;
    return kStepStop;
}

// One step of an inline operator id; any id not listed, and any operand that
// is not a plain numeric cell, is left to the operator.
inline EInlineStep RunInline(const CYXOperator* pOp, CYXDatum** ppArgs, CYXDatum* pResult, double dToRadians,
                             long& lCode)
{
    const long lAssigned = pOp->m_lOperandsAssigned;
    double a = 0.0;
    double b = 0.0;
    double* r = nullptr;
    switch (pOp->m_lOperatorID)
    {
    case kOpAdd:  // r = a + b
        if (!LoadBinary(lAssigned, ppArgs, pResult, a, b, r))
            break;
        *r = a + b;
        return kStepDone;
    case kOpSubtract:  // r = a - b
        if (!LoadBinary(lAssigned, ppArgs, pResult, a, b, r))
            break;
        *r = a - b;
        return kStepDone;
    case kOpMultiply:  // r = a * b (the implied multiplication is not inlined)
        if (!LoadBinary(lAssigned, ppArgs, pResult, a, b, r))
            break;
        *r = a * b;
        return kStepDone;
    case kOpDivide:  // r = a / b; b == 0: r = 0, kErrDivisionByZero
        if (!LoadBinary(lAssigned, ppArgs, pResult, a, b, r))
            break;
        return Outcome(YXArithDivide(a, b, *r), lCode);
    case kOpModulo:  // r = trunc(a) % trunc(b)
        if (!LoadBinary(lAssigned, ppArgs, pResult, a, b, r))
            break;
        return Outcome(YXArithRemainder(a, b, *r), lCode);
    case kOpPower:
    case kOpPowerAlt:  // r = a ^ b; a negative base with a fractional exponent asks for complex
        if (!LoadBinary(lAssigned, ppArgs, pResult, a, b, r))
            break;
        return Outcome(YXArithPower(a, b, *r), lCode);
    case kOpNegate:
    case kOpNegateTight:  // r = -a, never -0
        if (!LoadUnary(lAssigned, ppArgs, pResult, a, r))
            break;
        *r = YXArithNegate(a);
        return kStepDone;
    case kOpSin:  // r = sin(k * a), k the angle factor
        if (!LoadUnary(lAssigned, ppArgs, pResult, a, r))
            break;
        *r = std::sin(a * dToRadians);
        return kStepDone;
    case kOpCos:  // r = cos(k * a)
        if (!LoadUnary(lAssigned, ppArgs, pResult, a, r))
            break;
        *r = std::cos(a * dToRadians);
        return kStepDone;
    case kOpTan:  // r = tan(k * a)
        if (!LoadUnary(lAssigned, ppArgs, pResult, a, r))
            break;
        *r = std::tan(a * dToRadians);
        return kStepDone;
    case kOpSqrt:  // r = sqrt(a); a negative operand: r = 0, asks for complex
        if (!LoadUnary(lAssigned, ppArgs, pResult, a, r))
            break;
        if (a < 0.0)
        {
            *r = 0.0;
            lCode = kNeedComplexMode;
            return kStepStop;
        }
        *r = std::sqrt(a);
        return kStepDone;
    case kOpAbs:  // r = |a|
        if (!LoadUnary(lAssigned, ppArgs, pResult, a, r))
            break;
        *r = std::fabs(a);
        return kStepDone;
    case kOpSquare:  // r = a * a (operand 1, the folded exponent, is not read)
        if (!LoadUnary(lAssigned, ppArgs, pResult, a, r))
            break;
        *r = YXArithSquare(a);
        return kStepDone;
    default:
        break;
    }
    return kStepDelegate;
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
