#ifndef YXARITHMETICOPERATORS_H
#define YXARITHMETICOPERATORS_H

#include <cmath>

#include "YXConvert.h"
#include "YXOperator.h"

// Real arithmetic of the family, written once. The operators' real steps and
// the optimised resolver's inline steps both call these, so the two paths give
// bit-identical results. Each returns 0 or an error id and leaves the value in r.

inline double YXArithNegate(double a)
{
    return a == 0.0 ? 0.0 : -a;  // never -0
}

// Division by an exact 0 gives 3110 and r = 0.
inline long YXArithDivide(double a, double b, double& r)
{
    if (b == 0.0) {
        r = 0.0;
        return 3110;
    }
    r = a / b;
    return 0;
}

// Remainder of the operands truncated toward zero to long, with the sign of a.
// A divisor that truncates to 0 gives 3110; -1 gives 0 (which also avoids the
// overflow of LONG_MIN % -1).
inline long YXArithRemainder(double a, double b, double& r)
{
    const long lA = YXTruncToLong(a);
    const long lB = YXTruncToLong(b);
    if (lB == 0) {
        r = 0.0;
        return 3110;
    }
    r = lB == -1 ? 0.0 : static_cast<double>(lA % lB);
    return 0;
}

// n! for n = a truncated toward zero, multiplied from n down in doubles.
// Above 170 the result overflows (3100); below 0 it is undefined (3150).
inline long YXArithFactorial(double a, double& r)
{
    const long lN = YXTruncToLong(a);
    r = 0.0;
    if (lN > 170)
        return 3100;
    if (lN < 0)
        return 3150;
    r = 1.0;
    for (long k = lN; k >= 2; k--)
        r *= static_cast<double>(k);
    return 0;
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
// arithmetic (200) and leaves r alone.
inline long YXArithPower(double a, double b, double& r)
{
    if (YXArithPowerNeedsComplex(a, b))
        return kNeedComplexMode;
    r = std::pow(a, b);
    return 0;
}

inline double YXArithSquare(double a)
{
    return a * a;
}

inline double YXArithCube(double a)
{
    return a * (a * a);
}

// Complex quotient (a + ai i) / (b + bi i). An exactly zero divisor gives 3110
// and leaves re and im alone. The modulus comes from YXU_Hypotenuse and every
// product is scaled by 1/m before the final scaling, so neither a huge nor a
// tiny divisor overflows or underflows on the way.
long YXArithComplexDivide(double a, double ai, double b, double bi, double& re, double& im);

// Arithmetic operators. Each real step reads value part 0 of its operands,
// writes value part 0 of its result, advances pc and returns 0; a failing step
// returns the error id with pc unchanged. The complex steps work on
// (real, imaginary) pairs and promote the result to complex only when an
// operand is complex.

// The family's verification: the operand count, then every operand declared,
// not void and a number held as doubles (3090 otherwise), then 3480 when an
// operand is complex. Only such operands pass, so every step reads doubles
// without further checks.
long YXArithVerify(CYXOperator& op);
// The in-place operators' verification: as YXArithVerify with 3160 for an
// operand that is no number, and 3050 for a constant or literal operand.
long YXArithVerifyStep(CYXOperator& op);
// The in-place step: the operand's real part changes by dDelta; the result is
// the new value (prefix) or the old one (postfix).
long YXArithStepInPlace(CYXOperator& op, long& pc, double dDelta, bool bPrefix);
// An operand folded into a constant since verification (++(1 + 2) in a kept
// expression) is refused like a literal (3050), so no run changes the value a
// constant stands for.
long YXArithRefuseFolded(CYXOperator& op);

// Base of the family: kOperands operands (needed and maximum) and the
// family's verification. Each operator adds its steps.
template <long kOperands>
class CYXArithmeticOperator : public CYXOperator
{
public:
    long GetOperandsNeeded() override { return kOperands; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override { return YXArithVerify(*this); }
};

// 1101: a + b. Folds two constants at optimisation; a string operand hands
// the operator over to concatenation (1103) at verification, and an operand
// of any other class is 3160.
class CYXAdditionOperator : public CYXArithmeticOperator<2>
{
public:
    CYXAdditionOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long Optimize() override;
    long VerifyOperands() override;
};

// 1102: a - b.
class CYXSubtractionOperator : public CYXArithmeticOperator<2>
{
public:
    CYXSubtractionOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1301 and the implied multiplication 1302: a * b.
class CYXMultiplicationOperator : public CYXArithmeticOperator<2>
{
public:
    CYXMultiplicationOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1303: a / b; 3110 for a zero divisor.
class CYXDivisionOperator : public CYXArithmeticOperator<2>
{
public:
    CYXDivisionOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1304: remainder of the truncated operands; complex operands use their real parts.
class CYXModuloOperator : public CYXArithmeticOperator<2>
{
public:
    CYXModuloOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1305: a!; a complex operand uses its real part.
class CYXFactorialOperator : public CYXArithmeticOperator<1>
{
public:
    CYXFactorialOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1401, 1402: a ^ b. The real step asks for complex arithmetic (200) for a
// negative base with a fractional exponent. Exponents 0, 2 and 3 given as
// integer literals become a constant, a square or a cube at optimisation.
class CYXExponentOperator : public CYXArithmeticOperator<2>
{
public:
    CYXExponentOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long Optimize() override;
};

// 1501, 2501: -a, with -0 written as +0.
class CYXNegationOperator : public CYXArithmeticOperator<1>
{
public:
    CYXNegationOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1502, 2502: +a.
class CYXPositiveOperator : public CYXArithmeticOperator<1>
{
public:
    CYXPositiveOperator();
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
    long DoOperation(long& pc) override { return YXArithStepInPlace(*this, pc, iDelta, bPrefix); }
    long Optimize() override { return YXArithRefuseFolded(*this); }
    long VerifyOperands() override { return YXArithVerifyStep(*this); }
};

// 2601: ++a.
class CYXPreIncrementOperator : public CYXStepOperator<1, true>
{
public:
    CYXPreIncrementOperator();
};

// 2602: a++.
class CYXPostIncrementOperator : public CYXStepOperator<1, false>
{
public:
    CYXPostIncrementOperator();
};

// 2603: --a.
class CYXPreDecrementOperator : public CYXStepOperator<-1, true>
{
public:
    CYXPreDecrementOperator();
};

// 2604: a--.
class CYXPostDecrementOperator : public CYXStepOperator<-1, false>
{
public:
    CYXPostDecrementOperator();
};

// 8010: a * a, put in place of a ^ 2 by optimisation. Operand 1 is the
// folded exponent and is not read by the real step.
class CYXSquareOperator : public CYXArithmeticOperator<2>
{
public:
    CYXSquareOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 8020: a * (a * a), put in place of a ^ 3 by optimisation.
class CYXCubeOperator : public CYXArithmeticOperator<2>
{
public:
    CYXCubeOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

#endif
