/*
 * Puts links and bookmarks into a log document through two forms whose controls come from constant
 * tables. For links, Execute loads the controls from the caret or first selection, Run shows the
 * form, CanCloseOk checks the input, and SaveChanges alone touches the document. For bookmarks,
 * adding and deleting act on the document at once, so closing the form does not undo them; only
 * the jump waits for Run to return. FDoc is set at the start of each Execute and the handlers rely
 * on it.
 */
#include "ui/dialogs/link_dialogs.h"

#include "editor/log_editor.h"
#include "editor/selections.h"
#include "layout/log_phy_position.h"
#include "model/fields/fields.h"
#include "model/text/char_runs.h"
#include "model/text/log_paras.h"
#include "model/text/log_para.h"
#include "model/text/log_selection.h"
#include "model/text/root_data.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

// Strips code units up to and including the space from both ends. For "  a b " a stops at 2 and b
// at 5, giving "a b". Blank text makes a meet b, and the result is empty.
UString Trimmed(const UString& AText) {
  size_t a = 0, b = AText.size();
  while (a < b && AText[a] <= u' ') ++a;
  while (b > a && AText[b - 1] <= u' ') --b;
  return AText.substr(a, b - a);
}

// The entries of cbLinkTo must stay in the order of TLinkTo, because item indexes are compared
// with its values directly. The address and bookmark rows share one position, and ShowKind keeps
// just one of them visible.
constexpr TDlgControl kHyperlinkControls[] = {
    {u"lblText", TDlgKind::Label, u"Text to display:", 12, 16, 100, 16, -1},
    {u"edText", TDlgKind::Edit, nullptr, 120, 12, 290, 22, 0},
    {u"lblLinkTo", TDlgKind::Label, u"Link to:", 12, 50, 100, 16, -1},
    {u"cbLinkTo", TDlgKind::ComboList, u"File\nWeb page\nBookmark", 120, 46, 150, 22, 1},
    {u"lblAddress", TDlgKind::Label, u"Address:", 12, 84, 100, 16, -1},
    {u"edAddress", TDlgKind::Edit, nullptr, 120, 80, 260, 22, 2},
    {u"btnDlg", TDlgKind::Button, u"...", 384, 80, 26, 22, 3},
    {u"lblBookmark", TDlgKind::Label, u"Bookmark:", 12, 84, 100, 16, -1},
    {u"cbBookmarks", TDlgKind::ComboList, nullptr, 120, 80, 290, 22, 4},
    {u"btnOk", TDlgKind::OkButton, u"OK", 250, 130, 75, 26, 5},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 335, 130, 75, 26, 6},
};

}  // namespace

TfrmQuarnHyperlink::TfrmQuarnHyperlink() : TQuarnDialogForm(u"Hyperlink", 422, 166, kHyperlinkControls) {
  SetPosition(poMainFormCenter);
  Get<TComboBox>(u"cbLinkTo")->SetOnChange([this](TControl*) { ShowKind(); });
  // FLoading keeps the text that Execute fills in from counting as an edit by the user.
  Get<TEdit>(u"edText")->SetOnChange([this](TControl*) {
    if (!FLoading) FTextChanged = true;
  });
  Get<TButton>(u"btnDlg")->SetOnClick([this](TControl*) {
    TOpenDialog dlg(nullptr);
    // A link may name a file that does not exist yet, so the picker accepts one.
    dlg.SetFileMustExist(false);
    if (dlg.Execute()) Get<TEdit>(u"edAddress")->SetText(Utf8ToUtf16(dlg.FileName()));
  });
  SetActiveControl(Get<TEdit>(u"edText"));
}

void TfrmQuarnHyperlink::ShowKind() {
  const int32_t kind = Get<TComboBox>(u"cbLinkTo")->ItemIndex();
  Get<TButton>(u"btnDlg")->SetVisible(kind == ltFile);
  Get<TLabel>(u"lblAddress")->SetVisible(kind != ltBookmark);
  Get<TEdit>(u"edAddress")->SetVisible(kind != ltBookmark);
  Get<TLabel>(u"lblBookmark")->SetVisible(kind == ltBookmark);
  Get<TComboBox>(u"cbBookmarks")->SetVisible(kind == ltBookmark);
}

// A bookmark link's address is the bookmark chosen in the list; the others' the address edit.
UString TfrmQuarnHyperlink::Address() const {
  if (Get<TComboBox>(u"cbLinkTo")->ItemIndex() == ltBookmark) return Get<TComboBox>(u"cbBookmarks")->Text();
  return Get<TEdit>(u"edAddress")->Text();
}

// Blank input counts as missing. Going through Address() tests the control that belongs to the
// chosen kind, so a leftover value in the hidden one cannot satisfy the check.
bool TfrmQuarnHyperlink::CanCloseOk() {
  if (Trimmed(Get<TEdit>(u"edText")->Text()).empty()) {
    MessageDlg(u"Text is missing.", mtError, {mbOK});
    return false;
  }
  if (Trimmed(Address()).empty()) {
    MessageDlg(u"Address is missing.", mtError, {mbOK});
    return false;
  }
  return true;
}

bool TfrmQuarnHyperlink::Execute(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return false;
  FDoc = ADoc;
  FLoading = true;
  auto* linkTo = Get<TComboBox>(u"cbLinkTo");
  linkTo->SetItemIndex(ltWebPage);
  auto* marks = Get<TComboBox>(u"cbBookmarks");
  marks->Items().Clear();
  if (ADoc->Bookmarks()) {
    TStringList names;
    ADoc->Bookmarks()->CopyToList(names);
    for (int32_t i = 0; i < names.Count(); ++i) marks->Items().Add(names.Strings(i));
  }
  TQuarnSelections* sels = ADoc->Selections();
  if (sels->Count() > 0) Get<TEdit>(u"edText")->SetText(sels->GetItems(0)->GetPlainText());
  // The result decides what SaveChanges does: a link found here is edited in place, null means a
  // new one is made. It is set afresh on every run, so no link from an earlier run is carried
  // over.
  FHyperlink = ADoc->CaretPos() && ADoc->CaretPos()->Para() ? ADoc->CaretPos()->GetHyperlink() : nullptr;
  if (FHyperlink) {
    // Without a selection the link's own text is shown, so OK does not refuse an unchanged text.
    if (sels->Count() == 0)
      if (TQuarnCharRun* run = ADoc->CaretPos()->GetCharRun()) Get<TEdit>(u"edText")->SetText(run->GetText());
    Get<TEdit>(u"edAddress")->SetText(FHyperlink->Address());
    if (FHyperlink->Type_() == ahtBookmark) {
      linkTo->SetItemIndex(ltBookmark);
      // Selecting the entry matters because Address() reads a bookmark link's target from this
      // list and not from the edit.
      marks->SetItemIndex(marks->Items().IndexOf(FHyperlink->Address()));
    }
  }
  ShowKind();
  // Cleared after the controls are filled and before the form runs, so that it records edits from
  // this run only.
  FTextChanged = false;
  FLoading = false;
  if (Run() != mrOk) return false;
  SaveChanges();
  return true;
}

void TfrmQuarnHyperlink::SaveChanges() {
  const bool bookmark = Get<TComboBox>(u"cbLinkTo")->ItemIndex() == ltBookmark;
  // File and web page links are both stored as ahtURL, so a file link opened again is shown under
  // "Web page".
  const TQuarnHyperlinkType kind = bookmark ? ahtBookmark : ahtURL;
  const UString address = Address();
  const UString text = Get<TEdit>(u"edText")->Text();
  TQuarnSelections* sels = FDoc->Selections();
  if (FHyperlink) {
    FHyperlink->SetAddress(address);
    FHyperlink->SetType_(kind);
    // Text the user left alone is not written back; a change of address or kind then leaves the
    // selected text untouched.
    if (FTextChanged && sels->Count() > 0) sels->GetItems(0)->SetPlainText(text);
    return;
  }
  if (sels->Count() == 0) {
    TQuarnCaretLogPhyPosition* caret = FDoc->CaretPos();
    if (!caret || !caret->Para()) return;
    TQuarnLogPara* para = caret->Para();
    TQuarnHyperlinks* links = para->RootData() ? para->RootData()->Hyperlinks() : nullptr;
    if (!links) return;
    // The link is first added to the root data's collection, and the object returned from there is
    // what the paragraph inserts at the caret.
    para->InsertHyperlink(links->Add(address, kind), text, caret->CharPos());
    para->MakeDirty();
    return;
  }
  // MakeHyperlink takes just the address, so the kind is set afterwards, provided a link was made.
  if (TQuarnHyperlink* h = sels->GetItems(0)->MakeHyperlink(address)) h->SetType_(kind);
}

// --- bookmarks -------------------------------------------------------------------------------------

namespace {

// Go To has the OK kind, which is how Execute tells a jump from a plain close.
constexpr TDlgControl kBookmarkControls[] = {
    {u"lblBookmark", TDlgKind::Label, u"Bookmark name:", 12, 10, 200, 16, -1},
    {u"edBookmark", TDlgKind::Edit, nullptr, 12, 28, 220, 22, 0},
    {u"lbBookmarks", TDlgKind::ListBox, nullptr, 12, 56, 220, 180, 1},
    {u"btnAdd", TDlgKind::Button, u"Add", 244, 28, 80, 26, 2},
    {u"btnDelete", TDlgKind::Button, u"Delete", 244, 62, 80, 26, 3},
    {u"btnGoTo", TDlgKind::OkButton, u"Go To", 244, 96, 80, 26, 4},
    {u"btnClose", TDlgKind::CancelButton, u"Close", 244, 210, 80, 26, 5},
};

}  // namespace

TfrmQuarnBookmarks::TfrmQuarnBookmarks() : TQuarnDialogForm(u"Bookmark", 336, 248, kBookmarkControls) {
  SetPosition(poMainFormCenter);
  Get<TButton>(u"btnGoTo")->SetCaption(u"Go To");
  Get<TEdit>(u"edBookmark")->SetOnChange([this](TControl*) { UpdateButtons(); });
  Get<TListBox>(u"lbBookmarks")->SetOnClick([this](TControl*) {
    auto* list = Get<TListBox>(u"lbBookmarks");
    // The chosen name is copied to the edit because Execute takes the jump target from there.
    if (list->ItemIndex() >= 0) Get<TEdit>(u"edBookmark")->SetText(list->Items().Strings(list->ItemIndex()));
    UpdateButtons();
  });
  Get<TButton>(u"btnAdd")->SetOnClick([this](TControl*) { AddClick(); });
  Get<TButton>(u"btnDelete")->SetOnClick([this](TControl*) { DeleteClick(); });
  SetActiveControl(Get<TEdit>(u"edBookmark"));
}

// The bookmark belongs to its marker runs (the first of the chain owns it): the markers are
// removed, which frees the bookmark and its entry. Freeing the bookmark alone would leave markers
// pointing at it.
bool DeleteBookmark(TQuarnLogDocEditor* ADoc, const UString& AName) {
  TQuarnBookmarks* marks = ADoc ? ADoc->Bookmarks() : nullptr;
  TQuarnBookmark* b = marks ? marks->Find(AName) : nullptr;
  if (!b) return false;
  auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(b->Selection());
  TQuarnCharRunLinked* first = sel ? sel->FirstRun() : nullptr;
  if (first && first->Parent()) {
    // The paragraph is fetched before the markers go, since their removal frees the bookmark that
    // sel was obtained from.
    TQuarnLogPara* para = sel->FirstPara();
    first->Parent()->_DeleteLinked(first->Index());
    if (para) para->MakeDirty();
  } else {
    // Without a marker run that sits in a parent there is no chain to remove, so the entry is
    // deleted by name.
    marks->Delete(AName);
  }
  return true;
}

// The check runs on the trimmed name: "\ta" passes, while "a\tb" fails for its inner tab. Callers
// must trim the name themselves before storing it.
bool TfrmQuarnBookmarks::ValidName(const UString& AName) {
  const UString name = Trimmed(AName);
  if (name.empty()) return false;
  for (char16_t c : name)
    if (c < u' ' || c == 0x7F) return false;
  return true;
}

// Add depends on the typed name, Delete and Go To on a selected list entry. Call it after any
// change to either.
void TfrmQuarnBookmarks::UpdateButtons() {
  const bool listed = Get<TListBox>(u"lbBookmarks")->ItemIndex() >= 0;
  Get<TButton>(u"btnAdd")->SetEnabled(ValidName(Get<TEdit>(u"edBookmark")->Text()));
  Get<TButton>(u"btnDelete")->SetEnabled(listed);
  Get<TButton>(u"btnGoTo")->SetEnabled(listed);
}

void TfrmQuarnBookmarks::AddClick() {
  const UString name = Trimmed(Get<TEdit>(u"edBookmark")->Text());
  if (!ValidName(name) || !FDoc->Bookmarks()) return;
  // A name given again moves that bookmark here.
  DeleteBookmark(FDoc, name);
  if (!FDoc->Selections()->MakeBookmark(name)) return;
  TStringList& items = Get<TListBox>(u"lbBookmarks")->Items();
  // A bookmark that was moved is already listed, so its name is not added twice.
  if (items.IndexOf(name) < 0) items.Add(name);
  UpdateButtons();
}

void TfrmQuarnBookmarks::DeleteClick() {
  auto* list = Get<TListBox>(u"lbBookmarks");
  const int32_t i = list->ItemIndex();
  if (i < 0) return;
  DeleteBookmark(FDoc, list->Items().Strings(i));
  list->Items().Delete(i);
  // Clearing the selection before UpdateButtons turns off Delete and Go To until another entry is
  // picked.
  list->SetItemIndex(-1);
  UpdateButtons();
}

bool TfrmQuarnBookmarks::Execute(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return false;
  FDoc = ADoc;
  TStringList& items = Get<TListBox>(u"lbBookmarks")->Items();
  items.Clear();
  if (ADoc->Bookmarks()) ADoc->Bookmarks()->CopyToList(items);
  UpdateButtons();
  if (Run() != mrOk) return false;
  // AddClick stores names trimmed, so the same trimming here makes the typed name match.
  ADoc->Command(oqcSelectBookmark, TQuarnCommandValue::Text(Trimmed(Get<TEdit>(u"edBookmark")->Text())));
  return true;
}

}  // namespace quarn::ui
