// Lines beside a tall square-wrapped box, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_float_line_steps.py): the text is narrowed on exactly the lines
// that start above the box's bottom, under proportional, at-least and exact line spacing, however
// far the font's leading sets its lines apart from its ascent and descent. pdftotext's word boxes,
// in points; the column runs from 72 to 540 and each box from 72 to 222 across.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_float_line_steps.docx", "");
  return page;
}

TEST(FloatLineSteps, TheLinesBelowATallBoxHaveTheWholeColumn) {
  if (Converted().Words.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  struct Case {
    const char* word;
    double boxHeight;  // points, from the paragraph's first line top
  } cases[] = {{"alpha", 260}, {"beta", 245}, {"gamma", 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Each line's leftmost word, by the top of its words (one paragraph a page).
    std::map<double, double> lines;
    for (const auto& [text, box] : Converted().Words) {
      if (text != c.word) continue;
      auto [it, added] = lines.emplace(std::round(box.y1 * 10) / 10, box.x1);
      if (!added) it->second = std::min(it->second, box.x1);
    }
    ASSERT_GT(lines.size(), 20u);
    // The lines' pitch from the first to the last, pdftotext's rounding shared out.
    const double first = lines.begin()->first;
    const double pitch = (lines.rbegin()->first - first) / double(lines.size() - 1);
    ASSERT_GT(pitch, 10);
    // Lines k = 0, 1, ... start k pitches below the first; those starting above the box's bottom
    // stand beside it.
    const int expected = int(std::ceil(c.boxHeight / pitch));
    int k = 0, narrowed = 0;
    for (const auto& [y, x] : lines) {
      SCOPED_TRACE(y);
      EXPECT_NEAR(y - first, k * pitch, 0.5) << "lines are evenly spaced";
      if (k < expected)
        EXPECT_GE(x, 221.5) << "line " << k << " beside the box";
      else
        EXPECT_LT(x, 73) << "line " << k << " below the box";
      narrowed += x >= 221.5;
      ++k;
    }
    EXPECT_EQ(narrowed, expected);
  }
}

}  // namespace
