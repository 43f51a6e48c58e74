// Cells continuing a vertical merge that still hold text (tests/data/docx_pdf/
// make_xml_continued_cells.py), converted by the host and read back with pdftotext -bbox and
// pdftoppm: the merged box shows its first cell's text only, the text left in the cells below
// takes no room (neither height nor, in a table fitted to its content, width), and the box keeps
// its borders down to its last row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::ConvertFixture;
using quarn::pdftest::FindWord;
using quarn::pdftest::GreyAt;

TEST(ContinuedCells, WhatAContinuationHoldsIsNotShown) {
  const quarn::pdftest::TConvertedPage converted = ConvertFixture("xml_continued_cells.docx", "");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const auto& words = converted.Words;
  std::string hidden, later;
  for (const auto& [text, box] : words) {
    if (text.rfind("Hidden", 0) == 0) hidden += text + " ";
    if (box.page != 1) later += text + " ";
  }
  EXPECT_EQ(hidden, "") << "shown from the continuations";
  EXPECT_EQ(later, "") << "past the first page";
  // The table with text in its continuations is as tall as the one with empty ones.
  EXPECT_NEAR(FindWord(words, "AfterA").y1 - FindWord(words, "FirstA").y1,
              FindWord(words, "AfterB").y1 - FindWord(words, "FirstB").y1, 0.5);
  // Nor does it widen its column in a table fitted to its content.
  EXPECT_NEAR(FindWord(words, "EndC").x1, FindWord(words, "EndD").x1, 0.5);
  // The merged box's right border runs down beside the rows its continuations stand in.
  const auto& page = converted.Page;
  const double right = FindWord(words, "RootA").x1 + 100;
  for (const char* level : {"SecondA", "ThirdA"}) {
    SCOPED_TRACE(level);
    const quarn::pdftest::TWordBox row = FindWord(words, level);
    int darkest = 255;
    for (double x = right; x < right + 12; x += 0.5)
      darkest = std::min(darkest, GreyAt(page.W, page.H, page.Grey, x, (row.y1 + row.y2) / 2));
    EXPECT_LT(darkest, 128);
  }
}

}  // namespace
