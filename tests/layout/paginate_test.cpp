// Paragraph line breaking on the test surface (12 pt at 72 ppi: characters 6 px, spaces 3 px).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <chrono>
#include <limits>
#include <utility>
#include <vector>

#include "support/cpu_clock.h"
#include "layout/layout_fixture.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "layout/gdi_round.h"

namespace quarn {
namespace {

using testing_support::ExpectSaneRows;
using testing_support::LayoutDoc;
using testing_support::RowView;
using Rows = std::vector<RowView>;

// Runs of text broken on a 30 px line, and the rows they should give.
struct RunsCase {
  const char* name;
  std::initializer_list<UString> runs;
  Rows rows;
};

template <size_t N>
void ExpectRowsOn30(const RunsCase (&ACases)[N]) {
  for (const RunsCase& c : ACases) {
    SCOPED_TRACE(c.name);
    LayoutDoc d;
    TQuarnLogPara* p = d.Runs(c.runs);
    d.Break(p, 30);
    EXPECT_EQ(d.View(p), c.rows);
    ExpectSaneRows(p);
  }
}

TEST(LineBreaking, WordsWrapWithTheirTrailingSpaceOutOfTheRowWidth) {
  struct Case {
    double width;
    Rows rows;
  } cases[] = {
      {40, {{1, 7, 39, u"abc def"}}},
      {30, {{1, 4, 18, u"abc "}, {5, 3, 18, u"def"}}},
  };
  for (const Case& c : cases) {
    LayoutDoc d;
    TQuarnLogPara* p = d.Runs({u"abc def"});
    d.Break(p, c.width);
    EXPECT_EQ(d.View(p), c.rows) << c.width;
    ExpectSaneRows(p);
    EXPECT_TRUE(p->Rows()->First()->IsFirst());
    EXPECT_TRUE(p->Rows()->Last()->Flags().Contains(aprfLast));
    EXPECT_DOUBLE_EQ(p->Rows()->First()->Ascent(), 9);
    EXPECT_DOUBLE_EQ(p->Rows()->First()->Descent(), 3);
    EXPECT_DOUBLE_EQ(p->Rows()->First()->LineHeight(), 15);
    EXPECT_DOUBLE_EQ(p->Rows()->First()->PagWidth(), c.width);
  }
}

TEST(LineBreaking, OverLongWordsHyphensAndLeadingSpaces) {
  struct Case {
    const char* name;
    std::initializer_list<UString> runs;
    double width;
    Rows rows;
  } cases[] = {
      {"a word wider than the line is cut into pieces that fit",
       {u"abcdefghij"},
       20,
       {{1, 3, 18, u"abc"}, {4, 3, 18, u"def"}, {7, 3, 18, u"ghi"}, {10, 1, 6, u"j"}}},
      // Every code unit measures 6 px here: what fits ends inside the cluster, which goes whole
      // to the next row.
      {"the cut keeps a letter with its combining mark",
       {u"abcde\u0301fgh"},
       30,
       {{1, 4, 24, u"abcd"}, {5, 5, 30, u"e\u0301fgh"}}},
      {"the cut keeps a flag's two regional indicators together",
       {u"ab\U0001F1EB\U0001F1F7c"},
       30,
       {{1, 2, 12, u"ab"}, {3, 5, 30, u"\U0001F1EB\U0001F1F7c"}}},
      {"the cut keeps a joiner with the pictographs it links",
       {u"abc\U0001F469\u200D\U0001F4BB"},
       30,
       {{1, 3, 18, u"abc"}, {4, 5, 30, u"\U0001F469\u200D\U0001F4BB"}}},
      {"a hyphenated compound breaks after its hyphen",
       {u"well-known x"},
       40,
       {{1, 5, 30, u"well-"}, {6, 7, 39, u"known x"}}},
      {"a leading hyphen does not end the word",
       {u"-12345 a"},
       40,
       {{1, 7, 36, u"-12345 "}, {8, 1, 6, u"a"}}},
      {"the spaces opening a wrapped run stay at the end of the row before",
       {u"abc", u"   def"},
       30,
       {{1, 6, 18, u"abc   "}, {7, 3, 18, u"def"}}},
  };
  for (const Case& c : cases) {
    LayoutDoc d;
    TQuarnLogPara* p = d.Runs(c.runs);
    d.Break(p, c.width);
    EXPECT_EQ(d.View(p), c.rows) << c.name;
    ExpectSaneRows(p);
  }
}

// A word ends at its first space, or after its first hyphen, wherever that stands in a long run
// and whatever follows it: on a line three characters wider than the word, the row ends after the
// space or the hyphen and the next word opens the next row (a word read past its end is cut
// elsewhere, one ended early leaves part of itself behind).
TEST(LineBreaking, WordsEndAtTheirSpaceOrHyphenWhereverItStands) {
  for (const char16_t separator : {u' ', u'-'})
    for (const UString& after : {UString(u"yyy"), UString(u"yyy zzzzzzzzzzzzzzzzzzzz")})
      for (int32_t n = 1; n <= 20; ++n) {
        const UString word = UString(size_t(n), u'x') + separator;
        SCOPED_TRACE(Utf16ToUtf8(word + after));
        LayoutDoc d;
        TQuarnLogPara* p = d.Runs({word + after});
        d.Break(p, 6.0 * (n + 3));
        const Rows rows = d.View(p);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0], (RowView{1, n + 1, separator == u' ' ? 6.0 * n : 6.0 * (n + 1), word}));
        EXPECT_EQ(rows[1].LogPos1, n + 2);
        ExpectSaneRows(p);
      }
}

TEST(LineBreaking, LineBreaksEndRows) {
  struct Case {
    const char* name;
    std::vector<int> pieces;  // 0 "ab", 1 a line break, 2 "cd"
    std::vector<int32_t> starts;
    std::vector<int32_t> lens;
  } cases[] = {
      {"one break, two rows", {0, 1, 2}, {1, 4}, {3, 2}},
      {"two breaks give an empty row between", {0, 1, 1, 2}, {1, 4, 5}, {3, 1, 2}},
      {"a break at the end gives an empty last row", {0, 1}, {1, 4}, {3, 0}},
  };
  for (const Case& c : cases) {
    LayoutDoc d;
    TQuarnLogPara* p = d.Paras->AppendPara();
    for (int k : c.pieces)
      if (k == 1)
        p->Runs()->AddBreak(acrbtLineBreak);
      else
        d.Text(p, k == 0 ? u"ab" : u"cd");
    d.Break(p, 200);
    std::vector<int32_t> starts, lens;
    for (TQuarnPhyRow* r : *p->Rows()) starts.push_back(r->LogPos1()), lens.push_back(r->Len());
    EXPECT_EQ(starts, c.starts) << c.name;
    EXPECT_EQ(lens, c.lens) << c.name;
    ExpectSaneRows(p);
    // The row found for the paragraph's end position is the last one.
    EXPECT_EQ(p->Rows()->FindRow(p->EndOfParaPos()), p->Rows()->Count() - 1) << c.name;
  }
}

TEST(LineBreaking, TabStopsMoveTheRowByTheirAlignment) {
  struct Case {
    TQuarnTabStopAlignment align;
    UString after;
    double rowWidth, tabPixelWidth;
  } cases[] = {
      {atsaLeft, u"cd", 72, 12},        // to the stop, then the text
      {atsaCenter, u"cd", 60, 12},      // to the stop; the text is placed when painted
      {atsaRight, u"cd", 12, 12},       // the row keeps its width; the text carries none
      {atsaDecimal, u"12.34", 90, 18},  // the width after the tab runs up to the separator
  };
  for (const Case& c : cases) {
    LayoutDoc d;
    TQuarnLogPara* p = d.Runs({u"ab"});
    p->PAPX()->AddTabStops()->Add(60, c.align);
    p->Runs()->AddTab();
    d.Text(p, c.after);
    d.Break(p, 300);
    ASSERT_EQ(p->Rows()->Count(), 1);
    TQuarnPhyRow* r = p->Rows()->First();
    EXPECT_DOUBLE_EQ(r->Width(), c.rowWidth) << c.align;
    EXPECT_DOUBLE_EQ(static_cast<TQuarnCharRunTab*>(p->Runs()->Items(1))->PixelWidth(), c.tabPixelWidth)
        << c.align;
    EXPECT_EQ(r->LastPos(), p->EndOfParaPos()) << c.align;
  }
}

TEST(LineBreaking, TextAfterARightTabStillAdvancesThePositionOfTheNextRow) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"ab"});
  p->PAPX()->AddTabStops()->Add(60, atsaRight);
  p->Runs()->AddTab();
  d.Text(p, u"cd ef");
  p->Runs()->AddBreak(acrbtLineBreak);
  d.Text(p, u"xy");
  d.Break(p, 300);
  ASSERT_EQ(p->Rows()->Count(), 2);
  EXPECT_EQ(p->Rows()->Items(0)->Len(), 9);
  EXPECT_EQ(p->Rows()->Items(1)->LogPos1(), 10);  // a b tab c d space e f break: x is the 10th
  EXPECT_EQ(p->Rows()->Items(1)->PlainText(), u"xy");
  ExpectSaneRows(p);
}

TEST(LineBreaking, IndentsNarrowTheLineAndShiftTheRows) {
  LayoutDoc d(96);  // 12 pt: 8 px characters, 4 px spaces
  TQuarnLogPara* p = d.Runs({u"aaaa bbbb cccc dddd"});
  p->PAPX()->SetIndentLeft(36);       // 48 px
  p->PAPX()->SetIndentFirstLine(18);  // 24 px more on the first row
  d.Break(p, 148);
  ASSERT_GE(p->Rows()->Count(), 2);
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->XOffset(), 72);
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->PagWidth(), 148 - 72);
  for (int32_t i = 1; i < p->Rows()->Count(); ++i) {
    EXPECT_FLOAT_EQ(p->Rows()->Items(i)->XOffset(), 48);
    EXPECT_FLOAT_EQ(p->Rows()->Items(i)->PagWidth(), 100);
  }
  // 76 px take two words on the first row (36 + 4 + 32), 100 px two more after it.
  EXPECT_EQ(d.View(p)[0].Text, u"aaaa bbbb ");
  EXPECT_EQ(d.View(p)[1].Text, u"cccc dddd");
  ExpectSaneRows(p);
}

// Floats beside the text narrow its rows while there is room (half an inch) beside them; with
// less, the text goes below them whole: the first row's ascent takes their height. Indents alone
// never move the text down and leave at least 20 pixels.
TEST(LineBreaking, FloatsNarrowTheRowsOrPutTheTextBelowThem) {
  struct Case {
    const char* name;
    int32_t wl, hl, wr, hr;
    double indent;  // points, left
    double pagWidth, xOffset, firstAscent;
  };
  const Case cases[] = {
      {"room beside", 60, 30, 0, 0, 0, 100, 60, 9},
      {"both sides, 36 px left", 64, 30, 60, 30, 0, 36, 64, 9},
      {"both sides, too narrow", 100, 1000, 50, 40, 0, 160, 0, 9 + 1000},
      {"wider than the line", 0, 0, 170, 25, 0, 160, 0, 9 + 25},
      {"indent wider than the line", 0, 0, 0, 0, 150, 20, 150, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutDoc d;
    TQuarnLogPara* p = d.Runs({u"abc de"});
    if (c.indent) p->PAPX()->SetIndentLeft(c.indent);
    d.Paginator->SetPixGrWidthL(c.wl);
    d.Paginator->SetPixGrHeightL(c.hl);
    d.Paginator->SetPixGrWidthR(c.wr);
    d.Paginator->SetPixGrHeightR(c.hr);
    d.Break(p, 160);
    ASSERT_FALSE(p->Rows()->Empty());
    const TQuarnPhyRow* first = p->Rows()->First();
    EXPECT_FLOAT_EQ(first->PagWidth(), c.pagWidth);
    EXPECT_FLOAT_EQ(first->XOffset(), c.xOffset);
    EXPECT_FLOAT_EQ(first->Ascent(), c.firstAscent);
    EXPECT_FLOAT_EQ(first->Descent(), 3);
    ExpectSaneRows(p);
  }
}

// The breaking passes a float by each line's whole advance, leading and line spacing included, as
// the lines are placed: the rows whose tops stand above the float's bottom are narrowed, the first
// one below it has the whole width. Rows are 15 pixels apart at single spacing, 12 of them text
// (ascent 9, descent 3); the float is 60 pixels wide and 40 tall.
TEST(LineBreaking, FloatsEndWhereThePlacedLinesPassThem) {
  struct Case {
    const char* name;
    TQuarnPAPLineSpacingType kind;
    double value;      // lines of 12 pt, or a multiple
    double advance;    // pixels from row to row
    int32_t narrowed;  // rows beside the float
  } cases[] = {
      {"single", aplstSingle, 1, 15, 3},
      {"one and a half lines", aplstMultiple, 1.5, 22.5, 2},
      {"at least 20 pt", aplstAtLeast, 20.0 / 12, 20, 2},
      {"exactly 12 pt", aplstExactly, 1, 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutDoc d;
    TQuarnLogPara* p =
        d.Runs({u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp qqq rrr sss ttt uuu "
                u"vvv www xxx yyy zzz"});
    p->PAPX()->SetLineSpacingType(c.kind);
    p->PAPX()->SetLineSpacing(c.value);
    d.Paginator->SetPixGrWidthL(60);
    d.Paginator->SetPixGrHeightL(40);
    d.Break(p, 160);
    ASSERT_GT(p->Rows()->Count(), c.narrowed + 1);
    double top = 0;
    for (int32_t i = 0; i < p->Rows()->Count(); ++i) {
      const TQuarnPhyRow* r = p->Rows()->Items(i);
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(r->XOffset(), i < c.narrowed ? 60 : 0);
      EXPECT_EQ(top < 40, i < c.narrowed) << "row top " << top;
      const double advance = QuarnLineAdvance(r, QuarnRowSpacingFactor(p->Rows()->ParaData()));
      EXPECT_NEAR(advance, c.advance, 1e-3);
      top += advance;
    }
    ExpectSaneRows(p);
  }
}

TEST(LineBreaking, JustifiedRowsGetExtraPerSpaceButNotTheLastShortRow) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"aaa bbb ccc ddd eee"});
  p->PAPX()->SetAlignment(oqptaJustify);
  d.Break(p, 70);
  ASSERT_EQ(p->Rows()->Count(), 2);
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->Width(), 60);
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->BreakCharExtra(), 5);  // 10 px over two inner spaces
  EXPECT_FLOAT_EQ(p->Rows()->Items(1)->BreakCharExtra(), 0);
}

TEST(LineBreaking, CheckBoxMarkerMeasuresFourSpacesAndBookmarksNothing) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"a"});
  p->AppendFormFieldCheckBox(u"box", true);
  // Only the markers: the field's own text run is taken out.
  for (int32_t i = p->Runs()->Count() - 1; i >= 0; --i)
    if (p->Runs()->Items(i)->Type_() == acrtText && p->Runs()->Items(i)->RawText() == u"    ")
      p->Runs()->Delete(i);
  d.Text(p, u"b");
  d.Break(p, 300);
  EXPECT_FLOAT_EQ(p->Rows()->First()->Width(), 6 + 12 + 6);

  TQuarnLogPara* q = d.Runs({u"a"});
  q->AppendBookmark(u"mark", u"bc");
  d.Break(q, 300);
  EXPECT_FLOAT_EQ(q->Rows()->First()->Width(), 18);
  ExpectSaneRows(q);
}

TEST(LineBreaking, ACharacterWiderThanTheLineTakesARowOfItsOwn) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Paras->AppendPara();
  d.Text(p, u"abc", d.Sized(100));  // 50 px characters on a 30 px line
  d.Text(p, u" de");
  d.Break(p, 30);
  EXPECT_EQ(d.View(p), (Rows{{1, 1, 50, u"a"}, {2, 1, 50, u"b"}, {3, 2, 50, u"c "}, {5, 2, 12, u"de"}}));
  ExpectSaneRows(p);
}

// Text without spaces is cut between characters (6 px each, five to a 30 px line). A closing
// mark of East Asian text that would start a row hangs past the row before, outside its width,
// one mark at most; otherwise the cut moves back, so no row starts with a closing mark or ends
// with an opening one. A Latin word never hangs.
TEST(LineBreaking, ClosingMarksHangOrTakeTheCharacterBeforeThemAlong) {
  const RunsCase cases[] = {
      {"a full stop hangs", {u"中中中中中。中中"}, {{1, 6, 30, u"中中中中中。"}, {7, 2, 12, u"中中"}}},
      {"so does one opening the next run",
       {u"中中中中中", u"。中中"},
       {{1, 6, 30, u"中中中中中。"}, {7, 2, 12, u"中中"}}},
      {"two closing marks do not both hang",
       {u"中中中中中”。中"},
       {{1, 4, 24, u"中中中中"}, {5, 4, 24, u"中”。中"}}},
      {"an opening quotation mark ends no row",
       {u"中中中中“中中"},
       {{1, 4, 24, u"中中中中"}, {5, 3, 18, u"“中中"}}},
      {"a Latin word's full stop does not hang", {u"abcde.fg"}, {{1, 4, 24, u"abcd"}, {5, 4, 24, u"e.fg"}}},
      {"two closing marks opening the next run take the character before along",
       {u"中中中中中", u"”。中"},
       {{1, 4, 24, u"中中中中"}, {5, 4, 24, u"中”。中"}}},
      {"the run they open, longer than a line, is cut to leave room for that character",
       {u"中中中中中", u"”。中中中中中中"},
       {{1, 4, 24, u"中中中中"}, {5, 5, 30, u"中”。中中"}, {10, 4, 24, u"中中中中"}}},
      {"so do two in a run of their own",
       {u"中中中中中", u"）。", u"中"},
       {{1, 4, 24, u"中中中中"}, {5, 4, 24, u"中）。中"}}},
      {"an opening mark ending a run goes on with the next run",
       {u"中中中中「", u"中中"},
       {{1, 4, 24, u"中中中中"}, {5, 3, 18, u"「中中"}}},
  };
  ExpectRowsOn30(cases);
}

// A word cut where East Asian text meets Latin letters gives the letters back with the gap before
// them (3 px at 12 pt): the five characters that fill the line stay on it.
TEST(LineBreaking, ACutBesideLatinLettersGivesBackTheirGap) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"中中中中中ab"});
  d.Break(p, 30);
  EXPECT_EQ(d.View(p), (Rows{{1, 5, 30, u"中中中中中"}, {6, 2, 12, u"ab"}}));
  ExpectSaneRows(p);
}

// East Asian text after other text on a row breaks between its characters where the row is full,
// not before the whole stretch of it: the row before is filled (a closing mark at its end hanging),
// and Latin letters joined to the stretch keep together, as Korean words do.
TEST(LineBreaking, EastAsianTextFillsTheRowItFollowsOtherTextOn) {
  const RunsCase cases[] = {
      {"after a Latin word", {u"ab 中中中中"}, {{1, 5, 27, u"ab 中中"}, {6, 2, 12, u"中中"}}},
      {"in a run of its own", {u"ab ", u"中中中中"}, {{1, 5, 27, u"ab 中中"}, {6, 2, 12, u"中中"}}},
      {"after East Asian text in the run before",
       {u"ab 中", u"中中中中"},
       {{1, 5, 27, u"ab 中中"}, {6, 3, 18, u"中中中"}}},
      {"a closing mark where the row is full hangs",
       {u"ab 中中。中中"},
       {{1, 6, 27, u"ab 中中。"}, {7, 2, 12, u"中中"}}},
      {"Latin letters joined to it stay whole",
       {u"x abc中中中中"},
       {{1, 5, 27, u"x abc"}, {6, 4, 24, u"中中中中"}}},
      {"no break before two closing marks", {u"ab 中中”。"}, {{1, 4, 21, u"ab 中"}, {5, 3, 18, u"中”。"}}},
      {"a Korean word keeps together", {u"ab 가나다라"}, {{1, 3, 12, u"ab "}, {4, 4, 24, u"가나다라"}}},
  };
  ExpectRowsOn30(cases);
}

// Spaces are measured in their own run's font and by their own count, whatever the words or runs
// before them measured (12 pt: letters 6, spaces 3; 24 pt: letters 12, spaces 6).
TEST(LineBreaking, SpacesTakeTheWidthOfTheirOwnRunAndCount) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, UString>> runs;
    double width;
  } cases[] = {
      {"a larger run after a smaller one", {{12, u"a b c "}, {24, u"d e f"}}, 27 + 48},
      {"a smaller run after a larger one, opening with a space", {{24, u"a b"}, {12, u" c d"}}, 30 + 18},
      {"stretches of one, two and three spaces in one run", {{12, u"a  b c   d"}}, 24 + 18},
  };
  for (const Case& c : cases) {
    LayoutDoc d;
    TQuarnLogPara* p = d.Paras->AppendPara();
    for (const auto& [size, text] : c.runs) d.Text(p, text, d.Sized(size));
    d.Break(p, 500);
    ASSERT_EQ(p->Rows()->Count(), 1) << c.name;
    EXPECT_FLOAT_EQ(p->Rows()->First()->Width(), c.width) << c.name;
  }
}

// The test surface, answering a table of the widths it measures with (letters half an em, a space
// a quarter), as the PDF surface does; "q" has none there, so its words are measured the general way.
class TableSurface : public TQuarnGDITest {
 public:
  explicit TableSurface(int32_t APPI) : TQuarnGDITest(APPI) {
    FWidths.fill(500);
    FWidths[u' '] = 250;
    FWidths[u'q'] = 0;
    for (size_t c = 0; c < 0x20; ++c) FWidths[c] = 0;
  }
  const uint16_t* SimpleWidths(double& AFontSize) override {
    AFontSize = FontData() ? FontData()->Size() * PixelsPerInchX() / 72.0 : 0;
    return FWidths.data();
  }

 private:
  std::array<uint16_t, 256> FWidths{};
};

// The words inside a run go on their rows a quicker way than its first and last words, which meet
// other runs: a text as one run breaks into the same rows as the same text cut into a run for
// every word and its spaces, where every word goes the general way. Single and repeated spaces,
// hyphenated words, words as wide as the line or wider, on widths around a few words', on the test
// surface and on one that answers a width table.
TEST(LineBreaking, WordsInsideARunBreakAsWordsOfRunsOfTheirOwn) {
  const UString words[] = {u"a",  u"lorem", u"ipsum-dolor",    u"consectetur", u"quis", u"sed",
                           u"do", u"x-",    u"abcdefghijklmn", u"adipiscing",  u"ut",   u"e\u00e9"};
  uint64_t state = 7;
  auto next = [&](uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  };
  for (int text = 0; text < 12; ++text) {
    // The text, and its pieces: each word with the spaces after it (leading spaces with the first).
    UString all = text % 3 == 0 ? u"  " : u"";
    std::vector<UString> pieces{all};
    for (uint64_t n = 0, count = 8 + next(30); n < count; ++n) {
      const UString spaces(next(5) == 0 ? 1 + next(3) : 1, u' ');
      const UString word = words[next(std::size(words))] + (n + 1 < count ? spaces : UString());
      all += word;
      pieces.back() += word;
      pieces.emplace_back();
    }
    pieces.pop_back();
    for (double width : {20.0, 45.0, 61.0, 99.0, 150.5}) {
      for (int ppi : {72, 96}) {
        SCOPED_TRACE(Utf16ToUtf8(all) + " on " + std::to_string(width) + " at " + std::to_string(ppi));
        LayoutDoc one(ppi), split(ppi);
        TableSurface table(ppi);
        TQuarnLogPara* whole = one.Runs({all});
        TQuarnLogPara* cut = split.Paras->AppendPara();
        for (const UString& piece : pieces) split.Text(cut, piece);
        split.Break(cut, width);
        one.Break(whole, width);
        EXPECT_EQ(one.View(whole), split.View(cut));
        one.Paginator->Paginate(&table, whole, width);
        EXPECT_EQ(one.View(whole), split.View(cut)) << "with a width table";
        ExpectSaneRows(whole);
      }
    }
  }
}

TEST(LineBreaking, ARunOfManySpacesStaysOneStretch) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"ab" + UString(50, u' ') + u"cd"});
  d.Break(p, 100);
  ASSERT_EQ(p->Rows()->Count(), 2);
  EXPECT_FLOAT_EQ(p->Rows()->First()->Width(), 12);
  ExpectSaneRows(p);
}

TEST(LineBreakingBadInput, SizesThatAreZeroNegativeOrNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (double size : {0.0, -12.0, nan, inf, 1e300}) {
    for (double width : {0.0, -100.0, nan, inf, 50.0}) {
      LayoutDoc d;
      TQuarnLogPara* p = d.Paras->AppendPara();
      d.Text(p, u"abc de-fg hi", d.Sized(size));
      p->Runs()->AddTab();
      d.Text(p, u"  x y");
      p->PAPX()->SetIndentLeft(nan);
      p->PAPX()->SetIndentFirstLine(1e300);
      p->PAPX()->SetIndentHanging(-1e300);
      p->PAPX()->SetIndentRight(inf);
      p->PAPX()->SetAlignment(oqptaJustify);
      d.Break(p, width);
      SCOPED_TRACE(testing::Message() << "size " << size << ", width " << width);
      ExpectSaneRows(p);
      EXPECT_LE(p->Rows()->Count(), 20);
    }
  }
}

TEST(LineBreakingBadInput, ASurfaceWithoutResolutionPutsEverythingOnOneRow) {
  LayoutDoc d;
  d.G.SetPixelsPerInch(0);
  d.Root->SetPPIX(0);
  TQuarnLogPara* p = d.Runs({u"abc def ghi"});
  p->PAPX()->SetIndentLeft(36);
  p->Runs()->AddTab();
  d.Break(p, 10);
  EXPECT_EQ(p->Rows()->Count(), 1);
  ExpectSaneRows(p);
}

TEST(LineBreakingBadInput, HugeWordsRunsAndTabsBreakInLinearTime) {
  const auto start = quarn::test::CpuClock::now();
  {
    LayoutDoc d;
    TQuarnLogPara* p = d.Runs({UString(1000000, u'x')});
    d.Break(p, 600);  // 100 characters a row
    EXPECT_EQ(p->Rows()->Count(), 10000);
    EXPECT_EQ(p->Rows()->Last()->Len(), 100);
    ExpectSaneRows(p);
  }
  // Cut between grapheme clusters: letters with an accent (12 px), flags (24 px).
  for (const UString& cluster : {UString(u"e\u0301"), UString(u"\U0001F1EB\U0001F1F7")}) {
    LayoutDoc d;
    UString text;
    for (int i = 0; i < 1000000 / int(cluster.size()); ++i) text += cluster;
    TQuarnLogPara* p = d.Runs({text});
    d.G.SetRecording(false);
    d.Break(p, 600);  // 100 code units a row
    EXPECT_EQ(p->Rows()->Count(), 10000);
    ExpectSaneRows(p);
  }
  {
    LayoutDoc d;
    TQuarnLogPara* p = d.Paras->AppendPara();
    for (int i = 0; i < 100000; ++i) d.Text(p, u"ab ");
    d.G.SetRecording(false);
    d.Break(p, 600);  // 40 runs of 15 px a row
    EXPECT_EQ(p->Rows()->Count(), 2500);
    ExpectSaneRows(p);
  }
  {
    LayoutDoc d;
    TQuarnLogPara* p = d.Paras->AppendPara();
    for (int i = 0; i < 100000; ++i) p->Runs()->AddTab();
    d.G.SetRecording(false);
    d.Break(p, 600);
    EXPECT_GT(p->Rows()->Count(), 1000);
    ExpectSaneRows(p);
  }
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(60));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::ExpectSaneRows;
using testing_support::LayoutDoc;

TEST(LineBreakingContent, InlineGraphicsTakeTheirSizeAndNeverMoreThanTheLine) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"ab"});
  auto* box = new TQuarnGraphicRectangle();
  box->SetWidth(30);   // points = pixels at 72 ppi
  box->SetHeight(40);  // taller than the text: the row's ascent grows
  box->Precalc();
  p->Runs()->AddGraphic(box);
  auto* wide = new TQuarnGraphicRectangle();
  wide->SetWidth(1000);
  wide->SetHeight(5);
  wide->Precalc();
  p->Runs()->AddGraphic(wide);
  d.Break(p, 200);
  ASSERT_EQ(p->Rows()->Count(), 2);
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->Width(), 12 + 30);
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->Ascent(), 40);
  EXPECT_FLOAT_EQ(p->Rows()->Items(1)->Width(), 200);  // capped at the line
  ExpectSaneRows(p);

  TQuarnLogPara* q = d.Paras->AppendPara();
  TQuarnCharRunGraphic* rule = q->AppendHorizontalLine(agohatLeft, 2);
  d.Break(q, 150);
  EXPECT_EQ(static_cast<TQuarnGraphicHorizLine*>(rule->Graphic())->FullWidth(), 150);
}

TEST(LineBreakingContent, SimpleFieldsAreComputedBeforeTheyAreMeasured) {
  struct FieldPaginator : TQuarnPaginator {
    using TQuarnPaginator::TQuarnPaginator;
    void CalcField(TQuarnLogPara*, TQuarnCharRunSimpleField* ACharRun) override {
      ++Calls;
      ACharRun->SetRawText(u"12345");
    }
    int Calls = 0;
  };
  LayoutDoc d;
  FieldPaginator paginator(d.Styles->MasterCHP(), d.Styles->MasterPAP());
  TQuarnLogPara* p = d.Runs({u"page "});
  p->AppendField(u"1", u"PAGE");
  paginator.Paginate(&d.G, p, 300);
  EXPECT_EQ(paginator.Calls, 1);
  EXPECT_FLOAT_EQ(p->Rows()->First()->Width(), 27 + 30);  // "page " and the computed "12345"
}

TEST(LineBreakingContent, FootnoteFlagGoesToTheRowHoldingTheReference) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"aaaa bbbb "});
  p->Runs()->AddFootnoteRef();
  d.Text(p, u" cc");
  // "aaaa bbbb " fills 54 of 57 pixels: the reference ("?", 6 pixels) wraps to the next row.
  const double width = 57;
  d.Break(p, width);
  ASSERT_EQ(p->Rows()->Count(), 2);
  EXPECT_EQ(p->Rows()->Items(1)->LogPos1(), 11);
  for (TQuarnPhyRow* r : *p->Rows()) {
    const bool holds = r->FirstPos() <= 11 && 11 < r->FirstPos() + r->Len();
    EXPECT_EQ(r->Flags().Contains(aprfHasFootnote), holds) << r->LogPos1();
  }
}

TEST(LineBreakingContent, RightToLeftSwapsIndentsAndTheFirstRowsIndentsStandOnTheStartSide) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"aaa bbb ccc ddd eee fff"});
  p->PAPX()->SetRTL(true);
  p->PAPX()->SetIndentLeft(10);   // taken at the right
  p->PAPX()->SetIndentRight(30);  // taken at the left
  d.Break(p, 100);
  for (TQuarnPhyRow* r : *p->Rows()) {
    EXPECT_FLOAT_EQ(r->XOffset(), 30);
    EXPECT_FLOAT_EQ(r->PagWidth(), 60);
  }
  TQuarnLogPara* q = d.Runs({u"aaa bbb ccc ddd eee fff"});
  q->PAPX()->SetIndentLeft(20);
  q->PAPX()->SetIndentHanging(20);
  d.Break(q, 100);
  EXPECT_FLOAT_EQ(q->Rows()->Items(0)->XOffset(), 0);
  EXPECT_FLOAT_EQ(q->Rows()->Items(1)->XOffset(), 20);
  // The first row reaches back into the hanging indent, on the start side: at the left it is the
  // wider by it, at the right (a right-to-left paragraph) too, not moved leftwards out of its line;
  // a first-line indent narrows the first row on the start side.
  struct Case {
    bool Rtl;
    double Left, FirstLine, Hanging;
    float FirstX, FirstWidth, LaterX, LaterWidth;
  };
  const Case cases[] = {
      {false, 20, 0, 20, 0, 100, 20, 80},
      {true, 20, 0, 20, 0, 100, 0, 80},
      {true, 0, 0, 20, 0, 120, 0, 100},
      {true, 0, 20, 0, 0, 80, 0, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.Rtl << " " << k.Left << " " << k.FirstLine << " " << k.Hanging);
    TQuarnLogPara* r = d.Runs({u"aaa bbb ccc ddd eee fff ggg hhh"});
    r->PAPX()->SetRTL(k.Rtl);
    r->PAPX()->SetIndentLeft(k.Left);
    r->PAPX()->SetIndentRight(0);
    r->PAPX()->SetIndentFirstLine(k.FirstLine);
    r->PAPX()->SetIndentHanging(k.Hanging);
    d.Break(r, 100);
    ASSERT_GE(r->Rows()->Count(), 2);
    EXPECT_FLOAT_EQ(r->Rows()->Items(0)->XOffset(), k.FirstX);
    EXPECT_FLOAT_EQ(r->Rows()->Items(0)->PagWidth(), k.FirstWidth);
    EXPECT_FLOAT_EQ(r->Rows()->Items(1)->XOffset(), k.LaterX);
    EXPECT_FLOAT_EQ(r->Rows()->Items(1)->PagWidth(), k.LaterWidth);
  }
}

TEST(LineBreakingContent, BreakingAgainGivesTheSameRowsAndKeepsUnchangedRowsClean) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"aaa bbb ccc ddd eee fff ggg"});
  d.Break(p, 50);
  const auto first = d.View(p);
  for (TQuarnPhyRow* r : *p->Rows()) {
    TQuarnPhyRowFlags f = r->Flags();
    f.Exclude(aprfDirty);
    r->SetFlags(f);
  }
  d.Break(p, 50);
  EXPECT_EQ(d.View(p), first);
  for (TQuarnPhyRow* r : *p->Rows()) EXPECT_FALSE(r->Flags().Contains(aprfDirty));
  d.Break(p, 200);  // fewer rows: the rest is deleted
  EXPECT_EQ(p->Rows()->Count(), 1);
  EXPECT_TRUE(p->Rows()->First()->Flags().Contains(aprfLast));
}

// The paragraph's width is its widest row of this layout: rows refilled in place keep nothing of
// a longer text or of rows about to be dropped (table columns are fitted to it).
TEST(LineBreakingContent, TheWidestRowIsOneOfThisLayout) {
  LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"aaa bbb ccc ddd eee fff ggg"});
  auto widest = [&] {
    double w = 0;
    for (TQuarnPhyRow* r : *p->Rows()) w = std::max(w, double(r->Width()));
    return w;
  };
  d.Break(p, 300);
  EXPECT_DOUBLE_EQ(p->Rows()->Width(), widest());
  p->Runs()->Items(0)->SetRawText(u"aaa bbb");
  d.Break(p, 300);
  EXPECT_DOUBLE_EQ(p->Rows()->Width(), 6 * 6 + 3);
  p->Runs()->Items(0)->SetRawText(u"aaaaaaa b c d e f g hhhhhhh");
  d.Break(p, 50);
  ASSERT_GT(p->Rows()->Count(), 2);
  EXPECT_DOUBLE_EQ(p->Rows()->Width(), widest());
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(LineBreakingContent, AFormListShowsItsEntryWithoutShiftingPositions) {
  testing_support::LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"a"});
  p->AppendFormFieldComboBox(u"list", u"first,second", 1);
  p->Runs()->AddBreak(acrbtLineBreak);
  TQuarnCharRun* z = d.Text(p, u"z");
  d.Break(p, 300);
  ASSERT_EQ(p->Rows()->Count(), 2);
  EXPECT_EQ(p->Rows()->Items(1)->LogPos1(), z->StartPos());
  EXPECT_GE(p->Rows()->Items(0)->Width(), 6 + 36);  // "a" and "second"
  testing_support::ExpectSaneRows(p);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(LineBreakingContent, ANumberedParagraphTakesItsLevelsIndentsAndNoHangingShift) {
  testing_support::LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"aaa bbb ccc ddd eee fff ggg hhh"});
  p->BeginBullet();
  TQuarnNumbering* level = p->PAPX()->GetNumbering();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->PAPX(), nullptr);
  const double left = level->PAPX()->GetIndentLeft();
  ASSERT_GT(left, 0);
  ASSERT_NE(level->PAPX()->GetIndentHanging(), 0);
  d.Break(p, 200);
  for (TQuarnPhyRow* r : *p->Rows()) EXPECT_FLOAT_EQ(r->XOffset(), QuarnRound(left)) << r->LogPos1();
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(LineBreakingBadInput, ATinyDefaultTabWidthStillFindsItsStop) {
  testing_support::LayoutDoc d;
  d.DOP.SetTabWidth(1e-300);
  TQuarnLogPara* p = d.Runs({u"ab"});
  p->Runs()->AddTab();
  d.Text(p, u"cd");
  d.Break(p, 300);
  ASSERT_EQ(p->Rows()->Count(), 1);
  EXPECT_NEAR(p->Rows()->First()->Width(), 24, 1e-3);  // the stop lies just past "ab"
  testing_support::ExpectSaneRows(p);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(LineBreaking, SpacesAfterAWrappedTabStayOnTheTabsRow) {
  testing_support::LayoutDoc d;
  TQuarnLogPara* p = d.Runs({u"abcdef"});  // 36 px; the default stop at 72 lies past the 50 px line
  p->Runs()->AddTab();
  d.Text(p, u"  xy");
  d.Break(p, 50);
  ASSERT_EQ(p->Rows()->Count(), 2);
  EXPECT_EQ(p->Rows()->Items(0)->PlainText(), u"abcdef");
  EXPECT_EQ(p->Rows()->Items(1)->PlainText(), u"\t  xy");
  testing_support::ExpectSaneRows(p);
}

}  // namespace
}  // namespace quarn
