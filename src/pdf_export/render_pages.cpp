#include "pdf_export/render_pages.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/output_file.h"
#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/document/log_document.h"
#include "model/props/sep.h"
#include "model/text/root_data.h"
#include "os/draw/image32.h"
#include "os/draw/page_file.h"
#include "pdf_export/gdi_raster.h"
#include "pdf_export/page_loop.h"
#include "pdf_export/write_pdf.h"
#include "platform/gdi_win.h"

namespace quarn {

namespace {

std::string PageFile(const std::string& ADir, int32_t APage) {
  char name[32];
  std::snprintf(name, sizeof name, "/page-%04d.png", APage);
  return ADir + name;
}

// Encodes the pages as PNG on worker threads while the next pages are painted: encoding is most
// of a page's time. At most one page per worker is held besides the one being painted, and no more
// than 64 MB of them (one page always), so memory stays a few pages whatever the document's
// length; half the cores at most encode, so the machine's others stay free. The first failure
// is raised on the painting thread, at the next page handed over or at Finish.
class TPngEncoders {
 public:
  // The most the pages waiting for an encoder may hold.
  static constexpr size_t kHeldBytes = size_t(64) << 20;

  TPngEncoders() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned n = std::clamp(cores / 2, 1u, 3u);
    for (unsigned i = 0; i < n; ++i) FWorkers.emplace_back([this] { Work(); });
  }
  ~TPngEncoders() { Stop(); }
  TPngEncoders(const TPngEncoders&) = delete;
  TPngEncoders& operator=(const TPngEncoders&) = delete;

  // Hands a copy of the painted page to the encoders, to be written into AOut. Waits first for
  // room: fewer pages than workers held, and their pictures within the memory allowed (one page
  // always may wait, however large), so high resolutions keep a page or two, not one per worker.
  // The copy goes into a picture a written page left when one has the size.
  void Add(const os::Image32& APainted, TQuarnOutputFile* AOut) {
    const size_t bytes = size_t(APainted.Stride()) * size_t(APainted.Height());
    std::unique_ptr<os::Image32> copy;
    {
      std::unique_lock lock(FMutex);
      FRoom.wait(lock, [&] {
        const size_t held = FJobs.size() + size_t(FBusy);
        return FError || held == 0 || (held < FWorkers.size() && (held + 1) * bytes <= kHeldBytes);
      });
      RaiseLocked(lock);
      while (!FFree.empty() && !copy) {
        if (FFree.back()->Width() == APainted.Width() && FFree.back()->Height() == APainted.Height())
          copy = std::move(FFree.back());
        FFree.pop_back();
      }
    }
    if (!copy) copy = std::make_unique<os::Image32>(APainted.Width(), APainted.Height());
    std::memcpy(copy->Bytes(), APainted.Bytes(), bytes);
    std::lock_guard lock(FMutex);
    FJobs.push_back({std::move(copy), AOut, FAdded++});
    FReady.notify_one();
  }

  // Waits until every page handed over is written; raises the first failure.
  void Finish() {
    std::unique_lock lock(FMutex);
    FRoom.wait(lock, [this] { return (FJobs.empty() && FBusy == 0) || FError; });
    RaiseLocked(lock);
  }

  // Ends the workers once the pages they are writing are done; with ADrop the pages still waiting
  // are not written (the run failed and takes its files away).
  void Stop(bool ADrop = false) {
    {
      std::lock_guard lock(FMutex);
      FStop = true;
      if (ADrop) FJobs.clear();
    }
    FReady.notify_all();
    for (std::thread& t : FWorkers)
      if (t.joinable()) t.join();
  }

 private:
  struct TJob {
    std::unique_ptr<os::Image32> Page;
    TQuarnOutputFile* Out;
    int64_t Order;
  };

  // Raises the failure of the earliest page once no page is being written: pages are taken in
  // order, so every earlier page is then done, and the run names the same page however the
  // workers were scheduled.
  void RaiseLocked(std::unique_lock<std::mutex>& ALock) {
    if (!FError) return;
    FRoom.wait(ALock, [this] { return FBusy == 0; });
    std::rethrow_exception(FError);
  }

  void Work() {
    for (;;) {
      TJob job;
      {
        std::unique_lock lock(FMutex);
        FReady.wait(lock, [this] { return !FJobs.empty() || FStop; });
        if (FJobs.empty()) return;
        job = std::move(FJobs.front());
        FJobs.pop_front();
        // After a failure the run is abandoned: the pages left are not written.
        if (FError) {
          FRoom.notify_all();
          continue;
        }
        ++FBusy;
      }
      std::exception_ptr error;
      try {
        os::WritePngOutput(*job.Page, *job.Out);
      } catch (...) {
        error = std::current_exception();
      }
      std::lock_guard lock(FMutex);
      FFree.push_back(std::move(job.Page));
      --FBusy;
      if (error && (!FError || job.Order < FErrorOrder)) {
        FError = error;
        FErrorOrder = job.Order;
      }
      FRoom.notify_all();
    }
  }

  std::mutex FMutex;
  std::condition_variable FReady, FRoom;
  std::deque<TJob> FJobs;
  std::vector<std::unique_ptr<os::Image32>> FFree;
  std::vector<std::thread> FWorkers;
  int32_t FBusy = 0;
  bool FStop = false;
  std::exception_ptr FError;
  int64_t FErrorOrder = 0;
  int64_t FAdded = 0;
};

// The pictures as the page loop's sink: each page is painted on the raster at its own section's
// size, then copied out to an encoder while the next page is painted on the same raster. A
// finished page's rows are let go, so a long document does not keep every page's rows until its
// last page.
class TPngPageSink : public TQuarnPageSink {
 public:
  TPngPageSink(TQuarnGDIRaster& ASurface, int32_t ADpi, const std::string& ADir, TPngEncoders& AEncoders,
               std::vector<std::unique_ptr<TQuarnOutputFile>>& AOutputs)
      : FSurface(ASurface), FDpi(ADpi), FDir(ADir), FEncoders(AEncoders), FOutputs(AOutputs) {}

  TQuarnGDI* BeginPage(TQuarnPhyPage* APage) override {
    TQuarnSEP* sep = APage->SEP();
    const int32_t w = QuarnPdfPageExtent(sep ? sep->GetPageWidth() : 595);
    const int32_t h = QuarnPdfPageExtent(sep ? sep->GetPageHeight() : 842);
    try {
      FSurface.SetSize(w, h);
    } catch (const EOutOfResources&) {
      throw Exception(Format(u"page too large at %d dpi", FDpi));
    }
    FSurface.Raster()->Image()->Clear(0xFFFFFF);
    return &FSurface;
  }

  void EndPage(TQuarnPhyPage* APage, bool ALast) override {
    const os::Image32& painted = *FSurface.Raster()->Image();
    // Reading a pixel brings the picture's memory up to date with what was drawn on it.
    painted.Pixel(0, 0);
    FOutputs.push_back(std::make_unique<TQuarnOutputFile>(PageFile(FDir, APage->Index() + 1)));
    FEncoders.Add(painted, FOutputs.back().get());
    // The last page keeps its rows: the document's pages stay whole for the caller.
    if (!ALast) APage->ReleasePaintedRows();
  }

  void Close() override { FEncoders.Finish(); }

 private:
  TQuarnGDIRaster& FSurface;
  int32_t FDpi;
  const std::string& FDir;
  TPngEncoders& FEncoders;
  std::vector<std::unique_ptr<TQuarnOutputFile>>& FOutputs;
};

}  // namespace

int32_t QuarnRenderPages(TQuarnLogDocEditor* ADoc, const std::string& AOutDir,
                         const TQuarnRenderOptions& AOptions) {
  TQuarnLogDocument* model = ADoc->LayoutModel();
  const int32_t dpi = AOptions.Dpi;
  // The document is laid out once in PDF units, measured as the PDF export measures, and drawn at
  // the resolution asked: the pages and their breaks are the PDF's at every resolution.
  TQuarnGDIRaster g(dpi);
  TQuarnSEP* first = model ? QuarnFirstSection(model) : nullptr;
  const int32_t pw = QuarnPdfPageExtent(first ? first->GetPageWidth() : 595);
  const int32_t ph = QuarnPdfPageExtent(first ? first->GetPageHeight() : 842);
  try {
    g.SetSize(pw, ph);
  } catch (const EOutOfResources&) {
    throw Exception(Format(u"page too large at %d dpi", dpi));
  }
  // Pictures take the sizes the export gives them; those sized only for this run lose it again.
  std::vector<TQuarnBitmap*> placeholders;
  struct Unsize {
    std::vector<TQuarnBitmap*>& List;
    ~Unsize() {
      for (TQuarnBitmap* b : List) b->SetWidth(0), b->SetHeight(0);
    }
  } unsize{placeholders};
  QuarnSizePictureRuns(ADoc, placeholders);
  TQuarnPageLoop loop(ADoc, &g);
  loop.SetRange(AOptions.FirstPage, AOptions.LastPage);
  // The whole document is painted page by page as it is laid out (each page once final); a range
  // is checked against the document's pages first.
  const bool whole = AOptions.FirstPage <= 1 && AOptions.LastPage == INT32_MAX;
  if (!whole) {
    loop.Paginate(pw, ph);
    const int32_t count = loop.PageCount();
    if (AOptions.FirstPage > count) {
      // Nothing is painted, and the layout was made for this run only.
      ADoc->SetDirty(true);
      const int32_t last = AOptions.LastPage == INT32_MAX ? count : AOptions.LastPage;
      throw Exception(
          Format(u"page range %d-%d is empty (the document has %d pages)", AOptions.FirstPage, last, count));
    }
  }

  // The folders this run makes, deepest first, so that a failed run takes them away again.
  std::vector<std::filesystem::path> made;
  for (std::filesystem::path p = AOutDir; !p.empty() && !std::filesystem::exists(p); p = p.parent_path()) {
    made.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::error_code ec;
  std::filesystem::create_directories(AOutDir, ec);
  if (ec || !std::filesystem::is_directory(AOutDir)) {
    ADoc->SetDirty(true);
    throw Exception(Utf8ToUtf16("Cannot create folder \"" + AOutDir + "\": " + ec.message()));
  }

  // Each page is written beside its name; all are renamed together once every page is written,
  // so the run puts its pages there whole or not at all, and pages from an earlier run stay as
  // they were when this one fails.
  std::vector<std::unique_ptr<TQuarnOutputFile>> outputs;
  // A failed run (a full disk) leaves neither its pages nor the folders it made.
  auto undo = [&] {
    std::error_code ignored;
    for (const std::unique_ptr<TQuarnOutputFile>& out : outputs)
      if (out->Committed()) std::filesystem::remove(out->FileName(), ignored);
    // The pages not renamed yet take their temporaries with them.
    outputs.clear();
    for (const std::filesystem::path& p : made) std::filesystem::remove(p, ignored);
  };
  int32_t written = 0;
  {
    TPngEncoders encoders;
    TPngPageSink sink(g, dpi, AOutDir, encoders, outputs);
    try {
      written = whole ? loop.PaginateAndPaint(pw, ph, sink) : loop.Paint(sink);
    } catch (...) {
      // The workers finish or drop what they hold before the files they write to go.
      encoders.Stop(true);
      undo();
      throw;
    }
  }
  std::vector<TQuarnOutputFile*> commit;
  for (const std::unique_ptr<TQuarnOutputFile>& out : outputs) commit.push_back(out.get());
  try {
    TQuarnOutputFile::CommitAll(commit);
  } catch (...) {
    undo();
    throw;
  }
  return written;
}

}  // namespace quarn
