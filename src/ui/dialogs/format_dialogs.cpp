#include "ui/dialogs/format_dialogs.h"

#include <algorithm>
#include <cmath>

#include "base/string_list.h"
#include "editor/editor.h"
#include "layout/log_phy_position.h"
#include "model/core/sys_options.h"
#include "model/document/log_document.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "ui/color/color_pickers.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

constexpr TDlgControl kFontControls[] = {
    {u"lblFontName", TDlgKind::Label, u"Font name", 8, 8, 200, 16, -1},
    {u"edSearchFont", TDlgKind::Edit, nullptr, 8, 26, 200, 22, 0},
    {u"lbFontName", TDlgKind::ListBox, nullptr, 8, 52, 200, 230, 1},
    {u"lblColor", TDlgKind::Label, u"Color", 220, 8, 110, 16, -1},
    {u"accbColor", TDlgKind::ColorCombo, nullptr, 220, 26, 110, 22, 2},
    {u"lblStyle", TDlgKind::Label, u"Style", 220, 58, 110, 16, -1},
    {u"cbBold", TDlgKind::CheckBox, u"Bold", 220, 76, 110, 20, 3},
    {u"cbItalic", TDlgKind::CheckBox, u"Italic", 220, 98, 110, 20, 4},
    {u"cbStrikeTrough", TDlgKind::CheckBox, u"Strike trough", 220, 120, 110, 20, 5},
    {u"lblUnderline", TDlgKind::Label, u"Underline", 220, 150, 110, 16, -1},
    {u"cbUnderline", TDlgKind::ComboList,
     u"None\nSingle\nWords\nDouble\nThick\nDotted\nDottedHeavy\nDash\nDashedHeavy\nDashLong\nDashLongHeavy\n"
     u"DotDash\nDashDotHeavy\nDotDotDash\nDashDotDotHeavy\nWave\nWavyHeavy\nWavyDouble",
     220, 168, 120, 22, 6},
    {u"lblSize", TDlgKind::Label, u"Size", 350, 8, 100, 16, -1},
    {u"lbSize", TDlgKind::ListBox, u"8\n9\n10\n11\n12\n14\n16\n18\n20\n22\n24\n26\n28\n36\n48\n72", 350, 26,
     100, 180, 7},
    {u"btnOk", TDlgKind::OkButton, u"OK", 290, 256, 75, 26, 8},
    {u"btnClose", TDlgKind::CancelButton, u"Cancel", 375, 256, 75, 26, 9},
};

}  // namespace

// --- Select font -----------------------------------------------------------------------------------

TfrmSelectFont::TfrmSelectFont() : TQuarnDialogForm(u"Select font", 459, 291, kFontControls) {
  TStringList fonts;
  if (QuarnGetAvailableFonts) QuarnGetAvailableFonts(fonts);
  std::vector<UString> names;
  names.reserve(size_t(fonts.Count()));
  for (int32_t i = 0; i < fonts.Count(); ++i) names.push_back(fonts.Strings(i));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  TStringList& items = Get<TListBox>(u"lbFontName")->Items();
  for (const UString& n : names) items.Add(n);
  Get<TEdit>(u"edSearchFont")->SetOnChange([this](TControl*) { SearchChange(); });
  SetActiveControl(Get<TEdit>(u"edSearchFont"));
}

void TfrmSelectFont::SearchChange() {
  auto* list = Get<TListBox>(u"lbFontName");
  const UString search = LowerText(Get<TEdit>(u"edSearchFont")->Text());
  const TStringList& items = list->Items();
  int32_t found = -1;
  for (int32_t i = 0; i < items.Count() && found < 0; ++i)
    if (LowerText(items.Strings(i)).find(search) != UString::npos) found = i;
  list->SetItemIndex(found);
}

void TfrmSelectFont::Show(const TQuarnCHPX* ACHPX) {
  FShown = TShown();
  if (ACHPX) {
    Get<TEdit>(u"edSearchFont")->SetText(ACHPX->GetFontName());
    FShown.Bold = ACHPX->GetBold();
    FShown.Italic = ACHPX->GetItalic();
    FShown.Strike = ACHPX->GetStrikeThrough();
    FShown.Underline = ACHPX->GetUnderline();
    // A colour the list does not set, or the automatic value, shows as "Automatic".
    const uint32_t color = ACHPX->GetColor();
    FShown.AutoColor = !ACHPX->Assigned(oqciColor) || color == 0xFF000000u;
    FShown.Color = color & 0xFFFFFF;
    const double size = std::nearbyint(ACHPX->GetSize());
    for (size_t i = 0; i < QuarnStdFontSizes.size(); ++i)
      if (QuarnStdFontSizes[i] >= size) {
        FShown.SizeIndex = int32_t(i);
        break;
      }
  }
  FShown.FontIndex = Get<TListBox>(u"lbFontName")->ItemIndex();
  Get<TCheckBox>(u"cbBold")->SetChecked(FShown.Bold);
  Get<TCheckBox>(u"cbItalic")->SetChecked(FShown.Italic);
  Get<TCheckBox>(u"cbStrikeTrough")->SetChecked(FShown.Strike);
  Get<TComboBox>(u"cbUnderline")->SetItemIndex(FShown.Underline);
  Get<TListBox>(u"lbSize")->SetItemIndex(FShown.SizeIndex);
  Get<TQuarnColorComboBox>(u"accbColor")
      ->SetColor(FShown.AutoColor ? Xc12AutoColor() : RGBColorToXc12(FShown.Color));
}

void TfrmSelectFont::Save(TQuarnCHPX* ACHPX) const {
  auto* fonts = Get<TListBox>(u"lbFontName");
  if (fonts->ItemIndex() >= 0 && fonts->ItemIndex() != FShown.FontIndex)
    ACHPX->SetFontName(fonts->Items().Strings(fonts->ItemIndex()));
  const TXc12Color& c = Get<TQuarnColorComboBox>(u"accbColor")->Color();
  const bool autoNow = c.ColorType == exctAuto;
  const uint32_t rgb = Xc12ColorToRGB(c, 0);
  if (autoNow != FShown.AutoColor || (!autoNow && rgb != FShown.Color))
    ACHPX->SetColor(autoNow ? 0xFF000000u : rgb);
  if (Get<TCheckBox>(u"cbBold")->Checked() != FShown.Bold) ACHPX->SetBold(!FShown.Bold);
  if (Get<TCheckBox>(u"cbItalic")->Checked() != FShown.Italic) ACHPX->SetItalic(!FShown.Italic);
  if (Get<TCheckBox>(u"cbStrikeTrough")->Checked() != FShown.Strike) ACHPX->SetStrikeThrough(!FShown.Strike);
  const int32_t u = Get<TComboBox>(u"cbUnderline")->ItemIndex();
  if (u >= 0 && u != FShown.Underline) ACHPX->SetUnderline(TQuarnChpUnderline(u));
  // No size selected (a size above 72 pt shown) keeps the size.
  const int32_t s = Get<TListBox>(u"lbSize")->ItemIndex();
  if (s >= 0 && s != FShown.SizeIndex) ACHPX->SetSize(QuarnStdFontSizes[size_t(s)]);
}

bool TfrmSelectFont::Execute(TQuarnCHPX* ACHPX, const TQuarnCHPX* AShown) {
  Show(AShown ? AShown : ACHPX);
  if (Run() != mrOk) return false;
  if (ACHPX) Save(ACHPX);
  return true;
}

bool ExecuteFontAction(TQuarnEditor* AEditor) {
  if (!AEditor || !AEditor->FocusDoc()) return false;
  TQuarnLogDocEditor* doc = AEditor->FocusDoc();
  TQuarnCHPX* temp = AEditor->MainDoc()->TempCHPX();
  if (!temp) return false;
  temp->Clear();
  TQuarnCaretLogPhyPosition* caret = doc->CaretPos();
  const TQuarnCHPX* shown = caret && caret->Para() ? caret->GetCHPX() : nullptr;
  TQuarnCHPX master(doc->MasterCHP());
  TfrmSelectFont dlg;
  if (!dlg.Execute(temp, shown ? shown : &master)) return false;
  AEditor->CommandUI(oqcFormatCHPX);
  return true;
}

// --- Paragraph -------------------------------------------------------------------------------------

namespace {

constexpr double kMaxIndent = 300000;

constexpr TDlgControl kParaControls[] = {
    {u"lblGeneral", TDlgKind::BoldLabel, u"General", 8, 8, 200, 16, -1},
    {u"lblAlignment", TDlgKind::Label, u"Alignment:", 16, 32, 100, 16, -1},
    {u"cbAlignment", TDlgKind::ComboList, u"Left\nCenter\nRight\nJustify", 120, 28, 120, 22, 0},
    {u"lblIndentation", TDlgKind::BoldLabel, u"Indentation", 8, 64, 200, 16, -1},
    {u"lblIndentLeft", TDlgKind::Label, u"Left:", 16, 88, 100, 16, -1},
    {u"edIndentLeft", TDlgKind::Edit, nullptr, 120, 84, 100, 22, 1},
    {u"lblIndentRight", TDlgKind::Label, u"Right", 16, 116, 100, 16, -1},
    {u"edIndentRight", TDlgKind::Edit, nullptr, 120, 112, 100, 22, 2},
    {u"lblIndentSpecial", TDlgKind::Label, u"Special:", 240, 88, 70, 16, -1},
    {u"cbIndentSpecial", TDlgKind::ComboList, u"(none)\nFirst line\nHanging", 320, 84, 120, 22, 3},
    {u"lblIndentBy", TDlgKind::Label, u"By:", 240, 116, 70, 16, -1},
    {u"edIndentBy", TDlgKind::Edit, nullptr, 320, 112, 120, 22, 4},
    {u"lblSpacing", TDlgKind::BoldLabel, u"Spacing:", 8, 148, 200, 16, -1},
    {u"lblSpacingBefore", TDlgKind::Label, u"Before:", 16, 172, 100, 16, -1},
    {u"edSpacingBefore", TDlgKind::Edit, nullptr, 120, 168, 100, 22, 5},
    {u"lblSpacingAfter", TDlgKind::Label, u"After:", 16, 200, 100, 16, -1},
    {u"edSpacingAfter", TDlgKind::Edit, nullptr, 120, 196, 100, 22, 6},
    {u"lblSpacingLine", TDlgKind::Label, u"Line spacing:", 240, 172, 80, 16, -1},
    {u"cbSpacingLine", TDlgKind::ComboList, u"Single\n1.5 lines\nDouble\nAt least\nExactly\nMultiple", 320,
     168, 120, 22, 7},
    {u"lblSpacingAt", TDlgKind::Label, u"At:", 240, 200, 70, 16, -1},
    {u"edSpacingAt", TDlgKind::Edit, nullptr, 320, 196, 120, 22, 8},
    {u"btnOk", TDlgKind::OkButton, u"OK", 290, 292, 75, 26, 9},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 375, 292, 75, 26, 10},
};

// Line spacing is kept in lines of 12 pt (240 twips) whatever its rule: "At" shows points for the
// rules "At least" and "Exactly" and the factor for "Multiple".
constexpr double kLineUnit = 12.0;

UString FormatFactor(double AValue) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", AValue);
  UString s = Utf8ToUtf16(buf);
  for (char16_t& c : s)
    if (c == u'.') c = DefaultFormatSettings().DecimalSeparator;
  return s;
}

// "%.2f %s": the value in points and the suffix.
UString FormatPt(double AValue, const UString& ASuffix) { return FormatFactor(AValue) + u" " + ASuffix; }

}  // namespace

TfrmQuarnParaProps::TfrmQuarnParaProps() : TQuarnDialogForm(u"Paragraph", 461, 326, kParaControls) {
  Get<TComboBox>(u"cbSpacingLine")->SetOnChange([this](TControl*) { LineSpacingChange(); });
  SetActiveControl(Get<TComboBox>(u"cbAlignment"));
}

void TfrmQuarnParaProps::ShowNumber(const char16_t* AEdit, double AValue, const UString& AText) {
  Get<TEdit>(AEdit)->SetText(AText);
  FShown[AEdit] = {AText, AValue};
}

double TfrmQuarnParaProps::FieldValue(const TNumberField& AField) const {
  // A field left as shown keeps the exact value: the text is rounded to two decimals.
  for (const auto& [name, shown] : FShown)
    if (Get<TEdit>(name) == AField.Edit && AField.Edit->Text() == shown.first) return shown.second;
  double v = 0;
  ReadNumberField(AField, asoduPoints, v);
  return v;
}

void TfrmQuarnParaProps::Setup(const TQuarnPAPX* APAPX) {
  FShown.clear();
  Get<TComboBox>(u"cbAlignment")->SetItemIndex(APAPX->GetAlignment());
  ShowNumber(u"edIndentLeft", APAPX->GetIndentLeft(), FormatPt(APAPX->GetIndentLeft(), FSuffix));
  ShowNumber(u"edIndentRight", APAPX->GetIndentRight(), FormatPt(APAPX->GetIndentRight(), FSuffix));
  int32_t special = 0;
  double by = 0;
  if (APAPX->GetIndentFirstLine() > 0) {
    special = 1;
    by = APAPX->GetIndentFirstLine();
  }
  if (APAPX->GetIndentHanging() > 0) {
    special = 2;
    by = APAPX->GetIndentHanging();
  }
  Get<TComboBox>(u"cbIndentSpecial")->SetItemIndex(special);
  ShowNumber(u"edIndentBy", by, FormatPt(by, FSuffix));
  ShowNumber(u"edSpacingBefore", APAPX->GetSpaceBefore(), FormatPt(APAPX->GetSpaceBefore(), FSuffix));
  ShowNumber(u"edSpacingAfter", APAPX->GetSpaceAfter(), FormatPt(APAPX->GetSpaceAfter(), FSuffix));
  const int32_t kind = std::clamp<int32_t>(APAPX->GetLineSpacingType(), 0, 5);
  Get<TComboBox>(u"cbSpacingLine")->SetItemIndex(kind);
  const double lines = APAPX->GetLineSpacing() > 0 ? APAPX->GetLineSpacing() : 1.0;
  if (kind == aplstAtLeast || kind == aplstExactly)
    ShowNumber(u"edSpacingAt", lines * kLineUnit, FormatPt(lines * kLineUnit, FSuffix));
  else if (kind == aplstMultiple)
    ShowNumber(u"edSpacingAt", lines, FormatFactor(lines));
  else
    Get<TEdit>(u"edSpacingAt")->SetText(u"");
  Get<TEdit>(u"edSpacingAt")->SetEnabled(kind >= aplstAtLeast);
}

void TfrmQuarnParaProps::LineSpacingChange() {
  const int32_t kind = Get<TComboBox>(u"cbSpacingLine")->ItemIndex();
  auto* at = Get<TEdit>(u"edSpacingAt");
  at->SetEnabled(kind >= aplstAtLeast);
  if (kind == aplstAtLeast || kind == aplstExactly) {
    double v = 0;
    if (!ParseDialogNumber(at->Text(), asoduPoints, v) || at->Text().find(u"pt") == UString::npos)
      at->SetText(FormatPt(kLineUnit, FSuffix));
  } else if (kind == aplstMultiple) {
    double v = 0;
    if (!ParseDialogPlainNumber(at->Text(), v)) at->SetText(FormatFactor(1));
  } else {
    at->SetText(u"");
  }
}

std::vector<TNumberField> TfrmQuarnParaProps::Fields() const {
  std::vector<TNumberField> f = {
      {u"Left", Get<TEdit>(u"edIndentLeft"), -kMaxIndent, kMaxIndent},
      {u"Right", Get<TEdit>(u"edIndentRight"), -kMaxIndent, kMaxIndent},
      {u"By", Get<TEdit>(u"edIndentBy"), 0, kMaxIndent},
      {u"Before", Get<TEdit>(u"edSpacingBefore"), 0, kMaxIndent},
      {u"After", Get<TEdit>(u"edSpacingAfter"), 0, kMaxIndent},
  };
  const int32_t kind = Get<TComboBox>(u"cbSpacingLine")->ItemIndex();
  if (kind == aplstAtLeast || kind == aplstExactly)
    f.push_back({u"At", Get<TEdit>(u"edSpacingAt"), 0, 1584, false, true});
  else if (kind == aplstMultiple)
    f.push_back({u"At", Get<TEdit>(u"edSpacingAt"), 0, 132, false, true, true});
  return f;
}

bool TfrmQuarnParaProps::CanCloseOk() { return CheckNumberFields(Fields(), asoduPoints); }

void TfrmQuarnParaProps::Save(TQuarnPAPX* APAPX) const {
  const std::vector<TNumberField> f = Fields();
  double v[6] = {0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < f.size(); ++i) v[i] = FieldValue(f[i]);
  const int32_t align = Get<TComboBox>(u"cbAlignment")->ItemIndex();
  if (align >= 0) APAPX->SetAlignment(TQuarnPapTextAlign(align));
  APAPX->SetIndentLeft(v[0]);
  APAPX->SetIndentRight(v[1]);
  switch (Get<TComboBox>(u"cbIndentSpecial")->ItemIndex()) {
    case 1:
      APAPX->SetIndentHanging(0);
      APAPX->SetIndentFirstLine(v[2]);
      break;
    case 2:
      APAPX->SetIndentFirstLine(0);
      APAPX->SetIndentHanging(v[2]);
      break;
    default:
      break;
  }
  APAPX->SetSpaceBefore(v[3]);
  APAPX->SetSpaceAfter(v[4]);
  const int32_t kind = Get<TComboBox>(u"cbSpacingLine")->ItemIndex();
  if (kind >= 0) {
    APAPX->SetLineSpacingType(TQuarnPAPLineSpacingType(kind));
    static constexpr double kFixed[] = {1.0, 1.5, 2.0};
    if (kind <= aplstDouble)
      APAPX->SetLineSpacing(kFixed[kind]);
    else if (kind == aplstMultiple)
      APAPX->SetLineSpacing(v[5]);
    else
      APAPX->SetLineSpacing(v[5] / kLineUnit);
  }
}

bool TfrmQuarnParaProps::Execute(TQuarnLogDocEditor* ADoc) {
  if (!SelectedParaRange(ADoc, FPara1, FPara2)) return false;
  Setup(FPara1->PAPX());
  if (Run() != mrOk) return false;
  ForEachParaInRange(FPara1, FPara2, [&](TQuarnLogPara* p) {
    Save(p->PAPX());
    if (TQuarnLogParas* list = p->Paras()) list->MakeDirty(p->Index(), p->Index());
  });
  return true;
}

bool TfrmQuarnParaProps::Execute(TQuarnPAPX* APAPX) {
  if (!APAPX) return false;
  FPara1 = FPara2 = nullptr;
  Setup(APAPX);
  if (Run() != mrOk) return false;
  Save(APAPX);
  return true;
}

// --- Tabs ------------------------------------------------------------------------------------------

namespace {

constexpr TDlgControl kTabsControls[] = {
    {u"lblPosition", TDlgKind::Label, u"Tab stop position", 8, 8, 125, 16, -1},
    {u"edPosition", TDlgKind::Edit, nullptr, 8, 26, 125, 22, 0},
    {u"lblDefault", TDlgKind::Label, u"Default tab stops", 140, 8, 125, 16, -1},
    {u"edDefault", TDlgKind::Edit, nullptr, 140, 26, 125, 22, -1},
    {u"lbTabs", TDlgKind::ListBox, nullptr, 8, 52, 125, 124, 1},
    {u"lblTabs", TDlgKind::Label, u"Tab stops to be deleted", 140, 56, 125, 16, -1},
    {u"rgAlignment", TDlgKind::RadioGroup, u"Alignment|Left\nCenter\nRight\nDecimal\nBar", 8, 182, 257, 66,
     2},
    {u"rgLeader", TDlgKind::RadioGroup, u"Leader|None\n...........\n-----------\n________", 8, 254, 257, 66,
     3},
    {u"btnSet", TDlgKind::Button, u"Set", 8, 330, 80, 26, 4},
    {u"btnClear", TDlgKind::Button, u"Clear", 96, 330, 80, 26, 5},
    {u"btnClearAll", TDlgKind::Button, u"Clear All", 184, 330, 80, 26, 6},
    {u"btnOk", TDlgKind::OkButton, u"OK", 104, 366, 75, 26, 7},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 190, 366, 75, 26, 8},
};

constexpr double kMaxTabPos = 10000;

}  // namespace

TfrmQuarnTabs::TfrmQuarnTabs() : TQuarnDialogForm(u"Tabs", 273, 399, kTabsControls) {
  Get<TRadioGroup>(u"rgAlignment")->SetColumns(3);
  Get<TRadioGroup>(u"rgLeader")->SetColumns(2);
  Get<TEdit>(u"edDefault")->SetReadOnly(true);
  Get<TListBox>(u"lbTabs")->SetOnClick([this](TControl*) { TabsClick(); });
  Get<TRadioGroup>(u"rgAlignment")->SetOnClick([this](TControl*) { AlignmentClick(); });
  Get<TRadioGroup>(u"rgLeader")->SetOnClick([this](TControl*) { LeaderClick(); });
  Get<TButton>(u"btnSet")->SetOnClick([this](TControl*) { SetClick(); });
  Get<TButton>(u"btnClear")->SetOnClick([this](TControl*) { ClearClick(); });
  Get<TButton>(u"btnClearAll")->SetOnClick([this](TControl*) { ClearAllClick(); });
  SetActiveControl(Get<TEdit>(u"edPosition"));
}

TfrmQuarnTabs::~TfrmQuarnTabs() = default;

TQuarnSysOptDistUnit TfrmQuarnTabs::Unit() const { return FOptions ? FOptions->Units() : asoduPoints; }

void TfrmQuarnTabs::Fill() {
  FTabs.clear();
  TQuarnTabStops* first = FPara1->PAPX()->GetTabStops();
  if (first)
    for (int32_t i = 0; i < first->Count() && i < kMaxTabs; ++i) {
      auto t = std::make_unique<TQuarnTabStop>();
      t->Assign(first->GetItems(i));
      FTabs.push_back(std::move(t));
    }
  // Only the stops every further paragraph with a list of its own holds too.
  ForEachParaInRange(FPara1, FPara2, [&](TQuarnLogPara* p) {
    if (p == FPara1 || FTabs.empty()) return;
    TQuarnTabStops* stops = p->PAPX()->GetTabStops();
    if (!stops) return;
    std::erase_if(FTabs, [&](const std::unique_ptr<TQuarnTabStop>& t) {
      for (int32_t i = 0; i < stops->Count(); ++i)
        if (t->Equal(stops->GetItems(i))) return false;
      return true;
    });
  });
  Refill(nullptr);
}

void TfrmQuarnTabs::Refill(const TQuarnTabStop* ASelect) {
  std::stable_sort(FTabs.begin(), FTabs.end(),
                   [](const auto& a, const auto& b) { return a->Position() < b->Position(); });
  auto* list = Get<TListBox>(u"lbTabs");
  list->Items().Clear();
  int32_t select = -1;
  for (size_t i = 0; i < FTabs.size(); ++i) {
    list->Items().AddObject(PtToUnitStr(FTabs[i]->Position(), Unit(), true), FTabs[i].get());
    if (FTabs[i].get() == ASelect) select = int32_t(i);
  }
  list->SetItemIndex(select);
}

void TfrmQuarnTabs::TabsClick() {
  const int32_t i = Get<TListBox>(u"lbTabs")->ItemIndex();
  if (i < 0 || i >= TabCount()) return;
  const TQuarnTabStop* t = FTabs[size_t(i)].get();
  Get<TEdit>(u"edPosition")->SetText(PtToUnitStr(t->Position(), Unit(), true));
  Get<TRadioGroup>(u"rgAlignment")->SetItemIndex(int32_t(t->Alignment()) - 1);
  Get<TRadioGroup>(u"rgLeader")->SetItemIndex(t->Leader());
}

void TfrmQuarnTabs::AlignmentClick() {
  const int32_t i = Get<TListBox>(u"lbTabs")->ItemIndex();
  const int32_t a = Get<TRadioGroup>(u"rgAlignment")->ItemIndex();
  if (i >= 0 && i < TabCount() && a >= 0) FTabs[size_t(i)]->SetAlignment(TQuarnTabStopAlignment(a + 1));
}

void TfrmQuarnTabs::LeaderClick() {
  const int32_t i = Get<TListBox>(u"lbTabs")->ItemIndex();
  const int32_t l = Get<TRadioGroup>(u"rgLeader")->ItemIndex();
  if (i >= 0 && i < TabCount() && l >= 0) FTabs[size_t(i)]->SetLeader(TQuarnTabStopLeader(l));
}

void TfrmQuarnTabs::SetClick() {
  TNumberField f{u"Tab stop position", Get<TEdit>(u"edPosition"), 0, kMaxTabPos, false, false};
  double pos = 0;
  if (!ReadNumberField(f, Unit(), pos)) {
    CheckNumberFields({f}, Unit());
    return;
  }
  for (const auto& t : FTabs)
    if (std::fabs(t->Position() - pos) < 0.1) return;
  if (TabCount() >= kMaxTabs) return;
  auto t = std::make_unique<TQuarnTabStop>();
  t->SetPosition(pos);
  const TQuarnTabStop* added = t.get();
  FTabs.push_back(std::move(t));
  Refill(added);
}

void TfrmQuarnTabs::ClearClick() {
  const int32_t i = Get<TListBox>(u"lbTabs")->ItemIndex();
  if (i < 0 || i >= TabCount()) return;
  FTabs.erase(FTabs.begin() + i);
  Refill(nullptr);
}

void TfrmQuarnTabs::ClearAllClick() {
  Get<TEdit>(u"edPosition")->SetText(u"");
  FTabs.clear();
  Refill(nullptr);
}

void TfrmQuarnTabs::Save() {
  if (FTabs.empty()) return;
  ForEachParaInRange(FPara1, FPara2, [&](TQuarnLogPara* p) {
    TQuarnPAPX* papx = p->PAPX();
    papx->RemoveTabStops();
    TQuarnTabStops* stops = papx->AddTabStops();
    for (const auto& t : FTabs) stops->Add(t.get());
    if (TQuarnLogParas* list = p->Paras()) list->MakeDirty(p->Index(), p->Index());
  });
}

bool TfrmQuarnTabs::Execute(TQuarnSysOptions* AOptions, TQuarnDOP* ADOP, TQuarnLogDocEditor* ADoc) {
  FOptions = AOptions;
  if (!SelectedParaRange(ADoc, FPara1, FPara2)) return false;
  Get<TEdit>(u"edDefault")->SetText(ADOP ? PtToUnitStr(ADOP->TabWidth(), Unit(), true) : UString());
  Fill();
  const bool ok = Run() == mrOk;
  if (ok) Save();
  FTabs.clear();
  Get<TListBox>(u"lbTabs")->Items().Clear();
  return ok;
}

}  // namespace quarn::ui
