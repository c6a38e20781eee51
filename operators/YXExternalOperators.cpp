#include "YXExternalOperators.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "YXClassTags.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOpInfo.h"

namespace {

// Recursive-operator runs in progress on this thread.
thread_local long tl_lRecursionDepth = 0;

// Signature letter of an operand by its type, then by its type class.
struct SYXSignatureLetter
{
    EYXDataType eTypeOrClass;
    char cLetter;
};
const SYXSignatureLetter kSignatureLetters[] = {
    {YXDT_BOOLEAN, 'B'}, {YXDT_COMPLEX, 'C'}, {YXDT_STRING, 'S'},
    {YXDT_DATE, 'D'},    {YXDT_OBJECT, 'K'},  {YXDT_POINTER, 'P'},
};

char SignatureLetter(const CYXDatum* pOperand)
{
    const EYXDataType eType = pOperand->GetDatumType();
    const EYXDataType eClass = CYXOperator::GetTypeClass(eType);
    for (const SYXSignatureLetter& row : kSignatureLetters)
        if (row.eTypeOrClass == eType || row.eTypeOrClass == eClass)
            return row.cLetter;
    return 'N';
}

// Types whose value part 0 is a double.
bool IsDoubleBased(EYXDataType eType)
{
    return eType == YXDT_REAL || eType == YXDT_COMPLEX || eType == YXDT_NUMBER;
}

// An operand fits its declared type when it has that type, or its type class
// is the declared type's class (so a boolean parameter takes a number); a
// number class admits only double-based operands, so nothing reads a double
// out of narrower storage.
bool FitsParameter(const CYXDatum* pOperand, EYXDataType eDeclared)
{
    const EYXDataType eType = pOperand->GetDatumType();
    if (eType == eDeclared)
        return true;
    const EYXDataType eClass = CYXOperator::GetTypeClass(eDeclared);
    if (pOperand->GetDatumClass() != eClass)
        return false;
    return eClass != YXDT_NUMBER || IsDoubleBased(eType);
}

// Part lPart of a double-based datum; false for any other datum or one
// without storage.
bool ReadDouble(CYXDatum* pDatum, long lPart, double& dValue)
{
    if (!IsDoubleBased(pDatum->GetDatumType()))
        return false;
    const void* pValue = pDatum->GetValue(lPart, false);
    if (pValue == nullptr)
        return false;
    std::memcpy(&dValue, pValue, sizeof(double));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared base

CYXUserDefinedOperator::~CYXUserDefinedOperator()
{
    DeleteBody(m_pBody);
}

long CYXUserDefinedOperator::GetOperandsNeeded()
{
    return m_pOpInfo != nullptr ? m_pOpInfo->m_lOperandsMinimum : 0;
}

long CYXUserDefinedOperator::GetOperandsMaximum()
{
    return m_pOpInfo != nullptr ? m_pOpInfo->m_lOperandsMaximum : 0;
}

EYXDataType CYXUserDefinedOperator::GetReturnType()
{
    return m_pOpInfo != nullptr ? m_pOpInfo->m_eReturnType : YXDT_REAL;
}

long CYXUserDefinedOperator::CheckOperandTypes(bool bAcceptAny, char* szSignature)
{
    const long lDeclared = m_pOpInfo != nullptr && m_pOpInfo->m_peParameterTypes != nullptr
        ? m_pOpInfo->m_lParameterCount : 0;
    bool bComplex = false;
    for (long i = 0; i < m_lOperandsAssigned; ++i)
    {
        const CYXDatum* pOperand = m_ppOperands[i];
        if (pOperand == nullptr)
            return kErrTooFewOperands;
        if (szSignature != nullptr)
            szSignature[i] = SignatureLetter(pOperand);
        if (pOperand->IsUndeclared())
            return kErrUndefinedVariable;
        const EYXDataType eDeclared = i < lDeclared ? m_pOpInfo->m_peParameterTypes[i] : YXDT_ANY;
        if (!(bAcceptAny && eDeclared == YXDT_ANY) && !FitsParameter(pOperand, eDeclared))
            return kErrTypeMismatch;
        bComplex = bComplex || pOperand->GetDatumType() == YXDT_COMPLEX;
    }
    return bComplex ? kComplexOperandFound : kNoError;
}

CYXExecutor* CYXUserDefinedOperator::RootExecutor()
{
    CYXLinkedObject* pRoot = GetRootObject();
    return pRoot->HasClassTag(kTagCYXExecutor) ? static_cast<CYXExecutor*>(pRoot) : nullptr;
}

CYXExpression* CYXUserDefinedOperator::BuildBody()
{
    CYXExpression* pBody = new (std::nothrow) CYXExpression();
    if (pBody == nullptr)
        return nullptr;
    const CYXExecutor* pExecutor = RootExecutor();
    pBody->SetCosmicSymbolTable(CYXExecutor::sm_pCosmicSymTab);
    pBody->SetGlobalSymbolTable(pExecutor != nullptr ? pExecutor->m_pGlobalSymTab : nullptr);
    pBody->SetOperatorFactory(pExecutor != nullptr ? pExecutor->m_pOperatorFactory : nullptr);
    AddChildObject(pBody);
    pBody->SetParentObject(this);
    pBody->SetParsedExpression(m_pOpInfo, m_ppOperands, m_lOperandsAssigned, false);
    return pBody;
}

// The operands bound as parameters belong to the owning expression, which
// destroys the operators that made them before this one: the body forgets
// them (comparing addresses only) so that its destruction never reads them.
void CYXUserDefinedOperator::DeleteBody(CYXExpression*& pBody)
{
    if (pBody == nullptr)
        return;
    for (long i = 0; i < pBody->m_lOperandCount && pBody->m_ppOperands != nullptr; ++i)
        for (long k = 0; k < m_lOperandsAssigned; ++k)
            if (pBody->m_ppOperands[i] == m_ppOperands[k])
                pBody->m_ppOperands[i] = nullptr;
    ReleaseChildObject(pBody);
    delete pBody;
    pBody = nullptr;
}

// Without a body result the declared type's zero is stored. A complex return
// needs complex arithmetic: where the context permits none, nothing is copied
// and the 200 makes the evaluation fail (3140); in a real evaluation that
// permits it the 200 turns the evaluation complex after this step.
long CYXUserDefinedOperator::CopyBodyResult(CYXDatum* pBodyResult)
{
    CYXDatum* pResult = m_pResult;
    if (pResult == nullptr)
        return 0;
    double dReal = 0.0;
    double dImag = 0.0;
    switch (GetReturnType())
    {
    case YXDT_REAL:
        if (pBodyResult != nullptr && !ReadDouble(pBodyResult, 0, dReal))
            return kErrTypeMismatch;
        return pResult->SetValue(0, &dReal);
    case YXDT_COMPLEX:
    {
        const CYXLinkedObject* pOwner = GetParentObject();
        const bool bRealRun = pOwner == nullptr || !pOwner->HasClassTag(kTagCYXExpression) ||
            !static_cast<const CYXExpression*>(pOwner)->m_bComplex;
        const CYXExecutor* pExecutor = RootExecutor();
        if (bRealRun && (pExecutor == nullptr ||
                         !(pExecutor->m_bAllowComplexResults || pExecutor->m_bForceComplexResults)))
            return kNeedComplexMode;
        if (pBodyResult != nullptr && (!ReadDouble(pBodyResult, 0, dReal) || !ReadDouble(pBodyResult, 1, dImag)))
            return kErrTypeMismatch;
        const long lError = pResult->SetValue(0, &dReal);
        if (lError != 0)
            return lError;
        if (const long lImagError = pResult->SetValue(1, &dImag))
            return lImagError;
        return bRealRun ? kNeedComplexMode : kNoError;
    }
    case YXDT_STRING:
        if (pBodyResult == nullptr)
            return pResult->SetValue(0, "");
        if (pBodyResult->GetDatumType() != YXDT_STRING || pBodyResult->GetValue(0, false) == nullptr)
            return kErrTypeMismatch;
        return pResult->SetValue(0, pBodyResult->GetValue(0, false));
    case YXDT_BOOLEAN:
    {
        unsigned char ucValue = 0;
        if (pBodyResult != nullptr)
        {
            const void* pValue = pBodyResult->GetValue(0, false);
            if (pBodyResult->GetDatumType() != YXDT_BOOLEAN || pValue == nullptr)
                return kErrTypeMismatch;
            std::memcpy(&ucValue, pValue, 1);
        }
        return pResult->SetValue(0, &ucValue);
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Callback operator

CYXCallbackOperator::CYXCallbackOperator() { SetClassTag(kTagCYXCallbackOperator); }

CYXCallbackOperator::~CYXCallbackOperator()
{
    std::free(m_szParmSig);
}

long CYXCallbackOperator::VerifyOperands()
{
    if (const long lError = YXOperandCountLimits(*this))
        return lError;
    char* szSignature = static_cast<char*>(std::calloc(static_cast<size_t>(m_lOperandsAssigned) + 1, 1));
    if (szSignature == nullptr)
        return kErrOutOfMemory;
    std::free(m_szParmSig);
    m_szParmSig = szSignature;
    return CheckOperandTypes(true, m_szParmSig);
}

// The handle is assigned on the first run only, so later runs take no lock.
long CYXCallbackOperator::DoOperation(long& pc)
{
    ++pc;
    long (*pfnCallback)(unsigned long long) = m_pOpInfo != nullptr ? m_pOpInfo->m_pCallback : nullptr;
    if (pfnCallback == nullptr)
        return kErrExternalNotSet;
    unsigned long long ullHandle = PeekObjectHandle();
    if (ullHandle == 0)
        ullHandle = GetObjectHandle();
    if (ullHandle == 0)
        return kErrOutOfMemory;
    ++m_lRunning;
    const long lCode = pfnCallback(ullHandle);
    --m_lRunning;
    return lCode;
}

// ---------------------------------------------------------------------------
// Expression operator

CYXExpressionOperator::CYXExpressionOperator()
{
    SetClassTag(kTagCYXExpressionOperator);
}

// A complex operand is no concern here: the body verifies its own operands.
long CYXExpressionOperator::VerifyOperands()
{
    if (const long lError = YXOperandCountLimits(*this))
        return lError;
    const long lTypes = CheckOperandTypes(false, nullptr);
    if (lTypes != 0 && lTypes != kComplexOperandFound)
        return lTypes;
    CYXExpression* pBody = BuildBody();
    if (pBody == nullptr)
        return kErrOutOfMemory;
    DeleteBody(m_pBody);
    m_pBody = pBody;
    return pBody->m_lErrorState;
}

long CYXExpressionOperator::DoOperation(long& pc)
{
    ++pc;
    CYXDatum* pBodyResult = nullptr;
    const long lCode = m_pBody != nullptr ? m_pBody->Resolve(&pBodyResult) : kErrBadExpression;
    return lCode != 0 ? lCode : CopyBodyResult(pBodyResult);
}

// ---------------------------------------------------------------------------
// Recursive operator

CYXRecursiveOperator::CYXRecursiveOperator()
{
    SetClassTag(kTagCYXRecursiveOperator);
}

long CYXRecursiveOperator::VerifyOperands()
{
    if (const long lError = YXOperandCountLimits(*this))
        return lError;
    return CheckOperandTypes(false, nullptr);
}

// The sub-expression lives for this run only. A run that cannot start (no
// memory, or the nesting limit reached) fails without advancing pc.
long CYXRecursiveOperator::DoOperation(long& pc)
{
    if (tl_lRecursionDepth >= kMaxRecursionDepth)
        return kErrOutOfMemory;
    ++tl_lRecursionDepth;
    CYXExpression* pBody = BuildBody();
    if (pBody == nullptr)
    {
        --tl_lRecursionDepth;
        return kErrOutOfMemory;
    }
    CYXExpression* pOuterRun = m_pBody;
    m_pBody = pBody;
    long lCode = pBody->m_lErrorState;
    CYXDatum* pBodyResult = nullptr;
    if (lCode == 0)
        lCode = pBody->Resolve(&pBodyResult);
    if (lCode == 0)
        lCode = CopyBodyResult(pBodyResult);
    DeleteBody(pBody);
    m_pBody = pOuterRun;
    --tl_lRecursionDepth;
    ++pc;
    return lCode;
}
