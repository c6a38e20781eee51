// Operator descriptors and the dialect loaded into operator lists.

#include <gtest/gtest.h>

#include "anchor_environment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "YXErrors.h"
#include "YXLinkedObject.h"
#include "YXOpInfo.h"
#include "YXTable.h"

namespace {

// A shared list with the standard dialect and an own list with the local one.
struct SLists
{
    // Builds two fresh lists per fixture, the standard dialect in pShared and the local one in
    // pOwn; bImplied goes to both loaders and decides whether implied multiplication is allowed,
    // which changes several masks and whether the own list gets its "_*" row.
    explicit SLists(bool bImplied)
        : pShared(CYXOpInfo::CreateOperatorList()), pOwn(CYXOpInfo::CreateOperatorList())
    {
        EXPECT_EQ(CYXOpInfo::LoadStandardDialect(pShared, bImplied), 0);
        EXPECT_EQ(CYXOpInfo::LoadLocalDialect(pOwn, bImplied), 0);
    }
    // Deleting both lists here gives each test its own tables, so a setter or a loaded row in one
    // test cannot reach another.
    ~SLists()
    {
        CYXOpInfo::DeleteOperatorList(pShared);
        CYXOpInfo::DeleteOperatorList(pOwn);
    }
    CYXTable* pShared;
    CYXTable* pOwn;
};

// Collapses FindRowByID's status into a pointer: any nonzero status, such as kErrNotFound, gives
// nullptr, so callers can test the result with ASSERT_NE against null.
CYXOpInfo* RowByID(CYXTable* pList, long lID)
{
    CYXOpInfo* pRow = nullptr;
    return CYXOpInfo::FindRowByID(pList, lID, &pRow) == 0 ? pRow : nullptr;
}

TEST(OpInfoDialect, ListsHoldTheDialectRows)
{
    // With implied multiplication the own list holds 5 rows, without it 4; the one row of
    // difference is "_*", which the plain load leaves out.
    SLists lists(true);
    EXPECT_EQ(lists.pShared->GetRowCount(), 176);
    EXPECT_EQ(lists.pOwn->GetRowCount(), 5);
    SLists plain(false);
    EXPECT_EQ(plain.pOwn->GetRowCount(), 4);  // no "_*"
    EXPECT_FALSE(CYXOpInfo::RowExists(plain.pOwn, "_*"));
}

// Every built-in operator row (IDs below 4000) binds at 600 + ID / 100, and the
// list's "id" column agrees with the descriptor's ID.
TEST(OpInfoDialect, OperatorPrecedenceFollowsTheID)
{
    SLists lists(true);
    for (CYXTable* pList : {lists.pShared, lists.pOwn})
    {
        pList->SelectIndex(nullptr);
        for (long lRow = 1; lRow <= pList->GetRowCount(); ++lRow)
        {
            // The "info" cell stores a CYXObject pointer, and GetValueByRowNumber returns the
            // cell's address, so the result is dereferenced once and then cast to the descriptor.
            auto* pRow = static_cast<CYXOpInfo*>(
                *static_cast<CYXObject**>(pList->GetValueByRowNumber("info", lRow)));
            const char* szID = static_cast<const char*>(pList->GetValueByRowNumber("id", lRow));
            ASSERT_NE(pRow, nullptr);
            // The "id" column holds the ID as text, so it is compared with the decimal form of
            // m_ulOperatorID.
            EXPECT_EQ(std::to_string(pRow->m_ulOperatorID), szID);
            EXPECT_STREQ(static_cast<const char*>(pList->GetValueByRowNumber("token", lRow)),
                         pRow->m_szToken);
            EXPECT_FALSE(pRow->m_bUserDefined);
            if (pRow->m_ulOperatorID < 4000)
            {
                // Integer division drops the last two digits: sin has ID 2001, giving 600 + 20 =
                // 620, and "-" has ID 1102, giving 611. IDs of 4000 and above follow other values,
                // such as 1205 for "do".
                EXPECT_EQ(pRow->m_ulPrecedence, 600 + pRow->m_ulOperatorID / 100) << pRow->m_szToken;
            }
        }
    }
}

// Final masks and enclose flags of representative rows, with implied
// multiplication allowed and forbidden when the lists were loaded.
TEST(OpInfoDialect, MasksAndEncloseFlags)
{
    struct SCase
    {
        bool bOwn;
        long lID;
        bool bImplied;
        unsigned char ucLeft;
        unsigned char ucRight;
        bool bEnclose;
    };
    // Each prefix row under the letter rule reads 0x3F on the left with implied multiplication and
    // 0x35 without; the two differ only in 0x0A. "number" gets the same masks without enclosing,
    // while "not", "true", "=" and the keyword rows keep masks of their own.
    const SCase kCases[] = {
        {false, kOpSin, true, 0x3F, 0x76, true},  // sin: the letter rule
        {false, kOpSin, false, 0x35, 0x76, true},
        {false, kOpSqrt, true, 0x3F, 0x76, true},  // sqrt
        {false, kOpLeft, true, 0x3F, 0x76, true},  // left
        {false, 5211, true, 0x3F, 0x76, false},    // number: letter mask, no enclose
        {false, 5211, false, 0x35, 0x76, false},
        {false, kOpNotWord, true, 0x35, 0xF4, true},  // not: its own context
        {false, kOpNotWordTight, true, 0x35, 0x02, true},
        {false, kOpNegate, true, 0x35, 0xF4, false},       // unary minus before "(" or an operator
        {false, kOpNegateTight, true, 0x35, 0x02, false},  // unary minus before an operand
        {false, 101, true, 0x0A, 0x76, false},             // =
        {false, 107, true, 0xCA, 0x76, false},             // $+=
        {false, kOpFactorial, true, 0xCA, 0x79, false},    // factorial, also after a constant
        {false, kOpTrue, true, 0x31, 0x29, false},         // true
        {false, 4030, true, 0xFF, 0x76, false},            // precision
        {false, 5001, true, 0xFF, 0x76, false},            // if
        {false, 5002, true, 0xFF, 0x76, true},             // unless
        {false, 5031, true, 0xFF, 0x76, true},             // goto
        {false, 5011, true, 0xFF, 0xFF, false},            // while
        {false, 4001, true, 0xFF, 0xFF, false},            // radians
        {true, kOpPi, true, 0x35, 0x2B, false},            // pi
        {true, kOpPi, false, 0x35, 0x29, false},
        {true, kOpLast, true, 0x35, 0x2B, false},             // last
        {true, kOpImpliedMultiply, true, 0xCA, 0x76, false},  // _*
    };
    // Both modes are loaded once, and each case only reads the list chosen by its bImplied, so the
    // cases do not affect one another.
    SLists implied(true);
    SLists plain(false);
    for (const SCase& c : kCases)
    {
        SLists& lists = c.bImplied ? implied : plain;
        // bOwn selects the local list, since pi, last and "_*" exist only there.
        const CYXOpInfo* pRow = RowByID(c.bOwn ? lists.pOwn : lists.pShared, c.lID);
        ASSERT_NE(pRow, nullptr) << c.lID;
        EXPECT_EQ(pRow->m_ucLeftContext, c.ucLeft) << c.lID;
        EXPECT_EQ(pRow->m_ucRightContext, c.ucRight) << c.lID;
        EXPECT_EQ(pRow->m_bEnclose, c.bEnclose) << c.lID;
    }
}

// The letter rule over every row: an all-letter prefix row of the shared list
// encloses its operands and, with implied multiplication, may follow an
// operand or ")", except the rows that keep contexts of their own. No other
// row encloses, and no ID is used twice.
TEST(OpInfoDialect, LetterRuleOverEveryRow)
{
    // "precision" and "if" appear in both sets: they neither enclose nor take the letter-rule left
    // mask.
    const std::set<std::string> kNoEnclose = {"precision", "if", "number", "string", "boolean"};
    const std::set<std::string> kKeywordContext = {"precision", "if", "unless", "select", "case",
                                                   "when", "is", "return", "seterror", "goto", "label"};
    for (bool bImplied : {true, false})
    {
        SLists lists(bImplied);
        // The ID set spans the shared and the own list together, so an ID repeated across the two
        // lists also fails.
        std::set<unsigned long> ids;
        for (CYXTable* pList : {lists.pShared, lists.pOwn})
        {
            pList->SelectIndex(nullptr);
            for (long lRow = 1; lRow <= pList->GetRowCount(); ++lRow)
            {
                const auto* pRow = static_cast<const CYXOpInfo*>(
                    *static_cast<CYXObject**>(pList->GetValueByRowNumber("info", lRow)));
                const std::string sToken = pRow->m_szToken;
                SCOPED_TRACE(sToken + (bImplied ? " implied" : ""));
                // insert returns false in .second when the ID is already present, which flags a
                // duplicate.
                EXPECT_TRUE(ids.insert(pRow->m_ulOperatorID).second);
                const bool bLetters = std::all_of(sToken.begin(), sToken.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                });
                // Only shared-list rows with fix type 1 and a token made only of ASCII letters
                // fall under the letter rule; own-list rows, other fix types and tokens like "_*"
                // must never enclose.
                if (pList != lists.pShared || pRow->m_ulFixType != 1 || !bLetters)
                {
                    EXPECT_FALSE(pRow->m_bEnclose);
                    continue;
                }
                EXPECT_EQ(pRow->m_bEnclose, kNoEnclose.count(sToken) == 0);
                // Expected left mask: keywords get 0xFF in either mode, "not" gets 0x35 in both,
                // and every other letter row gets 0x3F with implied multiplication and 0x35
                // without. For example, "sin" loaded with implied multiplication expects 0x3F.
                const unsigned char ucLeft = kKeywordContext.count(sToken) != 0 ? 0xFF
                    : sToken == "not" ? 0x35 : bImplied ? 0x3F : 0x35;
                EXPECT_EQ(pRow->m_ucLeftContext, ucLeft);
            }
        }
    }
}

TEST(OpInfoDialect, FixTypesOperandsAndAssociativity)
{
    struct SCase
    {
        long lID;
        unsigned long ulFix;
        long lMin;
        long lMax;
        unsigned long ulPrecedence;
        bool bRight;
    };
    // "sin" at 620 agrees with 600 + 2001 / 100, while "do" (5014) at 1205 lies above the 650 that
    // formula would give, because IDs from 4000 up are exempt from it.
    const SCase kCases[] = {
        {kOpPower, 2, 2, 2, 614, true},           // ^
        {kOpSubtract, 2, 2, 2, 611, false},       // -
        {kOpMax, 1, 1, 32, 621, false},           // max
        {kOpReplace, 1, 3, 4, 619, false},        // replace
        {kOpRoll, 1, 1, 2, 621, false},           // roll
        {kOpArrayIndex, 2, 2, 6, 627, false},     // [
        {kOpPostIncrement, 3, 1, 1, 626, false},  // post-increment
        {kOpLog, 1, 1, 1, 620, false},            // log
        {kOpSin, 1, 1, 1, 620, true},             // sin
        {5014, 6, 1, 1, 1205, true},              // do
        {5043, 5, 0, 0, 1205, false},             // default
        {5204, 5, 0, 0, 1206, false},             // complex
        {5032, 1, 1, 1, 1226, false},             // label
        {4033, 5, 0, 0, 1204, false},             // forcecomplex
    };
    SLists lists(true);
    for (const SCase& c : kCases)
    {
        const CYXOpInfo* pRow = RowByID(lists.pShared, c.lID);
        ASSERT_NE(pRow, nullptr) << c.lID;
        EXPECT_EQ(pRow->m_ulFixType, c.ulFix) << c.lID;
        EXPECT_EQ(pRow->m_lOperandsMinimum, c.lMin) << c.lID;
        EXPECT_EQ(pRow->m_lOperandsMaximum, c.lMax) << c.lID;
        EXPECT_EQ(pRow->m_ulPrecedence, c.ulPrecedence) << c.lID;
        EXPECT_EQ(pRow->m_bRightAssociative, c.bRight) << c.lID;
    }
}

TEST(OpInfoLists, LookupsByTokenAndID)
{
    SLists lists(true);
    CYXOpInfo* pRow = nullptr;
    // Rows of one token come in loading order; the classes pick one.
    long lRows = 0;
    // With kAnyContext on both sides, the first row in loading order wins: "-" has three rows, and
    // the first is 1102, the subtraction at precedence 611.
    EXPECT_EQ(CYXOpInfo::LookupToken(lists.pShared, "-", CYXOpInfo::kAnyContext,
                                     CYXOpInfo::kAnyContext, nullptr, &pRow, &lRows), 0);
    EXPECT_EQ(lRows, 3);
    EXPECT_EQ(pRow->m_ulOperatorID, 1102u);
    // Narrower context masks pick a different row of the same token: left 0x01 with right 0x02
    // gives 2501, and with right 0x04 it gives 1501.
    EXPECT_EQ(CYXOpInfo::LookupToken(lists.pShared, "-", 0x01, 0x02, nullptr, &pRow, nullptr), 0);
    EXPECT_EQ(pRow->m_ulOperatorID, 2501u);
    EXPECT_EQ(CYXOpInfo::LookupToken(lists.pShared, "-", 0x01, 0x04, nullptr, &pRow, nullptr), 0);
    EXPECT_EQ(pRow->m_ulOperatorID, 1501u);
    CYXOpInfo* pUntouched = nullptr;
    // A failed lookup returns kErrNotFound and leaves the row pointer at null; lRows still reads 3
    // after the call.
    EXPECT_EQ(CYXOpInfo::LookupToken(lists.pShared, "!", 0x02, 0x02, nullptr, &pUntouched, &lRows), kErrNotFound);
    EXPECT_EQ(pUntouched, nullptr);
    EXPECT_EQ(lRows, 3);
    // "true" after "(" finds no row, "pi" there does.
    EXPECT_EQ(CYXOpInfo::LookupToken(lists.pShared, "true", 0x04, 0x08, nullptr, nullptr, nullptr), kErrNotFound);
    EXPECT_EQ(CYXOpInfo::LookupToken(lists.pOwn, "pi", 0x04, 0x08, nullptr, nullptr, nullptr), 0);

    // FindRow searches only the list it is given: "sin" is found in the shared list but not in the
    // own one, and "pi" is found only in the own list.
    EXPECT_EQ(CYXOpInfo::FindRow(lists.pShared, "sin", &pRow), 0);
    EXPECT_EQ(pRow->m_ulOperatorID, 2001u);
    EXPECT_EQ(CYXOpInfo::FindRow(lists.pOwn, "sin", &pRow), kErrNotFound);
    EXPECT_EQ(CYXOpInfo::FindRow(lists.pShared, "pi", &pRow), kErrNotFound);
    EXPECT_EQ(CYXOpInfo::FindRowByID(lists.pOwn, kOpPi, &pRow), 0);
    EXPECT_STREQ(pRow->m_szToken, "pi");
    EXPECT_EQ(CYXOpInfo::FindRowByID(lists.pShared, 4030, &pRow), 0);
    EXPECT_STREQ(pRow->m_szToken, "precision");
    EXPECT_EQ(CYXOpInfo::FindRowByID(lists.pShared, 9999, &pRow), kErrNotFound);
    EXPECT_EQ(CYXOpInfo::FindRowByID(lists.pShared, 200, &pRow), kErrNotFound);  // IDs match exactly, not "2001"
    // In the source, "\\\\" is two backslashes and "\\" is one; each is its own row.
    EXPECT_TRUE(CYXOpInfo::RowExists(lists.pShared, "\\\\"));
    EXPECT_TRUE(CYXOpInfo::RowExists(lists.pShared, "\\"));
    EXPECT_FALSE(CYXOpInfo::RowExists(lists.pShared, "Sin"));  // lookups are case-sensitive

    // A copy taken by the lookup is independent of the row.
    CYXOpInfo copy;
    // LookupID fills a descriptor owned by the caller, and the copy's token sits in its own buffer
    // rather than pointing into the list.
    EXPECT_EQ(CYXOpInfo::LookupID(lists.pShared, kOpSin, &copy, nullptr), 0);
    EXPECT_STREQ(copy.m_szToken, "sin");
    EXPECT_NE(copy.m_szToken, pRow->m_szToken);
}

TEST(OpInfoLists, ContextAndEncloseSetters)
{
    SLists lists(true);
    // An ID with no row is ignored rather than reported.
    CYXOpInfo::SetOperatorContext(lists.pShared, 9999, 0, 0);  // no such row: nothing happens
    CYXOpInfo* pSin = RowByID(lists.pShared, kOpSin);
    // AddOperatorContext ORs into the masks: adding 0 changes nothing, and adding 0x40 and 0x01
    // turns 0x3F into 0x7F and 0x76 into 0x77.
    CYXOpInfo::AddOperatorContext(lists.pShared, kOpSin, 0, 0);
    EXPECT_EQ(pSin->m_ucLeftContext, 0x3F);
    EXPECT_EQ(pSin->m_ucRightContext, 0x76);
    CYXOpInfo::AddOperatorContext(lists.pShared, kOpSin, 0x40, 0x01);
    EXPECT_EQ(pSin->m_ucLeftContext, 0x7F);
    EXPECT_EQ(pSin->m_ucRightContext, 0x77);
    // SetOperatorContext replaces both masks outright instead of merging.
    CYXOpInfo::SetOperatorContext(lists.pShared, kOpSin, 0x01, 0x02);
    EXPECT_EQ(pSin->m_ucLeftContext, 0x01);
    EXPECT_EQ(pSin->m_ucRightContext, 0x02);
    CYXOpInfo::SetOperatorEnclose(lists.pShared, kOpSin, false);
    EXPECT_FALSE(pSin->m_bEnclose);
    // The own list is a separate table.
    CYXOpInfo::SetOperatorContext(lists.pOwn, kOpSin, 0xFF, 0xFF);
    EXPECT_EQ(pSin->m_ucLeftContext, 0x01);
}

TEST(OpInfoLists, LoaderRowsAndRefusals)
{
    CYXTable* pList = CYXOpInfo::CreateOperatorList();
    // The 64-character token is accepted and the 65-character one is refused with
    // kErrDefNameTooLong.
    const std::string s64(64, 'a');
    const std::string s65(65, 'a');
    struct SCase
    {
        const char* szToken;
        unsigned long ulFix;
        bool bLetterRule;
        bool bImplied;
        long lResult;
        unsigned char ucLeft;
        unsigned char ucRight;
        bool bEnclose;
    };
    // Masks follow the fix type: 2 gives 0xCA/0x76, 3 gives 0xCA/0x79, 4 gives 0x35/0x29, 6 gives
    // 0xFF/0xFF, and the unlisted type 10 gives 0/0. The letter rule applies only with fix type 1
    // and an all-letter token, which includes the empty one.
    const SCase kCases[] = {
        {"zed", 1, true, true, 0, 0x3F, 0x76, true},
        {"zee", 1, true, false, 0, 0x35, 0x76, true},
        {"zoo", 1, false, true, 0, 0x35, 0x76, false},  // own list: no letter rule
        {"z2", 1, true, true, 0, 0x35, 0x76, false},    // not all letters
        {"", 1, true, true, 0, 0x3F, 0x76, true},       // empty counts as letters
        {"zip", 2, true, true, 0, 0xCA, 0x76, false},
        {"%%", 3, true, true, 0, 0xCA, 0x79, false},  // postfix: after a constant too
        {"k", 4, true, true, 0, 0x35, 0x29, false},   // nofix: where a constant stands
        {"kw", 6, true, true, 0, 0xFF, 0xFF, false},
        {"m8", 8, true, true, 0, 0x35, 0x76, false},
        {"m9", 9, true, true, 0, 0x4A, 0x79, false},
        {"bad", 10, true, true, 0, 0x00, 0x00, false},
        {s64.c_str(), 2, true, true, 0, 0xCA, 0x76, false},
        {s65.c_str(), 2, true, true, kErrDefNameTooLong, 0, 0, false},
        {nullptr, 2, true, true, kErrDefNoName, 0, 0, false},
    };
    unsigned long ulID = 10000;
    long lRows = 0;
    for (const SCase& c : kCases)
    {
        // The ID is advanced before each load, so refused tokens use up an ID too; IDs run from
        // 10001.
        ++ulID;
        EXPECT_EQ(CYXOpInfo::LoadOperator(pList, c.szToken, ulID, c.ulFix, 1, 1, 621, true, false,
                                          c.bLetterRule, c.bImplied),
                  c.lResult);
        if (c.lResult != 0)
            continue;
        ++lRows;
        const CYXOpInfo* pRow = RowByID(pList, static_cast<long>(ulID));
        ASSERT_NE(pRow, nullptr);
        EXPECT_STREQ(pRow->m_szToken, c.szToken);
        // The stored length is the strlen of the token, so the empty token stores 0.
        EXPECT_EQ(pRow->m_lTokenLength, static_cast<long>(std::strlen(c.szToken)));
        EXPECT_EQ(pRow->m_ucLeftContext, c.ucLeft) << c.szToken;
        EXPECT_EQ(pRow->m_ucRightContext, c.ucRight) << c.szToken;
        EXPECT_EQ(pRow->m_bEnclose, c.bEnclose) << c.szToken;
        // Rows from LoadOperator are marked user-defined with return type YXDT_NONE, unlike the
        // dialect rows checked earlier.
        EXPECT_TRUE(pRow->m_bUserDefined);
        EXPECT_EQ(pRow->m_eReturnType, YXDT_NONE);
    }
    // Only accepted rows reach the table, so refusals must add nothing.
    EXPECT_EQ(pList->GetRowCount(), lRows);
    CYXOpInfo::DeleteOperatorList(pList);
}

// Rows loaded one by one go into the published index in place while it has
// room and rebuild it when it has none: across many such steps every row is
// found by token and by ID, the index readers use holds its parse fields, and
// a token or an ID loaded a second time keeps the first row first.
TEST(OpInfoLists, RowsLoadedOneByOne)
{
    CYXTable* pList = CYXOpInfo::CreateOperatorList();
    constexpr long kRows = 1000;
    const auto token = [](long k) { return "op" + std::to_string(k); };
    // After every load, the test checks the new row, row 0 and row i / 2, so both an in-place
    // insertion and a rebuild of the index must keep older rows reachable.
    for (long i = 0; i < kRows; ++i) {
        // Precedence cycles as 600 + i % 50; for i = 999 that is 600 + 49 = 649.
        ASSERT_EQ(CYXOpInfo::LoadOperator(pList, token(i).c_str(), 10000 + i, kFixPrefix, 1, 1, 600 + i % 50, true,
                                          true, false, false),
                  0);
        for (const long k : {i, 0L, i / 2}) {
            CYXOpInfo* pRow = nullptr;
            long lRows = 0;
            ASSERT_EQ(CYXOpInfo::LookupToken(pList, token(k).c_str(), CYXOpInfo::kAnyContext, CYXOpInfo::kAnyContext,
                                             nullptr, &pRow, &lRows),
                      0)
                << i << " " << k;
            EXPECT_EQ(lRows, 1);
            EXPECT_EQ(pRow->m_ulOperatorID, static_cast<unsigned long>(10000 + k));
            pRow = RowByID(pList, 10000 + k);
            ASSERT_NE(pRow, nullptr) << i << " " << k;
            EXPECT_EQ(token(k), pRow->m_szToken);
        }
    }
    EXPECT_EQ(CYXOpInfo::FindRow(pList, "op1000", nullptr), kErrNotFound);
    EXPECT_EQ(RowByID(pList, 10000 + kRows), nullptr);

    // These give "op7" a second row (ID 20000, infix) and give the ID 10005 a second row under a
    // new token.
    ASSERT_EQ(CYXOpInfo::LoadOperator(pList, "op7", 20000, kFixInfix, 2, 2, 700, true, false, false, false), 0);
    ASSERT_EQ(CYXOpInfo::LoadOperator(pList, "again", 10005, kFixPrefix, 1, 1, 600, true, true, false, false), 0);
    // The pinned index stays readable until the matching UnpinIndex, which comes before the list
    // is deleted.
    const CYXOperatorIndex* pIndex = CYXOpInfo::PinIndex(pList);
    ASSERT_NE(pIndex, nullptr);
    long lRows = 0;
    const SYXOperatorRow* pRow = pIndex->FindToken("op999", &lRows);
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(lRows, 1);
    EXPECT_EQ(pRow->ulPrecedence, 600u + 999 % 50);
    EXPECT_EQ(pRow->ulFixType, kFixPrefix);
    EXPECT_EQ(pRow->lMinimum, 1);
    EXPECT_TRUE(pRow->bRightAssociative);
    // The element text for op999 (ID 10999) is checked as "!10999", with its length taken from
    // lElementLength rather than a terminator.
    EXPECT_EQ(std::string(pRow->szElement, static_cast<size_t>(pRow->lElementLength)), "!10999");
    pRow = pIndex->FindToken("op7", &lRows);
    ASSERT_NE(pRow, nullptr);
    // Rows of one token sit next to each other in loading order, so pRow[1] is the later row with
    // ID 20000.
    EXPECT_EQ(lRows, 2);
    EXPECT_EQ(pRow[0].ulID, 10007u);
    EXPECT_EQ(pRow[1].ulID, 20000u);
    EXPECT_EQ(pRow[1].ulFixType, kFixInfix);
    // A repeated ID keeps its first row: 10005 still answers "op5", and "again" is still reachable
    // by its token.
    ASSERT_NE(pIndex->FindID(10005), nullptr);
    EXPECT_STREQ(pIndex->FindID(10005)->szToken, "op5");
    ASSERT_NE(pIndex->FindToken("again", nullptr), nullptr);
    CYXOpInfo::UnpinIndex(pList);
    CYXOpInfo::DeleteOperatorList(pList);
}

// Every row of the list's table agrees with its descriptor, and the rows
// are the expected descriptors, each found by token and by ID.
void ExpectTableRows(CYXTable* pList, const std::set<std::string>& expected)
{
    // Tokens are gathered into a set, so a token with two rows, like "dup", counts once against
    // the expected set.
    std::set<std::string> found;
    pList->SelectIndex(nullptr);
    for (long lRow = 1; lRow <= pList->GetRowCount(); ++lRow) {
        const auto* pRow =
            static_cast<const CYXOpInfo*>(*static_cast<CYXObject**>(pList->GetValueByRowNumber("info", lRow)));
        ASSERT_NE(pRow, nullptr) << lRow;
        EXPECT_STREQ(static_cast<const char*>(pList->GetValueByRowNumber("token", lRow)), pRow->m_szToken);
        EXPECT_EQ(static_cast<const char*>(pList->GetValueByRowNumber("id", lRow)),
                  std::to_string(pRow->m_ulOperatorID));
        found.insert(pRow->m_szToken);
    }
    EXPECT_EQ(found, expected);
}

// Rows removed one by one in a scrambled order, each taken out of the
// published index in place while the table's last row takes its place:
// after every removal the token and the ID are gone, the descriptor is
// found among the removed ones, and the rows left are whole and found. A
// row read from the index before its removal stays readable, a removed
// token can be loaded again under a new ID, and a token of two rows loses
// its first row and keeps the second.
TEST(OpInfoLists, RowsRemovedOneByOne)
{
    CYXTable* pList = CYXOpInfo::CreateOperatorList();
    constexpr long kRows = 300;
    const auto token = [](long k) { return "op" + std::to_string(k); };
    // "dup" starts out live because its two rows are loaded when i reaches 150.
    std::set<std::string> live = {"dup"};
    for (long i = 0; i < kRows; ++i) {
        ASSERT_EQ(CYXOpInfo::LoadOperator(pList, token(i).c_str(), 10000 + i, kFixPrefix, 1, 1, 621, true, true, false,
                                          false),
                  0);
        live.insert(token(i));
        if (i == kRows / 2) {
            ASSERT_EQ(CYXOpInfo::LoadOperator(pList, "dup", 20000, kFixPrefix, 1, 1, 621, true, true, false, false), 0);
            ASSERT_EQ(CYXOpInfo::LoadOperator(pList, "dup", 20001, kFixInfix, 2, 2, 621, true, true, false, false), 0);
        }
    }
    // The index is pinned before any removal, so pHeld must stay readable even after op0 is
    // retired; this is checked after the loop.
    const CYXOperatorIndex* pBefore = CYXOpInfo::PinIndex(pList);
    const SYXOperatorRow* pHeld = pBefore->FindToken("op0", nullptr);
    ASSERT_NE(pHeld, nullptr);
    for (long n = 0; n < kRows; ++n) {
        // Since 7 and 300 share no factor, k = n * 7 % 300 visits each row exactly once in a
        // scrambled order, for example 0, 7, 14, and so on, with n = 43 giving 1.
        const long k = n * 7 % kRows;
        SCOPED_TRACE(token(k));
        CYXOpInfo* pRetired = nullptr;
        // Retiring by token returns the descriptor, which then reports IsRetired and stays
        // reachable through FindRetiredRow by its old ID.
        ASSERT_EQ(CYXOpInfo::RetireRow(pList, token(k).c_str(), nullptr, &pRetired), 0);
        live.erase(token(k));
        EXPECT_TRUE(pRetired->IsRetired());
        EXPECT_FALSE(CYXOpInfo::RowExists(pList, token(k).c_str()));
        EXPECT_EQ(RowByID(pList, 10000 + k), nullptr);
        CYXOpInfo* pFound = nullptr;
        ASSERT_EQ(CYXOpInfo::FindRetiredRow(pList, 10000 + k, &pFound), 0);
        EXPECT_EQ(pFound, pRetired);
        // Retiring the same token a second time fails with kErrNotFound.
        EXPECT_EQ(CYXOpInfo::RetireRow(pList, token(k).c_str()), kErrNotFound);
        // Full checks run on every 25th removal and on the last four (n from 296 to 299).
        if (n % 25 == 0 || n > kRows - 5) {
            ExpectTableRows(pList, live);
            for (const std::string& sToken : live) {
                CYXOpInfo* pRow = nullptr;
                // Each live token's row must lead back to the same descriptor through its ID.
                ASSERT_EQ(CYXOpInfo::FindRow(pList, sToken.c_str(), &pRow), 0) << sToken;
                EXPECT_EQ(RowByID(pList, static_cast<long>(pRow->m_ulOperatorID)), pRow) << sToken;
            }
        }
    }
    EXPECT_EQ(pHeld->ulID, 10000u);
    EXPECT_STREQ(pHeld->szToken, "op0");
    CYXOpInfo::UnpinIndex(pList);

    // op3 was retired in the loop, so loading it again under ID 30003 succeeds while the old ID
    // 10003 stays unknown.
    ASSERT_EQ(CYXOpInfo::LoadOperator(pList, "op3", 30003, kFixPrefix, 1, 1, 621, true, true, false, false), 0);
    ASSERT_NE(RowByID(pList, 30003), nullptr);
    EXPECT_STREQ(RowByID(pList, 30003)->m_szToken, "op3");
    EXPECT_EQ(RowByID(pList, 10003), nullptr);

    long lRows = 0;
    CYXOpInfo* pRow = nullptr;
    ASSERT_EQ(
        CYXOpInfo::LookupToken(pList, "dup", CYXOpInfo::kAnyContext, CYXOpInfo::kAnyContext, nullptr, &pRow, &lRows),
        0);
    EXPECT_EQ(lRows, 2);
    EXPECT_EQ(pRow->m_ulOperatorID, 20000u);
    // Retiring by token removes the first of the two "dup" rows, ID 20000, and leaves the infix
    // row 20001.
    ASSERT_EQ(CYXOpInfo::RetireRow(pList, "dup"), 0);
    ASSERT_EQ(
        CYXOpInfo::LookupToken(pList, "dup", CYXOpInfo::kAnyContext, CYXOpInfo::kAnyContext, nullptr, &pRow, &lRows),
        0);
    EXPECT_EQ(lRows, 1);
    EXPECT_EQ(pRow->m_ulOperatorID, 20001u);
    EXPECT_EQ(RowByID(pList, 20000), nullptr);
    ExpectTableRows(pList, {"dup", "op3"});
    CYXOpInfo::DeleteOperatorList(pList);
}

TEST(OpInfoDescriptor, ConstructorsAndDeepCopy)
{
    // The length argument truncates the token: "abcdef" with 3 keeps "abc".
    CYXOpInfo partial("abcdef", 3);
    EXPECT_STREQ(partial.m_szToken, "abc");
    EXPECT_EQ(partial.m_lTokenLength, 3);
    EXPECT_STREQ(partial.GetClassTag(), kTagCYXOpInfo);
    EXPECT_EQ(partial.m_eReturnType, YXDT_NONE);

    CYXOpInfo source("fn");
    source.m_ulOperatorID = 10007;
    source.m_lParameterCount = 2;
    source.m_lParameterNamesSize = 4;
    source.m_plParameterNameOffsets = static_cast<long*>(std::malloc(2 * sizeof(long)));
    source.m_plParameterNameOffsets[0] = 0;
    source.m_plParameterNameOffsets[1] = 2;
    source.m_szParameterNames = static_cast<char*>(std::malloc(4));
    // The names block is "a", a terminator, then "b"; the offsets 0 and 2 locate each name within
    // it.
    std::memcpy(source.m_szParameterNames, "a\0b", 4);
    source.m_peParameterTypes = static_cast<EYXDataType*>(std::malloc(2 * sizeof(EYXDataType)));
    source.m_peParameterTypes[0] = YXDT_COMPLEX;
    source.m_peParameterTypes[1] = YXDT_STRING;
    source.m_szPostfixBody = static_cast<char*>(std::malloc(8));
    std::strcpy(source.m_szPostfixBody, "@a@b!1;");
    source.m_eReturnType = YXDT_COMPLEX;

    CYXOpInfo target("old token");
    target.m_szPostfixBody = static_cast<char*>(std::malloc(4));
    std::strcpy(target.m_szPostfixBody, "#d;");
    // The assignment is a deep copy: each block is newly allocated with equal contents, the
    // target's old body is released, and the object ID is not copied.
    target = source;
    EXPECT_STREQ(target.m_szToken, "fn");
    EXPECT_NE(target.m_szToken, source.m_szToken);
    EXPECT_NE(target.m_plParameterNameOffsets, source.m_plParameterNameOffsets);
    EXPECT_NE(target.m_szParameterNames, source.m_szParameterNames);
    EXPECT_NE(target.m_peParameterTypes, source.m_peParameterTypes);
    EXPECT_NE(target.m_szPostfixBody, source.m_szPostfixBody);
    EXPECT_EQ(target.m_plParameterNameOffsets[1], 2);
    EXPECT_STREQ(target.m_szParameterNames + 2, "b");
    EXPECT_EQ(target.m_peParameterTypes[1], YXDT_STRING);
    EXPECT_STREQ(target.m_szPostfixBody, "@a@b!1;");
    EXPECT_EQ(target.m_ulOperatorID, 10007u);
    EXPECT_EQ(target.m_eReturnType, YXDT_COMPLEX);
    EXPECT_NE(target.GetObjectID(), source.GetObjectID());

    // Copying a descriptor without blocks releases the target's.
    CYXOpInfo empty;
    // Copying a descriptor that has no blocks leaves the target's pointers null and its parameter
    // count 0.
    target = empty;
    EXPECT_EQ(target.m_szToken, nullptr);
    EXPECT_EQ(target.m_szPostfixBody, nullptr);
    EXPECT_EQ(target.m_lParameterCount, 0);

    CYXOpInfo& self = source;
    // Self-assignment through a reference must keep the token and the body intact, since releasing
    // the blocks before copying them would lose the data.
    source = self;
    EXPECT_STREQ(source.m_szToken, "fn");
    EXPECT_STREQ(source.m_szPostfixBody, "@a@b!1;");
}

} // namespace
