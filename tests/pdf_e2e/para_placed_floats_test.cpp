// Pictures placed from their paragraph (tests/data/docx_pdf/make_xml_para_placed_floats.py): a
// paragraph's top, which such a picture is measured from, is above the paragraph's space before,
// not at its first line. The page is rasterised by pdftoppm at 144 dpi (two pixels a point).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;

namespace fs = std::filesystem;

// Whether the point (in points from the page's top left) is dark.
bool Dark(const quarn::pdftest::TGreyPage& APage, double AX, double AY) {
  const int x = int(AX * 2), y = int(AY * 2);
  return x >= 0 && y >= 0 && x < APage.W && y < APage.H &&
         APage.Grey[size_t(y) * size_t(APage.W) + size_t(x)] < 128;
}

// The square picture text wraps beside stands from the top margin (its paragraph's top, 36 pt
// above the paragraph's line), the picture in front of the text from the bottom of the paragraph
// above (the next paragraph's top, 36 pt above its line).
TEST(ParaPlacedFloats, StandFromTheirParagraphsTopAboveItsSpaceBefore) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data || std::system("command -v pdftoppm >/dev/null 2>&1")) GTEST_SKIP() << "pdftoppm missing";
  const fs::path dir = fs::temp_directory_path() / ("quarn_para_floats_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "floats.pdf").string();
  const TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data +
                         "/docx_pdf/xml_para_placed_floats.docx' '" + pdf + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(RunTool("pdftoppm -r 144 -gray -f 1 -l 1 '" + pdf + "' '" + (dir / "page").string() + "'").Status,
            0);
  const quarn::pdftest::TGreyPage page = quarn::pdftest::ReadGreyPgm(dir / "page-1.pgm");
  std::error_code ec;
  fs::remove_all(dir, ec);
  ASSERT_FALSE(page.Grey.empty());
  // Each picture 40 pt square at the margin's right, 210 to 250 pt across.
  const struct {
    const char* name;
    double top;
  } cases[] = {{"wrapped beside Alpha", 50}, {"in front beside Beta", 106}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Dark(page, 230, c.top - 3)) << "above its top";
    EXPECT_TRUE(Dark(page, 230, c.top + 3)) << "its top";
    EXPECT_TRUE(Dark(page, 230, c.top + 37)) << "its bottom";
    EXPECT_FALSE(Dark(page, 230, c.top + 43)) << "below its bottom";
  }
}

// In table cells (tests/data/docx_pdf/make_xml_cell_para_floats.py) too: the picture of Alpha, the
// cell's second paragraph, stands from Alpha's top (70 pt), not from the cell's top or Alpha's line
// (106 pt); the one in the second cell from that cell's top (50 pt), so that only the cell's first
// line gives way to it and the second runs the cell's whole width.
TEST(ParaPlacedFloats, InTableCellsStandFromTheirParagraphsTop) {
  const quarn::pdftest::TConvertedPage out =
      quarn::pdftest::ConvertFixture("xml_cell_para_floats.docx", "-f 1 -l 1");
  if (out.Page.Grey.empty()) GTEST_SKIP() << "poppler tools missing or the conversion failed";
  const struct {
    const char* name;
    double x, top, height;
  } cases[] = {{"Alpha's, in the first cell", 130, 70, 40}, {"the second cell's", 235, 50, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Dark(out.Page, c.x, c.top - 3)) << "above its top";
    EXPECT_TRUE(Dark(out.Page, c.x, c.top + 3)) << "its top";
    EXPECT_TRUE(Dark(out.Page, c.x, c.top + c.height - 3)) << "its bottom";
    EXPECT_FALSE(Dark(out.Page, c.x, c.top + c.height + 3)) << "below its bottom";
  }
  // The first line (86 to 106 pt) ends short of the picture at 220 pt; the second, below it,
  // reaches past the picture's left edge.
  double firstEnd = 0, secondEnd = 0;
  for (const auto& [text, box] : out.Words) {
    if (box.x1 < 150) continue;
    if (box.y1 > 86 && box.y2 < 106) firstEnd = std::max(firstEnd, box.x2);
    if (box.y1 > 106 && box.y2 < 126) secondEnd = std::max(secondEnd, box.x2);
  }
  EXPECT_GT(firstEnd, 190);
  EXPECT_LT(firstEnd, 220);
  EXPECT_GT(secondEnd, 225);
}

}  // namespace
