#include "YXModeOperators.h"

#include <climits>

#include "YXArithmeticOperators.h"
#include "YXClassTags.h"
#include "YXConvert.h"

CYXExecutor* YXRunningContext(CYXLinkedObject& object)
{
    CYXLinkedObject* pRoot = object.GetRootObject();
    return pRoot->HasClassTag(kTagCYXExecutor) ? static_cast<CYXExecutor*>(pRoot) : nullptr;
}

CYXRadiansOperator::CYXRadiansOperator() { SetClassTag(kTagCYXRadiansOperator); }
CYXDegreesOperator::CYXDegreesOperator() { SetClassTag(kTagCYXDegreesOperator); }
CYXGradsOperator::CYXGradsOperator() { SetClassTag(kTagCYXGradsOperator); }
CYXMilliclesOperator::CYXMilliclesOperator() { SetClassTag(kTagCYXMilliclesOperator); }
CYXPolarOperator::CYXPolarOperator() { SetClassTag(kTagCYXPolarOperator); }
CYXRectOperator::CYXRectOperator() { SetClassTag(kTagCYXRectOperator); }
CYXHexOperator::CYXHexOperator() { SetClassTag(kTagCYXHexOperator); }
CYXDuodecOperator::CYXDuodecOperator() { SetClassTag(kTagCYXDuodecOperator); }
CYXDecimalOperator::CYXDecimalOperator() { SetClassTag(kTagCYXDecimalOperator); }
CYXOctalOperator::CYXOctalOperator() { SetClassTag(kTagCYXOctalOperator); }
CYXBinaryOperator::CYXBinaryOperator() { SetClassTag(kTagCYXBinaryOperator); }
CYXRealOnlyOperator::CYXRealOnlyOperator() { SetClassTag(kTagCYXRealOnlyOperator); }
CYXAllowComplexOperator::CYXAllowComplexOperator() { SetClassTag(kTagCYXAllowComplexOperator); }
CYXForceComplexOperator::CYXForceComplexOperator() { SetClassTag(kTagCYXForceComplexOperator); }
CYXPrecisionOperator::CYXPrecisionOperator() { SetClassTag(kTagCYXPrecisionOperator); }

// A number operand held as a double (3090 for a string or boolean, 3480 for
// a complex one, which makes the expression complex).
long CYXPrecisionOperator::VerifyOperands() { return YXArithVerify(*this); }

// The limit is an int: the operand is range-checked as a double before it
// is truncated, so no value converts out of range on any platform.
long CYXPrecisionOperator::DoOperation(long& pc)
{
    CYXExecutor* pExecutor = YXRunningContext(*this);
    if (pExecutor != nullptr) {
        const double dLimit = *static_cast<const double*>(m_ppOperands[0]->GetValue(0, false));
        if (dLimit >= static_cast<double>(INT_MAX) + 1.0)
            return kErrOverflow;
        const long lLimit = YXTruncToLong(dLimit);
        if (lLimit < 0)
            return kErrNegativePrecision;
        pExecutor->SetFormattedResultPrecisionLimit(static_cast<int>(lLimit));
    }
    pc++;
    return 0;
}
