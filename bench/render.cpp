// Painting pages on the screen and printer surface: an A4 page of 46 rows of 11-pt text (Liberation
// Sans through "Arial"), alone or with shapes and a cropped, rotated picture, at 96 and 300 dpi; pages
// per second, and PNG megabytes per second when each page is written as PNG. Beside it, in the same
// run, pdftoppm rasterising a PDF of the same text lines (written here with cairo) at the same
// resolution. One page is in memory at a time: 1 and 10 pages per iteration show the time grows
// with the page count and the memory does not.
//
// There is no paginator yet: the rows are placed by this benchmark the way a painted page places
// them (left margin 1 inch, 14.4-pt rows), so the figures are those of the surface, not of layout.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/ustring.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/text/root_data.h"
#include "os/draw/page_file.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/image/codecs.h"
#include "base/streams.h"
#include "platform/gdi_win.h"

namespace quarn {
namespace {

constexpr double kPageW = 595.3, kPageH = 841.9;  // A4 in points
constexpr int kRows = 46;

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    const char* words[] = {"lorem",  "ipsum",  "dolor",  "sit",     "amet",   "consectetur", "adipiscing",
                           "elit",   "sed",    "do",     "eiusmod", "tempor", "incididunt",  "ut",
                           "labore", "et",     "dolore", "magna",   "aliqua", "enim",        "ad",
                           "minim",  "veniam", "quis",   "nostrud"};
    std::mt19937 rnd(1);
    std::vector<std::string> out;
    for (int r = 0; r < kRows; ++r) {
      std::string s;
      while (s.size() < 88) s += std::string(s.empty() ? "" : " ") + words[rnd() % std::size(words)];
      out.push_back(s);
    }
    return out;
  }();
  return lines;
}

struct PageContent {
  TQuarnShapeType Ellipse{nullptr};
  std::unique_ptr<TQuarnGraphicShape> Shape;
  TQuarnPictures Store;
  std::unique_ptr<TQuarnGraphicPicture> Picture;
  TQuarnGraphicRectangle Frame;
  std::vector<UString> Text;
  PageContent() {
    for (const std::string& l : Lines()) Text.push_back(Utf8ToUtf16(l));
    Ellipse.Path().SetAsString(u"al10800,10800,10800,10800,0,23592960xe");
    Shape = std::make_unique<TQuarnGraphicShape>(&Ellipse);
    Shape->SetWidth(120), Shape->SetHeight(80), Shape->SetCalcPosLeft(400), Shape->SetCalcPosTop(100);
    Shape->SetFillColor(0x3366CC), Shape->SetFillAlpha(0.5), Shape->SetStrokeWeight(2);
    Shape->SetLineDashStyle(agldsDash);
    os::TPixelBuffer px(400, 300);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) px.SetPixel(x, y, 0xFF000000u | uint32_t(x * 0x10101 + y * 0x100));
    std::string png, error;
    os::EncodeImage(os::ifPNG, px, png, error);
    TBytesStream in(png);
    Picture = std::make_unique<TQuarnGraphicPicture>(Store.AddPicture(in));
    Picture->SetWidth(200), Picture->SetHeight(150), Picture->SetCalcPosLeft(100),
        Picture->SetCalcPosTop(450);
    Picture->SetCropLeft(0.1), Picture->SetCropRight(0.1), Picture->SetAngle(0.3),
        Picture->SetStrokeWeight(3);
    Frame.SetWidth(300), Frame.SetHeight(60), Frame.SetCalcPosLeft(150), Frame.SetCalcPosTop(700);
    Frame.SetFilled(false), Frame.SetStrokeWeight(1.5);
  }
};

void PaintPage(TQuarnGDIWin& g, PageContent& c, bool AGraphics) {
  g.Image()->Clear(0xFFFFFF);
  TQuarnFontData f;
  f.SetName(u"Arial");
  f.SetSize(11);
  g.SetFont(&f);
  for (int r = 0; r < kRows; ++r) {
    g.BeginRow();
    g.TextOutF(g.PtToPixXF(72), g.PtToPixYF(72 + 14.4 * (r + 1)), c.Text[size_t(r)]);
  }
  if (AGraphics) {
    g.DrawF(0, 0, c.Shape.get());
    g.DrawF(0, 0, c.Picture.get());
    g.DrawF(0, 0, &c.Frame);
  }
}

// The process's peak resident memory in megabytes (VmHWM): equal after 1 and after 10 pages per
// iteration when painting keeps one page at a time.
double PeakMegabytes() {
  std::ifstream in("/proc/self/status");
  std::string key;
  double kb = 0;
  while (in >> key)
    if (key == "VmHWM:") {
      in >> kb;
      break;
    }
  return kb / 1024;
}

std::unique_ptr<TQuarnGDIWin> PageSurface(int ADpi) {
  auto g = std::make_unique<TQuarnGDIWin>();
  g->SetZoom(ADpi / 96.0);
  g->SetSize(int(kPageW / 72 * ADpi + 0.5), int(kPageH / 72 * ADpi + 0.5));
  return g;
}

// Args: dpi, pages per iteration, graphics (0/1), write PNG (0/1).
void BM_Render(benchmark::State& state) {
  const int dpi = int(state.range(0)), pages = int(state.range(1));
  const bool graphics = state.range(2) != 0, png = state.range(3) != 0;
  PageContent content;
  auto g = PageSurface(dpi);
  const std::string dir =
      std::filesystem::temp_directory_path() / ("quarn_bench_render_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int p = 0; p < pages; ++p) {
      PaintPage(*g, content, graphics);
      if (png) {
        const std::string file = dir + "/page.png";
        os::WritePngFile(*g->Image(), file);
        bytes += int64_t(std::filesystem::file_size(file));
      }
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
  if (png) state.counters["PNG MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
  state.counters["peak MB"] = PeakMegabytes();
}
BENCHMARK(BM_Render)
    ->ArgNames({"dpi", "pages", "graphics", "png"})
    ->Args({96, 1, 0, 0})
    ->Args({96, 10, 0, 0})
    ->Args({96, 1, 1, 0})
    ->Args({96, 1, 0, 1})
    ->Args({300, 1, 0, 0})
    ->Args({300, 10, 0, 0})
    ->Args({300, 1, 1, 0})
    ->Args({300, 1, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The same text lines as a PDF of APages pages, rasterised by pdftoppm at the same resolution.
void BM_Pdftoppm(benchmark::State& state) {
  const int dpi = int(state.range(0)), pages = int(state.range(1));
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
    state.SkipWithError("pdftoppm is not installed");
    return;
  }
  const std::string dir =
      std::filesystem::temp_directory_path() / ("quarn_bench_ppm_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string pdf = dir + "/text.pdf";
  auto face = os::FontFace::Open(os::ResolveFont(os::TFontRequest{u"Arial", false, false, false}));
  cairo_surface_t* s = cairo_pdf_surface_create(pdf.c_str(), kPageW, kPageH);
  cairo_t* cr = cairo_create(s);
  for (int p = 0; p < pages; ++p) {
    cairo_set_font_face(cr, face->CairoFace());
    cairo_set_font_size(cr, 11);
    for (int r = 0; r < kRows; ++r) {
      cairo_move_to(cr, 72, 72 + 14.4 * (r + 1));
      cairo_show_text(cr, Lines()[size_t(r)].c_str());
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -png " + pdf + " " + dir + "/out";
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("pdftoppm failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::filesystem::remove_all(dir);
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pdftoppm)
    ->ArgNames({"dpi", "pages"})
    ->Args({96, 1})
    ->Args({96, 10})
    ->Args({300, 1})
    ->Args({300, 10})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
