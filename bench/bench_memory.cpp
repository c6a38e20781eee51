// Heap the engine holds, through the exported functions: the bytes one
// private context costs, the bytes of a kept recursive fact(20) after its
// run, and whether a host that parses and deletes expressions for ever keeps
// a bounded heap. Each row runs its measurement
// once and reports heap bytes as counters (the time column is not the point).

#include <benchmark/benchmark.h>

#include "bench_heap.h"
#include "YXYaxenAPI.h"

namespace {
// The mean over a batch of private contexts made at once.
void HeapPerPrivateContext(benchmark::State& state)
{
    for (auto _ : state)
        state.counters["bytes_per_context"] = PrivateContextHeap();
}

void HeapOfKeptFact(benchmark::State& state)
{
    for (auto _ : state)
        state.counters["bytes"] = KeptFactHeap();
}

// Parse and delete one expression per cycle; the heap after 200,000 cycles
// and after 2,000,000, and their difference.
void HeapOverParseDeleteCycles(benchmark::State& state)
{
    constexpr long kEarly = 200000;
    constexpr long kLate = 2000000;
    for (auto _ : state) {
        double dEarly = 0.0;
        for (long l = 1; l <= kLate; ++l) {
            yxDeleteExp(yxParseExp("2*3+4-1"));
            if (l == kEarly)
                dEarly = HeapInUse();
        }
        const double dLate = HeapInUse();
        state.counters["heap_at_200k"] = dEarly;
        state.counters["heap_at_2M"] = dLate;
        state.counters["growth"] = dLate - dEarly;
    }
}
}  // namespace

BENCHMARK(HeapPerPrivateContext)->Name("memory/private_context")->Iterations(1);
BENCHMARK(HeapOfKeptFact)->Name("memory/kept_fact20")->Iterations(1);
BENCHMARK(HeapOverParseDeleteCycles)->Name("memory/parse_delete_cycles")->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    yxInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    yxRelease();
    return 0;
}
