// Indents, cell margins and borders whose sides a file names "start" and "end" (as later editions
// write them) print as those of "left" and "right" do: converted by the quarn command from
// tests/data/docx_pdf/make_xml_start_end_sides.py and judged on poppler's raster and word boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

// The x positions (points, every half point) of ink along the row AY between AX1 and AX2.
std::vector<double> InkAlong(const TGreyPage& APage, double AY, double AX1, double AX2) {
  std::vector<double> out;
  for (double x = AX1; x <= AX2; x += 0.5)
    if (GreyAt(APage.W, APage.H, APage.Grey, x, AY) < 128) out.push_back(x);
  return out;
}

TEST(StartEndSides, IndentsMarginsAndBordersPrintAsLeftAndRight) {
  const TConvertedPage c = ConvertFixture("xml_start_end_sides.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  // Paragraphs: the margin is at 50 pt; a glyph's box starts up to a point inside its advance.
  EXPECT_NEAR(FindWord(c.Words, "Direct").x1, 110, 1.5) << "w:start of the paragraph";
  EXPECT_NEAR(FindWord(c.Words, "Trailing").x2, 190, 1.5) << "w:end of a right-aligned paragraph";
  EXPECT_NEAR(FindWord(c.Words, "Styled").x1, 150, 1.5) << "w:start of the paragraph style";
  EXPECT_NEAR(FindWord(c.Words, "Listed").x1, 130, 1.5) << "w:start of the list level";

  // The table: 50 pt of the table's default cell margin before "Alpha", 30 pt of the second cell's
  // own margin before "Beta", the second cell starting 100 pt after the first.
  const TWordBox alpha = FindWord(c.Words, "Alpha"), beta = FindWord(c.Words, "Beta");
  EXPECT_NEAR(beta.x1 - alpha.x1, 100 - 50 + 30, 1.5) << "cell margins named start";
  const double y = (alpha.y1 + alpha.y2) / 2;
  const double edge = alpha.x1 - 50;  // the table's leading edge
  // The table's start border, a 3 pt line at its leading edge.
  const std::vector<double> start = InkAlong(c.Page, y, edge - 10, alpha.x1 - 1);
  ASSERT_FALSE(start.empty()) << "no start border";
  EXPECT_NEAR(start.back() - start.front(), 3, 1.5);
  EXPECT_NEAR((start.back() + start.front()) / 2, edge, 2.5);
  // The second cell's own double start border between the cells (the table has no inside lines).
  EXPECT_FALSE(InkAlong(c.Page, y, alpha.x2 + 1, beta.x1 - 1).empty()) << "no start border of the cell";
  // The table's end border, at the trailing edge 200 pt from the leading one.
  const std::vector<double> end = InkAlong(c.Page, y, beta.x2 + 1, edge + 210);
  ASSERT_FALSE(end.empty()) << "no end border";
  EXPECT_NEAR((end.back() + end.front()) / 2, edge + 200, 2.5);
}

}  // namespace
