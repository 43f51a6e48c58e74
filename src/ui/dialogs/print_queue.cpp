#include "ui/dialogs/print_queue.h"

#include <stdlib.h>

#include <filesystem>

#include "base/exception.h"
#include "base/no_copy.h"
#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "model/props/sep.h"
#include "model/platform/platform_classes.h"
#include "pdf_export/write_pdf.h"
#include "platform/printer.h"
#include "ui/dialogs/preview_dialog.h"

namespace quarn::ui {

namespace {

// A folder of our own for the job's file, removed with everything in it.
class TJobFolder {
 public:
  TJobFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarn-print-XXXXXX";
    if (!mkdtemp(pattern.data())) throw os::EPrintError("cannot make a temporary folder for the print job");
    FPath = pattern;
  }
  ~TJobFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  QUARN_NO_COPY(TJobFolder);
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace

TQuarnPrintDestination& QuarnPrintDestination() {
  static TQuarnPrintDestination destination;
  return destination;
}

int32_t QuarnPrintOnQueue(TQuarnLogDocEditor* ADoc, const std::string& AQueue,
                          const os::TPrintJobOptions& AOptions) {
  if (!ADoc) throw os::EPrintError("nothing to print");
  // Problems of the queue are told before the document is laid out for it.
  os::CheckPrintJob(AQueue, AOptions);
  TJobFolder folder;
  const std::string pdf = folder.Path() + "/job.pdf";
  int32_t pages = 0;
  {
    TQuarnWritePDF writer;
    writer.SetDocument(ADoc);
    writer.SaveToFile(Utf8ToUtf16(pdf));
    pages = writer.PageCount();
  }
  os::TPrintJobOptions options = AOptions;
  // The queue lists the job under the document's name, not the temporary file's.
  if (options.Title.empty()) options.Title = DocumentTitle(ADoc);
  options.PageRanges = os::CheckPageRanges(AOptions.PageRanges, pages);
  return os::PrintPdfFile(AQueue, pdf, options);
}

std::string DocumentTitle(TQuarnLogDocEditor* ADoc) {
  const UString name = ADoc && ADoc->DocumentProps() ? ADoc->DocumentProps()->Filename() : UString();
  const std::string leaf = std::filesystem::path(Utf16ToUtf8(name)).filename().string();
  return leaf.empty() ? std::string("Untitled") : leaf;
}

bool QuarnPrintToFileTarget() {
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
  return QuarnPrintDestination().Queue.empty() && printer && !printer->FileName().empty();
}

int32_t QuarnPrintDocument(TQuarnLogDocEditor* ADoc) {
  const TQuarnPrintDestination& d = QuarnPrintDestination();
  // Until a queue or a file is chosen, a print goes to the print server's default queue (which
  // says so when there is none): the printer alone has no device to draw on.
  if (!QuarnPrintToFileTarget()) return QuarnPrintOnQueue(ADoc, d.Queue, d.Options);
  TQuarnPrintVcl print(nullptr);
  print.SetDocument(ADoc);
  return print.Print();
}

int32_t QuarnPrintWithDialog(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return 0;
  TfrmQuarnPrintSetup dialog;
  if (!dialog.Execute(G_QuarnPrinter)) return 0;
  return QuarnPrintDocument(ADoc);
}

}  // namespace quarn::ui
