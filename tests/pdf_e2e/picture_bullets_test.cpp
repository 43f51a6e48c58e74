// A list whose bullet is a picture (tests/data/docx_pdf/make_xml_picture_bullets.py): the PDF
// draws the picture before each item, where the missing-picture box (grey cross) stood, and no
// picture before the paragraph outside the list.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/page_colours.h"

namespace {

using namespace quarn::pdftest;

TEST(PictureBullets, PdfDrawsTheBulletsPicture) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  TScratchFolder f;
  const TRun r =
      RunQuarn("convert '" + DocxPdfFixture("xml_picture_bullets.docx") + "' '" + (f / "bullets.pdf") + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -png -singlefile '" + (f / "bullets.pdf") + "' '" + (f / "page") + "'").Status,
      0);
  const quarn::os::TPixelBuffer page = ReadPng(f / "page.png");
  ASSERT_EQ(page.Width(), 612);
  // Red and grey pixels left of the text (which starts at x 108) in each 40 pt line.
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    int red = 0, grey = 0;
    for (int y = 72 + 40 * line; y < 112 + 40 * line; ++y)
      for (int x = 72; x < 106; ++x) {
        const uint32_t c = page.Pixel(x, y) & 0xFFFFFF;
        red += ChannelDistance(c, 0xFF0000) <= 16;
        grey += c == 0x808080;
      }
    if (line < 2)
      EXPECT_GT(red, 150) << "the bullet picture, about 18 pt square";
    else
      EXPECT_EQ(red, 0);
    EXPECT_EQ(grey, 0) << "no missing-picture box";
  }
}

}  // namespace
