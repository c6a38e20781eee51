#ifndef YXSTRINGOPERATORS_H
#define YXSTRINGOPERATORS_H

#include "YXOperator.h"

// String operators: concatenation, the substrings left, right and mid,
// length, and insert and replace, which change a string variable in place.
// Positions are 0-based character offsets and counts character counts;
// numeric arguments are truncated toward zero to long (out of range or NaN
// gives the most negative long). Texts are read within their datum's
// capacity, so a text without terminator is never read past its storage.
// A string result has its datum's capacity (256 by default) and is cut to
// capacity - 1 characters.

// The family's verification. szRules holds one letter per operand position:
// 'T' a text (type string or string pointer), 'N' a number held as doubles,
// 'V' a text that is also written (a literal or folded constant is 3050).
// Count rule first (3190, 3200), then a result with storage (3230), then each
// operand: missing 3190, undeclared or void 3060, wrong type 3090.
long YXStringVerify(CYXOperator& op, const char* szRules);

// Operand rules of the family's members, one letter per operand.
inline constexpr char kTextRules[] = "T";
inline constexpr char kTextCountRules[] = "TN";
inline constexpr char kMidRules[] = "TNN";
inline constexpr char kInsertRules[] = "VTN";
inline constexpr char kReplaceRules[] = "VTNN";

// Base of the family: kNeeded to kMaximum operands checked by szRules, and
// a string result.
template <long kNeeded, long kMaximum, const char* szRules>
class CYXTextOperator : public CYXOperator
{
public:
    long GetOperandsNeeded() override { return kNeeded; }
    long GetOperandsMaximum() override { return kMaximum; }
    long VerifyOperands() override { return YXStringVerify(*this, szRules); }
    EYXDataType GetReturnType() override { return YXDT_STRING; }
    EYXDataType GetReturnClass() override { return YXDT_STRING; }
};

// 1103 "$+": text 0 followed by text 1. Verified by the base rule: both
// operands declared strings.
class CYXConcatOperator : public CYXTextOperator<2, 2, kTextCountRules>
{
public:
    CYXConcatOperator();
    long DoOperation(long& pc) override;
    long VerifyOperands() override;
};

// 1201 left(t, n): the first n characters; n above the length takes the
// whole text, a negative n is 3100.
class CYXLeftOperator : public CYXTextOperator<2, 2, kTextCountRules>
{
public:
    CYXLeftOperator();
    long DoOperation(long& pc) override;
};

// 1202 right(t, n): the last n characters, with the rules of left.
class CYXRightOperator : public CYXTextOperator<2, 2, kTextCountRules>
{
public:
    CYXRightOperator();
    long DoOperation(long& pc) override;
};

// 1203 mid(t, s, n): up to n characters from position s (a negative s counts
// as 0). Never fails: s past the end or a negative n give the empty text.
class CYXMidOperator : public CYXTextOperator<3, 3, kMidRules>
{
public:
    CYXMidOperator();
    long DoOperation(long& pc) override;
};

// 2071 length(t): the number of characters, as a real.
class CYXLengthOperator : public CYXOperator
{
public:
    CYXLengthOperator();
    long DoOperation(long& pc) override;
    // Also writes imaginary part 0, which makes the result complex.
    long DoComplexOperation(long& pc) override;
    long GetOperandsNeeded() override { return 1; }
    long GetOperandsMaximum() override { return GetOperandsNeeded(); }
    long VerifyOperands() override;
};

// 1901 insert(v, x, p): x goes into the variable v before position p
// (0 <= p < length, else 3210); 3100 when the text would not fit v's
// capacity. An empty x changes nothing. The result is v's new text.
class CYXInsertOperator : public CYXTextOperator<3, 3, kInsertRules>
{
public:
    CYXInsertOperator();
    long DoOperation(long& pc) override;
};

// 1902 replace(v, r, p [, L]): the L characters of v from position p (L
// defaults to the length of r and stops at v's end) give way to the first L
// characters of r; v never grows. A position outside v, or a given L outside
// 1 to length, clears the result and is 3210. The result is v's new text.
class CYXReplaceOperator : public CYXTextOperator<3, 4, kReplaceRules>
{
public:
    CYXReplaceOperator();
    long DoOperation(long& pc) override;
};

#endif
