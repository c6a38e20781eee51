// The executor's variable family: create, link, set, get, test and delete
// variables and arrays by scope and name or by handle. Every member is a thin
// row over a few shared steps (find, check, locate or store), which are the
// only places that know the rules.

#include <cstring>
#include <new>

#include "YXAllocation.h"
#include "YXClassTags.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExternalOperators.h"
#include "YXSymbolTable.h"

static_assert(sizeof(bool) == 1, "a host bool is the one byte a boolean datum holds");

namespace
{
// Accepted data types of an operation, one bit per type code.
constexpr unsigned long long TypeBit(EYXDataType eType)
{
    return 1ULL << static_cast<unsigned>(eType);
}
constexpr unsigned long long kNumberTypes = TypeBit(YXDT_REAL);
constexpr unsigned long long kElementNumberTypes = TypeBit(YXDT_REAL) | TypeBit(YXDT_COMPLEX);
constexpr unsigned long long kComplexTypes = TypeBit(YXDT_COMPLEX);
constexpr unsigned long long kBooleanTypes = TypeBit(YXDT_BOOLEAN);
constexpr unsigned long long kTextTypes = TypeBit(YXDT_STRING) | TypeBit(YXDT_STRING_POINTER);
constexpr unsigned long long kFixedTextTypes = TypeBit(YXDT_STRING);

// Which parts a store writes: part 0, part 1, or part 0 then part 1.
constexpr long kRealPart = 0;
constexpr long kImagPart = 1;
constexpr long kBothParts = 2;

SYXVariableRef ByName(char cScope, const char* szName)
{
    return SYXVariableRef{cScope, szName, 0, false};
}

SYXVariableRef ByHandle(unsigned long long ullHandle)
{
    return SYXVariableRef{'\0', nullptr, ullHandle, true};
}

bool IsTextType(EYXDataType eType)
{
    return eType == YXDT_STRING || eType == YXDT_STRING_POINTER;
}

// A located value read as the operation's result type; the failure value
// when nothing was located.
template <typename T>
T ReadValue(const void* pValue, T failure);

template <>
double ReadValue<double>(const void* pValue, double failure)
{
    double dValue = failure;
    if (pValue != nullptr)
        std::memcpy(&dValue, pValue, sizeof(double));
    return dValue;
}

// The stored byte, whatever the host put there, reads as true when not 0.
template <>
bool ReadValue<bool>(const void* pValue, bool failure)
{
    return pValue != nullptr ? *static_cast<const unsigned char*>(pValue) != 0 : failure;
}

template <>
char* ReadValue<char*>(const void* pValue, char*)
{
    return static_cast<char*>(const_cast<void*>(pValue));
}

// A boolean datum's byte for a host bool.
unsigned char BooleanByte(bool bValue)
{
    return bValue ? 1 : 0;
}

char TypeLetter(const CYXDatum* pDatum)
{
    if (pDatum == nullptr)
        return 'X';
    switch (pDatum->GetDatumType())
    {
    case YXDT_REAL: return 'N';
    case YXDT_COMPLEX: return 'C';
    case YXDT_STRING:
    case YXDT_STRING_POINTER: return 'S';
    case YXDT_BOOLEAN: return 'B';
    default: return 'X';
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Shared steps

CYXSymbolTable* CYXExecutor::CreationTable(char cScope) const
{
    return cScope == 'C' ? sm_pCosmicSymTab : m_pGlobalSymTab;
}

// A cosmic variable is shared by every context. Any other variable lives in
// the table of its context (its parent link) and is reached by handle only
// through that context, or while the calling thread holds it: the hold keeps
// the context's evaluations off the variable and the context itself alive.
bool CYXExecutor::IsReachableByHandle(const CYXDatum* pDatum) const
{
    if (pDatum->GetScope() == 'C')
        return true;
    const CYXLinkedObject* pHome = pDatum->GetParentObject();
    if (pHome == this)
        return true;
    return pHome != nullptr && pHome->HasClassTag(kTagCYXExecutor) &&
           static_cast<const CYXExecutor*>(pHome)->m_sHold.IsHeldByCaller();
}

// 'C' the cosmic table, 'G' this executor's only, any other letter this
// executor's then the cosmic one; a handle must name a datum this thread may
// reach. The caller holds the shared-tables lock, under which contexts are
// destroyed and variables deleted, so the datum found stays alive.
CYXDatum* CYXExecutor::FindVariable(const SYXVariableRef& sRef)
{
    CYXObject* pObject = nullptr;
    if (sRef.bByHandle)
        pObject = CYXLinkedObject::GetObject(sRef.ullHandle);
    else if (m_bInitialized && sRef.szName != nullptr)
        pObject = CreationTable(sRef.cScope)->GetSymbol(sRef.szName, sRef.cScope == 'C' || sRef.cScope == 'G');
    if (pObject == nullptr || !pObject->HasClassTag(kTagCYXDatum))
        return nullptr;
    CYXDatum* pDatum = static_cast<CYXDatum*>(pObject);
    return !sRef.bByHandle || IsReachableByHandle(pDatum) ? pDatum : nullptr;
}

// A search by any letter but 'C' and 'G' stops at the executor's own table
// when the name is there, else goes on to the cosmic one (see FindVariable).
bool CYXExecutor::MayReachCosmicVariable(char cScope, const char* szName)
{
    if (cScope == 'C')
        return true;
    if (cScope == 'G' || !m_bInitialized || szName == nullptr)
        return false;
    CYXSharedTablesLock lock;
    return m_pGlobalSymTab->GetSymbol(szName, true) == nullptr;
}

// The checks every value operation makes, in order: found (3060), accepted
// type (3090), then scalar for a scalar operation or, for an element one, an
// array whose dimension count the index list matches with no -1 among the
// indexes used (3210).
long CYXExecutor::CheckVariable(CYXDatum* pDatum, unsigned long long ullTypes, const SYXIndexList* pIndex) const
{
    if (pDatum == nullptr)
        return kErrUndefinedVariable;
    const unsigned uCode = static_cast<unsigned>(pDatum->GetDatumType());
    if (uCode >= 64 || (ullTypes & (1ULL << uCode)) == 0)
        return kErrTypeMismatch;
    if (pIndex == nullptr)
        return pDatum->IsArray() ? kErrIndexOutOfBounds : kNoError;
    if (!pDatum->IsArray() || pIndex->lCount != pDatum->GetDimensionCount())
        return kErrIndexOutOfBounds;
    for (long i = 0; i < pIndex->lCount; ++i)
        if (pIndex->alValues[i] == -1)
            return kErrIndexOutOfBounds;
    return kNoError;
}

// The address of one part of the scalar or of the element; null, with the
// id recorded, on failure. A text must end within its capacity (3100), so a
// host reading it never runs past the storage.
void* CYXExecutor::LocateValue(const SYXVariableRef& sRef, unsigned long long ullTypes,
                               const SYXIndexList* pIndex, long lPart)
{
    CYXSharedTablesLock lock;
    CYXDatum* pDatum = FindVariable(sRef);
    long lError = CheckVariable(pDatum, ullTypes, pIndex);
    void* pValue = nullptr;
    if (lError == kNoError)
    {
        pValue = pIndex != nullptr ? pDatum->GetValue(lPart, false, pIndex->lCount, pIndex->alValues)
                                   : pDatum->GetValue(lPart, false);
        if (pValue == nullptr)
            lError = kErrIndexOutOfBounds;
        else if (IsTextType(pDatum->GetDatumType()) &&
                 std::memchr(pValue, '\0', static_cast<size_t>(pDatum->GetDatumAtomSize())) == nullptr)
            lError = kErrOverflow;
    }
    if (lError != kNoError)
    {
        m_lLastError = lError;
        return nullptr;
    }
    return pValue;
}

// Writes part 0, part 1 or both (pFirst then pSecond) of the scalar or the
// element; the last error is cleared first and holds the first failure. A
// scalar text is emptied before the new one is stored (unless the new text
// lies in the variable's own storage); a one-byte string-pointer datum can
// hold only the empty text, to which any text is cut.
bool CYXExecutor::StoreValue(const SYXVariableRef& sRef, unsigned long long ullTypes, const SYXIndexList* pIndex,
                             long lParts, const void* pFirst, const void* pSecond)
{
    CYXSharedTablesLock lock;
    m_lLastError = kNoError;
    CYXDatum* pDatum = FindVariable(sRef);
    long lError = CheckVariable(pDatum, ullTypes, pIndex);
    if (lError == kNoError && pIndex == nullptr && IsTextType(pDatum->GetDatumType()))
    {
        const char* pStorage = static_cast<const char*>(pDatum->GetValue());
        const char* szText = static_cast<const char*>(pFirst);
        const bool bOwnText =
            pStorage != nullptr && szText >= pStorage && szText < pStorage + pDatum->GetDatumAtomSize();
        if (!bOwnText)
            pDatum->ClearValue();
        if (pDatum->GetDatumType() == YXDT_STRING_POINTER)
            return true;
    }
    const long lFirstPart = lParts == kImagPart ? kImagPart : kRealPart;
    const long lLastPart = lParts == kRealPart ? kRealPart : kImagPart;
    for (long lPart = lFirstPart; lError == kNoError && lPart <= lLastPart; ++lPart)
    {
        const void* pData = lPart == lFirstPart ? pFirst : pSecond;
        lError = pIndex != nullptr ? pDatum->SetValue(lPart, pData, pIndex->lCount, pIndex->alValues)
                                   : pDatum->SetValue(lPart, pData);
    }
    m_lLastError = lError;
    return lError == kNoError;
}

// Both parts of a complex scalar or element, written through the pointers
// that are not null; nothing is written on failure.
bool CYXExecutor::ReadComplex(const SYXVariableRef& sRef, const SYXIndexList* pIndex, double* pdReal,
                              double* pdImag)
{
    CYXSharedTablesLock lock;
    m_lLastError = kNoError;
    const void* pReal = LocateValue(sRef, kComplexTypes, pIndex, kRealPart);
    const void* pImag = pReal != nullptr ? LocateValue(sRef, kComplexTypes, pIndex, kImagPart) : nullptr;
    if (pImag == nullptr)
        return false;
    if (pdReal != nullptr)
        *pdReal = ReadValue<double>(pReal, 0.0);
    if (pdImag != nullptr)
        *pdImag = ReadValue<double>(pImag, 0.0);
    return true;
}

// A new variable's name: present (3060 for null or empty), short enough for
// the symbol table's name column (3100), and not taken where the scope looks
// (3070): 'C' the cosmic table, 'G' this executor's, any other letter either.
long CYXExecutor::VerifyNewName(char cScope, const char* szName)
{
    if (!m_bInitialized)
        return kErrNotInitialized;
    if (szName == nullptr || szName[0] == '\0')
        return kErrUndefinedVariable;
    if (strnlen(szName, static_cast<size_t>(kSymbolNameWidth) + 1) > static_cast<size_t>(kSymbolNameWidth))
        return kErrOverflow;
    if (CreationTable(cScope)->IsSymbol(szName, cScope == 'C' || cScope == 'G'))
        return kErrVariableExists;
    return kNoError;
}

// A datum named and typed for the table of the scope: owned zeroed storage,
// or the host memory when pHost is given; shaped when pShape is given (a
// string array passes the capacity as a last extent). 0 with the datum in
// *ppDatum, or the id of the refusal with nothing left behind.
long CYXExecutor::MakeVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                               const SYXIndexList* pShape, void* pHost, CYXDatum** ppDatum)
{
    *ppDatum = nullptr;
    const bool bLinked = pHost != nullptr;
    const bool bString = eType == YXDT_STRING;
    if (pShape != nullptr && (pShape->lCount < 1 || pShape->lCount > CYXDatum::kMaxDimensions))
        return kErrIndexOutOfBounds;
    if (bString && lCapacity < 1 && (bLinked || pShape != nullptr))
        return kErrIndexOutOfBounds;
    CYXDatum* pDatum = YXNew<CYXDatum>();
    if (pDatum == nullptr)
        return kErrOutOfMemory;
    if (!pDatum->SetDatumName(szName)) {
        delete pDatum;
        return kErrOutOfMemory;
    }
    pDatum->SetScope(cScope == 'C' ? 'C' : 'G');
    if (cScope != 'C')
        pDatum->SetParentObject(this);
    pDatum->SetLinked(bLinked);
    pDatum->SetOwnsStorage(!bLinked);
    long lError = kNoError;
    if (bString && lCapacity > 0 && !pDatum->SetDatumAtomSize(lCapacity))
        lError = kErrIndexOutOfBounds;
    if (lError == kNoError)
        lError = pDatum->SetDatumType(eType);
    if (lError == kNoError && pShape != nullptr)
        lError = ShapeVariable(pDatum, lCapacity, *pShape, pHost);
    else if (lError == kNoError && bLinked)
        lError = pDatum->SetValuePointer(pHost);
    if (lError == kNoError && pDatum->GetValue() == nullptr)
        lError = kErrOutOfMemory;
    if (lError != kNoError)
    {
        delete pDatum;
        return lError;
    }
    *ppDatum = pDatum;
    return kNoError;
}

// Arrays take this executor's array base; linked ones also its index
// inversion, and keep the host buffer as their storage.
long CYXExecutor::ShapeVariable(CYXDatum* pDatum, long lCapacity, const SYXIndexList& sShape, void* pHost)
{
    long alExtents[CYXDatum::kMaxDimensions + 1];
    std::memcpy(alExtents, sShape.alValues, sizeof(sShape.alValues));
    long lCount = sShape.lCount;
    if (pDatum->GetDatumType() == YXDT_STRING)
        alExtents[lCount++] = lCapacity;
    if (!pDatum->SetArrayBase(m_lArrayBase))
        return kErrOutOfMemory;
    if (pHost == nullptr)
        return pDatum->SetIsArray(lCount, alExtents);
    if (!pDatum->SetInvertArrayIndices(m_bInvertArrayIndices))
        return kErrOutOfMemory;
    return pDatum->LinkArrayStorage(pHost, lCount, alExtents);
}

// Name check, datum and table entry, shared by creating and linking; the
// datum entered, or null with the id in *plError.
CYXDatum* CYXExecutor::EnterVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                                     const SYXIndexList* pShape, void* pHost, long* plError)
{
    CYXDatum* pDatum = nullptr;
    *plError = VerifyNewName(cScope, szName);
    if (*plError == kNoError)
        *plError = MakeVariable(cScope, szName, eType, lCapacity, pShape, pHost, &pDatum);
    if (*plError == kNoError)
        *plError = CreationTable(cScope)->AddSymbol(pDatum);
    if (*plError == kNoError)
        return pDatum;
    delete pDatum;
    return nullptr;
}

// Then the initial value (part 0, and part 1 when given; a null text stores
// nothing) and the handle. The last error is written only on failure.
unsigned long long CYXExecutor::CreateVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                                               const SYXIndexList* pShape, const void* pFirst, const void* pSecond)
{
    CYXSharedTablesLock lock;
    long lError = kNoError;
    CYXDatum* pDatum = EnterVariable(cScope, szName, eType, lCapacity, pShape, nullptr, &lError);
    if (pDatum == nullptr)
    {
        SetLastError(lError);
        return 0;
    }
    if (pFirst != nullptr)
        pDatum->SetValue(kRealPart, pFirst);
    if (pSecond != nullptr)
        pDatum->SetValue(kImagPart, pSecond);
    const unsigned long long ullHandle = pDatum->GetObjectHandle();
    if (ullHandle == 0)
    {
        CreationTable(cScope)->DeleteSymbol(pDatum->GetObjectID(), true);
        SetLastError(kErrOutOfMemory);
    }
    return ullHandle;
}

// Null host memory is refused (3210) before anything is made.
bool CYXExecutor::LinkVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                               const SYXIndexList* pShape, void* pHost)
{
    CYXSharedTablesLock lock;
    long lError = kErrIndexOutOfBounds;
    if (pHost != nullptr)
        EnterVariable(cScope, szName, eType, lCapacity, pShape, pHost, &lError);
    m_lLastError = lError;
    return lError == kNoError;
}

// ---------------------------------------------------------------------------
// Creating and linking

unsigned long long CYXExecutor::CrtNumericVariable(char cScope, const char* szName, double dValue)
{
    return CreateVariable(cScope, szName, YXDT_REAL, 0, nullptr, &dValue, nullptr);
}

unsigned long long CYXExecutor::CrtComplexVariable(char cScope, const char* szName, double dReal, double dImag)
{
    return CreateVariable(cScope, szName, YXDT_COMPLEX, 0, nullptr, &dReal, &dImag);
}

unsigned long long CYXExecutor::CrtBooleanVariable(char cScope, const char* szName, bool bValue)
{
    const unsigned char ucValue = BooleanByte(bValue);
    return CreateVariable(cScope, szName, YXDT_BOOLEAN, 0, nullptr, &ucValue, nullptr);
}

unsigned long long CYXExecutor::CrtStringVariable(char cScope, const char* szName, long lCapacity,
                                                  const char* szText)
{
    return CreateVariable(cScope, szName, YXDT_STRING, lCapacity, nullptr, szText, nullptr);
}

unsigned long long CYXExecutor::CrtNumericArray(char cScope, const char* szName, const SYXIndexList& sShape)
{
    return CreateVariable(cScope, szName, YXDT_REAL, 0, &sShape, nullptr, nullptr);
}

unsigned long long CYXExecutor::CrtComplexArray(char cScope, const char* szName, const SYXIndexList& sShape)
{
    return CreateVariable(cScope, szName, YXDT_COMPLEX, 0, &sShape, nullptr, nullptr);
}

unsigned long long CYXExecutor::CrtBooleanArray(char cScope, const char* szName, const SYXIndexList& sShape)
{
    return CreateVariable(cScope, szName, YXDT_BOOLEAN, 0, &sShape, nullptr, nullptr);
}

unsigned long long CYXExecutor::CrtStringArray(char cScope, const char* szName, long lCapacity,
                                               const SYXIndexList& sShape)
{
    return CreateVariable(cScope, szName, YXDT_STRING, lCapacity, &sShape, nullptr, nullptr);
}

bool CYXExecutor::LinkNumericVariable(char cScope, const char* szName, double* pdValue)
{
    return LinkVariable(cScope, szName, YXDT_REAL, 0, nullptr, pdValue);
}

bool CYXExecutor::LinkComplexVariable(char cScope, const char* szName, double* pdPair)
{
    return LinkVariable(cScope, szName, YXDT_COMPLEX, 0, nullptr, pdPair);
}

bool CYXExecutor::LinkBooleanVariable(char cScope, const char* szName, bool* pbValue)
{
    return LinkVariable(cScope, szName, YXDT_BOOLEAN, 0, nullptr, pbValue);
}

bool CYXExecutor::LinkStringVariable(char cScope, const char* szName, char* szBuffer, long lCapacity)
{
    return LinkVariable(cScope, szName, YXDT_STRING, lCapacity, nullptr, szBuffer);
}

bool CYXExecutor::LinkNumericArray(char cScope, const char* szName, double* pdBuffer, const SYXIndexList& sShape)
{
    return LinkVariable(cScope, szName, YXDT_REAL, 0, &sShape, pdBuffer);
}

bool CYXExecutor::LinkComplexArray(char cScope, const char* szName, double* pdPairs, const SYXIndexList& sShape)
{
    return LinkVariable(cScope, szName, YXDT_COMPLEX, 0, &sShape, pdPairs);
}

bool CYXExecutor::LinkBooleanArray(char cScope, const char* szName, bool* pbBuffer, const SYXIndexList& sShape)
{
    return LinkVariable(cScope, szName, YXDT_BOOLEAN, 0, &sShape, pbBuffer);
}

bool CYXExecutor::LinkStringArray(char cScope, const char* szName, char* szBuffer, long lCapacity,
                                  const SYXIndexList& sShape)
{
    return LinkVariable(cScope, szName, YXDT_STRING, lCapacity, &sShape, szBuffer);
}

// ---------------------------------------------------------------------------
// Scalars and elements: each by-name member and its by-handle twin is one row
// over LocateValue, StoreValue or ReadComplex.

#define YX_VARIABLE_ROWS(Name, Ref, ...)                                                                    \
    double CYXExecutor::GetNumericVariableValue##Name(__VA_ARGS__)                                                  \
    {                                                                                                             \
        return ReadValue<double>(LocateValue(Ref, kNumberTypes, nullptr, kRealPart), 0.0);                        \
    }                                                                                                             \
    bool CYXExecutor::GetBooleanVariableValue##Name(__VA_ARGS__)                                                    \
    {                                                                                                             \
        return ReadValue<bool>(LocateValue(Ref, kBooleanTypes, nullptr, kRealPart), false);                       \
    }                                                                                                             \
    char* CYXExecutor::GetStringVariableValue##Name(__VA_ARGS__)                                                    \
    {                                                                                                             \
        return ReadValue<char*>(LocateValue(Ref, kTextTypes, nullptr, kRealPart), nullptr);                       \
    }                                                                                                             \
    bool CYXExecutor::GetComplexVariableValue##Name(__VA_ARGS__, double* pdReal, double* pdImag)                    \
    {                                                                                                             \
        return ReadComplex(Ref, nullptr, pdReal, pdImag);                                                         \
    }                                                                                                             \
    bool CYXExecutor::SetNumericVariable##Name(__VA_ARGS__, double dValue)                                          \
    {                                                                                                             \
        return StoreValue(Ref, kNumberTypes, nullptr, kRealPart, &dValue, nullptr);                               \
    }                                                                                                             \
    bool CYXExecutor::SetRealVariable##Name(__VA_ARGS__, double dValue)                                             \
    {                                                                                                             \
        return StoreValue(Ref, kComplexTypes, nullptr, kRealPart, &dValue, nullptr);                              \
    }                                                                                                             \
    bool CYXExecutor::SetImagVariable##Name(__VA_ARGS__, double dValue)                                             \
    {                                                                                                             \
        return StoreValue(Ref, kComplexTypes, nullptr, kImagPart, &dValue, nullptr);                              \
    }                                                                                                             \
    bool CYXExecutor::SetComplexVariable##Name(__VA_ARGS__, double dReal, double dImag)                             \
    {                                                                                                             \
        return StoreValue(Ref, kComplexTypes, nullptr, kBothParts, &dReal, &dImag);                               \
    }                                                                                                             \
    bool CYXExecutor::SetBooleanVariable##Name(__VA_ARGS__, bool bValue)                                            \
    {                                                                                                             \
        const unsigned char ucValue = BooleanByte(bValue);                                                        \
        return StoreValue(Ref, kBooleanTypes, nullptr, kRealPart, &ucValue, nullptr);                             \
    }                                                                                                             \
    bool CYXExecutor::SetStringVariable##Name(__VA_ARGS__, const char* szText)                                      \
    {                                                                                                             \
        return StoreValue(Ref, kTextTypes, nullptr, kRealPart, szText, nullptr);                                  \
    }                                                                                                             \
    double CYXExecutor::GetNumericArrayElement##Name(__VA_ARGS__, const SYXIndexList& sIndex)                       \
    {                                                                                                             \
        return ReadValue<double>(LocateValue(Ref, kNumberTypes, &sIndex, kRealPart), 0.0);                       \
    }                                                                                                             \
    bool CYXExecutor::GetBooleanArrayElement##Name(__VA_ARGS__, const SYXIndexList& sIndex)                         \
    {                                                                                                             \
        return ReadValue<bool>(LocateValue(Ref, kBooleanTypes, &sIndex, kRealPart), false);                       \
    }                                                                                                             \
    char* CYXExecutor::GetStringArrayElement##Name(__VA_ARGS__, const SYXIndexList& sIndex)                         \
    {                                                                                                             \
        return ReadValue<char*>(LocateValue(Ref, kTextTypes, &sIndex, kRealPart), nullptr);                       \
    }                                                                                                             \
    bool CYXExecutor::GetComplexArrayElement##Name(__VA_ARGS__, double* pdReal, double* pdImag,                     \
                                                   const SYXIndexList& sIndex)                                    \
    {                                                                                                             \
        return ReadComplex(Ref, &sIndex, pdReal, pdImag);                                                         \
    }                                                                                                             \
    bool CYXExecutor::SetNumericArrayElement##Name(__VA_ARGS__, double dValue, const SYXIndexList& sIndex)          \
    {                                                                                                             \
        return StoreValue(Ref, kElementNumberTypes, &sIndex, kRealPart, &dValue, nullptr);                        \
    }                                                                                                             \
    bool CYXExecutor::SetRealArrayElement##Name(__VA_ARGS__, double dValue, const SYXIndexList& sIndex)             \
    {                                                                                                             \
        return StoreValue(Ref, kComplexTypes, &sIndex, kRealPart, &dValue, nullptr);                              \
    }                                                                                                             \
    bool CYXExecutor::SetImagArrayElement##Name(__VA_ARGS__, double dValue, const SYXIndexList& sIndex)             \
    {                                                                                                             \
        return StoreValue(Ref, kComplexTypes, &sIndex, kImagPart, &dValue, nullptr);                              \
    }                                                                                                             \
    bool CYXExecutor::SetComplexArrayElement##Name(__VA_ARGS__, double dReal, double dImag,                         \
                                                   const SYXIndexList& sIndex)                                    \
    {                                                                                                             \
        return StoreValue(Ref, kComplexTypes, &sIndex, kBothParts, &dReal, &dImag);                               \
    }                                                                                                             \
    bool CYXExecutor::SetBooleanArrayElement##Name(__VA_ARGS__, bool bValue, const SYXIndexList& sIndex)            \
    {                                                                                                             \
        const unsigned char ucValue = BooleanByte(bValue);                                                        \
        return StoreValue(Ref, kBooleanTypes, &sIndex, kRealPart, &ucValue, nullptr);                            \
    }                                                                                                             \
    bool CYXExecutor::SetStringArrayElement##Name(__VA_ARGS__, const char* szText, const SYXIndexList& sIndex)      \
    {                                                                                                             \
        return StoreValue(Ref, kFixedTextTypes, &sIndex, kRealPart, szText, nullptr);                             \
    }

YX_VARIABLE_ROWS(, ByName(cScope, szName), char cScope, const char* szName)
YX_VARIABLE_ROWS(ByHandle, ByHandle(ullHandle), unsigned long long ullHandle)
#undef YX_VARIABLE_ROWS

// ---------------------------------------------------------------------------
// Tests, queries and deletion

bool CYXExecutor::IsVariable(char cScope, const char* szName)
{
    CYXSharedTablesLock lock;
    return FindVariable(ByName(cScope, szName)) != nullptr;
}

bool CYXExecutor::IsArray(char cScope, const char* szName)
{
    CYXSharedTablesLock lock;
    const CYXDatum* pDatum = FindVariable(ByName(cScope, szName));
    return pDatum != nullptr && pDatum->IsArray();
}

bool CYXExecutor::IsSymbol(char cScope, const char* szName)
{
    return IsVariable(cScope, szName) || IsOperator(cScope, szName);
}

char CYXExecutor::GetVariableType(char cScope, const char* szName)
{
    CYXSharedTablesLock lock;
    return TypeLetter(FindVariable(ByName(cScope, szName)));
}

unsigned long long CYXExecutor::GetVariableHandle(char cScope, const char* szName)
{
    CYXSharedTablesLock lock;
    CYXDatum* pDatum = FindVariable(ByName(cScope, szName));
    if (pDatum == nullptr)
        return 0;
    if (pDatum->GetScope() != 'C' && pDatum->GetParentObject() == nullptr)
        pDatum->SetParentObject(this);
    return pDatum->GetObjectHandle();
}

bool CYXExecutor::IsVariableHandle(unsigned long long ullHandle)
{
    CYXSharedTablesLock lock;
    return FindVariable(ByHandle(ullHandle)) != nullptr;
}

bool CYXExecutor::IsArrayHandle(unsigned long long ullHandle)
{
    CYXSharedTablesLock lock;
    const CYXDatum* pDatum = FindVariable(ByHandle(ullHandle));
    return pDatum != nullptr && pDatum->IsArray();
}

char CYXExecutor::GetVariableTypeByHandle(unsigned long long ullHandle)
{
    CYXSharedTablesLock lock;
    return TypeLetter(FindVariable(ByHandle(ullHandle)));
}

// A cosmic variable leaves only through 'C'; 'G' and any other letter delete
// from this executor's table alone. Bodies kept for reuse go first: they may
// hold the variable, which a fresh build would no longer find.
long CYXExecutor::DeleteVariable(char cScope, const char* szName)
{
    YXDropKeptBodies(m_pBodyPools);
    CYXSharedTablesLock lock;
    if (!m_bInitialized)
        return m_lLastError = kErrNotInitialized;
    return m_lLastError = CreationTable(cScope)->DeleteSymbol(szName, true);
}

// The datum leaves the table of its scope by its object ID, so a namesake in
// another table is never the one deleted.
long CYXExecutor::DeleteVariableByHandle(unsigned long long ullHandle)
{
    CYXSharedTablesLock lock;
    CYXDatum* pDatum = FindVariable(ByHandle(ullHandle));
    if (pDatum == nullptr)
        return m_lLastError = kErrUndefinedVariable;
    if (!m_bInitialized)
        return m_lLastError = kErrNotInitialized;
    // The bodies kept in the variable's own context, which the caller holds.
    CYXLinkedObject* pHome = pDatum->GetParentObject();
    if (pHome != nullptr && pHome->HasClassTag(kTagCYXExecutor))
        YXDropKeptBodies(static_cast<CYXExecutor*>(pHome)->m_pBodyPools);
    return m_lLastError = CreationTable(pDatum->GetScope())->DeleteSymbol(pDatum->GetObjectID(), true);
}
