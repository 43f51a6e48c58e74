#include "ui/dialogs/revision_pane.h"

#include <algorithm>

#include "base/colors.h"
#include "base/ini_file.h"
#include "editor/log_editor.h"
#include "editor/selections.h"
#include "layout/log_phy_position.h"
#include "model/document/revisions.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/text/log_selection.h"
#include "os/toolkit/headless_host.h"

namespace quarn::ui {

using namespace os::toolkit;

TfrmQuarnRevisionPane* G_FrmRevisionPane = nullptr;

namespace {

constexpr TDlgControl kPaneControls[] = {
    {u"pnlTop", TDlgKind::Panel, nullptr, 0, 0, 100, 34, -1},
    {u"btnClose", TDlgKind::Button, u"Close", 4, 4, 64, 26, 0, u"pnlTop"},
    {u"btnReload", TDlgKind::Button, u"Reload", 72, 4, 64, 26, 1, u"pnlTop"},
    {u"btnAccept", TDlgKind::Button, u"Accept", 140, 4, 64, 26, 2, u"pnlTop"},
    {u"btnReject", TDlgKind::Button, u"Reject", 208, 4, 64, 26, 3, u"pnlTop"},
    {u"memRev", TDlgKind::Memo, nullptr, 0, 0, 100, 89, -1},
    {u"lbRev", TDlgKind::ListBox, nullptr, 0, 0, 100, 100, 4},
};

UString KindText(TQuarnRevisionType AType) {
  switch (AType) {
    case artInsert:
      return u"Inserted";
    case artDelete:
      return u"Deleted";
    case artMoveFrom:
      return u"Moved from";
    case artMoveTo:
      return u"Moved to";
    case artFormatCHPX:
    case artFormatPAPX:
      return u"Formatted";
    default:
      return u"";
  }
}

UString RangeText(const TQuarnRevisionRange* ARange) {
  const TQuarnRevisionData* r = ARange->Revision();
  if (auto* c = dynamic_cast<const TQuarnRevisionDataCHPX*>(r); c && c->CHPX()) return c->CHPX()->GetAsText();
  if (auto* p = dynamic_cast<const TQuarnRevisionDataPAPX*>(r); p && p->PAPX()) return p->PAPX()->GetAsText();
  return ARange->PlainText();
}

}  // namespace

TfrmQuarnRevisionPane::TfrmQuarnRevisionPane()
    : TQuarnDialogForm(u"Revision Pane", kDefaultWidth, kDefaultHeight, kPaneControls) {
  SetPosition(poDesigned);
  Get<TPanel>(u"pnlTop")->SetAlign(alTop);
  auto* memo = Get<TMemo>(u"memRev");
  memo->SetAlign(alBottom);
  memo->SetReadOnly(true);
  auto* list = Get<TListBox>(u"lbRev");
  list->SetAlign(alClient);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(kItemHeight);
  list->SetOnDrawItem([this](TListBox* AList, int32_t AIndex, const TRect& ARect, uint8_t AState) {
    DrawItem(AList, AIndex, ARect, AState);
  });
  list->SetOnClick([this](TControl*) { Click(); });
  Get<TButton>(u"btnClose")->SetOnClick([this](TControl*) { Close(); });
  Get<TButton>(u"btnReload")->SetOnClick([this](TControl*) { ReloadClick(); });
  Get<TButton>(u"btnAccept")->SetOnClick([this](TControl*) { AcceptClick(); });
  Get<TButton>(u"btnReject")->SetOnClick([this](TControl*) { RejectClick(); });
  SetOnClose([this](TForm*, TCloseAction& AAction) {
    Unbind();
    SaveBounds();
    GiveFocusBack();
    AAction = caFree;
  });
}

TfrmQuarnRevisionPane::~TfrmQuarnRevisionPane() {
  Unbind();
  GiveFocusBack();
  if (G_FrmRevisionPane == this) G_FrmRevisionPane = nullptr;
}

void TfrmQuarnRevisionPane::GiveFocusBack() {
  TControl* owner = FFocusOwner;
  FFocusOwner = nullptr;
  if (!owner || FFocusOwnerAlive.expired()) return;
  THost* host = owner->Host();
  if (!host) return;
  // Only the keys the pane holds go back: a click into the document meanwhile stays where it is.
  TControl* focus = host->Focus();
  if (focus && focus != this && focus->TopParent() != this) return;
  if (owner->Showing() && owner->IsEnabled()) owner->SetFocus();
}

void TfrmQuarnRevisionPane::Unbind() {
  if (!FRevision) return;
  FRevision->SetOnRevDeleted(nullptr);
  FRevision->SetOnChanged(nullptr);
  FRevision = nullptr;
}

void TfrmQuarnRevisionPane::SaveBounds() {
  if (!FIni) return;
  FIni->WriteInteger(u"RevWindow", u"Width", Width());
  FIni->WriteInteger(u"RevWindow", u"Height", Height());
  FIni->WriteInteger(u"RevWindow", u"Top", Top());
  FIni->WriteInteger(u"RevWindow", u"Left", Left());
}

void TfrmQuarnRevisionPane::Execute(TCustomIniFile* AIni, TQuarnLogDocEditor* ADoc) {
  FIni = AIni;
  FDoc = ADoc;
  THost* host = Host() ? Host() : THost::Current();
  int32_t w = kDefaultWidth, h = kDefaultHeight, top = Top(), left = Left();
  if (AIni) {
    w = AIni->ReadInteger(u"RevWindow", u"Width", kIniWidth);
    h = AIni->ReadInteger(u"RevWindow", u"Height", kIniHeight);
  }
  // Without a stored place the pane opens at the top right of the control that has the keys (the
  // document), beside the text rather than over the window's toolbars, and no higher than fits
  // below that top.
  TControl* owner = host ? host->Focus() : nullptr;
  const bool placed = AIni && AIni->ValueExists(u"RevWindow", u"Top");
  if (owner && owner->TopParent() != this && !placed) {
    int64_t x = 0, y = 0;
    owner->WindowOrigin(x, y);
    top = int32_t(std::clamp<int64_t>(y, 0, host->Height()));
    left = int32_t(std::clamp<int64_t>(x + owner->Width() - w, 0, host->Width()));
    h = std::min(h, std::max(150, host->Height() - top));
  }
  if (AIni) {
    top = AIni->ReadInteger(u"RevWindow", u"Top", top);
    left = AIni->ReadInteger(u"RevWindow", u"Left", left);
  }
  // Stored values may be anything: the pane stays on the window and keeps a usable size.
  if (host) {
    w = std::clamp(w, 200, std::max(200, host->Width()));
    h = std::clamp(h, 150, std::max(150, host->Height()));
    left = std::clamp(left, 0, std::max(0, host->Width() - w));
    top = std::clamp(top, 0, std::max(0, host->Height() - h));
  }
  SetBounds(left, top, w, h);
  FRevision = ADoc ? ADoc->Revision() : nullptr;
  if (FRevision) {
    FRevision->SetOnRevDeleted([this](void* ASender) { RevisionDeleted(ASender); });
    FRevision->SetOnChanged([this](void* ASender) { ReloadRevisions(ASender); });
    FRevision->Collect();
  }
  FillList();
  // The pane is not modal: once it closes, the keys go back to where they were (the document),
  // not nowhere.
  if (host && host->Focus() && host->Focus()->TopParent() != this) {
    FFocusOwner = host->Focus();
    FFocusOwnerAlive = FFocusOwner->AliveToken();
  }
  if (host && !Host()) host->Add(this);
  Show();
}

void TfrmQuarnRevisionPane::FillList() {
  ++FFillCount;
  auto* list = Get<TListBox>(u"lbRev");
  TStringList& items = list->Items();
  items.Clear();
  Get<TMemo>(u"memRev")->SetText(u"");
  if (!FRevision) return;
  TQuarnRevisionRanges* ranges = FRevision->Ranges();
  for (int32_t i = 0; i < ranges->Count(); ++i) {
    TQuarnRevisionRange* r = ranges->GetItems(i);
    items.AddObject(r->Revision()->Author() + u":" + KindText(r->Revision()->RevType()), r);
    items.Add(RangeText(r));
  }
  list->SetItemIndex(-1);
}

TQuarnRevisionRange* TfrmQuarnRevisionPane::FocusedChange() const {
  auto* list = Get<TListBox>(u"lbRev");
  int32_t i = list->ItemIndex();
  if (i < 0) return nullptr;
  if (!list->Items().Objects(i) && i > 0) --i;
  return static_cast<TQuarnRevisionRange*>(list->Items().Objects(i));
}

void TfrmQuarnRevisionPane::Click() {
  TQuarnRevisionRange* r = FocusedChange();
  if (!r || !FDoc) return;
  TQuarnSelections* sels = FDoc->Selections();
  sels->Clear();
  TQuarnLogSelection* sel = sels->Add();
  r->CopyTo(sel);
  if (TQuarnCaretLogPhyPosition* caret = FDoc->CaretPos(); caret && sel->Last()->Para())
    caret->Assign(sel->Last()->Para(), sel->Last()->CharPos());
  FDoc->Command(oqcUpdateUI);
  Get<TMemo>(u"memRev")->SetText(sel->GetPlainText());
}

void TfrmQuarnRevisionPane::AcceptClick() {
  auto* list = Get<TListBox>(u"lbRev");
  if (TQuarnRevisionRange* r = FocusedChange(); r && FRevision) {
    const int32_t index = list->ItemIndex();
    FRevision->Accept(r);  // collects again: the list is refilled through the changed event
    if (index >= 0 && index < list->Items().Count()) {
      list->SetItemIndex(index);
      Click();
    }
  }
  if (FDoc) FDoc->Command(oqcUpdateUI);
}

void TfrmQuarnRevisionPane::RejectClick() {
  if (TQuarnRevisionRange* r = FocusedChange(); r && FRevision) {
    FRejecting = true;
    FRevision->Reject(r);  // removes the change's two rows through the deleted event
    FRejecting = false;
  }
  if (FDoc) FDoc->Command(oqcUpdateUI);
}

void TfrmQuarnRevisionPane::ReloadClick() {
  if (FRevision) {
    Get<TListBox>(u"lbRev")->Items().Clear();
    FRevision->Collect();  // refills through the changed event
  }
  FillList();
}

void TfrmQuarnRevisionPane::RevisionDeleted(void* ASender) {
  auto* range = static_cast<TQuarnRevisionRange*>(ASender);
  auto* list = Get<TListBox>(u"lbRev");
  if (!range) {
    list->Items().Clear();
    Get<TMemo>(u"memRev")->SetText(u"");
    if (FRevision) FRevision->Collect();
    return;
  }
  const int32_t i = list->Items().IndexOfObject(range);
  if (i < 0) return;
  list->Items().Delete(i);
  if (i < list->Items().Count() && !list->Items().Objects(i)) list->Items().Delete(i);
  list->SetItemIndex(-1);
}

// After a reject the manager collects its ranges anew: the rows left stand for the new ranges in
// the same order, so only their objects are brought up to date; when the counts disagree (the
// reject joined neighbours), the list is filled again.
void TfrmQuarnRevisionPane::ReloadRevisions(void*) {
  if (FRejecting && FRevision) {
    TStringList& items = Get<TListBox>(u"lbRev")->Items();
    TQuarnRevisionRanges* ranges = FRevision->Ranges();
    if (items.Count() == 2 * ranges->Count()) {
      for (int32_t i = 0; i < ranges->Count(); ++i) items.SetObjects(2 * i, ranges->GetItems(i));
      Get<TListBox>(u"lbRev")->Invalidate();
      return;
    }
  }
  FillList();
}

void TfrmQuarnRevisionPane::DrawItem(TListBox* AList, int32_t AIndex, const TRect& ARect, uint8_t AState) {
  THost* host = AList->Host();
  if (!host) return;
  Canvas& c = host->WindowCanvas();
  auto* range = static_cast<TQuarnRevisionRange*>(AList->Items().Objects(AIndex));
  const UString text = AList->Items().Strings(AIndex);
  UString author = text, kind;
  uint32_t color = 0, background = AList->Color();
  c.Font() = AList->Font();
  if (range) {
    const TQuarnRevisionType t = range->Revision()->RevType();
    color = t == artMoveFrom || t == artMoveTo ? kMoveColor : range->Revision()->Color();
    background = LighterColor(color, 0.25);
    c.Font().Style |= fsBold;
    const size_t colon = text.find(u':');
    author = text.substr(0, colon);
    kind = colon == UString::npos ? UString() : text.substr(colon + 1);
  }
  if (AState & odSelected) background = kSelectedColor;
  c.Brush().Style = bsSolid;
  c.Brush().Color = background;
  c.FillRect(ARect);
  c.Brush().Style = bsClear;
  c.TextOut(ARect.Left + 5, ARect.Top + 2, author);
  if (range) {
    c.Pen() = TPen(color);
    for (int32_t y : {ARect.Bottom - 3, ARect.Bottom - 2, ARect.Bottom - 1}) {
      c.MoveTo(ARect.Left, y);
      c.LineTo(ARect.Right, y);
    }
    c.TextOut(ARect.Right - c.TextWidth(kind) - 5, ARect.Top + 2, kind);
  }
  if (AState & odFocused) {
    c.Brush().Style = bsSolid;
    c.Brush().Color = AList->Color();
    c.DrawFocusRect(ARect);
  }
}

}  // namespace quarn::ui
