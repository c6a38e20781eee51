// Hostile texts through the exported functions: unbalanced and deeply nested
// brackets, overlong tokens, stray bytes and extreme output settings. Each text
// must give its outcome with no crash, and every entry point (by text, parsed
// handle, check, annotate) must agree and return terminated text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace
{
class HostileInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Hostile"), 0ULL);
        ASSERT_NE(yxSetContext("Hostile", false), 0ULL);
    }
    void TearDown() override { yxReset(); }
};

std::string Repeat(const std::string& sPiece, size_t uCount)
{
    std::string s;
    s.reserve(sPiece.size() * uCount);
    for (size_t i = 0; i < uCount; ++i)
        s += sPiece;
    return s;
}

struct SHostileCase
{
    const char* szName;
    std::string sText;
    char cType;   // result type from a fresh context ('X': nothing evaluated)
    long lError;  // error id after evaluating by text
};

// Runs the text through every entry point; the parsed handle, when there is one,
// must evaluate to the same type as the text itself.
void CheckAllEntryPoints(const SHostileCase& sCase)
{
    const char* szText = sCase.sText.c_str();
    EXPECT_EQ(yxEvalExpStr(szText), sCase.cType) << sCase.szName;
    EXPECT_EQ(yxGetLastErrorID(), sCase.lError) << sCase.szName;
    const char* szResult = yxEvalExpStrToStr(szText);
    if (szResult)
    {
        EXPECT_LT(std::strlen(szResult), 100000u) << sCase.szName;
    }
    const unsigned long long ullHandle = yxParseExp(szText);
    if (ullHandle != 0)
    {
        EXPECT_EQ(yxEvalExpHndl(ullHandle), sCase.cType) << sCase.szName;
        EXPECT_EQ(yxGetLastErrorID(), sCase.lError) << sCase.szName;
        ASSERT_NE(yxRevertParsedExp(ullHandle), nullptr) << sCase.szName;
        yxDeleteExp(ullHandle);
    }
    const char* szChecked = yxCheckExp(szText);
    ASSERT_NE(szChecked, nullptr) << sCase.szName;
    if (ullHandle == 0)
    {
        EXPECT_STREQ(szChecked, yxGetErrorText(sCase.lError)) << sCase.szName;
    }
    ASSERT_NE(yxAnnotateExp(szText), nullptr) << sCase.szName;
}

TEST_F(HostileInput, MalformedAndOversizedTexts)
{
    const SHostileCase kCases[] = {
        {"empty", "", 'X', kErrBadExpression},
        {"blanks only", " \t  ", 'X', kErrBadExpression},
        {"unclosed parentheses", "(((1", 'X', kErrMissingRightParen},
        {"extra close parentheses", "1)))", 'X', kErrMissingLeftParen},
        {"stray close bracket", "]", 'X', kErrMissingLeftBracket},
        {"unclosed bracket", "[1", 'X', kErrMissingRightParen},
        {"lone number sign", "#", 'X', kErrUnknownOperator},
        {"number sign with radix, no digits", "#h", 'X', kErrUnknownOperator},
        {"bytes outside ASCII", "\xff\xfe", 'X', kErrUnknownToken},
        {"trailing comment only", "// nothing", 'X', 0},
        {"division by zero", "1/0", 'X', kErrDivisionByZero},
        {"5000 unclosed parentheses", Repeat("(", 5000), 'X', kErrMissingRightParen},
        {"5000 nested parentheses", Repeat("(", 5000) + "1" + Repeat(")", 5000), 'N', 0},
        {"2000 nested brackets", Repeat("[", 2000) + "1" + Repeat("]", 2000), 'N', 0},
        {"5000 terms", Repeat("1+", 5000) + "1", 'N', 0},
        {"5000 statements", Repeat("1;", 5000), 'N', 0},
        {"long operator run", Repeat("-", 5000) + "1", 'X', kErrUnknownToken},
        {"number longer than a token", Repeat("9", 100000), 'X', kErrUnknownToken},
        {"identifier longer than a token", Repeat("a", 100000), 'X', kErrUnknownToken},
        {"string longer than a token", "\"" + Repeat("a", 100000) + "\"", 'X', kErrUnknownToken},
    };
    for (const SHostileCase& sCase : kCases)
    {
        SetUp();
        CheckAllEntryPoints(sCase);
    }
}

// Deep nesting and long sums still give the right value, not just no crash.
TEST_F(HostileInput, DeepTextsKeepTheirValue)
{
    EXPECT_DOUBLE_EQ(yxEvalExpStrToNum((Repeat("(", 5000) + "7" + Repeat(")", 5000)).c_str()), 7.0);
    EXPECT_DOUBLE_EQ(yxEvalExpStrToNum((Repeat("1+", 5000) + "1").c_str()), 5001.0);
}

// Every output base and precision limit, including negative and far too large
// ones, formats into terminated text; an ordinary value read back from its own
// formatted text gives the value again.
TEST_F(HostileInput, ExtremeOutputSettings)
{
    const char kBases[] = {'B', 'O', 'D', 'T', 'H'};
    const int kPrecisions[] = {-3, 0, 12, 1000};
    const char* const kTexts[] = {"1/3", "-1E300", "2^1023*1.99", "1E-300", "0"};
    for (char cBase : kBases)
        for (int iPrecision : kPrecisions)
        {
            yxSetOutputBase(cBase);
            yxSetFormattedResultPrecisionLimit(iPrecision);
            for (const char* szText : kTexts)
            {
                const char* szOut = yxEvalExpStrToStr(szText);
                ASSERT_NE(szOut, nullptr) << cBase << iPrecision << szText;
                EXPECT_GT(std::strlen(szOut), 0u) << cBase << iPrecision << szText;
            }
            const std::string sFormatted = yxEvalExpStrToStr("255");
            EXPECT_DOUBLE_EQ(yxEvalExpStrToNum(sFormatted.c_str()), 255.0) << cBase << iPrecision << sFormatted;
        }
}
}  // namespace
