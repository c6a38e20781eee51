#include "YXBaseConversion.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// One row per radix letter of the settings and of postfix number elements.
struct SYXRadixRow
{
    char m_cLetter;
    long m_lRadix;
    const char* m_pszDigits;
};

constexpr SYXRadixRow kRadixRows[] = {
    {'B', 2, kBaseDigits},  {'b', 2, kBaseDigits},  {'O', 8, kBaseDigits},   {'o', 8, kBaseDigits},
    {'D', 10, kBaseDigits}, {'d', 10, kBaseDigits}, {'T', 12, kDuoDecDigits}, {'t', 12, kDuoDecDigits},
    {'H', 16, kBaseDigits}, {'h', 16, kBaseDigits}, {'x', 16, kBaseDigits},
};

static_assert(sizeof(kBaseLabels) == 18, "one label per radix 0 to 16");

// Integer digit texts up to this length are read with exact 64-bit arithmetic.
constexpr unsigned long long kLongDigitLimit = 14;
// Exponents saturate here: far beyond any shift that can still change a double,
// small enough that the shift arithmetic never overflows.
constexpr unsigned long long kExponentCap = 1ULL << 48;
// Most digits an unsigned 64-bit value has in any radix (radix 2).
constexpr size_t kMaxIntegerDigits = 64;

// A radix and digit table that can be used to read or write digits.
bool IsUsableRadix(long lRadix, const char* pszDigits)
{
    return pszDigits && lRadix >= 2 && lRadix <= 16 && std::strlen(pszDigits) >= static_cast<size_t>(lRadix);
}

// Position of c in the digit table, a lower-case letter counting as its upper-case
// form; a character the table does not hold counts as the table's length.
long DigitValue(char c, const char* pszDigits)
{
    const char cUpper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const char* p = pszDigits;
    while (*p && *p != cUpper)
        ++p;
    return static_cast<long>(p - pszDigits);
}

// A digit text made of up to two pieces of the literal and a run of zeros: enough
// to describe any shift of the radix point without building the shifted text.
// The zeros follow the pieces in an integer part and precede them in a fraction.
struct SYXDigitText
{
    const char* m_pFirst = nullptr;
    size_t m_uFirstLen = 0;
    const char* m_pSecond = nullptr;
    size_t m_uSecondLen = 0;
    unsigned long long m_ullZeros = 0;

    unsigned long long Length() const { return m_uFirstLen + m_uSecondLen + m_ullZeros; }
};

// v := v * radix + digit for each character from the first: exact 64-bit arithmetic
// for at most 14 characters, extended precision beyond. A run of zeros stops
// mattering once the value is 0 or infinite, so it is never walked further.
double ReadInteger(const SYXDigitText& text, long lRadix, const char* pszDigits)
{
    const char* const apPieces[2] = {text.m_pFirst, text.m_pSecond};
    const size_t auLens[2] = {text.m_uFirstLen, text.m_uSecondLen};
    if (text.Length() <= kLongDigitLimit) {
        const unsigned long long ullRadix = static_cast<unsigned long long>(lRadix);
        unsigned long long ullValue = 0;
        for (int i = 0; i < 2; ++i)
            for (size_t j = 0; j < auLens[i]; ++j)
                ullValue = ullValue * ullRadix + static_cast<unsigned long long>(DigitValue(apPieces[i][j], pszDigits));
        for (unsigned long long z = 0; z < text.m_ullZeros; ++z)
            ullValue *= ullRadix;
        return static_cast<double>(ullValue);
    }
    long double ldValue = 0;
    for (int i = 0; i < 2; ++i)
        for (size_t j = 0; j < auLens[i]; ++j)
            ldValue = ldValue * lRadix + DigitValue(apPieces[i][j], pszDigits);
    for (unsigned long long z = text.m_ullZeros; z > 0 && ldValue != 0 && std::isfinite(ldValue); --z)
        ldValue *= lRadix;
    return static_cast<double>(ldValue);
}

// v := (digit + v) / radix for each character from the last to the first. Leading
// zeros only divide further; once the value has underflowed to 0 they change nothing.
double ReadFraction(const SYXDigitText& text, long lRadix, const char* pszDigits)
{
    const char* const apPieces[2] = {text.m_pFirst, text.m_pSecond};
    const size_t auLens[2] = {text.m_uFirstLen, text.m_uSecondLen};
    const double dRadix = static_cast<double>(lRadix);
    double dValue = 0.0;
    for (int i = 1; i >= 0; --i)
        for (size_t j = auLens[i]; j > 0; --j)
            dValue = (static_cast<double>(DigitValue(apPieces[i][j - 1], pszDigits)) + dValue) / dRadix;
    for (unsigned long long z = text.m_ullZeros; z > 0 && dValue != 0; --z)
        dValue = dValue / dRadix;
    return dValue;
}

// The mantissa of a literal split at its radix point (the first '.').
struct SYXMantissa
{
    const char* m_pInt;
    size_t m_uIntLen;
    const char* m_pFrac;
    size_t m_uFracLen;
    bool m_bPoint;
};

SYXMantissa SplitMantissa(const char* pText, size_t uLen)
{
    const char* pPoint = static_cast<const char*>(std::memchr(pText, '.', uLen));
    if (!pPoint)
        return {pText, uLen, pText + uLen, 0, false};
    const size_t uIntLen = static_cast<size_t>(pPoint - pText);
    return {pText, uIntLen, pPoint + 1, uLen - uIntLen - 1, true};
}

// The exponent mark is the first 'X'; without one, the first 'E' unless 'E' is a
// digit of the radix (12 and 16). Returns uLen when there is no mark.
size_t FindExponentMark(const char* pText, size_t uLen, long lRadix)
{
    const void* pMark = std::memchr(pText, 'X', uLen);
    if (!pMark && lRadix != 16 && lRadix != 12)
        pMark = std::memchr(pText, 'E', uLen);
    return pMark ? static_cast<size_t>(static_cast<const char*>(pMark) - pText) : uLen;
}

// Optional sign, then the exponent digits read in the radix; saturates at kExponentCap.
unsigned long long ReadExponent(const char* pText, long lRadix, const char* pszDigits, bool& bNegative)
{
    bNegative = (*pText == '-');
    if (*pText == '-' || *pText == '+')
        ++pText;
    unsigned long long ullSteps = 0;
    for (; *pText && ullSteps < kExponentCap; ++pText)
        ullSteps = ullSteps * static_cast<unsigned long long>(lRadix) +
                   static_cast<unsigned long long>(DigitValue(*pText, pszDigits));
    return ullSteps < kExponentCap ? ullSteps : kExponentCap;
}

// Moves the radix point ullSteps places to the right: through the fraction digits
// first; a point left at the end with steps remaining becomes a "0" and each further
// step appends one, while a point that used up the steps stays (so 1.5E1 is "15.").
void ShiftRight(const SYXMantissa& m, unsigned long long ullSteps, SYXDigitText& intPart, SYXDigitText& fracPart,
                bool& bPoint)
{
    if (!m.m_bPoint) {
        intPart = {m.m_pInt, m.m_uIntLen, nullptr, 0, ullSteps};
        bPoint = false;
        return;
    }
    const size_t uMoved = ullSteps < m.m_uFracLen ? static_cast<size_t>(ullSteps) : m.m_uFracLen;
    const unsigned long long ullLeft = ullSteps - uMoved;
    bPoint = (uMoved < m.m_uFracLen || ullLeft == 0);
    intPart = {m.m_pInt, m.m_uIntLen, m.m_pFrac, uMoved, bPoint ? 0 : ullLeft};
    fracPart = {m.m_pFrac + uMoved, m.m_uFracLen - uMoved, nullptr, 0, 0};
}

// Moves the radix point ullSteps places to the left (a mantissa without a point ends
// with one): through the integer digits first, then each step puts a "0" after it.
void ShiftLeft(const SYXMantissa& m, unsigned long long ullSteps, SYXDigitText& intPart, SYXDigitText& fracPart)
{
    const size_t uMoved = ullSteps < m.m_uIntLen ? static_cast<size_t>(ullSteps) : m.m_uIntLen;
    const size_t uKept = m.m_uIntLen - uMoved;
    intPart = {m.m_pInt, uKept, nullptr, 0, 0};
    fracPart = {m.m_pInt + uKept, uMoved, m.m_pFrac, m.m_uFracLen, ullSteps - uMoved};
}

// Significant digits a decimal reading keeps. A point halfway between two doubles has
// at most 767 significant decimal digits, so digits beyond these only tell whether
// something nonzero follows, which one appended "1" carries into the rounding.
constexpr size_t kKeptDecimalDigits = 780;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number element the nearest-double reading can take: a mantissa of digits
// with at most one point and an exponent of an optional sign and digits. Anything else
// ('.' twice, say) has no decimal value and is read digit by digit like other radices.
bool IsPlainDecimal(const SYXMantissa& m, const char* pszExponent)
{
    for (size_t i = 0; i < m.m_uIntLen; ++i)
        if (!IsDecimalDigit(m.m_pInt[i]))
            return false;
    for (size_t i = 0; i < m.m_uFracLen; ++i)
        if (!IsDecimalDigit(m.m_pFrac[i]))
            return false;
    if (pszExponent == nullptr)
        return true;
    if (*pszExponent == '+' || *pszExponent == '-')
        ++pszExponent;
    for (; *pszExponent; ++pszExponent)
        if (!IsDecimalDigit(*pszExponent))
            return false;
    return true;
}

// The significant digits of a decimal mantissa (no leading zeros, at most
// kKeptDecimalDigits plus one sticky digit) and the power of ten they are scaled by.
struct SYXDecimalDigits
{
    char m_szDigits[kKeptDecimalDigits + 2];
    size_t m_uCount = 0;
    long long m_llScale = 0;
    bool m_bSticky = false;

    void Take(char c, bool bFraction)
    {
        if (m_uCount == 0 && c == '0') {
            m_llScale -= bFraction ? 1 : 0;
        } else if (m_uCount < kKeptDecimalDigits) {
            m_szDigits[m_uCount++] = c;
            m_llScale -= bFraction ? 1 : 0;
        } else {
            m_llScale += bFraction ? 0 : 1;
            m_bSticky = m_bSticky || c != '0';
        }
    }
};

// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long long kMaxExactPower = sizeof kExactPowersOfTen / sizeof kExactPowersOfTen[0] - 1;
constexpr size_t kMaxExactDigits = 15;

// Most literals have few digits and a small scale: their digits make an integer a
// double holds exactly, and one multiplication or division by an exact power of ten
// then rounds once, to the nearest double. False when the reading needs strtod.
bool ReadShortDecimal(const SYXDecimalDigits& d, long long llScale, double& dValue)
{
    if (d.m_uCount > kMaxExactDigits || llScale < -kMaxExactPower || llScale > kMaxExactPower)
        return false;
    unsigned long long ullDigits = 0;
    for (size_t i = 0; i < d.m_uCount; ++i)
        ullDigits = ullDigits * 10 + static_cast<unsigned long long>(d.m_szDigits[i] - '0');
    const double dDigits = static_cast<double>(ullDigits);
    dValue = llScale >= 0 ? dDigits * kExactPowersOfTen[llScale] : dDigits / kExactPowersOfTen[-llScale];
    return true;
}

// The nearest double to mantissa x 10^exponent, rounded once. The text handed to
// strtod is digits, "e" and a signed exponent with no radix character, so the host's
// locale cannot change how it reads. (std::from_chars is not used: the i386 library
// rounds twice on the x87 stack for some inputs.) Out of a double's range the value
// is infinity or 0.
double ReadDecimal(const SYXMantissa& m, bool bNegative, unsigned long long ullSteps)
{
    SYXDecimalDigits d;
    for (size_t i = 0; i < m.m_uIntLen; ++i)
        d.Take(m.m_pInt[i], false);
    for (size_t i = 0; i < m.m_uFracLen; ++i)
        d.Take(m.m_pFrac[i], true);
    if (d.m_uCount == 0)
        return 0.0;
    if (d.m_bSticky) {
        d.m_szDigits[d.m_uCount++] = '1';
        --d.m_llScale;
    }
    const long long llSteps = static_cast<long long>(ullSteps);
    const long long llScale = d.m_llScale + (bNegative ? -llSteps : llSteps);
    // The value lies in [10^(count - 1 + scale), 10^(count + scale)).
    const long long llMagnitude = static_cast<long long>(d.m_uCount) + llScale;
    if (llMagnitude - 1 > std::numeric_limits<double>::max_exponent10)
        return std::numeric_limits<double>::infinity();
    if (llMagnitude < -330)
        return 0.0;
    double dValue = 0.0;
    if (!d.m_bSticky && ReadShortDecimal(d, llScale, dValue))
        return dValue;
    char szText[sizeof d.m_szDigits + 32];
    std::snprintf(szText, sizeof szText, "%.*se%lld", static_cast<int>(d.m_uCount), d.m_szDigits, llScale);
    const int iSavedErrno = errno;
    dValue = std::strtod(szText, nullptr);
    errno = iSavedErrno;
    return dValue;
}

// ---- Reading other radices to the nearest double ----------------------------------

// An unsigned integer of up to kLimbs 32-bit limbs, least significant first. The
// reader below bounds its operands (about 2500 bits), so nothing is carried out of
// the top limb.
class CYXBigUnsigned
{
public:
    explicit CYXBigUnsigned(uint32_t uValue = 0) { Set(uValue); }

    void Set(uint32_t uValue)
    {
        m_auLimbs[0] = uValue;
        m_iUsed = uValue != 0 ? 1 : 0;
    }

    // *this := *this * uFactor + uAdd.
    void MultiplyAdd(uint32_t uFactor, uint32_t uAdd)
    {
        unsigned long long ullCarry = uAdd;
        for (int i = 0; i < m_iUsed; ++i) {
            const unsigned long long ullProduct = static_cast<unsigned long long>(m_auLimbs[i]) * uFactor + ullCarry;
            m_auLimbs[i] = static_cast<uint32_t>(ullProduct);
            ullCarry = ullProduct >> 32;
        }
        if (ullCarry != 0 && m_iUsed < kLimbs)
            m_auLimbs[m_iUsed++] = static_cast<uint32_t>(ullCarry);
    }

    int BitLength() const
    {
        if (m_iUsed == 0)
            return 0;
        int iBits = 32 * (m_iUsed - 1);
        for (uint32_t u = m_auLimbs[m_iUsed - 1]; u != 0; u >>= 1)
            ++iBits;
        return iBits;
    }

    void ShiftLeft(int iBits)
    {
        if (m_iUsed == 0 || iBits <= 0)
            return;
        const int iWords = iBits / 32;
        const int iRest = iBits % 32;
        const int iNewUsed = std::min(m_iUsed + iWords + 1, kLimbs);
        for (int i = iNewUsed - 1; i >= 0; --i) {
            const int iFrom = i - iWords;
            const uint32_t uHigh = iFrom >= 0 && iFrom < m_iUsed ? m_auLimbs[iFrom] : 0;
            const uint32_t uLow = iRest != 0 && iFrom - 1 >= 0 && iFrom - 1 < m_iUsed ? m_auLimbs[iFrom - 1] : 0;
            m_auLimbs[i] = iRest != 0 ? (uHigh << iRest) | (uLow >> (32 - iRest)) : uHigh;
        }
        m_iUsed = iNewUsed;
        Trim();
    }

    void ShiftRightOne()
    {
        for (int i = 0; i < m_iUsed; ++i)
            m_auLimbs[i] = (m_auLimbs[i] >> 1) | (i + 1 < m_iUsed ? m_auLimbs[i + 1] << 31 : 0);
        Trim();
    }

    bool AtLeast(const CYXBigUnsigned& other) const
    {
        if (m_iUsed != other.m_iUsed)
            return m_iUsed > other.m_iUsed;
        for (int i = m_iUsed - 1; i >= 0; --i)
            if (m_auLimbs[i] != other.m_auLimbs[i])
                return m_auLimbs[i] > other.m_auLimbs[i];
        return true;
    }

    // *this := *this - other, for other no larger.
    void Subtract(const CYXBigUnsigned& other)
    {
        long long llBorrow = 0;
        for (int i = 0; i < m_iUsed; ++i) {
            long long llDiff = static_cast<long long>(m_auLimbs[i]) - llBorrow -
                               (i < other.m_iUsed ? static_cast<long long>(other.m_auLimbs[i]) : 0);
            llBorrow = llDiff < 0 ? 1 : 0;
            m_auLimbs[i] = static_cast<uint32_t>(llDiff + (llBorrow << 32));
        }
        Trim();
    }

    bool IsZero() const { return m_iUsed == 0; }

private:
    void Trim()
    {
        while (m_iUsed > 0 && m_auLimbs[m_iUsed - 1] == 0)
            --m_iUsed;
    }

    static constexpr int kLimbs = 96;
    uint32_t m_auLimbs[kLimbs] = {};
    int m_iUsed = 0;
};

// Significant digits a reading in radix 2, 8, 12 or 16 keeps. A point halfway
// between two doubles has fewer than 300 significant digits in any of them, so
// digits beyond these only tell whether something nonzero follows, which one
// appended digit 1 carries into the rounding.
constexpr size_t kKeptRadixDigits = 320;

// The significant digits of a number element and the power of the radix they are
// scaled by: value = digits * radix^scale.
struct SYXRadixDigits
{
    unsigned char m_auDigits[kKeptRadixDigits + 1];
    size_t m_uCount = 0;
    long long m_llScale = 0;
    bool m_bSticky = false;

    void Take(long lDigit, bool bFraction)
    {
        if (m_uCount == 0 && lDigit == 0) {
            m_llScale -= bFraction ? 1 : 0;
        } else if (m_uCount < kKeptRadixDigits) {
            m_auDigits[m_uCount++] = static_cast<unsigned char>(lDigit);
            m_llScale -= bFraction ? 1 : 0;
        } else {
            m_llScale += bFraction ? 0 : 1;
            m_bSticky = m_bSticky || lDigit != 0;
        }
    }

    // A run of zeros, walked only as far as it keeps digits.
    void TakeZeros(unsigned long long ullZeros, bool bFraction)
    {
        if (m_uCount == 0) {
            m_llScale -= bFraction ? static_cast<long long>(ullZeros) : 0;
            return;
        }
        const unsigned long long ullRoom = kKeptRadixDigits - m_uCount;
        const unsigned long long ullKept = ullZeros < ullRoom ? ullZeros : ullRoom;
        for (unsigned long long i = 0; i < ullKept; ++i)
            Take(0, bFraction);
        m_llScale += bFraction ? 0 : static_cast<long long>(ullZeros - ullKept);
    }

    void TakeText(const SYXDigitText& text, bool bFraction, const char* pszDigits)
    {
        if (bFraction)
            TakeZeros(text.m_ullZeros, true);
        for (size_t i = 0; i < text.m_uFirstLen; ++i)
            Take(DigitValue(text.m_pFirst[i], pszDigits), bFraction);
        for (size_t i = 0; i < text.m_uSecondLen; ++i)
            Take(DigitValue(text.m_pSecond[i], pszDigits), bFraction);
        if (!bFraction)
            TakeZeros(text.m_ullZeros, false);
    }
};

// Few digits (below 2^53) whose value a double holds exactly: scaled by a power of
// two in radices 2, 8 and 16, unscaled in radix 12.
bool ReadShortRadix(const SYXRadixDigits& d, long lRadix, double& dValue)
{
    unsigned long long ullDigits = 0;
    for (size_t i = 0; i < d.m_uCount; ++i) {
        ullDigits = ullDigits * static_cast<unsigned long long>(lRadix) + d.m_auDigits[i];
        if (ullDigits >= (1ULL << 53))
            return false;
    }
    const double dDigits = static_cast<double>(ullDigits);
    if (lRadix != 12) {
        const long long llBits = d.m_llScale * (lRadix == 2 ? 1 : lRadix == 8 ? 3 : 4);
        if (llBits < -1000 || llBits > 900)
            return false;
        dValue = std::ldexp(dDigits, static_cast<int>(llBits));
        return true;
    }
    // In radix 12 only a whole number is read here: a scaling by a power of 12 would
    // round, and on the x87 stack it could round twice.
    if (d.m_llScale != 0)
        return false;
    dValue = dDigits;
    return true;
}

// The nearest double to digits * radix^scale (ties to even), by exact integer
// division: A / B with A and B scaled so that the quotient has 55 or 56 bits, the
// remainder telling whether anything lies below them.
double ReadRadixNearest(SYXRadixDigits& d, long lRadix)
{
    if (d.m_uCount == 0)
        return 0.0;
    if (d.m_bSticky) {
        d.m_auDigits[d.m_uCount++] = 1;
        --d.m_llScale;
    }
    double dValue = 0.0;
    if (!d.m_bSticky && ReadShortRadix(d, lRadix, dValue))
        return dValue;
    // The value lies in [radix^(magnitude - 1), radix^magnitude) (a little higher for
    // characters that are no digits of the radix, which the margins cover).
    const double dBitsPerDigit = std::log2(static_cast<double>(lRadix));
    const long long llMagnitude = static_cast<long long>(d.m_uCount) + d.m_llScale;
    if (static_cast<double>(llMagnitude - 1) * dBitsPerDigit > 1100.0)
        return std::numeric_limits<double>::infinity();
    if (static_cast<double>(llMagnitude) * dBitsPerDigit < -1130.0)
        return 0.0;
    const uint32_t uRadix = static_cast<uint32_t>(lRadix);
    CYXBigUnsigned a;
    CYXBigUnsigned b(1);
    for (size_t i = 0; i < d.m_uCount; ++i)
        a.MultiplyAdd(uRadix, d.m_auDigits[i]);
    for (long long i = 0; i < d.m_llScale; ++i)
        a.MultiplyAdd(uRadix, 0);
    for (long long i = d.m_llScale; i < 0; ++i)
        b.MultiplyAdd(uRadix, 0);
    // value = a / b; the quotient a * 2^t / b lies in [2^54, 2^56).
    const int t = 55 - (a.BitLength() - b.BitLength());
    if (t >= 0)
        a.ShiftLeft(t);
    else
        b.ShiftLeft(-t);
    b.ShiftLeft(55);
    unsigned long long ullQuotient = 0;
    for (int i = 55; i >= 0; --i) {
        if (a.AtLeast(b)) {
            a.Subtract(b);
            ullQuotient |= 1ULL << i;
        }
        b.ShiftRightOne();
    }
    int iBits = 0;
    for (unsigned long long q = ullQuotient; q != 0; q >>= 1)
        ++iBits;
    // Bits dropped: down to 53 significant ones, or to the weight 2^-1074 of the
    // smallest subnormal.
    const int iDrop = std::max(iBits - 53, t - 1074);
    if (iDrop > 60)
        return 0.0;
    unsigned long long ullKept = ullQuotient >> iDrop;
    const unsigned long long ullRest = ullQuotient & ((1ULL << iDrop) - 1);
    const unsigned long long ullHalf = 1ULL << (iDrop - 1);
    if (ullRest > ullHalf || (ullRest == ullHalf && (!a.IsZero() || (ullKept & 1) != 0)))
        ++ullKept;
    const int iSavedErrno = errno;
    dValue = std::ldexp(static_cast<double>(ullKept), iDrop - t);
    errno = iSavedErrno;
    return dValue;
}

// A number element in a radix other than 10, to the nearest double.
double ReadRadix(const SYXDigitText& intPart, const SYXDigitText* pFracPart, long lRadix, const char* pszDigits)
{
    SYXRadixDigits d;
    d.TakeText(intPart, false, pszDigits);
    if (pFracPart != nullptr)
        d.TakeText(*pFracPart, true, pszDigits);
    return ReadRadixNearest(d, lRadix);
}

// Appends text to a bounded buffer, leaving room for the terminator.
void AppendBounded(char* pszOut, size_t uCapacity, size_t& uUsed, const char* pszText)
{
    while (*pszText && uUsed + 1 < uCapacity)
        pszOut[uUsed++] = *pszText++;
    pszOut[uUsed] = '\0';
}

constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// The digits to write for the whole part of a number whose magnitude has the whole
// part dWhole and a fraction (bFraction): a positive one as it is, a negative one as
// the 64-bit two's complement of its floor (-1.5 gives 2^64 - 2). False when they
// need more than 64 bits: a positive whole part from 2^64 up, a floor below -2^63.
// Every conversion below is of a value inside the unsigned 64-bit range.
bool WholeDigitsValue(bool bNegative, double dWhole, bool bFraction, unsigned long long& ullValue)
{
    if (!bNegative) {
        if (!(dWhole < kTwo64))
            return false;
        ullValue = static_cast<unsigned long long>(dWhole);
        return true;
    }
    // A magnitude with a fraction lies below 2^52, so adding 1 is exact.
    const double dFloorMagnitude = bFraction ? dWhole + 1.0 : dWhole;
    if (!(dFloorMagnitude <= kTwo63))
        return false;
    ullValue = 0ULL - static_cast<unsigned long long>(dFloorMagnitude);
    return true;
}

// A fraction in [0, 1) held exactly as a binary fixed-point number of 32-bit limbs,
// most significant first: limb i holds the bits of weights 2^-(32i+1) to 2^-(32i+32).
// Every double's fraction fits (its lowest bit weighs at least 2^-1074).
class CYXExactFraction
{
public:
    explicit CYXExactFraction(double dFraction)
    {
        int iExponent = 0;
        const double dMantissa = std::frexp(dFraction, &iExponent);
        // dFraction = m * 2^(iExponent - 53) with m a 53-bit integer.
        unsigned long long m = static_cast<unsigned long long>(std::ldexp(dMantissa, 53));
        for (int iBit = 0; m != 0; ++iBit, m >>= 1) {
            if ((m & 1) == 0)
                continue;
            const int iPosition = 53 - iExponent - iBit;  // the bit weighs 2^-iPosition
            const int iLimb = (iPosition - 1) / 32;
            m_auLimbs[iLimb] |= 1u << (31 - (iPosition - 1) % 32);
            if (iLimb + 1 > m_iUsed)
                m_iUsed = iLimb + 1;
        }
    }

    bool IsZero() const { return m_iUsed == 0; }

    // Multiplies by the radix and returns the whole part split off: the next digit.
    int NextDigit(long lRadix)
    {
        unsigned long long ullCarry = 0;
        for (int i = m_iUsed - 1; i >= 0; --i) {
            const unsigned long long ullProduct =
                static_cast<unsigned long long>(m_auLimbs[i]) * static_cast<unsigned long long>(lRadix) + ullCarry;
            m_auLimbs[i] = static_cast<uint32_t>(ullProduct);
            ullCarry = ullProduct >> 32;
        }
        while (m_iUsed > 0 && m_auLimbs[m_iUsed - 1] == 0)
            --m_iUsed;
        return static_cast<int>(ullCarry);
    }

private:
    static constexpr int kLimbs = 34;  // 1088 bits
    uint32_t m_auLimbs[kLimbs] = {};
    int m_iUsed = 0;
};

// The fraction digits of dFraction, each the value's own: the fraction is
// multiplied by the radix in exact fixed-point arithmetic, and the whole part of
// each product is the next digit. Stops after a step that leaves 0 (bEnded), after
// ullMaxDigits digits, or at the capacity. A negative or NaN fraction never reaches
// 0 and gives zeros. Returns the number of digits written; the text is terminated.
size_t WriteFractionDigits(double dFraction, long lRadix, const char* pszDigits, unsigned long long ullMaxDigits,
                           char* pszOut, size_t uCapacity, bool& bEnded)
{
    const bool bDigits = dFraction >= 0.0 && dFraction < 1.0;
    CYXExactFraction fraction(bDigits ? dFraction : 0.0);
    size_t uCount = 0;
    bEnded = false;
    while (uCount + 1 < uCapacity && uCount < ullMaxDigits) {
        pszOut[uCount++] = pszDigits[bDigits ? fraction.NextDigit(lRadix) : 0];
        if (bDigits && fraction.IsZero()) {
            bEnded = true;
            break;
        }
    }
    pszOut[uCount] = '\0';
    return uCount;
}

// Turns the digits of a fraction f into those of 1 - f: each digit d becomes
// radix - 1 - d, and when f's digits ended exactly, the last (non-zero) one becomes
// radix - d instead. Both texts then have the same number of digits.
void ComplementFractionDigits(char* pszText, size_t uCount, bool bEnded, long lRadix, const char* pszDigits)
{
    for (size_t i = 0; i < uCount; ++i)
        pszText[i] = pszDigits[lRadix - 1 - DigitValue(pszText[i], pszDigits)];
    if (bEnded && uCount > 0)
        pszText[uCount - 1] = pszDigits[DigitValue(pszText[uCount - 1], pszDigits) + 1];
}

} // namespace

bool YXU_GetBaseConversionConstants(char cLetter, long& lRadix, const char*& pszDigits)
{
    for (const SYXRadixRow& row : kRadixRows) {
        if (row.m_cLetter == cLetter) {
            lRadix = row.m_lRadix;
            pszDigits = row.m_pszDigits;
            return true;
        }
    }
    lRadix = 0;
    pszDigits = nullptr;
    return false;
}

// Reads a number element: radix letter, digit text, optional exponent ('X', or 'E'
// outside radices 12 and 16) that moves the radix point; the integer flag says
// whether a point remains after the move. Every element reads as the nearest double
// to its value (a decimal one through strtod, the others by exact integer division;
// a decimal element that is no plain number adds its integer digits to the fraction
// read from its last digit). Beyond what a double holds the value is 0 or infinity. A
// letter that names no radix reads as 0. The last flag is not written.
double YXU_ConvertNumberToBaseTen(const char* pszText, bool& bInteger, bool& /*bReserved*/)
{
    long lRadix = 0;
    const char* pszDigits = nullptr;
    bInteger = true;
    if (!pszText || !YXU_GetBaseConversionConstants(pszText[0], lRadix, pszDigits))
        return 0.0;
    const char* pBody = pszText + 1;
    const size_t uLen = std::strlen(pBody);
    const size_t uMark = FindExponentMark(pBody, uLen, lRadix);
    const SYXMantissa mantissa = SplitMantissa(pBody, uMark);

    bool bNegative = false;
    const unsigned long long ullSteps =
        uMark < uLen ? ReadExponent(pBody + uMark + 1, lRadix, pszDigits, bNegative) : 0;
    SYXDigitText intPart{mantissa.m_pInt, mantissa.m_uIntLen, nullptr, 0, 0};
    SYXDigitText fracPart{mantissa.m_pFrac, mantissa.m_uFracLen, nullptr, 0, 0};
    bool bPoint = mantissa.m_bPoint;
    if (ullSteps > 0 && !bNegative)
        ShiftRight(mantissa, ullSteps, intPart, fracPart, bPoint);
    else if (ullSteps > 0) {
        ShiftLeft(mantissa, ullSteps, intPart, fracPart);
        bPoint = true;
    }

    bInteger = !bPoint;
    if (lRadix == 10 && IsPlainDecimal(mantissa, uMark < uLen ? pBody + uMark + 1 : nullptr))
        return ReadDecimal(mantissa, bNegative, ullSteps);
    if (lRadix != 10)
        return ReadRadix(intPart, bPoint ? &fracPart : nullptr, lRadix, pszDigits);
    const double dInteger = ReadInteger(intPart, lRadix, pszDigits);
    return bPoint ? dInteger + ReadFraction(fracPart, lRadix, pszDigits) : dInteger;
}

bool YXIsWritableInBase(double dValue)
{
    if (std::isnan(dValue) || std::isinf(dValue))
        return true;
    double dWhole = 0.0;
    const double dFraction = std::modf(std::fabs(dValue), &dWhole);
    unsigned long long ullWhole = 0;
    return WholeDigitsValue(dValue < 0, dWhole, dFraction != 0, ullWhole);
}

double YXU_ConvertIntegerToBaseTenLong(const char* pszText, long lRadix, const char* pszDigits)
{
    if (!pszText || !IsUsableRadix(lRadix, pszDigits))
        return 0.0;
    unsigned long long ullValue = 0;
    for (; *pszText; ++pszText)
        ullValue = ullValue * static_cast<unsigned long long>(lRadix) +
                   static_cast<unsigned long long>(DigitValue(*pszText, pszDigits));
    return static_cast<double>(ullValue);
}

double YXU_ConvertIntegerToBaseTenDouble(const char* pszText, long lRadix, const char* pszDigits)
{
    if (!pszText || !IsUsableRadix(lRadix, pszDigits))
        return 0.0;
    long double ldValue = 0;
    for (; *pszText; ++pszText)
        ldValue = ldValue * lRadix + DigitValue(*pszText, pszDigits);
    return static_cast<double>(ldValue);
}

double YXU_ConvertFractionToBaseTen(const char* pszText, long lRadix, const char* pszDigits)
{
    if (!pszText || !IsUsableRadix(lRadix, pszDigits))
        return 0.0;
    return ReadFraction({pszText, std::strlen(pszText), nullptr, 0, 0}, lRadix, pszDigits);
}

// Writes "0", the radix label, the whole part's digits, the radix mark and the
// fraction digits; no sign. A negative number is written as the 64-bit two's
// complement of its floor and the positive fraction above it (-1.5 in base 16 is
// 0xFFFFFFFFFFFFFFFE.8), so every text stands for one value modulo 2^64. A number
// whose whole part needs more than 64 bits (from 2^64 up, or a floor below -2^63) is
// not written: the text is empty, as for a letter that names no radix. NaN and the
// infinities are written "nan", "inf" and "-inf". At most uCapacity bytes are
// written, the terminator included.
char* YXU_ConvertNumberFromBaseTen(double dValue, char cLetter, char cRadixMark, int iPrecision, char* pszOut,
                                   size_t uCapacity)
{
    if (!pszOut || uCapacity == 0)
        return pszOut;
    pszOut[0] = '\0';
    long lRadix = 0;
    const char* pszDigits = nullptr;
    if (!YXU_GetBaseConversionConstants(cLetter, lRadix, pszDigits))
        return pszOut;
    size_t uUsed = 0;
    if (std::isnan(dValue) || std::isinf(dValue)) {
        AppendBounded(pszOut, uCapacity, uUsed, std::isnan(dValue) ? "nan" : (dValue < 0 ? "-inf" : "inf"));
        return pszOut;
    }
    const bool bNegative = dValue < 0;
    double dWhole = 0.0;
    const double dFraction = std::modf(std::fabs(dValue), &dWhole);
    unsigned long long ullWhole = 0;
    if (!WholeDigitsValue(bNegative, dWhole, dFraction != 0, ullWhole))
        return pszOut;
    char szInteger[kMaxIntegerDigits + 1];
    YXU_ConvertIntegerFromBaseTen(ullWhole, lRadix, pszDigits, szInteger, sizeof szInteger);
    const char szLabel[] = {'0', kBaseLabels[lRadix], '\0'};
    const char szMark[] = {cRadixMark == 'C' ? ',' : '.', '\0'};
    AppendBounded(pszOut, uCapacity, uUsed, szLabel);
    AppendBounded(pszOut, uCapacity, uUsed, szInteger);
    AppendBounded(pszOut, uCapacity, uUsed, szMark);
    if (iPrecision < 0)
        return pszOut;
    bool bEnded = false;
    const size_t uCount =
        WriteFractionDigits(dFraction, lRadix, pszDigits, static_cast<unsigned long long>(iPrecision) + 1,
                            pszOut + uUsed, uCapacity - uUsed, bEnded);
    if (bNegative && dFraction != 0)
        ComplementFractionDigits(pszOut + uUsed, uCount, bEnded, lRadix, pszDigits);
    return pszOut;
}

// Digits most significant first; the empty text for 0. A text longer than the
// capacity keeps its most significant digits.
char* YXU_ConvertIntegerFromBaseTen(unsigned long long ullValue, long lRadix, const char* pszDigits, char* pszOut,
                                    size_t uCapacity)
{
    if (!pszOut || uCapacity == 0)
        return pszOut;
    pszOut[0] = '\0';
    if (!IsUsableRadix(lRadix, pszDigits))
        return pszOut;
    const unsigned long long ullRadix = static_cast<unsigned long long>(lRadix);
    char szReversed[kMaxIntegerDigits];
    size_t uCount = 0;
    for (; ullValue != 0; ullValue /= ullRadix)
        szReversed[uCount++] = pszDigits[ullValue % ullRadix];
    const size_t uWritten = uCount < uCapacity - 1 ? uCount : uCapacity - 1;
    for (size_t i = 0; i < uWritten; ++i)
        pszOut[i] = szReversed[uCount - 1 - i];
    pszOut[uWritten] = '\0';
    return pszOut;
}

// The fraction's digits, exact: repeated multiplication by the radix, each whole part
// the next digit. Stops after a step that leaves 0, after iPrecision + 1 digits, or at
// the capacity; nothing for a negative precision. Only the fractional part of the
// argument is used; a negative fraction gives zeros.
char* YXU_ConvertFractionFromBaseTen(double dFraction, long lRadix, const char* pszDigits, int iPrecision,
                                     char* pszOut, size_t uCapacity)
{
    if (!pszOut || uCapacity == 0)
        return pszOut;
    pszOut[0] = '\0';
    if (iPrecision < 0 || !IsUsableRadix(lRadix, pszDigits))
        return pszOut;
    if (!(std::fabs(dFraction) < 1.0) && !std::isnan(dFraction)) {
        double dWhole = 0.0;
        dFraction = std::modf(dFraction, &dWhole);
    }
    bool bEnded = false;
    WriteFractionDigits(dFraction, lRadix, pszDigits, static_cast<unsigned long long>(iPrecision) + 1, pszOut,
                        uCapacity, bEnded);
    return pszOut;
}
