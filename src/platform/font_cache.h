// The screen surface's cache of character widths and text metrics per font, kept relative to the
// font's em square so that one entry serves every pixel size and zoom, and screen and printer break
// lines alike. Text goes out with explicit per-character advances from these widths.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/ustring.h"
#include "layout/text_metrics.h"

namespace quarn {

namespace os {
class Dc;
class FontFace;
}  // namespace os

// What the surface asks the cache for: a document family name, its style, and face flags of the os
// layer (os::ffNoOutlineMetrics makes the face answer as a font without outline metrics).
struct TQuarnFontHandle {
  UString FaceName;
  bool Bold = false;
  bool Italic = false;
  bool FixedPitch = false;
  uint8_t FaceFlags = 0;
  // The font complex-script characters the face lacks are printed in (the run's w:cs font while
  // its text shows in another); empty for none.
  UString ComplexFallback = {};
};

class TQuarnFontCacheData {
 public:
  // Reads widths and metrics of the font's face. Raises EFOpenError naming the file when the face
  // cannot be opened.
  void AddFont(int32_t ppi, const TQuarnFontHandle& font);

  const TQuarnTextmetrics& GetTM() const { return FTM; }
  int32_t EmSquare() const { return FEmSquare; }
  double BrkCharExtra() const { return FBrkCharExtra; }
  void SetBrkCharExtra(double extra) { FBrkCharExtra = extra; }
  const std::shared_ptr<os::FontFace>& Face() const { return FFace; }

  // Width in pixels of one character; above 255 through UCCharWidth.
  double CharWidth(char32_t ch, double pixelsize);
  // Width in pixels of text from the table, or -1 as soon as a character lies above 255 (the caller
  // then measures otherwise).
  double TextWidth(UStringView text, double pixelsize) const;
  // Width in pixels of any text: the table up to 255, the face's widths above (a surrogate pair
  // measures its character once). The placing TextOut does ends within half a pixel of it.
  double MeasureText(UStringView text, double pixelsize);
  // Width in pixels of a character above the table, from the face in the table's em units; widths
  // are looked up once and kept.
  double UCCharWidth(char32_t ch, double pixelsize);
  // Draws text at (x, y) on dc, which has the font selected, with the advances of the running
  // position rounded to whole pixels; extra returns the justification pixels added after spaces.
  // rtl: the text is a right-to-left piece of its row (os::dtoRtlReading).
  bool TextOut(os::Dc& dc, int32_t x, int32_t y, UStringView text, double pixelsize, double& extra,
               bool rtl = false);
  // The per-code-unit advances TextOut draws with (valid until the next call).
  std::span<const int32_t> Advances(UStringView text, double pixelsize, double& extra);

  // Sizes nobody can mean (0, negative, NaN, beyond 100,000 pixels) measure as 0 or that limit.
  static double ClampPixelSize(double pixelsize);

 private:
  double WideWidth(char32_t ch);

  std::array<float, 256> FCharWidths{};
  TQuarnTextmetrics FTM;
  double FBrkCharExtra = 0;
  int32_t FEmSquare = 2048;
  // The face stands in for the device context the widths were read on: it outlives any context, so
  // characters above 255 are measured in the same units as the table at any time.
  std::shared_ptr<os::FontFace> FFace;
  // Widths of characters above the table, looked up once: pages of 256 characters of the basic
  // plane made on first use (a width of -1 not yet looked up), a map for the planes above.
  std::array<std::unique_ptr<std::array<float, 256>>, 256> FWidePages;
  std::unordered_map<char32_t, float> FWideWidths;
  std::vector<int32_t> FAdvances;  // grows to the longest text drawn
};

class TQuarnFontCache {
 public:
  // The entry of key (compared without regard to case), made from font on first use. ppi is not used:
  // entries are size-independent.
  TQuarnFontCacheData* UpdateFont(int32_t ppi, const UString& key, const TQuarnFontHandle& font);
  int32_t Count() const { return int32_t(FFonts.size()); }

 private:
  std::unordered_map<UString, std::unique_ptr<TQuarnFontCacheData>> FFonts;
};

}  // namespace quarn
