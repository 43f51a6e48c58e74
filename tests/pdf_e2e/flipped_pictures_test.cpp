// Pictures flipped in line (tests/data/docx_pdf/make_xml_flipped_pictures.py): the PDF shows each
// one mirrored the ways its drawing names, in the box it stands in, and a cut picture mirrored
// whole before it is cut, as the screen shows it.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;

TEST(FlippedPictures, PdfMirrorsEachPictureInItsOwnBox) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  TScratchFolder f;
  const TRun r =
      RunQuarn("convert '" + DocxPdfFixture("xml_flipped_pictures.docx") + "' '" + (f / "flips.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -singlefile '" + (f / "flips.pdf") + "' '" + (f / "page") + "'").Status,
      0);
  const quarn::os::TPixelBuffer page = ReadPng(f / "page.png");
  ASSERT_EQ(page.Width(), 612);
  constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00A000, kYellow = 0xFFFF00,
                     kWhite = 0xFFFFFF;
  // Each picture stands 72 pt below the one before it, from the one-inch margin; probes at a
  // quarter of its height (top half) and three quarters (bottom half).
  const struct {
    const char* What;
    uint32_t TopLeft, TopRight, BottomLeft, BottomRight;
  } pictures[] = {
      {"not flipped", kRed, kBlue, kGreen, kYellow},
      {"flipped across", kBlue, kRed, kYellow, kGreen},
      {"flipped upside down", kGreen, kYellow, kRed, kBlue},
      {"flipped both ways", kYellow, kGreen, kBlue, kRed},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(pictures[i].What);
    const int top = 72 + 72 * i;
    const auto at = [&](int AX, int AY) { return page.Pixel(AX, AY) & 0xFFFFFF; };
    EXPECT_LE(ChannelDistance(at(90, top + 18), pictures[i].TopLeft), 16) << std::hex << at(90, top + 18);
    EXPECT_LE(ChannelDistance(at(198, top + 18), pictures[i].TopRight), 16) << std::hex << at(198, top + 18);
    EXPECT_LE(ChannelDistance(at(90, top + 54), pictures[i].BottomLeft), 16) << std::hex << at(90, top + 54);
    EXPECT_LE(ChannelDistance(at(198, top + 54), pictures[i].BottomRight), 16)
        << std::hex << at(198, top + 54);
    // Nothing of the picture spills past its box.
    EXPECT_EQ(at(230, top + 36), kWhite);
  }
  // The cut and flipped picture, 108 pt wide at y 360: blue over its first 72 points (the mirror
  // of the picture's right half, then of its left), red over the last 36, white beyond.
  const auto at = [&](int AX) { return page.Pixel(AX, 378) & 0xFFFFFF; };
  for (int x : {80, 110, 136}) EXPECT_LE(ChannelDistance(at(x), kBlue), 16) << x << ": " << std::hex << at(x);
  for (int x : {150, 172}) EXPECT_LE(ChannelDistance(at(x), kRed), 16) << x << ": " << std::hex << at(x);
  EXPECT_EQ(at(190), kWhite);
}

}  // namespace
