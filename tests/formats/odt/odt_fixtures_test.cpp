// ODT packages written by an independent producer (tests/data/doc/make_fixtures.sh): the reader's
// text matches what Python's zipfile and xml.etree read from the same packages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/log_editor.h"
#include "formats/odt/odt_reader.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"
#include "model/props/numbering.h"
#include "model/props/tap.h"
#include "model/text/tables.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_paras.h"
#include "model/text/log_para.h"
#include "model/text/root_data.h"
#include "support/doc_text.h"
#include "support/model_invariants.h"
#include "support/test_data.h"

namespace quarn {
namespace {

TEST(OdtFixtures, TextMatchesAnIndependentReading) {
  for (const char* name : {"formats", "structure"}) {
    SCOPED_TRACE(name);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadODT reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath(std::string("odt/") + name + ".odt")));
    std::string reference = ReadTestFile(TestDataPath(std::string("odt/") + name + ".etree.txt"));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(testing_support::NormalizeSpace(testing_support::ListText(doc.Paras())),
              testing_support::NormalizeSpace(reference));
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

TEST(OdtFixtures, TextStylesOfTheProducerReachTheRuns) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/formats.odt")));
  ASSERT_GE(doc.Paras()->Count(), 2);
  TQuarnLogPara* p = doc.Paras()->Items(1)->AsPara();
  auto run = [&](const char16_t* AText) -> TQuarnCHPX* {
    for (int32_t i = 0; i < p->Count(); ++i)
      if (p->GetItems(i)->GetText() == AText) return p->GetItems(i)->CHPX();
    return nullptr;
  };
  ASSERT_NE(run(u"bold"), nullptr);
  EXPECT_TRUE(run(u"bold")->GetBold());
  ASSERT_NE(run(u"dark red large"), nullptr);
  EXPECT_EQ(run(u"dark red large")->GetColor(), 0x800000u);
  EXPECT_DOUBLE_EQ(run(u"dark red large")->GetSize(), 18.0);
  ASSERT_NE(run(u"underlined mono"), nullptr);
  EXPECT_EQ(run(u"underlined mono")->GetFontName(), u"DejaVu Sans Mono");
  EXPECT_EQ(run(u" words."), nullptr);
}

// tests/data/odt/make_parts.py: named styles, text properties, notes and the master page.
struct OdtParts : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  void SetUp() override {
    TQuarnReadODT reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/parts.odt")));
  }
  TQuarnLogPara* ParaWith(TQuarnLogParas* AParas, const UString& AText) {
    for (int32_t i = 0; i < AParas->Count(); ++i)
      if (AParas->Items(i)->Type_() == alptPara &&
          AParas->Items(i)->AsPara()->GetPlainText().find(AText) != UString::npos)
        return AParas->Items(i)->AsPara();
    ADD_FAILURE() << Utf16ToUtf8(AText);
    return nullptr;
  }
  TQuarnCharRun* Run(TQuarnLogPara* APara, const UString& AText) {
    for (int32_t i = 0; APara && i < APara->Count(); ++i)
      if (APara->GetItems(i)->GetText() == AText) return APara->GetItems(i);
    ADD_FAILURE() << Utf16ToUtf8(AText);
    return nullptr;
  }
};

TEST_F(OdtParts, NamedAndAutomaticStylesReachParagraphsAndRuns) {
  TQuarnLogPara* head = ParaWith(doc.Paras(), u"Results");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->PAPX()->Style(), nullptr);
  EXPECT_EQ(head->PAPX()->Style()->Name(), u"heading 1");
  ASSERT_NE(Run(head, u"Results"), nullptr);
  EXPECT_TRUE(Run(head, u"Results")->GetValidCHPX()->Bold());                        // its own style
  EXPECT_EQ(Run(head, u"Results")->GetValidCHPX()->FontName(), u"Liberation Sans");  // its parent's
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"slanted");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(Run(p, u"slanted")->GetValidCHPX()->Italic());
  EXPECT_EQ(Run(p, u"lined")->GetValidCHPX()->Underline(), oqcuSingle);
  EXPECT_TRUE(Run(p, u"struck")->GetValidCHPX()->StrikeThrough());
  TQuarnLogPara* quote = ParaWith(doc.Paras(), u"Quoted");
  EXPECT_EQ(quote->PAPX()->Alignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(quote->PAPX()->IndentLeft(), 36);
  EXPECT_TRUE(Run(quote, u"Quoted words")->GetValidCHPX()->Italic());
  TQuarnLogPara* claim = ParaWith(doc.Paras(), u"Claim");
  EXPECT_DOUBLE_EQ(claim->PAPX()->IndentLeft(), 72);
  EXPECT_DOUBLE_EQ(claim->PAPX()->IndentHanging(), 18);
  TQuarnCHPX* strong = Run(claim, u"strongly")->GetValidCHPX();
  EXPECT_TRUE(strong->Bold());
  EXPECT_TRUE(strong->Italic());  // from the parent style
}

TEST_F(OdtParts, RaisedLoweredAndHiddenText) {
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"slanted");
  ASSERT_NE(p, nullptr);
  int sup = 0, sub = 0, hidden = 0;
  for (int32_t i = 0; i < p->Count(); ++i) {
    TQuarnCharRun* r = p->GetItems(i);
    if (r->GetText() == u"2" && r->GetValidCHPX()->SubSuperscript() == oqcssSuperscript) ++sup;
    if (r->GetText() == u"2" && r->GetValidCHPX()->SubSuperscript() == oqcssSubscript) ++sub;
    if (r->GetText() == u"secret" && r->GetValidCHPX()->Hidden()) ++hidden;
  }
  EXPECT_EQ(sup, 1);
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(hidden, 1);
}

// Arabic prints in the complex-script font, size, weight and slant, which the Latin text's do not
// set: a paragraph style's 14 pt, a span's 150 % of it, bold and italic of its own.
TEST_F(OdtParts, ComplexScriptTextTakesItsOwnFontSizeAndWeight) {
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"\u0645\u0631\u062d\u0628\u0627");
  ASSERT_NE(p, nullptr);
  struct Case {
    const char16_t* Text;
    double Size;
    bool Bold, Italic;
  };
  for (const Case& c : {Case{u"\u0645\u0631\u062d\u0628\u0627 ", 14, false, false},
                        Case{u"\u0639\u0627\u0644\u0645", 21, true, true}}) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    TQuarnCharRun* r = Run(p, c.Text);
    ASSERT_NE(r, nullptr);
    TQuarnFontDataDoc f;
    r->SetupFontData(&f, p->PAPX());
    f.ChooseScriptFont(c.Text);
    EXPECT_DOUBLE_EQ(f.Size(), c.Size);
    EXPECT_EQ(f.Bold(), c.Bold);
    EXPECT_EQ(f.Italic(), c.Italic);
    EXPECT_EQ(f.Name(), u"DejaVu Sans");
  }
  // The Latin size and weight of the same runs stay as the style gives them.
  TQuarnCHPX* latin = Run(p, u"\u0645\u0631\u062d\u0628\u0627 ")->GetValidCHPX();
  EXPECT_DOUBLE_EQ(latin->Size(), 10);
  EXPECT_TRUE(latin->Bold());
}

TEST_F(OdtParts, FootnotesAndEndnotesKeepTheirText) {
  ASSERT_EQ(doc.FootnotesList()->Count(), 1);
  ASSERT_EQ(doc.EndnotesList()->Count(), 1);
  UString notes = doc.Footnotes()->Paras()->GetPlainText();
  EXPECT_NE(notes.find(u"Source of the claim."), UString::npos) << Utf16ToUtf8(notes);
  EXPECT_NE(notes.find(u"Second note line."), UString::npos);
  EXPECT_NE(doc.Endnotes()->Paras()->GetPlainText().find(u"Closing remark."), UString::npos);
  // The marks stand in the text where the notes were; the words around them stay whole.
  TQuarnLogPara* claim = ParaWith(doc.Paras(), u"Claim");
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(claim->Runs()->Items(0)->GetText(), u"Claim");
  EXPECT_EQ(claim->Runs()->Items(1)->Type_(), acrtFootnoteRef);
  EXPECT_NE(claim->GetPlainText().find(u" holds"), UString::npos);
  EXPECT_NE(claim->GetPlainText().find(u" today, strongly."), UString::npos);
  EXPECT_EQ(ParaWith(doc.Paras(), u"Claim"), claim);  // no note text in the body
  EXPECT_EQ(doc.Paras()->GetPlainText().find(u"Source"), UString::npos);
}

TEST_F(OdtParts, TrackedDeletionsStayAsDeletedText) {
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"Kept");
  ASSERT_NE(p, nullptr);
  TQuarnCharRun* del = Run(p, u"the old wording");
  ASSERT_NE(del, nullptr);
  EXPECT_TRUE(del->HasAnyRevision(artDelete));
  EXPECT_FALSE(Run(p, u"Kept ")->HasAnyRevision(artDelete));
  EXPECT_EQ(p->GetPlainText().find(u"Ann Editor"), UString::npos);  // the record's author is no text
}

TEST_F(OdtParts, FirstMasterPageGivesPageHeaderAndFooter) {
  EXPECT_DOUBLE_EQ(doc.SEP()->PageWidth(), 612);
  EXPECT_DOUBLE_EQ(doc.SEP()->PageHeight(), 792);
  EXPECT_DOUBLE_EQ(doc.SEP()->MargLeft(), 72);
  EXPECT_DOUBLE_EQ(doc.SEP()->MargRight(), 90);
  EXPECT_DOUBLE_EQ(doc.SEP()->MargTop(), 36);
  ASSERT_NE(doc.Headers()->Default_(), nullptr);
  EXPECT_EQ(doc.Headers()->Default_()->Paras()->Count(), 1);
  EXPECT_EQ(doc.Headers()->Default_()->Paras()->First()->GetPlainText(), u"Quarterly report");
  ASSERT_NE(doc.Footers()->Default_(), nullptr);
  TQuarnLogPara* foot = doc.Footers()->Default_()->Paras()->First();
  EXPECT_EQ(foot->PAPX()->Alignment(), oqptaCenter);
  int pages = 0;
  for (int32_t i = 0; i < foot->Count(); ++i)
    if (auto* f = dynamic_cast<TQuarnCharRunSimpleField*>(foot->GetItems(i)))
      pages += f->SimpField() && f->SimpField()->InstrText().find(u"PAGE") != UString::npos;
  EXPECT_EQ(pages, 1);
  EXPECT_NE(foot->GetPlainText().find(u"of the report"), UString::npos);
}

// tests/data/odt/make_lo_fixtures.py: lists, pictures, frames, cell borders and an insertion, as
// LibreOffice saves them.
struct OdtListsFrames : OdtParts {
  void SetUp() override {
    TQuarnReadODT reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/lists_frames.odt")));
  }
  TQuarnNumbering* Num(const UString& AText) {
    TQuarnLogPara* p = ParaWith(doc.Paras(), AText);
    return p ? p->PAPX()->GetNumbering() : nullptr;
  }
};

TEST_F(OdtListsFrames, ListsKeepTheirLabelsLevelsAndIndents) {
  struct Case {
    const char16_t* Text;
    int32_t Level;
    TQuarnNumberingStyleType Style;
    const char16_t* Label;
    double Left, Hanging;
  } cases[] = {
      {u"Alpha", 0, anstDecimal, u"%1.", 36, 18},
      {u"Beta one", 1, anstLowerLetter, u"%2)", 72, 18},
      {u"Roman one", 0, anstLowerRoman, u"(%1)", 43.2, 21.6},
      {u"Dotted", 0, anstBullet, u"\u2022", 36, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    TQuarnNumbering* n = Num(c.Text);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Level(), c.Level);
    EXPECT_EQ(n->Style(), c.Style);
    EXPECT_EQ(n->Text(), c.Label);
    EXPECT_NEAR(n->PAPX()->GetIndentLeft(), c.Left, 0.1);
    EXPECT_NEAR(n->PAPX()->GetIndentHanging(), c.Hanging, 0.1);
  }
  // One list through the nesting and the list that continues it; a list of its own starts
  // anew, and an item with a start value restarts its list there.
  ASSERT_NE(Num(u"Delta"), nullptr);
  EXPECT_EQ(Num(u"Alpha")->NumList(), Num(u"Beta one")->NumList());
  EXPECT_EQ(Num(u"Alpha")->NumList(), Num(u"Gamma")->NumList());
  EXPECT_EQ(Num(u"Alpha")->NumList(), Num(u"Delta")->NumList());
  ASSERT_NE(Num(u"Fresh one"), nullptr);
  EXPECT_NE(Num(u"Fresh one")->NumList(), Num(u"Alpha")->NumList());
  ASSERT_NE(Num(u"Seventh"), nullptr);
  EXPECT_NE(Num(u"Seventh")->NumList(), Num(u"Fresh one")->NumList());
  EXPECT_EQ(Num(u"Seventh")->StartVal(), 7);
  EXPECT_EQ(Num(u"Lists first."), nullptr);
  EXPECT_EQ(Num(u"Between the lists."), nullptr);
}

TEST_F(OdtListsFrames, PicturesAndFramesKeepTheirContent) {
  TQuarnLogPara* inl = ParaWith(doc.Paras(), u"Inline");
  ASSERT_NE(inl, nullptr);
  TQuarnGraphicObj* red = nullptr;
  for (int32_t i = 0; i < inl->Count(); ++i)
    if (inl->GetItems(i)->Type_() == acrtGraphic)
      red = static_cast<TQuarnCharRunGraphic*>(inl->GetItems(i))->Graphic();
  ASSERT_NE(red, nullptr);
  ASSERT_NE(dynamic_cast<TQuarnGraphicPicture*>(red), nullptr);
  EXPECT_NE(static_cast<TQuarnGraphicPicture*>(red)->Picture(), nullptr);
  EXPECT_EQ(red->Wrap(), agowInLine);
  EXPECT_NEAR(red->Width(), 36, 0.1);
  EXPECT_EQ(red->Title(), u"A red square");  // the description before the title
  EXPECT_EQ(inl->GetPlainText().find(u"red"), UString::npos);
  // A text frame is a text box with its paragraphs; the caption frame keeps its picture and
  // caption together.
  auto boxText = [&](const UString& AAnchorText, bool& AHasPicture) {
    TQuarnLogPara* p = ParaWith(doc.Paras(), AAnchorText);
    AHasPicture = false;
    if (!p || !p->Graphics() || p->Graphics()->Count() != 1) return UString(u"<no box>");
    auto* box = dynamic_cast<TQuarnGraphicShape*>(p->Graphics()->Items(0));
    if (!box || !box->TextBox() || !box->TextBox()->Owner()) return UString(u"<no text box>");
    TQuarnLogParas* paras = box->TextBox()->Owner()->Paras();
    for (int32_t i = 0; i < paras->Count(); ++i)
      for (int32_t k = 0; paras->Items(i)->Type_() == alptPara && k < paras->Items(i)->AsPara()->Count(); ++k)
        AHasPicture |= paras->Items(i)->AsPara()->GetItems(k)->Type_() == acrtGraphic;
    return paras->GetPlainText();
  };
  bool picture = false;
  EXPECT_NE(boxText(u"Text beside the box.", picture).find(u"Boxed words."), UString::npos);
  EXPECT_FALSE(picture);
  EXPECT_NE(boxText(u"After the figure.", picture).find(u"Figure 1: A blue band"), UString::npos);
  EXPECT_TRUE(picture);
  EXPECT_EQ(doc.Paras()->GetPlainText().find(u"Boxed words."), UString::npos);  // not in the body text
  // A picture anchored to the page floats beside the first paragraph, which stays the first.
  TQuarnLogPara* first = doc.Paras()->Items(0)->AsPara();
  EXPECT_EQ(first->GetPlainText(), u"Lists first.");
  ASSERT_TRUE(first->Graphics() && first->Graphics()->Count() == 1);
  EXPECT_EQ(first->Graphics()->Items(0)->Title(), u"A picture on the page");
  EXPECT_NEAR(first->Graphics()->Items(0)->PosLeft(), 360, 0.1);
  EXPECT_EQ(first->Graphics()->Items(0)->HorizPosRel(), agohprPage);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

TEST_F(OdtListsFrames, CellBordersAndInsertions) {
  TQuarnTable* table = nullptr;
  for (int32_t i = 0; i < doc.Paras()->Count() && !table; ++i)
    if (doc.Paras()->Items(i)->Type_() == alptTable) table = doc.Paras()->Items(i)->AsTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetRows(0)->Count(), 2);
  TQuarnDocPropBorders* boxed = table->GetCells(0, 0)->Props()->Borders();
  TQuarnDocPropBorders* under = table->GetCells(1, 0)->Props()->Borders();
  ASSERT_TRUE(boxed->Left() && boxed->Top() && boxed->Right() && boxed->Bottom());
  EXPECT_EQ(boxed->Left()->Style(), stbSingle);
  EXPECT_NEAR(boxed->Top()->Width(), 0.5, 0.01);
  EXPECT_TRUE(!under->Left() || !under->Left()->Assigned());
  EXPECT_TRUE(!under->Top() || !under->Top()->Assigned());
  ASSERT_TRUE(under->Bottom());
  EXPECT_NEAR(under->Bottom()->Width(), 1.5, 0.01);
  EXPECT_EQ(under->Bottom()->Color(), 0xFF0000u);
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"Kept");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(Run(p, u"added words")->HasAnyRevision(artInsert));
  EXPECT_FALSE(Run(p, u"Kept ")->HasAnyRevision(artInsert));
  EXPECT_FALSE(Run(p, u" here.")->HasAnyRevision(artInsert));
}

// tests/data/odt/make_lo_fixtures.py: comments, drawing shapes with text, the page, named styles,
// hidden text, a deletion and a bordered cell, as LibreOffice saves them.
struct OdtShapesComments : OdtParts {
  void SetUp() override {
    TQuarnReadODT reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath("odt/shapes_comments.odt")));
  }
  // The text of the text boxes of APara's floating shapes, one per line.
  UString ShapeTexts(TQuarnLogPara* APara) {
    UString all;
    for (int32_t i = 0; APara && APara->Graphics() && i < APara->Graphics()->Count(); ++i) {
      auto* box = dynamic_cast<TQuarnGraphicRotate*>(APara->Graphics()->Items(i));
      if (box && box->TextBox() && box->TextBox()->Owner())
        all += box->TextBox()->Owner()->Paras()->GetPlainText() + u"|";
    }
    return all;
  }
};

TEST_F(OdtShapesComments, CommentsKeepTheirTextAuthorDateAndRange) {
  TQuarnComments* list = doc.Comments();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 2);
  TQuarnComment* ranged = list->Items(0);
  EXPECT_EQ(ranged->Author(), u"Rita Reviewer");
  ASSERT_EQ(ranged->Text().Count(), 2);
  EXPECT_EQ(ranged->Text()[0], u"First remark line.");
  EXPECT_EQ(ranged->Text()[1], u"Second remark line.");
  EXPECT_GT(ranged->DateTime(), 0);
  EXPECT_TRUE(ranged->IsRange());
  EXPECT_EQ(ranged->PlainText(), u"commented span");
  TQuarnComment* point = list->Items(1);
  EXPECT_EQ(point->Author(), u"Pat Point");
  EXPECT_EQ(point->Text().Text().find(u"Just here."), 0u);
  // The remarks are no part of the text they comment.
  EXPECT_EQ(ParaWith(doc.Paras(), u"Before")->GetPlainText().find(u"remark"), UString::npos);
  EXPECT_EQ(ParaWith(doc.Paras(), u"A point")->GetPlainText().find(u"Just"), UString::npos);
  EXPECT_EQ(doc.Paras()->GetPlainText().find(u"Rita"), UString::npos);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

TEST_F(OdtShapesComments, DrawingShapesKeepTheirText) {
  TQuarnLogPara* p = ParaWith(doc.Paras(), u"Shapes follow.");
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->GetPlainText().find(u"Shapes follow. Text after shapes."), UString::npos);
  UString texts = ShapeTexts(p);
  for (const char16_t* t : {u"Words in a custom shape", u"Words in a rectangle", u"Words in an ellipse"})
    EXPECT_NE(texts.find(t), UString::npos) << Utf16ToUtf8(t);
  ASSERT_TRUE(p->Graphics() && p->Graphics()->Count() == 3);
  EXPECT_NEAR(p->Graphics()->Items(1)->PosLeft(), 216, 0.5);
  EXPECT_EQ(p->Graphics()->Items(1)->HorizPosType(), agoptAbsolute);  // at its offset, not aligned
  EXPECT_EQ(p->Graphics()->Items(1)->VertPosRel(), agovprParagraph);
  EXPECT_NEAR(p->Graphics()->Items(1)->Width(), 108, 0.5);
  EXPECT_EQ(p->Graphics()->Items(2)->Type_(), agtEllipse);  // its outline stays an ellipse
  // A shape anchored to the page floats beside the first paragraph, placed on the page.
  TQuarnLogPara* first = doc.Paras()->Items(0)->AsPara();
  EXPECT_EQ(first->GetPlainText(), u"Shapes and comments");
  EXPECT_NE(ShapeTexts(first).find(u"Words on the page"), UString::npos);
  ASSERT_TRUE(first->Graphics() && first->Graphics()->Count() == 1);
  EXPECT_EQ(first->Graphics()->Items(0)->HorizPosRel(), agohprPage);
  EXPECT_NEAR(first->Graphics()->Items(0)->PosTop(), 648, 0.5);
  EXPECT_EQ(doc.Paras()->GetPlainText().find(u"Words in"), UString::npos);  // not in the body text
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// What the producer keeps of the page, the named styles, hidden text, the deletion and the cell
// borders survives its rewriting of the parts.
TEST_F(OdtShapesComments, PageStylesDeletionAndBordersAsTheProducerSavesThem) {
  EXPECT_NEAR(doc.SEP()->PageWidth(), 612, 0.5);
  EXPECT_NEAR(doc.SEP()->PageHeight(), 792, 0.5);
  EXPECT_NEAR(doc.SEP()->MargTop(), 36, 0.5);
  ASSERT_NE(doc.Footers()->Default_(), nullptr);
  TQuarnLogPara* foot = doc.Footers()->Default_()->Paras()->First();
  int pages = 0;
  for (int32_t i = 0; i < foot->Count(); ++i)
    if (auto* f = dynamic_cast<TQuarnCharRunSimpleField*>(foot->GetItems(i)))
      pages += f->SimpField() && f->SimpField()->InstrText().find(u"PAGE") != UString::npos;
  EXPECT_EQ(pages, 1);
  TQuarnLogPara* head = ParaWith(doc.Paras(), u"Shapes and comments");
  ASSERT_NE(head->PAPX()->Style(), nullptr);
  EXPECT_EQ(head->PAPX()->Style()->Name(), u"heading 1");
  EXPECT_TRUE(Run(head, u"Shapes and comments")->GetValidCHPX()->Bold());
  TQuarnLogPara* quote = ParaWith(doc.Paras(), u"Quoted");
  EXPECT_DOUBLE_EQ(quote->PAPX()->IndentLeft(), 72);
  EXPECT_TRUE(Run(quote, u"Quoted ")->GetValidCHPX()->Italic());
  EXPECT_TRUE(Run(quote, u"struck")->GetValidCHPX()->StrikeThrough());
  EXPECT_EQ(Run(quote, u"struck")->GetValidCHPX()->Underline(), oqcuSingle);
  EXPECT_TRUE(Run(quote, u" hidden")->GetValidCHPX()->Hidden());
  EXPECT_FALSE(Run(quote, u"emphasised")->GetValidCHPX()->Hidden());
  TQuarnLogPara* kept = ParaWith(doc.Paras(), u"Kept");
  EXPECT_TRUE(Run(kept, u"removed words")->HasAnyRevision(artDelete));
  TQuarnTable* table = nullptr;
  for (int32_t i = 0; i < doc.Paras()->Count() && !table; ++i)
    if (doc.Paras()->Items(i)->Type_() == alptTable) table = doc.Paras()->Items(i)->AsTable();
  ASSERT_NE(table, nullptr);
  TQuarnDocPropBorders* b = table->GetCells(0, 0)->Props()->Borders();
  ASSERT_TRUE(b->Left() && b->Bottom());
  EXPECT_NEAR(b->Left()->Width(), 0.75, 0.01);
  EXPECT_EQ(b->Bottom()->Color(), 0x0000FFu);
}

// tests/data/odt/make_lo_fixtures.py: the body starts on a title page style of its own, which
// hands the following pages to the default one, as LibreOffice saves it. The title page's footer
// is the first page's and it shows no header; the following pages' parts are the default ones,
// and their layout is the document's page.
TEST(OdtFixtures, TitlePageStyleGivesTheFirstPagesParts) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT(&doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/first_page_master.odt")));
  auto text = [](TQuarnLogDocEditor* APart) {
    if (!APart) return UString(u"(none)");
    UString all;
    for (int32_t i = 0; i < APart->Paras()->Count(); ++i)
      if (APart->Paras()->Items(i)->Type_() == alptPara)
        all += (i ? u"|" : u"") + APart->Paras()->Items(i)->AsPara()->GetPlainText();
    return all;
  };
  EXPECT_EQ(text(doc.Headers()->First()), u"");
  EXPECT_EQ(text(doc.Headers()->Default_()), u"Running head");
  EXPECT_EQ(text(doc.Footers()->First()), u"Title page foot");
  EXPECT_EQ(text(doc.Footers()->Default_()).find(u"Page "), 0u);
  EXPECT_EQ(doc.Headers()->Even(), nullptr);
  EXPECT_EQ(doc.Footers()->Even(), nullptr);
  EXPECT_NEAR(doc.SEP()->MargTop(), 36, 0.5);
  EXPECT_EQ(testing_support::NormalizeSpace(testing_support::ListText(doc.Paras())),
            testing_support::NormalizeSpace("The title page\nThe second page"));
}

// tests/data/odt/make_lo_fixtures.py: each note runs over all its paragraphs, up to the next note's.
TEST(OdtFixtures, NotesKeepAllTheirParagraphs) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT(&doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/note_paragraphs.odt")));
  auto notes = [](const TQuarnFootnotesList* AList) {
    std::vector<UString> out;
    for (int32_t i = 0; i < AList->Count(); ++i) {
      const TQuarnFootnoteItem* n = AList->GetItems(i);
      UString t;
      for (TQuarnLogPara* p = n->StartPara(); p; p = p->Next()) {
        t += (t.empty() ? u"" : u"|") + p->GetPlainText();
        if (p == n->EndPara()) break;
      }
      out.push_back(t);
    }
    return out;
  };
  EXPECT_EQ(notes(doc.FootnotesList()),
            (std::vector<UString>{u"Note first paragraph.|Note second paragraph.|Note third paragraph.",
                                  u"Lone note."}));
  EXPECT_EQ(notes(doc.EndnotesList()), std::vector<UString>{u"Endnote one.|Endnote two."});
  EXPECT_EQ(doc.Paras()->GetPlainText().find(u"Note"), UString::npos);
}

// tests/data/odt/make_print.py: what decides how the text prints. Paragraphs take the default
// paragraph style's spacing and line height (not the document's defaults made for other formats),
// line heights keep their kind, a percentage size scales its parent's, a font face stands for its
// family, and a paragraph in the text whose style names a master page starts a new page.
TEST(OdtFixtures, SpacingLineHeightsFacesAndPageStarts) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT(&doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/print.odt")));
  auto para = [&](const UString& AText) -> TQuarnLogPara* {
    for (int32_t i = 0; i < doc.Paras()->Count(); ++i)
      if (doc.Paras()->Items(i)->Type_() == alptPara &&
          doc.Paras()->Items(i)->AsPara()->GetPlainText() == AText)
        return doc.Paras()->Items(i)->AsPara();
    ADD_FAILURE() << Utf16ToUtf8(AText);
    return nullptr;
  };
  struct Case {
    const char16_t* Text;
    double After;
    TQuarnPAPLineSpacingType Kind;
    double Lines;  // a factor, or lines of 12 points
    bool BreakBefore;
    double Before = 0;
  };
  const Case cases[] = {
      {u"Plain words with small print.", 7.2, aplstMultiple, 1.15, false},
      // Contextual spacing: none between the two paragraphs of its style, the rest kept.
      {u"Item one", 0, aplstMultiple, 1.15, false, 6},
      {u"Item two", 6, aplstMultiple, 1.15, false, 0},
      {u"Tight lines", 0, aplstExactly, 18.0 / 12, false},
      {u"Roomy lines", 7.2, aplstAtLeast, 18.0 / 12, false},
      {u"Second page", 7.2, aplstMultiple, 1.15, true},
      {u"Same page", 14.4, aplstMultiple, 1.15, false},  // an empty master page name changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    TQuarnLogPara* p = para(c.Text);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->PAPX()->GetSpaceAfter(), c.After, 1e-9);
    EXPECT_NEAR(p->PAPX()->GetSpaceBefore(), c.Before, 1e-9);
    EXPECT_EQ(p->PAPX()->GetLineSpacingType(), c.Kind);
    EXPECT_NEAR(p->PAPX()->GetLineSpacing(), c.Lines, 1e-9);
    EXPECT_EQ(p->PAPX()->GetPageBreakBefore(), c.BreakBefore);
  }
  EXPECT_TRUE(para(u"Roomy lines")->PAPX()->GetKeepNext());
  // The body's first paragraph names no master page of its own: no page before it.
  EXPECT_FALSE(para(u"Title")->PAPX()->GetPageBreakBefore());
  // The paragraph naming a master page starts a section on that page: the paragraph before it
  // ends the first section, on the first master page's portrait page; the document (its last
  // section) has the landscape one. The first one's header and footer stand at its margins and
  // its body their heights further in.
  for (int32_t i = 0; i < doc.Paras()->Count(); ++i) {
    if (doc.Paras()->Items(i)->Type_() == alptPara &&
        doc.Paras()->Items(i)->AsPara() != para(u"Roomy lines")) {
      EXPECT_EQ(doc.Paras()->Items(i)->AsPara()->SEP(), nullptr) << i;
    }
  }
  struct Page {
    TQuarnSEP* Sep;
    double Width, Height, Left, Top, Bottom;
  };
  const Page pages[] = {{para(u"Roomy lines")->SEP(), 612, 792, 72, 72 + 36, 72 + 18},
                        {doc.SEP(), 792, 612, 54, 36, 36}};
  for (const Page& pg : pages) {
    ASSERT_NE(pg.Sep, nullptr);
    EXPECT_DOUBLE_EQ(pg.Sep->GetPageWidth(), pg.Width);
    EXPECT_DOUBLE_EQ(pg.Sep->GetPageHeight(), pg.Height);
    EXPECT_DOUBLE_EQ(pg.Sep->GetMargLeft(), pg.Left);
    EXPECT_DOUBLE_EQ(pg.Sep->GetMargRight(), pg.Left);
    EXPECT_DOUBLE_EQ(pg.Sep->GetMargTop(), pg.Top);
    EXPECT_DOUBLE_EQ(pg.Sep->GetMargBottom(), pg.Bottom);
  }
  EXPECT_DOUBLE_EQ(pages[0].Sep->GetMargHeader(), 72);
  EXPECT_DOUBLE_EQ(pages[0].Sep->GetMargFooter(), 72);

  auto run = [](TQuarnLogPara* APara, const UString& AText) -> TQuarnCHPX* {
    for (int32_t i = 0; APara && i < APara->Count(); ++i)
      if (APara->GetItems(i)->GetText() == AText) return APara->GetItems(i)->GetValidCHPX();
    ADD_FAILURE() << Utf16ToUtf8(AText);
    return nullptr;
  };
  TQuarnCHPX* title = run(para(u"Title"), u"Title");
  ASSERT_NE(title, nullptr);
  EXPECT_DOUBLE_EQ(title->GetSize(), 21);  // 150% of its parent's 14 points
  EXPECT_EQ(title->GetFontName(), u"DejaVu Sans");
  TQuarnCHPX* small = run(para(u"Plain words with small print."), u"small print");
  ASSERT_NE(small, nullptr);
  EXPECT_DOUBLE_EQ(small->GetSize(), 5.5);  // 50% of the default 11 points
  EXPECT_EQ(small->GetFontName(), u"DejaVu Serif");
  // The outline style numbers the headings of its levels unless their style names a list style.
  ASSERT_NE(para(u"Title")->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(para(u"Title")->PAPX()->GetNumbering()->Text(), u"%1.");
  EXPECT_EQ(para(u"Unnumbered")->PAPX()->GetNumbering(), nullptr);
  // Capitals are the print's, the letters stay as written.
  TQuarnLogPara* caps = para(u"Say loud and quiet");
  ASSERT_NE(caps, nullptr);
  ASSERT_EQ(caps->Count(), 4);  // "Say ", "loud", " and ", "quiet"
  TQuarnCHPX* loud = caps->GetItems(1)->GetValidCHPX();
  TQuarnCHPX* quiet = caps->GetItems(3)->GetValidCHPX();
  ASSERT_TRUE(loud && quiet);
  EXPECT_TRUE(loud->GetAllCaps());
  EXPECT_FALSE(loud->GetSmallCaps());
  EXPECT_TRUE(quiet->GetSmallCaps());
  EXPECT_FALSE(quiet->GetAllCaps());
}

// tests/data/odt/make_boxes.py: tables take their style's width and alignment and their rows
// their heights; a cell spanning columns is one cell as wide as they are, not one beside cells
// for the places it covers.
TEST(OdtFixtures, TableWidthsAlignmentsRowHeightsAndSpans) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT(&doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/boxes.odt")));
  std::vector<TQuarnTable*> tables;
  for (int32_t i = 0; i < doc.Paras()->Count(); ++i)
    if (doc.Paras()->Items(i)->Type_() == alptTable) tables.push_back(doc.Paras()->Items(i)->AsTable());
  ASSERT_EQ(tables.size(), 4u);
  struct Case {
    TQuarnPapTextAlign Align;
    double Indent;
    TQuarnTAPWidthType WidthType;
    double Width;
  };
  const Case cases[] = {
      {oqptaCenter, 0, atwtPoints, 288},
      {oqptaLeft, 18, atwtPoints, 216},
      {oqptaLeft, 0, atwtPercent, 1},  // between the margins: as wide as the room, not as it says
      {oqptaLeft, 0, atwtPercent, 0.5},
  };
  for (size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(i);
    TQuarnTAPX* tapx = tables[i]->TAPX();
    EXPECT_EQ(tapx->GetAlignment(), cases[i].Align);
    EXPECT_NEAR(tapx->GetIndent(), cases[i].Indent, 1e-9);
    EXPECT_EQ(tapx->GetWidthType(), cases[i].WidthType);
    EXPECT_NEAR(tapx->GetWidth(), cases[i].Width, 1e-9);
    // The margin places the table's border, not its first cell's text.
    EXPECT_TRUE(tables[i]->EdgeAtIndent());
  }
  TQuarnTable* t = tables[0];
  ASSERT_EQ(t->Count(), 2);
  TQuarnTableRow* least = t->GetRows(0);
  TQuarnTableRow* exact = t->GetRows(1);
  EXPECT_NEAR(least->AHeight(), 36, 1e-9);
  EXPECT_FALSE(least->HeightExact());
  EXPECT_NEAR(exact->AHeight(), 18, 1e-9);
  EXPECT_TRUE(exact->HeightExact());
  ASSERT_EQ(least->Count(), 1);
  EXPECT_EQ(least->GetCells(0)->GridSpan(), 2);
  EXPECT_DOUBLE_EQ(least->GetCells(0)->Props()->Width(), 288);
  ASSERT_EQ(exact->Count(), 2);
  EXPECT_DOUBLE_EQ(exact->GetCells(1)->Props()->Width(), 144);
  // Columns given as shares only: widths in those shares, which the table's width scales.
  TQuarnTableRow* shared = tables[3]->GetRows(0);
  ASSERT_EQ(shared->Count(), 2);
  EXPECT_NEAR(shared->GetCells(1)->Props()->Width() / shared->GetCells(0)->Props()->Width(), 3, 1e-9);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// tests/data/odt/make_boxes.py: paragraph borders with their padding (the text stands inside both,
// so the indent grows by them), a double border's width given for the whole of it, backgrounds a
// child style may clear, and tab stops counted from the indent or from the page margin as the
// settings say; an empty list of stops clears the inherited ones.
TEST(OdtFixtures, ParagraphBordersBackgroundsAndTabStops) {
  for (const char* file : {"odt/boxes.odt", "odt/boxes_margin_tabs.odt"}) {
    SCOPED_TRACE(file);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadODT(&doc).LoadFromFile(Utf8ToUtf16(TestDataPath(file)));
    auto para = [&](const UString& AText) -> TQuarnLogPara* {
      for (int32_t i = 0; i < doc.Paras()->Count(); ++i)
        if (doc.Paras()->Items(i)->Type_() == alptPara &&
            doc.Paras()->Items(i)->AsPara()->GetPlainText() == AText)
          return doc.Paras()->Items(i)->AsPara();
      ADD_FAILURE() << Utf16ToUtf8(AText);
      return nullptr;
    };
    TQuarnLogPara* boxed = para(u"Boxed");
    TQuarnLogPara* child = para(u"Boxed child");
    ASSERT_TRUE(boxed && child);
    TQuarnPAPX* b = boxed->PAPX();
    for (TQuarnDocPropBorder* side :
         {b->GetBorderLeft(), b->GetBorderTop(), b->GetBorderRight(), b->GetBorderBottom()}) {
      ASSERT_NE(side, nullptr);
      EXPECT_EQ(side->Style(), stbSingle);
      EXPECT_DOUBLE_EQ(side->Width(), 1.5);
      EXPECT_EQ(side->Color(), 0xFF0000u);
      EXPECT_DOUBLE_EQ(side->Space(), 4);
    }
    EXPECT_DOUBLE_EQ(b->GetIndentLeft(), 36 + 1.5 + 4);
    EXPECT_DOUBLE_EQ(b->GetIndentRight(), 1.5 + 4);
    EXPECT_EQ(b->GetColor(), 0xFFFF00u);

    TQuarnPAPX* c = child->PAPX();
    ASSERT_NE(c->GetBorderBottom(), nullptr);
    EXPECT_EQ(c->GetBorderBottom()->Style(), stbDouble);
    EXPECT_DOUBLE_EQ(c->GetBorderBottom()->Width(), 2);  // one line of three parts
    EXPECT_EQ(c->GetBorderBottom()->Color(), 0x0000FFu);
    EXPECT_DOUBLE_EQ(c->GetBorderBottom()->Space(), 1);
    ASSERT_NE(c->GetBorderLeft(), nullptr);
    EXPECT_EQ(c->GetBorderLeft()->Color(), 0xFF0000u);
    EXPECT_NE(c->GetColor(), 0xFFFF00u);  // transparent

    const double origin = std::string(file) == "odt/boxes.odt" ? 72 : 0;
    TQuarnLogPara* tabbed = nullptr;
    for (int32_t i = 0; i < doc.Paras()->Count(); ++i)
      if (doc.Paras()->Items(i)->Type_() == alptPara &&
          doc.Paras()->Items(i)->AsPara()->GetFileText() == u"one\ttwo\tthree")
        tabbed = doc.Paras()->Items(i)->AsPara();
    ASSERT_NE(tabbed, nullptr);
    TQuarnTabStops* tabs = tabbed->PAPX()->GetTabStops();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Count(), 4);
    struct Stop {
      double Position;
      TQuarnTabStopAlignment Align;
      TQuarnTabStopLeader Leader;
    };
    const Stop stops[] = {{72, atsaLeft, atslNone},
                          {144, atsaCenter, atslDot},
                          {216, atsaRight, atslUnderscore},
                          {288, atsaDecimal, atslNone}};
    for (int32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(tabs->GetItems(i)->Position(), stops[i].Position + origin, 1e-9);
      EXPECT_EQ(tabs->GetItems(i)->Alignment(), stops[i].Align);
      EXPECT_EQ(tabs->GetItems(i)->Leader(), stops[i].Leader);
    }
    TQuarnTabStops* none = para(u"no stops")->PAPX()->GetTabStops();
    EXPECT_TRUE(!none || none->Count() == 0);
  }
}

// tests/data/odt/make_outlines.py: a custom shape draws the outline its path and equations give,
// mirrored as its geometry says, with or without text (the text keeps its box); a path the
// outline has no like of leaves the shape its box, and an equation's reference to itself counts as
// 0 (the reader does not loop). A frame
// naming no width is its text box's least width, or its share of the text's width.
TEST(OdtFixtures, CustomShapesDrawTheirOutlinesAndFramesTakeTheirWidths) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT(&doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/outlines.odt")));
  ASSERT_GE(doc.Paras()->Count(), 4);
  auto graphics = [&](int32_t APara) {
    TQuarnLogPara* p = doc.Paras()->Items(APara)->AsPara();
    return p && p->Graphics() ? p->Graphics()->Count() : 0;
  };
  auto shape = [&](int32_t APara, int32_t AIndex) {
    return dynamic_cast<TQuarnGraphicShape*>(doc.Paras()->Items(APara)->AsPara()->Graphics()->Items(AIndex));
  };
  // The outline's commands and their points, "m10800,0 l13300,8300,... x e".
  auto outline = [](TQuarnGraphicShape* AShape) {
    std::string out;
    TQuarnGrShapePath& path = AShape->ShapeType()->Path();
    for (int32_t i = 0; i < path.Count(); ++i) {
      const TQuarnGrShapePathItem* item = path.GetItems(i);
      out += i ? " " : "";
      out += item->Command() == agspcMoveTo   ? "m"
             : item->Command() == agspcLineTo ? "l"
             : item->Command() == agspcClose  ? "x"
             : item->Command() == agspcEnd    ? "e"
                                              : "?";
      for (int32_t k = 0; k < item->Coords().Count(); ++k)
        out += (k ? "," : "") + std::to_string(item->Coords().Items(k)->FX.Val) + "," +
               std::to_string(item->Coords().Items(k)->FY.Val);
    }
    return out;
  };
  ASSERT_EQ(graphics(0), 1);
  ASSERT_NE(shape(0, 0), nullptr);
  EXPECT_EQ(
      outline(shape(0, 0)),
      "m10800,0 l13300,8300,21600,8300,14900,13400,17400,21600,10800,16600,4200,21600,6700,13400,0,8300,"
      "8300,8300 x e");
  ASSERT_EQ(graphics(1), 1);
  TQuarnGraphicShape* arrow = shape(1, 0);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(outline(arrow), "m21600,5400 l5400,5400,5400,0,0,10800,5400,21600,5400,16200,21600,16200 x e");
  ASSERT_TRUE(arrow->TextBox() && arrow->TextBox()->Owner());
  EXPECT_EQ(Trim(arrow->TextBox()->Owner()->Paras()->GetPlainText()), u"Go");
  EXPECT_NEAR(arrow->Width(), 144, 0.01);
  ASSERT_EQ(graphics(2), 2);
  ASSERT_NE(shape(2, 1), nullptr);
  EXPECT_EQ(outline(shape(2, 1)), "m0,0 l1,21600,0,21600 x e");
  ASSERT_EQ(graphics(3), 2);
  EXPECT_NEAR(doc.Paras()->Items(3)->AsPara()->Graphics()->Items(0)->Width(), 216, 0.01);
  // The share is the layout's to work out on the page the frame stands on.
  EXPECT_NEAR(doc.Paras()->Items(3)->AsPara()->Graphics()->Items(1)->PercentWidth(), 0.5, 1e-9);
  EXPECT_EQ(doc.Paras()->Items(3)->AsPara()->Graphics()->Items(1)->WidthRel(), agowrMargin);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// tests/data/odt/make_outlines.py: a connector's markers become its arrow heads, of the look the
// marker's name tells, sized against the line's width, or 0.7mm for a thinner line (a 6pt end of
// a 1pt line is medium, a 0.15in one wide, and half as long again, long); a straight connector
// keeps its heads too.
TEST(OdtFixtures, ConnectorMarkersBecomeArrowHeads) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadODT(&doc).LoadFromFile(Utf8ToUtf16(TestDataPath("odt/outlines.odt")));
  ASSERT_GE(doc.Paras()->Count(), 5);
  TQuarnLogPara* p = doc.Paras()->Items(4)->AsPara();
  ASSERT_TRUE(p && p->Graphics() && p->Graphics()->Count() == 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* shape = dynamic_cast<TQuarnGraphicShape*>(p->Graphics()->Items(i));
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->StartArrow(), nullptr);
    ASSERT_NE(shape->EndArrow(), nullptr);
    EXPECT_EQ(shape->StartArrow()->Head(), agahOval);
    EXPECT_EQ(shape->StartArrow()->Width(), agawMedium);
    EXPECT_EQ(shape->StartArrow()->Length(), agalMedium);
    EXPECT_EQ(shape->EndArrow()->Head(), agahBlock);
    EXPECT_EQ(shape->EndArrow()->Width(), agawWide);
    EXPECT_EQ(shape->EndArrow()->Length(), agalLong);
    EXPECT_FALSE(shape->Filled());
  }
}

}  // namespace
}  // namespace quarn
