// The writer control on the headless window (1280 x 1024, rulers shown) with the main job's kind of
// document: N paragraphs of 20 to 80 lorem words (600, 6,000 = about 430 pages, 60,000). Measured:
// - a keystroke at the caret, from the typed character to the window's picture (median and 95th
//   percentile counters, with paginations, page paints and paragraphs whose rows were kept rather
//   than broken again, per keystroke);
// - scrolling the 6,000-paragraph document by a line (the bar's arrow), a page and a wheel notch,
//   with the paginations and pages painted per step;
// - the time from loading the file to the first window picture;
// - the parts on their own: one pagination, one painting of the screen's pages, one blit;
// - the keystroke as a person waits for it in `quarn edit` (BM_KeyToFrame): the window as that
//   command builds it (a form, the ribbon with the ready-made actions, the writer filling the rest,
//   1024 x 768), the key posted to the window's queue as the desktop posts it, through one turn of
//   the window's loop until the frame is shown: through the SDL window when a display is there
//   (run under xvfb-run; SDL_VIDEODRIVER=offscreen works too), else the window image the host
//   paints. At 60, 6,000 and 60,000 paragraphs, typing at the start, the middle and the end.
// QUARN_UI_LATENCY_DOCX names a DOCX to use instead of the generated text (the main job's file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/events/event_loop.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/sdl_host.h"
#include "ui/actions/actions.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/writer_ribbon.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

// The words and lengths of the main job's generator; our own fixed-seed generator.
std::string MakeText(int64_t AParas) {
  static const char* kWords[] = {"lorem",      "ipsum",        "dolor",
                                 "sit",        "amet",         "consectetur",
                                 "adipiscing", "elit",         "sed",
                                 "do",         "eiusmod",      "tempor",
                                 "incididunt", "ut",           "labore",
                                 "et",         "dolore",       "magna",
                                 "aliqua",     "enim",         "ad",
                                 "minim",      "veniam",       "quis",
                                 "nostrud",    "exercitation", "ullamco",
                                 "laboris",    "nisi",         "aliquip",
                                 "ex",         "ea",           "commodo",
                                 "consequat",  "duis",         "aute",
                                 "irure",      "in",           "reprehenderit",
                                 "voluptate"};
  std::mt19937 rnd(1);
  std::string text;
  for (int64_t p = 0; p < AParas; ++p) {
    const int n = 20 + int(rnd() % 61);
    for (int w = 0; w < n; ++w) {
      if (w) text += ' ';
      text += kWords[rnd() % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    text += '\n';
  }
  return text;
}

std::string DocumentFile(int64_t AParas) {
  if (const char* docx = std::getenv("QUARN_UI_LATENCY_DOCX"); docx && *docx) return docx;
  const std::string path =
      "/tmp/quarn_ui_latency_" + std::to_string(::getpid()) + "_" + std::to_string(AParas) + ".txt";
  std::ofstream(path, std::ios::binary) << MakeText(AParas);
  return path;
}

struct Window {
  explicit Window(int64_t AParas) : File(DocumentFile(AParas)) {
    form.SetBounds(0, 0, 1280, 1024);
    host.Add(&form);
    writer = new TQuarnWriter(&form);
    writer->SetParent(&form);
    writer->SetBounds(0, 0, 1280, 1024);
    writer->LoadFromFile(U(File));
    writer->SetFocus();
    host.Paint();
  }
  ~Window() {
    delete writer;
    if (!std::getenv("QUARN_UI_LATENCY_DOCX")) std::remove(File.c_str());
  }
  // The caret in the middle paragraph, shown on the screen.
  void CaretToMiddle() {
    TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
    TQuarnLogPara* mid = doc->Paras()->GetParas(doc->Paras()->Count() / 2);
    writer->Editor()->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(mid, 10)));
    host.Paint();
  }
  int32_t Paginations() const { return writer->Editor()->Paginator()->PaginateCount(); }
  int64_t RowsReused() const { return writer->Editor()->Paginator()->Paginator()->RowsReused(); }
  int64_t PagesPainted() const { return writer->Editor()->PaintDoc()->PaintedPages(); }

  std::string File;
  os::toolkit::THost host{1280, 1024};
  os::toolkit::TControl form{nullptr};
  TQuarnWriter* writer = nullptr;
};

double Percentile(std::vector<double> AValues, double AFraction) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  return AValues[std::min(AValues.size() - 1, size_t(AFraction * double(AValues.size())))];
}

void BM_Keystroke(benchmark::State& state) {
  Window w(state.range(0));
  w.CaretToMiddle();
  std::vector<double> ms;
  const int32_t paginations = w.Paginations();
  const int64_t paints = w.writer->PaintCount();
  const int64_t reused = w.RowsReused();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    w.host.Char(u'x');
    w.host.Paint();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const double n = double(state.iterations());
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["paginations/key"] = double(w.Paginations() - paginations) / n;
  state.counters["paints/key"] = double(w.writer->PaintCount() - paints) / n;
  state.counters["kept/key"] = double(w.RowsReused() - reused) / n;
}
BENCHMARK(BM_Keystroke)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(40);

// `quarn edit`'s window: a form, the ribbon bound to the ready-made actions, the writer filling the
// rest; shown through SDL when a display can be opened.
struct EditWindow {
  explicit EditWindow(int64_t AParas) : File(DocumentFile(AParas)) {
    try {
      sdl = std::make_unique<os::toolkit::TSdlHost>("latency - Quarn", 1024, 768);
    } catch (const std::exception&) {
      own = std::make_unique<os::toolkit::THost>(1024, 768);
    }
    os::toolkit::THost& h = Host();
    h.MakeCurrent();
    form.SetBounds(0, 0, 1024, 768);
    form.Show();
    ribbon = new TQuarnRibbon(&form);
    ribbon->SetParent(&form);
    writer = new TQuarnWriter(&form);
    writer->SetParent(&form);
    writer->SetAlign(os::toolkit::alClient);
    list = new TQuarnActionList(&form);
    writer->SetQuarnActionList(list);
    CreateQuarnActions(*list, &form);
    BuildWriterRibbon(*ribbon, *list, nullptr);
    writer->LoadFromFile(U(File));
    writer->SetFocus();
    Frame();
  }
  ~EditWindow() {
    delete writer;
    if (!std::getenv("QUARN_UI_LATENCY_DOCX")) std::remove(File.c_str());
  }
  os::toolkit::THost& Host() { return sdl ? sdl->Host() : *own; }
  // One turn of the window's loop as `quarn edit` runs it: the posted messages (the rulers' set-up
  // after an edit among them), the queued input, then the frame shown where anything changed.
  void Frame() {
    if (sdl) {
      sdl->RunOnce(0);
    } else {
      os::DefaultEventLoop().ProcessPending();
      own->ProcessEvents();
      os::DefaultEventLoop().ProcessPending();
      own->Paint();
    }
  }
  void CaretTo(double AFraction) {
    TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
    const int32_t n = doc->Paras()->Count();
    TQuarnLogPara* p = doc->Paras()->GetParas(std::clamp(int32_t(AFraction * n), 0, n - 1));
    writer->Editor()->CommandUI(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(p, 1)));
    Frame();
  }

  std::string File;
  std::unique_ptr<os::toolkit::TSdlHost> sdl;
  std::unique_ptr<os::toolkit::THost> own;
  os::toolkit::TForm form{nullptr};
  TQuarnRibbon* ribbon = nullptr;
  TQuarnWriter* writer = nullptr;
  TQuarnActionList* list = nullptr;
};

// A typed character from its arrival in the window's queue to the frame on screen: at the start
// (0), the middle (1) and the end (2) of the document.
void BM_KeyToFrame(benchmark::State& state) {
  EditWindow w(state.range(0));
  w.CaretTo(state.range(1) == 0 ? 0.0 : state.range(1) == 1 ? 0.5 : 1.0);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // As the window gets a key from the desktop: the key down, the text it types, the key up.
    using K = os::toolkit::TInputEvent::TKind;
    w.Host().Post({K::KeyDown, int32_t('X')});
    w.Host().Post({K::Char, int32_t(u'x')});
    w.Host().Post({K::KeyUp, int32_t('X')});
    w.Frame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["window"] = w.sdl ? 1 : 0;
}
BENCHMARK(BM_KeyToFrame)
    ->ArgsProduct({{60, 6000, 60000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The caret moved by the arrow keys: the document is unchanged, yet the editor's update cycle
// paginates while the document is dirty (it stays so until saved): the paginations counter shows it.
void BM_CaretMove(benchmark::State& state) {
  Window w(state.range(0));
  w.CaretToMiddle();
  std::vector<double> ms;
  const int32_t paginations = w.Paginations();
  bool right = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    w.host.Press(right ? os::toolkit::vkRight : os::toolkit::vkLeft);
    w.host.Paint();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    right = !right;
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["paginations/key"] = double(w.Paginations() - paginations) / double(state.iterations());
}
BENCHMARK(BM_CaretMove)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(40);

// 0: a line (the bar's arrow), 1: a page, 2: a wheel notch; down the document, back to the top
// when the end is reached.
void BM_Scroll(benchmark::State& state) {
  Window w(6000);
  const int kind = int(state.range(0));
  TQuarnScrollBarVcl* bar = w.writer->VScroll();
  const int32_t paginations = w.Paginations();
  const int64_t paints = w.writer->PaintCount();
  const int64_t pages = w.PagesPainted();
  std::vector<double> ms;
  for (auto _ : state) {
    if (bar->GetPosition() >= bar->GetMax()) bar->SetPosition(0);
    const auto t0 = Clock::now();
    if (kind == 0)
      bar->ClickSmall();
    else if (kind == 1)
      bar->ClickLarge();
    else
      w.host.Wheel(-120, 640, 600);
    w.host.Paint();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const double n = double(state.iterations());
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["paginations"] = double(w.Paginations() - paginations);
  state.counters["paints/step"] = double(w.writer->PaintCount() - paints) / n;
  state.counters["pages/step"] = double(w.PagesPainted() - pages) / n;
  state.counters["pages"] = double(w.writer->Editor()->MainDoc()->Pages()->Count());
}
BENCHMARK(BM_Scroll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_LoadToFirstPaint(benchmark::State& state) {
  Window w(state.range(0));
  for (auto _ : state) {
    w.writer->LoadFromFile(U(w.File));
    w.host.Paint();
  }
}
BENCHMARK(BM_LoadToFirstPaint)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts of a keystroke's figure on their own.
void BM_PartPagination(benchmark::State& state) {
  Window w(state.range(0));
  TQuarnLogDocEditor* doc = w.writer->Editor()->MainDoc();
  const double width = doc->SEP()->GetClientWidth() + 1;
  for (auto _ : state) w.writer->Editor()->Paginator()->Paginate(doc, width, false);
}
BENCHMARK(BM_PartPagination)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PartPaintPages(benchmark::State& state) {
  Window w(state.range(0));
  w.CaretToMiddle();
  for (auto _ : state) {
    w.writer->Editor()->MainDoc()->SetRepaint(true);
    w.writer->Editor()->PaintPages(false);
  }
}
BENCHMARK(BM_PartPaintPages)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PartBlit(benchmark::State& state) {
  Window w(600);
  for (auto _ : state) w.host.Paint();
}
BENCHMARK(BM_PartBlit)->Unit(benchmark::kMillisecond);

}  // namespace
