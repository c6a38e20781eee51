// Circular and hyperbolic functions and their inverses through the exported
// functions, real and complex, in every angle unit; and the angle factor of
// operators that run under no context.

#include <cstdint>
#include <iomanip>
#include <memory>

#include "function_rows.h"

#include "YXDatum.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"

namespace {

class TrigFunctions : public FunctionRows
{
};

// The degree factors 0.0174532925199 and 57.2957795131 are not exactly pi/180
// and 180/pi, which shows in the last digits.
TEST_F(TrigFunctions, DegreesByDefault)
{
    CheckUnder('D', kRealOnly, {
        Exact("sin(30)", 0.4999999999988751),
        Exact("atan(1)", 45.000000000013884),
        Exact("acot(0)", 90.00000000002777),
        Near("tan(90)", 2.5664e11, 0, 1e-4),
        Near("sin(90)", 1),
        Fails("asin(2)", kErrResultIsComplex),
    });
    CheckUnder('D', kAllowComplex, {ExactC("asin(2)", 90.00000000002777, -75.45612929024017)});
}

// The same angles in every unit: a circular function reads its argument in
// the unit, an inverse gives its value in it (both parts of a complex value),
// and the hyperbolic functions ignore the unit.
TEST_F(TrigFunctions, EveryAngleUnit)
{
    struct SUnit
    {
        char cLetter;
        double dToRadians;
        double dFromRadians;
        const char* szAngle30;
        const char* szAngle45;
        const char* szAngle60;
        double dAngle30;
    };
    const SUnit kUnits[] = {
        {'D', 0.0174532925199, 57.2957795131, "30", "45", "60", 30},
        {'G', 0.015707963268, 63.6619772368, "100/3", "50", "200/3", 100.0 / 3},
        {'R', 1, 1, "pi/6", "pi/4", "pi/3", kPi / 6},
        {'M', 0.006283185307179587, 159.15494309189535, "250/3", "125", "500/3", 250.0 / 3},
    };
    for (const SUnit& u : kUnits) {
        char szSin[40], szCos[40], szTan[40], szCot[40], szSec[40], szCsc[40];
        std::snprintf(szSin, sizeof szSin, "sin(%s)", u.szAngle30);
        std::snprintf(szCos, sizeof szCos, "cos(%s)", u.szAngle60);
        std::snprintf(szTan, sizeof szTan, "tan(%s)", u.szAngle45);
        std::snprintf(szCot, sizeof szCot, "cot(%s)", u.szAngle45);
        std::snprintf(szSec, sizeof szSec, "sec(%s)", u.szAngle60);
        std::snprintf(szCsc, sizeof szCsc, "csc(%s)", u.szAngle30);
        const double a30 = u.dAngle30;
        CheckUnder(u.cLetter, kRealOnly, {
            Near(szSin, 0.5), Near(szCos, 0.5), Near(szTan, 1), Near(szCot, 1), Near(szSec, 2), Near(szCsc, 2),
            Near("asin(0.5)", a30), Near("acos(0.5)", 2 * a30), Near("atan(1)", 1.5 * a30),
            Near("acot(1)", 1.5 * a30), Near("asec(2)", 2 * a30), Near("acsc(2)", a30),
            Near("acot(-1)", -1.5 * a30),  // a negative angle, not three quarters of a turn
            // The factors themselves, bit for bit.
            Exact("sin(1)", std::sin(1 * u.dToRadians)),
            Exact("tan(-2.5)", std::tan(-2.5 * u.dToRadians)),
            Exact("asin(0.25)", std::asin(0.25) * u.dFromRadians),
            Exact("atan(-3)", std::atan(-3.0) * u.dFromRadians),
            Exact("sinh(1)", std::sinh(1.0)), Exact("cosh(-2)", std::cosh(-2.0)),
            Exact("atanh(0.5)", 0.5493061443340549), Exact("asinh(0.5)", 0.48121182505960347),
        });
        CheckUnder(u.cLetter, kAllowComplex, {
            Near("asin(2)", kPi / 2 * u.dFromRadians, -1.3169578969248166 * u.dFromRadians, 1e-12),
            Near("sin(asin(2))", 2, 0, 1e-9),
            Near("cos(acos(3 |_ 4))", 3, 4, 1e-9),
            Near("tan(atan(0.5 |_ -2))", 0.5, -2, 1e-9),
            Near("cosh(acosh(-2 |_ 1))", -2, 1, 1e-12),
        });
    }
}

// A mode keyword changes the unit for the functions that run after it.
TEST_F(TrigFunctions, AngleKeywords)
{
    CheckUnder('D', kRealOnly, {Exact("radians; sin(pi/6)", 0.49999999999999994)});
    CheckUnder('R', kRealOnly, {Exact("degrees; atan(1)", 45.000000000013884)});
    CheckUnder('D', kRealOnly, {Exact("grads; cot(50)", 1 / std::tan(50 * 0.015707963268))});
    CheckUnder('R', kRealOnly, {Exact("millicles; acot(-1)", std::atan(-1.0) * 159.15494309189535)});
}

// Values quoted for radians, real and complex.
TEST_F(TrigFunctions, QuotedRadianValues)
{
    CheckUnder('R', kRealOnly,
               {
                   Exact("sin(pi/6)", 0.49999999999999994),
                   Exact("acot(-1)", -kPi / 4),
                   Near("tanh(0.5)", std::tanh(0.5), 0, 1e-15),
                   Near("tanh(2)", std::tanh(2.0), 0, 1e-15),
                   Near("tanh(-2)", std::tanh(-2.0), 0, 1e-15),
                   Exact("tanh(1E308*10)", 1),
                   Exact("sec(0)", 1),
                   Exact("sech(0)", 1),
                   Exact("acosh(1)", -0.0),
                   Exact("acosh(2)", 1.3169578969248166),
                   Near("asech(0.5)", 1.3169578969248166, 0, 1e-15),
                   Near("acoth(2)", 0.5493061443340549, 0, 1e-15),
                   Near("acsch(2)", 0.48121182505960347, 0, 1e-15),
                   Near("acsch(-0.5)", -1.4436354751788103, 0, 1e-15),
                   Near("asinh(1E300)", 691.4686750787736, 0, 1e-15),
                   Near("asinh(1E150)", 346.0809111296668, 0, 1e-15),
                   Near("asinh(-3)", -1.8184464592320668, 0, 1e-15),
                   Exact("asinh(0)", 0),
               });
    CheckUnder('R', kAllowComplex,
               {
                   Near("sin(1 |_ 1)", 1.2984575814, 0.6349639148),
                   Near("tan(1 |_ 2)", 0.0338128261, 1.0147936161),
                   Near("asin(2)", 1.5707963268, -1.3169578969),
                   Near("acos(2)", 0, 1.3169578969),
                   Near("atan(0 |_ 2)", 1.5707963268, 0.5493061443),
                   Near("acsc(0.5)", 1.5707963268, -1.3169578969),
                   Near("acsc(-0.5)", -1.5707963268, -1.3169578969),  // negative imaginary part here too
                   Near("acosh(0.5)", 0, 1.0471975512),
                   Exact("real(acosh(0.5))", -0.0),
                   Fails("atanh(1)", kErrDivisionByZero),  // a pole
                   Fails("atanh(-1)", kErrDivisionByZero),
                   Near("asin(0.5 |_ 0.5)", 0.4522784472, 0.5306375310),
                   Near("asin(2 |_ 1)", 1.0634400236, 1.4693517444),
                   Near("atan(1 |_ 2)", 1.3389725223, 0.4023594781),
                   Near("asinh(1 |_ 1)", 1.0612750619, 0.6662394325),
                   Near("atanh(2 |_ 0)", 0.5493061443, -1.5707963268),
                   Near("atanh(2)", 0.5493061443, -1.5707963268),
               });
}

// A real step that has no real value asks for complex arithmetic: 3140
// without complex results, a complex value with them.
TEST_F(TrigFunctions, InversesSwitchToComplex)
{
    CheckUnder('R', kRealOnly,
               {
                   Fails("asin(2)", kErrResultIsComplex),
                   Fails("acos(-1.5)", kErrResultIsComplex),
                   Fails("asec(0.5)", kErrResultIsComplex),
                   Fails("acsc(-0.5)", kErrResultIsComplex),
                   Fails("acosh(0.5)", kErrResultIsComplex),
                   Fails("acoth(0.5)", kErrResultIsComplex),
                   Fails("acoth(0)", kErrResultIsComplex),
                   Fails("acoth(-1*0)", kErrResultIsComplex),
                   Fails("asech(2)", kErrResultIsComplex),
                   Exact("acosh((1E308*10)-(1E308*10))", kNaN),
                   Exact("acoth((1E308*10)-(1E308*10))", kNaN),
               });
    CheckUnder('R', kAllowComplex,
               {
                   Near("asec(0.5)", 0, 1.3169578969248166, 1e-15),
                   Near("asec(-0.5)", kPi, -1.3169578969248166, 1e-15),
                   Near("acos(-1.5)", kPi, -0.9624236501192069, 1e-15),
                   Near("acoth(0.5)", 0.5493061443340549, -kPi / 2, 1e-15),
                   // 0 is the end of the real axis's branch: atanh(1/x) for 1/x = +-inf.
                   ExactC("acoth(0)", 0, -kPi / 2),
                   ExactC("acoth(-1*0)", -0.0, kPi / 2),
                   Near("asech(2)", 0, 1.0471975511965979, 1e-15),
               });
}

// Complex evaluation of real operands gives imaginary part 0.
TEST_F(TrigFunctions, ComplexStepsOfRealOperands)
{
    CheckUnder('R', kForceComplex,
               {
                   ExactC("sin(pi/6)", 0.49999999999999994, 0),
                   ExactC("sinh(1)", std::sinh(1.0), 0),
                   ExactC("tanh(0.5)", std::sinh(0.5) * std::cosh(0.5) / (1 + std::sinh(0.5) * std::sinh(0.5)), 0),
                   ExactC("sech(0)", 1, -0.0),
                   ExactC("acot(0)", kPi / 2, 0),
                   ExactC("acot(-1)", -kPi / 4, 0),
                   ExactC("acosh(1)", -0.0, 0),
                   ExactC("acoth(0)", 0, -kPi / 2),
               });
}

// A reciprocal function whose computed divisor is exactly 0 fails as 1 / 0
// does, in every unit and under every complex policy, also after the
// expression turned complex at run time; a divisor that is merely tiny (the
// tangent of 180 degrees with the inexact degree factor) is no pole.
TEST_F(TrigFunctions, PolesFailAsDivisionByZero)
{
    for (char cUnit : {'D', 'G', 'R', 'M'}) {
        for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex, kForceComplex}) {
            CheckUnder(cUnit, ePolicy,
                       {
                           Fails("1 / 0", kErrDivisionByZero),
                           Fails("cot(0)", kErrDivisionByZero),
                           Fails("csc(0)", kErrDivisionByZero),
                           Fails("coth(0)", kErrDivisionByZero),
                           Fails("csch(0)", kErrDivisionByZero),
                           Fails("asech(0)", kErrDivisionByZero),
                           Fails("csc(-1*0)", kErrDivisionByZero),
                           Fails("asech(-1*0)", kErrDivisionByZero),
                           Fails("acsch(0)", kErrDivisionByZero),
                           Fails("acsch(-1*0)", kErrDivisionByZero),
                           Fails("asec(0)", kErrDivisionByZero),
                           Fails("asec(-1*0)", kErrDivisionByZero),
                           Fails("acsc(0)", kErrDivisionByZero),
                           Fails("acsc(-1*0)", kErrDivisionByZero),
                           Fails("atanh(1)", kErrDivisionByZero),
                           Fails("atanh(-1)", kErrDivisionByZero),
                           Fails("acoth(1)", kErrDivisionByZero),
                           Fails("acoth(-1)", kErrDivisionByZero),
                       });
        }
        CheckUnder(cUnit, kAllowComplex,
                   {
                       Fails("sqrt(-4) + cot(0)", kErrDivisionByZero),
                       Fails("sqrt(-4) + csc(0)", kErrDivisionByZero),
                       Fails("sqrt(-4) + coth(0)", kErrDivisionByZero),
                       Fails("sqrt(-4) + csch(0)", kErrDivisionByZero),
                       Fails("sqrt(-4) + asech(0)", kErrDivisionByZero),
                       Fails("cot(0 |_ 0)", kErrDivisionByZero),
                       Fails("csch(0 |_ 0)", kErrDivisionByZero),
                       Fails("asech(0 |_ 0)", kErrDivisionByZero),
                       Fails("sqrt(-4) + acsch(0)", kErrDivisionByZero),
                       Fails("acsch(0 |_ 0)", kErrDivisionByZero),
                       Fails("sqrt(-4) + atanh(1)", kErrDivisionByZero),
                       Fails("atanh(-1 |_ 0)", kErrDivisionByZero),
                       Fails("acoth(1 |_ -1*0)", kErrDivisionByZero),
                       Fails("atan(0 |_ 1)", kErrDivisionByZero),
                       Fails("acot(-1*0 |_ -1)", kErrDivisionByZero),
                   });
        CheckUnder(cUnit, kAllowComplex,
                   {
                       Fails("sqrt(-4) + asec(0)", kErrDivisionByZero),
                       Fails("asec(-1*0 |_ 0)", kErrDivisionByZero),
                       Fails("sqrt(-4) + acsc(-1*0)", kErrDivisionByZero),
                       Fails("acsc(0 |_ -1*0)", kErrDivisionByZero),
                   });
    }
    const double kDegree = 0.0174532925199;
    CheckUnder('D', kRealOnly,
               {
                   Exact("cot(180)", 1 / std::tan(180 * kDegree)),  // about -1.28e11
                   Exact("csc(180)", 1 / std::sin(180 * kDegree)), Exact("cot(360)", 1 / std::tan(360 * kDegree)),
                   Fails("cot(5E-324)", kErrDivisionByZero),  // the angle in radians underflows to 0
               });
    CheckUnder('G', kRealOnly, {Exact("csc(200)", 1 / std::sin(200 * 0.015707963268))});
    CheckUnder('R', kRealOnly,
               {
                   Exact("cot(pi)", 1 / std::tan(kPi)),
                   Exact("cot(5E-324)", kInf),
                   Exact("coth(5E-324)", kInf),
               });
    CheckUnder('M', kRealOnly, {Exact("cot(500)", 1 / std::tan(500 * 0.006283185307179587))});
}

// A large negative imaginary part does not make the tangent NaN; huge
// arguments give infinities or NaN.
TEST_F(TrigFunctions, LargeComplexArguments)
{
    CheckUnder('R', kAllowComplex,
               {
                   ExactC("tan(1 |_ -1000)", 0, -1),
                   ExactC("tan(1 |_ 1000)", 0, 1),
                   ExactC("tan(1 |_ -1E308)", 0, -1),
                   Near("tan(1 |_ -2)", 0.0338128261, -1.0147936161),
                   Near("tan(1 |_ -800)", 0, -1, 1e-12),
                   ExactC("sin(1E308 |_ 1E308)", kInf, -kInf),
                   Near("asinh(1E300 |_ 0)", 691.4686750787736, 0, 1e-15),
                   Near("cot(1 |_ -1000)", 0, 1, 1e-12),
                   Near("tanh(-1000 |_ 1)", -1, 0, 1e-12),
               });
}

// The inverses at the ends of their range: NaN gives NaN without complex
// arithmetic, an infinity its limit, and no part whose value is a double
// overflows or underflows on the way. Expected values are Python's cmath and
// math (C's casin, cacosh, asinh agree); tiny parts are scaled up to compare.
TEST_F(TrigFunctions, InversesAtTheEndsOfTheirRange)
{
    for (const char* szName : {"asin", "acos", "asec", "acsc", "asinh", "acosh", "atanh", "acoth", "asech", "acsch"}) {
        const std::string sText = std::string(szName) + "(ln(-1))";
        for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex})
            CheckUnder('R', ePolicy, {Exact(sText.c_str(), kNaN)});
    }
    CheckUnder('R', kRealOnly,
               {
                   Exact("acsch(1E300*1E300)", 0),
                   Exact("acsch(-1E300*1E300)", -0.0),
                   Near("asinh(1E200)", 461.2101657793691, 0, 1e-15),
                   Near("asinh(-1E300)", -691.4686750787736, 0, 1e-15),
                   Exact("asinh(1E-170)", 1e-170),
                   Exact("asinh(-1E-160)", -1e-160),
                   Near("asinh(1E-160) * 1E160", 1, 0, 1e-15),
                   Near("acsch(1E-160)", 369.10676205960726, 0, 1e-15),
                   Near("acsch(1E308) * 1E308", 1, 0, 1e-15),
                   // Below about 5.6e-309 the reciprocal overflows; the value is ln(2/x).
                   Near("asech(1E-320)", 737.5203880715338, 0, 1e-15),
                   Near("acsch(-1E-320)", -737.5203880715338, 0, 1e-15),
                   Near("acsch(5E-324)", 745.1332191019411, 0, 1e-15),
               });
    CheckUnder('R', kAllowComplex,
               {
                   Near("asech(-1E-320)", 737.5203880715338, kPi, 1e-15),
                   Near("asech(-1E-320 |_ 1E-320)", 737.1738144812539, -2.356194490192345, 1e-15),
                   Near("acsch(-1E-320 |_ 1E-320)", -737.1738144812539, -0.7853981633974483, 1e-15),
                   Near("acsch(0 |_ -1E-320)", 737.5203880715338, 1.5707963267948966, 1e-15),
                   Near("asin(1E200 |_ 1E200)", 0.7853981633974483, 461.55673936964905, 1e-15),
                   Near("acos(1E200 |_ 1E200)", 0.7853981633974484, -461.55673936964905, 1e-15),
                   Near("asinh(1E200 |_ -1E200)", 461.55673936964905, -0.7853981633974483, 1e-15),
                   Near("acosh(-1E200 |_ 1E200)", 461.55673936964905, 2.356194490192345, 1e-15),
                   Near("acsc(1E-200 |_ 1E-200)", 0.7853981633974483, -460.8635921890891, 1e-15),
                   Near("asech(1E-200 |_ 1E-200)", 460.8635921890891, -0.7853981633974484, 1e-15),
                   Near("imag(asin(0 |_ 1E-170)) * 1E170", 1, 0, 1e-15),
                   // Next to the cut the tiny real part keeps acosh in its half-plane.
                   Near("real(acosh(0.5 |_ -1E-170)) * 1E170", 1.1547005383792515, 0, 1e-15),
                   Near("imag(acosh(0.5 |_ -1E-170))", -1.0471975511965979, 0, 1e-15),
                   Near("real(asech(1.5 |_ 1E-300)) * 1E300", 0.5962847939999438, 0, 1e-14),
                   Near("imag(asech(1.5 |_ 1E-300))", -0.8410686705679303, 0, 1e-15),
               });
}

// The inverses where their operand is huge, tiny, infinite or next to a pole:
// the limits of Annex G of C99, the reciprocal forms as the function of 1/z
// with 1/inf = 0, and no part whose value is a double lost to overflow or
// underflow on the way (tiny parts are scaled up to compare). Values are
// mpmath's at 50 digits.
TEST_F(TrigFunctions, InversesAtHugeTinyAndInfiniteOperands)
{
    const double kQuarterPi = 0.7853981633974483;
    CheckUnder('R', kAllowComplex,
               {
                   Near("asec(1E300*1E300 |_ 2)", kPi / 2, 0, 1e-15),
                   Near("acsc(-1E300*1E300 |_ 3)", 0, 0, 1e-300),
                   Near("acot(1E300*1E300 |_ 1)", 0, 0, 1e-300),
                   ExactC("asin(1E300*1E300 |_ 1E300*1E300)", kQuarterPi, kInf),
                   ExactC("asinh(-1E300*1E300 |_ 1E300*1E300)", -kInf, kQuarterPi),
                   ExactC("acos(-1E300*1E300 |_ 1E300*1E300)", 3 * kQuarterPi, -kInf),
                   Near("asech(1E300*1E300)", 0, kPi / 2, 1e-15),
                   Near("asech(-1E300*1E300)", 0, kPi / 2, 1e-15),
                   Near("acsch(0 |_ 1E300*1E300)", 0, 0, 1e-300),
                   Near("atan(1E308 |_ 1)", kPi / 2, 0, 1e-15),
                   Near("atanh(1 |_ 1E308)", 0, kPi / 2, 1e-15),
                   Near("imag(atan(1 |_ 1E200)) * 1E200", 1, 0, 1e-15),
                   Near("imag(atan(1E154 |_ 1E154)) * 1E155", 5, 0, 1e-15),
                   Near("imag(acot(-1E-170 |_ -1E-170)) * 1E170", 1, 0, 1e-15),
                   Near("real(acoth(1E-300 |_ 1E-300)) * 1E300", 1, 0, 1e-15),
                   Near("atan(1E-320 |_ 1)", kQuarterPi, 368.7601940357669, 1e-15),
                   Near("atanh(1 |_ 1E-320)", 368.7601940357669, kQuarterPi, 1e-15),
                   Near("acot(1E-320 |_ -1)", kQuarterPi, 368.7601940357669, 1e-15),
                   Near("acoth(1 |_ 1E-320)", 368.7601940357669, -kQuarterPi, 1e-15),
                   Near("asech(1E-320 |_ 1E-320)", 737.1738144812539, -kQuarterPi, 1e-15),
                   Near("acsch(1E-320 |_ 1E-320)", 737.1738144812539, -kQuarterPi, 1e-15),
                   Near("asec(1E-320 |_ 1E-320)", kQuarterPi, 737.1738144812539, 1e-15),
                   Near("acsc(1E-320 |_ 1E-320)", kQuarterPi, -737.1738144812539, 1e-15),
                   // 1/z has an imaginary part that underflows; its sign still counts.
                   Near("asech(1E200 |_ 1E-10)", 0, -kPi / 2, 1e-15),
                   Near("asech(1E200 |_ -1E-10)", 0, kPi / 2, 1e-15),
               });
    CheckUnder('R', kRealOnly,
               {
                   Fails("asech(1E300*1E300)", kErrResultIsComplex),
                   Exact("acoth(1E300*1E300)", 0),
                   Exact("acoth(-1E300*1E300)", -0.0),
                   // No rounding of 1/x before the function: 1 - 2^-53 and a step beyond -1.
                   Near("asech(0.9999999999999999)", 1.4901161193847656e-08, 0, 1e-23),
                   Near("acoth(-1.0000006757076567)", -7.450326416666829, 0, 2e-16),
               });
}

// A reciprocal whose divisor overflows is the tiny value it stands for, not
// 1 / inf (NaN parts). The scaled values are 2e^-710.5 (cos 1, sin 1), times
// 1E308, by exact decimal arithmetic.
TEST_F(TrigFunctions, ReciprocalsOfOverflowingDivisors)
{
    const double c = 0.29338467483118363;
    const double s = 0.45691955887745206;
    CheckUnder('R', kAllowComplex,
               {
                   Near("sech(800 |_ 0)", 0, 0, 1e-300),
                   Near("sec(1 |_ 800)", 0, 0, 1e-300),
                   Near("csch(-800 |_ 1)", 0, 0, 1e-300),
                   Near("real(sech(710.5 |_ 1)) * 1E308", c, 0, 1e-12),
                   Near("imag(sech(710.5 |_ 1)) * 1E308", -s, 0, 1e-12),
                   Near("real(csch(-710.5 |_ 1)) * 1E308", -c, 0, 1e-12),
                   Near("imag(csch(-710.5 |_ 1)) * 1E308", -s, 0, 1e-12),
                   Near("real(sec(1 |_ 710.5)) * 1E308", c, 0, 1e-12),
                   Near("imag(sec(1 |_ 710.5)) * 1E308", s, 0, 1e-12),
                   Near("real(csc(1 |_ -710.5)) * 1E308", s, 0, 1e-12),
                   Near("imag(csc(1 |_ -710.5)) * 1E308", c, 0, 1e-12),
               });
    CheckUnder('R', kForceComplex, {Near("sech(800)", 0, 0, 1e-300), Near("csch(-800)", 0, 0, 1e-300)});
}

// The inverse functions against a high-precision reference (data/inverse_ref.py,
// mpmath): every pair of grid parts as a complex operand, and every grid value
// as a real operand with and without complex results; and (data/inverse_sweep.py)
// random operands over the whole double range and operands next to the branch
// points +-1, +-i and 0 with subnormal or tiny other parts. Each part whose value is
// a double is within 2 units in the last place (the sign of a zero is not
// compared; an infinite part is exact); the one-shot text and the kept
// expression agree bit for bit.
struct SInverseRow
{
    const char* szFunction;
    char cKind;  // 'C' complex operand re |_ im, 'R' real with complex results, 'O' real only
    const char* szRe;
    const char* szIm;
    EYXError eError;
    double dRe;
    double dIm;
};

const SInverseRow kInverseRows[] = {
#include "data/inverse_ref.h"
#include "data/inverse_sweep.h"
};

// The distance in representable doubles; both zeros are the same point.
inline uint64_t UlpsApart(double dA, double dB)
{
    const auto ordered = [](double d) {
        const int64_t lBits = static_cast<int64_t>(EvalBits(d) & 0x7fffffffffffffffULL);
        return d < 0 ? -lBits : lBits;
    };
    const int64_t lA = ordered(dA);
    const int64_t lB = ordered(dB);
    return lA > lB ? static_cast<uint64_t>(lA - lB) : static_cast<uint64_t>(lB - lA);
}

inline bool WithinTwoUlps(double dGot, double dExpected)
{
    if (std::isinf(dExpected))
        return dGot == dExpected;
    return !std::isnan(dGot) && !std::isinf(dGot) && UlpsApart(dGot, dExpected) <= 2;
}

TEST_F(TrigFunctions, InversesMatchTheReference)
{
    int nFailures = 0;
    for (char cKind : {'C', 'R', 'O'}) {
        Configure('R', cKind == 'O' ? kRealOnly : kAllowComplex);
        for (const SInverseRow& row : kInverseRows) {
            if (row.cKind != cKind)
                continue;
            char szText[96];
            if (cKind == 'C')
                std::snprintf(szText, sizeof szText, "%s(%s |_ %s)", row.szFunction, row.szRe, row.szIm);
            else
                std::snprintf(szText, sizeof szText, "%s(%s)", row.szFunction, row.szRe);
            double dRe = 0.0;
            double dIm = 0.0;
            const long lError = Evaluate(szText, dRe, dIm);
            const unsigned long long ullHandle = yxParseExp(szText);
            double dKeptIm = 0.0;
            const double dKeptRe = yxEvalExpHndlToComp(ullHandle, &dKeptIm);
            const long lKeptError = yxGetLastErrorID();
            yxDeleteExp(ullHandle);
            const bool bAgree =
                lKeptError == lError && (lError != kNoError || (SameBits(dKeptRe, dRe) && SameBits(dKeptIm, dIm)));
            const bool bRight = lError == row.eError &&
                                (lError != kNoError || (WithinTwoUlps(dRe, row.dRe) && WithinTwoUlps(dIm, row.dIm)));
            if (bAgree && bRight)
                continue;
            if (++nFailures <= 60) {
                ADD_FAILURE() << szText << (cKind == 'O' ? " (real only)" : "") << ": error " << lError << ", "
                              << std::setprecision(17) << dRe << " |_ " << dIm << "; expected error " << row.eError
                              << ", " << row.dRe << " |_ " << row.dIm << (bAgree ? "" : "; kept differs");
            }
        }
    }
    EXPECT_EQ(nFailures, 0) << "rows wrong of " << sizeof kInverseRows / sizeof kInverseRows[0];
}

TEST_F(TrigFunctions, EdgeArgumentsNeverCrash)
{
    SweepEdges({"sin(%s)",  "cos(%s)",  "tan(%s)",   "cot(%s)",   "sec(%s)",   "csc(%s)",   "sinh(%s)",  "cosh(%s)",
                "tanh(%s)", "coth(%s)", "sech(%s)",  "csch(%s)",  "asin(%s)",  "acos(%s)",  "atan(%s)",  "acot(%s)",
                "asec(%s)", "acsc(%s)", "asinh(%s)", "acosh(%s)", "atanh(%s)", "acoth(%s)", "asech(%s)", "acsch(%s)"},
               {kErrDivisionByZero});
}

// The long and short names make the same operator.
TEST_F(TrigFunctions, LongAndShortNames)
{
    const char* const kPairs[][2] = {
        {"arcsin(0.3)", "asin(0.3)"},     {"arccos(0.3)", "acos(0.3)"},     {"arctan(3)", "atan(3)"},
        {"arccot(3)", "acot(3)"},         {"arcsec(3)", "asec(3)"},         {"arccsc(3)", "acsc(3)"},
        {"arcsinh(3)", "asinh(3)"},       {"arccosh(3)", "acosh(3)"},       {"arctanh(0.3)", "atanh(0.3)"},
        {"arccoth(3)", "acoth(3)"},       {"arcsech(0.3)", "asech(0.3)"},   {"arccsch(3)", "acsch(3)"},
    };
    Configure('D', kRealOnly);
    for (const auto& pair : kPairs) {
        double dLong = 0, dShort = 0, dIm = 0;
        EXPECT_EQ(Evaluate(pair[0], dLong, dIm), kNoError) << pair[0];
        EXPECT_EQ(Evaluate(pair[1], dShort, dIm), kNoError) << pair[1];
        EXPECT_TRUE(SameBits(dLong, dShort)) << pair[0];
        EXPECT_FALSE(std::isnan(dLong)) << pair[0];
    }
}

// An operator under no context (no executor at the root of its tree) works
// with angle factor 1.
TEST(TrigWithoutContext, AngleFactorIsOne)
{
    CYXOperatorFactory factory;
    struct SCase
    {
        long lID;
        double dOperand;
        double dExpected;
    };
    const SCase kCases[] = {
        {kOpSin, kPi / 6, 0.49999999999999994},
        {kOpAtan, 1, kPi / 4},
        {kOpAcot, 0, kPi / 2},
    };
    for (const SCase& c : kCases) {
        std::unique_ptr<CYXOperator> pOp(factory.GetOperator(c.lID));
        ASSERT_NE(pOp, nullptr);
        CYXDatum operand;
        operand.SetDatumType(YXDT_REAL);
        operand.SetValue(0, &c.dOperand);
        pOp->CreateOperandList(1);
        pOp->AssignOperand(&operand);
        pOp->SetResultOperand(nullptr);
        long pc = 0;
        EXPECT_EQ(pOp->DoOperation(pc), 0);
        EXPECT_EQ(pc, 1);
        EXPECT_EQ(*static_cast<double*>(pOp->m_pResult->GetValue(0, false)), c.dExpected) << c.lID;
    }
}

// At a pole the real and the complex step return kErrDivisionByZero and leave
// the program counter where it was, as the division operator's steps do.
TEST(TrigWithoutContext, PolesStopLikeDivision)
{
    CYXOperatorFactory factory;
    const long kDivisorOperators[] = {kOpCot, kOpCsc, kOpCoth, kOpCsch, kOpAsech, kOpArcsech, kOpDivide};
    for (long lID : kDivisorOperators) {
        std::unique_ptr<CYXOperator> pOp(factory.GetOperator(lID));
        ASSERT_NE(pOp, nullptr);
        const double dOne = 1.0;
        const double dZero = 0.0;
        CYXDatum one, zero;
        one.SetDatumType(YXDT_REAL);
        one.SetValue(0, &dOne);
        zero.SetDatumType(YXDT_REAL);
        zero.SetValue(0, &dZero);
        const bool bDivide = lID == kOpDivide;
        pOp->CreateOperandList(bDivide ? 2 : 1);
        pOp->AssignOperand(&zero);  // operands are assigned last first
        if (bDivide)
            pOp->AssignOperand(&one);
        pOp->SetResultOperand(nullptr);
        long pc = 7;
        EXPECT_EQ(pOp->DoOperation(pc), kErrDivisionByZero) << lID;
        EXPECT_EQ(pc, 7) << lID;
        EXPECT_EQ(pOp->DoComplexOperation(pc), kErrDivisionByZero) << lID;
        EXPECT_EQ(pc, 7) << lID;
    }
}

} // namespace
