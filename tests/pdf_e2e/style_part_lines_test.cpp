// Lines a table style's conditional parts draw, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_style_part_lines.py): the PDF rasterised by pdftoppm at 144 dpi,
// two pixels a point, is read between the words pdftotext finds in the cells.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class StylePartLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quarn::pdftest::TConvertedPage page =
        quarn::pdftest::ConvertFixture("xml_style_part_lines.docx", "-f 1 -l 1");
    W = page.Page.W;
    H = page.Page.H;
    Grey = std::move(page.Page.Grey);
    for (auto& [text, box] : page.Words) Words.emplace(text, box);
  }
  void SetUp() override {
    if (Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static int At(double AX, double AY) {
    const int x = int(AX * 2), y = int(AY * 2);
    return x < 0 || y < 0 || x >= W || y >= H ? 255 : Grey[size_t(y) * size_t(W) + size_t(x)];
  }
  static Box Word(const std::string& AText) {
    auto it = Words.find(AText);
    EXPECT_NE(it, Words.end()) << AText;
    return it == Words.end() ? Box{0, 0, 0, 0, 0} : it->second;
  }
  // Whether a pixel darker than the band's mid-grey fill lies on the vertical stretch at AX
  // between AY1 and AY2 (points), or on the horizontal one at AY between AX1 and AX2.
  static bool DarkDown(double AX, double AY1, double AY2) {
    for (double y = AY1; y <= AY2; y += 0.5)
      if (At(AX, y) < 100) return true;
    return false;
  }
  static bool DarkAcross(double AY, double AX1, double AX2) {
    for (double x = AX1; x <= AX2; x += 0.5)
      if (At(x, AY) < 100) return true;
    return false;
  }

  static inline int W = 0, H = 0;
  static inline std::vector<unsigned char> Grey;
  static inline std::map<std::string, Box> Words;
};

// The header's rule and the first column's line stay over the fill of the banded cells beside
// and below them, though those cells state no lines of their own and are drawn after them.
TEST_F(StylePartLines, APartsLineShowsOverTheFillOfTheCellBeyondIt) {
  const Box head = Word("HeadB"), band = Word("BandB"), first = Word("BandA");
  const double x = (band.x1 + band.x2) / 2;
  EXPECT_TRUE(DarkDown(x, head.y2, band.y1)) << "the rule under the header, over the band's fill";
  EXPECT_LT(At(band.x2 + 20, (band.y1 + band.y2) / 2), 200) << "the band is filled";
  EXPECT_TRUE(DarkAcross((first.y1 + first.y2) / 2, first.x2, band.x1))
      << "the first column's line, beside the band's fill";
}

// Banded rows whose parts state nil inside lines have no lines between them or their cells,
// though the table has both; the header row, which no band formats, keeps the table's.
TEST_F(StylePartLines, ABandsInsideLinesTakeThePlaceOfTheTables) {
  const Box top = Word("TopA"), one = Word("OneA"), two = Word("TwoA"), oneB = Word("OneB");
  const double x = (one.x1 + one.x2) / 2;
  EXPECT_TRUE(DarkDown(x, top.y2, one.y1)) << "the table's line under the header row";
  EXPECT_FALSE(DarkDown(x, one.y2, two.y1)) << "no line between two banded rows";
  EXPECT_FALSE(DarkAcross((one.y1 + one.y2) / 2, one.x2 + 1, oneB.x1 - 1)) << "no line between their cells";
  EXPECT_TRUE(DarkAcross((top.y1 + top.y2) / 2, top.x2 + 1, Word("TopB").x1 - 1))
      << "the header's cells keep theirs";
}

// Bands of two rows: the first two rows under the header take the first band's fill, the next two
// none.
TEST_F(StylePartLines, BandsTakeAsManyRowsAsTheStyleSays) {
  const struct {
    const char* Word;
    bool Filled;
  } cases[] = {{"PairOneB", true}, {"PairTwoB", true}, {"PairThreeB", false}, {"PairFourB", false}};
  for (const auto& c : cases) {
    const Box b = Word(c.Word);
    EXPECT_EQ(At(b.x2 + 10, (b.y1 + b.y2) / 2) < 200, c.Filled) << c.Word;
  }
}

}  // namespace
