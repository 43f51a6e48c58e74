// Enhanced metafiles: validating reads beside libUEMF's record checks over the same bytes,
// playing onto a picture and rendering into a PDF page, over generated metafiles of 1,000 to
// 1,000,000 records (lines, polygons, text and small bitmaps).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <string>

#include "base/streams.h"
#include "pdf/pdf_document.h"

#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/metafile/emf_player.h"
#include "os/metafile/emf_reader.h"
#include "os/metafile/emf_recorder.h"

#ifdef QUARN_HAVE_UEMF
#include <cstdint>
#include <uemf_endian.h>
#include <uemf_safe.h>
#endif

using namespace quarn::os;

namespace {

// About n records: a mix of lines, polygons, text and bitmaps over a 800 x 600 picture.
const std::string& Metafile(int64_t n) {
  static std::map<int64_t, std::string> cache;
  std::string& bytes = cache[n];
  if (!bytes.empty()) return bytes;
  TEmfRecorder rec(800, 600);
  Image32 pic(8, 8, 0x3366CC);
  rec.SelectFont({u"DejaVu Sans", 12});
  rec.SetBkMode(dbkTransparent);
  const int32_t adv[] = {7, 7, 7, 7, 7};
  for (int64_t i = 0; i < n; i += 10) {
    const int32_t x = int32_t(i * 7 % 780), y = int32_t(i * 13 % 580);
    rec.MoveTo(x, y);
    rec.LineTo(x + 15, y + 9);
    rec.Polygon({{x, y}, {x + 12, y + 2}, {x + 6, y + 11}});
    rec.Polyline({{x, y + 5}, {x + 9, y + 1}, {x + 18, y + 7}});
    if (i % 50 == 0) {
      rec.ExtTextOut(x, y, 0, nullptr, u"Quick", adv);
    } else {
      rec.Rectangle(x, y, x + 10, y + 6);
    }
    if (i % 100 == 0) {
      rec.StretchBlt({x, y, x + 16, y + 16}, pic, {0, 0, 8, 8}, false);
    } else {
      rec.Ellipse(x, y, x + 8, y + 8);
    }
    rec.SetPen({dpsSolid, 1, uint32_t(i * 2654435761u) & 0xFFFFFF});  // 4 records
  }
  bytes = rec.Finish();
  return bytes;
}

void BM_EmfRead(benchmark::State& state) {
  const std::string& bytes = Metafile(state.range(0));
  int64_t records = 0;
  for (auto _ : state) {
    TEmfReader reader(bytes);
    TEmfRecord r;
    int64_t sound = 0;
    records = 0;
    while (reader.Next(r)) {
      sound += EmfRecordSound(r);
      ++records;
    }
    benchmark::DoNotOptimize(sound);
  }
  state.counters["records/s"] =
      benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
}

#ifdef QUARN_HAVE_UEMF
void BM_UemfRead(benchmark::State& state) {
  const std::string& bytes = Metafile(state.range(0));
  int64_t records = 0;
  for (auto _ : state) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    int64_t sound = 0;
    records = 0;
    while (p < end) {
      uint32_t size = 0, type = 0;
      if (!U_emf_record_sizeok(p, end, &size, &type, 1)) break;
      sound += U_emf_record_safe(p);
      ++records;
      p += size;
    }
    benchmark::DoNotOptimize(sound);
  }
  state.counters["records/s"] =
      benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UemfRead)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
#endif

void BM_EmfPlay(benchmark::State& state) {
  const std::string& bytes = Metafile(state.range(0));
  Image32 img(800, 600);
  uint32_t records = 0;
  for (auto _ : state) {
    Dc dc(img);
    records = PlayEnhMetafile(dc, bytes, {0, 0, 800, 600}).Records;
  }
  state.counters["records/s"] =
      benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
}

int64_t PeakRssBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return int64_t(u.ru_maxrss) * 1024;
}

// Rendering into a page (saving the document is not timed); the peak memory the process reaches
// beyond its earlier peak while rendering and saving is reported beside the metafile's and the
// PDF's sizes.
void BM_EmfRenderPdf(benchmark::State& state) {
  const std::string& bytes = Metafile(state.range(0));
  uint32_t records = 0;
  int64_t pdfSize = 0, grown = 0;
  for (auto _ : state) {
    const int64_t before = PeakRssBytes();
    quarn::TPdfDocument doc;
    doc.AddPage();
    records = doc.Canvas()->RenderMetaFile(bytes).Records;
    // Saving is the writer's own cost (mostly deflating the content): not counted.
    state.PauseTiming();
    quarn::TMemoryStream out;
    doc.SaveToStream(out);
    state.ResumeTiming();
    pdfSize = out.Size();
    grown = std::max<int64_t>(grown, PeakRssBytes() - before);
  }
  state.counters["records/s"] =
      benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["emf_MB"] = double(bytes.size()) / 1e6;
  state.counters["pdf_MB"] = double(pdfSize) / 1e6;
  state.counters["peak_growth_MB"] = double(grown) / 1e6;
}

}  // namespace

BENCHMARK(BM_EmfRead)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmfPlay)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_EmfRenderPdf)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
