// Whole scenes drawn on the screen surface compared with committed pictures (tests/data/platform/
// golden, made by tools/make_render_goldens.sh on Debian 12): a text page in Liberation Sans and
// Carlito, shapes with dashes and compound lines, a cropped and a rotated picture. Rasterisers may
// differ slightly between library versions, so a pixel may differ by 8 per channel and 0.5 % of the
// pixels may differ more; a failing scene writes a diff picture (differences in red) for a person.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>

#include "base/streams.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/text/root_data.h"
#include "os/image/codecs.h"
#include "platform/gdi_win.h"
#include "support/test_data.h"

using namespace quarn;

namespace {

// A file that cannot be opened gives an empty string, so the failure shows up when the caller
// decodes it.
std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compares the surface with its stored picture. A failed ASSERT leaves only this function, so the
// calling test goes on; the tests therefore call it last.
void CheckGolden(const std::string& AName, TQuarnGDIWin& g) {
  const os::TPixelBuffer actual = g.Image()->ToPixelBuffer();
  const std::string path = TestDataPath("platform/golden/" + AName + ".png");
  std::string bytes, error;
  // Setting the variable to anything, even to nothing, rewrites the stored picture and skips the
  // comparison.
  if (std::getenv("QUARN_WRITE_GOLDEN")) {
    ASSERT_TRUE(os::EncodeImage(os::ifPNG, actual, bytes, error)) << error;
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  os::TPixelBuffer golden;
  ASSERT_TRUE(os::DecodeImage(os::ifPNG, ReadFile(path), golden, error)) << path << ": " << error;
  // The sizes must match before the loop, which reads both pictures at the same coordinates.
  ASSERT_EQ(golden.Width(), actual.Width());
  ASSERT_EQ(golden.Height(), actual.Height());
  os::TPixelBuffer diff(actual.Width(), actual.Height(), 0xFFFFFFFF);
  int64_t differing = 0;
  for (int32_t y = 0; y < actual.Height(); ++y)
    for (int32_t x = 0; x < actual.Width(); ++x) {
      const uint32_t a = actual.Pixel(x, y), b = golden.Pixel(x, y);
      int worst = 0;
      // The three shifts cover the colour channels and leave out the top byte, alpha. The largest
      // single difference counts, not the sum: channels that are off by 8, 8 and 8 still pass, one
      // that is off by 9 does not.
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      if (worst > 8) {
        ++differing;
        diff.SetPixel(x, y, 0xFFFF0000);
      } else {
        // Matching pixels are kept as a pale background for the red ones. Each channel is divided
        // by 4 and raised by C0, so black becomes C0C0C0 and white stays FFFFFF; the 3F mask
        // removes bits shifted in from the neighbouring channel.
        diff.SetPixel(x, y, 0xFF000000 | (((a & 0xFFFFFF) >> 2) & 0x3F3F3F) | 0xC0C0C0);
      }
    }
  const double share = double(differing) / (double(actual.Width()) * actual.Height());
  // For a 320 × 110 scene of 35200 pixels the limit is 176 differing pixels; 177 fail.
  if (share > 0.005) {
    const std::string out =
        (std::filesystem::temp_directory_path() / ("quarn_diff_" + AName + ".png")).string();
    // If the diff picture cannot be encoded, the scene is still reported as failed.
    if (os::EncodeImage(os::ifPNG, diff, bytes, error)) std::ofstream(out, std::ios::binary) << bytes;
    ADD_FAILURE() << AName << ": " << differing << " pixels differ (" << share * 100 << " %); diff picture "
                  << out;
  }
}

std::unique_ptr<TQuarnGDIWin> Surface(int32_t AW, int32_t AH) {
  auto g = std::make_unique<TQuarnGDIWin>();
  g->SetSize(AW, AH);
  return g;
}

// The picture looks different in every direction, so a wrong flip, crop or turn shows: red grows
// to the right up to 59 × 4 = 236, green downwards up to 39 × 6 = 234, and the 6 leftmost columns
// have full blue. All values stay below 256 and so do not spill into the next channel. The result
// belongs to the store, which must outlive its users.
TQuarnPicture* Gradient(TQuarnPictures& AStore) {
  os::TPixelBuffer p(60, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      p.SetPixel(x, y,
                 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8 | uint32_t(x < 6 ? 255 : 60));
  std::string bytes, error;
  os::EncodeImage(os::ifPNG, p, bytes, error);
  TBytesStream in(bytes);
  return AStore.AddPicture(in);
}

}  // namespace

TEST(RenderGolden, TextInLiberationAndCarlito) {
  auto g = Surface(320, 110);
  TQuarnFontData f;
  f.SetSize(12);
  f.SetName(u"Arial");  // Liberation Sans
  g->SetFont(&f);
  g->TextOutF(10, 25, u"Quarn draws text: Hamburgefonstiv 0123");
  f.SetName(u"Calibri");  // Carlito
  f.SetBold(true);
  // Set again after each change to f, before the next text is drawn.
  g->SetFont(&f);
  g->TextOutF(10, 55, u"Bold Carlito, wide spaces");
  f.SetBold(false);
  f.SetItalic(true);
  f.SetSize(16);
  g->SetFont(&f);
  g->BeginRow();
  // The text has two spaces, matching the count of 2 over which the extra 4 are spread.
  g->SetTextJustificationF(4, 2);
  g->TextOutF(10, 90, u"Justified italic ");
  // The second piece starts where the measured first one ends, so it lands correctly only if
  // measuring includes the extra space just as drawing does.
  g->TextOutF(g->TextWidthF(u"Justified italic ") + 10, 90, u"row");
  CheckGolden("text_liberation_carlito", *g);
}

TEST(RenderGolden, ShapesAndDashes) {
  auto g = Surface(320, 160);
  TQuarnShapeType ellipse(nullptr), wave(nullptr);
  ellipse.Path().SetAsString(u"al10800,10800,10800,10800,0,23592960xe");
  wave.Path().SetAsString(u"m0,10800qb5400,0,10800,10800,16200,21600,21600,10800nfe");
  // Declared after the shape types they point to, and therefore destroyed before them.
  TQuarnGraphicShape a(&ellipse), b(&wave);
  a.SetWidth(90), a.SetHeight(60), a.SetCalcPosLeft(5), a.SetCalcPosTop(5);
  a.SetFillColor(0x3366CC), a.SetFillAlpha(0.6), a.SetStrokeColor(0x993300), a.SetStrokeWeight(3);
  a.SetLineDashStyle(agldsDashDot);
  b.SetWidth(120), b.SetHeight(45), b.SetCalcPosLeft(110), b.SetCalcPosTop(10);
  b.SetStrokeColor(0x008800), b.SetStrokeWeight(2), b.SetLineDashStyle(agldsRoundDot);
  // The shapes carry their own positions, so each is drawn with an offset of 0, 0.
  g->DrawF(0, 0, &a);
  g->DrawF(0, 0, &b);
  TQuarnGraphicRectangle frame;
  frame.SetWidth(200), frame.SetHeight(30), frame.SetCalcPosLeft(10), frame.SetCalcPosTop(80);
  frame.SetFilled(false), frame.SetStrokeColor(0x000080), frame.SetStrokeWeight(1.5);
  g->DrawF(0, 0, &frame);
  TQuarnPictures store;
  TQuarnGraphicPicture boxed(Gradient(store));
  boxed.SetWidth(45), boxed.SetHeight(30), boxed.SetCalcPosLeft(165), boxed.SetCalcPosTop(75);
  boxed.SetStroked(true), boxed.SetStrokeWeight(6), boxed.SetStrokeColor(0xCC0000),
      boxed.SetLineStyle(agclsThickThin);
  boxed.SetLineDashStyle(agldsDash);
  // Drawn after the frame because the two overlap: both end at 210 across (10 + 200 and 165 + 45),
  // and the picture reaches from 75 to 105 down while the frame starts at 80. Another order would
  // change the stored scene.
  g->DrawF(0, 0, &boxed);
  CheckGolden("shapes_and_dashes", *g);
}

TEST(RenderGolden, CroppedAndRotatedPictures) {
  auto g = Surface(300, 140);
  TQuarnPictures store;
  TQuarnPicture* picture = Gradient(store);
  // Both graphics share one stored picture, so cropping or turning one must not affect the other.
  TQuarnGraphicPicture cropped(picture), rotated(picture);
  cropped.SetWidth(90), cropped.SetHeight(60), cropped.SetCalcPosLeft(10), cropped.SetCalcPosTop(10);
  // As fractions of the 60 × 40 source, 0.1 cuts 6 columns on either side, which removes exactly
  // the blue stripe, and 0.2 cuts 8 rows at the top.
  cropped.SetCropLeft(0.1), cropped.SetCropRight(0.1), cropped.SetCropTop(0.2);
  cropped.SetStroked(true), cropped.SetStrokeWeight(3), cropped.SetStrokeColor(0x000000);
  rotated.SetWidth(90), rotated.SetHeight(60), rotated.SetCalcPosLeft(130), rotated.SetCalcPosTop(20);
  // The angle is in radians, here 30 degrees. The flip puts the blue stripe on the opposite side,
  // which tells a flipped picture from one that is merely turned.
  rotated.SetAngle(std::numbers::pi / 6), rotated.SetFlipX(true), rotated.SetStroked(false);
  g->DrawF(0, 0, &cropped);
  g->DrawF(0, 0, &rotated);
  CheckGolden("cropped_and_rotated_pictures", *g);
}
