// Declarations and the array index: scopes
// and types of declared variables, pending scope letters, re-declaration,
// arrays of one to six dimensions made from text, their bounds, and shapes
// the datum refuses.
#include <gtest/gtest.h>

#include <string>

#include "eval_paths.h"

namespace {

class Storage : public EvalPaths
{
protected:
    // The error id of one evaluation by text through the exported functions.
    static long ErrorOf(const char* szText)
    {
        yxEvalExpStr(szText);
        return yxGetLastErrorID();
    }
    // The type letter a lone name yields: 'X' when no variable of that name
    // is visible in the current context.
    static char TypeOf(const char* szName)
    {
        const char cType = yxEvalExpStr(szName);
        return yxGetLastErrorID() == kNoError ? cType : '?';
    }
    // The type letter of the name in another context, made on first use.
    static char TypeElsewhere(const char* szName)
    {
        yxCreatePrivateContext("Other");
        yxSetContext("Other", false);
        const char cType = TypeOf(szName);
        yxSetContext("EvalPaths", false);
        return cType;
    }
};

} // namespace

// Each declaration, then the type letter of the name in the same context and
// in another one: local variables die with their expression, global ones
// stay in the context, cosmic ones are seen by every context.
TEST_F(Storage, ScopesAndTypes)
{
    const struct
    {
        const char* szDeclaration;
        const char* szName;
        char cHere;
        char cElsewhere;
    } kCases[] = {
        {"number l1", "l1", 'X', 'X'},
        {"local number l2", "l2", 'X', 'X'},
        {"global number g1", "g1", 'N', 'X'},
        {"global string g2", "g2", 'S', 'X'},
        {"global boolean g3", "g3", 'B', 'X'},
        {"global complex number g4", "g4", 'C', 'X'},
        {"cosmic number c1", "c1", 'N', 'N'},
        {"cosmic complex number c2", "c2", 'C', 'C'},
        {"complex cosmic number c3", "c3", 'C', 'C'},
        {"cosmic string c4", "c4", 'S', 'S'},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ErrorOf(c.szDeclaration), kNoError) << c.szDeclaration;
        EXPECT_EQ(TypeOf(c.szName), c.cHere) << c.szDeclaration;
        EXPECT_EQ(TypeElsewhere(c.szName), c.cElsewhere) << c.szDeclaration;
    }
}

// Declaring an existing name again is accepted and changes nothing; the
// scope letter it did not use then waits for the next declaration.
TEST_F(Storage, RedeclarationAndPendingScope)
{
    ASSERT_EQ(ErrorOf("global string s"), kNoError);
    EXPECT_EQ(yxEvalExpStr("global number s; s"), 'S');
    EXPECT_EQ(yxEvalExpStr("boolean s; s"), 'S');
    EXPECT_EQ(yxEvalExpStr("number x; x"), 'N'); // the fixture's real x
    EXPECT_EQ(ErrorOf("global number s; number t"), kNoError);
    EXPECT_EQ(TypeOf("t"), 'N'); // global: s did not use the letter
    EXPECT_EQ(ErrorOf("global number z; number w"), kNoError);
    EXPECT_EQ(TypeOf("z"), 'N');
    EXPECT_EQ(TypeOf("w"), 'X'); // local: z used the letter
    // A name declared earlier in the same text is already known.
    CheckRows({{"number n; n | 1", 1}, {"boolean b; string u; length(u)", 0}});
    // A scope or complexity word without a type reads back before its name.
    CheckRows({{"global gw = 5; gw", 5}, {"complex cw = 2; cw * 2", 4}});
}

// Arrays of one to six dimensions made from text: the last element of every
// dimension is in bounds, one past it and a wrong index count are not.
TEST_F(Storage, ArraysOfOneToSixDimensions)
{
    const struct
    {
        const char* szDeclaration;
        const char* szLast;
        const char* szPastEnd;
        const char* szWrongCount;
    } kCases[] = {
        {"global number a1[3]", "a1[2]", "a1[3]", "a1[0, 0]"},
        {"global number a2[2, 3]", "a2[1, 2]", "a2[2, 0]", "a2[1]"},
        {"global number a3[2, 2, 4]", "a3[1, 1, 3]", "a3[1, 1, 4]", "a3[1, 1]"},
        {"global number a4[1, 2, 1, 2]", "a4[0, 1, 0, 1]", "a4[1, 0, 0, 0]", "a4[0]"},
        {"global number a5[2, 1, 1, 1, 3]", "a5[1, 0, 0, 0, 2]", "a5[0, 0, 0, 0, -1]", "a5[0, 0, 0, 0, 0, 0]"},
        {"global number a6[1, 2, 3, 4, 5, 6]", "a6[0, 1, 2, 3, 4, 5]", "a6[0, 1, 2, 3, 4, 6]", "a6[0, 1]"},
        {"global string s1[4, 10]", "s1[3]", "s1[4]", "s1[0, 0]"},
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(ErrorOf(c.szDeclaration), kNoError) << c.szDeclaration;
        EXPECT_EQ(ErrorOf(c.szLast), kNoError) << c.szLast;
        EXPECT_EQ(ErrorOf(c.szPastEnd), kErrIndexOutOfBounds) << c.szPastEnd;
        EXPECT_EQ(ErrorOf(c.szWrongCount), kErrIndexOutOfBounds) << c.szWrongCount;
    }
    // Indices are truncated toward zero.
    EXPECT_EQ(ErrorOf("a1[2.9]"), kNoError);
    EXPECT_EQ(ErrorOf("a1[-0.9]"), kNoError);
    EXPECT_EQ(ErrorOf("a1[3.1]"), kErrIndexOutOfBounds);
}

TEST_F(Storage, IndexAndDeclarationErrors)
{
    CheckRows({
        {"number a[\"x\"]", kErrNotNumber},
        {"number a[nothing]", kErrUndefinedVariable},
        {"number a[1, 2, 3, 4, 5, 6, 7]", kErrTooManyOperands},
        {"q[3]", kErrUndefinedVariable},  // never declared: nothing to index
        {"number m[2, 3]; m[2, 0]", kErrIndexOutOfBounds},
        {"number m[2, 3]; m[1]", kErrIndexOutOfBounds},
    });
}

// A type word declares one name: a list of names after it is refused with
// 3200 wherever it stands, however long, while commas inside an array's
// extents or between a call's operands and one declaration per statement are
// untouched.
TEST_F(Storage, DeclarationListsAreRefused)
{
    CheckRows({
        {"number a, b; b = 5; a = 2; a + b", kErrTooManyOperands},
        {"number a, b, c", kErrTooManyOperands},
        {"string s, t; t = \"x\"; t", kErrTooManyOperands},
        {"boolean p, q", kErrTooManyOperands},
        {"global complex number a, b", kErrTooManyOperands},
        {"number a[3], b", kErrTooManyOperands},
        {"string s[5, 20], t", kErrTooManyOperands},
        {"number a, 5", kErrTooManyOperands},
        {"max(number a, 2)", 2.0},
        {"max(number a, 2); a = 4; a", 4.0},
        {"if (x > 0) then number a, b; end; 1", kErrTooManyOperands},
        {"number a; number b; b = 5; a = 2; a + b", 7.0},
        {"number m[2, 3]; m[1, 2] = 4; m[1, 2] + m[0, 0]", 4.0},
        {"string u[2, 8]; u[1] = \"ab\"; length(u[1])", 2.0},
    });
}

// A declaration run again over the array it made (a kept text, the same
// text once more) is accepted as a scalar's is and selects the same element;
// a kept text's own array keeps its elements from run to run.
TEST_F(Storage, DeclarationsRunAgain)
{
    const std::string k7 = "7.000000000000";
    const struct
    {
        const char* szText;
        std::string asRuns[3];
    } kCases[] = {
        {"number a[3]; a[1] = 7; a[1]", {k7, k7, k7}},
        {"number a[3]; a[1] += 1; a[1]", {"1.000000000000", "2.000000000000", "3.000000000000"}},
        {"number m[2, 3]; m[1, 2] = 7; m[1, 2] + m[0, 0]", {k7, k7, k7}},
        {"number c[2, 1, 2, 1, 2, 1]; c[1, 0, 1, 0, 1, 0] = 7", {k7, k7, k7}},
        {"number a[3]; number a[3]; a[2] = 7", {k7, k7, k7}},
        {"boolean b[2, 2]; b[1, 1] = true; b[1, 1]", {"true", "true", "true"}},
        {"string t[5, 20]; t[1] = \"hi\"; t[1]", {"hi", "hi", "hi"}},
        {"string t[5, 20]; t[1] = \"hi\"; t[1] == \"hi\"", {"true", "true", "true"}},
        {"string s[20]; s $+= \"a\"; s", {"a", "aa", "aaa"}},
    };
    for (const auto& c : kCases) {
        const unsigned long long ullHandle = yxParseExp(c.szText);
        ASSERT_NE(ullHandle, 0ULL) << c.szText;
        for (const std::string& sRun : c.asRuns) {
            const char* szResult = yxEvalExpHndlToStr(ullHandle);
            EXPECT_EQ(yxGetLastErrorID(), kNoError) << c.szText << " giving " << sRun;
            EXPECT_EQ(std::string(szResult != nullptr ? szResult : "<null>"), sRun) << c.szText;
        }
        yxDeleteExp(ullHandle);
    }
    // By text twice in one context: the array the first text made is declared
    // again; another shape is not that array (4 is past its end).
    for (const char* szText : {"global number g[3]; g[1] = 7", "global boolean gb[2, 2]; gb[0, 1] = true",
                               "global string gt[3, 8]; gt[2] = \"ab\""}) {
        const std::string sFirst = yxEvalExpStrToStr(szText);
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << szText;
        EXPECT_EQ(yxEvalExpStrToStr(szText), sFirst) << szText;
        EXPECT_EQ(yxGetLastErrorID(), kNoError) << szText;
    }
    EXPECT_EQ(ErrorOf("global number g[4]"), kErrIndexOutOfBounds);
    EXPECT_EQ(yxEvalExpStrToNum("g[1] + g[2]"), 7.0);
}

// Indexing a variable that exists without dimensions fails with 3210 and
// leaves it as it was: only a name met for the first time is dimensioned by
// its first index. Host scalars keep their value, capacity and setters.
TEST_F(Storage, IndexingAScalarChangesNothing)
{
    ASSERT_NE(yxCreateStrVar('G', "hs", 16, "hello"), 0ULL);
    ASSERT_NE(yxCreateNumVar('G', "hn", 5), 0ULL);
    ASSERT_EQ(ErrorOf("global number gn"), kNoError);
    for (const char* szText : {"hs[1] = \"x\"", "hs[20]", "hn[2] = 1", "hn[0]", "gn[3]", "x[1]", "number s; s[3]",
                               "string s[3]; s[1] = \"hi\"; s[1]"}) {
        EXPECT_EQ(ErrorOf(szText), kErrIndexOutOfBounds) << szText;
    }
    EXPECT_STREQ(yxGetStrVarValue('G', "hs"), "hello");
    EXPECT_TRUE(yxSetStrVar('G', "hs", "a longer text"));
    EXPECT_STREQ(yxGetStrVarValue('G', "hs"), "a longer text");
    EXPECT_EQ(yxGetNumVarValue('G', "hn"), 5.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    for (const char* szName : {"hs", "hn", "gn", "x"})
        EXPECT_FALSE(yxIsArray('G', szName)) << szName;
}

// Only a variable can be indexed: a literal, a constant or an operator's result
// in front of "[" fails the build with 3210 on every path and leaves no value,
// whatever the index. A declared scalar variable is not dimensioned by it.
TEST_F(Storage, IndexOnlyVariables)
{
    CheckRows({
        {"5+2[1]", kErrIndexOutOfBounds},
        {"0x1F+1[1]", kErrIndexOutOfBounds},
        {"5+(3)[1]", kErrIndexOutOfBounds},
        {"1[1]", kErrIndexOutOfBounds},
        {"5+2[7]", kErrIndexOutOfBounds},
        {"2[0]", kErrIndexOutOfBounds},
        {"\"ab\"[1]", kErrIndexOutOfBounds},
        {"(pi)[1]", kErrIndexOutOfBounds},
        {"(x+1)[1]", kErrIndexOutOfBounds},
        {"number s; s[3]; s[1] = 4; s[1] + s[2]", kErrIndexOutOfBounds},
    });
    EXPECT_EQ(yxEvalExpStrToNum("0.5"), 0.5);
    EXPECT_EQ(yxEvalExpStrToNum("5+2[1]"), 0.5);
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
    EXPECT_EQ(yxParseExp("5+2[1]"), 0ULL);
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
}

// Shapes the datum refuses (an extent below 1, a size past the storage cap,
// an extent beyond long on i386) fail without touching storage, and leave the
// variable declared and usable as a scalar, which a later index no longer
// dimensions.
TEST_F(Storage, RefusedShapes)
{
    const char* const kTexts[] = {
        "global number r1[4294967296, 4294967296]",
        "global number r2[1E9, 1E9]",
        "global number r3[-1]",
        "global number r4[0]",
        "global string r5[5, 0]",
        "global string r6[0]",
        "global number r7[2, 1E10]",
    };
    for (const char* szText : kTexts) {
        const long lError = ErrorOf(szText);
        EXPECT_TRUE(lError == kErrIndexOutOfBounds || lError == kErrOutOfMemory) << szText << ": " << lError;
    }
    EXPECT_EQ(TypeOf("r1"), 'N');
    EXPECT_EQ(ErrorOf("r2[2, 3]; r2[1, 2]"), kErrIndexOutOfBounds);
    EXPECT_EQ(yxEvalExpStrToNum("r2 = 4; r2 + 1"), 5.0);
    EXPECT_EQ(TypeOf("r5"), 'S');
}

// Host variables: a linked one is never dimensioned by an index; linked and
// created arrays are indexed in place.
TEST_F(Storage, HostVariables)
{
    double dLinked = 4;
    ASSERT_TRUE(yxLinkNumVar('G', "h", &dLinked));
    EXPECT_EQ(ErrorOf("h[3]"), kErrIndexOutOfBounds);
    EXPECT_EQ(yxEvalExpStrToNum("h + 1"), 5.0);
    double adBuffer[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(yxLinkNumArray('G', "ha", adBuffer, 2, 2, 3, -1, -1, -1, -1));
    EXPECT_EQ(yxEvalExpStrToNum("ha[1, 0] + ha[0, 2]"), 7.0);
    adBuffer[5] = 9;
    EXPECT_EQ(yxEvalExpStrToNum("ha[1, 2]"), 9.0);
    EXPECT_EQ(ErrorOf("ha[2, 0]"), kErrIndexOutOfBounds);
    ASSERT_NE(yxCreateNumArray('G', "na", 1, 3, -1, -1, -1, -1, -1), 0ULL);
    ASSERT_TRUE(yxSetNumArrayElement('G', "na", 4, 1, 2, -1, -1, -1, -1, -1));
    EXPECT_EQ(yxEvalExpStrToNum("na[2] + na[1]"), 4.0);
    EXPECT_EQ(ErrorOf("na[3]"), kErrIndexOutOfBounds);
}

// A type keyword's result is no place to assign to: "number n = 5" fails
// when it is built and leaves n declared at its cleared value. Declaring
// first and assigning afterwards works, element by element for arrays.
TEST_F(Storage, DeclareThenAssign)
{
    CheckRows({
        {"number n = 5", kErrNotLValue},
        {"string s = \"a\"", kErrNotLValue},
        {"boolean b = true", kErrNotLValue},
        {"complex number z = 1", kErrNotLValue},
        {"number x = 5", kErrNotLValue},  // x exists: still the keyword's result
        {"number n += 5", kErrNotLValue},
        {"number n; n = 5", 5},
        {"string s; s = \"a\"; s", SEvalExpected::String("a")},
        {"boolean b; b = true; b", SEvalExpected::Boolean(true)},
        {"number a[3]; a[1] = 5; a[1]", 5},
        {"number a[3]; a[1] = 5; a[0] + a[2]", 0},
        {"number a[3]; a[3] = 5", kErrIndexOutOfBounds},
        {"number a[3]; a[-1] = 5", kErrIndexOutOfBounds},
        {"number m[2, 3]; m[1, 2] = 7; m[0, 1] = 2; m[1, 2] * 10 + m[0, 1] + m[1, 1]", 72},
        {"number m[2, 3]; m[2, 2] = 7", kErrIndexOutOfBounds},
        {"number m[2, 3]; m[1] = 7", kErrIndexOutOfBounds},
    });
    // The failed texts still declared their names where a scope keeps them.
    const struct
    {
        const char* szText;
        const char* szValue;  // the name's value afterwards, as text
    } kKept[] = {
        {"global number gn = 5", "gn"},
        {"global string gs = \"a\"", "gs"},
        {"global boolean gb = true", "gb"},
    };
    for (const auto& c : kKept) {
        EXPECT_EQ(ErrorOf(c.szText), kErrNotLValue) << c.szText;
        EXPECT_EQ(ErrorOf(c.szValue), kNoError) << c.szText;
    }
    EXPECT_EQ(yxEvalExpStrToNum("gn"), 0.0);
    EXPECT_STREQ(yxEvalExpStrToStr("gs"), "");
    EXPECT_FALSE(yxEvalExpStrToBool("gb"));
    EXPECT_EQ(yxEvalExpStrToNum("gn = 5; gn"), 5.0);
    EXPECT_EQ(yxEvalExpStrToNum("gn"), 5.0);
}

// A string's single extent is its capacity, one of which is the terminator;
// a string array's last extent is the capacity of each string.
TEST_F(Storage, StringCapacityFromText)
{
    CheckRows({
        {"string s[20]; s = \"abcdefghijklmnopqrstuvwxyz\"; s", SEvalExpected::String("abcdefghijklmnopqrs")},
        {"string s[20]; s = \"abc\"; s", SEvalExpected::String("abc")},
        {"string s[20]; s = \"abcdefghijklmnopqrstuvwxyz\"; length(s)", 19},
        {"string t[5, 20]; t[4] = \"abcdefghijklmnopqrstuvwxyz\"; t[4]", SEvalExpected::String("abcdefghijklmnopqrs")},
        {"string t[5, 20]; t[4] = \"last\"; t[0] = \"first\"; t[0] $+ t[4] $+ t[2]",
         SEvalExpected::String("firstlast")},
        {"string t[5, 20]; t[5] = \"x\"", kErrIndexOutOfBounds},
        {"string t[5, 20]; t[4, 0]", kErrIndexOutOfBounds},
        {"string t[5, 20]; t[1] = 5", kErrTypeMismatch},
    });
}
