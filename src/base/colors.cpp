// Colour arithmetic. Colours are 0x00RRGGBB.
#include "base/colors.h"

#include <algorithm>
#include <cmath>

#include "base/char_pos.h"
#include "base/hsl.h"
#include "base/number_utils.h"
#include "base/text_utils.h"

namespace quarn {

namespace {
uint8_t ClampByte(double v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v > 255) return 255;
  return static_cast<uint8_t>(v);
}
uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }
}  // namespace

uint32_t MakeRGB(uint8_t R, uint8_t G, uint8_t B) { return uint32_t(R) * 65536 + uint32_t(G) * 256 + B; }

void SplitRGB(uint32_t AColor, uint8_t& R, uint8_t& G, uint8_t& B) {
  R = uint8_t(AColor >> 16);
  G = uint8_t(AColor >> 8);
  B = uint8_t(AColor);
}

uint32_t DarkerColor(uint32_t AColor, double AFactor) {
  uint8_t r, g, b;
  SplitRGB(AColor, r, g, b);
  auto scale = [&](uint8_t c) { return ClampByte(std::nearbyint(c * AFactor)); };
  return MakeRGB(scale(r), scale(g), scale(b));
}

uint32_t LighterColor(uint32_t AColor, double AFactor) {
  uint8_t r, g, b;
  SplitRGB(AColor, r, g, b);
  double lift = std::nearbyint(255 - 255 * AFactor);
  auto scale = [&](uint8_t c) { return ClampByte(std::nearbyint(c * AFactor) + lift); };
  return MakeRGB(scale(r), scale(g), scale(b));
}

void RGBToHSL(uint8_t R, uint8_t G, uint8_t B, int32_t& H, int32_t& S, int32_t& L) {
  int32_t mx = std::max({R, G, B});
  int32_t mn = std::min({R, G, B});
  L = mx;
  if (mx == mn) {
    H = 0;
    S = 0;
    return;
  }
  int32_t d = mx - mn;
  S = QuarnMulDiv(d, 255, mx);
  if (R == mx)
    H = QuarnMulDiv(60, G - B, d);
  else if (G == mx)
    H = QuarnMulDiv(60, B - R, d) + 120;
  else
    H = QuarnMulDiv(60, R - G, d) + 240;
  if (H < 0) H += 360;
}

void RGBToHSL(uint32_t AColor, int32_t& H, int32_t& S, int32_t& L) {
  uint8_t r, g, b;
  SplitRGB(AColor, r, g, b);
  RGBToHSL(r, g, b, H, S, L);
}

namespace {
double HueToChannel(double m1, double m2, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (h < 1.0 / 6) return m1 + (m2 - m1) * 6 * h;
  if (h < 1.0 / 2) return m2;
  if (h < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return m1;
}
}  // namespace

uint32_t HSLToRGB(int32_t H, int32_t S, int32_t L) {
  // Bytes read as fractions: a hue of 256 is a full turn, saturation and lightness 255 are 1.
  return HSLFractionsToRGB(std::clamp(H, 0, 255) / 256.0, std::clamp(S, 0, 255) / 255.0,
                           std::clamp(L, 0, 255) / 255.0);
}

uint32_t HSLFractionsToRGB(double AHue, double ASat, double ALum) {
  if (ASat == 0) {
    uint8_t grey = ClampByte(std::nearbyint(ALum * 255));
    return MakeRGB(grey, grey, grey);
  }
  double m2 = ALum <= 0.5 ? ALum * (1 + ASat) : ALum + ASat - ALum * ASat;
  double m1 = 2 * ALum - m2;
  auto channel = [&](double hue) { return ClampByte(std::nearbyint(HueToChannel(m1, m2, hue) * 255)); };
  return MakeRGB(channel(AHue + 1.0 / 3), channel(AHue), channel(AHue - 1.0 / 3));
}

uint32_t HSLToRGB(uint32_t AHSL) {
  return HSLToRGB(int32_t((AHSL >> 16) & 0xFF), int32_t((AHSL >> 8) & 0xFF), int32_t(AHSL & 0xFF));
}

THLSRec RGBToHLS(TRGBRec ARGB) {
  int32_t r = ARGB.Red, g = ARGB.Green, b = ARGB.Blue;
  int32_t mx = std::max({r, g, b});
  int32_t mn = std::min({r, g, b});
  int32_t sum = mx + mn;
  THLSRec out;
  out.L = uint8_t(sum / 2);
  if (mx == mn) return out;
  int32_t d = mx - mn;
  int32_t s = out.L < 128 ? (d * 256) / sum : (d * 256) / (512 - sum);
  out.S = uint8_t(std::min(s, 255));
  int32_t num;
  if (r == mx)
    num = ((g - b) * 256) / d;
  else if (g == mx)
    num = ((b - r) * 256) / d + 512;
  else
    num = ((r - g) * 256) / d + 1024;
  out.H = static_cast<uint8_t>(num / 6);  // a negative hue wraps: 256 is a full turn
  return out;
}

TRGBRec HLSToRGB(THLSRec AHLS) {
  TRGBRec out;
  int32_t h = AHLS.H, l = AHLS.L, s = AHLS.S;
  if (s == 0) {
    out.Red = out.Green = out.Blue = uint8_t(l);
    return out;
  }
  int32_t m2 = l < 128 ? (l * (s + 256)) / 256 : l + s - (l * s) / 256;
  int32_t m1 = 2 * l - m2;
  int32_t k = (m2 - m1) * 6;
  auto channel = [&](int32_t hue) {
    if (hue < 0) hue += 256;
    if (hue > 256) hue -= 256;
    int32_t v;
    if (hue < 43)
      v = m1 + (k * hue) / 256;
    else if (hue < 128)
      v = m2;
    else if (hue < 171)
      v = m1 + (k * (170 - hue)) / 256;
    else
      v = m1;
    return ClampByte(int64_t(v));
  };
  out.Red = channel(h + 85);
  out.Green = channel(h);
  out.Blue = channel(h - 85);
  return out;
}

uint32_t RGBStrToColor(UStringView S) {
  // Walks the parts in place: a text of many parts costs time in proportion to its length.
  UStringView t = S.size() > 4 ? S.substr(4) : UStringView();
  if (!t.empty() && t.back() == u')') t.remove_suffix(1);
  uint32_t result = 0;
  while (!t.empty()) {
    size_t comma = t.find(u',');
    UStringView part = t.substr(0, comma);
    t = comma == UStringView::npos ? UStringView() : t.substr(comma + 1);
    result = result * 256 + uint32_t(Fork(0, 255, StrToIntDef(part, 0)));
  }
  return result;
}

}  // namespace quarn
