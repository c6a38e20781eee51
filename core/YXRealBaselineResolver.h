#ifndef YXREALBASELINERESOLVER_H
#define YXREALBASELINERESOLVER_H

#include "YXResolver.h"

// Runs every step through the operator's real DoOperation and stops at the
// first non-zero code.
class CYXRealBaselineResolver : public CYXResolver
{
public:
    CYXRealBaselineResolver();
    ~CYXRealBaselineResolver() override;

    long Resolve(CYXOperator** ppOperators, CYXDatum*** pppOperandLists, CYXDatum** ppResults, long lCount,
                 long& lProgramCounter) override;
};

#endif
