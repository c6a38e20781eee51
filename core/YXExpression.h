#ifndef YXEXPRESSION_H
#define YXEXPRESSION_H

#include <cstddef>

#include "YXArena.h"
#include "YXDatum.h"
#include "YXLinkedObject.h"
#include "YXPostFixer.h"

class CYXExecutor;
class CYXOpInfo;
class CYXOperator;
class CYXOperatorFactory;
class CYXResolver;
class CYXSymbolTable;
struct SYXRunStep;

// A compiled operator program: postfix text turned into an array of operators
// (in postfix order) and an array of operand datums (literals, variables,
// parameters), verified, optionally optimised, finalised and linked, ready to
// be run by one of its executor's resolvers any number of times.
//
// The maker sets the symbol tables, the operator factory and the parent link
// (the root of the tree must be the executor whose settings the expression
// follows) and then calls SetParsedExpression.
//
// Ownership: the expression owns its operators (they name it as their parent
// but are not in its child list), its postfix text, its local variables and
// every datum it created (literals, names nobody declared). Variables bound
// from the global or cosmic table hold one reference per use, given back when
// the operand lists are destroyed; parameters belong to the caller.
class CYXExpression : public CYXLinkedObject
{
public:
    // Longest element text (a name, number or operator id and count) the
    // reader accepts; a longer one fails the build rather than being cut.
    // Every number the converter takes fits.
    static constexpr long kMaxElementText = CYXPostFixer::kNumberTokenSize - 1;
    // Longest name: the symbol tables hold names of at most this length, so a
    // longer one could not be told apart from its own prefix there.
    static constexpr long kMaxNameLength = 128;
    // Longest string literal: a literal is a string of the default capacity,
    // which holds its text and the terminator.
    static constexpr long kMaxStringLiteral = CYXDatum::kDefaultStringCapacity - 1;
    // kErrOverflow (3100) for an element of postfix text (marker and text
    // length) longer than the build accepts for its kind, else 0. The build
    // and the checks of a text without building it share these limits.
    static long ElementLengthError(char cMarker, long lLength);

    CYXExpression();
    ~CYXExpression() override;

    void SetCosmicSymbolTable(CYXSymbolTable* pTable) { m_pCosmicSymTab = pTable; }
    void SetGlobalSymbolTable(CYXSymbolTable* pTable) { m_pGlobalSymTab = pTable; }
    void SetOperatorFactory(CYXOperatorFactory* pFactory) { m_pOperatorFactory = pFactory; }

    // Builds the expression from postfix text: read, verify, optimise when
    // asked, finalise, link, then choose the resolver. The outcome is in
    // m_lErrorState (0 success); a failed build is never run.
    void SetParsedExpression(const char* szPostfix, bool bOptimize);
    // The same without a copy of the text: it is read only while building and
    // the expression keeps no text (a one-shot, which nobody lists or reverts).
    void BuildFromLentText(const char* szPostfix);
    // The same for the body of a user-defined operator: names equal to one of
    // the op info's parameter names bind to the datum at the same position.
    void SetParsedExpression(CYXOpInfo* pInfo, CYXDatum** ppParameters, long lCount, bool bOptimize);

    // Build steps, called by SetParsedExpression.
    void CreateTokenLists(CYXOpInfo* pInfo, CYXDatum** ppParameters, long lCount);
    void DestroyTokenLists();
    void DestroyParsedExpression();
    long Verify(long lLast);
    long Optimize();
    long Finalize();
    long Link();

    // Local variables (a chain through their sibling links).
    CYXDatum* GetSymbol(const char* szName);
    void AddSymbol(CYXDatum* pDatum);
    // An operator body runs as a fresh build of it would on every call.
    // RecordCallStart, after a build that succeeded, notes what a run can
    // change that the build set up: the text of each literal an append
    // writes into, the type of each local variable and the complex flag
    // (kErrOutOfMemory when there is no room for the notes). StartCall puts
    // the literals back and gives every local its build type and the value a
    // build gives it (zero, the empty text, false); an array keeps its
    // storage but waits, as a new one does, for its declaration to shape it.
    // It returns false, changing nothing, when a run turned the body complex
    // (only a new build makes every result datum real again) or when there
    // is no record (a build that failed, or no room for the notes).
    long RecordCallStart();
    bool StartCall();
    // Declares a datum met as an undeclared name in the scope chosen for the
    // next symbol; does nothing for a declared datum. kErrOutOfMemory when
    // the table of that scope cannot take it: it stays undeclared.
    long ConfirmSymbol(CYXDatum* pDatum);
    // Takes back the names the build declared into a table; an owner whose
    // call fails for want of memory calls it before deleting the expression.
    void RetractDeclarations();

    // Scope and complexity of the next declaration ('D' = the default). The
    // Use and Get forms consume the stored letter.
    void SetNextSymbolScope(char cScope) { m_cNextSymbolScope = cScope; }
    void SetNextSymbolComplexity(char cComplexity) { m_cNextSymbolComplexity = cComplexity; }
    char UseNextSymbolScope();
    char UseNextSymbolComplexity();
    EYXDataType GetNextNumericSymbolDataType();

    // The arena of a build in progress (null outside one): the operators, their
    // operand lists and result datums and the literals made while building are
    // placed there, and the arrays of the program always are. All of it goes
    // back at once when the token lists are destroyed.
    CYXArena* GetBuildArena() { return m_bBuilding ? &m_arena : nullptr; }
    // Blocks a one-shot expression borrows: the lender's blocks are used for
    // the build and given back, at most kKeptArenaBytes of them, when the
    // expression is destroyed, so the next one-shot build reuses them. Enough
    // for a text of a few thousand terms, which then runs in the same
    // memory every time instead of faulting in fresh pages.
    // The lender's spare (see CYXArena::SetSpare) serves a longer text.
    static constexpr size_t kKeptArenaBytes = 4 * 1024 * 1024;
    void BorrowArena(CYXArena* pLender, CYXArenaSpare* pSpare);

    CYXOperator* GetOperatorByIndex(long lIndex) const;
    CYXDatum* GetOperandByIndex(long lIndex) const;
    void SetErrorState(long lError) { m_lErrorState = lError; }

    // Runs the expression once: 0 on a normal end or exit, else the code that
    // stopped it. Switches to complex arithmetic for good when a step asks for
    // it and the context permits complex results.
    long Resolve();
    // The result datum of the last run (no run happens here); true when there
    // is one.
    bool GetResult(CYXDatum** ppResult);
    // Resolve, then on success the result datum (else null); returns the code.
    long Resolve(CYXDatum** ppResult);
    // Resolve; the real part of the result, 0.0 on failure or without one.
    double Evaluate();
    // The prepared steps of the optimised resolver, one per operator (null
    // when the expression runs otherwise). They hold the operand datums too:
    // whoever binds other datums in place of an operand rebinds them here.
    SYXRunStep* GetRunSteps() const { return m_pRunSteps; }
    // The prepared steps while they are a number program that m_pResolver
    // (then the optimised resolver) runs with RunNumberSteps, else null.
    const SYXRunStep* GetNumberProgram() const
    {
        return m_bNumberProgram && !m_bComplex && m_pResolver == m_pStepResolver ? m_pRunSteps : nullptr;
    }
    // After a number program ran to its end: leaves what Resolve leaves on
    // a normal end, and returns the operator whose result GetResult gives.
    CYXOperator* EndNumberProgram()
    {
        m_lProgramCounter = m_lOperatorCount;
        m_lExitIndex = m_lOperatorCount;
        return m_ppOperators[m_lOperatorCount - 1];
    }

    // Fields, read directly by the front door, the annotator and operators.
    long m_lProgramCounter;
    long m_lErrorState;
    CYXSymbolTable* m_pCosmicSymTab;
    CYXSymbolTable* m_pGlobalSymTab;
    CYXDatum* m_pFirstLocal;
    CYXDatum* m_pLastLocal;
    char m_cNextSymbolScope;
    char m_cNextSymbolComplexity;
    EYXDataType m_eDefaultNumericType;
    bool m_bComplex;
    CYXOperatorFactory* m_pOperatorFactory;
    char* m_szParsedExpression;
    long m_lOperandCount;
    CYXDatum** m_ppOperands;
    CYXDatum*** m_pppOperandLists;
    CYXDatum** m_ppResults;
    long m_lOperatorCount;
    CYXOperator** m_ppOperators;
    long m_lExitIndex;
    CYXResolver* m_pResolver;
    // Set by the executor while a run of this expression is in progress, so
    // a host callback inside the run can neither run it again nor delete it.
    bool m_bRunning = false;
    // The build bound a cosmic variable: each run holds the cosmic hold
    // (YXCosmicHold.h), which runs without one never touch.
    bool m_bUsesCosmic = false;

private:
    // The prepared steps are a number program whose result is the last
    // operator's (set with the steps).
    bool m_bNumberProgram = false;
    // What a call of an operator body starts from (RecordCallStart), in the
    // arena; null for every other expression.
    struct SCallStart;
    SCallStart* m_pCallStart = nullptr;

    // Reads postfix text into the operator and operand arrays.
    class CBuilder;

    void BuildFromText(const char* szPostfix, CYXOpInfo* pInfo, CYXDatum** ppParameters, long lCount, bool bOptimize,
                       bool bLentText = false);
    void ChooseResolver();
    bool RefersToCosmicVariable() const;
    // The executor at the root of the tree, null when the root is none.
    CYXExecutor* GetRootExecutor();
    // AllowComplexResults, or ForceComplexResults, of the root executor.
    bool ComplexPermitted();
    long ReplaceOperator(long lIndex, bool bVerifying);
    void ReverifyReadersOf(const CYXDatum* pResult, long lMaker);
    long VerifyPass(long lLast, bool bLastPass, bool& bAnotherPass);
    void LowerVerifiedBelow(long lIndex);
    long FinishRun(long lCode);
    void MarkReserved(CYXDatum* pDatum);
    long SetReservations(CYXDatum* pDatum, bool bReserve, long lCount = 0);
    void ReleaseReservations();
    void DeleteLocals();

    // Per operand entry: the build took a reference on a table variable there.
    bool* m_pbReserved;
    // Per operand entry: the build declared the variable there into a table;
    // null until the build first declares one.
    bool* m_pbDeclared = nullptr;
    // Operand entry that is the whole last statement (a lone operand), -1 when
    // the last statement holds an operator.
    long m_lResultOperand;
    // The last SetParsedExpression completed every build step.
    bool m_bBuilt;
    // m_szParsedExpression is a lent text (set only during such a build).
    bool m_bTextLent = false;
    // The program holds no flow-control operator: each operator runs once.
    bool m_bStraightLine = false;
    // Every operator below this index is verified (or absent): a verification
    // pass starts its walk down there, so verifying each statement as it is
    // read costs that statement, not the whole program before it.
    long m_lVerifiedBelow = 0;
    // The last operator the verification in progress covers.
    long m_lVerifyLast = 0;
    // Local variables by name, made once the chain is long, so that reading a
    // text that declares many locals does not walk the chain for each name;
    // null while the chain is short or when the index could not be made.
    struct SLocalIndex;
    SLocalIndex* m_pLocalIndex = nullptr;
    long m_lLocalCount = 0;
    bool m_bLocalIndexFailed = false;
    static constexpr long kIndexLocalsFrom = 32;
    void IndexLocal(CYXDatum* pDatum);
    template <class T>
    T* NewArray(long lCount);
    void ReserveArena(long lOperators, long lOperands, long lLiterals);

    CYXArena m_arena;
    CYXArena* m_pArenaLender = nullptr;
    bool m_bBuilding = false;
    // The program as steps for the real optimised resolver (null when the
    // expression runs otherwise), and that resolver.
    SYXRunStep* m_pRunSteps = nullptr;
    CYXResolver* m_pStepResolver = nullptr;
    void PrepareRunSteps();
};

#endif
