// The DOCX reader's document-level steps: packages of 1,000 and 10,000 styles and list
// definitions (with settings, theme and a generated 64 KB body), and of 100 and 1,000 sections
// each with a header part, loaded whole into an editable document. Items counts styles plus
// lists, or sections; peak_MB is the process's peak resident size so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <string>

#include "base/streams.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "support/docx_packages.h"

namespace {

using namespace quarn;

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

const std::string& Cached(int64_t AKey, std::string (*AMake)(int64_t)) {
  static std::map<std::pair<void*, int64_t>, std::string> cache;
  auto key = std::make_pair(reinterpret_cast<void*>(AMake), AKey);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, AMake(AKey)).first;
  return it->second;
}

void Load(benchmark::State& state, const std::string& ABytes, int64_t AItems) {
  for (auto _ : state) {
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    TBytesStream in(ABytes);
    TQuarnReadDOCX reader(doc);
    reader.LoadFromStream(in);
    benchmark::DoNotOptimize(doc.Styles());
  }
  state.SetItemsProcessed(state.iterations() * AItems);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ABytes.size()));
  state.counters["package_KB"] = static_cast<double>(ABytes.size()) / 1024;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_DocxStylesAndLists(benchmark::State& state) {
  Load(state, Cached(state.range(0), quarn_bench::DocxStylesPackage), 2 * state.range(0));
}
BENCHMARK(BM_DocxStylesAndLists)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocxSectionsWithHeaders(benchmark::State& state) {
  Load(state, Cached(state.range(0), quarn_bench::DocxSectionsPackage), state.range(0));
}
BENCHMARK(BM_DocxSectionsWithHeaders)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
