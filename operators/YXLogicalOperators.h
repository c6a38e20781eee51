#ifndef YXLOGICALOPERATORS_H
#define YXLOGICALOPERATORS_H

#include "YXOperator.h"

// Comparison and logical operators. Every one yields a boolean byte and has
// no complex step of its own, so it behaves the same in real and complex
// evaluation. Comparisons never make an expression complex.

// Comparison verification: count and slots, every operand declared and not
// void (3060), no label or string held by pointer (3090), and every operand
// of the first one's type class (3090).
long YXCompareVerify(CYXOperator& op);
// The comparison step: the result byte is bit (c + 1) of uAccepted, where c
// is CompareValue of operand 0 against operand 1 (-1, 0 or 1).
long YXCompareStep(CYXOperator& op, long& pc, unsigned uAccepted);
// Logical verification: the base rule with the boolean class (3060 for an
// undeclared or void operand, 3090 for any other non-boolean), then storage.
long YXLogicVerify(CYXOperator& op);
// The logical steps read the operand bytes as they are: only 1 is true and
// only 0 is false, so a byte of another value is neither.
long YXLogicStep(CYXOperator& op, long& pc, bool (*pfnRule)(unsigned char, unsigned char));

// Base of the family: kOperands operands, a boolean result of the boolean
// class (the base would class a boolean as a number).
template <long kOperands>
class CYXBooleanResultOperator : public CYXOperator
{
public:
    long GetOperandsNeeded() override { return kOperands; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    EYXDataType GetReturnType() override { return YXDT_BOOLEAN; }
    EYXDataType GetReturnClass() override { return YXDT_BOOLEAN; }
};

// Comparison accepted outcomes, one bit per value of c: less, equal, greater.
constexpr unsigned kCmpLess = 1u;
constexpr unsigned kCmpEqual = 2u;
constexpr unsigned kCmpGreater = 4u;

// A comparison true for the outcomes in uAccepted. Numbers compare as numbers
// (NaN equal to anything, complex values by signed modulus), strings by their
// bytes, booleans with true above false.
template <unsigned uAccepted>
class CYXComparisonOperator : public CYXBooleanResultOperator<2>
{
public:
    long DoOperation(long& pc) override { return YXCompareStep(*this, pc, uAccepted); }
    long VerifyOperands() override { return YXCompareVerify(*this); }
};

// A logical operator over boolean operands; both operands are always
// evaluated (the operator runs after them), there is no short circuit.
template <long kOperands>
class CYXLogicalOperator : public CYXBooleanResultOperator<kOperands>
{
public:
    long VerifyOperands() override { return YXLogicVerify(*this); }
};

// 901 "==".
class CYXEqualOperator : public CYXComparisonOperator<kCmpEqual>
{
public:
    CYXEqualOperator();
};

// 902 "!=", 903 "<>".
class CYXNotEqualOperator : public CYXComparisonOperator<kCmpLess | kCmpGreater>
{
public:
    CYXNotEqualOperator();
};

// 1001 "<".
class CYXLessThanOperator : public CYXComparisonOperator<kCmpLess>
{
public:
    CYXLessThanOperator();
};

// 1002 ">".
class CYXGreaterThanOperator : public CYXComparisonOperator<kCmpGreater>
{
public:
    CYXGreaterThanOperator();
};

// 1003 "<=".
class CYXLTEqualOperator : public CYXComparisonOperator<kCmpLess | kCmpEqual>
{
public:
    CYXLTEqualOperator();
};

// 1004 ">=".
class CYXGTEqualOperator : public CYXComparisonOperator<kCmpEqual | kCmpGreater>
{
public:
    CYXGTEqualOperator();
};

// 401 "&&", 402 "and": a and b both true.
class CYXAndOperator : public CYXLogicalOperator<2>
{
public:
    CYXAndOperator();
    long DoOperation(long& pc) override;
};

// 201 "||", 202 "or": a or b true.
class CYXOrOperator : public CYXLogicalOperator<2>
{
public:
    CYXOrOperator();
    long DoOperation(long& pc) override;
};

// 301 (two backslashes), 302 "xor": one true and the other false.
class CYXExOrOperator : public CYXLogicalOperator<2>
{
public:
    CYXExOrOperator();
    long DoOperation(long& pc) override;
};

// 1503, 2503 "!", 1504, 2504 "not": a false.
class CYXNotOperator : public CYXLogicalOperator<1>
{
public:
    CYXNotOperator();
    long DoOperation(long& pc) override;
};

#endif
