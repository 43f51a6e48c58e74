// Run colours named through the document's theme (tests/data/docx_pdf/make_xml_theme_colours.py):
// the PDF shows the theme's colour, shaded or tinted as the run says, whatever value stands
// beside the reference (black and automatic as code writes them, or none), directly or through a
// character style; a colour without a reference keeps its value.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;

TEST(ThemeColours, RunsShowTheThemesColourInPlaceOfTheirValue) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  TScratchFolder f;
  const TRun r =
      RunQuarn("convert '" + DocxPdfFixture("xml_theme_colours.docx") + "' '" + (f / "colours.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -singlefile '" + (f / "colours.pdf") + "' '" + (f / "page") + "'").Status,
      0);
  const quarn::os::TPixelBuffer page = ReadPng(f / "page.png");
  ASSERT_EQ(page.Width(), 612);
  const struct {
    const char* What;
    uint32_t Rgb;
  } lines[] = {
      {"accent1 beside a black value", 0x4472C4},
      {"accent6 without a value", 0x70AD47},
      {"hyperlink beside an automatic value", 0x0563C1},
      {"accent2 shaded BF", 0xC45911},
      {"text1 tinted 80", 0x7F7F7F},
      {"a value and no theme colour", 0xFF0000},
      {"accent5 through a character style", 0x5B9BD5},
  };
  for (int n = 0; n < int(std::size(lines)); ++n) {
    SCOPED_TRACE(lines[n].What);
    // The colour most of the line's inked pixels have: the inside of the bold strokes.
    std::map<uint32_t, int> counts;
    for (int y = 72 + 60 * n; y < 132 + 60 * n; ++y)
      for (int x = 60; x < 560; ++x)
        if (const uint32_t c = page.Pixel(x, y) & 0xFFFFFF; c != 0xFFFFFF) ++counts[c];
    ASSERT_FALSE(counts.empty());
    uint32_t most = 0;
    int best = 0;
    for (const auto& [c, k] : counts)
      if (k > best) best = k, most = c;
    EXPECT_LE(ChannelDistance(most, lines[n].Rgb), 2) << std::hex << most;
  }
}

}  // namespace
