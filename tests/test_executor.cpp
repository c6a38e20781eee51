// The executor: construction, Initialize and the shared tables, settings and
// their side effects, the context lock, the random generator and the angle
// factors.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <random>
#include <thread>

#include "YXExecutor.h"
#include "YXOpInfo.h"
#include "YXOperatorFactory.h"
#include "YXPostFixer.h"

namespace {

// Requires all three shared pointers. SharedTablesGone is not simply its negation, because a mixed
// state fails both checks.
bool SharedTablesExist()
{
    return CYXExecutor::sm_pCosmicOperatorList != nullptr &&
           CYXExecutor::sm_pCosmicSymTab != nullptr && CYXExecutor::sm_pCosmicErrTab != nullptr;
}

bool SharedTablesGone()
{
    return CYXExecutor::sm_pCosmicOperatorList == nullptr &&
           CYXExecutor::sm_pCosmicSymTab == nullptr && CYXExecutor::sm_pCosmicErrTab == nullptr;
}

} // namespace

// Reads the private members directly, so each expectation pins a constructor default before any
// setter or Initialize runs.
TEST(Executor, ConstructionGivesTheDefaults)
{
    CYXExecutor executor;
    EXPECT_TRUE(executor.HasClassTag(kTagCYXExecutor));
    EXPECT_FALSE(executor.m_bInitialized);
    EXPECT_TRUE(executor.m_bCaseSensitive);
    EXPECT_TRUE(executor.m_bHierarchical);
    EXPECT_EQ(executor.m_lArrayBase, 0);
    EXPECT_FALSE(executor.m_bInvertArrayIndices);
    EXPECT_TRUE(executor.m_bAllowImpliedMult);
    EXPECT_EQ(executor.m_cRadixMark, 'P');
    EXPECT_EQ(executor.m_cQuoteMark, '2');
    EXPECT_EQ(executor.m_cBooleanTrue, 'C');
    EXPECT_EQ(executor.m_cNumberBase, 'D');
    EXPECT_EQ(executor.m_cAngleUnit, 'D');
    EXPECT_FALSE(executor.m_bAllowComplexResults);
    EXPECT_FALSE(executor.m_bForceComplexResults);
    EXPECT_EQ(executor.m_cCoordinateFormat, 'R');
    EXPECT_EQ(executor.m_cDefaultVariableScope, 'L');
    EXPECT_EQ(executor.m_iFormattedResultPrecisionLimit, 12);
    EXPECT_EQ(executor.m_cLastResultType, 'X');
    EXPECT_EQ(executor.m_lLastError, 0);
    EXPECT_EQ(executor.m_pPostFixer, nullptr);
    EXPECT_EQ(executor.m_pOperatorList, nullptr);

    // Zero-filled buffers of their recorded sizes.
    const struct
    {
        const char* szName;
        const char* szBuffer;
        long lSize;
    } kBuffers[] = {
        {"converted", executor.m_szConverted.GetText(), executor.m_szConverted.GetCapacity()},
        {"annotated", executor.m_szAnnotated.GetText(), executor.m_szAnnotated.GetCapacity()},
        {"reverted", executor.m_szReverted.GetText(), executor.m_szReverted.GetCapacity()},
        {"last result", executor.m_szLastStrResult, CYXExecutor::kResultTextSize},
        {"last value", executor.m_szLastValueText, CYXExecutor::kResultTextSize},
        {"work", executor.m_szWork, CYXExecutor::kWorkBufferSize},
    };
    // Scans each buffer over its whole recorded capacity, not just to the first NUL, so stale
    // bytes anywhere fail. The 128 floor guards against a zero or tiny capacity passing vacuously.
    for (const auto& b : kBuffers) {
        SCOPED_TRACE(b.szName);
        ASSERT_NE(b.szBuffer, nullptr);
        EXPECT_GE(b.lSize, 128);
        for (long i = 0; i < b.lSize; i++)
            ASSERT_EQ(b.szBuffer[i], '\0');
    }
}

// Assumes no executor is alive when the test starts. The count and the static pointers are
// process-wide, so a leaked executor from another test would fail the first assertions.
TEST(Executor, FirstInitializeBuildsSharedTablesAndLastDestructorFreesThem)
{
    ASSERT_EQ(CYXExecutor::sm_lExecutorCount, 0);
    ASSERT_TRUE(SharedTablesGone());
    {
        CYXExecutor first;
        EXPECT_EQ(CYXExecutor::sm_lExecutorCount, 1);
        // The count rises on construction, but the shared tables appear only with the first
        // Initialize.
        EXPECT_TRUE(SharedTablesGone());  // construction builds nothing
        ASSERT_TRUE(first.Initialize());
        ASSERT_TRUE(SharedTablesExist());
        CYXTable* pShared = CYXExecutor::sm_pCosmicOperatorList;
        {
            CYXExecutor second;
            ASSERT_TRUE(second.Initialize());
            // A second Initialize while the tables exist reuses them; only the executor's own list
            // is new.
            EXPECT_EQ(CYXExecutor::sm_pCosmicOperatorList, pShared);
            EXPECT_NE(second.m_pOperatorList, first.m_pOperatorList);
            ASSERT_TRUE(second.DefineError('C', 10002, "defined by the second"));
        }
        // A cosmic text outlives the executor that defined it while others live.
        EXPECT_TRUE(SharedTablesExist());
        // The second executor is destroyed, but first still holds the tables, so the cosmic text
        // it defined is still found.
        EXPECT_STREQ(first.GetErrorText(10002), "defined by the second");
    }
    EXPECT_EQ(CYXExecutor::sm_lExecutorCount, 0);
    // Once the last executor is destroyed, all three shared pointers are back to null.
    EXPECT_TRUE(SharedTablesGone());

    // The next executor rebuilds them; host texts defined before are gone.
    CYXExecutor next;
    ASSERT_TRUE(next.Initialize());
    EXPECT_TRUE(SharedTablesExist());
    // Rebuilt tables hold only built-in texts, so 10002 from the previous generation is gone.
    EXPECT_STREQ(next.GetErrorText(10002), "Unknown error");
    EXPECT_STREQ(next.GetErrorText(kErrUndefinedVariable), "Executor: target variable is not defined");
}

TEST(Executor, SecondInitializeChangesNothing)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    CYXPostFixer* pPostFixer = executor.m_pPostFixer;
    CYXOperatorFactory* pFactory = executor.m_pOperatorFactory;
    CYXTable* pList = executor.m_pOperatorList;
    CYXSymbolTable* pGlobals = executor.m_pGlobalSymTab;

    // Offered after Initialize, so the radix mark is frozen and the request is dropped, as the
    // unchanged 'P' and '.' confirm.
    executor.SetRadixMark('C');
    ASSERT_TRUE(executor.Initialize());
    // The repeated Initialize returns true but keeps every object it built the first time.
    EXPECT_EQ(executor.m_pPostFixer, pPostFixer);
    EXPECT_EQ(executor.m_pOperatorFactory, pFactory);
    EXPECT_EQ(executor.m_pOperatorList, pList);
    EXPECT_EQ(executor.m_pGlobalSymTab, pGlobals);
    EXPECT_EQ(executor.m_cRadixMark, 'P');
    EXPECT_EQ(executor.m_pPostFixer->m_cDecimalMark, '.');
}

// Radix mark 'P' gives '.', ',' and ';' to the postfixer, and 'C' gives ',', ';' and ':'. Quote
// mark '2' gives '"' and '1' gives a single quote.
TEST(Executor, InitializeHandsTheParseSettingsToThePostfixer)
{
    const struct
    {
        char cRadixMark, cQuoteMark;
        bool bFlags;
        char cDecimal, cList, cStatement, cQuote;
    } kCases[] = {
        {'P', '2', true, '.', ',', ';', '"'},
        {'C', '1', false, ',', ';', ':', '\''},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cRadixMark);
        CYXExecutor executor;
        executor.SetRadixMark(c.cRadixMark);
        executor.SetQuoteMark(c.cQuoteMark);
        executor.SetCaseSensitive(c.bFlags);
        executor.SetHierarchical(c.bFlags);
        executor.SetAllowImpliedMult(c.bFlags);
        ASSERT_TRUE(executor.Initialize());
        const CYXPostFixer* p = executor.m_pPostFixer;
        EXPECT_EQ(p->m_cDecimalMark, c.cDecimal);
        EXPECT_EQ(p->m_cListSeparator, c.cList);
        EXPECT_EQ(p->m_cStatementSeparator, c.cStatement);
        EXPECT_EQ(p->m_cQuoteChar, c.cQuote);
        EXPECT_EQ(p->m_bCaseSensitive, c.bFlags);
        EXPECT_EQ(p->m_bHierarchical, c.bFlags);
        EXPECT_EQ(p->m_bAllowImpliedMult, c.bFlags);
        // The own list holds the implied multiplication only when allowed.
        EXPECT_EQ(executor.IsOperator('G', "_*"), c.bFlags);
    }
}

namespace {

// Describes one letter setting through a pointer to its setter and a pointer to its field, so one
// routine can test all six.
struct SLetterSetting
{
    const char* szName;
    void (CYXExecutor::*pfnSet)(char);
    char CYXExecutor::*pField;
    const char* szAccepted;
    // True for the three settings the postfixer receives at Initialize; the other three stay
    // changeable afterwards.
    bool bParseTime;  // accepted only before Initialize
};

const SLetterSetting kLetterSettings[] = {
    {"RadixMark", &CYXExecutor::SetRadixMark, &CYXExecutor::m_cRadixMark, "PC", true},
    {"QuoteMark", &CYXExecutor::SetQuoteMark, &CYXExecutor::m_cQuoteMark, "12", true},
    {"BooleanTrue", &CYXExecutor::SetBooleanTrue, &CYXExecutor::m_cBooleanTrue, "CN", true},
    {"NumberBase", &CYXExecutor::SetNumberBase, &CYXExecutor::m_cNumberBase, "BODTH", false},
    {"AngleUnit", &CYXExecutor::SetAngleUnit, &CYXExecutor::m_cAngleUnit, "DGRM", false},
    {"CoordinateFormat", &CYXExecutor::SetCoordinateFormat, &CYXExecutor::m_cCoordinateFormat,
     "RP", false},
};

// Offers every character to the setting: accepted letters are stored, every
// other character (NUL and lower case included) leaves the field as it was.
void ExpectLetterRule(CYXExecutor& executor, const SLetterSetting& s, bool bAccepting)
{
    // Offers every 7-bit code in turn, each against the value left by the previous offer.
    for (int c = 0; c < 128; c++) {
        const char cBefore = executor.*(s.pField);
        (executor.*(s.pfnSet))(static_cast<char>(c));
        // Excludes c == 0 because strchr(s, '\0') returns the terminator, not null, which would
        // wrongly count NUL as accepted.
        const bool bAccepted = bAccepting && c != 0 && strchr(s.szAccepted, c) != nullptr;
        ASSERT_EQ(executor.*(s.pField), bAccepted ? static_cast<char>(c) : cBefore)
            << s.szName << " offered " << c;
    }
}

} // namespace

TEST(ExecutorSettings, LettersAreAcceptedOnlyFromTheirSet)
{
    for (const SLetterSetting& s : kLetterSettings) {
        CYXExecutor executor;
        ExpectLetterRule(executor, s, true);
    }
}

TEST(ExecutorSettings, ParseTimeLettersAreFrozenAfterInitialize)
{
    for (const SLetterSetting& s : kLetterSettings) {
        CYXExecutor executor;
        ASSERT_TRUE(executor.Initialize());
        // After Initialize, parse-time letters must reject every code, while the others keep their
        // accepted set.
        ExpectLetterRule(executor, s, !s.bParseTime);
    }
}

TEST(ExecutorSettings, ParseTimeFlagsAreFrozenAfterInitialize)
{
    const struct
    {
        const char* szName;
        void (CYXExecutor::*pfnSet)(bool);
        bool CYXExecutor::*pField;
    } kFlags[] = {
        {"CaseSensitive", &CYXExecutor::SetCaseSensitive, &CYXExecutor::m_bCaseSensitive},
        {"Hierarchical", &CYXExecutor::SetHierarchical, &CYXExecutor::m_bHierarchical},
        {"InvertArrayIndices", &CYXExecutor::SetInvertArrayIndices,
         &CYXExecutor::m_bInvertArrayIndices},
        {"AllowImpliedMult", &CYXExecutor::SetAllowImpliedMult, &CYXExecutor::m_bAllowImpliedMult},
    };
    for (const auto& f : kFlags) {
        SCOPED_TRACE(f.szName);
        CYXExecutor executor;
        // Flips the flag and then restores the default before Initialize, so Initialize sees the
        // default and only the frozen-after rule is tested.
        const bool bDefault = executor.*(f.pField);
        (executor.*(f.pfnSet))(!bDefault);
        EXPECT_EQ(executor.*(f.pField), !bDefault);
        (executor.*(f.pfnSet))(bDefault);
        ASSERT_TRUE(executor.Initialize());
        (executor.*(f.pfnSet))(!bDefault);
        EXPECT_EQ(executor.*(f.pField), bDefault);
    }

    CYXExecutor executor;
    // A negative base is stored; the rule is only that the base freezes at Initialize.
    executor.SetArrayBase(-7);
    EXPECT_EQ(executor.m_lArrayBase, -7);
    ASSERT_TRUE(executor.Initialize());
    executor.SetArrayBase(1);
    EXPECT_EQ(executor.m_lArrayBase, -7);
}

// Each step sees the state the previous step left, so reordering the rows changes what each
// expects.
TEST(ExecutorSettings, AllowAndForceComplexExcludeEachOther)
{
    const struct
    {
        const char* szStep;
        bool bForce;  // which setter
        bool bValue;
        bool bAllowAfter, bForceAfter;
    } kSteps[] = {
        {"allow", false, true, true, false},
        {"force clears allow", true, true, false, true},
        {"allow clears force", false, true, true, false},
        {"force again", true, true, false, true},
        {"disallow clears force too", false, false, false, false},
        {"force off leaves allow", false, true, true, false},
        {"force off", true, false, true, false},
    };
    CYXExecutor executor;
    // Initializes first to show these two settings still change after Initialize, unlike the
    // parse-time ones.
    ASSERT_TRUE(executor.Initialize());  // both stay live after initialisation
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.szStep);
        if (s.bForce)
            executor.SetForceComplexResults(s.bValue);
        else
            executor.SetAllowComplexResults(s.bValue);
        EXPECT_EQ(executor.m_bAllowComplexResults, s.bAllowAfter);
        EXPECT_EQ(executor.m_bForceComplexResults, s.bForceAfter);
    }
}

TEST(ExecutorSettings, ScopePrecisionAndCallback)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    const struct
    {
        char cOffered, cStored;
    } kScopes[] = {{'C', 'C'}, {'G', 'G'}, {'X', 'L'}, {'G', 'G'}, {'c', 'L'}, {'\0', 'L'}, {'L', 'L'}};
    // Unlike the letter settings, an unknown letter here ('X', lower-case 'c', NUL) stores 'L'
    // instead of leaving the field as it was.
    for (const auto& s : kScopes) {
        executor.SetDefaultVariableScope(s.cOffered);
        EXPECT_EQ(executor.m_cDefaultVariableScope, s.cStored) << int(s.cOffered);
    }

    const struct
    {
        int iOffered, iStored;
    } kPrecisions[] = {{-1, 12}, {0, 0}, {5000, 5000}, {INT_MIN, 5000}, {3, 3}};
    for (const auto& p : kPrecisions) {
        executor.SetFormattedResultPrecisionLimit(p.iOffered);
        EXPECT_EQ(executor.m_iFormattedResultPrecisionLimit, p.iStored) << p.iOffered;
    }

    void (*pfnCallback)(long) = [](long) {};
    executor.SetErrorFunction(pfnCallback);
    EXPECT_EQ(executor.m_pErrorFunction, pfnCallback);
    executor.SetErrorFunction(nullptr);
    EXPECT_EQ(executor.m_pErrorFunction, nullptr);
}

TEST(ExecutorSettings, AngleUnitsSetTheExactFactors)
{
    const struct
    {
        char cUnit;
        double dTo, dFrom;
    } kUnits[] = {
        {'D', 0.0174532925199, 57.2957795131},
        {'G', 0.015707963268, 63.6619772368},
        {'R', 1.0, 1.0},
        {'M', 0.006283185307179587, 159.15494309189535},
    };
    CYXExecutor executor;
    // A fresh executor already has the 'D' factors, before any SetAngleUnit call.
    EXPECT_EQ(executor.m_dToRadians, 0.0174532925199);
    EXPECT_EQ(executor.m_dFromRadians, 57.2957795131);
    for (const auto& u : kUnits) {
        executor.SetAngleUnit(u.cUnit);
        EXPECT_EQ(executor.m_cAngleUnit, u.cUnit);
        // EXPECT_EQ on doubles demands bit-exact factors, so each must be stored as the literal
        // given here, not recomputed.
        EXPECT_EQ(executor.m_dToRadians, u.dTo) << u.cUnit;
        EXPECT_EQ(executor.m_dFromRadians, u.dFrom) << u.cUnit;
        // 'Q' is rejected, and neither the unit nor either factor moves.
        executor.SetAngleUnit('Q');
        EXPECT_EQ(executor.m_cAngleUnit, u.cUnit);
        EXPECT_EQ(executor.m_dToRadians, u.dTo);
    }
}

TEST(ExecutorPolar, RadiusAndThetaInTheCurrentUnit)
{
    CYXExecutor executor;
    // The radius ignores the signs: 3 and 4 give 5 whichever quadrant they lie in.
    EXPECT_EQ(executor.GetRadiusOrdinate(3, 4), 5.0);
    EXPECT_EQ(executor.GetRadiusOrdinate(-3, -4), 5.0);
    const struct
    {
        char cUnit;
        double dReal, dImag, dTheta, dTolerance;
    } kCases[] = {
        {'D', -1, 0, 180, 1e-9},
        {'D', 0, -2, -90, 1e-9},
        {'D', 1, 1, 45, 1e-9},
        {'G', 0, 1, 100, 1e-9},
        {'R', -1, 0, M_PI, 0},
        {'M', 0, 1, 250, 1e-12},
    };
    for (const auto& c : kCases) {
        executor.SetAngleUnit(c.cUnit);
        // Theta is converted with the current unit's factor: (0, 1) gives 90 in 'D', 100 in 'G'
        // and 250 in 'M'. 'R' uses factor 1.0, so (-1, 0) must give M_PI with zero tolerance.
        EXPECT_NEAR(executor.GetThetaOrdinate(c.dReal, c.dImag), c.dTheta, c.dTolerance)
            << c.cUnit << " " << c.dReal << " " << c.dImag;
    }
}

TEST(ExecutorErrors, SetLastErrorStoresOnlyNonNegativeIds)
{
    CYXExecutor executor;
    const struct
    {
        long lGiven, lStored;
    } kCases[] = {{kErrDivisionByZero, kErrDivisionByZero},
                  {-3, kErrDivisionByZero},
                  {LONG_MIN, kErrDivisionByZero},
                  {0, 0},
                  {LONG_MAX, LONG_MAX}};
    for (const auto& c : kCases) {
        // SetLastError echoes its argument even when it refuses to store it; a negative id leaves
        // the earlier stored id in place.
        EXPECT_EQ(executor.SetLastError(c.lGiven), c.lGiven);
        EXPECT_EQ(executor.GetLastErrorID(), c.lStored);
    }
    executor.ClearLastError();
    EXPECT_EQ(executor.GetLastErrorID(), 0);
}

TEST(ExecutorErrors, OperationsOnTablesBeforeInitializeGive3010)
{
    CYXExecutor executor;
    CYXOpInfo* pOpInfo = nullptr;
    // Before Initialize there is no error table, so GetErrorText returns null and records 3010.
    EXPECT_EQ(executor.GetErrorText(kErrUndefinedVariable), nullptr);
    EXPECT_EQ(executor.GetLastErrorID(), kErrNotInitialized);
    executor.ClearLastError();
    // Also returns null, and re-records 3010 after the clear.
    EXPECT_EQ(executor.GetLastErrorText(), nullptr);
    EXPECT_EQ(executor.GetLastErrorID(), kErrNotInitialized);
    executor.ClearLastError();
    EXPECT_FALSE(executor.DefineError('G', 10001, "text"));
    EXPECT_EQ(executor.GetLastErrorID(), kErrNotInitialized);
    EXPECT_EQ(executor.LoadGlobalErrorMessage(10001, "text"), kErrNotInitialized);
    EXPECT_EQ(executor.LoadGlobalOperator("op", 10001, 1, 1, 1, 621, true, false), kErrNotInitialized);
    EXPECT_EQ(executor.LoadLocalDialect(), kErrNotInitialized);
    EXPECT_EQ(executor.GetOpInfoByID(kOpPi, &pOpInfo), kErrNotInitialized);
    EXPECT_EQ(executor.GetOpInfoByName('C', "sin", &pOpInfo), kErrNotInitialized);
    EXPECT_EQ(pOpInfo, nullptr);
    EXPECT_FALSE(executor.IsOperator('L', "sin"));
    // Only the absence of a crash is checked, since the call has nothing to report.
    executor.SetGlobalOperatorContext(kOpPi, 0, 0);  // no list: nothing happens

    // CleanUp leaves an executor without tables: back to 3010, and Initialize
    // cannot revive it (its buffers are gone too).
    CYXExecutor cleaned;
    ASSERT_TRUE(cleaned.Initialize());
    // CleanUp drops the tables and the initialized flag but not the semaphore, which the acquire
    // and release below rely on.
    cleaned.CleanUp();
    EXPECT_FALSE(cleaned.m_bInitialized);
    EXPECT_EQ(cleaned.GetErrorText(kErrUndefinedVariable), nullptr);
    EXPECT_EQ(cleaned.GetLastErrorID(), kErrNotInitialized);
    EXPECT_EQ(cleaned.GetOpInfoByID(kOpPi, &pOpInfo), kErrNotInitialized);
    // Initialize cannot rebuild after CleanUp, so a cleaned executor stays unusable until
    // destroyed.
    EXPECT_FALSE(cleaned.Initialize());
    cleaned.AcquireExecutor();  // the semaphore lives until the destructor
    cleaned.ReleaseExecutor();
}

TEST(ExecutorOperatorLists, LookupsSearchTheOwnListFirst)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    CYXOpInfo* pOpInfo = nullptr;
    ASSERT_EQ(executor.GetOpInfoByID(kOpPi, &pOpInfo), 0);
    EXPECT_STREQ(pOpInfo->m_szToken, "pi");
    // 4030 resolves to "precision" by the same call, so one call covers both the pi row and this
    // one.
    ASSERT_EQ(executor.GetOpInfoByID(4030, &pOpInfo), 0);
    EXPECT_STREQ(pOpInfo->m_szToken, "precision");
    pOpInfo = nullptr;
    // A miss reports kErrNotFound and leaves the out-pointer untouched.
    EXPECT_EQ(executor.GetOpInfoByID(9999, &pOpInfo), kErrNotFound);
    EXPECT_EQ(pOpInfo, nullptr);

    // 'C' searches the shared list, which holds sin (2001); 'G' searches only the own list, which
    // does not.
    EXPECT_EQ(executor.GetOpInfoByName('C', "sin", &pOpInfo), 0);
    EXPECT_EQ(pOpInfo->m_ulOperatorID, 2001u);
    EXPECT_EQ(executor.GetOpInfoByName('G', "sin", &pOpInfo), kErrNotFound);
    EXPECT_EQ(executor.GetOpInfoByName('L', "pi", &pOpInfo), 0);
    EXPECT_EQ(pOpInfo->m_ulOperatorID, 2803u);

    const struct
    {
        char cScope;
        const char* szToken;
        bool bFound;
    } kCases[] = {
        {'G', "sin", false}, {'L', "sin", true}, {'C', "sin", true}, {'C', "pi", false},
        {'G', "pi", true},   {'Z', "pi", true},  {'L', "nosuch", false},
    };
    // 'L' finds entries from both lists. 'C' and 'G' see one list each, and 'Z' still finds pi.
    for (const auto& c : kCases)
        EXPECT_EQ(executor.IsOperator(c.cScope, c.szToken), c.bFound) << c.cScope << c.szToken;

    // A row the executor adds to its own list shadows nothing of the others.
    ASSERT_EQ(executor.LoadGlobalOperator("twice", 10007, 1, 1, 1, 621, true, false), 0);
    EXPECT_TRUE(executor.IsOperator('G', "twice"));
    // A separate executor, even searching with 'L', does not see a row added to another executor's
    // own list.
    CYXExecutor other;
    ASSERT_TRUE(other.Initialize());
    EXPECT_FALSE(other.IsOperator('L', "twice"));
}

TEST(ExecutorIds, ExternalOperatorIdsCountUpAcrossExecutors)
{
    CYXExecutor a, b;
    // Depends on no earlier test in this process having drawn an id. The counter is shared, so the
    // static call and both member calls advance one sequence.
    const long lFirst = CYXExecutor::GetNextExternalOperatorID();
    EXPECT_EQ(lFirst, 10000);  // the first id handed out in this process
    EXPECT_EQ(a.GetNextExternalOperatorID(), lFirst + 1);
    EXPECT_EQ(b.GetNextExternalOperatorID(), lFirst + 2);
}

// ---------------------------------------------------------------------------
// Random generator

TEST(ExecutorRandom, DefaultSeedGivesTheReferenceSequence)
{
    // Values of the reference generator seeded with 4357, including the first
    // draws after the in-place regenerations (draws 624, 625 and 1250).
    const struct
    {
        int iDraw;
        double dValue;
    } kDraws[] = {
        {1, 0.8173300600185361},   {2, 0.9990608997175147},  {3, 0.5103543725587322},
        {624, 0.1701718413201561}, {625, 0.5173772460588667}, {1250, 0.5999030672479195},
    };
    // Construction seeds with 4357, so the first pass needs no explicit seed.
    CYXExecutor executor;
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass == 0 ? "after construction" : "after reseeding with 4357");
        // Draw positions accumulate across rows, so each row continues from the previous one
        // rather than restarting.
        int iDraw = 0;
        for (const auto& d : kDraws) {
            double dValue = 0;
            while (iDraw < d.iDraw) {
                dValue = executor.GeneratePRN();
                iDraw++;
            }
            // Exact double equality: the generator must match the reference bit for bit, not
            // approximately.
            EXPECT_EQ(dValue, d.dValue) << "draw " << d.iDraw;
        }
        // Reseeding after the first pass must reproduce every listed draw again on the second
        // pass.
        executor.SeedPRNGenerator(4357UL);
    }
}

TEST(ExecutorRandom, SeedsUseTheLow32BitsOfTheMagnitude)
{
    const struct
    {
        // Each case seeds two fresh executors, one from the double and one from the unsigned form
        // it should equal: -3.7 drops its sign and fraction to 3, and 2^32 + 5 keeps only the 5.
        const char* szName;
        double dSeed;
        unsigned long ulEquivalent;
    } kCases[] = {
        {"negative fraction", -3.7, 3},
        {"positive fraction", 3.99, 3},
        {"beyond 32 bits", 4294967296.0 + 5.0, 5},
        {"beyond 64 bits", 1e30, 0},  // a multiple of 2^47
        {"2^64 - 2048", 18446744073709549568.0, 4294965248UL},
        {"2^40 + 2^33 + 4357", 1099511627776.0 + 8589934592.0 + 4357.0, 4357},
        {"not a number", NAN, 0},
        {"half", 0.5, 0},
        {"negative half", -0.5, 0},
        {"2^32", 4294967296.0, 0},
        {"infinity", -INFINITY, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        CYXExecutor a, b;
        a.SeedPRNGenerator(c.dSeed);
        b.SeedPRNGenerator(c.ulEquivalent);
        // Five draws per case are enough to tell seeds apart without repeating the long reference
        // sequence.
        for (int i = 0; i < 5; i++)
            ASSERT_EQ(a.GeneratePRN(), b.GeneratePRN());
    }

    // The unsigned form keeps the low 32 bits only.
    CYXExecutor a, b;
    // Where unsigned long is wider than 32 bits, ULONG_MAX keeps only 0xffffffff and so matches b.
    a.SeedPRNGenerator(static_cast<unsigned long>(ULONG_MAX));
    b.SeedPRNGenerator(0xffffffffUL);
    EXPECT_EQ(a.GeneratePRN(), b.GeneratePRN());
}

// The multiplicative seeding of 0 would make every word 0 and every draw 0;
// seed 0 starts from the state std::mt19937 seeds for 0 instead.
TEST(ExecutorRandom, SeedZeroStartsAWorkingState)
{
    CYXExecutor executor;
    executor.SeedPRNGenerator(0UL);
    std::mt19937 reference(0u);
    // The 2000 draws cover three regenerations of the 624-word state, so the state after refills
    // is compared too. Dividing by 2^32 - 1 maps the largest word to exactly 1.0.
    for (int i = 0; i < 2000; i++)
        ASSERT_EQ(executor.GeneratePRN(), static_cast<double>(reference()) / 4294967295.0) << "draw " << i + 1;
}

TEST(ExecutorRandom, DrawsStayInTheClosedUnitInterval)
{
    CYXExecutor executor;
    executor.SeedPRNGenerator(12345UL);
    for (int i = 0; i < 5000; i++) {
        const double d = executor.GeneratePRN();
        ASSERT_GE(d, 0.0);
        ASSERT_LE(d, 1.0);
    }
    // The state words must be 32 bits wide, so the generator's arithmetic wraps as the reference's
    // does.
    EXPECT_EQ(sizeof(executor.m_ulMTState[0]), 4u);
}

// ---------------------------------------------------------------------------
// Context lock

namespace {
void IgnoreSignal(int) {}
} // namespace

TEST(ExecutorLock, AcquireWaitsThroughSignalsUntilReleased)
{
    // Zero-initialized so the unused fields of both sigaction structures hold no garbage.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: sem_wait returns with EINTR
    // The handler does nothing; it exists so that SIGUSR1 interrupts the blocked wait instead of
    // ending the process.
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    CYXExecutor executor;
    // The main thread holds the lock, so the waiter's AcquireExecutor blocks.
    executor.AcquireExecutor();
    std::atomic<bool> bAcquired(false);
    std::atomic<bool> bStarted(false);
    std::thread waiter([&] {
        bStarted = true;
        executor.AcquireExecutor();
        bAcquired = true;
        executor.ReleaseExecutor();
    });
    // bStarted only shows the thread is running, not that it is already waiting. Over the 20
    // signals, 5 ms apart, it reaches the wait.
    while (!bStarted)
        std::this_thread::yield();
    for (int i = 0; i < 20; i++) {
        pthread_kill(waiter.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // If any interrupted wait had returned without retrying, the waiter would have set bAcquired
    // while the lock was still held.
    EXPECT_FALSE(bAcquired) << "a signal ended the wait without the lock";
    // Releasing lets the waiter acquire, set its flag and release, so join returns.
    executor.ReleaseExecutor();
    waiter.join();
    EXPECT_TRUE(bAcquired);

    // The lock is free again: take and give it once more without blocking.
    executor.AcquireExecutor();
    executor.ReleaseExecutor();
    // Restores the previous handler so later tests see SIGUSR1 as before.
    sigaction(SIGUSR1, &previous, nullptr);
}
