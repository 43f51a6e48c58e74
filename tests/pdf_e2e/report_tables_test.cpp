// Tables as statistical report generators write them (tests/data/docx_pdf/make_xml_report_tables.py),
// converted by the host and read back with pdftotext -bbox and the page picture (Letter, 1-inch
// margins: the text column runs from 72 to 540 pt).
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class ReportTables : public quarn::pdftest::TConvertedSuite<ReportTables> {
 public:
  static constexpr const char* Fixture = "xml_report_tables.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // How many pixels of the word's box are light (the paper or white text) and how many dark.
  static void Count(const TWordBox& ABox, int& ALight, int& ADark) {
    ALight = ADark = 0;
    for (double y = ABox.y1 + 2; y < ABox.y2 - 2; y += 0.5)
      for (double x = ABox.x1; x < ABox.x2; x += 0.5) {
        const int grey = At(x, y);
        if (grey > 200) ++ALight;
        if (grey < 60) ++ADark;
      }
  }
};

// The centred 240 pt table stands from 186 to 426 pt. Its cells keep no margins (w:tcMar 0 over
// the style's 5.4 pt), so the table's edge is where centring puts it and each paragraph's own 5 pt
// indents alone keep its text off the cell's sides: left-aligned text 5 pt in from the left, a
// right-aligned number 5 pt in from its cell's right side, never past it into the next cell, and
// centred text in the middle of the room between the indents.
TEST_F(ReportTables, IndentedCellTextKeepsInsideItsCell) {
  constexpr double kLeft = 186, kIndent = 5, kSlack = 0.8;
  EXPECT_NEAR(Word("Name1").x1, kLeft + kIndent, kSlack);
  EXPECT_NEAR(Word("Name2").x1, kLeft + kIndent, kSlack);
  const struct {
    const char* Text;
    double CellRight;
  } numbers[] = {{"21.0", kLeft + 180}, {"22.8", kLeft + 180}, {"33.5", kLeft + 240}, {"108.0", kLeft + 240}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.Text);
    EXPECT_NEAR(Word(n.Text).x2, n.CellRight - kIndent, kSlack);
  }
  const TWordBox mid = Word("Mid");
  EXPECT_NEAR((mid.x1 + mid.x2) / 2, kLeft + 60, kSlack);
}

// A row height under the rule "auto" is no least height: the 50 pt the rows name is left aside,
// and each row is as tall as its line with 5 pt above and below it.
TEST_F(ReportTables, AnAutoRowHeightLeavesTheRowToItsContent) {
  const double pitch = Word("Name2").y1 - Word("Name1").y1;
  EXPECT_GT(pitch, 20);
  EXPECT_LT(pitch, 26);
}

// Text of the automatic colour prints white on a dark cell (black, navy) and black on a light one;
// a colour a run asks for stays as it is on black: red (grey 76 on the picture), and black too.
TEST_F(ReportTables, AutomaticTextColourStandsOutFromItsCellsShading) {
  int light = 0, dark = 0;
  for (const char* word : {"Dark", "Navy"}) {
    SCOPED_TRACE(word);
    Count(Word(word), light, dark);
    EXPECT_GT(light, 20);
  }
  Count(Word("Light"), light, dark);
  EXPECT_GT(dark, 20);
  for (const char* word : {"Red", "Inked"}) {
    SCOPED_TRACE(word);
    Count(Word(word), light, dark);
    EXPECT_EQ(light, 0);
  }
}

// A list label of the automatic colour follows the same rule as the text on a black cell: a number
// and a bullet print white; a label whose level asks for red stays red.
TEST_F(ReportTables, AutomaticLabelColourStandsOutFromItsCellsFill) {
  int light = 0, dark = 0;
  for (const char* label : {"1.", "\u2022"}) {
    SCOPED_TRACE(label);
    Count(Word(label), light, dark);
    EXPECT_GT(light, 10);
  }
  Count(Word("1)"), light, dark);
  EXPECT_EQ(light, 0);
}

// A cell's list label starts where the cell's other paragraphs do, inside its 5.4 pt left margin,
// not at its border: "1." lines up with "Red" above it, "1)" with "Navy".
TEST_F(ReportTables, ListLabelStartsInsideItsCellsMargin) {
  EXPECT_NEAR(Word("1.").x1, Word("Red").x1, 1);
  EXPECT_NEAR(Word("1)").x1, Word("Navy").x1, 1);
}

}  // namespace
