// Variables and arrays through the exported functions: scopes, creation and
// linking of every type, shapes, element access, the last error, deletion
// and access by handle.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace
{
// Each test works in a private context of its own; cosmic variables outlive
// it, so tests give theirs names no other test uses.
class Variables : public ::testing::Test
{
protected:
    // Each test starts in a fresh private context named "Vars"; the handle test later returns to
    // it and destroys it by that name.
    void SetUp() override { UseNewContext("Vars"); }
    void TearDown() override { yxReset(); }

    // The primary context keeps the cosmic table alive between contexts.
    static void UseNewContext(const char* szName)
    {
        // Initialize comes before reset and clear so the primary context exists; the two calls
        // then drop the previous test's context before a new private one is made current, while
        // cosmic variables survive, as the scope test shows.
        yxInitialize();
        yxReset();
        yxClearContext();
        // These ASSERTs sit in a static void helper, so a failure returns only from the helper,
        // and the calling test goes on in whatever context is current.
        ASSERT_NE(yxCreatePrivateContext(szName), 0ULL);
        ASSERT_NE(yxSetContext(szName, false), 0ULL);
    }
};

// 'G' and 'L' both create in the current context's own table, so each refuses a name the other
// made; 'C' writes a separate cosmic table shared by every context.
TEST_F(Variables, ScopesCreateAndFindWhereTheirLetterSays)
{
    EXPECT_NE(yxCreateNumVar('G', "x", 1.0), 0ULL);
    // "x" already exists from the 'G' call above, so the local create fails and returns handle 0.
    EXPECT_EQ(yxCreateNumVar('L', "x", 2.0), 0ULL);
    EXPECT_EQ(yxGetLastErrorID(), kErrVariableExists);
    EXPECT_EQ(yxCreateNumVar('Q', "x", 2.0), 0ULL);  // any other letter acts as 'L'
    EXPECT_EQ(yxGetLastErrorID(), kErrVariableExists);
    EXPECT_NE(yxCreateNumVar('C', "x", 3.0), 0ULL);  // the cosmic table is another table
    EXPECT_EQ(yxCreateNumVar('C', "x", 4.0), 0ULL);
    EXPECT_EQ(yxGetLastErrorID(), kErrVariableExists);

    // The same name gives 1 through 'G' and 'L' but 3 through 'C': a lookup through 'L' finds the
    // context's own x before the cosmic one.
    EXPECT_EQ(yxGetNumVarValue('G', "x"), 1.0);
    EXPECT_EQ(yxGetNumVarValue('C', "x"), 3.0);
    EXPECT_EQ(yxGetNumVarValue('L', "x"), 1.0);
    EXPECT_EQ(yxGetNumVarValue('Z', "x"), 1.0);
    // An expression resolves x as 'L' does, so 1 * 10 gives 10.
    EXPECT_EQ(yxEvalExpStrToNum("x*10"), 10.0);

    // 'L' falls back to the cosmic table, 'G' does not; a cosmic name blocks
    // a new local one.
    EXPECT_NE(yxCreateNumVar('C', "scopeOnlyCosmic", 5.0), 0ULL);
    EXPECT_EQ(yxGetNumVarValue('L', "scopeOnlyCosmic"), 5.0);
    // yxIsVar reports a missing name without writing an error, while the value getter two lines
    // down returns 0.0 and sets kErrUndefinedVariable.
    EXPECT_FALSE(yxIsVar('G', "scopeOnlyCosmic"));
    EXPECT_EQ(yxGetLastErrorID(), 0);
    EXPECT_EQ(yxGetNumVarValue('G', "scopeOnlyCosmic"), 0.0);
    EXPECT_EQ(yxGetLastErrorID(), kErrUndefinedVariable);
    EXPECT_EQ(yxCreateNumVar('L', "scopeOnlyCosmic", 1.0), 0ULL);
    EXPECT_EQ(yxGetLastErrorID(), kErrVariableExists);
    // 'G' may still create the name, and from then on 'L' finds this context's 6 in place of the
    // cosmic 5.
    EXPECT_NE(yxCreateNumVar('G', "scopeOnlyCosmic", 6.0), 0ULL);
    EXPECT_EQ(yxGetNumVarValue('L', "scopeOnlyCosmic"), 6.0);

    // Another context sees the cosmic x, not this one's.
    UseNewContext("Other");
    // The new context has no x of its own, so 'L' falls through to the cosmic x, 3, not the 1 that
    // "Vars" held.
    EXPECT_EQ(yxGetNumVarValue('L', "x"), 3.0);
    // Both names resolve to cosmic values: 3 + 5 = 8; the 6 belonged to "Vars".
    EXPECT_EQ(yxEvalExpStrToNum("x+scopeOnlyCosmic"), 8.0);
}

TEST_F(Variables, EveryTypeCreatedWithItsValue)
{
    EXPECT_NE(yxCreateNumVar('L', "n", 2.5), 0ULL);
    EXPECT_NE(yxCreateComplexVar('L', "z", 1.5, -2.0), 0ULL);
    EXPECT_NE(yxCreateBoolVar('L', "b", true), 0ULL);
    // Capacity 8 counts the terminator, so "abcdefghijk" is stored as its first 7 characters,
    // "abcdefg".
    EXPECT_NE(yxCreateStrVar('L', "s", 8, "abcdefghijk"), 0ULL);
    // A null initial text makes an empty string, checked below.
    EXPECT_NE(yxCreateStrVar('L', "empty", 8, nullptr), 0ULL);
    EXPECT_NE(yxCreateStrVar('L', "wide", 0, nullptr), 0ULL);  // default capacity, 256

    EXPECT_EQ(yxGetNumVarValue('L', "n"), 2.5);
    double dReal = 0.0, dImag = 0.0;
    // The complex getter writes both parts through the pointers and returns true.
    EXPECT_TRUE(yxGetComplexVarValue('L', "z", &dReal, &dImag));
    EXPECT_EQ(dReal, 1.5);
    EXPECT_EQ(dImag, -2.0);
    // Null output pointers are accepted; the call still succeeds.
    EXPECT_TRUE(yxGetComplexVarValue('L', "z", nullptr, nullptr));
    EXPECT_TRUE(yxGetBoolVarValue('L', "b"));
    EXPECT_STREQ(yxGetStrVarValue('L', "s"), "abcdefg");  // cut to capacity - 1
    EXPECT_STREQ(yxGetStrVarValue('L', "empty"), "");
    const std::string sLong(300, 'w');
    // The setter returns true even though 300 characters do not fit: with the default capacity 256
    // the text is cut to 255.
    EXPECT_TRUE(yxSetStrVar('L', "wide", sLong.c_str()));
    EXPECT_EQ(std::strlen(yxGetStrVarValue('L', "wide")), 255u);

    // Each row pairs a name with its expected type letter; "none" was never created, so it gives
    // 'X'.
    const struct
    {
        const char* szName;
        char cType;
    } kTypes[] = {{"n", 'N'}, {"z", 'C'}, {"b", 'B'}, {"s", 'S'}, {"none", 'X'}};
    for (const auto& row : kTypes)
        EXPECT_EQ(yxGetVarType('L', row.szName), row.cType) << row.szName;

    EXPECT_EQ(yxEvalExpStrToNum("n*2"), 5.0);
    // yxEvalExpStr returns the result's type letter; the imaginary part of that result is read
    // separately.
    EXPECT_EQ(yxEvalExpStr("z"), 'C');
    EXPECT_EQ(yxGetLastImagResult(), -2.0);
    EXPECT_TRUE(yxEvalExpStrToBool("b"));
    // The expression sees the stored, already cut text.
    EXPECT_STREQ(yxEvalExpStrToStr("s"), "abcdefg");
}

TEST_F(Variables, SettersCheckTypeAndShapeAndChangeNothingOnFailure)
{
    yxCreateNumVar('L', "n", 1.0);
    yxCreateComplexVar('L', "z", 1.0, 2.0);
    yxCreateBoolVar('L', "b", true);
    yxCreateStrVar('L', "s", 16, "keep");
    yxCreateNumArray('L', "a", 1, 3, -1, -1, -1, -1, -1);

    // Each case is a captureless lambda, so it converts to a plain function pointer, paired with
    // the error the failing call must leave.
    const struct
    {
        const char* szCase;
        bool (*pSet)();
        long lError;
    } kCases[] = {
        {"number on boolean", [] { return yxSetNumVar('L', "b", 5.0); }, kErrTypeMismatch},
        {"imaginary part of a number", [] { return yxSetImagVar('L', "n", 5.0); }, kErrTypeMismatch},
        {"real part of a number", [] { return yxSetRealVar('L', "n", 5.0); }, kErrTypeMismatch},
        {"complex on a string", [] { return yxSetComplexVar('L', "s", 1, 1); }, kErrTypeMismatch},
        {"boolean on a number", [] { return yxSetBoolVar('L', "n", false); }, kErrTypeMismatch},
        {"text on a number", [] { return yxSetStrVar('L', "n", "x"); }, kErrTypeMismatch},
        {"scalar set on an array", [] { return yxSetNumVar('L', "a", 5.0); }, kErrIndexOutOfBounds},
        {"unknown name", [] { return yxSetNumVar('L', "nothing", 5.0); }, kErrUndefinedVariable},
        {"null name", [] { return yxSetNumVar('L', nullptr, 5.0); }, kErrUndefinedVariable},
        {"element set on a scalar", [] { return yxSetNumArrayElement('L', "n", 5.0, 1, 0, -1, -1, -1, -1, -1); },
         kErrIndexOutOfBounds},
    };
    // After each failing case, a successful set on n shows n is still a number and resets the last
    // error to 0, so the next case's error is seen on its own.
    for (const auto& c : kCases)
    {
        EXPECT_FALSE(c.pSet()) << c.szCase;
        EXPECT_EQ(yxGetLastErrorID(), c.lError) << c.szCase;
        EXPECT_TRUE(yxSetNumVar('L', "n", 1.0)) << c.szCase;  // success clears the error
        EXPECT_EQ(yxGetLastErrorID(), 0) << c.szCase;
    }
    // After all ten failures, each variable keeps its type and value.
    EXPECT_EQ(yxGetVarType('L', "n"), 'N');
    EXPECT_TRUE(yxGetBoolVarValue('L', "b"));
    EXPECT_STREQ(yxGetStrVarValue('L', "s"), "keep");

    // Value getters write the error only on failure.
    EXPECT_EQ(yxGetNumVarValue('L', "b"), 0.0);
    EXPECT_EQ(yxGetLastErrorID(), kErrTypeMismatch);
    EXPECT_EQ(yxGetNumVarValue('L', "n"), 1.0);
    // The successful read leaves kErrTypeMismatch from the line above in place.
    EXPECT_EQ(yxGetLastErrorID(), kErrTypeMismatch);
    double dReal = 7.0;
    // A failing complex getter writes nothing, so dReal keeps 7.0.
    EXPECT_FALSE(yxGetComplexVarValue('L', "n", &dReal, nullptr));
    EXPECT_EQ(dReal, 7.0);

    // The complex setters by part.
    double dImag = 0.0;
    // Setting the parts one at a time turns (1, 2) into (3, 4).
    EXPECT_TRUE(yxSetRealVar('L', "z", 3.0));
    EXPECT_TRUE(yxSetImagVar('L', "z", 4.0));
    EXPECT_TRUE(yxGetComplexVarValue('L', "z", &dReal, &dImag));
    EXPECT_EQ(dReal, 3.0);
    EXPECT_EQ(dImag, 4.0);
    EXPECT_TRUE(yxSetComplexVar('L', "z", -1.0, -2.0));
    EXPECT_TRUE(yxGetComplexVarValue('L', "z", &dReal, &dImag));
    EXPECT_EQ(dReal, -1.0);
    EXPECT_EQ(dImag, -2.0);

    // A text taken from the variable itself survives being stored again.
    char* szOwn = yxGetStrVarValue('L', "s");
    // The source text is the pointer the getter just returned for the same variable, and the
    // stored value comes out unchanged.
    EXPECT_TRUE(yxSetStrVar('L', "s", szOwn));
    EXPECT_STREQ(yxGetStrVarValue('L', "s"), "keep");
    // A null text stores an empty string.
    EXPECT_TRUE(yxSetStrVar('L', "s", nullptr));
    EXPECT_STREQ(yxGetStrVarValue('L', "s"), "");
}

TEST_F(Variables, NamesAreCheckedAtCreation)
{
    // 128 characters is the longest name accepted; 129 is refused with kErrOverflow.
    const std::string sLongest(128, 'n');
    const std::string sTooLong(129, 'n');
    EXPECT_NE(yxCreateNumVar('L', sLongest.c_str(), 1.0), 0ULL);
    EXPECT_EQ(yxGetNumVarValue('L', sLongest.c_str()), 1.0);

    const struct
    {
        const char* szName;
        long lError;
    } kRefused[] = {{nullptr, kErrUndefinedVariable}, {"", kErrUndefinedVariable}, {sTooLong.c_str(), kErrOverflow}};
    double dHost = 0.0;
    for (const auto& row : kRefused)
    {
        // Cleared first so each row's first error comes from this row's create call.
        yxClearLastError();
        EXPECT_EQ(yxCreateNumVar('L', row.szName, 1.0), 0ULL);
        EXPECT_EQ(yxGetLastErrorID(), row.lError);
        // The link and array creators, under other scope letters, check names the same way and
        // report the same error.
        EXPECT_FALSE(yxLinkNumVar('C', row.szName, &dHost));
        EXPECT_EQ(yxGetLastErrorID(), row.lError);
        EXPECT_EQ(yxCreateNumArray('G', row.szName, 1, 2, -1, -1, -1, -1, -1), 0ULL);
        EXPECT_EQ(yxGetLastErrorID(), row.lError);
    }
    // Queries on a null name report nothing found: false, 'X' or handle 0.
    EXPECT_FALSE(yxIsVar('L', nullptr));
    EXPECT_FALSE(yxIsArray('L', nullptr));
    EXPECT_EQ(yxGetVarType('L', nullptr), 'X');
    EXPECT_EQ(yxGetVarHandle('L', nullptr), 0ULL);
    EXPECT_EQ(yxGetVarHandle('L', "unknown"), 0ULL);
}

TEST_F(Variables, LinkedScalarsLiveInHostMemory)
{
    double dNumber = 4.0;
    double adPair[2] = {1.0, 2.0};
    bool bFlag = true;
    char szText[8] = "host";
    ASSERT_TRUE(yxLinkNumVar('L', "hn", &dNumber));
    ASSERT_TRUE(yxLinkComplexVar('L', "hz", adPair));
    ASSERT_TRUE(yxLinkBoolVar('L', "hb", &bFlag));
    // The string link is given the buffer and its full size, 8, as capacity.
    ASSERT_TRUE(yxLinkStrVar('L', "hs", szText, sizeof(szText)));
    EXPECT_EQ(yxGetLastErrorID(), 0);

    // The host's values are the variables' values.
    EXPECT_EQ(yxEvalExpStrToNum("hn*2"), 8.0);
    // The engine reads the host's double at each evaluation, so changing it to 10 gives 20 without
    // linking again.
    dNumber = 10.0;
    EXPECT_EQ(yxEvalExpStrToNum("hn*2"), 20.0);
    EXPECT_TRUE(yxEvalExpStrToBool("hb"));
    EXPECT_STREQ(yxEvalExpStrToStr("hs"), "host");

    // Writes by the engine land in the host's memory: by the setters...
    EXPECT_TRUE(yxSetNumVar('L', "hn", 3.0));
    EXPECT_EQ(dNumber, 3.0);
    // A linked complex is two doubles, real part at index 0 and imaginary part at index 1.
    EXPECT_TRUE(yxSetComplexVar('L', "hz", 5.0, 6.0));
    EXPECT_EQ(adPair[0], 5.0);
    EXPECT_EQ(adPair[1], 6.0);
    EXPECT_TRUE(yxSetBoolVar('L', "hb", false));
    EXPECT_FALSE(bFlag);
    EXPECT_TRUE(yxSetStrVar('L', "hs", "a longer text"));
    // Capacity 8 keeps 7 characters plus the terminator.
    EXPECT_STREQ(szText, "a longe");
    // The getter hands back the host's own buffer pointer.
    EXPECT_EQ(yxGetStrVarValue('L', "hs"), szText);
    // ...and by expressions.
    EXPECT_EQ(yxEvalExpStrToNum("++hn"), 4.0);
    EXPECT_EQ(dNumber, 4.0);

    // A host text without a terminator within its capacity is not handed out.
    std::memset(szText, 'x', sizeof(szText));
    EXPECT_EQ(yxGetStrVarValue('L', "hs"), nullptr);
    EXPECT_EQ(yxGetLastErrorID(), kErrOverflow);

    // Null memory and a string capacity below 1 are refused.
    EXPECT_FALSE(yxLinkNumVar('L', "nullHost", nullptr));
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
    EXPECT_FALSE(yxLinkStrVar('L', "noRoom", szText, 0));
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
    EXPECT_FALSE(yxIsVar('L', "nullHost"));
    EXPECT_FALSE(yxIsVar('L', "noRoom"));
    // Linking a name that already exists is refused, even with the same memory.
    EXPECT_FALSE(yxLinkNumVar('L', "hn", &dNumber));
    EXPECT_EQ(yxGetLastErrorID(), kErrVariableExists);
}

TEST_F(Variables, DeletionRespectsReferences)
{
    double dHost = 1.0;
    // One created variable and four linked ones, all four over the same host double; the last one
    // is cosmic.
    yxCreateNumVar('L', "made", 1.0);
    yxLinkNumVar('L', "linked", &dHost);
    yxLinkNumVar('L', "used", &dHost);
    yxLinkNumVar('L', "asked", &dHost);
    yxLinkNumVar('C', "cosmicLinkedForDelete", &dHost);

    // The kept expression holds "used" until it is deleted near the end.
    const unsigned long long ullKept = yxParseExp("used+1");
    ASSERT_NE(ullKept, 0ULL);
    // Asking for the handle is enough to mark "asked" as in use.
    EXPECT_NE(yxGetVarHandle('L', "asked"), 0ULL);

    const struct
    {
        char cScope;
        const char* szName;
        long lResult;
    } kCases[] = {
        {'L', "made", kErrVariableInUse},   // a created variable has handed out its handle
        {'L', "used", kErrVariableInUse},   // a kept expression holds it
        {'L', "asked", kErrVariableInUse},  // its handle was asked for
        {'L', "nothing", kErrNotFound},
        {'L', nullptr, kErrNotFound},
        {'L', "cosmicLinkedForDelete", kErrNotFound},  // cosmic ones leave only through 'C'
        {'G', "cosmicLinkedForDelete", kErrNotFound},
        {'L', "linked", kNoError},
        {'C', "cosmicLinkedForDelete", kNoError},
    };
    // kErrUnknown is set before each call, so every expected code, kNoError included, shows
    // yxDeleteVar wrote the last error itself; the return value and the last error always agree.
    for (const auto& c : kCases)
    {
        yxSetLastError(kErrUnknown);
        EXPECT_EQ(yxDeleteVar(c.cScope, c.szName), c.lResult) << (c.szName ? c.szName : "null");
        EXPECT_EQ(yxGetLastErrorID(), c.lResult);
    }
    // Only the two deletions that returned kNoError actually removed their variables.
    EXPECT_FALSE(yxIsVar('L', "linked"));
    EXPECT_FALSE(yxIsVar('C', "cosmicLinkedForDelete"));

    // Once the kept expression is gone, nothing holds "used", and it deletes.
    yxDeleteExp(ullKept);
    EXPECT_EQ(yxDeleteVar('L', "used"), kNoError);
    EXPECT_EQ(dHost, 1.0);  // the host memory is left alone
}

// Count, then the six extents or indexes.
struct SList
{
    // l[0] is the dimension count and l[1]..l[6] the extents or indexes; slots past the count are
    // ignored.
    long l[7];
};

// The three helpers spread an SList into the seven long arguments, always in scope 'L'.
unsigned long long CreateNumArray(const char* szName, const SList& s)
{
    return yxCreateNumArray('L', szName, s.l[0], s.l[1], s.l[2], s.l[3], s.l[4], s.l[5], s.l[6]);
}

bool SetNum(const char* szName, double dValue, const SList& s)
{
    return yxSetNumArrayElement('L', szName, dValue, s.l[0], s.l[1], s.l[2], s.l[3], s.l[4], s.l[5], s.l[6]);
}

double GetNum(const char* szName, const SList& s)
{
    return yxGetNumArrayElement('L', szName, s.l[0], s.l[1], s.l[2], s.l[3], s.l[4], s.l[5], s.l[6]);
}

TEST_F(Variables, ArraysOfOneToSixDimensions)
{
    // One shape for each count from 1 to 6; the first row's trailing 9s sit past its count.
    const SList kShapes[] = {
        {{1, 4, 9, 9, 9, 9, 9}},  // values beyond the count are ignored
        {{2, 2, 3, 9, 9, 9, 9}},
        {{3, 2, 3, 4, -1, -1, -1}},
        {{4, 2, 1, 3, 2, -1, -1}},
        {{5, 1, 2, 1, 2, 3, -1}},
        {{6, 2, 2, 2, 2, 2, 3}},
    };
    for (const SList& shape : kShapes)
    {
        // Names run dims1..dims6; dims2 is used again below.
        const std::string sName = "dims" + std::to_string(shape.l[0]);
        ASSERT_NE(CreateNumArray(sName.c_str(), shape), 0ULL) << sName;
        EXPECT_TRUE(yxIsArray('L', sName.c_str()));
        // The last element, one past it in the last dimension, and each
        // first-count mismatch.
        SList last = shape;
        // Each index becomes extent - 1; for dims3, {3, 2, 3, 4} gives {3, 1, 2, 3}.
        for (long k = 1; k <= shape.l[0]; ++k)
            last.l[k] = shape.l[k] - 1;
        EXPECT_TRUE(SetNum(sName.c_str(), 42.0, last)) << sName;
        EXPECT_EQ(GetNum(sName.c_str(), last), 42.0) << sName;
        SList past = last;
        // l[count] is the last used dimension, so for dims3 its index moves from 3 to 4, one past
        // extent 4.
        past.l[shape.l[0]] += 1;
        EXPECT_FALSE(SetNum(sName.c_str(), 1.0, past)) << sName;
        EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
        SList negative = last;
        negative.l[1] = -1;
        EXPECT_FALSE(SetNum(sName.c_str(), 1.0, negative)) << sName;
        EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
        SList wrongCount = last;
        // A 1-D array is read with count 2 and any other with one dimension fewer; the error is
        // cleared first so it comes from this read.
        wrongCount.l[0] = shape.l[0] == 1 ? 2 : shape.l[0] - 1;
        yxClearLastError();
        EXPECT_EQ(GetNum(sName.c_str(), wrongCount), 0.0) << sName;
        EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
        // Reading an array as a scalar gives 0.0 with kErrIndexOutOfBounds.
        EXPECT_EQ(yxGetNumVarValue('L', sName.c_str()), 0.0);  // scalar read of an array
        EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
    }

    // Counts outside 1..6 fail without touching the last error; bad shapes
    // and sizes past the datum's cap are refused with 3210.
    const SList kBadCounts[] = {{{0, 2, 2, 2, 2, 2, 2}}, {{7, 2, 2, 2, 2, 2, 2}}, {{-1, 2, 2, 2, 2, 2, 2}}};
    for (const SList& shape : kBadCounts)
    {
        // kErrUnknown stays in place, showing that create, get and set with a count of 0, 7 or -1
        // fail without writing any error; dims2 exists, so only the count is wrong.
        yxSetLastError(kErrUnknown);
        EXPECT_EQ(CreateNumArray("badCount", shape), 0ULL);
        EXPECT_EQ(GetNum("dims2", shape), 0.0);
        EXPECT_FALSE(SetNum("dims2", 1.0, shape));
        EXPECT_EQ(yxGetLastErrorID(), kErrUnknown);
    }
    // An extent of 0, a second extent missing (-1) or negative, 4096^6 = 2^72 elements, and a
    // single extent of 2^30 are all refused.
    const SList kBadShapes[] = {
        {{1, 0, -1, -1, -1, -1, -1}},
        {{2, 3, -1, -1, -1, -1, -1}},
        {{2, 3, -5, -1, -1, -1, -1}},
        {{6, 4096, 4096, 4096, 4096, 4096, 4096}},  // element count overflows
        {{1, 0x40000000L, -1, -1, -1, -1, -1}},     // bytes past the cap
    };
    for (const SList& shape : kBadShapes)
    {
        // Cleared so the index error seen comes from this create.
        yxClearLastError();
        EXPECT_EQ(CreateNumArray("badShape", shape), 0ULL);
        EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
    }
    // No failed create left a variable under either name.
    EXPECT_FALSE(yxIsVar('L', "badShape"));
    EXPECT_FALSE(yxIsVar('L', "badCount"));
}

TEST_F(Variables, ArrayElementsOfEveryType)
{
    ASSERT_NE(yxCreateComplexArray('L', "za", 1, 3, -1, -1, -1, -1, -1), 0ULL);
    ASSERT_NE(yxCreateBoolArray('L', "ba", 2, 2, 2, -1, -1, -1, -1), 0ULL);
    // The string array takes its capacity, 32, before the count and extents.
    ASSERT_NE(yxCreateStrArray('L', "sa", 32, 1, 10, -1, -1, -1, -1, -1), 0ULL);
    // An array reports its element type letter, the same as a scalar of that type would.
    EXPECT_EQ(yxGetVarType('L', "za"), 'C');
    EXPECT_EQ(yxGetVarType('L', "sa"), 'S');

    double dReal = 0.0, dImag = 0.0;
    // Element 2 becomes (1, 2); the real setter gives element 0 (3, 0); the imaginary setter gives
    // element 1 (0, 4), and the number setter then writes its real part, giving (5, 4).
    EXPECT_TRUE(yxSetComplexArrayElement('L', "za", 1.0, 2.0, 1, 2, -1, -1, -1, -1, -1));
    EXPECT_TRUE(yxSetRealArrayElement('L', "za", 3.0, 1, 0, -1, -1, -1, -1, -1));
    EXPECT_TRUE(yxSetImagArrayElement('L', "za", 4.0, 1, 1, -1, -1, -1, -1, -1));
    EXPECT_TRUE(yxSetNumArrayElement('L', "za", 5.0, 1, 1, -1, -1, -1, -1, -1));  // the real part
    const double kExpected[3][2] = {{3.0, 0.0}, {5.0, 4.0}, {1.0, 2.0}};
    for (long i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(yxGetComplexArrayElement('L', "za", &dReal, &dImag, 1, i, -1, -1, -1, -1, -1));
        EXPECT_EQ(dReal, kExpected[i][0]);
        EXPECT_EQ(dImag, kExpected[i][1]);
    }
    // The number setter works on a complex element, but the number getter refuses it.
    EXPECT_EQ(yxGetNumArrayElement('L', "za", 1, 0, -1, -1, -1, -1, -1), 0.0);  // numbers only
    EXPECT_EQ(yxGetLastErrorID(), kErrTypeMismatch);
    // Index 3 is one past extent 3.
    EXPECT_FALSE(yxGetComplexArrayElement('L', "za", &dReal, &dImag, 1, 3, -1, -1, -1, -1, -1));
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);

    EXPECT_TRUE(yxSetBoolArrayElement('L', "ba", true, 2, 1, 0, -1, -1, -1, -1));
    // Only (1, 0) was set, so (0, 1) stays false; this tells the two indexes apart.
    EXPECT_TRUE(yxGetBoolArrayElement('L', "ba", 2, 1, 0, -1, -1, -1, -1));
    EXPECT_FALSE(yxGetBoolArrayElement('L', "ba", 2, 0, 1, -1, -1, -1, -1));
    // A number cannot be stored in a boolean array.
    EXPECT_FALSE(yxSetNumArrayElement('L', "ba", 1.0, 2, 0, 0, -1, -1, -1, -1));
    EXPECT_EQ(yxGetLastErrorID(), kErrTypeMismatch);

    const std::string sLong(40, 'q');
    EXPECT_TRUE(yxSetStrArrayElement('L', "sa", "nine", 1, 9, -1, -1, -1, -1, -1));
    EXPECT_TRUE(yxSetStrArrayElement('L', "sa", sLong.c_str(), 1, 0, -1, -1, -1, -1, -1));
    EXPECT_STREQ(yxGetStrArrayElement('L', "sa", 1, 9, -1, -1, -1, -1, -1), "nine");
    // The 40-character text is cut to capacity - 1, 31.
    EXPECT_EQ(std::string(yxGetStrArrayElement('L', "sa", 1, 0, -1, -1, -1, -1, -1)), sLong.substr(0, 31));
    // An element never written reads as an empty string.
    EXPECT_STREQ(yxGetStrArrayElement('L', "sa", 1, 5, -1, -1, -1, -1, -1), "");
    // A count of 2 on a 1-D array returns null.
    EXPECT_EQ(yxGetStrArrayElement('L', "sa", 2, 0, 0, -1, -1, -1, -1), nullptr);
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
    EXPECT_FALSE(yxSetStrArrayElement('L', "sa", "x", 1, 10, -1, -1, -1, -1, -1));
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);

    // A string array needs a capacity of at least 1.
    EXPECT_EQ(yxCreateStrArray('L', "noRoom", 0, 1, 3, -1, -1, -1, -1, -1), 0ULL);
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
}

TEST_F(Variables, LinkedArraysAreRowMajorInHostMemory)
{
    double adCube[27] = {};
    for (int i = 0; i < 27; ++i)
        adCube[i] = i;
    // A 3×3×3 view over host values 0..26.
    ASSERT_TRUE(yxLinkNumArray('L', "cube", adCube, 3, 3, 3, 3, -1, -1, -1));
    EXPECT_EQ(yxGetNumArrayElement('L', "cube", 3, 1, 2, 0, -1, -1, -1), 15.0);  // 1*9 + 2*3 + 0
    // Row-major index (2, 0, 1) is 2*9 + 0*3 + 1 = 19.
    EXPECT_TRUE(yxSetNumArrayElement('L', "cube", -1.0, 3, 2, 0, 1, -1, -1, -1));
    EXPECT_EQ(adCube[19], -1.0);
    // Expressions index the host's buffer in the same order, and write it.
    EXPECT_EQ(yxEvalExpStrToNum("cube[1, 2, 0]"), 15.0);
    adCube[15] = 150.0;
    // 150 plus cube[2, 0, 1], set to -1 above, gives 149.
    EXPECT_EQ(yxEvalExpStrToNum("cube[1, 2, 0] + cube[2, 0, 1]"), 149.0);
    // cube[0, 0, 2] is host element 2, holding 2; the increment writes 3 back.
    EXPECT_EQ(yxEvalExpStrToNum("++cube[0, 0, 2]"), 3.0);
    EXPECT_EQ(adCube[2], 3.0);

    double adPairs[4] = {};
    // Two complex elements over four doubles; element 1 occupies indexes 2 and 3.
    ASSERT_TRUE(yxLinkComplexArray('L', "pairs", adPairs, 1, 2, -1, -1, -1, -1, -1));
    EXPECT_TRUE(yxSetComplexArrayElement('L', "pairs", 7.0, 8.0, 1, 1, -1, -1, -1, -1, -1));
    EXPECT_EQ(adPairs[2], 7.0);
    EXPECT_EQ(adPairs[3], 8.0);

    bool abFlags[6] = {};
    ASSERT_TRUE(yxLinkBoolArray('L', "flags", abFlags, 2, 2, 3, -1, -1, -1, -1));
    // (1, 1) in a 2×3 array is 1*3 + 1 = 4; (0, 2) below is element 2.
    EXPECT_TRUE(yxSetBoolArrayElement('L', "flags", true, 2, 1, 1, -1, -1, -1, -1));
    EXPECT_TRUE(abFlags[4]);
    abFlags[2] = true;
    EXPECT_TRUE(yxGetBoolArrayElement('L', "flags", 2, 0, 2, -1, -1, -1, -1));

    char szTexts[3][6] = {};
    // Three strings of capacity 6 laid out back to back; "abcdefgh" keeps 5 characters.
    ASSERT_TRUE(yxLinkStrArray('L', "texts", &szTexts[0][0], 6, 1, 3, -1, -1, -1, -1, -1));
    EXPECT_TRUE(yxSetStrArrayElement('L', "texts", "abcdefgh", 1, 2, -1, -1, -1, -1, -1));
    EXPECT_STREQ(szTexts[2], "abcde");
    EXPECT_STREQ(szTexts[1], "");

    // The three link calls run in order while the table is built, so the last error checked after
    // the loop is the zero-extent call's; all three are refused.
    const struct
    {
        const char* szCase;
        bool bLinked;
    } kRefused[] = {
        {"null buffer", yxLinkNumArray('L', "nullArray", nullptr, 1, 2, -1, -1, -1, -1, -1)},
        {"string capacity 0", yxLinkStrArray('L', "noCap", &szTexts[0][0], 0, 1, 3, -1, -1, -1, -1, -1)},
        {"zero extent", yxLinkNumArray('L', "zero", adCube, 2, 3, 0, -1, -1, -1, -1)},
    };
    for (const auto& c : kRefused)
        EXPECT_FALSE(c.bLinked) << c.szCase;
    EXPECT_EQ(yxGetLastErrorID(), kErrIndexOutOfBounds);
    EXPECT_FALSE(yxIsVar('L', "nullArray"));
}

TEST_F(Variables, InvertedIndicesApplyOnlyToLinkedArrays)
{
    yxReset();
    yxClearContext();
    // The inversion is switched on after the old context is cleared and before the new one is
    // created; it is read back once the new one is current.
    yxSetInvertArrayIndices(true);
    ASSERT_NE(yxCreatePrivateContext("Inverted"), 0ULL);
    ASSERT_NE(yxSetContext("Inverted", false), 0ULL);
    ASSERT_TRUE(yxGetInvertArrayIndices());

    double adHost[6] = {};
    ASSERT_TRUE(yxLinkNumArray('L', "linked", adHost, 2, 2, 3, -1, -1, -1, -1));
    ASSERT_NE(yxCreateNumArray('L', "owned", 2, 2, 3, -1, -1, -1, -1), 0ULL);
    // Both take indexes within the extents as given...
    for (const char* szName : {"linked", "owned"})
    {
        // In a 2×3 array (1, 2) is in range and (2, 0) is not, for both arrays, so bounds follow
        // the extents as given.
        EXPECT_TRUE(yxSetNumArrayElement('L', szName, 1.0, 2, 1, 2, -1, -1, -1, -1)) << szName;
        EXPECT_FALSE(yxSetNumArrayElement('L', szName, 1.0, 2, 2, 0, -1, -1, -1, -1)) << szName;
        EXPECT_TRUE(yxSetNumArrayElement('L', szName, 5.0, 2, 0, 1, -1, -1, -1, -1)) << szName;
        EXPECT_EQ(yxGetNumArrayElement('L', szName, 2, 0, 1, -1, -1, -1, -1), 5.0) << szName;
        EXPECT_EQ(yxGetNumArrayElement('L', szName, 2, 1, 0, -1, -1, -1, -1), 0.0) << szName;
    }
    // ...but the linked one lays them out first index fastest.
    const double kExpected[6] = {0.0, 0.0, 5.0, 0.0, 0.0, 1.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(adHost[i], kExpected[i]) << i;
    adHost[1] = 7.0;  // first index fastest: element (1, 0)
    // linked[1, 0] is adHost[1] = 7 and linked[0, 1] is adHost[2] = 5, which gives 12.
    EXPECT_EQ(yxEvalExpStrToNum("linked[1, 0] + linked[0, 1]"), 12.0);
    yxReset();
    yxClearContext();
    yxSetInvertArrayIndices(false);
}

TEST_F(Variables, HandlesNameTheVariableFromAnyThread)
{
    ASSERT_NE(yxCreatePublicContext("SharedVars"), 0ULL);
    ASSERT_NE(yxSetContext("SharedVars", false), 0ULL);
    const unsigned long long ullNumber = yxCreateNumVar('G', "hx", 1.0);
    // A string array of capacity 8 with two dimensions of 2, in the shared context.
    const unsigned long long ullArray = yxCreateStrArray('G', "hsa", 8, 2, 2, 2, -1, -1, -1, -1);
    const unsigned long long ullText = yxCreateStrVar('G', "hs", 8, "text");
    ASSERT_NE(ullNumber, 0ULL);
    // The handle returned at creation is the one yxGetVarHandle gives later.
    EXPECT_EQ(yxGetVarHandle('L', "hx"), ullNumber);
    const unsigned long long ullExpression = yxParseExp("hx+1");
    const unsigned long long ullContext = yxGetCurrentContextHandle();
    // Back in the private "Vars" context made by SetUp, where "mine" is linked to a host double.
    ASSERT_NE(yxSetContext("Vars", false), 0ULL);
    double dPrivate = 3.0;
    ASSERT_TRUE(yxLinkNumVar('G', "mine", &dPrivate));
    const unsigned long long ullPrivate = yxGetVarHandle('G', "mine");
    ASSERT_NE(ullPrivate, 0ULL);

    // The by-handle functions, from a thread that never used the interface,
    // reach the variables of a shared context and of another thread's
    // private context.
    std::thread([&] {
        // The 41 written here makes the kept hx+1 evaluate to 42 afterwards.
        EXPECT_TRUE(yxSetNumVarByHandle(ullNumber, 41.0));
        EXPECT_EQ(yxGetNumVarValueByHandle(ullNumber), 41.0);
        EXPECT_TRUE(yxSetStrArrayElementByHandle(ullArray, "cell", 2, 1, 0, -1, -1, -1, -1));
        EXPECT_STREQ(yxGetStrArrayElementByHandle(ullArray, 2, 1, 0, -1, -1, -1, -1), "cell");
        EXPECT_STREQ(yxGetStrVarValueByHandle(ullText), "text");
        EXPECT_EQ(yxGetVarTypeByHandle(ullArray), 'S');
        EXPECT_TRUE(yxIsArrayHandle(ullArray));
        EXPECT_FALSE(yxIsArrayHandle(ullNumber));
        EXPECT_TRUE(yxIsVarHandle(ullNumber));
        EXPECT_TRUE(yxIsVarHandle(ullPrivate));
        // The write reaches the private context's linked double, checked as dPrivate.
        EXPECT_TRUE(yxSetNumVarByHandle(ullPrivate, 9.0));
    }).join();
    EXPECT_EQ(dPrivate, 9.0);
    EXPECT_EQ(yxEvalExpHndlToNum(ullExpression), 42.0);
    EXPECT_EQ(yxEvalExpStrToNum("mine"), 9.0);

    // Errors go to the primary context, not the caller's.
    yxClearLastError();
    // Reading a string variable as a number fails, but the caller's context keeps its error 0;
    // switching to "Yaxen" shows kErrTypeMismatch there.
    EXPECT_EQ(yxGetNumVarValueByHandle(ullText), 0.0);
    EXPECT_EQ(yxGetLastErrorID(), 0);
    yxSetContext("Yaxen", false);
    EXPECT_EQ(yxGetLastErrorID(), kErrTypeMismatch);
    yxSetLastError(kErrUnknown);
    // A count of 7 fails without writing any error.
    EXPECT_EQ(yxGetNumArrayElementByHandle(ullArray, 7, 0, 0, 0, 0, 0, 0), 0.0);  // count 7
    EXPECT_EQ(yxGetLastErrorID(), kErrUnknown);

    // Zero, an expression handle, a context handle and an arbitrary large value are each rejected
    // as a variable, with kErrUndefinedVariable.
    for (unsigned long long ullOther : {0ULL, ullExpression, ullContext, 0xFFFFFFFFFFFFull})
    {
        EXPECT_FALSE(yxIsVarHandle(ullOther));
        EXPECT_EQ(yxGetVarTypeByHandle(ullOther), 'X');
        EXPECT_FALSE(yxSetNumVarByHandle(ullOther, 1.0));
        EXPECT_EQ(yxGetLastErrorID(), kErrUndefinedVariable);
    }

    // Once their context is gone, the handles name nothing.
    ASSERT_TRUE(yxDestroyPublicContext("SharedVars"));
    ASSERT_TRUE(yxDestroyPrivateContext("Vars"));
    for (unsigned long long ullGone : {ullNumber, ullPrivate})
    {
        EXPECT_FALSE(yxIsVarHandle(ullGone));
        EXPECT_EQ(yxGetNumVarValueByHandle(ullGone), 0.0);
        EXPECT_FALSE(yxSetNumVarByHandle(ullGone, 1.0));
        EXPECT_EQ(yxGetLastErrorID(), kErrUndefinedVariable);
    }
    // The array handle from the destroyed shared context gives null.
    EXPECT_EQ(yxGetStrArrayElementByHandle(ullArray, 2, 1, 0, -1, -1, -1, -1), nullptr);
}

TEST_F(Variables, TenThousandVariables)
{
    constexpr int kCount = 10000;
    // Ten thousand globals, v0 to v9999, each holding its own index.
    for (int i = 0; i < kCount; ++i)
        ASSERT_NE(yxCreateNumVar('G', ("v" + std::to_string(i)).c_str(), i), 0ULL) << i;
    // Reading back through 'L' in reverse order checks every name.
    for (int i = kCount - 1; i >= 0; --i)
        ASSERT_EQ(yxGetNumVarValue('L', ("v" + std::to_string(i)).c_str()), static_cast<double>(i)) << i;
    // 0 + 5000 + 9999 = 14999.
    EXPECT_EQ(yxEvalExpStrToNum("v0+v5000+v9999"), 14999.0);
    EXPECT_FALSE(yxIsVar('L', "v10000"));
    // A local create of a name made with 'G' is refused, as in the scope test.
    EXPECT_EQ(yxCreateNumVar('L', "v4321", 0.0), 0ULL);
    EXPECT_EQ(yxGetLastErrorID(), kErrVariableExists);
}
} // namespace
