/*
 * Runs commands, tells the control bound to a command when its values change, and holds the images
 * drawn for them. Execute and Update both go through Run, which tries the list's handler before
 * the action's own. The setters for texts, states and image return early on an equal value and
 * otherwise call Change, which fires the single slot that TActionLink fills. An action's FList and
 * its list's FActions mirror each other, and SetActionList alters both sides together.
 */
#include "os/toolkit/actions.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "os/toolkit/canvas.h"

namespace quarn::os::toolkit {

// --- basic action --------------------------------------------------------------------------------

bool TBasicAction::Run(const TListEvent* AListEvent, const TEvent& AOwn) {
  // Taken before the list's handler runs, because that handler may free this action. AOwn refers
  // to a member of the action, so it must not be touched once the token has expired.
  std::weak_ptr<void> alive = AliveToken();
  if (AListEvent && *AListEvent) {
    bool handled = false;
    (*AListEvent)(this, handled);
    if (handled || alive.expired()) return true;
  }
  if (!AOwn) return false;
  AOwn(this);
  return true;
}

bool TBasicAction::Execute() {
  TActionList* list = List();
  return Run(list ? &list->FOnExecute : nullptr, FOnExecute);
}

bool TBasicAction::Update() {
  TActionList* list = List();
  return Run(list ? &list->FOnUpdate : nullptr, FOnUpdate);
}

int32_t TBasicAction::SetOnChange(std::function<void()> AValue) {
  // The id grows with each binding. If part A got 1 and part B then got 2, A's later
  // ClearOnChange(1) no longer matches and leaves B's callback in place.
  FOnChange = std::move(AValue);
  return ++FChangeId;
}

void TBasicAction::ClearOnChange(int32_t AId) {
  if (AId == FChangeId) FOnChange = nullptr;
}

void TBasicAction::Change() {
  if (FOnChange) FOnChange();
}

// --- action link ---------------------------------------------------------------------------------

void TActionLink::Set(TAction* AAction) {
  if (FAction == AAction) return;
  if (FAction) {
    // The old action is released before FSlot is overwritten, since its slot can only be cleared
    // with the id it handed out. Unbinding does not call FOnChange, so the client is not told
    // about it here.
    FAction->ClearOnChange(FSlot);
    FClient.RemoveFreeNotification(FAction);
  }
  FAction = AAction;
  if (FAction) {
    FClient.FreeNotification(FAction);
    FSlot = FAction->SetOnChange(FOnChange);
    FOnChange();
  }
}

// --- action --------------------------------------------------------------------------------------

TAction::TAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// Leaves the list so that FActions keeps no pointer to a destroyed action.
TAction::~TAction() { SetActionList(nullptr); }

void TAction::SetCaption(const UString& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  Change();
}

void TAction::SetHint(const UString& AValue) {
  if (FHint == AValue) return;
  FHint = AValue;
  Change();
}

void TAction::SetChecked(bool AValue) {
  if (FChecked == AValue) return;
  FChecked = AValue;
  // FChecked is already set here, and the others are cleared before this action's own Change, so
  // its observer finds the group settled. The nested calls pass false and therefore never enter
  // this loop again.
  if (AValue && FGroupIndex > 0 && FList) {
    for (TAction* other : FList->FActions) {
      if (other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  }
  Change();
}

void TAction::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  Change();
}

void TAction::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Change();
}

void TAction::SetImageIndex(int32_t AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Change();
}

void TAction::SetGroupIndex(int32_t AValue) {
  if (FGroupIndex == AValue) return;
  FGroupIndex = AValue;
  // A checked action joining a group unchecks the group's others.
  if (FChecked) {
    // Cleared first because SetChecked(true) would otherwise return early on the equal value and
    // leave the new group's other actions checked.
    FChecked = false;
    SetChecked(true);
  }
  Change();
}

void TAction::SetActionList(TActionList* AValue) {
  if (FList == AValue) return;
  if (FList) {
    std::erase(FList->FActions, this);
    RemoveFreeNotification(FList);
  }
  FList = AValue;
  if (FList) {
    FList->FActions.push_back(this);
    FreeNotification(FList);
  }
}

int32_t TAction::Index() const {
  if (!FList) return -1;
  auto it = std::find(FList->FActions.begin(), FList->FActions.end(), this);
  return int32_t(it - FList->FActions.begin());
}

bool TAction::Execute() {
  if (!FEnabled) return false;
  // The state changes before the handler runs, so the handler reads the new value. With GroupIndex
  // 0 a second Execute unchecks again; with GroupIndex 2 it stays checked.
  if (FAutoCheck) SetChecked(FGroupIndex > 0 ? true : !FChecked);
  return TBasicAction::Execute();
}

// --- action list ---------------------------------------------------------------------------------

TActionList::~TActionList() {
  // Actions owned elsewhere stay, without a list.
  while (!FActions.empty()) FActions.back()->SetActionList(nullptr);
}

TAction* TActionList::Actions(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ActionCount()) ThrowListIndexError(AIndex);
  return FActions[size_t(AIndex)];
}

void TActionList::SetImages(TImageList* AValue) {
  if (FImages == AValue) return;
  if (FImages) RemoveFreeNotification(FImages);
  FImages = AValue;
  if (FImages) FreeNotification(FImages);
}

void TActionList::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation != opRemove) return;
  // The list does not own its images, so it only drops the pointer when they go.
  if (AComponent == FImages) FImages = nullptr;
  // An action of the list going leaves it (its destructor has already unlinked itself).
}

void TActionList::UpdateActions() {
  // Update handlers may free actions: walk tokens of a copy.
  std::vector<std::pair<TAction*, std::weak_ptr<void>>> list;
  // The copy also keeps the walk valid when a handler adds actions; those wait for the next call.
  for (TAction* a : FActions) list.push_back({a, a->AliveToken()});
  for (auto& [a, alive] : list) {
    if (!alive.expired()) a->Update();
  }
}

// --- image list ----------------------------------------------------------------------------------

TImageList::TImageList(TComponent* AOwner, int32_t AWidth, int32_t AHeight)
    : TComponent(AOwner), FWidth(std::clamp(AWidth, 1, 1024)), FHeight(std::clamp(AHeight, 1, 1024)) {}

int32_t TImageList::Add(const TPixelBuffer& AImage) {
  if (AImage.Width() != FWidth || AImage.Height() != FHeight) {
    throw EArgumentError(Format("Image size %d x %d does not match the list's %d x %d", AImage.Width(),
                                AImage.Height(), FWidth, FHeight));
  }
  FImages.push_back(AImage);
  return Count() - 1;
}

// The reference points into the vector, so do not keep it across Add, Delete or Clear.
const TPixelBuffer& TImageList::Image(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FImages[size_t(AIndex)];
}

void TImageList::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  // Later images move down by one: after deleting index 1, the former image 2 is found at 1. Image
  // indexes stored in actions are not adjusted.
  FImages.erase(FImages.begin() + AIndex);
}

void TImageList::Draw(Canvas& ACanvas, int32_t AX, int32_t AY, int32_t AIndex, bool AEnabled) const {
  // An action's default image index of -1 ends here, so callers need no check of their own.
  if (AIndex < 0 || AIndex >= Count()) return;
  ACanvas.DrawImage(AX, AY, FImages[size_t(AIndex)], nullptr, !AEnabled);
}

}  // namespace quarn::os::toolkit
