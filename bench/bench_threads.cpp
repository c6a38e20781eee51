// Cost of the per-call hold when nobody else wants the context: the hold
// alone, an exported call that only reads a field of the current context,
// and a kept expression run by handle through the interface next to the
// same expression run on the executor directly.

#include <benchmark/benchmark.h>

#include "YXContextHold.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXLinkedObject.h"
#include "YXYaxenAPI.h"

namespace
{
void BM_HoldEnterLeave(benchmark::State& state)
{
    CYXContextHold sHold;
    for (auto _ : state)
    {
        sHold.Enter(true, 0);
        sHold.Leave();
    }
}
BENCHMARK(BM_HoldEnterLeave);

// Thread-local record, use count, hold, one field read.
void BM_ExportedCallLastResult(benchmark::State& state)
{
    yxInitialize();
    yxEvalExpStr("1+2");
    for (auto _ : state)
        benchmark::DoNotOptimize(yxGetLastNumResult());
}
BENCHMARK(BM_ExportedCallLastResult);

const char kKept[] = "(1.5+2.5)*(7-3)/2";

void BM_KeptByHandleThroughInterface(benchmark::State& state)
{
    yxInitialize();
    const unsigned long long ullHandle = yxParseExp(kKept);
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpHndlToNum(ullHandle));
    yxDeleteExp(ullHandle);
}
BENCHMARK(BM_KeptByHandleThroughInterface);

// The same kept expression run on its context without the interface.
void BM_KeptOnExecutorDirectly(benchmark::State& state)
{
    yxInitialize();
    const unsigned long long ullHandle = yxParseExp(kKept);
    CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
    CYXExpression* pExpression = static_cast<CYXExpression*>(pObject);
    CYXExecutor* pExecutor = static_cast<CYXExecutor*>(pObject->GetParentObject());
    for (auto _ : state)
        benchmark::DoNotOptimize(pExecutor->EvaluateToNumber(pExpression));
    yxDeleteExp(ullHandle);
}
BENCHMARK(BM_KeptOnExecutorDirectly);
} // namespace

BENCHMARK_MAIN();
