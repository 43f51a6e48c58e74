#include "ui/dialogs/preview_dialog.h"

#include <filesystem>

#include "base/exception.h"
#include "components/preview_vcl.h"
#include "model/platform/platform_classes.h"
#include "platform/printer.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

constexpr TDlgControl kSetupControls[] = {
    {u"lblFile", TDlgKind::Label, u"PDF file", 12, 12, 300, 16, -1},
    {u"edFile", TDlgKind::Edit, nullptr, 12, 30, 330, 22, 0},
    {u"btnFile", TDlgKind::Button, u"...", 346, 30, 26, 22, 1},
    {u"btnOk", TDlgKind::OkButton, u"OK", 214, 70, 75, 26, 2},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 297, 70, 75, 26, 3},
};

}  // namespace

TfrmQuarnPrintSetup::TfrmQuarnPrintSetup() : TQuarnDialogForm(u"Print", 384, 106, kSetupControls) {
  SetPosition(poOwnerFormCenter);
  Get<TButton>(u"btnFile")->SetOnClick([this](TControl*) {
    TOpenDialog dlg(nullptr);
    dlg.SetFileMustExist(false);
    dlg.SetFilter(u"PDF files (*.pdf)|*.pdf|All files (*.*)|*.*");
    dlg.SetFileName(Utf16ToUtf8(Get<TEdit>(u"edFile")->Text()));
    if (dlg.Execute()) Get<TEdit>(u"edFile")->SetText(Utf8ToUtf16(dlg.FileName()));
  });
  SetActiveControl(Get<TEdit>(u"edFile"));
}

bool TfrmQuarnPrintSetup::CanCloseOk() {
  const std::filesystem::path path(Utf16ToUtf8(Get<TEdit>(u"edFile")->Text()));
  if (path.empty() || !path.has_filename()) {
    MessageDlg(u"File name is missing.", mtError, {mbOK});
    return false;
  }
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    MessageDlg(u"Folder not found: " + Utf8ToUtf16(dir.string()), mtError, {mbOK});
    return false;
  }
  return true;
}

bool TfrmQuarnPrintSetup::Execute(TQuarnPrinter* APrinter) {
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(APrinter);
  if (!printer) return false;
  Get<TEdit>(u"edFile")->SetText(Utf8ToUtf16(printer->FileName()));
  if (Run() != mrOk) return false;
  printer->SetFileName(Utf16ToUtf8(Get<TEdit>(u"edFile")->Text()));
  return true;
}

namespace {

constexpr TDlgControl kPreviewControls[] = {
    {u"pnlTop", TDlgKind::Panel, nullptr, 0, 0, 100, 34, -1},
    {u"btnClose", TDlgKind::CancelButton, u"Close", 4, 4, 80, 26, 0, u"pnlTop"},
    {u"btnPrinterSetup", TDlgKind::Button, u"Printer setup", 88, 4, 100, 26, 1, u"pnlTop"},
    {u"btnPrint", TDlgKind::Button, u"Print", 192, 4, 80, 26, 2, u"pnlTop"},
};

}  // namespace

TFrmPreview::TFrmPreview() : TQuarnDialogForm(u"Preview", 800, 600, kPreviewControls) {
  Get<TPanel>(u"pnlTop")->SetAlign(alTop);
  FPreview = new TQuarnPreviewVcl(this, this);
  FPreview->SetName(u"Preview");
  FPreview->SetAlign(alClient);
  Get<TButton>(u"btnPrinterSetup")->SetOnClick([](TControl*) {
    TfrmQuarnPrintSetup dlg;
    dlg.Execute(G_QuarnPrinter);
  });
  Get<TButton>(u"btnPrint")->SetOnClick([this](TControl*) { PrintClick(); });
}

TFrmPreview::~TFrmPreview() = default;

// A print that cannot be done (no printer, no target file, nothing to print) says why; the
// preview stays open.
void TFrmPreview::PrintClick() {
  FPrinted = 0;
  TQuarnPrintVcl print(nullptr);
  print.SetDocument(FPreview->Document());
  try {
    FPrinted = print.Print();
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, {mbOK});
  } catch (const std::exception& e) {
    MessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK});
  }
}

void TFrmPreview::Execute(TQuarnLogDocEditor* ADoc) {
  FPreview->SetDocument(ADoc);
  Run();
  FPreview->SetDocument(nullptr);
}

}  // namespace quarn::ui
