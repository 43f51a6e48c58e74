// Turned drawings from a hand-written DOCX (tests/data/docx_pdf/make_xml_turned_drawings.py): a
// DrawingML picture, a DrawingML text box and a VML picture, each 200 x 20 pt before it turns a
// quarter turn, so each stands 20 pt wide and 200 pt tall about its centre, and a picture in line
// turned an eighth of a turn. Page 1 rasterised at 144 dpi (two pixels a point) and pdftotext's
// word boxes, in points.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
