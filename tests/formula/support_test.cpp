/*
 * Exercises the pieces that formula evaluation leans on: wildcard matching, conversion between
 * numbers and text, the random generator and the cell store. The text tests run the same values
 * through the US and German settings to show what depends on them. The cell store is tested first
 * as a manager hands it out, empty, and then filled directly; both tests pin what a lookup leaves
 * in its output arguments when it finds nothing.
 */
#include <gtest/gtest.h>

#include "formula/formula_support.h"
#include "formula/xc12_manager.h"
#include "model/core/quarn_errors.h"

namespace quarn {
namespace {

TEST(Masks, Matching) {
  struct Case {
    const char16_t* Text;
    const char16_t* Mask;
    bool Match;
  };
  // Matching ignores case, also beyond ASCII, and must cover the whole text. A "]" right after "["
  // is a member of the set, so "x[]]" matches "x]". In "mississippi" the first "sis" fails against
  // "sip", so the star has to give way and try again further on.
  for (const Case& c :
       {Case{u"Apple", u"a*", true}, Case{u"Apple", u"*E", true}, Case{u"Apple", u"a?ple", true},
        Case{u"Aple", u"a?ple", false}, Case{u"", u"*", true}, Case{u"", u"?", false},
        Case{u"abc", u"abc", true}, Case{u"abcd", u"abc", false}, Case{u"abc", u"a*b*c*", true},
        Case{u"axbyc", u"a*b*d", false}, Case{u"b7", u"[a-c][0-9]", true}, Case{u"B7", u"[a-c]?", true},
        Case{u"d7", u"[!a-c]7", true}, Case{u"a7", u"[!a-c]7", false}, Case{u"x]", u"x[]]", true},
        Case{u"\u00E4x", u"\u00C4*", true}, Case{u"mississippi", u"*sip*", true}}) {
    EXPECT_EQ(MatchesMask(c.Text, c.Mask), c.Match) << S(c.Text) << " ~ " << S(c.Mask);
  }
  try {
    MatchesMask(u"a", u"ab[c");
    FAIL() << "no exception";
  } catch (const EMaskException& e) {
    // The position counts from 1 and points at the bracket left open.
    EXPECT_STREQ(e.what(), "'ab[c' is an invalid mask at (3)");
  }
}

TEST(Masks, LongInputsStayLinear) {
  const UString text(200000, u'a');
  UString mask;
  // The mask must end in "ab" but the text has no b, so it fails at the very end. A matcher that
  // went back to every earlier star would try a huge number of combinations here.
  for (int i = 0; i < 1000; ++i) mask += u"*a";
  mask += u"b";
  EXPECT_FALSE(MatchesMask(text, mask));
  EXPECT_TRUE(MatchesMask(text + u"b", u"*b"));
}

TEST(NumberText, FormatsFollowTheRecord) {
  const FormatSettings us = EnUsFormatSettings();
  const FormatSettings de = DeDeFormatSettings();
  struct Case {
    double V;
    TXLSFloatFormat F;
    int D;
    const char16_t* Us;
    const char16_t* De;
  };
  // General ignores the digit count and shows up to 15 significant digits without grouping. Fixed
  // does not group either; Number and Currency do. Currency also takes the place of the symbol and
  // the style of negatives from the settings: brackets in the US record, a minus in the German
  // one.
  for (const Case& c :
       {Case{1234567.891, xffGeneral, 0, u"1234567.891", u"1234567,891"},
        Case{1.0 / 3, xffGeneral, 0, u"0.333333333333333", u"0,333333333333333"},
        Case{1e20, xffGeneral, 0, u"1E20", u"1E20"}, Case{1234.5, xffFixed, 2, u"1234.50", u"1234,50"},
        Case{-1234567.5, xffNumber, 1, u"-1,234,567.5", u"-1.234.567,5"},
        Case{999, xffNumber, 0, u"999", u"999"},
        Case{1234.5, xffCurrency, 2, u"$1,234.50", u"1.234,50 \u20AC"},
        Case{-5, xffCurrency, 2, u"($5.00)", u"-5,00 \u20AC"}}) {
    EXPECT_EQ(XLSFloatToStrF(c.V, c.F, c.D, us), c.Us) << c.V;
    EXPECT_EQ(XLSFloatToStrF(c.V, c.F, c.D, de), c.De) << c.V;
  }
}

TEST(NumberText, NumbersThenDates) {
  const FormatSettings de = DeDeFormatSettings();
  double v = 0;
  EXPECT_TRUE(XLSTryStrToNumberOrDate(u"1,5", v, de));
  EXPECT_EQ(v, 1.5);
  // The text is not a number, so it is tried as a date in the order of the settings: day first in
  // German, month first in the US record, both giving 1 March.
  EXPECT_TRUE(XLSTryStrToNumberOrDate(u"1.3.2021", v, de));
  EXPECT_EQ(v, EncodeDate(2021, 3, 1));
  EXPECT_TRUE(XLSTryStrToNumberOrDate(u"3/1/2021", v, EnUsFormatSettings()));
  EXPECT_EQ(v, EncodeDate(2021, 3, 1));
  EXPECT_FALSE(XLSTryStrToNumberOrDate(u"abc", v, de));
}

TEST(Random, SeedGivesTheSameSequence) {
  TXLSRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    // This form evaluates c.Next() in every round, so c keeps step with a and b; one difference is
    // enough.
    differs |= x != c.Next();
  }
  EXPECT_TRUE(differs);
  a.Randomize(7);
  for (int i = 0; i < 1000; ++i) {
    const double f = a.RandomFloat();
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);
    // The upper limit is excluded, so 6 gives 0 to 5.
    const int32_t n = a.RandomInt(6);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 6);
  }
  // An empty range gives 0 instead of failing.
  EXPECT_EQ(a.RandomInt(0), 0);
}

TEST(CellStore, EmptyInProduction) {
  TXLSErrorManager errors;
  TXc12Manager m(&errors);
  EXPECT_EQ(m.Errors(), &errors);
  TXLSCellMMU& cells = m.Cells();
  // A pointer that is neither null nor valid shows that FindCell itself writes null on a miss. It
  // is not dereferenced.
  const TXLSCellItem* cell = reinterpret_cast<const TXLSCellItem*>(1);
  EXPECT_FALSE(cells.FindCell(0, 0, cell));
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(cells.CellType(cell), xctNone);
  EXPECT_EQ(cells.GetFloat(3, 3), 0);
  bool b = true;
  // On a miss GetBoolean and AsFloat leave the output as it was, but GetString clears it.
  EXPECT_FALSE(cells.GetBoolean(0, 0, b));
  EXPECT_TRUE(b);
  UString s = u"x";
  EXPECT_FALSE(cells.GetString(0, 0, s));
  EXPECT_EQ(s, u"");
  double d = 7;
  bool empty = false;
  EXPECT_FALSE(cells.AsFloat(0, 0, d, empty));
  EXPECT_EQ(d, 7);
  // An empty store reports the same bounds as one holding just A1, so the bounds alone do not
  // prove that a cell exists.
  const TXLSCellArea& dim = cells.Dimension();
  EXPECT_EQ((std::vector<int32_t>{dim.Row1, dim.Row2, dim.Col1, dim.Col2}),
            (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST(CellStore, FilledByTests) {
  TXLSCellMMU cells;
  cells.SetFloat(2, 5, 1.5);
  // The last argument makes this the result of a formula, which changes the cell type and the
  // getter that reads it.
  cells.SetString(0, 1, u"abc", true);
  cells.SetBoolean(4, 0, true);
  cells.SetError(1, 9, errDiv0);
  cells.SetBlank(3, 3);
  const TXLSCellItem* c = nullptr;
  ASSERT_TRUE(cells.FindCell(2, 5, c));
  EXPECT_EQ(cells.CellType(c), xctFloat);
  EXPECT_EQ(cells.GetFloat(c), 1.5);
  // Asking a plain number for its formula value gives 0, not the number.
  EXPECT_EQ(cells.GetFormulaValFloat(c), 0);
  ASSERT_TRUE(cells.FindCell(0, 1, c));
  EXPECT_EQ(cells.CellType(c), xctStringFormula);
  EXPECT_EQ(cells.GetFormulaValString(c), u"abc");
  UString s;
  EXPECT_TRUE(cells.GetString(0, 1, s));
  EXPECT_EQ(s, u"abc");
  bool b = false;
  EXPECT_TRUE(cells.GetBoolean(4, 0, b));
  EXPECT_TRUE(b);
  TXc12CellError e = errUnknown;
  EXPECT_TRUE(cells.GetError(1, 9, e));
  EXPECT_EQ(e, errDiv0);
  double d = 0;
  bool empty = false;
  // A blank cell counts as found and sets the empty flag; the text cell below fails because it has
  // no number.
  EXPECT_TRUE(cells.AsFloat(3, 3, d, empty));
  EXPECT_TRUE(empty);
  EXPECT_TRUE(cells.AsFloat(2, 5, d, empty));
  EXPECT_EQ(d, 1.5);
  EXPECT_FALSE(empty);
  EXPECT_FALSE(cells.AsFloat(0, 1, d, empty));
  const TXLSCellArea& dim = cells.Dimension();
  EXPECT_EQ((std::vector<int32_t>{dim.Row1, dim.Row2, dim.Col1, dim.Col2}),
            (std::vector<int32_t>{0, 9, 0, 4}));
  cells.Delete(1, 9);
  // The bounds shrink when an outer cell goes: row 9 is gone, and the lowest cell left is in row
  // 5.
  EXPECT_EQ(cells.Dimension().Row2, 5);
  // Columns run from 0 to 16383, so this is the first one past the sheet.
  EXPECT_THROW(cells.SetFloat(16384, 0, 1), Exception);
  EXPECT_THROW(cells.SetFloat(0, -1, 1), Exception);
  cells.Clear();
  EXPECT_EQ(cells.CellCount(), 0);
  EXPECT_EQ(cells.Dimension().Row2, 0);
}

}  // namespace
}  // namespace quarn
