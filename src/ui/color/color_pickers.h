// The colour picker controls: a picker showing one swatch set, the multi-colour panel (automatic,
// theme and standard colours), and the colour combo box whose drop-down shows the same panel.
#pragma once

#include <functional>
#include <memory>

#include "os/toolkit/control.h"
#include "os/toolkit/std_controls.h"
#include "ui/color/swatches.h"

namespace quarn::ui {

using os::toolkit::TComponent;
using os::toolkit::TControl;
using os::toolkit::TMouseButton;
using os::toolkit::TNotifyEvent;
using os::toolkit::TShiftState;

enum TExcelColorPickerMode : uint8_t {
  ecpmNone,
  ecpmExcel2007ThemeCompact,
  ecpmExcel2007Theme,
  ecpmExcel2007Standard,
  ecpmExcel97
};

class TQuarnColorPicker : public TControl {
 public:
  explicit TQuarnColorPicker(TComponent* AOwner);
  ~TQuarnColorPicker() override;

  TExcelColorPickerMode ColorMode() const { return FColorMode; }
  // ecpmNone and the current mode are ignored; otherwise the swatch set is replaced and the
  // control takes its size.
  void SetColorMode(TExcelColorPickerMode AValue);
  TSwatchContainer& Swatches() { return *FColorSwatches; }
  const TSwatchContainer& Swatches() const { return *FColorSwatches; }

  // A.SetLinkedPicker(B): the two link to each other, and A becomes B's parent picker (whose
  // OnClick then reports B's clicks). A choice in one clears the other.
  TQuarnColorPicker* LinkedPicker() const { return FLinkedPicker; }
  void SetLinkedPicker(TQuarnColorPicker* AValue);
  TQuarnColorPicker* ParentPicker() const { return FParentPicker; }
  void SetOnClick(TNotifyEvent AValue) { FClickEvent = std::move(AValue); }

  // The selected colour (kind unassigned when none).
  TXc12Color ExcelColor() const { return FColorSwatches->SelectedColor(); }
  // Switches to the set that can show the colour and selects it here or in the linked picker.
  void SetExcelColor(const TXc12Color& AValue);
  // Selects the colour in this picker, else once in the linked picker; whether it was found.
  bool FindAndSelect(const TXc12Color& AColor);

  // A positive size is replaced by the swatch set's size.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void PaintCanvas(os::toolkit::Canvas& ACanvas) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseLeave() override;

 protected:
  void Notification(TComponent* AComponent, os::toolkit::TOperation AOperation) override;

 private:
  void Relink(TQuarnColorPicker*& ASlot, TQuarnColorPicker* AValue);
  TExcelColorPickerMode FColorMode = ecpmNone;
  std::unique_ptr<TSwatchContainer> FColorSwatches;
  TNotifyEvent FClickEvent;
  TQuarnColorPicker* FLinkedPicker = nullptr;
  TQuarnColorPicker* FParentPicker = nullptr;
};

// What the multi-colour panel and the combo's drop-down share: the automatic box, the titled
// theme (compact) and standard pickers, linked so one handler sees every swatch click.
class TQuarnColorPanelBase : public TControl {
 public:
  static constexpr int32_t kTitleHeight = 20;
  static constexpr uint32_t kTitleColor = 0xDBE5F1, kTextColor = 0x000080, kAutoFrame = 0xF29436;

  const TXc12Color& SelectedColor() const { return FSelColor; }
  bool Compact() const { return FCPTheme->ColorMode() == ecpmExcel2007ThemeCompact; }
  void SetCompact(bool AValue);
  // Selects the colour among the theme and standard swatches.
  void SetColor(const TXc12Color& AValue);
  TQuarnColorPicker& ThemePicker() { return *FCPTheme; }
  TQuarnColorPicker& StandardPicker() { return *FCPStandard; }

  void PaintCanvas(os::toolkit::Canvas& ACanvas) override;

 protected:
  // AExtra: the room right of and below the standard picker.
  TQuarnColorPanelBase(TComponent* AOwner, int32_t AExtra);
  // The panel's own frame and background.
  virtual void PaintBackground(os::toolkit::Canvas& ACanvas) = 0;
  // A click in the automatic band, or on a swatch, after the selection was set.
  virtual void Chosen(bool AAutomatic) = 0;
  bool AutomaticAt(int32_t AY) const { return AY < kTitleHeight; }
  void ChooseAutomatic();

  TQuarnColorPicker* FCPTheme;
  TQuarnColorPicker* FCPStandard;
  TXc12Color FSelColor;
  int32_t FExtra;
};

class TQuarnMultiColorPicker : public TQuarnColorPanelBase {
 public:
  explicit TQuarnMultiColorPicker(TComponent* AOwner);
  void SetOnSelect(TNotifyEvent AValue) { FSelectEvent = std::move(AValue); }
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;

 protected:
  void PaintBackground(os::toolkit::Canvas& ACanvas) override;
  void Chosen(bool AAutomatic) override;

 private:
  TNotifyEvent FSelectEvent;
};

class TQuarnWindowComboBox;

// A window that belongs to a combo box: it hands the focus back to its combo (which closes it) on
// a press or when it loses the focus, and on Escape after setting its cancel flag.
class TQuarnDropDownWin : public TControl {
 public:
  TQuarnDropDownWin(TComponent* AOwner, TQuarnWindowComboBox* ACombo);
  ~TQuarnDropDownWin() override;
  TQuarnWindowComboBox* Combo() const { return FCombo; }
  bool Cancel() const { return FCancel; }

  void KeyDown(int32_t AKey, TShiftState AShift) override;
  bool WantsKey(int32_t AKey) const override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void FocusChanged(bool AFocused) override;
  void CancelMode(TControl* ASender) override;

 protected:
  void ReturnFocus();
  void Notification(TComponent* AComponent, os::toolkit::TOperation AOperation) override;

 private:
  friend class TQuarnWindowComboBox;
  TQuarnWindowComboBox* FCombo;
  bool FCancel = false;
};

class TQuarnColorPickerDropDown : public TQuarnDropDownWin {
 public:
  TQuarnColorPickerDropDown(TComponent* AOwner, TQuarnWindowComboBox* ACombo);
  const TXc12Color& SelectedColor() const { return FPanel->SelectedColor(); }
  bool Compact() const { return FPanel->Compact(); }
  void SetCompact(bool AValue) { FPanel->SetCompact(AValue); }
  void SetColor(const TXc12Color& AValue) { FPanel->SetColor(AValue); }
  TQuarnColorPanelBase& Panel() { return *FPanel; }

 private:
  TQuarnColorPanelBase* FPanel;
};

enum TQuarnComboState : uint8_t { sbcsDisabled, sbcsNormal, sbcsHoover, sbcsClicked };

// A combo box that opens a drop-down window of its own making one pixel below itself. The
// drop-down is an overlay of the window; Escape, a press outside it and the loss of its focus close
// it, and it never calls back into a combo that is gone.
class TQuarnWindowComboBox : public TControl {
 public:
  explicit TQuarnWindowComboBox(TComponent* AOwner);
  ~TQuarnWindowComboBox() override;

  TQuarnComboState State() const { return FState; }
  bool Canceled() const { return FCanceled; }
  TQuarnDropDownWin* DropDown() const { return FDropDown; }
  // Opens the drop-down (as a press on the combo does); nothing when it is open or not in a host.
  void DropDownOpen();

  void SetEnabled(bool AValue) override;
  void PaintCanvas(os::toolkit::Canvas& ACanvas) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void FocusChanged(bool AFocused) override;

 protected:
  virtual TQuarnDropDownWin* CreateDropDown() = 0;
  virtual void BeforeCloseUp() {}
  virtual void CloseUp() {}
  void SetState(TQuarnComboState AValue);

 private:
  friend class TQuarnDropDownWin;
  // The drop-down handed the focus back (or lost it): take over its cancel flag and close it.
  void DropDownDone();
  // Takes the drop-down out of the window and frees it after the current event.
  void FreeDropDown();
  TQuarnComboState FState = sbcsNormal;
  TQuarnDropDownWin* FDropDown = nullptr;
  bool FCanceled = false;
  bool FIsDestroyingDropdown = false;
};

class TQuarnColorComboBox : public TQuarnWindowComboBox {
 public:
  explicit TQuarnColorComboBox(TComponent* AOwner);
  const TXc12Color& Color() const { return FColor; }
  void SetColor(const TXc12Color& AValue);
  uint32_t ColorRGB() const { return Xc12ColorToRGB(FColor, 0); }
  // Stores an RGB colour without repainting.
  void SetColotRGB(uint32_t AValue) { FColor = RGBColorToXc12(AValue); }
  void SetOnSelect(TNotifyEvent AValue) { FSelectEvent = std::move(AValue); }
  void PaintCanvas(os::toolkit::Canvas& ACanvas) override;

 protected:
  TQuarnDropDownWin* CreateDropDown() override;
  void BeforeCloseUp() override;
  void CloseUp() override;

 private:
  TXc12Color FColor = RGBColorToXc12(0xFFFFFF);
  TXc12Color FSelColor;
  TNotifyEvent FSelectEvent;
};

}  // namespace quarn::ui
