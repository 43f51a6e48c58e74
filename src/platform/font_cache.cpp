#include "platform/font_cache.h"

#include <algorithm>
#include <cmath>

#include "os/draw/dc.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"

namespace quarn {

namespace {

// The em square the widths of a font without outline metrics are read at.
constexpr int32_t kPlainEmSquare = 2048;
constexpr double kMaxPixelSize = 100000;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

double TQuarnFontCacheData::ClampPixelSize(double pixelsize) {
  if (!(pixelsize > 0)) return 0;
  return std::min(pixelsize, kMaxPixelSize);
}

void TQuarnFontCacheData::AddFont(int32_t /*ppi*/, const TQuarnFontHandle& font) {
  os::TFontRequest request{font.FaceName, font.Bold, font.Italic, font.FixedPitch};
  std::shared_ptr<os::FontFace> complex;
  if (!font.ComplexFallback.empty()) {
    // A name the catalog knows nothing of (neither the family, an alias nor its class) says
    // nothing about the face: the catalog's own choice serves better than the default family.
    const os::TResolvedFont cs =
        os::ResolveFont(os::TFontRequest{font.ComplexFallback, font.Bold, font.Italic, false});
    if (cs.Route != os::frDefault) complex = os::FontFace::Open(cs, font.FaceFlags);
  }
  FFace = os::FontFace::Open(os::ResolveFont(request), font.FaceFlags, complex);
  const os::TFaceMetrics& m = FFace->Metrics();
  const double upem = m.UnitsPerEm;
  FTM = TQuarnTextmetrics();
  if (FFace->HasOutlineMetrics()) {
    // One design unit per pixel: widths and metrics are exact fractions of the em.
    FEmSquare = m.UnitsPerEm;
    const double em = FEmSquare;
    for (int i = 0; i < 256; ++i) FCharWidths[size_t(i)] = float(FFace->CharAdvance(char32_t(i)) / em);
    FTM.UnderscoreSize = m.UnderlineThickness / em;
    FTM.UnderscorePosition = m.UnderlinePosition / em;
    FTM.SubscriptSize = m.SubscriptYSize / em;
    FTM.SubscriptOffset = m.SubscriptYOffset / em;
    FTM.SuperscriptSize = m.SuperscriptYSize / em;
    FTM.SuperscriptOffset = m.SuperscriptYOffset / em;
    FTM.Height = m.Height / em;
    FTM.LineHeight = (m.Height + m.ExternalLeading) / em;
    FTM.Ascent = m.WinAscent / em * 1.05;
    FTM.Descent = m.WinDescent / em;
    if (m.CaretSlopeRise != 0) FTM.ItalicCursorAngle = double(m.CaretSlopeRun) / m.CaretSlopeRise;
  } else {
    // A font without outline metrics is read at a height of 2048 pixels, in whole pixels, and
    // gets fixed underscore values.
    FEmSquare = kPlainEmSquare;
    const double em = FEmSquare;
    auto pixels = [&](double units) { return std::nearbyint(units * em / upem); };
    for (int i = 0; i < 256; ++i)
      FCharWidths[size_t(i)] = float(pixels(FFace->CharAdvance(char32_t(i))) / em);
    FTM.UnderscoreSize = 150 / em;
    FTM.UnderscorePosition = -217 / em;
    double ascent = pixels(m.WinAscent), descent = pixels(m.WinDescent), leading = pixels(m.ExternalLeading);
    FTM.Height = (ascent + descent) / em;
    FTM.LineHeight = (ascent + descent + leading) / em;
    FTM.Ascent = ascent / em * 1.05;
    FTM.Descent = descent / em;
  }
  FTM.BreakChar = m.BreakChar;
  FTM.Valid = true;
}

double TQuarnFontCacheData::WideWidth(char32_t ch) {
  float* slot = nullptr;
  if (ch <= 0xFFFF) {
    auto& page = FWidePages[ch >> 8];
    if (!page) {
      page = std::make_unique<std::array<float, 256>>();
      page->fill(-1);
    }
    slot = &(*page)[ch & 0xFF];
    if (*slot >= 0) return *slot;
  } else {
    auto it = FWideWidths.find(ch);
    if (it != FWideWidths.end()) return it->second;
  }
  double width = 0;
  if (FFace && !os::Shaper::IsDefaultIgnorable(ch)) {
    // A character the font lacks is measured in the face that prints it (os::Dc draws it from
    // there), in this font's design units.
    double units = FFace->CharAdvance(ch);
    if (FFace->GlyphIndex(ch) == 0) {
      const os::FontFace* use = FFace->FaceFor(ch);
      if (!use) use = FFace->FaceFor(0xFFFD);
      if (use && use != FFace.get())
        units = use->CharAdvance(use == FFace->FaceFor(ch) ? ch : 0xFFFD) * double(FFace->UnitsPerEm()) /
                use->UnitsPerEm();
    }
    width = FFace->HasOutlineMetrics() ? units / FEmSquare
                                       : std::nearbyint(units * FEmSquare / FFace->UnitsPerEm()) / FEmSquare;
  }
  if (slot)
    *slot = float(width);
  else
    FWideWidths.emplace(ch, float(width));
  return float(width);
}

double TQuarnFontCacheData::MeasureText(UStringView text, double pixelsize) {
  double sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c <= 255) {
      sum += FCharWidths[c];
      continue;
    }
    if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) {
      // The looked-up page straight away when there is one.
      if (const auto& page = FWidePages[c >> 8]) {
        float w = (*page)[c & 0xFF];
        if (w >= 0) {
          sum += w;
          continue;
        }
      }
      sum += WideWidth(c);
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      sum += WideWidth(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      sum += WideWidth(0xFFFD);
    }
  }
  return sum * ClampPixelSize(pixelsize);
}

double TQuarnFontCacheData::UCCharWidth(char32_t ch, double pixelsize) {
  return WideWidth(ch) * ClampPixelSize(pixelsize);
}

double TQuarnFontCacheData::CharWidth(char32_t ch, double pixelsize) {
  if (ch > 255) return UCCharWidth(ch, pixelsize);
  return FCharWidths[ch] * ClampPixelSize(pixelsize);
}

double TQuarnFontCacheData::TextWidth(UStringView text, double pixelsize) const {
  double sum = 0;
  for (char16_t c : text) {
    if (c > 255) return -1;
    sum += FCharWidths[c];
  }
  return sum * ClampPixelSize(pixelsize);
}

bool TQuarnFontCacheData::TextOut(os::Dc& dc, int32_t x, int32_t y, UStringView text, double pixelsize,
                                  double& extra, bool rtl) {
  return dc.ExtTextOut(x, y, rtl ? uint32_t(os::dtoRtlReading) : 0u, nullptr, text,
                       Advances(text, pixelsize, extra));
}

std::span<const int32_t> TQuarnFontCacheData::Advances(UStringView text, double pixelsize, double& extra) {
  extra = 0;
  pixelsize = ClampPixelSize(pixelsize);
  // One advance per code unit, however long the text: the array grows with it.
  if (FAdvances.size() < text.size()) FAdvances.resize(text.size());
  double position = 0;
  double previous = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c > 255) {
      if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        // The pair's character on its first unit; the second advances nothing.
        position += UCCharWidth(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00), pixelsize);
      } else if (!IsLowSurrogate(c) || i == 0 || !IsHighSurrogate(text[i - 1])) {
        position += UCCharWidth(IsHighSurrogate(c) || IsLowSurrogate(c) ? 0xFFFD : char32_t(c), pixelsize);
      }
    } else {
      position += FCharWidths[c] * pixelsize;
      if (FBrkCharExtra > 0 && c == u' ') {
        position += FBrkCharExtra;
        extra += FBrkCharExtra;
      }
    }
    // Rounding the running position keeps the error below half a pixel over any length.
    double rounded = std::nearbyint(position);
    FAdvances[i] = int32_t(std::clamp(rounded - previous, -1e9, 1e9));
    previous = rounded;
  }
  return std::span<const int32_t>(FAdvances.data(), text.size());
}

TQuarnFontCacheData* TQuarnFontCache::UpdateFont(int32_t ppi, const UString& key,
                                                 const TQuarnFontHandle& font) {
  UString k = LowerCase(key);
  auto it = FFonts.find(k);
  if (it != FFonts.end()) return it->second.get();
  auto data = std::make_unique<TQuarnFontCacheData>();
  data->AddFont(ppi, font);
  return FFonts.emplace(std::move(k), std::move(data)).first->second.get();
}

}  // namespace quarn
