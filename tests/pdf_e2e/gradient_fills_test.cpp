// Shapes and a text box filled with colour blends (tests/data/docx_pdf/make_xml_gradient_fills.py):
// the PDF paints them as shadings clipped to the shapes, and both its pages rasterised by pdftoppm
// and the pictures of pages quarn renders itself show each blend's colours where its stops lie,
// not one colour over the whole shape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "os/image/codecs.h"
#include "pdf/pdf_test_util.h"

namespace {

using quarn::pdftest::HaveTool;
using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;

namespace fs = std::filesystem;

struct Folder {
  fs::path Dir = fs::temp_directory_path() / ("quarn_blends_" + std::to_string(::getpid()));
  Folder() { fs::create_directories(Dir); }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string operator/(const std::string& AName) const { return (Dir / AName).string(); }
};

TRun Quarn(const std::string& AArgs) { return RunTool(std::string("'") + QUARN_CLI + "' " + AArgs); }

quarn::os::TPixelBuffer ReadPng(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  quarn::os::TPixelBuffer out;
  std::string error;
  EXPECT_TRUE(quarn::os::DecodeImage(quarn::os::ifPNG, bytes.str(), out, error)) << APath << ": " << error;
  return out;
}

// The largest difference of one colour channel.
int Distance(uint32_t A, uint32_t B) {
  int worst = 0;
  for (int shift : {0, 8, 16})
    worst = std::max(worst, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  return worst;
}

TEST(GradientFills, PdfAndPagePicturesShowTheStopsWhereTheyLie) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  QUARN_REQUIRE_TOOL("qpdf");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::string in = std::string(data) + "/docx_pdf/xml_gradient_fills.docx";
  Folder f;
  TRun r = Quarn("convert '" + in + "' '" + (f / "blends.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  r = RunTool("qpdf --check '" + (f / "blends.pdf") + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  // Real shadings, axial and radial, not fills in one colour.
  r = RunTool("qpdf --qdf --object-streams=disable '" + (f / "blends.pdf") + "' '" + (f / "qdf.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::ifstream qdf(f / "qdf.pdf", std::ios::binary);
  std::stringstream text;
  text << qdf.rdbuf();
  EXPECT_NE(text.str().find("/ShadingType 2"), std::string::npos);
  EXPECT_NE(text.str().find("/ShadingType 3"), std::string::npos);

  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -singlefile '" + (f / "blends.pdf") + "' '" + (f / "pdf") + "'").Status,
      0);
  r = Quarn("render '" + in + "' '" + (f / "png") + "' --dpi 72");
  ASSERT_EQ(r.Status, 0) << r.Output;

  // Probes in points from the page's top left (one pixel a point), with the colour there.
  const struct {
    const char* What;
    int X, Y;
    uint32_t Rgb;
    int Tolerance;
  } probes[] = {
      {"linear rectangle near its left end", 75, 108, 0xFF0000, 16},
      {"linear rectangle half way", 180, 108, 0x800080, 16},
      {"linear rectangle near its right end", 285, 108, 0x0000FF, 16},
      {"VML text box near its top", 270, 219, 0x00A000, 16},
      {"VML text box near its bottom", 270, 321, 0xFFFF00, 16},
      {"radial ellipse at its centre", 144, 444, 0xFFFF00, 16},
      {"three stops at the top", 432, 74, 0xFFFFFF, 20},
      {"three stops at the middle", 432, 108, 0x000000, 20},
      {"three stops at the bottom", 432, 142, 0xFFFFFF, 20},
      {"outside every shape", 400, 300, 0xFFFFFF, 0},
  };
  for (const std::string& png : {f / "pdf.png", f / "png/page-0001.png"}) {
    SCOPED_TRACE(png);
    const quarn::os::TPixelBuffer page = ReadPng(png);
    ASSERT_EQ(page.Width(), 612);
    for (const auto& p : probes) {
      const uint32_t rgb = page.Pixel(p.X, p.Y) & 0xFFFFFF;
      EXPECT_LE(Distance(rgb, p.Rgb), p.Tolerance) << p.What << ": " << std::hex << rgb;
    }
    // Near the ellipse's right end the blend has gone most of the way to purple.
    const uint32_t edge = page.Pixel(210, 444) & 0xFFFFFF;
    EXPECT_GT(Distance(edge, 0xFFFF00), 120) << std::hex << edge;
    EXPECT_GT(int(edge & 0xFF), 60) << "towards purple: " << std::hex << edge;
    // The text box's words are drawn over the blend.
    int dark = 0;
    for (int y = 220; y < 234; ++y)
      for (int x = 76; x < 140; ++x) dark += Distance(page.Pixel(x, y) & 0xFFFFFF, 0) < 80;
    EXPECT_GT(dark, 20) << "the text box keeps its text";
  }
}

}  // namespace
