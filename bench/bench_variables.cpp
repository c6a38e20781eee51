// Variables through the exported functions: a kept expression over
// host-linked variables whose values the host changes between runs, and
// lookups by name in contexts of 100 to 10,000 variables, whose cost should
// grow with the logarithm of the count (the complexity fit is reported).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "YXYaxenAPI.h"

namespace
{
// A private context of the calling thread, made current.
void UseContext(const std::string& sName)
{
    yxInitialize();
    yxCreatePrivateContext(sName.c_str());
    yxSetContext(sName.c_str(), false);
}

// a+b*c kept once; the host writes a, b and c in its own memory before each
// run, and the engine reads them there.
void BM_KeptExpressionOverLinkedVariables(benchmark::State& state)
{
    UseContext("Linked");
    static double dA = 0.0, dB = 0.0, dC = 0.0;
    yxLinkNumVar('G', "a", &dA);
    yxLinkNumVar('G', "b", &dB);
    yxLinkNumVar('G', "c", &dC);
    const unsigned long long ullKept = yxParseExp("a+b*c");
    if (ullKept == 0)
    {
        state.SkipWithError("a+b*c could not be kept");
        return;
    }
    double dStep = 0.0;
    for (auto _ : state)
    {
        dA = dStep;
        dB = dStep + 1.0;
        dC = 2.0;
        const double dResult = yxEvalExpHndlToNum(ullKept);
        if (dResult != dStep + (dStep + 1.0) * 2.0)
        {
            state.SkipWithError("wrong result");
            break;
        }
        benchmark::DoNotOptimize(dResult);
        dStep += 1.0;
    }
    yxDeleteExp(ullKept);
}
BENCHMARK(BM_KeptExpressionOverLinkedVariables);

// The names of a context holding n variables, made once per count.
const std::vector<std::string>& ContextOf(long n)
{
    static std::map<long, std::vector<std::string>> contexts;
    std::vector<std::string>& names = contexts[n];
    if (names.empty())
    {
        UseContext("Lookup" + std::to_string(n));
        for (long i = 0; i < n; ++i)
        {
            names.push_back("v" + std::to_string(i));
            yxCreateNumVar('G', names.back().c_str(), static_cast<double>(i));
        }
    }
    else
    {
        yxSetContext(("Lookup" + std::to_string(n)).c_str(), false);
    }
    return names;
}

// One lookup by name per iteration, walking through every variable.
void BM_VariableLookupByName(benchmark::State& state)
{
    const std::vector<std::string>& names = ContextOf(state.range(0));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(yxGetNumVarValue('G', names[i].c_str()));
        i = i + 1 < names.size() ? i + 1 : 0;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VariableLookupByName)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

// The same variables by handle: one registry lookup, whatever the count.
void BM_VariableByHandle(benchmark::State& state)
{
    const std::vector<std::string>& names = ContextOf(state.range(0));
    const unsigned long long ullHandle = yxGetVarHandle('G', names[names.size() / 2].c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(yxGetNumVarValueByHandle(ullHandle));
}
BENCHMARK(BM_VariableByHandle)->Arg(100)->Arg(10000);
} // namespace

// 100,000 variables made one by one in a fresh context, by yxCreateNumVar
// (argument 0) or by the text "global number vK" (argument 1), the names in
// ascending (0) or shuffled (1) order of K. The counters give the cost per
// variable of the first and the last 100 and their ratio, which stays small
// when creating a variable does not grow with the variables already there.
void BM_CreateVariablesFirstAndLast(benchmark::State& state)
{
    constexpr long kCount = 100000, kEdge = 100;
    const bool bText = state.range(0) != 0;
    std::vector<long> vOrder(kCount);
    for (long i = 0; i < kCount; ++i)
        vOrder[static_cast<size_t>(i)] = i;
    if (state.range(1) != 0)
        std::shuffle(vOrder.begin(), vOrder.end(), std::mt19937(7));
    static long s_lRun = 0;
    double dFirst = 0.0, dLast = 0.0;
    for (auto _ : state) {
        const std::string sContext = "Create" + std::to_string(++s_lRun);
        UseContext(sContext);
        dFirst = dLast = 0.0;
        for (long i = 0; i < kCount; ++i) {
            const std::string sName = "v" + std::to_string(vOrder[static_cast<size_t>(i)]);
            const std::string sText = "global number " + sName;
            const auto tStart = std::chrono::steady_clock::now();
            if (bText)
                yxEvalExpStr(sText.c_str());
            else
                yxCreateNumVar('G', sName.c_str(), 1.0);
            const double dMicros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - tStart).count();
            dFirst += i < kEdge ? dMicros : 0.0;
            dLast += i >= kCount - kEdge ? dMicros : 0.0;
        }
        if (yxIsVar('G', ("v" + std::to_string(kCount - 1)).c_str()) == 0)
            state.SkipWithError("a variable is missing");
        yxDestroyPrivateContext(sContext.c_str());
    }
    state.counters["first100_us"] = dFirst / kEdge;
    state.counters["last100_us"] = dLast / kEdge;
    state.counters["ratio"] = dFirst > 0.0 ? dLast / dFirst : 0.0;
}
BENCHMARK(BM_CreateVariablesFirstAndLast)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
