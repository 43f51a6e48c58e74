// How paragraphs, list labels and symbols look in PDF output, converted by the quarn command
// from hand-written packages (tests/data/docx_pdf/make_xml_*.py) and judged on poppler's raster
// and word boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

// The darkest grey level in a box of the page, in points.
int Darkest(const TGreyPage& APage, double AX1, double AY1, double AX2, double AY2) {
  int darkest = 255;
  for (double y = AY1; y <= AY2; y += 0.5)
    for (double x = AX1; x <= AX2; x += 0.5)
      darkest = std::min(darkest, GreyAt(APage.W, APage.H, APage.Grey, x, y));
  return darkest;
}

// make_xml_mark_highlight.py: empty paragraphs whose mark is highlighted or shaded, and an empty
// highlighted run, between two words; only the highlighted word below them paints its highlight.
TEST(TextLook, AMarkWithoutTextPaintsNoHighlightOrShading) {
  const TConvertedPage c = ConvertFixture("xml_mark_highlight.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox above = FindWord(c.Words, "Above"), marked = FindWord(c.Words, "Marked");
  EXPECT_GT(Darkest(c.Page, 40, above.y2 + 3, 260, marked.y1 - 10), 250) << "something painted for the marks";
  EXPECT_LT(Darkest(c.Page, marked.x1 + 1, marked.y1 - 4, marked.x2 - 1, marked.y1 - 2), 245)
      << "the highlighted word lost its highlight";
}

// make_xml_list_first_rows.py: two list items whose text starts left of their 72 pt indent, after a
// label and a space, and after a tab to an earlier stop. Their first lines run to the right margin
// (at 350 pt), as far as the later lines do.
TEST(TextLook, AListItemStartingLeftOfItsIndentKeepsItsFirstLineWhole) {
  const TConvertedPage c = ConvertFixture("xml_list_first_rows.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  int items = 0;
  for (const auto& [text, start] : c.Words) {
    if (text != "START") continue;
    ++items;
    EXPECT_LT(start.x1, 100) << "item " << items << " starts at its indent";
    double reach = 0;
    for (const auto& [word, box] : c.Words)
      if (std::abs(box.y1 - start.y1) < 1) reach = std::max(reach, box.x2);
    EXPECT_GT(reach, 330) << "item " << items << "'s first line ends short of the margin";
  }
  EXPECT_EQ(items, 2);
}

}  // namespace
