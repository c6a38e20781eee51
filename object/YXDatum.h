#ifndef YXDATUM_H
#define YXDATUM_H

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "YXErrors.h"
#include "YXLinkedObject.h"

class CYXExpression;

// Data type codes (any int is a valid code; unused codes size like 1-byte
// numbers). A datum's type class is itself one of these codes:
// 18 number, 19 string, 20 boolean, 22 date and time, 25 object,
// 26 pointer, 36 none.
enum EYXDataType : int
{
    YXDT_CHAR = 0,
    YXDT_SIGNED_CHAR = 1,
    YXDT_UNSIGNED_CHAR = 2,
    YXDT_BYTE = 3,
    YXDT_SIGNED_BYTE = 4,
    YXDT_UNSIGNED_BYTE = 5,
    YXDT_SHORT = 6,
    YXDT_SIGNED_SHORT = 7,
    YXDT_UNSIGNED_SHORT = 8,
    YXDT_INT = 9,
    YXDT_SIGNED_INT = 10,
    YXDT_UNSIGNED_INT = 11,
    YXDT_LONG = 12,
    YXDT_SIGNED_LONG = 13,
    YXDT_UNSIGNED_LONG = 14,
    YXDT_FLOAT = 15,
    YXDT_REAL = 16,           // double
    YXDT_COMPLEX = 17,        // real and imaginary double
    YXDT_NUMBER = 18,         // double; also the number class
    YXDT_STRING = 19,         // fixed capacity, NUL-terminated; also the string class
    YXDT_BOOLEAN = 20,        // one byte, 1 true, 0 false; also the boolean class
    YXDT_STRING_POINTER = 21, // a string held by pointer in a column
    YXDT_DATE = 22,           // three shorts: year, month, day; also the date and time class
    YXDT_TIME = 23,           // three shorts: hour, minute, second
    YXDT_TIMESTAMP = 24,      // SYXTimeStamp
    YXDT_OBJECT = 25,         // CYXObject*; also the object class
    YXDT_POINTER = 26,        // also the pointer class
    YXDT_LABEL = 32,          // a long
    YXDT_VOID = 34,
    YXDT_ANY = 35,            // parameter declarations
    YXDT_NONE = 36            // no value yet; also the class of an untyped datum
};

// Six shorts, then a 32-bit field compared last.
struct SYXTimeStamp
{
    short sYear;
    short sMonth;
    short sDay;
    short sHour;
    short sMinute;
    short sSecond;
    uint32_t uFraction;
};
static_assert(sizeof(SYXTimeStamp) == 16, "a timestamp is 16 bytes");

// The engine's one value cell: variables, literals, operands, results, arrays
// of one to six dimensions and proxies (views of one element of another
// datum). Storage is owned (allocated here), borrowed (host memory bound by the
// link functions) or, for a proxy, the target's.
//
// Safety rules every operation keeps:
// - no read or write leaves the storage: element numbers are checked against
//   the elements the storage holds, strings are bounded by their capacity;
// - part 1 (imaginary) of a datum that is not complex reads as 0.0 and a write
//   to it fails unless promotion to complex succeeds;
// - a proxy never outlives its view: when its target changes storage the proxy
//   is refreshed, and when the target dies the proxy loses its target (its
//   value reads as no storage) instead of dangling.
//
// Index lists come as an array core (count, const long* or const double*)
// and as variadic wrappers whose indices must be passed as long (or double)
// exactly; the count is checked against the dimension count before any
// variadic argument is read. Double indices are truncated toward zero.
class CYXDatum : public CYXLinkedObject
{
public:
    // Failures are answered as kErrTypeMismatch (part 1 of a datum that
    // cannot be complex), kErrIndexOutOfBounds (bad index list, element or
    // shape) and kErrOutOfMemory (storage could not be allocated).
    static constexpr long kMaxDimensions = 6;
    static constexpr long kDefaultStringCapacity = 256;
    // Cap on the bytes (and elements) of one datum's storage: 1 GiB, which a
    // 32-bit long still holds. Larger shapes are refused.
    static constexpr long kMaxStorageBytes = 0x40000000L;

    CYXDatum();
    CYXDatum(EYXDataType eType, const char* szName);
    // Makes a proxy of the source's element (of the source's target when the
    // source is itself a proxy) and registers it as the target's child
    // (std::bad_alloc when the target has no memory for its child list).
    CYXDatum(const CYXDatum& source);
    // Frees owned storage; a proxy leaves its target's child list; the proxies
    // of this datum lose their target.
    ~CYXDatum() override;
    // Turns this datum into a proxy of the source's target. Self-assignment and
    // assignments that would make the datum view itself are ignored.
    CYXDatum& operator=(CYXDatum& source);

    const char* GetDatumName();
    // False when a name could not be stored for want of memory; the datum
    // is then unnamed.
    bool SetDatumName(const char* szName);

    // Type and storage. The type operations work on the underlying datum (a
    // proxy's target) and refresh its proxies.
    // Types the datum by the type table; owned storage is replaced by zeroed
    // storage for every element (none when it would pass the cap or cannot be
    // allocated); borrowed storage is dropped until memory is bound again.
    long SetDatumType(EYXDataType eType);
    // Promotes a real or number datum to complex, keeping every element's value
    // as its real part; any other request changes nothing. Returns 0, or 3230
    // when the new storage cannot be allocated (the datum then stays as it was).
    long ChangeDatumType(EYXDataType eType);
    // Sets the element size (a string's capacity) when the current one or the
    // new one is 0. On a datum with owned storage the storage follows the new
    // size (none for 0); a proxy, a datum with borrowed storage and a size
    // beyond the cap are refused. True when the size was set. Only strings and
    // untyped datums keep a chosen size when storage is made or bound; every
    // other type's storage has the type's own width.
    bool SetDatumAtomSize(long lSize);
    // Binds memory the datum does not own (a host's variable): owned storage is
    // freed first and the datum stops owning storage. Refused on a proxy (3090).
    long SetValuePointer(void* pMemory);
    // Zero-fills the underlying datum's storage (host memory for a linked one).
    void ClearValue();
    // Bytes SetValue copies from the data: a string's length up to its
    // capacity less one, the component size otherwise.
    long CopyDataLength(const void* pData) const;

    // Values of the current element (part 0 the real part or whole value,
    // part 1 the imaginary part). Part 1 of a datum that is not complex gives
    // the address of a zero field, after promotion to complex when asked.
    // Null when the element has no storage.
    void* GetValue() const { return m_pValue; }
    void* GetValue(long lPart, bool bPromote)
    {
        if (lPart == 0)
            return m_pCurrent;
        if (lPart == 1 && m_eDataType == YXDT_COMPLEX && m_pCurrent != nullptr)
            return m_pCurrent + m_lComponentSize;
        return PartAddress(lPart, bPromote, GetCurrentElement());
    }
    // Copies one component (a string: up to capacity - 1 characters and a
    // terminator; a null text is the empty text) into the current element.
    // Part 1 promotes a datum that is not complex. Returns 0, 3090 when part 1
    // cannot be written, 3210 when the element has no storage.
    long SetValue(long lPart, const void* pData);
    long SetValue(const void* pData) { return StoreValue(0, pData, GetCurrentElement()); }

    // Conversions and tests, reading at the start of the datum's value (a
    // proxy's element).
    static double ConvertToDouble(const CYXDatum* pDatum);
    static void ConvertToTimeStamp(const CYXDatum* pDatum, SYXTimeStamp* pOut);
    // 20 + class of the real part for a real datum, 10 * class of the
    // imaginary part + class of the real part for a complex one, else 0;
    // class 1 negative, 2 zero (also -0.0), 3 positive or NaN.
    long GetDatumComplexity() const;
    static long GetDatumTypeSize(EYXDataType eType);
    // -1, 0 or 1 for this datum against the other (a null other counts as an
    // untyped datum).
    long CompareValue(const CYXDatum* pOther) const;
    bool operator>(const CYXDatum& other) const { return CompareValue(&other) == 1; }
    bool operator>=(const CYXDatum& other) const { return CompareValue(&other) >= 0; }
    bool operator==(const CYXDatum& other) const { return CompareValue(&other) == 0; }
    bool operator<=(const CYXDatum& other) const { return CompareValue(&other) <= 0; }
    bool operator<(const CYXDatum& other) const { return CompareValue(&other) == -1; }

    // Shape. Base and inversion take effect only while the datum is scalar.
    // False only when no memory could be had for them (nothing changed).
    bool SetArrayBase(long lBase);
    bool SetInvertArrayIndices(bool bInvert);
    // Makes an owning datum an array of n dimensions (a string: n - 1, the
    // last value being the capacity of every element; with one value the datum
    // stays a scalar string of that capacity). Refused with 3210 for a datum
    // that already has dimensions, a datum without owned storage, a count
    // outside 1..6 dimensions, an extent below 1 or a size beyond the cap;
    // 3230 when storage cannot be allocated. A refused call changes nothing.
    long SetIsArray(long lCount, const long* plExtents);
    long SetIsArray(long lCount, const double* pdExtents);
    long SetIsArray(long lCount, long lExtent1, ...);
    long SetIsArray(long lCount, double dExtent1, ...);
    // Makes an owning array a scalar again, of one zeroed element of its
    // element size, so that SetIsArray can shape it anew; refused (3210) for
    // a proxy or borrowed storage. 3230 when there is no memory for the
    // element (nothing changed) or a proxy could not be refreshed.
    long DropShape();
    // Replaces an owning datum's storage by zeroed storage for lElements
    // elements, keeping the dimensions.
    long SetIsArray(long lElements);
    // Binds a host array: the host memory holds one element per array element,
    // laid out like owned storage. The datum stops owning storage. The same
    // shape rules as SetIsArray; this is the only way to shape a datum whose
    // storage is not its own.
    long LinkArrayStorage(void* pMemory, long lCount, const long* plExtents);
    // Element count: the product of the extents, 0 for a scalar.
    long GetArraySize() const
    {
        const SYXShape* pShape = Shape();
        return pShape != nullptr ? pShape->lArraySize : 0;
    }
    // Extent of stored dimension k (1-based); 0 outside 1..dimension count.
    long GetArrayDim(long lK) const;

    // Current element. A flat number outside the elements of the shape (only
    // 0 for a scalar) gives 3210; a proxy's value follows its current element.
    long SetCurrentElement(long lFlat);
    long SetCurrentElement(long lCount, const long* plIndices);
    long SetCurrentElement(long lCount, const double* pdIndices);
    long SetCurrentElement(long lCount, long lIndex1, ...);
    long SetCurrentElement(long lCount, double dIndex1, ...);

    // Element access by index list: 3210, -1 or null for a bad list.
    long VerifyElement(long lCount, const long* plIndices) const;
    long VerifyElement(long lCount, const double* pdIndices) const;
    long VerifyElement(long lCount, long lIndex1, ...) const;
    long VerifyElement(long lCount, double dIndex1, ...) const;
    long GetFlatIndex(long lCount, const long* plIndices) const;
    long GetFlatIndex(long lCount, const double* pdIndices) const;
    long GetFlatIndex(long lCount, long lIndex1, ...) const;
    long GetFlatIndex(long lCount, double dIndex1, ...) const;
    void* GetValue(long lPart, bool bPromote, long lCount, const long* plIndices);
    void* GetValue(long lPart, bool bPromote, long lCount, const double* pdIndices);
    void* GetValue(long lPart, bool bPromote, long lCount, long lIndex1, ...);
    void* GetValue(long lPart, bool bPromote, long lCount, double dIndex1, ...);
    long SetValue(long lPart, const void* pData, long lCount, const long* plIndices);
    long SetValue(long lPart, const void* pData, long lCount, const double* pdIndices);
    long SetValue(long lPart, const void* pData, long lCount, long lIndex1, ...);
    long SetValue(long lPart, const void* pData, long lCount, double dIndex1, ...);

    // Element access by flat number: null (3210) outside [0, element count);
    // for a scalar the number is ignored.
    void* GetValue(long lPart, bool bPromote, long lFlat);
    long SetValue(long lPart, const void* pData, long lFlat);

    // Proxies. UpdateFromProxyTarget refreshes one proxy from its target (type,
    // sizes, dimensions, base, inversion and element address);
    // UpdateProxyDatums refreshes every proxy of this datum. kErrOutOfMemory
    // when a proxy's dimensions could not be copied: it is then scalar until
    // refreshed again.
    long UpdateFromProxyTarget();
    long UpdateProxyDatums();

    // Fields
    EYXDataType GetDatumType() const { return m_eDataType; }
    EYXDataType GetDatumClass() const { return m_eTypeClass; }
    long GetDatumAtomSize() const { return m_lElementSize; }
    long GetComponentSize() const { return m_lComponentSize; }
    long GetChangeCount() const { return m_lChangeCount; }
    CYXExpression* GetOwner() const { return m_pOwner; }
    void SetOwner(CYXExpression* pOwner) { m_pOwner = pOwner; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly; }
    bool IsIntegerLiteral() const { return m_bIntegerLiteral; }
    void SetIntegerLiteral(bool bInteger) { m_bIntegerLiteral = bInteger; }
    bool GetSecondLiteralFlag() const { return m_bSecondLiteralFlag; }
    void SetSecondLiteralFlag(bool bFlag) { m_bSecondLiteralFlag = bFlag; }
    // Declared as an array whose extents its first declaration run gives
    // ("number a[3]" built, not run yet): a declaration of it that runs
    // before that one may shape it. An operator body's array is pending
    // again at the start of every call.
    bool IsShapePending() const { return m_bShapePending; }
    void SetShapePending(bool bPending) { m_bShapePending = bPending; }
    char GetScope() const { return m_cScope; }
    void SetScope(char cScope) { m_cScope = cScope; }
    bool OwnsStorage() const { return m_bOwnsStorage; }
    // A scalar typed to hold a value in storage of its own that it could not
    // get (the allocation its typing made was refused).
    bool LacksStorage() const
    {
        return m_bOwnsStorage && !m_bProxy && m_lDimensionCount == 0 && m_lElementSize > 0 && m_pValue == nullptr;
    }
    // Changing the flag drops the current storage (freed when it was owned),
    // so owned memory is never leaked and borrowed memory never freed.
    void SetOwnsStorage(bool bOwns);
    bool IsUndeclared() const { return m_bUndeclared; }
    void SetUndeclared(bool bUndeclared) { m_bUndeclared = bUndeclared; }
    bool IsExpressionOwned() const { return m_bExpressionOwned; }
    void SetExpressionOwned(bool bOwned) { m_bExpressionOwned = bOwned; }
    bool IsLinked() const { return m_bLinked; }
    void SetLinked(bool bLinked) { m_bLinked = bLinked; }
    bool IsProxy() const { return m_bProxy; }
    CYXDatum* GetProxyTarget() const
    {
        const SYXShape* pShape = Shape();
        return pShape != nullptr ? pShape->pProxyTarget : nullptr;
    }
    // The datum that holds the storage: a proxy's target (null for a proxy
    // whose target is gone), the datum itself otherwise.
    CYXDatum* GetUnderlyingDatum();
    bool IsArray() const { return m_lDimensionCount > 0; }
    long GetDimensionCount() const { return m_lDimensionCount; }
    long GetArrayBase() const
    {
        const SYXShape* pShape = Shape();
        return pShape != nullptr ? pShape->lArrayBase : 0;
    }
    bool GetInvertArrayIndices() const
    {
        const SYXShape* pShape = Shape();
        return pShape != nullptr && pShape->bInvertIndices;
    }
    long GetCurrentElement() const
    {
        const SYXShape* pShape = Shape();
        return pShape != nullptr ? pShape->lCurrentElement : 0;
    }

protected:
    // The fields only arrays and proxies use join the name, child list and
    // handle in the record made on first need; a scalar datum that is no
    // proxy reads them as their defaults (no dimensions, base 0, no
    // inversion, element 0, no target). Every datum with dimensions or a
    // target has the record.
    struct SYXShape : SYXLinks
    {
        long* plDimensions = nullptr;  // extents in stored order, then 1
        long lArrayBase = 0;
        CYXDatum* pProxyTarget = nullptr;
        int32_t lArraySize = 0;  // product of the extents, 0 for a scalar
        int32_t lCurrentElement = 0;
        bool bInvertIndices = false;
    };
    static_assert(std::is_trivially_destructible<SYXShape>::value, "the root frees records without a destructor");
    SYXRecord* NewRecord() const override;

private:
    const SYXShape* Shape() const { return static_cast<const SYXShape*>(Record()); }
    SYXShape* Shape() { return static_cast<SYXShape*>(Record()); }
    SYXShape* MakeShape() { return static_cast<SYXShape*>(MakeRecord()); }
    // Element lFlat becomes the current one (no check).
    bool StoreCurrentElement(long lFlat);
    char* ElementAddress(long lFlat) const;
    char* PartAddress(long lPart, bool bPromote, long lFlat);
    long StoreValue(long lPart, const void* pData, long lFlat);
    void SyncCurrent();
    long ShapeElementCount() const { return m_lDimensionCount > 0 ? GetArraySize() : 1; }
    bool FlatInShape(long lFlat) const { return lFlat >= 0 && lFlat < ShapeElementCount(); }
    long FlatFromIndexList(long lCount, const long* plIndices) const;
    long FlatFromIndexList(long lCount, const double* pdIndices) const;
    long FlatFromArguments(long lCount, long lIndex1, va_list ap) const;
    long FlatFromArguments(long lCount, double dIndex1, va_list ap) const;
    long SelectFlat(long lFlat);
    void* ValueAtFlat(long lPart, bool bPromote, long lFlat);
    long StoreAtFlat(long lPart, const void* pData, long lFlat);
    long ApplyType(EYXDataType eType);
    long PromoteToComplex();
    long CompareSameType(const CYXDatum& other) const;
    long StorageElementSize() const;
    void ReplaceStorage(char* pNew, long lElements, bool bOwned);
    char* NewStorage(long lBytes, long lElements);
    void FreeOwned(char* pStorage);
    long Reshape(long lCount, const long* plExtents, void* pBorrowed);
    void AttachToTarget(const CYXDatum& source);
    bool CopyShapeFrom(const CYXDatum& source);
    void DetachProxies();
    void LeaveTarget();

    // Pointers first, then the sizes and counts (32 bits: storage is capped at
    // 1 GiB, so no size, element count or element number needs more; 8 bits
    // for a component of at most 16 bytes and at most kMaxDimensions
    // dimensions), then the types and flags packed together. The two literal
    // flags, written only when a literal is built, share one byte with the
    // pending-shape flag.
    char* m_pValue = nullptr;    // storage; for a proxy its element in the target's storage
    char* m_pCurrent = nullptr;  // part 0 of the current element, null without storage
    CYXExpression* m_pOwner = nullptr;
    long m_lElementSize : 32;   // a string's capacity including its terminator
    long m_lElementsHeld : 32;  // elements the storage holds (owned or borrowed)
    long m_lChangeCount : 32;
    long m_lComponentSize : 8;
    long m_lDimensionCount : 8;
    EYXDataType m_eDataType : 8;
    EYXDataType m_eTypeClass : 8;
    bool m_bReadOnly = false;
    bool m_bIntegerLiteral : 1;
    bool m_bSecondLiteralFlag : 1;
    bool m_bShapePending : 1;
    char m_cScope = 'D';
    bool m_bOwnsStorage = true;
    bool m_bUndeclared = false;
    bool m_bExpressionOwned = false;
    bool m_bProxy = false;
    bool m_bLinked = false;
    // Owned storage of one element of at most kInlineBytes (a number, a
    // complex number, a boolean) is held here rather than on the heap.
    static constexpr long kInlineBytes = 2 * sizeof(double);
    alignas(double) char m_acInline[kInlineBytes] = {};
};

#endif
