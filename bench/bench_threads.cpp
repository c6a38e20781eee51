// Cost of the per-call hold when nobody else wants the context: the hold
// alone, an exported call that only reads a field of the current context,
// and a kept expression run by handle through the interface next to the
// same expression run on the executor directly. Then one-shot evaluation on
// 1, 2 and 4 threads, each in its own private context: items per second is
// the total throughput, which should grow with the threads.

#include <benchmark/benchmark.h>

#include "YXContextHold.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXLinkedObject.h"
#include "YXYaxenAPI.h"

#include <string>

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

// Short texts that reach the context's own variables, a name found only in
// the cosmic table's chain of lookups (a miss), operators and a function.
void BM_OneShotInPrivateContexts(benchmark::State& state)
{
    yxInitialize();
    const std::string sName = "OneShot" + std::to_string(state.thread_index());
    thread_local bool t_bMade = false;
    if (!t_bMade) {
        yxCreatePrivateContext(sName.c_str());
        t_bMade = true;
    }
    yxSetContext(sName.c_str(), false);
    yxCreateNumVar('G', "a", 3.0);
    yxCreateNumVar('G', "b", 4.0);
    for (auto _ : state) {
        const double dResult = yxEvalExpStrToNum("a*2+b-sqrt(b)");
        if (dResult != 8.0) {
            state.SkipWithError("wrong result");
            break;
        }
        benchmark::DoNotOptimize(dResult);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneShotInPrivateContexts)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

// Threads that share one public context and call into it back to back, by
// text and by handle: calls per second of all threads together (real time),
// next to one thread alone. The hold lets one call in at a time, so the total
// shows what handing it from thread to thread costs.
void BM_SharedContextByText(benchmark::State& state)
{
    yxInitialize();
    yxCreatePublicContext("shared");
    yxSetContext("shared", false);
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpStrToNum("1+1"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SharedContextByText)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

void BM_SharedContextByHandle(benchmark::State& state)
{
    yxInitialize();
    yxCreatePublicContext("shared");
    yxSetContext("shared", false);
    const unsigned long long ullHandle = yxParseExp(kKept);
    for (auto _ : state)
        benchmark::DoNotOptimize(yxEvalExpHndlToNum(ullHandle));
    yxDeleteExp(ullHandle);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SharedContextByHandle)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
