#include "ui/dialogs/find_replace_dialog.h"

#include "editor/editor.h"
#include "editor/selections.h"
#include "layout/log_phy_position.h"
#include "base/ustring.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "os/toolkit/dialogs.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

constexpr TDlgControl kControls[] = {
    {u"PageControl", TDlgKind::PageControl, nullptr, 0, 0, 587, 220, 0},
    {u"tsFind", TDlgKind::TabSheet, u"Find", 0, 0, 0, 0, 0, u"PageControl"},
    {u"tsReplace", TDlgKind::TabSheet, u"Replace", 0, 0, 0, 0, 1, u"PageControl"},
    {u"lblFindWhat", TDlgKind::Label, u"Find what:", 12, 16, 90, 16, -1, u"tsFind"},
    {u"edFindText", TDlgKind::Edit, nullptr, 110, 12, 450, 22, 0, u"tsFind"},
    {u"btnFindNext", TDlgKind::Button, u"Find next", 300, 150, 85, 26, 1, u"tsFind"},
    {u"btnFindAll", TDlgKind::Button, u"Find all", 200, 150, 85, 26, 2, u"tsFind"},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 470, 150, 85, 26, 3, u"tsFind"},
    {u"lblFindWhat2", TDlgKind::Label, u"Find what:", 12, 16, 90, 16, -1, u"tsReplace"},
    {u"edFindReplaceText", TDlgKind::Edit, nullptr, 110, 12, 450, 22, 0, u"tsReplace"},
    {u"lblReplaceWith", TDlgKind::Label, u"Replace with:", 12, 48, 90, 16, -1, u"tsReplace"},
    {u"edReplaceText", TDlgKind::Edit, nullptr, 110, 44, 450, 22, 1, u"tsReplace"},
    {u"btnReplace", TDlgKind::Button, u"Replace next", 200, 150, 85, 26, 2, u"tsReplace"},
    {u"btnReplaceAll", TDlgKind::Button, u"Replace all", 300, 150, 85, 26, 3, u"tsReplace"},
    {u"Button6", TDlgKind::CancelButton, u"Cancel", 470, 150, 85, 26, 4, u"tsReplace"},
    {u"cbWholeWordsOnly", TDlgKind::CheckBox, u"Find whole words only", 12, 232, 250, 20, 1},
    {u"cbWildcards", TDlgKind::CheckBox, u"Use wildcards", 12, 256, 250, 20, 2},
    {u"cbMatchCase", TDlgKind::CheckBox, u"Match case", 12, 280, 250, 20, 3},
    {u"lblSearch", TDlgKind::Label, u"Search", 330, 234, 60, 16, -1},
    {u"cbDirection", TDlgKind::ComboList, u"All\nDown", 400, 230, 160, 22, 4},
};

}  // namespace

TfrmFindReplace::TfrmFindReplace() : TQuarnDialogForm(u"Find and Replace", 587, 321, kControls) {
  TFont f = Font();
  f.Name = u"Tahoma";
  f.Size = 8;
  SetFont(f);
  Get<TButton>(u"btnFindNext")->SetDefault(true);
  Get<TButton>(u"btnReplace")->SetDefault(true);
  Get<TButton>(u"btnFindNext")->SetEnabled(false);
  Get<TButton>(u"btnFindAll")->SetEnabled(false);
  Get<TButton>(u"btnFindAll")->SetVisible(false);
  Get<TButton>(u"btnReplace")->SetEnabled(false);
  Get<TButton>(u"btnReplaceAll")->SetEnabled(false);
  // A step keeps the dialog open; "Find all" selects every match, which the dialog would hide.
  auto step = [this](TClicked AClicked) {
    return [this, AClicked](TControl*) {
      FClickedButton = AClicked;
      FStepped = true;
      Apply();
      if (AClicked == cbFindAll) SetModalResult(mrOk);
    };
  };
  Get<TButton>(u"btnFindNext")->SetOnClick(step(cbFind));
  Get<TButton>(u"btnFindAll")->SetOnClick(step(cbFindAll));
  Get<TButton>(u"btnReplace")->SetOnClick(step(cbReplace));
  Get<TButton>(u"btnReplaceAll")->SetOnClick(step(cbReplaceAll));
  Get<TEdit>(u"edFindText")->SetOnChange([this](TControl*) { FindTextChange(); });
  Get<TEdit>(u"edFindReplaceText")->SetOnChange([this](TControl*) { ReplaceTextChange(); });
  Get<TEdit>(u"edReplaceText")->SetOnChange([this](TControl*) { ReplaceTextChange(); });
}

// The two search boxes mirror each other; the guard keeps one change from echoing back.
void TfrmFindReplace::FindTextChange() {
  const UString text = Get<TEdit>(u"edFindText")->Text();
  Get<TButton>(u"btnFindNext")->SetEnabled(!text.empty());
  Get<TButton>(u"btnFindAll")->SetEnabled(!text.empty());
  if (FMirroring) return;
  FMirroring = true;
  Get<TEdit>(u"edFindReplaceText")->SetText(text);
  FMirroring = false;
}

void TfrmFindReplace::ReplaceTextChange() {
  const UString text = Get<TEdit>(u"edFindReplaceText")->Text();
  Get<TButton>(u"btnReplace")->SetEnabled(!text.empty());
  Get<TButton>(u"btnReplaceAll")->SetEnabled(!text.empty());
  if (FMirroring) return;
  FMirroring = true;
  Get<TEdit>(u"edFindText")->SetText(text);
  FMirroring = false;
}

bool TfrmFindReplace::Execute(TQuarnEditor* AEditor, bool AReplace) {
  if (!AEditor || !AEditor->FocusDoc()) return false;
  FEditor = AEditor;
  FClickedButton = cbNone;
  FStepped = false;
  TQuarnLogDocEditor* doc = AEditor->FocusDoc();
  TQuarnFindReplaceText* find = doc->FindReplace();
  auto* pages = Get<TPageControl>(u"PageControl");
  pages->SetActivePageIndex(AReplace ? 1 : 0);
  Get<TComboBox>(u"cbDirection")->SetItemIndex(0);
  UString findText = find->CurrFind();
  TQuarnSelections* sels = doc->Selections();
  if (sels->Count() > 0) {
    TQuarnLogSelection* last = sels->GetItems(sels->Count() - 1);
    if (last->Valid() && !last->IsEmpty() && last->SamePara()) findText = last->GetPlainText();
  }
  Get<TEdit>(u"edFindText")->SetText(findText);
  Get<TEdit>(u"edReplaceText")->SetText(find->CurrReplace());
  Get<TEdit>(u"edFindText")->SelectAll();
  Get<TEdit>(u"edFindReplaceText")->SelectAll();
  Get<TCheckBox>(u"cbMatchCase")->SetChecked(find->GetOptMatchCase());
  Get<TCheckBox>(u"cbWholeWordsOnly")->SetChecked(find->GetOptWholeWordsOnly());
  Get<TCheckBox>(u"cbWildcards")->SetChecked(find->GetOptWildcards());
  SetActiveControl(Get<TEdit>(AReplace ? u"edFindReplaceText" : u"edFindText"));
  Run();
  return FStepped;
}

UString NotFoundMessage(const UString& AText) { return u"\"" + AText + u"\" was not found in the document."; }

bool FindNextWrapping(TQuarnEditor* AEditor, bool AWrap) {
  TQuarnLogDocEditor* doc = AEditor->FocusDoc();
  TQuarnFindReplaceText* find = doc->FindReplace();
  if (find->FindNext()) {
    AEditor->CommandUI(oqcSelectSelection, TQuarnCommandValue::Selection(*find->CurrSelection()));
    return true;
  }
  // Past the end (or the search range's end) the search goes on from the start once.
  if (const TQuarnLogPos* first = AWrap ? doc->Paras()->GetFirstPos() : nullptr) {
    const TQuarnLogPos start(*first);
    find->Restart(&start);
    if (find->FindNext()) {
      AEditor->CommandUI(oqcSelectSelection, TQuarnCommandValue::Selection(*find->CurrSelection()));
      return true;
    }
  }
  return false;
}

void TfrmFindReplace::Apply() {
  TQuarnLogDocEditor* doc = FEditor->FocusDoc();
  TQuarnFindReplaceText* find = doc->FindReplace();
  find->SetOptMatchCase(Get<TCheckBox>(u"cbMatchCase")->Checked());
  find->SetOptWholeWordsOnly(Get<TCheckBox>(u"cbWholeWordsOnly")->Checked());
  find->SetOptWildcards(Get<TCheckBox>(u"cbWildcards")->Checked());
  const UString findText = Get<TEdit>(u"edFindText")->Text();
  const UString replaceFind = Get<TEdit>(u"edFindReplaceText")->Text();
  const UString replaceText = Get<TEdit>(u"edReplaceText")->Text();
  switch (FClickedButton) {
    case cbFind: {
      // One press, one step: a new or changed text starts a search at the caret; the same text
      // goes on from the last match.
      if (findText != find->CurrFind() || !find->CurrPos() || !find->CurrPos()->Para()) {
        find->SetCurrFind(findText);
        TQuarnCaretLogPhyPosition* caret = doc->CaretPos();
        const TQuarnLogPos at(caret ? caret->Para() : nullptr, caret ? caret->CharPos() : 0);
        find->Restart(at.Para() ? &at : nullptr);
      }
      break;
    }
    case cbFindAll:
      doc->Selections()->Clear();
      find->BeginFind(findText);
      find->FindAll(nullptr);
      find->EndFind();
      FEditor->CommandUI(oqcExternalFindAllDone);
      return;
    case cbReplace:
      find->BeginReplaceUI(replaceFind, replaceText);
      break;
    case cbReplaceAll: {
      doc->Selections()->Clear();
      find->BeginReplaceUI(replaceFind, replaceText);
      // Through the editor: one undo step, and an error is the editor's to report.
      const int32_t count = FEditor->ReplaceAll();
      find->EndFind();
      FEditor->CommandUI(oqcExternalReplaceAllDone);
      if (count == 0)
        MessageDlg(NotFoundMessage(replaceFind), mtInformation, {mbOK});
      else
        MessageDlg(
            u"Replaced " + IntToStr(int64_t(count)) + (count == 1 ? u" occurrence." : u" occurrences."),
            mtInformation, {mbOK});
      return;
    }
    case cbNone:
      return;
  }
  // "All" searches the whole document, going on from its start; "Down" stops at its end.
  if (FindNextWrapping(FEditor, Get<TComboBox>(u"cbDirection")->ItemIndex() != 1)) {
    if (FClickedButton == cbReplace) FEditor->Replace();
  } else {
    MessageDlg(NotFoundMessage(FClickedButton == cbReplace ? replaceFind : findText), mtInformation, {mbOK});
  }
}

}  // namespace quarn::ui
