#include "os/toolkit/headless_host.h"

#include <algorithm>

namespace quarn::os::toolkit {

namespace {
bool Contains(const TControl* AOuter, const TControl* AInner) {
  for (const TControl* c = AInner; c; c = c->Parent()) {
    if (c == AOuter) return true;
  }
  return false;
}

bool InputKeyNeedsConsent(int32_t AKey) {
  return AKey == vkTab || AKey == vkEscape || (AKey >= vkPrior && AKey <= vkDown);
}
}  // namespace

THost::THost(int32_t AWidth, int32_t AHeight)
    : FImage(std::make_unique<Image32>(AWidth, AHeight, kBackground)) {}

THost::~THost() {
  for (TControl* c : FTopLevel) c->FHost = nullptr;
}

void THost::SetSize(int32_t AWidth, int32_t AHeight) {
  auto image = std::make_unique<Image32>(AWidth, AHeight, kBackground);
  FImage = std::move(image);
  for (TControl* c : FTopLevel) c->Invalidate();
}

void THost::Add(TControl* AControl) {
  if (!AControl || AControl->FParent || AControl->FHost) return;
  AControl->FHost = this;
  FTopLevel.push_back(AControl);
  AControl->Invalidate();
}

void THost::Remove(TControl* AControl) {
  if (!AControl || AControl->FHost != this) return;
  ControlGone(AControl);
  AControl->FHost = nullptr;
  std::erase(FTopLevel, AControl);
}

void THost::ControlGone(TControl* AControl) {
  if (FFocus && Contains(AControl, FFocus)) {
    TControl* old = FFocus;
    FFocus = nullptr;
    old->FocusChanged(false);
  }
  if (FMouseTarget && Contains(AControl, FMouseTarget)) FMouseTarget = nullptr;
}

void THost::SetFocus(TControl* AControl) {
  if (AControl && (AControl->Host() != this || !AControl->Showing())) return;
  if (AControl == FFocus) return;
  TControl* old = FFocus;
  FFocus = AControl;
  if (old) old->FocusChanged(false);
  // The old control's handler may have moved the focus again.
  if (FFocus == AControl && AControl) AControl->FocusChanged(true);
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

size_t THost::ProcessEvents() {
  size_t n = 0;
  while (!FQueue.empty()) {
    const TInputEvent e = FQueue.front();
    FQueue.pop_front();
    Deliver(e);
    ++n;
  }
  return n;
}

TControl* THost::MouseReceiver(const TInputEvent& AEvent) const {
  if (FMouseTarget) return FMouseTarget;
  return ControlAt(AEvent.X, AEvent.Y);
}

static int32_t Local(int64_t AWindow, int64_t AOrigin) { return ClampCoord(AWindow - AOrigin); }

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
      if (c) c->MouseWheel(AEvent.Key, AEvent.Shift);
      return;
    }
    case K::MouseDown:
    case K::MouseMove:
    case K::MouseUp: {
      TControl* c = MouseReceiver(AEvent);
      if (!c) return;
      int64_t ox = 0, oy = 0;
      c->WindowOrigin(ox, oy);
      const int32_t x = Local(AEvent.X, ox), y = Local(AEvent.Y, oy);
      if (AEvent.Kind == K::MouseDown) {
        FMouseTarget = c;
        c->MouseDown(AEvent.Button, AEvent.Shift, x, y);
      } else if (AEvent.Kind == K::MouseMove) {
        c->MouseMove(AEvent.Shift, x, y);
      } else {
        FMouseTarget = nullptr;
        c->MouseUp(AEvent.Button, AEvent.Shift, x, y);
      }
      return;
    }
  }
}

void THost::DeliverKey(const TInputEvent& AEvent) {
  using K = TInputEvent::TKind;
  TControl* c = FFocus;
  if (AEvent.Kind == K::Char) {
    if (c && (AEvent.Key != vkTab || c->WantsKey(vkTab))) c->KeyChar(char16_t(AEvent.Key));
    return;
  }
  if (InputKeyNeedsConsent(AEvent.Key) && !(c && c->WantsKey(AEvent.Key))) {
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
  if (!AControl->Visible()) return;
  if (AControl->TabStop()) AList.push_back(AControl);
  for (TControl* child : AControl->FChildren) CollectTabStops(child, AList);
}

void THost::MoveFocus(bool ABackward) {
  std::vector<TControl*> stops;
  for (TControl* c : FTopLevel) CollectTabStops(c, stops);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), FFocus);
  size_t i = it == stops.end() ? (ABackward ? stops.size() - 1 : 0)
                               : (ABackward ? (size_t(it - stops.begin()) + stops.size() - 1) % stops.size()
                                            : (size_t(it - stops.begin()) + 1) % stops.size());
  SetFocus(stops[i]);
}

void THost::KeyDown(int32_t AKey, TShiftState AShift) {
  Post({TInputEvent::TKind::KeyDown, AKey, TMouseButton::Left, AShift});
  ProcessEvents();
}

void THost::KeyUp(int32_t AKey, TShiftState AShift) {
  Post({TInputEvent::TKind::KeyUp, AKey, TMouseButton::Left, AShift});
  ProcessEvents();
}

void THost::Char(char16_t AChar) {
  Post({TInputEvent::TKind::Char, int32_t(AChar)});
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

void THost::Wheel(int32_t ADelta, int32_t AX, int32_t AY, TShiftState AShift) {
  Post({TInputEvent::TKind::Wheel, ADelta, TMouseButton::Left, AShift, AX, AY});
  ProcessEvents();
}

bool THost::NeedsPaint() const {
  struct Walk {
    static bool Any(const TControl* c) {
      if (c->Invalid()) return true;
      for (size_t i = 0; i < c->ControlCount(); ++i) {
        if (Any(c->Controls(i))) return true;
      }
      return false;
    }
  };
  return std::any_of(FTopLevel.begin(), FTopLevel.end(), [](const TControl* c) { return Walk::Any(c); });
}

Image32& THost::Paint() {
  FImage->Clear(kBackground);
  const std::vector<TControl*> top = FTopLevel;
  for (TControl* c : top) c->PaintTo(*FImage, c->Left(), c->Top());
  if (FFocus && FFocus->Showing() && FFocus->Caret().Visible()) {
    int64_t ox = 0, oy = 0;
    FFocus->WindowOrigin(ox, oy);
    const TCaret& caret = FFocus->Caret();
    FillPixels(*FImage, ox + caret.X(), oy + caret.Y(), ox + caret.X() + caret.Width(),
               oy + caret.Y() + caret.Height(), kCaretColor);
  }
  return *FImage;
}

}  // namespace quarn::os::toolkit
