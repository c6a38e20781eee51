#include "YXComplexBaselineResolver.h"

#include "YXOperator.h"

CYXComplexBaselineResolver::CYXComplexBaselineResolver()
{
    SetClassTag(kTagCYXComplexBaselineResolver);
}

CYXComplexBaselineResolver::~CYXComplexBaselineResolver() = default;

// A step that neither stops the run nor moves the program counter would run
// again forever, so the run ends there with that step's code. A 200 counts as
// 0 only from a step that moved on: one that stayed has not done its work, and
// its 200 ends the run as a failure.
long CYXComplexBaselineResolver::Resolve(CYXOperator** ppOperators, CYXDatum***, CYXDatum**, long lCount,
                                         long& lProgramCounter)
{
    long lCode = 0;
    while (IsRunning(lProgramCounter, lCount))
    {
        const long lStep = lProgramCounter;
        lCode = ppOperators[lStep]->DoComplexOperation(lProgramCounter);
        if (lCode > 999 || lProgramCounter == lStep)
            return lCode;
        if (lCode == kNeedComplexMode)
            lCode = 0;
    }
    return lCode;
}
