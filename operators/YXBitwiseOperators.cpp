#include "YXBitwiseOperators.h"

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

// Verification admitted only operands held as doubles; value part 0 is the
// real part of a complex one.
long YXBitwiseStep(CYXOperator& op, long& pc, PFNYXBitOperation pfnOperation)
{
    const long a = YXTruncToLong(YXRealPart(op.m_ppOperands[0]));
    const long b = op.m_lOperandCount > 1 ? YXTruncToLong(YXRealPart(op.m_ppOperands[1])) : 0;
    CYXDatum* pResult = op.m_pResult;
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
