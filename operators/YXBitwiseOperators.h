#ifndef YXBITWISEOPERATORS_H
#define YXBITWISEOPERATORS_H

#include "YXOperator.h"

// Bitwise operators. Numbers are stored as reals, so each operand is
// truncated toward zero to long (32 bits on i386, 64 on x86-64), the
// operation works on the two's complement bits and the integer result is
// stored back as a real. An operand outside long, or NaN, has no such bits:
// the step fails with kErrOverflow.

// The bit operations, one per operator; the complement ignores b.
inline long YXBitAnd(long a, long b) { return a & b; }
inline long YXBitOr(long a, long b) { return a | b; }
inline long YXBitExOr(long a, long b) { return a ^ b; }
inline long YXBitEquivalence(long a, long b) { return ~(a | b) | (a & b); }
inline long YXBitImplication(long a, long b) { return ~(a | b) | b; }
inline long YXBitComplement(long a, long) { return ~a; }

typedef long (*PFNYXBitOperation)(long a, long b);

// The family's verification: the base rule (count, declared, numbers held as
// doubles, 3480 for a complex operand), and a result with storage (3230).
// With bComplexCounts false a complex operand is accepted without making the
// expression complex (its real part is used).
long YXBitwiseVerify(CYXOperator& op, bool bComplexCounts);
// The family's step: the operation on the truncated real parts, the result
// written as a real (a result that is already complex gets imaginary part 0);
// kErrOverflow for an operand outside long or NaN.
long YXBitwiseStep(CYXOperator& op, long& pc, PFNYXBitOperation pfnOperation);

// Base of the family: kOperands operands (needed and maximum), the shared
// verification and step.
template <long kOperands, PFNYXBitOperation pfnOperation, bool bComplexCounts>
class CYXBitwiseOperator : public CYXOperator
{
public:
    long DoOperation(long& pc) override { return YXBitwiseStep(*this, pc, pfnOperation); }
    long GetOperandsNeeded() override { return kOperands; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return YXBitwiseVerify(*this, bComplexCounts); }
};

// 801 "&": a AND b.
class CYXBitwiseAndOperator : public CYXBitwiseOperator<2, YXBitAnd, true>
{
public:
    CYXBitwiseAndOperator();
};

// 601 "|": a OR b.
class CYXBitwiseOrOperator : public CYXBitwiseOperator<2, YXBitOr, true>
{
public:
    CYXBitwiseOrOperator();
};

// 701 "\": a XOR b; a complex operand does not make the expression complex.
class CYXBitwiseExOrOperator : public CYXBitwiseOperator<2, YXBitExOr, false>
{
public:
    CYXBitwiseExOrOperator();
};

// 502 "<->": NOT(a OR b) OR (a AND b), the bitwise equivalence.
class CYXBitwiseEquivalenceOperator : public CYXBitwiseOperator<2, YXBitEquivalence, true>
{
public:
    CYXBitwiseEquivalenceOperator();
};

// 501 "->": NOT(a OR b) OR b, which is NOT a OR b.
class CYXBitwiseImplicationOperator : public CYXBitwiseOperator<2, YXBitImplication, true>
{
public:
    CYXBitwiseImplicationOperator();
};

// 1505, 2505 prefix "~": NOT a.
class CYXOnesComplementOperator : public CYXBitwiseOperator<1, YXBitComplement, true>
{
public:
    CYXOnesComplementOperator();
};

#endif
