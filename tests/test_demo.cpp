// The demonstration program run as a subprocess with piped input: the menu,
// each demonstration's results, and the end of input at every prompt.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "run_program.h"

namespace {

// The demonstration program the build made.
std::string BuiltDemo()
{
    const char* szProgram = std::getenv("YAXEN_DEMO");
    return szProgram == nullptr ? "" : szProgram;
}

// Runs the program (the built one unless another is given) with the given
// input and returns everything it printed. It runs in its own directory,
// where its data files are, unless another directory is given.
std::string RunDemo(const std::string& input, std::string dir = "", std::string program = BuiltDemo())
{
    if (program.empty())
        return "YAXEN_DEMO not set";
    if (dir.empty())
        dir = program.substr(0, program.rfind('/'));
    return RunWithInput(program, input, dir, true);
}

const char kMenu[] = "\n\n --------------------------------\n|||| Yaxen Demonstration Menu ||||\n"
                     " --------------------------------\n\n"
                     "10 -- Command Line\n20 -- External Operator Demo\n30 -- External Variable Demo\n"
                     "40 -- Recursive Operator Demo\n50 -- Multiple Context Demo\n60 -- Select-Case Demo\n"
                     "70 -- Performance Test\n80 -- Data Type Sizes\n90 -- Life Game Demo\n\n99 -- Quit\n\n"
                     "Selection > ";

// True when the text matches the pattern, where each '#' in the pattern
// stands for a finite number in the text.
bool MatchesPattern(const std::string& text, const std::string& pattern)
{
    const char* szText = text.c_str();
    for (const char c : pattern) {
        if (c != '#') {
            if (*szText++ != c)
                return false;
            continue;
        }
        char* szEnd = nullptr;
        const double dValue = std::strtod(szText, &szEnd);
        if (szEnd == szText || !std::isfinite(dValue))
            return false;
        szText = szEnd;
    }
    return *szText == '\0';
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
                    SDemoRow{"30\nfester + 1\nhodaddy[0, 1]\noohbaby[1, 2, 0]\npippin[4]\nfrodo\ngandalf[1, 0]\n\n99\n",
                             ">   15.000000000000\n>   1959.050000000000\n>   120.000000000000\n>   merry\n"
                             ">   ( 22.000000000000 |_ -31.000000000000 )\n"
                             ">   ( 1958.050000000000 |_ 1.000000000000 )\n"},
                    // The cosmic variable outlives the demonstration's context.
                    SDemoRow{"30\nsamwise = \"hobbit\"; 0\n\n30\nsamwise\n\n99\n", "Selection > >   hobbit\n"},
                    SDemoRow{"40\n99\n", "  720.000000000000\r\n  720.000000000000\r\n"},
                    SDemoRow{"50\n255\n255\n\n99\n", ">   255.000000000000\n>   0xFF.0\n"},
                    SDemoRow{"60\nstepfunc(2.5)\nstepfunc(7)\n\n99\n", ">   4.000000000000\n>   -1.000000000000\n"},
                    SDemoRow{"80\n99\n", "\n\nData Type sizes:\n\nbool         1\nchar         1\n"},
                    SDemoRow{"90\n\\\n99\n", " Generation 1\n+----------------+\n|"}));

// n ones joined by '+': a line of 2n - 1 characters that sums to n.
std::string Ones(int n)
{
    std::string line = "1";
    for (int i = 1; i < n; i++)
        line += "+1";
    return line;
}

// Every line is read whole, however long: past the 128 and 1024 characters
// the program once read in pieces, a line is still one expression, and in
// demonstration 50 the next line still goes to the other context.
TEST(Demo, LongLinesAreReadWhole)
{
    const struct
    {
        const char* szSelection;
        int iOnes;               // the long line is Ones(iOnes)
        const char* szNextLine;  // read after it
        const char* szExpected;
    } kRows[] = {
        {"20", 65, "", ">   65.000000000000\n> \n"},
        {"20", 5000, "", ">   5000.000000000000\n> \n"},
        {"10", 520, "", "  520.0000000\n  1+1+1"},
        {"50", 65, "255", ">   65.000000000000\n>   0xFF.0\n> \n"},
    };
    for (const auto& row : kRows) {
        const std::string out = RunDemo(std::string(row.szSelection) + "\n" + Ones(row.iOnes) + "\n" + row.szNextLine +
                                        "\n" + (*row.szNextLine ? "\n" : "") + "99\n");
        EXPECT_NE(out.find(row.szExpected), std::string::npos) << row.szSelection << " " << row.iOnes << "\n" << out;
        EXPECT_EQ(Count(out, "Selection > "), 2u) << row.szSelection << " " << row.iOnes;
    }
    // A long menu line is one selection.
    EXPECT_EQ(Count(RunDemo("80" + std::string(300, ' ') + "\n99\n"), "Selection > "), 2u);
}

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

// A fresh directory of its own under the test's temporary directory.
std::string MakeTempDir()
{
    std::string dir = testing::TempDir() + "yaxen_demo_XXXXXX";
    return mkdtemp(&dir[0]) == nullptr ? "" : dir;
}

TEST(Demo, FindsItsDataFilesBesideItselfFromAnotherDirectory)
{
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string out = RunDemo("60\nstepfunc(7)\n\n90\n\\\n99\n", dir);
    rmdir(dir.c_str());
    const std::string besideDemo = BuiltDemo().substr(0, BuiltDemo().rfind('/') + 1);
    EXPECT_NE(out.find(">   -1.000000000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Opening " + besideDemo + "initlife.yxo\r\nOpening " + besideDemo + "life.yxo\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" Generation 1\n"), std::string::npos) << out;
}

TEST(Demo, MissingDataFilesGiveFailureNotes)
{
    // A copy of the program in a directory without data files, run there.
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string copy = dir + "/yaxensample";
    std::filesystem::copy_file(BuiltDemo(), copy);
    const std::string out = RunDemo("60\n\n90\n99\n", dir, copy);
    std::filesystem::remove_all(dir);
    EXPECT_NE(out.find("Selection > Failed to load STEPFUNC operator.\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Selection > Opening ./initlife.yxo\r\nFailed to load INITLIFE operator.\r\n"),
              std::string::npos)
        << out;
    // Each note is followed by the engine's error text (not empty) and CR LF LF.
    EXPECT_EQ(Count(out, "\r\n\n"), 2u) << out;
    EXPECT_EQ(out.find("operator.\r\n\r\n\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Generation"), std::string::npos) << out;
}

// At the end of input a last line without its line feed is still evaluated; the
// next read gives an empty line, which ends the demonstration; the menu is shown
// once more and its read ends the program as 99 does.
TEST(Demo, EndOfInputEndsTheDemonstrationThenTheMenu)
{
    const SDemoRow kRows[] = {
        {"20\nyfunc(6,3)", ">   2.000000000000\n> "},
        {"10\n1+1", "  2.0000000\n  1+1\n> "},
        {"50\n255", ">   255.000000000000\n> "},
        {"60\nstepfunc(7)", ">   -1.000000000000\n> "},
        {"10\n", "Selection > > "},
        {"20\n", "Selection > > "},
        {"30\n", "Selection > > "},
        {"50\n", "Selection > > "},
        {"60\n", "Selection > > "},
        {"90\n", "+----------------+\n"},
    };
    for (const SDemoRow& row : kRows) {
        const std::string out = RunDemo(row.szInput);
        const std::string tail = row.szExpected + std::string(kMenu);
        ASSERT_GE(out.size(), tail.size()) << out;
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << row.szInput;
        EXPECT_EQ(Count(out, "Selection > "), 2u) << row.szInput;
    }
}

TEST(Demo, TimingTablePrintsFiniteFigures)
{
    const std::string b17(17, ' ');
    const std::string expected[] = {"",
                                    "",
                                    "Baseline result: #",
                                    "Internal result: #",
                                    "External result: #",
                                    b17 + "\t\t\t  Yaxen   \t  Yaxen   ",
                                    b17 + "\t\t\tInner Loop\tOuter Loop",
                                    b17 + "\t\t\t----------\t----------",
                                    "Cummulative      \tMIPS      |\t#\t\t#",
                                    b17 + "\t----------+",
                                    "   Baseline:     \t#\t\t#%\t#%",
                                    "     w/call:     \t#\t\t#%\t#%",
                                    "",
                                    "Current          \tMIPS      |\t#\t\t#",
                                    b17 + "\t----------+",
                                    "   Baseline:     \t#\t\t#%\t#%",
                                    "     w/call:     \t#\t\t#%\t#%",
                                    "",
                                    b17 + "\tMIPS: Million Iterations Per Second.",
                                    b17 + "\tTotal Test Runs: 1",
                                    b17 + "\tClocks Per Second = 1000000"};
    const std::string out = RunDemo("70\n99\n");
    ASSERT_EQ(out.substr(0, sizeof kMenu - 1), kMenu);
    ASSERT_EQ(out.substr(out.size() - (sizeof kMenu - 1)), kMenu);
    // The lines between the two menus, each ended by a line feed.
    const std::string table = out.substr(sizeof kMenu - 1, out.size() - 2 * (sizeof kMenu - 1));
    size_t at = 0;
    for (const std::string& pattern : expected) {
        const size_t end = table.find('\n', at);
        ASSERT_NE(end, std::string::npos) << table;
        EXPECT_TRUE(MatchesPattern(table.substr(at, end - at), pattern)) << pattern << "\n" << table;
        at = end + 1;
    }
    EXPECT_EQ(at, table.size()) << table;
    // The C++ loop, the engine's own loop and the calls by handle cover the
    // same 4,000,000 pairs, so the three sums agree (649355694.688 by hand).
    const auto result = [&table](const std::string& label) {
        const size_t from = table.find(label);
        return from == std::string::npos
                   ? std::string()
                   : table.substr(from + label.size(), table.find('\n', from) - from - label.size());
    };
    EXPECT_EQ(result("Baseline result: "), "6.49356e+08");
    EXPECT_EQ(result("Internal result: "), "6.49356e+08");
    EXPECT_EQ(result("External result: "), "6.49356e+08");
}

}  // namespace
