// Mode keywords through the exported functions: each keyword's setting as
// the getters report it, its effect on operators later in the same run and
// on result text, and the precision keyword's checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "YXErrors.h"
#include "YXYaxenAPI.h"
#include "eval_paths.h"

namespace {

// The live settings a mode keyword can change.
struct SModes
{
    char cAngle;
    char cBase;
    char cCoordinates;
    bool bAllowComplex;
    bool bForceComplex;
    int iPrecision;
};

SModes CurrentModes()
{
    return {yxGetAngleUnit(),           yxGetOutputBase(),         yxGetCoordinateFormat(),
            yxGetAllowComplexResults(), yxGetForceComplexResults(), yxGetFormattedResultPrecisionLimit()};
}

std::string Describe(const SModes& m)
{
    return std::string("angle ") + m.cAngle + " base " + m.cBase + " coordinates " + m.cCoordinates +
           " allow " + (m.bAllowComplex ? "1" : "0") + " force " + (m.bForceComplex ? "1" : "0") +
           " precision " + std::to_string(m.iPrecision);
}

// Each test starts in a fresh private context with the default settings:
// degrees, decimal, rectangular, real only, precision 12.
class Modes : public ::testing::Test
{
protected:
    void SetUp() override { FreshContext(); }
    static void FreshContext()
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Modes"), 0ULL);
        ASSERT_NE(yxSetContext("Modes", false), 0ULL);
    }
    void TearDown() override { yxReset(); }

    // The result text of the expression, which must succeed.
    static std::string Text(const char* szText)
    {
        const char* szResult = yxEvalExpStrToStr(szText);
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << szText;
        return szResult != nullptr ? szResult : "(null)";
    }
};

const SModes kDefaults = {'D', 'D', 'R', false, false, 12};

TEST_F(Modes, EachKeywordSetsItsSettingAndEvaluatesToZero)
{
    struct SCase
    {
        const char* szText;
        SModes expected;
    };
    const SCase kCases[] = {
        {"radians", {'R', 'D', 'R', false, false, 12}},
        {"grads", {'G', 'D', 'R', false, false, 12}},
        {"millicles", {'M', 'D', 'R', false, false, 12}},
        {"radians; degrees", kDefaults},
        {"polar", {'D', 'D', 'P', false, false, 12}},
        {"polar; rect", kDefaults},
        {"hex", {'D', 'H', 'R', false, false, 12}},
        {"duodec", {'D', 'T', 'R', false, false, 12}},
        {"octal", {'D', 'O', 'R', false, false, 12}},
        {"binary", {'D', 'B', 'R', false, false, 12}},
        {"hex; decimal", kDefaults},
        {"allowcomplex", {'D', 'D', 'R', true, false, 12}},
        {"forcecomplex", {'D', 'D', 'R', false, true, 12}},
        {"forcecomplex; allowcomplex", {'D', 'D', 'R', true, false, 12}},
        {"allowcomplex; realonly", kDefaults},
        {"forcecomplex; realonly", kDefaults},
        {"precision 3", {'D', 'D', 'R', false, false, 3}},
        {"precision 3.9", {'D', 'D', 'R', false, false, 3}},
        {"precision -0.5", {'D', 'D', 'R', false, false, 0}},
        {"precision 2147483647", {'D', 'D', 'R', false, false, 2147483647}},
        {"grads; octal; polar; precision 4; forcecomplex", {'G', 'O', 'P', false, true, 4}},
    };
    for (const SCase& c : kCases) {
        FreshContext();
        EXPECT_EQ(yxEvalExpStr(c.szText), 'N') << c.szText;
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szText;
        EXPECT_EQ(yxGetLastNumResult(), 0.0) << c.szText;
        EXPECT_EQ(Describe(CurrentModes()), Describe(c.expected)) << c.szText;
        // The settings stay for later evaluations of the context.
        EXPECT_EQ(yxEvalExpStrToNum("1 + 1"), 2.0);
        EXPECT_EQ(Describe(CurrentModes()), Describe(c.expected)) << c.szText << " then 1 + 1";
    }
}

TEST_F(Modes, PrecisionRefusalsKeepTheLimit)
{
    struct SCase
    {
        const char* szText;
        long lError;
    };
    const SCase kCases[] = {
        {"precision -1", kErrNegativePrecision},
        {"precision -1E300", kErrNegativePrecision},
        {"precision (1E308 * 10) - (1E308 * 10)", kErrNegativePrecision},  // NaN
        {"precision 1E12", kErrOverflow},
        {"precision 2147483648", kErrOverflow},
        {"precision 1E309", kErrOverflow},
        {"precision \"5\"", kErrTypeMismatch},
    };
    for (const SCase& c : kCases) {
        FreshContext();
        ASSERT_EQ(yxEvalExpStr("precision 5"), 'N');
        yxEvalExpStr(c.szText);
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szText;
        EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 5) << c.szText;
    }
    // A refusal stops the run: what follows it does not happen.
    FreshContext();
    yxEvalExpStr("precision -1; hex");
    EXPECT_EQ(yxGetLastErrorID(), kErrNegativePrecision);
    EXPECT_EQ(yxGetOutputBase(), 'D');
}

TEST_F(Modes, ResultTextFollowsTheKeywords)
{
    // The number base letter the keyword sets, and the text expected for it.
    struct SCase
    {
        const char* szText;
        char cBase;
        double dValue;
        int iPrecision;
    };
    const SCase kCases[] = {
        {"hex; 255.5", 'H', 255.5, 12},
        {"duodec; 13.5", 'T', 13.5, 12},
        {"octal; 8", 'O', 8.0, 12},
        {"binary; precision 4; 5.25", 'B', 5.25, 4},
    };
    for (const SCase& c : kCases) {
        FreshContext();
        char szExpected[1024];
        YXU_ConvertNumberFromBaseTen(c.dValue, c.cBase, 'P', c.iPrecision, szExpected, sizeof szExpected);
        EXPECT_EQ(Text(c.szText), szExpected) << c.szText;
    }
    FreshContext();
    EXPECT_EQ(Text("hex; 255"), "0xFF.0");
    EXPECT_EQ(Text("decimal; precision 3; 2/3"), "0.667");
    EXPECT_EQ(Text("precision 0; 2.5 + 0.25"), "3");
}

// A result text in another base stands for its value: a negative number is the
// two's complement of its floor and the fraction above it. A number whose whole
// part needs more than 64 bits has no text: the string form fails with 3100 and
// the last result stays, as after any failed evaluation. One-shot and kept runs
// agree.
TEST_F(Modes, BaseTextStandsForItsValue)
{
    struct SCase
    {
        const char* szText;
        const char* szExpected;  // null: refused
    };
    const SCase kCases[] = {
        {"hex; -1.5", "0xFFFFFFFFFFFFFFFE.8"},
        {"hex; -255", "0xFFFFFFFFFFFFFF01.0"},
        {"hex; 0 - 2^63", "0x8000000000000000.0"},
        {"duodec; -0.5", "0t839365134D2D240713.6"},
        {"hex; (0 - 1.5) |_ (0 - 0.25)", "( 0xFFFFFFFFFFFFFFFE.8 |_ 0xFFFFFFFFFFFFFFFF.C )"},
        {"hex; 2^64", nullptr},
        {"hex; 0 - 2^64", nullptr},
        {"hex; 1E30", nullptr},
        {"binary; 0 - 2^63 - 2048", nullptr},
        {"octal; 1E30 |_ 0", nullptr},
        {"hex; 1 |_ 2^64", nullptr},
        {"polar; hex; 2^70 |_ 1", nullptr},
    };
    for (const SCase& c : kCases) {
        for (const bool bKept : {false, true}) {
            FreshContext();
            yxSetAllowComplexResults(true);
            ASSERT_STREQ(yxEvalExpStrToStr("7"), "7.000000000000");
            const unsigned long long ullKept = bKept ? yxParseExp(c.szText) : 0;
            ASSERT_TRUE(!bKept || ullKept != 0) << c.szText;
            const char* szResult = bKept ? yxEvalExpHndlToStr(ullKept) : yxEvalExpStrToStr(c.szText);
            ASSERT_NE(szResult, nullptr);
            const std::string sWhere = std::string(c.szText) + (bKept ? " (kept)" : "");
            EXPECT_EQ(std::string(szResult), c.szExpected != nullptr ? c.szExpected : "7.000000000000") << sWhere;
            EXPECT_EQ(yxGetLastErrorID(), c.szExpected != nullptr ? kNoError : kErrOverflow) << sWhere;
            if (c.szExpected == nullptr) {
                EXPECT_EQ(yxGetLastNumResult(), 7.0) << sWhere;
            }
        }
    }
}

TEST_F(Modes, AngleAndCoordinateKeywordsShapeComplexText)
{
    // (-4)^0.5 is 2i: radius 2 at a quarter turn.
    struct SCase
    {
        const char* szText;
        const char* szExpected;
    };
    const SCase kCases[] = {
        {"allowcomplex; precision 6; (-4)^0.5", "( 0.000000 |_ 2.000000 )"},
        {"allowcomplex; precision 6; polar; (-4)^0.5", "( 2.000000 |/ 90.000000 )"},
        {"allowcomplex; precision 6; polar; radians; (-4)^0.5", "( 2.000000 |/ 1.570796 )"},
        {"allowcomplex; precision 6; polar; grads; (-4)^0.5", "( 2.000000 |/ 100.000000 )"},
        {"allowcomplex; precision 6; polar; millicles; (-4)^0.5", "( 2.000000 |/ 250.000000 )"},
        {"allowcomplex; precision 6; polar; rect; (-4)^0.5", "( 0.000000 |_ 2.000000 )"},
    };
    for (const SCase& c : kCases) {
        FreshContext();
        EXPECT_EQ(Text(c.szText), c.szExpected) << c.szText;
    }
}

// Every NaN is written "nan", whatever its sign bit (ln(-1) makes a negative
// one, log(-1) a positive one), in a number and in both parts of a complex text.
TEST_F(Modes, NaNHasOneSpelling)
{
    struct SCase
    {
        const char* szText;
        const char* szExpected;
    };
    const SCase kCases[] = {
        {"ln(-1)", "nan"},
        {"log(-1)", "nan"},
        {"-log(-1)", "nan"},
        {"precision 2; ln(-1)", "nan"},
        {"allowcomplex; precision 2; (-4)^0.5 * ln(-1)", "( nan |_ nan )"},
        {"allowcomplex; precision 2; polar; (-4)^0.5 * ln(-1)", "( nan |/ nan )"},
    };
    for (const SCase& c : kCases) {
        FreshContext();
        EXPECT_EQ(Text(c.szText), c.szExpected) << c.szText;
    }
}

// The polar radius is the modulus abs() gives, also where its squares would
// overflow (1E200) or underflow (3E-200, shown with enough digits).
TEST_F(Modes, PolarRadiusIsTheModulus)
{
    struct SCase
    {
        const char* szValue;
        const char* szPrecision;
    };
    const SCase kCases[] = {
        {"(3 |_ 4)", "6"}, {"(1E200 |_ 1E200)", "3"}, {"(3E-200 |_ 4E-200)", "230"}, {"(-1E-160 |_ 1E-170)", "200"}};
    for (const SCase& c : kCases) {
        FreshContext();
        yxSetAllowComplexResults(true);
        const std::string sModulus = Text((std::string("precision ") + c.szPrecision + "; abs" + c.szValue).c_str());
        FreshContext();
        yxSetAllowComplexResults(true);
        const std::string sPolar = Text((std::string("polar; precision ") + c.szPrecision + "; " + c.szValue).c_str());
        ASSERT_EQ(sPolar.rfind("( ", 0), 0U) << sPolar;
        EXPECT_EQ(sPolar.substr(2, sPolar.find(" |/ ") - 2), sModulus) << c.szValue;
        EXPECT_NE(sModulus.find_first_of("123456789"), std::string::npos) << c.szValue;
    }
}

TEST_F(Modes, ComplexPolicyTakesEffectLaterInTheSameRun)
{
    // Without complex results the step that needs them fails; a keyword
    // earlier in the same run decides.
    yxEvalExpStr("(-4)^0.5");
    EXPECT_EQ(yxGetLastErrorID(), kErrResultIsComplex);
    EXPECT_EQ(yxEvalExpStr("allowcomplex; (-4)^0.5"), 'C');
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    yxEvalExpStr("realonly; (-4)^0.5");
    EXPECT_EQ(yxGetLastErrorID(), kErrResultIsComplex);
    // A keyword after the step comes too late for it, but stays in force.
    yxEvalExpStr("(-4)^0.5; allowcomplex");
    EXPECT_EQ(yxGetLastErrorID(), kErrResultIsComplex);
    EXPECT_FALSE(yxGetAllowComplexResults());
}

// Every precision the engine accepts gives a whole text: at most 1100
// decimals (every digit a double has), the closing bracket of a complex
// result included.
TEST_F(Modes, HugePrecisionKeepsResultTextWhole)
{
    const char* kTexts[] = {
        "1/3", "-1E300", "hex; 1/3", "binary; 0 - 1/3", "decimal; allowcomplex; (-4)^0.5", "polar; hex; (-4)^0.5"};
    ASSERT_EQ(yxEvalExpStr("precision 2147483647"), 'N');
    for (const char* szText : kTexts) {
        const char* szResult = yxEvalExpStrToStr(szText);
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << szText;
        ASSERT_NE(szResult, nullptr);
        EXPECT_LT(std::strlen(szResult), static_cast<size_t>(CYXExecutor::kResultTextSize)) << szText;
        if (std::strstr(szText, "(-4)") != nullptr) {
            EXPECT_EQ(szResult[std::strlen(szResult) - 1], ')') << szText;
        }
    }
    ASSERT_EQ(yxEvalExpStr("precision 1100"), 'N');
    EXPECT_EQ(std::strlen(yxEvalExpStrToStr("decimal; -1E300")), 1u + 301u + 1u + 1100u);
}

TEST_F(Modes, KeptExpressionChangesItsOwnContext)
{
    const unsigned long long ullHandle = yxParseExp("radians; hex; precision 2");
    ASSERT_NE(ullHandle, 0ULL);
    EXPECT_EQ(Describe(CurrentModes()), Describe(kDefaults));
    EXPECT_EQ(yxEvalExpHndl(ullHandle), 'N');
    EXPECT_EQ(Describe(CurrentModes()), Describe({'R', 'H', 'R', false, false, 2}));
    yxDeleteExp(ullHandle);
}

// Every evaluation path agrees on a keyword's value and refusals.
class ModeRows : public EvalPaths
{
};

TEST_F(ModeRows, ValuesAndRefusals)
{
    CheckRows({
        {"hex", 0.0},
        {"radians; 1 + 1", 2.0},
        // An angle keyword reaches the functions after it in the same run.
        {"radians; sin(pi/2)", 1.0},
        {"sin(90); radians; sin(pi/2)", 1.0},
        {"radians; sin(pi/2); degrees; sin(90)", std::sin(90.0 * 0.0174532925199)},
        {"grads; cos(50)", std::cos(50.0 * 0.015707963268)},
        {"millicles; tan(100)", std::tan(100.0 * 0.006283185307179587)},
        {"precision 3.9", 0.0},
        {"precision x", 0.0},
        {"precision -1", kErrNegativePrecision},
        {"precision -x; 5", kErrNegativePrecision},
        {"precision 1E12", kErrOverflow},
        {"precision \"5\"", kErrTypeMismatch},
    });
}

} // namespace
