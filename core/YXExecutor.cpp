#include "YXExecutor.h"

#include "YXAllocation.h"
#include "YXConvert.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <thread>
#include <new>

#include "YXOpInfo.h"
#include "YXOperatorFactory.h"
#include "YXOperatorSupport.h"
#include "YXPostFixer.h"
#include "YXBaseConversion.h"
#include "YXComplexBaselineResolver.h"
#include "YXCosmicHold.h"
#include "YXExpression.h"
#include "YXExternalOperators.h"
#include "YXIntrusiveList.h"
#include "YXRealBaselineResolver.h"
#include "YXRealOptimizedResolver.h"
#include "YXResolver.h"
#include "YXStackString.h"
#include "YXSymbolTable.h"
#include "YXTable.h"
#include "YXThreadEnd.h"

CYXTable* CYXExecutor::sm_pCosmicOperatorList = nullptr;
CYXSymbolTable* CYXExecutor::sm_pCosmicSymTab = nullptr;
CYXSymbolTable* CYXExecutor::sm_pCosmicErrTab = nullptr;
std::atomic<long> CYXExecutor::sm_lExecutorCount(0);
std::atomic<long> CYXExecutor::sm_lExecutorsMade(0);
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
#define YX_ERROR_MESSAGE_ROW(name, id, text) {name, text},
    YX_ERROR_LIST(YX_ERROR_MESSAGE_ROW)
#undef YX_ERROR_MESSAGE_ROW
};
// The 84 texts of the engine's own table and the interface's three for
// contexts that are gone, busy or in use by the calling thread.
static_assert(sizeof(kCosmicErrorMessages) / sizeof(kCosmicErrorMessages[0]) == 87,
              "the built-in message table has 87 rows");

constexpr unsigned long kDefaultSeed = 4357;

// MT19937 constants.
constexpr int kMTShift = 397;
constexpr uint32_t kMTUpperMask = 0x80000000u;
constexpr uint32_t kMTLowerMask = 0x7fffffffu;
// Seeds with these bits all 0 are too weak for the multiplicative seeding.
constexpr uint32_t kMTWeakSeedMask = 0xfffu;

bool IsAccepted(char cValue, const char* szAccepted)
{
    return cValue != '\0' && strchr(szAccepted, cValue) != nullptr;
}

void FormatID(char* szBuffer, long lID)
{
    snprintf(szBuffer, kIdTextSize, "%ld", lID);
}

char* NewBuffer(long lSize) { return static_cast<char*>(YXCalloc(static_cast<size_t>(lSize), 1)); }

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

namespace {
// The readers-writer lock of the shared tables, for readers that come often
// and writers that come seldom. A reader marks itself in its own thread's
// record and then checks that no writer is in; a writer announces itself and
// then waits until no record is marked. So readers write only their own
// cache line, and a reader that meets a writer steps back and waits for it.
struct SYXTablesReader
{
    std::atomic<long> lDepth{0};  // shared holds of the thread, nested
    bool bListed = false;
    bool bEnded = false;
    SYXTablesReader* pPrevious = nullptr;
    SYXTablesReader* pNext = nullptr;
};

void EndReader(void* pRecord);

thread_local SYXTablesReader tls_reader;
CYXThreadRecords<SYXTablesReader> g_readers(EndReader);
// Readers whose record could not be listed count themselves here.
std::atomic<long> g_lUnlistedReaders{0};
// Held by the writer for its whole turn; a reader that steps back waits on it.
std::mutex g_mtxWriter;
std::atomic<bool> g_bWriterIn{false};

void EndReader(void* pRecord) { g_readers.End(pRecord); }

// A nested hold only counts: the outer one already keeps writers out.
void LockTablesShared()
{
    SYXTablesReader& rReader = tls_reader;
    const long lDepth = rReader.lDepth.load(std::memory_order_relaxed);
    if (lDepth > 0) {
        rReader.lDepth.store(lDepth + 1, std::memory_order_relaxed);
        return;
    }
    std::atomic<long>& rMark = g_readers.List(rReader) ? rReader.lDepth : g_lUnlistedReaders;
    for (;;) {
        rMark.fetch_add(1);
        if (!g_bWriterIn.load())
            break;
        rMark.fetch_sub(1);
        std::lock_guard<std::mutex> waitForWriter(g_mtxWriter);
    }
    if (&rMark != &rReader.lDepth)
        rReader.lDepth.store(1, std::memory_order_relaxed);
}

void UnlockTablesShared()
{
    SYXTablesReader& rReader = tls_reader;
    const long lDepth = rReader.lDepth.load(std::memory_order_relaxed);
    if (lDepth > 1 || rReader.bListed) {
        rReader.lDepth.store(lDepth - 1, std::memory_order_release);
        return;
    }
    rReader.lDepth.store(0, std::memory_order_relaxed);
    g_lUnlistedReaders.fetch_sub(1, std::memory_order_release);
}

void LockTables()
{
    g_mtxWriter.lock();
    g_bWriterIn.store(true);
    std::lock_guard<std::mutex> lock(g_readers.Mutex());
    for (SYXTablesReader* p = g_readers.First(); p != nullptr; p = p->pNext)
        while (p->lDepth.load() != 0)
            std::this_thread::yield();
    while (g_lUnlistedReaders.load() != 0)
        std::this_thread::yield();
}

void UnlockTables()
{
    g_bWriterIn.store(false);
    g_mtxWriter.unlock();
}

thread_local long tls_lSharedTablesDepth = 0;

// A symbol table built whole, or null: one whose constructor ran out of
// memory would refuse every symbol.
CYXSymbolTable* NewSymbolTable()
{
    CYXSymbolTable* pTable = YXNew<CYXSymbolTable>();
    if (pTable != nullptr && !pTable->IsBuilt()) {
        delete pTable;
        return nullptr;
    }
    return pTable;
}
}  // namespace

// The operator lists' lock is the one lock of every shared table; the first
// level also shuts the readers out.
CYXSharedTablesLock::CYXSharedTablesLock()
{
    CYXOpInfo::ListLock().lock();
    if (tls_lSharedTablesDepth++ == 0)
        LockTables();
}

CYXSharedTablesLock::~CYXSharedTablesLock()
{
    if (--tls_lSharedTablesDepth == 0)
        UnlockTables();
    CYXOpInfo::ListLock().unlock();
}

CYXSharedTablesReadLock::CYXSharedTablesReadLock() : m_bShared(tls_lSharedTablesDepth == 0)
{
    if (m_bShared)
        LockTablesShared();
}

CYXSharedTablesReadLock::~CYXSharedTablesReadLock()
{
    if (m_bShared)
        UnlockTablesShared();
}

// ---------------------------------------------------------------------------
// Life

CYXExecutor::CYXExecutor()
{
    SetClassTag(kTagCYXExecutor);
    sm_lExecutorCount.fetch_add(1);

    // A buffer that cannot be allocated stays null with size 0; Initialize
    // then refuses to make the executor usable.
    (void)m_szConverted.Reserve(kBufferSize);
    (void)m_szAnnotated.Reserve(kBufferSize);
    (void)m_szReverted.Reserve(kBufferSize);
    m_szLastStrResult = NewBuffer(kResultTextSize);
    m_szLastValueText = NewBuffer(kResultTextSize);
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
    if (!m_szConverted.GetText() || !m_szAnnotated.GetText() || !m_szReverted.GetText() || !m_szLastStrResult ||
        !m_szLastValueText || !m_szWork || !m_bSemaphoreReady)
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
        sm_pCosmicSymTab = NewSymbolTable();
        if (sm_pCosmicSymTab == nullptr)
            return false;
    }
    if (sm_pCosmicErrTab == nullptr) {
        sm_pCosmicErrTab = NewSymbolTable();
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
    m_pPostFixer = YXNew<CYXPostFixer>();
    m_pOperatorFactory = YXNew<CYXOperatorFactory>();
    m_pGlobalSymTab = NewSymbolTable();
    m_pGlobalErrTab = NewSymbolTable();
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
    YXDeleteBodyPools(m_pBodyPools);
    delete m_pGlobalSymTab;
    m_pGlobalSymTab = nullptr;
    delete m_pGlobalErrTab;
    m_pGlobalErrTab = nullptr;
    FreeBuffer(m_szLastStrResult);
    FreeBuffer(m_szLastValueText);
    FreeBuffer(m_szWork);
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
    if (!m_bSemaphoreReady)
        return;
    while (sem_wait(&m_nExecutorLock) != 0 && errno == EINTR) {
    }
}

void CYXExecutor::ReleaseExecutor()
{
    if (!m_bSemaphoreReady)
        return;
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

// The multiplicative seeding multiplies by an odd number, so a seed with k
// zero low bits leaves every state word with k zero low bits: 0 gives a
// generator stuck at 0, and 2^31 one that draws only 8 distinct values. A
// seed whose low 12 bits are all 0 takes the reference's later seeding
// instead (word i = 1812433253 (w ^ w >> 30) + i, as std::mt19937 seeds),
// whose state words mix all 32 bits. Every other seed keeps its sequence.
void CYXExecutor::SeedPRNGenerator(unsigned long ulSeed)
{
    m_ulMTState[0] = static_cast<uint32_t>(ulSeed & 0xffffffffUL);
    const bool bWeak = (m_ulMTState[0] & kMTWeakSeedMask) == 0;
    for (int i = 1; i < kMTStateWords; i++) {
        const uint32_t ulLast = m_ulMTState[i - 1];
        m_ulMTState[i] = bWeak ? 1812433253u * (ulLast ^ (ulLast >> 30)) + static_cast<uint32_t>(i) : 69069u * ulLast;
    }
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

// The modulus, scaled as abs() computes it, so a radius whose squares would
// overflow or underflow still comes out right.
double CYXExecutor::GetRadiusOrdinate(double dReal, double dImag)
{
    return dImag == 0.0 ? std::fabs(dReal) : YXU_Hypotenuse(dReal, dImag);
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
        return kErrMessageLoadFailed;
    if (pTable == nullptr)
        return kErrNotInitialized;
    char szName[kIdTextSize];
    FormatID(szName, lError);
    CYXSharedTablesLock lock;
    if (pTable->IsSymbol(szName, false))
        return kErrMessageLoadFailed;
    CYXStackString* pMessage = YXNew<CYXStackString>(szText);
    if (pMessage == nullptr || pMessage->m_szText == nullptr) {
        delete pMessage;
        return kErrOutOfMemory;
    }
    // A text whose name could not be stored would be found under no id.
    pMessage->SetObjectName(szName);
    const long lResult = pMessage->HasObjectName() ? pTable->AddSymbol(pMessage) : kErrOutOfMemory;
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
    // Ids below 10000 are the engine's own (the negative ones no last error
    // can hold).
    if (lError < kFirstHostErrorID)
        return false;
    if (!m_bInitialized) {
        m_lLastError = kErrNotInitialized;
        return false;
    }
    m_lLastError = cScope == 'C' ? LoadCosmicErrorMessage(lError, szText)
                                 : LoadGlobalErrorMessage(lError, szText);
    return m_lLastError == 0;
}

const char* CYXExecutor::GetErrorText(long lError)
{
    if (!m_bInitialized) {
        m_lLastError = kErrNotInitialized;
        return nullptr;
    }
    char szName[kIdTextSize];
    FormatID(szName, lError);
    CYXSharedTablesLock lock;
    CYXObject* pMessage = m_pGlobalErrTab->GetSymbol(szName, false);
    if (pMessage == nullptr) {
        FormatID(szName, kErrUnknown);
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
        return kErrNotInitialized;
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
        return kErrNotInitialized;
    return CYXOpInfo::LoadOperator(m_pOperatorList, szToken, ulID, ulFixType, lMinimum,
                                   lMaximum, ulPrecedence, bUserDefined, bRightAssociative, false,
                                   m_bAllowImpliedMult);
}

long CYXExecutor::LoadStandardOperators()
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList == nullptr)
        return kErrNotInitialized;
    return CYXOpInfo::LoadStandardOperators(sm_pCosmicOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadStandardKeywords()
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList == nullptr)
        return kErrNotInitialized;
    return CYXOpInfo::LoadStandardKeywords(sm_pCosmicOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadStandardDialect()
{
    CYXSharedTablesLock lock;
    if (sm_pCosmicOperatorList == nullptr)
        return kErrNotInitialized;
    return CYXOpInfo::LoadStandardDialect(sm_pCosmicOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadLocalOperators()
{
    if (m_pOperatorList == nullptr)
        return kErrNotInitialized;
    return CYXOpInfo::LoadLocalOperators(m_pOperatorList, m_bAllowImpliedMult);
}

long CYXExecutor::LoadLocalKeywords()
{
    if (m_pOperatorList == nullptr)
        return kErrNotInitialized;
    return CYXOpInfo::LoadLocalKeywords(m_pOperatorList);
}

long CYXExecutor::LoadLocalDialect()
{
    if (m_pOperatorList == nullptr)
        return kErrNotInitialized;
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
        return kErrNotInitialized;
    CYXSharedTablesLock lock;
    return CYXOpInfo::FindRow(GetOperatorList(cScope), szToken, ppOpInfo);
}

// The executor's own list first, so its rows shadow shared ones.
long CYXExecutor::GetOpInfoByID(long lID, CYXOpInfo** ppOpInfo)
{
    if (!m_bInitialized)
        return kErrNotInitialized;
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
    return YXNew<TResolver>();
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

// ---------------------------------------------------------------------------
// Annotated listing and reverted text. The postfixer writes both views and
// grows the buffer it is given to the text.

namespace {

// The first element longer than the build accepts for its kind (3100), else 0.
long OverlongElementError(const char* szPostfix, long lLength)
{
    for (long lAt = 0; lAt < lLength;) {
        SYXElementView element;
        if (!YXIsElementMarker(szPostfix[lAt])) {
            ++lAt;
            continue;
        }
        YXReadPostfixElement(szPostfix, lAt, lLength, false, element);
        if (const long lError = CYXExpression::ElementLengthError(element.cMarker, element.lTextLength))
            return lError;
        lAt = element.lEnd;
    }
    return kNoError;
}

}  // namespace

char* CYXExecutor::AnnotateExpression(const char* szSource)
{
    m_szAnnotated.Clear();
    const char* szPostfix = ConvertExpression(szSource);
    return m_lLastError == 0 ? WriteListing(szPostfix) : m_szAnnotated.GetText();
}

char* CYXExecutor::AnnotateExpression(CYXExpression* pExpression)
{
    return WriteListing(pExpression != nullptr ? pExpression->m_szParsedExpression : nullptr);
}

char* CYXExecutor::RevertExpression(const char* szPostfix)
{
    if (m_pPostFixer == nullptr)
        return m_szReverted.GetText();
    // Literals are written for reading back: a text reads unprefixed digits
    // as decimal whatever the output base, so only decimal ones lose their prefix.
    SetLastError(m_pPostFixer->RevertExpression(szPostfix, -1, m_szReverted, 'D'));
    // A program of empty statements reads back from one ";" (the empty text
    // does not convert).
    if (m_lLastError == 0 && m_szReverted.GetLength() == 0 && !m_szReverted.Append(";", 1))
        SetLastError(kErrOutOfMemory);
    return m_szReverted.GetText();
}

char* CYXExecutor::RevertExpression(CYXExpression* pExpression)
{
    return RevertExpression(pExpression != nullptr ? pExpression->m_szParsedExpression : nullptr);
}

char* CYXExecutor::WriteListing(const char* szPostfix)
{
    if (m_pPostFixer == nullptr)
        return m_szAnnotated.GetText();
    SetLastError(m_pPostFixer->AnnotateExpression(szPostfix, -1, m_szAnnotated));
    return m_szAnnotated.GetText();
}

// ===========================================================================
// Expression front door and result text
// ===========================================================================

// The Evaluate form a run records its result for.
enum EYXResultForm : int
{
    YXRF_TYPE,     // Evaluate
    YXRF_NUMBER,   // EvaluateToNumber
    YXRF_COMPLEX,  // EvaluateToComplex
    YXRF_BOOLEAN,  // EvaluateToBoolean
    YXRF_STRING,   // EvaluateToString
};

// What a run left: the kind of its result datum, or a failure.
enum EYXResultKind : int
{
    YXRK_NONE,     // no datum, type 36, or (as a recorded kind) no storage
    YXRK_NUMBER,   // 16
    YXRK_COMPLEX,  // 17
    YXRK_STRING,   // 19, 21
    YXRK_BOOLEAN,  // 20
    YXRK_OTHER,    // any other type
    YXRK_FAILED,
};

namespace {


// The letter each form records for each kind of result, by EYXResultForm row
// and EYXResultKind column (none, number, complex, string, boolean, other).
const char kResultLetters[][6] = {
    {'X', 'N', 'C', 'S', 'B', 'N'},  // Evaluate
    {'X', 'N', 'C', 'N', 'N', 'N'},  // EvaluateToNumber
    {'X', 'C', 'C', 'C', 'C', 'C'},  // EvaluateToComplex
    {'X', 'B', 'B', 'B', 'B', 'B'},  // EvaluateToBoolean
    {'X', 'N', 'C', 'S', 'B', 'S'},  // EvaluateToString
};
static_assert(sizeof(kResultLetters) / sizeof(kResultLetters[0]) == YXRF_STRING + 1,
              "one row of letters per result form");

// Separator between the two numbers of a complex result text.
struct SYXCoordinateFormat
{
    char cLetter;
    const char* szSeparator;
};
const SYXCoordinateFormat kCoordinateFormats[] = {
    {'R', " |_ "},  // real part, imaginary part
    {'P', " |/ "},  // radius, angle in the current angle unit
};

// "%.*f" of a double is exact once the precision reaches 1074 digits (the
// smallest subnormal has that many), so a larger precision only appends
// zeros. Capping it keeps every digit that carries a value, bounds the text
// (it always fits the result text whole) and spares the formatter a
// precision of millions.
constexpr int kMaxExactFractionDigits = CYXExecutor::kMaxFractionDigits;
// Every number text a result is written as reads back as a literal.
static_assert(CYXExecutor::kNumberTextSize < CYXPostFixer::kNumberTokenSize, "a number text fits a number token");

// The kind of a result datum by its type alone (storage is checked apart).
EYXResultKind KindOfType(const CYXDatum* pDatum)
{
    if (pDatum == nullptr)
        return YXRK_NONE;
    switch (pDatum->GetDatumType()) {
    case YXDT_REAL:
        return YXRK_NUMBER;
    case YXDT_COMPLEX:
        return YXRK_COMPLEX;
    case YXDT_STRING:
    case YXDT_STRING_POINTER:
        return YXRK_STRING;
    case YXDT_BOOLEAN:
        return YXRK_BOOLEAN;
    case YXDT_NONE:
        return YXRK_NONE;
    default:
        return YXRK_OTHER;
    }
}

// Value parts of a datum already known to have storage of its kind.
double RealPart(CYXDatum* pDatum)
{
    double dValue = 0.0;
    std::memcpy(&dValue, pDatum->GetValue(0, false), sizeof dValue);
    return dValue;
}

double ImagPart(CYXDatum* pDatum)
{
    double dValue = 0.0;
    const void* pPart = pDatum->GetValue(1, false);
    if (pPart != nullptr)
        std::memcpy(&dValue, pPart, sizeof dValue);
    return dValue;
}

bool BooleanPart(CYXDatum* pDatum)
{
    return *static_cast<const char*>(pDatum->GetValue(0, false)) != 0;
}

// A NaN prints the same whatever its sign bit ("nan", never "-nan").
inline double PrintableNumber(double dValue) { return std::isnan(dValue) ? std::fabs(dValue) : dValue; }

// Appends to a terminated text in a buffer of uCapacity bytes, cutting at its end.
void AppendBounded(char* szText, size_t uCapacity, const char* szMore)
{
    const size_t uUsed = strnlen(szText, uCapacity);
    if (uUsed + 1 < uCapacity)
        snprintf(szText + uUsed, uCapacity - uUsed, "%s", szMore);
}

void ReplaceRadixPoints(char* szText)
{
    for (char* p = strchr(szText, '.'); p != nullptr; p = strchr(p + 1, '.'))
        *p = ',';
}

// The imaginary part goes out for number, complex and boolean results, and
// after a failure, which returns the previous result's parts; the other kinds
// leave the 0.0 written before the run.
void WriteImagPart(EYXResultKind eKind, double dImag, double* pdImag)
{
    if (pdImag != nullptr &&
        (eKind == YXRK_NUMBER || eKind == YXRK_COMPLEX || eKind == YXRK_BOOLEAN || eKind == YXRK_FAILED))
        *pdImag = dImag;
}

// The commonest result, a real read as a number, recorded as the result
// mapping records it: its letter, its value and an imaginary part of 0.
// False, with nothing written, for any other datum.
inline bool RecordRealNumber(CYXExecutor& rExecutor, CYXDatum* pResult)
{
    const void* pValue = pResult->GetDatumType() == YXDT_REAL ? pResult->GetValue(0, false) : nullptr;
    if (pValue == nullptr)
        return false;
    rExecutor.m_cLastResultType = rExecutor.m_cLastValueType = 'N';
    std::memcpy(&rExecutor.m_dLastRealResult, pValue, sizeof rExecutor.m_dLastRealResult);
    rExecutor.m_dLastImagResult = rExecutor.m_dLastValueImag = 0.0;
    rExecutor.m_dLastValueReal = rExecutor.m_dLastRealResult;
    return true;
}

} // namespace

// Converting, then moving the postfixer's text into m_szConverted without a
// copy (the postfixer keeps the former storage for its next text), so one
// copy of a long text is alive while it is built. m_szConverted is empty
// after a failure.
long CYXExecutor::ConvertIntoBuffer(const char* szExpression)
{
    if (szExpression == nullptr)
        szExpression = "";
    m_lLastParseIndex = 0;
    if (!m_bInitialized)
        return m_lLastError = kErrNotInitialized;
    m_szConverted.Clear();
    try {
        m_lLastError = m_pPostFixer->ConvertExpression(szExpression);
    } catch (const std::bad_alloc&) {
        m_lLastError = kErrOutOfMemory;
    }
    m_lLastParseIndex = m_pPostFixer->GetStopPosition();
    if (m_lLastError != 0)
        return m_lLastError;
    m_pPostFixer->TakePostfixText(m_szConverted);
    return 0;
}

// An expression built from m_szConverted with this executor's tables and
// factory, whose parent link (not child list) is this executor; the build's
// outcome goes to m_lLastError. Null (3230) when it cannot be created.
// Running out of memory never leaves the front door as an exception: the
// host may be C code, so the steps below it report 3230 instead.
CYXExpression* CYXExecutor::BuildExpression(bool bOptimize)
{
    CYXExpression* pExpression = YXNew<CYXExpression>();
    if (pExpression == nullptr) {
        m_lLastError = kErrOutOfMemory;
        return nullptr;
    }
    pExpression->SetCosmicSymbolTable(sm_pCosmicSymTab);
    pExpression->SetGlobalSymbolTable(m_pGlobalSymTab);
    pExpression->SetOperatorFactory(m_pOperatorFactory);
    pExpression->SetParentObject(this);
    if (!bOptimize)
        pExpression->BorrowArena(&m_arenaOneShot, &m_spareOneShot);
    try {
        if (bOptimize)
            pExpression->SetParsedExpression(m_szConverted.GetText(), true);
        else
            pExpression->BuildFromLentText(m_szConverted.GetText());
        m_lLastError = pExpression->m_lErrorState;
    } catch (const std::bad_alloc&) {
        m_lLastError = kErrOutOfMemory;
    }
    return pExpression;
}

// Makes a built expression a child and hands out its handle; an expression
// that gets no handle is deleted again (3230).
unsigned long long CYXExecutor::KeepExpression(CYXExpression* pExpression)
{
    if (!AddChildObject(pExpression)) {
        pExpression->RetractDeclarations();
        delete pExpression;
        m_lLastError = kErrOutOfMemory;
        return 0;
    }
    const unsigned long long ullHandle = pExpression->GetObjectHandle();
    if (ullHandle == 0) {
        ReleaseChildObject(pExpression);
        pExpression->RetractDeclarations();
        delete pExpression;
        m_lLastError = kErrOutOfMemory;
    }
    return ullHandle;
}

// Past the host nesting limit the error callback is not called (an error
// callback that evaluates a failing text would otherwise call itself until
// the stack runs out); the error stays recorded.
void CYXExecutor::ReportError()
{
    if (m_lLastError == 0 || m_pErrorFunction == nullptr)
        return;
    CYXHostScope sHost;
    if (sHost.Entered())
        m_pErrorFunction(m_lLastError);
}

// A checked or listed text is refused where building it would be: an element
// longer than the build accepts (a name longer than a variable's can be, a
// string literal longer than a literal holds: 3100), so a check never passes
// a text that every evaluation refuses.
const char* CYXExecutor::ConvertExpression(const char* szExpression)
{
    if (ConvertIntoBuffer(szExpression) == 0) {
        if (const long lError = OverlongElementError(m_szConverted.GetText(), m_szConverted.GetLength())) {
            m_lLastError = lError;
            m_szConverted.Clear();
        }
    }
    return m_szConverted.GetText();
}

unsigned long long CYXExecutor::ParseExpression(const char* szExpression)
{
    unsigned long long ullHandle = 0;
    if (ConvertIntoBuffer(szExpression) == 0) {
        CYXExpression* pExpression = BuildExpression(true);
        if (pExpression != nullptr && m_lLastError == 0) {
            ullHandle = KeepExpression(pExpression);
        } else {
            if (pExpression != nullptr && m_lLastError == kErrOutOfMemory)
                pExpression->RetractDeclarations();
            delete pExpression;
        }
    }
    ReportError();
    return ullHandle;
}

// Copies into m_szConverted, which grows to the text, so an expression built
// elsewhere from a longer text is never cut.
char* CYXExecutor::GetParsedExpression(CYXExpression* pExpression)
{
    if (m_szConverted.GetText() == nullptr)
        return nullptr;
    m_szConverted.Clear();
    if (pExpression == nullptr)
        m_lLastError = kErrNotFound;
    else if (!m_szConverted.Append(pExpression->m_szParsedExpression))
        m_lLastError = kErrOutOfMemory;
    return m_szConverted.GetText();
}

// Only an expression this executor keeps is deleted: deleting another
// executor's child here would leave that executor a dangling child.
void CYXExecutor::DeleteExpression(CYXExpression* pExpression)
{
    if (pExpression == nullptr || pExpression->GetParentObject() != this)
        return;
    ReleaseChildObject(pExpression);
    delete pExpression;
}

// Evaluation by text: convert, build a temporary expression without
// optimisation, run it, record its result, delete it, then report.
EYXResultKind CYXExecutor::RunText(const char* szExpression, EYXResultForm eForm)
{
    EYXResultKind eKind = YXRK_FAILED;
    if (ConvertIntoBuffer(szExpression) == 0) {
        CYXExpression* pExpression = BuildExpression(false);
        if (pExpression != nullptr && m_lLastError == 0)
            eKind = RunExpression(pExpression, eForm);
        // A text that runs out of memory leaves no name it declared.
        if (pExpression != nullptr && m_lLastError == kErrOutOfMemory)
            pExpression->RetractDeclarations();
        delete pExpression;
    }
    ReportError();
    return eKind;
}

// A kept expression already running on this thread (a host callback inside
// its run asks for it again) is refused: a second run would overwrite the
// intermediate results the first one still needs.
EYXResultKind CYXExecutor::RunKept(CYXExpression* pExpression, EYXResultForm eForm)
{
    EYXResultKind eKind = YXRK_FAILED;
    if (!m_bInitialized)
        m_lLastError = kErrNotInitialized;
    else if (pExpression == nullptr)
        m_lLastError = kErrNotFound;
    else if (pExpression->m_bRunning)
        m_lLastError = kErrRefusedInCallback;
    else
        eKind = RunExpression(pExpression, eForm);
    ReportError();
    return eKind;
}

// The expression is marked running until its result is recorded; one that
// refers to a cosmic variable holds the cosmic hold as long.
EYXResultKind CYXExecutor::RunExpression(CYXExpression* pExpression, EYXResultForm eForm)
{
    CYXCosmicScope sCosmic(pExpression->m_bUsesCosmic);
    pExpression->m_bRunning = true;
    try {
        m_lLastError = pExpression->Resolve();
    } catch (const std::bad_alloc&) {
        m_lLastError = kErrOutOfMemory;
    }
    EYXResultKind eKind = YXRK_FAILED;
    if (m_lLastError == 0) {
        CYXDatum* pResult = nullptr;
        pExpression->GetResult(&pResult);
        eKind = RecordResult(pResult, eForm);
    }
    pExpression->m_bRunning = false;
    return eKind;
}

// The result mapping: the form's fields are reset, then filled by the kind of
// the result datum. A datum without storage counts as no value, except that
// the string form gives it the letter of its type.
EYXResultKind CYXExecutor::RecordResult(CYXDatum* pResult, EYXResultForm eForm)
{
    if (eForm == YXRF_NUMBER && pResult != nullptr && RecordRealNumber(*this, pResult))
        return YXRK_NUMBER;
    const EYXResultKind eKind = KindOfType(pResult);
    if ((eForm == YXRF_STRING && !BaseTextHolds(pResult)) || (eKind == YXRK_STRING && !StringResultHolds(pResult))) {
        m_lLastError = kErrOverflow;
        return YXRK_FAILED;
    }
    m_cLastResultType = 'X';
    if (eForm == YXRF_NUMBER || eForm == YXRF_COMPLEX)
        m_dLastRealResult = m_dLastImagResult = 0.0;
    else if (eForm == YXRF_BOOLEAN)
        m_bLastBoolResult = false;
    else if (eForm == YXRF_STRING)
        m_szLastStrResult[0] = '\0';

    if (eKind == YXRK_NONE)
        return YXRK_NONE;
    if (pResult->GetValue(0, false) == nullptr) {
        if (eForm == YXRF_STRING)
            m_cLastResultType = kResultLetters[eForm][eKind];
        return YXRK_NONE;
    }
    m_cLastResultType = kResultLetters[eForm][eKind];
    RecordLastValue(pResult, eKind);
    if (eForm == YXRF_TYPE)
        RecordValue(eKind);
    else if (eForm == YXRF_NUMBER || eForm == YXRF_COMPLEX)
        RecordNumber(pResult, eKind);
    else if (eForm == YXRF_BOOLEAN)
        RecordBoolean(pResult, eKind);
    else if (eKind != YXRK_OTHER)
        FormatResultString(pResult);
    return eKind;
}

// What "last" reads next: the value as Evaluate records it (a datum of any
// other type as the number 0), whatever form the host reads the run through.
void CYXExecutor::RecordLastValue(CYXDatum* pResult, EYXResultKind eKind)
{
    m_cLastValueType = kResultLetters[YXRF_TYPE][eKind];
    if (eKind == YXRK_NUMBER || eKind == YXRK_COMPLEX || eKind == YXRK_OTHER) {
        m_dLastValueReal = eKind == YXRK_OTHER ? 0.0 : RealPart(pResult);
        m_dLastValueImag = eKind == YXRK_COMPLEX ? ImagPart(pResult) : 0.0;
    } else if (eKind == YXRK_STRING) {
        CopyResultText(pResult, m_szLastValueText);
    } else if (eKind == YXRK_BOOLEAN) {
        m_bLastValueBool = BooleanPart(pResult);
    }
}

// The typed form's fields are the value "last" reads, just recorded: the
// text is copied from that record, not read from the datum again.
void CYXExecutor::RecordValue(EYXResultKind eKind)
{
    if (eKind == YXRK_NUMBER || eKind == YXRK_COMPLEX || eKind == YXRK_OTHER) {
        m_dLastRealResult = m_dLastValueReal;
        m_dLastImagResult = m_dLastValueImag;
    } else if (eKind == YXRK_STRING) {
        std::memcpy(m_szLastStrResult, m_szLastValueText, std::strlen(m_szLastValueText) + 1);
    } else if (eKind == YXRK_BOOLEAN) {
        m_bLastBoolResult = m_bLastValueBool;
    }
}

// Both parts were reset to 0; a string result is read as a decimal number.
void CYXExecutor::RecordNumber(CYXDatum* pResult, EYXResultKind eKind)
{
    if (eKind == YXRK_NUMBER || eKind == YXRK_COMPLEX) {
        m_dLastRealResult = RealPart(pResult);
        m_dLastImagResult = ImagPart(pResult);
    } else if (eKind == YXRK_STRING) {
        CopyResultText(pResult, m_szLastStrResult);
        CYXCLocaleScope locale;
        m_dLastRealResult = strtod(m_szLastStrResult, nullptr);
    } else if (eKind == YXRK_BOOLEAN) {
        m_dLastRealResult = BooleanNumber(BooleanPart(pResult));
    }
}

// A NaN counts as true; an imaginary part counts only when complex results
// are allowed.
void CYXExecutor::RecordBoolean(CYXDatum* pResult, EYXResultKind eKind)
{
    if (eKind == YXRK_NUMBER || eKind == YXRK_COMPLEX) {
        m_dLastRealResult = RealPart(pResult);
        m_dLastImagResult = ImagPart(pResult);
        m_bLastBoolResult = m_dLastRealResult != 0.0 ||
                            (eKind == YXRK_COMPLEX && m_bAllowComplexResults && m_dLastImagResult != 0.0);
    } else if (eKind == YXRK_STRING) {
        CopyResultText(pResult, m_szLastStrResult);
        m_bLastBoolResult = m_szLastStrResult[0] != '\0';
    } else if (eKind == YXRK_BOOLEAN) {
        m_bLastBoolResult = BooleanPart(pResult);
    }
}

// The string of the datum's current element, bounded by its storage (the
// capacity of a fixed string, a terminator included) and by the result text
// (StringResultHolds has refused a longer one).
void CYXExecutor::CopyResultText(CYXDatum* pResult, char* szInto)
{
    long lLimit = pResult->GetDatumAtomSize();
    if (lLimit > kResultTextSize - 1 || lLimit < 0)
        lLimit = kResultTextSize - 1;
    const char* szText = static_cast<const char*>(pResult->GetValue(0, false));
    const size_t uLength = strnlen(szText, static_cast<size_t>(lLimit));
    std::memmove(szInto, szText, uLength);
    szInto[uLength] = '\0';
}

double CYXExecutor::BooleanNumber(bool bValue) const
{
    if (!bValue)
        return 0.0;
    return m_cBooleanTrue == 'N' ? -1.0 : 1.0;
}

char* CYXExecutor::FormatResultString(CYXDatum* pDatum)
{
    if (m_szLastStrResult == nullptr)
        return nullptr;
    const EYXResultKind eKind = KindOfType(pDatum);
    if (eKind == YXRK_NONE) {
        m_szLastStrResult[0] = '\0';
        m_dLastRealResult = m_dLastImagResult = 0.0;
        return m_szLastStrResult;
    }
    if (eKind == YXRK_OTHER || pDatum->GetValue(0, false) == nullptr)
        return m_szLastStrResult;
    if (eKind == YXRK_NUMBER) {
        m_dLastRealResult = RealPart(pDatum);
        m_dLastImagResult = 0.0;
        FormatNumberText(m_dLastRealResult);
    } else if (eKind == YXRK_COMPLEX) {
        m_dLastRealResult = RealPart(pDatum);
        m_dLastImagResult = ImagPart(pDatum);
        FormatComplexText(m_dLastRealResult, m_dLastImagResult);
    } else if (eKind == YXRK_BOOLEAN) {
        const bool bValue = BooleanPart(pDatum);
        m_dLastRealResult = BooleanNumber(bValue);
        m_dLastImagResult = 0.0;
        snprintf(m_szLastStrResult, kResultTextSize, "%s", bValue ? "true" : "false");
    } else {
        m_dLastRealResult = m_dLastImagResult = 0.0;
        CopyResultText(pDatum, m_szLastStrResult);
    }
    return m_szLastStrResult;
}

// A number in the output base; decimal text turns its points into commas for
// the radix mark 'C', the other bases write the mark themselves.
void CYXExecutor::FormatNumberText(double dValue)
{
    if (m_cNumberBase != 'D') {
        YXU_ConvertNumberFromBaseTen(dValue, m_cNumberBase, m_cRadixMark,
                                     std::min(m_iFormattedResultPrecisionLimit, kMaxExactFractionDigits),
                                     m_szLastStrResult, kResultTextSize);
        return;
    }
    const int iPrecision = std::min(m_iFormattedResultPrecisionLimit, kMaxExactFractionDigits);
    CYXCLocaleScope locale;
    snprintf(m_szLastStrResult, kResultTextSize, "%.*f", iPrecision, PrintableNumber(dValue));
    if (m_cRadixMark == 'C')
        ReplaceRadixPoints(m_szLastStrResult);
}

// A string result longer than the result text fails with kErrOverflow in
// every form instead of being cut (a host's string variable may be longer).
bool CYXExecutor::StringResultHolds(CYXDatum* pResult)
{
    const char* szText = static_cast<const char*>(pResult->GetValue(0, false));
    const long lCapacity = pResult->GetDatumAtomSize();
    if (szText == nullptr || lCapacity <= kResultTextSize - 1)
        return true;
    return strnlen(szText, static_cast<size_t>(kResultTextSize)) < static_cast<size_t>(kResultTextSize);
}

// A text in a base other than 10 holds no number whose whole part needs more
// than 64 bits; the string form then fails with kErrOverflow before anything
// is recorded, as a failed evaluation leaves the last result.
bool CYXExecutor::BaseTextHolds(CYXDatum* pResult)
{
    if (m_cNumberBase == 'D' || pResult == nullptr || pResult->GetValue(0, false) == nullptr)
        return true;
    const EYXResultKind eKind = KindOfType(pResult);
    if (eKind == YXRK_NUMBER)
        return YXIsWritableInBase(RealPart(pResult));
    if (eKind != YXRK_COMPLEX)
        return true;
    const double dReal = RealPart(pResult);
    const double dImag = ImagPart(pResult);
    if (dImag == 0.0)
        return YXIsWritableInBase(dReal);
    double dParts[2];
    ComplexTextParts(dReal, dImag, dParts);
    return YXIsWritableInBase(dParts[0]) && YXIsWritableInBase(dParts[1]);
}

// The two numbers of a complex text: radius and angle in the polar format,
// else the real and imaginary parts.
void CYXExecutor::ComplexTextParts(double dReal, double dImag, double (&dParts)[2])
{
    const bool bPolar = m_cCoordinateFormat == 'P';
    dParts[0] = bPolar ? GetRadiusOrdinate(dReal, dImag) : dReal;
    dParts[1] = bPolar ? GetThetaOrdinate(dReal, dImag) : dImag;
}

// "( a |_ b )" or "( radius |/ angle )"; a value whose imaginary part is
// exactly 0 prints as a number. Non-decimal numbers are converted one at a
// time into the work buffer and appended.
void CYXExecutor::FormatComplexText(double dReal, double dImag)
{
    if (dImag == 0.0) {
        FormatNumberText(dReal);
        return;
    }
    const SYXCoordinateFormat* pFormat = &kCoordinateFormats[0];
    for (const SYXCoordinateFormat& row : kCoordinateFormats)
        if (row.cLetter == m_cCoordinateFormat)
            pFormat = &row;
    double dParts[2];
    ComplexTextParts(dReal, dImag, dParts);
    const double dFirst = dParts[0];
    const double dSecond = dParts[1];
    if (m_cNumberBase == 'D') {
        const int iPrecision = std::min(m_iFormattedResultPrecisionLimit, kMaxExactFractionDigits);
        CYXCLocaleScope locale;
        snprintf(m_szLastStrResult, kResultTextSize, "( %.*f%s%.*f )", iPrecision, PrintableNumber(dFirst),
                 pFormat->szSeparator, iPrecision, PrintableNumber(dSecond));
        if (m_cRadixMark == 'C')
            ReplaceRadixPoints(m_szLastStrResult);
        return;
    }
    snprintf(m_szLastStrResult, kResultTextSize, "( ");
    for (int i = 0; i < 2; i++) {
        YXU_ConvertNumberFromBaseTen(dParts[i], m_cNumberBase, m_cRadixMark,
                                     std::min(m_iFormattedResultPrecisionLimit, kMaxExactFractionDigits), m_szWork,
                                     kWorkBufferSize);
        AppendBounded(m_szLastStrResult, kResultTextSize, m_szWork);
        AppendBounded(m_szLastStrResult, kResultTextSize, i == 0 ? pFormat->szSeparator : " )");
    }
}

char CYXExecutor::Evaluate(const char* szExpression)
{
    RunText(szExpression, YXRF_TYPE);
    return m_cLastResultType;
}

char CYXExecutor::Evaluate(CYXExpression* pExpression)
{
    RunKept(pExpression, YXRF_TYPE);
    return m_cLastResultType;
}

double CYXExecutor::EvaluateToNumber(const char* szExpression)
{
    RunText(szExpression, YXRF_NUMBER);
    return m_dLastRealResult;
}

double CYXExecutor::EvaluateToNumber(CYXExpression* pExpression)
{
    RunKept(pExpression, YXRF_NUMBER);
    return m_dLastRealResult;
}

// No step of a number program calls out, so nothing can see the run under
// way (m_bRunning stays clear) and no error can come of it.
bool CYXExecutor::EvaluateNumberProgram(CYXExpression* pExpression, double& dValue)
{
    if (!m_bInitialized || pExpression->m_bRunning)
        return false;
    // A program that stops short leaves nothing but step results written:
    // Resolve then runs it from its start the usual way.
    const SYXRunStep* pSteps = pExpression->GetNumberProgram();
    if (pSteps == nullptr || !static_cast<const CYXRealOptimizedResolver*>(pExpression->m_pResolver)
                                  ->RunNumberSteps(pSteps, pExpression->m_lOperatorCount))
        return false;
    CYXDatum* pResult = pExpression->EndNumberProgram()->m_pResult;
    m_lLastError = 0;
    if (!RecordRealNumber(*this, pResult))
        RecordResult(pResult, YXRF_NUMBER);
    dValue = m_dLastRealResult;
    return true;
}

double CYXExecutor::EvaluateToComplex(const char* szExpression, double* pdImag)
{
    if (pdImag != nullptr)
        *pdImag = 0.0;
    const EYXResultKind eKind = RunText(szExpression, YXRF_COMPLEX);
    WriteImagPart(eKind, m_dLastImagResult, pdImag);
    return m_dLastRealResult;
}

double CYXExecutor::EvaluateToComplex(CYXExpression* pExpression, double* pdImag)
{
    if (pdImag != nullptr)
        *pdImag = 0.0;
    const EYXResultKind eKind = RunKept(pExpression, YXRF_COMPLEX);
    WriteImagPart(eKind, m_dLastImagResult, pdImag);
    return m_dLastRealResult;
}

bool CYXExecutor::EvaluateToBoolean(const char* szExpression)
{
    RunText(szExpression, YXRF_BOOLEAN);
    return m_bLastBoolResult;
}

bool CYXExecutor::EvaluateToBoolean(CYXExpression* pExpression)
{
    RunKept(pExpression, YXRF_BOOLEAN);
    return m_bLastBoolResult;
}

char* CYXExecutor::EvaluateToString(const char* szExpression)
{
    RunText(szExpression, YXRF_STRING);
    return m_szLastStrResult;
}

char* CYXExecutor::EvaluateToString(CYXExpression* pExpression)
{
    RunKept(pExpression, YXRF_STRING);
    return m_szLastStrResult;
}
