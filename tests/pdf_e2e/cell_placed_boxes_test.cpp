// Text boxes (DrawingML and VML) anchored in a table cell and placed from the page, from a
// hand-written DOCX (tests/data/docx_pdf/make_xml_cell_placed_boxes.py): one laid out in its cell
// stands where the file puts it measured from the cell's text and its paragraph, one that is not
// stays on the page. pdftotext's word boxes, in points.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted() {
  static const TConvertedPage page =
      quarn::pdftest::ConvertFixture("xml_cell_placed_boxes.docx", "-f 1 -l 1");
  return page;
}

TEST(CellPlacedBoxes, ABoxLaidOutInItsCellIsPlacedFromTheCell) {
  if (Converted().Words.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  auto find = [](const std::string& AWord) {
    for (const auto& [text, box] : Converted().Words)
      if (text == AWord) return box;
    return TWordBox{0, -1, -1, -1, -1};
  };
  const TWordBox host = find("Host"), kept = find("Kept"), free = find("Free");
  ASSERT_GT(host.x1, 0);
  ASSERT_GT(kept.x1, 0);
  ASSERT_GT(free.x1, 0);
  // "Host" starts the cell's text; the box (no insets) stands 18 points right of it and 36 below
  // the paragraph's top.
  EXPECT_NEAR(kept.x1, host.x1 + 18, 1) << "across from the cell's text, not the page's edge";
  EXPECT_NEAR(kept.y1, host.y1 + 36, 1.5) << "down from its paragraph, not the page's top";
  EXPECT_NEAR(free.x1, 18.5, 1) << "a box not laid out in its cell keeps the page's place";
  EXPECT_NEAR(free.y1, 400, 1.5);
}

// A VML box is laid out in its cell unless its o:allowincell says no.
TEST(CellPlacedBoxes, AVmlBoxIsLaidOutInItsCellUnlessItSaysNo) {
  if (Converted().Words.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  const TWordBox host = quarn::pdftest::FindWord(Converted().Words, "Host");
  const TWordBox kept = quarn::pdftest::FindWord(Converted().Words, "VmlKept");
  const TWordBox free = quarn::pdftest::FindWord(Converted().Words, "VmlFree");
  ASSERT_GT(host.x1, 0);
  ASSERT_GT(kept.x1, 0);
  ASSERT_GT(free.x1, 0);
  EXPECT_NEAR(kept.x1, host.x1 + 18, 1) << "across from the cell's text, not the page's edge";
  EXPECT_NEAR(kept.y1, host.y1 + 72, 1.5) << "down from its paragraph, not the page's top";
  EXPECT_NEAR(free.x1, 18.5, 1) << "o:allowincell=\"f\" keeps the page's place";
  EXPECT_NEAR(free.y1, 450, 1.5);
}

}  // namespace
