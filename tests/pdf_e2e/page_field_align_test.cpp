// Page numbers after a right tab stop and in centred and right-aligned paragraphs, from a
// hand-written DOCX (tests/data/docx_pdf/make_xml_page_field_tabs.py): where pdftotext finds them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class PageFieldAlign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_page_field_tabs.docx", "").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // The words from AMarker on, ACount of them.
  static std::vector<Box> After(const std::string& AMarker, size_t ACount) {
    std::vector<Box> out;
    for (size_t i = 0; i < Words.size(); ++i)
      if (Words[i].first == AMarker) {
        for (size_t j = i; j < Words.size() && out.size() < ACount; ++j) out.push_back(Words[j].second);
        break;
      }
    EXPECT_EQ(out.size(), ACount) << AMarker;
    return out;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// Page numbers are laid out with room for two digits and drawn as "1": the text aligned by them
// must go by the digit drawn. On the 200 pt text area from x = 50, the number after the right stop
// at 200 pt and the number closing a right-aligned paragraph end at x = 250; "Ctr 1 of 1" is
// centred on x = 150.
TEST_F(PageFieldAlign, AlignedTextGoesByTheNumberDrawn) {
  const std::vector<Box> tab = After("Rtab", 3);
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_NEAR(tab[2].x2, 250, 1);

  const std::vector<Box> right = After("Rgt", 2);
  ASSERT_EQ(right.size(), 2u);
  EXPECT_NEAR(right[1].x2, 250, 1);

  const std::vector<Box> centred = After("Ctr", 4);
  ASSERT_EQ(centred.size(), 4u);
  EXPECT_NEAR((centred[0].x1 + centred[3].x2) / 2, 150, 1);
}

}  // namespace
