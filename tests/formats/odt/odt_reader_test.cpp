// The OpenDocument text reader: mixed paragraph content in order, ODF white space, text styles
// on runs, the body's block structure and tables, the package, and hostile content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/odt/odt_reader.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "package/zip_test_util.h"
#include "support/alloc_budget.h"
#include "support/model_invariants.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using ziptest::MakeZip;

const char* kStyles =
    "<office:automatic-styles>"
    "<style:style style:name='T1' style:family='text'><style:text-properties fo:font-weight='bold' "
    "fo:color='#ff0000' style:font-name='Liberation Serif' fo:font-size='0.25in'/></style:style>"
    "<style:style style:name='T2' style:family='text'><style:text-properties fo:color='#000000' "
    "fo:font-size='12mm'/></style:style>"
    "<style:style style:name='T3' style:family='text'><style:text-properties fo:font-weight='normal' "
    "fo:font-size='120%'/></style:style>"
    "<style:style style:name='T4' style:family='text'><style:text-properties fo:font-weight='600'/>"
    "</style:style>"
    "<style:style style:name='P1' style:family='paragraph'><style:paragraph-properties "
    "fo:margin-left='1in' fo:margin-top='6pt'/></style:style>"
    "</office:automatic-styles>";

std::string Content(const std::string& ABody, bool AStyles = true) {
  return "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
         "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'>" +
         std::string(AStyles ? kStyles : "") + "<office:body><office:text>" + ABody +
         "</office:text></office:body></office:document-content>";
}

struct OdtTest : ::testing::Test {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Doc{aldtMain, &Errors, nullptr};
  TQuarnODT Odt;

  void Read(const std::string& ABody) {
    TBytesStream s(Content(ABody));
    Odt.ReadContent(s, Doc.Paras());
    Doc.Paras()->Validate();
  }
  TQuarnLogPara* Para(int32_t AIndex) { return Doc.Paras()->Items(AIndex)->AsPara(); }
  std::vector<UString> Texts() {
    std::vector<UString> v;
    for (int32_t i = 0; i < Doc.Paras()->Count(); ++i)
      if (Doc.Paras()->Items(i)->Type_() == alptPara) v.push_back(Para(i)->GetFileText());
    return v;
  }
};

TEST_F(OdtTest, MixedContentKeepsItsOrderAndOdfWhiteSpace) {
  struct Case {
    const char* Body;
    std::vector<UString> Expected;
  } cases[] = {
      {"<text:p>Hello <text:span>world</text:span></text:p>", {u"Hello world"}},
      {"<text:p>a<text:span>b<text:span>c</text:span>d</text:span>e</text:p>", {u"abcde"}},
      {"<text:p>  one \n\t two  <text:span> three</text:span></text:p>", {u"one two three"}},
      {"<text:p>a<text:s/>b<text:s text:c='3'/>c</text:p>", {u"a b   c"}},
      {"<text:p>x<text:tab/>y</text:p>", {u"x\ty"}},
      {"<text:p><text:span>R&amp;D</text:span> &lt;tail&gt; &#x263A;</text:p>", {u"R&D <tail> \u263A"}},
      {"<text:p>a<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>note"
       "</text:p></text:note-body></text:note>b</text:p>",
       {u"ab"}},
      {"<text:p>a<draw:frame><draw:text-box><text:p>box</text:p></draw:text-box></draw:frame>b</text:p>",
       {u"ab"}},
      {"<text:tracked-changes><text:changed-region><text:deletion><text:p>gone</text:p></text:deletion>"
       "</text:changed-region></text:tracked-changes><text:p>kept</text:p>",
       {u"kept"}},
      {"<text:h text:outline-level='1'>Title</text:h><text:section><text:p>in section</text:p></text:section>"
       "<text:list><text:list-item><text:p>item 1</text:p></text:list-item><text:list-item><text:list>"
       "<text:list-item><text:p>item 1.1</text:p></text:list-item></text:list></text:list-item></text:list>",
       {u"Title", u"in section", u"item 1", u"item 1.1"}},
      {"<text:p/><text:p>   </text:p>", {u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    Doc.Clear();
    Read(c.Body);
    EXPECT_EQ(Texts(), c.Expected);
    EXPECT_TRUE(ModelInvariants(Doc.Paras()));
  }
}

TEST_F(OdtTest, LineBreakAndTabAreRunsOfTheirOwn) {
  Read("<text:p>a<text:line-break/>b<text:tab/>c</text:p>");
  TQuarnLogPara* p = Para(0);
  ASSERT_EQ(p->Count(), 5);
  EXPECT_TRUE(p->GetItems(1)->IsLineBreak());
  EXPECT_EQ(p->GetItems(3)->Type_(), acrtTab);
  EXPECT_EQ(p->GetItems(4)->GetText(), u"c");
}

TEST_F(OdtTest, TextStylesGiveRunsTheirFontSizeColourAndWeight) {
  Read(
      "<text:p>plain<text:span text:style-name='T1'>bold<text:span text:style-name='T2'>inner</text:span>"
      "<text:span text:style-name='T3'>light</text:span></text:span><text:span text:style-name='T4'>semi"
      "</text:span><text:span text:style-name='missing'>none</text:span></text:p>");
  TQuarnLogPara* p = Para(0);
  ASSERT_EQ(p->GetFileText(), u"plainboldinnerlightseminone");
  auto run = [&](const char16_t* AText) -> TQuarnCharRun* {
    for (int32_t i = 0; i < p->Count(); ++i)
      if (p->GetItems(i)->GetText() == AText) return p->GetItems(i);
    return nullptr;
  };
  ASSERT_TRUE(run(u"plain") && run(u"bold") && run(u"inner") && run(u"light") && run(u"semi"));
  EXPECT_EQ(run(u"plain")->CHPX(), nullptr);
  TQuarnCHPX* bold = run(u"bold")->CHPX();
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->GetBold());
  EXPECT_EQ(bold->GetColor(), 0xFF0000u);
  EXPECT_EQ(bold->GetFontName(), u"Liberation Serif");
  EXPECT_DOUBLE_EQ(bold->GetSize(), 18.0);
  // A nested span keeps what it does not override; black is a colour like any other.
  TQuarnCHPX* inner = run(u"inner")->CHPX();
  EXPECT_TRUE(inner->GetBold());
  EXPECT_EQ(inner->GetColor(), 0x000000u);
  EXPECT_NEAR(inner->GetSize(), 12 * 72 / 25.4, 1e-9);
  // "normal" turns bold off; a relative size scales the size around it (120% of 18 points).
  TQuarnCHPX* light = run(u"light")->CHPX();
  EXPECT_FALSE(light->GetBold());
  EXPECT_DOUBLE_EQ(light->GetSize(), 21.6);
  EXPECT_TRUE(run(u"semi")->CHPX()->GetBold());
  // An unknown style name leaves the run plain.
  EXPECT_EQ(run(u"none")->CHPX(), nullptr);
  // Paragraph styles are collected.
  ASSERT_NE(Odt.FindParaStyle(u"P1"), nullptr);
  EXPECT_DOUBLE_EQ(Odt.FindParaStyle(u"P1")->GetMargLeft(), 72.0);
  EXPECT_DOUBLE_EQ(Odt.FindParaStyle(u"P1")->GetMargTop(), 6.0);
}

// The text's background, border and letter spacing, from text styles and from a paragraph style's
// text properties, which are the text's and not the paragraph's: the paragraph keeps its own
// background and takes no border from its text.
TEST_F(OdtTest, TextShadingBordersAndLetterSpacing) {
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='Shade' style:family='text'><style:text-properties "
      "fo:background-color='#ffff00' fo:letter-spacing='0.05in' fo:border='1pt solid #000000'/></style:style>"
      "<style:style style:name='Plain' style:family='text'><style:text-properties "
      "fo:background-color='transparent' fo:letter-spacing='normal' fo:border='none'/></style:style>"
      "<style:style style:name='Tight' style:family='text'><style:text-properties fo:letter-spacing='-1pt' "
      "fo:border-top='1pt solid #0000ff' fo:border-bottom='2pt solid #000000'/>"
      "</style:style><style:style style:name='P' style:family='paragraph'><style:paragraph-properties "
      "fo:background-color='#00ff00'/><style:text-properties fo:background-color='#ff0000' "
      "fo:border='0.5pt solid #000000'/></style:style></office:automatic-styles><office:body><office:text>"
      "<text:p><text:span text:style-name='Shade'>lit<text:span text:style-name='Plain'>dark</text:span>"
      "</text:span><text:span text:style-name='Tight'>tight</text:span></text:p>"
      "<text:p text:style-name='P'>red</text:p></office:text></office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  ASSERT_EQ(Doc.Paras()->Count(), 2);
  auto format = [&](TQuarnLogPara* APara, const char16_t* AText) -> TQuarnCHPX* {
    for (int32_t i = 0; i < APara->Count(); ++i)
      if (APara->GetItems(i)->GetText() == AText) return APara->GetItems(i)->CHPX();
    return nullptr;
  };
  struct Case {
    int32_t Para;
    const char16_t* Text;
    uint32_t Fill;
    double Spacing;
  } cases[] = {{0, u"lit", 0xFFFF00u, 3.6},
               {0, u"dark", 0xFF000000u, 0},
               {0, u"tight", 0xFF000000u, -1},
               {1, u"red", 0xFF0000u, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fill);
    TQuarnCHPX* f = format(Para(c.Para), c.Text);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFillColor(), c.Fill);
    double spacing = 0;
    f->GetValue(oqciCharSpacing, spacing);
    EXPECT_NEAR(spacing, c.Spacing, 1e-9);
  }
  // A border round the text is the run's, one box for all its sides; "none" ends one.
  ASSERT_NE(format(Para(0), u"lit")->GetBorder(), nullptr);
  EXPECT_EQ(format(Para(0), u"dark")->GetBorder(), nullptr);
  TQuarnDocPropBorder* box = format(Para(0), u"tight")->GetBorder();
  ASSERT_NE(box, nullptr);
  EXPECT_DOUBLE_EQ(box->Width(), 1.0);
  EXPECT_EQ(box->Color(), 0x0000FFu);
  ASSERT_NE(format(Para(1), u"red")->GetBorder(), nullptr);
  EXPECT_DOUBLE_EQ(format(Para(1), u"red")->GetBorder()->Width(), 0.5);
  ASSERT_NE(Para(1)->PAPX(), nullptr);
  EXPECT_EQ(Para(1)->PAPX()->GetColor(), 0x00FF00u);
  EXPECT_EQ(Para(1)->PAPX()->GetBorderTop(), nullptr);
}

// Paragraph borders in the line styles the format adds to the CSS ones, beside those: short
// dashes, dashes with one or two dots, and a double line of thin lines (its width the whole
// border's, lines and gap).
TEST_F(OdtTest, ParagraphBordersKeepTheirBrokenAndDoubleLines) {
  struct Case {
    const char* Border;
    TST_Border Style;
    double Width;
  } cases[] = {{"0.99pt fine-dashed #000000", stbDashSmallGap, 0.99},
               {"1pt dash-dot #000000", stbDotDash, 1},
               {"1pt dash-dot-dot #000000", stbDotDotDash, 1},
               {"1pt dashed #000000", stbDashed, 1},
               {"3pt double-thin #000000", stbDouble, 1},
               {"3pt double #000000", stbDouble, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Border);
    TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
    TQuarnODT odt;
    TBytesStream s(
        "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
        "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
        "<style:style style:name='B' style:family='paragraph'><style:paragraph-properties fo:border='" +
        std::string(c.Border) +
        "'/></style:style></office:automatic-styles><office:body><office:text>"
        "<text:p text:style-name='B'>boxed</text:p></office:text></office:body></office:document-content>");
    odt.ReadContent(s, doc.Paras());
    ASSERT_EQ(doc.Paras()->Count(), 1);
    const TQuarnPAPX* pap = doc.Paras()->Items(0)->AsPara()->PAPX();
    ASSERT_NE(pap, nullptr);
    for (TQuarnDocPropBorder* side :
         {pap->GetBorderTop(), pap->GetBorderLeft(), pap->GetBorderBottom(), pap->GetBorderRight()}) {
      ASSERT_NE(side, nullptr);
      EXPECT_EQ(side->Style(), c.Style);
      EXPECT_NEAR(side->Width(), c.Width, 1e-9);
    }
  }
}

// A bookmark's markers are sized like the text they stand in: a marker of the default size would
// make a line of smaller or larger text as tall as the default size's.
TEST_F(OdtTest, BookmarkMarkersTakeTheFormatOfTheTextAround) {
  Odt.SetEditor(&Doc);
  Read(
      "<text:p><text:span text:style-name='T1'><text:bookmark-start text:name='r'/>big"
      "<text:bookmark-end text:name='r'/><text:bookmark text:name='p'/></text:span></text:p>");
  TQuarnLogPara* p = Para(0);
  ASSERT_EQ(p->GetFileText(), u"big");
  ASSERT_GE(p->Count(), 4);
  for (int32_t i = 0; i < p->Count(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(p->GetItems(i)->CHPX(), nullptr);
    EXPECT_DOUBLE_EQ(p->GetItems(i)->CHPX()->GetSize(), 18.0);
  }
}

TEST(OdtSizes, UnitsConvertToPoints) {
  struct Case {
    const char16_t* Text;
    bool Ok;
    double Points;
  } cases[] = {{u"2.54cm", true, 72}, {u"12pt", true, 12}, {u"1in", true, 72},     {u"25.4mm", true, 72},
               {u"2pc", true, 24},    {u"96px", true, 72}, {u"-0.5in", true, -36}, {u"120%", false, 0},
               {u"12", false, 0},     {u"cm", false, 0},   {u"1.2.3cm", false, 0}, {u"", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    double v = 0;
    EXPECT_EQ(QuarnOdfSizeToPoints(c.Text, v), c.Ok);
    if (c.Ok) {
      EXPECT_NEAR(v, c.Points, 1e-9);
    }
  }
}

UString CellText(TQuarnTableCell* ACell) { return ACell->Paras()->GetParas(0)->GetFileText(); }

TEST_F(OdtTest, TablesKeepHeaderRowsCoveredCellsAndNesting) {
  Read(
      "<text:p>before</text:p><table:table><table:table-column table:number-columns-repeated='3'/>"
      "<table:table-header-rows><table:table-row><table:table-cell table:number-columns-spanned='2'>"
      "<text:p>H1</text:p></table:table-cell><table:covered-table-cell/><table:table-cell><text:p>H3"
      "</text:p></table:table-cell></table:table-row></table:table-header-rows>"
      "<table:table-rows><table:table-row><table:table-cell><text:p>a</text:p><text:p>a2</text:p>"
      "</table:table-cell><table:table-cell><table:table><table:table-row><table:table-cell><text:p>n"
      "</text:p></table:table-cell></table:table-row></table:table></table:table-cell>"
      "<table:table-cell table:number-columns-repeated='1000000'/></table:table-row></table:table-rows>"
      "</table:table><text:p>after</text:p>");
  ASSERT_EQ(Doc.Paras()->Count(), 3);
  EXPECT_EQ(Para(0)->GetFileText(), u"before");
  EXPECT_EQ(Para(2)->GetFileText(), u"after");
  TQuarnTable* t = Doc.Paras()->Items(1)->AsTable();
  ASSERT_EQ(t->Rows()->Count(), 2);
  TQuarnTableRow* head = t->Rows()->Items(0);
  // The covered cell is the place the spanning cell takes: one cell of two columns.
  ASSERT_EQ(head->Count(), 2);
  EXPECT_EQ(CellText(head->GetCells(0)), u"H1");
  EXPECT_EQ(head->GetCells(0)->GridSpan(), 2);
  EXPECT_EQ(CellText(head->GetCells(1)), u"H3");
  TQuarnTableRow* body = t->Rows()->Items(1);
  EXPECT_EQ(body->GetCells(0)->Paras()->Count(), 2);
  ASSERT_EQ(body->GetCells(1)->Paras()->Items(0)->Type_(), alptTable);
  EXPECT_EQ(CellText(body->GetCells(1)->Paras()->GetTables(0)->Rows()->Items(0)->GetCells(0)), u"n");
  // A repeat count stands for a bounded number of cells.
  EXPECT_EQ(body->Count(), 2 + TQuarnODT::MaxRepeatedCells);
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A drawing shape's text may start with a table, saved in the producer's extension namespace
// or in the usual one: the table opens the shape's text box, its covered cell included, and the
// paragraph after it follows in the box.
TEST_F(OdtTest, TablesInAShapesTextOpenItsBox) {
  for (const std::string ns : {"loext", "table"}) {
    SCOPED_TRACE(ns);
    TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
    TQuarnODT odt;
    odt.SetEditor(&doc);
    auto el = [&](const char* AName) { return ns + ":" + AName; };
    TBytesStream s(Content(
        "<text:p>a<draw:custom-shape text:anchor-type='char' svg:width='2in' svg:height='1in'><" +
        el("table") + "><" + el("table-column") + " table:number-columns-repeated='2'/><" + el("table-row") +
        "><" + el("table-cell") + " table:number-columns-spanned='2'><text:p>wide</text:p></" +
        el("table-cell") + "><" + el("covered-table-cell") + "/></" + el("table-row") + "><" +
        el("table-row") + "><" + el("table-cell") + "><text:p>x</text:p></" + el("table-cell") + "><" +
        el("table-cell") + "><text:p>y</text:p></" + el("table-cell") + "></" + el("table-row") + "></" +
        el("table") + "><text:p>after</text:p></draw:custom-shape>b</text:p>"));
    odt.ReadContent(s, doc.Paras());
    ASSERT_EQ(doc.Paras()->Count(), 1);
    EXPECT_EQ(doc.Paras()->Items(0)->AsPara()->GetFileText(), u"ab");
    ASSERT_EQ(doc.TextBoxes()->Count(), 1);
    TQuarnLogParas* box = doc.TextBoxes()->GetItems(0)->Paras();
    ASSERT_EQ(box->Count(), 2);
    ASSERT_EQ(box->Items(0)->Type_(), alptTable);
    TQuarnTable* t = box->Items(0)->AsTable();
    ASSERT_EQ(t->Rows()->Count(), 2);
    ASSERT_EQ(t->Rows()->Items(0)->Count(), 1);
    EXPECT_EQ(CellText(t->Rows()->Items(0)->GetCells(0)), u"wide");
    EXPECT_EQ(t->Rows()->Items(0)->GetCells(0)->GridSpan(), 2);
    ASSERT_EQ(t->Rows()->Items(1)->Count(), 2);
    EXPECT_EQ(CellText(t->Rows()->Items(1)->GetCells(1)), u"y");
    EXPECT_EQ(box->Items(1)->AsPara()->GetFileText(), u"after");
  }
}

// A cell spanning rows is the first of a vertical merge; the covered cells below it in its grid
// column are the merge's other cells, as wide as it is, and a covered cell past the span is a
// cell of its own. A cell style's vertical alignment places the text of the merge.
TEST_F(OdtTest, CellsSpanningRowsMergeDownTheirColumn) {
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='mid' style:family='table-cell'><style:table-cell-properties "
      "style:vertical-align='middle'/></style:style><style:style style:name='low' style:family='table-cell'>"
      "<style:table-cell-properties style:vertical-align='bottom'/></style:style></office:automatic-styles>"
      "<office:body><office:text>"
      "<table:table><table:table-column table:number-columns-repeated='3'/><table:table-row>"
      "<table:table-cell table:style-name='mid' table:number-rows-spanned='3'><text:p>tall</text:p>"
      "</table:table-cell><table:table-cell table:style-name='low' table:number-columns-spanned='2' "
      "table:number-rows-spanned='2'><text:p>block</text:p>"
      "</table:table-cell><table:covered-table-cell/></table:table-row><table:table-row>"
      "<table:covered-table-cell/><table:covered-table-cell/><table:covered-table-cell/></table:table-row>"
      "<table:table-row><table:covered-table-cell/><table:table-cell><text:p>b</text:p></table:table-cell>"
      "<table:table-cell><text:p>c</text:p></table:table-cell></table:table-row><table:table-row>"
      "<table:covered-table-cell/><table:table-cell/><table:table-cell/></table:table-row></table:table>"
      "</office:text></office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  TQuarnTable* t = Doc.Paras()->Items(0)->AsTable();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->Rows()->Count(), 4);
  const int32_t counts[] = {2, 2, 3, 3};
  for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(t->Rows()->Items(r)->Count(), counts[r]) << r;
  TQuarnTableCell* tall = t->GetCells(0, 0);
  TQuarnTableCell* block = t->GetCells(1, 0);
  EXPECT_EQ(CellText(tall), u"tall");
  EXPECT_TRUE(tall->GetMergedRoot());
  EXPECT_EQ(tall->CalcRowSpan(), 3);
  EXPECT_TRUE(block->GetMergedRoot());
  EXPECT_EQ(block->CalcRowSpan(), 2);
  EXPECT_EQ(tall->AlignVert(), atcavCenter);
  EXPECT_EQ(block->AlignVert(), atcavBottom);
  EXPECT_FALSE(t->GetCells(1, 2)->AlignVertSet());
  EXPECT_EQ(t->GetCells(1, 1)->GridSpan(), 2);
  EXPECT_TRUE(t->GetCells(1, 1)->GetMerged() && t->GetCells(1, 1)->GetMergedLast());
  EXPECT_TRUE(t->GetCells(0, 1)->GetMerged() && !t->GetCells(0, 1)->GetMergedLast());
  EXPECT_TRUE(t->GetCells(0, 2)->GetMerged() && t->GetCells(0, 2)->GetMergedLast());
  EXPECT_EQ(CellText(t->GetCells(1, 2)), u"b");
  EXPECT_FALSE(t->GetCells(0, 3)->GetMerged());
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

TEST_F(OdtTest, PackageLoadsThroughTheRegisteredReader) {
  QuarnInstallOdtReader();
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftODT, Doc);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(QuarnCreateWriter(aftODT, Doc), nullptr);  // read only
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"content.xml", Content("<text:p>one</text:p><text:p>two</text:p>")}}));
  reader->LoadFromStream(odt, false);
  EXPECT_EQ(Doc.GetFileText(), u"one\r\ntwo\r\n");
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
  QuarnRemoveOdtReader();
  EXPECT_EQ(QuarnCreateReader(aftODT, Doc), nullptr);
}

TEST_F(OdtTest, BadPackagesFailClearlyAndLeaveTheDocument) {
  Doc.AppendPara(u"kept");
  auto load = [&](const std::string& ABytes) -> std::string {
    TQuarnReadODT reader(&Doc);
    TBytesStream s(ABytes);
    try {
      reader.LoadFromStream(s, false);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "loaded";
  };
  EXPECT_EQ(load(MakeZip({{u"styles.xml", "<x/>"}})), "Can not open file. content.xml is missing");
  EXPECT_NE(load("just some text, not a package"), "loaded");
  EXPECT_EQ(Doc.GetFileText(), u"kept\r\n");
  TBytesStream s(MakeZip({{u"content.xml", Content("")}}));
  try {
    Odt.OpenRead(s, true);
    FAIL() << "the alternate archive was accepted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No alternate Zip defined.");
  }
}

TEST_F(OdtTest, HostileContentStopsWithAClearError) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<text:span>";
  struct Case {
    std::string Body;
    const char* Message;
  } cases[] = {
      {"<text:p>" + deep + "x</text:p>", "XML elements nested too deeply"},
      {"<text:p><text:s text:c='2147483647'/></text:p>", "content.xml is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    Doc.Clear();
    TBytesStream s(Content(c.Body));
    try {
      Odt.ReadContent(s, Doc.Paras());
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

// Element counts are bounded as well as bytes: a small compressed part of empty paragraphs (or
// of cells, also through their repeat count) stops with a clear error instead of taking memory.
TEST_F(OdtTest, ParagraphAndCellCountsAreBounded) {
  std::string paras, cells, repeated;
  for (int i = 0; i < 11; ++i) paras += "<text:p/>";
  for (int i = 0; i < 11; ++i) cells += "<table:table-cell/>";
  const std::string table = "<table:table><table:table-row>" + cells + "</table:table-row></table:table>";
  const std::string wide =
      "<table:table><table:table-row><table:table-cell table:number-columns-repeated='11'><text:p/>"
      "</table:table-cell></table:table-row></table:table>";
  struct Case {
    std::string Body;
    const char* Message;
  } cases[] = {
      {paras, "content.xml has too many paragraphs (limit 10)"},
      {table, "content.xml has too many table cells (limit 10)"},
      {wide, "content.xml has too many table cells (limit 10)"},
  };
  Odt.SetCountLimits(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    Doc.Clear();
    TBytesStream s(Content(c.Body, false));
    try {
      Odt.ReadContent(s, Doc.Paras());
      ADD_FAILURE() << "no error";
    } catch (const EOutOfResources& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  // At the limits the content loads.
  Doc.Clear();
  Read(paras.substr(9));
  EXPECT_EQ(Doc.Paras()->Count(), 10);
  EXPECT_EQ(Odt.Limits().MaxElements, TQuarnODT::MaxElements);
}

// Out of memory part way through a load (many empty paragraphs, each validated at the end) ends in
// std::bad_alloc for the host to report, never in a second error out of the load's clean-up.
TEST_F(OdtTest, OutOfMemoryPartWayRaisesBadAlloc) {
  std::string body;
  for (int i = 0; i < 2000; ++i) body += "<text:p/>";
  const std::string package = MakeZip({{u"content.xml", Content(body, false)}});
  auto load = [&] {
    TQuarnReadODT reader(&Doc);
    TBytesStream s(package);
    reader.LoadFromStream(s, false);
  };
  const int64_t total = testing_support::CountAllocations(load);
  for (int64_t percent : {30, 60, 90}) {
    SCOPED_TRACE(percent);
    bool raised = false;
    testing_support::WithAllocationBudget(total * percent / 100, [&] {
      try {
        load();
      } catch (const std::bad_alloc&) {
        raised = true;
      }
    });
    EXPECT_TRUE(raised);
  }
}

// Lists, frames and change marks as a hostile or careless producer may write them: nesting past
// nine levels, absurd start values, a list style that is not there, a text box in a text box, a
// frame with no picture, an insertion that never ends.
TEST_F(OdtTest, OddListsFramesAndChangesStaySound) {
  Odt.SetEditor(&Doc);
  std::string deep;
  for (int i = 0; i < 14; ++i) deep += "<text:list text:style-name='Missing'><text:list-item>";
  deep += "<text:p>deep</text:p>";
  for (int i = 0; i < 14; ++i) deep += "</text:list-item></text:list>";
  Read(deep +
       "<text:list><text:list-item text:start-value='2147483647'><text:p>big</text:p></text:list-item>"
       "<text:list-header><text:p>head</text:p></text:list-header></text:list>"
       "<text:p>a<draw:frame text:anchor-type='char'><draw:text-box><text:p>outer<draw:frame "
       "text:anchor-type='as-char'><draw:text-box><text:p>inner</text:p></draw:text-box></draw:frame>"
       "</text:p></draw:text-box></draw:frame>b<draw:frame text:anchor-type='as-char'><draw:image "
       "xlink:href='../../etc/passwd'/></draw:frame>c</text:p>"
       "<text:p><text:change-start text:change-id='none'/>plain</text:p>");
  std::vector<UString> texts = Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], u"deep");
  EXPECT_EQ(texts[2], u"head");
  EXPECT_EQ(texts[3], u"abc");  // the box's text is its own, the bad picture is left out
  EXPECT_EQ(texts[4], u"plain");
  TQuarnNumbering* deepNum = Para(0)->PAPX()->GetNumbering();
  ASSERT_NE(deepNum, nullptr);
  EXPECT_EQ(deepNum->Level(), 8);
  EXPECT_EQ(Para(2)->PAPX()->GetNumbering(), nullptr);  // a header has no label
  EXPECT_NE(Para(1)->GetPlainText().find(u"big"), UString::npos);
  EXPECT_EQ(Para(4)->PAPX()->GetNumbering(), nullptr);
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A drawing shape inside a text box gets no box of its own (boxes do not nest): its end must not
// end the outer box, in a well-formed file or one whose end tags name other elements (found by
// fuzzing: the outer box's state was given back twice and the reader wrote past its lists).
TEST_F(OdtTest, ShapeInsideATextBoxLeavesTheOuterBoxOpen) {
  Odt.SetEditor(&Doc);
  Read(
      "<text:p>a<draw:frame text:anchor-type='char'><draw:text-box><text:p>outer<draw:custom-shape>"
      "<text:p>inner</text:p></draw:custom-shape> more</text:p><text:p>second</text:p></draw:text-box>"
      "</draw:frame>b</text:p><text:p>after</text:p>");
  std::vector<UString> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], u"ab");
  EXPECT_EQ(texts[1], u"after");
  ASSERT_TRUE(Para(0)->Graphics() && Para(0)->Graphics()->Count() == 1);
  auto* box = dynamic_cast<TQuarnGraphicShape*>(Para(0)->Graphics()->Items(0));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->TextBox(), nullptr);
  EXPECT_EQ(box->TextBox()->Owner()->Paras()->GetPlainText(), u"outer more\r\nsecond\r\n");
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));

  Doc.Clear();
  TBytesStream s{std::string("<office:text><draw:rect><text:p><draw:rect><text:p>W</t></d></t>3d")};
  try {
    Odt.ReadContent(s, Doc.Paras());
  } catch (const Exception&) {}
  Doc.Paras()->Validate();
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A text box or picture anchored to a paragraph stands where its graphic style says: centred in
// the paragraph's column whatever offset it also carries, or at offsets counted from the page or
// from the page's text area rather than from the paragraph.
TEST_F(OdtTest, FramesAndShapesStandWhereTheirGraphicStylesPlaceThem) {
  Odt.SetEditor(&Doc);
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='gr1' style:family='graphic'><style:graphic-properties "
      "style:vertical-pos='from-top' style:vertical-rel='paragraph' style:horizontal-pos='center' "
      "style:horizontal-rel='paragraph' draw:stroke='none' draw:fill='solid' draw:fill-color='#ffff00'/>"
      "</style:style>"
      "<style:style style:name='gr2' style:family='graphic'><style:graphic-properties "
      "style:vertical-pos='from-top' style:vertical-rel='page' style:horizontal-pos='from-left' "
      "style:horizontal-rel='page' fo:border='1.5pt solid #ff0000' fo:background-color='transparent'/>"
      "</style:style>"
      "<style:style style:name='gr3' style:family='graphic'><style:graphic-properties "
      "style:vertical-pos='middle' style:vertical-rel='page-content' style:horizontal-pos='right' "
      "style:horizontal-rel='page-content'/></style:style>"
      "</office:automatic-styles><office:body><office:text><text:p>a"
      "<draw:custom-shape draw:style-name='gr1' draw:z-index='5' text:anchor-type='char' svg:x='0in' "
      "svg:y='0.2in' svg:width='2in' svg:height='1in'><text:p>centred</text:p></draw:custom-shape>"
      "<draw:frame draw:style-name='gr2' draw:z-index='2' text:anchor-type='paragraph' svg:x='1in' "
      "svg:y='2in' svg:width='2in' svg:height='1in'><draw:text-box><text:p>on the page</text:p>"
      "</draw:text-box></draw:frame>"
      "<draw:frame draw:style-name='gr3' text:anchor-type='paragraph' svg:x='1in' svg:y='2in' "
      "svg:width='2in' svg:height='1in'><draw:text-box><text:p>aligned</text:p></draw:text-box></draw:frame>"
      "</text:p></office:text></office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  ASSERT_TRUE(Para(0)->Graphics() && Para(0)->Graphics()->Count() == 3);
  struct Case {
    TQuarnGrObjPositionType HType;
    TQuarnGrObjHorizPos H;
    TQuarnGrObjHorizPosRelative HRel;
    TQuarnGrObjPositionType VType;
    TQuarnGrObjVertPos V;
    TQuarnGrObjVertPosRelative VRel;
    double Left, Top;
    int32_t Z;
    bool Stroked;
    uint32_t Stroke;
    bool Filled;
    uint32_t Fill;
  };
  const Case cases[] = {
      {agoptAlignment, agohpCenter, agohprColumn, agoptAbsolute, agovpAbsolute, agovprParagraph, 0, 14.4, 5,
       false, 0, true, 0xFFFF00},
      {agoptAbsolute, agohpAbsolute, agohprPage, agoptAbsolute, agovpAbsolute, agovprPage, 72, 144, 2, true,
       0xFF0000, false, 0},
      {agoptAlignment, agohpRight, agohprMargin, agoptAlignment, agovpCenter, agovprMargin, 72, 144, 0, true,
       0, true, 0xFFFFFF},
  };
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    TQuarnGraphicObj* g = Para(0)->Graphics()->Items(i);
    EXPECT_EQ(g->HorizPosType(), c.HType);
    if (c.HType == agoptAlignment) {
      EXPECT_EQ(g->HorizPos(), c.H);
    }
    EXPECT_EQ(g->HorizPosRel(), c.HRel);
    EXPECT_EQ(g->VertPosType(), c.VType);
    if (c.VType == agoptAlignment) {
      EXPECT_EQ(g->VertPos(), c.V);
    }
    EXPECT_EQ(g->VertPosRel(), c.VRel);
    EXPECT_NEAR(g->PosLeft(), c.Left, 0.01);
    EXPECT_NEAR(g->PosTop(), c.Top, 0.01);
    EXPECT_EQ(g->ZIndex(), c.Z);
    auto* box = dynamic_cast<TQuarnGraphicShape*>(g);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Stroked(), c.Stroked);
    if (c.Stroked) {
      EXPECT_EQ(box->StrokeColor(), c.Stroke);
    }
    EXPECT_EQ(box->Filled(), c.Filled);
    if (c.Filled) {
      EXPECT_EQ(box->FillColor(), c.Fill);
    }
  }
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A drawing shape stands over the text unless its style names the sides the text runs on; the
// style's margins are how far the text keeps from it (a side left out keeps the shape's own).
TEST_F(OdtTest, ShapesLetTextBesideWhereTheirStylesSay) {
  struct Case {
    const char* Wrap;
    TQuarnGrObjWrap Expected;
    TQuarnGrObjWrapText Sides;
    double Left, Top, Right, Bottom;  // the distances from the text
  } cases[] = {
      {"style:wrap='parallel' fo:margin-left='0.1in' fo:margin-top='0.05in' fo:margin-right='0.2in' "
       "fo:margin-bottom='0in'",
       agow_ParaLeft, agowtBothSides, 7.2, 3.6, 14.4, 0},
      {"style:wrap='dynamic' fo:margin-top='1pt' fo:margin-left='-3pt' fo:margin-right='x'", agow_ParaLeft,
       agowtLargest, 9, 1, 9, 0},
      {"style:wrap='run-through' style:run-through='foreground'", agowInFront, agowtAuto, 9, 0, 9, 0},
      {"", agowInFront, agowtAuto, 9, 0, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Wrap);
    TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
    TQuarnODT odt;
    odt.SetEditor(&doc);
    TBytesStream s(
        "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
        "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
        "<style:style style:name='gr' style:family='graphic'><style:graphic-properties " +
        std::string(c.Wrap) +
        " style:vertical-pos='from-top' style:vertical-rel='paragraph' style:horizontal-pos='center' "
        "style:horizontal-rel='paragraph'/></style:style></office:automatic-styles><office:body><office:text>"
        "<text:p>a<draw:custom-shape draw:style-name='gr' text:anchor-type='char' svg:y='0.2in' "
        "svg:width='2in' svg:height='1in'><text:p>boxed</text:p></draw:custom-shape></text:p>"
        "</office:text></office:body></office:document-content>");
    odt.ReadContent(s, doc.Paras());
    TQuarnLogPara* p = doc.Paras()->Items(0)->AsPara();
    ASSERT_TRUE(p->Graphics() && p->Graphics()->Count() == 1);
    const TQuarnGraphicObj* g = p->Graphics()->Items(0);
    EXPECT_EQ(g->Wrap(), c.Expected);
    EXPECT_EQ(g->WrapText(), c.Sides);
    EXPECT_NEAR(g->OMargLeft(), c.Left, 0.01);
    EXPECT_NEAR(g->OMargTop(), c.Top, 0.01);
    EXPECT_NEAR(g->OMargRight(), c.Right, 0.01);
    EXPECT_NEAR(g->OMargBottom(), c.Bottom, 0.01);
  }
}

// A box's text stands where its graphic style puts it: inside the style's padding (a side's own
// or the whole), aligned as the style says; a shape whose height grows with its text and a frame
// naming no height are as tall as their text, a shape of fixed height and a sized frame are not.
TEST_F(OdtTest, BoxTextTakesItsStylesPaddingAlignmentAndFit) {
  Odt.SetEditor(&Doc);
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='grow' style:family='graphic'><style:graphic-properties fo:padding='0.1in' "
      "fo:padding-top='2pt' draw:textarea-vertical-align='middle' "
      "draw:auto-grow-height='true'/></style:style>"
      "<style:style style:name='fixed' style:family='graphic'><style:graphic-properties fo:padding='0in' "
      "draw:textarea-vertical-align='bottom' draw:auto-grow-height='false'/></style:style>"
      "</office:automatic-styles><office:body><office:text><text:p>a"
      "<draw:custom-shape draw:style-name='grow' text:anchor-type='char' svg:width='2in' svg:height='2in'>"
      "<text:p>grows</text:p></draw:custom-shape>"
      "<draw:custom-shape draw:style-name='fixed' text:anchor-type='char' svg:width='2in' svg:height='2in'>"
      "<text:p>fixed</text:p></draw:custom-shape>"
      "<draw:frame text:anchor-type='char' svg:width='2in'><draw:text-box fo:min-height='0in'><text:p>open"
      "</text:p></draw:text-box></draw:frame>"
      "<draw:frame text:anchor-type='char' svg:width='2in' svg:height='1in'><draw:text-box><text:p>sized"
      "</text:p></draw:text-box></draw:frame></text:p></office:text></office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  ASSERT_TRUE(Para(0)->Graphics() && Para(0)->Graphics()->Count() == 4);
  struct Case {
    double Left, Top, Right, Bottom;
    TQuarnTextBoxVertAlign Align;
    bool Fits;
  };
  // The last two keep the box's own margins: a frame's style here names no padding.
  const TQuarnGrTextBox plain(nullptr);
  const Case cases[] = {
      {7.2, 2, 7.2, 7.2, atbvaCenter, true},
      {0, 0, 0, 0, atbvaBottom, false},
      {plain.MargLeft(), plain.MargTop(), plain.MargRight(), plain.MargBottom(), atbvaTop, true},
      {plain.MargLeft(), plain.MargTop(), plain.MargRight(), plain.MargBottom(), atbvaTop, false},
  };
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    auto* box = dynamic_cast<TQuarnGraphicShape*>(Para(0)->Graphics()->Items(i));
    ASSERT_TRUE(box && box->TextBox());
    const TQuarnGrTextBox* t = box->TextBox();
    EXPECT_NEAR(t->MargLeft(), c.Left, 1e-9);
    EXPECT_NEAR(t->MargTop(), c.Top, 1e-9);
    EXPECT_NEAR(t->MargRight(), c.Right, 1e-9);
    EXPECT_NEAR(t->MargBottom(), c.Bottom, 1e-9);
    EXPECT_EQ(t->VertAlign(), c.Align);
    EXPECT_EQ(t->FitToText(), c.Fits);
  }
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A paragraph's mark is formatted as its style's text, so an empty paragraph is as tall as that
// text; a paragraph whose style gives no text format leaves its mark plain.
TEST_F(OdtTest, ParagraphMarksTakeTheirStylesTextFormat) {
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='Big' style:family='paragraph'><style:text-properties fo:font-size='24pt'/>"
      "</style:style></office:automatic-styles><office:body><office:text><text:p text:style-name='Big'/>"
      "<table:table><table:table-row><table:table-cell><text:p text:style-name='Big'/></table:table-cell>"
      "</table:table-row></table:table><text:p/></office:text></office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  ASSERT_EQ(Doc.Paras()->Count(), 3);
  TQuarnLogPara* cell = Doc.Paras()->Items(1)->AsTable()->GetCells(0, 0)->Paras()->Items(0)->AsPara();
  for (TQuarnLogPara* p : {Para(0), cell}) {
    ASSERT_TRUE(p->PAPX() && p->PAPX()->CHPX());
    EXPECT_DOUBLE_EQ(p->PAPX()->CHPX()->GetSize(), 24.0);
  }
  EXPECT_TRUE(!Para(2)->PAPX() || !Para(2)->PAPX()->CHPX() || Para(2)->PAPX()->CHPX()->Count() == 0);
}

// A heading looks as its style says: the outline's heading style it is given leaves its text
// bold only where a style or a span makes it so.
TEST_F(OdtTest, HeadingsAreBoldOnlyWhereTheirStylesSaySo) {
  Read(
      "<text:h text:outline-level='1' text:style-name='P1'>plain<text:span text:style-name='T1'>bold"
      "</text:span></text:h><text:h text:outline-level='2'>unstyled</text:h>");
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TQuarnCharRun* r = Para(i)->GetItems(0);
    ASSERT_NE(r->CHPX(), nullptr);
    EXPECT_FALSE(r->CHPX()->GetBold());
  }
  ASSERT_NE(Para(0)->GetItems(1)->CHPX(), nullptr);
  EXPECT_TRUE(Para(0)->GetItems(1)->CHPX()->GetBold());
}

// A paragraph runs right to left where the nearest style naming a direction says so ("page" names
// none); its alignment is the side the producers draw it at ("end" at the right, "start" at the
// left, whatever the direction), which the model keeps as the paragraph's own side.
TEST_F(OdtTest, RightToLeftParagraphsKeepTheSideTheirTextIsDrawnAt) {
  const std::string ns =
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'";
  const std::string styles = "<?xml version='1.0' encoding='UTF-8'?><office:document-styles " + ns +
                             "><office:styles><style:style style:name='Rtl' style:family='paragraph'>"
                             "<style:paragraph-properties style:writing-mode='rl-tb'/></style:style>"
                             "</office:styles></office:document-styles>";
  auto style = [](const char* AName, const char* AProps) {
    return std::string("<style:style style:name='") + AName +
           "' style:family='paragraph' style:parent-style-name='Rtl'><style:paragraph-properties " + AProps +
           "/></style:style>";
  };
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content " + ns + "><office:automatic-styles>" +
      style("P1", "style:writing-mode='page' fo:text-align='end'") + style("P2", "fo:text-align='start'") +
      style("P3", "fo:text-align='center'") + style("P4", "style:writing-mode='lr-tb' fo:text-align='end'") +
      style("P5", "fo:text-align='left'") + style("P6", "fo:margin-top='0in'") +
      "</office:automatic-styles><office:body><office:text><text:p text:style-name='P1'>a</text:p>"
      "<text:p text:style-name='P2'>b</text:p><text:p text:style-name='P3'>c</text:p>"
      "<text:p text:style-name='P4'>d</text:p><text:p text:style-name='P5'>e</text:p>"
      "<text:p text:style-name='P6'>f</text:p><text:p>g</text:p></office:text></office:body>"
      "</office:document-content>";
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"styles.xml", styles},
                            {u"content.xml", content}}));
  TQuarnReadODT(&Doc).LoadFromStream(odt, false);
  const struct {
    bool RTL;
    TQuarnPapTextAlign Align;
  } cases[] = {{true, oqptaLeft},  {true, oqptaRight}, {true, oqptaCenter}, {false, oqptaRight},
               {true, oqptaRight}, {true, oqptaLeft},  {false, oqptaLeft}};
  ASSERT_EQ(Doc.Paras()->Count(), 7);
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Para(i)->PAPX()->RTL(), cases[i].RTL);
    EXPECT_EQ(Para(i)->PAPX()->GetAlignment(), cases[i].Align);
  }
}

// A list level placed by label alignment gives its indents to its paragraphs unless the
// paragraph's own style states one, a zero too; a parent style's indent ("List Paragraph")
// yields to the level's.
TEST_F(OdtTest, ListLevelIndentsYieldOnlyToTheParagraphsOwnStyle) {
  Odt.SetEditor(&Doc);
  const std::string ns =
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'";
  const std::string styles =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-styles " + ns +
      "><office:styles><style:style style:name='Standard' style:family='paragraph'/>"
      "<style:style style:name='List_20_Paragraph' style:family='paragraph' "
      "style:parent-style-name='Standard'>"
      "<style:paragraph-properties fo:margin-left='0.5in' fo:text-indent='0in'/></style:style>"
      "</office:styles></office:document-styles>";
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content " + ns +
      "><office:automatic-styles>"
      "<text:list-style style:name='L1'><text:list-level-style-number text:level='1' style:num-format='1'>"
      "<style:list-level-properties text:list-level-position-and-space-mode='label-alignment'>"
      "<style:list-level-label-alignment text:label-followed-by='listtab' fo:text-indent='-0.5in' "
      "fo:margin-left='0.75in'/></style:list-level-properties></text:list-level-style-number></"
      "text:list-style>"
      "<style:style style:name='P1' style:family='paragraph' style:parent-style-name='Standard' "
      "style:list-style-name='L1'><style:paragraph-properties fo:margin-left='0in' fo:text-indent='0in'/>"
      "</style:style>"
      "<style:style style:name='P2' style:family='paragraph' style:parent-style-name='Standard' "
      "style:list-style-name='L1'/>"
      "<style:style style:name='P3' style:family='paragraph' style:parent-style-name='List_20_Paragraph' "
      "style:list-style-name='L1'/>"
      "<style:style style:name='P4' style:family='paragraph' style:parent-style-name='Standard' "
      "style:list-style-name='L1'><style:paragraph-properties fo:margin-left='1in' fo:text-indent='-0.25in'/>"
      "</style:style>"
      "</office:automatic-styles><office:body><office:text><text:list text:style-name='L1'>"
      "<text:list-item><text:p text:style-name='P1'>zero</text:p></text:list-item>"
      "<text:list-item><text:p text:style-name='P2'>level</text:p></text:list-item>"
      "<text:list-item><text:p text:style-name='P3'>parent</text:p></text:list-item>"
      "<text:list-item><text:p text:style-name='P4'>own</text:p></text:list-item>"
      "</text:list></office:text></office:body></office:document-content>";
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"styles.xml", styles},
                            {u"content.xml", content}}));
  TQuarnReadODT(&Doc).LoadFromStream(odt, false);
  struct Case {
    const char16_t* Text;
    double Label, Left;
  };
  const Case cases[] = {{u"zero", 0, 0}, {u"level", 18, 54}, {u"parent", 18, 54}, {u"own", 54, 72}};
  ASSERT_EQ(Doc.Paras()->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    TQuarnPAPX* x = Para(i)->PAPX();
    EXPECT_EQ(Para(i)->GetPlainText(), c.Text);
    ASSERT_NE(x->GetNumbering(), nullptr);
    EXPECT_DOUBLE_EQ(x->NumberingNumIndent(), c.Label);
    double left = 0;
    if (!x->GetValue(oqpiIndentLeft, left)) left = x->GetNumbering()->PAPX()->GetIndentLeft();
    EXPECT_DOUBLE_EQ(left, c.Left);
  }
}

// A bullet drawn from a symbol font (a private-use character) keeps that font, named by a font
// face or by its family: in another font its code shows no bullet.
TEST_F(OdtTest, BulletsKeepTheFontTheirCharacterIsFrom) {
  struct Case {
    const char* Props;
    const char16_t* Font;
  } cases[] = {{"<style:text-properties style:font-name='Sym1'/>", u"Wingdings"},
               {"<style:text-properties fo:font-family='Symbol'/>", u"Symbol"},
               {"", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Props);
    TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
    TQuarnODT odt;
    odt.SetEditor(&doc);
    TBytesStream s(
        "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
        "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:font-face-decls>"
        "<style:font-face style:name='Sym1' svg:font-family='Wingdings' style:font-charset='x-symbol'/>"
        "</office:font-face-decls><office:automatic-styles><text:list-style style:name='L1'>"
        "<text:list-level-style-bullet text:level='1' text:bullet-char='\xEF\x81\xAC'>" +
        std::string(c.Props) +
        "</text:list-level-style-bullet></text:list-style></"
        "office:automatic-styles><office:body><office:text>"
        "<text:list text:style-name='L1'><text:list-item><text:p>item</text:p></text:list-item></text:list>"
        "</office:text></office:body></office:document-content>");
    odt.ReadContent(s, doc.Paras());
    ASSERT_EQ(doc.Paras()->Count(), 1);
    const TQuarnNumbering* level = doc.Paras()->Items(0)->AsPara()->PAPX()->GetNumbering();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Text(), u"\uF06C");
    ASSERT_NE(level->CHPX(), nullptr);
    if (*c.Font)
      EXPECT_EQ(level->CHPX()->GetFontName(), c.Font);
    else
      EXPECT_EQ(level->CHPX()->Count(), 0);  // the text's font
  }
}

// A page-anchored frame before a table keeps a paragraph of its own before it, so the table's
// cell and the text after the table stay where they were; one at the end of the text too.
TEST_F(OdtTest, PageFramesBetweenParagraphsKeepTheOrder) {
  Odt.SetEditor(&Doc);
  Read(
      "<draw:frame text:anchor-type='page'><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>"
      "<table:table><table:table-row><table:table-cell><text:p>cell</text:p></table:table-cell>"
      "</table:table-row></table:table><text:p>after</text:p><draw:frame text:anchor-type='page'/>");
  ASSERT_EQ(Doc.Paras()->Count(), 4);
  EXPECT_EQ(Doc.Paras()->Items(0)->Type_(), alptPara);
  ASSERT_TRUE(Para(0)->Graphics());
  EXPECT_EQ(Para(0)->Graphics()->Count(), 1);
  EXPECT_EQ(Doc.Paras()->Items(1)->Type_(), alptTable);
  EXPECT_EQ(Doc.Paras()->Items(1)->AsTable()->GetCells(0, 0)->Paras()->Items(0)->AsPara()->GetPlainText(),
            u"cell");
  EXPECT_EQ(Para(2)->GetPlainText(), u"after");
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A text frame or a shape holding text in a table cell keeps its text in a box of the cell's
// paragraph, as it does in the body; a box inside such a box still has nowhere to go.
TEST_F(OdtTest, TextBoxesInTableCellsKeepTheirText) {
  Odt.SetEditor(&Doc);
  Read(
      "<table:table><table:table-row><table:table-cell><text:p><draw:frame text:anchor-type='char' "
      "svg:width='2in' svg:height='1in'><draw:text-box><text:p>framed</text:p></draw:text-box></draw:frame>"
      "cell<draw:custom-shape text:anchor-type='char' svg:width='1in' svg:height='1in'><text:p>shaped"
      "<draw:custom-shape><text:p>inner</text:p></draw:custom-shape></text:p></draw:custom-shape></text:p>"
      "</table:table-cell></table:table-row></table:table><text:p>after</text:p>");
  ASSERT_EQ(Doc.Paras()->Items(0)->Type_(), alptTable);
  TQuarnLogPara* p = Doc.Paras()->Items(0)->AsTable()->GetCells(0, 0)->Paras()->Items(0)->AsPara();
  EXPECT_EQ(p->GetPlainText(), u"cell");
  ASSERT_TRUE(p->Graphics() && p->Graphics()->Count() == 2);
  std::vector<UString> boxed;
  for (int32_t i = 0; i < 2; ++i) {
    auto* box = dynamic_cast<TQuarnGraphicShape*>(p->Graphics()->Items(i));
    ASSERT_TRUE(box && box->TextBox() && box->TextBox()->Owner());
    boxed.push_back(box->TextBox()->Owner()->Paras()->GetPlainText());
  }
  EXPECT_EQ(boxed, (std::vector<UString>{u"framed\r\n", u"shaped\r\n"}));
  EXPECT_EQ(Doc.TextBoxes()->Count(), 2);
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

UString PartText(TQuarnLogDocEditor* APart) {
  if (!APart) return u"(none)";
  UString t = APart->GetPlainText();
  while (!t.empty() && (t.back() == u'\r' || t.back() == u'\n')) t.pop_back();
  return t;
}

// The left pages' header and footer are the even pages' ones, beside the default ones; a left
// part the page style does not display is not read.
TEST_F(OdtTest, LeftPageHeadersAreTheEvenPagesOnes) {
  TQuarnReadODT(&Doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/even_page_headers.odt")));
  EXPECT_EQ(PartText(Doc.Headers()->Default_()), u"Odd page head");
  EXPECT_EQ(PartText(Doc.Headers()->Even()), u"Even page head");
  EXPECT_EQ(PartText(Doc.Footers()->Default_()), u"Shared foot");
  EXPECT_EQ(PartText(Doc.Footers()->Even()), u"Even page foot");

  const std::string styles =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-styles "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'><office:master-styles>"
      "<style:master-page style:name='Standard'><style:header><text:p>Head</text:p></style:header>"
      "<style:header-left style:display='false'><text:p>Not shown</text:p></style:header-left>"
      "</style:master-page></office:master-styles></office:document-styles>";
  TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"styles.xml", styles},
                            {u"content.xml", Content("<text:p>body</text:p>")}}));
  TQuarnReadODT(&doc).LoadFromStream(odt, false);
  EXPECT_EQ(PartText(doc.Headers()->Default_()), u"Head");
  EXPECT_EQ(doc.Headers()->Even(), nullptr);
}

// A page-anchored frame that ended a cell leaves its paragraph waiting in that cell; a note read
// meanwhile in the next cell still starts its text in the paragraph that holds its mark.
TEST_F(OdtTest, NoteBesideAWaitingFrameFillsItsOwnFirstParagraph) {
  Odt.SetEditor(&Doc);
  Read(
      "<table:table><table:table-row><table:table-cell><text:p>a</text:p><draw:frame text:anchor-type='page' "
      "svg:width='1in' svg:height='1in'><draw:text-box><text:p>box</text:p></draw:text-box></draw:frame>"
      "</table:table-cell><table:table-cell><text:p>b<text:note><text:note-citation>1</text:note-citation>"
      "<text:note-body><text:p>note text</text:p></text:note-body></text:note></text:p></table:table-cell>"
      "</table:table-row></table:table>");
  ASSERT_EQ(Doc.FootnotesList()->Count(), 1);
  TQuarnFootnoteItem* note = Doc.FootnotesList()->GetItems(0);
  EXPECT_EQ(note->FNotePara()->GetPlainText(), u"note text");
  EXPECT_EQ(note->EndPara(), note->FNotePara());
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// The page parts come from the master page the body starts on, named by its first paragraph's or
// table's style (the first master page when none is named). When that one hands its following
// pages to another, its parts are the first page's and the other's the rest; a part only the
// following pages have is an empty one on the first page.
TEST_F(OdtTest, TheMasterPageTheBodyStartsOnGivesThePageParts) {
  const std::string styles =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-styles "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'><office:styles>"
      "<style:style style:name='Lone' style:family='paragraph' style:master-page-name='Alone'/>"
      "</office:styles><office:automatic-styles><style:page-layout "
      "style:name='wide'><style:page-layout-properties fo:margin-left='2in'/>"
      "</style:page-layout></office:automatic-styles><office:master-styles>"
      "<style:master-page style:name='Title' style:next-style-name='Body'>"
      "<style:header><text:p>Title head</text:p></style:header></style:master-page>"
      "<style:master-page style:name='Body' style:page-layout-name='wide'>"
      "<style:header><text:p>Body head</text:p></style:header>"
      "<style:header-first><text:p>Body first head</text:p></style:header-first>"
      "<style:footer><text:p>Body foot</text:p></style:footer></style:master-page>"
      "<style:master-page style:name='Alone' style:next-style-name='Missing'>"
      "<style:header><text:p>Alone head</text:p></style:header></style:master-page>"
      "</office:master-styles></office:document-styles>";
  const std::string autoStyles =
      "<office:automatic-styles><style:style style:name='P2' style:family='paragraph' "
      "style:parent-style-name='Lone'/><style:style style:name='Tb' style:family='table' "
      "style:master-page-name='Title'/><style:style style:name='P3' style:family='paragraph' "
      "style:master-page-name='Body'/></office:automatic-styles>";
  struct Case {
    const char* Body;
    const char16_t *FirstHead, *Head, *FirstFoot, *Foot;
    double MargLeft;  // 0: the page set-up is left as it was
  } cases[] = {
      // A table first: its style names the title page.
      {"<table:table table:style-name='Tb'><table:table-row><table:table-cell><text:p text:style-name='P3'>"
       "cell</text:p></table:table-cell></table:table-row></table:table><text:p>after</text:p>",
       u"Title head", u"Body head", u"", u"Body foot", 144},
      // Named through the paragraph style's parent; its following pages are one that is not there.
      {"<text:p text:style-name='P2'>one</text:p>", u"(none)", u"Alone head", u"(none)", u"(none)", 0},
      // A master page that keeps its following pages: its own first-page part stays.
      {"<text:p text:style-name='P3'>one</text:p>", u"Body first head", u"Body head", u"(none)", u"Body foot",
       144},
      // None named: the first master page.
      {"<text:p>one</text:p><text:p text:style-name='P3'>two</text:p>", u"Title head", u"Body head", u"",
       u"Body foot", 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
    const std::string content =
        "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
        "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
        "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
        "xmlns:table='urn:oasis:names:tc:opendocument:xmlns:table:1.0' "
        "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'>" +
        autoStyles + "<office:body><office:text>" + c.Body +
        "</office:text></office:body></office:document-content>";
    TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                              {u"styles.xml", styles},
                              {u"content.xml", content}}));
    TQuarnReadODT(&doc).LoadFromStream(odt, false);
    EXPECT_EQ(PartText(doc.Headers()->First()), c.FirstHead);
    EXPECT_EQ(PartText(doc.Headers()->Default_()), c.Head);
    EXPECT_EQ(PartText(doc.Footers()->First()), c.FirstFoot);
    EXPECT_EQ(PartText(doc.Footers()->Default_()), c.Foot);
    EXPECT_EQ(doc.Headers()->Even(), nullptr);
    if (c.MargLeft > 0) {
      EXPECT_DOUBLE_EQ(doc.SEP()->MargLeft(), c.MargLeft);
    }
    EXPECT_TRUE(ModelInvariants(doc.Paras()));
  }
}

// A page part's paragraph that holds only a frame (a page number in a box at the footer's edge)
// has no text of its own. Layout lays out only paragraphs that hold a run, so each paragraph of
// the part and of its box gets one: without, the part shows neither the paragraph nor its box.
TEST_F(OdtTest, PartParagraphsHoldingOnlyAFrameKeepARun) {
  const std::string styles =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-styles "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:draw='urn:oasis:names:tc:opendocument:xmlns:drawing:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'><office:master-styles>"
      "<style:master-page style:name='Standard'><style:footer><text:p><draw:frame "
      "text:anchor-type='paragraph'><draw:text-box fo:min-height='0in'><text:p><text:page-number "
      "text:select-page='current'>3</text:page-number></text:p><text:p/></draw:text-box></draw:frame>"
      "</text:p><text:p/></style:footer></style:master-page></office:master-styles>"
      "</office:document-styles>";
  TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"styles.xml", styles},
                            {u"content.xml", Content("<text:p>body</text:p>")}}));
  TQuarnReadODT(&doc).LoadFromStream(odt, false);
  TQuarnLogDocEditor* foot = doc.Footers()->Default_();
  ASSERT_NE(foot, nullptr);
  ASSERT_EQ(foot->Paras()->Count(), 2);
  TQuarnLogPara* holder = foot->Paras()->Items(0)->AsPara();
  ASSERT_NE(holder->Graphics(), nullptr);
  ASSERT_EQ(holder->Graphics()->Count(), 1);
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(holder->Graphics()->Items(0));
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(shape->TextBox(), nullptr);
  TQuarnLogDocument* box = shape->TextBox()->Owner();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Paras()->Count(), 2);
  for (TQuarnLogParas* paras : {foot->Paras(), box->Paras()}) {
    for (int32_t i = 0; i < paras->Count(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(paras->Items(i)->AsPara()->Runs()->Empty());
    }
    EXPECT_TRUE(ModelInvariants(paras));
  }
}

// A page part or a text box that opens with a table keeps the text of the table's first cell in
// that cell: the part's (or box's) empty first paragraph is not filled with it, and a part keeps
// no empty paragraph above the table.
TEST_F(OdtTest, PartsAndBoxesOpeningWithATableKeepTheirFirstCell) {
  const std::string table =
      "<table:table><table:table-column table:number-columns-repeated='2'/><table:table-row>"
      "<table:table-cell><text:p>First cell</text:p></table:table-cell><table:table-cell><text:p>"
      "Second cell</text:p></table:table-cell></table:table-row></table:table>";
  const std::string ns =
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:draw='urn:oasis:names:tc:opendocument:xmlns:drawing:1.0' "
      "xmlns:svg='urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0' "
      "xmlns:table='urn:oasis:names:tc:opendocument:xmlns:table:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'";
  const std::string styles =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-styles " + ns +
      "><office:master-styles><style:master-page style:name='Standard'><style:footer>" + table +
      "<text:p>Under</text:p></style:footer></style:master-page>"
      "</office:master-styles></office:document-styles>";
  const std::string body =
      "<text:p>Body<draw:frame text:anchor-type='paragraph' svg:width='3in'><draw:text-box>" + table +
      "</draw:text-box></draw:frame></text:p>";
  TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"styles.xml", styles},
                            {u"content.xml", Content(body)}}));
  TQuarnReadODT(&doc).LoadFromStream(odt, false);
  auto firstCell = [](TQuarnLogParas* AParas) -> std::u16string {
    for (TQuarnLogParaItem* item : *AParas)
      if (item->Type_() == alptTable) return item->AsTable()->GetCells(0, 0)->Paras()->GetParas(0)->GetText();
    return u"(no table)";
  };
  TQuarnLogDocEditor* foot = doc.Footers()->Default_();
  ASSERT_NE(foot, nullptr);
  EXPECT_EQ(firstCell(foot->Paras()), u"First cell");
  // The table, then the paragraph under it: no empty paragraph above the table.
  ASSERT_EQ(foot->Paras()->Count(), 2);
  EXPECT_EQ(foot->Paras()->Items(0)->Type_(), alptTable);
  EXPECT_EQ(foot->Paras()->Items(1)->AsPara()->GetText(), u"Under");
  EXPECT_TRUE(ModelInvariants(foot->Paras()));
  TQuarnLogPara* holder = doc.Paras()->Items(0)->AsPara();
  ASSERT_NE(holder->Graphics(), nullptr);
  ASSERT_EQ(holder->Graphics()->Count(), 1);
  auto* box = dynamic_cast<TQuarnGraphicShape*>(holder->Graphics()->Items(0));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->TextBox(), nullptr);
  EXPECT_EQ(firstCell(box->TextBox()->Owner()->Paras()), u"First cell");
  EXPECT_TRUE(ModelInvariants(box->TextBox()->Owner()->Paras()));
}

// A note's numbers take the citation styles the notes' configuration names, else the producer's
// styles of the usual names: raised where the note stands in the text and before its own text.
// A note paragraph holding only a frame (a table boxed in a note) keeps a run, as layout expects.
TEST_F(OdtTest, NoteNumbersTakeTheirCitationStyles) {
  const char* commonStyles =
      "<style:style style:name='Footnote_20_anchor' style:family='text'><style:text-properties "
      "style:text-position='super 58%'/></style:style><style:style style:name='Footnote_20_Symbol' "
      "style:family='text'><style:text-properties style:text-position='super 58%'/></style:style>"
      "<style:style style:name='Low' style:family='text'><style:text-properties "
      "style:text-position='sub 58%'/></style:style>";
  struct Case {
    const char* Config;
    TQuarnChpSubSuperscript Ref, Mark;
  } cases[] = {
      {"", oqcssSuperscript, oqcssSuperscript},
      {"<text:notes-configuration text:note-class='footnote' text:citation-body-style-name='Low'/>",
       oqcssSubscript, oqcssSuperscript},
      // An endnote's configuration leaves the footnotes' styles.
      {"<text:notes-configuration text:note-class='endnote' text:citation-body-style-name='Low' "
       "text:citation-style-name='Low'/>",
       oqcssSuperscript, oqcssSuperscript},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Config);
    const std::string styles =
        "<?xml version='1.0' encoding='UTF-8'?><office:document-styles "
        "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
        "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
        "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'><office:styles>" +
        std::string(commonStyles) + c.Config + "</office:styles></office:document-styles>";
    TQuarnLogDocEditor doc(aldtMain, &Errors, nullptr);
    TBytesStream odt(MakeZip(
        {{u"mimetype", "application/vnd.oasis.opendocument.text"},
         {u"styles.xml", styles},
         {u"content.xml",
          Content(
              "<text:p>Body<text:note text:note-class='footnote'><text:note-citation>1</text:note-citation>"
              "<text:note-body><text:p>Note</text:p><text:p><draw:frame text:anchor-type='as-char' "
              "svg:width='2in'><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>"
              "</text:p></text:note-body></text:note> text</text:p>")}}));
    TQuarnReadODT(&doc).LoadFromStream(odt, false);
    ASSERT_EQ(doc.FootnotesList()->Count(), 1);
    TQuarnLogPara* body = doc.Paras()->Items(0)->AsPara();
    const TQuarnCharRun* ref = nullptr;
    for (int32_t i = 0; i < body->Count(); ++i)
      if (body->GetItems(i)->Type_() == acrtFootnoteRef) ref = body->GetItems(i);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetValidCHPX()->GetSubSuperscript(), c.Ref);
    TQuarnLogPara* note = doc.FootnotesList()->GetItems(0)->FNotePara();
    const TQuarnCharRun* mark = note->Runs()->FindFootnoteEndnote(false);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetValidCHPX()->GetSubSuperscript(), c.Mark);
    // The body text after the note keeps its own format.
    EXPECT_EQ(body->GetItems(body->Count() - 1)->GetValidCHPX()->GetSubSuperscript(), oqcssNone);
    TQuarnLogParas* notes = doc.Footnotes()->Paras();
    for (int32_t i = 0; i < notes->Count(); ++i) {
      SCOPED_TRACE(i);
      if (notes->Items(i)->Type_() == alptPara) {
        EXPECT_FALSE(notes->Items(i)->AsPara()->Runs()->Empty());
      }
    }
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// Bookmarks as LibreOffice saves them: a point, a range over two paragraphs that a link goes
// to, and a range over one word.
TEST_F(OdtTest, BookmarksKeepTheirNamesAndRanges) {
  TQuarnReadODT(&Doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/bookmarks.odt")));
  auto range = [&](const UString& AName) -> std::pair<UString, UString> {
    TQuarnBookmark* bm = Doc.Bookmarks()->Find(AName);
    auto* s = bm ? dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection()) : nullptr;
    if (!s || !s->FirstPara() || !s->LastPara()) return {u"(none)", u"(none)"};
    return {s->FirstPara()->GetPlainText(), s->LastPara()->GetPlainText()};
  };
  EXPECT_EQ(range(u"Spot"), std::make_pair(UString(u"Here is a point."), UString(u"Here is a point.")));
  EXPECT_EQ(range(u"Chapter"), std::make_pair(UString(u"The chapter starts"), UString(u"and ends here.")));
  EXPECT_EQ(range(u"Word"), std::make_pair(UString(u"A word marked."), UString(u"A word marked.")));
  // The markers are no text.
  EXPECT_EQ(Texts()[1], u"Here is a point.");
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A 2 x 1 PNG.
std::string TwoPixelPng() {
  const std::string hex =
      "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d49444154789c63f8cf0004ff0107"
      "0001ffe2239e590000000049454e44ae426082";
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// What the file says about the whole document and its objects: the default paragraph style's
// font and size are the document's, a table's columns keep the widths the file gives them (a
// spanning cell the sum of its columns), a picture whose style centres it stands centred.
TEST_F(OdtTest, DefaultFontTableWidthsAndCentredPictures) {
  const std::string ns =
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
      "xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0' "
      "xmlns:fo='urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0' "
      "xmlns:table='urn:oasis:names:tc:opendocument:xmlns:table:1.0' "
      "xmlns:draw='urn:oasis:names:tc:opendocument:xmlns:drawing:1.0' "
      "xmlns:xlink='http://www.w3.org/1999/xlink' "
      "xmlns:svg='urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0' "
      "xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'";
  const std::string styles =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-styles " + ns +
      "><office:styles><style:default-style style:family='graphic'><style:text-properties "
      "style:font-name='Wrong Face' fo:font-size='30pt'/></style:default-style>"
      "<style:default-style style:family='paragraph'><style:text-properties style:font-name='Liberation "
      "Serif' "
      "fo:font-size='12pt'/></style:default-style></office:styles></office:document-styles>";
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content " + ns +
      "><office:automatic-styles>"
      "<style:style style:name='co.A' style:family='table-column'><style:table-column-properties "
      "style:column-width='2in'/></style:style>"
      "<style:style style:name='co.B' style:family='table-column'><style:table-column-properties "
      "style:column-width='1in'/></style:style>"
      "<style:style style:name='fr1' style:family='graphic'><style:graphic-properties "
      "style:horizontal-pos='center' style:horizontal-rel='paragraph'/></style:style>"
      "</office:automatic-styles><office:body><office:text>"
      "<table:table><table:table-column table:style-name='co.A'/>"
      "<table:table-column table:style-name='co.B' table:number-columns-repeated='2'/>"
      "<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
      "<table:table-cell table:number-columns-repeated='2'><text:p>b</text:p></table:table-cell>"
      "</table:table-row><table:table-row><table:table-cell table:number-columns-spanned='2'>"
      "<text:p>wide</text:p></table:table-cell><table:covered-table-cell/>"
      "<table:table-cell><text:p>c</text:p></table:table-cell></table:table-row></table:table>"
      "<text:p>x<draw:frame draw:style-name='fr1' text:anchor-type='paragraph' svg:width='1in' "
      "svg:height='1in'><draw:image xlink:href='Pictures/p.png'/></draw:frame></text:p>"
      "</office:text></office:body></office:document-content>";
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"styles.xml", styles},
                            {u"content.xml", content},
                            {u"Pictures/p.png", TwoPixelPng()}}));
  TQuarnReadODT(&Doc).LoadFromStream(odt, false);
  EXPECT_EQ(Doc.MasterCHP()->FontName(), u"Liberation Serif");
  EXPECT_DOUBLE_EQ(Doc.MasterCHP()->Size(), 12);

  ASSERT_EQ(Doc.Paras()->Items(0)->Type_(), alptTable);
  TQuarnTable* t = Doc.Paras()->Items(0)->AsTable();
  ASSERT_EQ(t->Count(), 2);
  ASSERT_EQ(t->GetRows(0)->Count(), 3);
  EXPECT_DOUBLE_EQ(t->GetRows(0)->Items(0)->Props()->Width(), 144);
  EXPECT_DOUBLE_EQ(t->GetRows(0)->Items(1)->Props()->Width(), 72);
  EXPECT_DOUBLE_EQ(t->GetRows(0)->Items(2)->Props()->Width(), 72);
  EXPECT_DOUBLE_EQ(t->GetRows(1)->Items(0)->Props()->Width(), 216);

  TQuarnLogPara* p = Doc.Paras()->Items(1)->AsPara();
  ASSERT_TRUE(p->Graphics());
  ASSERT_EQ(p->Graphics()->Count(), 1);
  TQuarnGraphicObj* g = p->Graphics()->Items(0);
  EXPECT_EQ(g->HorizPosType(), agoptAlignment);
  EXPECT_EQ(g->HorizPos(), agohpCenter);
  EXPECT_EQ(g->HorizPosRel(), agohprColumn);
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A group's members are read as if they stood alone, where the group is anchored, with its
// place in the stacking order and its wrap where their own styles name none; a float placed at
// its offsets keeps there with the text on the sides its wrap names.
TEST_F(OdtTest, GroupMembersStandWhereTheGroupIsAnchored) {
  Odt.SetEditor(&Doc);
  const std::string png = TwoPixelPng();
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='grp' style:family='graphic'><style:graphic-properties style:wrap='parallel'/>"
      "</style:style><style:style style:name='through' style:family='graphic'><style:graphic-properties "
      "style:wrap='run-through' style:run-through='background'/></style:style></office:automatic-styles>"
      "<office:body><office:text><text:p>a<draw:g text:anchor-type='char' draw:z-index='4' "
      "draw:style-name='grp'><draw:frame svg:x='4in' svg:y='0in' svg:width='1in' svg:height='1in'>"
      "<draw:image xlink:href='Pictures/a.png'/></draw:frame><draw:g><draw:custom-shape svg:x='1in' "
      "svg:y='1in' svg:width='2in' svg:height='1in'><text:p>grouped</text:p></draw:custom-shape></draw:g>"
      "</draw:g><draw:frame text:anchor-type='char' draw:style-name='through' svg:x='1in' svg:width='1in' "
      "svg:height='1in'><draw:image xlink:href='Pictures/a.png'/></draw:frame>b</text:p><text:p>"
      "<draw:g text:anchor-type='as-char'><draw:frame svg:width='1in' svg:height='1in'>"
      "<draw:image xlink:href='Pictures/a.png'/></draw:frame></draw:g></text:p></office:text></office:body>"
      "</office:document-content>";
  TBytesStream odt(MakeZip({{u"mimetype", "application/vnd.oasis.opendocument.text"},
                            {u"content.xml", content},
                            {u"Pictures/a.png", png}}));
  TQuarnReadODT(&Doc).LoadFromStream(odt, false);
  ASSERT_GE(Doc.Paras()->Count(), 2);
  EXPECT_EQ(Para(0)->GetFileText(), u"ab");
  ASSERT_TRUE(Para(0)->Graphics() && Para(0)->Graphics()->Count() == 3);
  TQuarnGraphicObj* picture = Para(0)->Graphics()->Items(0);
  EXPECT_EQ(picture->ZIndex(), 4);
  EXPECT_EQ(picture->HorizPosType(), agoptAbsolute);
  EXPECT_NEAR(picture->PosLeft(), 288, 0.01);
  EXPECT_EQ(picture->WrapText(), agowtBothSides);
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(Para(0)->Graphics()->Items(1));
  ASSERT_TRUE(shape && shape->TextBox() && shape->TextBox()->Owner());
  EXPECT_EQ(shape->TextBox()->Owner()->Paras()->GetPlainText(), u"grouped\r\n");
  EXPECT_EQ(shape->ZIndex(), 4);
  EXPECT_EQ(Para(0)->Graphics()->Items(2)->Wrap(), agowBehind);
  // A group standing as a character puts its members in the line.
  bool inLine = false;
  for (int32_t i = 0; i < Para(1)->Count(); ++i)
    if (auto* r = dynamic_cast<TQuarnCharRunGraphic*>(Para(1)->GetItems(i)))
      inLine = r->Graphic() && r->Graphic()->Wrap() == agowInLine;
  EXPECT_TRUE(inLine);
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// Ellipses (their own elements, or custom shapes of an ellipse geometry, which follows the text)
// are drawn as ellipses holding their text, with the place and fill their box had; a part of
// an ellipse and other geometries keep their box.
TEST_F(OdtTest, EllipsesKeepTheirOutlineAndText) {
  Odt.SetEditor(&Doc);
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='red' style:family='graphic'><style:graphic-properties draw:fill='solid' "
      "draw:fill-color='#ff0000' draw:textarea-vertical-align='middle'/></style:style>"
      "</office:automatic-styles><office:body><office:text><text:p>a"
      "<draw:custom-shape draw:style-name='red' text:anchor-type='char' svg:x='1in' svg:width='2in' "
      "svg:height='1in'><text:p>round</text:p><draw:enhanced-geometry draw:type='ellipse'/>"
      "</draw:custom-shape><draw:ellipse text:anchor-type='char' svg:width='1in' svg:height='1in'>"
      "<text:p>circle</text:p></draw:ellipse><draw:ellipse draw:kind='arc' text:anchor-type='char' "
      "svg:width='1in' svg:height='1in'><text:p>arc</text:p></draw:ellipse><draw:custom-shape "
      "text:anchor-type='char' svg:width='1in' svg:height='1in'><text:p>box</text:p>"
      "<draw:enhanced-geometry draw:type='rectangle'/></draw:custom-shape></text:p></office:text>"
      "</office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  TQuarnGraphicObjList* list = Para(0)->Graphics();
  ASSERT_TRUE(list && list->Count() == 4);
  const TQuarnGraphicType types[] = {agtEllipse, agtEllipse, agtShape, agtShape};
  const char16_t* texts[] = {u"round\r\n", u"circle\r\n", u"arc\r\n", u"box\r\n"};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto* g = dynamic_cast<TQuarnGraphicRotate*>(list->Items(i));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Type_(), types[i]);
    ASSERT_TRUE(g->TextBox() && g->TextBox()->Owner());
    EXPECT_EQ(g->TextBox()->Owner()->Paras()->GetPlainText(), texts[i]);
    // The document holding the text knows the box it is shown in.
    EXPECT_EQ(static_cast<TQuarnLogDocEditor*>(g->TextBox()->Owner())->TextBox(), g->TextBox());
  }
  auto* round = dynamic_cast<TQuarnGraphicRotate*>(list->Items(0));
  EXPECT_EQ(round->FillColor(), 0xFF0000u);
  EXPECT_NEAR(round->Width(), 144, 0.01);
  EXPECT_NEAR(round->PosLeft(), 72, 0.01);
  EXPECT_EQ(round->TextBox()->VertAlign(), atbvaCenter);
  EXPECT_NO_THROW(list->CheckInvariants());
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A group between paragraphs (anchored to the page) keeps its members, placed on the page by
// their offsets, in the paragraph after it; the text after the group is that paragraph's.
TEST_F(OdtTest, GroupsBetweenParagraphsKeepTheirMembers) {
  Odt.SetEditor(&Doc);
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:body><office:text>"
      "<text:p>before</text:p><draw:g text:anchor-type='page' draw:z-index='2'><draw:custom-shape "
      "svg:x='1in' svg:y='2in' svg:width='2in' svg:height='1in'><text:p>one</text:p></draw:custom-shape>"
      "<draw:g><draw:rect svg:x='3in' svg:y='4in' svg:width='1in' svg:height='1in'><text:p>two</text:p>"
      "</draw:rect></draw:g></draw:g><text:p>after</text:p></office:text></office:body>"
      "</office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  EXPECT_EQ(Texts(), (std::vector<UString>{u"before", u"after"}));
  TQuarnGraphicObjList* list = Para(1)->Graphics();
  ASSERT_TRUE(list && list->Count() == 2);
  const double places[][2] = {{72, 144}, {216, 288}};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TQuarnGraphicObj* g = list->Items(i);
    EXPECT_EQ(g->HorizPosRel(), agohprPage);
    EXPECT_EQ(g->VertPosRel(), agovprPage);
    EXPECT_NEAR(g->PosLeft(), places[i][0], 0.01);
    EXPECT_NEAR(g->PosTop(), places[i][1], 0.01);
    EXPECT_EQ(g->ZIndex(), 2);
  }
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A shape turned by draw:transform keeps its size and turns about its centre: the rotation is
// counter-clockwise from the first corner, which the translation moves; a transform that cannot
// be read leaves the shape unturned. Its style's opacity is its fill's.
TEST_F(OdtTest, TurnedShapesKeepTheirCentreAndAngle) {
  Odt.SetEditor(&Doc);
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='half' style:family='graphic'><style:graphic-properties draw:fill='solid' "
      "draw:fill-color='#c0c0c0' draw:opacity='50%'/></style:style></office:automatic-styles><office:body>"
      "<office:text><text:p>a"
      "<draw:custom-shape draw:style-name='half' text:anchor-type='char' svg:width='2in' svg:height='1in' "
      "draw:transform='rotate (1.5707963267949) translate (1in "
      "3in)'><text:p>turned</text:p></draw:custom-shape>"
      "<draw:custom-shape text:anchor-type='char' svg:width='2in' svg:height='1in' "
      "draw:transform='translate(1in,2in)'><text:p>moved</text:p></draw:custom-shape>"
      "<draw:custom-shape text:anchor-type='char' svg:width='2in' svg:height='1in' draw:transform='rotate ('>"
      "<text:p>odd</text:p></draw:custom-shape></text:p></office:text></office:body></"
      "office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  ASSERT_TRUE(Para(0)->Graphics() && Para(0)->Graphics()->Count() == 3);
  struct Case {
    double Angle, Left, Top, Alpha;
  };
  const Case cases[] = {{1.5707963267949, 36, 108, 0.5}, {0, 72, 144, 1}, {0, 0, 0, 1}};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* box = dynamic_cast<TQuarnGraphicShape*>(Para(0)->Graphics()->Items(i));
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->Angle(), cases[i].Angle, 1e-9);
    EXPECT_NEAR(box->PosLeft(), cases[i].Left, 0.01);
    EXPECT_NEAR(box->PosTop(), cases[i].Top, 0.01);
    EXPECT_NEAR(box->Width(), 144, 0.01);
    EXPECT_NEAR(box->FillAlpha(), cases[i].Alpha, 1e-9);
  }
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A shape whose geometry is a text path shows its text as letters filling the shape (a
// watermark): the text becomes the shape's text path and its box's own lines are hidden. A shape
// of another geometry keeps its text in its box.
TEST_F(OdtTest, TextPathShapesDrawTheirTextAsLetters) {
  Odt.SetEditor(&Doc);
  Read(
      "<text:p>a<draw:custom-shape text:anchor-type='char' svg:width='6in' svg:height='1in'><text:p>"
      "<text:span text:style-name='T1'>CONFI</text:span>DENTIAL</text:p><text:p>copy</text:p>"
      "<draw:enhanced-geometry draw:text-path='true' draw:type='fontwork-plain-text'/></draw:custom-shape>"
      "<draw:custom-shape text:anchor-type='char' svg:width='1in' svg:height='1in'><text:p>boxed</text:p>"
      "<draw:enhanced-geometry draw:type='rectangle'/></draw:custom-shape></text:p>");
  ASSERT_TRUE(Para(0)->Graphics() && Para(0)->Graphics()->Count() == 2);
  auto* path = dynamic_cast<TQuarnGraphicShape*>(Para(0)->Graphics()->Items(0));
  auto* boxed = dynamic_cast<TQuarnGraphicShape*>(Para(0)->Graphics()->Items(1));
  ASSERT_TRUE(path && path->TextBox() && boxed && boxed->TextBox());
  EXPECT_EQ(path->TextPath(), u"CONFIDENTIAL copy");
  EXPECT_EQ(path->TextPathFont(), u"Liberation Serif");
  EXPECT_TRUE(path->TextPathBold());
  TQuarnLogParas* paras = path->TextBox()->Owner()->Paras();
  for (int32_t i = 0; i < paras->Count(); ++i)
    for (int32_t r = 0; r < paras->GetParas(i)->Count(); ++r) {
      TQuarnCharRun* run = paras->GetParas(i)->GetItems(r);
      EXPECT_TRUE(run->CHPX() && run->CHPX()->GetHidden()) << i << " " << r;
    }
  EXPECT_TRUE(boxed->TextPath().empty());
  EXPECT_EQ(boxed->TextBox()->Owner()->Paras()->GetPlainText(), u"boxed\r\n");
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A "gradient" fill draws the blend its style names: a linear one from its start colour at the
// top (the angle turns it counter-clockwise, in degrees or, bare, in tenths of one), an axial one
// with its start colour at both ends; the border holds the start colour, an intensity darkens its
// colour. A kind the model cannot draw keeps the style's fill colour.
TEST_F(OdtTest, GradientFillsDrawTheirBlends) {
  Odt.SetEditor(&Doc);
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<draw:gradient draw:name='down' draw:style='linear' draw:start-color='#ff0000' "
      "draw:end-color='#0000ff' draw:angle='0deg' draw:border='0%'/>"
      "<draw:gradient draw:name='mirrored' draw:style='axial' draw:start-color='#000000' "
      "draw:end-color='#ffffff' draw:end-intensity='50%' draw:angle='900' draw:border='20%'/>"
      "<draw:gradient draw:name='round' draw:style='radial' draw:start-color='#000000' "
      "draw:end-color='#ffffff' draw:cx='25%' draw:border='40%'/>"
      "<draw:gradient draw:name='boxy' draw:style='square' draw:start-color='#000000' "
      "draw:end-color='#ffffff'/>"
      "<style:style style:name='g1' style:family='graphic'><style:graphic-properties draw:fill='gradient' "
      "draw:fill-gradient-name='down'/></style:style>"
      "<style:style style:name='g2' style:family='graphic'><style:graphic-properties draw:fill='gradient' "
      "draw:fill-gradient-name='mirrored'/></style:style>"
      "<style:style style:name='g3' style:family='graphic'><style:graphic-properties draw:fill='gradient' "
      "draw:fill-gradient-name='round' draw:fill-color='#00ff00'/></style:style>"
      "<style:style style:name='g4' style:family='graphic'><style:graphic-properties draw:fill='gradient' "
      "draw:fill-gradient-name='boxy' draw:fill-color='#00ff00'/></style:style>"
      "</office:automatic-styles><office:body><office:text><text:p>a"
      "<draw:custom-shape draw:style-name='g1' svg:width='1in' svg:height='1in'><text:p/></draw:custom-shape>"
      "<draw:custom-shape draw:style-name='g2' svg:width='1in' svg:height='1in'><text:p/></draw:custom-shape>"
      "<draw:custom-shape draw:style-name='g3' svg:width='1in' svg:height='1in'><text:p/></draw:custom-shape>"
      "<draw:custom-shape draw:style-name='g4' svg:width='1in' svg:height='1in'><text:p/></draw:custom-shape>"
      "</text:p></office:text></office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  ASSERT_TRUE(Para(0)->Graphics() && Para(0)->Graphics()->Count() == 4);
  auto shape = [&](int32_t AIndex) {
    return dynamic_cast<TQuarnGraphicShape*>(Para(0)->Graphics()->Items(AIndex));
  };
  ASSERT_TRUE(shape(0) && shape(1) && shape(2) && shape(3));
  const TQuarnGrGradient& down = shape(0)->Gradient();
  EXPECT_EQ(down.Type, aggrLinear);
  EXPECT_NEAR(down.Angle, 90, 1e-9);
  EXPECT_EQ(down.Stops, (std::vector<TQuarnGrGradientStop>{{0, 0xFF0000}, {1, 0x0000FF}}));
  EXPECT_TRUE(shape(0)->Filled());
  const TQuarnGrGradient& mirrored = shape(1)->Gradient();
  EXPECT_NEAR(mirrored.Angle, 0, 1e-9);
  EXPECT_EQ(mirrored.Stops,
            (std::vector<TQuarnGrGradientStop>{{0, 0}, {0.1, 0}, {0.5, 0x808080}, {0.9, 0}, {1, 0}}));
  // A radial blend has its end colour at its centre and its start colour outside, the border's
  // share of the radius in the start colour.
  const TQuarnGrGradient& round = shape(2)->Gradient();
  EXPECT_EQ(round.Type, aggrRadial);
  EXPECT_NEAR(round.CenterX, 0.25, 1e-9);
  EXPECT_NEAR(round.CenterY, 0.5, 1e-9);
  EXPECT_EQ(round.Stops, (std::vector<TQuarnGrGradientStop>{{0, 0xFFFFFF}, {0.6, 0}, {1, 0}}));
  EXPECT_EQ(shape(3)->Gradient().Type, aggrNone);
  EXPECT_EQ(shape(3)->FillColor(), 0x00FF00u);
}

// A shape holding no text is drawn as the model's figure of its kind with its style's outline and
// fill: a rectangle (or a custom shape of a rectangle's geometry), an ellipse, a line from its
// first end to its second (its label, which producers write as an empty paragraph, is not kept),
// a polygon or polyline as an outline of its corners. A custom shape of another geometry is passed
// over; one between paragraphs stands on the page.
TEST_F(OdtTest, ShapesWithoutTextAreDrawnAsTheirFigures) {
  Odt.SetEditor(&Doc);
  const std::string content =
      "<?xml version='1.0' encoding='UTF-8'?><office:document-content "
      "xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'><office:automatic-styles>"
      "<style:style style:name='bar' style:family='graphic'><style:graphic-properties draw:fill='solid' "
      "draw:fill-color='#336699' draw:stroke='solid' svg:stroke-color='#ff0000' svg:stroke-width='2pt'/>"
      "</style:style><style:style style:name='rule' style:family='graphic'><style:graphic-properties "
      "draw:stroke='dash' svg:stroke-color='#00ff00' svg:stroke-width='3pt'/></style:style>"
      "</office:automatic-styles><office:body><office:text><text:p>a"
      "<draw:rect draw:style-name='bar' text:anchor-type='char' svg:x='1in' svg:y='0.5in' svg:width='2in' "
      "svg:height='0.25in'/>"
      "<draw:ellipse draw:style-name='bar' text:anchor-type='char' svg:x='2in' svg:y='1in' "
      "svg:width='1in' svg:height='1in'/>"
      "<draw:line draw:style-name='rule' text:anchor-type='paragraph' svg:x1='1in' svg:y1='2in' "
      "svg:x2='3in' svg:y2='1in'><text:p/></draw:line>"
      "<draw:custom-shape draw:style-name='bar' text:anchor-type='char' svg:width='1in' svg:height='2in'>"
      "<draw:enhanced-geometry draw:type='ooxml-rect'/></draw:custom-shape>"
      "<draw:custom-shape text:anchor-type='char' svg:width='1in' svg:height='1in'>"
      "<draw:enhanced-geometry draw:type='star5'/></draw:custom-shape>"
      "<draw:polygon draw:style-name='bar' text:anchor-type='char' svg:width='1in' svg:height='1in' "
      "svg:viewBox='0 0 100 100' svg:points='50,0 100,100 0,100'/>"
      "<draw:polyline text:anchor-type='char' svg:width='1in' svg:height='1in' svg:viewBox='0 0 10 10' "
      "svg:points='0,0 10,10'/>"
      "<draw:polygon svg:width='1in' svg:height='1in' svg:viewBox='0 0 0 10' svg:points='0,0 1,1 2,0'/>"
      "<draw:custom-shape draw:style-name='rule' text:anchor-type='char' svg:x='1in' svg:y='1in' "
      "svg:width='2in' svg:height='1in'><text:p/><draw:enhanced-geometry draw:mirror-vertical='true' "
      "draw:type='ooxml-straightConnector1'/></draw:custom-shape>"
      "<draw:custom-shape draw:style-name='rule' text:anchor-type='char' svg:width='2in' svg:height='1in'>"
      "<text:p/><draw:enhanced-geometry draw:modifiers='25000' draw:type='ooxml-bentConnector3'/>"
      "</draw:custom-shape>"
      "<draw:custom-shape text:anchor-type='char' svg:width='2in' svg:height='1in'><text:p>label</text:p>"
      "<draw:enhanced-geometry draw:type='ooxml-line'/></draw:custom-shape>"
      "b</text:p><draw:rect text:anchor-type='page' svg:x='1in' svg:y='9in' svg:width='6in' "
      "svg:height='1pt'/><text:p>c</text:p></office:text></office:body></office:document-content>";
  TBytesStream s(content);
  Odt.ReadContent(s, Doc.Paras());
  Doc.Paras()->Validate();
  EXPECT_EQ(Texts(), (std::vector<UString>{u"ab", u"c"}));
  TQuarnGraphicObjList* list = Para(0)->Graphics();
  ASSERT_TRUE(list && list->Count() == 9);
  struct Case {
    TQuarnGraphicType Type;
    double Left, Top, Width, Height;
  };
  // A connector holding an empty paragraph is a line across its box (turned over by its mirror);
  // one with a label keeps its box.
  const Case cases[] = {
      {agtRectangle, 72, 36, 144, 18}, {agtEllipse, 144, 72, 72, 72}, {agtLine, 72, 144, 144, 72},
      {agtRectangle, 0, 0, 72, 144},   {agtShape, 0, 0, 72, 72},      {agtShape, 0, 0, 72, 72},
      {agtLine, 72, 144, 144, 72},     {agtShape, 0, 0, 144, 72},     {agtShape, 0, 0, 144, 72}};
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    TQuarnGraphicObj* g = list->Items(i);
    EXPECT_EQ(g->Type_(), cases[i].Type);
    EXPECT_NEAR(g->PosLeft(), cases[i].Left, 0.01);
    EXPECT_NEAR(g->PosTop(), cases[i].Top, 0.01);
    // A line's height counts up the page: this one rises from its first end.
    EXPECT_NEAR(g->RawWidth(), cases[i].Width, 0.01);
    EXPECT_NEAR(g->RawHeight(), cases[i].Height, 0.01);
  }
  auto* bar = dynamic_cast<TQuarnGraphicRotate*>(list->Items(0));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Filled());
  EXPECT_EQ(bar->FillColor(), 0x336699u);
  EXPECT_EQ(bar->StrokeColor(), 0xFF0000u);
  EXPECT_NEAR(bar->StrokeWeight(), 2, 1e-9);
  EXPECT_EQ(bar->Wrap(), agowInFront);
  EXPECT_EQ(bar->VertPosRel(), agovprParagraph);
  auto* rule = dynamic_cast<TQuarnGraphicLine*>(list->Items(2));
  EXPECT_EQ(rule->StrokeColor(), 0x00FF00u);
  EXPECT_NEAR(rule->StrokeWeight(), 3, 1e-9);
  EXPECT_EQ(rule->LineDashStyle(), agldsDash);
  EXPECT_EQ(dynamic_cast<TQuarnGraphicLine*>(list->Items(6))->StrokeColor(), 0x00FF00u);
  // An elbow connector follows its path, bent where its modifier says, and has no inside.
  auto* elbow = dynamic_cast<TQuarnGraphicShape*>(list->Items(7));
  ASSERT_TRUE(elbow && elbow->ShapeType());
  TQuarnGrShapePath& bent = elbow->ShapeType()->Path();
  ASSERT_EQ(bent.Count(), 3);
  ASSERT_EQ(bent.GetItems(1)->Coords().Count(), 3);
  EXPECT_EQ(bent.GetItems(1)->Coords().Items(0)->FX.Val, 5400);
  EXPECT_EQ(bent.GetItems(1)->Coords().Items(1)->FY.Val, 21600);
  EXPECT_FALSE(elbow->Filled());
  EXPECT_EQ(elbow->StrokeColor(), 0x00FF00u);
  // The connectors' empty documents went with their boxes: only the label's is left.
  ASSERT_EQ(Doc.TextBoxes()->Count(), 1);
  EXPECT_EQ(Doc.TextBoxes()->GetItems(0)->Paras()->GetPlainText(), u"label\r\n");
  // The polygon closes its outline and is filled; the polyline stays open and empty.
  auto* polygon = dynamic_cast<TQuarnGraphicShape*>(list->Items(4));
  auto* polyline = dynamic_cast<TQuarnGraphicShape*>(list->Items(5));
  ASSERT_TRUE(polygon && polygon->ShapeType() && polyline && polyline->ShapeType());
  TQuarnGrShapePath& outline = polygon->ShapeType()->Path();
  ASSERT_EQ(outline.Count(), 4);
  EXPECT_EQ(outline.GetItems(0)->Command(), agspcMoveTo);
  EXPECT_EQ(outline.GetItems(0)->Coords().Items(0)->FX.Val, 10800);
  EXPECT_EQ(outline.GetItems(1)->Coords().Count(), 2);
  EXPECT_EQ(outline.GetItems(2)->Command(), agspcClose);
  EXPECT_TRUE(polygon->Filled());
  EXPECT_EQ(polygon->FillColor(), 0x336699u);
  EXPECT_FALSE(polyline->Filled());
  EXPECT_NE(polyline->ShapeType()->Path().GetItems(2)->Command(), agspcClose);
  // Between paragraphs: on the page, in the paragraph after it.
  ASSERT_TRUE(Para(1)->Graphics() && Para(1)->Graphics()->Count() == 1);
  TQuarnGraphicObj* page = Para(1)->Graphics()->Items(0);
  EXPECT_EQ(page->Type_(), agtRectangle);
  EXPECT_EQ(page->VertPosRel(), agovprPage);
  EXPECT_NEAR(page->PosTop(), 648, 0.01);
  EXPECT_NO_THROW(list->CheckInvariants());
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// A shape that is an ellipse by its element or an earlier geometry and a line by a later one is
// drawn as one figure, the ellipse: the box an ellipse took the place of is not turned into a
// line as well.
TEST_F(OdtTest, AShapeNamedBothEllipseAndLineIsOneFigure) {
  Odt.SetEditor(&Doc);
  Read(
      "<text:p>a<draw:ellipse text:anchor-type='char' svg:width='2in' svg:height='1in'><text:p/>"
      "<draw:enhanced-geometry draw:type='ooxml-line'/></draw:ellipse>"
      "<draw:custom-shape text:anchor-type='char' svg:width='2in' svg:height='1in'><text:p/>"
      "<draw:enhanced-geometry draw:type='ellipse'/><draw:enhanced-geometry draw:type='ooxml-line'/>"
      "</draw:custom-shape>b</text:p>");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"ab"}));
  TQuarnGraphicObjList* list = Para(0)->Graphics();
  ASSERT_TRUE(list && list->Count() == 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(list->Items(i)->Type_(), agtEllipse);
  EXPECT_NO_THROW(list->CheckInvariants());
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

}  // namespace
}  // namespace quarn
