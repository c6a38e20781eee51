#include "YXDatum.h"

#include "YXAllocation.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <new>

#include "YXConvert.h"

namespace
{
// How two values of the same type compare.
enum ECompareKind : unsigned char
{
    kCmpSigned,    // signed integer of the element width (unsigned codes too)
    kCmpReal,      // float or double: NaN on either side compares equal
    kCmpComplex,   // signed modulus
    kCmpString,    // bytes up to the terminator, bounded by the capacity
    kCmpBoolean,
    kCmpTimeStamp, // dates, times and timestamps through SYXTimeStamp
    kCmpObject,    // object IDs, unsigned
    kCmpBytes      // element bytes as unsigned bytes
};

// How ConvertToDouble reads a value.
enum EReadKind : unsigned char
{
    kReadNone,
    kReadInt8,
    kReadInt16,
    kReadInt32,
    kReadLong,
    kReadFloat,
    kReadDouble,
    kReadBoolean
};

struct SYXTypeRow
{
    long lElementSize;   // bytes per element (a string's default capacity is chosen apart)
    long lComponentSize; // bytes per value part
    EYXDataType eClass;
    long lTypeSize;      // GetDatumTypeSize
    ECompareKind eCompare;
    EReadKind eRead;
};

constexpr long kLong = sizeof(long);
constexpr long kPointer = sizeof(void*);

// One row per type code 0..36; codes the engine does not use take kOtherType.
const SYXTypeRow kTypeTable[] = {
    /* 0 char           */ {1, 1, YXDT_NUMBER, 1, kCmpSigned, kReadInt8},
    /* 1 signed char    */ {1, 1, YXDT_NUMBER, 1, kCmpSigned, kReadInt8},
    /* 2 unsigned char  */ {1, 1, YXDT_NUMBER, 1, kCmpSigned, kReadInt8},
    /* 3 byte           */ {1, 1, YXDT_NUMBER, 1, kCmpSigned, kReadInt8},
    /* 4 signed byte    */ {1, 1, YXDT_NUMBER, 1, kCmpSigned, kReadInt8},
    /* 5 unsigned byte  */ {1, 1, YXDT_NUMBER, 1, kCmpSigned, kReadInt8},
    /* 6 short          */ {2, 2, YXDT_NUMBER, 2, kCmpSigned, kReadInt16},
    /* 7 signed short   */ {2, 2, YXDT_NUMBER, 2, kCmpSigned, kReadInt16},
    /* 8 unsigned short */ {2, 2, YXDT_NUMBER, 2, kCmpSigned, kReadInt16},
    /* 9 int            */ {4, 4, YXDT_NUMBER, kLong, kCmpSigned, kReadInt32},
    /* 10 signed int    */ {4, 4, YXDT_NUMBER, kLong, kCmpSigned, kReadInt32},
    /* 11 unsigned int  */ {4, 4, YXDT_NUMBER, kLong, kCmpSigned, kReadInt32},
    /* 12 long          */ {kLong, kLong, YXDT_NUMBER, kLong, kCmpSigned, kReadLong},
    /* 13 signed long   */ {kLong, kLong, YXDT_NUMBER, kLong, kCmpSigned, kReadLong},
    /* 14 unsigned long */ {kLong, kLong, YXDT_NUMBER, kLong, kCmpSigned, kReadLong},
    /* 15 float         */ {4, 4, YXDT_NUMBER, 4, kCmpReal, kReadFloat},
    /* 16 real          */ {8, 8, YXDT_NUMBER, 16, kCmpReal, kReadDouble},
    /* 17 complex       */ {16, 8, YXDT_NUMBER, 16, kCmpComplex, kReadDouble},
    /* 18 number        */ {8, 8, YXDT_NUMBER, 0, kCmpReal, kReadDouble},
    /* 19 string        */ {CYXDatum::kDefaultStringCapacity, 1, YXDT_STRING, 0, kCmpString, kReadNone},
    /* 20 boolean       */ {1, 1, YXDT_BOOLEAN, 1, kCmpBoolean, kReadBoolean},
    /* 21 string ptr    */ {1, 1, YXDT_NUMBER, 0, kCmpString, kReadNone},
    /* 22 date          */ {6, 6, YXDT_DATE, 6, kCmpTimeStamp, kReadNone},
    /* 23 time          */ {6, 6, YXDT_DATE, 6, kCmpTimeStamp, kReadNone},
    /* 24 timestamp     */ {16, 16, YXDT_DATE, 16, kCmpTimeStamp, kReadNone},
    /* 25 object        */ {kPointer, kPointer, YXDT_OBJECT, kPointer, kCmpObject, kReadNone},
    /* 26 pointer       */ {kPointer, kPointer, YXDT_POINTER, 0, kCmpBytes, kReadNone},
    /* 27 unused        */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 28 unused        */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 29 unused        */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 30 unused        */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 31 unused        */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 32 label         */ {kLong, kLong, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 33 unused        */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 34 void          */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 35 any           */ {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone},
    /* 36 none          */ {0, 0, YXDT_NONE, 0, kCmpBytes, kReadNone},
};
static_assert(sizeof(kTypeTable) / sizeof(kTypeTable[0]) == YXDT_NONE + 1,
              "one row per type code 0..36");
const SYXTypeRow kOtherType = {1, 1, YXDT_NUMBER, 0, kCmpBytes, kReadNone};

const SYXTypeRow& TypeRow(EYXDataType eType)
{
    const unsigned long ulCode = static_cast<unsigned long>(eType);
    return ulCode <= YXDT_NONE ? kTypeTable[ulCode] : kOtherType;
}

// Bytes of lElements elements of lSize bytes; -1 on overflow or past the cap.
long StorageBytes(long lElements, long lSize)
{
    long lBytes = 0;
    if (lElements < 0 || lSize < 0 || __builtin_mul_overflow(lElements, lSize, &lBytes) ||
        lBytes > CYXDatum::kMaxStorageBytes)
        return -1;
    return lBytes;
}

// Zeroed storage of lBytes bytes; null for 0 bytes or when allocation fails.
char* AllocateZeroed(long lBytes)
{
    return lBytes > 0 ? static_cast<char*>(YXCalloc(static_cast<size_t>(lBytes), 1)) : nullptr;
}

template <typename T>
T ReadAs(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

template <typename T>
long ThreeWay(T a, T b)
{
    return a > b ? 1 : (b > a ? -1 : 0);
}

long long ReadSigned(const char* p, long lWidth)
{
    switch (lWidth)
    {
    case 1: return ReadAs<int8_t>(p);
    case 2: return ReadAs<int16_t>(p);
    case 4: return ReadAs<int32_t>(p);
    default: return ReadAs<int64_t>(p);
    }
}

// The modulus of a complex value, negative when its real part is.
double SignedModulus(const char* p)
{
    const double dRe = ReadAs<double>(p);
    const double dIm = ReadAs<double>(p + sizeof(double));
    const double dModulus = std::sqrt(dRe * dRe + dIm * dIm);
    return dRe < 0 ? -dModulus : dModulus;
}

// Texts compare byte-wise up to their terminator; a text without one ends at
// its capacity.
long CompareTexts(const char* pA, long lCapacityA, const char* pB, long lCapacityB)
{
    const size_t nA = strnlen(pA, static_cast<size_t>(lCapacityA));
    const size_t nB = strnlen(pB, static_cast<size_t>(lCapacityB));
    const int iBytes = std::memcmp(pA, pB, nA < nB ? nA : nB);
    if (iBytes != 0)
        return iBytes > 0 ? 1 : -1;
    return ThreeWay(nA, nB);
}

long CompareTimeStamps(const SYXTimeStamp& a, const SYXTimeStamp& b)
{
    if (a.sYear != b.sYear)
        return ThreeWay(a.sYear, b.sYear);
    const unsigned short aFields[] = {static_cast<unsigned short>(a.sMonth),
        static_cast<unsigned short>(a.sDay), static_cast<unsigned short>(a.sHour),
        static_cast<unsigned short>(a.sMinute), static_cast<unsigned short>(a.sSecond)};
    const unsigned short bFields[] = {static_cast<unsigned short>(b.sMonth),
        static_cast<unsigned short>(b.sDay), static_cast<unsigned short>(b.sHour),
        static_cast<unsigned short>(b.sMinute), static_cast<unsigned short>(b.sSecond)};
    for (int i = 0; i < 5; ++i)
        if (aFields[i] != bFields[i])
            return ThreeWay(aFields[i], bFields[i]);
    return ThreeWay(a.uFraction, b.uFraction);
}

// Object IDs, unsigned; a null object lies below every object.
long CompareObjects(const char* pA, const char* pB)
{
    const CYXObject* pObjectA = ReadAs<const CYXObject*>(pA);
    const CYXObject* pObjectB = ReadAs<const CYXObject*>(pB);
    if (pObjectA == nullptr || pObjectB == nullptr)
        return ThreeWay(pObjectA != nullptr, pObjectB != nullptr);
    return ThreeWay(static_cast<unsigned long>(pObjectA->GetObjectID()),
                    static_cast<unsigned long>(pObjectB->GetObjectID()));
}

// 1 negative, 2 zero (also -0.0), 3 positive or NaN.
long SignClass(double d)
{
    return d < 0 ? 1 : (d == 0 ? 2 : 3);
}

long IndexOf(long lIndex) { return lIndex; }
long IndexOf(double dIndex) { return YXTruncToLong(dIndex); }

// Reads the rest of a variadic index list whose first value is named.
template <typename T>
void GatherIndices(long lCount, T first, va_list ap, long* plOut)
{
    plOut[0] = IndexOf(first);
    for (long i = 1; i < lCount; ++i)
        plOut[i] = IndexOf(va_arg(ap, T));
}
}

// ---------------------------------------------------------------------------
// Construction

CYXDatum::CYXDatum()
    : m_lElementSize(0), m_lElementsHeld(0), m_lChangeCount(0), m_lComponentSize(0), m_lDimensionCount(0),
      m_eDataType(YXDT_NONE), m_eTypeClass(YXDT_NONE), m_bIntegerLiteral(false), m_bSecondLiteralFlag(false),
      m_bShapePending(false)
{
    SetClassTag(kTagCYXDatum);
    SetOwnsChildren(false);
}

CYXDatum::CYXDatum(EYXDataType eType, const char* szName) : CYXDatum()
{
    if (szName != nullptr)
        SetObjectName(szName);
    SetDatumType(eType);
}

CYXDatum::CYXDatum(const CYXDatum& source) : CYXDatum() { AttachToTarget(source); }

CYXObject::SYXRecord* CYXDatum::NewRecord() const
{
    void* pMemory = YXMalloc(sizeof(SYXShape));
    return pMemory != nullptr ? new (pMemory) SYXShape() : nullptr;
}

CYXDatum::~CYXDatum()
{
    if (m_bOwnsStorage && !m_bProxy)
        FreeOwned(m_pValue);
    if (SYXShape* pShape = Shape())
        delete[] pShape->plDimensions;
    LeaveTarget();
    if (!GetOwnsChildren())
        DetachProxies();
}

CYXDatum& CYXDatum::operator=(CYXDatum& source)
{
    const CYXDatum* pTarget = source.m_bProxy ? source.GetProxyTarget() : &source;
    if (&source == this || pTarget == this)
        return *this;
    if (m_bOwnsStorage && !m_bProxy)
        FreeOwned(m_pValue);
    m_pValue = nullptr;
    m_pCurrent = nullptr;
    m_lElementsHeld = 0;
    if (SYXShape* pShape = Shape()) {
        delete[] pShape->plDimensions;
        pShape->plDimensions = nullptr;
        pShape->lArraySize = 0;
    }
    m_lDimensionCount = 0;
    if (GetOwnsChildren())
        DestroyChildren();
    else
        DetachProxies();
    LeaveTarget();
    SetParentObject(nullptr);
    SetPreviousObject(nullptr);
    SetNextObject(nullptr);
    ReleaseChildren(nullptr);
    AttachToTarget(source);
    return *this;
}

const char* CYXDatum::GetDatumName()
{
    return GetObjectName(nullptr);
}

bool CYXDatum::SetDatumName(const char* szName)
{
    // A name that reads back empty was not stored.
    return szName == nullptr || szName[0] == '\0' || SetObjectName(szName)[0] != '\0';
}

// A target is never a proxy: a datum that becomes a proxy first lets its own
// proxies go.
CYXDatum* CYXDatum::GetUnderlyingDatum() { return m_bProxy ? GetProxyTarget() : this; }

// ---------------------------------------------------------------------------
// Storage

// The address of element lFlat in the storage (the target's for a proxy);
// null when the storage does not hold that element.
char* CYXDatum::ElementAddress(long lFlat) const
{
    const CYXDatum* pHolder = m_bProxy ? GetProxyTarget() : this;
    if (pHolder == nullptr || pHolder->m_pValue == nullptr || pHolder->m_lElementSize <= 0 ||
        lFlat < 0 || lFlat >= pHolder->m_lElementsHeld)
        return nullptr;
    return pHolder->m_pValue + lFlat * pHolder->m_lElementSize;
}

// Recomputes the cached address of the current element; a proxy's value
// pointer is that address.
void CYXDatum::SyncCurrent()
{
    const long lCurrent = GetCurrentElement();
    m_pCurrent = FlatInShape(lCurrent) ? ElementAddress(lCurrent) : nullptr;
    if (m_bProxy)
        m_pValue = m_pCurrent;
}

// Bytes per element that new or bound storage is laid out with: a string's
// chosen capacity (and whatever an untyped datum was given), otherwise the
// type's own width, so that a size chosen with SetDatumAtomSize never makes a
// number narrower than its reads and writes.
long CYXDatum::StorageElementSize() const
{
    const long lTypeWidth = TypeRow(m_eDataType).lElementSize;
    return m_eDataType == YXDT_STRING || lTypeWidth == 0 ? m_lElementSize : lTypeWidth;
}

// Zeroed owned storage for lElements elements of lBytes in all: the inline
// cell for one element that fits it, else a heap block (null for 0 bytes or
// when allocation fails).
char* CYXDatum::NewStorage(long lBytes, long lElements)
{
    if (lBytes > 0 && lBytes <= kInlineBytes && lElements <= 1) {
        std::memset(m_acInline, 0, sizeof(m_acInline));
        return m_acInline;
    }
    return AllocateZeroed(lBytes);
}

void CYXDatum::FreeOwned(char* pStorage)
{
    if (pStorage != m_acInline)
        std::free(pStorage);
}

// Puts new storage in place of the old one, freeing the old one when it was
// owned. Never used on a proxy, whose value lies in its target.
void CYXDatum::ReplaceStorage(char* pNew, long lElements, bool bOwned)
{
    if (m_bOwnsStorage && m_pValue != pNew)
        FreeOwned(m_pValue);
    m_pValue = pNew;
    m_lElementsHeld = pNew != nullptr ? lElements : 0;
    m_bOwnsStorage = bOwned;
    SyncCurrent();
}

long CYXDatum::SetDatumType(EYXDataType eType)
{
    CYXDatum* pUnderlying = GetUnderlyingDatum();
    return pUnderlying != nullptr ? pUnderlying->ApplyType(eType) : 0;
}

// Types this (non-proxy) datum by the table. Owned storage is replaced by
// zeroed storage for every element; a size past the cap or a failed allocation
// leaves the datum typed but without storage. Borrowed storage is dropped.
long CYXDatum::ApplyType(EYXDataType eType)
{
    const SYXTypeRow& row = TypeRow(eType);
    m_eDataType = eType;
    m_eTypeClass = row.eClass;
    if (eType != YXDT_STRING || m_lElementSize < 1)
        m_lElementSize = row.lElementSize;
    m_lComponentSize = row.lComponentSize;
    if (m_bOwnsStorage)
    {
        const long lElements = ShapeElementCount();
        ReplaceStorage(NewStorage(StorageBytes(lElements, m_lElementSize), lElements), lElements, true);
    }
    else
    {
        ReplaceStorage(nullptr, 0, false);
    }
    return UpdateProxyDatums();
}

long CYXDatum::ChangeDatumType(EYXDataType eType)
{
    CYXDatum* pUnderlying = GetUnderlyingDatum();
    if (pUnderlying == nullptr || eType != YXDT_COMPLEX ||
        (pUnderlying->m_eDataType != YXDT_REAL && pUnderlying->m_eDataType != YXDT_NUMBER))
        return 0;
    return pUnderlying->PromoteToComplex();
}

// Real to complex in new owned storage: each element's value becomes the real
// part of the same element. A linked datum leaves the host's memory. When the
// new storage cannot be had, nothing changes.
long CYXDatum::PromoteToComplex()
{
    const long lElements =
        m_lElementSize == 0 ? 0 : (m_pValue != nullptr ? m_lElementsHeld : ShapeElementCount());
    const long lBytes = StorageBytes(lElements, 2 * sizeof(double));
    // The real parts are read before the new storage is made: a scalar's old
    // and new storage may both be the inline cell.
    const long lCopied = m_pValue != nullptr ? m_lElementsHeld : 0;
    double dScalar = 0.0;
    if (lCopied > 0)
        std::memcpy(&dScalar, m_pValue, sizeof(double));
    char* pNew = NewStorage(lBytes, lElements);
    if (lBytes < 0 || (lBytes > 0 && pNew == nullptr))
        return kErrOutOfMemory;
    if (pNew == m_acInline) {
        if (lCopied > 0)
            std::memcpy(pNew, &dScalar, sizeof(double));
    } else {
        for (long i = 0; i < lCopied && i < lElements; ++i)
            std::memcpy(pNew + i * 2 * sizeof(double), m_pValue + i * m_lElementSize, sizeof(double));
    }
    ++m_lChangeCount;
    m_eDataType = YXDT_COMPLEX;
    m_eTypeClass = YXDT_NUMBER;
    m_lElementSize = 2 * sizeof(double);
    m_lComponentSize = sizeof(double);
    m_bLinked = false;
    ReplaceStorage(pNew, lElements, true);
    return UpdateProxyDatums();
}

bool CYXDatum::SetDatumAtomSize(long lSize)
{
    if (m_bProxy || lSize < 0 || lSize > kMaxStorageBytes)
        return false;
    if (m_lElementSize != 0 && lSize != 0)
        return false;
    if (m_pValue != nullptr && m_lElementSize != lSize)
    {
        // Storage exists only with a non-zero size, so the new size is 0: owned
        // storage is released; host memory cannot be resized.
        if (!m_bOwnsStorage)
            return false;
        m_lElementSize = 0;
        ReplaceStorage(nullptr, 0, true);
        UpdateProxyDatums();
        return true;
    }
    m_lElementSize = lSize;
    return true;
}

long CYXDatum::SetValuePointer(void* pMemory)
{
    if (m_bProxy)
        return kErrTypeMismatch;
    m_lElementSize = StorageElementSize();
    ReplaceStorage(static_cast<char*>(pMemory), ShapeElementCount(), false);
    UpdateProxyDatums();
    return 0;
}

void CYXDatum::SetOwnsStorage(bool bOwns)
{
    if (m_bProxy || bOwns == m_bOwnsStorage)
        return;
    ReplaceStorage(nullptr, 0, bOwns);
    UpdateProxyDatums();
}

void CYXDatum::ClearValue()
{
    CYXDatum* pUnderlying = GetUnderlyingDatum();
    if (pUnderlying == nullptr || pUnderlying->m_pValue == nullptr || pUnderlying->m_lElementSize <= 0)
        return;
    std::memset(pUnderlying->m_pValue, 0,
                static_cast<size_t>(pUnderlying->m_lElementsHeld * pUnderlying->m_lElementSize));
}

// ---------------------------------------------------------------------------
// Values

long CYXDatum::CopyDataLength(const void* pData) const
{
    if (m_eDataType != YXDT_STRING)
        return m_lComponentSize;
    if (pData == nullptr || m_lElementSize < 1)
        return 0;
    return static_cast<long>(strnlen(static_cast<const char*>(pData), m_lElementSize - 1));
}

// Part lPart of element lFlat; part 1 of a datum that is not complex (after
// promotion when asked) is the zero field.
char* CYXDatum::PartAddress(long lPart, bool bPromote, long lFlat)
{
    if (lPart == 0)
        return ElementAddress(lFlat);
    if (lPart != 1)
        return nullptr;
    if (m_eDataType != YXDT_COMPLEX && bPromote)
        ChangeDatumType(YXDT_COMPLEX);
    if (m_eDataType != YXDT_COMPLEX)
    {
        // The imaginary part of a real value reads as 0. The zero lives per
        // thread, not in the datum, so threads reading one shared (cosmic)
        // variable at once write nothing shared.
        thread_local double tls_dZero;
        tls_dZero = 0.0;
        return reinterpret_cast<char*>(&tls_dZero);
    }
    char* pElement = ElementAddress(lFlat);
    return pElement != nullptr ? pElement + m_lComponentSize : nullptr;
}

// Copies data into part lPart of element lFlat (a valid element number).
long CYXDatum::StoreValue(long lPart, const void* pData, long lFlat)
{
    if (lPart != 0 && lPart != 1)
        return kErrIndexOutOfBounds;
    if (lPart == 1 && m_eDataType != YXDT_COMPLEX)
    {
        ChangeDatumType(YXDT_COMPLEX);
        if (m_eDataType != YXDT_COMPLEX)
            return kErrTypeMismatch;
    }
    char* pElement = ElementAddress(lFlat);
    if (pElement == nullptr)
        return kErrIndexOutOfBounds;
    char* pTarget = pElement + lPart * m_lComponentSize;
    if (m_eDataType == YXDT_STRING)
    {
        const long lLength = CopyDataLength(pData);
        if (lLength > 0)
            std::memmove(pTarget, pData, static_cast<size_t>(lLength));
        pTarget[lLength] = '\0';
        return 0;
    }
    if (pData == nullptr)
        return kErrTypeMismatch;
    std::memmove(pTarget, pData, static_cast<size_t>(m_lComponentSize));
    return 0;
}

long CYXDatum::SetValue(long lPart, const void* pData)
{
    // The common case first: one double into a real or complex element.
    if (pData != nullptr && m_pCurrent != nullptr &&
        ((lPart == 0 && (m_eDataType == YXDT_REAL || m_eDataType == YXDT_NUMBER ||
                         m_eDataType == YXDT_COMPLEX)) ||
         (lPart == 1 && m_eDataType == YXDT_COMPLEX)))
    {
        std::memcpy(m_pCurrent + lPart * static_cast<long>(sizeof(double)), pData, sizeof(double));
        return 0;
    }
    return StoreValue(lPart, pData, GetCurrentElement());
}

void* CYXDatum::GetValue(long lPart, bool bPromote, long lFlat)
{
    if (m_lDimensionCount == 0)
        lFlat = 0;
    else if (!FlatInShape(lFlat))
        return nullptr;
    return PartAddress(lPart, bPromote, lFlat);
}

long CYXDatum::SetValue(long lPart, const void* pData, long lFlat)
{
    if (m_lDimensionCount == 0)
        lFlat = 0;
    else if (!FlatInShape(lFlat))
        return kErrIndexOutOfBounds;
    return StoreValue(lPart, pData, lFlat);
}

// ---------------------------------------------------------------------------
// Conversions and comparison

double CYXDatum::ConvertToDouble(const CYXDatum* pDatum)
{
    if (pDatum == nullptr || pDatum->m_pValue == nullptr)
        return 0.0;
    const char* p = pDatum->m_pValue;
    const long lSize = pDatum->m_lElementSize;
    switch (TypeRow(pDatum->m_eDataType).eRead)
    {
    case kReadInt8: return lSize >= 1 ? ReadAs<int8_t>(p) : 0.0;
    case kReadInt16: return lSize >= 2 ? ReadAs<int16_t>(p) : 0.0;
    case kReadInt32: return lSize >= 4 ? ReadAs<int32_t>(p) : 0.0;
    case kReadLong: return lSize >= kLong ? static_cast<double>(ReadAs<long>(p)) : 0.0;
    case kReadFloat: return lSize >= 4 ? static_cast<double>(ReadAs<float>(p)) : 0.0;
    case kReadDouble: return lSize >= 8 ? ReadAs<double>(p) : 0.0;
    case kReadBoolean: return lSize >= 1 && p[0] != 0 ? 1.0 : 0.0;
    default: return 0.0;
    }
}

void CYXDatum::ConvertToTimeStamp(const CYXDatum* pDatum, SYXTimeStamp* pOut)
{
    if (pOut == nullptr)
        return;
    *pOut = SYXTimeStamp{0, 0, 0, 0, 0, 0, 0};
    if (pDatum == nullptr || pDatum->m_pValue == nullptr)
        return;
    const char* p = pDatum->m_pValue;
    const long lSize = pDatum->m_lElementSize;
    if (pDatum->m_eDataType == YXDT_DATE && lSize >= 6)
        std::memcpy(&pOut->sYear, p, 3 * sizeof(short));
    else if (pDatum->m_eDataType == YXDT_TIME && lSize >= 6)
        std::memcpy(&pOut->sHour, p, 3 * sizeof(short));
    else if (pDatum->m_eDataType == YXDT_TIMESTAMP && lSize >= 16)
        std::memcpy(pOut, p, sizeof(SYXTimeStamp));
}

long CYXDatum::GetDatumComplexity() const
{
    if (m_pValue == nullptr)
        return 0;
    const double dRe = ReadAs<double>(m_pValue);
    if (m_eDataType == YXDT_REAL)
        return 20 + SignClass(dRe);
    if (m_eDataType == YXDT_COMPLEX)
        return 10 * SignClass(ReadAs<double>(m_pValue + sizeof(double))) + SignClass(dRe);
    return 0;
}

long CYXDatum::GetDatumTypeSize(EYXDataType eType)
{
    return TypeRow(eType).lTypeSize;
}

// A number-class value as the double it compares as.
static double ComparableNumber(const CYXDatum* pDatum)
{
    if (pDatum->GetDatumType() == YXDT_COMPLEX && pDatum->GetValue() != nullptr)
        return SignedModulus(static_cast<const char*>(pDatum->GetValue()));
    return CYXDatum::ConvertToDouble(pDatum);
}

long CYXDatum::CompareValue(const CYXDatum* pOther) const
{
    // A missing datum compares as an untyped one (type 36, element size 0).
    if (pOther == nullptr)
        return m_eDataType == YXDT_NONE ? 0 : -1;
    if (m_eDataType == pOther->m_eDataType)
        return CompareSameType(*pOther);
    if (m_eTypeClass != pOther->m_eTypeClass)
        return pOther->m_lElementSize > m_lElementSize ? 1 : -1;
    if (m_eTypeClass == YXDT_NUMBER)
        return ThreeWay(ComparableNumber(this), ComparableNumber(pOther));
    if (m_eTypeClass == YXDT_DATE)
    {
        SYXTimeStamp a, b;
        ConvertToTimeStamp(this, &a);
        ConvertToTimeStamp(pOther, &b);
        return CompareTimeStamps(a, b);
    }
    return 0;
}

// Both datums have this datum's type; each is read at the start of its value.
// A datum without storage lies below one with storage.
long CYXDatum::CompareSameType(const CYXDatum& other) const
{
    const char* pA = m_pValue;
    const char* pB = other.m_pValue;
    if (pA == nullptr || pB == nullptr)
        return ThreeWay(pA != nullptr, pB != nullptr);
    const long lSize = m_lElementSize < other.m_lElementSize ? m_lElementSize : other.m_lElementSize;
    switch (TypeRow(m_eDataType).eCompare)
    {
    case kCmpSigned: return ThreeWay(ReadSigned(pA, lSize), ReadSigned(pB, lSize));
    case kCmpReal:
        if (m_eDataType == YXDT_FLOAT)
            return ThreeWay(ReadAs<float>(pA), ReadAs<float>(pB));
        return ThreeWay(ReadAs<double>(pA), ReadAs<double>(pB));
    case kCmpComplex: return ThreeWay(SignedModulus(pA), SignedModulus(pB));
    case kCmpString: return CompareTexts(pA, m_lElementSize, pB, other.m_lElementSize);
    case kCmpBoolean:
        if (pA[0] == pB[0])
            return 0;
        return pA[0] == 1 ? 1 : -1;
    case kCmpTimeStamp:
    {
        SYXTimeStamp a, b;
        ConvertToTimeStamp(this, &a);
        ConvertToTimeStamp(&other, &b);
        return CompareTimeStamps(a, b);
    }
    case kCmpObject: return CompareObjects(pA, pB);
    default:
    {
        const int iBytes = std::memcmp(pA, pB, static_cast<size_t>(lSize));
        return iBytes == 0 ? 0 : (iBytes > 0 ? 1 : -1);
    }
    }
}

// ---------------------------------------------------------------------------
// Shape

// A default value needs no record where there is none.
bool CYXDatum::SetArrayBase(long lBase)
{
    if (m_lDimensionCount != 0 || (lBase == 0 && Shape() == nullptr))
        return true;
    SYXShape* pShape = MakeShape();
    if (pShape == nullptr)
        return false;
    pShape->lArrayBase = lBase;
    return true;
}

bool CYXDatum::SetInvertArrayIndices(bool bInvert)
{
    if (m_lDimensionCount != 0 || (!bInvert && Shape() == nullptr))
        return true;
    SYXShape* pShape = MakeShape();
    if (pShape == nullptr)
        return false;
    pShape->bInvertIndices = bInvert;
    return true;
}

long CYXDatum::GetArrayDim(long lK) const
{
    return lK >= 1 && lK <= m_lDimensionCount ? Shape()->plDimensions[lK - 1] : 0;
}

long CYXDatum::SetIsArray(long lCount, const long* plExtents)
{
    return Reshape(lCount, plExtents, nullptr);
}

long CYXDatum::SetIsArray(long lCount, const double* pdExtents)
{
    long alExtents[kMaxDimensions + 1];
    if (lCount < 1 || lCount > kMaxDimensions + 1 || pdExtents == nullptr)
        return kErrIndexOutOfBounds;
    for (long i = 0; i < lCount; ++i)
        alExtents[i] = YXTruncToLong(pdExtents[i]);
    return Reshape(lCount, alExtents, nullptr);
}

long CYXDatum::SetIsArray(long lCount, long lExtent1, ...)
{
    long alExtents[kMaxDimensions + 1];
    if (lCount < 1 || lCount > kMaxDimensions + 1)
        return kErrIndexOutOfBounds;
    va_list ap;
    va_start(ap, lExtent1);
    GatherIndices(lCount, lExtent1, ap, alExtents);
    va_end(ap);
    return Reshape(lCount, alExtents, nullptr);
}

long CYXDatum::SetIsArray(long lCount, double dExtent1, ...)
{
    long alExtents[kMaxDimensions + 1];
    if (lCount < 1 || lCount > kMaxDimensions + 1)
        return kErrIndexOutOfBounds;
    va_list ap;
    va_start(ap, dExtent1);
    GatherIndices(lCount, dExtent1, ap, alExtents);
    va_end(ap);
    return Reshape(lCount, alExtents, nullptr);
}

long CYXDatum::SetIsArray(long lElements)
{
    if (m_bProxy || !m_bOwnsStorage || lElements < 1)
        return kErrIndexOutOfBounds;
    const long lSize = StorageElementSize();
    const long lBytes = StorageBytes(lElements, lSize);
    if (lBytes < 0)
        return kErrIndexOutOfBounds;
    char* pNew = AllocateZeroed(lBytes);
    if (lBytes > 0 && pNew == nullptr)
        return kErrOutOfMemory;
    m_lElementSize = lSize;
    ReplaceStorage(pNew, lElements, true);
    return UpdateProxyDatums();
}

long CYXDatum::LinkArrayStorage(void* pMemory, long lCount, const long* plExtents)
{
    if (pMemory == nullptr)
        return kErrIndexOutOfBounds;
    return Reshape(lCount, plExtents, pMemory);
}

long CYXDatum::DropShape()
{
    if (m_lDimensionCount == 0)
        return kNoError;
    if (m_bProxy || !m_bOwnsStorage)
        return kErrIndexOutOfBounds;
    char* pNew = NewStorage(StorageBytes(1, m_lElementSize), 1);
    if (pNew == nullptr)
        return kErrOutOfMemory;
    SYXShape* pShape = Shape();
    delete[] pShape->plDimensions;
    pShape->plDimensions = nullptr;
    pShape->lArraySize = 0;
    pShape->lCurrentElement = 0;
    m_lDimensionCount = 0;
    ReplaceStorage(pNew, 1, true);
    return UpdateProxyDatums();
}

// Gives a scalar datum its shape: owned zeroed storage, or the borrowed host
// memory when one is given. Every check comes before the first change.
long CYXDatum::Reshape(long lCount, const long* plExtents, void* pBorrowed)
{
    if (m_bProxy || m_lDimensionCount != 0 || lCount < 1 || plExtents == nullptr)
        return kErrIndexOutOfBounds;
    if (pBorrowed == nullptr && !m_bOwnsStorage)
        return kErrIndexOutOfBounds;
    const bool bString = m_eDataType == YXDT_STRING;
    const long lDimensions = bString ? lCount - 1 : lCount;
    if (lDimensions > kMaxDimensions)
        return kErrIndexOutOfBounds;
    long lElements = 1;
    for (long i = 0; i < lCount; ++i)
    {
        if (plExtents[i] < 1)
            return kErrIndexOutOfBounds;
        if (i < lDimensions && (__builtin_mul_overflow(lElements, plExtents[i], &lElements) ||
                                lElements > kMaxStorageBytes))
            return kErrIndexOutOfBounds;
    }
    const long lSize = bString ? plExtents[lCount - 1] : StorageElementSize();
    const long lBytes = StorageBytes(lElements, lSize);
    if (lBytes < 0)
        return kErrIndexOutOfBounds;
    SYXShape* pShape = lDimensions > 0 ? MakeShape() : Shape();
    if (lDimensions > 0 && pShape == nullptr)
        return kErrOutOfMemory;
    long* plDimensions = nullptr;
    if (lDimensions > 0 && (plDimensions = YXNewArray<long>(lDimensions + 1)) == nullptr)
        return kErrOutOfMemory;
    char* pNew = pBorrowed != nullptr ? static_cast<char*>(pBorrowed) : AllocateZeroed(lBytes);
    if (lBytes > 0 && pNew == nullptr)
    {
        delete[] plDimensions;
        return kErrOutOfMemory;
    }
    const bool bReverse = GetInvertArrayIndices() && lDimensions >= 2;
    for (long i = 0; i < lDimensions; ++i)
        plDimensions[i] = plExtents[bReverse ? lDimensions - 1 - i : i];
    if (plDimensions != nullptr)
        plDimensions[lDimensions] = 1;
    if (pShape != nullptr) {
        pShape->plDimensions = plDimensions;
        pShape->lArraySize = lDimensions > 0 ? static_cast<int32_t>(lElements) : 0;
    }
    m_lDimensionCount = lDimensions;
    m_lElementSize = lSize;
    ReplaceStorage(pNew, lElements, pBorrowed == nullptr);
    return UpdateProxyDatums();
}

// ---------------------------------------------------------------------------
// Index lists

// The flat element number of an index list, -1 when the list is bad: wrong
// count, or an index outside [base, base + extent - 1]. With inverted indices
// the list is read last-first, as the extents were stored.
long CYXDatum::FlatFromIndexList(long lCount, const long* plIndices) const
{
    if (lCount != m_lDimensionCount)
        return -1;
    if (lCount == 0)
        return 0;
    if (plIndices == nullptr)
        return -1;
    // A datum with dimensions has its shape record.
    const SYXShape* pShape = Shape();
    const bool bReverse = pShape->bInvertIndices && lCount >= 2;
    const long* plDimensions = pShape->plDimensions;
    long lFlat = 0;
    for (long k = 0; k < lCount; ++k)
    {
        const long lIndex = plIndices[bReverse ? lCount - 1 - k : k];
        long lOffset = 0;
        if (__builtin_sub_overflow(lIndex, pShape->lArrayBase, &lOffset) || lOffset < 0 || lOffset >= plDimensions[k])
            return -1;
        lFlat = lFlat * plDimensions[k] + lOffset;
    }
    return lFlat;
}

long CYXDatum::FlatFromIndexList(long lCount, const double* pdIndices) const
{
    long alIndices[kMaxDimensions] = {};
    if (lCount != m_lDimensionCount || (lCount > 0 && pdIndices == nullptr))
        return -1;
    for (long i = 0; i < lCount; ++i)
        alIndices[i] = YXTruncToLong(pdIndices[i]);
    return FlatFromIndexList(lCount, alIndices);
}

long CYXDatum::FlatFromArguments(long lCount, long lIndex1, va_list ap) const
{
    long alIndices[kMaxDimensions] = {};
    if (lCount != m_lDimensionCount)
        return -1;
    if (lCount > 0)
        GatherIndices(lCount, lIndex1, ap, alIndices);
    return FlatFromIndexList(lCount, alIndices);
}

long CYXDatum::FlatFromArguments(long lCount, double dIndex1, va_list ap) const
{
    long alIndices[kMaxDimensions] = {};
    if (lCount != m_lDimensionCount)
        return -1;
    if (lCount > 0)
        GatherIndices(lCount, dIndex1, ap, alIndices);
    return FlatFromIndexList(lCount, alIndices);
}

long CYXDatum::SetCurrentElement(long lFlat)
{
    if (!FlatInShape(lFlat))
        return kErrIndexOutOfBounds;
    if (!StoreCurrentElement(lFlat))
        return kErrOutOfMemory;
    SyncCurrent();
    return 0;
}

// Element 0 needs no record where there is none; any other element lies in
// an array, which has one.
bool CYXDatum::StoreCurrentElement(long lFlat)
{
    SYXShape* pShape = lFlat != 0 ? MakeShape() : Shape();
    if (pShape != nullptr)
        pShape->lCurrentElement = static_cast<int32_t>(lFlat);
    return pShape != nullptr || lFlat == 0;
}

// What each index-list operation does with the flat number it resolved.
long CYXDatum::SelectFlat(long lFlat)
{
    if (lFlat < 0)
        return kErrIndexOutOfBounds;
    return SetCurrentElement(lFlat);
}

void* CYXDatum::ValueAtFlat(long lPart, bool bPromote, long lFlat)
{
    return lFlat < 0 ? nullptr : PartAddress(lPart, bPromote, lFlat);
}

long CYXDatum::StoreAtFlat(long lPart, const void* pData, long lFlat)
{
    if (lFlat < 0)
        return kErrIndexOutOfBounds;
    return StoreValue(lPart, pData, lFlat);
}

long CYXDatum::SetCurrentElement(long lCount, const long* plIndices)
{
    return SelectFlat(FlatFromIndexList(lCount, plIndices));
}

long CYXDatum::SetCurrentElement(long lCount, const double* pdIndices)
{
    return SelectFlat(FlatFromIndexList(lCount, pdIndices));
}

long CYXDatum::VerifyElement(long lCount, const long* plIndices) const
{
    return FlatFromIndexList(lCount, plIndices) < 0 ? kErrIndexOutOfBounds : kNoError;
}

long CYXDatum::VerifyElement(long lCount, const double* pdIndices) const
{
    return FlatFromIndexList(lCount, pdIndices) < 0 ? kErrIndexOutOfBounds : kNoError;
}

long CYXDatum::GetFlatIndex(long lCount, const long* plIndices) const
{
    return FlatFromIndexList(lCount, plIndices);
}

long CYXDatum::GetFlatIndex(long lCount, const double* pdIndices) const
{
    return FlatFromIndexList(lCount, pdIndices);
}

void* CYXDatum::GetValue(long lPart, bool bPromote, long lCount, const long* plIndices)
{
    return ValueAtFlat(lPart, bPromote, FlatFromIndexList(lCount, plIndices));
}

void* CYXDatum::GetValue(long lPart, bool bPromote, long lCount, const double* pdIndices)
{
    return ValueAtFlat(lPart, bPromote, FlatFromIndexList(lCount, pdIndices));
}

long CYXDatum::SetValue(long lPart, const void* pData, long lCount, const long* plIndices)
{
    return StoreAtFlat(lPart, pData, FlatFromIndexList(lCount, plIndices));
}

long CYXDatum::SetValue(long lPart, const void* pData, long lCount, const double* pdIndices)
{
    return StoreAtFlat(lPart, pData, FlatFromIndexList(lCount, pdIndices));
}

// Variadic wrappers: each resolves its list with FlatFromArguments, which
// reads no argument unless the count equals the dimension count.
#define YX_RESOLVE_VARIADIC(FIRST, RESULT)               \
    va_list ap;                                          \
    va_start(ap, FIRST);                                 \
    const long RESULT = FlatFromArguments(lCount, FIRST, ap); \
    va_end(ap)

long CYXDatum::SetCurrentElement(long lCount, long lIndex1, ...)
{
    YX_RESOLVE_VARIADIC(lIndex1, lFlat);
    return SelectFlat(lFlat);
}

long CYXDatum::SetCurrentElement(long lCount, double dIndex1, ...)
{
    YX_RESOLVE_VARIADIC(dIndex1, lFlat);
    return SelectFlat(lFlat);
}

long CYXDatum::VerifyElement(long lCount, long lIndex1, ...) const
{
    YX_RESOLVE_VARIADIC(lIndex1, lFlat);
    return lFlat < 0 ? kErrIndexOutOfBounds : kNoError;
}

long CYXDatum::VerifyElement(long lCount, double dIndex1, ...) const
{
    YX_RESOLVE_VARIADIC(dIndex1, lFlat);
    return lFlat < 0 ? kErrIndexOutOfBounds : kNoError;
}

long CYXDatum::GetFlatIndex(long lCount, long lIndex1, ...) const
{
    YX_RESOLVE_VARIADIC(lIndex1, lFlat);
    return lFlat;
}

long CYXDatum::GetFlatIndex(long lCount, double dIndex1, ...) const
{
    YX_RESOLVE_VARIADIC(dIndex1, lFlat);
    return lFlat;
}

void* CYXDatum::GetValue(long lPart, bool bPromote, long lCount, long lIndex1, ...)
{
    YX_RESOLVE_VARIADIC(lIndex1, lFlat);
    return ValueAtFlat(lPart, bPromote, lFlat);
}

void* CYXDatum::GetValue(long lPart, bool bPromote, long lCount, double dIndex1, ...)
{
    YX_RESOLVE_VARIADIC(dIndex1, lFlat);
    return ValueAtFlat(lPart, bPromote, lFlat);
}

long CYXDatum::SetValue(long lPart, const void* pData, long lCount, long lIndex1, ...)
{
    YX_RESOLVE_VARIADIC(lIndex1, lFlat);
    return StoreAtFlat(lPart, pData, lFlat);
}

long CYXDatum::SetValue(long lPart, const void* pData, long lCount, double dIndex1, ...)
{
    YX_RESOLVE_VARIADIC(dIndex1, lFlat);
    return StoreAtFlat(lPart, pData, lFlat);
}

#undef YX_RESOLVE_VARIADIC

// ---------------------------------------------------------------------------
// Proxies

// Makes this datum a proxy of the source's element: the source's fields and
// shape are copied, the target is the source (or the source's own target) and
// this datum joins the target's child list.
void CYXDatum::AttachToTarget(const CYXDatum& source)
{
    // A proxy keeps its target in its record: without one it cannot be made.
    SYXShape* pShape = MakeShape();
    if (pShape == nullptr)
        throw std::bad_alloc();
    SetClassTagOf(source);
    SetObjectName(const_cast<CYXDatum&>(source).GetObjectName(nullptr));
    DeleteOnRefCountZero(source.GetDeleteOnRefCountZero());
    m_eDataType = source.m_eDataType;
    m_eTypeClass = source.m_eTypeClass;
    m_lElementSize = source.m_lElementSize;
    m_lComponentSize = source.m_lComponentSize;
    m_lChangeCount = source.m_lChangeCount;
    m_bReadOnly = source.m_bReadOnly;
    m_bIntegerLiteral = source.m_bIntegerLiteral;
    m_bSecondLiteralFlag = source.m_bSecondLiteralFlag;
    m_cScope = source.m_cScope;
    m_bExpressionOwned = source.m_bExpressionOwned;
    m_bLinked = source.m_bLinked;
    CopyShapeFrom(source);
    const long lCurrent = source.GetCurrentElement();
    pShape->lCurrentElement = FlatInShape(lCurrent) ? static_cast<int32_t>(lCurrent) : 0;
    m_bOwnsStorage = false;
    m_bUndeclared = false;
    m_pOwner = nullptr;
    m_bProxy = true;
    pShape->pProxyTarget = source.m_bProxy ? source.GetProxyTarget() : const_cast<CYXDatum*>(&source);
    // A proxy the target cannot list would outlive its storage unseen: it is
    // left as a proxy whose target is gone.
    if (pShape->pProxyTarget != nullptr && !pShape->pProxyTarget->AddChildObject(this)) {
        pShape->pProxyTarget = nullptr;
        throw std::bad_alloc();
    }
    SyncCurrent();
}

// Dimensions, base and inversion as the source has them. When the dimension
// list cannot be copied the datum is left scalar (false).
// Only proxies copy a shape, and every proxy has its record.
bool CYXDatum::CopyShapeFrom(const CYXDatum& source)
{
    SYXShape* pShape = Shape();
    const SYXShape* pSource = source.Shape();
    pShape->lArrayBase = source.GetArrayBase();
    pShape->bInvertIndices = source.GetInvertArrayIndices();
    if (m_lDimensionCount != source.m_lDimensionCount)
    {
        delete[] pShape->plDimensions;
        pShape->plDimensions = nullptr;
        m_lDimensionCount = 0;
        pShape->lArraySize = 0;
        if (source.m_lDimensionCount > 0 &&
            (pShape->plDimensions = YXNewArray<long>(source.m_lDimensionCount + 1)) == nullptr)
            return false;
    }
    m_lDimensionCount = source.m_lDimensionCount;
    pShape->lArraySize = static_cast<int32_t>(source.GetArraySize());
    if (m_lDimensionCount > 0)
        std::memcpy(pShape->plDimensions, pSource->plDimensions,
                    static_cast<size_t>(m_lDimensionCount + 1) * sizeof(long));
    return true;
}

long CYXDatum::UpdateFromProxyTarget()
{
    if (!m_bProxy)
        return 0;
    ++m_lChangeCount;
    m_bOwnsStorage = false;
    m_bLinked = false;
    long lResult = 0;
    if (CYXDatum* pTarget = GetProxyTarget()) {
        m_eDataType = pTarget->m_eDataType;
        m_eTypeClass = pTarget->m_eTypeClass;
        m_lElementSize = pTarget->m_lElementSize;
        m_lComponentSize = pTarget->m_lComponentSize;
        if (!CopyShapeFrom(*pTarget))
            lResult = kErrOutOfMemory;
    }
    if (!FlatInShape(GetCurrentElement()))
        StoreCurrentElement(0);
    SyncCurrent();
    return lResult;
}

long CYXDatum::UpdateProxyDatums()
{
    long lResult = 0;
    for (CYXLinkedObject* pChild = GetLastChildLink(); pChild != nullptr;
         pChild = pChild->GetPreviousObject())
    {
        CYXDatum* pProxy = dynamic_cast<CYXDatum*>(pChild);
        if (pProxy != nullptr && pProxy->GetProxyTarget() == this) {
            const long lCode = pProxy->UpdateFromProxyTarget();
            if (lResult == 0)
                lResult = lCode;
        }
    }
    return lResult;
}

// The proxies of a datum that stops being their target keep living without a
// target: their value reads as no storage.
void CYXDatum::DetachProxies()
{
    CYXLinkedObject* pChild = GetFirstChildObject();
    while (pChild != nullptr)
    {
        CYXLinkedObject* pNext = pChild->GetNextObject();
        pChild->SetPreviousObject(nullptr);
        pChild->SetNextObject(nullptr);
        CYXDatum* pProxy = dynamic_cast<CYXDatum*>(pChild);
        if (pProxy != nullptr && pProxy->GetProxyTarget() == this) {
            pProxy->Shape()->pProxyTarget = nullptr;
            pProxy->SyncCurrent();
        }
        pChild = pNext;
    }
    ReleaseChildren(nullptr);
}

void CYXDatum::LeaveTarget()
{
    CYXDatum* pTarget = GetProxyTarget();
    if (!m_bProxy || pTarget == nullptr)
        return;
    pTarget->ReleaseChildObject(this);
    Shape()->pProxyTarget = nullptr;
    SetPreviousObject(nullptr);
    SetNextObject(nullptr);
}
