// Text measuring and shaping throughput on generated Latin, Greek, Arabic and CJK texts of 1,000 to
// 1,000,000 characters: measuring through the font cache, shaping through our Shaper, and HarfBuzz's
// own hb_shape on the same text and face in the same run (the peer), plus raster text output, a
// face's first-use cost and the memory a font cache entry with its face takes.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <chrono>
#include <random>
#include <string>

#include "os/draw/dc.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"
#include "platform/font_cache.h"

using namespace quarn;

namespace {

enum TScript { scLatin, scGreek, scArabic, scCjk };

const char16_t* FamilyOf(TScript s) {
  switch (s) {
    case scLatin:
      return u"Arial";
    case scGreek:
      return u"Times New Roman";
    case scArabic:
      return u"DejaVu Sans";
    default:
      return u"SimSun";
  }
}

// Words of 2 to 9 letters of the script separated by blanks (CJK without blanks, with a full stop
// now and then), the same for every run.
std::u16string Text(TScript s, size_t length) {
  std::mt19937 random(42);
  std::u16string out;
  out.reserve(length);
  size_t word = 0;
  while (out.size() < length) {
    if (s == scCjk) {
      out.push_back(char16_t(0x4E00 + random() % 0x5000));
      if (random() % 20 == 0 && out.size() < length) out.push_back(u'\u3002');
      continue;
    }
    if (word == 0) {
      if (!out.empty()) out.push_back(u' ');
      word = 2 + random() % 8;
      continue;
    }
    --word;
    switch (s) {
      case scLatin:
        out.push_back(char16_t(u'a' + random() % 26));
        break;
      case scGreek:
        out.push_back(char16_t(0x3B1 + random() % 25));
        break;
      default:
        out.push_back(char16_t(0x627 + random() % 20));
        break;
    }
  }
  out.resize(length);
  return out;
}

TQuarnFontCacheData* Entry(TScript s) {
  static TQuarnFontCache cache;
  return cache.UpdateFont(96, FamilyOf(s), {FamilyOf(s)});
}

void CacheMeasure(benchmark::State& state, TScript s) {
  std::u16string text = Text(s, size_t(state.range(0)));
  TQuarnFontCacheData* entry = Entry(s);
  entry->MeasureText(text, 14.5);  // widths above 255 are looked up on first use
  for (auto _ : state) benchmark::DoNotOptimize(entry->MeasureText(text, 14.5));
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void ShaperShape(benchmark::State& state, TScript s) {
  std::u16string text = Text(s, size_t(state.range(0)));
  const os::FontFace& face = *Entry(s)->Face();
  os::Shaper shaper;
  for (auto _ : state) {
    size_t glyphs = 0;
    for (const os::TScriptItem& item : os::Shaper::Itemize(text))
      glyphs += shaper.Shape(face, text, item).Glyphs.size();
    benchmark::DoNotOptimize(glyphs);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The peer: the whole text in one buffer straight through hb_shape, without itemizing.
void RawHbShape(benchmark::State& state, TScript s) {
  std::u16string text = Text(s, size_t(state.range(0)));
  hb_font_t* font = Entry(s)->Face()->HbFont();
  hb_buffer_t* buffer = hb_buffer_create();
  for (auto _ : state) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
  }
  hb_buffer_destroy(buffer);
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// Lines of 100 characters placed by the cache's advances and drawn into a page-sized picture.
void RasterText(benchmark::State& state, TScript s) {
  std::u16string text = Text(s, size_t(state.range(0)));
  TQuarnFontCacheData* entry = Entry(s);
  os::Image32 page(1200, 1600);
  os::Dc dc(page);
  dc.SelectFont({entry->Face(), 14});
  dc.SetBkMode(os::dbkTransparent);
  for (auto _ : state) {
    double extra = 0;
    int32_t y = 0;
    for (size_t at = 0; at < text.size(); at += 100) {
      entry->TextOut(dc, 10, y, std::u16string_view(text).substr(at, 100), 14, extra);
      y = (y + 18) % 1580;
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// Opening every catalog face anew (a flag combination no other code asks for) and reading a cache
// entry's widths from it; memory is the entry plus the face's advance table (the file itself is
// mapped, not copied).
void FaceFirstUse(benchmark::State& state) {
  const auto& faces = os::FontCatalog::Default().Faces();
  size_t next = 0;
  double bytes = 0;
  for (auto _ : state) {
    const os::TCatalogFace& f = faces[next++ % faces.size()];
    uint8_t flags = uint8_t(os::ffSyntheticBold | os::ffSyntheticItalic | (next / faces.size()) << 3);
    auto face = os::FontFace::Open(f.File, f.Index, flags);
    TQuarnFontCacheData entry;
    entry.AddFont(96, {U(f.Family)});
    bytes +=
        double(sizeof(TQuarnFontCacheData) + sizeof(os::FontFace) + face->GlyphCount() * sizeof(int32_t));
  }
  state.counters["bytes_per_face"] = bytes / double(state.iterations());
}

}  // namespace

#define QUARN_FONT_BENCH(fn)                                                          \
  BENCHMARK_CAPTURE(fn, latin, scLatin)->RangeMultiplier(10)->Range(1000, 1000000);   \
  BENCHMARK_CAPTURE(fn, greek, scGreek)->RangeMultiplier(10)->Range(1000, 1000000);   \
  BENCHMARK_CAPTURE(fn, arabic, scArabic)->RangeMultiplier(10)->Range(1000, 1000000); \
  BENCHMARK_CAPTURE(fn, cjk, scCjk)->RangeMultiplier(10)->Range(1000, 1000000)

QUARN_FONT_BENCH(CacheMeasure);
QUARN_FONT_BENCH(ShaperShape);
QUARN_FONT_BENCH(RawHbShape);
BENCHMARK_CAPTURE(RasterText, latin, scLatin)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK_CAPTURE(RasterText, cjk, scCjk)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(FaceFirstUse)->Iterations(29 * 4)->Unit(benchmark::kMillisecond);
