#include "ui/dialogs/dialog_form.h"

#include <cmath>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editor/selections.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/text/log_para.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"
#include "os/toolkit/headless_host.h"
#include "ui/borders/border_pickers.h"
#include "ui/color/color_pickers.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

std::vector<UString> SplitItems(const char16_t* AText) {
  std::vector<UString> out;
  if (!AText) return out;
  UString cur;
  for (const char16_t* p = AText; *p; ++p) {
    if (*p == u'\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  out.push_back(cur);
  return out;
}

void FillItems(TStringList& AList, const char16_t* AText) {
  if (!AText || !*AText) return;
  for (const UString& s : SplitItems(AText)) AList.Add(s);
}

TControl* MakeControl(TDlgKind AKind, TComponent* AOwner, const char16_t* ACaption) {
  const UString caption = ACaption ? UString(ACaption) : UString();
  switch (AKind) {
    case TDlgKind::Label:
    case TDlgKind::BoldLabel: {
      auto* c = new TLabel(AOwner);
      c->SetCaption(caption);
      if (AKind == TDlgKind::BoldLabel) {
        TFont f = c->Font();
        f.Style |= fsBold;
        c->SetFont(f);
      }
      return c;
    }
    case TDlgKind::Button:
    case TDlgKind::OkButton:
    case TDlgKind::CancelButton: {
      auto* c = new TButton(AOwner);
      c->SetCaption(caption);
      if (AKind == TDlgKind::OkButton) {
        c->SetDefault(true);
        c->SetModalResult(mrOk);
      } else if (AKind == TDlgKind::CancelButton) {
        c->SetCancel(true);
        c->SetModalResult(mrCancel);
      }
      return c;
    }
    case TDlgKind::CheckBox: {
      auto* c = new TCheckBox(AOwner);
      c->SetCaption(caption);
      return c;
    }
    case TDlgKind::RadioButton: {
      auto* c = new TRadioButton(AOwner);
      c->SetCaption(caption);
      return c;
    }
    case TDlgKind::RadioGroup: {
      // "Caption|item\nitem..."
      auto* c = new TRadioGroup(AOwner);
      const size_t bar = caption.find(u'|');
      c->SetCaption(caption.substr(0, bar));
      if (bar != UString::npos) c->SetItems(SplitItems(caption.c_str() + bar + 1));
      return c;
    }
    case TDlgKind::Edit: {
      auto* c = new TEdit(AOwner);
      c->SetText(caption);
      return c;
    }
    case TDlgKind::Memo: {
      auto* c = new TMemo(AOwner);
      c->SetText(caption);
      return c;
    }
    case TDlgKind::ListBox: {
      auto* c = new TListBox(AOwner);
      FillItems(c->Items(), ACaption);
      return c;
    }
    case TDlgKind::ComboBox:
    case TDlgKind::ComboList: {
      auto* c = new TComboBox(AOwner);
      c->SetStyle(AKind == TDlgKind::ComboList ? csDropDownList : csDropDown);
      FillItems(c->Items(), ACaption);
      return c;
    }
    case TDlgKind::PageControl:
      return new TPageControl(AOwner);
    case TDlgKind::TabSheet: {
      auto* c = new TTabSheet(AOwner);
      c->SetCaption(caption);
      return c;
    }
    case TDlgKind::UpDown:
      return new TUpDown(AOwner);
    case TDlgKind::Panel: {
      auto* c = new TPanel(AOwner);
      c->SetCaption(caption);
      return c;
    }
    case TDlgKind::TreeView:
      return new TTreeView(AOwner);
    case TDlgKind::ColorCombo:
      return new TQuarnColorComboBox(AOwner);
    case TDlgKind::ColorPicker:
      return new TQuarnColorPicker(AOwner);
    case TDlgKind::BorderPicker:
      return new TQuarnCellBorderPicker(AOwner);
  }
  return nullptr;
}

}  // namespace

TQuarnDialogForm::TQuarnDialogForm(const UString& ACaption, int32_t AClientWidth, int32_t AClientHeight,
                                   std::span<const TDlgControl> AControls)
    : TForm(nullptr) {
  SetCaption(ACaption);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, AClientWidth + 4, AClientHeight + kCaptionHeight + 2);
  SetVisible(false);
  std::vector<std::pair<TControl*, int32_t>> order;
  for (const TDlgControl& spec : AControls) {
    TControl* c = MakeControl(spec.Kind, this, spec.Caption);
    c->SetName(spec.Name);
    TControl* parent = this;
    int32_t dx = 2, dy = kCaptionHeight;
    if (spec.Parent) {
      parent = Control(spec.Parent);
      dx = dy = 0;
    }
    if (auto* sheet = dynamic_cast<TTabSheet*>(c)) {
      sheet->SetPageControl(dynamic_cast<TPageControl*>(parent));
    } else {
      c->SetParent(parent);
      c->SetBounds(spec.Left + dx, spec.Top + dy, spec.Width, spec.Height);
    }
    if (spec.TabOrder < 0) c->SetTabStop(false);
    order.emplace_back(c, spec.TabOrder);
  }
  // Tab order within each parent follows the table's numbers: each control in turn goes last.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  for (auto& [c, n] : order)
    if (n >= 0) c->SetTabOrder(INT32_MAX);
  SetOnCloseQuery([this](TForm*, bool& ACanClose) {
    if (ModalResult() == mrOk && !CanCloseOk()) ACanClose = false;
  });
}

TControl* TQuarnDialogForm::Control(UStringView AName) const {
  return dynamic_cast<TControl*>(FindComponent(AName));
}

UString TQuarnDialogForm::ControlText(const TControl* AControl) {
  if (auto* c = dynamic_cast<const TLabel*>(AControl)) return c->Caption();
  if (auto* c = dynamic_cast<const TButtonControl*>(AControl)) return c->Caption();
  if (auto* c = dynamic_cast<const TCustomEdit*>(AControl)) return c->Text();
  if (auto* c = dynamic_cast<const TComboBox*>(AControl)) return c->Text();
  if (auto* c = dynamic_cast<const TTabSheet*>(AControl)) return c->Caption();
  if (auto* c = dynamic_cast<const TRadioGroup*>(AControl)) return c->Caption();
  if (auto* c = dynamic_cast<const TPanel*>(AControl)) return c->Caption();
  return {};
}

TModalResult TQuarnDialogForm::Run() {
  std::unique_ptr<THost> own;
  if (!Host() && !THost::Current())
    own = std::make_unique<THost>(std::max(Width(), 1), std::max(Height(), 1));
  const TModalResult r = ShowModal();
  if (own) own->Remove(this);
  return r;
}

// --- numbers ---------------------------------------------------------------------------------------

namespace {

bool ParseNumberPart(UStringView AText, size_t& APos, double& AValue, const FormatSettings& AFormat) {
  size_t p = APos;
  bool negative = false;
  if (p < AText.size() && (AText[p] == u'+' || AText[p] == u'-')) {
    negative = AText[p] == u'-';
    ++p;
  }
  std::string digits;
  bool separator = false;
  size_t count = 0;
  while (p < AText.size()) {
    const char16_t c = AText[p];
    if (c >= u'0' && c <= u'9') {
      digits += char(c);
      ++count;
    } else if (c == AFormat.DecimalSeparator && !separator) {
      separator = true;
      digits += '.';
    } else {
      break;
    }
    ++p;
  }
  if (count == 0 || count > 30) return false;
  AValue = std::strtod(digits.c_str(), nullptr);
  if (!std::isfinite(AValue)) return false;
  if (negative) AValue = -AValue;
  APos = p;
  return true;
}

UString TrimText(UStringView AText) {
  size_t a = 0, b = AText.size();
  while (a < b && (AText[a] == u' ' || AText[a] == u'\t')) ++a;
  while (b > a && (AText[b - 1] == u' ' || AText[b - 1] == u'\t')) --b;
  return UString(AText.substr(a, b - a));
}

}  // namespace

bool ParseDialogPlainNumber(UStringView AText, double& AValue, const FormatSettings& AFormat) {
  const UString t = TrimText(AText);
  size_t p = 0;
  double v = 0;
  if (!ParseNumberPart(t, p, v, AFormat) || p != t.size()) return false;
  AValue = v;
  return true;
}

bool ParseDialogNumber(UStringView AText, TQuarnSysOptDistUnit ADefaultUnit, double& APoints,
                       const FormatSettings& AFormat) {
  const UString t = TrimText(AText);
  size_t p = 0;
  double v = 0;
  if (!ParseNumberPart(t, p, v, AFormat)) return false;
  while (p < t.size() && t[p] == u' ') ++p;
  UString unit;
  for (; p < t.size(); ++p) unit += char16_t(t[p] >= u'A' && t[p] <= u'Z' ? t[p] + 32 : t[p]);
  TQuarnSysOptDistUnit u = ADefaultUnit;
  if (unit.empty())
    u = ADefaultUnit;
  else if (unit == u"pt")
    u = asoduPoints;
  else if (unit == u"cm")
    u = asoduCentimeters;
  else if (unit == u"mm")
    u = asoduMillimeters;
  else if (unit == u"in" || unit == u"ln")
    u = asoduInches;
  else if (unit == u"pc")
    u = asoduPicas;
  else
    return false;
  APoints = UnitToPt(v, u);
  return std::isfinite(APoints);
}

namespace {

UString NumText(double AValue) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", AValue);
  return Utf8ToUtf16(buf);
}

}  // namespace

UString NumberFieldMessage(const TNumberField& AField) {
  UString label = AField.Label;
  while (!label.empty() && label.back() == u':') label.pop_back();
  const UString unit = AField.Plain ? UString() : UString(u" pt");
  if (!AField.MinIncluded || !AField.MaxIncluded)
    return label + u": enter a number above " + NumText(AField.Min) + u" and below " + NumText(AField.Max) +
           unit + u".";
  return label + u": enter a number from " + NumText(AField.Min) + u" to " + NumText(AField.Max) + unit +
         u".";
}

bool ReadNumberField(const TNumberField& AField, TQuarnSysOptDistUnit AUnit, double& AValue) {
  if (!AField.Edit) return false;
  const UString text = AField.Edit->Text();
  double v = 0;
  if (AField.EmptyIsZero && TrimText(text).empty()) {
    v = 0;
  } else if (AField.Plain ? !ParseDialogPlainNumber(text, v) : !ParseDialogNumber(text, AUnit, v)) {
    return false;
  }
  if (AField.MinIncluded ? v < AField.Min : v <= AField.Min) return false;
  if (AField.MaxIncluded ? v > AField.Max : v >= AField.Max) return false;
  AValue = v;
  return true;
}

bool CheckNumberFields(const std::vector<TNumberField>& AFields, TQuarnSysOptDistUnit AUnit) {
  for (const TNumberField& f : AFields) {
    double v = 0;
    if (ReadNumberField(f, AUnit, v)) continue;
    MessageDlg(NumberFieldMessage(f), mtError, {mbOK});
    if (f.Edit && f.Edit->CanFocus()) {
      f.Edit->SetFocus();
      f.Edit->SelectAll();
    }
    return false;
  }
  return true;
}

UString FormatDialogLength(double APoints, TQuarnSysOptDistUnit AUnit) {
  static constexpr const char16_t* kShort[] = {u"pt", u"cm", u"mm", u"in", u"pc"};
  const double v = PtToUnit(APoints, AUnit);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  UString s = Utf8ToUtf16(buf);
  const char16_t sep = DefaultFormatSettings().DecimalSeparator;
  for (char16_t& c : s)
    if (c == u'.') c = sep;
  return s + u" " + kShort[AUnit < 5 ? AUnit : 0];
}

UString LowerText(UStringView AText) {
  UString s(AText);
  for (char16_t& c : s)
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = char16_t(c + 32);
  return s;
}

// --- paragraphs ------------------------------------------------------------------------------------

void ForEachParaInRange(TQuarnLogPara* AFirst, TQuarnLogPara* ALast,
                        const std::function<void(TQuarnLogPara*)>& AFunc) {
  for (TQuarnLogPara* p = AFirst; p; p = p->Next()) {
    AFunc(p);
    if (p == ALast) break;
  }
}

bool SelectedParaRange(TQuarnLogDocEditor* ADoc, TQuarnLogPara*& AFirst, TQuarnLogPara*& ALast) {
  AFirst = ALast = nullptr;
  if (!ADoc) return false;
  TQuarnSelections* sels = ADoc->Selections();
  if (sels && sels->Count() > 0) {
    TQuarnLogSelection* s = sels->GetItems(0);
    AFirst = s->First()->Para();
    ALast = s->Last()->Para();
    if (AFirst && ALast && s->Last()->Less(s->First())) std::swap(AFirst, ALast);
  }
  if (!AFirst || !ALast) AFirst = ALast = ADoc->CaretPos() ? ADoc->CaretPos()->Para() : nullptr;
  return AFirst != nullptr;
}

}  // namespace quarn::ui
