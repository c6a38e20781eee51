/*
 * Runs a program by calling each operator's own DoOperation at the program counter until IsRunning
 * ends the run or a step returns non-zero.
 */
#include "YXRealBaselineResolver.h"

#include "YXOperator.h"

CYXRealBaselineResolver::CYXRealBaselineResolver()
{
    SetClassTag(kTagCYXRealBaselineResolver);
}

CYXRealBaselineResolver::~CYXRealBaselineResolver() = default;

long CYXRealBaselineResolver::Resolve(CYXOperator** ppOperators, CYXDatum***, CYXDatum**, long lCount,
                                      long& lProgramCounter)
{
    while (IsRunning(lProgramCounter, lCount))
    {
        // The loop never advances lProgramCounter; DoOperation receives it by reference and moves
        // it.
        long lCode = ppOperators[lProgramCounter]->DoOperation(lProgramCounter);
        if (lCode != 0)
            return lCode;
    }
    return 0;
}
