#include "YXOpInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "YXTable.h"

namespace {

constexpr long kRowNotFound = 3220;     // "Executor: requested object not found"
constexpr long kOutOfMemory = 3230;     // "Executor: out of memory"
constexpr long kNoTokenSupplied = 3300; // "Define Operator: no operator name supplied"
constexpr long kTokenTooLong = 3310;    // "Define Operator: operator name too long"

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
    {kStdOp, "|_", 50, 2, 2, 2, 600, LA, 0xCA, 0x76, E0},      // rectangular complex
    {kStdOp, "|/", 51, 2, 2, 2, 600, LA, 0xCA, 0x76, E0},      // polar complex
    {kStdOp, "=", 101, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "+=", 102, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "-=", 103, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "*=", 104, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "/=", 105, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "%=", 106, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "<=>", 108, 2, 2, 2, 601, RA, 0x0A, 0x76, E0},
    {kStdOp, "$+=", 107, 2, 2, 2, 601, RA, 0xCA, 0x76, E0},
    {kStdOp, "||", 201, 2, 2, 2, 602, LA, 0xCA, 0x76, E0},
    {kStdOp, "or", 202, 2, 2, 2, 602, LA, 0xCA, 0x76, E0},
    {kStdOp, "\\\\", 301, 2, 2, 2, 603, LA, 0xCA, 0x76, E0},
    {kStdOp, "xor", 302, 2, 2, 2, 603, LA, 0xCA, 0x76, E0},
    {kStdOp, "&&", 401, 2, 2, 2, 604, LA, 0xCA, 0x76, E0},
    {kStdOp, "and", 402, 2, 2, 2, 604, LA, 0xCA, 0x76, E0},
    {kStdOp, "->", 501, 2, 2, 2, 605, LA, 0xCA, 0x76, E0},
    {kStdOp, "<->", 502, 2, 2, 2, 605, LA, 0xCA, 0x76, E0},
    {kStdOp, "|", 601, 2, 2, 2, 606, LA, 0xCA, 0x76, E0},
    {kStdOp, "\\", 701, 2, 2, 2, 607, LA, 0xCA, 0x76, E0},
    {kStdOp, "&", 801, 2, 2, 2, 608, LA, 0xCA, 0x76, E0},
    {kStdOp, "==", 901, 2, 2, 2, 609, LA, 0xCA, 0x76, E0},
    {kStdOp, "!=", 902, 2, 2, 2, 609, LA, 0xCA, 0x76, E0},
    {kStdOp, "<>", 903, 2, 2, 2, 609, LA, 0xCA, 0x76, E0},
    {kStdOp, "<", 1001, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, ">", 1002, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, "<=", 1003, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, ">=", 1004, 2, 2, 2, 610, LA, 0xCA, 0x76, E0},
    {kStdOp, "+", 1101, 2, 2, 2, 611, LA, 0xCA, 0x76, E0},
    {kStdOp, "-", 1102, 2, 2, 2, 611, LA, 0xCA, 0x76, E0},
    {kStdOp, "$+", 1103, 2, 2, 2, 611, LA, 0xCA, 0x76, E0},
    {kStdOp, "left", 1201, 1, 2, 2, 612, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "right", 1202, 1, 2, 2, 612, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "mid", 1203, 1, 3, 3, 612, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "*", 1301, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},
    {kStdOp, "/", 1303, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},
    {kStdOp, "%", 1304, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},
    {kStdOp, "!", 1305, 3, 1, 1, 613, LA, 0x4A, 0x79, E0},     // factorial
    {kStdOp, "^", 1401, 2, 2, 2, 614, RA, 0xCA, 0x76, E0},
    {kStdOp, "**", 1402, 2, 2, 2, 614, RA, 0xCA, 0x76, E0},
    // Unary rows before "(" or an operator; the 625 rows below take an operand.
    {kStdOp, "-", 1501, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "+", 1502, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "!", 1503, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "~", 1505, 1, 1, 1, 615, RA, 0x35, 0xF4, E0},
    {kStdOp, "not", 1504, 1, 1, 1, 615, RA, 0x35, 0xF4, E1},
    {kStdOp, "arg", 1801, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "conj", 1802, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "real", 1803, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "imag", 1804, 1, 1, 1, 618, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "insert", 1901, 1, 3, 3, 619, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "replace", 1902, 1, 3, 4, 619, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sin", 2001, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "cos", 2002, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "tan", 2003, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "cot", 2004, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "sec", 2005, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "csc", 2006, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsin", 2011, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccos", 2012, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arctan", 2013, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccot", 2014, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsec", 2015, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccsc", 2016, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "sinh", 2021, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "cosh", 2022, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "tanh", 2023, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "coth", 2024, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "sech", 2025, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "csch", 2026, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsinh", 2031, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccosh", 2032, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arctanh", 2033, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccoth", 2034, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arcsech", 2035, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "arccsch", 2036, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asin", 2041, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acos", 2042, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "atan", 2043, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acot", 2044, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asec", 2045, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acsc", 2046, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asinh", 2051, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acosh", 2052, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "atanh", 2053, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acoth", 2054, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "asech", 2055, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "acsch", 2056, 1, 1, 1, 620, RA, kLetterLeft, 0x76, E1},
    {kStdOp, "log", 2061, 1, 1, 1, 620, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "ln", 2062, 1, 1, 1, 620, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "length", 2071, 1, 1, 1, 620, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sqrt", 2101, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "cbrt", 2102, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "abs", 2111, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "ceil", 2112, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "floor", 2113, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "int", 2114, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "frac", 2115, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "nint", 2118, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "rand", 2121, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sign", 2123, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "randseed", 2125, 1, 1, 1, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "min", 2116, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "max", 2117, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "average", 2130, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "sum", 2131, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "stddev", 2132, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "variance", 2133, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "range", 2134, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "gmean", 2135, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "hmean", 2136, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "amean", 2137, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "rms", 2138, 1, 1, 32, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "randrange", 2122, 1, 2, 2, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "root", 2124, 1, 2, 2, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "roll", 2139, 1, 1, 2, 621, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "comb", 2201, 1, 2, 2, 622, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "perm", 2202, 1, 2, 2, 622, LA, kLetterLeft, 0x76, E1},
    {kStdOp, "-", 2501, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "+", 2502, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "!", 2503, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "~", 2505, 1, 1, 1, 625, RA, 0x35, 0x02, E0},
    {kStdOp, "not", 2504, 1, 1, 1, 625, RA, 0x35, 0x02, E1},
    {kStdOp, "++", 2601, 1, 1, 1, 626, RA, 0x35, 0x76, E0},    // pre-increment
    {kStdOp, "--", 2603, 1, 1, 1, 626, RA, 0x35, 0x76, E0},    // pre-decrement
    {kStdOp, "++", 2602, 3, 1, 1, 626, LA, 0x4A, 0x79, E0},    // post-increment
    {kStdOp, "--", 2604, 3, 1, 1, 626, LA, 0x4A, 0x79, E0},    // post-decrement
    {kStdOp, "[", 2701, 2, 2, 6, 627, LA, 0xCA, 0x76, E0},     // array, then its indices
    {kStdOp, ".", 2702, 2, 2, 2, 627, LA, 0xCA, 0x76, E0},
    {kStdOp, "true", 2801, 4, 0, 0, 628, LA, 0x31, 0x29, E0},
    {kStdOp, "false", 2802, 4, 0, 0, 628, LA, 0x31, 0x29, E0},

    // Shared list, keyword rows: their precedences lie above every operator's.
    {kStdKw, "precision", 4030, 1, 1, 1, 610, RA, 0xFF, 0x76, E0},
    {kStdKw, "number", 5211, 1, 1, 1, 626, LA, kLetterLeft, 0x76, E0},
    {kStdKw, "string", 5212, 1, 1, 1, 626, LA, kLetterLeft, 0x76, E0},
    {kStdKw, "boolean", 5213, 1, 1, 1, 626, LA, kLetterLeft, 0x76, E0},
    {kStdKw, "radians", 4001, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "degrees", 4002, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "grads", 4003, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "millicles", 4004, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "polar", 4010, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "rect", 4011, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "hex", 4020, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "duodec", 4021, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "decimal", 4022, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "octal", 4023, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "binary", 4024, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "realonly", 4031, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "allowcomplex", 4032, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "forcecomplex", 4033, 5, 0, 0, 1204, LA, 0xFF, 0xFF, E0},
    {kStdKw, "if", 5001, 1, 1, 1, 1205, LA, 0xFF, 0x76, E0},
    {kStdKw, "unless", 5002, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "select", 5041, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "case", 5042, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "when", 5044, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "is", 5045, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "return", 5061, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "seterror", 5071, 1, 1, 1, 1205, LA, 0xFF, 0x76, E1},
    {kStdKw, "default", 5043, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "otherwise", 5046, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "break", 5051, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "continue", 5052, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "exit", 5062, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "clearerror", 5072, 5, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "then", 5003, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "else", 5004, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "while", 5011, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "until", 5012, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "always", 5013, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "end", 5021, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "next", 5022, 6, 0, 0, 1205, LA, 0xFF, 0xFF, E0},
    {kStdKw, "do", 5014, 6, 1, 1, 1205, RA, 0xFF, 0xFF, E0},
    {kStdKw, "cosmic", 5201, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "global", 5202, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "local", 5203, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "complex", 5204, 5, 0, 0, 1206, LA, 0xFF, 0xFF, E0},
    {kStdKw, "goto", 5031, 1, 1, 1, 1226, LA, 0xFF, 0x76, E1},
    {kStdKw, "label", 5032, 1, 1, 1, 1226, LA, 0xFF, 0x76, E1},

    // Every context's own list.
    {kLocal, "last", 3001, 4, 0, 0, 630, LA, 0x35, kConstRight, E0},
    {kLocal, "euler", 2805, 4, 0, 0, 628, LA, 0x35, kConstRight, E0},
    {kLocal, "phi", 2804, 4, 0, 0, 628, LA, 0x35, kConstRight, E0},
    {kLocal, "pi", 2803, 4, 0, 0, 628, LA, 0x35, kConstRight, E0},
    {kLocalImplied, "_*", 1302, 2, 2, 2, 613, LA, 0xCA, 0x76, E0},  // implied multiplication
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
        return kNoTokenSupplied;
    if (std::strlen(szToken) > static_cast<size_t>(CYXOpInfo::kTokenColumnWidth))
        return kTokenTooLong;
    CYXOpInfo* pInfo = new (std::nothrow) CYXOpInfo(szToken);
    if (pInfo == nullptr || pInfo->m_szToken == nullptr)
    {
        delete pInfo;
        return kOutOfMemory;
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
        return kOutOfMemory;
    }
    if (pList->SetValueByRowNumber(kTokenColumn, szToken, 0) != 0 ||
        pList->SetValueByRowNumber(kIDColumn, szID, 0) != 0 ||
        pList->SetValueByRowNumber(kInfoColumn, static_cast<const void*>(&pObject), 0) != 0)
    {
        pList->DeleteRowByRowNumber(0);
        delete pInfo;
        return kOutOfMemory;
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
        return kRowNotFound;
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    if (pList->SelectIndex(kTokenColumn) != 0)
        return kRowNotFound;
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
        return kRowNotFound;
    DeliverRow(pFound, pCopy, ppRow);
    return 0;
}

long CYXOpInfo::LookupID(CYXTable* pList, long lID, CYXOpInfo* pCopy, CYXOpInfo** ppRow)
{
    if (pList == nullptr)
        return kRowNotFound;
    char szID[24];
    std::snprintf(szID, sizeof(szID), "%ld", lID);
    std::lock_guard<std::recursive_mutex> guard(ListLock());
    if (pList->SelectIndex(kIDColumn) != 0)
        return kRowNotFound;
    pList->SetCurrentRowByKey(static_cast<const void*>(szID));
    if (pList->GetCurrentRow() <= 0)
        return kRowNotFound;
    CYXOpInfo* pRow = InfoAtCurrentRow(pList);
    if (pRow == nullptr)
        return kRowNotFound;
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
