#include "ui/dialogs/print_queue.h"

#include <stdlib.h>

#include <filesystem>

#include "base/exception.h"
#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "pdf_export/write_pdf.h"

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
  TJobFolder(const TJobFolder&) = delete;
  TJobFolder& operator=(const TJobFolder&) = delete;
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
  options.PageRanges = os::CheckPageRanges(AOptions.PageRanges, pages);
  return os::PrintPdfFile(AQueue, pdf, options);
}

int32_t QuarnPrintDocument(TQuarnLogDocEditor* ADoc) {
  const TQuarnPrintDestination& d = QuarnPrintDestination();
  if (!d.Queue.empty()) return QuarnPrintOnQueue(ADoc, d.Queue, d.Options);
  TQuarnPrintVcl print(nullptr);
  print.SetDocument(ADoc);
  return print.Print();
}

}  // namespace quarn::ui
