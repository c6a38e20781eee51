// String operators: concatenation, the substrings, length, insert and
// replace (in place on operator results and on variables), their
// verification errors and the 255-character limit of texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eval_paths.h"

namespace {

class Strings : public EvalPaths
{
};

SEvalExpected Text(const char* szText)
{
    return SEvalExpected::String(szText);
}

std::string Quoted(const std::string& sText)
{
    return "\"" + sText + "\"";
}

} // namespace

TEST_F(Strings, ConcatenationAndSubstrings)
{
    CheckRows({
        {"\"ab\" $+ \"cd\"", Text("abcd")},
        {"\"a\\\"b\\\\c\" $+ \"\"", Text("a\"b\\c")},  // escapes read back from the reverted text
        {"\"ab\" + \"cd\"", Text("abcd")},             // + hands strings to $+
        {"\"\" $+ \"\"", Text("")},
        {"left(\"hello\", 2)", Text("he")},
        {"left(\"hello\", 9)", Text("hello")},
        {"left(\"hello\", 0)", Text("")},
        {"left(\"hello\", 2.9)", Text("he")},
        {"left(\"hello\", -1)", kErrOverflow},
        {"left(\"hello\", 1E30)", Text("hello")},  // past the text: all of it
        {"left(\"hello\", -1E30)", kErrOverflow},
        {"right(\"hello\", 1E19)", Text("hello")},
        {"right(\"hello\", 3)", Text("llo")},
        {"right(\"hello\", 9)", Text("hello")},
        {"right(\"hello\", -0.5)", Text("")},  // truncates to 0
        {"right(\"hello\", -1)", kErrOverflow},
        {"mid(\"hello\", 1, 3)", Text("ell")},
        {"mid(\"hello\", -2, 2)", Text("he")},
        {"mid(\"hello\", 4, 10)", Text("o")},
        {"mid(\"hello\", 5, 1)", Text("")},
        {"mid(\"hello\", 1, -1)", Text("")},
        {"mid(\"\", 0, 1)", Text("")},
        {"mid(\"hello\", 1, 2E9)", Text("ello")},  // no overflow of s + n
        {"mid(\"hello\", 2E9, 1)", Text("")},
        {"mid(\"hello\", 1E30, 1)", Text("")},  // a start past the text clamps to its end
        {"mid(\"hello\", 1, 1E19)", Text("ello")},
        {"mid(\"hello\", -1E30, 2)", Text("he")},
        {"mid(\"hello\", 1, -1E30)", Text("")},
        {"left(\"hello\", 4) $+ right(\"world\", 2)", Text("hellld")},
    });
}

// insert and replace change their target in place; an operator's result is
// a writable target, a literal is not.
// A count or start that is not a number fails instead of meaning 0 or all.
TEST_F(Strings, NaNCountsFail)
{
    DefineReal("nn", std::nan(""));
    CheckRows({
        {"left(\"hello\", nn)", kErrOverflow},
        {"right(\"hello\", nn)", kErrOverflow},
        {"mid(\"hello\", nn, 2)", kErrOverflow},
        {"mid(\"hello\", 1, nn)", kErrOverflow},
        {"mid(\"\", 0, nn)", kErrOverflow},
    });
}

TEST_F(Strings, InsertAndReplace)
{
    CheckRows({
        {"t = \"hello\"; insert(t, \"XY\", 0)", Text("XYhello")},
        {"t = \"hello\"; insert(t, \"XY\", 4)", Text("hellXYo")},
        {"t = \"hello\"; insert(t, \"XY\", 5)", kErrIndexOutOfBounds},
        {"t = \"hello\"; insert(t, \"XY\", -1)", kErrIndexOutOfBounds},
        {"t = \"hello\"; insert(t, \"\", 9)", Text("hello")},
        {"t = \"hello\"; replace(t, \"XY\", 1)", Text("hXYlo")},
        {"t = \"hello\"; replace(t, \"XYZ\", 3)", Text("helXY")},
        {"t = \"hello\"; replace(t, \"XYZ\", 1, 1)", Text("hXllo")},
        {"t = \"hello\"; replace(t, \"X\", 1, 3)", Text("hXo")},
        {"t = \"hello\"; replace(t, \"X\", 1, 6)", kErrIndexOutOfBounds},
        {"t = \"hello\"; replace(t, \"X\", 1, 0)", kErrIndexOutOfBounds},
        {"t = \"hello\"; replace(t, \"X\", 5)", kErrIndexOutOfBounds},
        {"t = \"hello\"; replace(t, \"X\", 4, 1E30)", kErrIndexOutOfBounds},
        {"t = \"hello\"; replace(t, \"\", 1)", Text("hello")},
        // A result is no variable to change in place.
        {"insert(\"hel\" $+ \"lo\", \"XY\", 0)", kErrTargetIsConstant},
        {"replace(\"hel\" $+ \"lo\", \"XY\", 1)", kErrTargetIsConstant},
        {"t = \"hello\"; replace(left(t, 4), \"XY\", 1, 2)", kErrTargetIsConstant},
    });
}

// On a variable the text changes in place, within the variable's capacity.
TEST_F(Strings, InsertAndReplaceOnVariables)
{
    ASSERT_NE(yxCreateStrVar('G', "s8", 8, "hello"), 0ULL);
    const struct
    {
        const char* szText;
        long lError;
        const char* szAfter;
    } kSteps[] = {
        {"insert(s8, \"XYZ\", 1)", kErrOverflow, "hello"}, // 5 + 3 + 1 > 8
        {"insert(s8, \"XY\", 1)", kNoError, "hXYello"},
        {"insert(s8, \"Q\", 1)", kErrOverflow, "hXYello"},
        {"replace(s8, \"abc\", 1, 2)", kNoError, "habello"},
        {"replace(s8, \"Q\", 7)", kErrIndexOutOfBounds, "habello"},
        {"replace(s8, \"QRS\", 5)", kNoError, "habelQR"},
        {"insert(s8, s8, 0)", kErrOverflow, "habelQR"},
        {"insert(x, \"a\", 0)", kErrTypeMismatch, "habelQR"}, // x is a number
    };
    for (const auto& step : kSteps) {
        yxEvalExpStr(step.szText);
        EXPECT_EQ(yxGetLastErrorID(), step.lError) << step.szText;
        EXPECT_STREQ(yxGetStrVarValue('G', "s8"), step.szAfter) << step.szText;
    }
}

TEST_F(Strings, VerificationErrors)
{
    CheckRows({
        {"insert(\"abc\", \"x\", 1)", kErrTargetIsConstant},
        {"replace(\"abc\", \"x\", 1)", kErrTargetIsConstant},
        {"insert(x, \"x\", 1)", kErrTypeMismatch},
        {"insert(1 + 2, \"x\", 1)", kErrTargetIsConstant},
        {"left(\"abc\", \"x\")", kErrTypeMismatch},
        {"left(5, 1)", kErrTypeMismatch},
        {"mid(\"abc\", 1, true)", kErrTypeMismatch},
        {"length(5)", kErrTypeMismatch},
        {"1 + \"cd\"", kErrTypeMismatch}, // the concatenation wants two strings
        {"\"ab\" $+ 1", kErrTypeMismatch},
        {"length(nothing)", kErrUndefinedVariable},
        {"right(\"abc\", nothing)", kErrUndefinedVariable},
        {"mid(\"abc\", 1)", kErrTooFewOperands},
        {"replace(\"a\" $+ \"b\", \"x\", 1, 1, 1)", kErrTooManyOperands},
    });
}

TEST_F(Strings, Length)
{
    CheckRows({{"length(\"\")", 0}, {"length(\"abc\")", 3}, {"length(\"ab\" $+ \"cde\")", 5}});
    // In complex evaluation the length is a complex number with imaginary part 0.
    yxSetForceComplexResults();
    CheckRows({{"length(\"abc\")", SEvalExpected::Complex(3, 0)}});
}

// Texts hold at most 255 characters: a longer literal fails the build, a
// longer join or substring fails its run (3100); nothing is cut.
TEST_F(Strings, TextsPastTheLimitFail)
{
    const std::string sA(200, 'a');
    const std::string s55(55, 'b');
    const std::string s56(56, 'b');
    const std::string s254(254, 'c');
    const std::string sFull = sA + s55;
    const std::string sTexts[] = {
        Quoted(sA) + " $+ " + Quoted(s55),
        Quoted(sA) + " + " + Quoted(s56),
        Quoted(sA) + " $+ " + Quoted(s56),
        "left(" + Quoted(sA) + " $+ " + Quoted(sA) + ", 10)",
        "t = " + Quoted(sA) + "; insert(t, " + Quoted(sA) + ", 0)",
        "length(" + Quoted(sFull) + ")",
        "length(" + Quoted(sFull + "b") + ")",
        Quoted(s254 + "x") + " == " + Quoted(s254 + "y"),
    };
    Check({sTexts[0].c_str(), Text(sFull.c_str())});
    Check({sTexts[1].c_str(), kErrOverflow});
    Check({sTexts[2].c_str(), kErrOverflow});
    Check({sTexts[3].c_str(), kErrOverflow});
    Check({sTexts[4].c_str(), kErrOverflow});
    Check({sTexts[5].c_str(), 255});
    Check({sTexts[6].c_str(), kErrOverflow});
    Check({sTexts[7].c_str(), SEvalExpected::Boolean(false)});

    // A host's longer variable: substrings up to the limit, not beyond it.
    ASSERT_NE(yxCreateStrVar('G', "h", 400, std::string(300, 'h').c_str()), 0ULL);
    CheckRows({
        {"length(h)", 300},
        {"length(left(h, 255))", 255},
        {"left(h, 256)", kErrOverflow},
        {"mid(h, 10, 1E19)", kErrOverflow},
        {"right(h, 3)", Text("hhh")},
    });
    // last refuses a previous text longer than a text value holds, as = does.
    ASSERT_EQ(yxEvalExpStr("h"), 'S');
    yxClearLastError();
    yxEvalExpStr("length(last)");
    EXPECT_EQ(yxGetLastErrorID(), kErrOverflow);
}

// Declared variables and array elements as targets, a variable inserted into
// or replacing part of itself included: the text read is the old one.
TEST_F(Strings, InsertAndReplaceOnDeclaredVariables)
{
    CheckRows({
        {"string s; s = \"ab\"; insert(s, s, 1)", Text("aabb")},
        {"string s; s = \"ab\"; insert(s, s, 0); insert(s, s, 3); s", Text("abaababb")},
        {"string s; s = \"abcd\"; replace(s, s, 1); s", Text("aabc")},
        {"string s; s = \"abcd\"; replace(s, s, 2, 1); s", Text("abad")},
        {"string s; s = \"abcd\"; replace(s, s, 0); s", Text("abcd")},
        {"string s[8]; s = \"hello\"; insert(s, \"XY\", 1); s", Text("hXYello")},
        {"string s[8]; s = \"hello\"; insert(s, \"XYZ\", 1)", kErrOverflow},
        {"string s[8]; s = \"hello\"; insert(s, s, 1)", kErrOverflow},
        {"string t[3, 10]; t[1] = \"abc\"; insert(t[1], \"X\", 1); t[1]", Text("aXbc")},
        {"string t[3, 10]; t[1] = \"abc\"; insert(t[1], t[1], 0); t[1] $+ t[0]", Text("abcabc")},
        {"string t[3, 10]; t[1] = \"abcdef\"; insert(t[1], t[1], 1)", kErrOverflow},
        {"string t[3, 10]; t[1] = \"abc\"; insert(t[2], t[1], 0)", kErrIndexOutOfBounds},
        {"string t[3, 10]; t[1] = \"abc\"; replace(t[1], \"XY\", 1); t[1] $+ t[2]", Text("aXY")},
        {"number n; insert(n, \"a\", 0)", kErrTypeMismatch},
    });
}
