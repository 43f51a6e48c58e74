#include "pdf_export/render_pages.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/output_file.h"
#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/phy_pages.h"
#include "model/document/log_document.h"
#include "model/props/sep.h"
#include "os/draw/image32.h"
#include "os/draw/page_file.h"
#include "pdf_export/write_pdf.h"
#include "platform/gdi_win.h"

namespace quarn {

namespace {

std::string PageFile(const std::string& ADir, int32_t APage) {
  char name[32];
  std::snprintf(name, sizeof name, "/page-%04d.png", APage);
  return ADir + name;
}

}  // namespace

int32_t QuarnRenderPages(TQuarnLogDocEditor* ADoc, const std::string& AOutDir,
                         const TQuarnRenderOptions& AOptions) {
  TQuarnLogDocument* model = ADoc->LayoutModel();
  const int32_t dpi = AOptions.Dpi;
  TQuarnGDIWin g;
  // The surface's resolution is its device's times the zoom.
  g.SetZoom(1.0);
  g.SetZoom(double(dpi) / g.PixelsPerInchX());
  TQuarnPrintVcl print(nullptr);
  bool areaSaved = false;
  // Each picture takes the size of its page's section, as the PDF export's pages do, so a landscape
  // section is drawn whole; the print component lays the next page out on that size.
  auto sizeFor = [&](TQuarnSEP* ASEP) {
    const double pw = QuarnPdfPageExtent(ASEP ? ASEP->GetPageWidth() : 595) / 72.0 * dpi;
    const double ph = QuarnPdfPageExtent(ASEP ? ASEP->GetPageHeight() : 842) / 72.0 * dpi;
    const int32_t w = int32_t(pw + 0.5), h = int32_t(ph + 0.5);
    if (w == g.Width() && h == g.Height()) return;
    // The surface keeps its size while it prints; it is let go of that state for the change.
    const bool printing = g.Printing();
    g.SetPrinting(false);
    try {
      g.SetSize(w, h);
    } catch (const EOutOfResources&) {
      g.SetPrinting(printing);
      throw Exception(Format(u"page too large at %d dpi", dpi));
    }
    g.SetPrinting(printing);
    if (areaSaved) {
      print._RestoreArea();
      print._SaveArea(g.Width(), g.Height(), &g);
    }
  };
  sizeFor(model ? QuarnFirstSection(model) : nullptr);
  // The folders this run makes, deepest first, so that a failed run takes them away again.
  std::vector<std::filesystem::path> made;
  for (std::filesystem::path p = AOutDir; !p.empty() && !std::filesystem::exists(p); p = p.parent_path()) {
    made.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::error_code ec;
  std::filesystem::create_directories(AOutDir, ec);
  if (ec || !std::filesystem::is_directory(AOutDir))
    throw Exception(Utf8ToUtf16("Cannot create folder \"" + AOutDir + "\": " + ec.message()));

  // Pages are painted as printed: the printer's new-page request writes the page just painted.
  int32_t page = AOptions.FirstPage, written = 0;
  // Each page is written beside its name; all are renamed together once every page is written,
  // so the run puts its pages there whole or not at all, and pages from an earlier run stay as
  // they were when this one fails.
  std::vector<std::unique_ptr<TQuarnOutputFile>> outputs;
  auto flush = [&] {
    outputs.push_back(std::make_unique<TQuarnOutputFile>(PageFile(AOutDir, page)));
    os::WritePngOutput(*g.Image(), *outputs.back());
    ++written;
    ++page;
    TQuarnPhyPages* pages = ADoc->LayoutPages();
    if (pages && page - 1 < pages->Count()) sizeFor(pages->GetItems(page - 1)->SEP());
    g.Image()->Clear(0xFFFFFF);
  };
  // A failed run (a full disk) leaves neither its pages nor the folders it made.
  auto undo = [&] {
    std::error_code ignored;
    for (const std::unique_ptr<TQuarnOutputFile>& out : outputs)
      if (out->Committed()) std::filesystem::remove(out->FileName(), ignored);
    // The pages not renamed yet take their temporaries with them.
    outputs.clear();
    for (const std::filesystem::path& p : made) std::filesystem::remove(p, ignored);
  };
  TQuarnPrinterPDF printer;
  // A page written is painted for good: its rows are let go, so a long document does not keep
  // every page's rows until its last page.
  printer.SetOnNewPage([&](TQuarnPrinter*) {
    const int32_t painted = page - 1;
    flush();
    if (TQuarnPhyPages* pages = ADoc->LayoutPages(); pages && painted >= 0 && painted < pages->Count())
      pages->GetItems(painted)->ReleasePaintedRows();
  });
  TQuarnPrinter* previous = G_QuarnPrinter;
  G_QuarnPrinter = &printer;
  int32_t count = 0;
  print.SetDocument(ADoc);
  print.SetFirstPage(AOptions.FirstPage);
  print.SetLastPage(AOptions.LastPage);
  print._SaveArea(g.Width(), g.Height(), &g);
  areaSaved = true;
  g.SetPrinting(true);
  try {
    const int32_t painted = print.Print(&g);
    TQuarnPhyPages* pages = ADoc->LayoutPages();
    count = pages ? pages->Count() : 0;
    if (painted > 0) flush();
  } catch (...) {
    print._RestoreArea();
    G_QuarnPrinter = previous;
    undo();
    throw;
  }
  print._RestoreArea();
  G_QuarnPrinter = previous;
  if (AOptions.FirstPage > count) {
    undo();
    const int32_t last = AOptions.LastPage == INT32_MAX ? count : AOptions.LastPage;
    throw Exception(
        Format(u"page range %d-%d is empty (the document has %d pages)", AOptions.FirstPage, last, count));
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
