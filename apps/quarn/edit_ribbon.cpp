#include "edit_ribbon.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>

#include "base/ustring.h"
#include "os/toolkit/dialogs.h"
#include "os/toolkit/headless_host.h"
#include "ui/actions/actions.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/writer_ribbon.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace quarn {

using namespace os::toolkit;

TEditRibbon::TEditRibbon(TForm& AForm) : FForm(AForm) {
  FRibbon = new TQuarnRibbon(&AForm);
  FRibbon->SetName(u"Ribbon");
  FRibbon->SetParent(&AForm);
  // An action that fails (a file that cannot be read, a printer error) is reported, and editing
  // goes on.
  FRibbon->SetOnActionError(
      [](const std::exception& AError) { MessageDlg(U(AError.what()), mtError, {mbOK}); });
}

void TEditRibbon::Bind(TQuarnWriter& AWriter, const std::string& AFile, std::function<bool()> ASave,
                       std::function<bool()> ASaveAs, std::function<bool()> AModified,
                       std::function<void(const std::string&)> AOpened) {
  FList = new TQuarnActionList(&FForm);
  FList->SetName(u"QuarnActions");
  AWriter.SetQuarnActionList(FList);
  CreateQuarnActions(*FList, &FForm);
  auto* save = new TAction(&FForm);
  save->SetCaption(u"Save");
  save->SetOnExecute([ASave](TBasicAction*) {
    if (ASave) ASave();
  });
  auto* saveAs = new TAction(&FForm);
  saveAs->SetCaption(u"Save As");
  saveAs->SetOnExecute([ASaveAs](TBasicAction*) {
    if (ASaveAs) ASaveAs();
  });
  // A recent file chosen in the application menu is loaded into the writer.
  auto* recent = new TAction(&FForm);
  recent->SetCaption(u"Recent");
  TQuarnRibbon* ribbon = FRibbon;
  TQuarnWriter* writer = &AWriter;
  // Loading another file replaces the document: unsaved changes are offered for saving first
  // (Cancel, or a save that fails, keeps the document).
  auto mayLeave = [ASave, AModified]() -> bool {
    if (!AModified || !AModified()) return true;
    const TModalResult answer =
        MessageDlg(u"Save changes before opening another file?", mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrNo) return true;
    return answer == mrYes && ASave && ASave();
  };
  recent->SetOnExecute([ribbon, writer, mayLeave](TBasicAction*) {
    const UString name = ribbon->MRUString();
    if (!name.empty() && mayLeave()) writer->LoadFromFile(name);
  });
  auto* open = new TAction(&FForm);
  open->SetCaption(u"Open");
  TAction* fileOpen = FindQuarnAction(*FList, u"TQuarnActionFileOpen");
  open->SetOnExecute([fileOpen, mayLeave](TBasicAction*) {
    if (fileOpen && mayLeave()) fileOpen->Execute();
  });
  FOpen = open;
  BuildWriterRibbon(*FRibbon, *FList, save, open, saveAs);
  FRibbon->SetMRUAction(recent);
  if (!AFile.empty()) FRibbon->AddMRU(U(AFile));
  // The font captions and toggles show the caret's state from the start.
  AWriter.Editor()->UpdateUI();
  // For scripts that drive the window: the tabs and buttons in window pixels, one per line.
  if (const char* layout = std::getenv("QUARN_RIBBON_LAYOUT"); layout && *layout && FRibbon->Host())
    WriteLayout(layout);
  // Whichever way another file came in (Open, a recent file), the host saves to it from now on
  // and the recent list learns it.
  auto known = std::make_shared<std::string>(AFile);
  std::weak_ptr<void> alive = ribbon->AliveToken();
  AWriter.Editor()->AddCmdListener([known, alive, ribbon, writer, AOpened](void*, TQuarnCommand, bool&) {
    const std::string now = S(writer->GetFilename());
    if (now.empty() || now == *known || alive.expired()) return;
    *known = now;
    ribbon->AddMRU(U(now));
    if (AOpened) AOpened(now);
  });
}

void TEditRibbon::Opened(const std::string& AFile) {
  if (FRibbon && !AFile.empty()) FRibbon->AddMRU(U(AFile));
}

bool TEditRibbon::ShortCut(int32_t AKey, TShiftState AShift) {
  if (!FList || (AShift & ssAlt)) return false;
  const bool ctrl = (AShift & ssCtrl) != 0, shift = (AShift & ssShift) != 0;
  const char16_t* name = nullptr;
  TAction* action = nullptr;
  if (ctrl && !shift && (AKey == 'F' || AKey == 'f'))
    name = u"TQuarnActionFind";
  else if (ctrl && !shift && (AKey == 'H' || AKey == 'h'))
    name = u"TQuarnActionReplace";
  else if (!ctrl && !shift && AKey == vkF1 + 2)
    name = u"TQuarnActionFindNext";
  else if (ctrl && !shift && (AKey == 'O' || AKey == 'o'))
    action = FOpen;
  if (name) action = FindQuarnAction(*FList, name);
  if (!action) return false;
  FRibbon->Guard([action] { action->Execute(); });
  return true;
}

void TEditRibbon::WriteLayout(const std::string& APath) const {
  Canvas& canvas = FRibbon->Host()->WindowCanvas();
  FRibbon->Setup(canvas);
  FRibbon->Calc(canvas);
  std::ofstream out(APath, std::ios::trunc);
  auto rect = [&](const std::string& AName, const TRect& ARect) {
    const TPoint p = FRibbon->ToWindow(ARect.Left, ARect.Top);
    out << AName << ' ' << p.X << ' ' << p.Y << ' ' << ARect.Width() << ' ' << ARect.Height() << '\n';
  };
  TQuarnRibbonTabs* tabs = FRibbon->Pages()->Tabs();
  for (int32_t i = 0; i < tabs->Count(); ++i)
    rect("tab:" + S(tabs->Items(i)->Caption()), tabs->Items(i)->Rect());
  for (int32_t p = 0; p < FRibbon->Pages()->Count(); ++p) {
    TQuarnRibbonGroups* groups = FRibbon->Pages()->Items(p)->Groups();
    for (int32_t g = 0; g < groups->Count(); ++g)
      for (TQuarnRibbonButtons* list : {groups->Items(g)->LargeButtons(), groups->Items(g)->SmallButtons()})
        for (int32_t b = 0; b < list->Count(); ++b) {
          TQuarnRibbonButton* button = list->Items(b);
          if (button->Name().empty()) continue;
          rect("button:" + S(button->Name()), button->Rect());
          if (button->SplitButton()) rect("split:" + S(button->Name()), button->SplitButton()->Rect());
        }
  }
  out << "menurow " << 2 * FRibbon->RowHeight() << '\n';
  out << "comborow " << FRibbon->TextHeight() + 2 << '\n';
}

}  // namespace quarn
