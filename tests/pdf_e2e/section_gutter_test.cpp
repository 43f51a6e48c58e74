// Where a section's gutter (the room for the binding) puts its text, from a hand-written DOCX file
// (tests/data/docx_pdf/make_xml_section_gutter.py): US letter pages with 1 inch margins, the first
// section with a 0.5 inch gutter beside its left margin, the second without.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class SectionGutter : public quarn::pdftest::TConvertedSuite<SectionGutter> {
 public:
  static constexpr const char* Fixture = "xml_section_gutter.docx";
  static constexpr const char* WordPages = "";
};

// The gutter widens the left margin of its own section's pages only: the text frame of the first
// page runs from 108 pt (72 + 36) to 540 pt, the second page's from 72 pt; a right-aligned line
// ends at the right margin on both. The header's left edge follows each page's frame. (Headers
// and footers are broken once, at the width of the document's own section, the second here.)
TEST_F(SectionGutter, TheGutterWidensItsSectionsLeftMargin) {
  const struct {
    const char* Word;
    int Page;
    double Left;  // expected xMin, or 0 when the word is right-aligned
  } cases[] = {{"GutterLeft", 1, 108}, {"GutterRight", 1, 0}, {"Anchor", 1, 108},
               {"word01", 1, 108},     {"PlainLeft", 2, 72},  {"PlainRight", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    const TWordBox w = Word(c.Word);
    EXPECT_EQ(w.page, c.Page);
    if (c.Left > 0)
      EXPECT_NEAR(w.x1, c.Left, 1.0);
    else
      EXPECT_NEAR(w.x2, 612 - 72, 1.0);
  }
  // The document's one header stands at each page's own frame; the right-aligned footer, laid out
  // at each page's width, ends at its right margin on both pages.
  int pageOfHeader = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (text == "FootMark") {
      EXPECT_NEAR(box.x2, 612 - 72, 1.0);
    }
    if (text != "HeadMark") continue;
    ++pageOfHeader;
    EXPECT_EQ(box.page, pageOfHeader);
    EXPECT_NEAR(box.x1, pageOfHeader == 1 ? 108 : 72, 1.0);
  }
  EXPECT_EQ(pageOfHeader, 2);
  // The long paragraph breaks inside the narrower frame: every line of it within 108..540.
  int lines = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (text.rfind("word", 0) != 0 || box.page != 1) continue;
    EXPECT_GE(box.x1, 108 - 1) << text;
    EXPECT_LE(box.x2, 540 + 1) << text;
    ++lines;
  }
  EXPECT_EQ(lines, 39);
}

// A float placed from the margin stands at the text frame's edge, past the gutter: the grey box,
// 50 pt square, 40 pt below the top of its paragraph (the third line, from 112 pt), covers 108..158
// pt across and 152..202 pt down.
TEST_F(SectionGutter, AFloatPlacedFromTheMarginStandsPastTheGutter) {
  const double y = 177;
  EXPECT_LT(At(112, y), 230);
  EXPECT_LT(At(154, y), 230);
  EXPECT_GT(At(100, y), 240);
  EXPECT_GT(At(80, y), 240);
}

}  // namespace
