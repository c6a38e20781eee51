#ifndef YXBASECONVERSION_H
#define YXBASECONVERSION_H

// Conversion of numbers to and from bases 2, 8, 10, 12 and 16: the reader of
// number literals and the formatter of results in a non-decimal base. The
// YXU_ routines themselves are declared in the public header; they keep no
// state and can be called from any thread.

#include "YXYaxenAPI.h"

// Digits of radices 2, 8, 10 and 16: a digit's value is its position.
inline constexpr char kBaseDigits[] = "0123456789ABCDEF";
// Digits of radix 12: D is ten, E is eleven.
inline constexpr char kDuoDecDigits[] = "0123456789DE";
// Label letter of a formatted number, indexed by the radix (0 to 16).
inline constexpr char kBaseLabels[] = "--b-----o-d-t---x";

// Whether YXU_ConvertNumberFromBaseTen writes the number: NaN, an infinity, or a
// value whose whole part fits in 64 bits (from -2^63 to below 2^64).
bool YXIsWritableInBase(double dValue);

#endif
