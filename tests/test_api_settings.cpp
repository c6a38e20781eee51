// The twelve settings through the exported functions: the thread record's
// values, accepted letters, parse-time settings refused while a context is
// current, live settings forwarded to the current context, and the settings
// each kind of new context receives.

#include <gtest/gtest.h>

#include <future>

#include "YXYaxenAPI.h"

namespace
{
class ApiSettings : public ::testing::Test
{
protected:
    void SetUp() override { yxReset(); }
    void TearDown() override { yxReset(); }
};

template <typename F>
auto OnNewThread(F fBody) -> decltype(fBody())
{
    return std::async(std::launch::async, fBody).get();
}

struct SYXLetterCase
{
    const char* szSetting;
    void (*pSet)(char);
    char (*pGet)();
    char cDefault;
    char cAccepted;
    char cRefused;
};

const SYXLetterCase kLetterCases[] = {
    {"radix mark", yxSetRadixMark, yxGetRadixMark, 'P', 'C', 'X'},
    {"radix mark, lower case", yxSetRadixMark, yxGetRadixMark, 'P', 'C', 'c'},
    {"quote mark", yxSetQuoteMark, yxGetQuoteMark, '2', '1', '3'},
    {"value of true", yxSetBooleanTrue, yxGetBooleanTrue, 'C', 'N', 'Y'},
    {"output base", yxSetOutputBase, yxGetOutputBase, 'D', 'H', 'X'},
    {"output base, no letter", yxSetOutputBase, yxGetOutputBase, 'D', 'T', '\0'},
    {"angle unit", yxSetAngleUnit, yxGetAngleUnit, 'D', 'M', 'Q'},
    {"coordinate format", yxSetCoordinateFormat, yxGetCoordinateFormat, 'R', 'P', 'Z'},
};

// Without a context every letter setting is the record's: defaults, accepted
// letters stored, refused letters ignored.
TEST_F(ApiSettings, RecordLetters)
{
    for (const SYXLetterCase& sCase : kLetterCases)
    {
        SCOPED_TRACE(sCase.szSetting);
        yxClearContext();
        EXPECT_EQ(sCase.pGet(), sCase.cDefault);
        sCase.pSet(sCase.cAccepted);
        EXPECT_EQ(sCase.pGet(), sCase.cAccepted);
        sCase.pSet(sCase.cRefused);
        EXPECT_EQ(sCase.pGet(), sCase.cAccepted);
    }
}

TEST_F(ApiSettings, ScopeAndPrecisionRules)
{
    yxClearContext();
    yxSetDefaultVariableScope('G');
    EXPECT_EQ(yxGetDefaultVariableScope(), 'G');
    yxSetDefaultVariableScope('Q');
    EXPECT_EQ(yxGetDefaultVariableScope(), 'L');
    yxSetFormattedResultPrecisionLimit(5);
    EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 5);
    yxSetFormattedResultPrecisionLimit(-1);
    EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 5);
    yxSetFormattedResultPrecisionLimit(0);
    EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 0);
}

// A thread's record starts with forced complex results; clearing it (or
// taking a context) ends that.
TEST_F(ApiSettings, NewRecordForcesComplexResults)
{
    EXPECT_TRUE(OnNewThread([] { return yxGetForceComplexResults(); }));
    EXPECT_FALSE(OnNewThread([] {
        yxClearContext();
        return yxGetForceComplexResults();
    }));
    EXPECT_FALSE(OnNewThread([] {
        yxGetLastErrorID();
        return yxGetForceComplexResults();
    }));
}

// A private context made by a new record forces complex results; one made
// after clearing the record does not.
TEST_F(ApiSettings, PrivateContextOfNewRecord)
{
    const bool bForced = OnNewThread([] {
        yxCreatePrivateContext("First");
        yxSetContext("First", false);
        return yxGetForceComplexResults() && !yxGetAllowComplexResults();
    });
    EXPECT_TRUE(bForced);
    const bool bCleared = OnNewThread([] {
        yxClearContext();
        yxCreatePrivateContext("Second");
        yxSetContext("Second", false);
        return yxGetForceComplexResults();
    });
    EXPECT_FALSE(bCleared);
}

// Parse-time settings are refused while a context is current and reach only
// contexts created afterwards.
TEST_F(ApiSettings, ParseTimeSettingsNeedNoContext)
{
    yxGetLastErrorID();
    yxSetRadixMark('C');
    yxSetQuoteMark('1');
    yxSetBooleanTrue('N');
    yxSetAllowImpliedMult(false);
    yxSetInvertArrayIndices(true);
    EXPECT_EQ(yxGetRadixMark(), 'P');
    EXPECT_EQ(yxGetQuoteMark(), '2');
    EXPECT_EQ(yxGetBooleanTrue(), 'C');
    EXPECT_TRUE(yxGetAllowImpliedMult());
    EXPECT_FALSE(yxGetInvertArrayIndices());

    yxClearContext();
    yxSetRadixMark('C');
    yxSetQuoteMark('1');
    yxSetBooleanTrue('N');
    yxSetAllowImpliedMult(false);
    yxSetInvertArrayIndices(true);
    ASSERT_NE(yxCreatePrivateContext("Comma"), 0ULL);
    ASSERT_NE(yxSetContext("Comma", false), 0ULL);
    EXPECT_EQ(yxGetRadixMark(), 'C');
    EXPECT_EQ(yxGetQuoteMark(), '1');
    EXPECT_EQ(yxGetBooleanTrue(), 'N');
    EXPECT_FALSE(yxGetAllowImpliedMult());
    EXPECT_TRUE(yxGetInvertArrayIndices());
}

// Live settings reach the current context and the record; refused letters
// change neither. The record is seen through the private context it creates
// next, which takes the record's stored values.
TEST_F(ApiSettings, LiveSettingsReachContextAndRecord)
{
    yxClearContext();
    yxCreatePrivateContext("Live");
    yxSetContext("Live", false);
    yxSetOutputBase('H');
    yxSetOutputBase('X');
    yxSetAngleUnit('G');
    yxSetCoordinateFormat('P');
    yxSetDefaultVariableScope('Q');
    yxSetFormattedResultPrecisionLimit(7);
    yxSetFormattedResultPrecisionLimit(-3);
    const auto sExpect = [] {
        EXPECT_EQ(yxGetOutputBase(), 'H');
        EXPECT_EQ(yxGetAngleUnit(), 'G');
        EXPECT_EQ(yxGetCoordinateFormat(), 'P');
        EXPECT_EQ(yxGetDefaultVariableScope(), 'L');
        EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 7);
    };
    {
        SCOPED_TRACE("current context");
        sExpect();
    }
    yxCreatePrivateContext("FromRecord");
    yxSetContext("FromRecord", false);
    {
        SCOPED_TRACE("context made from the record");
        sExpect();
    }
}

TEST_F(ApiSettings, ForcedAndAllowedComplexResults)
{
    yxClearContext();
    yxCreatePrivateContext("Complex");
    yxSetContext("Complex", false);
    yxSetAllowComplexResults(true);
    EXPECT_TRUE(yxGetAllowComplexResults());
    yxSetForceComplexResults();
    EXPECT_TRUE(yxGetForceComplexResults());
    EXPECT_FALSE(yxGetAllowComplexResults());
    yxSetAllowComplexResults(true);
    EXPECT_TRUE(yxGetAllowComplexResults());
    EXPECT_FALSE(yxGetForceComplexResults());
    yxSetForceComplexResults();
    yxSetAllowComplexResults(false);
    EXPECT_FALSE(yxGetAllowComplexResults());
    EXPECT_FALSE(yxGetForceComplexResults());
}

// A public context receives eight settings, a private one all twelve.
TEST_F(ApiSettings, SettingsByKindOfContext)
{
    yxClearContext();
    yxSetInvertArrayIndices(true);
    yxSetRadixMark('C');
    yxSetAngleUnit('R');
    yxSetDefaultVariableScope('G');
    yxSetFormattedResultPrecisionLimit(4);
    yxSetForceComplexResults();
    ASSERT_NE(yxCreatePublicContext("Public"), 0ULL);
    ASSERT_NE(yxCreatePrivateContext("Private"), 0ULL);
    const struct
    {
        const char* szContext;
        bool bInvert;
        char cScope;
        int iPrecision;
        bool bForce;
    } kKinds[] = {
        {"Public", false, 'L', 12, false},
        {"Private", true, 'G', 4, true},
    };
    for (const auto& sKind : kKinds)
    {
        SCOPED_TRACE(sKind.szContext);
        ASSERT_NE(yxSetContext(sKind.szContext, false), 0ULL);
        EXPECT_EQ(yxGetRadixMark(), 'C');
        EXPECT_EQ(yxGetAngleUnit(), 'R');
        EXPECT_EQ(yxGetInvertArrayIndices(), sKind.bInvert);
        EXPECT_EQ(yxGetDefaultVariableScope(), sKind.cScope);
        EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), sKind.iPrecision);
        EXPECT_EQ(yxGetForceComplexResults(), sKind.bForce);
    }
}

// A public context reads the creator's getters, so it takes the creator's
// current context's values where they differ from the record's stored ones:
// forcing complex results clears the context's allow flag but not the record's.
TEST_F(ApiSettings, PublicContextTakesCurrentContextValues)
{
    yxClearContext();
    yxCreatePrivateContext("Base");
    yxSetContext("Base", false);
    yxSetAllowComplexResults(true);
    yxSetForceComplexResults();
    ASSERT_FALSE(yxGetAllowComplexResults());
    ASSERT_NE(yxCreatePublicContext("Copy"), 0ULL);
    yxSetContext("Copy", false);
    EXPECT_FALSE(yxGetAllowComplexResults());
    EXPECT_FALSE(yxGetForceComplexResults());
}
} // namespace
