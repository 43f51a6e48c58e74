// How wide the borders of framed paragraphs run, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_framed_borders.py): a frame's own width, a frame without one as
// wide as its text, the column without a frame. Page 1 rasterised at 144 dpi (two pixels a point)
// and pdftotext's word boxes, in points; the column runs from 72 to 540.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_framed_borders.docx", "-f 1 -l 1");
  return page;
}

class FramedBorders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Page.Grey.empty() || Converted().Words.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // Whether the top border above AWord crosses x: the darkest point in the few points above the
  // word's top.
  static bool TopBorderAt(const std::string& AWord, double AX) {
    const auto box = quarn::pdftest::FindWord(Converted().Words, AWord);
    const auto& p = Converted().Page;
    int darkest = 255;
    for (double y = box.y1 - 6; y <= box.y1; y += 0.5)
      darkest = std::min(darkest, quarn::pdftest::GreyAt(p.W, p.H, p.Grey, AX, y));
    return darkest < 128;
  }
};

TEST_F(FramedBorders, BordersSpanTheFrameNotTheColumn) {
  const struct {
    const char* Word;
    double Inside, Outside;  // x on the border, x past its end (0: none)
  } cases[] = {
      {"Boxed", 200, 240},  // a frame 144 points wide: 72..216
      {"Snug", 80, 140},    // no width: as wide as the word (about 24 points)
      {"Column", 500, 0},   // no frame: the column's width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    EXPECT_TRUE(TopBorderAt(c.Word, c.Inside));
    if (c.Outside > 0) {
      EXPECT_FALSE(TopBorderAt(c.Word, c.Outside));
    }
  }
}

}  // namespace
