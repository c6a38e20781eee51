/*
 * Verifies and evaluates the comparison and logical operators, and each evaluation writes one
 * result byte of 1 or 0. Comparisons share YXCompareVerify and YXCompareStep, which turns the -1,
 * 0 or 1 outcome of CompareValue into a bit of the operator's accepted mask. Logical operators
 * share YXLogicVerify and YXLogicStep, which pass the raw operand bytes to a rule function. The
 * steps read and write storage without checking it, and rely on the verify functions having
 * checked that it exists.
 */
#include "YXLogicalOperators.h"

namespace {

inline unsigned char& Byte(CYXDatum* pDatum)
{
    return *static_cast<unsigned char*>(pDatum->GetValue(0, false));
}

inline long WriteBoolean(CYXOperator& op, long& pc, bool bValue)
{
    // Only 1 or 0 is ever written, so a logical operator that reads this result always sees it as
    // true or false.
    Byte(op.m_pResult) = bValue ? 1 : 0;
    return YXStepDone(pc);
}

// Types a datum classes as numbers whose one-byte or long storage is no
// number a comparison should read: a label and a string held by pointer.
inline bool IsOpaqueNumberType(EYXDataType eType)
{
    return eType == YXDT_LABEL || eType == YXDT_STRING_POINTER;
}

inline bool IsTrue(unsigned char c)
{
    return c == 1;
}

inline bool IsFalse(unsigned char c)
{
    return c == 0;
}

bool AndRule(unsigned char a, unsigned char b)
{
    return IsTrue(a) && IsTrue(b);
}

bool OrRule(unsigned char a, unsigned char b)
{
    return IsTrue(a) || IsTrue(b);
}

bool ExOrRule(unsigned char a, unsigned char b)
{
    // This is spelled out rather than written as a != b, so a byte that is neither true nor false
    // gives false: a = 2 with b = 0 yields false.
    return (IsTrue(a) && IsFalse(b)) || (IsFalse(a) && IsTrue(b));
}

bool NotRule(unsigned char a, unsigned char)
{
    // The unused second byte lets Not share the two-byte rule signature; YXLogicStep passes 0 for
    // it.
    return IsFalse(a);
}

} // namespace

long YXCompareVerify(CYXOperator& op)
{
    const long lCode = YXOperandCountRule(op);
    if (lCode != kNoError)
        return lCode;
    // The result's storage is checked here so that the step can write to it without a check.
    if (op.m_pResult == nullptr || op.m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    EYXDataType ePreviousClass = YXDT_NONE;
    for (long i = 0; i < op.m_lOperandsAssigned; i++) {
        const CYXDatum* pOperand = op.m_ppOperands[i];
        if (pOperand->IsUndeclared() || pOperand->GetDatumType() == YXDT_VOID)
            return kErrUndefinedVariable;
        if (IsOpaqueNumberType(pOperand->GetDatumType()))
            return kErrTypeMismatch;
        // Each operand is compared with the one before it, so by chaining they must all share the
        // first operand's class.
        if (i > 0 && pOperand->GetDatumClass() != ePreviousClass)
            return kErrTypeMismatch;
        ePreviousClass = pOperand->GetDatumClass();
    }
    return kNoError;
}

long YXCompareStep(CYXOperator& op, long& pc, unsigned uAccepted)
{
    const long c = op.m_ppOperands[0]->CompareValue(op.m_ppOperands[1]);
    // With c = -1 the mask is shifted by 0 and tested at kCmpLess. For <= (mask 3) with c = 1, bit
    // 2 of 3 is 0, so the result is false.
    return WriteBoolean(op, pc, ((uAccepted >> (c + 1)) & 1u) != 0);
}

long YXLogicVerify(CYXOperator& op)
{
    // The qualified call reaches the base rule directly; a virtual call would dispatch back into
    // this function.
    const long lCode = op.CYXOperator::VerifyOperands();
    if (lCode != kNoError)
        return lCode;
    if (op.m_pResult == nullptr || op.m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    // Every operand must have storage, because YXLogicStep reads its byte without a check.
    for (long i = 0; i < op.m_lOperandsAssigned; i++)
        if (op.m_ppOperands[i]->GetValue(0, false) == nullptr)
            return kErrTypeMismatch;
    return kNoError;
}

long YXLogicStep(CYXOperator& op, long& pc, bool (*pfnRule)(unsigned char, unsigned char))
{
    const unsigned char a = Byte(op.m_ppOperands[0]);
    const unsigned char b = op.m_lOperandsAssigned > 1 ? Byte(op.m_ppOperands[1]) : 0;
    return WriteBoolean(op, pc, pfnRule(a, b));
}

// The constructors only set the class tag; the comparisons take their behaviour from the
// template's mask.
CYXEqualOperator::CYXEqualOperator() { SetClassTag(kTagCYXEqualOperator); }
CYXNotEqualOperator::CYXNotEqualOperator() { SetClassTag(kTagCYXNotEqualOperator); }
CYXLessThanOperator::CYXLessThanOperator() { SetClassTag(kTagCYXLessThanOperator); }
CYXGreaterThanOperator::CYXGreaterThanOperator() { SetClassTag(kTagCYXGreaterThanOperator); }
CYXLTEqualOperator::CYXLTEqualOperator() { SetClassTag(kTagCYXLTEqualOperator); }
CYXGTEqualOperator::CYXGTEqualOperator() { SetClassTag(kTagCYXGTEqualOperator); }

CYXAndOperator::CYXAndOperator() { SetClassTag(kTagCYXAndOperator); }
long CYXAndOperator::DoOperation(long& pc) { return YXLogicStep(*this, pc, AndRule); }

CYXOrOperator::CYXOrOperator() { SetClassTag(kTagCYXOrOperator); }
long CYXOrOperator::DoOperation(long& pc) { return YXLogicStep(*this, pc, OrRule); }

CYXExOrOperator::CYXExOrOperator() { SetClassTag(kTagCYXExOrOperator); }
long CYXExOrOperator::DoOperation(long& pc) { return YXLogicStep(*this, pc, ExOrRule); }

CYXNotOperator::CYXNotOperator() { SetClassTag(kTagCYXNotOperator); }
long CYXNotOperator::DoOperation(long& pc) { return YXLogicStep(*this, pc, NotRule); }
