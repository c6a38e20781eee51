/*
 * Tests the YXU base-conversion routines in both directions. Texts made of a radix letter and
 * digits are read into doubles, and doubles are written as prefixed text in radices 2, 8, 10, 12
 * and 16. Results are checked against fixed tables, against strtod, and against one another.
 * Reading and writing are exercised both through the whole-number entry points and through the
 * separate letter lookup, integer-digit and fraction-digit helpers. The last tests write a value
 * and read it back, and test output buffers of every size.
 */
#include "YXBaseConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Expected result for literals whose value or exponent overflows a double, and an input that the
// formatter must spell as "inf" or "-inf".
const double kInf = std::numeric_limits<double>::infinity();

// Returns the raw IEEE bits, so that EXPECT_EQ on them fails on any difference in bits, including
// +0 against -0, which == on doubles would miss. memcpy is the defined way to reinterpret the
// bytes.
uint64_t EvalBitsOf(double dValue)
{
    uint64_t ulBits = 0;
    // Both types are 8 bytes here, so every bit of the double lands in ulBits.
    std::memcpy(&ulBits, &dValue, sizeof ulBits);
    return ulBits;
}

// The reader's third flag is thrown away. ReaderLeavesThirdFlagAndNullText checks that flag on its
// own.
double Read(const std::string& text, bool& bInteger)
{
    bool bOther = false;
    return YXU_ConvertNumberToBaseTen(text.c_str(), bInteger, bOther);
}

// Takes the letter, precision and mark in an order that lets tests omit the last two. The callee
// takes the mark before the precision. The default mark 'P' writes '.' and 'C' writes ','. The
// result becomes a std::string inside the return statement, while szOut is still alive.
std::string Format(double dValue, char cLetter, int iPrecision = 12, char cMark = 'P')
{
    char szOut[1024];
    return YXU_ConvertNumberFromBaseTen(dValue, cLetter, cMark, iPrecision, szOut, sizeof szOut);
}

// One reader expectation: the text, the double it must give exactly, and the integer flag it must
// report.
struct SReadCase
{
    const char* m_pszText;
    double m_dExpected;
    bool m_bInteger;
};

// Values compared bit for bit.
const SReadCase kReadCases[] = {
    {"h1F", 31, true},
    {"hff", 255, true},
    {"hFF", 255, true},
    {"b101", 5, true},
    {"o17", 15, true},
    {"t1E", 23, true},
    {"tDE", 131, true},
    {"td", 10, true},
    {"d", 0, true},
    {"d0", 0, true},
    {"d42", 42, true},
    // The exponent moves the radix point; a point left at the end keeps the literal non-integer.
    {"d1E3", 1000, true},
    {"d1.5E2", 150, true},
    {"d1.5E1", 15, false},
    {"d1E0", 1, true},
    {"d1E", 1, true},
    {"d1E+", 1, true},
    {"d1E-0", 1, true},
    {"d1E+2", 100, true},
    {"d1.5E-1", 0.15, false},
    {"d15E-2", 0.15, false},
    {"d1.5E-3", 0.0015, false},
    {"d25E-1", 2.5, false},
    {"d123.4E-1", 12.34, false},
    {"d1E-3", 0.001, false},
    {"d.5", 0.5, false},
    {"d2.", 2, false},
    // 'E' is a digit in radices 12 and 16; 'X' marks the exponent there, read in the radix.
    {"t1E2", 278, true},
    {"t1X2", 144, true},
    {"t1X10", 8916100448256.0, true},
    {"h1X2", 256, true},
    {"h1X10", 0x1p64, true},
    {"h1E5", 0x1E5, true},
    {"h.8", 0.5, false},
    {"o.4", 0.5, false},
    {"b.1", 0.5, false},
    {"t.6", 0.5, false},
    {"b1X-1", 0.5, false},
    // A decimal element reads as the nearest double to its value, exponent included.
    {"d.33", 0.33, false},
    {"d.007", 0.007, false},
    {"d.011", 0.011, false},
    {"d.000001", 0.000001, false},
    {"d2.2250738585072014E-308", 2.2250738585072014E-308, false},
    {"d9007199254740993", 9007199254740992.0, true},
    {"d9007199254740995", 9007199254740996.0, true},
    {"d1E23", 1e23, true},
    {"d8.589973E9", 8.589973e9, true},
    {"d4.9406564584124654E-324", 0x1p-1074, false},
    {"d2.4703282292062328E-324", 0x1p-1074, false},
    {"d1.7976931348623158E308", 1.7976931348623157e308, true},
    {"d1.7976931348623159E308", kInf, true},
    {"d12345678901234567890", 12345678901234567890.0, true},
    {"d100000000000000000000000000000", 1e29, true},
    {"d1X23", 1e23, true},
    // Other radices: a long integer text reads to the nearest double.
    {"hFFFFFFFFFFFFFFFFFFFF", 0x1p80, true},
    // A decimal text with two points has no decimal value: it is read digit by digit,
    // the second point counting as the digit table's length.
    {"d.5.5", (5 + (16 + 5 / 10.0) / 10) / 10, false},
    // Exponents far beyond a double's range: 0 or infinity, never a text of that length.
    {"d1E309", kInf, true},
    {"d1E400", kInf, true},
    {"d1E99999999999999999999999999", kInf, true},
    {"d0E99999999999999999999999999", 0, true},
    {"d0.0E99999999999999", 0, true},
    {"d1E-400", 0, false},
    {"d1.5E-99999999999999999999999", 0, false},
    {"b1X1111111111", 0x1p1023, true},
    {"b1X10000000000", kInf, true},
    {"b1X-10000110010", 0x1p-1074, false},
    {"b1X-10000110011", 0, false},  // half the smallest subnormal rounds to even: 0
    // A letter that names no radix reads as 0.
    {"X1F", 0, true},
    {"", 0, true},
};

// Every row must match bit for bit, since EXPECT_EQ on doubles is exact.
TEST(BaseConversion, ReadsNumberElements)
{
    for (const SReadCase& c : kReadCases) {
        // The flag starts at the opposite of the expected answer, so a reader that never writes it
        // fails the row.
        bool bInteger = !c.m_bInteger;
        const double dValue = Read(c.m_pszText, bInteger);
        EXPECT_EQ(dValue, c.m_dExpected) << c.m_pszText;
        // No text in the table has a minus sign. Even results that underflow to zero, such as
        // "d1E-400", must come out as +0.
        EXPECT_FALSE(std::signbit(dValue)) << c.m_pszText;
        EXPECT_EQ(bInteger, c.m_bInteger) << c.m_pszText;
    }
}

// Literals too long or too precise for a short, fixed-width reading path.
TEST(BaseConversion, ReadsLongAndLargeLiteralsClosely)
{
    bool bInteger = false;
    // 400 nines is about 1e400, above the largest double, so the result is infinity. The text has
    // no point, so it still counts as an integer.
    EXPECT_EQ(Read("d" + std::string(400, '9'), bInteger), kInf);
    EXPECT_TRUE(bInteger);
    // 5000 threes after the point must still land within the few ULPs that EXPECT_DOUBLE_EQ allows
    // of 1/3.
    EXPECT_DOUBLE_EQ(Read("d." + std::string(5000, '3'), bInteger), 1.0 / 3);
    // 300 leading zeros before the 7, and a 5 in the 301st fraction place. The value is 7 +
    // 5e-301, which rounds to 7.0, and the point makes it non-integer.
    EXPECT_DOUBLE_EQ(Read("d" + std::string(300, '0') + "7." + std::string(300, '0') + "5", bInteger), 7.0);
    EXPECT_FALSE(bInteger);
    EXPECT_DOUBLE_EQ(Read("d1E308", bInteger), 1e308);
    EXPECT_DOUBLE_EQ(Read("d1.7976931348623157E308", bInteger), 1.7976931348623157e308);
    EXPECT_EQ(Read("d2.5E-300", bInteger), 2.5e-300);
    EXPECT_FALSE(bInteger);
    // Digits far beyond a double's precision still decide the rounding: the halfway
    // point between 1 and its successor, and anything above it however far down.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    // half is exactly 1 + 2^-53, midway between 1 and 1 + 2^-52. The tie goes to the even
    // mantissa, which is 1.0.
    EXPECT_EQ(Read("d" + half, bInteger), 1.0);
    // A single 1 after 2000 more zeros lifts the value above the midpoint, so it must round up to
    // 1 + 2^-52.
    EXPECT_EQ(Read("d" + half + std::string(2000, '0') + "1", bInteger), 1.0 + 0x1p-52);
}

// Generated decimal texts of every shape the tokenizer writes (digits, a point, an
// exponent with or without a sign) read exactly as strtod reads them in the "C" locale.
TEST(BaseConversion, DecimalLiteralsMatchStrtod)
{
    // A fixed seed makes every run generate the same texts, so a failing text can be reproduced
    // from the message.
    std::mt19937_64 random(20261215);
    // Returns between 0 and uMax random decimal digits. A length of 0 is allowed, so texts with no
    // integer or no fraction digits also occur.
    auto digits = [&](size_t uMax) {
        std::string text(std::uniform_int_distribution<size_t>(0, uMax)(random), '0');
        for (char& c : text)
            c = static_cast<char>('0' + random() % 10);
        return text;
    };
    // About one text in four gets up to 40 integer digits. Two in three get a fractional part, and
    // every fifth of those gets up to 30 fraction digits. Half get an exponent from 0 to 339, with
    // no sign, a plus or a minus.
    for (int i = 0; i < 4000; ++i) {
        std::string text = digits(i % 4 == 0 ? 40 : 17);
        if (random() % 3 != 0)
            text += "." + digits(i % 5 == 0 ? 30 : 8);
        // An empty text or a lone point holds no number for strtod to compare with, so it is
        // replaced.
        if (text.empty() || text == ".")
            text = "7";
        if (random() % 2 == 0) {
            const char* const kSigns[] = {"", "+", "-"};
            text += "E" + std::string(kSigns[random() % 3]) + std::to_string(random() % 340);
        }
        bool bInteger = false;
        // strtod reads the text without the "d" prefix. Comparing bits demands exactly the same
        // rounding, including subnormals and overflow to infinity.
        EXPECT_EQ(EvalBitsOf(Read("d" + text, bInteger)), EvalBitsOf(std::strtod(text.c_str(), nullptr))) << text;
    }
    // Short literals with small exponents, the common case that is read without strtod.
    for (int i = 0; i < 4000; ++i) {
        // Always a point here, with at most 8 digits on each side, and an exponent between -25 and
        // 25.
        std::string text = digits(8) + "." + digits(8);
        // Both digit runs came out empty, leaving only the point.
        if (text == ".")
            text = "3";
        // random() is unsigned, so the value is cast to long before subtracting 25. Otherwise the
        // negative exponents would wrap to huge numbers.
        text += "E" + std::to_string(static_cast<long>(random() % 51) - 25);
        bool bInteger = false;
        EXPECT_EQ(EvalBitsOf(Read("d" + text, bInteger)), EvalBitsOf(std::strtod(text.c_str(), nullptr))) << text;
    }
}

// The third flag keeps whatever value the caller put in it, true or false. A null text gives 0.0.
TEST(BaseConversion, ReaderLeavesThirdFlagAndNullText)
{
    bool bInteger = false;
    bool bOther = true;
    YXU_ConvertNumberToBaseTen("d1.5", bInteger, bOther);
    EXPECT_TRUE(bOther);
    bOther = false;
    YXU_ConvertNumberToBaseTen("d1.5", bInteger, bOther);
    EXPECT_FALSE(bOther);
    EXPECT_EQ(YXU_ConvertNumberToBaseTen(nullptr, bInteger, bOther), 0.0);
}

// Each letter must yield its radix and the identity of its digit table. The lookup returns false
// for letters that name nothing.
TEST(BaseConversion, RadixLetters)
{
    const struct
    {
        char m_cLetter;
        long m_lRadix;
        const char* m_pszDigits;
    } kCases[] = {
        {'B', 2, kBaseDigits},  {'b', 2, kBaseDigits},  {'O', 8, kBaseDigits},    {'o', 8, kBaseDigits},
        {'D', 10, kBaseDigits}, {'d', 10, kBaseDigits}, {'T', 12, kDuoDecDigits}, {'t', 12, kDuoDecDigits},
        {'H', 16, kBaseDigits}, {'h', 16, kBaseDigits}, {'x', 16, kBaseDigits},   {'X', 0, nullptr},
        {'Q', 0, nullptr},      {'\0', 0, nullptr},
    };
    for (const auto& c : kCases) {
        // The sentinels show that a failed lookup still overwrites both outputs, with 0 and
        // nullptr.
        long lRadix = -1;
        const char* pszDigits = "sentinel";
        EXPECT_EQ(YXU_GetBaseConversionConstants(c.m_cLetter, lRadix, pszDigits), c.m_lRadix != 0) << c.m_cLetter;
        EXPECT_EQ(lRadix, c.m_lRadix) << c.m_cLetter;
        // Pointers are compared, not strings, so the lookup must return the shared tables
        // themselves.
        EXPECT_EQ(pszDigits, c.m_pszDigits) << c.m_cLetter;
    }
}

// Checks the integer and fraction digit helpers directly, with radix and table passed by the
// caller.
TEST(BaseConversion, DigitReaders)
{
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("ff", 16, kBaseDigits), 255);
    // In the duodecimal table D is 10 and E is 11. Lowercase 'd' reads as D, so "dE" is 10*12 + 11
    // = 131.
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("dE", 12, kDuoDecDigits), 131);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("", 10, kBaseDigits), 0);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenDouble("12345678901234567890", 10, kBaseDigits), 12345678901234567890.0);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenDouble("", 10, kBaseDigits), 0);
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("8", 16, kBaseDigits), 0.5);
    // "69" in radix 12 is 6/12 + 9/144 = 0.5 + 0.0625 = 0.5625.
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("69", 12, kDuoDecDigits), 0.5625);
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("", 2, kBaseDigits), 0);
    // No radix or no digit table: nothing is read.
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("11", 0, kBaseDigits), 0);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenDouble("11", 10, nullptr), 0);
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("1", 0, nullptr), 0);
}

// One formatter expectation. The value, radix letter, mark letter and precision together must give
// exactly m_pszExpected.
struct SFormatCase
{
    double m_dValue;
    char m_cLetter;
    char m_cMark;
    int m_iPrecision;
    const char* m_pszExpected;
};

// A zero whole part writes no digits before the mark ("0x.0"), and a zero fraction writes one "0".
// Precision 3 on 0.1 gives 3 + 1 = 4 hex digits, "1999". Precision -1 keeps the mark but writes no
// fraction digits. For -1.5 the floor is -2, whose 64-bit complement is 0xFFFFFFFFFFFFFFFE, and
// the fraction above the floor is 0.5, or ".8".
const SFormatCase kFormatCases[] = {
    {255, 'H', 'P', 12, "0xFF.0"},
    {0, 'H', 'P', 12, "0x.0"},
    {2.5, 'B', 'P', 12, "0b10.1"},
    {10, 'T', 'P', 12, "0tD.0"},
    {12, 't', 'P', 12, "0t10.0"},
    {255, 'o', 'P', 12, "0o377.0"},
    {255, 'D', 'P', 12, "0d255.0"},
    {0.5, 'B', 'P', 12, "0b.1"},
    {255, 'H', 'C', 12, "0xFF,0"},
    // Fraction digits: stop at an exact end, or after precision + 1 digits.
    {0.1, 'H', 'P', 3, "0x.1999"},
    {0.1, 'H', 'P', 0, "0x.1"},
    {0.1, 'H', 'P', 20, "0x.1999999999999A"},
    {31, 'H', 'P', -1, "0x1F."},
    // Negative values: the 64-bit two's complement of the floor, no sign, and the
    // positive fraction above the floor with as many digits as a positive one gets.
    {-5, 'H', 'P', 12, "0xFFFFFFFFFFFFFFFB.0"},
    {-1, 'B', 'P', 0, "0b1111111111111111111111111111111111111111111111111111111111111111.0"},
    {-1.5, 'H', 'P', 12, "0xFFFFFFFFFFFFFFFE.8"},
    {-2.5, 'H', 'P', 3, "0xFFFFFFFFFFFFFFFD.8"},
    {-2.5, 'H', 'P', -1, "0xFFFFFFFFFFFFFFFD."},
    {-0.5, 'H', 'C', 12, "0xFFFFFFFFFFFFFFFF,8"},
    {-0.1, 'H', 'P', 12, "0xFFFFFFFFFFFFFFFF.E666666666666"},
    {-0.1, 'T', 'P', 12, "0t839365134D2D240713.D972497249724"},
    {-0.75, 'B', 'P', 12, "0b1111111111111111111111111111111111111111111111111111111111111111.01"},
    {-0.125, 'O', 'P', 12, "0o1777777777777777777777.7"},
    {-1e-30, 'H', 'P', 12, "0xFFFFFFFFFFFFFFFF.FFFFFFFFFFFFF"},
    {-0x1p52 + 0.5, 'H', 'P', 12, "0xFFF0000000000000.8"},
    {-0x1p63, 'H', 'P', 12, "0x8000000000000000.0"},
    {0x1p63, 'H', 'P', 12, "0x8000000000000000.0"},
    {0x1p64 - 2048, 'H', 'P', 12, "0xFFFFFFFFFFFFF800.0"},
    // A whole part beyond 64 bits has no text: the text is empty.
    {0x1p64, 'H', 'P', 12, ""},
    {0x1p64 + 0x1p12, 'H', 'P', 12, ""},
    {-(0x1p64 + 0x1p12), 'H', 'P', 12, ""},
    {-0x1p63 - 2048, 'H', 'P', 12, ""},
    {-0x1p64, 'O', 'P', 12, ""},
    {1e30, 'T', 'P', 12, ""},
    {1e300, 'H', 'P', 12, ""},
    {-std::numeric_limits<double>::max(), 'B', 'P', 12, ""},
    {std::numeric_limits<double>::quiet_NaN(), 'H', 'P', 12, "nan"},
    {kInf, 'B', 'P', 12, "inf"},
    {-kInf, 'T', 'P', 12, "-inf"},
    // A letter that names no radix gives the empty text.
    {255, 'X', 'P', 12, ""},
    {255, 'Q', 'P', 12, ""},
};

// The failure message prints value, letter and precision, so the failing row can be found.
TEST(BaseConversion, FormatsNumbers)
{
    for (const SFormatCase& c : kFormatCases)
        EXPECT_EQ(Format(c.m_dValue, c.m_cLetter, c.m_iPrecision, c.m_cMark), c.m_pszExpected)
            << c.m_dValue << " " << c.m_cLetter << " p" << c.m_iPrecision;
}

// Fraction digits are the value's own in every radix and precision. The rows
// were made with Python's fractions module: the exact rational value of each
// (random) double, multiplied by the radix digit by digit, at most precision + 1
// digits, stopping where the fraction ends.
struct SExactDigitsCase
{
    double m_dValue;
    char m_cLetter;
    int m_iPrecision;
    const char* m_pszExpected;
};

// Each row must equal the exact expansion, truncated and not rounded. Rows with precision 200 or
// 300 stop where the binary value's expansion ends, well before the digit limit.
const SExactDigitsCase kExactDigitsCases[] = {
    {0x1.db64f66b9aaf9p-25, 'T', 24, "0t.0000001E968553E57E525D750"},
    {0x1.1666823576e7ap-2, 'B', 60, "0b.01000101100110011010000010001101010111011011100111101"},
    {0x1.07d82f8a7b05ap-43, 'O', 40, "0o.00000000000000407660276123660264"},
    {0x1.61c8489423a40p+25, 'T', 12, "0t13643069.1D7D6790346"},
    {0x1.d6608e9154d30p-4, 'H', 12, "0x.1D6608E9154D3"},
    {0x1.e9a4de93e80cdp-7, 'B', 12, "0b.0000001111010"},
    {0x1.cc5a7ea7fefa1p+4, 'O', 24, "0o34.6132375237767641"},
    {0x1.161a7a65c4e4ep-2, 'T', 24, "0t.3313717288E322103776394D2"},
    {0x1.b0262afe19db8p-9, 'H', 60, "0x.00D813157F0CEDC"},
    {0x1.33002939d0588p+23, 'B', 24, "0b100110011000000000010100.1001110011101000001011000"},
    {0x1.66a18683a90f4p-1, 'O', 12, "0o.5465030320352"},
    {0x1.60b043521739cp-47, 'T', 40, "0t.0000000000001069D190918033ED8D036265D7671"},
    {0x1.8cd8fd2e698f0p+20, 'H', 12, "0x18CD8F.D2E698F"},
    {0x1.a545038b7f7e2p-2, 'B', 12, "0b.0110100101010"},
    {0x1.809a9595063c0p-41, 'O', 60, "0o.00000000000003002324531240617"},
    {0x1.65fb4ab815d31p+33, 'T', 200, "0t23E2901494.2067690D16"},
    {0x1.bc3ce2e873bfep-1, 'H', 200, "0x.DE1E717439DFF"},
    {0x1.9ed8f12cf0cd1p-20, 'B', 40, "0b.00000000000000000001100111101101100011110"},
    {0x1.2fb2716a72834p+3, 'O', 60, "0o11.3731161324712032"},
    {0x1.d1b89cd7ea5ffp-1, 'T', 24, "0t.DDE98585D427ED8005D73DE4E"},
    {0x1.67c69813f64ccp-22, 'H', 12, "0x.0000059F1A604"},
    {0x1.ff538c7ffdf28p+37, 'B', 60, "0b11111111101010011100011000111111111111.101111100101"},
    {0x1.2cd5ca9ade8d2p-2, 'O', 60, "0o.226325625153364322"},
    {0x1.8a6795eaefc64p-38, 'T', 24, "0t.000000000041E81832E18E9D1"},
    {0x1.2b3104dd265c4p+35, 'H', 12, "0x9598826E9.32E2"},
    {0x1.1ecb06589a4d4p-1, 'B', 12, "0b.1000111101100"},
    {0x1.c3da2ea0f860bp-22, 'O', 12, "0o.0000000703664"},
    {0x1.3f9e1476f4145p+34, 'T', 200, "0t41D73486D3.992185E53"},
    {0x1.8b1115d2762fbp-1, 'H', 40, "0x.C5888AE93B17D8"},
    {0x1.3410ce9585eb6p-51, 'B', 12, "0b.0000000000000"},
    {0x1.3e8b3491e38b0p+3, 'O', 60, "0o11.750546444361613"},
    {0x1.e3be99f782588p-1, 'T', 12, "0t.E4077D1800139"},
    {0x1.827da7f0e1b00p-11, 'H', 200, "0x.00304FB4FE1C36"},
    {0x1.6d0d7f972f3abp+39, 'B', 40, "0b1011011010000110101111111100101110010111.1001110101011"},
    {0x1.d1d83f38354b2p-2, 'O', 24, "0o.350730176340652262"},
    {0x1.5141c922a6954p-47, 'T', 200, "0t.00000000000010027D80D44461581D456778D002E678914D6"},
    {0x1.e817786a72ed0p+14, 'H', 60, "0x7A05.DE1A9CBB4"},
    {0x1.c519d1307fd80p-6, 'B', 12, "0b.0000011100010"},
    {0x1.31f973be15242p-45, 'O', 60, "0o.00000000000000114374563574124441"},
    {0x1.8577665986568p+36, 'T', 24, "0t18318538108.4905DD6"},
    {0x1.91f5788408e83p-1, 'H', 12, "0x.C8FABC4204741"},
    {0x1.08e189628cee8p-56, 'B', 60, "0b.0000000000000000000000000000000000000000000000000000000100001"},
    {0x1.96eeeb6694037p+10, 'O', 12, "0o3133.5672663224006"},
    {0x1.5478d16c8737fp-1, 'T', 60, "0t.7E9114477D0970D27D525E84E76"},
    {0x1.b651a876566e7p-4, 'H', 60, "0x.1B651A876566E7"},
    {0x1.4ca1cc35569c5p+17, 'B', 60, "0b101001100101000011.10011000011010101010110100111000101"},
    {0x1.887a06d9be37ep-1, 'O', 60, "0o.610364033315743374"},
    {0x1.4d88fcb5b9450p-30, 'T', 12, "0t.0000000063168"},
    {0x1.27e39ea46ae50p+34, 'H', 60, "0x49F8E7A91.AB94"},
    {0x0.0000000000003p-1022, 'H', 300,
     "0x."
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000C"},
};

// std::hexfloat prints the failing value exactly, as the table spells it.
TEST(BaseConversion, FractionDigitsAreTheValuesOwn)
{
    for (const SExactDigitsCase& c : kExactDigitsCases)
        EXPECT_EQ(Format(c.m_dValue, c.m_cLetter, c.m_iPrecision), c.m_pszExpected)
            << std::hexfloat << c.m_dValue << " " << c.m_cLetter << " p" << c.m_iPrecision;
}

// Literals in radices 2, 8, 12 and 16 read to the nearest double, ties to even,
// as decimal ones do. The random rows were made with Python's fractions module
// (the literal's exact value, float() of it rounds correctly); the others are
// halfway points, digits far below the last bit, and subnormal results.
TEST(BaseConversion, RadixLiteralsReadToTheNearestDouble)
{
    // The texts are std::string, so that the subnormal rows can be built from sZeros at run time.
    struct SCase
    {
        std::string m_sText;
        double m_dExpected;
    };
    // With 268 zeros after the point, the next hex digit sits at 16^-269, which is 2^-1076.
    const std::string sZeros(268, '0');
    // "h20000000000001" is 2^53 + 1, midway between 2^53 and 2^53 + 2, and goes to the even one,
    // 2^53. "h20000000000003" is 2^53 + 3, a tie that goes to 2^53 + 4. "h20000000000001.8" is
    // just above the tie, so it gives 2^53 + 2.
    const SCase kCases[] = {
        {"b11010101000000.011", 0x1.aa03000000000p+13},
        {"o606760636015412653065216123102442564630311070655744406527431.2771165352617263624050137",
         0x1.86f86781b0ad6p+179},
        {"t2505E493284047D8892599461221D66E441265297E7698EE627141414412.082", 0x1.b9fcaaef13cf5p+212},
        {"h120D7ED58BF196D", 0x1.20d7ed58bf197p+56},
        {"b0.1111011010000011111000111100101001111010X10110001", 0x1.ed07c794f4000p+176},
        {"o.354", 0x1.d800000000000p-2},
        {"t3EE973D48E239D.2927D23497", 0x1.851abc3aaaa64p+48},
        {"hDD7C80EF1F7AFD5BDA70D7C3068CBE.79FX-15", 0x1.baf901de3ef60p+35},
        {"b10011.1001100110100100001100100100111110101000", 0x1.399a4324fa800p+4},
        {"o43530.7075014355546307035013702", 0x1.1d638f418edb3p+14},
        {"t56DE1.2E3D558128D87D3E273823805D867D24D7827777", 0x1.c3a53ecbb6898p+16},
        {"hE7888.43C3E1C1217007E1670B9078C556EC0478EB2F21X-25", 0x1.cf1108787c382p-129},
        {"b11010001100111X-11010010", 0x1.a338000000000p-197},
        {"o36115.0523443100452123206033313X7", 0x1.e268a9c8c812ap+34},
        {"t14140.D24895689E", 0x1.b303665c247e8p+14},
        {"h3.EA666C980C6B7D304E0DB0DB9X33", 0x1.f533364c0635cp+205},
        {"b0.0", 0x0.0p+0},
        {"o.0673147311", 0x1.bb33b24000000p-4},
        {"t118EE893843775290813E6D1509328441ED2D735256827549939414D5904.423691E333X25", 0x1.982f79e84bf46p+315},
        {"h.D6361F5BB6E429DF429BAE0E6", 0x1.ac6c3eb76dc85p-1},
        {"b100000100010100.1010001011", 0x1.04528b0000000p+14},
        {"o077606271204252220234171322366552274632121310070531533501417.736", 0x1.fe19728455241p+176},
        {"t40184214E327877669256373D4DD4D.01DD5405E863D199779D97E95", 0x1.f4d25dd06864bp+105},
        {"hB44D79DB10831678BA90FFF86911F0.077BF4588B952FFCF92FDD315905C0A26D47764C", 0x1.689af3b621063p+119},
        {"b11100111001000.010", 0x1.ce42000000000p+13},
        {"o.0343057233", 0x1.c62f4d8000000p-5},
        {"t.591", 0x1.eb425ed097b42p-2},
        {"h0061464C21A83EA.", 0x1.85193086a0fa8p+50},
        {"b01011001000101101101.0", 0x1.645b400000000p+18},
        {"o37502415114027.1355002601410250027655422207123272201343X-103", 0x1.fa143498172edp-161},
        {"tE426893348580760801068138E7971.D22254669E71846298D97436574365E29230E442X-39", 0x1.1b235ed48bb36p-54},
        {"h.4C9", 0x1.3240000000000p-2},
        {"b110", 0x1.8000000000000p+2},
        {"o53775.4347165271355351044470636367100604053155X-134", 0x1.5ff639ceab977p-262},
        {"t.D03292E209X-5E", 0x1.27ac6d0e09253p-255},
        {"h96F8A.5", 0x1.2df14a0000000p+19},
        {"b110101100001101101010000010100.0010101111011011001110101011101101001001", 0x1.ac36a0a15ed9dp+29},
        {"o.7154472613022304252264321106375764737063", 0x1.cd93ac584988bp-1},
        {"tDD204.4336832939799766943100276X-36", 0x1.2841db2369435p-133},
        {"h088B18C42F201ACAB806.3", 0x1.11631885e4036p+75},
        {"b000001100011110.1", 0x1.8f40000000000p+9},
        {"o77742307304212.0", 0x1.ff898ec445000p+41},
        {"t1E6097657E9D00E538E4.DD2", 0x1.0f656343d4469p+69},
        {"hFE92B69696BBB18", 0x1.fd256d2d2d776p+59},
        {"b11001011101010.100", 0x1.9754000000000p+13},
        {"o5", 0x1.4000000000000p+2},
        {"t99740681862DDE4.086659D5DD60E580355810DE1469D5D9E8E221D4", 0x1.65a5ea9fb79d4p+53},
        {"h0F67542F446C0A.2178406636", 0x1.ecea85e88d814p+51},
        {"b11100011110011000111.0010110011X-1111110", 0x1.c798e59800000p-107},
        {"o30263.1270714410", 0x1.85995c7321000p+13},
        {"t6DE28E8E9720809DE72EE81995277E25E42554E641359791803246E74141.E596116549", 0x1.3b8e0ef039a28p+214},
        {"h.2E3498E16EA6C7D22F000CFF4AF7FAF780A5649CX1D", 0x1.71a4c70b75364p+113},
        {"b001100001000111010011010111011100010100001010001100100010111.1011011001110000001111000",
         0x1.8474d771428c9p+57},
        {"o5.3736671251633635327171617140036201407564", 0x1.5f7b72a9cde76p+2},
        {"t1", 0x1.0000000000000p+0},
        {"h251DE027DD2724.", 0x1.28ef013ee9392p+53},
        {"b1.011X-1110110", 0x1.6000000000000p-118},
        {"o.525", 0x1.5500000000000p-1},
        {"t3179E76D3D9E6886127275E3E2691E48159766D3E283E92996849287ED66.01876DD8E602D9975464119E47ED44960E7D6EE9",
         0x1.1e8596b4cb6f2p+213},
        {"h25F740455B0D2D.9A61550A8859E5DABA9D4DDA56AC4B0313023AB8", 0x1.2fba022ad8697p+53},
        {"h20000000000001.8", 0x1.0000000000001p+53},
        {"h20000000000001", 0x1.0000000000000p+53},
        {"h20000000000003", 0x1.0000000000002p+53},
        {"h200000000000010000000000000000000000000001", 0x1.0000000000001p+165},
        {"h20000000000001.00000000000000000000000000000000001", 0x1.0000000000001p+53},
        {"t.38", 0x1.38e38e38e38e4p-2},
        {"h1.FFFFFFFFFFFFF8", 0x1.0000000000000p+1},
        {"b1.00000000000000000000000000000000000000000000000000001", 0x1.0000000000000p+0},
        {"h1XD", 0x1.0000000000000p+52},
        {"o7.7X-155", 0x1.f800000000000p-325},
        {"tE.EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE", 0x1.8000000000000p+3},
        {"b1X10000000000", HUGE_VAL},
        {"b1X-10000000000", 0x0.4000000000000p-1022},
        {"h." + sZeros + "4", 0x1p-1074},  // 4 * 16^-269 is the smallest subnormal
        {"h." + sZeros + "6", 0x1p-1073},  // 1.5 of it: a tie, to even
        {"h." + sZeros + "8", 0x1p-1073},
        {"h." + sZeros + "2", 0},  // half of it: a tie, to even
        {"h." + sZeros + "2" + std::string(300, '0') + "1", 0x1p-1074},
    };
    // Bits are compared, so the result must be the one nearest double, not merely close to it.
    for (const SCase& c : kCases) {
        bool bInteger = false;
        const double dValue = Read(c.m_sText, bInteger);
        EXPECT_EQ(EvalBitsOf(dValue), EvalBitsOf(c.m_dExpected))
            << c.m_sText << ": " << std::hexfloat << dValue << ", expected " << c.m_dExpected;
    }
}

// Tests the integer and fraction digit writers on their own, with the radix and table given by the
// caller.
TEST(BaseConversion, DigitWriters)
{
    char szOut[80];
    // A zero integer writes no digits at all, which is why "0x.0" has nothing before its mark.
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(0, 16, kBaseDigits, szOut, sizeof szOut), "");
    // ULLONG_MAX is 2^64 - 1. In octal that is a leading 1 followed by 21 sevens, 22 digits in
    // all.
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(ULLONG_MAX, 8, kBaseDigits, szOut, sizeof szOut),
                 "1777777777777777777777");
    // 143 is 11*12 + 11, and E is 11 in the duodecimal table.
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(143, 12, kDuoDecDigits, szOut, sizeof szOut), "EE");
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.75, 2, kBaseDigits, 12, szOut, sizeof szOut), "11");
    // Precision -1 asks for no fraction digits, so even 0.75 writes nothing.
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.75, 2, kBaseDigits, -1, szOut, sizeof szOut), "");
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.0, 2, kBaseDigits, 5, szOut, sizeof szOut), "0");
    // Only the fractional part of the argument counts.
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(3.25, 16, kBaseDigits, 12, szOut, sizeof szOut), "4");
    // Infinity has no fractional part above zero, so only the "0" of an empty fraction is written.
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(kInf, 16, kBaseDigits, 12, szOut, sizeof szOut), "0");
    // Unusable radix: empty text.
    std::strcpy(szOut, "old");
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(5, 1, kBaseDigits, szOut, sizeof szOut), "");
    std::strcpy(szOut, "old");
    // Radix 16 with the 12-digit duodecimal table is refused.
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.5, 16, kDuoDecDigits, 3, szOut, sizeof szOut), "");
}

// Every writer stops at the capacity it is given, terminates the text inside it, and
// what it writes is the start of the full text.
TEST(BaseConversion, WritersRespectCapacity)
{
    // Capacity 1 leaves room only for the terminator. INT_MAX as precision checks that the
    // capacity alone stops the writer.
    const size_t kCapacities[] = {1, 2, 3, 5, 17, 20, 64};
    const int kPrecisions[] = {12, 1000, INT_MAX};
    for (int iPrecision : kPrecisions) {
        for (double dValue : {0.1, -2.5, 255.0}) {
            // 4096 bytes are taken to be enough for the untruncated text in every case. It is
            // measured and cut back to its real length.
            std::string full(4096, '\0');
            YXU_ConvertNumberFromBaseTen(dValue, 'B', 'P', iPrecision, &full[0], full.size());
            full.resize(std::strlen(full.c_str()));
            for (size_t uCapacity : kCapacities) {
                char szBuffer[80];
                // The '#' fill makes any byte written at index uCapacity, one past the allowed
                // space, visible.
                std::memset(szBuffer, '#', sizeof szBuffer);
                YXU_ConvertNumberFromBaseTen(dValue, 'B', 'P', iPrecision, szBuffer, uCapacity);
                const size_t uLen = std::strlen(szBuffer);
                EXPECT_LT(uLen, uCapacity);
                EXPECT_EQ(std::string(szBuffer), full.substr(0, uLen));
                // Truncation keeps as much as fits, never less: the length is the full length, or
                // the capacity less one for the terminator.
                EXPECT_EQ(uLen, std::min(full.size(), uCapacity - 1));
                EXPECT_EQ(szBuffer[uCapacity], '#') << "wrote past capacity " << uCapacity;
            }
        }
    }
    char szBuffer[4] = "abc";
    // A capacity of 0 leaves no room even for a terminator, so the buffer must stay "abc".
    YXU_ConvertNumberFromBaseTen(1.0, 'H', 'P', 12, szBuffer, 0);
    EXPECT_STREQ(szBuffer, "abc");
    // 0xABCDEF would write "ABCDEF". With capacity 3 only the first two digits and the terminator
    // fit.
    YXU_ConvertIntegerFromBaseTen(0xABCDEF, 16, kBaseDigits, szBuffer, 3);
    EXPECT_STREQ(szBuffer, "AB");
    YXU_ConvertFractionFromBaseTen(0.1, 16, kBaseDigits, 50, szBuffer, 4);
    EXPECT_STREQ(szBuffer, "199");
}

// What the formatter writes for a value with a finite expansion reads back exactly
// (the radix letter followed by the text after the label).
TEST(BaseConversion, FormattedTextReadsBack)
{
    // Each value's fraction ends within a few digits in radices 2, 8, 12 and 16. In radix 12,
    // 0.0078125 = 2^-7 needs four digits, because 12^4 holds 2^8. Precision 60 leaves room for
    // every digit, so the round trip must be exact.
    const double kValues[] = {3.75, 1234.5625, 0.0078125, 255.5, 4503599627370495.5};
    for (char cLetter : {'B', 'O', 'H', 'T'}) {
        for (double dValue : kValues) {
            const std::string text = Format(dValue, cLetter, 60);
            // The text must hold more than its two-character prefix for substr(2) to give any
            // digits.
            ASSERT_GT(text.size(), 2u);
            bool bInteger = true;
            // The two-character prefix, such as "0x", is swapped for the radix letter, such as
            // 'H', which is the form the reader takes.
            const std::string element = std::string(1, cLetter) + text.substr(2);
            EXPECT_EQ(Read(element, bInteger), dValue) << element;
            // The formatter always writes a mark, so the text read back is never an integer.
            EXPECT_FALSE(bInteger);
        }
    }
}

// The text of a negative value stands for that value modulo 2^64: its whole digits
// are the bits of the floor, its fraction the value less the floor.
TEST(BaseConversion, NegativeTextIsTheValueModulo2To64)
{
    // -0x1p63 has the floor -2^63, whose complement 2^64 - 2^63 is 2^63 again. -7 has no fraction,
    // and its expansion gives ".0".
    const double kValues[] = {-3.75, -1234.5625, -0.0078125, -255.5, -4503599627370495.5, -0x1p63, -7};
    for (char cLetter : {'B', 'O', 'H', 'T'}) {
        long lRadix = 0;
        const char* pszDigits = nullptr;
        ASSERT_TRUE(YXU_GetBaseConversionConstants(cLetter, lRadix, pszDigits));
        for (double dValue : kValues) {
            const std::string text = Format(dValue, cLetter, 60);
            // The default mark 'P' writes '.', so the whole digits run from after the prefix up to
            // this point.
            const size_t uMark = text.find('.');
            ASSERT_NE(uMark, std::string::npos) << text;
            uint64_t ullWhole = 0;
            // Starts at index 2 to skip the prefix. Each digit's value is its position in the
            // radix's digit table, and the uint64_t accumulator holds up to 2^64 - 1.
            for (size_t i = 2; i < uMark; ++i)
                ullWhole = ullWhole * static_cast<uint64_t>(lRadix) +
                           static_cast<uint64_t>(std::strchr(pszDigits, text[i]) - pszDigits);
            const double dFloor = std::floor(dValue);
            // 0 minus |floor| in unsigned arithmetic is 2^64 - |floor|. For -3.75 the floor is -4,
            // so the whole digits must spell 2^64 - 4.
            EXPECT_EQ(ullWhole, 0 - static_cast<uint64_t>(-dFloor)) << text;
            const std::string fraction = text.substr(uMark + 1);
            // The fraction digits must read back as exactly the value less its floor. For -3.75
            // that is 0.25.
            EXPECT_EQ(YXU_ConvertFractionToBaseTen(fraction.c_str(), lRadix, pszDigits), dValue - dFloor) << text;
        }
    }
}

} // namespace
