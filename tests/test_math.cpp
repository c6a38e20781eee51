// Math and complex-number operators through the exported functions: roots,
// rounding, signs, logarithms, the parts of a complex number and the two
// builders, under each complex-number policy.

#include "function_rows.h"

namespace {

class MathFunctions : public FunctionRows
{
};

TEST_F(MathFunctions, Roots)
{
    CheckUnder('D', kRealOnly,
               {
                   Exact("sqrt(16)", 4),
                   Exact("sqrt(2)", std::sqrt(2.0)),
                   Exact("sqrt(-1*0)", -0.0),
                   Exact("sqrt(1E308*10)", kInf),
                   Fails("sqrt(-4)", kErrResultIsComplex),
                   Exact("cbrt(-8)", -2),
                   Exact("cbrt(27)", 3),
                   Exact("cbrt(2)", std::pow(2.0, 0.3333333333333333)),
                   Exact("root(3, -8)", -2),
                   Exact("root(2, 9)", 3),
                   Exact("root(0, 0)", 0),
                   Exact("root(2, 0)", 0),
                   Exact("root(-2, 4)", 0.5),
                   Fails("root(2, -4)", kErrResultIsComplex),
                   Fails("root(2.5, -8)", kErrResultIsComplex),  // (-8)^(1/2.5) is complex
                   // A degree that is not whole gives what the power gives: complex, or
                   // real where 1/n is whole.
                   Fails("root(3.5, -8)", kErrResultIsComplex),
                   Fails("(-8)^(1/3.5)", kErrResultIsComplex),
                   Exact("root(0.5, -8)", 64),
                   Exact("root(-0.5, -8)", 0.015625),
                   Fails("root(0, 5)", kErrResultInfinite),
                   Exact("root(-2, 0)", kInf),  // 0 ^ (1 / -2)
                   Exact("root(-0.5, 0)", kInf),
                   Exact("root(-1, -1*0)", -kInf),
               });
    CheckUnder('D', kAllowComplex,
               {
                   ExactC("sqrt(-4)", 0, 2),
                   Exact("cbrt(-8)", -2),
                   Exact("root(3, -8)", -2),
                   Near("root(2, -4)", 1.2246467991473532e-16, 2, 1e-15),
                   Near("root(4, -16)", std::sqrt(2.0), std::sqrt(2.0), 1e-15),
                   // The power's principal value (Python: (-8+0j)**(1/3.5)).
                   Near("root(3.5, -8)", 1.1294189359413385, 1.4162465502756525, 1e-15),
                   Near("(-8)^(1/3.5)", 1.1294189359413385, 1.4162465502756525, 1e-15),
                   Exact("root(0.5, -8)", 64),
                   Fails("root(0, 5)", kErrResultInfinite),
                   Exact("root(-2, 0)", kInf),
               });
    CheckUnder('D', kForceComplex,
               {
                   ExactC("sqrt(-4)", 0, 2),
                   Exact("sqrt(16)", 4),
                   Exact("sqrt(0)", 0),
                   Near("sqrt(3 |_ 4)", 2, 1, 1e-15),
                   Near("sqrt(-3 |_ -4)", 1, -2, 1e-15),
                   Near("sqrt(0 |_ 2)", 1, 1, 1e-15),
                   Exact("cbrt(-8 |_ 0)", -2),  // an imaginary part of 0 takes the real formula
                   Near("cbrt(0 |_ 8)", std::sqrt(3.0), 1, 1e-15),
                   Exact("root(3, -8)", -2),
                   Near("root(3.5, -8)", 1.1294189359413385, 1.4162465502756525, 1e-15),
                   Near("root(2 |_ 0, -4 |_ 0)", 0, 2, 1e-15),
                   Near("root(3, 0 |_ 8)", std::sqrt(3.0), 1, 1e-15),
                   Near("root(0 |_ 1, -1)", std::exp(kPi), 0, 1e-14),  // (-1)^(1/i) = e^pi
                   Exact("root(0, 0)", 0),
                   Fails("root(0, 5)", kErrResultInfinite),
                   Exact("root(-3, 0)", kInf),
               });
}

// A negative radicand under a degree that is not whole gives exactly what
// radicand ^ (1 / degree) gives: the same error without complex results, the
// same bits with them.
TEST_F(MathFunctions, RootOfADegreeThatIsNotWholeIsThePower)
{
    const char* const kPairs[][2] = {
        {"root(3.5, -8)", "(-8)^(1/3.5)"}, {"root(2.5, -8)", "(-8)^(1/2.5)"},   {"root(-3.5, -8)", "(-8)^(1/(-3.5))"},
        {"root(0.5, -8)", "(-8)^(1/0.5)"}, {"root(1.5, -27)", "(-27)^(1/1.5)"}, {"root(0.3, -2)", "(-2)^(1/0.3)"},
    };
    for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex, kForceComplex}) {
        Configure('D', ePolicy);
        for (const auto& pair : kPairs) {
            SCOPED_TRACE(testing::Message() << pair[0] << " (" << PolicyName(ePolicy) << ")");
            double dRootRe = 0.0;
            double dRootIm = 0.0;
            double dPowerRe = 0.0;
            double dPowerIm = 0.0;
            const long lRootError = Evaluate(pair[0], dRootRe, dRootIm);
            EXPECT_EQ(lRootError, Evaluate(pair[1], dPowerRe, dPowerIm));
            if (lRootError == kNoError) {
                EXPECT_TRUE(SameBits(dRootRe, dPowerRe)) << dRootRe << " " << dPowerRe;
                EXPECT_TRUE(SameBits(dRootIm, dPowerIm)) << dRootIm << " " << dPowerIm;
            }
        }
    }
}

// Halves go to the even neighbour; whole results are never -0.
TEST_F(MathFunctions, RoundingAndSign)
{
    // clang-format off
    CheckUnder('D', kRealOnly, {
        Exact("nint(2.5)", 2),      Exact("nint(3.5)", 4),      Exact("nint(-2.5)", -2),
        Exact("nint(-3.5)", -4),    Exact("nint(-0.5)", 0),     Exact("nint(2.4999)", 2),
        Exact("nint(-2.6)", -3),    Exact("nint(0.5000001)", 1), Exact("nint(-0.3)", 0),
        Exact("nint(4503599627370495.5)", 4503599627370496),
        Exact("nint(1E300)", 1E300), Exact("nint(-1E308*10)", -kInf),
        Exact("nint((1E308*10)-(1E308*10))", kNaN),
        Exact("int(-2.7)", -2),     Exact("int(2.7)", 2),       Exact("int(-1E308*10)", -kInf),
        Exact("frac(-2.7)", -0.7000000000000002),
        Exact("frac(2.7)", 0.7000000000000002),
        Exact("frac(5)", 0),
        Exact("ceil(-2.5)", -2),    Exact("ceil(2.1)", 3),
        Exact("floor(-2.5)", -3),   Exact("floor(2.9)", 2),
        Exact("sign(-7)", -1),      Exact("sign(0.001)", 1),    Exact("sign(-1*0)", 0),
        Exact("abs(-3)", 3),        Exact("abs(-1*0)", 0),      Exact("abs(-1E308*10)", kInf),
    });
    // clang-format on
    CheckUnder('D', kRealOnly, {Exact("sign((1E308*10)-(1E308*10))", kNaN)});  // NaN has no sign
    // The imaginary part of a complex operand is ignored, except by abs.
    CheckUnder('D', kForceComplex, {
        Exact("nint(2.5 |_ 7)", 2),  Exact("ceil(2.1 |_ 7)", 3),   Exact("floor(-2.5 |_ 7)", -3),
        Exact("int(-2.7 |_ 7)", -2), Exact("frac(2.5 |_ 7)", 0.5), Exact("sign(-2 |_ 7)", -1),
        Exact("abs(3 |_ 4)", 5),     Exact("abs(-3 |_ 0)", 3),     Exact("abs(1E308 |_ 1E308)", std::sqrt(2.0) * 1E308),
    });
}

TEST_F(MathFunctions, Logarithms)
{
    const double kLn10 = std::log(10.0);
    CheckUnder('D', kRealOnly, {
        Exact("ln(1)", 0),
        Exact("ln(10)", kLn10),
        Exact("log(1000)", 3),
        Exact("log(2)", std::log10(2.0)),
        Exact("ln(1E308*10)", kInf),
        Fails("ln(0)", kErrResultUndefined),
        Fails("log(-1*0)", kErrResultUndefined),
        Exact("ln(-1)", kNaN),  // never complex: NaN, and no error
        Exact("log(-100)", kNaN),
    });
    CheckUnder('D', kAllowComplex, {
        Exact("ln(-1)", kNaN),
        Fails("ln(0)", kErrResultUndefined),
        Near("ln(0 |_ 2)", std::log(2.0), kPi / 2),
        Near("log(0 |_ 10)", 1, 0.6821881769),
        Near("ln(-1 |_ 1E-300)", 0, kPi, 1e-15),
        Fails("ln(0 |_ 0)", kErrResultUndefined),
        Fails("log(0 |_ 0)", kErrResultUndefined),
        Exact("ln(5 |_ 0)", std::log(5.0)),
        Exact("log(-5 |_ 0)", kNaN),
    });
}

// arg, conj and the builders exist only in complex arithmetic: without complex
// results their expressions fail verification.
TEST_F(MathFunctions, ComplexParts)
{
    CheckUnder('D', kRealOnly, {
        Fails("1 |_ 2", kErrResultIsComplex),
        Fails("2 |/ 90", kErrResultIsComplex),
        Fails("arg(-1)", kErrResultIsComplex),
        Fails("conj(3)", kErrResultIsComplex),
        Exact("real(5)", 5),
        Exact("imag(5)", 0),
    });
    for (char cUnit : {'D', 'G', 'R', 'M'}) {
        CheckUnder(cUnit, kAllowComplex, {
            ExactC("arg(-1)", kPi, 0),  // radians whatever the angle unit
            ExactC("arg(0 |_ -1)", -kPi / 2, 0),
            ExactC("1 |_ 2", 1, 2),
            ExactC("conj(1 |_ 2)", 1, -2),
            ExactC("conj(3)", 3, 0),
            Exact("real(3 |_ 4)", 3),
            Exact("imag(3 |_ 4)", 4),
            Exact("imag(5)", 0),
            Exact("real(1 |_ 2) + imag(1 |_ 2)", 3),
        });
    }
    // The polar builder reads its angle in the angle unit; the degree factor
    // 0.0174532925199 is not exactly pi/180, so 90 degrees leaves 7.793e-12.
    CheckUnder('D', kAllowComplex, {ExactC("2 |/ 90", 2 * std::cos(90 * 0.0174532925199), 2 * std::sin(90 * 0.0174532925199))});
    CheckUnder('D', kAllowComplex, {Near("2 |/ 90", 7.793e-12, 2, 1e-15)});
    CheckUnder('R', kAllowComplex, {ExactC("2 |/ 0", 2, 0), Near("2 |/ (pi/2)", 0, 2, 1e-15)});
    CheckUnder('G', kAllowComplex, {Near("2 |/ 100", 0, 2, 1e-10)});
    CheckUnder('M', kAllowComplex, {Near("2 |/ 250", 0, 2, 1e-10)});
}

// The whole text is verified before its first statement runs: a complex
// builder fails even after "allowcomplex", while a step that asks for complex
// arithmetic at run time finds it allowed.
TEST_F(MathFunctions, AllowComplexKeyword)
{
    CheckUnder('D', kRealOnly, {Fails("allowcomplex; 1 |_ 2", kErrResultIsComplex)});
    CheckUnder('D', kRealOnly, {ExactC("allowcomplex; sqrt(-4)", 0, 2)});
}

// Edge arguments give a value or a documented error id, never a crash.
TEST_F(MathFunctions, EdgeArgumentsNeverCrash)
{
    SweepEdges({"sqrt(%s)", "cbrt(%s)", "abs(%s)", "ceil(%s)", "floor(%s)", "int(%s)", "frac(%s)",
                "nint(%s)", "sign(%s)", "arg(%s)", "conj(%s)", "real(%s)", "imag(%s)", "%s |_ 1",
                "1 |/ %s", "%s |/ 1"},
               {});
    SweepEdges({"log(%s)", "ln(%s)"}, {kErrResultUndefined});
    SweepEdges({"root(%s, 8)", "root(3, %s)", "root(-2, %s)", "root(%s, -8)"}, {kErrResultInfinite});
}

} // namespace
