#include "YXThreadInfo.h"

#include <cstring>

namespace
{
// Settings of a record that has never had a context: it reports forced
// complex results until it first takes a context or is cleared.
constexpr SYXThreadSettings kNewRecordSettings = {true, 'P', '2', 'C', false, 'D', 'D', false, true, 'R', 'L', 12};
// Settings a record returns to when its context is cleared.
constexpr SYXThreadSettings kClearedSettings = {true, 'P', '2', 'C', false, 'D', 'D', false, false, 'R', 'L', 12};

// Accepted letters of each letter setting.
constexpr char kRadixMarks[] = "PC";
constexpr char kQuoteMarks[] = "12";
constexpr char kBooleanTrues[] = "CN";
constexpr char kNumberBases[] = "BODTH";
constexpr char kAngleUnits[] = "DGMR";
constexpr char kCoordinateFormats[] = "RP";
constexpr char kVariableScopes[] = "CGL";

bool IsOneOf(char cValue, const char* szAccepted)
{
    return cValue != '\0' && std::strchr(szAccepted, cValue) != nullptr;
}

// Which settings each kind of context receives at creation, in the order they
// are applied: the executor's allow setter clears its force flag, so force
// comes after allow and a record with both flags set yields a forcing context.
struct SYXSettingRow
{
    void (*pApply)(CYXExecutor* pExecutor, const SYXThreadSettings& sSettings);
    bool bPrimary;
    bool bPublic;
    bool bPrivate;
};

const SYXSettingRow kNewContextSettings[] = {
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetAllowImpliedMult(s.m_bAllowImpliedMult); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetRadixMark(s.m_cRadixMark); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetQuoteMark(s.m_cQuoteMark); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetBooleanTrue(s.m_cBooleanTrue); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetInvertArrayIndices(s.m_bInvertArrayIndices); }, true, false, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetNumberBase(s.m_cNumberBase); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetAngleUnit(s.m_cAngleUnit); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetCoordinateFormat(s.m_cCoordinateFormat); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetAllowComplexResults(s.m_bAllowComplexResults); }, true, true, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetForceComplexResults(s.m_bForceComplexResults); }, false, false, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) { p->SetDefaultVariableScope(s.m_cDefaultVariableScope); }, true, false, true},
    {[](CYXExecutor* p, const SYXThreadSettings& s) {
         p->SetFormattedResultPrecisionLimit(s.m_iFormattedResultPrecisionLimit);
     },
     false, false, true},
};

bool ReceivesSetting(const SYXSettingRow& sRow, EYXContextKind eKind)
{
    switch (eKind)
    {
    case kPrimaryContext:
        return sRow.bPrimary;
    case kPublicContext:
        return sRow.bPublic;
    default:
        return sRow.bPrivate;
    }
}

// A context's twelve settings as a record stores them.
SYXThreadSettings SettingsOf(const CYXExecutor* p)
{
    return {p->m_bAllowImpliedMult, p->m_cRadixMark,           p->m_cQuoteMark,
            p->m_cBooleanTrue,      p->m_bInvertArrayIndices,  p->m_cNumberBase,
            p->m_cAngleUnit,        p->m_bAllowComplexResults, p->m_bForceComplexResults,
            p->m_cCoordinateFormat, p->m_cDefaultVariableScope, p->m_iFormattedResultPrecisionLimit};
}

bool NameEquals(CYXExecutor* pExecutor, const char* szName)
{
    return std::strcmp(pExecutor->GetObjectName(nullptr), szName) == 0;
}

CYXExecutor* NextExecutor(CYXExecutor* pExecutor)
{
    return static_cast<CYXExecutor*>(pExecutor->GetNextObject());
}
} // namespace

CYXThreadInfo::CYXThreadInfo(unsigned long ulThreadID)
    : m_lThreadID(ulThreadID), m_pExecutor(nullptr), m_bExecutorLocked(false), m_pExecutorListHead(nullptr),
      m_pExecutorListTail(nullptr), m_sSettings(kNewRecordSettings)
{
    SetClassTag(kTagCYXThreadInfo);
    m_szCurrentContextName[0] = '\0';
    m_szContextName[0] = '\0';
}

CYXThreadInfo::~CYXThreadInfo()
{
    while (m_pExecutorListHead != nullptr)
    {
        CYXExecutor* pExecutor = m_pExecutorListHead;
        m_pExecutorListHead = NextExecutor(pExecutor);
        delete pExecutor;
    }
    m_pExecutorListTail = nullptr;
    m_pExecutor = nullptr;
}

bool CYXThreadInfo::SetExecutor(CYXExecutor* pExecutor, bool bLock)
{
    if (pExecutor == nullptr)
        return m_pExecutor != nullptr;
    // Asking again for the context this record already holds locked keeps
    // the lock: giving it back and waiting again could lose it to another
    // thread, and the caller asked to hold it.
    const bool bKeepLock = bLock && m_bExecutorLocked && pExecutor == m_pExecutor;
    if (m_bExecutorLocked && !bKeepLock)
    {
        m_pExecutor->ReleaseExecutor();
        m_bExecutorLocked = false;
    }
    if (bLock && !bKeepLock)
        pExecutor->AcquireExecutor();
    m_pExecutor = pExecutor;
    m_bExecutorLocked = bLock;
    m_sSettings = SettingsOf(pExecutor);
    return true;
}

void CYXThreadInfo::ClearExecutor()
{
    if (m_bExecutorLocked && m_pExecutor != nullptr)
        m_pExecutor->ReleaseExecutor();
    m_pExecutor = nullptr;
    m_bExecutorLocked = false;
    m_sSettings = kClearedSettings;
}

bool CYXThreadInfo::LockExecutor()
{
    if (m_pExecutor == nullptr)
        return false;
    if (!m_bExecutorLocked)
    {
        m_pExecutor->AcquireExecutor();
        m_bExecutorLocked = true;
    }
    return true;
}

bool CYXThreadInfo::UnlockExecutor()
{
    if (m_pExecutor == nullptr)
        return false;
    if (m_bExecutorLocked)
    {
        m_pExecutor->ReleaseExecutor();
        m_bExecutorLocked = false;
    }
    return true;
}

CYXExecutor* CYXThreadInfo::AddExecutor(const char* szName)
{
    if (szName == nullptr)
        return nullptr;
    if (CYXExecutor* pFound = FindExecutor(szName))
        return pFound;
    CYXExecutor* pExecutor = nullptr;
    try
    {
        pExecutor = new CYXExecutor();
    }
    catch (...)
    {
        return nullptr;
    }
    pExecutor->SetObjectName(szName);
    pExecutor->SetPreviousObject(m_pExecutorListTail);
    pExecutor->SetNextObject(nullptr);
    if (m_pExecutorListTail != nullptr)
        m_pExecutorListTail->SetNextObject(pExecutor);
    else
        m_pExecutorListHead = pExecutor;
    m_pExecutorListTail = pExecutor;
    ConfigureNewExecutor(pExecutor, kPrivateContext);
    // A context that failed to initialise is unusable: it is not kept.
    if (!pExecutor->Initialize())
    {
        UnlinkExecutor(static_cast<CYXExecutor*>(pExecutor->GetPreviousObject()), pExecutor);
        delete pExecutor;
        return nullptr;
    }
    return pExecutor;
}

bool CYXThreadInfo::DropExecutor(const char* szName)
{
    if (szName == nullptr)
        return false;
    CYXExecutor* pPrevious = nullptr;
    for (CYXExecutor* p = m_pExecutorListHead; p != nullptr; pPrevious = p, p = NextExecutor(p))
    {
        if (!NameEquals(p, szName))
            continue;
        UnlinkExecutor(pPrevious, p);
        if (p == m_pExecutor)
            ClearExecutor();
        delete p;
        return true;
    }
    return false;
}

void CYXThreadInfo::UnlinkExecutor(CYXExecutor* pPrevious, CYXExecutor* pExecutor)
{
    CYXExecutor* pNext = NextExecutor(pExecutor);
    if (pPrevious != nullptr)
        pPrevious->SetNextObject(pNext);
    else
        m_pExecutorListHead = pNext;
    if (pNext != nullptr)
        pNext->SetPreviousObject(pPrevious);
    else
        m_pExecutorListTail = pPrevious;
    pExecutor->SetPreviousObject(nullptr);
    pExecutor->SetNextObject(nullptr);
}

CYXExecutor* CYXThreadInfo::FindExecutor(const char* szName) const
{
    if (szName == nullptr)
        return nullptr;
    for (CYXExecutor* p = m_pExecutorListHead; p != nullptr; p = NextExecutor(p))
        if (NameEquals(p, szName))
            return p;
    return nullptr;
}

bool CYXThreadInfo::IsExecutor(const CYXLinkedObject* pObject) const
{
    for (CYXExecutor* p = m_pExecutorListHead; p != nullptr; p = NextExecutor(p))
        if (p == pObject)
            return true;
    return false;
}

void CYXThreadInfo::ConfigureNewExecutor(CYXExecutor* pExecutor, EYXContextKind eKind) const
{
    const SYXThreadSettings sSettings = eKind == kPrivateContext ? m_sSettings : GetEffectiveSettings();
    for (const SYXSettingRow& sRow : kNewContextSettings)
        if (ReceivesSetting(sRow, eKind))
            sRow.pApply(pExecutor, sSettings);
}

SYXThreadSettings CYXThreadInfo::GetEffectiveSettings() const
{
    return m_pExecutor != nullptr ? SettingsOf(m_pExecutor) : m_sSettings;
}

// Parse-time settings ---------------------------------------------------------

void CYXThreadInfo::StoreParseTimeLetter(char& cField, char cValue, const char* szAccepted)
{
    if (m_pExecutor == nullptr && IsOneOf(cValue, szAccepted))
        cField = cValue;
}

void CYXThreadInfo::SetAllowImpliedMult(bool bValue)
{
    if (m_pExecutor == nullptr)
        m_sSettings.m_bAllowImpliedMult = bValue;
}

void CYXThreadInfo::SetRadixMark(char cValue)
{
    StoreParseTimeLetter(m_sSettings.m_cRadixMark, cValue, kRadixMarks);
}

void CYXThreadInfo::SetQuoteMark(char cValue)
{
    StoreParseTimeLetter(m_sSettings.m_cQuoteMark, cValue, kQuoteMarks);
}

void CYXThreadInfo::SetBooleanTrue(char cValue)
{
    StoreParseTimeLetter(m_sSettings.m_cBooleanTrue, cValue, kBooleanTrues);
}

void CYXThreadInfo::SetInvertArrayIndices(bool bValue)
{
    if (m_pExecutor == nullptr)
        m_sSettings.m_bInvertArrayIndices = bValue;
}

// Live settings -----------------------------------------------------------------

void CYXThreadInfo::SetNumberBase(char cValue)
{
    if (IsOneOf(cValue, kNumberBases))
        m_sSettings.m_cNumberBase = cValue;
    if (m_pExecutor != nullptr)
        m_pExecutor->SetNumberBase(cValue);
}

void CYXThreadInfo::SetAngleUnit(char cValue)
{
    if (IsOneOf(cValue, kAngleUnits))
        m_sSettings.m_cAngleUnit = cValue;
    if (m_pExecutor != nullptr)
        m_pExecutor->SetAngleUnit(cValue);
}

void CYXThreadInfo::SetCoordinateFormat(char cValue)
{
    if (IsOneOf(cValue, kCoordinateFormats))
        m_sSettings.m_cCoordinateFormat = cValue;
    if (m_pExecutor != nullptr)
        m_pExecutor->SetCoordinateFormat(cValue);
}

void CYXThreadInfo::SetDefaultVariableScope(char cValue)
{
    m_sSettings.m_cDefaultVariableScope = IsOneOf(cValue, kVariableScopes) ? cValue : 'L';
    if (m_pExecutor != nullptr)
        m_pExecutor->SetDefaultVariableScope(m_sSettings.m_cDefaultVariableScope);
}

void CYXThreadInfo::SetFormattedResultPrecisionLimit(int iValue)
{
    if (iValue >= 0)
        m_sSettings.m_iFormattedResultPrecisionLimit = iValue;
    if (m_pExecutor != nullptr)
        m_pExecutor->SetFormattedResultPrecisionLimit(m_sSettings.m_iFormattedResultPrecisionLimit);
}

void CYXThreadInfo::SetAllowComplexResults(bool bValue)
{
    m_sSettings.m_bAllowComplexResults = bValue;
    if (m_pExecutor != nullptr)
        m_pExecutor->SetAllowComplexResults(bValue);
}

void CYXThreadInfo::SetForceComplexResults(bool bValue)
{
    m_sSettings.m_bForceComplexResults = bValue;
    if (m_pExecutor != nullptr)
        m_pExecutor->SetForceComplexResults(bValue);
}
