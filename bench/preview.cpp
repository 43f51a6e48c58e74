// The preview and the print component on the headless host: a generated document of 400 A4 pages
// (four paragraphs of 40-60 lorem words a page, seed 1, 12 pt at 96 ppi) in a 1000 x 800 preview:
// the time to scroll by one page and repaint the window (median and worst of the iterations; the
// target is 16 ms). Printing to PNG pages and to a PDF file at 300 ppi in pages per second, for 4
// and 40 pages: ten times the pages should take about ten times the time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "layout/paint_doc.h"
#include "model/core/quarn_errors.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "os/toolkit/headless_host.h"
#include "platform/printer.h"

namespace quarn {
namespace {

// Builds a document of random but repeatable lorem text and times two uses of it: scrolling a
// preview on a headless host, and printing to files. Both take their document from one generator,
// which starts each new page with a forced break so that the page count is known beforehand. The
// scroll run paints once before timing, so that pagination is already done, and reports an error
// if another one happened meanwhile. The print runs share one routine and differ only in the file
// extension.
const char16_t* const kLorem[] = {u"lorem", u"ipsum",  u"dolor",  u"sit",     u"amet",      u"consectetur",
                                  u"sed",   u"do",     u"tempor", u"magna",   u"aliqua",    u"enim",
                                  u"minim", u"veniam", u"quis",   u"nostrud", u"ullamco",   u"laboris",
                                  u"nisi",  u"ex",     u"ea",     u"commodo", u"consequat", u"duis"};

// Words are drawn page by page from one seeded sequence, so a 4-page document has the same text as
// the first 4 pages of a 40-page one. AErrors is passed on by address; callers declare it before
// the document so that it is destroyed after it.
std::unique_ptr<TQuarnLogDocEditor> MakeDocument(TQuarnErrorManager& AErrors, int32_t APages) {
  auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &AErrors, nullptr);
  doc->MasterCHP()->SetSize(12);
  TQuarnSEP* sep = doc->SEP();
  sep->SetPageWidth(595);
  sep->SetPageHeight(842);
  sep->SetMargLeft(72);
  sep->SetMargRight(72);
  sep->SetMargTop(72);
  sep->SetMargBottom(72);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> words(40, 60);
  std::uniform_int_distribution<size_t> word(0, std::size(kLorem) - 1);
  for (int32_t page = 0; page < APages; ++page) {
    for (int i = 0; i < 4; ++i) {
      UString text;
      for (int w = words(random); w > 0; --w) {
        if (!text.empty()) text += u' ';
        text += kLorem[word(random)];
      }
      TQuarnLogPara* p = doc->AppendPara();
      p->Runs()->Clear();
      // The first page needs no break, so 400 pages carry 399. The count holds only while four
      // paragraphs fit the text height of 842 - 2 * 72 = 698 pt.
      if (page > 0 && i == 0) p->AppendBreak(acrbtPageBreak);
      p->AppendPlainText(text);
    }
  }
  return doc;
}

void BM_PreviewScrollByPage(benchmark::State& state) {
  TQuarnErrorManager errors;
  auto doc = MakeDocument(errors, 400);
  os::toolkit::THost host(1000, 800);
  os::toolkit::TControl form(nullptr);
  form.SetBounds(0, 0, 1000, 800);
  host.Add(&form);
  auto* preview = new TQuarnPreviewVcl(&form, &form);
  preview->SetBounds(0, 0, 1000, 800);
  preview->SetDocument(doc.get());
  host.Paint();  // the one pagination
  // After this error the timed loop runs no iterations, so the counters below must cope with an
  // empty list.
  if (doc->Pages()->Count() != 400) state.SkipWithError("the document should have 400 pages");
  // 842 pt at 96 ppi is 842 * 96 / 72 = 1122.67, rounded to 1123 pixels.
  const int32_t step = 1123 + preview->PgExtraPix();
  std::vector<double> ms;
  // Read after the first paint, so that the pages it painted stay out of the average.
  const int64_t painted0 = preview->PaintDoc()->PaintedPages();
  int32_t at = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Goes back to the top when a full step would pass the scroll bar's maximum.
    at = at + step > preview->VScroll()->GetMax() ? 0 : at + step;
    preview->VScroll()->SetPosition(at);
    benchmark::DoNotOptimize(host.Paint().Bytes());
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (preview->Paginations() != 1) state.SkipWithError("scrolling paginated again");
  std::sort(ms.begin(), ms.end());
  state.counters["pages/paint"] =
      double(preview->PaintDoc()->PaintedPages() - painted0) / double(std::max<size_t>(ms.size(), 1));
  // With 200 samples this is index 100, the upper of the two middle values.
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
}
BENCHMARK(BM_PreviewScrollByPage)->Unit(benchmark::kMillisecond)->Iterations(200);

void PrintPages(benchmark::State& state, const char* AExtension) {
  const int32_t pages = int32_t(state.range(0));
  TQuarnErrorManager errors;
  auto doc = MakeDocument(errors, pages);
  // The cast also gives null when no printer is set at all, so one test covers both cases.
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
  if (!printer) {
    state.SkipWithError("no file printer installed");
    return;
  }
  // The process id keeps benchmark processes running side by side out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quarn_bench_preview_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  printer->SetFileName((dir / (std::string("job") + AExtension)).string());
  TQuarnPrintVcl print(nullptr);
  print.SetDocument(doc.get());
  int64_t printed = 0;
  for (auto _ : state) printed += print.Print();
  printer->SetFileName("");
  std::filesystem::remove_all(dir);
  // Summed over all iterations: 40 pages printed 3 times must give 120.
  if (printed != int64_t(pages) * int64_t(state.iterations())) state.SkipWithError("pages were missed");
  state.counters["pages/s"] = benchmark::Counter(double(printed), benchmark::Counter::kIsRate);
}

void BM_PrintPng(benchmark::State& state) { PrintPages(state, ".png"); }
void BM_PrintPdf(benchmark::State& state) { PrintPages(state, ".pdf"); }
BENCHMARK(BM_PrintPng)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
