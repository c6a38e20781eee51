// The per-call context hold on its own: exclusion between threads (the
// counter below is a plain long, so ThreadSanitizer also sees any lapse),
// re-entry by the holder, the bounded wait, and a waiter that gets the hold
// once its holder gives it back.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
}  // namespace
