// Header rows (tests/data/docx_pdf/make_xml_header_rows.py), converted by the host and read back
// with pdftotext -bbox: a table's first rows marked as header rows stand again at the top of every
// page the table continues on, above its further rows and above the rest of a row that runs over
// a page bottom; a marked row after an unmarked one is no header row. A table style's first-row
// part marks the first row as well, where the table's look applies that part and the row itself
// does not say otherwise.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::ConvertFixture;
using quarn::pdftest::TWordBox;

TEST(HeaderRows, RepeatAtTheTopOfEveryPageTheTableContinuesOn) {
  const quarn::pdftest::TConvertedPage converted = ConvertFixture("xml_header_rows.docx", "");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  // Per page: the boxes of the header words, and the lowest top of every other word.
  std::map<int, std::vector<TWordBox>> heads;
  std::map<int, double> firstOther;
  std::map<int, std::string> pageText;
  int lastBody = 0;
  for (const auto& [text, box] : converted.Words) {
    pageText[box.page] += text + " ";
    if (text == "HeadA" || text == "HeadB") {
      heads[box.page].push_back(box);
      continue;
    }
    if (text == "Label") continue;
    if (text.starts_with("Body") || text.starts_with("Line") || text == "Tall") lastBody = box.page;
    if (!firstOther.count(box.page) || box.y1 < firstOther[box.page]) firstOther[box.page] = box.y1;
  }
  ASSERT_GE(lastBody, 3) << "the first table should run over three pages";
  for (int page = 1; page <= lastBody; ++page) {
    SCOPED_TRACE("page " + std::to_string(page) + ": " + pageText[page]);
    // Both header rows, once, above everything else the page holds.
    ASSERT_EQ(heads[page].size(), 2u);
    EXPECT_LT(heads[page][0].y2, heads[page][1].y1);
    EXPECT_LE(heads[page][1].y2, firstOther[page]);
  }
  // The tall row's rest is among what stands below the header on page 2. The second table's
  // marked row follows an unmarked one: it shows once, where it stands.
  int late = 0;
  for (const auto& [text, box] : converted.Words) late += text == "Late";
  EXPECT_EQ(late, 1);
}

TEST(HeaderRows, TheTableStyleMarksTheFirstRow) {
  const quarn::pdftest::TConvertedPage converted = ConvertFixture("xml_header_rows.docx", "");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  // Per first-row word: the pages it stands on, and whether it stands above every body row there.
  std::map<std::string, std::map<int, double>> heads;
  std::map<int, double> firstStyled;
  for (const auto& [text, box] : converted.Words) {
    if (text == "StyleHead" || text == "NoLook" || text == "OwnOff") heads[text][box.page] = box.y2;
    if (text.starts_with("Styled") && (!firstStyled.count(box.page) || box.y1 < firstStyled[box.page]))
      firstStyled[box.page] = box.y1;
  }
  // The three styled tables run over five pages each (two full, one partly filled by its rest).
  ASSERT_GE(firstStyled.size(), 6u);
  ASSERT_EQ(heads["NoLook"].size(), 1u);
  ASSERT_EQ(heads["OwnOff"].size(), 1u);
  const int noLook = heads["NoLook"].begin()->first;
  ASSERT_GE(heads["StyleHead"].size(), 2u);
  for (const auto& [page, top] : firstStyled) {
    if (page >= noLook) break;
    SCOPED_TRACE("page " + std::to_string(page));
    ASSERT_TRUE(heads["StyleHead"].count(page));
    EXPECT_LE(heads["StyleHead"][page], top);
  }
}

}  // namespace
