// The row drawer on the test surface (12 pt at 72 ppi: characters 6 px, spaces 3, ascent 9,
// descent 3): which text each row draws and where, and the marks laid over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "layout/pages_fixture.h"
#include "layout/text_print.h"
#include "model/core/sys_options.h"
#include "model/props/revision_data.h"
#include "model/text/log_selection.h"

namespace quarn {
namespace {

using testing_support::PagesDoc;

struct RowDrawing : ::testing::Test {
  PagesDoc d;
  TQuarnSysOptions options;
  TQuarnLogSelections selections;
  TQuarnTextPrint print{&d.G, &d.DOP, &options};
  TQuarnPhyPage* page = nullptr;

  void SetUp() override {
    d.G.SetSize(800, 400);
    print._BeginPrinting(&selections, d.Styles->MasterCHP());
  }
  // Breaks APara AWidth wide and draws its rows from x 10, baselines 20 px apart from y 20.
  void Draw(TQuarnLogPara* APara, double AWidth = 400) {
    d.Break(APara, AWidth);
    if (!page) {
      page = d.Pages->BeginPage(d.MasterSEP.get(), APara);
      page->SetAbs(0, 0, 600, 900);
      page->SetAbsClient(10, 5, 550, 850);
    }
    d.G.ClearOps();
    double y = 20;
    for (TQuarnPhyRow* r : *APara->Rows()) {
      print.PrintRow(page->HitAreas(), page, r, 10, y, AWidth);
      y += 20;
    }
  }
  std::vector<const TQuarnGDITestOp*> Texts() const { return d.G.OpsNamed("TextOutF"); }
  UString AllText() const {
    UString s;
    for (const TQuarnGDITestOp* op : Texts()) s += op->Text;
    return s;
  }
  std::vector<const TQuarnGDITestOp*> RectsIn(uint32_t AColor) const {
    std::vector<const TQuarnGDITestOp*> v;
    for (const TQuarnGDITestOp* op : d.G.OpsNamed("RectangleF")) {
      if (op->State.BrushColor == AColor) v.push_back(op);
    }
    return v;
  }
};

TEST_F(RowDrawing, EachRowDrawsItsOwnCharactersOnce) {
  TQuarnLogPara* p = d.Runs({u"alpha beta ", u"gamma delta epsilon ", u"zeta"});
  Draw(p, 80);
  ASSERT_GT(p->Rows()->Count(), 2);
  EXPECT_EQ(AllText(), p->GetText());
  // Each row's first text starts at the row's left, pieces follow one another by their widths.
  double y = 20;
  for (TQuarnPhyRow* r : *p->Rows()) {
    std::vector<const TQuarnGDITestOp*> row;
    for (const TQuarnGDITestOp* op : Texts()) {
      if (op->Args[1] == y) row.push_back(op);
    }
    ASSERT_FALSE(row.empty());
    EXPECT_DOUBLE_EQ(row.front()->Args[0], 10 + r->X());
    UString joined;
    for (size_t i = 0; i < row.size(); ++i) {
      joined += row[i]->Text;
      if (i) {
        EXPECT_DOUBLE_EQ(row[i]->Args[0], row[i - 1]->Args[0] + d.G.TextWidthF(row[i - 1]->Text));
      }
    }
    EXPECT_EQ(joined, r->PlainText());
    y += 20;
  }
}

TEST_F(RowDrawing, AlignmentPlacesTheRowInItsWidth) {
  struct Case {
    TQuarnPapTextAlign align;
    bool rtl;
    double x;  // "abc" is 18 px wide in a 100 px line starting at 10
  } cases[] = {{oqptaLeft, false, 10},    {oqptaCenter, false, 51}, {oqptaRight, false, 92},
               {oqptaJustify, false, 10}, {oqptaLeft, true, 92},    {oqptaRight, true, 10}};
  for (const Case& c : cases) {
    TQuarnLogPara* p = d.Para(u"abc");
    p->PAPX()->SetAlignment(c.align);
    p->PAPX()->SetRTL(c.rtl);
    Draw(p, 100);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_DOUBLE_EQ(Texts()[0]->Args[0], c.x) << int(c.align) << " rtl " << c.rtl;
  }
}

// East Asian text beside Latin letters or digits stands a quarter em (3 px at 12 pt) apart from
// them; the line breaker measures the gap and the drawing puts it where the breaker counted it, so
// a right-aligned row still ends on the line's right edge. Punctuation, full-width forms and a space
// take no gap.
TEST_F(RowDrawing, EastAsianTextBesideLatinTextOrDigitsStandsAQuarterEmApart) {
  struct Case {
    const char16_t* text;
    std::vector<std::pair<UString, double>> pieces;  // left-aligned from x 10
  } cases[] = {
      {u"\u4E2D\u6587abc", {{u"\u4E2D\u6587", 10}, {u"abc", 25}}},
      {u"abc\u65E5\u672C", {{u"abc", 10}, {u"\u65E5\u672C", 31}}},
      {u"\u7B2C1\u5929", {{u"\u7B2C", 10}, {u"1", 19}, {u"\u5929", 28}}},
      {u"\U00020000x", {{u"\U00020000", 10}, {u"x", 25}}},
      {u"\u3042\u3002a", {{u"\u3042\u3002a", 10}}},
      {u"\u4E2D\uFF21 a\u00D7\u6587", {{u"\u4E2D\uFF21 a\u00D7\u6587", 10}}},
  };
  for (const Case& c : cases) {
    for (TQuarnPapTextAlign align : {oqptaLeft, oqptaRight}) {
      TQuarnLogPara* p = d.Para(c.text);
      p->PAPX()->SetAlignment(align);
      Draw(p, 100);
      ASSERT_EQ(p->Rows()->Count(), 1);
      std::vector<const TQuarnGDITestOp*> t = Texts();
      ASSERT_EQ(t.size(), c.pieces.size()) << Utf16ToUtf8(c.text);
      const double shift = align == oqptaRight ? 100 - p->Rows()->First()->Width() : 0;
      for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i]->Text, c.pieces[i].first);
        EXPECT_DOUBLE_EQ(t[i]->Args[0], c.pieces[i].second + shift) << Utf16ToUtf8(c.text) << " piece " << i;
      }
      // The last piece ends where the row's measured width says it does.
      EXPECT_DOUBLE_EQ(t.back()->Args[0] + d.G.TextWidthF(t.back()->Text),
                       10 + shift + p->Rows()->First()->Width())
          << Utf16ToUtf8(c.text);
    }
  }
}

TEST_F(RowDrawing, TabRunsDrawNothingAndLeadersFillToTheStop) {
  TQuarnLogPara* only = d.Paras->AppendPara();
  only->AppendTab();
  Draw(only);
  EXPECT_TRUE(Texts().empty()) << "a row of one tab draws nothing";

  // "ab" (12 px), a right stop at 100 pt with dot leader, then "cd" (12 px): the leader runs from
  // the tab to where the right-aligned text starts.
  TQuarnLogPara* p = d.Paras->AppendPara();
  p->AppendPlainText(u"ab");
  p->AppendTab();
  p->AppendPlainText(u"cd");
  p->AddTabStops()->Add(100, atsaRight, atslDot);
  Draw(p);
  std::vector<const TQuarnGDITestOp*> t = Texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0]->Text, u"ab");
  const UString dots = t[1]->Text;
  EXPECT_EQ(dots, UString(size_t(std::lround((100.0 - 12 - 12) / 6)), u'.'));
  EXPECT_DOUBLE_EQ(t[1]->Args[0], 22) << "the leader starts where the tab starts";
  EXPECT_DOUBLE_EQ(t[2]->Args[0], 10 + 100 - 12) << "right-aligned text ends at the stop";
}

TEST_F(RowDrawing, PageFieldsCountTheBodyPageOfAHeader) {
  // A header's page list names the body page it is drawn for.
  TQuarnPhyPages body(d.MasterSEP.get(), aldtMain);
  TQuarnPhyPages header(d.MasterSEP.get(), aldtHeader);
  TQuarnLogPara* p = d.Paras->AppendPara();
  p->AppendPlainText(u"Page ");
  p->AppendField(u"0", u"PAGE");
  d.Text(p, u" of ");
  p->AppendField(u"0", u"NUMPAGES");
  for (int i = 0; i < 3; ++i) body.BeginPage(d.MasterSEP.get(), p);
  page = header.BeginPage(d.MasterSEP.get(), p);
  for (int i : {0, 1}) {
    header.SetOwnerPage(body.GetItems(i));
    Draw(p);
    EXPECT_EQ(AllText(), u"Page " + IntToStr(i + 1) + u" of 3");
  }
  EXPECT_EQ(RectsIn(QuarnFieldShadeColor).size(), 2u) << "simple fields are shaded";
}

TEST_F(RowDrawing, UnderlineSpansRunsAtOneHeightAndTheThickestSize) {
  d.G.SetPixelsPerInch(96);
  TQuarnLogPara* p = d.Paras->AppendPara();
  for (double size : {20.0, 24.0, 28.0}) {
    TQuarnCHPX* x = d.Sized(size);
    x->SetUnderline(oqcuDotted);
    d.Text(p, u"abc ", x);
  }
  Draw(p);
  // The test surface's underline is 1/16 em thick with its top 1/8 em below the baseline: the 28 pt
  // run is both the lowest and the thickest.
  const double em28 = 28 * 96 / 72.0;
  EXPECT_DOUBLE_EQ(print.ULData().Pos(), -em28 / 8);
  EXPECT_DOUBLE_EQ(print.ULData().Size(), em28 / 16);
  // The dots are bands hanging from the underline's top, exactly its thickness tall.
  double lastEnd = 0;
  ASSERT_GT(d.G.CountOps("FillRectF"), 10);
  for (const TQuarnGDITestOp* op : d.G.OpsNamed("FillRectF")) {
    EXPECT_DOUBLE_EQ(op->Args[1], 20 + em28 / 8);
    EXPECT_DOUBLE_EQ(op->Args[3], 20 + em28 / 8 + em28 / 16);
    lastEnd = std::max(lastEnd, op->Args[2]);
  }
  EXPECT_GT(lastEnd, 10 + d.G.TextWidthF(u"abc abc ")) << "the dashes reach into the third run";
}

TEST_F(RowDrawing, UnderlineOfOneParagraphDoesNotCarryIntoTheNext) {
  d.G.SetPixelsPerInch(96);
  auto underlined = [&](double ASize) {
    TQuarnCHPX* x = d.Sized(ASize);
    x->SetUnderline(oqcuSingle);
    TQuarnLogPara* p = d.Paras->AppendPara();
    d.Text(p, u"abc", x);
    return p;
  };
  TQuarnLogPara* big = underlined(40);
  TQuarnLogPara* small = underlined(10);
  Draw(big);
  Draw(small);
  EXPECT_DOUBLE_EQ(print.ULData().Size(), 10 * 96 / 72.0 / 16) << "the small text's own thickness";
}

TEST_F(RowDrawing, DoubleUnderlineKeepsItsLinesApartBelowTheText) {
  TQuarnCHPX* x = d.Sized(12);
  x->SetUnderline(oqcuDouble);
  TQuarnLogPara* p = d.Paras->AppendPara();
  d.Text(p, u"abc", x);
  Draw(p);
  // 12 pt at 72 ppi: thickness 0.75 and top 1.5 below the baseline at 20; lines that thin are
  // still kept a pixel apart.
  std::vector<const TQuarnGDITestOp*> lines = d.G.OpsNamed("FillRectF");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0]->Args[1], 21.5);
  EXPECT_GT(lines[0]->Args[3], lines[0]->Args[1]);
  EXPECT_GE(lines[1]->Args[1] - lines[0]->Args[3], 1.0);
  EXPECT_DOUBLE_EQ(lines[1]->Args[3] - lines[1]->Args[1], lines[0]->Args[3] - lines[0]->Args[1]);
}

TEST_F(RowDrawing, SelectionCoversItsCharactersAndTheParagraphMark) {
  TQuarnLogPara* p = d.Runs({u"abc", u"defg"});
  TQuarnLogPara* next = d.Para(u"x");
  struct Case {
    int32_t from, to;
    TQuarnLogPara* toPara;
    double x1, x2;  // painted box
  } cases[] = {
      {2, 6, p, 16, 40},         // "bcde": from inside the first run into the second
      {5, 7, p, 34, 46},         // "ef": inside the second run
      {1, 1, next, 10, 52 + 6},  // the whole paragraph: widened by the mark
  };
  for (const Case& c : cases) {
    selections.Clear();
    selections.Add(p, c.from, c.toPara, c.to);
    Draw(p);
    std::vector<const TQuarnGDITestOp*> boxes = RectsIn(QuarnSelectionColor);
    ASSERT_FALSE(boxes.empty()) << c.from;
    EXPECT_DOUBLE_EQ(boxes.front()->Args[0], c.x1) << c.from;
    EXPECT_DOUBLE_EQ(boxes.back()->Args[2], c.x2) << c.from;
    EXPECT_EQ(boxes.front()->Args[1], 20 - 9 + 2);
    EXPECT_EQ(boxes.front()->Args[3], 20 + 3 - 2);
  }
  selections.Clear();
  selections.Add(next, 1, next, 2);
  Draw(p);
  EXPECT_TRUE(RectsIn(QuarnSelectionColor).empty()) << "a selection elsewhere paints nothing here";
}

TEST_F(RowDrawing, ProtectedDocumentBracketsItsEditableRuns) {
  TQuarnLogPara* p = d.Runs({u"fixed", u"open"});
  p->Runs()->Items(1)->SetReadOnly(false);
  d.Protect(true);
  Draw(p);
  std::vector<const TQuarnGDITestOp*> shade = RectsIn(QuarnEditableShadeColor);
  ASSERT_EQ(shade.size(), 1u);
  EXPECT_DOUBLE_EQ(shade[0]->Args[0], 10 + 30) << "only the editable run";
  EXPECT_DOUBLE_EQ(shade[0]->Args[2], 10 + 30 + 24);
  EXPECT_EQ(RectsIn(QuarnEditableBracketColor).size(), 6u) << "two brackets of three bars";
  d.Protect(false);
  Draw(p);
  EXPECT_TRUE(RectsIn(QuarnEditableShadeColor).empty());
}

TEST_F(RowDrawing, TrackedChangesColourStrikeAndUnderline) {
  TQuarnLogPara* p = d.Runs({u"ins", u"more", u"del", u"tail"});
  auto revise = [&](int32_t AIndex, TQuarnRevisionType AType, uint32_t AColor) {
    auto* r = new TQuarnRevisionData();
    r->SetRevType(AType);
    r->SetColor(AColor);
    p->Runs()->Items(AIndex)->AddRevision(r);
  };
  revise(0, artInsert, 0x0000FF);
  revise(1, artInsert, 0x0000FF);
  revise(2, artDelete, 0xFF0000);
  Draw(p);
  std::vector<const TQuarnGDITestOp*> t = Texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0]->State.FontColor, 0x0000FFu);
  EXPECT_FALSE(t[0]->State.StrikeOut);
  EXPECT_EQ(t[2]->State.FontColor, 0xFF0000u);
  EXPECT_TRUE(t[2]->State.StrikeOut);
  EXPECT_FALSE(t[3]->State.StrikeOut) << "the next run's font is resolved afresh";
  // One underline under both inserted runs, below the baseline: the second continues where the
  // first ended.
  std::vector<const TQuarnGDITestOp*> lines = d.G.OpsNamed("FillRectF");
  ASSERT_EQ(lines.size(), 2u) << "no underline under the deleted run";
  EXPECT_EQ(lines[0]->Args[0], 10);
  EXPECT_GT(lines[0]->Args[1], 20);
  EXPECT_EQ(lines[1]->Args[0], lines[0]->Args[2]);
  EXPECT_EQ(lines[1]->Args[2], 10 + 42);
}

// A run that spans rows keeps its properties on every row, a tracked change's colour and strike
// included, and the run after it is drawn in its own; properties changed between two paints of
// the same run are drawn as changed.
TEST_F(RowDrawing, ARunSpanningRowsIsDrawnInItsPropertiesOnEveryRowAndInTheirChangesNextPaint) {
  TQuarnLogPara* p = d.Paras->AppendPara();
  TQuarnCHPX bold(d.Styles->MasterCHP());
  bold.SetBold(true);
  TQuarnCharRun* deleted = d.Text(p, u"aaaa bbbb cccc dddd ", &bold);
  auto* r = new TQuarnRevisionData();
  r->SetRevType(artDelete);
  r->SetColor(0xFF0000);
  deleted->AddRevision(r);
  d.Text(p, u"eeee ffff gggg hhhh");
  Draw(p, 70);
  ASSERT_GE(p->Rows()->Count(), 4);
  for (const TQuarnGDITestOp* op : Texts()) {
    const bool del = op->Text.find(u'a') != UString::npos || op->Text.find(u'd') != UString::npos ||
                     op->Text.find(u'b') != UString::npos || op->Text.find(u'c') != UString::npos;
    EXPECT_EQ(op->State.Bold, del) << S(op->Text);
    EXPECT_EQ(op->State.StrikeOut, del) << S(op->Text);
    EXPECT_EQ(op->State.FontColor, del ? 0xFF0000u : 0u) << S(op->Text);
  }
  EXPECT_TRUE(Texts().back()->Text.ends_with(u"hhhh"));

  // Between two paints the document changes: the next paint resolves the run it starts with
  // again, though the last paint ended in it.
  TQuarnLogPara* q = d.Paras->AppendPara();
  TQuarnCharRun* run = d.Text(q, u"iiii jjjj kkkk");
  Draw(q, 40);
  ASSERT_EQ(q->Rows()->Count(), 3);
  run->AddCHPX()->SetItalic(true);
  print._BeginPrinting(&selections, d.Styles->MasterCHP());
  Draw(q, 40);
  ASSERT_EQ(Texts().size(), 3u);
  for (const TQuarnGDITestOp* op : Texts()) EXPECT_TRUE(op->State.Italic) << S(op->Text);
}

TEST_F(RowDrawing, CheckBoxTakesFiveSpacesAndDropDownShowsItsEntry) {
  TQuarnLogPara* p = d.Paras->AppendPara();
  p->AppendFormFieldCheckBox(u"agree", true);
  p->AppendPlainText(u"x");
  TStringList values;
  values.Add(u"red");
  values.Add(u"green");
  p->AppendFormFieldComboBox(u"colour", values, 1);
  Draw(p);
  const double s = 0.9 * 15;  // five spaces of 3 px
  std::vector<const TQuarnGDITestOp*> boxes = RectsIn(QuarnEditableShadeColor);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(boxes[0]->Args[0], 10);
  EXPECT_DOUBLE_EQ(boxes[0]->Args[2], 10 + s);
  EXPECT_DOUBLE_EQ(boxes[0]->Args[1], 20 - 0.9 * s);
  EXPECT_EQ(d.G.CountOps("LineF"), 2 + 1) << "a checked box is crossed; the drop-down has its stem";
  const UString text = AllText();
  EXPECT_NE(text.find(u"     x"), UString::npos) << "the row goes on after five spaces";
  EXPECT_NE(text.find(u"green"), UString::npos);
  const TQuarnHitAreaList& areas = page->HitAreas()->ByPaint();
  ASSERT_EQ(areas.Count(), 2);
  EXPECT_EQ(areas.GetItems(0)->Type_(), ahatFieldCheckBox);
  EXPECT_EQ(areas.GetItems(1)->Type_(), ahatFieldDropDown);
}

TEST_F(RowDrawing, FormTextIsShadedUpToItsEnd) {
  TQuarnLogPara* p = d.Paras->AppendPara();
  p->AppendPlainText(u"name ");
  p->AppendFormFieldText(u"who", 20, u"Ann");
  d.Text(p, u" end");
  Draw(p);
  std::vector<const TQuarnGDITestOp*> shade = RectsIn(QuarnFieldShadeColor);
  ASSERT_EQ(shade.size(), 1u) << "the field's result only";
  EXPECT_DOUBLE_EQ(shade[0]->Args[0], 10 + 27);
  EXPECT_DOUBLE_EQ(shade[0]->Args[2], 10 + 27 + 18);
  print.SetShowFields(false);
  Draw(p);
  EXPECT_TRUE(RectsIn(QuarnFieldShadeColor).empty());
}

// Field shading marks fields on the screen only: printed and exported pages leave it out.
TEST_F(RowDrawing, FieldShadingIsNotPrinted) {
  TQuarnLogPara* p = d.Paras->AppendPara();
  p->AppendFormFieldText(u"who", 20, u"Ann");
  d.G.BeginPrint(nullptr);
  Draw(p);
  d.G.EndPrint();
  EXPECT_TRUE(RectsIn(QuarnFieldShadeColor).empty());
  EXPECT_EQ(AllText(), u"Ann");
}

// Hidden text (a character style may hide it) is neither drawn nor given room, unless asked for;
// capitals from a style along its based-on chain are drawn as capitals.
TEST_F(RowDrawing, HiddenTextTakesNoRoomAndCapitalsComeFromTheStyleChain) {
  TQuarnCharStyle* hidden = d.Styles->AddChar(u"Hidden");
  hidden->CHPX()->SetHidden(true);
  TQuarnCharStyle* caps = d.Styles->AddChar(u"Caps");
  caps->CHPX()->SetAllCaps(true);
  TQuarnCharStyle* heading = d.Styles->AddChar(u"Heading");
  heading->SetBasedOn(caps);
  TQuarnLogPara* p = d.Paras->AppendPara();
  d.Text(p, u"ab ");
  TQuarnCHPX h(d.Styles->MasterCHP());
  h.SetStyle(hidden);
  d.Text(p, u"secret ", &h);
  TQuarnCHPX c(d.Styles->MasterCHP());
  c.SetStyle(heading);
  d.Text(p, u"cd", &c);
  Draw(p);
  EXPECT_EQ(AllText(), u"ab CD");
  ASSERT_EQ(p->Rows()->Count(), 1);
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->Width(), 15 + 12);  // "ab " and "CD", nothing between
  std::vector<const TQuarnGDITestOp*> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_DOUBLE_EQ(texts[1]->Args[0], 10 + 15);
  EXPECT_EQ(p->GetFileText(), u"ab CD")
      << "the text file leaves hidden text out too, and writes capitals as drawn";
  d.Paginator->SetShowHiddenText(true);
  print.SetShowHiddenText(true);
  Draw(p);
  EXPECT_EQ(AllText(), u"ab secret CD");
}

// Small capitals (here from a character style) keep the text's own capitals, digits and spaces at
// the run's size and draw its lower-case letters as capitals of 0.8 of it, on one baseline; the
// row is as wide as what is drawn and as tall as the run's full size. All capitals win over them.
TEST_F(RowDrawing, SmallCapitalsKeepTheTextsCapitalsAtFullSize) {
  TQuarnCharStyle* style = d.Styles->AddChar(u"Subtle Reference");
  style->CHPX()->SetSmallCaps(true);
  TQuarnCHPX small(d.Styles->MasterCHP());
  small.SetStyle(style);
  TQuarnLogPara* p = d.Paras->AppendPara();
  d.Text(p, u"Subtle Ref 9", &small);
  d.Text(p, u" ab");
  Draw(p);
  struct TSpan {
    const char16_t* Text;
    double Size, X;
  };
  // Characters 6 px at 12 pt, 4.8 at 9.6; spaces half that.
  const TSpan spans[] = {{u"S", 12, 10},   {u"UBTLE", 9.6, 16}, {u" R", 12, 40},
                         {u"EF", 9.6, 49}, {u" 9", 12, 58.6},   {u" ab", 12, 67.6}};
  const std::vector<const TQuarnGDITestOp*> texts = Texts();
  ASSERT_EQ(texts.size(), std::size(spans));
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "span " << i);
    EXPECT_EQ(texts[i]->Text, spans[i].Text);
    EXPECT_DOUBLE_EQ(texts[i]->State.FontSize, spans[i].Size);
    EXPECT_NEAR(texts[i]->Args[0], spans[i].X, 1e-9);
    EXPECT_DOUBLE_EQ(texts[i]->Args[1], texts[0]->Args[1]) << "one baseline";
  }
  ASSERT_EQ(p->Rows()->Count(), 1);
  EXPECT_NEAR(p->Rows()->Items(0)->Width(), 67.6 + 15 - 10, 1e-4) << "measured as drawn";
  EXPECT_FLOAT_EQ(p->Rows()->Items(0)->Ascent(), 9) << "the capitals' full size sets the row";

  TQuarnCharStyle* capsStyle = d.Styles->AddChar(u"Caps");
  capsStyle->SetBasedOn(style);
  capsStyle->CHPX()->SetAllCaps(true);
  TQuarnCHPX caps(d.Styles->MasterCHP());
  caps.SetStyle(capsStyle);
  TQuarnLogPara* both = d.Paras->AppendPara();
  d.Text(both, u"Subtle", &caps);
  Draw(both);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0]->Text, u"SUBTLE");
  EXPECT_DOUBLE_EQ(Texts()[0]->State.FontSize, 12);
}

// A paragraph's alignment and indents come along its style's based-on chain; its own explicit
// zero indent stands against the style's.
TEST_F(RowDrawing, AlignmentAndIndentsFollowTheBasedOnChain) {
  TQuarnParaStyle* base = d.Styles->AddPara(u"Base");
  base->PAPX()->SetAlignment(oqptaCenter);
  base->PAPX()->SetIndentLeft(-30);
  base->PAPX()->SetIndentRight(10);
  TQuarnParaStyle* derived = d.Styles->AddPara(u"Derived");
  derived->SetBasedOn(base);
  TQuarnLogPara* p = d.Para(u"abc");
  p->PAPX()->SetStyle(derived);
  Draw(p, 100);
  ASSERT_EQ(p->Rows()->Count(), 1);
  const TQuarnPhyRow* r = p->Rows()->Items(0);
  EXPECT_FLOAT_EQ(r->XOffset(), -30);
  EXPECT_FLOAT_EQ(r->PagWidth(), 100 + 30 - 10);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_DOUBLE_EQ(Texts()[0]->Args[0], 10 - 30 + 50 - 9) << "centred as the base style says";
  TQuarnLogPara* q = d.Para(u"abc");
  q->PAPX()->SetStyle(derived);
  q->PAPX()->SetAsFloat(oqpiIndentLeft, 0);
  Draw(q, 100);
  EXPECT_FLOAT_EQ(q->Rows()->Items(0)->XOffset(), 0) << "not in the margin the style's indent reaches";
  EXPECT_FLOAT_EQ(q->Rows()->Items(0)->PagWidth(), 90);
}

TEST_F(RowDrawing, HyperlinksBecomeHitAreasOnScreenAndLinksWhenPrinting) {
  TQuarnLogPara* p = d.Paras->AppendPara();
  p->AppendPlainText(u"see ");
  TQuarnHyperlink* link = p->AppendHyperlink(u"https://example.org/", u"here");
  Draw(p);
  ASSERT_EQ(page->HitAreas()->ByPaint().Count(), 1);
  const TQuarnHitArea* a = page->HitAreas()->ByPaint().GetItems(0);
  EXPECT_EQ(a->Obj(), link);
  // Relative to the page's client origin (10, 5): the link starts after "see " at x 10 + 21.
  EXPECT_FLOAT_EQ(a->X1(), 21);
  EXPECT_FLOAT_EQ(a->X2(), 21 + 24);
  EXPECT_FLOAT_EQ(a->Y1(), 20 - 9 - 5);
  EXPECT_FLOAT_EQ(a->Y2(), 20 + 3 - 5);
  EXPECT_EQ(d.G.CountOps("SaveHyperlink"), 0);

  page->HitAreas()->ByPaint().Clear();
  d.G.BeginPrint(nullptr);
  Draw(p);
  d.G.EndPrint();
  EXPECT_EQ(page->HitAreas()->ByPaint().Count(), 0);
  std::vector<const TQuarnGDITestOp*> saved = d.G.OpsNamed("SaveHyperlink");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]->Text, u"https://example.org/");
  EXPECT_EQ(saved[0]->Args, (std::vector<double>{31, 11, 55, 23, 1}));
}

TEST_F(RowDrawing, ParagraphMarksAndMisspellingsShowWhenAsked) {
  TQuarnLogPara* p = d.Para(u"wrod");
  p->Runs()->Items(0)->AddCHPX()->SetMisspelled(true);
  Draw(p);
  EXPECT_EQ(AllText(), u"wrod") << "no marks without the option";
  options.SetShowParagraphMarks(true);
  Draw(p);
  std::vector<const TQuarnGDITestOp*> t = Texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1]->Text, u"\u00B6");
  EXPECT_DOUBLE_EQ(t[1]->Args[0], 10 + 24);
  // The spelling wave runs under the word in red.
  bool red = false;
  for (const TQuarnGDITestOp& op : d.G.Ops())
    red = red || (op.Name != "TextOutF" && op.State.PenColor == 0xFF0000);
  EXPECT_TRUE(red);
}

TEST_F(RowDrawing, FormattingChangesAndNoteReferencesAreMarked) {
  TQuarnLogPara* p = d.Runs({u"changed", u"plain"});
  auto* change = new TQuarnRevisionDataCHPX();
  change->SetColor(0x123456);
  p->Runs()->Items(0)->AddCHPX()->AddRevision(change);
  TQuarnCharRunFootnote* ref = p->InsertFootnoteRef(p->EndOfParaPos());
  ASSERT_NE(ref, nullptr);
  options.SetTextHighlightFootnotes(false);
  Draw(p);
  std::vector<const TQuarnGDITestOp*> dots = d.G.OpsNamed("CircleAlpha");
  ASSERT_EQ(dots.size(), 1u) << "the changed run only; no note highlight without the option";
  // At the changed run's start on the baseline, 4 pt across, opaque, in the change's colour.
  EXPECT_EQ(dots[0]->Args, (std::vector<double>{10, 20, 4, 1.0, double(0x123456)}));

  options.SetTextHighlightFootnotes(true);
  options.SetTextHighlightFootnotesColor(0x00AA00);
  Draw(p);
  dots = d.G.OpsNamed("CircleAlpha");
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[1]->Args[3], 0.4);
  EXPECT_EQ(dots[1]->Args[4], double(0x00AA00));
  EXPECT_EQ(dots[1]->Args[1], 20 - p->Rows()->First()->Ascent()) << "at the row's top";
}

TEST_F(RowDrawing, ListNumbersStandAtTheirIndent) {
  TQuarnLogPara* bullet = d.Para(u"item");
  bullet->BeginBullet();
  d.G.ClearOps();
  print.PrintNumbering(bullet, 10, 20);
  TQuarnNumbering* level = bullet->PAPX()->GetNumbering();
  const double indent = level->PAPX()->GetIndentLeft() - level->PAPX()->GetIndentHanging();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0]->Text, level->Text());
  EXPECT_DOUBLE_EQ(Texts()[0]->Args[0], 10 + indent);

  TQuarnLogPara* numbered = d.Para(u"step");
  numbered->PAPX()->SetNumbering(d.Numberings.AddNewNumbering(anstDecimal));
  numbered->SetNumbText(u"12.");
  numbered->PAPX()->GetNumbering()->SetAlign(oqptaRight);
  d.G.ClearOps();
  print.PrintNumbering(numbered, 10, 20);
  ASSERT_EQ(Texts().size(), 1u);
  const double x = 10 + std::nearbyint(numbered->PAPX()->NumberingNumIndent());
  EXPECT_DOUBLE_EQ(Texts()[0]->X, x - 18) << "right-aligned numbers end at the indent";
}

// A label opens its paragraph's first row: spaces widened on the row drawn before it (a justified
// line) do not push it right.
TEST_F(RowDrawing, ListLabelsStandAtTheirIndentAfterAWidenedRow) {
  TQuarnLogPara* p = d.Para(u"step");
  p->PAPX()->SetNumbering(d.Numberings.AddNewNumbering(anstDecimal));
  p->SetNumbText(u"1.");
  d.G.ClearOps();
  print.PrintNumbering(p, 10, 20);
  ASSERT_EQ(Texts().size(), 1u);
  const double alone = Texts()[0]->X;
  // A row with four spaces widened by 5 px each, drawn the way a justified row is.
  d.G.BeginRow();
  d.G.SetTextJustificationF(5, 0);
  d.G.TextOutF(10, 0, u"a b c d e");
  d.G.SetTextJustificationF(0, 0);
  d.G.ClearOps();
  print.PrintNumbering(p, 10, 40);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_DOUBLE_EQ(Texts()[0]->X, alone);
}

// A label takes the size of the text it stands before, unless its level sets a size of its own.
TEST_F(RowDrawing, ListLabelsKeepTheirLevelsOwnSize) {
  for (bool levelSize : {false, true}) {
    TQuarnLogPara* p = d.Para(u"step");
    p->Runs()->Items(0)->AddCHPX()->SetSize(20);
    TQuarnNumbering* level = d.Numberings.AddNewNumbering(anstDecimal);
    if (levelSize) level->CHPX()->SetSize(9);
    p->PAPX()->SetNumbering(level);
    p->SetNumbText(u"1.");
    d.G.ClearOps();
    print.PrintNumbering(p, 10, 20);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->State.FontSize, levelSize ? 9 : 20) << levelSize;
  }
}

// A label is formatted as its paragraph's mark (the mark's font, weight and colour over the
// paragraph style's), with its level's own formatting over that; a hidden mark does not hide it.
TEST_F(RowDrawing, ListLabelsTakeTheirParagraphMarksFormatting) {
  struct Case {
    bool LevelFont;
    const char16_t* Font;
  } cases[] = {{false, u"Mark Face"}, {true, u"Level Face"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.LevelFont);
    TQuarnLogPara* p = d.Para(u"step");
    TQuarnCHPX* mark = p->PAPX()->AddCHPX(nullptr);
    mark->SetFontName(u"Mark Face");
    mark->SetBold(true);
    mark->SetColor(0x2E74B5);
    mark->SetHidden(true);
    TQuarnNumbering* level = d.Numberings.AddNewNumbering(anstDecimal);
    if (c.LevelFont) level->CHPX()->SetFontName(u"Level Face");
    p->PAPX()->SetNumbering(level);
    p->SetNumbText(u"1.");
    d.G.ClearOps();
    print.PrintNumbering(p, 10, 20);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->State.FontName, c.Font);
    EXPECT_TRUE(Texts()[0]->State.Bold);
    EXPECT_EQ(Texts()[0]->State.FontColor, 0x2E74B5u);
  }
}

}  // namespace
}  // namespace quarn
