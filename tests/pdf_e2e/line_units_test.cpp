// Paragraph spacing in lines and indents in characters (tests/data/docx_pdf/make_xml_line_units.py):
// hundredths of a line, 12 pt without a line grid and the grid's pitch with one, and hundredths
// of the default text's size; each wins over the length beside it. Page 1 as word boxes, points.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class LineUnits : public quarn::pdftest::TConvertedSuite<LineUnits> {
 public:
  static constexpr const char* Fixture = "xml_line_units.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(LineUnits, SpacingInLinesWinsOverTheLengths) {
  // Two paragraphs with no spacing between them give one line's advance.
  const double line = Word("Opening").y1 - Word("Chars").y1;
  ASSERT_GT(line, 10);
  const struct {
    const char *Above, *Below;
    double Space;
  } cases[] = {{"First", "Lines", 24}, {"Lines", "Both", 12}, {"After", "Next", 18}};
  for (const auto& c : cases)
    EXPECT_NEAR(Word(c.Below).y1 - Word(c.Above).y1 - line, c.Space, 1.0) << c.Above << " / " << c.Below;
}

TEST_F(LineUnits, IndentsInCharactersWinOverTheLengths) {
  EXPECT_NEAR(Word("Chars").x1, 72 + 22, 1.0) << "two characters of 11 pt, not the 72 pt beside them";
  EXPECT_NEAR(Word("Opening").x1, 72 + 33, 1.0) << "a first line three characters in";
}

class LineUnitsGrid : public quarn::pdftest::TConvertedSuite<LineUnitsGrid> {
 public:
  static constexpr const char* Fixture = "xml_line_units_grid.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(LineUnitsGrid, ALineIsTheGridsPitch) {
  // One grid line for the text and one for the space above it, given by the paragraph itself or
  // by its style.
  EXPECT_NEAR(Word("Spaced").y1 - Word("Top").y1, 36, 1.0);
  EXPECT_NEAR(Word("Styled").y1 - Word("Spaced").y1, 36, 1.0);
}

}  // namespace
