// Calls by handle from threads other than the one working in the context:
// variables of private, public and primary contexts set while their owner
// evaluates, variables of contexts destroyed meanwhile, and handles that name
// nothing on threads without a current context. Every wait is bounded. Meant
// to run under ThreadSanitizer and AddressSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace {
constexpr auto kPatience = std::chrono::seconds(120);
constexpr int kValues = 300;

class ApiHandles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxInitialize();
    }
    void TearDown() override { yxReset(); }
};

bool WaitFor(const std::function<bool()>& fCondition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!fCondition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The owner thread makes a context current, creates v there and evaluates
// v + 1 in a loop while another thread sets v by handle to 1 .. kValues. Each
// result the owner sees is one of the values set (plus one), and it finally
// sees the last one. A private context is asked for again on every round,
// which must not disturb the calls by handle.
TEST_F(ApiHandles, VariableOfAnyContextSetFromAnotherThread)
{
    const struct
    {
        const char* szWhat;
        const char* szContext;
        const char* szVariable;
        bool bPrivate;
        bool bSurvivesOwner;
    } kContexts[] = {
        {"private", "Own", "v", true, false},
        {"public", "Shared", "v", false, true},
        {"primary", "Yaxen", "vPrimary", false, true},
    };
    for (const auto& c : kContexts) {
        std::atomic<unsigned long long> ullHandle{0};
        std::atomic<bool> bSetterDone{false};
        std::atomic<int> nWrong{0};
        std::thread owner([&] {
            if (c.bPrivate)
                yxCreatePrivateContext(c.szContext);
            else if (std::string(c.szContext) != "Yaxen")
                yxCreatePublicContext(c.szContext);
            if (yxSetContext(c.szContext, false) == 0)
                ++nWrong;
            ullHandle = yxCreateNumVar('G', c.szVariable, 0.0);
            const std::string sText = std::string(c.szVariable) + " + 1";
            double dSeen = 0.0;
            const bool bSawLast = WaitFor([&] {
                if (c.bPrivate && yxCreatePrivateContext(c.szContext) == 0)
                    ++nWrong;
                const bool bLastSet = bSetterDone.load();
                dSeen = yxEvalExpStrToNum(sText.c_str());
                if (dSeen < 1.0 || dSeen > kValues + 1.0 || dSeen != std::floor(dSeen))
                    ++nWrong;
                return bLastSet && dSeen == kValues + 1.0;
            });
            if (!bSawLast)
                ++nWrong;
        });
        std::thread setter([&] {
            if (!WaitFor([&] { return ullHandle.load() != 0; })) {
                ++nWrong;
                return;
            }
            for (int i = 1; i <= kValues; ++i)
                if (!yxSetNumVarByHandle(ullHandle, i) || yxGetNumVarValueByHandle(ullHandle) < i)
                    ++nWrong;
            bSetterDone = true;
        });
        setter.join();
        owner.join();
        EXPECT_EQ(nWrong.load(), 0) << c.szWhat;
        // A private context ends with its owner thread, and its variables with it.
        EXPECT_EQ(yxGetNumVarValueByHandle(ullHandle), c.bSurvivesOwner ? kValues : 0.0) << c.szWhat;
        EXPECT_EQ(yxGetLastErrorID(), c.bSurvivesOwner ? kNoError : kErrUndefinedVariable) << c.szWhat;
    }
}

// A public context is destroyed while another thread reads and writes one of
// its variables by handle: each call either works or gives its failure value
// with kErrUndefinedVariable in the primary context, and once one call has
// failed every later call fails the same way.
TEST_F(ApiHandles, VariableOfDestroyedContext)
{
    for (int iRound = 0; iRound < 20; ++iRound) {
        ASSERT_NE(yxCreatePublicContext("Doomed"), 0u);
        ASSERT_NE(yxSetContext("Doomed", false), 0u);
        const unsigned long long ullScalar = yxCreateNumVar('G', "x", 1.0);
        const unsigned long long ullArray = yxCreateNumArray('G', "a", 1, 4, -1, -1, -1, -1, -1);
        ASSERT_NE(ullScalar, 0u);
        ASSERT_NE(ullArray, 0u);
        ASSERT_TRUE(yxClearContext());
        std::atomic<int> nWrong{0};
        std::atomic<int> nCalls{0};
        std::thread user([&] {
            bool bGone = false;
            for (int i = 0; i < 2000; ++i) {
                const bool bDone = i % 2 == 0 ? yxSetNumVarByHandle(ullScalar, i)
                                              : yxSetNumArrayElementByHandle(ullArray, i, 1, i % 4, -1, -1, -1, -1, -1);
                ++nCalls;
                if (bDone && bGone)
                    ++nWrong;
                if (!bDone && yxGetLastErrorID() != kErrUndefinedVariable)
                    ++nWrong;
                bGone = bGone || !bDone;
                if (bGone && i > 50)
                    break;
            }
        });
        ASSERT_TRUE(WaitFor([&] { return nCalls.load() > iRound; }));
        EXPECT_TRUE(yxDestroyPublicContext("Doomed"));
        user.join();
        EXPECT_EQ(nWrong.load(), 0) << iRound;
        EXPECT_FALSE(yxIsVarHandle(ullScalar));
        EXPECT_EQ(yxGetNumArrayElementByHandle(ullArray, 1, 0, -1, -1, -1, -1, -1), 0.0);
        EXPECT_EQ(yxGetLastErrorID(), kErrUndefinedVariable);
    }
}

// A handle that names nothing, used by a thread without a current context
// (new, or after yxClearContext), records nothing and makes no context
// current: the thread's parse-time settings still take effect afterwards.
TEST_F(ApiHandles, BadHandleSelectsNoContext)
{
    const unsigned long long ullDeleted = yxParseExp("1+1");
    ASSERT_NE(ullDeleted, 0u);
    yxDeleteExp(ullDeleted);
    const struct
    {
        const char* szWhat;
        std::function<void()> fCall;
    } kCalls[] = {
        {"yxEvalExpHndl", [&] { EXPECT_EQ(yxEvalExpHndl(ullDeleted), 'X'); }},
        {"yxRevertParsedExp", [&] { EXPECT_EQ(yxRevertParsedExp(ullDeleted), nullptr); }},
        {"yxDeleteExp", [&] { yxDeleteExp(ullDeleted); }},
        {"yxGetNumVarValueByHandle", [&] { EXPECT_EQ(yxGetNumVarValueByHandle(ullDeleted), 0.0); }},
        {"yxIsArrayHandle", [&] { EXPECT_FALSE(yxIsArrayHandle(ullDeleted)); }},
    };
    for (const bool bCleared : {false, true})
        for (const auto& c : kCalls)
            std::thread([&] {
                if (bCleared) {
                    yxEvalExpStr("1");
                    yxClearContext();
                }
                c.fCall();
                EXPECT_EQ(yxGetCurrentContextHandle(), 0u) << c.szWhat;
                yxSetRadixMark('C');
                EXPECT_EQ(yxGetRadixMark(), 'C') << c.szWhat;
            }).join();
}
}  // namespace
