#include "YXExternalOperators.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "YXClassTags.h"
#include "YXCosmicHold.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOpInfo.h"

namespace {

// Recursive-operator runs in progress on this thread.
thread_local long tl_lRecursionDepth = 0;

// The user-defined operators whose code runs on this thread, innermost first,
// one frame on the machine stack per run.
struct SYXRunningOperator
{
    const CYXOpInfo* pOpInfo;
    const SYXRunningOperator* pOuter;
};
thread_local const SYXRunningOperator* tl_pRunningOperators = nullptr;

// Marks an operator's code as running on this thread for a scope.
class CYXRunningScope
{
public:
    explicit CYXRunningScope(const CYXOpInfo* pOpInfo) : m_sFrame{pOpInfo, tl_pRunningOperators}
    {
        tl_pRunningOperators = &m_sFrame;
    }
    ~CYXRunningScope() { tl_pRunningOperators = m_sFrame.pOuter; }
    CYXRunningScope(const CYXRunningScope&) = delete;
    CYXRunningScope& operator=(const CYXRunningScope&) = delete;

private:
    SYXRunningOperator m_sFrame;
};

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

bool YXIsOperatorRunning(const CYXOpInfo* pOpInfo)
{
    for (const SYXRunningOperator* p = tl_pRunningOperators; p != nullptr; p = p->pOuter)
        if (p->pOpInfo == pOpInfo)
            return true;
    return false;
}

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
    CYXRunningScope sRunning(m_pOpInfo);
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
    if (m_pBody == nullptr)
        return kErrBadExpression;
    CYXRunningScope sRunning(m_pOpInfo);
    CYXCosmicScope sCosmic(m_pBody->m_bUsesCosmic);
    CYXDatum* pBodyResult = nullptr;
    const long lCode = m_pBody->Resolve(&pBodyResult);
    return lCode != 0 ? lCode : CopyBodyResult(pBodyResult);
}

// ---------------------------------------------------------------------------
// Recursive operator

CYXRecursiveOperator::CYXRecursiveOperator()
{
    SetClassTag(kTagCYXRecursiveOperator);
}

CYXRecursiveOperator::~CYXRecursiveOperator()
{
    DropKeptBody();
    std::free(m_pBoundOperands);
}

long CYXRecursiveOperator::VerifyOperands()
{
    DropKeptBody();
    if (const long lError = YXOperandCountLimits(*this))
        return lError;
    return CheckOperandTypes(false, nullptr);
}

// A run that cannot start (no memory, or the nesting limit reached) fails
// without advancing pc.
long CYXRecursiveOperator::DoOperation(long& pc)
{
    if (tl_lRecursionDepth >= kMaxRecursionDepth)
        return kErrOutOfMemory;
    if (m_pKeptBody != nullptr && !KeptBodyFits())
        DropKeptBody();
    CYXExpression* pBody = m_pKeptBody;
    if (pBody != nullptr) {
        m_pKeptBody = nullptr;
        --*m_plTreeKeptBodies;
    } else
        pBody = BuildBody();
    if (pBody == nullptr)
        return kErrOutOfMemory;
    ++tl_lRecursionDepth;
    const bool bComplexAtBuild = pBody->m_bComplex;
    CYXExpression* pOuterRun = m_pBody;
    m_pBody = pBody;
    long lCode = pBody->m_lErrorState;
    CYXDatum* pBodyResult = nullptr;
    if (lCode == 0) {
        CYXRunningScope sRunning(m_pOpInfo);
        CYXCosmicScope sCosmic(pBody->m_bUsesCosmic);
        lCode = pBody->Resolve(&pBodyResult);
        if (lCode == 0)
            lCode = CopyBodyResult(pBodyResult);
    }
    m_pBody = pOuterRun;
    --tl_lRecursionDepth;
    if (lCode != 0 || !KeepBody(pBody, bComplexAtBuild))
        DeleteBody(pBody);
    ++pc;
    return lCode;
}

bool CYXRecursiveOperator::KeptBodyFits() const
{
    if (m_lBoundCount != m_lOperandsAssigned)
        return false;
    for (long i = 0; i < m_lOperandsAssigned; ++i) {
        const CYXDatum* pOperand = m_ppOperands[i];
        if (pOperand != m_pBoundOperands[i].pDatum ||
            (pOperand != nullptr && pOperand->GetDatumType() != m_pBoundOperands[i].eType))
            return false;
    }
    return true;
}

namespace {

// A body whose run changed nothing that a fresh build would set up again: no
// local variables in it, nor in the bodies of the expression operators it
// calls (theirs persist between runs).
bool HoldsNoState(const CYXExpression* pBody)
{
    if (pBody == nullptr)
        return true;
    if (pBody->m_pFirstLocal != nullptr)
        return false;
    for (long i = 0; i < pBody->m_lOperatorCount; ++i) {
        CYXOperator* pOperator = pBody->m_ppOperators[i];
        if (pOperator != nullptr && pOperator->HasClassTag(kTagCYXExpressionOperator) &&
            !HoldsNoState(static_cast<CYXExpressionOperator*>(pOperator)->GetBody()))
            return false;
    }
    return true;
}

}  // namespace

bool CYXRecursiveOperator::KeepBody(CYXExpression* pBody, bool bComplexAtBuild)
{
    // A nested run of this same operator (a host callback running the
    // expression again) may have kept one meanwhile.
    if (m_pKeptBody != nullptr || pBody->m_bComplex != bComplexAtBuild || !HoldsNoState(pBody))
        return false;
    if (m_plTreeKeptBodies == nullptr)
        m_plTreeKeptBodies = &Outermost()->m_lKeptBodies;
    if (*m_plTreeKeptBodies >= kMaxKeptBodies)
        return false;
    if (m_lBoundCount != m_lOperandsAssigned) {
        std::free(m_pBoundOperands);
        m_lBoundCount = 0;
        m_pBoundOperands = static_cast<SBoundOperand*>(
            std::malloc(sizeof(SBoundOperand) * static_cast<size_t>(m_lOperandsAssigned + 1)));
        if (m_pBoundOperands == nullptr)
            return false;
        m_lBoundCount = m_lOperandsAssigned;
    }
    for (long i = 0; i < m_lOperandsAssigned; ++i) {
        CYXDatum* pOperand = m_ppOperands[i];
        m_pBoundOperands[i] = {pOperand, pOperand != nullptr ? pOperand->GetDatumType() : YXDT_ANY};
    }
    ++*m_plTreeKeptBodies;
    m_pKeptBody = pBody;
    return true;
}

// The operators inside the body give back their own kept bodies as they go.
void CYXRecursiveOperator::DropKeptBody()
{
    if (m_pKeptBody == nullptr)
        return;
    DeleteBody(m_pKeptBody);
    --*m_plTreeKeptBodies;
}

CYXRecursiveOperator* CYXRecursiveOperator::Outermost()
{
    CYXRecursiveOperator* pOutermost = this;
    for (CYXLinkedObject* pObject = GetParentObject(); pObject != nullptr; pObject = pObject->GetParentObject())
        if (pObject->HasClassTag(kTagCYXRecursiveOperator))
            pOutermost = static_cast<CYXRecursiveOperator*>(pObject);
    return pOutermost;
}
