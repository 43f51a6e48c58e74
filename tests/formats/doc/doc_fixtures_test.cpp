// Word 97-2003 files written by an independent producer (tests/data/doc/make_fixtures.sh): the
// reader's text matches what independent extractors read from the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "editor/log_editor.h"
#include "formats/doc/doc_reader.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "support/doc_text.h"
#include "support/model_invariants.h"
#include "support/test_data.h"

namespace quarn {
namespace {

using testing_support::ListText;
using testing_support::NormalizeSpace;

TEST(DocFixtures, TextMatchesIndependentExtractors) {
  struct Case {
    const char* Doc;
    const char* Reference;
  } cases[] = {
      {"doc/formats.doc", "doc/formats.antiword.txt"},
      {"doc/formats.doc", "doc/formats.catdoc.txt"},
      // The extractors draw tables and field codes their own ways; the same source's ODT text
      // has the cells one per line and the link's result only.
      {"doc/structure.doc", "odt/structure.etree.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reference);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath(c.Doc)));
    std::string reference = ReadTestFile(TestDataPath(c.Reference));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(NormalizeSpace(ListText(doc.Paras())), NormalizeSpace(reference));
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

// The fuzz target's seeds from the test builder: layouts other writers produce (runs that miss or
// overlap the text, pages out of order, capitalised stream names, fast saves, sections, tracked
// changes). Each loads into a sound document with text.
TEST(DocFixtures, TheBuiltSeedsLoad) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& e : std::filesystem::directory_iterator(TestDataPath("doc/seeds")))
    seeds.push_back(e.path());
  EXPECT_GE(seeds.size(), 10u);
  for (const auto& path : seeds) {
    SCOPED_TRACE(path.filename().string());
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(path.string()));
    EXPECT_GT(doc.GetFileText().size(), 2u);
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

TEST(DocFixtures, FormatsSurviveTheRoundTripThroughTheProducer) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/formats.doc")));
  auto para = [&](int32_t i) { return doc.Paras()->Items(i)->AsPara(); };
  auto run = [&](int32_t APara, const char16_t* AText) -> TQuarnCharRun* {
    for (int32_t i = 0; i < para(APara)->Count(); ++i)
      if (para(APara)->GetItems(i)->GetText() == AText) return para(APara)->GetItems(i);
    return nullptr;
  };
  ASSERT_GE(doc.Paras()->Count(), 7);
  EXPECT_EQ(para(1)->PAPX()->GetAlignment(), oqptaCenter);
  ASSERT_NE(run(1, u"bold"), nullptr);
  EXPECT_TRUE(run(1, u"bold")->CHPX()->GetBold());
  ASSERT_NE(run(1, u"dark red large"), nullptr);
  EXPECT_DOUBLE_EQ(run(1, u"dark red large")->CHPX()->GetSize(), 18.0);
  EXPECT_EQ(run(1, u"dark red large")->CHPX()->GetColor(), 0x800000u);
  ASSERT_NE(run(1, u"underlined mono"), nullptr);
  EXPECT_EQ(run(1, u"underlined mono")->CHPX()->GetUnderline(), oqcuSingle);
  EXPECT_EQ(run(1, u"underlined mono")->CHPX()->GetFontName(), u"DejaVu Sans Mono");
  // The producer writes indents with the later modifiers (0x845E, 0x845D).
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetIndentLeft(), 72.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetIndentRight(), 36.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetSpaceBefore(), 12.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetSpaceAfter(), 6.0);
  TQuarnDocPropBorder* top = para(3)->PAPX()->GetBorderTop();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Style(), stbDouble);
  EXPECT_EQ(top->Color(), 0x112233u);
  EXPECT_EQ(para(3)->PAPX()->GetColor(), 0xFFFF00u);
  EXPECT_EQ(para(5)->PAPX()->GetAlignment(), oqptaJustify);
}

// The producer keeps most formatting in styles: each paragraph and run takes its paragraph
// style's properties (through the styles it is based on), a run's character style and its own
// modifiers over them; text without a style's size takes the format's 10 points.
TEST(DocFixtures, StylesReachParagraphsAndRuns) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/styles.doc")));
  ASSERT_GE(doc.Paras()->Count(), 4);
  auto para = [&](int32_t i) { return doc.Paras()->Items(i)->AsPara(); };
  auto chpx = [&](int32_t APara, const char16_t* AText) -> const TQuarnCHPX* {
    for (int32_t i = 0; i < para(APara)->Count(); ++i)
      if (para(APara)->GetItems(i)->GetText() == AText) return para(APara)->GetItems(i)->CHPX();
    return nullptr;
  };
  struct Case {
    int32_t Para;
    const char16_t* Text;
    const char16_t* Font;
    double Size;
    bool Bold, Italic;
  } cases[] = {
      {0, u"A styled title", u"Liberation Sans", 20, true, false},
      {1, u"Body text in the normal style with ", u"Liberation Serif", 11, false, false},
      {1, u"code words", u"DejaVu Sans Mono", 9, false, false},
      {2, u"An italic quotation, one and a half lines apart, with an ", u"Liberation Serif", 12, false, true},
      {2, u"upright", u"Liberation Serif", 12, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    const TQuarnCHPX* x = chpx(c.Para, c.Text);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetFontName(), c.Font);
    EXPECT_DOUBLE_EQ(x->GetSize(), c.Size);
    EXPECT_EQ(x->GetBold(), c.Bold);
    EXPECT_EQ(x->GetItalic(), c.Italic);
  }
  ASSERT_NE(chpx(1, u"marked"), nullptr);
  EXPECT_EQ(chpx(1, u"marked")->GetSubSuperscript(), oqcssSuperscript);
  EXPECT_TRUE(chpx(1, u"marked")->GetSmallCaps());
  EXPECT_TRUE(chpx(1, u"marked")->GetStrikeThrough());
  // The paragraph styles: alignment and space after; indents with a first line and a hanging
  // one; one and a half lines; a page break before. The Normal style adds no space.
  EXPECT_EQ(para(0)->PAPX()->GetAlignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(para(0)->PAPX()->GetSpaceAfter(), 9.0);
  EXPECT_DOUBLE_EQ(para(1)->PAPX()->GetSpaceAfter(), 0.0);
  EXPECT_DOUBLE_EQ(para(1)->PAPX()->GetLineSpacing(), 1.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetIndentLeft(), 36.0);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetIndentFirstLine(), 18.0);
  EXPECT_EQ(para(2)->PAPX()->GetLineSpacingType(), aplstMultiple);
  EXPECT_DOUBLE_EQ(para(2)->PAPX()->GetLineSpacing(), 1.5);
  EXPECT_DOUBLE_EQ(para(3)->PAPX()->GetIndentLeft(), 72.0);
  EXPECT_DOUBLE_EQ(para(3)->PAPX()->GetIndentHanging(), 36.0);
  EXPECT_TRUE(para(3)->PAPX()->GetPageBreakBefore());
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// Numbered and bulleted paragraphs take their list's level: its label, format, start and indents.
// The list definitions' levels lie past the size the file gives their table.
TEST(DocFixtures, ListParagraphsTakeTheirLevels) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/lists.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 6);
  auto num = [&](int32_t i) {
    const TQuarnPAPX* p = doc.Paras()->Items(i)->AsPara()->PAPX();
    return p ? p->GetNumbering() : nullptr;
  };
  struct Case {
    int32_t Para;
    int32_t Level;
    TQuarnNumberingStyleType Style;
    const char16_t* Text;
    int32_t Start;
  } cases[] = {
      {1, 0, anstDecimal, u"%1.", 3},
      {2, 1, anstLowerLetter, u"%1.%2)", 1},
      {3, 0, anstDecimal, u"%1.", 3},
      {4, 0, anstBullet, u"\u2022", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Para);
    const TQuarnNumbering* n = num(c.Para);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Level(), c.Level);
    EXPECT_EQ(n->Style(), c.Style);
    EXPECT_EQ(n->Text(), c.Text);
    if (c.Style != anstBullet) {
      EXPECT_EQ(n->StartVal(), c.Start);
    }
    ASSERT_NE(n->PAPX(), nullptr);
    EXPECT_DOUBLE_EQ(n->PAPX()->GetIndentLeft(), 36.0 * (c.Level + 1));
    EXPECT_DOUBLE_EQ(n->PAPX()->GetIndentHanging(), 18.0);
  }
  // One list counts on through both numbered items; the bullets are a list of their own.
  EXPECT_EQ(num(1)->NumList(), num(3)->NumList());
  EXPECT_NE(num(1)->NumList(), num(4)->NumList());
  EXPECT_EQ(num(0), nullptr);
  EXPECT_EQ(num(5), nullptr);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// Right-to-left paragraphs (their own or their style's) are read as such, and their alignment
// names the start or end side whichever of the two modifiers (the page's left or right, or the
// start or end) comes last.
TEST(DocFixtures, RightToLeftParagraphsAlignToTheirStart) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/rtl.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 7);
  struct Case {
    bool RTL;
    TQuarnPapTextAlign Align;
  } cases[] = {
      {false, oqptaLeft},  {true, oqptaLeft}, {true, oqptaRight}, {true, oqptaCenter},
      {false, oqptaRight}, {true, oqptaLeft}, {true, oqptaRight},
  };
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const TQuarnLogPara* para = doc.Paras()->Items(i)->AsPara();
    EXPECT_EQ(para->ReadPAPX()->RTL(), cases[i].RTL);
    EXPECT_EQ(para->ReadPAPX()->GetAlignment(), cases[i].Align);
  }
}

// A bullet of a symbol font that has no plain equivalent (Wingdings' round one) keeps its font,
// without which it has no glyph; the common bullet of a symbol font becomes the bullet character
// and needs none.
TEST(DocFixtures, SymbolBulletsKeepTheirFont) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/symbolbullets.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 4);
  auto level = [&](int32_t i) {
    const TQuarnPAPX* p = doc.Paras()->Items(i)->AsPara()->PAPX();
    return p ? p->GetNumbering() : nullptr;
  };
  const TQuarnNumbering* round = level(1);
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->Style(), anstBullet);
  EXPECT_EQ(round->Text(), u"\uf06c");
  ASSERT_NE(round->CHPX(), nullptr);
  EXPECT_EQ(round->CHPX()->GetFontName(), u"Wingdings");
  const TQuarnNumbering* common = level(2);
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->Text(), u"\u2022");
  ASSERT_NE(common->CHPX(), nullptr);
  UString font;
  EXPECT_FALSE(common->CHPX()->GetValue(oqciFontName, font));
}

// An inline picture (a PNG kept in the "Data" stream) stands between the text around it at the
// size it is shown at (2 by 1 inches), not its own (8 by 4 pixels).
TEST(DocFixtures, InlinePicturesStandInTheText) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/picture.doc")));
  ASSERT_GE(doc.Paras()->Count(), 1);
  TQuarnLogPara* p = doc.Paras()->Items(0)->AsPara();
  std::vector<std::string> kinds;
  const TQuarnGraphicObj* graphic = nullptr;
  for (int32_t i = 0; i < p->Count(); ++i) {
    TQuarnCharRun* r = p->GetItems(i);
    if (r->Type_() == acrtGraphic) {
      kinds.push_back("picture");
      graphic = static_cast<TQuarnCharRunGraphic*>(r)->Graphic();
    } else {
      kinds.push_back(Utf16ToUtf8(r->GetText()));
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"Before ", "picture", " after."}));
  ASSERT_NE(graphic, nullptr);
  EXPECT_NEAR(graphic->Width(), 144.0, 0.1);
  EXPECT_NEAR(graphic->Height(), 72.0, 0.1);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// TIFF pictures (tests/data/doc/make_tiff_pictures.py) are shown as the others are: one in the
// text, one floating at its paragraph, each the 8 by 4 pixels of its TIFF.
TEST(DocFixtures, TiffPicturesAreShown) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/tiffpictures.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 2);
  std::vector<TQuarnPicture*> shown;
  TQuarnLogPara* inText = doc.Paras()->Items(0)->AsPara();
  for (int32_t i = 0; i < inText->Count(); ++i)
    if (inText->GetItems(i)->Type_() == acrtGraphic)
      if (auto* picture = dynamic_cast<TQuarnGraphicPicture*>(
              static_cast<TQuarnCharRunGraphic*>(inText->GetItems(i))->Graphic()))
        shown.push_back(picture->Picture());
  TQuarnGraphicObjList* floating = doc.Paras()->Items(1)->AsPara()->Graphics();
  ASSERT_TRUE(floating && floating->Count() == 1);
  auto* picture = dynamic_cast<TQuarnGraphicPicture*>(floating->GetItems(0));
  ASSERT_NE(picture, nullptr);
  shown.push_back(picture->Picture());
  ASSERT_EQ(shown.size(), 2u);
  for (TQuarnPicture* p : shown) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->OrigType(), aptTIF);
    EXPECT_EQ(p->Width(), 8);
    EXPECT_EQ(p->Height(), 4);
  }
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// A picture record whose size runs past its picture, or of a kind not read (here a PICT), is
// left out; the text around it stays.
TEST(DocFixtures, ADamagedPictureIsLeftOut) {
  const std::string bytes = ReadTestFile(TestDataPath("doc/picture.doc"));
  const size_t png = bytes.find("\x89PNG");
  ASSERT_NE(png, std::string::npos);
  // The picture record's header (8 bytes), identifier (16) and tag byte come before the data.
  const size_t header = png - 25;
  struct Case {
    const char* Name;
    size_t At;
    std::string Bytes;
  } cases[] = {
      {"record size past the picture", header + 4, std::string("\xF0\xFF\xFF\x7F", 4)},
      {"a record of another kind", header + 2, std::string("\x1C\xF0", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string spoilt = bytes;
    spoilt.replace(c.At, c.Bytes.size(), c.Bytes);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromBytes(spoilt, u"spoilt.doc");
    TQuarnLogPara* p = doc.Paras()->Items(0)->AsPara();
    for (int32_t i = 0; i < p->Count(); ++i) EXPECT_NE(p->GetItems(i)->Type_(), acrtGraphic);
    EXPECT_EQ(p->GetFileText(), u"Before  after.");
  }
}

// The first section's headers and footers: the running ones, and the title page's header, whose
// footer is empty. Each story's own closing mark makes no paragraph.
TEST(DocFixtures, HeadersAndFootersOfTheFirstSection) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/headers.doc")));
  // Each paragraph's text followed by a line end.
  auto text = [](const TQuarnLogDocEditor* APart) {
    return APart ? Utf16ToUtf8(APart->Paras()->GetPlainText()) : std::string("<none>");
  };
  EXPECT_EQ(text(doc.Headers()->Default_()), "Running header\r\n");
  EXPECT_EQ(text(doc.Footers()->Default_()), "Running footer\r\nSecond footer line\r\n");
  EXPECT_EQ(text(doc.Headers()->First()), "Title page header\r\n");
  EXPECT_EQ(text(doc.Footers()->First()), "\r\n");
  EXPECT_EQ(doc.Headers()->Even(), nullptr);
  EXPECT_TRUE(doc.SEP()->TitlePg());
  EXPECT_EQ(Utf16ToUtf8(doc.Paras()->GetPlainText()), "The first page.\r\nThe second page.\r\n");
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// The one header set is the one over most of the body (make_cover_sections.py): a one-paragraph
// cover with a header of its own and no footer, the long body with its header and footer, and a
// short appendix with a header of its own that keeps the body's footer. The cover and the
// appendix showed other headers than the set's, and the cover no footer: their pages go without.
TEST(DocFixtures, TheHeaderSetIsTheOneOverMostOfTheBody) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/cover_sections.doc")));
  auto text = [](const TQuarnLogDocEditor* APart) {
    return APart ? Utf16ToUtf8(APart->Paras()->GetPlainText()) : std::string("<none>");
  };
  EXPECT_EQ(text(doc.Headers()->Default_()), "Body header\r\n");
  EXPECT_EQ(text(doc.Footers()->Default_()), "Body footer\r\n");
  EXPECT_EQ(doc.Headers()->First(), nullptr);
  std::vector<const TQuarnSEP*> seps;
  for (int32_t i = 0; i < doc.Paras()->Count(); ++i)
    if (const TQuarnSEP* sep = doc.Paras()->Items(i)->AsPara()->SEP()) seps.push_back(sep);
  seps.push_back(doc.SEP());
  ASSERT_EQ(seps.size(), 3u);
  const int header = QuarnHdrFtrBit(true, 1), footer = QuarnHdrFtrBit(false, 1);
  struct Case {
    const char* Name;
    int Other, None;
  } cases[] = {{"cover", header | footer, footer}, {"body", 0, 0}, {"appendix", header, 0}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(seps[i]->OtherHdrFtr(), cases[i].Other);
    EXPECT_EQ(seps[i]->NoHdrFtr(), cases[i].None);
  }
}

// A section mark ends its paragraph, which carries the section's page and its own paragraph
// properties (the first is centred with space before); the document's page is the last section's.
// Neither section mark becomes a page break run.
TEST(DocFixtures, SectionsKeepTheirOwnPages) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/sections.doc")));
  std::vector<const TQuarnSEP*> seps;
  int32_t turned = -1, marks = -1;
  for (int32_t i = 0; i < doc.Paras()->Count(); ++i) {
    TQuarnLogPara* p = doc.Paras()->Items(i)->AsPara();
    if (p->SEP()) {
      seps.push_back(p->SEP());
      marks = i;
    }
    if (p->GetPlainText() == u"A turned page with a wide left margin.") turned = i;
    for (int32_t k = 0; k < p->Count(); ++k) EXPECT_FALSE(p->GetItems(k)->IsPageBreak());
  }
  ASSERT_EQ(seps.size(), 1u);
  EXPECT_LT(marks, turned);
  const TQuarnPAPX* papx = doc.Paras()->Items(marks)->AsPara()->PAPX();
  ASSERT_NE(papx, nullptr);
  EXPECT_EQ(papx->GetAlignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(papx->GetSpaceBefore(), 18.0);
  struct Case {
    const char* Name;
    const TQuarnSEP* Sep;
    double Width, Height, Left, Top;
  } cases[] = {{"first section", seps[0], 612, 792, 72, 72}, {"last section", doc.SEP(), 792, 612, 144, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_DOUBLE_EQ(c.Sep->PageWidth(), c.Width);
    EXPECT_DOUBLE_EQ(c.Sep->PageHeight(), c.Height);
    EXPECT_DOUBLE_EQ(c.Sep->MargLeft(), c.Left);
    EXPECT_DOUBLE_EQ(c.Sep->MargTop(), c.Top);
  }
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

// A section of three columns keeps them, of equal width with the space the file gives between
// them; the section before it has none.
TEST(DocFixtures, SectionsKeepTheirColumns) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/columns.doc")));
  const TQuarnSEP* first = nullptr;
  for (int32_t i = 0; i < doc.Paras()->Count() && !first; ++i) first = doc.Paras()->Items(i)->AsPara()->SEP();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Cols()->Count(), 0);
  ASSERT_NE(doc.SEP(), nullptr);
  const TQuarnSEPCols* cols = doc.SEP()->Cols();
  ASSERT_EQ(cols->Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(cols->GetItems(i)->Space(), 18.0);
    EXPECT_DOUBLE_EQ(cols->GetItems(i)->Width(), (468.0 - 2 * 18.0) / 3);
  }
}

// Word art shows its text along its path in the face it names, with its fill; a box turned by
// 270 degrees takes its own width and height about the centre of its anchor, whose edges are
// turned a quarter.
TEST(DocFixtures, WordArtAndTurnedShapes) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/wordart.doc")));
  ASSERT_GE(doc.Paras()->Count(), 1);
  TQuarnGraphicObjList* shapes = doc.Paras()->Items(0)->AsPara()->Graphics();
  ASSERT_TRUE(shapes && shapes->Count() == 2);
  auto* art = dynamic_cast<TQuarnGraphicShape*>(shapes->GetItems(0));
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->TextPath(), u"SAMPLE");
  EXPECT_EQ(art->TextPathFont(), u"Liberation Serif");
  EXPECT_FALSE(art->IsWatermark());
  EXPECT_EQ(art->FillColor(), 0xC0C0C0u);
  EXPECT_EQ(art->Angle(), 0);
  auto* turned = dynamic_cast<TQuarnGraphicRotate*>(shapes->GetItems(1));
  ASSERT_NE(turned, nullptr);
  EXPECT_NEAR(std::fmod(turned->Angle() + 4 * std::numbers::pi, 2 * std::numbers::pi), std::numbers::pi / 2,
              1e-9);
  EXPECT_DOUBLE_EQ(turned->Width(), 144);
  EXPECT_DOUBLE_EQ(turned->Height(), 72);
  EXPECT_DOUBLE_EQ(turned->PosLeft(), 36);
  EXPECT_DOUBLE_EQ(turned->PosTop(), 252);
}

// A header's text box floats at its header paragraph with its own text, as a main text's does.
TEST(DocFixtures, HeaderTextBoxesFloatWithTheirOwnText) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/headerbox.doc")));
  TQuarnLogDocEditor* header = doc.Headers()->Default_();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(Utf16ToUtf8(header->Paras()->GetPlainText()), "Header line\r\n");
  EXPECT_EQ(Utf16ToUtf8(doc.Paras()->GetPlainText()), "The body text.\r\n");
  TQuarnGraphicObjList* list = header->Paras()->Items(0)->AsPara()->Graphics();
  ASSERT_TRUE(list && list->Count() == 1);
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(list->GetItems(0));
  ASSERT_TRUE(shape && shape->TextBox());
  ASSERT_EQ(doc.TextBoxes()->Count(), 1);
  EXPECT_EQ(shape->TextBox()->Owner(), doc.TextBoxes()->GetItems(0));
  EXPECT_EQ(Utf16ToUtf8(doc.TextBoxes()->GetItems(0)->Paras()->GetPlainText()), "Boxed in the header.\r\n");
  EXPECT_DOUBLE_EQ(shape->Width(), 144);
  EXPECT_NEAR(shape->Height(), 36, 0.5);  // the producer rounds it to 712 twips
  EXPECT_TRUE(testing_support::ModelInvariants(header->Paras()));
}

// Each section keeps its page numbers' format and, where it starts them again, the first number;
// sections that do neither (the sections fixture's) count on in decimals.
TEST(DocFixtures, SectionsKeepTheirPageNumbers) {
  struct Case {
    const char* Doc;
    int32_t FirstFormat, FirstStart, LastFormat, LastStart;
  } cases[] = {{"doc/pagenumbers.doc", 2, 3, 3, 1}, {"doc/sections.doc", -1, -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Doc);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromFile(Utf8ToUtf16(TestDataPath(c.Doc)));
    const TQuarnSEP* first = nullptr;
    for (int32_t i = 0; i < doc.Paras()->Count() && !first; ++i)
      first = doc.Paras()->Items(i)->AsPara()->SEP();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PageNumberFormat(), c.FirstFormat);
    EXPECT_EQ(first->PageNumberStart(), c.FirstStart);
    EXPECT_EQ(doc.SEP()->PageNumberFormat(), c.LastFormat);
    EXPECT_EQ(doc.SEP()->PageNumberStart(), c.LastStart);
  }
  // The footer's page number stays a page field, showing the number it was saved with until laid
  // out, so each page prints its own number in its section's format.
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/pagenumbers.doc")));
  ASSERT_NE(doc.Footers()->Default_(), nullptr);
  TQuarnLogPara* footer = doc.Footers()->Default_()->Paras()->Items(0)->AsPara();
  std::vector<std::string> runs;
  for (int32_t i = 0; i < footer->Count(); ++i) {
    TQuarnCharRun* r = footer->GetItems(i);
    const auto* field = r->Type_() == acrtSimpleField ? static_cast<TQuarnCharRunSimpleField*>(r) : nullptr;
    runs.push_back((field && field->SimpField()->Type_() == asftPage ? "PAGE:" : "") +
                   Utf16ToUtf8(r->GetText()));
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"Page ", "PAGE:iii"}));
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Footers()->Default_()->Paras()));
}

// Complex-script text keeps its own size, bold and italic, which it prints with in place of the
// run's; a bold Latin run leaves them alone (the producer gives every run a size for them).
TEST(DocFixtures, ComplexScriptsKeepTheirOwnSizeAndStyle) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/complex.doc")));
  ASSERT_GE(doc.Paras()->Count(), 2);
  struct Case {
    int32_t Para;
    double Size, SizeCs;
    bool Bold, BoldCs, ItalicCs;
  } cases[] = {{0, 10, 16, false, true, true}, {1, 10, 12, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Para);
    const TQuarnCHPX* chpx = doc.Paras()->Items(c.Para)->AsPara()->GetItems(0)->CHPX();
    ASSERT_NE(chpx, nullptr);
    double sizeCs = 0;
    chpx->GetValue(oqciSizeCs, sizeCs);
    EXPECT_DOUBLE_EQ(chpx->GetSize(), c.Size);
    EXPECT_DOUBLE_EQ(sizeCs, c.SizeCs);
    EXPECT_EQ(chpx->GetBold(), c.Bold);
    EXPECT_EQ(chpx->GetAsBoolean(oqciBoldCs), c.BoldCs);
    EXPECT_EQ(chpx->GetAsBoolean(oqciItalicCs), c.ItalicCs);
  }
}

// A paragraph's mark keeps its formatting (its style's, as the producer gives it): an empty
// paragraph is as tall as its style's text, and a list label is formatted as its paragraph's
// text rather than in the document's default font.
TEST(DocFixtures, ParagraphMarksKeepTheirFormatting) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/marks.doc")));
  ASSERT_GE(doc.Paras()->Count(), 3);
  auto mark = [&](int32_t i) -> const TQuarnCHPX* {
    const TQuarnPAPX* papx = doc.Paras()->Items(i)->AsPara()->PAPX();
    return papx ? papx->CHPX() : nullptr;
  };
  ASSERT_NE(mark(0), nullptr);
  EXPECT_DOUBLE_EQ(mark(0)->GetSize(), 20.0);
  ASSERT_NE(mark(1), nullptr);
  EXPECT_NE(doc.Paras()->Items(1)->AsPara()->PAPX()->GetNumbering(), nullptr);
  EXPECT_DOUBLE_EQ(mark(1)->GetSize(), 13.0);
  EXPECT_EQ(mark(1)->GetFontName(), u"DejaVu Serif");
  EXPECT_EQ(mark(1)->GetColor(), 0x2E74B5u);
}

// The distance between default tab stops is the file's (three quarters of an inch here), not
// the model's default.
TEST(DocFixtures, DefaultTabStopsKeepTheirDistance) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/marks.doc")));
  ASSERT_NE(doc.DOP(), nullptr);
  EXPECT_DOUBLE_EQ(doc.DOP()->TabWidth(), 54.0);
}

// Character spacing (room after each character, negative to condense) and shading behind the
// text reach the runs that carry them, and no other.
TEST(DocFixtures, RunSpacingAndShadingReachTheirRuns) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/marks.doc")));
  ASSERT_GE(doc.Paras()->Count(), 3);
  const TQuarnLogPara* para = doc.Paras()->Items(2)->AsPara();
  struct Case {
    const char16_t* Text;
    double Spacing;  // 0: none given
    bool Shaded;
  } cases[] = {
      {u"Plain ", 0, false}, {u"spaced", 2.0, false}, {u"condensed", -0.5, false}, {u"shaded", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    const TQuarnCharRun* run = nullptr;
    for (int32_t i = 0; i < para->Count(); ++i)
      if (para->GetItems(i)->GetText() == c.Text) run = para->GetItems(i);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->CHPX(), nullptr);
    double spacing = 0;
    EXPECT_EQ(run->CHPX()->GetValue(oqciCharSpacing, spacing), c.Spacing != 0);
    EXPECT_DOUBLE_EQ(spacing, c.Spacing);
    EXPECT_EQ(run->CHPX()->Find(oqciFillColor) >= 0, c.Shaded);
    if (c.Shaded) {
      EXPECT_EQ(run->CHPX()->GetFillColor(), 0xE6E6E6u);
    }
  }
}

// Number formats beyond roman and letters (zero-padded, ordinal) count in decimals with their
// extended style, which prints them.
TEST(DocFixtures, ListLevelsKeepTheirExtendedNumberFormats) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/numberformats.doc")));
  ASSERT_GE(doc.Paras()->Count(), 2);
  const TQuarnNumberingStyleExType expected[] = {anstxDecimalZero, anstxOrdinal};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TQuarnPAPX* papx = doc.Paras()->Items(i)->AsPara()->PAPX();
    const TQuarnNumbering* n = papx ? papx->GetNumbering() : nullptr;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Style(), anstDecimal);
    EXPECT_EQ(n->StyleEx(), expected[i]);
  }
}

// Footnotes: each reference stands in the main text where its reference character was, linked
// to its note, whose paragraphs (all of them) are in the notes with the note's mark first, raised
// as the reference character it stands for is.
TEST(DocFixtures, FootnotesGoToTheNotes) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/notes.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 2);
  TQuarnLogPara* p = doc.Paras()->Items(0)->AsPara();
  std::vector<std::string> kinds;
  std::vector<TQuarnCharRunFootnote*> refs;
  for (int32_t i = 0; i < p->Count(); ++i) {
    TQuarnCharRun* r = p->GetItems(i);
    if (r->Type_() == acrtFootnoteRef) {
      kinds.push_back("<ref>");
      refs.push_back(static_cast<TQuarnCharRunFootnote*>(r));
    } else {
      kinds.push_back(Utf16ToUtf8(r->GetText()));
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"One", "<ref>", " and two", "<ref>", " notes."}));
  EXPECT_EQ(Utf16ToUtf8(doc.Footnotes()->Paras()->GetPlainText()),
            "The first note.\r\nThe second note,\r\nin two paragraphs.\r\n");
  ASSERT_EQ(doc.FootnotesList()->Count(), 2);
  ASSERT_EQ(refs.size(), 2u);
  const char16_t* firsts[] = {u"The first note.", u"The second note,"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* item = static_cast<TQuarnFootnoteItem*>(refs[i]->Footnote());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->FNotePara(), nullptr);
    EXPECT_EQ(item->FNotePara()->GetPlainText(), firsts[i]);
    const TQuarnCharRun* mark = item->FNotePara()->GetItems(0);
    EXPECT_EQ(mark->Type_(), acrtFootnote);
    ASSERT_NE(mark->CHPX(), nullptr);
    EXPECT_EQ(mark->CHPX()->GetSubSuperscript(), oqcssSuperscript);
  }
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Footnotes()->Paras()));
}

// Endnotes go to the endnotes and footnotes to the footnotes, each reference linked to its own
// note, in a file that has both.
TEST(DocFixtures, EndnotesGoToTheEndnotes) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/endnotes.doc")));
  EXPECT_EQ(Utf16ToUtf8(doc.Paras()->GetPlainText()), "A foot and an end note.\r\nAnother end note.\r\n");
  EXPECT_EQ(Utf16ToUtf8(doc.Footnotes()->Paras()->GetPlainText()), "The footnote.\r\n");
  EXPECT_EQ(Utf16ToUtf8(doc.Endnotes()->Paras()->GetPlainText()),
            "The first endnote.\r\nThe second endnote,\r\nin two paragraphs.\r\n");
  ASSERT_EQ(doc.FootnotesList()->Count(), 1);
  ASSERT_EQ(doc.EndnotesList()->Count(), 2);
  // Each reference in order: its paragraph, whether an endnote, and its note's first paragraph,
  // which starts with a mark of the same kind.
  struct Ref {
    int32_t Para;
    bool Endnote;
    std::u16string Note;
  };
  std::vector<Ref> refs;
  for (int32_t i = 0; i < doc.Paras()->Count(); ++i) {
    TQuarnLogPara* p = doc.Paras()->Items(i)->AsPara();
    for (int32_t k = 0; k < p->Count(); ++k) {
      if (p->GetItems(k)->Type_() != acrtFootnoteRef) continue;
      auto* ref = static_cast<TQuarnCharRunFootnote*>(p->GetItems(k));
      auto* item = static_cast<TQuarnFootnoteItem*>(ref->Footnote());
      ASSERT_TRUE(item && item->FNotePara());
      TQuarnLogPara* note = item->FNotePara();
      ASSERT_EQ(note->GetItems(0)->Type_(), acrtFootnote);
      EXPECT_EQ(static_cast<TQuarnCharRunFootnote*>(note->GetItems(0))->IsEndnoteMark(),
                ref->IsEndnoteMark());
      refs.push_back({i, ref->IsEndnoteMark(), note->GetPlainText()});
    }
  }
  ASSERT_EQ(refs.size(), 3u);
  const Ref want[] = {
      {0, false, u"The footnote."}, {0, true, u"The first endnote."}, {1, true, u"The second endnote,"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(refs[i].Para, want[i].Para);
    EXPECT_EQ(refs[i].Endnote, want[i].Endnote);
    EXPECT_EQ(refs[i].Note, want[i].Note);
  }
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Endnotes()->Paras()));
}

// A style sheet that does not fit its stream, or counts more styles than it holds, is left out
// or read as far as it goes: the text loads all the same.
TEST(DocFixtures, ADamagedStyleSheetKeepsTheText) {
  std::string bytes = ReadTestFile(TestDataPath("doc/styles.doc"));
  // The file information block starts the document stream, at the start of a (small) sector of
  // the compound file: its identifier first.
  size_t fib = bytes.find("\xEC\xA5");
  while (fib != std::string::npos && fib % 64 != 0) fib = bytes.find("\xEC\xA5", fib + 1);
  ASSERT_NE(fib, std::string::npos);
  const size_t lcbStshf = fib + 154 + 8 * 1 + 4;
  struct Case {
    const char* Name;
    uint32_t Lcb;
  } cases[] = {{"past the table stream", 0x7FFFFFF0u}, {"cut to its header", 4}, {"cut short", 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string spoilt = bytes;
    for (int i = 0; i < 4; ++i) spoilt[lcbStshf + i] = static_cast<char>(c.Lcb >> (8 * i));
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromBytes(spoilt, u"spoilt.doc");
    EXPECT_NE(doc.GetFileText().find(u"A hanging paragraph on a new page."), UString::npos);
    // The title's style, which makes it bold, is not there.
    const TQuarnCHPX* title = doc.Paras()->Items(0)->AsPara()->GetItems(0)->CHPX();
    EXPECT_FALSE(title && title->GetBold());
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
}

// A text box's text stands in the box, floating at its anchor's paragraph where the shape's edges
// place it, and never in the main text; a shape or text box table that does not fit leaves the box
// out and the main text as it is.
TEST(DocFixtures, TextBoxesFloatWithTheirOwnText) {
  const std::string bytes = ReadTestFile(TestDataPath("doc/textbox.doc"));
  size_t fib = bytes.find("\xEC\xA5");
  while (fib != std::string::npos && fib % 64 != 0) fib = bytes.find("\xEC\xA5", fib + 1);
  ASSERT_NE(fib, std::string::npos);
  struct Case {
    const char* Name;
    size_t Pair;  // which fc/lcb pair of the file information block is spoilt, 0 for none
    uint32_t Lcb;
  } cases[] = {{"sound", 0, 0},
               {"shapes past the table stream", 40, 0x7FFFFFF0u},
               {"text boxes past the table stream", 56, 0x7FFFFFF0u},
               {"shapes cut short", 40, 30},
               {"drawings past the table stream", 50, 0x7FFFFFF0u},
               {"drawings cut short", 50, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string spoilt = bytes;
    if (c.Pair != 0)
      for (int i = 0; i < 4; ++i)
        spoilt[fib + 154 + 8 * c.Pair + 4 + i] = static_cast<char>(c.Lcb >> (8 * i));
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromBytes(spoilt, u"textbox.doc");
    ASSERT_EQ(doc.Paras()->Count(), 2);
    EXPECT_EQ(doc.Paras()->Items(0)->GetPlainText(), u"Main before the box.");
    EXPECT_EQ(doc.Paras()->Items(1)->GetPlainText(), u"Main after the box.");
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
    TQuarnGraphicObjList* list = doc.Paras()->Items(0)->AsPara()->Graphics();
    // Without the drawings the box keeps its anchor record's place and the default look.
    const bool drawings = c.Pair != 50;
    if (c.Pair != 0 && drawings) {
      EXPECT_TRUE(!list || list->Count() == 0);
      EXPECT_EQ(doc.TextBoxes()->Count(), 0);
      continue;
    }
    ASSERT_TRUE(list && list->Count() == 1);
    auto* shape = dynamic_cast<TQuarnGraphicShape*>(list->GetItems(0));
    ASSERT_TRUE(shape && shape->TextBox());
    ASSERT_EQ(doc.TextBoxes()->Count(), 1);
    TQuarnLogDocEditor* box = doc.TextBoxes()->GetItems(0);
    EXPECT_EQ(shape->TextBox()->Owner(), box);
    ASSERT_EQ(box->Paras()->Count(), 2);
    EXPECT_EQ(box->Paras()->Items(0)->GetPlainText(), u"Boxed first.");
    EXPECT_EQ(box->Paras()->Items(1)->GetPlainText(), u"Boxed second.");
    EXPECT_TRUE(testing_support::ModelInvariants(box->Paras()));
    // 3 inches from the page's left edge (the drawing properties name the page where the anchor
    // record says the column) and half an inch below the paragraph's top, 2 inches by 1; text
    // wraps beside it, on its wider (right) side. Its fill and outline are the drawing's.
    EXPECT_DOUBLE_EQ(shape->PosLeft(), 216);
    EXPECT_DOUBLE_EQ(shape->PosTop(), 36);
    EXPECT_DOUBLE_EQ(shape->Width(), 144);
    EXPECT_DOUBLE_EQ(shape->Height(), 72);
    EXPECT_EQ(shape->VertPosRel(), agovprParagraph);
    EXPECT_TRUE(shape->Filled());
    EXPECT_TRUE(shape->Stroked());
    EXPECT_EQ(shape->HorizPosRel(), drawings ? agohprPage : agohprColumn);
    EXPECT_EQ(shape->Wrap(), drawings ? agow_ParaLeft : agow_ParaRight);
    EXPECT_EQ(shape->FillColor(), drawings ? 0xFFFF00u : 0xFFFFFFu);
    EXPECT_EQ(shape->StrokeColor(), drawings ? 0x3465A4u : 0u);
  }
}

// Floating pictures (a PNG and a WMF of the drawing group's picture store) and shapes without text
// (rectangle, ellipse, line) float at their anchors' paragraphs where their edges place them, with
// the drawing's fill and outline; none of them is a text box or stands in the text. A picture
// record that does not fit its stream, or of a kind not read, leaves the picture out and the
// rest as it is.
TEST(DocFixtures, FloatingPicturesAndShapesFloatAtTheirAnchors) {
  const std::string bytes = ReadTestFile(TestDataPath("doc/floating.doc"));
  const size_t png = bytes.find("\x89PNG");
  ASSERT_NE(png, std::string::npos);
  // The picture record's header (8 bytes), identifier (16) and tag byte come before the data.
  const size_t header = png - 25;
  // The picture store's entry for a PNG (FBSE, instance 6) gives the record's offset 28 bytes into
  // its body.
  const size_t entry = bytes.find(std::string("\x62\x00\x07\xF0", 4));
  ASSERT_NE(entry, std::string::npos);
  // The metafile's record (instance 0x217): its deflated data follows two identifiers and a
  // 34-byte header.
  const size_t wmf = bytes.find(std::string("\x70\x21\x1B\xF0", 4));
  ASSERT_NE(wmf, std::string::npos);
  struct Case {
    const char* Name;
    size_t At;
    std::string Bytes;
    bool Png, Wmf;  // which pictures are still read
  } cases[] = {
      {"sound", 0, "", true, true},
      {"record size past the stream", header + 4, std::string("\xF0\xFF\xFF\x7F", 4), false, true},
      {"a record of another kind", header + 2, std::string("\x1C\xF0", 2), false, true},
      {"record offset past the stream", entry + 8 + 28, std::string("\xF0\xFF\xFF\x7F", 4), false, true},
      {"damaged deflated data", wmf + 8 + 32 + 34, std::string("\xFF\xFF\xFF\xFF", 4), true, false},
      {"a kept size past the record", wmf + 8 + 32 + 28, std::string("\xF0\xFF\xFF\x7F", 4), true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string spoilt = bytes;
    if (!c.Bytes.empty()) spoilt.replace(c.At, c.Bytes.size(), c.Bytes);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromBytes(spoilt, u"floating.doc");
    ASSERT_EQ(doc.Paras()->Count(), 3);
    EXPECT_EQ(doc.Paras()->Items(0)->GetPlainText(), u"Main before the picture.");
    EXPECT_EQ(doc.Paras()->Items(1)->GetPlainText(), u"Main with shapes.");
    EXPECT_EQ(doc.Paras()->Items(2)->GetPlainText(), u"Main after the shapes.");
    EXPECT_EQ(doc.TextBoxes()->Count(), 0);
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
    TQuarnGraphicObjList* first = doc.Paras()->Items(0)->AsPara()->Graphics();
    if (!c.Png) {
      EXPECT_TRUE(!first || first->Count() == 0);
    } else {
      // 3 inches from the page's left edge, half an inch below the paragraph's top, 2 inches by
      // 1 (not the picture's 8 by 4 pixels), its left quarter cut off; text wraps beside it, on
      // its wider (right) side.
      ASSERT_TRUE(first && first->Count() == 1);
      auto* picture = dynamic_cast<TQuarnGraphicPicture*>(first->GetItems(0));
      ASSERT_NE(picture, nullptr);
      ASSERT_NE(picture->Picture(), nullptr);
      EXPECT_DOUBLE_EQ(picture->PosLeft(), 216);
      EXPECT_DOUBLE_EQ(picture->PosTop(), 36);
      EXPECT_DOUBLE_EQ(picture->Width(), 144);
      EXPECT_DOUBLE_EQ(picture->Height(), 72);
      EXPECT_EQ(picture->HorizPosRel(), agohprPage);
      EXPECT_EQ(picture->VertPosRel(), agovprParagraph);
      EXPECT_EQ(picture->Wrap(), agow_ParaLeft);
      EXPECT_NEAR(picture->CropLeft(), 0.25, 0.01);
      EXPECT_EQ(picture->CropTop(), 0);
    }
    TQuarnGraphicObjList* shapes = doc.Paras()->Items(1)->AsPara()->Graphics();
    ASSERT_TRUE(shapes && shapes->Count() == 3);
    // A green rectangle with a blue outline, a red ellipse with none, and a red line running down
    // from (1, 2) to (3, 2.5) inches; all in front of the text.
    auto* rect = dynamic_cast<TQuarnGraphicRotate*>(shapes->GetItems(0));
    ASSERT_TRUE(rect && !rect->TextBox());
    EXPECT_DOUBLE_EQ(rect->PosLeft(), 72);
    EXPECT_DOUBLE_EQ(rect->PosTop(), 18);
    EXPECT_DOUBLE_EQ(rect->Width(), 108);
    EXPECT_DOUBLE_EQ(rect->Height(), 36);
    EXPECT_TRUE(rect->Filled());
    EXPECT_EQ(rect->FillColor(), 0x00FF00u);
    EXPECT_TRUE(rect->Stroked());
    EXPECT_EQ(rect->StrokeColor(), 0x0000FFu);
    EXPECT_EQ(rect->Wrap(), agowInFront);
    auto* ellipse = dynamic_cast<TQuarnGraphicEllipse*>(shapes->GetItems(1));
    ASSERT_NE(ellipse, nullptr);
    EXPECT_DOUBLE_EQ(ellipse->PosLeft(), 288);
    EXPECT_DOUBLE_EQ(ellipse->Width(), 72);
    EXPECT_EQ(ellipse->FillColor(), 0xFF0000u);
    EXPECT_FALSE(ellipse->Stroked());
    auto* line = shapes->GetItems(2);
    ASSERT_EQ(line->Type_(), agtLine);
    EXPECT_EQ(static_cast<TQuarnGraphicLine*>(line)->StrokeColor(), 0xFF0000u);
    EXPECT_DOUBLE_EQ(line->PosLeft(), 72);
    EXPECT_DOUBLE_EQ(line->PosTop(), 144);
    EXPECT_DOUBLE_EQ(line->RawWidth(), 144);
    EXPECT_DOUBLE_EQ(line->RawHeight(), -36);
    // A metafile picture (a WMF, deflated in its record) in front of the text.
    TQuarnGraphicObjList* last = doc.Paras()->Items(2)->AsPara()->Graphics();
    if (!c.Wmf) {
      EXPECT_TRUE(!last || last->Count() == 0);
      continue;
    }
    ASSERT_TRUE(last && last->Count() == 1);
    auto* drawn = dynamic_cast<TQuarnGraphicPicture*>(last->GetItems(0));
    ASSERT_TRUE(drawn && drawn->Picture());
    EXPECT_EQ(drawn->Picture()->OrigType(), aptWMF);
    EXPECT_DOUBLE_EQ(drawn->PosLeft(), 72);
    EXPECT_DOUBLE_EQ(drawn->Width(), 144);
    EXPECT_EQ(drawn->Wrap(), agowInFront);
  }
}

// A group's members float each on its own at the group's anchor, their boxes carried from the
// group's coordinates (and those of a group inside it) to the group's edges: a blue rectangle, a
// red ellipse and a green line from (1, 2) to (5, 2.5) inches. The file writes the coordinates in
// twips; a group whose space is moved and halved places its members to match, one whose space is
// empty places none, and one centred on the page puts its members where the centred group's box
// is, each at its offset in it. The text stays as it is.
TEST(DocFixtures, GroupMembersFloatWhereTheGroupPlacesThem) {
  const std::string bytes = ReadTestFile(TestDataPath("doc/group.doc"));
  // The outer group's coordinate space (FSPGR): 1440, 720, 7200, 3599.
  const size_t space =
      bytes.find(std::string("\x01\x00\x09\xF0\x10\x00\x00\x00\xA0\x05\x00\x00\xD0\x02", 14));
  ASSERT_NE(space, std::string::npos);
  // The group's horizontal alignment (posh, 0: none), then its reference area (posrelh 1: page).
  const size_t posh = bytes.find(std::string("\x8F\x03\x00\x00\x00\x00\x90\x03\x01\x00", 10));
  ASSERT_NE(posh, std::string::npos);
  auto le = [](std::initializer_list<int32_t> AValues) {
    std::string out;
    for (int32_t v : AValues)
      for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return out;
  };
  struct Case {
    const char* Name;
    size_t At;
    std::string Bytes;
    double RectLeft, RectTop, RectWidth;  // RectWidth 0: nothing drawn
  } cases[] = {{"sound", 0, "", 72, 36, 144},
               {"space moved and halved", space + 8, le({0, 0, 11520, 5758}), 108, 54, 72},
               {"empty space", space + 8, le({100, 100, 100, 100}), 0, 0, 0},
               {"centred on the page", posh + 2, le({2}), -1, 36, 144}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string spoilt = bytes;
    if (!c.Bytes.empty()) spoilt.replace(c.At, c.Bytes.size(), c.Bytes);
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromBytes(spoilt, u"group.doc");
    ASSERT_EQ(doc.Paras()->Count(), 2);
    EXPECT_EQ(doc.Paras()->Items(0)->GetPlainText(), u"Main with a group.");
    EXPECT_EQ(doc.Paras()->Items(1)->GetPlainText(), u"Main after the group.");
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
    TQuarnGraphicObjList* list = doc.Paras()->Items(0)->AsPara()->Graphics();
    if (c.RectWidth == 0) {
      EXPECT_TRUE(!list || list->Count() == 0);
      continue;
    }
    ASSERT_TRUE(list && list->Count() == 3);
    auto* rect = dynamic_cast<TQuarnGraphicRotate*>(list->GetItems(0));
    ASSERT_TRUE(rect && rect->Type_() != agtEllipse);
    auto* ellipse = dynamic_cast<TQuarnGraphicEllipse*>(list->GetItems(1));
    ASSERT_NE(ellipse, nullptr);
    EXPECT_NEAR(rect->PosTop(), c.RectTop, 0.1);
    EXPECT_NEAR(rect->Width(), c.RectWidth, 0.1);
    EXPECT_EQ(rect->FillColor(), 0x0000FFu);
    EXPECT_EQ(rect->VertPosRel(), agovprParagraph);
    EXPECT_EQ(rect->Wrap(), agowInFront);
    if (c.RectLeft < 0) {
      // The group's 288 points centred on the page, measured from the column's left edge.
      ASSERT_NE(doc.SEP(), nullptr);
      EXPECT_EQ(rect->HorizPosRel(), agohprColumn);
      EXPECT_NEAR(rect->PosLeft() + doc.SEP()->GetTextMargLeft(), (doc.SEP()->GetPageWidth() - 288) / 2, 0.1);
      EXPECT_NEAR(ellipse->PosLeft() - rect->PosLeft(), 216, 0.1);
      continue;
    }
    EXPECT_NEAR(rect->PosLeft(), c.RectLeft, 0.1);
    EXPECT_EQ(rect->HorizPosRel(), agohprPage);
    if (!c.Bytes.empty()) continue;
    EXPECT_NEAR(ellipse->PosLeft(), 288, 0.1);
    EXPECT_NEAR(ellipse->PosTop(), 72, 0.1);
    EXPECT_NEAR(ellipse->Width(), 72, 0.1);
    EXPECT_NEAR(ellipse->Height(), 36, 0.1);
    EXPECT_EQ(ellipse->FillColor(), 0xFF0000u);
    auto* line = list->GetItems(2);
    ASSERT_EQ(line->Type_(), agtLine);
    EXPECT_EQ(static_cast<TQuarnGraphicLine*>(line)->StrokeColor(), 0x00FF00u);
    EXPECT_NEAR(line->PosLeft(), 72, 0.1);
    EXPECT_NEAR(line->PosTop(), 144, 0.1);
    EXPECT_NEAR(line->RawWidth(), 288, 0.1);
    EXPECT_NEAR(line->RawHeight(), -36, 0.1);
  }
}

// Contextual spacing drops the space between paragraphs of one style only: "One." and "Two." (a
// style with 8 points after and contextual spacing) close up, while "Two." keeps its space before
// the empty paragraph of another style, and "Three." its space before "Plain.".
TEST(DocFixtures, ContextualSpacingKeepsTheSpaceBeforeAnotherStyle) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/contextual.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 5);
  struct Case {
    const char16_t* Text;
    double SpaceAfter;  // as it meets the next paragraph
  } cases[] = {{u"One.", 0}, {u"Two.", 8}, {u"", 8}, {u"Three.", 8}};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TQuarnLogPara* p = doc.Paras()->Items(i)->AsPara();
    EXPECT_EQ(p->GetPlainText(), cases[i].Text);
    const TQuarnPAPX* papx = p->ReadPAPX();
    const bool collapses = papx->ContextualSpacing() &&
                           papx->GetStyle() == doc.Paras()->Items(i + 1)->AsPara()->ReadPAPX()->GetStyle();
    EXPECT_NEAR(collapses ? 0 : papx->SpaceAfter(), cases[i].SpaceAfter, 0.05);
  }
}

// A list a paragraph names sets its indents over its style's: a style indenting by half an inch
// keeps the plain paragraph there, while the numbered paragraph of that style takes its level's
// indents (1.25 inches, hanging a quarter), its label at one inch.
TEST(DocFixtures, AParagraphsListIndentsOverItsStyles) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/listindent.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 2);
  const TQuarnPAPX* plain = doc.Paras()->Items(0)->AsPara()->ReadPAPX();
  EXPECT_EQ(plain->GetNumbering(), nullptr);
  EXPECT_NEAR(plain->GetIndentLeft(), 36, 0.05);
  const TQuarnPAPX* numbered = doc.Paras()->Items(1)->AsPara()->ReadPAPX();
  ASSERT_NE(numbered->GetNumbering(), nullptr);
  EXPECT_NEAR(numbered->NumberingNumIndent(), 72, 0.05);
}

// A turned group turns its members about its centre: each member's own rotation gains the
// group's, and a line's ends turn with it. The file's groups are made turned by giving them a
// rotation (0x0004, 16.16 degrees clockwise) in place of a wrap distance (0x0384): the outer group
// half round, or the inner group (the ellipse and the line) a quarter, whose box the anchor then
// gives turned a quarter (its 108 by 288 points stand for 288 by 108). In twips: the outer group
// spans 1440..7200 by 720..3599 about (4320, 2159.5); the inner one 1440..7200 by 1440..3599.
TEST(DocFixtures, TurnedGroupsTurnTheirMembers) {
  const std::string bytes = ReadTestFile(TestDataPath("doc/group.doc"));
  const std::string wrapDistance("\x84\x03\x00\x00\x00\x00", 6);
  // The outer group's table names its name (0x0380, a complex value) first, the inner one's does not.
  const size_t outer = bytes.find(std::string("\x80\xC3\x0E\x00\x00\x00", 6) + wrapDistance);
  const size_t inner = bytes.find(std::string("\x7F\x00\x04\x00\x04\x00", 6) + wrapDistance);
  ASSERT_NE(outer, std::string::npos);
  ASSERT_NE(inner, std::string::npos);
  auto turn = [](int32_t ADegrees) {
    std::string out("\x04\x00", 2);
    for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<uint32_t>(ADegrees << 16) >> (8 * i));
    return out;
  };
  constexpr double pi = std::numbers::pi;
  auto angle = [](double AAngle) { return std::fmod(AAngle + 4 * pi, 2 * pi); };
  struct Box {
    double Left, Top, Width, Height, Angle;
  };
  struct Case {
    const char* Name;
    size_t At;
    int32_t Degrees;
    Box Rect, Ellipse;
    double LineLeft, LineTop, LineRawWidth, LineRawHeight;
  } cases[] = {
      // Each centre turned half round about (216, 107.975) points; the line runs the same way.
      {"outer half round", outer + 6, 180, {216, 108, 144, 72, pi}, {72, 108, 72, 36, pi}, 72, 36, 288, -36},
      // The inner group's box unturned is 107.95 by 288 points about (216, 125.975); its space is
      // squeezed across and stretched down into it, then turned: the ellipse's centre comes to
      // (312.04, 166.45), a quarter turned (26.97 across, 95.91 down), and the line runs from
      // (72, 179.93) up to (167.91, 72).
      {"inner a quarter",
       inner + 6,
       90,
       {72, 36, 144, 72, 0},
       {312.04 - 26.97 / 2, 166.45 - 95.91 / 2, 26.97, 95.91, 3 * pi / 2},
       72,
       179.93,
       95.91,
       107.93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string turned = bytes;
    turned.replace(c.At, 6, turn(c.Degrees));
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TQuarnReadDOC reader(&doc);
    reader.LoadFromBytes(turned, u"group.doc");
    ASSERT_EQ(doc.Paras()->Count(), 2);
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
    TQuarnGraphicObjList* list = doc.Paras()->Items(0)->AsPara()->Graphics();
    ASSERT_TRUE(list && list->Count() == 3);
    auto* rect = dynamic_cast<TQuarnGraphicRotate*>(list->GetItems(0));
    auto* ellipse = dynamic_cast<TQuarnGraphicEllipse*>(list->GetItems(1));
    ASSERT_TRUE(rect && ellipse);
    for (auto [shape, box] : {std::pair<TQuarnGraphicRotate*, Box>{rect, c.Rect}, {ellipse, c.Ellipse}}) {
      EXPECT_NEAR(shape->PosLeft(), box.Left, 0.1);
      EXPECT_NEAR(shape->PosTop(), box.Top, 0.1);
      EXPECT_NEAR(shape->Width(), box.Width, 0.1);
      EXPECT_NEAR(shape->Height(), box.Height, 0.1);
      EXPECT_NEAR(angle(shape->Angle()), box.Angle, 1e-6);
    }
    auto* line = list->GetItems(2);
    ASSERT_EQ(line->Type_(), agtLine);
    EXPECT_NEAR(line->PosLeft(), c.LineLeft, 0.1);
    EXPECT_NEAR(line->PosTop(), c.LineTop, 0.1);
    EXPECT_NEAR(line->RawWidth(), c.LineRawWidth, 0.1);
    EXPECT_NEAR(line->RawHeight(), c.LineRawHeight, 0.1);
  }
}

// Shaded fills become blends: a linear one from red at the top to blue at the bottom (written as
// blue to red from bottom to top), an axial one yellow at the edges and green in the middle from
// top to bottom, and a radial one white at the centre out to black.
TEST(DocFixtures, ShadedFillsBecomeBlends) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/gradient.doc")));
  ASSERT_EQ(doc.Paras()->Count(), 1);
  TQuarnGraphicObjList* list = doc.Paras()->Items(0)->AsPara()->Graphics();
  ASSERT_TRUE(list && list->Count() == 3);
  struct Case {
    TQuarnGrGradientType Type;
    double Angle;
    std::vector<TQuarnGrGradientStop> Stops;
  } cases[] = {{aggrLinear, 270, {{0, 0x0000FF}, {1, 0xFF0000}}},
               {aggrLinear, 90, {{0, 0xFFFF00}, {0.5, 0x00FF00}, {1, 0xFFFF00}}},
               {aggrRadial, 0, {{0, 0xFFFFFF}, {1, 0x000000}}}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* shape = dynamic_cast<TQuarnGraphicRotate*>(list->GetItems(i));
    ASSERT_NE(shape, nullptr);
    const TQuarnGrGradient& g = shape->Gradient();
    EXPECT_TRUE(shape->Filled());
    EXPECT_EQ(g.Type, cases[i].Type);
    EXPECT_EQ(g.Stops, cases[i].Stops);
    if (g.Type == aggrLinear) {
      EXPECT_NEAR(g.Angle, cases[i].Angle, 1e-6);
    } else {
      EXPECT_DOUBLE_EQ(g.CenterX, 0.5);
      EXPECT_DOUBLE_EQ(g.CenterY, 0.5);
    }
    EXPECT_EQ(shape->FillColor(), cases[i].Stops.front().Color);
  }
}

// A text box whose fill is wholly transparent (as one written over a shape to hold its text)
// hides nothing: over a page-size navy shape behind the text, the clear box draws only its
// outline, while a yellow box keeps its opaque fill.
TEST(DocFixtures, ClearTextBoxesHideNothingBeneath) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromFile(Utf8ToUtf16(TestDataPath("doc/framepair.doc")));
  ASSERT_GE(doc.Paras()->Count(), 1);
  TQuarnGraphicObjList* list = doc.Paras()->Items(0)->AsPara()->Graphics();
  ASSERT_TRUE(list && list->Count() == 3);
  auto* back = dynamic_cast<TQuarnGraphicRotate*>(list->GetItems(0));
  ASSERT_TRUE(back && !back->TextBox());
  EXPECT_EQ(back->Wrap(), agowBehind);
  EXPECT_TRUE(back->Filled());
  EXPECT_EQ(back->FillColor(), 0x000080u);
  auto* clear = dynamic_cast<TQuarnGraphicShape*>(list->GetItems(1));
  ASSERT_TRUE(clear && clear->TextBox());
  EXPECT_FALSE(clear->Filled() && clear->FillAlpha() > 0);
  EXPECT_TRUE(clear->Stroked());
  auto* yellow = dynamic_cast<TQuarnGraphicShape*>(list->GetItems(2));
  ASSERT_TRUE(yellow && yellow->TextBox());
  EXPECT_TRUE(yellow->Filled());
  EXPECT_DOUBLE_EQ(yellow->FillAlpha(), 1.0);
  EXPECT_EQ(yellow->FillColor(), 0xFFFF00u);
}

// Shapes that show one entry of the picture store share one picture of the document: here the
// rectangle and the ellipse are made to show the PNG (their fill colour turned into the entry's
// number), so three shapes show it.
TEST(DocFixtures, ShapesShowingOnePictureShareIt) {
  std::string bytes = ReadTestFile(TestDataPath("doc/floating.doc"));
  // The fill colour entries (0x0181) of the green rectangle and the red ellipse, become the
  // picture's entry (0x0104, number 1, with the flag of a store entry).
  for (const std::string& fill :
       {std::string("\x81\x01\x00\xFF\x00\x00", 6), std::string("\x81\x01\xFF\x00\x00\x00", 6)}) {
    const size_t at = bytes.find(fill);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 6, std::string("\x04\x41\x01\x00\x00\x00", 6));
  }
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  reader.LoadFromBytes(bytes, u"floating.doc");
  std::vector<const TQuarnPicture*> shown;
  for (int32_t i = 0; i < 2; ++i) {
    TQuarnGraphicObjList* list = doc.Paras()->Items(i)->AsPara()->Graphics();
    ASSERT_NE(list, nullptr);
    for (int32_t k = 0; k < list->Count(); ++k)
      if (auto* picture = dynamic_cast<TQuarnGraphicPicture*>(list->GetItems(k)))
        shown.push_back(picture->Picture());
  }
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_NE(shown[0], nullptr);
  EXPECT_EQ(shown[0]->OrigType(), aptPNG);
  for (const TQuarnPicture* picture : shown) EXPECT_EQ(picture, shown[0]);
  // The PNG and the WMF.
  EXPECT_EQ(doc.Pictures()->Count(), 2);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

}  // namespace
}  // namespace quarn
