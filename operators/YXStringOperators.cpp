#include "YXStringOperators.h"

#include "YXAllocation.h"

#include <cstdlib>
#include <cstring>

#include "YXClassTags.h"
#include "YXConvert.h"

namespace {

// The characters of a text, bounded by the storage that holds them.
struct SYXText
{
    const char* p;
    long l;
};

// A text operand's characters up to its terminator or its capacity, whichever
// comes first; the empty text for a datum without storage.
SYXText TextOf(CYXDatum* pDatum)
{
    const char* p = static_cast<const char*>(pDatum->GetValue(0, false));
    if (p == nullptr)
        return {"", 0};
    const long lCapacity = pDatum->GetDatumAtomSize();
    return {p, static_cast<long>(strnlen(p, static_cast<size_t>(lCapacity > 0 ? lCapacity : 0)))};
}

inline long LongOf(CYXDatum* pDatum)
{
    return YXTruncToLong(YXRealPart(pDatum));
}

// A count or position of the substring functions: one at or past the end of a
// text of lLength characters clamps to lLength (1E19 is "all of it", not the
// most negative long); false for NaN.
bool ClampedCountOf(CYXDatum* pDatum, long lLength, long& lCount)
{
    const double d = YXRealPart(pDatum);
    if (d != d)
        return false;
    lCount = d >= static_cast<double>(lLength) ? lLength : YXTruncToLong(d);
    return true;
}

inline long Min(long a, long b)
{
    return a < b ? a : b;
}

// Whether a text of lLength characters fits the result with its terminator.
inline bool ResultHolds(const CYXOperator& op, long lLength) { return lLength <= op.m_pResult->GetDatumAtomSize() - 1; }

// Writes a followed by b into the result and terminates it; advances pc. A
// text longer than the result holds fails with 3100 and is not cut.
long SetResultText(CYXOperator& op, long& pc, SYXText a, SYXText b = {"", 0})
{
    if (!ResultHolds(op, a.l + b.l))
        return kErrOverflow;
    char* pOut = static_cast<char*>(op.m_pResult->GetValue(0, false));
    memmove(pOut, a.p, static_cast<size_t>(a.l));
    memmove(pOut + a.l, b.p, static_cast<size_t>(b.l));
    pOut[a.l + b.l] = '\0';
    return YXStepDone(pc);
}

inline bool IsText(EYXDataType eType)
{
    return eType == YXDT_STRING || eType == YXDT_STRING_POINTER;
}

inline bool IsNumber(EYXDataType eType)
{
    return eType == YXDT_REAL || eType == YXDT_NUMBER || eType == YXDT_COMPLEX;
}

// The target of insert and replace: its storage and capacity, and its text.
struct SYXTarget
{
    char* p;
    long lCapacity;
    SYXText text;
};

SYXTarget TargetOf(CYXDatum* pDatum)
{
    const SYXText text = TextOf(pDatum);
    return {static_cast<char*>(pDatum->GetValue(0, false)), pDatum->GetDatumAtomSize(), text};
}

// A source text that lies in the target's own storage (insert(s, s, 1)) is
// copied aside first, since the target is rewritten in place. The copy is
// owned by the caller's buffer; null when no copy was needed.
char* CopyIfInside(const SYXTarget& target, SYXText& source, long& lError)
{
    lError = kNoError;
    if (target.p == nullptr || source.p + source.l <= target.p || source.p >= target.p + target.lCapacity)
        return nullptr;
    char* pCopy = static_cast<char*>(YXMalloc(static_cast<size_t>(source.l) + 1));
    if (pCopy == nullptr) {
        lError = kErrOutOfMemory;
        return nullptr;
    }
    memcpy(pCopy, source.p, static_cast<size_t>(source.l));
    source.p = pCopy;
    return pCopy;
}

} // namespace

long YXStringVerify(CYXOperator& op, const char* szRules)
{
    const long lCount = YXOperandCountRule(op);
    if (lCount != kNoError || op.m_lOperandCount == 0)
        return lCount;
    if (op.m_pResult == nullptr || op.m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    for (long i = 0; i < op.m_lOperandsAssigned; i++) {
        const CYXDatum* pOperand = op.m_ppOperands[i];
        if (pOperand == nullptr)
            return kErrTooFewOperands;
        const EYXDataType eType = pOperand->GetDatumType();
        if (pOperand->IsUndeclared() || eType == YXDT_VOID)
            return kErrUndefinedVariable;
        const char cRule = szRules[i];
        if (cRule == 'N' ? !IsNumber(eType) : !IsText(eType))
            return kErrTypeMismatch;
        if (cRule == 'V' && pOperand->IsReadOnly())
            return kErrTargetIsConstant;
    }
    return kNoError;
}

// ---- Concatenation ------------------------------------------------------------------

CYXConcatOperator::CYXConcatOperator() { SetClassTag(kTagCYXConcatOperator); }

long CYXConcatOperator::VerifyOperands()
{
    const long lCode = CYXOperator::VerifyOperands();
    if (lCode == kNoError && (m_pResult == nullptr || m_pResult->GetValue(0, false) == nullptr))
        return kErrOutOfMemory;
    return lCode;
}

long CYXConcatOperator::DoOperation(long& pc)
{
    return SetResultText(*this, pc, TextOf(m_ppOperands[0]), TextOf(m_ppOperands[1]));
}

// ---- Substrings -------------------------------------------------------------------------

CYXLeftOperator::CYXLeftOperator() { SetClassTag(kTagCYXLeftOperator); }

long CYXLeftOperator::DoOperation(long& pc)
{
    const SYXText text = TextOf(m_ppOperands[0]);
    long n = 0;
    if (!ClampedCountOf(m_ppOperands[1], text.l, n) || n < 0)
        return kErrOverflow;
    return SetResultText(*this, pc, {text.p, n});
}

CYXRightOperator::CYXRightOperator() { SetClassTag(kTagCYXRightOperator); }

long CYXRightOperator::DoOperation(long& pc)
{
    const SYXText text = TextOf(m_ppOperands[0]);
    long n = 0;
    if (!ClampedCountOf(m_ppOperands[1], text.l, n) || n < 0)
        return kErrOverflow;
    return SetResultText(*this, pc, {text.p + text.l - n, n});
}

CYXMidOperator::CYXMidOperator() { SetClassTag(kTagCYXMidOperator); }

// The count is min(n, length - s), computed after s is known to lie inside
// the text, so a huge n cannot overflow. A start or count past the text
// clamps to its length; NaN for either fails with 3100.
long CYXMidOperator::DoOperation(long& pc)
{
    const SYXText text = TextOf(m_ppOperands[0]);
    long s = 0;
    long n = 0;
    if (!ClampedCountOf(m_ppOperands[1], text.l, s) || !ClampedCountOf(m_ppOperands[2], text.l, n))
        return kErrOverflow;
    if (s < 0)
        s = 0;
    if (text.l == 0 || s > text.l - 1 || n < 0)
        return SetResultText(*this, pc, {"", 0});
    return SetResultText(*this, pc, {text.p + s, Min(n, text.l - s)});
}

// ---- Length ------------------------------------------------------------------------------

CYXLengthOperator::CYXLengthOperator() { SetClassTag(kTagCYXLengthOperator); }
long CYXLengthOperator::VerifyOperands() { return YXStringVerify(*this, kTextRules); }

long CYXLengthOperator::DoOperation(long& pc)
{
    YXRealPart(m_pResult) = static_cast<double>(TextOf(m_ppOperands[0]).l);
    return YXStepDone(pc);
}

long CYXLengthOperator::DoComplexOperation(long& pc)
{
    double* pImag = static_cast<double*>(m_pResult->GetValue(1, true));
    if (pImag == nullptr || m_pResult->GetDatumType() != YXDT_COMPLEX)
        return kErrOutOfMemory;
    *pImag = 0.0;
    return DoOperation(pc);
}

// ---- Insert and replace ------------------------------------------------------------------

CYXInsertOperator::CYXInsertOperator() { SetClassTag(kTagCYXInsertOperator); }

// Inserting at the very end is refused (p must name a character of v).
long CYXInsertOperator::DoOperation(long& pc)
{
    const SYXTarget target = TargetOf(m_ppOperands[0]);
    SYXText insert = TextOf(m_ppOperands[1]);
    if (insert.l == 0)
        return SetResultText(*this, pc, target.text);
    const long p = LongOf(m_ppOperands[2]);
    const long lLength = target.text.l;
    if (p < 0 || p >= lLength)
        return kErrIndexOutOfBounds;
    if (insert.l > target.lCapacity - 1 - lLength || !ResultHolds(*this, lLength + insert.l))
        return kErrOverflow;
    long lError = kNoError;
    char* pCopy = CopyIfInside(target, insert, lError);
    if (lError != kNoError)
        return lError;
    memmove(target.p + p + insert.l, target.p + p, static_cast<size_t>(lLength - p));
    memcpy(target.p + p, insert.p, static_cast<size_t>(insert.l));
    target.p[lLength + insert.l] = '\0';
    free(pCopy);
    return SetResultText(*this, pc, {target.p, lLength + insert.l});
}

CYXReplaceOperator::CYXReplaceOperator() { SetClassTag(kTagCYXReplaceOperator); }

long CYXReplaceOperator::DoOperation(long& pc)
{
    const SYXTarget target = TargetOf(m_ppOperands[0]);
    SYXText replacement = TextOf(m_ppOperands[1]);
    const long p = LongOf(m_ppOperands[2]);
    const long lLength = target.text.l;
    const bool bSpanGiven = m_lOperandsAssigned > 3;
    long lSpan = bSpanGiven ? LongOf(m_ppOperands[3]) : replacement.l;
    if (p < 0 || p >= lLength || (bSpanGiven && (lSpan < 1 || lSpan > lLength))) {
        m_pResult->ClearValue();
        return kErrIndexOutOfBounds;
    }
    if (lSpan > lLength - p)
        lSpan = lLength - p;
    replacement.l = Min(replacement.l, lSpan);
    if (!ResultHolds(*this, lLength - lSpan + replacement.l))
        return kErrOverflow;
    long lError = kNoError;
    char* pCopy = CopyIfInside(target, replacement, lError);
    if (lError != kNoError)
        return lError;
    memmove(target.p + p + replacement.l, target.p + p + lSpan, static_cast<size_t>(lLength - p - lSpan));
    memcpy(target.p + p, replacement.p, static_cast<size_t>(replacement.l));
    const long lNewLength = lLength - lSpan + replacement.l;
    if (lNewLength < target.lCapacity)
        target.p[lNewLength] = '\0';
    free(pCopy);
    return SetResultText(*this, pc, {target.p, lNewLength});
}
