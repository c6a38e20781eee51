// Start-up, reset, shut-down, version, object counts and thread records, seen
// through the exported functions. This program never uses the engine itself:
// each check runs in a child forked from it, so every check meets the engine
// as a host's very first call does.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "YXYaxenAPI.h"

namespace
{
// Collects the failed conditions of a check that runs in a child process.
class CYXFindings
{
public:
    void Expect(bool bHolds, const char* szWhat)
    {
        if (!bHolds)
            m_sText += std::string(szWhat) + "\n";
    }
    const std::string& Text() const { return m_sText; }

private:
    std::string m_sText;
};

#define FRESH_EXPECT(findings, condition) (findings).Expect((condition), #condition)

// Runs fCheck in a child forked from this program, where the engine has seen
// no call yet; the child reports the conditions that failed.
template <typename F>
void ExpectInFreshProcess(F fCheck)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            CYXFindings sFindings;
            fCheck(sFindings);
            std::fputs(sFindings.Text().c_str(), stderr);
            std::_Exit(sFindings.Text().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

bool NameIs(const char* szName, const char* szExpected)
{
    return szName != nullptr && std::strcmp(szName, szExpected) == 0;
}

TEST(ApiLifecycle, VersionAndLoad)
{
    EXPECT_DOUBLE_EQ(yxVersion(), 2.5);
    EXPECT_TRUE(yxLoadYaxen());
}

// yxInitialize once per process; the primary context takes the registry's
// first handle and the next handle is page 1, slot 1.
TEST(ApiLifecycle, InitializeOnceAndHandleNumbering)
{
    ExpectInFreshProcess([](CYXFindings& f) {
        FRESH_EXPECT(f, yxGetYaxenObjectCount() == 0);
        FRESH_EXPECT(f, yxInitialize());
        FRESH_EXPECT(f, NameIs(yxGetCurrentContextName(), "Yaxen"));
        const long lObjects = yxGetYaxenObjectCount();
        FRESH_EXPECT(f, !yxInitialize());
        FRESH_EXPECT(f, yxGetYaxenObjectCount() == lObjects);
        FRESH_EXPECT(f, yxGetCurrentContextHandle() == 1ULL);
        FRESH_EXPECT(f, yxCreatePrivateContext("A") == 4294967297ULL);
        FRESH_EXPECT(f, yxGetContextHandle("Yaxen") == 1ULL);
    });
}

// A host that skips yxInitialize gets its primary context from the first call
// that needs one, and no anchor object: yxInitialize adds exactly that object
// later. Once the primary context exists, handles are not reused after a reset.
TEST(ApiLifecycle, FirstUseWithoutInitialize)
{
    ExpectInFreshProcess([](CYXFindings& f) {
        FRESH_EXPECT(f, yxEvalExpStr("1+2") == 'N');
        FRESH_EXPECT(f, NameIs(yxGetCurrentContextName(), "Yaxen"));
        const long lObjects = yxGetYaxenObjectCount();
        const unsigned long long ullFirst = yxCreatePrivateContext("A");
        FRESH_EXPECT(f, ullFirst != 0);
        yxReset();
        const unsigned long long ullSecond = yxCreatePrivateContext("B");
        FRESH_EXPECT(f, ullSecond != 0 && ullSecond != ullFirst);
        FRESH_EXPECT(f, NameIs(yxGetContextName(ullFirst), ""));
        FRESH_EXPECT(f, yxGetLastErrorID() == 0);
        FRESH_EXPECT(f, NameIs(yxGetCurrentContextName(), "Yaxen"));
        FRESH_EXPECT(f, yxDestroyPrivateContext("B"));
        FRESH_EXPECT(f, yxGetYaxenObjectCount() == lObjects);
        FRESH_EXPECT(f, yxInitialize());
        FRESH_EXPECT(f, yxGetYaxenObjectCount() == lObjects + 1);
    });
}

// Calls by handle before any context exists fail with their failure values
// and make nothing: no primary context, no record, no anchor object.
TEST(ApiLifecycle, ByHandleCallsMakeNoContext)
{
    ExpectInFreshProcess([](CYXFindings& f) {
        const long lNextSerial = yxGetNextYaxenObjectSerialNumber();
        double dReal = 5.0;
        double dImag = 5.0;
        FRESH_EXPECT(f, yxEvalExpHndl(1) == 'X');
        yxDeleteExp(1);
        FRESH_EXPECT(f, !yxSetNumVarByHandle(1, 2.0));
        FRESH_EXPECT(f, yxGetNumArrayElementByHandle(1, 1, 0, -1, -1, -1, -1, -1) == 0.0);
        FRESH_EXPECT(f, !yxGetComplexVarValueByHandle(1, &dReal, &dImag) && dReal == 5.0 && dImag == 5.0);
        FRESH_EXPECT(f, yxGetVarTypeByHandle(1) == 'X');
        FRESH_EXPECT(f, yxGetYaxenObjectCount() == 0);
        FRESH_EXPECT(f, yxGetNextYaxenObjectSerialNumber() == lNextSerial);
        FRESH_EXPECT(f, yxInitialize());
        FRESH_EXPECT(f, yxGetLastErrorID() == 0);
    });
}

// The primary context takes ten settings from the record that creates it;
// the result precision is not among them.
TEST(ApiLifecycle, PrimaryTakesCreatorsSettings)
{
    ExpectInFreshProcess([](CYXFindings& f) {
        yxSetOutputBase('H');
        yxSetRadixMark('C');
        yxSetFormattedResultPrecisionLimit(5);
        FRESH_EXPECT(f, yxInitialize());
        FRESH_EXPECT(f, yxGetOutputBase() == 'H');
        FRESH_EXPECT(f, yxGetRadixMark() == 'C');
        FRESH_EXPECT(f, yxGetFormattedResultPrecisionLimit() == 12);
        FRESH_EXPECT(f, !yxGetForceComplexResults());
    });
}

// Threads whose first calls meet get one record each and share one primary
// context: all report the primary as current, and each record goes with its
// thread, so the object count drops by one per thread when they end.
TEST(ApiLifecycle, SimultaneousFirstCalls)
{
    ExpectInFreshProcess([](CYXFindings& f) {
        constexpr int kThreads = 8;
        std::vector<unsigned long long> handles(kThreads);
        std::vector<std::string> names(kThreads);
        std::vector<long> errors(kThreads);
        pthread_barrier_t sStart;
        pthread_barrier_t sCalled;
        pthread_barrier_t sExit;
        pthread_barrier_init(&sStart, nullptr, kThreads);
        pthread_barrier_init(&sCalled, nullptr, kThreads + 1);
        pthread_barrier_init(&sExit, nullptr, kThreads + 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                pthread_barrier_wait(&sStart);
                errors[t] = yxGetLastErrorID();
                handles[t] = yxGetCurrentContextHandle();
                names[t] = yxGetCurrentContextName();
                pthread_barrier_wait(&sCalled);
                pthread_barrier_wait(&sExit);
            });
        pthread_barrier_wait(&sCalled);
        const long lWhileAlive = yxGetYaxenObjectCount();
        pthread_barrier_wait(&sExit);
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t)
        {
            FRESH_EXPECT(f, errors[t] == 0);
            FRESH_EXPECT(f, handles[t] != 0 && handles[t] == handles[0]);
            FRESH_EXPECT(f, names[t] == "Yaxen");
        }
        FRESH_EXPECT(f, lWhileAlive - yxGetYaxenObjectCount() == kThreads);
        pthread_barrier_destroy(&sStart);
        pthread_barrier_destroy(&sCalled);
        pthread_barrier_destroy(&sExit);
    });
}

// Reset deletes records, private and public contexts and returns the default
// to the primary context, which survives with its handle.
TEST(ApiLifecycle, ResetKeepsPrimary)
{
    ExpectInFreshProcess([](CYXFindings& f) {
        FRESH_EXPECT(f, yxInitialize());
        const unsigned long long ullPrimary = yxGetContextHandle("Yaxen");
        const unsigned long long ullPrivate = yxCreatePrivateContext("Mine");
        const unsigned long long ullPublic = yxCreatePublicContext("Shared");
        FRESH_EXPECT(f, ullPrimary != 0 && ullPrivate != 0 && ullPublic != 0);
        FRESH_EXPECT(f, yxSetDefaultContext("Shared"));
        const long lObjects = yxGetYaxenObjectCount();

        FRESH_EXPECT(f, yxReset());
        FRESH_EXPECT(f, yxGetYaxenObjectCount() < lObjects);
        FRESH_EXPECT(f, NameIs(yxGetContextName(ullPrivate), ""));
        FRESH_EXPECT(f, NameIs(yxGetContextName(ullPublic), ""));
        FRESH_EXPECT(f, yxSetContext("Shared", false) == 0);
        FRESH_EXPECT(f, yxGetContextHandle("Yaxen") == ullPrimary);
        FRESH_EXPECT(f, NameIs(yxGetContextName(ullPrimary), "Yaxen"));
        yxGetLastErrorID();
        FRESH_EXPECT(f, yxGetCurrentContextHandle() == ullPrimary);
        FRESH_EXPECT(f, yxRelease());
        FRESH_EXPECT(f, !yxInitialize());
    });
}

// Unloading deletes every engine object, the anchor included.
TEST(ApiLifecycle, UnloadDeletesEverything)
{
    ExpectInFreshProcess([](CYXFindings& f) {
        FRESH_EXPECT(f, yxLoadYaxen());
        FRESH_EXPECT(f, yxInitialize());
        FRESH_EXPECT(f, yxCreatePrivateContext("A") != 0);
        FRESH_EXPECT(f, yxCreatePublicContext("B") != 0);
        FRESH_EXPECT(f, yxGetYaxenObjectCount() > 0);
        FRESH_EXPECT(f, yxUnloadYaxen());
        FRESH_EXPECT(f, yxGetYaxenObjectCount() == 0);
    });
}
} // namespace
