#ifndef YXOPINFO_H
#define YXOPINFO_H

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "YXDatum.h"
#include "YXLinkedObject.h"
#include "YXOperatorIDs.h"

class CYXTable;

// Fix types of an operator row: how the token stands among its operands.
constexpr unsigned long kFixNone = 0;        // a cleared descriptor; no row has it
constexpr unsigned long kFixPrefix = 1;
constexpr unsigned long kFixInfix = 2;
constexpr unsigned long kFixPostfix = 3;
constexpr unsigned long kFixNofix = 4;       // constants
constexpr unsigned long kFixStandalone = 5;  // keyword; flushes pending operators before it
constexpr unsigned long kFixConnector = 6;   // keyword; flushes before and after it
constexpr unsigned long kFixConnector2 = 7;  // handled as 6
constexpr unsigned long kFixPrefixMarker = 8;   // written as "&id", prefix contexts
constexpr unsigned long kFixPostfixMarker = 9;  // written as "&id", postfix contexts

// Context mask bits. Left: the element before the operator; right: the token after it.
constexpr unsigned char kCtxNothing = 0x01;   // start/end of text, statement or list item
constexpr unsigned char kCtxOperand = 0x02;
constexpr unsigned char kCtxOpen = 0x04;      // "(" or "["
constexpr unsigned char kCtxClose = 0x08;     // ")" or "]"
constexpr unsigned char kCtxPrefix = 0x10;
constexpr unsigned char kCtxInfix = 0x20;
constexpr unsigned char kCtxPostfix = 0x40;
constexpr unsigned char kCtxNofix = 0x80;
constexpr unsigned char kCtxAnyOperator = 0xF0;
constexpr unsigned char kCtxAll = 0xFF;

// The masks a row of each fix type starts with.
constexpr unsigned char kCtxPrefixLeft = kCtxNothing | kCtxOpen | kCtxPrefix | kCtxInfix;
constexpr unsigned char kCtxInfixLeft = kCtxOperand | kCtxClose | kCtxPostfix | kCtxNofix;
constexpr unsigned char kCtxPostfixLeft = kCtxOperand | kCtxClose | kCtxPostfix;
constexpr unsigned char kCtxOperandRight = kCtxOperand | kCtxOpen | kCtxPrefix | kCtxInfix | kCtxPostfix;
constexpr unsigned char kCtxPostfixRight = kCtxNothing | kCtxClose | kCtxPrefix | kCtxInfix | kCtxPostfix;

// What a row is to flow-control linking. Every id without a row, and every
// row that is no flow keyword, is kRoleNone.
enum EYXFlowRole : unsigned char
{
    kRoleNone,
    kRoleIf,  // if, unless
    kRoleThen,
    kRoleElse,
    kRoleLoop,  // while, until, always
    kRoleDo,
    kRoleEnd,
    kRoleNext,
    kRoleGoto,
    kRoleLabel,
    kRoleSelect,   // select, when
    kRoleCase,     // case, is
    kRoleDefault,  // default, otherwise
    kRoleBreak,
    kRoleContinue
};

// What the built-in dialect row of an id says beyond parsing.
struct SYXOperatorFacts
{
    EYXFlowRole eFlowRole;
    bool bKeyword;      // a keyword row: no hierarchical grouping, no value
    bool bLeavesValue;  // the operator leaves one value where its operands were
    bool bInPlace;      // the operator changes its operand: a variable or an array element
};

class CYXOpInfo;

// One row of an operator list as conversion reads it: the parse fields of the
// row's descriptor, copied when the list's index is built, and the descriptor
// of record.
struct SYXOperatorRow
{
    const char* szToken;
    unsigned long ulID;
    unsigned long ulFixType;
    long lMinimum;
    long lMaximum;
    unsigned char ucLeft;
    unsigned char ucRight;
    unsigned long ulPrecedence;
    bool bRightAssociative;
    bool bEnclose;
    bool bKeyword;  // a built-in keyword row
    bool bLeavesValue;
    const char* szElement;  // "!id" ("&id" for a marker operator), as postfix text writes it
    long lElementLength;
    CYXOpInfo* pInfo;
};

// An index over one operator list: token to its rows (in list order,
// contiguous), ID to row. A list's index is rebuilt under the list lock after
// the changes the list functions below make, and published for readers that
// take no lock (CYXOpInfo::PinIndex). A row of a new token and a new ID
// appended to the list is added to the published index in place instead,
// while the room reserved at its build lasts, and a row alone with its token
// and its ID is taken out in place: the rows readers can reach never change,
// a new row becomes reachable only once it is whole, and a row taken out is
// no longer reached through its slots (its place stays until the next build).
class CYXOperatorIndex
{
public:
    // Null when memory runs out. The row of pLeaving, when given, is left out
    // (the index the list will need once that row is removed).
    static CYXOperatorIndex* Build(CYXTable* pList, const CYXOpInfo* pLeaving = nullptr);

    // Adds the row of pInfo, just appended to the list, in place (under the
    // list lock). False, with nothing changed, when the index has no room
    // left or already holds the token or the ID: the caller rebuilds.
    bool Append(CYXOpInfo* pInfo);

    // Whether the row of pInfo is the only row of its token and of its ID,
    // so that Remove can take it out.
    bool HoldsAlone(const CYXOpInfo* pInfo) const;
    // Takes the row of pInfo out in place (under the list lock), when
    // HoldsAlone says so; false, with nothing changed, otherwise.
    bool Remove(const CYXOpInfo* pInfo);
    // Whether most of the room is taken by rows taken out, so that a rebuild
    // would give memory back.
    bool IsSparse() const;

    // The first row of the token and, in plRows, the number of its rows.
    const SYXOperatorRow* FindToken(const char* szToken, long* plRows) const;
    // The first row of the token whose left mask shares a bit with iLeftClass
    // and whose right mask shares one with iRightClass.
    const SYXOperatorRow* FindAdmitted(const char* szToken, int iLeftClass, int iRightClass) const;
    const SYXOperatorRow* FindID(long lID) const;

    CYXOperatorIndex* m_pNextRetired = nullptr;  // the list's chain of replaced indexes

private:
    // A slot is filled by writing its other field first and then, with
    // release, the field that marks it taken, which readers load with acquire.
    // A slot is never filled again once its row is taken out, so the field
    // written first is never written while a reader may read it.
    static constexpr long kEmptySlot = -1;
    static constexpr long kRemovedSlot = -2;  // probes go on past it
    struct SYXTokenSlot
    {
        std::atomic<long> lFirst{kEmptySlot};
        long lCount = 0;
    };
    struct SYXIDSlot
    {
        long lID = 0;
        std::atomic<long> lRow{kEmptySlot};
    };

    // The row's fields and texts into row n and the text block.
    void FillRow(size_t n, CYXOpInfo* pInfo);
    size_t AddTokenSlot(size_t n);
    void AddIDSlot(size_t n);
    // The slots that reach the row of pInfo as the first of its token and as
    // the row of its ID; false when either does not.
    bool FindSlots(const CYXOpInfo* pInfo, SYXTokenSlot** ppToken, SYXIDSlot** ppID) const;

    std::unique_ptr<SYXOperatorRow[]> m_pRows;
    size_t m_nRows = 0;
    size_t m_nLiveRows = 0;  // rows not taken out
    size_t m_nRowCapacity = 0;
    std::unique_ptr<char[]> m_pText;  // tokens and element texts of the rows
    size_t m_nText = 0;
    size_t m_nTextCapacity = 0;
    std::unique_ptr<SYXTokenSlot[]> m_pTokenSlots;
    std::unique_ptr<SYXIDSlot[]> m_pIDSlots;
    size_t m_nMask = 0;  // slots - 1 (both tables are a power of two, at least twice the row capacity)
};

// Descriptor of one operator or keyword row: how its token parses. Rows live in
// operator lists (see the list functions below); the postfixer copies rows into
// working descriptors with operator=.
class CYXOpInfo : public CYXLinkedObject
{
public:
    CYXOpInfo();
    explicit CYXOpInfo(const char* szToken);
    CYXOpInfo(const char* szToken, long lLength);
    ~CYXOpInfo() override;

    // Deep copy of every descriptor field (not the object's name, references,
    // ID, handle or tree links); copying onto itself changes nothing. False,
    // with the target as it was, when a block could not be copied.
    [[nodiscard]] bool CopyFrom(const CYXOpInfo& source);
    // CopyFrom without the answer: callers that must know use CopyFrom.
    CYXOpInfo& operator=(const CYXOpInfo& source);

    char* m_szToken = nullptr;
    long m_lTokenLength = 0;
    unsigned long m_ulOperatorID = 0;
    unsigned long m_ulFixType = kFixNone;
    long m_lOperandsMinimum = 0;
    long m_lOperandsMaximum = 0;
    unsigned char m_ucLeftContext = 0;
    unsigned char m_ucRightContext = 0;
    unsigned long m_ulPrecedence = 0;
    bool m_bRightAssociative = false;
    bool m_bUserDefined = false;
    bool m_bEnclose = false;
    // User-defined operators only (zero, null and 36 for built-in rows).
    long m_lParameterCount = 0;
    long m_lParameterNamesSize = 0;
    long* m_plParameterNameOffsets = nullptr;
    char* m_szParameterNames = nullptr;
    EYXDataType* m_peParameterTypes = nullptr;
    bool m_bRecursive = false;
    char* m_szPostfixBody = nullptr;
    long (*m_pCallback)(unsigned long long) = nullptr;
    EYXDataType m_eReturnType = YXDT_NONE;

    // True once RetireRow has taken the row out of its list (the descriptor
    // stays for operators built from it); read without the list lock.
    bool IsRetired() const { return m_bRetired.load(std::memory_order_acquire); }
    // A removed descriptor's place in the chain of removed ones (under the
    // list lock): the list it left and the next removed descriptor. Kept in
    // the descriptor, so a removal makes no record of its own. Not copied.
    CYXTable* m_pRetiredFrom = nullptr;
    CYXOpInfo* m_pNextRetired = nullptr;
    // The row's place in its list's table, in the order of the row map
    // (under the list lock), so that a removal finds it without a search.
    // Not copied.
    long m_lListRow = 0;

    // ---------------------------------------------------------------------
    // Operator lists.
    //
    // An operator list is a CYXTable with the columns "token" (text, 64),
    // "id" (text, 16: the decimal ID) and "info" (the row's CYXOpInfo, owned by
    // the list); lookups go through its published index (CYXOperatorIndex),
    // so the table keeps no index of its own. The process has one shared
    // list (the standard dialect) and every context its own (the local
    // dialect); lookups search the own list first. The executor's loaders and
    // lookups are thin calls to the functions below:
    //   LoadCosmicOperator(...)  = LoadOperator(shared, ..., true,  m_bAllowImpliedMult)
    //   LoadGlobalOperator(...)  = LoadOperator(own,    ..., false, m_bAllowImpliedMult)
    //   LoadStandardDialect()    = LoadStandardDialect(shared, m_bAllowImpliedMult)
    //   LoadLocalDialect()       = LoadLocalDialect(own, m_bAllowImpliedMult)
    //   Set/AddCosmicOperatorContext, SetCosmicOperatorEnclose = the setters on shared;
    //   the Global forms the same on own.
    //   GetOpInfoByName('C', t, out) = FindRow(shared, t, out); other scopes on own.
    //   GetOpInfoByID(id, out)  = FindRowByID(own, id, out), then on shared.
    //   IsOperator(scope, t)    = RowExists on shared ('C'), own ('G'), own then shared.
    //
    // Thread safety: every function here that touches a list holds ListLock()
    // (a process-wide recursive mutex) while it moves the table's cursors. All
    // lookups go through LookupToken and LookupID. Code that edits a list or
    // a row directly (declaring or deleting user operators, building or
    // tearing down the shared list) holds ListLock() around the whole step.
    // ---------------------------------------------------------------------

    static std::recursive_mutex& ListLock();

    // A new empty operator list, null when it cannot be made.
    static CYXTable* CreateOperatorList();
    // Deletes the descriptor of every row, then the list.
    static void DeleteOperatorList(CYXTable* pList);

    // Appends one row. The letter rule (for the shared list): a prefix row
    // whose token is all letters gets the enclose flag and, when implied
    // multiplication is allowed, the left-context bits of an operand and a
    // closing bracket. Returns 0; 3300 for a null token and 3310 for a token
    // longer than the token column; 3230 when memory runs out.
    static long LoadOperator(CYXTable* pList, const char* szToken, unsigned long ulID,
                             unsigned long ulFixType, long lMinimum, long lMaximum,
                             unsigned long ulPrecedence, bool bUserDefined,
                             bool bRightAssociative, bool bLetterRule, bool bAllowImpliedMult);

    // The built-in dialect: 130 operator rows and 46 keyword rows for the shared
    // list; the constants (and "_*" with implied multiplication) for an own list.
    // Each returns the first non-zero loader result, else 0.
    static long LoadStandardOperators(CYXTable* pShared, bool bAllowImpliedMult);
    static long LoadStandardKeywords(CYXTable* pShared, bool bAllowImpliedMult);
    static long LoadStandardDialect(CYXTable* pShared, bool bAllowImpliedMult);
    static long LoadLocalOperators(CYXTable* pOwn, bool bAllowImpliedMult);
    static long LoadLocalKeywords(CYXTable* pOwn);
    static long LoadLocalDialect(CYXTable* pOwn, bool bAllowImpliedMult);

    // Mask and enclose setters by ID; an ID without a row changes nothing.
    static void SetOperatorContext(CYXTable* pList, unsigned long ulID,
                                   unsigned char ucLeft, unsigned char ucRight);
    static void AddOperatorContext(CYXTable* pList, unsigned long ulID,
                                   unsigned char ucLeft, unsigned char ucRight);
    static void SetOperatorEnclose(CYXTable* pList, unsigned long ulID, bool bEnclose);

    // The list's current index, pinned for a reader that takes no lock until
    // the matching UnpinIndex. A change to the list publishes a new index; an
    // index it replaces is freed only once no reader of the list holds one.
    // Null for a null list.
    static const CYXOperatorIndex* PinIndex(CYXTable* pList);
    static void UnpinIndex(CYXTable* pList);

    // Context argument of LookupToken that admits every row.
    static constexpr int kAnyContext = -1;

    // Rows of one token, in the order of the "token" index. Finds the first row
    // whose left mask shares a bit with iLeftClass and whose right mask shares a
    // bit with iRightClass (kAnyContext for both: the first row), copies it into
    // pCopy and stores its address in ppRow (either may be null). plRows, when
    // given, receives the number of rows of the token in the list. Returns 0
    // when a row was found, 3230 when it could not be copied, else 3220;
    // pCopy and ppRow are untouched on a failure.
    static long LookupToken(CYXTable* pList, const char* szToken, int iLeftClass,
                            int iRightClass, CYXOpInfo* pCopy, CYXOpInfo** ppRow,
                            long* plRows);
    // The row with that ID, copied and/or pointed to as above; 0, 3230 or 3220.
    static long LookupID(CYXTable* pList, long lID, CYXOpInfo* pCopy, CYXOpInfo** ppRow);

    // Convenience forms of the two lookups.
    static long FindRow(CYXTable* pList, const char* szToken, CYXOpInfo** ppRow);
    static long FindRowByID(CYXTable* pList, long lID, CYXOpInfo** ppRow);
    static bool RowExists(CYXTable* pList, const char* szToken);

    // The facts of an id's built-in dialect row; an id without one (a
    // host-defined operator) is a plain operator that leaves a value.
    static SYXOperatorFacts GetBuiltInFacts(long lID);

    // Removes the first row of a user-defined token from the list. Its
    // descriptor is kept, on the list's own chain of removed rows, until the
    // list is deleted, so operators already built from it keep working while
    // new lookups no longer find the token. 0; 3220 when the list has no row
    // of the token, 3420 when that row is built in, 3630 when pIsRunning says
    // its code is running, 3230 when memory runs out. A row alone with its
    // token and its ID (as every operator a host declares is) goes in place,
    // in constant time and without memory; another needs a new index. On
    // success the descriptor goes to ppRetired when given.
    static long RetireRow(CYXTable* pList, const char* szToken, bool (*pIsRunning)(const CYXOpInfo*) = nullptr,
                          CYXOpInfo** ppRetired = nullptr);
    // A descriptor removed from the list by RetireRow, by its ID; 0 or 3220.
    static long FindRetiredRow(CYXTable* pList, long lID, CYXOpInfo** ppRow);

    // Widths of the list's text columns, in characters.
    static constexpr long kTokenColumnWidth = 64;
    static constexpr long kIDColumnWidth = 16;

private:
    void FreeBlocks();

    std::atomic<bool> m_bRetired{false};
};

#endif
