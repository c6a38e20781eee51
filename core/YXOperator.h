#ifndef YXOPERATOR_H
#define YXOPERATOR_H

#include "YXLinkedObject.h"
#include "YXDatum.h"
#include "YXErrors.h"
#include "YXOperatorIDs.h"

class CYXExpression;

// An operator returns 0 on success, an error id, or one of the signal codes
// of EYXError: kNeedComplexMode, kNormalExit, kUseSubstituteOperator (replace
// me by m_lSubstituteID), kSkipAndReverify, kSkipAndReoptimize and
// kComplexOperandFound (an operand is complex: the expression becomes complex).

// Base of every operator, built-in or host-defined. An operator holds its
// operand list (datums owned elsewhere, in source order from m_ppOperands on),
// its own result datum, the jump links of flow control and the flags the
// expression build reads and writes directly.
//
// The virtual operations after the destructor keep this order in every class:
// DoOperation, DoComplexOperation, GetOperandsNeeded, GetOperandsMaximum,
// Optimize, Finalize, VerifyOperands, SetResultOperand, GetReturnType,
// GetReturnClass.
class CYXOperator : public CYXLinkedObject
{
public:
    CYXOperator();
    // Frees the slot array (never the operands) and the result when owned.
    ~CYXOperator() override;

    // One evaluation step at program counter pc (this operator's index). On
    // success the step writes m_pResult, moves pc and returns 0; on failure it
    // returns the error id and, as a rule, leaves pc on itself.
    virtual long DoOperation(long& pc) = 0;
    // The complex step; the base runs the real one.
    virtual long DoComplexOperation(long& pc);
    virtual long GetOperandsNeeded() = 0;
    virtual long GetOperandsMaximum() = 0;
    virtual long Optimize();
    virtual long Finalize();
    // Checks count and slots, then that every operand is declared and of the
    // operator's own result class: 0, 3190, 3200, 3060, 3090 or 3480.
    virtual long VerifyOperands();
    // Installs d (a new untyped datum when null) as the result, typed by
    // GetReturnType and cleared; the operator owns it afterwards. Returns the
    // result, null when no datum could be made.
    virtual CYXDatum* SetResultOperand(CYXDatum* pDatum);
    virtual EYXDataType GetReturnType();
    virtual EYXDataType GetReturnClass();

    // Makes n empty operand slots (a negative n counts as 0), dropping any
    // earlier list. 0, or 3230 when the slots cannot be allocated (the list
    // is then empty).
    long CreateOperandList(long lCount);
    // Fills the next free slot from the end, so callers assign the last
    // operand first. 3200 when every slot is taken.
    long AssignOperand(CYXDatum* pDatum);
    // Operand i in source order; null outside the assigned operands.
    CYXDatum* GetOperandByIndex(long lIndex) const;
    // The class an operator groups a type under: strings 19, date and time
    // 22, objects 25, pointers 26, every other type (booleans included) 18.
    static EYXDataType GetTypeClass(EYXDataType eType);
    // The expression that owns the operator (its parent), null when the
    // operator stands alone.
    CYXExpression* GetOwningExpression() const;

    // Result ownership, written once for every operator. AdoptResult drops
    // the current result (deleting it when owned, unless it is pDatum) and
    // owns pDatum, or a new untyped datum when pDatum is null; it returns the
    // result, null when no datum could be made. DropResult leaves no result.
    // TakeOverResult installs rOld's result through SetResultOperand and owns
    // it exactly when rOld did; rOld owns it no longer.
    CYXDatum* AdoptResult(CYXDatum* pDatum);
    void DropResult();
    CYXDatum* TakeOverResult(CYXOperator& rOld);

    void SetTopLink(long lIndex) { m_lTopLink = lIndex; }
    void SetSkipLink(long lIndex) { m_lSkipLink = lIndex; }
    void SetTrueLink(long lIndex) { m_lTrueLink = lIndex; }
    void SetFalseLink(long lIndex) { m_lFalseLink = lIndex; }
    void SetTopLinkOperator(CYXOperator* pOperator) { m_pTopLinkOperator = pOperator; }

    // Read and written directly by the expression build, the flow-control
    // linker and the flow-control operators.
    // Pointers first, then the counts, program indices and ids (32 bits: no
    // program has two billion steps or operands), then the flags together:
    // the two the flow-control steps write while running as whole bytes, the
    // ones only the build writes as bits of one byte.
    CYXDatum** m_ppOperandSlots;
    CYXOperator* m_pTopLinkOperator;
    CYXDatum** m_ppOperands;
    CYXDatum* m_pResult;
    long m_lOperandsAssigned : 32;
    long m_lOperandCount : 32;
    long m_lNextFreeSlot : 32;
    long m_lTopLink : 32;
    long m_lSkipLink : 32;
    long m_lTrueLink : 32;
    long m_lFalseLink : 32;
    long m_lClauseCount : 32;
    long m_lUntestedClauses : 32;
    long m_lOperatorID : 32;
    long m_lSubstituteID : 32;
    bool m_bBlockState;
    bool m_bExpectedCondition;
    bool m_bVerifyAtParse : 1;
    bool m_bVerified : 1;
    bool m_bFinalized : 1;
    bool m_bOwnsResult : 1;

private:
    // The slot array lies in the owning expression's arena.
    bool m_bSlotsInArena : 1;
    void FreeOperandList();
};

// Step helpers every operator family shares.

// A step that succeeded: the program counter moves to the next operator.
inline long YXStepDone(long& pc)
{
    pc++;
    return kNoError;
}

// A step that may have failed: advances only on success, else returns lCode.
inline long YXStepFinish(long lCode, long& pc) { return lCode == kNoError ? YXStepDone(pc) : lCode; }

// Value part 0 of a datum whose storage holds doubles (the real part of a
// complex one), read and written in place.
inline double& YXRealPart(CYXDatum* pDatum) { return *static_cast<double*>(pDatum->GetValue(0, false)); }

// The operand count limits: fewer operands than needed, or a slot left
// unfilled, is 3190; more than the maximum is 3200. Verifiers that walk the
// operands themselves check each for an empty slot in their own walk.
inline long YXOperandCountLimits(CYXOperator& op)
{
    if (op.m_lOperandCount < op.GetOperandsNeeded())
        return kErrTooFewOperands;
    if (op.m_lOperandCount > op.GetOperandsMaximum())
        return kErrTooManyOperands;
    if (op.m_lOperandsAssigned < op.m_lOperandCount)
        return kErrTooFewOperands;
    return kNoError;
}

// The operand count rule: the limits above, and no slot left empty (3190).
inline long YXOperandCountRule(CYXOperator& op)
{
    if (const long lCode = YXOperandCountLimits(op))
        return lCode;
    for (long i = 0; i < op.m_lOperandsAssigned; i++)
        if (op.m_ppOperands[i] == nullptr)
            return kErrTooFewOperands;
    return kNoError;
}

#endif
