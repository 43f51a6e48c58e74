#include "os/toolkit/control.h"

#include <algorithm>
#include <cstring>

#include "os/draw/image32.h"
#include "os/toolkit/headless_host.h"

namespace quarn::os::toolkit {

int32_t ClampCoord(int64_t AValue) { return int32_t(std::clamp<int64_t>(AValue, -kMaxCoord, kMaxCoord)); }

// --- components ------------------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) {
    FOwner->FComponents.push_back(this);
    FDesignMode = FOwner->FDesignMode;
  }
}

TComponent::~TComponent() {
  // Newest first, as each one leaves this list while it goes.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) std::erase(FOwner->FComponents, this);
  // Each callback may remove others: take them one at a time.
  while (!FFreeNotifications.empty()) {
    auto node = FFreeNotifications.extract(FFreeNotifications.begin());
    node.mapped()();
  }
}

int32_t TComponent::AddFreeNotification(std::function<void()> AOnFree) {
  const int32_t id = FNextNotification++;
  FFreeNotifications.emplace(id, std::move(AOnFree));
  return id;
}

void TComponent::RemoveFreeNotification(int32_t AId) { FFreeNotifications.erase(AId); }

// --- caret -------------------------------------------------------------------------------------------

TCaret::TCaret(TEventLoop& ALoop) : FLoop(ALoop) {}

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
  if (Shown()) Restart();
}

void TCaret::Restart() {
  Stop();
  FPhaseOn = true;
  FTimer = FLoop.AddTimer(FBlinkMs, [this] { FPhaseOn = !FPhaseOn; });
}

void TCaret::Stop() {
  if (FTimer) FLoop.KillTimer(FTimer);
  FTimer = 0;
  FPhaseOn = true;
}

// --- controls ----------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FLoop(DefaultEventLoop()), FCaret(FLoop) {}

TControl::~TControl() {
  for (auto& [id, timer] : FTimers) FLoop.KillTimer(timer);
  FTimers.clear();
  // Children this control does not own stay alive, unparented.
  while (!FChildren.empty()) FChildren.back()->SetParent(nullptr);
  if (THost* host = Host()) host->ControlGone(this);
  if (FParent) std::erase(FParent->FChildren, this);
  if (FHost) FHost->Remove(this);
}

void TControl::SetParent(TControl* AParent) {
  if (AParent == FParent) return;
  for (const TControl* p = AParent; p; p = p->FParent) {
    if (p == this) return;  // a control cannot sit inside itself
  }
  if (THost* host = Host()) host->ControlGone(this);
  if (FParent) {
    FParent->Invalidate();
    std::erase(FParent->FChildren, this);
  }
  FParent = AParent;
  if (FParent) FParent->FChildren.push_back(this);
  Invalidate();
}

THost* TControl::Host() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return c->FHost;
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  FLeft = ClampCoord(ALeft);
  FTop = ClampCoord(ATop);
  FWidth = std::clamp(AWidth, 0, kMaxCoord);
  FHeight = std::clamp(AHeight, 0, kMaxCoord);
  if (FParent) FParent->Invalidate();
  Invalidate();
}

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
  if (FParent) FParent->Invalidate();
  Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (!c->FVisible) return false;
  }
  return true;
}

bool TControl::Focused() const {
  THost* host = Host();
  return host && host->Focus() == this;
}

void TControl::SetFocus() {
  if (THost* host = Host()) host->SetFocus(this);
}

void TControl::Invalidate() { FInvalid = true; }

void TControl::SetTimer(int32_t AId, int64_t AMs) {
  KillTimer(AId);
  FTimers[AId] = FLoop.AddTimer(AMs, [this, AId] { Timer(AId); });
}

void TControl::KillTimer(int32_t AId) {
  auto it = FTimers.find(AId);
  if (it == FTimers.end()) return;
  FLoop.KillTimer(it->second);
  FTimers.erase(it);
}

void TControl::PaintTo(Image32& AWindow, int64_t AX, int64_t AY) {
  if (!FVisible) return;
  FInvalid = false;
  Paint(AWindow, AX, AY);
  // Children may go or be added while painting: walk a copy.
  const std::vector<TControl*> children = FChildren;
  for (TControl* c : children) c->PaintTo(AWindow, AX + c->FLeft, AY + c->FTop);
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
    const uint8_t* from = src + (y - AY) * ASrcStride + (x1 - AX) * 4;
    std::memcpy(AWindow.Bytes() + y * AWindow.Stride() + x1 * 4, from, size_t(x2 - x1) * 4);
  }
}

void FillPixels(Image32& AWindow, int64_t AX1, int64_t AY1, int64_t AX2, int64_t AY2, uint32_t ARgb) {
  const int64_t x1 = std::max<int64_t>(AX1, 0), y1 = std::max<int64_t>(AY1, 0);
  const int64_t x2 = std::min<int64_t>(AX2, AWindow.Width()), y2 = std::min<int64_t>(AY2, AWindow.Height());
  const uint32_t pixel = 0xFF000000u | (ARgb & 0xFFFFFF);
  for (int64_t y = y1; y < y2; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(AWindow.Bytes() + y * AWindow.Stride());
    std::fill(row + x1, row + std::max(x1, x2), pixel);
  }
}

}  // namespace quarn::os::toolkit
