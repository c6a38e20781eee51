#ifndef DIALECT_FIXTURE_H
#define DIALECT_FIXTURE_H

#include "YXOpInfo.h"
#include "YXPostFixer.h"
#include "YXTable.h"

// The settings of a context that shape conversion.
struct SSettings
{
    bool bHierarchical = true;
    bool bImplied = true;
    char cRadixMark = 'P';
    char cQuoteMark = '2';
};

// A context's view of the dialect without a context: the shared list with the
// standard dialect, an own list with the local one, and a postfixer configured
// the way a context configures it.
class CDialectFixture
{
public:
    explicit CDialectFixture(const SSettings& settings = SSettings())
        : m_pShared(CYXOpInfo::CreateOperatorList()), m_pOwn(CYXOpInfo::CreateOperatorList())
    {
        CYXOpInfo::LoadStandardDialect(m_pShared, settings.bImplied);
        CYXOpInfo::LoadLocalDialect(m_pOwn, settings.bImplied);
        Configure(m_postFixer, settings, m_pOwn);
    }
    ~CDialectFixture()
    {
        CYXOpInfo::DeleteOperatorList(m_pShared);
        CYXOpInfo::DeleteOperatorList(m_pOwn);
    }
    CDialectFixture(const CDialectFixture&) = delete;
    CDialectFixture& operator=(const CDialectFixture&) = delete;

    void Configure(CYXPostFixer& postFixer, const SSettings& settings, CYXTable* pOwn)
    {
        postFixer.SetOperatorLists(m_pShared, pOwn);
        postFixer.m_bHierarchical = settings.bHierarchical;
        postFixer.m_bAllowImpliedMult = settings.bImplied;
        const bool bComma = settings.cRadixMark == 'C';
        postFixer.m_cDecimalMark = bComma ? ',' : '.';
        postFixer.m_cListSeparator = bComma ? ';' : ',';
        postFixer.m_cStatementSeparator = bComma ? ':' : ';';
        postFixer.m_cQuoteChar = settings.cQuoteMark == '1' ? '\'' : '"';
    }

    CYXTable* m_pShared;
    CYXTable* m_pOwn;
    CYXPostFixer m_postFixer;
};

#endif
