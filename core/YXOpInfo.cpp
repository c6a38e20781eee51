#include "YXOpInfo.h"

#include "YXAllocation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "YXIntrusiveList.h"
#include "YXTable.h"
#include "YXThreadEnd.h"

namespace {


constexpr const char kTokenColumn[] = "token";
constexpr const char kIDColumn[] = "id";
constexpr const char kInfoColumn[] = "info";

// ---------------------------------------------------------------------------
// The dialect: every built-in operator and keyword row, in loading order.
//
// Columns: part, token, ID, fix type, fewest and most operands, precedence,
// right-associative, final left and right masks, final enclose flag.
// kLetterLeft is the left mask the letter rule gives (kCtxPrefixLeft, with an
// operand and a closing bracket when the first initialised context allows
// implied multiplication); kConstRight is the right mask of the local
// constants (nothing, a closing bracket or an infix operator, and an operand
// with implied multiplication). Keyword rows carry their flow role; a row
// marked NoValue leaves no value (every keyword leaves none), one marked
// InPlace changes its operand, which must be a variable or an element. Each row is
// adjusted to these final values right after its load (the loader gives most
// of them already).
// ---------------------------------------------------------------------------

enum EYXDialectPart { kStdOp, kStdKw, kLocal, kLocalImplied };

constexpr unsigned short kLetterLeft = 0x100;
constexpr unsigned short kConstRight = 0x200;
constexpr bool LA = false, RA = true, E0 = false, E1 = true, NoValue = true, InPlace = true;

struct SYXDialectRow
{
    EYXDialectPart ePart;
    const char* szToken;
    unsigned long ulID;
    unsigned long ulFixType;
    long lMinimum;
    long lMaximum;
    unsigned long ulPrecedence;
    bool bRightAssociative;
    unsigned short usLeft;
    unsigned short usRight;
    bool bEnclose;
    EYXFlowRole eFlowRole = kRoleNone;
    bool bNoValue = false;
    bool bInPlace = false;
};

// One row per line, never reflowed.
// clang-format off
constexpr SYXDialectRow kDialect[] = {
    // Shared list, operator rows: precedence 600 + ID / 100.
    {kStdOp, "|_", kOpRectangular, kFixInfix, 2, 2, 600, LA, kCtxInfixLeft, kCtxOperandRight, E0},      // rectangular complex
    {kStdOp, "|/", kOpPolar, kFixInfix, 2, 2, 600, LA, kCtxInfixLeft, kCtxOperandRight, E0},      // polar complex
    {kStdOp, "=", kOpAssign, kFixInfix, 2, 2, 601, RA, kCtxOperand | kCtxClose, kCtxOperandRight, E0},
    {kStdOp, "+=", kOpAddAssign, kFixInfix, 2, 2, 601, RA, kCtxOperand | kCtxClose, kCtxOperandRight, E0},
    {kStdOp, "-=", kOpSubtractAssign, kFixInfix, 2, 2, 601, RA, kCtxOperand | kCtxClose, kCtxOperandRight, E0},
    {kStdOp, "*=", kOpMultiplyAssign, kFixInfix, 2, 2, 601, RA, kCtxOperand | kCtxClose, kCtxOperandRight, E0},
    {kStdOp, "/=", kOpDivideAssign, kFixInfix, 2, 2, 601, RA, kCtxOperand | kCtxClose, kCtxOperandRight, E0},
    {kStdOp, "%=", kOpModuloAssign, kFixInfix, 2, 2, 601, RA, kCtxOperand | kCtxClose, kCtxOperandRight, E0},
    {kStdOp, "<=>", kOpExchange, kFixInfix, 2, 2, 601, RA, kCtxOperand | kCtxClose, kCtxOperandRight, E0},
    {kStdOp, "$+=", kOpConcatAssign, kFixInfix, 2, 2, 601, RA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "||", kOpOr, kFixInfix, 2, 2, 602, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "or", kOpOrWord, kFixInfix, 2, 2, 602, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "\\\\", kOpXor, kFixInfix, 2, 2, 603, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "xor", kOpXorWord, kFixInfix, 2, 2, 603, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "&&", kOpAnd, kFixInfix, 2, 2, 604, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "and", kOpAndWord, kFixInfix, 2, 2, 604, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "->", kOpImplies, kFixInfix, 2, 2, 605, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "<->", kOpEquivalent, kFixInfix, 2, 2, 605, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "|", kOpBitOr, kFixInfix, 2, 2, 606, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "\\", kOpBitXor, kFixInfix, 2, 2, 607, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "&", kOpBitAnd, kFixInfix, 2, 2, 608, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "==", kOpEqual, kFixInfix, 2, 2, 609, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "!=", kOpNotEqual, kFixInfix, 2, 2, 609, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "<>", kOpNotEqualAlt, kFixInfix, 2, 2, 609, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "<", kOpLess, kFixInfix, 2, 2, 610, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, ">", kOpGreater, kFixInfix, 2, 2, 610, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "<=", kOpLessEqual, kFixInfix, 2, 2, 610, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, ">=", kOpGreaterEqual, kFixInfix, 2, 2, 610, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "+", kOpAdd, kFixInfix, 2, 2, 611, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "-", kOpSubtract, kFixInfix, 2, 2, 611, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "$+", kOpConcat, kFixInfix, 2, 2, 611, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "left", kOpLeft, kFixPrefix, 2, 2, 612, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "right", kOpRight, kFixPrefix, 2, 2, 612, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "mid", kOpMid, kFixPrefix, 3, 3, 612, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "*", kOpMultiply, kFixInfix, 2, 2, 613, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "/", kOpDivide, kFixInfix, 2, 2, 613, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "%", kOpModulo, kFixInfix, 2, 2, 613, LA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "!", kOpFactorial, kFixPostfix, 1, 1, 613, LA, kCtxPostfixLeft | kCtxNofix, kCtxPostfixRight, E0},     // factorial, also of a constant
    {kStdOp, "^", kOpPower, kFixInfix, 2, 2, 614, RA, kCtxInfixLeft, kCtxOperandRight, E0},
    {kStdOp, "**", kOpPowerAlt, kFixInfix, 2, 2, 614, RA, kCtxInfixLeft, kCtxOperandRight, E0},
    // Unary rows before "(" or an operator; the 625 rows below take an operand.
    {kStdOp, "-", kOpNegate, kFixPrefix, 1, 1, 615, RA, kCtxPrefixLeft, kCtxOpen | kCtxAnyOperator, E0},
    {kStdOp, "+", kOpPlus, kFixPrefix, 1, 1, 615, RA, kCtxPrefixLeft, kCtxOpen | kCtxAnyOperator, E0},
    {kStdOp, "!", kOpNot, kFixPrefix, 1, 1, 615, RA, kCtxPrefixLeft, kCtxOpen | kCtxAnyOperator, E0},
    {kStdOp, "~", kOpComplement, kFixPrefix, 1, 1, 615, RA, kCtxPrefixLeft, kCtxOpen | kCtxAnyOperator, E0},
    {kStdOp, "not", kOpNotWord, kFixPrefix, 1, 1, 615, RA, kCtxPrefixLeft, kCtxOpen | kCtxAnyOperator, E1},
    {kStdOp, "arg", kOpArg, kFixPrefix, 1, 1, 618, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "conj", kOpConj, kFixPrefix, 1, 1, 618, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "real", kOpReal, kFixPrefix, 1, 1, 618, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "imag", kOpImag, kFixPrefix, 1, 1, 618, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "insert", kOpInsert, kFixPrefix, 3, 3, 619, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "replace", kOpReplace, kFixPrefix, 3, 4, 619, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "sin", kOpSin, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "cos", kOpCos, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "tan", kOpTan, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "cot", kOpCot, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "sec", kOpSec, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "csc", kOpCsc, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arcsin", kOpArcsin, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arccos", kOpArccos, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arctan", kOpArctan, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arccot", kOpArccot, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arcsec", kOpArcsec, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arccsc", kOpArccsc, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "sinh", kOpSinh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "cosh", kOpCosh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "tanh", kOpTanh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "coth", kOpCoth, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "sech", kOpSech, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "csch", kOpCsch, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arcsinh", kOpArcsinh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arccosh", kOpArccosh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arctanh", kOpArctanh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arccoth", kOpArccoth, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arcsech", kOpArcsech, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "arccsch", kOpArccsch, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "asin", kOpAsin, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "acos", kOpAcos, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "atan", kOpAtan, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "acot", kOpAcot, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "asec", kOpAsec, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "acsc", kOpAcsc, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "asinh", kOpAsinh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "acosh", kOpAcosh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "atanh", kOpAtanh, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "acoth", kOpAcoth, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "asech", kOpAsech, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "acsch", kOpAcsch, kFixPrefix, 1, 1, 620, RA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "log", kOpLog, kFixPrefix, 1, 1, 620, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "ln", kOpLn, kFixPrefix, 1, 1, 620, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "length", kOpLength, kFixPrefix, 1, 1, 620, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "sqrt", kOpSqrt, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "cbrt", kOpCbrt, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "abs", kOpAbs, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "ceil", kOpCeil, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "floor", kOpFloor, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "int", kOpInt, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "frac", kOpFrac, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "nint", kOpNint, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "rand", kOpRand, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "sign", kOpSign, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "randseed", kOpRandSeed, kFixPrefix, 1, 1, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "min", kOpMin, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "max", kOpMax, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "average", kOpAverage, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "sum", kOpSum, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "stddev", kOpStdDev, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "variance", kOpVariance, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "range", kOpRange, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "gmean", kOpGmean, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "hmean", kOpHmean, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "amean", kOpAmean, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "rms", kOpRms, kFixPrefix, 1, 32, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "randrange", kOpRandRange, kFixPrefix, 2, 2, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "root", kOpRoot, kFixPrefix, 2, 2, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "roll", kOpRoll, kFixPrefix, 1, 2, 621, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "comb", kOpComb, kFixPrefix, 2, 2, 622, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "perm", kOpPerm, kFixPrefix, 2, 2, 622, LA, kLetterLeft, kCtxOperandRight, E1},
    {kStdOp, "-", kOpNegateTight, kFixPrefix, 1, 1, 625, RA, kCtxPrefixLeft, kCtxOperand, E0},
    {kStdOp, "+", kOpPlusTight, kFixPrefix, 1, 1, 625, RA, kCtxPrefixLeft, kCtxOperand, E0},
    {kStdOp, "!", kOpNotTight, kFixPrefix, 1, 1, 625, RA, kCtxPrefixLeft, kCtxOperand, E0},
    {kStdOp, "~", kOpComplementTight, kFixPrefix, 1, 1, 625, RA, kCtxPrefixLeft, kCtxOperand, E0},
    {kStdOp, "not", kOpNotWordTight, kFixPrefix, 1, 1, 625, RA, kCtxPrefixLeft, kCtxOperand, E1},
    {kStdOp, "++", kOpPreIncrement, kFixPrefix, 1, 1, 626, RA, kCtxPrefixLeft, kCtxOperandRight, E0, kRoleNone, false, InPlace},    // pre-increment
    {kStdOp, "--", kOpPreDecrement, kFixPrefix, 1, 1, 626, RA, kCtxPrefixLeft, kCtxOperandRight, E0, kRoleNone, false, InPlace},    // pre-decrement
    {kStdOp, "++", kOpPostIncrement, kFixPostfix, 1, 1, 626, LA, kCtxPostfixLeft, kCtxPostfixRight, E0, kRoleNone, false, InPlace},    // post-increment
    {kStdOp, "--", kOpPostDecrement, kFixPostfix, 1, 1, 626, LA, kCtxPostfixLeft, kCtxPostfixRight, E0, kRoleNone, false, InPlace},    // post-decrement
    {kStdOp, "[", kOpArrayIndex, kFixInfix, 2, 6, 627, LA, kCtxInfixLeft, kCtxOperandRight, E0},     // array, then its indices
    {kStdOp, ".", kOpMember, kFixInfix, 2, 2, 627, LA, kCtxInfixLeft, kCtxOperandRight, E0, kRoleNone, NoValue},
    {kStdOp, "true", kOpTrue, kFixNofix, 0, 0, 628, LA, kCtxNothing | kCtxPrefix | kCtxInfix, kCtxNothing | kCtxClose | kCtxInfix, E0},
    {kStdOp, "false", kOpFalse, kFixNofix, 0, 0, 628, LA, kCtxNothing | kCtxPrefix | kCtxInfix, kCtxNothing | kCtxClose | kCtxInfix, E0},

    // Shared list, keyword rows: their precedences lie above every operator's.
    {kStdKw, "precision", kKwPrecision, kFixPrefix, 1, 1, 610, RA, kCtxAll, kCtxOperandRight, E0},
    {kStdKw, "number", kKwNumber, kFixPrefix, 1, 1, 626, LA, kLetterLeft, kCtxOperandRight, E0},
    {kStdKw, "string", kKwString, kFixPrefix, 1, 1, 626, LA, kLetterLeft, kCtxOperandRight, E0},
    {kStdKw, "boolean", kKwBoolean, kFixPrefix, 1, 1, 626, LA, kLetterLeft, kCtxOperandRight, E0},
    {kStdKw, "radians", kKwRadians, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "degrees", kKwDegrees, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "grads", kKwGrads, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "millicles", kKwMillicles, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "polar", kKwPolar, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "rect", kKwRect, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "hex", kKwHex, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "duodec", kKwDuodec, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "decimal", kKwDecimal, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "octal", kKwOctal, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "binary", kKwBinary, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "realonly", kKwRealOnly, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "allowcomplex", kKwAllowComplex, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "forcecomplex", kKwForceComplex, kFixStandalone, 0, 0, 1204, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "if", kKwIf, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E0, kRoleIf},
    {kStdKw, "unless", kKwUnless, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E1, kRoleIf},
    {kStdKw, "select", kKwSelect, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E1, kRoleSelect},
    {kStdKw, "case", kKwCase, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E1, kRoleCase},
    {kStdKw, "when", kKwWhen, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E1, kRoleSelect},
    {kStdKw, "is", kKwIs, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E1, kRoleCase},
    {kStdKw, "return", kKwReturn, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E1},
    {kStdKw, "seterror", kKwSetError, kFixPrefix, 1, 1, 1205, LA, kCtxAll, kCtxOperandRight, E1},
    {kStdKw, "default", kKwDefault, kFixStandalone, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleDefault},
    {kStdKw, "otherwise", kKwOtherwise, kFixStandalone, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleDefault},
    {kStdKw, "break", kKwBreak, kFixStandalone, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleBreak},
    {kStdKw, "continue", kKwContinue, kFixStandalone, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleContinue},
    {kStdKw, "exit", kKwExit, kFixStandalone, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "clearerror", kKwClearError, kFixStandalone, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "then", kKwThen, kFixConnector, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleThen},
    {kStdKw, "else", kKwElse, kFixConnector, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleElse},
    {kStdKw, "while", kKwWhile, kFixConnector, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleLoop},
    {kStdKw, "until", kKwUntil, kFixConnector, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleLoop},
    {kStdKw, "always", kKwAlways, kFixConnector, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleLoop},
    {kStdKw, "end", kKwEnd, kFixConnector, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleEnd},
    {kStdKw, "next", kKwNext, kFixConnector, 0, 0, 1205, LA, kCtxAll, kCtxAll, E0, kRoleNext},
    {kStdKw, "do", kKwDo, kFixConnector, 1, 1, 1205, RA, kCtxAll, kCtxAll, E0, kRoleDo},
    {kStdKw, "cosmic", kKwCosmic, kFixStandalone, 0, 0, 1206, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "global", kKwGlobal, kFixStandalone, 0, 0, 1206, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "local", kKwLocal, kFixStandalone, 0, 0, 1206, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "complex", kKwComplex, kFixStandalone, 0, 0, 1206, LA, kCtxAll, kCtxAll, E0},
    {kStdKw, "goto", kKwGoto, kFixPrefix, 1, 1, 1226, LA, kCtxAll, kCtxOperandRight, E1, kRoleGoto},
    {kStdKw, "label", kKwLabel, kFixPrefix, 1, 1, 1226, LA, kCtxAll, kCtxOperandRight, E1, kRoleLabel},

    // Every context's own list.
    {kLocal, "last", kOpLast, kFixNofix, 0, 0, 630, LA, kCtxPrefixLeft, kConstRight, E0},
    {kLocal, "euler", kOpEuler, kFixNofix, 0, 0, 628, LA, kCtxPrefixLeft, kConstRight, E0},
    {kLocal, "phi", kOpPhi, kFixNofix, 0, 0, 628, LA, kCtxPrefixLeft, kConstRight, E0},
    {kLocal, "pi", kOpPi, kFixNofix, 0, 0, 628, LA, kCtxPrefixLeft, kConstRight, E0},
    {kLocalImplied, "_*", kOpImpliedMultiply, kFixInfix, 2, 2, 613, LA, kCtxInfixLeft, kCtxOperandRight, E0},  // implied multiplication
};
// clang-format on

constexpr long CountRows(EYXDialectPart ePart)
{
    long lCount = 0;
    for (const SYXDialectRow& row : kDialect)
        lCount += row.ePart == ePart ? 1 : 0;
    return lCount;
}
static_assert(CountRows(kStdOp) == 130, "the standard dialect has 130 operator rows");
static_assert(CountRows(kStdKw) == 46, "the standard dialect has 46 keyword rows");

// The dialect's rows by id, sorted once on first use, for the fact lookups
// of conversion and linking.
struct SYXRowByID
{
    long lID;
    const SYXDialectRow* pRow;
};

const std::vector<SYXRowByID>& RowsByID()
{
    static const std::vector<SYXRowByID> vRows = [] {
        std::vector<SYXRowByID> v;
        for (const SYXDialectRow& row : kDialect)
            v.push_back({static_cast<long>(row.ulID), &row});
        std::stable_sort(v.begin(), v.end(), [](const SYXRowByID& a, const SYXRowByID& b) { return a.lID < b.lID; });
        return v;
    }();
    return vRows;
}

// Masks the loader gives each fix type before any adjustment.
struct SYXFixMasks
{
    unsigned char ucLeft;
    unsigned char ucRight;
};
constexpr SYXFixMasks kFixMasks[] = {
    {kCtxAll, kCtxAll},                                     // none
    {kCtxPrefixLeft, kCtxOperandRight},                     // prefix
    {kCtxInfixLeft, kCtxOperandRight},                      // infix
    {kCtxPostfixLeft | kCtxNofix, kCtxPostfixRight},        // postfix: also after a constant, as "!"
    {kCtxPrefixLeft, kCtxNothing | kCtxClose | kCtxInfix},  // nofix: where a constant stands
    {kCtxAll, kCtxAll},                                     // standalone keyword
    {kCtxAll, kCtxAll},                                     // connector keyword
    {kCtxAll, kCtxAll},                                     // connector keyword
    {kCtxPrefixLeft, kCtxOperandRight},                     // prefix marker
    {kCtxPostfixLeft, kCtxPostfixRight},                    // postfix marker
};

bool IsAsciiLetter(char c)
{
    const unsigned char uc = static_cast<unsigned char>(c);
    return (uc >= 'a' && uc <= 'z') || (uc >= 'A' && uc <= 'Z');
}

bool IsAllLetters(const char* szToken)
{
    for (const char* p = szToken; *p != '\0'; ++p)
        if (!IsAsciiLetter(*p))
            return false;
    return true;
}

char* DuplicateBlock(const void* pSource, size_t nBytes)
{
    char* pCopy = static_cast<char*>(YXMalloc(nBytes));
    if (pCopy != nullptr)
        std::memcpy(pCopy, pSource, nBytes);
    return pCopy;
}

// The descriptor stored in the "info" column at a row of the row map.
CYXOpInfo* InfoAtRow(CYXTable* pList, long lRow)
{
    pList->SelectIndex(nullptr);
    void* pAtom = lRow > 0 ? pList->GetValueByRowNumber(kInfoColumn, lRow) : nullptr;
    return pAtom != nullptr ? static_cast<CYXOpInfo*>(*static_cast<CYXObject**>(pAtom)) : nullptr;
}

// The descriptor's row in the row map: the place it keeps, or, should that
// hold another row, the place found by a walk; 0 when no row holds it.
long RowOfInfo(CYXTable* pList, const CYXOpInfo* pInfo)
{
    if (InfoAtRow(pList, pInfo->m_lListRow) == pInfo)
        return pInfo->m_lListRow;
    for (long lRow = 1; lRow <= pList->GetRowCount(); ++lRow)
        if (InfoAtRow(pList, lRow) == pInfo)
            return lRow;
    return 0;
}

// Moves the values of the row map's row lFrom into row lTo, written in
// place (fixed texts and a pointer), so that nothing is allocated.
bool MoveRowValues(CYXTable* pList, long lFrom, long lTo)
{
    pList->SelectIndex(nullptr);
    for (const char* szColumn : {kTokenColumn, kIDColumn, kInfoColumn}) {
        const void* pValue = pList->GetValueByRowNumber(szColumn, lFrom);
        if (pValue == nullptr || pList->SetValueByRowNumber(szColumn, pValue, lTo) != 0)
            return false;
    }
    return true;
}

// Hands a found row to the caller's out-arguments: 0, or 3230 with both
// untouched when the copy could not be made.
long DeliverRow(CYXOpInfo* pRow, CYXOpInfo* pCopy, CYXOpInfo** ppRow)
{
    if (pCopy != nullptr && !pCopy->CopyFrom(*pRow))
        return kErrOutOfMemory;
    if (ppRow != nullptr)
        *ppRow = pRow;
    return 0;
}

// Takes out the row just appended, which no published index holds, and
// deletes its descriptor. In the order of the row map, which is never stale,
// the row is the last and its deletion needs no memory.
void DropLastRow(CYXTable* pList, CYXOpInfo* pInfo)
{
    pList->SelectIndex(nullptr);
    pList->DeleteRowByRowNumber(pList->GetRowCount());
    delete pInfo;
}

// Appends a row (the loader without the lock); the new descriptor in ppNew.
long AppendOperatorRow(CYXTable* pList, const char* szToken, unsigned long ulID,
                       unsigned long ulFixType, long lMinimum, long lMaximum,
                       unsigned long ulPrecedence, bool bUserDefined, bool bRightAssociative,
                       bool bLetterRule, bool bAllowImpliedMult, CYXOpInfo** ppNew)
{
    if (szToken == nullptr)
        return kErrDefNoName;
    if (std::strlen(szToken) > static_cast<size_t>(CYXOpInfo::kTokenColumnWidth))
        return kErrDefNameTooLong;
    CYXOpInfo* pInfo = YXNew<CYXOpInfo>(szToken);
    if (pInfo == nullptr || pInfo->m_szToken == nullptr)
    {
        delete pInfo;
        return kErrOutOfMemory;
    }
    pInfo->m_ulOperatorID = ulID;
    pInfo->m_ulFixType = ulFixType;
    pInfo->m_lOperandsMinimum = lMinimum;
    pInfo->m_lOperandsMaximum = lMaximum;
    const bool bKnownFix = ulFixType < sizeof(kFixMasks) / sizeof(kFixMasks[0]);
    pInfo->m_ucLeftContext = bKnownFix ? kFixMasks[ulFixType].ucLeft : 0;
    pInfo->m_ucRightContext = bKnownFix ? kFixMasks[ulFixType].ucRight : 0;
    if (bLetterRule && ulFixType == kFixPrefix && IsAllLetters(szToken))
    {
        pInfo->m_bEnclose = true;
        if (bAllowImpliedMult)
            pInfo->m_ucLeftContext |= kCtxOperand | kCtxClose;
    }
    pInfo->m_ulPrecedence = ulPrecedence;
    pInfo->m_bUserDefined = bUserDefined;
    pInfo->m_bRightAssociative = bRightAssociative;

    char szID[24];
    std::snprintf(szID, sizeof(szID), "%ld", static_cast<long>(ulID));
    CYXObject* pObject = pInfo;
    if (pList->AppendRow() < 1)
    {
        delete pInfo;
        return kErrOutOfMemory;
    }
    if (pList->SetValueByRowNumber(kTokenColumn, szToken, 0) != 0 ||
        pList->SetValueByRowNumber(kIDColumn, szID, 0) != 0 ||
        pList->SetValueByRowNumber(kInfoColumn, static_cast<const void*>(&pObject), 0) != 0)
    {
        DropLastRow(pList, pInfo);
        return kErrOutOfMemory;
    }
    pInfo->m_lListRow = pList->GetRowCount();
    if (ppNew != nullptr)
        *ppNew = pInfo;
    return 0;
}

// The operator indexes a thread reads without a lock, each with its list,
// in the thread's own record: a reader writes only there, and a writer frees
// an index it replaced only when no thread's record names it. Records are
// listed process-wide under g_pins.Mutex(); a thread lists its record on its first
// pin and takes it out when it ends.
struct SYXIndexPins
{
    static constexpr int kPins = 4;
    std::atomic<const CYXOperatorIndex*> apIndex[kPins] = {};
    const CYXTable* apList[kPins] = {};  // read and written by the owner only
    bool bListed = false;
    bool bEnded = false;
    SYXIndexPins* pPrevious = nullptr;
    SYXIndexPins* pNext = nullptr;
};

void EndPins(void* pRecord);

thread_local SYXIndexPins tls_pins;
CYXThreadRecords<SYXIndexPins> g_pins(EndPins);

void EndPins(void* pRecord) { g_pins.End(pRecord); }

// Under g_pins.Mutex().
bool IsPinned(const CYXOperatorIndex* pIndex)
{
    for (const SYXIndexPins* p = g_pins.First(); p != nullptr; p = p->pNext)
        for (const auto& aIndex : p->apIndex)
            if (aIndex.load() == pIndex)
                return true;
    return false;
}

// An operator list: the table of record, and the index readers use. Readers
// name the index they loaded in their thread's pins (or, without a free pin,
// count themselves in m_lReaders) around their use of it; indexes replaced
// while readers may hold them wait on the retired chain (guarded by the list
// lock) until no reader holds them.
class CYXOperatorList : public CYXTable
{
public:
    CYXOperatorList() : CYXTable(0) {}
    ~CYXOperatorList() override
    {
        FreeRetired();
        delete m_pIndex.load();
    }

    // Builds and publishes a fresh index (under the list lock). False when
    // memory runs out; the previous index then stays.
    bool Republish()
    {
        CYXOperatorIndex* pNew = CYXOperatorIndex::Build(this);
        if (pNew == nullptr)
            return false;
        Publish(pNew);
        return true;
    }

    // Makes a built index the one readers load; allocates nothing.
    void Publish(CYXOperatorIndex* pNew)
    {
        CYXOperatorIndex* pOld = m_pIndex.exchange(pNew);
        if (pOld != nullptr) {
            pOld->m_pNextRetired = m_pRetired;
            m_pRetired = pOld;
            m_bRetiredPending.store(true);
        }
        FreeRetiredWhenUnread();
    }

    // Adds the list's new last row to the published index in place (under
    // the list lock); false when the index must be rebuilt instead.
    bool AppendToIndex(CYXOpInfo* pInfo)
    {
        CYXOperatorIndex* pIndex = m_pIndex.load();
        return pIndex != nullptr && pIndex->Append(pInfo);
    }

    // Under the list lock. The retired indexes were replaced before these
    // loads; a reader that names one of them afterwards finds the index
    // replaced when it looks again, and moves on to the current one.
    void FreeRetiredWhenUnread()
    {
        if (m_pRetired == nullptr || m_lReaders.load() != 0)
            return;
        std::lock_guard<std::mutex> lock(g_pins.Mutex());
        for (CYXOperatorIndex** ppLink = &m_pRetired; *ppLink != nullptr;) {
            CYXOperatorIndex* pIndex = *ppLink;
            if (IsPinned(pIndex)) {
                ppLink = &pIndex->m_pNextRetired;
                continue;
            }
            *ppLink = pIndex->m_pNextRetired;
            delete pIndex;
        }
        m_bRetiredPending.store(m_pRetired != nullptr);
    }

    void FreeRetired()
    {
        while (m_pRetired != nullptr) {
            CYXOperatorIndex* pNext = m_pRetired->m_pNextRetired;
            delete m_pRetired;
            m_pRetired = pNext;
        }
        m_bRetiredPending.store(false);
    }

    std::atomic<CYXOperatorIndex*> m_pIndex{nullptr};
    std::atomic<long> m_lReaders{0};
    std::atomic<bool> m_bRetiredPending{false};
    CYXOperatorIndex* m_pRetired = nullptr;
};

CYXOperatorList* AsOperatorList(CYXTable* pList) { return static_cast<CYXOperatorList*>(pList); }

// Republishes the list's index after a change; the result for the caller.
long Republish(CYXTable* pList, long lResult)
{
    if (!AsOperatorList(pList)->Republish() && lResult == 0)
        lResult = kErrOutOfMemory;
    return lResult;
}

size_t HashToken(const char* szToken)
{
    size_t nHash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szToken); *p != '\0'; ++p)
        nHash = (nHash ^ *p) * 16777619u;
    return nHash;
}

size_t HashID(long lID) { return static_cast<size_t>(lID) * 2654435761u; }

// Descriptors of removed rows, each tagged with the list it left; they die
// with that list. Guarded by the list lock.
CYXOpInfo* pRetiredInfos = nullptr;

void FreeRetiredRows(CYXTable* pList)
{
    for (CYXOpInfo** ppLink = &pRetiredInfos; *ppLink != nullptr;) {
        CYXOpInfo* pInfo = *ppLink;
        if (pInfo->m_pRetiredFrom != pList) {
            ppLink = &pInfo->m_pNextRetired;
            continue;
        }
        *ppLink = pInfo->m_pNextRetired;
        delete pInfo;
    }
}

// Loads the rows of one dialect part, each adjusted to its final masks and flag.
long LoadDialectPart(CYXTable* pList, EYXDialectPart ePart, bool bAllowImpliedMult)
{
    std::lock_guard<std::recursive_mutex> guard(CYXOpInfo::ListLock());
    const bool bShared = ePart == kStdOp || ePart == kStdKw;
    for (const SYXDialectRow& row : kDialect)
    {
        if (row.ePart != ePart)
            continue;
        CYXOpInfo* pInfo = nullptr;
        const long lResult = AppendOperatorRow(
            pList, row.szToken, row.ulID, row.ulFixType, row.lMinimum, row.lMaximum,
            row.ulPrecedence, false, row.bRightAssociative, bShared, bAllowImpliedMult, &pInfo);
        if (lResult != 0)
            return lResult;
        const unsigned char ucLeft =
            row.usLeft == kLetterLeft
                ? static_cast<unsigned char>(kCtxPrefixLeft | (bAllowImpliedMult ? kCtxOperand | kCtxClose : 0))
                : static_cast<unsigned char>(row.usLeft);
        const unsigned char ucRight = row.usRight == kConstRight
                                          ? static_cast<unsigned char>(kCtxNothing | kCtxClose | kCtxInfix |
                                                                       (bAllowImpliedMult ? kCtxOperand : 0))
                                          : static_cast<unsigned char>(row.usRight);
        pInfo->m_ucLeftContext = ucLeft;
        pInfo->m_ucRightContext = ucRight;
        pInfo->m_bEnclose = row.bEnclose;
    }
    return Republish(pList, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Index

namespace {

// Room an index keeps for rows appended in place: as many rows again as it
// holds (at least kSpareRows), with kSpareRowText bytes of text each, so that
// a list that only grows is rebuilt each time it has doubled.
constexpr size_t kSpareRows = 8;
constexpr size_t kSpareRowText = 40;
// A row's element text: "!" or "&" and the ID in decimal.
constexpr size_t kElementText = 24;

}  // namespace

// Rows in logical order, stably grouped by token (equal tokens keep the order
// of the row map); the element texts written once here. The rows are read
// through the row map, which is never stale.
CYXOperatorIndex* CYXOperatorIndex::Build(CYXTable* pList, const CYXOpInfo* pLeaving)
{
    try {
        std::unique_ptr<CYXOperatorIndex> pIndex(new CYXOperatorIndex());
        pList->SelectIndex(nullptr);
        const long lRows = pList->GetRowCount();
        std::vector<std::pair<CYXOpInfo*, long>> vInfos;  // descriptor, logical position
        size_t nText = 0;
        for (long lRow = 1; lRow <= lRows; ++lRow) {
            void* pAtom = pList->GetValueByRowNumber(kInfoColumn, lRow);
            CYXOpInfo* pInfo = pAtom != nullptr ? static_cast<CYXOpInfo*>(*static_cast<CYXObject**>(pAtom)) : nullptr;
            if (pInfo == nullptr || pInfo->m_szToken == nullptr || pInfo == pLeaving)
                continue;
            vInfos.push_back({pInfo, static_cast<long>(vInfos.size())});
            nText += static_cast<size_t>(pInfo->m_lTokenLength) + 1 + kElementText;
        }
        std::stable_sort(vInfos.begin(), vInfos.end(), [](const auto& a, const auto& b) {
            return std::strcmp(a.first->m_szToken, b.first->m_szToken) < 0;
        });
        const size_t nSpare = std::max(vInfos.size(), kSpareRows);
        pIndex->m_nRowCapacity = vInfos.size() + nSpare;
        pIndex->m_pRows.reset(new SYXOperatorRow[pIndex->m_nRowCapacity]);
        pIndex->m_nTextCapacity = nText + nSpare * kSpareRowText;
        pIndex->m_pText.reset(new char[pIndex->m_nTextCapacity]);
        size_t nSlots = 8;
        while (nSlots < 2 * pIndex->m_nRowCapacity)
            nSlots *= 2;
        pIndex->m_nMask = nSlots - 1;
        pIndex->m_pTokenSlots.reset(new SYXTokenSlot[nSlots]);
        pIndex->m_pIDSlots.reset(new SYXIDSlot[nSlots]);

        std::vector<long> vLogical(vInfos.size());  // logical position -> index row
        for (const auto& entry : vInfos) {
            vLogical[static_cast<size_t>(entry.second)] = static_cast<long>(pIndex->m_nRows);
            pIndex->FillRow(pIndex->m_nRows++, entry.first);
        }
        pIndex->m_nLiveRows = pIndex->m_nRows;
        const SYXOperatorRow* pRows = pIndex->m_pRows.get();
        size_t nGroupSlot = 0;
        for (size_t n = 0; n < pIndex->m_nRows; ++n) {
            if (n == 0 || std::strcmp(pRows[n - 1].szToken, pRows[n].szToken) != 0)
                nGroupSlot = pIndex->AddTokenSlot(n);
            else  // a further row of the group just added
                ++pIndex->m_pTokenSlots[nGroupSlot].lCount;
        }
        // IDs in logical order: a repeated ID keeps its first row.
        for (const long lRow : vLogical)
            if (pIndex->FindID(static_cast<long>(pRows[static_cast<size_t>(lRow)].ulID)) == nullptr)
                pIndex->AddIDSlot(static_cast<size_t>(lRow));
        return pIndex.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CYXOperatorIndex::FillRow(size_t n, CYXOpInfo* pInfo)
{
    SYXOperatorRow& row = m_pRows[n];
    char* pText = m_pText.get() + m_nText;
    row.szToken = pText;
    std::memcpy(pText, pInfo->m_szToken, static_cast<size_t>(pInfo->m_lTokenLength) + 1);
    pText += pInfo->m_lTokenLength + 1;
    const bool bMarker = pInfo->m_ulFixType == kFixPrefixMarker || pInfo->m_ulFixType == kFixPostfixMarker;
    row.szElement = pText;
    row.lElementLength = std::snprintf(pText, kElementText, "%c%lu", bMarker ? '&' : '!', pInfo->m_ulOperatorID);
    pText += row.lElementLength + 1;
    m_nText = static_cast<size_t>(pText - m_pText.get());
    row.ulID = pInfo->m_ulOperatorID;
    row.ulFixType = pInfo->m_ulFixType;
    row.lMinimum = pInfo->m_lOperandsMinimum;
    row.lMaximum = pInfo->m_lOperandsMaximum;
    row.ucLeft = pInfo->m_ucLeftContext;
    row.ucRight = pInfo->m_ucRightContext;
    row.ulPrecedence = pInfo->m_ulPrecedence;
    row.bRightAssociative = pInfo->m_bRightAssociative;
    row.bEnclose = pInfo->m_bEnclose;
    const SYXOperatorFacts facts = CYXOpInfo::GetBuiltInFacts(static_cast<long>(pInfo->m_ulOperatorID));
    row.bKeyword = facts.bKeyword;
    row.bLeavesValue = facts.bLeavesValue;
    row.pInfo = pInfo;
}

// The first row of a token group, in the slot returned; its count is 1 once
// readers can find it.
size_t CYXOperatorIndex::AddTokenSlot(size_t n)
{
    size_t nSlot = HashToken(m_pRows[n].szToken) & m_nMask;
    while (m_pTokenSlots[nSlot].lFirst.load(std::memory_order_relaxed) != kEmptySlot)
        nSlot = (nSlot + 1) & m_nMask;
    m_pTokenSlots[nSlot].lCount = 1;
    m_pTokenSlots[nSlot].lFirst.store(static_cast<long>(n), std::memory_order_release);
    return nSlot;
}

void CYXOperatorIndex::AddIDSlot(size_t n)
{
    const long lID = static_cast<long>(m_pRows[n].ulID);
    size_t nSlot = HashID(lID) & m_nMask;
    while (m_pIDSlots[nSlot].lRow.load(std::memory_order_relaxed) != kEmptySlot)
        nSlot = (nSlot + 1) & m_nMask;
    m_pIDSlots[nSlot].lID = lID;
    m_pIDSlots[nSlot].lRow.store(static_cast<long>(n), std::memory_order_release);
}

bool CYXOperatorIndex::Append(CYXOpInfo* pInfo)
{
    if (pInfo == nullptr || pInfo->m_szToken == nullptr || m_nRows >= m_nRowCapacity ||
        m_nText + static_cast<size_t>(pInfo->m_lTokenLength) + 1 + kElementText > m_nTextCapacity ||
        FindToken(pInfo->m_szToken, nullptr) != nullptr || FindID(static_cast<long>(pInfo->m_ulOperatorID)) != nullptr)
        return false;
    const size_t n = m_nRows++;
    FillRow(n, pInfo);
    AddTokenSlot(n);
    AddIDSlot(n);
    ++m_nLiveRows;
    return true;
}

bool CYXOperatorIndex::FindSlots(const CYXOpInfo* pInfo, SYXTokenSlot** ppToken, SYXIDSlot** ppID) const
{
    if (pInfo == nullptr || pInfo->m_szToken == nullptr)
        return false;
    *ppToken = nullptr;
    *ppID = nullptr;
    for (size_t nSlot = HashToken(pInfo->m_szToken) & m_nMask;; nSlot = (nSlot + 1) & m_nMask) {
        const long lFirst = m_pTokenSlots[nSlot].lFirst.load(std::memory_order_relaxed);
        if (lFirst == kEmptySlot)
            break;
        if (lFirst != kRemovedSlot &&
            std::strcmp(m_pRows[static_cast<size_t>(lFirst)].szToken, pInfo->m_szToken) == 0) {
            if (m_pRows[static_cast<size_t>(lFirst)].pInfo == pInfo)
                *ppToken = &m_pTokenSlots[nSlot];
            break;
        }
    }
    const long lID = static_cast<long>(pInfo->m_ulOperatorID);
    for (size_t nSlot = HashID(lID) & m_nMask;; nSlot = (nSlot + 1) & m_nMask) {
        const long lRow = m_pIDSlots[nSlot].lRow.load(std::memory_order_relaxed);
        if (lRow == kEmptySlot)
            break;
        if (lRow != kRemovedSlot && m_pIDSlots[nSlot].lID == lID) {
            if (m_pRows[static_cast<size_t>(lRow)].pInfo == pInfo)
                *ppID = &m_pIDSlots[nSlot];
            break;
        }
    }
    return *ppToken != nullptr && *ppID != nullptr;
}

bool CYXOperatorIndex::HoldsAlone(const CYXOpInfo* pInfo) const
{
    SYXTokenSlot* pToken = nullptr;
    SYXIDSlot* pID = nullptr;
    return FindSlots(pInfo, &pToken, &pID) && pToken->lCount == 1;
}

// A reader that loaded a slot's row before the slot was marked reads a row
// that stays as it was, and its descriptor lives on with the list.
bool CYXOperatorIndex::Remove(const CYXOpInfo* pInfo)
{
    SYXTokenSlot* pToken = nullptr;
    SYXIDSlot* pID = nullptr;
    if (!FindSlots(pInfo, &pToken, &pID) || pToken->lCount != 1)
        return false;
    pToken->lFirst.store(kRemovedSlot, std::memory_order_release);
    pID->lRow.store(kRemovedSlot, std::memory_order_release);
    --m_nLiveRows;
    return true;
}

// Room for at least four times the rows still reached, and more than a
// small list's.
bool CYXOperatorIndex::IsSparse() const { return m_nRowCapacity > 4 * kSpareRows && 4 * m_nLiveRows < m_nRowCapacity; }

const SYXOperatorRow* CYXOperatorIndex::FindToken(const char* szToken, long* plRows) const
{
    if (plRows != nullptr)
        *plRows = 0;
    for (size_t nSlot = HashToken(szToken) & m_nMask;; nSlot = (nSlot + 1) & m_nMask) {
        const SYXTokenSlot& slot = m_pTokenSlots[nSlot];
        const long lFirst = slot.lFirst.load(std::memory_order_acquire);
        if (lFirst == kEmptySlot)
            return nullptr;
        if (lFirst == kRemovedSlot)
            continue;
        const SYXOperatorRow& row = m_pRows[static_cast<size_t>(lFirst)];
        if (std::strcmp(row.szToken, szToken) == 0) {
            if (plRows != nullptr)
                *plRows = slot.lCount;
            return &row;
        }
    }
}

const SYXOperatorRow* CYXOperatorIndex::FindAdmitted(const char* szToken, int iLeftClass, int iRightClass) const
{
    long lRows = 0;
    const SYXOperatorRow* pRow = FindToken(szToken, &lRows);
    for (long n = 0; n < lRows; ++n)
        if ((pRow[n].ucLeft & iLeftClass) != 0 && (pRow[n].ucRight & iRightClass) != 0)
            return &pRow[n];
    return nullptr;
}

const SYXOperatorRow* CYXOperatorIndex::FindID(long lID) const
{
    for (size_t nSlot = HashID(lID) & m_nMask;; nSlot = (nSlot + 1) & m_nMask) {
        const SYXIDSlot& slot = m_pIDSlots[nSlot];
        const long lRow = slot.lRow.load(std::memory_order_acquire);
        if (lRow == kEmptySlot)
            return nullptr;
        if (lRow != kRemovedSlot && slot.lID == lID)
            return &m_pRows[static_cast<size_t>(lRow)];
    }
}

// A reader names the index it loaded in a free pin and then checks that it
// is still the list's index, so a writer that replaced the index and then
// finds it in no pin knows that nobody holds it. Without a free pin the
// reader counts itself in the list's reader count before loading the index.
const CYXOperatorIndex* CYXOpInfo::PinIndex(CYXTable* pList)
{
    if (pList == nullptr)
        return nullptr;
    CYXOperatorList* pOperators = AsOperatorList(pList);
    SYXIndexPins& rPins = tls_pins;
    int iPin = 0;
    while (iPin < SYXIndexPins::kPins && rPins.apList[iPin] != nullptr)
        ++iPin;
    if (iPin == SYXIndexPins::kPins || !g_pins.List(rPins)) {
        pOperators->m_lReaders.fetch_add(1);
        return pOperators->m_pIndex.load();
    }
    const CYXOperatorIndex* pIndex = pOperators->m_pIndex.load();
    for (;;) {
        rPins.apIndex[iPin].store(pIndex);
        const CYXOperatorIndex* pCurrent = pOperators->m_pIndex.load();
        if (pCurrent == pIndex)
            break;
        pIndex = pCurrent;
    }
    rPins.apList[iPin] = pList;
    return pIndex;
}

// Pins are given back in the reverse order of taking, so the last pin of the
// list is this reader's. While replaced indexes wait, a reader leaving frees
// those nobody holds any more, when the lock is free.
void CYXOpInfo::UnpinIndex(CYXTable* pList)
{
    if (pList == nullptr)
        return;
    CYXOperatorList* pOperators = AsOperatorList(pList);
    SYXIndexPins& rPins = tls_pins;
    int iPin = SYXIndexPins::kPins - 1;
    while (iPin >= 0 && rPins.apList[iPin] != pList)
        --iPin;
    if (iPin >= 0) {
        rPins.apList[iPin] = nullptr;
        rPins.apIndex[iPin].store(nullptr, std::memory_order_release);
    } else {
        pOperators->m_lReaders.fetch_sub(1);
    }
    if (pOperators->m_bRetiredPending.load() && ListLock().try_lock()) {
        pOperators->FreeRetiredWhenUnread();
        ListLock().unlock();
    }
}

// ---------------------------------------------------------------------------
// Facts of the built-in rows

SYXOperatorFacts CYXOpInfo::GetBuiltInFacts(long lID)
{
    const std::vector<SYXRowByID>& vRows = RowsByID();
    const auto it = std::lower_bound(vRows.begin(), vRows.end(), lID,
                                     [](const SYXRowByID& row, long lKey) { return row.lID < lKey; });
    if (it == vRows.end() || it->lID != lID)
        return {kRoleNone, false, true, false};
    const SYXDialectRow& row = *it->pRow;
    const bool bKeyword = row.ePart == kStdKw;
    return {row.eFlowRole, bKeyword, !bKeyword && !row.bNoValue, row.bInPlace};
}

// ---------------------------------------------------------------------------
// Descriptor

CYXOpInfo::CYXOpInfo() { SetClassTag(kTagCYXOpInfo); }

CYXOpInfo::CYXOpInfo(const char* szToken)
    : CYXOpInfo(szToken, szToken != nullptr ? static_cast<long>(std::strlen(szToken)) : 0)
{
}

CYXOpInfo::CYXOpInfo(const char* szToken, long lLength)
{
    SetClassTag(kTagCYXOpInfo);
    if (szToken == nullptr || lLength < 0)
        return;
    m_szToken = static_cast<char*>(YXMalloc(static_cast<size_t>(lLength) + 1));
    if (m_szToken == nullptr)
        return;
    std::memcpy(m_szToken, szToken, static_cast<size_t>(lLength));
    m_szToken[lLength] = '\0';
    m_lTokenLength = lLength;
}

CYXOpInfo::~CYXOpInfo()
{
    FreeBlocks();
}

void CYXOpInfo::FreeBlocks()
{
    std::free(m_szToken);
    std::free(m_plParameterNameOffsets);
    std::free(m_szParameterNames);
    std::free(m_peParameterTypes);
    std::free(m_szPostfixBody);
    m_szToken = nullptr;
    m_plParameterNameOffsets = nullptr;
    m_szParameterNames = nullptr;
    m_peParameterTypes = nullptr;
    m_szPostfixBody = nullptr;
}

CYXOpInfo& CYXOpInfo::operator=(const CYXOpInfo& source)
{
    (void)CopyFrom(source);
    return *this;
}

// The heap blocks are copied first and swapped in only when every copy was
// made, so a failed copy leaves the target as it was.
bool CYXOpInfo::CopyFrom(const CYXOpInfo& source)
{
    if (this == &source)
        return true;
    const size_t nCount = source.m_lParameterCount > 0 ? static_cast<size_t>(source.m_lParameterCount) : 0;
    const size_t nNames = source.m_lParameterNamesSize > 0 ? static_cast<size_t>(source.m_lParameterNamesSize) : 0;
    char* szToken = source.m_szToken != nullptr
        ? DuplicateBlock(source.m_szToken, static_cast<size_t>(source.m_lTokenLength) + 1) : nullptr;
    char* pOffsets = source.m_plParameterNameOffsets != nullptr && nCount > 0
        ? DuplicateBlock(source.m_plParameterNameOffsets, nCount * sizeof(long)) : nullptr;
    char* szNames = source.m_szParameterNames != nullptr && nNames > 0
        ? DuplicateBlock(source.m_szParameterNames, nNames) : nullptr;
    char* pTypes = source.m_peParameterTypes != nullptr && nCount > 0
        ? DuplicateBlock(source.m_peParameterTypes, nCount * sizeof(EYXDataType)) : nullptr;
    char* szBody = source.m_szPostfixBody != nullptr
        ? DuplicateBlock(source.m_szPostfixBody, std::strlen(source.m_szPostfixBody) + 1) : nullptr;
    const bool bFailed = (source.m_szToken != nullptr && szToken == nullptr) ||
        (source.m_plParameterNameOffsets != nullptr && nCount > 0 && pOffsets == nullptr) ||
        (source.m_szParameterNames != nullptr && nNames > 0 && szNames == nullptr) ||
        (source.m_peParameterTypes != nullptr && nCount > 0 && pTypes == nullptr) ||
        (source.m_szPostfixBody != nullptr && szBody == nullptr);
    if (bFailed)
    {
        std::free(szToken);
        std::free(pOffsets);
        std::free(szNames);
        std::free(pTypes);
        std::free(szBody);
        return false;
    }
    FreeBlocks();
    SetClassTagOf(source);
    m_szToken = szToken;
    m_lTokenLength = source.m_lTokenLength;
    m_ulOperatorID = source.m_ulOperatorID;
    m_ulFixType = source.m_ulFixType;
    m_lOperandsMinimum = source.m_lOperandsMinimum;
    m_lOperandsMaximum = source.m_lOperandsMaximum;
    m_ucLeftContext = source.m_ucLeftContext;
    m_ucRightContext = source.m_ucRightContext;
    m_ulPrecedence = source.m_ulPrecedence;
    m_bRightAssociative = source.m_bRightAssociative;
    m_bUserDefined = source.m_bUserDefined;
    m_bEnclose = source.m_bEnclose;
    m_lParameterCount = source.m_lParameterCount;
    m_lParameterNamesSize = source.m_lParameterNamesSize;
    m_plParameterNameOffsets = reinterpret_cast<long*>(pOffsets);
    m_szParameterNames = szNames;
    m_peParameterTypes = reinterpret_cast<EYXDataType*>(pTypes);
    m_bRecursive = source.m_bRecursive;
    m_szPostfixBody = szBody;
    m_pCallback = source.m_pCallback;
    m_eReturnType = source.m_eReturnType;
    return true;
}

// ---------------------------------------------------------------------------
// Operator lists

std::recursive_mutex& CYXOpInfo::ListLock()
{
    static std::recursive_mutex s_listLock;
    return s_listLock;
}

CYXTable* CYXOpInfo::CreateOperatorList()
{
    CYXOperatorList* pList = YXNew<CYXOperatorList>();
    if (pList == nullptr)
        return nullptr;
    const bool bMade = pList->AppendColumn(kTokenColumn, YXDT_STRING, kTokenColumnWidth) > 0 &&
                       pList->AppendColumn(kIDColumn, YXDT_STRING, kIDColumnWidth) > 0 &&
                       pList->AppendColumn(kInfoColumn, YXDT_OBJECT, 0) > 0 && pList->Republish();
    if (!bMade)
    {
        delete pList;
        return nullptr;
    }
    return pList;
}

void CYXOpInfo::DeleteOperatorList(CYXTable* pList)
{
    if (pList == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    FreeRetiredRows(pList);
    pList->SelectIndex(nullptr);
    const long lRows = pList->GetRowCount();
    for (long lRow = 1; lRow <= lRows; ++lRow)
    {
        void* pAtom = pList->GetValueByRowNumber(kInfoColumn, lRow);
        if (pAtom != nullptr)
            delete *static_cast<CYXObject**>(pAtom);
    }
    delete pList;
}

long CYXOpInfo::LoadOperator(CYXTable* pList, const char* szToken, unsigned long ulID,
                             unsigned long ulFixType, long lMinimum, long lMaximum,
                             unsigned long ulPrecedence, bool bUserDefined,
                             bool bRightAssociative, bool bLetterRule, bool bAllowImpliedMult)
{
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    CYXOpInfo* pInfo = nullptr;
    const long lResult = AppendOperatorRow(pList, szToken, ulID, ulFixType, lMinimum, lMaximum, ulPrecedence,
                                           bUserDefined, bRightAssociative, bLetterRule, bAllowImpliedMult, &pInfo);
    if (lResult != 0)
        return lResult;
    // A row the published index does not hold would turn up, unfilled, with
    // the next change of the list: without a new index the row goes again.
    // A new token goes into the published index in place while it has room,
    // so that defining many operators one by one costs each the same.
    if (AsOperatorList(pList)->AppendToIndex(pInfo))
        return 0;
    if (Republish(pList, 0) != 0) {
        DropLastRow(pList, pInfo);
        return kErrOutOfMemory;
    }
    return 0;
}

long CYXOpInfo::LoadStandardOperators(CYXTable* pShared, bool bAllowImpliedMult)
{
    return LoadDialectPart(pShared, kStdOp, bAllowImpliedMult);
}

long CYXOpInfo::LoadStandardKeywords(CYXTable* pShared, bool bAllowImpliedMult)
{
    return LoadDialectPart(pShared, kStdKw, bAllowImpliedMult);
}

long CYXOpInfo::LoadStandardDialect(CYXTable* pShared, bool bAllowImpliedMult)
{
    const long lResult = LoadStandardOperators(pShared, bAllowImpliedMult);
    return lResult != 0 ? lResult : LoadStandardKeywords(pShared, bAllowImpliedMult);
}

long CYXOpInfo::LoadLocalOperators(CYXTable* pOwn, bool bAllowImpliedMult)
{
    const long lResult = LoadDialectPart(pOwn, kLocal, bAllowImpliedMult);
    if (lResult != 0 || !bAllowImpliedMult)
        return lResult;
    return LoadDialectPart(pOwn, kLocalImplied, bAllowImpliedMult);
}

long CYXOpInfo::LoadLocalKeywords(CYXTable*)
{
    return 0;
}

long CYXOpInfo::LoadLocalDialect(CYXTable* pOwn, bool bAllowImpliedMult)
{
    const long lResult = LoadLocalOperators(pOwn, bAllowImpliedMult);
    return lResult != 0 ? lResult : LoadLocalKeywords(pOwn);
}

void CYXOpInfo::SetOperatorContext(CYXTable* pList, unsigned long ulID,
                                   unsigned char ucLeft, unsigned char ucRight)
{
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    CYXOpInfo* pRow = nullptr;
    if (FindRowByID(pList, static_cast<long>(ulID), &pRow) != 0)
        return;
    pRow->m_ucLeftContext = ucLeft;
    pRow->m_ucRightContext = ucRight;
    Republish(pList, 0);
}

void CYXOpInfo::AddOperatorContext(CYXTable* pList, unsigned long ulID,
                                   unsigned char ucLeft, unsigned char ucRight)
{
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    CYXOpInfo* pRow = nullptr;
    if (FindRowByID(pList, static_cast<long>(ulID), &pRow) != 0)
        return;
    pRow->m_ucLeftContext |= ucLeft;
    pRow->m_ucRightContext |= ucRight;
    Republish(pList, 0);
}

void CYXOpInfo::SetOperatorEnclose(CYXTable* pList, unsigned long ulID, bool bEnclose)
{
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    CYXOpInfo* pRow = nullptr;
    if (FindRowByID(pList, static_cast<long>(ulID), &pRow) != 0)
        return;
    pRow->m_bEnclose = bEnclose;
    Republish(pList, 0);
}

// The rows of the token in the list's index, under the lock so that the
// copy and the descriptor of record agree.
long CYXOpInfo::LookupToken(CYXTable* pList, const char* szToken, int iLeftClass,
                            int iRightClass, CYXOpInfo* pCopy, CYXOpInfo** ppRow, long* plRows)
{
    if (plRows != nullptr)
        *plRows = 0;
    if (pList == nullptr || szToken == nullptr)
        return kErrNotFound;
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    const CYXOperatorIndex* pIndex = AsOperatorList(pList)->m_pIndex.load();
    if (pIndex == nullptr)
        return kErrNotFound;
    pIndex->FindToken(szToken, plRows);
    const SYXOperatorRow* pRow = pIndex->FindAdmitted(szToken, iLeftClass, iRightClass);
    if (pRow == nullptr)
        return kErrNotFound;
    return DeliverRow(pRow->pInfo, pCopy, ppRow);
}

long CYXOpInfo::LookupID(CYXTable* pList, long lID, CYXOpInfo* pCopy, CYXOpInfo** ppRow)
{
    if (pList == nullptr)
        return kErrNotFound;
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    const CYXOperatorIndex* pIndex = AsOperatorList(pList)->m_pIndex.load();
    const SYXOperatorRow* pRow = pIndex != nullptr ? pIndex->FindID(lID) : nullptr;
    if (pRow == nullptr)
        return kErrNotFound;
    return DeliverRow(pRow->pInfo, pCopy, ppRow);
}

long CYXOpInfo::FindRow(CYXTable* pList, const char* szToken, CYXOpInfo** ppRow)
{
    return LookupToken(pList, szToken, kAnyContext, kAnyContext, nullptr, ppRow, nullptr);
}

long CYXOpInfo::FindRowByID(CYXTable* pList, long lID, CYXOpInfo** ppRow)
{
    return LookupID(pList, lID, nullptr, ppRow);
}

bool CYXOpInfo::RowExists(CYXTable* pList, const char* szToken)
{
    return FindRow(pList, szToken, nullptr) == 0;
}

long CYXOpInfo::RetireRow(CYXTable* pList, const char* szToken, bool (*pIsRunning)(const CYXOpInfo*),
                          CYXOpInfo** ppRetired)
{
    if (pList == nullptr || szToken == nullptr)
        return kErrNotFound;
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    CYXOperatorList* pOperators = AsOperatorList(pList);
    CYXOperatorIndex* pIndex = pOperators->m_pIndex.load();
    const SYXOperatorRow* pRow = pIndex != nullptr ? pIndex->FindToken(szToken, nullptr) : nullptr;
    CYXOpInfo* pInfo = pRow != nullptr ? pRow->pInfo : nullptr;
    const long lRow = pInfo != nullptr ? RowOfInfo(pList, pInfo) : 0;
    if (lRow == 0)
        return kErrNotFound;
    if (!pInfo->m_bUserDefined)
        return kErrDefDeleteRefused;
    if (pIsRunning != nullptr && pIsRunning(pInfo))
        return kErrRefusedInCallback;
    // A row alone with its token and its ID leaves the published index in
    // place, and the table's last row, alone too, takes its place in the
    // table: no row changes its order among the rows of its token or ID, and
    // nothing is allocated. Any other removal keeps the table's order and
    // makes the index without the row before the row goes, so it happens
    // whole or not at all.
    const long lLast = pList->GetRowCount();
    CYXOpInfo* pLast = InfoAtRow(pList, lLast);
    if (pIndex->HoldsAlone(pInfo) && pLast != nullptr && pIndex->HoldsAlone(pLast)) {
        if (lRow != lLast && !MoveRowValues(pList, lLast, lRow))
            return kErrOutOfMemory;
        pLast->m_lListRow = lRow;
        pList->DeleteRowByRowNumber(lLast);
        pIndex->Remove(pInfo);
    } else {
        std::unique_ptr<CYXOperatorIndex> pWithout(CYXOperatorIndex::Build(pList, pInfo));
        if (pWithout == nullptr || pList->SelectIndex(nullptr) != 0 || pList->DeleteRowByRowNumber(lRow) != 0)
            return kErrOutOfMemory;
        for (long lLater = lRow; lLater < lLast; ++lLater)
            if (CYXOpInfo* pLater = InfoAtRow(pList, lLater))
                pLater->m_lListRow = lLater;
        pOperators->Publish(pWithout.release());
    }
    pInfo->m_pRetiredFrom = pList;
    pInfo->m_pNextRetired = pRetiredInfos;
    pRetiredInfos = pInfo;
    pInfo->m_bRetired.store(true, std::memory_order_release);
    if (ppRetired != nullptr)
        *ppRetired = pInfo;
    // An index mostly of rows taken out gives its memory back when a new one
    // can be had; without memory the sparse one serves as well.
    if (pOperators->m_pIndex.load()->IsSparse())
        pOperators->Republish();
    return 0;
}

long CYXOpInfo::FindRetiredRow(CYXTable* pList, long lID, CYXOpInfo** ppRow)
{
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    for (CYXOpInfo* pInfo = pRetiredInfos; pInfo != nullptr; pInfo = pInfo->m_pNextRetired) {
        if (pList != nullptr && pInfo->m_pRetiredFrom == pList &&
            pInfo->m_ulOperatorID == static_cast<unsigned long>(lID)) {
            if (ppRow != nullptr)
                *ppRow = pInfo;
            return 0;
        }
    }
    return kErrNotFound;
}
