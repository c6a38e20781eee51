// An independent check of how texts are read: random expression trees over
// the documented operator table (README: precedence, associativity, the two
// rows of the unary signs, prefix operators starting an operand, keywords
// taking one operand, the factorial's operand) are printed twice, once with
// every operator application in brackets and once with only the brackets
// those rules need. The printer knows nothing of the converter. The bare text
// must give the bracketed text's result or fail with an error id, never
// another result; each text that builds must read back after reverting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "YXErrors.h"
#include "YXYaxenAPI.h"

namespace {

enum EForm
{
    kLeaf,
    kPrefix,   // one operand after the token
    kInfix,    // two operands around the token
    kPostfix,  // one operand before the token
    kCall,     // a word and a bracketed list of operands
    kJuxtaposed,
    kFactorial,
};

enum EType
{
    kNumber,
    kBoolean,
};

// One operator of the table. For a sign with two rows, iPrecedence is the
// row before an operand and iLowPrecedence the row before "(" or an operator.
struct SOperator
{
    const char* szToken;
    EForm eForm;
    int iPrecedence;
    bool bRight;  // groups from the right
    EType eOperand;
    EType eResult;
    int iLowPrecedence = 0;
    int iCount = 1;  // operands of a call
    bool bUser = false;
};

// Built-in rows as documented, and the host's operators defined below with
// the precedence of the token they name (621 without one); a host's infix or
// postfix operator groups from the left, a host's prefix operator from the
// right (it nests).
const SOperator kOperators[] = {
    {"+", kInfix, 611, false, kNumber, kNumber},
    {"-", kInfix, 611, false, kNumber, kNumber},
    {"*", kInfix, 613, false, kNumber, kNumber},
    {"/", kInfix, 613, false, kNumber, kNumber},
    {"%", kInfix, 613, false, kNumber, kNumber},
    {"^", kInfix, 614, true, kNumber, kNumber},
    {"**", kInfix, 614, true, kNumber, kNumber},
    {"&", kInfix, 608, false, kNumber, kNumber},
    {"|", kInfix, 606, false, kNumber, kNumber},
    {"\\", kInfix, 607, false, kNumber, kNumber},
    {"|_", kInfix, 600, false, kNumber, kNumber},
    {"-", kPrefix, 625, true, kNumber, kNumber, 615},
    {"+", kPrefix, 625, true, kNumber, kNumber, 615},
    {"~", kPrefix, 625, true, kNumber, kNumber, 615},
    {"sin", kPrefix, 620, true, kNumber, kNumber},
    {"cos", kPrefix, 620, true, kNumber, kNumber},
    {"log", kPrefix, 620, false, kNumber, kNumber},
    {"ln", kPrefix, 620, false, kNumber, kNumber},
    {"sqrt", kPrefix, 621, false, kNumber, kNumber},
    {"abs", kPrefix, 621, false, kNumber, kNumber},
    {"int", kPrefix, 621, false, kNumber, kNumber},
    {"floor", kPrefix, 621, false, kNumber, kNumber},
    {"real", kPrefix, 618, false, kNumber, kNumber},
    {"max", kCall, 621, false, kNumber, kNumber, 0, 2},
    {"min", kCall, 621, false, kNumber, kNumber, 0, 3},
    {"root", kCall, 621, false, kNumber, kNumber, 0, 2},
    {"comb", kCall, 622, false, kNumber, kNumber, 0, 2},
    // comparisons and logic
    {"==", kInfix, 609, false, kNumber, kBoolean},
    {"!=", kInfix, 609, false, kNumber, kBoolean},
    {"<", kInfix, 610, false, kNumber, kBoolean},
    {">=", kInfix, 610, false, kNumber, kBoolean},
    {"and", kInfix, 604, false, kBoolean, kBoolean},
    {"&&", kInfix, 604, false, kBoolean, kBoolean},
    {"or", kInfix, 602, false, kBoolean, kBoolean},
    {"xor", kInfix, 603, false, kBoolean, kBoolean},
    {"not", kPrefix, 625, true, kBoolean, kBoolean, 615},
    {"!", kPrefix, 625, true, kBoolean, kBoolean, 615},
    // the host's operators
    {"ng", kPrefix, 621, true, kNumber, kNumber, 0, 1, true},
    {"tw", kPrefix, 611, true, kNumber, kNumber, 0, 1, true},
    {"lo", kPrefix, 609, true, kNumber, kNumber, 0, 1, true},
    {"hh", kInfix, 613, false, kNumber, kNumber, 0, 1, true},
    {"pp", kInfix, 611, false, kNumber, kNumber, 0, 1, true},
    {"hi", kInfix, 621, false, kNumber, kNumber, 0, 1, true},
    {"pw", kInfix, 614, false, kNumber, kNumber, 0, 1, true},
    {"sq", kPostfix, 621, false, kNumber, kNumber, 0, 1, true},
    {"pf", kPostfix, 609, false, kNumber, kNumber, 0, 1, true},
};

constexpr int kTightest = 100000;  // a leaf, a call, a bracket

enum class EStart
{
    kOperand,   // a number, a name
    kConstant,  // a constant's token: whether it counts as an operand for a sign is not documented
    kBracket,
    kOperator,
};

struct SNode
{
    EForm eForm = EForm::kLeaf;
    const SOperator* pOperator = nullptr;
    std::string sLeaf;  // a leaf's text
    EStart eLeafStart = EStart::kOperand;
    std::vector<std::unique_ptr<SNode>> vChildren;
};

// A printed text and what an operator next to it needs to know.
struct SPrinted
{
    std::string sText;
    int iTop = kTightest;         // how tightly its outermost operator binds what follows or precedes
    int iOpenPrefix = kTightest;  // the loosest prefix operator on its right edge, which takes what follows
    EStart eStart = EStart::kOperand;
    bool bEndsConstant = false;
    bool bSelfContained = false;  // a leaf, a call, a bracket: what a factorial or keyword takes whole
    const SOperator* pTop = nullptr;
    EForm eTopForm = EForm::kLeaf;
};

SPrinted Bracketed(const SPrinted& inner)
{
    SPrinted p;
    p.sText = "(" + inner.sText + ")";
    p.eStart = EStart::kBracket;
    p.bSelfContained = true;
    return p;
}

class TreeMaker
{
public:
    explicit TreeMaker(unsigned uSeed) : m_rng(uSeed) {}

    std::unique_ptr<SNode> Make(EType eType, int iDepth)
    {
        auto node = std::make_unique<SNode>();
        if (iDepth <= 0 || Pick(5) == 0)
            return Leaf(eType);
        std::vector<const SOperator*> vFits;
        for (const SOperator& op : kOperators)
            if (op.eResult == eType)
                vFits.push_back(&op);
        // the factorial, implied multiplication and increments beside the table rows
        const int iExtra = eType == kNumber ? 3 : 0;
        const int iPick = Pick(static_cast<int>(vFits.size()) + iExtra);
        if (iPick >= static_cast<int>(vFits.size())) {
            switch (iPick - static_cast<int>(vFits.size())) {
            case 0:
                node->eForm = EForm::kFactorial;
                node->vChildren.push_back(Pick(2) == 0 ? Leaf(kNumber) : Make(kNumber, iDepth - 1));
                return node;
            case 1:
                node->eForm = EForm::kJuxtaposed;
                node->vChildren.push_back(Make(kNumber, iDepth - 1));
                node->vChildren.push_back(Make(kNumber, iDepth - 1));
                return node;
            default: {
                auto leaf = std::make_unique<SNode>();
                leaf->sLeaf = From({"++x", "--y", "x++", "y--"});
                leaf->eLeafStart =
                    leaf->sLeaf[0] == '+' || leaf->sLeaf[0] == '-' ? EStart::kOperator : EStart::kOperand;
                return leaf;
            }
            }
        }
        const SOperator* pOp = vFits[static_cast<size_t>(iPick)];
        node->eForm = pOp->eForm;
        node->pOperator = pOp;
        const int iCount = pOp->eForm == kInfix ? 2 : pOp->eForm == kCall ? pOp->iCount : 1;
        for (int i = 0; i < iCount; ++i)
            node->vChildren.push_back(Make(pOp->eOperand, iDepth - 1));
        return node;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    template <size_t N>
    const char* From(const char* const (&aszItems)[N])
    {
        return aszItems[Pick(static_cast<int>(N))];
    }
    std::unique_ptr<SNode> Leaf(EType eType)
    {
        auto leaf = std::make_unique<SNode>();
        // "true" and "false" never follow an opening bracket, so the
        // bracketed form cannot hold them: boolean leaves are variables.
        if (eType == kBoolean) {
            leaf->sLeaf = From({"b", "c"});
            return leaf;
        }
        switch (Pick(4)) {
        case 0:
            leaf->sLeaf = From({"pi", "euler", "phi", "last", "seven"});
            leaf->eLeafStart = EStart::kConstant;
            break;
        case 1: leaf->sLeaf = From({"x", "y"}); break;
        default: leaf->sLeaf = From({"0", "1", "2", "3", "5", "0.5", "2.5", "10"}); break;
        }
        return leaf;
    }

    std::mt19937 m_rng;
};

// Every operator application in brackets.
std::string Full(const SNode& node)
{
    switch (node.eForm) {
    case EForm::kLeaf: return node.sLeaf;
    case EForm::kFactorial: return "((" + Full(*node.vChildren[0]) + ")!)";
    case EForm::kJuxtaposed: return "((" + Full(*node.vChildren[0]) + ")(" + Full(*node.vChildren[1]) + "))";
    case EForm::kPrefix: return "(" + std::string(node.pOperator->szToken) + " (" + Full(*node.vChildren[0]) + "))";
    case EForm::kPostfix: return "((" + Full(*node.vChildren[0]) + ") " + node.pOperator->szToken + ")";
    case EForm::kInfix:
        return "((" + Full(*node.vChildren[0]) + ") " + node.pOperator->szToken + " (" + Full(*node.vChildren[1]) +
               "))";
    case EForm::kCall: {
        std::string s = std::string(node.pOperator->szToken) + "(";
        for (size_t i = 0; i < node.vChildren.size(); ++i)
            s += (i > 0 ? ", " : "") + Full(*node.vChildren[i]);
        return s + ")";
    }
    }
    return "";
}

// With the fewest brackets the documented rules allow.
SPrinted Bare(const SNode& node, bool bBold);

// A prefix operator and its operand. A sign's row is picked by what follows
// it; where that is not documented (a constant) the operand must read the same
// under both rows.
SPrinted BarePrefix(const SNode& node, bool bBold)
{
    const SOperator& op = *node.pOperator;
    SPrinted child = Bare(*node.vChildren[0], bBold);
    auto rowsFor = [&](EStart eStart, int& iLow, int& iHigh) {
        iLow = iHigh = op.iPrecedence;
        if (op.iLowPrecedence == 0)
            return;
        if (eStart == EStart::kBracket || eStart == EStart::kOperator)
            iLow = iHigh = op.iLowPrecedence;
        else if (eStart == EStart::kConstant)
            iLow = op.iLowPrecedence;
    };
    int iLow = 0;
    int iHigh = 0;
    rowsFor(child.eStart, iLow, iHigh);
    bool bBracket = false;
    if (child.eTopForm == kPrefix || child.eTopForm == kCall) {
        // A prefix operator right after another (a call too) starts its
        // operand, except one of the same precedence that groups from the
        // left; a built-in beside a host's one of its precedence, where
        // grouping is not the same, is bracketed.
        const int iChild = child.eTopForm == kCall ? child.pTop->iPrecedence : child.iTop;
        const bool bNests = bBold || (child.pTop->bRight && op.bRight && child.pTop->bUser == op.bUser);
        bBracket = (iChild == iLow || iChild == iHigh) && !bNests;
    } else if (child.eTopForm == kInfix || child.eTopForm == kPostfix || child.eTopForm == EForm::kJuxtaposed)
        bBracket = child.iTop <= iHigh;
    // A word before a bracket is a call, which takes the bracket alone:
    // sin ((x)!), not sin (x)!, and lo ((y / x)!), not lo (y / x)!.
    bBracket =
        bBracket || (std::isalpha(static_cast<unsigned char>(op.szToken[0])) && child.eStart == EStart::kBracket);
    if (bBracket) {
        child = Bracketed(child);
        rowsFor(child.eStart, iLow, iHigh);
    }
    SPrinted p;
    p.sText = std::string(op.szToken) + " " + child.sText;
    p.iTop = iLow;
    p.iOpenPrefix = std::min(iLow, child.iOpenPrefix);
    p.eStart = EStart::kOperator;
    p.bEndsConstant = child.bEndsConstant;
    p.pTop = &op;
    p.eTopForm = kPrefix;
    return p;
}

// Whether an operand beside an infix or postfix operator of precedence
// iPrecedence needs brackets. A prefix operator on the operand's right edge
// would take the operator after it as part of its own operand unless it binds
// tighter.
bool LeftNeedsBrackets(const SPrinted& left, const SOperator* pOp, int iPrecedence, EForm eForm)
{
    if (left.iOpenPrefix <= iPrecedence)
        return true;
    if (left.iTop > iPrecedence)
        return false;
    if (left.iTop < iPrecedence || left.pTop == nullptr)
        return true;
    // Equal precedence: operators of one form group by their associativity.
    if (left.eTopForm != eForm)
        return true;
    if (eForm == kPostfix)
        return false;
    return pOp == nullptr || pOp->bRight || left.pTop->bRight;
}

bool RightNeedsBrackets(const SPrinted& right, const SOperator& op)
{
    if (right.eTopForm == kPrefix)
        return false;  // a prefix operator after an infix operator starts its right operand
    if (right.iTop > op.iPrecedence)
        return false;
    if (right.iTop < op.iPrecedence || right.eTopForm != kInfix)
        return true;
    return !(op.bRight && right.pTop->bRight);
}

SPrinted BareInfix(const SNode& node, bool bBold)
{
    const SOperator& op = *node.pOperator;
    SPrinted left = Bare(*node.vChildren[0], bBold);
    SPrinted right = Bare(*node.vChildren[1], bBold);
    if (LeftNeedsBrackets(left, &op, op.iPrecedence, kInfix))
        left = Bracketed(left);
    const bool bRightBracket = RightNeedsBrackets(right, op);
    if (bRightBracket)
        right = Bracketed(right);
    SPrinted p;
    p.sText = left.sText + " " + op.szToken + " " + right.sText;
    p.iTop = op.iPrecedence;
    p.iOpenPrefix = right.iOpenPrefix;
    p.eStart = left.eStart;
    p.bEndsConstant = right.bEndsConstant;
    p.pTop = &op;
    p.eTopForm = kInfix;
    return p;
}

// Juxtaposition multiplies as "*" does (613, from the left): a number or a
// bracket, then a name, a constant or a bracket. No bracket follows a
// constant, a name or a call, which are bracketed themselves before one.
SPrinted BareJuxtaposed(const SNode& node, bool bBold)
{
    SPrinted left = Bare(*node.vChildren[0], bBold);
    SPrinted right = Bare(*node.vChildren[1], bBold);
    const bool bNameRight = right.eTopForm == EForm::kLeaf && right.bSelfContained &&
                            !std::isdigit(static_cast<unsigned char>(right.sText[0]));
    if (!bNameRight)
        right = Bracketed(right);
    const bool bNumberLeft = left.eTopForm == EForm::kLeaf && std::isdigit(static_cast<unsigned char>(left.sText[0]));
    const bool bInBrackets = left.eTopForm == EForm::kLeaf && left.eStart == EStart::kBracket;
    if (!(bNumberLeft || bInBrackets || (left.eTopForm == EForm::kLeaf && left.bSelfContained && bNameRight)))
        left = Bracketed(left);
    SPrinted p;
    p.sText = left.sText + " " + right.sText;
    p.iTop = 613;
    p.eStart = left.eStart;
    p.bEndsConstant = right.bEndsConstant;
    p.eTopForm = EForm::kJuxtaposed;
    return p;
}

SPrinted Bare(const SNode& node, bool bBold)
{
    switch (node.eForm) {
    case EForm::kLeaf: {
        SPrinted p;
        p.sText = node.sLeaf;
        p.eStart = node.eLeafStart;
        p.bEndsConstant = node.eLeafStart == EStart::kConstant;
        // "++x" and "x++" bind at 626, tighter than any sign
        const bool bIncrement = node.sLeaf.size() > 1 && (node.sLeaf.find("++") != std::string::npos ||
                                                          node.sLeaf.find("--") != std::string::npos);
        p.bSelfContained = !bIncrement;
        p.iTop = bIncrement ? 626 : kTightest;
        p.eTopForm = bIncrement ? EForm::kJuxtaposed : EForm::kLeaf;  // bracketed beside anything as tight
        return p;
    }
    case EForm::kFactorial: {
        // "!" takes the operand right before it: a number, a name, a
        // constant, a bracket or a call, and binds tighter than anything.
        SPrinted child = Bare(*node.vChildren[0], bBold);
        if (!child.bSelfContained)
            child = Bracketed(child);
        SPrinted p;
        p.sText = child.sText + "!";
        p.iTop = kTightest - 1;
        p.eStart = child.eStart;
        p.eTopForm = EForm::kFactorial;
        return p;
    }
    case EForm::kJuxtaposed: return BareJuxtaposed(node, bBold);
    case EForm::kPrefix: return BarePrefix(node, bBold);
    case EForm::kInfix: return BareInfix(node, bBold);
    case EForm::kPostfix: {
        const SOperator& op = *node.pOperator;
        SPrinted child = Bare(*node.vChildren[0], bBold);
        if (LeftNeedsBrackets(child, &op, op.iPrecedence, kPostfix))
            child = Bracketed(child);
        SPrinted p;
        p.sText = child.sText + " " + op.szToken;
        p.iTop = op.iPrecedence;
        p.eStart = child.eStart;
        p.pTop = &op;
        p.eTopForm = kPostfix;
        return p;
    }
    case EForm::kCall: {
        SPrinted p;
        p.sText = std::string(node.pOperator->szToken) + "(";
        for (size_t i = 0; i < node.vChildren.size(); ++i)
            p.sText += (i > 0 ? ", " : "") + Bare(*node.vChildren[i], bBold).sText;
        p.sText += ")";
        p.eStart = EStart::kOperator;
        p.bSelfContained = true;
        p.pTop = node.pOperator;
        p.eTopForm = kCall;
        return p;
    }
    }
    return SPrinted{};
}

// A keyword takes only the operand right after it.
std::string AfterKeyword(const SPrinted& operand)
{
    // A keyword takes a call's word alone (return max(0, 3) is 3190): a call is bracketed.
    return (operand.bSelfContained || operand.eTopForm == EForm::kFactorial) && operand.eStart != EStart::kOperator
               ? operand.sText
               : Bracketed(operand).sText;
}

// A statement around the expression: alone, returned, assigned, or chosen by
// a condition. The bold text leaves out the brackets between two prefix
// operators too, which the rules give a reading only where they nest.
struct STexts
{
    std::string sFull;
    std::string sBare;
    std::string sBold;
};

STexts Program(TreeMaker& maker, int iShape, int iDepth)
{
    std::vector<std::unique_ptr<SNode>> vTrees;
    vTrees.push_back(maker.Make(iShape == 0 || iShape == 3 ? kBoolean : kNumber, iShape == 3 ? iDepth - 1 : iDepth));
    if (iShape == 3) {
        vTrees.push_back(maker.Make(kNumber, iDepth - 1));
        vTrees.push_back(maker.Make(kNumber, iDepth - 1));
    }
    const SNode& tree = *vTrees[0];
    auto print = [&](bool bBold) -> std::string {
        switch (iShape) {
        case 1: return "return " + AfterKeyword(Bare(tree, bBold));
        case 2: {
            SPrinted bare = Bare(tree, bBold);
            const SOperator assign{"=", kInfix, 601, true, kNumber, kNumber};
            return "w = " + (RightNeedsBrackets(bare, assign) ? Bracketed(bare) : bare).sText + "; w";
        }
        case 3:
            return "if " + Bracketed(Bare(tree, bBold)).sText + " then return " +
                   AfterKeyword(Bare(*vTrees[1], bBold)) + "; else return " + AfterKeyword(Bare(*vTrees[2], bBold)) +
                   "; end; 0";
        default: return Bare(tree, bBold).sText;
        }
    };
    STexts texts;
    switch (iShape) {
    case 1: texts.sFull = "return (" + Full(tree) + ")"; break;
    case 2: texts.sFull = "w = (" + Full(tree) + "); w"; break;
    case 3:
        texts.sFull = "if (" + Full(tree) + ") then return (" + Full(*vTrees[1]) + "); else return (" +
                      Full(*vTrees[2]) + "); end; 0";
        break;
    default: texts.sFull = Full(tree); break;
    }
    texts.sBare = print(false);
    texts.sBold = print(true);
    return texts;
}

class ReadingTrees : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { yxInitialize(); }
    void TearDown() override { yxReset(); }

    void FreshContext()
    {
        yxReset();
        yxClearContext();
        ASSERT_NE(yxCreatePrivateContext("Trees"), 0ULL);
        ASSERT_NE(yxSetContext("Trees", false), 0ULL);
        yxSetAllowComplexResults(true);
        const struct
        {
            const char* szName;
            const char* szForm;
            const char* szParameters;
            const char* szPrecedence;
            const char* szBody;
        } kHostOperators[] = {
            {"ng", "prefix", "number a", nullptr, "-a"},
            {"tw", "prefix", "number a", "+", "a * 2"},
            {"lo", "prefix", "number a", "==", "a + 1"},
            {"hh", "infix", "number a, number b", "*", "a * 10 + b"},
            {"pp", "infix", "number a, number b", "+", "a - b * 3"},
            {"hi", "infix", "number a, number b", nullptr, "a - 2 * b"},
            {"pw", "infix", "number a, number b", "^", "a - b / 2"},
            {"sq", "postfix", "number a", nullptr, "a * a"},
            {"pf", "postfix", "number a", "==", "a + 10"},
            {"seven", "nofix", nullptr, nullptr, "7"},
        };
        ASSERT_NE(yxCreateNumVar('G', "x", 3), 0ULL);
        ASSERT_NE(yxCreateNumVar('G', "y", -1.5), 0ULL);
        ASSERT_NE(yxCreateBoolVar('G', "b", true), 0ULL);
        ASSERT_NE(yxCreateBoolVar('G', "c", false), 0ULL);
        for (const auto& op : kHostOperators)
            ASSERT_EQ(yxDefineExpOp('G', op.szName, op.szForm, "number", op.szParameters, op.szPrecedence, op.szBody),
                      kNoError)
                << op.szName;
    }
    // Every run starts from the same variables and last result.
    static std::string Run(const std::string& sText)
    {
        yxEvalExpStrToStr("x = 3; y = -1.5; b = true; c = false; 1.5");
        const char* szResult = yxEvalExpStrToStr(sText.c_str());
        return std::to_string(yxGetLastErrorID()) + " " + (szResult != nullptr ? szResult : "(null)");
    }
    static bool Failed(const std::string& sOutcome) { return sOutcome.rfind("0 ", 0) != 0; }
    static bool Builds(const std::string& sText)
    {
        const unsigned long long ullHandle = yxParseExp(sText.c_str());
        yxDeleteExp(ullHandle);
        return ullHandle != 0;
    }
};

// The count can be lowered with YAXEN_READING_TREES for slow builds.
int TreeCount()
{
    const char* szCount = std::getenv("YAXEN_READING_TREES");
    return szCount != nullptr ? std::atoi(szCount) : 10000;
}

TEST_F(ReadingTrees, BareTextsReadAsTheirBracketedForms)
{
    FreshContext();
    TreeMaker maker(57);
    std::mt19937 shapes(5);
    const int nTrees = TreeCount();
    int nValued = 0;
    std::map<std::string, int> mRefused;  // bare texts failing where the bracketed ones do not, by id
    int nDiffering = 0;
    int nNotReadBack = 0;
    int nBold = 0;
    int nBoldRefused = 0;
    for (int i = 0; i < nTrees; ++i) {
        const int iShape = std::uniform_int_distribution<int>(0, 5)(shapes);
        const STexts texts = Program(maker, iShape, 1 + i % 4);
        const std::string sFull = Run(texts.sFull);
        const std::string sBare = Run(texts.sBare);
        nValued += Failed(sFull) ? 0 : 1;
        if (Failed(sBare) && sBare != sFull)
            ++mRefused[sBare.substr(0, sBare.find(' '))];
        else {
            nDiffering += sBare != sFull ? 1 : 0;
            EXPECT_EQ(sBare, sFull) << texts.sBare << "\n  bracketed: " << texts.sFull;
        }
        // Where the bold text differs, it reads as the bracketed one or fails.
        if (texts.sBold != texts.sBare) {
            const std::string sBold = Run(texts.sBold);
            nBold += 1;
            nBoldRefused += Failed(sBold) && sBold != sFull ? 1 : 0;
            EXPECT_TRUE(sBold == sFull || Failed(sBold))
                << texts.sBold << " gives " << sBold << "\n  bracketed: " << texts.sFull << " gives " << sFull;
        }
        for (const std::string* pText : {&texts.sFull, &texts.sBare, &texts.sBold}) {
            const std::string sOutcome = Run(*pText);
            const char* szReverted = yxCheckExp(pText->c_str());
            if (yxGetLastErrorID() != kNoError) {
                EXPECT_TRUE(Failed(sOutcome)) << *pText << " runs but has no reverted text";
                continue;
            }
            const std::string sReverted = szReverted;
            const std::string sAgain = Run(sReverted);
            // A text that does not build is no program: its reverted text
            // fails too, not always with the same id.
            const bool bSame = sAgain == sOutcome || (Failed(sOutcome) && Failed(sAgain) && !Builds(*pText));
            nNotReadBack += bSame ? 0 : 1;
            EXPECT_TRUE(bSame) << *pText << " gives " << sOutcome << "\n  reverted as " << sReverted << " gives "
                               << sAgain;
        }
    }
    std::string sRefused;
    for (const auto& refused : mRefused)
        sRefused += " " + std::to_string(refused.second) + " with " + refused.first;
    std::printf("%d trees, %d with a value; bare texts refused:%s; %d differing; %d bold texts, %d refused; %d not "
                "read back\n",
                nTrees, nValued, sRefused.c_str(), nDiffering, nBold, nBoldRefused, nNotReadBack);
    EXPECT_GT(nValued, nTrees / 2);
}

}  // namespace
