// Primary, public and private contexts through the exported functions: names
// and lookup order, handles, the default context, destruction and the
// cooperative context lock across threads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "YXYaxenAPI.h"

namespace
{
// Long enough that a thread that should return surely has; only reached when
// the engine is wrong.
constexpr std::chrono::seconds kGenerous(20);
// How long a thread that must stay blocked is watched.
constexpr std::chrono::milliseconds kWatch(200);

class ApiContexts : public ::testing::Test
{
protected:
    // The primary context exists from the first test on.
    void SetUp() override
    {
        yxInitialize();
        yxReset();
    }
    void TearDown() override { yxReset(); }
};

// Runs a body on another thread and waits for it. A thread that has ended may
// pass its id, and with it its record, to a later thread.
template <typename F>
auto OnNewThread(F fBody) -> decltype(fBody())
{
    auto sFuture = std::async(std::launch::async, fBody);
    return sFuture.get();
}

TEST_F(ApiContexts, ReservedAndNullNames)
{
    EXPECT_EQ(yxCreatePrivateContext("Yaxen"), 0ULL);
    EXPECT_EQ(yxCreatePublicContext("Yaxen"), 0ULL);
    EXPECT_EQ(yxCreatePrivateContext(nullptr), 0ULL);
    EXPECT_EQ(yxCreatePublicContext(nullptr), 0ULL);
    EXPECT_FALSE(yxDestroyPrivateContext(nullptr));
    EXPECT_FALSE(yxDestroyPublicContext(nullptr));
    EXPECT_FALSE(yxDestroyPublicContext("Yaxen"));
    EXPECT_EQ(yxSetContext(nullptr, false), 0ULL);
    EXPECT_EQ(yxGetContextHandle(nullptr), 0ULL);
    EXPECT_FALSE(yxSetDefaultContext(nullptr));
}

TEST_F(ApiContexts, CreatingTwiceGivesTheSameContext)
{
    const unsigned long long ullPrivate = yxCreatePrivateContext("A");
    ASSERT_NE(ullPrivate, 0ULL);
    EXPECT_EQ(yxCreatePrivateContext("A"), ullPrivate);
    const unsigned long long ullPublic = yxCreatePublicContext("A");
    ASSERT_NE(ullPublic, 0ULL);
    EXPECT_NE(ullPublic, ullPrivate);
    EXPECT_EQ(yxCreatePublicContext("A"), ullPublic);
    // Names compare exactly.
    EXPECT_NE(yxCreatePrivateContext("a"), ullPrivate);
}

// A private context hides a public one of the same name from its owner only.
TEST_F(ApiContexts, PrivateBeforePublic)
{
    const unsigned long long ullPrivate = yxCreatePrivateContext("A");
    const unsigned long long ullPublic = yxCreatePublicContext("A");
    EXPECT_EQ(yxGetContextHandle("A"), ullPrivate);
    EXPECT_EQ(yxSetContext("A", false), ullPrivate);
    EXPECT_EQ(yxGetCurrentContextHandle(), ullPrivate);
    EXPECT_EQ(OnNewThread([] { return yxSetContext("A", false); }), ullPublic);
    EXPECT_EQ(OnNewThread([] { return yxGetContextHandle("A"); }), ullPublic);
    EXPECT_TRUE(yxDestroyPrivateContext("A"));
    EXPECT_EQ(yxGetCurrentContextHandle(), 0ULL);
    EXPECT_EQ(yxSetContext("A", false), ullPublic);
}

// Many contexts of both kinds under the same names, some destroyed and made
// again: every name finds the caller's private context when it has one, else
// the public one, else nothing; a destroyed name is free to be made again as
// a new context; after a reset no name finds anything until it is made again.
TEST_F(ApiContexts, NamesStayRightAsContextsComeAndGo)
{
    constexpr int kNames = 300;
    struct SName
    {
        std::string sName;
        unsigned long long ullPrivate, ullPublic;
    };
    std::vector<SName> names;
    for (int i = 0; i < kNames; ++i) {
        const std::string sName = "context" + std::to_string(i);
        names.push_back({sName, yxCreatePrivateContext(sName.c_str()), yxCreatePublicContext(sName.c_str())});
        ASSERT_NE(names.back().ullPrivate, 0ULL);
        ASSERT_NE(names.back().ullPublic, 0ULL);
    }
    auto fExpectFound = [&](const char* szWhen) {
        for (const SName& n : names) {
            const unsigned long long ullMine = n.ullPrivate != 0 ? n.ullPrivate : n.ullPublic;
            EXPECT_EQ(yxGetContextHandle(n.sName.c_str()), ullMine) << szWhen << " " << n.sName;
            EXPECT_EQ(yxSetContext(n.sName.c_str(), false), ullMine) << szWhen << " " << n.sName;
        }
    };
    // Destroyed in a scrambled order: every third private context, every
    // other public one.
    for (int k = 0; k < kNames; ++k) {
        SName& n = names[(k * 7) % kNames];
        const int i = &n - names.data();
        if (i % 3 == 0) {
            EXPECT_TRUE(yxDestroyPrivateContext(n.sName.c_str()));
            EXPECT_FALSE(yxDestroyPrivateContext(n.sName.c_str()));
            n.ullPrivate = 0;
        }
        if (i % 2 == 0) {
            EXPECT_TRUE(yxDestroyPublicContext(n.sName.c_str()));
            EXPECT_FALSE(yxDestroyPublicContext(n.sName.c_str()));
            n.ullPublic = 0;
        }
    }
    fExpectFound("after destruction");
    for (SName& n : names) {
        if (n.ullPrivate == 0 && n.ullPublic == 0) {
            n.ullPublic = yxCreatePublicContext(n.sName.c_str());
            EXPECT_NE(n.ullPublic, 0ULL);
        } else if (n.ullPrivate == 0) {
            n.ullPrivate = yxCreatePrivateContext(n.sName.c_str());
            EXPECT_NE(n.ullPrivate, 0ULL);
        }
    }
    fExpectFound("after making again");
    // Another thread finds only the public contexts.
    const int iWrongElsewhere = OnNewThread([&] {
        int iWrong = 0;
        for (const SName& n : names)
            iWrong += yxGetContextHandle(n.sName.c_str()) != n.ullPublic;
        return iWrong;
    });
    EXPECT_EQ(iWrongElsewhere, 0);
    yxReset();
    for (const SName& n : names)
        EXPECT_EQ(yxGetContextHandle(n.sName.c_str()), 0ULL) << n.sName;
    const unsigned long long ullAgain = yxCreatePublicContext(names[0].sName.c_str());
    EXPECT_NE(ullAgain, 0ULL);
    EXPECT_EQ(yxSetContext(names[0].sName.c_str(), false), ullAgain);
}

TEST_F(ApiContexts, UnknownNameLeavesCurrentContext)
{
    const unsigned long long ullA = yxCreatePrivateContext("A");
    ASSERT_EQ(yxSetContext("A", false), ullA);
    EXPECT_EQ(yxSetContext("Nowhere", false), 0ULL);
    EXPECT_EQ(yxGetCurrentContextHandle(), ullA);
    EXPECT_FALSE(yxDestroyPrivateContext("Nowhere"));
    EXPECT_FALSE(yxDestroyPublicContext("Nowhere"));
}

// Names by handle: the primary, the caller's own private contexts and public
// ones; another thread's private context and non-contexts give the empty text.
TEST_F(ApiContexts, NamesByHandle)
{
    const unsigned long long ullPrimary = yxGetContextHandle("Yaxen");
    const unsigned long long ullMine = yxCreatePrivateContext("Mine");
    const unsigned long long ullShared = yxCreatePublicContext("Shared");
    const unsigned long long ullTheirs = OnNewThread([] { return yxCreatePrivateContext("Theirs"); });
    ASSERT_NE(ullTheirs, 0ULL);
    const struct
    {
        unsigned long long ullHandle;
        const char* szName;
    } kCases[] = {
        {ullPrimary, "Yaxen"}, {ullMine, "Mine"}, {ullShared, "Shared"}, {ullTheirs, ""}, {0, ""}, {12345, ""},
    };
    for (const auto& sCase : kCases)
        EXPECT_STREQ(yxGetContextName(sCase.ullHandle), sCase.szName) << sCase.ullHandle;
    yxClearContext();
    EXPECT_STREQ(yxGetCurrentContextName(), "");
    yxSetContext("Mine", false);
    EXPECT_STREQ(yxGetCurrentContextName(), "Mine");
}

// A returned name is cut to 127 characters.
TEST_F(ApiContexts, LongNamesAreCut)
{
    const std::string sLong(300, 'n');
    const unsigned long long ullHandle = yxCreatePrivateContext(sLong.c_str());
    ASSERT_NE(ullHandle, 0ULL);
    ASSERT_EQ(yxSetContext(sLong.c_str(), false), ullHandle);
    EXPECT_EQ(std::string(yxGetCurrentContextName()), sLong.substr(0, 127));
    EXPECT_EQ(std::string(yxGetContextName(ullHandle)), sLong.substr(0, 127));
}

// Each thread's name answers stay its own while other threads ask.
TEST_F(ApiContexts, NameBuffersBelongToTheThread)
{
    constexpr int kThreads = 4;
    std::atomic<int> nWrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string sName = "Thread" + std::to_string(t);
            const unsigned long long ullHandle = yxCreatePrivateContext(sName.c_str());
            yxSetContext(sName.c_str(), false);
            const char* szCurrent = yxGetCurrentContextName();
            const char* szByHandle = yxGetContextName(ullHandle);
            for (int i = 0; i < 200; ++i)
            {
                yxGetCurrentContextName();
                yxGetContextName(ullHandle);
                if (sName != szCurrent || sName != szByHandle)
                    ++nWrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
}

TEST_F(ApiContexts, DefaultContext)
{
    const unsigned long long ullShared = yxCreatePublicContext("Shared");
    yxCreatePrivateContext("Mine");
    EXPECT_FALSE(yxSetDefaultContext("Mine"));
    EXPECT_FALSE(yxSetDefaultContext("Nowhere"));
    ASSERT_TRUE(yxSetDefaultContext("Shared"));
    // A thread without a context receives the default on its next call that needs one.
    EXPECT_EQ(OnNewThread([] {
                  yxClearContext();
                  yxGetLastErrorID();
                  return yxGetCurrentContextHandle();
              }),
              ullShared);
    EXPECT_TRUE(yxResetDefaultContext());
    EXPECT_STREQ(OnNewThread([] {
                     yxClearContext();
                     yxGetLastErrorID();
                     return std::string(yxGetCurrentContextName());
                 }).c_str(),
                 "Yaxen");
    ASSERT_TRUE(yxSetDefaultContext("Shared"));
    ASSERT_TRUE(yxSetDefaultContext("Yaxen"));
    EXPECT_EQ(OnNewThread([] {
                  yxClearContext();
                  yxGetLastErrorID();
                  return yxGetCurrentContextHandle();
              }),
              yxGetContextHandle("Yaxen"));
}

// Destroying a public context that is current in two threads (one holding its
// lock) leaves both without a context; as the default it gives way to the
// primary context.
TEST_F(ApiContexts, DestroyPublicContextInUse)
{
    yxCreatePublicContext("Shared");
    ASSERT_TRUE(yxSetDefaultContext("Shared"));
    ASSERT_NE(yxSetContext("Shared", true), 0ULL);
    std::promise<void> sSelected, sDestroyed;
    std::future<void> sDestroyedFuture = sDestroyed.get_future();
    std::future<std::string> sOther = std::async(std::launch::async, [&] {
        yxSetContext("Shared", false);
        sSelected.set_value();
        sDestroyedFuture.wait();
        std::string sReport = std::to_string(yxGetCurrentContextHandle());
        yxGetLastErrorID();
        return sReport + " " + yxGetCurrentContextName();
    });
    sSelected.get_future().wait();
    EXPECT_TRUE(yxDestroyPublicContext("Shared"));
    sDestroyed.set_value();
    EXPECT_EQ(sOther.get(), "0 Yaxen");
    EXPECT_EQ(yxGetCurrentContextHandle(), 0ULL);
    EXPECT_FALSE(yxDestroyPublicContext("Shared"));
    yxGetLastErrorID();
    EXPECT_STREQ(yxGetCurrentContextName(), "Yaxen");
}

TEST_F(ApiContexts, PrimaryIsNeverLocked)
{
    ASSERT_NE(yxSetContext("Yaxen", true), 0ULL);
    EXPECT_FALSE(yxLockContext());
    EXPECT_FALSE(yxReleaseContext());
    // Another thread selects it with the lock flag without waiting.
    auto sOther = std::async(std::launch::async, [] { return yxSetContext("Yaxen", true); });
    ASSERT_EQ(sOther.wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(sOther.get(), yxGetContextHandle("Yaxen"));
    yxClearContext();
    EXPECT_FALSE(yxLockContext());
    EXPECT_FALSE(yxReleaseContext());
}

// A second thread asking for a locked public context waits until the holder
// gives the lock back, whichever way it does so.
TEST_F(ApiContexts, LockedContextBlocksOtherThreads)
{
    yxCreatePublicContext("Shared");
    yxCreatePublicContext("Other");
    const struct
    {
        const char* szHow;
        std::function<void()> fGiveBack;
    } kWays[] = {
        {"release", [] { EXPECT_TRUE(yxReleaseContext()); }},
        {"clear", [] { EXPECT_TRUE(yxClearContext()); }},
        {"select another", [] { EXPECT_NE(yxSetContext("Other", false), 0ULL); }},
        {"lock after select", nullptr},
    };
    for (const auto& sWay : kWays)
    {
        SCOPED_TRACE(sWay.szHow);
        if (sWay.fGiveBack)
            ASSERT_NE(yxSetContext("Shared", true), 0ULL);
        else
        {
            ASSERT_NE(yxSetContext("Shared", false), 0ULL);
            ASSERT_TRUE(yxLockContext());
            ASSERT_TRUE(yxLockContext()); // held already: does not wait on itself
        }
        std::atomic<bool> bInside{false};
        auto sWaiter = std::async(std::launch::async, [&] {
            const unsigned long long ullHandle = yxSetContext("Shared", true);
            bInside = true;
            yxReleaseContext();
            return ullHandle;
        });
        EXPECT_EQ(sWaiter.wait_for(kWatch), std::future_status::timeout);
        EXPECT_FALSE(bInside.load());
        if (sWay.fGiveBack)
            sWay.fGiveBack();
        else
            EXPECT_TRUE(yxReleaseContext());
        ASSERT_EQ(sWaiter.wait_for(kGenerous), std::future_status::ready);
        EXPECT_NE(sWaiter.get(), 0ULL);
        yxClearContext();
    }
}

// Selecting the context this thread already holds locked, with the lock flag,
// keeps the lock: it never blocks the thread, and a thread already waiting for
// the lock is not let in meanwhile.
TEST_F(ApiContexts, RelockingOwnContextKeepsTheLock)
{
    yxCreatePublicContext("Shared");
    auto sTwice = std::async(std::launch::async, [] {
        const unsigned long long ullFirst = yxSetContext("Shared", true);
        const unsigned long long ullSecond = yxSetContext("Shared", true);
        yxReleaseContext();
        return ullFirst != 0 && ullFirst == ullSecond;
    });
    ASSERT_EQ(sTwice.wait_for(kGenerous), std::future_status::ready);
    EXPECT_TRUE(sTwice.get());

    ASSERT_NE(yxSetContext("Shared", true), 0ULL);
    std::atomic<bool> bInside{false};
    auto sWaiter = std::async(std::launch::async, [&] {
        const unsigned long long ullHandle = yxSetContext("Shared", true);
        bInside = true;
        yxReleaseContext();
        return ullHandle;
    });
    EXPECT_EQ(sWaiter.wait_for(kWatch), std::future_status::timeout);
    ASSERT_NE(yxSetContext("Shared", true), 0ULL);
    EXPECT_FALSE(bInside.load());
    EXPECT_EQ(sWaiter.wait_for(kWatch), std::future_status::timeout);
    EXPECT_TRUE(yxReleaseContext());
    ASSERT_EQ(sWaiter.wait_for(kGenerous), std::future_status::ready);
    EXPECT_NE(sWaiter.get(), 0ULL);
}

// Threads creating one public name at the same moment receive one context.
TEST_F(ApiContexts, SimultaneousPublicCreation)
{
    constexpr int kThreads = 8;
    std::vector<unsigned long long> handles(kThreads);
    std::atomic<int> nReady{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++nReady;
            while (nReady.load() < kThreads)
                std::this_thread::yield();
            handles[t] = yxCreatePublicContext("Together");
        });
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned long long ullHandle : handles)
    {
        EXPECT_NE(ullHandle, 0ULL);
        EXPECT_EQ(ullHandle, handles[0]);
    }
}
} // namespace
