// One callback operator in the list every context shares, evaluated by two
// contexts on two threads at the same time: each run hands the host function
// the handle of its own operator, whose parameters and result no other thread
// touches. Meant to be run under ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace
{
constexpr int kRounds = 200;

// Squares its operand and adds the operand count.
long SquarePlusCount(unsigned long long ullHandle)
{
    const double dValue = yxGetNumParm(ullHandle, 0);
    return yxSetNumResult(ullHandle, dValue * dValue + static_cast<double>(yxGetParmCount(ullHandle)));
}
// Lets another thread start deleting the running expression, gives it time
// to reach the engine, then sets the result.
std::atomic<bool> bRunStarted{false};
long SlowIdentity(unsigned long long ullHandle)
{
    bRunStarted = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return yxSetNumResult(ullHandle, yxGetNumParm(ullHandle, 0));
}
} // namespace

// Another thread's yxDeleteExp of a running expression waits until the run
// has ended: the run keeps its expression and result, the deletion follows.
TEST(UserOpsThreads, DeleteFromAnotherThreadWaitsForTheRun)
{
    yxReset();
    ASSERT_EQ(yxLinkCallbackOp('G', "slowid", "prefix", "number", "number x", nullptr, SlowIdentity), kNoError);
    const unsigned long long ullKept = yxParseExp("slowid(4) * 10");
    ASSERT_NE(ullKept, 0ULL);
    std::thread deleter([&] {
        while (!bRunStarted.load())
            std::this_thread::yield();
        yxDeleteExp(ullKept);
    });
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 40.0);
    EXPECT_EQ(yxGetLastErrorID(), kNoError);
    deleter.join();
    EXPECT_EQ(yxEvalExpHndl(ullKept), 'X');
    EXPECT_EQ(yxGetLastErrorID(), kErrNotFound);
    yxReset();
}

TEST(UserOpsThreads, SharedCallbackOnTwoThreads)
{
    yxReset();
    ASSERT_EQ(yxLinkCallbackOp('C', "sqplus", "prefix", "number", "number x", nullptr, SquarePlusCount), kNoError);
    std::atomic<int> nWrong{0};
    std::atomic<int> nReady{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            const std::string sContext = "Thread" + std::to_string(t);
            yxClearContext();
            yxCreatePrivateContext(sContext.c_str());
            yxSetContext(sContext.c_str(), false);
            const unsigned long long ullKept = yxParseExp("sqplus(3) + sqplus(4)");
            ++nReady;
            while (nReady.load() < 2)
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i)
            {
                const std::string sText = "sqplus(" + std::to_string(i + t) + ")";
                const double dExpected = static_cast<double>((i + t) * (i + t) + 1);
                nWrong += yxEvalExpStrToNum(sText.c_str()) != dExpected || yxGetLastErrorID() != 0;
                nWrong += yxEvalExpHndlToNum(ullKept) != 27.0;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_EQ(yxDeleteOp('C', "sqplus"), kNoError);
    yxReset();
}

// A recursive operator every context shares, run by four contexts on four
// threads at once, kept and from text: each context keeps the bodies it
// reuses for itself, so the runs never meet.
TEST(UserOpsThreads, SharedRecursiveOperatorOnFourThreads)
{
    yxReset();
    ASSERT_EQ(yxDefineExpOp('C', "cfib", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('C', "cfib", "if (x < 2) then return (x); end; return (cfib(x - 1) + cfib(x - 2))"),
              kNoError);
    constexpr int kThreads = 4;
    std::atomic<int> nWrong{0};
    std::atomic<int> nReady{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string sContext = "Fib" + std::to_string(t);
            yxClearContext();
            yxCreatePrivateContext(sContext.c_str());
            yxSetContext(sContext.c_str(), false);
            const unsigned long long ullKept = yxParseExp("cfib(8) + cfib(3)");
            ++nReady;
            while (nReady.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kRounds / 4; ++i) {
                nWrong += yxEvalExpHndlToNum(ullKept) != 23.0 || yxGetLastErrorID() != 0;
                nWrong += yxEvalExpStrToNum(t % 2 == 0 ? "cfib(6)" : "cfib(7) * 2") != (t % 2 == 0 ? 8.0 : 26.0);
            }
            yxDeleteExp(ullKept);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_EQ(yxDeleteOp('C', "cfib"), kNoError);
    yxReset();
}

// Two threads run kept and one-shot calls of a recursive operator in one
// public context while the main thread deletes and declares it again there,
// and deletes and declares a shared one that the threads' kept expressions
// also call: a kept call stays with the definition it was built with and
// always gives its value; a one-shot call gives its value or fails while
// the operator is missing or has no body yet.
TEST(UserOpsThreads, RecursiveOperatorRedefinedWhileOthersRun)
{
    yxReset();
    const char kDown[] = "if (x > 0) then return (1 + down(x - 1)); end; return 0";
    const char kShared[] = "if (x > 0) then return (2 + sdown(x - 1)); end; return 0";
    ASSERT_NE(yxCreatePublicContext("Busy"), 0ULL);
    ASSERT_NE(yxSetContext("Busy", false), 0ULL);
    ASSERT_EQ(yxDefineExpOp('G', "down", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('G', "down", kDown), kNoError);
    ASSERT_EQ(yxDefineExpOp('C', "sdown", "prefix", "number", "number x", nullptr, nullptr), kNoError);
    ASSERT_EQ(yxDefineExpOpStr('C', "sdown", kShared), kNoError);
    const unsigned long long ullKept = yxParseExp("down(5) + sdown(2)");
    ASSERT_NE(ullKept, 0ULL);
    std::atomic<bool> bStop{false};
    std::atomic<int> nWrong{0};
    std::atomic<int> nRuns{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            yxSetContext("Busy", false);
            while (!bStop.load()) {
                nWrong += yxEvalExpHndlToNum(ullKept) != 9.0;
                // A failed one gives the context's previous result, and the
                // last error is the context's, which the others write too.
                const double dValue = yxEvalExpStrToNum("down(4)");
                nWrong += dValue != 4.0 && dValue != 9.0;
                ++nRuns;
            }
        });
    // Definitions are quick, so the rounds go on until the runners have run
    // beside them, however late a loaded machine starts them.
    for (int i = 0; i < kRounds || nRuns.load() < 2; ++i) {
        nWrong += yxDeleteOp('G', "down") != kNoError;
        nWrong += yxDefineExpOp('G', "down", "prefix", "number", "number x", nullptr, nullptr) != kNoError;
        nWrong += yxDefineExpOpStr('G', "down", kDown) != kNoError;
        if (i % 10 == 0) {
            nWrong += yxDeleteOp('C', "sdown") != kNoError;
            nWrong += yxDefineExpOp('C', "sdown", "prefix", "number", "number x", nullptr, nullptr) != kNoError;
            nWrong += yxDefineExpOpStr('C', "sdown", kShared) != kNoError;
        }
        std::this_thread::yield();
    }
    bStop = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_GT(nRuns.load(), 0);
    EXPECT_DOUBLE_EQ(yxEvalExpHndlToNum(ullKept), 9.0);
    yxDeleteExp(ullKept);
    yxReset();
}
