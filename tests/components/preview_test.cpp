// The preview on the headless host: the placeholder, the scroll range, the wheel, the pages and
// their gaps in the window image, the caret, and paginating only when the document changed.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "layout/paginate_doc.h"
#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "layout/paint_doc.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"

namespace quarn {
namespace {

using os::toolkit::THost;

// Three A4 pages (1123 pixels high at 96 pixels per inch), one line each.
std::unique_ptr<TQuarnLogDocEditor> ThreePages(TQuarnErrorManager& AErrors) {
  auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &AErrors, nullptr);
  // Points become pixels by 96 / 72: 595.5 gives 794 wide and 842.25 gives 1123 high, both whole
  // numbers, so the pixel positions in the tests need no tolerance.
  doc->MasterCHP()->SetSize(12);
  doc->SEP()->SetPageWidth(595.5);
  doc->SEP()->SetPageHeight(842.25);
  doc->DOP()->SetInterpageSpace(20);
  doc->AppendPara(u"First page");
  for (const char16_t* text : {u"Second page", u"Third page"}) {
    TQuarnLogPara* p = doc->AppendPara();
    // The runs are cleared so that the page break comes first in the paragraph and the text after
    // it lands on the next page.
    p->Runs()->Clear();
    p->AppendBreak(acrbtPageBreak);
    p->AppendPlainText(text);
  }
  return doc;
}

size_t CountColour(const os::Image32& AImage, int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2,
                   uint32_t ARgb) {
  // Counts matches in a half-open rectangle: the right column AX2 and the bottom row AY2 are left
  // out. The caller must keep it inside the image, since nothing is clipped here.
  size_t n = 0;
  for (int32_t y = AY1; y < AY2; ++y) {
    for (int32_t x = AX1; x < AX2; ++x) n += AImage.Rgb(x, y) == ARgb;
  }
  return n;
}

class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest() {
    form.SetBounds(0, 0, 420, 640);
    host.Add(&form);
    preview->SetBounds(0, 0, 400, 617);  // a 600-pixel-high view above the horizontal bar
  }
  ~PreviewTest() override { os::ResetDefaultEventLoop(); }

  THost host{420, 640};
  TControl form{nullptr};
  // The second argument is the parent. Passing it at construction matters for the gap between
  // pages, as the scroll range test shows with a preview that is parented later.
  TQuarnPreviewVcl* preview = new TQuarnPreviewVcl(&form, &form);
  // Declared before the document, which is given a pointer to it, so that the error manager is
  // destroyed after the document.
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = ThreePages(errors);
};

TEST_F(PreviewTest, PlaceholderWithoutDocumentAndInDesignMode) {
  TControl designer(nullptr);
  designer.SetDesignMode(true);
  auto* designed = new TQuarnPreviewVcl(&designer, &form);
  designed->SetBounds(0, 0, 300, 100);
  for (TQuarnPreviewVcl* p : {preview, designed}) {
    SCOPED_TRACE(p == preview ? "no document" : "design mode");
    form.SetBounds(0, 0, 420, 640);
    // Both previews sit at the form's top left corner, so the other one is hidden and the pixels
    // belong to the one under test.
    p->SetVisible(true);
    (p == preview ? designed : preview)->SetVisible(false);
    const os::Image32& image = host.Paint();
    EXPECT_EQ(image.Rgb(0, 0), 0x000000u) << "frame";
    EXPECT_EQ(image.Rgb(p->Width() - 1, p->Height() - 1), 0x000000u) << "frame";
    EXPECT_EQ(image.Rgb(p->Width() - 30, 3), 0xFFFFFFu);
    // Counting coloured pixels in the top 40 rows keeps the check free of the exact shape of the
    // letters.
    EXPECT_GT(CountColour(image, 0, 0, p->Width(), 40, 0xF5A200), 20u) << "the caption in the product colour";
  }
  // The designer is a local that dies before the form does, so its preview is taken off the form
  // first.
  designed->SetParent(nullptr);
}

TEST_F(PreviewTest, ScrollRangeCountsPagesAndGaps) {
  // The gap is already 27 pixels before a document is set.
  EXPECT_EQ(preview->PgExtraPix(), 27);
  preview->SetDocument(doc.get());
  host.Paint();
  ASSERT_EQ(doc->Pages()->Count(), 3);
  // Each page takes 1123 + 27 = 1150 pixels, one more gap follows the last page, and the 600
  // visible pixels are taken off: 3450 + 27 - 600 = 2877.
  EXPECT_EQ(preview->VScroll()->GetMax(), 3 * 1150 + 27 - 600);
  // The view is 400 - 17 = 383 pixels wide, so 411 pixels of the page width remain to scroll.
  EXPECT_EQ(preview->HScroll()->GetMax(), 794 - 383);
  // A preview parented later keeps no gap.
  auto* late = new TQuarnPreviewVcl(&form);
  late->SetParent(&form);
  late->SetBounds(0, 0, 400, 617);
  EXPECT_EQ(late->PgExtraPix(), 0);
  late->SetDocument(doc.get());
  late->SetVisible(false);
  preview->SetVisible(false);
  late->SetVisible(true);
  // Painting lays out the shown preview and sets its range; without gaps that is 3369 - 600 =
  // 2769.
  host.Paint();
  EXPECT_EQ(late->VScroll()->GetMax(), 3 * 1123 - 600);
}

TEST_F(PreviewTest, WheelMovesFifteenPixelsALineWithinTheRange) {
  preview->SetDocument(doc.get());
  host.Paint();
  preview->SetFocus();
  struct Case {
    int32_t Delta, Expected;
  } cases[] = {{120, 0}, {-120, 15}, {-360, 60}, {120, 45}, {INT32_MIN, 2877}, {-120, 2877}, {INT32_MAX, 0}};
  for (const Case& c : cases) {
    host.Wheel(c.Delta);
    EXPECT_EQ(preview->VScroll()->GetPosition(), c.Expected) << c.Delta;
    // The adapter and the real bar behind it must agree after each move.
    EXPECT_EQ(preview->GetVertScroll()->Position(), c.Expected);
  }
}

TEST_F(PreviewTest, PagesStandInTheViewWithGapsAndFollowTheScroll) {
  preview->SetDocument(doc.get());
  // A reference to the host's own picture. The checks after the second Paint read through it again
  // and expect the new content.
  const os::Image32& image = host.Paint();
  // Pages are centred: 794 pixels wide in a 383-pixel view show their middle.
  EXPECT_EQ(image.Rgb(190, 10), QuarnViewBackgroundColor) << "gap above the first page";
  EXPECT_EQ(image.Rgb(190, 200), 0xFFFFFFu) << "inside the first page";
  EXPECT_GT(CountColour(image, 0, 27, 383, 300, 0x000000), 30u) << "the first page's text";
  preview->VScroll()->SetPosition(1100);
  host.Paint();
  // The first page ends 27 + 1123 = 1150 pixels down, 50 pixels into the view.
  EXPECT_EQ(image.Rgb(190, 45), 0xFFFFFFu);
  // With the scroll at 1100 the gap covers rows 50 to 76 of the view and the second page starts at
  // row 77.
  EXPECT_EQ(image.Rgb(190, 60), QuarnViewBackgroundColor);
  EXPECT_EQ(image.Rgb(190, 100), 0xFFFFFFu) << "the second page";
  EXPECT_EQ(image.Rgb(395, 100), 0xE6E6E6u) << "the vertical bar's track";
}

TEST_F(PreviewTest, CaretIsDrawnWhereSet) {
  preview->SetDocument(doc.get());
  // The click comes before SetCaretPos because the control needs the focus to have a caret to
  // place.
  host.MouseDown(100, 100);  // the focus makes the caret
  preview->SetCaretPos(30.4, 250, 12);
  const os::Image32& image = host.Paint();
  // The position names the bottom of the caret: 250 - 12 = 238 is its first row and 249 its last.
  // The x value 30.4 becomes column 30, and 31 is the second column.
  EXPECT_EQ(image.Rgb(30, 238), THost::kCaretColor);
  EXPECT_EQ(image.Rgb(31, 249), THost::kCaretColor);
  EXPECT_EQ(image.Rgb(30, 250), 0xFFFFFFu) << "the caret ends above its bottom line";
  EXPECT_EQ(image.Rgb(32, 240), 0xFFFFFFu) << "two pixels wide";
}

TEST_F(PreviewTest, PaginatesOnlyWhenTheDocumentChanged) {
  preview->SetDocument(doc.get());
  host.Paint();
  host.Paint();
  preview->VScroll()->SetPosition(300);
  host.Paint();
  // Three paints and a scroll have cost one layout; scrolling alone must not cause another.
  EXPECT_EQ(preview->Paginations(), 1);
  doc->AppendPara(u"More on the third page");
  EXPECT_TRUE(doc->Dirty());
  host.Paint();
  EXPECT_EQ(preview->Paginations(), 2);
  // Showing the margins changes only what is painted, so the next paint passes the setting on and
  // keeps the rows.
  preview->SetShowMargins(true);
  host.Paint();
  EXPECT_EQ(preview->Paginations(), 2);
  EXPECT_TRUE(preview->PaintDoc()->ShowMargins());
  // Another paginator (the editor on screen, a print run) laid the same document out since:
  // the rows the preview would paint are not its own any more.
  {
    // This paginator works on the same document and drawing surface and is gone at the end of the
    // block. The document's content has not changed, so the preview has to notice the foreign
    // layout by other means and lay out once more, then settle again.
    TQuarnPaginatorDoc other(doc.get(), preview->PaintDoc()->GDI(), nullptr);
    other.Paginate(doc.get(), 300, true);
  }
  host.Paint();
  EXPECT_EQ(preview->Paginations(), 3);
  host.Paint();
  EXPECT_EQ(preview->Paginations(), 3);
}

TEST_F(PreviewTest, WithoutADocumentAgainThePlaceholderReturns) {
  preview->SetDocument(doc.get());
  // The point (2, 2) lies in the gap above the first page when a document is shown, and just
  // inside the black frame when the placeholder is.
  EXPECT_EQ(host.Paint().Rgb(2, 2), QuarnViewBackgroundColor);
  preview->SetDocument(nullptr);
  EXPECT_EQ(host.Paint().Rgb(2, 2), 0xFFFFFFu);
}

}  // namespace
}  // namespace quarn
