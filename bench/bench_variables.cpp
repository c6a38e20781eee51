// Variables through the exported functions: a kept expression over
// host-linked variables whose values the host changes between runs, and
// lookups by name in contexts of 100 to 10,000 variables, whose cost should
// grow with the logarithm of the count (the complexity fit is reported).

#include <benchmark/benchmark.h>

#include <map>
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

BENCHMARK_MAIN();
