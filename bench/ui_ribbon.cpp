// The writer's ribbon and its 71 actions on the headless window (1280 x 1024). Measured:
// - a keystroke in the 6,000-paragraph document with and without the ribbon and the action list
//   bound (the list refreshes its registered actions once per update), median and 95th percentile;
// - laying out and painting the ribbon at 1280 pixels;
// - opening the font combo's list (after the first opening, which reads the font catalog);
// - a pointer move over a ribbon whose other pages hold 10,000 buttons: the hover walks the
//   selected page only.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "ui/actions/actions.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_dropdowns.h"
#include "ui/ribbon/writer_ribbon.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace {

using namespace quarn;
using namespace quarn::os::toolkit;
using Clock = std::chrono::steady_clock;

std::string MakeFile(int64_t AParas) {
  static const char* kWords[] = {"lorem", "ipsum",       "dolor",      "sit",
                                 "amet",  "consectetur", "adipiscing", "elit"};
  std::mt19937 rnd(1);
  std::string text;
  for (int64_t p = 0; p < AParas; ++p) {
    const int n = 20 + int(rnd() % 61);
    for (int w = 0; w < n; ++w) text += std::string(w ? " " : "") + kWords[rnd() % 8];
    text += '\n';
  }
  const std::string path = "/tmp/quarn_ui_ribbon_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

struct Window {
  explicit Window(bool ARibbon, int64_t AParas = 6000) : File(MakeFile(AParas)) {
    host.MakeCurrent();
    form.SetBounds(0, 0, 1280, 1024);
    host.Add(&form);
    form.Show();
    if (ARibbon) {
      ribbon = new TQuarnRibbon(&form);
      ribbon->SetParent(&form);
    }
    writer = new TQuarnWriter(&form);
    writer->SetParent(&form);
    writer->SetAlign(alClient);
    writer->LoadFromFile(U(File));
    if (ARibbon) {
      list = new TQuarnActionList(&form);
      writer->SetQuarnActionList(list);
      CreateQuarnActions(*list, &form);
      BuildWriterRibbon(*ribbon, *list, nullptr);
    }
    writer->SetFocus();
    TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
    TQuarnLogPara* mid = doc->Paras()->GetParas(doc->Paras()->Count() / 2);
    writer->Editor()->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(mid, 10)));
    host.Paint();
  }
  ~Window() {
    delete writer;
    std::remove(File.c_str());
  }
  std::string File;
  THost host{1280, 1024};
  TForm form{nullptr};
  TQuarnWriter* writer = nullptr;
  TQuarnRibbon* ribbon = nullptr;
  TQuarnActionList* list = nullptr;
};

double Percentile(std::vector<double> AValues, double AFraction) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  return AValues[std::min(AValues.size() - 1, size_t(AFraction * double(AValues.size())))];
}

// 0: the plain writer, 1: with the ribbon and the 71 actions bound.
void BM_KeystrokeWithRibbon(benchmark::State& state) {
  Window w(state.range(0) != 0);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    w.host.Char(u'x');
    w.host.Paint();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["refreshed"] = w.list ? double(w.list->RegisteredComponents().size()) : 0;
}
BENCHMARK(BM_KeystrokeWithRibbon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_RibbonLayoutAndPaint(benchmark::State& state) {
  Window w(true, 50);
  Canvas& canvas = w.host.WindowCanvas();
  for (auto _ : state) {
    canvas.SetOrigin({0, 0});
    w.ribbon->PaintCanvas(canvas);
  }
  state.counters["width"] = w.ribbon->Width();
}
BENCHMARK(BM_RibbonLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_OpenFontCombo(benchmark::State& state) {
  Window w(true, 50);
  TQuarnRibbonButton* font = nullptr;
  TQuarnRibbonGroup* group = w.ribbon->SelectedPage()->Groups()->Items(1);
  for (int32_t i = 0; i < group->SmallButtons()->Count(); ++i)
    if (group->SmallButtons()->Items(i)->Style() == arbsFontComboBox) font = group->SmallButtons()->Items(i);
  w.ribbon->ShowListBox(font, 0, 100, true);  // the first opening reads the catalog
  w.ribbon->ListBox()->Close();
  for (auto _ : state) {
    w.ribbon->ShowListBox(font, 0, 100, true);
    w.host.Paint();
    state.PauseTiming();
    w.ribbon->ListBox()->Close();
    state.ResumeTiming();
  }
  state.counters["fonts"] = font->ComboItems().Count();
}
BENCHMARK(BM_OpenFontCombo)->Unit(benchmark::kMillisecond);

// Pointer moves over the selected page of a ribbon whose last page holds 10,000 buttons.
void BM_HoverBesideHugePage(benchmark::State& state) {
  Window w(true, 50);
  TQuarnRibbonPage* huge = w.ribbon->Pages()->Add();
  huge->SetCaption(u"Huge");
  TQuarnRibbonGroup* g = huge->Groups()->Add();
  for (int32_t b = 0; b < 10000; ++b) g->SmallButtons()->Add(u"B", -1, nullptr);
  w.ribbon->SetSelectedPageIndex(state.range(0) ? 6 : 1);
  w.host.Paint();
  int32_t x = 0;
  for (auto _ : state) {
    x = (x + 7) % 1200;
    w.host.MouseMove(x, w.ribbon->TabHeight() + w.ribbon->RowHeight() + 5);
    w.host.ProcessEvents();
  }
}
BENCHMARK(BM_HoverBesideHugePage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
