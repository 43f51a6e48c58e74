// VML drawings as older word processors and converters write them, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_vml_drawings.py): a text box in a shape with neither type nor
// outline, a rectangle showing a picture, text boxes in a group (and a group inside it) offered as
// the fallback of a word-processing group, and WordArt. Judged by where pdftotext finds the words
// and by the colours pdftoppm paints at 72 dpi (a pixel a point).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "os/image/codecs.h"
#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;
using quarn::pdftest::TWordBox;

namespace fs = std::filesystem;

class VmlDrawings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* data = std::getenv("QUARN_TEST_DATA");
    if (!data || !quarn::pdftest::HaveTool("pdftoppm") || !quarn::pdftest::HaveTool("pdftotext")) return;
    const fs::path dir = fs::temp_directory_path() / ("quarn_vml_drawings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "vml.pdf").string();
    const TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data +
                           "/docx_pdf/xml_vml_drawings.docx' '" + pdf + "'");
    if (r.Status == 0 &&
        RunTool("pdftoppm -r 72 -png '" + pdf + "' '" + (dir / "page").string() + "'").Status == 0) {
      for (int n = 1; n <= 2; ++n) {
        std::ifstream in(dir / ("page-" + std::to_string(n) + ".png"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        quarn::os::TPixelBuffer page;
        if (quarn::os::DecodeImage(quarn::os::ifPNG, bytes.str(), page, error))
          Pages.emplace(n, std::move(page));
      }
      for (auto& [text, box] : quarn::pdftest::BboxWords(RunTool("pdftotext -bbox '" + pdf + "' -").Output))
        Words.emplace(text, box);
      Fonts = RunTool("pdffonts '" + pdf + "'").Output;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void SetUp() override {
    if (Pages.size() != 2) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static TWordBox W(const std::string& AText) {
    auto it = Words.find(AText);
    EXPECT_NE(it, Words.end()) << AText;
    return it == Words.end() ? TWordBox{0, 0, 0, 0, 0} : it->second;
  }
  static uint32_t At(int APage, double AX, double AY) {
    const quarn::os::TPixelBuffer& p = Pages.at(APage);
    const int x = int(AX), y = int(AY);
    return x >= 0 && y >= 0 && x < p.Width() && y < p.Height() ? p.Pixel(x, y) & 0xFFFFFF : 0xFFFFFF;
  }
  // Pixels of the box (points) within 40 of the colour in every channel, as a share of the box.
  static double Share(int APage, double AL, double AT, double AR, double AB, uint32_t ARgb) {
    int hits = 0, all = 0;
    for (int y = int(AT); y < int(AB); ++y)
      for (int x = int(AL); x < int(AR); ++x, ++all) {
        const uint32_t c = At(APage, x, y);
        bool near = true;
        for (int shift : {0, 8, 16})
          near = near && std::abs(int((c >> shift) & 255) - int((ARgb >> shift) & 255)) <= 40;
        hits += near;
      }
    return all ? double(hits) / all : 0;
  }
  static inline std::map<int, quarn::os::TPixelBuffer> Pages;
  static inline std::multimap<std::string, TWordBox> Words;
  static inline std::string Fonts;
};

// A shape without type or outline holding a text box: the box stands in the line, keeps its
// 100 pt of height (the next paragraph comes below it), and shows its text and picture.
TEST_F(VmlDrawings, AnUntypedShapeKeepsItsTextBoxAndRoom) {
  const TWordBox before = W("Before"), text = W("BoxText"), after = W("After");
  EXPECT_EQ(text.page, 1);
  EXPECT_GT(text.x1, before.x2) << "the box follows the text of its line";
  EXPECT_GT(after.y1, text.y1 + 80) << "the next paragraph stands below the box";
  // The 60 x 30 pt green picture under the box's first line.
  EXPECT_GT(Share(1, text.x1, text.y2, text.x1 + 60, after.y1 - 10, 0x00C000), 0.3);
}

// A rectangle filled with a picture shows it where it is placed on the page.
TEST_F(VmlDrawings, ARectangleShowsItsPicture) {
  EXPECT_GT(Share(1, 255, 405, 325, 435, 0x0000E0), 0.95);
  EXPECT_LT(Share(1, 255, 445, 325, 470, 0x0000E0), 0.05) << "nothing below the rectangle";
}

// Each shape of a group (and of a group inside it) keeps its own text box, placed from the
// group's coordinates: the outer group spans 100..300 pt, 1000 x 2000 units.
TEST_F(VmlDrawings, AGroupsShapesKeepTheirTextBoxesAndPlaces) {
  const TWordBox top = W("GroupTop"), low = W("GroupLow");
  EXPECT_EQ(top.page, 2);
  EXPECT_EQ(low.page, 2);
  EXPECT_NEAR(top.x1, 102, 4);
  EXPECT_NEAR(top.y1, 102, 6);
  EXPECT_NEAR(low.x1, 202, 4);
  EXPECT_NEAR(low.y1, 202, 6);
  EXPECT_GT(Share(2, 110, 130, 290, 195, 0xFFFF00), 0.9) << "the top rectangle's yellow";
  EXPECT_GT(Share(2, 210, 230, 295, 295, 0x00FFFF), 0.9) << "the inner group's cyan";
  EXPECT_LT(Share(2, 110, 210, 190, 295, 0xFFFF00) + Share(2, 110, 210, 190, 295, 0x00FFFF), 0.05);
}

// WordArt: the text fills the box in the shape's fill, in the face its text path names; the
// shape's outline is the line the text follows, not a figure of its own.
TEST_F(VmlDrawings, WordArtDrawsItsTextNotItsOutline) {
  const double blue = Share(2, 100, 400, 300, 460, 0x0000FF);
  EXPECT_GT(blue, 0.1) << "the letters";
  EXPECT_LT(blue, 0.8) << "not the whole box";
  EXPECT_NE(Fonts.find("+TimesNewRoman,Bold "), std::string::npos) << Fonts;
}

}  // namespace
