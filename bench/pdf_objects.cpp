// Writing whole PDF documents: 1,000 and 10,000 pages with a content stream of a few KB each
// and info strings, with and without compression and encryption, beside cairo's PDF surface
// writing the same number of pages with comparable drawing. Counters: bytes written per second
// and pages per second.
//
// cairo is loaded at run time so this benchmark needs no build flags of its own; without the
// library the cairo cases are skipped.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

#include "pdf/pdf_document.h"

namespace {

using namespace quarn;

// About 3 KB of path and text operators, the size of a typical text page's content stream.
const std::string& PageContent() {
  static const std::string content = [] {
    std::string s;
    for (int i = 0; s.size() < 3000; ++i) {
      s += "BT /F1 10 Tf 72 " + std::to_string(780 - i * 12) + " Td (Line " + std::to_string(i) +
           " of the page text) Tj ET\n";
      s += "72.5 " + std::to_string(776 - i * 12) + " m 523.25 " + std::to_string(776 - i * 12) + " l S\n";
    }
    return s;
  }();
  return content;
}

// A destination that only counts, as cairo's write callback below does, so both sides are
// measured without the cost of growing a buffer.
class TCountingStream : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t count) override {
    FPos += count;
    if (FPos > FSize) FSize = FPos;
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    FPos = (origin == soBeginning ? 0 : origin == soCurrent ? FPos : FSize) + offset;
    return FPos;
  }
  int64_t Size() override { return FSize; }

 private:
  int64_t FPos = 0, FSize = 0;
};

void WritePdf(benchmark::State& state, bool compress, TPdfEncryptionLevel level) {
  const int pages = static_cast<int>(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) {
    TPdfDocument doc(false, 0, false, TPdfEncryption::New(level, u"user", u"owner", {epPrinting}));
    doc.SetCompressionMethod(compress ? cmFlateDecode : cmNone);
    doc.Info()->SetTitle(u"Benchmark report \u2013 quarterly figures");
    doc.Info()->SetAuthor(u"Ren\u00E9e Smith");
    doc.Info()->SetSubject(u"Throughput");
    TCountingStream out;
    doc.SaveToStreamDirectBegin(out);
    for (int i = 0; i < pages; ++i) {
      doc.AddPage();
      doc.Canvas()->Contents()->Writer().Add(PageContent());
      doc.SaveToStreamDirectPageFlush();
    }
    doc.SaveToStreamDirectEnd();
    bytes += out.Size();
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pages);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * pages, benchmark::Counter::kIsRate);
}

// Registering n image XObjects under distinct names (each registration looks the name up) and
// adding each to one resource dictionary: linear when both look-ups are hashed.
void BM_PdfRegisterXObjects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TPdfDocument doc;
    TPdfDictionary resources(doc.Xref());
    for (int i = 0; i < count; ++i) {
      auto* x = new TPdfXObject(&doc);
      x->Attributes()->AddItem("Type", "XObject");
      x->Attributes()->AddItem("Subtype", "Image");
      const std::string name = "Im" + std::to_string(i);
      doc.AddXObject(name, x);
      resources.AddItem(name, x);
    }
    benchmark::DoNotOptimize(resources.ItemCount());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_PdfRegisterXObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PdfPlain(benchmark::State& s) { WritePdf(s, false, elNone); }
void BM_PdfFlate(benchmark::State& s) { WritePdf(s, true, elNone); }
void BM_PdfFlateRC4_128(benchmark::State& s) { WritePdf(s, true, elRC4_128); }
void BM_PdfPlainRC4_40(benchmark::State& s) { WritePdf(s, false, elRC4_40); }

// The few cairo entry points used, resolved at run time.
struct TCairo {
  using WriteFunc = int (*)(void*, const unsigned char*, unsigned int);
  void* (*pdf_surface_create_for_stream)(WriteFunc, void*, double, double) = nullptr;
  void* (*create)(void*) = nullptr;
  void (*move_to)(void*, double, double) = nullptr;
  void (*line_to)(void*, double, double) = nullptr;
  void (*stroke)(void*) = nullptr;
  void (*show_text)(void*, const char*) = nullptr;
  void (*set_font_size)(void*, double) = nullptr;
  void (*show_page)(void*) = nullptr;
  void (*destroy)(void*) = nullptr;
  void (*surface_finish)(void*) = nullptr;
  void (*surface_destroy)(void*) = nullptr;
  void (*pdf_surface_set_metadata)(void*, int, const char*) = nullptr;
  bool ok = false;

  TCairo() {
    void* h = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!h) return;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
      return fn != nullptr;
    };
    ok = get(pdf_surface_create_for_stream, "cairo_pdf_surface_create_for_stream") &&
         get(create, "cairo_create") && get(move_to, "cairo_move_to") && get(line_to, "cairo_line_to") &&
         get(stroke, "cairo_stroke") && get(show_text, "cairo_show_text") &&
         get(set_font_size, "cairo_set_font_size") && get(show_page, "cairo_show_page") &&
         get(destroy, "cairo_destroy") && get(surface_finish, "cairo_surface_finish") &&
         get(surface_destroy, "cairo_surface_destroy") &&
         get(pdf_surface_set_metadata, "cairo_pdf_surface_set_metadata");
  }
};

int CountBytes(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<int64_t*>(closure) += length;
  return 0;  // CAIRO_STATUS_SUCCESS
}

// cairo's PDF surface: the same pages with one line of text and one rule per line of our
// content stream, so its compressed content is of a comparable size.
void BM_CairoPdf(benchmark::State& state) {
  static TCairo cairo;
  if (!cairo.ok) {
    state.SkipWithError("libcairo.so.2 not available");
    return;
  }
  const int pages = static_cast<int>(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) {
    void* surface = cairo.pdf_surface_create_for_stream(CountBytes, &bytes, 595, 842);
    cairo.pdf_surface_set_metadata(surface, 0, "Benchmark report \xE2\x80\x93 quarterly figures");  // title
    cairo.pdf_surface_set_metadata(surface, 1,
                                   "Ren\xC3\xA9"
                                   "e Smith");  // author
    void* cr = cairo.create(surface);
    cairo.set_font_size(cr, 10);
    for (int p = 0; p < pages; ++p) {
      for (int i = 0; i < 32; ++i) {
        double y = 62 + i * 12;
        cairo.move_to(cr, 72, y);
        cairo.show_text(cr, "Line of the page text");
        cairo.move_to(cr, 72.5, y + 4);
        cairo.line_to(cr, 523.25, y + 4);
        cairo.stroke(cr);
      }
      cairo.show_page(cr);
    }
    cairo.destroy(cr);
    cairo.surface_finish(surface);
    cairo.surface_destroy(surface);
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pages);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * pages, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_PdfPlain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfFlate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfFlateRC4_128)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPlainRC4_40)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
