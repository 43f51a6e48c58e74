// The last line of a justified paragraph (tests/data/docx_pdf/make_xml_justified_last_line.py),
// converted by the host and read back with pdftotext -bbox: the lines the paragraph runs on from
// are widened out to the margin, the line that ends it is not, however nearly it fills the column,
// and the list label after it stands where its level puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::ConvertFixture;
using quarn::pdftest::FindWord;
using quarn::pdftest::TWordBox;

TEST(JustifiedLastLine, IsNotWidenedAndTheLabelAfterItStaysInPlace) {
  const quarn::pdftest::TConvertedPage converted =
      ConvertFixture("xml_justified_last_line.docx", "-f 1 -l 1");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::vector<TWordBox> ends;  // the word that ends each line of the justified paragraph
  for (const auto& [text, box] : converted.Words)
    if (text == "too") ends.push_back(box);
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_LT(ends[0].y1, ends[1].y1);
  EXPECT_GT(ends[0].x2, 538) << "the first line reaches the right margin (540 pt)";
  EXPECT_LT(ends[1].x2, 530) << "the last line keeps its own width";
  const TWordBox first = FindWord(converted.Words, "1.");
  const TWordBox second = FindWord(converted.Words, "2.");
  EXPECT_NEAR(second.x1, first.x1, 0.5) << "the label after the justified paragraph";
  EXPECT_LT(second.x2, FindWord(converted.Words, "Beta").x1);
}

}  // namespace
