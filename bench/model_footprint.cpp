// Memory held by the paragraph model: an empty paragraph (as a text file of empty lines loads
// it), a typical run (a word of text, every other one bold) and a table cell as the DOCX reader
// leaves it (a four-column table of short texts, each cell with its width, as word processors
// write them). The counters are bytes per paragraph, run or cell: "heap" is what the allocator holds
// afterwards, headers and rounding included; "peak" is the highest amount of live allocated memory while
// building, which also counts what the import reads and splits on the way; "allocs" the number of
// allocations.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "base/streams.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/import_text.h"
#include "model/document/log_document.h"
#include "model/props/chp.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "support/docx_package.h"

namespace {

// Live and peak bytes of every allocation made through operator new in this process.
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gAllocs{0};

void Note(void* p) {
  if (!p) return;
  int64_t now = gLive.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {}
  gAllocs.fetch_add(1);
}

void Forget(void* p) {
  if (p) gLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}

// A package whose body is one table of N rows of four cells in a grid table style.
std::string TablePackage(int64_t ARows) {
  std::string body =
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:type=\"auto\" w:w=\"0\"/>"
      "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" "
      "w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>";
  for (int i = 0; i < 4; ++i) body += "<w:gridCol w:w=\"2160\"/>";
  body += "</w:tblGrid>";
  static const char* const kTexts[] = {"12.7", "sit amet", "381", "4,915.20"};
  for (int64_t r = 0; r < ARows; ++r) {
    body += "<w:tr>";
    for (const char* text : kTexts)
      body += std::string("<w:tc><w:tcPr><w:tcW w:type=\"dxa\" w:w=\"2160\"/></w:tcPr>") +
              quarn::docxtest::Para(text) + "</w:tc>";
    body += "</w:tr>";
  }
  body += "</w:tbl>" + quarn::docxtest::Para("end");
  std::string styles = quarn::docxtest::WordXml(
      "w:styles",
      "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:tblPr>"
      "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
      "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders>"
      "</w:tblPr></w:style>");
  return quarn::docxtest::DocxPackage(quarn::docxtest::DocumentXml(body))
      .Word("styles", "rId2", "styles.xml", styles)
      .Build();
}

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Note(p);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n ? n : 1);
  Note(p);
  return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
  Forget(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace quarn;

struct Measure {
  int64_t Heap0 = static_cast<int64_t>(mallinfo2().uordblks);
  int64_t Live0 = gLive.load();
  int64_t Allocs0 = gAllocs.load();
  Measure() { gPeak.store(Live0); }
  void Report(benchmark::State& AState, int64_t AUnits) const {
    const double n = static_cast<double>(AUnits);
    AState.counters["heap"] = static_cast<double>(static_cast<int64_t>(mallinfo2().uordblks) - Heap0) / n;
    AState.counters["peak"] = static_cast<double>(gPeak.load() - Live0) / n;
    AState.counters["allocs"] = static_cast<double>(gAllocs.load() - Allocs0) / n;
  }
};

// N empty lines (LF) loaded as a text file: N paragraphs without text.
void BM_EmptyParagraphs(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::string bytes(static_cast<size_t>(n), '\n');
  for (auto _ : state) {
    state.PauseTiming();
    TQuarnErrorManager errors;
    auto doc = std::make_unique<TQuarnLogDocument>(&errors, nullptr);
    auto s = std::make_unique<TBytesStream>(bytes);
    state.ResumeTiming();
    Measure m;
    TQuarnImportText(doc.get()).LoadFromStream(*s, false);
    s.reset();
    state.PauseTiming();
    m.Report(state, doc->Paras()->Count());
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyParagraphs)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One paragraph of N runs of a five-letter word, every other one bold.
void BM_TypicalRuns(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    TQuarnErrorManager errors;
    auto doc = std::make_unique<TQuarnLogDocument>(&errors, nullptr);
    TQuarnCHPX bold(doc->MasterCHP());
    bold.SetBold(true);
    TQuarnLogPara* p = doc->Paras()->AppendPara();
    state.ResumeTiming();
    Measure m;
    for (int64_t i = 0; i < n; ++i) p->AppendPlainText(i % 2 ? &bold : nullptr, u"word ");
    state.PauseTiming();
    m.Report(state, p->Count());
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypicalRuns)->Arg(100000)->Unit(benchmark::kMillisecond);

// A table of N rows of four cells read from a DOCX package; the package is made before measuring
// and the reader is gone when the heap is counted, so what stays is the model alone.
void BM_DocxTableCells(benchmark::State& state) {
  const std::string bytes = TablePackage(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TQuarnErrorManager errors;
    auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    state.ResumeTiming();
    Measure m;
    {
      TBytesStream in(bytes);
      TQuarnReadDOCX reader(*doc);
      reader.LoadFromStream(in);
    }
    state.PauseTiming();
    m.Report(state, 4 * state.range(0));
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DocxTableCells)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
