#ifndef YXEXTERNALOPERATORS_H
#define YXEXTERNALOPERATORS_H

#include "YXOperator.h"

class CYXExecutor;
class CYXExpression;
class CYXOpInfo;

// Operators a host defines at run time (ids from 10000 up). The factory makes
// one of these for a descriptor of an operator list and binds it with
// SetOpInfo; the list owns the descriptor, which outlives the operator even
// when the definition is deleted meanwhile.

// True while code of an operator made from this descriptor runs on the
// calling thread: the host function of a callback operator, or the body of
// an expression or recursive operator. The definition is not deleted then.
bool YXIsOperatorRunning(const CYXOpInfo* pOpInfo);

// Base of the three: operand counts and return type from the descriptor, the
// shared operand check, and the body's sub-expression for the two kinds that
// have a body.
class CYXUserDefinedOperator : public CYXOperator
{
public:
    ~CYXUserDefinedOperator() override;

    void SetOpInfo(CYXOpInfo* pOpInfo) { m_pOpInfo = pOpInfo; }
    CYXOpInfo* GetOpInfo() const { return m_pOpInfo; }

    // The descriptor's minimum and maximum (0 without one).
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    // The declared return type (real without a descriptor).
    EYXDataType GetReturnType() override;

protected:
    CYXUserDefinedOperator() = default;

    // Each operand against its declared parameter type: 0, 3190 (an empty
    // slot), 3060 (an undeclared name), 3090 (a type that does not fit) or
    // 3480 (a complex operand). bAcceptAny lets a parameter of any type take
    // every operand. When szSignature is given, operand i's letter is written
    // to szSignature[i] before its test.
    long CheckOperandTypes(bool bAcceptAny, char* szSignature);

    // A new sub-expression for the body, a child of this operator, built with
    // the operands bound as the parameters; its build error is in its
    // m_lErrorState. Null when it cannot be created.
    CYXExpression* BuildBody();
    // Detaches the sub-expression from this operator, then deletes it.
    void DeleteBody(CYXExpression*& pBody);
    // Copies the body's result into this operator's result by the declared
    // return type; a result of another type class than declared gives 3090.
    // A complex result in a real evaluation gives 200.
    long CopyBodyResult(CYXDatum* pBodyResult);

    CYXOpInfo* m_pOpInfo = nullptr;
    CYXExpression* m_pBody = nullptr;

private:
    CYXExecutor* RootExecutor();
};

// A host function behind an operator: it receives this operator's handle and
// reads the parameters and sets the result through the callback accessors,
// which work only while it runs.
class CYXCallbackOperator : public CYXUserDefinedOperator
{
public:
    CYXCallbackOperator();
    ~CYXCallbackOperator() override;

    // The host function's return value is the step's code; pc advances first.
    long DoOperation(long& pc) override;
    // The operand check with any-type parameters; also writes the parameter
    // signature, one letter per operand.
    long VerifyOperands() override;

    // The signature of the last verification (null before any); owned here.
    const char* GetParmSig() const { return m_szParmSig; }
    // True while the host function of this operator runs.
    bool IsRunning() const { return m_lRunning > 0; }

private:
    char* m_szParmSig = nullptr;
    long m_lRunning = 0;
};

// A body compiled once per verification and resolved on every run; its local
// variables persist between runs.
class CYXExpressionOperator : public CYXUserDefinedOperator
{
public:
    CYXExpressionOperator();

    long DoOperation(long& pc) override;
    long VerifyOperands() override;

    // The body built by the last verification (null before any).
    const CYXExpression* GetBody() const { return m_pBody; }
};

// A body that may call its own operator: each nested call runs its own
// sub-expression. A run behaves as if the body were compiled afresh: a body
// that a run leaves exactly as built (no local variables, still real, same
// operands) is kept and run again; any other is deleted after its run. Each
// nested call is an operator of its own inside its caller's body, so a kept
// chain holds one body per nesting level; an outermost operator keeps at most
// kMaxKeptBodies bodies in its whole tree (a branching recursion would
// otherwise keep one per call). Nesting deeper than kMaxRecursionDepth runs on
// one thread fails with 3230 instead of exhausting the machine stack.
class CYXRecursiveOperator : public CYXUserDefinedOperator
{
public:
    static constexpr long kMaxRecursionDepth = 256;
    static constexpr long kMaxKeptBodies = 64;

    CYXRecursiveOperator();
    ~CYXRecursiveOperator() override;

    long DoOperation(long& pc) override;
    long VerifyOperands() override;

private:
    // An operand as it was when the kept body was built.
    struct SBoundOperand
    {
        CYXDatum* pDatum;
        EYXDataType eType;
    };

    // The kept body still fits the operands (same datums, same types).
    bool KeptBodyFits() const;
    // Keeps pBody after a successful run when it holds no state and the
    // outermost operator's budget allows; false when the caller deletes it.
    bool KeepBody(CYXExpression* pBody, bool bComplexAtBuild);
    void DropKeptBody();
    // The outermost recursive operator around this one (this one at the top).
    CYXRecursiveOperator* Outermost();

    CYXExpression* m_pKeptBody = nullptr;
    SBoundOperand* m_pBoundOperands = nullptr;
    long m_lBoundCount = 0;
    // Bodies kept in the tree of an outermost operator (counted there), and
    // where this operator counts its own: set when it first keeps a body.
    long m_lKeptBodies = 0;
    long* m_plTreeKeptBodies = nullptr;
};

#endif
