// Random programs through the exported functions: each runs one-shot in a
// fresh context, and its reverted text runs in another fresh context; both
// must end with the same error id and the same result. The programs mix the
// host's own prefix, postfix, infix and nofix operators with "!", the unary
// operators, word operators and flow control, where a reverted text is most
// easily read back as another program.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace {
// A seeded generator of small programs: statements (assignments, if/unless
// blocks, loops, select, return, exit) ending in a number or a condition.
class ProgramMaker
{
public:
    explicit ProgramMaker(unsigned uSeed) : m_rng(uSeed) {}

    std::string Program()
    {
        std::string sText;
        for (int i = Pick(3); i > 0; --i)
            sText += Statement() + "; ";
        return sText + (Pick(5) == 0 ? Condition(2) : Pick(8) == 0 ? "return " + Number(3) : Number(3));
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    template <size_t N>
    const char* From(const char* const (&aszItems)[N])
    {
        return aszItems[Pick(static_cast<int>(N))];
    }

    std::string Atom()
    {
        switch (Pick(6)) {
        case 0: return From({"x", "y", "v"});
        case 1: return From({"pi", "three", "last", "euler"});
        case 2: return From({"0.5", "2.5", "0x1F", "007"});
        default: return From({"0", "1", "2", "3", "4"});
        }
    }
    // An operand that "!" takes without brackets: a small whole number, a
    // name, a constant or a bracket.
    std::string Factorial(int iDepth)
    {
        switch (Pick(4)) {
        case 0: return From({"x", "three", "pi", "last"}) + std::string("!");
        case 1: return "(" + Number(iDepth - 1) + ")!";
        default: return From({"0", "1", "2", "3", "4"}) + std::string("!");
        }
    }
    // What a word operator takes without brackets.
    std::string Operand(int iDepth)
    {
        switch (Pick(6)) {
        case 0: return "(" + Number(iDepth) + ")";
        case 1: return Factorial(iDepth);
        case 2: return Atom() + " p3";
        case 3: return "-" + Atom();
        case 4: return From({"-(", "+(", "~("}) + Number(iDepth) + ")";
        default: return Atom();
        }
    }
    std::string Number(int iDepth)
    {
        if (iDepth <= 0)
            return Atom();
        const int iNext = iDepth - 1;
        switch (Pick(16)) {
        case 0: return Number(iNext) + " " + From({"+", "-", "*", "/", "^"}) + " " + Number(iNext);
        case 1: return Number(iNext) + " hh " + (Pick(2) == 0 ? Number(iNext) : "(" + Number(iNext) + ")");
        case 2: return "(" + Number(iNext) + ")";
        case 3: return From({"-", "+", "~", "- ", "~ "}) + Number(iNext);
        case 4: return From({"-", "+", "~"}) + std::string("(") + Number(iNext) + ")";
        case 5: {
            const std::string sStart = From({"dbl ", "dbl(", "dbl (", "sin ", "abs(", "sqrt "});
            return sStart.back() == '(' ? sStart + Number(iNext) + ")" : sStart + Operand(iNext);
        }
        case 6: return Number(iNext) + " p3";
        case 7: return "(" + Number(iNext) + ") p3";
        case 8: return Factorial(iDepth);
        case 9: return std::string(From({"dbl ", "-", "~", "sin "})) + Factorial(iDepth);
        case 10: return std::string(From({"2 ", "3 "})) + From({"x", "pi", "(y)"});  // implied multiplication
        case 11: return "max(" + Number(iNext) + ", " + Number(iNext) + ")";
        default: return Atom();
        }
    }
    std::string Condition(int iDepth)
    {
        if (iDepth <= 0)
            return Number(1) + " " + From({"<", ">", "==", "!="}) + " " + Number(1);
        switch (Pick(6)) {
        case 0:
            return Condition(iDepth - 1) + " " + From({"and", "or", "xor", "&&", "||"}) + " " + Condition(iDepth - 1);
        case 1: return From({"not ", "not(", "!("}) + Condition(iDepth - 1) + ")";
        case 2: return "(" + Condition(iDepth - 1) + ")";
        case 3: return From({"true", "false", "not true"});
        default: return Condition(0);
        }
    }
    std::string Target() { return From({"x", "y", "v", "w"}); }
    std::string Simple() { return Target() + " = " + Number(2); }
    std::string Statement()
    {
        switch (Pick(9)) {
        case 0: return From({"if", "unless"}) + std::string(" (") + Condition(1) + ") then " + Simple() + "; end";
        case 1: return "if (" + Condition(1) + ") then " + Simple() + "; else " + Simple() + "; end";
        case 2: return "if (" + Condition(1) + ") then return " + Number(2) + "; end";
        case 3: return "n = 0; while (n < 3) do n = n + 1; " + Simple() + "; next";
        case 4:
            return "select " + std::string(From({"x", "2", "(three)", "three", "pi", "last"})) +
                   " case 1: " + Simple() + "; break; case 3: " + Simple() + "; break; default: " + Simple() + "; end";
        case 5: return Pick(4) == 0 ? "exit" : Number(2);
        default: return Simple();
        }
    }

    std::mt19937 m_rng;
};

class RevertedPrograms : public ::testing::Test
{
protected:
    // The primary context keeps the shared tables from one fresh context to
    // the next, so each costs only its own tables.
    static void SetUpTestSuite() { yxInitialize(); }
    void TearDown() override { yxReset(); }

    // A fresh private context, current, with the operators and variables
    // every program may use.
    void FreshContext()
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Program"), 0ULL);
        ASSERT_NE(yxSetContext("Program", false), 0ULL);
        ASSERT_EQ(yxDefineExpOp('G', "dbl", "prefix", "number", "number a", nullptr, "a * 2"), kNoError);
        ASSERT_EQ(yxDefineExpOp('G', "p3", "postfix", "number", "number a", nullptr, "a + 3"), kNoError);
        ASSERT_EQ(yxDefineExpOp('G', "three", "nofix", "number", nullptr, nullptr, "3"), kNoError);
        ASSERT_EQ(yxDefineExpOp('G', "hh", "infix", "number", "number a, number b", nullptr, "a * 10 + b"), kNoError);
        ASSERT_EQ(yxDefineExpOp('G', "pw", "infix", "number", "number a, number b", "^", "a - b / 2"), kNoError);
        ASSERT_NE(yxCreateNumVar('G', "x", 3), 0ULL);
        ASSERT_NE(yxCreateNumVar('G', "y", -1.5), 0ULL);
        ASSERT_NE(yxCreateNumVar('G', "v", 0.5), 0ULL);
    }
    static std::string Run(const std::string& sText)
    {
        const char* szResult = yxEvalExpStrToStr(sText.c_str());
        return std::to_string(yxGetLastErrorID()) + " " + (szResult != nullptr ? szResult : "(null)");
    }
};

// Each source reverts to the text, which runs in a fresh context as the
// source runs one-shot and by handle.
TEST_F(RevertedPrograms, TextsReadBackAsTheSameProgram)
{
    const struct
    {
        const char* szSource;
        const char* szReverted;
    } kCases[] = {
        // "!" after a constant binds before a word operator, whose bracket
        // would hold only its operand.
        {"dbl pi!", "dbl ((pi) !)"},
        {"dbl three!", "dbl ((three) !)"},
        {"dbl last!", "dbl ((last) !)"},
        {"dbl((2 + 1)!)", "dbl ((2+1) !)"},
        {"dbl(sin(2)!)", "dbl (sin(2) !)"},
        {"dbl(3)! + dbl 3!", "(dbl 3) ! +dbl 3!"},
        // A postfix result after a tighter prefix row, or within a factorial.
        {"-(1 p3)", "- (1 p3)"},
        {"x = 3; ~(x p3)", "x=3; ~ (x p3)"},
        {"2 * -(3 p3)", "2* - (3 p3)"},
        {"-(4) p3", "- (4 p3)"},
        {"-((0.5) p3)! * pi!", "- (.5 p3!) * (pi) !"},
        {"-(2 hh 3)", "- (2 hh 3)"},
        {"2 hh (3 p3)!", "2 hh(3 p3!)"},
        {"dbl(3) p3", "(dbl 3)p3"},
        // A prefix row starts the operand of the operator waiting for one.
        {"2 hh sqrt 4", "2 hh(sqrt(4))"},
        {"2 hh dbl 3", "2 hh(dbl 3)"},
        {"2 hh sin 30", "2 hh(sin(30))"},
        {"2 hh -(3)", "2 hh(- 3)"},
        {"2 hh dbl 3 p3", "(2 hh(dbl 3))p3"},
        {"2 hh sqrt 4 hh 1", "2 hh(sqrt(4))hh 1"},
        {"dbl -(2)", "dbl (- 2)"},
        {"sin -(30)", "sin((- 30))"},
        {"abs -(2)", "abs((- 2))"},
        {"dbl -(2)^2", "dbl (- 2) ^2"},
        {"sqrt sin 30", "sqrt((sin(30)))"},
        {"abs(sin -three) p3", "abs((sin((- three))))p3"},
        {"max(sin -three, 2)", "max((sin((- three))),2)"},
        {"(dbl -last) hh 3", "dbl (- last)hh 3"},
        {"(dbl -last) p3 p3", "(dbl (- last))p3 p3"},
        {"dbl sin(2)!", "dbl (sin(2) !)"},
        {"dbl((sin -last))", "dbl (sin((- last)))"},
        // A constant or nofix operator is the whole operand of select.
        {"x = 0; select three case 3: x = 5; break; default: x = 1; end; x",
         "x=0; select((three)) case(3); x=5; break; default; x=1; end; x"},
        {"x = 0; select pi case 3: x = 5; break; default: x = 1; end; x",
         "x=0; select((pi)) case(3); x=5; break; default; x=1; end; x"},
        {"x = 0; select last case 0: x = 5; break; default: x = 1; end; x",
         "x=0; select((last)) case(0); x=5; break; default; x=1; end; x"},
        // No bracket follows a constant's token: beside a juxtaposed operand
        // that starts with one, the constant is bracketed instead.
        {"three.5", "(three)(.5)"},
        {"pi.5", "(pi)(.5)"},
        {"last.5", "(last)(.5)"},
        {"pi pi!", "(pi)((pi) !)"},
        {"2pi.5!", "(2pi)(.5!)"},
        {"(three)(-2)", "(three)(- 2)"},
        {"(-pi)((1 + 2)!)", "(- pi)((1+2) !)"},
        {"pi dbl 2", "pi dbl 2"},
        {"(pi)(dbl 2)", "pi dbl 2"},
        {"x = 2; x.5", "x=2; x(.5)"},
        // A host's operator of the precedence of "^" groups from the left,
        // so as the right operand of "^" it keeps its brackets.
        {"2 ^ (3 pw 4)", "2^(3 pw 4)"},
        {"2 ** (3 pw 4) ^ 2", "2** (3 pw 4) ^2"},
        {"2 ^ (3 pw 4 ^ 2)", "2^(3 pw(4^2))"},
        {"(2 ^ 3) pw 4", "2^3 pw 4"},
        // A number with a point and no digit beyond its zero keeps the zero.
        {"0.", "0."},
        {"x = 00. + 1; x", "x=0. +1; x"},
        // A program of empty statements.
        {";", ";"},
        {"// c", ";"},
        {";;", ";"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szSource);
        FreshContext();
        EXPECT_STREQ(yxCheckExp(c.szSource), c.szReverted);
        EXPECT_EQ(yxGetLastErrorID(), kNoError);
        const std::string sExpected = Run(c.szSource);
        FreshContext();
        const unsigned long long ullHandle = yxParseExp(c.szSource);
        if (ullHandle != 0) {
            EXPECT_STREQ(yxRevertParsedExp(ullHandle), c.szReverted);
            const char* szResult = yxEvalExpHndlToStr(ullHandle);
            EXPECT_EQ(std::to_string(yxGetLastErrorID()) + " " + (szResult != nullptr ? szResult : ""), sExpected);
        } else
            EXPECT_NE(sExpected.rfind("0 ", 0), 0U) << "fails to build but runs one-shot";
        FreshContext();
        EXPECT_EQ(Run(c.szReverted), sExpected);
    }
}

// The count can be lowered with YAXEN_REVERTED_PROGRAMS for slow builds.
int ProgramCount()
{
    const char* szCount = std::getenv("YAXEN_REVERTED_PROGRAMS");
    return szCount != nullptr ? std::atoi(szCount) : 10000;
}

TEST_F(RevertedPrograms, RunAsTheSourceDoes)
{
    ProgramMaker maker(52);
    const int nPrograms = ProgramCount();
    int nBuilt = 0;
    int nValued = 0;
    int nDiffering = 0;
    for (int i = 0; i < nPrograms; i++) {
        const std::string sSource = maker.Program();
        FreshContext();
        const std::string sReverted = yxCheckExp(sSource.c_str());
        const long lCheck = yxGetLastErrorID();
        const unsigned long long ullHandle = yxParseExp(sSource.c_str());
        const bool bBuilds = ullHandle != 0;
        yxDeleteExp(ullHandle);
        const std::string sExpected = Run(sSource);
        nValued += sExpected.rfind("0 ", 0) == 0 ? 1 : 0;
        if (!bBuilds) {
            // A text that does not build is no program: its reverted text
            // (when there is one) fails too, not always with the same id.
            std::string sActual = "no text";
            if (lCheck == kNoError) {
                FreshContext();
                sActual = Run(sReverted);
            }
            nDiffering += sActual.rfind("0 ", 0) == 0 ? 1 : 0;
            EXPECT_NE(sActual.rfind("0 ", 0), 0U)
                << sSource << " fails with " << sExpected << "\n  reverted as " << sReverted << " gives " << sActual;
            continue;
        }
        ++nBuilt;
        FreshContext();
        const std::string sActual = lCheck == kNoError ? Run(sReverted) : "no text " + std::to_string(lCheck);
        nDiffering += sActual != sExpected ? 1 : 0;
        EXPECT_EQ(sActual, sExpected) << sSource << "\n  reverted as " << sReverted;
    }
    std::printf("%d programs, %d built, %d with a value, %d differing\n", nPrograms, nBuilt, nValued, nDiffering);
    EXPECT_GT(nValued, nPrograms / 2);
}
}  // namespace
