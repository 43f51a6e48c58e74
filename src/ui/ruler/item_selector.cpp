/*
 * Keeps one active item in step with a ruler's default tab alignment and its hint text. Binding
 * hooks the ruler's text event, keeping the earlier handler to call on, and takes over the ruler's
 * current alignment. A press picks the next available item, and SetActiveItem writes it back to
 * the ruler. Unbinding restores the earlier handler, so it must happen while the ruler still
 * exists.
 */
#include "ui/ruler/item_selector.h"

namespace quarn::ui {

namespace {
// Indexed by TRulerItem. The first entry only fills the slot of riNone, which shows no hint.
constexpr TRulerTextItem kHintText[] = {rtiHintTabLeft,  rtiHintTabLeft,    rtiHintTabCenter,
                                        rtiHintTabRight, rtiHintTabDecimal, rtiHintTabWordBar};
}

TCustomRulerItemSelector::TCustomRulerItemSelector(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelInner(bvRaised);
  SetBevelOuter(bvLowered);
  SetBounds(Left(), Top(), 17, 17);
  if (DesignMode()) FActiveItem = riTabLeftAlign;
}

TCustomRulerItemSelector::~TCustomRulerItemSelector() { Unbind(); }

void TCustomRulerItemSelector::Bind() {
  if (!FRuler || DesignMode()) return;
  FOldRulerTextChanged = FRuler->RulerTexts().OnRulerTextChanged;
  FRuler->RulerTexts().OnRulerTextChanged = [this](TRulerTexts* ASender, TRulerTextItem AItem) {
    RulerTextChanged(ASender, AItem);
  };
  // Asks for the opRemove notice that lets Notification drop the pointer before the ruler is gone.
  FRuler->FreeNotification(this);
  // Items run one ahead of alignments because riNone takes the first value: alignment 2 becomes
  // item 3.
  SetActiveItem(TRulerItem(FRuler->TabSettings().DefaultTabAlign + 1));
}

void TCustomRulerItemSelector::Unbind() {
  if (!FRuler) return;
  if (!DesignMode()) FRuler->RulerTexts().OnRulerTextChanged = FOldRulerTextChanged;
  FOldRulerTextChanged = nullptr;
}

void TCustomRulerItemSelector::SetRuler(TCustomRuler* AValue) {
  if (AValue == FRuler) return;
  // Has to come before FRuler changes, as it puts the handler back on the old ruler.
  Unbind();
  FRuler = AValue;
  // While loading, the binding is left to Loaded.
  if (!Loading()) Bind();
  Invalidate();
}

void TCustomRulerItemSelector::Loaded() {
  TPanel::Loaded();
  Bind();
}

void TCustomRulerItemSelector::Notification(TComponent* AComponent, TOperation AOperation) {
  TPanel::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == FRuler) {
    // The ruler is going: its texts are no longer ours to touch.
    FOldRulerTextChanged = nullptr;
    FRuler = nullptr;
    Invalidate();
  }
}

void TCustomRulerItemSelector::SetAvailableItems(TRulerItems AValue) {
  if (AValue.Has(riNone)) AValue = TRulerItems{riNone};
  FAvailableItems = AValue;
}

void TCustomRulerItemSelector::SetActiveItem(TRulerItem AValue) {
  if (AValue == FActiveItem) return;
  FActiveItem = AValue;
  if (FRuler) {
    // riNone and riTabLeftAlign both end up as left alignment.
    TTabAlign align = taLeftAlign;
    if (AValue >= riTabCenterAlign && AValue <= riTabWordBarAlign) align = TTabAlign(AValue - 1);
    FRuler->SetDefaultTabAlign(align);
    SetHint(AValue == riNone ? UString() : FRuler->RulerTexts().Text(kHintText[AValue]));
  }
  Invalidate();
}

void TCustomRulerItemSelector::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  TRulerItem next = riNone;
  for (int i = FActiveItem + 1; i <= riTabWordBarAlign; ++i)
    if (FAvailableItems.Has(TRulerItem(i))) {
      next = TRulerItem(i);
      break;
    }
  // Nothing follows the active item, so the search wraps. With left, center and right available, a
  // press on right returns to left; an empty set gives riNone.
  if (next == riNone)
    for (int i = riTabLeftAlign; i <= riTabWordBarAlign; ++i)
      if (FAvailableItems.Has(TRulerItem(i))) {
        next = TRulerItem(i);
        break;
      }
  SetActiveItem(next);
  TPanel::MouseDown(AButton, AShift, AX, AY);
}

void TCustomRulerItemSelector::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TCustomRulerItemSelector::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TCustomRulerItemSelector::RulerTextChanged(TRulerTexts* ASender, TRulerTextItem AItem) {
  if (FActiveItem != riNone && AItem == kHintText[FActiveItem] && FRuler)
    SetHint(FRuler->RulerTexts().Text(AItem));
  // The earlier handler hears of each text change, whether or not it concerned the hint.
  if (FOldRulerTextChanged) FOldRulerTextChanged(ASender, AItem);
}

void TCustomRulerItemSelector::PaintCanvas(Canvas& ACanvas) {
  TPanel::PaintCanvas(ACanvas);
  if (!FRuler || FActiveItem == riNone) return;
  const auto align = TTabAlign(FActiveItem - 1);
  // The wider glyphs start further left to look centred: at a width of 17 they begin at 4, the
  // left and right ones at 6.
  const int32_t dx = align == taCenterAlign || align == taDecimalAlign || align == taWordBarAlign ? 4 : 2;
  ACanvas.Pen() = TPen(0x000000);
  FRuler->PaintHTab(ACanvas, align, Width() / 2 - dx, Height() / 2 - 2);
}

}  // namespace quarn::ui
