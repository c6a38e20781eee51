#ifndef YXFLOWCONTROLOPERATORS_H
#define YXFLOWCONTROLOPERATORS_H

#include "YXOperator.h"

// Flow-control keywords: ordinary operators of the program that change the
// flow only through the program counter they leave. The linker gives them
// their jump targets (SkipLink, TrueLink, FalseLink) and points the clauses
// of a block at its opener (m_pTopLinkOperator), whose m_bBlockState and
// clause counters they read and write at run time. None has a complex step
// of its own: flow control runs the same in real and complex evaluation.

// Every class checks its operand count (YXOperandCountRule); the operands
// of case and return may be of any type.
// Condition rule (if, unless, do): the count, then a boolean operand
// with storage (3170 otherwise, also for an undeclared name).
long YXFlowConditionRule(CYXOperator& op);
// Label rule (goto, label): the count; an undeclared operand becomes a
// label among the expression's own variables; a declared one must be a
// label (3270).
long YXFlowLabelRule(CYXOperator& op);
// Installs no result datum (and drops one owned), so the build pushes
// nothing for the operator.
CYXDatum* YXFlowNoResult(CYXOperator& op);

// Base of the family: kOperands operands, the count check, a result typed
// eResult.
template <long kOperands, EYXDataType eResult>
class CYXFlowOperator : public CYXOperator
{
public:
    long GetOperandsNeeded() override { return kOperands; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return YXOperandCountRule(*this); }
    EYXDataType GetReturnType() override { return eResult; }
    EYXDataType GetReturnClass() override { return eResult; }
};

// A flow operator that leaves no value for later operators.
template <long kOperands>
class CYXSilentFlowOperator : public CYXFlowOperator<kOperands, YXDT_VOID>
{
public:
    CYXDatum* SetResultOperand(CYXDatum*) override { return YXFlowNoResult(*this); }
};

// A flow operator whose step always jumps to its SkipLink.
template <long kOperands>
class CYXJumpOperator : public CYXSilentFlowOperator<kOperands>
{
public:
    long DoOperation(long& pc) override
    {
        pc = this->m_lSkipLink;
        return 0;
    }
};

// 5001 "if": into the true branch when the condition byte is 1, else into
// the else branch, or past the end when there is none.
class CYXIfOperator : public CYXFlowOperator<1, YXDT_BOOLEAN>
{
public:
    CYXIfOperator();
    long DoOperation(long& pc) override;
    long VerifyOperands() override { return YXFlowConditionRule(*this); }
};

// 5002 "unless": "if" with the branches swapped (true branch on byte 0).
class CYXUnlessOperator : public CYXFlowOperator<1, YXDT_BOOLEAN>
{
public:
    CYXUnlessOperator();
    long DoOperation(long& pc) override;
    long VerifyOperands() override { return YXFlowConditionRule(*this); }
};

// 5003 "then": the end of the true branch, jumping past the else branch.
class CYXThenOperator : public CYXJumpOperator<0>
{
public:
    CYXThenOperator();
};

// 5004 "else": the end of a branch, jumping to the end.
class CYXElseOperator : public CYXJumpOperator<0>
{
public:
    CYXElseOperator();
};

// A loop opener: sets its block state (read by its do) and advances; a
// boolean result is set true, the condition an always loop tests.
long YXFlowOpenLoop(CYXOperator& op, long& pc, bool bState);

template <bool bState, EYXDataType eResult>
class CYXLoopOperator : public CYXFlowOperator<0, eResult>
{
public:
    long DoOperation(long& pc) override { return YXFlowOpenLoop(*this, pc, bState); }
};

// 5011 "while": its do enters the body while the condition holds.
class CYXWhileOperator : public CYXLoopOperator<true, YXDT_VOID>
{
public:
    CYXWhileOperator();
};

// 5012 "until": the state stays false until the do's first pass, which
// enters the body untested; then the body runs while the condition fails.
class CYXUntilOperator : public CYXLoopOperator<false, YXDT_VOID>
{
public:
    CYXUntilOperator();
};

// 5013 "always": an endless loop; its true result is what its do tests.
class CYXAlwaysOperator : public CYXLoopOperator<true, YXDT_BOOLEAN>
{
public:
    CYXAlwaysOperator();
};

// 5014 "do": enters the body when the condition equals the loop's expected
// value, else leaves past next; the first pass of an until loop enters
// untested.
class CYXDoOperator : public CYXSilentFlowOperator<1>
{
public:
    CYXDoOperator();
    long DoOperation(long& pc) override { return Step(pc); }
    long VerifyOperands() override { return YXFlowConditionRule(*this); }

    // The step itself, for a resolver that calls it without the virtual call.
    long Step(long& pc)
    {
        CYXOperator* pOpener = m_pTopLinkOperator;
        if (pOpener != nullptr && !pOpener->m_bBlockState) {
            pOpener->m_bBlockState = true;
            return YXStepDone(pc);
        }
        if ((*static_cast<unsigned char*>(m_ppOperands[0]->GetValue(0, false)) == 1) == m_bExpectedCondition)
            return YXStepDone(pc);
        pc = m_lSkipLink;
        return 0;
    }
};

// 5021 "end": closes an if or a select; a select that took no clause and
// has a default goes back to it.
class CYXEndOperator : public CYXSilentFlowOperator<0>
{
public:
    CYXEndOperator();
    long DoOperation(long& pc) override;
};

// 5022 "next": back to the loop's condition.
class CYXNextOperator : public CYXJumpOperator<0>
{
public:
    CYXNextOperator();
};

// 5031 "goto": to the label of the same name.
class CYXGotoOperator : public CYXJumpOperator<1>
{
public:
    CYXGotoOperator();
    long VerifyOperands() override { return YXFlowLabelRule(*this); }
};

// 5032 "label": a jump target; its step only advances.
class CYXLabelOperator : public CYXSilentFlowOperator<1>
{
public:
    CYXLabelOperator();
    long DoOperation(long& pc) override;
    long VerifyOperands() override { return YXFlowLabelRule(*this); }
};

// 5041 "select", 5044 "when": starts a select over its operand with no
// clause taken and every case untested.
class CYXSelectOperator : public CYXSilentFlowOperator<1>
{
public:
    CYXSelectOperator();
    long DoOperation(long& pc) override;
};

// 5042 "case", 5045 "is": takes its body when its value equals the
// selector, or when an earlier clause was taken (bodies fall through).
class CYXCaseOperator : public CYXSilentFlowOperator<1>
{
public:
    CYXCaseOperator();
    long DoOperation(long& pc) override;
};

// 5043 "default", 5046 "otherwise": taken once every case has failed (end
// comes back to it), or by falling through.
class CYXDefaultOperator : public CYXSilentFlowOperator<0>
{
public:
    CYXDefaultOperator();
    long DoOperation(long& pc) override;
};

// 5051 "break": past the innermost loop or select.
class CYXBreakOperator : public CYXJumpOperator<0>
{
public:
    CYXBreakOperator();
};

// 5052 "continue": back to the innermost loop's condition.
class CYXContinueOperator : public CYXJumpOperator<0>
{
public:
    CYXContinueOperator();
};

// 5061 "return": ends the run (1000) with its operand, of any type, as the
// result; the operand is not owned.
class CYXReturnOperator : public CYXFlowOperator<1, YXDT_VOID>
{
public:
    CYXReturnOperator();
    long DoOperation(long& pc) override;
    CYXDatum* SetResultOperand(CYXDatum* pDatum) override;
    EYXDataType GetReturnType() override;
};

// 5062 "exit": ends the run (1000) without a result.
class CYXExitOperator : public CYXSilentFlowOperator<0>
{
public:
    CYXExitOperator();
    long DoOperation(long& pc) override;
};

// 5071 "seterror": stores its operand, truncated to long, as the
// expression's error state, advances and returns it as the step's code: a
// real run stops with any id but 0, a complex one with ids above 999. The
// operand must be a number (3160).
class CYXSetErrorOperator : public CYXSilentFlowOperator<1>
{
public:
    CYXSetErrorOperator();
    long DoOperation(long& pc) override;
    long VerifyOperands() override;
};

// 5072 "clearerror": the expression's error state back to 0.
class CYXClearErrorOperator : public CYXSilentFlowOperator<0>
{
public:
    CYXClearErrorOperator();
    long DoOperation(long& pc) override;
};

#endif
