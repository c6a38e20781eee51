#include "YXExpression.h"

#include "YXAllocation.h"
#include "YXConvert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "YXExecutor.h"
#include "YXIntrusiveList.h"
#include "YXOpInfo.h"
#include "YXOperator.h"
#include "YXOperatorFactory.h"
#include "YXPostFixer.h"
#include "YXRealOptimizedResolver.h"
#include "YXResolver.h"
#include "YXSymbolTable.h"
#include "YXYaxenAPI.h"

namespace {
// Largest operator id the reader takes (it fits a 32-bit long); a larger one
// names no operator.
constexpr long kMaxOperatorID = 999999999L;

CYXDatum* ResultOf(const CYXOperator* pOp)
{
    return pOp != nullptr ? pOp->m_pResult : nullptr;
}

CYXDatum* AsDatum(CYXObject* pObject)
{
    if (pObject == nullptr || !pObject->HasClassTag(kTagCYXDatum))
        return nullptr;
    return static_cast<CYXDatum*>(pObject);
}

// An argument a caller passed that names no storage: a literal or an
// operator's result, which have no name, and not an array element (a view).
// A body that changes such a parameter would change the caller's constant or
// temporary, so the body is built as if the value stood there itself.
bool IsTemporaryArgument(CYXDatum& rParameter)
{
    const char* szName = rParameter.GetDatumName();
    return !rParameter.IsProxy() && (szName == nullptr || szName[0] == '\0');
}

// One element of postfix text: its marker and its text (for a string, the
// content bytes), which is not terminated in place.
struct SElement
{
    char cMarker;
    const char* pText;
    long lLength;
};

// Reads the element at lPos strictly and moves lPos past it; 3030 for a
// string whose length is missing or runs past the text.
long ReadElement(const char* szText, long lEnd, long& lPos, SElement& element)
{
    SYXElementView view;
    if (!YXReadPostfixElement(szText, lPos, lEnd, true, view))
        return kErrBadExpression;
    element = {view.cMarker, szText + view.lText, view.lTextLength};
    lPos = view.lEnd;
    return 0;
}
}  // namespace

// ---------------------------------------------------------------------------
// Reading postfix text into operators and operands (the building pass).

class CYXExpression::CBuilder
{
public:
    CBuilder(CYXExpression& expression, CYXOpInfo* pInfo, CYXDatum** ppParameters, long lParameters)
        : m_rExpr(expression), m_pInfo(pInfo), m_ppParameters(ppParameters), m_lParameters(lParameters),
          m_lCapacity(expression.m_lOperandCount + expression.m_lOperatorCount + 1)
    {
    }

    // Reads every element in order; stops at the first failure and returns it.
    long Run(const char* szText, long lEnd);
    // Allocates the work stack once, large enough never to grow; false when
    // memory runs out.
    bool Prepare();

private:
    long AddOperator(const SElement& element);
    long TemporaryTargetError(long lID, long lCount) const;
    long AddNumber(const SElement& element);
    long AddString(const SElement& element);
    long AddName(const SElement& element);
    long AddOperand(CYXDatum* pDatum, bool bReserved, bool bPush, bool bTemporary = false);
    long VerifyAtParse(long lIndex);
    void EndStatement();
    CYXDatum* FindParameter(const char* szName, long lLength) const;
    CYXDatum* ReserveFromTables(const char* szName);
    CYXDatum* NewDatum(long& lError, bool bLiteral);

    CYXExpression& m_rExpr;
    CYXOpInfo* m_pInfo;
    CYXDatum** m_ppParameters;
    long m_lParameters;
    long m_lCapacity;
    // A value waiting for its operator; a temporary is an operator's result
    // (not an array element, which names storage).
    struct SStackValue
    {
        CYXDatum* pDatum;
        bool bTemporary;
        // A parameter of a body, bound to a caller's literal or result.
        bool bTemporaryArgument;
    };
    std::vector<SStackValue> m_vStack;
    long m_lNextOperator = 0;
    long m_lNextOperand = 0;
    // The statement being read: does it hold an element, an operator, and
    // which operand entry came last in it.
    bool m_bStatementStarted = false;
    bool m_bStatementHasOperator = false;
    long m_lStatementOperand = -1;
};

namespace {
// The longest element text of each kind; kinds not listed have no limit here.
struct SYXElementLimit
{
    char cMarker;
    long lMaxLength;
};
constexpr SYXElementLimit kElementLimits[] = {
    {'#', CYXExpression::kMaxElementText},    // number: radix letter and digits
    {'$', CYXExpression::kMaxStringLiteral},  // string literal: its content
    {'@', CYXExpression::kMaxNameLength},     // name
};
}  // namespace

long CYXExpression::ElementLengthError(char cMarker, long lLength)
{
    for (const SYXElementLimit& sLimit : kElementLimits)
        if (sLimit.cMarker == cMarker)
            return lLength > sLimit.lMaxLength ? kErrOverflow : kNoError;
    return kNoError;
}

bool CYXExpression::CBuilder::Prepare()
{
    try
    {
        m_vStack.reserve(static_cast<size_t>(m_lCapacity));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

long CYXExpression::CBuilder::Run(const char* szText, long lEnd)
{
    for (long lPos = 0; lPos < lEnd;)
    {
        SElement element;
        long lError = ReadElement(szText, lEnd, lPos, element);
        if (lError == 0)
        {
            switch (element.cMarker)
            {
            case '!': lError = AddOperator(element); break;
            case '#': lError = AddNumber(element); break;
            case '$': lError = AddString(element); break;
            case '@': lError = AddName(element); break;
            case '&': lError = AddOperand(nullptr, false, false); break;
            case ';': EndStatement(); break;
            default: break;
            }
        }
        if (lError != 0)
            return lError;
    }
    EndStatement();
    return 0;
}

// The statement that ends decides what a run without exit yields: a statement
// of one lone operand yields that operand. No value crosses a statement end,
// so an operator short of operands after ";" fails verification.
void CYXExpression::CBuilder::EndStatement()
{
    if (m_bStatementStarted)
        m_rExpr.m_lResultOperand = m_bStatementHasOperator ? -1 : m_lStatementOperand;
    m_bStatementStarted = false;
    m_bStatementHasOperator = false;
    m_lStatementOperand = -1;
    m_vStack.clear();
}

// "!id.count": the factory makes the operator, which takes up to count values
// from the work stack (the last operand first) and gets its result datum.
// Operators that must be verified at once are verified here, over themselves
// and every operator before them; the result pushed is read back through the
// array, since verification may have put a substitute in the operator's place.
long CYXExpression::CBuilder::AddOperator(const SElement& element)
{
    m_bStatementStarted = true;
    m_bStatementHasOperator = true;
    const char* p = element.pText;
    long lLength = element.lLength;
    const bool bNegative = lLength > 0 && p[0] == '-';
    long lUsed = 0;
    long lID = YXReadDecimal(p + bNegative, lLength - bNegative, kMaxOperatorID, lUsed);
    if (lUsed == 0 || lID > kMaxOperatorID)
        return kErrUnimplemented;
    lID = bNegative ? -lID : lID;
    const char* pPoint = static_cast<const char*>(memchr(p, '.', static_cast<size_t>(lLength)));
    long lCount = 0;
    if (pPoint != nullptr)
        lCount = YXReadDecimal(pPoint + 1, lLength - (pPoint + 1 - p), m_lCapacity, lUsed);
    // More operands than the whole text could supply can never be filled.
    if (lCount > m_lCapacity)
        return kErrTooFewOperands;

    if (m_rExpr.m_pOperatorFactory == nullptr)
        return kErrUnimplemented;
    long lMakeError = 0;
    CYXOperator* pOp = m_rExpr.m_pOperatorFactory->MakeOperator(lID, m_rExpr.GetBuildArena(), lMakeError);
    if (pOp == nullptr)
        return lMakeError;
    const long lIndex = m_lNextOperator++;
    m_rExpr.m_ppOperators[lIndex] = pOp;
    pOp->SetParentObjectBelowRoot(&m_rExpr);
    if (pOp->CreateOperandList(lCount) != 0)
        return kErrOutOfMemory;
    // Only one-operand operators, assignments, insert and replace can change
    // an operand (too many operands for insert or replace fail verification).
    const bool bTextTarget = (lID == kOpInsert || lID == kOpReplace) && lCount <= pOp->GetOperandsMaximum();
    if (lCount == 1 || (lID >= kOpAssign && lID <= kOpExchange) || bTextTarget) {
        const long lTargetError = TemporaryTargetError(lID, lCount);
        if (lTargetError != kNoError)
            return lTargetError;
    }
    for (long k = 0; k < lCount && !m_vStack.empty(); k++)
    {
        pOp->AssignOperand(m_vStack.back().pDatum);
        m_vStack.pop_back();
    }
    pOp->SetResultOperand(nullptr);
    // A result without the storage its type needs (a text result whose buffer
    // was refused) could hold no value on any run.
    if (pOp->m_pResult != nullptr && pOp->m_pResult->LacksStorage())
        return kErrOutOfMemory;
    if (pOp->m_bVerifyAtParse)
    {
        const long lError = VerifyAtParse(lIndex);
        if (lError != 0)
            return lError;
    }
    // A keyword without operands whose result is void (a scope or complexity
    // keyword, a loop opener) leaves no value: "global x = 5" assigns to x.
    CYXDatum* pResult = m_rExpr.m_ppOperators[lIndex]->m_pResult;
    if (pResult != nullptr && !(lCount == 0 && pResult->GetDatumType() == YXDT_VOID))
        m_vStack.push_back(SStackValue{pResult, lID != kOpArrayIndex, false});
    return 0;
}

// An assignment that declares its target gives it the type of its source, so
// the operators before it are verified first: a "+" of strings becomes a
// concatenation there, and the new name is then a string, not a number.
// An operator that changes an operand needs storage there: ++ and -- their
// one operand, an assignment its target (<=> both). A bracket's or a
// factorial's result is a temporary, and changing it would report success
// while no variable changed; insert and replace their first operand fail as
// on a literal. "$+=" writes into any text's storage, a literal's or a
// result's too, by design, but not through a body's parameter into the
// caller's: a call never changes its caller's constants.
long CYXExpression::CBuilder::TemporaryTargetError(long lID, long lCount) const
{
    if (lCount < 1 || m_vStack.size() < static_cast<size_t>(lCount))
        return kNoError;
    const size_t nTarget = m_vStack.size() - static_cast<size_t>(lCount);
    if (lID == kOpInsert || lID == kOpReplace)
        return m_vStack[nTarget].bTemporary ? kErrTargetIsConstant : kNoError;
    if (lID == kOpConcatAssign)
        return m_vStack[nTarget].bTemporaryArgument ? kErrNotLValue : kNoError;
    if (lID >= kOpAssign && lID <= kOpExchange && lID != kOpConcatAssign) {
        const bool bBoth = lID == kOpExchange && lCount >= 2;
        return m_vStack[nTarget].bTemporary || (bBoth && m_vStack[nTarget + 1].bTemporary) ? kErrNotLValue : kNoError;
    }
    if (lCount == 1 && m_vStack.back().bTemporary && CYXOpInfo::GetBuiltInFacts(lID).bInPlace)
        return kErrTargetIsConstant;
    return kNoError;
}

long CYXExpression::CBuilder::VerifyAtParse(long lIndex)
{
    CYXOperator* pOp = m_rExpr.m_ppOperators[lIndex];
    const CYXDatum* pTarget = pOp->GetOperandByIndex(0);
    if (lIndex > 0 && pTarget != nullptr && pTarget->IsUndeclared()) {
        const long lError = m_rExpr.Verify(lIndex - 1);
        if (lError != 0)
            return lError;
    }
    return m_rExpr.Verify(lIndex);
}

// Literals live in the build's arena; names stay on the heap, since a
// declaration may hand them to a symbol table or the local chain.
CYXDatum* CYXExpression::CBuilder::NewDatum(long& lError, bool bLiteral)
{
    CYXDatum* pDatum = YXNewObject<CYXDatum>(bLiteral ? m_rExpr.GetBuildArena() : nullptr);
    lError = pDatum ? kNoError : kErrOutOfMemory;
    if (pDatum != nullptr)
    {
        pDatum->SetExpressionOwned(true);
        pDatum->SetOwner(&m_rExpr);
    }
    return pDatum;
}

// "#" and the digit text: a read-only real literal owned by the expression.
long CYXExpression::CBuilder::AddNumber(const SElement& element)
{
    if (const long lError = ElementLengthError('#', element.lLength))
        return lError;
    char szDigits[kMaxElementText + 1];
    memcpy(szDigits, element.pText, static_cast<size_t>(element.lLength));
    szDigits[element.lLength] = '\0';
    bool bInteger = false;
    bool bSecond = false;
    const double dValue = YXU_ConvertNumberToBaseTen(szDigits, bInteger, bSecond);

    long lError = 0;
    CYXDatum* pDatum = NewDatum(lError, true);
    if (pDatum == nullptr)
        return lError;
    pDatum->SetDatumType(YXDT_REAL);
    if (pDatum->GetValue(0, false) == nullptr)
    {
        CYXObject::Destroy(pDatum);
        return kErrOutOfMemory;
    }
    pDatum->SetValue(0, &dValue);
    pDatum->SetReadOnly(true);
    pDatum->SetIntegerLiteral(bInteger);
    pDatum->SetSecondLiteralFlag(bSecond);
    return AddOperand(pDatum, false, true);
}

// "$n:" and n bytes: a read-only string literal of the default capacity; a
// text that does not fit it is refused (3100), never cut.
long CYXExpression::CBuilder::AddString(const SElement& element)
{
    if (const long lLengthError = ElementLengthError('$', element.lLength))
        return lLengthError;
    long lError = 0;
    CYXDatum* pDatum = NewDatum(lError, true);
    if (pDatum == nullptr)
        return lError;
    pDatum->SetDatumType(YXDT_STRING);
    const long lCapacity = pDatum->GetDatumAtomSize();
    if (pDatum->GetValue(0, false) == nullptr || lCapacity < 1)
    {
        CYXObject::Destroy(pDatum);
        return kErrOutOfMemory;
    }
    if (element.lLength > lCapacity - 1) {
        CYXObject::Destroy(pDatum);
        return kErrOverflow;
    }
    const long lKept = element.lLength;
    char* szText = static_cast<char*>(YXMalloc(static_cast<size_t>(lKept) + 1));
    if (szText == nullptr)
    {
        CYXObject::Destroy(pDatum);
        return kErrOutOfMemory;
    }
    memcpy(szText, element.pText, static_cast<size_t>(lKept));
    szText[lKept] = '\0';
    pDatum->SetValue(0, szText);
    free(szText);
    pDatum->SetReadOnly(true);
    return AddOperand(pDatum, false, true);
}

// "@name": a parameter (op-info form), a local variable, a variable of the
// global table (or its parent, the cosmic table), a cosmic variable, or else
// a new undeclared datum that a declaration may confirm later.
long CYXExpression::CBuilder::AddName(const SElement& element)
{
    if (const long lError = ElementLengthError('@', element.lLength))
        return lError;
    char szName[kMaxNameLength + 1];
    memcpy(szName, element.pText, static_cast<size_t>(element.lLength));
    szName[element.lLength] = '\0';

    if (CYXDatum* pParameter = FindParameter(szName, element.lLength))
        return AddOperand(pParameter, false, true, IsTemporaryArgument(*pParameter));
    if (CYXDatum* pLocal = m_rExpr.GetSymbol(szName))
        return AddOperand(pLocal, false, true);
    if (CYXDatum* pVariable = ReserveFromTables(szName))
        return AddOperand(pVariable, true, true);
    long lError = 0;
    CYXDatum* pDatum = NewDatum(lError, false);
    if (pDatum == nullptr)
        return lError;
    if (!pDatum->SetDatumName(szName)) {
        CYXObject::Destroy(pDatum);
        return kErrOutOfMemory;
    }
    pDatum->SetUndeclared(true);
    return AddOperand(pDatum, false, true);
}

// The last of equal parameter names wins.
CYXDatum* CYXExpression::CBuilder::FindParameter(const char* szName, long lLength) const
{
    if (m_pInfo == nullptr || m_ppParameters == nullptr || m_pInfo->m_szParameterNames == nullptr ||
        m_pInfo->m_plParameterNameOffsets == nullptr)
        return nullptr;
    const long lCount = m_pInfo->m_lParameterCount < m_lParameters ? m_pInfo->m_lParameterCount : m_lParameters;
    const long lSize = m_pInfo->m_lParameterNamesSize;
    CYXDatum* pFound = nullptr;
    for (long j = 0; j < lCount; j++)
    {
        const long lOffset = m_pInfo->m_plParameterNameOffsets[j];
        if (lOffset < 0 || lOffset > lSize - lLength - 1 || m_ppParameters[j] == nullptr)
            continue;
        const char* szParameter = m_pInfo->m_szParameterNames + lOffset;
        if (memcmp(szParameter, szName, static_cast<size_t>(lLength)) == 0 && szParameter[lLength] == '\0')
            pFound = m_ppParameters[j];
    }
    return pFound;
}

// The reference is taken under the shared tables' read lock, together with
// the lookup, so another context cannot delete the variable (which it may do
// only while nobody holds a reference) between the two.
CYXDatum* CYXExpression::CBuilder::ReserveFromTables(const char* szName)
{
    CYXSharedTablesReadLock lock;
    CYXDatum* pDatum = nullptr;
    if (m_rExpr.m_pGlobalSymTab != nullptr)
        pDatum = AsDatum(m_rExpr.m_pGlobalSymTab->GetSymbol(szName, false));
    if (pDatum == nullptr && m_rExpr.m_pCosmicSymTab != nullptr)
        pDatum = AsDatum(m_rExpr.m_pCosmicSymTab->GetSymbol(szName, false));
    if (pDatum != nullptr)
        pDatum->ReserveRef();
    return pDatum;
}

// Stores the next operand entry ("&" stores null and pushes nothing). A
// temporary is a value no variable holds: a parameter bound to one stays one.
long CYXExpression::CBuilder::AddOperand(CYXDatum* pDatum, bool bReserved, bool bPush, bool bTemporary)
{
    m_bStatementStarted = true;
    const long lIndex = m_lNextOperand++;
    m_rExpr.m_ppOperands[lIndex] = pDatum;
    m_rExpr.m_pbReserved[lIndex] = bReserved;
    if (bPush)
    {
        m_lStatementOperand = lIndex;
        m_vStack.push_back(SStackValue{pDatum, bTemporary, bTemporary});
    }
    else
    {
        m_bStatementHasOperator = true;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Construction and the build

CYXExpression::CYXExpression()
    : m_lProgramCounter(0), m_lErrorState(0), m_pCosmicSymTab(nullptr), m_pGlobalSymTab(nullptr),
      m_pFirstLocal(nullptr), m_pLastLocal(nullptr), m_cNextSymbolScope('D'), m_cNextSymbolComplexity('D'),
      m_eDefaultNumericType(YXDT_REAL), m_bComplex(false), m_pOperatorFactory(nullptr),
      m_szParsedExpression(nullptr), m_lOperandCount(0), m_ppOperands(nullptr), m_pppOperandLists(nullptr),
      m_ppResults(nullptr), m_lOperatorCount(0), m_ppOperators(nullptr), m_lExitIndex(-1), m_pResolver(nullptr),
      m_pbReserved(nullptr), m_lResultOperand(-1), m_bBuilt(false)
{
    SetClassTag(kTagCYXExpression);
}

CYXExpression::~CYXExpression()
{
    DestroyTokenLists();
    DestroyParsedExpression();
    DeleteLocals();
    if (m_pArenaLender != nullptr && m_pArenaLender->GetBytesHeld() == 0) {
        m_arena.Rewind(kKeptArenaBytes);
        m_pArenaLender->TakeBlocks(m_arena);
    }
}

void CYXExpression::BorrowArena(CYXArena* pLender, CYXArenaSpare* pSpare)
{
    m_pArenaLender = pLender;
    if (pLender != nullptr && m_arena.GetBytesHeld() == 0)
        m_arena.TakeBlocks(*pLender);
    // Its blocks come and go with each evaluation: a long text takes large
    // pages rather than faulting in small ones.
    m_arena.SetSpare(pLender != nullptr ? pSpare : nullptr);
}

// Zero-filled room for lCount items in the arena (one more, so that an empty
// program still has an array).
template <class T>
T* CYXExpression::NewArray(long lCount)
{
    return static_cast<T*>(m_arena.AllocateZeroed(static_cast<size_t>(lCount) + 1, sizeof(T)));
}

void CYXExpression::SetParsedExpression(const char* szPostfix, bool bOptimize)
{
    BuildFromText(szPostfix, nullptr, nullptr, 0, bOptimize);
}

void CYXExpression::BuildFromLentText(const char* szPostfix)
{
    BuildFromText(szPostfix, nullptr, nullptr, 0, false, true);
}

void CYXExpression::SetParsedExpression(CYXOpInfo* pInfo, CYXDatum** ppParameters, long lCount, bool bOptimize)
{
    BuildFromText(pInfo ? pInfo->m_szPostfixBody : nullptr, pInfo, ppParameters, lCount, bOptimize);
}

// Read, verify, optimise when asked, finalise, link; the resolver is chosen
// whatever the outcome. A rebuild starts from scratch (local variables stay).
void CYXExpression::BuildFromText(const char* szPostfix, CYXOpInfo* pInfo, CYXDatum** ppParameters, long lCount,
                                  bool bOptimize, bool bLentText)
{
    m_bBuilt = false;
    m_bComplex = false;
    m_bStraightLine = false;
    m_lExitIndex = -1;
    m_bBuilding = true;
    m_lVerifiedBelow = 0;
    DestroyParsedExpression();
    m_bTextLent = bLentText && szPostfix != nullptr;
    m_szParsedExpression = m_bTextLent ? const_cast<char*>(szPostfix) : YXDuplicateText(szPostfix ? szPostfix : "");
    if (m_szParsedExpression == nullptr)
    {
        DestroyTokenLists();
        m_lErrorState = kErrOutOfMemory;
    }
    // A container that cannot grow ends the build here, so that a body built
    // while its caller runs never unwinds through the caller.
    try {
        if (m_szParsedExpression != nullptr)
            CreateTokenLists(pInfo, ppParameters, lCount);
        if (m_lErrorState == 0)
            Verify(m_lOperatorCount - 1);
        if (m_lErrorState == 0 && bOptimize)
            Optimize();
        if (m_lErrorState == 0)
            Finalize();
        if (m_lErrorState == 0)
            Link();
    } catch (const std::bad_alloc&) {
        m_lErrorState = kErrOutOfMemory;
    }
    m_bBuilt = (m_lErrorState == 0);
    m_bUsesCosmic = RefersToCosmicVariable();
    ChooseResolver();
    m_bBuilding = false;
    if (m_bTextLent)
        DestroyParsedExpression();
}

// Every variable the program reaches is an operand entry bound at build.
bool CYXExpression::RefersToCosmicVariable() const
{
    for (long i = 0; i < m_lOperandCount && m_ppOperands != nullptr; i++)
        if (m_ppOperands[i] != nullptr && m_ppOperands[i]->GetScope() == 'C')
            return true;
    return false;
}

void CYXExpression::ChooseResolver()
{
    CYXExecutor* pExecutor = GetRootExecutor();
    if (pExecutor != nullptr && pExecutor->m_bForceComplexResults)
        m_bComplex = true;
    m_pResolver = nullptr;
    if (pExecutor != nullptr)
        m_pResolver = pExecutor->GetResolver(m_bComplex ? YXRC_COMPLEX_BASELINE : YXRC_REAL_OPTIMIZED);
    // The executor makes a resolver on first use; only memory can lack.
    if (pExecutor != nullptr && m_pResolver == nullptr && m_bBuilt) {
        m_bBuilt = false;
        m_lErrorState = kErrOutOfMemory;
    }
    PrepareRunSteps();
}

// A built real expression run by the optimised resolver gets its steps,
// except a one-shot without flow control: it runs each operator once, so the
// steps would cost a pass and 40 bytes per operator and save nothing.
void CYXExpression::PrepareRunSteps()
{
    m_pRunSteps = nullptr;
    m_pStepResolver = nullptr;
    m_bNumberProgram = false;
    if (!m_bBuilt || m_bComplex || m_pResolver == nullptr || m_lOperatorCount <= 0 ||
        !m_pResolver->HasClassTag(kTagCYXRealOptimizedResolver) || (m_pArenaLender != nullptr && m_bStraightLine))
        return;
    m_pRunSteps = NewArray<SYXRunStep>(m_lOperatorCount);
    if (m_pRunSteps == nullptr)
        return;
    CYXRealOptimizedResolver::PrepareSteps(m_ppOperators, m_pppOperandLists, m_ppResults, m_lOperatorCount,
                                           m_pRunSteps);
    m_pStepResolver = m_pResolver;
    // A run that ends normally leaves GetResult the last operator's result
    // when the last statement is no lone operand; a cosmic expression runs
    // under the cosmic hold, so never this way.
    const bool bLastOperatorResult = m_lResultOperand < 0 || m_lResultOperand >= m_lOperandCount;
    m_bNumberProgram = bLastOperatorResult && !m_bUsesCosmic &&
                       CYXRealOptimizedResolver::IsNumberProgram(m_pRunSteps, m_lOperatorCount);
}

CYXExecutor* CYXExpression::GetRootExecutor()
{
    CYXLinkedObject* pRoot = GetKnownRootObject();
    if (pRoot == this || !pRoot->HasClassTag(kTagCYXExecutor))
        return nullptr;
    return static_cast<CYXExecutor*>(pRoot);
}

// Forcing complex results clears the Allow setting, yet plainly permits them.
bool CYXExpression::ComplexPermitted()
{
    const CYXExecutor* pExecutor = GetRootExecutor();
    return pExecutor != nullptr && (pExecutor->m_bAllowComplexResults || pExecutor->m_bForceComplexResults);
}

// Room for what a build of these counts places in the arena, so that it takes
// its blocks at once: per operator the object (built-in classes are about the
// size of the base), two operand slots, a result datum and its entries in the
// four per-operator arrays; per literal its datum; per operand its entries.
void CYXExpression::ReserveArena(long lOperators, long lOperands, long lLiterals)
{
    const auto Rounded = [](size_t uBytes) {
        return (uBytes + CYXArena::kAlignment - 1) & ~(CYXArena::kAlignment - 1);
    };
    const size_t uPerOperator = Rounded(sizeof(CYXOperator)) + Rounded(2 * sizeof(CYXDatum*)) +
                                Rounded(sizeof(CYXDatum)) + 3 * sizeof(void*) + sizeof(SYXRunStep);
    const size_t uPerOperand = sizeof(CYXDatum*) + sizeof(bool);
    const size_t uArrays = 6 * (CYXArena::kAlignment + sizeof(void*)) + sizeof(SYXRunStep);
    m_arena.Reserve(static_cast<size_t>(lOperators) * uPerOperator + static_cast<size_t>(lOperands) * uPerOperand +
                    static_cast<size_t>(lLiterals) * Rounded(sizeof(CYXDatum)) + uArrays);
}

// Counting pass, allocation at the final sizes, then the building pass.
void CYXExpression::CreateTokenLists(CYXOpInfo* pInfo, CYXDatum** ppParameters, long lCount)
{
    m_lErrorState = 0;
    DestroyTokenLists();
    const char* szText = m_szParsedExpression ? m_szParsedExpression : "";
    const long lEnd = static_cast<long>(strlen(szText));
    long lOperators = 0;
    long lOperands = 0;
    long lLiterals = 0;
    for (long lPos = 0; lPos < lEnd;)
    {
        SElement element;
        if ((m_lErrorState = ReadElement(szText, lEnd, lPos, element)) != 0)
            return;
        lOperators += element.cMarker == '!';
        lOperands += element.cMarker == '#' || element.cMarker == '@' || element.cMarker == '&' ||
                     element.cMarker == '$';
        lLiterals += element.cMarker == '#' || element.cMarker == '$';
    }
    ReserveArena(lOperators, lOperands, lLiterals);
    m_ppOperators = NewArray<CYXOperator*>(lOperators);
    m_ppOperands = NewArray<CYXDatum*>(lOperands);
    m_pbReserved = NewArray<bool>(lOperands);
    if (m_ppOperators == nullptr || m_ppOperands == nullptr || m_pbReserved == nullptr)
    {
        m_lErrorState = kErrOutOfMemory;
        return;
    }
    m_lOperatorCount = lOperators;
    m_lOperandCount = lOperands;
    CBuilder builder(*this, pInfo, ppParameters, lCount);
    m_lErrorState = builder.Prepare() ? builder.Run(szText, lEnd) : kErrOutOfMemory;
}

// Operators first (their result proxies leave the variables they view), then
// the operands: references on table variables go back, datums this
// expression made are deleted, everything else is left alone.
void CYXExpression::DestroyTokenLists()
{
    for (long i = 0; i < m_lOperatorCount && m_ppOperators != nullptr; i++)
        CYXObject::Destroy(m_ppOperators[i]);
    ReleaseReservations();
    for (long i = 0; i < m_lOperandCount && m_ppOperands != nullptr; i++)
    {
        CYXDatum* pDatum = m_ppOperands[i];
        if (pDatum == nullptr || (m_pbReserved != nullptr && m_pbReserved[i]))
            continue;
        if (pDatum->IsExpressionOwned() && (pDatum->GetOwner() == nullptr || pDatum->GetOwner() == this))
            CYXObject::Destroy(pDatum);
    }
    // Everything the arena held is gone now: the arrays and the objects.
    m_arena.Rewind(static_cast<size_t>(-1));
    m_pRunSteps = nullptr;
    m_pStepResolver = nullptr;
    m_bNumberProgram = false;
    m_pCallStart = nullptr;
    m_ppOperators = nullptr;
    m_ppOperands = nullptr;
    m_pbReserved = nullptr;
    m_pbDeclared = nullptr;
    m_pppOperandLists = nullptr;
    m_ppResults = nullptr;
    m_lOperatorCount = 0;
    m_lOperandCount = 0;
    m_lResultOperand = -1;
    m_bBuilt = false;
}

// Gives back the references the build took on table variables. Under the
// shared-tables lock, like the lookups that took them: another context may
// delete such a variable as soon as its count is 0, so the release must be
// complete before it can look.
void CYXExpression::ReleaseReservations()
{
    if (m_pbReserved == nullptr || m_ppOperands == nullptr)
        return;
    bool* pbEnd = m_pbReserved + m_lOperandCount;
    if (std::find(m_pbReserved, pbEnd, true) == pbEnd)
        return;
    // The counts are atomic and no table datum deletes itself at zero, so
    // releasing only has to keep a change to the shared tables out.
    CYXSharedTablesReadLock lock;
    for (long i = 0; i < m_lOperandCount; i++)
        if (m_pbReserved[i] && m_ppOperands[i] != nullptr)
            m_ppOperands[i]->ReleaseRef();
}

void CYXExpression::DestroyParsedExpression()
{
    if (!m_bTextLent)
        free(m_szParsedExpression);
    m_szParsedExpression = nullptr;
    m_bTextLent = false;
}

// ---------------------------------------------------------------------------
// Verification, substitutes, optimisation, finalisation

// Passes from lLast down to 0 over the operators not yet verified. The budget
// allows lLast + 2 passes; a type mismatch fails only in the last of them.
// Then m_lVerifiedBelow moves up past the operators now verified.
long CYXExpression::Verify(long lLast)
{
    if (lLast >= m_lOperatorCount)
        lLast = m_lOperatorCount - 1;
    m_lVerifyLast = lLast;
    for (long lBudget = lLast;; lBudget--)
    {
        if (lBudget < -1)
            return m_lErrorState = kErrTooManySubstitutions;
        bool bAnotherPass = false;
        const long lError = VerifyPass(lLast, lBudget == -1, bAnotherPass);
        if (lError != 0 || !bAnotherPass) {
            while (m_lVerifiedBelow <= lLast &&
                   (m_ppOperators[m_lVerifiedBelow] == nullptr || m_ppOperators[m_lVerifiedBelow]->m_bVerified))
                m_lVerifiedBelow++;
            return m_lErrorState = lError;
        }
    }
}

// The operators below m_lVerifiedBelow are all verified, so the walk stops
// there: it skips only what it would skip anyway.
long CYXExpression::VerifyPass(long lLast, bool bLastPass, bool& bAnotherPass)
{
    for (long i = lLast; i >= m_lVerifiedBelow; i--) {
        CYXOperator* pOp = m_ppOperators[i];
        if (pOp == nullptr || pOp->m_bVerified)
            continue;
        const long lCode = pOp->VerifyOperands();
        switch (lCode)
        {
        case 0:
            pOp->m_bVerified = true;
            break;
        case kErrTypeMismatch:
            if (bLastPass)
                return lCode;
            bAnotherPass = true;
            break;
        case kSkipAndReverify:
            bAnotherPass = true;
            break;
        case kErrResultIsComplex:
            if (!ComplexPermitted())
                return lCode;
            m_bComplex = true;
            break;
        case kComplexOperandFound:
            m_bComplex = true;
            break;
        case kUseSubstituteOperator:
        {
            const long lError = ReplaceOperator(i, true);
            if (lError != 0)
                return lError;
            bAnotherPass = true;
            break;
        }
        default:
            pOp->m_bVerified = true;
            return lCode;
        }
    }
    return 0;
}

// Puts a new operator of the substitute id in place of operator i, with the
// same operands in the same order and the same result datum, so that later
// operators holding that datum keep it. At verification the datum is retyped
// for its new operator.
long CYXExpression::ReplaceOperator(long lIndex, bool bVerifying)
{
    CYXOperator* pOld = m_ppOperators[lIndex];
    if (m_pOperatorFactory == nullptr)
        return kErrUnimplemented;
    long lMakeError = 0;
    CYXOperator* pNew = m_pOperatorFactory->MakeOperator(pOld->m_lSubstituteID, GetBuildArena(), lMakeError);
    if (pNew == nullptr)
        return lMakeError;
    pNew->SetParentObjectBelowRoot(this);
    if (pNew->CreateOperandList(pOld->m_lOperandCount) != 0)
    {
        CYXObject::Destroy(pNew);
        return kErrOutOfMemory;
    }
    for (long k = pOld->m_lOperandsAssigned - 1; k >= 0; k--)
        pNew->AssignOperand(pOld->GetOperandByIndex(k));

    CYXDatum* pResult = pOld->m_pResult;
    const EYXDataType eOldType = pResult != nullptr ? pResult->GetDatumType() : YXDT_NONE;
    if (bVerifying && pOld->m_bOwnsResult && pResult != nullptr)
        pResult->SetDatumType(YXDT_NONE);
    pNew->TakeOverResult(*pOld);

    m_ppOperators[lIndex] = pNew;
    LowerVerifiedBelow(lIndex);
    // The old operator's room in the arena serves the next substitute.
    const bool bOldInArena = pOld->IsInArena();
    const size_t uOldBytes = pOld->GetArenaBytes();
    CYXObject::Destroy(pOld);
    if (bOldInArena)
        m_arena.Recycle(pOld, uOldBytes);
    if (bVerifying && pResult != nullptr && pResult->GetDatumType() != eOldType)
        ReverifyReadersOf(pResult, lIndex);
    return 0;
}

// Passes run from the last operator down, so the operators that read a
// result are verified before the operator that makes it. When a substitute
// retypes that result, they were verified for the old type: they are verified
// again rather than left to read the new type as the old one. No operator
// above the verification's last one is verified yet (while the text is read
// there are none), so the walk ends there.
void CYXExpression::ReverifyReadersOf(const CYXDatum* pResult, long lMaker)
{
    const long lEnd = m_lVerifyLast < m_lOperatorCount ? m_lVerifyLast + 1 : m_lOperatorCount;
    for (long i = lMaker + 1; i < lEnd; i++) {
        CYXOperator* pOp = m_ppOperators[i];
        if (pOp == nullptr || !pOp->m_bVerified)
            continue;
        for (long k = 0; k < pOp->m_lOperandsAssigned; k++)
            if (pOp->GetOperandByIndex(k) == pResult) {
                pOp->m_bVerified = false;
                LowerVerifiedBelow(i);
            }
    }
}

// Operator lIndex is not verified (any more).
void CYXExpression::LowerVerifiedBelow(long lIndex)
{
    if (lIndex < m_lVerifiedBelow)
        m_lVerifiedBelow = lIndex;
}

// Passes from operator 0 upward over the operators not yet finalised, with a
// budget of operator count + 1 passes. Substitutes made here are not verified.
long CYXExpression::Optimize()
{
    for (long lBudget = m_lOperatorCount;; lBudget--)
    {
        if (lBudget < 0)
            return m_lErrorState = kErrTooManySubstitutions;
        bool bAnotherPass = false;
        for (long i = 0; i < m_lOperatorCount; i++)
        {
            CYXOperator* pOp = m_ppOperators[i];
            if (pOp == nullptr || pOp->m_bFinalized)
                continue;
            const long lCode = pOp->Optimize();
            if (lCode == kUseSubstituteOperator)
            {
                const long lError = ReplaceOperator(i, false);
                if (lError != 0)
                    return m_lErrorState = lError;
                bAnotherPass = true;
            }
            else if (lCode == kSkipAndReoptimize)
            {
                bAnotherPass = true;
            }
            else
            {
                pOp->m_bFinalized = true;
                if (lCode != 0)
                    return m_lErrorState = lCode;
            }
        }
        if (!bAnotherPass)
            return m_lErrorState = 0;
    }
}

// Records per operator its operands in source order and its result datum, the
// two arrays the resolvers run on.
long CYXExpression::Finalize()
{
    m_pppOperandLists = NewArray<CYXDatum**>(m_lOperatorCount);
    m_ppResults = NewArray<CYXDatum*>(m_lOperatorCount);
    if (m_pppOperandLists == nullptr || m_ppResults == nullptr)
        return m_lErrorState = kErrOutOfMemory;
    for (long i = 0; i < m_lOperatorCount; i++)
    {
        CYXOperator* pOp = m_ppOperators[i];
        if (pOp == nullptr)
            continue;
        const long lError = pOp->Finalize();
        if (lError != 0)
            return m_lErrorState = lError;
        m_pppOperandLists[i] = pOp->m_ppOperands;
        m_ppResults[i] = pOp->m_pResult;
    }
    return m_lErrorState = 0;
}

// ---------------------------------------------------------------------------
// Symbols

// The first local of each name, keyed by the datum's own name text.
struct CYXExpression::SLocalIndex
{
    std::unordered_map<std::string_view, CYXDatum*> mByName;
};

// The first local of the name in the chain, as the walk finds it.
CYXDatum* CYXExpression::GetSymbol(const char* szName)
{
    if (szName == nullptr)
        return nullptr;
    if (m_pLocalIndex != nullptr) {
        const auto it = m_pLocalIndex->mByName.find(szName);
        return it != m_pLocalIndex->mByName.end() ? it->second : nullptr;
    }
    for (CYXLinkedObject* p = m_pFirstLocal; p != nullptr; p = p->GetNextObject())
    {
        CYXDatum* pDatum = static_cast<CYXDatum*>(p);
        if (strcmp(pDatum->GetDatumName(), szName) == 0)
            return pDatum;
    }
    return nullptr;
}

void CYXExpression::AddSymbol(CYXDatum* pDatum)
{
    if (pDatum == nullptr)
        return;
    CYXLinkedList<CYXDatum, SYXObjectLinks<CYXDatum>>::Append(m_pFirstLocal, m_pLastLocal, pDatum);
    ++m_lLocalCount;
    IndexLocal(pDatum);
}

// Enters a local just appended, or, when the chain has grown long, indexes the
// whole chain; an earlier local of the same name keeps its place. Without
// memory the index is dropped for good and lookups walk the chain.
void CYXExpression::IndexLocal(CYXDatum* pDatum)
{
    if (m_bLocalIndexFailed || (m_pLocalIndex == nullptr && m_lLocalCount < kIndexLocalsFrom))
        return;
    try {
        if (m_pLocalIndex != nullptr) {
            if (pDatum->GetDatumName() != nullptr)
                m_pLocalIndex->mByName.emplace(pDatum->GetDatumName(), pDatum);
            return;
        }
        m_pLocalIndex = new SLocalIndex;
        for (CYXLinkedObject* p = m_pFirstLocal; p != nullptr; p = p->GetNextObject()) {
            CYXDatum* pLocal = static_cast<CYXDatum*>(p);
            if (pLocal->GetDatumName() != nullptr)
                m_pLocalIndex->mByName.emplace(pLocal->GetDatumName(), pLocal);
        }
    } catch (const std::bad_alloc&) {
        delete m_pLocalIndex;
        m_pLocalIndex = nullptr;
        m_bLocalIndexFailed = true;
    }
}

void CYXExpression::DeleteLocals()
{
    delete m_pLocalIndex;
    m_pLocalIndex = nullptr;
    m_lLocalCount = 0;
    m_bLocalIndexFailed = false;
    CYXLinkedObject* p = m_pFirstLocal;
    while (p != nullptr)
    {
        CYXLinkedObject* pNext = p->GetNextObject();
        CYXObject::Destroy(p);
        p = pNext;
    }
    m_pFirstLocal = nullptr;
    m_pLastLocal = nullptr;
}

// ---------------------------------------------------------------------------
// Calls of an operator body

struct CYXExpression::SCallStart
{
    struct SLiteral
    {
        CYXDatum* pDatum;
        const char* szText;  // the built text and its terminator
        size_t uBytes;
    };
    SLiteral* pLiterals;
    long lLiterals;
    EYXDataType* peLocalTypes;  // in the order of the local chain
    long lLocals;
    bool bComplex;
};

namespace {

// The literal of rExpression that pOperator appends to, null when it appends
// to anything else or is no append. "$+=" is the only operator that writes
// into a literal: every other one refuses a read-only target.
CYXDatum* AppendedLiteral(const CYXOperator* pOperator, const CYXExpression& rExpression)
{
    if (pOperator == nullptr || pOperator->m_lOperatorID != kOpConcatAssign || pOperator->m_lOperandsAssigned < 1)
        return nullptr;
    CYXDatum* pTarget = pOperator->m_ppOperands[0];
    if (pTarget == nullptr || !pTarget->IsReadOnly() || !pTarget->IsExpressionOwned() ||
        pTarget->GetOwner() != &rExpression || pTarget->GetDatumType() != YXDT_STRING ||
        pTarget->GetValue(0, false) == nullptr)
        return nullptr;
    return pTarget;
}

}  // namespace

long CYXExpression::RecordCallStart()
{
    m_pCallStart = nullptr;
    long lLiterals = 0;
    for (long i = 0; i < m_lOperatorCount; i++)
        lLiterals += AppendedLiteral(m_ppOperators[i], *this) != nullptr;
    SCallStart* pStart = NewArray<SCallStart>(0);
    SCallStart::SLiteral* pLiterals = NewArray<SCallStart::SLiteral>(lLiterals);
    EYXDataType* peTypes = NewArray<EYXDataType>(m_lLocalCount);
    if (pStart == nullptr || pLiterals == nullptr || peTypes == nullptr)
        return kErrOutOfMemory;
    for (long i = 0; i < m_lOperatorCount; i++) {
        CYXDatum* pLiteral = AppendedLiteral(m_ppOperators[i], *this);
        if (pLiteral == nullptr)
            continue;
        const char* szText = static_cast<const char*>(pLiteral->GetValue(0, false));
        const size_t uBytes = strnlen(szText, static_cast<size_t>(pLiteral->GetDatumAtomSize() - 1)) + 1;
        char* szCopy = static_cast<char*>(m_arena.Allocate(uBytes));
        if (szCopy == nullptr)
            return kErrOutOfMemory;
        std::memcpy(szCopy, szText, uBytes - 1);
        szCopy[uBytes - 1] = '\0';
        pLiterals[pStart->lLiterals++] = {pLiteral, szCopy, uBytes};
    }
    pStart->pLiterals = pLiterals;
    pStart->peLocalTypes = peTypes;
    for (CYXDatum* p = m_pFirstLocal; p != nullptr && pStart->lLocals < m_lLocalCount;
         p = static_cast<CYXDatum*>(p->GetNextObject()))
        peTypes[pStart->lLocals++] = p->GetDatumType();
    pStart->bComplex = m_bComplex;
    m_pCallStart = pStart;
    return kNoError;
}

bool CYXExpression::StartCall()
{
    const SCallStart* pStart = m_pCallStart;
    if (pStart == nullptr || m_bComplex != pStart->bComplex)
        return false;
    for (long i = 0; i < pStart->lLiterals; i++)
        std::memcpy(pStart->pLiterals[i].pDatum->GetValue(0, false), pStart->pLiterals[i].szText,
                    pStart->pLiterals[i].uBytes);
    long lLocal = 0;
    for (CYXDatum* p = m_pFirstLocal; p != nullptr; p = static_cast<CYXDatum*>(p->GetNextObject()), lLocal++) {
        // A local turns complex only by a run (a complex value assigned to
        // it); new storage of the build type is zeroed.
        if (lLocal < pStart->lLocals && p->GetDatumType() != pStart->peLocalTypes[lLocal])
            p->SetDatumType(pStart->peLocalTypes[lLocal]);
        else
            p->ClearValue();
        if (p->IsArray())
            p->SetShapePending(true);
    }
    return true;
}

// Declares an undeclared datum in the pending scope ('D': the executor's
// default): into the cosmic or global table, which owns it from then on and
// on which this expression holds one reference, or into the local chain.
long CYXExpression::ConfirmSymbol(CYXDatum* pDatum)
{
    if (pDatum == nullptr || !pDatum->IsUndeclared())
        return kNoError;
    pDatum->SetUndeclared(false);
    pDatum->SetExpressionOwned(false);
    char cScope = UseNextSymbolScope();
    if (cScope == 'D')
    {
        const CYXExecutor* pExecutor = GetRootExecutor();
        cScope = pExecutor ? pExecutor->m_cDefaultVariableScope : 'L';
    }
    CYXSymbolTable* pTable = cScope == 'C' ? m_pCosmicSymTab : cScope == 'G' ? m_pGlobalSymTab : nullptr;
    if (pTable != nullptr)
    {
        // Entered and reserved in one step under the lock: once in a shared
        // table, the variable is visible to (and deletable by) other contexts.
        CYXSharedTablesLock lock;
        if (m_pbDeclared == nullptr)
            m_pbDeclared = NewArray<bool>(m_lOperandCount);
        const long lAdded = m_pbDeclared != nullptr ? pTable->AddSymbol(pDatum) : kErrOutOfMemory;
        if (lAdded == 0) {
            pDatum->SetScope(cScope);
            pDatum->SetOwner(nullptr);
            MarkReserved(pDatum);
            return kNoError;
        }
        // Without memory the name stays undeclared and this expression's.
        if (lAdded == kErrOutOfMemory) {
            pDatum->SetUndeclared(true);
            pDatum->SetExpressionOwned(true);
            return kErrOutOfMemory;
        }
    }
    AddSymbol(pDatum);
    pDatum->SetScope('L');
    return kNoError;
}

// Takes the reference a table variable entered by ConfirmSymbol is held by,
// and remembers it on the operand entry so that exactly it is given back.
void CYXExpression::MarkReserved(CYXDatum* pDatum)
{
    for (long i = 0; i < m_lOperandCount; i++)
    {
        if (m_ppOperands[i] == pDatum && !m_pbReserved[i])
        {
            pDatum->ReserveRef();
            m_pbReserved[i] = true;
            m_pbDeclared[i] = true;
            return;
        }
    }
}

// Takes back the names the build declared into a table, so that a call that
// fails with the expression leaves no name taken: each variable leaves the
// table, with every reference this expression holds on it, and becomes one
// of the expression's local variables, which die with it. One that anything
// else holds by now stays declared.
void CYXExpression::RetractDeclarations()
{
    if (m_pbDeclared == nullptr)
        return;
    CYXSharedTablesLock lock;
    for (long i = 0; i < m_lOperandCount; i++) {
        CYXDatum* pDatum = m_pbDeclared[i] ? m_ppOperands[i] : nullptr;
        if (pDatum == nullptr)
            continue;
        CYXSymbolTable* pTable = pDatum->GetScope() == 'C' ? m_pCosmicSymTab : m_pGlobalSymTab;
        const long lHeld = SetReservations(pDatum, false);
        if (pTable == nullptr || pTable->DeleteSymbol(pDatum->GetObjectID(), false) != 0) {
            SetReservations(pDatum, true, lHeld);
            continue;
        }
        m_pbDeclared[i] = false;
        AddSymbol(pDatum);
        pDatum->SetScope('L');
    }
}

// Gives back every reference the operand entries hold on the datum (and
// returns how many), or takes lCount of them again on the same entries.
long CYXExpression::SetReservations(CYXDatum* pDatum, bool bReserve, long lCount)
{
    long lDone = 0;
    for (long i = 0; i < m_lOperandCount && (!bReserve || lDone < lCount); i++) {
        if (m_ppOperands[i] != pDatum || m_pbReserved[i] == bReserve)
            continue;
        if (bReserve)
            pDatum->ReserveRef();
        else
            pDatum->ReleaseRef();
        m_pbReserved[i] = bReserve;
        ++lDone;
    }
    return lDone;
}

char CYXExpression::UseNextSymbolScope()
{
    const char cScope = m_cNextSymbolScope;
    m_cNextSymbolScope = 'D';
    return cScope;
}

char CYXExpression::UseNextSymbolComplexity()
{
    const char cComplexity = m_cNextSymbolComplexity;
    m_cNextSymbolComplexity = 'D';
    return cComplexity;
}

EYXDataType CYXExpression::GetNextNumericSymbolDataType()
{
    switch (UseNextSymbolComplexity())
    {
    case 'D': return m_eDefaultNumericType;
    case 'S': return YXDT_REAL;
    case 'C': return YXDT_COMPLEX;
    default: return YXDT_NONE;
    }
}

CYXOperator* CYXExpression::GetOperatorByIndex(long lIndex) const
{
    return (lIndex >= 0 && lIndex < m_lOperatorCount) ? m_ppOperators[lIndex] : nullptr;
}

CYXDatum* CYXExpression::GetOperandByIndex(long lIndex) const
{
    return (lIndex >= 0 && lIndex < m_lOperandCount) ? m_ppOperands[lIndex] : nullptr;
}

// ---------------------------------------------------------------------------
// Flow-control linking

namespace
{
// The flow role each operator's dialect row gives it; every other id gets
// only the final default of its SkipLink.
EYXFlowRole FlowRole(const CYXOperator* pOp)
{
    return pOp != nullptr ? CYXOpInfo::GetBuiltInFacts(pOp->m_lOperatorID).eFlowRole : kRoleNone;
}

// A break's SkipLink until the settling pass: "the final SkipLink of my
// opener", which is not known until the opener's block closes.
constexpr long kPendingBreak = -666;

// One Link call: a pass that opens and closes blocks on a block stack (with a
// pending clause per block), a settling pass and a goto pass. The work stacks
// grow with the program, so no nesting depth or goto count is refused.
class CLinker
{
public:
    CLinker(CYXOperator** ppOps, long lCount) : m_ppOps(ppOps), m_lCount(lCount), m_vRoles(static_cast<size_t>(lCount))
    {
        for (long i = 0; i < lCount; i++)
            m_vRoles[static_cast<size_t>(i)] = FlowRole(ppOps[i]);
    }

    // Some operator directs the flow (a branch, loop, jump or label).
    bool HasFlowControl() const
    {
        return std::find_if(m_vRoles.begin(), m_vRoles.end(), [](EYXFlowRole e) { return e != kRoleNone; }) !=
               m_vRoles.end();
    }

    long Run()
    {
        for (long i = 0; i < m_lCount; i++)
            if (!LinkOne(i))
                return kErrInvocationFailed;
        Settle();
        for (long i = 0; i < m_lCount; i++)
            if (Role(i) == kRoleIf && Op(i)->m_lTrueLink == -1)
                return kErrInvocationFailed;
        return MatchGotos() ? kNoError : kErrUndefinedLabel;
    }

private:
    CYXOperator* Op(long i) const { return m_ppOps[i]; }
    EYXFlowRole Role(long i) const { return m_vRoles[static_cast<size_t>(i)]; }
    long Block() const { return m_vBlocks.empty() ? -1 : m_vBlocks.back(); }
    EYXFlowRole BlockRole() const { return m_vBlocks.empty() ? kRoleNone : Role(m_vBlocks.back()); }
    long& Pending() { return m_vPending.back(); }

    void OpenBlock(long i)
    {
        m_vBlocks.push_back(i);
        m_vPending.push_back(-1);
        Op(i)->SetTopLink(i);
    }

    void CloseBlock()
    {
        m_vBlocks.pop_back();
        m_vPending.pop_back();
    }

    // Makes operator i part of the block opened at lOpener.
    void Join(long i, long lOpener)
    {
        Op(i)->SetTopLink(lOpener);
        Op(i)->SetTopLinkOperator(Op(lOpener));
    }

    // A clause (then, else, do, case, default) becomes the block's pending
    // clause, after the previous one has been pointed at lEntry (the clause
    // itself, or where its value starts to be computed).
    void NextClause(long i, bool bChainPrevious, long lEntry)
    {
        Join(i, Block());
        Op(i)->SetSkipLink(-1);
        if (bChainPrevious && Pending() != -1)
            Op(Pending())->SetSkipLink(lEntry);
        Pending() = i;
    }
    void NextClause(long i, bool bChainPrevious) { NextClause(i, bChainPrevious, i); }

    // Closes the current block at i: the opener and its pending clause jump to
    // lTarget.
    void Close(long i, long lTarget)
    {
        const long lOpener = Block();
        Join(i, lOpener);
        Op(lOpener)->SetSkipLink(lTarget);
        if (Pending() != -1)
            Op(Pending())->SetSkipLink(lTarget);
        CloseBlock();
    }

public:
    // The first-pass handler of one flow role.
    struct SRoleRow
    {
        EYXFlowRole eRole;
        bool (CLinker::*pHandler)(long);
    };
    static const SRoleRow sm_aRoles[];

private:
    bool LinkOne(long i);
    bool LinkNothing(long i);
    bool LinkOpener(long i);
    bool LinkThen(long i);
    bool LinkElse(long i);
    bool LinkLoop(long i);
    bool LinkDo(long i);
    bool LinkEnd(long i);
    bool LinkNext(long i);
    bool LinkGoto(long i);
    bool LinkLabel(long i);
    bool LinkSelect(long i);
    bool LinkCase(long i);
    bool LinkDefault(long i);
    bool LinkBreak(long i);
    bool LinkContinue(long i);
    long ValueStart(long i) const;
    void Settle();
    bool MatchGotos();

    CYXOperator** m_ppOps;
    long m_lCount;
    std::vector<EYXFlowRole> m_vRoles;
    std::vector<long> m_vBlocks;
    std::vector<long> m_vPending;
    std::vector<long> m_vBreaks;
    std::vector<long> m_vContinues;
    std::vector<long> m_vGotos;
    std::vector<long> m_vLabels;
};

// The first pass, one small handler per flow role; each returns false for a
// malformed structure. Operators without a role only take the final default.
bool CLinker::LinkNothing(long) { return true; }

bool CLinker::LinkOpener(long i)
{
    OpenBlock(i);
    return true;
}

bool CLinker::LinkThen(long i)
{
    if (BlockRole() != kRoleIf || Pending() != -1)
        return false;
    Op(Block())->SetTrueLink(i + 1);
    NextClause(i, false);
    return true;
}

bool CLinker::LinkElse(long i)
{
    if (BlockRole() != kRoleIf || Pending() == -1)
        return false;
    Op(Block())->SetFalseLink(i + 1);
    NextClause(i, true);
    return true;
}

bool CLinker::LinkLoop(long i)
{
    OpenBlock(i);
    m_vBreaks.push_back(i);
    m_vContinues.push_back(i);
    return true;
}

// One do per loop: a second one would leave the first without a target.
bool CLinker::LinkDo(long i)
{
    if (BlockRole() != kRoleLoop || Pending() != -1)
        return false;
    NextClause(i, false);
    if (Op(Block())->m_lOperatorID == kKwUntil)
        Op(i)->m_bExpectedCondition = false;
    return true;
}

bool CLinker::LinkEnd(long i)
{
    if (BlockRole() != kRoleIf && BlockRole() != kRoleSelect)
        return false;
    if (BlockRole() == kRoleSelect)
        m_vBreaks.pop_back();
    Close(i, i);
    return true;
}

bool CLinker::LinkNext(long i)
{
    if (BlockRole() != kRoleLoop)
        return false;
    Op(i)->SetSkipLink(Block() + 1);
    m_vBreaks.pop_back();
    m_vContinues.pop_back();
    Close(i, i + 1);
    return true;
}

bool CLinker::LinkGoto(long i)
{
    m_vGotos.push_back(i);
    return true;
}

bool CLinker::LinkLabel(long i)
{
    m_vLabels.push_back(i);
    return true;
}

bool CLinker::LinkSelect(long i)
{
    OpenBlock(i);
    m_vBreaks.push_back(i);
    return true;
}

bool CLinker::LinkCase(long i)
{
    if (BlockRole() != kRoleSelect)
        return false;
    Op(Block())->m_lClauseCount++;
    NextClause(i, true, ValueStart(i));
    return true;
}

bool CLinker::LinkDefault(long i)
{
    if (BlockRole() != kRoleSelect || Op(Block())->m_lFalseLink != -1)
        return false;
    Op(Block())->SetFalseLink(i);
    NextClause(i, true);
    return true;
}

bool CLinker::LinkBreak(long i)
{
    if (m_vBreaks.empty())
        return false;
    Join(i, m_vBreaks.back());
    Op(i)->SetSkipLink(kPendingBreak);
    return true;
}

bool CLinker::LinkContinue(long i)
{
    if (m_vContinues.empty())
        return false;
    Join(i, m_vContinues.back());
    Op(i)->SetSkipLink(m_vContinues.back() + 1);
    return true;
}

// One row per flow role, in the order of EYXFlowRole.
const CLinker::SRoleRow CLinker::sm_aRoles[] = {
    {kRoleNone, &CLinker::LinkNothing},    {kRoleIf, &CLinker::LinkOpener},     {kRoleThen, &CLinker::LinkThen},
    {kRoleElse, &CLinker::LinkElse},       {kRoleLoop, &CLinker::LinkLoop},     {kRoleDo, &CLinker::LinkDo},
    {kRoleEnd, &CLinker::LinkEnd},         {kRoleNext, &CLinker::LinkNext},     {kRoleGoto, &CLinker::LinkGoto},
    {kRoleLabel, &CLinker::LinkLabel},     {kRoleSelect, &CLinker::LinkSelect}, {kRoleCase, &CLinker::LinkCase},
    {kRoleDefault, &CLinker::LinkDefault}, {kRoleBreak, &CLinker::LinkBreak},   {kRoleContinue, &CLinker::LinkContinue},
};
static_assert(sizeof(CLinker::sm_aRoles) / sizeof(CLinker::sm_aRoles[0]) == kRoleContinue + 1,
              "one linker row per flow role");

bool CLinker::LinkOne(long i)
{
    const SRoleRow& rRow = sm_aRoles[Role(i)];
    return rRow.eRole == Role(i) && (this->*rRow.pHandler)(i);
}

// The first operator that computes operand 0 of operator i, i itself when
// the operand is a literal or a variable. An operand's operators are the run
// just before its reader, each one's result feeding a later one; a clause
// that skips to a computed case value enters there, so the value is computed
// in every run.
long CLinker::ValueStart(long i) const
{
    std::vector<const CYXDatum*> vNeeded;
    const CYXOperator* pReader = Op(i);
    for (long k = 0; k < pReader->m_lOperandsAssigned; k++)
        vNeeded.push_back(pReader->GetOperandByIndex(k));
    long lStart = i;
    for (long j = i - 1; j >= 0 && Op(j) != nullptr && Op(j)->m_bOwnsResult; j--)
    {
        const auto it = std::find(vNeeded.begin(), vNeeded.end(), Op(j)->m_pResult);
        if (it == vNeeded.end())
            break;
        vNeeded.erase(it);
        for (long k = 0; k < Op(j)->m_lOperandsAssigned; k++)
            vNeeded.push_back(Op(j)->GetOperandByIndex(k));
        lStart = j;
    }
    return lStart;
}

// A break takes its opener's final SkipLink (a loop's: after its next; a
// select's: its end); every link still open leaves the program.
void CLinker::Settle()
{
    for (long i = 0; i < m_lCount; i++)
    {
        CYXOperator* pOp = Op(i);
        if (pOp == nullptr)
            continue;
        if (pOp->m_lSkipLink == kPendingBreak)
            pOp->SetSkipLink(Op(pOp->m_lTopLink)->m_lSkipLink);
        if (pOp->m_lSkipLink == -1)
            pOp->SetSkipLink(m_lCount);
    }
}

// Each goto jumps to the last label of the same name (operand 0 of both);
// false when any goto found none.
bool CLinker::MatchGotos()
{
    bool bAllMatched = true;
    for (long lGoto : m_vGotos)
    {
        CYXDatum* pTarget = Op(lGoto)->GetOperandByIndex(0);
        bool bMatched = false;
        for (long lLabel : m_vLabels)
        {
            CYXDatum* pLabel = Op(lLabel)->GetOperandByIndex(0);
            if (pTarget != nullptr && pLabel != nullptr &&
                strcmp(pTarget->GetDatumName(), pLabel->GetDatumName()) == 0)
            {
                Op(lGoto)->SetSkipLink(lLabel);
                bMatched = true;
            }
        }
        bAllMatched = bAllMatched && bMatched;
    }
    return bAllMatched;
}
} // namespace

long CYXExpression::Link()
{
    CLinker linker(m_ppOperators, m_lOperatorCount);
    m_bStraightLine = !linker.HasFlowControl();
    return m_lErrorState = linker.Run();
}

// ---------------------------------------------------------------------------
// Running and results

long CYXExpression::Resolve()
{
    m_lProgramCounter = 0;
    m_lExitIndex = -1;
    if (!m_bBuilt)
        return m_lErrorState != 0 ? m_lErrorState : kErrBadExpression;
    if (m_pResolver == nullptr)
        return kErrNotInitialized;
    long lCode = 0;
    if (!m_bComplex)
    {
        if (m_pRunSteps != nullptr && m_pResolver == m_pStepResolver)
            lCode = static_cast<CYXRealOptimizedResolver*>(m_pResolver)
                        ->RunSteps(m_pRunSteps, m_ppOperators, m_lOperatorCount, m_lProgramCounter);
        else
            lCode = m_pResolver->Resolve(m_ppOperators, m_pppOperandLists, m_ppResults, m_lOperatorCount,
                                         m_lProgramCounter);
        if (lCode != kNeedComplexMode)
            return FinishRun(lCode);
        if (!ComplexPermitted())
            return kErrResultIsComplex;
        // From here on the expression is complex; the step that asked runs
        // again with complex arithmetic, and later runs start complex.
        CYXResolver* pComplex = GetRootExecutor()->GetResolver(YXRC_COMPLEX_BASELINE);
        if (pComplex == nullptr)
            return kErrOutOfMemory;
        m_bComplex = true;
        m_pResolver = pComplex;
    }
    lCode = m_pResolver->Resolve(m_ppOperators, m_pppOperandLists, m_ppResults, m_lOperatorCount,
                                 m_lProgramCounter);
    return FinishRun(lCode);
}

// A normal exit records where it stopped and counts as success. A complex
// run that ends on 200 ended on a step that could not run at all.
long CYXExpression::FinishRun(long lCode)
{
    if (lCode == kNeedComplexMode)
        return kErrInvocationFailed;
    if (lCode != kNormalExit)
        return lCode;
    m_lExitIndex = m_lProgramCounter;
    return 0;
}

// The exit operator's result; else the lone operand of the last statement;
// else the last operator's result; else the last operand entry.
bool CYXExpression::GetResult(CYXDatum** ppResult)
{
    CYXDatum* pResult = nullptr;
    if (m_lExitIndex >= 0 && m_lExitIndex < m_lOperatorCount)
        pResult = ResultOf(m_ppOperators[m_lExitIndex]);
    else if (m_lResultOperand >= 0 && m_lResultOperand < m_lOperandCount)
        pResult = m_ppOperands[m_lResultOperand];
    else if (m_lOperatorCount > 0)
        pResult = ResultOf(m_ppOperators[m_lOperatorCount - 1]);
    else if (m_lOperandCount > 0)
        pResult = m_ppOperands[m_lOperandCount - 1];
    if (ppResult != nullptr)
        *ppResult = pResult;
    return pResult != nullptr;
}

long CYXExpression::Resolve(CYXDatum** ppResult)
{
    const long lCode = Resolve();
    if (lCode == 0)
        GetResult(ppResult);
    else if (ppResult != nullptr)
        *ppResult = nullptr;
    return lCode;
}

// The result read by its type, so no datum is read past its storage (a
// boolean gives 1 or 0, a string 0).
double CYXExpression::Evaluate()
{
    CYXDatum* pResult = nullptr;
    if (Resolve(&pResult) != 0 || pResult == nullptr)
        return 0.0;
    return CYXDatum::ConvertToDouble(pResult);
}
