// The ribbon: a custom-drawn control docked at the top of a form, a dark band of tabs and below it
// the selected page, a row of groups holding large buttons (three rows high) and small buttons (one
// row high, up to three rows). Buttons are bound to actions; the first tab opens the application
// menu. Sizes come from the font, measured once; the layout is computed at every paint. Drop-downs
// (a button's popup menu, the combo list, the colour picker, the application menu) are placed on the
// ribbon's owner form through the control-to-form transform.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "base/no_copy.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "os/toolkit/actions.h"
#include "os/toolkit/collection.h"
#include "os/toolkit/control.h"
#include "os/toolkit/std_controls.h"

namespace quarn {

namespace ui {
class TQuarnMultiColorPicker;
}

class TQuarnRibbon;
class TQuarnActionList;
class TQuarnRListBox;
class TQuarnRMultiColorPicker;
class TQuarnRibbonAppMenu;
class TQuarnRibbonButton;

using os::toolkit::Canvas;
using os::toolkit::TRect;

enum TQuarnRMouseState : uint8_t { amsNormal, amsHoover, amsSplitHoover, amsDown, amsHooverDown };

enum TQuarnRibbonButtonStyle : uint8_t {
  arbsNormal,
  arbsDropDown,
  arbsCheckBox,
  arbsSplit,
  arbsSplitThemeColors,
  arbsComboBox,
  arbsFontComboBox,
  arbsSeparator,
  arbsBreak
};

// The binding of a part to an action: the action's one change slot, and a watch on the action
// going. The part bound last is the one the action tells.
class TQuarnRActionBinding {
 public:
  explicit TQuarnRActionBinding(std::function<void()> AOnChange) : FOnChange(std::move(AOnChange)) {}
  ~TQuarnRActionBinding() { Set(nullptr); }
  QUARN_NO_COPY(TQuarnRActionBinding);
  os::toolkit::TAction* Action() const { return FAction; }
  void Set(os::toolkit::TAction* AAction);

 private:
  std::function<void()> FOnChange;
  os::toolkit::TAction* FAction = nullptr;
  int32_t FSlot = 0, FNotify = 0;
};

class TQuarnRCollectionItem : public os::toolkit::TCollectionItem {
 public:
  TQuarnRCollectionItem(os::toolkit::TCollection* ACollection, TQuarnRibbon* ARibbon = nullptr);
  TQuarnRibbon* Ribbon() const { return FRibbon; }
  const TRect& Rect() const { return FRect; }
  TQuarnRMouseState State() const { return FState; }
  void SetState(TQuarnRMouseState AValue) { FState = AValue; }
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool AValue) { FEnabled = AValue; }

  // The part at (AX, AY): itself when enabled and the point lies in its rectangle, edges included.
  virtual TQuarnRCollectionItem* Hit(int32_t AX, int32_t AY);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY);
  virtual void Paint(Canvas& ACanvas);
  virtual void MouseDown(int32_t AX, int32_t AY);
  virtual void MouseUp(int32_t AX, int32_t AY);
  virtual void CaptureChange() {}

  TRect FRect;

 protected:
  TQuarnRibbon* FRibbon;
  TQuarnRMouseState FState = amsNormal;
  bool FCapture = false;
  bool FEnabled = true;
};

class TQuarnRCollection : public os::toolkit::TCollection {
 public:
  TQuarnRCollection(TQuarnRibbon* ARibbon, TItemFactory AFactory)
      : os::toolkit::TCollection(std::move(AFactory)), FRibbon(ARibbon) {}
  TQuarnRibbon* Ribbon() const { return FRibbon; }
  TQuarnRCollectionItem* RItems(int32_t AIndex) const {
    return static_cast<TQuarnRCollectionItem*>(TCollection::Items(AIndex));
  }
  // The first item, in collection order, whose own Hit answers.
  virtual TQuarnRCollectionItem* Hit(int32_t AX, int32_t AY);
  virtual void Calc(Canvas&, int32_t&, int32_t&) {}
  virtual void Paint(Canvas&) {}
  TRect FRect;

 protected:
  TQuarnRibbon* FRibbon;
};

template <class T>
class TQuarnRCollectionOf : public TQuarnRCollection {
 public:
  explicit TQuarnRCollectionOf(TQuarnRibbon* ARibbon)
      : TQuarnRCollection(ARibbon, [](os::toolkit::TCollection* C) { return std::make_unique<T>(C); }) {}
  T* Items(int32_t AIndex) const { return static_cast<T*>(TCollection::Items(AIndex)); }
  T* Add() { return static_cast<T*>(TCollection::Add()); }
};

// A part of a button (the arrow of a split or combo button) or a group's launcher.
class TQuarnRibbonSubButton : public TQuarnRCollectionItem {
 public:
  TQuarnRibbonSubButton(TQuarnRibbon* ARibbon, TQuarnRibbonButton* AButton);
  TQuarnRibbonButton* Button() const { return FButton; }
  os::toolkit::TAction* Action() const { return FBinding.Action(); }
  void SetAction(os::toolkit::TAction* AValue) { FBinding.Set(AValue); }
  void Paint(Canvas& ACanvas) override;
  void MouseDown(int32_t AX, int32_t AY) override;
  void MouseUp(int32_t AX, int32_t AY) override;
  std::function<void(Canvas&)> FPaintEvent;
  std::function<void()> FMouseDownEvent;

 private:
  TQuarnRibbonButton* FButton;
  TQuarnRActionBinding FBinding{nullptr};
};

class TQuarnRibbonTab : public TQuarnRCollectionItem {
 public:
  explicit TQuarnRibbonTab(os::toolkit::TCollection* ACollection);
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue) { FCaption = AValue; }
  void Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) override;
  void Paint(Canvas& ACanvas) override;
  void MouseDown(int32_t AX, int32_t AY) override;
  std::function<void()> FClickEvent;

 private:
  UString FCaption = u"Ribbon Tab";
};

class TQuarnRibbonTabs : public TQuarnRCollectionOf<TQuarnRibbonTab> {
 public:
  using TQuarnRCollectionOf::TQuarnRCollectionOf;
  TQuarnRibbonTab* FSelected = nullptr;
};

class TQuarnRibbonButtons;
class TQuarnRibbonGroup;

class TQuarnRibbonButton : public TQuarnRCollectionItem {
 public:
  explicit TQuarnRibbonButton(os::toolkit::TCollection* ACollection);
  ~TQuarnRibbonButton() override;
  TQuarnRibbonButtons* Buttons() const;
  bool Large() const;

  const UString& Name() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValue);
  TQuarnRibbonButtonStyle Style() const { return FStyle; }
  void SetStyle(TQuarnRibbonButtonStyle AValue);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValue);
  void SetEnabled(bool AValue) override;
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool AValue) { FAutoCheck = AValue; }
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AValue);
  int32_t ComboWidth() const { return FComboWidth; }
  void SetComboWidth(int32_t AValue);
  TStringList& ComboItems() { return FComboItems; }
  void SetComboItems(const TStringList& AValue);
  int32_t ComboItemIndex() const { return FComboItemIndex; }
  os::toolkit::TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(os::toolkit::TPopupMenu* AValue) { FDropDownMenu = AValue; }
  os::toolkit::TAction* Action() const { return FBinding.Action(); }
  void SetAction(os::toolkit::TAction* AValue) { FBinding.Set(AValue); }
  os::toolkit::TAction* SplitAction() const { return FSplitBtn ? FSplitBtn->Action() : nullptr; }
  void SetSplitAction(os::toolkit::TAction* AValue) {
    if (FSplitBtn) FSplitBtn->SetAction(AValue);
  }
  TQuarnRibbonSubButton* SplitButton() const { return FSplitBtn.get(); }

  TQuarnRCollectionItem* Hit(int32_t AX, int32_t AY) override;
  void Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) override;
  void Paint(Canvas& ACanvas) override;
  void MouseDown(int32_t AX, int32_t AY) override;
  void MouseUp(int32_t AX, int32_t AY) override;
  // Drops the button's menu down below it; false when there is none.
  bool DoDropDown();
  // The split part's press: the menu, else the combo list, or the colour picker.
  void SplitDown();
  // A theme-colour button's last colour chosen in its picker, as the decimal text its action reads
  // (empty before any): the face applies it again.
  const UString& ColorValue() const { return FColorValue; }

 private:
  friend class TQuarnRibbon;
  friend class TQuarnRibbonButtons;
  void ActionChanged();
  void PaintFace(Canvas& ACanvas, const TRect& ARect, TQuarnRMouseState AState, bool AChecked) const;
  void PaintLarge(Canvas& ACanvas);
  void PaintSmall(Canvas& ACanvas);
  UString FName;
  TQuarnRibbonButtonStyle FStyle = arbsNormal;
  UString FCaption = u"Button";
  bool FShowCaption = true;
  int32_t FImageIndex = -1;
  bool FChecked = false;
  bool FAutoCheck = false;
  std::unique_ptr<TQuarnRibbonSubButton> FSplitBtn;
  bool FSplitHit = false;
  int32_t FGroupIndex = -1;
  int32_t FComboWidth = 8;
  TStringList FComboItems;
  int32_t FComboItemIndex = -1;
  os::toolkit::TPopupMenu* FDropDownMenu = nullptr;
  int32_t FMenuNotify = 0;
  TQuarnRActionBinding FBinding{[this] { ActionChanged(); }};
  UString FColorValue;
};

class TQuarnRibbonButtons : public TQuarnRCollectionOf<TQuarnRibbonButton> {
 public:
  TQuarnRibbonButtons(TQuarnRibbon* ARibbon, TQuarnRibbonGroup* AGroup, bool ALarge)
      : TQuarnRCollectionOf(ARibbon), FGroup(AGroup), FLarge(ALarge) {}
  TQuarnRibbonGroup* Group() const { return FGroup; }
  bool Large() const { return FLarge; }
  TQuarnRibbonButton* Add();
  TQuarnRibbonButton* Add(const UString& ACaption, int32_t AImageIndex, os::toolkit::TAction* AAction);
  // Unchecks the other buttons of AButton's group index and checks AButton.
  void DoGroup(TQuarnRibbonButton* AButton);
  void Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) override;
  int32_t BreakCount() const { return FBreakCount; }

 private:
  TQuarnRibbonGroup* FGroup;
  bool FLarge;
  int32_t FBreakCount = 0;
};

class TQuarnRibbonGroup : public TQuarnRCollectionItem {
 public:
  explicit TQuarnRibbonGroup(os::toolkit::TCollection* ACollection);
  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  bool ContentButton() const { return FContent != nullptr; }
  void SetContentButton(bool AValue);
  TQuarnRibbonSubButton* Content() const { return FContent.get(); }
  os::toolkit::TAction* ContentAction() const { return FContent ? FContent->Action() : nullptr; }
  void SetContentAction(os::toolkit::TAction* AValue) {
    if (FContent) FContent->SetAction(AValue);
  }
  TQuarnRibbonButtons* LargeButtons() const { return FLarge.get(); }
  TQuarnRibbonButtons* SmallButtons() const { return FSmall.get(); }
  TQuarnRCollectionItem* Hit(int32_t AX, int32_t AY) override;
  void Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) override;
  void Paint(Canvas& ACanvas) override;
  // A group the ribbon is too narrow for shows as one large button with its caption, whose menu
  // offers the group's buttons (set by the page's layout pass, from the right).
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool AValue) { FCollapsed = AValue; }
  TQuarnRibbonSubButton* Fold() const { return FFold.get(); }
  // Opens the collapsed group's menu below its button.
  void ShowFoldMenu();

 private:
  UString FCaption = u"Ribbon Group";
  bool FCollapsed = false;
  std::unique_ptr<TQuarnRibbonSubButton> FFold;
  std::unique_ptr<TQuarnRibbonSubButton> FContent;
  std::unique_ptr<TQuarnRibbonButtons> FLarge, FSmall;
};

class TQuarnRibbonGroups : public TQuarnRCollectionOf<TQuarnRibbonGroup> {
 public:
  using TQuarnRCollectionOf::TQuarnRCollectionOf;
};

class TQuarnRibbonPage : public TQuarnRCollectionItem {
 public:
  explicit TQuarnRibbonPage(os::toolkit::TCollection* ACollection);
  ~TQuarnRibbonPage() override;
  UString Caption() const;
  void SetCaption(const UString& AValue);
  TQuarnRibbonGroups* Groups() const { return FGroups.get(); }
  TQuarnRibbonTab* Tab() const { return FTab; }
  TQuarnRCollectionItem* Hit(int32_t AX, int32_t AY) override;
  void Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) override;
  void Paint(Canvas& ACanvas) override;

 private:
  TQuarnRibbonTab* FTab = nullptr;
  std::unique_ptr<TQuarnRibbonGroups> FGroups;
};

class TQuarnRibbonPages : public TQuarnRCollectionOf<TQuarnRibbonPage> {
 public:
  explicit TQuarnRibbonPages(TQuarnRibbon* ARibbon);
  TQuarnRibbonTabs* Tabs() const { return FTabs.get(); }
  TQuarnRibbonPage* SelectedPage() const { return FSelected; }
  void Select(TQuarnRibbonPage* APage);
  // Deleting the selected page first selects the nearest page that remains.
  void Delete(int32_t AIndex);

 private:
  friend class TQuarnRibbonPage;
  std::unique_ptr<TQuarnRibbonTabs> FTabs;
  TQuarnRibbonPage* FSelected = nullptr;
};

// --- the application menu --------------------------------------------------------------------------

class TQuarnRibbonAppSubMenuItem : public os::toolkit::TCollectionItem {
 public:
  explicit TQuarnRibbonAppSubMenuItem(os::toolkit::TCollection* ACollection);
  UString Caption = u"Sub menu item";
  UString Description;
  int32_t ImageIndex = -1;
  os::toolkit::TAction* Action() const { return FBinding.Action(); }
  void SetAction(os::toolkit::TAction* AValue) { FBinding.Set(AValue); }

 private:
  TQuarnRActionBinding FBinding{[this] { ActionChanged(); }};
  void ActionChanged();
};

class TQuarnRibbonAppMenuItem : public os::toolkit::TCollectionItem {
 public:
  explicit TQuarnRibbonAppMenuItem(os::toolkit::TCollection* ACollection);
  UString Caption = u"Menu item";
  int32_t ImageIndex = -1;
  bool ShowMRU = false, IsSplit = false, Separator = false;
  os::toolkit::TCollectionOf<TQuarnRibbonAppSubMenuItem>& SubMenu() { return FSubMenu; }
  os::toolkit::TAction* Action() const { return FBinding.Action(); }
  void SetAction(os::toolkit::TAction* AValue) { FBinding.Set(AValue); }

 private:
  void ActionChanged();
  os::toolkit::TCollectionOf<TQuarnRibbonAppSubMenuItem> FSubMenu;
  TQuarnRActionBinding FBinding{[this] { ActionChanged(); }};
};

class TQuarnRibbonAppMenuItems : public os::toolkit::TCollectionOf<TQuarnRibbonAppMenuItem> {
 public:
  TStringList& MRU() { return FMRU; }
  int32_t MRUCount() const { return FMRUCount; }
  void SetMRUCount(int32_t AValue) { FMRUCount = std::max(0, AValue); }

 private:
  TStringList FMRU;
  int32_t FMRUCount = 15;
};

enum TQuarnRHooverListBoxStyle : uint8_t { ahlbsNormal, ahlbsMenu, ahlbsMenuPage, ahlbsFonts };

// An owner-drawn list that follows the pointer: the row under it is highlighted, and for the menu
// style a 300 ms rest on a row fires the timer.
class TQuarnRHooverListBox : public os::toolkit::TListBox {
 public:
  static constexpr int32_t kTimerId = 1;
  static constexpr int64_t kHoverMs = 300;
  TQuarnRHooverListBox(os::toolkit::TComponent* AOwner, TQuarnRibbon* ARibbon);
  TQuarnRHooverListBoxStyle QuarnStyle() const { return FQuarnStyle; }
  void SetQuarnStyle(TQuarnRHooverListBoxStyle AValue) { FQuarnStyle = AValue; }
  int32_t HooverItem() const { return FHooverItem; }
  bool HooverSplit() const { return FHooverSplit; }
  bool TimerRunning() const { return HasTimer(kTimerId); }
  std::function<void()> OnClick;
  std::function<void()> OnHoverTimer;
  std::function<void()> OnFocusLost;

  void MouseMove(os::toolkit::TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseLeave() override;
  void MouseDown(os::toolkit::TMouseButton AButton, os::toolkit::TShiftState AShift, int32_t AX,
                 int32_t AY) override;
  void Timer(int32_t AId) override;
  void FocusChanged(bool AFocused) override;
  bool WantsKey(int32_t AKey) const override;
  void KeyDown(int32_t AKey, os::toolkit::TShiftState AShift) override;

 protected:
  friend class TQuarnRibbon;
  void DrawRow(int32_t AIndex, const TRect& ARect, uint8_t AState);
  TQuarnRibbon* FRibbon;
  TQuarnRHooverListBoxStyle FQuarnStyle = ahlbsNormal;
  int32_t FHooverItem = -1;
  bool FHooverSplit = false;
};

class TQuarnRListBox : public TQuarnRHooverListBox {
 public:
  TQuarnRListBox(os::toolkit::TComponent* AOwner, TQuarnRibbon* ARibbon);
  TQuarnRibbonButton* Button() const { return FButton; }
  void Open(TQuarnRibbonButton* AButton, int32_t AX, int32_t AY, bool AFonts);
  void Close();
  void KeyDown(int32_t AKey, os::toolkit::TShiftState AShift) override;
  // In a size list a size may be typed (digits and a separator, Backspace): the box shows it and
  // Return applies it; a text that is no size in 1 to 1638 points is not applied. In the face
  // list a face name may be typed the same way: the list selects the first face starting with
  // it, and Return applies the name.
  void KeyChar(char16_t AChar) override;
  bool WantsKey(int32_t AKey) const override;
  void CancelMode(os::toolkit::TControl* ASender) override;
  const UString& Typed() const { return FTyped; }

 private:
  void DoClick();
  void ApplyTyped();
  void ApplyTypedFace();
  TQuarnRibbonButton* FButton = nullptr;
  UString FTyped;
  bool FFonts = false;
};

class TQuarnRibbonAppMenu : public os::toolkit::TPanel {
 public:
  TQuarnRibbonAppMenu(os::toolkit::TComponent* AOwner, TQuarnRibbon* ARibbon);
  TQuarnRHooverListBox* LbMenu() const { return FLbMenu; }
  TQuarnRHooverListBox* LbPage() const { return FLbPage; }
  int32_t MRUIndex() const { return FMRUIndex; }
  void HandleSelectPage();
  void HandleMenuClick();
  void HandlePageClick();

 private:
  friend class TQuarnRibbon;
  void RunEntry(const std::function<void()>& AWork);
  TQuarnRibbon* FRibbon;
  TQuarnRHooverListBox* FLbMenu;
  TQuarnRHooverListBox* FLbPage;
  int32_t FMRUIndex = -1;
  TQuarnRibbonTab* FCurrTab = nullptr;
  // Set while an entry's action runs: a dialog it opens takes the focus from the lists without
  // ending the menu, which ends after the action (and gives the keys back then).
  bool FRunning = false;
};

// --- the control ---------------------------------------------------------------------------------------

class TQuarnRibbon : public os::toolkit::TControl {
 public:
  // Posted by the application menu's lists when they are done or lose the focus.
  static constexpr uint32_t kCloseMenuMessage = 1025;

  explicit TQuarnRibbon(os::toolkit::TComponent* AOwner);
  ~TQuarnRibbon() override;

  TQuarnActionList* QuarnActions() const { return FQuarnActions; }
  void SetQuarnActions(TQuarnActionList* AValue);
  TQuarnRibbonPages* Pages() const { return FPages.get(); }
  TQuarnRibbonPage* SelectedPage() const { return FPages->SelectedPage(); }
  int32_t SelectedPageIndex() const;
  // An index outside the pages is ignored.
  void SetSelectedPageIndex(int32_t AValue);
  TQuarnRibbonAppMenuItems* ApplicationMenu() const { return FAppMenuItems.get(); }
  os::toolkit::TImageList* SmallImages() const;
  os::toolkit::TImageList* LargeImages() const;
  void SetSmallImages(os::toolkit::TImageList* AValue) { FSmallImages = AValue; }
  void SetLargeImages(os::toolkit::TImageList* AValue) { FLargeImages = AValue; }
  os::toolkit::TAction* MRUAction() const { return FMRUAction; }
  void SetMRUAction(os::toolkit::TAction* AValue) { FMRUAction = AValue; }
  using TButtonEvent = std::function<void(TQuarnRibbon*, TQuarnRibbonButton*)>;
  void SetOnBeforeShowListBox(TButtonEvent AValue) { FShowListBoxEv = std::move(AValue); }
  // Errors raised by the actions the ribbon runs go to this handler (a host shows them, as an
  // application's exception handler would); without one they pass on to the caller.
  using TErrorEvent = std::function<void(const std::exception&)>;
  void SetOnActionError(TErrorEvent AValue) { FOnActionError = std::move(AValue); }
  void Guard(const std::function<void()>& AWork);
  bool Office2016Style() const { return true; }
  bool Debug() const { return FDebug; }
  void SetDebug(bool AValue) { FDebug = AValue; }

  // The recent file chosen in the open application menu, else empty.
  UString MRUString() const;
  // A known entry changes places with the first; a new one goes first, the oldest beyond MRUCount go.
  void AddMRU(const UString& AText);

  // The sizes, measured from the font once (a later font change does not measure again).
  void Setup(Canvas& ACanvas);
  bool SetupDone() const { return FSetupDone; }
  // Lays the tabs and every page out.
  void Calc(Canvas& ACanvas);
  int32_t TextHeight() const { return FTextHeight; }
  int32_t TextMargin() const { return FTextMargin; }
  int32_t CharWidth() const { return FCharWidth; }
  int32_t RowHeight() const { return FRowHeight; }
  int32_t TabHeight() const { return FTabHeight; }
  int32_t TabMargin() const { return FTabMargin; }
  int32_t PageHeight() const { return FPageHeight; }
  int32_t ContentSize() const { return FContentSize; }
  int32_t GrpCapSize() const { return FGrpCapSize; }
  int32_t LargeWidth() const { return FLargeWidth; }
  int32_t LineWidth() const { return FLineWidth; }
  int32_t SmallSplitSz() const { return FSmallSplitSz; }
  int32_t SmallImgSz() const { return FSmallImgSz; }
  int32_t LargeImgSz() const { return FLargeImgSz; }
  int32_t CheckBoxSz() const { return FCheckBoxSz; }

  TQuarnRCollectionItem* CurrItem() const { return FCurrItem; }
  TQuarnRListBox* ListBox() const { return FListBox; }
  TQuarnRMultiColorPicker* ColorPicker() const { return FColorPicker; }
  // A drop-down (combo list, colour picker) takes the keys while open; the control that had them
  // (the document) gets them back when it closes with the focus, as after a ribbon button.
  void RememberFocus();
  void GiveFocusBack();
  TQuarnRibbonAppMenu* AppMenu() const { return FAppMenu; }
  void ShowAppMenu(TQuarnRibbonTab* ATab);
  void HideAppMenu();
  void ShowListBox(TQuarnRibbonButton* AButton, int32_t AX, int32_t AY, bool AFonts);
  void ShowColorPicker(TQuarnRibbonButton* AButton, int32_t AX, int32_t AY);
  // A point of the ribbon in the owner form's pixels (drop-downs are placed there), and in the
  // window's (the popup menu opens there).
  os::toolkit::TPoint ToForm(int32_t AX, int32_t AY) const;
  os::toolkit::TPoint ToWindow(int32_t AX, int32_t AY) const;
  os::toolkit::TControl* OwnerForm() const;
  // The font families of the list, each once (case ignored), sorted, without vertical faces.
  static void FontNames(const std::vector<UString>& AFamilies, TStringList& AList);

  void PaintCanvas(Canvas& ACanvas) override;
  void MouseDown(os::toolkit::TMouseButton AButton, os::toolkit::TShiftState AShift, int32_t AX,
                 int32_t AY) override;
  void MouseMove(os::toolkit::TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseUp(os::toolkit::TMouseButton AButton, os::toolkit::TShiftState AShift, int32_t AX,
               int32_t AY) override;
  void MouseLeave() override;
  void HandleMessage(const os::toolkit::TMessage& AMessage) override;
  // Repaints the one part (the whole control here: the toolkit paints controls whole).
  void RepaintItem(TQuarnRCollectionItem*) { Invalidate(); }
  // The owned objects a mouse press lets go of.
  void DestroyLater(std::shared_ptr<void> AObject) { FToDestroy.push_back(std::move(AObject)); }

 protected:
  void Notification(os::toolkit::TComponent* AComponent, os::toolkit::TOperation AOperation) override;

 private:
  friend class TQuarnRibbonButton;
  friend class TQuarnRibbonPage;
  TQuarnRCollectionItem* HitTest(int32_t AX, int32_t AY);
  void ColorSelected();
  // Executes a theme-colour button's action with the colour AValue (decimal text).
  void ExecuteColor(TQuarnRibbonButton* AButton, const UString& AValue);
  int32_t FTextHeight = 0, FTextMargin = 0, FCharWidth = 0, FRowHeight = 0, FTabHeight = 0, FTabMargin = 0,
          FPageHeight = 0, FContentSize = 0, FGrpCapSize = 0, FLargeWidth = 44, FLineWidth = 1,
          FSmallSplitSz = 0, FSmallImgSz = 16, FLargeImgSz = 32, FCheckBoxSz = 0;
  bool FSetupDone = false;
  TQuarnActionList* FQuarnActions = nullptr;
  TQuarnRibbonAppMenu* FAppMenu = nullptr;
  std::unique_ptr<TQuarnRibbonAppMenuItems> FAppMenuItems;
  bool FMouseIsDown = false;
  std::unique_ptr<TQuarnRibbonPages> FPages;
  TQuarnRCollectionItem* FCurrItem = nullptr;
  std::vector<std::shared_ptr<void>> FToDestroy;
  os::toolkit::TImageList* FSmallImages = nullptr;
  os::toolkit::TImageList* FLargeImages = nullptr;
  TQuarnRListBox* FListBox = nullptr;
  TQuarnRMultiColorPicker* FColorPicker = nullptr;
  os::toolkit::TControl* FFocusOwner = nullptr;
  std::weak_ptr<void> FFocusOwnerAlive;
  os::toolkit::TAction* FMRUAction = nullptr;
  TButtonEvent FShowListBoxEv;
  TErrorEvent FOnActionError;
  bool FDebug = false;
};

// Raised when a button face is painted without a canvas.
void QuarnRibbonPaintButtonFace(Canvas* ACanvas, const TRect& ARect, TQuarnRMouseState AState, bool AChecked);

}  // namespace quarn
