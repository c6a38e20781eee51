#ifndef YX_OPERATOR_IDS_H
#define YX_OPERATOR_IDS_H

// The id of every built-in operator and keyword. Ids group by family; the
// hundreds digit sets a built-in operator's precedence (600 + id / 100).
// Every id here has its row in the dialect table and, when it makes an
// operator, its row in the factory table; tests walk both against this list.
enum EYXOperatorID : long
{
    kOpNone = 0,
    kOpRectangular     = 50,        // |_
    kOpPolar           = 51,        // |/
    kOpAssign          = 101,       // =
    kOpAddAssign       = 102,       // +=
    kOpSubtractAssign  = 103,       // -=
    kOpMultiplyAssign  = 104,       // *=
    kOpDivideAssign    = 105,       // /=
    kOpModuloAssign    = 106,       // %=
    kOpConcatAssign    = 107,       // $+=
    kOpExchange        = 108,       // <=>
    kOpOr              = 201,       // ||
    kOpOrWord          = 202,       // or
    kOpXor             = 301,       // "\\" (logical exclusive or)
    kOpXorWord         = 302,       // xor
    kOpAnd             = 401,       // &&
    kOpAndWord         = 402,       // and
    kOpImplies         = 501,       // ->
    kOpEquivalent      = 502,       // <->
    kOpBitOr           = 601,       // |
    kOpBitXor          = 701,       // "\" (bitwise exclusive or)
    kOpBitAnd          = 801,       // &
    kOpEqual           = 901,       // ==
    kOpNotEqual        = 902,       // !=
    kOpNotEqualAlt     = 903,       // <>
    kOpLess            = 1001,      // <
    kOpGreater         = 1002,      // >
    kOpLessEqual       = 1003,      // <=
    kOpGreaterEqual    = 1004,      // >=
    kOpAdd             = 1101,      // +
    kOpSubtract        = 1102,      // -
    kOpConcat          = 1103,      // $+
    kOpLeft            = 1201,      // left
    kOpRight           = 1202,      // right
    kOpMid             = 1203,      // mid
    kOpMultiply        = 1301,      // *
    kOpImpliedMultiply = 1302,      // _*
    kOpDivide          = 1303,      // /
    kOpModulo          = 1304,      // %
    kOpFactorial       = 1305,      // !
    kOpPower           = 1401,      // ^
    kOpPowerAlt        = 1402,      // **
    kOpNegate          = 1501,      // -
    kOpPlus            = 1502,      // +
    kOpNot             = 1503,      // !
    kOpNotWord         = 1504,      // not
    kOpComplement      = 1505,      // ~
    kOpArg             = 1801,      // arg
    kOpConj            = 1802,      // conj
    kOpReal            = 1803,      // real
    kOpImag            = 1804,      // imag
    kOpInsert          = 1901,      // insert
    kOpReplace         = 1902,      // replace
    kOpSin             = 2001,      // sin
    kOpCos             = 2002,      // cos
    kOpTan             = 2003,      // tan
    kOpCot             = 2004,      // cot
    kOpSec             = 2005,      // sec
    kOpCsc             = 2006,      // csc
    kOpArcsin          = 2011,      // arcsin
    kOpArccos          = 2012,      // arccos
    kOpArctan          = 2013,      // arctan
    kOpArccot          = 2014,      // arccot
    kOpArcsec          = 2015,      // arcsec
    kOpArccsc          = 2016,      // arccsc
    kOpSinh            = 2021,      // sinh
    kOpCosh            = 2022,      // cosh
    kOpTanh            = 2023,      // tanh
    kOpCoth            = 2024,      // coth
    kOpSech            = 2025,      // sech
    kOpCsch            = 2026,      // csch
    kOpArcsinh         = 2031,      // arcsinh
    kOpArccosh         = 2032,      // arccosh
    kOpArctanh         = 2033,      // arctanh
    kOpArccoth         = 2034,      // arccoth
    kOpArcsech         = 2035,      // arcsech
    kOpArccsch         = 2036,      // arccsch
    kOpAsin            = 2041,      // asin
    kOpAcos            = 2042,      // acos
    kOpAtan            = 2043,      // atan
    kOpAcot            = 2044,      // acot
    kOpAsec            = 2045,      // asec
    kOpAcsc            = 2046,      // acsc
    kOpAsinh           = 2051,      // asinh
    kOpAcosh           = 2052,      // acosh
    kOpAtanh           = 2053,      // atanh
    kOpAcoth           = 2054,      // acoth
    kOpAsech           = 2055,      // asech
    kOpAcsch           = 2056,      // acsch
    kOpLog             = 2061,      // log
    kOpLn              = 2062,      // ln
    kOpLength          = 2071,      // length
    kOpSqrt            = 2101,      // sqrt
    kOpCbrt            = 2102,      // cbrt
    kOpAbs             = 2111,      // abs
    kOpCeil            = 2112,      // ceil
    kOpFloor           = 2113,      // floor
    kOpInt             = 2114,      // int
    kOpFrac            = 2115,      // frac
    kOpMin             = 2116,      // min
    kOpMax             = 2117,      // max
    kOpNint            = 2118,      // nint
    kOpRand            = 2121,      // rand
    kOpRandRange       = 2122,      // randrange
    kOpSign            = 2123,      // sign
    kOpRoot            = 2124,      // root
    kOpRandSeed        = 2125,      // randseed
    kOpAverage         = 2130,      // average
    kOpSum             = 2131,      // sum
    kOpStdDev          = 2132,      // stddev
    kOpVariance        = 2133,      // variance
    kOpRange           = 2134,      // range
    kOpGmean           = 2135,      // gmean
    kOpHmean           = 2136,      // hmean
    kOpAmean           = 2137,      // amean
    kOpRms             = 2138,      // rms
    kOpRoll            = 2139,      // roll
    kOpComb            = 2201,      // comb
    kOpPerm            = 2202,      // perm
    kOpNegateTight     = 2501,      // -
    kOpPlusTight       = 2502,      // +
    kOpNotTight        = 2503,      // !
    kOpNotWordTight    = 2504,      // not
    kOpComplementTight = 2505,      // ~
    kOpPreIncrement    = 2601,      // ++
    kOpPostIncrement   = 2602,      // ++
    kOpPreDecrement    = 2603,      // --
    kOpPostDecrement   = 2604,      // --
    kOpArrayIndex      = 2701,      // [
    kOpMember          = 2702,      // .
    kOpTrue            = 2801,      // true
    kOpFalse           = 2802,      // false
    kOpPi              = 2803,      // pi
    kOpPhi             = 2804,      // phi
    kOpEuler           = 2805,      // euler
    kOpLast            = 3001,      // last
    kKwRadians         = 4001,      // radians
    kKwDegrees         = 4002,      // degrees
    kKwGrads           = 4003,      // grads
    kKwMillicles       = 4004,      // millicles
    kKwPolar           = 4010,      // polar
    kKwRect            = 4011,      // rect
    kKwHex             = 4020,      // hex
    kKwDuodec          = 4021,      // duodec
    kKwDecimal         = 4022,      // decimal
    kKwOctal           = 4023,      // octal
    kKwBinary          = 4024,      // binary
    kKwPrecision       = 4030,      // precision
    kKwRealOnly        = 4031,      // realonly
    kKwAllowComplex    = 4032,      // allowcomplex
    kKwForceComplex    = 4033,      // forcecomplex
    kKwIf              = 5001,      // if
    kKwUnless          = 5002,      // unless
    kKwThen            = 5003,      // then
    kKwElse            = 5004,      // else
    kKwWhile           = 5011,      // while
    kKwUntil           = 5012,      // until
    kKwAlways          = 5013,      // always
    kKwDo              = 5014,      // do
    kKwEnd             = 5021,      // end
    kKwNext            = 5022,      // next
    kKwGoto            = 5031,      // goto
    kKwLabel           = 5032,      // label
    kKwSelect          = 5041,      // select
    kKwCase            = 5042,      // case
    kKwDefault         = 5043,      // default
    kKwWhen            = 5044,      // when
    kKwIs              = 5045,      // is
    kKwOtherwise       = 5046,      // otherwise
    kKwBreak           = 5051,      // break
    kKwContinue        = 5052,      // continue
    kKwReturn          = 5061,      // return
    kKwExit            = 5062,      // exit
    kKwSetError        = 5071,      // seterror
    kKwClearError      = 5072,      // clearerror
    kKwCosmic          = 5201,      // cosmic
    kKwGlobal          = 5202,      // global
    kKwLocal           = 5203,      // local
    kKwComplex         = 5204,      // complex
    kKwNumber          = 5211,      // number
    kKwString          = 5212,      // string
    kKwBoolean         = 5213,      // boolean
    kOpSquare          = 8010,      // (internal) x^2 substitute
    kOpCube            = 8020,      // (internal) x^3 substitute
    kOpNumericConstant = 8030,      // (internal) folded constant
    kOpFirstHostDefined = 10000, // host-defined operators count up from here
};

#endif
