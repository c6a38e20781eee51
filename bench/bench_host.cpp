// The engine as a host links it (libyaxen_shared.so, the public header only)
// side by side with muparser, exprtk and tinyexpr in one process. Rows: kept
// texts run by handle while the host's variables change, small texts and
// long sums run once from text, a kept loop, a kept recursive user
// operator, and the heap of a private context and of a kept expression.
// After the runs a table shows every library's figure for each row, the
// engine's ratio against the row's reference and the target it is held to
// (CPU time, so a busy machine skews the ratios less than wall time would).
//
// muparser rows build when CMake finds it; exprtk and tinyexpr rows with
// -DYAXEN_BENCH_PEERS=ON (exprtk takes minutes to compile).

#include "bench_host.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "YXYaxenAPI.h"

namespace hostbench {
namespace {
std::map<std::string, double> g_mFigures;

const char kEngine[] = "engine";

// The host's variables a to e, linked once into the primary context.
double g_adVariables[5] = {kInitialValues[0], kInitialValues[1], kInitialValues[2], kInitialValues[3],
                           kInitialValues[4]};

bool LinkVariables()
{
    bool bLinked = true;
    for (int i = 0; i < 5; ++i)
        bLinked = yxLinkNumVar('G', kVariableNames[i], &g_adVariables[i]) && bLinked;
    return bLinked;
}

void KeptByHandle(benchmark::State& state, int iText)
{
    const unsigned long long ullHandle = yxParseExp(kKeptTexts[iText]);
    if (ullHandle == 0)
        return state.SkipWithError("engine cannot build the text");
    double& a = g_adVariables[0];
    for (int i = 0; i < 3; ++i) {
        a = NextA(a);
        if (!Close(yxEvalExpHndlToNum(ullHandle), KeptValue(iText, g_adVariables))) {
            yxDeleteExp(ullHandle);
            return state.SkipWithError("engine does not follow the linked variable");
        }
    }
    for (auto _ : state) {
        a = NextA(a);
        benchmark::DoNotOptimize(yxEvalExpHndlToNum(ullHandle));
    }
    yxDeleteExp(ullHandle);
}

void OneShot(benchmark::State& state, int iText)
{
    if (!Close(yxEvalExpStrToNum(kOneShotTexts[iText]), kOneShotValues[iText]))
        return state.SkipWithError("engine gives a wrong value");
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpStrToNum(kOneShotTexts[iText]));
}

void OneShotSum(benchmark::State& state, long lTerms)
{
    const std::string text = LiteralSum(lTerms);
    if (!Close(yxEvalExpStrToNum(text.c_str()), LiteralSumValue(lTerms)))
        return state.SkipWithError("engine gives a wrong value");
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpStrToNum(text.c_str()));
    state.counters["s_per_unit"] = PerUnit(lTerms);
}

// A kept text run by handle: checked once, then timed; lUnits divides the time.
void KeptText(benchmark::State& state, const std::string& text, double dExpected, long lUnits)
{
    const unsigned long long ullHandle = yxParseExp(text.c_str());
    if (ullHandle == 0)
        return state.SkipWithError("engine cannot build the text");
    if (!Close(yxEvalExpHndlToNum(ullHandle), dExpected)) {
        yxDeleteExp(ullHandle);
        return state.SkipWithError("engine gives a wrong value");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpHndlToNum(ullHandle));
    yxDeleteExp(ullHandle);
    state.counters["s_per_unit"] = PerUnit(lUnits);
}

void KeptLoop(benchmark::State& state)
{
    const std::string text =
        "i = 0; s = 0; while (i < " + std::to_string(kLoopIterations) + ") do i = i + 1; s = s + i; next; s";
    KeptText(state, text, kLoopValue, kLoopIterations);
}

void KeptFact(benchmark::State& state)
{
    static const bool s_bDefined =
        yxDefineExpOp('G', "fact", "prefix", "number", "number x", nullptr, nullptr) == 0 &&
        yxDefineExpOpStr('G', "fact", "if (x > 0) then return (x * fact(x - 1)); end; return 1") == 0;
    if (!s_bDefined)
        return state.SkipWithError("engine cannot define fact");
    KeptText(state, "fact(20)", kFactValue, 1);
}

// Heap bytes per term that a kept sum holds once built and run. The text is
// parsed once before: the buffers the context keeps and reuses for every
// text are the context's, not the expression's.
double KeptHeapPerTerm(bool bVariables)
{
    const std::string text = HeapSum(bVariables);
    yxDeleteExp(yxParseExp(text.c_str()));
    const long lBefore = HeapInUse();
    const unsigned long long ullHandle = yxParseExp(text.c_str());
    if (ullHandle == 0 || !Close(yxEvalExpHndlToNum(ullHandle), HeapSumValue(bVariables, g_adVariables)))
        return std::nan("");
    const long lAfter = HeapInUse();
    yxDeleteExp(ullHandle);
    return static_cast<double>(lAfter - lBefore) / static_cast<double>(kHeapTerms);
}

void RegisterEngineRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        benchmark::RegisterBenchmark(RowName(KeptRow(i), kEngine).c_str(), KeptByHandle, i);
    for (int i = 0; i < kOneShotCount; ++i)
        benchmark::RegisterBenchmark(RowName(OneShotRow(i), kEngine).c_str(), OneShot, i);
    for (long lTerms : kSumTerms)
        benchmark::RegisterBenchmark(RowName(SumRow(lTerms), kEngine).c_str(), OneShotSum, lTerms)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(RowName(kLoopRow, kEngine).c_str(), KeptLoop)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(RowName(kFactRow, kEngine).c_str(), KeptFact)->Unit(benchmark::kMicrosecond);
    AddFigure(RowName(kContextHeapRow, kEngine), PrivateContextHeap());
    for (bool bVariables : {false, true})
        AddFigure(RowName(KeptHeapRow(bVariables), kEngine), KeptHeapPerTerm(bVariables));
}

// One line of the table: the figures of `row` for every library, and the
// engine's against the reference figure (`referenceRow` of `szReference`);
// without a reference the target bounds the engine's figure itself.
struct STableRow
{
    std::string label, row;
    std::string referenceRow;
    const char* szReference;
    double dTarget;
};

std::vector<STableRow> TableRows()
{
    std::vector<STableRow> vRows;
    for (int i = 0; i < kKeptCount; ++i)
        vRows.push_back(
            {std::string("kept ") + kKeptTexts[i] + " by handle (ns)", KeptRow(i), KeptRow(i), "muparser", 2.0});
    for (int i = 0; i < kOneShotCount; ++i)
        vRows.push_back(
            {std::string("one-shot ") + kOneShotTexts[i] + " (ns)", OneShotRow(i), OneShotRow(i), "muparser", 0.5});
    vRows.push_back({"one-shot sum of 3,000 terms (ns/term)", SumRow(3000), SumRow(3000), "muparser", 1.0});
    vRows.push_back({"one-shot sum of 100,000 terms vs 1,000 (ns/term)", SumRow(100000), SumRow(1000), kEngine, 1.5});
    vRows.push_back({"kept while loop (ns/iteration)", kLoopRow, kLoopRow, "exprtk", 2.0});
    vRows.push_back({"kept recursive fact(20) (ns)", kFactRow, kFactRow, "exprtk", 10.0});
    vRows.push_back({"heap of a private context (bytes)", kContextHeapRow, "", nullptr, 48.0 * 1024.0});
    vRows.push_back({"heap of a kept sum of literals (bytes/term)", KeptHeapRow(false), "", nullptr, 350.0});
    vRows.push_back({"heap of a kept sum of variables (bytes/term)", KeptHeapRow(true), "", nullptr, 350.0});
    return vRows;
}

// Keeps each run's time per iteration (or per unit) in nanoseconds, by name.
class CFigureReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto it = run.counters.find("s_per_unit");
            g_mFigures[run.benchmark_name()] =
                it != run.counters.end()
                    ? it->second.value * 1e9
                    : run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
};

const double* Figure(const std::string& name)
{
    const auto it = g_mFigures.find(name);
    return it != g_mFigures.end() && !std::isnan(it->second) ? &it->second : nullptr;
}

void PrintTable()
{
    const char* const kLibraries[] = {kEngine, "muparser", "exprtk", "tinyexpr"};
    std::printf("\n%-50s", "row");
    for (const char* szLibrary : kLibraries)
        std::printf(" %11s", szLibrary);
    std::printf(" %8s %-18s %s\n", "ratio", "vs", "target");
    for (const STableRow& row : TableRows()) {
        const double* pdEngine = Figure(RowName(row.row, kEngine));
        if (pdEngine == nullptr)
            continue;
        std::printf("%-50s", row.label.c_str());
        for (const char* szLibrary : kLibraries) {
            const double* pdValue = Figure(RowName(row.row, szLibrary));
            if (pdValue != nullptr)
                std::printf(" %11.1f", *pdValue);
            else
                std::printf(" %11s", "-");
        }
        if (row.szReference == nullptr) {
            std::printf(" %8s %-18s <= %.0f %s\n", "-", "", row.dTarget, *pdEngine <= row.dTarget ? "met" : "not met");
            continue;
        }
        const double* pdReference = Figure(RowName(row.referenceRow, row.szReference));
        const std::string vs =
            row.referenceRow == row.row ? row.szReference : row.szReference + (" " + row.referenceRow);
        if (pdReference == nullptr) {
            std::printf(" %8s %-18s <= %.1f\n", "-", vs.c_str(), row.dTarget);
            continue;
        }
        const double dRatio = *pdEngine / *pdReference;
        std::printf(" %8.2f %-18s <= %.1f %s\n", dRatio, vs.c_str(), row.dTarget,
                    dRatio <= row.dTarget ? "met" : "not met");
    }
}
}  // namespace

void AddFigure(const std::string& name, double dValue) { g_mFigures[name] = dValue; }
}  // namespace hostbench

int main(int argc, char** argv)
{
    using namespace hostbench;
    yxInitialize();
    if (!LinkVariables()) {
        std::fprintf(stderr, "cannot link the host variables\n");
        return 1;
    }
    RegisterEngineRows();
#ifdef YAXEN_HAVE_MUPARSER
    RegisterMuparserRows();
#endif
#ifdef YAXEN_HAVE_EXPRTK
    RegisterExprtkRows();
#endif
#ifdef YAXEN_HAVE_TINYEXPR
    RegisterTinyexprRows();
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CFigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable();
    benchmark::Shutdown();
    yxUnloadYaxen();
    return 0;
}
