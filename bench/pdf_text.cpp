// PDF text output: pages of generated Latin, Greek/Cyrillic and CJK text written through the canvas
// and saved with subset fonts, beside cairo's PDF surface showing the same glyphs of the same faces
// in the same run (cairo subsets its fonts too). Reported: characters per second, the file size
// (bytes counter), and the subsetting time of one font per script.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <hb-subset.h>
#include <hb.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "pdf/pdf_document.h"

using namespace quarn;

namespace {

enum TScript { scLatin, scGreekCyrillic, scCjk };

const char* FamilyOf(TScript s) { return s == scCjk ? "WenQuanYi Zen Hei" : "DejaVu Sans"; }

constexpr int kLinesPerPage = 50;
constexpr size_t kCharsPerLine = 80;

// One line of generated words, the same for every run.
std::u16string Line(TScript s, std::mt19937& random) {
  std::u16string out;
  size_t word = 0;
  while (out.size() < kCharsPerLine) {
    if (s == scCjk) {
      out.push_back(char16_t(0x4E00 + random() % 0x3000));
      continue;
    }
    if (word == 0) {
      if (!out.empty()) out.push_back(u' ');
      word = 2 + random() % 8;
      continue;
    }
    --word;
    if (s == scLatin)
      out.push_back(char16_t(u'a' + random() % 26));
    else
      out.push_back(char16_t(random() % 2 ? 0x03B1 + random() % 24 : 0x0430 + random() % 32));
  }
  return out;
}

std::vector<std::u16string> Lines(TScript s, int pages) {
  std::mt19937 random(7);
  std::vector<std::u16string> lines;
  for (int i = 0; i < pages * kLinesPerPage; ++i) lines.push_back(Line(s, random));
  return lines;
}

void QuarnPdf(benchmark::State& state) {
  TScript script = TScript(state.range(0));
  int pages = int(state.range(1));
  std::vector<std::u16string> lines = Lines(script, pages);
  size_t bytes = 0;
  for (auto _ : state) {
    TPdfDocument doc;
    for (int p = 0; p < pages; ++p) {
      doc.AddPage();
      doc.Canvas()->SetFont(FamilyOf(script), 10);
      for (int l = 0; l < kLinesPerPage; ++l)
        doc.Canvas()->TextOutW(30, 800 - 15 * l, lines[size_t(p * kLinesPerPage + l)]);
    }
    TMemoryStream ms;
    doc.SaveToStream(ms);
    bytes = size_t(ms.Size());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * pages * kLinesPerPage * int64_t(kCharsPerLine));
  state.counters["bytes"] = double(bytes);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The same glyphs at the same places: glyph of each character and its advance, no shaping (the
// canvas's plain path does none either).
void CairoPdf(benchmark::State& state) {
  TScript script = TScript(state.range(0));
  int pages = int(state.range(1));
  std::vector<std::u16string> lines = Lines(script, pages);
  os::TFontRequest req;
  req.Family = Utf8ToUtf16(FamilyOf(script));
  auto face = os::FontFace::Open(os::ResolveFont(req));
  double scale = 10.0 / face->UnitsPerEm();
  size_t bytes = 0;
  std::vector<cairo_glyph_t> glyphs;
  for (auto _ : state) {
    std::string out;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &out, 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face->CairoFace());
    cairo_set_font_size(cr, 10);
    for (int p = 0; p < pages; ++p) {
      for (int l = 0; l < kLinesPerPage; ++l) {
        const std::u16string& line = lines[size_t(p * kLinesPerPage + l)];
        glyphs.clear();
        double x = 30, y = 842 - (800 - 15 * l);
        for (char16_t c : line) {
          uint32_t g = face->GlyphIndex(c);
          glyphs.push_back({g, x, y});
          x += face->GlyphAdvance(g) * scale;
        }
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
      }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    bytes = out.size();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * pages * kLinesPerPage * int64_t(kCharsPerLine));
  state.counters["bytes"] = double(bytes);
}

// HarfBuzz's subsetter on the characters of one page of the script, as the embedding runs it.
void SubsetOneFont(benchmark::State& state) {
  TScript script = TScript(state.range(0));
  std::vector<std::u16string> lines = Lines(script, 1);
  os::TFontRequest req;
  req.Family = Utf8ToUtf16(FamilyOf(script));
  auto face = os::FontFace::Open(os::ResolveFont(req));
  for (auto _ : state) {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (const auto& line : lines)
      for (char16_t c : line) hb_set_add(unicodes, c);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* sub = hb_subset_or_fail(hb_font_get_face(face->HbFont()), input);
    hb_face_destroy(sub);
    hb_subset_input_destroy(input);
  }
}

void Args(benchmark::internal::Benchmark* b) {
  for (int s : {scLatin, scGreekCyrillic, scCjk})
    for (int pages : {1, 10}) b->Args({s, pages});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(QuarnPdf)->Apply(Args);
BENCHMARK(CairoPdf)->Apply(Args);
BENCHMARK(SubsetOneFont)->Arg(scLatin)->Arg(scGreekCyrillic)->Arg(scCjk)->Unit(benchmark::kMillisecond);
