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

// The page pictures of quarn render turn pictures as the PDF does: the DrawingML and the VML
// picture cover their centre's column above and below the centre, not the row where they stood
// before turning. Page 1 rendered at 36 dpi (half a pixel a point).
TEST(TurnedDrawingsRendered, PicturesStandTurnedInPagePictures) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data) GTEST_SKIP() << "no test data";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quarn_turned_render_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const quarn::pdftest::TRun r = quarn::pdftest::RunTool(std::string("'") + QUARN_CLI + "' render '" + data +
                                                         "/docx_pdf/xml_turned_drawings.docx' '" +
                                                         dir.string() + "' --dpi 36 --pages 1");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::ifstream in(dir / "page-0001.png", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  quarn::os::TPixelBuffer page;
  std::string error;
  ASSERT_TRUE(quarn::os::DecodeImage(quarn::os::ifUnknown, bytes.str(), page, error)) << error;
  std::error_code ec;
  fs::remove_all(dir, ec);
  const auto grey = [&](double AX, double AY) {
    const int x = int(AX / 2), y = int(AY / 2);
    if (x < 0 || y < 0 || x >= page.Width() || y >= page.Height()) return 255u;
    const uint32_t c = page.Row(y)[x];
    return (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
  };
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

}  // namespace
