// Connectors with arrow heads (tests/data/docx_pdf/make_xml_arrow_heads.py): each head kind is
// drawn at its end of the line, pointing along it, solid in the line's colour, sized from the
// line's width (and no smaller than a hairline's floor allows). Both the PDF rasterised by
// pdftoppm and the pictures of pages quarn renders itself are probed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;

// The darkest channel-distance to black over the 3 x 3 pixels round (AX, AY) pt, two pixels a point:
// small where anything black is drawn there.
int Darkness(const quarn::os::TPixelBuffer& APage, double AX, double AY) {
  int best = 255;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      best = std::min(best, ChannelDistance(APage.Pixel(int(2 * AX) + dx, int(2 * AY) + dy) & 0xFFFFFF, 0));
  return best;
}

TEST(ArrowHeads, EachKindIsDrawnAtItsEndOfTheLine) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  const std::string in = DocxPdfFixture("xml_arrow_heads.docx");
  TScratchFolder f;
  TRun r = RunQuarn("convert '" + in + "' '" + (f / "arrows.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 144 -png -singlefile '" + (f / "arrows.pdf") + "' '" + (f / "pdf") + "'").Status,
      0);
  r = RunQuarn("render '" + in + "' '" + (f / "png") + "' --dpi 144");
  ASSERT_EQ(r.Status, 0) << r.Output;

  // Points off the 2 pt line (which covers 1 pt either side of it): ink there is a head's.
  struct Probe {
    double X, Y;
    bool Ink;
    const char* What;
  } probes[] = {
      {393, 102.5, true, "block: inside the triangle, 7 pt back from the tip"},
      {391, 102, true, "block: near its back, where the classic head is notched"},
      {403, 100, false, "block: nothing past the tip"},
      {98, 100, true, "oval at the start, before the line begins"},
      {395, 151.8, true, "classic: inside, in front of the notch"},
      {391, 152, false, "classic: the notch at its back"},
      {403, 200, true, "diamond: centred on the end, reaching past it"},
      {400, 203.5, true, "diamond: across the end"},
      {404, 204, false, "diamond: outside its corner"},
      {404, 250, true, "oval: centred on the end, reaching past it"},
      {400, 253.5, true, "oval: across the end"},
      {395, 302.5, true, "open: on its stroke"},
      {390.5, 302.3, false, "open: between the line and the stroke"},
      {482.5, 293, true, "downward block on a dashed line: solid, before the tip"},
      {480, 303, false, "downward block: nothing past the tip"},
      {397, 351, true, "hairline: the head keeps a visible size"},
  };
  for (const std::string& png : {f / "pdf.png", f / "png/page-0001.png"}) {
    SCOPED_TRACE(png);
    const quarn::os::TPixelBuffer page = ReadPng(png);
    ASSERT_EQ(page.Width(), 2 * 612);
    EXPECT_LE(Darkness(page, 250, 100), 60) << "the line itself is drawn";
    for (const Probe& p : probes) {
      if (p.Ink)
        EXPECT_LE(Darkness(page, p.X, p.Y), 110) << p.What;
      else
        EXPECT_GT(Darkness(page, p.X, p.Y), 200) << p.What;
    }
  }
}

}  // namespace
