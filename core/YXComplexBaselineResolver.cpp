#include "YXComplexBaselineResolver.h"

#include "YXOperator.h"

CYXComplexBaselineResolver::CYXComplexBaselineResolver()
{
    SetClassTag(kTagCYXComplexBaselineResolver);
}

CYXComplexBaselineResolver::~CYXComplexBaselineResolver() = default;

// A step that neither stops the run nor moves the program counter would run
// again forever, so the run ends there with that step's code.
long CYXComplexBaselineResolver::Resolve(CYXOperator** ppOperators, CYXDatum***, CYXDatum**, long lCount,
                                         long& lProgramCounter)
{
    long lCode = 0;
    while (IsRunning(lProgramCounter, lCount))
    {
        const long lStep = lProgramCounter;
        lCode = ppOperators[lStep]->DoComplexOperation(lProgramCounter);
        if (lCode == kNeedComplexMode)
            lCode = 0;
        else if (lCode > 999)
            return lCode;
        if (lProgramCounter == lStep)
            return lCode;
    }
    return lCode;
}
