// Components: objects with an owner that frees them, a name unique among the owner's components,
// a tag, a state (designing, loading, destroying) and notifications when other components go.
//
// Ownership follows the component model the engine was written for: a component made with an
// owner is freed by that owner (newest first), unless it is freed earlier, in which case it leaves
// its owner's list. Others may ask to be told when a component goes (free notifications), either
// with a callback or as a component whose Notification runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/ustring.h"

namespace quarn::os::toolkit {

enum TComponentStateFlag : uint32_t {
  csDesigning = 1,
  csLoading = 2,
  csDestroying = 4,
};
using TComponentState = uint32_t;

enum TOperation : uint8_t { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* AOwner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  size_t ComponentCount() const { return FComponents.size(); }
  // Raises the list-index error for an index outside the list.
  TComponent* Components(size_t AIndex) const;
  // The owned component of that name (ASCII case ignored), or null; an empty name finds nothing.
  TComponent* FindComponent(UStringView AName) const;

  const UString& Name() const { return FName; }
  // A name must be unique among the owner's components: a clash raises "A component named %s
  // already exists" and keeps the old name.
  void SetName(const UString& AName);
  int64_t Tag() const { return FTag; }
  void SetTag(int64_t AValue) { FTag = AValue; }

  TComponentState ComponentState() const { return FState; }
  // Design mode is given at creation: a component takes its owner's flag, or sets its own before
  // any other work (the components of the engine decide in their constructors what to build).
  bool DesignMode() const { return (FState & csDesigning) != 0; }
  void SetDesignMode(bool AValue);
  // True while the component is being read from a stored form (no painting then).
  bool Loading() const { return (FState & csLoading) != 0; }
  void SetLoading(bool AValue);
  bool Destroying() const { return (FState & csDestroying) != 0; }
  // Marks this component and the ones it owns as loading (reading a stored form starts).
  void BeginLoading();
  // Ends loading: every owned component's Loaded runs first, then this one's (each clears its flag).
  void EndLoading();
  // Runs once the component was read; the base clears the loading flag.
  virtual void Loaded();

  // AOnFree runs when this component is destroyed; the id removes the request again.
  int32_t AddFreeNotification(std::function<void()> AOnFree);
  void RemoveFreeNotification(int32_t AId);
  // AOther's Notification(this, opRemove) runs when this component goes, and the other way round
  // (the link is mutual, so neither is told about a component that is already gone).
  void FreeNotification(TComponent* AOther);
  void RemoveFreeNotification(TComponent* AOther);

  // A token that expires when the component is destroyed: code that may outlive a component (a
  // posted message, a nested loop) holds it instead of trusting a raw pointer.
  std::weak_ptr<void> AliveToken() const { return FAlive; }

 protected:
  // An owned component was added or removed, or a component this one watches went.
  virtual void Notification(TComponent* /*AComponent*/, TOperation /*AOperation*/) {}
  // Set by derived destructors that must say so before their own parts go.
  void MarkDestroying() { FState |= csDestroying; }

 private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FWatchers;  // mutual free-notification links
  std::map<int32_t, std::function<void()>> FFreeNotifications;
  int32_t FNextNotification = 1;
  TComponentState FState = 0;
  UString FName;
  int64_t FTag = 0;
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

}  // namespace quarn::os::toolkit
