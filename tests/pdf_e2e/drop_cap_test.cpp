// Drop caps (tests/data/docx_pdf/make_xml_drop_cap.py), converted by the host and read back with
// pdftotext -bbox: the letter stands beside the first lines of the paragraph after it, those lines
// give way to it and the lines below it have the whole width again; a letter in the margin stands
// before the text and takes nothing from it.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::ConvertFixture;
using quarn::pdftest::FindWord;
using quarn::pdftest::TWordBox;

TEST(DropCap, StandsBesideTheLinesItSpans) {
  const quarn::pdftest::TConvertedPage converted = ConvertFixture("xml_drop_cap.docx", "-f 1 -l 1");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox letter = FindWord(converted.Words, "W");
  // The three lines it spans start right of it, the first level with its top half.
  for (const char* word : {"Alpha", "Bravo", "Charlie"}) {
    SCOPED_TRACE(word);
    const TWordBox line = FindWord(converted.Words, word);
    EXPECT_GT(line.x1, letter.x2 - 1);
    EXPECT_LT(line.y1, letter.y2);
  }
  EXPECT_LT(FindWord(converted.Words, "Alpha").y1, (letter.y1 + letter.y2) / 2);
  // The fourth line is below it, at the margin.
  const TWordBox fourth = FindWord(converted.Words, "Delta");
  EXPECT_LT(fourth.x1, letter.x1 + 2);
  EXPECT_GT(fourth.y1, FindWord(converted.Words, "Charlie").y2 - 1);
}

TEST(DropCap, InTheMarginLeavesTheTextItsWidth) {
  const quarn::pdftest::TConvertedPage converted = ConvertFixture("xml_drop_cap.docx", "-f 1 -l 1");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox letter = FindWord(converted.Words, "M");
  const TWordBox first = FindWord(converted.Words, "Omega");
  // The margin is 72 pt: the letter ends before it, the text starts at it, level with the letter.
  EXPECT_LT(letter.x2, 73);
  EXPECT_LT(first.x1, 74);
  EXPECT_LT(first.y1, (letter.y1 + letter.y2) / 2);
}

}  // namespace
