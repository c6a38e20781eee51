// Numbers at the edges, through the exported functions, each text evaluated
// once by text and once kept by handle (the two must agree): NaN in every
// operand of every operator and function, roots of whole degrees, complex
// quotients whose Smith ratio underflows and harmonic means of subnormal
// values against the reference table of data/edge_values.py, and result
// texts at the largest precision read back as the values they were written
// from.

#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <random>
#include <string>

#include "data/edge_values.h"
#include "function_rows.h"

namespace {

// Both paths through the exported functions: the error id and both parts.
struct SOutcome
{
    long lError;
    double dRe;
    double dIm;
};

SOutcome RunText(const char* szText)
{
    SOutcome o{0, 0.0, 0.0};
    o.dRe = yxEvalExpStrToComp(szText, &o.dIm);
    o.lError = yxGetLastErrorID();
    return o;
}

SOutcome RunKept(const char* szText)
{
    SOutcome o{0, 0.0, 0.0};
    const unsigned long long ullHandle = yxParseExp(szText);
    if (ullHandle == 0) {
        o.lError = yxGetLastErrorID();
        return o;
    }
    o.dRe = yxEvalExpHndlToComp(ullHandle, &o.dIm);
    o.lError = yxGetLastErrorID();
    yxDeleteExp(ullHandle);
    return o;
}

// The outcome of the text, after checking that the kept run agrees (NaNs
// agree whatever their sign bit).
SOutcome RunBoth(const std::string& sText)
{
    SCOPED_TRACE(sText);
    const SOutcome text = RunText(sText.c_str());
    const SOutcome kept = RunKept(sText.c_str());
    EXPECT_EQ(kept.lError, text.lError) << "kept by handle";
    if (text.lError == kNoError && kept.lError == kNoError) {
        EXPECT_TRUE(SameBits(kept.dRe, text.dRe)) << kept.dRe << " by handle, " << text.dRe << " by text";
        EXPECT_TRUE(SameBits(kept.dIm, text.dIm)) << kept.dIm << " by handle, " << text.dIm << " by text";
    }
    return text;
}

// Distance in units in the last place between two finite doubles.
uint64_t UlpsApart(double a, double b)
{
    auto key = [](double d) {
        int64_t i = 0;
        std::memcpy(&i, &d, sizeof i);
        return i < 0 ? INT64_MIN - i : i;
    };
    const int64_t ka = key(a);
    const int64_t kb = key(b);
    return ka > kb ? static_cast<uint64_t>(ka) - static_cast<uint64_t>(kb)
                   : static_cast<uint64_t>(kb) - static_cast<uint64_t>(ka);
}

std::string Literal(double d)
{
    char sz[40];
    std::snprintf(sz, sizeof sz, "%.17G", d);
    return sz;
}

class NumericEdges : public FunctionRows
{
protected:
    // The root text gives the power text's real value, bit for bit, with no error
    // and no imaginary part, real only, with complex results allowed and forced
    // (radians); with bInfinite, that value is an infinity.
    static void ExpectRootIsThePower(const char* szRoot, const char* szPower, bool bInfinite = false)
    {
        for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex, kForceComplex}) {
            Configure('R', ePolicy);
            SCOPED_TRACE(testing::Message() << szRoot << " (" << PolicyName(ePolicy) << ")");
            const SOutcome root = RunBoth(szRoot);
            const SOutcome power = RunBoth(szPower);
            EXPECT_EQ(root.lError, kNoError);
            EXPECT_EQ(power.lError, kNoError);
            EXPECT_TRUE(SameBits(root.dRe, power.dRe)) << root.dRe << " " << power.dRe;
            EXPECT_EQ(root.dIm, 0.0);
            if (bInfinite) {
                EXPECT_TRUE(std::isinf(root.dRe));
            }
        }
    }
};

// ---- NaN arguments ---------------------------------------------------------------

// What a text with a NaN operand gives: NaN in every part of the result
// without an error (a real NaN's imaginary part is 0), NaN in the part the
// operand builds, an error id, or a value that a documented rule gives.
enum ENaNOutcome
{
    kNaNOut,
    kNaNPart,
    kFailsWith,
    kGives
};

struct SNaNRow
{
    const char* szPattern;  // "N" stands for the NaN operand
    ENaNOutcome eOutcome;
    double dValue;        // kFailsWith: the id; kGives: the value
    bool bBuildsComplex;  // fails with 3140 when complex results are off
};

SNaNRow NaNOut(const char* szPattern, bool bBuildsComplex = false) { return {szPattern, kNaNOut, 0.0, bBuildsComplex}; }
SNaNRow NaNPart(const char* szPattern) { return {szPattern, kNaNPart, 0.0, true}; }
SNaNRow NaNFails(const char* szPattern, EYXError eError) { return {szPattern, kFailsWith, double(eError), false}; }
SNaNRow NaNGives(const char* szPattern, double dValue) { return {szPattern, kGives, dValue, false}; }

// Every operator and function that takes a number, with NaN in each operand.
const SNaNRow kNaNRows[] = {
    // Arithmetic and assignment.
    NaNOut("N + 2"),
    NaNOut("2 + N"),
    NaNOut("N - 2"),
    NaNOut("2 - N"),
    NaNOut("N * 2"),
    NaNOut("2 * N"),
    NaNOut("N / 2"),
    NaNOut("2 / N"),
    NaNOut("N % 2"),
    NaNOut("7 % N"),
    NaNOut("N ^ 3"),
    NaNOut("2 ^ N"),
    NaNOut("N ** 3"),
    NaNOut("2 ** N"),
    NaNOut("-N"),
    NaNOut("+N"),
    NaNOut("-(N)"),
    NaNOut("+(N)"),
    NaNOut("2 N"),
    NaNFails("N!", kErrResultUndefined),
    NaNOut("x = N; x++"),
    NaNOut("x = N; ++x"),
    NaNOut("x = N; x--"),
    NaNOut("x = N; --x"),
    NaNOut("x = N"),
    NaNOut("x += N"),
    NaNOut("x -= N"),
    NaNOut("x *= N"),
    NaNOut("x /= N"),
    NaNOut("x %= N"),
    NaNOut("x = N; x %= 2"),
    NaNOut("x = N; x <=> y; y"),
    // C's pow: any power 0 of anything, and 1 to any power, is 1.
    NaNGives("N ^ 0", 1),
    NaNGives("1 ^ N", 1),
    // NaN compares equal to anything.
    NaNGives("N == 2", 1),
    NaNGives("N < 2", 0),
    NaNGives("2 >= N", 1),
    NaNGives("N != 2", 0),
    // Bitwise: no bits to work on.
    NaNFails("N & 2", kErrOverflow),
    NaNFails("2 & N", kErrOverflow),
    NaNFails("N | 2", kErrOverflow),
    NaNFails("2 | N", kErrOverflow),
    NaNFails("N \\ 2", kErrOverflow),
    NaNFails("2 \\ N", kErrOverflow),
    NaNFails("N <-> 2", kErrOverflow),
    NaNFails("2 <-> N", kErrOverflow),
    NaNFails("N -> 2", kErrOverflow),
    NaNFails("2 -> N", kErrOverflow),
    NaNFails("~N", kErrOverflow),
    // Strings.
    NaNFails("left(\"abc\", N)", kErrOverflow),
    NaNFails("right(\"abc\", N)", kErrOverflow),
    NaNFails("mid(\"abc\", N, 1)", kErrOverflow),
    NaNFails("mid(\"abc\", 1, N)", kErrOverflow),
    NaNFails("s = \"abc\"; insert(s, \"x\", N)", kErrIndexOutOfBounds),
    NaNFails("s = \"abc\"; replace(s, \"x\", N)", kErrIndexOutOfBounds),
    NaNFails("s = \"abc\"; replace(s, \"x\", 1, N)", kErrIndexOutOfBounds),
    // Complex numbers.
    NaNPart("N |_ 2"),
    NaNPart("2 |_ N"),
    NaNOut("N |/ 1", true),
    NaNOut("1 |/ N", true),
    NaNOut("arg(N)", true),
    NaNOut("conj(N)", true),
    NaNOut("real(N)"),
    NaNGives("imag(N)", 0),
    NaNOut("abs(2 |_ N)", true),
    NaNOut("sqrt(N |_ 1)", true),
    NaNOut("(1 |_ 1) / (N |_ 1)", true),
    NaNOut("(N |_ 1) * (1 |_ 1)", true),
    NaNOut("(1 |_ 1) ^ N", true),
    // Functions.
    NaNOut("sin(N)"),
    NaNOut("cos(N)"),
    NaNOut("tan(N)"),
    NaNOut("cot(N)"),
    NaNOut("sec(N)"),
    NaNOut("csc(N)"),
    NaNOut("sinh(N)"),
    NaNOut("cosh(N)"),
    NaNOut("tanh(N)"),
    NaNOut("coth(N)"),
    NaNOut("sech(N)"),
    NaNOut("csch(N)"),
    NaNOut("arcsin(N)"),
    NaNOut("arccos(N)"),
    NaNOut("arctan(N)"),
    NaNOut("arccot(N)"),
    NaNOut("arcsec(N)"),
    NaNOut("arccsc(N)"),
    NaNOut("arcsinh(N)"),
    NaNOut("arccosh(N)"),
    NaNOut("arctanh(N)"),
    NaNOut("arccoth(N)"),
    NaNOut("arcsech(N)"),
    NaNOut("arccsch(N)"),
    NaNOut("asin(N)"),
    NaNOut("acos(N)"),
    NaNOut("atan(N)"),
    NaNOut("acot(N)"),
    NaNOut("asec(N)"),
    NaNOut("acsc(N)"),
    NaNOut("asinh(N)"),
    NaNOut("acosh(N)"),
    NaNOut("atanh(N)"),
    NaNOut("acoth(N)"),
    NaNOut("asech(N)"),
    NaNOut("acsch(N)"),
    // The inverses of a complex operand with a NaN part and a finite one.
    NaNOut("asin(N |_ 1)", true),
    NaNOut("asin(1 |_ N)", true),
    NaNOut("acos(N |_ 1)", true),
    NaNOut("acos(0 |_ N)", true),
    NaNOut("atan(N |_ 1)", true),
    NaNOut("atan(0 |_ N)", true),
    NaNOut("acot(N |_ 1)", true),
    NaNOut("acot(1 |_ N)", true),
    NaNOut("asec(N |_ 1)", true),
    NaNOut("asec(1 |_ N)", true),
    NaNOut("acsc(N |_ 0.5)", true),
    NaNOut("acsc(2 |_ N)", true),
    NaNOut("asinh(N |_ 1)", true),
    NaNOut("asinh(0 |_ N)", true),
    NaNOut("acosh(N |_ 1)", true),
    NaNOut("acosh(1 |_ N)", true),
    NaNOut("atanh(N |_ 1)", true),
    NaNOut("atanh(0 |_ N)", true),
    NaNOut("acoth(N |_ 1)", true),
    NaNOut("acoth(1 |_ N)", true),
    NaNOut("asech(N |_ 1)", true),
    NaNOut("asech(1 |_ N)", true),
    NaNOut("acsch(N |_ 1)", true),
    NaNOut("acsch(1 |_ N)", true),
    NaNOut("log(N)"),
    NaNOut("ln(N)"),
    NaNOut("sqrt(N)"),
    NaNOut("cbrt(N)"),
    NaNOut("abs(N)"),
    NaNOut("ceil(N)"),
    NaNOut("floor(N)"),
    NaNOut("int(N)"),
    NaNOut("frac(N)"),
    NaNOut("nint(N)"),
    NaNOut("sign(N)"),
    NaNOut("root(N, 8)"),
    NaNOut("root(N, -8)"),
    NaNOut("root(3, N)"),
    NaNOut("root(2, N)"),
    NaNOut("root(-3, N)"),
    NaNOut("root(0, N)"),
    NaNOut("root(2.5, N)"),
    // Statistics and random numbers; min and max pass over a NaN after the
    // first value, and range is their difference.
    NaNOut("rand(N)"),
    NaNOut("randrange(N, 2)"),
    NaNOut("randrange(2, N)"),
    NaNFails("randseed(N)", kErrOverflow),
    NaNOut("roll(N)"),
    NaNOut("roll(N, 2)"),
    NaNFails("roll(6, N)", kErrOverflow),
    NaNOut("comb(N, 2)"),
    NaNOut("comb(5, N)"),
    NaNOut("perm(N, 2)"),
    NaNOut("perm(5, N)"),
    NaNOut("min(N)"),
    NaNOut("min(N, 2)"),
    NaNGives("min(2, N)", 2),
    NaNOut("max(N)"),
    NaNOut("max(N, 2)"),
    NaNGives("max(2, N)", 2),
    NaNOut("range(N, 2)"),
    NaNGives("range(2, N)", 0),
    NaNOut("average(N, 2)"),
    NaNOut("average(2, N)"),
    NaNOut("amean(2, N)"),
    NaNOut("sum(N, 2)"),
    NaNOut("sum(2, N)"),
    NaNOut("stddev(N, 2)"),
    NaNOut("stddev(2, N)"),
    NaNOut("variance(N, 2)"),
    NaNOut("variance(2, N)"),
    NaNOut("gmean(N, 2)"),
    NaNOut("gmean(2, N)"),
    NaNOut("hmean(N, 2)"),
    NaNOut("hmean(2, N)"),
    NaNOut("rms(N, 2)"),
    NaNOut("rms(2, N)"),
    // Flow control, declarations and modes.
    NaNFails("seterror (N)", kErrOverflow),
    NaNOut("return (N)"),
    NaNFails("number a[N]", kErrIndexOutOfBounds),
    NaNFails("number a[3]; a[N]", kErrIndexOutOfBounds),
    NaNFails("precision N", kErrNegativePrecision),
};

std::string WithNaN(const char* szPattern, const char* szNaN)
{
    std::string s;
    for (const char* p = szPattern; *p != '\0'; ++p)
        s += *p == 'N' ? std::string(szNaN) : std::string(1, *p);
    return s;
}

TEST_F(NumericEdges, NaNInEveryOperandGivesNaNOrAnError)
{
    for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex, kForceComplex}) {
        Configure('R', ePolicy);
        for (const char* szNaN : {"ln(-1)", "((1E308*10)-(1E308*10))"}) {
            for (const SNaNRow& row : kNaNRows) {
                const std::string sText = WithNaN(row.szPattern, szNaN);
                SCOPED_TRACE(testing::Message() << sText << " (" << PolicyName(ePolicy) << ")");
                const SOutcome o = RunBoth(sText);
                if (row.bBuildsComplex && ePolicy == kRealOnly) {
                    EXPECT_EQ(o.lError, kErrResultIsComplex);
                } else if (row.eOutcome == kFailsWith) {
                    EXPECT_EQ(o.lError, static_cast<long>(row.dValue));
                } else if (row.eOutcome == kGives) {
                    EXPECT_EQ(o.lError, kNoError);
                    EXPECT_EQ(o.dRe, row.dValue);
                } else if (row.eOutcome == kNaNPart) {
                    EXPECT_EQ(o.lError, kNoError);
                    EXPECT_TRUE(std::isnan(o.dRe) != std::isnan(o.dIm)) << o.dRe << " |_ " << o.dIm;
                } else {
                    // NaN in every part; a real NaN's imaginary part is 0.
                    EXPECT_EQ(o.lError, kNoError);
                    EXPECT_TRUE(std::isnan(o.dRe) && (std::isnan(o.dIm) || o.dIm == 0.0)) << o.dRe << " |_ " << o.dIm;
                }
            }
        }
    }
}

// An inverse of a NaN and an infinite part keeps the parts C99's Annex G
// gives there (the reciprocal forms: the function of 1/z = 0); NaN stands
// for NaN, and a zero or an infinite part is compared without its sign,
// which Annex G leaves open.
TEST_F(NumericEdges, InversesOfNaNAndAnInfinityKeepTheirLimits)
{
    const double kNaN = std::nan("");
    const double kInf = HUGE_VAL;
    const double kHalfPi = 1.5707963267948966;
    const struct
    {
        const char* szPattern;  // "N" is NaN, "I" an infinity
        double dRe, dIm;
    } kRows[] = {
        {"asin(N |_ I)", kNaN, kInf},      {"asin(I |_ N)", kNaN, kInf},     {"acos(N |_ I)", kNaN, kInf},
        {"acos(-I |_ N)", kNaN, kInf},     {"atan(N |_ I)", kNaN, 0.0},      {"atan(I |_ N)", kHalfPi, 0.0},
        {"atan(-I |_ N)", -kHalfPi, 0.0},  {"acot(I |_ N)", 0.0, 0.0},       {"acot(N |_ -I)", 0.0, 0.0},
        {"asec(I |_ N)", kHalfPi, 0.0},    {"asec(N |_ I)", kHalfPi, 0.0},   {"acsc(N |_ I)", 0.0, 0.0},
        {"asinh(I |_ N)", kInf, kNaN},     {"asinh(N |_ -I)", kInf, kNaN},   {"acosh(-I |_ N)", kInf, kNaN},
        {"acosh(N |_ I)", kInf, kNaN},     {"atanh(I |_ N)", 0.0, kNaN},     {"atanh(N |_ I)", 0.0, kHalfPi},
        {"atanh(N |_ -I)", 0.0, -kHalfPi}, {"acoth(-I |_ N)", 0.0, 0.0},     {"asech(I |_ N)", 0.0, kHalfPi},
        {"asech(N |_ I)", 0.0, kHalfPi},   {"asech(-I |_ N)", 0.0, kHalfPi}, {"acsch(N |_ I)", 0.0, 0.0},
    };
    auto same = [](double dGot, double dExpected) {
        if (std::isnan(dExpected))
            return std::isnan(dGot);
        return dExpected == 0.0 || std::isinf(dExpected) ? std::fabs(dGot) == std::fabs(dExpected) : dGot == dExpected;
    };
    for (EComplexPolicy ePolicy : {kAllowComplex, kForceComplex}) {
        Configure('R', ePolicy);
        for (const auto& row : kRows) {
            std::string sText;
            for (const char* p = row.szPattern; *p != '\0'; ++p)
                sText += *p == 'N' ? "ln(-1)" : (*p == 'I' ? "1E300*1E300" : std::string(1, *p));
            SCOPED_TRACE(testing::Message() << sText << " (" << PolicyName(ePolicy) << ")");
            const SOutcome o = RunBoth(sText);
            EXPECT_EQ(o.lError, kNoError);
            EXPECT_TRUE(same(o.dRe, row.dRe) && same(o.dIm, row.dIm)) << o.dRe << " |_ " << o.dIm;
        }
    }
}

// An id without a long ends the run with 3100, as a bitwise operand beyond
// the range does, never with an id the conversion made up.
TEST_F(NumericEdges, SetErrorRefusesIdsBeyondLong)
{
    for (EComplexPolicy ePolicy : {kRealOnly, kForceComplex}) {
        Configure('R', ePolicy);
        CheckUnder('R', ePolicy,
                   {
                       Fails("seterror (1E19)", kErrOverflow),
                       Fails("seterror (-1E19)", kErrOverflow),
                       Fails("seterror (2^63)", kErrOverflow),
                       Fails("seterror (1E308*10)", kErrOverflow),
                       Fails("seterror (ln(-1))", kErrOverflow),
                       Fails("seterror (12345)", static_cast<EYXError>(12345)),
                       Fails("seterror (-5.9)", static_cast<EYXError>(-5)),
                   });
    }
}

// ---- Roots ---------------------------------------------------------------------------

// Whole degrees give the true root within 1 ulp (mpmath, data/edge_values.py),
// as the README says; in fact the nearest double on every row: the Newton
// step leaves an error far below the last rounding, so a first root or a
// residual that lost digits shows here as a row one ulp off.
TEST_F(NumericEdges, RootsOfWholeDegreesAreWithinOneUlp)
{
    for (EComplexPolicy ePolicy : {kRealOnly, kForceComplex}) {
        Configure('R', ePolicy);
        for (const SRootRow& row : kRootRows) {
            const std::string sText = "root(" + Literal(row.dDegree) + ", " + Literal(row.dRadicand) + ")";
            SCOPED_TRACE(testing::Message() << sText << " (" << PolicyName(ePolicy) << ")");
            const SOutcome o = RunBoth(sText);
            ASSERT_EQ(o.lError, kNoError);
            EXPECT_TRUE(SameBits(o.dRe, row.dRoot)) << o.dRe << " expected " << row.dRoot;
            EXPECT_EQ(o.dIm, 0.0);
        }
    }
}

// cbrt is the correctly rounded real cube root (negative for a negative
// operand, also under complex results) and the same number root(3, x) gives.
TEST_F(NumericEdges, CubeRootsAreCorrectlyRoundedAndMatchRoot)
{
    for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex, kForceComplex}) {
        Configure('R', ePolicy);
        for (const SCubeRootRow& row : kCubeRootRows) {
            const std::string sText = "cbrt(" + Literal(row.dRadicand) + ")";
            SCOPED_TRACE(testing::Message() << sText << " (" << PolicyName(ePolicy) << ")");
            const SOutcome o = RunBoth(sText);
            const SOutcome root = RunBoth("root(3, " + Literal(row.dRadicand) + ")");
            ASSERT_EQ(o.lError, kNoError);
            EXPECT_TRUE(SameBits(o.dRe, row.dRoot)) << o.dRe << " expected " << row.dRoot;
            EXPECT_TRUE(SameBits(o.dRe, root.dRe)) << o.dRe << " root(3, x) " << root.dRe;
            EXPECT_EQ(o.dIm, 0.0);
        }
    }
}

// A zero radicand under a negative degree gives what x ^ (1 / n) gives.
TEST_F(NumericEdges, RootOfZeroUnderANegativeDegreeIsThePower)
{
    const char* const kPairs[][2] = {
        {"root(-1, 0)", "0 ^ -1"},         {"root(-2, 0)", "0 ^ (1 / -2)"},         {"root(-0.5, 0)", "0 ^ -2"},
        {"root(-1, -1*0)", "(-1*0) ^ -1"}, {"root(-3, -1*0)", "(-1*0) ^ (1 / -3)"},
    };
    for (const auto& pair : kPairs)
        ExpectRootIsThePower(pair[0], pair[1], true);
    CheckUnder('R', kRealOnly,
               {Exact("root(-1, 0)", kInf), Exact("root(3, 1E300)", 1E100), Exact("root(2, 2)", std::sqrt(2.0))});
}

// A degree that is not whole gives what x ^ (1 / n) gives; an infinite degree
// is not a whole one (1 / inf is 0, so every radicand gives 1), and a NaN
// degree gives NaN as the power does.
TEST_F(NumericEdges, RootUnderAnInfiniteOrNaNDegreeIsThePower)
{
    const char* const kPairs[][2] = {
        {"root(1E300*1E300, -8)", "(-8) ^ (1 / (1E300*1E300))"},
        {"root(-1E300*1E300, -8)", "(-8) ^ (1 / (-1E300*1E300))"},
        {"root(1E300*1E300, 8)", "8 ^ (1 / (1E300*1E300))"},
        {"root(1E300*1E300, 0)", "0 ^ (1 / (1E300*1E300))"},
        {"root(-1E300*1E300, 0)", "0 ^ (1 / (-1E300*1E300))"},
        {"root(1E300*1E300, -1E300*1E300)", "(-1E300*1E300) ^ (1 / (1E300*1E300))"},
        {"root(1E300*1E300, 1E-320)", "1E-320 ^ (1 / (1E300*1E300))"},
        {"root(ln(-1), -8)", "(-8) ^ (1 / ln(-1))"},
        {"root(ln(-1), 8)", "8 ^ (1 / ln(-1))"},
    };
    for (const auto& pair : kPairs)
        ExpectRootIsThePower(pair[0], pair[1]);
    CheckUnder('R', kAllowComplex, {Exact("root(1E300*1E300, -8)", 1.0), Exact("root(1E300*1E300, 0)", 1.0)});
}

// ---- Roots of whole degrees against data/root_ref.py ------------------------------

struct SRootRefRow
{
    double dDegree;
    double dRadicand;
    double dRe;
    double dIm;
};

const SRootRefRow kRootRefRows[] = {
#include "data/root_ref.h"
};

// A literal for any radicand or degree, the infinities included.
std::string AnyLiteral(double d)
{
    if (std::isinf(d))
        return d > 0 ? "(1E300*1E300)" : "(-1E300*1E300)";
    return Literal(d);
}

// A part of a root: exactly 0 where the value lies on an axis, the same
// infinity, else within 2 ulps.
void ExpectRootPart(double dGot, double dTrue, const char* szPart)
{
    if (dTrue == 0.0 || std::isinf(dTrue))
        EXPECT_EQ(dGot, dTrue) << szPart;
    else
        EXPECT_LE(UlpsApart(dGot, dTrue), 2u) << szPart << " " << dGot << " expected " << dTrue;
}

// Negative radicands under even degrees give the principal root (root(2, -4)
// is 0 |_ 2, as sqrt(-4)), under odd degrees the real root; positive ones the
// real root. In real-only mode an even root of a negative radicand fails with
// 3140 and the others give the same numbers.
TEST_F(NumericEdges, RootsOfWholeDegreesMatchTheReference)
{
    for (EComplexPolicy ePolicy : {kRealOnly, kAllowComplex, kForceComplex}) {
        Configure('R', ePolicy);
        for (const SRootRefRow& row : kRootRefRows) {
            const std::string sText = "root(" + AnyLiteral(row.dDegree) + ", " + AnyLiteral(row.dRadicand) + ")";
            SCOPED_TRACE(testing::Message() << sText << " (" << PolicyName(ePolicy) << ")");
            const SOutcome o = RunBoth(sText);
            const bool bComplex = row.dRadicand < 0.0 && std::fmod(row.dDegree, 2.0) == 0.0;
            if (ePolicy == kRealOnly && bComplex) {
                EXPECT_EQ(o.lError, kErrResultIsComplex);
                continue;
            }
            ASSERT_EQ(o.lError, kNoError);
            ExpectRootPart(o.dRe, row.dRe, "re");
            ExpectRootPart(o.dIm, row.dIm, "im");
        }
    }
}

// ---- Complex division and harmonic means ---------------------------------------------------

// Every part of the quotient whose true value (exact rational arithmetic) is
// a normal double comes back within 4 ulps. The first row is a quotient
// whose Smith ratio underflows (its real part came out 88 % off).
TEST_F(NumericEdges, ComplexQuotientsKeepEveryNormalPart)
{
    Configure('R', kAllowComplex);
    for (const SDivisionRow& row : kDivisionRows) {
        const std::string sText =
            "(" + Literal(row.a) + " |_ " + Literal(row.ai) + ") / (" + Literal(row.b) + " |_ " + Literal(row.bi) + ")";
        SCOPED_TRACE(sText);
        const SOutcome o = RunBoth(sText);
        ASSERT_EQ(o.lError, kNoError);
        for (const auto& [dGot, dTrue] : {std::pair{o.dRe, row.dRe}, std::pair{o.dIm, row.dIm}}) {
            if (std::isfinite(dTrue) && std::fabs(dTrue) >= DBL_MIN) {
                EXPECT_LE(UlpsApart(dGot, dTrue), 4u) << dGot << " expected " << dTrue;
            }
        }
    }
}

// A divisor with a zero part: the quotient of the other part may overflow
// (an infinite part) while the part it does not enter stays finite; it came
// out NaN, as 0 times the overflowed quotient. Values from exact rationals.
TEST_F(NumericEdges, ComplexQuotientsByADivisorWithAZeroPart)
{
    const struct
    {
        const char* szText;
        double dRe;
        double dIm;
    } kRows[] = {
        {"(1E300 |_ 1) / (1E-300 |_ 0)", kInf, 9.999999999999999e+299},
        {"(1 |_ 1E300) / (0 |_ 1E-300)", kInf, -9.999999999999999e+299},
        {"(-3.5414394015079962E+162 |_ -6.6639356892494309E-67) / (0 |_ 9.3560307525122523E-249)",
         -7.122609860447552e+181, kInf},
        {"(2 |_ 1.3932868878725081E+203) / (-8.9212800418802891E-145 |_ 0)", -2.2418307581548254e+144, -kInf},
    };
    Configure('R', kAllowComplex);
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.szText);
        const SOutcome o = RunBoth(row.szText);
        ASSERT_EQ(o.lError, kNoError);
        for (const auto& [dGot, dTrue] : {std::pair{o.dRe, row.dRe}, std::pair{o.dIm, row.dIm}}) {
            if (std::isinf(dTrue))
                EXPECT_EQ(dGot, dTrue);
            else
                EXPECT_LE(UlpsApart(dGot, dTrue), 1u) << dGot << " expected " << dTrue;
        }
    }
}

// Reciprocals of subnormal values overflow; the mean is still the true one.
TEST_F(NumericEdges, HarmonicMeansOfSubnormalValues)
{
    Configure('R', kRealOnly);
    for (const SHmeanRow& row : kHmeanRows) {
        const std::string sText = std::string("hmean(") + row.szValues + ")";
        SCOPED_TRACE(sText);
        const SOutcome o = RunBoth(sText);
        ASSERT_EQ(o.lError, kNoError);
        EXPECT_LE(UlpsApart(o.dRe, row.dMean), 1u) << o.dRe << " expected " << row.dMean;
    }
    CheckUnder('R', kRealOnly,
               {
                   Exact("hmean(1E-310)", 1E-310),
                   Exact("hmean(1E-310, 1)", 2E-310),
                   Fails("hmean(1E-310, -1E-310)", kErrDivisionByZero),  // the reciprocals sum to 0
                   Exact("hmean(0, 1E-310)", 0),
               });
}

// ---- Result texts read back ----------------------------------------------------------------

// At the largest precision every number text the engine writes, in every
// base, is a literal it reads as the value written (base texts of negative
// numbers are two's complements, which read as positive numbers: they are
// left out).
TEST_F(NumericEdges, ResultTextsReadBackAsTheirValues)
{
    std::mt19937_64 random(51);
    std::vector<double> values = {DBL_MAX,
                                  DBL_MIN,
                                  5E-324,
                                  0.1,
                                  1.0 / 3.0,
                                  2.5,
                                  1E300,
                                  123456789.125,
                                  0x1p-1022,
                                  0x1.fffffffffffffp-1,
                                  0x1.23456789abcdefp-1000,
                                  -0.1,
                                  -DBL_MAX,
                                  -5E-324};
    for (int i = 0; i < 200; i++) {
        uint64_t ulBits = random() & 0x7fffffffffffffffULL;
        double d = 0.0;
        std::memcpy(&d, &ulBits, sizeof d);
        if (std::isfinite(d))
            values.push_back(i % 4 == 0 ? -d : d);
    }
    Configure('R', kRealOnly);
    yxSetFormattedResultPrecisionLimit(2000);
    for (char cBase : {'D', 'H', 'O', 'T', 'B'}) {
        for (double dValue : values) {
            if (cBase != 'D' && (dValue < 0.0 || dValue >= 0x1p64))
                continue;
            yxSetOutputBase(cBase);
            const std::string sValue = Literal(dValue);
            const char* szText = yxEvalExpStrToStr(sValue.c_str());
            ASSERT_NE(szText, nullptr);
            const std::string sWritten = szText;
            SCOPED_TRACE(testing::Message() << "base " << cBase << ", " << sValue << " written as " << sWritten.size()
                                            << " characters: " << sWritten);
            yxSetOutputBase('D');
            const SOutcome o = RunBoth(sWritten);
            ASSERT_EQ(o.lError, kNoError);
            EXPECT_TRUE(SameBits(o.dRe, dValue)) << o.dRe;
        }
    }
    yxSetOutputBase('D');
    yxSetFormattedResultPrecisionLimit(12);
}

}  // namespace
