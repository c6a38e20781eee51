// Expression build: reading postfix text, binding names, verification and
// optimisation with their pass budgets and substitutes, declarations, local
// variables and the references an expression holds on table variables.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOpInfo.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"
#include "YXResolver.h"
#include "YXSymbolTable.h"

namespace
{
constexpr long kBaseRule = -1;

// What a stand-in operator does, by id.
struct STestRow
{
    long lID;
    long lNeeded;      // operands needed and allowed
    long lVerify;      // VerifyOperands' answer; kBaseRule: the base rule
    long lSubstitute;  // the id asked for with 3260
    bool bAtParse;     // verified as soon as it is built
    long lOptimize;    // Optimize's answer
    bool bDeclares;    // x = v: declares an undeclared operand 0 (default scope)
    EYXDataType eReturn;
};

const STestRow kRows[] = {
    // id    need verify     subst  parse  optimize declares return
    {9001, 2, kBaseRule, 0, false, 0, false, YXDT_REAL},                          // a + b
    {9002, 1, kBaseRule, 0, false, 0, false, YXDT_REAL},                          // -a
    {9003, 2, kBaseRule, 0, false, 0, false, YXDT_BOOLEAN},                       // the substitute of 9014, 9016, 9018
    {9004, 2, 0, 0, false, 0, false, YXDT_REAL},                                  // takes any two operands
    {9010, 0, kSkipAndReverify, 0, false, 0, false, YXDT_REAL},                   // verify me again, forever
    {9011, 0, kErrTypeMismatch, 0, false, 0, false, YXDT_REAL},                   // a mismatch, forever
    {9012, 0, kComplexOperandFound, 0, false, 0, false, YXDT_REAL},               // a complex operand
    {9013, 0, kErrResultIsComplex, 0, false, 0, false, YXDT_REAL},                // only complex arithmetic will do
    {9014, 2, kUseSubstituteOperator, 9003, false, 0, false, YXDT_REAL},          // replaced at verification
    {9015, 2, kBaseRule, 0, true, 0, true, YXDT_REAL},                            // x = v
    {9016, 2, kUseSubstituteOperator, 9003, true, 0, false, YXDT_REAL},           // replaced while the text is read
    {9017, 0, 0, 0, false, kSkipAndReoptimize, false, YXDT_REAL},                 // optimise me again, forever
    {9018, 2, kBaseRule, 9003, false, kUseSubstituteOperator, false, YXDT_REAL},  // replaced at optimisation
    {9019, 0, 0, 0, false, kErrResultUndefined, false, YXDT_REAL},                // optimisation fails
    {9020, 0, kErrNotNumber, 0, false, 0, false, YXDT_REAL},                      // verification fails
    {9021, 2, kUseSubstituteOperator, 8888, false, 0, false, YXDT_REAL},          // asks for a substitute with no class
};

class CTestOp : public CYXOperator
{
public:
    explicit CTestOp(const STestRow& row) : m_row(row) { m_bVerifyAtParse = row.bAtParse; }

    // x = v for a declaring row, else the sum of the operands.
    long DoOperation(long& pc) override
    {
        double dValue = 0.0;
        if (m_row.bDeclares)
        {
            dValue = CYXDatum::ConvertToDouble(m_ppOperands[1]);
            m_ppOperands[0]->SetValue(0, &dValue);
        }
        else
        {
            for (long i = 0; i < m_lOperandsAssigned; i++)
                dValue += CYXDatum::ConvertToDouble(m_ppOperands[i]);
        }
        m_pResult->SetValue(0, &dValue);
        ++pc;
        return 0;
    }
    long GetOperandsNeeded() override { return m_row.lNeeded; }
    long GetOperandsMaximum() override { return m_row.lNeeded; }
    long Optimize() override
    {
        ++m_iOptimizeCalls;
        m_lSubstituteID = m_row.lSubstitute;
        return m_row.lOptimize;
    }
    long VerifyOperands() override
    {
        ++m_iVerifyCalls;
        m_lSubstituteID = m_row.lSubstitute;
        if (m_row.bDeclares)
            return Declare();
        return m_row.lVerify == kBaseRule ? CYXOperator::VerifyOperands() : m_row.lVerify;
    }
    EYXDataType GetReturnType() override { return m_row.eReturn; }

    int m_iVerifyCalls = 0;
    int m_iOptimizeCalls = 0;

private:
    // Like an assignment: an undeclared target takes the source's type and is
    // entered in the default scope.
    long Declare()
    {
        if (m_lOperandsAssigned < 2)
            return kErrTooFewOperands;
        CYXDatum* pTarget = m_ppOperands[0];
        if (pTarget->IsUndeclared())
        {
            pTarget->SetDatumType(m_ppOperands[1]->GetDatumType());
            CYXExpression* pExpression = static_cast<CYXExpression*>(GetParentObject());
            pExpression->SetNextSymbolScope('D');
            pExpression->ConfirmSymbol(pTarget);
        }
        return 0;
    }

    const STestRow& m_row;
};

class CTestFactory : public CYXOperatorFactory
{
public:
    CYXOperator* GetOperator(long lID) override
    {
        for (const STestRow& row : kRows)
        {
            if (row.lID == lID)
            {
                CTestOp* pOp = new CTestOp(row);
                pOp->m_lOperatorID = lID;
                return pOp;
            }
        }
        return nullptr;
    }
};

CYXDatum* NewVariable(const char* szName, double dValue)
{
    CYXDatum* pDatum = new CYXDatum();
    pDatum->SetDatumName(szName);
    pDatum->SetDatumType(YXDT_REAL);
    pDatum->SetValue(0, &dValue);
    return pDatum;
}

double RealOf(CYXDatum* pDatum)
{
    return *static_cast<double*>(pDatum->GetValue(0, false));
}

class ExpressionTest : public ::testing::Test
{
protected:
    ExpressionTest()
    {
        m_pCosmic = new CYXSymbolTable();
        m_pGlobal = new CYXSymbolTable();
        m_pGlobal->SetParentObject(m_pCosmic);
    }

    ~ExpressionTest() override
    {
        delete m_pGlobal;
        delete m_pCosmic;
    }

    std::unique_ptr<CYXExpression> NewExpression()
    {
        std::unique_ptr<CYXExpression> pExpression(new CYXExpression());
        pExpression->SetCosmicSymbolTable(m_pCosmic);
        pExpression->SetGlobalSymbolTable(m_pGlobal);
        pExpression->SetOperatorFactory(&m_factory);
        pExpression->SetParentObject(&m_executor);
        return pExpression;
    }

    std::unique_ptr<CYXExpression> Build(const std::string& postfix, bool bOptimize = false)
    {
        std::unique_ptr<CYXExpression> pExpression = NewExpression();
        pExpression->SetParsedExpression(postfix.c_str(), bOptimize);
        return pExpression;
    }

    static CTestOp* OpAt(CYXExpression& expression, long lIndex)
    {
        return static_cast<CTestOp*>(expression.GetOperatorByIndex(lIndex));
    }

    // Declared in this order, the cosmic table first, so that any leak of a
    // reference shows up when the tables delete their variables.
    CYXExecutor m_executor;
    CTestFactory m_factory;
    CYXSymbolTable* m_pCosmic;
    CYXSymbolTable* m_pGlobal;
};

// ---------------------------------------------------------------------------
// Reading postfix text

// 1+2*3: the multiplication takes 2 and 3, the addition 1 and the product;
// each operator is verified in the first pass.
TEST_F(ExpressionTest, OperatorsTakeTheirOperandsInSourceOrder)
{
    auto pExpr = Build("#d1#d2#d3!9001.2!9001.2;");
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    ASSERT_EQ(pExpr->m_lOperatorCount, 2);
    ASSERT_EQ(pExpr->m_lOperandCount, 3);
    CYXOperator* pInner = pExpr->GetOperatorByIndex(0);
    CYXOperator* pOuter = pExpr->GetOperatorByIndex(1);
    EXPECT_EQ(pInner->GetOperandByIndex(0), pExpr->GetOperandByIndex(1));
    EXPECT_EQ(pInner->GetOperandByIndex(1), pExpr->GetOperandByIndex(2));
    EXPECT_EQ(pOuter->GetOperandByIndex(0), pExpr->GetOperandByIndex(0));
    EXPECT_EQ(pOuter->GetOperandByIndex(1), pInner->m_pResult);
    EXPECT_EQ(OpAt(*pExpr, 0)->m_iVerifyCalls, 1);
    EXPECT_EQ(OpAt(*pExpr, 1)->m_iVerifyCalls, 1);
    for (long i = 0; i < 3; i++)
    {
        CYXDatum* pLiteral = pExpr->GetOperandByIndex(i);
        EXPECT_EQ(RealOf(pLiteral), i + 1.0);
        EXPECT_TRUE(pLiteral->IsReadOnly());
        EXPECT_TRUE(pLiteral->IsIntegerLiteral());
        EXPECT_TRUE(pLiteral->IsExpressionOwned());
        EXPECT_EQ(pLiteral->GetOwner(), pExpr.get());
    }
    EXPECT_EQ(pExpr->m_pppOperandLists[1][1], pInner->m_pResult);
    EXPECT_EQ(pExpr->m_ppResults[0], pInner->m_pResult);
    EXPECT_EQ(pExpr->Evaluate(), 6.0);
    EXPECT_EQ(strcmp(pExpr->m_szParsedExpression, "#d1#d2#d3!9001.2!9001.2;"), 0);
}

TEST_F(ExpressionTest, NumberLiteralsKeepTheirFlags)
{
    auto pExpr = Build("#d2.5#h1F;");
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    EXPECT_EQ(RealOf(pExpr->GetOperandByIndex(0)), 2.5);
    EXPECT_FALSE(pExpr->GetOperandByIndex(0)->IsIntegerLiteral());
    EXPECT_EQ(RealOf(pExpr->GetOperandByIndex(1)), 31.0);
    EXPECT_TRUE(pExpr->GetOperandByIndex(1)->IsIntegerLiteral());
}

// A string element is taken whole by its length: the markers inside start
// no element, in the counting pass or in the building pass.
TEST_F(ExpressionTest, StringElementIsReadByItsLength)
{
    const std::string longText(300, 'q');
    const struct
    {
        std::string postfix;
        std::string expected;
    } kCases[] = {
        {"$5:a!b@c;", "a!b@c"},
        {"$7:x;#d1&2;", "x;#d1&2"},
        {"$0:;", ""},
        {"$255:" + longText.substr(0, 255) + ";", longText.substr(0, 255)},
    };
    for (const auto& c : kCases)
    {
        auto pExpr = Build(c.postfix);
        ASSERT_EQ(pExpr->m_lErrorState, 0) << c.postfix;
        EXPECT_EQ(pExpr->m_lOperatorCount, 0);
        ASSERT_EQ(pExpr->m_lOperandCount, 1);
        CYXDatum* pString = pExpr->GetOperandByIndex(0);
        EXPECT_EQ(pString->GetDatumType(), YXDT_STRING);
        EXPECT_TRUE(pString->IsReadOnly());
        EXPECT_EQ(std::string(static_cast<const char*>(pString->GetValue(0, false))), c.expected);
    }
}

TEST_F(ExpressionTest, BuildFailures)
{
    const struct
    {
        std::string postfix;
        long lError;
    } kCases[] = {
        {"#d1!7777.1;", kErrUnimplemented},                 // no class for the id
        {"#d1#d2!9021.2;", kErrUnimplemented},              // no class for the substitute
        {"$9:abc;", kErrBadExpression},                     // a string running past the text
        {"$x:abc;", kErrBadExpression},                     // a string without its length
        {"@" + std::string(129, 'n') + ";", kErrOverflow},  // a name longer than any table holds
        {"#d" + std::string(CYXExpression::kMaxElementText, '1') + ";", kErrOverflow},
        {"#d5;!9002.1;", kErrTooFewOperands},                    // no value crosses a statement end
        {"#d1!9001.99999999999999999999;", kErrTooFewOperands},  // more operands than the text holds
        {"!9020.0;", kErrNotNumber},                             // an operator's own verdict
        {"@y!9002.1;", kErrUndefinedVariable},                   // an undeclared name
        // the substitute's boolean result reaches an operator already verified
        // for a number: it is verified again and refuses it
        {"#d1#d2!9014.2#d3!9001.2;", kErrTypeMismatch},
    };
    for (const auto& c : kCases)
    {
        auto pExpr = Build(c.postfix);
        EXPECT_EQ(pExpr->m_lErrorState, c.lError) << c.postfix.substr(0, 40);
        EXPECT_NE(pExpr->Resolve(), 0);
    }
}

TEST_F(ExpressionTest, LongestAcceptedElements)
{
    const std::string name(128, 'n');
    auto pName = Build("@" + name + ";");
    EXPECT_EQ(pName->m_lErrorState, 0);
    EXPECT_STREQ(pName->GetOperandByIndex(0)->GetDatumName(), name.c_str());
    auto pNumber = Build("#d" + std::string(CYXExpression::kMaxElementText - 2, '0') + "7;");
    EXPECT_EQ(pNumber->m_lErrorState, 0);
    EXPECT_EQ(RealOf(pNumber->GetOperandByIndex(0)), 7.0);
}

// A marker operator counts as an operand entry that holds no datum.
TEST_F(ExpressionTest, MarkerOperatorLeavesAnEmptyOperandEntry)
{
    auto pExpr = Build("#d1&123;");
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    ASSERT_EQ(pExpr->m_lOperandCount, 2);
    EXPECT_EQ(pExpr->GetOperandByIndex(1), nullptr);
    CYXDatum* pResult = nullptr;
    EXPECT_EQ(pExpr->Resolve(), 0);
    EXPECT_FALSE(pExpr->GetResult(&pResult));
}

// ---------------------------------------------------------------------------
// Names

// Lookup order: local, then the global table (climbing to the cosmic one),
// then the cosmic table; a name nobody knows becomes a new undeclared datum
// per occurrence.
TEST_F(ExpressionTest, NamesBindLocalThenGlobalThenCosmic)
{
    CYXDatum* pCosmicV = NewVariable("v", 1);
    CYXDatum* pGlobalV = NewVariable("v", 2);
    CYXDatum* pCosmicW = NewVariable("w", 3);
    m_pCosmic->AddSymbol(pCosmicV);
    m_pGlobal->AddSymbol(pGlobalV);
    m_pCosmic->AddSymbol(pCosmicW);

    auto pExpr = Build("@v@w@u@u;");
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    EXPECT_EQ(pExpr->GetOperandByIndex(0), pGlobalV);
    EXPECT_EQ(pExpr->GetOperandByIndex(1), pCosmicW);
    CYXDatum* pFirstU = pExpr->GetOperandByIndex(2);
    CYXDatum* pSecondU = pExpr->GetOperandByIndex(3);
    EXPECT_NE(pFirstU, pSecondU);
    for (CYXDatum* pU : {pFirstU, pSecondU})
    {
        EXPECT_TRUE(pU->IsUndeclared());
        EXPECT_TRUE(pU->IsExpressionOwned());
        EXPECT_EQ(pU->GetDatumType(), YXDT_NONE);
        EXPECT_STREQ(pU->GetDatumName(), "u");
    }
    EXPECT_EQ(pGlobalV->GetRefCount(), 1);
    EXPECT_EQ(pCosmicW->GetRefCount(), 1);
    EXPECT_EQ(pCosmicV->GetRefCount(), 0);

    // A local variable of the same name wins over both tables.
    CYXDatum* pLocal = NewVariable("v", 4);
    pExpr->AddSymbol(pLocal);
    pExpr->SetParsedExpression("@v;", false);
    EXPECT_EQ(pExpr->GetOperandByIndex(0), pLocal);
    EXPECT_EQ(pGlobalV->GetRefCount(), 0);
    EXPECT_EQ(pCosmicW->GetRefCount(), 0);
}

// x = 5; x + 1 without x: the assignment is verified as soon as it is read and
// declares x (a local by default), so the second x is the same variable.
TEST_F(ExpressionTest, DeclarationAtParseIsSeenByLaterNames)
{
    auto pExpr = Build("@x#d5!9015.2;@x#d1!9001.2;");
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    CYXDatum* pX = pExpr->GetOperandByIndex(0);
    EXPECT_EQ(pExpr->GetOperandByIndex(2), pX);
    EXPECT_EQ(pExpr->GetSymbol("x"), pX);
    EXPECT_FALSE(pX->IsUndeclared());
    EXPECT_FALSE(pX->IsExpressionOwned());
    EXPECT_EQ(pX->GetScope(), 'L');
    EXPECT_EQ(pX->GetDatumType(), YXDT_REAL);
    EXPECT_EQ(pExpr->Evaluate(), 6.0);
    EXPECT_EQ(pExpr->m_pFirstLocal, pX);
    EXPECT_EQ(pExpr->m_pLastLocal, pX);
}

// Many locals are found by name without walking the chain each time; every
// name still gives the first local of that name in the chain, also where two
// locals share a name ("a = (a = 1)" declares both of its a's).
TEST_F(ExpressionTest, ManyLocalsFoundAsTheChainOrdersThem)
{
    std::string sText;
    for (int k = 0; k < 100; ++k)
        sText += "@v" + std::to_string(k) + "#d" + std::to_string(k) + "!9015.2;";
    sText += "@a@a#d1!9015.2!9015.2;@v7@v93!9001.2;";
    auto pExpr = Build(sText);
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    EXPECT_EQ(pExpr->Evaluate(), 100.0);
    std::map<std::string, CYXDatum*> mFirst;
    long lLocals = 0;
    for (CYXLinkedObject* p = pExpr->m_pFirstLocal; p != nullptr; p = p->GetNextObject(), ++lLocals)
        mFirst.emplace(static_cast<CYXDatum*>(p)->GetDatumName(), static_cast<CYXDatum*>(p));
    EXPECT_EQ(lLocals, 102);
    EXPECT_EQ(mFirst.size(), 101u);
    for (const auto& [sName, pDatum] : mFirst)
        EXPECT_EQ(pExpr->GetSymbol(sName.c_str()), pDatum) << sName;
    EXPECT_EQ(pExpr->GetSymbol("v100"), nullptr);
}

// The scope of a declaration: the pending letter, or the executor's default.
TEST_F(ExpressionTest, ConfirmSymbolEntersThePendingScope)
{
    const struct
    {
        char cPending;
        char cDefault;
        char cScope;
    } kCases[] = {
        {'D', 'L', 'L'}, {'D', 'G', 'G'}, {'D', 'C', 'C'}, {'C', 'L', 'C'}, {'G', 'C', 'G'}, {'L', 'G', 'L'},
        {'Q', 'G', 'L'},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.cPending << c.cDefault);
        m_executor.SetDefaultVariableScope(c.cDefault);
        const std::string name = std::string("s") + c.cPending + c.cDefault;
        auto pExpr = Build("@" + name + ";");
        CYXDatum* pDatum = pExpr->GetOperandByIndex(0);
        pExpr->SetNextSymbolScope(c.cPending);
        pExpr->ConfirmSymbol(pDatum);
        EXPECT_EQ(pExpr->m_cNextSymbolScope, 'D');
        EXPECT_EQ(pDatum->GetScope(), c.cScope);
        EXPECT_EQ(m_pCosmic->GetSymbol(name.c_str(), true), c.cScope == 'C' ? pDatum : nullptr);
        EXPECT_EQ(m_pGlobal->GetSymbol(name.c_str(), true), c.cScope == 'G' ? pDatum : nullptr);
        EXPECT_EQ(pExpr->GetSymbol(name.c_str()), c.cScope == 'L' ? pDatum : nullptr);
        EXPECT_EQ(pDatum->GetRefCount(), c.cScope == 'L' ? 0 : 1);
        // Confirming a declared datum again changes nothing.
        pExpr->ConfirmSymbol(pDatum);
        EXPECT_EQ(pDatum->GetRefCount(), c.cScope == 'L' ? 0 : 1);
        pExpr.reset();
        if (c.cScope != 'L')
        {
            EXPECT_EQ(pDatum->GetRefCount(), 0);
        }
    }
}

TEST_F(ExpressionTest, NextSymbolLettersAreConsumed)
{
    CYXExpression expression;
    const struct
    {
        char cComplexity;
        EYXDataType eType;
    } kCases[] = {{'D', YXDT_REAL}, {'S', YXDT_REAL}, {'C', YXDT_COMPLEX}, {'X', YXDT_NONE}};
    for (const auto& c : kCases)
    {
        expression.SetNextSymbolComplexity(c.cComplexity);
        EXPECT_EQ(expression.GetNextNumericSymbolDataType(), c.eType) << c.cComplexity;
        EXPECT_EQ(expression.GetNextNumericSymbolDataType(), YXDT_REAL);
    }
    expression.SetNextSymbolScope('G');
    EXPECT_EQ(expression.UseNextSymbolScope(), 'G');
    EXPECT_EQ(expression.UseNextSymbolScope(), 'D');
    expression.SetNextSymbolComplexity('C');
    EXPECT_EQ(expression.UseNextSymbolComplexity(), 'C');
    EXPECT_EQ(expression.UseNextSymbolComplexity(), 'D');
}

// Every use of a table variable holds a reference for the life of the operand
// lists; rebuilding and destroying give back exactly what was taken.
TEST_F(ExpressionTest, TableReferencesReturnToWhereTheyWere)
{
    CYXDatum* pCosmic = NewVariable("c", 1);
    m_pCosmic->AddSymbol(pCosmic);
    pCosmic->ReserveRef();  // a handle the host holds
    m_executor.SetDefaultVariableScope('C');

    auto pExpr = Build("@c@c#d1!9001.2!9001.2;@n#d2!9015.2;");
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    CYXDatum* pDeclared = static_cast<CYXDatum*>(m_pCosmic->GetSymbol("n", true));
    ASSERT_NE(pDeclared, nullptr);
    EXPECT_EQ(pCosmic->GetRefCount(), 3);
    EXPECT_EQ(pDeclared->GetRefCount(), 1);
    EXPECT_EQ(pExpr->Evaluate(), 2.0);

    pExpr->SetParsedExpression("@c@n!9001.2;", false);
    EXPECT_EQ(pCosmic->GetRefCount(), 2);
    EXPECT_EQ(pDeclared->GetRefCount(), 1);
    EXPECT_EQ(pExpr->Evaluate(), 3.0);

    pExpr.reset();
    EXPECT_EQ(pCosmic->GetRefCount(), 1);
    EXPECT_EQ(pDeclared->GetRefCount(), 0);
}

// A temporary expression takes its local variables, literals and undeclared
// datums with it.
TEST_F(ExpressionTest, LocalVariablesDieWithTheExpression)
{
    m_executor.GetResolver(YXRC_REAL_OPTIMIZED);  // made once, lives with the executor
    const long lLiveBefore = CYXObject::sm_lYXObjectCount.load();
    {
        auto pExpr = Build("@x#d5!9015.2;@y#d1!9015.2;@z@x!9001.2;@q;");
        EXPECT_EQ(pExpr->m_lErrorState, kErrUndefinedVariable);  // z is never declared
        ASSERT_NE(pExpr->GetSymbol("x"), nullptr);
        ASSERT_NE(pExpr->GetSymbol("y"), nullptr);
        EXPECT_EQ(pExpr->m_pFirstLocal, pExpr->GetSymbol("x"));
        EXPECT_EQ(pExpr->m_pLastLocal, pExpr->GetSymbol("y"));
        EXPECT_GT(CYXObject::sm_lYXObjectCount.load(), lLiveBefore);
    }
    EXPECT_EQ(CYXObject::sm_lYXObjectCount.load(), lLiveBefore);
}

// The body of a user-defined operator: names equal to a parameter name bind to
// the caller's datums (the last of equal names wins). The body neither deletes
// them nor touches their reference counts, also for a table variable.
TEST_F(ExpressionTest, ParametersBindToTheCallersDatums)
{
    CYXDatum* pTableVariable = NewVariable("t", 10);
    m_pCosmic->AddSymbol(pTableVariable);
    pTableVariable->SetScope('C');
    CYXExpression caller;
    CYXDatum* pA = NewVariable("first", 2);
    CYXDatum* pC = NewVariable("third", 5);
    for (CYXDatum* pLiteral : {pA, pC})
    {
        pLiteral->SetExpressionOwned(true);  // literals of the calling expression
        pLiteral->SetOwner(&caller);
    }
    CYXDatum* pParameters[] = {pA, pTableVariable, pC};

    CYXOpInfo info("twice");
    static const char kNames[] = "a\0b\0a";
    info.m_lParameterCount = 3;
    info.m_lParameterNamesSize = sizeof(kNames);
    info.m_szParameterNames = static_cast<char*>(malloc(sizeof(kNames)));
    memcpy(info.m_szParameterNames, kNames, sizeof(kNames));
    info.m_plParameterNameOffsets = static_cast<long*>(malloc(3 * sizeof(long)));
    const long kOffsets[] = {0, 2, 4};
    memcpy(info.m_plParameterNameOffsets, kOffsets, sizeof(kOffsets));
    info.m_szPostfixBody = strdup("@a@b!9001.2;");

    {
        auto pExpr = NewExpression();
        pExpr->SetParsedExpression(&info, pParameters, 3, false);
        ASSERT_EQ(pExpr->m_lErrorState, 0);
        EXPECT_EQ(pExpr->GetOperandByIndex(0), pC);
        EXPECT_EQ(pExpr->GetOperandByIndex(1), pTableVariable);
        EXPECT_EQ(pTableVariable->GetRefCount(), 0);
        EXPECT_EQ(pExpr->Evaluate(), 15.0);
    }
    EXPECT_EQ(pTableVariable->GetRefCount(), 0);
    EXPECT_EQ(RealOf(pC), 5.0);  // still alive
    delete pA;
    delete pC;
}

// ---------------------------------------------------------------------------
// Verification

struct SVerifyCase
{
    const char* szPostfix;
    long lError;
    long lProbe;        // operator whose calls are counted
    int iVerifyCalls;   // VerifyOperands calls it received
};

// The budget allows last + 2 passes: an operator that always asks again
// fails with 3290, one that always mismatches fails with 3090 in the last pass.
TEST_F(ExpressionTest, VerificationPassBudget)
{
    const SVerifyCase kCases[] = {
        {"!9010.0;", kErrTooManySubstitutions, 0, 2},
        {"#d1#d2!9001.2;!9010.0;", kErrTooManySubstitutions, 1, 3},
        {"!9011.0;", kErrTypeMismatch, 0, 2},
        {"!9011.0;#d1#d2!9001.2;!9002.0;", kErrTooFewOperands, 0, 0},  // a hard error ends the first pass
        {"#d1#d2!9001.2;#d3!9002.1;!9011.0;", kErrTypeMismatch, 2, 4},
        {"#d1#d2!9001.2;", 0, 0, 1},
    };
    for (const SVerifyCase& c : kCases)
    {
        auto pExpr = Build(c.szPostfix);
        EXPECT_EQ(pExpr->m_lErrorState, c.lError) << c.szPostfix;
        EXPECT_EQ(OpAt(*pExpr, c.lProbe)->m_iVerifyCalls, c.iVerifyCalls) << c.szPostfix;
    }
}

struct SComplexCase
{
    const char* szPostfix;
    bool bAllow;
    bool bForce;
    long lError;
    bool bComplex;
};

// 3480 makes the expression complex whatever the settings; 3140 only when
// complex results are allowed or forced.
TEST_F(ExpressionTest, ComplexVerdictsOfVerification)
{
    const SComplexCase kCases[] = {
        {"!9012.0;", false, false, 0, true},
        {"!9012.0;", true, false, 0, true},
        {"!9013.0;", false, false, kErrResultIsComplex, false},
        {"!9013.0;", true, false, 0, true},
        {"!9013.0;", false, true, 0, true},
        {"#d1#d2!9001.2;", false, false, 0, false},
    };
    for (const SComplexCase& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.szPostfix << c.bAllow << c.bForce);
        m_executor.SetAllowComplexResults(c.bAllow);
        if (c.bForce)
            m_executor.SetForceComplexResults(true);
        auto pExpr = Build(c.szPostfix);
        EXPECT_EQ(pExpr->m_lErrorState, c.lError);
        EXPECT_EQ(pExpr->m_bComplex, c.bComplex);
        ASSERT_NE(pExpr->m_pResolver, nullptr);
        EXPECT_TRUE(pExpr->m_pResolver->HasClassTag(c.bComplex ? kTagCYXComplexBaselineResolver
                                                               : kTagCYXRealOptimizedResolver));
        m_executor.SetAllowComplexResults(false);
    }
}

// The substitute takes the place, the operands (in order) and the result
// datum of the operator it replaces, so the operator that reads that result
// keeps it; at verification the datum is retyped for its new operator. While
// the text is read, the result is taken from the substitute.
TEST_F(ExpressionTest, SubstituteTakesOverOperandsAndResult)
{
    // The reader of the first is verified before the retyping, and so again
    // after it; the second is replaced before its reader exists.
    const struct
    {
        const char* szPostfix;
        int iReaderVerifyCalls;
    } kCases[] = {{"#d1#d2!9014.2#d3!9004.2;", 2}, {"#d1#d2!9016.2#d3!9004.2;", 1}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szPostfix);
        auto pExpr = Build(c.szPostfix);
        EXPECT_EQ(pExpr->m_lErrorState, 0);
        CYXOperator* pSubstitute = pExpr->GetOperatorByIndex(0);
        EXPECT_EQ(pSubstitute->m_lOperatorID, 9003);
        EXPECT_EQ(pSubstitute->GetParentObject(), pExpr.get());
        EXPECT_EQ(RealOf(pSubstitute->GetOperandByIndex(0)), 1.0);
        EXPECT_EQ(RealOf(pSubstitute->GetOperandByIndex(1)), 2.0);
        EXPECT_TRUE(pSubstitute->m_bOwnsResult);
        EXPECT_EQ(pExpr->GetOperatorByIndex(1)->GetOperandByIndex(0), pSubstitute->m_pResult);
        EXPECT_EQ(pSubstitute->m_pResult->GetDatumType(), YXDT_BOOLEAN);
        EXPECT_EQ(OpAt(*pExpr, 1)->m_iVerifyCalls, c.iReaderVerifyCalls);
    }
}

// ---------------------------------------------------------------------------
// Optimisation and finalisation

TEST_F(ExpressionTest, OptimisationSubstituteKeepsTheResultUnverified)
{
    auto pExpr = Build("#d1#d2!9018.2#d3!9001.2;", true);
    ASSERT_EQ(pExpr->m_lErrorState, 0);
    CYXOperator* pSubstitute = pExpr->GetOperatorByIndex(0);
    EXPECT_EQ(pSubstitute->m_lOperatorID, 9003);
    EXPECT_FALSE(pSubstitute->m_bVerified);
    EXPECT_TRUE(pSubstitute->m_bFinalized);
    EXPECT_TRUE(pSubstitute->m_bOwnsResult);
    EXPECT_EQ(pExpr->GetOperatorByIndex(1)->GetOperandByIndex(0), pSubstitute->m_pResult);
    EXPECT_EQ(pExpr->m_ppResults[0], pSubstitute->m_pResult);
    EXPECT_EQ(pExpr->m_pppOperandLists[0], pSubstitute->m_ppOperands);
    EXPECT_EQ(OpAt(*pExpr, 1)->m_iOptimizeCalls, 1);
}

TEST_F(ExpressionTest, OptimisationPassBudget)
{
    const struct
    {
        const char* szPostfix;
        bool bOptimize;
        long lError;
        long lProbe;
        int iOptimizeCalls;
    } kCases[] = {
        {"!9017.0;", true, kErrTooManySubstitutions, 0, 2},
        {"#d1#d2!9001.2;!9017.0;", true, kErrTooManySubstitutions, 1, 3},
        {"!9019.0;", true, kErrResultUndefined, 0, 1},
        {"!9017.0;", false, 0, 0, 0},
    };
    for (const auto& c : kCases)
    {
        auto pExpr = Build(c.szPostfix, c.bOptimize);
        EXPECT_EQ(pExpr->m_lErrorState, c.lError) << c.szPostfix;
        EXPECT_EQ(OpAt(*pExpr, c.lProbe)->m_iOptimizeCalls, c.iOptimizeCalls) << c.szPostfix;
    }
}

// Contexts on several threads bind names through the shared cosmic table and
// declare into it at the same time; every reference they took comes back.
TEST_F(ExpressionTest, ContextsShareTheCosmicTableAcrossThreads)
{
    CYXDatum* pShared = NewVariable("c", 3);
    m_pCosmic->AddSymbol(pShared);
    const int kThreads = 4;
    const int kRounds = 50;
    std::vector<std::thread> vThreads;
    std::vector<double> vSums(kThreads, 0.0);
    for (int t = 0; t < kThreads; t++)
    {
        vThreads.emplace_back([this, t, &vSums] {
            CYXExecutor executor;
            executor.SetDefaultVariableScope('C');
            CYXSymbolTable global;
            global.SetParentObject(m_pCosmic);
            for (int r = 0; r < kRounds; r++)
            {
                CYXExpression expression;
                expression.SetCosmicSymbolTable(m_pCosmic);
                expression.SetGlobalSymbolTable(&global);
                expression.SetOperatorFactory(&m_factory);
                expression.SetParentObject(&executor);
                const std::string name = "n" + std::to_string(t) + "_" + std::to_string(r);
                expression.SetParsedExpression(("@" + name + "#d1!9015.2;@c@c!9001.2;").c_str(), false);
                vSums[static_cast<size_t>(t)] += expression.Evaluate();
            }
        });
    }
    for (std::thread& thread : vThreads)
        thread.join();
    for (double dSum : vSums)
        EXPECT_EQ(dSum, 6.0 * kRounds);
    EXPECT_EQ(pShared->GetRefCount(), 0);
    EXPECT_NE(m_pCosmic->GetSymbol("n3_49", true), nullptr);
}

// Another context deletes a cosmic variable whenever nobody holds a
// reference on it, under the shared-tables lock, as variable deletion does.
// Builds that bind or declare the name meanwhile must take their reference in
// the same locked step as the lookup or the declaration, and give it back
// under the lock too, or the deletion can free the datum in between (the
// sanitizer builds report it).
TEST_F(ExpressionTest, ReferencesAreTakenBeforeAnotherContextCanDelete)
{
    std::atomic<bool> bStop(false);
    // Every other round the name stays absent, so builds also declare it.
    std::thread deleter([this, &bStop] {
        for (long lRound = 0; !bStop; lRound++)
        {
            CYXSharedTablesLock lock;
            m_pCosmic->DeleteSymbol("c", true);
            if (lRound % 2 == 0 && m_pCosmic->GetSymbol("c", true) == nullptr)
                m_pCosmic->AddSymbol(NewVariable("c", 1));
        }
    });
    m_executor.SetDefaultVariableScope('C');
    const int kRounds = 2000;
    int iBound = 0;
    for (int r = 0; r < kRounds; r++)
    {
        // Binds c when it is there; otherwise declares it into the cosmic table.
        auto pExpr = Build("@c#d1!9015.2;");
        iBound += pExpr->m_lErrorState == 0;
    }
    bStop = true;
    deleter.join();
    EXPECT_EQ(iBound, kRounds);
}

TEST_F(ExpressionTest, EmptyTextBuildsAnEmptyProgram)
{
    auto pExpr = Build("");
    EXPECT_EQ(pExpr->m_lErrorState, 0);
    EXPECT_EQ(pExpr->m_lOperatorCount, 0);
    EXPECT_EQ(pExpr->m_lOperandCount, 0);
    EXPECT_EQ(pExpr->GetOperatorByIndex(0), nullptr);
    EXPECT_EQ(pExpr->GetOperandByIndex(-1), nullptr);
    EXPECT_EQ(pExpr->Resolve(), 0);
}
} // namespace
