/*
 * Checks the conversion between zero-based column and row numbers and A1 reference text, in both
 * directions, for cells, whole columns, whole rows and areas. The sheet ends at column 16383 (XFD)
 * and row 1048575, written as 1048576, and both edges are tried from inside and outside. Parsers
 * return a verdict and deliver numbers through reference parameters, so after a failed call only
 * the return value is checked. Overloads with flags also report which parts carry a dollar sign.
 */
#include <gtest/gtest.h>

#include "base/exception.h"
#include "formula/cell_refs.h"

namespace quarn {
namespace {

TEST(CellRefs, NumbersToTextAtTheBounds) {
  struct Case {
    int32_t Col, Row;
    const char16_t* Text;
  };
  // Letters count from 1 in base 26 without a zero: ZZ is 26*26+26 = 702, so column 701, and
  // column 702 is the first with three letters.
  for (const Case& c : {Case{0, 0, u"A1"}, Case{25, 9, u"Z10"}, Case{26, 0, u"AA1"}, Case{51, 0, u"AZ1"},
                        Case{701, 0, u"ZZ1"}, Case{702, 0, u"AAA1"}, Case{16383, 1048575, u"XFD1048576"}}) {
    EXPECT_EQ(ColRowToRefStr(c.Col, c.Row), c.Text);
    int32_t col = -1, row = -1;
    ASSERT_TRUE(RefStrToColRow(c.Text, col, row)) << S(c.Text);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, c.Row);
  }
  EXPECT_EQ(ColRowToRefStr(1, 2, true, true), u"$B$3");
  EXPECT_EQ(ColRowToRefStr(1, 2, false, true), u"B$3");
  EXPECT_EQ(ColToRefStr(2, true), u"$C");
  EXPECT_EQ(RowToRefStr(2, true), u"$3");
  EXPECT_EQ(ColsToRefStr(0, 2, true), u"$A:$C");
  EXPECT_EQ(RowsToRefStr(1, 3, false), u"2:4");
  EXPECT_EQ(AreaToRefStr(0, 0, 1, 1), u"A1:B2");
  // Flags follow the corner order column, row, column, row, so the first and last ones mark $A and
  // $2.
  EXPECT_EQ(AreaToRefStr(0, 0, 1, 1, true, false, false, true), u"$A1:B$2");
  EXPECT_EQ(ShortAreaToRefStr(3, 4, 3, 4), u"D5");
  EXPECT_EQ(ShortAreaToRefStr(3, 4, 3, 5), u"D5:D6");
  EXPECT_EQ(ColToRefStr(-1, false), u"");
}

TEST(CellRefs, TextToNumbers) {
  int32_t v = -1;
  EXPECT_TRUE(ColStrToCol(u"XFD", v));
  EXPECT_EQ(v, 16383);
  EXPECT_TRUE(ColStrToCol(u"$A", v));
  EXPECT_EQ(v, 0);
  for (const char16_t* bad : {u"", u"$", u"XFE", u"a", u"AAAA", u"A1"})
    EXPECT_FALSE(ColStrToCol(bad, v)) << S(bad);
  EXPECT_TRUE(RowStrToRow(u"$5", v));
  EXPECT_EQ(v, 4);
  EXPECT_TRUE(RowStrToRow(u"1048576", v));
  EXPECT_EQ(v, 1048575);
  for (const char16_t* bad : {u"", u"0", u"1048577", u"99999999999", u"5a", u"-1"})
    EXPECT_FALSE(RowStrToRow(bad, v)) << S(bad);
  int32_t c, r;
  for (const char16_t* bad : {u"A0", u"XFE1", u"1A", u"A1$", u"A$$1", u"#A1", u"a1", u"A"})
    EXPECT_FALSE(RefStrToColRow(bad, c, r)) << S(bad);
}

TEST(CellRefs, FlagFormsAndConversionErrors) {
  int32_t c, r;
  bool ac, ar;
  ASSERT_TRUE(RefStrToColRow(u"$B3", c, r, ac, ar));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 2);
  EXPECT_TRUE(ac);
  EXPECT_FALSE(ar);
  // Digits too large for 32 bits raise here, while RowStrToRow returns false for the same digits.
  EXPECT_THROW(RefStrToColRow(u"B99999999999", c, r, ac, ar), EConvertError);
  int32_t c1, r1, c2, r2;
  bool a1, b1, a2, b2;
  ASSERT_TRUE(AreaStrToColRow(u"A$1:$C7", c1, r1, c2, r2, a1, b1, a2, b2));
  EXPECT_EQ((std::vector<int32_t>{c1, r1, c2, r2}), (std::vector<int32_t>{0, 0, 2, 6}));
  EXPECT_EQ((std::vector<bool>{a1, b1, a2, b2}), (std::vector<bool>{false, true, true, false}));
  EXPECT_FALSE(AreaStrToColRow(u"A1", c1, r1, c2, r2, a1, b1, a2, b2));
}

TEST(CellRefs, AreaText) {
  struct Case {
    const char16_t* Text;
    bool Ok;
    int32_t C1, R1, C2, R2;
  };
  // Whole columns take rows 0 to 1048575 and whole rows take columns 0 to 16383; reversed ranges
  // such as C:A are refused, not swapped. Unlike the flag form, a single cell is accepted, as an
  // area with equal corners.
  for (const Case& k : {Case{u"B3", true, 1, 2, 1, 2}, Case{u"Sheet1!A1:B2", true, 0, 0, 1, 1},
                        Case{u"A:C", true, 0, 0, 2, 1048575}, Case{u"2:4", true, 0, 1, 16383, 3},
                        Case{u"$A$1:$C$7", true, 0, 0, 2, 6}, Case{u"C:A", false, 0, 0, 0, 0},
                        Case{u"4:2", false, 0, 0, 0, 0}, Case{u"XFE1", false, 0, 0, 0, 0},
                        Case{u"!A1", false, 0, 0, 0, 0}, Case{u"", false, 0, 0, 0, 0}}) {
    int32_t c1 = -1, r1 = -1, c2 = -1, r2 = -1;
    ASSERT_EQ(AreaStrToColRow(k.Text, c1, r1, c2, r2), k.Ok) << S(k.Text);
    if (k.Ok) {
      EXPECT_EQ((std::vector<int32_t>{c1, r1, c2, r2}), (std::vector<int32_t>{k.C1, k.R1, k.C2, k.R2}));
    }
  }
}

TEST(CellRefs, ValidArea) {
  EXPECT_TRUE(IsValidArea(0, 0, 16383, 1048575));
  EXPECT_FALSE(IsValidArea(-1, 0, 0, 0));
  EXPECT_FALSE(IsValidArea(0, 0, 16384, 0));
  EXPECT_FALSE(IsValidArea(0, 0, 0, 1048576));
}

}  // namespace
}  // namespace quarn
