#ifndef BENCH_HOST_H
#define BENCH_HOST_H

// What the host benchmark measures, shared by the engine's rows
// (bench_host.cpp) and each peer library's rows (peer_*.cpp): the texts,
// their values, one helper per measurement, and how rows are named. A row's
// figure for one library is the benchmark or figure named "<row>/<library>".

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bench_heap.h"

namespace hostbench {
// The option that picks rows; the programs that run each row in a process of
// its own read it themselves and pass every other option on to the rows.
inline constexpr char kFilterOption[] = "--benchmark_filter=";
struct SRowOptions
{
    std::regex filter{"."};
    std::vector<std::string> vPassOn;
};
inline SRowOptions ReadRowOptions(int argc, char** argv)
{
    SRowOptions sOptions;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFilterOption, std::strlen(kFilterOption)) == 0)
            sOptions.filter = std::regex(argv[i] + std::strlen(kFilterOption));
        else
            sOptions.vPassOn.push_back(argv[i]);
    }
    return sOptions;
}

inline bool Close(double dValue, double dExpected)
{
    return std::fabs(dValue - dExpected) <= 1e-9 * (1.0 + std::fabs(dExpected));
}

// Seconds per unit (term, iteration) as a counter the ratio table reads.
inline benchmark::Counter PerUnit(long lUnits)
{
    return benchmark::Counter(static_cast<double>(lUnits),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Kept texts over a to e: b to e keep their values, a changes before every run.
constexpr int kKeptCount = 3;
inline const char* const kKeptTexts[kKeptCount] = {"a+b*c", "(a+b)*(c-d)/e", "a*b*c*d*e"};
inline const char* const kVariableNames[5] = {"a", "b", "c", "d", "e"};
inline constexpr double kInitialValues[5] = {0.5, 2.5, 7.0, 3.0, 2.0};

inline double NextA(double a) { return a < 1000.0 ? a + 0.25 : 0.5; }

inline double KeptValue(int iText, const double* v)
{
    switch (iText) {
    case 0: return v[0] + v[1] * v[2];
    case 1: return (v[0] + v[1]) * (v[2] - v[3]) / v[4];
    default: return v[0] * v[1] * v[2] * v[3] * v[4];
    }
}

// Small texts run once from text to number.
constexpr int kOneShotCount = 3;
inline const char* const kOneShotTexts[kOneShotCount] = {"1+2*3-4/5+6*7-8/9", "(1+2)*(3-4)/5",
                                                         "2^10-3^5+7/4*(1+2+3+4+5+6+7+8+9)"};
inline const double kOneShotValues[kOneShotCount] = {1.0 + 6.0 - 0.8 + 42.0 - 8.0 / 9.0, -0.6,
                                                     1024.0 - 243.0 + 7.0 / 4.0 * 45.0};

// One-shot sums of literal terms as a plain host writes them: i % 9 + 1 for
// i = 1..n joined by '+' (2+3+...+9+1+2+...).
constexpr long kSumTerms[] = {1000, 3000, 10000, 100000};
constexpr long kPeakTerms = 100000;

// The text is made in one allocation of its final size: a buffer that grew
// and was freed would move glibc's trim threshold away from a plain host's.
inline std::string LiteralSum(long lTerms)
{
    std::string text;
    text.reserve(static_cast<size_t>(2 * lTerms));
    for (long i = 1; i <= lTerms; ++i) {
        if (i > 1)
            text += '+';
        text += static_cast<char>('1' + i % 9);
    }
    return text;
}

inline double LiteralSumValue(long lTerms)
{
    double dSum = 0.0;
    for (long i = 1; i <= lTerms; ++i)
        dSum += static_cast<double>(i % 9 + 1);
    return dSum;
}

// A plain host's loop: the text evaluated 300,000 / terms + 3 times.
inline long SumRuns(long lTerms) { return 300000 / lTerms + 3; }

// Kept sums for the heap per term: of literal terms (LiteralSum) and of the
// variables, a+b+c+d+e+a+... (VariableSum).
constexpr long kHeapTerms = 10000;

inline std::string VariableSum(long lTerms)
{
    std::string text = "a";
    text.reserve(static_cast<size_t>(2 * lTerms));
    for (long i = 1; i < lTerms; ++i) {
        text += '+';
        text += kVariableNames[i % 5];
    }
    return text;
}

inline double VariableSumValue(long lTerms, const double* v)
{
    double dSum = 0.0;
    for (long i = 0; i < lTerms; ++i)
        dSum += v[i % 5];
    return dSum;
}

inline std::string HeapSum(bool bVariables) { return bVariables ? VariableSum(kHeapTerms) : LiteralSum(kHeapTerms); }

inline double HeapSumValue(bool bVariables, const double* v)
{
    return bVariables ? VariableSumValue(kHeapTerms, v) : LiteralSumValue(kHeapTerms);
}

// Heap bytes per term a kept sum holds once built and run: `keep` builds it,
// runs it and gives its value. The library's own buffers are warmed before by
// the caller (they are the context's, not the expression's).
template <class FKeep>
double KeptSumHeapPerTerm(bool bVariables, const double* adValues, FKeep keep)
{
    const std::string text = HeapSum(bVariables);
    double dValue = 0.0;
    const double dBytes = HeapAdded([&] { dValue = keep(text); });
    return Close(dValue, HeapSumValue(bVariables, adValues)) ? dBytes / static_cast<double>(kHeapTerms) : std::nan("");
}

// A small kept text, a*K+b: the mean heap bytes of one among kKeptCopies kept
// at once, each built and run once by `keep` (which gives its value).
inline const char kLinearText[] = "a*2.5+b";
constexpr int kKeptCopies = 100;

inline double LinearValue(const double* v) { return v[0] * 2.5 + v[1]; }

template <class FKeep>
double KeptCopyHeap(const double* adValues, FKeep keep)
{
    bool bRight = true;
    const double dBytes = HeapAdded([&] {
        for (int i = 0; i < kKeptCopies; ++i)
            bRight = Close(keep(kLinearText), LinearValue(adValues)) && bRight;
    });
    return bRight ? dBytes / kKeptCopies : std::nan("");
}

// A kept loop (i = i + 1; s = s + i) of this many iterations, and fact(20).
constexpr long kLoopIterations = 100000;
constexpr double kLoopValue = 100000.0 * 100001.0 / 2.0;
constexpr double kFactArgument = 20.0;
constexpr double kFactValue = 2432902008176640000.0;

// Row keys.
inline std::string KeptRow(int i) { return "kept_" + std::to_string(i + 1); }
inline std::string OneShotRow(int i) { return "oneshot_" + std::to_string(i + 1); }
inline std::string SumRow(long lTerms) { return "sum_" + std::to_string(lTerms); }
inline const char kLoopRow[] = "loop";
inline const char kFactRow[] = "fact20";
inline const char kPeakRow[] = "peak_oneshot_term";
inline const char kContextHeapRow[] = "heap_context";
inline const char kFactHeapRow[] = "heap_kept_fact20";
inline const char kLinearHeapRow[] = "heap_kept_linear";
inline const char* KeptHeapRow(bool bVariables)
{
    return bVariables ? "heap_kept_variable_term" : "heap_kept_literal_term";
}

inline std::string RowName(const std::string& row, const char* szLibrary) { return row + "/" + szLibrary; }

// The rows the program runs, each alone in a fresh process so that the heap
// is as a plain host has it: a timed benchmark (lIterations > 0 fixes its
// runs), or a figure measured once (heap or memory bytes).
void AddTimedRow(const std::string& name, std::function<void(benchmark::State&)> run,
                 benchmark::TimeUnit eUnit = benchmark::kNanosecond, long lIterations = 0);
void AddFigureRow(const std::string& name, std::function<double()> measure);

// Each library's one-shot evaluation of a text, as a host does it with one
// parser kept for the process; NaN when the library refuses the text.
double EngineOneShot(const std::string& text);
double MuparserOneShot(const std::string& text);
double ExprtkOneShot(const std::string& text);
double TinyexprOneShot(const std::string& text);

// Each library's file adds its rows.
void AddEngineRows();
void AddMuparserRows();
void AddExprtkRows();
void AddTinyexprRows();
}  // namespace hostbench

#endif
