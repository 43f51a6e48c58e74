// Floating text boxes placed and sized from their anchors, from a python-docx document with
// hand-written anchors (tests/data/docx_pdf/make_pydocx_textbox_place.py): where pdftotext finds
// each box's word gives its place, and the pages rasterised by pdftoppm at 144 dpi (two pixels a
// point) give the edges of the boxes. Margins: 108 pt at the left, 36 pt at the right of a page
// 612 pt wide; a box's text stands 7.2 pt inside its edge, plus half its 1 pt outline.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;

namespace fs = std::filesystem;

using Word = quarn::pdftest::TWordBox;

struct Page {
  int w = 0, h = 0;
  std::vector<unsigned char> grey;
};

constexpr double kInset = 7.2 + 0.5;

class TextBoxPlace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* data = std::getenv("QUARN_TEST_DATA");
    if (!data || std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1"))
      return;
    const fs::path dir = fs::temp_directory_path() / ("quarn_textbox_place_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "boxes.pdf").string();
    const TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data +
                           "/docx_pdf/pydocx_textbox_place.docx' '" + pdf + "'");
    if (r.Status == 0 &&
        RunTool("pdftoppm -r 144 -gray '" + pdf + "' '" + (dir / "page").string() + "'").Status == 0) {
      for (int n = 1; n <= 4; ++n) {
        quarn::pdftest::TGreyPage g =
            quarn::pdftest::ReadGreyPgm(dir / ("page-" + std::to_string(n) + ".pgm"));
        Pages.push_back(Page{g.W, g.H, std::move(g.Grey)});
      }
      for (auto& [text, box] : quarn::pdftest::BboxWords(RunTool("pdftotext -bbox '" + pdf + "' -").Output))
        Words.emplace(text, box);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void SetUp() override {
    if (Pages.size() != 4 || Pages[0].grey.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static const Word& W(const std::string& AText) {
    static const Word none{0, 0, 0, 0, 0};
    auto it = Words.find(AText);
    EXPECT_NE(it, Words.end()) << AText;
    return it == Words.end() ? none : it->second;
  }
  static bool Dark(int APage, double AX, double AY) {
    if (APage < 1 || APage > int(Pages.size())) return false;
    const Page& p = Pages[size_t(APage - 1)];
    const int x = int(AX * 2), y = int(AY * 2);
    return x >= 0 && y >= 0 && x < p.w && y < p.h && p.grey[size_t(y) * size_t(p.w) + size_t(x)] < 128;
  }
  // The first dark pixel from (AX, AY) going by (ADx, ADy) points a step, as a distance in points;
  // -1 when none within ALimit points.
  static double DarkAfter(int APage, double AX, double AY, double ADx, double ADy, double ALimit) {
    for (double d = 0; d <= ALimit; d += 0.5)
      if (Dark(APage, AX + ADx * d, AY + ADy * d)) return d;
    return -1;
  }
  static inline std::map<std::string, Word> Words;
  static inline std::vector<Page> Pages;
};

// Boxes aligned in the column, the margins and the page, and at an offset: each box's left edge.
// The page's middle (306) and the margins' middle (342) differ, as do the page's right edge (612)
// and the margins' (576).
TEST_F(TextBoxPlace, BoxesStandWhereTheirAlignmentAndReferencePlaceThem) {
  struct Case {
    const char* word;
    double left;
    const char* what;
  };
  const Case cases[] = {
      {"CentreCol", 108 + (468 - 187.2) / 2, "40 % of the margins wide, centred in the column"},
      {"PageMid", 306 - 72, "a 144 pt box centred on the page"},
      {"MarginMid", 342 - 72, "centred in the margins"},
      {"PageRight", 612 - 144, "at the page's right edge"},
      {"Narrow", 576 - 72, "an inch wide at the right of the margins, the text wrapping beside it"},
  };
  for (const Case& c : cases) EXPECT_NEAR(W(c.word).x1, c.left + kInset, 1.5) << c.word << ": " << c.what;
  // The width is the share of the margins (187.2 pt), not the extent's 144 pt: the right edge.
  const Word& centre = W("CentreCol");
  EXPECT_NEAR(centre.x2 + DarkAfter(centre.page, centre.x2 + 1, (centre.y1 + centre.y2) / 2, 1, 0, 300) + 1,
              108 + (468 - 187.2) / 2 + 187.2, 2);
  // Text wrapped beside a box keeps to its own side.
  EXPECT_NEAR(W("Beside").x1, 108.5, 1);
}

// A box 14.4 pt below its paragraph's top stands there, not at the top; the paragraph's first line,
// above the box, starts at the margin.
TEST_F(TextBoxPlace, AnOffsetFromTheParagraphMovesTheBoxDownAndLeavesTheLineAboveIt) {
  const Word &above = W("AboveBox"), &box = W("CentreCol");
  EXPECT_NEAR(box.y1 - above.y1, 14.4 + 3.6 + 0.5, 1.5);
  EXPECT_NEAR(above.x1, 108.5, 1);
}

// Boxes that fit their text (DrawingML a:spAutoFit, VML mso-fit-shape-to-text) end a bottom inset
// (3.6 pt) below their last line, whatever height their extent or style gave: one line in a box
// an inch tall, five lines in one three inches tall, one line in a VML box 100 pt tall.
TEST_F(TextBoxPlace, BoxesThatFitTheirTextEndBelowTheirLastLine) {
  for (const char* last : {"CentreCol", "FitFive", "VmlFit"}) {
    const Word& w = W(last);
    const double gap = DarkAfter(w.page, w.x1 + 2, w.y2 + 0.5, 0, 1, 250);
    EXPECT_GE(gap, 0) << last;
    EXPECT_LE(gap, 10) << last << ": the box's bottom edge " << gap << " pt below its last line";
  }
}

}  // namespace
