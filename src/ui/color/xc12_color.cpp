/*
 * Reduces a colour of any kind to one red-green-blue value, and builds and compares such colours.
 * Automatic, indexed and explicit colours resolve by a lookup or a mask; a theme slot with a tint
 * is split into hue, lightness and saturation, has its lightness moved, and is put together again.
 * That arithmetic works in whole bytes, so a round trip can shift a channel slightly. No state is
 * kept between calls.
 */
#include "ui/color/xc12_color.h"

#include <algorithm>
#include <cmath>

namespace quarn::ui {

namespace {

// The lightness a tint gives, rounded half to even and kept in one byte. A tint that is no number
// counts as 0 (no change) and others are clamped to [-1, 1], so the product never leaves the byte.
int TintedLightness(int ALightness, double ATint) {
  double t = std::isfinite(ATint) ? std::clamp(ATint, -1.0, 1.0) : 0.0;
  // A positive tint moves towards 255, the others scale towards 0: lightness 100 gives 0.6 * 100 +
  // 102 = 162 at tint 0.4, and 75 at tint -0.25.
  double l = t > 0 ? (1 - t) * ALightness + (255 - (1 - t) * 255) : (1 + t) * ALightness;
  return int(std::clamp(std::nearbyint(l), 0.0, 255.0));
}

// Gives one channel from a hue on a circle of 256: the value climbs from AM1, holds AM2, falls
// back and rests at AM1. Callers pass a hue byte shifted by at most 85, so a single wrap is
// enough.
int HueValue(int AP, int AM1, int AM2, int AK) {
  if (AP < 0) AP += 256;
  if (AP > 256) AP -= 256;
  int v;
  if (AP < 43)
    v = AM1 + ((AK * AP) >> 8);
  else if (AP < 128)
    v = AM2;
  else if (AP < 171)
    v = AM1 + ((AK * (170 - AP)) >> 8);
  else
    v = AM1;
  return std::clamp(v, 0, 255);
}

}  // namespace

uint32_t Xc12ColorToHLS(uint32_t AValue) {
  const int c0 = AValue & 0xFF, c1 = (AValue >> 8) & 0xFF, c2 = (AValue >> 16) & 0xFF;
  const int mx = std::max({c0, c1, c2}), mn = std::min({c0, c1, c2});
  const int s = mx + mn, l = s / 2;
  // Equal channels would make the divisions by d below fail; saturation 0 sends the value back
  // through the grey branch of Xc12HLSToColor.
  if (mx == mn) return uint32_t(l) << 8;
  const int d = mx - mn;
  // Full saturation computes to 256, as for 0x0000FF (255 * 256 / 255), hence the cap to one byte.
  const int sat = std::min(l < 128 ? (d * 256) / s : (d * 256) / (512 - s), 255);
  int h;
  if (mx == c0)
    h = ((c1 - c2) * 256) / d;
  else if (mx == c1)
    h = ((c2 - c0) * 256) / d + 512;
  else
    h = ((c0 - c1) * 256) / d + 1024;
  // Division truncates toward zero; the modulo of a negative hue wraps it into the byte.
  const int hue = ((h / 6) % 256 + 256) % 256;
  return uint32_t(hue) | (uint32_t(l) << 8) | (uint32_t(sat) << 16);
}

uint32_t Xc12HLSToColor(uint32_t AHls) {
  const int h = AHls & 0xFF, l = (AHls >> 8) & 0xFF, s = (AHls >> 16) & 0xFF;
  if (s == 0) return uint32_t(l) | (uint32_t(l) << 8) | (uint32_t(l) << 16);
  // m2 reaches 256 when lightness and saturation are both 255; HueValue clamps the channel.
  const int m2 = l < 128 ? (l * (s + 256)) >> 8 : l + s - ((l * s) >> 8);
  const int m1 = 2 * l - m2;
  const int k = (m2 - m1) * 6;
  const int c0 = HueValue(h + 85, m1, m2, k), c1 = HueValue(h, m1, m2, k), c2 = HueValue(h - 85, m1, m2, k);
  return uint32_t(c0) | (uint32_t(c1) << 8) | (uint32_t(c2) << 16);
}

uint32_t Xc12ColorToRGB(const TXc12Color& AColor, uint32_t ADefault) {
  switch (AColor.ColorType) {
    case exctAuto:
      return ADefault;
    case exctIndexed: {
      // 64 and 65 stand for the automatic and the system colour, which only the caller knows.
      const uint8_t i = AColor.Variant;
      return i < xcAutomatic ? Xc12IndexColorPaletteRGB[i] : ADefault;
    }
    case exctRgb:
      return AColor.OrigRGB & 0xFFFFFF;
    case exctTheme: {
      if (AColor.Variant >= Xc12ColorSchemeVals.size()) return ADefault;
      const uint32_t v = Xc12ColorSchemeVals[AColor.Variant];
      // Skipping the round trip keeps an untinted slot exact: 0x4472C4 would come back as
      // 0x4471C4.
      if (AColor.Tint == 0 || !std::isfinite(AColor.Tint)) return v;
      const uint32_t hls = Xc12ColorToHLS(v);
      const int l = TintedLightness(int((hls >> 8) & 0xFF), AColor.Tint);
      return Xc12HLSToColor((hls & 0xFF00FF) | (uint32_t(l) << 8));
    }
    default:
      return 0;
  }
}

uint32_t Xc12ColorToRGB(const TXc12Color* AColor, uint32_t ADefault) {
  return AColor ? Xc12ColorToRGB(*AColor, ADefault) : ADefault;
}

TXc12Color RGBColorToXc12(uint32_t AValue) {
  TXc12Color c;
  c.ColorType = exctRgb;
  c.OrigRGB = c.ARGB = AValue;
  return c;
}

bool SameXc12Color(const TXc12Color& A, const TXc12Color& B) {
  if (A.ColorType != B.ColorType) return false;
  switch (A.ColorType) {
    case exctAuto:
      return true;
    case exctIndexed:
      return A.Variant == B.Variant;
    case exctRgb:
      return A.OrigRGB == B.OrigRGB;
    case exctTheme:
      return A.Variant == B.Variant && std::fabs(A.Tint - B.Tint) <= 1e-4;
    default:
      return false;
  }
}

TXc12Color Xc12AutoColor() {
  TXc12Color c;
  c.ColorType = exctAuto;
  c.SetAuto(true);
  return c;
}

TXc12Color Xc12ThemeColor(uint8_t ASlot, double ATint) {
  TXc12Color c;
  c.ColorType = exctTheme;
  c.SetTheme(ASlot);
  c.Tint = ATint;
  // Comes last, because the conversion reads the kind, slot and tint set above.
  c.ARGB = Xc12ColorToRGB(c, 0);
  return c;
}

TXc12Color Xc12IndexedColor(uint8_t AIndex) {
  TXc12Color c;
  c.ColorType = exctIndexed;
  c.SetIndexed(AIndex);
  c.ARGB = AIndex < kXc12IndexCount ? Xc12IndexColorPaletteRGB[AIndex] & 0xFFFFFF : 0;
  return c;
}

TXc12Color Xc12Unassigned() { return TXc12Color{}; }

}  // namespace quarn::ui
