// Resolved font and paragraph data: defaults, the order of the levels, colours, sub- and
// superscript, borders and damaged style chains.
#include <gtest/gtest.h>

#include "model/text/phy_rows.h"
#include "runs_fixture.h"

namespace quarn {
namespace {

using testing_support::TestDoc;

TEST(RunsResolveTest, DefaultsAndVisibleColours) {
  TQuarnFontData f;
  EXPECT_EQ(f.Name(), u"Times New Roman");
  EXPECT_EQ(f.Size(), 12.0);
  EXPECT_EQ(f.Color(), 0u);
  EXPECT_EQ(f.HighlightColor(), 0xFF000000u);
  EXPECT_EQ(f.SubSuperscript(), oqcssNone);
  EXPECT_EQ(f.SubsSuperOffs(), 0.0);
  f.SetColor(0xFF000000u);
  EXPECT_EQ(f.VisibleColor(), 0u);
  TQuarnParaData p;
  p.SetColor(0xFF000000u);
  EXPECT_EQ(p.VisibleColor(), 0xFFFFFFu);
  EXPECT_EQ(G_FontDataLineNum()->Name(), u"Helvetica");
  EXPECT_EQ(G_FontDataLineNum()->Size(), 8.0);
  FinalizeFontDataLineNum();
}

// A colour set by the paragraph style stays when the run's own list sets only bold.
TEST(RunsResolveTest, ColourCarriesAcrossLevels) {
  TestDoc doc;
  TQuarnParaStyle* red = doc.Styles->AddPara(u"Red");
  red->CHPX()->SetColor(0xFF0000);
  TQuarnLogPara* p = doc.Para(u"x");
  p->PAPX()->SetStyle(red);
  p->CRFirst()->AddCHPX()->SetBold(true);
  TQuarnFontDataDoc f;
  p->CRFirst()->SetupFontData(&f, p->PAPX());
  EXPECT_TRUE(f.Bold());
  EXPECT_EQ(f.Color(), 0xFF0000u);
  p->CRFirst()->CHPX()->SetColor(0x00FF00);
  p->CRFirst()->SetupFontData(&f, p->PAPX());
  EXPECT_EQ(f.Color(), 0x00FF00u);
}

// The paragraph mark's properties format the mark alone: the text of its paragraph keeps its own
// look, and only a paragraph that shows nothing but the mark is measured in the mark's font.
TEST(RunsResolveTest, ParagraphMarkPropertiesSizeOnlyAnEmptyParagraph) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"text");
  TQuarnCHPX* mark = p->PAPX()->AddCHPX(doc.Styles->MasterCHP());
  mark->SetBold(true);
  mark->SetSize(20);
  TQuarnFontDataDoc f;
  p->CRFirst()->SetupFontData(&f, p->PAPX());
  EXPECT_FALSE(f.Bold());
  EXPECT_NE(f.Size(), 20.0);
  TQuarnLogPara* empty = doc.Para(u"");
  empty->PAPX()->AddCHPX(doc.Styles->MasterCHP())->SetSize(20);
  empty->CRFirst()->SetupFontData(&f, empty->PAPX());
  EXPECT_EQ(f.Size(), 20.0);
}

TEST(RunsResolveTest, HighlightAndStyleChainOrder) {
  TestDoc doc;
  TQuarnCharStyle* base = doc.Styles->AddChar(u"Base");
  base->CHPX()->SetSize(20);
  base->CHPX()->SetItalic(true);
  TQuarnCharStyle* derived = doc.Styles->AddChar(u"Derived");
  derived->SetBasedOn(base);
  derived->CHPX()->SetSize(14);
  TQuarnCHPX own(doc.Styles->MasterCHP());
  own.SetStyle(derived);
  own.SetHighlightColor(ahcNone);
  TQuarnFontDataDoc f;
  f.Apply(doc.Styles->MasterCHP());
  f.Apply(&own);
  EXPECT_EQ(f.Size(), 14.0);
  EXPECT_TRUE(f.Italic());
  EXPECT_EQ(f.HighlightColor(), 0xFF000000u);
  own.SetSize(9);
  f.Apply(doc.Styles->MasterCHP());
  f.Apply(&own);
  EXPECT_EQ(f.Size(), 9.0);
}

// A superscript set early is reduced once, however many levels follow.
TEST(RunsResolveTest, SuperscriptShrinksOnce) {
  TestDoc doc;
  TQuarnCHPX mark(doc.Styles->MasterCHP());
  mark.SetSize(10);
  mark.SetSubSuperscript(oqcssSuperscript);
  TQuarnCHPX run(doc.Styles->MasterCHP());
  run.SetBold(true);
  TQuarnFontDataDoc f;
  f.Apply(doc.Styles->MasterCHP());
  f.Apply(&mark);
  f.Apply(&run);
  f.Apply(&run);
  EXPECT_DOUBLE_EQ(f.Size(), 8.0);
  EXPECT_DOUBLE_EQ(f.SubsSuperOffs(), -3.0);
  EXPECT_EQ(f.SubSuperscript(), oqcssSuperscript);
  run.SetSubSuperscript(oqcssSubscript);
  f.Apply(&run);
  EXPECT_DOUBLE_EQ(f.SubsSuperOffs(), 2.0);
  run.SetSubSuperscript(oqcssNone);
  f.Apply(&run);
  EXPECT_DOUBLE_EQ(f.Size(), 10.0);
  EXPECT_DOUBLE_EQ(f.SubsSuperOffs(), 0.0);
}

TEST(RunsResolveTest, LoopingStyleChainsEnd) {
  TestDoc doc;
  TQuarnCharStyle* a = doc.Styles->AddChar(u"A");
  TQuarnCharStyle* b = doc.Styles->AddChar(u"B");
  a->SetBasedOn(b);
  b->SetBasedOn(a);
  a->CHPX()->SetBold(true);
  TQuarnFontDataDoc f;
  f.Apply(doc.Styles->MasterCHP());
  f.Apply(static_cast<const TQuarnStyle*>(a));
  EXPECT_TRUE(f.Bold());
  TQuarnParaStyle* pa = doc.Styles->AddPara(u"PA");
  pa->SetBasedOn(pa);
  pa->PAPX()->SetIndentLeft(7);
  TQuarnParaData d;
  d.Apply(static_cast<const TQuarnStyle*>(pa));
  EXPECT_EQ(d.IndentLeft(), 7.0);
}

TEST(RunsResolveTest, ParagraphDataColourAndBorders) {
  TestDoc doc;
  doc.Styles->MasterPAP()->SetColor(0xFF000000u);
  TQuarnParaData d;
  d.Reset(doc.Styles->MasterPAP());
  EXPECT_EQ(d.Color(), 0xFF000000u);
  TQuarnPAPX x(doc.Styles->MasterPAP());
  x.SetIndentLeft(5);
  TQuarnDocPropBorder* left = x.AddBorderLeft();
  left->SetWidth(2);
  left->SetSpace(3);
  d.Apply(&x);
  EXPECT_EQ(d.Color(), 0xFFFFFFu);
  EXPECT_EQ(d.IndentLeft(), 5.0);
  EXPECT_TRUE(d.HasBorders());
  EXPECT_EQ(d.MargHoriz(), 5.0);
  d.Reset(doc.Styles->MasterPAP());
  EXPECT_FALSE(d.HasBorders());
  EXPECT_EQ(d.MargHoriz(), 0.0);
}

// Stored enumerations from a damaged file reach later table lookups: the resolved data clamps them
// as the resolved paragraph record does.
TEST(RunsResolveTest, ParagraphDataClampsStoredEnumerations) {
  TestDoc doc;
  TQuarnPAPX x(doc.Styles->MasterPAP());
  x.SetAsInteger(oqpiAlignment, 99);
  x.SetAsInteger(oqpiLineSpacingType, -4);
  TQuarnParaData d;
  d.Reset(doc.Styles->MasterPAP());
  d.Apply(&x);
  EXPECT_EQ(d.Alignment(), oqptaJustify);
  EXPECT_EQ(d.LineSpacingType(), static_cast<TQuarnPAPLineSpacingType>(0));
  TQuarnPAP pap;
  pap.Merge(&x);
  EXPECT_EQ(pap.Alignment(), oqptaJustify);
}

TEST(RunsResolveTest, ParagraphSetupInACellAndWithNumbering) {
  TestDoc doc;
  doc.Styles->MasterPAP()->SetSpaceAfter(8);
  TQuarnTable* t = doc.Paras->AddTable(1, 1);
  TQuarnLogPara* p = t->Rows()->Items(0)->GetCells(0)->Paras()->GetParas(0);
  TQuarnParaData d;
  p->SetupParaData(&d);
  EXPECT_EQ(d.SpaceAfter(), 0.0);
  TQuarnLogPara* q = doc.Para(u"item");
  q->BeginBullet();
  q->PAPX()->GetNumbering()->PAPX()->SetIndentLeft(36);
  q->PAPX()->SetIndentLeft(10);
  q->SetupParaData(&d);
  EXPECT_EQ(d.SpaceAfter(), 8.0);
  EXPECT_EQ(d.IndentLeft(), 36.0);
}

// Paragraphs that resolve to equal layout data share one record; a paragraph set up anew with other
// values gets its own and leaves the others' as they were; records no rows use are forgotten, so
// laying one paragraph out again and again does not grow the document's pool.
TEST(RunsResolveTest, EqualParagraphDataIsSharedAndNeverWrittenThrough) {
  TestDoc doc;
  TQuarnLogPara* a = doc.Para(u"a");
  TQuarnLogPara* b = doc.Para(u"b");
  TQuarnLogPara* indented = doc.Para(u"c");
  indented->PAPX()->SetIndentLeft(10);
  TQuarnLogPara* bordered = doc.Para(u"d");
  bordered->PAPX()->AddBorderTop()->SetWidth(1);
  ASSERT_NE(a->Rows()->ParaData(), nullptr);
  EXPECT_EQ(a->Rows()->ParaData()->IndentLeft(), 0.0);
  for (TQuarnLogPara* p : {a, b, indented, bordered}) p->SetupRowsParaData();
  EXPECT_EQ(a->Rows()->ParaData(), b->Rows()->ParaData());
  EXPECT_NE(a->Rows()->ParaData(), indented->Rows()->ParaData());
  EXPECT_EQ(indented->Rows()->ParaData()->IndentLeft(), 10.0);
  EXPECT_NE(a->Rows()->ParaData(), bordered->Rows()->ParaData());
  EXPECT_TRUE(bordered->Rows()->ParaData()->HasBorders());
  EXPECT_FALSE(a->Rows()->ParaData()->HasBorders());

  b->PAPX()->SetIndentLeft(4);
  b->SetupRowsParaData();
  EXPECT_EQ(b->Rows()->ParaData()->IndentLeft(), 4.0);
  EXPECT_EQ(a->Rows()->ParaData()->IndentLeft(), 0.0);

  for (int i = 1; i <= 1000; ++i) {
    b->PAPX()->SetIndentLeft(100 + i);
    b->SetupRowsParaData();
    ASSERT_EQ(b->Rows()->ParaData()->IndentLeft(), double(100 + i));
  }
  EXPECT_LT(doc.Root->ParaDataPool().Size(), 200u);
  EXPECT_EQ(a->Rows()->ParaData()->IndentLeft(), 0.0);
  EXPECT_EQ(indented->Rows()->ParaData()->IndentLeft(), 10.0);
}

}  // namespace
}  // namespace quarn
