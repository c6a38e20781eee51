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

// 1101: a + b. Folds two constants at optimisation; a string operand hands
// the operator over to concatenation (1103) at verification.
class CYXAdditionOperator : public CYXOperator
{
public:
    CYXAdditionOperator();
    ~CYXAdditionOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long Optimize() override;
    long VerifyOperands() override;
};

// 1102: a - b.
class CYXSubtractionOperator : public CYXOperator
{
public:
    CYXSubtractionOperator();
    ~CYXSubtractionOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 1301 and the implied multiplication 1302: a * b.
class CYXMultiplicationOperator : public CYXOperator
{
public:
    CYXMultiplicationOperator();
    ~CYXMultiplicationOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 1303: a / b; 3110 for a zero divisor.
class CYXDivisionOperator : public CYXOperator
{
public:
    CYXDivisionOperator();
    ~CYXDivisionOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 1304: remainder of the truncated operands; complex operands use their real parts.
class CYXModuloOperator : public CYXOperator
{
public:
    CYXModuloOperator();
    ~CYXModuloOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 1305: a!; a complex operand uses its real part.
class CYXFactorialOperator : public CYXOperator
{
public:
    CYXFactorialOperator();
    ~CYXFactorialOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 1401, 1402: a ^ b. The real step asks for complex arithmetic (200) for a
// negative base with a fractional exponent. Exponents 0, 2 and 3 given as
// integer literals become a constant, a square or a cube at optimisation.
class CYXExponentOperator : public CYXOperator
{
public:
    CYXExponentOperator();
    ~CYXExponentOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long Optimize() override;
    long VerifyOperands() override;
};

// 1501, 2501: -a, with -0 written as +0.
class CYXNegationOperator : public CYXOperator
{
public:
    CYXNegationOperator();
    ~CYXNegationOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 1502, 2502: +a.
class CYXPositiveOperator : public CYXOperator
{
public:
    CYXPositiveOperator();
    ~CYXPositiveOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 2601 ++a, 2602 a++, 2603 --a, 2604 a--: change the operand's real part in
// place and give the new (prefix) or old (postfix) value. They refuse
// constants and literals, also an operand folded at optimisation; their
// complex step is the real one.
class CYXPreIncrementOperator : public CYXOperator
{
public:
    CYXPreIncrementOperator();
    ~CYXPreIncrementOperator() override;
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long Optimize() override;
    long VerifyOperands() override;
};

class CYXPostIncrementOperator : public CYXOperator
{
public:
    CYXPostIncrementOperator();
    ~CYXPostIncrementOperator() override;
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long Optimize() override;
    long VerifyOperands() override;
};

class CYXPreDecrementOperator : public CYXOperator
{
public:
    CYXPreDecrementOperator();
    ~CYXPreDecrementOperator() override;
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long Optimize() override;
    long VerifyOperands() override;
};

class CYXPostDecrementOperator : public CYXOperator
{
public:
    CYXPostDecrementOperator();
    ~CYXPostDecrementOperator() override;
    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long Optimize() override;
    long VerifyOperands() override;
};

// 8010: a * a, put in place of a ^ 2 by optimisation. Operand 1 is the
// folded exponent and is not read by the real step.
class CYXSquareOperator : public CYXOperator
{
public:
    CYXSquareOperator();
    ~CYXSquareOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

// 8020: a * (a * a), put in place of a ^ 3 by optimisation.
class CYXCubeOperator : public CYXOperator
{
public:
    CYXCubeOperator();
    ~CYXCubeOperator() override;
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override;
    long GetOperandsMaximum() override;
    long VerifyOperands() override;
};

#endif
