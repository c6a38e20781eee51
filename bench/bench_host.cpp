// The engine as a host links it (libyaxen_shared.so, the public header only)
// beside muparser, exprtk and tinyexpr. Rows: kept texts run by handle while
// the host's variables change, small texts and long sums run once from text,
// the peak memory of one long one-shot sum, a kept loop, a kept recursive
// user operator, and the heap of a private context, of kept expressions and
// of a kept recursive operator after its run.
//
// Every row of every library runs alone in a fresh process (the program runs
// itself once per row), so each sees the heap as a plain host has it: no
// earlier row leaves blocks or allocator thresholds behind. The long one-shot
// sums and the peak memory run as the plain host program does, before
// anything else in their process allocates: the text made, the library set
// up, then the text evaluated 300,000 / terms + 3 times, timed by hand. After
// the rows a markdown table shows every library's figure per row, the
// engine's ratio against the row's reference and the target it is held to
// (CPU time, so a busy machine skews the ratios less than wall time would).
//
// muparser rows build when CMake finds it; exprtk and tinyexpr rows with
// -DYAXEN_BENCH_PEERS=ON (exprtk takes minutes to compile).
// --benchmark_filter=REGEX picks the rows ("<row>/<library>") to run; other
// --benchmark_* options go to each timed row's process (with
// --benchmark_repetitions=N the table shows each timed row's median).

#include "bench_host.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "YXYaxenAPI.h"

extern char** environ;

namespace hostbench {
namespace {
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

// Builds and runs a kept text; the handle is kept in vHandles for the caller to delete.
double KeepText(std::vector<unsigned long long>& vHandles, const std::string& text)
{
    vHandles.push_back(yxParseExp(text.c_str()));
    return yxEvalExpHndlToNum(vHandles.back());
}

// Heap of kept expressions. Each text is parsed once before: the buffers the
// context keeps and reuses for every text are the context's, not the
// expression's.
double KeptHeap(bool bLinear, bool bVariables)
{
    std::vector<unsigned long long> vHandles;
    vHandles.reserve(kKeptCopies);
    const std::string warm = bLinear ? kLinearText : HeapSum(bVariables);
    yxDeleteExp(yxParseExp(warm.c_str()));
    const auto keep = [&](const std::string& text) { return KeepText(vHandles, text); };
    const double dBytes =
        bLinear ? KeptCopyHeap(g_adVariables, keep) : KeptSumHeapPerTerm(bVariables, g_adVariables, keep);
    for (unsigned long long ullHandle : vHandles)
        yxDeleteExp(ullHandle);
    return dBytes;
}
}  // namespace

double EngineOneShot(const std::string& text) { return yxEvalExpStrToNum(text.c_str()); }

void AddEngineRows()
{
    for (int i = 0; i < kKeptCount; ++i)
        AddTimedRow(RowName(KeptRow(i), kEngine), [i](benchmark::State& state) { KeptByHandle(state, i); });
    for (int i = 0; i < kOneShotCount; ++i)
        AddTimedRow(RowName(OneShotRow(i), kEngine), [i](benchmark::State& state) { OneShot(state, i); });
    AddTimedRow(RowName(kLoopRow, kEngine), KeptLoop, benchmark::kMillisecond);
    AddTimedRow(RowName(kFactRow, kEngine), KeptFact, benchmark::kMicrosecond);
    AddFigureRow(RowName(kContextHeapRow, kEngine), PrivateContextHeap);
    AddFigureRow(RowName(kFactHeapRow, kEngine), KeptFactHeap);
    for (bool bVariables : {false, true})
        AddFigureRow(RowName(KeptHeapRow(bVariables), kEngine), [bVariables] { return KeptHeap(false, bVariables); });
    AddFigureRow(RowName(kLinearHeapRow, kEngine), [] { return KeptHeap(true, false); });
}

namespace {
// The long one-shot sums and the peak memory of one run as the plain host
// program does, first thing in their process: the text made, the library set
// up, then the loop, timed by hand. No allocation comes before them: whether
// glibc gives the top of the heap back after each run depends on the blocks
// earlier calls left (inside the benchmark runner a 1,000-term sum cost ten
// times what the plain host program measures with the same library).
struct SOneShotLibrary
{
    const char* szName;
    double (*eval)(const std::string&);
};

const SOneShotLibrary kOneShotLibraries[] = {
    {kEngine, EngineOneShot},
#ifdef YAXEN_HAVE_MUPARSER
    {"muparser", MuparserOneShot},
#endif
#ifdef YAXEN_HAVE_EXPRTK
    {"exprtk", ExprtkOneShot},
#endif
#ifdef YAXEN_HAVE_TINYEXPR
    {"tinyexpr", TinyexprOneShot},
#endif
};

double CpuNanoseconds()
{
    timespec sNow;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &sNow);
    return static_cast<double>(sNow.tv_sec) * 1e9 + static_cast<double>(sNow.tv_nsec);
}

// CPU ns per term of the plain host's loop (lTerms 0: the peak memory per
// term of one run of kPeakTerms terms); NaN when a value is wrong.
double PlainHostRow(const SOneShotLibrary& library, long lTerms)
{
    const std::string text = LiteralSum(lTerms > 0 ? lTerms : kPeakTerms);
    if (library.eval == EngineOneShot)
        yxInitialize();
    if (lTerms == 0) {
        double dValue = 0.0;
        const double dBytes = PeakResidentAbove([&] { dValue = library.eval(text); });
        return Close(dValue, LiteralSumValue(kPeakTerms)) ? dBytes / static_cast<double>(kPeakTerms) : std::nan("");
    }
    const long lRuns = SumRuns(lTerms);
    double dSum = 0.0;
    const double dStart = CpuNanoseconds();
    for (long l = 0; l < lRuns; ++l)
        dSum += library.eval(text);
    const double dTime = CpuNanoseconds() - dStart;
    return Close(dSum, static_cast<double>(lRuns) * LiteralSumValue(lTerms))
               ? dTime / static_cast<double>(lRuns * lTerms)
               : std::nan("");
}

// The row's name into szName (no heap: these rows run before anything allocates).
void PlainHostRowName(char* szName, size_t nSize, const SOneShotLibrary& library, long lTerms)
{
    if (lTerms > 0)
        std::snprintf(szName, nSize, "sum_%ld/%s", lTerms, library.szName);
    else
        std::snprintf(szName, nSize, "%s/%s", kPeakRow, library.szName);
}

// Calls visit(library, lTerms, name) for every such row until it returns true.
template <class FVisit>
void ForEachPlainHostRow(FVisit visit)
{
    char szName[64];
    const auto visitRow = [&](const SOneShotLibrary& library, long lTerms) {
        PlainHostRowName(szName, sizeof(szName), library, lTerms);
        return visit(library, lTerms, static_cast<const char*>(szName));
    };
    for (const SOneShotLibrary& library : kOneShotLibraries) {
        for (long lTerms : kSumTerms)
            if (visitRow(library, lTerms))
                return;
        if (visitRow(library, 0))
            return;
    }
}

// One row of one library: a timed benchmark or a figure measured once.
struct SRow
{
    std::string name;
    std::function<void(benchmark::State&)> run;
    benchmark::TimeUnit eUnit;
    long lIterations;
    std::function<double()> measure;
};

std::vector<SRow>& Rows()
{
    static std::vector<SRow> s_vRows;
    return s_vRows;
}

// Every figure of the run by row name: CPU ns per call or per unit, bytes, ratios.
std::map<std::string, double> g_mFigures;

const char kFigureTag[] = "@figure ";

// The line a row's process prints for the driver to collect.
void PrintFigure(const std::string& name, double dValue, const char* szUnit)
{
    if (std::isnan(dValue))
        std::printf("%-32s skipped: wrong value, or the text is refused\n", name.c_str());
    else
        std::printf("%-32s %14.1f %s\n%s%s %.17g\n", name.c_str(), dValue, szUnit, kFigureTag, name.c_str(), dValue);
}

// Prints a timed row's CPU time per iteration (or per unit) in nanoseconds,
// under the row's name. With repetitions the median comes last, so it is the
// figure the table shows.
class CRowReporter : public benchmark::BenchmarkReporter
{
public:
    explicit CRowReporter(const std::string& name) : m_name(name) {}
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::printf("%-32s skipped: %s\n", m_name.c_str(), run.error_message.c_str());
                continue;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto it = run.counters.find("s_per_unit");
            const bool bPerUnit = it != run.counters.end();
            std::string unit = bPerUnit ? "ns CPU per unit" : "ns CPU";
            if (run.run_type == Run::RT_Aggregate)
                unit += ", median";
            PrintFigure(m_name,
                        bPerUnit ? it->second.value * 1e9
                                 : run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit),
                        unit.c_str());
        }
    }

private:
    std::string m_name;
};

// Runs one row in this process: the engine is set up only for its own rows,
// as a host of another library would not load it.
int RunRow(const SRow& row, int argc, char** argv)
{
    const bool bEngine = row.name.compare(row.name.size() - std::strlen(kEngine), std::string::npos, kEngine) == 0;
    if (bEngine && (!yxInitialize() || !LinkVariables())) {
        std::fprintf(stderr, "cannot set up the engine and its host variables\n");
        return 1;
    }
    if (row.measure) {
        PrintFigure(row.name, row.measure(), "bytes");
    } else {
        benchmark::internal::Benchmark* pBenchmark = benchmark::RegisterBenchmark(row.name.c_str(), row.run);
        pBenchmark->Unit(row.eUnit);
        if (row.lIterations > 0)
            pBenchmark->Iterations(row.lIterations);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        CRowReporter reporter(row.name);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    }
    std::fflush(stdout);
    if (bEngine)
        yxUnloadYaxen();
    return 0;
}

const char kRowOption[] = "--yaxen_row=";

// Starts this program again for one row, its output into a pipe; gives the
// pipe's reading end, or -1.
int SpawnRow(const std::string& exe, const std::string& name, const std::vector<std::string>& options, pid_t& pid)
{
    std::vector<std::string> vArgs = {exe, kRowOption + name};
    vArgs.insert(vArgs.end(), options.begin(), options.end());
    std::vector<char*> vArgv;
    for (std::string& arg : vArgs)
        vArgv.push_back(&arg[0]);
    vArgv.push_back(nullptr);
    int aiPipe[2];
    if (pipe(aiPipe) != 0)
        return -1;
    posix_spawn_file_actions_t sActions;
    posix_spawn_file_actions_init(&sActions);
    posix_spawn_file_actions_adddup2(&sActions, aiPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&sActions, aiPipe[0]);
    posix_spawn_file_actions_addclose(&sActions, aiPipe[1]);
    const int iSpawned = posix_spawn(&pid, exe.c_str(), &sActions, nullptr, vArgv.data(), environ);
    posix_spawn_file_actions_destroy(&sActions);
    close(aiPipe[1]);
    if (iSpawned == 0)
        return aiPipe[0];
    close(aiPipe[0]);
    return -1;
}

// Passes a row's output on and keeps the figures it reports.
void CollectFigures(std::FILE* pOutput)
{
    char szLine[512];
    while (std::fgets(szLine, sizeof(szLine), pOutput) != nullptr) {
        if (std::strncmp(szLine, kFigureTag, std::strlen(kFigureTag)) != 0) {
            std::fputs(szLine, stdout);
            continue;
        }
        char szName[256];
        double dValue = 0.0;
        if (std::sscanf(szLine + std::strlen(kFigureTag), "%255s %lf", szName, &dValue) == 2)
            g_mFigures[szName] = dValue;
    }
    std::fflush(stdout);
}

// Runs one row in a new process of this program; true when it ended well.
bool RunRowProcess(const std::string& exe, const std::string& name, const std::vector<std::string>& options)
{
    pid_t pid = 0;
    const int iOutput = SpawnRow(exe, name, options, pid);
    if (iOutput < 0)
        return false;
    std::FILE* pOutput = fdopen(iOutput, "r");
    if (pOutput != nullptr) {
        CollectFigures(pOutput);
        std::fclose(pOutput);
    } else {
        close(iOutput);
    }
    int iStatus = 0;
    return waitpid(pid, &iStatus, 0) == pid && WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

const double* Figure(const std::string& name)
{
    const auto it = g_mFigures.find(name);
    return it != g_mFigures.end() && !std::isnan(it->second) ? &it->second : nullptr;
}

const char* const kLibraries[] = {kEngine, "muparser", "exprtk", "tinyexpr"};

// Cost per term of a long sum over that of 1,000 terms, for each library.
std::string CostRatioRow(long lTerms) { return "cost_" + std::to_string(lTerms) + "_per_1000"; }

void AddCostRatios()
{
    for (const char* szLibrary : kLibraries)
        for (long lTerms : {3000L, 100000L}) {
            const double* pdLong = Figure(RowName(SumRow(lTerms), szLibrary));
            const double* pdShort = Figure(RowName(SumRow(1000), szLibrary));
            if (pdLong != nullptr && pdShort != nullptr)
                g_mFigures[RowName(CostRatioRow(lTerms), szLibrary)] = *pdLong / *pdShort;
        }
}

// One line of the table: the figures of `row` for every library, and the
// engine's against the reference figure (`row` of `szReference`); without a
// reference the target bounds the engine's figure itself. dTarget 0: no target.
struct STableRow
{
    std::string label, row;
    const char* szReference;
    double dTarget;
    std::string target;
};

std::vector<STableRow> TableRows()
{
    std::vector<STableRow> vRows;
    for (int i = 0; i < kKeptCount; ++i)
        vRows.push_back(
            {std::string("kept `") + kKeptTexts[i] + "` by handle (ns)", KeptRow(i), "muparser", 2.0, "at most 2.0×"});
    for (int i = 0; i < kOneShotCount; ++i)
        vRows.push_back(
            {std::string("one-shot `") + kOneShotTexts[i] + "` (ns)", OneShotRow(i), "muparser", 0.5, "at most 0.5×"});
    vRows.push_back({"one-shot sum of 1,000 terms (ns/term)", SumRow(1000), "muparser", 0.0, ""});
    vRows.push_back({"one-shot sum of 3,000 terms (ns/term)", SumRow(3000), "muparser", 1.0, "at most 1.0×"});
    vRows.push_back({"one-shot sum of 10,000 terms (ns/term)", SumRow(10000), "muparser", 0.0, ""});
    vRows.push_back({"one-shot sum of 100,000 terms (ns/term)", SumRow(100000), "exprtk", 0.0, ""});
    vRows.push_back({"one-shot cost per term, 3,000 / 1,000 terms", CostRatioRow(3000), nullptr, 1.3, "at most 1.3"});
    vRows.push_back(
        {"one-shot cost per term, 100,000 / 1,000 terms", CostRatioRow(100000), nullptr, 1.5, "at most 1.5"});
    vRows.push_back(
        {"peak RSS of one one-shot, 100,000 terms (bytes/term)", kPeakRow, nullptr, 400.0, "at most 400 B/term"});
    vRows.push_back({"kept while loop (ns/iteration)", kLoopRow, "exprtk", 2.0, "at most 2.0×"});
    vRows.push_back({"kept recursive fact(20) (ns)", kFactRow, "exprtk", 10.0, "at most 10.0×"});
    vRows.push_back({"heap of a private context (bytes)", kContextHeapRow, nullptr, 48.0 * 1024.0, "at most 48 KiB"});
    vRows.push_back(
        {"heap of a kept recursive fact(20) after its run (bytes)", kFactHeapRow, "exprtk", 1.5, "at most 1.5×"});
    vRows.push_back(
        {"heap of a kept sum of literals (bytes/term)", KeptHeapRow(false), nullptr, 350.0, "at most 350 B/term"});
    vRows.push_back(
        {"heap of a kept sum of variables (bytes/term)", KeptHeapRow(true), nullptr, 350.0, "at most 350 B/term"});
    vRows.push_back({std::string("heap of one kept `") + kLinearText + "` (bytes)", kLinearHeapRow, nullptr, 600.0,
                     "at most 600 B"});
    return vRows;
}

// Three significant figures or so; ratios keep two decimals.
std::string Format(double dValue, bool bRatio)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), bRatio ? "%.2f" : std::fabs(dValue) >= 100.0 ? "%.0f" : "%.1f", dValue);
    return szText;
}

void PrintTable()
{
    std::printf("\n| row |");
    for (const char* szLibrary : kLibraries)
        std::printf(" %s |", szLibrary);
    std::printf(" engine ratio | target |\n|---|---|---|---|---|---|---|\n");
    for (const STableRow& row : TableRows()) {
        const double* pdEngine = Figure(RowName(row.row, kEngine));
        if (pdEngine == nullptr)
            continue;
        const bool bRatio = row.row.compare(0, 5, "cost_") == 0;
        std::printf("| %s |", row.label.c_str());
        for (const char* szLibrary : kLibraries) {
            const double* pdValue = Figure(RowName(row.row, szLibrary));
            std::printf(" %s |", pdValue != nullptr ? Format(*pdValue, bRatio).c_str() : "-");
        }
        const double* pdReference = row.szReference != nullptr ? Figure(RowName(row.row, row.szReference)) : nullptr;
        const double dBounded = pdReference != nullptr ? *pdEngine / *pdReference : *pdEngine;
        if (pdReference != nullptr)
            std::printf(" %s× %s |", Format(dBounded, true).c_str(), row.szReference);
        else
            std::printf(" - |");
        if (row.dTarget == 0.0 || (row.szReference != nullptr && pdReference == nullptr))
            std::printf(" %s |\n", row.target.empty() ? "-" : row.target.c_str());
        else
            std::printf(" %s, %s |\n", row.target.c_str(), dBounded <= row.dTarget ? "met" : "not met");
    }
}

// Runs every row that the filter picks, each in a process of its own, then prints the table.
int RunAllRows(int argc, char** argv)
{
    const hostbench::SRowOptions sOptions = hostbench::ReadRowOptions(argc, argv);
    const std::regex& filter = sOptions.filter;
    const std::vector<std::string>& vOptions = sOptions.vPassOn;
    char szExe[4096];
    const ssize_t nExe = readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
    if (nExe <= 0) {
        std::fprintf(stderr, "cannot find this program's file\n");
        return 1;
    }
    const std::string exe(szExe, static_cast<size_t>(nExe));
    bool bAllRan = true;
    for (const SRow& row : Rows()) {
        if (!std::regex_search(row.name, filter))
            continue;
        if (!RunRowProcess(exe, row.name, vOptions)) {
            std::fprintf(stderr, "%s: its process failed\n", row.name.c_str());
            bAllRan = false;
        }
    }
    AddCostRatios();
    PrintTable();
    return bAllRan ? 0 : 1;
}

// Runs the named row if it is one of the plain host's; -1 if it is not.
int RunPlainHostRow(const char* szRow)
{
    int iResult = -1;
    ForEachPlainHostRow([&](const SOneShotLibrary& library, long lTerms, const char* szName) {
        if (std::strcmp(szName, szRow) != 0)
            return false;
        PrintFigure(szName, PlainHostRow(library, lTerms), lTerms > 0 ? "ns CPU per unit" : "bytes");
        iResult = 0;
        return true;
    });
    return iResult;
}

void AddPlainHostRows();
}  // namespace

void AddTimedRow(const std::string& name, std::function<void(benchmark::State&)> run, benchmark::TimeUnit eUnit,
                 long lIterations)
{
    Rows().push_back({name, std::move(run), eUnit, lIterations, nullptr});
}

void AddFigureRow(const std::string& name, std::function<double()> measure)
{
    Rows().push_back({name, nullptr, benchmark::kNanosecond, 0, std::move(measure)});
}

namespace {
void AddPlainHostRows()
{
    ForEachPlainHostRow([](const SOneShotLibrary& library, long lTerms, const char* szName) {
        AddFigureRow(szName, [&library, lTerms] { return PlainHostRow(library, lTerms); });
        return false;
    });
}
}  // namespace
}  // namespace hostbench

int main(int argc, char** argv)
{
    using namespace hostbench;
    const size_t nRowOption = std::strlen(kRowOption);
    if (argc >= 2 && std::strncmp(argv[1], kRowOption, nRowOption) == 0) {
        const int iResult = RunPlainHostRow(argv[1] + nRowOption);
        if (iResult >= 0)
            return iResult;
    }
    AddEngineRows();
    AddPlainHostRows();
#ifdef YAXEN_HAVE_MUPARSER
    AddMuparserRows();
#endif
#ifdef YAXEN_HAVE_EXPRTK
    AddExprtkRows();
#endif
#ifdef YAXEN_HAVE_TINYEXPR
    AddTinyexprRows();
#endif
    if (argc < 2 || std::strncmp(argv[1], kRowOption, nRowOption) != 0)
        return RunAllRows(argc, argv);
    const std::string name = argv[1] + nRowOption;
    argv[1] = argv[0];
    for (const SRow& row : Rows())
        if (row.name == name)
            return RunRow(row, argc - 1, argv + 1);
    std::fprintf(stderr, "no row %s\n", name.c_str());
    return 1;
}
