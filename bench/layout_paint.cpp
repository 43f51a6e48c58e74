// Painting every page of a paginated document on the headless test surface with its display list
// off: generated documents of 600, 6,000 and 60,000 paragraphs of 20-80 lorem words (seed 1) on A4
// pages in 12 pt at 96 ppi, with a header, a footer and a footnote every 100 paragraphs. Reports
// pages painted per second, and per page the heap the painting allocates and the heap the laid-out
// page keeps. Ten times the paragraphs should cost about ten times the time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"

namespace {
std::atomic<int64_t> g_allocations{0};
std::atomic<int64_t> g_bytes{0};
}  // namespace

// Every heap allocation of the process is counted with its size, so a benchmark can report what its
// work allocates.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(int64_t(n), std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace quarn {
namespace {

const char16_t* const kLorem[] = {u"lorem",      u"ipsum",        u"dolor",
                                  u"sit",        u"amet",         u"consectetur",
                                  u"adipiscing", u"elit",         u"sed",
                                  u"do",         u"eiusmod",      u"tempor",
                                  u"incididunt", u"ut",           u"labore",
                                  u"et",         u"dolore",       u"magna",
                                  u"aliqua",     u"enim",         u"ad",
                                  u"minim",      u"veniam",       u"quis",
                                  u"nostrud",    u"exercitation", u"ullamco",
                                  u"laboris",    u"nisi",         u"aliquip",
                                  u"ex",         u"ea",           u"commodo",
                                  u"consequat",  u"duis",         u"aute",
                                  u"irure",      u"in",           u"reprehenderit",
                                  u"voluptate"};

UString LoremWords(std::mt19937& ARandom, int ACount) {
  std::uniform_int_distribution<size_t> word(0, std::size(kLorem) - 1);
  UString s;
  for (int i = 0; i < ACount; ++i) {
    if (i) s += u' ';
    s += kLorem[word(ARandom)];
  }
  return s;
}

// A generated document paginated once on the test surface.
struct PaintedDocument {
  explicit PaintedDocument(int64_t AParas) : G(96) {
    Doc->MasterCHP()->SetSize(12);
    TQuarnSEP* sep = Doc->SEP();
    sep->SetPageWidth(595);
    sep->SetPageHeight(842);
    sep->SetMargLeft(72);
    sep->SetMargRight(72);
    sep->SetMargTop(72);
    sep->SetMargBottom(72);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> words(20, 80);
    Doc->Headers()->AddDefault()->AppendPara(u"Generated document");
    Doc->Footers()->AddDefault()->AppendPara(u"Page footer");
    for (int64_t i = 0; i < AParas; ++i) {
      TQuarnLogPara* p = Doc->AppendPara(LoremWords(random, words(random)));
      if (i % 100 == 99) Doc->InsertFootnote(p, 0)->AppendPlainText(LoremWords(random, 12));
    }
    G.SetRecording(false);
    // A tiny pixel buffer: filling pixels is the test surface's work, not the painter's.
    G.SetSize(8, 8);
    Painter.SetDocument(Doc.get());
    Painter.SetScrArea(&View);
    Painter.CalcArea();
    const int64_t before = int64_t(mallinfo2().uordblks);
    TQuarnPaginatorDoc paginator(Doc.get(), &G, Painter.Area());
    paginator.Paginate(Doc.get(), sep->GetClientWidth(), false);
    Retained = int64_t(mallinfo2().uordblks) - before;
    Painter.CalcPagesScroll();
  }
  TQuarnErrorManager Errors;
  std::unique_ptr<TQuarnLogDocEditor> Doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &Errors, nullptr);
  TQuarnGDITest G;
  // A view tall enough to show every page, so one PaintDoc paints them all.
  TQuarnArea View{0, 0, 800, 1e12};
  TQuarnPaintDoc Painter{&G};
  int64_t Retained = 0;
};

void BM_PaintAllPages(benchmark::State& state) {
  PaintedDocument d(state.range(0));
  const int64_t pages = d.Doc->Pages()->Count();
  int64_t allocations = 0, bytes = 0;
  for (auto _ : state) {
    const int64_t a0 = g_allocations.load(), b0 = g_bytes.load();
    d.Painter.PaintDoc();
    allocations += g_allocations.load() - a0;
    bytes += g_bytes.load() - b0;
  }
  if (d.Painter.PaintedPages() != pages * int64_t(state.iterations()))
    state.SkipWithError("pages were skipped");
  const double painted = double(pages) * double(state.iterations());
  state.counters["pages"] = double(pages);
  state.counters["pages/s"] = benchmark::Counter(painted, benchmark::Counter::kIsRate);
  state.counters["alloc/page"] = double(allocations) / painted;
  state.counters["allocB/page"] = double(bytes) / painted;
  state.counters["layoutB/page"] = double(d.Retained) / double(pages);
}
BENCHMARK(BM_PaintAllPages)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
