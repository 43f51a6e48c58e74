#include "components/scroll_bar_vcl.h"

#include <algorithm>
#include <climits>

namespace quarn {

static int32_t Saturate(int64_t AValue) { return int32_t(std::clamp<int64_t>(AValue, INT32_MIN, INT32_MAX)); }

TQuarnScrollBarVcl::~TQuarnScrollBarVcl() { Unlink(); }

void TQuarnScrollBarVcl::Clear() {
  FMin = 0;
  FMax = 100;
  FSmallChange = 1;
  FPosition = 0;
}

void TQuarnScrollBarVcl::Unlink() {
  if (!FLinked) return;
  FLinked->SetOnChange(nullptr);
  FLinked->RemoveFreeNotification(FLinkNotify);
  FLinked = nullptr;
}

void TQuarnScrollBarVcl::Attach() {
  FLinked->SetOnChange([this](os::toolkit::TScrollBar* ASender) { LinkedChangedEvent(ASender); });
}

void TQuarnScrollBarVcl::SetLinked(os::toolkit::TScrollBar* AValue) {
  if (AValue == FLinked) return;
  Unlink();
  FLinked = AValue;
  if (!FLinked) return;
  FLinkNotify = FLinked->AddFreeNotification([this] { FLinked = nullptr; });
  Attach();
  FMin = FLinked->Min();
  FMax = FLinked->Max();
  FSmallChange = FLinked->SmallChange();
  FLargeChange = FLinked->LargeChange();
  FPageSize = FLinked->PageSize();
  FPosition = FLinked->Position();
}

int32_t TQuarnScrollBarVcl::GetMin() const { return FLinked ? FLinked->Min() : FMin; }
int32_t TQuarnScrollBarVcl::GetMax() const { return FLinked ? FLinked->Max() : FMax; }
int32_t TQuarnScrollBarVcl::GetPageSize() const { return FLinked ? FLinked->PageSize() : FPageSize; }
int32_t TQuarnScrollBarVcl::GetPosition() const { return FLinked ? FLinked->Position() : FPosition; }
int32_t TQuarnScrollBarVcl::GetSmallChange() const { return FLinked ? FLinked->SmallChange() : FSmallChange; }
int32_t TQuarnScrollBarVcl::GetLargeChange() const { return FLinked ? FLinked->LargeChange() : FLargeChange; }
int32_t TQuarnScrollBarVcl::GetWidth() const { return FLinked ? FLinked->Width() : 0; }
int32_t TQuarnScrollBarVcl::GetHeight() const { return FLinked ? FLinked->Height() : 0; }

void TQuarnScrollBarVcl::SetMin(int32_t AValue) {
  FMin = AValue;
  if (FLinked) FLinked->SetMin(AValue);
}

void TQuarnScrollBarVcl::SetMax(int32_t AValue) {
  FMax = AValue;
  if (FLinked) FLinked->SetMax(AValue);
}

void TQuarnScrollBarVcl::SetPageSize(int32_t AValue) {
  FPageSize = AValue;
  if (FLinked) FLinked->SetPageSize(AValue);
}

void TQuarnScrollBarVcl::SetSmallChange(int32_t AValue) {
  FSmallChange = AValue;
  if (FLinked) FLinked->SetSmallChange(AValue);
}

void TQuarnScrollBarVcl::SetLargeChange(int32_t AValue) {
  FLargeChange = AValue;
  if (FLinked) FLinked->SetLargeChange(AValue);
}

void TQuarnScrollBarVcl::SetPosition(int32_t AValue) {
  // A maximum below the minimum leaves only the minimum.
  const int32_t v = std::clamp(AValue, FMin, std::max(FMin, FMax));
  if (v == FPosition) return;
  FPosition = v;
  if (FLinked) {
    // The bar reports our own move as a change: let it pass unheard.
    FLinked->SetOnChange(nullptr);
    FLinked->SetPosition(FPosition);
    Attach();
  }
  if (FOnChange) FOnChange(this);
}

void TQuarnScrollBarVcl::ClickSmall() { SetPosition(Saturate(int64_t(FPosition) + FSmallChange)); }

void TQuarnScrollBarVcl::ClickLarge() { SetPosition(Saturate(int64_t(FPosition) + GetLargeChange())); }

void TQuarnScrollBarVcl::LinkedChangedEvent(os::toolkit::TScrollBar* ASender) {
  if (ASender) SetPosition(ASender->Position());
}

}  // namespace quarn
