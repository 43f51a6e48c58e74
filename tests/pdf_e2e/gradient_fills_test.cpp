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

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;
using Folder = TScratchFolder;

TEST(GradientFills, PdfAndPagePicturesShowTheStopsWhereTheyLie) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  QUARN_REQUIRE_TOOL("qpdf");
  const std::string in = DocxPdfFixture("xml_gradient_fills.docx");
  Folder f;
  TRun r = RunQuarn("convert '" + in + "' '" + (f / "blends.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  r = RunTool("qpdf --check '" + (f / "blends.pdf") + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  // Real shadings, axial and radial, not fills in one colour.
  const std::string text = QdfText(f / "blends.pdf");
  EXPECT_NE(text.find("/ShadingType 2"), std::string::npos);
  EXPECT_NE(text.find("/ShadingType 3"), std::string::npos);

  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -singlefile '" + (f / "blends.pdf") + "' '" + (f / "pdf") + "'").Status,
      0);
  r = RunQuarn("render '" + in + "' '" + (f / "png") + "' --dpi 72");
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
      EXPECT_LE(ChannelDistance(rgb, p.Rgb), p.Tolerance) << p.What << ": " << std::hex << rgb;
    }
    // Near the ellipse's right end the blend has gone most of the way to purple.
    const uint32_t edge = page.Pixel(210, 444) & 0xFFFFFF;
    EXPECT_GT(ChannelDistance(edge, 0xFFFF00), 120) << std::hex << edge;
    EXPECT_GT(int(edge & 0xFF), 60) << "towards purple: " << std::hex << edge;
    // The text box's words are drawn over the blend.
    int dark = 0;
    for (int y = 220; y < 234; ++y)
      for (int x = 76; x < 140; ++x) dark += ChannelDistance(page.Pixel(x, y) & 0xFFFFFF, 0) < 80;
    EXPECT_GT(dark, 20) << "the text box keeps its text";
  }
}

}  // namespace
