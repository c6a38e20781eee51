#ifndef YXCONSTANTOPERATORS_H
#define YXCONSTANTOPERATORS_H

#include "YXOperator.h"

// Constant keywords: operators without operands that put a fixed value, or
// the context's last result, into their result datum; and the numeric
// constant that optimisation leaves in place of a folded operator. None of
// them checks its operands or reports an error.

// 2801 "true": the boolean true.
class CYXTrueOperator : public CYXOperator
{
public:
    CYXTrueOperator();
    ~CYXTrueOperator() override;
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
    EYXDataType GetReturnType() override;
    EYXDataType GetReturnClass() override;
};

// 2802 "false": the boolean false.
class CYXFalseOperator : public CYXOperator
{
public:
    CYXFalseOperator();
    ~CYXFalseOperator() override;
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
    EYXDataType GetReturnType() override;
    EYXDataType GetReturnClass() override;
};

// 2803 "pi": 3.141592653589793.
class CYXPiOperator : public CYXOperator
{
public:
    CYXPiOperator();
    ~CYXPiOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
    EYXDataType GetReturnType() override;
    EYXDataType GetReturnClass() override;
};

// 2804 "phi": the golden ratio 1.618033988749895.
class CYXPhiOperator : public CYXOperator
{
public:
    CYXPhiOperator();
    ~CYXPhiOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
    EYXDataType GetReturnType() override;
    EYXDataType GetReturnClass() override;
};

// 2805 "euler": the Euler-Mascheroni constant 0.5772156649015329 (not e).
class CYXEulerOperator : public CYXOperator
{
public:
    CYXEulerOperator();
    ~CYXEulerOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
    EYXDataType GetReturnType() override;
    EYXDataType GetReturnClass() override;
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
    long PrepareResult(bool bComplexStep);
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
