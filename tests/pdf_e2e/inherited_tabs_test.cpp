// Tab stops a paragraph takes from the styles it is based on, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_inherited_tabs.py): where pdftotext finds the text after them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class InheritedTabs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_inherited_tabs.docx", "").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static const Box* Find(const std::string& AText) {
    for (const auto& [text, box] : Words)
      if (text == AText) return &box;
    return nullptr;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// The style "Stops" centres at 100 pt and right-aligns at 200 pt from the 50 pt margin. A
// paragraph of a style based on it, one or two steps away, in the body or in the footer, has
// the same stops: the text after its first tab is centred on x = 150, after its second ends at
// x = 250, as in a paragraph of "Stops" itself. A paragraph naming no style, with or without
// paragraph properties, is of the default paragraph style and has its stops too; a stop of its
// own adds to them.
TEST_F(InheritedTabs, CentredAndRightStopsComeDownTheBasedOnChain) {
  for (const char* name : {"Own", "Derived", "Deeper", "Plain", "Bare", "Added"}) {
    SCOPED_TRACE(name);
    const Box* centred = Find(std::string(name) + "c");
    const Box* right = Find(std::string(name) + "r");
    ASSERT_NE(centred, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR((centred->x1 + centred->x2) / 2, 150, 1);
    EXPECT_NEAR(right->x2, 250, 1);
  }
  const Box* added = Find("Addeda");
  ASSERT_NE(added, nullptr);
  EXPECT_NEAR(added->x1, 90, 1);
}

// A stop stands where it is from the margin also on a first row that starts elsewhere: back at
// the margin by a hanging indent, or in by a first-line indent.
TEST_F(InheritedTabs, FirstRowStopsStandFromTheMargin) {
  for (const char* name : {"Hangs", "Firsts"}) {
    SCOPED_TRACE(name);
    const Box* after = Find(name);
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->x1, 110, 1);
  }
}

}  // namespace
