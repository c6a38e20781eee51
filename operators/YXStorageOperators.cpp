#include "YXStorageOperators.h"
#include "YXAllocation.h"

#include <new>

#include "YXClassTags.h"
#include "YXConvert.h"
#include "YXExpression.h"

namespace {

inline bool IsNumber(EYXDataType eType)
{
    return eType == YXDT_REAL || eType == YXDT_NUMBER || eType == YXDT_COMPLEX;
}

// Only a variable has elements to index: a named datum that is not a view made
// by another "[". Literals, constants and other operators' results are unnamed.
bool IsVariable(CYXDatum& datum) { return !datum.IsProxy() && datum.GetDatumName()[0] != '\0'; }

// A datum typed with storage of its own that got none: no memory.
bool LacksStorage(CYXDatum* pDatum) { return pDatum->OwnsStorage() && pDatum->GetValue(0, false) == nullptr; }

// A type keyword over an element ("number a[3]") tells the "[" that made the
// element that it declares its array. That operator is the last one built
// with this result, so the search runs from the end.
void MarkDeclaringIndex(CYXOperator& keyword, CYXDatum* pOperand)
{
    CYXExpression* pExpression = keyword.GetOwningExpression();
    if (pExpression == nullptr || !pOperand->IsProxy())
        return;
    for (long i = pExpression->m_lOperatorCount - 1; i >= 0; i--) {
        CYXOperator* pOp = pExpression->GetOperatorByIndex(i);
        if (pOp == nullptr || pOp->m_pResult != pOperand)
            continue;
        if (pOp->HasClassTag(kTagCYXArrayIndexOperator))
            static_cast<CYXArrayIndexOperator*>(pOp)->m_bDeclares = true;
        return;
    }
}

// The shape a declaration's indices give, as the first run made it (a
// string's last index is the capacity of each string), is the datum's.
bool HasDeclaredShape(const CYXDatum& array, long lCount, const double* pdIndices)
{
    const bool bString = array.GetDatumType() == YXDT_STRING;
    const long lDimensions = bString ? lCount - 1 : lCount;
    if (bString && YXTruncToLong(pdIndices[lDimensions]) != array.GetDatumAtomSize())
        return false;
    if (lDimensions != array.GetDimensionCount())
        return false;
    const bool bReverse = array.GetInvertArrayIndices() && lDimensions >= 2;
    for (long k = 0; k < lDimensions; k++)
        if (YXTruncToLong(pdIndices[k]) != array.GetArrayDim(bReverse ? lDimensions - k : k + 1))
            return false;
    return true;
}

} // namespace

// An undeclared name takes the type and is entered in the pending scope. An
// untyped index result stands for an array not declared yet: typing the
// proxy types the array it views, which is then entered. Any other operand
// was declared before and keeps its type and scope. A name whose storage
// cannot be had is not entered (kErrOutOfMemory).
long YXDeclareOperand(CYXOperator& op, EYXDataType eType)
{
    const long lCode = YXOperandCountRule(op);
    if (lCode != kNoError)
        return lCode;
    CYXDatum* pOperand = op.m_ppOperands[0];
    if (pOperand == nullptr)
        return kErrTooFewOperands;
    CYXExpression* pExpression = op.GetOwningExpression();
    MarkDeclaringIndex(op, pOperand);
    if (pOperand->IsUndeclared()) {
        pOperand->SetDatumType(eType);
        if (LacksStorage(pOperand))
            return kErrOutOfMemory;
        return pExpression != nullptr ? pExpression->ConfirmSymbol(pOperand) : kNoError;
    }
    switch (pOperand->GetDatumType()) {
    case YXDT_NONE:
        if (!pOperand->IsProxy() || pOperand->GetProxyTarget() == nullptr)
            return kErrUndefinedVariable;
        pOperand->SetDatumType(eType);
        if (LacksStorage(pOperand->GetProxyTarget()))
            return kErrOutOfMemory;
        pOperand->GetProxyTarget()->SetShapePending(true);
        return pExpression != nullptr ? pExpression->ConfirmSymbol(pOperand->GetProxyTarget()) : kNoError;
    case YXDT_VOID:
        return kErrUndefinedVariable;
    default:
        return kNoError;
    }
}

// ---- Scope and complexity keywords ---------------------------------------------

template <char cLetter, bool bComplexity>
long CYXDeclarationKeyword<cLetter, bComplexity>::VerifyOperands()
{
    const long lCode = YXOperandCountRule(*this);
    if (lCode != kNoError)
        return lCode;
    CYXExpression* pExpression = GetOwningExpression();
    if (pExpression != nullptr) {
        if (bComplexity)
            pExpression->SetNextSymbolComplexity(cLetter);
        else
            pExpression->SetNextSymbolScope(cLetter);
    }
    return kNoError;
}

CYXCosmicOperator::CYXCosmicOperator() { SetClassTag(kTagCYXCosmicOperator); }
CYXGlobalOperator::CYXGlobalOperator() { SetClassTag(kTagCYXGlobalOperator); }
CYXLocalOperator::CYXLocalOperator() { SetClassTag(kTagCYXLocalOperator); }
CYXComplexOperator::CYXComplexOperator() { SetClassTag(kTagCYXComplexOperator); }

// ---- Type keywords -------------------------------------------------------------

CYXDatum* CYXTypeKeyword::SetResultOperand(CYXDatum* pDatum)
{
    CYXDatum* pResult = CYXOperator::SetResultOperand(pDatum);
    if (pResult != nullptr)
        pResult->SetReadOnly(true);
    return pResult;
}

CYXNumberOperator::CYXNumberOperator() { SetClassTag(kTagCYXNumberOperator); }
CYXStringOperator::CYXStringOperator() { SetClassTag(kTagCYXStringOperator); }
CYXBooleanOperator::CYXBooleanOperator() { SetClassTag(kTagCYXBooleanOperator); }

// The numeric type is taken (and the pending complexity used up) only once
// the count is right.
long CYXNumberOperator::VerifyOperands()
{
    const long lCode = YXOperandCountRule(*this);
    if (lCode != kNoError)
        return lCode;
    CYXExpression* pExpression = GetOwningExpression();
    return YXDeclareOperand(*this, pExpression != nullptr ? pExpression->GetNextNumericSymbolDataType()
                                                          : YXDT_REAL);
}

long CYXStringOperator::VerifyOperands() { return YXDeclareOperand(*this, YXDT_STRING); }
long CYXBooleanOperator::VerifyOperands() { return YXDeclareOperand(*this, YXDT_BOOLEAN); }

// ---- Array index ---------------------------------------------------------------

CYXArrayIndexOperator::CYXArrayIndexOperator() { SetClassTag(kTagCYXArrayIndexOperator); }

CYXArrayIndexOperator::CYXArrayIndexOperator(long lArrayBase) : m_lArrayBase(lArrayBase)
{
    SetClassTag(kTagCYXArrayIndexOperator);
    m_bVerifyAtParse = true;
}

CYXDatum* CYXArrayIndexOperator::SetResultOperand(CYXDatum*)
{
    DropResult();
    if (m_lOperandCount < 1 || m_lOperandsAssigned < m_lOperandCount || m_ppOperands[0] == nullptr)
        return nullptr;
    CYXDatum* pCopy = YXNew<CYXDatum>(*m_ppOperands[0]);
    return pCopy != nullptr ? AdoptResult(pCopy) : nullptr;
}

// Indices must be numbers held as doubles and the array operand a variable (a
// literal or a computed value is 3210 here, before anything runs); an array met
// for the first time stays undeclared until a type keyword (through the result)
// declares it.
long CYXArrayIndexOperator::VerifyOperands()
{
    const long lCode = YXOperandCountRule(*this);
    if (lCode != kNoError)
        return lCode;
    for (long i = 1; i < m_lOperandsAssigned; i++) {
        const CYXDatum* pIndex = m_ppOperands[i];
        if (pIndex == nullptr)
            return kErrTooFewOperands;
        if (pIndex->IsUndeclared() || pIndex->GetDatumType() == YXDT_VOID)
            return kErrUndefinedVariable;
        if (!IsNumber(pIndex->GetDatumType()))
            return kErrNotNumber;
    }
    CYXDatum* pArray = m_ppOperands[0];
    if (pArray == nullptr)
        return kErrTooFewOperands;
    if (!IsVariable(*pArray))
        return kErrIndexOutOfBounds;
    if (m_pResult == nullptr)
        return kErrOutOfMemory;
    if (!pArray->IsUndeclared())
        return kNoError;
    m_bNewArray = true;
    const EYXDataType eType = m_pResult->GetDatumType();
    if (eType == YXDT_VOID || eType == YXDT_NONE)
        return kNoError;
    pArray->SetDatumType(eType);
    pArray->SetShapePending(true);
    if (CYXExpression* pExpression = GetOwningExpression())
        return pExpression->ConfirmSymbol(pArray);
    return kNoError;
}

// First use: the indices become the extents. A host-linked variable is never
// reshaped here, and a shape the datum refuses (an extent below 1, a size
// beyond its cap) leaves it as it was. The last element is then selected.
long CYXArrayIndexOperator::Dimension(CYXDatum* pArray, long lCount, const double* pdIndices)
{
    if (pArray->IsLinked() || !pArray->OwnsStorage())
        return kErrIndexOutOfBounds;
    if (pArray->IsArray() && pArray->DropShape() != kNoError)
        return kErrOutOfMemory;
    if (!pArray->SetArrayBase(m_lArrayBase))
        return kErrOutOfMemory;
    const long lCode = pArray->SetIsArray(lCount, pdIndices);
    if (lCode != kNoError)
        return lCode;
    pArray->SetShapePending(false);
    return SelectLast(pArray);
}

// The last element of every dimension; element 0 of a datum without any (a
// string whose single index became its capacity).
long CYXArrayIndexOperator::SelectLast(CYXDatum* pArray)
{
    return SelectElement(pArray->IsArray() ? pArray->GetArraySize() - 1 : 0);
}

long CYXArrayIndexOperator::DoOperation(long& pc)
{
    pc++;
    CYXDatum* pArray = m_ppOperands[0];
    const EYXDataType eType = pArray->GetDatumType();
    if (pArray->IsUndeclared() || eType == YXDT_NONE || eType == YXDT_VOID)
        return kErrUndefinedVariable;
    const long lCount = m_lOperandsAssigned - 1;
    double adIndices[CYXDatum::kMaxDimensions];
    for (long i = 0; i < lCount; i++)
        adIndices[i] = YXRealPart(m_ppOperands[i + 1]);
    // A declaration run again (a kept text, or the same text once more) finds
    // the array it made and accepts it as a scalar's declaration is accepted.
    if (m_bDeclares && HasDeclaredShape(*pArray, lCount, adIndices)) {
        pArray->SetShapePending(false);
        return SelectLast(pArray);
    }
    // A variable that exists without dimensions (a host's scalar, a name
    // declared as one) is not reshaped by an index. An array that another
    // declaration made, whose own first run has not come yet (two bodies
    // built in one text, run in the other order), is shaped by this one. An
    // operator body's array waits for its declaration on every call, as the
    // array of a fresh build does, and may take another shape there.
    if (!pArray->IsArray() || pArray->IsShapePending())
        return m_bNewArray || (m_bDeclares && pArray->IsShapePending()) ? Dimension(pArray, lCount, adIndices)
                                                                        : kErrIndexOutOfBounds;
    const long lFlat = pArray->GetFlatIndex(lCount, adIndices);
    if (lFlat < 0)
        return kErrIndexOutOfBounds;
    return SelectElement(lFlat);
}

// The element lies in the array; when the result proxy refuses it, the proxy
// lags the array's shape (an earlier refresh ran out of memory) and is
// refreshed again.
long CYXArrayIndexOperator::SelectElement(long lFlat)
{
    long lCode = m_pResult->SetCurrentElement(lFlat);
    if (lCode == kErrIndexOutOfBounds) {
        lCode = m_pResult->UpdateFromProxyTarget();
        if (lCode == kNoError)
            lCode = m_pResult->SetCurrentElement(lFlat);
    }
    return lCode;
}
