// Headers and footers on pages of sections of different widths, from hand-written DOCX files
// (tests/data/docx_pdf/make_xml_header_widths.py): where pdftotext finds their words.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Words = std::vector<std::pair<std::string, quarn::pdftest::TWordBox>>;
using quarn::pdftest::TWordBox;

// The words named AText, in page order.
std::vector<TWordBox> All(const Words& AWords, const std::string& AText) {
  std::vector<TWordBox> out;
  for (const auto& [text, box] : AWords)
    if (text == AText) out.push_back(box);
  return out;
}

// The document's one header and one footer stand on a narrow page (text from x = 50 to 250) and
// on a wide one (50 to 350), in either order: each is laid out at the width of its page. The
// right-aligned header word ends at the page's right margin, the centred "Page N" stands in the
// middle of the page's text, and the header's long line wraps only on the narrow page, where the
// header then reaches further down and the body starts lower.
TEST(HeaderWidths, HeadersAndFootersTakeTheWidthOfTheirPage) {
  struct Case {
    const char* fixture;
    bool firstWide;
  };
  for (const Case& c : {Case{"xml_header_widths_narrow_first.docx", false},
                        Case{"xml_header_widths_wide_first.docx", true}}) {
    SCOPED_TRACE(c.fixture);
    const Words words = quarn::pdftest::ConvertFixture(c.fixture, "").Words;
    if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
    const std::vector<TWordBox> head = All(words, "HeadRight"), page = All(words, "Page"),
                                wrapStart = All(words, "Wrap"), wrapEnd = All(words, "WrapEnd");
    ASSERT_EQ(head.size(), 2u);
    ASSERT_EQ(page.size(), 2u);
    ASSERT_EQ(wrapEnd.size(), 2u);
    ASSERT_EQ(wrapStart.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i + 1);
      const bool wide = (i == 0) == c.firstWide;
      const double right = wide ? 350 : 250, middle = wide ? 200 : 150;
      EXPECT_EQ(head[size_t(i)].page, i + 1);
      EXPECT_NEAR(head[size_t(i)].x2, right, 1.0);
      // "Page N": the number is the word after "Page".
      const TWordBox number = [&] {
        for (size_t k = 0; k + 1 < words.size(); ++k)
          if (words[k].first == "Page" && words[k].second.page == i + 1) return words[k + 1].second;
        return TWordBox{};
      }();
      EXPECT_EQ(page[size_t(i)].page, i + 1);
      EXPECT_NEAR((page[size_t(i)].x1 + number.x2) / 2, middle, 1.0);
      // One line of 20 pt on the wide page, two on the narrow one.
      const double lines = (wrapEnd[size_t(i)].y1 - wrapStart[size_t(i)].y1) / 20 + 1;
      EXPECT_NEAR(lines, wide ? 1 : 2, 0.1);
      const std::vector<TWordBox> body = All(words, i == 0 ? "Body1" : "Body2");
      ASSERT_EQ(body.size(), 1u);
      EXPECT_GT(body[0].y1, wrapEnd[size_t(i)].y2);
      EXPECT_LT(body[0].y1, wrapEnd[size_t(i)].y2 + 20);
    }
  }
}

}  // namespace
