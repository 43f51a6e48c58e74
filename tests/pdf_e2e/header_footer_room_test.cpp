// The room a header and footer taller than their margins take from the body, section by section,
// from a hand-written DOCX (tests/data/docx_pdf/make_xml_header_footer_room.py): where pdftotext
// finds the body's lines against the header's and the footer's; and the none a footer within its
// margin takes (make_xml_full_page_with_footer.py).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class HeaderFooterRoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_header_footer_room.docx", "").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static const Box* Find(const std::string& AText, int APage = 0) {
    for (const auto& [text, box] : Words)
      if (text == AText && (APage == 0 || box.page == APage)) return &box;
    return nullptr;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// Every line is 20 pt, the header's first line stands at the header distance (25 pt) and its four
// lines end at 105 pt, the footer's four start at 295 pt. Each section's first page shows its
// first lines from where its body starts: below its top margin, or below the header where that
// reaches past the margin; and as many as fit above its bottom margin, or above the footer where
// that reaches above the margin. Only the page's own section decides, not the document's last one.
TEST_F(HeaderFooterRoom, TheBodyStandsClearOfAHeaderAndFooterPastTheSectionsMargins) {
  const struct Case {
    const char* first;  // the section's first line
    const char* last;   // the last line its first page holds
    const char* next;   // the line that starts the next page
    double top;         // where the body starts, in points from the page's top
  } cases[] = {
      {"A01", "A09", "A10", 105},  // 50 pt margins: the header and footer push the body
      {"B01", "B05", "B06", 145},  // 145 pt margins: both fit in them
      {"C01", "C09", "C10", 105},  // the last section, 100 pt margins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const Box* first = Find(c.first);
    ASSERT_NE(first, nullptr);
    const Box* head = Find("HeadA", first->page);
    const Box* foot = Find("FootA", first->page);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(foot, nullptr);
    // The header's first line stands at 25 pt; a body line at c.top stands c.top - 25 below it
    // (one pixel of the layout's surface more at most).
    EXPECT_NEAR(first->y1 - head->y1, c.top - 25, 1.5);
    const Box* last = Find(c.last, first->page);
    ASSERT_NE(last, nullptr) << c.last << " on the section's first page";
    EXPECT_LE(last->y1 + 20, foot->y1 + 0.5) << "the last line ends above the footer";
    const Box* next = Find(c.next);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->page, first->page + 1);
  }
}

// A footer that fits in its margin leaves the body its whole height: fifteen lines of 20 pt fill
// the 300 pt body of the page, and no line goes on to a second page.
TEST(FooterWithinItsMargin, TakesNothingFromTheBody) {
  const auto words = quarn::pdftest::ConvertFixture("xml_full_page_with_footer.docx", "").Words;
  if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const Box last = quarn::pdftest::FindWord(words, "Line15");
  EXPECT_EQ(last.page, 1);
  EXPECT_EQ(quarn::pdftest::FindWord(words, "Foot").page, 1);
  for (const auto& [text, box] : words) EXPECT_EQ(box.page, 1) << text;
}

}  // namespace
