#include "YXExternalOperators.h"

#include "YXAllocation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "YXClassTags.h"
#include "YXCosmicHold.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOpInfo.h"
#include "YXPostFixer.h"
#include "YXRealOptimizedResolver.h"

namespace {

// Recursive-operator runs in progress on this thread.
thread_local long tl_lRecursionDepth = 0;
// Host functions running on this thread, one inside the other.
thread_local long tl_lHostDepth = 0;
// Expression-operator bodies being built or run on this thread, one inside
// the other.
thread_local long tl_lBodyDepth = 0;
// Host functions and recursive runs refused on this thread at their nesting
// limits, ever.
thread_local unsigned long tl_ulNestingRefusals = 0;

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

// An expression operator's body built or run for a scope, unless
// kMaxBodyNesting bodies are built or run on this thread already.
class CYXBodyScope : public CYXNestingScope
{
public:
    CYXBodyScope() : CYXNestingScope(tl_lBodyDepth, kMaxBodyNesting) {}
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

CYXNestingScope::CYXNestingScope(long& rDepth, long lLimit) : m_plDepth(rDepth < lLimit ? &rDepth : nullptr)
{
    if (m_plDepth != nullptr)
        ++*m_plDepth;
    else
        ++tl_ulNestingRefusals;
}

CYXNestingScope::~CYXNestingScope()
{
    if (m_plDepth != nullptr)
        --*m_plDepth;
}

CYXHostScope::CYXHostScope() : CYXNestingScope(tl_lHostDepth, kMaxHostNesting) {}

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
    CYXLinkedObject* pRoot = GetKnownRootObject();
    return pRoot->HasClassTag(kTagCYXExecutor) ? static_cast<CYXExecutor*>(pRoot) : nullptr;
}

CYXExpression* CYXUserDefinedOperator::BuildBody()
{
    CYXExpression* pBody = YXNew<CYXExpression>();
    if (pBody == nullptr)
        return nullptr;
    const CYXExecutor* pExecutor = RootExecutor();
    pBody->SetCosmicSymbolTable(CYXExecutor::sm_pCosmicSymTab);
    pBody->SetGlobalSymbolTable(pExecutor != nullptr ? pExecutor->m_pGlobalSymTab : nullptr);
    pBody->SetOperatorFactory(pExecutor != nullptr ? pExecutor->m_pOperatorFactory : nullptr);
    if (!AddChildObject(pBody)) {
        delete pBody;
        return nullptr;
    }
    pBody->SetParentObjectBelowRoot(this);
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
    char* szSignature = static_cast<char*>(YXCalloc(static_cast<size_t>(m_lOperandsAssigned) + 1, 1));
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
    const unsigned long ulRefusalsBefore = tl_ulNestingRefusals;
    CYXHostScope sHost;
    if (!sHost.Entered())
        return kErrOutOfMemory;
    CYXRunningScope sRunning(m_pOpInfo);
    ++m_lRunning;
    const long lCode = pfnCallback(ullHandle);
    --m_lRunning;
    return tl_ulNestingRefusals == ulRefusalsBefore ? lCode : kErrOutOfMemory;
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
    CYXBodyScope sNesting;
    if (!sNesting.Entered())
        return kErrOutOfMemory;
    return ReplaceBody();
}

long CYXExpressionOperator::ReplaceBody()
{
    CYXExpression* pBody = BuildBody();
    if (pBody == nullptr)
        return kErrOutOfMemory;
    DeleteBody(m_pBody);
    m_pBody = pBody;
    return pBody->m_lErrorState != 0 ? pBody->m_lErrorState : pBody->RecordCallStart();
}

// Each call starts from the body as a fresh build gives it: its literals,
// variables and arrays do not carry what an earlier call (or an earlier run
// of a kept caller) left in them. A body that a run turned complex (or one
// left without its record for want of memory) is built again, which only
// such calls pay for.
long CYXExpressionOperator::DoOperation(long& pc)
{
    ++pc;
    if (m_pBody == nullptr)
        return kErrBadExpression;
    CYXBodyScope sNesting;
    if (!sNesting.Entered())
        return kErrOutOfMemory;
    if (!m_pBody->StartCall()) {
        if (const long lError = ReplaceBody())
            return lError;
    }
    CYXRunningScope sRunning(m_pOpInfo);
    CYXCosmicScope sCosmic(m_pBody->m_bUsesCosmic);
    CYXDatum* pBodyResult = nullptr;
    const long lCode = m_pBody->Resolve(&pBodyResult);
    return lCode != 0 ? lCode : CopyBodyResult(pBodyResult);
}

// ---------------------------------------------------------------------------
// Bodies kept for reuse

namespace {

// Ids of the built-in operators whose run writes nothing but their own result
// and depends on nothing but their operands and the context's run-time
// settings, inclusive ranges. Every id outside them (assignments, increments,
// insert and replace, declarations, array indexing, mode keywords, random
// numbers, last, goto and label, seterror) keeps its body from being reused.
struct SYXIdRange
{
    long lFirst;
    long lLast;
};
const SYXIdRange kOperandSafeIds[] = {
    {kOpRectangular, kOpPolar},  // complex from parts
    {kOpOr, kOpComplement},      // logic, comparison, arithmetic, concatenation, substrings
    {kOpArg, kOpImag},           // complex parts
    {kOpSin, kOpNint},           // trigonometry, logarithms, length, roots, rounding, min, max
    {kOpSign, kOpRoot},
    {kOpAverage, kOpRms},  // statistics
    {kOpComb, kOpPerm},
    {kOpNegateTight, kOpComplementTight},
    {kOpTrue, kOpEuler},   // constants
    {kKwIf, kKwNext},      // if, then, else, loops, end, next
    {kKwSelect, kKwExit},  // select and its clauses, break, continue, return, exit
    {kOpSquare, kOpNumericConstant},
};

bool IsOperandSafeId(long lID)
{
    for (const SYXIdRange& row : kOperandSafeIds)
        if (lID >= row.lFirst && lID <= row.lLast)
            return true;
    return false;
}

// Position of pDatum among the operands, -1 when it is none of them.
long OperandPosition(const CYXDatum* pDatum, CYXDatum* const* ppOperands, long lCount)
{
    for (long i = 0; i < lCount; ++i)
        if (ppOperands[i] == pDatum)
            return i;
    return -1;
}

// A datum the body made itself (a literal or an undeclared name).
bool OwnedBy(CYXDatum* pDatum, const CYXExpression* pBody)
{
    return pDatum->IsExpressionOwned() && pDatum->GetOwner() == pBody;
}

// True when a run of pBody, built with ppOperands as its parameters, can leave
// nothing behind that a fresh build would set up differently: no local or
// cosmic variables, and only operators that write nothing but their result.
// An expression operator inside qualifies when its own body does, and when
// it takes none of the parameters (its body holds them where no rebinding
// reaches). Recursive and callback operators hold nothing between runs.
bool RunLeavesBodyAsBuilt(const CYXExpression* pBody, CYXDatum* const* ppOperands, long lCount)
{
    if (pBody == nullptr || pBody->m_lErrorState != 0 || pBody->m_pFirstLocal != nullptr || pBody->m_bUsesCosmic)
        return false;
    for (long i = 0; i < pBody->m_lOperatorCount; ++i) {
        CYXOperator* pOperator = pBody->m_ppOperators[i];
        if (pOperator == nullptr || IsOperandSafeId(pOperator->m_lOperatorID) ||
            pOperator->HasClassTag(kTagCYXRecursiveOperator) || pOperator->HasClassTag(kTagCYXCallbackOperator))
            continue;
        if (!pOperator->HasClassTag(kTagCYXExpressionOperator))
            return false;
        for (long k = 0; k < pOperator->m_lOperandsAssigned; ++k)
            if (OperandPosition(pOperator->m_ppOperands[k], ppOperands, lCount) >= 0)
                return false;
        const CYXExpression* pInner = static_cast<CYXExpressionOperator*>(pOperator)->GetBody();
        if (!RunLeavesBodyAsBuilt(pInner, pOperator->m_ppOperands, pOperator->m_lOperandsAssigned))
            return false;
    }
    return true;
}

// True when the body text names szName and no parameter has that name: the
// name then binds a variable, not the operand that carries it.
bool BodyNamesVariable(const CYXOpInfo& rInfo, const char* szName)
{
    const char* szText = rInfo.m_szPostfixBody;
    const long lName = static_cast<long>(std::strlen(szName));
    const long lEnd = szText != nullptr ? static_cast<long>(std::strlen(szText)) : 0;
    SYXElementView view;
    for (long lPos = 0; lPos < lEnd && YXReadPostfixElement(szText, lPos, lEnd, false, view); lPos = view.lEnd) {
        if (view.cMarker != '@' || view.lTextLength != lName ||
            std::memcmp(szText + view.lText, szName, static_cast<size_t>(lName)) != 0)
            continue;
        bool bParameter = false;
        for (long j = 0; j < rInfo.m_lParameterCount && rInfo.m_plParameterNameOffsets != nullptr; ++j) {
            const long lOffset = rInfo.m_plParameterNameOffsets[j];
            bParameter = bParameter || (lOffset >= 0 && lOffset + lName < rInfo.m_lParameterNamesSize &&
                                        std::strcmp(rInfo.m_szParameterNames + lOffset, szName) == 0);
        }
        if (!bParameter)
            return true;
    }
    return false;
}

// Calls f with every place in the body that holds a datum pointer the run
// reads: the operand entries, each operator's operands and result, the
// resolver's result array and its prepared steps.
template <typename F>
void ForEachDatumSlot(CYXExpression& rBody, F f)
{
    for (long i = 0; i < rBody.m_lOperandCount; ++i)
        f(rBody.m_ppOperands[i]);
    for (long i = 0; i < rBody.m_lOperatorCount; ++i) {
        CYXOperator* pOperator = rBody.m_ppOperators[i];
        if (pOperator == nullptr)
            continue;
        for (long k = 0; k < pOperator->m_lOperandsAssigned; ++k)
            f(pOperator->m_ppOperands[k]);
        f(pOperator->m_pResult);
        if (rBody.m_ppResults != nullptr)
            f(rBody.m_ppResults[i]);
    }
    if (SYXRunStep* pSteps = rBody.GetRunSteps()) {
        for (long i = 0; i < rBody.m_lOperatorCount; ++i) {
            f(pSteps[i].m_pA);
            f(pSteps[i].m_pB);
            f(pSteps[i].m_pR);
        }
    }
}

// Calls f with every variable the body reads, its expression operators'
// bodies included: the operand entries that are neither the body's own datums
// nor its parameters. The body holds no local variables.
template <typename F>
void ForEachVariable(const CYXExpression& rBody, CYXDatum* const* ppOperands, long lCount, F f)
{
    for (long i = 0; i < rBody.m_lOperandCount; ++i) {
        CYXDatum* pDatum = rBody.m_ppOperands[i];
        if (pDatum != nullptr && !OwnedBy(pDatum, &rBody) && OperandPosition(pDatum, ppOperands, lCount) < 0)
            f(pDatum);
    }
    for (long i = 0; i < rBody.m_lOperatorCount; ++i) {
        CYXOperator* pOperator = rBody.m_ppOperators[i];
        if (pOperator != nullptr && pOperator->HasClassTag(kTagCYXExpressionOperator))
            ForEachVariable(*static_cast<CYXExpressionOperator*>(pOperator)->GetBody(), pOperator->m_ppOperands,
                            pOperator->m_lOperandsAssigned, f);
    }
}

// The settings a build reads from its context.
struct SYXBuildSettings
{
    bool bAllowComplex;
    bool bForceComplex;
};

SYXBuildSettings BuildSettingsOf(const CYXExecutor& rExecutor)
{
    return {rExecutor.m_bAllowComplexResults, rExecutor.m_bForceComplexResults};
}

}  // namespace

// An operand of a kept body as it was at its build.
struct SYXKeptOperand
{
    EYXDataType eType;
    bool bReadOnly;
};

// A place in the body that holds operand lOperand.
struct SYXOperandSite
{
    CYXDatum** ppSlot;
    long lOperand;
};

// A variable the body reads, with its type at the build.
struct SYXKeptVariable
{
    CYXDatum* pDatum;
    EYXDataType eType;
};

// A body kept for reuse: what it was built for and where its operands sit.
// Between runs the sites still point to the last caller's operands, which
// nothing reads until the next caller binds its own.
struct SYXKeptBody
{
    CYXExpression* pBody;
    SYXBuildSettings sSettings;
    long lOperands;
    SYXKeptOperand* pOperands;
    long lSites;
    SYXOperandSite* pSites;
    long lVariables;
    SYXKeptVariable* pVariables;
};

struct SYXBodyPool
{
    const CYXOpInfo* pInfo;
    const CYXExecutor* pExecutor;
    // The context's set (until the definition is deleted or the context
    // ends) and each operator that found the pool; the last frees it.
    long lHolders;
    // The pool has left the set: no body is taken from it or given to it.
    bool bRetired;
    // The set's drop count when the bodies were last dropped or the pool made.
    unsigned long ulDrops;
    long lCount;
    SYXKeptBody* apBodies[CYXRecursiveOperator::kMaxKeptBodies];
};

// A context's pools by definition: open addressing with linear probing over
// a power-of-two table kept at most half full, so a lookup meets only the
// pools whose descriptors hash alike.
struct SYXBodyPools
{
    long lCapacity;
    long lCount;
    SYXBodyPool** ppSlots;
    // Drops of every kept body asked for, each done when its pool is next
    // used; and those asked for since the last pass over every pool.
    unsigned long ulDrops;
    long lDropsSinceSweep;
};

namespace {

// The operands never reach the body's destruction: they may be gone.
void DeleteKeptBody(SYXKeptBody* pKept)
{
    for (long i = 0; i < pKept->lSites; ++i)
        *pKept->pSites[i].ppSlot = nullptr;
    delete pKept->pBody;
    std::free(pKept->pOperands);
    std::free(pKept->pSites);
    std::free(pKept->pVariables);
    std::free(pKept);
}

// The kept body was built for operands like these, with the context's
// settings as they are, and the variables it reads still have their types.
bool KeptBodyFits(const SYXKeptBody& rKept, CYXDatum* const* ppOperands, long lCount, const SYXBuildSettings& sNow)
{
    if (rKept.lOperands != lCount || rKept.sSettings.bAllowComplex != sNow.bAllowComplex ||
        rKept.sSettings.bForceComplex != sNow.bForceComplex)
        return false;
    for (long i = 0; i < lCount; ++i)
        if (ppOperands[i]->GetDatumType() != rKept.pOperands[i].eType ||
            ppOperands[i]->IsReadOnly() != rKept.pOperands[i].bReadOnly)
            return false;
    for (long i = 0; i < rKept.lVariables; ++i)
        if (rKept.pVariables[i].pDatum->GetDatumType() != rKept.pVariables[i].eType)
            return false;
    return true;
}

void DropBodies(SYXBodyPool& rPool);

// Drops the pool's bodies when a drop of every kept body was asked for
// since they were kept.
void CatchUpDrops(SYXBodyPool& rPool)
{
    const SYXBodyPools* pSet = rPool.pExecutor->m_pBodyPools;
    if (pSet != nullptr && rPool.ulDrops != pSet->ulDrops) {
        DropBodies(rPool);
        rPool.ulDrops = pSet->ulDrops;
    }
}

// A kept body that fits the operands, bound to them; null when none fits.
SYXKeptBody* TakeKeptBody(SYXBodyPool& rPool, CYXDatum* const* ppOperands, long lCount, const SYXBuildSettings& sNow)
{
    CatchUpDrops(rPool);
    for (long i = rPool.lCount - 1; i >= 0; --i) {
        SYXKeptBody* pKept = rPool.apBodies[i];
        if (!KeptBodyFits(*pKept, ppOperands, lCount, sNow))
            continue;
        rPool.apBodies[i] = rPool.apBodies[--rPool.lCount];
        for (long k = 0; k < pKept->lSites; ++k)
            *pKept->pSites[k].ppSlot = ppOperands[pKept->pSites[k].lOperand];
        return pKept;
    }
    return nullptr;
}

void GiveKeptBody(SYXBodyPool& rPool, SYXKeptBody* pKept)
{
    CatchUpDrops(rPool);
    if (rPool.lCount < CYXRecursiveOperator::kMaxKeptBodies)
        rPool.apBodies[rPool.lCount++] = pKept;
    else
        DeleteKeptBody(pKept);
}

// Deleting a body destroys its operators, which let go of their pools: this
// one stays (its set or its caller still holds it), others may go.
void DropBodies(SYXBodyPool& rPool)
{
    while (rPool.lCount > 0)
        DeleteKeptBody(rPool.apBodies[--rPool.lCount]);
}

// A pool's bodies are dropped when it leaves its set, and a pool out of its
// set takes no more, so the last holder frees an empty pool.
void ReleasePool(SYXBodyPool* pPool)
{
    if (--pPool->lHolders == 0)
        std::free(pPool);
}

// The low bits of an address are alignment: mixed in from above.
long HomeSlot(const CYXOpInfo* pInfo, long lCapacity)
{
    size_t nHash = static_cast<size_t>(reinterpret_cast<uintptr_t>(pInfo) >> 4) * 2654435761u;
    nHash ^= nHash >> 15;
    return static_cast<long>(nHash & static_cast<size_t>(lCapacity - 1));
}

// The slot of the definition's pool, or the empty slot where it would go
// (the table always has one).
long FindSlot(const SYXBodyPools& rSet, const CYXOpInfo* pInfo)
{
    long i = HomeSlot(pInfo, rSet.lCapacity);
    while (rSet.ppSlots[i] != nullptr && rSet.ppSlots[i]->pInfo != pInfo)
        i = (i + 1) & (rSet.lCapacity - 1);
    return i;
}

bool GrowSet(SYXBodyPools& rSet)
{
    const long lCapacity = rSet.lCapacity == 0 ? 8 : rSet.lCapacity * 2;
    SYXBodyPool** ppSlots = static_cast<SYXBodyPool**>(YXCalloc(static_cast<size_t>(lCapacity), sizeof(SYXBodyPool*)));
    if (ppSlots == nullptr)
        return false;
    const SYXBodyPools sGrown = {lCapacity, rSet.lCount, ppSlots, rSet.ulDrops, rSet.lDropsSinceSweep};
    for (long i = 0; i < rSet.lCapacity; ++i)
        if (rSet.ppSlots[i] != nullptr)
            ppSlots[FindSlot(sGrown, rSet.ppSlots[i]->pInfo)] = rSet.ppSlots[i];
    std::free(rSet.ppSlots);
    rSet = sGrown;
    return true;
}

// Empties slot i and moves later pools of its probe run back into the gap
// where their lookups would otherwise stop short.
void RemoveSlot(SYXBodyPools& rSet, long i)
{
    const long lMask = rSet.lCapacity - 1;
    rSet.ppSlots[i] = nullptr;
    --rSet.lCount;
    for (long j = (i + 1) & lMask; rSet.ppSlots[j] != nullptr; j = (j + 1) & lMask) {
        const long lHome = HomeSlot(rSet.ppSlots[j]->pInfo, rSet.lCapacity);
        const bool bReachable = i <= j ? (i < lHome && lHome <= j) : (i < lHome || lHome <= j);
        if (!bReachable) {
            rSet.ppSlots[i] = rSet.ppSlots[j];
            rSet.ppSlots[j] = nullptr;
            i = j;
        }
    }
}

// The pool in slot i leaves the set with its bodies; operators that still
// hold it keep it alive, unused.
void RetirePool(SYXBodyPools& rSet, long i)
{
    SYXBodyPool* pPool = rSet.ppSlots[i];
    RemoveSlot(rSet, i);
    pPool->bRetired = true;
    DropBodies(*pPool);
    ReleasePool(pPool);
}

}  // namespace

void YXDropKeptBodies(SYXBodyPools* pPools)
{
    if (pPools == nullptr)
        return;
    pPools->lDropsSinceSweep = 0;
    for (long i = 0; i < pPools->lCapacity; ++i)
        if (pPools->ppSlots[i] != nullptr)
            DropBodies(*pPools->ppSlots[i]);
    // A pool moved back into slot i by the removal is looked at in turn.
    for (long i = 0; i < pPools->lCapacity;) {
        const SYXBodyPool* pPool = pPools->ppSlots[i];
        if (pPool != nullptr && pPool->pInfo->IsRetired())
            RetirePool(*pPools, i);
        else
            ++i;
    }
}

// A pass over every pool once the drops asked for since the last one reach
// half its slots, so each drop costs the same however many pools there are.
void YXDropKeptBodiesOnUse(SYXBodyPools* pPools)
{
    if (pPools == nullptr)
        return;
    ++pPools->ulDrops;
    if (++pPools->lDropsSinceSweep * 2 >= pPools->lCapacity)
        YXDropKeptBodies(pPools);
}

void YXRetireBodyPool(SYXBodyPools* pPools, const CYXOpInfo* pOpInfo)
{
    if (pPools == nullptr || pPools->lCount == 0)
        return;
    const long lSlot = FindSlot(*pPools, pOpInfo);
    if (pPools->ppSlots[lSlot] != nullptr)
        RetirePool(*pPools, lSlot);
}

void YXDeleteBodyPools(SYXBodyPools*& pPools)
{
    if (pPools == nullptr)
        return;
    for (long i = 0; i < pPools->lCapacity; ++i)
        if (pPools->ppSlots[i] != nullptr)
            DropBodies(*pPools->ppSlots[i]);
    for (long i = 0; i < pPools->lCapacity; ++i) {
        if (SYXBodyPool* pPool = pPools->ppSlots[i]) {
            pPool->bRetired = true;
            ReleasePool(pPool);
        }
    }
    std::free(pPools->ppSlots);
    std::free(pPools);
    pPools = nullptr;
}

// ---------------------------------------------------------------------------
// Recursive operator

CYXRecursiveOperator::CYXRecursiveOperator() { SetClassTag(kTagCYXRecursiveOperator); }

CYXRecursiveOperator::~CYXRecursiveOperator()
{
    if (m_pPool != nullptr)
        ReleasePool(m_pPool);
}

long CYXRecursiveOperator::VerifyOperands()
{
    if (const long lError = YXOperandCountLimits(*this))
        return lError;
    return CheckOperandTypes(false, nullptr);
}

// A run that cannot start (no memory, or the nesting limit reached) fails
// without advancing pc.
long CYXRecursiveOperator::DoOperation(long& pc)
{
    if (tl_lRecursionDepth >= kMaxRecursionDepth) {
        ++tl_ulNestingRefusals;
        return kErrOutOfMemory;
    }
    SYXBodyPool* pPool = Pool();
    SYXKeptBody* pKept = nullptr;
    if (pPool != nullptr)
        pKept = TakeKeptBody(*pPool, m_ppOperands, m_lOperandsAssigned, BuildSettingsOf(*pPool->pExecutor));
    CYXExpression* pBody = pKept != nullptr ? pKept->pBody : BuildBody();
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
    const bool bReusable = lCode == 0 && pBody->m_bComplex == bComplexAtBuild && pPool != nullptr && !pPool->bRetired;
    if (pKept == nullptr && bReusable)
        pKept = KeepBody(pBody, *pPool);
    if (pKept != nullptr && bReusable)
        GiveKeptBody(*pPool, pKept);
    else if (pKept != nullptr)
        DeleteKeptBody(pKept);
    else
        DeleteBody(pBody);
    ++pc;
    return lCode;
}

SYXBodyPool* CYXRecursiveOperator::Pool()
{
    if (m_pPool != nullptr)
        return m_pPool->bRetired ? nullptr : m_pPool;
    if (m_pOpInfo == nullptr || m_pOpInfo->IsRetired())
        return nullptr;
    CYXExecutor* pExecutor = RootExecutor();
    if (pExecutor == nullptr)
        return nullptr;
    if (pExecutor->m_pBodyPools == nullptr)
        pExecutor->m_pBodyPools = static_cast<SYXBodyPools*>(YXCalloc(1, sizeof(SYXBodyPools)));
    SYXBodyPools* pSet = pExecutor->m_pBodyPools;
    if (pSet == nullptr)
        return nullptr;
    if (pSet->lCount > 0) {
        if (SYXBodyPool* pPool = pSet->ppSlots[FindSlot(*pSet, m_pOpInfo)]) {
            ++pPool->lHolders;
            return m_pPool = pPool;
        }
    }
    if ((pSet->lCount + 1) * 2 > pSet->lCapacity && !GrowSet(*pSet))
        return nullptr;
    SYXBodyPool* pPool = static_cast<SYXBodyPool*>(YXCalloc(1, sizeof(SYXBodyPool)));
    if (pPool == nullptr)
        return nullptr;
    pPool->pInfo = m_pOpInfo;
    pPool->pExecutor = pExecutor;
    pPool->ulDrops = pSet->ulDrops;
    pPool->lHolders = 2;  // the set and this operator
    pSet->ppSlots[FindSlot(*pSet, m_pOpInfo)] = pPool;
    ++pSet->lCount;
    return m_pPool = pPool;
}

// The body was built with this operator's operands and has just run. It is
// kept when nothing of its run stays behind and every place that holds an
// operand can be told apart: each operand is a datum of its own, and a
// variable given as an operand is not also named by the body itself. The
// body then hangs below the context, out of this operator's child list.
SYXKeptBody* CYXRecursiveOperator::KeepBody(CYXExpression* pBody, SYXBodyPool& rPool)
{
    const long lCount = m_lOperandsAssigned;
    if (!RunLeavesBodyAsBuilt(pBody, m_ppOperands, lCount))
        return nullptr;
    for (long i = 0; i < lCount; ++i) {
        const char* szName = m_ppOperands[i]->GetDatumName();
        if (OperandPosition(m_ppOperands[i], m_ppOperands, i) >= 0 ||
            (szName != nullptr && szName[0] != '\0' && BodyNamesVariable(*m_pOpInfo, szName)))
            return nullptr;
    }
    long lSites = 0;
    long lVariables = 0;
    ForEachDatumSlot(*pBody, [&](CYXDatum*& pSlot) { lSites += OperandPosition(pSlot, m_ppOperands, lCount) >= 0; });
    ForEachVariable(*pBody, m_ppOperands, lCount, [&](CYXDatum*) { ++lVariables; });
    SYXKeptBody* pKept = static_cast<SYXKeptBody*>(YXCalloc(1, sizeof(SYXKeptBody)));
    if (pKept == nullptr)
        return nullptr;
    pKept->pOperands = static_cast<SYXKeptOperand*>(YXCalloc(static_cast<size_t>(lCount) + 1, sizeof(SYXKeptOperand)));
    pKept->pSites = static_cast<SYXOperandSite*>(YXCalloc(static_cast<size_t>(lSites) + 1, sizeof(SYXOperandSite)));
    pKept->pVariables =
        static_cast<SYXKeptVariable*>(YXCalloc(static_cast<size_t>(lVariables) + 1, sizeof(SYXKeptVariable)));
    if (pKept->pOperands == nullptr || pKept->pSites == nullptr || pKept->pVariables == nullptr) {
        std::free(pKept->pOperands);
        std::free(pKept->pSites);
        std::free(pKept->pVariables);
        std::free(pKept);
        return nullptr;
    }
    pKept->pBody = pBody;
    pKept->sSettings = BuildSettingsOf(*rPool.pExecutor);
    pKept->lOperands = lCount;
    for (long i = 0; i < lCount; ++i)
        pKept->pOperands[i] = {m_ppOperands[i]->GetDatumType(), m_ppOperands[i]->IsReadOnly()};
    ForEachDatumSlot(*pBody, [&](CYXDatum*& pSlot) {
        const long lOperand = OperandPosition(pSlot, m_ppOperands, lCount);
        if (lOperand >= 0)
            pKept->pSites[pKept->lSites++] = {&pSlot, lOperand};
    });
    ForEachVariable(*pBody, m_ppOperands, lCount, [&](CYXDatum* pDatum) {
        pKept->pVariables[pKept->lVariables++] = {pDatum, pDatum->GetDatumType()};
    });
    ReleaseChildObject(pBody);
    pBody->SetParentObject(const_cast<CYXExecutor*>(rPool.pExecutor));
    return pKept;
}
