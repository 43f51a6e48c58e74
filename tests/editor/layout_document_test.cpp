// Layout's view of the editable document: each header and footer kind answers through the same
// slot as the editor's own lists, and family-wide parts come from the main document whichever
// member is asked.
#include <gtest/gtest.h>

#include <memory>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"

namespace quarn {
namespace {

struct LayoutView : ::testing::Test {
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnLayoutDocument* view() { return doc.get(); }
};

TEST_F(LayoutView, HeaderAndFooterKindsMapToTheirOwnSlots) {
  struct Case {
    bool footer;
    TQuarnHeaderFooterKind kind;
  };
  for (Case c : {Case{false, ahfkDefault}, Case{false, ahfkFirst}, Case{false, ahfkEven},
                 Case{true, ahfkDefault}, Case{true, ahfkFirst}, Case{true, ahfkEven}}) {
    SCOPED_TRACE(testing::Message() << c.footer << " " << int(c.kind));
    doc->Clear();
    EXPECT_EQ(view()->LayoutHeaderFooter(c.footer, c.kind), nullptr);
    TQuarnHeadersFooters* list = c.footer ? doc->Footers() : doc->Headers();
    TQuarnLogDocEditor* made = c.kind == ahfkFirst  ? list->AddFirst()
                               : c.kind == ahfkEven ? list->AddEven()
                                                    : list->AddDefault();
    EXPECT_EQ(view()->LayoutHeaderFooter(c.footer, c.kind), made);
    EXPECT_EQ(made->LayoutType(), c.footer ? aldtFooter : aldtHeader);
    EXPECT_EQ(made->LayoutMain(), view());
    // The other kinds stay absent.
    for (TQuarnHeaderFooterKind k : {ahfkDefault, ahfkFirst, ahfkEven}) {
      if (k != c.kind) {
        EXPECT_EQ(view()->LayoutHeaderFooter(c.footer, k), nullptr);
      }
      EXPECT_EQ(view()->LayoutHeaderFooter(!c.footer, k), nullptr);
    }
    view()->SetLayoutHeaderFooterPixHeight(c.footer, c.kind, 7.5);
    double stored = c.kind == ahfkFirst  ? list->PixHeightFirst()
                    : c.kind == ahfkEven ? list->PixHeightEven()
                                         : list->PixHeightDef();
    EXPECT_EQ(stored, 7.5);
    EXPECT_EQ(view()->LayoutHeaderFooterPixHeight(c.footer, c.kind), 7.5);
  }
}

TEST_F(LayoutView, SubDocumentsAnswerWithTheMainDocumentsPropertiesAndNumberHandler) {
  TQuarnLayoutDocument* notes = view()->LayoutNotes(false);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->LayoutType(), aldtFootnotes);
  EXPECT_EQ(view()->LayoutNotes(true)->LayoutType(), aldtEndnotes);
  EXPECT_EQ(view()->LayoutNotesList(false), doc->FootnotesList());
  EXPECT_EQ(notes->LayoutHeaderFooter(false, ahfkDefault), nullptr);
  EXPECT_EQ(notes->LayoutTextBoxCount(), 0);

  doc->DocumentProps()->SetAuthor(u"Ann");
  EXPECT_EQ(notes->LayoutDocProps()->Author(), u"Ann");

  UString text = u"kept";
  EXPECT_FALSE(notes->LayoutNumberText(nullptr, anstxOrdinal, 3, text));
  EXPECT_EQ(text, u"kept");
  doc->SetOnNumbering([](void*, TQuarnNumberingStyleExType AStyle, int32_t ALevel, UString& AText) {
    AText = AStyle == anstxOrdinal ? u"#" + UString(1, char16_t(u'0' + ALevel)) : u"?";
  });
  EXPECT_TRUE(notes->LayoutNumberText(nullptr, anstxOrdinal, 3, text));
  EXPECT_EQ(text, u"#3");

  // Clearing a document forgets its summary properties with its content.
  doc->Clear();
  EXPECT_EQ(view()->LayoutDocProps()->Author(), u"");
}

}  // namespace
}  // namespace quarn
