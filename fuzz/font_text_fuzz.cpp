// Feeds arbitrary UTF-16 text, family names and sizes through the font layer: resolving the family,
// measuring through the font cache, itemizing and shaping, and drawing with advances into a small
// picture. Nothing may crash, and every measure must stay finite and non-negative.
//
// Input: byte 0 style bits, bytes 1-2 the size in 1/16 pixels (0xFFFF: NaN), byte 3 the family's
// length in code units, then the family and the text as little-endian UTF-16.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "os/draw/dc.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"
#include "platform/font_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  if (size < 4) return 0;
  uint8_t style = data[0];
  uint16_t rawSize = uint16_t(data[1] | (data[2] << 8));
  double pixels = rawSize == 0xFFFF ? std::nan("") : (style & 0x40 ? -1.0 : 1.0) * rawSize / 16.0;
  size_t familyUnits = data[3];
  std::u16string units;
  for (size_t i = 4; i + 1 < size; i += 2) units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
  familyUnits = std::min(familyUnits, units.size());
  std::u16string family = units.substr(0, familyUnits);
  std::u16string text = units.substr(familyUnits);

  TQuarnFontHandle handle{family, bool(style & 1), bool(style & 2), bool(style & 4),
                          uint8_t(style & 8 ? os::ffNoOutlineMetrics : 0)};
  TQuarnFontCache cache;
  TQuarnFontCacheData* entry = cache.UpdateFont(96, family, handle);
  for (char16_t c : text) {
    double w = entry->CharWidth(c, pixels);
    if (!(w >= 0) || !std::isfinite(w)) std::abort();
  }
  double width = entry->TextWidth(text, pixels);
  if (!std::isfinite(width) || (width < 0 && width != -1)) std::abort();

  os::Shaper shaper;
  auto base = os::TBaseDirection(style >> 4 & 3);
  std::vector<os::TScriptItem> items = os::Shaper::Itemize(text, base > os::bdAuto ? os::bdAuto : base);
  int32_t covered = 0;
  std::vector<uint8_t> levels;
  for (const os::TScriptItem& item : items) {
    if (item.Start != covered || item.Length <= 0) std::abort();
    covered += item.Length;
    levels.push_back(item.Level);
    os::TShapedGlyphs glyphs = shaper.Shape(*entry->Face(), text, item);
    for (int32_t cluster : glyphs.Clusters)
      if (cluster < item.Start || cluster >= item.Start + item.Length) std::abort();
  }
  if (size_t(covered) != text.size()) std::abort();
  if (os::Shaper::VisualOrder(levels).size() != levels.size()) std::abort();

  os::Image32 img(48, 24);
  os::Dc dc(img);
  dc.SelectFont({entry->Face(), std::isfinite(pixels) ? pixels : 12, bool(style & 0x80), bool(style & 0x20)});
  dc.SetTextAlign(style & 0x10 ? os::dtaBaseline : os::dtaTop);
  entry->SetBrkCharExtra(style & 0x20 ? 2.5 : 0);
  double extra = 0;
  entry->TextOut(dc, 2, 2, text, pixels, extra);
  if (!(extra >= 0)) std::abort();
  return 0;
}
