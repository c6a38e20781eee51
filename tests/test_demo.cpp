// The demonstration program run as a subprocess with piped input: the menu,
// each demonstration's results, and the end of input at every prompt.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cmath>
#include <sstream>
#include <string>

namespace {

// Runs the program in its build directory (where its data files are) with
// the given input and returns everything it printed.
std::string RunDemo(const std::string& input)
{
    const char* szProgram = std::getenv("YAXEN_DEMO");
    const char* szEmulator = std::getenv("YAXEN_EMULATOR");
    if (szProgram == nullptr)
        return "YAXEN_DEMO not set";
    const std::string dir = std::string(szProgram).substr(0, std::string(szProgram).rfind('/'));
    const std::string in = testing::TempDir() + "demo_in.txt";
    const std::string out = testing::TempDir() + "demo_out.txt";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = "cd '" + dir + "' && " +
                                (szEmulator && *szEmulator ? std::string(szEmulator) + " " : "") + "'" + szProgram +
                                "' < '" + in + "' > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::stringstream text;
    text << std::ifstream(out, std::ios::binary).rdbuf();
    return text.str();
}

const char kMenu[] = "\n\n --------------------------------\n|||| Yaxen Demonstration Menu ||||\n"
                     " --------------------------------\n\n"
                     "10 -- Command Line\n20 -- External Operator Demo\n30 -- External Variable Demo\n"
                     "40 -- Recursive Operator Demo\n50 -- Multiple Context Demo\n60 -- Select-Case Demo\n"
                     "70 -- Performance Test\n80 -- Data Type Sizes\n90 -- Life Game Demo\n\n99 -- Quit\n\n"
                     "Selection > ";

// True when the label is followed by a finite number and a line feed.
bool HasNumberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return false;
    const char* szStart = text.c_str() + at + label.size();
    char* szEnd = nullptr;
    const double dValue = std::strtod(szStart, &szEnd);
    return szEnd != szStart && *szEnd == '\n' && std::isfinite(dValue);
}

// True when some line is a board row: 16 cells of blank or '*' between bars.
bool HasBoardRow(const std::string& text)
{
    for (size_t at = text.find("\n|"); at != std::string::npos; at = text.find("\n|", at + 1))
        if (text.size() > at + 19 && text.compare(at + 18, 2, "|\n") == 0 &&
            text.find_first_not_of(" *", at + 2) == at + 18)
            return true;
    return false;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

TEST(Demo, MenuQuitsOnNinetyNineAndShowsItAgainOtherwise)
{
    EXPECT_EQ(RunDemo("99\n"), kMenu);
    EXPECT_EQ(RunDemo("7\n100\nabc\n99\n"), std::string(kMenu) + kMenu + kMenu + kMenu);
    EXPECT_EQ(RunDemo(""), kMenu);  // end of input ends the menu
}

TEST(Demo, CommandLineAnnotatesEvaluatesAndReverts)
{
    const std::string out = RunDemo("10abc\n1+2*3\n(1+2\n\\\n99\n");
    EXPECT_NE(out.find("  7.0000000\n  1+2*3\n"), std::string::npos) << out;
    // A failed line shows the previous result, the error text and the parse position.
    EXPECT_NE(out.find("  7.0000000\nPostfixer: missing right parenthesis\n4\n"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "Selection > "), 2u);
}

// Each row: menu input, and a text the output must hold.
struct SDemoRow
{
    const char* szInput;
    const char* szExpected;
};

class DemoResults : public testing::TestWithParam<SDemoRow>
{};

TEST_P(DemoResults, PrintsTheResult)
{
    const std::string out = RunDemo(GetParam().szInput);
    EXPECT_NE(out.find(GetParam().szExpected), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 12), "Selection > ") << "ends at the menu";
}

INSTANTIATE_TEST_SUITE_P(
    Demos, DemoResults,
    testing::Values(SDemoRow{"20\nyfunc(6, 3)\nxfunc(1, \"a\", true)\nzfunc(2, 3)\n\n99\n",
                             ">   2.000000000000\n>   true\n>   8.000000000000\n"},
                    SDemoRow{"30\nfester + 1\nhodaddy[0, 1]\noohbaby[1, 2, 0]\npippin[4]\n\n99\n",
                             ">   15.000000000000\n>   1959.050000000000\n>   120.000000000000\n>   merry\n"},
                    SDemoRow{"40\n99\n", "  720.000000000000\r\n  720.000000000000\r\n"},
                    SDemoRow{"50\n255\n255\n\n99\n", ">   255.000000000000\n>   0xFF.0\n"},
                    SDemoRow{"60\nstepfunc(2.5)\nstepfunc(7)\n\n99\n", ">   4.000000000000\n>   -1.000000000000\n"},
                    SDemoRow{"80\n99\n", "\n\nData Type sizes:\n\nbool         1\nchar         1\n"},
                    SDemoRow{"90\n\\\n99\n", " Generation 1\n+----------------+\n|"}));

TEST(Demo, LifeRunsFiftyGenerationsAndEndsWithInput)
{
    std::string keys(60, ' ');
    const std::string out = RunDemo("90\n" + keys + "\n99\n");
    EXPECT_NE(out.find(" Generation 50\n"), std::string::npos);
    EXPECT_EQ(out.find(" Generation 51\n"), std::string::npos);
    EXPECT_EQ(Count(out, "+----------------+\n"), 100u);
    // A board line is the frame's width.
    EXPECT_TRUE(HasBoardRow(out));
}

TEST(Demo, EndOfInputEndsEveryPrompt)
{
    for (const char* szInput : {"10\n", "20\n", "30\n", "50\n", "60\n", "90\n", "10\n1+1"})
        EXPECT_EQ(Count(RunDemo(szInput), "Selection > "), 1u) << szInput;  // ends, no endless menu
}

TEST(Demo, TimingFiguresArePrintedAsNumbers)
{
    if (std::getenv("YAXEN_SLOW_BUILD") != nullptr)
        GTEST_SKIP() << "the timing demonstration runs only in optimised builds";
    const std::string out = RunDemo("70\n99\n");
    EXPECT_TRUE(HasNumberAfter(out, "Baseline result: ")) << out;
    EXPECT_TRUE(HasNumberAfter(out, "Internal result: ")) << out;
    EXPECT_TRUE(HasNumberAfter(out, "External result: ")) << out;
    EXPECT_EQ(out.find("inf"), std::string::npos);
    EXPECT_EQ(out.find("nan"), std::string::npos);
    EXPECT_NE(out.find("\tTotal Test Runs: 1\n"), std::string::npos);
    EXPECT_NE(out.find("\tClocks Per Second = 1000000\n"), std::string::npos);
}

}  // namespace
