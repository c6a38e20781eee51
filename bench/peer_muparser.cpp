// muparser's rows of the host benchmark: a Parser per row, its variables
// defined once, Eval for kept runs and SetExpr then Eval for one-shot runs.

#include "bench_host.h"

#include <muParser.h>

#include <memory>

namespace hostbench {
namespace {
const char kMuparser[] = "muparser";

void DefineVariables(mu::Parser& parser, double* adValues)
{
    for (int i = 0; i < 5; ++i)
        parser.DefineVar(kVariableNames[i], &adValues[i]);
}

void Kept(benchmark::State& state, int iText)
{
    double adValues[5] = {kInitialValues[0], kInitialValues[1], kInitialValues[2], kInitialValues[3],
                          kInitialValues[4]};
    mu::Parser parser;
    DefineVariables(parser, adValues);
    parser.SetExpr(kKeptTexts[iText]);
    if (!Close(parser.Eval(), KeptValue(iText, adValues)))
        return state.SkipWithError("muparser gives a wrong value");
    double& a = adValues[0];
    for (auto _ : state) {
        a = NextA(a);
        benchmark::DoNotOptimize(parser.Eval());
    }
}

// A new text every run: SetExpr then Eval. muparser reports a text it
// cannot take (a long sum overflows its stack limit) by an exception.
void OneShotText(benchmark::State& state, const std::string& text, double dExpected)
{
    mu::Parser parser;
    try {
        parser.SetExpr(text);
        if (!Close(parser.Eval(), dExpected))
            return state.SkipWithError("muparser gives a wrong value");
    } catch (const mu::Parser::exception_type&) {
        return state.SkipWithError("muparser cannot take the text");
    }
    for (auto _ : state) {
        parser.SetExpr(text);
        benchmark::DoNotOptimize(parser.Eval());
    }
}

void OneShot(benchmark::State& state, int iText) { OneShotText(state, kOneShotTexts[iText], kOneShotValues[iText]); }

void OneShotSum(benchmark::State& state, long lTerms)
{
    OneShotText(state, LiteralSum(lTerms), LiteralSumValue(lTerms));
    state.counters["s_per_unit"] = PerUnit(lTerms);
}

double ContextHeap()
{
    const long lBefore = HeapInUse();
    std::unique_ptr<mu::Parser> pParser(new mu::Parser());
    return static_cast<double>(HeapInUse() - lBefore);
}

// Bytes per term a parser holds for a kept sum once it has run.
double KeptHeapPerTerm(bool bVariables)
{
    double adValues[5] = {kInitialValues[0], kInitialValues[1], kInitialValues[2], kInitialValues[3],
                          kInitialValues[4]};
    mu::Parser parser;
    DefineVariables(parser, adValues);
    const std::string text = HeapSum(bVariables);
    const long lBefore = HeapInUse();
    try {
        parser.SetExpr(text);
        if (!Close(parser.Eval(), HeapSumValue(bVariables, adValues)))
            return std::nan("");
    } catch (const mu::Parser::exception_type&) {
        return std::nan("");
    }
    return static_cast<double>(HeapInUse() - lBefore) / static_cast<double>(kHeapTerms);
}
}  // namespace

void RegisterMuparserRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        benchmark::RegisterBenchmark(RowName(KeptRow(i), kMuparser).c_str(), Kept, i);
    for (int i = 0; i < kOneShotCount; ++i)
        benchmark::RegisterBenchmark(RowName(OneShotRow(i), kMuparser).c_str(), OneShot, i);
    for (long lTerms : kSumTerms)
        benchmark::RegisterBenchmark(RowName(SumRow(lTerms), kMuparser).c_str(), OneShotSum, lTerms)
            ->Unit(benchmark::kMicrosecond);
    AddFigure(RowName(kContextHeapRow, kMuparser), ContextHeap());
    for (bool bVariables : {false, true})
        AddFigure(RowName(KeptHeapRow(bVariables), kMuparser), KeptHeapPerTerm(bVariables));
}
}  // namespace hostbench
