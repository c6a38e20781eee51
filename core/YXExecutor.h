#ifndef YXEXECUTOR_H
#define YXEXECUTOR_H

#include <atomic>
#include <cstdint>
#include <semaphore.h>

#include "YXErrors.h"
#include "YXLinkedObject.h"
#include "YXOperatorIDs.h"

class CYXTable;
class CYXSymbolTable;
class CYXPostFixer;
class CYXOperatorFactory;
class CYXOpInfo;
class CYXResolver;
class CYXExpression;
class CYXDatum;
enum EYXResolverClass : int;
enum EYXResultForm : int;
enum EYXResultKind : int;

// Holds the process-wide lock of the tables every context shares: the shared
// operator list and the cosmic variable and error tables. Building and
// tearing them down, and every lookup or addition in them, happen under it
// (a lookup moves the table's cursor, so it is a write). The lock is
// recursive, so a guarded operation may call another. Evaluating an already
// built expression never takes it.
class CYXSharedTablesLock
{
public:
    CYXSharedTablesLock();
    ~CYXSharedTablesLock();
    CYXSharedTablesLock(const CYXSharedTablesLock&) = delete;
    CYXSharedTablesLock& operator=(const CYXSharedTablesLock&) = delete;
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
    static constexpr long kBufferSize = 1024;     // converted, annotated, reverted, last-result text
    static constexpr long kWorkBufferSize = 128;  // result text base conversion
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
    // A host text for an id of 10000 or more (or a negative id); scope 'C'
    // makes it visible to every executor.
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

    // The postfix text of the expression in m_szConverted (empty on failure).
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

private:
    long ConvertIntoBuffer(const char* szExpression);
    bool GrowConvertedBuffer(long lSize);
    CYXExpression* BuildExpression(bool bOptimize);
    unsigned long long KeepExpression(CYXExpression* pExpression);
    EYXResultKind RunText(const char* szExpression, EYXResultForm eForm);
    EYXResultKind RunKept(CYXExpression* pExpression, EYXResultForm eForm);
    EYXResultKind RunExpression(CYXExpression* pExpression, EYXResultForm eForm);
    EYXResultKind RecordResult(CYXDatum* pResult, EYXResultForm eForm);
    void RecordValue(CYXDatum* pResult, EYXResultKind eKind);
    void RecordNumber(CYXDatum* pResult, EYXResultKind eKind);
    void RecordBoolean(CYXDatum* pResult, EYXResultKind eKind);
    void CopyResultText(CYXDatum* pResult);
    void FormatNumberText(double dValue);
    void FormatComplexText(double dReal, double dImag);
    double BooleanNumber(bool bValue) const;
    void ReportError();

public:
    // Fields ----------------------------------------------------------------
    sem_t m_nExecutorLock;
    uint32_t m_ulMTState[kMTStateWords];
    long m_lMTIndex;
    uint32_t m_ulMTMatrix[2];
    bool m_bInitialized;
    bool m_bCaseSensitive;
    bool m_bHierarchical;
    long m_lArrayBase;
    bool m_bInvertArrayIndices;
    bool m_bAllowImpliedMult;
    char m_cRadixMark;
    char m_cQuoteMark;
    char m_cBooleanTrue;
    char m_cNumberBase;
    char m_cAngleUnit;
    bool m_bAllowComplexResults;
    bool m_bForceComplexResults;
    char m_cCoordinateFormat;
    char m_cDefaultVariableScope;
    int m_iFormattedResultPrecisionLimit;
    void (*m_pErrorFunction)(long);
    CYXPostFixer* m_pPostFixer;
    CYXOperatorFactory* m_pOperatorFactory;
    CYXTable* m_pOperatorList;
    CYXSymbolTable* m_pGlobalSymTab;
    CYXSymbolTable* m_pGlobalErrTab;
    CYXResolver* m_pResolvers[kResolverSlots];
    long m_lLastError;
    long m_lLastParseIndex;
    long m_lConvertedSize;
    char* m_szConverted;
    long m_lAnnotatedSize;
    char* m_szAnnotated;
    long m_lRevertedSize;
    char* m_szReverted;
    double m_dLastRealResult;
    double m_dLastImagResult;
    char* m_szLastStrResult;
    bool m_bLastBoolResult;
    char m_cLastResultType;
    char* m_szWork;
    double m_dToRadians;
    double m_dFromRadians;

    // Shared by every executor of the process; the tables are guarded by
    // CYXSharedTablesLock.
    static CYXTable* sm_pCosmicOperatorList;
    static CYXSymbolTable* sm_pCosmicSymTab;
    static CYXSymbolTable* sm_pCosmicErrTab;
    static std::atomic<long> sm_lExecutorCount;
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

    bool m_bSemaphoreReady;
};

#endif
