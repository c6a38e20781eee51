#include "YXYaxenAPI.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>

#include "YXClassTags.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXLinkedObject.h"
#include "YXThreadInfo.h"

extern char** environ;

// Process-wide state of the interface ---------------------------------------------

namespace
{
constexpr char kPrimaryName[] = "Yaxen";
constexpr double kVersion = 2.5;

// Thread records and public contexts, each chained by their sibling links.
CYXThreadInfo* pThreadListHead = nullptr;
CYXThreadInfo* pThreadListTail = nullptr;
CYXExecutor* pExecutorListHead = nullptr;
CYXExecutor* pExecutorListTail = nullptr;
// Written under the record-list lock, read by any thread without it.
std::atomic<CYXExecutor*> pPrimaryExecutor{nullptr};
// The primary context or a public one; the host may switch it without a lock.
std::atomic<CYXExecutor*> pDefaultExecutor{nullptr};
// Keeps the live linked-object count above 0, so the handle registry and the
// data space live (and handles are never reused) until the interface unloads.
CYXLinkedObject* pYaxenPrimaryObject = nullptr;
std::atomic<bool> bInitialized{false};
pthread_mutex_t nThreadListMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t nExecutorListMutex = PTHREAD_MUTEX_INITIALIZER;

// The answer of the name functions when the caller has no record.
char szNoName[1] = "";

// Holds one of the list mutexes for a scope, so no return path leaves it locked.
class CYXListGuard
{
public:
    explicit CYXListGuard(pthread_mutex_t& nMutex) : m_nMutex(nMutex) { pthread_mutex_lock(&m_nMutex); }
    ~CYXListGuard() { pthread_mutex_unlock(&m_nMutex); }
    CYXListGuard(const CYXListGuard&) = delete;
    CYXListGuard& operator=(const CYXListGuard&) = delete;

private:
    pthread_mutex_t& m_nMutex;
};

// A new engine object, or null when it cannot be made.
template <typename T, typename... Args>
T* uNew(Args... args)
{
    try
    {
        return new T(args...);
    }
    catch (...)
    {
        return nullptr;
    }
}

bool uIsPrimaryName(const char* szName)
{
    return szName != nullptr && std::strcmp(szName, kPrimaryName) == 0;
}

bool uNameEquals(CYXExecutor* pExecutor, const char* szName)
{
    return szName != nullptr && std::strcmp(pExecutor->GetObjectName(nullptr), szName) == 0;
}

template <typename T>
T* uNext(T* pObject)
{
    return static_cast<T*>(pObject->GetNextObject());
}

// Appends an object to a list chained by sibling links.
template <typename T>
void uAppend(T*& pHead, T*& pTail, T* pObject)
{
    pObject->SetPreviousObject(pTail);
    pObject->SetNextObject(nullptr);
    if (pTail != nullptr)
        pTail->SetNextObject(pObject);
    else
        pHead = pObject;
    pTail = pObject;
}

// Unlinks an object whose predecessor in the list is known.
template <typename T>
void uUnlink(T*& pHead, T*& pTail, T* pPrevious, T* pObject)
{
    T* pNext = uNext(pObject);
    if (pPrevious != nullptr)
        pPrevious->SetNextObject(pNext);
    else
        pHead = pNext;
    if (pNext != nullptr)
        pNext->SetPreviousObject(pPrevious);
    else
        pTail = pPrevious;
    pObject->SetPreviousObject(nullptr);
    pObject->SetNextObject(nullptr);
}

// Deletes every object of a list, head first.
template <typename T>
void uDeleteList(T*& pHead, T*& pTail)
{
    while (pHead != nullptr)
    {
        T* pObject = pHead;
        pHead = uNext(pObject);
        delete pObject;
    }
    pTail = nullptr;
}

// Thread records ------------------------------------------------------------------------

// Makes, names, configures and initialises the primary context; one that fails
// to initialise is deleted. Becomes the default unless the host chose one.
// Called under the record-list lock.
void uCreatePrimaryExecutor(const CYXThreadInfo* pInfo)
{
    CYXExecutor* pExecutor = uNew<CYXExecutor>();
    if (pExecutor == nullptr)
        return;
    pExecutor->SetObjectName(kPrimaryName);
    pInfo->ConfigureNewExecutor(pExecutor, kPrimaryContext);
    if (!pExecutor->Initialize())
    {
        delete pExecutor;
        return;
    }
    pPrimaryExecutor.store(pExecutor);
    CYXExecutor* pNone = nullptr;
    pDefaultExecutor.compare_exchange_strong(pNone, pExecutor);
}

CYXThreadInfo* uFindThreadInfo(unsigned long ulThreadID)
{
    for (CYXThreadInfo* p = pThreadListHead; p != nullptr; p = uNext(p))
        if (p->m_lThreadID == ulThreadID)
            return p;
    return nullptr;
}

// The caller's record, created when absent (null only when memory runs out).
// With bWantContext a record without a current context also receives the
// default context, the primary context being created first when it does not
// exist. Everything runs under the record-list lock, so threads whose first
// calls meet get one record each and one primary context.
CYXThreadInfo* uGetThreadInfo(bool bWantContext)
{
    static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "thread ids fit an unsigned long");
    const unsigned long ulThreadID = static_cast<unsigned long>(pthread_self());
    CYXListGuard sGuard(nThreadListMutex);
    if (pYaxenPrimaryObject == nullptr)
        pYaxenPrimaryObject = uNew<CYXLinkedObject>();
    CYXThreadInfo* pInfo = uFindThreadInfo(ulThreadID);
    if (pInfo != nullptr && pInfo->m_pExecutor != nullptr)
        return pInfo;
    if (pInfo == nullptr)
    {
        pInfo = uNew<CYXThreadInfo>(ulThreadID);
        if (pInfo == nullptr)
            return nullptr;
        uAppend(pThreadListHead, pThreadListTail, pInfo);
    }
    if (!bWantContext)
        return pInfo;
    if (pPrimaryExecutor.load() == nullptr)
        uCreatePrimaryExecutor(pInfo);
    pInfo->SetExecutor(pDefaultExecutor.load(), false);
    return pInfo;
}

// The caller's current context, the default one when it has none; null when
// there is none to be had.
CYXExecutor* uGetCurrentExecutor()
{
    CYXThreadInfo* pInfo = uGetThreadInfo(true);
    return pInfo != nullptr ? pInfo->m_pExecutor : nullptr;
}

// Runs an operation on the caller's current context; the failure value without one.
template <typename R, typename F>
R uWithContext(R failure, F fOperation)
{
    CYXExecutor* pExecutor = uGetCurrentExecutor();
    return pExecutor != nullptr ? fOperation(pExecutor) : failure;
}

// Runs an operation on the caller's record (created without a context when
// absent); the failure value without one.
template <typename R, typename F>
R uWithRecord(R failure, F fOperation)
{
    CYXThreadInfo* pInfo = uGetThreadInfo(false);
    return pInfo != nullptr ? fOperation(pInfo) : failure;
}

template <typename F>
void uWithRecord(F fOperation)
{
    if (CYXThreadInfo* pInfo = uGetThreadInfo(false))
        fOperation(pInfo);
}

// Public contexts -----------------------------------------------------------------------

// The public context of that name; the caller holds the context-list lock.
CYXExecutor* uFindExecutorHeld(const char* szName, CYXExecutor** ppPrevious)
{
    CYXExecutor* pPrevious = nullptr;
    for (CYXExecutor* p = pExecutorListHead; p != nullptr; pPrevious = p, p = uNext(p))
    {
        if (uNameEquals(p, szName))
        {
            if (ppPrevious != nullptr)
                *ppPrevious = pPrevious;
            return p;
        }
    }
    return nullptr;
}

CYXExecutor* uFindExecutor(const char* szName)
{
    CYXListGuard sGuard(nExecutorListMutex);
    return uFindExecutorHeld(szName, nullptr);
}

bool uIsExecutor(const CYXLinkedObject* pObject)
{
    CYXListGuard sGuard(nExecutorListMutex);
    for (CYXExecutor* p = pExecutorListHead; p != nullptr; p = uNext(p))
        if (p == pObject)
            return true;
    return false;
}

// Makes, configures and initialises a public context and appends it to the
// list; the caller holds the context-list lock. Null when it cannot be made.
CYXExecutor* uAddPublicExecutorHeld(const CYXThreadInfo* pInfo, const char* szName)
{
    CYXExecutor* pExecutor = uNew<CYXExecutor>();
    if (pExecutor == nullptr)
        return nullptr;
    pExecutor->SetObjectName(szName);
    pInfo->ConfigureNewExecutor(pExecutor, kPublicContext);
    if (!pExecutor->Initialize())
    {
        delete pExecutor;
        return nullptr;
    }
    uAppend(pExecutorListHead, pExecutorListTail, pExecutor);
    return pExecutor;
}

// The body of yxDestroyPublicContext. The context leaves the list under the
// context-list lock; every record using it is cleared and it is deleted under
// the record-list lock. The two locks are never held together.
bool uDropExecutor(const char* szName)
{
    CYXExecutor* pExecutor = nullptr;
    {
        CYXListGuard sGuard(nExecutorListMutex);
        CYXExecutor* pPrevious = nullptr;
        pExecutor = uFindExecutorHeld(szName, &pPrevious);
        if (pExecutor == nullptr)
            return false;
        uUnlink(pExecutorListHead, pExecutorListTail, pPrevious, pExecutor);
    }
    CYXListGuard sGuard(nThreadListMutex);
    for (CYXThreadInfo* p = pThreadListHead; p != nullptr; p = uNext(p))
        if (p->m_pExecutor == pExecutor)
            p->ClearExecutor();
    CYXExecutor* pExpected = pExecutor;
    pDefaultExecutor.compare_exchange_strong(pExpected, pPrimaryExecutor.load());
    delete pExecutor;
    return true;
}

// A context by name in lookup order: "Yaxen", the caller's private contexts
// (when it has a record), then the public ones.
CYXExecutor* uLookupExecutor(const CYXThreadInfo* pInfo, const char* szName)
{
    if (szName == nullptr)
        return nullptr;
    if (uIsPrimaryName(szName))
        return pPrimaryExecutor.load();
    if (pInfo != nullptr)
        if (CYXExecutor* pPrivate = pInfo->FindExecutor(szName))
            return pPrivate;
    return uFindExecutor(szName);
}

unsigned long long uHandleOf(CYXExecutor* pExecutor)
{
    return pExecutor != nullptr ? pExecutor->GetObjectHandle() : 0;
}

// Copies a context name into a name buffer, cut to its capacity.
char* uCopyName(char* szBuffer, const char* szName)
{
    std::snprintf(szBuffer, CYXThreadInfo::kNameBufferSize, "%s", szName);
    return szBuffer;
}

// Expressions by handle -------------------------------------------------------------------

// Runs an operation on the parsed expression a handle names, in the context
// that is its parent; the failure value when the handle names no object, or
// an object that is not an expression with a context as parent.
template <typename R, typename F>
R uWithExpression(unsigned long long ullHandle, R failure, F fOperation)
{
    CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
    if (pObject == nullptr || !pObject->HasClassTag(kTagCYXExpression))
        return failure;
    CYXLinkedObject* pParent = pObject->GetParentObject();
    if (pParent == nullptr || !pParent->HasClassTag(kTagCYXExecutor))
        return failure;
    return fOperation(static_cast<CYXExecutor*>(pParent), static_cast<CYXExpression*>(pObject));
}

const char* uNonNull(const char* szText)
{
    return szText != nullptr ? szText : "";
}

// Information box -----------------------------------------------------------------------

constexpr char kDialogTitle[] = "Yaxen Math Parser";
constexpr char kDialogTimeout[] = "--timeout=10";
// Dialog kind by level: 3 error, 2 warning, any other information.
constexpr const char* kDialogKinds[] = {"--info", "--info", "--warning", "--error"};
constexpr int kInfoBoxSize = 1024;

// Waits for the dialog process; an interrupted wait is retried and a child
// that can no longer be waited for counts as closed.
void uWaitForChild(pid_t nChild)
{
    int iStatus = 0;
    while (waitpid(nChild, &iStatus, 0) < 0)
        if (errno != EINTR)
            return;
}

// Shows a dialog of the zenity tool and returns when it has closed. The tool
// is started directly (no shell) from an argument vector made beforehand, so
// the text reaches it unchanged as one argument. A missing tool or display
// shows nothing and is not reported.
void uShowMessageBox(long lLevel, const char* szText)
{
    char szTitle[sizeof(kDialogTitle) + 16];
    std::snprintf(szTitle, sizeof(szTitle), "--title=%s", kDialogTitle);
    char szTextOption[kInfoBoxSize + 16];
    std::snprintf(szTextOption, sizeof(szTextOption), "--text=%s", uNonNull(szText));
    const char* szKind = kDialogKinds[lLevel == 2 || lLevel == 3 ? lLevel : 1];
    char* pArguments[] = {const_cast<char*>("zenity"), const_cast<char*>(szKind), szTitle, szTextOption,
                          const_cast<char*>(kDialogTimeout), nullptr};
    pid_t nChild = 0;
    if (posix_spawnp(&nChild, "zenity", nullptr, nullptr, pArguments, environ) != 0)
        return;
    uWaitForChild(nChild);
}

// The box text: the product and its version, then the credit lines, each
// line ended by CR LF. It holds no markup characters, since the dialog tool
// reads its text as markup.
void uShowCopyright()
{
    char szText[kInfoBoxSize];
    std::snprintf(szText, sizeof(szText),
                  "%s 2.5.0\r\n"
                  "An embeddable engine for mathematical expressions and short programs\r\n"
                  "Real and complex arithmetic in bases 2, 8, 10, 12 and 16\r\n"
                  "Random numbers: Mersenne Twister MT19937 by Makoto Matsumoto and Takuji Nishimura\r\n",
                  kDialogTitle);
    uShowMessageBox(1, szText);
}
} // namespace

// Start-up, shut-down, version and counts --------------------------------------------------

bool yxLoadYaxen(void)
{
    return true;
}

// Once per process: the anchor object, the caller's record and the primary
// context. The host calls it before its other threads use the interface.
bool yxInitialize(void)
{
    if (bInitialized.exchange(true))
        return false;
    uGetThreadInfo(true);
    return true;
}

// Deletes every record (with its private contexts) and every public context;
// the primary context becomes the default again. Called while no other thread
// is inside the interface, so it takes no lock.
bool yxReset(void)
{
    uDeleteList(pThreadListHead, pThreadListTail);
    uDeleteList(pExecutorListHead, pExecutorListTail);
    pDefaultExecutor.store(pPrimaryExecutor.load());
    return true;
}

bool yxRelease(void)
{
    return yxReset();
}

// The last call a host makes: everything yxReset deletes, then the primary
// context, the anchor object (with the registry and the data space when it is
// the last linked object) and the two list mutexes.
bool yxUnloadYaxen(void)
{
    yxReset();
    delete pPrimaryExecutor.exchange(nullptr);
    pDefaultExecutor.store(nullptr);
    delete pYaxenPrimaryObject;
    pYaxenPrimaryObject = nullptr;
    pthread_mutex_destroy(&nExecutorListMutex);
    pthread_mutex_destroy(&nThreadListMutex);
    return true;
}

double yxVersion(void)
{
    return kVersion;
}

long yxGetYaxenObjectCount(void)
{
    return CYXObject::sm_lYXObjectCount.load();
}

long yxGetNextYaxenObjectSerialNumber(void)
{
    return CYXObject::sm_lNextObjectID.load();
}

// Contexts ------------------------------------------------------------------------------

unsigned long long yxCreatePrivateContext(const char* szName)
{
    return uWithRecord(0ULL, [&](CYXThreadInfo* pInfo) {
        return uIsPrimaryName(szName) ? 0ULL : uHandleOf(pInfo->AddExecutor(szName));
    });
}

bool yxDestroyPrivateContext(const char* szName)
{
    return uWithRecord(false, [&](CYXThreadInfo* pInfo) { return pInfo->DropExecutor(szName); });
}

// Lookup and creation are one step under the context-list lock, so threads
// creating one name at once receive the same context.
unsigned long long yxCreatePublicContext(const char* szName)
{
    CYXThreadInfo* pInfo = uGetThreadInfo(false);
    if (pInfo == nullptr || szName == nullptr || uIsPrimaryName(szName))
        return 0;
    CYXListGuard sGuard(nExecutorListMutex);
    CYXExecutor* pExecutor = uFindExecutorHeld(szName, nullptr);
    if (pExecutor == nullptr)
        pExecutor = uAddPublicExecutorHeld(pInfo, szName);
    return uHandleOf(pExecutor);
}

bool yxDestroyPublicContext(const char* szName)
{
    return szName != nullptr && uDropExecutor(szName);
}

// The primary context is never locked through the interface.
unsigned long long yxSetContext(const char* szName, bool bLock)
{
    return uWithRecord(0ULL, [&](CYXThreadInfo* pInfo) {
        CYXExecutor* pExecutor = uLookupExecutor(pInfo, szName);
        if (pExecutor == nullptr)
            return 0ULL;
        pInfo->SetExecutor(pExecutor, bLock && pExecutor != pPrimaryExecutor.load());
        return uHandleOf(pExecutor);
    });
}

bool yxClearContext(void)
{
    return uWithRecord(false, [](CYXThreadInfo* pInfo) {
        pInfo->ClearExecutor();
        return true;
    });
}

bool yxLockContext(void)
{
    return uWithRecord(false, [](CYXThreadInfo* pInfo) {
        CYXExecutor* pExecutor = pInfo->m_pExecutor;
        return pExecutor != nullptr && pExecutor != pPrimaryExecutor.load() && pInfo->LockExecutor();
    });
}

bool yxReleaseContext(void)
{
    return uWithRecord(false, [](CYXThreadInfo* pInfo) {
        CYXExecutor* pExecutor = pInfo->m_pExecutor;
        return pExecutor != nullptr && pExecutor != pPrimaryExecutor.load() && pInfo->UnlockExecutor();
    });
}

// Only the primary context or a public one can be the default.
bool yxSetDefaultContext(const char* szName)
{
    return uWithRecord(false, [&](CYXThreadInfo*) {
        CYXExecutor* pExecutor = uLookupExecutor(nullptr, szName);
        if (pExecutor == nullptr)
            return false;
        pDefaultExecutor.store(pExecutor);
        return true;
    });
}

bool yxResetDefaultContext(void)
{
    pDefaultExecutor.store(pPrimaryExecutor.load());
    return true;
}

unsigned long long yxGetContextHandle(const char* szName)
{
    return uHandleOf(uLookupExecutor(uGetThreadInfo(false), szName));
}

unsigned long long yxGetCurrentContextHandle(void)
{
    return uWithRecord(0ULL, [](CYXThreadInfo* pInfo) { return uHandleOf(pInfo->m_pExecutor); });
}

char* yxGetCurrentContextName(void)
{
    return uWithRecord(szNoName, [](CYXThreadInfo* pInfo) {
        const char* szName = pInfo->m_pExecutor != nullptr ? pInfo->m_pExecutor->GetObjectName(nullptr) : "";
        return uCopyName(pInfo->m_szCurrentContextName, szName);
    });
}

// The name of the primary context, of one of the caller's private contexts or
// of a public context; the empty text for any other handle.
char* yxGetContextName(unsigned long long ullHandle)
{
    return uWithRecord(szNoName, [&](CYXThreadInfo* pInfo) {
        CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
        const char* szName = "";
        if (pObject != nullptr && pObject == pPrimaryExecutor.load())
            szName = kPrimaryName;
        else if (pObject != nullptr && (pInfo->IsExecutor(pObject) || uIsExecutor(pObject)))
            szName = pObject->GetObjectName(nullptr);
        return uCopyName(pInfo->m_szContextName, szName);
    });
}

// Settings ------------------------------------------------------------------------------

bool yxGetAllowImpliedMult(void)
{
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetAllowImpliedMult(); });
}

void yxSetAllowImpliedMult(bool bValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetAllowImpliedMult(bValue); });
}

char yxGetRadixMark(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetRadixMark(); });
}

void yxSetRadixMark(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetRadixMark(cValue); });
}

char yxGetQuoteMark(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetQuoteMark(); });
}

void yxSetQuoteMark(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetQuoteMark(cValue); });
}

char yxGetBooleanTrue(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetBooleanTrue(); });
}

void yxSetBooleanTrue(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetBooleanTrue(cValue); });
}

bool yxGetInvertArrayIndices(void)
{
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetInvertArrayIndices(); });
}

void yxSetInvertArrayIndices(bool bValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetInvertArrayIndices(bValue); });
}

char yxGetOutputBase(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetNumberBase(); });
}

void yxSetOutputBase(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetNumberBase(cValue); });
}

char yxGetAngleUnit(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetAngleUnit(); });
}

void yxSetAngleUnit(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetAngleUnit(cValue); });
}

bool yxGetAllowComplexResults(void)
{
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetAllowComplexResults(); });
}

void yxSetAllowComplexResults(bool bValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetAllowComplexResults(bValue); });
}

bool yxGetForceComplexResults(void)
{
    return uWithRecord(false, [](CYXThreadInfo* p) { return p->GetForceComplexResults(); });
}

// Forced complex results can only be switched on here; allowing complex
// results (or a mode keyword) switches them off again.
void yxSetForceComplexResults(void)
{
    uWithRecord([](CYXThreadInfo* p) { p->SetForceComplexResults(true); });
}

char yxGetCoordinateFormat(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetCoordinateFormat(); });
}

void yxSetCoordinateFormat(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetCoordinateFormat(cValue); });
}

char yxGetDefaultVariableScope(void)
{
    return uWithRecord(' ', [](CYXThreadInfo* p) { return p->GetDefaultVariableScope(); });
}

void yxSetDefaultVariableScope(char cValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetDefaultVariableScope(cValue); });
}

int yxGetFormattedResultPrecisionLimit(void)
{
    return uWithRecord(0, [](CYXThreadInfo* p) { return p->GetFormattedResultPrecisionLimit(); });
}

void yxSetFormattedResultPrecisionLimit(int iValue)
{
    uWithRecord([=](CYXThreadInfo* p) { p->SetFormattedResultPrecisionLimit(iValue); });
}

// Expressions by text -------------------------------------------------------------------
// A null text is passed on as the blank text, which the context rejects (3030).

char yxEvalExpStr(const char* szText)
{
    return uWithContext('X', [=](CYXExecutor* p) { return p->Evaluate(uNonNull(szText)); });
}

double yxEvalExpStrToNum(const char* szText)
{
    return uWithContext(0.0, [=](CYXExecutor* p) { return p->EvaluateToNumber(uNonNull(szText)); });
}

double yxEvalExpStrToComp(const char* szText, double* pdImag)
{
    return uWithContext(0.0, [=](CYXExecutor* p) { return p->EvaluateToComplex(uNonNull(szText), pdImag); });
}

bool yxEvalExpStrToBool(const char* szText)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->EvaluateToBoolean(uNonNull(szText)); });
}

char* yxEvalExpStrToStr(const char* szText)
{
    return uWithContext<char*>(nullptr, [=](CYXExecutor* p) { return p->EvaluateToString(uNonNull(szText)); });
}

unsigned long long yxParseExp(const char* szText)
{
    return uWithContext(0ULL, [=](CYXExecutor* p) { return p->ParseExpression(uNonNull(szText)); });
}

char* yxAnnotateExp(const char* szText)
{
    return uWithContext<char*>(nullptr, [=](CYXExecutor* p) { return p->AnnotateExpression(uNonNull(szText)); });
}

// The infix text regenerated from the converted text, or the text of the
// conversion's error. Neither step calls the error callback.
char* yxCheckExp(const char* szText)
{
    return uWithContext<char*>(nullptr, [=](CYXExecutor* p) {
        const char* szConverted = p->ConvertExpression(uNonNull(szText));
        if (p->GetLastErrorID() != 0)
            return const_cast<char*>(p->GetLastErrorText());
        return p->RevertExpression(szConverted);
    });
}

// Expressions by handle -----------------------------------------------------------------

char yxEvalExpHndl(unsigned long long ullHandle)
{
    return uWithExpression(ullHandle, 'X', [](CYXExecutor* p, CYXExpression* e) { return p->Evaluate(e); });
}

double yxEvalExpHndlToNum(unsigned long long ullHandle)
{
    return uWithExpression(ullHandle, 0.0, [](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToNumber(e); });
}

double yxEvalExpHndlToComp(unsigned long long ullHandle, double* pdImag)
{
    return uWithExpression(ullHandle, 0.0,
                           [=](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToComplex(e, pdImag); });
}

bool yxEvalExpHndlToBool(unsigned long long ullHandle)
{
    return uWithExpression(ullHandle, false,
                           [](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToBoolean(e); });
}

char* yxEvalExpHndlToStr(unsigned long long ullHandle)
{
    return uWithExpression<char*>(ullHandle, nullptr,
                                  [](CYXExecutor* p, CYXExpression* e) { return p->EvaluateToString(e); });
}

char* yxAnnotateParsedExp(unsigned long long ullHandle)
{
    return uWithExpression<char*>(ullHandle, nullptr,
                                  [](CYXExecutor* p, CYXExpression* e) { return p->AnnotateExpression(e); });
}

char* yxRevertParsedExp(unsigned long long ullHandle)
{
    return uWithExpression<char*>(ullHandle, nullptr,
                                  [](CYXExecutor* p, CYXExpression* e) { return p->RevertExpression(e); });
}

void yxDeleteExp(unsigned long long ullHandle)
{
    uWithExpression(ullHandle, 0, [](CYXExecutor* p, CYXExpression* e) {
        p->DeleteExpression(e);
        return 0;
    });
}

// Last result ---------------------------------------------------------------------------

char yxGetLastResultType(void)
{
    return uWithContext('\0', [](CYXExecutor* p) { return p->m_cLastResultType; });
}

double yxGetLastNumResult(void)
{
    return uWithContext(0.0, [](CYXExecutor* p) { return p->m_dLastRealResult; });
}

double yxGetLastRealResult(void)
{
    return yxGetLastNumResult();
}

double yxGetLastImagResult(void)
{
    return uWithContext(0.0, [](CYXExecutor* p) { return p->m_dLastImagResult; });
}

char* yxGetLastStrResult(void)
{
    return uWithContext<char*>(nullptr, [](CYXExecutor* p) { return p->m_szLastStrResult; });
}

bool yxGetLastBoolResult(void)
{
    return uWithContext(false, [](CYXExecutor* p) { return p->m_bLastBoolResult; });
}

long yxGetLastParseIndex(void)
{
    return uWithContext(0L, [](CYXExecutor* p) { return p->m_lLastParseIndex; });
}

// Errors and the information box ---------------------------------------------------------

// 3010 ("Executor: not initialized") when the caller has no context.
long yxGetLastErrorID(void)
{
    return uWithContext(3010L, [](CYXExecutor* p) { return p->GetLastErrorID(); });
}

char* yxGetLastErrorText(void)
{
    return uWithContext<char*>(nullptr, [](CYXExecutor* p) { return const_cast<char*>(p->GetLastErrorText()); });
}

char* yxGetErrorText(long lError)
{
    return uWithContext<char*>(nullptr,
                               [=](CYXExecutor* p) { return const_cast<char*>(p->GetErrorText(lError)); });
}

void yxSetLastError(long lError)
{
    uWithContext(0L, [=](CYXExecutor* p) { return p->SetLastError(lError); });
}

void yxClearLastError(void)
{
    uWithContext(0, [](CYXExecutor* p) {
        p->ClearLastError();
        return 0;
    });
}

bool yxDefineError(char cScope, long lError, const char* szText)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->DefineError(cScope, lError, szText); });
}

// The callback belongs to the current context; a null function clears it.
bool yxSetErrorCallback(void (*pCallback)(long))
{
    return uWithContext(false, [=](CYXExecutor* p) {
        p->SetErrorFunction(pCallback);
        return true;
    });
}

bool yxClearErrorCallback(void)
{
    return uWithContext(false, [](CYXExecutor* p) {
        p->m_pErrorFunction = nullptr;
        return true;
    });
}

// Blocks the calling thread until the dialog closes (at most about 10 seconds);
// touches no engine state.
void yxShowInfoBox(void)
{
    uShowCopyright();
}
