// Tables and paragraphs drawn with more than plain lines and fills, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_table_lines.py): the PDF rasterised by pdftoppm at 144 dpi, two
// pixels a point, is read where pdftotext finds the words of each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

// The fixture converted once: its page 1 in grey levels and the boxes of its words.
class TableLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quarn::pdftest::TConvertedPage page =
        quarn::pdftest::ConvertFixture("xml_table_lines_shading_rtl_notes.docx", "-f 1 -l 1");
    W = page.Page.W;
    H = page.Page.H;
    Grey = std::move(page.Page.Grey);
    for (auto& [text, box] : page.Words) Words.emplace(text, box);
  }
  void SetUp() override {
    if (Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // The grey level at a point of the page (72 to the inch).
  static int At(double AX, double AY) {
    const int x = int(AX * 2), y = int(AY * 2);
    return x < 0 || y < 0 || x >= W || y >= H ? 255 : Grey[size_t(y) * size_t(W) + size_t(x)];
  }
  static Box Word(const std::string& AText) {
    auto it = Words.find(AText);
    EXPECT_NE(it, Words.end()) << AText;
    return it == Words.end() ? Box{0, 0, 0, 0, 0} : it->second;
  }
  // The dark stretches (darker than mid-grey) met going up from (AX, AY) over ASteps points, a
  // pixel at a time: each run of dark pixels counts once.
  static int DarkRunsUp(double AX, double AY, int ASteps) {
    int runs = 0;
    bool dark = false;
    for (int i = 0; i < 2 * ASteps; ++i) {
      const bool d = At(AX, AY - i / 2.0) < 128;
      runs += d && !dark;
      dark = d;
    }
    return runs;
  }
  // Of ASteps points to the right of (AX, AY), how many are light.
  static int LightAlong(double AX, double AY, int ASteps) {
    int light = 0;
    for (int i = 0; i < ASteps; ++i) light += At(AX + i, AY) >= 128;
    return light;
  }

  // The height, of the AUp points above (AX, AY) a pixel at a time, with the most dark points in
  // the 60 to its right.
  static double DarkestRowAbove(double AX, double AY, int AUp) {
    double best = AY;
    int most = -1;
    for (int i = 0; i < 2 * AUp; ++i) {
      const int dark = 60 - LightAlong(AX, AY - i / 2.0, 60);
      if (dark > most) most = dark, best = AY - i / 2.0;
    }
    return best;
  }

  static inline int W = 0, H = 0;
  static inline std::vector<unsigned char> Grey;
  static inline std::map<std::string, Box> Words;
};

// A table in a footnote stands under the note's first paragraph, in the notes at the page's foot,
// not where the notes' own layout left it.
TEST_F(TableLines, ATableOfAFootnoteStandsUnderTheNotesText) {
  const Box text = Word("NoteText"), cell = Word("NoteCellA"), body = Word("NoteHere");
  EXPECT_GT(text.y1, body.y2 + 200) << "the note is at the foot of the page";
  EXPECT_GE(cell.y1, text.y2 - 1) << "the table comes after the note's text";
  EXPECT_LT(cell.y1, text.y2 + 20);
}

// Double borders are two lines with a gap, in a cell and round a paragraph; dashed and dotted
// ones leave gaps along the line.
TEST_F(TableLines, DoubledAndBrokenBordersAreDrawnInTheirStyle) {
  const Box dbl = Word("DoubleBox"), para = Word("DoublePara");
  EXPECT_EQ(DarkRunsUp(dbl.x2 + 15, dbl.y1 + 3, 9), 2) << "a cell's double top border";
  EXPECT_EQ(DarkRunsUp(para.x2 + 70, para.y1 + 3, 9), 2) << "a paragraph's double top border";
  for (const char* word : {"DashedBox", "DottedBox"}) {
    const Box b = Word(word);
    const double row = DarkestRowAbove(b.x2 + 5, b.y1 + 1, 10);
    EXPECT_LT(LightAlong(b.x2 + 5, row, 60), 45) << word << ": the border is there";
    EXPECT_GT(LightAlong(b.x2 + 5, row, 60), 10) << word << ": with gaps along it";
  }
}

// A cell shaded with a quarter of black over white shows light grey; a cell merged down three rows
// is shaded down to its last row.
TEST_F(TableLines, PatternedAndMergedShadingFillTheirCells) {
  const Box pattern = Word("PatternShade"), third = Word("ThirdRow"), merged = Word("MergedShade");
  const int grey = At(pattern.x2 + 10, (pattern.y1 + pattern.y2) / 2);
  EXPECT_GT(grey, 170) << "a quarter of black";
  EXPECT_LT(grey, 215);
  EXPECT_LT(At(merged.x1 + 5, (third.y1 + third.y2) / 2), 160) << "the merged cell's fill in its third row";
}

// A right-to-left table puts its first cell at the right.
TEST_F(TableLines, ARightToLeftTableStartsAtTheRight) {
  EXPECT_GT(Word("RtlFirst").x1, Word("RtlSecond").x2);
}

// Shaded cells without borders meet: no light seam shows between them or at their outer edges.
// A hairline (a quarter point) between two cells is drawn as thin as the page picture can show
// it, a pixel (half a point), not a whole point.
TEST_F(TableLines, ShadedCellsMeetAndHairlinesStayThin) {
  const Box a = Word("FillMeetA"), b = Word("FillMeetB");
  const double y = (a.y1 + a.y2) / 2;
  // The words themselves print white on the dark fill: only the room around them is looked at.
  auto onWord = [](const Box& AWord, double AX) { return AX >= AWord.x1 && AX <= AWord.x2; };
  for (double x = a.x1 - 3; x < b.x2 + 3; x += 0.5)
    if (!onWord(a, x) && !onWord(b, x)) {
      EXPECT_LT(At(x, y), 128) << "light at " << x;
    }
  const Box ha = Word("HairA"), hb = Word("HairB");
  const double hy = (ha.y1 + ha.y2) / 2;
  double ink = 0;  // points of black across the line
  for (double x = ha.x2 + 1; x < hb.x1 - 1; x += 0.5) ink += (255 - At(x, hy)) / 255.0 * 0.5;
  EXPECT_GT(ink, 0.1) << "the line is drawn";
  EXPECT_LT(ink, 0.75);
}

}  // namespace
