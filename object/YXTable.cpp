#include "YXTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "YXConvert.h"
#include "YXIntrusiveList.h"

std::atomic<long> CYXTable::sm_lDumpID{0};

namespace
{
using CYXColumnList = CYXLinkedList<CYXColumn, SYXObjectLinks<CYXColumn>>;

long ReadLong(const CYXColumn* pColumn, long lItem)
{
    const void* pAtom = pColumn != nullptr ? pColumn->GetColumnValueLocation(lItem) : nullptr;
    long lValue = 0;
    if (pAtom != nullptr)
        std::memcpy(&lValue, pAtom, sizeof lValue);
    return lValue;
}

// Internal columns (row map, index columns) are written in place; nothing
// reads their chunk marks and their change counts do not matter.
void WriteLong(CYXColumn* pColumn, long lItem, long lValue)
{
    void* pAtom = pColumn->GetColumnValueLocation(lItem);
    if (pAtom != nullptr)
        std::memcpy(pAtom, &lValue, sizeof lValue);
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Column names are stored lower-cased; a query matches in any case.
bool SameColumnName(const char* szStored, const char* szQuery)
{
    for (; *szQuery != '\0'; ++szStored, ++szQuery)
    {
        if (*szStored != LowerAscii(*szQuery))
            return false;
    }
    return *szStored == '\0';
}

// Key pointers gathered from a variadic argument list; up to eight live in
// place, longer lists on the heap.
class CKeyList
{
public:
    CKeyList() : m_ppKeys(m_apInline) {}
    ~CKeyList()
    {
        if (m_ppKeys != m_apInline)
            delete[] m_ppKeys;
    }
    CKeyList(const CKeyList&) = delete;
    CKeyList& operator=(const CKeyList&) = delete;

    bool Gather(long lCount, const void* pFirst, va_list ap)
    {
        if (lCount > kInline)
            m_ppKeys = new (std::nothrow) const void*[lCount];
        if (m_ppKeys == nullptr)
            return false;
        for (long l = 0; l < lCount; ++l)
            m_ppKeys[l] = l == 0 ? pFirst : va_arg(ap, const void*);
        return true;
    }
    const void* const* Keys() const { return m_ppKeys; }

private:
    static constexpr long kInline = 8;
    const void* m_apInline[kInline];
    const void** m_ppKeys;
};
} // namespace

SYXTableIndex::SYXTableIndex()
    : szName(), lKeyCount(0), ppKeyColumns(nullptr), pcDirections(nullptr), pIndexColumn(nullptr),
      lRowCountAtBuild(0), lChangeCountAtBuild(0), plSavedChangeCounts(nullptr)
{
}

SYXTableIndex::~SYXTableIndex()
{
    delete pIndexColumn;
    delete[] ppKeyColumns;
    delete[] pcDirections;
    delete[] plSavedChangeCounts;
}

CYXTable::CYXTable(long lInitialRows)
    : m_pFirstColumn(nullptr), m_pLastColumn(nullptr), m_pCursorColumn(nullptr), m_lColumnCount(0),
      m_lCursorColumnIndex(-1), m_lLastColumnIndex(-1), m_lInitialRows(lInitialRows), m_lRowCount(0),
      m_lCurrentRow(0), m_lNextSerial(1), m_lChangeCount(0), m_apIndexes(), m_lIndexCount(0), m_lCurrentSlot(0),
      m_pRowMap(nullptr), m_lKeyCount(0), m_ppKeyColumns(nullptr), m_pcDirections(nullptr), m_pIndexColumn(nullptr),
      m_lRowCountAtBuild(0), m_lChangeCountAtBuild(0), m_plSavedChangeCounts(nullptr), m_lLastSearchProbes(0)
{
    SetClassTag(kTagCYXTable);
    DefineRowMap();
}

CYXTable::~CYXTable()
{
    for (SYXTableIndex*& pIndex : m_apIndexes)
    {
        delete pIndex;
        pIndex = nullptr;
    }
    CYXColumn* pColumn = m_pFirstColumn;
    while (pColumn != nullptr)
    {
        CYXColumn* pNext = static_cast<CYXColumn*>(pColumn->GetNextObject());
        delete pColumn;
        pColumn = pNext;
    }
}

// ---------------------------------------------------------------- columns

// Makes the slot-0 record once; the constructor calls it.
long CYXTable::DefineRowMap()
{
    if (m_pRowMap != nullptr)
        return kTableSuccess;
    SYXTableIndex* pRowMap = new (std::nothrow) SYXTableIndex;
    if (pRowMap == nullptr)
        return kTableNoMemory;
    std::snprintf(pRowMap->szName, sizeof pRowMap->szName, "%s", kRowMapName);
    pRowMap->pIndexColumn = new (std::nothrow) CYXColumn(kRowMapName, YXDT_LONG, 0);
    if (pRowMap->pIndexColumn == nullptr || !pRowMap->pIndexColumn->HasStorage())
    {
        delete pRowMap;
        return kTableNoMemory;
    }
    m_apIndexes[0] = m_pRowMap = pRowMap;
    m_lIndexCount++;
    m_lCurrentSlot = 0;
    LoadWorkingCopy();
    return kTableSuccess;
}

void CYXTable::LinkColumn(CYXColumn* pColumn)
{
    CYXColumnList::Append(m_pFirstColumn, m_pLastColumn, pColumn);
    m_lColumnCount++;
    m_lLastColumnIndex++;
}

// A new column gets a default value for every physical row in use (rows
// deleted earlier keep their physical rows). On a table without rows the
// first column made by name brings the initial rows.
long CYXTable::AppendColumn(const char* szName, EYXDataType eType, long lWidth)
{
    if (m_pRowMap == nullptr)
        return kTableUnknownName;
    CYXColumn* pColumn = new (std::nothrow) CYXColumn(szName, eType, lWidth);
    if (pColumn == nullptr || !pColumn->HasStorage())
    {
        delete pColumn;
        return kTableNoMemory;
    }
    const bool bTakesInitialRows = m_lRowCount == 0 && m_lInitialRows != 0;
    const long lRows = bTakesInitialRows ? m_lInitialRows : m_lNextSerial - 1;
    const bool bFirst = m_pFirstColumn == nullptr;
    const long lMapRows = bTakesInitialRows ? m_lInitialRows : m_lRowCount;
    if ((lRows > 0 && pColumn->InflateColumn(lRows) != kTableSuccess) ||
        (bFirst && m_pRowMap->pIndexColumn->InflateIndex(lMapRows, false) != kTableSuccess))
    {
        delete pColumn;
        return kTableNoMemory;
    }
    if (bTakesInitialRows)
    {
        m_lRowCount = m_lInitialRows;
        m_lInitialRows = 0;
        m_lNextSerial = m_lRowCount + 1;
    }
    LinkColumn(pColumn);
    return m_lColumnCount;
}

// A first column brings its atoms as the table's rows.
long CYXTable::AppendColumn(CYXColumn* pColumn)
{
    if (pColumn == nullptr || m_pRowMap == nullptr)
        return kTableUnknownName;
    if (m_pFirstColumn == nullptr)
    {
        const long lRows = pColumn->GetAtomsInColumn();
        if (m_pRowMap->pIndexColumn->InflateIndex(lRows, false) != kTableSuccess)
            return kTableNoMemory;
        m_lRowCount = lRows;
        m_lInitialRows = 0;
        m_lNextSerial = lRows + 1;
    }
    LinkColumn(pColumn);
    return m_lColumnCount;
}

// Walks from the cached cursor column, so columns taken in order cost one
// step each; without a cursor the walk starts at the first column.
CYXColumn* CYXTable::GetColumn(long lColumn)
{
    if (lColumn < 1 || lColumn > m_lColumnCount)
        return nullptr;
    CYXColumn* pColumn = m_pCursorColumn;
    long lIndex = m_lCursorColumnIndex;
    if (lColumn == 1 || pColumn == nullptr)
    {
        pColumn = m_pFirstColumn;
        lIndex = 0;
    }
    else if (lColumn == m_lColumnCount)
    {
        pColumn = m_pLastColumn;
        lIndex = m_lLastColumnIndex;
    }
    for (; lIndex < lColumn - 1; ++lIndex)
        pColumn = static_cast<CYXColumn*>(pColumn->GetNextObject());
    for (; lIndex > lColumn - 1; --lIndex)
        pColumn = static_cast<CYXColumn*>(pColumn->GetPreviousObject());
    m_pCursorColumn = pColumn;
    m_lCursorColumnIndex = lIndex;
    return pColumn;
}

CYXColumn* CYXTable::FindColumn(const char* szName, bool bAllowIndexColumn)
{
    if (szName == nullptr || szName[0] == '\0')
        return nullptr;
    if (bAllowIndexColumn && SameColumnName("**index", szName))
        return m_pIndexColumn;
    const char* szDot = std::strchr(szName, '.');
    if (szDot != nullptr)
        szName = szDot + 1;
    long lIndex = 0;
    for (CYXColumn* p = m_pFirstColumn; p != nullptr; p = static_cast<CYXColumn*>(p->GetNextObject()), ++lIndex)
    {
        if (SameColumnName(p->GetObjectName(nullptr), szName))
        {
            m_pCursorColumn = p;
            m_lCursorColumnIndex = lIndex;
            return p;
        }
    }
    return nullptr;
}

CYXColumn* CYXTable::GetColumn(const char* szName)
{
    return FindColumn(szName, true);
}

long CYXTable::GetColumnNumber(const char* szName)
{
    if (szName == nullptr || szName[0] == '\0')
        return kTableUnknownName;
    long lNumber = 1;
    for (CYXColumn* p = m_pFirstColumn; p != nullptr; p = static_cast<CYXColumn*>(p->GetNextObject()), ++lNumber)
    {
        if (SameColumnName(p->GetObjectName(nullptr), szName))
            return lNumber;
    }
    return kTableUnknownName;
}

const char* CYXTable::GetColumnName(long lColumn)
{
    CYXColumn* pColumn = GetColumn(lColumn);
    return pColumn != nullptr ? pColumn->GetObjectName(nullptr) : nullptr;
}

bool CYXTable::VerifyColumn(long lColumn)
{
    return GetColumn(lColumn) != nullptr;
}

bool CYXTable::VerifyColumn(const char* szName)
{
    return GetColumnNumber(szName) > 0;
}

bool CYXTable::IsKeyColumn(const CYXColumn* pColumn) const
{
    for (long lSlot = 1; lSlot < kTableIndexSlots; ++lSlot)
    {
        const SYXTableIndex* pIndex = m_apIndexes[lSlot];
        for (long k = 0; pIndex != nullptr && k < pIndex->lKeyCount; ++k)
        {
            if (pIndex->ppKeyColumns[k] == pColumn)
                return true;
        }
    }
    return false;
}

CYXColumn* CYXTable::ExtractColumn(long lColumn)
{
    CYXColumn* pColumn = GetColumn(lColumn);
    if (pColumn == nullptr || IsKeyColumn(pColumn))
        return nullptr;
    CYXColumnList::Unlink(m_pFirstColumn, m_pLastColumn, pColumn);
    m_lColumnCount--;
    m_lLastColumnIndex--;
    m_pCursorColumn = m_pFirstColumn;
    m_lCursorColumnIndex = m_pFirstColumn != nullptr ? 0 : -1;
    return pColumn;
}

CYXColumn* CYXTable::ExtractColumn(const char* szName)
{
    const long lColumn = GetColumnNumber(szName);
    return lColumn > 0 ? ExtractColumn(lColumn) : nullptr;
}

long CYXTable::DeleteColumn(long lColumn)
{
    CYXColumn* pColumn = ExtractColumn(lColumn);
    if (pColumn == nullptr)
        return kTableUnknownName;
    delete pColumn;
    return kTableSuccess;
}

long CYXTable::DeleteColumn(const char* szName)
{
    const long lColumn = GetColumnNumber(szName);
    return lColumn > 0 ? DeleteColumn(lColumn) : kTableUnknownName;
}

// Refills the column for every physical row in use.
bool CYXTable::InitializeColumn(long lColumn, const char* szText)
{
    CYXColumn* pColumn = GetColumn(lColumn);
    if (pColumn == nullptr)
        return false;
    m_lChangeCount++;
    return pColumn->InflateColumn(m_lNextSerial - 1, szText) == kTableSuccess;
}

bool CYXTable::InitializeColumn(long lColumn, const void* pValue)
{
    CYXColumn* pColumn = GetColumn(lColumn);
    if (pColumn == nullptr)
        return false;
    m_lChangeCount++;
    return pColumn->InflateColumn(m_lNextSerial - 1, pValue) == kTableSuccess;
}

bool CYXTable::InitializeColumn(const char* szName, const char* szText)
{
    const long lColumn = GetColumnNumber(szName);
    return lColumn > 0 && InitializeColumn(lColumn, szText);
}

bool CYXTable::InitializeColumn(const char* szName, const void* pValue)
{
    const long lColumn = GetColumnNumber(szName);
    return lColumn > 0 && InitializeColumn(lColumn, pValue);
}

long CYXTable::GetTableSize() const
{
    long lBytes = 0;
    for (const CYXColumn* p = m_pFirstColumn; p != nullptr; p = static_cast<const CYXColumn*>(p->GetNextObject()))
        lBytes += p->GetBytesInColumn();
    return lBytes;
}

// ---------------------------------------------------------------- row cursor

long CYXTable::ResetCurrentRow()
{
    m_lCurrentRow = m_lRowCount > 0 ? 1 : 0;
    return m_lCurrentRow;
}

long CYXTable::GetFirstRow()
{
    return ResetCurrentRow();
}

long CYXTable::GetNextRow()
{
    if (m_lCurrentRow >= m_lRowCount)
        return 0;
    return ++m_lCurrentRow;
}

long CYXTable::GetPreviousRow()
{
    if (m_lCurrentRow < 2)
        return 0;
    return --m_lCurrentRow;
}

long CYXTable::GetLastRow()
{
    m_lCurrentRow = m_lRowCount;
    return m_lCurrentRow;
}

void CYXTable::SetCurrentRowByNumber(long lRow)
{
    m_lCurrentRow = lRow >= 1 && lRow <= m_lRowCount ? lRow : 0;
}

// ---------------------------------------------------------------- rows

// Brings every column up to the physical row with default values. A column
// whose type has no default stays as it is.
long CYXTable::FillColumnsTo(long lPhysicalRow)
{
    for (CYXColumn* p = m_pFirstColumn; p != nullptr; p = static_cast<CYXColumn*>(p->GetNextObject()))
    {
        while (p->GetAtomsInColumn() < lPhysicalRow)
        {
            const long lBefore = p->GetAtomsInColumn();
            if (p->AppendValue() != kTableSuccess)
                return kTableNoMemory;
            if (p->GetAtomsInColumn() == lBefore)
                break;
        }
    }
    return kTableSuccess;
}

// The row map keeps the atoms of deleted rows and reuses them.
bool CYXTable::EnsureRowMapAtom(long lLogicalRow)
{
    if (m_pRowMap == nullptr)
        return false;
    CYXColumn* pMap = m_pRowMap->pIndexColumn;
    while (pMap->GetAtomsInColumn() < lLogicalRow)
    {
        if (pMap->AppendValue() != kTableSuccess)
            return false;
    }
    return true;
}

// Every column is given its atom before anything is counted, so a failure
// leaves the row count, the row map and the next serial as they were.
long CYXTable::AppendRow()
{
    SwitchIndex(0);
    const long lPhysical = m_lNextSerial;
    if (!EnsureRowMapAtom(m_lRowCount + 1) || FillColumnsTo(lPhysical) != kTableSuccess)
        return kTableNoMemory;
    WriteLong(m_pRowMap->pIndexColumn, m_lRowCount + 1, lPhysical);
    m_lNextSerial++;
    m_lChangeCount++;
    m_lRowCount++;
    m_lRowCountAtBuild = m_lRowCount;
    m_lCurrentRow = m_lRowCount;
    return lPhysical;
}

long CYXTable::InsertRow(long lPosition)
{
    if (lPosition < 1 || lPosition > m_lRowCount)
        return kTableBadRow;
    SwitchIndex(0);
    const long lPhysical = m_lNextSerial;
    if (!EnsureRowMapAtom(m_lRowCount + 1) || FillColumnsTo(lPhysical) != kTableSuccess)
        return kTableNoMemory;
    CYXColumn* pMap = m_pRowMap->pIndexColumn;
    for (long l = m_lRowCount; l >= lPosition; --l)
        WriteLong(pMap, l + 1, ReadLong(pMap, l));
    WriteLong(pMap, lPosition, lPhysical);
    m_lRowCount++;
    m_lNextSerial++;
    m_lChangeCount++;
    m_lRowCountAtBuild = m_lRowCount;
    m_lCurrentRow = lPosition;
    return kTableSuccess;
}

// The row leaves the row map; its values stay in the columns and its
// physical row is never given out again. Every column counts a change, so
// every index is rebuilt before its next use.
long CYXTable::DeleteRowByRowNumber(long lPosition)
{
    if (lPosition == 0)
        lPosition = m_lCurrentRow;
    if (lPosition < 1 || lPosition > m_lRowCount || RefreshIndex() != kTableSuccess)
        return kTableBadRow;
    const long lLogical = m_lCurrentSlot != 0 ? ReadLong(m_pIndexColumn, lPosition) : lPosition;
    if (lLogical < 1 || lLogical > m_lRowCount)
        return kTableBadRow;
    CYXColumn* pMap = m_pRowMap->pIndexColumn;
    for (long l = lLogical; l < m_lRowCount; ++l)
        WriteLong(pMap, l, ReadLong(pMap, l + 1));
    m_lRowCount--;
    m_lChangeCount++;
    m_lCurrentRow = lPosition < m_lRowCount ? lPosition : m_lRowCount;
    for (CYXColumn* p = m_pFirstColumn; p != nullptr; p = static_cast<CYXColumn*>(p->GetNextObject()))
        p->CountChange();
    return kTableSuccess;
}

long CYXTable::DeleteRow()
{
    return DeleteRowByRowNumber(0);
}

long CYXTable::GetColumnRowNumber(long lPosition)
{
    if (m_pRowMap == nullptr || lPosition < 1 || lPosition > m_lRowCount)
        return 0;
    const long lLogical = m_lCurrentSlot != 0 ? ReadLong(m_pIndexColumn, lPosition) : lPosition;
    return PhysicalOfLogical(lLogical);
}

long CYXTable::PhysicalOfLogical(long lLogical) const
{
    return m_pRowMap != nullptr ? ReadLong(m_pRowMap->pIndexColumn, lLogical) : 0;
}

// ---------------------------------------------------------------- values by row

// Rebuilds a stale index, then validates the row (0: the current row), makes
// it current and answers its physical row; 0 for a bad row.
long CYXTable::PhysicalRowOf(long lRow)
{
    if (RefreshIndex() != kTableSuccess)
        return 0;
    if (lRow == 0)
        lRow = m_lCurrentRow;
    if (lRow < 1 || lRow > m_lRowCount)
        return 0;
    m_lCurrentRow = lRow;
    return GetColumnRowNumber(lRow);
}

void* CYXTable::GetValueByRowNumber(long lColumn, long lRow)
{
    const long lPhysical = PhysicalRowOf(lRow);
    CYXColumn* pColumn = lPhysical > 0 ? GetColumn(lColumn) : nullptr;
    return pColumn != nullptr ? pColumn->GetColumnValue(lPhysical) : nullptr;
}

void* CYXTable::GetValueByRowNumber(const char* szName, long lRow)
{
    const long lPhysical = PhysicalRowOf(lRow);
    CYXColumn* pColumn = lPhysical > 0 ? GetColumn(szName) : nullptr;
    return pColumn != nullptr ? pColumn->GetColumnValue(lPhysical) : nullptr;
}

void* CYXTable::GetValue(long lColumn)
{
    return GetValueByRowNumber(lColumn, 0);
}

void* CYXTable::GetValue(const char* szName)
{
    return GetValueByRowNumber(szName, 0);
}

long CYXTable::WriteAt(CYXColumn* pColumn, const char* szText, long lRow)
{
    const long lPhysical = PhysicalRowOf(lRow);
    if (lPhysical == 0)
        return kTableBadRow;
    if (pColumn == nullptr)
        return kTableUnknownName;
    const long lResult = pColumn->SetColumnValue(lPhysical, szText, kColumnReplace);
    m_lChangeCount++;
    return lResult;
}

long CYXTable::WriteAt(CYXColumn* pColumn, const void* pValue, long lRow)
{
    const long lPhysical = PhysicalRowOf(lRow);
    if (lPhysical == 0)
        return kTableBadRow;
    if (pColumn == nullptr)
        return kTableUnknownName;
    const long lResult = pColumn->SetColumnValue(lPhysical, pValue, kColumnReplace);
    m_lChangeCount++;
    return lResult;
}

long CYXTable::SetValueByRowNumber(long lColumn, const char* szText, long lRow)
{
    return WriteAt(GetColumn(lColumn), szText, lRow);
}

long CYXTable::SetValueByRowNumber(long lColumn, const void* pValue, long lRow)
{
    return WriteAt(GetColumn(lColumn), pValue, lRow);
}

long CYXTable::SetValueByRowNumber(const char* szName, const char* szText, long lRow)
{
    return WriteAt(GetColumn(szName), szText, lRow);
}

long CYXTable::SetValueByRowNumber(const char* szName, const void* pValue, long lRow)
{
    return WriteAt(GetColumn(szName), pValue, lRow);
}

long CYXTable::SetValue(long lColumn, const char* szText)
{
    return SetValueByRowNumber(lColumn, szText, 0);
}

long CYXTable::SetValue(long lColumn, const void* pValue)
{
    return SetValueByRowNumber(lColumn, pValue, 0);
}

long CYXTable::SetValue(const char* szName, const char* szText)
{
    return SetValueByRowNumber(szName, szText, 0);
}

long CYXTable::SetValue(const char* szName, const void* pValue)
{
    return SetValueByRowNumber(szName, pValue, 0);
}

char* CYXTable::FormatAt(CYXColumn* pColumn, char* szBuffer, long lCapacity, long lRow)
{
    const long lPhysical = PhysicalRowOf(lRow);
    if (lPhysical == 0)
        return nullptr;
    if (pColumn != nullptr)
        pColumn->GetFormatedColumnValue(lPhysical, szBuffer, lCapacity);
    return szBuffer;
}

char* CYXTable::GetFormattedValueByRowNumber(const char* szName, char* szBuffer, long lCapacity, long lRow)
{
    return FormatAt(GetColumn(szName), szBuffer, lCapacity, lRow);
}

char* CYXTable::GetFormattedValueByRowNumber(long lColumn, char* szBuffer, long lCapacity, long lRow)
{
    return FormatAt(GetColumn(lColumn), szBuffer, lCapacity, lRow);
}

char* CYXTable::GetFormattedValue(const char* szName, char* szBuffer, long lCapacity)
{
    return GetFormattedValueByRowNumber(szName, szBuffer, lCapacity, 0);
}

char* CYXTable::GetFormattedValue(long lColumn, char* szBuffer, long lCapacity)
{
    return GetFormattedValueByRowNumber(lColumn, szBuffer, lCapacity, 0);
}

// Lists the current index's column and every column side by side, one line
// per physical row (deleted rows included), each text whole.
void CYXTable::DumpTable(const char* szSuffix)
{
    const bool bSuffix = szSuffix != nullptr && szSuffix[0] != '\0';
    if (bSuffix && !CYXColumn::IsSafeDumpName(szSuffix))
        return;
    const long lDump = sm_lDumpID.fetch_add(1);
    const size_t nPath = (bSuffix ? std::strlen(szSuffix) : 0) + 64;
    char* szPath = static_cast<char*>(std::malloc(nPath));
    if (szPath == nullptr)
        return;
    if (bSuffix)
        std::snprintf(szPath, nPath, "table_%ld_%ld_%s.txt", GetObjectID(), lDump, szSuffix);
    else
        std::snprintf(szPath, nPath, "table_%ld_%ld.txt", GetObjectID(), lDump);
    FILE* pFile = std::fopen(szPath, "w");
    std::free(szPath);
    if (pFile == nullptr)
        return;
    std::fprintf(pFile, "Total rows: %ld\n", m_lRowCount);
    std::fprintf(pFile, "Binary chops: %ld\n", GetStepLimit(m_lRowCount));
    const CYXColumn* pFirst = m_pIndexColumn != nullptr ? m_pIndexColumn : m_pFirstColumn;
    auto NextListed = [this](const CYXColumn* p) {
        return p == m_pIndexColumn ? m_pFirstColumn : static_cast<const CYXColumn*>(p->GetNextObject());
    };
    long lRows = 0;
    for (const CYXColumn* p = pFirst; p != nullptr; p = NextListed(p))
    {
        std::fprintf(pFile, "%s\t", const_cast<CYXColumn*>(p)->GetObjectName(nullptr));
        if (p->GetAtomsInColumn() > lRows)
            lRows = p->GetAtomsInColumn();
    }
    std::fprintf(pFile, "\n");
    for (long lRow = 1; lRow <= lRows; ++lRow)
    {
        for (const CYXColumn* p = pFirst; p != nullptr; p = NextListed(p))
        {
            char* szText = p->FormatWhole(lRow);
            std::fprintf(pFile, "%s\t", szText != nullptr ? szText : "");
            std::free(szText);
        }
        std::fprintf(pFile, "\n");
    }
    std::fclose(pFile);
}

// ---------------------------------------------------------------- indexes

void CYXTable::LoadWorkingCopy()
{
    const SYXTableIndex* pIndex = m_apIndexes[m_lCurrentSlot];
    m_lKeyCount = pIndex->lKeyCount;
    m_ppKeyColumns = pIndex->ppKeyColumns;
    m_pcDirections = pIndex->pcDirections;
    m_pIndexColumn = pIndex->pIndexColumn;
    m_lRowCountAtBuild = pIndex->lRowCountAtBuild;
    m_lChangeCountAtBuild = pIndex->lChangeCountAtBuild;
    m_plSavedChangeCounts = pIndex->plSavedChangeCounts;
}

// The outgoing index keeps the build marks of the working copy.
void CYXTable::SwitchIndex(long lSlot)
{
    if (lSlot == m_lCurrentSlot || lSlot < 0 || lSlot >= kTableIndexSlots || m_apIndexes[lSlot] == nullptr)
        return;
    SYXTableIndex* pOutgoing = m_apIndexes[m_lCurrentSlot];
    if (pOutgoing != nullptr)
    {
        pOutgoing->lRowCountAtBuild = m_lRowCountAtBuild;
        pOutgoing->lChangeCountAtBuild = m_lChangeCountAtBuild;
    }
    m_lCurrentSlot = lSlot;
    LoadWorkingCopy();
}

long CYXTable::FindIndexSlot(const char* szName) const
{
    for (long lSlot = 0; lSlot < kTableIndexSlots; ++lSlot)
    {
        if (m_apIndexes[lSlot] != nullptr && std::strcmp(m_apIndexes[lSlot]->szName, szName) == 0)
            return lSlot;
    }
    return -1;
}

const char* CYXTable::GetCurrentIndexName() const
{
    const SYXTableIndex* pIndex = m_apIndexes[m_lCurrentSlot];
    return pIndex != nullptr ? pIndex->szName : "";
}

long CYXTable::DefineIndex(const char* szName, long lKeyCount, const char* szColumn1, const char* szDirection1, ...)
{
    if (lKeyCount < 1)
        return kTableUnknownName;
    const char** aszColumns = new (std::nothrow) const char*[lKeyCount];
    const char** aszDirections = new (std::nothrow) const char*[lKeyCount];
    long lResult = kTableNoMemory;
    if (aszColumns != nullptr && aszDirections != nullptr)
    {
        va_list ap;
        va_start(ap, szDirection1);
        aszColumns[0] = szColumn1;
        aszDirections[0] = szDirection1;
        for (long l = 1; l < lKeyCount; ++l)
        {
            aszColumns[l] = va_arg(ap, const char*);
            aszDirections[l] = va_arg(ap, const char*);
        }
        va_end(ap);
        lResult = DefineIndexList(szName, lKeyCount, aszColumns, aszDirections);
    }
    delete[] aszColumns;
    delete[] aszDirections;
    return lResult;
}

// Defines or replaces a named index. The slot is found without switching
// indexes; a current index being replaced hands the working copy to the row
// map first, and the new definition becomes current when it succeeds.
long CYXTable::DefineIndexList(const char* szName, long lKeyCount, const char* const* aszColumns,
                               const char* const* aszDirections)
{
    if (szName == nullptr || szName[0] == '\0' || std::strlen(szName) >= kIndexNameSize ||
        std::strcmp(szName, kRowMapName) == 0 || lKeyCount < 1)
        return kTableUnknownName;
    long lSlot = FindIndexSlot(szName);
    const bool bWasCurrent = lSlot > 0 && lSlot == m_lCurrentSlot;
    if (lSlot > 0)
    {
        if (bWasCurrent)
            SwitchIndex(0);
        delete m_apIndexes[lSlot];
        m_apIndexes[lSlot] = nullptr;
        m_lIndexCount--;
    }
    else
    {
        for (lSlot = 1; lSlot < kTableIndexSlots && m_apIndexes[lSlot] != nullptr; ++lSlot)
        {
        }
        if (lSlot == kTableIndexSlots)
            return kTableUnknownName;
    }
    SYXTableIndex* pIndex = new (std::nothrow) SYXTableIndex;
    if (pIndex == nullptr)
        return kTableNoMemory;
    std::snprintf(pIndex->szName, sizeof pIndex->szName, "%s", szName);
    pIndex->lKeyCount = lKeyCount;
    const long lResult = BuildIndexRecord(pIndex, aszColumns, aszDirections);
    if (lResult != kTableSuccess)
    {
        delete pIndex;
        return lResult;
    }
    m_apIndexes[lSlot] = pIndex;
    m_lIndexCount++;
    if (bWasCurrent)
        SwitchIndex(lSlot);
    return kTableSuccess;
}

// Fills a new record: unbuilt marks, the three arrays, the index column and
// the key columns (table columns only, never the index pseudo-column).
long CYXTable::BuildIndexRecord(SYXTableIndex* pIndex, const char* const* aszColumns,
                                const char* const* aszDirections)
{
    const long lKeys = pIndex->lKeyCount;
    pIndex->lRowCountAtBuild = -1;
    pIndex->lChangeCountAtBuild = -1;
    pIndex->ppKeyColumns = new (std::nothrow) CYXColumn*[lKeys];
    pIndex->pcDirections = new (std::nothrow) char[lKeys];
    pIndex->plSavedChangeCounts = new (std::nothrow) long[lKeys];
    if (pIndex->ppKeyColumns == nullptr || pIndex->pcDirections == nullptr || pIndex->plSavedChangeCounts == nullptr)
        return kTableNoMemory;
    pIndex->pIndexColumn = new (std::nothrow) CYXColumn(pIndex->szName, YXDT_LONG, 0);
    if (pIndex->pIndexColumn == nullptr || !pIndex->pIndexColumn->HasStorage())
        return kTableNoMemory;
    for (long k = 0; k < lKeys; ++k)
    {
        pIndex->ppKeyColumns[k] = FindColumn(aszColumns[k], false);
        if (pIndex->ppKeyColumns[k] == nullptr)
            return kTableUnknownName;
        pIndex->pcDirections[k] = aszDirections[k] != nullptr && aszDirections[k][0] != '\0' ? aszDirections[k][0] : 'A';
        pIndex->plSavedChangeCounts[k] = -1;
    }
    return kTableSuccess;
}

long CYXTable::SelectIndex(const char* szName)
{
    if (szName == nullptr || szName[0] == '\0')
    {
        SwitchIndex(0);
        return kTableSuccess;
    }
    const long lSlot = FindIndexSlot(szName);
    if (lSlot < 0)
        return kTableUnknownName;
    SwitchIndex(lSlot);
    return kTableSuccess;
}

void CYXTable::DeleteIndex(const char* szName)
{
    if (szName == nullptr || szName[0] == '\0' || std::strcmp(szName, kRowMapName) == 0)
        return;
    const long lSlot = FindIndexSlot(szName);
    if (lSlot <= 0 || lSlot == m_lCurrentSlot)
        SwitchIndex(0);
    if (lSlot <= 0)
        return;
    delete m_apIndexes[lSlot];
    m_apIndexes[lSlot] = nullptr;
    m_lIndexCount--;
}

bool CYXTable::IndexIsStale() const
{
    if (m_lCurrentSlot == 0)
        return false;
    if (m_lRowCount != m_lRowCountAtBuild)
        return true;
    if (m_lChangeCount == m_lChangeCountAtBuild)
        return false;
    for (long k = 0; k < m_lKeyCount; ++k)
    {
        if (m_ppKeyColumns[k]->GetChangeCount() != m_plSavedChangeCounts[k])
            return true;
    }
    return false;
}

// Refills the index column with 1..row count and sorts it by the keys. A
// failed refill leaves the index unbuilt, so the next use tries again.
// When rows were only added since the last build, the previous ordering with
// the new rows after it is sorted instead: the order is total (keys, then
// logical row), so any starting permutation sorts to the same index, and one
// insertion pass over a nearly sorted one costs about one comparison per row
// instead of a full sort per added row.
long CYXTable::UpdateIndex()
{
    const long lBuilt = m_lRowCountAtBuild;
    m_lRowCountAtBuild = m_lRowCount;
    m_lChangeCountAtBuild = m_lChangeCount;
    if (m_lCurrentSlot == 0)
        return kTableSuccess;
    for (long k = 0; k < m_lKeyCount; ++k)
        m_plSavedChangeCounts[k] = m_ppKeyColumns[k]->GetChangeCount();
    if (m_lKeyCount > 0 && ExtendIndex(lBuilt) &&
        InsertionPass(1, (m_lRowCount - lBuilt + 1) * m_lRowCount))
        return kTableSuccess;
    if (m_pIndexColumn->InflateIndex(m_lRowCount, false) != kTableSuccess)
    {
        m_lRowCountAtBuild = -1;
        return kTableNoMemory;
    }
    if (m_lKeyCount > 0)
        SortTable();
    return kTableSuccess;
}

// Appends the logical rows added since a build of lBuilt rows to that build's
// ordering, which makes it a permutation of 1..row count again. False when
// there is no such build to start from.
bool CYXTable::ExtendIndex(long lBuilt)
{
    if (lBuilt < 1 || lBuilt >= m_lRowCount || m_pIndexColumn->GetAtomsInColumn() != lBuilt)
        return false;
    for (long l = lBuilt + 1; l <= m_lRowCount; ++l)
        if (m_pIndexColumn->AppendValue(static_cast<const void*>(&l)) != kTableSuccess)
            return false;
    return true;
}

long CYXTable::RefreshIndex()
{
    return IndexIsStale() ? UpdateIndex() : kTableSuccess;
}

// True when logical row A belongs after logical row B in the current index:
// the first key that differs decides by its direction; rows with equal keys
// keep ascending logical order.
bool CYXTable::SortsAfter(long lLogicalA, long lLogicalB) const
{
    const long lPhysicalA = PhysicalOfLogical(lLogicalA), lPhysicalB = PhysicalOfLogical(lLogicalB);
    for (long k = 0; k < m_lKeyCount; ++k)
    {
        const long lCompare = m_ppKeyColumns[k]->CompareValue(lPhysicalA, lPhysicalB);
        if (lCompare != 0)
            return m_pcDirections[k] == 'D' ? lCompare < 0 : lCompare > 0;
    }
    return lLogicalA > lLogicalB;
}

// Shell sort of the index column with the gaps ..., 40, 13, 4, 1.
void CYXTable::SortTable()
{
    const long n = m_lRowCount;
    if (n < 1 || m_pIndexColumn == nullptr)
        return;
    long h = 1;
    while (h <= n)
        h = 3 * h + 1;
    do
    {
        h /= 3;
        InsertionPass(h, -1);
    } while (h > 1);
}

// One insertion sort of the index column with gap h. With a budget of moves
// (not negative), gives up once it is spent and reports false; the column is
// then still a permutation, to be sorted again.
bool CYXTable::InsertionPass(long h, long lMoveBudget)
{
    const long n = m_lRowCount;
    for (long i = h + 1; i <= n; ++i)
    {
        const long t = ReadLong(m_pIndexColumn, i);
        long j = i;
        for (; j > h; j -= h)
        {
            const long a = ReadLong(m_pIndexColumn, j - h);
            if (!SortsAfter(a, t))
                break;
            WriteLong(m_pIndexColumn, j, a);
            if (lMoveBudget >= 0 && --lMoveBudget < 0)
            {
                WriteLong(m_pIndexColumn, j - h, t);
                return false;
            }
        }
        WriteLong(m_pIndexColumn, j, t);
    }
    return true;
}

// ---------------------------------------------------------------- key search

long CYXTable::GetStepLimit(long lRows)
{
    return lRows > 0 ? YXTruncToLong(std::log(static_cast<double>(lRows)) / 0.301029995664 + 1.0) : 0;
}

// Compares the keys with the row at a position; the first non-zero result
// is returned and its key's number stored.
long CYXTable::CompareKeysAt(const void* const* ppKeys, long lPosition, long* plKey)
{
    const long lPhysical = GetColumnRowNumber(lPosition);
    for (long k = 0; k < m_lKeyCount; ++k)
    {
        const long lCompare = m_ppKeyColumns[k]->CompareValue(ppKeys[k], lPhysical);
        if (lCompare != 0)
        {
            *plKey = k;
            return lCompare;
        }
    }
    return 0;
}

// Binary chop over the current index, bounded by the step limit, with one
// last look at the next row when the chop stalls; then back over equal rows
// to the first of them.
long CYXTable::GetRowNumberByKey(const void* const* ppKeys)
{
    m_lLastSearchProbes = 0;
    m_lCurrentRow = 0;
    if (RefreshIndex() != kTableSuccess)
        return kTableNoMemory;
    const long n = m_lRowCount;
    if (n < 1 || (ppKeys == nullptr && m_lKeyCount > 0))
        return kTableKeyNotFound;
    const long lLimit = GetStepLimit(n);
    long lLow = 1, lHigh = n, lProbe = (n + 1) / 2 > 1 ? (n + 1) / 2 : 1, lSteps = 0;
    bool bRetried = false;
    for (;;)
    {
        if (lSteps >= lLimit && !bRetried)
            return kTableKeyNotFound;
        long lKey = 0;
        m_lLastSearchProbes++;
        const long lCompare = CompareKeysAt(ppKeys, lProbe, &lKey);
        if (lCompare == 0)
            break;
        if (bRetried)
            return kTableKeyNotFound;
        if ((m_pcDirections[lKey] == 'D') == (lCompare < 0))
            lLow = lProbe;
        else
            lHigh = lProbe;
        long lNext = (lLow + lHigh) / 2 > 1 ? (lLow + lHigh) / 2 : 1;
        if (lNext == lProbe && lProbe < n)
        {
            lNext = lProbe + 1;
            bRetried = true;
        }
        lSteps++;
        lProbe = lNext;
    }
    long lUnused = 0;
    while (lProbe > 1 && CompareKeysAt(ppKeys, lProbe - 1, &lUnused) == 0)
        lProbe--;
    m_lCurrentRow = lProbe;
    return lProbe;
}

long CYXTable::GetNextEqualRow()
{
    if (m_lCurrentRow < 1 || m_lCurrentRow >= m_lRowCount)
        return kTableKeyNotFound;
    if (m_lKeyCount > 0)
    {
        const long lThis = GetColumnRowNumber(m_lCurrentRow), lNext = GetColumnRowNumber(m_lCurrentRow + 1);
        for (long k = 0; k < m_lKeyCount; ++k)
        {
            if (m_ppKeyColumns[k]->CompareValue(lThis, lNext) != 0)
            {
                m_lCurrentRow = 0;
                return kTableKeyNotFound;
            }
        }
    }
    return ++m_lCurrentRow;
}

// Gathers the variadic keys of the current index and searches them.
long CYXTable::SearchKeys(const void* pKey1, va_list ap)
{
    CKeyList keys;
    if (!keys.Gather(m_lKeyCount, pKey1, ap))
    {
        m_lCurrentRow = 0;
        return kTableNoMemory;
    }
    return GetRowNumberByKey(keys.Keys());
}

long CYXTable::GetEqualRowCount(const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    if (lRow < 1)
        return 0;
    long lCount = 1;
    while (GetNextEqualRow() > 0)
        lCount++;
    return lCount;
}

void CYXTable::SetCurrentRowByKey(const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    SearchKeys(pKey1, ap);
    va_end(ap);
}

void* CYXTable::GetValueByKey(const char* szColumn, const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? GetValueByRowNumber(szColumn, 0) : nullptr;
}

void* CYXTable::GetValueByKey(long lColumn, const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? GetValueByRowNumber(lColumn, 0) : nullptr;
}

char* CYXTable::GetFormattedValueByKey(const char* szColumn, char* szBuffer, long lCapacity, const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? GetFormattedValueByRowNumber(szColumn, szBuffer, lCapacity, 0) : szBuffer;
}

char* CYXTable::GetFormattedValueByKey(long lColumn, char* szBuffer, long lCapacity, const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? GetFormattedValueByRowNumber(lColumn, szBuffer, lCapacity, 0) : szBuffer;
}

long CYXTable::SetValueByKey(const char* szColumn, const char* szText, const void* pKey1, ...)
{
    if (GetColumn(szColumn) == nullptr)
        return kTableUnknownName;
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? SetValueByRowNumber(szColumn, szText, 0) : lRow;
}

long CYXTable::SetValueByKey(const char* szColumn, const void* pValue, const void* pKey1, ...)
{
    if (GetColumn(szColumn) == nullptr)
        return kTableUnknownName;
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? SetValueByRowNumber(szColumn, pValue, 0) : lRow;
}

long CYXTable::SetValueByKey(long lColumn, const char* szText, const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? SetValueByRowNumber(lColumn, szText, 0) : lRow;
}

long CYXTable::SetValueByKey(long lColumn, const void* pValue, const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? SetValueByRowNumber(lColumn, pValue, 0) : lRow;
}

long CYXTable::DeleteRowByKey(const void* pKey1, ...)
{
    va_list ap;
    va_start(ap, pKey1);
    const long lRow = SearchKeys(pKey1, ap);
    va_end(ap);
    return lRow > 0 ? DeleteRowByRowNumber(0) : lRow;
}
