// A paragraph's shading covers the paragraph where it stands, between its indents and out to its
// box's lines, in either direction (a hand-written DOCX, tests/data/docx_pdf/make_xml_shaded_indents.py).
// Page 1 in grey levels at two pixels a point; the shading is red (a mid grey), the page white.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class ShadedIndents : public quarn::pdftest::TConvertedSuite<ShadedIndents> {
 public:
  static constexpr const char* Fixture = "xml_shaded_indents.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(ShadedIndents, ShadingStandsBetweenTheIndents) {
  struct Case {
    const char* Word;
    double Left, Right;  // the shading's edges
  } cases[] = {
      {"Indented", 216, 468},
      {"Reversed", 108, 396},  // its start indent on the page's right
      {"Boxed", 140, 544},     // inside the box's lines, 4 pt out from the text
  };
  auto shaded = [](int AGrey) { return AGrey > 40 && AGrey < 160; };
  for (const Case& c : cases) {
    const quarn::pdftest::TWordBox w = Word(c.Word);
    const double y = (w.y1 + w.y2) / 2;
    ASSERT_GT(c.Left + 3, 0);
    EXPECT_TRUE(shaded(At(c.Left + 1.5, y))) << c.Word << " at " << c.Left + 1.5;
    EXPECT_TRUE(shaded(At(c.Right - 1.5, y))) << c.Word << " at " << c.Right - 1.5;
    EXPECT_GT(At(c.Left - 4, y), 200) << c.Word << " shaded left of its indent";
    EXPECT_GT(At(c.Right + 4, y), 200) << c.Word << " shaded right of its indent";
  }
}

}  // namespace
