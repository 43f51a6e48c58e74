// Lookup and reference worksheet functions over a small grid:
//   A1..A3 = 1, 4, 9        B1..B3 = "one", "four", "nine"
//   C1..C3 = "apple", "banana", "berry"   D1..D3 = 10, 20, 30
//   E1..E3 = 5, 6, 7        F1..F3 = 1, 3, 5        G1 = #N/A
// Formulas are evaluated in D5 (row 5).
#include <gtest/gtest.h>

#include "eval_test_util.h"

namespace quarn::test {
namespace {

// Cells() takes the column before the row, both counted from zero, so SetError(6, 0, ...) fills
// G1. Results print the other way round, row first: "ref:R1C0" is A2.
struct LookupFunctions : ::testing::Test, EvalFixture {
  void SetUp() override {
    const double a[] = {1, 4, 9}, d[] = {10, 20, 30}, e[] = {5, 6, 7}, f[] = {1, 3, 5};
    const char16_t* b[] = {u"one", u"four", u"nine"};
    const char16_t* c[] = {u"apple", u"banana", u"berry"};
    for (int r = 0; r < 3; ++r) {
      Cells().SetFloat(0, r, a[r]);
      Cells().SetString(1, r, b[r]);
      Cells().SetString(2, r, c[r]);
      Cells().SetFloat(3, r, d[r]);
      Cells().SetFloat(4, r, e[r]);
      Cells().SetFloat(5, r, f[r]);
    }
    Cells().SetError(6, 0, errNA);
  }
  // Calc returns the result as text: a reference with the value it points to, an area by its
  // corners, strings in quotes, errors by name. A failed case is reported with its formula and the
  // remaining cases still run.
  void Check(std::initializer_list<FormulaCase> ACases) {
    for (const FormulaCase& c : ACases) EXPECT_EQ(Calc(c.Formula), c.Expected) << c.Formula;
  }
};

// Without FALSE the lookup takes the last key not above the searched value: 5 against 1, 4, 9
// stops at 4 and returns "four", while 0 is below the first key and gives #N/A.
TEST_F(LookupFunctions, VerticalAndHorizontalLookups) {
  // A result column past the table gives #REF!, and column 0 gives #VALUE!. An error passed as the
  // table comes back unchanged from HLOOKUP but turns into #VALUE! in VLOOKUP.
  Check({{"VLOOKUP(5,A1:B3,2)", "ref:R1C1=\"four\""},
         {"VLOOKUP(0,A1:B3,2)", "#N/A"},
         {"VLOOKUP(9,A1:B3,2,FALSE)", "ref:R2C1=\"nine\""},
         {"VLOOKUP(5,A1:B3,2,FALSE)", "#N/A"},
         {"VLOOKUP(\"b*\",C1:D3,2,FALSE)", "ref:R2C3=30"},  // the last match: berry
         {"VLOOKUP(\"BANANA\",C1:D3,2,FALSE)", "ref:R1C3=20"},
         {"VLOOKUP(\"b\",C1:D3,2)", "ref:R0C3=10"},  // texts up to "b": apple
         {"VLOOKUP(1,A1:B3,3)", "#REF!"},
         {"VLOOKUP(1,5,1)", "#VALUE!"},
         {"VLOOKUP(1,A1:B3,0)", "#VALUE!"},
         {"VLOOKUP(1,G1,1)", "#N/A"},               // a cell is a table of one
         {"VLOOKUP(1,A:B,2)", "ref:R0C1=\"one\""},  // whole columns cost the used range
         {"HLOOKUP(4,A2:B2,2)", "#REF!"},
         {"HLOOKUP(\"nine\",B3:D3,1,FALSE)", "ref:R2C1=\"nine\""},
         {"HLOOKUP(1,#N/A,1)", "#N/A"},
         {"VLOOKUP(1,#N/A,1)", "#VALUE!"},
         {"HLOOKUP(10,D1:F3,3)", "ref:R2C5=5"}});  // kept: the last of 10, 5, 1 not above 10
}

// LOOKUP finds a position in the first vector and reads the same position in the second: 5 stops
// at the 4 in A2, so D2 = 20 is returned.
TEST_F(LookupFunctions, LookupAndMatch) {
  // MATCH counts positions from 1 and with wildcards takes the first hit, banana, where VLOOKUP
  // takes the last. Type 1 wants the last value not above the key: 4 among 1, 3, 5 gives 2, but
  // among 5, 6, 7 nothing qualifies.
  Check({{"LOOKUP(5,A1:A3,D1:D3)", "ref:R1C3=20"},
         {"LOOKUP(9,A1:A3,E1:E3)", "ref:R2C4=7"},
         {"LOOKUP(0,A1:A3,D1:D3)", "#N/A"},
         {"LOOKUP(5,A1:A3,5)", "#N/A"},
         {"LOOKUP(5,A1:A3,G1)", "#N/A"},
         {"LOOKUP(NA(),A1:A3,D1:D3)", "#N/A"},
         {"LOOKUP(5,A1:B3)", "ref:R1C1=\"four\""},  // array form: the last column
         {"LOOKUP(5,A1)", "#N/A"},                  // a single cell has nothing to read from
         {"MATCH(4,F1:F3,1)", "2"},
         {"MATCH(4,E1:E3,1)", "#N/A"},
         {"MATCH(8,E1:E3,1)", "3"},
         {"MATCH(3,F1:F3,0)", "2"},
         {"MATCH(\"b*\",C1:C3,0)", "2"},
         {"MATCH(3,F1,0)", "#N/A"},
         {"MATCH(3,F1:F3,2)", "#N/A"},
         {"MATCH(6,E1:E3,-1)", "#N/A"},
         {"MATCH(3,G1,0)", "#N/A"},
         {"MATCH(NA(),F1:F3,0)", "#N/A"},
         {"MATCH(20,D1:F1,0)", "#N/A"},
         {"MATCH(5,D1:F1,0)", "2"}});
}

// CHOOSE cuts its index to a whole number, so 2.9 picks the second value; the empty Z9 counts as 0
// and is out of range.
TEST_F(LookupFunctions, ChoosingAndReferences) {
  // A negative OFFSET size grows up and left and includes the start cell, so B2 with -2, -2 is
  // A1:B2; an omitted width is taken from the base area. A zero height, or a start above the first
  // row, gives #REF!. In ADDRESS, the third argument 2 fixes the row, 3 the column and 4 neither.
  Check({{"CHOOSE(2,10,20,30)", "20"},
         {"CHOOSE(2.9,10,20,30)", "20"},
         {"CHOOSE(4,10,20,30)", "#VALUE!"},
         {"CHOOSE(0,10)", "#VALUE!"},
         {"CHOOSE(Z9,10)", "#VALUE!"},
         {"CHOOSE(NA(),10)", "#N/A"},
         {"CHOOSE(1,A2,20)", "ref:R1C0=4"},
         {"OFFSET(A1,1,1)", "ref:R1C1=\"four\""},
         {"OFFSET(A1,-1,0)", "#REF!"},
         {"OFFSET(A1,0,0,0,1)", "#REF!"},
         {"OFFSET(A1:B2,0,0,3)", "area:R0C0:R3C1"},
         {"OFFSET(B2,0,0,-2,-2)", "area:R0C0:R1C1"},
         {"OFFSET(5,0,0)", "#VALUE!"},
         {"SUM(OFFSET(A1,0,0,3))", "14"},
         {"ADDRESS(1,1)", "\"$A$1\""},
         {"ADDRESS(1,1,4)", "\"A1\""},
         {"ADDRESS(2,3,2,TRUE,\"Data\")", "\"Data!C$2\""},
         {"ADDRESS(2,3,3)", "\"$C2\""},
         {"ADDRESS(0,1)", "#VALUE!"},
         {"ADDRESS(1048576,16384)", "\"$XFD$1048576\""},
         {"ADDRESS(1,1,1,NA())", "#N/A"},
         {"AREAS(A1:B2)", "1"},
         {"AREAS(5)", "#VALUE!"},
         {"ROW()", "5"},
         {"COLUMN()", "4"},
         {"ROW(B3:C9)", "3"},
         {"COLUMN(C2)", "3"},
         {"ROW(5)", "#REF!"},
         {"ROWS(A1:C5)", "5"},
         {"COLUMNS(A1:C5)", "3"},
         {"ROWS(A1)", "1"},
         {"COLUMNS(7)", "#REF!"},
         {"HYPERLINK(\"http://x\")", "\"http://x\""},
         {"HYPERLINK(\"http://x\",\"site\")", "\"site\""}});
}

}  // namespace
}  // namespace quarn::test
