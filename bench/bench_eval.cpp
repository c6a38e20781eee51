// Evaluation speed: a kept expression run again and again by each resolver,
// a loop program of a million iterations, and the one-shot road from text to result. A case
// whose operators the engine cannot build yet reports that and is skipped.
//
// Programs built by hand (BM_ResolverOnly) need no operator family: they time
// the resolvers' own loop over (a+b)*(c-d)/e.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench_context.h"
#include "YXArithmeticOperators.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"
#include "YXPostFixer.h"
#include "YXResolver.h"
#include "YXSymbolTable.h"

namespace
{
const char kArithmetic[] = "(a+b)*(c-d)/e";
const double kArithmeticValue = (1.5 + 2.5) * (7.0 - 3.0) / 2.0;
// A loop of 1,000,000 iterations: assignment, comparison and flow control.
const long kLoopIterations = 1000000;
const char kLoop[] = "i = 0; s = 0; while (i < 1000000) do s = s + i; i = i + 1; next; s";
const double kLoopValue = 499999500000.0;

// An initialised context holding the global variables a to e.
class CEvalContext : public CBenchContext
{
public:
    CEvalContext() : CBenchContext({1.5, 2.5, 7.0, 3.0, 2.0}) {}

    // A kept expression that evaluates to the expected value, or a skip.
    std::unique_ptr<CYXExpression> Prepare(benchmark::State& state, const char* szText, double dExpected)
    {
        long lError = 0;
        std::unique_ptr<CYXExpression> pExpression = Compile(szText, true, lError);
        if (pExpression == nullptr)
        {
            state.SkipWithError(("cannot build yet, error " + std::to_string(lError)).c_str());
            return nullptr;
        }
        const double dValue = pExpression->Evaluate();
        if (std::fabs(dValue - dExpected) > 1e-9)
        {
            state.SkipWithError(("wrong value " + std::to_string(dValue)).c_str());
            return nullptr;
        }
        return pExpression;
    }
};

// Runs the kept expression with the resolver of the benchmark's argument
// (1 optimised, 2 baseline, 4 complex).
void UseResolver(CBenchContext& context, CYXExpression& expression, int iKind)
{
    expression.m_pResolver = context.m_executor.GetResolver(static_cast<EYXResolverClass>(iKind));
}

void BM_KeptExpression(benchmark::State& state)
{
    CEvalContext context;
    std::unique_ptr<CYXExpression> pExpression = context.Prepare(state, kArithmetic, kArithmeticValue);
    if (pExpression == nullptr)
        return;
    UseResolver(context, *pExpression, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pExpression->Resolve());
}
BENCHMARK(BM_KeptExpression)->ArgName("resolver")->Arg(1)->Arg(2)->Arg(4);

void BM_LoopProgram(benchmark::State& state)
{
    CEvalContext context;
    std::unique_ptr<CYXExpression> pExpression = context.Prepare(state, kLoop, kLoopValue);
    if (pExpression == nullptr)
        return;
    UseResolver(context, *pExpression, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pExpression->Resolve());
    state.SetItemsProcessed(state.iterations() * kLoopIterations);
}
BENCHMARK(BM_LoopProgram)->ArgName("resolver")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Text in, result out: conversion, build without optimisation, one run.
void BM_OneShot(benchmark::State& state)
{
    CEvalContext context;
    if (context.Prepare(state, kArithmetic, kArithmeticValue) == nullptr)
        return;
    for (auto _ : state)
    {
        long lError = 0;
        std::unique_ptr<CYXExpression> pExpression = context.Compile(kArithmetic, false, lError);
        benchmark::DoNotOptimize(pExpression->Evaluate());
    }
}
BENCHMARK(BM_OneShot);

// The two halves of the one-shot road: the conversion to postfix text, and
// the build and run of an expression from that text.
void BM_ConvertOnly(benchmark::State& state)
{
    CEvalContext context;
    if (context.Prepare(state, kArithmetic, kArithmeticValue) == nullptr)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(context.m_executor.m_pPostFixer->ConvertExpression(kArithmetic));
}
BENCHMARK(BM_ConvertOnly);

void BM_BuildAndRun(benchmark::State& state)
{
    CEvalContext context;
    if (context.Prepare(state, kArithmetic, kArithmeticValue) == nullptr)
        return;
    const std::string postfix = context.m_executor.m_pPostFixer->GetPostfixText();
    for (auto _ : state)
    {
        CYXExpression expression;
        expression.SetCosmicSymbolTable(CYXExecutor::sm_pCosmicSymTab);
        expression.SetGlobalSymbolTable(context.m_executor.m_pGlobalSymTab);
        expression.SetOperatorFactory(context.m_executor.m_pOperatorFactory);
        expression.SetParentObject(&context.m_executor);
        expression.SetParsedExpression(postfix.c_str(), false);
        benchmark::DoNotOptimize(expression.Evaluate());
    }
}
BENCHMARK(BM_BuildAndRun);

// ---------------------------------------------------------------------------
// The resolvers alone, over a program assembled by hand.

// The four operators of (a+b)*(c-d)/e, computing with the arithmetic family's
// shared helpers when a resolver calls them.
class CArithmeticStep : public CYXOperator
{
public:
    explicit CArithmeticStep(long lID) { m_lOperatorID = lID; }
    long DoOperation(long& pc) override
    {
        const double a = *static_cast<double*>(m_ppOperands[0]->GetValue(0, false));
        const double b = *static_cast<double*>(m_ppOperands[1]->GetValue(0, false));
        double r = 0.0;
        long lCode = 0;
        switch (m_lOperatorID)
        {
        case 1101: r = a + b; break;
        case 1102: r = a - b; break;
        case 1301: r = a * b; break;
        default: lCode = YXArithDivide(a, b, r); break;
        }
        m_pResult->SetValue(0, &r);
        if (lCode == 0)
            ++pc;
        return lCode;
    }
    long GetOperandsNeeded() override { return 2; }
    long GetOperandsMaximum() override { return 2; }
};

class CHandProgram
{
public:
    CHandProgram()
    {
        const double kValues[] = {1.5, 2.5, 7.0, 3.0, 2.0};
        for (double dValue : kValues)
        {
            m_vVariables.push_back(new CYXDatum());
            m_vVariables.back()->SetDatumType(YXDT_REAL);
            m_vVariables.back()->SetValue(0, &dValue);
        }
        CYXOperator* pSum = Add(1101, m_vVariables[0], m_vVariables[1]);
        CYXOperator* pDifference = Add(1102, m_vVariables[2], m_vVariables[3]);
        CYXOperator* pProduct = Add(1301, pSum->m_pResult, pDifference->m_pResult);
        Add(1303, pProduct->m_pResult, m_vVariables[4]);
        for (CYXOperator* pOp : m_vOps)
        {
            m_vLists.push_back(pOp->m_ppOperands);
            m_vResults.push_back(pOp->m_pResult);
        }
    }

    ~CHandProgram()
    {
        for (CYXOperator* pOp : m_vOps)
            delete pOp;
        for (CYXDatum* pDatum : m_vVariables)
            delete pDatum;
    }

    long Run(CYXResolver* pResolver)
    {
        long pc = 0;
        return pResolver->Resolve(m_vOps.data(), m_vLists.data(), m_vResults.data(), static_cast<long>(m_vOps.size()),
                                  pc);
    }

    double Result() const { return *static_cast<double*>(m_vOps.back()->m_pResult->GetValue(0, false)); }

private:
    CYXOperator* Add(long lID, CYXDatum* pA, CYXDatum* pB)
    {
        CYXOperator* pOp = new CArithmeticStep(lID);
        pOp->CreateOperandList(2);
        pOp->AssignOperand(pB);
        pOp->AssignOperand(pA);
        pOp->SetResultOperand(nullptr);
        m_vOps.push_back(pOp);
        return pOp;
    }

    std::vector<CYXDatum*> m_vVariables;
    std::vector<CYXOperator*> m_vOps;
    std::vector<CYXDatum**> m_vLists;
    std::vector<CYXDatum*> m_vResults;
};

void BM_ResolverOnly(benchmark::State& state)
{
    CYXExecutor executor;
    CYXResolver* pResolver = executor.GetResolver(static_cast<EYXResolverClass>(state.range(0)));
    CHandProgram program;
    program.Run(pResolver);
    if (std::fabs(program.Result() - kArithmeticValue) > 1e-12)
    {
        state.SkipWithError("wrong value");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(program.Run(pResolver));
}
BENCHMARK(BM_ResolverOnly)->ArgName("resolver")->Arg(1)->Arg(2)->Arg(4);
} // namespace

BENCHMARK_MAIN();
