// The engine side by side with muparser and with native C++, in one process:
// one-shot text to number, kept expressions whose variables change between
// runs (in process and by handle through the exported functions), and the
// cost per unit of converting long sums and deep nesting. After the runs a
// table of ratios is printed: engine CPU time over the other's (CPU time, so
// a busy machine skews the ratios less than wall time would).
//
// muparser rows build only when CMake found muparser (YAXEN_HAVE_MUPARSER).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_context.h"
#include "bench_heap.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXPostFixer.h"
#include "YXSymbolTable.h"
#include "YXYaxenAPI.h"

#ifdef YAXEN_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace
{
const char* const kOneShotTexts[] = {"1+2*3", "(1+2)*(3-4)/5", "((1+2)*(3+4)*(5+6))/((7-8)*(9-10)+1)",
                                     "2^10-3^5+7/4*(1+2+3+4+5+6+7+8+9)"};
const double kOneShotValues[] = {7.0, -0.6, 231.0 / 2.0, 1024.0 - 243.0 + 7.0 / 4.0 * 45.0};
constexpr int kOneShotCount = 4;

// Kept texts over a to e. b..e hold fixed values; a changes before every run.
const char* const kKeptTexts[] = {"a+b*c", "(a+b)*(c-d)/e", "a*b*c*d*e"};
constexpr int kKeptCount = 3;
const double kB = 2.5, kC = 7.0, kD = 3.0, kE = 2.0;

double Native(int iText, double a, double b, double c, double d, double e)
{
    switch (iText)
    {
    case 0: return a + b * c;
    case 1: return (a + b) * (c - d) / e;
    default: return a * b * c * d * e;
    }
}

// The value of a for the i-th run: changes every run, stays small.
inline double NextA(double a) { return a < 1000.0 ? a + 0.25 : 0.5; }

// ---------------------------------------------------------------------------
// Engine in process: an initialised context with global variables a to e.
class CEngineContext : public CBenchContext
{
public:
    CEngineContext() : CBenchContext({0.5, kB, kC, kD, kE}) {}
};

bool Close(double dValue, double dExpected) { return std::fabs(dValue - dExpected) <= 1e-9 * (1.0 + std::fabs(dExpected)); }

void OneShotEngineInProcess(benchmark::State& state, int iText)
{
    CEngineContext context;
    std::unique_ptr<CYXExpression> pCheck = context.Compile(kOneShotTexts[iText], false);
    if (pCheck == nullptr || !Close(pCheck->Evaluate(), kOneShotValues[iText]))
        return state.SkipWithError("engine gives a wrong value");
    for (auto _ : state)
    {
        std::unique_ptr<CYXExpression> pExpression = context.Compile(kOneShotTexts[iText], false);
        benchmark::DoNotOptimize(pExpression->Evaluate());
    }
}

void OneShotEngineExported(benchmark::State& state, int iText)
{
    if (!Close(yxEvalExpStrToNum(kOneShotTexts[iText]), kOneShotValues[iText]))
        return state.SkipWithError("engine gives a wrong value");
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpStrToNum(kOneShotTexts[iText]));
}

void KeptEngineInProcess(benchmark::State& state, int iText)
{
    CEngineContext context;
    std::unique_ptr<CYXExpression> pExpression = context.Compile(kKeptTexts[iText], true);
    if (pExpression == nullptr)
        return state.SkipWithError("engine cannot build the text");
    CYXDatum* pA = context.m_vVariables[0];
    double a = 0.5;
    for (int i = 0; i < 3; ++i)
    {
        a = NextA(a);
        pA->SetValue(0, &a);
        if (!Close(pExpression->Evaluate(), Native(iText, a, kB, kC, kD, kE)))
            return state.SkipWithError("engine does not follow the changed variable");
    }
    for (auto _ : state)
    {
        a = NextA(a);
        pA->SetValue(0, &a);
        benchmark::DoNotOptimize(pExpression->Evaluate());
    }
}

// Through the exported functions the changing operand is `last` (the host
// cannot set variables there yet): each run feeds on the previous result, the
// other operands are the numbers b..e below, chosen so the value stays bounded.
// muparser runs the same texts with `a` for `last`, set to its previous result.
const char* const kKeptByHandleTexts[] = {"last+0.5*2", "(last+0.5)*(2-0.25)/4", "last*0.5*2*0.25*4"};
const char* const kKeptRecurrenceTexts[] = {"a+0.5*2", "(a+0.5)*(2-0.25)/4", "a*0.5*2*0.25*4"};
double Recur(int iText, double a) { return Native(iText, a, 0.5, 2.0, 0.25, 4.0); }

void KeptEngineByHandle(benchmark::State& state, int iText)
{
    const unsigned long long ullHandle = yxParseExp(kKeptByHandleTexts[iText]);
    if (ullHandle == 0)
        return state.SkipWithError("engine cannot build the text");
    yxEvalExpStrToNum("1");
    double a = 1.0;
    for (int i = 0; i < 3; ++i)
    {
        a = Recur(iText, a);
        if (!Close(yxEvalExpHndlToNum(ullHandle), a))
        {
            yxDeleteExp(ullHandle);
            return state.SkipWithError("engine does not follow last");
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpHndlToNum(ullHandle));
    yxDeleteExp(ullHandle);
}

// By handle over host-linked global variables a to e; a changes every run.
void KeptEngineLinked(benchmark::State& state, int iText)
{
    static double s_dVars[5] = {0.5, kB, kC, kD, kE};
    // Linked once for the process: a name links once.
    static const bool s_bLinked = [] {
        const char* const kNames[] = {"a", "b", "c", "d", "e"};
        bool bLinked = true;
        for (int i = 0; i < 5; ++i)
            bLinked = yxLinkNumVar('G', kNames[i], &s_dVars[i]) && bLinked;
        return bLinked;
    }();
    if (!s_bLinked)
        return state.SkipWithError("cannot link the variables");
    const unsigned long long ullHandle = yxParseExp(kKeptTexts[iText]);
    if (ullHandle == 0)
        return state.SkipWithError("engine cannot build the text");
    double& a = s_dVars[0];
    for (int i = 0; i < 3; ++i)
    {
        a = NextA(a);
        if (!Close(yxEvalExpHndlToNum(ullHandle), Native(iText, a, kB, kC, kD, kE)))
        {
            yxDeleteExp(ullHandle);
            return state.SkipWithError("engine does not follow the linked variable");
        }
    }
    for (auto _ : state)
    {
        a = NextA(a);
        benchmark::DoNotOptimize(yxEvalExpHndlToNum(ullHandle));
    }
    yxDeleteExp(ullHandle);
}

// Kept by handle, the careful numeric steps on ordinary operands: roots of
// whole degrees (3, and 7, whose residual takes the squaring chain), a cube
// root and a complex quotient (complex results are
// allowed for the run), each beside the native call that gives its value.
// The operand is a variable, so the step runs each time rather than being
// worked out once when the text is built.
const char* const kKeptNumericTexts[] = {"root(3, x)", "cbrt(x)", "(1|_2)/(x|_4)", "root(7, x)"};
constexpr int kKeptNumericCount = 4;

double NativeNumeric(int iText, double x, double& dImag)
{
    dImag = 0.0;
    switch (iText) {
    case 0: return std::pow(x, 1.0 / 3.0);
    case 1: return std::cbrt(x);
    case 3: return std::pow(x, 1.0 / 7.0);
    default: {
        const std::complex<double> q = std::complex<double>(1.0, 2.0) / std::complex<double>(x, 4.0);
        dImag = q.imag();
        return q.real();
    }
    }
}

const double kNumericOperands[] = {27.0, 8.0, 3.0, 128.0};

void KeptNumericByHandle(benchmark::State& state, int iText)
{
    const bool bWasAllowed = yxGetAllowComplexResults();
    yxSetAllowComplexResults(true);
    double x = kNumericOperands[iText];
    yxLinkNumVar('G', "x", &x);
    const unsigned long long ullHandle = yxParseExp(kKeptNumericTexts[iText]);
    if (ullHandle == 0) {
        yxDeleteVar('G', "x");
        yxSetAllowComplexResults(bWasAllowed);
        return state.SkipWithError("engine cannot build the text");
    }
    double dImag = 0.0;
    double dNativeImag = 0.0;
    const double dReal = yxEvalExpHndlToComp(ullHandle, &dImag);
    const double dNative = NativeNumeric(iText, kNumericOperands[iText], dNativeImag);
    if (!Close(dReal, dNative) || !Close(dImag, dNativeImag)) {
        yxDeleteExp(ullHandle);
        yxDeleteVar('G', "x");
        yxSetAllowComplexResults(bWasAllowed);
        return state.SkipWithError("engine gives a wrong value");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpHndlToComp(ullHandle, &dImag));
    yxDeleteExp(ullHandle);
    yxDeleteVar('G', "x");
    yxSetAllowComplexResults(bWasAllowed);
}

void KeptNumericNative(benchmark::State& state, int iText)
{
    double x = kNumericOperands[iText];
    double dImag = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(NativeNumeric(iText, x, dImag));
        benchmark::DoNotOptimize(dImag);
    }
}

void KeptNative(benchmark::State& state, int iText)
{
    double a = 0.5;
    double b = kB, c = kC, d = kD, e = kE;
    for (auto _ : state)
    {
        a = NextA(a);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(e);
        benchmark::DoNotOptimize(Native(iText, a, b, c, d, e));
    }
}

#ifdef YAXEN_HAVE_MUPARSER
void OneShotMuparser(benchmark::State& state, int iText)
{
    mu::Parser parser;
    parser.SetExpr(kOneShotTexts[iText]);
    if (!Close(parser.Eval(), kOneShotValues[iText]))
        return state.SkipWithError("muparser gives a wrong value");
    for (auto _ : state)
    {
        parser.SetExpr(kOneShotTexts[iText]);
        benchmark::DoNotOptimize(parser.Eval());
    }
}

void KeptMuparser(benchmark::State& state, int iText)
{
    double a = 0.5, b = kB, c = kC, d = kD, e = kE;
    mu::Parser parser;
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.DefineVar("c", &c);
    parser.DefineVar("d", &d);
    parser.DefineVar("e", &e);
    parser.SetExpr(kKeptTexts[iText]);
    for (auto _ : state)
    {
        a = NextA(a);
        benchmark::DoNotOptimize(parser.Eval());
    }
}

// The by-handle recurrence, with a as muparser's `last`.
void KeptMuparserRecurrence(benchmark::State& state, int iText)
{
    double a = 1.0;
    mu::Parser parser;
    parser.DefineVar("a", &a);
    parser.SetExpr(kKeptRecurrenceTexts[iText]);
    for (int i = 0; i < 3; ++i)
    {
        const double dExpected = Recur(iText, a);
        if (!Close(a = parser.Eval(), dExpected))
            return state.SkipWithError("muparser gives a wrong value");
    }
    for (auto _ : state)
        a = parser.Eval();
    benchmark::DoNotOptimize(a);
}
#endif

// ---------------------------------------------------------------------------
// Conversion cost per unit: a sum of n terms, and n nested brackets.
std::string SumText(long n)
{
    std::string text = "1";
    for (long i = 1; i < n; ++i)
        text += "+1";
    return text;
}

std::string NestText(long n) { return std::string(static_cast<size_t>(n), '(') + "1" + std::string(static_cast<size_t>(n), ')'); }

// Seconds per term or level; the ratio table shows it in nanoseconds.
benchmark::Counter PerUnit(long n)
{
    return benchmark::Counter(static_cast<double>(n),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Convert(benchmark::State& state, bool bNest)
{
    const long n = static_cast<long>(state.range(0));
    const std::string text = bNest ? NestText(n) : SumText(n);
    CEngineContext context;
    if (!context.m_bReady || context.m_executor.m_pPostFixer->ConvertExpression(text.c_str()) != 0)
        return state.SkipWithError("engine cannot convert the text");
    for (auto _ : state)
        benchmark::DoNotOptimize(context.m_executor.m_pPostFixer->ConvertExpression(text.c_str()));
    state.counters["s_per_unit"] = PerUnit(n);
}

// Check and revert of a long sum against converting it: yxCheckExp converts
// and reverts; the revert row reverts the postfix text alone.
constexpr long kLongSumTerms = 100000;

void CheckLongSum(benchmark::State& state)
{
    const std::string text = SumText(kLongSumTerms);
    if (yxCheckExp(text.c_str()) == nullptr || yxGetLastErrorID() != 0)
        return state.SkipWithError("engine cannot check the text");
    for (auto _ : state)
        benchmark::DoNotOptimize(yxCheckExp(text.c_str()));
    state.counters["s_per_unit"] = PerUnit(kLongSumTerms);
}

void RevertLongSum(benchmark::State& state)
{
    const std::string text = SumText(kLongSumTerms);
    CEngineContext context;
    CYXPostFixer* pPostFixer = context.m_executor.m_pPostFixer;
    if (!context.m_bReady || pPostFixer->ConvertExpression(text.c_str()) != 0)
        return state.SkipWithError("engine cannot convert the text");
    const std::string postfix = pPostFixer->GetPostfixText();
    CYXTextBuffer out;
    for (auto _ : state)
        benchmark::DoNotOptimize(pPostFixer->RevertExpression(postfix.c_str(), -1, out, 'D'));
    state.counters["s_per_unit"] = PerUnit(kLongSumTerms);
}

// ---------------------------------------------------------------------------
// Memory per term: the process's allocations are counted (malloc, calloc,
// realloc and free below forward to glibc and keep the bytes in use and
// their peak), and the peak above the bytes in use before a call is divided
// by the terms of the sum it converted or evaluated.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

std::atomic<long long> g_llInUse{0};
std::atomic<long long> g_llPeak{0};

void CountIn(void* p)
{
    if (p == nullptr)
        return;
    const long long llNow = g_llInUse += static_cast<long long>(malloc_usable_size(p));
    long long llPeak = g_llPeak.load();
    while (llNow > llPeak && !g_llPeak.compare_exchange_weak(llPeak, llNow)) {
    }
}

void CountOut(void* p)
{
    if (p != nullptr)
        g_llInUse -= static_cast<long long>(malloc_usable_size(p));
}

// Peak bytes per term above the bytes in use before the call.
template <typename FCall>
double PeakPerTerm(long lTerms, FCall call)
{
    g_llPeak = g_llInUse.load();
    const long long llBefore = g_llInUse.load();
    call();
    return static_cast<double>(g_llPeak.load() - llBefore) / static_cast<double>(lTerms);
}

// Measured before the timed runs, while the contexts' buffers are fresh
// (they keep their largest size); printed after the ratios.
std::vector<std::pair<std::string, double>> MeasureMemoryPerTerm()
{
    constexpr long kTerms = 100000;
    const std::string text = SumText(kTerms);
    std::vector<std::pair<std::string, double>> vRows;
    {
        CEngineContext context;
        CYXPostFixer* pPostFixer = context.m_executor.m_pPostFixer;
        vRows.emplace_back("conversion to postfix text",
                           PeakPerTerm(kTerms, [&] { pPostFixer->ConvertExpression(text.c_str()); }));
    }
    {
        CEngineContext context;
        vRows.emplace_back("conversion and expression build (kept, not run)", PeakPerTerm(kTerms, [&] {
                               std::unique_ptr<CYXExpression> pExpression = context.Compile(text.c_str(), false);
                           }));
    }
    vRows.emplace_back("yxCheckExp (conversion and reverted text)",
                       PeakPerTerm(kTerms, [&] { yxCheckExp(text.c_str()); }));
    vRows.emplace_back("yxEvalExpStrToNum (one-shot evaluation)",
                       PeakPerTerm(kTerms, [&] { yxEvalExpStrToNum(text.c_str()); }));
    return vRows;
}

// ---------------------------------------------------------------------------
// A by-text call while other threads hold thread records: n - 1 threads each
// make one call (which gives them a record) and wait, alive, until the runs
// of this row are over.
class CIdleRecordThreads
{
public:
    explicit CIdleRecordThreads(long lCount)
    {
        pthread_attr_t sAttr;
        pthread_attr_init(&sAttr);
        pthread_attr_setstacksize(&sAttr, 256 * 1024);
        for (long i = 0; i < lCount; ++i) {
            pthread_t nThread;
            if (pthread_create(&nThread, &sAttr, &CIdleRecordThreads::Run, this) != 0)
                break;
            m_vThreads.push_back(nThread);
        }
        pthread_attr_destroy(&sAttr);
        std::unique_lock<std::mutex> lock(m_mtx);
        m_cv.wait(lock, [this] { return m_lReady == static_cast<long>(m_vThreads.size()); });
    }
    ~CIdleRecordThreads()
    {
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_bDone = true;
        }
        m_cv.notify_all();
        for (pthread_t nThread : m_vThreads)
            pthread_join(nThread, nullptr);
    }
    long Count() const { return static_cast<long>(m_vThreads.size()); }

private:
    static void* Run(void* pArg)
    {
        CIdleRecordThreads* pSelf = static_cast<CIdleRecordThreads*>(pArg);
        yxEvalExpStrToNum("1");
        std::unique_lock<std::mutex> lock(pSelf->m_mtx);
        ++pSelf->m_lReady;
        pSelf->m_cv.notify_all();
        pSelf->m_cv.wait(lock, [pSelf] { return pSelf->m_bDone; });
        return nullptr;
    }

    std::vector<pthread_t> m_vThreads;
    std::mutex m_mtx;
    std::condition_variable m_cv;
    long m_lReady = 0;
    bool m_bDone = false;
};

void ByTextWithRecords(benchmark::State& state)
{
    const long lRecords = static_cast<long>(state.range(0));
    CIdleRecordThreads threads(lRecords - 1);
    if (threads.Count() != lRecords - 1)
        return state.SkipWithError("cannot start the threads");
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpStrToNum("1+2*3"));
}

void RegisterRecordRows()
{
    benchmark::RegisterBenchmark("bytext/records", ByTextWithRecords)->Arg(1)->Arg(100)->Arg(1000);
}

// ---------------------------------------------------------------------------
// Registration, and the ratio table printed after the runs.
struct SRatio
{
    std::string label, numerator, denominator;
};
std::vector<SRatio> g_vRatios;

void Register(const std::string& name, void (*fn)(benchmark::State&, int), int iText)
{
    benchmark::RegisterBenchmark(name.c_str(), fn, iText);
}

// Check and revert of a 100,000-term sum, each against converting it.
void RegisterLongSumRows()
{
    benchmark::RegisterBenchmark("check/sum/100000", CheckLongSum)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("revert/sum/100000", RevertLongSum)->Unit(benchmark::kMillisecond);
    g_vRatios.push_back({"check (yxCheckExp) of a 100,000-term sum vs converting it, per term", "check/sum/100000",
                         "convert/sum/100000"});
    g_vRatios.push_back(
        {"revert of a 100,000-term sum vs converting it, per term", "revert/sum/100000", "convert/sum/100000"});
}

void RegisterAll()
{
    for (int i = 0; i < kOneShotCount; ++i)
    {
        const std::string tag = "/" + std::to_string(i);
        Register("oneshot/engine_exported" + tag, OneShotEngineExported, i);
        Register("oneshot/engine_inprocess" + tag, OneShotEngineInProcess, i);
#ifdef YAXEN_HAVE_MUPARSER
        Register("oneshot/muparser" + tag, OneShotMuparser, i);
        g_vRatios.push_back({std::string("one-shot ") + kOneShotTexts[i] + ", exported vs muparser",
                             "oneshot/engine_exported" + tag, "oneshot/muparser" + tag});
#endif
    }
    for (int i = 0; i < kKeptCount; ++i)
    {
        const std::string tag = "/" + std::to_string(i);
        Register("kept/engine_inprocess" + tag, KeptEngineInProcess, i);
        Register("kept/engine_byhandle" + tag, KeptEngineByHandle, i);
        Register("kept/engine_linked" + tag, KeptEngineLinked, i);
        Register("kept/native" + tag, KeptNative, i);
        g_vRatios.push_back({std::string("kept ") + kKeptTexts[i] + ", in process vs native",
                             "kept/engine_inprocess" + tag, "kept/native" + tag});
#ifdef YAXEN_HAVE_MUPARSER
        Register("kept/muparser" + tag, KeptMuparser, i);
        Register("kept/muparser_last" + tag, KeptMuparserRecurrence, i);
        g_vRatios.push_back({std::string("kept ") + kKeptTexts[i] + ", in process vs muparser",
                             "kept/engine_inprocess" + tag, "kept/muparser" + tag});
        g_vRatios.push_back({std::string("kept ") + kKeptTexts[i] + ", by handle, linked vs muparser Eval",
                             "kept/engine_linked" + tag, "kept/muparser" + tag});
        g_vRatios.push_back({std::string("kept ") + kKeptByHandleTexts[i] + ", by handle vs muparser Eval",
                             "kept/engine_byhandle" + tag, "kept/muparser_last" + tag});
#endif
    }
    for (int i = 0; i < kKeptNumericCount; ++i) {
        const std::string tag = "/" + std::to_string(i);
        Register("kept/numeric_byhandle" + tag, KeptNumericByHandle, i);
        Register("kept/numeric_native" + tag, KeptNumericNative, i);
        g_vRatios.push_back({std::string("kept ") + kKeptNumericTexts[i] + ", by handle vs native",
                             "kept/numeric_byhandle" + tag, "kept/numeric_native" + tag});
    }
    for (const char* szKind : {"sum", "nest"})
    {
        const bool bNest = szKind[0] == 'n';
        benchmark::RegisterBenchmark((std::string("convert/") + szKind).c_str(), Convert, bNest)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMicrosecond);
        const std::string base = std::string("convert/") + szKind + "/";
        g_vRatios.push_back({std::string("convert ") + szKind + ", per unit at 100,000 vs 1,000", base + "100000",
                             base + "1000"});
    }
    RegisterLongSumRows();
    RegisterRecordRows();
    g_vRatios.push_back({"by-text call, 100 thread records vs 1", "bytext/records/100", "bytext/records/1"});
    g_vRatios.push_back({"by-text call, 1,000 thread records vs 1", "bytext/records/1000", "bytext/records/1"});
}

// Keeps each run's time per iteration (and the per-unit counter) by name.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto it = run.counters.find("s_per_unit");
            m_mTimes[run.benchmark_name()] = it != run.counters.end() ? it->second.value * 1e9
                                                                      : run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> m_mTimes;
};
} // namespace

int main(int argc, char** argv)
{
    yxInitialize();
    const std::vector<std::pair<std::string, double>> vMemory = MeasureMemoryPerTerm();
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-70s %12s %12s %8s\n", "ratio (engine / other)", "engine ns", "other ns", "ratio");
    for (const SRatio& ratio : g_vRatios)
    {
        const auto a = reporter.m_mTimes.find(ratio.numerator);
        const auto b = reporter.m_mTimes.find(ratio.denominator);
        if (a == reporter.m_mTimes.end() || b == reporter.m_mTimes.end())
            continue;
        std::printf("%-70s %12.2f %12.2f %8.2f\n", ratio.label.c_str(), a->second, b->second, a->second / b->second);
    }
    std::printf("\n%-70s %12s\n", "memory, sum of 100,000 terms", "peak B/term");
    for (const auto& row : vMemory)
        std::printf("%-70s %12.1f\n", row.first.c_str(), row.second);
    std::printf("\nheap bytes per private context: %.0f\n", PrivateContextHeap());
    benchmark::Shutdown();
    yxRelease();
    return 0;
}

// The counting allocator (see PrintMemoryPerTerm).
extern "C" void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    CountIn(p);
    return p;
}

extern "C" void* calloc(size_t n, size_t nSize)
{
    void* p = __libc_calloc(n, nSize);
    CountIn(p);
    return p;
}

extern "C" void* realloc(void* pOld, size_t n)
{
    CountOut(pOld);
    void* p = __libc_realloc(pOld, n);
    CountIn(p != nullptr ? p : (n != 0 ? pOld : nullptr));
    return p;
}

extern "C" void free(void* p)
{
    CountOut(p);
    __libc_free(p);
}
