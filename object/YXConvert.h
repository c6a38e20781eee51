#ifndef YXCONVERT_H
#define YXCONVERT_H

#include <climits>
#include <cmath>
#include <clocale>
#include <locale.h>

// The engine's one conversion from double to long: truncates toward zero.
// NaN and values outside the range of long give the most negative long, so
// no conversion is ever undefined behaviour.
inline long YXTruncToLong(double dValue)
{
    // LONG_MAX as a double rounds up to 2^63 (2^31 on i386), which is itself out of range.
    const double dLimit = -static_cast<double>(LONG_MIN);
    if (!(dValue > -dLimit - 1.0 && dValue < dLimit))
        return LONG_MIN;
    return static_cast<long>(dValue);
}

// The same truncation where a value without a long (NaN, beyond the range)
// must be refused rather than read as the most negative long: false then.
inline bool YXTruncToLongChecked(double dValue, long& lValue)
{
    lValue = YXTruncToLong(dValue);
    return lValue != LONG_MIN || std::trunc(dValue) == static_cast<double>(LONG_MIN);
}

// Reads the decimal digits at p (at most lLength characters, stopping at the
// first non-digit; their count goes to lUsed). A value above lLimit, which
// must be below LONG_MAX, gives lLimit + 1, so no digit run overflows even a
// 32-bit long.
inline long YXReadDecimal(const char* p, long lLength, long lLimit, long& lUsed)
{
    long lValue = 0;
    for (lUsed = 0; lUsed < lLength && p[lUsed] >= '0' && p[lUsed] <= '9'; lUsed++)
    {
        const long lDigit = p[lUsed] - '0';
        lValue = lValue > (lLimit - lDigit) / 10 ? lLimit + 1 : lValue * 10 + lDigit;
    }
    return lValue;
}

// Numbers are read and written the same whatever locale the host chose: while
// this guard lives, the calling thread runs under a "C" locale object, so
// printf and strtod use '.' and no grouping. The previous thread locale (or
// the global one) is restored when it ends.
class CYXCLocaleScope
{
public:
    CYXCLocaleScope() : m_Previous(Classic() != static_cast<locale_t>(0) ? uselocale(Classic()) : static_cast<locale_t>(0)) {}
    ~CYXCLocaleScope()
    {
        if (m_Previous != static_cast<locale_t>(0))
            uselocale(m_Previous);
    }
    CYXCLocaleScope(const CYXCLocaleScope&) = delete;
    CYXCLocaleScope& operator=(const CYXCLocaleScope&) = delete;

private:
    static locale_t Classic()
    {
        static const locale_t s_Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return s_Locale;
    }

    locale_t m_Previous;
};

#endif
