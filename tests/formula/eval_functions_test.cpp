// Worksheet functions of the math, aggregate, logical and information families, as tables of
// formulas over a small grid:
//   A1..A3 = 1, 2, 3      B1..B3 = 10, 20, 30      C1..C3 = "apple", "banana", "avocado"
//   D1 = TRUE             D2 = "3" (text)          E1 = #DIV/0!
// Z1:Z9 are empty. Formulas are evaluated in D5.
#include <gtest/gtest.h>

#include "eval_test_util.h"
#include "formula/formula_support.h"

namespace quarn::test {
namespace {

// Fills a small sheet and runs worksheet formulas against it, comparing the text form of each
// result with the expected one. SetUp writes the cells, then most tests pass a table of formula
// and expected text to Check, which sends every row through Calc from EvalFixture. Expected texts
// show the kind of a value as well: strings carry quotes, and a reference stays visible, as in
// ref:R0C0=1. Expected values depend on the grid and on the evaluating cell D5, so changing a cell
// or that position shifts results across many tables. The last test also reseeds the global random
// generator.
struct GridFixture : ::testing::Test, EvalFixture {
  void SetUp() override {
    TXLSCellMMU& c = Cells();
    // Cell setters take the column first and then the row, both from zero: r = 1 puts 2 in A2 and
    // 20 in B2.
    for (int r = 0; r < 3; ++r) {
      c.SetFloat(0, r, r + 1);
      c.SetFloat(1, r, 10.0 * (r + 1));
    }
    c.SetString(2, 0, u"apple");
    c.SetString(2, 1, u"banana");
    c.SetString(2, 2, u"avocado");
    c.SetBoolean(3, 0, true);
    // The digit is stored as text on purpose: ISNUMBER(D2) must be FALSE, COUNT(A1:E3) must stay
    // at the 6 numbers of columns A and B, and PRODUCT(D2,2) must give 2.
    c.SetString(3, 1, u"3");
    // Any range that crosses row 1 up to column E meets this error, which is how the tables tell
    // functions that pass errors on (SUM, MAX) from those that do not (COUNT, COUNTA).
    c.SetError(4, 0, errDiv0);
  }
  void Check(std::initializer_list<FormulaCase> ACases) {
    // A failed row does not stop the remaining ones, and the streamed formula tells which row of
    // the table failed.
    for (const FormulaCase& c : ACases) EXPECT_EQ(Calc(c.Formula), c.Expected) << c.Formula;
  }
};

TEST_F(GridFixture, RoundingTable) {
  // Halves round away from zero, so ROUND(-2.5,0) is -3. The double nearest to 1.005 lies slightly
  // below it, yet ROUND(-1.005,2) must give -1.01, so rounding the stored value naively is not
  // enough. ROUND refuses digit counts of 21 and -21, while TRUNC and ROUNDUP must cope with
  // counts as extreme as 1E12. A zero step gives 0 in CEILING and in the PRECISE forms but #DIV/0!
  // in FLOOR. MOD takes the sign of the divisor: -7 - 3*(-3) = 2, whereas QUOTIENT cuts -3.5 to
  // -3.
  Check({{"ABS(-2.5)", "2.5"},
         {"SIGN(-3)", "-1"},
         {"SIGN(0)", "0"},
         {"INT(2.7)", "2"},
         {"INT(-2.5)", "-3"},  // rounds down, not toward zero
         {"TRUNC(1.23456789,8)", "1.23456789"},
         {"TRUNC(1.234567891,8)", "1.23456789"},
         {"TRUNC(1234.5,-2)", "1200"},
         {"TRUNC(1.5,20)", "1.5"},
         {"TRUNC(-1.7)", "-1"},
         {"TRUNC(123,-400)", "0"},
         {"TRUNC(123,-1E12)", "0"},
         {"ROUNDUP(123,-1E12)", "#NUM!"},
         {"ROUNDUP(0,-1E12)", "0"},
         {"ROUNDUP(1.5,1E12)", "1.5"},
         {"ROUNDDOWN(3.14159,3)", "3.141"},
         {"ROUND(2.5,0)", "3"},
         {"ROUND(-2.5,0)", "-3"},
         {"ROUND(1,21)", "#VALUE!"},
         {"ROUND(1,-21)", "#VALUE!"},
         {"ROUND(0.125,2)", "0.13"},
         {"ROUND(2.345,2)", "2.35"},
         {"ROUND(-1.005,2)", "-1.01"},
         {"ROUND(1234.5678,-2)", "1200"},
         {"ROUNDUP(-1.21,1)", "-1.3"},
         {"ROUNDUP(1234,-2)", "1300"},
         {"ROUNDUP(3.2,0)", "4"},
         {"ROUNDUP(0.3,1)", "0.3"},
         {"CEILING(2.01,0.1)", "2.1"},
         {"CEILING(2.05,0.1)", "2.1"},
         {"CEILING(2.1,0.1)", "2.1"},
         {"CEILING(-2.5,1)", "-2"},
         {"CEILING(-2.5,-1)", "-3"},
         {"CEILING(2.5,-1)", "#NUM!"},
         {"CEILING(5,0)", "0"},
         {"CEILING.PRECISE(4.3)", "5"},
         {"CEILING.PRECISE(-4.3,2)", "-4"},
         {"ISO.CEILING(4.3,-2)", "6"},
         {"CEILING.PRECISE(5,0)", "0"},
         {"FLOOR(5,-1)", "#NUM!"},
         {"FLOOR(5,0)", "#DIV/0!"},
         {"FLOOR(2.19,0.1)", "2.1"},
         {"FLOOR(2.1,0.1)", "2.1"},
         {"FLOOR(-2.5,-1)", "-2"},
         {"FLOOR(-2.5,1)", "-3"},
         {"FLOOR.PRECISE(5,0)", "0"},
         {"FLOOR.PRECISE(-4.3,2)", "-6"},
         {"EVEN(1.5)", "2"},
         {"EVEN(-1)", "-2"},
         {"EVEN(2)", "2"},
         {"EVEN(0)", "0"},
         {"ODD(2.5)", "3"},
         {"ODD(2)", "3"},
         {"ODD(0)", "1"},
         {"ODD(1)", "1"},
         {"ODD(-1.5)", "-3"},
         {"MOD(7,0)", "#DIV/0!"},
         {"MOD(-7,3)", "2"},
         {"MOD(7,-3)", "-2"},
         {"MOD(7.5,2)", "1.5"},
         {"MOD(6,3)", "0"},
         {"QUOTIENT(7,0)", "#NUM!"},
         {"QUOTIENT(-7,2)", "-3"},
         {"ROUND(\"x\",1)", "#VALUE!"},
         {"ROUND(NA(),1)", "#N/A"}});
}

TEST_F(GridFixture, PowersLogarithmsAndTrigonometry) {
  // Arguments outside a function's domain, and results too large for a double such as EXP(1000),
  // give #NUM!. Base 1 in LOG(8,1) is #DIV/0! instead, because the logarithm of the base is the
  // divisor and is 0. ATAN2 takes x before y, so ATAN2(-1,0) is the angle of the point (-1, 0),
  // which is pi. A negative base needs a whole exponent: POWER(-2,3) works and POWER(-8,1/3) does
  // not. Numbers are compared as text of 15 significant digits, which hides differences in the
  // last bits.
  Check({{"PI()", "3.14159265358979"},
         {"SQRT(16)", "4"},
         {"SQRT(-1)", "#NUM!"},
         {"EXP(1)", "2.71828182845905"},
         {"EXP(1000)", "#NUM!"},
         {"LN(0)", "#NUM!"},
         {"LOG10(1000)", "3"},
         {"LOG(100)", "2"},
         {"LOG(8,2)", "3"},
         {"LOG(8,1)", "#DIV/0!"},
         {"LOG(-1)", "#NUM!"},
         {"POWER(2,10)", "1024"},
         {"POWER(-8,1/3)", "#NUM!"},
         {"POWER(-2,3)", "-8"},
         {"POWER(0,-1)", "#DIV/0!"},
         {"SIN(0)", "0"},
         {"COS(0)", "1"},
         {"TAN(0)", "0"},
         {"ATAN(1)*4", "3.14159265358979"},
         {"ASIN(2)", "#NUM!"},
         {"ACOS(1)", "0"},
         {"ATAN2(1,1)", "0.785398163397448"},
         {"ATAN2(-1,0)", "3.14159265358979"},
         {"ATAN2(0,0)", "#DIV/0!"},
         {"SINH(0)", "0"},
         {"COSH(0)", "1"},
         {"TANH(0)", "0"},
         {"ASINH(0)", "0"},
         {"ACOSH(1)", "0"},
         {"ACOSH(0.5)", "#NUM!"},
         {"ATANH(1)", "#NUM!"},
         {"DEGREES(PI())", "180"},
         {"RADIANS(180)", "3.14159265358979"}});
}

TEST_F(GridFixture, RomanNumeralsAndTheirBounds) {
  // The accepted numbers run from 0, which gives an empty text, to 3999, built as MMM + CM + XC +
  // IX. The optional second argument is accepted at 4 and refused at 5 and -1; form 4 still writes
  // 14 as XIV.
  Check({{"ROMAN(3999)", "\"MMMCMXCIX\""},
         {"ROMAN(1994)", "\"MCMXCIV\""},
         {"ROMAN(4000)", "#VALUE!"},
         {"ROMAN(0)", "\"\""},
         {"ROMAN(-1)", "#VALUE!"},
         {"ROMAN(14,4)", "\"XIV\""},
         {"ROMAN(14,5)", "#VALUE!"},
         {"ROMAN(14,-1)", "#VALUE!"},
         {"ROMAN(\"x\")", "#VALUE!"}});
}

TEST_F(GridFixture, SumsAndProducts) {
  // Ranges without numbers differ by function: SUM and PRODUCT give 0, SUMSQ gives #N/A. Ranges of
  // unequal size differ too: #VALUE! from SUMPRODUCT, #N/A from SUMX2PY2. For x = 1, 2, 3 and y =
  // 10, 20, 30 the sums of squares are 14 and 1400, hence -1386 and 1414, and SUMXMY2 is 81 + 324
  // + 729 = 1134. PRODUCT(A1:C3) is 6 * 6000. A typed text makes PRODUCT fail, while text in a
  // referenced cell is passed over.
  Check({{"SUM(1,\"2\",TRUE)", "1"},  // typed texts and booleans are not summed
         {"SUM(NA())", "#N/A"},
         {"SUM(A1:A3)", "6"},
         {"SUM(A1:B3,5)", "71"},
         {"SUM(Z1:Z9)", "0"},
         {"SUM(A1:A3,C1:D3)", "6"},
         {"SUM(A1:E1)", "#DIV/0!"},
         {"SUM(A1:XFD1048576)", "#DIV/0!"},
         {"SUM(A:B)", "66"},
         {"PRODUCT(Z1:Z3)", "0"},
         {"PRODUCT(2,3)", "6"},
         {"PRODUCT(2,TRUE)", "2"},
         {"PRODUCT(2,\"x\")", "#VALUE!"},
         {"PRODUCT(A1:C3)", "36000"},  // the labels in column C are passed over
         {"PRODUCT(D2,2)", "2"},       // a referenced text counts only when it is a number
         {"SUMSQ(3,4)", "25"},
         {"SUMSQ(Z1:Z3)", "#N/A"},
         {"SUMSQ(A1:A3)", "14"},
         {"SUMPRODUCT(A1:A3,B1:B3)", "140"},
         {"SUMPRODUCT(A1:A3,2)", "#VALUE!"},
         {"SUMPRODUCT(A1:A3,B1:B2)", "#VALUE!"},
         {"SUMPRODUCT(A1:A3,C1:C3)", "0"},
         {"SUMPRODUCT(A1:A1,E1:E1)", "#DIV/0!"},
         {"SUMPRODUCT(A:A,B:B)", "140"},
         {"SUMX2MY2(A1:A3,B1:B3)", "-1386"},
         {"SUMX2PY2(A1:A3,B1:B3)", "1414"},
         {"SUMXMY2(A1:A3,B1:B3)", "1134"},
         {"SUMXMY2(A1,B1)", "#DIV/0!"},
         {"SUMX2PY2(A1:A3,B1:B2)", "#N/A"},
         {"SUMX2PY2(1,2)", "#N/A"}});
}

TEST_F(GridFixture, Sumif) {
  // The criterion picks rows in the first range, and the cells at the same offsets in the sum
  // range are added. "a*" matches apple and avocado, rows 1 and 3, so A1 + A3 = 4; "<b" selects
  // the same two by text order. Without a third argument the tested cells themselves are summed,
  // so ">1" gives 2 + 3. A sum range that is not a reference, such as 5, is #VALUE!.
  Check({{"SUMIF(A1:A3,\">1\")", "5"},
         {"SUMIF(A1:A3,\">1\",B1)", "50"},  // the sum range grows to B1:B3
         {"SUMIF(A1:A3,2,B1:B3)", "20"},
         {"SUMIF(C1:C3,\"a*\",A1:A3)", "4"},
         {"SUMIF(C1:C3,\"banana\",B1:B3)", "20"},
         {"SUMIF(C1:C3,\"<b\",A1:A3)", "4"},
         {"SUMIF(A1:A3,\"<>2\")", "4"},
         {"SUMIF(A1:A3,\">=2\",B5)", "0"},
         {"SUMIF(A1:A3,\">5\")", "0"},
         {"SUMIF(A1:A3,1,5)", "#VALUE!"}});
  // The sum range keeps its own top-left cell: B11:B13 pairs with A1:A3.
  Cells().SetFloat(1, 10, 100);
  Cells().SetFloat(1, 11, 200);
  Cells().SetFloat(1, 12, 300);
  // Rows 2 and 3 match, so B12 + B13 = 200 + 300. Falling back to the top of column B would give
  // 50.
  EXPECT_EQ(Calc("SUMIF(A1:A3,\">1\",B11)"), "500");
}

TEST_F(GridFixture, SubtotalAndAggregateOptions) {
  // The first argument selects the function, and 109 sums like 9 on this grid. In AGGREGATE the
  // second argument is the option: 6 and 7 leave errors out, so A1:E1 adds up to 1 + 10 = 11, and
  // option 7 with B1 added gives 21. Functions 14 to 17 need a further argument, and leaving it
  // out is #VALUE!. Function 13 finds no repeated value in 1, 2, 3 and gives #N/A. The rows
  // starting with 1+ and 2* check that an operand already on the stack survives the inner
  // dispatch.
  Check({{"SUBTOTAL(9,A1:A3)", "6"},
         {"SUBTOTAL(109,A1:A3)", "6"},
         {"SUBTOTAL(1,A1:A3)", "2"},
         {"SUBTOTAL(2,A1:C3)", "6"},
         {"SUBTOTAL(3,A1:C3)", "9"},
         {"SUBTOTAL(4,A1:B3)", "30"},
         {"SUBTOTAL(5,A1:B3)", "1"},
         {"SUBTOTAL(6,A1:A3)", "6"},
         {"SUBTOTAL(8,A1:A3)", "0.816496580927726"},
         {"SUBTOTAL(10,A1:A3)", "1"},
         {"SUBTOTAL(9,A1:A3,B1:B3)", "66"},
         {"SUBTOTAL(12,A1)", "#VALUE!"},
         {"SUBTOTAL(0,A1)", "#VALUE!"},
         {"SUBTOTAL(\"x\",A1)", "#VALUE!"},
         {"SUBTOTAL(NA(),A1)", "#N/A"},
         {"SUBTOTAL(Z1,A1)", "#VALUE!"},
         {"1+SUBTOTAL(9,A1:A3)", "7"},
         {"AGGREGATE(9,8,A1)", "#VALUE!"},
         {"AGGREGATE(20,0,A1)", "#VALUE!"},
         {"AGGREGATE(14,0,A1:A3)", "#VALUE!"},
         {"AGGREGATE(9,0,A1:A3)", "6"},
         {"AGGREGATE(9,0,A1:E1)", "#DIV/0!"},
         {"AGGREGATE(9,6,A1:E1)", "11"},
         {"AGGREGATE(9,7,A1:E1,B1)", "21"},
         {"AGGREGATE(4,3,A1:E1)", "10"},
         {"AGGREGATE(12,0,A1:A3)", "2"},
         {"AGGREGATE(13,0,A1:A3)", "#N/A"},
         {"AGGREGATE(7,0,A1:A3)", "1"},  // STDEV.S, the twin of STDEV
         {"AGGREGATE(15,0,A1:B3,2)", "2"},
         {"AGGREGATE(16,0,A1:A3,0.5)", "2"},
         {"AGGREGATE(17,0,A1:A3,1)", "1.5"},  // QUARTILE.INC, the twin of QUARTILE
         {"2*AGGREGATE(1,0,B1:B3)", "40"}});
  // The options are cleared after the call: a later SUM sees the error again.
  EXPECT_EQ(Calc("AGGREGATE(9,6,A1:E1)+SUM(A1:E1)"), "#DIV/0!");
}

TEST_F(GridFixture, CountsAveragesAndExtremes) {
  // Typed arguments and cells are counted differently: COUNT takes a typed "2" and TRUE, but in
  // A1:E3 it counts just the 6 numeric cells. COUNTA adds three labels, D1, D2 and the error for
  // 12. VAR(1) divides by n - 1 = 0, while VARP divides by n. PERCENTILE(B1:B3,0.25) lands at
  // position 0.25 * 2 = 0.5, halfway between 10 and 20.
  Check({{"COUNT(1,\"2\",\"x\",TRUE)", "3"},
         {"COUNT(A1:E3)", "6"},
         {"COUNTA(1,\"2\",\"x\",TRUE)", "4"},
         {"COUNTA(A1:E3)", "12"},
         {"AVERAGE(Z1:Z3)", "#DIV/0!"},
         {"AVERAGE(A1:B3)", "11"},
         {"MAX(-5,-3)", "-3"},
         {"MIN(1.75E308)", "1.75e+308"},
         {"MIN(C1:C3)", "0"},
         {"MAX(A1:E1)", "#DIV/0!"},
         {"VAR(1)", "#DIV/0!"},
         {"VARP(1)", "0"},
         {"STDEV(A1:A3)", "1"},
         {"MEDIAN(1,2,3,4)", "2.5"},
         {"MEDIAN(Z1)", "#NUM!"},
         {"SMALL(A1:B3,4)", "10"},
         {"SMALL(A1:A3,4)", "#NUM!"},
         {"PERCENTILE(A1:A3,1.5)", "#NUM!"},
         {"PERCENTILE(B1:B3,0.25)", "15"}});
}

TEST_F(GridFixture, FunctionIdsWithoutComputationGiveNA) {
  // Each id here is a known function with argument bounds whose call must yield #N/A. An id that
  // gains a computation has to leave this list, or the test fails.
  static constexpr int32_t stubs[] = {
      29,  40,  41,  42,  43,  44,  45,  47,  49,  50,  51,  52,  83,  125, 163, 164, 165, 184, 189, 195, 196,
      199, 235, 252, 270, 271, 272, 273, 274, 275, 276, 277, 278, 280, 281, 282, 286, 287, 289, 290, 291, 292,
      293, 294, 295, 296, 299, 300, 301, 302, 306, 308, 310, 316, 320, 324, 325, 332, 346, 368, 369, 370, 371,
      372, 373, 374, 375, 376, 377, 378, 379, 380, 800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811,
      812, 813, 814, 815, 816, 817, 823, 828, 829, 831, 832, 833, 834, 835, 836, 838, 841, 844, 846, 847, 848,
      849, 850, 851, 852, 853, 854, 855, 856, 857, 858, 859, 861, 863, 864, 865, 826, 827, 842, 843, 845};
  for (int32_t id : stubs) {
    const TXc12FuncData* rec = G_XLSExcelFuncNames().GetItems(id);
    // The record is dereferenced below, so an unknown id must end the test here.
    ASSERT_NE(rec, nullptr) << id;
    // The minimum number of arguments, each the number 1, then the call.
    TXLSPtgsBlock code;
    for (int32_t i = 0; i < rec->Min; ++i) code.insert(code.end(), {xptgInt, 1, 0, 0, 0});
    // The token must suit the function: a fixed count uses the short form holding just the id, a
    // variable count puts the number of arguments before the id. The id is stored low byte first,
    // so 800 (0x0320) becomes 0x20, 0x03.
    if (rec->Min == rec->Max)
      code.insert(code.end(), {xptgFunc, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)});
    else
      code.insert(code.end(), {xptgFuncVar, static_cast<uint8_t>(rec->Min), static_cast<uint8_t>(id),
                               static_cast<uint8_t>(id >> 8)});
    EXPECT_EQ(Describe(Eval.Evaluate(0, 0, 0, code)), "#N/A") << S(rec->Name);
    // A size of -1 means an empty stack. Even a call that computes nothing must consume its
    // arguments, or a leftover would be taken as an operand by the surrounding expression.
    EXPECT_EQ(Eval.Stack().StackSize(), -1) << S(rec->Name);
  }
}

TEST_F(GridFixture, LogicalFunctions) {
  // Text works as a condition only when it spells a boolean: "true" and "TRUE" pass, "yes" and "x"
  // give #VALUE!. An error argument is returned as itself, so AND(NA(),"yes") is #N/A rather than
  // #VALUE!. IF without a third argument gives FALSE when the condition fails, and IFERROR also
  // catches an error reached through a reference such as E1.
  Check({{"IF(1,\"a\",\"b\")", "\"a\""},
         {"IF(0,\"a\")", "FALSE"},
         {"IF(\"x\",1,2)", "#VALUE!"},
         {"IF(NA(),1,2)", "#N/A"},
         {"IF(A1>0,A1,0)", "ref:R0C0=1"},  // a reference stays a reference
         {"IF(\"true\",1,2)", "1"},
         {"IF(A1:A9,1,2)", "2"},  // A1:A9 meets the empty A5: FALSE
         {"IFERROR(1/0,5)", "5"},
         {"IFERROR(2,5)", "2"},
         {"IFERROR(E1,\"e\")", "\"e\""},
         {"AND(TRUE,1,\"TRUE\")", "TRUE"},
         {"AND(TRUE,\"yes\")", "#VALUE!"},
         {"AND(NA(),\"yes\")", "#N/A"},
         {"OR(FALSE,0)", "FALSE"},
         {"AND(Z1)", "FALSE"},
         {"OR(A1:A3)", "TRUE"},
         {"AND(A1:A3,D1)", "TRUE"},
         {"OR(C1)", "#VALUE!"},
         {"NOT(TRUE)", "FALSE"},
         {"NOT(0)", "TRUE"},
         {"NOT(\"x\")", "#VALUE!"},
         {"TRUE()", "TRUE"},
         {"FALSE()", "FALSE"},
         {"NA()", "#N/A"}});
}

TEST_F(GridFixture, InformationFunctions) {
  // Ranges are reduced to the cell in D5's row or column. C1:C3 covers rows 1 to 3 and misses row
  // 5, so ISTEXT is FALSE, and for A1:C3 TYPE reports 16, the same as for an error. ISBLANK
  // differs by falling back to the top-left cell. ISREF looks at the reference itself and accepts
  // a whole range. N and T turn values of the other kind into 0 and an empty text, but let errors
  // through.
  Check({{"ISERR(NA())", "FALSE"},  // ISERR lets #N/A through
         {"ISERR(1/0)", "TRUE"},
         {"ISERR(E1)", "TRUE"},
         {"ISNA(NA())", "TRUE"},
         {"ISNA(1/0)", "FALSE"},
         {"ISERROR(1)", "FALSE"},
         {"ISERROR(INDIRECT(\"Sheet2!A1\"))", "TRUE"},
         {"ISERROR(A1:C3)", "TRUE"},  // no intersection with D5
         {"ISTEXT(\"a\")", "TRUE"},
         {"ISTEXT(C1)", "TRUE"},
         {"ISTEXT(C1:C3)", "FALSE"},
         {"ISNUMBER(A1)", "TRUE"},
         {"ISNUMBER(D2)", "FALSE"},
         {"ISLOGICAL(TRUE)", "TRUE"},
         {"ISLOGICAL(D1)", "TRUE"},
         {"ISNONTEXT(C1)", "FALSE"},
         {"ISNONTEXT(Z1)", "TRUE"},
         {"ISREF(A1)", "TRUE"},
         {"ISREF(A1:B2)", "TRUE"},
         {"ISREF(1)", "FALSE"},
         {"ISBLANK(5)", "FALSE"},
         {"ISBLANK(Z1)", "TRUE"},
         {"ISBLANK(A1)", "FALSE"},
         {"ISBLANK(A1:A9)", "TRUE"},   // meets the empty A5
         {"ISBLANK(A1:B2)", "FALSE"},  // no intersection: the top-left cell A1
         {"N(TRUE)", "1"},
         {"N(5)", "5"},
         {"N(\"a\")", "0"},
         {"N(NA())", "#N/A"},
         {"T(\"a\")", "\"a\""},
         {"T(1)", "\"\""},
         {"T(NA())", "#N/A"},
         {"TYPE(1)", "1"},
         {"TYPE(\"a\")", "2"},
         {"TYPE(TRUE)", "4"},
         {"TYPE(NA())", "16"},
         {"TYPE(Z1)", "1"},
         {"TYPE(A1:C3)", "16"},
         {"ERROR.TYPE(1/0)", "2"},
         {"ERROR.TYPE(NA())", "7"},
         {"ERROR.TYPE(E1)", "2"},
         {"ERROR.TYPE(1)", "#N/A"},
         {"INFO(\"PIG\")", "\"Oink!\""},
         {"INFO(\"system\")", "#N/A"},
         {"INFO(\"\")", "#VALUE!"}});
}

TEST_F(GridFixture, RandIsBelowOneAndVolatile) {
  // The generator is global, so a fixed seed makes the 200 draws the same on every run, whatever
  // drew from it before.
  G_XLSRandom().Randomize(7);
  for (int i = 0; i < 200; ++i) {
    const TXLSFormulaValue v = Value("RAND()");
    ASSERT_EQ(v.ValType, xfvtFloat);
    ASSERT_GE(v.vFloat, 0);
    ASSERT_LT(v.vFloat, 1);
  }
  // The flag describes the latest evaluation, so this has to follow a RAND() call directly.
  EXPECT_TRUE(Eval.Volatile());
  // The value is the generator's integer r (0 <= r < 2147483647) over 2147483647, so even the
  // largest r stays below 1.
  TXLSRandom twin(99);
  // Giving the shared generator the twin's seed lines up both sequences. They stay in step only if
  // RAND() draws exactly one integer per evaluation with the same bound.
  G_XLSRandom().Randomize(99);
  // Exact comparison of doubles is valid here because both sides divide the same integer by the
  // same constant.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Value("RAND()").vFloat, twin.RandomInt(2147483647) / 2147483647.0);
  // The gap to 1 is about 4.7E-10, far wider than the spacing of doubles near 1, so the quotient
  // cannot round up to 1.
  EXPECT_LT(2147483646 / 2147483647.0, 1.0);
}

}  // namespace
}  // namespace quarn::test
