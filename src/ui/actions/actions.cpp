#include "ui/actions/actions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/exception.h"
#include "base/format_settings.h"
#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "editor/selections.h"
#include "editor/spell_check.h"
#include "layout/log_phy_position.h"
#include "model/core/sys_options.h"
#include "model/core/units.h"
#include "model/document/revisions.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/page_view.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_pos.h"
#include "model/text/root_data.h"
#include "model/text/log_selection.h"
#include "os/toolkit/dialogs.h"
#include "ui/dialogs/print_queue.h"
#include "ui/dialogs/border_dialogs.h"
#include "ui/dialogs/doc_struct.h"
#include "ui/dialogs/find_replace_dialog.h"
#include "ui/dialogs/format_dialogs.h"
#include "ui/dialogs/link_dialogs.h"
#include "ui/dialogs/preview_dialog.h"
#include "ui/dialogs/revision_pane.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/dialogs/style_dialogs.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace quarn {

using namespace os::toolkit;

const std::array<const char16_t*, 9> QuarnSuggestedPasswords{u"708193",     u"mulbrigo", u"86029",
                                                             u"90817263",   u"gardenia", u"plumbs",
                                                             u"5820374916", u"9071836",  u"hazelnut"};

// --- the list ----------------------------------------------------------------------------------------

TQuarnActionList::TQuarnActionList(TComponent* AOwner) : TQuarnActionListBase(AOwner) {
  FPopup = new TPopupMenu(this);
}

TQuarnActionList::~TQuarnActionList() {
  MarkDestroying();
  Unbind();
  if (FLargeImages) FLargeImages->RemoveFreeNotification(FLargeImagesNotify);
  // The actions the list refreshes must not reach back into a list that is going.
  for (TComponent* c : FComponents)
    if (auto* a = dynamic_cast<TQuarnAction*>(c)) a->SetActionList(nullptr);
  FComponents.clear();
}

void TQuarnActionList::Unbind() {
  if (!FQuarnWriter) return;
  if (FQuarnWriter->Editor() && FListenerId) FQuarnWriter->Editor()->RemoveCmdListener(FListenerId);
  FQuarnWriter->RemoveFreeNotification(FWriterNotify);
  FListenerId = 0;
  FWriterNotify = 0;
  FQuarnWriter = nullptr;
}

void TQuarnActionList::SetQuarnWriter(void* AWriter) {
  auto* writer = static_cast<TQuarnWriter*>(AWriter);
  if (writer == FQuarnWriter) return;
  if (DesignMode()) {
    FQuarnWriter = writer;
    return;
  }
  Unbind();
  FQuarnWriter = writer;
  if (!writer) return;
  // A writer freed without letting go of the list leaves no dangling reference behind.
  FWriterNotify = writer->AddFreeNotification([this] {
    FQuarnWriter = nullptr;
    FListenerId = 0;
  });
  if (writer->Editor())
    FListenerId =
        writer->Editor()->AddCmdListener([this](void* ASender, TQuarnCommand ACommand, bool& AHandled) {
          DoQuarnCommand(ASender, ACommand, AHandled);
        });
}

void TQuarnActionList::SetQuarnWriterObject(TComponent* AObject) {
  if (AObject && !dynamic_cast<TQuarnWriter*>(AObject)) throw Exception("Object is not TQuarnWriter");
  SetQuarnWriter(static_cast<TQuarnWriter*>(AObject));
}

void TQuarnActionList::SetLargeImages(TImageList* AValue) {
  if (AValue == FLargeImages) return;
  if (FLargeImages) FLargeImages->RemoveFreeNotification(FLargeImagesNotify);
  FLargeImages = AValue;
  if (AValue) FLargeImagesNotify = AValue->AddFreeNotification([this] { FLargeImages = nullptr; });
}

void TQuarnActionList::AddComponent(TComponent* AObject) {
  RemoveComponent(AObject);
  if (AObject) FComponents.push_back(AObject);
}

void TQuarnActionList::RemoveComponent(TComponent* AObject) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AObject), FComponents.end());
}

void TQuarnActionList::SendCommand(TQuarnCommand ACommand, const TQuarnCommandValue& AValue, bool AUI) {
  if (FTrace) FTrace(ACommand, AValue, AUI);
  if (!FQuarnWriter || !FQuarnWriter->Editor()) return;
  if (AUI)
    FQuarnWriter->Editor()->CommandUI(ACommand, AValue);
  else
    FQuarnWriter->Editor()->Command(ACommand, AValue);
}

namespace {

// The format the text at the caret is drawn with, resolved as the layout resolves it (the master
// record, the table and paragraph styles, the run's own formatting) with the face chosen for the
// run's script: a Heading 1 paragraph shows its style's bold 14 pt although its runs say nothing,
// Latin text its Latin face where the defaults name an East Asian one. A paragraph without runs
// shows what its mark would be typed in.
void CaretFont(const TQuarnLogPos& APos, TQuarnFontDataDoc& AFont) {
  if (const TQuarnCharRun* run = APos.GetCharRun()) {
    run->SetupFontData(&AFont, APos.GetPAPX());
    return;
  }
  TQuarnRootData* rd = APos.Para() ? APos.Para()->RootData() : nullptr;
  if (rd && rd->MasterCHP()) AFont.Apply(rd->MasterCHP());
  if (const TQuarnPAPX* papx = APos.GetPAPX()) {
    if (const TQuarnParaStyle* style = papx->GetStyle()) AFont.Apply(static_cast<const TQuarnStyle*>(style));
    if (papx->CHPX()) AFont.Apply(papx->CHPX());
  }
}

}  // namespace

void TQuarnActionList::DoQuarnCommand(void*, TQuarnCommand, bool&) {
  if (!FQuarnWriter || !FQuarnWriter->Editor() || FComponents.empty()) return;
  TQuarnLogDocEditor* doc = FQuarnWriter->Editor()->FocusDoc();
  if (!doc || !doc->CaretPos()) return;
  // With text selected the captions and toggles show its first character: the caret stands after
  // the selection, on a character the choice just made did not reach (a word selected with its
  // space and set to 18 pt would show the next word's 11).
  const TQuarnLogPos* at = doc->CaretPos();
  if (const TQuarnSelections* sels = doc->Selections(); sels && sels->HasSelection() && !sels->IsEmpty())
    if (const TQuarnLogPos* first = sels->GetFirstPos(); first && first->Para()) at = first;
  TQuarnFontDataDoc font;
  CaretFont(*at, font);
  const TQuarnPAPX* papx = at->GetPAPX();
  TQuarnLogDocEditor* main = FQuarnWriter->Editor()->MainDoc();
  // One walk over the registered actions; a copy, as a caption change may reach a host's handler.
  const std::vector<TComponent*> components = FComponents;
  for (TComponent* c : components) {
    if (auto* name = dynamic_cast<TQuarnActionFontName*>(c)) {
      if (!font.Name().empty()) name->SetCaption(font.Name());
    } else if (auto* size = dynamic_cast<TQuarnActionFontSize*>(c)) {
      // Sub- and superscript text is drawn at four fifths of the size it was given (the font
      // data's rule); the box shows the size given.
      const double given = font.SubSuperscript() == oqcssNone ? font.Size() : font.Size() / 0.8;
      size->SetCaption(TQuarnActionFontSize::SizeCaption(given));
    } else if (auto* underline = dynamic_cast<TQuarnActionFontUnderline*>(c)) {
      underline->SetChecked(font.Underline() != oqcuNone);
    } else if (auto* toggle = dynamic_cast<TQuarnActionCmdToggle*>(c)) {
      switch (toggle->Command()) {
        case oqcFormatBold:
          toggle->SetChecked(font.Bold());
          break;
        case oqcFormatItalic:
          toggle->SetChecked(font.Italic());
          break;
        case oqcFormatSubscript:
          toggle->SetChecked(font.SubSuperscript() == oqcssSubscript);
          break;
        case oqcFormatSuperscript:
          toggle->SetChecked(font.SubSuperscript() == oqcssSuperscript);
          break;
        case oqcFormatStrikeThrough:
          toggle->SetChecked(font.StrikeOut());
          break;
        case oqcFormatParaLeft:
        case oqcFormatParaCenter:
        case oqcFormatParaRight:
        case oqcFormatParaJustify:
          if (papx)
            toggle->SetChecked(int32_t(papx->GetAlignment()) ==
                               int32_t(toggle->Command() - oqcFormatParaLeft));
          break;
        case oqcRevisionTrackChanges:
          if (main && main->Revision()) toggle->SetChecked(main->Revision()->TrackChanges());
          break;
        default:
          break;
      }
    }
  }
}

// --- the action bases ------------------------------------------------------------------------------------

TQuarnAction::TQuarnAction(TComponent* AOwner) : TQuarnActionBase(AOwner) {
  // Executing never falls through to a handler of the host.
  SetOnExecute([](TBasicAction*) {});
}

TQuarnAction::~TQuarnAction() {
  if (TQuarnActionList* list = QuarnList()) list->RemoveComponent(this);
}

TQuarnActionList* TQuarnAction::QuarnList() const { return dynamic_cast<TQuarnActionList*>(ActionList()); }

TQuarnWriter* TQuarnAction::QuarnWriter() const {
  TQuarnActionList* list = QuarnList();
  return list ? list->QuarnWriter() : nullptr;
}

TQuarnEditorImp* TQuarnAction::Editor() const {
  TQuarnWriter* w = QuarnWriter();
  return w ? w->Editor() : nullptr;
}

bool TQuarnAction::CanExecute() const { return QuarnWriter() && QuarnWriter()->Editor() && Enabled(); }

bool TQuarnAction::Execute() {
  if (!CanExecute()) return false;
  TAction::Execute();  // the auto check, before the effect reads the checked state
  return DoExecute();
}

void TQuarnAction::Loaded() {
  TQuarnActionBase::Loaded();
  if (Refreshed() && CanExecute()) QuarnList()->AddComponent(this);
}

void TQuarnAction::Send(TQuarnCommand ACommand, const TQuarnCommandValue& AValue, bool AUI) const {
  if (TQuarnActionList* list = QuarnList()) list->SendCommand(ACommand, AValue, AUI);
}

TQuarnActionCmd::TQuarnActionCmd(TComponent* AOwner, TQuarnCommand ACommand)
    : TQuarnAction(AOwner), FCommand(ACommand) {}

bool TQuarnActionCmd::DoExecute() {
  if (FCommand == oqcNone) return false;
  Send(FCommand);
  return true;
}

// --- popup actions ----------------------------------------------------------------------------------------

TQuarnActionCmdPopup::~TQuarnActionCmdPopup() {
  if (FPop) FPop->RemoveFreeNotification(FPopNotify);
}

void TQuarnActionCmdPopup::Prepare() {
  TQuarnActionList* list = QuarnList();
  TPopupMenu* pop = list ? list->PopupMenu() : nullptr;
  if (pop != FPop) {
    if (FPop) FPop->RemoveFreeNotification(FPopNotify);
    FPop = pop;
    if (pop) FPopNotify = pop->AddFreeNotification([this] { FPop = nullptr; });
  }
  if (FPop) FPop->Items()->Clear();
  FAutoCheck = false;
}

void* TQuarnActionCmdPopup::HasObject(const std::type_info& AClass) {
  return AClass == typeid(TPopupMenu) ? FPop : nullptr;
}

TMenuItem* TQuarnActionCmdPopup::AddMenuItem(const UString& ACaption, bool AChecked) {
  if (!FPop) return nullptr;
  auto* item = new TMenuItem(Owner());
  item->SetCaption(ACaption);
  item->SetChecked(AChecked);
  item->SetAutoCheck(FAutoCheck);
  std::weak_ptr<void> alive = AliveToken();
  item->SetOnClick([this, alive, item](void*) {
    if (!alive.expired()) MenuItemExecuted(item);
  });
  FPop->Items()->Add(item);
  return item;
}

int32_t TQuarnActionCmdPopup::EntryIndex(TMenuItem* ASender) const {
  if (!FPop || !ASender) return -1;
  for (int32_t i = 0; i < FPop->Items()->Count(); ++i)
    if (FPop->Items()->Items(i) == ASender) return i;
  return -1;
}

void TQuarnActionCmdPopup::MenuItemExecuted(TMenuItem* ASender) {
  if (!CanExecute()) return;
  const int32_t index = EntryIndex(ASender);
  if (index >= 0) Send(FCommand, TQuarnCommandValue::Integer(index));
}

TQuarnActionIndexPopup::TQuarnActionIndexPopup(TComponent* AOwner, TQuarnCommand ACommand,
                                               const UString& ACaption, std::vector<const char16_t*> AEntries)
    : TQuarnActionCmdPopup(AOwner, ACommand), FEntries(std::move(AEntries)) {
  SetCaption(ACaption);
}

void TQuarnActionIndexPopup::Prepare() {
  TQuarnActionCmdPopup::Prepare();
  for (const char16_t* e : FEntries) AddMenuItem(e, false);
}

TQuarnActionFontUnderline::TQuarnActionFontUnderline(TComponent* AOwner)
    : TQuarnActionIndexPopup(
          AOwner, oqcFormatUnderline, u"Underline",
          {u"None", u"Single", u"Words", u"Double", u"Thick", u"Dotted", u"Dotted Heavy", u"Dash",
           u"Dashed Heavy", u"DashLong", u"Dash Long Heavy", u"Dot Dash", u"Dash Dot Heavy", u"Dot Dot Dash",
           u"Dash Dot Dot Heavy", u"Wave", u"Wavy Heavy", u"Wavy Double"}) {}

TQuarnActionParaBullet::TQuarnActionParaBullet(TComponent* AOwner)
    : TQuarnActionIndexPopup(
          AOwner, oqcFormatParaBullet, u"Bullets",
          {u"Default", u"Disc", u"Circle", u"Square", u"Check Mark", u"Right Arrow", u"None"}) {}

TQuarnActionParaNumbering::TQuarnActionParaNumbering(TComponent* AOwner)
    : TQuarnActionIndexPopup(
          AOwner, oqcFormatParaNumbering, u"Numbering",
          {u"None", u"Bullet", u"1. --------------", u"1) --------------", u"i. --------------",
           u"I. --------------", u"a. --------------", u"a) --------------", u"A. --------------"}) {}

void TQuarnActionMappedPopup::Prepare() {
  TQuarnActionCmdPopup::Prepare();
  for (const TEntry& e : Entries()) AddMenuItem(e.Caption, false);
}

void TQuarnActionMappedPopup::MenuItemExecuted(TMenuItem* ASender) {
  if (!CanExecute()) return;
  const int32_t index = EntryIndex(ASender);
  const std::vector<TEntry> entries = Entries();
  if (index < 0 || index >= int32_t(entries.size()) || !entries[size_t(index)].Effect) return;
  entries[size_t(index)].Effect();
}

TQuarnActionParaMultilevelList::TQuarnActionParaMultilevelList(TComponent* AOwner)
    : TQuarnActionMappedPopup(AOwner, oqcFormatParaMultilevel) {
  SetCaption(u"Multilevel List");
}

std::vector<TQuarnActionMappedPopup::TEntry> TQuarnActionParaMultilevelList::Entries() const {
  return {
      {u"None", [this] { Send(oqcFormatRemoveBulletNumbering); }},
      {u"1.a.1.a ------------", [this] { Send(oqcFormatParaMultilevel, TQuarnCommandValue::Integer(0)); }},
      {u"1.1.1.1 ------------", [this] { Send(oqcFormatParaMultilevel, TQuarnCommandValue::Integer(1)); }},
      {u"-", nullptr},
      {u"Increase level", [this] { Send(oqcFormatParaMultilevelLevelInc); }},
      {u"Decrease level", [this] { Send(oqcFormatParaMultilevelLevelDec); }}};
}

TQuarnActionParaLineSpacing::TQuarnActionParaLineSpacing(TComponent* AOwner)
    : TQuarnActionMappedPopup(AOwner, oqcFormatParaLineSpacing) {
  SetCaption(u"Line Spacing");
}

std::vector<TQuarnActionMappedPopup::TEntry> TQuarnActionParaLineSpacing::Entries() const {
  std::vector<TEntry> entries;
  for (double f : {1.0, 1.15, 1.5, 2.0, 2.5, 3.0})
    entries.push_back({FloatToStr(f, DefaultFormatSettings()),
                       [this, f] { Send(oqcFormatParaLineSpacing, TQuarnCommandValue::Double(f)); }});
  return entries;
}

TQuarnActionPageMargins::TQuarnActionPageMargins(TComponent* AOwner)
    : TQuarnActionMappedPopup(AOwner, oqcNone) {
  SetCaption(u"Margins");
}

std::vector<TQuarnActionMappedPopup::TEntry> TQuarnActionPageMargins::Entries() const {
  // Left and right, then top and bottom, in points. Sent as plain commands: no undo step.
  auto margins = [this](double AHoriz, double AVert) {
    Send(oqcSettingPageMargLeft, TQuarnCommandValue::Double(AHoriz), false);
    Send(oqcSettingPageMargTop, TQuarnCommandValue::Double(AVert), false);
    Send(oqcSettingPageMargRight, TQuarnCommandValue::Double(AHoriz), false);
    Send(oqcSettingPageMargBottom, TQuarnCommandValue::Double(AVert), false);
    if (TQuarnWriter* w = QuarnWriter()) {
      w->SetupRuler();
      w->Invalidate();
    }
  };
  return {{u"Normal", [=] { margins(72, 72); }},
          {u"Narrow", [=] { margins(36, 36); }},
          {u"Moderate", [=] { margins(54, 72); }},
          {u"Wide", [=] { margins(144, 72); }}};
}

TQuarnActionPageOrientation::TQuarnActionPageOrientation(TComponent* AOwner)
    : TQuarnActionMappedPopup(AOwner, oqcNone) {
  SetCaption(u"Orientation");
}

std::vector<TQuarnActionMappedPopup::TEntry> TQuarnActionPageOrientation::Entries() const {
  auto orient = [this](bool ALandscape) {
    Send(oqcSettingPageLandscape, TQuarnCommandValue::Boolean(ALandscape));
    if (TQuarnWriter* w = QuarnWriter()) w->Invalidate();
  };
  return {{u"Portrait", [=] { orient(false); }}, {u"Landscape", [=] { orient(true); }}};
}

TQuarnActionPageSize::TQuarnActionPageSize(TComponent* AOwner) : TQuarnActionMappedPopup(AOwner, oqcNone) {
  SetCaption(u"Size");
}

std::vector<TQuarnActionMappedPopup::TEntry> TQuarnActionPageSize::Entries() const {
  std::vector<TEntry> entries;
  TQuarnWriter* w = QuarnWriter();
  TQuarnSysOptions* opts = w ? w->SysOptions() : nullptr;
  auto text = [opts](double APt) {
    return opts ? opts->ValToUnitStr(APt, true) : PtToUnitStr(APt, asoduPoints, true);
  };
  // Entry 0 is the custom size, which a menu cannot offer.
  for (size_t i = 1; i < QuarnDefPaperSizes.size(); ++i) {
    const TQuarnPaperSizeData& p = QuarnDefPaperSizes[i];
    const double width = p.Width, height = p.Height;
    entries.push_back({UString(p.Name) + u" " + text(width) + u" x " + text(height), [this, width, height] {
                         Send(oqcSettingPaperWidth, TQuarnCommandValue::Double(width));
                         Send(oqcSettingPaperHeight, TQuarnCommandValue::Double(height));
                         if (TQuarnWriter* writer = QuarnWriter()) {
                           writer->SetupRuler();
                           writer->Invalidate();
                         }
                       }});
  }
  return entries;
}

TQuarnActionZoom::TQuarnActionZoom(TComponent* AOwner) : TQuarnActionMappedPopup(AOwner, oqcNone) {
  SetCaption(u"Zoom");
}

std::vector<TQuarnActionMappedPopup::TEntry> TQuarnActionZoom::Entries() const {
  std::vector<TEntry> entries;
  const std::pair<const char16_t*, double> zooms[] = {{u"25%", 0.25}, {u"50%", 0.5},  {u"75%", 0.75},
                                                      {u"100%", 1.0}, {u"150%", 1.5}, {u"200%", 2.0}};
  for (const auto& [caption, factor] : zooms) {
    const double f = factor;
    entries.push_back({caption, [this, f] { Send(oqcControlZoom, TQuarnCommandValue::Double(f)); }});
  }
  return entries;
}

TQuarnActionRevShowMarkup::TQuarnActionRevShowMarkup(TComponent* AOwner)
    : TQuarnActionCmdPopup(AOwner, oqcNone) {
  SetCaption(u"Show Markup");
}

void TQuarnActionRevShowMarkup::Prepare() {
  TQuarnActionCmdPopup::Prepare();
  FAutoCheck = true;
  TQuarnWriter* w = QuarnWriter();
  if (!w || !w->Editor()) return;
  TQuarnRevision* rev = w->Editor()->MainDoc()->Revision();
  if (!rev) return;
  rev->Collect();
  std::vector<UString> listed;
  for (int32_t i = 0; i < rev->Authors()->Count(); ++i) {
    const TQuarnRevisionAuthor* a = rev->Authors()->Items(i);
    AddMenuItem(a->Name(), a->Visible());
    listed.push_back(LowerCase(a->Name()));
  }
  // The re-collection lists only authors with shown changes: the ones hidden here follow,
  // unchecked, so they can be shown again.
  for (const UString& hidden : FHidden)
    if (std::find(listed.begin(), listed.end(), LowerCase(hidden)) == listed.end())
      AddMenuItem(hidden, false);
}

void TQuarnActionRevShowMarkup::MenuItemExecuted(TMenuItem* ASender) {
  if (!CanExecute() || EntryIndex(ASender) < 0) return;
  UString name;
  for (char16_t c : ASender->Caption())
    if (c != u'&') name += c;
  const bool show = ASender->Checked();
  QuarnWriter()->Editor()->MainDoc()->Revision()->EnableAuthor(name, show);
  const UString key = LowerCase(name);
  FHidden.erase(
      std::remove_if(FHidden.begin(), FHidden.end(), [&](const UString& h) { return LowerCase(h) == key; }),
      FHidden.end());
  if (!show) FHidden.push_back(name);
  QuarnWriter()->Invalidate();
}

// --- value-carrying actions -----------------------------------------------------------------------------

TQuarnActionFontName::TQuarnActionFontName(TComponent* AOwner) : TQuarnActionCmd(AOwner, oqcFormatFontName) {
  SetCaption(u"Typeface");
}

bool TQuarnActionFontName::DoExecute() {
  Send(FCommand, TQuarnCommandValue::Text(Caption()));
  return true;
}

TQuarnActionFontSize::TQuarnActionFontSize(TComponent* AOwner) : TQuarnActionCmd(AOwner, oqcFormatFontSize) {
  SetCaption(u"Font Size");
}

void TQuarnActionFontSize::SetValue(const UString& AValue) {
  double v = 0;
  // Sizes are typed with the program's own separator, whatever the process locale says.
  if (!TryStrToFloat(AValue, v, DefaultFormatSettings())) v = 10;
  if (v > 0 && v <= 1000) FSize = v;
}

UString TQuarnActionFontSize::SizeCaption(double ASize) {
  const double s = std::round(ASize * 10) / 10;
  if (!std::isfinite(s)) return u"10";
  if (s != std::floor(s)) return FloatToStrF(s, 1, DefaultFormatSettings());
  return FloatToStr(s, DefaultFormatSettings());
}

bool TQuarnActionFontSize::DoExecute() {
  SetValue(Caption());
  Send(FCommand, TQuarnCommandValue::Double(FSize));
  return true;
}

void TQuarnActionColorCaption::SetValue(const UString& AValue) {
  int64_t v = 0;
  if (!TryStrToInt64(AValue, v) || v < std::numeric_limits<int32_t>::min() ||
      v > int64_t(std::numeric_limits<uint32_t>::max()))
    v = 0;
  FColor = uint32_t(v);
}

bool TQuarnActionColorCaption::DoExecute() {
  SetValue(Caption());
  Send(FCommand, TQuarnCommandValue::Unsigned(FColor));
  return true;
}

TQuarnActionFontColor::TQuarnActionFontColor(TComponent* AOwner)
    : TQuarnActionColorCaption(AOwner, oqcFormatColor) {
  SetCaption(u"Font Color");
}

TQuarnActionParaColor::TQuarnActionParaColor(TComponent* AOwner)
    : TQuarnActionColorCaption(AOwner, oqcFormatParaColor) {
  SetCaption(u"Fill Color");
}

bool TQuarnActionColorDialog::DoExecute() {
  ui::TfrmQuarnColorPicker dlg;
  uint32_t color = 0;
  if (!dlg.Execute(color)) return false;
  Send(FCommand, TQuarnCommandValue::Unsigned(color));
  return true;
}

// --- dialog and special actions
// ------------------------------------------------------------------------------

TQuarnActionFileOpen::TQuarnActionFileOpen(TComponent* AOwner) : TQuarnAction(AOwner) { SetCaption(u"Open"); }

bool TQuarnActionFileOpen::DoExecute() {
  TOpenDialog dlg(this);
  dlg.SetFilter(u"Word files|*.docx;*.doc;*.rtf;*.htm;*.html;*.odt;*.txt|All files (*.*)|*.*");
  dlg.SetFileName(S(QuarnWriter()->GetFilename()));
  if (!dlg.Execute()) return false;
  QuarnWriter()->LoadFromFile(U(dlg.FileName()));
  return true;
}

TQuarnActionEditPasteSpecial::TQuarnActionEditPasteSpecial(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Paste Special");
}

bool TQuarnActionEditPasteSpecial::DoExecute() {
  ui::TfrmQuarnPasteSpecial dlg;
  const int32_t format = dlg.Execute();
  if (format == 0) return false;
  Send(oqcClipboardPaste, TQuarnCommandValue::Integer(format));
  return true;
}

TQuarnActionFind::TQuarnActionFind(TComponent* AOwner) : TQuarnAction(AOwner) { SetCaption(u"Find"); }

bool TQuarnActionFind::DoExecute() {
  ui::TfrmFindReplace dlg;
  return dlg.Execute(Editor(), false);
}

TQuarnActionFindNext::TQuarnActionFindNext(TComponent* AOwner)
    : TQuarnActionCmd(AOwner, oqcExternalFindNext) {
  SetCaption(u"Find Next");
}

bool TQuarnActionFindNext::DoExecute() {
  TQuarnLogDocEditor* doc = Editor()->FocusDoc();
  if (doc && doc->FindReplace() && !doc->FindReplace()->CurrFind().empty())
    return TQuarnActionCmd::DoExecute();
  ui::TfrmFindReplace dlg;
  return dlg.Execute(Editor(), false);
}

TQuarnActionReplace::TQuarnActionReplace(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Replace");
}

bool TQuarnActionReplace::DoExecute() {
  ui::TfrmFindReplace dlg;
  return dlg.Execute(Editor(), true);
}

TQuarnActionInsertTable::TQuarnActionInsertTable(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Insert Table");
}

bool TQuarnActionInsertTable::DoExecute() {
  ui::TfrmInsertTable dlg;
  int32_t cols = 4, rows = 4;
  if (!dlg.Execute(cols, rows)) return false;
  Send(oqcInsertTableAtCaret, TQuarnCommandValue::Integers(cols, rows));
  return true;
}

TQuarnActionInsertPicture::TQuarnActionInsertPicture(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Insert Picture");
}

bool TQuarnActionInsertPicture::DoExecute() {
  TOpenDialog dlg(this);
  dlg.SetFilter(QuarnKnownImageFileFormatsFilter());
  if (!dlg.Execute()) return false;
  Send(oqcInsertImageAtCaret, TQuarnCommandValue::Text(U(dlg.FileName())));
  return true;
}

TQuarnActionBorders::TQuarnActionBorders(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Borders and Shading");
}

bool TQuarnActionBorders::DoExecute() {
  ui::TfrmQuarnBorders dlg;
  if (!dlg.Execute(Editor()->FocusDoc())) return false;
  Editor()->Invalidate();
  return true;
}

TQuarnActionParagraphProps::TQuarnActionParagraphProps(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Paragraph");
}

bool TQuarnActionParagraphProps::DoExecute() {
  ui::TfrmQuarnParaProps dlg;
  if (!dlg.Execute(Editor()->FocusDoc())) return false;
  Editor()->Invalidate();
  return true;
}

TQuarnActionStyles::TQuarnActionStyles(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Style Manager");
}

bool TQuarnActionStyles::DoExecute() {
  ui::TfrmQuarnStyles dlg;
  TQuarnLogDocEditor* doc = Editor()->FocusDoc();
  if (!dlg.Execute(doc->Styles(), doc)) return false;
  Editor()->Invalidate();
  return true;
}

TQuarnActionTabs::TQuarnActionTabs(TComponent* AOwner) : TQuarnAction(AOwner) { SetCaption(u"Tabs"); }

bool TQuarnActionTabs::DoExecute() {
  ui::TfrmQuarnTabs dlg;
  TQuarnLogDocEditor* doc = Editor()->FocusDoc();
  if (!dlg.Execute(QuarnWriter()->SysOptions(), doc->DOP(), doc)) return false;
  Editor()->Invalidate();
  return true;
}

TQuarnActionHyperlink::TQuarnActionHyperlink(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Hyperlink");
}

bool TQuarnActionHyperlink::DoExecute() {
  TQuarnLogDocEditor* doc = Editor()->FocusDoc();
  TQuarnSelections* sels = doc->Selections();
  const bool selectedHere = !sels->HasSelection() || sels->IsEmpty();
  if (selectedHere) {
    sels->Clear();
    if (doc->CaretPos()->GetHyperlink()) {
      TQuarnLogSelection* sel = sels->AddCaret();
      if (sel) sel->SelectHyperlinkAtFirstPos();
    } else {
      sels->SelectWordAtCaret(true);
    }
    Editor()->RepaintUI();
  }
  ui::TfrmQuarnHyperlink dlg;
  const bool ok = dlg.Execute(doc);
  if (ok) Editor()->Command(oqcMoveWordRight);
  if (selectedHere) sels->Clear();
  Editor()->Invalidate();
  return ok;
}

TQuarnActionBookmarks::TQuarnActionBookmarks(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Bookmarks");
}

bool TQuarnActionBookmarks::DoExecute() {
  ui::TfrmQuarnBookmarks dlg;
  if (!dlg.Execute(Editor()->FocusDoc())) return false;
  Editor()->Invalidate();
  return true;
}

TQuarnActionRevReviewingPane::TQuarnActionRevReviewingPane(TComponent* AOwner)
    : TQuarnActionCmdToggle(AOwner, oqcNone) {
  SetCaption(u"Reviewing Pane");
}

TQuarnActionRevReviewingPane::~TQuarnActionRevReviewingPane() = default;

bool TQuarnActionRevReviewingPane::DoExecute() {
  if (ui::G_FrmRevisionPane) {
    // The pane clears the global itself as it goes.
    if (ui::G_FrmRevisionPane == FPane.get())
      FPane.reset();
    else
      delete ui::G_FrmRevisionPane;
    return true;
  }
  FPane = std::make_unique<ui::TfrmQuarnRevisionPane>();
  ui::G_FrmRevisionPane = FPane.get();
  FPane->Execute(QuarnWriter()->SysOptions()->IniFile(), Editor()->MainDoc());
  return true;
}

TQuarnActionShowDocStructure::TQuarnActionShowDocStructure(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Document Structure");
}
TQuarnActionShowDocStructure::~TQuarnActionShowDocStructure() = default;

bool TQuarnActionShowDocStructure::DoExecute() {
  FForm = std::make_unique<ui::TfrmDocStruct>();
  FForm->Execute(Editor()->MainDoc());
  return true;
}

TQuarnActionPrint::TQuarnActionPrint(TComponent* AOwner) : TQuarnAction(AOwner) { SetCaption(u"Print"); }

// Asks where and how in the print dialog, then prints there.
bool TQuarnActionPrint::DoExecute() { return ui::QuarnPrintWithDialog(Editor()->MainDoc()) > 0; }

TQuarnActionPrintPreview::TQuarnActionPrintPreview(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Print Preview");
}
TQuarnActionPrintPreview::~TQuarnActionPrintPreview() = default;

bool TQuarnActionPrintPreview::DoExecute() {
  FForm = std::make_unique<ui::TFrmPreview>();
  FForm->Execute(Editor()->MainDoc());
  return true;
}

TQuarnActionOptions::TQuarnActionOptions(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Options");
}

bool TQuarnActionOptions::DoExecute() {
  ui::TfrmQuarnOptions dlg;
  TQuarnWriter* w = QuarnWriter();
  if (!dlg.Execute(w->SysOptions())) return false;
  w->SysOptions()->Save(u"QuarnSettings");
  w->UpdateOptions();
  w->Invalidate();
  return true;
}

TQuarnActionEncrypt::TQuarnActionEncrypt(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Encrypt Document");
}

bool TQuarnActionEncrypt::DoExecute() {
  TStringList suggestions;
  for (const char16_t* s : QuarnSuggestedPasswords) suggestions.Add(s);
  UString value = QuarnWriter()->Password();
  ui::TfrmTextInput dlg;
  if (!dlg.Execute(u"Encrypt", u"Password for Encryption", &suggestions, value)) return false;
  QuarnWriter()->SetPassword(value);
  return true;
}

TQuarnActionSpellCheck::TQuarnActionSpellCheck(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Spell Check");
}

bool TQuarnActionSpellCheck::DoExecute() {
  TQuarnEditorImp* ed = Editor();
  TQuarnSpellChecker* checker = ed->SpellChecker();
  if (!checker || !checker->BeginCheck(QuarnWriter()->SysOptions()->SpellSelectedLanguage()))
    throw Exception("Spell checker not ready. Please check dictionaies");
  TQuarnLogDocEditor* doc = ed->FocusDoc();
  TQuarnSelections* sels = doc->Selections();
  if (!sels->HasSelection() || !sels->GetItems(sels->Count() - 1)->First() ||
      !sels->GetItems(sels->Count() - 1)->Last()) {
    sels->Clear();
    sels->AddCaret();
  }
  TQuarnLogSelection* sel = sels->Count() > 0 ? sels->GetItems(sels->Count() - 1) : nullptr;
  // A word that cannot advance the walk would repeat forever: the number of steps is bounded by
  // the characters of the document.
  int64_t guard = 0;
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
    guard += doc->Paras()->GetItems(i)->GetPlainText().size() + 1;
  while (sel && sel->MoveWordNext() && guard-- > 0) {
    const UString word = sel->GetPlainText();
    if (word.empty() || checker->Check(word)) continue;
    doc->SetRepaint(true);
    ed->UpdateUI();
    TStringList suggestions;
    checker->Suggest(word, suggestions);
    UString replacement;
    ui::TfrmSpellCheck dlg;
    const TModalResult r = dlg.Execute(word, replacement, suggestions);
    if (r == mrOk) {
      sel->SetPlainText(replacement);
      ed->UpdateUI();
    } else if (r == mrCancel) {
      break;
    }
  }
  sels->Clear();
  ed->UpdateUI();
  return true;
}

TQuarnActionPageSetup::TQuarnActionPageSetup(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Page Setup");
}

bool TQuarnActionPageSetup::DoExecute() {
  TQuarnLogDocEditor* doc = Editor()->MainDoc();
  const std::vector<TQuarnSEP*> sections = doc->SelectedSections();
  if (sections.empty()) return false;
  // The dialog works on a copy of the first section of the caret or selection, as the document
  // holds it (never the web view's page); its result goes out as the same setting commands the
  // page menus send, which change the section(s) of the caret or selection and no other.
  TQuarnSEP shown(nullptr, nullptr);
  {
    const TQuarnPageViewScope pages(doc->DOP());
    const TQuarnSEP* first = sections.front();
    shown.SetPageWidth(first->GetPageWidth());
    shown.SetPageHeight(first->GetPageHeight());
    shown.SetMargLeft(first->GetMargLeft());
    shown.SetMargTop(first->GetMargTop());
    shown.SetMargRight(first->GetMargRight());
    shown.SetMargBottom(first->GetMargBottom());
  }
  const double width = shown._GetPageWidth(), height = shown._GetPageHeight();
  const double margins[] = {shown.GetMargLeft(), shown.GetMargTop(), shown.GetMargRight(),
                            shown.GetMargBottom()};
  const bool landscape = shown.GetLandscape();
  ui::TfrmQuarnPageSetup dlg;
  if (!dlg.Execute(QuarnWriter()->SysOptions(), &shown)) return false;
  // Only what the user changed is sent, so the sections of a selection keep their other values.
  // A turned page turns each section (its own sizes swap); sizes typed besides come after.
  const bool turned = shown.GetLandscape() != landscape;
  if (turned) Send(oqcSettingPageLandscape, TQuarnCommandValue::Boolean(shown.GetLandscape()), false);
  if (shown._GetPageWidth() != (turned ? height : width))
    Send(oqcSettingPaperWidth, TQuarnCommandValue::Double(shown._GetPageWidth()), false);
  if (shown._GetPageHeight() != (turned ? width : height))
    Send(oqcSettingPaperHeight, TQuarnCommandValue::Double(shown._GetPageHeight()), false);
  const TQuarnCommand marginCommands[] = {oqcSettingPageMargLeft, oqcSettingPageMargTop,
                                          oqcSettingPageMargRight, oqcSettingPageMargBottom};
  const double now[] = {shown.GetMargLeft(), shown.GetMargTop(), shown.GetMargRight(), shown.GetMargBottom()};
  for (size_t i = 0; i < std::size(now); ++i)
    if (now[i] != margins[i]) Send(marginCommands[i], TQuarnCommandValue::Double(now[i]), false);
  if (TQuarnWriter* w = QuarnWriter()) {
    w->SetupRuler();
    w->Invalidate();
  }
  return true;
}

TQuarnActionZoom100::TQuarnActionZoom100(TComponent* AOwner) : TQuarnAction(AOwner) { SetCaption(u"100%"); }

bool TQuarnActionZoom100::DoExecute() {
  Send(oqcControlZoom, TQuarnCommandValue::Double(1.0));
  return true;
}

TQuarnActionShowMargins::TQuarnActionShowMargins(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Margins");
  SetAutoCheck(true);
}

bool TQuarnActionShowMargins::DoExecute() {
  Editor()->SetShowMargins(Checked());
  return true;
}

TQuarnActionShowRuler::TQuarnActionShowRuler(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Ruler");
  SetAutoCheck(true);
}

void TQuarnActionShowRuler::Loaded() {
  TQuarnAction::Loaded();
  if (CanExecute()) SetChecked(QuarnWriter()->RulersVisible());
}

bool TQuarnActionShowRuler::DoExecute() {
  QuarnWriter()->SetRulersVisible(Checked());
  return true;
}

TQuarnActionFontProps::TQuarnActionFontProps(TComponent* AOwner) : TQuarnAction(AOwner) {
  SetCaption(u"Font");
}

bool TQuarnActionFontProps::DoExecute() {
  TQuarnLogDocEditor* doc = Editor()->FocusDoc();
  TQuarnCHPX* temp = Editor()->MainDoc()->TempCHPX();
  if (!doc || !temp) return false;
  temp->Clear();
  TQuarnCaretLogPhyPosition* caret = doc->CaretPos();
  const TQuarnCHPX* shown = caret && caret->Para() ? caret->GetCHPX() : nullptr;
  TQuarnCHPX master(doc->MasterCHP());
  ui::TfrmSelectFont dlg;
  if (!dlg.Execute(temp, shown ? shown : &master)) return false;
  Send(oqcFormatCHPX);
  return true;
}

}  // namespace quarn
