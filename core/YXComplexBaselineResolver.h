#ifndef YXCOMPLEXBASELINERESOLVER_H
#define YXCOMPLEXBASELINERESOLVER_H

#include "YXResolver.h"

// Runs every step through DoComplexOperation. Only codes above 999 stop it; a
// lower code stays the run's code until the next step replaces it, and 200
// counts as 0 (the operators that return it here have already moved on).
class CYXComplexBaselineResolver : public CYXResolver
{
public:
    CYXComplexBaselineResolver();
    ~CYXComplexBaselineResolver() override;

    long Resolve(CYXOperator** ppOperators, CYXDatum*** pppOperandLists, CYXDatum** ppResults, long lCount,
                 long& lProgramCounter) override;
};

#endif
