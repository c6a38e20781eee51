// Threads and contexts through the exported functions: shared contexts used
// by several threads at once, contexts destroyed under waiters and current
// users, callbacks that call back into the interface, thread records that end
// with their threads, handle failures, and a mixed stress run. Every wait is
// bounded: a hang fails the test instead of stalling it. Meant to run under
// ThreadSanitizer and AddressSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "YXErrors.h"
#include "YXExecutor.h"
#include "YXYaxenAPI.h"

namespace
{
constexpr int kThreads = 8;
constexpr auto kPatience = std::chrono::seconds(240);

// Runs fWork on its own thread and waits for it at most kPatience; a thread
// that does not finish by then is a hang, which ends the program.
void FinishesInTime(const std::function<void()>& fWork, const char* szWhat)
{
    std::packaged_task<void()> task(fWork);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(kPatience) != std::future_status::ready)
    {
        std::fprintf(stderr, "hang: %s\n", szWhat);
        std::_Exit(1);
    }
    worker.join();
}

// Starts kThreads threads running fWork(thread index) together and waits for
// all of them, bounded.
void RunTogether(const std::function<void(int)>& fWork, const char* szWhat)
{
    FinishesInTime(
        [&] {
            std::atomic<int> nReady{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&, t] {
                    ++nReady;
                    while (nReady.load() < kThreads)
                        std::this_thread::yield();
                    fWork(t);
                });
            for (std::thread& thread : threads)
                thread.join();
        },
        szWhat);
}

// Waits, bounded, until a condition that another thread will make true holds.
bool Eventually(const std::function<bool()>& fCondition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!fCondition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The uses of a context: calls, waiters, records and the list that keep it alive.
long UsesOf(unsigned long long ullContext)
{
    CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullContext);
    return pObject != nullptr ? static_cast<CYXExecutor*>(pObject)->m_sHold.GetUses() : -1;
}

std::string Text(const char* szFormat, long lValue)
{
    char szText[64];
    std::snprintf(szText, sizeof(szText), szFormat, lValue);
    return szText;
}

// Starts three threads that run the kept expression ullHandle names by
// handle until bStop, counting runs and values other than dValue or the
// failure value 0.
void StartKeptRunners(std::vector<std::thread>& runners, const std::atomic<unsigned long long>& ullHandle,
                      double dValue, const std::atomic<bool>& bStop, std::atomic<int>& nWrong, std::atomic<long>& nRuns)
{
    for (int t = 0; t < 3; ++t)
        runners.emplace_back([&, dValue] {
            while (!bStop.load()) {
                const double dRun = yxEvalExpHndlToNum(ullHandle.load());
                if (dRun != 0.0 && dRun != dValue)
                    ++nWrong;
                ++nRuns;
            }
        });
}

class ApiThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxInitialize();
    }
    void TearDown() override { yxReset(); }
};

// Threads that never select a context share the primary one, or one public
// context selected without the lock; each call's value is its own, and kept
// expressions parsed there run by handle from every thread at once.
TEST_F(ApiThreads, ThreadsShareOneContext)
{
    const struct
    {
        const char* szContext; // null: the default (primary) context
        const char* szWhat;
    } kCases[] = {{nullptr, "default context"}, {"Shared", "public context without its lock"}};
    for (const auto& c : kCases)
    {
        if (c.szContext != nullptr)
        {
            ASSERT_NE(yxCreatePublicContext(c.szContext), 0u);
        }
        std::vector<unsigned long long> handles;
        for (long k = 1; k <= 16; ++k)
        {
            yxClearContext();
            if (c.szContext != nullptr)
                yxSetContext(c.szContext, false);
            handles.push_back(yxParseExp(Text("%ld*3", k).c_str()));
            ASSERT_NE(handles.back(), 0u);
        }
        std::atomic<int> nWrong{0};
        RunTogether(
            [&](int t) {
                if (c.szContext != nullptr)
                    yxSetContext(c.szContext, false);
                for (long i = 0; i < 200; ++i)
                {
                    const long k = t * 1000 + i;
                    if (yxEvalExpStrToNum(Text("%ld*2+1", k).c_str()) != static_cast<double>(k * 2 + 1))
                        ++nWrong;
                    const long j = (t + i) % 16;
                    if (yxEvalExpHndlToNum(handles[static_cast<size_t>(j)]) != static_cast<double>((j + 1) * 3))
                        ++nWrong;
                }
            },
            c.szWhat);
        EXPECT_EQ(nWrong.load(), 0) << c.szWhat;
    }
}

// A thread waiting for a public context's lock when its holder destroys it
// wakes, fails with kErrContextGone and never touches the freed context.
TEST_F(ApiThreads, WaiterWakesWhenLockedContextIsDestroyed)
{
    const unsigned long long ullP = yxCreatePublicContext("P");
    ASSERT_EQ(yxSetContext("P", true), ullP);
    std::promise<std::pair<unsigned long long, long>> waiter;
    auto outcome = waiter.get_future();
    std::thread thread([&] {
        const unsigned long long ullGot = yxSetContext("P", true);
        waiter.set_value({ullGot, yxGetLastErrorID()});
    });
    // The list, this thread's record and the waiter use it.
    ASSERT_TRUE(Eventually([&] { return UsesOf(ullP) == 3; }));
    EXPECT_TRUE(yxDestroyPublicContext("P"));
    ASSERT_EQ(outcome.wait_for(kPatience), std::future_status::ready);
    thread.join();
    EXPECT_EQ(outcome.get(), std::make_pair(0ULL, static_cast<long>(kErrContextGone)));
    // The destroyer lost its current context and works in the default one.
    EXPECT_STREQ(yxGetCurrentContextName(), "");
    EXPECT_EQ(yxEvalExpStrToNum("2+3"), 5.0);
    EXPECT_STREQ(yxGetCurrentContextName(), "Yaxen");
    EXPECT_STREQ(yxGetContextName(ullP), "");
}

// A context destroyed while it is current in another thread (locked or not):
// that thread's next call finds it gone and works in the default context;
// the context is freed when that thread lets go of it.
TEST_F(ApiThreads, ContextDestroyedWhileCurrentElsewhere)
{
    for (const bool bLocked : {false, true})
    {
        const unsigned long long ullP = yxCreatePublicContext("P");
        std::promise<void> selected;
        std::promise<void> destroyed;
        std::shared_future<void> destroyedSignal = destroyed.get_future().share();
        std::string sBefore;
        std::string sAfter;
        double dValue = 0.0;
        std::thread user([&] {
            yxSetContext("P", bLocked);
            selected.set_value();
            destroyedSignal.wait_for(kPatience);
            sBefore = yxGetCurrentContextName();
            dValue = yxEvalExpStrToNum("6*7");
            sAfter = yxGetCurrentContextName();
        });
        ASSERT_EQ(selected.get_future().wait_for(kPatience), std::future_status::ready);
        EXPECT_TRUE(yxDestroyPublicContext("P"));
        // A new context of the same name is not the old one and is not locked.
        ASSERT_NE(yxCreatePublicContext("P"), 0u);
        destroyed.set_value();
        FinishesInTime([&] { user.join(); }, "user of a destroyed context");
        EXPECT_EQ(sBefore, "") << bLocked;
        EXPECT_EQ(dValue, 42.0) << bLocked;
        EXPECT_EQ(sAfter, "Yaxen") << bLocked;
        EXPECT_EQ(UsesOf(ullP), -1) << "freed once its last user let go";
        FinishesInTime(
            [] {
                EXPECT_NE(yxSetContext("P", true), 0u);
                EXPECT_TRUE(yxReleaseContext());
            },
            "locking the new context");
        yxDestroyPublicContext("P");
    }
}

// Kept expressions run by handle on other threads while their context goes:
// a public one destroyed, a private one ending with the thread that made it.
// A run gives the value, or 0 once the context is gone; each context is freed
// once, by whichever of its last user and its last runner lets go last.
TEST_F(ApiThreads, KeptRunsWhileTheirContextGoes)
{
    const long lBaseline = yxGetYaxenObjectCount();
    for (const bool bPrivate : {false, true}) {
        std::atomic<unsigned long long> ullHandle{0};
        std::atomic<bool> bStop{false};
        std::atomic<int> nWrong{0};
        std::atomic<long> nRuns{0};
        FinishesInTime(
            [&] {
                std::vector<std::thread> runners;
                StartKeptRunners(runners, ullHandle, 42.0, bStop, nWrong, nRuns);
                for (int r = 0; r < 100; ++r) {
                    std::thread owner([&] {
                        ASSERT_NE(bPrivate ? yxCreatePrivateContext("Kept") : yxCreatePublicContext("Kept"), 0u);
                        yxSetContext("Kept", false);
                        ullHandle = yxParseExp("6*7");
                        const long lSeen = nRuns.load();
                        while (nRuns.load() < lSeen + 3)
                            std::this_thread::yield();
                        if (!bPrivate) {
                            yxClearContext();
                            EXPECT_TRUE(yxDestroyPublicContext("Kept"));
                        }
                    });
                    owner.join();
                }
                bStop = true;
                for (std::thread& runner : runners)
                    runner.join();
            },
            "kept runs while their context goes");
        EXPECT_EQ(nWrong.load(), 0) << bPrivate;
        EXPECT_EQ(yxEvalExpHndlToNum(ullHandle.load()), 0.0) << bPrivate;
    }
    EXPECT_EQ(yxGetYaxenObjectCount(), lBaseline);
}

// The kept expression the runners below use, and what a callback saw wrong.
std::atomic<unsigned long long> g_ullChurnKept{0};
std::atomic<int> g_nChurnWrong{0};

bool IsKeptValueOrFailure(double dValue) { return dValue == 11.0 || dValue == 0.0; }

long RunChurnKept(unsigned long long ullHandle)
{
    const double dValue = yxEvalExpHndlToNum(g_ullChurnKept.load());
    if (!IsKeptValueOrFailure(dValue))
        ++g_nChurnWrong;
    return yxSetNumResult(ullHandle, dValue);
}

// A public context is destroyed, or left behind by a reset, and made again,
// over and over, while threads run its kept expression by handle and a
// callback in a younger context runs it with a bounded wait. Each run gives
// the value or the failure value, and whichever call lets go last frees the
// context without touching it afterwards (the sanitizers see every access).
TEST_F(ApiThreads, KeptRunsWhileTheirContextIsDestroyedOrReset)
{
    // A cosmic operator: a reset leaves it, and its runs hold the cosmic
    // hold, under which a call waits for a context only a bounded time.
    ASSERT_EQ(yxLinkCallbackOp('C', "kept", "prefix", "number", "number x", nullptr, RunChurnKept), kNoError);
    // The callback's caller falls back on the primary context once a reset
    // took its own; what the primary's first run makes stays with it.
    EXPECT_EQ(yxEvalExpStrToNum("kept(1)"), 0.0);
    const long lBaseline = yxGetYaxenObjectCount();
    const auto kMake = [] {
        ASSERT_NE(yxCreatePublicContext("Churn"), 0u);
        ASSERT_NE(yxSetContext("Churn", false), 0u);
        ASSERT_NE(yxCreateNumVar('G', "x", 5.0), 0u);
        g_ullChurnKept = yxParseExp("x*2+1");
        yxClearContext();
    };
    g_nChurnWrong = 0;
    kMake();
    std::atomic<bool> bStop{false};
    std::atomic<long> nRuns{0};
    std::atomic<long> nCallbackRuns{0};
    FinishesInTime(
        [&] {
            std::vector<std::thread> runners;
            StartKeptRunners(runners, g_ullChurnKept, 11.0, bStop, g_nChurnWrong, nRuns);
            runners.emplace_back([&] {
                while (!bStop.load()) {
                    yxCreatePrivateContext("Caller");
                    yxSetContext("Caller", false);
                    for (int r = 0; r < 50 && !bStop.load(); ++r) {
                        if (!IsKeptValueOrFailure(yxEvalExpStrToNum("kept(1)")))
                            ++g_nChurnWrong;
                        ++nCallbackRuns;
                    }
                    yxClearContext();
                    yxDestroyPrivateContext("Caller");
                }
            });
            const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            for (long r = 0; std::chrono::steady_clock::now() < tEnd || nRuns.load() < 1000; ++r) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (r % 2 == 0)
                    EXPECT_TRUE(yxDestroyPublicContext("Churn"));
                else
                    EXPECT_TRUE(yxReset());
                kMake();
            }
            bStop = true;
            for (std::thread& runner : runners)
                runner.join();
        },
        "kept runs while their context is destroyed or reset");
    EXPECT_EQ(g_nChurnWrong.load(), 0);
    EXPECT_GT(nCallbackRuns.load(), 0);
    EXPECT_EQ(yxEvalExpHndlToNum(g_ullChurnKept.load()), 11.0);
    EXPECT_TRUE(yxDestroyPublicContext("Churn"));
    EXPECT_EQ(yxEvalExpHndlToNum(g_ullChurnKept.load()), 0.0);
    EXPECT_EQ(yxGetYaxenObjectCount(), lBaseline);
}

// A thread that runs a kept number program again and again has its context
// to itself until another thread's call comes in; that call, and every one
// after it, excludes the runs as the hold does: a run never sees half of
// another thread's two assignments, and sees all of them once they are done.
TEST_F(ApiThreads, KeptNumberRunsMeetAnotherThreadsCalls)
{
    constexpr int kRounds = 20;
    constexpr int kSteps = 200;
    for (int r = 0; r < kRounds; ++r) {
        ASSERT_NE(yxCreatePrivateContext("Shared"), 0u);
        ASSERT_NE(yxSetContext("Shared", false), 0u);
        ASSERT_NE(yxCreateNumVar('G', "a", 0.0), 0u);
        ASSERT_NE(yxCreateNumVar('G', "b", 0.0), 0u);
        const unsigned long long ullSum = yxParseExp("a+b");
        const unsigned long long ullStep = yxParseExp("a = a + 1; b = b - 1");
        const unsigned long long ullA = yxParseExp("a*1");
        ASSERT_NE(ullSum, 0u);
        ASSERT_NE(ullStep, 0u);
        std::atomic<bool> bStop{false};
        std::atomic<long> nRuns{0};
        std::atomic<int> nWrong{0};
        FinishesInTime(
            [&] {
                std::thread runner([&] {
                    while (!bStop.load()) {
                        if (yxEvalExpHndlToNum(ullSum) != 0.0)
                            ++nWrong;
                        ++nRuns;
                    }
                });
                std::thread writer([&] {
                    while (nRuns.load() < 3)
                        std::this_thread::yield();
                    for (int i = 0; i < kSteps; ++i)
                        yxEvalExpHndl(ullStep);
                });
                writer.join();
                const long lSeen = nRuns.load();
                while (nRuns.load() < lSeen + 3)
                    std::this_thread::yield();
                bStop = true;
                runner.join();
            },
            "kept number runs beside another thread's calls");
        EXPECT_EQ(nWrong.load(), 0) << "round " << r;
        EXPECT_EQ(yxEvalExpHndlToNum(ullA), kSteps) << "round " << r;
        yxClearContext();
        ASSERT_TRUE(yxDestroyPrivateContext("Shared"));
    }
}

// What an error callback does when it calls back into the interface.
std::function<void()> g_fCallbackAction;
void CallbackHook(long)
{
    if (g_fCallbackAction)
        g_fCallbackAction();
}

// Inside a callback, resetting, unloading and destroying the running context
// are refused with kErrRefusedInCallback; calling back into the running
// context works (the hold is re-entrant). The evaluation ends normally and
// the context stays usable.
TEST_F(ApiThreads, CallbacksCannotFreeTheRunningContext)
{
    bool bResult = true;
    long lError = 0;
    double dNested = 0.0;
    const struct
    {
        const char* szWhat;
        bool bPrivate;
        std::function<void()> fAction;
        bool bExpected;
    } kCases[] = {
        {"reset", false, [&] { bResult = yxReset(); }, false},
        {"unload", false, [&] { bResult = yxUnloadYaxen(); }, false},
        {"destroy running public", false, [&] { bResult = yxDestroyPublicContext("Run"); }, false},
        {"destroy running private", true, [&] { bResult = yxDestroyPrivateContext("Run"); }, false},
        {"evaluate in the running context", false,
         [&] {
             dNested = yxEvalExpStrToNum("2+2");
             bResult = dNested == 4.0;
         },
         true},
    };
    for (const auto& c : kCases)
    {
        yxClearContext();
        ASSERT_NE(c.bPrivate ? yxCreatePrivateContext("Run") : yxCreatePublicContext("Run"), 0u);
        ASSERT_NE(yxSetContext("Run", false), 0u);
        ASSERT_TRUE(yxSetErrorCallback(CallbackHook));
        g_fCallbackAction = [&] {
            c.fAction();
            lError = yxGetLastErrorID();
        };
        yxEvalExpStr("1+*");
        g_fCallbackAction = nullptr;
        EXPECT_EQ(bResult, c.bExpected) << c.szWhat;
        if (!c.bExpected)
        {
            EXPECT_EQ(lError, kErrRefusedInCallback) << c.szWhat;
        }
        EXPECT_STREQ(yxGetCurrentContextName(), "Run") << c.szWhat;
        EXPECT_EQ(yxEvalExpStrToNum("6*7"), 42.0) << c.szWhat;
        yxClearContext();
        EXPECT_TRUE(c.bPrivate ? yxDestroyPrivateContext("Run") : yxDestroyPublicContext("Run")) << c.szWhat;
    }
}

// Inside a callback of thread A, another thread destroys A's current context
// and the callback then makes a by-name call, which drops that context from
// A's record: the call of A that ran the callback is the context's last user.
// The text that call returns (held in the context) stays readable until A's
// next call, which frees the context. Under AddressSanitizer any read of
// freed memory fails the test.
bool g_bDestroyedInCallback = false;
void DestroyGoneThenCallByName()
{
    std::thread other([] { g_bDestroyedInCallback = yxDestroyPublicContext("Gone"); });
    other.join();
    yxGetNumVarValue('L', "unknown");
}

long DestroyingCallback(unsigned long long ullHandle)
{
    DestroyGoneThenCallByName();
    return yxSetNumResult(ullHandle, yxGetNumParm(ullHandle, 0) + 1.0);
}

void DestroyingErrorCallback(long) { DestroyGoneThenCallByName(); }

TEST_F(ApiThreads, ReturnedTextOutlivesItsDestroyedContext)
{
    // The default context makes its resolver on its first run.
    ASSERT_EQ(yxEvalExpStrToNum("6*7"), 42.0);
    const long lBaseline = yxGetYaxenObjectCount();
    const struct
    {
        const char* szWhat;
        std::function<const char*()> fCall;
        const char* szExpected;
    } kCases[] = {
        {"result text by text", [] { return yxEvalExpStrToStr("cb(1)"); }, "2.000000000000"},
        {"result text by handle", [] { return yxEvalExpHndlToStr(yxParseExp("cb(4)")); }, "5.000000000000"},
        {"previous result after an error",
         [] {
             yxEvalExpStrToStr("7");
             yxSetErrorCallback(DestroyingErrorCallback);
             return yxEvalExpStrToStr("1+*");
         },
         "7.000000000000"},
    };
    for (const auto& c : kCases) {
        ASSERT_NE(yxCreatePublicContext("Gone"), 0u) << c.szWhat;
        ASSERT_NE(yxSetContext("Gone", false), 0u) << c.szWhat;
        ASSERT_EQ(yxLinkCallbackOp('G', "cb", "prefix", "number", "number x", nullptr, DestroyingCallback), kNoError);
        g_bDestroyedInCallback = false;
        const char* szText = c.fCall();
        ASSERT_NE(szText, nullptr) << c.szWhat;
        EXPECT_TRUE(g_bDestroyedInCallback) << c.szWhat;
        EXPECT_STREQ(szText, c.szExpected) << c.szWhat;
        // The next call frees the context; the thread goes on in the default one.
        EXPECT_EQ(yxEvalExpStrToNum("6*7"), 42.0) << c.szWhat;
        EXPECT_EQ(yxGetContextHandle("Gone"), 0u) << c.szWhat;
        EXPECT_EQ(yxGetYaxenObjectCount(), lBaseline) << c.szWhat;
        yxClearContext();
    }
}

// One thread keeps making a public context with a string variable and a
// kept expression and destroying it, while others read texts that live in
// that context by handle: each text a call returns is either null or whole
// and readable, also when the context went away during the call (which then
// lets go of it last). Under AddressSanitizer a read of freed memory fails.
TEST_F(ApiThreads, TextsByHandleWhileTheirContextGoes)
{
    std::atomic<unsigned long long> ullVariable{0};
    std::atomic<unsigned long long> ullExpression{0};
    std::atomic<bool> bStop{false};
    std::atomic<int> nWrong{0};
    std::atomic<int> nRead{0};
    const std::function<const char*()> kReads[] = {
        [&] { return yxGetStrVarValueByHandle(ullVariable.load()); },
        [&] { return yxEvalExpHndlToStr(ullExpression.load()); },
        [&] { return yxAnnotateParsedExp(ullExpression.load()); },
        [&] { return yxRevertParsedExp(ullExpression.load()); },
    };
    FinishesInTime(
        [&] {
            std::vector<std::thread> readers;
            for (const auto& fRead : kReads)
                readers.emplace_back([&] {
                    while (!bStop.load()) {
                        const char* szText = fRead();
                        if (szText != nullptr && std::strchr(szText, 'q') == nullptr && *szText != '\0')
                            ++nWrong;
                        ++nRead;
                    }
                });
            for (int r = 0; r < 300 || nRead.load() < 2000; ++r) {
                yxCreatePublicContext("Texts");
                yxSetContext("Texts", false);
                ullVariable = yxCreateStrVar('G', "s", 64, "qqqq");
                ullExpression = yxParseExp("s $+ \"q\"");
                yxClearContext();
                std::this_thread::yield();
                yxDestroyPublicContext("Texts");
            }
            bStop = true;
            for (std::thread& reader : readers)
                reader.join();
        },
        "texts by handle while their context goes");
    EXPECT_EQ(nWrong.load(), 0);
}

// Records end with their threads, with their private contexts and any
// cooperative lock they held; a later thread starts from a new record.
TEST_F(ApiThreads, RecordsEndWithTheirThreads)
{
    const long lBaseline = yxGetYaxenObjectCount();
    FinishesInTime(
        [] {
            for (int wave = 0; wave < 6; ++wave)
            {
                std::vector<std::thread> threads;
                for (int t = 0; t < kThreads; ++t)
                    threads.emplace_back([] {
                        yxCreatePrivateContext("Mine");
                        yxSetContext("Mine", false);
                        yxEvalExpStrToNum("1+1");
                    });
                for (std::thread& thread : threads)
                    thread.join();
            }
        },
        "short-lived threads");
    EXPECT_EQ(yxGetYaxenObjectCount(), lBaseline);

    ASSERT_NE(yxCreatePublicContext("Shared"), 0u);
    FinishesInTime(
        [] {
            std::thread holder([] {
                yxCreatePrivateContext("Old");
                yxSetContext("Shared", true);
            });
            holder.join();
        },
        "a thread that ends holding a lock");
    FinishesInTime(
        [] {
            EXPECT_NE(yxSetContext("Shared", true), 0u);
            EXPECT_TRUE(yxReleaseContext());
        },
        "the lock an ended thread held");
    FinishesInTime(
        [] {
            std::thread fresh([] {
                EXPECT_EQ(yxGetContextHandle("Old"), 0u);
                EXPECT_STREQ(yxGetCurrentContextName(), "");
                EXPECT_FALSE(yxGetForceComplexResults());
            });
            fresh.join();
        },
        "a fresh thread");
}

// A handle that names no parsed expression gives each by-handle function its
// failure value and kErrNotFound in the caller's current context.
TEST_F(ApiThreads, BadHandlesReportNotFound)
{
    const unsigned long long ullDeleted = yxParseExp("1+1");
    ASSERT_NE(ullDeleted, 0u);
    yxDeleteExp(ullDeleted);
    const unsigned long long ullContext = yxGetContextHandle("Yaxen");
    double dImag = 5.0;
    const struct
    {
        const char* szWhat;
        std::function<bool(unsigned long long)> fFailed;
    } kFunctions[] = {
        {"yxEvalExpHndl", [](unsigned long long h) { return yxEvalExpHndl(h) == 'X'; }},
        {"yxEvalExpHndlToNum", [](unsigned long long h) { return yxEvalExpHndlToNum(h) == 0.0; }},
        {"yxEvalExpHndlToComp", [&](unsigned long long h) { return yxEvalExpHndlToComp(h, &dImag) == 0.0 && dImag == 5.0; }},
        {"yxEvalExpHndlToBool", [](unsigned long long h) { return !yxEvalExpHndlToBool(h); }},
        {"yxEvalExpHndlToStr", [](unsigned long long h) { return yxEvalExpHndlToStr(h) == nullptr; }},
        {"yxAnnotateParsedExp", [](unsigned long long h) { return yxAnnotateParsedExp(h) == nullptr; }},
        {"yxRevertParsedExp", [](unsigned long long h) { return yxRevertParsedExp(h) == nullptr; }},
        {"yxDeleteExp", [](unsigned long long h) {
             yxDeleteExp(h);
             return true;
         }},
    };
    for (const unsigned long long ullHandle : {ullDeleted, 0ULL, 0xFFFFull << 32 | 7u, ullContext})
        for (const auto& f : kFunctions)
        {
            yxEvalExpStr("1");
            ASSERT_EQ(yxGetLastErrorID(), 0);
            EXPECT_TRUE(f.fFailed(ullHandle)) << f.szWhat << " " << ullHandle;
            EXPECT_EQ(yxGetLastErrorID(), kErrNotFound) << f.szWhat << " " << ullHandle;
        }
}

// A failed complex evaluation returns both parts of the previous result.
TEST_F(ApiThreads, FailedComplexEvaluationKeepsBothParts)
{
    ASSERT_NE(yxCreatePrivateContext("Complex"), 0u);
    ASSERT_NE(yxSetContext("Complex", false), 0u);
    yxSetAllowComplexResults(true);
    double dImag = 0.0;
    const double dPreviousReal = yxEvalExpStrToComp("(-4)^0.5", &dImag);
    ASSERT_EQ(dImag, 2.0);
    const unsigned long long ullFailing = yxParseExp("1/0");
    for (const bool bByHandle : {false, true})
    {
        dImag = 0.0;
        const double dReal = bByHandle ? yxEvalExpHndlToComp(ullFailing, &dImag) : yxEvalExpStrToComp("1+*", &dImag);
        EXPECT_NE(yxGetLastErrorID(), 0) << bByHandle;
        EXPECT_EQ(dReal, dPreviousReal) << bByHandle;
        EXPECT_EQ(dImag, 2.0) << bByHandle;
    }
}

// Once the cooperative lock is held the getters report the change another
// thread made in between; a private context the thread makes next starts
// from the thread's own settings, not from that context's.
TEST_F(ApiThreads, LockSeesSettingsChangedMeanwhile)
{
    ASSERT_NE(yxCreatePublicContext("P"), 0u);
    ASSERT_NE(yxSetContext("P", false), 0u);
    FinishesInTime(
        [] {
            std::thread other([] {
                yxSetContext("P", true);
                yxSetOutputBase('H');
                yxReleaseContext();
            });
            other.join();
        },
        "another thread changing the settings");
    ASSERT_TRUE(yxLockContext());
    EXPECT_EQ(yxGetOutputBase(), 'H');
    ASSERT_NE(yxCreatePrivateContext("Q"), 0u);
    ASSERT_NE(yxSetContext("Q", false), 0u);
    EXPECT_EQ(yxGetOutputBase(), 'D');
}

// Two contexts whose callbacks call into each other's context from two
// threads at once never deadlock: a call out of the lock order fails with
// kErrContextBusy instead of waiting without limit.
std::atomic<int> g_nCrossOk{0};
std::atomic<int> g_nCrossBusy{0};
std::atomic<int> g_nCrossWrong{0};
unsigned long long g_ullCrossTarget[2];
thread_local int tls_iCrossSide = 0;

void CrossCallback(long)
{
    const double dValue = yxEvalExpHndlToNum(g_ullCrossTarget[tls_iCrossSide]);
    if (dValue == 4.0)
        ++g_nCrossOk;
    else if (dValue == 0.0 && yxGetLastErrorID() == kErrContextBusy)
        ++g_nCrossBusy;
    else
        ++g_nCrossWrong;
}

TEST_F(ApiThreads, CrossContextCallbacksDoNotDeadlock)
{
    const char* const kNames[] = {"A", "B"};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(yxCreatePublicContext(kNames[i]), 0u);
        yxSetContext(kNames[i], false);
        ASSERT_TRUE(yxSetErrorCallback(CrossCallback));
    }
    // Each side's callback evaluates an expression kept in the other context.
    for (int i = 0; i < 2; ++i)
    {
        yxSetContext(kNames[1 - i], false);
        g_ullCrossTarget[i] = yxParseExp("2+2");
    }
    constexpr int kRounds = 100;
    FinishesInTime(
        [&] {
            std::vector<std::thread> sides;
            for (int i = 0; i < 2; ++i)
                sides.emplace_back([&, i] {
                    tls_iCrossSide = i;
                    yxSetContext(kNames[i], false);
                    for (int r = 0; r < kRounds; ++r)
                        yxEvalExpStr("1+*");
                });
            for (std::thread& side : sides)
                side.join();
        },
        "cross-context callbacks");
    EXPECT_EQ(g_nCrossWrong.load(), 0);
    EXPECT_EQ(g_nCrossOk.load() + g_nCrossBusy.load(), 2 * kRounds);
}

// Runs in different contexts that update one cosmic variable happen one at a
// time: `cn = cn + 1` from two contexts on two threads, by text, by handle and
// in the body of a shared operator used by an expression that does not name
// the variable itself, loses no increment, while by-name calls read it
// through the fall-through scope.
TEST_F(ApiThreads, CosmicUpdatesFromTwoContextsLoseNothing)
{
    const unsigned long long ullCn = yxCreateNumVar('C', "cn", 0.0);
    ASSERT_NE(ullCn, 0u);
    ASSERT_EQ(yxDefineExpOp('C', "bump", "prefix", "number", "number x", nullptr, "cn = cn + x"), kNoError);
    constexpr int kRounds = 1000;
    constexpr int kSides = 2;
    std::atomic<int> nWrong{0};
    FinishesInTime(
        [&] {
            std::vector<std::thread> sides;
            for (int t = 0; t < kSides; ++t)
                sides.emplace_back([&, t] {
                    const std::string sName = "Cosmic" + std::to_string(t);
                    yxCreatePrivateContext(sName.c_str());
                    yxSetContext(sName.c_str(), false);
                    const unsigned long long ullKept = yxParseExp("cn = cn + 1");
                    const unsigned long long ullBump = yxParseExp("bump(1)");
                    for (int r = 0; r < kRounds; ++r) {
                        yxEvalExpStr("cn = cn + 1");
                        nWrong += yxGetLastErrorID() != kNoError;
                        yxEvalExpHndl(ullKept);
                        nWrong += yxGetLastErrorID() != kNoError;
                        yxEvalExpHndl(ullBump);
                        nWrong += yxGetLastErrorID() != kNoError;
                        nWrong += yxGetNumVarValue('L', "cn") < 3.0 * (r + 1);
                        nWrong += yxGetNumVarValueByHandle(ullCn) < 3.0 * (r + 1);
                    }
                });
            for (std::thread& side : sides)
                side.join();
        },
        "cosmic increments");
    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_EQ(yxGetNumVarValue('C', "cn"), 3.0 * kSides * kRounds);
}

// Four contexts convert texts whose names reach the cosmic table and the
// shared operator list while a fifth thread defines and deletes cosmic
// variables and operators: the lookups run side by side and every result is
// right.
TEST_F(ApiThreads, ConversionsReadCosmicTablesWhileTheyChange)
{
    ASSERT_NE(yxCreateNumVar('C', "ck", 5.0), 0u);
    ASSERT_EQ(yxDefineExpOp('C', "twice", "prefix", "number", "number x", nullptr, "x * 2"), kNoError);
    constexpr int kReaders = 4;
    constexpr int kRounds = 300;
    std::atomic<int> nWrong{0};
    std::atomic<bool> bDone{false};
    FinishesInTime(
        [&] {
            std::thread writer([&] {
                yxCreatePrivateContext("Churn");
                yxSetContext("Churn", false);
                for (long k = 0; !bDone.load(); ++k) {
                    const std::string sVar = Text("churn%ld", k), sOp = Text("churnop%ld", k);
                    nWrong += yxCreateNumVar('C', sVar.c_str(), 1.0) == 0;
                    nWrong +=
                        yxDefineExpOp('C', sOp.c_str(), "prefix", "number", "number x", nullptr, "x + 1") != kNoError;
                    const long lDeleted = yxDeleteVar('C', sVar.c_str());  // a handle given out may keep it
                    nWrong += lDeleted != kNoError && lDeleted != kErrVariableInUse;
                    nWrong += yxDeleteOp('C', sOp.c_str()) != kNoError;
                }
            });
            std::vector<std::thread> readers;
            for (int t = 0; t < kReaders; ++t)
                readers.emplace_back([&, t] {
                    const std::string sName = "Reader" + std::to_string(t);
                    yxCreatePrivateContext(sName.c_str());
                    yxSetContext(sName.c_str(), false);
                    yxCreateNumVar('G', "own", t);
                    for (int r = 0; r < kRounds; ++r) {
                        nWrong += yxEvalExpStrToNum("ck * 2 + own") != 10.0 + t;
                        nWrong += yxEvalExpStrToNum("twice(own) + ck") != 2.0 * t + 5.0;
                    }
                });
            for (std::thread& reader : readers)
                reader.join();
            bDone = true;
            writer.join();
        },
        "conversions beside cosmic changes");
    EXPECT_EQ(nWrong.load(), 0);
}

// A callback inside a run that holds the cosmic hold calls into a context
// whose own run waits for that hold: the callback waits for the context only
// a bounded time (kErrContextBusy), so neither thread hangs and no update of
// the cosmic variable is lost.
std::atomic<int> g_nVisitOk{0};
std::atomic<int> g_nVisitBusy{0};
unsigned long long g_ullVisitTarget = 0;

long Visit(unsigned long long ullHandle)
{
    const double dValue = yxEvalExpHndlToNum(g_ullVisitTarget);
    if (dValue == 4.0)
        ++g_nVisitOk;
    else if (yxGetLastErrorID() == kErrContextBusy)
        ++g_nVisitBusy;
    return yxSetNumResult(ullHandle, dValue);
}

TEST_F(ApiThreads, CosmicRunCallbacksDoNotDeadlock)
{
    g_nVisitOk = 0;
    g_nVisitBusy = 0;
    ASSERT_NE(yxCreateNumVar('C', "cv", 0.0), 0u);
    ASSERT_EQ(yxLinkCallbackOp('C', "visit", "prefix", "number", "number x", nullptr, Visit), kNoError);
    ASSERT_NE(yxCreatePublicContext("Older"), 0u);
    ASSERT_NE(yxCreatePublicContext("Newer"), 0u);
    ASSERT_NE(yxSetContext("Newer", false), 0u);
    g_ullVisitTarget = yxParseExp("2+2");
    const unsigned long long ullIncrement = yxParseExp("cv = cv + 1");
    ASSERT_NE(ullIncrement, 0u);
    constexpr int kRounds = 100;
    FinishesInTime(
        [&] {
            std::thread visitor([] {
                yxSetContext("Older", false);
                for (int r = 0; r < kRounds; ++r)
                    yxEvalExpStr("cv = cv + visit(0)");
            });
            for (int r = 0; r < kRounds; ++r)
                yxEvalExpHndl(ullIncrement);
            visitor.join();
        },
        "callbacks of cosmic runs");
    EXPECT_EQ(g_nVisitOk.load() + g_nVisitBusy.load(), kRounds);
    EXPECT_EQ(yxGetNumVarValue('C', "cv"), kRounds + 4.0 * g_nVisitOk.load());
}

// Eight threads mix creation and destruction of public and private contexts,
// evaluation in shared and private contexts, locking, and kept expressions
// handed from thread to thread and deleted by others, for a fixed count.
// Every value a call returns is its own call's; nothing is left behind.
TEST_F(ApiThreads, MixedStress)
{
    constexpr int kRounds = 150;
    constexpr int kSlots = 16;
    const long lBaseline = yxGetYaxenObjectCount();
    std::atomic<unsigned long long> slots[kSlots];
    for (auto& slot : slots)
        slot.store(0);
    std::atomic<int> nWrong{0};
    RunTogether(
        [&](int t) {
            unsigned int uSeed = 2654435761u * static_cast<unsigned int>(t + 1);
            for (int r = 0; r < kRounds; ++r)
            {
                uSeed = uSeed * 1103515245u + 12345u;
                const unsigned int uPick = uSeed >> 16;
                const std::string sPublic = "S" + std::to_string(uPick % 3);
                const long k = t * 10000 + r;
                switch (uPick % 8)
                {
                case 0:
                    yxCreatePublicContext(sPublic.c_str());
                    break;
                case 1:
                    yxDestroyPublicContext(sPublic.c_str());
                    break;
                case 2:
                    if (yxSetContext(sPublic.c_str(), (uPick & 8) != 0) != 0 &&
                        yxEvalExpStrToNum(Text("%ld+1", k).c_str()) != static_cast<double>(k + 1))
                        ++nWrong;
                    yxReleaseContext();
                    break;
                case 3:
                    if (yxEvalExpStrToNum(Text("%ld*2", k).c_str()) != static_cast<double>(k * 2))
                        ++nWrong;
                    break;
                case 4:
                    yxCreatePrivateContext("Mine");
                    yxSetContext("Mine", false);
                    if (yxEvalExpStrToNum(Text("%ld-1", k).c_str()) != static_cast<double>(k - 1))
                        ++nWrong;
                    if (uPick & 8)
                        yxDestroyPrivateContext("Mine");
                    break;
                case 5:
                {
                    const int j = static_cast<int>(uPick / 8 % kSlots);
                    const unsigned long long ullNew = yxParseExp(Text("%ld*3", j + 1).c_str());
                    yxDeleteExp(slots[j].exchange(ullNew));
                    break;
                }
                case 6:
                {
                    const int j = static_cast<int>(uPick / 8 % kSlots);
                    const double dValue = yxEvalExpHndlToNum(slots[j].load());
                    if (dValue != 0.0 && dValue != static_cast<double>((j + 1) * 3))
                        ++nWrong;
                    break;
                }
                default:
                    yxClearContext();
                    break;
                }
            }
            yxClearContext();
        },
        "mixed stress");
    EXPECT_EQ(nWrong.load(), 0);
    for (auto& slot : slots)
        yxDeleteExp(slot.exchange(0));
    yxReset();
    EXPECT_EQ(yxGetYaxenObjectCount(), lBaseline);
}

// Private contexts on every thread evaluate together and agree with a
// reference, as numbers and as result text, while contexts come and go.
constexpr int kPrivateRounds = 100;
const char* const kTexts[] = {
    "1+2*3", "(1+2)*(3+4)/7", "10-3-2", "2*pi", "euler+phi", "pi*pi-euler", "-7%2", "2^10",
};
constexpr int kTextCount = sizeof(kTexts) / sizeof(kTexts[0]);

// Results of every text on one thread, as numbers and as result text.
struct SYXResults
{
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

SYXResults EvaluateAll(const char* szContext)
{
    SYXResults sResults;
    yxClearContext();
    yxCreatePrivateContext(szContext);
    yxSetContext(szContext, false);
    for (const char* szText : kTexts)
    {
        sResults.numbers.push_back(yxEvalExpStrToNum(szText));
        sResults.texts.push_back(yxEvalExpStrToStr(szText));
    }
    return sResults;
}

TEST_F(ApiThreads, PrivateContextsEvaluateTogether)
{
    yxReset();
    const SYXResults sExpected = EvaluateAll("Reference");
    for (int i = 0; i < kTextCount; ++i)
        ASSERT_EQ(yxEvalExpStr(kTexts[i]), 'N') << kTexts[i];

    std::atomic<int> nWrong{0};
    std::atomic<int> nReady{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++nReady;
            while (nReady.load() < kThreads)
                std::this_thread::yield();
            const std::string sName = "Worker" + std::to_string(t);
            for (int r = 0; r < kPrivateRounds; ++r)
            {
                const SYXResults sResults = EvaluateAll(sName.c_str());
                for (int i = 0; i < kTextCount; ++i)
                    if (std::memcmp(&sResults.numbers[i], &sExpected.numbers[i], sizeof(double)) != 0 ||
                        sResults.texts[i] != sExpected.texts[i])
                        ++nWrong;
                // A kept expression evaluated by handle agrees too.
                const unsigned long long ullHandle = yxParseExp(kTexts[r % kTextCount]);
                if (yxEvalExpHndlToNum(ullHandle) != sExpected.numbers[r % kTextCount])
                    ++nWrong;
                yxDeleteExp(ullHandle);
                // Contexts come and go while the others evaluate.
                if (r % 10 == 9)
                    yxDestroyPrivateContext(sName.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
    yxReset();
}
// One thread keeps making a public context, making it the default and
// destroying it, while others select it, take its handle or make it the
// default, and then evaluate and read a setting. Each such call works, in
// that context or, once it is gone, in the one it falls back to: never a
// failure value.
TEST_F(ApiThreads, ContextDestroyedWhilePickedUp)
{
    std::atomic<bool> bStop{false};
    std::atomic<int> nFailed{0};
    std::atomic<int> nRounds{0};
    const std::function<void()> kPickUps[] = {
        [] { yxSetContext("Churn", false); },
        [] { yxGetContextHandle("Churn"); },
        [] { yxSetDefaultContext("Churn"); },
        [] { yxClearContext(); },
    };
    FinishesInTime(
        [&] {
            std::vector<std::thread> users;
            for (const auto& fPickUp : kPickUps)
                users.emplace_back([&] {
                    while (!bStop.load()) {
                        fPickUp();
                        if (yxEvalExpStrToNum("2+3") != 5.0 || yxGetAngleUnit() == ' ')
                            ++nFailed;
                        ++nRounds;
                    }
                });
            for (int r = 0; r < 400 || nRounds.load() < 400; ++r) {
                yxCreatePublicContext("Churn");
                yxSetDefaultContext("Churn");
                std::this_thread::yield();
                yxDestroyPublicContext("Churn");
            }
            bStop = true;
            for (std::thread& user : users)
                user.join();
        },
        "contexts destroyed while picked up");
    EXPECT_EQ(nFailed.load(), 0);
}

} // namespace
