// The annotated listing and the reverted infix text of postfix text, checked
// as text, and the reverter's text fragments.

#include <gtest/gtest.h>

#include "anchor_environment.h"
#include "dialect_fixture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alloc_fault.h"

#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXLinkedObject.h"
#include "YXOpInfo.h"
#include "YXOperand.h"
#include "YXPostFixer.h"
#include "YXTable.h"

namespace {

// The dialect fixture with a fresh buffer for each listing and reverted text,
// so every longer text below also exercises the buffer's growth.
class CDialect : public CDialectFixture
{
public:
    using CDialectFixture::CDialectFixture;

    std::string Convert(const std::string& sText)
    {
        const long lResult = m_postFixer.ConvertExpression(sText.c_str());
        EXPECT_EQ(lResult, 0) << sText;
        return m_postFixer.GetPostfixText();
    }
    // Listing or reverted text of postfix text; the result in m_lResult.
    std::string Annotate(const char* szPostfix, long lLength = -1)
    {
        StartSmall();
        m_lResult = m_postFixer.AnnotateExpression(szPostfix, lLength, *m_pOut);
        return Text();
    }
    std::string Revert(const char* szPostfix, char cBase = 'D', long lLength = -1)
    {
        StartSmall();
        m_lResult = m_postFixer.RevertExpression(szPostfix, lLength, *m_pOut, cBase);
        return Text();
    }

    std::unique_ptr<CYXTextBuffer> m_pOut;
    long m_lResult = -1;

private:
    void StartSmall() { m_pOut = std::make_unique<CYXTextBuffer>(); }
    // The text, checked against the reported length and the buffer's size.
    std::string Text()
    {
        const char* szOut = m_pOut->GetText();
        EXPECT_NE(szOut, nullptr);
        if (szOut == nullptr)
            return "<null>";
        EXPECT_EQ(m_pOut->GetLength(), static_cast<long>(std::strlen(szOut)));
        EXPECT_LT(m_pOut->GetLength(), m_pOut->GetCapacity());
        return szOut;
    }
};

struct SCase
{
    const char* szInput;
    const char* szExpected;
};

// Each input reverts to the expected text, which converts to the same postfix text.
void ExpectRevertsAndReadsBack(CDialect& dialect, const std::vector<SCase>& cases)
{
    for (const SCase& c : cases) {
        const std::string sPostfix = dialect.Convert(c.szInput);
        const std::string sReverted = dialect.Revert(sPostfix.c_str());
        EXPECT_EQ(sReverted, c.szExpected) << c.szInput;
        EXPECT_EQ(dialect.Convert(sReverted), sPostfix) << c.szInput << " -> " << sReverted;
    }
}

// ---------------------------------------------------------------------------
// Annotated listing

TEST(Listing, ShapesOfConvertedTexts)
{
    const std::vector<SCase> cases = {
        {"1+2*3", "\n\n#d1\t\td1\n#d2\t\td2\n#d3\t\td3\n!1301.2\t\t*\n!1101.2\t\t+\n;"},
        // Markers and the statement end inside a string stay on its line.
        {"x = \"a;b!@\"", "\n\n@x\t\tx\n$5:a;b!@\t5:a;b!@\n!101.2\t\t=\n;"},
        // Seven characters take two tabs, eight take one.
        {"abcdef + abcdefg", "\n\n@abcdef\t\tabcdef\n@abcdefg\tabcdefg\n!1101.2\t\t+\n;"},
        // A statement end in the middle has no second column.
        {"x = 1; y", "\n\n@x\t\tx\n#d1\t\td1\n!101.2\t\t=\n;\n@y\t\ty\n;"},
        {"pi", "\n\n!2803\t\tpi\n;"},
        // The group mark of a text of one element is copied before it.
        {"max()", "\n{\n!2117\t\tmax\n;"},
        {"2 sin 30", "\n\n#d2\t\td2\n#d30\t\td30\n!2001.1\t\tsin\n!1302.2\t\t_*\n;"},
    };
    CDialect dialect;
    for (const SCase& c : cases)
    {
        const std::string sPostfix = dialect.Convert(c.szInput);
        EXPECT_EQ(dialect.Annotate(sPostfix.c_str()), c.szExpected) << c.szInput;
        EXPECT_EQ(dialect.m_lResult, 0) << c.szInput;
    }
}

TEST(Listing, ReadsAnyPostfixText)
{
    struct SLengthCase
    {
        const char* szPostfix;
        long lLength;
        const char* szExpected;
    };
    const std::vector<SLengthCase> cases = {
        // An ID without a row gets no second column.
        {"#d1#d2!9999.2;", -1, "\n\n#d1\t\td1\n#d2\t\td2\n!9999.2\n;"},
        {"&12#d1;", -1, "\n\n&12\n#d1\t\td1\n;"},
        // Only the given length is read; the last element read has no column.
        {"#d1#d2!1101.2;", 3, "\n\n#d1"},
        {"#d1#d2!1101.2;", 1000, "\n\n#d1\t\td1\n#d2\t\td2\n!1101.2\t\t+\n;"},
        // A string length beyond the text ends the string at the text's end.
        {"$9:ab", -1, "\n\n$9:ab"},
        {"", -1, "\n"},
        {nullptr, -1, "\n"},
    };
    CDialect dialect;
    for (const SLengthCase& c : cases)
    {
        EXPECT_EQ(dialect.Annotate(c.szPostfix, c.lLength), c.szExpected)
            << (c.szPostfix != nullptr ? c.szPostfix : "null") << " " << c.lLength;
        EXPECT_EQ(dialect.m_lResult, 0);
    }
}

// A listing line shows an operator's token, which can be far longer than its
// element: the listing outgrows the size estimated for the postfix text, and
// the buffer follows it.
TEST(Listing, GrowsPastTheEstimate)
{
    CDialect dialect;
    const std::string sName(60, 'q');
    ASSERT_EQ(CYXOpInfo::LoadOperator(dialect.m_pOwn, sName.c_str(), 10000, kFixPrefix, 1, 1, 621,
                                      true, false, false, true), 0);
    std::string sPostfix = "#d1";
    std::string sExpected = "\n\n#d1\t\td1";
    for (int n = 0; n < 40; ++n)
    {
        sPostfix += "!10000.1";
        sExpected += "\n!10000.1\t" + sName;
    }
    sPostfix += ";";
    const std::string sListing = dialect.Annotate(sPostfix.c_str());
    EXPECT_EQ(sListing, sExpected + "\n;");
    EXPECT_GT(static_cast<long>(sListing.size()), CYXPostFixer::EstimateConvertedSize(sPostfix.c_str()));
}

// ---------------------------------------------------------------------------
// Reverted text

TEST(Reverter, SourcesRevertToInfix)
{
    const std::vector<SCase> cases = {
        {"1+2*3", "1+2*3"},
        {"(1+2)*3", "(1+2) *3"},
        {"x = -y", "x= - y"},
        {"sin(x+1)", "sin((x+1))"},
        {"sin 30", "sin(30)"},
        {"max(1, min(2,3))", "max(1,min(2,3))"},
        {"2 sin 30", "2sin(30)"},
        {"a[1,2]", "a[1,2]"},
        {"not x", "not(x)"},
        {"number x = 5", "number x=5"},
        {"0x1F + 0b101", "0x1F+0b101"},
        {"x = 0.5", "x= .5"},
        {"if (x > 1) then y = 2; else y = 3; end", "if (x>1) then y=2; else y=3; end"},
        {"while (x < 10) do x++; next", "while (x<10)do x++; next"},
        {"x = 3; y = x * 2", "x=3; y=x*2"},
        {"left(\"abc\", 2)", "left( \"abc\",2)"},
        {"mid(s, 1, 2)", "mid(s,1,2)"},
        {"max()", "max()"},
        {"pi", "pi"},
        {"3! + x++", "3! +x++"},
        {"-2^2", "- 2^2"},
        {"-(2^2)", "- (2^2)"},
        // Zeros: the literal 0, leading zeros, a zero before the point.
        {"0", "0"},
        {"0+1", "0+1"},
        {"007", "7"},
        {"100", "100"},
        // Implied multiplication is juxtaposition; an operand starting with
        // punctuation keeps its parentheses.
        {"2pi", "2pi"},
        {"2 (-x)", "2(- x)"},
        // Strings keep ";" and "!"; a quote or backslash in them is escaped again.
        {"s = \"a;b!\"", "s= \"a;b!\""},
        {"s = \"a\\\"b\"", "s= \"a\\\"b\""},
        {"s = \"a\\\\b\\tc\"", "s= \"a\\\\b\tc\""},
        // Scope and complexity words stand before the name they declare; a
        // constant never read in brackets follows a word operator without them.
        {"global x = 5; complex y", "global x=5; complex y"},
        {"not true", "not true"},
        {"s = \"\"", "s= \"\""},
        // Equal precedence against the grouping direction keeps its parentheses.
        {"2-(3-4)", "2-(3-4)"},
        {"2-3-4", "2-3-4"},
        {"(2^3)^2", "(2^3) ^2"},
        {"2^3^2", "2^3^2"},
        {"a/(b*c)", "a/(b*c)"},
        {"x = y = 3", "x=y=3"},
        {"(x = y) = 3", "(x=y) =3"},
        {"2(3*4)", "2(3*4)"},
    };
    CDialect dialect;
    for (const SCase& c : cases)
    {
        const std::string sPostfix = dialect.Convert(c.szInput);
        EXPECT_EQ(dialect.Revert(sPostfix.c_str()), c.szExpected) << c.szInput << " " << sPostfix;
        EXPECT_EQ(dialect.m_lResult, 0) << c.szInput;
    }
}

// The reverted text of these converts back to the same postfix text, so it
// means what the source meant. With hierarchy off only texts that convert
// to whole statements are taken.
TEST(Reverter, RevertedTextReadsBackTheSame)
{
    const std::vector<const char*> sources = {
        "1+2*3", "(1+2)*3", "x = -y", "sin(x+1)", "max(1, min(2,3))", "2 sin 30", "a[1,2]",
        "number x = 5", "0x1F + 0b101", "x = 0.5", "2-(3-4)", "(2^3)^2", "2^3^2", "a/(b*c)",
        "a-(b+c)*d", "x = y = 3", "(x = y) = 3", "2(3*4)", "2 (-x)", "-(2^2)", "a*(b!)",
        "if (x > 1) then y = 2; else y = 3; end", "while (x < 10) do x++; next",
        "left(\"a;b\", 1) $+ \"c\"", "x += 2 ** 3 % 4", "a < b && b <= c || !d",
        "sum(1, 2, max(3, 4), 5)", "precision (a < b)",
    };
    const std::vector<const char*> flatSources = {
        "1+2*3", "1+(2*3)", "2-(3-4)", "(2^3)^2", "2^3^2", "-(2^2)", "- - x", "a/(b*c)",
        "x = 1 + 2", "sum(1, 2, max(3, 4), 5)", "(x = y) = 3",
    };
    for (const bool bHierarchical : {true, false})
    {
        SSettings settings;
        settings.bHierarchical = bHierarchical;
        CDialect dialect(settings);
        for (const char* szSource : bHierarchical ? sources : flatSources)
        {
            const std::string sPostfix = dialect.Convert(szSource);
            const std::string sReverted = dialect.Revert(sPostfix.c_str());
            EXPECT_EQ(dialect.Convert(sReverted), sPostfix)
                << szSource << " -> " << sReverted << (bHierarchical ? "" : " (flat)");
        }
    }
}

// A word token or a name never runs into a name ending in a digit or "_" or
// into a literal; a decimal literal keeps a blank before a letter that would
// read as part of it ("2E1" as an exponent, "0b1" as a prefix, hexadecimal
// digits), and stays beside any other (2x1). Each reads back the same.
TEST(Reverter, NamesAndLiteralsStayApart)
{
    const std::vector<SCase> cases = {
        {"(v1 > 0) or (v1 < 2)", "v1>0 or v1<2"},
        {"(1 < 0) or (1 > 2)", "1<0 or 1>2"},
        {"a_ xor b_", "a_ xor b_"},
        {"x1 y", "x1 y"},
        {"2 x1", "2x1"},
        {"2 E1", "2 E1"},
        {"0 b1", "0 b1"},
        {"0x1F a_", "0x1F a_"},
        {"0x1F pi", "0x1F pi"},
        {"1.5 E", "1.5 E"},
    };
    CDialect dialect;
    ExpectRevertsAndReadsBack(dialect, cases);
}

// A factorial's operand is bracketed unless it reads back whole, and the
// factorial itself needs no brackets. With hierarchy off everything groups
// left to right, as the rule above keeps.
TEST(Reverter, FactorialReadsBackTheSame)
{
    const std::vector<SCase> cases = {
        {"-3!", "- 3!"},           {"(-3)!", "(- 3) !"},    {"(2*3)!", "(2*3) !"}, {"2*(3!)", "2*3!"},
        {"sqrt(9)!", "sqrt(9) !"}, {"sqrt 9!", "sqrt(9!)"}, {"a[1]!", "a[1]!"},    {"(pi)!", "(pi) !"},
    };
    CDialect dialect;
    ExpectRevertsAndReadsBack(dialect, cases);
    SSettings flat;
    flat.bHierarchical = false;
    CDialect flatDialect(flat);
    for (const char* szSource : {"2*3!", "2*(3!)", "-3!", "-(3!)"}) {
        const std::string sPostfix = flatDialect.Convert(szSource);
        EXPECT_EQ(flatDialect.Convert(flatDialect.Revert(sPostfix.c_str())), sPostfix) << szSource;
    }
}

TEST(Reverter, NumberBases)
{
    struct SBaseCase
    {
        const char* szPostfix;
        char cBase;
        const char* szExpected;
    };
    const std::vector<SBaseCase> cases = {
        {"#h1F;", 'D', "0x1F"}, {"#h1F;", 'H', "1F"},   {"#h1F;", 'h', "1F"},
        {"#d12;", 'H', "0d12"}, {"#b101;", 'B', "101"}, {"#o17;", 'D', "0o17"},
        {"#t1E;", 'T', "1E"},   {"#t1E;", 'D', "0t1E"}, {"#d;", 'D', "0"},
        {"#d0;", 'D', "0"},     {"#d007;", 'D', "7"},   {"#h00;", 'H', "0"},
        {"#d;", 'H', "0d"},     {"#d.5;", 'D', ".5"},   {"#d1.5E-3;", 'D', "1.5E-3"},
    };
    CDialect dialect;
    for (const SBaseCase& c : cases)
    {
        EXPECT_EQ(dialect.Revert(c.szPostfix, c.cBase), c.szExpected) << c.szPostfix << " " << c.cBase;
        EXPECT_EQ(dialect.m_lResult, 0);
    }
}

TEST(Reverter, Settings)
{
    struct SSettingsCase
    {
        SSettings settings;
        const char* szSource;
        const char* szExpected;
    };
    SSettings flat;
    flat.bHierarchical = false;
    SSettings comma;
    comma.cRadixMark = 'C';
    SSettings apostrophe;
    apostrophe.cQuoteMark = '1';
    const std::vector<SSettingsCase> cases = {
        {flat, "1+2*3", "1+2*3"},
        {flat, "x = 1 + 2", "x=1+2"},
        {flat, "1+(2*3)", "1+(2*3)"},
        {flat, "-(2^2)", "- (2^2)"},
        // Operands are separated by the list separator, statements by "; ".
        // The comma mark is written as the text reads it; a fraction keeps its 0.
        {comma, "max(1, 2); x = 1,5", "max(1;2); x=1,5"},
        {comma, "x = 0,5 + 2,25E3", "x=0,5+2,25E3"},
        // A comma with no digit after it is left out, as a blank after it
        // would make it a separator.
        {comma, "x = 28,; 28,! * 0x1F,", "x=28,0; 28,0! *0x1F,0"},
        {apostrophe, "s = 'it'", "s= 'it'"},
    };
    for (const SSettingsCase& c : cases)
    {
        CDialect dialect(c.settings);
        const std::string sPostfix = dialect.Convert(c.szSource);
        EXPECT_EQ(dialect.Revert(sPostfix.c_str()), c.szExpected) << c.szSource;
    }
}

TEST(Reverter, MalformedAndPartialTexts)
{
    struct SFailureCase
    {
        const char* szPostfix;
        long lLength;
        long lResult;
        const char* szExpected;
    };
    const std::vector<SFailureCase> cases = {
        // Too few operands: the statements completed so far stay.
        {"#d1!1101.2;", -1, kErrStackEmpty, ""},
        {"#d1;#d2!1101.2;", -1, kErrStackEmpty, "1"},
        {"#d1#d2!1101.99;", -1, kErrStackEmpty, ""},
        // An ID without a row is passed over.
        {"#d1#d2!9999.2!1101.2;", -1, 0, "1+2"},
        // An operator without a count keeps the previous one.
        {"#d1#d2!1101.2#d3!1301;", -1, 0, "(1+2) *3"},
        // Statement ends with nothing before them still join with "; ".
        {"#d1;;#d2;", -1, 0, "1; ; 2"},
        // Fragments after the last statement end are discarded.
        {"#d1;#d2", -1, 0, "1"},
        {"#d1#d2!1101.2;", 0, 0, ""},
        {"#d1#d2!1101.2;#d3;", 14, 0, "1+2"},
        {"$9:ab;", -1, 0, ""},
        {"$2:ab;", -1, 0, "\"ab\""},
        {"{!2117;", -1, 0, "max()"},
        {nullptr, -1, 0, ""},
    };
    CDialect dialect;
    for (const SFailureCase& c : cases)
    {
        const char* szName = c.szPostfix != nullptr ? c.szPostfix : "null";
        EXPECT_EQ(dialect.Revert(c.szPostfix, 'D', c.lLength), c.szExpected) << szName;
        EXPECT_EQ(dialect.m_lResult, c.lResult) << szName;
    }
}

// A user operator's name can be far longer than its "!" element, and a long
// list outgrows the fragment stack's first 32 slots.
TEST(Reverter, GrowsWithLongNamesAndLists)
{
    CDialect dialect;
    const std::string sName(60, 'q');
    ASSERT_EQ(CYXOpInfo::LoadOperator(dialect.m_pOwn, sName.c_str(), 10000, kFixPrefix, 1, 1, 621,
                                      true, false, false, true), 0);
    EXPECT_EQ(dialect.Revert("#d1!10000.1;"), sName + " 1");

    std::string sSource = "sum(0";
    std::string sExpected = "sum(0";
    for (int n = 1; n < 100; ++n)
    {
        sSource += ", " + std::to_string(n);
        sExpected += "," + std::to_string(n);
    }
    const std::string sPostfix = dialect.Convert(sSource + ")");
    EXPECT_EQ(dialect.Revert(sPostfix.c_str()), sExpected + ")");
}

// An allocation that fails anywhere in the reverter ends it with an error id
// and a text of completed statements; nothing leaks (checked under ASan).
TEST(Reverter, AllocationFailures)
{
    CDialect dialect;
    const std::string sPostfix = dialect.Convert("x = 1; y = max(1, 2, 3) * (x + 1)");
    const std::string sExpected = "x=1; y=max(1,2,3) *(x+1)";
    long lResult = -1;
    for (long lNth = 1; lNth < 500 && lResult != 0; ++lNth)
    {
        CYXTextBuffer out;
        alloc_fault::FailNth(lNth);
        lResult = dialect.m_postFixer.RevertExpression(sPostfix.c_str(), -1, out, 'D');
        alloc_fault::Disarm();
        ASSERT_NE(out.GetText(), nullptr);
        const std::string sText = out.GetText();
        EXPECT_EQ(out.GetLength(), static_cast<long>(sText.size()));
        if (lResult == 0)
            EXPECT_EQ(sText, sExpected);
        else
            EXPECT_TRUE(sText.empty() || sText == "x=1") << lNth << ": " << sText;
    }
    EXPECT_EQ(lResult, 0);
}

// ---------------------------------------------------------------------------
// A context's views of a kept expression and of postfix text

TEST(ExecutorViews, ListingAndRevertedTextInTheContextsBuffers)
{
    CYXExecutor executor;
    ASSERT_TRUE(executor.Initialize());
    CYXExpression expression;
    expression.m_szParsedExpression = strdup("#d1#d2#d3!1301.2!1101.2;");
    EXPECT_STREQ(executor.AnnotateExpression(&expression),
                 "\n\n#d1\t\td1\n#d2\t\td2\n#d3\t\td3\n!1301.2\t\t*\n!1101.2\t\t+\n;");
    EXPECT_EQ(executor.GetLastErrorID(), 0);
    EXPECT_STREQ(executor.RevertExpression(&expression), "1+2*3");

    // Source text is converted first; a failed conversion lists nothing and
    // leaves its error and stop position.
    EXPECT_STREQ(executor.AnnotateExpression("1+2*3"),
                 "\n\n#d1\t\td1\n#d2\t\td2\n#d3\t\td3\n!1301.2\t\t*\n!1101.2\t\t+\n;");
    EXPECT_STREQ(executor.AnnotateExpression("(1"), "");
    EXPECT_EQ(executor.GetLastErrorID(), kErrMissingRightParen);
    EXPECT_EQ(executor.m_lLastParseIndex, 2);
    EXPECT_STREQ(executor.AnnotateExpression(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(executor.GetLastErrorID(), kErrBadExpression);

    // Converted text reverts in the context's settings.
    const std::vector<SCase> cases = {
        {"(1+2)*3", "(1+2) *3"}, {"x = -y", "x= - y"},   {"sin 30", "sin(30)"},
        {"2 sin 30", "2sin(30)"}, {"x = 0.5", "x= .5"},
    };
    for (const SCase& c : cases)
    {
        const std::string sPostfix = executor.ConvertExpression(c.szInput);
        EXPECT_STREQ(executor.RevertExpression(sPostfix.c_str()), c.szExpected) << c.szInput;
        EXPECT_EQ(executor.GetLastErrorID(), 0);
    }

    // A failure is the last error; the next success clears it.
    EXPECT_STREQ(executor.RevertExpression("#d1;#d1!1101.2;"), "1");
    EXPECT_EQ(executor.GetLastErrorID(), kErrStackEmpty);
    // Another output base keeps every literal readable: decimal ones plain,
    // the others with their prefix.
    executor.SetNumberBase('H');
    EXPECT_STREQ(executor.RevertExpression("#d1#h1F!1101.2;"), "1+0x1F");
    EXPECT_EQ(executor.GetLastErrorID(), 0);

    // Both buffers grow past their first size to the whole text.
    std::string sPostfix = "@x";
    std::string sReverted = "x";
    std::string sExpectedListing = "\n\n@x\t\tx";
    for (int n = 0; n < 800; ++n)
    {
        sPostfix += "@x!1101.2";
        sReverted += "+x";
        sExpectedListing += "\n@x\t\tx\n!1101.2\t\t+";
    }
    sPostfix += ";";
    EXPECT_EQ(std::string(executor.RevertExpression(sPostfix.c_str())), sReverted);
    EXPECT_GT(executor.m_szReverted.GetCapacity(), static_cast<long>(sReverted.size()));
    std::free(expression.m_szParsedExpression);
    expression.m_szParsedExpression = strdup(sPostfix.c_str());
    const std::string sListing = executor.AnnotateExpression(&expression);
    EXPECT_EQ(sListing, sExpectedListing + "\n;");
    EXPECT_GT(executor.m_szAnnotated.GetCapacity(), static_cast<long>(sListing.size()));
}

// ---------------------------------------------------------------------------
// Fragments

TEST(Operand, TextAndPrecedence)
{
    CYXOperand empty;
    EXPECT_EQ(empty.m_szText, nullptr);
    EXPECT_EQ(empty.m_lPrecedence, CYXOperand::kPlainPrecedence);
    EXPECT_STREQ(empty.GetClassTag(), kTagCYXOperand);

    // A length-limited copy stops at the terminator.
    CYXOperand cut("abcdef", 3);
    EXPECT_STREQ(cut.m_szText, "abc");
    EXPECT_EQ(cut.m_lLength, 3);
    CYXOperand shortText("ab", 10);
    EXPECT_STREQ(shortText.m_szText, "ab");
    EXPECT_EQ(shortText.m_lLength, 2);

    // A text keeps the precedence; null resets it; a fragment may take its
    // own text.
    cut.m_lPrecedence = 611;
    cut = "x+1";
    EXPECT_EQ(cut.m_lPrecedence, 611);
    cut = cut.m_szText;
    EXPECT_STREQ(cut.m_szText, "x+1");
    cut = static_cast<const char*>(nullptr);
    EXPECT_EQ(cut.m_szText, nullptr);
    EXPECT_EQ(cut.m_lLength, 0);
    EXPECT_EQ(cut.m_lPrecedence, CYXOperand::kPlainPrecedence);

    // Copies text and precedence, not the separator mark; an empty source resets.
    CYXOperand source("a*b");
    source.m_lPrecedence = 613;
    source.m_bSeparatorFollows = true;
    CYXOperand target;
    target = source;
    EXPECT_STREQ(target.m_szText, "a*b");
    EXPECT_NE(target.m_szText, source.m_szText);
    EXPECT_EQ(target.m_lPrecedence, 613);
    EXPECT_FALSE(target.m_bSeparatorFollows);
    target = empty;
    EXPECT_EQ(target.m_szText, nullptr);
    EXPECT_EQ(target.m_lPrecedence, CYXOperand::kPlainPrecedence);
}

} // namespace
