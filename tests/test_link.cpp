// Flow-control linking: every block shape gets its jump targets, malformed
// structures give 3130 and gotos without a label 3270.
//
// Programs are written as a list of words, one operator each, so an
// operator's index is its position in the list: the flow keywords by their
// words, "op" a plain operator, "goto:x" and "label:x" with their label name.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"

namespace
{
const struct
{
    const char* szWord;
    long lID;
} kWords[] = {
    {"if", 5001},      {"unless", 5002},  {"then", 5003},   {"else", 5004},     {"while", 5011},
    {"until", 5012},   {"always", 5013},  {"do", 5014},     {"end", 5021},      {"next", 5022},
    {"goto", 5031},    {"label", 5032},   {"select", 5041}, {"case", 5042},     {"default", 5043},
    {"when", 5044},    {"is", 5045},      {"otherwise", 5046}, {"break", 5051}, {"continue", 5052},
    {"op", 9000},
};

// Any id: an operator that accepts whatever it is given and has no result.
class CPassiveOp : public CYXOperator
{
public:
    long DoOperation(long& pc) override
    {
        ++pc;
        return 0;
    }
    long GetOperandsNeeded() override { return m_lOperandCount; }
    long GetOperandsMaximum() override { return m_lOperandCount; }
    long VerifyOperands() override { return 0; }
    CYXDatum* SetResultOperand(CYXDatum*) override { return nullptr; }
};

class CPassiveFactory : public CYXOperatorFactory
{
public:
    CYXOperator* GetOperator(long lID) override
    {
        CYXOperator* pOp = new CPassiveOp();
        pOp->m_lOperatorID = lID;
        return pOp;
    }
};

// The postfix text of a word list.
std::string Postfix(const std::string& words)
{
    std::istringstream in(words);
    std::string text;
    std::string word;
    while (in >> word)
    {
        const size_t uColon = word.find(':');
        const std::string keyword = word.substr(0, uColon);
        long lID = -1;
        for (const auto& row : kWords)
            if (keyword == row.szWord)
                lID = row.lID;
        EXPECT_NE(lID, -1) << word;
        if (uColon != std::string::npos)
            text += "@" + word.substr(uColon + 1) + "!" + std::to_string(lID) + ".1;";
        else
            text += "!" + std::to_string(lID) + ".0;";
    }
    return text;
}

class LinkTest : public ::testing::Test
{
protected:
    std::unique_ptr<CYXExpression> Build(const std::string& words)
    {
        std::unique_ptr<CYXExpression> pExpression(new CYXExpression());
        pExpression->SetOperatorFactory(&m_factory);
        pExpression->SetParentObject(&m_executor);
        pExpression->SetParsedExpression(Postfix(words).c_str(), false);
        return pExpression;
    }

    // Checks a list of "<index><field><value>" items: S SkipLink, T TrueLink,
    // F FalseLink, P TopLink, C clause count, X expected condition (0 or 1),
    // O TopLinkOperator (the index of the operator it points at).
    static void ExpectLinks(CYXExpression& expression, const std::string& checks)
    {
        std::istringstream in(checks);
        std::string item;
        while (in >> item)
        {
            char* pEnd = nullptr;
            const long lIndex = strtol(item.c_str(), &pEnd, 10);
            const char cField = *pEnd;
            const long lExpected = strtol(pEnd + 1, nullptr, 10);
            CYXOperator* pOp = expression.GetOperatorByIndex(lIndex);
            ASSERT_NE(pOp, nullptr) << item;
            long lActual = 0;
            switch (cField)
            {
            case 'S': lActual = pOp->m_lSkipLink; break;
            case 'T': lActual = pOp->m_lTrueLink; break;
            case 'F': lActual = pOp->m_lFalseLink; break;
            case 'P': lActual = pOp->m_lTopLink; break;
            case 'C': lActual = pOp->m_lClauseCount; break;
            case 'X': lActual = pOp->m_bExpectedCondition; break;
            case 'O':
                lActual = -1;
                for (long i = 0; i < expression.m_lOperatorCount; i++)
                    if (expression.GetOperatorByIndex(i) == pOp->m_pTopLinkOperator)
                        lActual = i;
                break;
            default: FAIL() << "unknown field in " << item;
            }
            EXPECT_EQ(lActual, lExpected) << item;
        }
    }

    CYXExecutor m_executor;
    CPassiveFactory m_factory;
};

struct SShapeCase
{
    const char* szWords;
    const char* szChecks;
};

TEST_F(LinkTest, EveryShapeLinksToItsTargets)
{
    const SShapeCase kCases[] = {
        // if c then A else B end
        {"if then op else op end", "0T2 0F4 0S5 0P0 1S3 1P0 1O0 3S5 3P0 5P0 5O0 5S6 2S6 4S6"},
        // if c then A end: no FalseLink
        {"if then op end", "0T2 0F-1 0S3 1S3 3P0"},
        {"unless then op else op end", "0T2 0F4 0S5 1S3 3S5"},
        // a chain of else clauses
        {"if then op else op else op end", "0F6 1S3 3S5 5S7 0S7"},
        // while c do B next
        {"while op do op next op", "0S5 0P0 2S5 2P0 2O0 2X1 4S1 4P0 4O0 5S6"},
        {"until op do op next", "0S5 2S5 2X0 4S1"},
        {"always do op next", "0S4 1S4 1X1 3S1"},
        // select with cases and a default after them
        {"select op case op case op default op end",
         "0C2 0F6 0S8 0P0 2S4 2P0 2O0 4S6 6S8 6P0 8P0 8O0 8S9"},
        // a default before the cases
        {"select default op case op end", "0C1 0F1 0S5 1S3 3S5"},
        {"when is op otherwise op end", "0C1 0F3 0S5 1S3 3S5"},
        // a select without default keeps FalseLink -1
        {"select case op end", "0C1 0F-1 0S3 1S3"},
        // break inside an if inside a while takes the while's exit
        {"while do if then break end next op", "4S7 4P0 4O0 0S7 2S5"},
        // break inside a select inside a while leaves the select only
        {"while do select case break end next", "4S5 4P2 4O2"},
        // continue inside a select inside a loop continues the loop
        {"while do select case continue end next", "4S1 4P0"},
        // in an until loop continue returns to the condition
        {"until op do continue next", "3S1 3P0 2X0"},
        // nested loops: inner links inside, outer around
        {"while do until do next next", "0S6 1S6 2S5 3S5 3X0 4S3 5S1"},
        // blocks still open at the end leave the program
        {"while op do op", "0S4 2S4"},
        {"if then op", "0T2 0S3 1S3"},
        // plain operators and the non-block keywords leave the program when they jump
        {"op op", "0S2 1S2 0P-1"},
        // goto to a label before or after it; the later of two labels wins
        {"goto:a op label:a", "0S2"},
        {"label:a op goto:a", "2S0"},
        {"goto:a label:a label:a", "0S2"},
        {"goto:a goto:a label:a", "0S2 1S2"},
        {"label:b goto:b label:c goto:c", "1S0 3S2"},
    };
    for (const SShapeCase& c : kCases)
    {
        SCOPED_TRACE(c.szWords);
        auto pExpr = Build(c.szWords);
        ASSERT_EQ(pExpr->m_lErrorState, 0);
        ExpectLinks(*pExpr, c.szChecks);
    }
}

TEST_F(LinkTest, MalformedStructures)
{
    const struct
    {
        const char* szWords;
        long lError;
    } kCases[] = {
        {"then", kErrInvocationFailed},                   // then outside an if
        {"if then then end", kErrInvocationFailed},       // then after then
        {"if then else then end", kErrInvocationFailed},  // then after else
        {"if else end", kErrInvocationFailed},            // else before then
        {"else", kErrInvocationFailed},
        {"if op", kErrInvocationFailed},  // if without then
        {"unless op end", kErrInvocationFailed},
        {"do", kErrInvocationFailed},  // do outside a loop
        {"if do end", kErrInvocationFailed},
        {"while do do next", kErrInvocationFailed},  // a second do in one loop
        {"while do end", kErrInvocationFailed},      // a loop closed by end
        {"if then next", kErrInvocationFailed},      // next closing an if
        {"select case next", kErrInvocationFailed},
        {"end", kErrInvocationFailed},
        {"next", kErrInvocationFailed},
        {"case", kErrInvocationFailed},  // case outside a select
        {"while case next", kErrInvocationFailed},
        {"default", kErrInvocationFailed},
        {"select default default end", kErrInvocationFailed},  // two defaults
        {"break", kErrInvocationFailed},                       // break outside a loop or select
        {"if then break end", kErrInvocationFailed},
        {"continue", kErrInvocationFailed},  // continue outside a loop
        {"select case continue end", kErrInvocationFailed},
        {"goto:a label:b", kErrUndefinedLabel},         // no label of that name
        {"goto:a label:a goto:c", kErrUndefinedLabel},  // one goto unmatched is enough
        {"goto:a", kErrUndefinedLabel},
    };
    for (const auto& c : kCases)
    {
        auto pExpr = Build(c.szWords);
        EXPECT_EQ(pExpr->m_lErrorState, c.lError) << c.szWords;
        EXPECT_EQ(pExpr->Link(), c.lError) << c.szWords;
    }
}

// Nesting and goto counts are not limited by fixed work tables.
TEST_F(LinkTest, DeepNestingAndManyGotosLink)
{
    const int kDepth = 40;
    std::string words;
    for (int i = 0; i < kDepth; i++)
        words += "if then ";
    words += "op ";
    for (int i = 0; i < kDepth; i++)
        words += "end ";
    auto pNested = Build(words);
    ASSERT_EQ(pNested->m_lErrorState, 0);
    // The blocks close in reverse order: if k (at 2k) ends at 2 * depth + 1 + (depth - 1 - k).
    for (int k = 0; k < kDepth; k++)
    {
        EXPECT_EQ(pNested->GetOperatorByIndex(2 * k)->m_lSkipLink, 2 * kDepth + 1 + (kDepth - 1 - k)) << k;
        EXPECT_EQ(pNested->GetOperatorByIndex(2 * kDepth + 1 + (kDepth - 1 - k))->m_lTopLink, 2 * k) << k;
    }

    const int kGotos = 40;
    words.clear();
    for (int i = 0; i < kGotos; i++)
        words += "goto:g" + std::to_string(i) + " ";
    for (int i = 0; i < kGotos; i++)
        words += "label:g" + std::to_string(i) + " ";
    auto pGotos = Build(words);
    ASSERT_EQ(pGotos->m_lErrorState, 0);
    for (int i = 0; i < kGotos; i++)
        EXPECT_EQ(pGotos->GetOperatorByIndex(i)->m_lSkipLink, kGotos + i) << i;
}

// Link runs as the last build step; an expression without operators links.
TEST_F(LinkTest, EmptyProgramLinks)
{
    auto pExpr = Build("");
    EXPECT_EQ(pExpr->m_lErrorState, 0);
    EXPECT_EQ(pExpr->Link(), 0);
}
} // namespace
