// Enhanced metafile pictures on the screen surface: played into their box.
#include <gtest/gtest.h>

#include <memory>

#include "base/streams.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "os/metafile/emf_recorder.h"
#include "platform/gdi_win.h"

using namespace quarn;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

// A 40 x 40 pixel metafile: a red square over its left half, in a picture of 60 x 60 points
// (80 x 80 pixels).
std::unique_ptr<os::Image32> Draw(const std::string& bytes, bool unsupported = false,
                                  os::TDcPen* penAfter = nullptr, os::TDcPen* penBefore = nullptr) {
  TQuarnPictures store;
  auto* meta = new TQuarnGraphicMetafile(&store);
  store.Add(meta);
  meta->SetOrigType(aptEMF);
  TMemoryStream stream;
  stream.Write(bytes.data(), int64_t(bytes.size()));
  stream.SetPosition(0);
  meta->LoadFromStream(stream);
  meta->SetUnsupported(unsupported);
  TQuarnGraphicPicture pic(meta);
  pic.SetWidth(60);
  pic.SetHeight(60);
  pic.SetStroked(false);
  pic.SetFilled(false);
  TQuarnGDIWin g;
  g.SetSize(120, 120);
  if (penBefore) *penBefore = g.DC()->Pen();
  g.DrawF(10, 10, &pic);
  if (penAfter) *penAfter = g.DC()->Pen();
  auto copy = std::make_unique<os::Image32>(120, 120);
  std::copy(g.Image()->Bytes(), g.Image()->Bytes() + 4 * 120 * 120, copy->Bytes());
  return copy;
}

}  // namespace

TEST(EmfPicture, EnhancedMetafilesArePlayedIntoTheirBox) {
  os::TEmfRecorder rec(40, 40);
  rec.SetPen({os::dpsNull, 1, 0});
  rec.SetBrush(kRed);
  rec.Rectangle(0, 0, 20, 40);
  const std::string bytes = rec.Finish();
  os::TDcPen before, after;
  auto img = Draw(bytes, false, &after, &before);
  // The metafile's null pen does not outlive it.
  EXPECT_EQ(after.Style, before.Style);
  EXPECT_EQ(after.Color, before.Color);
  // Scaled twice over the box at (10, 10): red over x 10 .. 49, white beyond, no crossed box.
  EXPECT_EQ(img->Rgb(12, 30), kRed);
  EXPECT_EQ(img->Rgb(48, 88), kRed);
  EXPECT_EQ(img->Rgb(52, 30), kWhite);
  EXPECT_EQ(img->Rgb(70, 30), kWhite);  // where the crossed box's diagonal would be
  // Marked unsupported: the crossed box.
  img = Draw(bytes, true);
  EXPECT_EQ(img->Rgb(70, 30), kBlue);
}
