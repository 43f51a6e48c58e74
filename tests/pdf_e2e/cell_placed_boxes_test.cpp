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

// VML groups aligned at the page's right and laid out in their cell
// (tests/data/docx_pdf/make_xml_cell_groups.py) are aligned in the cell: the one in the second
// cell ends at that cell's right edge (250 pt), the one wider than the first cell starts at that
// cell's left edge (50 pt) and reaches out to the right (200 pt). Both stand 50 to 80 pt down.
TEST(CellPlacedBoxes, AGroupIsAlignedInItsCellAndOneTooWideKeepsToItsLeft) {
  const TConvertedPage out = quarn::pdftest::ConvertFixture("xml_cell_groups.docx", "-f 1 -l 1");
  if (out.Page.Grey.empty()) GTEST_SKIP() << "poppler tools missing, or the conversion failed";
  auto dark = [&](double AX) {
    return quarn::pdftest::GreyAt(out.Page.W, out.Page.H, out.Page.Grey, AX, 65) < 128;
  };
  const struct {
    double x;
    bool dark;
    const char* what;
  } probes[] = {{45, false, "left of the first cell"},      {55, true, "the wide group's left end"},
                {195, true, "the wide group's right end"},  {205, false, "between the two groups"},
                {215, true, "the narrow group's left end"}, {245, true, "the narrow group's right end"},
                {255, false, "right of the second cell"}};
  for (const auto& p : probes) EXPECT_EQ(dark(p.x), p.dark) << p.what << " at " << p.x << " pt";
}

}  // namespace
