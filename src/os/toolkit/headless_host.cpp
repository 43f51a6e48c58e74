#include "os/toolkit/headless_host.h"

#include <algorithm>

#include "base/exception.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {

namespace {
bool Inside(const TControl* AOuter, const TControl* AInner) {
  for (const TControl* c = AInner; c; c = c->Parent()) {
    if (c == AOuter) return true;
  }
  return false;
}

bool InputKeyNeedsConsent(int32_t AKey) {
  return AKey == vkTab || AKey == vkEscape || (AKey >= vkPrior && AKey <= vkDown);
}

THost* gCurrent = nullptr;

int32_t Local(int64_t AWindow, int64_t AOrigin) { return ClampCoord(AWindow - AOrigin); }
}  // namespace

THost::THost(int32_t AWidth, int32_t AHeight)
    : FImage(std::make_unique<Image32>(AWidth, AHeight, kBackground)) {
  FQueues.emplace_back();
  if (!gCurrent) gCurrent = this;
}

THost::~THost() {
  KillHintTimers();
  for (TControl* c : FTopLevel) c->FHost = nullptr;
  if (gCurrent == this) gCurrent = nullptr;
}

THost* THost::Current() { return gCurrent; }

void THost::MakeCurrent() { gCurrent = this; }

void THost::SetSize(int32_t AWidth, int32_t AHeight) {
  auto image = std::make_unique<Image32>(AWidth, AHeight, kBackground);
  FCanvas.reset();
  FImage = std::move(image);
  for (TControl* c : FTopLevel) c->Invalidate();
}

void THost::Add(TControl* AControl, bool AOverlay) {
  if (!AControl || AControl->FParent || AControl->FHost) return;
  AControl->FHost = this;
  FTopLevel.push_back(AControl);
  if (AOverlay) FOverlays.push_back(AControl);
  AControl->Invalidate();
}

void THost::Remove(TControl* AControl) {
  if (!AControl || AControl->FHost != this) return;
  ControlGone(AControl);
  AControl->FHost = nullptr;
  std::erase(FTopLevel, AControl);
  std::erase(FOverlays, AControl);
  std::erase(FModal, AControl);
}

bool THost::Contains(const TControl* AControl) const {
  return std::find(FTopLevel.begin(), FTopLevel.end(), AControl) != FTopLevel.end();
}

void THost::ControlGone(TControl* AControl) {
  if (FHint.Control && Inside(AControl, FHint.Control)) CancelHint();
  if (FHover && Inside(AControl, FHover)) FHover = nullptr;
  if (FLastDown && Inside(AControl, FLastDown)) FLastDown = nullptr;
  if (FMouseTarget && Inside(AControl, FMouseTarget)) FMouseTarget = nullptr;
  if (FCapture && Inside(AControl, FCapture)) FCapture = nullptr;
  if (FFocus && Inside(AControl, FFocus)) {
    TControl* old = FFocus;
    FFocus = nullptr;
    if (!old->Destroying()) old->FocusChanged(false);
  }
}

bool THost::InputAllowed(const TControl* AControl) const {
  if (FModal.empty()) return true;
  const TControl* top = AControl;
  while (top->Parent()) top = top->Parent();
  auto modal = std::find(FTopLevel.begin(), FTopLevel.end(), FModal.back());
  auto at = std::find(FTopLevel.begin(), FTopLevel.end(), top);
  return at != FTopLevel.end() && at >= modal;
}

void THost::SetFocus(TControl* AControl) {
  if (AControl && (AControl->Host() != this || !AControl->Showing() || !AControl->IsEnabled() ||
                   !InputAllowed(AControl))) {
    return;
  }
  if (AControl == FFocus) return;
  TControl* old = FFocus;
  FFocus = AControl;
  if (old) old->FocusChanged(false);
  // The old control's handler may have moved the focus again.
  if (FFocus == AControl && AControl) AControl->FocusChanged(true);
}

void THost::SetCapture(TControl* AControl) {
  if (AControl && AControl->Host() != this) return;
  FCapture = AControl;
}

TControl* THost::ControlAt(int64_t AX, int64_t AY) const {
  // Later controls lie on top of earlier ones.
  const std::vector<TControl*>* list = &FTopLevel;
  TControl* found = nullptr;
  int64_t ox = 0, oy = 0;
  for (;;) {
    TControl* hit = nullptr;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      TControl* c = *it;
      const int64_t x = ox + c->Left(), y = oy + c->Top();
      if (c->Visible() && AX >= x && AY >= y && AX < x + c->Width() && AY < y + c->Height()) {
        hit = c;
        ox = x;
        oy = y;
        break;
      }
    }
    if (!hit) return found;
    found = hit;
    list = &hit->FChildren;
  }
}

// --- pointer, cursor, hints ----------------------------------------------------------------------

void THost::SetCursorPos(int32_t AX, int32_t AY) {
  Post({TInputEvent::TKind::MouseMove, 0, TMouseButton::Left, 0, ClampCoord(AX), ClampCoord(AY)});
  ProcessEvents();
}

TCursor THost::CurrentCursor() const {
  if (FScreenCursor != crDefault) return FScreenCursor;
  for (const TControl* c = FCapture ? FCapture : FHover; c; c = c->Parent()) {
    if (c->Cursor() != crDefault) return c->Cursor();
  }
  return crArrow;
}

void THost::ActivateHint(const UString& AText, TControl* AControl) {
  KillHintTimers();
  FHint.Visible = !AText.empty();
  FHint.Text = AText;
  FHint.X = FPointerX;
  FHint.Y = ClampCoord(int64_t(FPointerY) + 20);
  FHint.Control = AControl;
  if (FHint.Visible) {
    FHintHideTimer = DefaultEventLoop().AddTimer(kHintHidePauseMs, [this] {
      KillHintTimers();
      FHint.Visible = false;
    });
  }
}

void THost::CancelHint() {
  KillHintTimers();
  FHint = THintWindow{};
}

void THost::KillHintTimers() {
  if (FHintTimer) DefaultEventLoop().KillTimer(FHintTimer);
  if (FHintHideTimer) DefaultEventLoop().KillTimer(FHintHideTimer);
  FHintTimer = FHintHideTimer = 0;
}

void THost::HintTimer() {
  KillHintTimers();
  if (!FHover || !FHover->ShowHint() || FHover->Hint().empty()) return;
  ActivateHint(FHover->Hint(), FHover);
}

void THost::UpdateHover(TControl* AControl) {
  if (AControl == FHover) return;
  TControl* old = FHover;
  FHover = AControl;
  CancelHint();
  if (old) {
    std::weak_ptr<void> alive = AControl ? AControl->AliveToken() : std::weak_ptr<void>();
    old->MouseLeave();
    if (AControl && alive.expired()) FHover = nullptr;
  }
  if (FHover == AControl && AControl) {
    AControl->MouseEnter();
    if (FHover == AControl && AControl->ShowHint() && !AControl->Hint().empty()) {
      FHintTimer = DefaultEventLoop().AddTimer(kHintPauseMs, [this] { HintTimer(); });
    }
  }
}

// --- delivery ------------------------------------------------------------------------------------

bool THost::ProcessOne() {
  auto& queue = FQueues.back();
  if (queue.empty()) return false;
  const TInputEvent e = std::move(queue.front());
  queue.pop_front();
  Deliver(e);
  return true;
}

size_t THost::ProcessEvents() {
  size_t n = 0;
  while (ProcessOne()) ++n;
  return n;
}

TControl* THost::MouseReceiver(const TInputEvent& AEvent) const {
  if (FCapture) return FCapture;
  if (FMouseTarget) return FMouseTarget;
  return ControlAt(AEvent.X, AEvent.Y);
}

void THost::CancelModes(TControl* ASender) {
  std::vector<std::pair<TControl*, std::weak_ptr<void>>> told;
  for (TControl* o : FOverlays) {
    if (!Inside(o, ASender)) told.push_back({o, o->AliveToken()});
  }
  if (FFocus && FFocus != ASender) told.push_back({FFocus, FFocus->AliveToken()});
  if (FCapture && FCapture != ASender) told.push_back({FCapture, FCapture->AliveToken()});
  for (auto& [c, alive] : told) {
    if (!alive.expired()) c->CancelMode(ASender);
  }
}

void THost::Deactivate() { CancelModes(nullptr); }

void THost::Deliver(const TInputEvent& AEvent) {
  using K = TInputEvent::TKind;
  switch (AEvent.Kind) {
    case K::KeyDown:
    case K::KeyUp:
    case K::Char:
      DeliverKey(AEvent);
      return;
    case K::Wheel: {
      TControl* c = FFocus ? FFocus : ControlAt(AEvent.X, AEvent.Y);
      if (c && InputAllowed(c) && c->IsEnabled()) c->MouseWheel(AEvent.Key, AEvent.Shift);
      return;
    }
    case K::MouseDown:
    case K::MouseMove:
    case K::MouseUp:
      DeliverMouse(AEvent);
      return;
    case K::Message:
      if (!AEvent.TargetAlive.expired()) AEvent.Target->HandleMessage(AEvent.Message);
      return;
    case K::Release:
      if (!AEvent.TargetAlive.expired()) delete AEvent.Target;
      return;
  }
}

void THost::DeliverMouse(const TInputEvent& AEvent) {
  using K = TInputEvent::TKind;
  FPointerX = AEvent.X;
  FPointerY = AEvent.Y;
  TControl* under = ControlAt(AEvent.X, AEvent.Y);
  if (under && (!InputAllowed(under) || !under->IsEnabled())) under = nullptr;
  if (AEvent.Kind == K::MouseMove) UpdateHover(FCapture || FMouseTarget ? FHover : under);
  TControl* c = MouseReceiver(AEvent);
  if (c && !FCapture && !FMouseTarget && c != under) c = under;
  if (AEvent.Kind == K::MouseDown) {
    CancelHint();
    CancelModes(c);
    // The cancel-mode handlers may have closed or freed what lay under the pointer.
    c = FCapture ? FCapture : ControlAt(AEvent.X, AEvent.Y);
    if (c && (!InputAllowed(c) || !c->IsEnabled())) c = nullptr;
  }
  if (!c) {
    if (AEvent.Kind == K::MouseUp) FMouseTarget = nullptr;
    return;
  }
  int64_t ox = 0, oy = 0;
  c->WindowOrigin(ox, oy);
  const int32_t x = Local(AEvent.X, ox), y = Local(AEvent.Y, oy);
  std::weak_ptr<void> alive = c->AliveToken();
  if (AEvent.Kind == K::MouseDown) {
    const int64_t now = DefaultEventLoop().NowMs();
    const bool dbl = FLastDown == c && FLastDownButton == AEvent.Button && now - FLastDownMs <= kDblClickMs &&
                     std::abs(int64_t(AEvent.X) - FLastDownX) <= kDblClickDistance &&
                     std::abs(int64_t(AEvent.Y) - FLastDownY) <= kDblClickDistance;
    // A third press starts a new pair.
    FLastDown = dbl ? nullptr : c;
    FLastDownMs = now;
    FLastDownX = AEvent.X;
    FLastDownY = AEvent.Y;
    FLastDownButton = AEvent.Button;
    FMouseTarget = c;
    c->MouseDown(AEvent.Button, AEvent.Shift | (dbl ? TShiftState(ssDouble) : 0u), x, y);
    if (dbl && !alive.expired()) c->DblClick();
  } else if (AEvent.Kind == K::MouseMove) {
    c->MouseMove(AEvent.Shift, x, y);
  } else {
    FMouseTarget = nullptr;
    c->MouseUp(AEvent.Button, AEvent.Shift, x, y);
    if (AEvent.Button == TMouseButton::Right && !alive.expired()) {
      // The nearest popup menu up the parents opens at the pointer.
      for (TControl* p = c; p; p = p->Parent()) {
        if (TPopupMenu* menu = p->PopupMenu()) {
          menu->Popup(AEvent.X, AEvent.Y, this);
          break;
        }
      }
    }
  }
}

void THost::DeliverKey(const TInputEvent& AEvent) {
  using K = TInputEvent::TKind;
  CancelHint();
  TControl* c = FFocus;
  if (c && !InputAllowed(c)) c = nullptr;
  const bool controlKey =
      AEvent.Key == vkReturn || AEvent.Key == vkEscape || AEvent.Key == vkBack || AEvent.Key == vkTab;
  if (AEvent.Kind == K::Char) {
    // The character of a control key belongs to the control its key went to: when the key moved
    // the focus (a drop-down closed on Return and gave the keys back to the document), the
    // character goes nowhere instead of reaching the new focus.
    if (controlKey && FKeyOwnerSet) {
      const bool same = FKeyOwner ? !FKeyOwnerAlive.expired() && FKeyOwner == c : c == nullptr;
      FKeyOwnerSet = false;
      if (!same) return;
    }
    if (c && (AEvent.Key != vkTab || c->WantsKey(vkTab))) c->KeyChar(char16_t(AEvent.Key));
    return;
  }
  if (AEvent.Kind == K::KeyDown) {
    FKeyOwnerSet = controlKey;
    FKeyOwner = c;
    FKeyOwnerAlive = c ? c->AliveToken() : std::weak_ptr<void>();
  }
  // Key codes outside the table are not keys of any keyboard: dropped.
  if (AEvent.Key <= 0 || AEvent.Key > vkMaxKey) return;
  if (AEvent.Kind == K::KeyDown &&
      (AEvent.Key == vkApps || (AEvent.Key == vkF10 && (AEvent.Shift & ssShift)))) {
    for (TControl* p = c; p; p = p->Parent()) {
      if (TPopupMenu* menu = p->PopupMenu()) {
        int64_t ox = 0, oy = 0;
        c->WindowOrigin(ox, oy);
        menu->Popup(ClampCoord(ox), ClampCoord(oy + c->Height()), this);
        return;
      }
    }
  }
  const bool wanted = c && c->WantsKey(AEvent.Key);
  const bool dialogKey = AEvent.Key == vkReturn || AEvent.Key == vkEscape || AEvent.Key == vkTab;
  if (!wanted && dialogKey && AEvent.Kind == K::KeyDown) {
    TControl* top = c ? c->TopParent() : TopModal();
    if (top && top->DialogKey(AEvent.Key, AEvent.Shift)) return;
  }
  if (InputKeyNeedsConsent(AEvent.Key) && !wanted) {
    if (AEvent.Key == vkTab && AEvent.Kind == K::KeyDown) MoveFocus((AEvent.Shift & ssShift) != 0);
    return;
  }
  if (!c) return;
  if (AEvent.Kind == K::KeyDown) {
    c->KeyDown(AEvent.Key, AEvent.Shift);
  } else {
    c->KeyUp(AEvent.Key, AEvent.Shift);
  }
}

void THost::CollectTabStops(TControl* AControl, std::vector<TControl*>& AList) const {
  // Depth first in each parent's tab order, without recursion.
  std::vector<TControl*> stack{AControl};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->TabStop()) AList.push_back(c);
    for (auto it = c->FTabList.rbegin(); it != c->FTabList.rend(); ++it) stack.push_back(*it);
  }
}

void THost::MoveFocus(bool ABackward) {
  std::vector<TControl*> stops;
  if (!FModal.empty()) {
    CollectTabStops(FModal.back(), stops);
  } else {
    for (TControl* c : FTopLevel) CollectTabStops(c, stops);
  }
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), FFocus);
  size_t i = it == stops.end() ? (ABackward ? stops.size() - 1 : 0)
                               : (ABackward ? (size_t(it - stops.begin()) + stops.size() - 1) % stops.size()
                                            : (size_t(it - stops.begin()) + 1) % stops.size());
  SetFocus(stops[i]);
}

// --- injected input ------------------------------------------------------------------------------

void THost::KeyDown(int32_t AKey, TShiftState AShift) {
  Post({TInputEvent::TKind::KeyDown, AKey, TMouseButton::Left, AShift});
  ProcessEvents();
}

void THost::KeyUp(int32_t AKey, TShiftState AShift) {
  Post({TInputEvent::TKind::KeyUp, AKey, TMouseButton::Left, AShift});
  ProcessEvents();
}

void THost::Press(int32_t AKey, TShiftState AShift) {
  PostKey(AKey, AShift);
  ProcessEvents();
}

void THost::PostKey(int32_t AKey, TShiftState AShift) {
  Post({TInputEvent::TKind::KeyDown, AKey, TMouseButton::Left, AShift});
  Post({TInputEvent::TKind::KeyUp, AKey, TMouseButton::Left, AShift});
}

void THost::Char(char16_t AChar) {
  Post({TInputEvent::TKind::Char, int32_t(AChar)});
  ProcessEvents();
}

void THost::PostText(std::string_view AUtf8) {
  for (UChar c : Utf8ToUtf16(AUtf8)) Post({TInputEvent::TKind::Char, int32_t(c)});
}

void THost::Text(std::string_view AUtf8) {
  PostText(AUtf8);
  ProcessEvents();
}

void THost::MouseDown(int32_t AX, int32_t AY, TMouseButton AButton, TShiftState AShift) {
  Post({TInputEvent::TKind::MouseDown, 0, AButton, AShift, AX, AY});
  ProcessEvents();
}

void THost::MouseMove(int32_t AX, int32_t AY, TShiftState AShift) {
  Post({TInputEvent::TKind::MouseMove, 0, TMouseButton::Left, AShift, AX, AY});
  ProcessEvents();
}

void THost::MouseUp(int32_t AX, int32_t AY, TMouseButton AButton, TShiftState AShift) {
  Post({TInputEvent::TKind::MouseUp, 0, AButton, AShift, AX, AY});
  ProcessEvents();
}

void THost::Click(int32_t AX, int32_t AY, TMouseButton AButton, TShiftState AShift) {
  Post({TInputEvent::TKind::MouseMove, 0, TMouseButton::Left, AShift, AX, AY});
  Post({TInputEvent::TKind::MouseDown, 0, AButton, AShift, AX, AY});
  Post({TInputEvent::TKind::MouseUp, 0, AButton, AShift, AX, AY});
  ProcessEvents();
}

void THost::PostClick(const TControl* AControl, TMouseButton AButton) {
  if (!AControl) return;
  int64_t ox = 0, oy = 0;
  AControl->WindowOrigin(ox, oy);
  const int32_t x = ClampCoord(ox + AControl->Width() / 2), y = ClampCoord(oy + AControl->Height() / 2);
  Post({TInputEvent::TKind::MouseMove, 0, TMouseButton::Left, 0, x, y});
  Post({TInputEvent::TKind::MouseDown, 0, AButton, 0, x, y});
  Post({TInputEvent::TKind::MouseUp, 0, AButton, 0, x, y});
}

void THost::Wheel(int32_t ADelta, int32_t AX, int32_t AY, TShiftState AShift) {
  Post({TInputEvent::TKind::Wheel, ADelta, TMouseButton::Left, AShift, AX, AY});
  ProcessEvents();
}

void THost::PostMessage(TControl* AControl, const TMessage& AMessage) {
  TInputEvent e{TInputEvent::TKind::Message};
  e.Target = AControl;
  e.TargetAlive = AControl->AliveToken();
  e.Message = AMessage;
  Post(e);
}

void THost::PostRelease(TControl* AControl) {
  TInputEvent e{TInputEvent::TKind::Release};
  e.Target = AControl;
  e.TargetAlive = AControl->AliveToken();
  Post(e);
}

// --- modal windows -------------------------------------------------------------------------------

bool THost::ModalDone() {
  if (FModalLevels.empty()) return false;
  const size_t level = FModalLevels.size() - 1;
  if (FModalLevels[level].Answered) return true;
  // ADone may run handlers that open and close further modal windows: the level is found again.
  const bool done = (*FModalLevels[level].Done)();
  if (done && level < FModalLevels.size()) FModalLevels[level].Answered = true;
  return done;
}

bool THost::RunModal(TControl& AWindow, TModalKind AKind, const std::function<bool()>& ADone) {
  if (FModal.size() >= kMaxModalDepth) throw EOutOfResources("modal windows nested deeper than 200");
  if (!Contains(&AWindow)) Add(&AWindow);
  std::weak_ptr<void> alive = AWindow.AliveToken();
  CancelHint();
  CancelModes(&AWindow);
  if (alive.expired()) return ADone();
  FMouseTarget = nullptr;
  FCapture = nullptr;
  FModal.push_back(&AWindow);
  FQueues.emplace_back();
  FModalLevels.push_back({&ADone, false});
  // Leaves the nested loop however it ends: the leftover events go on to the loop outside.
  struct TLevel {
    THost& Host;
    TControl* Window;
    ~TLevel() {
      Host.FModalLevels.pop_back();
      std::deque<TInputEvent> rest = std::move(Host.FQueues.back());
      Host.FQueues.pop_back();
      auto& outer = Host.FQueues.back();
      outer.insert(outer.begin(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
      auto it = std::find(Host.FModal.rbegin(), Host.FModal.rend(), Window);
      if (it != Host.FModal.rend()) Host.FModal.erase(std::next(it).base());
    }
  } level{*this, &AWindow};
  // The focus moves into the modal window: its first tab stop, else the window itself.
  if (!FFocus || !Inside(&AWindow, FFocus)) {
    std::vector<TControl*> stops;
    CollectTabStops(&AWindow, stops);
    SetFocus(nullptr);
    TControl* first = &AWindow;
    for (TControl* c : stops) {
      if (c != &AWindow) {
        first = c;
        break;
      }
    }
    if (!alive.expired()) SetFocus(first);
  }
  if (!alive.expired() && FDriver) FDriver(AKind, AWindow);
  bool done = ModalDone();
  while (!done && !alive.expired()) {
    if (!ProcessOne()) break;
    done = ADone();
  }
  return done;
}

// --- painting ------------------------------------------------------------------------------------

bool THost::NeedsPaint() const {
  std::vector<const TControl*> stack(FTopLevel.begin(), FTopLevel.end());
  while (!stack.empty()) {
    const TControl* c = stack.back();
    stack.pop_back();
    if (c->Invalid()) return true;
    for (size_t i = 0; i < c->ControlCount(); ++i) stack.push_back(c->Controls(i));
  }
  return false;
}

Image32& THost::Paint() {
  FImage->Clear(kBackground);
  std::vector<std::pair<TControl*, std::weak_ptr<void>>> top;
  for (TControl* c : FTopLevel) top.push_back({c, c->AliveToken()});
  for (auto& [c, alive] : top) {
    if (!alive.expired()) c->PaintTo(*FImage, c->Left(), c->Top());
  }
  if (FFocus && FFocus->Showing() && FFocus->Caret().Visible()) {
    int64_t ox = 0, oy = 0;
    FFocus->WindowOrigin(ox, oy);
    const TCaret& caret = FFocus->Caret();
    FillPixels(*FImage, ox + caret.X(), oy + caret.Y(), ox + caret.X() + caret.Width(),
               oy + caret.Y() + caret.Height(), kCaretColor);
  }
  if (FHint.Visible) {
    Canvas& canvas = WindowCanvas();
    canvas.SetOrigin({});
    canvas.Font() = TFont{};
    const TSize extent = canvas.TextExtent(FHint.Text);
    const TRect r{FHint.X, FHint.Y, ClampCoord(int64_t(FHint.X) + extent.Cx + 8),
                  ClampCoord(int64_t(FHint.Y) + extent.Cy + 4)};
    canvas.Brush() = TBrush{clInfoBk};
    canvas.Pen() = SolidPen(clInfoText);
    canvas.Rectangle(r);
    canvas.Font().Color = clInfoText;
    canvas.Brush().Style = bsClear;
    canvas.TextOut(r.Left + 4, r.Top + 2, FHint.Text);
  }
  return *FImage;
}

Canvas& THost::WindowCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<RasterCanvas>(*FImage);
  return *FCanvas;
}

}  // namespace quarn::os::toolkit
