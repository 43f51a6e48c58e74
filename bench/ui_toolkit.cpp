// The toolkit's controls on the headless host, in a 1000 x 800 window: filling a list box and a
// tree view of 10^3 to 10^6 items (filling should grow linearly), scrolling them by a wheel notch
// and repainting the window (should stay within 1.5x from the smallest to the largest list), and
// delivering 10^5 mouse moves over a form of 200 controls (events per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "os/events/event_loop.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {
namespace {

UString ItemText(int64_t AIndex) { return u"Item " + Utf8ToUtf16(std::to_string(AIndex)); }

void FillList(TListBox& AList, int64_t ACount) {
  AList.Items().Clear();
  for (int64_t i = 0; i < ACount; ++i) AList.Items().Add(ItemText(i));
}

// A thousand root nodes, each holding an equal share of the rest.
void FillTree(TTreeView& ATree, int64_t ACount) {
  ATree.Clear();
  const int64_t roots = std::min<int64_t>(ACount, 1000);
  std::vector<TTreeNode*> parents;
  for (int64_t i = 0; i < roots; ++i) parents.push_back(ATree.AddChild(nullptr, ItemText(i)));
  for (int64_t i = roots; i < ACount; ++i) ATree.AddChild(parents[size_t(i % roots)], ItemText(i));
}

struct TWindow {
  TWindow() {
    DefaultEventLoop().SetTime(0);
    form.SetBounds(0, 0, 1000, 800);
    form.Show();
  }
  ~TWindow() { ResetDefaultEventLoop(); }
  THost host{1000, 800};
  TForm form{nullptr};
};

void BM_ListBoxFill(benchmark::State& AState) {
  TWindow w;
  auto* list = new TListBox(&w.form);
  list->SetParent(&w.form);
  for (auto _ : AState) FillList(*list, AState.range(0));
  AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_ListBoxFill)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_ListBoxScrollRepaint(benchmark::State& AState) {
  TWindow w;
  auto* list = new TListBox(&w.form);
  list->SetParent(&w.form);
  list->SetBounds(10, 30, 400, 700);
  FillList(*list, AState.range(0));
  list->SetFocus();
  int32_t direction = -120;
  for (auto _ : AState) {
    // Down a notch at a time, back up at the end.
    if (list->TopIndex() + list->VisibleRows() >= list->Items().Count()) direction = 120;
    if (list->TopIndex() == 0) direction = -120;
    w.host.Wheel(direction, 50, 50);
    benchmark::DoNotOptimize(w.host.Paint());
  }
}
BENCHMARK(BM_ListBoxScrollRepaint)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_TreeViewFill(benchmark::State& AState) {
  TWindow w;
  auto* tree = new TTreeView(&w.form);
  tree->SetParent(&w.form);
  for (auto _ : AState) {
    FillTree(*tree, AState.range(0));
    tree->FullExpand();
    benchmark::DoNotOptimize(tree->VisibleCount());
  }
  AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_TreeViewFill)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_TreeViewScrollRepaint(benchmark::State& AState) {
  TWindow w;
  auto* tree = new TTreeView(&w.form);
  tree->SetParent(&w.form);
  tree->SetBounds(10, 30, 400, 700);
  FillTree(*tree, AState.range(0));
  tree->FullExpand();
  tree->SetFocus();
  int32_t direction = -120;
  for (auto _ : AState) {
    if (tree->TopRow() + tree->VisibleRows() >= tree->VisibleCount()) direction = 120;
    if (tree->TopRow() == 0) direction = -120;
    w.host.Wheel(direction, 50, 50);
    benchmark::DoNotOptimize(w.host.Paint());
  }
}
BENCHMARK(BM_TreeViewScrollRepaint)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_MouseMoves(benchmark::State& AState) {
  TWindow w;
  // 200 controls in a 20 x 10 grid, each with a hint, so moves also enter and leave.
  for (int i = 0; i < 200; ++i) {
    auto* b = new TButton(&w.form);
    b->SetParent(&w.form);
    b->SetBounds(10 + (i % 20) * 49, 30 + (i / 20) * 75, 45, 70);
    b->SetHint(u"hint");
    b->SetShowHint(true);
  }
  constexpr int kMoves = 100000;
  for (auto _ : AState) {
    for (int i = 0; i < kMoves; ++i) {
      w.host.Post({TInputEvent::TKind::MouseMove, 0, TMouseButton::Left, 0, (i * 7) % 1000, (i * 13) % 800});
    }
    benchmark::DoNotOptimize(w.host.ProcessEvents());
  }
  AState.SetItemsProcessed(AState.iterations() * kMoves);
}
BENCHMARK(BM_MouseMoves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn::os::toolkit
