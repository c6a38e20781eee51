#ifndef YXYAXENAPI_H
#define YXYAXENAPI_H

// Public interface of the Yaxen expression engine (libyaxen_shared).
// The yx functions have C linkage; YXU_ routines whose parameters are
// references keep C++ linkage.

#if defined(__GNUC__)
#define YX_EXPORT __attribute__((visibility("default")))
#else
#define YX_EXPORT
#endif

#ifdef __cplusplus
#include <cstddef>

// ---------------------------------------------------------------------------
// YXU_ number-base conversion (bases 2, 8, 10, 12 and 16)
// Radix letters: 'B'/'b' 2, 'O'/'o' 8, 'D'/'d' 10, 'T'/'t' 12, 'H'/'h'/'x' 16.
// Output routines take the capacity of their buffer, never write past it and
// always terminate the text when the capacity is at least 1.
// ---------------------------------------------------------------------------
YX_EXPORT bool YXU_GetBaseConversionConstants(char cLetter, long& lRadix, const char*& pszDigits);
YX_EXPORT double YXU_ConvertNumberToBaseTen(const char* pszText, bool& bInteger, bool& bReserved);
YX_EXPORT double YXU_ConvertIntegerToBaseTenLong(const char* pszText, long lRadix, const char* pszDigits);
YX_EXPORT double YXU_ConvertIntegerToBaseTenDouble(const char* pszText, long lRadix, const char* pszDigits);
YX_EXPORT double YXU_ConvertFractionToBaseTen(const char* pszText, long lRadix, const char* pszDigits);
YX_EXPORT char* YXU_ConvertNumberFromBaseTen(double dValue, char cLetter, char cRadixMark, int iPrecision,
                                             char* pszOut, size_t uCapacity);
YX_EXPORT char* YXU_ConvertIntegerFromBaseTen(unsigned long long ullValue, long lRadix, const char* pszDigits,
                                              char* pszOut, size_t uCapacity);
YX_EXPORT char* YXU_ConvertFractionFromBaseTen(double dFraction, long lRadix, const char* pszDigits, int iPrecision,
                                               char* pszOut, size_t uCapacity);

// ---------------------------------------------------------------------------
// YXU_ numeric support routines
// ---------------------------------------------------------------------------
YX_EXPORT bool YXU_Initialize();
YX_EXPORT double YXU_Factorial(double dValue);
YX_EXPORT double YXU_Sine(double dDegrees);
YX_EXPORT double YXU_Cosine(double dDegrees);
YX_EXPORT double YXU_Tangent(double dDegrees);
YX_EXPORT double YXU_Log1P(double dValue);
YX_EXPORT double YXU_ArcHyperTangent(double dValue);
YX_EXPORT double YXU_ArcHyperCosine(double dValue);
YX_EXPORT double YXU_ArcHyperSine(double dValue);
YX_EXPORT double YXU_Hypotenuse(double dX, double dY);
YX_EXPORT double YXU_ComplexArg(double dReal, double dImag);
YX_EXPORT double YXU_ComplexLogAbs(double dReal, double dImag);
YX_EXPORT void YXU_ComplexReciprocal(double* pdReal, double* pdImag);

// The YXU_ callback accessors go in a section of their own.
#endif // __cplusplus

#endif
