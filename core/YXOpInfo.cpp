#include "YXOpInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "YXTable.h"

namespace {


constexpr const char kTokenColumn[] = "token";
constexpr const char kIDColumn[] = "id";
constexpr const char kInfoColumn[] = "info";

// ---------------------------------------------------------------------------
// The dialect: every built-in operator and keyword row, in loading order.
//
// Columns: part, token, ID, fix type, fewest and most operands, precedence,
// right-associative, final left and right masks, final enclose flag.
// kLetterLeft is the left mask the letter rule gives (0x35, or 0x3F when the
// first initialised context allows implied multiplication); kConstRight is
// the right mask of the local constants (0x2B, or 0x29 without implied
// multiplication). Each row is adjusted to these final values right after its
// load (the loader gives most of them already).
// ---------------------------------------------------------------------------

enum EYXDialectPart { kStdOp, kStdKw, kLocal, kLocalImplied };

constexpr unsigned short kLetterLeft = 0x100;
constexpr unsigned short kConstRight = 0x200;
constexpr bool LA = false, RA = true, E0 = false, E1 = true;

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
};

constexpr SYXDialectRow kDialect[] = {
    // Shared list, operator rows: precedence 600 + ID / 100.
    {kStdOp, "|_", kOpRectangular, 2, 2, 2, 600, LA, 0xCA, 0x76, E0},      // rectangular complex
    {kStdOp, "|/", kOpPolar, 2, 2, 2, 600, LA, 0xCA, 0x76, E0},      // polar complex
    {kStdOp, "=", kOpAssign, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "+=", kOpAddAssign, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "-=", kOpSubtractAssign, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "*=", kOpMultiplyAssign, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "/=", kOpDivideAssign, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "%=", kOpModuloAssign, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "<=>", kOpExchange, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "$+=", kOpConcatAssign, 2, 2, 2, 601, RA, 0xCA, 0x76, E0},
    {kStdOp, "||", kOpOr, 2, 2, 2, 602, LA, 0xCA, 0x76, E0},
    {kStdOp, "or", kOpOrWord, 2, 2, 2, 602, LA, 0xCA, 0x76, E0},
    {kStdOp, "\\\\", kOpXor, 2, 2, 2, 603, LA, 0xCA, 0x76, E0},
    {kStdOp, "xor", kOpXorWord, 2, 2, 2, 603, LA, 0xCA, 0x76, E0},
    {kStdOp, "&&", kOpAnd, 2, 2, 2, 604, LA, 0xCA, 0x76, E0},
    {kStdOp, "and", kOpAndWord, 2, 2, 2, 604, LA, 0xCA, 0x76, E0},
    {kStdOp, "->", kOpImplies, 2, 2, 2, 605, LA, 0xCA, 0x76, E0},
    {kStdOp, "<->", kOpEquivalent, 2, 2, 2, 605, LA, 0xCA, 0x76, E0},
    {kStdOp, "|", kOpBitOr, 2, 2, 2, 606, LA, 0xCA, 0x76, E0},
    {kStdOp, "\\", kOpBitXor, 2, 2, 2, 607, LA, 0xCA, 0x76, E0},
    {kStdOp, "&", kOpBitAnd, 2, 2, 2, 608, LA, 0xCA, 0x76, E0},
    {kStdOp, "==", kOpEqual, 2, 2, 2, 609, LA, 0xCA, 0x76, E0},
    {kStdOp, "!=", kOpNotEqual, 2, 2, 2, 609, LA, 0xCA, 0x76, E0},
    {kStdOp, "<>", kOpNotEqualAlt, 2, 2, 2, 609, LA, 0xCA, 0x76, E0},
    {kStdOp, "<", kOpLess, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, ">", kOpGreater, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, "<=", kOpLessEqual, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, ">=", kOpGreaterEqual, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, "+", kOpAdd, 2, 2, 2, 611, LA, 0xCA, 0x76, E0},
    {kStdOp, "-", kOpSubtract, 2, 2, 2, 611, LA, 0xCA, 0x76, E0},
    {kStdOp, "$+", kOpConcat, 2, 2, 2, 611, LA, 0xCA, 0x76, E0},
    {kStdOp, "left", kOpLeft, 1, 2, 2, 612, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "right", kOpRight, 1, 2, 2, 612, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "mid", kOpMid, 1, 3, 3, 612, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "*", kOpMultiply, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},
    {kStdOp, "/", kOpDivide, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},
    {kStdOp, "%", kOpModulo, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},
    {kStdOp, "!", kOpFactorial, 3, 1, 1, 613, LA, 0x4A, 0x79, E0},     // factorial
    {kStdOp, "^", kOpPower, 2, 2, 2, 614, RA, 0xCA, 0x76, E0},
    {kStdOp, "**", kOpPowerAlt, 2, 2, 2, 614, RA, 0xCA, 0x76, E0},
    // Unary rows before "(" or an operator; the 625 rows below take an operand.
    {kStdOp, "-", kOpNegate, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "+", kOpPlus, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "!", kOpNot, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "~", kOpComplement, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "not", kOpNotWord, 1, 1, 1, 615, RA, 0x35, 0xF4, E1},
    {kStdOp, "arg", kOpArg, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "conj", kOpConj, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "real", kOpReal, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "imag", kOpImag, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "insert", kOpInsert, 1, 3, 3, 619, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "replace", kOpReplace, 1, 3, 4, 619, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sin", kOpSin, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "cos", kOpCos, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "tan", kOpTan, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "cot", kOpCot, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "sec", kOpSec, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "csc", kOpCsc, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsin", kOpArcsin, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccos", kOpArccos, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arctan", kOpArctan, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccot", kOpArccot, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsec", kOpArcsec, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccsc", kOpArccsc, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "sinh", kOpSinh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "cosh", kOpCosh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "tanh", kOpTanh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "coth", kOpCoth, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "sech", kOpSech, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "csch", kOpCsch, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsinh", kOpArcsinh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccosh", kOpArccosh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arctanh", kOpArctanh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccoth", kOpArccoth, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsech", kOpArcsech, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccsch", kOpArccsch, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asin", kOpAsin, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acos", kOpAcos, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "atan", kOpAtan, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acot", kOpAcot, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asec", kOpAsec, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acsc", kOpAcsc, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asinh", kOpAsinh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acosh", kOpAcosh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "atanh", kOpAtanh, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acoth", kOpAcoth, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asech", kOpAsech, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acsch", kOpAcsch, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "log", kOpLog, 1, 1, 1, 620, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "ln", kOpLn, 1, 1, 1, 620, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "length", kOpLength, 1, 1, 1, 620, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sqrt", kOpSqrt, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "cbrt", kOpCbrt, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "abs", kOpAbs, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "ceil", kOpCeil, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "floor", kOpFloor, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "int", kOpInt, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "frac", kOpFrac, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "nint", kOpNint, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "rand", kOpRand, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sign", kOpSign, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "randseed", kOpRandSeed, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "min", kOpMin, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "max", kOpMax, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "average", kOpAverage, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sum", kOpSum, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "stddev", kOpStdDev, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "variance", kOpVariance, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "range", kOpRange, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "gmean", kOpGmean, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "hmean", kOpHmean, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "amean", kOpAmean, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "rms", kOpRms, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "randrange", kOpRandRange, 1, 2, 2, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "root", kOpRoot, 1, 2, 2, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "roll", kOpRoll, 1, 1, 2, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "comb", kOpComb, 1, 2, 2, 622, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "perm", kOpPerm, 1, 2, 2, 622, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "-", kOpNegateTight, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "+", kOpPlusTight, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "!", kOpNotTight, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "~", kOpComplementTight, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "not", kOpNotWordTight, 1, 1, 1, 625, RA, 0x35, 0x02, E1},
    {kStdOp, "++", kOpPreIncrement, 1, 1, 1, 626, RA, 0x35, 0x76, E0},    // pre-increment
    {kStdOp, "--", kOpPreDecrement, 1, 1, 1, 626, RA, 0x35, 0x76, E0},    // pre-decrement
    {kStdOp, "++", kOpPostIncrement, 3, 1, 1, 626, LA, 0x4A, 0x79, E0},    // post-increment
    {kStdOp, "--", kOpPostDecrement, 3, 1, 1, 626, LA, 0x4A, 0x79, E0},    // post-decrement
    {kStdOp, "[", kOpArrayIndex, 2, 2, 6, 627, LA, 0xCA, 0x76, E0},     // array, then its indices
    {kStdOp, ".", kOpMember, 2, 2, 2, 627, LA, 0xCA, 0x76, E0},
    {kStdOp, "true", kOpTrue, 4, 0, 0, 628, LA, 0x31, 0x29, E0},
    {kStdOp, "false", kOpFalse, 4, 0, 0, 628, LA, 0x31, 0x29, E0},

    // Shared list, keyword rows: their precedences lie above every operator's.
    {kStdKw, "precision", kKwPrecision, 1, 1, 1, 610, RA, 0xFF, 0x76, E0},
    {kStdKw, "number", kKwNumber, 1, 1, 1, 626, LA, kLetterLeft, 0x76, E0},
    {kStdKw, "string", kKwString, 1, 1, 1, 626, LA, kLetterLeft, 0x76, E0},
    {kStdKw, "boolean", kKwBoolean, 1, 1, 1, 626, LA, kLetterLeft, 0x76, E0},
    {kStdKw, "radians", kKwRadians, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "degrees", kKwDegrees, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "grads", kKwGrads, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "millicles", kKwMillicles, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "polar", kKwPolar, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "rect", kKwRect, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "hex", kKwHex, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "duodec", kKwDuodec, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "decimal", kKwDecimal, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "octal", kKwOctal, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "binary", kKwBinary, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "realonly", kKwRealOnly, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "allowcomplex", kKwAllowComplex, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "forcecomplex", kKwForceComplex, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "if", kKwIf, 1, 1, 1, 1205, LA, 0xFF, 0x76, E0},
    {kStdKw, "unless", kKwUnless, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "select", kKwSelect, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "case", kKwCase, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "when", kKwWhen, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "is", kKwIs, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "return", kKwReturn, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "seterror", kKwSetError, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "default", kKwDefault, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "otherwise", kKwOtherwise, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "break", kKwBreak, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "continue", kKwContinue, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "exit", kKwExit, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "clearerror", kKwClearError, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "then", kKwThen, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "else", kKwElse, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "while", kKwWhile, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "until", kKwUntil, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "always", kKwAlways, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "end", kKwEnd, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "next", kKwNext, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "do", kKwDo, 6, 1, 1, 1205, RA, 0xFF, 0xFF, E0},
    {kStdKw, "cosmic", kKwCosmic, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "global", kKwGlobal, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "local", kKwLocal, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "complex", kKwComplex, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "goto", kKwGoto, 1, 1, 1, 1226, LA, 0xFF, 0x76, E1},
    {kStdKw, "label", kKwLabel, 1, 1, 1, 1226, LA, 0xFF, 0x76, E1},

    // Every context's own list.
    {kLocal, "last", kOpLast, 4, 0, 0, 630, LA, 0x35, kConstRight, E0},
    {kLocal, "euler", kOpEuler, 4, 0, 0, 628, LA, 0x35, kConstRight, E0},
    {kLocal, "phi", kOpPhi, 4, 0, 0, 628, LA, 0x35, kConstRight, E0},
    {kLocal, "pi", kOpPi, 4, 0, 0, 628, LA, 0x35, kConstRight, E0},
    {kLocalImplied, "_*", kOpImpliedMultiply, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},  // implied multiplication
};

constexpr long CountRows(EYXDialectPart ePart)
{
    long lCount = 0;
    for (const SYXDialectRow& row : kDialect)
        lCount += row.ePart == ePart ? 1 : 0;
    return lCount;
}
static_assert(CountRows(kStdOp) == 130, "the standard dialect has 130 operator rows");
static_assert(CountRows(kStdKw) == 46, "the standard dialect has 46 keyword rows");

// Masks the loader gives each fix type before any adjustment.
struct SYXFixMasks
{
    unsigned char ucLeft;
    unsigned char ucRight;
};
constexpr SYXFixMasks kFixMasks[] = {
    {0xFF, 0xFF},  // 0 none
    {0x35, 0x76},  // 1 prefix
    {0xCA, 0x76},  // 2 infix
    {0x4A, 0x79},  // 3 postfix
    {0x01, 0x01},  // 4 nofix
    {0xFF, 0xFF},  // 5 standalone keyword
    {0xFF, 0xFF},  // 6 connector keyword
    {0xFF, 0xFF},  // 7 connector keyword
    {0x35, 0x76},  // 8 prefix marker
    {0x4A, 0x79},  // 9 postfix marker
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
    char* pCopy = static_cast<char*>(std::malloc(nBytes));
    if (pCopy != nullptr)
        std::memcpy(pCopy, pSource, nBytes);
    return pCopy;
}

// The descriptor stored in the "info" column at the table's current row.
CYXOpInfo* InfoAtCurrentRow(CYXTable* pList)
{
    void* pAtom = pList->GetValueByRowNumber(kInfoColumn, 0);
    return pAtom != nullptr ? static_cast<CYXOpInfo*>(*static_cast<CYXObject**>(pAtom)) : nullptr;
}

bool Admits(const CYXOpInfo* pRow, int iLeftClass, int iRightClass)
{
    if (iLeftClass == CYXOpInfo::kAnyContext && iRightClass == CYXOpInfo::kAnyContext)
        return true;
    return (pRow->m_ucLeftContext & iLeftClass) != 0 && (pRow->m_ucRightContext & iRightClass) != 0;
}

// Hands a found row to the caller's out-arguments.
void DeliverRow(CYXOpInfo* pRow, CYXOpInfo* pCopy, CYXOpInfo** ppRow)
{
    if (pCopy != nullptr)
        *pCopy = *pRow;
    if (ppRow != nullptr)
        *ppRow = pRow;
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
    CYXOpInfo* pInfo = new (std::nothrow) CYXOpInfo(szToken);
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
        pList->DeleteRowByRowNumber(0);
        delete pInfo;
        return kErrOutOfMemory;
    }
    if (ppNew != nullptr)
        *ppNew = pInfo;
    return 0;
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
        const unsigned char ucLeft = row.usLeft == kLetterLeft
            ? static_cast<unsigned char>(0x35 | (bAllowImpliedMult ? 0x0A : 0))
            : static_cast<unsigned char>(row.usLeft);
        const unsigned char ucRight = row.usRight == kConstRight
            ? static_cast<unsigned char>(bAllowImpliedMult ? 0x2B : 0x29)
            : static_cast<unsigned char>(row.usRight);
        pInfo->m_ucLeftContext = ucLeft;
        pInfo->m_ucRightContext = ucRight;
        pInfo->m_bEnclose = row.bEnclose;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Descriptor

CYXOpInfo::CYXOpInfo()
{
    InitFields();
}

CYXOpInfo::CYXOpInfo(const char* szToken)
    : CYXOpInfo(szToken, szToken != nullptr ? static_cast<long>(std::strlen(szToken)) : 0)
{
}

CYXOpInfo::CYXOpInfo(const char* szToken, long lLength)
{
    InitFields();
    if (szToken == nullptr || lLength < 0)
        return;
    m_szToken = static_cast<char*>(std::malloc(static_cast<size_t>(lLength) + 1));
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

void CYXOpInfo::InitFields()
{
    SetClassTag(kTagCYXOpInfo);
    m_szToken = nullptr;
    m_lTokenLength = 0;
    m_ulOperatorID = 0;
    m_ulFixType = kFixNone;
    m_lOperandsMinimum = 0;
    m_lOperandsMaximum = 0;
    m_ucLeftContext = 0;
    m_ucRightContext = 0;
    m_ulPrecedence = 0;
    m_bRightAssociative = false;
    m_bUserDefined = false;
    m_bEnclose = false;
    m_lParameterCount = 0;
    m_lParameterNamesSize = 0;
    m_plParameterNameOffsets = nullptr;
    m_szParameterNames = nullptr;
    m_peParameterTypes = nullptr;
    m_bRecursive = false;
    m_szPostfixBody = nullptr;
    m_pCallback = nullptr;
    m_eReturnType = YXDT_NONE;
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

// The heap blocks are copied first and swapped in only when every copy was
// made, so a failed copy leaves the target as it was.
CYXOpInfo& CYXOpInfo::operator=(const CYXOpInfo& source)
{
    if (this == &source)
        return *this;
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
        return *this;
    }
    FreeBlocks();
    SetClassTag(source.GetClassTag());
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
    return *this;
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
    CYXTable* pList = new (std::nothrow) CYXTable(0);
    if (pList == nullptr)
        return nullptr;
    const bool bMade = pList->AppendColumn(kTokenColumn, YXDT_STRING, kTokenColumnWidth) > 0 &&
        pList->AppendColumn(kIDColumn, YXDT_STRING, kIDColumnWidth) > 0 &&
        pList->AppendColumn(kInfoColumn, YXDT_OBJECT, 0) > 0 &&
        pList->DefineIndex(kTokenColumn, 1, kTokenColumn, "A") == 0 &&
        pList->DefineIndex(kIDColumn, 1, kIDColumn, "A") == 0;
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
    return AppendOperatorRow(pList, szToken, ulID, ulFixType, lMinimum, lMaximum, ulPrecedence,
                             bUserDefined, bRightAssociative, bLetterRule, bAllowImpliedMult, nullptr);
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
}

void CYXOpInfo::SetOperatorEnclose(CYXTable* pList, unsigned long ulID, bool bEnclose)
{
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    CYXOpInfo* pRow = nullptr;
    if (FindRowByID(pList, static_cast<long>(ulID), &pRow) == 0)
        pRow->m_bEnclose = bEnclose;
}

// Walks the rows of the token from the first (index order) with the table's
// equal-row cursor; counts them all only when the caller asks for the count.
long CYXOpInfo::LookupToken(CYXTable* pList, const char* szToken, int iLeftClass,
                            int iRightClass, CYXOpInfo* pCopy, CYXOpInfo** ppRow, long* plRows)
{
    if (plRows != nullptr)
        *plRows = 0;
    if (pList == nullptr || szToken == nullptr)
        return kErrNotFound;
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    if (pList->SelectIndex(kTokenColumn) != 0)
        return kErrNotFound;
    pList->SetCurrentRowByKey(static_cast<const void*>(szToken));
    long lRows = 0;
    CYXOpInfo* pFound = nullptr;
    for (long lRow = pList->GetCurrentRow(); lRow > 0; lRow = pList->GetNextEqualRow())
    {
        ++lRows;
        CYXOpInfo* pRow = InfoAtCurrentRow(pList);
        if (pFound == nullptr && pRow != nullptr && Admits(pRow, iLeftClass, iRightClass))
        {
            pFound = pRow;
            if (plRows == nullptr)
                break;
        }
    }
    if (plRows != nullptr)
        *plRows = lRows;
    if (pFound == nullptr)
        return kErrNotFound;
    DeliverRow(pFound, pCopy, ppRow);
    return 0;
}

long CYXOpInfo::LookupID(CYXTable* pList, long lID, CYXOpInfo* pCopy, CYXOpInfo** ppRow)
{
    if (pList == nullptr)
        return kErrNotFound;
    char szID[24];
    std::snprintf(szID, sizeof(szID), "%ld", lID);
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    if (pList->SelectIndex(kIDColumn) != 0)
        return kErrNotFound;
    pList->SetCurrentRowByKey(static_cast<const void*>(szID));
    if (pList->GetCurrentRow() <= 0)
        return kErrNotFound;
    CYXOpInfo* pRow = InfoAtCurrentRow(pList);
    if (pRow == nullptr)
        return kErrNotFound;
    DeliverRow(pRow, pCopy, ppRow);
    return 0;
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
