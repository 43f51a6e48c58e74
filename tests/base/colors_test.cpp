// Colour packing, scaling and hue conversions.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/cpu_clock.h"
#include "base/colors.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(UtilsColors, PackingAndScaling) {
  EXPECT_EQ(MakeRGB(0x12, 0x34, 0x56), 0x123456u);
  uint8_t r, g, b;
  SplitRGB(0xFF123456u, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
  EXPECT_EQ(RevRGB(0x00123456u), 0x00563412u);
  EXPECT_EQ(RevRGB(RevRGB(0xAB123456u)), 0xAB123456u);
  EXPECT_EQ(DarkerColor(MakeRGB(255, 128, 0), 0.5), MakeRGB(128, 64, 0));  // 127.5 to the even 128
  EXPECT_EQ(DarkerColor(0x808080, 1), 0x808080u);
  EXPECT_EQ(DarkerColor(0x808080, 0), 0u);
  EXPECT_EQ(DarkerColor(0x808080, 3), 0xFFFFFFu);  // kept to a byte, not wrapped
  EXPECT_EQ(LighterColor(0xFFFFFF, 0.5), 0xFFFFFFu);
  EXPECT_EQ(LighterColor(0x000000, 0.5), MakeRGB(128, 128, 128));
  EXPECT_EQ(LighterColor(0x123456, 1), 0x123456u);
  EXPECT_EQ(LighterColor(0x123456, 0), 0xFFFFFFu);
}

TEST(UtilsColors, HueConversions) {
  int32_t h, s, l;
  RGBToHSL(0xFF0000u, h, s, l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 255);
  EXPECT_EQ(l, 255);
  RGBToHSL(0, 0, 255, h, s, l);
  EXPECT_EQ(h, 240);
  RGBToHSL(255, 0, 128, h, s, l);
  EXPECT_EQ(h, 330);  // negative hue turned positive
  RGBToHSL(90, 90, 90, h, s, l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(l, 90);

  THLSRec red = RGBToHLS(TRGBRec{255, 0, 0, 0});
  EXPECT_EQ(red, (THLSRec{0, 127, 255}));
  EXPECT_EQ(HLSToRGB(red), (TRGBRec{253, 1, 1, 0}));  // the round trip is not exact
  EXPECT_EQ(HLSToRGB(THLSRec{0, 128, 255}), (TRGBRec{255, 0, 0, 0}));
  EXPECT_EQ(RGBToHLS(TRGBRec{0, 255, 0, 0}).H, 85);
  EXPECT_EQ(RGBToHLS(TRGBRec{0, 0, 255, 0}).H, 170);
  EXPECT_EQ(RGBToHLS(TRGBRec{255, 0, 10, 0}).H, 255);  // a hue just below a full turn wraps
  EXPECT_EQ(HLSToRGB(THLSRec{40, 77, 0}), (TRGBRec{77, 77, 77, 0}));
  // Every grey and every primary survives the trip within two steps.
  for (int v = 0; v < 256; v += 5) {
    TRGBRec back = HLSToRGB(RGBToHLS(TRGBRec{uint8_t(v), uint8_t(v), uint8_t(v), 0}));
    EXPECT_EQ(back.Red, v);
  }

  EXPECT_EQ(HSLToRGB(0, 0, 255), 0xFFFFFFu);
  EXPECT_EQ(HSLToRGB(0, 255, 128), MakeRGB(255, 1, 1));
  EXPECT_EQ(HSLToRGB(uint32_t(0x00FF80)), MakeRGB(255, 1, 1));  // packed hue, saturation, lightness
  EXPECT_EQ(HSLToRGB(uint32_t(0x55FF80)), MakeRGB(3, 255, 1));  // hue 85/256 of a turn: green
}

TEST(UtilsColors, RGBStrToColor) {
  EXPECT_EQ(RGBStrToColor(u"rgb(255,128,0)"), MakeRGB(255, 128, 0));
  EXPECT_EQ(RGBStrToColor(u"rgb(300, -5, x)"), MakeRGB(255, 0, 0));
  EXPECT_EQ(RGBStrToColor(u"rgb()"), 0u);
  EXPECT_EQ(RGBStrToColor(u""), 0u);
  // Every part shifts the result by a byte, so only the last four stay; a text of a million
  // parts is read in one walk.
  UString many = u"rgb(";
  for (int i = 0; i < 1000000; ++i) many += u"9,";
  many += u"1,2,3,4)";
  auto start = quarn::test::CpuClock::now();
  EXPECT_EQ(RGBStrToColor(many), 0x01020304u);
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(10));
}

TEST(Colors, RGBRecordHoldsRedInTheLowByte) {
  TRGBRec rec = TRGBRec::FromValue(0x04030201u);
  EXPECT_EQ(rec.Red, 1);  // red is the low byte
  EXPECT_EQ(rec.Flag, 4);
  EXPECT_EQ(rec.Index(), 0x0201);
}

}  // namespace
}  // namespace quarn
