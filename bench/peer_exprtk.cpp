// exprtk's rows of the host benchmark. Kept rows build an expression over a
// symbol table once and call value(); one-shot rows compile a new text with
// one parser kept for the row, as a host would.

#include "bench_host.h"

#include "exprtk.hpp"

#include <memory>
#include <vector>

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

// A new expression compiled from the text by the given parser, then run.
double EvalText(CParser& parser, const std::string& text)
{
    CExpression expression;
    return parser.compile(text, expression) ? expression.value() : std::nan("");
}

// One-shot rows use one parser for the whole process, as a host keeps one: a
// parser made again for each batch of runs would free and remake its first
// compile's large blocks, which a host does not see.
CParser& OneShotParser()
{
    static CParser s_parser;
    return s_parser;
}

void OneShot(benchmark::State& state, int iText)
{
    CParser& parser = OneShotParser();
    if (!Close(EvalText(parser, kOneShotTexts[iText]), kOneShotValues[iText]))
        return state.SkipWithError("exprtk gives a wrong value");
    for (auto _ : state)
        benchmark::DoNotOptimize(EvalText(parser, kOneShotTexts[iText]));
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
    std::unique_ptr<CSymbols> pSymbols;
    std::unique_ptr<CParser> pParser;
    return HeapAdded([&] {
        pSymbols.reset(new CSymbols());
        pParser.reset(new CParser());
    });
}

// fact defined, fact(20) compiled and run once: the compositor, the parser
// and the expression all live when the heap is read.
double FactHeap()
{
    CCompositor compositor;
    CParser parser;
    CExpression expression;
    double dValue = 0.0;
    const double dBytes = HeapAdded([&] {
        compositor.add(CCompositor::function("fact").var("x").expression("if (x > 0, x * fact(x - 1), 1)"));
        expression.register_symbol_table(compositor.symbol_table());
        dValue = parser.compile("fact(20)", expression) ? expression.value() : std::nan("");
    });
    return Close(dValue, kFactValue) ? dBytes : std::nan("");
}

// Kept expressions, each allocated as a host keeping many would, compiled by
// one parser over the host variables. The parser compiles one text before:
// what its first compile sets up is the parser's, not the expression's.
double KeptHeap(bool bLinear, bool bVariables)
{
    double adValues[5];
    CSymbols symbols;
    AddVariables(symbols, adValues);
    CParser parser;
    EvalText(parser, kLinearText);
    std::vector<std::unique_ptr<CExpression>> vExpressions;
    vExpressions.reserve(kKeptCopies);
    const auto keep = [&](const std::string& text) {
        vExpressions.emplace_back(new CExpression());
        CExpression& expression = *vExpressions.back();
        expression.register_symbol_table(symbols);
        return parser.compile(text, expression) ? expression.value() : std::nan("");
    };
    return bLinear ? KeptCopyHeap(adValues, keep) : KeptSumHeapPerTerm(bVariables, adValues, keep);
}
}  // namespace

double ExprtkOneShot(const std::string& text) { return EvalText(OneShotParser(), text); }

void AddExprtkRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        AddTimedRow(RowName(KeptRow(i), kExprtk), [i](benchmark::State& state) { Kept(state, i); });
    for (int i = 0; i < kOneShotCount; ++i)
        AddTimedRow(RowName(OneShotRow(i), kExprtk), [i](benchmark::State& state) { OneShot(state, i); });
    AddTimedRow(RowName(kLoopRow, kExprtk), KeptLoop, benchmark::kMillisecond);
    AddTimedRow(RowName(kFactRow, kExprtk), KeptFact, benchmark::kMicrosecond);
    AddFigureRow(RowName(kContextHeapRow, kExprtk), ContextHeap);
    AddFigureRow(RowName(kFactHeapRow, kExprtk), FactHeap);
    for (bool bVariables : {false, true})
        AddFigureRow(RowName(KeptHeapRow(bVariables), kExprtk), [bVariables] { return KeptHeap(false, bVariables); });
    AddFigureRow(RowName(kLinearHeapRow, kExprtk), [] { return KeptHeap(true, false); });
}
}  // namespace hostbench
