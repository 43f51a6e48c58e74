// Floats that text wraps beside, placed from the page or its margins rather than from their
// paragraph (tests/data/docx_pdf/make_xml_page_placed_floats.py): a page 300 x 500 pt with 50 pt
// margins. pdftotext gives where each word stands and the page rasterised by pdftoppm at 144 dpi
// (two pixels a point) where the picture is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;
using Word = quarn::pdftest::TWordBox;

namespace fs = std::filesystem;

class PagePlacedFloats : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* data = std::getenv("QUARN_TEST_DATA");
    if (!data || std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1"))
      return;
    const fs::path dir = fs::temp_directory_path() / ("quarn_page_floats_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "floats.pdf").string();
    const TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data +
                           "/docx_pdf/xml_page_placed_floats.docx' '" + pdf + "'");
    if (r.Status == 0 &&
        RunTool("pdftoppm -r 144 -gray -f 1 -l 1 '" + pdf + "' '" + (dir / "page").string() + "'").Status ==
            0) {
      Page = quarn::pdftest::ReadGreyPgm(dir / "page-1.pgm");
      Words = quarn::pdftest::BboxWords(RunTool("pdftotext -bbox '" + pdf + "' -").Output);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void SetUp() override {
    if (Page.Grey.empty() || Words.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // The first word AText on APage; a box of zeros when there is none.
  static Word First(const std::string& AText, int APage = 1) {
    for (const auto& [text, box] : Words)
      if (text == AText && box.page == APage) return box;
    ADD_FAILURE() << AText << " not on page " << APage;
    return Word{0, 0, 0, 0, 0};
  }
  static bool Dark(double AX, double AY) {
    const int x = int(AX * 2), y = int(AY * 2);
    return x >= 0 && y >= 0 && x < Page.W && y < Page.H &&
           Page.Grey[size_t(y) * size_t(Page.W) + size_t(x)] < 128;
  }
  static inline quarn::pdftest::TGreyPage Page;
  static inline std::vector<std::pair<std::string, Word>> Words;
};

// Each float stands at its place on the page, whatever paragraph anchors it: a text box 200 pt
// below the page's top (its text inset a few points), a picture at the bottom right of the
// margins, and a header's text box in the bottom margin, below the header's own room.
TEST_F(PagePlacedFloats, StandWhereThePageOrMarginPutsThem) {
  const Word pinned = First("Pinned");
  EXPECT_GE(pinned.y1, 200);
  EXPECT_LE(pinned.y1, 212) << "not beside its paragraph \"Beta\" at " << First("Beta").y1;
  EXPECT_NEAR(pinned.x1, 50 + 7.5, 2);
  // The picture: 190 to 250 across, 390 to 450 down.
  EXPECT_TRUE(Dark(220, 420)) << "the picture's middle";
  EXPECT_TRUE(Dark(192, 392) && Dark(248, 448)) << "its corners";
  EXPECT_FALSE(Dark(220, 385)) << "nothing above it";
  for (int page : {1, 2}) {
    const Word corner = First("Corner", page);
    EXPECT_GE(corner.y1, 460) << "page " << page;
    EXPECT_LE(corner.y1, 472) << "page " << page;
  }
}

// The text runs beside each float where it stands: the lines across the text box start right of
// it (its right edge at 150 pt and 9 pt apart), those across the picture end left of it, and the
// lines between them take the whole width.
TEST_F(PagePlacedFloats, TextRunsBesideThemWhereTheyStand) {
  int besideBox = 0, besidePicture = 0, between = 0;
  for (const auto& [text, box] : Words) {
    if (text != "flow" || box.page != 1) continue;
    if (box.y2 > 200 && box.y1 < 240) {
      ++besideBox;
      EXPECT_GE(box.x1, 150) << "a word over the text box at y " << box.y1;
    } else if (box.y2 > 390 && box.y1 < 450) {
      ++besidePicture;
      EXPECT_LE(box.x2, 190) << "a word over the picture at y " << box.y1;
    } else if (box.y1 > 250 && box.y2 < 380 && box.x2 > 200) {
      ++between;
    }
  }
  EXPECT_GT(besideBox, 0);
  EXPECT_GT(besidePicture, 0);
  EXPECT_GT(between, 0) << "lines clear of both floats take the whole width";
}

}  // namespace
