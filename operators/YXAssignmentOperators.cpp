#include "YXAssignmentOperators.h"

#include "YXAllocation.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "YXExpression.h"

namespace {

// What an operand is to the family. Only the first four kinds are ever read
// or written by a step.
enum EYXOperandKind
{
    kKindReal,     // real or number, held as a double
    kKindComplex,  // two doubles
    kKindString,   // a text of the datum's capacity
    kKindBoolean,  // one byte
    kKindNone,     // untyped: an undeclared name or a result not typed yet
    kKindVoid,
    kKindOpaque,   // classed a number but no double: a label, a string held
                   // by pointer, a narrower number type, or no storage
    kKindOther,    // date, time, object, pointer
};

EYXOperandKind KindOf(CYXDatum* pDatum)
{
    const EYXDataType eType = pDatum->GetDatumType();
    if (eType == YXDT_NONE)
        return kKindNone;
    if (eType == YXDT_VOID)
        return kKindVoid;
    EYXOperandKind eKind = kKindOpaque;
    switch (eType) {
    case YXDT_REAL:
    case YXDT_NUMBER: eKind = kKindReal; break;
    case YXDT_COMPLEX: eKind = kKindComplex; break;
    case YXDT_STRING: eKind = kKindString; break;
    case YXDT_BOOLEAN: eKind = kKindBoolean; break;
    default: return pDatum->GetDatumClass() == YXDT_NUMBER ? kKindOpaque : kKindOther;
    }
    return pDatum->GetValue(0, false) != nullptr ? eKind : kKindOpaque;
}

inline bool IsNumber(EYXOperandKind eKind)
{
    return eKind == kKindReal || eKind == kKindComplex;
}

// Real and complex numbers form one class, strings and booleans their own.
inline bool SameClass(EYXOperandKind eA, EYXOperandKind eB)
{
    return eA == eB || (IsNumber(eA) && IsNumber(eB));
}

// 0.0 for a datum that is not complex.
inline double ImagPart(CYXDatum* pDatum)
{
    return *static_cast<double*>(pDatum->GetValue(1, false));
}

inline bool IsComplex(const CYXDatum* pDatum)
{
    return pDatum->GetDatumType() == YXDT_COMPLEX;
}

inline unsigned char& Byte(CYXDatum* pDatum)
{
    return *static_cast<unsigned char*>(pDatum->GetValue(0, false));
}

inline char* Text(CYXDatum* pDatum)
{
    return static_cast<char*>(pDatum->GetValue(0, false));
}

// The length of a datum's text, never looking past its capacity.
inline size_t TextLength(CYXDatum* pDatum)
{
    const long lCapacity = pDatum->GetDatumAtomSize();
    return strnlen(Text(pDatum), lCapacity > 0 ? static_cast<size_t>(lCapacity) : 0);
}

// Whether a text of uLength characters fits a datum with its terminator.
inline bool Holds(CYXDatum* pDatum, size_t uLength)
{
    const long lCapacity = pDatum->GetDatumAtomSize();
    return lCapacity >= 1 && uLength <= static_cast<size_t>(lCapacity - 1);
}

// Copies a text into a datum's storage, cut to its capacity less one.
void PutText(CYXDatum* pDatum, const char* szText, size_t uLength)
{
    const long lCapacity = pDatum->GetDatumAtomSize();
    if (lCapacity < 1)
        return;
    if (uLength > static_cast<size_t>(lCapacity - 1))
        uLength = static_cast<size_t>(lCapacity - 1);
    std::memmove(Text(pDatum), szText, uLength);
    Text(pDatum)[uLength] = '\0';
}

// A real value: a complex datum keeps its kind with imaginary part 0.
inline void WriteReal(CYXDatum* pDatum, double dValue)
{
    YXRealPart(pDatum) = dValue;
    if (IsComplex(pDatum))
        *static_cast<double*>(pDatum->GetValue(1, false)) = 0.0;
}

// Promotes a real datum to complex (no change for a complex one); 3230 when
// the promotion finds no memory.
inline long MakeComplex(CYXDatum* pDatum)
{
    pDatum->ChangeDatumType(YXDT_COMPLEX);
    return IsComplex(pDatum) && pDatum->GetValue(0, false) != nullptr ? kNoError : kErrOutOfMemory;
}

// Both parts into a datum made complex first.
long WriteComplex(CYXDatum* pDatum, double dRe, double dIm)
{
    const long lCode = MakeComplex(pDatum);
    if (lCode != kNoError)
        return lCode;
    YXRealPart(pDatum) = dRe;
    *static_cast<double*>(pDatum->GetValue(1, false)) = dIm;
    return kNoError;
}

// Operand count and slots (3190 for too few or an unfilled slot, 3200 for
// too many, 3060 for no operand at all), then a target that is no constant
// (3040; for bBothChanged the source too).
long SlotRule(CYXOperator& op, bool bBothChanged)
{
    if (op.m_lOperandCount < op.GetOperandsNeeded())
        return kErrTooFewOperands;
    if (op.m_lOperandCount > op.GetOperandsMaximum())
        return kErrTooManyOperands;
    CYXDatum* pTarget = op.GetOperandByIndex(0);
    CYXDatum* pSource = op.GetOperandByIndex(1);
    if (pTarget == nullptr)
        return kErrUndefinedVariable;
    if (pSource == nullptr || op.m_lOperandsAssigned < op.m_lOperandCount)
        return kErrTooFewOperands;
    if (op.m_pResult == nullptr)
        return kErrOutOfMemory;
    return pTarget->IsReadOnly() || (bBothChanged && pSource->IsReadOnly()) ? kErrNotLValue : kNoError;
}

// The result takes the target's type, or complex when either operand is; a
// text result has the default capacity. 3480 reports a complex result.
long RetypeResult(CYXOperator& op, EYXOperandKind eTarget, EYXOperandKind eSource)
{
    const bool bComplex = eTarget == kKindComplex || eSource == kKindComplex;
    op.m_pResult->SetDatumAtomSize(0);
    op.m_pResult->SetDatumType(bComplex ? YXDT_COMPLEX : op.GetOperandByIndex(0)->GetDatumType());
    if (op.m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    return bComplex ? kComplexOperandFound : kNoError;
}

// An undeclared target, or a void proxy (which retypes the datum it views),
// takes the source's type and is declared in the default scope. The source
// is a value with storage, so a target left without storage means no memory
// (kErrOutOfMemory, the target still undeclared), as does a table that
// cannot take the name.
long DeclareTarget(CYXOperator& op, CYXDatum* pTarget, CYXDatum* pSource)
{
    CYXDatum* pDeclared = pTarget;
    if (!pTarget->IsUndeclared()) {
        if (pTarget->GetDatumType() != YXDT_VOID || !pTarget->IsProxy())
            return kNoError;
        pDeclared = pTarget->GetUnderlyingDatum();
    }
    pTarget->SetDatumType(pSource->GetDatumType());
    if (KindOf(pTarget) == kKindOpaque)
        return kErrOutOfMemory;
    if (CYXExpression* pExpression = op.GetOwningExpression()) {
        pExpression->SetNextSymbolScope('D');
        return pExpression->ConfirmSymbol(pDeclared);
    }
    return kNoError;
}

// The value of "=" by the kind of the result; a number source that is real
// leaves a complex target with imaginary part 0, a complex one makes the
// target complex.
long AssignValue(CYXDatum* pTarget, CYXDatum* pSource, CYXDatum* pResult)
{
    switch (pResult->GetDatumType()) {
    case YXDT_STRING: {
        // A text longer than the result holds (255 characters) is refused, not
        // cut; a target of smaller capacity keeps what it holds.
        const size_t uLength = TextLength(pSource);
        if (!Holds(pResult, uLength))
            return kErrOverflow;
        PutText(pResult, Text(pSource), uLength);
        PutText(pTarget, Text(pResult), uLength);
        return kNoError;
    }
    case YXDT_BOOLEAN:
        Byte(pResult) = Byte(pSource);
        Byte(pTarget) = Byte(pResult);
        return kNoError;
    case YXDT_REAL:
    case YXDT_NUMBER:
    case YXDT_COMPLEX: {
        const double dRe = YXRealPart(pSource);
        const double dIm = ImagPart(pSource);
        if (!IsComplex(pSource)) {
            WriteReal(pResult, dRe);
            WriteReal(pTarget, dRe);
            return kNoError;
        }
        long lCode = WriteComplex(pTarget, dRe, dIm);
        if (lCode == kNoError)
            lCode = WriteComplex(pResult, dRe, dIm);
        return lCode;
    }
    default:
        return kNoError;
    }
}

// Each operand receives the other's text, cut to its own capacity less one;
// the old target text waits in a heap copy.
long SwapTexts(CYXDatum* pTarget, CYXDatum* pSource)
{
    const size_t uLength = TextLength(pTarget);
    char* szAside = static_cast<char*>(YXMalloc(uLength + 1));
    if (szAside == nullptr)
        return kErrOutOfMemory;
    std::memcpy(szAside, Text(pTarget), uLength);
    PutText(pTarget, Text(pSource), TextLength(pSource));
    PutText(pSource, szAside, uLength);
    free(szAside);
    return kNoError;
}

// The exchange by the kind of the result: two real numbers swap as reals;
// otherwise both operands become complex and swap both parts.
long ExchangeValues(CYXDatum* pTarget, CYXDatum* pSource, CYXDatum* pResult)
{
    switch (pResult->GetDatumType()) {
    case YXDT_STRING: {
        const long lCode = SwapTexts(pTarget, pSource);
        if (lCode == kNoError)
            PutText(pResult, Text(pTarget), TextLength(pTarget));
        return lCode;
    }
    case YXDT_BOOLEAN:
        std::swap(Byte(pTarget), Byte(pSource));
        Byte(pResult) = Byte(pTarget);
        return kNoError;
    case YXDT_REAL:
    case YXDT_NUMBER:
    case YXDT_COMPLEX: {
        if (!IsComplex(pTarget) && !IsComplex(pSource)) {
            std::swap(YXRealPart(pTarget), YXRealPart(pSource));
            WriteReal(pResult, YXRealPart(pTarget));
            return kNoError;
        }
        long lCode = MakeComplex(pTarget);
        if (lCode == kNoError)
            lCode = MakeComplex(pSource);
        if (lCode != kNoError)
            return lCode;
        const double dTargetRe = YXRealPart(pTarget);
        const double dTargetIm = ImagPart(pTarget);
        WriteComplex(pTarget, YXRealPart(pSource), ImagPart(pSource));
        WriteComplex(pSource, dTargetRe, dTargetIm);
        return WriteComplex(pResult, YXRealPart(pTarget), ImagPart(pTarget));
    }
    default:
        return kNoError;
    }
}

} // namespace

// ---- Verification ----------------------------------------------------------------

long YXAssignVerify(CYXOperator& op, bool bExchange)
{
    const long lCode = SlotRule(op, bExchange);
    if (lCode != kNoError)
        return lCode;
    CYXDatum* pTarget = op.m_ppOperands[0];
    CYXDatum* pSource = op.m_ppOperands[1];
    const EYXOperandKind eSource = KindOf(pSource);
    if (eSource == kKindNone)
        return bExchange ? kErrTypeMismatch : kSkipAndReverify;
    if (eSource == kKindVoid)
        return kErrUndefinedVariable;
    if (eSource == kKindOpaque || eSource == kKindOther)
        return kErrTypeMismatch;
    const long lDeclared = DeclareTarget(op, pTarget, pSource);
    if (lDeclared != kNoError)
        return lDeclared;
    const EYXOperandKind eTarget = KindOf(pTarget);
    if (eTarget == kKindVoid)
        return kErrUndefinedVariable;
    if (eTarget == kKindOpaque)
        return kErrTypeMismatch;
    if (eTarget == kKindNone || eTarget == kKindOther)
        return kErrNotLValue;
    const bool bMatch = bExchange ? pTarget->GetDatumType() == pSource->GetDatumType() : SameClass(eTarget, eSource);
    return bMatch ? RetypeResult(op, eTarget, eSource) : kErrTypeMismatch;
}

long YXCompoundVerify(CYXOperator& op, bool bToAppend)
{
    const long lCode = SlotRule(op, false);
    if (lCode != kNoError)
        return lCode;
    CYXDatum* pTarget = op.m_ppOperands[0];
    CYXDatum* pSource = op.m_ppOperands[1];
    const EYXOperandKind eSource = KindOf(pSource);
    if (IsNumber(eSource)) {
        const EYXOperandKind eTarget = pTarget->IsUndeclared() ? kKindNone : KindOf(pTarget);
        if (IsNumber(eTarget))
            return RetypeResult(op, eTarget, eSource);
        if (eTarget == kKindVoid)
            return kErrUndefinedVariable;
        return eTarget == kKindOpaque ? kErrTypeMismatch : kErrNotNumber;
    }
    if (eSource == kKindVoid)
        return kErrUndefinedVariable;
    const EYXDataType eType = pSource->GetDatumType();
    if (bToAppend && (eType == YXDT_STRING || eType == YXDT_STRING_POINTER)) {
        op.m_lSubstituteID = kOpConcatAssign;
        return kUseSubstituteOperator;
    }
    return eSource == kKindOpaque ? kErrTypeMismatch : kErrNotNumber;
}

// ---- Compound steps ----------------------------------------------------------------

long YXAddRule(double a, double b, double& r)
{
    r = YXArithAdd(a, b);
    return kNoError;
}

long YXSubtractRule(double a, double b, double& r)
{
    r = YXArithSubtract(a, b);
    return kNoError;
}

long YXMultiplyRule(double a, double b, double& r)
{
    r = YXArithMultiply(a, b);
    return kNoError;
}

long YXComplexAddRule(double a, double ai, double b, double bi, double& re, double& im)
{
    re = a + b;
    im = ai + bi;
    return kNoError;
}

long YXComplexSubtractRule(double a, double ai, double b, double bi, double& re, double& im)
{
    re = a - b;
    im = ai - bi;
    return kNoError;
}

long YXComplexMultiplyRule(double a, double ai, double b, double bi, double& re, double& im)
{
    re = a * b - ai * bi;
    im = a * bi + ai * b;
    return kNoError;
}

long YXCompoundRealStep(CYXOperator& op, long& pc, PFNYXRealRule pfnReal)
{
    CYXDatum* pTarget = op.m_ppOperands[0];
    double dValue = 0.0;
    const long lCode = pfnReal(YXRealPart(pTarget), YXRealPart(op.m_ppOperands[1]), dValue);
    if (lCode != kNoError)
        return lCode;
    WriteReal(op.m_pResult, dValue);
    YXRealPart(pTarget) = dValue;
    return YXStepDone(pc);
}

long YXCompoundComplexStep(CYXOperator& op, long& pc, PFNYXRealRule pfnReal, PFNYXComplexRule pfnComplex,
                           bool bPromoteAlways)
{
    CYXDatum* pTarget = op.m_ppOperands[0];
    CYXDatum* pSource = op.m_ppOperands[1];
    const bool bBothReal = !IsComplex(pTarget) && !IsComplex(pSource);
    if (bBothReal && !(bPromoteAlways && IsComplex(op.m_pResult)))
        return YXCompoundRealStep(op, pc, pfnReal);
    double dRe = 0.0;
    double dIm = 0.0;
    long lCode = pfnComplex(YXRealPart(pTarget), ImagPart(pTarget), YXRealPart(pSource), ImagPart(pSource), dRe, dIm);
    if (lCode == kNoError)
        lCode = WriteComplex(pTarget, dRe, dIm);
    if (lCode == kNoError)
        lCode = WriteComplex(op.m_pResult, dRe, dIm);
    return YXStepFinish(lCode, pc);
}

// ---- Plain assignment and exchange --------------------------------------------------

long YXCopyAssignStep(CYXOperator& op, long& pc, bool bExchange)
{
    CYXDatum* pTarget = op.m_ppOperands[0];
    CYXDatum* pSource = op.m_ppOperands[1];
    const long lCode = bExchange ? ExchangeValues(pTarget, pSource, op.m_pResult)
                                 : AssignValue(pTarget, pSource, op.m_pResult);
    return YXStepFinish(lCode, pc);
}

CYXAssignOperator::CYXAssignOperator() { SetClassTag(kTagCYXAssignOperator); }
CYXExchangeAssignOperator::CYXExchangeAssignOperator() { SetClassTag(kTagCYXExchangeAssignOperator); }

CYXAddAssignOperator::CYXAddAssignOperator() { SetClassTag(kTagCYXAddAssignOperator); }
CYXSubAssignOperator::CYXSubAssignOperator() { SetClassTag(kTagCYXSubAssignOperator); }
CYXMultAssignOperator::CYXMultAssignOperator() { SetClassTag(kTagCYXMultAssignOperator); }
CYXDivAssignOperator::CYXDivAssignOperator() { SetClassTag(kTagCYXDivAssignOperator); }
CYXModAssignOperator::CYXModAssignOperator() { SetClassTag(kTagCYXModAssignOperator); }

// ---- Append --------------------------------------------------------------------------

CYXAppendOperator::CYXAppendOperator() { SetClassTag(kTagCYXAppendOperator); }

// The base rule (two declared strings), then storage for both texts.
long CYXAppendOperator::VerifyOperands()
{
    const long lCode = CYXOperator::VerifyOperands();
    if (lCode != kNoError)
        return lCode;
    if (m_pResult == nullptr || m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    for (long i = 0; i < m_lOperandsAssigned; i++)
        if (m_ppOperands[i]->GetValue(0, false) == nullptr)
            return kErrTypeMismatch;
    return kNoError;
}

// The source text goes straight after the target's in the target's storage.
long CYXAppendOperator::DoOperation(long& pc)
{
    CYXDatum* pTarget = m_ppOperands[0];
    CYXDatum* pSource = m_ppOperands[1];
    const size_t uTarget = TextLength(pTarget);
    const size_t uSource = TextLength(pSource);
    if (!Holds(pTarget, uTarget + uSource) || !Holds(m_pResult, uTarget + uSource))
        return kErrOverflow;
    std::memmove(Text(pTarget) + uTarget, Text(pSource), uSource);
    Text(pTarget)[uTarget + uSource] = '\0';
    PutText(m_pResult, Text(pTarget), uTarget + uSource);
    return YXStepDone(pc);
}
