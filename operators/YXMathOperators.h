#ifndef YXMATHOPERATORS_H
#define YXMATHOPERATORS_H

#include "YXOperator.h"

// General numeric functions ("sqrt", "cbrt", "root", "abs", "ceil", "floor",
// "int", "frac", "nint", "sign", "log", "ln"), the complex-number functions
// ("arg", "conj", "real", "imag") and the two builders of complex numbers
// ("|_" rectangular, "|/" polar). A real step that cannot represent its value
// returns kNeedComplexMode with pc unchanged; a failing step returns its error
// id with pc unchanged; every other step writes the result and advances.

// ---- Shared with the trigonometric family --------------------------------------

// A (real, imaginary) pair.
struct SYXComplex
{
    double dRe;
    double dIm;
};

// Operand i: its real part, and its imaginary part (0 for an operand that is
// not complex).
double YXMathReal(const CYXOperator& op, long i);
SYXComplex YXMathPair(const CYXOperator& op, long i);
bool YXMathIsComplex(const CYXOperator& op, long i);

// The steps' endings. StoreReal writes the real part only (a real step);
// StoreRealClear also sets the imaginary part of a result that is already
// complex to 0 (a complex step that produces a real number); StoreComplex
// promotes the result and writes both parts (3230 when the promotion finds no
// memory). Each advances pc and returns 0 on success.
long YXMathStoreReal(CYXOperator& op, long& pc, double dValue);
long YXMathStoreRealClear(CYXOperator& op, long& pc, double dValue);
long YXMathStoreComplex(CYXOperator& op, long& pc, const SYXComplex& value);

// x^(1/n) of a radicand x > 0 under a whole degree n >= 1, within 1 ulp. On
// a processor with the fused multiply-add, bFused takes the ordinary
// operands' exact products by it; bFused false takes the split products
// every processor has. The two give the same digits.
double YXWholeDegreeRoot(double dDegree, double dRadicand, bool bFused);

// The angle factors of the context that runs the operator (the cached root
// of its tree); 1 when the operator is under no context.
double YXMathToRadians(const CYXOperator& op);
double YXMathFromRadians(const CYXOperator& op);

// Base of the family: kOperands operands (needed and maximum); the base
// verification admits numbers held as doubles and reports a complex operand.
template <long kOperands>
class CYXFunctionOperator : public CYXOperator
{
public:
    long GetOperandsNeeded() override { return kOperands; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
};

// Base of "arg", "conj", "|_" and "|/", which exist only in complex
// arithmetic: the real step asks for it, and verification never passes a
// real expression (3140 when no operand is complex, else 3480).
template <long kOperands>
class CYXComplexOnlyOperator : public CYXFunctionOperator<kOperands>
{
public:
    long DoOperation(long&) override { return kNeedComplexMode; }
    long VerifyOperands() override
    {
        const long lCode = CYXOperator::VerifyOperands();
        return lCode == kNoError ? kErrResultIsComplex : lCode;
    }
};

// 2101 "sqrt": a negative operand writes 0 and asks for complex arithmetic;
// the complex step gives the principal square root.
class CYXSquareRootOperator : public CYXFunctionOperator<1>
{
public:
    CYXSquareRootOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 2102 "cbrt": the real cube root (negative for a negative operand); a
// complex operand gives the principal root.
class CYXCubeRootOperator : public CYXFunctionOperator<1>
{
public:
    CYXCubeRootOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 2124 "root"(degree, radicand): the degree-th root; degree 0 (or a zero
// radicand with a negative degree) is 3280, a negative radicand with an even
// degree asks for complex arithmetic. A negative radicand under a degree that
// is not whole gives what radicand ^ (1 / degree) gives.
class CYXRootOperator : public CYXFunctionOperator<2>
{
public:
    CYXRootOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 2111 "abs": |x|; the modulus of a complex operand.
class CYXAbsoluteValueOperator : public CYXFunctionOperator<1>
{
public:
    CYXAbsoluteValueOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 2112 "ceil": the complex step is the real one, which clears the imaginary
// part of a complex result.
class CYXCeilingOperator : public CYXFunctionOperator<1>
{
public:
    CYXCeilingOperator();
    long DoOperation(long& pc) override;
};

// Functions of the real part alone, shared by the rounding and sign operators.
double YXMathFloor(double x);
// Truncation toward zero.
double YXMathTruncate(double x);
// x - int(x), with the sign of x.
double YXMathFraction(double x);
// The nearest integer, halves to the even neighbour.
double YXMathNearestInteger(double x);
// 1, -1, or 0 for zero and NaN.
double YXMathSign(double x);

// Base of the operators that apply fnValue to the real part: the complex
// step ignores the operand's imaginary part and clears a complex result's.
template <double (*fnValue)(double)>
class CYXRealPartFunctionOperator : public CYXFunctionOperator<1>
{
public:
    long DoOperation(long& pc) override { return YXMathStoreReal(*this, pc, fnValue(YXMathReal(*this, 0))); }
    long DoComplexOperation(long& pc) override
    {
        return YXMathStoreRealClear(*this, pc, fnValue(YXMathReal(*this, 0)));
    }
};

// 2113 "floor".
class CYXFloorOperator : public CYXRealPartFunctionOperator<YXMathFloor>
{
public:
    CYXFloorOperator();
};

// 2114 "int".
class CYXIntegerOperator : public CYXRealPartFunctionOperator<YXMathTruncate>
{
public:
    CYXIntegerOperator();
};

// 2115 "frac".
class CYXFractionOperator : public CYXRealPartFunctionOperator<YXMathFraction>
{
public:
    CYXFractionOperator();
};

// 2118 "nint".
class CYXNearestIntegerOperator : public CYXRealPartFunctionOperator<YXMathNearestInteger>
{
public:
    CYXNearestIntegerOperator();
};

// 2123 "sign".
class CYXSignOperator : public CYXRealPartFunctionOperator<YXMathSign>
{
public:
    CYXSignOperator();
};

// 2061 "log": base-10 logarithm; 3150 for zero.
class CYXLogOperator : public CYXFunctionOperator<1>
{
public:
    CYXLogOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 2062 "ln": natural logarithm; 3150 for zero. A negative real operand gives
// NaN in both steps, never complex arithmetic.
class CYXNaturalLogOperator : public CYXFunctionOperator<1>
{
public:
    CYXNaturalLogOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1801 "arg": the argument in radians, whatever the angle unit; the result is
// complex with imaginary part 0.
class CYXComplexArgumentOperator : public CYXComplexOnlyOperator<1>
{
public:
    CYXComplexArgumentOperator();
    long DoComplexOperation(long& pc) override;
};

// 1802 "conj": the complex conjugate, always complex.
class CYXComplexConjugateOperator : public CYXComplexOnlyOperator<1>
{
public:
    CYXComplexConjugateOperator();
    long DoComplexOperation(long& pc) override;
};

// 1803 "real": the real part.
class CYXRealPartOperator : public CYXFunctionOperator<1>
{
public:
    CYXRealPartOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 1804 "imag": the imaginary part (0 for a real operand).
class CYXImaginaryPartOperator : public CYXFunctionOperator<1>
{
public:
    CYXImaginaryPartOperator();
    long DoOperation(long& pc) override;
    long DoComplexOperation(long& pc) override;
};

// 50 "|_": real part |_ imaginary part.
class CYXRectangularComplexOperator : public CYXComplexOnlyOperator<2>
{
public:
    CYXRectangularComplexOperator();
    long DoComplexOperation(long& pc) override;
    EYXDataType GetReturnType() override;
};

// 51 "|/": radius |/ angle, the angle in the context's angle unit.
class CYXPolarComplexOperator : public CYXComplexOnlyOperator<2>
{
public:
    CYXPolarComplexOperator();
    long DoComplexOperation(long& pc) override;
    EYXDataType GetReturnType() override;
};

#endif
