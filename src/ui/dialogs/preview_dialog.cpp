#include "ui/dialogs/preview_dialog.h"

#include <algorithm>
#include <filesystem>

#include "base/exception.h"
#include "base/format.h"
#include "components/preview_vcl.h"
#include "model/platform/platform_classes.h"
#include "platform/printer.h"
#include "ui/dialogs/print_queue.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

constexpr TDlgControl kSetupControls[] = {
    {u"lblPrinter", TDlgKind::Label, u"Printer", 12, 14, 70, 16, -1},
    {u"cbPrinter", TDlgKind::ComboList, nullptr, 90, 10, 282, 22, 0},
    {u"lblFile", TDlgKind::Label, u"PDF file", 12, 46, 70, 16, -1},
    {u"edFile", TDlgKind::Edit, nullptr, 90, 42, 252, 22, 1},
    {u"btnFile", TDlgKind::Button, u"...", 346, 42, 26, 22, 2},
    {u"lblCopies", TDlgKind::Label, u"Copies", 12, 78, 70, 16, -1},
    {u"edCopies", TDlgKind::Edit, nullptr, 90, 74, 60, 22, 3},
    {u"lblPages", TDlgKind::Label, u"Pages", 170, 78, 50, 16, -1},
    {u"edPages", TDlgKind::Edit, nullptr, 226, 74, 146, 22, 4},
    {u"lblSides", TDlgKind::Label, u"Sides", 12, 110, 70, 16, -1},
    {u"cbSides", TDlgKind::ComboList, u"One side\nBoth sides, long edge\nBoth sides, short edge", 90, 106,
     282, 22, 5},
    {u"lblPaper", TDlgKind::Label, u"Paper", 12, 142, 70, 16, -1},
    {u"cbPaper", TDlgKind::ComboList, nullptr, 90, 138, 130, 22, 6},
    {u"lblTray", TDlgKind::Label, u"Tray", 232, 142, 40, 16, -1},
    {u"cbTray", TDlgKind::ComboList, nullptr, 272, 138, 100, 22, 7},
    {u"btnOk", TDlgKind::OkButton, u"OK", 214, 178, 75, 26, 8},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 297, 178, 75, 26, 9},
};

constexpr const char16_t* kQueueDefault = u"(printer's default)";

}  // namespace

TfrmQuarnPrintSetup::TfrmQuarnPrintSetup() : TQuarnDialogForm(u"Print", 384, 214, kSetupControls) {
  SetPosition(poOwnerFormCenter);
  Get<TButton>(u"btnFile")->SetOnClick([this](TControl*) {
    BrowseFileInto(Get<TEdit>(u"edFile"), true, u"PDF files (*.pdf)|*.pdf|All files (*.*)|*.*");
  });
  Get<TComboBox>(u"cbPrinter")->SetOnChange([this](TControl*) { PrinterChange(); });
  SetActiveControl(Get<TEdit>(u"edFile"));
}

std::string TfrmQuarnPrintSetup::Queue() const {
  auto* printers = Get<TComboBox>(u"cbPrinter");
  const int32_t i = printers->ItemIndex();
  if (i <= 0) return std::string();
  // Entries are the queue's name, the default one followed by " (default)".
  UString name = printers->Items()[i];
  const UString mark = u" (default)";
  if (name.size() > mark.size() && name.ends_with(mark)) name.resize(name.size() - mark.size());
  return Utf16ToUtf8(name);
}

// The file fields serve the file target, the job fields a queue; a queue's paper sizes and trays
// are asked of it when it is chosen.
void TfrmQuarnPrintSetup::PrinterChange() {
  const std::string queue = Queue();
  const bool file = queue.empty();
  for (const char16_t* name : {u"edFile", u"btnFile"}) Get<TControl>(name)->SetEnabled(file);
  for (const char16_t* name : {u"edCopies", u"edPages", u"cbSides", u"cbPaper", u"cbTray"})
    Get<TControl>(name)->SetEnabled(!file);
  auto* paper = Get<TComboBox>(u"cbPaper");
  auto* tray = Get<TComboBox>(u"cbTray");
  paper->Items().Clear();
  tray->Items().Clear();
  FMedia.clear();
  FTrays.clear();
  FMaxCopies = 9999;
  if (file) return;
  os::TQueueCapabilities caps;
  try {
    caps = os::QueueCapabilities(queue);
  } catch (const std::exception& e) {
    MessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK});
    return;
  }
  FMedia = caps.Media;
  FTrays = caps.Trays;
  FMaxCopies = std::max(1, caps.MaxCopies);
  paper->Items().Add(kQueueDefault);
  for (const os::TQueueMedia& m : FMedia) paper->Items().Add(Utf8ToUtf16(m.Name));
  tray->Items().Add(kQueueDefault);
  for (const std::string& t : FTrays) tray->Items().Add(Utf8ToUtf16(t));
  const os::TPrintJobOptions& chosen = QuarnPrintDestination().Options;
  int32_t p = 0, t = 0;
  for (size_t i = 0; i < FMedia.size(); ++i)
    if (FMedia[i].Name == chosen.Media) p = int32_t(i) + 1;
  for (size_t i = 0; i < FTrays.size(); ++i)
    if (FTrays[i] == chosen.Tray) t = int32_t(i) + 1;
  paper->SetItemIndex(p);
  tray->SetItemIndex(t);
  Get<TComboBox>(u"cbSides")->SetEnabled(caps.TwoSided);
  if (!caps.TwoSided) Get<TComboBox>(u"cbSides")->SetItemIndex(0);
}

bool TfrmQuarnPrintSetup::CanCloseOk() {
  if (!Queue().empty()) {
    double copies = 0;
    const UString text = Get<TEdit>(u"edCopies")->Text();
    if (!ParseDialogPlainNumber(text, copies) || copies < 1 || copies > FMaxCopies ||
        copies != double(int32_t(copies))) {
      MessageDlg(Format(u"Copies: enter a whole number from 1 to %d.", FMaxCopies), mtError, {mbOK});
      return false;
    }
    try {
      os::CheckPageRanges(Utf16ToUtf8(Get<TEdit>(u"edPages")->Text()), 0);
    } catch (const std::exception& e) {
      MessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK});
      return false;
    }
    return true;
  }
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
  TQuarnPrintDestination& destination = QuarnPrintDestination();
  auto* printers = Get<TComboBox>(u"cbPrinter");
  printers->Items().Clear();
  printers->Items().Add(kFileTarget);
  // The chosen queue, else the file target when it names a file, else the default queue.
  int32_t chosen = 0;
  const bool fileTarget = QuarnPrintToFileTarget();
  // Without a print server the list holds the file target alone.
  std::vector<os::TPrintQueue> queues;
  try {
    if (os::PrintingAvailable()) queues = os::PrintQueues();
  } catch (const os::EPrintError&) {}
  for (const os::TPrintQueue& q : queues) {
    printers->Items().Add(Utf8ToUtf16(q.Name) + (q.IsDefault ? u" (default)" : u""));
    if (destination.Queue.empty() ? q.IsDefault && !fileTarget : q.Name == destination.Queue)
      chosen = printers->Items().Count() - 1;
  }
  printers->SetItemIndex(chosen);
  Get<TEdit>(u"edFile")->SetText(Utf8ToUtf16(printer->FileName()));
  Get<TEdit>(u"edCopies")->SetText(IntToStr(destination.Options.Copies));
  Get<TEdit>(u"edPages")->SetText(Utf8ToUtf16(destination.Options.PageRanges));
  Get<TComboBox>(u"cbSides")->SetItemIndex(int32_t(destination.Options.Sides));
  PrinterChange();
  if (Run() != mrOk) return false;
  const std::string queue = Queue();
  if (queue.empty()) {
    destination.Queue.clear();
    printer->SetFileName(Utf16ToUtf8(Get<TEdit>(u"edFile")->Text()));
    return true;
  }
  destination.Queue = queue;
  os::TPrintJobOptions& o = destination.Options;
  double copies = 1;
  ParseDialogPlainNumber(Get<TEdit>(u"edCopies")->Text(), copies);
  o.Copies = int32_t(copies);
  o.PageRanges = os::CheckPageRanges(Utf16ToUtf8(Get<TEdit>(u"edPages")->Text()), 0);
  o.Sides = os::TPrintSides(std::clamp(Get<TComboBox>(u"cbSides")->ItemIndex(), 0, 2));
  const int32_t p = Get<TComboBox>(u"cbPaper")->ItemIndex();
  o.Media = p >= 1 && size_t(p) <= FMedia.size() ? FMedia[size_t(p) - 1].Name : std::string();
  const int32_t t = Get<TComboBox>(u"cbTray")->ItemIndex();
  o.Tray = t >= 1 && size_t(t) <= FTrays.size() ? FTrays[size_t(t) - 1] : std::string();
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
  try {
    FPrinted = QuarnPrintDocument(FPreview->Document());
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
