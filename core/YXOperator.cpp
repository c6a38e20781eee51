/*
 * Provides the machinery every operator shares: the operand slot array, the result datum and who
 * owns it, and the default operand check. CreateOperandList must run before AssignOperand.
 * Operands are then assigned last-first, which moves m_ppOperands down so it always points at the
 * lowest filled slot and indexes the operands in source order. The slot array and any result made
 * here come from the owning expression's build arena when there is one, and from the heap
 * otherwise. The m_bSlotsInArena and m_bOwnsResult flags decide what the destructor frees.
 */
#include "YXOperator.h"

#include "YXAllocation.h"

#include "YXExpression.h"

#include <cstdlib>
#include <new>

CYXOperator::CYXOperator()
    : m_ppOperandSlots(nullptr), m_pTopLinkOperator(nullptr), m_ppOperands(nullptr), m_pResult(nullptr),
      m_lOperandsAssigned(0), m_lOperandCount(0), m_lNextFreeSlot(0), m_lTopLink(-1), m_lSkipLink(-1), m_lTrueLink(-1),
      m_lFalseLink(-1), m_lClauseCount(0), m_lUntestedClauses(0), m_lOperatorID(0), m_lSubstituteID(0),
      m_bBlockState(false), m_bExpectedCondition(true), m_bVerifyAtParse(false), m_bVerified(false),
      m_bFinalized(false), m_bOwnsResult(false), m_bSlotsInArena(false)
{
    SetClassTag(kTagCYXOperator);
}

CYXOperator::~CYXOperator()
{
    FreeOperandList();
    DropResult();
}

// Slots taken from the owning expression's arena go back with it.
void CYXOperator::FreeOperandList()
{
    if (!m_bSlotsInArena)
        free(m_ppOperandSlots);
    m_bSlotsInArena = false;
    m_ppOperandSlots = nullptr;
    m_ppOperands = nullptr;
}

long CYXOperator::DoComplexOperation(long& pc)
{
    // Unless a class overrides this, complex mode runs the same step as real mode.
    return DoOperation(pc);
}

long CYXOperator::Optimize()
{
    // The default leaves the operator unchanged and reports success.
    return 0;
}

long CYXOperator::Finalize()
{
    m_bFinalized = true;
    return 0;
}

long CYXOperator::CreateOperandList(long lCount)
{
    if (lCount < 0)
        lCount = 0;
    FreeOperandList();
    m_lOperandsAssigned = 0;
    m_lOperandCount = 0;
    // The value -1 makes AssignOperand refuse until a list exists. This also holds after a zero
    // count or a failed allocation.
    m_lNextFreeSlot = -1;
    if (lCount == 0)
        return 0;
    CYXExpression* pOwner = GetOwningExpression();
    CYXArena* pArena = pOwner != nullptr ? pOwner->GetBuildArena() : nullptr;
    if (pArena != nullptr)
        m_ppOperandSlots =
            static_cast<CYXDatum**>(pArena->AllocateZeroed(static_cast<size_t>(lCount), sizeof(CYXDatum*)));
    else
        m_ppOperandSlots = static_cast<CYXDatum**>(YXCalloc(static_cast<size_t>(lCount), sizeof(CYXDatum*)));
    m_bSlotsInArena = pArena != nullptr;
    if (m_ppOperandSlots == nullptr)
        return kErrOutOfMemory;
    m_lOperandCount = lCount;
    // Example with a count of 3: slots 2, 1 and 0 fill in that order. After two assignments
    // m_ppOperands points at slot 1, so operand 0 is slot 1 and operand 1 is slot 2.
    m_lNextFreeSlot = lCount - 1;
    // One past the last slot: no operand yet.
    m_ppOperands = m_ppOperandSlots + lCount;
    return 0;
}

long CYXOperator::AssignOperand(CYXDatum* pDatum)
{
    if (m_lNextFreeSlot < 0)
        return kErrTooManyOperands;
    m_ppOperandSlots[m_lNextFreeSlot] = pDatum;
    m_ppOperands = m_ppOperandSlots + m_lNextFreeSlot;
    m_lOperandsAssigned++;
    m_lNextFreeSlot--;
    return 0;
}

CYXDatum* CYXOperator::GetOperandByIndex(long lIndex) const
{
    // The bound is the assigned count, not the slot count, because m_ppOperands starts only at the
    // lowest filled slot.
    if (lIndex < 0 || lIndex >= m_lOperandsAssigned)
        return nullptr;
    return m_ppOperands[lIndex];
}

EYXDataType CYXOperator::GetTypeClass(EYXDataType eType)
{
    switch (eType) {
    case YXDT_STRING:
    case YXDT_STRING_POINTER:
        return YXDT_STRING;
    case YXDT_DATE:
    case YXDT_TIME:
    case YXDT_TIMESTAMP:
        return YXDT_DATE;
    case YXDT_OBJECT:
        return YXDT_OBJECT;
    case YXDT_POINTER:
        return YXDT_POINTER;
    default:
        return YXDT_NUMBER;
    }
}

CYXExpression* CYXOperator::GetOwningExpression() const
{
    CYXLinkedObject* pParent = GetParentObject();
    // The tag is checked before the downcast, so a parent of any other class gives null instead of
    // a wrongly typed pointer.
    if (pParent == nullptr || !pParent->HasClassTag(kTagCYXExpression))
        return nullptr;
    return static_cast<CYXExpression*>(pParent);
}

// True when the operand's type can stand where the class is expected. A
// number class admits only the double-based types, so no operator reads a
// double out of narrower storage (a void, label or one-byte datum).
static bool FitsClass(const CYXDatum* pOperand, EYXDataType eClass)
{
    if (pOperand->GetDatumClass() != eClass)
        return false;
    if (eClass != YXDT_NUMBER)
        return true;
    const EYXDataType eType = pOperand->GetDatumType();
    return eType == YXDT_REAL || eType == YXDT_COMPLEX || eType == YXDT_NUMBER;
}

// The base rule admits operands of the operator's own result class; a complex
// operand is no error but makes the whole expression complex.
long CYXOperator::VerifyOperands()
{
    if (const long lCode = YXOperandCountLimits(*this))
        return lCode;
    // An operator that takes no operands has already passed the limits and has nothing more to
    // check.
    if (m_lOperandCount == 0)
        return 0;
    const EYXDataType eClass = GetReturnClass();
    bool bComplex = false;
    for (long i = 0; i < m_lOperandsAssigned; i++) {
        const CYXDatum* pOperand = m_ppOperands[i];
        if (pOperand == nullptr)
            return kErrTooFewOperands;
        if (pOperand->IsUndeclared())
            return kErrUndefinedVariable;
        if (!FitsClass(pOperand, eClass))
            return pOperand->GetDatumType() == YXDT_VOID ? kErrUndefinedVariable : kErrTypeMismatch;
        if (pOperand->GetDatumType() == YXDT_COMPLEX)
            bComplex = true;
    }
    // The loop does not stop at a complex operand, so an error in a later operand still wins over
    // the complex signal.
    return bComplex ? kComplexOperandFound : kNoError;
}

// Handed its own result back, the operator keeps it (and only retypes it).
CYXDatum* CYXOperator::SetResultOperand(CYXDatum* pDatum)
{
    if (AdoptResult(pDatum) == nullptr)
        return nullptr;
    m_pResult->SetDatumType(GetReturnType());
    m_pResult->ClearValue();
    return m_pResult;
}

CYXDatum* CYXOperator::AdoptResult(CYXDatum* pDatum)
{
    // The drop is skipped when pDatum already is the result, because dropping it would destroy the
    // datum that is about to be kept.
    if (pDatum != m_pResult)
        DropResult();
    if (pDatum == nullptr) {
        CYXExpression* pOwner = GetOwningExpression();
        // The new datum comes from the owner's build arena when there is one, and from the heap
        // otherwise.
        pDatum = YXNewObject<CYXDatum>(pOwner != nullptr ? pOwner->GetBuildArena() : nullptr);
    }
    m_pResult = pDatum;
    // The operator owns whatever it now holds, including a datum the caller handed in.
    m_bOwnsResult = pDatum != nullptr;
    return m_pResult;
}

void CYXOperator::DropResult()
{
    if (m_bOwnsResult)
        CYXObject::Destroy(m_pResult);
    m_pResult = nullptr;
    m_bOwnsResult = false;
}

CYXDatum* CYXOperator::TakeOverResult(CYXOperator& rOld)
{
    CYXDatum* pResult = rOld.m_pResult;
    const bool bOwned = rOld.m_bOwnsResult;
    // This is cleared first, so rOld never destroys the datum once this operator holds it.
    rOld.m_bOwnsResult = false;
    SetResultOperand(pResult);
    // AdoptResult marked the datum as owned, and this line restores rOld's ownership instead. When
    // rOld had no result, SetResultOperand made a new datum, and that one stays owned.
    if (pResult != nullptr && m_pResult == pResult)
        m_bOwnsResult = bOwned;
    return m_pResult;
}

EYXDataType CYXOperator::GetReturnType()
{
    return YXDT_REAL;
}

EYXDataType CYXOperator::GetReturnClass()
{
    // With the base return type, real falls through GetTypeClass to the number class.
    return GetTypeClass(GetReturnType());
}
