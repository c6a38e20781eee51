// Constant keywords, the last result and the folded numeric constant.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "YXConstantOperators.h"
#include "YXDatum.h"
#include "YXExecutor.h"
#include "YXExpression.h"
#include "YXOperator.h"
#include "YXPostFixer.h"

namespace {

uint64_t Bits(double dValue)
{
    uint64_t ulBits;
    std::memcpy(&ulBits, &dValue, sizeof ulBits);
    return ulBits;
}

// A context that builds expression text the way the front door does, and
// whose last result a test sets directly.
class Constants : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_executor.Initialize()); }

    std::unique_ptr<CYXExpression> Build(const char* szText, bool bOptimize = false)
    {
        CYXPostFixer* pPostFixer = m_executor.m_pPostFixer;
        EXPECT_EQ(pPostFixer->ConvertExpression(szText), 0) << szText;
        auto pExpression = std::make_unique<CYXExpression>();
        pExpression->SetCosmicSymbolTable(CYXExecutor::sm_pCosmicSymTab);
        pExpression->SetGlobalSymbolTable(m_executor.m_pGlobalSymTab);
        pExpression->SetOperatorFactory(m_executor.m_pOperatorFactory);
        pExpression->SetParentObject(&m_executor);
        pExpression->SetParsedExpression(pPostFixer->GetPostfixText(), bOptimize);
        EXPECT_EQ(pExpression->m_lErrorState, 0) << szText;
        return pExpression;
    }

    // Runs the expression; its result datum, null on failure.
    static CYXDatum* Run(CYXExpression& expression, long lExpectedCode = 0)
    {
        EXPECT_EQ(expression.Resolve(), lExpectedCode);
        CYXDatum* pResult = nullptr;
        return lExpectedCode == 0 && expression.GetResult(&pResult) ? pResult : nullptr;
    }

    static double Part(CYXDatum* pDatum, long lPart)
    {
        return *static_cast<double*>(pDatum->GetValue(lPart, false));
    }

    void SetLast(char cType, double dReal = 0.0, double dImag = 0.0)
    {
        // The value "last" reads, as a run that records one (or a new
        // context, 'X') leaves it.
        m_executor.m_cLastValueType = cType;
        m_executor.m_dLastValueReal = dReal;
        m_executor.m_dLastValueImag = dImag;
    }

    CYXExecutor m_executor;
};

TEST_F(Constants, NumbersAreExactBitPatterns)
{
    struct SCase
    {
        const char* szText;
        uint64_t ulBits;
    };
    const SCase kCases[] = {
        {"pi", 0x400921FB54442D18ULL},
        {"phi", 0x3FF9E3779B97F4A8ULL},
        {"euler", 0x3FE2788CFC6FB619ULL},
    };
    for (const SCase& c : kCases) {
        for (bool bComplex : {false, true}) {
            m_executor.SetForceComplexResults(bComplex);
            auto pExpression = Build(c.szText);
            CYXDatum* pResult = Run(*pExpression);
            ASSERT_NE(pResult, nullptr) << c.szText;
            EXPECT_EQ(Bits(Part(pResult, 0)), c.ulBits) << c.szText;
            EXPECT_EQ(Part(pResult, 1), 0.0) << c.szText;
        }
    }
}

// The complex step clears the imaginary part of a result that is complex.
TEST_F(Constants, ComplexStepClearsImaginaryPart)
{
    CYXPiOperator pi;
    pi.CreateOperandList(0);
    CYXDatum* pResult = pi.SetResultOperand(nullptr);
    ASSERT_EQ(pResult->GetDatumType(), YXDT_REAL);
    const double dStale = 5.0;
    pResult->SetValue(1, &dStale);
    ASSERT_EQ(pResult->GetDatumType(), YXDT_COMPLEX);
    long pc = 0;
    ASSERT_EQ(pi.DoComplexOperation(pc), 0);
    EXPECT_EQ(pc, 1);
    EXPECT_EQ(Part(pResult, 1), 0.0);
}

TEST_F(Constants, TrueAndFalseAreBooleans)
{
    struct SCase
    {
        const char* szText;
        unsigned char ucByte;
    };
    for (const SCase& c : {SCase{"true", 1}, SCase{"false", 0}}) {
        auto pExpression = Build(c.szText);
        CYXDatum* pResult = Run(*pExpression);
        ASSERT_NE(pResult, nullptr);
        EXPECT_EQ(pResult->GetDatumType(), YXDT_BOOLEAN) << c.szText;
        EXPECT_EQ(*static_cast<unsigned char*>(pResult->GetValue(0, false)), c.ucByte) << c.szText;
        EXPECT_EQ(pExpression->m_ppOperators[0]->GetReturnClass(), YXDT_BOOLEAN);
    }
}

TEST_F(Constants, LastReadsTheLastResult)
{
    SetLast('X');
    auto pNone = Build("last");
    CYXDatum* pResult = Run(*pNone);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(Part(pResult, 0), 0.0);

    SetLast('N', 42.5);
    auto pNumber = Build("last * 2");
    pResult = Run(*pNumber);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(Part(pResult, 0), 85.0);

    SetLast('B');
    m_executor.m_bLastValueBool = true;
    auto pBoolean = Build("last");
    pResult = Run(*pBoolean);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(pResult->GetDatumType(), YXDT_BOOLEAN);
    EXPECT_EQ(*static_cast<unsigned char*>(pResult->GetValue(0, false)), 1);
}

// A last text up to the string result's capacity less one is read whole; a
// longer one is refused with 3100, never cut.
TEST_F(Constants, LastTextLongerThanItsCapacityIsRefused)
{
    SetLast('S');
    const std::string sFits(255, 'a');
    std::strncpy(m_executor.m_szLastValueText, sFits.c_str(), CYXExecutor::kBufferSize - 1);
    auto pExpression = Build("last");
    CYXDatum* pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    ASSERT_EQ(pResult->GetDatumType(), YXDT_STRING);
    EXPECT_EQ(static_cast<const char*>(pResult->GetValue(0, false)), sFits);
    const std::string sLong(1000, 'a');
    std::strncpy(m_executor.m_szLastValueText, sLong.c_str(), CYXExecutor::kBufferSize - 1);
    Run(*Build("last"), kErrOverflow);
}

TEST_F(Constants, ComplexLastNeedsComplexResults)
{
    SetLast('C', 1.0, 2.0);
    auto pReal = Build("last");
    Run(*pReal, kErrResultIsComplex);

    m_executor.SetAllowComplexResults(true);
    auto pComplex = Build("last * 2");
    CYXDatum* pResult = Run(*pComplex);
    ASSERT_NE(pResult, nullptr);
    ASSERT_EQ(pResult->GetDatumType(), YXDT_COMPLEX);
    EXPECT_EQ(Part(pResult, 0), 2.0);
    EXPECT_EQ(Part(pResult, 1), 4.0);
}

// A kept expression built while the last result was a number runs after the
// kind changed: its result takes each new kind and stays within its storage.
TEST_F(Constants, KeptLastFollowsTheKindOfTheLastResult)
{
    m_executor.SetAllowComplexResults(true);
    SetLast('N', 3.0);
    auto pExpression = Build("last", true);
    CYXDatum* pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(Part(pResult, 0), 3.0);

    SetLast('S');
    std::snprintf(m_executor.m_szLastValueText, CYXExecutor::kBufferSize, "%s", "text result");
    pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    ASSERT_EQ(pResult->GetDatumType(), YXDT_STRING);
    EXPECT_STREQ(static_cast<const char*>(pResult->GetValue(0, false)), "text result");
    EXPECT_EQ(pResult->GetDatumAtomSize(), CYXDatum::kDefaultStringCapacity);

    SetLast('B');
    m_executor.m_bLastValueBool = true;
    pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    ASSERT_EQ(pResult->GetDatumType(), YXDT_BOOLEAN);
    EXPECT_EQ(*static_cast<unsigned char*>(pResult->GetValue(0, false)), 1);

    SetLast('C', 1.0, -1.0);
    pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    ASSERT_EQ(pResult->GetDatumType(), YXDT_COMPLEX);
    EXPECT_EQ(Part(pResult, 0), 1.0);
    EXPECT_EQ(Part(pResult, 1), -1.0);

    // Back to a number: the complex datum stays, its imaginary part cleared.
    SetLast('N', 2.0);
    pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(Part(pResult, 0), 2.0);
    EXPECT_EQ(Part(pResult, 1), 0.0);
}

// An operator that takes the result of last was verified for its old kind:
// a value of another kind is refused rather than read as the wrong type.
TEST_F(Constants, KeptLastRefusesAKindItsReaderCannotTake)
{
    SetLast('N', 3.0);
    auto pExpression = Build("last + 1", true);
    CYXDatum* pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(Part(pResult, 0), 4.0);

    SetLast('B');
    Run(*pExpression, kErrTypeMismatch);
    SetLast('S');
    Run(*pExpression, kErrTypeMismatch);

    SetLast('N', 5.0);
    pResult = Run(*pExpression);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(Part(pResult, 0), 6.0);
}

// The folded constant keeps the datum it is given, value and all, and marks
// it read-only; its operand count is that of the operator it replaced.
TEST_F(Constants, NumericConstantKeepsItsDatum)
{
    CYXNumericConstantOperator folded;
    CYXDatum operand;
    folded.CreateOperandList(2);
    folded.AssignOperand(&operand);
    folded.AssignOperand(&operand);
    auto* pDatum = new CYXDatum();
    pDatum->SetDatumType(YXDT_REAL);
    const double dValue = 6.0;
    pDatum->SetValue(0, &dValue);
    ASSERT_EQ(folded.SetResultOperand(pDatum), pDatum);
    EXPECT_TRUE(pDatum->IsReadOnly());
    EXPECT_EQ(folded.GetOperandsNeeded(), 2);
    EXPECT_EQ(folded.VerifyOperands(), 0);
    long pc = 3;
    ASSERT_EQ(folded.DoOperation(pc), 0);
    EXPECT_EQ(pc, 4);
    EXPECT_EQ(Part(pDatum, 0), 6.0);
}

} // namespace
