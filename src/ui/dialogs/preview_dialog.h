// The print preview window (pages of a document, printed with "Print") and the print set-up it
// opens ("Printer setup"): one of the system's print queues with its copies, pages, sides, paper
// and tray, or the printer's PDF/PNG file target.
#pragma once

#include <string>
#include <vector>

#include "os/print/print_queues.h"
#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnLogDocEditor;
class TQuarnPreviewVcl;
class TQuarnPrinter;
}  // namespace quarn

namespace quarn::ui {

class TfrmQuarnPrintSetup : public TQuarnDialogForm {
 public:
  TfrmQuarnPrintSetup();
  // The first entry of the printer list: the printer's file target.
  static constexpr const char16_t* kFileTarget = u"PDF or PNG file";
  // Lists the system's queues after the file target and shows the current destination
  // (QuarnPrintDestination, else the file target); on OK "Print" goes to the chosen queue with the
  // chosen options, or writes the file named. False on Cancel or for a printer that cannot write
  // files.
  bool Execute(TQuarnPrinter* APrinter);

 protected:
  bool CanCloseOk() override;

 private:
  void PrinterChange();
  std::string Queue() const;
  std::vector<os::TQueueMedia> FMedia;
  std::vector<std::string> FTrays;
  int32_t FMaxCopies = 9999;
};

class TFrmPreview : public TQuarnDialogForm {
 public:
  TFrmPreview();
  ~TFrmPreview() override;
  void Execute(TQuarnLogDocEditor* ADoc);
  TQuarnPreviewVcl* Preview() const { return FPreview; }
  // The pages the last "Print" printed, or the job's number when it went to a queue (0 when it
  // failed; the message said why).
  int32_t PrintedPages() const { return FPrinted; }

 private:
  void PrintClick();
  TQuarnPreviewVcl* FPreview = nullptr;
  int32_t FPrinted = 0;
};

}  // namespace quarn::ui
