// tinyexpr's rows of the host benchmark: te_compile once and te_eval for kept
// runs, te_interp for one-shot runs. It has no loops and no user functions.

#include "bench_host.h"

#include "tinyexpr.h"

#include <vector>

namespace hostbench {
namespace {
const char kTinyexpr[] = "tinyexpr";

// The bindings point into this object's own adValues, so an expression compiled from it reads
// those values for as long as the object lives.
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
        // te_compile gives null for a text it cannot take; the error position is discarded.
        return te_compile(szText, asVariables, 5, &iError);
    }
};

void Kept(benchmark::State& state, int iText)
{
    SBound bound;
    te_expr* pExpression = bound.Compile(kKeptTexts[iText]);
    // A null or wrong first result skips the row, freeing the expression first.
    if (pExpression == nullptr || !Close(te_eval(pExpression), KeptValue(iText, bound.adValues))) {
        te_free(pExpression);
        return state.SkipWithError("tinyexpr gives a wrong value");
    }
    // The compiled expression reads adValues[0] through its binding, so each run evaluates with a
    // new a.
    double& a = bound.adValues[0];
    for (auto _ : state) {
        a = NextA(a);
        benchmark::DoNotOptimize(te_eval(pExpression));
    }
    te_free(pExpression);
}

void OneShot(benchmark::State& state, int iText)
{
    if (!Close(TinyexprOneShot(kOneShotTexts[iText]), kOneShotValues[iText]))
        return state.SkipWithError("tinyexpr gives a wrong value");
    // te_interp compiles, evaluates and frees the text on every run, so each run pays the whole
    // cost; errors are ignored.
    int iError = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(te_interp(kOneShotTexts[iText], &iError));
}

// Kept expressions built and run by te_compile and te_eval; freed by the caller.
double KeptHeap(bool bLinear, bool bVariables)
{
    SBound bound;
    std::vector<te_expr*> vExpressions;
    vExpressions.reserve(kKeptCopies);
    // Every compiled expression stays in vExpressions, alive while the heap is measured; a text
    // that fails to compile reads as NaN.
    const auto keep = [&](const std::string& text) {
        vExpressions.push_back(bound.Compile(text.c_str()));
        return vExpressions.back() != nullptr ? te_eval(vExpressions.back()) : std::nan("");
    };
    const double dBytes =
        bLinear ? KeptCopyHeap(bound.adValues, keep) : KeptSumHeapPerTerm(bVariables, bound.adValues, keep);
    // The expressions are freed only after the measure has been taken.
    for (te_expr* pExpression : vExpressions)
        te_free(pExpression);
    return dBytes;
}
}  // namespace

double TinyexprOneShot(const std::string& text)
{
    int iError = 0;
    // te_interp gives NaN for a text it cannot read.
    return te_interp(text.c_str(), &iError);
}

void AddTinyexprRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        AddTimedRow(RowName(KeptRow(i), kTinyexpr), [i](benchmark::State& state) { Kept(state, i); });
    for (int i = 0; i < kOneShotCount; ++i)
        AddTimedRow(RowName(OneShotRow(i), kTinyexpr), [i](benchmark::State& state) { OneShot(state, i); });
    for (bool bVariables : {false, true})
        AddFigureRow(RowName(KeptHeapRow(bVariables), kTinyexpr), [bVariables] { return KeptHeap(false, bVariables); });
    // bLinear picks KeptCopyHeap, so the bVariables argument is not used here.
    AddFigureRow(RowName(kLinearHeapRow, kTinyexpr), [] { return KeptHeap(true, false); });
}
}  // namespace hostbench
