// List box, combo box and tree view.
#include <algorithm>

#include "base/exception.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {

namespace {
TRect ClientRect(const TControl& AControl) { return {0, 0, AControl.Width(), AControl.Height()}; }

// Rows are moved by the wheel three at a time per notch of 120.
int32_t WheelRows(int32_t ADelta) { return int32_t(-int64_t(ADelta) * 3 / 120); }
}  // namespace

// --- list box ------------------------------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
}

// The stored index can lie past the end after items were removed from FItems; it then reads as -1
// here instead of being corrected in place.
int32_t TListBox::ItemIndex() const { return FItemIndex < FItems.Count() ? FItemIndex : -1; }

void TListBox::SetItemIndex(int32_t AValue) {
  const int32_t n = FItems.Count();
  // A value past the end picks the last item, while a negative value or an empty list clears the
  // selection. With 5 items, 9 becomes 4 and -3 becomes -1.
  const int32_t v = AValue < 0 || n == 0 ? -1 : std::min(AValue, n - 1);
  if (v == FItemIndex) return;
  FItemIndex = v;
  if (v >= 0) {
    // Scroll the item into view.
    const int32_t rows = std::max(VisibleRows(), 1);
    if (v < TopIndex()) {
      SetTopIndex(v);
    } else if (v >= TopIndex() + rows) {
      // Puts the item on the last full row. With 5 rows in view and v = 7 the top becomes 3, so
      // rows 3 to 7 show.
      SetTopIndex(v - rows + 1);
    }
  }
  Invalidate();
}

// Clamps on each read, because FTopIndex can go stale when items are removed or the box is
// resized. With 10 items and 4 visible rows the largest top is 6; when the items fit, it is 0.
int32_t TListBox::TopIndex() const {
  const int32_t maxTop = std::max(FItems.Count() - VisibleRows(), 0);
  return std::clamp(FTopIndex, 0, maxTop);
}

void TListBox::SetTopIndex(int32_t AValue) {
  // TopIndex() reads FTopIndex, so the raw value is stored first and then replaced by its clamped
  // form.
  FTopIndex = std::max(AValue, 0);
  FTopIndex = TopIndex();
  Invalidate();
}

void TListBox::SetItemHeight(int32_t AValue) {
  // The lower bound of 1 matters: VisibleRows and ItemAtPos divide by this height.
  FItemHeight = std::clamp(AValue, 1, 1000);
  Invalidate();
}

// Counts full rows only. The 4 pixels are the border, 2 at the top and 2 at the bottom: a height
// of 97 with rows of 16 gives 93 / 16 = 5, and the 13 pixels left over hold a partial row.
int32_t TListBox::VisibleRows() const { return std::max((Height() - 4) / FItemHeight, 0); }

// The index is not checked. An item above the view gets a negative top, and the product is formed
// in 64 bits so that a distant index cannot overflow before ClampCoord.
TRect TListBox::ItemRect(int32_t AIndex) const {
  const int64_t top = 2 + int64_t(AIndex - TopIndex()) * FItemHeight;
  return {2, ClampCoord(top), std::max(Width() - 2, 2), ClampCoord(top + FItemHeight)};
}

// Returns -1 on the top and bottom border and below the last item. A partly visible last row still
// counts as a hit.
int32_t TListBox::ItemAtPos(int32_t AX, int32_t AY) const {
  if (AX < 0 || AX >= Width() || AY < 2 || AY >= Height() - 2) return -1;
  const int64_t i = TopIndex() + int64_t(AY - 2) / FItemHeight;
  return i < FItems.Count() ? int32_t(i) : -1;
}

// Compares the effective index before and after, so choosing the current item again, or a clamped
// move at either end, raises no click. The handler runs last, once the selection and scroll
// position are settled.
void TListBox::Select(int32_t AIndex, bool AClick) {
  const int32_t old = ItemIndex();
  SetItemIndex(AIndex);
  if (AClick && ItemIndex() != old && FOnClick) FOnClick(this);
}

void TListBox::KeyDown(int32_t AKey, TShiftState) {
  const int32_t n = FItems.Count();
  if (n == 0) return;
  // A page is one row less than fits, so one row of the old view stays as context: 5 visible rows
  // move by 4. The minimum of 1 keeps the paging keys working in a very low box.
  const int32_t page = std::max(VisibleRows() - 1, 1);
  const int32_t cur = ItemIndex();
  switch (AKey) {
    case vkUp:
      // With nothing selected, both arrows start at the first item.
      Select(cur < 0 ? 0 : std::max(cur - 1, 0), true);
      break;
    case vkDown:
      Select(cur < 0 ? 0 : std::min(cur + 1, n - 1), true);
      break;
    case vkPrior:
      Select(std::max(cur - page, 0), true);
      break;
    case vkNext:
      // No selection counts as item 0 here, and the sum is taken in 64 bits before it is limited
      // to the last item.
      Select(int32_t(std::min<int64_t>(int64_t(std::max(cur, 0)) + page, n - 1)), true);
      break;
    case vkHome:
      Select(0, true);
      break;
    case vkEnd:
      Select(n - 1, true);
      break;
    default:
      break;
  }
}

void TListBox::KeyUp(int32_t AKey, TShiftState) {
  if (AKey == vkEscape && FOnMouseUp) FOnMouseUp(this);
}

void TListBox::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left) return;
  // A drop-down list takes no focus: the box it belongs to keeps it.
  if (TabStop()) SetFocus();
  // Tracking starts even when the press hits no item, so a drag that begins in the empty area can
  // still select once it reaches a row.
  FTracking = true;
  const int32_t i = ItemAtPos(AX, AY);
  if (i >= 0) Select(i, true);
}

void TListBox::MouseMove(TShiftState, int32_t AX, int32_t AY) {
  if (!FTracking) return;
  // Only Y is pulled back into the row area; a pointer outside the width gives -1 and leaves the
  // selection alone. With height 97, rows of 16 and more items below, a pointer under the box is
  // read as Y 94, which is the partial sixth row. Selecting it scrolls by one, so the list
  // advances with each further move.
  const int32_t i = ItemAtPos(AX, std::clamp(AY, 2, std::max(Height() - 3, 2)));
  if (i >= 0) Select(i, true);
}

void TListBox::MouseUp(TMouseButton AButton, TShiftState, int32_t, int32_t) {
  if (AButton != TMouseButton::Left) return;
  // Cleared before the handler is called, since the handler may close the list, as a combo box
  // does with its drop-down.
  FTracking = false;
  if (FOnMouseUp) FOnMouseUp(this);
}

void TListBox::MouseWheel(int32_t ADelta, TShiftState) {
  // A delta of 120 gives -3 rows, towards the start. The sum is limited in 64 bits before it is
  // narrowed, and SetTopIndex then applies the end of the list.
  SetTopIndex(int32_t(std::clamp<int64_t>(int64_t(TopIndex()) + WheelRows(ADelta), 0, INT32_MAX)));
}

void TListBox::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TListBox::PaintCanvas(Canvas& ACanvas) {
  const TRect r = ClientRect(*this);
  ACanvas.Brush().Color = IsEnabled() ? Color() : clBtnFace;
  ACanvas.FillRect(r);
  const TRect inner = ACanvas.DrawEdge(r, ekSunken);
  ACanvas.PushClip(inner);
  const int32_t first = TopIndex();
  // One row more than fits is painted to cover the partial row at the bottom; the clip cuts off
  // what would run over the border.
  const int32_t last = std::min<int64_t>(int64_t(first) + VisibleRows() + 1, FItems.Count());
  // An owner-draw handler may free this list. The token is held locally, so the check after the
  // call touches no member of a freed object.
  std::weak_ptr<void> alive = AliveToken();
  for (int32_t i = first; i < last; ++i) {
    const TRect row = ItemRect(i);
    const bool selected = i == ItemIndex();
    const uint8_t state = (selected ? odSelected : 0) | (selected && Focused() ? odFocused : 0) |
                          (IsEnabled() ? 0 : odDisabled);
    // Owner drawing replaces the whole row: background, text and focus rectangle are left to the
    // handler, which learns the row's condition from the state bits.
    if (FStyle == lbOwnerDrawFixed && FOnDrawItem) {
      FOnDrawItem(this, i, row, state);
      if (alive.expired()) return;
      continue;
    }
    // Set again for each row, because the text step below leaves the brush clear and the next
    // background would otherwise not be filled.
    ACanvas.Brush().Style = bsSolid;
    ACanvas.Brush().Color = selected ? clHighlight : Color();
    ACanvas.FillRect(row);
    ACanvas.Font() = Font();
    // Disabled wins over selected, so a selected row in a disabled box has grey text on the
    // highlight colour.
    ACanvas.Font().Color = !IsEnabled() ? clGrayText : selected ? clHighlightText : Font().Color;
    // A clear brush keeps the text from painting its own background over the row.
    ACanvas.Brush().Style = bsClear;
    ACanvas.DrawText({row.Left + 2, row.Top, row.Right, row.Bottom}, FItems.Strings(i),
                     tfSingleLine | tfVCenter | tfEndEllipsis);
    if (selected && Focused()) ACanvas.DrawFocusRect(row);
  }
  ACanvas.PopClip();
}

// --- combo box -----------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 145, 21);
  SetColor(clWindow);
}

TComboBox::~TComboBox() {
  MarkDestroying();
  // The open list's free notification captures this box and writes FDropList, so the list is
  // deleted here, while the members still exist. With no list open the delete does nothing.
  delete FDropList;
}

int32_t TComboBox::ItemIndex() const { return FItemIndex < FItems.Count() ? FItemIndex : -1; }

// Unlike the list box, a value past the end selects nothing instead of the last item. When nothing
// is selected, an editable box keeps the text typed so far, while a list-style box is emptied, as
// its text must come from an item. No event is raised here; ChooseItem does that.
void TComboBox::SetItemIndex(int32_t AValue) {
  const int32_t v = AValue < 0 || AValue >= FItems.Count() ? -1 : AValue;
  FItemIndex = v;
  if (v >= 0) {
    FEdit.SetText(FItems.Strings(v));
  } else if (FStyle == csDropDownList) {
    FEdit.SetText(u"");
  }
  Invalidate();
}

void* TComboBox::SelectedObject() const {
  const int32_t i = ItemIndex();
  return i >= 0 ? FItems.Objects(i) : nullptr;
}

// A list-style box ignores text that matches no item. An editable box takes any text and links it
// to the matching item, or to none. Neither case calls OnSelect or OnChange.
void TComboBox::SetText(UStringView AValue) {
  const int32_t i = FItems.IndexOf(AValue);
  if (FStyle == csDropDownList) {
    if (i >= 0) SetItemIndex(i);
    return;
  }
  FEdit.SetText(AValue);
  FItemIndex = i;
  Invalidate();
}

bool TComboBox::WantsKey(int32_t AKey) const {
  // Esc closes an open list; the arrows step through the items.
  if (AKey == vkEscape) return DroppedDown();
  // A range test: each key code from vkPrior to vkDown is claimed, not only the two arrows.
  return AKey >= vkPrior && AKey <= vkDown;
}

// Opening builds a new list box each time and fills it from FItems; closing goes through CloseUp
// without accepting. Nothing opens while the box has no host.
void TComboBox::SetDroppedDown(bool AValue) {
  if (AValue == DroppedDown()) return;
  if (!AValue) {
    CloseUp(false);
    return;
  }
  THost* host = Host();
  if (!host) return;
  FDropList = new TListBox(nullptr);
  // If something else frees the list, this clears the pointer. The returned note is kept so that
  // CloseUp can withdraw the callback.
  FDropListNote = FDropList->AddFreeNotification([this] { FDropList = nullptr; });
  FDropList->Items().Assign(FItems);
  FDropList->SetItemHeight(16);
  int64_t ox = 0, oy = 0;
  WindowOrigin(ox, oy);
  // An empty combo still opens one row high. FDropDownCount must be at least 1, because std::clamp
  // needs its upper bound to be no lower than its lower one.
  const int32_t rows = std::clamp(FItems.Count(), 1, FDropDownCount);
  // Uses the item height of 16 set above plus the list's 4 border pixels: 3 items give 52, which
  // VisibleRows turns back into exactly 3 rows.
  FDropList->SetBounds(ClampCoord(ox), ClampCoord(oy + Height()), Width(), rows * 16 + 4);
  // Comes after the item height and bounds, because scrolling the selected item into view depends
  // on how many rows fit.
  FDropList->SetItemIndex(ItemIndex());
  // Without this the list would take the focus on a press, and FocusChanged would close it before
  // the release could choose an item.
  FDropList->SetTabStop(false);
  // Choosing with the mouse closes the list after the release (the list goes only once its own
  // handler has returned).
  FDropList->SetOnMouseUp([this](TControl*) {
    if (FDropList && FDropList->ItemIndex() >= 0) CloseUp(true);
  });
  host->Add(FDropList, true);
  Invalidate();
}

// Detaches the list, reads its choice, queues its release and only then reports the choice. Does
// nothing when no list is open, so callers need not check.
void TComboBox::CloseUp(bool AAccept) {
  TListBox* list = FDropList;
  if (!list) return;
  // Cleared first: removing the list from the host may lead back here through a focus or cancel
  // call, which then returns at the check above.
  FDropList = nullptr;
  // The list may outlive this box until its release is processed: it must not call back.
  list->RemoveFreeNotification(FDropListNote);
  // Read before Release, after which the list is on its way out.
  const int32_t chosen = list->ItemIndex();
  // Freed once the event being handled is done (this may run inside the list's own handler);
  // the release is queued while the list is still in the window, so the window's queue frees it.
  list->Release();
  if (THost* host = list->Host()) host->Remove(list);
  Invalidate();
  // Last, because the handlers it runs may free this box.
  if (AAccept && chosen >= 0) ChooseItem(chosen);
}

void TComboBox::ChooseItem(int32_t AIndex) {
  // The index comes from a list filled when it was opened; the box's own items may have become
  // fewer since.
  if (AIndex < 0 || AIndex >= FItems.Count()) return;
  // Taken before SetItemIndex overwrites the old index. OnSelect fires for each valid choice, even
  // of the current item, but OnChange only when the index differs.
  const bool changed = AIndex != ItemIndex();
  SetItemIndex(AIndex);
  std::weak_ptr<void> alive = AliveToken();
  if (FOnSelect) FOnSelect(this);
  // OnSelect may have freed the box, so the token is tested before FOnChange is read.
  if (changed && !alive.expired() && FOnChange) FOnChange(this);
}

void TComboBox::KeyDown(int32_t AKey, TShiftState AShift) {
  const int32_t n = FItems.Count();
  // Tested before the open-list branch, so Alt+Down and F4 also close an open list, dropping its
  // choice, instead of being passed on to it.
  if ((AKey == vkDown && (AShift & ssAlt)) || AKey == 0x73 /* F4 */) {
    SetDroppedDown(!DroppedDown());
    return;
  }
  if (DroppedDown()) {
    if (AKey == vkEscape) {
      CloseUp(false);
    } else if (AKey == vkReturn) {
      CloseUp(true);
    } else {
      // The list has no focus, so its keys are handed over directly. They move only the list's own
      // selection; the box's text and index stay until Return or a mouse release accepts.
      FDropList->KeyDown(AKey, AShift);
    }
    return;
  }
  // With the list closed these keys choose at once, also in an editable box, so Home and End reach
  // the text only when there are no items. From no selection (-1), Up gives max(-2, 0) = 0 and
  // Down gives 0 too.
  if (n > 0 && (AKey == vkUp || AKey == vkDown || AKey == vkHome || AKey == vkEnd)) {
    const int32_t cur = ItemIndex();
    const int32_t next = AKey == vkHome  ? 0
                         : AKey == vkEnd ? n - 1
                         : AKey == vkUp  ? std::max(cur - 1, 0)
                                         : std::min(cur + 1, n - 1);
    ChooseItem(next);
    return;
  }
  if (FStyle == csDropDown) {
    bool handled = false;
    // A true result is treated as changed text: the matching item is looked up again and OnChange
    // fires. A key that was merely handled leads to a repaint alone.
    if (FEdit.Key(AKey, AShift, false, handled)) {
      FItemIndex = FItems.IndexOf(FEdit.Text());
      Invalidate();
      if (FOnChange) FOnChange(this);
    } else if (handled) {
      Invalidate();
    }
  }
}

void TComboBox::KeyChar(char16_t AChar) {
  if (AChar < 0x20 || AChar == 0x7F) return;
  if (FStyle == csDropDownList) {
    // Typing selects the next item starting with that character.
    const int32_t n = FItems.Count();
    // Starts after the current item and wraps round to it last, so repeated typing steps through
    // the matches. With 5 items and item 3 current the order is 4, 0, 1, 2, 3; with none selected
    // it starts at 0. An empty list skips the loop and with it the modulo by zero.
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t i = (std::max(ItemIndex(), -1) + k) % n;
      const UString& s = FItems.Strings(i);
      // Case is ignored only when both characters are below 128, which also keeps the arguments of
      // tolower in range. Other characters must match exactly.
      if (!s.empty() &&
          (s[0] == AChar || (AChar < 128 && s[0] < 128 && std::tolower(s[0]) == std::tolower(AChar)))) {
        ChooseItem(i);
        return;
      }
    }
    return;
  }
  const char16_t text[1] = {AChar};
  FEdit.Insert(UStringView(text, 1));
  // Typing a text that equals an item selects that item's index; otherwise the box holds free text
  // with index -1.
  FItemIndex = FItems.IndexOf(FEdit.Text());
  Invalidate();
  if (FOnChange) FOnChange(this);
}

// The 18 pixels cover the 16-pixel arrow button painted below and the edge beside it: at width 145
// the button area starts at X 127. A press on the text of an editable box only takes the focus.
void TComboBox::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t) {
  if (AButton != TMouseButton::Left) return;
  SetFocus();
  // The button at the right, or anywhere in a list-style box, opens the list.
  if (FStyle == csDropDownList || AX >= Width() - 18) SetDroppedDown(!DroppedDown());
}

void TComboBox::CancelMode(TControl* ASender) {
  // A cancel sent by the drop-down itself is ignored, or a press inside the list would close it
  // before the release could choose.
  if (FDropList && ASender != FDropList) CloseUp(false);
}

// Losing the focus drops an open list without accepting its choice. Both directions repaint, since
// a list-style box shows its focus as a highlight.
void TComboBox::FocusChanged(bool AFocused) {
  if (!AFocused) CloseUp(false);
  Invalidate();
}

void TComboBox::PaintCanvas(Canvas& ACanvas) {
  const TRect r = ClientRect(*this);
  ACanvas.Brush().Color = IsEnabled() ? Color() : clBtnFace;
  ACanvas.FillRect(r);
  const TRect inner = ACanvas.DrawEdge(r, ekSunken);
  // The left side is limited to the inner area, so in a very narrow box the button shrinks instead
  // of running over the border.
  const TRect button{std::max(inner.Right - 16, inner.Left), inner.Top, inner.Right, inner.Bottom};
  ACanvas.Brush().Color = clBtnFace;
  ACanvas.FillRect(button);
  ACanvas.DrawEdge(button, DroppedDown() ? ekSunken : ekRaised);
  ACanvas.Brush().Color = IsEnabled() ? clBtnText : clGrayText;
  ACanvas.Pen() = SolidPen(ACanvas.Brush().Color);
  const int32_t cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
  const TPoint arrow[] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
  ACanvas.Polygon(arrow);
  const TRect text{inner.Left + 1, inner.Top, button.Left - 1, inner.Bottom};
  const bool highlight = Focused() && FStyle == csDropDownList;
  if (highlight) {
    ACanvas.Brush().Color = clHighlight;
    ACanvas.FillRect(text);
  }
  ACanvas.Font() = Font();
  ACanvas.Font().Color = !IsEnabled() ? clGrayText : highlight ? clHighlightText : Font().Color;
  ACanvas.Brush().Style = bsClear;
  ACanvas.DrawText(text, FEdit.Text(), tfSingleLine | tfVCenter | tfEndEllipsis);
}

// --- tree view -----------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeView* AOwner, TTreeNode* AParent, const UString& AText)
    : FOwner(AOwner), FParent(AParent), FText(AText) {}

TTreeNode::~TTreeNode() {
  // Children of children are moved out and freed one level at a time: no recursion.
  std::vector<std::unique_ptr<TTreeNode>> pending = std::move(FChildren);
  while (!pending.empty()) {
    std::unique_ptr<TTreeNode> n = std::move(pending.back());
    pending.pop_back();
    for (auto& c : n->FChildren) pending.push_back(std::move(c));
    // The moved-from list is emptied, so the destructor of n, which runs at the end of this pass,
    // finds no children of its own to walk.
    n->FChildren.clear();
  }
}

void TTreeNode::SetText(const UString& AValue) {
  FText = AValue;
  if (FOwner) FOwner->Invalidate();
}

TTreeNode* TTreeNode::Item(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FChildren[size_t(AIndex)].get();
}

// Counts parents up to the root, which is level 0; the cost grows with the depth.
int32_t TTreeNode::Level() const {
  int32_t level = 0;
  for (const TTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

// Found by a linear search among the siblings. A root has no parent, so its siblings are the
// owner's FRoots.
int32_t TTreeNode::Index() const {
  const auto& list = FParent ? FParent->FChildren : FOwner->FRoots;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return int32_t(i);
  }
  return -1;
}

void TTreeNode::SetExpanded(bool AValue) {
  if (FExpanded == AValue) return;
  FExpanded = AValue;
  if (FOwner) {
    // A selected node hidden by the collapse gives the selection to this node.
    if (!AValue && FOwner->FSelected) {
      // Starts at the parent of the selected node, so collapsing the selected node itself leaves
      // the selection as it is.
      for (TTreeNode* p = FOwner->FSelected->FParent; p; p = p->FParent) {
        if (p == this) {
          // The row list is not renewed yet, but this node's row is already right: a collapse
          // removes only rows below it.
          FOwner->SetSelected(this);
          break;
        }
      }
    }
    FOwner->StructureChanged();
    FOwner->Invalidate();
  }
}

void TTreeNode::Expand(bool ARecurse) {
  if (!ARecurse) {
    SetExpanded(true);
    return;
  }
  std::vector<TTreeNode*> stack{this};
  while (!stack.empty()) {
    TTreeNode* n = stack.back();
    stack.pop_back();
    // The flag is set directly, so that a large subtree costs one StructureChanged at the end and
    // not one per node. Leaves get it too, and children added to them later show at once.
    n->FExpanded = true;
    for (auto& c : n->FChildren) stack.push_back(c.get());
  }
  if (FOwner) {
    FOwner->StructureChanged();
    FOwner->Invalidate();
  }
}

void TTreeNode::Collapse(bool ARecurse) {
  // Done first, because it moves a selection inside the subtree up to this node; the loop below
  // can then clear flags without looking for it.
  SetExpanded(false);
  if (!ARecurse) return;
  std::vector<TTreeNode*> stack{this};
  while (!stack.empty()) {
    TTreeNode* n = stack.back();
    stack.pop_back();
    n->FExpanded = false;
    for (auto& c : n->FChildren) stack.push_back(c.get());
  }
  if (FOwner) FOwner->StructureChanged();
}

TTreeView::TTreeView(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
}

TTreeView::~TTreeView() {
  MarkDestroying();
  FSelected = nullptr;
  FRoots.clear();
}

// The tree owns the new node; the returned pointer is valid until the node, one of its parents or
// the whole tree is deleted. AParent is null for a root and must otherwise belong to this view,
// which the node records as its owner.
TTreeNode* TTreeView::AddChild(TTreeNode* AParent, const UString& AText, void* AData) {
  auto node = std::make_unique<TTreeNode>(this, AParent, AText);
  node->FData = AData;
  TTreeNode* result = node.get();
  (AParent ? AParent->FChildren : FRoots).push_back(std::move(node));
  ++FNodeCount;
  // A node under a collapsed parent changes no row.
  bool shown = true;
  for (TTreeNode* p = AParent; p; p = p->FParent) {
    if (!p->FExpanded) {
      shown = false;
      break;
    }
  }
  if (shown) StructureChanged();
  // Needed even when no row changes: a visible collapsed parent that gets its first child now has
  // an expander box to draw.
  Invalidate();
  return result;
}

void TTreeView::Forget(TTreeNode* ANode) {
  // Counts the nodes that go and drops the selection when it is among them.
  std::vector<TTreeNode*> stack{ANode};
  while (!stack.empty()) {
    TTreeNode* n = stack.back();
    stack.pop_back();
    --FNodeCount;
    if (n == FSelected) FSelected = nullptr;
    for (auto& c : n->FChildren) stack.push_back(c.get());
  }
}

void TTreeView::Delete(TTreeNode* ANode) {
  if (!ANode || ANode->FOwner != this) return;
  // Must come before the erase, as it walks the nodes that are about to be freed.
  Forget(ANode);
  auto& list = ANode->FParent ? ANode->FParent->FChildren : FRoots;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == ANode; });
  // Frees the node with its subtree. FRows may still hold raw pointers to those nodes, so nothing
  // may read it before StructureChanged.
  if (it != list.end()) list.erase(it);
  StructureChanged();
  Invalidate();
}

void TTreeView::Clear() {
  FSelected = nullptr;
  FRoots.clear();
  FNodeCount = 0;
  FTopRow = 0;
  StructureChanged();
  Invalidate();
}

TTreeNode* TTreeView::Root(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= RootCount()) ThrowListIndexError(AIndex);
  return FRoots[size_t(AIndex)].get();
}

void TTreeView::FullExpand() {
  for (auto& r : FRoots) r->Expand(true);
  StructureChanged();
  Invalidate();
}

void TTreeView::FullCollapse() {
  // A selection below a root moves up to that root, so OnChange can fire during this loop.
  for (auto& r : FRoots) r->Collapse(true);
  StructureChanged();
  Invalidate();
}

// Null clears the selection, and a node of another tree is ignored. Selecting the current node
// again neither scrolls nor calls OnChange.
void TTreeView::SetSelected(TTreeNode* AValue) {
  if (AValue && AValue->FOwner != this) return;
  if (AValue == FSelected) return;
  FSelected = AValue;
  if (AValue) {
    // Expand the parents and scroll the node into view.
    bool expanded = false;
    for (TTreeNode* p = AValue->FParent; p; p = p->FParent) {
      if (!p->FExpanded) {
        // Set directly instead of through SetExpanded, so several closed parents cost one
        // StructureChanged. That call has to precede RowOf, because a hidden node has no row.
        p->FExpanded = true;
        expanded = true;
      }
    }
    if (expanded) StructureChanged();
    const int32_t row = RowOf(AValue);
    const int32_t rows = std::max(VisibleRows(), 1);
    if (row >= 0 && row < FTopRow) SetTopRow(row);
    // Places the node on the last full row: with 5 rows fitting and row 12 selected, the top
    // becomes 8.
    if (row >= FTopRow + rows) SetTopRow(row - rows + 1);
  }
  Invalidate();
  // Raised last, with the selection and scroll position settled, and also with null when the
  // selection is cleared.
  if (FOnChange) FOnChange(this, AValue);
}

// Flattens the open part of the tree into FRows, parents before children, and keeps it until the
// structure changes. Nodes are pushed in reverse so the first sibling comes off the stack first:
// an open root P with children P1 and P2, followed by a root Q, gives P, P1, P2, Q.
void TTreeView::Rebuild() const {
  if (FRowsValid) return;
  FRows.clear();
  std::vector<TTreeNode*> stack;
  for (auto it = FRoots.rbegin(); it != FRoots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TTreeNode* n = stack.back();
    stack.pop_back();
    FRows.push_back(n);
    if (n->FExpanded) {
      for (auto it = n->FChildren.rbegin(); it != n->FChildren.rend(); ++it) stack.push_back(it->get());
    }
  }
  FRowsValid = true;
}

// Counts the rows of the open branches, scrolled out or not; VisibleRows is the number that fits
// in the window.
int32_t TTreeView::VisibleCount() const {
  Rebuild();
  return int32_t(std::min<size_t>(FRows.size(), INT32_MAX));
}

TTreeNode* TTreeView::VisibleNode(int32_t ARow) const {
  Rebuild();
  if (ARow < 0 || size_t(ARow) >= FRows.size()) return nullptr;
  // Remembered for RowOf, which SetSelected usually calls next for this very node.
  FRowHint = size_t(ARow);
  return FRows[size_t(ARow)];
}

// Returns -1 for a node under a collapsed parent. The hint may be left from an earlier row list,
// so it is range checked and compared with the node before it is used.
int32_t TTreeView::RowOf(const TTreeNode* ANode) const {
  Rebuild();
  // Keyboard moves ask for the row of the node they just selected: answered without a search.
  if (FRowHint < FRows.size() && FRows[FRowHint] == ANode) return int32_t(FRowHint);
  auto it = std::find(FRows.begin(), FRows.end(), ANode);
  if (it == FRows.end()) return -1;
  FRowHint = size_t(it - FRows.begin());
  return int32_t(FRowHint);
}

int32_t TTreeView::VisibleRows() const { return std::max((Height() - 4) / FItemHeight, 0); }

void TTreeView::SetTopRow(int32_t AValue) {
  // With 20 rows and 5 fitting, the top stops at 15. VisibleCount renews the row list first, so
  // the limit fits the current structure.
  FTopRow = std::clamp(AValue, 0, std::max(VisibleCount() - VisibleRows(), 0));
  Invalidate();
}

TTreeNode* TTreeView::NodeAt(int32_t AX, int32_t AY) const {
  if (AX < 0 || AX >= Width() || AY < 2) return nullptr;
  return VisibleNode(FTopRow + (AY - 2) / FItemHeight);
}

void TTreeView::KeyDown(int32_t AKey, TShiftState) {
  const int32_t n = VisibleCount();
  if (n == 0) return;
  // Without a selection the row is -1, so Up, Page Up and Down all land on row 0, and Page Down
  // with a page of 4 on row 3.
  const int32_t row = FSelected ? RowOf(FSelected) : -1;
  const int32_t page = std::max(VisibleRows() - 1, 1);
  switch (AKey) {
    case vkUp:
      SetSelected(VisibleNode(std::max(row - 1, 0)));
      break;
    case vkDown:
      SetSelected(VisibleNode(std::min(row + 1, n - 1)));
      break;
    case vkPrior:
      SetSelected(VisibleNode(std::max(row - page, 0)));
      break;
    case vkNext:
      SetSelected(VisibleNode(int32_t(std::min<int64_t>(int64_t(row) + page, n - 1))));
      break;
    case vkHome:
      SetSelected(VisibleNode(0));
      break;
    case vkEnd:
      SetSelected(VisibleNode(n - 1));
      break;
    case vkLeft:
      if (!FSelected) break;
      // Left first closes an open node and, on a closed node or a leaf, moves to the parent. Right
      // mirrors this: it opens first and then steps to the first child.
      if (FSelected->FExpanded && FSelected->HasChildren()) {
        FSelected->SetExpanded(false);
      } else if (FSelected->FParent) {
        SetSelected(FSelected->FParent);
      }
      break;
    case vkRight:
      if (!FSelected || !FSelected->HasChildren()) break;
      if (!FSelected->FExpanded) {
        FSelected->SetExpanded(true);
      } else {
        SetSelected(FSelected->Item(0));
      }
      break;
    default:
      break;
  }
}

void TTreeView::KeyChar(char16_t AChar) {
  if (!FSelected) return;
  // Works on a leaf as well: the flag is kept and takes effect once the node gets children.
  if (AChar == u'+') FSelected->SetExpanded(true);
  if (AChar == u'-') FSelected->SetExpanded(false);
  if (AChar == u'*') FSelected->Expand(true);
}

void TTreeView::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left) return;
  SetFocus();
  TTreeNode* node = NodeAt(AX, AY);
  if (!node) return;
  // The expander box left of the text toggles the node.
  const int64_t indent = 2 + int64_t(node->Level()) * kIndent;
  // The strip one indent wide starts where PaintCanvas places the expander box for this level. A
  // press there only toggles; the selection moves only if the collapse hides it.
  if (node->HasChildren() && AX >= indent && AX < indent + kIndent) {
    node->SetExpanded(!node->FExpanded);
    return;
  }
  SetSelected(node);
}

void TTreeView::MouseWheel(int32_t ADelta, TShiftState) {
  SetTopRow(int32_t(std::clamp<int64_t>(int64_t(FTopRow) + WheelRows(ADelta), 0, INT32_MAX)));
}

void TTreeView::DblClick() {
  if (FSelected && FSelected->HasChildren()) FSelected->SetExpanded(!FSelected->FExpanded);
}

void TTreeView::PaintCanvas(Canvas& ACanvas) {
  const TRect r = ClientRect(*this);
  ACanvas.Brush().Color = IsEnabled() ? Color() : clBtnFace;
  ACanvas.FillRect(r);
  const TRect inner = ACanvas.DrawEdge(r, ekSunken);
  ACanvas.PushClip(inner);
  Rebuild();
  // Rows may have gone since the last scroll. FTopRow is corrected directly, because SetTopRow
  // would request another repaint from inside this one.
  FTopRow = std::clamp(FTopRow, 0, std::max(VisibleCount() - VisibleRows(), 0));
  const int64_t last = std::min<int64_t>(int64_t(FTopRow) + VisibleRows() + 1, int64_t(FRows.size()));
  FLastPainted = 0;
  for (int64_t row = FTopRow; row < last; ++row) {
    TTreeNode* node = FRows[size_t(row)];
    const int32_t top = 2 + int32_t(row - FTopRow) * FItemHeight;
    const int32_t left = ClampCoord(2 + int64_t(node->Level()) * kIndent);
    if (node->HasChildren()) {
      // A 9 by 9 pixel box. The horizontal line alone reads as minus for an open node; the
      // vertical line added for a closed one makes it a plus.
      const TRect box{left + 4, top + 4, left + 13, top + 13};
      ACanvas.Brush().Color = clWindow;
      ACanvas.Pen() = SolidPen(clBtnShadow);
      ACanvas.Rectangle(box);
      ACanvas.Pen() = SolidPen(clWindowText);
      ACanvas.MoveTo(box.Left + 2, top + 8);
      ACanvas.LineTo(box.Right - 2, top + 8);
      if (!node->FExpanded) {
        ACanvas.MoveTo(left + 8, box.Top + 2);
        ACanvas.LineTo(left + 8, box.Bottom - 2);
      }
    }
    const bool selected = node == FSelected;
    const TRect text{left + kIndent, top, inner.Right, top + FItemHeight};
    // Reset for each row, since a selected row changes the font colour.
    ACanvas.Font() = Font();
    if (selected) {
      ACanvas.Brush().Style = bsSolid;
      ACanvas.Brush().Color = Focused() ? clHighlight : clBtnFace;
      ACanvas.FillRect({text.Left, text.Top,
                        std::min(text.Left + ACanvas.TextWidth(node->Text()) + 4, text.Right), text.Bottom});
      if (Focused()) ACanvas.Font().Color = clHighlightText;
    }
    ACanvas.Brush().Style = bsClear;
    ACanvas.DrawText({text.Left + 2, text.Top, text.Right, text.Bottom}, node->Text(),
                     tfSingleLine | tfVCenter);
    ++FLastPainted;
  }
  ACanvas.PopClip();
}

}  // namespace quarn::os::toolkit
