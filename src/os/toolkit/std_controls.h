// The standard controls: label, button, check box, radio button and group, edit, memo, list box
// (owner drawing, only visible rows painted), combo box (edit or list style, items with objects,
// a drop-down list as an overlay), tree view, page control, up-down bound to an edit, panel with
// bevels, and the popup menu. Each takes keyboard and mouse input as its desktop counterpart does
// and paints through the window canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/string_list.h"
#include "base/ustring.h"
#include "os/toolkit/actions.h"
#include "os/toolkit/control.h"
#include "os/toolkit/scroll_bar.h"

namespace quarn::os::toolkit {

class TForm;
class TAction;
class TImageList;

// The result of a modal form or message box.
enum TModalResult : int32_t {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};

using TNotifyEvent = std::function<void(TControl* ASender)>;

// The form a control sits on (its top-most parent when that is a form), or null.
TForm* GetParentForm(TControl* AControl);

// --- text editing shared by the edit, the memo and the combo box -----------------------------------

// A text with a caret and a selection. Positions are UTF-16 code units; the caret never stands
// inside a surrogate pair, so a character beyond U+FFFF moves and deletes as one.
class TEditBuffer {
 public:
  const UString& Text() const { return FText; }
  // Replaces the text (the caret goes to the end, nothing selected).
  void SetText(UStringView AValue);
  int32_t SelStart() const { return FSelStart; }
  int32_t SelLength() const { return FSelLength; }
  void SetSelection(int32_t AStart, int32_t ALength);
  // The caret: the end of the selection the user moves.
  int32_t CaretPos() const { return FCaret; }
  UString SelText() const;
  // Inserts in place of the selection; a maximum length above 0 cuts what does not fit.
  void Insert(UStringView AText, int32_t AMaxLength = 0);
  void SelectAll();
  // Key handling: answers whether the text changed; AHandled tells whether the key was used.
  bool Key(int32_t AKey, TShiftState AShift, bool AMultiLine, bool& AHandled);
  // The position after (ADelta > 0) or before the character at APos, over surrogate pairs.
  int32_t Step(int32_t APos, int32_t ADelta) const;
  // Start and end of the line holding APos (multi-line texts split at '\n').
  void LineBounds(int32_t APos, int32_t& AStart, int32_t& AEnd) const;

 private:
  void MoveCaret(int32_t APos, bool AExtend);
  bool DeleteRange(int32_t AFrom, int32_t ATo);

  UString FText;
  int32_t FSelStart = 0;
  int32_t FSelLength = 0;
  int32_t FCaret = 0;
  int32_t FAnchor = 0;
};

// --- label -------------------------------------------------------------------------------------------

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValue);
  // The control a click on the label focuses.
  TControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TControl* AValue);
  void SetOnClick(TNotifyEvent AValue) { FOnClick = std::move(AValue); }
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void PaintCanvas(Canvas& ACanvas) override;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  UString FCaption;
  TAlignment FAlignment = taLeftJustify;
  TControl* FFocusControl = nullptr;
  TNotifyEvent FOnClick;
};

// --- buttons -----------------------------------------------------------------------------------------

// What buttons and menu items share: a caption, a click event, and a link to an action whose
// caption, enabled and checked state they show and which a click executes.
class TButtonControl : public TControl {
 public:
  explicit TButtonControl(TComponent* AOwner);
  ~TButtonControl() override;
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  void SetOnClick(TNotifyEvent AValue) { FOnClick = std::move(AValue); }
  // Binding an action takes its values now and whenever it changes (the action's one change slot).
  TAction* Action() const { return FLink.Action(); }
  void SetAction(TAction* AValue) { FLink.Set(AValue); }
  // What a click does: runs the click event, or executes the action.
  virtual void Click();
  bool Pressed() const { return FPressed; }

  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void KeyDown(int32_t AKey, TShiftState AShift) override;
  void KeyUp(int32_t AKey, TShiftState AShift) override;
  void CancelMode(TControl* ASender) override;
  void FocusChanged(bool AFocused) override;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  virtual void ActionChanged();
  void PaintCaption(Canvas& ACanvas, const TRect& ARect, uint32_t AFormat);

 private:
  UString FCaption;
  TNotifyEvent FOnClick;
  TActionLink FLink{*this, [this] { ActionChanged(); }};
  bool FPressed = false;  // mouse down inside, not yet released
  bool FMouseInside = false;
  bool FSpaceDown = false;
};

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* AOwner);
  // Return in the form clicks the default button, Esc the cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool AValue) { FDefault = AValue; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool AValue) { FCancel = AValue; }
  // A click sets the form's modal result to this value (mrNone: nothing).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult AValue) { FModalResult = AValue; }
  void Click() override;
  void PaintCanvas(Canvas& ACanvas) override;
  bool WantsKey(int32_t AKey) const override { return AKey == vkReturn; }

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool AValue) { SetState(AValue ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  // Changing the state runs the click event (as the desktop box does).
  void SetState(TCheckBoxState AValue);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool AValue) { FAllowGrayed = AValue; }
  // Unchecked -> checked -> (greyed when allowed) -> unchecked.
  void Click() override;
  void PaintCanvas(Canvas& ACanvas) override;

 protected:
  void ActionChanged() override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  bool FInSetState = false;
};

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  // Checking one unchecks the other radio buttons of the same parent.
  void SetChecked(bool AValue);
  void Click() override;
  // Arrow keys move to (and check) the previous or next radio button of the parent.
  void KeyDown(int32_t AKey, TShiftState AShift) override;
  bool WantsKey(int32_t AKey) const override { return AKey >= vkLeft && AKey <= vkDown; }
  void PaintCanvas(Canvas& ACanvas) override;

 private:
  bool FChecked = false;
};

// A frame of radio buttons made from a list of captions; ItemIndex is the checked one (-1 none).
class TRadioGroup : public TControl {
 public:
  explicit TRadioGroup(TComponent* AOwner);
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  void SetItems(const std::vector<UString>& AItems);
  int32_t ItemCount() const { return int32_t(FButtons.size()); }
  TRadioButton* Buttons(int32_t AIndex) const;
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t AValue);
  int32_t Columns() const { return FColumns; }
  void SetColumns(int32_t AValue);
  void SetOnClick(TNotifyEvent AValue) { FOnClick = std::move(AValue); }
  void PaintCanvas(Canvas& ACanvas) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 private:
  void ArrangeButtons();
  void ButtonClicked(int32_t AIndex);
  UString FCaption;
  std::vector<TRadioButton*> FButtons;
  int32_t FItemIndex = -1;
  int32_t FColumns = 1;
  TNotifyEvent FOnClick;
  bool FUpdating = false;
};

// --- edits -------------------------------------------------------------------------------------------

class TCustomEdit : public TControl {
 public:
  TCustomEdit(TComponent* AOwner, bool AMultiLine);
  UString Text() const { return FBuffer.Text(); }
  // Sets the text (cut to MaxLength when set) and runs OnChange.
  void SetText(UStringView AValue);
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t AValue) { FMaxLength = std::max(AValue, 0); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  int32_t SelStart() const { return FBuffer.SelStart(); }
  int32_t SelLength() const { return FBuffer.SelLength(); }
  void SetSelStart(int32_t AValue) { FBuffer.SetSelection(AValue, 0); }
  void SetSelLength(int32_t AValue) { FBuffer.SetSelection(FBuffer.SelStart(), AValue); }
  UString SelText() const { return FBuffer.SelText(); }
  void SelectAll() { FBuffer.SelectAll(); }
  void SetOnChange(TNotifyEvent AValue) { FOnChange = std::move(AValue); }
  TEditBuffer& Buffer() { return FBuffer; }
  const TEditBuffer& Buffer() const { return FBuffer; }

  void KeyDown(int32_t AKey, TShiftState AShift) override;
  void KeyChar(char16_t AChar) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void FocusChanged(bool AFocused) override;
  bool WantsKey(int32_t AKey) const override;
  void PaintCanvas(Canvas& ACanvas) override;

 protected:
  void Changed();
  bool FMultiLine;

 private:
  void UpdateCaret();
  void InsertText(UStringView AText);
  char16_t FPendingHigh = 0;
  TEditBuffer FBuffer;
  int32_t FMaxLength = 0;
  bool FReadOnly = false;
  TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner, false) {}
};

// A multi-line edit: Return breaks the line, arrows move between lines, Tab is typed when
// WantTabs is set.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* AOwner);
  int32_t LineCount() const;
  UString Lines(int32_t AIndex) const;
  // The line and column (0-based) of the caret.
  int32_t CaretLine() const;
  int32_t CaretColumn() const;
};

// --- lists -------------------------------------------------------------------------------------------

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed };
enum TOwnerDrawStateFlag : uint8_t { odSelected = 1, odFocused = 2, odDisabled = 4 };

class TListBox : public TControl {
 public:
  using TDrawItemEvent =
      std::function<void(TListBox* ASender, int32_t AIndex, const TRect& ARect, uint8_t AState)>;

  explicit TListBox(TComponent* AOwner);
  // The items (texts with objects). After changing them the list keeps its index within range.
  TStringList& Items() { return FItems; }
  const TStringList& Items() const { return FItems; }
  int32_t ItemIndex() const;
  // -1 selects nothing; other values are clamped into the list. Scrolls the item into view.
  void SetItemIndex(int32_t AValue);
  int32_t TopIndex() const;
  void SetTopIndex(int32_t AValue);
  int32_t ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int32_t AValue);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle AValue) { FStyle = AValue; }
  // The number of whole rows the list shows.
  int32_t VisibleRows() const;
  // The item at a point of the control, or -1.
  int32_t ItemAtPos(int32_t AX, int32_t AY) const;
  TRect ItemRect(int32_t AIndex) const;
  // Owner drawing: called for each row in view, and only for those.
  void SetOnDrawItem(TDrawItemEvent AValue) { FOnDrawItem = std::move(AValue); }
  void SetOnClick(TNotifyEvent AValue) { FOnClick = std::move(AValue); }
  void SetOnDblClick(TNotifyEvent AValue) { FOnDblClick = std::move(AValue); }
  // Called when a left press ends or Esc is released in the list (the list may free itself there
  // with Release).
  void SetOnMouseUp(TNotifyEvent AValue) { FOnMouseUp = std::move(AValue); }

  void KeyDown(int32_t AKey, TShiftState AShift) override;
  void KeyUp(int32_t AKey, TShiftState AShift) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseWheel(int32_t ADelta, TShiftState AShift) override;
  void DblClick() override;
  bool WantsKey(int32_t AKey) const override { return AKey >= vkPrior && AKey <= vkDown; }
  void PaintCanvas(Canvas& ACanvas) override;

 private:
  void Select(int32_t AIndex, bool AClick);
  TStringList FItems;
  int32_t FItemIndex = -1;
  int32_t FTopIndex = 0;
  int32_t FItemHeight = 16;
  TListBoxStyle FStyle = lbStandard;
  bool FTracking = false;
  TDrawItemEvent FOnDrawItem;
  TNotifyEvent FOnClick, FOnDblClick, FOnMouseUp;
};

enum TComboBoxStyle : uint8_t { csDropDown, csDropDownList };

class TComboBox : public TControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle AValue) { FStyle = AValue; }
  TStringList& Items() { return FItems; }
  const TStringList& Items() const { return FItems; }
  int32_t ItemIndex() const;
  // Selecting an item shows its text; -1 empties the text of a list-style box.
  void SetItemIndex(int32_t AValue);
  // The object stored with the selected item, or null.
  void* SelectedObject() const;
  UString Text() const { return FEdit.Text(); }
  // In edit style any text; in list style only an item's text (it selects that item).
  void SetText(UStringView AValue);
  int32_t DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int32_t AValue) { FDropDownCount = std::max(AValue, 1); }
  bool DroppedDown() const { return FDropList != nullptr; }
  void SetDroppedDown(bool AValue);
  // The open drop-down list (an overlay of the window), or null.
  TListBox* DropList() const { return FDropList; }
  void SetOnChange(TNotifyEvent AValue) { FOnChange = std::move(AValue); }
  void SetOnSelect(TNotifyEvent AValue) { FOnSelect = std::move(AValue); }

  void KeyDown(int32_t AKey, TShiftState AShift) override;
  void KeyChar(char16_t AChar) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  bool WantsKey(int32_t AKey) const override;
  void CancelMode(TControl* ASender) override;
  void FocusChanged(bool AFocused) override;
  void PaintCanvas(Canvas& ACanvas) override;

 private:
  void CloseUp(bool AAccept);
  void ChooseItem(int32_t AIndex);
  TComboBoxStyle FStyle = csDropDown;
  TStringList FItems;
  TEditBuffer FEdit;
  int32_t FItemIndex = -1;
  int32_t FDropDownCount = 8;
  TListBox* FDropList = nullptr;
  int32_t FDropListNote = 0;
  TNotifyEvent FOnChange, FOnSelect;
};

// --- tree view ---------------------------------------------------------------------------------------

class TTreeView;

class TTreeNode {
 public:
  TTreeNode(TTreeView* AOwner, TTreeNode* AParent, const UString& AText);
  // Children are freed without recursion, so a chain of any depth goes safely.
  ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  const UString& Text() const { return FText; }
  void SetText(const UString& AValue);
  void* Data() const { return FData; }
  void SetData(void* AValue) { FData = AValue; }
  TTreeNode* Parent() const { return FParent; }
  int32_t Count() const { return int32_t(FChildren.size()); }
  TTreeNode* Item(int32_t AIndex) const;
  bool HasChildren() const { return !FChildren.empty(); }
  int32_t Level() const;
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool AValue);
  void Expand(bool ARecurse);
  void Collapse(bool ARecurse);
  int32_t Index() const;

 private:
  friend class TTreeView;
  TTreeView* FOwner;
  TTreeNode* FParent;
  UString FText;
  void* FData = nullptr;
  bool FExpanded = false;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
};

class TTreeView : public TControl {
 public:
  using TNodeEvent = std::function<void(TTreeView* ASender, TTreeNode* ANode)>;
  static constexpr int32_t kIndent = 19;

  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;
  // A node at the root level (AParent null) or under AParent, last among its siblings.
  TTreeNode* AddChild(TTreeNode* AParent, const UString& AText, void* AData = nullptr);
  void Delete(TTreeNode* ANode);
  void Clear();
  int32_t RootCount() const { return int32_t(FRoots.size()); }
  TTreeNode* Root(int32_t AIndex) const;
  // Every node, expanded or not.
  int64_t NodeCount() const { return FNodeCount; }
  void FullExpand();
  void FullCollapse();
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* AValue);
  // The nodes in view order that their parents' expansion shows.
  int32_t VisibleCount() const;
  TTreeNode* VisibleNode(int32_t ARow) const;
  int32_t RowOf(const TTreeNode* ANode) const;
  int32_t TopRow() const { return FTopRow; }
  void SetTopRow(int32_t AValue);
  int32_t ItemHeight() const { return FItemHeight; }
  int32_t VisibleRows() const;
  TTreeNode* NodeAt(int32_t AX, int32_t AY) const;
  void SetOnChange(TNodeEvent AValue) { FOnChange = std::move(AValue); }
  // Counts the rows painted by the last paint (tests check that only visible rows are).
  int32_t LastPaintedRows() const { return FLastPainted; }

  void KeyDown(int32_t AKey, TShiftState AShift) override;
  void KeyChar(char16_t AChar) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseWheel(int32_t ADelta, TShiftState AShift) override;
  void DblClick() override;
  bool WantsKey(int32_t AKey) const override { return AKey >= vkPrior && AKey <= vkDown; }
  void PaintCanvas(Canvas& ACanvas) override;

 private:
  friend class TTreeNode;
  void StructureChanged() { FRowsValid = false; }
  void Rebuild() const;
  void Forget(TTreeNode* ANode);
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  int64_t FNodeCount = 0;
  TTreeNode* FSelected = nullptr;
  int32_t FTopRow = 0;
  int32_t FItemHeight = 18;
  int32_t FLastPainted = 0;
  mutable std::vector<TTreeNode*> FRows;
  mutable size_t FRowHint = 0;
  mutable bool FRowsValid = true;
  TNodeEvent FOnChange;
};

// --- pages, up-down, panel ---------------------------------------------------------------------------

class TPageControl;

class TTabSheet : public TControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  // Places the sheet in a page control (as its last page); null takes it out.
  void SetPageControl(TPageControl* AValue);
  TPageControl* PageControl() const { return FPageControl; }

 private:
  friend class TPageControl;
  UString FCaption;
  TPageControl* FPageControl = nullptr;
};

class TPageControl : public TControl {
 public:
  static constexpr int32_t kTabHeight = 22;
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int32_t PageCount() const { return int32_t(FPages.size()); }
  TTabSheet* Pages(int32_t AIndex) const;
  TTabSheet* ActivePage() const;
  int32_t ActivePageIndex() const { return FActive; }
  void SetActivePageIndex(int32_t AValue);
  void SetActivePage(TTabSheet* AValue);
  // The tab's rectangle in the control's pixels.
  TRect TabRect(int32_t AIndex) const;
  void SetOnChange(TNotifyEvent AValue) { FOnChange = std::move(AValue); }
  TRect AlignRect() const override {
    return {2, kTabHeight + 2, std::max(Width() - 2, 2), std::max(Height() - 2, kTabHeight + 2)};
  }

  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void KeyDown(int32_t AKey, TShiftState AShift) override;
  bool WantsKey(int32_t AKey) const override { return AKey == vkLeft || AKey == vkRight; }
  bool DialogKey(int32_t AKey, TShiftState AShift) override;
  void PaintCanvas(Canvas& ACanvas) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 private:
  friend class TTabSheet;
  void Insert(TTabSheet* APage);
  void Remove(TTabSheet* APage);
  void PlacePages();
  std::vector<TTabSheet*> FPages;
  int32_t FActive = -1;
  TNotifyEvent FOnChange;
};

// Two arrow buttons that step a position within Min..Max; bound to an edit, the edit shows the
// position, and Up/Down keys in the edit step it.
class TUpDown : public TControl {
 public:
  explicit TUpDown(TComponent* AOwner);
  ~TUpDown() override;
  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t Position() const;
  int32_t Increment() const { return FIncrement; }
  void SetMin(int32_t AValue);
  void SetMax(int32_t AValue);
  void SetPosition(int32_t AValue);
  void SetIncrement(int32_t AValue) { FIncrement = AValue; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool AValue) { FWrap = AValue; }
  TCustomEdit* Associate() const { return FAssociate; }
  void SetAssociate(TCustomEdit* AValue);
  void SetOnChange(TNotifyEvent AValue) { FOnChange = std::move(AValue); }
  // One step up (ASteps > 0) or down.
  void Step(int32_t ASteps);

  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void KeyDown(int32_t AKey, TShiftState AShift) override;
  bool WantsKey(int32_t AKey) const override { return AKey == vkUp || AKey == vkDown; }
  void PaintCanvas(Canvas& ACanvas) override;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  void ShowPosition();
  int32_t FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false;
  TCustomEdit* FAssociate = nullptr;
  TNotifyEvent FOnChange;
};

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TControl {
 public:
  explicit TPanel(TComponent* AOwner);
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  TBevelCut BevelInner() const { return FBevelInner; }
  int32_t BevelWidth() const { return FBevelWidth; }
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBevelOuter(TBevelCut AValue);
  void SetBevelInner(TBevelCut AValue);
  void SetBevelWidth(int32_t AValue);
  void SetBorderWidth(int32_t AValue);
  // The frame every side loses to the bevels and the border; aligned children stay inside it.
  int32_t FrameWidth() const;
  TRect AlignRect() const override;
  void PaintCanvas(Canvas& ACanvas) override;
  void SetOnClick(TNotifyEvent AValue) { FOnClick = std::move(AValue); }
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;

 private:
  void FrameChanged();
  UString FCaption;
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  TNotifyEvent FOnClick;
};

// --- menus -------------------------------------------------------------------------------------------

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  // A caption of "-" makes the item a separator.
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue) { FCaption = AValue; }
  bool IsSeparator() const { return FCaption == u"-"; }
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the other items of its group index in the same menu.
  void SetChecked(bool AValue);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool AValue) { FAutoCheck = AValue; }
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool AValue) { FRadioItem = AValue; }
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AValue) { FGroupIndex = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue) { FImageIndex = AValue; }
  void SetOnClick(TNotifyEvent AValue) { FOnClick = std::move(AValue); }
  TAction* Action() const { return FLink.Action(); }
  void SetAction(TAction* AValue) { FLink.Set(AValue); }

  // Sub-items, owned by this item.
  int32_t Count() const { return int32_t(FItems.size()); }
  TMenuItem* Items(int32_t AIndex) const;
  void Add(TMenuItem* AItem);
  void Remove(TMenuItem* AItem);
  void Clear();
  TMenuItem* Parent() const { return FParent; }
  // Runs the auto check and the click event (or the action).
  void Click();

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  void ActionChanged();
  UString FCaption;
  bool FChecked = false, FAutoCheck = false, FRadioItem = false, FEnabled = true, FVisible = true;
  int32_t FGroupIndex = 0;
  int32_t FImageIndex = -1;
  TNotifyEvent FOnClick;
  TActionLink FLink{*this, [this] { ActionChanged(); }};
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
};

class TMenuWindow;

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  TMenuItem* Items() const { return FItems; }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue) { FImages = AValue; }
  void SetOnPopup(std::function<void(TPopupMenu*)> AValue) { FOnPopup = std::move(AValue); }
  // Opens at a window point and waits in a nested loop until the menu closes; the chosen item's
  // click runs after the menu is gone. Answers the chosen item, or null. The menu may be freed
  // meanwhile (its owner closed): the loop then ends and nothing of it is touched.
  // AHost: the window to open in (the current one when null).
  TMenuItem* Popup(int32_t AX, int32_t AY, THost* AHost = nullptr);
  // The open menu window, or null.
  TMenuWindow* Window() const { return FWindow; }

 private:
  TMenuItem* FItems;
  TImageList* FImages = nullptr;
  TMenuWindow* FWindow = nullptr;
  std::function<void(TPopupMenu*)> FOnPopup;
};

// The window of an open popup menu (an overlay in the host). Rows: 20 pixels, separators 8.
class TMenuWindow : public TControl {
 public:
  static constexpr int32_t kRowHeight = 20;
  static constexpr int32_t kSeparatorHeight = 8;
  explicit TMenuWindow(TMenuItem* AItems);
  TMenuItem* Items() const { return FItems; }
  int32_t HotIndex() const { return FHot; }
  bool Closed() const { return FClosed; }
  TMenuItem* Chosen() const { return FChosen; }
  // The row rectangle of a visible item (by its index in the menu).
  TRect RowRect(int32_t AIndex) const;
  void Close(TMenuItem* AChosen);
  // The menu's items went (the popup menu was freed while open): closes without a choice.
  void ItemsGone();

  void KeyDown(int32_t AKey, TShiftState AShift) override;
  void MouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  bool WantsKey(int32_t) const override { return true; }
  void CancelMode(TControl* ASender) override;
  void PaintCanvas(Canvas& ACanvas) override;

 private:
  int32_t RowAt(int32_t AY) const;
  void MoveHot(int32_t ADelta);
  TMenuItem* FItems;
  int32_t FHot = -1;
  bool FClosed = false;
  TMenuItem* FChosen = nullptr;
};

}  // namespace quarn::os::toolkit
