// The per-call context hold on its own: exclusion between threads (the
// counter below is a plain long, so ThreadSanitizer also sees any lapse),
// re-entry by the holder, the bounded wait, and a waiter that gets the hold
// once its holder gives it back, and the hand-over in arrival order.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "YXContextHold.h"

namespace {
// Runs fWork on a thread and waits for it.
template <typename F>
void OnOtherThread(F fWork)
{
    std::thread other(fWork);
    other.join();
}

TEST(ContextHold, ThreadsTakeTurnsAndTheHolderReenters)
{
    CYXContextHold hold;
    long lCount = 0;
    constexpr int kThreads = 6;
    constexpr int kRounds = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Odd threads wait without limit, even ones in bounded steps
                // (retried: the bound only says when to ask again).
                if (t % 2 != 0)
                    ASSERT_TRUE(hold.Enter(true, 0));
                else
                    while (!hold.Enter(false, 1)) {
                    }
                ASSERT_TRUE(hold.IsHeldByCaller());
                const long lSeen = lCount;
                ASSERT_TRUE(hold.Enter(false, 0));  // re-entry never waits
                lCount = lSeen + 1;
                hold.Leave();
                EXPECT_TRUE(hold.IsHeldByCaller());
                hold.Leave();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(lCount, static_cast<long>(kThreads) * kRounds);
    EXPECT_FALSE(hold.IsHeldByCaller());
}

TEST(ContextHold, BoundedWaitGivesUpWhileHeldAndSucceedsOnceGivenBack)
{
    CYXContextHold hold;
    ASSERT_TRUE(hold.Enter(true, 0));
    ASSERT_TRUE(hold.Enter(true, 0));
    hold.Leave();  // still held once
    OnOtherThread([&] {
        EXPECT_FALSE(hold.IsHeldByCaller());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(hold.Enter(false, 50));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    });
    hold.Leave();
    OnOtherThread([&] {
        ASSERT_TRUE(hold.Enter(false, 0));
        hold.Leave();
    });
}

// A waiter blocked without limit takes the hold as soon as the holder lets go,
// and sees what the holder wrote.
TEST(ContextHold, WaiterGetsTheHoldAfterTheHolderLeaves)
{
    CYXContextHold hold;
    long lValue = 0;
    std::atomic<bool> bWaiting{false};
    ASSERT_TRUE(hold.Enter(true, 0));
    std::thread waiter([&] {
        bWaiting = true;
        ASSERT_TRUE(hold.Enter(true, 0));
        EXPECT_EQ(lValue, 42);
        hold.Leave();
    });
    while (!bWaiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lValue = 42;
    hold.Leave();
    waiter.join();
}

// Starts a thread that waits for the hold (bounded by lMaxWaitMs unless
// bMayBlock) and returns once it is queued, so threads started one after the
// other queue in that order whatever the scheduler does. iStarted counts the
// waiters started so far, this one included, none of which has the hold;
// iGaveUp counts those whose bounded wait ran out. Once it has the hold the
// thread appends iName to vOrder, which the hold itself guards.
std::unique_ptr<std::thread> StartQueuedWaiter(CYXContextHold& hold, std::vector<int>& vOrder, int iName, int iStarted,
                                               std::atomic<int>& iGaveUp, bool bMayBlock = true, long lMaxWaitMs = 0)
{
    auto pThread = std::make_unique<std::thread>([&hold, &vOrder, &iGaveUp, iName, bMayBlock, lMaxWaitMs] {
        if (!hold.Enter(bMayBlock, lMaxWaitMs)) {
            iGaveUp.fetch_add(1);
            return;
        }
        vOrder.push_back(iName);
        hold.Leave();
    });
    // A waiter that gives up leaves the queue before it counts itself, so
    // reading the give-ups first never counts one waiter twice.
    for (;;) {
        const long lGaveUp = iGaveUp.load();
        if (lGaveUp + hold.CountWaiters() >= iStarted)
            break;
        std::this_thread::yield();
    }
    return pThread;
}

// Waiters get the hold in the order they queued, and a holder that gives it
// back and asks again at once queues behind them instead of taking it back.
TEST(ContextHold, HandsOverInArrivalOrderAndTheLeaverQueuesBehind)
{
    CYXContextHold hold;
    std::vector<int> vOrder;
    std::atomic<int> iGaveUp{0};
    ASSERT_TRUE(hold.Enter(true, 0));
    std::vector<std::unique_ptr<std::thread>> waiters;
    for (int i = 1; i <= 4; ++i)
        waiters.push_back(StartQueuedWaiter(hold, vOrder, i, i, iGaveUp));
    hold.Leave();
    ASSERT_TRUE(hold.Enter(true, 0));
    vOrder.push_back(0);
    EXPECT_EQ(hold.CountWaiters(), 0);
    hold.Leave();
    for (auto& pWaiter : waiters)
        pWaiter->join();
    EXPECT_EQ(vOrder, (std::vector<int>{1, 2, 3, 4, 0}));
}

// A bounded waiter whose time runs out leaves its place in the queue: the
// waiters before and after it are served in order and nobody waits on it.
TEST(ContextHold, AWaiterThatGivesUpLeavesTheQueue)
{
    CYXContextHold hold;
    std::vector<int> vOrder;
    std::atomic<int> iGaveUp{0};
    ASSERT_TRUE(hold.Enter(true, 0));
    std::vector<std::unique_ptr<std::thread>> waiters;
    waiters.push_back(StartQueuedWaiter(hold, vOrder, 1, 1, iGaveUp));
    waiters.push_back(StartQueuedWaiter(hold, vOrder, 2, 2, iGaveUp, false, 5));
    waiters.push_back(StartQueuedWaiter(hold, vOrder, 3, 3, iGaveUp));
    waiters.push_back(StartQueuedWaiter(hold, vOrder, 4, 4, iGaveUp, false, 5));
    // The bounded ones give up while the hold is kept; the others stay queued.
    waiters[1]->join();
    waiters[3]->join();
    EXPECT_EQ(iGaveUp.load(), 2);
    EXPECT_EQ(hold.CountWaiters(), 2);
    hold.Leave();
    waiters[0]->join();
    waiters[2]->join();
    EXPECT_EQ(vOrder, (std::vector<int>{1, 3}));
    EXPECT_EQ(hold.CountWaiters(), 0);
    // The hold is free again: taken at once, without a queue mark left behind.
    OnOtherThread([&] {
        ASSERT_TRUE(hold.Enter(false, 0));
        hold.Leave();
    });
}
}  // namespace
