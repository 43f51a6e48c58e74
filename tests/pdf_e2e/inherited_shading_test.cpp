// Paragraph shading through the styles (a hand-written DOCX, tests/data/docx_pdf/
// make_xml_inherited_shading.py): a style that says nothing of shading takes its parent's, and
// shaded paragraphs side by side in a table row are each shaded, as are paragraphs one under the
// other. Page 1 in grey levels at two pixels a point; the shading (9999CC) is a mid grey there.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class InheritedShading : public quarn::pdftest::TConvertedSuite<InheritedShading> {
 public:
  static constexpr const char* Fixture = "xml_inherited_shading.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(InheritedShading, ChildStyleParagraphsAreShadedWhereTheyStand) {
  auto shaded = [](int AGrey) { return AGrey > 130 && AGrey < 190; };
  for (const char* word : {"ChildAlone", "CellOne", "CellTwo", "CellThree", "BlockUpper", "BlockLower"}) {
    const quarn::pdftest::TWordBox w = Word(word);
    const double y = (w.y1 + w.y2) / 2;
    // Right of the word, inside its paragraph (each cell is 144 pt wide).
    EXPECT_TRUE(shaded(At(w.x2 + 20, y))) << word << ": " << At(w.x2 + 20, y);
  }
  // The block of two is shaded through the line between them.
  const double between = (Word("BlockUpper").y2 + Word("BlockLower").y1) / 2;
  EXPECT_TRUE(shaded(At(Word("BlockUpper").x2 + 20, between)));
  // The unstyled paragraph between them is not.
  EXPECT_GT(At(Word("Gap").x2 + 20, (Word("Gap").y1 + Word("Gap").y2) / 2), 240);
}

}  // namespace
