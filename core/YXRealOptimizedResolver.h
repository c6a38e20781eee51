#ifndef YXREALOPTIMIZEDRESOLVER_H
#define YXREALOPTIMIZEDRESOLVER_H

#include "YXResolver.h"

// The real resolver for speed: the commonest arithmetic and trigonometric
// operators are computed here on doubles read and written in place, without a
// virtual call; every other step goes through DoOperation. The values are
// those of the operators' own real steps.
class CYXRealOptimizedResolver : public CYXResolver
{
public:
    CYXRealOptimizedResolver();
    ~CYXRealOptimizedResolver() override;

    long Resolve(CYXOperator** ppOperators, CYXDatum*** pppOperandLists, CYXDatum** ppResults, long lCount,
                 long& lProgramCounter) override;

private:
    // The to-radians factor of the executor this resolver belongs to (its
    // parent); 1 for a resolver without one.
    double GetAngleFactor() const;
};

#endif
