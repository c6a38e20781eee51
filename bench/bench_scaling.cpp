// Costs that should grow with the work and no faster, through the shared
// library as a host links it: creating variables in a context that holds
// many, selecting a context by name and creating one while many are alive,
// one-shot and kept runs in 1, 2 and 4 threads (each in its own private
// context), one-shot texts of many terms, building texts of many assignment
// statements, keeping expressions beside many kept ones, defining, running and deleting a recursive operator again
// and again in one context (with the heap each such cycle leaves behind), defining many operators in one context,
// deleting recursive ones that have run one by one, defining them with deletions and redefinitions mixed in, and
// building a text over a chain of operators that call one another. Every figure is the calling thread's CPU time per
// unit (one variable, one select and evaluation, one term...), so a busy machine skews the ratios less than wall time
// would; for threads, the wall time per evaluation of all threads together. After the runs a table shows the cost per
// unit at the smallest and largest size, their ratio and the target it is held to.
//
// Each row runs in a process of its own. The largest variable and kept sizes
// build 100,000 of them per iteration, so they run a fixed few iterations;
// --benchmark_filter picks the rows to run.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "YXYaxenAPI.h"
#include "bench_heap.h"
#include "bench_host.h"

namespace {
double ThreadSeconds()
{
    timespec sTime{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &sTime);
    return static_cast<double>(sTime.tv_sec) + static_cast<double>(sTime.tv_nsec) * 1e-9;
}

// CPU seconds the calling thread spent on a piece of work.
template <typename F>
double Timed(F fWork)
{
    const double dStart = ThreadSeconds();
    fWork();
    return ThreadSeconds() - dStart;
}

// Units of work per iteration, as the rate the table turns into a cost per unit.
void CountUnits(benchmark::State& state, long lUnitsPerIteration)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * lUnitsPerIteration);
}

// A private context of the calling thread, made current; and its end. A
// thread that has never had a context gives its first contexts forced complex
// results; clearing first gives every thread the main thread's settings, so
// that all threads of a row run the same (real) arithmetic.
void EnterPrivate(const char* szName)
{
    yxClearContext();
    yxCreatePrivateContext(szName);
    yxSetContext(szName, false);
}

void LeavePrivate(const char* szName)
{
    yxClearContext();
    yxDestroyPrivateContext(szName);
}

// Variables -----------------------------------------------------------------------------
// A fresh private context filled with kFill variables; the creations timed are
// the kWindow that end at lSize: the first 100 of the fill, or the last 100.
// Both rows make the whole fill, so they meet the heap in the same state.
// Names arrive in a scrambled order (a stride coprime to the fill).
constexpr long kWindow = 100;
constexpr long kFill = 100000;
constexpr long kVariableSizes[] = {kWindow, kFill};
constexpr long kNameStride = 7919;

bool CreateVariable(bool bByText, long k)
{
    char szText[64];
    const long lName = k * kNameStride % kFill;
    if (bByText) {
        std::snprintf(szText, sizeof(szText), "global number v%ld", lName);
        return yxEvalExpStr(szText) != 'X' && yxGetLastErrorID() == 0;
    }
    std::snprintf(szText, sizeof(szText), "v%ld", lName);
    return yxCreateNumVar('G', szText, static_cast<double>(k)) != 0;
}

void CreateVariables(benchmark::State& state, bool bByText, long lSize)
{
    for (auto _ : state) {
        EnterPrivate("variables");
        bool bCreated = true;
        for (long k = 0; k < lSize - kWindow; ++k)
            bCreated = CreateVariable(bByText, k) && bCreated;
        state.SetIterationTime(Timed([&] {
            for (long k = lSize - kWindow; k < lSize; ++k)
                bCreated = CreateVariable(bByText, k) && bCreated;
        }));
        for (long k = lSize; k < kFill; ++k)
            bCreated = CreateVariable(bByText, k) && bCreated;
        LeavePrivate("variables");
        if (!bCreated)
            return state.SkipWithError("a variable could not be created");
    }
    CountUnits(state, kWindow);
}

// Contexts --------------------------------------------------------------------------------
// lCount contexts alive: lCount - 1 others made first, then the one selected,
// so a walk over the contexts in order would meet it last.
constexpr long kContextSizes[] = {1, 1000, 10000};
const char kTarget[] = "target";

std::string FillerName(long i) { return "context" + std::to_string(i); }

unsigned long long CreateContext(bool bPublic, const char* szName)
{
    return bPublic ? yxCreatePublicContext(szName) : yxCreatePrivateContext(szName);
}

bool DestroyContext(bool bPublic, const char* szName)
{
    return bPublic ? yxDestroyPublicContext(szName) : yxDestroyPrivateContext(szName);
}

bool CreateFillers(bool bPublic, long lFillers)
{
    bool bCreated = true;
    for (long i = 0; i < lFillers; ++i)
        bCreated = CreateContext(bPublic, FillerName(i).c_str()) != 0 && bCreated;
    return bCreated;
}

void DestroyFillers(bool bPublic, long lFillers)
{
    for (long i = 0; i < lFillers; ++i)
        DestroyContext(bPublic, FillerName(i).c_str());
}

void SelectAndEvaluate(benchmark::State& state, bool bPublic, long lCount)
{
    const long lFillers = lCount - 1;
    const bool bReady = CreateFillers(bPublic, lFillers) && CreateContext(bPublic, kTarget) != 0 &&
                        yxSetContext(kTarget, false) != 0 && yxEvalExpStrToNum("1+2") == 3.0;
    if (bReady)
        for (auto _ : state) {
            yxSetContext(kTarget, false);
            benchmark::DoNotOptimize(yxEvalExpStrToNum("1+2"));
        }
    yxClearContext();
    DestroyContext(bPublic, kTarget);
    DestroyFillers(bPublic, lFillers);
    if (!bReady)
        return state.SkipWithError("the contexts could not be made");
    CountUnits(state, 1);
}

// The creation of one context beside lCount - 1 others; its destruction is not timed.
void CreateBeside(benchmark::State& state, bool bPublic, long lCount)
{
    const long lFillers = lCount - 1;
    bool bReady = CreateFillers(bPublic, lFillers);
    for (auto _ : state) {
        unsigned long long ullHandle = 0;
        state.SetIterationTime(Timed([&] { ullHandle = CreateContext(bPublic, kTarget); }));
        bReady = ullHandle != 0 && DestroyContext(bPublic, kTarget) && bReady;
    }
    DestroyFillers(bPublic, lFillers);
    if (!bReady)
        return state.SkipWithError("a context could not be made");
    CountUnits(state, 1);
}

// Threads -----------------------------------------------------------------------------------
// Each thread works in a private context of its own.
constexpr int kThreadCounts[] = {1, 2, 4};
const char kOneShotText[] = "(1+2)*(3-4)/5";
constexpr double kOneShotValue = -0.6;
const char kKeptText[] = "(1.5+2.5)*(7-3)/2";
constexpr double kKeptValue = 8.0;

void OneShotInThreads(benchmark::State& state)
{
    EnterPrivate("worker");
    const bool bRight = yxEvalExpStrToNum(kOneShotText) == kOneShotValue;
    if (bRight)
        for (auto _ : state)
            benchmark::DoNotOptimize(yxEvalExpStrToNum(kOneShotText));
    LeavePrivate("worker");
    if (!bRight)
        return state.SkipWithError("wrong one-shot value");
    CountUnits(state, 1);
}

void KeptInThreads(benchmark::State& state)
{
    EnterPrivate("worker");
    const unsigned long long ullKept = yxParseExp(kKeptText);
    const bool bRight = ullKept != 0 && yxEvalExpHndlToNum(ullKept) == kKeptValue;
    if (bRight)
        for (auto _ : state)
            benchmark::DoNotOptimize(yxEvalExpHndlToNum(ullKept));
    LeavePrivate("worker");
    if (!bRight)
        return state.SkipWithError("wrong kept value");
    CountUnits(state, 1);
}

// Text length and kept expressions ------------------------------------------------------------
constexpr long kSumSizes[] = {1000, 100000};
constexpr long kKeptSizes[] = {kWindow, 100000};

void OneShotSum(benchmark::State& state, long lTerms)
{
    const std::string text = hostbench::LiteralSum(lTerms);
    if (!hostbench::Close(yxEvalExpStrToNum(text.c_str()), hostbench::LiteralSumValue(lTerms)))
        return state.SkipWithError("wrong sum");
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpStrToNum(text.c_str()));
    CountUnits(state, lTerms);
}

// Keeping the last kWindow of lCount expressions in a fresh private context;
// destroying the context deletes them all at once.
void KeepExpressions(benchmark::State& state, long lCount)
{
    for (auto _ : state) {
        EnterPrivate("kept");
        bool bKept = true;
        for (long k = 0; k < lCount - kWindow; ++k)
            bKept = yxParseExp(kKeptText) != 0 && bKept;
        state.SetIterationTime(Timed([&] {
            for (long k = 0; k < kWindow; ++k)
                bKept = yxParseExp(kKeptText) != 0 && bKept;
        }));
        LeavePrivate("kept");
        if (!bKept)
            return state.SkipWithError("an expression could not be kept");
    }
    CountUnits(state, kWindow);
}

// Building a text of lStatements assignments "x = 1; x = 2; ..." into a kept
// expression (conversion and build, no run) in a private context; deleting
// it is not timed.
constexpr long kStatementSizes[] = {10000, 100000};

std::string Assignments(long lStatements)
{
    std::string text;
    for (long k = 1; k <= lStatements; ++k)
        text += "x = " + std::to_string(k) + (k < lStatements ? "; " : "");
    return text;
}

// In the private context szContext, entered by the caller and left here:
// checks once that the text builds and evaluates to dExpected (with bReady,
// what the caller set up before went right; szFailure when not), then times
// its builds alone.
void TimeBuilds(benchmark::State& state, const char* szContext, const std::string& text, double dExpected, bool bReady,
                const char* szFailure)
{
    const unsigned long long ullFirst = yxParseExp(text.c_str());
    const bool bRight = bReady && ullFirst != 0 && yxEvalExpHndlToNum(ullFirst) == dExpected;
    yxDeleteExp(ullFirst);
    if (!bRight) {
        LeavePrivate(szContext);
        return state.SkipWithError(szFailure);
    }
    for (auto _ : state) {
        const unsigned long long ullKept = yxParseExp(text.c_str());
        state.PauseTiming();
        yxDeleteExp(ullKept);
        state.ResumeTiming();
    }
    LeavePrivate(szContext);
}

void BuildStatements(benchmark::State& state, long lStatements)
{
    EnterPrivate("statements");
    TimeBuilds(state, "statements", Assignments(lStatements), static_cast<double>(lStatements), true,
               "the statements went wrong");
    CountUnits(state, lStatements);
}

// Operator cycles ----------------------------------------------------------------------------
// lSize cycles in a fresh private context, each defining a recursive
// operator, running it once by text and deleting it; the last kCycleWindow
// are timed. The heap the cycles leave in use, per cycle, is the counter
// "heap_per_cycle" (the descriptor of a deleted operator stays while its
// context lives).
constexpr long kCycleWindow = 1000;
constexpr long kCycleSizes[] = {kCycleWindow, 40000};

bool OperatorCycle()
{
    const bool bDefined = yxDefineExpOp('G', "f", "prefix", "number", "number x", nullptr, nullptr) == 0 &&
                          yxDefineExpOpStr('G', "f", "if (x > 0) then return (1 + f(x - 1)); end; return 0") == 0;
    const bool bRight = yxEvalExpStrToNum("f(3)") == 3.0 && yxGetLastErrorID() == 0;
    return yxDeleteOp('G', "f") == 0 && bDefined && bRight;
}

void OperatorCycles(benchmark::State& state, long lSize)
{
    double dHeapPerCycle = 0.0;
    for (auto _ : state) {
        EnterPrivate("cycles");
        // The first cycle makes what the context makes once.
        bool bRight = OperatorCycle();
        const long lHeap = HeapInUse();
        for (long k = 1; k < lSize - kCycleWindow; ++k)
            bRight = OperatorCycle() && bRight;
        state.SetIterationTime(Timed([&] {
            for (long k = 0; k < kCycleWindow; ++k)
                bRight = OperatorCycle() && bRight;
        }));
        dHeapPerCycle = static_cast<double>(HeapInUse() - lHeap) / static_cast<double>(lSize - 1);
        LeavePrivate("cycles");
        if (!bRight)
            return state.SkipWithError("a cycle went wrong");
    }
    state.counters["heap_per_cycle"] = dHeapPerCycle;
    CountUnits(state, kCycleWindow);
}

// Operator definitions and chains ------------------------------------------------------------
// lSize independent operators defined one after the other in a fresh private
// context, all of them timed; the context's end is not.
constexpr long kDefinitionSizes[] = {1000, 10000};

bool DefineIndependent(long k)
{
    const std::string name = "g" + std::to_string(k);
    return yxDefineExpOp('G', name.c_str(), "prefix", "number", "number a", nullptr, "a + 1") == 0;
}

void DefineOperators(benchmark::State& state, long lSize)
{
    for (auto _ : state) {
        EnterPrivate("definitions");
        bool bDefined = true;
        state.SetIterationTime(Timed([&] {
            for (long k = 0; k < lSize; ++k)
                bDefined = DefineIndependent(k) && bDefined;
        }));
        bDefined = bDefined && yxEvalExpStrToNum(("g" + std::to_string(lSize - 1) + "(1)").c_str()) == 2.0;
        LeavePrivate("definitions");
        if (!bDefined)
            return state.SkipWithError("an operator could not be defined");
    }
    CountUnits(state, lSize);
}

// lSize recursive operators defined in a fresh private context and each run
// once, so that each keeps a body for reuse (not timed), then deleted one by
// one in the order of their definition, all the deletions timed. Per
// deletion.
bool DefineAndRunRecursive(long k)
{
    const std::string name = "g" + std::to_string(k);
    const std::string body = "if (x > 0) then return (1 + " + name + "(x - 1)); end; return 0";
    return yxDefineExpOp('G', name.c_str(), "prefix", "number", "number x", nullptr, nullptr) == 0 &&
           yxDefineExpOpStr('G', name.c_str(), body.c_str()) == 0 && yxEvalExpStrToNum((name + "(2)").c_str()) == 2.0 &&
           yxGetLastErrorID() == 0;
}

bool DeleteIndependent(long k) { return yxDeleteOp('G', ("g" + std::to_string(k)).c_str()) == 0; }

void DeleteOperators(benchmark::State& state, long lSize)
{
    for (auto _ : state) {
        EnterPrivate("deletions");
        bool bRight = true;
        for (long k = 0; k < lSize; ++k)
            bRight = DefineAndRunRecursive(k) && bRight;
        state.SetIterationTime(Timed([&] {
            for (long k = 0; k < lSize; ++k)
                bRight = DeleteIndependent(k) && bRight;
        }));
        bRight = bRight && !yxIsOp('G', "g0") && !yxIsOp('G', ("g" + std::to_string(lSize - 1)).c_str());
        LeavePrivate("deletions");
        if (!bRight)
            return state.SkipWithError("an operator could not be deleted");
    }
    CountUnits(state, lSize);
}

// lSize definitions in a fresh private context with deletions and
// redefinitions mixed in: each third definition deletes the one before it,
// and each fifth is deleted and defined again. All of it timed, per
// definition; at the end every operator that should be there answers.
// The third definition deletes the second of each three, but the last.
bool Survives(long k, long lSize) { return k % 3 != 1 || k == lSize - 1; }

void MixOperators(benchmark::State& state, long lSize)
{
    for (auto _ : state) {
        EnterPrivate("mixed");
        bool bRight = true;
        state.SetIterationTime(Timed([&] {
            for (long k = 0; k < lSize; ++k) {
                bRight = DefineIndependent(k) && bRight;
                if (k % 3 == 2)
                    bRight = DeleteIndependent(k - 1) && bRight;
                if (k % 5 == 4)
                    bRight = DeleteIndependent(k) && DefineIndependent(k) && bRight;
            }
        }));
        for (long k = 0; k < lSize && bRight; ++k) {
            const std::string name = "g" + std::to_string(k);
            bRight = yxIsOp('G', name.c_str()) == Survives(k, lSize);
        }
        bRight = bRight && yxEvalExpStrToNum(("g" + std::to_string(lSize - 1) + "(1)").c_str()) == 2.0;
        LeavePrivate("mixed");
        if (!bRight)
            return state.SkipWithError("the mixed definitions went wrong");
    }
    CountUnits(state, lSize);
}

// A chain of lDepth operators, each calling the one before (f0 adds 1 to its
// operand, fK(a) is fK-1(a) + 1), and a kept text that calls the last one: its
// build builds every body of the chain, one inside the other. Per level.
constexpr long kChainDepths[] = {25, 250};

void BuildChain(benchmark::State& state, long lDepth)
{
    EnterPrivate("chain");
    bool bDefined = yxDefineExpOp('G', "f0", "prefix", "number", "number a", nullptr, "a + 1") == 0;
    for (long k = 1; k < lDepth; ++k) {
        const std::string name = "f" + std::to_string(k);
        const std::string body = "f" + std::to_string(k - 1) + "(a) + 1";
        bDefined =
            yxDefineExpOp('G', name.c_str(), "prefix", "number", "number a", nullptr, body.c_str()) == 0 && bDefined;
    }
    TimeBuilds(state, "chain", "f" + std::to_string(lDepth - 1) + "(0)", static_cast<double>(lDepth), bDefined,
               "the chain went wrong");
    CountUnits(state, lDepth);
}

// Registration and the table ------------------------------------------------------------------

std::string RowName(const char* szFamily, long lSize) { return std::string(szFamily) + "/" + std::to_string(lSize); }

// CPU time measured by the library around the loop, or by the body around
// the part it times (SetIterationTime); wall time for rows run by several
// threads, whose figure is their throughput together.
enum ETiming
{
    kLoopTime,
    kWindowTime,
    kWallTime
};

// Every row's name, in the order registered.
std::vector<std::string> g_vRows;

template <typename F, typename... Args>
benchmark::internal::Benchmark* Add(const char* szFamily, long lSize, ETiming eTiming, F fBody, Args... args)
{
    g_vRows.push_back(RowName(szFamily, lSize));
    benchmark::internal::Benchmark* pBenchmark =
        benchmark::RegisterBenchmark(g_vRows.back().c_str(), [=](benchmark::State& state) { fBody(state, args...); });
    pBenchmark->Unit(benchmark::kMicrosecond);
    if (eTiming == kWindowTime)
        pBenchmark->UseManualTime();
    else if (eTiming == kWallTime)
        pBenchmark->UseRealTime();
    // A few iterations for the sizes that build 100,000 of something in each.
    if (lSize >= 100000 && eTiming == kWindowTime)
        pBenchmark->Iterations(3);
    return pBenchmark;
}

void RegisterRows()
{
    for (long lSize : kVariableSizes) {
        // Every row of the family makes the whole fill: a few iterations.
        Add("variables_api", lSize, kWindowTime, CreateVariables, false, lSize)->Iterations(3);
        Add("variables_text", lSize, kWindowTime, CreateVariables, true, lSize)->Iterations(3);
    }
    for (long lSize : kContextSizes) {
        Add("select_private", lSize, kLoopTime, SelectAndEvaluate, false, lSize);
        Add("select_public", lSize, kLoopTime, SelectAndEvaluate, true, lSize);
        Add("create_private", lSize, kWindowTime, CreateBeside, false, lSize);
        Add("create_public", lSize, kWindowTime, CreateBeside, true, lSize);
    }
    for (int iThreads : kThreadCounts) {
        Add("oneshot_threads", iThreads, kWallTime, OneShotInThreads)->Threads(iThreads);
        Add("kept_threads", iThreads, kWallTime, KeptInThreads)->Threads(iThreads);
    }
    for (long lSize : kSumSizes)
        Add("sum", lSize, kLoopTime, OneShotSum, lSize);
    for (long lSize : kKeptSizes)
        Add("keep", lSize, kWindowTime, KeepExpressions, lSize);
    for (long lSize : kStatementSizes)
        Add("statements", lSize, kLoopTime, BuildStatements, lSize);
    for (long lSize : kCycleSizes)
        Add("operator_cycles", lSize, kWindowTime, OperatorCycles, lSize)->Iterations(3);
    for (long lSize : kDefinitionSizes)
        Add("definitions", lSize, kWindowTime, DefineOperators, lSize)->Iterations(3);
    for (long lSize : kDefinitionSizes) {
        Add("deletions", lSize, kWindowTime, DeleteOperators, lSize)->Iterations(3);
        Add("mixed", lSize, kWindowTime, MixOperators, lSize)->Iterations(3);
    }
    for (long lDepth : kChainDepths)
        Add("chain", lDepth, kLoopTime, BuildChain, lDepth);
}

// Nanoseconds per unit of each row: its time over the units of all its
// threads; with --benchmark_repetitions, the median of the repetitions
// (reported after them).
std::map<std::string, double> g_mPerUnit;
// Heap bytes per unit of the rows that report them, likewise.
std::map<std::string, double> g_mHeapPerUnit;

class CPerUnitReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("items_per_second");
            const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || bMedian) && it != run.counters.end() &&
                it->second.value > 0.0)
                g_mPerUnit[run.run_name.function_name] = 1e9 / it->second.value;
            const auto itHeap = run.counters.find("heap_per_cycle");
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || bMedian) && itHeap != run.counters.end())
                g_mHeapPerUnit[run.run_name.function_name] = itHeap->second.value;
        }
    }
};

// One line of the table: a family at its smallest and largest size. The ratio
// is the cost per unit at the largest over the smallest, held at most to the
// target; for threads it is the throughput at the most threads over one
// thread, held at least to the target.
struct STableRow
{
    const char* szLabel;
    const char* szFamily;
    long lSmall, lLarge;
    bool bThroughput;
    double dTarget;  // 0: none
};

const STableRow kTable[] = {
    {"variables by yxCreateNumVar (ns/variable)", "variables_api", kWindow, 100000, false, 2.0},
    {"variables by text `global number vK` (ns/variable)", "variables_text", kWindow, 100000, false, 2.0},
    {"select private context and evaluate (ns)", "select_private", 1, 10000, false, 1.5},
    {"select public context and evaluate (ns)", "select_public", 1, 10000, false, 1.5},
    {"create private context (ns)", "create_private", 1, 10000, false, 1.5},
    {"create public context (ns)", "create_public", 1, 10000, false, 1.5},
    {"one-shot, threads (ns/evaluation, all threads)", "oneshot_threads", 1, 4, true, 3.2},
    {"kept by handle, threads (ns/run, all threads)", "kept_threads", 1, 4, true, 3.2},
    {"one-shot sum (ns/term)", "sum", 1000, 100000, false, 0.0},
    {"keep an expression (ns/expression)", "keep", kWindow, 100000, false, 0.0},
    {"build a text of assignments (ns/statement)", "statements", 10000, 100000, false, 1.5},
    {"define, run, delete a recursive operator (ns/cycle)", "operator_cycles", kCycleWindow, 40000, false, 1.5},
    {"define independent operators (ns/definition)", "definitions", 1000, 10000, false, 2.0},
    {"delete operators one by one (ns/deletion)", "deletions", 1000, 10000, false, 2.0},
    {"define, a third deleted, a fifth redefined (ns/def)", "mixed", 1000, 10000, false, 2.0},
    {"build a text over a chain of operators (ns/level)", "chain", 25, 250, false, 2.0},
};

void PrintTable()
{
    std::printf("\n%-52s %8s %12s %8s %12s %8s  %s\n", "family", "smallest", "ns/unit", "largest", "ns/unit", "ratio",
                "target");
    for (const STableRow& row : kTable) {
        const auto itSmall = g_mPerUnit.find(RowName(row.szFamily, row.lSmall));
        const auto itLarge = g_mPerUnit.find(RowName(row.szFamily, row.lLarge));
        if (itSmall == g_mPerUnit.end() || itLarge == g_mPerUnit.end())
            continue;
        const double dSmall = itSmall->second, dLarge = itLarge->second;
        const double dRatio = row.bThroughput ? dSmall / dLarge : dLarge / dSmall;
        std::printf("%-52s %8ld %12.1f %8ld %12.1f %8.2f  ", row.szLabel, row.lSmall, dSmall, row.lLarge, dLarge,
                    dRatio);
        if (row.dTarget == 0.0)
            std::printf("-\n");
        else if (row.bThroughput)
            std::printf(">= %.1f %s\n", row.dTarget, dRatio >= row.dTarget ? "met" : "not met");
        else
            std::printf("<= %.1f %s\n", row.dTarget, dRatio <= row.dTarget ? "met" : "not met");
        const auto itHeapSmall = g_mHeapPerUnit.find(RowName(row.szFamily, row.lSmall));
        const auto itHeapLarge = g_mHeapPerUnit.find(RowName(row.szFamily, row.lLarge));
        if (itHeapSmall != g_mHeapPerUnit.end() && itHeapLarge != g_mHeapPerUnit.end())
            std::printf("%-52s %8ld %12.0f %8ld %12.0f\n", "  heap left in use (bytes/unit)", row.lSmall,
                        itHeapSmall->second, row.lLarge, itHeapLarge->second);
    }
}

// The row alone, in the child: the engine started afresh, the library's
// options (but the filter) as given; its cost and heap per unit go to iFigure.
int RunRow(const std::string& name, const std::vector<std::string>& options, int iFigure)
{
    yxInitialize();
    std::vector<std::string> vArgs = {"bench_scaling", hostbench::kFilterOption + ("^" + name + "(/|$)")};
    vArgs.insert(vArgs.end(), options.begin(), options.end());
    std::vector<char*> vArgv;
    for (std::string& arg : vArgs)
        vArgv.push_back(&arg[0]);
    int argc = static_cast<int>(vArgv.size());
    benchmark::Initialize(&argc, vArgv.data());
    if (benchmark::ReportUnrecognizedArguments(argc, vArgv.data()))
        return 1;
    CPerUnitReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    yxUnloadYaxen();
    const auto it = g_mPerUnit.find(name);
    const auto itHeap = g_mHeapPerUnit.find(name);
    // The cost per unit, then the heap per unit (-1 when the row has none).
    const double adFigures[2] = {it != g_mPerUnit.end() ? it->second : 0.0,
                                 itHeap != g_mHeapPerUnit.end() ? itHeap->second : -1.0};
    return write(iFigure, adFigures, sizeof(adFigures)) == static_cast<ssize_t>(sizeof(adFigures)) ? 0 : 1;
}

// Each row runs in a child process of its own, so that it meets the heap as
// a fresh host has it: no earlier row leaves blocks or allocator thresholds
// behind (the cost of creating a context beside 10,000 others depends on
// them). The parent never starts the engine.
bool RunRowInChild(const std::string& name, const std::vector<std::string>& options)
{
    int aiPipe[2];
    if (pipe(aiPipe) != 0)
        return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(aiPipe[0]);
        const int iResult = RunRow(name, options, aiPipe[1]);
        std::fflush(stdout);
        _exit(iResult);
    }
    close(aiPipe[1]);
    double adFigures[2] = {0.0, -1.0};
    const bool bRead =
        pid > 0 && read(aiPipe[0], adFigures, sizeof(adFigures)) == static_cast<ssize_t>(sizeof(adFigures));
    close(aiPipe[0]);
    int iStatus = 0;
    const bool bEnded = pid > 0 && waitpid(pid, &iStatus, 0) == pid && WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
    if (bRead && adFigures[0] > 0.0)
        g_mPerUnit[name] = adFigures[0];
    if (bRead && adFigures[1] >= 0.0)
        g_mHeapPerUnit[name] = adFigures[1];
    return bEnded;
}
}  // namespace

// --benchmark_filter=REGEX picks the rows ("family/size") to run; other
// --benchmark_* options go to each row's process.
int main(int argc, char** argv)
{
    RegisterRows();
    const hostbench::SRowOptions sOptions = hostbench::ReadRowOptions(argc, argv);
    const std::regex& filter = sOptions.filter;
    const std::vector<std::string>& vOptions = sOptions.vPassOn;
    bool bAllRan = true;
    for (const std::string& name : g_vRows) {
        if (!std::regex_search(name, filter))
            continue;
        if (!RunRowInChild(name, vOptions)) {
            std::fprintf(stderr, "%s: its process failed\n", name.c_str());
            bAllRan = false;
        }
    }
    PrintTable();
    return bAllRan ? 0 : 1;
}
