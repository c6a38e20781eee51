// Statistics, random numbers, combinations and permutations: value tables
// and generator draws through the exported functions, the array forms on
// datums under a context.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"
#include "YXProbsAndStatsOperators.h"
#include "YXYaxenAPI.h"
#include "eval_paths.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The Mersenne Twister as first published (1998): seeding by the
// multiplier 69069, draws y / (2^32 - 1) in [0, 1]. Written here apart from
// the engine's generator, so the two can be compared.
class ReferenceMT
{
public:
    explicit ReferenceMT(uint32_t ulSeed)
    {
        m_mt[0] = ulSeed;
        for (int i = 1; i < kN; i++)
            m_mt[i] = 69069u * m_mt[i - 1];
        m_i = kN;
    }

    double Next()
    {
        static const uint32_t kMag01[2] = {0u, 0x9908b0dfu};
        if (m_i >= kN) {
            int kk = 0;
            uint32_t y;
            for (; kk < kN - kM; kk++) {
                y = (m_mt[kk] & 0x80000000u) | (m_mt[kk + 1] & 0x7fffffffu);
                m_mt[kk] = m_mt[kk + kM] ^ (y >> 1) ^ kMag01[y & 1u];
            }
            for (; kk < kN - 1; kk++) {
                y = (m_mt[kk] & 0x80000000u) | (m_mt[kk + 1] & 0x7fffffffu);
                m_mt[kk] = m_mt[kk + (kM - kN)] ^ (y >> 1) ^ kMag01[y & 1u];
            }
            y = (m_mt[kN - 1] & 0x80000000u) | (m_mt[0] & 0x7fffffffu);
            m_mt[kN - 1] = m_mt[kM - 1] ^ (y >> 1) ^ kMag01[y & 1u];
            m_i = 0;
        }
        uint32_t y = m_mt[m_i++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return static_cast<double>(y) / 4294967295.0;
    }

private:
    static constexpr int kN = 624;
    static constexpr int kM = 397;
    uint32_t m_mt[kN];
    int m_i;
};

// A seed whose low 12 bits are all 0 would leave every word of the 1998
// seeding with those bits 0 (all words 0 for the seed 0); the engine starts it
// from the state std::mt19937 seeds for it instead. These are that
// generator's draws, on the engine's scale y / (2^32 - 1).
class WeakSeedMT
{
public:
    explicit WeakSeedMT(uint32_t ulSeed = 0) : m_mt(ulSeed) {}
    double Next() { return static_cast<double>(m_mt()) / 4294967295.0; }

private:
    std::mt19937 m_mt;
};

bool IsWeakSeed(uint32_t ulSeed) { return (ulSeed & 0xfffu) == 0; }

// The first draw after seeding with ulSeed.
double FirstDraw(uint32_t ulSeed)
{
    return IsWeakSeed(ulSeed) ? WeakSeedMT(ulSeed).Next() : ReferenceMT(ulSeed).Next();
}

// Compares a value with an expectation that may be NaN.
::testing::AssertionResult Same(double dActual, double dExpected)
{
    if (std::isnan(dExpected) ? std::isnan(dActual) : dActual == dExpected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dActual << " instead of " << dExpected;
}

// ---- Through the exported functions ---------------------------------------------

// Each test evaluates in a fresh private context, whose generator starts
// from the default seed. The variable notnum holds NaN.
class StatsApi : public EvalPaths
{
protected:
    void SetUp() override
    {
        EvalPaths::SetUp();
        DefineReal("notnum", kNaN);
    }

    // The value of the text through the exported functions; it must succeed.
    static double Value(const std::string& text)
    {
        const double dValue = yxEvalExpStrToNum(text.c_str());
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << text;
        return dValue;
    }
};

std::string Numbers(int iFirst, int iLast)
{
    std::string text;
    for (int i = iFirst; i <= iLast; i++)
        text += (text.empty() ? "" : ",") + std::to_string(i);
    return text;
}

TEST_F(StatsApi, StatisticsOfOperandLists)
{
    CheckRows({
        {"sum(1, 2, 3.5)", 6.5},
        {"sum(-4)", -4.0},
        {"sum(x, y, 1)", 3.4},
        {"average(1, 2, 6)", 3.0},
        {"amean(1, 2, 6)", 3.0},
        {"variance(2, 4)", 2.0},
        {"variance(2, 4, 4, 4, 5, 5, 7, 9)", 32.0 / 7.0},  // sample, not population (4)
        {"stddev(2, 4)", std::sqrt(2.0)},
        {"rms(3, 4)", std::sqrt(12.5)},
        {"gmean(2, 8)", 4.0},
        {"hmean(1, 2, 4)", 12.0 / 7.0},
        {"hmean(0, 0)", 0.0},
        {"min(4, -2, 9)", -2.0},
        {"max(4, -2, 9)", 9.0},
        {"max(x, 2)", 2.5},
        {"range(4, -2, 9)", 11.0},
        {"range(5)", 0.0},
        {"comb(5, 5)", 1.0},
        {"comb(5, 6)", 0.0},
        {"comb(5, 2)", 10.0},
        {"comb(10, 3)", 120.0},
        {"comb(4.9, 2.2)", 6.0},
        {"comb(170, 170)", 1.0},
        {"perm(5, 2)", 20.0},
        {"perm(5, 0)", 1.0},
        {"perm(5, 6)", 0.0},
        {"perm(10, 3)", 720.0},
        {"sum(\"a\")", kErrTypeMismatch},
        {"comb(171, 1)", kErrOverflow},
        {"comb(1, 171)", kErrOverflow},
        {"perm(170.5, 171)", kErrOverflow},
        {"perm(-1, 2)", kErrResultUndefined},
        {"comb(2, -0.5)", kErrResultUndefined},
        {"comb(-1, notnum)", kErrResultUndefined},
    });
    const std::string thirtyTwo = "max(" + Numbers(1, 32) + ")";
    const std::string thirtyThree = "max(" + Numbers(1, 33) + ")";
    Check({thirtyTwo.c_str(), 32.0});
    Check({thirtyThree.c_str(), kErrTooManyOperands});
}

TEST_F(StatsApi, NotANumber)
{
    const char* kTexts[] = {
        "variance(7)",      "stddev(7)",       "gmean(4, notnum)", "hmean(1, notnum)",
        "hmean(0, notnum)", "max(notnum, 3)",  "min(notnum, 3)",   "range(notnum, 1)",
        "comb(notnum, 2)",  "perm(5, notnum)", "roll(notnum)",     "rms(1E300, notnum)",
    };
    for (const char* szText : kTexts)
        EXPECT_TRUE(std::isnan(Value(szText))) << szText;
    // A NaN after the first value never replaces the current one.
    EXPECT_EQ(Value("min(3, notnum, 1)"), 1.0);
    EXPECT_EQ(Value("max(3, notnum, 1)"), 3.0);
    EXPECT_EQ(Value("range(1, notnum)"), 0.0);
}

// A zero makes the harmonic mean 0; reciprocals that cancel have no mean; a
// negative value has no geometric mean.
TEST_F(StatsApi, MeansOfZerosAndNegatives)
{
    CheckRows({
        {"hmean(0, 1)", 0.0},
        {"hmean(0, 8)", 0.0},
        {"hmean(1, 0)", 0.0},
        {"hmean(5, 0, -5)", 0.0},
        {"hmean(2, -2, 4)", 12.0},
        {"hmean(-2, -4)", -8.0 / 3.0},
        {"hmean(1, -1)", kErrDivisionByZero},
        {"hmean(1, 1, -0.5)", kErrDivisionByZero},
        {"gmean(-2, -8)", kErrResultUndefined},
        {"gmean(2, -8)", kErrResultUndefined},
        {"gmean(-0.5)", kErrResultUndefined},
        {"gmean(0, 5)", 0.0},
        {"gmean(4, 9)", 6.0},
    });
}

// Each true value is a normal double, though a plain sum, product or sum of
// squares would overflow or underflow on the way. The references are the
// exact values rounded once (rational arithmetic in Python); one-shot and
// kept runs must both come within a few units in the last place.
TEST_F(StatsApi, NoOverflowOrUnderflowOnTheWay)
{
    struct SCase
    {
        const char* szText;
        double dExpected;
    };
    const SCase kCases[] = {
        {"average(1E308, 1E308)", 1e308},
        {"average(1.5E308, 1.7E308, 1E308)", 1.4e308},
        {"average(1E308, 1E308, -1E308)", 1e308 / 3.0},
        {"rms(1E-200, 1E-200)", 1e-200},
        {"rms(3E-200, 4E-200)", 3.5355339059327375e-200},
        {"rms(1E200, 1E200, 1E200)", 1e200},
        {"rms(1E-170, 1E-300)", 7.071067811865475e-171},
        {"stddev(1E200, -1E200)", 1.414213562373095e200},
        {"stddev(1E-200, 3E-200)", 1.414213562373095e-200},
        {"variance(1.2E154, -1.2E154, 0)", 1.4400000000000002e308},
        {"stddev(1.2E154, -1.2E154, 0)", 1.2e154},
        {"gmean(1E100, 1E100, 1E100, 1E100)", 1e100},
        {"gmean(1E-300, 1E-300, 1E-300)", 1e-300},
        {"gmean(1E300, 1E300, 2)", 1.2599210498948733e200},
        {"gmean(1E-300, 1E-300, 1E-300, 7)", 1.6265765616977857e-225},
        {"gmean(1E200, 1E200, 1E-100, 1E-100)", 1e50},
        {"gmean(2^1000, 2^1000, 2^1000)", std::ldexp(1.0, 1000)},
        {"hmean(3E-308, 3E-308, 3E-308, 3E-308, 3E-308, 3E-308)", 3e-308},
        {"hmean(3E-308, 1E-307, 2, 3E-308, 3E-308, 3E-308, 3E-308)", 3.9622641509433966e-308},
    };
    for (const SCase& c : kCases) {
        const double dOneShot = Value(c.szText);
        EXPECT_NEAR(dOneShot, c.dExpected, 1e-15 * c.dExpected) << c.szText;
        const unsigned long long ullHandle = yxParseExp(c.szText);
        ASSERT_NE(ullHandle, 0ULL) << c.szText;
        EXPECT_EQ(EvalBits(yxEvalExpHndlToNum(ullHandle)), EvalBits(dOneShot)) << c.szText;
        yxDeleteExp(ullHandle);
    }
}

// comb and perm count in whole numbers: every count below 2^53 is exact
// (the references add up Pascal's triangle and multiply in 64-bit integers),
// larger ones are the nearest double (Python's float of the exact integer).
TEST_F(StatsApi, CombAndPermAreExact)
{
    const uint64_t kExactLimit = uint64_t{1} << 53;
    const uint64_t kTooLarge = ~uint64_t{0};
    std::vector<uint64_t> row(1, 1);  // C(n, 0 .. n), kTooLarge once beyond 2^53
    long lCombChecked = 0;
    long lPermChecked = 0;
    for (int n = 0; n <= 170; n++) {
        if (n > 0) {
            std::vector<uint64_t> next(static_cast<size_t>(n) + 1, 1);
            for (int k = 1; k < n; k++) {
                const uint64_t a = row[static_cast<size_t>(k) - 1], b = row[static_cast<size_t>(k)];
                next[static_cast<size_t>(k)] = a >= kExactLimit || b >= kExactLimit ? kTooLarge : a + b;
            }
            row.swap(next);
        }
        uint64_t ullPerm = 1;
        for (int k = 0; k <= n; k++) {
            const uint64_t ullComb = row[static_cast<size_t>(k)];
            if (ullComb < kExactLimit) {
                const std::string text = "comb(" + std::to_string(n) + ", " + std::to_string(k) + ")";
                ASSERT_EQ(yxEvalExpStrToNum(text.c_str()), static_cast<double>(ullComb)) << text;
                lCombChecked++;
            }
            if (ullPerm < kExactLimit) {
                const std::string text = "perm(" + std::to_string(n) + ", " + std::to_string(k) + ")";
                ASSERT_EQ(yxEvalExpStrToNum(text.c_str()), static_cast<double>(ullPerm)) << text;
                lPermChecked++;
                ullPerm = k < n ? ullPerm * static_cast<uint64_t>(n - k) : ullPerm;
            }
        }
    }
    EXPECT_EQ(lCombChecked, 4797);
    EXPECT_EQ(lPermChecked, 1593);
    CheckRows({
        {"comb(23, 2) == 253", SEvalExpected::Boolean(true)},
        {"int(perm(24, 1))", 24.0},
        {"comb(30, 15)", 155117520.0},
        {"comb(60, 30)", 1.1826458156486142e17},
        {"comb(100, 50)", 1.008913445455642e29},
        {"comb(150, 75)", 9.282606973670878e43},
        {"comb(170, 85)", 9.144841845131556e49},
        {"perm(100, 20)", 1.3039950182047124e39},
        {"perm(170, 60)", 4.569454423495434e128},
        {"perm(170, 170)", 7.257415615307999e306},
    });
}

TEST_F(StatsApi, DefaultSeedDrawsMatchTheReference)
{
    // The published first draws of the generator seeded with 4357.
    EXPECT_EQ(Value("rand(1)"), 0.8173300600185361);
    EXPECT_EQ(Value("rand(1)"), 0.9990608997175147);
    EXPECT_EQ(Value("rand(1)"), 0.5103543725587322);
    // Past the first regeneration of the state (624 words).
    ReferenceMT reference(4357);
    for (int i = 0; i < 3; i++)
        reference.Next();
    for (int i = 3; i < 1300; i++)
        ASSERT_EQ(Value("rand(1)"), reference.Next()) << "draw " << i;
}

TEST_F(StatsApi, SeededDrawsMatchTheReference)
{
    EXPECT_EQ(Value("randseed(5)"), 5.0);
    ReferenceMT reference(5);
    for (int i = 0; i < 1300; i++)
        ASSERT_EQ(Value("rand(1)"), reference.Next()) << "draw " << i;
    // Reseeding starts the same sequence again, in the same run too.
    ReferenceMT again(5);
    EXPECT_EQ(Value("rand(1); randseed(5); rand(1)"), again.Next());
}

TEST_F(StatsApi, SeedsTruncateToTheLow32BitsOfTheirMagnitude)
{
    // Each seed text reseeds like the plain seed beside it.
    struct SCase
    {
        const char* szSeed;
        uint32_t ulSeed;
    };
    const SCase kCases[] = {
        {"5.9", 5},      {"-5.2", 5},  {"-0.5", 0},  {"4294967301", 5},
        {"2^40 + 7", 7}, {"1E300", 0}, {"1E309", 0}, {"-1E309", 0},
    };
    for (const SCase& c : kCases) {
        const std::string text = std::string("randseed(") + c.szSeed + "); rand(1)";
        EXPECT_EQ(Value(text), FirstDraw(c.ulSeed)) << c.szSeed;
    }
    // NaN names no seed: 3100, and the generator goes on as it was.
    EXPECT_EQ(Value("randseed(5)"), 5.0);
    Check({"randseed(notnum)", kErrOverflow});
    EXPECT_EQ(Value("rand(1)"), FirstDraw(5));
    // The seed is the result, whatever it is.
    EXPECT_EQ(Value("randseed(5.9)"), 5.9);
    EXPECT_TRUE(std::isinf(Value("randseed(1E309)")));
}

// Every seed whose 32 bits are 0 starts the same working sequence; none
// leaves the generator drawing 0.
TEST_F(StatsApi, SeedsOfZeroStartAWorkingSequence)
{
    WeakSeedMT r;
    const double p1 = r.Next(), p2 = r.Next(), p3 = r.Next();
    EXPECT_EQ(p1, 0.5488135024320365);  // the value the README quotes
    const char* const kSeeds[] = {"0", "0.5", "-0.5", "4294967296", "-4294967296.5"};
    for (const char* szSeed : kSeeds) {
        const std::string text = std::string("randseed(") + szSeed + "); rand(1)";
        Check({text.c_str(), p1});
    }
    CheckRows({
        {"randseed(0); rand(1); rand(1)", p2},
        {"randseed(0); roll(6)", std::floor(p1 * 6.0) + 1.0},
        {"randseed(0); randrange(1, 6)", 1.0 + std::floor(p1 * 6.0)},
        {"randseed(0); rand(1) + rand(1) + rand(1)", p1 + p2 + p3},
    });
    // Past the first regeneration of the state.
    EXPECT_EQ(Value("randseed(0)"), 0.0);
    WeakSeedMT reference;
    for (int i = 0; i < 1300; i++)
        ASSERT_EQ(Value("rand(1)"), reference.Next()) << "draw " << i;
}

// Seeds m 2^k (m odd, k from 12 to 31) left the multiplicative seeding with
// k zero low bits in every word: 2^31 drew 8 distinct values in 2,000. They
// now start from std::mt19937's seeding of the same seed; draws are spread
// and roll(6) is even. Seeds with any of their low 12 bits set keep the
// multiplicative seeding's sequence.
TEST_F(StatsApi, SeedsWithManyZeroLowBitsDrawWell)
{
    const unsigned long long ullDraw = yxParseExp("rand(1)");
    const unsigned long long ullRoll = yxParseExp("roll(6)");
    ASSERT_NE(ullDraw, 0ULL);
    ASSERT_NE(ullRoll, 0ULL);
    const uint32_t kOdd[] = {1, 3, 5, 4095, 123457};
    for (uint32_t m : kOdd) {
        for (int k = 12; k <= 31; k++) {
            const uint32_t ulSeed = static_cast<uint32_t>(m << k);
            SCOPED_TRACE(testing::Message() << "seed " << ulSeed);
            Value("randseed(" + std::to_string(ulSeed) + ")");
            WeakSeedMT reference(ulSeed);
            std::set<double> distinct;
            for (int i = 0; i < 2000; i++) {
                const double p = yxEvalExpHndlToNum(ullDraw);
                ASSERT_EQ(p, reference.Next()) << "draw " << i;
                distinct.insert(p);
            }
            EXPECT_GE(distinct.size(), 1998u);
            // Chi-square of 6,000 rolls over 6 faces, 5 degrees of freedom:
            // 20.5 is exceeded with probability 0.001.
            long lFaces[6] = {0, 0, 0, 0, 0, 0};
            for (int i = 0; i < 6000; i++) {
                const long lFace = static_cast<long>(yxEvalExpHndlToNum(ullRoll));
                ASSERT_TRUE(lFace >= 1 && lFace <= 6) << lFace;
                lFaces[lFace - 1]++;
            }
            double dChiSquare = 0.0;
            for (long lCount : lFaces)
                dChiSquare += (lCount - 1000.0) * (lCount - 1000.0) / 1000.0;
            EXPECT_LT(dChiSquare, 20.5);
        }
    }
    // Seeds with a low bit set: the multiplicative seeding, past the first
    // regeneration of the state.
    const uint32_t kKept[] = {3, 6144, 2048, 4097, 0x80000800u, 0xfffff001u};
    for (uint32_t ulSeed : kKept) {
        Value("randseed(" + std::to_string(ulSeed) + ")");
        ReferenceMT reference(ulSeed);
        for (int i = 0; i < 700; i++)
            ASSERT_EQ(yxEvalExpHndlToNum(ullDraw), reference.Next()) << "seed " << ulSeed << ", draw " << i;
    }
    yxDeleteExp(ullDraw);
    yxDeleteExp(ullRoll);
}

// randrange takes its bounds in either order; a die needs at least one side.
TEST_F(StatsApi, RangesInEitherOrderAndDiceWithoutSides)
{
    ReferenceMT r(11);
    const double p1 = r.Next(), p2 = r.Next();
    struct SCase
    {
        const char* szText;
        SEvalExpected expected;
    };
    const SCase kCases[] = {
        {"randrange(5, 1)", 1.0 + std::floor(p1 * 5.0)},
        {"randrange(6, 1) + randrange(6, 1)", 2.0 + std::floor(p1 * 6.0) + std::floor(p2 * 6.0)},
        {"randrange(3, 1)", 1.0 + std::floor(p1 * 3.0)},
        {"randrange(-2.5, -7.9)", -7.0 + std::floor(p1 * 6.0)},
        {"randrange(3.9, -1.5)", -1.0 + std::floor(p1 * 5.0)},
        {"roll(1)", 1.0},
        {"roll(1.9, 3)", 3.0},
        {"roll(0)", kErrOverflow},
        {"roll(0.5)", kErrOverflow},
        {"roll(-1)", kErrOverflow},
        {"roll(-6.5)", kErrOverflow},
        {"roll(0, 3)", kErrOverflow},
        {"roll(0.5, 0)", kErrOverflow},
    };
    for (const SCase& c : kCases) {
        const std::string text = std::string("randseed(11); ") + c.szText;
        Check({text.c_str(), c.expected});
    }
}

TEST_F(StatsApi, DrawsScaleAndRound)
{
    // Each text after randseed(11), with its value from the reference draws.
    ReferenceMT r(11);
    struct SCase
    {
        const char* szText;
        double dExpected;
    };
    const double p1 = r.Next(), p2 = r.Next(), p3 = r.Next(), p4 = r.Next(), p5 = r.Next();
    const SCase kCases[] = {
        {"rand(10)", p1 * 10.0},
        {"rand(-3)", p1 * -3.0},
        {"randrange(1, 6)", 1.0 + std::floor(p1 * 6.0)},
        {"randrange(-10, 10)", -10.0 + std::floor(p1 * 21.0)},
        // Non-whole bounds are truncated toward zero.
        {"randrange(1.5, 3.9)", 1.0 + std::floor(p1 * 3.0)},
        {"randrange(-2.5, 2.5)", -2.0 + std::floor(p1 * 5.0)},
        {"roll(6.5)", std::floor(p1 * 6.0) + 1.0},
        {"roll(6.5, 2)", std::floor(p1 * 6.0) + std::floor(p2 * 6.0) + 2.0},
        {"roll(6)", std::floor(p1 * 6.0) + 1.0},
        {"roll(20, 1)", std::floor(p1 * 20.0) + 1.0},
        {"roll(6, 3)", std::floor(p1 * 6.0) + std::floor(p2 * 6.0) + std::floor(p3 * 6.0) + 3.0},
        {"roll(6, 2.9)", std::floor(p1 * 6.0) + std::floor(p2 * 6.0) + 2.0},
        {"roll(6, 0)", 0.0},
        {"roll(6, -2)", 0.0},
        {"roll(6, 2); rand(1)", p3},
        {"rand(1); rand(1); rand(1); rand(1); rand(1)", p5},
    };
    (void)p4;
    for (const SCase& c : kCases) {
        const std::string text = std::string("randseed(11); ") + c.szText;
        Check({text.c_str(), c.dExpected});
    }
}

// The mapping of a draw onto whole numbers: the draw of exactly 1 gives the
// top value, the largest draw below 1 the same, and non-whole bounds are
// truncated toward zero first.
TEST(StatsDraws, DrawOfOneGivesTheTopValue)
{
    const double kBelowOne = 4294967294.0 / 4294967295.0;
    struct SCase
    {
        double p, a, b;
        double dRange;  // randrange(a, b)
        double dDie;    // roll(b)
    };
    const SCase kCases[] = {
        {1.0, 1, 6, 6, 6},     {kBelowOne, 1, 6, 6, 6}, {0.0, 1, 6, 1, 1},      {0.5, 1, 6, 4, 4},
        {1.0, 5, 5, 5, 5},     {1.0, -10, 10, 10, 10},  {1.0, 1.5, 3, 3, 3},    {0.0, 1.5, 3, 1, 1},
        {1.0, 1.5, 3.5, 3, 3}, {0.99, 1, 6.5, 6, 6},    {1.0, -2.5, 2.5, 2, 2}, {1.0, 0, 1E15, 1E15, 1E15},
        {1.0, 1, 1, 1, 1},     {1.0, 0, 0.5, 0, 1},  // fewer than one side (roll refuses it): 1
        {1.0, 6, 1, 6, 1},     {0.0, 6, 1, 1, 1},    // a above b: from b to a
        {0.5, 5, 1, 3, 1},     {1.0, 3.5, 1.5, 3, 1},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << ", a " << c.a << ", b " << c.b);
        EXPECT_EQ(YXStatRangeStep(c.p, c.a, c.b), c.dRange);
        EXPECT_EQ(YXStatDieFace(c.p, c.b), c.dDie);
    }
    EXPECT_TRUE(std::isnan(YXStatRangeStep(1.0, kNaN, 6)));
    EXPECT_TRUE(std::isnan(YXStatDieFace(1.0, kNaN)));
}

// Every draw below 1 keeps the value it always had, and none leaves the range.
TEST(StatsDraws, DrawsBelowOneKeepTheirValues)
{
    ReferenceMT reference(12345);
    const double kRanges[][2] = {{1, 6}, {-10, 10}, {0, 0}, {3, 1000000}, {-7, -2}};
    for (int i = 0; i < 5000; i++) {
        const double p = reference.Next();
        ASSERT_LT(p, 1.0);
        for (const auto& r : kRanges) {
            const double dValue = YXStatRangeStep(p, r[0], r[1]);
            ASSERT_EQ(dValue, r[0] + std::floor(p * (r[1] - r[0] + 1.0)));
            ASSERT_GE(dValue, r[0]);
            ASSERT_LE(dValue, r[1]);
        }
        ASSERT_EQ(YXStatDieFace(p, 6), std::floor(p * 6.0) + 1.0);
    }
}

TEST_F(StatsApi, RollCountIsCappedAndEndsPromptly)
{
    const auto start = std::chrono::steady_clock::now();
    CheckRows({{"roll(6, 1E15)", kErrOverflow}, {"roll(6, 1000001)", kErrOverflow}, {"roll(6, 1E300)", kErrOverflow}});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // At the cap every roll is made.
    ReferenceMT reference(3);
    double dSum = 0.0;
    for (int i = 0; i < 1000000; i++)
        dSum += std::floor(reference.Next() * 6.0) + 1.0;
    EXPECT_EQ(Value("randseed(3); roll(6, 1E6)"), dSum);
    // The count is truncated before it is checked.
    EXPECT_EQ(Value("randseed(3); roll(6, 1000000.5)"), dSum);
}

TEST_F(StatsApi, ComplexOperandsUseTheirRealParts)
{
    // (-4)^0.5 is 2i, with a real part of about 1E-16.
    yxSetAllowComplexResults(true);
    double dImag = 1.0;
    EXPECT_NEAR(yxEvalExpStrToComp("sum((-4)^0.5, 3)", &dImag), 3.0, 1E-15);
    EXPECT_EQ(dImag, 0.0);
    EXPECT_NEAR(yxEvalExpStrToComp("max((-4)^0.5, -1)", &dImag), 0.0, 1E-15);
    EXPECT_EQ(dImag, 0.0);
}

TEST_F(StatsApi, ArrayFormsOfDeclaredArrays)
{
    // A declared array holds zeros: only the array form gives 0 here.
    CheckRows({
        {"number a[4]; sum(a, 100)", 0.0},
        {"number a[4]; average(a, 9)", 0.0},
        {"number a[4]; sum(a[1], 100)", 100.0},               // an element is one value
        {"number a[4]; max(7, a)", 7.0},                      // only the first operand can be the array
        {"number m[2, 3]; sum(m, 7)", kErrIndexOutOfBounds},  // two dimensions have no list
        {"number a[2, 2]; a[1, 1] = 5; sum(a)", kErrIndexOutOfBounds},
        {"number m[2, 2]; average(7, m)", kErrIndexOutOfBounds},
        {"number m[2, 2]; m[1, 1] = 5; sum(m[1, 1], 1)", 6.0},  // an element is one value
    });
    // No items (a[0] is 0): a pick is NaN, where a die of 0 sides gives 1.
    EXPECT_TRUE(std::isnan(Value("number a[4]; roll(a)")));
}

TEST_F(StatsApi, ArrayFormsOfHostArrays)
{
    // A linked array: the statistics read the host's memory at every run.
    double dData[8] = {2, 4, 4, 4, 5, 5, 7, 9};
    ASSERT_TRUE(yxLinkNumArray('G', "h", dData, 1, 8, -1, -1, -1, -1, -1));
    CheckRows({
        {"sum(h, 100)", 40.0},
        {"average(h)", 5.0},
        {"variance(h)", 32.0 / 7.0},
        {"stddev(h)", std::sqrt(32.0 / 7.0)},
        {"min(h)", 2.0},
        {"max(h)", 9.0},
        {"range(h)", 7.0},
        {"rms(h)", std::sqrt(232.0 / 8.0)},
        {"sum(h[7], 1)", 10.0},
    });
    dData[7] = -1.0;
    Check({"range(h)", 8.0});

    // An engine array of items for roll: a[0] = 3 items, then 10, 20, 30.
    ASSERT_NE(yxCreateNumArray('G', "a", 1, 4, -1, -1, -1, -1, -1), 0ULL);
    const double kItems[4] = {3, 10, 20, 30};
    for (long i = 0; i < 4; i++)
        ASSERT_TRUE(yxSetNumArrayElement('G', "a", kItems[i], 1, i, -1, -1, -1, -1, -1));
    ReferenceMT reference(9);
    double dExpected = 0.0;
    for (int i = 0; i < 5; i++)
        dExpected += kItems[static_cast<int>(std::floor(reference.Next() * 3.0)) + 1];
    Check({"randseed(9); roll(a, 5)", dExpected});

    // Other element types are refused; a complex array gives its real parts.
    ASSERT_NE(yxCreateBoolArray('G', "b", 1, 3, -1, -1, -1, -1, -1), 0ULL);
    ASSERT_NE(yxCreateStrArray('G', "s", 8, 1, 3, -1, -1, -1, -1, -1), 0ULL);
    ASSERT_NE(yxCreateComplexArray('G', "c", 1, 2, -1, -1, -1, -1, -1), 0ULL);
    ASSERT_TRUE(yxSetComplexArrayElement('G', "c", 1.0, 5.0, 1, 0, -1, -1, -1, -1, -1));
    ASSERT_TRUE(yxSetComplexArrayElement('G', "c", 3.0, -7.0, 1, 1, -1, -1, -1, -1, -1));
    CheckRows({
        {"sum(b)", kErrTypeMismatch},
        {"max(s)", kErrTypeMismatch},
    });
    double dImag = 1.0;
    EXPECT_EQ(yxEvalExpStrToComp("average(c)", &dImag), 2.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    EXPECT_EQ(dImag, 0.0);
}

// ---- Array forms on datums ------------------------------------------------------------

// Operators of the family under a context (their root), given datum operands.
class StatsArrays : public ::testing::Test
{
protected:
    CYXDatum* Real(double dValue)
    {
        CYXDatum* pDatum = Keep(std::make_unique<CYXDatum>(YXDT_REAL, "x"));
        pDatum->SetValue(0, &dValue);
        return pDatum;
    }

    // An array of the given extents and type holding the values (real parts)
    // in flat order.
    CYXDatum* Array(const std::vector<long>& extents, const std::vector<double>& values,
                    EYXDataType eType = YXDT_REAL)
    {
        CYXDatum* pDatum = Keep(std::make_unique<CYXDatum>(eType, "a"));
        EXPECT_EQ(pDatum->SetIsArray(static_cast<long>(extents.size()), extents.data()), 0);
        for (size_t i = 0; i < values.size(); i++)
            EXPECT_EQ(pDatum->SetValue(0, &values[i], static_cast<long>(i)), 0);
        return pDatum;
    }

    // Verifies and runs the operator of the id once, under the context, with
    // the complex step when verification finds a complex operand; the step's
    // code, the value in dResult.
    long Run(long lID, const std::vector<CYXDatum*>& operands, double& dResult)
    {
        std::unique_ptr<CYXOperator> pOp(m_factory.GetOperator(lID));
        if (pOp == nullptr)
            return kErrUnimplemented;
        pOp->SetParentObject(&m_executor);
        pOp->CreateOperandList(static_cast<long>(operands.size()));
        for (auto it = operands.rbegin(); it != operands.rend(); ++it)
            pOp->AssignOperand(*it);
        pOp->SetResultOperand(nullptr);
        const long lVerify = pOp->VerifyOperands();
        if (lVerify != 0 && lVerify != kComplexOperandFound)
            return lVerify;
        long pc = 0;
        const long lCode = lVerify == 0 ? pOp->DoOperation(pc) : pOp->DoComplexOperation(pc);
        EXPECT_EQ(pc, lCode == 0 ? 1 : 0);
        dResult = *static_cast<double*>(pOp->m_pResult->GetValue(0, false));
        return lCode;
    }

    double Value(long lID, const std::vector<CYXDatum*>& operands)
    {
        double dResult = 0.0;
        EXPECT_EQ(Run(lID, operands, dResult), 0) << lID;
        return dResult;
    }

    CYXDatum* Keep(std::unique_ptr<CYXDatum> pDatum)
    {
        m_datums.push_back(std::move(pDatum));
        return m_datums.back().get();
    }

    CYXExecutor m_executor;
    CYXOperatorFactory m_factory;
    std::vector<std::unique_ptr<CYXDatum>> m_datums;
};

const long kStatisticIDs[] = {kOpMin,      kOpMax,   kOpAverage, kOpAmean, kOpSum, kOpStdDev,
                              kOpVariance, kOpRange, kOpGmean,   kOpHmean, kOpRms};

TEST_F(StatsArrays, VectorGivesTheSameStatisticsAsTheListAndIgnoresOtherOperands)
{
    const std::vector<double> values = {2.0, 4.0, 4.0, 0.0, 5.0, 9.0};
    CYXDatum* pArray = Array({6}, values);
    std::vector<CYXDatum*> list;
    for (double d : values)
        list.push_back(Real(d));
    for (long lID : kStatisticIDs) {
        const double dList = Value(lID, list);
        EXPECT_TRUE(Same(Value(lID, {pArray}), dList)) << lID;
        EXPECT_TRUE(Same(Value(lID, {pArray, Real(100.0), Real(-7.0)}), dList)) << lID;
    }
    EXPECT_EQ(Value(kOpSum, {pArray, Real(100.0)}), 24.0);
}

TEST_F(StatsArrays, OtherShapesAndElementViewsCountAsOneValue)
{
    // An array of two dimensions has no list of values, wherever it stands.
    CYXDatum* pMatrix = Array({2, 2}, {7.0, 1.0, 1.0, 1.0});
    for (long lID : kStatisticIDs) {
        double dResult = 1.0;
        EXPECT_EQ(Run(lID, {pMatrix, Real(3.0)}, dResult), kErrIndexOutOfBounds) << lID;
        EXPECT_EQ(dResult, 0.0) << lID;
        EXPECT_EQ(Run(lID, {Real(3.0), pMatrix}, dResult), kErrIndexOutOfBounds) << lID;
    }
    // An element view of a vector (what indexing yields) is that element.
    CYXDatum* pVector = Array({4}, {1.0, 2.0, 30.0, 4.0});
    CYXDatum element(*pVector);
    ASSERT_EQ(element.SetCurrentElement(2L), 0);
    EXPECT_EQ(Value(kOpSum, {&element, Real(5.0)}), 35.0);
    EXPECT_EQ(Value(kOpMax, {&element}), 30.0);
    // A vector after the first operand is one value too.
    EXPECT_EQ(Value(kOpSum, {Real(5.0), pVector}), 6.0);
}

TEST_F(StatsArrays, ComplexVectorUsesRealParts)
{
    CYXDatum* pArray = Array({3}, {1.0, 2.0, 6.0}, YXDT_COMPLEX);
    const double dImag = 50.0;
    ASSERT_EQ(pArray->SetValue(1, &dImag, 1L), 0);
    EXPECT_EQ(Value(kOpAverage, {pArray}), 3.0);
    EXPECT_EQ(Value(kOpMax, {pArray}), 6.0);
}

TEST_F(StatsArrays, RollPicksItemsOfAVector)
{
    // Element 0 is the item count N; a pick is element floor(p * N) + 1, NaN
    // when that is not an element or N is not positive.
    const std::vector<double> items = {10.0, 20.0, 30.0};
    struct SCase
    {
        double dCount;  // element 0
        long lPicks;    // 0: one operand
    };
    const SCase kCases[] = {{3.0, 0}, {3.9, 0}, {3.0, 5}, {2.0, 4}, {4.0, 40}, {0.0, 0}, {-2.0, 1}, {3.0, -1}};
    for (const SCase& c : kCases) {
        CYXDatum* pArray = Array({4}, {c.dCount, 10.0, 20.0, 30.0});
        m_executor.SeedPRNGenerator(static_cast<unsigned long>(9));
        ReferenceMT reference(9);
        const long lItems = static_cast<long>(c.dCount);
        double dExpected = 0.0;
        for (long i = 0; i < (c.lPicks == 0 ? 1 : c.lPicks); i++) {
            const long k = static_cast<long>(std::floor(reference.Next() * static_cast<double>(lItems))) + 1;
            dExpected += lItems <= 0 || k > 3 ? kNaN : items[static_cast<size_t>(k - 1)];
        }
        const std::vector<CYXDatum*> operands =
            c.lPicks == 0 ? std::vector<CYXDatum*>{pArray}
                          : std::vector<CYXDatum*>{pArray, Real(static_cast<double>(c.lPicks))};
        EXPECT_TRUE(Same(Value(kOpRoll, operands), dExpected)) << c.dCount << " x" << c.lPicks;
    }
}

TEST_F(StatsArrays, RandomOperatorsNeedAContext)
{
    std::unique_ptr<CYXOperator> pOp(m_factory.GetOperator(kOpRand));
    pOp->CreateOperandList(1);
    pOp->AssignOperand(Real(1.0));
    pOp->SetResultOperand(nullptr);
    long pc = 0;
    EXPECT_EQ(pOp->DoOperation(pc), kErrNotInitialized);
    EXPECT_EQ(pc, 0);
}

} // namespace
