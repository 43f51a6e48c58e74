// Half-transparent shapes (tests/data/docx_pdf/make_xml_fill_opacity.py): a VML fill's opacity,
// as a fraction or in 65536ths, and a DrawingML fill's alpha let the red square under each blue
// band show through, and the page beside it, both in the PDF (rasterised by pdftoppm) and in the
// pictures of pages quarn renders itself.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;

TEST(FillOpacity, ShapesBelowAHalfTransparentFillShowThrough) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  const std::string in = DocxPdfFixture("xml_fill_opacity.docx");
  TScratchFolder f;
  TRun r = RunQuarn("convert '" + in + "' '" + (f / "bands.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -singlefile '" + (f / "bands.pdf") + "' '" + (f / "pdf") + "'").Status, 0);
  r = RunQuarn("render '" + in + "' '" + (f / "png") + "' --dpi 72");
  ASSERT_EQ(r.Status, 0) << r.Output;
  for (const std::string& png : {f / "pdf.png", f / "png/page-0001.png"}) {
    SCOPED_TRACE(png);
    const quarn::os::TPixelBuffer page = ReadPng(png);
    ASSERT_EQ(page.Width(), 612);
    EXPECT_LE(ChannelDistance(page.Pixel(150, 110) & 0xFFFFFF, 0xFF0000), 8) << "the red square itself";
    for (int y : {140, 200, 260}) {
      SCOPED_TRACE(y);
      EXPECT_LE(ChannelDistance(page.Pixel(250, y) & 0xFFFFFF, 0x800080), 12) << "blue over red: both show";
      EXPECT_LE(ChannelDistance(page.Pixel(350, y) & 0xFFFFFF, 0x8080FF), 12) << "blue over the page";
      // No opaque rim round the see-through fill.
      EXPECT_LE(ChannelDistance(page.Pixel(350, y - 20) & 0xFFFFFF, 0x8080FF), 12) << "its top edge";
    }
  }
}

}  // namespace
