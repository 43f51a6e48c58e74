// Shapes with curved outlines (an ellipse, a rounded rectangle, a filled arc, a circle drawn by an
// angle-ellipse path) and a triangle, from a hand-written DOCX (tests/data/docx_pdf/
// make_xml_preset_shapes.py): the PDF draws them with curves, and its pages rasterised by pdftoppm
// show the same figures, in the same places, as the pages quarn renders itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;
using Folder = TScratchFolder;

TEST(PresetShapes, PdfCurvesAgreeWithTheRenderedPage) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  QUARN_REQUIRE_TOOL("qpdf");
  const std::string in = DocxPdfFixture("xml_preset_shapes.docx");
  Folder f;
  TRun r = RunQuarn("convert '" + in + "' '" + (f / "shapes.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  r = RunQuarn("render '" + in + "' '" + (f / "png") + "' --dpi 96");
  ASSERT_EQ(r.Status, 0) << r.Output;

  // Curves: four quarters for each of the ellipse, the circle and the rounded rectangle, two for
  // the arc's outline and its wedge.
  std::istringstream qdf(QdfText(f / "shapes.pdf"));
  int curves = 0;
  for (std::string line; std::getline(qdf, line);)
    if (line.size() > 2 && line.compare(line.size() - 2, 2, " c") == 0) ++curves;
  EXPECT_GE(curves, 14);

  ASSERT_EQ(
      RunTool("pdftoppm -r 96 -png -singlefile '" + (f / "shapes.pdf") + "' '" + (f / "pdf") + "'").Status,
      0);
  const quarn::os::TPixelBuffer screen = ReadPng(f / "png/page-0001.png"), page = ReadPng(f / "pdf.png");
  ASSERT_EQ(screen.Width(), page.Width());
  ASSERT_EQ(screen.Height(), page.Height());

  // Probes in points from the page's top left, with the colour both pictures must show there.
  const struct {
    const char* What;
    double X, Y;
    uint32_t Rgb;
  } probes[] = {
      {"ellipse centre", 144, 120, 0xFF0000},
      {"ellipse near its right end", 208, 120, 0xFF0000},
      {"ellipse box corner outside the ellipse", 208, 160, 0xFFFFFF},
      {"rounded rectangle centre", 360, 120, 0x0000FF},
      {"rounded rectangle corner outside the rounding", 291, 75, 0xFFFFFF},
      {"arc wedge", 100, 320, 0x00A000},
      {"arc box outside the arc", 210, 258, 0xFFFFFF},
      {"triangle", 360, 330, 0xFFA000},
      {"triangle box beside the apex", 296, 262, 0xFFFFFF},
      {"circle path centre", 144, 480, 0x800080},
      {"circle path box corner", 78, 438, 0xFFFFFF},
  };
  for (const auto& p : probes) {
    const int x = int(p.X * 96 / 72), y = int(p.Y * 96 / 72);
    const uint32_t a = screen.Pixel(x, y) & 0xFFFFFF, b = page.Pixel(x, y) & 0xFFFFFF;
    EXPECT_LE(ChannelDistance(a, p.Rgb), 24) << p.What << ": rendered page " << std::hex << a;
    EXPECT_LE(ChannelDistance(b, p.Rgb), 24) << p.What << ": PDF page " << std::hex << b;
  }
  // Over the whole page the two pictures differ only along edges and in the text's hinting.
  int64_t differing = 0;
  for (int32_t y = 0; y < page.Height(); ++y)
    for (int32_t x = 0; x < page.Width(); ++x)
      differing += ChannelDistance(screen.Pixel(x, y), page.Pixel(x, y)) > 96;
  EXPECT_LT(double(differing) / (double(page.Width()) * page.Height()), 0.005)
      << differing << " pixels differ";
}

// The same shapes, and the drawings of the round-trip fixture (tests/data/docx/
// make_xml_drawn_shapes.py), saved as DOCX by quarn and converted from the saved file: every
// shape is still there, drawn where and as it was. The probes are in points from the page's top
// left, with the colour the PDF page must show there.
TEST(PresetShapes, ShapesSavedAsDocxAreStillDrawn) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  struct Probe {
    const char* What;
    double X, Y;
    uint32_t Rgb;
  };
  const struct {
    const char* Fixture;
    std::vector<Probe> Probes;
  } cases[] = {
      {"docx_pdf/xml_preset_shapes.docx",
       {{"ellipse centre", 144, 120, 0xFF0000},
        {"ellipse box corner outside the ellipse", 208, 160, 0xFFFFFF},
        {"rounded rectangle centre", 360, 120, 0x0000FF},
        {"arc wedge", 100, 320, 0x00A000},
        {"arc box outside the arc", 210, 258, 0xFFFFFF},
        {"triangle", 360, 330, 0xFFA000},
        {"triangle box beside the apex", 296, 262, 0xFFFFFF},
        {"circle path centre", 144, 480, 0x800080},
        {"circle path box corner", 78, 438, 0xFFFFFF}}},
      {"docx/xml_roundtrip_drawn_shapes.docx",
       {{"line at its start", 74, 96.5, 0xC00000},
        {"where a line drawn the other way would start", 74, 135.5, 0xFFFFFF},
        {"pentagon centre", 147, 270, 0x7030A0},
        {"pentagon box corner outside it", 76, 326, 0xFFFFFF},
        {"arrow shaft", 380, 230, 0xFFC000},
        {"arrow box above the shaft", 340, 190, 0xFFFFFF},
        {"arrow head", 450, 230, 0xFFC000},
        {"unfilled oval centre", 384, 112, 0xFFFFFF},
        {"rounded rectangle behind the text", 399, 410, 0x00B050},
        {"DrawingML ellipse centre", 384, 540, 0x00B0F0},
        {"DrawingML ellipse box corner", 328, 504, 0xFFFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fixture);
    Folder f;
    TRun r = RunQuarn("convert '" + std::string(data) + "/" + c.Fixture + "' '" + (f / "saved.docx") + "'");
    ASSERT_EQ(r.Status, 0) << r.Output;
    r = RunQuarn("convert '" + (f / "saved.docx") + "' '" + (f / "saved.pdf") + "'");
    ASSERT_EQ(r.Status, 0) << r.Output;
    ASSERT_EQ(RunTool("pdftoppm -r 96 -png -f 1 -l 1 -singlefile '" + (f / "saved.pdf") + "' '" +
                      (f / "page") + "'")
                  .Status,
              0);
    const quarn::os::TPixelBuffer page = ReadPng(f / "page.png");
    ASSERT_GT(page.Width(), 0);
    for (const Probe& p : c.Probes) {
      const uint32_t rgb = page.Pixel(int(p.X * 96 / 72), int(p.Y * 96 / 72)) & 0xFFFFFF;
      EXPECT_LE(ChannelDistance(rgb, p.Rgb), 24) << p.What << ": " << std::hex << rgb;
    }
  }
}

// A watermark (tests/data/docx_pdf/make_xml_watermark.py): the header's text-path shape "DRAFT",
// 240 x 80 pt centred on the margins of a 400 pt square page, turned 315 degrees, red at half
// opacity. Its letters are painted, in red laid on white, across the turned box: their extent is
// about as high as wide and centred on the page. The PDF (rasterised by pdftoppm) and the page
// pictures of quarn render show it alike.
TEST(PresetShapes, AWatermarksWordsFillItsTurnedBox) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string docx = std::string(data) + "/docx_pdf/xml_watermark.docx";
  TRun r = RunQuarn("convert '" + docx + "' '" + (f / "w.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -f 1 -l 1 -singlefile '" + (f / "w.pdf") + "' '" + (f / "page") + "'")
          .Status,
      0);
  r = RunQuarn("render '" + docx + "' '" + (f / "rendered") + "' --dpi 72 --pages 1");
  ASSERT_EQ(r.Status, 0) << r.Output;
  for (const std::string& png : {f / "page.png", f / "rendered/page-0001.png"}) {
    SCOPED_TRACE(png);
    const quarn::os::TPixelBuffer page = ReadPng(png);
    ASSERT_EQ(page.Width(), 400);
    int count = 0, left = page.Width(), right = -1, top = page.Height(), bottom = -1;
    for (int y = 0; y < page.Height(); ++y)
      for (int x = 0; x < page.Width(); ++x)
        if (ChannelDistance(page.Pixel(x, y) & 0xFFFFFF, 0xFF8080) <= 24) {
          ++count;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GT(count, 1000) << "the watermark's letters in half-opaque red";
    const int w = right - left, h = bottom - top;
    EXPECT_GT(w, 120);
    EXPECT_LT(std::abs(w - h), 40) << w << " x " << h << ": turned, the word runs corner to corner";
    EXPECT_NEAR((left + right) / 2.0, 200, 20);
    EXPECT_NEAR((top + bottom) / 2.0, 200, 20);
    // Rising to the right, as 315 degrees clockwise turns it: the word's left end is its lowest.
    int lowLeft = 0;
    for (int y = (top + bottom) / 2; y <= bottom; ++y)
      for (int x = left; x < (left + right) / 2; ++x)
        lowLeft += ChannelDistance(page.Pixel(x, y) & 0xFFFFFF, 0xFF8080) <= 24;
    EXPECT_GT(lowLeft, count / 4);
  }
}

// A text path that fits its shape (tests/data/docx_pdf/make_xml_text_path_span.py): "HIH" in a
// 300 x 60 pt box placed at (50, 70) pt. The letters themselves reach the box's left and right
// edges: the room a font keeps beside its letters is not left inside the box. The text path is not
// trimmed, so the room the font keeps for ascenders and descenders stays inside the box, over and
// under the capitals (some 11 pt over them and 12 pt under them in this face).
TEST(PresetShapes, ATextPathsLettersReachItsBoxsSides) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  TRun r = RunQuarn("convert '" + std::string(data) + "/docx_pdf/xml_text_path_span.docx' '" + (f / "t.pdf") +
                    "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -f 1 -l 1 -singlefile '" + (f / "t.pdf") + "' '" + (f / "page") + "'")
          .Status,
      0);
  const quarn::os::TPixelBuffer page = ReadPng(f / "page.png");
  ASSERT_EQ(page.Width(), 400);
  int left = page.Width(), right = -1, top = page.Height(), bottom = -1;
  for (int y = 60; y < 140; ++y)
    for (int x = 0; x < page.Width(); ++x)
      if (ChannelDistance(page.Pixel(x, y) & 0xFFFFFF, 0) <= 96) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "the text path's letters are painted";
  EXPECT_NEAR(left, 50, 2);
  EXPECT_NEAR(right, 349, 2);
  // Above and below, the letters stay inside the box, clear of its top and bottom edges.
  EXPECT_GE(top, 76) << "the room over the capitals is trimmed away";
  EXPECT_LE(bottom, 124) << "the room under the baseline is trimmed away";
  EXPECT_GT(bottom - top, 30) << "the capitals are stretched to the band's height";
}

// Pictures' outlines (tests/data/docx_pdf/make_xml_picture_outline.py): a black picture 100 x 50
// pt at (50, 50) pt whose line is red and 6 pt wide, and below it the same picture whose line
// names no fill. The red line runs round the outside of the first picture and hides none of it;
// the second has none.
TEST(PresetShapes, APicturesOutlineRunsRoundItsOutside) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  TRun r = RunQuarn("convert '" + std::string(data) + "/docx_pdf/xml_picture_outline.docx' '" +
                    (f / "o.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -f 1 -l 1 -singlefile '" + (f / "o.pdf") + "' '" + (f / "page") + "'")
          .Status,
      0);
  const quarn::os::TPixelBuffer page = ReadPng(f / "page.png");
  ASSERT_EQ(page.Width(), 300);
  auto at = [&](int AX, int AY) { return page.Pixel(AX, AY) & 0xFFFFFF; };
  for (int x : {46, 153})
    EXPECT_LE(ChannelDistance(at(x, 75), 0xFF0000), 40) << "red beside the first picture at " << x;
  EXPECT_LE(ChannelDistance(at(100, 47), 0xFF0000), 40) << "red above it";
  for (int x : {51, 100, 148})
    EXPECT_LE(ChannelDistance(at(x, 75), 0), 40) << "the picture itself is not covered";
  // The second picture: its rows, then nothing but white beside them.
  int top = -1;
  for (int y = 110; y < 200 && top < 0; ++y)
    if (ChannelDistance(at(100, y), 0) <= 40) top = y;
  ASSERT_GT(top, 0) << "the second picture is drawn";
  for (int x : {46, 153})
    EXPECT_LE(ChannelDistance(at(x, top + 25), 0xFFFFFF), 16) << "no line beside it at " << x;
}

}  // namespace
