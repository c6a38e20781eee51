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

// A number operand held as a double (kErrTypeMismatch for a string or
// boolean; a complex one makes the expression complex).
long CYXPrecisionOperator::VerifyOperands() { return YXArithVerify(*this); }

// The limit is an int: the operand is range-checked as a double before it
// is truncated, so no value converts out of range on any platform.
long CYXPrecisionOperator::DoOperation(long& pc)
{
    CYXExecutor* pExecutor = YXRunningContext(*this);
    if (pExecutor != nullptr) {
        const double dLimit = YXRealPart(m_ppOperands[0]);
        if (dLimit >= static_cast<double>(INT_MAX) + 1.0)
            return kErrOverflow;
        const long lLimit = YXTruncToLong(dLimit);
        if (lLimit < 0)
            return kErrNegativePrecision;
        pExecutor->SetFormattedResultPrecisionLimit(static_cast<int>(lLimit));
    }
    return YXStepDone(pc);
}
