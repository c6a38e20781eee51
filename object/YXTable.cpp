#include "YXTable.h"

#include "YXAllocation.h"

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
            m_ppKeys = YXNewArray<const void*>(lCount);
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

// ---------------------------------------------------------------- row order

CYXRowOrder::~CYXRowOrder()
{
    for (long b = 0; b < m_lBlocks; ++b)
        delete[] m_pBlocks[b].pEntries;
    delete[] m_pBlocks;
}

long CYXRowOrder::GetCapacity() const
{
    return m_lBlocks == 0 ? 0 : m_pBlocks[0].lMask + 1 + (m_lBlocks - 1) * kBlockSize;
}

SYXOrderEntry& CYXRowOrder::Slot(long lPosition)
{
    const long i = lPosition - 1;
    SBlock& block = m_pBlocks[i >> kBlockShift];
    return block.pEntries[(block.lHead + (i & kBlockMask)) & block.lMask];
}

void CYXRowOrder::Set(long lPosition, const SYXOrderEntry& entry)
{
    if (lPosition >= 1 && lPosition <= m_lCount)
        Slot(lPosition) = entry;
}

// Appends an empty block of lSize entries (a power of two).
bool CYXRowOrder::AddBlock(long lSize)
{
    if (m_lBlocks == m_lBlockSlots) {
        const long lSlots = m_lBlockSlots == 0 ? 4 : 2 * m_lBlockSlots;
        SBlock* pBlocks = YXNewArray<SBlock>(lSlots);
        if (pBlocks == nullptr)
            return false;
        for (long b = 0; b < m_lBlocks; ++b)
            pBlocks[b] = m_pBlocks[b];
        delete[] m_pBlocks;
        m_pBlocks = pBlocks;
        m_lBlockSlots = lSlots;
    }
    SYXOrderEntry* pEntries = YXNewArray<SYXOrderEntry>(lSize);
    if (pEntries == nullptr)
        return false;
    m_pBlocks[m_lBlocks++] = SBlock{pEntries, 0, lSize - 1};
    return true;
}

// The first block doubles until it is full-sized; full blocks follow.
bool CYXRowOrder::Reserve(long lCount)
{
    while (lCount > GetCapacity()) {
        if (m_lBlocks == 0) {
            if (!AddBlock(kFirstBlockSize))
                return false;
            continue;
        }
        if (m_lBlocks > 1 || m_pBlocks[0].lMask == kBlockMask) {
            if (!AddBlock(kBlockSize))
                return false;
            continue;
        }
        SBlock& first = m_pBlocks[0];
        const long lSize = 2 * (first.lMask + 1);
        SYXOrderEntry* pEntries = YXNewArray<SYXOrderEntry>(lSize);
        if (pEntries == nullptr)
            return false;
        for (long i = 0; i < m_lCount; ++i)
            pEntries[i] = first.pEntries[(first.lHead + i) & first.lMask];
        delete[] first.pEntries;
        first = SBlock{pEntries, 0, lSize - 1};
    }
    return true;
}

bool CYXRowOrder::Fill(long lCount)
{
    m_lCount = 0;
    for (long b = 0; b < m_lBlocks; ++b)
        m_pBlocks[b].lHead = 0;
    if (!Reserve(lCount))
        return false;
    m_lCount = lCount;
    for (long l = 1; l <= lCount; ++l)
        Slot(l) = SYXOrderEntry{l, 0};
    return true;
}

// Every block before the last is full. Each later block takes the last entry
// of the block before it at its front (one step of its head); the target
// block then has a free slot on either side, and the shorter side of its
// entries moves by one: those before the position down (with the head), or
// those from it on up.
bool CYXRowOrder::Insert(long lPosition, const SYXOrderEntry& entry)
{
    if (lPosition < 1 || lPosition > m_lCount + 1 || !Reserve(m_lCount + 1))
        return false;
    const long i = lPosition - 1;
    const long lTarget = i >> kBlockShift, lLast = m_lCount >> kBlockShift;
    for (long b = lLast; b > lTarget; --b) {
        const SBlock& before = m_pBlocks[b - 1];
        SBlock& block = m_pBlocks[b];
        block.lHead = (block.lHead - 1) & block.lMask;
        block.pEntries[block.lHead] = before.pEntries[(before.lHead + kBlockSize - 1) & before.lMask];
    }
    SBlock& target = m_pBlocks[lTarget];
    const long lKept = lTarget == lLast ? m_lCount - (lTarget << kBlockShift) : kBlockSize - 1;
    const long lOffset = i & kBlockMask, lMask = target.lMask;
    if (lOffset < lKept - lOffset) {
        target.lHead = (target.lHead - 1) & lMask;
        for (long j = 0; j < lOffset; ++j)
            target.pEntries[(target.lHead + j) & lMask] = target.pEntries[(target.lHead + j + 1) & lMask];
    } else {
        for (long j = lKept - 1; j >= lOffset; --j)
            target.pEntries[(target.lHead + j + 1) & lMask] = target.pEntries[(target.lHead + j) & lMask];
    }
    target.pEntries[(target.lHead + lOffset) & lMask] = entry;
    m_lCount++;
    return true;
}

// ---------------------------------------------------------------- index records

SYXTableIndex::SYXTableIndex()
    : szName(), lKeyCount(0), ppKeyColumns(nullptr), pcDirections(nullptr), pIndexColumn(nullptr), order(),
      lRowCountAtBuild(0), lChangeCountAtBuild(0), plSavedChangeCounts(nullptr), lSerialAtBuild(0)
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
      m_lCursorColumnIndex(-1), m_lLastColumnIndex(-1), m_lInitialRows(lInitialRows), m_lRowCount(0), m_lCurrentRow(0),
      m_lNextSerial(1), m_lChangeCount(0), m_apIndexes(), m_lIndexCount(0), m_lCurrentSlot(0), m_pRowMap(nullptr),
      m_pCurrent(nullptr), m_lLastSearchProbes(0)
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
    SYXTableIndex* pRowMap = YXNew<SYXTableIndex>();
    if (pRowMap == nullptr)
        return kTableNoMemory;
    std::snprintf(pRowMap->szName, sizeof pRowMap->szName, "%s", kRowMapName);
    pRowMap->pIndexColumn = YXNew<CYXColumn>(kRowMapName, YXDT_LONG, 0);
    if (pRowMap->pIndexColumn == nullptr || !pRowMap->pIndexColumn->HasStorage())
    {
        delete pRowMap;
        return kTableNoMemory;
    }
    m_apIndexes[0] = m_pRowMap = pRowMap;
    m_lIndexCount++;
    m_lCurrentSlot = 0;
    m_pCurrent = pRowMap;
    return kTableSuccess;
}

// False, with the table unchanged, when the column's links could not be
// stored: a column the list does not reach would never be freed.
bool CYXTable::LinkColumn(CYXColumn* pColumn)
{
    if (!CYXColumnList::Append(m_pFirstColumn, m_pLastColumn, pColumn))
        return false;
    m_lColumnCount++;
    m_lLastColumnIndex++;
    return true;
}

// A new column gets a default value for every physical row in use (rows
// deleted earlier keep their physical rows). On a table without rows the
// first column made by name brings the initial rows.
long CYXTable::AppendColumn(const char* szName, EYXDataType eType, long lWidth)
{
    if (m_pRowMap == nullptr)
        return kTableUnknownName;
    // A column whose name could not be stored would never be found by it.
    CYXColumn* pColumn = YXNew<CYXColumn>(szName, eType, lWidth);
    if (pColumn == nullptr || !pColumn->HasStorage() || !pColumn->HasObjectName()) {
        delete pColumn;
        return kTableNoMemory;
    }
    const bool bTakesInitialRows = m_lRowCount == 0 && m_lInitialRows != 0;
    const long lRows = bTakesInitialRows ? m_lInitialRows : m_lNextSerial - 1;
    const bool bFirst = m_pFirstColumn == nullptr;
    const long lMapRows = bTakesInitialRows ? m_lInitialRows : m_lRowCount;
    if ((lRows > 0 && pColumn->InflateColumn(lRows) != kTableSuccess) ||
        (bFirst && m_pRowMap->pIndexColumn->InflateIndex(lMapRows, false) != kTableSuccess) || !LinkColumn(pColumn)) {
        delete pColumn;
        return kTableNoMemory;
    }
    if (bTakesInitialRows)
    {
        m_lRowCount = m_lInitialRows;
        m_lInitialRows = 0;
        m_lNextSerial = m_lRowCount + 1;
    }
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
        if (m_pRowMap->pIndexColumn->InflateIndex(lRows, false) != kTableSuccess || !LinkColumn(pColumn))
            return kTableNoMemory;
        m_lRowCount = lRows;
        m_lInitialRows = 0;
        m_lNextSerial = lRows + 1;
        return m_lColumnCount;
    }
    if (!LinkColumn(pColumn))
        return kTableNoMemory;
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
        return IndexColumnOf(m_pCurrent);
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
// leaves the row count, the row map and the next serial as they were. The
// new row's default keys are the only change an index up to date with its
// keys sees, so it stays ready to take the row in by a binary search.
long CYXTable::AppendRow()
{
    SwitchIndex(0);
    const long lPhysical = m_lNextSerial;
    unsigned long ulReady = 0;
    for (long lSlot = 1; lSlot < kTableIndexSlots; ++lSlot) {
        const SYXTableIndex* pIndex = m_apIndexes[lSlot];
        bool bReady = pIndex != nullptr && KeysUnchanged(pIndex);
        for (long k = 0; bReady && k < pIndex->lKeyCount; ++k)
            bReady = pIndex->ppKeyColumns[k]->GetAtomsInColumn() == lPhysical - 1;
        ulReady |= bReady ? 1UL << lSlot : 0;
    }
    if (!EnsureRowMapAtom(m_lRowCount + 1) || FillColumnsTo(lPhysical) != kTableSuccess)
        return kTableNoMemory;
    WriteLong(m_pRowMap->pIndexColumn, m_lRowCount + 1, lPhysical);
    m_lNextSerial++;
    m_lChangeCount++;
    m_lRowCount++;
    m_lCurrentRow = m_lRowCount;
    for (long lSlot = 1; lSlot < kTableIndexSlots; ++lSlot) {
        SYXTableIndex* pIndex = m_apIndexes[lSlot];
        for (long k = 0; (ulReady & (1UL << lSlot)) != 0 && k < pIndex->lKeyCount; ++k)
            pIndex->plSavedChangeCounts[k] = pIndex->ppKeyColumns[k]->GetChangeCount();
    }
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
    m_lCurrentRow = lPosition;
    ForgetBuilds();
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
    const long lLogical = m_lCurrentSlot != 0 ? OrderAt(m_pCurrent, lPosition).lRow : lPosition;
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
    ForgetBuilds();
    return kTableSuccess;
}

long CYXTable::DeleteRow()
{
    return DeleteRowByRowNumber(0);
}

long CYXTable::GetColumnRowNumber(long lPosition) { return PhysicalAt(m_pCurrent, lPosition); }

// An index position past the rows the index holds maps to no row.
long CYXTable::PhysicalAt(const SYXTableIndex* pIndex, long lPosition) const
{
    if (m_pRowMap == nullptr || lPosition < 1 || lPosition > m_lRowCount)
        return 0;
    const long lLogical = pIndex != m_pRowMap ? pIndex->order.At(lPosition) : lPosition;
    return lLogical > 0 ? PhysicalOfLogical(lLogical) : 0;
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
    const long lChangeBefore = pColumn->GetChangeCount();
    const long lResult = pColumn->SetColumnValue(lPhysical, szText, kColumnReplace);
    m_lChangeCount++;
    NoteKeyWrite(pColumn, lPhysical, lChangeBefore);
    return lResult;
}

long CYXTable::WriteAt(CYXColumn* pColumn, const void* pValue, long lRow)
{
    const long lPhysical = PhysicalRowOf(lRow);
    if (lPhysical == 0)
        return kTableBadRow;
    if (pColumn == nullptr)
        return kTableUnknownName;
    const long lChangeBefore = pColumn->GetChangeCount();
    const long lResult = pColumn->SetColumnValue(lPhysical, pValue, kColumnReplace);
    m_lChangeCount++;
    NoteKeyWrite(pColumn, lPhysical, lChangeBefore);
    return lResult;
}

// A key written in a row added after an index's last build is part of what
// that index will sort in; any other key write leaves the index to a rebuild.
void CYXTable::NoteKeyWrite(const CYXColumn* pColumn, long lPhysical, long lChangeBefore)
{
    for (long lSlot = 1; lSlot < kTableIndexSlots; ++lSlot) {
        SYXTableIndex* pIndex = m_apIndexes[lSlot];
        for (long k = 0; pIndex != nullptr && k < pIndex->lKeyCount; ++k) {
            if (pIndex->ppKeyColumns[k] == pColumn && lPhysical >= pIndex->lSerialAtBuild &&
                pIndex->lRowCountAtBuild >= 0 && pIndex->plSavedChangeCounts[k] == lChangeBefore)
                pIndex->plSavedChangeCounts[k] = pColumn->GetChangeCount();
        }
    }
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
    char* szPath = static_cast<char*>(YXMalloc(nPath));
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
    const CYXColumn* pIndexColumn = IndexColumnOf(m_pCurrent);
    const CYXColumn* pFirst = pIndexColumn != nullptr ? pIndexColumn : m_pFirstColumn;
    auto NextListed = [this, pIndexColumn](const CYXColumn* p) {
        return p == pIndexColumn ? m_pFirstColumn : static_cast<const CYXColumn*>(p->GetNextObject());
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

// The index column of the row map is its map; a named index's column is made
// from its order when asked for, as the order stands.
CYXColumn* CYXTable::IndexColumnOf(SYXTableIndex* pIndex)
{
    if (pIndex == nullptr || pIndex == m_pRowMap)
        return pIndex != nullptr ? pIndex->pIndexColumn : nullptr;
    if (pIndex->pIndexColumn == nullptr) {
        pIndex->pIndexColumn = YXNew<CYXColumn>(pIndex->szName, YXDT_LONG, 0);
        if (pIndex->pIndexColumn == nullptr)
            return nullptr;
    }
    const long lCount = pIndex->order.GetCount();
    if (pIndex->pIndexColumn->InflateIndex(lCount, false) == kTableSuccess)
        for (long l = 1; l <= lCount; ++l)
            WriteLong(pIndex->pIndexColumn, l, pIndex->order.At(l));
    return pIndex->pIndexColumn;
}

void CYXTable::SwitchIndex(long lSlot)
{
    if (lSlot == m_lCurrentSlot || lSlot < 0 || lSlot >= kTableIndexSlots || m_apIndexes[lSlot] == nullptr)
        return;
    m_lCurrentSlot = lSlot;
    m_pCurrent = m_apIndexes[lSlot];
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

const char* CYXTable::GetCurrentIndexName() const { return m_pCurrent != nullptr ? m_pCurrent->szName : ""; }

long CYXTable::DefineIndex(const char* szName, long lKeyCount, const char* szColumn1, const char* szDirection1, ...)
{
    if (lKeyCount < 1)
        return kTableUnknownName;
    const char** aszColumns = YXNewArray<const char*>(lKeyCount);
    const char** aszDirections = YXNewArray<const char*>(lKeyCount);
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

// Defines or replaces a named index. A current index being replaced hands
// over to the row map first, and the new definition becomes current when it
// succeeds.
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
    SYXTableIndex* pIndex = YXNew<SYXTableIndex>();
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

// Fills a new record: unbuilt marks, the three arrays and the key columns
// (table columns only, never the index pseudo-column).
long CYXTable::BuildIndexRecord(SYXTableIndex* pIndex, const char* const* aszColumns,
                                const char* const* aszDirections)
{
    const long lKeys = pIndex->lKeyCount;
    pIndex->lRowCountAtBuild = -1;
    pIndex->lChangeCountAtBuild = -1;
    pIndex->ppKeyColumns = YXNewArray<CYXColumn*>(lKeys);
    pIndex->pcDirections = YXNewArray<char>(lKeys);
    pIndex->plSavedChangeCounts = YXNewArray<long>(lKeys);
    if (pIndex->ppKeyColumns == nullptr || pIndex->pcDirections == nullptr || pIndex->plSavedChangeCounts == nullptr)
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

bool CYXTable::KeysUnchanged(const SYXTableIndex* pIndex) const
{
    for (long k = 0; k < pIndex->lKeyCount; ++k) {
        if (pIndex->ppKeyColumns[k]->GetChangeCount() != pIndex->plSavedChangeCounts[k])
            return false;
    }
    return true;
}

bool CYXTable::IsStale(const SYXTableIndex* pIndex) const
{
    if (pIndex == m_pRowMap)
        return false;
    if (m_lRowCount != pIndex->lRowCountAtBuild)
        return true;
    if (m_lChangeCount == pIndex->lChangeCountAtBuild)
        return false;
    return !KeysUnchanged(pIndex);
}

bool CYXTable::IndexIsStale() const { return IsStale(m_pCurrent); }

void CYXTable::MarkBuilt(SYXTableIndex* pIndex)
{
    pIndex->lRowCountAtBuild = m_lRowCount;
    pIndex->lChangeCountAtBuild = m_lChangeCount;
    pIndex->lSerialAtBuild = m_lNextSerial;
    for (long k = 0; k < pIndex->lKeyCount; ++k)
        pIndex->plSavedChangeCounts[k] = pIndex->ppKeyColumns[k]->GetChangeCount();
}

// Inserting or deleting a row renumbers logical rows: every named index is
// rebuilt before its next use.
void CYXTable::ForgetBuilds()
{
    for (long lSlot = 1; lSlot < kTableIndexSlots; ++lSlot) {
        if (m_apIndexes[lSlot] != nullptr)
            m_apIndexes[lSlot]->lRowCountAtBuild = -1;
    }
}

long CYXTable::UpdateIndex() { return Update(m_pCurrent); }

// Rows only added since the last build, with no other key written, are put
// in by a binary search each. Anything else refills the order with 1..row
// count and sorts it. A failed refill leaves the index unbuilt, so the next
// use tries again.
long CYXTable::Update(SYXTableIndex* pIndex)
{
    if (pIndex == m_pRowMap)
        return kTableSuccess;
    if (AddNewRows(pIndex)) {
        MarkBuilt(pIndex);
        return kTableSuccess;
    }
    if (!pIndex->order.Fill(m_lRowCount)) {
        pIndex->lRowCountAtBuild = -1;
        return kTableNoMemory;
    }
    for (long l = 1; l <= m_lRowCount; ++l)
        pIndex->order.Set(l, EntryOf(pIndex, l));
    MarkBuilt(pIndex);
    const long n = m_lRowCount;
    long h = 1;
    while (h <= n)
        h = 3 * h + 1;
    do {
        h /= 3;
        InsertionPass(pIndex, h);
    } while (h > 1);
    return kTableSuccess;
}

// The new logical rows follow every row in the order, so each goes after the
// rows whose keys sort before or equal to its own: the first position whose
// row sorts after it, found by a binary search.
bool CYXTable::AddNewRows(SYXTableIndex* pIndex)
{
    const long lBuilt = pIndex->lRowCountAtBuild;
    if (lBuilt < 0 || lBuilt > m_lRowCount || pIndex->order.GetCount() != lBuilt || !KeysUnchanged(pIndex))
        return false;
    for (long lNew = lBuilt + 1; lNew <= m_lRowCount; ++lNew) {
        const SYXOrderEntry entry = EntryOf(pIndex, lNew);
        long lLow = 1, lHigh = pIndex->order.GetCount() + 1;
        while (lLow < lHigh) {
            const long lMiddle = lLow + (lHigh - lLow) / 2;
            if (SortsAfter(pIndex, pIndex->order.EntryAt(lMiddle), entry))
                lHigh = lMiddle;
            else
                lLow = lMiddle + 1;
        }
        if (!pIndex->order.Insert(lLow, entry)) {
            pIndex->lRowCountAtBuild = -1;
            return false;
        }
    }
    return true;
}

long CYXTable::RefreshIndex() { return IsStale(m_pCurrent) ? Update(m_pCurrent) : kTableSuccess; }

long CYXTable::UpdateIndexes()
{
    long lResult = kTableSuccess;
    for (long lSlot = 1; lSlot < kTableIndexSlots; ++lSlot) {
        SYXTableIndex* pIndex = m_apIndexes[lSlot];
        if (pIndex != nullptr && IsStale(pIndex) && Update(pIndex) != kTableSuccess)
            lResult = kTableNoMemory;
    }
    return lResult;
}

// A named index's entry for a logical row: the row and its first key's image.
SYXOrderEntry CYXTable::EntryOf(const SYXTableIndex* pIndex, long lLogical) const
{
    return SYXOrderEntry{lLogical, pIndex->ppKeyColumns[0]->GetItemImage(PhysicalOfLogical(lLogical))};
}

// True when entry A belongs after entry B in the index: the first key that
// differs decides by its direction; rows with equal keys keep ascending
// logical order. The first keys' images decide most comparisons alone.
bool CYXTable::SortsAfter(const SYXTableIndex* pIndex, const SYXOrderEntry& a, const SYXOrderEntry& b) const
{
    long k = 0;
    if (pIndex->lKeyCount > 0) {
        const long lCompare = pIndex->ppKeyColumns[0]->CompareImages(a.ullImage, b.ullImage);
        if (lCompare != 0 && lCompare != kImageUndecided)
            return pIndex->pcDirections[0] == 'D' ? lCompare < 0 : lCompare > 0;
        k = lCompare == 0 ? 1 : 0;
    }
    if (k < pIndex->lKeyCount) {
        const long lPhysicalA = PhysicalOfLogical(a.lRow), lPhysicalB = PhysicalOfLogical(b.lRow);
        for (; k < pIndex->lKeyCount; ++k) {
            const long lCompare = pIndex->ppKeyColumns[k]->CompareValue(lPhysicalA, lPhysicalB);
            if (lCompare != 0)
                return pIndex->pcDirections[k] == 'D' ? lCompare < 0 : lCompare > 0;
        }
    }
    return a.lRow > b.lRow;
}

// The entry at a position: the row map's physical row (without an image), or
// a named index's entry.
SYXOrderEntry CYXTable::OrderAt(const SYXTableIndex* pIndex, long lPosition) const
{
    return pIndex == m_pRowMap ? SYXOrderEntry{ReadLong(pIndex->pIndexColumn, lPosition), 0}
                               : pIndex->order.EntryAt(lPosition);
}

void CYXTable::SetOrderAt(SYXTableIndex* pIndex, long lPosition, const SYXOrderEntry& entry)
{
    if (pIndex == m_pRowMap)
        WriteLong(pIndex->pIndexColumn, lPosition, entry.lRow);
    else
        pIndex->order.Set(lPosition, entry);
}

// Shell sort of the current index's entries with the gaps ..., 40, 13, 4, 1,
// by the keys as they are now (a named index's images are taken afresh).
void CYXTable::SortTable()
{
    const long n = m_lRowCount;
    if (n < 1 || m_pCurrent == nullptr || (m_pCurrent != m_pRowMap && m_pCurrent->order.GetCount() < n))
        return;
    for (long l = 1; m_pCurrent != m_pRowMap && l <= n; ++l)
        m_pCurrent->order.Set(l, EntryOf(m_pCurrent, m_pCurrent->order.At(l)));
    long h = 1;
    while (h <= n)
        h = 3 * h + 1;
    do
    {
        h /= 3;
        InsertionPass(m_pCurrent, h);
    } while (h > 1);
}

// One insertion sort of the index's entries with gap h.
void CYXTable::InsertionPass(SYXTableIndex* pIndex, long h)
{
    const long n = m_lRowCount;
    for (long i = h + 1; i <= n; ++i)
    {
        const SYXOrderEntry t = OrderAt(pIndex, i);
        long j = i;
        for (; j > h; j -= h)
        {
            const SYXOrderEntry a = OrderAt(pIndex, j - h);
            if (!SortsAfter(pIndex, a, t))
                break;
            SetOrderAt(pIndex, j, a);
        }
        SetOrderAt(pIndex, j, t);
    }
}

// ---------------------------------------------------------------- key search

long CYXTable::GetStepLimit(long lRows)
{
    return lRows > 0 ? YXTruncToLong(std::log(static_cast<double>(lRows)) / 0.301029995664 + 1.0) : 0;
}

// Compares the keys with the row at a position; the first non-zero result
// is returned and its key's number stored. The first key's image (from
// GetKeyImage) against the entry's decides most comparisons without reading
// the row.
long CYXTable::CompareKeysAt(const SYXTableIndex* pIndex, const void* const* ppKeys, unsigned long long ullKeyImage,
                             long lPosition, long* plKey) const
{
    long k = 0;
    if (pIndex != m_pRowMap && pIndex->lKeyCount > 0) {
        const long lCompare =
            pIndex->ppKeyColumns[0]->CompareImages(ullKeyImage, pIndex->order.EntryAt(lPosition).ullImage);
        if (lCompare != 0 && lCompare != kImageUndecided) {
            *plKey = 0;
            return lCompare;
        }
        k = lCompare == 0 ? 1 : 0;
    }
    if (k >= pIndex->lKeyCount)
        return 0;
    const long lPhysical = PhysicalAt(pIndex, lPosition);
    for (; k < pIndex->lKeyCount; ++k) {
        const long lCompare = pIndex->ppKeyColumns[k]->CompareValue(ppKeys[k], lPhysical);
        if (lCompare != 0)
        {
            *plKey = k;
            return lCompare;
        }
    }
    return 0;
}

// Binary chop over an up-to-date index, bounded by the step limit, with one
// last look at the next row when the chop stalls; then back over equal rows
// to the first of them. Reads the table only.
long CYXTable::Chop(const SYXTableIndex* pIndex, const void* const* ppKeys, long* plProbes) const
{
    *plProbes = 0;
    const long n = m_lRowCount;
    if (n < 1 || (ppKeys == nullptr && pIndex->lKeyCount > 0))
        return kTableKeyNotFound;
    const long lLimit = GetStepLimit(n);
    const unsigned long long ullKeyImage = pIndex->lKeyCount > 0 ? pIndex->ppKeyColumns[0]->GetKeyImage(ppKeys[0]) : 0;
    long lLow = 1, lHigh = n, lProbe = (n + 1) / 2 > 1 ? (n + 1) / 2 : 1, lSteps = 0;
    bool bRetried = false;
    for (;;)
    {
        if (lSteps >= lLimit && !bRetried)
            return kTableKeyNotFound;
        long lKey = 0;
        ++*plProbes;
        const long lCompare = CompareKeysAt(pIndex, ppKeys, ullKeyImage, lProbe, &lKey);
        if (lCompare == 0)
            break;
        if (bRetried)
            return kTableKeyNotFound;
        if ((pIndex->pcDirections[lKey] == 'D') == (lCompare < 0))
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
    while (lProbe > 1 && CompareKeysAt(pIndex, ppKeys, ullKeyImage, lProbe - 1, &lUnused) == 0)
        lProbe--;
    return lProbe;
}

// A stale current index is brought up to date first; the row found becomes
// current.
long CYXTable::GetRowNumberByKey(const void* const* ppKeys)
{
    m_lLastSearchProbes = 0;
    m_lCurrentRow = 0;
    if (RefreshIndex() != kTableSuccess)
        return kTableNoMemory;
    const long lRow = Chop(m_pCurrent, ppKeys, &m_lLastSearchProbes);
    m_lCurrentRow = lRow > 0 ? lRow : 0;
    return lRow;
}

// An empty table answers whatever the state of its indexes, as a search that
// first brought the index up to date would.
long CYXTable::FindByKey(const char* szIndex, const void* const* ppKeys, long* plPhysicalRow, long* plProbes) const
{
    long lProbes = 0;
    const long lSlot = szIndex != nullptr && szIndex[0] != '\0' ? FindIndexSlot(szIndex) : 0;
    long lRow = kTableUnknownName;
    if (lSlot >= 0 && m_lRowCount < 1)
        lRow = kTableKeyNotFound;
    else if (lSlot >= 0 && IsStale(m_apIndexes[lSlot]))
        lRow = kTableIndexStale;
    else if (lSlot >= 0)
        lRow = Chop(m_apIndexes[lSlot], ppKeys, &lProbes);
    if (plPhysicalRow != nullptr)
        *plPhysicalRow = lRow > 0 ? PhysicalAt(m_apIndexes[lSlot], lRow) : 0;
    if (plProbes != nullptr)
        *plProbes = lProbes;
    return lRow;
}

long CYXTable::GetNextEqualRow()
{
    if (m_lCurrentRow < 1 || m_lCurrentRow >= m_lRowCount)
        return kTableKeyNotFound;
    if (m_pCurrent->lKeyCount > 0) {
        const long lThis = GetColumnRowNumber(m_lCurrentRow), lNext = GetColumnRowNumber(m_lCurrentRow + 1);
        for (long k = 0; k < m_pCurrent->lKeyCount; ++k) {
            if (m_pCurrent->ppKeyColumns[k]->CompareValue(lThis, lNext) != 0) {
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
    if (!keys.Gather(m_pCurrent->lKeyCount, pKey1, ap)) {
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
