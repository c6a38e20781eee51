// The twelve settings through the exported functions: the thread record's
// values, accepted letters, parse-time settings refused while a context is
// current, live settings forwarded to the current context, and the settings
// each kind of new context receives.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

#include "YXErrors.h"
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
    EXPECT_EQ(yxGetDefaultVariableScope(), 'G');
    yxSetDefaultVariableScope('\0');
    EXPECT_EQ(yxGetDefaultVariableScope(), 'G');
    yxSetFormattedResultPrecisionLimit(5);
    EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 5);
    yxSetFormattedResultPrecisionLimit(-1);
    EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 5);
    yxSetFormattedResultPrecisionLimit(0);
    EXPECT_EQ(yxGetFormattedResultPrecisionLimit(), 0);
}

// The twelve getters read as one row.
struct SYXSettingsRow
{
    bool bImpliedMult;
    char cRadixMark;
    char cQuoteMark;
    char cBooleanTrue;
    bool bInvertIndices;
    char cOutputBase;
    char cAngleUnit;
    bool bAllowComplex;
    bool bForceComplex;
    char cCoordinates;
    char cScope;
    int iPrecision;
    bool operator==(const SYXSettingsRow& o) const
    {
        return bImpliedMult == o.bImpliedMult && cRadixMark == o.cRadixMark && cQuoteMark == o.cQuoteMark &&
               cBooleanTrue == o.cBooleanTrue && bInvertIndices == o.bInvertIndices && cOutputBase == o.cOutputBase &&
               cAngleUnit == o.cAngleUnit && bAllowComplex == o.bAllowComplex && bForceComplex == o.bForceComplex &&
               cCoordinates == o.cCoordinates && cScope == o.cScope && iPrecision == o.iPrecision;
    }
};

SYXSettingsRow ReadSettings()
{
    return {yxGetAllowImpliedMult(),
            yxGetRadixMark(),
            yxGetQuoteMark(),
            yxGetBooleanTrue(),
            yxGetInvertArrayIndices(),
            yxGetOutputBase(),
            yxGetAngleUnit(),
            yxGetAllowComplexResults(),
            yxGetForceComplexResults(),
            yxGetCoordinateFormat(),
            yxGetDefaultVariableScope(),
            yxGetFormattedResultPrecisionLimit()};
}

const SYXSettingsRow kDefaultSettings = {true, 'P', '2', 'C', false, 'D', 'D', false, false, 'R', 'L', 12};

// However a thread's record starts (a new thread, the first call after
// yxReset, yxClearContext), it holds the defaults, and so does the first
// context of each kind it creates: a complex result is refused there
// as in any other new context.
TEST_F(ApiSettings, NewRecordsAndTheirFirstContextsHoldTheDefaults)
{
    const struct
    {
        const char* szStart;
        bool bNewThread;
        void (*pStart)();
    } kStarts[] = {
        {"new thread", true, [] {}},
        {"after reset", false, [] { yxReset(); }},
        {"after clear", false,
         [] {
             yxEvalExpStr("1");
             yxClearContext();
         }},
    };
    const struct
    {
        const char* szKind;
        unsigned long long (*pCreate)(const char*);
        bool (*pDestroy)(const char*);
    } kKinds[] = {
        {"private", yxCreatePrivateContext, yxDestroyPrivateContext},
        {"public", yxCreatePublicContext, yxDestroyPublicContext},
    };
    for (const auto& sStart : kStarts) {
        for (const auto& sKind : kKinds) {
            SCOPED_TRACE(std::string(sStart.szStart) + ", " + sKind.szKind);
            const auto fRun = [&] {
                sStart.pStart();
                EXPECT_TRUE(ReadSettings() == kDefaultSettings) << "record";
                ASSERT_NE(sKind.pCreate("First"), 0ULL);
                ASSERT_NE(yxSetContext("First", false), 0ULL);
                EXPECT_TRUE(ReadSettings() == kDefaultSettings) << "context";
                yxEvalExpStrToStr("sqrt(-4)");
                EXPECT_EQ(yxGetLastErrorID(), kErrResultIsComplex);
                yxClearContext();
                EXPECT_TRUE(sKind.pDestroy("First"));
            };
            if (sStart.bNewThread)
                OnNewThread(fRun);
            else
                fRun();
        }
    }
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

// The seven live settings, each set away from its default and told apart
// from it through the getters.
struct SYXLiveCase
{
    const char* szSetting;
    void (*pSet)();
    bool (*pIsSet)();
    bool bPublic;  // a public context receives it
};

const SYXLiveCase kLiveCases[] = {
    {"output base", [] { yxSetOutputBase('H'); }, [] { return yxGetOutputBase() == 'H'; }, true},
    {"angle unit", [] { yxSetAngleUnit('R'); }, [] { return yxGetAngleUnit() == 'R'; }, true},
    {"coordinates", [] { yxSetCoordinateFormat('P'); }, [] { return yxGetCoordinateFormat() == 'P'; }, true},
    {"default scope", [] { yxSetDefaultVariableScope('G'); }, [] { return yxGetDefaultVariableScope() == 'G'; }, false},
    {"precision", [] { yxSetFormattedResultPrecisionLimit(5); },
     [] { return yxGetFormattedResultPrecisionLimit() == 5; }, false},
    {"complex allowed", [] { yxSetAllowComplexResults(true); }, [] { return yxGetAllowComplexResults(); }, true},
    {"complex forced", [] { yxSetForceComplexResults(); }, [] { return yxGetForceComplexResults(); }, false},
};

// A live setter with a current context changes that context only: contexts
// created afterwards, private or public, start from the defaults, also after
// the changed context was selected again; the changed context keeps it.
TEST_F(ApiSettings, LiveSettingsStayWithTheirContext)
{
    for (const SYXLiveCase& sCase : kLiveCases) {
        SCOPED_TRACE(sCase.szSetting);
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Changed"), 0ULL);
        ASSERT_NE(yxSetContext("Changed", false), 0ULL);
        sCase.pSet();
        ASSERT_TRUE(sCase.pIsSet());
        ASSERT_NE(yxCreatePrivateContext("Private"), 0ULL);
        ASSERT_NE(yxCreatePublicContext("Public"), 0ULL);
        ASSERT_NE(yxSetContext("Private", false), 0ULL);
        ASSERT_NE(yxSetContext("Changed", false), 0ULL);
        ASSERT_NE(yxCreatePrivateContext("AfterReselect"), 0ULL);
        for (const char* szContext : {"Private", "Public", "AfterReselect"}) {
            ASSERT_NE(yxSetContext(szContext, false), 0ULL);
            EXPECT_FALSE(sCase.pIsSet()) << szContext;
        }
        ASSERT_NE(yxSetContext("Changed", false), 0ULL);
        EXPECT_TRUE(sCase.pIsSet());
    }
}

// Set while the thread has no context, a live setting reaches every context
// the thread creates afterwards (a public one only the settings it takes),
// also those created while another context is current, until yxClearContext.
TEST_F(ApiSettings, LiveSettingsWithoutContextReachNewContexts)
{
    for (const SYXLiveCase& sCase : kLiveCases) {
        SCOPED_TRACE(sCase.szSetting);
        yxReset();
        yxClearContext();
        sCase.pSet();
        ASSERT_NE(yxCreatePrivateContext("First"), 0ULL);
        ASSERT_NE(yxSetContext("First", false), 0ULL);
        ASSERT_NE(yxCreatePrivateContext("Second"), 0ULL);
        ASSERT_NE(yxCreatePublicContext("Public"), 0ULL);
        for (const char* szContext : {"First", "Second"}) {
            ASSERT_NE(yxSetContext(szContext, false), 0ULL);
            EXPECT_TRUE(sCase.pIsSet()) << szContext;
        }
        ASSERT_NE(yxSetContext("Public", false), 0ULL);
        EXPECT_EQ(sCase.pIsSet(), sCase.bPublic);
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("AfterClear"), 0ULL);
        ASSERT_NE(yxSetContext("AfterClear", false), 0ULL);
        EXPECT_FALSE(sCase.pIsSet());
    }
}

// What an expression's mode keywords and the setters did in one context
// reaches no context created afterwards.
TEST_F(ApiSettings, NewContextIgnoresAnotherContextsChanges)
{
    yxClearContext();
    yxCreatePrivateContext("A");
    yxSetContext("A", false);
    yxSetAllowComplexResults(true);
    yxSetAngleUnit('R');
    yxSetOutputBase('H');
    yxEvalExpStr("degrees; realonly; decimal");
    EXPECT_FALSE(yxGetAllowComplexResults());
    EXPECT_EQ(yxGetAngleUnit(), 'D');
    EXPECT_EQ(yxGetOutputBase(), 'D');
    yxCreatePrivateContext("E");
    yxSetContext("E", false);
    EXPECT_FALSE(yxGetAllowComplexResults());
    EXPECT_EQ(yxGetAngleUnit(), 'D');
    EXPECT_EQ(yxGetOutputBase(), 'D');
    yxEvalExpStrToStr("sqrt(-4)");
    EXPECT_EQ(yxGetLastErrorID(), kErrResultIsComplex);
    EXPECT_STREQ(yxEvalExpStrToStr("sin(90)"), "1.000000000000");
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

// Without a current context, forcing complex results after allowing them
// leaves allowing off, and allowing after forcing leaves forcing off: the
// getters report what a new private context then takes, and a new public
// context takes the same allow setting (it never takes forcing).
TEST_F(ApiSettings, ComplexResultFlagsWithoutContextFollowTheContextRule)
{
    const struct
    {
        const char* szWhat;
        std::function<void()> fSet;
        bool bAllow;
        bool bForce;
    } kCases[] = {
        {"allow", [] { yxSetAllowComplexResults(true); }, true, false},
        {"force", [] { yxSetForceComplexResults(); }, false, true},
        {"allow then force",
         [] {
             yxSetAllowComplexResults(true);
             yxSetForceComplexResults();
         },
         false, true},
        {"force then allow",
         [] {
             yxSetForceComplexResults();
             yxSetAllowComplexResults(true);
         },
         true, false},
        {"force then disallow",
         [] {
             yxSetForceComplexResults();
             yxSetAllowComplexResults(false);
         },
         false, false},
    };
    for (const auto& c : kCases) {
        yxClearContext();
        c.fSet();
        EXPECT_EQ(yxGetAllowComplexResults(), c.bAllow) << c.szWhat;
        EXPECT_EQ(yxGetForceComplexResults(), c.bForce) << c.szWhat;
        ASSERT_NE(yxCreatePrivateContext("Mine"), 0u);
        ASSERT_NE(yxCreatePublicContext("Ours"), 0u);
        ASSERT_NE(yxSetContext("Mine", false), 0u);
        EXPECT_EQ(yxGetAllowComplexResults(), c.bAllow) << c.szWhat << " (private)";
        EXPECT_EQ(yxGetForceComplexResults(), c.bForce) << c.szWhat << " (private)";
        ASSERT_NE(yxSetContext("Ours", false), 0u);
        EXPECT_EQ(yxGetAllowComplexResults(), c.bAllow) << c.szWhat << " (public)";
        EXPECT_FALSE(yxGetForceComplexResults()) << c.szWhat << " (public)";
        yxClearContext();
        ASSERT_TRUE(yxDestroyPrivateContext("Mine"));
        ASSERT_TRUE(yxDestroyPublicContext("Ours"));
    }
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

} // namespace
