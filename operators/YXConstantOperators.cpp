#include "YXConstantOperators.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "YXExecutor.h"
#include "YXExpression.h"

namespace {

inline double FromBits(uint64_t ulBits)
{
    double dValue;
    std::memcpy(&dValue, &ulBits, sizeof dValue);
    return dValue;
}

// Part 0 of the result; the complex step also clears the imaginary part of a
// result that is complex.
long WriteNumber(CYXOperator& op, long& pc, double dValue, bool bComplexStep)
{
    YXRealPart(op.m_pResult) = dValue;
    if (bComplexStep && op.m_pResult->GetDatumType() == YXDT_COMPLEX)
        *static_cast<double*>(op.m_pResult->GetValue(1, false)) = 0.0;
    return YXStepDone(pc);
}

long WriteBoolean(CYXOperator& op, long& pc, bool bValue)
{
    *static_cast<unsigned char*>(op.m_pResult->GetValue(0, false)) = bValue ? 1 : 0;
    return YXStepDone(pc);
}

// Data type of a result of each last-result letter; 'N', 'X' and any other
// letter give a real number.
struct SYXLastResultKind
{
    char cLetter;
    EYXDataType eType;
};

constexpr SYXLastResultKind kLastResultKinds[] = {
    {'C', YXDT_COMPLEX},
    {'S', YXDT_STRING},
    {'B', YXDT_BOOLEAN},
};

EYXDataType TypeOfLetter(char cLetter)
{
    for (const SYXLastResultKind& kind : kLastResultKinds)
        if (kind.cLetter == cLetter)
            return kind.eType;
    return YXDT_REAL;
}

// The class a datum of the type carries: real and complex are both numbers.
EYXDataType ClassOfType(EYXDataType eType)
{
    return eType == YXDT_REAL || eType == YXDT_COMPLEX ? YXDT_NUMBER : eType;
}

// The context that runs the operator: the root of its tree, when that is an executor.
CYXExecutor* OwningExecutor(CYXLinkedObject& object)
{
    CYXLinkedObject* pRoot = object.GetRootObject();
    if (pRoot == nullptr || !pRoot->HasClassTag(kTagCYXExecutor))
        return nullptr;
    return static_cast<CYXExecutor*>(pRoot);
}

// True when another operator of the operator's expression takes the datum as
// an operand.
bool IsOperandOfAnother(CYXOperator& op, CYXDatum* pDatum)
{
    CYXLinkedObject* pParent = op.GetParentObject();
    if (pParent == nullptr || !pParent->HasClassTag(kTagCYXExpression))
        return false;
    CYXExpression* pExpression = static_cast<CYXExpression*>(pParent);
    for (long i = 0; i < pExpression->m_lOperatorCount; i++) {
        CYXOperator* pOther = pExpression->GetOperatorByIndex(i);
        if (pOther == nullptr || pOther == &op)
            continue;
        for (long j = 0; j < pOther->m_lOperandsAssigned; j++)
            if (pOther->GetOperandByIndex(j) == pDatum)
                return true;
    }
    return false;
}

} // namespace

long YXConstWriteBoolean(CYXOperator& op, long& pc, bool bValue)
{
    return WriteBoolean(op, pc, bValue);
}

long YXConstWriteBits(CYXOperator& op, long& pc, uint64_t ulBits, bool bComplexStep)
{
    return WriteNumber(op, pc, FromBits(ulBits), bComplexStep);
}

CYXTrueOperator::CYXTrueOperator() { SetClassTag(kTagCYXTrueOperator); }
CYXFalseOperator::CYXFalseOperator() { SetClassTag(kTagCYXFalseOperator); }
CYXPiOperator::CYXPiOperator() { SetClassTag(kTagCYXPiOperator); }
CYXPhiOperator::CYXPhiOperator() { SetClassTag(kTagCYXPhiOperator); }
CYXEulerOperator::CYXEulerOperator() { SetClassTag(kTagCYXEulerOperator); }

// ---- last -------------------------------------------------------------------------------

CYXLastResultOperator::CYXLastResultOperator() { SetClassTag(kTagCYXLastResultOperator); }
CYXLastResultOperator::~CYXLastResultOperator() = default;
long CYXLastResultOperator::GetOperandsNeeded() { return 0; }
long CYXLastResultOperator::GetOperandsMaximum() { return GetOperandsNeeded(); }
long CYXLastResultOperator::VerifyOperands() { return 0; }

CYXExecutor* CYXLastResultOperator::Executor()
{
    if (m_pExecutor == nullptr)
        m_pExecutor = OwningExecutor(*this);
    return m_pExecutor;
}

// The kind of the last result at the moment of asking; the result datum is
// typed by it when the expression is built.
EYXDataType CYXLastResultOperator::GetReturnType()
{
    CYXExecutor* pExecutor = Executor();
    return TypeOfLetter(pExecutor != nullptr ? pExecutor->m_cLastValueType : 'X');
}

// Makes the result datum fit the last result's current kind. A kept
// expression can run after the kind changed since it was built: the datum is
// then retyped, so a new kind is never written into storage sized for the old
// one. When another operator of the expression takes the datum as operand,
// that operator was verified for the old kind, and the value is refused
// (kErrTypeMismatch) instead. Real and complex are one kind; the complex step
// promotes. A run of the same kind as the last one finds the datum as it left it.
long CYXLastResultOperator::PrepareResult(char cKind, bool bComplexStep)
{
    if (m_pResult == nullptr)
        return kErrOutOfMemory;
    if (cKind == m_cPreparedKind && bComplexStep == m_bPreparedComplex && m_pResult == m_pPreparedResult &&
        m_pResult->GetDatumType() == m_ePreparedType && m_pResult->GetValue(0, false) != nullptr)
        return kNoError;
    m_pPreparedResult = nullptr;
    const EYXDataType eType = TypeOfLetter(cKind);
    if (ClassOfType(eType) != m_pResult->GetDatumClass()) {
        if (IsOperandOfAnother(*this, m_pResult))
            return kErrTypeMismatch;
        // A string keeps an element size already set; from 0 it gets the default capacity.
        m_pResult->SetDatumAtomSize(0);
        m_pResult->SetDatumType(eType);
    }
    if (bComplexStep && eType == YXDT_COMPLEX && m_pResult->GetDatumType() != YXDT_COMPLEX)
        m_pResult->ChangeDatumType(YXDT_COMPLEX);
    // Storage that could not be made leaves the datum without the new kind.
    const bool bFits = ClassOfType(eType) == m_pResult->GetDatumClass() &&
                       (!bComplexStep || eType != YXDT_COMPLEX ||
                        m_pResult->GetDatumType() == YXDT_COMPLEX);
    if (!bFits || m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    m_cPreparedKind = cKind;
    m_bPreparedComplex = bComplexStep;
    m_pPreparedResult = m_pResult;
    m_ePreparedType = m_pResult->GetDatumType();
    return kNoError;
}

long CYXLastResultOperator::DoOperation(long& pc)
{
    CYXExecutor* pExecutor = Executor();
    const char cKind = pExecutor != nullptr ? pExecutor->m_cLastValueType : 'X';
    if (cKind == 'C')
        return kNeedComplexMode;
    const long lCode = PrepareResult(cKind, false);
    if (lCode != 0)
        return lCode;
    switch (cKind) {
    case 'B': return WriteBoolean(*this, pc, pExecutor->m_bLastValueBool);
    case 'N': return WriteNumber(*this, pc, pExecutor->m_dLastValueReal, true);
    case 'S': {
        // A previous text longer than the value holds (a host's longer string) is refused, not cut.
        const long lCapacity = m_pResult->GetDatumAtomSize();
        if (lCapacity < 1 || std::strlen(pExecutor->m_szLastValueText) > static_cast<size_t>(lCapacity - 1))
            return kErrOverflow;
        m_pResult->SetValue(0, pExecutor->m_szLastValueText);
        return YXStepDone(pc);
    }
    default:
        return WriteNumber(*this, pc, 0.0, true);
    }
}

// A complex last result is written whole; every other kind as in the real step.
long CYXLastResultOperator::DoComplexOperation(long& pc)
{
    CYXExecutor* pExecutor = Executor();
    if (pExecutor == nullptr || pExecutor->m_cLastValueType != 'C')
        return DoOperation(pc);
    const long lCode = PrepareResult('C', true);
    if (lCode != 0)
        return lCode;
    YXRealPart(m_pResult) = pExecutor->m_dLastValueReal;
    *static_cast<double*>(m_pResult->GetValue(1, false)) = pExecutor->m_dLastValueImag;
    return YXStepDone(pc);
}

// ---- folded constant ----------------------------------------------------------------------

CYXNumericConstantOperator::CYXNumericConstantOperator()
{
    SetClassTag(kTagCYXNumericConstantOperator);
}

CYXNumericConstantOperator::~CYXNumericConstantOperator() = default;
long CYXNumericConstantOperator::DoOperation(long& pc) { return YXStepDone(pc); }
long CYXNumericConstantOperator::DoComplexOperation(long& pc) { return YXStepDone(pc); }
long CYXNumericConstantOperator::GetOperandsNeeded() { return m_lOperandCount; }
long CYXNumericConstantOperator::GetOperandsMaximum() { return GetOperandsNeeded(); }
long CYXNumericConstantOperator::VerifyOperands() { return 0; }
EYXDataType CYXNumericConstantOperator::GetReturnType() { return YXDT_REAL; }
EYXDataType CYXNumericConstantOperator::GetReturnClass() { return YXDT_NUMBER; }

// Takes over the datum as it is: unlike the base it neither retypes nor
// clears it, so the value the optimiser computed into it stays.
CYXDatum* CYXNumericConstantOperator::SetResultOperand(CYXDatum* pDatum)
{
    if (AdoptResult(pDatum) != nullptr)
        m_pResult->SetReadOnly(true);
    return m_pResult;
}
