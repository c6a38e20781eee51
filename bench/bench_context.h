#ifndef BENCH_CONTEXT_H
#define BENCH_CONTEXT_H

// The engine in process for benchmarks: an initialised context holding the
// global real variables a to e, and the front door's road from text to a
// built expression.

#include <memory>
#include <vector>

#include "YXDatum.h"
#include "YXErrors.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXPostFixer.h"
#include "YXSymbolTable.h"

class CBenchContext
{
public:
    // adValues: the values of a to e.
    explicit CBenchContext(const double (&adValues)[5])
    {
        m_bReady = m_executor.Initialize();
        const char* const kNames[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < 5 && m_bReady; ++i) {
            CYXDatum* pDatum = new CYXDatum();
            pDatum->SetDatumName(kNames[i]);
            pDatum->SetDatumType(YXDT_REAL);
            pDatum->SetValue(0, &adValues[i]);
            pDatum->SetScope('G');
            m_executor.m_pGlobalSymTab->AddSymbol(pDatum);
            m_vVariables.push_back(pDatum);
        }
    }

    // Text to postfix text to a built expression, as the front door does;
    // null (with the error id) when any step fails.
    std::unique_ptr<CYXExpression> Compile(const char* szText, bool bOptimize, long& lError)
    {
        lError = m_bReady ? m_executor.m_pPostFixer->ConvertExpression(szText) : kErrNotInitialized;
        if (lError != 0)
            return nullptr;
        std::unique_ptr<CYXExpression> pExpression(new CYXExpression());
        pExpression->SetCosmicSymbolTable(CYXExecutor::sm_pCosmicSymTab);
        pExpression->SetGlobalSymbolTable(m_executor.m_pGlobalSymTab);
        pExpression->SetOperatorFactory(m_executor.m_pOperatorFactory);
        pExpression->SetParentObject(&m_executor);
        pExpression->SetParsedExpression(m_executor.m_pPostFixer->GetPostfixText(), bOptimize);
        lError = pExpression->m_lErrorState;
        if (lError != 0)
            return nullptr;
        return pExpression;
    }

    std::unique_ptr<CYXExpression> Compile(const char* szText, bool bOptimize)
    {
        long lError = 0;
        return Compile(szText, bOptimize, lError);
    }

    CYXExecutor m_executor;
    std::vector<CYXDatum*> m_vVariables;
    bool m_bReady = false;
};

#endif
