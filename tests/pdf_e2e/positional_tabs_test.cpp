// Positional tabs in a header and in body paragraphs, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_positional_tabs.py): where pdftotext finds the text after them.
// The text area runs from x = 50 to x = 250 pt.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class PositionalTabs : public quarn::pdftest::TConvertedSuite<PositionalTabs> {
 public:
  static constexpr const char* Fixture = "xml_positional_tabs.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

// A centre tab centres what follows it on the middle of the margins or of the indents, a right one
// ends it at their right edge, whatever stops the paragraph has.
TEST_F(PositionalTabs, TextGoesToTheMiddleAndEndOfTheMarginsOrIndents) {
  const struct {
    const char* Name;
    double Middle, End;
  } cases[] = {{"Head", 150, 250}, {"Body", 150, 250}, {"Stops", 150, 250}, {"Ind", 140, 210}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto centred = Word(std::string(c.Name) + "c");
    EXPECT_NEAR((centred.x1 + centred.x2) / 2, c.Middle, 1);
    EXPECT_NEAR(Word(std::string(c.Name) + "r").x2, c.End, 1);
  }
}

// A leader fills the room the tab takes; a tab to a place its line has already passed does not
// move back: the text goes on after it (and the space before it).
TEST_F(PositionalTabs, LeadersFillTheRoomAndAPlacePassedStays) {
  EXPECT_NEAR(Word("Dotsr").x2, 250, 1);
  bool dotted = false;
  for (const auto& [text, box] : Converted.Words)
    dotted = dotted || (text.rfind("Dotsl....", 0) == 0 && box.x2 > 200);
  EXPECT_TRUE(dotted) << "dots from Dotsl to Dotsr";
  const double gap = Word("Backs").x1 - Word("Backl").x2;
  EXPECT_GT(gap, 0);
  EXPECT_LT(gap, 5);
}

}  // namespace
