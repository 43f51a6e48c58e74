/*
 * Runs forms as modeless or modal top-level controls of the current host. A modal call places the
 * form in the host, then stays in the host's loop until a modal result is set and the close
 * handlers agree. Closing or hiding a modal form therefore only records a result, and ShowModal
 * does the rest. Handlers may free the form at any point, so the code takes a weak token
 * beforehand and touches no member once it has expired.
 */
#include "os/toolkit/forms.h"

#include <algorithm>

#include "base/exception.h"
#include "os/toolkit/headless_host.h"

namespace quarn::os::toolkit {

// A new form starts hidden, so nothing appears until Show or ShowModal is called.
TForm::TForm(TComponent* AOwner) : TControl(AOwner) {
  SetTabStop(false);
  SetVisible(false);
  SetBounds(0, 0, 400, 300);
}

TForm::~TForm() { MarkDestroying(); }

void TForm::SetCaption(const UString& AValue) {
  FCaption = AValue;
  Invalidate();
}

// Registers for the control's removal, so that Notification can clear the pointer before Show
// would use a freed control. Focus moves at once only on a form already showing; otherwise Show
// sets it.
void TForm::SetActiveControl(TControl* AValue) {
  if (FActiveControl) RemoveFreeNotification(FActiveControl);
  FActiveControl = AValue;
  if (FActiveControl) FreeNotification(FActiveControl);
  if (AValue && Showing()) AValue->SetFocus();
}

void TForm::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

void TForm::Center() {
  THost* host = Host() ? Host() : THost::Current();
  if (!host) return;
  // Half of the spare space goes on each side: a form 400 wide in a window of 800 lands at 200. A
  // wider form gives a negative value, which is raised to 0 below.
  int64_t x = (int64_t(host->Width()) - Width()) / 2, y = (int64_t(host->Height()) - Height()) / 2;
  if (FPosition == poOwnerFormCenter || FPosition == poMainFormCenter) {
    TForm* owner = nullptr;
    // Finds the nearest form up the owner chain. Without one in a window, the window's centre
    // computed above stands.
    for (TComponent* o = Owner(); o && !owner; o = o->Owner()) owner = dynamic_cast<TForm*>(o);
    if (owner && owner->Host()) {
      x = owner->Left() + (int64_t(owner->Width()) - Width()) / 2;
      y = owner->Top() + (int64_t(owner->Height()) - Height()) / 2;
    }
  }
  // A form larger than the window keeps its caption reachable.
  SetBounds(ClampCoord(std::max<int64_t>(x, 0)), ClampCoord(std::max<int64_t>(y, 0)), Width(), Height());
}

void TForm::Show() {
  THost* host = Host();
  if (!host) {
    // A form inside a parent belongs to that parent's window and is not added as a top-level one.
    if (Parent()) return;
    host = THost::Current();
    if (!host) throw Exception("no window to show the form in");
    host->Add(this);
  }
  // Centres only on the way from hidden to visible, so calling Show again does not move a form
  // already on screen.
  if (FPosition != poDesigned && !Visible()) Center();
  SetVisible(true);
  std::weak_ptr<void> alive = AliveToken();
  if (FOnShow) FOnShow(this);
  if (alive.expired()) return;
  if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
}

void TForm::Hide() {
  SetVisible(false);
  // Without a result the nested loop would go on waiting for a form that can no longer be seen.
  if (FModal && FModalResult == mrNone) FModalResult = mrCancel;
}

// A refused query skips OnClose entirely. A form freed by either handler reports caNone, so
// callers must check their own token to tell that apart from a refusal.
TCloseAction TForm::CloseQueryAndAction() {
  std::weak_ptr<void> alive = AliveToken();
  bool canClose = true;
  if (FOnCloseQuery) FOnCloseQuery(this, canClose);
  if (alive.expired() || !canClose) return caNone;
  TCloseAction action = caHide;
  if (FOnClose) FOnClose(this, action);
  if (alive.expired()) return caNone;
  return action;
}

void TForm::Close() {
  if (FModal) {
    // The nested loop asks the close handlers when it sees the result.
    if (FModalResult == mrNone) FModalResult = mrCancel;
    return;
  }
  std::weak_ptr<void> alive = AliveToken();
  const TCloseAction action = CloseQueryAndAction();
  if (alive.expired()) return;
  if (action == caHide || action == caMinimize) Hide();
  if (action == caFree) {
    Hide();
    Release();
  }
}

TModalResult TForm::ShowModal() {
  if (FModal) throw Exception("Cannot make a visible window modal");
  THost* host = Host() ? Host() : THost::Current();
  if (!host) throw Exception("no window to show the form in");
  if (host->ModalDepth() >= THost::kMaxModalDepth)
    throw EOutOfResources("modal windows nested deeper than 200");
  if (!Host()) host->Add(this);
  std::weak_ptr<void> alive = AliveToken();
  TControl* oldFocus = host->Focus();
  std::weak_ptr<void> oldFocusAlive = oldFocus ? oldFocus->AliveToken() : std::weak_ptr<void>();
  // Clears the result of an earlier run. The modal flag must be set before Show, so that a Close
  // from OnShow records a result instead of taking the modeless path.
  FModalResult = mrNone;
  FModal = true;
  Show();
  if (alive.expired()) return mrCancel;
  // Kept outside the loop condition because the choice made by OnClose is needed again after the
  // loop.
  TCloseAction action = caHide;
  // The loop ends once a result is set and the close handlers let the form go.
  auto done = [&]() -> bool {
    if (alive.expired()) return true;
    if (FModalResult == mrNone) return false;
    action = CloseQueryAndAction();
    if (alive.expired()) return true;
    if (action == caNone) {
      // A refusal wipes the result; otherwise the next check would ask the close handlers again
      // without any new request to close.
      FModalResult = mrNone;
      return false;
    }
    return true;
  };
  bool finished = false;
  try {
    finished = host->RunModal(*this, FModalKind, done);
  } catch (...) {
    // Lets the form be shown modally again after an exception, unless it was freed.
    if (!alive.expired()) FModal = false;
    throw;
  }
  if (alive.expired()) return mrCancel;
  FModal = false;
  // Nothing more came (headless, no driver left): the form counts as cancelled.
  if (!finished) {
    FModalResult = mrCancel;
    action = caHide;
  }
  const TModalResult result = FModalResult;
  SetVisible(false);
  // Released through the window's queue, before the form leaves the window.
  if (action == caFree) Release();
  if (THost* h = Host(); h && !Parent()) h->Remove(this);
  // Focus returns to its earlier holder only if that control still exists and nothing else has
  // taken the focus.
  if (oldFocus && !oldFocusAlive.expired() && host->Focus() == nullptr) host->SetFocus(oldFocus);
  return result;
}

// Searches the control tree depth first with its own stack. Hidden or disabled buttons are passed
// over, so a key never clicks one.
TButton* TForm::FindButton(bool ADefault) const {
  std::vector<const TControl*> stack{this};
  while (!stack.empty()) {
    const TControl* c = stack.back();
    stack.pop_back();
    if (auto* b = dynamic_cast<TButton*>(const_cast<TControl*>(c))) {
      if ((ADefault ? b->Default() : b->Cancel()) && b->Showing() && b->IsEnabled()) return b;
    }
    // Children are pushed last to first, so the first child is popped next and the earliest
    // matching button wins.
    for (size_t i = c->ControlCount(); i-- > 0;) stack.push_back(c->Controls(i));
  }
  return nullptr;
}

bool TForm::DialogKey(int32_t AKey, TShiftState AShift) {
  if (FKeyPreview && FOnKeyDown) {
    int32_t key = AKey;
    std::weak_ptr<void> alive = AliveToken();
    FOnKeyDown(this, key, AShift);
    // A cleared key counts as handled, and so does a freed form, whose buttons must not be
    // searched.
    if (alive.expired() || key == 0) return true;
  }
  if (AKey == vkReturn) {
    if (TButton* b = FindButton(true)) {
      b->Click();
      return true;
    }
  } else if (AKey == vkEscape) {
    if (TButton* b = FindButton(false)) {
      b->Click();
      return true;
    }
    // With no cancel button to click, Esc still ends a modal form.
    if (FModal) {
      FModalResult = mrCancel;
      return true;
    }
  } else if (AKey == vkTab && (AShift & ssCtrl)) {
    // Ctrl+Tab turns the pages of the page control that holds the focus.
    THost* host = Host();
    // Climbs from the focused control and stops before this form, which would otherwise call
    // itself without end.
    for (TControl* c = host ? host->Focus() : nullptr; c && c != this; c = c->Parent()) {
      if (c->DialogKey(AKey, AShift)) return true;
    }
  }
  return false;
}

void TForm::PaintCanvas(Canvas& ACanvas) {
  const TRect r{0, 0, Width(), Height()};
  ACanvas.Brush().Color = Color();
  ACanvas.FillRect(r);
  ACanvas.DrawEdge(r, ekRaised);
  ACanvas.Brush().Color = clActiveCaption;
  ACanvas.FillRect({2, 2, Width() - 2, kCaptionHeight});
  ACanvas.Font() = Font();
  ACanvas.Font().Color = clCaptionText;
  ACanvas.Font().Style = fsBold;
  // A clear brush keeps the text from painting a background over the caption strip just filled.
  ACanvas.Brush().Style = bsClear;
  ACanvas.DrawText({6, 2, Width() - 4, kCaptionHeight}, FCaption, tfSingleLine | tfVCenter | tfEndEllipsis);
}

}  // namespace quarn::os::toolkit
