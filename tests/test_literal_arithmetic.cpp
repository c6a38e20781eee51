// Decimal literals read as the host's C library reads them, so arithmetic on them
// agrees bit for bit with the same arithmetic written in C: through the exported
// functions, by text and by expression handle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "YXYaxenAPI.h"

namespace {
uint64_t Bits(double dValue)
{
    uint64_t ulBits = 0;
    std::memcpy(&ulBits, &dValue, sizeof ulBits);
    return ulBits;
}

// A private context in radians, so the circular functions take their argument as is.
class LiteralArithmetic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Literals"), 0ULL);
        ASSERT_NE(yxSetContext("Literals", false), 0ULL);
        yxSetAngleUnit('R');
    }
    void TearDown() override { yxReset(); }
};

// Literals that the digit-by-digit reading got one unit in the last place wrong now
// equal the quotient, and a host's value equals the literal.
TEST_F(LiteralArithmetic, LiteralsEqualTheirQuotients)
{
    const char* const kTexts[] = {"0.007 == 7/1000",       "0.011 == 11/1000",
                                  "0.000001 == 1/1000000", "0.3 == 3/10",
                                  "1E23 == 1E22*10",       "2.2250738585072014E-308 == 2.2250738585072014E-308*1"};
    for (const char* szText : kTexts) {
        EXPECT_TRUE(yxEvalExpStrToBool(szText)) << szText;
        EXPECT_EQ(yxGetLastErrorID(), 0) << szText;
        const unsigned long long ullHandle = yxParseExp(szText);
        ASSERT_NE(ullHandle, 0ULL) << szText;
        EXPECT_TRUE(yxEvalExpHndlToBool(ullHandle)) << szText;
        yxDeleteExp(ullHandle);
    }
    ASSERT_NE(yxCreateNumVar('G', "host", 0.0), 0ULL);
    for (double dValue : {0.007, 0.011, 0.000001, 9007199254740993.0}) {
        ASSERT_TRUE(yxSetNumVar('G', "host", dValue));
        char szText[64];
        std::snprintf(szText, sizeof szText, "host == %.17G", dValue);
        EXPECT_TRUE(yxEvalExpStrToBool(szText)) << szText;
    }
}

// A random expression text and the value C computes for it step by step.
struct SArithmetic
{
    std::string sText;
    double dValue;
};

// Random texts over + - * /, negation and the library's functions. Candidates whose
// C value leaves a function's domain, divides by zero or stops being finite are
// dropped, so every text kept evaluates without an error.
class CArithmeticGenerator
{
public:
    explicit CArithmeticGenerator(uint64_t ullSeed) : m_random(ullSeed) {}

    SArithmetic Next()
    {
        for (;;)
            if (std::optional<SArithmetic> e = Expression(4))
                return *e;
    }

private:
    struct SFunction
    {
        const char* szName;
        double (*fn)(double);
        bool bPositiveOnly;
        bool bNonNegativeOnly;
    };

    static constexpr SFunction kFunctions[] = {
        {"sqrt", [](double x) { return std::sqrt(x); }, false, true},
        {"ln", [](double x) { return std::log(x); }, true, false},
        {"log", [](double x) { return std::log10(x); }, true, false},
        {"sin", [](double x) { return std::sin(x); }, false, false},
        {"cos", [](double x) { return std::cos(x); }, false, false},
        {"tan", [](double x) { return std::tan(x); }, false, false},
        {"atan", [](double x) { return std::atan(x); }, false, false},
        {"sinh", [](double x) { return std::sinh(x); }, false, false},
        {"cosh", [](double x) { return std::cosh(x); }, false, false},
        {"abs", [](double x) { return std::fabs(x); }, false, false},
        {"floor", [](double x) { return std::floor(x); }, false, false},
        {"ceil", [](double x) { return std::ceil(x); }, false, false},
    };

    uint64_t Pick(uint64_t ullCount) { return m_random() % ullCount; }

    std::string Digits(uint64_t ullMin, uint64_t ullMax)
    {
        std::string s(ullMin + Pick(ullMax - ullMin + 1), '0');
        for (char& c : s)
            c = static_cast<char>('0' + Pick(10));
        return s;
    }

    // Shapes a host writes: short decimals, integers, long digit runs and the
    // shortest round-trip text of a random double, with an upper-case exponent.
    SArithmetic Literal()
    {
        std::string sText;
        switch (Pick(4)) {
        case 0: sText = "0." + Digits(1, 4); break;
        case 1: sText = Digits(1, 7); break;
        case 2: sText = Digits(1, 12) + "." + Digits(1, 12); break;
        default: {
            const double dValue = std::ldexp(static_cast<double>(m_random() >> 11), -53) *
                                  std::pow(10.0, static_cast<double>(Pick(61)) - 30.0);
            char szText[40];
            std::snprintf(szText, sizeof szText, "%.17G", dValue);
            sText = szText;
        }
        }
        return {sText, std::strtod(sText.c_str(), nullptr)};
    }

    std::optional<SArithmetic> Expression(int iDepth)
    {
        if (iDepth == 0 || Pick(4) == 0)
            return Literal();
        const uint64_t ullKind = Pick(8);
        if (ullKind < 4)
            return Binary(iDepth, "+-*/"[ullKind]);
        std::optional<SArithmetic> a = Expression(iDepth - 1);
        if (!a)
            return std::nullopt;
        // The engine's negation never gives -0.
        if (ullKind == 4)
            return SArithmetic{"(-" + a->sText + ")", a->dValue == 0 ? 0.0 : -a->dValue};
        const SFunction& f = kFunctions[Pick(sizeof kFunctions / sizeof kFunctions[0])];
        if ((f.bPositiveOnly && !(a->dValue > 0)) || (f.bNonNegativeOnly && !(a->dValue >= 0)))
            return std::nullopt;
        return Finite({std::string(f.szName) + "(" + a->sText + ")", f.fn(a->dValue)});
    }

    std::optional<SArithmetic> Binary(int iDepth, char cOperator)
    {
        std::optional<SArithmetic> a = Expression(iDepth - 1);
        std::optional<SArithmetic> b = Expression(iDepth - 1);
        if (!a || !b)
            return std::nullopt;
        double dValue = 0;
        switch (cOperator) {
        case '+': dValue = a->dValue + b->dValue; break;
        case '-': dValue = a->dValue - b->dValue; break;
        case '*': dValue = a->dValue * b->dValue; break;
        default:
            if (b->dValue == 0)
                return std::nullopt;
            dValue = a->dValue / b->dValue;
        }
        return Finite({"(" + a->sText + " " + cOperator + " " + b->sText + ")", dValue});
    }

    static std::optional<SArithmetic> Finite(SArithmetic e)
    {
        if (!std::isfinite(e.dValue))
            return std::nullopt;
        return e;
    }

    std::mt19937_64 m_random;
};

TEST_F(LiteralArithmetic, RandomTextsMatchC)
{
    CArithmeticGenerator generator(28061);
    for (int i = 0; i < 1500; ++i) {
        const SArithmetic e = generator.Next();
        SCOPED_TRACE(e.sText);
        EXPECT_EQ(Bits(yxEvalExpStrToNum(e.sText.c_str())), Bits(e.dValue)) << "by text, C gives " << e.dValue;
        EXPECT_EQ(yxGetLastErrorID(), 0);
        const unsigned long long ullHandle = yxParseExp(e.sText.c_str());
        ASSERT_NE(ullHandle, 0ULL);
        EXPECT_EQ(Bits(yxEvalExpHndlToNum(ullHandle)), Bits(e.dValue)) << "by handle";
        EXPECT_EQ(yxGetLastErrorID(), 0);
        yxDeleteExp(ullHandle);
    }
}

}  // namespace
