// exprtk's rows of the host benchmark. Kept rows build an expression over a
// symbol table once and call value(); one-shot rows compile a new text with
// one parser kept for the row, as a host would.

#include "bench_host.h"

#include "exprtk.hpp"

#include <memory>

namespace hostbench {
namespace {
const char kExprtk[] = "exprtk";

typedef exprtk::symbol_table<double> CSymbols;
typedef exprtk::expression<double> CExpression;
typedef exprtk::parser<double> CParser;
typedef exprtk::function_compositor<double> CCompositor;

// The host variables a to e, at their first values, in a symbol table.
void AddVariables(CSymbols& symbols, double (&adValues)[5])
{
    for (int i = 0; i < 5; ++i) {
        adValues[i] = kInitialValues[i];
        symbols.add_variable(kVariableNames[i], adValues[i]);
    }
}

void Kept(benchmark::State& state, int iText)
{
    double adValues[5];
    CSymbols symbols;
    AddVariables(symbols, adValues);
    CExpression expression;
    expression.register_symbol_table(symbols);
    CParser parser;
    if (!parser.compile(kKeptTexts[iText], expression) || !Close(expression.value(), KeptValue(iText, adValues)))
        return state.SkipWithError("exprtk gives a wrong value");
    double& a = adValues[0];
    for (auto _ : state) {
        a = NextA(a);
        benchmark::DoNotOptimize(expression.value());
    }
}

void OneShotText(benchmark::State& state, const std::string& text, double dExpected)
{
    CParser parser;
    {
        CExpression expression;
        if (!parser.compile(text, expression) || !Close(expression.value(), dExpected))
            return state.SkipWithError("exprtk gives a wrong value");
    }
    for (auto _ : state) {
        CExpression expression;
        parser.compile(text, expression);
        benchmark::DoNotOptimize(expression.value());
    }
}

void OneShot(benchmark::State& state, int iText) { OneShotText(state, kOneShotTexts[iText], kOneShotValues[iText]); }

void OneShotSum(benchmark::State& state, long lTerms)
{
    OneShotText(state, LiteralSum(lTerms), LiteralSumValue(lTerms));
    state.counters["s_per_unit"] = PerUnit(lTerms);
}

// A kept text over the given symbols, checked once, then timed.
void KeptText(benchmark::State& state, CSymbols& symbols, const std::string& text, double dExpected, long lUnits)
{
    CExpression expression;
    expression.register_symbol_table(symbols);
    CParser parser;
    if (!parser.compile(text, expression) || !Close(expression.value(), dExpected))
        return state.SkipWithError("exprtk gives a wrong value");
    for (auto _ : state)
        benchmark::DoNotOptimize(expression.value());
    state.counters["s_per_unit"] = PerUnit(lUnits);
}

void KeptLoop(benchmark::State& state)
{
    CSymbols symbols;
    const std::string text =
        "var i := 0; var s := 0; while (i < " + std::to_string(kLoopIterations) + ") { i := i + 1; s := s + i; }; s";
    KeptText(state, symbols, text, kLoopValue, kLoopIterations);
}

void KeptFact(benchmark::State& state)
{
    CCompositor compositor;
    if (!compositor.add(CCompositor::function("fact").var("x").expression("if (x > 0, x * fact(x - 1), 1)")))
        return state.SkipWithError("exprtk cannot define fact");
    KeptText(state, compositor.symbol_table(), "fact(20)", kFactValue, 1);
}

// A context's equivalent: a symbol table and a parser.
double ContextHeap()
{
    const long lBefore = HeapInUse();
    std::unique_ptr<CSymbols> pSymbols(new CSymbols());
    std::unique_ptr<CParser> pParser(new CParser());
    return static_cast<double>(HeapInUse() - lBefore);
}

double KeptHeapPerTerm(bool bVariables)
{
    double adValues[5];
    CSymbols symbols;
    AddVariables(symbols, adValues);
    CParser parser;
    const std::string text = HeapSum(bVariables);
    const long lBefore = HeapInUse();
    CExpression expression;
    expression.register_symbol_table(symbols);
    if (!parser.compile(text, expression) || !Close(expression.value(), HeapSumValue(bVariables, adValues)))
        return std::nan("");
    return static_cast<double>(HeapInUse() - lBefore) / static_cast<double>(kHeapTerms);
}
}  // namespace

void RegisterExprtkRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        benchmark::RegisterBenchmark(RowName(KeptRow(i), kExprtk).c_str(), Kept, i);
    for (int i = 0; i < kOneShotCount; ++i)
        benchmark::RegisterBenchmark(RowName(OneShotRow(i), kExprtk).c_str(), OneShot, i);
    for (long lTerms : kSumTerms)
        benchmark::RegisterBenchmark(RowName(SumRow(lTerms), kExprtk).c_str(), OneShotSum, lTerms)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(RowName(kLoopRow, kExprtk).c_str(), KeptLoop)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(RowName(kFactRow, kExprtk).c_str(), KeptFact)->Unit(benchmark::kMicrosecond);
    AddFigure(RowName(kContextHeapRow, kExprtk), ContextHeap());
    for (bool bVariables : {false, true})
        AddFigure(RowName(KeptHeapRow(bVariables), kExprtk), KeptHeapPerTerm(bVariables));
}
}  // namespace hostbench
