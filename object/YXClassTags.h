#ifndef YXCLASSTAGS_H
#define YXCLASSTAGS_H

// Class tags: the short text every engine object carries to name its concrete
// class. Constructors write their class's tag; code that must recognise a class
// compares against these constants, never against literal text. Every tag fits
// the 16-byte tag field of CYXObject with its terminator.

// Object model and storage
constexpr char kTagCYXObject[] = "__O__";
constexpr char kTagCYXLinkedObject[] = "__OLO__";
constexpr char kTagCYXHandleList[] = "__OHAL__";
constexpr char kTagCYXDatum[] = "__OLOD__";
constexpr char kTagCYXStack[] = "__OLOS__";
constexpr char kTagCYXStackString[] = "__OSST__";
constexpr char kTagCYXStackNumber[] = "__OSNUM__";
constexpr char kTagCYXDataSpace[] = "__ODASP__";
constexpr char kTagCYXDataSpaceRegion[] = "__ODASPREG__";
constexpr char kTagCYXColumn[] = "__OLOC__";
constexpr char kTagCYXTable[] = "__OT__";
constexpr char kTagCYXSymbolTable[] = "__OLOST__";

// Language core
constexpr char kTagCYXOpInfo[] = "__OLOOI__";
constexpr char kTagCYXPostFixer[] = "__OPF__";
constexpr char kTagCYXOperand[] = "__OLOOND__";
constexpr char kTagCYXOperator[] = "__OLOO__";
constexpr char kTagCYXOperatorFactory[] = "__OLOOF__";
constexpr char kTagCYXExpression[] = "__OLOEX__";
constexpr char kTagCYXResolver[] = "__OLORE__";
constexpr char kTagCYXRealBaselineResolver[] = "__OLORERB__";
constexpr char kTagCYXRealOptimizedResolver[] = "__OLORERO__";
constexpr char kTagCYXComplexBaselineResolver[] = "__OLORECB__";
constexpr char kTagCYXExecutor[] = "__OLOE__";

// Public interface
constexpr char kTagCYXThreadInfo[] = "__OLOTI__";

// Arithmetic operators
constexpr char kTagCYXAdditionOperator[] = "__OLOAOB__";
constexpr char kTagCYXCubeOperator[] = "__OLOCOK__";
constexpr char kTagCYXDivisionOperator[] = "__OLODOF__";
constexpr char kTagCYXExponentOperator[] = "__OLOEOH__";
constexpr char kTagCYXFactorialOperator[] = "__OLOFOB__";
constexpr char kTagCYXModuloOperator[] = "__OLOMOF__";
constexpr char kTagCYXMultiplicationOperator[] = "__OLOMOG__";
constexpr char kTagCYXNegationOperator[] = "__OLONOB__";
constexpr char kTagCYXPositiveOperator[] = "__OLOPOG__";
constexpr char kTagCYXPostDecrementOperator[] = "__OLOPDOB__";
constexpr char kTagCYXPostIncrementOperator[] = "__OLOPIOB__";
constexpr char kTagCYXPreDecrementOperator[] = "__OLOPDOC__";
constexpr char kTagCYXPreIncrementOperator[] = "__OLOPIOC__";
constexpr char kTagCYXSquareOperator[] = "__OLOSOG__";
constexpr char kTagCYXSubtractionOperator[] = "__OLOSOJ__";

// Assignment operators
constexpr char kTagCYXAddAssignOperator[] = "__OLOAAO__";
constexpr char kTagCYXAssignOperator[] = "__OLOAOT__";
constexpr char kTagCYXDivAssignOperator[] = "__OLODAO__";
constexpr char kTagCYXExchangeAssignOperator[] = "__OLOEAO__";
constexpr char kTagCYXModAssignOperator[] = "__OLOMAOB__";
constexpr char kTagCYXMultAssignOperator[] = "__OLOMAOC__";
constexpr char kTagCYXSubAssignOperator[] = "__OLOSAO__";

// Bitwise operators
constexpr char kTagCYXBitwiseAndOperator[] = "__OLOBAO__";
constexpr char kTagCYXBitwiseEquivalenceOperator[] = "__OLOBEO__";
constexpr char kTagCYXBitwiseExOrOperator[] = "__OLOBEOO__";
constexpr char kTagCYXBitwiseImplicationOperator[] = "__OLOBIO__";
constexpr char kTagCYXBitwiseOrOperator[] = "__OLOBOO__";
constexpr char kTagCYXOnesComplementOperator[] = "__OLOOCO__";

// Constants
constexpr char kTagCYXEulerOperator[] = "__OLOEOF__";
constexpr char kTagCYXFalseOperator[] = "__OLOFOC__";
constexpr char kTagCYXLastResultOperator[] = "__OLOLRO__";
constexpr char kTagCYXNumericConstantOperator[] = "__OLONCO__";
constexpr char kTagCYXPhiOperator[] = "__OLOPOC__";
constexpr char kTagCYXPiOperator[] = "__OLOPOD__";
constexpr char kTagCYXTrueOperator[] = "__OLOTOD__";

// User-defined operators
constexpr char kTagCYXCallbackOperator[] = "__OLOBOF__";
constexpr char kTagCYXExpressionOperator[] = "__OLOEOJ__";
constexpr char kTagCYXRecursiveOperator[] = "__OLOROH__";

// Flow control
constexpr char kTagCYXAlwaysOperator[] = "__OLOAO__";
constexpr char kTagCYXBreakOperator[] = "__OLOBOD__";
constexpr char kTagCYXCaseOperator[] = "__OLOBOG__";
constexpr char kTagCYXClearErrorOperator[] = "__OLOCEO__";
constexpr char kTagCYXContinueOperator[] = "__OLOCOD__";
constexpr char kTagCYXDefaultOperator[] = "__OLODOC__";
constexpr char kTagCYXDoOperator[] = "__OLODOG__";
constexpr char kTagCYXElseOperator[] = "__OLOEOB__";
constexpr char kTagCYXEndOperator[] = "__OLOEOC__";
constexpr char kTagCYXExitOperator[] = "__OLOEOG__";
constexpr char kTagCYXGotoOperator[] = "__OLOGOH__";
constexpr char kTagCYXIfOperator[] = "__OLOIOB__";
constexpr char kTagCYXLabelOperator[] = "__OLOLOB__";
constexpr char kTagCYXNextOperator[] = "__OLONOC__";
constexpr char kTagCYXReturnOperator[] = "__OLOROK__";
constexpr char kTagCYXSelectOperator[] = "__OLOSOC__";
constexpr char kTagCYXSetErrorOperator[] = "__OLOSEO__";
constexpr char kTagCYXThenOperator[] = "__OLOTOC__";
constexpr char kTagCYXUnlessOperator[] = "__OLOUOB__";
constexpr char kTagCYXUntilOperator[] = "__OLOUOC__";
constexpr char kTagCYXWhileOperator[] = "__OLOWO__";

// Logical and comparison operators
constexpr char kTagCYXAndOperator[] = "__OLOAOC__";
constexpr char kTagCYXEqualOperator[] = "__OLOEOD__";
constexpr char kTagCYXExOrOperator[] = "__OLOEOO__";
constexpr char kTagCYXGTEqualOperator[] = "__OLOGTEO__";
constexpr char kTagCYXGreaterThanOperator[] = "__OLOGTO__";
constexpr char kTagCYXLTEqualOperator[] = "__OLOLTEO__";
constexpr char kTagCYXLessThanOperator[] = "__OLOLTO__";
constexpr char kTagCYXNotEqualOperator[] = "__OLONEO__";
constexpr char kTagCYXNotOperator[] = "__OLONOD__";
constexpr char kTagCYXOrOperator[] = "__OLOOOC__";

// Math and complex-number operators
constexpr char kTagCYXAbsoluteValueOperator[] = "__OLOAVO__";
constexpr char kTagCYXCeilingOperator[] = "__OLOBOH__";
constexpr char kTagCYXComplexArgumentOperator[] = "__OLOCAO__";
constexpr char kTagCYXComplexConjugateOperator[] = "__OLOCCO__";
constexpr char kTagCYXCubeRootOperator[] = "__OLOROB__";
constexpr char kTagCYXFloorOperator[] = "__OLOFOD__";
constexpr char kTagCYXFractionOperator[] = "__OLOFOF__";
constexpr char kTagCYXImaginaryPartOperator[] = "__OLOIPO__";
constexpr char kTagCYXIntegerOperator[] = "__OLOIOD__";
constexpr char kTagCYXLogOperator[] = "__OLOLOG__";
constexpr char kTagCYXNaturalLogOperator[] = "__OLONLO__";
constexpr char kTagCYXNearestIntegerOperator[] = "__OLONIO__";
constexpr char kTagCYXPolarComplexOperator[] = "__OLOPCO__";
constexpr char kTagCYXRealPartOperator[] = "__OLORPO__";
constexpr char kTagCYXRectangularComplexOperator[] = "__OLORCO__";
constexpr char kTagCYXRootOperator[] = "__OLOROM__";
constexpr char kTagCYXSignOperator[] = "__OLOSOD__";
constexpr char kTagCYXSquareRootOperator[] = "__OLOSRO__";

// Mode keywords
constexpr char kTagCYXAllowComplexOperator[] = "__OLOACO__";
constexpr char kTagCYXBinaryOperator[] = "__OLOBOB__";
constexpr char kTagCYXDecimalOperator[] = "__OLODOB__";
constexpr char kTagCYXDegreesOperator[] = "__OLODOD__";
constexpr char kTagCYXDuodecOperator[] = "__OLODOH__";
constexpr char kTagCYXForceComplexOperator[] = "__OLOFCO__";
constexpr char kTagCYXGradsOperator[] = "__OLOGOJ__";
constexpr char kTagCYXHexOperator[] = "__OLOHOB__";
constexpr char kTagCYXMilliclesOperator[] = "__OLOMOE__";
constexpr char kTagCYXOctalOperator[] = "__OLOOOB__";
constexpr char kTagCYXPolarOperator[] = "__OLOPOF__";
constexpr char kTagCYXPrecisionOperator[] = "__OLOPRE__";
constexpr char kTagCYXRadiansOperator[] = "__OLOROC__";
constexpr char kTagCYXRealOnlyOperator[] = "__OLOROO__";
constexpr char kTagCYXRectOperator[] = "__OLOROG__";

// Statistics and random operators
constexpr char kTagCYXArithmeticMeanOperator[] = "__OLOAMO__";
constexpr char kTagCYXCombinationsOperator[] = "__OLOCOB__";
constexpr char kTagCYXDiceRollOperator[] = "__OLODIRO__";
constexpr char kTagCYXGeometricMeanOperator[] = "__OLOGMO__";
constexpr char kTagCYXHarmonicMeanOperator[] = "__OLOHMO__";
constexpr char kTagCYXMaximumOperator[] = "__OLOMOB__";
constexpr char kTagCYXMinimumOperator[] = "__OLOMOD__";
constexpr char kTagCYXPermutationsOperator[] = "__OLOPOB__";
constexpr char kTagCYXRandomOperator[] = "__OLOROD__";
constexpr char kTagCYXRandomRangeOperator[] = "__OLORRO__";
constexpr char kTagCYXRandomSeedOperator[] = "__OLORSO__";
constexpr char kTagCYXRangeOperator[] = "__OLOROF__";
constexpr char kTagCYXRootMeanSquareOperator[] = "__OLORMSO__";
constexpr char kTagCYXStandardDeviationOperator[] = "__OLOSDO__";
constexpr char kTagCYXSumOperator[] = "__OLOSOK__";
constexpr char kTagCYXVarianceOperator[] = "__OLOVO__";

// Declarations and array index
constexpr char kTagCYXArrayIndexOperator[] = "__OLOAIO__";
constexpr char kTagCYXBooleanOperator[] = "__OLOBOC__";
constexpr char kTagCYXComplexOperator[] = "__OLOCOA__";
constexpr char kTagCYXCosmicOperator[] = "__OLOCOH__";
constexpr char kTagCYXGlobalOperator[] = "__OLOGOG__";
constexpr char kTagCYXLocalOperator[] = "__OLOLOF__";
constexpr char kTagCYXNumberOperator[] = "__OLONOF__";
constexpr char kTagCYXStringOperator[] = "__OLOSOH__";

// String operators
constexpr char kTagCYXAppendOperator[] = "__OLOAOD__";
constexpr char kTagCYXConcatOperator[] = "__OLOCOC__";
constexpr char kTagCYXInsertOperator[] = "__OLOIOC__";
constexpr char kTagCYXLeftOperator[] = "__OLOLOC__";
constexpr char kTagCYXLengthOperator[] = "__OLOLOD__";
constexpr char kTagCYXMidOperator[] = "__OLOMOC__";
constexpr char kTagCYXReplaceOperator[] = "__OLOROJ__";
constexpr char kTagCYXRightOperator[] = "__OLOROL__";

// Circular and hyperbolic functions and their inverses
constexpr char kTagCYXArccosecantOperator[] = "__OLOAOF__";
constexpr char kTagCYXArccosineOperator[] = "__OLOAOG__";
constexpr char kTagCYXArccotangentOperator[] = "__OLOAOH__";
constexpr char kTagCYXArchypercosecantOperator[] = "__OLOAOJ__";
constexpr char kTagCYXArchypercosineOperator[] = "__OLOAOK__";
constexpr char kTagCYXArchypercotangentOperator[] = "__OLOAOL__";
constexpr char kTagCYXArchypersecantOperator[] = "__OLOAOM__";
constexpr char kTagCYXArchypersineOperator[] = "__OLOAON__";
constexpr char kTagCYXArchypertangentOperator[] = "__OLOAOP__";
constexpr char kTagCYXArcsecantOperator[] = "__OLOAOQ__";
constexpr char kTagCYXArcsineOperator[] = "__OLOAOR__";
constexpr char kTagCYXArctangentOperator[] = "__OLOAOS__";
constexpr char kTagCYXCosecantOperator[] = "__OLOCOF__";
constexpr char kTagCYXCosineOperator[] = "__OLOCOG__";
constexpr char kTagCYXCotangentOperator[] = "__OLOCOJ__";
constexpr char kTagCYXHypercosecantOperator[] = "__OLOHOC__";
constexpr char kTagCYXHypercosineOperator[] = "__OLOHOD__";
constexpr char kTagCYXHypercotangentOperator[] = "__OLOHOF__";
constexpr char kTagCYXHypersecantOperator[] = "__OLOHOG__";
constexpr char kTagCYXHypersineOperator[] = "__OLOHOH__";
constexpr char kTagCYXHypertangentOperator[] = "__OLOHOJ__";
constexpr char kTagCYXSecantOperator[] = "__OLOSOB__";
constexpr char kTagCYXSineOperator[] = "__OLOSOF__";
constexpr char kTagCYXTangentOperator[] = "__OLOTOB__";

// Every class with its tag, for code that walks the whole set.
struct SYXClassTagRow
{
    const char* szClassName;
    const char* szClassTag;
};

constexpr SYXClassTagRow kClassTagTable[] = {
    {"CYXObject", kTagCYXObject},
    {"CYXLinkedObject", kTagCYXLinkedObject},
    {"CYXHandleList", kTagCYXHandleList},
    {"CYXDatum", kTagCYXDatum},
    {"CYXStack", kTagCYXStack},
    {"CYXStackString", kTagCYXStackString},
    {"CYXStackNumber", kTagCYXStackNumber},
    {"CYXDataSpace", kTagCYXDataSpace},
    {"CYXDataSpaceRegion", kTagCYXDataSpaceRegion},
    {"CYXColumn", kTagCYXColumn},
    {"CYXTable", kTagCYXTable},
    {"CYXSymbolTable", kTagCYXSymbolTable},
    {"CYXOpInfo", kTagCYXOpInfo},
    {"CYXPostFixer", kTagCYXPostFixer},
    {"CYXOperand", kTagCYXOperand},
    {"CYXOperator", kTagCYXOperator},
    {"CYXOperatorFactory", kTagCYXOperatorFactory},
    {"CYXExpression", kTagCYXExpression},
    {"CYXResolver", kTagCYXResolver},
    {"CYXRealBaselineResolver", kTagCYXRealBaselineResolver},
    {"CYXRealOptimizedResolver", kTagCYXRealOptimizedResolver},
    {"CYXComplexBaselineResolver", kTagCYXComplexBaselineResolver},
    {"CYXExecutor", kTagCYXExecutor},
    {"CYXThreadInfo", kTagCYXThreadInfo},
    {"CYXAdditionOperator", kTagCYXAdditionOperator},
    {"CYXCubeOperator", kTagCYXCubeOperator},
    {"CYXDivisionOperator", kTagCYXDivisionOperator},
    {"CYXExponentOperator", kTagCYXExponentOperator},
    {"CYXFactorialOperator", kTagCYXFactorialOperator},
    {"CYXModuloOperator", kTagCYXModuloOperator},
    {"CYXMultiplicationOperator", kTagCYXMultiplicationOperator},
    {"CYXNegationOperator", kTagCYXNegationOperator},
    {"CYXPositiveOperator", kTagCYXPositiveOperator},
    {"CYXPostDecrementOperator", kTagCYXPostDecrementOperator},
    {"CYXPostIncrementOperator", kTagCYXPostIncrementOperator},
    {"CYXPreDecrementOperator", kTagCYXPreDecrementOperator},
    {"CYXPreIncrementOperator", kTagCYXPreIncrementOperator},
    {"CYXSquareOperator", kTagCYXSquareOperator},
    {"CYXSubtractionOperator", kTagCYXSubtractionOperator},
    {"CYXAddAssignOperator", kTagCYXAddAssignOperator},
    {"CYXAssignOperator", kTagCYXAssignOperator},
    {"CYXDivAssignOperator", kTagCYXDivAssignOperator},
    {"CYXExchangeAssignOperator", kTagCYXExchangeAssignOperator},
    {"CYXModAssignOperator", kTagCYXModAssignOperator},
    {"CYXMultAssignOperator", kTagCYXMultAssignOperator},
    {"CYXSubAssignOperator", kTagCYXSubAssignOperator},
    {"CYXBitwiseAndOperator", kTagCYXBitwiseAndOperator},
    {"CYXBitwiseEquivalenceOperator", kTagCYXBitwiseEquivalenceOperator},
    {"CYXBitwiseExOrOperator", kTagCYXBitwiseExOrOperator},
    {"CYXBitwiseImplicationOperator", kTagCYXBitwiseImplicationOperator},
    {"CYXBitwiseOrOperator", kTagCYXBitwiseOrOperator},
    {"CYXOnesComplementOperator", kTagCYXOnesComplementOperator},
    {"CYXEulerOperator", kTagCYXEulerOperator},
    {"CYXFalseOperator", kTagCYXFalseOperator},
    {"CYXLastResultOperator", kTagCYXLastResultOperator},
    {"CYXNumericConstantOperator", kTagCYXNumericConstantOperator},
    {"CYXPhiOperator", kTagCYXPhiOperator},
    {"CYXPiOperator", kTagCYXPiOperator},
    {"CYXTrueOperator", kTagCYXTrueOperator},
    {"CYXCallbackOperator", kTagCYXCallbackOperator},
    {"CYXExpressionOperator", kTagCYXExpressionOperator},
    {"CYXRecursiveOperator", kTagCYXRecursiveOperator},
    {"CYXAlwaysOperator", kTagCYXAlwaysOperator},
    {"CYXBreakOperator", kTagCYXBreakOperator},
    {"CYXCaseOperator", kTagCYXCaseOperator},
    {"CYXClearErrorOperator", kTagCYXClearErrorOperator},
    {"CYXContinueOperator", kTagCYXContinueOperator},
    {"CYXDefaultOperator", kTagCYXDefaultOperator},
    {"CYXDoOperator", kTagCYXDoOperator},
    {"CYXElseOperator", kTagCYXElseOperator},
    {"CYXEndOperator", kTagCYXEndOperator},
    {"CYXExitOperator", kTagCYXExitOperator},
    {"CYXGotoOperator", kTagCYXGotoOperator},
    {"CYXIfOperator", kTagCYXIfOperator},
    {"CYXLabelOperator", kTagCYXLabelOperator},
    {"CYXNextOperator", kTagCYXNextOperator},
    {"CYXReturnOperator", kTagCYXReturnOperator},
    {"CYXSelectOperator", kTagCYXSelectOperator},
    {"CYXSetErrorOperator", kTagCYXSetErrorOperator},
    {"CYXThenOperator", kTagCYXThenOperator},
    {"CYXUnlessOperator", kTagCYXUnlessOperator},
    {"CYXUntilOperator", kTagCYXUntilOperator},
    {"CYXWhileOperator", kTagCYXWhileOperator},
    {"CYXAndOperator", kTagCYXAndOperator},
    {"CYXEqualOperator", kTagCYXEqualOperator},
    {"CYXExOrOperator", kTagCYXExOrOperator},
    {"CYXGTEqualOperator", kTagCYXGTEqualOperator},
    {"CYXGreaterThanOperator", kTagCYXGreaterThanOperator},
    {"CYXLTEqualOperator", kTagCYXLTEqualOperator},
    {"CYXLessThanOperator", kTagCYXLessThanOperator},
    {"CYXNotEqualOperator", kTagCYXNotEqualOperator},
    {"CYXNotOperator", kTagCYXNotOperator},
    {"CYXOrOperator", kTagCYXOrOperator},
    {"CYXAbsoluteValueOperator", kTagCYXAbsoluteValueOperator},
    {"CYXCeilingOperator", kTagCYXCeilingOperator},
    {"CYXComplexArgumentOperator", kTagCYXComplexArgumentOperator},
    {"CYXComplexConjugateOperator", kTagCYXComplexConjugateOperator},
    {"CYXCubeRootOperator", kTagCYXCubeRootOperator},
    {"CYXFloorOperator", kTagCYXFloorOperator},
    {"CYXFractionOperator", kTagCYXFractionOperator},
    {"CYXImaginaryPartOperator", kTagCYXImaginaryPartOperator},
    {"CYXIntegerOperator", kTagCYXIntegerOperator},
    {"CYXLogOperator", kTagCYXLogOperator},
    {"CYXNaturalLogOperator", kTagCYXNaturalLogOperator},
    {"CYXNearestIntegerOperator", kTagCYXNearestIntegerOperator},
    {"CYXPolarComplexOperator", kTagCYXPolarComplexOperator},
    {"CYXRealPartOperator", kTagCYXRealPartOperator},
    {"CYXRectangularComplexOperator", kTagCYXRectangularComplexOperator},
    {"CYXRootOperator", kTagCYXRootOperator},
    {"CYXSignOperator", kTagCYXSignOperator},
    {"CYXSquareRootOperator", kTagCYXSquareRootOperator},
    {"CYXAllowComplexOperator", kTagCYXAllowComplexOperator},
    {"CYXBinaryOperator", kTagCYXBinaryOperator},
    {"CYXDecimalOperator", kTagCYXDecimalOperator},
    {"CYXDegreesOperator", kTagCYXDegreesOperator},
    {"CYXDuodecOperator", kTagCYXDuodecOperator},
    {"CYXForceComplexOperator", kTagCYXForceComplexOperator},
    {"CYXGradsOperator", kTagCYXGradsOperator},
    {"CYXHexOperator", kTagCYXHexOperator},
    {"CYXMilliclesOperator", kTagCYXMilliclesOperator},
    {"CYXOctalOperator", kTagCYXOctalOperator},
    {"CYXPolarOperator", kTagCYXPolarOperator},
    {"CYXPrecisionOperator", kTagCYXPrecisionOperator},
    {"CYXRadiansOperator", kTagCYXRadiansOperator},
    {"CYXRealOnlyOperator", kTagCYXRealOnlyOperator},
    {"CYXRectOperator", kTagCYXRectOperator},
    {"CYXArithmeticMeanOperator", kTagCYXArithmeticMeanOperator},
    {"CYXCombinationsOperator", kTagCYXCombinationsOperator},
    {"CYXDiceRollOperator", kTagCYXDiceRollOperator},
    {"CYXGeometricMeanOperator", kTagCYXGeometricMeanOperator},
    {"CYXHarmonicMeanOperator", kTagCYXHarmonicMeanOperator},
    {"CYXMaximumOperator", kTagCYXMaximumOperator},
    {"CYXMinimumOperator", kTagCYXMinimumOperator},
    {"CYXPermutationsOperator", kTagCYXPermutationsOperator},
    {"CYXRandomOperator", kTagCYXRandomOperator},
    {"CYXRandomRangeOperator", kTagCYXRandomRangeOperator},
    {"CYXRandomSeedOperator", kTagCYXRandomSeedOperator},
    {"CYXRangeOperator", kTagCYXRangeOperator},
    {"CYXRootMeanSquareOperator", kTagCYXRootMeanSquareOperator},
    {"CYXStandardDeviationOperator", kTagCYXStandardDeviationOperator},
    {"CYXSumOperator", kTagCYXSumOperator},
    {"CYXVarianceOperator", kTagCYXVarianceOperator},
    {"CYXArrayIndexOperator", kTagCYXArrayIndexOperator},
    {"CYXBooleanOperator", kTagCYXBooleanOperator},
    {"CYXComplexOperator", kTagCYXComplexOperator},
    {"CYXCosmicOperator", kTagCYXCosmicOperator},
    {"CYXGlobalOperator", kTagCYXGlobalOperator},
    {"CYXLocalOperator", kTagCYXLocalOperator},
    {"CYXNumberOperator", kTagCYXNumberOperator},
    {"CYXStringOperator", kTagCYXStringOperator},
    {"CYXAppendOperator", kTagCYXAppendOperator},
    {"CYXConcatOperator", kTagCYXConcatOperator},
    {"CYXInsertOperator", kTagCYXInsertOperator},
    {"CYXLeftOperator", kTagCYXLeftOperator},
    {"CYXLengthOperator", kTagCYXLengthOperator},
    {"CYXMidOperator", kTagCYXMidOperator},
    {"CYXReplaceOperator", kTagCYXReplaceOperator},
    {"CYXRightOperator", kTagCYXRightOperator},
    {"CYXArccosecantOperator", kTagCYXArccosecantOperator},
    {"CYXArccosineOperator", kTagCYXArccosineOperator},
    {"CYXArccotangentOperator", kTagCYXArccotangentOperator},
    {"CYXArchypercosecantOperator", kTagCYXArchypercosecantOperator},
    {"CYXArchypercosineOperator", kTagCYXArchypercosineOperator},
    {"CYXArchypercotangentOperator", kTagCYXArchypercotangentOperator},
    {"CYXArchypersecantOperator", kTagCYXArchypersecantOperator},
    {"CYXArchypersineOperator", kTagCYXArchypersineOperator},
    {"CYXArchypertangentOperator", kTagCYXArchypertangentOperator},
    {"CYXArcsecantOperator", kTagCYXArcsecantOperator},
    {"CYXArcsineOperator", kTagCYXArcsineOperator},
    {"CYXArctangentOperator", kTagCYXArctangentOperator},
    {"CYXCosecantOperator", kTagCYXCosecantOperator},
    {"CYXCosineOperator", kTagCYXCosineOperator},
    {"CYXCotangentOperator", kTagCYXCotangentOperator},
    {"CYXHypercosecantOperator", kTagCYXHypercosecantOperator},
    {"CYXHypercosineOperator", kTagCYXHypercosineOperator},
    {"CYXHypercotangentOperator", kTagCYXHypercotangentOperator},
    {"CYXHypersecantOperator", kTagCYXHypersecantOperator},
    {"CYXHypersineOperator", kTagCYXHypersineOperator},
    {"CYXHypertangentOperator", kTagCYXHypertangentOperator},
    {"CYXSecantOperator", kTagCYXSecantOperator},
    {"CYXSineOperator", kTagCYXSineOperator},
    {"CYXTangentOperator", kTagCYXTangentOperator},
};

constexpr int kClassTagCount = 182;
static_assert(sizeof(kClassTagTable) / sizeof(kClassTagTable[0]) == kClassTagCount,
              "one row per class tag");

#endif
