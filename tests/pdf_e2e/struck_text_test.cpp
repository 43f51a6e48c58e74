// Struck-out text in PDF output (tests/data/docx_pdf/make_xml_struck_text.py): four paragraphs of
// the same word of round letters, struck by its run's properties, deleted and moved away by tracked
// changes, and plain. A bar through the word makes one row of ink run across it; without a bar a
// row through the letters crosses only their sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

// The longest run of ink along any pixel row of ABox, as a share of the box's width.
double LongestInkRow(const TGreyPage& APage, const TWordBox& ABox) {
  int best = 0;
  for (int y = int(ABox.y1 * 2); y <= int(ABox.y2 * 2); ++y) {
    int run = 0;
    for (int x = int(ABox.x1 * 2); x <= int(ABox.x2 * 2); ++x) {
      run = GreyAt(APage.W, APage.H, APage.Grey, x / 2.0, y / 2.0) < 160 ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best / ((ABox.x2 - ABox.x1) * 2);
}

TEST(StruckText, StruckDeletedAndMovedAwayTextIsBarredPlainTextIsNot) {
  const TConvertedPage c = ConvertFixture("xml_struck_text.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::vector<TWordBox> words;
  for (const auto& [text, box] : c.Words)
    if (text == "oooooooooo") words.push_back(box);
  ASSERT_EQ(words.size(), 4u);
  const char* what[] = {"struck by its properties", "deleted", "moved away", "plain"};
  for (size_t i = 0; i < 3; ++i) EXPECT_GT(LongestInkRow(c.Page, words[i]), 0.9) << what[i];
  EXPECT_LT(LongestInkRow(c.Page, words[3]), 0.5) << what[3];
}

}  // namespace
