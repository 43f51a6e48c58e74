// Painting the toolkit through its raster canvas: a 1000 x 800 form of 200 controls (buttons,
// edits, labels, group frames and check boxes, each with its edges and caption) painted whole, as
// the headless host does on every paint; the same form on the recording canvas, which shows what
// the raster work costs beside the walking and measuring. Opt-in (QUARN_BENCH_SDL=1, with a
// display or SDL_VIDEODRIVER=offscreen): presenting a 1920 x 1080 window image through SDL.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/ustring.h"
#include "os/draw/image32.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/canvas_record.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/sdl_host.h"

namespace quarn::os::toolkit {
namespace {

enum class TLook { Button, Edit, Label, Group, Check };

// A control painting one of the common looks through whichever canvas it is given.
class TLookControl : public TControl {
 public:
  TLookControl(TComponent* AOwner, TLook ALook, std::u16string ACaption)
      : TControl(AOwner), FLook(ALook), FCaption(std::move(ACaption)) {}

  void PaintOn(Canvas& c) const {
    const TRect all{0, 0, Width(), Height()};
    switch (FLook) {
      case TLook::Button:
        c.Brush().Color = clBtnFace;
        c.FillRect(all);
        c.DrawEdge(all, ekRaised);
        c.Brush().Style = bsClear;
        c.DrawText(all, FCaption, tfCenter | tfVCenter | tfSingleLine);
        break;
      case TLook::Edit: {
        c.Brush().Color = clWindow;
        c.FillRect(all);
        const TRect inside = c.DrawEdge(all, ekSunken);
        c.TextRect(inside, 4, 3, FCaption);
        break;
      }
      case TLook::Label:
        c.Brush().Style = bsClear;
        c.DrawText(all, FCaption, tfLeft | tfVCenter | tfSingleLine | tfEndEllipsis);
        break;
      case TLook::Group:
        c.Brush().Color = clBtnFace;
        c.FillRect(all);
        c.DrawEdge({0, 6, Width(), Height()}, ekEtched);
        c.TextOut(8, 0, FCaption);
        break;
      case TLook::Check: {
        c.Brush().Color = clWindow;
        c.FillRect({0, 4, 13, 17});
        c.DrawEdge({0, 4, 13, 17}, ekSunken);
        c.Pen().Color = clWindowText;
        c.Pen().Width = 2;
        const TPoint tick[] = {{3, 10}, {5, 13}, {10, 7}};
        c.Polyline(tick);
        c.Pen().Width = 1;
        c.Brush().Style = bsClear;
        c.TextOut(18, 2, FCaption);
        c.DrawFocusRect({16, 1, Width(), Height() - 1});
        break;
      }
    }
    c.Brush().Style = bsSolid;
  }

 protected:
  void PaintCanvas(Canvas& ACanvas) override { PaintOn(ACanvas); }

 private:
  TLook FLook;
  std::u16string FCaption;
};

// 200 controls in 20 rows of 10 on a 1000 x 800 form.
struct TForm {
  std::unique_ptr<TControl> Root = std::make_unique<TControl>(nullptr);
  std::vector<TLookControl*> Controls;
  TForm() {
    Root->SetBounds(0, 0, 1000, 800);
    const TLook looks[] = {TLook::Button, TLook::Edit, TLook::Label, TLook::Group, TLook::Check};
    for (int i = 0; i < 200; ++i) {
      auto* c = new TLookControl(Root.get(), looks[i % 5], U("Item " + std::to_string(i) + " caption"));
      c->SetParent(Root.get());
      c->SetBounds(10 + (i % 10) * 98, 10 + (i / 10) * 39, 92, 32);
      Controls.push_back(c);
    }
  }
};

void BM_PaintForm200Controls(benchmark::State& state) {
  THost host(1000, 800);
  TForm form;
  host.Add(form.Root.get());
  for (auto _ : state) benchmark::DoNotOptimize(host.Paint().Bytes()[0]);
  host.Remove(form.Root.get());
}
BENCHMARK(BM_PaintForm200Controls)->Unit(benchmark::kMillisecond);

void BM_RecordForm200Controls(benchmark::State& state) {
  TForm form;
  RecordingCanvas canvas({1000, 800});
  for (auto _ : state) {
    canvas.Clear();
    for (const TLookControl* c : form.Controls) {
      canvas.SetOrigin({c->Left(), c->Top()});
      canvas.PushClip({0, 0, c->Width(), c->Height()});
      c->PaintOn(canvas);
      canvas.PopClip();
    }
    benchmark::DoNotOptimize(canvas.Items().data());
  }
  state.counters["items"] = double(canvas.Items().size());
}
BENCHMARK(BM_RecordForm200Controls)->Unit(benchmark::kMillisecond);

void BM_SdlPresent1920x1080(benchmark::State& state) {
  const char* optIn = std::getenv("QUARN_BENCH_SDL");
  if (!optIn || std::string(optIn) != "1") {
    state.SkipWithError("opt-in: set QUARN_BENCH_SDL=1 (with a display or SDL_VIDEODRIVER=offscreen)");
    return;
  }
  std::unique_ptr<TSdlHost> sdl;
  try {
    sdl = std::make_unique<TSdlHost>("bench", 1920, 1080);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  TForm form;
  sdl->Host().Add(form.Root.get());
  for (auto _ : state) sdl->Present();
  sdl->Host().Remove(form.Root.get());
}
BENCHMARK(BM_SdlPresent1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn::os::toolkit
