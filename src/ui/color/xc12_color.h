// The colour value of the picker controls and of the colour and border dialogs: automatic, an entry
// of the legacy index palette, an explicit red-green-blue value, or a theme slot with a tint. The
// document only knows 0x00RRGGBB values, so whatever hands a picked colour to the editor converts
// it with Xc12ColorToRGB. The palettes are constant data: nothing fills or changes them at start-up.
#pragma once

#include <array>
#include <cstdint>

namespace quarn::ui {

enum TXc12ColorType : uint8_t { exctAuto, exctIndexed, exctRgb, exctTheme, exctUnassigned };

// The legacy index palette's names (64 and the extra 65 name the automatic and system colours).
enum TXc12IndexColor : uint8_t {
  xc0,
  xc1,
  xc2,
  xc3,
  xc4,
  xc5,
  xc6,
  xc7,
  xcBlack,
  xcWhite,
  xcRed,
  xcBrightGreen,
  xcBlue,
  xcYellow,
  xcPink,
  xcTurquoise,
  xcDarkRed,
  xcGreen,
  xcDarkBlue,
  xcBrownGreen,
  xcViolet,
  xcBlueGreen,
  xcGray25,
  xcGray50,
  xcSky = 40,
  xcPaleTurquois,
  xcPaleGreen,
  xcLightYellow,
  xcPaleSky,
  xcRose,
  xcLilac,
  xcLightBrown,
  xcDarkSky,
  xcDarkTurquois,
  xcGrass,
  xcGold,
  xcLightOrange,
  xcOrange,
  xcDarkBlueGray,
  xcGray40,
  xcDarkGreenGray,
  xcEmerald,
  xcDarkGreen,
  xcOlive,
  xcBrown,
  xcCherry,
  xcIndigo,
  xcGray80,
  xcAutomatic,
};

// The twelve theme colour slots; tables are indexed by the ordinal.
enum TXc12ClrSchemeColor : uint8_t {
  cscDk1,
  cscLt1,
  cscLt2,
  cscDk2,
  cscAccent1,
  cscAccent2,
  cscAccent3,
  cscAccent4,
  cscAccent5,
  cscAccent6,
  cscHLink,
  cscFolHLink,
};

// A plain value. The one variant byte is read as the automatic flag, the palette index or the
// theme slot depending on the kind; stored files hand over any byte, so readers check its range.
struct TXc12Color {
  uint32_t ARGB = 0;  // what the producer painted, 0x00RRGGBB; never read by the conversion
  double Tint = 0;    // theme colours: > 0 lightens, < 0 darkens
  TXc12ColorType ColorType = exctUnassigned;
  uint8_t Variant = 0;
  uint32_t OrigRGB = 0;  // exctRgb: the value as given

  bool Auto() const { return Variant != 0; }
  TXc12IndexColor Indexed() const { return TXc12IndexColor(Variant); }
  TXc12ClrSchemeColor Theme() const { return TXc12ClrSchemeColor(Variant); }
  void SetAuto(bool AValue) { Variant = AValue ? 1 : 0; }
  void SetIndexed(uint8_t AValue) { Variant = AValue; }
  void SetTheme(uint8_t AValue) { Variant = AValue; }
};
using PXc12Color = TXc12Color*;

// 0x00RRGGBB <-> 0x00BBGGRR; the top byte is dropped.
constexpr uint32_t SwapRedBlue(uint32_t AValue) {
  return ((AValue >> 16) & 0xFF) | (AValue & 0xFF00) | ((AValue & 0xFF) << 16);
}

inline constexpr uint32_t kXc12NoPaletteColor = 0x0F000000;  // entries 64 and 65 of the palettes
inline constexpr int kXc12IndexCount = 66;

// The legacy default index palette, 0x00RRGGBB.
// clang-format off
inline constexpr std::array<uint32_t, kXc12IndexCount> TXc12DefaultIndexColorPaletteRGB = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 0
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 8
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  // 16
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  // 24
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  // 32
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  // 40
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  // 48
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  // 56
    kXc12NoPaletteColor, kXc12NoPaletteColor,  // 64
};
// clang-format on

namespace detail {
constexpr std::array<uint32_t, kXc12IndexCount> SwappedPalette() {
  std::array<uint32_t, kXc12IndexCount> out{};
  for (int i = 0; i < kXc12IndexCount; ++i) {
    const uint32_t v = TXc12DefaultIndexColorPaletteRGB[i];
    out[i] = v == kXc12NoPaletteColor ? v : SwapRedBlue(v);
  }
  return out;
}
}  // namespace detail

// The same palette in the platform's blue-green-red order, for callers that store that order.
inline constexpr std::array<uint32_t, kXc12IndexCount> TXc12DefaultIndexColorPalette =
    detail::SwappedPalette();

// The default theme's slots, 0x00RRGGBB (slot 0 holds white and slot 1 black, as stored files do).
inline constexpr std::array<uint32_t, 12> Xc12DefColorSchemeValsRGB = {
    0xFFFFFF, 0x000000, 0x44546A, 0xE7E6E6, 0x4472C4, 0xED7D31,
    0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};

// The pickers' standard colour row.
inline constexpr std::array<uint32_t, 10> Xc12StandardColorsRGB = {
    0xC00000, 0xFF0000, 0xFFC000, 0xFFFF00, 0x92D050, 0x00B050, 0x00B0F0, 0x0070C0, 0x002060, 0x7030A0};

// The theme slot shown in each column of the theme swatch grid.
inline constexpr std::array<uint8_t, 10> Xc12ThemeColumnOrder = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9};

// What the conversion and the swatches read: the defaults, complete. The conversion answers
// red-green-blue for every kind, so the index palette it reads is the red-green-blue one.
inline constexpr const std::array<uint32_t, 12>& Xc12ColorSchemeVals = Xc12DefColorSchemeValsRGB;
inline constexpr const std::array<uint32_t, kXc12IndexCount>& Xc12IndexColorPaletteRGB =
    TXc12DefaultIndexColorPaletteRGB;
inline constexpr const std::array<uint32_t, kXc12IndexCount>& Xc12IndexColorPalette =
    TXc12DefaultIndexColorPalette;

// The document colour (0x00RRGGBB) of a picked colour; automatic colours, and the palette's
// automatic and system entries (64, 65), answer ADefault, as do indexes and theme slots out of
// range. Unassigned colours and unknown kinds answer 0.
uint32_t Xc12ColorToRGB(const TXc12Color& AColor, uint32_t ADefault);
uint32_t Xc12ColorToRGB(const TXc12Color* AColor, uint32_t ADefault);
// A colour of kind RGB holding AValue (also as ARGB), tint 0.
TXc12Color RGBColorToXc12(uint32_t AValue);
// Kinds must match; automatic colours are all equal, RGB colours compare all 32 bits of OrigRGB,
// theme colours their slot and tints within 1e-4; an unassigned colour equals nothing.
bool SameXc12Color(const TXc12Color& A, const TXc12Color& B);

// Colour helpers of the picker controls.
TXc12Color Xc12AutoColor();
TXc12Color Xc12ThemeColor(uint8_t ASlot, double ATint);
TXc12Color Xc12IndexedColor(uint8_t AIndex);
TXc12Color Xc12Unassigned();

// The integer hue-lightness-saturation routines the tints run through: bytes 0, 1 and 2 of the
// value (whatever its colour order) become hue, lightness and saturation in the same positions,
// and back. All results are 0..255.
uint32_t Xc12ColorToHLS(uint32_t AValue);
uint32_t Xc12HLSToColor(uint32_t AHls);

}  // namespace quarn::ui
