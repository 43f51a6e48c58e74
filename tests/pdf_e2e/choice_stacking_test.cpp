// Text boxes written twice, as a word-processing shape and as VML (which the reader takes), over
// pictures anchored as DrawingML (tests/data/docx_pdf/make_xml_choice_stacking.py): a box whose VML
// gives no z-index stacks by its shape's relativeHeight among the pictures; a z-index the VML
// states stands. Both the PDF rasterised by pdftoppm and quarn's own page pictures are probed.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;

TEST(ChoiceStacking, BoxesStackByTheirAnchorsWhereTheVmlGivesNoOrder) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  const std::string in = DocxPdfFixture("xml_choice_stacking.docx");
  TScratchFolder f;
  TRun r = RunQuarn("convert '" + in + "' '" + (f / "boxes.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -singlefile '" + (f / "boxes.pdf") + "' '" + (f / "pdf") + "'").Status, 0);
  r = RunQuarn("render '" + in + "' '" + (f / "png") + "' --dpi 72");
  ASSERT_EQ(r.Status, 0) << r.Output;

  const struct {
    int Y;
    uint32_t Rgb;
    const char* What;
  } probes[] = {
      {122, 0xFFFF00, "a box of relativeHeight 3 over a picture of 2"},
      {322, 0x000000, "a picture of relativeHeight 5 over a box of 1"},
      {522, 0xFFFF00, "a box whose VML states z-index 9 over a picture of 5"},
  };
  for (const std::string& png : {f / "pdf.png", f / "png/page-0001.png"}) {
    SCOPED_TRACE(png);
    const quarn::os::TPixelBuffer page = ReadPng(png);
    ASSERT_EQ(page.Width(), 612);
    for (const auto& p : probes)
      EXPECT_LE(ChannelDistance(page.Pixel(172, p.Y) & 0xFFFFFF, p.Rgb), 16) << p.What;
  }
}

}  // namespace
