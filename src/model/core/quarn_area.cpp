#include "model/core/quarn_area.h"

namespace quarn {

TQuarnArea::~TQuarnArea() = default;

void TQuarnArea::Assign(const TQuarnArea& AArea) {
  FX1 = AArea.FX1;
  FY1 = AArea.FY1;
  FX2 = AArea.FX2;
  FY2 = AArea.FY2;
}

void TQuarnArea::Save() {
  if (!FSavedArea) FSavedArea = std::make_unique<TQuarnArea>();
  FSavedArea->TQuarnArea::Assign(*this);
}

void TQuarnArea::Restore() {
  // Nothing was saved: keep the area as it is rather than read an unset copy.
  if (FSavedArea) TQuarnArea::Assign(*FSavedArea);
}

bool TQuarnArea::Hit(double AX, double AY) const { return FX1 <= AX && AX <= FX2 && FY1 <= AY && AY <= FY2; }

TQuarnAreaHitResult TQuarnArea::HitY(double AY1, double AY2) const {
  if (AY1 < FY1) return aahrAbove;
  if (AY2 > FY2) return aahrBelow;
  return aahrInside;
}

bool TQuarnArea::HitAreaY(double AY1, double AY2) const {
  return (AY1 < FY1 && AY2 > FY2) || (FY1 <= AY1 && AY1 <= FY2) || (FY1 <= AY2 && AY2 <= FY2);
}

TQuarnClientArea::~TQuarnClientArea() = default;

void TQuarnClientArea::SetX1(double V) {
  FX1 = V;
  if (FX1 > FCX1) SetCX1(V);
}

void TQuarnClientArea::SetX2(double V) {
  FX2 = V;
  if (FX2 < FCX2) SetCX2(V);
}

void TQuarnClientArea::SetY1(double V) {
  FY1 = V;
  if (FY1 > FCY1) SetCY1(V);
}

void TQuarnClientArea::SetY2(double V) {
  FY2 = V;
  if (FY2 < FCY2) SetCY2(V);
}

void TQuarnClientArea::Assign(const TQuarnClientArea& AArea) {
  TQuarnArea::Assign(AArea);
  FCX1 = AArea.FCX1;
  FCY1 = AArea.FCY1;
  FCX2 = AArea.FCX2;
  FCY2 = AArea.FCY2;
}

void TQuarnClientArea::Save() {
  if (!FSavedCArea) FSavedCArea = std::make_unique<TQuarnClientArea>();
  FSavedCArea->Assign(*this);
}

void TQuarnClientArea::Restore() {
  if (FSavedCArea) Assign(*FSavedCArea);
}

}  // namespace quarn
