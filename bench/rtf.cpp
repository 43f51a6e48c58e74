// Throughput of the RTF reader and writer on generated documents of 0.2, 2 and 20 MB (mixed runs,
// "\u" text, tables, small PNG pictures), and of the reader on one 1 MB paragraph made of nothing
// but groups. Work must grow in proportion to the input (10x input within 11x time); the peak
// resident memory is reported. With QUARN_RTF_BENCH_FILE set, the file named is read and written
// too: bench/rtf_peers.sh times it beside other converters.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_read.h"
#include "formats/rtf/rtf_write.h"
#include "model/core/quarn_errors.h"

namespace {

using namespace quarn;

const char* kPngHex =
    "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d49444154789c63f8cf0004ff0107"
    "0001ffe2239e590000000049454e44ae426082";

std::string Document(int64_t size) {
  std::string s =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n";
  unsigned x = 12345;
  int n = 0;
  while (static_cast<int64_t>(s.size()) < size - 200) {
    x = x * 1103515245u + 12345u;
    std::string k = std::to_string(x % 100000);
    s += "\\pard\\sa120\\li" + std::to_string(x % 720) + " Lorem ipsum {\\b dolor} sit {\\i\\cf1 amet} " + k +
         ", caf\\'e9 \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? \\u26085?\\u26412? {\\f1\\fs20 code(" +
         k + ")}\\par\n";
    if (++n % 8 == 0)
      s += "\\trowd\\cellx2000\\clcbpat2\\cellx4000\\pard\\intbl alpha " + k + "\\cell beta\\cell\\row\n";
    if (n % 32 == 0)
      s += "\\pard{\\pict\\pngblip\\picwgoal300\\pichgoal150 " + std::string(kPngHex) + "}\\par\n";
  }
  s += "}";
  return s;
}

// One paragraph of about 1 MB in which every few characters sit in groups of their own.
std::string Groups() {
  std::string s = "{\\rtf1\\ansi ";
  while (s.size() < (1u << 20)) s += "{\\b a}{\\i b{\\ul c}}{d}";
  s += "\\par}";
  return s;
}

const std::string& Cached(int64_t kilobytes) {
  static std::map<int64_t, std::string> cache;
  auto it = cache.find(kilobytes);
  if (it == cache.end())
    it = cache.emplace(kilobytes, kilobytes < 0 ? Groups() : Document(kilobytes << 10)).first;
  return it->second;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

void MeasureRead(benchmark::State& state, const std::string& bytes) {
  TQuarnErrorManager errors;
  TBytesStream s{bytes};
  for (auto _ : state) {
    auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    s.SetPosition(0);
    TQuarnReadRTF(doc.get()).LoadFromStream(s, false);
    benchmark::DoNotOptimize(doc->Paras()->Count());
    // Freeing the document is not reading it.
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["peak_MB"] = PeakMegabytes();
}

void MeasureWrite(benchmark::State& state, const std::string& bytes) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TBytesStream in{bytes};
  TQuarnReadRTF(&doc).LoadFromStream(in, false);
  int64_t written = 0;
  for (auto _ : state) {
    TMemoryStream out;
    TQuarnWriteRTF(&doc).SaveToStream(out);
    written = out.Size();
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * written);
  state.counters["out_MB"] = static_cast<double>(written) / (1 << 20);
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_RtfRead(benchmark::State& state) { MeasureRead(state, Cached(state.range(0))); }
BENCHMARK(BM_RtfRead)->Arg(200)->Arg(2048)->Arg(20480)->Unit(benchmark::kMillisecond);

void BM_RtfWrite(benchmark::State& state) { MeasureWrite(state, Cached(state.range(0))); }
BENCHMARK(BM_RtfWrite)->Arg(200)->Arg(2048)->Arg(20480)->Unit(benchmark::kMillisecond);

void BM_RtfReadParagraphOfGroups(benchmark::State& state) { MeasureRead(state, Cached(-1)); }
BENCHMARK(BM_RtfReadParagraphOfGroups)->Unit(benchmark::kMillisecond);

std::string FileBytes() {
  const char* name = std::getenv("QUARN_RTF_BENCH_FILE");
  return name ? ReadFileBytes(name) : std::string();
}

void BM_RtfReadFile(benchmark::State& state) {
  static const std::string bytes = FileBytes();
  MeasureRead(state, bytes);
}

void BM_RtfWriteFile(benchmark::State& state) {
  static const std::string bytes = FileBytes();
  MeasureWrite(state, bytes);
}

const bool kFileRegistered = [] {
  if (std::getenv("QUARN_RTF_BENCH_FILE")) {
    benchmark::RegisterBenchmark("BM_RtfReadFile", BM_RtfReadFile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RtfWriteFile", BM_RtfWriteFile)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
