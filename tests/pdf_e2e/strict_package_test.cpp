// A document saved in the Strict conformance class, measures given in units
// (tests/data/docx_pdf/make_xml_strict_package.py): it converts, and its heading, list labels,
// table, picture, header, footnote and measured text print where the file puts them (where a
// reference renderer prints them too).
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class StrictPackage : public quarn::pdftest::TConvertedSuite<StrictPackage> {
 public:
  static constexpr const char* Fixture = "xml_strict_package.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(StrictPackage, EveryPartPrintsAndMeasuresLandWhereTheFileSays) {
  for (const char* word :
       {"Strict", "Heading", "1.", "Alpha", "2.", "Beta", "CellA", "CellD", "Footnote", "text"})
    EXPECT_TRUE(Has(word)) << word;
  // The header "0.5in" from the top, with the page number; the body "1in" from the left.
  const quarn::pdftest::TWordBox page = Word("Page"), one = Word("1"), heading = Word("Strict");
  EXPECT_NEAR(page.y1, 36, 2);
  EXPECT_NEAR(page.x1, 72, 1.5);
  EXPECT_NEAR(heading.x1, 72, 1.5);
  EXPECT_GT(one.x1, page.x2);
  // The level's "0.5in" indent hanging by "0.25in": label at 90 pt, text at 108 pt.
  EXPECT_NEAR(Word("1.").x1, 90, 1.5);
  EXPECT_NEAR(Word("Alpha").x1, 108, 1.5);
  // Columns "2in" wide; "Indented" at w:left="2in".
  EXPECT_NEAR(Word("CellB").x1, 72 + 144, 1.5);
  EXPECT_NEAR(Word("Indented").x1, 72 + 144, 1.5);
  // "16pt", "36pt" and "8pt" text: word boxes about 1.1 to 1.2 times the size tall.
  const double headingH = heading.y2 - heading.y1, largeH = Word("Large").y2 - Word("Large").y1,
               smallH = Word("small").y2 - Word("small").y1;
  EXPECT_NEAR(headingH / 16, 1.15, 0.1);
  EXPECT_NEAR(largeH / 36, 1.15, 0.1);
  EXPECT_NEAR(smallH / 8, 1.15, 0.1);
  // The 144 x 72 pt picture stands in line after "Picture:", black in its middle.
  const quarn::pdftest::TWordBox label = Word("Picture:");
  EXPECT_LT(At(label.x2 + 72, label.y2 - 36), 100);
  // The footnote at the foot of the page.
  EXPECT_GT(Word("Footnote").y1, 600);
}

}  // namespace
