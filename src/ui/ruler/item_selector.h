// A small button beside a horizontal ruler that shows which tab alignment a click on the ruler
// adds; each press moves on to the next available alignment and writes it into the ruler.
#pragma once

#include "ui/ruler/ruler.h"

namespace quarn::ui {

class TCustomRulerItemSelector : public TPanel {
 public:
  explicit TCustomRulerItemSelector(TComponent* AOwner);
  ~TCustomRulerItemSelector() override;

  TRulerItem ActiveItem() const { return FActiveItem; }
  void SetActiveItem(TRulerItem AValue);
  TRulerItems AvailableItems() const { return FAvailableItems; }
  // A set holding riNone is kept as riNone alone.
  void SetAvailableItems(TRulerItems AValue);
  TCustomRuler* Ruler() const { return FRuler; }
  void SetRuler(TCustomRuler* AValue);
  TColor BevelHighLightColor = clBtnHighlight;
  TColor BevelShadowColor = clBtnShadow;
  std::function<void(TCustomRulerItemSelector*)> OnMouseEnter, OnMouseLeave;

  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void PaintCanvas(Canvas& ACanvas) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  void Bind();
  void Unbind();
  void RulerTextChanged(TRulerTexts* ASender, TRulerTextItem AItem);
  TRulerItem FActiveItem = riNone;
  TRulerItems FAvailableItems{riTabLeftAlign, riTabCenterAlign, riTabRightAlign};
  TCustomRuler* FRuler = nullptr;
  std::function<void(TRulerTexts*, TRulerTextItem)> FOldRulerTextChanged;
};

class TRulerItemSelector : public TCustomRulerItemSelector {
 public:
  using TCustomRulerItemSelector::TCustomRulerItemSelector;
};

}  // namespace quarn::ui
