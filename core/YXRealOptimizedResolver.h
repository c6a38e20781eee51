#ifndef YXREALOPTIMIZEDRESOLVER_H
#define YXREALOPTIMIZEDRESOLVER_H

#include "YXResolver.h"

// One step of an operator program as the optimised resolver runs it, prepared
// once when the program is built: the kind of step the resolver computes
// itself, the operator id, the operand datums and the result datum. The
// datums' cells are read on every run, so a datum whose storage moved
// (retyped, relinked) is still read where it is, and a step whose datums are
// no longer of the types it computes goes to the operator.
enum EYXRunStepKind : long
{
    kRunDelegate = 0,  // the operator's own step runs
    kRunUnary = 1,     // r = f(a)
    kRunBinary = 2,    // r = f(a, b)
    kRunAssign = 3,    // "=" of real datums: r = b, then a = r
    kRunCompare = 4,   // a comparison of two real datums into the boolean r
    kRunAdd = 5,       // r = a + b
    kRunSubtract = 6,  // r = a - b
    kRunMultiply = 7,  // r = a * b
    kRunDo = 8,        // a loop's do, without the virtual call
    kRunNext = 9       // a loop's next, without the virtual call
};

struct SYXRunStep
{
    long m_lKind;  // an EYXRunStepKind
    long m_lOperatorID;
    CYXDatum* m_pA;
    CYXDatum* m_pB;
    CYXDatum* m_pR;
};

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

    // Prepares the steps of a program (one per operator, same order).
    static void PrepareSteps(CYXOperator** ppOperators, CYXDatum*** pppOperandLists, CYXDatum** ppResults, long lCount,
                             SYXRunStep* pSteps);
    // Runs a program from its prepared steps; the same outcome, values and
    // program counter as Resolve on the arrays the steps were prepared from.
    long RunSteps(const SYXRunStep* pSteps, CYXOperator** ppOperators, long lCount, long& lProgramCounter);
    // Whether every prepared step is one the resolver computes itself on
    // numbers (unary, binary, add, subtract, multiply): a number program.
    static bool IsNumberProgram(const SYXRunStep* pSteps, long lCount);
    // Runs a number program to its end: true when every step was computed
    // here, with the values RunSteps gives. False as soon as a step is not
    // (an operand no longer a numeric cell, a step that fails or asks for
    // complex arithmetic); the caller then runs the program from its start
    // the usual way, which redoes the same steps, as none of them writes
    // anything but its own result.
    bool RunNumberSteps(const SYXRunStep* pSteps, long lCount) const;

private:
    // The to-radians factor of the executor this resolver belongs to (its
    // parent); 1 for a resolver without one.
    double GetAngleFactor() const;
};

#endif
