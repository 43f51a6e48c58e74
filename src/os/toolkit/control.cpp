/*
 * Implements the control tree with its layout, inherited looks, timers, deferred messages and
 * painting, plus a blinking caret and clipped pixel helpers. The host hangs on the top-most
 * control, so focus, capture and posting walk up the parents to find it. Changes of size, place or
 * visibility lead to Realign on the parent, which places aligned children through their SetBounds;
 * FRealigning keeps the two from calling each other without end. Invalidate only sets a mark,
 * which PaintTo clears as it walks the tree. Timer callbacks hold a bare pointer and must be
 * killed before their object goes, while work posted to the loop checks an alive token.
 */
#include "os/toolkit/control.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "os/draw/image32.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {

// Takes 64 bits so that callers can pass sums before narrowing: 2000000 comes back as 1048576.
int32_t ClampCoord(int64_t AValue) { return int32_t(std::clamp<int64_t>(AValue, -kMaxCoord, kMaxCoord)); }

// --- caret -------------------------------------------------------------------------------------------

TCaret::TCaret(TEventLoop& ALoop) : FLoop(ALoop) {}

// The blink callback captures this caret, so its timer must not outlive it.
TCaret::~TCaret() { Stop(); }

void TCaret::Create(int32_t AWidth, int32_t AHeight) {
  Destroy();
  FExists = true;
  FShown = false;
  FWidth = std::clamp(AWidth, 0, kMaxCoord);
  FHeight = std::clamp(AHeight, 0, kMaxCoord);
}

void TCaret::Destroy() {
  Stop();
  FExists = false;
  FShown = false;
}

void TCaret::SetPos(int32_t AX, int32_t AY) {
  FX = ClampCoord(AX);
  FY = ClampCoord(AY);
}

void TCaret::Show() {
  // Showing a caret that is already shown leaves its blink phase alone.
  if (!FExists || FShown) return;
  FShown = true;
  Restart();
}

void TCaret::Hide() {
  FShown = false;
  Stop();
}

void TCaret::SetBlinkTime(int64_t AMs) {
  FBlinkMs = std::max<int64_t>(AMs, 1);
  // A hidden caret just stores the time, and the next Show uses it.
  if (Shown()) Restart();
}

void TCaret::Restart() {
  // The old timer goes first, so a caret has at most one. With 500 ms the caret is on for the
  // first 500 ms and off for the next.
  Stop();
  FPhaseOn = true;
  FTimer = FLoop.AddTimer(FBlinkMs, [this] { FPhaseOn = !FPhaseOn; });
}

void TCaret::Stop() {
  if (FTimer) FLoop.KillTimer(FTimer);
  // Zero stands for no timer, which makes repeated stops harmless.
  FTimer = 0;
  FPhaseOn = true;
}

// --- controls ----------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FLoop(DefaultEventLoop()), FCaret(FLoop) {}

TControl::~TControl() {
  MarkDestroying();
  // The timer callbacks capture this control, so they are killed before anything else is taken
  // apart.
  for (auto& [id, timer] : FTimers) FLoop.KillTimer(timer);
  FTimers.clear();
  // Children this control does not own stay alive, unparented.
  while (!FChildren.empty()) {
    // Owned children are unlinked here as well: the base destructor frees them later, when they
    // must no longer reach into this control as their parent.
    TControl* c = FChildren.back();
    FChildren.pop_back();
    std::erase(FTabList, c);
    c->FParent = nullptr;
  }
  // Must come before the control leaves its parent, since Host finds the host through the parent
  // links.
  if (THost* host = Host()) host->ControlGone(this);
  if (FParent) {
    std::erase(FParent->FChildren, this);
    std::erase(FParent->FTabList, this);
    if (FAlign != alNone) FParent->Realign();
    FParent->Invalidate();
  }
  if (FHost) FHost->Remove(this);
}

void TControl::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetPopupMenu(TPopupMenu* AValue) {
  if (FPopupMenu == AValue) return;
  // The link to the old menu is dropped first, or its end would still be reported here. The new
  // link lets Notification clear the pointer when the menu goes.
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = AValue;
  if (FPopupMenu) FreeNotification(FPopupMenu);
}

void TControl::SetParent(TControl* AParent) {
  if (AParent == FParent) return;
  // Both checks run before any link changes, so a refused control keeps its old place. Depth
  // counts the ancestors in the new place.
  int64_t depth = 0;
  for (const TControl* p = AParent; p; p = p->FParent) {
    if (p == this) return;  // a control cannot sit inside itself
    ++depth;
  }
  if (AParent) {
    // The deepest control below this one decides how deep the new place nests.
    int64_t below = 0;
    std::vector<std::pair<const TControl*, int64_t>> stack{{this, 0}};
    while (!stack.empty()) {
      auto [c, d] = stack.back();
      stack.pop_back();
      below = std::max(below, d);
      for (const TControl* child : c->FChildren) stack.push_back({child, d + 1});
    }
    // With 9998 ancestors, a control with one level below it gives 9999 and fits; with two levels
    // it gives 10000 and is refused.
    if (depth + below >= kMaxNesting) throw EOutOfResources("controls nested deeper than 10000 levels");
  }
  if (FHost) FHost->Remove(this);
  // Told while the old parent links still stand, because Host walks them.
  if (THost* host = Host()) host->ControlGone(this);
  if (FParent) {
    FParent->Invalidate();
    std::erase(FParent->FChildren, this);
    std::erase(FParent->FTabList, this);
    if (FAlign != alNone) FParent->Realign();
  }
  FParent = AParent;
  if (FParent) {
    // Appended to both lists, so the control paints over its earlier siblings and comes last in
    // tab order.
    FParent->FChildren.push_back(this);
    FParent->FTabList.push_back(this);
    if (FAlign != alNone) FParent->Realign();
  }
  ParentChanged();
  Invalidate();
}

void TControl::ParentChanged() {}

THost* TControl::Host() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return c->FHost;
}

TControl* TControl::TopParent() {
  TControl* c = this;
  while (c->FParent) c = c->FParent;
  return c;
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const int32_t oldW = FWidth, oldH = FHeight;
  FLeft = ClampCoord(ALeft);
  FTop = ClampCoord(ATop);
  FWidth = std::clamp(AWidth, 0, kMaxCoord);
  FHeight = std::clamp(AHeight, 0, kMaxCoord);
  if (FParent) {
    FParent->Invalidate();
    // While the parent is realigning, this call comes from that very pass, so no new one is asked
    // for.
    if (FAlign != alNone && !FParent->FRealigning) FParent->Realign();
  }
  // Children are placed relative to this control's corner, so a move without a new size leaves
  // their places valid.
  if (oldW != FWidth || oldH != FHeight) Realign();
  Invalidate();
}

void TControl::SetAlign(TAlign AValue) {
  if (FAlign == AValue) return;
  FAlign = AValue;
  // Also needed when the value becomes alNone, as the siblings then take over the freed edge.
  if (FParent) FParent->Realign();
}

// Shrinks a free area as children take its edges. In a 200 by 100 control, a top child 20 high and
// a left child 50 wide leave the client child at (50, 20) with 150 by 80.
void TControl::Realign() {
  if (FRealigning) return;
  FRealigning = true;
  const TRect area = AlignRect();
  int64_t left = area.Left, top = area.Top, right = std::max(area.Right, area.Left),
          bottom = std::max(area.Bottom, area.Top);
  // Top and bottom first, then left and right in what is left, then the client one.
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : FChildren) {
      if (c->FAlign != pass || !c->FVisible) continue;
      // When children overfill the area, later ones get size 0 instead of a negative one.
      const int64_t w = std::max<int64_t>(right - left, 0), h = std::max<int64_t>(bottom - top, 0);
      switch (pass) {
        case alTop:
          c->SetBounds(ClampCoord(left), ClampCoord(top), int32_t(w), c->FHeight);
          // Read after SetBounds, which is virtual, so the height the child really took is what
          // counts.
          top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(ClampCoord(left), ClampCoord(bottom - c->FHeight), int32_t(w), c->FHeight);
          bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(ClampCoord(left), ClampCoord(top), c->FWidth, int32_t(h));
          left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(ClampCoord(right - c->FWidth), ClampCoord(top), c->FWidth, int32_t(h));
          right -= c->FWidth;
          break;
        default:
          // The free area is not reduced here, so several client children share the same
          // rectangle.
          c->SetBounds(ClampCoord(left), ClampCoord(top), int32_t(w), int32_t(h));
          break;
      }
    }
  }
  FRealigning = false;
}

// The sum includes the top-most control's own position. It needs 64 bits: 10000 levels of 1048576
// come to 10485760000, beyond 32 bits.
void TControl::WindowOrigin(int64_t& AX, int64_t& AY) const {
  AX = 0;
  AY = 0;
  for (const TControl* c = this; c; c = c->FParent) {
    AX += c->FLeft;
    AY += c->FTop;
  }
}

void TControl::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  if (!AValue) {
    if (THost* host = Host()) host->ControlGone(this);
  }
  if (FParent) {
    FParent->Invalidate();
    // Realign skips hidden children, so siblings close the gap or make room again.
    if (FAlign != alNone) FParent->Realign();
  }
  Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (!c->FVisible) return false;
  }
  return true;
}

void TControl::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  if (!AValue) {
    if (THost* host = Host()) host->ControlGone(this);
  }
  Invalidate();
}

bool TControl::IsEnabled() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (!c->FEnabled) return false;
  }
  return true;
}

// A control without a parent answers with its own colour even while ParentColor is set.
TColor TControl::Color() const {
  const TControl* c = this;
  while (c->FParentColor && c->FParent) c = c->FParent;
  return c->FColor;
}

void TControl::SetColor(TColor AValue) {
  FColor = AValue;
  FParentColor = false;
  Invalidate();
}

void TControl::SetParentColor(bool AValue) {
  FParentColor = AValue;
  Invalidate();
}

// The reference may point into an ancestor, so it must not be kept beyond that ancestor's life or
// a change of parent.
const TFont& TControl::Font() const {
  const TControl* c = this;
  while (c->FParentFont && c->FParent) c = c->FParent;
  return c->FFont;
}

void TControl::SetFont(const TFont& AValue) {
  FFont = AValue;
  FParentFont = false;
  Invalidate();
}

void TControl::SetParentFont(bool AValue) {
  FParentFont = AValue;
  Invalidate();
}

int32_t TControl::TabOrder() const {
  if (!FParent) return 0;
  auto it = std::find(FParent->FTabList.begin(), FParent->FTabList.end(), this);
  return int32_t(it - FParent->FTabList.begin());
}

void TControl::SetTabOrder(int32_t AValue) {
  if (!FParent) return;
  auto& list = FParent->FTabList;
  std::erase(list, this);
  // Clamped against the list without this control: in A B C, moving A to 1 gives B A C, and any
  // larger value puts it last.
  const size_t at = size_t(std::clamp<int64_t>(AValue, 0, int64_t(list.size())));
  list.insert(list.begin() + at, this);
}

bool TControl::WantsKey(int32_t AKey) const {
  if (AKey == vkTab) return FWantTabs;
  // The range from vkPrior to vkDown also takes in End and Home.
  if (AKey >= vkPrior && AKey <= vkDown) return FWantArrows;
  return false;
}

bool TControl::Focused() const {
  THost* host = Host();
  return host && host->Focus() == this;
}

bool TControl::CanFocus() const { return Host() && Showing() && IsEnabled(); }

void TControl::SetFocus() {
  if (THost* host = Host()) host->SetFocus(this);
}

bool TControl::MouseCapture() const {
  THost* host = Host();
  return host && host->Capture() == this;
}

void TControl::SetMouseCapture(bool AValue) {
  THost* host = Host();
  if (!host) return;
  if (AValue) {
    host->SetCapture(this);
  } else if (host->Capture() == this) {
    host->SetCapture(nullptr);
  }
}

void TControl::Invalidate() { FInvalid = true; }

void TControl::SetTimer(int32_t AId, int64_t AMs) {
  // Without this, the old timer would keep firing with no id left to stop it.
  KillTimer(AId);
  FTimers[AId] = FLoop.AddTimer(AMs, [this, AId] { Timer(AId); });
}

void TControl::KillTimer(int32_t AId) {
  auto it = FTimers.find(AId);
  if (it == FTimers.end()) return;
  FLoop.KillTimer(it->second);
  FTimers.erase(it);
}

void TControl::PostMessage(uint32_t AMsg, int64_t AWParam, int64_t ALParam) {
  const TMessage message{AMsg, AWParam, ALParam};
  if (THost* host = Host()) {
    host->PostMessage(this, message);
    return;
  }
  std::weak_ptr<void> alive = AliveToken();
  FLoop.Post([alive, this, message] {
    // The token is checked before this is touched, as the control may be gone by then.
    if (!alive.expired()) HandleMessage(message);
  });
}

void TControl::Release() {
  // A control outside any window goes through the current window's queue when there is one.
  if (THost* host = Host() ? Host() : THost::Current()) {
    host->PostRelease(this);
    return;
  }
  std::weak_ptr<void> alive = AliveToken();
  FLoop.Post([alive, this] {
    // A second Release finds the token expired and does not delete again.
    if (!alive.expired()) delete this;
  });
}

void TControl::PaintTo(Image32& AWindow, int64_t AX, int64_t AY) {
  struct TItem {
    TControl* Control;
    int64_t X, Y;
    std::weak_ptr<void> Alive;
  };
  // Children may go or be added while painting: each is checked before it paints.
  std::vector<TItem> stack{{this, AX, AY, AliveToken()}};
  while (!stack.empty()) {
    TItem item = std::move(stack.back());
    stack.pop_back();
    if (item.Alive.expired()) continue;
    TControl* c = item.Control;
    // Skips the whole branch, since the children are pushed only after their parent has painted.
    if (!c->FVisible) continue;
    // Cleared before painting, so an Invalidate made during Paint survives for the next round.
    c->FInvalid = false;
    c->Paint(AWindow, item.X, item.Y);
    if (item.Alive.expired()) continue;
    // Pushed in reverse because the stack hands back the last one first; the oldest child and its
    // branch thus paint before the next sibling.
    for (auto it = c->FChildren.rbegin(); it != c->FChildren.rend(); ++it) {
      TControl* child = *it;
      stack.push_back({child, item.X + child->FLeft, item.Y + child->FTop, child->AliveToken()});
    }
  }
}

void TControl::Paint(Image32& /*AWindow*/, int64_t AX, int64_t AY) {
  THost* host = Host();
  if (!host) return;
  Canvas& canvas = host->WindowCanvas();
  const TPoint origin = canvas.Origin();
  // The origin is set before the clip, whose rectangle is given in the control's own pixels.
  canvas.SetOrigin({ClampCoord(AX), ClampCoord(AY)});
  canvas.PushClip({0, 0, FWidth, FHeight});
  PaintCanvas(canvas);
  canvas.PopClip();
  canvas.SetOrigin(origin);
}

// --- pixels ------------------------------------------------------------------------------------------

void CopyPixels(Image32& AWindow, int64_t AX, int64_t AY, const uint32_t* ASource, int32_t ASrcStride,
                int32_t AWidth, int32_t AHeight) {
  if (!ASource || AWidth <= 0 || AHeight <= 0) return;
  const int64_t x1 = std::max<int64_t>(AX, 0), y1 = std::max<int64_t>(AY, 0);
  const int64_t x2 = std::min<int64_t>(AX + AWidth, AWindow.Width());
  const int64_t y2 = std::min<int64_t>(AY + AHeight, AWindow.Height());
  if (x1 >= x2 || y1 >= y2) return;
  const auto* src = reinterpret_cast<const uint8_t*>(ASource);
  for (int64_t y = y1; y < y2; ++y) {
    // Skips the source part cut off at the left and top. A block 10 wide at AX -3 starts 12 bytes
    // into each row and copies 7 pixels.
    const uint8_t* from = src + (y - AY) * ASrcStride + (x1 - AX) * 4;
    std::memcpy(AWindow.Bytes() + y * AWindow.Stride() + x1 * 4, from, size_t(x2 - x1) * 4);
  }
}

void FillPixels(Image32& AWindow, int64_t AX1, int64_t AY1, int64_t AX2, int64_t AY2, uint32_t ARgb) {
  const int64_t x1 = std::max<int64_t>(AX1, 0), y1 = std::max<int64_t>(AY1, 0);
  const int64_t x2 = std::min<int64_t>(AX2, AWindow.Width()), y2 = std::min<int64_t>(AY2, AWindow.Height());
  // Alpha is forced to opaque whatever the caller passes: 0x00123456 is stored as 0xFF123456.
  const uint32_t pixel = 0xFF000000u | (ARgb & 0xFFFFFF);
  for (int64_t y = y1; y < y2; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(AWindow.Bytes() + y * AWindow.Stride());
    // The max turns a reversed or fully clipped span into an empty one; from 10 to 5 nothing is
    // written.
    std::fill(row + x1, row + std::max(x1, x2), pixel);
  }
}

void FramePixels(Image32& AWindow, int64_t AX1, int64_t AY1, int64_t AX2, int64_t AY2, uint32_t ARgb) {
  if (AX2 <= AX1 || AY2 <= AY1) return;
  // The far edges lie one pixel inside the exclusive bounds: a frame from (0, 0) to (4, 3) draws
  // rows 0 and 2 and columns 0 and 3.
  FillPixels(AWindow, AX1, AY1, AX2, AY1 + 1, ARgb);
  FillPixels(AWindow, AX1, AY2 - 1, AX2, AY2, ARgb);
  FillPixels(AWindow, AX1, AY1, AX1 + 1, AY2, ARgb);
  FillPixels(AWindow, AX2 - 1, AY1, AX2, AY2, ARgb);
}

}  // namespace quarn::os::toolkit
