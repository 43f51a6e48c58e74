// The built-in styles and the loader of a styles document given as text.
#include "docx/docx_default_styles.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "editor/builtin_styles.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/seams.h"
#include "model/props/styles.h"

namespace quarn {
namespace {

// Gives each test an empty editor of its own, into which the tests load a styles document and then
// read the store back by style id. The error manager is declared first because the editor is built
// on its address, and members are destroyed in reverse order, so the editor goes before it.
struct DefaultStyles : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnStyles& Styles() { return *doc.Styles(); }
  // Finds a style by id and casts it to the expected kind. An id that is absent and a style of
  // another kind both come back as null. The failure recorded here does not stop the test, so a
  // caller has to assert on the pointer before using it.
  template <class T>
  T* Get(const char16_t* AId) {
    auto* s = dynamic_cast<T*>(Styles().Find(AId));
    EXPECT_NE(s, nullptr) << Utf16ToUtf8(AId);
    return s;
  }
};

TEST_F(DefaultStyles, BuiltinStylesConvert) {
  // Taken before the load so that only the styles the load adds are counted, whatever the new
  // editor already holds.
  const int32_t before = Styles().Count();
  QuarnReadXmlDefaultStyles(doc, QuarnBuiltinStylesXml());
  // 22 styles; the list style has no counterpart in the model.
  EXPECT_EQ(Styles().Count() - before, 22);
  EXPECT_EQ(Styles().Find(u"NoList"), nullptr);

  auto* normal = Get<TQuarnParaStyle>(u"Normal");
  auto* dpf = Get<TQuarnCharStyle>(u"DefaultParagraphFont");
  auto* tableNormal = Get<TQuarnTableStyle>(u"TableNormal");
  auto* grid = Get<TQuarnTableStyle>(u"TableGrid");
  auto* h1 = Get<TQuarnParaStyle>(u"Heading1");
  auto* h3 = Get<TQuarnParaStyle>(u"Heading3");
  auto* tocHeading = Get<TQuarnParaStyle>(u"TOCHeading");
  // Get only records a failure, so the test has to stop here before the pointers below are
  // followed.
  ASSERT_TRUE(normal && dpf && tableNormal && grid && h1 && h3 && tocHeading);

  EXPECT_EQ(Styles().DefaultPara(), normal);
  EXPECT_EQ(Styles().DefaultChar(), dpf);
  EXPECT_EQ(Styles().DefaultTable(), tableNormal);
  EXPECT_TRUE(dpf->Hidden());
  EXPECT_EQ(dpf->Priority(), 1);

  // Margins are in points: 5.4 is 108 twentieths of a point, the unit WordprocessingML states them
  // in.
  EXPECT_DOUBLE_EQ(tableNormal->TAPX()->GetCellMargLeft(), 5.4);
  EXPECT_DOUBLE_EQ(tableNormal->TAPX()->GetCellMargTop(), 0.0);
  EXPECT_EQ(grid->BasedOn(), tableNormal);
  EXPECT_EQ(grid->Priority(), 59);
  // One outer and one inner border are checked, as a table style states the two separately.
  for (TQuarnDocPropBorder* b : {grid->TAPX()->GetBorderTop(), grid->TAPX()->GetBorderInsideVert()}) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Style(), stbSingle);
    EXPECT_DOUBLE_EQ(b->Width(), 0.5);
    EXPECT_EQ(b->Color(), 0xFF000000u);
  }
  EXPECT_DOUBLE_EQ(grid->PAPX()->GetSpaceAfter(), 0.0);

  EXPECT_EQ(h1->BasedOn(), normal);
  EXPECT_EQ(h1->Next(), normal);
  EXPECT_EQ(h1->Priority(), 9);
  EXPECT_TRUE(h1->PAPX()->GetKeepNext());
  EXPECT_DOUBLE_EQ(h1->PAPX()->GetSpaceBefore(), 24.0);
  EXPECT_EQ(h1->PAPX()->GetOutlineLevel(), 0);
  // A level of 0 is also the first level, so the value alone would not show that the style states
  // one; the item must be present too.
  EXPECT_TRUE(h1->PAPX()->Has(oqpiOutlineLevel));
  EXPECT_TRUE(h1->CHPX()->GetBold());
  EXPECT_EQ(h1->CHPX()->GetColor(), 0x2E74B5u);
  EXPECT_DOUBLE_EQ(h1->CHPX()->GetSize(), 14.0);
  // Heading3 must not carry a size of its own, or it would no longer take the size of the style it
  // is based on.
  EXPECT_FALSE(h3->CHPX()->Assigned(oqciSize));
  EXPECT_EQ(h3->PAPX()->GetOutlineLevel(), 2);
  EXPECT_EQ(tocHeading->BasedOn(), h1);
  // TOCHeading is based on Heading1, whose level is 0, so it has to state 9, WordprocessingML's
  // body text level, to stay out of the outline.
  EXPECT_EQ(tocHeading->PAPX()->GetOutlineLevel(), 9);

  auto* footnoteRef = Get<TQuarnCharStyle>(u"FootnoteReference");
  auto* hyperlink = Get<TQuarnCharStyle>(u"Hyperlink");
  auto* balloon = Get<TQuarnParaStyle>(u"BalloonText");
  auto* list = Get<TQuarnParaStyle>(u"ListParagraph");
  ASSERT_TRUE(footnoteRef && hyperlink && balloon && list);
  EXPECT_EQ(footnoteRef->CHPX()->GetSubSuperscript(), oqcssSuperscript);
  EXPECT_EQ(hyperlink->CHPX()->GetUnderline(), oqcuSingle);
  EXPECT_EQ(hyperlink->CHPX()->GetColor(), 0x0000FFu);
  EXPECT_EQ(balloon->CHPX()->GetFontName(), u"Tahoma");
  EXPECT_DOUBLE_EQ(balloon->CHPX()->GetSize(), 8.0);
  EXPECT_DOUBLE_EQ(list->PAPX()->GetIndentLeft(), 36.0);
  EXPECT_TRUE(list->PAPX()->GetContextualSpacing());
}

TEST_F(DefaultStyles, HeadingsTakeTheThemesMajorFontWhenOneIsKnown) {
  QuarnReadXmlDefaultStyles(doc, QuarnBuiltinStylesXml());
  auto* h1 = Get<TQuarnParaStyle>(u"Heading1");
  ASSERT_NE(h1, nullptr);
  // No theme read yet: the heading shows the document's font rather than a nameless one.
  EXPECT_FALSE(h1->CHPX()->Assigned(oqciFontName));
  // The second load is what brings the font in. Reading it through the h1 pointer of the first
  // load also relies on styles being updated in place.
  Styles().SetMajorFont(u"Caladea");
  QuarnReadXmlDefaultStyles(doc, QuarnBuiltinStylesXml());
  EXPECT_EQ(h1->CHPX()->GetFontName(), u"Caladea");
}

TEST_F(DefaultStyles, LoadingAgainUpdatesInPlace) {
  QuarnReadXmlDefaultStyles(doc, QuarnBuiltinStylesXml());
  const int32_t count = Styles().Count();
  auto* list = Get<TQuarnParaStyle>(u"ListParagraph");
  ASSERT_NE(list, nullptr);
  list->PAPX()->SetAsFloat(oqpiIndentRight, 12);  // an item the styles document does not set
  QuarnReadXmlDefaultStyles(doc, QuarnBuiltinStylesXml());
  EXPECT_EQ(Styles().Count(), count);
  // The same object must be found again, since other styles refer to it by pointer, as BasedOn and
  // Next do.
  EXPECT_EQ(Styles().Find(u"ListParagraph"), list);
  // The sheet states each style whole: the style is its definition again.
  EXPECT_DOUBLE_EQ(list->PAPX()->GetIndentRight(), 0.0);
  EXPECT_DOUBLE_EQ(list->PAPX()->GetIndentLeft(), 36.0);
  list->PAPX()->CheckInvariants();
}

// The text mixes Latin, Cyrillic, Chinese and full-width characters, which share no 8-bit code
// page, and U+1F600, which takes two UTF-16 units.
TEST_F(DefaultStyles, NamesOutsideAnyCodePageArriveWhole) {
  QuarnReadXmlDefaultStyles(
      doc,
      u"<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      u"<w:style w:type=\"paragraph\" w:styleId=\"\u00dcberschrift\"><w:name w:val=\"\u00dcberschrift \u0416 "
      u"\u6807\u9898 \U0001F600\"/>"
      u"<w:rPr><w:rFonts w:ascii=\"\uFF2D\uFF33 \u660E\u671D\"/></w:rPr></w:style></w:styles>");
  auto* s = Get<TQuarnParaStyle>(u"\u00dcberschrift");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name(), u"\u00dcberschrift \u0416 \u6807\u9898 \U0001F600");
  EXPECT_EQ(s->CHPX()->GetFontName(), u"\uFF2D\uFF33 \u660E\u671D");
}

TEST_F(DefaultStyles, TextTheXmlReaderRefusesRaisesWithTheStoreUnchanged) {
  const int32_t count = Styles().Count();
  // The texts are no markup, a document cut off inside an attribute value, and one that declares
  // UTF-16. The second has already opened style A, so a loader that stored styles as it met them
  // would change the count.
  for (const char16_t* text :
       {u"no markup at all", u"<w:styles><w:style w:type=\"paragraph\" w:styleId=\"A\"><w:name w:val=\"cut",
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><w:styles/>"}) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    EXPECT_THROW(QuarnReadXmlDefaultStyles(doc, text), Exception);
    EXPECT_EQ(Styles().Count(), count);
  }
}

// The installed loader belongs to no document, as installing and removing it take none. The test
// therefore removes it first, to start from a known state, and removes it again at the end so that
// later tests do not inherit it.
TEST_F(DefaultStyles, TheModelReachesTheLoaderThroughItsSeam) {
  QuarnRemoveDocxDefaultStyles();
  EXPECT_FALSE(QuarnLoadBuiltinStyles(doc));
  EXPECT_EQ(Styles().Find(u"TableGrid"), nullptr);
  QuarnInstallDocxDefaultStyles();
  EXPECT_TRUE(QuarnLoadBuiltinStyles(doc));
  QuarnRemoveDocxDefaultStyles();
  // Checked after the removal: styles already loaded stay when the loader goes.
  EXPECT_NE(Styles().Find(u"TableGrid"), nullptr);
}

}  // namespace
}  // namespace quarn
