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

// Host code the engine calls (a callback operator's function, the error
// callback) may call the engine again, which may call host code again, each
// level on the machine stack. At most kMaxHostNesting host functions run one
// inside the other on a thread; the engine does not enter one more: such a
// callback operator fails with 3230 and such an error callback is not
// called. Every callback operator whose function was running then fails with
// 3230 as well, whatever its function returns, so each caller on the way out
// learns of it even from a host that does not pass errors on (the same holds
// for the recursion limit of recursive operators).
constexpr long kMaxHostNesting = 256;

// An expression operator's body may call other expression operators, whose
// bodies are built (and later run) inside its own, one level on the machine
// stack each. At most kMaxBodyNesting bodies are built or run one inside the
// other on a thread; the build that would go one deeper fails with 3230, and
// so does every build and run around it (callback operators included, as
// above).
constexpr long kMaxBodyNesting = 256;

// One level of a kind of nesting entered for a scope, unless rDepth (this
// thread's count of that kind) is at lLimit already (the refusal is then
// noted as above).
class CYXNestingScope
{
public:
    CYXNestingScope(long& rDepth, long lLimit);
    ~CYXNestingScope();
    CYXNestingScope(const CYXNestingScope&) = delete;
    CYXNestingScope& operator=(const CYXNestingScope&) = delete;

    bool Entered() const { return m_plDepth != nullptr; }

private:
    long* m_plDepth;  // the count entered, null when refused
};

// Host code entered for a scope, unless kMaxHostNesting host functions run
// already on this thread.
class CYXHostScope : public CYXNestingScope
{
public:
    CYXHostScope();
};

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

    // The context at the root of this operator's tree, null when none.
    CYXExecutor* RootExecutor();

    CYXOpInfo* m_pOpInfo = nullptr;
    CYXExpression* m_pBody = nullptr;
};

// A host function behind an operator: it receives this operator's handle and
// reads the parameters and sets the result through the callback accessors,
// which work only while it runs.
class CYXCallbackOperator : public CYXUserDefinedOperator
{
public:
    CYXCallbackOperator();
    ~CYXCallbackOperator() override;

    // The host function's return value is the step's code (3230 past the
    // nesting limit, see CYXHostScope); pc advances first.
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

    // The body built by the last verification, or again by a call (null
    // before any).
    const CYXExpression* GetBody() const { return m_pBody; }

private:
    // Builds the body anew in place of the one there: its build error, or 0.
    long ReplaceBody();
};

// Bodies of recursive operators kept for reuse, one pool per operator
// definition in each context. The context's set finds a pool by its
// definition; a pool lives while the set or an operator that uses it holds
// it. A pool and the set are touched only by a run or a call that holds
// their context.
struct SYXBodyPool;
struct SYXBodyPools;
struct SYXKeptBody;

// Deletes every body the pools keep, leaving the pools themselves (operators
// point to them): a variable or an operator of the context is about to be
// deleted, and no kept body may hold it. Pools of definitions deleted
// elsewhere (shared operators) leave the set.
void YXDropKeptBodies(SYXBodyPools* pPools);
// The same for an operator of the context about to be deleted, in a time
// that does not grow with the pools: each pool drops the bodies it keeps
// now before it is next used, and a pass over every pool is made once such
// drops have reached half the set's slots.
void YXDropKeptBodiesOnUse(SYXBodyPools* pPools);
// The definition is deleted: its pool leaves the set with its bodies and
// keeps no more; operators still using it build their bodies afresh.
void YXRetireBodyPool(SYXBodyPools* pPools, const CYXOpInfo* pOpInfo);
// Deletes the set and its pools with their bodies: the context ends.
void YXDeleteBodyPools(SYXBodyPools*& pPools);

// A body that may call its own operator: each nested call runs its own
// sub-expression. A run gives what a run of a freshly built body gives. A
// body whose run can leave nothing behind (every operator in it writes only
// its own result; no local variables, no cosmic variables) goes back to the
// pool of its definition after a successful run, with the places that hold
// the operands, and any call with operands of the same types takes it from
// there and binds its own operands in. Nested calls take one body each, so a
// pool holds one body per nesting depth in use, at most kMaxKeptBodies. Any
// other body is deleted after its run. Nesting deeper than kMaxRecursionDepth
// runs on one thread fails with 3230 instead of exhausting the machine stack.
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
    // The pool of this operator's definition in its context, found or made
    // on first use and held until the operator goes; null without a context,
    // without memory, or once the definition is deleted.
    SYXBodyPool* Pool();
    // A kept body for pBody when a run can leave nothing behind in it, else
    // null (the caller then deletes it).
    SYXKeptBody* KeepBody(CYXExpression* pBody, SYXBodyPool& rPool);

    SYXBodyPool* m_pPool = nullptr;
};

#endif
