/*
 * Runs two modal dialogs over a document's styles: a list whose chosen entry is applied to the
 * text, and an editor for one style's name and properties. The list's items carry style pointers,
 * which drawing, editing and applying all read back. The paragraph range is taken before the list
 * opens and used after it closes with Use. The editor changes the style object it is given, so for
 * an existing style the edits reach the document's style at once, while a new style is built in a
 * temporary and added after OK.
 */
#include "ui/dialogs/style_dialogs.h"

#include "editor/log_editor.h"
#include "editor/selections.h"
#include "layout/log_phy_position.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "os/toolkit/headless_host.h"
#include "ui/dialogs/format_dialogs.h"

namespace quarn::ui {

using namespace os::toolkit;

// --- Edit Style ------------------------------------------------------------------------------------

namespace {

// The names are the keys the Get calls look up, so a rename has to be made in both places. The
// edit ends at 80 + 256 = 336 and Cancel at 261 + 75 = 336, leaving 12 of the form's 348 at the
// right, the same as the left margin.
constexpr TDlgControl kStylePropsControls[] = {
    {u"memProps", TDlgKind::Memo, nullptr, 0, 0, 348, 380, -1},
    {u"Label1", TDlgKind::Label, u"Name", 12, 392, 60, 16, -1},
    {u"edName", TDlgKind::Edit, nullptr, 80, 388, 256, 22, 0},
    {u"btnPara", TDlgKind::Button, u"Paragraph...", 12, 420, 100, 26, 1},
    {u"btnChar", TDlgKind::Button, u"Character...", 120, 420, 100, 26, 2},
    {u"Button1", TDlgKind::OkButton, u"OK", 176, 458, 75, 26, 3},
    {u"Button2", TDlgKind::CancelButton, u"Cancel", 261, 458, 75, 26, 4},
};

// Control characters have no place in a style name (they would reach the styles part as they are).
UString CleanName(const UString& AName) {
  // Characters below the space and 0x7F are dropped, not replaced: "Head", a tab and "1" give
  // "Head1". A name made up of such characters becomes empty, which CanCloseOk refuses.
  UString s;
  for (char16_t c : AName)
    if (c >= u' ' && c != 0x7F) s += c;
  return s;
}

}  // namespace

TfrmQuarnStyleProps::TfrmQuarnStyleProps() : TQuarnDialogForm(u"Edit Style", 348, 491, kStylePropsControls) {
  SetPosition(poMainFormCenter);
  // The memo shows text generated by FillProps and is not read back, so typing in it would have no
  // effect on the style.
  Get<TMemo>(u"memProps")->SetReadOnly(true);
  Get<TButton>(u"btnChar")->SetOnClick([this](TControl*) { CharClick(); });
  Get<TButton>(u"btnPara")->SetOnClick([this](TControl*) { ParaClick(); });
}

void TfrmQuarnStyleProps::PropsText(const TQuarnStyle* AStyle, TStringList& ALines) {
  // Clearing first means that a null style, or one of another type, gives an empty list rather
  // than the previous style's text.
  ALines.Clear();
  if (!AStyle) return;
  if (AStyle->Type_() == astPara) {
    ALines.Add(u"PARAGRAPH PROPERTIES");
    if (AStyle->StylePAPX()) AStyle->StylePAPX()->GetDebugList(ALines, u"");
    // A paragraph style may carry character properties too; their heading is added just when that
    // list exists, after a blank line as separator.
    if (AStyle->StyleCHPX()) {
      ALines.Add(u"");
      ALines.Add(u"CHARACTER PROPERTIES");
      AStyle->StyleCHPX()->GetDebugList(ALines, u"");
    }
  } else if (AStyle->Type_() == astCharRun) {
    ALines.Add(u"CHARACTER PROPERTIES");
    if (AStyle->StyleCHPX()) AStyle->StyleCHPX()->GetDebugList(ALines, u"");
  }
}

void TfrmQuarnStyleProps::FillProps() {
  TStringList lines;
  PropsText(FStyle, lines);
  UString text;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (i) text += u"\n";
    text += lines.Strings(i);
  }
  Get<TMemo>(u"memProps")->SetText(text);
}

// Confirmed sub-dialog changes go into the style at once (Cancel here keeps them, as designed).
void TfrmQuarnStyleProps::CharClick() {
  TQuarnCHPX* list = FStyle ? FStyle->StyleCHPX() : nullptr;
  if (!list) return;
  // The sub-dialog works on a copy, so cancelling it leaves the style as it was. After OK the copy
  // is assigned back into the style's own list, which stays the same object, and the memo is
  // rebuilt to match.
  TQuarnCHPX copy(list->CHP());
  copy.Assign(list, FStyle->Styles());
  TfrmSelectFont dlg;
  if (!dlg.Execute(&copy)) return;
  list->Assign(&copy, FStyle->Styles());
  FillProps();
}

void TfrmQuarnStyleProps::ParaClick() {
  TQuarnPAPX* list = FStyle ? FStyle->StylePAPX() : nullptr;
  if (!list) return;
  TQuarnPAPX copy(list->PAP());
  copy.Assign(list, FStyle->Styles());
  TfrmQuarnParaProps dlg;
  if (!dlg.Execute(&copy)) return;
  list->Assign(&copy, FStyle->Styles());
  FillProps();
}

bool TfrmQuarnStyleProps::CanCloseOk() {
  // The check runs on the cleaned name because that is what Execute stores; testing the raw text
  // would let through a name that ends up empty or equal to another.
  const UString name = CleanName(Get<TEdit>(u"edName")->Text());
  if (name.empty()) {
    MessageDlg(u"Name is missing", mtError, {mbOK});
    return false;
  }
  // Another paragraph style may not have the name in any letter case; the style edited may keep
  // its own.
  if (TQuarnStyles* styles = FStyle ? FStyle->Styles() : nullptr)
    for (int32_t i = 0; i < styles->Count(); ++i) {
      TQuarnStyle* s = styles->GetStyle(i);
      if (s != FStyle && s->Type_() == astPara && LowerText(s->Name()) == LowerText(name)) {
        MessageDlg(u"There is already a style with name " + name, mtError, {mbOK});
        return false;
      }
    }
  return true;
}

bool TfrmQuarnStyleProps::Execute(TQuarnStyle* AStyle, bool AEdit) {
  if (!AStyle) return false;
  // FStyle has to be set before FillProps and Run, since the memo text, both property buttons and
  // the closing check read it.
  FStyle = AStyle;
  Get<TEdit>(u"edName")->SetText(AStyle->Name());
  Get<TEdit>(u"edName")->SetEnabled(!AEdit);
  Get<TButton>(u"btnPara")->SetEnabled(AStyle->Type_() == astPara);
  FillProps();
  // When editing, the name field is disabled, so the focus starts on OK instead.
  SetActiveControl(AEdit ? static_cast<TControl*>(Get<TButton>(u"Button1")) : Get<TEdit>(u"edName"));
  if (Run() != mrOk) return false;
  AStyle->SetName(CleanName(Get<TEdit>(u"edName")->Text()));
  return true;
}

// --- Styles ----------------------------------------------------------------------------------------

namespace {

// Use is the OK button, so choosing it ends Run with mrOk and leads to Apply; Edit and New keep
// the dialog open.
constexpr TDlgControl kStylesControls[] = {
    {u"lbStyles", TDlgKind::ListBox, nullptr, 0, 0, 239, 460, 0},
    {u"btnEdit", TDlgKind::Button, u"Edit", 4, 470, 54, 26, 1},
    {u"btnNew", TDlgKind::Button, u"New", 62, 470, 54, 26, 2},
    {u"btnUse", TDlgKind::OkButton, u"Use", 120, 470, 54, 26, 3},
    {u"Button1", TDlgKind::CancelButton, u"Close", 180, 470, 54, 26, 4},
};

}  // namespace

TfrmQuarnStyles::TfrmQuarnStyles() : TQuarnDialogForm(u"Styles", 239, 505, kStylesControls) {
  SetPosition(poMainFormCenter);
  TFont f = Font();
  f.Name = u"Tahoma";
  f.Size = 8;
  SetFont(f);
  auto* list = Get<TListBox>(u"lbStyles");
  TFont lf = f;
  lf.Size = 9;
  list->SetFont(lf);
  // Owner drawing is needed for the marker at the right edge, which DrawItem adds to each row's
  // name.
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(kItemHeight);
  list->SetOnDrawItem([this](TListBox* AList, int32_t AIndex, const TRect& ARect, uint8_t AState) {
    DrawItem(AList, AIndex, ARect, AState);
  });
  list->SetOnClick([this](TControl*) {
    Get<TButton>(u"btnUse")->SetEnabled(true);
    Get<TButton>(u"btnEdit")->SetEnabled(true);
  });
  Get<TButton>(u"btnEdit")->SetOnClick([this](TControl*) { EditClick(); });
  Get<TButton>(u"btnNew")->SetOnClick([this](TControl*) { NewClick(); });
  SetActiveControl(list);
}

UString TfrmQuarnStyles::Marker(const TQuarnStyle* AStyle) {
  if (!AStyle) return {};
  // A paragraph style with its own character properties gets the added "a", so the list tells it
  // from one that sets paragraph properties alone.
  if (AStyle->Type_() == astPara) return AStyle->StyleCHPX() ? u"\u00B6a" : u"\u00B6";
  return u"a";
}

TQuarnStyle* TfrmQuarnStyles::Selected() const {
  auto* list = Get<TListBox>(u"lbStyles");
  // The cast relies on FillStyles storing style pointers as the item objects. No selection (-1)
  // gives null, which the callers check.
  const int32_t i = list->ItemIndex();
  return i >= 0 ? static_cast<TQuarnStyle*>(list->Items().Objects(i)) : nullptr;
}

void TfrmQuarnStyles::FillStyles() {
  // Refilling drops the selection, so both buttons that need one are disabled until the next click
  // in the list.
  Get<TButton>(u"btnUse")->SetEnabled(false);
  Get<TButton>(u"btnEdit")->SetEnabled(false);
  auto* list = Get<TListBox>(u"lbStyles");
  list->Items().Clear();
  list->SetItemIndex(-1);
  if (!FStyles) return;
  for (int32_t i = 0; i < FStyles->Count(); ++i) {
    TQuarnStyle* s = FStyles->GetStyle(i);
    if ((s->Type_() == astPara || s->Type_() == astCharRun) && !s->Hidden())
      list->Items().AddObject(s->Name(), s);
  }
}

void TfrmQuarnStyles::DrawItem(TListBox* AList, int32_t AIndex, const TRect& ARect, uint8_t AState) {
  THost* host = AList->Host();
  if (!host) return;
  Canvas& c = host->WindowCanvas();
  const bool selected = (AState & odSelected) != 0;
  c.Brush().Style = bsSolid;
  c.Brush().Color = selected ? clHighlight : AList->Color();
  c.FillRect(ARect);
  // The font is taken afresh for each row, because the previous row left the canvas font bold and
  // possibly in the highlight colour.
  c.Font() = AList->Font();
  c.Font().Color = selected ? clHighlightText : AList->Font().Color;
  c.Brush().Style = bsClear;
  const int32_t w = c.TextWidth(u"i");
  const int32_t h = c.Font().PixelHeight();
  // Centres the text in the row: with a row 18 high and a font of 12 pixels the offset is 3.
  const int32_t offset = (ARect.Bottom - ARect.Top - h) / 2;
  c.TextOut(ARect.Left + w, ARect.Top + offset, AList->Items().Strings(AIndex));
  const UString marker = Marker(static_cast<TQuarnStyle*>(AList->Items().Objects(AIndex)));
  // Bold is set before the marker is measured, so the width used to align it right is that of the
  // text drawn.
  c.Font().Style |= fsBold;
  c.TextOut(ARect.Right - w - c.TextWidth(marker), ARect.Top + offset, marker);
}

void TfrmQuarnStyles::EditClick() {
  TQuarnStyle* s = Selected();
  if (!s) return;
  TfrmQuarnStyleProps dlg;
  if (dlg.Execute(s, true)) FillStyles();
}

void TfrmQuarnStyles::NewClick() {
  if (!FStyles) return;
  // The name and properties are gathered in a temporary, and AddPara is called after OK, so
  // cancelling adds no entry. The name is set again after Assign, so the confirmed one holds
  // whatever Assign does to it.
  TQuarnParaStyle temp(FStyles);
  TfrmQuarnStyleProps dlg;
  if (!dlg.Execute(&temp, false)) return;
  TQuarnParaStyle* added = FStyles->AddPara(temp.Name());
  added->Assign(&temp, FStyles);
  added->SetName(temp.Name());
  FillStyles();
}

void TfrmQuarnStyles::Apply() {
  TQuarnStyle* s = Selected();
  if (!s) return;
  if (s->Type_() == astPara) {
    // In reading order, so a range leaving a table or ending in one styles the right paragraphs.
    auto* style = static_cast<TQuarnParaStyle*>(s);
    ForEachParaInRange(FPara1, FPara2, [&](TQuarnLogPara* p) {
      p->PAPX()->SetStyle(style);
      p->MakeDirty();
    });
    return;
  }
  if (s->Type_() != astCharRun) return;
  auto* style = static_cast<TQuarnCharStyle*>(s);
  TQuarnSelections* sels = FDoc->Selections();
  if (sels->Count() > 0) {
    // This list carries just the style, and the same list is applied to each selection in turn.
    TQuarnCHPX chpx(nullptr);
    chpx.SetStyle(style);
    for (int32_t i = 0; i < sels->Count(); ++i)
      FDoc->FormatRange(&chpx, sels->GetItems(i)->First(), sels->GetItems(i)->Last());
    return;
  }
  TQuarnCaretLogPhyPosition* caret = FDoc->CaretPos();
  // Without a selection the run at the caret takes the style, getting a property list first if it
  // has none. The list is changed directly here rather than through FormatRange, so the paragraph
  // is marked dirty by hand.
  TQuarnCharRun* run = caret && caret->Para() ? caret->GetCharRun() : nullptr;
  if (!run) return;
  TQuarnCHPX* list = run->CHPX() ? run->CHPX() : run->AddCHPX();
  list->SetStyle(style);
  caret->Para()->MakeDirty();
}

bool TfrmQuarnStyles::Execute(TQuarnStyles* AStyles, TQuarnLogDocEditor* ADoc) {
  if (!AStyles || !ADoc) return false;
  FStyles = AStyles;
  FDoc = ADoc;
  SelectedParaRange(ADoc, FPara1, FPara2);
  FillStyles();
  // False means that no style was applied, not that nothing changed: styles edited or added before
  // Close stay so.
  if (Run() != mrOk) return false;
  Apply();
  return true;
}

}  // namespace quarn::ui
