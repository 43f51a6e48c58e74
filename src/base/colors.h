// Colour values and their arithmetic. Colours are 0x00RRGGBB unless a type says otherwise;
// hue, saturation and lightness are bytes (0-255).
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

// Four bytes in the platform's order: red is the LOW byte of Value, the reverse of the
// 0x00RRGGBB colour layout. Index is the low 16 bits.
struct TRGBRec {
  uint8_t Red = 0, Green = 0, Blue = 0, Flag = 0;

  uint8_t R() const { return Red; }
  uint8_t G() const { return Green; }
  uint8_t B() const { return Blue; }
  constexpr uint32_t Value() const {
    return uint32_t(Red) | (uint32_t(Green) << 8) | (uint32_t(Blue) << 16) | (uint32_t(Flag) << 24);
  }
  constexpr void SetValue(uint32_t v) {
    Red = uint8_t(v);
    Green = uint8_t(v >> 8);
    Blue = uint8_t(v >> 16);
    Flag = uint8_t(v >> 24);
  }
  constexpr uint16_t Index() const { return uint16_t(Value()); }
  static constexpr TRGBRec FromValue(uint32_t v) {
    TRGBRec r;
    r.SetValue(v);
    return r;
  }
  constexpr bool operator==(const TRGBRec&) const = default;
};

// Hue, lightness, saturation as bytes; a hue of 256 would be a full turn.
struct THLSRec {
  uint8_t H = 0, L = 0, S = 0;
  constexpr bool operator==(const THLSRec&) const = default;
};

uint32_t MakeRGB(uint8_t R, uint8_t G, uint8_t B);
void SplitRGB(uint32_t AColor, uint8_t& R, uint8_t& G, uint8_t& B);
// Swaps the red and blue bytes (0x00RRGGBB <-> the platform's 0x00BBGGRR), keeping the others.
constexpr uint32_t RevRGB(uint32_t AColor) {
  return (AColor & 0xFF00FF00u) | ((AColor & 0xFFu) << 16) | ((AColor >> 16) & 0xFFu);
}
uint32_t DarkerColor(uint32_t AColor, double AFactor);
uint32_t LighterColor(uint32_t AColor, double AFactor);
void RGBToHSL(uint8_t R, uint8_t G, uint8_t B, int32_t& H, int32_t& S, int32_t& L);
void RGBToHSL(uint32_t AColor, int32_t& H, int32_t& S, int32_t& L);
// Hue, saturation and lightness as bytes (0-255; a hue of 256 would be a full turn).
uint32_t HSLToRGB(int32_t H, int32_t S, int32_t L);
// A packed value: hue in bits 16-23, saturation in bits 8-15, lightness in bits 0-7.
uint32_t HSLToRGB(uint32_t AHSL);
THLSRec RGBToHLS(TRGBRec ARGB);
TRGBRec HLSToRGB(THLSRec AHLS);
uint32_t RGBStrToColor(UStringView S);

}  // namespace quarn
