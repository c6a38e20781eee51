// String operators through the exported functions: concatenation, the
// substrings, length, insert and replace, their verification errors and the
// cut of results to 255 characters.
#include <gtest/gtest.h>

#include <string>

#include "YXErrors.h"
#include "api_cases.h"

namespace {

class Strings : public ApiCaseTest
{
};

struct STextCase
{
    const char* szText;
    long lError;
    const char* szExpected; // the result text when lError is 0
};

// Runs every case by text and by handle.
void ExpectTexts(const STextCase* pCases, size_t nCases)
{
    for (size_t i = 0; i < nCases; i++) {
        const STextCase& c = pCases[i];
        for (const SApiOutcome& outcome : {EvalByText(c.szText), EvalByHandle(c.szText)}) {
            EXPECT_EQ(outcome.lError, c.lError) << c.szText;
            if (c.lError == kNoError) {
                EXPECT_EQ(outcome.cType, 'S') << c.szText;
                EXPECT_EQ(outcome.sText, c.szExpected) << c.szText;
            }
        }
    }
}

std::string Quoted(const std::string& sText)
{
    return "\"" + sText + "\"";
}

} // namespace

TEST_F(Strings, ConcatenationAndSubstrings)
{
    const STextCase kCases[] = {
        {"\"ab\" $+ \"cd\"", kNoError, "abcd"},
        {"\"ab\" + \"cd\"", kNoError, "abcd"}, // + hands strings to $+
        {"\"\" $+ \"\"", kNoError, ""},
        {"left(\"hello\", 2)", kNoError, "he"},
        {"left(\"hello\", 9)", kNoError, "hello"},
        {"left(\"hello\", 0)", kNoError, ""},
        {"left(\"hello\", 2.9)", kNoError, "he"},
        {"left(\"hello\", -1)", kErrOverflow, ""},
        {"left(\"hello\", 1E30)", kErrOverflow, ""}, // out of range: most negative long
        {"right(\"hello\", 3)", kNoError, "llo"},
        {"right(\"hello\", 9)", kNoError, "hello"},
        {"right(\"hello\", -0.5)", kNoError, ""},    // truncates to 0
        {"right(\"hello\", -1)", kErrOverflow, ""},
        {"mid(\"hello\", 1, 3)", kNoError, "ell"},
        {"mid(\"hello\", -2, 2)", kNoError, "he"},
        {"mid(\"hello\", 4, 10)", kNoError, "o"},
        {"mid(\"hello\", 5, 1)", kNoError, ""},
        {"mid(\"hello\", 1, -1)", kNoError, ""},
        {"mid(\"\", 0, 1)", kNoError, ""},
        {"mid(\"hello\", 1, 2E9)", kNoError, "ello"}, // no overflow of s + n
        {"mid(\"hello\", 2E9, 1)", kNoError, ""},
        {"mid(\"hello\", 1E30, 1)", kNoError, "h"}, // most negative long: position 0
        {"left(\"hello\", 4) $+ right(\"world\", 2)", kNoError, "hellld"},
    };
    ExpectTexts(kCases, sizeof kCases / sizeof kCases[0]);
}

// insert and replace change their target in place; an operator's result is
// a writable target, a literal is not.
TEST_F(Strings, InsertAndReplace)
{
    const STextCase kCases[] = {
        {"insert(\"hel\" $+ \"lo\", \"XY\", 0)", kNoError, "XYhello"},
        {"insert(\"hel\" $+ \"lo\", \"XY\", 4)", kNoError, "hellXYo"},
        {"insert(\"hel\" $+ \"lo\", \"XY\", 5)", kErrIndexOutOfBounds, ""},
        {"insert(\"hel\" $+ \"lo\", \"XY\", -1)", kErrIndexOutOfBounds, ""},
        {"insert(\"hel\" $+ \"lo\", \"\", 9)", kNoError, "hello"},
        {"replace(\"hel\" $+ \"lo\", \"XY\", 1)", kNoError, "hXYlo"},
        {"replace(\"hel\" $+ \"lo\", \"XYZ\", 3)", kNoError, "helXY"},
        {"replace(\"hel\" $+ \"lo\", \"XYZ\", 1, 1)", kNoError, "hXllo"},
        {"replace(\"hel\" $+ \"lo\", \"X\", 1, 3)", kNoError, "hXo"},
        {"replace(\"hel\" $+ \"lo\", \"X\", 1, 6)", kErrIndexOutOfBounds, ""},
        {"replace(\"hel\" $+ \"lo\", \"X\", 1, 0)", kErrIndexOutOfBounds, ""},
        {"replace(\"hel\" $+ \"lo\", \"X\", 5)", kErrIndexOutOfBounds, ""},
        {"replace(\"hel\" $+ \"lo\", \"X\", 4, 1E30)", kErrIndexOutOfBounds, ""},
        {"replace(\"hel\" $+ \"lo\", \"\", 1)", kNoError, "hello"},
    };
    ExpectTexts(kCases, sizeof kCases / sizeof kCases[0]);
}

TEST_F(Strings, VerificationErrors)
{
    const STextCase kCases[] = {
        {"insert(\"abc\", \"x\", 1)", kErrTargetIsConstant, ""},
        {"replace(\"abc\", \"x\", 1)", kErrTargetIsConstant, ""},
        {"insert(1 + 2, \"x\", 1)", kErrTypeMismatch, ""},
        {"left(\"abc\", \"x\")", kErrTypeMismatch, ""},
        {"left(5, 1)", kErrTypeMismatch, ""},
        {"mid(\"abc\", 1, true)", kErrTypeMismatch, ""},
        {"length(5)", kErrTypeMismatch, ""},
        {"1 + \"cd\"", kErrTypeMismatch, ""}, // the concatenation wants two strings
        {"\"ab\" $+ 1", kErrTypeMismatch, ""},
        {"length(nothing)", kErrUndefinedVariable, ""},
        {"right(\"abc\", nothing)", kErrUndefinedVariable, ""},
        {"mid(\"abc\", 1)", kErrTooFewOperands, ""},
        {"replace(\"a\" $+ \"b\", \"x\", 1, 1, 1)", kErrTooManyOperands, ""},
    };
    ExpectTexts(kCases, sizeof kCases / sizeof kCases[0]);
}

TEST_F(Strings, Length)
{
    const struct
    {
        const char* szText;
        double dLength;
    } kCases[] = {
        {"length(\"\")", 0}, {"length(\"abc\")", 3}, {"length(\"ab\" $+ \"cde\")", 5}};
    for (const auto& c : kCases)
        for (const SApiOutcome& outcome : {EvalByText(c.szText), EvalByHandle(c.szText)}) {
            EXPECT_EQ(outcome.lError, kNoError) << c.szText;
            EXPECT_EQ(outcome.cType, 'N') << c.szText;
            EXPECT_EQ(outcome.dValue, c.dLength) << c.szText;
        }
    // In complex evaluation the length is a complex number with imaginary part 0.
    yxSetForceComplexResults();
    EXPECT_EQ(EvalByText("length(\"abc\")").cType, 'C');
    EXPECT_EQ(yxGetLastRealResult(), 3.0);
    EXPECT_EQ(yxGetLastImagResult(), 0.0);
}

// Results hold at most 255 characters: longer joins and substrings are cut.
TEST_F(Strings, ResultsAreCutTo255)
{
    const std::string sA(200, 'a');
    const std::string sB(200, 'b');
    const std::string sJoined = sA + sB;
    const struct
    {
        std::string sText;
        std::string sExpected;
    } kCases[] = {
        {Quoted(sA) + " $+ " + Quoted(sB), sJoined.substr(0, 255)},
        {Quoted(sA) + " $+ \"xyz\"", sA + "xyz"},
        {"left(" + Quoted(sA) + " $+ " + Quoted(sB) + ", 300)", sJoined.substr(0, 255)},
        {"right(" + Quoted(sA) + " $+ " + Quoted(sB) + ", 300)", sJoined.substr(0, 255)},
        {"insert(" + Quoted(sA) + " $+ \"\", " + Quoted(sB) + ", 0)", ""},
    };
    for (const auto& c : kCases) {
        const SApiOutcome outcome = EvalByText(c.sText.c_str());
        if (c.sExpected.empty()) {
            EXPECT_EQ(outcome.lError, kErrOverflow);
            continue;
        }
        EXPECT_EQ(outcome.lError, kNoError);
        EXPECT_EQ(outcome.sText, c.sExpected);
    }
}
