#include "YXExecutor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "YXOpInfo.h"
#include "YXOperatorFactory.h"
#include "YXOperatorSupport.h"
#include "YXPostFixer.h"
#include "YXComplexBaselineResolver.h"
#include "YXRealBaselineResolver.h"
#include "YXRealOptimizedResolver.h"
#include "YXResolver.h"
#include "YXStackString.h"
#include "YXSymbolTable.h"
#include "YXTable.h"

CYXTable* CYXExecutor::sm_pCosmicOperatorList = nullptr;
CYXSymbolTable* CYXExecutor::sm_pCosmicSymTab = nullptr;
CYXSymbolTable* CYXExecutor::sm_pCosmicErrTab = nullptr;
std::atomic<long> CYXExecutor::sm_lExecutorCount(0);
std::atomic<long> CYXExecutor::sm_lNextExternalOperatorID(10000);

namespace {

// Decimal text of the widest long, sign and terminator included.
constexpr size_t kIdTextSize = 24;

// Angle units: letter, factor to radians, factor from radians. The degree
// and grad factors are these decimal constants, not values computed from pi.
struct SYXAngleUnit
{
    char cLetter;
    double dToRadians;
    double dFromRadians;
};
const SYXAngleUnit kAngleUnits[] = {
    {'D', 0.0174532925199, 57.2957795131},
    {'G', 0.015707963268, 63.6619772368},
    {'R', 1.0, 1.0},
    {'M', 0.006283185307179587, 159.15494309189535},
};

// Separators the postfixer receives for each radix mark.
struct SYXRadixSeparators
{
    char cRadixMark;
    char cDecimalMark;
    char cListSeparator;
    char cStatementSeparator;
};
const SYXRadixSeparators kRadixSeparators[] = {
    {'P', '.', ',', ';'},
    {'C', ',', ';', ':'},
};

// The built-in message texts, loaded into the cosmic error table in this order.
struct SYXErrorMessage
{
    long lError;
    const char* szText;
};
const SYXErrorMessage kCosmicErrorMessages[] = {
    {0, "No error"},
    {1000, "Normal exit"},
    {1010, "Stack initialization failed"},
    {1020, "The stack is full"},
    {1030, "Not enough RAM to maintain stack"},
    {1040, "The stack is empty"},
    {1050, "No such index in stack"},
    {1060, "Attempt to set stack offsets failed"},
    {1070, "Attempt to set stack lengths failed"},
    {1080, "Attempt to shrink stack size failed"},
    {1090, "Attempt to set stack space failed"},
    {1100, "Cannot shrink stack space at this time"},
    {1110, "Invalid stack grow chunk size"},
    {1120, "Attempt to grow stack space failed"},
    {1130, "Attempt to shrink stack space failed"},
    {1140, "Stack creation failed"},
    {1150, "Attempt to create stack offsets area failed"},
    {1160, "Attempt to create stack lengths area failed"},
    {1170, "Invalid stack item length"},
    {1180, "Stack item is NULL"},
    {1190, "Attempt to set stack depth failed"},
    {1200, "Attempt to grow stack depth failed"},
    {1210, "Attempt to shrink stack depth failed"},
    {2010, "Postfixer: unknown token found"},
    {2020, "Postfixer: unknown operator found"},
    {2030, "Postfixer: add operator failed"},
    {2040, "Postfixer: create stacks failed"},
    {2050, "Postfixer: missing right parenthesis"},
    {2060, "Postfixer: missing left parenthesis"},
    {2070, "Postfixer: missing left bracket"},
    {2080, "Postfixer: close parenthesis failed"},
    {3010, "Executor: not initialized"},
    {3020, "Executor: failed to load error message"},
    {3030, "Executor: bad expression"},
    {3040, "Executor: assignment target is not an l-value"},
    {3050, "Executor: assignment target is a constant or literal"},
    {3060, "Executor: target variable is not defined"},
    {3070, "Executor: target variable already exists"},
    {3080, "Executor: type conversion failed"},
    {3090, "Executor: operand type mismatch"},
    {3100, "Executor: numeric or string overflow"},
    {3110, "Executor: division by zero attempted"},
    {3120, "Executor: failed to create space for operand"},
    {3130, "Executor: invocation failed"},
    {3140, "Executor: result is complex"},
    {3150, "Executor: result is not defined"},
    {3160, "Executor: numeric operation invoked on non-number"},
    {3170, "Executor: boolean operation invoked on non-boolean"},
    {3180, "Executor: string operation invoked on non-string"},
    {3190, "Executor: not enough operands supplied to operator"},
    {3200, "Executor: too many operands supplied to operator"},
    {3210, "Executor: array index out of bounds"},
    {3220, "Executor: requested object not found"},
    {3230, "Executor: out of memory"},
    {3240, "Executor: external operator not set"},
    {3250, "Executor: external operator not cleared"},
    {3260, "Executor: use substitute operator"},
    {3270, "Executor: goto target label is not defined"},
    {3280, "Executor: result is infinite"},
    {3290, "Executor: too many operator substitutions"},
    {3300, "Define Operator: no operator name supplied"},
    {3310, "Define Operator: operator name too long"},
    {3320, "Define Operator: named operator already exists"},
    {3330, "Define Operator: no fix type supplied"},
    {3340, "Define Operator: invalid fix type"},
    {3350, "Define Operator: no return type supplied"},
    {3360, "Define Operator: invalid return type"},
    {3370, "Define Operator: invalid parameter type"},
    {3380, "Define Operator: operator add failed"},
    {3390, "Define Operator: target operator is not recursive"},
    {3400, "Define Operator: no function pointer supplied"},
    {3410, "Define Operator: no expression supplied"},
    {3420, "Define Operator: delete not allowed"},
    {3430, "Executor: skip and re-verify operator"},
    {3440, "Executor: variable is in use"},
    {3450, "Executor: unimplemented operator"},
    {3460, "Executor: skip and re-optimize expression"},
    {3470, "Executor: precision limit is negative"},
    {3480, "Executor: complex operand found during expression verify phase"},
    {9010, "Diagnostic marker 1"},
    {9020, "Diagnostic marker 2"},
    {9030, "Diagnostic marker 3"},
    {9040, "Diagnostic marker 4"},
    {9999, "Unknown error"},
};
static_assert(sizeof(kCosmicErrorMessages) / sizeof(kCosmicErrorMessages[0]) == 84,
              "the built-in message table has 84 rows");

constexpr long kNotInitialized = 3010;
constexpr long kErrorMessageRefused = 3020;
constexpr long kOutOfMemory = 3230;
constexpr long kUnknownErrorID = 9999;
constexpr unsigned long kDefaultSeed = 4357;

// MT19937 constants.
constexpr int kMTShift = 397;
constexpr uint32_t kMTUpperMask = 0x80000000u;
constexpr uint32_t kMTLowerMask = 0x7fffffffu;

bool IsAccepted(char cValue, const char* szAccepted)
{
    return cValue != '\0' && strchr(szAccepted, cValue) != nullptr;
}

void FormatID(char* szBuffer, long lID)
{
    snprintf(szBuffer, kIdTextSize, "%ld", lID);
}

char* NewBuffer(long lSize)
{
    return static_cast<char*>(calloc(static_cast<size_t>(lSize), 1));
}

void FreeBuffer(char*& szBuffer)
{
    free(szBuffer);
    szBuffer = nullptr;
}

void DeleteOperatorList(CYXTable*& pList)
{
    if (pList != nullptr)
        CYXOpInfo::DeleteOperatorList(pList);
    pList = nullptr;
}

} // namespace

// The operator lists' lock is the one lock of every shared table.
CYXSharedTablesLock::CYXSharedTablesLock()
{
    CYXOpInfo::ListLock().lock();
}

CYXSharedTablesLock::~CYXSharedTablesLock()
{
    CYXOpInfo::ListLock().unlock();
}

// ---------------------------------------------------------------------------
// Life

CYXExecutor::CYXExecutor()
    : m_lMTIndex(kMTStateWords), m_bInitialized(false), m_bCaseSensitive(true),
      m_bHierarchical(true), m_lArrayBase(0), m_bInvertArrayIndices(false),
      m_bAllowImpliedMult(true), m_cRadixMark('P'), m_cQuoteMark('2'), m_cBooleanTrue('C'),
      m_cNumberBase('D'), m_cAngleUnit('D'), m_bAllowComplexResults(false),
      m_bForceComplexResults(false), m_cCoordinateFormat('R'), m_cDefaultVariableScope('L'),
      m_iFormattedResultPrecisionLimit(12), m_pErrorFunction(nullptr), m_pPostFixer(nullptr),
      m_pOperatorFactory(nullptr), m_pOperatorList(nullptr), m_pGlobalSymTab(nullptr),
      m_pGlobalErrTab(nullptr), m_pResolvers(), m_lLastError(0), m_lLastParseIndex(0),
      m_lConvertedSize(0), m_szConverted(nullptr), m_lAnnotatedSize(0), m_szAnnotated(nullptr),
      m_lRevertedSize(0), m_szReverted(nullptr), m_dLastRealResult(0.0), m_dLastImagResult(0.0),
      m_szLastStrResult(nullptr), m_bLastBoolResult(false), m_cLastResultType('X'),
      m_szWork(nullptr), m_dToRadians(0.0), m_dFromRadians(0.0), m_bSemaphoreReady(false)
{
    SetClassTag(kTagCYXExecutor);
    sm_lExecutorCount.fetch_add(1);

    // A buffer that cannot be allocated stays null with size 0; Initialize
    // then refuses to make the executor usable.
    m_szConverted = NewBuffer(kBufferSize);
    m_lConvertedSize = m_szConverted ? kBufferSize : 0;
    m_szAnnotated = NewBuffer(kBufferSize);
    m_lAnnotatedSize = m_szAnnotated ? kBufferSize : 0;
    m_szReverted = NewBuffer(kBufferSize);
    m_lRevertedSize = m_szReverted ? kBufferSize : 0;
    m_szLastStrResult = NewBuffer(kBufferSize);
    m_szWork = NewBuffer(kWorkBufferSize);

    SetAngleUnit('D');
    m_bSemaphoreReady = sem_init(&m_nExecutorLock, 1, 1) == 0;
    m_ulMTMatrix[0] = 0;
    m_ulMTMatrix[1] = 0x9908b0dfu;
    SeedPRNGenerator(kDefaultSeed);
    YXU_Initialize();
}

CYXExecutor::~CYXExecutor()
{
    CleanUp();
    if (m_bSemaphoreReady)
        sem_destroy(&m_nExecutorLock);
    m_bSemaphoreReady = false;

    // The count drops under the lock so that a teardown never overlaps
    // another executor's Initialize building or reading the shared tables.
    CYXSharedTablesLock lock;
    if (sm_lExecutorCount.fetch_sub(1) == 1)
        ReleaseSharedTables();
}

bool CYXExecutor::Initialize()
{
    if (m_bInitialized)
        return true;
    if (!m_szConverted || !m_szAnnotated || !m_szReverted || !m_szLastStrResult || !m_szWork)
        return false;
    CYXSharedTablesLock lock;
    if (!BuildSharedTables() || !BuildOwnTables()) {
        CleanUp();
        return false;
    }
    ConfigurePostFixer();
    m_pOperatorFactory->Initialize(this);
    m_bInitialized = true;
    return true;
}

// The first Initialize of the process makes the tables every executor shares.
// A table whose building fails is not kept, so a later Initialize retries it.
// Runs under the shared-tables lock.
bool CYXExecutor::BuildSharedTables()
{
    if (sm_pCosmicOperatorList == nullptr) {
        sm_pCosmicOperatorList = CYXOpInfo::CreateOperatorList();
        if (sm_pCosmicOperatorList == nullptr)
            return false;
        if (LoadStandardDialect() != 0) {
            DeleteOperatorList(sm_pCosmicOperatorList);
            return false;
        }
    }
    if (sm_pCosmicSymTab == nullptr) {
        sm_pCosmicSymTab = new (std::nothrow) CYXSymbolTable();
        if (sm_pCosmicSymTab == nullptr)
            return false;
    }
    if (sm_pCosmicErrTab == nullptr) {
        sm_pCosmicErrTab = new (std::nothrow) CYXSymbolTable();
        if (sm_pCosmicErrTab == nullptr)
            return false;
        if (LoadCosmicErrorTable() != 0) {
            delete sm_pCosmicErrTab;
            sm_pCosmicErrTab = nullptr;
            return false;
        }
    }
    return true;
}

// This executor's operator list, postfixer, factory and global tables, the
// global tables hanging below the cosmic ones.
bool CYXExecutor::BuildOwnTables()
{
    m_pOperatorList = CYXOpInfo::CreateOperatorList();
    if (m_pOperatorList == nullptr || LoadLocalDialect() != 0)
        return false;
    m_pPostFixer = new (std::nothrow) CYXPostFixer();
    m_pOperatorFactory = new (std::nothrow) CYXOperatorFactory();
    m_pGlobalSymTab = new (std::nothrow) CYXSymbolTable();
    m_pGlobalErrTab = new (std::nothrow) CYXSymbolTable();
    if (!m_pPostFixer || !m_pOperatorFactory || !m_pGlobalSymTab || !m_pGlobalErrTab)
        return false;
    m_pGlobalSymTab->SetParentObject(sm_pCosmicSymTab);
    m_pGlobalErrTab->SetParentObject(sm_pCosmicErrTab);
    return true;
}

// The parse settings reach the postfixer only here, which is why they are
// refused once the executor is initialised.
void CYXExecutor::ConfigurePostFixer()
{
    m_pPostFixer->SetOperatorLists(sm_pCosmicOperatorList, m_pOperatorList);
    m_pPostFixer->m_bCaseSensitive = m_bCaseSensitive;
    m_pPostFixer->m_bHierarchical = m_bHierarchical;
    m_pPostFixer->m_bAllowImpliedMult = m_bAllowImpliedMult;
    const SYXRadixSeparators* pSeparators = &kRadixSeparators[0];
    for (const SYXRadixSeparators& row : kRadixSeparators)
        if (row.cRadixMark == m_cRadixMark)
            pSeparators = &row;
    m_pPostFixer->m_cDecimalMark = pSeparators->cDecimalMark;
    m_pPostFixer->m_cListSeparator = pSeparators->cListSeparator;
    m_pPostFixer->m_cStatementSeparator = pSeparators->cStatementSeparator;
    m_pPostFixer->m_cQuoteChar = m_cQuoteMark == '1' ? '\'' : '"';
}

// Runs under the shared-tables lock: kept expressions and variables may hold
// references on cosmic variables, which other contexts look up meanwhile.
void CYXExecutor::CleanUp()
{
    CYXSharedTablesLock lock;
    m_bInitialized = false;
    delete m_pPostFixer;
    m_pPostFixer = nullptr;
    delete m_pOperatorFactory;
    m_pOperatorFactory = nullptr;
    for (CYXResolver*& pResolver : m_pResolvers) {
        delete pResolver;
        pResolver = nullptr;
    }
    // The children are the kept expressions.
    while (CYXLinkedObject* pChild = GetFirstChildObject()) {
        ReleaseChildObject(pChild);
        delete pChild;
    }
    delete m_pGlobalSymTab;
    m_pGlobalSymTab = nullptr;
    delete m_pGlobalErrTab;
    m_pGlobalErrTab = nullptr;
    FreeBuffer(m_szConverted);
    FreeBuffer(m_szAnnotated);
    FreeBuffer(m_szReverted);
    FreeBuffer(m_szLastStrResult);
    FreeBuffer(m_szWork);
    m_lConvertedSize = m_lAnnotatedSize = m_lRevertedSize = 0;
    DeleteOperatorList(m_pOperatorList);
}

// Runs under the shared-tables lock when the last executor dies.
void CYXExecutor::ReleaseSharedTables()
{
    DeleteOperatorList(sm_pCosmicOperatorList);
    delete sm_pCosmicSymTab;
    sm_pCosmicSymTab = nullptr;
    delete sm_pCosmicErrTab;
    sm_pCosmicErrTab = nullptr;
}

void CYXExecutor::AcquireExecutor()
{
    while (sem_wait(&m_nExecutorLock) != 0 && errno == EINTR) {
    }
}

void CYXExecutor::ReleaseExecutor()
{
    sem_post(&m_nExecutorLock);
}

// ---------------------------------------------------------------------------
// Settings

void CYXExecutor::SetCaseSensitive(bool bValue)
{
    if (!m_bInitialized)
        m_bCaseSensitive = bValue;
}

void CYXExecutor::SetHierarchical(bool bValue)
{
    if (!m_bInitialized)
        m_bHierarchical = bValue;
}

void CYXExecutor::SetArrayBase(long lValue)
{
    if (!m_bInitialized)
        m_lArrayBase = lValue;
}

void CYXExecutor::SetInvertArrayIndices(bool bValue)
{
    if (!m_bInitialized)
        m_bInvertArrayIndices = bValue;
}

void CYXExecutor::SetAllowImpliedMult(bool bValue)
{
    if (!m_bInitialized)
        m_bAllowImpliedMult = bValue;
}

void CYXExecutor::SetRadixMark(char cValue)
{
    if (!m_bInitialized && IsAccepted(cValue, "PC"))
        m_cRadixMark = cValue;
}

void CYXExecutor::SetQuoteMark(char cValue)
{
    if (!m_bInitialized && IsAccepted(cValue, "12"))
        m_cQuoteMark = cValue;
}

void CYXExecutor::SetBooleanTrue(char cValue)
{
    if (!m_bInitialized && IsAccepted(cValue, "CN"))
        m_cBooleanTrue = cValue;
}

// Allowing and forcing complex results exclude each other.
void CYXExecutor::SetAllowComplexResults(bool bValue)
{
    m_bAllowComplexResults = bValue;
    m_bForceComplexResults = false;
}

void CYXExecutor::SetForceComplexResults(bool bValue)
{
    m_bForceComplexResults = bValue;
    if (bValue)
        m_bAllowComplexResults = false;
}

void CYXExecutor::SetNumberBase(char cValue)
{
    if (IsAccepted(cValue, "BODTH"))
        m_cNumberBase = cValue;
}

void CYXExecutor::SetAngleUnit(char cValue)
{
    for (const SYXAngleUnit& unit : kAngleUnits) {
        if (unit.cLetter == cValue) {
            m_cAngleUnit = cValue;
            m_dToRadians = unit.dToRadians;
            m_dFromRadians = unit.dFromRadians;
        }
    }
}

void CYXExecutor::SetCoordinateFormat(char cValue)
{
    if (IsAccepted(cValue, "RP"))
        m_cCoordinateFormat = cValue;
}

void CYXExecutor::SetDefaultVariableScope(char cValue)
{
    m_cDefaultVariableScope = IsAccepted(cValue, "CGL") ? cValue : 'L';
}

void CYXExecutor::SetFormattedResultPrecisionLimit(int iValue)
{
    if (iValue >= 0)
        m_iFormattedResultPrecisionLimit = iValue;
}

void CYXExecutor::SetErrorFunction(void (*pFunction)(long))
{
    m_pErrorFunction = pFunction;
}

// ---------------------------------------------------------------------------
// Last error and ids

long CYXExecutor::SetLastError(long lError)
{
    if (lError >= 0)
        m_lLastError = lError;
    return lError;
}

long CYXExecutor::GetNextExternalOperatorID()
{
    return sm_lNextExternalOperatorID.fetch_add(1);
}

// ---------------------------------------------------------------------------
// Random numbers: MT19937 in its 1998 reference form (multiplicative seeding).

void CYXExecutor::SeedPRNGenerator(unsigned long ulSeed)
{
    m_ulMTState[0] = static_cast<uint32_t>(ulSeed & 0xffffffffUL);
    for (int i = 1; i < kMTStateWords; i++)
        m_ulMTState[i] = 69069u * m_ulMTState[i - 1];
    m_lMTIndex = kMTStateWords;
}

// The low 32 bits of the value's magnitude truncated to an integer. Taken
// with fmod, so magnitudes beyond 64 bits need no undefined conversion; NaN
// and infinities seed with 0.
void CYXExecutor::SeedPRNGenerator(double dSeed)
{
    const double dMagnitude = std::trunc(std::fabs(dSeed));
    uint32_t ulLow = 0;
    if (std::isfinite(dMagnitude))
        ulLow = static_cast<uint32_t>(std::fmod(dMagnitude, 4294967296.0));
    SeedPRNGenerator(static_cast<unsigned long>(ulLow));
}

double CYXExecutor::GeneratePRN()
{
    if (m_lMTIndex >= kMTStateWords) {
        // In place, as the reference does: the last words pair with words
        // already renewed in this pass.
        for (int k = 0; k < kMTStateWords; k++) {
            const uint32_t y = (m_ulMTState[k] & kMTUpperMask) |
                               (m_ulMTState[(k + 1) % kMTStateWords] & kMTLowerMask);
            m_ulMTState[k] = m_ulMTState[(k + kMTShift) % kMTStateWords] ^ (y >> 1) ^
                             m_ulMTMatrix[y & 1u];
        }
        m_lMTIndex = 0;
    }
    uint32_t y = m_ulMTState[m_lMTIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y / 4294967295.0;
}

double CYXExecutor::GetRadiusOrdinate(double dReal, double dImag)
{
    return std::sqrt(dReal * dReal + dImag * dImag);
}

double CYXExecutor::GetThetaOrdinate(double dReal, double dImag)
{
    return std::atan2(dImag, dReal) * m_dFromRadians;
}

// ---------------------------------------------------------------------------
// Error messages

// 0, or the first failure to add a row (the table is then incomplete).
long CYXExecutor::LoadCosmicErrorTable()
{
    long lResult = 0;
    for (const SYXErrorMessage& row : kCosmicErrorMessages) {
        const long lAdded = LoadCosmicErrorMessage(row.lError, row.szText);
        if (lResult == 0)
            lResult = lAdded;
    }
    return lResult;
}

// Adds a text under the id's decimal name unless the table (or, for an
// executor's table, the cosmic one above it) already has one: a text is never
// replaced.
long CYXExecutor::AddErrorMessage(CYXSymbolTable* pTable, long lError, const char* szText)
{
    if (szText == nullptr || szText[0] == '\0')
        return kErrorMessageRefused;
    if (pTable == nullptr)
        return kNotInitialized;
    char szName[kIdTextSize];
    FormatID(szName, lError);
    CYXSharedTablesLock lock;
    if (pTable->IsSymbol(szName, false))
        return kErrorMessageRefused;
    CYXStackString* pMessage = new (std::nothrow) CYXStackString(szText);
    if (pMessage == nullptr || pMessage->m_szText == nullptr) {
        delete pMessage;
        return kOutOfMemory;
    }
    pMessage->SetObjectName(szName);
    const long lResult = pTable->AddSymbol(pMessage);
    if (lResult != 0)
        delete pMessage;
    return lResult;
}

long CYXExecutor::LoadCosmicErrorMessage(long lError, const char* szText)
{
    CYXSharedTablesLock lock;
    return AddErrorMessage(sm_pCosmicErrTab, lError, szText);
}

long CYXExecutor::LoadGlobalErrorMessage(long lError, const char* szText)
{
    return AddErrorMessage(m_pGlobalErrTab, lError, szText);
}

bool CYXExecutor::DefineError(char cScope, long lError, const char* szText)
{
    // Ids 0 to 9999 are the engine's own.
    if (static_cast<unsigned long>(lError) <= static_cast<unsigned long>(kUnknownErrorID))
        return false;
    if (!m_bInitialized) {
        m_lLastError = kNotInitialized;
        return false;
    }
    m_lLastError = cScope == 'C' ? LoadCosmicErrorMessage(lError, szText)
                                 : LoadGlobalErrorMessage(lError, szText);
    return m_lLastError == 0;
}

const char* CYXExecutor::GetErrorText(long lError)
{
    if (!m_bInitialized) {
        m_lLastError = kNotInitialized;
        return nullptr;
    }
    char szName[kIdTextSize];
    FormatID(szName, lError);
    CYXSharedTablesLock lock;
    CYXObject* pMessage = m_pGlobalErrTab->GetSymbol(szName, false);
    if (pMessage == nullptr) {
        FormatID(szName, kUnknownErrorID);
        pMessage = m_pGlobalErrTab->GetSymbol(szName, false);
    }
    if (pMessage == nullptr || !pMessage->HasClassTag(kTagCYXStackString))
        return nullptr;
    return static_cast<CYXStackString*>(pMessage)->m_szText;
}

const char* CYXExecutor::GetLastErrorText()
{
    return GetErrorText(m_lLastError);
}

// ---------------------------------------------------------------------------
// Operator lists: thin calls to the list functions of CYXOpInfo, which hold
// the shared-tables lock while they move a list's cursors. Members that reach
// the shared list take the lock before reading its pointer, so a context that
// is not initialised yet never races with another building or freeing it.

CYXTable* CYXExecutor::GetOperatorList(char cScope) const
{
    return cScope == 'C' ? sm_pCosmicOperatorList : m_pOperatorList;
}

long CYXExecutor::LoadCosmicOperator(const char* szToken, unsigned long ulID,
                                     unsigned long ulFixType, long lMinimum, long lMaximum,
                                     unsigned long ulPrecedence, bool bUserDefined,
                                     bool bRightAssociative)
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadOperator(sm_pCosmicOperatorList, szToken, ulID, ulFixType, lMinimum,
                                   lMaximum, ulPrecedence, bUserDefined, bRightAssociative, true,
                                   m_bAllowImpliedMult);
}

long CYXExecutor::LoadGlobalOperator(const char* szToken, unsigned long ulID,
                                     unsigned long ulFixType, long lMinimum, long lMaximum,
                                     unsigned long ulPrecedence, bool bUserDefined,
                                     bool bRightAssociative)
{
    if (m_pOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadOperator(m_pOperatorList, szToken, ulID, ulFixType, lMinimum,
                                   lMaximum, ulPrecedence, bUserDefined, bRightAssociative, false,
                                   m_bAllowImpliedMult);
}

long CYXExecutor::LoadStandardOperators()
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadStandardOperators(sm_pCosmicOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadStandardKeywords()
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadStandardKeywords(sm_pCosmicOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadStandardDialect()
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadStandardDialect(sm_pCosmicOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadLocalOperators()
{
    if (m_pOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadLocalOperators(m_pOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadLocalKeywords()
{
    if (m_pOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadLocalKeywords(m_pOperatorList);
}

long CYXExecutor::LoadLocalDialect()
{
    if (m_pOperatorList == nullptr)
        return kNotInitialized;
    return CYXOpInfo::LoadLocalDialect(m_pOperatorList, m_bAllowImpliedMult);
}

void CYXExecutor::SetCosmicOperatorContext(unsigned long ulID, unsigned char ucLeft,
                                           unsigned char ucRight)
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList != nullptr)
        CYXOpInfo::SetOperatorContext(sm_pCosmicOperatorList, ulID, ucLeft, ucRight);
}

void CYXExecutor::SetGlobalOperatorContext(unsigned long ulID, unsigned char ucLeft,
                                           unsigned char ucRight)
{
    if (m_pOperatorList != nullptr)
        CYXOpInfo::SetOperatorContext(m_pOperatorList, ulID, ucLeft, ucRight);
}

void CYXExecutor::AddCosmicOperatorContext(unsigned long ulID, unsigned char ucLeft,
                                           unsigned char ucRight)
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList != nullptr)
        CYXOpInfo::AddOperatorContext(sm_pCosmicOperatorList, ulID, ucLeft, ucRight);
}

void CYXExecutor::AddGlobalOperatorContext(unsigned long ulID, unsigned char ucLeft,
                                           unsigned char ucRight)
{
    if (m_pOperatorList != nullptr)
        CYXOpInfo::AddOperatorContext(m_pOperatorList, ulID, ucLeft, ucRight);
}

void CYXExecutor::SetCosmicOperatorEnclose(unsigned long ulID, bool bEnclose)
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList != nullptr)
        CYXOpInfo::SetOperatorEnclose(sm_pCosmicOperatorList, ulID, bEnclose);
}

void CYXExecutor::SetGlobalOperatorEnclose(unsigned long ulID, bool bEnclose)
{
    if (m_pOperatorList != nullptr)
        CYXOpInfo::SetOperatorEnclose(m_pOperatorList, ulID, bEnclose);
}

// Scope 'C' searches the shared list, any other letter the executor's own.
long CYXExecutor::GetOpInfoByName(char cScope, const char* szToken, CYXOpInfo** ppOpInfo)
{
    if (!m_bInitialized)
        return kNotInitialized;
    CYXSharedTablesLock lock;
    return CYXOpInfo::FindRow(GetOperatorList(cScope), szToken, ppOpInfo);
}

// The executor's own list first, so its rows shadow shared ones.
long CYXExecutor::GetOpInfoByID(long lID, CYXOpInfo** ppOpInfo)
{
    if (!m_bInitialized)
        return kNotInitialized;
    CYXSharedTablesLock lock;
    const long lResult = CYXOpInfo::FindRowByID(m_pOperatorList, lID, ppOpInfo);
    if (lResult == 0)
        return 0;
    return CYXOpInfo::FindRowByID(sm_pCosmicOperatorList, lID, ppOpInfo);
}

// 'C' the shared list only, 'G' the own list only, any other letter both.
bool CYXExecutor::IsOperator(char cScope, const char* szToken)
{
    if (!m_bInitialized)
        return false;
    CYXSharedTablesLock lock;
    if (cScope == 'C' || cScope == 'G')
        return CYXOpInfo::RowExists(GetOperatorList(cScope), szToken);
    return CYXOpInfo::RowExists(m_pOperatorList, szToken) ||
           CYXOpInfo::RowExists(sm_pCosmicOperatorList, szToken);
}

// ---------------------------------------------------------------------------
// Resolvers

namespace {
template <class TResolver>
CYXResolver* MakeResolver()
{
    return new (std::nothrow) TResolver();
}

// m_pResolvers slot by slot: 0 real optimised, 1 complex baseline, 2 real
// baseline.
CYXResolver* (*const kResolverMakers[])() = {
    MakeResolver<CYXRealOptimizedResolver>,
    MakeResolver<CYXComplexBaselineResolver>,
    MakeResolver<CYXRealBaselineResolver>,
};

// 2 names the real baseline, 4 to 6 the complex baseline, every other kind
// the real optimised resolver.
int ResolverSlot(EYXResolverClass eKind)
{
    if (eKind == YXRC_REAL_BASELINE)
        return 2;
    if (eKind >= YXRC_COMPLEX_BASELINE && eKind <= YXRC_COMPLEX_BASELINE_ALT2)
        return 1;
    return 0;
}
} // namespace

CYXResolver* CYXExecutor::GetResolver(EYXResolverClass eKind)
{
    const int iSlot = ResolverSlot(eKind);
    if (m_pResolvers[iSlot] == nullptr) {
        CYXResolver* pResolver = kResolverMakers[iSlot]();
        if (pResolver == nullptr)
            return nullptr;
        pResolver->SetParentObject(this);
        m_pResolvers[iSlot] = pResolver;
    }
    return m_pResolvers[iSlot];
}
