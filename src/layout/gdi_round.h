// The one rounding rule of layout and drawing: every "rounded" value goes through QuarnRound,
// every "truncated" one through QuarnTrunc. Both saturate at the 32-bit range and map NaN to 0,
// so a hostile size can never turn into undefined behaviour in an integer conversion.
#pragma once
#include <cmath>
#include <cstdint>

namespace quarn {

namespace gdi_round_detail {
inline int32_t Saturate(double AValue) {
  if (std::isnan(AValue)) return 0;
  if (AValue >= 2147483647.0) return 2147483647;
  if (AValue <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(AValue);
}
}  // namespace gdi_round_detail

// Nearest integer, halves to even (the default floating-point rounding mode).
inline int32_t QuarnRound(double AValue) { return gdi_round_detail::Saturate(std::nearbyint(AValue)); }
// Towards zero.
inline int32_t QuarnTrunc(double AValue) { return gdi_round_detail::Saturate(std::trunc(AValue)); }
// A double that is finite, else AFallback.
inline double QuarnFinite(double AValue, double AFallback = 0) {
  return std::isfinite(AValue) ? AValue : AFallback;
}

}  // namespace quarn
