// The ruler on the raster canvas: painting a 2000-pixel horizontal ruler at 1, 100 and 1000 %
// zoom (target: 1 ms) and with 10,000 tabs (16 ms); adding 10,000 tabs in one update bracket,
// which sorts once (20 ms); and one drag step with its hit test over 10,000 tabs (per event).
#include <benchmark/benchmark.h>

#include "os/draw/image32.h"
#include "os/toolkit/canvas_raster.h"
#include "ui/ruler/ruler.h"

namespace quarn::ui {
namespace {

void Prepare(TRuler& ARuler) {
  ARuler.SetScreenRes(96);
  ARuler.SetBounds(0, 0, 2000, 25);
  ARuler.SetPageWidth(60);
  ARuler.SetMaxTabs(20000);
}

void FillTabs(TRuler& ARuler, int AC) {
  ARuler.Tabs().BeginUpdate();
  // Added from the right so the one sort has real work to do.
  for (int i = AC; i > 0; --i) ARuler.Tabs().Add()->SetPosition(i * 50.0L / AC);
  ARuler.Tabs().EndUpdate();
}

void BM_PaintRuler(benchmark::State& AState) {
  TRuler ruler(nullptr);
  Prepare(ruler);
  ruler.SetZoom(int32_t(AState.range(0)));
  if (AState.range(1) > 0) FillTabs(ruler, int(AState.range(1)));
  os::Image32 image(2000, 25);
  os::toolkit::RasterCanvas canvas(image);
  for (auto _ : AState) {
    ruler.PaintCanvas(canvas);
    benchmark::DoNotOptimize(image.Bytes());
  }
}
BENCHMARK(BM_PaintRuler)
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 10000})
    ->Unit(benchmark::kMillisecond);

void BM_AddTabsInOneBracket(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    TRuler ruler(nullptr);
    Prepare(ruler);
    AState.ResumeTiming();
    FillTabs(ruler, 10000);
    benchmark::DoNotOptimize(ruler.Tabs().Items(0));
  }
}
BENCHMARK(BM_AddTabsInOneBracket)->Unit(benchmark::kMillisecond);

void BM_DragTabStep(benchmark::State& AState) {
  TRuler ruler(nullptr);
  Prepare(ruler);
  FillTabs(ruler, 10000);
  ruler.UpdatePlacements();
  const TTab* tab = ruler.Tabs().Items(5000);
  const int32_t x = tab->FLeft + 1, y = tab->FTop + 2;
  ruler.MouseDown(os::toolkit::TMouseButton::Left, 0, x, y);
  int32_t step = 0;
  for (auto _ : AState) {
    ruler.MouseMove(0, x + (step++ % 200), y);
    benchmark::DoNotOptimize(ruler.DragInfo().Position);
  }
  ruler.MouseUp(os::toolkit::TMouseButton::Left, 0, x, y);
}
BENCHMARK(BM_DragTabStep)->Unit(benchmark::kMicrosecond);

// The hover hit test outside a drag walks every tab as well.

void BM_HoverHitTest(benchmark::State& AState) {
  TRuler ruler(nullptr);
  Prepare(ruler);
  FillTabs(ruler, 10000);
  int32_t step = 0;
  for (auto _ : AState) {
    ruler.MouseMove(0, 100 + (step++ % 1800), 12);
    benchmark::DoNotOptimize(ruler.Hint());
  }
}
BENCHMARK(BM_HoverHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarn::ui
