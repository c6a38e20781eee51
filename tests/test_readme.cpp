// The README's examples give the results it states: its table of texts and
// results, the C program with the output shown under it, and the input piped
// into the demonstration program. Its operator tables hold exactly the
// dialect rows and its error tables exactly the error list. Everything is
// read from README.md as it stands, so the document cannot drift from the
// engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "YXErrors.h"
#include "YXOpInfo.h"
#include "YXTable.h"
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

// The first backticked text of a table cell, with the bars a Markdown table
// escapes ("\|") restored.
std::string CellCode(const std::string& cell)
{
    std::string code = FirstCode(cell);
    for (size_t at = code.find("\\|"); at != std::string::npos; at = code.find("\\|", at + 1))
        code.erase(at, 1);
    return code;
}

// The cells of a table line "| a | b |", without the outer bars; empty for a
// line that is no table row.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    if (line.size() < 4 || line.compare(0, 2, "| ") != 0 || line.compare(line.size() - 2, 2, " |") != 0)
        return cells;
    const std::string inner = line.substr(2, line.size() - 4);
    size_t from = 0;
    for (size_t at = inner.find(" | "); at != std::string::npos; at = inner.find(" | ", from)) {
        cells.push_back(inner.substr(from, at - from));
        from = at + 3;
    }
    cells.push_back(inner.substr(from));
    return cells;
}

// The body rows of every table whose header line is header.
std::vector<std::vector<std::string>> TableRows(const std::string& readme, const std::string& header)
{
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = Lines(readme);
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i] != header)
            continue;
        for (i += 2; i < lines.size() && !Cells(lines[i]).empty(); i++)
            rows.push_back(Cells(lines[i]));
    }
    return rows;
}

// Fails for every row the engine has and the README lacks, and for every row
// the README names that the engine does not have (each as often as it is
// missing or extra).
void ExpectSameRows(const std::multiset<std::string>& engine, const std::multiset<std::string>& readme,
                    const char* szWhat)
{
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    std::set_difference(engine.begin(), engine.end(), readme.begin(), readme.end(), std::back_inserter(missing));
    std::set_difference(readme.begin(), readme.end(), engine.begin(), engine.end(), std::back_inserter(extra));
    for (const std::string& row : missing)
        ADD_FAILURE() << "README.md lacks the " << szWhat << " row " << row;
    for (const std::string& row : extra)
        ADD_FAILURE() << "README.md names the " << szWhat << " row " << row << ", which the engine does not have";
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
        row.text = CellCode(line.substr(0, split));
        const std::string result = line.substr(split + 3);
        if (result.rfind("fails with ", 0) == 0) {
            row.eKind = SExample::kFails;
            row.lError = std::strtol(result.c_str() + 11, nullptr, 10);
        } else if (result.rfind("no result", 0) == 0) {
            row.eKind = SExample::kNoResult;
        } else {
            row.result = CellCode(result);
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

// One operator row as the README's tables write it: token, form, operands,
// precedence and associativity.
std::string OperatorRow(const std::string& token, const std::string& form, const std::string& operands,
                        const std::string& precedence, const std::string& associativity)
{
    return "`" + token + "` " + form + " " + operands + " " + precedence + " " + associativity;
}

const char* FormName(unsigned long ulFixType)
{
    switch (ulFixType) {
    case kFixPrefix: return "prefix";
    case kFixInfix: return "infix";
    case kFixPostfix: return "postfix";
    case kFixNofix: return "nofix";
    case kFixStandalone: return "standalone";
    case kFixConnector: return "connector";
    default: return "unknown form";
    }
}

// Every row of the standard dialect and of the local one (with implied
// multiplication, so its row is there too), from the loaders themselves.
std::multiset<std::string> DialectRows()
{
    std::multiset<std::string> rows;
    for (bool bShared : {true, false}) {
        CYXTable* pList = CYXOpInfo::CreateOperatorList();
        EXPECT_NE(pList, nullptr);
        if (pList == nullptr)
            return rows;
        EXPECT_EQ(bShared ? CYXOpInfo::LoadStandardDialect(pList, true) : CYXOpInfo::LoadLocalDialect(pList, true),
                  kNoError);
        for (long lRow = 1; lRow <= pList->GetRowCount(); lRow++) {
            void* pAtom = pList->GetValueByRowNumber("info", lRow);
            if (pAtom == nullptr)
                continue;
            const auto* pInfo = static_cast<CYXOpInfo*>(*static_cast<CYXObject**>(pAtom));
            const long lMinimum = pInfo->m_lOperandsMinimum;
            const long lMaximum = pInfo->m_lOperandsMaximum;
            const std::string operands = lMinimum == lMaximum
                                             ? std::to_string(lMinimum)
                                             : std::to_string(lMinimum) + "-" + std::to_string(lMaximum);
            rows.insert(OperatorRow(pInfo->m_szToken, FormName(pInfo->m_ulFixType), operands,
                                    std::to_string(pInfo->m_ulPrecedence),
                                    pInfo->m_bRightAssociative ? "right" : "left"));
        }
        CYXOpInfo::DeleteOperatorList(pList);
    }
    return rows;
}

TEST(Readme, OperatorTablesHoldEveryDialectRow)
{
    std::multiset<std::string> readme;
    for (const std::vector<std::string>& cells :
         TableRows(ReadReadme(), "| token | form | operands | precedence | associativity | meaning |")) {
        ASSERT_EQ(cells.size(), 6u) << cells[0];
        EXPECT_FALSE(cells[5].empty()) << cells[0] << " has a meaning";
        readme.insert(OperatorRow(CellCode(cells[0]), cells[1], cells[2], cells[3], cells[4]));
    }
    const std::multiset<std::string> engine = DialectRows();
    ASSERT_GT(engine.size(), 170u);
    ExpectSameRows(engine, readme, "operator");
}

TEST(Readme, ErrorTablesHoldEveryErrorId)
{
    std::multiset<std::string> readme;
    for (const std::vector<std::string>& cells : TableRows(ReadReadme(), "| id | text |")) {
        ASSERT_EQ(cells.size(), 2u) << cells[0];
        readme.insert(cells[0] + " " + cells[1]);
    }
    std::multiset<std::string> engine;
#define YX_README_ERROR_ROW(name, id, text) engine.insert(std::to_string(id) + " " + text);
    YX_ERROR_LIST(YX_README_ERROR_ROW)
#undef YX_README_ERROR_ROW
    ExpectSameRows(engine, readme, "error");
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
