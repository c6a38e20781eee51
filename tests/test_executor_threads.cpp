// Executors on several threads at once: the shared tables are built, used and
// torn down while other threads do the same (run it under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "YXExecutor.h"
#include "YXOpInfo.h"

namespace {

// Eight threads each make forty executors, so the first two tests create 320 executors that
// overlap in time.
constexpr int kThreads = 8;
// Must stay below 1000, so that 100000 + thread * 1000 + round gives every thread and round its
// own id.
constexpr int kRounds = 40;

// One executor's life on one thread; every failure is counted, not asserted,
// so the threads always run to the end.
void UseOwnExecutor(int iThread, int iRound, std::atomic<long>& lFailures)
{
    // Failures go into one atomic counter shared by all threads, so concurrent increments are not
    // lost.
    auto fail = [&](bool bFailed) {
        if (bFailed)
            lFailures++;
    };
    CYXExecutor executor;
    fail(!executor.Initialize());
    // The own id depends only on the thread, e.g. thread 3 uses 20003 in every round.
    const long lOwnId = 20000 + iThread;
    // Thread 3, round 7 gives 103007; no two threads or rounds share one.
    const long lCosmicId = 100000 + iThread * 1000 + iRound;
    const std::string own = "own " + std::to_string(iThread);
    const std::string cosmic = "cosmic " + std::to_string(lCosmicId);

    fail(!executor.DefineError('G', lOwnId, own.c_str()));
    // The 'C' text must outlive this executor: the second test later reads it from the keeper.
    fail(!executor.DefineError('C', lCosmicId, cosmic.c_str()));
    for (int i = 0; i < 20; i++) {
        // The built-in text must stay readable while other threads add and remove their own texts.
        const char* szText = executor.GetErrorText(kErrUndefinedVariable);
        fail(szText == nullptr || std::string(szText) != "Executor: target variable is not defined");
        szText = executor.GetErrorText(lOwnId);
        fail(szText == nullptr || own != szText);
        szText = executor.GetErrorText(lCosmicId);
        fail(szText == nullptr || cosmic != szText);
        CYXOpInfo* pOpInfo = nullptr;
        // A result of 0 with a non-null pointer counts as success here.
        fail(executor.GetOpInfoByID(kOpSin, &pOpInfo) != 0 || pOpInfo == nullptr);
        fail(executor.GetOpInfoByID(kOpPi, &pOpInfo) != 0 || pOpInfo == nullptr);
        // "sin" must be found under 'L' and must not be found under 'G'.
        fail(!executor.IsOperator('L', "sin") || executor.IsOperator('G', "sin"));
    }
    // Every new executor must give this same first value, so draws made on other threads must not
    // shift its sequence.
    fail(executor.GeneratePRN() != 0.8173300600185361);
}

} // namespace

TEST(ExecutorThreads, EachThreadBuildsUsesAndDestroysItsOwnExecutor)
{
    std::atomic<long> lFailures(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([t, &lFailures] {
            for (int r = 0; r < kRounds; r++)
                UseOwnExecutor(t, r, lFailures);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Once every executor is gone, the count and all three static tables must be back at zero and
    // null.
    EXPECT_EQ(lFailures, 0);
    // The last executor took the shared tables with it.
    EXPECT_EQ(CYXExecutor::sm_lExecutorCount, 0);
    EXPECT_EQ(CYXExecutor::sm_pCosmicOperatorList, nullptr);
    EXPECT_EQ(CYXExecutor::sm_pCosmicSymTab, nullptr);
    EXPECT_EQ(CYXExecutor::sm_pCosmicErrTab, nullptr);
}

TEST(ExecutorThreads, CosmicTextsFromAllThreadsReachALongLivedExecutor)
{
    // The keeper lives through every thread, so the shared tables are never torn down while the
    // workers run.
    CYXExecutor keeper;
    ASSERT_TRUE(keeper.Initialize());
    std::atomic<long> lFailures(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([t, &lFailures] {
            for (int r = 0; r < kRounds; r++)
                UseOwnExecutor(t, r, lFailures);
        });
    }
    // The keeper reads while the others add.
    for (int i = 0; i < 200; i++)
        if (keeper.GetErrorText(kNormalExit + 10 * (i % 22)) == nullptr)
            lFailures++;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(lFailures, 0);
    // This checks all 320 cosmic texts, one for each thread and round.
    for (int t = 0; t < kThreads; t++) {
        for (int r = 0; r < kRounds; r++) {
            const long lId = 100000 + t * 1000 + r;  // as UseOwnExecutor defines them
            const std::string expected = "cosmic " + std::to_string(lId);
            EXPECT_STREQ(keeper.GetErrorText(lId), expected.c_str());
        }
        // Own texts died with their executors.
        EXPECT_STREQ(keeper.GetErrorText(20000 + t), "Unknown error");
    }
}

TEST(ExecutorThreads, ExternalOperatorIdsAreUniqueAcrossThreads)
{
    constexpr int kPerThread = 500;
    // Each thread writes only its own vector, so push_back needs no lock.
    std::vector<std::vector<long>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([t, &ids] {
            for (int i = 0; i < kPerThread; i++)
                ids[t].push_back(CYXExecutor::GetNextExternalOperatorID());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<long> all;
    for (const auto& v : ids)
        all.insert(all.end(), v.begin(), v.end());
    // Once sorted, the 4000 ids must run consecutively, which rules out duplicates and gaps
    // between threads.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
    for (size_t i = 1; i < all.size(); i++)
        ASSERT_EQ(all[i], all[i - 1] + 1);
}
