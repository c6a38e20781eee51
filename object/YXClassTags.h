/*
 * Defines the fixed 16-byte class tags that engine objects carry, and a table pairing each class
 * name with its tag. Each tag is a constexpr char array whose unused bytes the language fills with
 * zeros, so a tag and a field filled the same way can be compared as two fixed blocks. Code that
 * recognises one class compares against a single constant; code that walks every class iterates
 * kClassTagTable, whose row count a static assertion ties to kClassTagCount. Adding a class takes
 * a new constant, a new row and a raised count; a row without the raised count, or the reverse,
 * stops the build.
 */
#ifndef YXCLASSTAGS_H
#define YXCLASSTAGS_H

// Class tags: the short text every engine object carries to name its concrete
// class. Constructors write their class's tag; code that must recognise a class
// compares against these constants, never against literal text. Every tag fits
// the 16-byte tag field of CYXObject with its terminator.
//
// Each constant is a whole 16-byte field, zero-padded like the field itself,
// so a class test compares two fixed-size blocks (CYXObject::HasClassTag)
// instead of scanning text.

constexpr int kYXClassTagSize = 16;

// Object model and storage
constexpr char kTagCYXObject[kYXClassTagSize] = "__O__";
// A constexpr variable at namespace scope is const and so has internal linkage. Each source that
// includes this header gets its own copy of every tag, and the same tag can sit at different
// addresses in two of them. Comparing addresses can therefore report two equal tags as different,
// which is why class tests compare the bytes.
constexpr char kTagCYXLinkedObject[kYXClassTagSize] = "__OLO__";
// A literal here may hold at most fifteen characters. A sixteenth would leave no room for the
// terminator, and the compiler rejects an initialiser longer than the array, so the size rule is
// enforced when building, never at run time.
constexpr char kTagCYXHandleList[kYXClassTagSize] = "__OHAL__";
constexpr char kTagCYXDatum[kYXClassTagSize] = "__OLOD__";
constexpr char kTagCYXStack[kYXClassTagSize] = "__OLOS__";
constexpr char kTagCYXStackString[kYXClassTagSize] = "__OSST__";
constexpr char kTagCYXStackNumber[kYXClassTagSize] = "__OSNUM__";
constexpr char kTagCYXDataSpace[kYXClassTagSize] = "__ODASP__";
// At twelve characters this is among the longest tags listed. Worked: twelve bytes of text, then
// four zero bytes to fill the field, which leaves three characters of headroom under the
// fifteen-character limit.
constexpr char kTagCYXDataSpaceRegion[kYXClassTagSize] = "__ODASPREG__";
constexpr char kTagCYXColumn[kYXClassTagSize] = "__OLOC__";
constexpr char kTagCYXTable[kYXClassTagSize] = "__OT__";
constexpr char kTagCYXSymbolTable[kYXClassTagSize] = "__OLOST__";

// Language core
constexpr char kTagCYXOpInfo[kYXClassTagSize] = "__OLOOI__";
// Constructors and tests both take their value from these constants, so changing a literal changes
// both sides at once. Only a copy of the old text kept outside the constants would stop matching.
constexpr char kTagCYXPostFixer[kYXClassTagSize] = "__OPF__";
constexpr char kTagCYXOperand[kYXClassTagSize] = "__OLOOND__";
constexpr char kTagCYXOperator[kYXClassTagSize] = "__OLOO__";
constexpr char kTagCYXOperatorFactory[kYXClassTagSize] = "__OLOOF__";
// Each constant is constexpr and read-only. An object's field gets the tag by copying from it, and
// nothing can rewrite the shared value.
constexpr char kTagCYXExpression[kYXClassTagSize] = "__OLOEX__";
constexpr char kTagCYXResolver[kYXClassTagSize] = "__OLORE__";
constexpr char kTagCYXRealBaselineResolver[kYXClassTagSize] = "__OLORERB__";
constexpr char kTagCYXRealOptimizedResolver[kYXClassTagSize] = "__OLORERO__";
constexpr char kTagCYXComplexBaselineResolver[kYXClassTagSize] = "__OLORECB__";
// Short tags such as this eight-character one leave eight zero bytes, and those zeros take part in
// the block compare. A field therefore matches only if it is zero-filled past its terminator, not
// merely terminated; stray bytes after the terminator make an otherwise equal tag compare unequal.
constexpr char kTagCYXExecutor[kYXClassTagSize] = "__OLOE__";

// Public interface
constexpr char kTagCYXThreadInfo[kYXClassTagSize] = "__OLOTI__";

// Arithmetic operators
constexpr char kTagCYXAdditionOperator[kYXClassTagSize] = "__OLOAOB__";
// Each tag must differ from every other in the whole set, not only within its heading, because a
// class test compares whole fields and two classes sharing a tag would be taken for each other.
// The static assertion below counts rows only, so distinctness has to be kept by checking a new
// literal against the full list.
constexpr char kTagCYXCubeOperator[kYXClassTagSize] = "__OLOCOK__";
constexpr char kTagCYXDivisionOperator[kYXClassTagSize] = "__OLODOF__";
constexpr char kTagCYXExponentOperator[kYXClassTagSize] = "__OLOEOH__";
constexpr char kTagCYXFactorialOperator[kYXClassTagSize] = "__OLOFOB__";
constexpr char kTagCYXModuloOperator[kYXClassTagSize] = "__OLOMOF__";
constexpr char kTagCYXMultiplicationOperator[kYXClassTagSize] = "__OLOMOG__";
constexpr char kTagCYXNegationOperator[kYXClassTagSize] = "__OLONOB__";
constexpr char kTagCYXPositiveOperator[kYXClassTagSize] = "__OLOPOG__";
constexpr char kTagCYXPostDecrementOperator[kYXClassTagSize] = "__OLOPDOB__";
constexpr char kTagCYXPostIncrementOperator[kYXClassTagSize] = "__OLOPIOB__";
constexpr char kTagCYXPreDecrementOperator[kYXClassTagSize] = "__OLOPDOC__";
constexpr char kTagCYXPreIncrementOperator[kYXClassTagSize] = "__OLOPIOC__";
constexpr char kTagCYXSquareOperator[kYXClassTagSize] = "__OLOSOG__";
constexpr char kTagCYXSubtractionOperator[kYXClassTagSize] = "__OLOSOJ__";

// Assignment operators
constexpr char kTagCYXAddAssignOperator[kYXClassTagSize] = "__OLOAAO__";
// Several tags differ in a single letter: this one and the addition tag differ only in their
// eighth character. A comparison must cover every byte, since stopping early would take one class
// for the other.
constexpr char kTagCYXAssignOperator[kYXClassTagSize] = "__OLOAOT__";
constexpr char kTagCYXDivAssignOperator[kYXClassTagSize] = "__OLODAO__";
constexpr char kTagCYXExchangeAssignOperator[kYXClassTagSize] = "__OLOEAO__";
constexpr char kTagCYXModAssignOperator[kYXClassTagSize] = "__OLOMAOB__";
constexpr char kTagCYXMultAssignOperator[kYXClassTagSize] = "__OLOMAOC__";
constexpr char kTagCYXSubAssignOperator[kYXClassTagSize] = "__OLOSAO__";

// Bitwise operators
constexpr char kTagCYXBitwiseAndOperator[kYXClassTagSize] = "__OLOBAO__";
// The tags are plain char arrays rather than pointers or string objects. That makes them usable in
// constant expressions, which is what lets kClassTagTable below be constexpr and point at them.
constexpr char kTagCYXBitwiseEquivalenceOperator[kYXClassTagSize] = "__OLOBEO__";
constexpr char kTagCYXBitwiseExOrOperator[kYXClassTagSize] = "__OLOBEOO__";
constexpr char kTagCYXBitwiseImplicationOperator[kYXClassTagSize] = "__OLOBIO__";
constexpr char kTagCYXBitwiseOrOperator[kYXClassTagSize] = "__OLOBOO__";
constexpr char kTagCYXOnesComplementOperator[kYXClassTagSize] = "__OLOOCO__";

// Constants
constexpr char kTagCYXEulerOperator[kYXClassTagSize] = "__OLOEOF__";
constexpr char kTagCYXFalseOperator[kYXClassTagSize] = "__OLOFOC__";
constexpr char kTagCYXLastResultOperator[kYXClassTagSize] = "__OLOLRO__";
constexpr char kTagCYXNumericConstantOperator[kYXClassTagSize] = "__OLONCO__";
constexpr char kTagCYXPhiOperator[kYXClassTagSize] = "__OLOPOC__";
constexpr char kTagCYXPiOperator[kYXClassTagSize] = "__OLOPOD__";
constexpr char kTagCYXTrueOperator[kYXClassTagSize] = "__OLOTOD__";

// User-defined operators
constexpr char kTagCYXCallbackOperator[kYXClassTagSize] = "__OLOBOF__";
// The tag names a concrete class, not an individual operator. Two objects of one class, whatever
// text they were made for, carry the same tag, so a tag test tells which class an object is and
// nothing finer.
constexpr char kTagCYXExpressionOperator[kYXClassTagSize] = "__OLOEOJ__";
constexpr char kTagCYXRecursiveOperator[kYXClassTagSize] = "__OLOROH__";

// Flow control
constexpr char kTagCYXAlwaysOperator[kYXClassTagSize] = "__OLOAO__";
// In C++ a base class constructor runs before the derived one. If each constructor writes its
// class's tag, the tag left in a finished object is that of the most derived class. A test against
// one tag therefore matches only that exact class, and code meant to accept a whole family must
// compare against each member's tag.
constexpr char kTagCYXBreakOperator[kYXClassTagSize] = "__OLOBOD__";
constexpr char kTagCYXCaseOperator[kYXClassTagSize] = "__OLOBOG__";
constexpr char kTagCYXClearErrorOperator[kYXClassTagSize] = "__OLOCEO__";
constexpr char kTagCYXContinueOperator[kYXClassTagSize] = "__OLOCOD__";
constexpr char kTagCYXDefaultOperator[kYXClassTagSize] = "__OLODOC__";
constexpr char kTagCYXDoOperator[kYXClassTagSize] = "__OLODOG__";
constexpr char kTagCYXElseOperator[kYXClassTagSize] = "__OLOEOB__";
constexpr char kTagCYXEndOperator[kYXClassTagSize] = "__OLOEOC__";
constexpr char kTagCYXExitOperator[kYXClassTagSize] = "__OLOEOG__";
constexpr char kTagCYXGotoOperator[kYXClassTagSize] = "__OLOGOH__";
constexpr char kTagCYXIfOperator[kYXClassTagSize] = "__OLOIOB__";
constexpr char kTagCYXLabelOperator[kYXClassTagSize] = "__OLOLOB__";
constexpr char kTagCYXNextOperator[kYXClassTagSize] = "__OLONOC__";
constexpr char kTagCYXReturnOperator[kYXClassTagSize] = "__OLOROK__";
constexpr char kTagCYXSelectOperator[kYXClassTagSize] = "__OLOSOC__";
constexpr char kTagCYXSetErrorOperator[kYXClassTagSize] = "__OLOSEO__";
constexpr char kTagCYXThenOperator[kYXClassTagSize] = "__OLOTOC__";
constexpr char kTagCYXUnlessOperator[kYXClassTagSize] = "__OLOUOB__";
constexpr char kTagCYXUntilOperator[kYXClassTagSize] = "__OLOUOC__";
constexpr char kTagCYXWhileOperator[kYXClassTagSize] = "__OLOWO__";

// Logical and comparison operators
constexpr char kTagCYXAndOperator[kYXClassTagSize] = "__OLOAOC__";
// Changing what a class does never touches this header. Renaming, adding or splitting a class
// does, because its tag constant and its row with the name as text both live here.
constexpr char kTagCYXEqualOperator[kYXClassTagSize] = "__OLOEOD__";
constexpr char kTagCYXExOrOperator[kYXClassTagSize] = "__OLOEOO__";
constexpr char kTagCYXGTEqualOperator[kYXClassTagSize] = "__OLOGTEO__";
constexpr char kTagCYXGreaterThanOperator[kYXClassTagSize] = "__OLOGTO__";
constexpr char kTagCYXLTEqualOperator[kYXClassTagSize] = "__OLOLTEO__";
constexpr char kTagCYXLessThanOperator[kYXClassTagSize] = "__OLOLTO__";
constexpr char kTagCYXNotEqualOperator[kYXClassTagSize] = "__OLONEO__";
constexpr char kTagCYXNotOperator[kYXClassTagSize] = "__OLONOD__";
constexpr char kTagCYXOrOperator[kYXClassTagSize] = "__OLOOOC__";

// Math and complex-number operators
constexpr char kTagCYXAbsoluteValueOperator[kYXClassTagSize] = "__OLOAVO__";
// Every constant here is sized by kYXClassTagSize, which must equal the 16-byte tag field of
// CYXObject. If that field changes size, this constant has to change with it, or the fixed-block
// comparison would read the wrong number of bytes.
constexpr char kTagCYXCeilingOperator[kYXClassTagSize] = "__OLOBOH__";
constexpr char kTagCYXComplexArgumentOperator[kYXClassTagSize] = "__OLOCAO__";
constexpr char kTagCYXComplexConjugateOperator[kYXClassTagSize] = "__OLOCCO__";
constexpr char kTagCYXCubeRootOperator[kYXClassTagSize] = "__OLOROB__";
constexpr char kTagCYXFloorOperator[kYXClassTagSize] = "__OLOFOD__";
constexpr char kTagCYXFractionOperator[kYXClassTagSize] = "__OLOFOF__";
constexpr char kTagCYXImaginaryPartOperator[kYXClassTagSize] = "__OLOIPO__";
constexpr char kTagCYXIntegerOperator[kYXClassTagSize] = "__OLOIOD__";
constexpr char kTagCYXLogOperator[kYXClassTagSize] = "__OLOLOG__";
constexpr char kTagCYXNaturalLogOperator[kYXClassTagSize] = "__OLONLO__";
constexpr char kTagCYXNearestIntegerOperator[kYXClassTagSize] = "__OLONIO__";
constexpr char kTagCYXPolarComplexOperator[kYXClassTagSize] = "__OLOPCO__";
constexpr char kTagCYXRealPartOperator[kYXClassTagSize] = "__OLORPO__";
constexpr char kTagCYXRectangularComplexOperator[kYXClassTagSize] = "__OLORCO__";
constexpr char kTagCYXRootOperator[kYXClassTagSize] = "__OLOROM__";
constexpr char kTagCYXSignOperator[kYXClassTagSize] = "__OLOSOD__";
constexpr char kTagCYXSquareRootOperator[kYXClassTagSize] = "__OLOSRO__";

// Mode keywords
constexpr char kTagCYXAllowComplexOperator[kYXClassTagSize] = "__OLOACO__";
constexpr char kTagCYXBinaryOperator[kYXClassTagSize] = "__OLOBOB__";
constexpr char kTagCYXDecimalOperator[kYXClassTagSize] = "__OLODOB__";
constexpr char kTagCYXDegreesOperator[kYXClassTagSize] = "__OLODOD__";
constexpr char kTagCYXDuodecOperator[kYXClassTagSize] = "__OLODOH__";
constexpr char kTagCYXForceComplexOperator[kYXClassTagSize] = "__OLOFCO__";
constexpr char kTagCYXGradsOperator[kYXClassTagSize] = "__OLOGOJ__";
constexpr char kTagCYXHexOperator[kYXClassTagSize] = "__OLOHOB__";
constexpr char kTagCYXMilliclesOperator[kYXClassTagSize] = "__OLOMOE__";
constexpr char kTagCYXOctalOperator[kYXClassTagSize] = "__OLOOOB__";
constexpr char kTagCYXPolarOperator[kYXClassTagSize] = "__OLOPOF__";
constexpr char kTagCYXPrecisionOperator[kYXClassTagSize] = "__OLOPRE__";
constexpr char kTagCYXRadiansOperator[kYXClassTagSize] = "__OLOROC__";
constexpr char kTagCYXRealOnlyOperator[kYXClassTagSize] = "__OLOROO__";
constexpr char kTagCYXRectOperator[kYXClassTagSize] = "__OLOROG__";

// Statistics and random operators
constexpr char kTagCYXArithmeticMeanOperator[kYXClassTagSize] = "__OLOAMO__";
// This heading holds sixteen tags. Like every heading, its count enters the total that
// kClassTagCount must equal.
constexpr char kTagCYXCombinationsOperator[kYXClassTagSize] = "__OLOCOB__";
constexpr char kTagCYXDiceRollOperator[kYXClassTagSize] = "__OLODIRO__";
constexpr char kTagCYXGeometricMeanOperator[kYXClassTagSize] = "__OLOGMO__";
constexpr char kTagCYXHarmonicMeanOperator[kYXClassTagSize] = "__OLOHMO__";
constexpr char kTagCYXMaximumOperator[kYXClassTagSize] = "__OLOMOB__";
constexpr char kTagCYXMinimumOperator[kYXClassTagSize] = "__OLOMOD__";
constexpr char kTagCYXPermutationsOperator[kYXClassTagSize] = "__OLOPOB__";
constexpr char kTagCYXRandomOperator[kYXClassTagSize] = "__OLOROD__";
constexpr char kTagCYXRandomRangeOperator[kYXClassTagSize] = "__OLORRO__";
constexpr char kTagCYXRandomSeedOperator[kYXClassTagSize] = "__OLORSO__";
constexpr char kTagCYXRangeOperator[kYXClassTagSize] = "__OLOROF__";
constexpr char kTagCYXRootMeanSquareOperator[kYXClassTagSize] = "__OLORMSO__";
constexpr char kTagCYXStandardDeviationOperator[kYXClassTagSize] = "__OLOSDO__";
constexpr char kTagCYXSumOperator[kYXClassTagSize] = "__OLOSOK__";
constexpr char kTagCYXVarianceOperator[kYXClassTagSize] = "__OLOVO__";

// Declarations and array index
constexpr char kTagCYXArrayIndexOperator[kYXClassTagSize] = "__OLOAIO__";
constexpr char kTagCYXBooleanOperator[kYXClassTagSize] = "__OLOBOC__";
constexpr char kTagCYXComplexOperator[kYXClassTagSize] = "__OLOCOA__";
constexpr char kTagCYXCosmicOperator[kYXClassTagSize] = "__OLOCOH__";
constexpr char kTagCYXGlobalOperator[kYXClassTagSize] = "__OLOGOG__";
constexpr char kTagCYXLocalOperator[kYXClassTagSize] = "__OLOLOF__";
constexpr char kTagCYXNumberOperator[kYXClassTagSize] = "__OLONOF__";
constexpr char kTagCYXStringOperator[kYXClassTagSize] = "__OLOSOH__";

// String operators
constexpr char kTagCYXAppendOperator[kYXClassTagSize] = "__OLOAOD__";
constexpr char kTagCYXConcatOperator[kYXClassTagSize] = "__OLOCOC__";
constexpr char kTagCYXInsertOperator[kYXClassTagSize] = "__OLOIOC__";
constexpr char kTagCYXLeftOperator[kYXClassTagSize] = "__OLOLOC__";
constexpr char kTagCYXLengthOperator[kYXClassTagSize] = "__OLOLOD__";
constexpr char kTagCYXMidOperator[kYXClassTagSize] = "__OLOMOC__";
constexpr char kTagCYXReplaceOperator[kYXClassTagSize] = "__OLOROJ__";
constexpr char kTagCYXRightOperator[kYXClassTagSize] = "__OLOROL__";

// Circular and hyperbolic functions and their inverses
constexpr char kTagCYXArccosecantOperator[kYXClassTagSize] = "__OLOAOF__";
// The twenty-four circular and hyperbolic tags close the list. A class added after them needs its
// row appended to kClassTagTable and kClassTagCount raised by one.
constexpr char kTagCYXArccosineOperator[kYXClassTagSize] = "__OLOAOG__";
constexpr char kTagCYXArccotangentOperator[kYXClassTagSize] = "__OLOAOH__";
constexpr char kTagCYXArchypercosecantOperator[kYXClassTagSize] = "__OLOAOJ__";
constexpr char kTagCYXArchypercosineOperator[kYXClassTagSize] = "__OLOAOK__";
constexpr char kTagCYXArchypercotangentOperator[kYXClassTagSize] = "__OLOAOL__";
constexpr char kTagCYXArchypersecantOperator[kYXClassTagSize] = "__OLOAOM__";
constexpr char kTagCYXArchypersineOperator[kYXClassTagSize] = "__OLOAON__";
constexpr char kTagCYXArchypertangentOperator[kYXClassTagSize] = "__OLOAOP__";
constexpr char kTagCYXArcsecantOperator[kYXClassTagSize] = "__OLOAOQ__";
constexpr char kTagCYXArcsineOperator[kYXClassTagSize] = "__OLOAOR__";
constexpr char kTagCYXArctangentOperator[kYXClassTagSize] = "__OLOAOS__";
constexpr char kTagCYXCosecantOperator[kYXClassTagSize] = "__OLOCOF__";
constexpr char kTagCYXCosineOperator[kYXClassTagSize] = "__OLOCOG__";
constexpr char kTagCYXCotangentOperator[kYXClassTagSize] = "__OLOCOJ__";
constexpr char kTagCYXHypercosecantOperator[kYXClassTagSize] = "__OLOHOC__";
constexpr char kTagCYXHypercosineOperator[kYXClassTagSize] = "__OLOHOD__";
constexpr char kTagCYXHypercotangentOperator[kYXClassTagSize] = "__OLOHOF__";
constexpr char kTagCYXHypersecantOperator[kYXClassTagSize] = "__OLOHOG__";
constexpr char kTagCYXHypersineOperator[kYXClassTagSize] = "__OLOHOH__";
constexpr char kTagCYXHypertangentOperator[kYXClassTagSize] = "__OLOHOJ__";
constexpr char kTagCYXSecantOperator[kYXClassTagSize] = "__OLOSOB__";
constexpr char kTagCYXSineOperator[kYXClassTagSize] = "__OLOSOF__";
constexpr char kTagCYXTangentOperator[kYXClassTagSize] = "__OLOTOB__";

// Every class with its tag, for code that walks the whole set.
struct SYXClassTagRow
{
    // The class's name as text, for code that walks the table. Nothing ties it to the C++ type, so
    // a renamed class keeps its old text here until the row is edited.
    const char* szClassName;
    // Points at the first byte of a 16-byte tag constant. A reader may take exactly
    // kYXClassTagSize bytes from it. Because the constant is also terminated, text functions see
    // the same tag that a block comparison does.
    const char* szClassTag;
};

// The table is constexpr and holds only address constants and string literals, so it is built when
// the program is compiled and needs no start-up code. Like the tags, it has internal linkage, and
// each including source's rows point at that source's own copies of the tags.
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

// Worked count from the headings: 12 storage, 11 language core, 1 interface, 15 arithmetic, 7
// assignment, 6 bitwise, 7 constants, 3 user-defined, 21 flow control, 10 logical, 18 math, 15
// mode, 16 statistics, 8 declarations, 8 string and 24 trigonometric. The total is 182, one per
// constant declared above.
constexpr int kClassTagCount = 182;
// The sizeof ratio gives the number of rows when compiling, so a count that differs from the rows
// fails the build with this message. It checks only the number of rows. It does not check that
// each row names its own tag or that no tag appears twice.
static_assert(sizeof(kClassTagTable) / sizeof(kClassTagTable[0]) == kClassTagCount,
              "one row per class tag");

#endif
