// The colour and border pickers: converting theme colours with tints (the conversion every picked
// colour goes through; target at least 20 million a second, no allocation), painting each picker,
// the multi-colour panel and the border picker with all twelve lines set on the raster canvas
// (target at most 1 ms each), and opening the colour combo's drop-down up to its first paint
// (target at most 16 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "allocation_count.h"
#include "os/draw/image32.h"
#include "os/events/event_loop.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "ui/borders/border_pickers.h"
#include "ui/color/color_pickers.h"

namespace quarn::ui {
namespace {

using namespace os::toolkit;

void BM_ThemeColourToRGB(benchmark::State& state) {
  static constexpr double tints[] = {0, 0.8, 0.6, 0.4, -0.25, -0.5, 0.35, -0.9};
  TXc12Color colours[12 * 8];
  for (int s = 0; s < 12; ++s)
    for (int t = 0; t < 8; ++t) colours[s * 8 + t] = Xc12ThemeColor(uint8_t(s), tints[t]);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = quarn_bench::AllocationCount();
    uint32_t sum = 0;
    for (const TXc12Color& c : colours) sum += Xc12ColorToRGB(c, 0);
    benchmark::DoNotOptimize(sum);
    allocations += quarn_bench::AllocationCount() - before;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 96);
  state.counters["allocs"] = double(allocations);
}
BENCHMARK(BM_ThemeColourToRGB);

// Paints one control (and its children) into a window image, as the host does on every paint.
void PaintLoop(benchmark::State& state, TControl& AControl) {
  os::Image32 image(AControl.Width() + 4, AControl.Height() + 4);
  for (auto _ : state) {
    AControl.PaintTo(image, 2, 2);
    benchmark::DoNotOptimize(image.Bytes());
  }
}

void BM_PaintPicker(benchmark::State& state) {
  os::DefaultEventLoop().SetTime(0);
  THost host(800, 600);
  TQuarnColorPicker picker(nullptr);
  picker.SetColorMode(TExcelColorPickerMode(state.range(0)));
  picker.SetExcelColor(Xc12ThemeColor(4, 0.4));
  host.Add(&picker);
  PaintLoop(state, picker);
  host.Remove(&picker);
}
BENCHMARK(BM_PaintPicker)
    ->Arg(ecpmExcel2007ThemeCompact)
    ->Arg(ecpmExcel2007Theme)
    ->Arg(ecpmExcel2007Standard)
    ->Arg(ecpmExcel97)
    ->Unit(benchmark::kMicrosecond);

void BM_PaintMultiColourPanel(benchmark::State& state) {
  THost host(800, 600);
  TQuarnMultiColorPicker panel(nullptr);
  host.Add(&panel);
  PaintLoop(state, panel);
  host.Remove(&panel);
}
BENCHMARK(BM_PaintMultiColourPanel)->Unit(benchmark::kMicrosecond);

void BM_PaintBorderPickerAllLines(benchmark::State& state) {
  THost host(800, 600);
  TQuarnCellBorderPicker picker(nullptr);
  for (int32_t i = 0; i < 12; ++i) {
    picker.SetBorderStyle(TXc12CellBorderStyle(1 + i % 13));
    picker.SetLine(i);
  }
  host.Add(&picker);
  PaintLoop(state, picker);
  host.Remove(&picker);
}
BENCHMARK(BM_PaintBorderPickerAllLines)->Unit(benchmark::kMicrosecond);

void BM_PaintStylePicker(benchmark::State& state) {
  THost host(800, 600);
  TQuarnCellBorderStylePicker styles(nullptr);
  host.Add(&styles);
  PaintLoop(state, styles);
  host.Remove(&styles);
}
BENCHMARK(BM_PaintStylePicker)->Unit(benchmark::kMicrosecond);

// A press on the combo opens the drop-down; the window is painted once; Escape closes it again.
void BM_OpenComboDropDownToFirstPaint(benchmark::State& state) {
  os::DefaultEventLoop().SetTime(0);
  THost host(640, 480);
  TForm form(nullptr);
  form.SetBounds(0, 0, 640, 480);
  form.Show();
  auto* combo = new TQuarnColorComboBox(&form);
  combo->SetParent(&form);
  combo->SetBounds(20, 40, 110, 21);
  int64_t ox = 0, oy = 0;
  combo->WindowOrigin(ox, oy);
  host.Paint();
  for (auto _ : state) {
    host.Click(int32_t(ox + 50), int32_t(oy + 10));
    benchmark::DoNotOptimize(host.Paint().Bytes());
    state.PauseTiming();
    host.Press(vkEscape);
    host.ProcessEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenComboDropDownToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn::ui
