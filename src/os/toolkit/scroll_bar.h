// A scroll bar: a range, a position, small and large steps, a page (thumb) size and a change
// event. Arrows at both ends move by the small step, a click on the track by the large step; it
// is drawn simply (grey track, darker thumb, arrow boxes) and is 17 pixels thick.
#pragma once

#include <functional>

#include "os/toolkit/control.h"

namespace quarn::os::toolkit {

enum class TScrollBarKind { Horizontal, Vertical };

class TScrollBar : public TControl {
 public:
  static constexpr int32_t kThickness = 17;

  TScrollBar(TComponent* AOwner, TScrollBarKind AKind);

  TScrollBarKind Kind() const { return FKind; }
  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t Position() const { return FPosition; }
  int32_t SmallChange() const { return FSmallChange; }
  int32_t LargeChange() const { return FLargeChange; }
  int32_t PageSize() const { return FPageSize; }
  // A maximum below the minimum is raised to it; the position is clamped into the range (a
  // clamped position fires OnChange as any other move does).
  void SetMin(int32_t AValue);
  void SetMax(int32_t AValue);
  void SetPosition(int32_t AValue);
  void SetSmallChange(int32_t AValue) { FSmallChange = AValue; }
  void SetLargeChange(int32_t AValue) { FLargeChange = AValue; }
  void SetPageSize(int32_t AValue);

  using TChangeEvent = std::function<void(TScrollBar* ASender)>;
  const TChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TChangeEvent AValue) { FOnChange = std::move(AValue); }

  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseWheel(int32_t ADelta, TShiftState AShift) override;

 protected:
  void Paint(Image32& AWindow, int64_t AX, int64_t AY) override;

 private:
  void Move(int64_t ABy);
  // The thumb's start and length along the track (pixels from the control's start).
  void Thumb(int64_t& AStart, int64_t& ALength) const;
  int32_t Length() const { return FKind == TScrollBarKind::Vertical ? Height() : Width(); }

  TScrollBarKind FKind;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  int32_t FSmallChange = 1;
  int32_t FLargeChange = 1;
  int32_t FPageSize = 0;
  TChangeEvent FOnChange;
};

}  // namespace quarn::os::toolkit
