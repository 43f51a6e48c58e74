#include "os/toolkit/component.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"

namespace quarn::os::toolkit {

namespace {
UChar AsciiLower(UChar C) { return C >= u'A' && C <= u'Z' ? UChar(C + 32) : C; }

bool SameName(UStringView A, UStringView B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                            [](UChar X, UChar Y) { return AsciiLower(X) == AsciiLower(Y); });
}

// Owned components are freed by their owner's destructor. A long chain of owners (each owning the
// next) would nest one destructor per link on the stack; past this depth the components are queued
// and freed by the outermost destructor instead.
constexpr int kDirectFreeDepth = 64;
thread_local int tDestroyDepth = 0;
thread_local std::vector<TComponent*>* tDeferred = nullptr;
}  // namespace

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) {
    FOwner->FComponents.push_back(this);
    FState = FOwner->FState & csDesigning;
    FOwner->Notification(this, opInsert);
  }
}

TComponent::~TComponent() {
  FState |= csDestroying;
  FAlive.reset();
  ++tDestroyDepth;
  std::vector<TComponent*> deferred;
  const bool outermost = tDeferred == nullptr;
  if (outermost) tDeferred = &deferred;
  // Newest first, as each one leaves this list while it goes.
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    if (tDestroyDepth < kDirectFreeDepth) {
      delete c;
    } else {
      FComponents.pop_back();
      c->FOwner = nullptr;
      tDeferred->push_back(c);
    }
  }
  if (outermost) {
    while (!deferred.empty()) {
      TComponent* c = deferred.back();
      deferred.pop_back();
      delete c;
    }
    tDeferred = nullptr;
  }
  --tDestroyDepth;
  if (FOwner) {
    std::erase(FOwner->FComponents, this);
    if (!FOwner->Destroying()) FOwner->Notification(this, opRemove);
  }
  // Each watcher is told once and forgets this component; watchers may unlink others meanwhile.
  while (!FWatchers.empty()) {
    TComponent* w = FWatchers.back();
    FWatchers.pop_back();
    std::erase(w->FWatchers, this);
    w->Notification(this, opRemove);
  }
  // Each callback may remove others: take them one at a time.
  while (!FFreeNotifications.empty()) {
    auto node = FFreeNotifications.extract(FFreeNotifications.begin());
    node.mapped()();
  }
}

TComponent* TComponent::Components(size_t AIndex) const {
  if (AIndex >= FComponents.size()) ThrowListIndexError(int64_t(std::min<size_t>(AIndex, INT64_MAX)));
  return FComponents[AIndex];
}

TComponent* TComponent::FindComponent(UStringView AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents) {
    if (SameName(c->FName, AName)) return c;
  }
  return nullptr;
}

void TComponent::SetName(const UString& AName) {
  if (FOwner && !AName.empty()) {
    TComponent* other = FOwner->FindComponent(AName);
    if (other && other != this) throw Exception(Format(u"A component named %s already exists", AName));
  }
  FName = AName;
}

void TComponent::SetDesignMode(bool AValue) {
  if (AValue) {
    FState |= csDesigning;
  } else {
    FState &= ~uint32_t(csDesigning);
  }
}

void TComponent::SetLoading(bool AValue) {
  if (AValue) {
    FState |= csLoading;
  } else {
    FState &= ~uint32_t(csLoading);
  }
}

void TComponent::BeginLoading() {
  std::vector<TComponent*> stack{this};
  while (!stack.empty()) {
    TComponent* c = stack.back();
    stack.pop_back();
    c->FState |= csLoading;
    stack.insert(stack.end(), c->FComponents.begin(), c->FComponents.end());
  }
}

void TComponent::EndLoading() {
  // Post-order without recursion: owned components are told before their owner.
  std::vector<TComponent*> order;
  std::vector<TComponent*> stack{this};
  while (!stack.empty()) {
    TComponent* c = stack.back();
    stack.pop_back();
    order.push_back(c);
    stack.insert(stack.end(), c->FComponents.begin(), c->FComponents.end());
  }
  std::vector<std::weak_ptr<void>> alive;
  alive.reserve(order.size());
  for (TComponent* c : order) alive.push_back(c->AliveToken());
  for (size_t i = order.size(); i-- > 0;) {
    // A Loaded handler may free other components: skip those.
    if (!alive[i].expired() && order[i]->Loading()) order[i]->Loaded();
  }
}

void TComponent::Loaded() { SetLoading(false); }

int32_t TComponent::AddFreeNotification(std::function<void()> AOnFree) {
  const int32_t id = FNextNotification++;
  FFreeNotifications.emplace(id, std::move(AOnFree));
  return id;
}

void TComponent::RemoveFreeNotification(int32_t AId) { FFreeNotifications.erase(AId); }

void TComponent::FreeNotification(TComponent* AOther) {
  if (!AOther || AOther == this) return;
  if (std::find(FWatchers.begin(), FWatchers.end(), AOther) != FWatchers.end()) return;
  FWatchers.push_back(AOther);
  AOther->FWatchers.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AOther) {
  if (!AOther) return;
  std::erase(FWatchers, AOther);
  std::erase(AOther->FWatchers, this);
}

}  // namespace quarn::os::toolkit
