// Conversion of expression text to postfix text, checked as text.

#include <gtest/gtest.h>

#include "anchor_environment.h"
#include "dialect_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "YXLinkedObject.h"
#include "YXOpInfo.h"
#include "YXPostFixer.h"
#include "YXTable.h"

namespace {

using CDialect = CDialectFixture;

struct SResult
{
    long lResult;
    std::string sPostfix;
    long lStop;
};

SResult Convert(const std::string& sText, const SSettings& settings = SSettings())
{
    CDialect dialect(settings);
    const long lResult = dialect.m_postFixer.ConvertExpression(sText.c_str());
    return {lResult, dialect.m_postFixer.GetPostfixText(), dialect.m_postFixer.GetStopPosition()};
}

struct SCase
{
    const char* szText;
    const char* szPostfix;
};

void ExpectConversions(const std::vector<SCase>& cases, const SSettings& settings = SSettings())
{
    CDialect dialect(settings);
    for (const SCase& c : cases)
    {
        EXPECT_EQ(dialect.m_postFixer.ConvertExpression(c.szText), 0) << c.szText;
        EXPECT_EQ(std::string(dialect.m_postFixer.GetPostfixText()), c.szPostfix) << c.szText;
    }
}

TEST(PostFixer, PrecedenceAndAssociativity)
{
    ExpectConversions({
        {"1+2*3", "#d1#d2#d3!1301.2!1101.2;"},
        {"(1+2)*3", "#d1#d2!1101.2#d3!1301.2;"},
        {"2-3-4", "#d2#d3!1102.2#d4!1102.2;"},
        {"2^3^2", "#d2#d3#d2!1401.2!1401.2;"},
        {"-2^2", "#d2!2501.1#d2!1401.2;"},
        {"-(2)^2", "#d2!1501.1#d2!1401.2;"},
        {"1 + -2", "#d1#d2!2501.1!1101.2;"},
        {"x = y = 3", "@x@y#d3!101.2!101.2;"},
        {"x = 3; y = x * 2", "@x#d3!101.2;@y@x#d2!1301.2!101.2;"},
        {"a < b && b <= c", "@a@b!1001.2@b@c!1003.2!401.2;"},
        {"x += 2 ** 3 % 4", "@x#d2#d3!1402.2#d4!1304.2!102.2;"},
        {"sin sin x", "@x!2001.1!2001.1;"},
        {"sin sin 90", "#d90!2001.1!2001.1;"},
        // A prefix row of another precedence starts the operand of the
        // function or infix operator waiting for one; keywords still end.
        {"sqrt sin 30", "#d30!2001.1!2101.1;"},
        {"sin -(30)", "#d30!1501.1!2001.1;"},
        {"2 ^ -(2)", "#d2#d2!1501.1!1401.2;"},
        {"2 * abs -(2)", "#d2#d2!1501.1!2111.1!1301.2;"},
        // A constant is a whole operand: the keyword after it ends it.
        {"select pi case 3: 1; end", "!2803.0!5041.1#d3!5042.1;#d1;!5021.0;"},
        {"sqrt(sqrt(16))", "#d16!2101.1!2101.1;"},
        {"not x and y", "@x!2504.1@y!402.2;"},
        {"3!", "#d3!1305.1;"},
        {"x++ + ++y", "@x!2602.1@y!2601.1!1101.2;"},
        {"2 |_ 3", "#d2#d3!50.2;"},
        {"a.b", "@a@b!2702.2;"},
    });
}

// A prefix row (a keyword too) that something other than its operand
// follows, and that does not nest, would be applied to the value written
// before it: the conversion fails with 3190 wherever it stands.
TEST(PostFixer, PrefixWithoutItsOperandFails)
{
    for (const char* szText : {"log log x", "log log 100", "2 * log log x", "max(1, sqrt sqrt 16)", "x = abs int 3",
                               "(1 + ln log 2)", "return -(4)", "2; return -(4)", "if (x) then return -1; end",
                               "select (x) case -1: 1; end", "if (x) then select -x case 1: 1; end; end"}) {
        const SResult result = Convert(szText);
        EXPECT_EQ(result.lResult, kErrTooFewOperands) << szText;
    }
}

// A factorial takes the operand right before it, a function call, an indexed
// array or a bracket included, and binds tighter than any prefix or infix
// operator and keyword around it; with hierarchy off it groups left to right.
TEST(PostFixer, FactorialBindsToTheOperandBeforeIt)
{
    ExpectConversions({
        {"2 * 3!", "#d2#d3!1305.1!1301.2;"},
        {"3! ^ 2", "#d3!1305.1#d2!1401.2;"},
        {"2^3!", "#d2#d3!1305.1!1401.2;"},
        {"-3!", "#d3!1305.1!2501.1;"},
        {"-(3)!", "#d3!1305.1!1501.1;"},
        {"2 (3)!", "#d2#d3!1305.1!1302.2;"},
        {"sqrt 9!", "#d9!1305.1!2101.1;"},
        {"return 3!", "#d3!1305.1!5061.1;"},
        {"return(3)!", "#d3!1305.1!5061.1;"},
        {"sqrt(9)!", "#d9!2101.1!1305.1;"},
        {"sin sqrt(4)!", "#d4!2101.1!1305.1!2001.1;"},
        {"max(2, 3)!", "#d2#d3!2117.2!1305.1;"},
        {"2 * a[1]!", "#d2@a#d1!2701.2!1305.1!1301.2;"},
        {"-x++ !", "@x!2602.1!1305.1!2501.1;"},
        {"(2*3)!", "#d2#d3!1301.2!1305.1;"},
        {"3! !", "#d3!1305.1!1305.1;"},
        // a constant is an operand like a name: pi! is (pi)!
        {"pi!", "!2803.0!1305.1;"},
        {"2 * pi!", "#d2!2803.0!1305.1!1301.2;"},
        {"last! + 1", "!3001.0!1305.1#d1!1101.2;"},
    });
    SSettings flat;
    flat.bHierarchical = false;
    ExpectConversions({{"2 * 3!", "#d2#d3!1301.2!1305.1;"}, {"-3!", "#d3!2501.1!1305.1;"}}, flat);
}

TEST(PostFixer, HierarchyOff)
{
    SSettings flat;
    flat.bHierarchical = false;
    ExpectConversions(
        {
            {"1+2*3", "#d1#d2!1101.2#d3!1301.2;"},
            {"x = 1 + 2", "@x#d1!101.2#d2!1101.2;"},
            {"2^3^2", "#d2#d3#d2!1401.2!1401.2;"},
            // A prefix row after an infix one is its right operand's start.
            {"2 * -3 + 1", "#d2#d3!2501.1!1301.2#d1!1101.2;"},
            {"2 + sqrt 4 * 3", "#d2#d4!2101.1!1101.2#d3!1301.2;"},
            // Keywords keep their precedence, also when a bracket level closes.
            {"if (x) precision 5", "@x!5001.1#d5!4030.1;"},
        },
        flat);
}

TEST(PostFixer, ImpliedMultiplication)
{
    ExpectConversions({
        {"2pi", "#d2!2803.0!1302.2;"},
        {"2 pi", "#d2!2803.0!1302.2;"},
        {"pi 2", "!2803.0#d2!1302.2;"},
        {"(2)(3)", "#d2#d3!1302.2;"},
        {"2 sin 30", "#d2#d30!2001.1!1302.2;"},
        {"2x", "#d2@x!1302.2;"},
        {"x(1)", "@x#d1!1302.2;"},
        {"(a) b", "@a@b!1302.2;"},
        {"1 2", "#d1#d2!1302.2;"},
        {"a[1] b", "@a#d1!2701.2@b!1302.2;"},
        {"2^x y", "#d2@x!1401.2@y!1302.2;"},
        {"x!", "@x!1305.1;"},
    });
    // Without it, juxtaposed operands are an error.
    SSettings plain;
    plain.bImplied = false;
    EXPECT_EQ(Convert("2pi", plain).lResult, kErrAddOperatorFailed);
    EXPECT_EQ(Convert("2 sin 30", plain).lResult, kErrAddOperatorFailed);
    EXPECT_EQ(Convert("1 2", plain).lResult, kErrTooManyOperands);
    ExpectConversions({{"pi", "!2803;"}, {"sin 30", "#d30!2001.1;"}}, plain);
}

TEST(PostFixer, KeywordsAndStatements)
{
    ExpectConversions({
        {"while (x < 10) do x++; next", "!5011.0@x#d10!1001.2!5014.1@x!2602.1;!5022.0;"},
        {"if (x > 1) then y = 2; else y = 3; end",
         "@x#d1!1002.2!5001.1!5003.0@y#d2!101.2;!5004.0@y#d3!101.2;!5021.0;"},
        {"number x = 5", "@x!5211.1#d5!101.2;"},
        {"radians; sin 90", "!4001.0;#d90!2001.1;"},
        {"x = 1: y = 2", "@x#d1!101.2;@y#d2!101.2;"},
        {"x = 1;", "@x#d1!101.2;"},
        {"(1;2)", "#d1;#d2;"},
        {"1; 2", "#d1;#d2;"},
        {"pi", "!2803;"},
        {"x", "@x;"},
        {"0", "#d0;"},
        {";", ";"},
    });
}

TEST(PostFixer, ArraysAndVariadicCounts)
{
    ExpectConversions({
        {"max(1, min(2,3))", "#d1#d2#d3!2116.2!2117.2;"},
        {"max(1)", "#d1!2117.1;"},
        {"sum(1, 2, 3, 4)", "#d1#d2#d3#d4!2131.4;"},
        {"max(1+2, sin 3, x)", "#d1#d2!1101.2#d3!2001.1@x!2117.3;"},
        {"max(max(1, 2), max(3, 4, 5))", "#d1#d2!2117.2#d3#d4#d5!2117.3!2117.2;"},
        {"replace(\"a\", 1, 2)", "$1:a#d1#d2!1902.3;"},
        {"a[1,2]", "@a#d1#d2!2701.3;"},
        {"a[1][2]", "@a#d1!2701.1#d2!2701.3;"},
        {"a[i+1] = 5", "@a@i#d1!1101.2!2701.2#d5!101.2;"},
        {"[1]", "#d1;"},
        {"sum[1,2,3]", "#d1#d2#d3!2131.3;"},
    });
}

TEST(PostFixer, NumberLiterals)
{
    ExpectConversions({
        {"0x1F + 0b101", "#h1F#b101!1101.2;"},
        {"0o17 + 0t1E + 0d9", "#o17#t1E!1101.2#d9!1101.2;"},
        {"1.5E-3", "#d1.5E-3;"},
        {"2E+5", "#d2E+5;"},
        {"0+1", "#d#d1!1101.2;"},
        {"05", "#d5;"},
        {"0.25", "#d.25;"},
        {".5", "#d.5;"},
        {"1E5", "#d1E5;"},
        {"1X5", "#d1X5;"},
        {"0x1E5", "#h1E5;"},
        {"0xff", "#hff;"},
        {"1e5", "#d1@e5!1302.2;"},
        {"0X1F", "#dX1@F!1302.2;"},
        {"0B1", "#d@B1!1302.2;"},
        {"1..2", "#d1.#d.2!1302.2;"},
        {".5.5", "#d.5#d.5!1302.2;"},
        {"1.5.5", "#d1.5#d.5!1302.2;"},
        {"1E5.5", "#d1E5#d.5!1302.2;"},
        {"0o78", "#o7#d8!1302.2;"},
        {"0x", "#h;"},
        // An exponent mark takes a sign only with a digit after it; a mark
        // without digits is no exponent and is not written.
        {"3E-x", "#d3@x!1102.2;"},
        {"3X+x", "#d3@x!1101.2;"},
        {"2E-(1)", "#d2#d1!1102.2;"},
        {"1E", "#d1;"},
        {"2E x", "#d2@x!1302.2;"},
        {"0b1E-1", "#b1E-1;"},
        {"0b1E-2", "#b1#d2!1102.2;"},
    });
}

TEST(PostFixer, CommaRadixMark)
{
    SSettings comma;
    comma.cRadixMark = 'C';
    ExpectConversions(
        {
            {"1,5", "#d1.5;"},
            {"max(1, 5)", "#d1#d5!2117.2;"},
            {"max(1,5)", "#d1.5!2117.1;"},
            {"max(1,5,5)", "#d1.5#d5!2117.2;"},
            {"1.5", "#d1#d5!2702.2;"},
            {"x = 1,5: y = 2", "@x#d1.5!101.2;@y#d2!101.2;"},
            // where an operand is expected the mark before a digit starts a number,
            // as "." does by default; right after a value it still separates items
            {"max(x,5)", "@x#d5!2117.2;"},
            {",5", "#d.5;"},
            {"2 * ,5", "#d2#d.5!1301.2;"},
            // inside brackets ";" separates list items; outside it ends a statement
            {"max(1,5; 2,5)", "#d1.5#d2.5!2117.2;"},
            {"max(x;,5;3)", "@x#d.5#d3!2117.3;"},
            {"x = 1,5; max(x; 2)", "@x#d1.5!101.2;@x#d2!2117.2;"},
        },
        comma);
    EXPECT_EQ(Convert("1, 5", comma).lResult, kErrTooManyOperands);
    EXPECT_EQ(Convert("(1; 2)", comma).lResult, kErrTooManyOperands);
    // With the point mark ",5" stays a separator and a number.
    EXPECT_EQ(Convert(",5").sPostfix, "#d5;");
    EXPECT_EQ(Convert("(1; 2)").sPostfix, "#d1;#d2;");
}

TEST(PostFixer, StringsAndComments)
{
    ExpectConversions({
        {"left(\"abc\", 2)", "$3:abc#d2!1201.2;"},
        {"\"a\\\"b\"", "$3:a\"b;"},
        {"\"t\\tn\\N\\q\\\\\"", "$6:t\tn\nq\\;"},
        {"\"a;b!#@\" $+ \"\"", "$6:a;b!#@$0:!1103.2;"},
        {"\"abc;\"", "$4:abc;;"},
        {"x = 1; \"a;\"", "@x#d1!101.2;$2:a;;"},
        {"x = 5 // set x", "@x#d5!101.2;"},
        {"x//c", "@x;"},
        {"x = 1; // first\n y = 2 // second\r\n", "@x#d1!101.2;@y#d2!101.2;"},
        {"// only a comment", ""},
    });
    SSettings apostrophe;
    apostrophe.cQuoteMark = '1';
    ExpectConversions({{"'a\"b'", "$3:a\"b;"}, {"'it\\'s'", "$4:it's;"}}, apostrophe);
    EXPECT_EQ(Convert("'a'").lResult, kErrUnknownOperator);
}

// A postfixer's very first conversion may find only a comment: its text is
// then empty, not whatever its freshly allocated buffer held. Freed blocks of
// the buffer's size are scribbled on first, so stale bytes would show.
TEST(PostFixer, FirstConversionOfOnlyACommentIsEmpty)
{
    CDialect dialect{SSettings()};
    void* apBlocks[8];
    for (void*& p : apBlocks)
    {
        p = std::malloc(128);
        ASSERT_NE(p, nullptr);
        std::memset(p, 'Z', 128);
    }
    for (void* p : apBlocks)
        std::free(p);
    EXPECT_EQ(dialect.m_postFixer.ConvertExpression("// c"), 0);
    EXPECT_EQ(dialect.m_postFixer.GetPostfixLength(), 0);
    EXPECT_STREQ(dialect.m_postFixer.GetPostfixText(), "");
}

// Every failure with the position where the tokenizer stopped.
TEST(PostFixer, ErrorsAndStopPositions)
{
    struct SError
    {
        const char* szText;
        long lResult;
        long lStop;
    };
    const SError kCases[] = {
        {"", kErrBadExpression, 0},
        {" \t\n ", kErrBadExpression, 0},
        {"3! 2", kErrAddOperatorFailed, 4},
        {"3!*2", kErrUnknownOperator, 3},
        {"1+-2", kErrUnknownOperator, 3},
        {"x=-1", kErrUnknownOperator, 3},
        {"1 # 2", kErrUnknownOperator, 3},
        {"1+//c", kErrUnknownOperator, 4},
        {"(true)", kErrAddOperatorFailed, 6},
        {"sin", kErrAddOperatorFailed, 3},
        {"1 +", kErrAddOperatorFailed, 3},
        {"1 \xC3\xA9", kErrUnknownToken, 4},
        {"1 \x01 2", kErrUnknownToken, 5},
        // a string without its closing quote is refused, not cut
        {"\"ab", kErrUnknownToken, 3},
        {"x = \"hello", kErrUnknownToken, 10},
        {"\"a\\\"", kErrUnknownToken, 4},
        {"(1", kErrMissingRightParen, 2},
        {"a[1", kErrMissingRightParen, 3},
        {"((1)", kErrMissingRightParen, 4},
        {"1)", kErrMissingLeftParen, 2},
        {"(1))", kErrMissingLeftParen, 4},
        {"1]", kErrMissingLeftBracket, 2},
        {"1, 2", kErrTooManyOperands, 4},
        {"x = 1; 2, 3", kErrTooManyOperands, 11},
        {"a[1], 2", kErrTooManyOperands, 7},
        {"  1+2  ", 0, 3},
        {"x = 5 // set x", 0, 15},
        {"// only", 0, 8},
    };
    CDialect dialect{SSettings()};
    for (const SError& c : kCases)
    {
        EXPECT_EQ(dialect.m_postFixer.ConvertExpression(c.szText), c.lResult) << c.szText;
        EXPECT_EQ(dialect.m_postFixer.GetStopPosition(), c.lStop) << c.szText;
        if (c.lResult != 0)
        {
            EXPECT_STREQ(dialect.m_postFixer.GetPostfixText(), "") << c.szText;
        }
    }
    EXPECT_EQ(dialect.m_postFixer.ConvertExpression(nullptr), kErrBadExpression);
    // The length argument bounds the text.
    EXPECT_EQ(dialect.m_postFixer.ConvertExpression("1+2*3", 3), 0);
    EXPECT_STREQ(dialect.m_postFixer.GetPostfixText(), "#d1#d2!1101.2;");
}

// Operators declared in a context's own list shadow the shared rows and take
// their counts from their rows.
TEST(PostFixer, OwnListOperators)
{
    CDialect dialect{SSettings()};
    ASSERT_EQ(CYXOpInfo::LoadOperator(dialect.m_pOwn, "f", 10001, 1, 2, 2, 621, true, true, false, true), 0);
    ASSERT_EQ(CYXOpInfo::LoadOperator(dialect.m_pOwn, "sin", 10002, 4, 0, 0, 628, true, false, false, true), 0);
    ASSERT_EQ(CYXOpInfo::LoadOperator(dialect.m_pOwn, "mk", 10003, 8, 0, 0, 621, true, true, false, true), 0);
    CYXOpInfo::SetOperatorContext(dialect.m_pOwn, 10002, 0x35, 0x2B);
    const SCase kCases[] = {
        {"f(1, 2)", "#d1#d2!10001.2;"},
        {"sin + 1", "!10002.0#d1!1101.2;"},
        {"sin 2", "!10002.0#d2!1302.2;"},
        {"mk x", "@x&10003;"},
    };
    for (const SCase& c : kCases)
    {
        EXPECT_EQ(dialect.m_postFixer.ConvertExpression(c.szText), 0) << c.szText;
        EXPECT_STREQ(dialect.m_postFixer.GetPostfixText(), c.szPostfix) << c.szText;
    }
    // The host's nofix sin hides the shared function, which alone takes a bracket.
    EXPECT_EQ(dialect.m_postFixer.ConvertExpression("sin(2)"), kErrAddOperatorFailed);
}

// Output longer than the size estimate, tokens longer than the token buffer,
// and long or deeply nested texts.
TEST(PostFixer, LongTexts)
{
    CDialect dialect{SSettings()};
    CYXPostFixer& postFixer = dialect.m_postFixer;
    auto sum = [](long lTerms) {
        std::string sText = "1";
        std::string sPostfix = "#d1";
        for (long n = 1; n < lTerms; ++n)
        {
            sText += "+1";
            sPostfix += "#d1!1101.2";
        }
        return std::make_pair(sText, sPostfix + ";");
    };
    for (long lTerms : {17L, 100000L})
    {
        const auto [sText, sPostfix] = sum(lTerms);
        ASSERT_EQ(postFixer.ConvertExpression(sText.c_str()), 0) << lTerms;
        EXPECT_GT(postFixer.GetPostfixLength(), CYXPostFixer::EstimateConvertedSize(sText.c_str()));
        EXPECT_EQ(std::string(postFixer.GetPostfixText()), sPostfix) << lTerms;
    }

    EXPECT_EQ(postFixer.ConvertExpression(std::string(5000, 'x').c_str()), kErrUnknownToken);
    EXPECT_EQ(postFixer.GetStopPosition(), 5000);
    EXPECT_EQ(postFixer.ConvertExpression(("1 + " + std::string(1023, 'y')).c_str()), 0);
    EXPECT_EQ(postFixer.ConvertExpression(("1 + " + std::string(1024, 'y')).c_str()), kErrUnknownToken);
    EXPECT_EQ(postFixer.ConvertExpression(("\"" + std::string(1021, 's') + "\"").c_str()), 0);
    EXPECT_EQ(postFixer.GetPostfixText(), "$1021:" + std::string(1021, 's') + ";");
    EXPECT_EQ(postFixer.ConvertExpression(("\"" + std::string(1022, 's') + "\"").c_str()), kErrUnknownToken);
    // A number takes every number text a result is written as; its token
    // holds the radix letter and the terminator too.
    const size_t uLongestNumber = CYXPostFixer::kNumberTokenSize - 2;
    EXPECT_EQ(postFixer.ConvertExpression(("1" + std::string(uLongestNumber - 1, '0')).c_str()), 0);
    EXPECT_EQ(postFixer.ConvertExpression(("1" + std::string(uLongestNumber, '0')).c_str()), kErrUnknownToken);
    EXPECT_EQ(postFixer.ConvertExpression(("1" + std::string(3000, '0')).c_str()), kErrUnknownToken);
    // The limit counts the literal as typed, in every shape: a leading zero
    // or a radix prefix, which the token drops, counts too.
    const struct
    {
        const char* szHead;  // the literal is the head filled with the fill up to its length
        char cFill;
        const char* szTail;
    } kLiteralShapes[] = {
        {"1", '0', ""},     {"0", '1', ""},   {"0.", '1', ""}, {".", '5', ""},  {"1.", '0', ""},
        {"0.", '0', "1E5"}, {"1E-", '0', ""}, {"1", '0', "E"}, {"0x", 'F', ""}, {"0xF.", '8', ""},
        {"0b", '1', ""},    {"0o", '7', ""},  {"0t", 'D', ""}, {"0d", '9', ""}, {"00", '0', ""},
    };
    for (const auto& shape : kLiteralShapes)
        for (size_t uLength : {uLongestNumber - 1, uLongestNumber, uLongestNumber + 1, uLongestNumber + 2}) {
            const size_t uFixed = std::strlen(shape.szHead) + std::strlen(shape.szTail);
            const std::string sLiteral = shape.szHead + std::string(uLength - uFixed, shape.cFill) + shape.szTail;
            EXPECT_EQ(postFixer.ConvertExpression(sLiteral.c_str()),
                      uLength <= uLongestNumber ? 0L : static_cast<long>(kErrUnknownToken))
                << shape.szHead << " " << uLength;
        }
    EXPECT_EQ(postFixer.ConvertExpression(("1 " + std::string(2000, '+') + " 1").c_str()), kErrUnknownToken);

    const long lDepth = 10000;
    EXPECT_EQ(postFixer.ConvertExpression(
                  (std::string(lDepth, '(') + "1" + std::string(lDepth, ')')).c_str()), 0);
    EXPECT_STREQ(postFixer.GetPostfixText(), "#d1;");
    std::string sNested = "1";
    std::string sNestedPostfix = "#d1";
    for (int n = 0; n < 1000; ++n)
    {
        sNested = "max(" + sNested + ", 2)";
        sNestedPostfix += "#d2!2117.2";
    }
    EXPECT_EQ(postFixer.ConvertExpression(sNested.c_str()), 0);
    EXPECT_EQ(std::string(postFixer.GetPostfixText()), sNestedPostfix + ";");
    // Open levels are discarded: the next conversion starts clean.
    EXPECT_EQ(postFixer.ConvertExpression((std::string(lDepth, '(') + "1").c_str()), kErrMissingRightParen);
    EXPECT_EQ(postFixer.ConvertExpression("2*3"), 0);
    EXPECT_STREQ(postFixer.GetPostfixText(), "#d2#d3!1301.2;");
}

TEST(PostFixer, CheckOperandCounts)
{
    struct SDepth
    {
        const char* szPostfix;
        long lDepth;
    };
    const SDepth kCases[] = {
        {"#d1#d2;", 2},
        {"#d1;#d2;", 0},             // each statement left one value
        {"#d1;#d2#d3;#d4;", 2},      // the first statement leaving two values
        {"#d1#d2", 2},               // without a final statement end
        {"!2803", 1},                // no count: takes nothing, leaves one
        {"@a#d1!2701.2#d2;", 2},     // the array index leaves a value
        {"@a@b!2702.2#d2", 1},       // "." leaves none
        {"!4001.0#d1", 1},           // nor do keywords
        {"!5011.0@x#d10!1001.2!5014.1@x!2602.1;!5022.0;", 0},
        {"$3:;;;#d1;", 2},           // string content is skipped by its length
        {"$99:ab;", 1},              // a length beyond the text stops at its end
        // Counts beyond any depth neither overflow nor hide a later statement.
        {"!1.99999999999999999999!1.99999999999999999999;#d1#d2;", 2},
        {"&10003@x", 1},
        {"", 0},
    };
    for (const SDepth& c : kCases)
        EXPECT_EQ(CYXPostFixer::CheckOperandCounts(c.szPostfix), c.lDepth) << c.szPostfix;
}

// Contexts on several threads convert at the same time over one shared list.
TEST(PostFixer, ThreadsShareTheSharedList)
{
    CDialect dialect{SSettings()};
    const std::vector<SCase> kCases = {
        {"1+2*3", "#d1#d2#d3!1301.2!1101.2;"},
        {"2 sin 30", "#d2#d30!2001.1!1302.2;"},
        {"max(1, min(2,3))", "#d1#d2#d3!2116.2!2117.2;"},
        {"while (x < 10) do x++; next", "!5011.0@x#d10!1001.2!5014.1@x!2602.1;!5022.0;"},
    };
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t]() {
            CYXTable* pOwn = CYXOpInfo::CreateOperatorList();
            CYXOpInfo::LoadLocalDialect(pOwn, true);
            CYXPostFixer postFixer;
            dialect.Configure(postFixer, SSettings(), pOwn);
            for (int n = 0; n < 50; ++n)
                for (const SCase& c : kCases)
                    if (postFixer.ConvertExpression(c.szText) != 0 ||
                        std::string(postFixer.GetPostfixText()) != c.szPostfix)
                        ++failures[static_cast<size_t>(t)];
            CYXOpInfo::DeleteOperatorList(pOwn);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int iFailures : failures)
        EXPECT_EQ(iFailures, 0);
}

} // namespace
