// The content-stream writer and image embedding: pages of generated paths (lines, curves,
// ellipses, arcs) beside cairo's PDF surface drawing the same paths; bitmaps of 0.1 to 10 MPixel
// embedded with Flate beside zlib's raw deflate of the same pixels at the writer's level; JPEG
// passthrough beside a memory copy; the pixel hash; and 1 against 10 pages of paths.
#include <benchmark/benchmark.h>
#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "os/image/codecs.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"

namespace {

using namespace quarn;

// Throws the bytes away and keeps a position and a high-water size, so the timings carry no cost
// for a growing output buffer. Reads give back 0 bytes.
class TCountingStream : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t count) override {
    FPos += count;
    // Overwriting after a seek back leaves the size alone: at size 100, seeking to 40 and writing
    // 10 gives position 50 and size 100.
    if (FPos > FSize) FSize = FPos;
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    // The target is not clamped. A seek past the end moves only the position; the size follows at
    // the next write.
    FPos = origin == soBeginning ? offset : origin == soCurrent ? FPos + offset : FSize + offset;
    return FPos;
  }
  int64_t Size() override { return FSize; }

 private:
  int64_t FPos = 0, FSize = 0;
};

constexpr int kShapesPerPage = 2000;  // each a few operators: ~10,000 operators a page

// Draws one page of paths; returns the number of operators written.
int64_t DrawQuarnPage(TPdfCanvas& c, std::mt19937& rng) {
  // Positions fall on a page of 595 by 842 points; sizes start at 1, so no shape collapses to
  // nothing.
  std::uniform_real_distribution<double> x(0, 595), y(0, 842), s(1, 80);
  int64_t ops = 0;
  TPdfPointI pos;
  for (int i = 0; i < kShapesPerPage; ++i) {
    switch (i % 4) {
      case 0:
        c.MoveTo(x(rng), y(rng));
        c.LineTo(x(rng), y(rng));
        c.Stroke();
        ops += 3;
        break;
      case 1:
        c.MoveTo(x(rng), y(rng));
        c.CurveToC(x(rng), y(rng), x(rng), y(rng), x(rng), y(rng));
        c.Stroke();
        ops += 3;
        break;
      case 2:
        c.Ellipse(x(rng), y(rng), s(rng), s(rng));
        c.Fill();
        ops += 6;
        break;
      default: {
        // Whole numbers for the integer arc call: s truncates to 1..79, so w runs from 3 to 81.
        int cx = int(x(rng)), cy = int(y(rng)), w = int(s(rng)) + 2;
        c.ARCI(cx, cy, w, w, cx + w, cy, cx, cy + w, true, acArc, pos);
        c.Stroke();
        ops += 4;  // a move, usually two curves, the stroke
        break;
      }
    }
  }
  // A tally by hand, not read back from the stream: 500 shapes of each kind give 500 * (3 + 3 + 6
  // + 4) = 8000 a page. Change the additions together with the shapes.
  return ops;
}

void DrawCairoPage(cairo_t* cr, std::mt19937& rng) {
  std::uniform_real_distribution<double> x(0, 595), y(0, 842), s(1, 80);
  for (int i = 0; i < kShapesPerPage; ++i) {
    switch (i % 4) {
      case 0:
        cairo_move_to(cr, x(rng), y(rng));
        cairo_line_to(cr, x(rng), y(rng));
        cairo_stroke(cr);
        break;
      case 1:
        cairo_move_to(cr, x(rng), y(rng));
        cairo_curve_to(cr, x(rng), y(rng), x(rng), y(rng), x(rng), y(rng));
        cairo_stroke(cr);
        break;
      case 2: {
        double ex = x(rng), ey = y(rng), w = s(rng), h = s(rng);
        cairo_save(cr);
        // The ellipse is a unit circle under a scaled matrix: ex = 100 and w = 40 put the centre
        // at 120 with radius 20. The path keeps its shape once built, so the matrix can be
        // restored before the fill.
        cairo_translate(cr, ex + w / 2, ey + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        break;
      }
      default: {
        double cx = x(rng), cy = y(rng), w = s(rng) + 2;
        // Without a fresh sub-path, cairo_arc would join any current point to the start of the arc
        // with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, w / 2, 0, M_PI / 2);
        cairo_stroke(cr);
        break;
      }
    }
  }
}

// The closure is the caller's int64_t byte counter. A status other than success would put the
// surface into an error state and end the output.
cairo_status_t CountWrite(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<int64_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

void BM_PathsQuarn(benchmark::State& state) {
  const int pages = int(state.range(0));
  int64_t ops = 0;
  for (auto _ : state) {
    // Seeding inside the loop makes all iterations draw the same shapes, so they do equal work.
    std::mt19937 rng(1);
    TPdfDocument doc;
    // Uncompressed streams keep deflate out of the figure, leaving path formatting and document
    // writing.
    doc.SetCompressionMethod(cmNone);
    for (int p = 0; p < pages; ++p) {
      doc.AddPage();
      ops += DrawQuarnPage(*doc.Canvas(), rng);
    }
    TCountingStream out;
    doc.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.counters["operators/s"] = benchmark::Counter(double(ops), benchmark::Counter::kIsRate);
  state.counters["pages/s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PathsQuarn)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_PathsCairo(benchmark::State& state) {
  const int pages = int(state.range(0));
  for (auto _ : state) {
    std::mt19937 rng(1);
    int64_t written = 0;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(CountWrite, &written, 595, 842);
    cairo_t* cr = cairo_create(surface);
    for (int p = 0; p < pages; ++p) {
      DrawCairoPage(cr, rng);
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes what is still pending through CountWrite, so the counter must outlive this
    // call and is complete only after it.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    benchmark::DoNotOptimize(written);
  }
  state.counters["pages/s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PathsCairo)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// A photo-like picture: smooth gradients with noise, so deflate has real work.
TPdfBitmap MakeBitmap(int64_t pixels) {
  // From w * h = pixels and w / h = 4 / 3. For 100000 pixels w is 365 and h is 273, which makes
  // 99645; the byte rates therefore use the real width and height.
  int w = int(std::sqrt(double(pixels) * 4 / 3)), h = int(pixels / w);
  TPdfBitmap b;
  b.Pixels = os::TPixelBuffer(w, h);
  // The fixed seed gives the embedding and raw deflate cases identical pixels for the same size.
  std::mt19937 rng(3);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = b.Pixels.Row(y);
    for (int x = 0; x < w; ++x) {
      uint32_t n = rng() & 7;
      // The casts keep the low 8 bits: near the right edge 254 + 7 = 261 wraps to 5. Blue is a
      // diagonal ramp repeating after 256 steps.
      row[x] = os::MakeArgb(255, uint8_t(x * 255 / w + n), uint8_t(y * 255 / h + n), uint8_t((x + y) & 0xFF));
    }
  }
  return b;
}

void BM_BitmapEmbed(benchmark::State& state) {
  TPdfBitmap b = MakeBitmap(state.range(0));
  for (auto _ : state) {
    TPdfDocument doc;
    doc.AddPage();
    TPdfBox box = PdfBox(0, 842, 595, 842);
    doc.CreateOrGetImage(b, &box);
    TCountingStream out;
    doc.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  // Counts three colour bytes per pixel, without alpha, to match the packed RGB input of
  // BM_RawDeflate.
  state.SetBytesProcessed(int64_t(state.iterations()) * b.Pixels.Width() * b.Pixels.Height() * 3);
}
BENCHMARK(BM_BitmapEmbed)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_RawDeflate(benchmark::State& state) {
  TPdfBitmap b = MakeBitmap(state.range(0));
  std::string rgb;
  for (int y = 0; y < b.Pixels.Height(); ++y) {
    for (int x = 0; x < b.Pixels.Width(); ++x) {
      uint32_t p = b.Pixels.Row(y)[x];
      rgb += char(os::RedOf(p));
      rgb += char(os::GreenOf(p));
      rgb += char(os::BlueOf(p));
    }
  }
  // compressBound gives the worst-case size, so the output fits even if the pixels do not shrink.
  std::string out(compressBound(uLong(rgb.size())), '\0');
  for (auto _ : state) {
    // compress2 takes the capacity in len and replaces it with the compressed length. It is reset
    // each round, or the next call would see only the previous result's size as room.
    uLongf len = uLongf(out.size());
    // The level the writer's streams use.
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(rgb.data()),
              uLong(rgb.size()), Z_BEST_COMPRESSION);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgb.size()));
}
BENCHMARK(BM_RawDeflate)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The argument counts pixels of the source picture; the returned string holds the much smaller
// encoded file.
std::string Jpeg(int64_t pixels) {
  std::string out, error;
  os::EncodeImage(os::ifJPEG, MakeBitmap(pixels).Pixels, out, error);
  return out;
}

void BM_JpegPassthrough(benchmark::State& state) {
  std::string jpeg = Jpeg(state.range(0));
  for (auto _ : state) {
    TPdfDocument doc;
    doc.AddPage();
    auto image = CreateJpegDirect(&doc, jpeg, true);
    doc.AddXObject("J", image.get());
    // The pointer is released only after AddXObject has returned, so an exception there still
    // frees the image; from here on the document holds it.
    image.release();
    doc.Canvas()->DrawXObject(0, 0, 595, 842, "J");
    TCountingStream out;
    doc.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  // The rate is over encoded bytes, the same measure BM_MemoryCopy uses for the same picture size.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
}
BENCHMARK(BM_JpegPassthrough)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_MemoryCopy(benchmark::State& state) {
  std::string jpeg = Jpeg(state.range(0));
  for (auto _ : state) {
    // The constructor allocates and zero-fills before the copy, so a round covers both steps as
    // well as the memcpy.
    std::string copy(jpeg.size(), '\0');
    std::memcpy(copy.data(), jpeg.data(), jpeg.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
}
BENCHMARK(BM_MemoryCopy)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_PixelHash(benchmark::State& state) {
  TPdfBitmap b = MakeBitmap(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(PdfBitmapHash(b));
  // Four bytes per pixel here, the full 32-bit value, so this rate is not on the same scale as the
  // three-byte embedding rate.
  state.SetBytesProcessed(int64_t(state.iterations()) * b.Pixels.Width() * b.Pixels.Height() * 4);
}
BENCHMARK(BM_PixelHash)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
