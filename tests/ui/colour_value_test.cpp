// The colour value: conversion of every kind, the tint arithmetic, equality, and the indexed
// palette against an independent library's table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "support/test_data.h"
#include "ui/color/xc12_color.h"

namespace quarn::ui {
namespace {

TXc12Color Indexed(int AIndex) {
  TXc12Color c;
  c.ColorType = exctIndexed;
  c.Variant = uint8_t(AIndex);
  return c;
}

TEST(ColourValue, KindsConvertToDocumentColours) {
  TXc12Color automatic = Xc12AutoColor();
  automatic.OrigRGB = 0x123456;
  automatic.Tint = 0.5;
  EXPECT_EQ(Xc12ColorToRGB(automatic, 0xFF000000u), 0xFF000000u);
  EXPECT_EQ(Xc12ColorToRGB(&automatic, 0xABCDEFu), 0xABCDEFu);
  EXPECT_EQ(Xc12ColorToRGB(RGBColorToXc12(0x5A1E2D3C), 7), 0x1E2D3Cu);
  EXPECT_EQ(Xc12ColorToRGB(Xc12Unassigned(), 7), 0u);
  TXc12Color unknown = RGBColorToXc12(0x112233);
  unknown.ColorType = TXc12ColorType(9);
  EXPECT_EQ(Xc12ColorToRGB(unknown, 7), 0u);
  EXPECT_EQ(Xc12ColorToRGB(nullptr, 7), 7u);
}

TEST(ColourValue, IndexedColoursAreRedGreenBlueAndAutomaticEntriesGiveTheDefault) {
  const struct {
    int Index;
    uint32_t Expected;
  } cases[] = {{0, 0x000000},    {1, 0xFFFFFF},    {2, 0xFF0000},    {8, 0x000000},  {9, 0xFFFFFF},
               {10, 0xFF0000},   {12, 0x0000FF},   {40, 0x00CCFF},   {63, 0x333333}, {64, 0xFF000000},
               {65, 0xFF000000}, {66, 0xFF000000}, {255, 0xFF000000}};
  for (const auto& c : cases) EXPECT_EQ(Xc12ColorToRGB(Indexed(c.Index), 0xFF000000u), c.Expected) << c.Index;
  // The platform-order palette keeps its swapped entries for callers that store that order.
  EXPECT_EQ(TXc12DefaultIndexColorPalette[10], 0x0000FFu);
  EXPECT_EQ(TXc12DefaultIndexColorPalette[64], kXc12NoPaletteColor);
}

TEST(ColourValue, IndexedPaletteMatchesIndependentTable) {
  std::istringstream rows(ReadTestFile(TestDataPath("ui/indexed_colors.txt")));
  int index = 0, count = 0;
  std::string hex;
  while (rows >> index >> hex) {
    ASSERT_LT(index, 64);
    EXPECT_EQ(Xc12ColorToRGB(Indexed(index), 0), std::stoul(hex, nullptr, 16)) << "index " << index;
    EXPECT_EQ(Xc12IndexColorPaletteRGB[size_t(index)], std::stoul(hex, nullptr, 16)) << "index " << index;
    ++count;
  }
  EXPECT_EQ(count, 64) << "fixture ui/indexed_colors.txt missing or short";
}

TEST(ColourValue, ThemeTintsLightenAndDarken) {
  const struct {
    int Slot;
    double Tint;
    uint32_t Expected;
  } cases[] = {{4, 0, 0x4472C4},     {4, 0.8, 0xD8E1F4},  {4, 0.6, 0xB4C6E8}, {4, 0.4, 0x8EA9DC},
               {4, -0.25, 0x305396}, {4, -0.5, 0x203764}, {0, 0.3, 0xFFFFFF}, {0, 1, 0xFFFFFF},
               {1, 0, 0x000000},     {1, -1, 0x000000},   {4, -1, 0x000000}};
  for (const auto& c : cases)
    EXPECT_EQ(Xc12ColorToRGB(Xc12ThemeColor(uint8_t(c.Slot), c.Tint), 0), c.Expected)
        << "slot " << c.Slot << " tint " << c.Tint;
  const uint32_t grey = Xc12ColorToRGB(Xc12ThemeColor(1, 0.5), 0);
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
  EXPECT_GT(grey, 0u);
}

TEST(ColourValue, BadThemeInputGivesDefaultOrUntintedColour) {
  // A slot beyond the twelve is the caller's default, not a read past the table.
  EXPECT_EQ(Xc12ColorToRGB(Xc12ThemeColor(12, 0), 0xFF000000u), 0xFF000000u);
  EXPECT_EQ(Xc12ColorToRGB(Xc12ThemeColor(255, 0.5), 0x42u), 0x42u);
  // Tints that are no number leave the colour; tints beyond one are clamped.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Xc12ColorToRGB(Xc12ThemeColor(4, nan), 0), 0x4472C4u);
  EXPECT_EQ(Xc12ColorToRGB(Xc12ThemeColor(4, inf), 0), 0x4472C4u);
  EXPECT_EQ(Xc12ColorToRGB(Xc12ThemeColor(4, 7.5), 0), Xc12ColorToRGB(Xc12ThemeColor(4, 1), 0));
  EXPECT_EQ(Xc12ColorToRGB(Xc12ThemeColor(4, -1e300), 0), Xc12ColorToRGB(Xc12ThemeColor(4, -1), 0));
}

TEST(ColourValue, HueLightnessSaturationRoutines) {
  // Bytes are hue, lightness, saturation from the lowest up (the largest byte of 4472C4 is C4).
  EXPECT_EQ(Xc12ColorToHLS(0x4472C4), 15u | (132u << 8) | (132u << 16));
  EXPECT_EQ(Xc12ColorToHLS(0x808080), 128u << 8);
  EXPECT_EQ(Xc12HLSToColor(77u << 8), 0x4D4D4Du);
  // Every hue sextant comes back close to where it started (the routine is integer).
  for (uint32_t v : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xC0FF10u, 0x10C0FFu, 0xFF10C0u, 0x4472C4u}) {
    const uint32_t back = Xc12HLSToColor(Xc12ColorToHLS(v));
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(int((back >> shift) & 0xFF), int((v >> shift) & 0xFF), 3) << std::hex << v;
  }
}

TEST(ColourValue, Equality) {
  const TXc12Color theme = Xc12ThemeColor(4, 0.4);
  EXPECT_TRUE(SameXc12Color(theme, Xc12ThemeColor(4, 0.40005)));
  EXPECT_FALSE(SameXc12Color(theme, Xc12ThemeColor(4, 0.4002)));
  EXPECT_FALSE(SameXc12Color(theme, Xc12ThemeColor(5, 0.4)));
  EXPECT_FALSE(SameXc12Color(Xc12Unassigned(), Xc12Unassigned()));
  TXc12Color a = Xc12AutoColor(), b = Xc12AutoColor();
  b.OrigRGB = 0x123456;
  EXPECT_TRUE(SameXc12Color(a, b));
  EXPECT_TRUE(SameXc12Color(Indexed(10), Indexed(10)));
  EXPECT_FALSE(SameXc12Color(Indexed(10), Indexed(11)));
  // RGB colours compare all 32 bits, the top byte too; kinds must agree.
  EXPECT_FALSE(SameXc12Color(RGBColorToXc12(0x01FF0000), RGBColorToXc12(0x00FF0000)));
  EXPECT_FALSE(SameXc12Color(RGBColorToXc12(0xFF0000), Indexed(10)));
  EXPECT_EQ(SwapRedBlue(0xAA123456), 0x563412u);
}

}  // namespace
}  // namespace quarn::ui
