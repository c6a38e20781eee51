/*
 * Tests the engine's numeric routines directly, without going through expressions. Tables of unary
 * and binary cases hold a function pointer, a name for messages, the arguments and the expected
 * double. One test walks each table through ExpectSame, which treats NaN as equal to NaN and tells
 * the two zeros apart. Other tests check agreement with the C++ math library and the accuracy and
 * saturation of the CORDIC sine and cosine. They also check the modulus, log-modulus and
 * reciprocal at magnitudes whose squares would overflow or underflow, and that whole-degree roots
 * come out the same with and without a fused multiply-add.
 */
#include "YXOperatorSupport.h"

#include "YXMathOperators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal as doubles, NaN matching NaN and the sign of zero counting.
void ExpectSame(double dActual, double dExpected, const char* pszWhat, double dArgument)
{
    // NaN is tested first because NaN compares unequal to everything, itself included.
    if (std::isnan(dExpected)) {
        EXPECT_TRUE(std::isnan(dActual)) << pszWhat << "(" << dArgument << ") = " << dActual;
        return;
    }
    EXPECT_EQ(dActual, dExpected) << pszWhat << "(" << dArgument << ")";
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared separately; for example
    // ArcHyperTangent(-0.0) must give -0.0.
    EXPECT_EQ(std::signbit(dActual), std::signbit(dExpected)) << pszWhat << "(" << dArgument << ")";
}

struct SUnaryCase
{
    double (*m_pfnRoutine)(double);
    const char* m_pszName;
    double m_dArgument;
    double m_dExpected;
};

const SUnaryCase kExactCases[] = {
    {YXU_Factorial, "Factorial", 5, 120},
    {YXU_Factorial, "Factorial", 0, 1},
    {YXU_Factorial, "Factorial", -3, 1},
    {YXU_Factorial, "Factorial", 2.5, 3.75},
    {YXU_Factorial, "Factorial", 3.5, 13.125},
    {YXU_Factorial, "Factorial", kNaN, 1},
    {YXU_Factorial, "Factorial", 170, 7.257415615308004e306},
    {YXU_Factorial, "Factorial", 171, kInf},
    {YXU_Factorial, "Factorial", 0x1p53, kInf},
    {YXU_Factorial, "Factorial", 1e300, kInf},
    {YXU_Factorial, "Factorial", kInf, kInf},
    {YXU_Sine, "Sine", 30, 0.5},
    {YXU_Cosine, "Cosine", 60, 0.5},
    {YXU_Sine, "Sine", 0, -0x1p-15},  // the first step always rotates
    {YXU_Sine, "Sine", kNaN, kNaN},
    {YXU_Cosine, "Cosine", kNaN, kNaN},
    {YXU_Tangent, "Tangent", kNaN, kNaN},
    {YXU_Log1P, "Log1P", 0, 0},
    {YXU_Log1P, "Log1P", 1e-20, 1e-20},
    {YXU_Log1P, "Log1P", -1, -kInf},
    {YXU_Log1P, "Log1P", kInf, kInf},
    {YXU_Log1P, "Log1P", -2, kNaN},
    {YXU_Log1P, "Log1P", kNaN, kNaN},
    {YXU_ArcHyperTangent, "ArcHyperTangent", 1, kInf},
    {YXU_ArcHyperTangent, "ArcHyperTangent", -1, -kInf},
    {YXU_ArcHyperTangent, "ArcHyperTangent", 1.5, kNaN},
    {YXU_ArcHyperTangent, "ArcHyperTangent", -kInf, kNaN},
    {YXU_ArcHyperTangent, "ArcHyperTangent", 1e-17, 1e-17},
    {YXU_ArcHyperTangent, "ArcHyperTangent", -0.0, -0.0},
    {YXU_ArcHyperTangent, "ArcHyperTangent", kNaN, kNaN},
    {YXU_ArcHyperCosine, "ArcHyperCosine", 1, 0},
    {YXU_ArcHyperCosine, "ArcHyperCosine", 0.5, kNaN},
    {YXU_ArcHyperCosine, "ArcHyperCosine", kNaN, kNaN},
    {YXU_ArcHyperCosine, "ArcHyperCosine", 2, 1.3169578969248166},
    {YXU_ArcHyperCosine, "ArcHyperCosine", kInf, kInf},
    {YXU_ArcHyperSine, "ArcHyperSine", 1e-9, 1e-9},
    {YXU_ArcHyperSine, "ArcHyperSine", -0.0, -0.0},
    {YXU_ArcHyperSine, "ArcHyperSine", -kInf, -kInf},
    {YXU_ArcHyperSine, "ArcHyperSine", kNaN, kNaN},
};

TEST(Numeric, ExactResults)
{
    for (const SUnaryCase& c : kExactCases)
        ExpectSame(c.m_pfnRoutine(c.m_dArgument), c.m_dExpected, c.m_pszName, c.m_dArgument);
}

// Beyond 2^26 both inverse hyperbolic functions are log(x) + ln 2.
TEST(Numeric, LargeArgumentsUseLogPlusLn2)
{
    const double kLn2 = 0.6931471805599453;
    // Exact equality requires the routine to add ln 2 to log(x) in this order, not merely to come
    // close.
    EXPECT_EQ(YXU_ArcHyperCosine(1e9), std::log(1e9) + kLn2);
    EXPECT_EQ(YXU_ArcHyperSine(1e9), std::log(1e9) + kLn2);
    EXPECT_EQ(YXU_ArcHyperSine(-1e9), -(std::log(1e9) + kLn2));
}

// The engine's own functions against the mathematics library over each branch of
// their definitions; they must be odd where the function is.
TEST(Numeric, InverseHyperbolicAndLog1PAgreeWithLibrary)
{
    // The arguments sit on both sides of each branch point: 0.5, just below and above 1, and 6e7
    // and 7e7 around 2^26 = 67108864. EXPECT_DOUBLE_EQ allows 4 ulps, while the oddness checks
    // demand exact equality.
    const double kArguments[] = {1e-12, 3e-8, 1e-4, 0.1, 0.3, 0.49, 0.5, 0.75, 0.999999, 1.0000001,
                                 1.5,   2.0,  2.5,  10,  1e3, 6e7,  7e7, 1e15, 1e300};
    for (double x : kArguments) {
        EXPECT_DOUBLE_EQ(YXU_Log1P(x), std::log1p(x)) << x;
        EXPECT_DOUBLE_EQ(YXU_ArcHyperSine(x), std::asinh(x)) << x;
        EXPECT_EQ(YXU_ArcHyperSine(-x), -YXU_ArcHyperSine(x)) << x;
        // atanh and log1p(-x) are taken only where they are real, below 1, and acosh only above 1.
        if (x < 1) {
            EXPECT_DOUBLE_EQ(YXU_ArcHyperTangent(x), std::atanh(x)) << x;
            EXPECT_EQ(YXU_ArcHyperTangent(-x), -YXU_ArcHyperTangent(x)) << x;
            EXPECT_DOUBLE_EQ(YXU_Log1P(-x), std::log1p(-x)) << x;
        }
        if (x > 1) {
            EXPECT_DOUBLE_EQ(YXU_ArcHyperCosine(x), std::acosh(x)) << x;
        }
    }
    EXPECT_NEAR(YXU_ArcHyperTangent(0.5), 0.5493061443, 1e-10);
}

// The CORDIC rotation tracks the true functions to about 2^-16 within its reach and
// stops turning at about 99.88 degrees; unreachable and unrepresentable angles all
// give the vector at the end of that reach.
TEST(Numeric, CordicWithinAndBeyondReach)
{
    for (int iDegrees = -90; iDegrees <= 90; iDegrees += 5) {
        const double dRadians = iDegrees * M_PI / 180;
        EXPECT_NEAR(YXU_Sine(iDegrees), std::sin(dRadians), 1e-4) << iDegrees;
        EXPECT_NEAR(YXU_Cosine(iDegrees), std::cos(dRadians), 1e-4) << iDegrees;
        // The tangent is checked only out to 60 degrees, with a looser bound, because its value
        // and the error in it grow toward 90.
        if (std::abs(iDegrees) <= 60) {
            EXPECT_NEAR(YXU_Tangent(iDegrees), std::tan(dRadians), 5e-4) << iDegrees;
        }
    }
    // At 180 degrees the rotation has already stopped at its limit of about 99.88 degrees, whose
    // sine is about 0.985.
    EXPECT_NEAR(YXU_Sine(180), 0.985, 1e-3);
    // Every one of these angles, infinity included, must give exactly the same vector as 180
    // degrees, with the sign following the sign of the angle.
    for (double dAngle : {1e5, 32767.0, 32768.0, 1e10, kInf}) {
        EXPECT_EQ(YXU_Sine(dAngle), YXU_Sine(180)) << dAngle;
        EXPECT_EQ(YXU_Cosine(dAngle), YXU_Cosine(180)) << dAngle;
        EXPECT_EQ(YXU_Sine(-dAngle), YXU_Sine(-180)) << dAngle;
    }
}

struct SBinaryCase
{
    double (*m_pfnRoutine)(double, double);
    const char* m_pszName;
    double m_dFirst;
    double m_dSecond;
    double m_dExpected;
};

// An infinite leg beats a NaN one, giving infinity, while NaN with a finite leg stays NaN.
const SBinaryCase kBinaryCases[] = {
    {YXU_Hypotenuse, "Hypotenuse", 3, 4, 5},
    {YXU_Hypotenuse, "Hypotenuse", 0, -7, 7},
    {YXU_Hypotenuse, "Hypotenuse", -7, 0, 7},
    {YXU_Hypotenuse, "Hypotenuse", 0, 0, 0},
    {YXU_Hypotenuse, "Hypotenuse", kInf, 3, kInf},
    {YXU_Hypotenuse, "Hypotenuse", kInf, kInf, kInf},
    {YXU_Hypotenuse, "Hypotenuse", -kInf, kNaN, kInf},
    {YXU_Hypotenuse, "Hypotenuse", kNaN, -kInf, kInf},
    {YXU_Hypotenuse, "Hypotenuse", kNaN, 1, kNaN},
    {YXU_Hypotenuse, "Hypotenuse", 1, kNaN, kNaN},
    {YXU_ComplexArg, "ComplexArg", 0, 1, M_PI / 2},
    {YXU_ComplexArg, "ComplexArg", -1, 0, M_PI},
    {YXU_ComplexLogAbs, "ComplexLogAbs", 0, 0, kNaN},
    {YXU_ComplexLogAbs, "ComplexLogAbs", kInf, 1, kInf},
    {YXU_ComplexLogAbs, "ComplexLogAbs", kInf, -kInf, kInf},
    {YXU_ComplexLogAbs, "ComplexLogAbs", kNaN, kInf, kInf},
    {YXU_ComplexLogAbs, "ComplexLogAbs", 1, 0, 0},
};

TEST(Numeric, BinaryExactResults)
{
    // Only the first argument is named in a failure message.
    for (const SBinaryCase& c : kBinaryCases)
        ExpectSame(c.m_pfnRoutine(c.m_dFirst, c.m_dSecond), c.m_dExpected, c.m_pszName, c.m_dFirst);
}

// Neither the hypotenuse nor the log of a modulus forms the squares.
TEST(Numeric, ModulusWithoutOverflowOrUnderflow)
{
    // 1e300 squared would overflow and 3e-300 squared would underflow to 0, so a result within 4
    // ulps shows the squares are never formed.
    EXPECT_DOUBLE_EQ(YXU_Hypotenuse(1e300, 1e300), 1e300 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(YXU_Hypotenuse(3e-300, 4e-300), 5e-300);
    EXPECT_DOUBLE_EQ(YXU_ComplexLogAbs(3, -4), std::log(5.0));
    EXPECT_DOUBLE_EQ(YXU_ComplexLogAbs(1e300, 1e300), std::log(1e300) + 0.5 * std::log(2.0));
    EXPECT_DOUBLE_EQ(YXU_ComplexLogAbs(1e-300, 0), std::log(1e-300));
}

struct SReciprocalCase
{
    double m_dReal;
    double m_dImag;
    double m_dExpectedReal;
    double m_dExpectedImag;
};

TEST(Numeric, ComplexReciprocal)
{
    // The second row expects -0.0: the imaginary part is negated even when it is zero.
    const SReciprocalCase kCases[] = {
        {0, 2, 0, -0.5},
        {4, 0, 0.25, -0.0},
        {0, 0, kNaN, kNaN},
        // Scaled by 1/|z| twice: 3 * 0.2 * 0.2 is one ulp above 0.12.
        {3, 4, (3 * 0.2) * 0.2, -(4 * 0.2) * 0.2},
    };
    for (const SReciprocalCase& c : kCases) {
        double dReal = c.m_dReal;
        double dImag = c.m_dImag;
        YXU_ComplexReciprocal(&dReal, &dImag);
        ExpectSame(dReal, c.m_dExpectedReal, "ComplexReciprocal real", c.m_dReal);
        ExpectSame(dImag, c.m_dExpectedImag, "ComplexReciprocal imaginary", c.m_dImag);
    }
    // Magnitudes whose squares would overflow.
    double dReal = 1e300;
    double dImag = -1e300;
    YXU_ComplexReciprocal(&dReal, &dImag);
    // 1 / (a + bi) = (a - bi) / |z|^2 = (1e300 + 1e300i) / 2e600, so each part is 0.5e-300.
    EXPECT_DOUBLE_EQ(dReal, 0.5e-300);
    EXPECT_DOUBLE_EQ(dImag, 0.5e-300);
    // A null real pointer must leave the imaginary part as it was.
    YXU_ComplexReciprocal(nullptr, &dImag);
    EXPECT_DOUBLE_EQ(dImag, 0.5e-300);
}

TEST(Numeric, InitializeReportsTrueEveryTime)
{
    EXPECT_TRUE(YXU_Initialize());
    EXPECT_TRUE(YXU_Initialize());
}

} // namespace

// Roots of whole degrees take their exact products by the fused multiply-add
// where the processor has one and by splitting elsewhere: the same digits on
// every machine, over radicands from the whole range (the ordinary ones and
// those beyond) and degrees small and large, of both signs.
TEST(Numeric, WholeDegreeRootsAgreeWithAndWithoutFusedMultiplyAdd)
{
    // The fixed seed makes the 20000 cases the same on every run.
    std::mt19937_64 rng(56);
    // Exponents below -1022 give subnormal radicands, and the top end reaches close to the largest
    // double.
    std::uniform_real_distribution<double> exponent(-1070.0, 1023.0);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> smallDegree(2, 100);
    std::uniform_int_distribution<int> largeDegree(101, 1 << 20);
    for (int i = 0; i < 20000; ++i) {
        const double x = std::ldexp(mantissa(rng), static_cast<int>(exponent(rng)));
        // Every third case uses degree 3; of the rest, those whose index is a multiple of 7 take a
        // large degree up to 2^20, and the others take 2 to 100. For example, index 14 draws a
        // large degree and stays positive.
        const double dMagnitude = i % 3 == 0 ? 3.0 : (i % 7 == 0 ? largeDegree(rng) : smallDegree(rng));
        // Every fifth case negates the degree, so index 0 computes root(-3, x).
        const double n = i % 5 == 0 ? -dMagnitude : dMagnitude;
        const double dFused = YXWholeDegreeRoot(n, x, true);
        const double dSplit = YXWholeDegreeRoot(n, x, false);
        // ASSERT stops at the first disagreement, so one bad case does not flood the output.
        ASSERT_EQ(dFused, dSplit) << "root(" << n << ", " << x << ")";
        // The tolerance is relative, 1e-12 of the root itself, so it scales from subnormal results
        // up to huge ones.
        ASSERT_NEAR(dSplit, std::pow(x, 1.0 / n), 1e-12 * dSplit) << "root(" << n << ", " << x << ")";
    }
}
