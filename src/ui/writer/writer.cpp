// The writer control: construction, files, keys, mouse, scrolling, caret, drop-down form fields
// and painting. The ruler binding is in writer_ruler.cpp.
#include "ui/writer/writer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/builtin_styles.h"
#include "editor/keys.h"
#include "editor/undo.h"
#include "os/toolkit/headless_host.h"
#include "editor/mouse_responder.h"
#include "editor/row_editor.h"
#include "editor/selections.h"
#include "layout/gdi.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/fields/fields.h"
#include "model/props/sep.h"
#include "model/text/log_paras.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "platform/gdi_win.h"
#include "platform/logo.h"
#include "ui/writer/actions_base.h"
#include "ui/writer/editor_imp.h"

namespace quarn {

using os::toolkit::TCursor;

namespace {

int32_t RoundToInt(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  return int32_t(std::clamp<double>(std::nearbyint(AValue), INT32_MIN, INT32_MAX));
}

// The toolkit cursor of a mouse responder's cursor number; crDefault for numbers of no cursor
// (the caller leaves the cursor unchanged then).
bool ResponderCursor(int32_t ANumber, TCursor& ACursor) {
  switch (ANumber) {
    case 0:
      ACursor = os::toolkit::crDefault;
      return true;
    case 5:
    case 22:
      ACursor = os::toolkit::crSizeAll;
      return true;
    case 1000:
      ACursor = os::toolkit::crNoDrop;
      return true;
    case 1001:
      ACursor = os::toolkit::crUpArrow;
      return true;
    default:
      if (ANumber >= 1 && ANumber <= 21) {
        ACursor = TCursor(-ANumber);
        return true;
      }
      return false;
  }
}

}  // namespace

// --- drop-down list -------------------------------------------------------------------------------

TQuarnListBox::TQuarnListBox(TComponent* AOwner, TQuarnComplexFieldList* AList)
    : os::toolkit::TListBox(AOwner), FList(AList) {}

TQuarnListBox::~TQuarnListBox() {
  if (OnGone) {
    auto gone = std::move(OnGone);
    OnGone = nullptr;
    gone(this);
  }
}

void TQuarnListBox::HandleMessage(const os::toolkit::TMessage& AMessage) {
  if (AMessage.Msg == TQuarnWriter::kListDoneMessage) {
    Release();
    return;
  }
  os::toolkit::TListBox::HandleMessage(AMessage);
}

void TQuarnListBox::CancelMode(TControl*) {
  // A press outside the list closes it (the choice made so far is kept).
  PostMessage(TQuarnWriter::kListDoneMessage);
}

// --- construction ---------------------------------------------------------------------------------

TQuarnWriter::TQuarnWriter(TComponent* AOwner) : TQuarnControlEditVCL(AOwner) {
  SetTabStop(true);
  if (DesignMode()) return;
  FErrors = std::make_unique<TQuarnErrorManager>();
  FSysOptions = std::make_unique<TQuarnSysOptions>();
  CreateTheComponent();
  FLastCharBuf = UString(10, u' ');
}

TQuarnWriter::~TQuarnWriter() {
  KillScrollTimer();
  if (FListBox) {
    FListBox->OnGone = nullptr;
    delete FListBox;
    FListBox = nullptr;
  }
  if (FActionList) {
    FActionList->RemoveFreeNotification(FActionListNotify);
    FActionList->SetQuarnWriter(nullptr);
  }
  // The rulers belong to the owner but work on this control's editor: they go with it (nothing
  // is laid out or painted again on the way out).
  FreeRulers();
  FEditor.reset();
  FVScroll.reset();
  FHScroll.reset();
  FSysOptions.reset();
  FErrors.reset();
}

void TQuarnWriter::CreateTheComponent() {
  FEditor =
      std::make_unique<TQuarnEditorImp>(this, FErrors.get(), FGDI.get(), FSysOptions.get(), FScrArea.get());
  FEditor->SetOnCaret([this](double AX, double AY, double AH) { EditorCaret(AX, AY, AH); });
  FEditor->SetOnPaintScreen([this](void* ASender) { PaintScreen(ASender); });
  FEditor->SetOnExtCommand([this](void* ASender, TQuarnCommand ACmd, bool& AHandled) {
    EditorCmdExternal(ASender, ACmd, AHandled);
  });
  FEditor->SetOnCaretPosChanged([this](void* ASender) { HandleCaretPosChanged(ASender); });
  FEditor->SetOnStrings([this](void* ASender, int32_t AX, int32_t AY) {
    HandleComboBox(static_cast<TQuarnComplexFieldList*>(ASender), AX, AY);
  });
  FVScroll = std::make_unique<TQuarnScrollBarVcl>(GetVertScroll(),
                                                  [this](TQuarnScrollBarVcl*) { VScrollChangedEvent(); });
  FHScroll = std::make_unique<TQuarnScrollBarVcl>(GetHorizScroll(),
                                                  [this](TQuarnScrollBarVcl*) { HScrollChangedEvent(); });
  SetRulersVisible(true);
  CalcAreas();
  FEditor->CalcArea();
}

// --- files ----------------------------------------------------------------------------------------

void TQuarnWriter::Clear() {
  if (!FEditor) return;
  FEditor->Clear();
  FErrors->Clear();
  // Emptied through the editor: setting the document's text directly would leave the caret, the
  // undo records and the graphic editor pointing into the paragraphs it frees.
  FEditor->CommandUI(oqcControlNewDoc);
  FEditor->Undo()->Clear();
  QuarnLoadBuiltinStyles(*FEditor->MainDoc());
  FVScroll->Clear();
  FVScroll->SetPosition(0);
  FHScroll->Clear();
  FHScroll->SetPosition(0);
}

void TQuarnWriter::LoadFromFile(const UString& AName) {
  if (!FEditor) return;
  try {
    Clear();
    FEditor->LoadFromFile(AName);
  } catch (...) {
    // The document may be cleared already: with the old name kept, a later save would write the
    // empty document over the previous file.
    FFilename.clear();
    if (auto* props = FEditor->MainDoc()->DocumentProps()) props->SetFilename(UString());
    Invalidate();
    throw;
  }
  // A host shows a file from its start: the caret goes to the first paragraph when the reader
  // left it nowhere.
  TQuarnLogDocEditor* doc = FEditor->MainDoc();
  if (!doc->CaretPos()->Para() && doc->Paras()->Count() > 0) {
    doc->CaretPos()->Reset(doc->Paras()->GetParas(0));
    FEditor->Undo()->Clear();
  }
  Invalidate();
  FFilename = AName;
}

void TQuarnWriter::LoadFromStrings(const TStringList& ALines) {
  if (!FEditor) return;
  Clear();
  FEditor->LoadFromStrings(ALines);
}

void TQuarnWriter::SaveToFile(const UString& AName) {
  if (FEditor) FEditor->SaveToFile(AName);
}

void TQuarnWriter::GetBookmarks(TStringList& AList) const {
  if (!FEditor) return;
  FEditor->MainDoc()->Bookmarks()->CopyToList(AList);
}

// --- properties -----------------------------------------------------------------------------------

void TQuarnWriter::SetSysOptions(const TQuarnSysOptions& AValue) {
  if (FSysOptions) FSysOptions->Assign(AValue);
}

UString TQuarnWriter::Password() const { return FEditor ? FEditor->Password() : FPassword; }

void TQuarnWriter::SetPassword(const UString& AValue) {
  FPassword = AValue;
  if (FEditor) FEditor->SetPassword(AValue);
}

void TQuarnWriter::SetOnHyperlink(TQuarnHyperlinkEvent AValue) {
  FHyperlinkEvent = AValue;
  if (FEditor) FEditor->SetOnHyperlink(std::move(AValue));
}

void TQuarnWriter::SetOnPassword(TQuarnPasswordEvent AValue) {
  FPasswordEvent = AValue;
  if (FEditor) FEditor->SetOnPassword(std::move(AValue));
}

void TQuarnWriter::SetQuarnActionList(TQuarnActionListBase* AValue) {
  if (AValue == FActionList) return;
  if (FActionList) FActionList->RemoveFreeNotification(FActionListNotify);
  FActionList = AValue;
  if (!AValue) return;
  AValue->SetQuarnWriter(this);
  FActionListNotify = AValue->AddFreeNotification([this] { FActionList = nullptr; });
  if (FEditor) FEditor->UpdateUI();
}

int64_t TQuarnWriter::PaintCount() const { return FEditor ? FEditor->PaintCount() : 0; }

void TQuarnWriter::AddEmoticon(const UString& AText, int32_t AIndex) {
  FEmoticonsList.AddObject(AText, reinterpret_cast<void*>(intptr_t(-int64_t(AIndex))));
}

// --- update and painting --------------------------------------------------------------------------

void TQuarnWriter::Invalidate() {
  if (!FEditor) {
    TControl::Invalidate();
    return;
  }
  FEditor->MainDoc()->SetDirty(true);
  FEditor->MainDoc()->SetRepaint(true);
  FEditor->UpdateUI();
  TControl::Invalidate();
}

void TQuarnWriter::RepaintUI() {
  if (!FEditor) return;
  FEditor->MainDoc()->SetRepaint(true);
  FEditor->RepaintUI();
  TControl::Invalidate();
}

void TQuarnWriter::PaintScreen(void* ASender) {
  // The editor painted its pages into the surface: the window only needs the copy.
  FSurfaceValid = true;
  if (ASender) TControl::Invalidate();
}

void TQuarnWriter::Paint(os::Image32& AWindow, int64_t AX, int64_t AY) {
  if (DesignMode()) {
    PaintLogoControl(AWindow, AX, AY, Width(), Height(), u"Writer", u"Word Processor");
    return;
  }
  if (!FEditor) return;
  if (!FSurfaceValid) {
    FEditor->MainDoc()->SetRepaint(true);
    FEditor->PaintPages(false);
    FSurfaceValid = true;
  }
  TQuarnControlEditVCL::Paint(AWindow, AX, AY);
}

// --- caret ----------------------------------------------------------------------------------------

bool TQuarnWriter::HasSelection() const {
  return FEditor && FEditor->FocusDoc()->Selections()->HasSelection();
}

void TQuarnWriter::ShowCaretUnlessSelection() {
  if (!FCaret) return;
  if (HasSelection())
    FCaret->HideCaret();
  else
    FCaret->ShowCaret();
}

TQuarnPhyPage* TQuarnWriter::CaretPage() const {
  if (!FEditor) return nullptr;
  if (FEditor->FocusDoc() == FEditor->MainDoc()) return FEditor->MainDoc()->GetCaretPage();
  return FEditor->FocusDoc()->GetPage();
}

void TQuarnWriter::PlaceCaretOn(TQuarnPhyPage* APage) {
  if (!APage || !FCaret || !FCaretKnown) return;
  SetCaretPos(FCaretRelX + APage->AbsCX1() + FLeftGutterSz, FCaretRelY + APage->AbsCY1() + FTopGutterSz,
              FCaretH);
}

void TQuarnWriter::EditorCaret(double AX, double AY, double AHeight) {
  // Kept relative to the caret's page: the editor's row measurement may point at rows a later
  // pagination freed, so scrolling places the caret from these values instead.
  if (TQuarnPhyPage* page = CaretPage()) {
    FCaretRelX = AX - page->AbsCX1();
    FCaretRelY = AY - page->AbsCY1();
    FCaretH = AHeight;
    FCaretKnown = true;
  }
  SetCaretPos(AX + FLeftGutterSz, AY + FTopGutterSz, AHeight);
  CalcScrollMax();
  // A new zoom lays the pages out anew, so the same scroll position shows another part of the
  // document: the view follows the caret to where it stood on the screen.
  const double zoom = FGDI->Zoom();
  if (FCaretZoom > 0 && zoom != FCaretZoom && FCaretKnown && !HasScrollTimer()) {
    const double to = FVScroll->GetPosition() + AY - FScrArea->Y1() - FCaretScreenY;
    FVScroll->SetPosition(RoundToInt(to));
  }
  MakeCaretVisible();
  FCaretZoom = zoom;
  if (TQuarnPhyPage* page = CaretPage(); page && FCaretKnown)
    FCaretScreenY = page->AbsCY1() + FCaretRelY - FScrArea->Y1();
  ShowCaretUnlessSelection();
}

void TQuarnWriter::FocusChanged(bool AFocused) {
  TQuarnControlEditVCL::FocusChanged(AFocused);
  if (!FCaret || !FEditor) return;
  if (AFocused) {
    PlaceCaretOn(CaretPage());
    ShowCaretUnlessSelection();
  } else {
    FCaret->HideCaret();
  }
}

// --- scrolling ------------------------------------------------------------------------------------

void TQuarnWriter::CalcScrollMax() {
  if (!FEditor) return;
  const TQuarnClientArea& p = *FEditor->Area();
  const TQuarnArea& s = *FScrArea;
  TQuarnLogDocEditor* doc = FEditor->MainDoc();
  const double g = FGDI->PtToPixYF(doc->DOP() ? doc->DOP()->InterpageSpace() : 0);
  const double n = doc->Pages() ? doc->Pages()->Count() : 0;
  const double v = g + (g + (p.Y2() - p.Y1())) * n - (s.Y2() - s.Y1());
  const double h = (p.X2() - p.X1()) - (s.X2() - s.X1());
  FVScroll->SetPageSize(0);
  // The bar's arrows move by a wheel line.
  FVScroll->SetSmallChange(kWheelStep);
  FVScroll->SetMax(RoundToInt(std::max(v, 0.0)));
  FHScroll->SetMax(RoundToInt(std::max(h, 0.0)));
  FVScroll->SetLargeChange(std::max(RoundToInt(s.Y2() - s.Y1()), 1));
}

void TQuarnWriter::VScrollChangedEvent() {
  if (!FEditor) return;
  FEditor->SetScroll(FHScroll->GetPosition(), FVScroll->GetPosition());
  if (TQuarnPhyPage* page = CaretPage()) {
    PlaceCaretOn(page);
    if (RulersVisible()) SetupRuler(page);
  }
  RepaintUI();
}

void TQuarnWriter::HScrollChangedEvent() {
  if (!FEditor) return;
  FEditor->SetScroll(FHScroll->GetPosition(), FVScroll->GetPosition());
  if (TQuarnPhyPage* page = CaretPage(); page && RulersVisible()) SetupRuler(page);
  RepaintUI();
}

void TQuarnWriter::MakeCaretVisible() {
  if (!FEditor || HasScrollTimer() || !FCaretKnown) return;
  // A control not placed yet (or of no height) has no rows to show: nothing to scroll to.
  if (!HasParent() || FScrArea->Y2() - FScrArea->Y1() <= 0) return;
  TQuarnPhyPage* page = CaretPage();
  if (!page) return;
  const double top = page->AbsCY1() + FCaretRelY - FCaretH;
  const double bottom = page->AbsCY1() + FCaretRelY;
  const double pos = FVScroll->GetPosition();
  double to = pos;
  if (top < FScrArea->Y1())
    to = pos + top - FScrArea->Y1();
  else if (bottom > FScrArea->Y2())
    to = pos + bottom - FScrArea->Y2();
  else
    return;
  FVScroll->SetPosition(RoundToInt(to));
}

void TQuarnWriter::DoTheMouseWheel(int32_t ALines) {
  if (!FVScroll) return;
  const int64_t pos = FVScroll->GetPosition();
  if (FVScroll->GetMax() < pos) return;
  const int64_t to = pos + int64_t(ALines) * kWheelStep;
  FVScroll->SetPosition(int32_t(std::clamp<int64_t>(to, INT32_MIN, INT32_MAX)));
}

void TQuarnWriter::MouseWheel(int32_t ADelta, TShiftState AShift) {
  if (!(AShift & os::toolkit::ssCtrl) || DesignMode() || !FEditor) {
    TQuarnControlEditVCL::MouseWheel(ADelta, AShift);
    return;
  }
  const int64_t notches = ADelta / 120;
  if (notches == 0) return;
  const int64_t percent = std::lround(TQuarnGDIWin::ClampZoom(FGDI->Zoom()) * 100);
  const int64_t to = std::clamp<int64_t>(percent + std::clamp<int64_t>(notches, -1000, 1000) * 10, 10, 800);
  if (to != percent) FEditor->CommandUI(oqcControlZoom, TQuarnCommandValue::Double(double(to) / 100));
}

void TQuarnWriter::BoundsChanged(int32_t, int32_t, int32_t, int32_t) {
  if (!FGDI || !FEditor || !HasParent()) return;
  // The screen area and the surface follow the new bounds before anything is measured on them.
  CalcAreas();
  const int32_t vw = GetVertScroll() ? GetVertScroll()->Width() : 0;
  const int32_t hh = GetHorizScroll() ? GetHorizScroll()->Height() : 0;
  FGDI->SetSize(Width() - vw, Height() - hh);
  FSurfaceValid = false;
  FEditor->CalcArea();
  TQuarnLogDocEditor* doc = FEditor->MainDoc();
  if (RulersVisible()) {
    SetGutters(FVRuler->Width(), FHRuler->Height());
    TQuarnPhyPage* page = CaretPage();
    if (!page && doc->Pages() && doc->Pages()->Count() > 0) page = doc->Pages()->GetItems(0);
    if (page) SetupRuler(page);
  }
  if (doc->DOP() && doc->DOP()->WebLayout()) {
    doc->SetDirty(true);
    FEditor->UpdateUI();
  } else {
    FEditor->CaretPosChanged();
  }
  doc->SetRepaint(true);
  CalcScrollMax();
  FEditor->SetScroll(FHScroll->GetPosition(), FVScroll->GetPosition());
  // A window of no width lays nothing out: the web page keeps the last width it had.
  const double width = FScrArea->X2() - FScrArea->X1();
  const int32_t ppi = FGDI->PixelsPerInchX();
  if (doc->DOP() && width > 0 && ppi > 0) doc->DOP()->SetScreenWidth(width / ppi * 72);
  // The scroll set above places the pages for the new size (a page is centred in a wider window):
  // only now do the rulers and the caret know where the page is.
  if (RulersVisible()) {
    SetupRuler();
    UpdateRuler();
  }
  if (!(doc->DOP() && doc->DOP()->WebLayout())) FEditor->CaretPosChanged();
}

// --- keys -----------------------------------------------------------------------------------------

void TQuarnWriter::KeyDown(int32_t AKey, TShiftState AShift) {
  int32_t key = AKey;
  if (FKeyDownEvent && !DesignMode()) {
    std::weak_ptr<void> alive = AliveToken();
    FKeyDownEvent(this, key, AShift);
    if (alive.expired() || key == 0) return;
  }
  TQuarnControlEditVCL::KeyDown(key, AShift);
}

bool TQuarnWriter::DoKeyDown(int32_t AKey, TShiftState AShift) {
  if (!FEditor || AKey < 0 || AKey > 0xFFFF) return false;
  const TQuarnCommand cmd = KeyToCommand(uint16_t(AKey), uint16_t(AShift & 0xFFFF));
  if (cmd == oqcNone) return false;
  if (FCaret) FCaret->HideCaret();
  if (cmd == oqcDelCharLeft) FLastCharBuf = u' ' + FLastCharBuf.substr(0, 9);
  FEditor->CommandUI(cmd);
  ShowCaretUnlessSelection();
  return true;
}

bool TQuarnWriter::DoKeyUp(int32_t AKey, TShiftState AShift) {
  if (!FEditor || AKey < 0 || AKey > 0xFFFF) return false;
  if (KeyToCommand(uint16_t(AKey), uint16_t(AShift & 0xFFFF)) == oqcNone) return false;
  ShowCaretUnlessSelection();
  return true;
}

void TQuarnWriter::DoKeyPress(char16_t AChar) {
  if (!FEditor) return;
  FLastCharBuf = FLastCharBuf.substr(1) + AChar;
  if (FCaret) FCaret->HideCaret();
  bool swallowed = false;
  if (FSysOptions->GraphicEmoticons()) DoEmoticons(AChar, swallowed);
  if (!swallowed) FEditor->KeyPress(AChar);
  ShowCaretUnlessSelection();
}

void TQuarnWriter::DoEmoticons(char16_t, bool& ASwallowed) {
  for (int32_t i = 0; i < FEmoticonsList.Count(); ++i) {
    const UString& text = FEmoticonsList[i];
    if (text.empty() || text.size() > FLastCharBuf.size()) continue;
    if (FLastCharBuf.compare(FLastCharBuf.size() - text.size(), text.size(), text) != 0) continue;
    const int64_t value = int64_t(reinterpret_cast<intptr_t>(FEmoticonsList.Objects(i)));
    // A picture emoticon inserts nothing here: the typed text stays as it is.
    if (value <= 0 || value > 0xFFFF) {
      InsertEmoticon(int32_t(-value));
      continue;
    }
    // The emoticon's characters before the one just typed are in the document; the typed one
    // is not yet. They go, the replacement comes, as one step to undo.
    {
      TQuarnEditorCommandScope scope(*FEditor);
      for (size_t k = 1; k < text.size(); ++k) FEditor->CommandUI(oqcDelCharLeft);
      FEditor->KeyPress(char16_t(value));
      scope.Close();
    }
    FLastCharBuf = UString(10 - 1, u' ') + char16_t(value);
    ASwallowed = true;
    return;
  }
}

// --- mouse ----------------------------------------------------------------------------------------

void TQuarnWriter::_MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  if (!FEditor) return;
  CloseListBox();
  if (FCaret) FCaret->HideCaret();
  TShiftState shift = AShift;
  if (AButton == TMouseButton::Left) shift |= os::toolkit::ssLeft;
  if (AButton == TMouseButton::Right) shift |= os::toolkit::ssRight;
  if (AButton == TMouseButton::Middle) shift |= os::toolkit::ssMiddle;
  FEditor->MouseCommand(oqcMouseDown, uint16_t(shift), AX, AY);
  Capture(true);
}

void TQuarnWriter::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  TQuarnControlEditVCL::MouseDown(AButton, AShift, AX, AY);
  if (FListBox && FListBox->Host()) FListBox->SetFocus();
}

void TQuarnWriter::_MouseMove(TShiftState AShift, int32_t AX, int32_t AY) {
  if (!FEditor) return;
  FCurrMouseX = AX;
  FCurrMouseY = AY;
  FCurrMouseShift = AShift;
  TQuarnMouseResponder* responder = FEditor->CurrMouseResponder();
  const bool responderDrags = responder != FEditor->DefMouseResponder() && responder->MouseCaptured();
  if (!MouseCaptured() || responderDrags) {
    FEditor->MouseCommand(oqcMouseMove, uint16_t(AShift), AX, AY);
  } else {
    const TQuarnArea& s = *FScrArea;
    const bool inRows = s.Y1() <= AY && AY <= s.Y2();
    if (inRows) {
      // Inside the area, or beside it: the selection follows to the pointer's row; nothing
      // scrolls while the pointer is level with the text.
      KillScrollTimer();
      const double x = std::clamp<double>(AX, s.X1(), std::max(s.X1(), s.X2()));
      FEditor->MouseCommand(oqcSelectToXY, uint16_t(AShift), RoundToInt(x), AY);
    } else if (!HasScrollTimer()) {
      SetTimer(kScrollTimerId, kScrollTimerMs);
    }
  }
  TCursor cursor;
  if (ResponderCursor(FEditor->CurrMouseResponder()->Cursor(), cursor)) SetCursor(cursor);
}

void TQuarnWriter::DoScrollTimer() {
  if (!FEditor) return;
  const TQuarnArea& s = *FScrArea;
  const double y = FCurrMouseY;
  const int32_t x = RoundToInt(std::clamp<double>(FCurrMouseX, s.X1(), std::max(s.X1(), s.X2())));
  if (y > s.Y2()) {
    FEditor->MouseCommand(oqcSelectToXY, 0, x, RoundToInt(s.Y2() + 1));
    if (FVScroll->GetPosition() < FVScroll->GetMax())
      FVScroll->SetPosition(RoundToInt(FVScroll->GetPosition() + (y - s.Y2()) / 4));
  } else if (y < s.Y1()) {
    FEditor->MouseCommand(oqcSelectToXY, 0, x, RoundToInt(s.Y1() - 1));
    if (FVScroll->GetPosition() > 0)
      FVScroll->SetPosition(RoundToInt(FVScroll->GetPosition() - (s.Y1() - y) / 4));
  } else {
    KillScrollTimer();
  }
}

void TQuarnWriter::Timer(int32_t AId) {
  if (AId == kScrollTimerId) {
    DoScrollTimer();
    return;
  }
  TQuarnControlEditVCL::Timer(AId);
}

void TQuarnWriter::_MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  if (!FEditor) return;
  KillScrollTimer();
  TShiftState shift = AShift;
  if (AButton == TMouseButton::Left) shift |= os::toolkit::ssLeft;
  FEditor->MouseCommand(oqcMouseUp, uint16_t(shift), AX, AY);
  FEditor->FocusDoc()->Selections()->ClearEmpty();
  if (RulersVisible() && FEditor->FocusDoc() == FEditor->MainDoc()) SetupRuler();
  Capture(false);
  if (!HasSelection() && !FEditor->IsEditingGraphic() && FCaret) {
    PlaceCaretOn(CaretPage());
    FCaret->ShowCaret();
  }
  SetCursor(os::toolkit::crDefault);
}

// --- editor events --------------------------------------------------------------------------------

void TQuarnWriter::EditorCmdExternal(void*, TQuarnCommand ACommand, bool& AHandled) {
  if (!FExtCmdEvent) return;
  if (ACommand == oqcExternalFindAllDone || ACommand == oqcExternalReplaceAllDone) {
    // Told from inside the command that reports it, the update cycle is left pending until the
    // command ends and then lays out and paints everything: painting here would draw rows laid out
    // before the replacements (freed runs).
    FEditor->MainDoc()->SetRepaint(true);
    FEditor->UpdateUI();
    TControl::Invalidate();
  }
  if (FCaret) FCaret->HideCaret();
  FExtCmdEvent(this, ACommand, AHandled);
  ShowCaretUnlessSelection();
}

void TQuarnWriter::HandleMessage(const os::toolkit::TMessage& AMessage) {
  if (AMessage.Msg == kRulerSyncMessage) {
    if (RulersVisible()) {
      SetupRuler();
      UpdateRuler();
    }
    return;
  }
  TQuarnControlEditVCL::HandleMessage(AMessage);
}

void TQuarnWriter::HandleCaretPosChanged(void* ASender) {
  if (FInRulerRelease) {
    PostMessage(kRulerSyncMessage);
  } else if (RulersVisible()) {
    SetupRuler();
    UpdateRuler();
  }
  if (FCaretPosEvent) FCaretPosEvent(ASender);
}

// --- drop-down form fields ------------------------------------------------------------------------

void TQuarnWriter::CloseListBox() {
  if (!FListBox) return;
  TQuarnListBox* list = FListBox;
  list->PostMessage(kListDoneMessage);
}

void TQuarnWriter::HandleComboBox(TQuarnComplexFieldList* AList, int32_t AX, int32_t AY) {
  if (FListBox) {
    FListBox->OnGone = nullptr;
    delete FListBox;
    FListBox = nullptr;
  }
  if (!AList) return;
  auto* list = new TQuarnListBox(Owner() ? Owner() : this, AList);
  list->Items().Assign(AList->Values());
  if (AList->Result() >= 0 && AList->Result() < list->Items().Count()) list->SetItemIndex(AList->Result());
  const int64_t x = int64_t(AX) + FLeftGutterSz, y = int64_t(AY) + FTopGutterSz;
  if (os::toolkit::THost* host = Host()) {
    // An overlay of the window: above every control, closed by a press outside it.
    int64_t ox = 0, oy = 0;
    WindowOrigin(ox, oy);
    list->SetBounds(os::toolkit::ClampCoord(ox + x), os::toolkit::ClampCoord(oy + y), kListSize, kListSize);
    host->Add(list, true);
    list->SetFocus();
  } else {
    list->SetParent(this);
    list->SetBounds(os::toolkit::ClampCoord(x), os::toolkit::ClampCoord(y), kListSize, kListSize);
  }
  list->SetOnMouseUp([list](void*) { list->PostMessage(kListDoneMessage); });
  list->OnGone = [this](TQuarnListBox* AGone) { ListGone(AGone); };
  FListBox = list;
}

void TQuarnWriter::ListGone(TQuarnListBox* AList) {
  if (FListBox == AList) FListBox = nullptr;
  TQuarnComplexFieldList* field = AList->List();
  const bool changed = field && AList->ItemIndex() != field->Result();
  if (changed) field->SetResult(AList->ItemIndex());
  if (!FEditor || Destroying()) return;
  // A new choice changes the field's text, so the lines are laid out again.
  if (changed)
    Invalidate();
  else
    RepaintUI();
}

}  // namespace quarn
