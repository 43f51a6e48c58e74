// Menu items, the popup menu and its window.
#include <algorithm>

#include "base/exception.h"
#include "os/toolkit/actions.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {

// --- menu item -----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  MarkDestroying();
  // The children are detached, not freed: their destructors may run later and would otherwise
  // reach into this item's list.
  for (TMenuItem* i : FItems) i->FParent = nullptr;
  FItems.clear();
  if (FParent) std::erase(FParent->FItems, this);
}

TMenuItem* TMenuItem::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[size_t(AIndex)];
}

// An item has one parent at a time, so adding it here takes it out of its old menu. Adding a
// present child again changes nothing, not even its position.
void TMenuItem::Add(TMenuItem* AItem) {
  if (!AItem || AItem == this || AItem->FParent == this) return;
  for (TMenuItem* p = this; p; p = p->FParent) {
    if (p == AItem) return;  // an item cannot hold its own parents
  }
  if (AItem->FParent) AItem->FParent->Remove(AItem);
  AItem->FParent = this;
  FItems.push_back(AItem);
}

void TMenuItem::Remove(TMenuItem* AItem) {
  if (!AItem || AItem->FParent != this) return;
  std::erase(FItems, AItem);
  AItem->FParent = nullptr;
}

// Only children owned by this item are freed; others are merely detached and stay with their
// owner. Each one is removed before the delete, so the list never holds a freed item.
void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* i = FItems.back();
    Remove(i);
    if (i->Owner() == this) delete i;
  }
}

void TMenuItem::SetChecked(bool AValue) {
  if (FChecked == AValue) return;
  FChecked = AValue;
  if (AValue && FRadioItem && FParent) {
    for (TMenuItem* other : FParent->FItems) {
      // Written directly, because SetChecked is meant for the item being switched on. Only radio
      // items with the same group index under the same parent are cleared.
      if (other != this && other->FRadioItem && other->FGroupIndex == FGroupIndex) other->FChecked = false;
    }
  }
}

void TMenuItem::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation == opRemove) FLink.Forget(AComponent);
}

// The action's values replace the item's own. Without an action the item keeps what it has.
void TMenuItem::ActionChanged() {
  TAction* action = FLink.Action();
  if (!action) return;
  FCaption = action->Caption();
  FChecked = action->Checked();
  FEnabled = action->Enabled();
  FVisible = action->Visible();
  FImageIndex = action->ImageIndex();
}

void TMenuItem::Click() {
  if (!FEnabled || IsSeparator()) return;
  // An action takes the place of both the item's auto check and its OnClick.
  if (TAction* action = FLink.Action()) {
    // The action checks itself (auto check) and tells the item through its change slot.
    action->Execute();
    return;
  }
  // A radio item always ends up checked, so clicking the current choice again does not leave its
  // group empty.
  if (FAutoCheck) SetChecked(FRadioItem ? true : !FChecked);
  if (FOnClick) FOnClick(nullptr);
}

// --- popup menu ----------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() {
  MarkDestroying();
  // An open window loses its items with this menu: it closes, and Popup's loop ends without
  // touching the menu again.
  if (FWindow) FWindow->ItemsGone();
}

// Shows the menu and waits in a modal loop until it closes, then clicks and returns the chosen
// item, or null when nothing was chosen. A menu that is already open returns null at once.
TMenuItem* TPopupMenu::Popup(int32_t AX, int32_t AY, THost* AHost) {
  THost* host = AHost ? AHost : THost::Current();
  if (!host || FWindow) return nullptr;
  std::weak_ptr<void> alive = AliveToken();
  if (FOnPopup) {
    // Called before measuring, so items the handler adds or hides count towards the size. It may
    // also free the menu, hence the check after it.
    FOnPopup(this);
    if (alive.expired()) return nullptr;
  }
  auto window = std::make_unique<TMenuWindow>(FItems);
  // The starting height of 4 is the 2-pixel border at top and bottom; RowRect starts its first row
  // at 2 to match.
  int64_t width = 80, height = 4;
  const int32_t charW = std::max(window->Font().PixelHeight() / 2, 1);
  for (int32_t i = 0; i < FItems->Count(); ++i) {
    const TMenuItem* item = FItems->Items(i);
    if (!item->Visible()) continue;
    height += item->IsSeparator() ? TMenuWindow::kSeparatorHeight : TMenuWindow::kRowHeight;
    // An estimate, not a measurement: a character counts as half the font height. At 16 pixels a
    // caption of 10 characters gives 48 + 80 = 128. Captions count for at most 200 characters.
    width = std::max<int64_t>(width, 48 + int64_t(std::min<size_t>(item->Caption().size(), 200)) * charW);
  }
  // Kept inside the window where it fits.
  const int64_t x = std::clamp<int64_t>(AX, 0, std::max<int64_t>(host->Width() - width, 0));
  // In a host 300 high, a menu of 100 asked for at 250 opens at 200. One taller than the host
  // starts at 0 and runs off the bottom.
  const int64_t y = std::clamp<int64_t>(AY, 0, std::max<int64_t>(host->Height() - height, 0));
  window->SetBounds(ClampCoord(x), ClampCoord(y), ClampCoord(width), ClampCoord(height));
  TMenuWindow* w = window.get();
  std::weak_ptr<void> windowAlive = w->AliveToken();
  // Set before the loop, so the menu's destructor can reach the open window and close it.
  FWindow = w;
  TControl* oldFocus = host->Focus();
  std::weak_ptr<void> oldFocusAlive = oldFocus ? oldFocus->AliveToken() : std::weak_ptr<void>();
  host->Add(w, true);
  host->RunModal(*w, TModalKind::Popup,
                 [&] { return alive.expired() || windowAlive.expired() || w->Closed(); });
  TMenuItem* chosen = !windowAlive.expired() ? w->Chosen() : nullptr;
  window.reset();
  // The window belongs to this call and can go either way, but FWindow is a member and may be
  // touched only if the menu still exists.
  if (alive.expired()) return nullptr;
  FWindow = nullptr;
  // The old focus returns only if it still exists and nothing else has taken the focus meanwhile.
  if (oldFocus && !oldFocusAlive.expired() && host->Focus() == nullptr) host->SetFocus(oldFocus);
  if (!chosen) return nullptr;
  // The click runs after the menu is gone; it may free the menu, or the item.
  std::weak_ptr<void> chosenAlive = chosen->AliveToken();
  chosen->Click();
  return chosenAlive.expired() ? nullptr : chosen;
}

// --- menu window ---------------------------------------------------------------------------------

TMenuWindow::TMenuWindow(TMenuItem* AItems) : TControl(nullptr), FItems(AItems) { SetColor(clMenu); }

// With FItems null, the drawing and input methods stop before they reach an item. A choice made
// earlier stays in FChosen, but Popup returns without using it once the menu is gone.
void TMenuWindow::ItemsGone() {
  FItems = nullptr;
  FHot = -1;
  Close(nullptr);
}

// Only marks the window as closed; Popup's loop sees that and takes it down. The first call
// decides, so a later cancel cannot replace a choice.
void TMenuWindow::Close(TMenuItem* AChosen) {
  if (FClosed) return;
  FClosed = true;
  FChosen = AChosen;
  Invalidate();
}

// AIndex counts hidden items too. A hidden or unknown item gives an empty rectangle, which RowAt
// and PaintCanvas skip.
TRect TMenuWindow::RowRect(int32_t AIndex) const {
  if (!FItems) return {};
  int32_t top = 2;
  for (int32_t i = 0; i < FItems->Count(); ++i) {
    const TMenuItem* item = FItems->Items(i);
    if (!item->Visible()) continue;
    const int32_t h = item->IsSeparator() ? kSeparatorHeight : kRowHeight;
    if (i == AIndex) return {2, top, Width() - 2, top + h};
    top += h;
  }
  return {};
}

int32_t TMenuWindow::RowAt(int32_t AY) const {
  if (!FItems) return -1;
  for (int32_t i = 0; i < FItems->Count(); ++i) {
    const TRect r = RowRect(i);
    if (!r.Empty() && AY >= r.Top && AY < r.Bottom) return i;
  }
  return -1;
}

void TMenuWindow::MoveHot(int32_t ADelta) {
  if (!FItems || FItems->Count() == 0) return;
  const int32_t n = FItems->Count();
  int32_t i = FHot;
  for (int32_t k = 0; k < n; ++k) {
    // Adding n keeps the remainder from going negative: with 4 items, -1 from item 0 gives 3. With
    // no hot item, Down starts at the first and Up at the last. After n tries without a usable
    // item the highlight stays put.
    i = i < 0 ? (ADelta > 0 ? 0 : n - 1) : (i + ADelta + n) % n;
    const TMenuItem* item = FItems->Items(i);
    if (item->Visible() && !item->IsSeparator() && item->Enabled()) {
      FHot = i;
      Invalidate();
      return;
    }
  }
}

void TMenuWindow::KeyDown(int32_t AKey, TShiftState) {
  if (FClosed) return;
  switch (AKey) {
    case vkUp:
      MoveHot(-1);
      break;
    case vkDown:
      MoveHot(1);
      break;
    case vkEscape:
      Close(nullptr);
      break;
    case vkReturn:
    case vkSpace:
      if (FItems && FHot >= 0) {
        TMenuItem* item = FItems->Items(FHot);
        // Checked again, since the item may have been disabled after it was highlighted.
        if (item->Enabled() && !item->IsSeparator()) Close(item);
      }
      break;
    default:
      break;
  }
}

void TMenuWindow::MouseMove(TShiftState, int32_t AX, int32_t AY) {
  if (!FItems || FClosed) return;
  const int32_t i = AX >= 0 && AX < Width() ? RowAt(AY) : -1;
  const bool usable = i >= 0 && !FItems->Items(i)->IsSeparator() && FItems->Items(i)->Enabled();
  // Over a separator, a disabled item or outside the width nothing is highlighted, so Return then
  // chooses nothing.
  const int32_t hot = usable ? i : -1;
  if (hot != FHot) {
    FHot = hot;
    Invalidate();
  }
}

// The release of any mouse button chooses, and no earlier press in this window is needed.
void TMenuWindow::MouseUp(TMouseButton, TShiftState, int32_t AX, int32_t AY) {
  if (!FItems || FClosed || AX < 0 || AX >= Width()) return;
  const int32_t i = RowAt(AY);
  if (i < 0) return;
  TMenuItem* item = FItems->Items(i);
  // Separators and disabled items keep the menu open.
  if (item->IsSeparator() || !item->Enabled()) return;
  Close(item);
}

void TMenuWindow::CancelMode(TControl* ASender) {
  if (ASender != this) Close(nullptr);
}

void TMenuWindow::PaintCanvas(Canvas& ACanvas) {
  const TRect all{0, 0, Width(), Height()};
  ACanvas.Brush().Color = clMenu;
  ACanvas.FillRect(all);
  ACanvas.DrawEdge(all, ekRaised);
  if (!FItems) return;
  for (int32_t i = 0; i < FItems->Count(); ++i) {
    const TMenuItem* item = FItems->Items(i);
    const TRect r = RowRect(i);
    if (r.Empty()) continue;
    if (item->IsSeparator()) {
      ACanvas.DrawEdge({r.Left + 2, r.Top + 3, r.Right - 2, r.Top + 5}, ekEtched, esTop);
      continue;
    }
    const bool hot = i == FHot;
    if (hot) {
      ACanvas.Brush().Color = clHighlight;
      ACanvas.FillRect(r);
    }
    ACanvas.Font() = Font();
    ACanvas.Font().Color = !item->Enabled() ? clGrayText : hot ? clHighlightText : clMenuText;
    if (item->Checked()) {
      // Takes the colour from the font, so it must follow the choice of text colour above.
      ACanvas.Pen() = SolidPen(ACanvas.Font().Color, 2);
      const TPoint tick[] = {{r.Left + 6, r.Top + 10}, {r.Left + 9, r.Top + 13}, {r.Left + 15, r.Top + 6}};
      ACanvas.Polyline(tick);
    }
    ACanvas.Brush().Style = bsClear;
    ACanvas.DrawText({r.Left + 24, r.Top, r.Right - 4, r.Bottom}, item->Caption(), tfSingleLine | tfVCenter);
    // Back to solid, or the highlight of a later row would not be filled.
    ACanvas.Brush().Style = bsSolid;
  }
}

}  // namespace quarn::os::toolkit
