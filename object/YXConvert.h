#ifndef YXCONVERT_H
#define YXCONVERT_H

#include <climits>
#include <cmath>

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

#endif
