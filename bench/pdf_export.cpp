// PDF export in process: generated documents of 600 and 6,000 paragraphs of 20-80 lorem words
// (seed 1) on A4 pages in 12 pt, exported to memory (pagination, painting and writing with fonts
// embedded). Reports pages per second and the bytes per page; ten times the paragraphs should cost
// about ten times the time.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "base/streams.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "pdf_export/write_pdf.h"

namespace quarn {
namespace {

const char16_t* const kLorem[] = {u"lorem",      u"ipsum", u"dolor",  u"sit",   u"amet",    u"consectetur",
                                  u"adipiscing", u"elit",  u"sed",    u"do",    u"eiusmod", u"tempor",
                                  u"incididunt", u"ut",    u"labore", u"et",    u"dolore",  u"magna",
                                  u"aliqua",     u"enim",  u"ad",     u"minim", u"veniam",  u"quis"};

std::unique_ptr<TQuarnLogDocEditor> Generated(TQuarnErrorManager& AErrors, int64_t AParas) {
  auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &AErrors, nullptr);
  doc->MasterCHP()->SetSize(12);
  TQuarnSEP* sep = doc->SEP();
  sep->SetPageWidth(595.3), sep->SetPageHeight(841.9);
  sep->SetMargLeft(72), sep->SetMargRight(72), sep->SetMargTop(72), sep->SetMargBottom(72);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> words(20, 80);
  std::uniform_int_distribution<size_t> word(0, std::size(kLorem) - 1);
  for (int64_t i = 0; i < AParas; ++i) {
    UString s;
    for (int w = words(random); w > 0; --w) {
      if (!s.empty()) s += u' ';
      s += kLorem[word(random)];
    }
    doc->AppendPara(s);
  }
  return doc;
}

void BM_PdfExport(benchmark::State& state) {
  TQuarnErrorManager errors;
  auto doc = Generated(errors, state.range(0));
  int64_t pages = 0, bytes = 0;
  for (auto _ : state) {
    TQuarnWritePDF w;
    w.SetDocument(doc.get());
    TMemoryStream out;
    w.SaveToStream(out);
    pages += w.PageCount();
    bytes += out.Size();
  }
  state.counters["pages"] = double(pages) / double(state.iterations());
  state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  state.counters["bytes/page"] = double(bytes) / double(pages ? pages : 1);
}
BENCHMARK(BM_PdfExport)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
