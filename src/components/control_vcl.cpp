/*
 * Toolkit events are filtered here, shifted past the gutters and passed to virtual hooks, while
 * painting copies an off-screen surface that is sized with the control. Changed bounds or gutters
 * run through CalcAreas, which derives both the visible area and the places of the scroll bars. In
 * design mode the control constructors stop early, so surface, area, bars and caret can be null
 * and the methods test for that. The caret keeps its position, size and a validity flag; a changed
 * value clears the flag, and the next SetPos builds the caret anew.
 */
#include "components/control_vcl.h"

#include <algorithm>
#include <cmath>

#include "model/core/class_factory.h"
#include "os/draw/image32.h"
#include "platform/gdi_win.h"

namespace quarn {

using os::toolkit::TScrollBarKind;

// --- control base ---------------------------------------------------------------------------------

TQuarnControlVCL::TQuarnControlVCL(TComponent* AOwner) : TControl(AOwner) {
  // The qualified call sets the starting size without this class's override, whose hook and
  // surface work have nothing to act on yet.
  TControl::SetBounds(0, 0, 200, 200);
  if (DesignMode()) return;
  FGDI = G_QuarnClassFactory.Create<TQuarnGDI>();
  FGDI->SetSize(200, 200);
  FVertScroll = MakeBar(TScrollBarKind::Vertical);
  FHorizScroll = MakeBar(TScrollBarKind::Horizontal);
  FScrArea = std::make_unique<TQuarnArea>();
}

TScrollBar* TQuarnControlVCL::MakeBar(TScrollBarKind AKind) {
  // The bars belong to the control's owner, as the form frees them; a control made without one
  // owns them itself.
  auto* bar = new TScrollBar(Owner() ? Owner() : this, AKind);
  bar->SetParent(this);
  bar->SetPosition(0);
  bar->SetLargeChange(10);
  bar->SetTabStop(false);
  // The callback refers to the member behind this name, so a bar freed before the control turns
  // the member null and the later null tests hold.
  TScrollBar*& slot = AKind == TScrollBarKind::Vertical ? FVertScroll : FHorizScroll;
  (AKind == TScrollBarKind::Vertical ? FVertNotify : FHorizNotify) =
      bar->AddFreeNotification([&slot] { slot = nullptr; });
  return bar;
}

TQuarnControlVCL::~TQuarnControlVCL() {
  // The bars may outlive the control (their owner frees them): they forget it as parent and no
  // longer report to it.
  if (FVertScroll) FVertScroll->RemoveFreeNotification(FVertNotify);
  if (FHorizScroll) FHorizScroll->RemoveFreeNotification(FHorizNotify);
  for (TScrollBar* bar : {FVertScroll, FHorizScroll}) {
    if (!bar) continue;
    bar->SetOnChange(nullptr);
    bar->SetParent(nullptr);
  }
  FGDI.reset();
}

void TQuarnControlVCL::SetGutters(int32_t ALeft, int32_t ATop) {
  FLeftGutterSz = std::clamp(ALeft, 0, os::toolkit::kMaxCoord);
  FTopGutterSz = std::clamp(ATop, 0, os::toolkit::kMaxCoord);
  if (FGDI && HasParent()) CalcAreas();
  Invalidate();
}

void TQuarnControlVCL::DoBeginPrint(void* ADC) {
  if (FGDI) FGDI->BeginPrint(ADC);
}

void TQuarnControlVCL::DoEndPrint() {
  if (FGDI) FGDI->EndPrint();
}

void TQuarnControlVCL::CalcAreas() {
  if (!FScrArea) return;
  const int32_t w = Width(), h = Height();
  FScrArea->SetX1(0);
  FScrArea->SetY1(0);
  // The area is measured from the gutters' inner corner, so gutters shorten X2 and Y2 and leave X1
  // and Y1 at 0. For a width of 200, a left gutter of 20 and a visible bar of 16, X2 ends as 164.
  FScrArea->SetX2(double(w) - FLeftGutterSz);
  FScrArea->SetY2(double(h) - FTopGutterSz);
  if (!FVertScroll || !FHorizScroll) return;
  const int32_t vw = FVertScroll->Width(), hh = FHorizScroll->Height();
  if (FVertScroll->Visible()) FScrArea->SetX2(FScrArea->X2() - vw);
  if (FHorizScroll->Visible()) FScrArea->SetY2(FScrArea->Y2() - hh);
  // Hidden bars are placed too. At 200 x 200 without gutters and with bars of 16, the vertical one
  // gets (184, 0, 16, 184) and the horizontal one (0, 184, 184, 16), which leaves the corner free.
  FVertScroll->SetBounds(w - vw, FTopGutterSz > 0 ? FTopGutterSz + 1 : 0, vw, h - FTopGutterSz - hh);
  FHorizScroll->SetBounds(FLeftGutterSz, h - hh, w - vw - FLeftGutterSz, hh);
}

void TQuarnControlVCL::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The hook gets the bounds read back from the toolkit, and runs before the area and surface
  // follow them; an override that needs the new area calls CalcAreas itself, as the preview does.
  BoundsChanged(Left(), Top(), Width(), Height());
  if (!FGDI || !HasParent()) return;
  CalcAreas();
  const int32_t vw = FVertScroll ? FVertScroll->Width() : 0;
  const int32_t hh = FHorizScroll ? FHorizScroll->Height() : 0;
  FGDI->SetSize(Width() - vw, Height() - hh);
}

void TQuarnControlVCL::DoGDIPaint(bool) {
  BeforeGDIPaint();
  auto* surface = dynamic_cast<TQuarnGDIWin*>(FGDI.get());
  if (!FPaintWindow || !surface || !surface->Image()) return;
  const os::Image32& image = *surface->Image();
  // The copy stays inside the control, whatever size the surface has.
  const int32_t w = std::min(image.Width() - FLeftGutterSz, Width() - FLeftGutterSz);
  const int32_t h = std::min(image.Height() - FTopGutterSz, Height() - FTopGutterSz);
  os::toolkit::CopyPixels(*FPaintWindow, FPaintX + FLeftGutterSz, FPaintY + FTopGutterSz,
                          reinterpret_cast<const uint32_t*>(image.Bytes()), image.Stride(), w, h);
}

void TQuarnControlVCL::Paint(os::Image32& AWindow, int64_t AX, int64_t AY) {
  if (DesignMode()) return;
  FPaintWindow = &AWindow;
  FPaintX = AX;
  FPaintY = AY;
  // Holds a reference to the member, so the window pointer is cleared even when painting throws
  // and no later DoGDIPaint call draws into a stale image.
  struct Reset {
    os::Image32*& Window;
    ~Reset() { Window = nullptr; }
  } reset{FPaintWindow};
  DoGDIPaint(false);
}

void TQuarnControlVCL::KeyDown(int32_t AKey, TShiftState AShift) {
  if (DesignMode()) return;
  // Typing makes the caret blink fast; a pause brings the normal blink back.
  SetCaretBlinkTime(kTypingBlinkMs);
  SetTimer(kTypingTimerId, kTypingPauseMs);
  // Stored before the hook runs, so an override that asks LastShift sees the state of this key.
  FLastShift = AShift;
  DoKeyDown(AKey, AShift);
}

void TQuarnControlVCL::KeyUp(int32_t AKey, TShiftState AShift) {
  if (DesignMode()) return;
  FLastShift = AShift;
  DoKeyUp(AKey, AShift);
}

void TQuarnControlVCL::KeyChar(char16_t AChar) {
  // Backspace and delete arrive as key downs; as characters they would be typed twice.
  if (DesignMode() || AChar == 8 || AChar == 127) return;
  DoKeyPress(AChar);
}

void TQuarnControlVCL::Timer(int32_t) {
  KillTimer(kTypingTimerId);
  SetCaretBlinkTime(kNormalBlinkMs);
}

void TQuarnControlVCL::MouseWheel(int32_t ADelta, TShiftState) {
  if (DesignMode()) return;
  // Whole notches of 120 count and the sign flips, so positive lines scroll down: 120 gives -1,
  // -240 gives 2, and 60 gives 0.
  DoTheMouseWheel(-(ADelta / 120));
}

void TQuarnControlVCL::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  if (DesignMode()) return;
  FLastShift = AShift;
  // Hooks count from the gutters' inner corner, so a press on a ruler arrives negative: x = 5 with
  // a left gutter of 20 becomes -15.
  _MouseDown(AButton, AShift, AX - FLeftGutterSz, AY - FTopGutterSz);
  SetFocus();
}

void TQuarnControlVCL::MouseMove(TShiftState AShift, int32_t AX, int32_t AY) {
  if (DesignMode()) return;
  _MouseMove(AShift, AX - FLeftGutterSz, AY - FTopGutterSz);
}

void TQuarnControlVCL::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  if (DesignMode()) return;
  _MouseUp(AButton, AShift, AX - FLeftGutterSz, AY - FTopGutterSz);
}

bool TQuarnControlVCL::WantsKey(int32_t AKey) const {
  using namespace os::toolkit;
  if (AKey == vkTab) return FWantTabs;
  // The range from vkPrior to vkDown takes in page up, page down, end, home and the four arrows.
  return AKey == vkEscape || (AKey >= vkPrior && AKey <= vkDown);
}

// --- caret ----------------------------------------------------------------------------------------

void TQuarnCaretVCL::SetHandle(TControl* AValue) {
  if (AValue == FHandle) return;
  if (FHandle) FHandle->Caret().Destroy();
  FHandle = AValue;
  FValid = false;
}

void TQuarnCaretVCL::SetX(double AValue) {
  if (AValue == FX) return;
  FX = AValue;
  FValid = false;
}

void TQuarnCaretVCL::SetY(double AValue) {
  if (AValue == FY) return;
  FY = AValue;
  FValid = false;
}

void TQuarnCaretVCL::SetWidth(int32_t AValue) {
  if (AValue == FWidth) return;
  FWidth = AValue;
  FValid = false;
}

void TQuarnCaretVCL::SetHeight(double AValue) {
  if (AValue == FHeight) return;
  FHeight = AValue;
  FValid = false;
}

static int32_t RoundPix(double AValue) {
  // NaN and infinities become 0, and the clamp comes before llround because its result is
  // unspecified for values outside its range.
  if (!std::isfinite(AValue)) return 0;
  return os::toolkit::ClampCoord(std::llround(std::clamp(AValue, -1e12, 1e12)));
}

void TQuarnCaretVCL::SetPos(double AX, double AY, double AHeight) {
  SetX(AX);
  SetY(AY);
  SetHeight(AHeight);
  // A new x or y clears the flag as much as a new height does, so the caret is re-created on moves
  // too; repeating the same values skips this step.
  if (!FValid) CreateCaret();
  if (!FHandle) return;
  // FY is the bottom edge while the toolkit is given the top: a bottom of 100 and a height of 12
  // give y = 88.
  FHandle->Caret().SetPos(RoundPix(FX), RoundPix(FY - FHeight));
  FHandle->Caret().Show();
}

void TQuarnCaretVCL::CreateCaret() {
  // Without a handle the flag stays false, so creation is tried again once a control is set.
  if (!FHandle) return;
  FHandle->Caret().Create(RoundPix(FWidth), RoundPix(FHeight));
  FValid = true;
}

void TQuarnCaretVCL::DestroyCaret() {
  if (FHandle) FHandle->Caret().Destroy();
  FValid = false;
}

void TQuarnCaretVCL::ShowCaret() {
  if (FHandle) FHandle->Caret().Show();
}

void TQuarnCaretVCL::HideCaret() {
  if (FHandle) FHandle->Caret().Hide();
}

// --- editing control ------------------------------------------------------------------------------

TQuarnControlEditVCL::TQuarnControlEditVCL(TComponent* AOwner) : TQuarnControlVCL(AOwner) {
  if (DesignMode()) return;
  FCaret = std::make_unique<TQuarnCaretVCL>();
  // The toolkit's control is its own window from creation on.
  FCaret->SetHandle(this);
}

TQuarnControlEditVCL::~TQuarnControlEditVCL() = default;

void TQuarnControlEditVCL::SetCaretPos(double AX, double AY, double AHeight) {
  if (FCaret) FCaret->SetPos(AX, AY, AHeight);
}

void TQuarnControlEditVCL::SetParent(TControl* AParent) {
  TQuarnControlVCL::SetParent(AParent);
  // Host is asked after the base has taken the new parent. With neither parent nor host, the null
  // handle also destroys the caret.
  if (FCaret) FCaret->SetHandle(AParent || Host() ? this : nullptr);
}

void TQuarnControlEditVCL::FocusChanged(bool AFocused) {
  if (!FCaret) return;
  if (AFocused) {
    if (!FCaret->Handle()) FCaret->SetHandle(this);
    FCaret->CreateCaret();
  } else {
    FCaret->DestroyCaret();
  }
}

// --- component ------------------------------------------------------------------------------------

TQuarnComponentVCL::TQuarnComponentVCL(TComponent* AOwner) : TComponent(AOwner) {
  // Unlike the controls, the component makes its surface in design mode as well.
  FGDI = G_QuarnClassFactory.Create<TQuarnGDI>();
  FGDI->SetSize(200, 200);
}

TQuarnComponentVCL::~TQuarnComponentVCL() = default;

}  // namespace quarn
