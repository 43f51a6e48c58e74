// The scroll adapter of the document controls: keeps a range, a position and steps, mirrors them
// into a linked toolkit scroll bar and turns the user's moves of that bar into position changes.
// Without a linked bar (none given, or the bar was freed) every getter answers the adapter's own
// stored value, so a control whose bars are gone keeps scrolling logically.
#pragma once

#include <cstdint>
#include <functional>

#include "base/no_copy.h"
#include "os/toolkit/scroll_bar.h"

namespace quarn {

class TQuarnScrollBarVcl {
 public:
  using TChangeEvent = std::function<void(TQuarnScrollBarVcl* ASender)>;

  TQuarnScrollBarVcl() = default;
  // Linked to ALinked (see SetLinked); AOnChange is set after the link, so taking over the bar's
  // values reports no change.
  TQuarnScrollBarVcl(os::toolkit::TScrollBar* ALinked, TChangeEvent AOnChange) {
    SetLinked(ALinked);
    FOnChange = std::move(AOnChange);
  }
  ~TQuarnScrollBarVcl();
  QUARN_NO_COPY(TQuarnScrollBarVcl);

  // Minimum 0, maximum 100, small change 1, position 0.
  void Clear();

  os::toolkit::TScrollBar* Linked() const { return FLinked; }
  // Takes over the bar's change event and copies its minimum, maximum, small change and position.
  void SetLinked(os::toolkit::TScrollBar* AValue);

  int32_t GetMin() const;
  int32_t GetMax() const;
  int32_t GetPageSize() const;
  int32_t GetPosition() const;
  int32_t GetSmallChange() const;
  int32_t GetLargeChange() const;
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  void SetMin(int32_t AValue);
  void SetMax(int32_t AValue);
  void SetPageSize(int32_t AValue);
  void SetSmallChange(int32_t AValue);
  void SetLargeChange(int32_t AValue);
  // Clamps to the range; an unchanged position does nothing; the bar is updated without its
  // change coming back, then OnChange fires.
  void SetPosition(int32_t AValue);
  void ClickSmall();
  void ClickLarge();

  const TChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TChangeEvent AValue) { FOnChange = std::move(AValue); }

 private:
  void LinkedChangedEvent(os::toolkit::TScrollBar* ASender);
  void Unlink();
  void Attach();

  os::toolkit::TScrollBar* FLinked = nullptr;
  int32_t FLinkNotify = 0;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FSmallChange = 1;
  int32_t FLargeChange = 1;
  int32_t FPosition = 0;
  int32_t FPageSize = 0;
  TChangeEvent FOnChange;
};

}  // namespace quarn
