// Whole-document pagination on the test surface (96 pixels per inch), and the model paths that
// layout and editing drive.
//
// Paginate/N: a generated document of N paragraphs of 20-80 lorem words (seed 1) on A4 with
// 25 mm margins, a header, a footer and a footnote every 100 paragraphs, paginated whole; pages,
// milliseconds per pagination and the heap the laid-out rows and pages hold per page.
// InsertFront/N: N paragraphs inserted one by one at the front of a document.
// InsertMiddle/N: N paragraphs pasted by one Insert between the 5th and 6th of 10.
// SplitLines/N: an LF-only text of N lines cut into lines with ParaBreakPos.
// Each should grow linearly with N.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>

#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/text_chars.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"

namespace quarn {
namespace {

const char16_t* const kWords[] = {u"lorem",       u"ipsum",      u"dolor",      u"sit",   u"amet",
                                  u"consectetur", u"adipiscing", u"elit",       u"sed",   u"do",
                                  u"eiusmod",     u"tempor",     u"incididunt", u"ut",    u"labore",
                                  u"et",          u"dolore",     u"magna",      u"aliqua"};

UString Lorem(std::mt19937& ARng, int AMin, int AMax) {
  UString s;
  const int n = AMin + int(ARng() % uint32_t(AMax - AMin + 1));
  for (int i = 0; i < n; ++i) {
    if (i) s += u' ';
    s += kWords[ARng() % (sizeof(kWords) / sizeof(kWords[0]))];
  }
  return s;
}

struct GeneratedDoc {
  explicit GeneratedDoc(int64_t AParas) {
    doc->SEP()->SetPageWidth(595.3);
    doc->SEP()->SetPageHeight(841.9);
    for (auto set : {&TQuarnSEP::SetMargLeft, &TQuarnSEP::SetMargRight, &TQuarnSEP::SetMargTop,
                     &TQuarnSEP::SetMargBottom})
      (doc->SEP()->*set)(70.87);
    // The surface keeps no record of its calls: only the layout is measured.
    gdi.SetRecording(false);
    std::mt19937 rng(1);
    doc->Headers()->AddDefault()->AppendPara(u"Header");
    doc->Footers()->AddDefault()->AppendPara(u"Footer");
    for (int64_t i = 0; i < AParas; ++i) {
      TQuarnLogPara* p = doc->AppendPara(Lorem(rng, 20, 80));
      if (i % 100 == 99) doc->InsertFootnote(p, p->EndOfParaPos())->AppendPlainText(Lorem(rng, 5, 30));
    }
    const double k = gdi.PixelsPerInchY() / 72.0;
    TQuarnSEP* sep = doc->SEP();
    area.SetX2(sep->GetPageWidth() * k);
    area.SetY2(sep->GetPageHeight() * k);
    area.SetCX1(sep->GetMargLeft() * k);
    area.SetCY1(sep->GetMargTop() * k);
    area.SetCX2((sep->GetPageWidth() - sep->GetMargRight()) * k);
    area.SetCY2((sep->GetPageHeight() - sep->GetMargBottom()) * k);
  }
  void Paginate() { pag.Paginate(doc.get(), doc->SEP()->GetClientWidth(), false); }

  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnGDITest gdi{96};
  TQuarnClientArea area;
  TQuarnPaginatorDoc pag{doc.get(), &gdi, &area};
};

void BM_Paginate(benchmark::State& state) {
  GeneratedDoc d(state.range(0));
  const size_t before = mallinfo2().uordblks;
  d.Paginate();
  const size_t after = mallinfo2().uordblks;
  for (auto _ : state) {
    d.Paginate();
    benchmark::DoNotOptimize(d.doc->Pages()->Count());
  }
  const double pages = d.doc->Pages()->Count();
  state.counters["pages"] = pages;
  state.counters["bytes_per_page"] = pages > 0 ? double(after > before ? after - before : 0) / pages : 0;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Paginate)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_InsertFront(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TQuarnErrorManager errors;
    auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    doc->AppendPara(u"last");
    state.ResumeTiming();
    for (int64_t i = 0; i < state.range(0); ++i) doc->Paras()->Insert(0)->AppendPlainText(u"lorem ipsum");
    benchmark::DoNotOptimize(doc->Paras()->Last()->Index());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertFront)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_InsertMiddle(benchmark::State& state) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  for (int64_t i = 0; i < state.range(0); ++i) src.AppendPara(u"lorem ipsum");
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    for (int i = 0; i < 10; ++i) doc->AppendPara(u"dolor sit");
    TQuarnLogPos at;
    at.Assign(doc->Paras()->GetParas(5), 1);
    state.ResumeTiming();
    doc->Paras()->Insert(&at, src.Paras());
    benchmark::DoNotOptimize(doc->Paras()->Last()->Index());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertMiddle)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_SplitLines(benchmark::State& state) {
  UString text;
  for (int64_t i = 0; i < state.range(0); ++i) text += u"lorem ipsum dolor\n";
  for (auto _ : state) {
    int64_t lines = 0;
    int32_t start = 1, len = 0;
    for (int32_t p; (p = ParaBreakPos(start, text, len)) > 0; start = p + len) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitLines)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
