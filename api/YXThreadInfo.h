#ifndef YXTHREADINFO_H
#define YXTHREADINFO_H

#include "YXExecutor.h"
#include "YXLinkedObject.h"

// The twelve settings a thread record keeps for the contexts it creates, in
// the record's declaration order. Five shape parsing (implied multiplication,
// radix mark, quote mark, value of true, inverted array indices) and reach
// only contexts created later; the other seven are live.
struct SYXThreadSettings
{
    bool m_bAllowImpliedMult;
    char m_cRadixMark;
    char m_cQuoteMark;
    char m_cBooleanTrue;
    bool m_bInvertArrayIndices;
    char m_cNumberBase;
    char m_cAngleUnit;
    bool m_bAllowComplexResults;
    bool m_bForceComplexResults;
    char m_cCoordinateFormat;
    char m_cDefaultVariableScope;
    int m_iFormattedResultPrecisionLimit;
};

// The three kinds of context; each receives its own subset of the settings
// when it is created.
enum EYXContextKind
{
    kPrimaryContext,
    kPublicContext,
    kPrivateContext
};

// One calling thread's record: its current context, whether it holds that
// context's lock, the private contexts it owns (chained by their sibling
// links) and its settings. Records are chained into the process's record list
// by their own sibling links and live until the interface is reset.
//
// A record's fields are written by its own thread; the only exception is the
// destruction of a public context, which clears other records' current
// context under the record-list lock.
class CYXThreadInfo : public CYXLinkedObject
{
public:
    // Capacity of each name buffer; a returned name has at most 127 characters.
    static constexpr int kNameBufferSize = 128;

    explicit CYXThreadInfo(unsigned long ulThreadID);
    // Deletes every private context, head first.
    ~CYXThreadInfo() override;

    // Makes the context current, giving back a lock held on the previous one
    // (unless the same context is asked for again with the lock, which keeps
    // it); with bLock waits for the context's lock. Copies the context's
    // settings into the record. A null context changes nothing and reports
    // whether the record has a current context.
    bool SetExecutor(CYXExecutor* pExecutor, bool bLock);
    // Drops the current context (giving back its lock) and restores the
    // default settings.
    void ClearExecutor();
    // Takes or gives back the current context's lock; each does nothing when
    // the record already holds (does not hold) it. False without a context.
    bool LockExecutor();
    bool UnlockExecutor();

    // The record's private context of that name, created, configured and
    // initialised when absent; not made current. Null for a null name or
    // when the context cannot be created or initialised.
    CYXExecutor* AddExecutor(const char* szName);
    // Unlinks and deletes the private context of that name (clearing the
    // record first when it is current); false when there is none.
    bool DropExecutor(const char* szName);
    // Exact, case-sensitive match on the whole name; a null name finds nothing.
    CYXExecutor* FindExecutor(const char* szName) const;
    bool IsExecutor(const CYXLinkedObject* pObject) const;

    // Gives a new context the settings its kind receives, in an order that
    // leaves a context both allowed and forced complex results forced only.
    // Primary and public contexts read them through the getters (the current
    // context's values when there is one), private ones from the record.
    void ConfigureNewExecutor(CYXExecutor* pExecutor, EYXContextKind eKind) const;

    // Getters report the current context's value, or the record's without one.
    bool GetAllowImpliedMult() const { return Pick(&CYXExecutor::m_bAllowImpliedMult, &SYXThreadSettings::m_bAllowImpliedMult); }
    char GetRadixMark() const { return Pick(&CYXExecutor::m_cRadixMark, &SYXThreadSettings::m_cRadixMark); }
    char GetQuoteMark() const { return Pick(&CYXExecutor::m_cQuoteMark, &SYXThreadSettings::m_cQuoteMark); }
    char GetBooleanTrue() const { return Pick(&CYXExecutor::m_cBooleanTrue, &SYXThreadSettings::m_cBooleanTrue); }
    bool GetInvertArrayIndices() const { return Pick(&CYXExecutor::m_bInvertArrayIndices, &SYXThreadSettings::m_bInvertArrayIndices); }
    char GetNumberBase() const { return Pick(&CYXExecutor::m_cNumberBase, &SYXThreadSettings::m_cNumberBase); }
    char GetAngleUnit() const { return Pick(&CYXExecutor::m_cAngleUnit, &SYXThreadSettings::m_cAngleUnit); }
    bool GetAllowComplexResults() const { return Pick(&CYXExecutor::m_bAllowComplexResults, &SYXThreadSettings::m_bAllowComplexResults); }
    bool GetForceComplexResults() const { return Pick(&CYXExecutor::m_bForceComplexResults, &SYXThreadSettings::m_bForceComplexResults); }
    char GetCoordinateFormat() const { return Pick(&CYXExecutor::m_cCoordinateFormat, &SYXThreadSettings::m_cCoordinateFormat); }
    char GetDefaultVariableScope() const { return Pick(&CYXExecutor::m_cDefaultVariableScope, &SYXThreadSettings::m_cDefaultVariableScope); }
    int GetFormattedResultPrecisionLimit() const { return Pick(&CYXExecutor::m_iFormattedResultPrecisionLimit, &SYXThreadSettings::m_iFormattedResultPrecisionLimit); }

    // Parse-time setters: refused while the record has a current context,
    // and for letters outside the setting's set; stored in the record only.
    void SetAllowImpliedMult(bool bValue);
    void SetRadixMark(char cValue);
    void SetQuoteMark(char cValue);
    void SetBooleanTrue(char cValue);
    void SetInvertArrayIndices(bool bValue);

    // Live setters: stored in the record when accepted and passed to the
    // current context, whose own rules then apply.
    void SetNumberBase(char cValue);
    void SetAngleUnit(char cValue);
    void SetAllowComplexResults(bool bValue);
    void SetForceComplexResults(bool bValue);
    void SetCoordinateFormat(char cValue);
    void SetDefaultVariableScope(char cValue);
    void SetFormattedResultPrecisionLimit(int iValue);

    // The record's stored settings (not the current context's).
    const SYXThreadSettings& GetStoredSettings() const { return m_sSettings; }

    unsigned long m_lThreadID;
    CYXExecutor* m_pExecutor;
    bool m_bExecutorLocked;
    CYXExecutor* m_pExecutorListHead;
    CYXExecutor* m_pExecutorListTail;
    SYXThreadSettings m_sSettings;
    // The answers of the two context-name functions, one buffer each, so
    // that threads never overwrite each other's names.
    char m_szCurrentContextName[kNameBufferSize];
    char m_szContextName[kNameBufferSize];

private:
    template <typename T>
    T Pick(T CYXExecutor::*pContextField, T SYXThreadSettings::*pRecordField) const
    {
        return m_pExecutor != nullptr ? m_pExecutor->*pContextField : m_sSettings.*pRecordField;
    }
    // The settings as the getters report them.
    SYXThreadSettings GetEffectiveSettings() const;
    // Parse-time letter setter: stores the letter when no context is current
    // and the letter is one of the accepted ones.
    void StoreParseTimeLetter(char& cField, char cValue, const char* szAccepted);
    void UnlinkExecutor(CYXExecutor* pPrevious, CYXExecutor* pExecutor);
};

#endif
