// Sections that start on an odd or an even page (tests/data/docx_pdf/make_xml_section_sides.py):
// each opens on a page of its parity, a blank page standing in between where the section before
// ends on a page of the same parity; the blank page is counted and shows the header and footer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class SectionSides : public quarn::pdftest::TConvertedSuite<SectionSides> {
 public:
  static constexpr const char* Fixture = "xml_section_sides.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(SectionSides, ChaptersOpenOnTheirSide) {
  struct {
    const char* Word;
    int Page;
  } const cases[] = {
      {"ChapterOne", 1}, {"ChapterTwo", 3}, {"ChapterThree", 4}, {"ChapterFour", 6}, {"ChapterFive", 7}};
  for (const auto& c : cases) EXPECT_EQ(Word(c.Word).page, c.Page) << c.Word;
}

TEST_F(SectionSides, BlankPagesAreCountedAndShowHeaderAndFooter) {
  // Every page, the blank ones (2 and 5) among them, shows the header and its own number.
  int pages = 0, running = 0;
  const auto& words = Converted.Words;
  for (size_t i = 0; i < words.size(); ++i) {
    pages = std::max(pages, words[i].second.page);
    if (words[i].first == "Running") ++running;
    if (words[i].first == "Folio" && i + 1 < words.size()) {
      EXPECT_EQ(words[i + 1].first, std::to_string(words[i].second.page)) << "page " << words[i].second.page;
    }
  }
  EXPECT_EQ(pages, 7);
  EXPECT_EQ(running, 7);
}

}  // namespace
