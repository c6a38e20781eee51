#ifndef BENCH_HOST_H
#define BENCH_HOST_H

// What the host benchmark measures, shared by the engine's rows
// (bench_host.cpp) and each peer library's rows (peer_*.cpp): the texts,
// their values, and how rows are named. A row's figure for one library is
// the benchmark or figure named "<row>/<library>".

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench_heap.h"

namespace hostbench {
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

// One-shot sums of literal terms 1+2+...+9+1+2+..., run from text to number.
constexpr long kSumTerms[] = {1000, 3000, 100000};

inline std::string LiteralSum(long lTerms)
{
    std::string text = "1";
    for (long i = 1; i < lTerms; ++i) {
        text += '+';
        text += static_cast<char>('1' + i % 9);
    }
    return text;
}

inline double LiteralSumValue(long lTerms)
{
    double dSum = 0.0;
    for (long i = 0; i < lTerms; ++i)
        dSum += static_cast<double>(1 + i % 9);
    return dSum;
}

// Kept sums for the heap per term: of literal terms (LiteralSum) and of the
// variables, a+b+c+d+e+a+... (VariableSum).
constexpr long kHeapTerms = 10000;

inline std::string VariableSum(long lTerms)
{
    std::string text = "a";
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

// A kept loop (i = i + 1; s = s + i) of this many iterations, and fact(20).
constexpr long kLoopIterations = 100000;
constexpr double kLoopValue = 100000.0 * 100001.0 / 2.0;
constexpr double kFactArgument = 20.0;
constexpr double kFactValue = 2432902008176640000.0;

inline bool Close(double dValue, double dExpected)
{
    return std::fabs(dValue - dExpected) <= 1e-9 * (1.0 + std::fabs(dExpected));
}

// Row keys.
inline std::string KeptRow(int i) { return "kept_" + std::to_string(i + 1); }
inline std::string OneShotRow(int i) { return "oneshot_" + std::to_string(i + 1); }
inline std::string SumRow(long lTerms) { return "sum_" + std::to_string(lTerms); }
inline const char kLoopRow[] = "loop";
inline const char kFactRow[] = "fact20";
inline const char kContextHeapRow[] = "heap_context";
inline const char* KeptHeapRow(bool bVariables)
{
    return bVariables ? "heap_kept_variable_term" : "heap_kept_literal_term";
}

inline std::string RowName(const std::string& row, const char* szLibrary) { return row + "/" + szLibrary; }

// Seconds per unit (term, iteration) as a counter the ratio table reads.
inline benchmark::Counter PerUnit(long lUnits)
{
    return benchmark::Counter(static_cast<double>(lUnits),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A figure measured outside the timed runs (heap bytes), by row name.
void AddFigure(const std::string& name, double dValue);

// Each peer file registers its rows and adds its heap figures.
void RegisterMuparserRows();
void RegisterExprtkRows();
void RegisterTinyexprRows();
}  // namespace hostbench

#endif
