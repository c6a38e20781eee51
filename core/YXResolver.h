#ifndef YXRESOLVER_H
#define YXRESOLVER_H

#include "YXLinkedObject.h"

class CYXOperator;
class CYXDatum;

// The kinds of resolver an executor hands out (CYXExecutor::GetResolver).
// 4, 5 and 6 all name the complex baseline resolver; any value not listed
// names the real optimised one. The engine asks for 1 and 4 only.
enum EYXResolverClass : int
{
    YXRC_REAL_OPTIMIZED = 1,
    YXRC_REAL_BASELINE = 2,
    YXRC_COMPLEX_BASELINE = 4,
    YXRC_COMPLEX_BASELINE_ALT1 = 5,
    YXRC_COMPLEX_BASELINE_ALT2 = 6
};

// Runs an expression's operator program. A resolver keeps no state between
// calls, so one instance serves every expression of its executor, also when a
// user-defined operator resolves its body inside another run.
class CYXResolver : public CYXLinkedObject
{
public:
    CYXResolver();
    ~CYXResolver() override;

    // Steps through the program from pc, following what the operators leave
    // in it, until pc leaves the program or a step returns a code that stops
    // this kind of resolver. The arrays are the expression's: its operators in
    // postfix order, per operator its operands in source order and its result
    // datum (null for operators without one).
    virtual long Resolve(CYXOperator** ppOperators, CYXDatum*** pppOperandLists, CYXDatum** ppResults,
                         long lCount, long& lProgramCounter) = 0;

protected:
    // True while pc names an operator of a program of lCount operators; a
    // negative pc (a link never set) ends the run like the end of the program.
    static bool IsRunning(long lProgramCounter, long lCount)
    {
        return static_cast<unsigned long>(lProgramCounter) < static_cast<unsigned long>(lCount);
    }
};

#endif
