#include "YXFlowControlOperators.h"

#include "YXConvert.h"
#include "YXExpression.h"

namespace {

inline unsigned char ConditionByte(CYXOperator& op)
{
    return *static_cast<unsigned char*>(op.m_ppOperands[0]->GetValue(0, false));
}

// if and unless: the true branch, else the else branch, else past the end.
inline long Branch(CYXOperator& op, long& pc, bool bTrue)
{
    if (bTrue)
        pc = op.m_lTrueLink;
    else
        pc = op.m_lFalseLink >= 1 ? op.m_lFalseLink : op.m_lSkipLink;
    return 0;
}

inline bool IsSelect(const CYXOperator* pOp)
{
    return pOp->m_lOperatorID == kKwSelect || pOp->m_lOperatorID == kKwWhen;
}

} // namespace

long YXFlowConditionRule(CYXOperator& op)
{
    const long lCode = YXOperandCountRule(op);
    if (lCode != kNoError)
        return lCode;
    CYXDatum* pCondition = op.m_ppOperands[0];
    if (pCondition->GetDatumType() != YXDT_BOOLEAN || pCondition->GetValue(0, false) == nullptr)
        return kErrNotBoolean;
    return kNoError;
}

long YXFlowLabelRule(CYXOperator& op)
{
    const long lCode = YXOperandCountRule(op);
    if (lCode != kNoError)
        return lCode;
    CYXDatum* pName = op.m_ppOperands[0];
    CYXExpression* pExpression = op.GetOwningExpression();
    if (pName->IsUndeclared() && pExpression != nullptr) {
        pName->SetDatumType(YXDT_LABEL);
        pExpression->SetNextSymbolScope('L');
        pExpression->ConfirmSymbol(pName);
        return kNoError;
    }
    return pName->GetDatumType() == YXDT_LABEL ? kNoError : kErrUndefinedLabel;
}

CYXDatum* YXFlowNoResult(CYXOperator& op)
{
    op.DropResult();
    return nullptr;
}

// ---- Conditions ----------------------------------------------------------------

CYXIfOperator::CYXIfOperator() { SetClassTag(kTagCYXIfOperator); }
long CYXIfOperator::DoOperation(long& pc) { return Branch(*this, pc, ConditionByte(*this) == 1); }

CYXUnlessOperator::CYXUnlessOperator() { SetClassTag(kTagCYXUnlessOperator); }
long CYXUnlessOperator::DoOperation(long& pc) { return Branch(*this, pc, ConditionByte(*this) == 0); }

CYXThenOperator::CYXThenOperator() { SetClassTag(kTagCYXThenOperator); }
CYXElseOperator::CYXElseOperator() { SetClassTag(kTagCYXElseOperator); }

CYXEndOperator::CYXEndOperator() { SetClassTag(kTagCYXEndOperator); }

// A select that took no clause goes back to its default, which now finds
// every case tested and is taken.
long CYXEndOperator::DoOperation(long& pc)
{
    CYXOperator* pOpener = m_pTopLinkOperator;
    if (pOpener != nullptr && IsSelect(pOpener) && pOpener->m_lFalseLink != -1 && !pOpener->m_bBlockState) {
        // The default is entered from here at most once per run: a break or a
        // goto that skipped an untested case would otherwise send the default
        // back to this end for ever.
        pOpener->m_bBlockState = true;
        pc = pOpener->m_lFalseLink;
        return 0;
    }
    return YXStepDone(pc);
}

// ---- Loops ---------------------------------------------------------------------

long YXFlowOpenLoop(CYXOperator& op, long& pc, bool bState)
{
    op.m_bBlockState = bState;
    if (op.m_pResult != nullptr && op.m_pResult->GetDatumType() == YXDT_BOOLEAN)
        if (auto* pByte = static_cast<unsigned char*>(op.m_pResult->GetValue(0, false)))
            *pByte = 1;
    return YXStepDone(pc);
}

CYXWhileOperator::CYXWhileOperator() { SetClassTag(kTagCYXWhileOperator); }
CYXUntilOperator::CYXUntilOperator() { SetClassTag(kTagCYXUntilOperator); }
CYXAlwaysOperator::CYXAlwaysOperator() { SetClassTag(kTagCYXAlwaysOperator); }

CYXDoOperator::CYXDoOperator() { SetClassTag(kTagCYXDoOperator); }

CYXNextOperator::CYXNextOperator() { SetClassTag(kTagCYXNextOperator); }
CYXBreakOperator::CYXBreakOperator() { SetClassTag(kTagCYXBreakOperator); }
CYXContinueOperator::CYXContinueOperator() { SetClassTag(kTagCYXContinueOperator); }

// ---- Labels --------------------------------------------------------------------

CYXGotoOperator::CYXGotoOperator() { SetClassTag(kTagCYXGotoOperator); }
CYXLabelOperator::CYXLabelOperator() { SetClassTag(kTagCYXLabelOperator); }
long CYXLabelOperator::DoOperation(long& pc) { return YXStepDone(pc); }

// ---- Select --------------------------------------------------------------------

CYXSelectOperator::CYXSelectOperator() { SetClassTag(kTagCYXSelectOperator); }

long CYXSelectOperator::DoOperation(long& pc)
{
    m_bBlockState = false;
    m_lUntestedClauses = m_lClauseCount;
    return YXStepDone(pc);
}

CYXCaseOperator::CYXCaseOperator() { SetClassTag(kTagCYXCaseOperator); }

// A value of another type class than the selector never matches.
long CYXCaseOperator::DoOperation(long& pc)
{
    CYXOperator* pSelect = m_pTopLinkOperator;
    if (pSelect == nullptr || pSelect->m_bBlockState)
        return YXStepDone(pc);
    if (m_ppOperands[0]->CompareValue(pSelect->GetOperandByIndex(0)) != 0) {
        pSelect->m_lUntestedClauses--;
        pc = m_lSkipLink;
        return 0;
    }
    pSelect->m_bBlockState = true;
    return YXStepDone(pc);
}

CYXDefaultOperator::CYXDefaultOperator() { SetClassTag(kTagCYXDefaultOperator); }

long CYXDefaultOperator::DoOperation(long& pc)
{
    CYXOperator* pSelect = m_pTopLinkOperator;
    if (pSelect == nullptr)
        return YXStepDone(pc);
    if (!pSelect->m_bBlockState && pSelect->m_lUntestedClauses != 0) {
        pc = m_lSkipLink;
        return 0;
    }
    pSelect->m_bBlockState = true;
    return YXStepDone(pc);
}

// ---- Leaving the program -------------------------------------------------------

CYXReturnOperator::CYXReturnOperator() { SetClassTag(kTagCYXReturnOperator); }
long CYXReturnOperator::DoOperation(long&) { return kNormalExit; }

CYXDatum* CYXReturnOperator::SetResultOperand(CYXDatum*)
{
    YXFlowNoResult(*this);
    m_pResult = GetOperandByIndex(0);
    return m_pResult;
}

EYXDataType CYXReturnOperator::GetReturnType()
{
    const CYXDatum* pOperand = GetOperandByIndex(0);
    return pOperand != nullptr ? pOperand->GetDatumType() : YXDT_VOID;
}

CYXExitOperator::CYXExitOperator() { SetClassTag(kTagCYXExitOperator); }
long CYXExitOperator::DoOperation(long&) { return kNormalExit; }

// ---- Error state ---------------------------------------------------------------

CYXSetErrorOperator::CYXSetErrorOperator() { SetClassTag(kTagCYXSetErrorOperator); }

// The id is read as a double, so only operands held as doubles are taken.
long CYXSetErrorOperator::VerifyOperands()
{
    const long lCode = YXOperandCountRule(*this);
    if (lCode != kNoError)
        return lCode;
    CYXDatum* pOperand = m_ppOperands[0];
    const EYXDataType eType = pOperand->GetDatumType();
    if (pOperand->IsUndeclared() || eType == YXDT_VOID)
        return kErrUndefinedVariable;
    const bool bNumber = eType == YXDT_REAL || eType == YXDT_COMPLEX || eType == YXDT_NUMBER;
    return bNumber && pOperand->GetValue(0, false) != nullptr ? kNoError : kErrNotNumber;
}

// An id without a long (NaN, beyond the range) ends the run with
// kErrOverflow, as a bitwise operand beyond the range does.
long CYXSetErrorOperator::DoOperation(long& pc)
{
    long lError = 0;
    if (!YXTruncToLongChecked(*static_cast<double*>(m_ppOperands[0]->GetValue(0, false)), lError))
        lError = kErrOverflow;
    if (CYXExpression* pExpression = GetOwningExpression())
        pExpression->SetErrorState(lError);
    // A normal exit stops here, as exit does: the run's result is this step's
    // (none), not that of a later step that never ran.
    if (lError != kNormalExit)
        YXStepDone(pc);
    return lError;
}

CYXClearErrorOperator::CYXClearErrorOperator() { SetClassTag(kTagCYXClearErrorOperator); }

long CYXClearErrorOperator::DoOperation(long& pc)
{
    if (CYXExpression* pExpression = GetOwningExpression())
        pExpression->SetErrorState(0);
    return YXStepDone(pc);
}
