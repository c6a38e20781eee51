#ifndef YXARITHMETICOPERATORS_H
#define YXARITHMETICOPERATORS_H

#include <cmath>

#include "YXConvert.h"
#include "YXOperator.h"

// Real arithmetic of the family, written once. The operators' real steps and
// the optimised resolver's inline steps both call these, so the two paths give
// bit-identical results. Each returns 0 or an error id and leaves the value in r.

inline double YXArithAdd(double a, double b) { return a + b; }

inline double YXArithSubtract(double a, double b) { return a - b; }

inline double YXArithMultiply(double a, double b) { return a * b; }

inline double YXArithNegate(double a)
{
    return a == 0.0 ? 0.0 : -a;  // never -0
}

// Division by an exact 0 gives kErrDivisionByZero and r = 0.
inline long YXArithDivide(double a, double b, double& r)
{
    if (b == 0.0) {
        r = 0.0;
        return kErrDivisionByZero;
    }
    r = a / b;
    return kNoError;
}

// The remainder of operands that do not both fit in a long (or one of them
// the most negative long): exact with fmod, NaN for a NaN or infinite
// operand. Kept out of line so the common case stays short.
long YXArithRemainderWide(double a, double b, double& r);

// Remainder of the operands truncated toward zero, with the sign of a.
// A divisor that truncates to 0 gives kErrDivisionByZero; -1 gives 0 (which also avoids the
// overflow of LONG_MIN % -1). Operands within long take the integer remainder.
inline long YXArithRemainder(double a, double b, double& r)
{
    const long lA = YXTruncToLong(a);
    const long lB = YXTruncToLong(b);
    if (lA == LONG_MIN || lB == LONG_MIN)
        return YXArithRemainderWide(a, b, r);
    if (lB == 0) {
        r = 0.0;
        return kErrDivisionByZero;
    }
    r = lB == -1 ? 0.0 : static_cast<double>(lA % lB);
    return kNoError;
}

// n! for n = a truncated toward zero, multiplied from n down in doubles.
// Above 170 the result overflows (kErrOverflow), however large a is; below 0,
// and NaN, it is undefined (kErrResultUndefined).
inline long YXArithFactorial(double a, double& r)
{
    r = 0.0;
    if (a >= 171.0)
        return kErrOverflow;
    const long lN = YXTruncToLong(a);
    if (lN < 0)
        return kErrResultUndefined;
    r = 1.0;
    for (long k = lN; k >= 2; k--)
        r *= static_cast<double>(k);
    return kNoError;
}

// A negative base with a finite, non-integer exponent has no real power.
inline bool YXArithPowerNeedsComplex(double a, double b)
{
    if (!(a < 0.0) || !std::isfinite(b))
        return false;
    const double dAbs = std::fabs(b);
    return dAbs - std::floor(dAbs) > 0.0;
}

// a ^ b; a negative base with a fractional exponent asks for complex
// arithmetic (kNeedComplexMode) and leaves r alone.
inline long YXArithPower(double a, double b, double& r)
{
    if (YXArithPowerNeedsComplex(a, b))
        return kNeedComplexMode;
    r = std::pow(a, b);
    return kNoError;
}

inline double YXArithSquare(double a)
{
    return a * a;
}

inline double YXArithCube(double a)
{
    return a * (a * a);
}

// Complex quotient (a + ai i) / (b + bi i). An exactly zero divisor gives
// kErrDivisionByZero and leaves re and im alone. Smith's scaled form: the
// divisor's parts are never squared, so a quotient that is a double comes out
// even when the divisor is huge or tiny.
long YXArithComplexDivide(double a, double ai, double b, double bi, double& re, double& im);

// Arithmetic operators. Each real step reads value part 0 of its operands,
// writes value part 0 of its result, advances pc and returns 0; a failing step
// returns the error id with pc unchanged. The complex steps work on
// (real, imaginary) pairs and promote the result to complex only when an
// operand is complex.

// The family's verification: the operand count, then every operand declared,
// not void and a number held as doubles (kErrTypeMismatch otherwise), then
// kComplexOperandFound when an operand is complex. Only such operands pass, so every step reads doubles
// without further checks.
long YXArithVerify(CYXOperator& op);
// The in-place operators' verification: as YXArithVerify with kErrNotNumber
// for an operand that is no number, and kErrTargetIsConstant for a constant
// or literal operand.
long YXArithVerifyStep(CYXOperator& op);
// The in-place step: the operand's real part changes by dDelta; the result is
// the new value (prefix) or the old one (postfix).
long YXArithStepInPlace(CYXOperator& op, long& pc, double dDelta, bool bPrefix);
// An operand folded into a constant since verification (++(1 + 2) in a kept
// expression) is refused like a literal (kErrTargetIsConstant), so no run changes the value a
// constant stands for.
long YXArithRefuseFolded(CYXOperator& op);

// Base of the family: kOperands operands (needed and maximum) and the
// family's verification. Each operator names its class tag and adds its steps.
template <long kOperands>
class CYXArithmeticOperator : public CYXOperator
{
public:
    explicit CYXArithmeticOperator(const char (&szTag)[kYXClassTagSize]) { SetClassTag(szTag); }
    long GetOperandsNeeded() override { return kOperands; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return YXArithVerify(*this); }
};

// Each operator below: the ids it serves, what it takes and leaves.

// kOpAdd: a + b. Folds two constants at optimisation; a string operand hands
// the operator over to concatenation (kOpConcat) at verification, and an
// operand of any other class is kErrNotNumber.
class CYXAdditionOperator : public CYXArithmeticOperator<2>
{
public:
    CYXAdditionOperator() : CYXArithmeticOperator(kTagCYXAdditionOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long Optimize() override;
    long VerifyOperands() override;
};

// kOpSubtract: a - b.
class CYXSubtractionOperator : public CYXArithmeticOperator<2>
{
public:
    CYXSubtractionOperator() : CYXArithmeticOperator(kTagCYXSubtractionOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpMultiply and kOpImpliedMultiply: a * b.
class CYXMultiplicationOperator : public CYXArithmeticOperator<2>
{
public:
    CYXMultiplicationOperator() : CYXArithmeticOperator(kTagCYXMultiplicationOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpDivide: a / b; kErrDivisionByZero for a zero divisor.
class CYXDivisionOperator : public CYXArithmeticOperator<2>
{
public:
    CYXDivisionOperator() : CYXArithmeticOperator(kTagCYXDivisionOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpModulo: remainder of the truncated operands; complex operands use their
// real parts.
class CYXModuloOperator : public CYXArithmeticOperator<2>
{
public:
    CYXModuloOperator() : CYXArithmeticOperator(kTagCYXModuloOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpFactorial: a!; a complex operand uses its real part.
class CYXFactorialOperator : public CYXArithmeticOperator<1>
{
public:
    CYXFactorialOperator() : CYXArithmeticOperator(kTagCYXFactorialOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpPower, kOpPowerAlt: a ^ b. The real step asks for complex arithmetic
// (kNeedComplexMode) for a negative base with a fractional exponent.
// Exponents 0, 2 and 3 given as integer literals become a constant, a square
// or a cube at optimisation.
class CYXExponentOperator : public CYXArithmeticOperator<2>
{
public:
    CYXExponentOperator() : CYXArithmeticOperator(kTagCYXExponentOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long Optimize() override;
};

// kOpNegate, kOpNegateTight: -a, with -0 written as +0.
class CYXNegationOperator : public CYXArithmeticOperator<1>
{
public:
    CYXNegationOperator() : CYXArithmeticOperator(kTagCYXNegationOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpPlus, kOpPlusTight: +a.
class CYXPositiveOperator : public CYXArithmeticOperator<1>
{
public:
    CYXPositiveOperator() : CYXArithmeticOperator(kTagCYXPositiveOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// Base of the four in-place operators: the operand's real part moves by
// iDelta; the result is the new value (bPrefix) or the old one. They refuse
// constants and literals, also an operand folded at optimisation; their
// complex step is the real one.
template <int iDelta, bool bPrefix>
class CYXStepOperator : public CYXArithmeticOperator<1>
{
public:
    explicit CYXStepOperator(const char (&szTag)[kYXClassTagSize]) : CYXArithmeticOperator(szTag) {}
    long DoOperation(long& pc) override { return YXArithStepInPlace(*this, pc, iDelta, bPrefix); }
    long Optimize() override { return YXArithRefuseFolded(*this); }
    long VerifyOperands() override { return YXArithVerifyStep(*this); }
};

// kOpPreIncrement: ++a.
class CYXPreIncrementOperator : public CYXStepOperator<1, true>
{
public:
    CYXPreIncrementOperator() : CYXStepOperator(kTagCYXPreIncrementOperator) {}
};

// kOpPostIncrement: a++.
class CYXPostIncrementOperator : public CYXStepOperator<1, false>
{
public:
    CYXPostIncrementOperator() : CYXStepOperator(kTagCYXPostIncrementOperator) {}
};

// kOpPreDecrement: --a.
class CYXPreDecrementOperator : public CYXStepOperator<-1, true>
{
public:
    CYXPreDecrementOperator() : CYXStepOperator(kTagCYXPreDecrementOperator) {}
};

// kOpPostDecrement: a--.
class CYXPostDecrementOperator : public CYXStepOperator<-1, false>
{
public:
    CYXPostDecrementOperator() : CYXStepOperator(kTagCYXPostDecrementOperator) {}
};

// kOpSquare: a * a, put in place of a ^ 2 by optimisation. Operand 1 is the
// folded exponent and is not read.
class CYXSquareOperator : public CYXArithmeticOperator<2>
{
public:
    CYXSquareOperator() : CYXArithmeticOperator(kTagCYXSquareOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// kOpCube: a * (a * a), put in place of a ^ 3 by optimisation.
class CYXCubeOperator : public CYXArithmeticOperator<2>
{
public:
    CYXCubeOperator() : CYXArithmeticOperator(kTagCYXCubeOperator) {}
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

#endif
