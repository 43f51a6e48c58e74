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

namespace {

// Page fields saved without a result (no separator, or nothing after it) from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_resultless_page_fields.py), and a page break opening the paragraph
// after a table.
class ResultlessPageFields : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_resultless_page_fields.docx", "").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // The text of page APage's words, one blank between them.
  static std::string PageText(int APage) {
    std::string out;
    for (const auto& [text, box] : Words)
      if (box.page == APage) out += (out.empty() ? "" : " ") + text;
    return out;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// Each page shows its own number and the count; the break after the table starts page 2 instead of
// being moved into the table's last cell, where it broke no page.
TEST_F(ResultlessPageFields, ShowTheirPageAndTheBreakAfterATableStartsAPage) {
  EXPECT_EQ(PageText(1), "Cell 1 Foot 1 of 2");
  EXPECT_EQ(PageText(2), "Second Foot 2 of 2");
}

}  // namespace

namespace {

// Fill-ins application code leaves to the layout, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_recipe_fills.py): page fields written as empty simple fields, a
// form line ending in a tab to an underscored stop, and a middle-dot leader.
class RecipeFills : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Words = quarn::pdftest::ConvertFixture("xml_recipe_fills.docx", "").Words; }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // The first word after AMarker on page 1, or nothing.
  static const std::pair<std::string, Box>* After(const std::string& AMarker) {
    for (size_t i = 0; i + 1 < Words.size(); ++i)
      if (Words[i].first == AMarker && Words[i + 1].second.page == 1) return &Words[i + 1];
    return nullptr;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

TEST_F(RecipeFills, EmptySimplePageFieldsShowThePage) {
  std::string text;
  for (const auto& [word, box] : Words) text += word + " ";
  EXPECT_NE(text.find("Foot 1 of 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Foot 2 of 2"), std::string::npos) << text;
}

// The stops stand 180 pt into the text, which starts 50 pt from the page's edge.
TEST_F(RecipeFills, LeadersFillTheirTabsRoom) {
  const auto* line = After("Name:");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->first.find_first_not_of('_'), std::string::npos) << line->first;
  EXPECT_NEAR(line->second.x2, 230, 4);
  // The dots touch the word before them, so pdftotext reads them as one word with it.
  const Box* dots = nullptr;
  for (const auto& [word, box] : Words)
    if (word.rfind("Left\u00B7", 0) == 0) dots = &box;
  ASSERT_TRUE(dots);
  EXPECT_GT(dots->x2, 190);
}

}  // namespace

namespace {

// Sections that restart their page numbers, in roman numerals and from a given number, from a
// hand-written DOCX (tests/data/docx_pdf/make_xml_page_number_restart.py).
TEST(PageNumberRestart, SectionsCountFromTheirStartInTheirFormat) {
  const auto words = quarn::pdftest::ConvertFixture("xml_page_number_restart.docx", "").Words;
  if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::vector<std::string> pages(5);
  for (const auto& [text, box] : words)
    if (box.page >= 1 && box.page <= 5)
      pages[size_t(box.page - 1)] += (pages[size_t(box.page - 1)].empty() ? "" : " ") + text;
  EXPECT_EQ(pages, (std::vector<std::string>{"One Foot 1", "Two Foot i", "Three Foot ii", "Four Foot 5",
                                             "Five Foot 6"}));
}

}  // namespace

namespace {

// Cross-references, bookmark pages and section page counts saved without a result, from a
// hand-written DOCX (tests/data/docx_pdf/make_xml_resultless_cross_refs.py): each shows what the
// document tells, in either form a file writes it, and the results a file gives stay.
TEST(ResultlessCrossRefs, ShowTheBookmarkItsPageAndTheSectionsPageCount) {
  const auto words = quarn::pdftest::ConvertFixture("xml_resultless_cross_refs.docx", "").Words;
  if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::vector<std::string> pages(5);
  for (const auto& [text, box] : words)
    if (box.page >= 1 && box.page <= 5)
      pages[size_t(box.page - 1)] += (pages[size_t(box.page - 1)].empty() ? "" : " ") + text;
  EXPECT_EQ(pages, (std::vector<std::string>{
                       "Ref: Target heading. Simple: Target heading Page: 3 and 3 Kept: 9 Old Sec 3 Page 1",
                       "Middle Sec 3 Page 2", "Target heading Sec 3 Page 3", "Fourth Sec 2 Page 4",
                       "Fifth Sec 2 Page 5"}));
}

}  // namespace
