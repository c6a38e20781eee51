// The outcome of a thread's last call, through the exported functions, when
// another thread destroys the context the call runs in: what the readers
// (yxGetLastErrorID, yxGetLastErrorText, yxGetLastResultType and the other
// last-result getters) report, and the text the call returned, read after the
// error check the README asks for. Under AddressSanitizer a read of freed
// memory fails; the storm at the end is meant for ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace {
// What a callback operator does once another thread has destroyed the context
// of the run that called it.
enum EYXAfterDestroy
{
    kSucceed,          // sets its result, 1 more than its operand
    kFail,             // returns kErrOverflow, which ends the run
    kFailedCallByName  // succeeds after a by-name call that fails (in the default context)
};

thread_local EYXAfterDestroy tls_eAfter = kSucceed;
thread_local std::string tls_sContext;
// Work a callback does right after the destruction (the handle runs of
// DestroyedContextsHandlesReportNotFound).
thread_local std::function<void()> tls_fInside;
// How the context goes: destroyed, or with everything by a reset; kStays in
// the runs that show what a context that stays reports.
enum EYXGoing
{
    kStays,
    kDestroyed,
    kReset
};
thread_local EYXGoing tls_eGoing = kDestroyed;

void DestroyOnAnotherThread()
{
    std::thread other([name = tls_sContext, eGoing = tls_eGoing] {
        if (eGoing == kReset)
            yxReset();
        else
            yxDestroyPublicContext(name.c_str());
    });
    other.join();
}

long ActAfterDestroy(unsigned long long ullHandle)
{
    if (tls_eAfter == kFailedCallByName)
        yxGetNumVarValue('L', "unknown");
    if (tls_eAfter == kFail)
        return kErrOverflow;
    return yxSetNumResult(ullHandle, yxGetNumParm(ullHandle, 0) + 1.0);
}

long DestroyingCallback(unsigned long long ullHandle)
{
    if (tls_eGoing != kStays)
        DestroyOnAnotherThread();
    if (tls_fInside)
        tls_fInside();
    return ActAfterDestroy(ullHandle);
}

std::string Number(double dValue)
{
    char szText[64];
    std::snprintf(szText, sizeof(szText), "%.15g", dValue);
    return szText;
}

thread_local long g_lError = 0;

// The README's pattern: the call (the argument), then the error check, and
// only then a read of what the call returned, as a text.
std::string Checked(double dValue)
{
    g_lError = yxGetLastErrorID();
    return Number(dValue);
}
std::string Checked(bool bValue)
{
    g_lError = yxGetLastErrorID();
    return bValue ? "true" : "false";
}
std::string Checked(char cType)
{
    g_lError = yxGetLastErrorID();
    return std::string(1, cType);
}
std::string Checked(const char* szText)
{
    g_lError = yxGetLastErrorID();
    return szText != nullptr ? szText : "(null)";
}

// One form of run: szPrime primes the context (so that a failed run has a
// previous result to return), then szRun runs by text or, with a handle
// parsed from it in the context, by handle.
struct SYXForm
{
    const char* szWhat;
    const char* szPrime;
    const char* szRun;
    std::string (*fRun)(const char* szText, unsigned long long ullHandle);
    const char* szSucceeded;
    const char* szFailed;

    std::string Run(const char* szText, bool bByHandle) const
    {
        return fRun(szText, bByHandle ? yxParseExp(szText) : 0);
    }
};

const SYXForm kForms[] = {
    {"number", "7", "cb(1) + 1",
     [](const char* s, unsigned long long h) { return Checked(h != 0 ? yxEvalExpHndlToNum(h) : yxEvalExpStrToNum(s)); },
     "3", "7"},
    {"complex", "7", "cb(1) + 1",
     [](const char* s, unsigned long long h) {
         double dImag = -1.0;
         const std::string sReal = Checked(h != 0 ? yxEvalExpHndlToComp(h, &dImag) : yxEvalExpStrToComp(s, &dImag));
         return sReal + "," + Number(dImag);
     },
     "3,0", "7,0"},
    {"boolean", "7 > 1", "cb(1) > 5",
     [](const char* s, unsigned long long h) {
         return Checked(h != 0 ? yxEvalExpHndlToBool(h) : yxEvalExpStrToBool(s));
     },
     "false", "true"},
    {"text", "7", "cb(1) + 1",
     [](const char* s, unsigned long long h) { return Checked(h != 0 ? yxEvalExpHndlToStr(h) : yxEvalExpStrToStr(s)); },
     "3.000000000000", "7.000000000000"},
    {"type", "7", "cb(1) > 5",
     [](const char* s, unsigned long long h) { return Checked(h != 0 ? yxEvalExpHndl(h) : yxEvalExpStr(s)); }, "B",
     "N"},
};

// Primes the run's form, so that a failed run returns the primed result.
void Prime(const SYXForm& f)
{
    f.Run(f.szPrime, false);
    ASSERT_EQ(g_lError, 0) << f.szWhat;
}

class ApiOutcome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxInitialize();
        // The default context makes its resolver on its first run.
        ASSERT_EQ(yxEvalExpStrToNum("6*7"), 42.0);
    }
    void TearDown() override
    {
        tls_fInside = nullptr;
        tls_eAfter = kSucceed;
        yxReset();
    }
};

// What a thread reads after a run: the value the run returned (a text read
// after the error check), then the readers, twice, as a text each.
struct SYXOutcome
{
    std::string sValue;
    long lError;
    std::string sReaders;
};

SYXOutcome Observe(const SYXForm& f, bool bByHandle, EYXAfterDestroy eAfter)
{
    SYXOutcome sOutcome;
    tls_eAfter = eAfter;
    sOutcome.sValue = f.Run(f.szRun, bByHandle);
    tls_eAfter = kSucceed;
    sOutcome.lError = g_lError;
    for (int iAgain = 0; iAgain < 2; ++iAgain) {
        const char* szError = yxGetLastErrorText();
        const char* szString = yxGetLastStrResult();
        sOutcome.sReaders += std::to_string(yxGetLastErrorID()) + " " + (szError != nullptr ? szError : "(null)") +
                             " " + yxGetLastResultType() + " " + Number(yxGetLastNumResult()) + " " +
                             Number(yxGetLastImagResult()) + " " + (yxGetLastBoolResult() ? "true" : "false") + " " +
                             (szString != nullptr ? szString : "(null)") + " " + std::to_string(yxGetLastParseIndex()) +
                             ";";
    }
    return sOutcome;
}

// Thread A runs in public context P; inside the run's callback thread B
// destroys P (or resets the interface). A reads its own run's outcome: the
// run's error (3100 when the callback failed, 0 when it worked, also after
// the callback's by-name call failed in the default context), the value or
// text the run returned (read after the error check) and what the readers
// report, all as when P stays. A's next call frees P and goes on in the
// default context.
TEST_F(ApiOutcome, RunReadsItsOwnOutcomeWhenItsContextGoes)
{
    const long lBaseline = yxGetYaxenObjectCount();
    const struct
    {
        EYXAfterDestroy eAfter;
        long lError;
    } kModes[] = {{kSucceed, 0}, {kFail, kErrOverflow}, {kFailedCallByName, 0}};
    tls_sContext = "P";
    for (const auto& m : kModes)
        for (const SYXForm& f : kForms)
            for (const bool bByHandle : {false, true}) {
                const std::string sCase = std::string(f.szWhat) + (bByHandle ? " by handle" : " by text") + ", mode " +
                                          std::to_string(m.eAfter);
                SYXOutcome aOutcomes[3];
                for (const EYXGoing eGoing : {kStays, kDestroyed, kReset}) {
                    ASSERT_NE(yxCreatePublicContext("P"), 0u) << sCase;
                    ASSERT_NE(yxSetContext("P", false), 0u) << sCase;
                    ASSERT_EQ(yxLinkCallbackOp('G', "cb", "prefix", "number", "number x", nullptr, DestroyingCallback),
                              0);
                    Prime(f);
                    tls_eGoing = eGoing;
                    aOutcomes[eGoing] = Observe(f, bByHandle, m.eAfter);
                    tls_eGoing = kDestroyed;
                    EXPECT_EQ(yxGetContextHandle("P") == 0u, eGoing != kStays) << sCase << " " << eGoing;
                    // The next call goes on in the default context.
                    EXPECT_EQ(yxEvalExpStrToNum("6*7"), 42.0) << sCase << " " << eGoing;
                    EXPECT_EQ(yxGetLastErrorID(), 0) << sCase << " " << eGoing;
                    yxClearContext();
                    yxDestroyPublicContext("P");
                    EXPECT_EQ(yxGetYaxenObjectCount(), lBaseline) << sCase << " " << eGoing;
                }
                for (const EYXGoing eGoing : {kDestroyed, kReset}) {
                    EXPECT_EQ(aOutcomes[eGoing].lError, m.lError) << sCase << " " << eGoing;
                    EXPECT_EQ(aOutcomes[eGoing].sValue, m.lError == 0 ? f.szSucceeded : f.szFailed)
                        << sCase << " " << eGoing;
                    EXPECT_EQ(aOutcomes[eGoing].sReaders, aOutcomes[kStays].sReaders) << sCase << " " << eGoing;
                }
                EXPECT_EQ(aOutcomes[kStays].lError, m.lError) << sCase;
                EXPECT_EQ(aOutcomes[kStays].sValue, m.lError == 0 ? f.szSucceeded : f.szFailed) << sCase;
            }
}

// Inside a callback whose public context another thread destroyed, every
// call by handle with another kept expression of that context fails with
// 3220, which the callback reads; the run then ends with its own outcome.
TEST_F(ApiOutcome, DestroyedContextsHandlesReportNotFound)
{
    double dImag = 5.0;
    const struct
    {
        const char* szWhat;
        std::function<bool(unsigned long long)> fFailed;
    } kCalls[] = {
        {"yxEvalExpHndl", [](unsigned long long h) { return yxEvalExpHndl(h) == 'X'; }},
        {"yxEvalExpHndlToNum", [](unsigned long long h) { return yxEvalExpHndlToNum(h) == 0.0; }},
        {"yxEvalExpHndlToComp",
         [&](unsigned long long h) { return yxEvalExpHndlToComp(h, &dImag) == 0.0 && dImag == 5.0; }},
        {"yxEvalExpHndlToBool", [](unsigned long long h) { return !yxEvalExpHndlToBool(h); }},
        {"yxEvalExpHndlToStr", [](unsigned long long h) { return yxEvalExpHndlToStr(h) == nullptr; }},
        {"yxAnnotateParsedExp", [](unsigned long long h) { return yxAnnotateParsedExp(h) == nullptr; }},
        {"yxRevertParsedExp", [](unsigned long long h) { return yxRevertParsedExp(h) == nullptr; }},
    };
    tls_sContext = "P";
    for (const EYXAfterDestroy eAfter : {kSucceed, kFail})
        for (const auto& c : kCalls) {
            ASSERT_NE(yxCreatePublicContext("P"), 0u);
            ASSERT_NE(yxSetContext("P", false), 0u);
            ASSERT_EQ(yxLinkCallbackOp('G', "cb", "prefix", "number", "number x", nullptr, DestroyingCallback), 0);
            const unsigned long long ullOther = yxParseExp("2 + 3");
            ASSERT_NE(ullOther, 0u);
            bool bFailed = false;
            long lInside = -1;
            tls_fInside = [&] {
                bFailed = c.fFailed(ullOther);
                lInside = yxGetLastErrorID();
            };
            tls_eAfter = eAfter;
            const double dValue = yxEvalExpStrToNum("cb(1)");
            const long lError = yxGetLastErrorID();
            tls_fInside = nullptr;
            tls_eAfter = kSucceed;
            EXPECT_TRUE(bFailed) << c.szWhat;
            EXPECT_EQ(lInside, kErrNotFound) << c.szWhat;
            EXPECT_EQ(lError, eAfter == kFail ? static_cast<long>(kErrOverflow) : 0L) << c.szWhat;
            EXPECT_EQ(dValue, eAfter == kFail ? 0.0 : 2.0) << c.szWhat;
            yxClearContext();
        }
}

// A current context destroyed after a failed run does not hold the outcome
// of the thread's later runs elsewhere: a kept text of the default context
// that works reads 0 and its own result, in every form.
TEST_F(ApiOutcome, LaterRunElsewhereReadsItsOwnOutcome)
{
    double dImag = 0.0;
    const struct
    {
        const char* szWhat;
        std::function<void(unsigned long long)> fRun;
    } kForms[] = {
        {"yxEvalExpHndl", [](unsigned long long h) { yxEvalExpHndl(h); }},
        {"yxEvalExpHndlToNum", [](unsigned long long h) { yxEvalExpHndlToNum(h); }},
        {"yxEvalExpHndlToComp", [&](unsigned long long h) { yxEvalExpHndlToComp(h, &dImag); }},
        {"yxEvalExpHndlToStr", [](unsigned long long h) { yxEvalExpHndlToStr(h); }},
    };
    const unsigned long long ullDefault = yxParseExp("2 + 3");
    ASSERT_NE(ullDefault, 0u);
    for (const auto& form : kForms) {
        ASSERT_NE(yxCreatePublicContext("P"), 0u);
        ASSERT_NE(yxSetContext("P", false), 0u);
        yxEvalExpStrToNum("1 /");
        ASSERT_NE(yxGetLastErrorID(), 0L);
        ASSERT_TRUE(yxDestroyPublicContext("P"));
        form.fRun(ullDefault);
        EXPECT_EQ(yxGetLastErrorID(), 0L) << form.szWhat;
        EXPECT_NE(yxGetLastResultType(), 'X') << form.szWhat;  // 'C' for the complex form
        EXPECT_EQ(yxGetLastRealResult(), 5.0) << form.szWhat;
        yxClearContext();
    }
    yxDeleteExp(ullDefault);
}

// The storm: worker threads each run in a public context of their own, made
// for the one run, which destroyer threads destroy as soon as the run's
// callback says it is inside (the callback waits for that on every other
// round, and goes on at once on the others, so the context goes during the
// run, between the run and its readers, or not at all). Every run reads its
// own outcome with the README's check. Contexts are made and destroyed
// hundreds of times; nothing is left behind.
struct SYXStormSlot
{
    std::atomic<int> iInside{-1};
    std::atomic<int> iDestroyed{-1};
    int iWorker = 0;
};
thread_local SYXStormSlot* tls_pSlot = nullptr;
thread_local int tls_iRound = 0;

std::string StormName(int iWorker, int iRound)
{
    return "Storm" + std::to_string(iWorker) + "_" + std::to_string(iRound);
}

long StormCallback(unsigned long long ullHandle)
{
    SYXStormSlot* pSlot = tls_pSlot;
    if (pSlot != nullptr) {
        pSlot->iInside = tls_iRound;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        if (tls_iRound % 2 == 0)
            while (pSlot->iDestroyed.load() != tls_iRound && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        else
            std::this_thread::yield();
    }
    return ActAfterDestroy(ullHandle);
}

TEST_F(ApiOutcome, StormOfDestroyedContexts)
{
    constexpr int kWorkers = 4;
    constexpr int kDestroyers = 2;
    constexpr int kRounds = 120;
    ASSERT_EQ(yxLinkCallbackOp('C', "cb", "prefix", "number", "number x", nullptr, StormCallback), 0);
    const long lBaseline = yxGetYaxenObjectCount();
    SYXStormSlot aSlots[kWorkers];
    std::atomic<int> nWorking{kWorkers};
    std::atomic<int> nWrong{0};
    std::atomic<int> nDestroyedInside{0};
    std::vector<std::string> asWrong(kWorkers);
    std::vector<std::thread> threads;
    for (int d = 0; d < kDestroyers; ++d)
        threads.emplace_back([&] {
            while (nWorking.load() > 0)
                for (SYXStormSlot& sSlot : aSlots) {
                    const int iRound = sSlot.iInside.load();
                    if (iRound >= 0 && yxDestroyPublicContext(StormName(sSlot.iWorker, iRound).c_str()))
                        sSlot.iDestroyed = iRound;
                }
        });
    for (int t = 0; t < kWorkers; ++t)
        threads.emplace_back([&, t] {
            aSlots[t].iWorker = t;
            for (int i = 0; i < kRounds; ++i) {
                const SYXForm& f = kForms[i % 5];
                const EYXAfterDestroy eAfter = static_cast<EYXAfterDestroy>(i % 3);
                const bool bByHandle = (i / 5) % 2 != 0;
                const std::string sName = StormName(t, i);
                if (yxCreatePublicContext(sName.c_str()) == 0 || yxSetContext(sName.c_str(), false) == 0) {
                    ++nWrong;
                    break;
                }
                f.Run(f.szPrime, false);
                tls_pSlot = &aSlots[t];
                tls_iRound = i;
                tls_eAfter = eAfter;
                const std::string sValue = f.Run(f.szRun, bByHandle);
                tls_eAfter = kSucceed;
                tls_pSlot = nullptr;
                const long lExpected = eAfter == kFail ? static_cast<long>(kErrOverflow) : 0L;
                const char* szError = yxGetLastErrorText();
                const std::string sError = szError != nullptr ? szError : "(null)";
                const long lAgain = yxGetLastErrorID();
                aSlots[t].iInside = -1;
                if (aSlots[t].iDestroyed.load() == i)
                    ++nDestroyedInside;
                if (g_lError != lExpected || lAgain != lExpected || sError != yxGetErrorText(lExpected) ||
                    sValue != (lExpected == 0 ? f.szSucceeded : f.szFailed)) {
                    if (nWrong++ == 0)
                        asWrong[t] = std::string(f.szWhat) + " round " + std::to_string(i) + ": " + sValue + " error " +
                                     std::to_string(g_lError) + "/" + std::to_string(lAgain);
                }
                yxClearContext();
                yxDestroyPublicContext(sName.c_str());
            }
            --nWorking;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& sWrong : asWrong)
        EXPECT_EQ(sWrong, "");
    EXPECT_EQ(nWrong.load(), 0);
    // The even rounds wait for the destruction (200 ms at most each).
    EXPECT_GT(nDestroyedInside.load(), kWorkers * kRounds / 4);
    EXPECT_EQ(yxGetYaxenObjectCount(), lBaseline);
}

}  // namespace
