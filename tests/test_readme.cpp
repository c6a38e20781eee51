// The README's examples give the results it states: its table of texts and
// results, the C program with the output shown under it, and the input piped
// into the demonstration program. Everything is read from README.md as it
// stands, so the document cannot drift from the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "YXYaxenAPI.h"
#include "run_program.h"

namespace {

std::string ReadReadme()
{
    const char* szPath = std::getenv("YAXEN_README");
    std::ifstream file(szPath == nullptr ? "" : szPath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text between the first pair of backticks at or after from; empty when
// there is none.
std::string FirstCode(const std::string& text, size_t from = 0)
{
    const size_t begin = text.find('`', from);
    const size_t end = begin == std::string::npos ? begin : text.find('`', begin + 1);
    return end == std::string::npos ? "" : text.substr(begin + 1, end - begin - 1);
}

// Every backticked text of a paragraph, in order.
std::vector<std::string> Codes(const std::string& paragraph)
{
    std::vector<std::string> codes;
    for (size_t at = paragraph.find('`'); at != std::string::npos;) {
        const size_t end = paragraph.find('`', at + 1);
        if (end == std::string::npos)
            break;
        codes.push_back(paragraph.substr(at + 1, end - at - 1));
        at = paragraph.find('`', end + 1);
    }
    return codes;
}

// The body of the first fenced block of the given kind after from ("" when
// there is none); at receives the position after its closing fence.
std::string FencedBlock(const std::string& text, const std::string& kind, size_t from, size_t* pAt = nullptr)
{
    const std::string open = "```" + kind + "\n";
    const size_t begin = text.find(open, from);
    if (begin == std::string::npos)
        return "";
    const size_t bodyBegin = begin + open.size();
    const size_t end = text.find("```", bodyBegin);
    if (end == std::string::npos)
        return "";
    if (pAt != nullptr)
        *pAt = end + 3;
    return text.substr(bodyBegin, end - bodyBegin);
}

// Where text stands as a whole result line (two blanks before it, the line's
// end after it) at or after from; npos when it does not.
size_t FindResultLine(const std::string& out, const std::string& text, size_t from)
{
    const std::string line = "  " + text;
    for (size_t at = out.find(line, from); at != std::string::npos; at = out.find(line, at + 1)) {
        const size_t end = at + line.size();
        if (end < out.size() && (out[end] == '\r' || out[end] == '\n'))
            return at;
    }
    return std::string::npos;
}

// One row of the examples table: a text and what its evaluation gives.
struct SExample
{
    std::string text;
    enum EKind
    {
        kResultText,
        kNoResult,
        kFails
    } eKind = kResultText;
    std::string result;  // the result text
    long lError = 0;     // the error id it fails with
};

// The rows of the table whose header is "| text | result |".
std::vector<SExample> ExampleRows(const std::string& readme)
{
    std::vector<SExample> rows;
    const std::vector<std::string> lines = Lines(readme);
    size_t i = 0;
    while (i < lines.size() && lines[i] != "| text | result |")
        i++;
    for (i += 2; i < lines.size() && lines[i].rfind("| `", 0) == 0; i++) {
        const std::string& line = lines[i];
        const size_t split = line.find(" | ", 2);
        if (split == std::string::npos)
            break;
        SExample row;
        row.text = FirstCode(line.substr(0, split));
        const std::string result = line.substr(split + 3);
        if (result.rfind("fails with ", 0) == 0) {
            row.eKind = SExample::kFails;
            row.lError = std::strtol(result.c_str() + 11, nullptr, 10);
        } else if (result.rfind("no result", 0) == 0) {
            row.eKind = SExample::kNoResult;
        } else {
            row.result = FirstCode(result);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Readme, ExampleTableGivesItsResultsInOrderInOneContext)
{
    const std::vector<SExample> rows = ExampleRows(ReadReadme());
    ASSERT_GE(rows.size(), 10u) << "README.md holds the examples table";
    ASSERT_TRUE(yxLoadYaxen());
    yxInitialize();
    yxClearContext();
    ASSERT_NE(yxCreatePrivateContext("ReadmeExamples"), 0ULL);
    ASSERT_NE(yxSetContext("ReadmeExamples", false), 0ULL);
    for (const SExample& row : rows) {
        const char* szResult = yxEvalExpStrToStr(row.text.c_str());
        switch (row.eKind) {
        case SExample::kFails: EXPECT_EQ(yxGetLastErrorID(), row.lError) << row.text; break;
        case SExample::kNoResult:
            EXPECT_EQ(yxGetLastErrorID(), 0) << row.text;
            EXPECT_EQ(yxGetLastResultType(), 'X') << row.text;
            break;
        case SExample::kResultText:
            EXPECT_EQ(yxGetLastErrorID(), 0) << row.text;
            EXPECT_STREQ(szResult, row.result.c_str()) << row.text;
            break;
        }
    }
    yxReset();
}

TEST(Readme, CProgramPrintsTheOutputShownUnderIt)
{
    const std::string readme = ReadReadme();
    size_t at = 0;
    ASSERT_FALSE(FencedBlock(readme, "c", 0, &at).empty()) << "README.md holds a C program";
    const std::string expected = FencedBlock(readme, "text", at);
    ASSERT_FALSE(expected.empty()) << "its output follows it";
    const char* szProgram = std::getenv("YAXEN_README_PROGRAM");
    ASSERT_NE(szProgram, nullptr);
    EXPECT_EQ(RunWithInput(szProgram, ""), expected);
}

TEST(Readme, PipedDemoInputPrintsTheResultsNamed)
{
    const std::string readme = ReadReadme();
    const size_t begin = readme.find("input can be piped in:");
    ASSERT_NE(begin, std::string::npos);
    const std::vector<std::string> codes = Codes(readme.substr(begin, readme.find("\n\n", begin) - begin));
    ASSERT_GE(codes.size(), 2u);
    // The command's printf text, its \n written as line feeds.
    const std::string command = codes[0];
    const size_t open = command.find("printf '");
    ASSERT_NE(open, std::string::npos) << command;
    std::string input = command.substr(open + 8, command.find('\'', open + 8) - open - 8);
    for (size_t at = input.find("\\n"); at != std::string::npos; at = input.find("\\n", at + 1))
        input.replace(at, 2, "\n");

    const char* szDemo = std::getenv("YAXEN_DEMO");
    ASSERT_NE(szDemo, nullptr);
    const std::string out = RunWithInput(szDemo, input);
    // Each result named after the command is printed, in that order, as a
    // result line of its own.
    size_t from = 0;
    for (size_t i = 1; i < codes.size(); i++) {
        from = FindResultLine(out, codes[i], from);
        ASSERT_NE(from, std::string::npos) << codes[i] << " in\n" << out;
        from += codes[i].size();
    }
    EXPECT_EQ(out.substr(out.size() - 12), "Selection > ") << "ends at the menu";
}

}  // namespace
