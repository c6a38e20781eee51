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

const double kInf = std::numeric_limits<double>::infinity();

uint64_t EvalBitsOf(double dValue)
{
    uint64_t ulBits = 0;
    std::memcpy(&ulBits, &dValue, sizeof ulBits);
    return ulBits;
}

double Read(const std::string& text, bool& bInteger)
{
    bool bOther = false;
    return YXU_ConvertNumberToBaseTen(text.c_str(), bInteger, bOther);
}

std::string Format(double dValue, char cLetter, int iPrecision = 12, char cMark = 'P')
{
    char szOut[256];
    return YXU_ConvertNumberFromBaseTen(dValue, cLetter, cMark, iPrecision, szOut, sizeof szOut);
}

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
    // Other radices: more than 14 integer characters are read in extended precision.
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

TEST(BaseConversion, ReadsNumberElements)
{
    for (const SReadCase& c : kReadCases) {
        bool bInteger = !c.m_bInteger;
        const double dValue = Read(c.m_pszText, bInteger);
        EXPECT_EQ(dValue, c.m_dExpected) << c.m_pszText;
        EXPECT_FALSE(std::signbit(dValue)) << c.m_pszText;
        EXPECT_EQ(bInteger, c.m_bInteger) << c.m_pszText;
    }
}

TEST(BaseConversion, ReadsLongAndLargeLiteralsClosely)
{
    bool bInteger = false;
    EXPECT_EQ(Read("d" + std::string(400, '9'), bInteger), kInf);
    EXPECT_TRUE(bInteger);
    EXPECT_DOUBLE_EQ(Read("d." + std::string(5000, '3'), bInteger), 1.0 / 3);
    EXPECT_DOUBLE_EQ(Read("d" + std::string(300, '0') + "7." + std::string(300, '0') + "5", bInteger), 7.0);
    EXPECT_FALSE(bInteger);
    EXPECT_DOUBLE_EQ(Read("d1E308", bInteger), 1e308);
    EXPECT_DOUBLE_EQ(Read("d1.7976931348623157E308", bInteger), 1.7976931348623157e308);
    EXPECT_EQ(Read("d2.5E-300", bInteger), 2.5e-300);
    EXPECT_FALSE(bInteger);
    // Digits far beyond a double's precision still decide the rounding: the halfway
    // point between 1 and its successor, and anything above it however far down.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(Read("d" + half, bInteger), 1.0);
    EXPECT_EQ(Read("d" + half + std::string(2000, '0') + "1", bInteger), 1.0 + 0x1p-52);
}

// Generated decimal texts of every shape the tokenizer writes (digits, a point, an
// exponent with or without a sign) read exactly as strtod reads them in the "C" locale.
TEST(BaseConversion, DecimalLiteralsMatchStrtod)
{
    std::mt19937_64 random(20261215);
    auto digits = [&](size_t uMax) {
        std::string text(std::uniform_int_distribution<size_t>(0, uMax)(random), '0');
        for (char& c : text)
            c = static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 4000; ++i) {
        std::string text = digits(i % 4 == 0 ? 40 : 17);
        if (random() % 3 != 0)
            text += "." + digits(i % 5 == 0 ? 30 : 8);
        if (text.empty() || text == ".")
            text = "7";
        if (random() % 2 == 0) {
            const char* const kSigns[] = {"", "+", "-"};
            text += "E" + std::string(kSigns[random() % 3]) + std::to_string(random() % 340);
        }
        bool bInteger = false;
        EXPECT_EQ(EvalBitsOf(Read("d" + text, bInteger)), EvalBitsOf(std::strtod(text.c_str(), nullptr))) << text;
    }
    // Short literals with small exponents, the common case that is read without strtod.
    for (int i = 0; i < 4000; ++i) {
        std::string text = digits(8) + "." + digits(8);
        if (text == ".")
            text = "3";
        text += "E" + std::to_string(static_cast<long>(random() % 51) - 25);
        bool bInteger = false;
        EXPECT_EQ(EvalBitsOf(Read("d" + text, bInteger)), EvalBitsOf(std::strtod(text.c_str(), nullptr))) << text;
    }
}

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
        long lRadix = -1;
        const char* pszDigits = "sentinel";
        EXPECT_EQ(YXU_GetBaseConversionConstants(c.m_cLetter, lRadix, pszDigits), c.m_lRadix != 0) << c.m_cLetter;
        EXPECT_EQ(lRadix, c.m_lRadix) << c.m_cLetter;
        EXPECT_EQ(pszDigits, c.m_pszDigits) << c.m_cLetter;
    }
}

TEST(BaseConversion, DigitReaders)
{
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("ff", 16, kBaseDigits), 255);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("dE", 12, kDuoDecDigits), 131);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("", 10, kBaseDigits), 0);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenDouble("12345678901234567890", 10, kBaseDigits), 12345678901234567890.0);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenDouble("", 10, kBaseDigits), 0);
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("8", 16, kBaseDigits), 0.5);
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("69", 12, kDuoDecDigits), 0.5625);
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("", 2, kBaseDigits), 0);
    // No radix or no digit table: nothing is read.
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenLong("11", 0, kBaseDigits), 0);
    EXPECT_EQ(YXU_ConvertIntegerToBaseTenDouble("11", 10, nullptr), 0);
    EXPECT_EQ(YXU_ConvertFractionToBaseTen("1", 0, nullptr), 0);
}

struct SFormatCase
{
    double m_dValue;
    char m_cLetter;
    char m_cMark;
    int m_iPrecision;
    const char* m_pszExpected;
};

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

TEST(BaseConversion, FormatsNumbers)
{
    for (const SFormatCase& c : kFormatCases)
        EXPECT_EQ(Format(c.m_dValue, c.m_cLetter, c.m_iPrecision, c.m_cMark), c.m_pszExpected)
            << c.m_dValue << " " << c.m_cLetter << " p" << c.m_iPrecision;
}

TEST(BaseConversion, DigitWriters)
{
    char szOut[80];
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(0, 16, kBaseDigits, szOut, sizeof szOut), "");
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(ULLONG_MAX, 8, kBaseDigits, szOut, sizeof szOut),
                 "1777777777777777777777");
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(143, 12, kDuoDecDigits, szOut, sizeof szOut), "EE");
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.75, 2, kBaseDigits, 12, szOut, sizeof szOut), "11");
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.75, 2, kBaseDigits, -1, szOut, sizeof szOut), "");
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.0, 2, kBaseDigits, 5, szOut, sizeof szOut), "0");
    // Only the fractional part of the argument counts.
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(3.25, 16, kBaseDigits, 12, szOut, sizeof szOut), "4");
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(kInf, 16, kBaseDigits, 12, szOut, sizeof szOut), "0");
    // Unusable radix: empty text.
    std::strcpy(szOut, "old");
    EXPECT_STREQ(YXU_ConvertIntegerFromBaseTen(5, 1, kBaseDigits, szOut, sizeof szOut), "");
    std::strcpy(szOut, "old");
    EXPECT_STREQ(YXU_ConvertFractionFromBaseTen(0.5, 16, kDuoDecDigits, 3, szOut, sizeof szOut), "");
}

// Every writer stops at the capacity it is given, terminates the text inside it, and
// what it writes is the start of the full text.
TEST(BaseConversion, WritersRespectCapacity)
{
    const size_t kCapacities[] = {1, 2, 3, 5, 17, 20, 64};
    const int kPrecisions[] = {12, 1000, INT_MAX};
    for (int iPrecision : kPrecisions) {
        for (double dValue : {0.1, -2.5, 255.0}) {
            std::string full(4096, '\0');
            YXU_ConvertNumberFromBaseTen(dValue, 'B', 'P', iPrecision, &full[0], full.size());
            full.resize(std::strlen(full.c_str()));
            for (size_t uCapacity : kCapacities) {
                char szBuffer[80];
                std::memset(szBuffer, '#', sizeof szBuffer);
                YXU_ConvertNumberFromBaseTen(dValue, 'B', 'P', iPrecision, szBuffer, uCapacity);
                const size_t uLen = std::strlen(szBuffer);
                EXPECT_LT(uLen, uCapacity);
                EXPECT_EQ(std::string(szBuffer), full.substr(0, uLen));
                EXPECT_EQ(uLen, std::min(full.size(), uCapacity - 1));
                EXPECT_EQ(szBuffer[uCapacity], '#') << "wrote past capacity " << uCapacity;
            }
        }
    }
    char szBuffer[4] = "abc";
    YXU_ConvertNumberFromBaseTen(1.0, 'H', 'P', 12, szBuffer, 0);
    EXPECT_STREQ(szBuffer, "abc");
    YXU_ConvertIntegerFromBaseTen(0xABCDEF, 16, kBaseDigits, szBuffer, 3);
    EXPECT_STREQ(szBuffer, "AB");
    YXU_ConvertFractionFromBaseTen(0.1, 16, kBaseDigits, 50, szBuffer, 4);
    EXPECT_STREQ(szBuffer, "199");
}

// What the formatter writes for a value with a finite expansion reads back exactly
// (the radix letter followed by the text after the label).
TEST(BaseConversion, FormattedTextReadsBack)
{
    const double kValues[] = {3.75, 1234.5625, 0.0078125, 255.5, 4503599627370495.5};
    for (char cLetter : {'B', 'O', 'H', 'T'}) {
        for (double dValue : kValues) {
            const std::string text = Format(dValue, cLetter, 60);
            ASSERT_GT(text.size(), 2u);
            bool bInteger = true;
            const std::string element = std::string(1, cLetter) + text.substr(2);
            EXPECT_EQ(Read(element, bInteger), dValue) << element;
            EXPECT_FALSE(bInteger);
        }
    }
}

// The text of a negative value stands for that value modulo 2^64: its whole digits
// are the bits of the floor, its fraction the value less the floor.
TEST(BaseConversion, NegativeTextIsTheValueModulo2To64)
{
    const double kValues[] = {-3.75, -1234.5625, -0.0078125, -255.5, -4503599627370495.5, -0x1p63, -7};
    for (char cLetter : {'B', 'O', 'H', 'T'}) {
        long lRadix = 0;
        const char* pszDigits = nullptr;
        ASSERT_TRUE(YXU_GetBaseConversionConstants(cLetter, lRadix, pszDigits));
        for (double dValue : kValues) {
            const std::string text = Format(dValue, cLetter, 60);
            const size_t uMark = text.find('.');
            ASSERT_NE(uMark, std::string::npos) << text;
            uint64_t ullWhole = 0;
            for (size_t i = 2; i < uMark; ++i)
                ullWhole = ullWhole * static_cast<uint64_t>(lRadix) +
                           static_cast<uint64_t>(std::strchr(pszDigits, text[i]) - pszDigits);
            const double dFloor = std::floor(dValue);
            EXPECT_EQ(ullWhole, 0 - static_cast<uint64_t>(-dFloor)) << text;
            const std::string fraction = text.substr(uMark + 1);
            EXPECT_EQ(YXU_ConvertFractionToBaseTen(fraction.c_str(), lRadix, pszDigits), dValue - dFloor) << text;
        }
    }
}

} // namespace
