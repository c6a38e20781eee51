#include "YXSymbolTable.h"
#include "YXAllocation.h"

#include "YXErrors.h"
#include <cstring>
#include <new>

#include "YXTable.h"

namespace
{
// Error ids of the engine's message table.
} // namespace

// Columns name (fixed text), serialno (object ID) and object, with a
// single-key ascending index on each of the first two. A table that could not
// be built completely is dropped, and every operation then finds nothing.
CYXSymbolTable::CYXSymbolTable() : m_pTable(YXNew<CYXTable>(0)), m_pObjectColumn(nullptr)
{
    SetClassTag(kTagCYXSymbolTable);
    if (m_pTable == nullptr)
        return;
    if (m_pTable->AppendColumn(kNameColumnName, YXDT_STRING, kSymbolNameWidth) < 0 ||
        m_pTable->AppendColumn(kSerialNoColumnName, YXDT_LONG, 0) < 0 ||
        m_pTable->AppendColumn(kObjectColumnName, YXDT_OBJECT, 0) < 0 ||
        m_pTable->DefineIndex(kNameColumnName, 1, kNameColumnName, "A") != kTableSuccess ||
        m_pTable->DefineIndex(kSerialNoColumnName, 1, kSerialNoColumnName, "A") != kTableSuccess ||
        m_pTable->UpdateIndexes() != kTableSuccess) {
        delete m_pTable;
        m_pTable = nullptr;
        return;
    }
    m_pObjectColumn = m_pTable->GetColumn(kObjectColumnName);
}

// Deletes every object held, last row first, whatever its reference count.
CYXSymbolTable::~CYXSymbolTable()
{
    if (m_pTable == nullptr)
        return;
    m_pTable->SelectIndex(nullptr);
    for (long lRow = m_pTable->GetRowCount(); lRow >= 1; --lRow)
    {
        CYXObject* const* ppObject = static_cast<CYXObject* const*>(m_pTable->GetValueByRowNumber(kObjectColumnName, lRow));
        if (ppObject != nullptr)
            delete *ppObject;
    }
    delete m_pTable;
}

// The name must fit the name column whole: a cut name would be unreachable
// and would let a duplicate in.
long CYXSymbolTable::AddSymbol(CYXObject* pObject)
{
    if (pObject == nullptr)
        return 0;
    if (m_pTable == nullptr)
        return kErrOutOfMemory;
    const char* szName = pObject->GetObjectName(nullptr);
    if (std::strlen(szName) > static_cast<size_t>(kSymbolNameWidth))
        return kErrOverflow;
    if (m_pTable->AppendRow() < 0)
        return kErrOutOfMemory;
    const long lObjectID = pObject->GetObjectID();
    if (m_pTable->SetValue(kNameColumnName, szName) != kTableSuccess ||
        m_pTable->SetValue(kSerialNoColumnName, static_cast<const void*>(&lObjectID)) != kTableSuccess ||
        m_pTable->SetValue(kObjectColumnName, static_cast<const void*>(&pObject)) != kTableSuccess ||
        m_pTable->UpdateIndexes() != kTableSuccess) {
        m_pTable->DeleteRow();
        m_pTable->UpdateIndexes();
        return kErrOutOfMemory;
    }
    return 0;
}

long CYXSymbolTable::AddVariableSymbol(const char* szName, EYXDataType eType, const void* pValue)
{
    if (IsSymbol(szName, false))
        return kErrVariableExists;
    CYXDatum* pDatum = YXNew<CYXDatum>();
    if (pDatum == nullptr)
        return kErrOutOfMemory;
    if (!pDatum->SetDatumName(szName)) {
        delete pDatum;
        return kErrOutOfMemory;
    }
    pDatum->SetDatumType(eType);
    const long lResult = AddSymbol(pDatum);
    if (lResult != 0)
    {
        delete pDatum;
        return lResult;
    }
    if (pValue != nullptr)
        pDatum->SetValue(0, pValue);
    return 0;
}

long CYXSymbolTable::AddConstantSymbol(const char*, EYXDataType, const void*)
{
    return 0;
}

// One key search in this table's index; true with the row's object when a
// row holds the key. Every change to the table leaves its indexes up to date,
// so the search reads the table only (a table that could not bring an index
// up to date for want of memory tries again here).
bool CYXSymbolTable::FindHere(const char* szIndex, const void* pKey, CYXObject** ppObject) const
{
    if (m_pTable == nullptr)
        return false;
    const void* apKeys[] = {pKey};
    long lPhysical = 0;
    long lRow = m_pTable->FindByKey(szIndex, apKeys, &lPhysical, nullptr);
    if (lRow == kTableIndexStale && m_pTable->UpdateIndexes() == kTableSuccess)
        lRow = m_pTable->FindByKey(szIndex, apKeys, &lPhysical, nullptr);
    const void* pAtom = lRow > 0 ? m_pObjectColumn->GetColumnValueLocation(lPhysical) : nullptr;
    if (pAtom == nullptr)
        return false;
    std::memcpy(ppObject, pAtom, sizeof *ppObject);
    return true;
}

CYXSymbolTable* CYXSymbolTable::GetParentTable() const
{
    CYXLinkedObject* pParent = GetParentObject();
    if (pParent == nullptr || !pParent->HasClassTag(kTagCYXSymbolTable))
        return nullptr;
    return static_cast<CYXSymbolTable*>(pParent);
}

// Searches this table, then (unless bThisOnly) each parent in turn; the
// first table holding the key answers. Unless bAnyRow, an object marked to
// die with its last reference answers null.
CYXObject* CYXSymbolTable::Lookup(const char* szIndex, const void* pKey, bool bThisOnly, bool bAnyRow, bool* pbFound)
{
    for (CYXSymbolTable* pTable = this; pTable != nullptr; pTable = bThisOnly ? nullptr : pTable->GetParentTable())
    {
        CYXObject* pObject = nullptr;
        if (pTable->FindHere(szIndex, pKey, &pObject))
        {
            *pbFound = true;
            if (pObject == nullptr || (!bAnyRow && pObject->GetDeleteOnRefCountZero()))
                return nullptr;
            return pObject;
        }
    }
    *pbFound = false;
    return nullptr;
}

CYXObject* CYXSymbolTable::GetSymbol(const char* szName, bool bThisOnly)
{
    bool bFound = false;
    return szName != nullptr ? Lookup(kNameColumnName, szName, bThisOnly, false, &bFound) : nullptr;
}

CYXObject* CYXSymbolTable::GetSymbol(long lObjectID, bool bThisOnly)
{
    bool bFound = false;
    return Lookup(kSerialNoColumnName, &lObjectID, bThisOnly, false, &bFound);
}

bool CYXSymbolTable::IsSymbol(const char* szName, bool bThisOnly)
{
    bool bFound = false;
    if (szName != nullptr)
        Lookup(kNameColumnName, szName, bThisOnly, true, &bFound);
    return bFound;
}

bool CYXSymbolTable::IsSymbol(long lObjectID, bool bThisOnly)
{
    bool bFound = false;
    Lookup(kSerialNoColumnName, &lObjectID, bThisOnly, true, &bFound);
    return bFound;
}

namespace
{
EYXDataType DatumTypeOf(const CYXObject* pObject)
{
    if (pObject == nullptr || !pObject->HasClassTag(kTagCYXDatum))
        return YXDT_NONE;
    return static_cast<const CYXDatum*>(pObject)->GetDatumType();
}
} // namespace

EYXDataType CYXSymbolTable::GetSymbolType(const char* szName, bool bThisOnly)
{
    return DatumTypeOf(GetSymbol(szName, bThisOnly));
}

EYXDataType CYXSymbolTable::GetSymbolType(long lObjectID, bool bThisOnly)
{
    return DatumTypeOf(GetSymbol(lObjectID, bThisOnly));
}

// Deletes the row found by the same key search that found the object, so the
// row removed is the object's own.
long CYXSymbolTable::Remove(const char* szIndex, const void* pKey, CYXObject* pObject, bool bDeleteObject)
{
    if (pObject == nullptr)
        return kErrNotFound;
    if (pObject->GetRefCount() != 0)
        return kErrVariableInUse;
    const long lDeleted =
        m_pTable->SelectIndex(szIndex) == kTableSuccess ? m_pTable->DeleteRowByKey(pKey) : kTableUnknownName;
    m_pTable->UpdateIndexes();
    if (lDeleted != kTableSuccess)
        return kErrNotFound;
    if (bDeleteObject)
        delete pObject;
    return 0;
}

long CYXSymbolTable::DeleteSymbol(const char* szName, bool bDeleteObject)
{
    return Remove(kNameColumnName, szName, GetSymbol(szName, true), bDeleteObject);
}

long CYXSymbolTable::DeleteSymbol(long lObjectID, bool bDeleteObject)
{
    return Remove(kSerialNoColumnName, &lObjectID, GetSymbol(lObjectID, true), bDeleteObject);
}

long CYXSymbolTable::GetSymbolCount() const
{
    return m_pTable != nullptr ? m_pTable->GetRowCount() : 0;
}
