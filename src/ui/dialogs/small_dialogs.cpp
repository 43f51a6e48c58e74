#include "ui/dialogs/small_dialogs.h"

#include <cmath>

#include "model/core/clipboard_formats.h"
#include "model/core/sys_options.h"
#include "model/platform/platform_classes.h"
#include "model/props/sep.h"
#include "os/print/print_queues.h"

namespace quarn::ui {

using namespace os::toolkit;

// --- Page set-up -----------------------------------------------------------------------------------

namespace {

constexpr double kMinPage = 100, kMaxPage = 300000;

constexpr TDlgControl kPageSetupControls[] = {
    {u"PageControl", TDlgKind::PageControl, nullptr, 4, 4, 352, 224, 0},
    {u"tsPage", TDlgKind::TabSheet, u"Page", 0, 0, 0, 0, 0, u"PageControl"},
    {u"tsMargins", TDlgKind::TabSheet, u"Margins", 0, 0, 0, 0, 1, u"PageControl"},
    {u"rbPortrait", TDlgKind::RadioButton, u"Portrait", 12, 12, 120, 20, 0, u"tsPage"},
    {u"rbLandscape", TDlgKind::RadioButton, u"Landscape", 150, 12, 120, 20, 1, u"tsPage"},
    {u"lblPaperWidth", TDlgKind::Label, u"Width", 12, 48, 80, 16, -1, u"tsPage"},
    {u"edPaperWidth", TDlgKind::Edit, nullptr, 100, 44, 120, 22, 2, u"tsPage"},
    {u"lblPaperHeight", TDlgKind::Label, u"Height", 12, 80, 80, 16, -1, u"tsPage"},
    {u"edPaperHeight", TDlgKind::Edit, nullptr, 100, 76, 120, 22, 3, u"tsPage"},
    {u"lblPaperSize", TDlgKind::Label, u"Default Paper Sizes", 12, 116, 200, 16, -1, u"tsPage"},
    {u"cbPaperSize", TDlgKind::ComboList, nullptr, 12, 134, 208, 22, 4, u"tsPage"},
    {u"lblPrinter", TDlgKind::Label, u"Paper of", 232, 116, 110, 16, -1, u"tsPage"},
    {u"cbPrinter", TDlgKind::ComboList, nullptr, 232, 134, 108, 22, 5, u"tsPage"},
    {u"lblMarginTop", TDlgKind::Label, u"Top", 130, 8, 80, 16, -1, u"tsMargins"},
    {u"edMarginTop", TDlgKind::Edit, nullptr, 130, 26, 80, 22, 0, u"tsMargins"},
    {u"lblMarginLeft", TDlgKind::Label, u"Left", 12, 70, 80, 16, -1, u"tsMargins"},
    {u"edMarginLeft", TDlgKind::Edit, nullptr, 12, 88, 80, 22, 1, u"tsMargins"},
    {u"pnlPage", TDlgKind::Panel, nullptr, 130, 60, 80, 90, -1, u"tsMargins"},
    {u"lblMarginRight", TDlgKind::Label, u"Right", 248, 70, 80, 16, -1, u"tsMargins"},
    {u"edMarginRight", TDlgKind::Edit, nullptr, 248, 88, 80, 22, 2, u"tsMargins"},
    {u"lblMarginBottom", TDlgKind::Label, u"Bottom", 130, 154, 80, 16, -1, u"tsMargins"},
    {u"edMarginBottom", TDlgKind::Edit, nullptr, 130, 172, 80, 22, 3, u"tsMargins"},
    {u"btnOk", TDlgKind::OkButton, u"OK", 196, 238, 75, 26, 1},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 280, 238, 75, 26, 2},
};

}  // namespace

TfrmQuarnPageSetup::TfrmQuarnPageSetup() : TQuarnDialogForm(u"Page Setup", 360, 272, kPageSetupControls) {
  Get<TPageControl>(u"PageControl")->SetActivePageIndex(0);
  Get<TComboBox>(u"cbPaperSize")->SetOnChange([this](TControl*) { PaperSizeChange(); });
  Get<TComboBox>(u"cbPrinter")->SetOnChange([this](TControl*) { PrinterChange(); });
  Get<TRadioButton>(u"rbPortrait")->SetOnClick([this](TControl*) { OrientationChange(false); });
  Get<TRadioButton>(u"rbLandscape")->SetOnClick([this](TControl*) { OrientationChange(true); });
}

void TfrmQuarnPageSetup::OrientationChange(bool ALandscape) {
  // The sizes are written after the orientation: the shown ones turn with it. Sizes that cannot be
  // read are left for OK's check.
  auto* w = Get<TEdit>(u"edPaperWidth");
  auto* h = Get<TEdit>(u"edPaperHeight");
  double width = 0, height = 0;
  if (!ParseDialogNumber(w->Text(), Unit(), width) || !ParseDialogNumber(h->Text(), Unit(), height)) return;
  if (width == height || (width > height) == ALandscape) return;
  const UString text = w->Text();
  w->SetText(h->Text());
  h->SetText(text);
}

TQuarnSysOptDistUnit TfrmQuarnPageSetup::Unit() const { return FOptions ? FOptions->Units() : asoduPoints; }

// The paper list is the usual sizes, or the sizes the chosen print queue offers.
void TfrmQuarnPageSetup::PrinterChange() {
  auto* sizes = Get<TComboBox>(u"cbPaperSize");
  sizes->Items().Clear();
  FQueueMedia.clear();
  const int32_t q = Get<TComboBox>(u"cbPrinter")->ItemIndex();
  if (q >= 1) {
    try {
      FQueueMedia = os::QueueCapabilities(Utf16ToUtf8(Get<TComboBox>(u"cbPrinter")->Items()[q])).Media;
    } catch (const std::exception& e) {
      MessageDlg(Utf8ToUtf16(e.what()), mtError, {mbOK});
    }
    sizes->Items().Add(UString(QuarnDefPaperSizes[0].Name));
    for (const os::TQueueMedia& m : FQueueMedia) sizes->Items().Add(Utf8ToUtf16(m.Name));
  } else {
    for (const TQuarnPaperSizeData& d : QuarnDefPaperSizes) sizes->Items().Add(UString(d.Name));
  }
  sizes->SetItemIndex(-1);
}

void TfrmQuarnPageSetup::PaperSizeChange() {
  const int32_t i = Get<TComboBox>(u"cbPaperSize")->ItemIndex();
  if (Get<TComboBox>(u"cbPrinter")->ItemIndex() >= 1) {
    if (i <= 0 || size_t(i) > FQueueMedia.size()) return;
    const os::TQueueMedia& m = FQueueMedia[size_t(i) - 1];
    Get<TEdit>(u"edPaperWidth")->SetText(PtToUnitStr(m.WidthMM / 25.4 * 72, Unit(), true));
    Get<TEdit>(u"edPaperHeight")->SetText(PtToUnitStr(m.HeightMM / 25.4 * 72, Unit(), true));
    return;
  }
  if (i <= 0 || i >= int32_t(QuarnDefPaperSizes.size())) return;  // "Custom size" keeps the edits
  Get<TEdit>(u"edPaperWidth")->SetText(PtToUnitStr(QuarnDefPaperSizes[size_t(i)].Width, Unit(), true));
  Get<TEdit>(u"edPaperHeight")->SetText(PtToUnitStr(QuarnDefPaperSizes[size_t(i)].Height, Unit(), true));
}

bool TfrmQuarnPageSetup::CanCloseOk() {
  TNumberField w{u"Width", Get<TEdit>(u"edPaperWidth"), kMinPage, kMaxPage};
  TNumberField h{u"Height", Get<TEdit>(u"edPaperHeight"), kMinPage, kMaxPage};
  if (!CheckNumberFields({w, h}, Unit())) return false;
  double width = 0, height = 0;
  ReadNumberField(w, Unit(), width);
  ReadNumberField(h, Unit(), height);
  // Margins go up to half the page, as the section clamps them; an empty margin is 0.
  std::vector<TNumberField> margins = {
      {u"Left", Get<TEdit>(u"edMarginLeft"), 0, width / 2, true, true, false, true},
      {u"Right", Get<TEdit>(u"edMarginRight"), 0, width / 2, true, true, false, true},
      {u"Top", Get<TEdit>(u"edMarginTop"), 0, height / 2, true, true, false, true},
      {u"Bottom", Get<TEdit>(u"edMarginBottom"), 0, height / 2, true, true, false, true},
  };
  for (const TNumberField& m : margins) {
    double v = 0;
    if (!ReadNumberField(m, Unit(), v)) Get<TPageControl>(u"PageControl")->SetActivePageIndex(1);
  }
  return CheckNumberFields(margins, Unit());
}

bool TfrmQuarnPageSetup::Exceute(TQuarnSysOptions* AOptions, TQuarnSEP* ASEP) {
  if (!ASEP) return false;
  FOptions = AOptions;
  FSEP = ASEP;
  // The print queues, whose paper sizes the list can show instead; without a print server the
  // usual sizes alone.
  auto* printers = Get<TComboBox>(u"cbPrinter");
  printers->Items().Clear();
  printers->Items().Add(u"Usual sizes");
  try {
    if (os::PrintingAvailable())
      for (const os::TPrintQueue& q : os::PrintQueues()) printers->Items().Add(Utf8ToUtf16(q.Name));
  } catch (const os::EPrintError&) {}
  printers->SetItemIndex(0);
  PrinterChange();
  Get<TPageControl>(u"PageControl")->SetActivePageIndex(0);
  const bool landscape = ASEP->GetLandscape();
  Get<TRadioButton>(u"rbPortrait")->SetChecked(!landscape);
  Get<TRadioButton>(u"rbLandscape")->SetChecked(landscape);
  Get<TEdit>(u"edPaperWidth")->SetText(PtToUnitStr(ASEP->_GetPageWidth(), Unit(), true));
  Get<TEdit>(u"edPaperHeight")->SetText(PtToUnitStr(ASEP->_GetPageHeight(), Unit(), true));
  Get<TEdit>(u"edMarginLeft")->SetText(PtToUnitStr(ASEP->GetMargLeft(), Unit(), true));
  Get<TEdit>(u"edMarginRight")->SetText(PtToUnitStr(ASEP->GetMargRight(), Unit(), true));
  Get<TEdit>(u"edMarginTop")->SetText(PtToUnitStr(ASEP->GetMargTop(), Unit(), true));
  Get<TEdit>(u"edMarginBottom")->SetText(PtToUnitStr(ASEP->GetMargBottom(), Unit(), true));
  // The list names the page's size when it is one of the usual ones, either way round.
  TQuarnPaperSize size = MatchPaperSize(ASEP->_GetPageWidth(), ASEP->_GetPageHeight());
  if (size == apsCustom) size = MatchPaperSize(ASEP->_GetPageHeight(), ASEP->_GetPageWidth());
  for (size_t i = 1; size != apsCustom && i < QuarnDefPaperSizes.size(); ++i)
    if (QuarnDefPaperSizes[i].Size == size) Get<TComboBox>(u"cbPaperSize")->SetItemIndex(int32_t(i));
  SetActiveControl(Get<TRadioButton>(landscape ? u"rbLandscape" : u"rbPortrait"));
  if (Run() != mrOk) return false;
  // A field left as shown keeps the section's exact value: the shown text is rounded to the
  // unit's decimals, and reading it back would move an A4 page by a fraction of a point.
  // The page's sides may have changed places (the orientation turned).
  auto read = [&](const char16_t* AName, double AOld, double AOther) {
    const UString text = Get<TEdit>(AName)->Text();
    if (text == PtToUnitStr(AOld, Unit(), true)) return AOld;
    if (text == PtToUnitStr(AOther, Unit(), true)) return AOther;
    double v = 0;
    ParseDialogNumber(text, Unit(), v);
    return v;
  };
  const double width = ASEP->_GetPageWidth(), height = ASEP->_GetPageHeight();
  const double left = ASEP->GetMargLeft(), right = ASEP->GetMargRight();
  const double top = ASEP->GetMargTop(), bottom = ASEP->GetMargBottom();
  ASEP->SetLandscape(Get<TRadioButton>(u"rbLandscape")->Checked());
  ASEP->SetPageWidth(read(u"edPaperWidth", width, height));
  ASEP->SetPageHeight(read(u"edPaperHeight", height, width));
  ASEP->SetMargLeft(read(u"edMarginLeft", left, left));
  ASEP->SetMargRight(read(u"edMarginRight", right, right));
  ASEP->SetMargTop(read(u"edMarginTop", top, top));
  ASEP->SetMargBottom(read(u"edMarginBottom", bottom, bottom));
  ASEP->CheckValues();
  return true;
}

// --- Insert table ----------------------------------------------------------------------------------

namespace {

constexpr TDlgControl kInsertTableControls[] = {
    {u"Label1", TDlgKind::Label, u"Columns", 12, 16, 70, 16, -1},
    {u"edColumns", TDlgKind::Edit, nullptr, 90, 12, 80, 22, 0},
    {u"udCols", TDlgKind::UpDown, nullptr, 170, 12, 17, 22, -1},
    {u"Label2", TDlgKind::Label, u"Rows", 12, 52, 70, 16, -1},
    {u"edRows", TDlgKind::Edit, nullptr, 90, 48, 80, 22, 1},
    {u"udRows", TDlgKind::UpDown, nullptr, 170, 48, 17, 22, -1},
    {u"Button1", TDlgKind::OkButton, u"OK", 20, 100, 75, 26, 2},
    {u"Button2", TDlgKind::CancelButton, u"Cancel", 104, 100, 75, 26, 3},
};

}  // namespace

TfrmInsertTable::TfrmInsertTable() : TQuarnDialogForm(u"Insert table", 199, 139, kInsertTableControls) {
  auto* cols = Get<TUpDown>(u"udCols");
  auto* rows = Get<TUpDown>(u"udRows");
  cols->SetMin(1);
  cols->SetMax(kMaxCols);
  rows->SetMin(1);
  rows->SetMax(kMaxRows);
  cols->SetAssociate(Get<TEdit>(u"edColumns"));
  rows->SetAssociate(Get<TEdit>(u"edRows"));
  cols->SetPosition(4);
  rows->SetPosition(4);
  SetActiveControl(Get<TEdit>(u"edColumns"));
}

namespace {

bool IsCount(const TNumberField& AField, double& AValue) {
  return ReadNumberField(AField, asoduPoints, AValue) && AValue == std::floor(AValue);
}

}  // namespace

bool TfrmInsertTable::CanCloseOk() {
  // Counts are whole numbers; the up-downs only step, so a typed count is checked here.
  const TNumberField fields[] = {{u"Columns", Get<TEdit>(u"edColumns"), 1, kMaxCols, true, true, true},
                                 {u"Rows", Get<TEdit>(u"edRows"), 1, kMaxRows, true, true, true}};
  for (const TNumberField& f : fields) {
    double v = 0;
    if (!IsCount(f, v)) {
      MessageDlg(NumberFieldMessage(f), mtError, {mbOK});
      f.Edit->SetFocus();
      return false;
    }
  }
  return true;
}

bool TfrmInsertTable::Execute(int32_t& ACols, int32_t& ARows) {
  Get<TUpDown>(u"udCols")->SetPosition(std::clamp(ACols, 1, kMaxCols));
  Get<TUpDown>(u"udRows")->SetPosition(std::clamp(ARows, 1, kMaxRows));
  if (Run() != mrOk) return false;
  double c = 0, r = 0;
  ParseDialogPlainNumber(Get<TEdit>(u"edColumns")->Text(), c);
  ParseDialogPlainNumber(Get<TEdit>(u"edRows")->Text(), r);
  ACols = int32_t(c);
  ARows = int32_t(r);
  return true;
}

// --- Paste special ---------------------------------------------------------------------------------

namespace {

constexpr TDlgControl kPasteSpecialControls[] = {
    {u"Label1", TDlgKind::Label, u"As:", 12, 12, 100, 16, -1},
    {u"lbFormats", TDlgKind::ListBox, nullptr, 12, 32, 220, 190, 0},
    {u"btnOk", TDlgKind::OkButton, u"OK", 248, 32, 75, 26, 1},
    {u"Button1", TDlgKind::CancelButton, u"Cancel", 248, 66, 75, 26, 2},
};

}  // namespace

TfrmQuarnPasteSpecial::TfrmQuarnPasteSpecial()
    : TQuarnDialogForm(u"Paste Special", 335, 234, kPasteSpecialControls) {
  auto* list = Get<TListBox>(u"lbFormats");
  list->SetItemHeight(13);
  Get<TButton>(u"btnOk")->SetEnabled(false);
  list->SetOnClick([this](TControl*) {
    Get<TButton>(u"btnOk")->SetEnabled(Get<TListBox>(u"lbFormats")->ItemIndex() >= 0);
  });
  list->SetOnDblClick([this](TControl*) {
    if (Get<TListBox>(u"lbFormats")->ItemIndex() >= 0) SetModalResult(mrOk);
  });
  SetActiveControl(list);
}

void TfrmQuarnPasteSpecial::FillFormats(TQuarnClipboard* AClipboard) {
  TStringList& items = Get<TListBox>(u"lbFormats")->Items();
  items.Clear();
  if (!AClipboard) return;
  const TQuarnHasClipboardFormat has = AClipboard->Formats();
  for (int32_t f = acfRTF; f <= acfMetafile; ++f)
    if (has.Fmts[size_t(f)])
      items.AddObject(UString(TQuarnClipboardFormatNames[size_t(f)]), reinterpret_cast<void*>(intptr_t(f)));
}

int32_t TfrmQuarnPasteSpecial::Execute(TQuarnClipboard* AClipboard) {
  FillFormats(AClipboard ? AClipboard : G_QuarnClipboard);
  if (Run() != mrOk) return acfNone;
  auto* list = Get<TListBox>(u"lbFormats");
  const int32_t i = list->ItemIndex();
  if (i < 0) return acfNone;
  return int32_t(reinterpret_cast<intptr_t>(list->Items().Objects(i)));
}

// --- Input -----------------------------------------------------------------------------------------

namespace {

constexpr TDlgControl kInputControls[] = {
    {u"lblPrompt", TDlgKind::Label, u"Value", 12, 12, 250, 16, -1},
    {u"cbValue", TDlgKind::ComboBox, nullptr, 12, 32, 250, 22, 0},
    {u"btnOk", TDlgKind::OkButton, u"OK", 106, 74, 75, 26, 1},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 188, 74, 75, 26, 2},
};

}  // namespace

TfrmTextInput::TfrmTextInput() : TQuarnDialogForm(u"Input", 274, 137 - kCaptionHeight - 2, kInputControls) {
  SetActiveControl(Get<TComboBox>(u"cbValue"));
}

bool TfrmTextInput::Execute(const UString& ACaption, const UString& APrompt, const TStringList* AStrings,
                            UString& AValue) {
  SetCaption(ACaption);
  Get<TLabel>(u"lblPrompt")->SetCaption(APrompt);
  auto* combo = Get<TComboBox>(u"cbValue");
  if (AStrings) combo->Items().Assign(*AStrings);
  combo->SetText(AValue);
  if (Run() != mrOk) return false;
  AValue = combo->Text();
  return true;
}

// --- Spell check -----------------------------------------------------------------------------------

namespace {

constexpr TDlgControl kSpellControls[] = {
    {u"lblNotFound", TDlgKind::Label, u"Not found:", 12, 12, 200, 16, -1},
    {u"lblMissSpelled", TDlgKind::BoldLabel, nullptr, 12, 30, 200, 16, -1},
    {u"lblSuggestions", TDlgKind::Label, u"Suggestions:", 12, 56, 200, 16, -1},
    {u"lbSuggestions", TDlgKind::ListBox, nullptr, 12, 74, 200, 140, 0},
    {u"btnChange", TDlgKind::OkButton, u"Change", 224, 74, 80, 26, 1},
    {u"btnIgnore", TDlgKind::Button, u"Ignore", 224, 108, 80, 26, 2},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 224, 142, 80, 26, 3},
};

}  // namespace

TfrmSpellCheck::TfrmSpellCheck() : TQuarnDialogForm(u"Spell checking", 316, 226, kSpellControls) {
  Get<TButton>(u"btnIgnore")->SetModalResult(mrIgnore);
  Get<TButton>(u"btnChange")->SetEnabled(false);
  Get<TListBox>(u"lbSuggestions")->SetOnClick([this](TControl*) {
    Get<TButton>(u"btnChange")->SetEnabled(Get<TListBox>(u"lbSuggestions")->ItemIndex() >= 0);
  });
  SetActiveControl(Get<TListBox>(u"lbSuggestions"));
}

TModalResult TfrmSpellCheck::Execute(const UString& AWord, UString& AReplace,
                                     const TStringList& ASuggestions) {
  Get<TLabel>(u"lblMissSpelled")->SetCaption(AWord);
  auto* list = Get<TListBox>(u"lbSuggestions");
  list->Items().Assign(ASuggestions);
  const TModalResult r = Run();
  if (r == mrOk) {
    if (list->ItemIndex() < 0) return mrCancel;
    AReplace = list->Items().Strings(list->ItemIndex());
  }
  return r;
}

// --- Options ---------------------------------------------------------------------------------------

namespace {

constexpr TDlgControl kOptionsControls[] = {
    {u"lblSpellDll", TDlgKind::Label, u"Spell checker DLL path", 12, 12, 300, 16, -1},
    {u"edSpellDll", TDlgKind::Edit, nullptr, 12, 30, 300, 22, 0},
    {u"btnSpellDll", TDlgKind::Button, u"...", 316, 30, 26, 22, 1},
    {u"lblSpellDict", TDlgKind::Label, u"Spell checker dictionary path", 12, 62, 300, 16, -1},
    {u"edSpellDict", TDlgKind::Edit, nullptr, 12, 80, 300, 22, 2},
    {u"btnSpellDict", TDlgKind::Button, u"...", 316, 80, 26, 22, 3},
    {u"lblSpellLang", TDlgKind::Label, u"Spell checker language", 12, 112, 200, 16, -1},
    {u"cbSpellLang", TDlgKind::ComboList, nullptr, 12, 130, 200, 22, 4},
    {u"lblUnits", TDlgKind::Label, u"Unitis in document", 12, 162, 200, 16, -1},
    {u"cbUnits", TDlgKind::ComboList, nullptr, 12, 180, 200, 22, 5},
    {u"btnOk", TDlgKind::OkButton, u"OK", 184, 220, 75, 26, 6},
    {u"btnCancel", TDlgKind::CancelButton, u"Cancel", 268, 220, 75, 26, 7},
};

}  // namespace

TfrmQuarnOptions::TfrmQuarnOptions() : TQuarnDialogForm(u"Options", 354, 256, kOptionsControls) {
  Get<TButton>(u"btnSpellDll")->SetOnClick([this](TControl*) { BrowseFileInto(Get<TEdit>(u"edSpellDll")); });
  Get<TButton>(u"btnSpellDict")->SetOnClick([this](TControl*) {
    BrowseFileInto(Get<TEdit>(u"edSpellDict"));
  });
  SetActiveControl(Get<TEdit>(u"edSpellDll"));
}

bool TfrmQuarnOptions::Execute(TQuarnSysOptions* AOptions) {
  if (!AOptions) return false;
  Get<TEdit>(u"edSpellDll")->SetText(AOptions->SpellCheckerDLLPath());
  Get<TEdit>(u"edSpellDict")->SetText(AOptions->SpellCheckerDictPath());
  auto* langs = Get<TComboBox>(u"cbSpellLang");
  langs->Items().Assign(AOptions->SpellLanguages());
  langs->SetItemIndex(langs->Items().IndexOf(AOptions->SpellSelectedLanguage()));
  auto* units = Get<TComboBox>(u"cbUnits");
  units->Items().Clear();
  for (std::u16string_view n : TQuarnSysOptDistUnitNames) units->Items().Add(UString(n));
  units->SetItemIndex(AOptions->Units());
  if (Run() != mrOk) return false;
  AOptions->SetSpellCheckerDLLPath(Get<TEdit>(u"edSpellDll")->Text());
  AOptions->SetSpellCheckerDictPath(Get<TEdit>(u"edSpellDict")->Text());
  if (langs->ItemIndex() >= 0) AOptions->SetSpellSelectedLanguage(langs->Items().Strings(langs->ItemIndex()));
  if (units->ItemIndex() >= 0) AOptions->SetUnits(TQuarnSysOptDistUnit(units->ItemIndex()));
  return true;
}

}  // namespace quarn::ui
