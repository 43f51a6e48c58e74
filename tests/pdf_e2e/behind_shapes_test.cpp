// Shapes written twice, as word-processing shapes and as VML (lo_behind_shapes.docx, which
// LibreOffice writes from tests/data/docx_pdf/lo_behind_shapes.fodt): a light grey rectangle whose
// fallback gives no stacking order stands behind the text, as its drawing's anchor says, so the
// body's words show over it; a text frame over it whose fallback turns its fill off by a fill
// element lets the grey show through.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

// The darkest grey level inside a word's box.
int Darkest(const TGreyPage& APage, const TWordBox& ABox) {
  int darkest = 255;
  for (double y = ABox.y1; y < ABox.y2; y += 0.5)
    for (double x = ABox.x1; x < ABox.x2; x += 0.5)
      darkest = std::min(darkest, GreyAt(APage.W, APage.H, APage.Grey, x, y));
  return darkest;
}

TEST(BehindShapes, ARectangleAnchoredBehindTheTextLeavesTheWordsShowing) {
  const TConvertedPage c = ConvertFixture("lo_behind_shapes.docx", "-f 1 -l 1");
  if (c.Words.empty() || c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing";
  // The grey of the rectangle shows beside the text, and the words' black shows over it.
  EXPECT_NEAR(GreyAt(c.Page.W, c.Page.H, c.Page.Grey, 100, 200), 192, 8);
  for (const char* word : {"Overprint", "Second"}) {
    SCOPED_TRACE(word);
    EXPECT_LT(Darkest(c.Page, FindWord(c.Words, word)), 100);
  }
}

TEST(BehindShapes, AFrameWhoseFillIsTurnedOffShowsWhatIsBehindIt) {
  const TConvertedPage c = ConvertFixture("lo_behind_shapes.docx", "-f 1 -l 1");
  if (c.Words.empty() || c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing";
  // Inside the frame (288 to 504 pt across, 216 to 288 pt down), below and right of its word.
  const TWordBox boxed = FindWord(c.Words, "Boxed");
  EXPECT_GT(boxed.x1, 287);
  EXPECT_NEAR(GreyAt(c.Page.W, c.Page.H, c.Page.Grey, 450, 265), 192, 8);
}

}  // namespace
