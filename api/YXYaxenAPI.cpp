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
#include "YXExternalOperators.h"
#include "YXLinkedObject.h"
#include "YXThreadInfo.h"
#include "YXVersion.h"

extern char** environ;

// Process-wide state of the interface ---------------------------------------------

namespace
{
constexpr char kPrimaryName[] = "Yaxen";
constexpr double kVersion = YX_VERSION_NUMBER;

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
                  "%s " YX_VERSION_TEXT "\r\n"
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
        if (uIsPrimaryName(szName))
            return 0ULL;
        CYXExecutor* pExecutor = pInfo->AddExecutor(szName);
        if (pExecutor != nullptr)
            pExecutor->SetPrivateOwner(pInfo->m_lThreadID);
        return uHandleOf(pExecutor);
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

// Variables ---------------------------------------------------------------------------

namespace
{
// The executor's shape or index list from the count and six values: the
// first count values, -1 beyond them. False for a count that, read as an
// unsigned number, is 0 or above 6 (negative counts included).
bool uIndexList(const long (&alArguments)[7], SYXIndexList& sList)
{
    const unsigned long ulCount = static_cast<unsigned long>(alArguments[0]);
    if (ulCount == 0 || ulCount > 6)
        return false;
    sList.lCount = alArguments[0];
    for (unsigned long i = 0; i < 6; ++i)
        sList.alValues[i] = i < ulCount ? alArguments[i + 1] : -1;
    return true;
}

// Runs an array operation on the caller's current context; the failure value
// without one or for a bad count, which records nothing.
template <typename R, typename F>
R uWithList(R failure, const long (&alArguments)[7], F fOperation)
{
    return uWithContext(failure, [&](CYXExecutor* pExecutor) {
        SYXIndexList sList;
        return uIndexList(alArguments, sList) ? fOperation(pExecutor, sList) : failure;
    });
}

// The primary context, made on first use under the record-list lock like
// every other first use, but without giving the caller a record; it takes
// the settings a new record would give it.
CYXExecutor* uGetPrimaryExecutor()
{
    if (CYXExecutor* pExecutor = pPrimaryExecutor.load())
        return pExecutor;
    CYXListGuard sGuard(nThreadListMutex);
    if (pYaxenPrimaryObject == nullptr)
        pYaxenPrimaryObject = uNew<CYXLinkedObject>();
    if (pPrimaryExecutor.load() == nullptr)
    {
        const CYXThreadInfo sNewRecord(0);
        uCreatePrimaryExecutor(&sNewRecord);
    }
    return pPrimaryExecutor.load();
}

// Runs a by-handle operation on the primary context.
template <typename R, typename F>
R uWithPrimary(R failure, F fOperation)
{
    CYXExecutor* pExecutor = uGetPrimaryExecutor();
    return pExecutor != nullptr ? fOperation(pExecutor) : failure;
}

template <typename R, typename F>
R uWithPrimaryList(R failure, const long (&alArguments)[7], F fOperation)
{
    SYXIndexList sList;
    if (!uIndexList(alArguments, sList))
        return failure;
    return uWithPrimary(failure, [&](CYXExecutor* pExecutor) { return fOperation(pExecutor, sList); });
}
} // namespace

// By scope and name ---------------------------------------------------------------------

unsigned long long yxCreateNumVar(char cScope, const char* szName, double dValue)
{
    return uWithContext(0ULL, [=](CYXExecutor* p) { return p->CrtNumericVariable(cScope, szName, dValue); });
}

unsigned long long yxCreateComplexVar(char cScope, const char* szName, double dReal, double dImag)
{
    return uWithContext(0ULL, [=](CYXExecutor* p) { return p->CrtComplexVariable(cScope, szName, dReal, dImag); });
}

unsigned long long yxCreateBoolVar(char cScope, const char* szName, bool bValue)
{
    return uWithContext(0ULL, [=](CYXExecutor* p) { return p->CrtBooleanVariable(cScope, szName, bValue); });
}

unsigned long long yxCreateStrVar(char cScope, const char* szName, long lLength, const char* szText)
{
    return uWithContext(0ULL,
                        [=](CYXExecutor* p) { return p->CrtStringVariable(cScope, szName, lLength, szText); });
}

unsigned long long yxCreateNumArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                    long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) { return p->CrtNumericArray(cScope, szName, s); });
}

unsigned long long yxCreateComplexArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                        long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) { return p->CrtComplexArray(cScope, szName, s); });
}

unsigned long long yxCreateBoolArray(char cScope, const char* szName, long lDims, long lDim1, long lDim2,
                                     long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) { return p->CrtBooleanArray(cScope, szName, s); });
}

unsigned long long yxCreateStrArray(char cScope, const char* szName, long lLength, long lDims, long lDim1,
                                    long lDim2, long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(0ULL, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->CrtStringArray(cScope, szName, lLength, s);
                     });
}

bool yxLinkNumVar(char cScope, const char* szName, double* pdValue)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->LinkNumericVariable(cScope, szName, pdValue); });
}

bool yxLinkComplexVar(char cScope, const char* szName, double* pdPair)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->LinkComplexVariable(cScope, szName, pdPair); });
}

bool yxLinkBoolVar(char cScope, const char* szName, bool* pbValue)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->LinkBooleanVariable(cScope, szName, pbValue); });
}

bool yxLinkStrVar(char cScope, char* szName, char* szBuffer, long lLength)
{
    return uWithContext(false,
                        [=](CYXExecutor* p) { return p->LinkStringVariable(cScope, szName, szBuffer, lLength); });
}

bool yxLinkNumArray(char cScope, const char* szName, double* pdBuffer, long lDims, long lDim1, long lDim2,
                    long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->LinkNumericArray(cScope, szName, pdBuffer, s);
                     });
}

bool yxLinkComplexArray(char cScope, const char* szName, double* pdPairs, long lDims, long lDim1, long lDim2,
                        long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->LinkComplexArray(cScope, szName, pdPairs, s);
                     });
}

bool yxLinkBoolArray(char cScope, const char* szName, bool* pbBuffer, long lDims, long lDim1, long lDim2,
                     long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->LinkBooleanArray(cScope, szName, pbBuffer, s);
                     });
}

bool yxLinkStrArray(char cScope, const char* szName, char* szBuffer, long lLength, long lDims, long lDim1,
                    long lDim2, long lDim3, long lDim4, long lDim5, long lDim6)
{
    return uWithList(false, {lDims, lDim1, lDim2, lDim3, lDim4, lDim5, lDim6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->LinkStringArray(cScope, szName, szBuffer, lLength, s);
                     });
}

bool yxSetNumVar(char cScope, const char* szName, double dValue)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->SetNumericVariable(cScope, szName, dValue); });
}

bool yxSetRealVar(char cScope, const char* szName, double dValue)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->SetRealVariable(cScope, szName, dValue); });
}

bool yxSetImagVar(char cScope, const char* szName, double dValue)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->SetImagVariable(cScope, szName, dValue); });
}

bool yxSetComplexVar(char cScope, char* szName, double dReal, double dImag)
{
    return uWithContext(false,
                        [=](CYXExecutor* p) { return p->SetComplexVariable(cScope, szName, dReal, dImag); });
}

bool yxSetBoolVar(char cScope, const char* szName, bool bValue)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->SetBooleanVariable(cScope, szName, bValue); });
}

bool yxSetStrVar(char cScope, const char* szName, const char* szText)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->SetStringVariable(cScope, szName, szText); });
}

double yxGetNumVarValue(char cScope, const char* szName)
{
    return uWithContext(0.0, [=](CYXExecutor* p) { return p->GetNumericVariableValue(cScope, szName); });
}

bool yxGetComplexVarValue(char cScope, const char* szName, double* pdReal, double* pdImag)
{
    return uWithContext(false, [=](CYXExecutor* p) {
        return p->GetComplexVariableValue(cScope, szName, pdReal, pdImag);
    });
}

bool yxGetBoolVarValue(char cScope, const char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->GetBooleanVariableValue(cScope, szName); });
}

char* yxGetStrVarValue(char cScope, char* szName)
{
    return uWithContext<char*>(nullptr, [=](CYXExecutor* p) { return p->GetStringVariableValue(cScope, szName); });
}

double yxGetNumArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                            long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(0.0, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->GetNumericArrayElement(cScope, szName, s);
                     });
}

bool yxGetComplexArrayElement(char cScope, const char* szName, double* pdReal, double* pdImag, long lIndexes,
                              long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->GetComplexArrayElement(cScope, szName, pdReal, pdImag, s);
                     });
}

bool yxGetBoolArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                           long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->GetBooleanArrayElement(cScope, szName, s);
                     });
}

char* yxGetStrArrayElement(char cScope, const char* szName, long lIndexes, long lIndex1, long lIndex2,
                           long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList<char*>(nullptr, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->GetStringArrayElement(cScope, szName, s);
                            });
}

bool yxSetNumArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                          long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->SetNumericArrayElement(cScope, szName, dValue, s);
                     });
}

bool yxSetRealArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                           long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->SetRealArrayElement(cScope, szName, dValue, s);
                     });
}

bool yxSetImagArrayElement(char cScope, const char* szName, double dValue, long lIndexes, long lIndex1,
                           long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->SetImagArrayElement(cScope, szName, dValue, s);
                     });
}

bool yxSetComplexArrayElement(char cScope, const char* szName, double dReal, double dImag, long lIndexes,
                              long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->SetComplexArrayElement(cScope, szName, dReal, dImag, s);
                     });
}

bool yxSetBoolArrayElement(char cScope, const char* szName, bool bValue, long lIndexes, long lIndex1,
                           long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->SetBooleanArrayElement(cScope, szName, bValue, s);
                     });
}

bool yxSetStrArrayElement(char cScope, const char* szName, const char* szText, long lIndexes, long lIndex1,
                          long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                     [=](CYXExecutor* p, const SYXIndexList& s) {
                         return p->SetStringArrayElement(cScope, szName, szText, s);
                     });
}

long yxDeleteVar(char cScope, const char* szName)
{
    return uWithContext(0L, [=](CYXExecutor* p) { return p->DeleteVariable(cScope, szName); });
}

char yxGetVarType(char cScope, const char* szName)
{
    return uWithContext('X', [=](CYXExecutor* p) { return p->GetVariableType(cScope, szName); });
}

unsigned long long yxGetVarHandle(char cScope, const char* szName)
{
    return uWithContext(0ULL, [=](CYXExecutor* p) { return p->GetVariableHandle(cScope, szName); });
}

bool yxIsSymbol(char cScope, const char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsSymbol(cScope, szName); });
}

bool yxIsOp(char cScope, const char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsOperator(cScope, szName); });
}

bool yxIsVar(char cScope, const char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsVariable(cScope, szName); });
}

bool yxIsArray(char cScope, char* szName)
{
    return uWithContext(false, [=](CYXExecutor* p) { return p->IsArray(cScope, szName); });
}

// By handle -----------------------------------------------------------------------------

double yxGetNumVarValueByHandle(unsigned long long ullHandle)
{
    return uWithPrimary(0.0, [=](CYXExecutor* p) { return p->GetNumericVariableValueByHandle(ullHandle); });
}

bool yxSetNumVarByHandle(unsigned long long ullHandle, double dValue)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->SetNumericVariableByHandle(ullHandle, dValue); });
}

bool yxSetRealVarByHandle(unsigned long long ullHandle, double dValue)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->SetRealVariableByHandle(ullHandle, dValue); });
}

bool yxSetImagVarByHandle(unsigned long long ullHandle, double dValue)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->SetImagVariableByHandle(ullHandle, dValue); });
}

bool yxSetComplexVarByHandle(unsigned long long ullHandle, double dReal, double dImag)
{
    return uWithPrimary(false,
                        [=](CYXExecutor* p) { return p->SetComplexVariableByHandle(ullHandle, dReal, dImag); });
}

bool yxGetComplexVarValueByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag)
{
    return uWithPrimary(false, [=](CYXExecutor* p) {
        return p->GetComplexVariableValueByHandle(ullHandle, pdReal, pdImag);
    });
}

bool yxGetBoolVarValueByHandle(unsigned long long ullHandle)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->GetBooleanVariableValueByHandle(ullHandle); });
}

bool yxSetBoolVarByHandle(unsigned long long ullHandle, bool bValue)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->SetBooleanVariableByHandle(ullHandle, bValue); });
}

char* yxGetStrVarValueByHandle(unsigned long long ullHandle)
{
    return uWithPrimary<char*>(nullptr,
                               [=](CYXExecutor* p) { return p->GetStringVariableValueByHandle(ullHandle); });
}

bool yxSetStrVarByHandle(unsigned long long ullHandle, const char* szText)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->SetStringVariableByHandle(ullHandle, szText); });
}

double yxGetNumArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1, long lIndex2,
                                    long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList(0.0, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->GetNumericArrayElementByHandle(ullHandle, s);
                            });
}

bool yxSetNumArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes, long lIndex1,
                                  long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->SetNumericArrayElementByHandle(ullHandle, dValue, s);
                            });
}

bool yxSetRealArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes, long lIndex1,
                                   long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->SetRealArrayElementByHandle(ullHandle, dValue, s);
                            });
}

bool yxSetImagArrayElementByHandle(unsigned long long ullHandle, double dValue, long lIndexes, long lIndex1,
                                   long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->SetImagArrayElementByHandle(ullHandle, dValue, s);
                            });
}

bool yxSetComplexArrayElementByHandle(unsigned long long ullHandle, double dReal, double dImag, long lIndexes,
                                      long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                      long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->SetComplexArrayElementByHandle(ullHandle, dReal, dImag, s);
                            });
}

bool yxGetComplexArrayElementByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag, long lIndexes,
                                      long lIndex1, long lIndex2, long lIndex3, long lIndex4, long lIndex5,
                                      long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->GetComplexArrayElementByHandle(ullHandle, pdReal, pdImag, s);
                            });
}

bool yxGetBoolArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1, long lIndex2,
                                   long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->GetBooleanArrayElementByHandle(ullHandle, s);
                            });
}

bool yxSetBoolArrayElementByHandle(unsigned long long ullHandle, bool bValue, long lIndexes, long lIndex1,
                                   long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->SetBooleanArrayElementByHandle(ullHandle, bValue, s);
                            });
}

char* yxGetStrArrayElementByHandle(unsigned long long ullHandle, long lIndexes, long lIndex1, long lIndex2,
                                   long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList<char*>(nullptr, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                                   [=](CYXExecutor* p, const SYXIndexList& s) {
                                       return p->GetStringArrayElementByHandle(ullHandle, s);
                                   });
}

bool yxSetStrArrayElementByHandle(unsigned long long ullHandle, const char* szText, long lIndexes, long lIndex1,
                                  long lIndex2, long lIndex3, long lIndex4, long lIndex5, long lIndex6)
{
    return uWithPrimaryList(false, {lIndexes, lIndex1, lIndex2, lIndex3, lIndex4, lIndex5, lIndex6},
                            [=](CYXExecutor* p, const SYXIndexList& s) {
                                return p->SetStringArrayElementByHandle(ullHandle, szText, s);
                            });
}

char yxGetVarTypeByHandle(unsigned long long ullHandle)
{
    return uWithPrimary('X', [=](CYXExecutor* p) { return p->GetVariableTypeByHandle(ullHandle); });
}

bool yxIsVarHandle(unsigned long long ullHandle)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->IsVariableHandle(ullHandle); });
}

bool yxIsArrayHandle(unsigned long long ullHandle)
{
    return uWithPrimary(false, [=](CYXExecutor* p) { return p->IsArrayHandle(ullHandle); });
}

// User-defined operators ------------------------------------------------------------------
// Without a context each reports 0, as the executor does on success.

long yxDefineExpOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                   const char* szParameters, const char* szPrecedenceToken, const char* szBody)
{
    return uWithContext(0L, [=](CYXExecutor* p) {
        return p->DefineOperator(cScope, szName, szFix, szReturnType, szParameters, szPrecedenceToken, szBody);
    });
}

long yxDefineExpOpStr(char cScope, const char* szName, const char* szBody)
{
    return uWithContext(0L, [=](CYXExecutor* p) { return p->DefineOperator(cScope, szName, szBody); });
}

long yxReadExpOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                 const char* szParameters, const char* szPrecedenceToken, const char* szPath)
{
    return uWithContext(0L, [=](CYXExecutor* p) {
        return p->ReadOperator(cScope, szName, szFix, szReturnType, szParameters, szPrecedenceToken, szPath);
    });
}

long yxReadExpOpStr(char cScope, const char* szName, const char* szPath)
{
    return uWithContext(0L, [=](CYXExecutor* p) { return p->ReadOperator(cScope, szName, szPath); });
}

long yxLinkCallbackOp(char cScope, const char* szName, const char* szFix, const char* szReturnType,
                      const char* szParameters, const char* szPrecedenceToken, long (*pCallback)(unsigned long long))
{
    return uWithContext(0L, [=](CYXExecutor* p) {
        return p->AttachOperator(cScope, szName, szFix, szReturnType, szParameters, szPrecedenceToken, pCallback);
    });
}

long yxDeleteOp(char cScope, const char* szName)
{
    return uWithContext(0L, [=](CYXExecutor* p) { return p->DeleteOperator(cScope, szName); });
}

// Callback parameters and result -------------------------------------------------------------

namespace
{
// Runs an accessor on the callback operator a handle names; the failure value
// when the handle names no object or an object of another class.
template <typename R, typename F>
R uWithCallback(unsigned long long ullHandle, R failure, F fAccessor)
{
    CYXLinkedObject* pObject = CYXLinkedObject::GetObject(ullHandle);
    if (pObject == nullptr || !pObject->HasClassTag(kTagCYXCallbackOperator))
        return failure;
    return fAccessor(static_cast<CYXCallbackOperator*>(pObject));
}
} // namespace

double yxGetNumParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, 0.0, [=](CYXCallbackOperator* p) { return YXU_GetNumericParameter(p, lIndex); });
}

double yxGetRealParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, 0.0, [=](CYXCallbackOperator* p) { return YXU_GetRealParameter(p, lIndex); });
}

double yxGetImagParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, 0.0,
                         [=](CYXCallbackOperator* p) { return YXU_GetImaginaryParameter(p, lIndex); });
}

bool yxGetBoolParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, false, [=](CYXCallbackOperator* p) { return YXU_GetBooleanParameter(p, lIndex); });
}

char* yxGetStrParm(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback<char*>(ullHandle, nullptr,
                                [=](CYXCallbackOperator* p) { return YXU_GetStringParameter(p, lIndex); });
}

char yxGetParmType(unsigned long long ullHandle, long lIndex)
{
    return uWithCallback(ullHandle, 'X', [=](CYXCallbackOperator* p) { return YXU_GetParameterType(p, lIndex); });
}

char* yxGetParmSig(unsigned long long ullHandle)
{
    return uWithCallback<char*>(ullHandle, nullptr, [](CYXCallbackOperator* p) { return YXU_GetParameterSignature(p); });
}

long yxGetParmCount(unsigned long long ullHandle)
{
    return uWithCallback(ullHandle, 0L, [](CYXCallbackOperator* p) { return YXU_GetParameterCount(p); });
}

long yxSetNumResult(unsigned long long ullHandle, double dValue)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetNumericResult(p, dValue); });
}

long yxSetRealResult(unsigned long long ullHandle, double dValue)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetRealResult(p, dValue); });
}

long yxSetImagResult(unsigned long long ullHandle, double dValue)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetImaginaryResult(p, dValue); });
}

long yxSetBoolResult(unsigned long long ullHandle, bool bValue)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetBooleanResult(p, bValue); });
}

long yxSetStrResult(unsigned long long ullHandle, const char* szText)
{
    return uWithCallback(ullHandle, static_cast<long>(kErrNotFound),
                         [=](CYXCallbackOperator* p) { return YXU_SetStringResult(p, szText); });
}
