// Turned drawings from a hand-written DOCX (tests/data/docx_pdf/make_xml_turned_drawings.py): a
// DrawingML picture, a DrawingML text box and a VML picture, each 200 x 20 pt before it turns a
// quarter turn, so each stands 20 pt wide and 200 pt tall about its centre, and a picture in line
// turned an eighth of a turn. Page 1 rasterised at 144 dpi (two pixels a point) and pdftotext's
// word boxes, in points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "os/image/codecs.h"
#include "os/image/pixel_buffer.h"
#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_turned_drawings.docx", "-f 1 -l 1");
  return page;
}

class TurnedDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Page.Grey.empty() || Converted().Words.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static int Grey(double AX, double AY) {
    const auto& p = Converted().Page;
    return quarn::pdftest::GreyAt(p.W, p.H, p.Grey, AX, AY);
  }
};

// Each drawing covers its centre's column far above and below the centre, and leaves the row
// through the centre blank beside it, where it stood before turning.
TEST_F(TurnedDrawings, PicturesAndBoxesStandTurnedAboutTheirCentres) {
  struct TCase {
    const char* Name;
    double CX, CY;
    int Dark;  // the grey level the drawing is at most
  } cases[] = {
      {"DrawingML picture", 306, 110, 64}, {"text box", 306, 410, 230}, {"VML picture", 456, 610, 64}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_LE(Grey(c.CX - 5, c.CY - 80), c.Dark) << "above the centre";
    EXPECT_LE(Grey(c.CX - 5, c.CY + 80), c.Dark) << "below the centre";
    EXPECT_GE(Grey(c.CX - 70, c.CY), 250) << "left of the centre";
    EXPECT_GE(Grey(c.CX + 70, c.CY), 250) << "right of the centre";
  }
}

// A picture in line turned an eighth of a turn: the line holds its diamond from the margin, and
// the picture turns about the diamond's centre (142.7, 142.7), so the diamond's corners reach the
// margin and the line's top rather than standing off into the margin.
TEST_F(TurnedDrawings, APictureInLineTurnsAboutTheMiddleOfItsRoom) {
  struct TProbe {
    double X, Y;
    bool Dark;
    const char* Where;
  } probes[] = {{80, 142.7, true, "near the left corner"},
                {205, 142.7, true, "near the right corner"},
                {142.7, 80, true, "near the top corner"},
                {142.7, 205, true, "near the bottom corner"},
                {62, 142.7, false, "in the margin, left of the room"},
                {142.7, 66, false, "above the line"}};
  for (const TProbe& p : probes) {
    if (p.Dark)
      EXPECT_LE(Grey(p.X, p.Y), 64) << p.Where;
    else
      EXPECT_GE(Grey(p.X, p.Y), 250) << p.Where;
  }
}

// The box's word turns with it: it runs down the page from the box's turned top, inside the
// band the box now covers.
TEST_F(TurnedDrawings, ATextBoxsTextTurnsWithItsBox) {
  bool found = false;
  for (const auto& [text, box] : Converted().Words) {
    if (text != "Upended") continue;
    found = true;
    EXPECT_GT(box.y2 - box.y1, 2 * (box.x2 - box.x1)) << "the word stands upright";
    EXPECT_GE(box.x1, 296 - 0.5);
    EXPECT_LE(box.x2, 316 + 0.5);
    EXPECT_NEAR(box.y1, 310, 3) << "it starts at the box's turned top";
  }
  EXPECT_TRUE(found);
}

// Page 1 of the fixture as quarn render draws it at ADpi; empty when the test data is missing.
quarn::os::TPixelBuffer RenderedPage(int ADpi) {
  quarn::os::TPixelBuffer page;
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data) return page;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quarn_turned_render_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const quarn::pdftest::TRun r = quarn::pdftest::RunTool(
      std::string("'") + QUARN_CLI + "' render '" + data + "/docx_pdf/xml_turned_drawings.docx' '" +
      dir.string() + "' --dpi " + std::to_string(ADpi) + " --pages 1");
  EXPECT_EQ(r.Status, 0) << r.Output;
  std::ifstream in(dir / "page-0001.png", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string error;
  EXPECT_TRUE(quarn::os::DecodeImage(quarn::os::ifUnknown, bytes.str(), page, error)) << error;
  std::error_code ec;
  fs::remove_all(dir, ec);
  return page;
}

// The grey level at (AX, AY) points of a page drawn at APixelsPerPoint; white off the page.
unsigned GreyOf(const quarn::os::TPixelBuffer& APage, double APixelsPerPoint, double AX, double AY) {
  const int x = int(AX * APixelsPerPoint), y = int(AY * APixelsPerPoint);
  if (x < 0 || y < 0 || x >= APage.Width() || y >= APage.Height()) return 255u;
  const uint32_t c = APage.Row(y)[x];
  return (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
}

// The page pictures of quarn render turn pictures as the PDF does: the DrawingML and the VML
// picture cover their centre's column above and below the centre, not the row where they stood
// before turning. Page 1 rendered at 36 dpi (half a pixel a point).
TEST(TurnedDrawingsRendered, PicturesStandTurnedInPagePictures) {
  if (!std::getenv("QUARN_TEST_DATA")) GTEST_SKIP() << "no test data";
  const quarn::os::TPixelBuffer page = RenderedPage(36);
  ASSERT_GT(page.Width(), 0);
  const auto grey = [&](double AX, double AY) { return GreyOf(page, 0.5, AX, AY); };
  struct TCase {
    const char* Name;
    double CX, CY;
  } cases[] = {{"DrawingML picture", 306, 110}, {"VML picture", 456, 610}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_LE(grey(c.CX, c.CY - 80), 64u) << "above the centre";
    EXPECT_LE(grey(c.CX, c.CY + 80), 64u) << "below the centre";
    EXPECT_GE(grey(c.CX - 70, c.CY), 250u) << "left of the centre";
    EXPECT_GE(grey(c.CX + 70, c.CY), 250u) << "right of the centre";
  }
}

// The text box turns in the page picture with its text, as in the PDF: its grey fill stands in the
// column through its centre (306, 410), and its word runs down that column from the box's turned
// top (y 310), clipped to the turned box, not to where the box stood before turning (x 206 to 406,
// y 400 to 420). Rendered at 72 dpi (a pixel a point).
TEST(TurnedDrawingsRendered, ATextBoxAndItsTextStandTurnedInPagePictures) {
  if (!std::getenv("QUARN_TEST_DATA")) GTEST_SKIP() << "no test data";
  const quarn::os::TPixelBuffer page = RenderedPage(72);
  ASSERT_GT(page.Width(), 0);
  const auto grey = [&](double AX, double AY) { return GreyOf(page, 1, AX, AY); };
  const auto inkIn = [&](int AX1, int AY1, int AX2, int AY2) {
    int n = 0;
    for (int y = AY1; y < AY2; ++y)
      for (int x = AX1; x < AX2; ++x) n += grey(x, y) < 128;
    return n;
  };
  EXPECT_NEAR(grey(306, 480), 0xD0, 8) << "the fill, low in the turned box";
  EXPECT_GE(grey(240, 416), 250u) << "where the box stood before turning";
  EXPECT_GE(inkIn(296, 310, 317, 370), 40) << "the word, down the column from the turned top";
  EXPECT_EQ(inkIn(200, 398, 294, 424), 0) << "the word where it stood before turning";
}

}  // namespace
