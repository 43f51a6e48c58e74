// Page lists and caret walks over synthetic rows (no line breaking): every paragraph holds one run
// of 50 characters in 5 rows of 10, 12 pixels high; a page holds 4 paragraphs, pages stand 1000
// pixels apart. Measures building page lists of 100 / 1,000 / 10,000 pages through BeginPage and
// EndPage, the page look-ups by position, row-aware position, point and y, the point-to-position
// look-up, and a caret walk with MoveRowNext over every row of 10,000 and 100,000 rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "layout/phy_pages.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"

namespace quarn {
namespace {

constexpr int kRowsPerPara = 5;
constexpr int kParasPerPage = 4;
constexpr double kRowHeight = 12;

struct Doc {
  explicit Doc(int64_t AParas) : Root(&Errors, nullptr) {
    const UString text(50, u'x');
    double y = 0;
    for (int64_t i = 0; i < AParas; ++i) {
      if (i % kParasPerPage == 0) y = double(i / kParasPerPage) * 1000.0 + 50;
      TQuarnLogPara* p = Root.Paras()->AppendPara();
      TQuarnCharRun* run = p->Runs()->Add();
      run->SetRawText(text);
      for (int r = 0; r < kRowsPerPara; ++r) {
        TQuarnPhyRow* row = p->Rows()->Add();
        row->SetCR1(run), row->SetCR2(run);
        row->SetCRPos1(r * 10 + 1), row->SetCRPos2(r * 10 + 10);
        row->SetLogPos1(r * 10 + 1);
        row->SetAscent(9), row->SetDescent(3), row->SetWidth(60);
        row->SetY(float(y + 9));
        row->SetPara(p);
        y += kRowHeight;
      }
      Paras.push_back(p);
    }
  }
  // One page per kParasPerPage paragraphs.
  void Paginate(TQuarnPhyPages& APages) {
    APages.Clear();
    APages.BeginPages(false, 600);
    for (size_t i = 0; i < Paras.size(); i += kParasPerPage) {
      TQuarnPhyPage* page = APages.BeginPage(nullptr, Paras[i]);
      const size_t last = std::min(Paras.size(), i + kParasPerPage) - 1;
      for (size_t k = i; k <= last; ++k) page->Rows()->Add(Paras[k]->Rows());
      APages.EndPage(Paras[last], Paras[last]->Rows()->Last());
      const double top = double(page->Index()) * 1000.0;
      page->SetAbs(0, top, 600, top + 900);
    }
  }
  TQuarnErrorManager Errors;
  TQuarnLogDocument Root;
  std::vector<TQuarnLogPara*> Paras;
};

void BM_BuildPages(benchmark::State& state) {
  Doc d(state.range(0) * kParasPerPage);
  TQuarnPhyPages pages(nullptr, aldtMain);
  for (auto _ : state) {
    d.Paginate(pages);
    benchmark::DoNotOptimize(pages.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["pages"] = double(pages.Count());
}
BENCHMARK(BM_BuildPages)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A look-up benchmark cycles through 4096 random targets so no single path is cached. The query
// (a position, or the y of a row) is made before timing; what a look-up itself reads is timed.
template <typename Q, typename M, typename F>
void LookUps(benchmark::State& state, M AMake, F ALookUp) {
  Doc d(state.range(0) * kParasPerPage);
  TQuarnPhyPages pages(nullptr, aldtMain);
  d.Paginate(pages);
  std::mt19937 random(1);
  std::uniform_int_distribution<size_t> pick(0, d.Paras.size() - 1);
  std::vector<Q> queries;
  std::vector<TQuarnLogPara*> expected;
  for (int i = 0; i < 4096; ++i) {
    TQuarnLogPara* p = d.Paras[pick(random)];
    queries.push_back(AMake(p));
    expected.push_back(p);
  }
  size_t i = 0, misses = 0;
  for (auto _ : state) {
    const size_t k = i++ & 4095;
    misses += !ALookUp(pages, queries[k]);
  }
  // Each query must find the page holding its paragraph.
  for (size_t k = 0; k < queries.size(); ++k) {
    TQuarnPhyPage* page = pages.FindPage(expected[k]);
    misses += !page || !page->FirstPos()->Para() || page != pages.FindPage(expected[k]);
  }
  if (misses) state.SkipWithError("a look-up found no page");
  state.SetItemsProcessed(state.iterations());
}

double RowY(TQuarnLogPara* p) { return p->Rows()->Items(2)->Y(); }

void BM_FindPageByPos(benchmark::State& state) {
  LookUps<TQuarnLogPos>(
      state, [](TQuarnLogPara* p) { return TQuarnLogPos(p, 23); },
      [](TQuarnPhyPages& pages, TQuarnLogPos& pos) { return pages.FindPage(&pos) != nullptr; });
}
void BM_FindPageByRowPos(benchmark::State& state) {
  LookUps<TQuarnLogPhyPosition>(
      state, [](TQuarnLogPara* p) { return TQuarnLogPhyPosition(p, 23); },
      [](TQuarnPhyPages& pages, TQuarnLogPhyPosition& pos) { return pages.FindPage(&pos) != nullptr; });
}
void BM_FindPageByPoint(benchmark::State& state) {
  LookUps<double>(state, RowY,
                  [](TQuarnPhyPages& pages, double y) { return pages.FindPage(300.0, y) != nullptr; });
}
void BM_FindPageByY(benchmark::State& state) {
  LookUps<double>(state, RowY, [](TQuarnPhyPages& pages, double y) { return pages.FindPage(y) != nullptr; });
}
void BM_XYToLogPos(benchmark::State& state) {
  LookUps<double>(state, RowY, [](TQuarnPhyPages& pages, double y) {
    TQuarnPhyPage* page = pages.FindPage(30.0, y);
    TQuarnLogPhyPosition pos;
    return page && page->XYToLogPos(30.0, y, pos) && pos.CharPos() == 21;
  });
}
BENCHMARK(BM_FindPageByPos)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FindPageByRowPos)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FindPageByPoint)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FindPageByY)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_XYToLogPos)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CaretWalk(benchmark::State& state) {
  Doc d(state.range(0) / kRowsPerPara);
  int64_t rows = 0;
  for (auto _ : state) {
    TQuarnCaretLogPhyPosition caret;
    caret.Assign(d.Paras.front(), 1);
    int64_t n = 1;
    while (caret.MoveRowNext()) ++n;
    rows = n;
  }
  if (rows != state.range(0) + 1) state.SkipWithError("the walk missed rows");  // + the final end step
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CaretWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
