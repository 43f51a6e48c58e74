// Word-processing shapes in line with the text hold text boxes of their own
// (tests/data/docx_pdf/make_xml_inline_shape_text.py): a rectangle, an ellipse and a rounded
// rectangle, 100 x 60 pt each, their text anchored at the top, the middle and the bottom. The text
// shows inside each shape, where its anchor puts it. Page 1 as pdftotext's word boxes, in points.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class InlineShapeText : public quarn::pdftest::TConvertedSuite<InlineShapeText> {
 public:
  static constexpr const char* Fixture = "xml_inline_shape_text.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(InlineShapeText, EachShapeShowsItsTextInsideItAtItsAnchor) {
  struct Case {
    const char* Inside;  // the shape's word
    const char* After;   // the word following the shape on its line
    double Share;        // where the word's middle stands down the shape: 0 top, 1 bottom
  };
  for (const Case& c : {Case{"Rect", "after", 0.0}, Case{"Oval", "tail", 0.5}, Case{"Round", "end", 1.0}}) {
    SCOPED_TRACE(c.Inside);
    ASSERT_TRUE(Has(c.Inside)) << "the shape's text is drawn";
    const quarn::pdftest::TWordBox word = Word(c.Inside), after = Word(c.After);
    // The shape stands on its line's baseline, which is near the following word's bottom, and
    // ends where that word begins.
    const double bottom = after.y2 - 3, top = bottom - 60;
    EXPECT_GT(word.y1, top - 2);
    EXPECT_LT(word.y2, bottom + 2);
    EXPECT_LT(word.x2, after.x1);
    EXPECT_GT(word.x1, after.x1 - 100);
    // Insets of 3.6 pt above and below: the word's middle follows the anchor within a few points.
    const double room = 60 - 7.2 - (word.y2 - word.y1);
    const double expected = top + 3.6 + room * c.Share + (word.y2 - word.y1) / 2;
    EXPECT_NEAR((word.y1 + word.y2) / 2, expected, 4.0);
  }
}

}  // namespace
