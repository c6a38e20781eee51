#include "YXBitwiseOperators.h"

#include <climits>
#include <cmath>

#include "YXClassTags.h"
#include "YXConvert.h"

long YXBitwiseVerify(CYXOperator& op, bool bComplexCounts)
{
    const long lCode = op.CYXOperator::VerifyOperands();
    if (lCode != kNoError && lCode != kComplexOperandFound)
        return lCode;
    if (op.m_pResult == nullptr || op.m_pResult->GetValue(0, false) == nullptr)
        return kErrOutOfMemory;
    return bComplexCounts ? lCode : kNoError;
}

namespace {

// The truncated operand, or false when it lies outside long or is NaN.
inline bool OperandBits(CYXDatum* pOperand, long& lBits) { return YXTruncToLongChecked(YXRealPart(pOperand), lBits); }

}  // namespace

// Verification admitted only operands held as doubles; value part 0 is the
// real part of a complex one. An operand without bits to work on (outside
// long, or NaN) fails with kErrOverflow and the result 0.
long YXBitwiseStep(CYXOperator& op, long& pc, PFNYXBitOperation pfnOperation)
{
    long a = 0;
    long b = 0;
    CYXDatum* pResult = op.m_pResult;
    if (!OperandBits(op.m_ppOperands[0], a) || (op.m_lOperandCount > 1 && !OperandBits(op.m_ppOperands[1], b))) {
        YXRealPart(pResult) = 0.0;
        return kErrOverflow;
    }
    YXRealPart(pResult) = static_cast<double>(pfnOperation(a, b));
    if (pResult->GetDatumType() == YXDT_COMPLEX)
        *static_cast<double*>(pResult->GetValue(1, false)) = 0.0;
    return YXStepDone(pc);
}

CYXBitwiseAndOperator::CYXBitwiseAndOperator() { SetClassTag(kTagCYXBitwiseAndOperator); }
CYXBitwiseOrOperator::CYXBitwiseOrOperator() { SetClassTag(kTagCYXBitwiseOrOperator); }
CYXBitwiseExOrOperator::CYXBitwiseExOrOperator() { SetClassTag(kTagCYXBitwiseExOrOperator); }
CYXBitwiseEquivalenceOperator::CYXBitwiseEquivalenceOperator()
{
    SetClassTag(kTagCYXBitwiseEquivalenceOperator);
}
CYXBitwiseImplicationOperator::CYXBitwiseImplicationOperator()
{
    SetClassTag(kTagCYXBitwiseImplicationOperator);
}
CYXOnesComplementOperator::CYXOnesComplementOperator()
{
    SetClassTag(kTagCYXOnesComplementOperator);
}
