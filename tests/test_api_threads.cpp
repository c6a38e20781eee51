// Contexts on several threads evaluating at the same time: every thread has
// its own private context, and all of them look up the shared operator list
// and cosmic tables while they parse and run. Meant to be run under
// ThreadSanitizer as well.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "YXYaxenAPI.h"

namespace
{
constexpr int kThreads = 8;
constexpr int kRounds = 100;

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

TEST(ApiThreads, PrivateContextsEvaluateTogether)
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
            for (int r = 0; r < kRounds; ++r)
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
} // namespace
