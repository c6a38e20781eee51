#ifndef YXTRIGOPERATORS_H
#define YXTRIGOPERATORS_H

#include "YXMathOperators.h"

// Circular and hyperbolic functions and their inverses, real and complex.
// The circular functions multiply both parts of their argument by the
// context's to-radians factor; the circular inverses multiply both parts of
// their value by the from-radians factor, so each inverts the other in every
// angle unit. The hyperbolic functions and their inverses use no angle unit.
// The functions have a real value at every real argument but their poles; the
// inverses ask for complex arithmetic (kNeedComplexMode, pc unchanged) where
// they have none. The only error is a divisor of exactly 0 in cot, sec, csc,
// coth, sech, csch (the computed sine, tangent, ... itself) or asech and acsch
// (their operand), or a pole of atan, acot, atanh, acoth (+-i, +-1), which
// fails as 1 / 0 does: kErrDivisionByZero, pc unchanged. At an infinite part
// the inverses give their limit (C99's Annex G values).

// Declares one operator class of the family: its constructor and its two steps.
#define YX_TRIG_OPERATOR(name)                                                                     \
    class name : public CYXFunctionOperator<1>                                                     \
    {                                                                                              \
    public:                                                                                        \
        name();                                                                                    \
        long DoOperation(long& pc) override;                                                       \
        long DoComplexOperation(long& pc) override;                                                \
    }

// Circular functions, argument in the angle unit: 2001 "sin", 2002 "cos",
// 2003 "tan", 2004 "cot", 2005 "sec", 2006 "csc".
YX_TRIG_OPERATOR(CYXSineOperator);
YX_TRIG_OPERATOR(CYXCosineOperator);
YX_TRIG_OPERATOR(CYXTangentOperator);
YX_TRIG_OPERATOR(CYXCotangentOperator);
YX_TRIG_OPERATOR(CYXSecantOperator);
YX_TRIG_OPERATOR(CYXCosecantOperator);

// Hyperbolic functions: 2021 "sinh", 2022 "cosh", 2023 "tanh", 2024 "coth",
// 2025 "sech", 2026 "csch".
YX_TRIG_OPERATOR(CYXHypersineOperator);
YX_TRIG_OPERATOR(CYXHypercosineOperator);
YX_TRIG_OPERATOR(CYXHypertangentOperator);
YX_TRIG_OPERATOR(CYXHypercotangentOperator);
YX_TRIG_OPERATOR(CYXHypersecantOperator);
YX_TRIG_OPERATOR(CYXHypercosecantOperator);

// Inverse circular functions, value in the angle unit: 2011/2041 "arcsin"
// "asin", 2012/2042 "arccos" "acos", 2013/2043 "arctan" "atan", 2014/2044
// "arccot" "acot", 2015/2045 "arcsec" "asec", 2016/2046 "arccsc" "acsc".
YX_TRIG_OPERATOR(CYXArcsineOperator);
YX_TRIG_OPERATOR(CYXArccosineOperator);
YX_TRIG_OPERATOR(CYXArctangentOperator);
YX_TRIG_OPERATOR(CYXArccotangentOperator);
YX_TRIG_OPERATOR(CYXArcsecantOperator);
YX_TRIG_OPERATOR(CYXArccosecantOperator);

// Inverse hyperbolic functions: 2031/2051 "arcsinh" "asinh", 2032/2052
// "arccosh" "acosh", 2033/2053 "arctanh" "atanh", 2034/2054 "arccoth" "acoth",
// 2035/2055 "arcsech" "asech", 2036/2056 "arccsch" "acsch".
YX_TRIG_OPERATOR(CYXArchypersineOperator);
YX_TRIG_OPERATOR(CYXArchypercosineOperator);
YX_TRIG_OPERATOR(CYXArchypertangentOperator);
YX_TRIG_OPERATOR(CYXArchypercotangentOperator);
YX_TRIG_OPERATOR(CYXArchypersecantOperator);
YX_TRIG_OPERATOR(CYXArchypercosecantOperator);

#undef YX_TRIG_OPERATOR

#endif
