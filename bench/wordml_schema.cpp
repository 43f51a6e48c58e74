// The WordprocessingML story model on generated main document parts of 1, 10 and 100 MB
// (formatted paragraphs, a table every few pages, bookmarks, tracked changes, an inline picture
// a page), measured in one run beside the raw reading pass of the XML reader over the same bytes:
// loading into a TDocxDocument, and CheckAssigned plus saving to memory. Each reports MB/s; the
// load also reports the heap the tree keeps per XML byte.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "base/streams.h"
#include "schema/wordml/part_documents.h"
#include "support/touching_reader.h"
#include "support/word_documents.h"

namespace {

using namespace quarn;
using quarn_bench::WordContent;

const std::string& Doc(int64_t megabytes) {
  return quarn_bench::CachedWordDocument(megabytes, WordContent::Story);
}

int64_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

void BM_RawRead(benchmark::State& state) {
  const std::string& doc = Doc(state.range(0));
  TBytesStream s(doc);
  for (auto _ : state) {
    s.SetPosition(0);
    quarn_bench::TouchingReader r;
    r.LoadFromStream(s);
    benchmark::DoNotOptimize(r.Sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

void BM_Load(benchmark::State& state) {
  const std::string& doc = Doc(state.range(0));
  TBytesStream s(doc);
  double treeBytes = 0;
  for (auto _ : state) {
    s.SetPosition(0);
    auto d = std::make_unique<TDocxDocument>();
    int64_t before = HeapInUse();
    d->LoadFromStream(s);
    state.PauseTiming();
    treeBytes = static_cast<double>(HeapInUse() - before);
    d.reset();  // freeing the tree is not part of the load
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
  state.counters["tree_bytes_per_xml_byte"] = treeBytes / static_cast<double>(doc.size());
}

void BM_Save(benchmark::State& state) {
  const std::string& doc = Doc(state.range(0));
  TBytesStream s(doc);
  TDocxDocument d;
  d.LoadFromStream(s);
  int64_t written = 0;
  for (auto _ : state) {
    // SaveToStream runs the root's CheckAssigned, then writes.
    TMemoryStream m;
    d.SaveToStreamOf<TCT_Document>(m);
    written = m.Size();
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
  state.counters["written_per_read"] = static_cast<double>(written) / static_cast<double>(doc.size());
}

}  // namespace

BENCHMARK(BM_RawRead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
