#ifndef YXSTORAGEOPERATORS_H
#define YXSTORAGEOPERATORS_H

#include "YXOperator.h"

class CYXExpression;

// Declarations and the array index. Declarations act while the expression is
// built: their operators are verified as soon as they are built, and that
// verification enters the new variable into its table, so later names of the
// same text already find it. At run time they only advance. The array index
// works at run time: the first index of an array without dimensions gives it
// its extents; afterwards indices select an element, which the operator's
// result (a proxy of the array) then reads and writes in place.

// Declares operand 0 with type eType in the pending scope (see the type
// keywords below).
long YXDeclareOperand(CYXOperator& op, EYXDataType eType);

// Base of the scope and complexity keywords: no operand, a void result; the
// verification leaves cLetter for the next declaration of the expression,
// as its scope or (bComplexity) its complexity.
template <char cLetter, bool bComplexity>
class CYXDeclarationKeyword : public CYXOperator
{
public:
    CYXDeclarationKeyword() { m_bVerifyAtParse = true; }
    long DoOperation(long& pc) override { return YXStepDone(pc); }
    long GetOperandsNeeded() override { return 0; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override;
    EYXDataType GetReturnType() override { return YXDT_VOID; }
    EYXDataType GetReturnClass() override { return YXDT_VOID; }
};

// 5201 "cosmic": the next variable declared goes into the cosmic table.
class CYXCosmicOperator : public CYXDeclarationKeyword<'C', false>
{
public:
    CYXCosmicOperator();
};

// 5202 "global": the next variable declared goes into the context's table.
class CYXGlobalOperator : public CYXDeclarationKeyword<'G', false>
{
public:
    CYXGlobalOperator();
};

// 5203 "local": the next variable declared belongs to the expression.
class CYXLocalOperator : public CYXDeclarationKeyword<'L', false>
{
public:
    CYXLocalOperator();
};

// 5204 "complex": the next number declared is complex.
class CYXComplexOperator : public CYXDeclarationKeyword<'C', true>
{
public:
    CYXComplexOperator();
};

// Base of the type keywords. Verification declares a name met for the first
// time (or the array behind an index of one) with the keyword's type in the
// pending scope; a name already declared keeps its type and scope. The
// result is never written and is read-only, so "number x = 5" is refused by
// the assignment rather than assigning to it.
class CYXTypeKeyword : public CYXOperator
{
public:
    CYXTypeKeyword() { m_bVerifyAtParse = true; }
    long DoOperation(long& pc) override { return YXStepDone(pc); }
    long GetOperandsNeeded() override { return 1; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    CYXDatum* SetResultOperand(CYXDatum* pDatum) override;
};

// 5211 "number": a real variable, complex after "complex".
class CYXNumberOperator : public CYXTypeKeyword
{
public:
    CYXNumberOperator();
    long VerifyOperands() override;
};

// 5212 "string": a string variable of capacity 256 ("string s[n]" chooses n).
class CYXStringOperator : public CYXTypeKeyword
{
public:
    CYXStringOperator();
    long VerifyOperands() override;
    EYXDataType GetReturnType() override { return YXDT_STRING; }
    EYXDataType GetReturnClass() override { return YXDT_STRING; }
};

// 5213 "boolean": a boolean variable.
class CYXBooleanOperator : public CYXTypeKeyword
{
public:
    CYXBooleanOperator();
    long VerifyOperands() override;
    EYXDataType GetReturnType() override { return YXDT_BOOLEAN; }
    EYXDataType GetReturnClass() override { return YXDT_BOOLEAN; }
};

// 2701 "[": the array (operand 0) and one to six indices. The result is a
// proxy of the array. On the first run over an array without dimensions the
// indices become its extents (checked: each at least 1, within the storage
// cap; a refused shape is 3210 or 3230 and leaves the variable as it was)
// and the last element is selected; later runs select the element the
// indices name (3210 for a wrong count or an index outside [base, base +
// extent - 1]). The program counter advances also when the step fails.
class CYXArrayIndexOperator : public CYXOperator
{
public:
    // Not verified at parse; base 0.
    CYXArrayIndexOperator();
    explicit CYXArrayIndexOperator(long lArrayBase);

    long DoOperation(long& pc) override;
    long GetOperandsNeeded() override { return 2; }
    long GetOperandsMaximum() override { return 1 + CYXDatum::kMaxDimensions; }
    long VerifyOperands() override;
    // A new proxy of operand 0, owned; none (null) while operand 0 is missing.
    CYXDatum* SetResultOperand(CYXDatum* pDatum) override;

    void SetArrayBase(long lArrayBase) { m_lArrayBase = lArrayBase; }

    long m_lArrayBase = 0;
    // Its array was a name met for the first time when the text was built:
    // only then does a first run give a dimensionless array its extents.
    bool m_bNewArray = false;
    // A type keyword declares the array through it ("number a[3]"): run
    // again over the array it made, it selects the last element again.
    bool m_bDeclares = false;

private:
    long Dimension(CYXDatum* pArray, long lCount, const double* pdIndices);
    long SelectLast(CYXDatum* pArray);
    long SelectElement(long lFlat);
};

#endif
