#ifndef YXSYMBOLTABLE_H
#define YXSYMBOLTABLE_H

#include "YXDatum.h"
#include "YXLinkedObject.h"

class CYXColumn;
class CYXTable;

// Column and index names of a symbol table.
constexpr char kNameColumnName[] = "name";
constexpr char kSerialNoColumnName[] = "serialno";
constexpr char kObjectColumnName[] = "object";
// Longest name a symbol can have (the width of the name column).
constexpr long kSymbolNameWidth = 128;

// Named engine objects (variables, error texts) found by exact name or by
// object ID. A lookup that misses here continues in the parent symbol table
// (the linked-object parent, when it is a symbol table) unless the caller
// asks for this table only. The table owns its objects and deletes them with
// itself.
//
// Every change leaves the inner table's indexes up to date, and a lookup
// (all of them go through FindHere) only reads the table: threads may look
// up in a shared table at once while no thread changes it.
class CYXSymbolTable : public CYXLinkedObject
{
public:
    CYXSymbolTable();
    ~CYXSymbolTable() override;

    // False when the constructor found no memory for the whole table: such a
    // table takes no symbol, and its owner should not keep it.
    bool IsBuilt() const { return m_pTable != nullptr; }

    // Adds the object under its name and ID (a null object is ignored).
    // 0; 3100 when the name is longer than kSymbolNameWidth; 3230 when the
    // row cannot be made. Names are not checked for duplicates.
    long AddSymbol(CYXObject* pObject);
    // A new datum of that name and type, holding a copy of the value (none
    // copied for null). 3070 when the name exists here or in a parent.
    long AddVariableSymbol(const char* szName, EYXDataType eType, const void* pValue);
    // Constants are not kept in symbol tables: accepted and ignored.
    long AddConstantSymbol(const char* szName, EYXDataType eType, const void* pValue);

    // The first object added under the name (or with the ID); null when none,
    // or when the object found is marked to die with its last reference (the
    // parents are then not asked).
    CYXObject* GetSymbol(const char* szName, bool bThisOnly);
    CYXObject* GetSymbol(long lObjectID, bool bThisOnly);
    // Like GetSymbol, but any row found counts.
    bool IsSymbol(const char* szName, bool bThisOnly);
    bool IsSymbol(long lObjectID, bool bThisOnly);
    // The type of the datum GetSymbol finds; YXDT_NONE when it finds nothing
    // or an object that is not a datum.
    EYXDataType GetSymbolType(const char* szName, bool bThisOnly);
    EYXDataType GetSymbolType(long lObjectID, bool bThisOnly);
    // Removes the object from this table (and deletes it when asked): 0;
    // 3220 when this table does not hold it; 3440 while it is referenced.
    long DeleteSymbol(const char* szName, bool bDeleteObject);
    long DeleteSymbol(long lObjectID, bool bDeleteObject);

    long GetSymbolCount() const;

private:
    bool FindHere(const char* szIndex, const void* pKey, CYXObject** ppObject) const;
    CYXSymbolTable* GetParentTable() const;
    CYXObject* Lookup(const char* szIndex, const void* pKey, bool bThisOnly, bool bAnyRow, bool* pbFound);
    long Remove(const char* szIndex, const void* pKey, CYXObject* pObject, bool bDeleteObject);

    CYXTable* m_pTable;
    CYXColumn* m_pObjectColumn;
};

#endif
