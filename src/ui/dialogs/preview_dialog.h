// The print preview window (pages of a document, printed whole with "Print") and the print set-up
// it opens ("Printer setup"): the printer of this system writes its jobs to a PDF file.
#pragma once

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
  // Shows the printer's target file; on OK the printer writes its next jobs there. False on
  // Cancel or for a printer that cannot write files.
  bool Execute(TQuarnPrinter* APrinter);

 protected:
  bool CanCloseOk() override;
};

class TFrmPreview : public TQuarnDialogForm {
 public:
  TFrmPreview();
  ~TFrmPreview() override;
  void Execute(TQuarnLogDocEditor* ADoc);
  TQuarnPreviewVcl* Preview() const { return FPreview; }
  // The pages the last "Print" printed (0 when it failed; the message said why).
  int32_t PrintedPages() const { return FPrinted; }

 private:
  void PrintClick();
  TQuarnPreviewVcl* FPreview = nullptr;
  int32_t FPrinted = 0;
};

}  // namespace quarn::ui
