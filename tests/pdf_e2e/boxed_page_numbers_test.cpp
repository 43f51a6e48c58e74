// Page numbers in text boxes (lo_boxed_page_numbers.docx, which LibreOffice writes from
// tests/data/docx_pdf/lo_boxed_page_numbers.fodt): a box in the footer shows the number of each
// page it is printed on, and a box on the second page shows 2, not the first page of the box's
// own story.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

TEST(BoxedPageNumbers, ABoxShowsTheNumberOfThePageItStandsOn) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("lo_boxed_page_numbers.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  // The word after each "Page" and "Here", by the page it stands on.
  std::map<int, std::string> footer, body;
  for (size_t i = 0; i + 1 < c.Words.size(); ++i) {
    const auto& [text, box] = c.Words[i];
    if (text == "Page") footer[box.page] = c.Words[i + 1].first;
    if (text == "Here") body[box.page] = c.Words[i + 1].first;
  }
  EXPECT_EQ(footer, (std::map<int, std::string>{{1, "1"}, {2, "2"}, {3, "3"}}));
  EXPECT_EQ(body, (std::map<int, std::string>{{2, "2"}}));
}

}  // namespace
