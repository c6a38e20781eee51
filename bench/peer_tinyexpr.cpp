// tinyexpr's rows of the host benchmark: te_compile once and te_eval for kept
// runs, te_interp for one-shot runs. It has no loops and no user functions,
// and its evaluation recurses once per term, so its sums stop at 3,000 terms.

#include "bench_host.h"

#include "tinyexpr.h"

namespace hostbench {
namespace {
const char kTinyexpr[] = "tinyexpr";

struct SBound
{
    double adValues[5] = {kInitialValues[0], kInitialValues[1], kInitialValues[2], kInitialValues[3],
                          kInitialValues[4]};
    te_variable asVariables[5];

    SBound()
    {
        for (int i = 0; i < 5; ++i)
            asVariables[i] = {kVariableNames[i], &adValues[i], TE_VARIABLE, nullptr};
    }
    te_expr* Compile(const char* szText)
    {
        int iError = 0;
        return te_compile(szText, asVariables, 5, &iError);
    }
};

void Kept(benchmark::State& state, int iText)
{
    SBound bound;
    te_expr* pExpression = bound.Compile(kKeptTexts[iText]);
    if (pExpression == nullptr || !Close(te_eval(pExpression), KeptValue(iText, bound.adValues))) {
        te_free(pExpression);
        return state.SkipWithError("tinyexpr gives a wrong value");
    }
    double& a = bound.adValues[0];
    for (auto _ : state) {
        a = NextA(a);
        benchmark::DoNotOptimize(te_eval(pExpression));
    }
    te_free(pExpression);
}

void OneShotText(benchmark::State& state, const std::string& text, double dExpected)
{
    int iError = 0;
    if (!Close(te_interp(text.c_str(), &iError), dExpected))
        return state.SkipWithError("tinyexpr gives a wrong value");
    for (auto _ : state)
        benchmark::DoNotOptimize(te_interp(text.c_str(), &iError));
}

void OneShot(benchmark::State& state, int iText) { OneShotText(state, kOneShotTexts[iText], kOneShotValues[iText]); }

void OneShotSum(benchmark::State& state, long lTerms)
{
    OneShotText(state, LiteralSum(lTerms), LiteralSumValue(lTerms));
    state.counters["s_per_unit"] = PerUnit(lTerms);
}

double KeptHeapPerTerm(bool bVariables)
{
    SBound bound;
    const std::string text = HeapSum(bVariables);
    const long lBefore = HeapInUse();
    te_expr* pExpression = bound.Compile(text.c_str());
    const long lAfter = HeapInUse();
    const bool bRight = pExpression != nullptr && Close(te_eval(pExpression), HeapSumValue(bVariables, bound.adValues));
    te_free(pExpression);
    return bRight ? static_cast<double>(lAfter - lBefore) / static_cast<double>(kHeapTerms) : std::nan("");
}
}  // namespace

void RegisterTinyexprRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        benchmark::RegisterBenchmark(RowName(KeptRow(i), kTinyexpr).c_str(), Kept, i);
    for (int i = 0; i < kOneShotCount; ++i)
        benchmark::RegisterBenchmark(RowName(OneShotRow(i), kTinyexpr).c_str(), OneShot, i);
    for (long lTerms : kSumTerms)
        if (lTerms <= 3000)
            benchmark::RegisterBenchmark(RowName(SumRow(lTerms), kTinyexpr).c_str(), OneShotSum, lTerms)
                ->Unit(benchmark::kMicrosecond);
    for (bool bVariables : {false, true})
        AddFigure(RowName(KeptHeapRow(bVariables), kTinyexpr), KeptHeapPerTerm(bVariables));
}
}  // namespace hostbench
