// Section breaks and page breaks written where the format leaves them no other place, from
// tests/data/docx_pdf/make_pydocx_section_breaks.py: a paragraph holding nothing but a section's
// properties is no line of text, unless its section opens with a table, and a table whose first cell
// asks for a new page starts one whole.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

std::map<std::string, TWordBox> FirstBoxes(const std::vector<std::pair<std::string, TWordBox>>& AWords) {
  std::map<std::string, TWordBox> boxes;
  for (const auto& [text, box] : AWords) boxes.emplace(text, box);
  return boxes;
}

class SectionCarriers : public TConvertedSuite<SectionCarriers> {
 public:
  static constexpr const char* Fixture = "pydocx_section_carriers.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(SectionCarriers, OnlyAParagraphOfItsOwnKeepsALine) {
  std::map<std::string, TWordBox> b = FirstBoxes(Converted.Words);
  for (const char* w : {"One", "Two", "Three", "Four"}) ASSERT_TRUE(b.count(w)) << w;
  const double line = b["Three"].y1 - b["Two"].y1;
  ASSERT_GT(line, 5);
  // The break written alone between "One" and "Two" takes no room: the section ends with "One".
  EXPECT_NEAR(b["Two"].y1 - b["One"].y1, line, 0.3);
  // The one that states a style stays a paragraph, with the style's room.
  EXPECT_GT(b["Four"].y1 - b["Three"].y1, 2 * line);
  for (const auto& [word, box] : b) EXPECT_EQ(box.page, 1) << word;
}

class TablePageBreaks : public TConvertedSuite<TablePageBreaks> {
 public:
  static constexpr const char* Fixture = "pydocx_table_page_breaks.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(TablePageBreaks, ATableWhoseFirstCellAsksForAPageStartsOneWhole) {
  std::map<std::string, TWordBox> b = FirstBoxes(Converted.Words);
  struct TCase {
    const char *First, *Beside, *After;
    int Page;
  };
  EXPECT_EQ(b["Intro"].page, 1);
  for (const TCase& c : {TCase{"Asks", "Beside", "Middle", 2}, TCase{"Broken", "Next", "End", 3}}) {
    ASSERT_TRUE(b.count(c.First) && b.count(c.Beside) && b.count(c.After)) << c.First;
    EXPECT_EQ(b[c.First].page, c.Page) << c.First;
    EXPECT_EQ(b[c.Beside].page, c.Page) << c.Beside << " left behind its row";
    EXPECT_NEAR(b[c.First].y1, b[c.Beside].y1, 0.3) << c.First << " moved down its cell";
    EXPECT_EQ(b[c.After].page, c.Page) << c.After;
    EXPECT_LT(b[c.First].y1, 90) << c.First << " not at the page's top";
  }
}

class TableSections : public TConvertedSuite<TableSections> {
 public:
  static constexpr const char* Fixture = "pydocx_table_sections.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(TableSections, ABreakEndingASectionThatOpensWithATableIsALine) {
  std::map<std::string, TWordBox> b = FirstBoxes(Converted.Words);
  for (const char* w : {"One", "Cell", "Before", "Next"}) ASSERT_TRUE(b.count(w)) << w;
  // From the table's one row to the paragraph after it: one line.
  const double line = b["Before"].y1 - b["Cell"].y1;
  ASSERT_GT(line, 5);
  // The break after "One" ends a section of text: the table follows on the next line.
  EXPECT_LT(b["Cell"].y1 - b["One"].y1, 1.5 * line);
  // The break after "Before" ends the section that the table opens: an empty line parts them.
  EXPECT_GT(b["Next"].y1 - b["Before"].y1, 1.8 * line);
  for (const auto& [word, box] : b) EXPECT_EQ(box.page, 1) << word;
}

}  // namespace
