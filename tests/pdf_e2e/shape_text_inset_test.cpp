// Ellipses holding text (tests/data/docx_pdf/make_xml_shape_text_inset.py): the text is laid out
// to the rectangle inscribed in the outline and drawn inside it, floating and in line, rather than
// from the box's plain margins, where it spills past the outline. Page 1 as word boxes, points.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class ShapeTextInset : public quarn::pdftest::TConvertedSuite<ShapeTextInset> {
 public:
  static constexpr const char* Fixture = "xml_shape_text_inset.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

// The inscribed rectangle stands 14.64 % of each side in from the box's edges.
constexpr double kInset = 0.1464;

TEST_F(ShapeTextInset, FloatingEllipseDrawsItsTextInsideItsTextRectangle) {
  // The box: 216 x 144 pt at 144, 144; margins 7.2 pt across and 3.6 pt down within the rectangle.
  const double left = 144 + 216 * kInset + 7.2, right = 144 + 216 * (1 - kInset) - 7.2;
  const double top = 144 + 144 * kInset + 3.6;
  for (const char* w : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india",
                        "juliet", "kilo", "lima"}) {
    ASSERT_TRUE(Has(w)) << w;
    const TWordBox b = Word(w);
    EXPECT_GT(b.x1, left - 1) << w << " starts left of the text rectangle";
    EXPECT_LT(b.x2, right + 1) << w << " ends right of the text rectangle";
    EXPECT_GT(b.y1, top - 2) << w << " stands above the text rectangle";
  }
  EXPECT_NEAR(Word("alpha").x1, left, 1.0) << "the first line starts at the rectangle's left";
}

TEST_F(ShapeTextInset, EllipseInLineDrawsItsTextInsideItsTextRectangle) {
  // The 144 x 96 pt ellipse follows "Before " and stands on the line's baseline.
  const TWordBox before = Word("Before"), word = Word("Inlined");
  EXPECT_GT(word.x1 - before.x2, 144 * kInset + 7.2 - 1) << "drawn from the box's plain left margin";
  const double boxTop = before.y2 - 96;  // the baseline is a few points above the word's bottom
  EXPECT_GT(word.y1 - boxTop, 96 * kInset + 3.6 - 4) << "drawn from the box's plain top margin";
}

}  // namespace
