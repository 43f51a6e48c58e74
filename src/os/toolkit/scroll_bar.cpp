#include "os/toolkit/scroll_bar.h"

#include <algorithm>
#include <climits>

namespace quarn::os::toolkit {

namespace {
constexpr uint32_t kTrackColor = 0xE6E6E6;
constexpr uint32_t kThumbColor = 0xA0A0A0;
constexpr uint32_t kArrowColor = 0xCDCDCD;
}  // namespace

TScrollBar::TScrollBar(TComponent* AOwner, TScrollBarKind AKind) : TControl(AOwner), FKind(AKind) {
  if (FKind == TScrollBarKind::Vertical) {
    SetBounds(0, 0, kThickness, 100);
  } else {
    SetBounds(0, 0, 100, kThickness);
  }
}

void TScrollBar::SetMin(int32_t AValue) {
  FMin = AValue;
  FMax = std::max(FMax, FMin);
  SetPosition(FPosition);
  Invalidate();
}

void TScrollBar::SetMax(int32_t AValue) {
  FMax = std::max(AValue, FMin);
  SetPosition(FPosition);
  Invalidate();
}

void TScrollBar::SetPageSize(int32_t AValue) {
  FPageSize = std::max(AValue, 0);
  Invalidate();
}

void TScrollBar::SetPosition(int32_t AValue) {
  const int32_t v = std::clamp(AValue, FMin, FMax);
  if (v == FPosition) return;
  FPosition = v;
  Invalidate();
  if (FOnChange) FOnChange(this);
}

void TScrollBar::Move(int64_t ABy) {
  SetPosition(int32_t(std::clamp<int64_t>(int64_t(FPosition) + ABy, INT32_MIN, INT32_MAX)));
}

void TScrollBar::Thumb(int64_t& AStart, int64_t& ALength) const {
  const int64_t track = std::max<int64_t>(Length() - 2 * kThickness, 0);
  const int64_t range = int64_t(FMax) - FMin;
  ALength = range <= 0
                ? track
                : std::clamp<int64_t>(track * std::max(FPageSize, 1) / (range + std::max(FPageSize, 1)),
                                      std::min<int64_t>(8, track), track);
  const int64_t room = track - ALength;
  AStart = kThickness + (range <= 0 ? 0 : room * (int64_t(FPosition) - FMin) / range);
}

void TScrollBar::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left) return;
  const int64_t at = FKind == TScrollBarKind::Vertical ? AY : AX;
  int64_t start = 0, length = 0;
  Thumb(start, length);
  if (at < kThickness) {
    Move(-int64_t(FSmallChange));
  } else if (at >= Length() - kThickness) {
    Move(FSmallChange);
  } else if (at < start) {
    Move(-int64_t(FLargeChange));
  } else if (at >= start + length) {
    Move(FLargeChange);
  }
}

void TScrollBar::MouseWheel(int32_t ADelta, TShiftState) {
  // One notch (120) moves three small steps up or down.
  Move(-int64_t(ADelta / 120) * 3 * FSmallChange);
}

void TScrollBar::Paint(Image32& AWindow, int64_t AX, int64_t AY) {
  const int64_t w = Width(), h = Height();
  FillPixels(AWindow, AX, AY, AX + w, AY + h, kTrackColor);
  int64_t start = 0, length = 0;
  Thumb(start, length);
  if (FKind == TScrollBarKind::Vertical) {
    FillPixels(AWindow, AX, AY, AX + w, AY + kThickness, kArrowColor);
    FillPixels(AWindow, AX, AY + h - kThickness, AX + w, AY + h, kArrowColor);
    FillPixels(AWindow, AX + 2, AY + start, AX + w - 2, AY + start + length, kThumbColor);
  } else {
    FillPixels(AWindow, AX, AY, AX + kThickness, AY + h, kArrowColor);
    FillPixels(AWindow, AX + w - kThickness, AY, AX + w, AY + h, kArrowColor);
    FillPixels(AWindow, AX + start, AY + 2, AX + start + length, AY + h - 2, kThumbColor);
  }
}

}  // namespace quarn::os::toolkit
