#ifndef YXCONSTANTOPERATORS_H
#define YXCONSTANTOPERATORS_H

#include <cstdint>

#include "YXOperator.h"

class CYXExecutor;

// Constant keywords: operators without operands that put a fixed value, or
// the context's last result, into their result datum; and the numeric
// constant that optimisation leaves in place of a folded operator. None of
// them checks its operands or reports an error.

// The keyword steps, written once: a boolean byte, or a number given by its
// exact bit pattern (the complex step also clears the imaginary part of a
// result that is complex). Both advance pc and return 0.
long YXConstWriteBoolean(CYXOperator& op, long& pc, bool bValue);
long YXConstWriteBits(CYXOperator& op, long& pc, uint64_t ulBits, bool bComplexStep);

// Base of the keywords with a fixed value: no operand, accepted without any
// check, a result of type eType and class eClass.
template <EYXDataType eType, EYXDataType eClass>
class CYXFixedConstantOperator : public CYXOperator
{
public:
    long GetOperandsNeeded() override { return 0; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return 0; }
    EYXDataType GetReturnType() override { return eType; }
    EYXDataType GetReturnClass() override { return eClass; }
};

// "true" and "false": the first byte of a boolean result is 1 or 0; the
// complex step is the real one.
template <bool bValue>
class CYXBooleanConstantOperator : public CYXFixedConstantOperator<YXDT_BOOLEAN, YXDT_BOOLEAN>
{
public:
    long DoOperation(long& pc) override { return YXConstWriteBoolean(*this, pc, bValue); }
};

// "pi", "phi", "euler": a real number stored as its exact bit pattern, not
// computed at run time.
template <uint64_t ulBits>
class CYXNumberConstantOperator : public CYXFixedConstantOperator<YXDT_REAL, YXDT_NUMBER>
{
public:
    long DoOperation(long& pc) override { return YXConstWriteBits(*this, pc, ulBits, false); }
    long DoComplexOperation(long& pc) override { return YXConstWriteBits(*this, pc, ulBits, true); }
};

// 2801 "true".
class CYXTrueOperator : public CYXBooleanConstantOperator<true>
{
public:
    CYXTrueOperator();
};

// 2802 "false".
class CYXFalseOperator : public CYXBooleanConstantOperator<false>
{
public:
    CYXFalseOperator();
};

// 2803 "pi": 3.141592653589793.
class CYXPiOperator : public CYXNumberConstantOperator<0x400921FB54442D18ULL>
{
public:
    CYXPiOperator();
};

// 2804 "phi": the golden ratio 1.618033988749895.
class CYXPhiOperator : public CYXNumberConstantOperator<0x3FF9E3779B97F4A8ULL>
{
public:
    CYXPhiOperator();
};

// 2805 "euler": the Euler-Mascheroni constant 0.5772156649015329 (not e).
class CYXEulerOperator : public CYXNumberConstantOperator<0x3FE2788CFC6FB619ULL>
{
public:
    CYXEulerOperator();
};

// 3001 "last": the last result of the context that runs the expression. Its
// result datum takes the kind of the last result; when a kept expression runs
// after the kind has changed, the datum is retyped before it is written.
class CYXLastResultOperator : public CYXOperator
{
public:
    CYXLastResultOperator();
    ~CYXLastResultOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
    EYXDataType GetReturnType() override;

private:
    // The context that runs the expression, found once (while the operator
    // is not yet below a context, it is looked for again on each use).
    CYXExecutor* Executor();
    long PrepareResult(char cKind, bool bComplexStep);

    CYXExecutor* m_pExecutor = nullptr;
    // What the last successful PrepareResult made the result datum fit: the
    // last-result kind, the step, the datum and the type it left. While all
    // four still hold, the datum fits without being looked at again.
    char m_cPreparedKind = '\0';
    bool m_bPreparedComplex = false;
    CYXDatum* m_pPreparedResult = nullptr;
    EYXDataType m_ePreparedType = YXDT_VOID;
};

// 8030: a value computed at optimisation (a folded sum, or x^0). It keeps the
// result datum of the operator it replaces, value included, marks it
// read-only and answers that operator's operand count as its own.
class CYXNumericConstantOperator : public CYXOperator
{
public:
    CYXNumericConstantOperator();
    ~CYXNumericConstantOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
    CYXDatum* SetResultOperand(CYXDatum* pDatum) override;
    EYXDataType GetReturnType() override;
    EYXDataType GetReturnClass() override;
};

#endif
