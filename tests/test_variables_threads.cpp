// Variables from several threads at once: cosmic variables shared by the
// contexts of two threads, and the by-handle functions on a thread that never
// used the interface before. Meant to be run under ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace
{
constexpr int kRounds = 200;

// The first call of the process is a by-handle one: with no primary context
// yet it fails, records nothing and makes nothing; the primary context comes
// with the first call that needs a context.
TEST(VariableThreads, ByHandleBeforeAnyOtherCallMakesNothing)
{
    std::thread([] { EXPECT_EQ(yxGetNumVarValueByHandle(12345), 0.0); }).join();
    EXPECT_EQ(yxGetYaxenObjectCount(), 0);
    EXPECT_EQ(yxGetLastErrorID(), 0);
    EXPECT_STREQ(yxGetCurrentContextName(), "Yaxen");
}

// Two threads, each in a private context of its own, create, read and delete
// cosmic variables while both evaluate expressions over a cosmic variable
// made beforehand and over each other's cosmic variables.
TEST(VariableThreads, CosmicVariablesSharedByTwoContexts)
{
    yxReset();
    ASSERT_NE(yxCreateNumVar('C', "sharedBase", 100.0), 0ULL);
    const unsigned long long ullShared = yxGetVarHandle('C', "sharedBase");
    std::atomic<int> nWrong{0};
    std::atomic<int> nReady{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            const std::string sContext = "Cosmic" + std::to_string(t);
            yxCreatePrivateContext(sContext.c_str());
            yxSetContext(sContext.c_str(), false);
            double dLinked = 0.0;
            const std::string sLinked = "linked" + std::to_string(t);
            if (!yxLinkNumVar('C', sLinked.c_str(), &dLinked))
                ++nWrong;
            ++nReady;
            while (nReady.load() < 2)
                std::this_thread::yield();
            const std::string sOther = "linked" + std::to_string(1 - t);
            for (int r = 0; r < kRounds; ++r)
            {
                const std::string sName = "own" + std::to_string(t) + "_" + std::to_string(r);
                if (yxCreateNumVar('C', sName.c_str(), r) == 0 || yxGetNumVarValue('L', sName.c_str()) != r)
                    ++nWrong;
                dLinked = r;
                const std::string sText = "sharedBase+" + sName + "+" + sLinked;
                if (yxEvalExpStrToNum(sText.c_str()) != 100.0 + 2 * r)
                    ++nWrong;
                if (yxGetNumVarValueByHandle(ullShared) != 100.0 || !yxIsVar('C', sOther.c_str()))
                    ++nWrong;
                const unsigned long long ullKept = yxParseExp("sharedBase*2");
                if (yxEvalExpHndlToNum(ullKept) != 200.0)
                    ++nWrong;
                yxDeleteExp(ullKept);
            }
            ++nReady;
            while (nReady.load() < 4)
                std::this_thread::yield();
            if (yxDeleteVar('C', sLinked.c_str()) != kNoError)
                ++nWrong;
            yxDestroyPrivateContext(sContext.c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_TRUE(yxIsVar('C', "own0_199"));
    EXPECT_TRUE(yxIsVar('C', "own1_0"));
    EXPECT_FALSE(yxIsVar('C', "linked0"));
    yxReset();
}
} // namespace
