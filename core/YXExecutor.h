#ifndef YXEXECUTOR_H
#define YXEXECUTOR_H

#include <atomic>
#include <cstdint>
#include <semaphore.h>

#include "YXContextHold.h"
#include "YXErrors.h"
#include "YXLinkedObject.h"
#include "YXOperatorIDs.h"
#include "YXTextBuffer.h"

struct SYXBodyPools;
class CYXTable;
class CYXSymbolTable;
class CYXPostFixer;
class CYXOperatorFactory;
class CYXOpInfo;
class CYXResolver;
class CYXExpression;
class CYXDatum;
struct SYXOperatorDeclaration;
enum EYXResolverClass : int;
enum EYXResultForm : int;
enum EYXResultKind : int;
enum EYXDataType : int;

// A shape or an index list as the variable operations take it: a dimension
// count of 1 to 6 and one extent or index per dimension, -1 in the positions
// beyond the count.
struct SYXIndexList
{
    long lCount;
    long alValues[6];
};

// A variable named by scope letter and name, or by its handle.
struct SYXVariableRef
{
    char cScope;
    const char* szName;
    unsigned long long ullHandle;
    bool bByHandle;
};

// Holds the process-wide lock of the tables every context shares: the shared
// operator list and the cosmic variable and error tables. Building and
// tearing them down, and every addition or deletion in them, happen under it.
// It is recursive, so a guarded operation may call another, and it excludes
// every reader (CYXSharedTablesReadLock). Evaluating an already built
// expression never takes it.
class CYXSharedTablesLock
{
public:
    CYXSharedTablesLock();
    ~CYXSharedTablesLock();
    CYXSharedTablesLock(const CYXSharedTablesLock&) = delete;
    CYXSharedTablesLock& operator=(const CYXSharedTablesLock&) = delete;
};

// A lookup in the shared symbol tables, which only reads them: readers run
// side by side and wait only while a thread holds CYXSharedTablesLock. A
// thread that holds that lock itself takes nothing here.
class CYXSharedTablesReadLock
{
public:
    CYXSharedTablesReadLock();
    ~CYXSharedTablesReadLock();
    CYXSharedTablesReadLock(const CYXSharedTablesReadLock&) = delete;
    CYXSharedTablesReadLock& operator=(const CYXSharedTablesReadLock&) = delete;

private:
    bool m_bShared;
};

// One evaluation context: its settings, operator list, postfixer, factory,
// variable and error tables, resolvers, buffers, last result and random
// generator. The first Initialize of the process builds the tables all
// contexts share; the last executor destroyed frees them.
//
// Fields are read directly by the thread records, expressions, the factory
// and operators; settings change only through their setters, which apply the
// rules of each setting.
class CYXExecutor : public CYXLinkedObject
{
public:
    static constexpr long kBufferSize = 1024;  // converted, annotated, reverted text (initial size)
    // Result texts are never cut: "%.*f" of a double is exact at 1074
    // fraction digits, so at most 1100 are printed, and the longest number
    // text is a sign, the 309 whole digits of the largest double, the point
    // and those digits (a base text has at most 64 whole digits). A complex
    // result holds two such numbers, its brackets and a separator.
    static constexpr int kMaxFractionDigits = 1100;
    static constexpr long kNumberTextSize = 1 + 309 + 1 + kMaxFractionDigits + 1;
    static constexpr long kResultTextSize = 2 * kNumberTextSize + 8;  // last-result text
    static constexpr long kWorkBufferSize = kNumberTextSize;          // one number of a complex text
    static constexpr int kResolverSlots = 16;
    static constexpr int kMTStateWords = 624;

    CYXExecutor();
    // CleanUp, then, for the last live executor, the shared tables.
    ~CYXExecutor() override;

    // Life ----------------------------------------------------------------
    // Builds the shared tables on first use and this executor's own tables;
    // true on success and on every later call. On failure the executor keeps
    // no tables and stays uninitialised.
    bool Initialize();
    // Releases everything the executor owns except its semaphore, which only
    // the destructor destroys.
    void CleanUp();
    // The cooperative context lock (thread records take and give it back).
    void AcquireExecutor();
    void ReleaseExecutor();

    // Settings accepted only before Initialize ---------------------------
    void SetCaseSensitive(bool bValue);
    void SetHierarchical(bool bValue);
    void SetArrayBase(long lValue);
    void SetInvertArrayIndices(bool bValue);
    void SetAllowImpliedMult(bool bValue);
    void SetRadixMark(char cValue);
    void SetQuoteMark(char cValue);
    void SetBooleanTrue(char cValue);

    // Settings accepted at any time ---------------------------------------
    void SetAllowComplexResults(bool bValue);
    void SetForceComplexResults(bool bValue);
    void SetNumberBase(char cValue);
    void SetAngleUnit(char cValue);
    void SetCoordinateFormat(char cValue);
    void SetDefaultVariableScope(char cValue);
    void SetFormattedResultPrecisionLimit(int iValue);
    void SetErrorFunction(void (*pFunction)(long));

    // Last error and ids ----------------------------------------------------
    long GetLastErrorID() const { return m_lLastError; }
    void ClearLastError() { m_lLastError = 0; }
    // Stores an id of 0 or more; returns the id in every case.
    long SetLastError(long lError);
    // 10000, 10001, ... across every executor of the process.
    static long GetNextExternalOperatorID();

    // Random numbers and polar ordinates ---------------------------------
    // Reseeds with the low 32 bits (of |dSeed| truncated); a seed whose low
    // 12 bits are 0 (0 included) takes std::mt19937's seeding, never a
    // state stuck on a few values.
    void SeedPRNGenerator(unsigned long ulSeed);
    void SeedPRNGenerator(double dSeed);
    // The next draw in [0, 1], both ends reachable.
    double GeneratePRN();
    double GetRadiusOrdinate(double dReal, double dImag);
    double GetThetaOrdinate(double dReal, double dImag);

    // Error messages ----------------------------------------------------------
    long LoadCosmicErrorTable();
    long LoadCosmicErrorMessage(long lError, const char* szText);
    long LoadGlobalErrorMessage(long lError, const char* szText);
    // A host text for an id of 10000 or more (any other id is refused);
    // scope 'C' makes it visible to every executor.
    bool DefineError(char cScope, long lError, const char* szText);
    // The text of the id, "Unknown error" for an id without one; the text
    // belongs to its table.
    const char* GetErrorText(long lError);
    const char* GetLastErrorText();

    // Operator lists --------------------------------------------------------
    long LoadCosmicOperator(const char* szToken, unsigned long ulID, unsigned long ulFixType,
                            long lMinimum, long lMaximum, unsigned long ulPrecedence,
                            bool bUserDefined, bool bRightAssociative);
    long LoadGlobalOperator(const char* szToken, unsigned long ulID, unsigned long ulFixType,
                            long lMinimum, long lMaximum, unsigned long ulPrecedence,
                            bool bUserDefined, bool bRightAssociative);
    long LoadStandardOperators();
    long LoadStandardKeywords();
    long LoadStandardDialect();
    long LoadLocalOperators();
    long LoadLocalKeywords();
    long LoadLocalDialect();
    void SetCosmicOperatorContext(unsigned long ulID, unsigned char ucLeft, unsigned char ucRight);
    void SetGlobalOperatorContext(unsigned long ulID, unsigned char ucLeft, unsigned char ucRight);
    void AddCosmicOperatorContext(unsigned long ulID, unsigned char ucLeft, unsigned char ucRight);
    void AddGlobalOperatorContext(unsigned long ulID, unsigned char ucLeft, unsigned char ucRight);
    void SetCosmicOperatorEnclose(unsigned long ulID, bool bEnclose);
    void SetGlobalOperatorEnclose(unsigned long ulID, bool bEnclose);
    long GetOpInfoByName(char cScope, const char* szToken, CYXOpInfo** ppOpInfo);
    long GetOpInfoByID(long lID, CYXOpInfo** ppOpInfo);
    bool IsOperator(char cScope, const char* szToken);

    // User-defined operators (YXExecutorOperators.cpp) -----------------------
    // Scope 'C' works on the shared list, any other letter on the own list.
    // Each returns 0 or an error id and leaves it in m_lLastError.
    // A callback operator: the host function receives the handle of the
    // operator being evaluated and returns 0 or an error id.
    long AttachOperator(char cScope, const char* szName, const char* szFixType,
                        const char* szReturnType, const char* szParameters,
                        const char* szPrecedenceToken, long (*pCallback)(unsigned long long));
    // An expression operator; a null body declares it recursive, to be given
    // its body (which may call it) by the three-argument form.
    long DefineOperator(char cScope, const char* szName, const char* szFixType,
                        const char* szReturnType, const char* szParameters,
                        const char* szPrecedenceToken, const char* szBody);
    long DefineOperator(char cScope, const char* szName, const char* szBody);
    // The same with the body read from a file: a regular file of at most
    // kMaxOperatorFileSize bytes (3220 when it cannot be read, 3100 larger).
    long ReadOperator(char cScope, const char* szName, const char* szFixType,
                      const char* szReturnType, const char* szParameters,
                      const char* szPrecedenceToken, const char* szPath);
    long ReadOperator(char cScope, const char* szName, const char* szPath);
    // Removes a user-defined operator from new conversions; operators already
    // built from it keep working. Refused (3630) while its code runs on the
    // calling thread (a host callback inside it asks).
    long DeleteOperator(char cScope, const char* szToken);

    static constexpr long kMaxOperatorFileSize = 1048576;

    // Resolvers -------------------------------------------------------------
    // The executor's resolver of that kind, made on first request and kept
    // (the executor is its parent); null when it cannot be made.
    CYXResolver* GetResolver(EYXResolverClass eKind);

    // Annotated listing and reverted text -----------------------------------
    // The listing or the infix text of an expression's postfix text (or of
    // postfix text given directly), written into this executor's annotated or
    // reverted buffer, which grows to the text's length. The last error is
    // set to the result: 0, or 3230 or a stack error from the reverter. The
    // text stays valid until the same buffer is written again. The listing of
    // source text converts it first (ConvertExpression, which records the
    // error and the parse index); a failed conversion gives the empty text.
    // The reverted text writes every literal that is not decimal with its
    // prefix, so it reads back the same whatever the output base.
    char* AnnotateExpression(const char* szSource);
    char* AnnotateExpression(CYXExpression* pExpression);
    char* RevertExpression(const char* szPostfix);
    char* RevertExpression(CYXExpression* pExpression);

    // Expression front door and result text ---------------------------------
    // Every text and value returned lives in the executor's buffers and fields
    // and stays valid until the next operation that writes them. A failed
    // operation leaves the last result as it was (the previous letter, value
    // or text is returned), records its error id in m_lLastError and, except
    // for the conversion and the two expression housekeeping calls, calls the
    // error callback once. A null text reads as the empty text.

    // The postfix text of the expression in m_szConverted (empty on failure);
    // a name or string literal longer than a build accepts fails here too (3100).
    const char* ConvertExpression(const char* szExpression);
    // Builds and optimises an expression kept as a child of this executor;
    // its handle (which holds one reference), 0 on failure.
    unsigned long long ParseExpression(const char* szExpression);
    // The postfix text a kept expression was built from, in m_szConverted.
    char* GetParsedExpression(CYXExpression* pExpression);
    // Detaches a kept expression of this executor and deletes it.
    void DeleteExpression(CYXExpression* pExpression);
    // Evaluation of text (through a temporary expression) or of a kept one.
    char Evaluate(const char* szExpression);
    char Evaluate(CYXExpression* pExpression);
    double EvaluateToNumber(const char* szExpression);
    double EvaluateToNumber(CYXExpression* pExpression);
    // EvaluateToNumber of a kept expression that is a number program (see
    // CYXExpression::GetNumberProgram), without a step of the usual way:
    // true, with the value, when it ran to its end and left what that way
    // leaves; false, with nothing recorded, when the usual way is needed.
    bool EvaluateNumberProgram(CYXExpression* pExpression, double& dValue);
    // The real part; the imaginary part goes to pdImag when it is not null.
    double EvaluateToComplex(const char* szExpression, double* pdImag);
    double EvaluateToComplex(CYXExpression* pExpression, double* pdImag);
    bool EvaluateToBoolean(const char* szExpression);
    bool EvaluateToBoolean(CYXExpression* pExpression);
    char* EvaluateToString(const char* szExpression);
    char* EvaluateToString(CYXExpression* pExpression);
    // The datum's value as result text in m_szLastStrResult, in the number
    // base, radix mark, coordinate format and precision of the settings; also
    // sets the last real and imaginary parts. The text is cut at the buffer's
    // end, never written past it.
    char* FormatResultString(CYXDatum* pDatum);

    // Variables and arrays --------------------------------------------------
    // Scope 'C' is the cosmic table, 'G' this executor's table, any other
    // letter this executor's table then the cosmic one (creation goes to this
    // executor's table). Operations returning a success flag clear the last
    // error first; those returning a value, text, handle or letter write it
    // only on failure. A failed operation changes no variable and a failed
    // creation leaves nothing behind. Every operation runs under the
    // shared-tables lock, so a variable cannot be deleted (nor its context
    // destroyed) while another thread reaches it through its handle.

    // Created variables own zeroed storage; each returns its handle (one
    // reference), 0 on failure. A string capacity below 1 gives the default
    // capacity for a scalar and is refused (3210) for an array.
    unsigned long long CrtNumericVariable(char cScope, const char* szName, double dValue);
    unsigned long long CrtComplexVariable(char cScope, const char* szName, double dReal, double dImag);
    unsigned long long CrtBooleanVariable(char cScope, const char* szName, bool bValue);
    unsigned long long CrtStringVariable(char cScope, const char* szName, long lCapacity, const char* szText);
    unsigned long long CrtNumericArray(char cScope, const char* szName, const SYXIndexList& sShape);
    unsigned long long CrtComplexArray(char cScope, const char* szName, const SYXIndexList& sShape);
    unsigned long long CrtBooleanArray(char cScope, const char* szName, const SYXIndexList& sShape);
    unsigned long long CrtStringArray(char cScope, const char* szName, long lCapacity, const SYXIndexList& sShape);
    // Linked variables use host memory, which must outlive them; arrays take
    // this executor's array base and index inversion. Null memory and a
    // string capacity below 1 are refused (3210).
    bool LinkNumericVariable(char cScope, const char* szName, double* pdValue);
    bool LinkComplexVariable(char cScope, const char* szName, double* pdPair);
    bool LinkBooleanVariable(char cScope, const char* szName, bool* pbValue);
    bool LinkStringVariable(char cScope, const char* szName, char* szBuffer, long lCapacity);
    bool LinkNumericArray(char cScope, const char* szName, double* pdBuffer, const SYXIndexList& sShape);
    bool LinkComplexArray(char cScope, const char* szName, double* pdPairs, const SYXIndexList& sShape);
    bool LinkBooleanArray(char cScope, const char* szName, bool* pbBuffer, const SYXIndexList& sShape);
    bool LinkStringArray(char cScope, const char* szName, char* szBuffer, long lCapacity,
                         const SYXIndexList& sShape);

    // Scalars.
    double GetNumericVariableValue(char cScope, const char* szName);
    bool GetBooleanVariableValue(char cScope, const char* szName);
    char* GetStringVariableValue(char cScope, const char* szName);
    bool GetComplexVariableValue(char cScope, const char* szName, double* pdReal, double* pdImag);
    bool SetNumericVariable(char cScope, const char* szName, double dValue);
    bool SetRealVariable(char cScope, const char* szName, double dValue);
    bool SetImagVariable(char cScope, const char* szName, double dValue);
    bool SetComplexVariable(char cScope, const char* szName, double dReal, double dImag);
    bool SetBooleanVariable(char cScope, const char* szName, bool bValue);
    bool SetStringVariable(char cScope, const char* szName, const char* szText);
    double GetNumericVariableValueByHandle(unsigned long long ullHandle);
    bool GetBooleanVariableValueByHandle(unsigned long long ullHandle);
    char* GetStringVariableValueByHandle(unsigned long long ullHandle);
    bool GetComplexVariableValueByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag);
    bool SetNumericVariableByHandle(unsigned long long ullHandle, double dValue);
    bool SetRealVariableByHandle(unsigned long long ullHandle, double dValue);
    bool SetImagVariableByHandle(unsigned long long ullHandle, double dValue);
    bool SetComplexVariableByHandle(unsigned long long ullHandle, double dReal, double dImag);
    bool SetBooleanVariableByHandle(unsigned long long ullHandle, bool bValue);
    bool SetStringVariableByHandle(unsigned long long ullHandle, const char* szText);

    // Array elements.
    double GetNumericArrayElement(char cScope, const char* szName, const SYXIndexList& sIndex);
    bool GetBooleanArrayElement(char cScope, const char* szName, const SYXIndexList& sIndex);
    char* GetStringArrayElement(char cScope, const char* szName, const SYXIndexList& sIndex);
    bool GetComplexArrayElement(char cScope, const char* szName, double* pdReal, double* pdImag,
                                const SYXIndexList& sIndex);
    bool SetNumericArrayElement(char cScope, const char* szName, double dValue, const SYXIndexList& sIndex);
    bool SetRealArrayElement(char cScope, const char* szName, double dValue, const SYXIndexList& sIndex);
    bool SetImagArrayElement(char cScope, const char* szName, double dValue, const SYXIndexList& sIndex);
    bool SetComplexArrayElement(char cScope, const char* szName, double dReal, double dImag,
                                const SYXIndexList& sIndex);
    bool SetBooleanArrayElement(char cScope, const char* szName, bool bValue, const SYXIndexList& sIndex);
    bool SetStringArrayElement(char cScope, const char* szName, const char* szText, const SYXIndexList& sIndex);
    double GetNumericArrayElementByHandle(unsigned long long ullHandle, const SYXIndexList& sIndex);
    bool GetBooleanArrayElementByHandle(unsigned long long ullHandle, const SYXIndexList& sIndex);
    char* GetStringArrayElementByHandle(unsigned long long ullHandle, const SYXIndexList& sIndex);
    bool GetComplexArrayElementByHandle(unsigned long long ullHandle, double* pdReal, double* pdImag,
                                        const SYXIndexList& sIndex);
    bool SetNumericArrayElementByHandle(unsigned long long ullHandle, double dValue, const SYXIndexList& sIndex);
    bool SetRealArrayElementByHandle(unsigned long long ullHandle, double dValue, const SYXIndexList& sIndex);
    bool SetImagArrayElementByHandle(unsigned long long ullHandle, double dValue, const SYXIndexList& sIndex);
    bool SetComplexArrayElementByHandle(unsigned long long ullHandle, double dReal, double dImag,
                                        const SYXIndexList& sIndex);
    bool SetBooleanArrayElementByHandle(unsigned long long ullHandle, bool bValue, const SYXIndexList& sIndex);
    bool SetStringArrayElementByHandle(unsigned long long ullHandle, const char* szText,
                                       const SYXIndexList& sIndex);

    // Whether an operation by scope and name may reach a cosmic variable:
    // always for 'C', never for 'G', and for any other letter when this
    // executor's own table has no symbol of the name. Records no error.
    bool MayReachCosmicVariable(char cScope, const char* szName);

    // Tests, queries and deletion; the tests and queries record no error.
    bool IsVariable(char cScope, const char* szName);
    bool IsArray(char cScope, const char* szName);
    // A variable or an operator of that name.
    bool IsSymbol(char cScope, const char* szName);
    // 'N', 'C', 'S', 'B', or 'X' when not found or of another type.
    char GetVariableType(char cScope, const char* szName);
    // The handle (adds a reference), 0 when not found.
    unsigned long long GetVariableHandle(char cScope, const char* szName);
    bool IsVariableHandle(unsigned long long ullHandle);
    bool IsArrayHandle(unsigned long long ullHandle);
    char GetVariableTypeByHandle(unsigned long long ullHandle);
    // 0 deleted; 3220 not in the table searched (a cosmic variable is deleted
    // only through 'C'); 3440 still referenced; 3060 for a handle naming no
    // variable.
    long DeleteVariable(char cScope, const char* szName);
    long DeleteVariableByHandle(unsigned long long ullHandle);

private:
    long ConvertIntoBuffer(const char* szExpression);
    // A one-shot build (no optimisation) borrows m_arenaOneShot's blocks and
    // reads m_szConverted in place.
    CYXExpression* BuildExpression(bool bOptimize);
    unsigned long long KeepExpression(CYXExpression* pExpression);
    EYXResultKind RunText(const char* szExpression, EYXResultForm eForm);
    EYXResultKind RunKept(CYXExpression* pExpression, EYXResultForm eForm);
    EYXResultKind RunExpression(CYXExpression* pExpression, EYXResultForm eForm);
    EYXResultKind RecordResult(CYXDatum* pResult, EYXResultForm eForm);
    void RecordValue(EYXResultKind eKind);
    void RecordNumber(CYXDatum* pResult, EYXResultKind eKind);
    void RecordBoolean(CYXDatum* pResult, EYXResultKind eKind);
    void RecordLastValue(CYXDatum* pResult, EYXResultKind eKind);
    void CopyResultText(CYXDatum* pResult, char* szInto);
    void FormatNumberText(double dValue);
    void FormatComplexText(double dReal, double dImag);
    void ComplexTextParts(double dReal, double dImag, double (&dParts)[2]);
    bool BaseTextHolds(CYXDatum* pResult);
    bool StringResultHolds(CYXDatum* pResult);
    double BooleanNumber(bool bValue) const;
    void ReportError();
    // Variable family steps (see YXExecutorVariables.cpp).
    CYXSymbolTable* CreationTable(char cScope) const;
    CYXDatum* FindVariable(const SYXVariableRef& sRef);
    long CheckVariable(CYXDatum* pDatum, unsigned long long ullTypes, const SYXIndexList* pIndex) const;
    void* LocateValue(const SYXVariableRef& sRef, unsigned long long ullTypes, const SYXIndexList* pIndex,
                      long lPart);
    bool StoreValue(const SYXVariableRef& sRef, unsigned long long ullTypes, const SYXIndexList* pIndex,
                    long lParts, const void* pFirst, const void* pSecond);
    bool ReadComplex(const SYXVariableRef& sRef, const SYXIndexList* pIndex, double* pdReal, double* pdImag);
    long VerifyNewName(char cScope, const char* szName);
    bool IsReachableByHandle(const CYXDatum* pDatum) const;
    long MakeVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                      const SYXIndexList* pShape, void* pHost, CYXDatum** ppDatum);
    long ShapeVariable(CYXDatum* pDatum, long lCapacity, const SYXIndexList& sShape, void* pHost);
    CYXDatum* EnterVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                            const SYXIndexList* pShape, void* pHost, long* plError);
    unsigned long long CreateVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                                      const SYXIndexList* pShape, const void* pFirst, const void* pSecond);
    bool LinkVariable(char cScope, const char* szName, EYXDataType eType, long lCapacity,
                      const SYXIndexList* pShape, void* pHost);

public:
    // Fields ----------------------------------------------------------------
    sem_t m_nExecutorLock;
    uint32_t m_ulMTState[kMTStateWords];
    long m_lMTIndex = kMTStateWords;
    uint32_t m_ulMTMatrix[2];
    bool m_bInitialized = false;
    bool m_bCaseSensitive = true;
    bool m_bHierarchical = true;
    long m_lArrayBase = 0;
    bool m_bInvertArrayIndices = false;
    bool m_bAllowImpliedMult = true;
    char m_cRadixMark = 'P';
    char m_cQuoteMark = '2';
    char m_cBooleanTrue = 'C';
    char m_cNumberBase = 'D';
    char m_cAngleUnit = 'D';
    bool m_bAllowComplexResults = false;
    bool m_bForceComplexResults = false;
    char m_cCoordinateFormat = 'R';
    char m_cDefaultVariableScope = 'L';
    int m_iFormattedResultPrecisionLimit = 12;
    void (*m_pErrorFunction)(long) = nullptr;
    CYXPostFixer* m_pPostFixer = nullptr;
    CYXOperatorFactory* m_pOperatorFactory = nullptr;
    CYXTable* m_pOperatorList = nullptr;
    CYXSymbolTable* m_pGlobalSymTab = nullptr;
    CYXSymbolTable* m_pGlobalErrTab = nullptr;
    CYXResolver* m_pResolvers[kResolverSlots] = {};
    long m_lLastError = 0;
    long m_lLastParseIndex = 0;
    CYXTextBuffer m_szConverted;
    // Blocks kept from one evaluation by text to the next (a bounded amount),
    // so that a long text is built without heap calls per term.
    CYXArena m_arenaOneShot;
    // The mapped block of a long text, kept while long texts follow one another.
    CYXArenaSpare m_spareOneShot;
    CYXTextBuffer m_szAnnotated;
    CYXTextBuffer m_szReverted;
    double m_dLastRealResult = 0.0;
    double m_dLastImagResult = 0.0;
    char* m_szLastStrResult = nullptr;
    bool m_bLastBoolResult = false;
    char m_cLastResultType = 'X';
    // The value "last" reads: that of the latest run that had one, in its own
    // type, whichever form read it. The fields above follow each form's
    // mapping (a string read as a number, a run without a value as 0); these
    // follow only the result datum, and a run without a value leaves them.
    char m_cLastValueType = 'X';
    double m_dLastValueReal = 0.0;
    double m_dLastValueImag = 0.0;
    bool m_bLastValueBool = false;
    char* m_szLastValueText = nullptr;
    char* m_szWork = nullptr;
    double m_dToRadians = 0.0;
    double m_dFromRadians = 0.0;
    // The public interface's per-call hold and use count (not the
    // cooperative lock above, which it leaves as it is).
    CYXContextHold m_sHold;
    // The executor's place among all executors made in the process, counted
    // from 1: made later, ranked higher (object IDs follow creation order
    // only within one thread).
    const long m_lCreationRank = sm_lExecutorsMade.fetch_add(1, std::memory_order_relaxed) + 1;
    // Bodies of recursive operators kept for reuse, one pool per definition
    // (YXExternalOperators.h); made on first use, touched only while the
    // context is held.
    SYXBodyPools* m_pBodyPools = nullptr;

    // Shared by every executor of the process; the tables are guarded by
    // CYXSharedTablesLock.
    static CYXTable* sm_pCosmicOperatorList;
    static CYXSymbolTable* sm_pCosmicSymTab;
    static CYXSymbolTable* sm_pCosmicErrTab;
    static std::atomic<long> sm_lExecutorCount;
    static std::atomic<long> sm_lExecutorsMade;
    static std::atomic<long> sm_lNextExternalOperatorID;

private:
    bool BuildSharedTables();
    bool BuildOwnTables();
    void ReleaseOwnTables();
    void ConfigurePostFixer();
    static void ReleaseSharedTables();
    static long AddErrorMessage(CYXSymbolTable* pTable, long lError, const char* szText);
    CYXTable* GetOperatorList(char cScope) const;
    char* WriteListing(const char* szPostfix);
    long DeclareOperator(const SYXOperatorDeclaration& declaration);
    long ConvertOperatorBody(const char* szBody, char** pszPostfix);

    bool m_bSemaphoreReady = false;
};

#endif
