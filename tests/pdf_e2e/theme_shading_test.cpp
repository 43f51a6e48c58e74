// Shading and borders coloured through the document's theme (tests/data/docx_pdf/
// make_xml_theme_shading.py): paragraph, run, cell and table-style fills, the pattern colour of a
// solid shading, paragraph, table and cell borders and an underline each show the theme's colour,
// tinted or shaded as they say, where the value beside the reference is automatic or absent; a fill of its
// own stays. The settings map text 1 to light 1 and background 1 to dark 1, so a paragraph filled with
// background 1 is black and its text 1 white. A DOCX save shows the same again.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;

// The colours the fixture's page shows, drawn from APdf into AFolder.
void ExpectThemeColours(const std::string& APdf, const TScratchFolder& AFolder) {
  ASSERT_EQ(RunTool("pdftoppm -r 72 -png -singlefile '" + APdf + "' '" + (AFolder / "page") + "'").Status, 0);
  const quarn::os::TPixelBuffer page = ReadPng(AFolder / "page.png");
  ASSERT_EQ(page.Width(), 612);
  auto count = [&](uint32_t ARgb, int AX0 = 0, int AY0 = 0, int AX1 = 612, int AY1 = 792) {
    int n = 0;
    for (int y = AY0; y < AY1 && y < page.Height(); ++y)
      for (int x = AX0; x < AX1; ++x)
        if (ChannelDistance(page.Pixel(x, y) & 0xFFFFFF, ARgb) <= 2) ++n;
    return n;
  };
  // The least area each shows: a 30 pt band across the column, a 6 pt border along it, a cell.
  const struct {
    const char* What;
    uint32_t Rgb;
    int Least;
  } parts[] = {
      {"paragraph themeFill accent1 tint 33", 0xD9E2F3, 5000},
      {"paragraph themeFill accent6 shade BF", 0x538135, 5000},
      {"paragraph solid pattern accent5 shade 80", 0x1F4E79, 5000},
      {"paragraph fill of its own beside a theme fill", 0xFF0000, 5000},
      {"paragraph bottom border accent2", 0xED7D31, 1000},
      {"paragraph left border accent4 tint 99", 0xFFD966, 100},
      {"run shading accent4", 0xFFC000, 500},
      {"underline accent1 shade BF", 0x2F5496, 150},
      {"table style header row accent5", 0x5B9BD5, 5000},
      {"table borders accent2 shade 80", 0x843C0B, 1000},
      {"cell fill accent3 tint 66", 0xDBDBDB, 2000},
      {"cell borders accent6", 0x70AD47, 1000},
  };
  for (const auto& p : parts) {
    SCOPED_TRACE(p.What);
    EXPECT_GE(count(p.Rgb), p.Least);
  }
  // Background 1 mapped to dark 1: a black band; text 1 mapped to light 1: white letters in it.
  int blackRows = 0, whiteInBand = 0;
  for (int y = 72; y < 720; ++y)
    if (ChannelDistance(page.Pixel(500, y) & 0xFFFFFF, 0x000000) <= 2) {
      ++blackRows;
      whiteInBand += count(0xFFFFFF, 72, y, 300, y + 1);
    }
  EXPECT_GE(blackRows, 25);
  EXPECT_GE(whiteInBand, 200);
}

TEST(ThemeShading, FillsAndBordersShowTheThemesColourThroughTheSettingsMapping) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  TScratchFolder f;
  const TRun r =
      RunQuarn("convert '" + DocxPdfFixture("xml_theme_shading.docx") + "' '" + (f / "shading.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ExpectThemeColours(f / "shading.pdf", f);
}

TEST(ThemeShading, ADocxSaveKeepsTheColoursAndTheMapping) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  QUARN_REQUIRE_TOOL("unzip");
  TScratchFolder f;
  TRun r =
      RunQuarn("convert '" + DocxPdfFixture("xml_theme_shading.docx") + "' '" + (f / "saved.docx") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The references written keep the document's mapping, so other readers resolve them alike.
  r = RunTool("unzip -p '" + (f / "saved.docx") + "' word/settings.xml");
  ASSERT_EQ(r.Status, 0);
  EXPECT_NE(r.Output.find("w:bg1=\"dark1\""), std::string::npos) << r.Output.substr(0, 2000);
  EXPECT_NE(r.Output.find("w:t1=\"light1\""), std::string::npos);
  r = RunQuarn("convert '" + (f / "saved.docx") + "' '" + (f / "saved.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ExpectThemeColours(f / "saved.pdf", f);
}

}  // namespace
