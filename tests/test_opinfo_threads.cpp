// Conversion reads the operator lists' indexes without a lock while another
// thread defines and deletes an operator in the list every context shares,
// and defines new ones that go into the index in place: every conversion sees
// either the old or the new list, never a torn one, an operator whose
// definition has returned is found, and replaced indexes are freed safely.
// Meant to be run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

TEST(OperatorIndexThreads, ConversionWhileTheSharedListChanges)
{
    yxReset();
    std::atomic<bool> bStop{false};
    std::atomic<int> nWrong{0};
    std::atomic<int> nReady{0};
    std::atomic<int> nDefined{0};  // new0 ... are defined below this
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t)
        readers.emplace_back([&, t] {
            const std::string sContext = "Reader" + std::to_string(t);
            yxCreatePrivateContext(sContext.c_str());
            yxSetContext(sContext.c_str(), false);
            ++nReady;
            for (int i = 0; !bStop.load() || i < 50; ++i) {
                nWrong += yxEvalExpStrToNum("2*(3+4)-sqrt(16)") != 10.0;
                // The changing operator is either known (2 * 3) or not (an error).
                const double dValue = yxEvalExpStrToNum("twice 3");
                nWrong += yxGetLastErrorID() == kNoError && dValue != 6.0;
                const int k = nDefined.load() - 1;
                if (k >= 0) {
                    const double dNew = yxEvalExpStrToNum(("new" + std::to_string(k) + " 3").c_str());
                    nWrong += yxGetLastErrorID() != kNoError || dNew != 3.0 + k;
                }
            }
        });
    while (nReady.load() < 2)
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        nWrong += yxDefineExpOp('C', "twice", "prefix", "number", "number x", nullptr, "2*x") != kNoError;
        nWrong += yxDeleteOp('C', "twice") != kNoError;
        for (int k = 3 * i; k < 3 * i + 3; ++k) {
            const std::string sBody = "x + " + std::to_string(k);
            nWrong += yxDefineExpOp('C', ("new" + std::to_string(k)).c_str(), "prefix", "number", "number x", nullptr,
                                    sBody.c_str()) != kNoError;
            ++nDefined;
        }
    }
    bStop = true;
    for (std::thread& thread : readers)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
    yxReset();
}
