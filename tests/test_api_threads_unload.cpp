// After yxUnloadYaxen every exported call returns its failure value at once,
// on the unloading thread and on a thread that still has a record and a
// private context; that thread's record is freed safely when it ends. Runs in
// a child process, since nothing may follow the unload.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace
{
// Each exported call after the unload, and whether it gave its failure value.
struct SYXAfterUnload
{
    const char* szCall;
    std::function<bool()> fFailed;
};

const SYXAfterUnload kCalls[] = {
    {"yxInitialize", [] { return !yxInitialize(); }},
    {"yxReset", [] { return !yxReset(); }},
    {"yxEvalExpStr", [] { return yxEvalExpStr("1+1") == 'X'; }},
    {"yxEvalExpStrToNum", [] { return yxEvalExpStrToNum("1+1") == 0.0; }},
    {"yxParseExp", [] { return yxParseExp("1+1") == 0; }},
    {"yxEvalExpHndlToNum", [] { return yxEvalExpHndlToNum(1) == 0.0; }},
    {"yxGetLastErrorID", [] { return yxGetLastErrorID() == kErrNotInitialized; }},
    {"yxGetLastResultType", [] { return yxGetLastResultType() == '\0'; }},
    {"yxCreatePrivateContext", [] { return yxCreatePrivateContext("Late") == 0; }},
    {"yxCreatePublicContext", [] { return yxCreatePublicContext("Late") == 0; }},
    {"yxSetContext", [] { return yxSetContext("Mine", true) == 0; }},
    {"yxDestroyPrivateContext", [] { return !yxDestroyPrivateContext("Mine"); }},
    {"yxLockContext", [] { return !yxLockContext(); }},
    {"yxGetCurrentContextName", [] { return std::strcmp(yxGetCurrentContextName(), "") == 0; }},
    {"yxGetOutputBase", [] { return yxGetOutputBase() == ' '; }},
    {"yxSetErrorCallback", [] { return !yxSetErrorCallback(nullptr); }},
    {"yxUnloadYaxen", [] { return !yxUnloadYaxen(); }},
};

// The failed calls' names, one per line.
std::string CallsThatDidNotFail()
{
    std::string sFailures;
    for (const SYXAfterUnload& c : kCalls)
        if (!c.fFailed())
            sFailures += std::string(c.szCall) + "\n";
    return sFailures;
}

TEST(ApiThreadsUnload, EveryCallFailsAfterUnload)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            yxInitialize();
            std::promise<void> ready;
            std::promise<void> unloaded;
            std::string sOther;
            std::thread other([&] {
                yxCreatePrivateContext("Mine");
                yxSetContext("Mine", false);
                yxParseExp("2*2");
                ready.set_value();
                unloaded.get_future().wait();
                sOther = CallsThatDidNotFail();
            });
            ready.get_future().wait();
            const bool bUnloaded = yxUnloadYaxen();
            unloaded.set_value();
            other.join();
            const std::string sSelf = CallsThatDidNotFail();
            std::fprintf(stderr, "unloaded %d\nother thread:\n%sthis thread:\n%s", bUnloaded, sOther.c_str(),
                         sSelf.c_str());
            std::_Exit(bUnloaded && sOther.empty() && sSelf.empty() && yxGetYaxenObjectCount() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
