// Conversions on several threads of one process: each thread loads its own copy of a DOCX file
// and writes it as PDF to memory, as a server converting many documents at once would. With no
// lock or shared state on the way, N threads convert N times the documents per second of one;
// the figure to read is documents/s at 1, 2, 4 and 8 threads (bench/throughput.sh prints the
// ratios). The documents are named by QUARN_BENCH_DOCX (paths separated by ':'); each is
// measured on its own.
//   QUARN_BENCH_DOCX=a.docx:b.docx build/release-bench/bench/parallel_convert
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/streams.h"
#include "base/ustring.h"
#include "convert/converter.h"
#include "editor/log_editor.h"
#include "model/core/file_types.h"
#include "pdf_export/write_pdf.h"

namespace quarn {
namespace {

std::vector<std::string> Documents() {
  std::vector<std::string> out;
  const char* env = std::getenv("QUARN_BENCH_DOCX");
  if (env == nullptr) return out;
  std::string all = env;
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void BM_ConvertPerThread(benchmark::State& state, const std::string& APath) {
  // The file's bytes are read once per thread, outside the timing: the figure is the library's.
  TMemoryStream input;
  try {
    input.LoadFromFile(APath);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  int64_t pages = 0;
  for (auto _ : state) {
    TPelmira conv(nullptr);
    input.SetPosition(0);
    conv.LoadFromStream(input, aftDOCX);
    TQuarnWritePDF w;
    w.SetDocument(conv.Editor());
    TMemoryStream out;
    w.SaveToStream(out);
    pages += w.PageCount();
    benchmark::DoNotOptimize(out.Size());
  }
  if (state.iterations() > 0 && pages / state.iterations() == 0) state.SkipWithError("no pages written");
  state.counters["documents/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pages"] = benchmark::Counter(
      double(pages) / double(state.iterations() ? state.iterations() : 1), benchmark::Counter::kAvgThreads);
}

const bool kRegistered = [] {
  const std::vector<std::string> docs = Documents();
  if (docs.empty()) {
    benchmark::RegisterBenchmark("ConvertPerThread/no_documents", [](benchmark::State& state) {
      for (auto _ : state) {}
      state.SkipWithError("name the DOCX files in QUARN_BENCH_DOCX (paths separated by ':')");
    });
    return true;
  }
  for (const std::string& path : docs) {
    const std::string name = "ConvertPerThread/" + path.substr(path.find_last_of('/') + 1);
    benchmark::RegisterBenchmark(name.c_str(), BM_ConvertPerThread, path)
        ->ThreadRange(1, 8)
        ->UseRealTime()
        ->MinTime(1.0)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace quarn
