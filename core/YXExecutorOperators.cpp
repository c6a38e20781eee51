// The executor's user-defined operators: declaring them (with a host function
// or a body in the expression language), giving a body later, reading a body
// from a file and deleting them.

#include "YXExecutor.h"

#include "YXAllocation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "YXExternalOperators.h"
#include "YXOpInfo.h"
#include "YXPostFixer.h"

// Everything a declaration names; the body or the host function says which
// kind of operator it declares.
struct SYXOperatorDeclaration
{
    char cScope;
    const char* szName;
    const char* szFixType;
    const char* szReturnType;
    const char* szParameters;
    const char* szPrecedenceToken;
    const char* szBody;
    long (*pCallback)(unsigned long long);
    bool bCallback;
};

namespace {

// Precedence of an operator whose precedence token names no row.
constexpr unsigned long kDefaultPrecedence = 621;
// The count form takes at most this many operands.
constexpr long kMaxCountedParameters = 32;
// Longest parameter name (the symbol tables hold names up to this length).
constexpr long kMaxParameterName = 127;

// Declaration words, compared exactly.
struct SYXWord
{
    const char* szWord;
    long lValue;
};

const SYXWord kFixWords[] = {
    {"prefix", static_cast<long>(kFixPrefix)},
    {"infix", static_cast<long>(kFixInfix)},
    {"postfix", static_cast<long>(kFixPostfix)},
    {"nofix", static_cast<long>(kFixNofix)},
};

const SYXWord kReturnWords[] = {
    {"number", YXDT_REAL},
    {"complex", YXDT_COMPLEX},
    {"string", YXDT_STRING},
    {"boolean", YXDT_BOOLEAN},
    {"void", YXDT_VOID},
};

// A number parameter accepts real and complex operands. A callback reads a
// string parameter's text in place; a body binds it as a string by pointer.
struct SYXParameterWord
{
    const char* szWord;
    EYXDataType eCallbackType;
    EYXDataType eBodyType;
};

const SYXParameterWord kParameterWords[] = {
    {"number", YXDT_COMPLEX, YXDT_COMPLEX},
    {"string", YXDT_STRING, YXDT_STRING_POINTER},
    {"boolean", YXDT_BOOLEAN, YXDT_BOOLEAN},
};

template <class TRow, size_t N>
const TRow* FindWord(const TRow (&rows)[N], const char* szWord, size_t nLength)
{
    for (const TRow& row : rows)
        if (std::strlen(row.szWord) == nLength && std::memcmp(row.szWord, szWord, nLength) == 0)
            return &row;
    return nullptr;
}

template <class TRow, size_t N>
const TRow* FindWord(const TRow (&rows)[N], const char* szWord)
{
    return szWord != nullptr ? FindWord(rows, szWord, std::strlen(szWord)) : nullptr;
}

// ASCII classes, whatever the host's locale.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNameStart(char c)
{
    return IsLetter(c) || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || IsDigit(c);
}

// A piece of the parameter text.
struct SYXSpan
{
    const char* pText;
    long lLength;
};

// Moves p to the first character of [p, pEnd) that passes the test (pEnd when none).
const char* SkipUntil(const char* p, const char* pEnd, bool (*pfnTest)(char))
{
    while (p < pEnd && !pfnTest(*p))
        ++p;
    return p;
}

// The run of characters passing the test from p on.
SYXSpan TakeRun(const char*& p, const char* pEnd, bool (*pfnTest)(char))
{
    const char* pStart = p;
    while (p < pEnd && pfnTest(*p))
        ++p;
    return {pStart, static_cast<long>(p - pStart)};
}

// The parameters of one declaration. Blocks are owned here until they are
// handed to the descriptor.
struct SYXParameterList
{
    long lCount = 0;
    long lMinimum = 0;
    long lMaximum = 0;
    long lNamesSize = 0;
    long* plOffsets = nullptr;
    char* szNames = nullptr;
    EYXDataType* peTypes = nullptr;

    SYXParameterList() = default;
    SYXParameterList(const SYXParameterList&) = delete;
    SYXParameterList& operator=(const SYXParameterList&) = delete;
    ~SYXParameterList()
    {
        std::free(plOffsets);
        std::free(szNames);
        std::free(peTypes);
    }

    // Blocks for n parameters and nNames bytes of names; false when memory runs out.
    bool Allocate(long n, long lNames)
    {
        lCount = n;
        lNamesSize = lNames;
        if (n == 0)
            return true;
        plOffsets = static_cast<long*>(YXCalloc(static_cast<size_t>(n), sizeof(long)));
        szNames = static_cast<char*>(YXCalloc(static_cast<size_t>(lNames), 1));
        peTypes = static_cast<EYXDataType*>(YXCalloc(static_cast<size_t>(n), sizeof(EYXDataType)));
        return plOffsets != nullptr && szNames != nullptr && peTypes != nullptr;
    }

    void HandTo(CYXOpInfo* pInfo)
    {
        pInfo->m_lParameterCount = lCount;
        pInfo->m_lParameterNamesSize = lNamesSize;
        pInfo->m_plParameterNameOffsets = plOffsets;
        pInfo->m_szParameterNames = szNames;
        pInfo->m_peParameterTypes = peTypes;
        plOffsets = nullptr;
        szNames = nullptr;
        peTypes = nullptr;
    }
};

// One item of the named form: the first run of letters is the type word, the
// next identifier (letters, digits, '_', not starting with a digit) the name.
void ScanItem(const char* p, const char* pEnd, SYXSpan& type, SYXSpan& name)
{
    p = SkipUntil(p, pEnd, IsLetter);
    type = TakeRun(p, pEnd, IsLetter);
    p = SkipUntil(p, pEnd, IsNameStart);
    name = TakeRun(p, pEnd, IsNameChar);
}

bool IsBlankItem(const char* p, const char* pEnd)
{
    for (; p < pEnd; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    return true;
}

// The type of a parameter word for the kind of operator; false for any other word.
bool ParameterType(const SYXSpan& word, bool bCallback, EYXDataType& eType)
{
    const SYXParameterWord* pWord = FindWord(kParameterWords, word.pText, static_cast<size_t>(word.lLength));
    if (pWord == nullptr)
        return false;
    eType = bCallback ? pWord->eCallbackType : pWord->eBodyType;
    return true;
}

// The count form applies when, in the first item, a digit comes before any
// parameter name (before or after the type word).
bool IsCountForm(const char* szText, const char* pItemEnd)
{
    const char* p = szText;
    while (p < pItemEnd && !IsLetter(*p) && !IsDigit(*p))
        ++p;
    if (p < pItemEnd && IsDigit(*p))
        return true;
    TakeRun(p, pItemEnd, IsLetter);
    while (p < pItemEnd && !IsNameStart(*p) && !IsDigit(*p))
        ++p;
    return p < pItemEnd && IsDigit(*p);
}

// A run of decimal digits, saturating just above the count cap.
long DigitValue(const SYXSpan& run)
{
    long lValue = 0;
    for (long i = 0; i < run.lLength && lValue <= kMaxCountedParameters; ++i)
        lValue = lValue * 10 + (run.pText[i] - '0');
    return lValue;
}

// Count form: "[type] min [other characters max]"; the two counts are
// swapped when the minimum is larger; text after the maximum is ignored.
long ParseCountForm(const char* szText, const char* pItemEnd, bool bCallback, SYXParameterList& list)
{
    const char* pEnd = szText + std::strlen(szText);
    const char* p = SkipUntil(szText, pItemEnd, IsDigit);
    EYXDataType eType = YXDT_ANY;
    const char* q = SkipUntil(szText, p, IsLetter);
    const SYXSpan type = TakeRun(q, p, IsLetter);
    if (type.lLength > 0 && !ParameterType(type, bCallback, eType))
        return kErrDefBadParameterType;
    long lMinimum = DigitValue(TakeRun(p, pEnd, IsDigit));
    p = SkipUntil(p, pEnd, IsDigit);
    long lMaximum = p < pEnd ? DigitValue(TakeRun(p, pEnd, IsDigit)) : lMinimum;
    if (lMinimum > lMaximum)
        std::swap(lMinimum, lMaximum);
    if (lMaximum > kMaxCountedParameters)
        return kErrDefBadParameterType;
    // Every parameter has the empty name: one terminator each.
    if (!list.Allocate(lMaximum, lMaximum))
        return kErrOutOfMemory;
    for (long i = 0; i < lMaximum; ++i)
    {
        list.plOffsets[i] = i;
        list.peTypes[i] = eType;
    }
    list.lMinimum = lMinimum;
    list.lMaximum = lMaximum;
    return 0;
}

// Named form: items separated by the list separator (one at the very end, and
// blank items, are allowed); each item adds one parameter, whose name may be
// empty. Two passes: check and measure, then fill.
long ParseNamedForm(const char* szText, char cSeparator, bool bCallback, SYXParameterList& list)
{
    const char* pEnd = szText + std::strlen(szText);
    long lCount = 0;
    long lNames = 0;
    for (int iPass = 0; iPass < 2; ++iPass)
    {
        long lIndex = 0;
        long lOffset = 0;
        for (const char* p = szText; p <= pEnd;)
        {
            const char* pItemEnd = static_cast<const char*>(std::memchr(p, cSeparator, static_cast<size_t>(pEnd - p)));
            if (pItemEnd == nullptr)
                pItemEnd = pEnd;
            if (!IsBlankItem(p, pItemEnd))
            {
                SYXSpan type;
                SYXSpan name;
                ScanItem(p, pItemEnd, type, name);
                EYXDataType eType = YXDT_ANY;
                if (!ParameterType(type, bCallback, eType) || name.lLength > kMaxParameterName)
                    return kErrDefBadParameterType;
                if (iPass == 1)
                {
                    list.plOffsets[lIndex] = lOffset;
                    list.peTypes[lIndex] = eType;
                    std::memcpy(list.szNames + lOffset, name.pText, static_cast<size_t>(name.lLength));
                }
                ++lIndex;
                lOffset += name.lLength + 1;
            }
            p = pItemEnd + 1;
        }
        lCount = lIndex;
        lNames = lOffset;
        if (iPass == 0 && !list.Allocate(lCount, lNames))
            return kErrOutOfMemory;
    }
    list.lMinimum = list.lMaximum = lCount;
    return 0;
}

// The parameter text of a declaration; a null or empty text declares none.
long ParseParameters(const char* szText, char cSeparator, bool bCallback, SYXParameterList& list)
{
    if (szText == nullptr || *szText == '\0')
        return 0;
    const char* pFirstEnd = std::strchr(szText, cSeparator);
    if (pFirstEnd == nullptr)
        pFirstEnd = szText + std::strlen(szText);
    if (bCallback && IsCountForm(szText, pFirstEnd))
        return ParseCountForm(szText, pFirstEnd, bCallback, list);
    return ParseNamedForm(szText, cSeparator, bCallback, list);
}

// A body file's text: a UTF-8 byte-order mark at its start is dropped, and a
// NUL byte, which would cut the body short unseen, refuses the file (3100).
long TakeBodyText(char* szText, long lLength)
{
    if (std::memchr(szText, '\0', static_cast<size_t>(lLength)) != nullptr)
        return kErrOverflow;
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    const long lMark = static_cast<long>(sizeof kByteOrderMark) - 1;
    if (lLength >= lMark && std::memcmp(szText, kByteOrderMark, static_cast<size_t>(lMark)) == 0) {
        lLength -= lMark;
        std::memmove(szText, szText + lMark, static_cast<size_t>(lLength));
    }
    szText[lLength] = '\0';
    return kNoError;
}

// Reads a regular file whole into a new terminated buffer. Opening without
// blocking keeps a FIFO from stalling the caller; only regular files pass.
long ReadBodyFile(const char* szPath, char** pszText)
{
    *pszText = nullptr;
    const int iFile = open(szPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (iFile < 0)
        return kErrNotFound;
    long lResult = kErrNotFound;
    struct stat info;
    const off_t lSize = fstat(iFile, &info) == 0 && S_ISREG(info.st_mode) ? lseek(iFile, 0, SEEK_END) : -1;
    if (lSize > CYXExecutor::kMaxOperatorFileSize)
        lResult = kErrOverflow;
    else if (lSize >= 0 && lseek(iFile, 0, SEEK_SET) == 0)
    {
        char* szText = static_cast<char*>(YXMalloc(static_cast<size_t>(lSize) + 1));
        long lRead = 0;
        lResult = szText != nullptr ? kNoError : kErrOutOfMemory;
        while (lResult == 0 && lRead < lSize)
        {
            const ssize_t n = read(iFile, szText + lRead, static_cast<size_t>(lSize - lRead));
            if (n == 0)
                break;
            if (n < 0 && errno != EINTR)
                lResult = kErrNotFound;
            lRead += n > 0 ? static_cast<long>(n) : 0;
        }
        if (lResult == 0)
            lResult = TakeBodyText(szText, lRead);
        if (lResult == 0)
            *pszText = szText;
        else
            std::free(szText);
    }
    close(iFile);
    return lResult;
}

// Keywords and constants (a built-in nofix row: true, pi, last) are words of
// the language itself, not operators a host may hide as it hides sin: a name
// that either list holds as one is refused in every scope.
bool IsLanguageWord(CYXTable* pList, const char* szName)
{
    CYXOpInfo* pRow = nullptr;
    return CYXOpInfo::FindRow(pList, szName, &pRow) == 0 && !pRow->m_bUserDefined &&
           (pRow->m_ulFixType == kFixNofix ||
            CYXOpInfo::GetBuiltInFacts(static_cast<long>(pRow->m_ulOperatorID)).bKeyword);
}

} // namespace

// Converts a body with the executor's postfixer into a new block of exactly
// the postfix text's size; the result and stop position are recorded as for
// any conversion.
long CYXExecutor::ConvertOperatorBody(const char* szBody, char** pszPostfix)
{
    *pszPostfix = nullptr;
    m_lLastParseIndex = 0;
    long lError = 0;
    try
    {
        lError = m_pPostFixer->ConvertExpression(szBody);
    }
    catch (const std::bad_alloc&)
    {
        lError = kErrOutOfMemory;
    }
    m_lLastParseIndex = m_pPostFixer->GetStopPosition();
    if (lError != 0)
        return m_lLastError = lError;
    const long lLength = m_pPostFixer->GetPostfixLength();
    char* szPostfix = static_cast<char*>(YXMalloc(static_cast<size_t>(lLength) + 1));
    if (szPostfix == nullptr)
        return m_lLastError = kErrOutOfMemory;
    std::memcpy(szPostfix, m_pPostFixer->GetPostfixText(), static_cast<size_t>(lLength));
    szPostfix[lLength] = '\0';
    *pszPostfix = szPostfix;
    return m_lLastError = 0;
}

// Checks in a fixed order, each failure ending the declaration: name, name
// free in the target list and no keyword or constant, fix word, return word, host function, parameters,
// body; then the row is added under a new ID and its descriptor filled. The
// whole step holds the shared-tables lock, so no other context sees the row
// half filled. An ID once taken is not given back.
long CYXExecutor::DeclareOperator(const SYXOperatorDeclaration& d)
{
    if (!m_bInitialized)
        return m_lLastError = kErrNotInitialized;
    if (d.szName == nullptr || d.szName[0] == '\0')
        return m_lLastError = kErrDefNoName;
    if (strnlen(d.szName, CYXOpInfo::kTokenColumnWidth + 1) > static_cast<size_t>(CYXOpInfo::kTokenColumnWidth))
        return m_lLastError = kErrDefNameTooLong;
    CYXSharedTablesLock lock;
    CYXTable* pList = GetOperatorList(d.cScope);
    if (CYXOpInfo::RowExists(pList, d.szName) || IsLanguageWord(m_pOperatorList, d.szName) ||
        IsLanguageWord(sm_pCosmicOperatorList, d.szName))
        return m_lLastError = kErrDefNameExists;
    const SYXWord* pFix = FindWord(kFixWords, d.szFixType);
    if (d.szFixType == nullptr || pFix == nullptr)
        return m_lLastError = d.szFixType == nullptr ? kErrDefNoFixType : kErrDefBadFixType;
    const SYXWord* pReturn = FindWord(kReturnWords, d.szReturnType);
    if (d.szReturnType == nullptr || pReturn == nullptr)
        return m_lLastError = d.szReturnType == nullptr ? kErrDefNoReturnType : kErrDefBadReturnType;
    if (d.bCallback && d.pCallback == nullptr)
        return m_lLastError = kErrDefNoFunction;
    SYXParameterList parameters;
    const char cSeparator = m_cRadixMark == 'C' ? ';' : ',';
    if (const long lError = ParseParameters(d.szParameters, cSeparator, d.bCallback, parameters))
        return m_lLastError = lError;
    char* szPostfix = nullptr;
    if (!d.bCallback && d.szBody != nullptr && ConvertOperatorBody(d.szBody, &szPostfix) != 0)
        return m_lLastError;

    // A precedence token that names no row gives the default; one whose row
    // cannot be copied ends the declaration.
    unsigned long ulPrecedence = kDefaultPrecedence;
    if (d.szPrecedenceToken != nullptr) {
        CYXOpInfo precedence;
        const long lFound = m_pPostFixer->FindOperatorByToken(d.szPrecedenceToken, &precedence);
        if (lFound == kErrOutOfMemory) {
            std::free(szPostfix);
            return m_lLastError = kErrOutOfMemory;
        }
        if (lFound == 0)
            ulPrecedence = precedence.m_ulPrecedence;
    }
    const long lID = GetNextExternalOperatorID();
    const unsigned long ulFix = static_cast<unsigned long>(pFix->lValue);
    const bool bRightAssociative = ulFix == kFixPrefix;
    m_lLastError = d.cScope == 'C'
        ? LoadCosmicOperator(d.szName, static_cast<unsigned long>(lID), ulFix, parameters.lMinimum,
                             parameters.lMaximum, ulPrecedence, true, bRightAssociative)
        : LoadGlobalOperator(d.szName, static_cast<unsigned long>(lID), ulFix, parameters.lMinimum,
                             parameters.lMaximum, ulPrecedence, true, bRightAssociative);
    CYXOpInfo* pInfo = nullptr;
    if (m_lLastError == 0 && CYXOpInfo::FindRowByID(pList, lID, &pInfo) != 0)
        m_lLastError = kErrDefAddFailed;
    if (m_lLastError != 0)
    {
        std::free(szPostfix);
        return m_lLastError;
    }
    parameters.HandTo(pInfo);
    pInfo->m_eReturnType = static_cast<EYXDataType>(pReturn->lValue);
    pInfo->m_pCallback = d.bCallback ? d.pCallback : nullptr;
    pInfo->m_szPostfixBody = szPostfix;
    pInfo->m_bRecursive = !d.bCallback && d.szBody == nullptr;
    return m_lLastError = 0;
}

long CYXExecutor::AttachOperator(char cScope, const char* szName, const char* szFixType,
                                 const char* szReturnType, const char* szParameters,
                                 const char* szPrecedenceToken, long (*pCallback)(unsigned long long))
{
    m_lLastError = 0;
    return DeclareOperator({cScope, szName, szFixType, szReturnType, szParameters, szPrecedenceToken,
                            nullptr, pCallback, true});
}

long CYXExecutor::DefineOperator(char cScope, const char* szName, const char* szFixType,
                                 const char* szReturnType, const char* szParameters,
                                 const char* szPrecedenceToken, const char* szBody)
{
    return DeclareOperator({cScope, szName, szFixType, szReturnType, szParameters, szPrecedenceToken,
                            szBody, nullptr, false});
}

// The body of an operator declared without one; it may call the operator.
long CYXExecutor::DefineOperator(char cScope, const char* szName, const char* szBody)
{
    if (!m_bInitialized)
        return m_lLastError = kErrNotInitialized;
    CYXSharedTablesLock lock;
    CYXOpInfo* pInfo = nullptr;
    if (szName == nullptr || CYXOpInfo::FindRow(GetOperatorList(cScope), szName, &pInfo) != 0)
        return m_lLastError = kErrNotFound;
    if (pInfo->m_szPostfixBody != nullptr)
        return m_lLastError = kErrDefNameExists;
    if (!pInfo->m_bRecursive)
        return m_lLastError = kErrDefNotRecursive;
    if (szBody == nullptr)
        return m_lLastError = kErrDefNoExpression;
    char* szPostfix = nullptr;
    if (ConvertOperatorBody(szBody, &szPostfix) == 0)
        pInfo->m_szPostfixBody = szPostfix;
    return m_lLastError;
}

long CYXExecutor::ReadOperator(char cScope, const char* szName, const char* szFixType,
                               const char* szReturnType, const char* szParameters,
                               const char* szPrecedenceToken, const char* szPath)
{
    char* szBody = nullptr;
    if (szPath != nullptr && (m_lLastError = ReadBodyFile(szPath, &szBody)) != 0)
        return m_lLastError;
    DefineOperator(cScope, szName, szFixType, szReturnType, szParameters, szPrecedenceToken, szBody);
    std::free(szBody);
    return m_lLastError;
}

long CYXExecutor::ReadOperator(char cScope, const char* szName, const char* szPath)
{
    char* szBody = nullptr;
    if (szPath != nullptr && (m_lLastError = ReadBodyFile(szPath, &szBody)) != 0)
        return m_lLastError;
    DefineOperator(cScope, szName, szBody);
    std::free(szBody);
    return m_lLastError;
}

long CYXExecutor::DeleteOperator(char cScope, const char* szToken)
{
    m_lLastError = 0;
    if (!m_bInitialized)
        return m_lLastError = kErrNotInitialized;
    CYXOpInfo* pRetired = nullptr;
    {
        CYXSharedTablesLock lock;
        m_lLastError = CYXOpInfo::RetireRow(GetOperatorList(cScope), szToken, YXIsOperatorRunning, &pRetired);
    }
    // The pool and the bodies kept for reuse go with the definition (kept
    // expressions that still call it build theirs again).
    if (pRetired != nullptr)
        YXRetireBodyPool(m_pBodyPools, pRetired);
    if (m_lLastError == 0)
        YXDropKeptBodiesOnUse(m_pBodyPools);
    return m_lLastError;
}
