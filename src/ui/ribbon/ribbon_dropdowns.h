// The colour picker the ribbon drops down for theme-colour split buttons.
#pragma once

#include "ui/color/color_pickers.h"
#include "ui/ribbon/ribbon.h"

namespace quarn {

class TQuarnRMultiColorPicker : public ui::TQuarnMultiColorPicker {
 public:
  TQuarnRMultiColorPicker(os::toolkit::TComponent* AOwner, TQuarnRibbon* ARibbon);
  TQuarnRibbonButton* Button() const { return FButton; }
  // The button it serves; letting go unchecks the one before.
  void SetButton(TQuarnRibbonButton* AValue);
  // Hides and unchecks its button.
  void Close();
  void FocusChanged(bool AFocused) override;
  void CancelMode(os::toolkit::TControl* ASender) override;
  bool WantsKey(int32_t AKey) const override { return AKey == os::toolkit::vkEscape; }
  void KeyDown(int32_t AKey, os::toolkit::TShiftState AShift) override;

 private:
  TQuarnRibbon* FRibbon;
  TQuarnRibbonButton* FButton = nullptr;
};

}  // namespace quarn
