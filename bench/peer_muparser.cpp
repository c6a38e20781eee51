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
double EvalText(mu::Parser& parser, const std::string& text)
{
    try {
        parser.SetExpr(text);
        return parser.Eval();
    } catch (const mu::Parser::exception_type&) {
        return std::nan("");
    }
}

// One-shot rows use one parser for the whole process, as a host keeps one.
mu::Parser& OneShotParser()
{
    static mu::Parser s_parser;
    return s_parser;
}

void OneShot(benchmark::State& state, int iText)
{
    mu::Parser& parser = OneShotParser();
    if (!Close(EvalText(parser, kOneShotTexts[iText]), kOneShotValues[iText]))
        return state.SkipWithError("muparser gives a wrong value");
    for (auto _ : state) {
        parser.SetExpr(kOneShotTexts[iText]);
        benchmark::DoNotOptimize(parser.Eval());
    }
}

double ContextHeap()
{
    std::unique_ptr<mu::Parser> pParser;
    return HeapAdded([&] { pParser.reset(new mu::Parser()); });
}

// Bytes per term a parser holds for a kept sum once it has run. A parser
// holds one expression, so one kept `a*K+b` alone is not measured.
double KeptHeapPerTerm(bool bVariables)
{
    double adValues[5] = {kInitialValues[0], kInitialValues[1], kInitialValues[2], kInitialValues[3],
                          kInitialValues[4]};
    mu::Parser parser;
    DefineVariables(parser, adValues);
    return KeptSumHeapPerTerm(bVariables, adValues, [&](const std::string& text) { return EvalText(parser, text); });
}
}  // namespace

double MuparserOneShot(const std::string& text) { return EvalText(OneShotParser(), text); }

void AddMuparserRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        AddTimedRow(RowName(KeptRow(i), kMuparser), [i](benchmark::State& state) { Kept(state, i); });
    for (int i = 0; i < kOneShotCount; ++i)
        AddTimedRow(RowName(OneShotRow(i), kMuparser), [i](benchmark::State& state) { OneShot(state, i); });
    AddFigureRow(RowName(kContextHeapRow, kMuparser), ContextHeap);
    for (bool bVariables : {false, true})
        AddFigureRow(RowName(KeptHeapRow(bVariables), kMuparser), [bVariables] { return KeptHeapPerTerm(bVariables); });
}
}  // namespace hostbench
