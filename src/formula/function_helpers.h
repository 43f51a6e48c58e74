// Small helpers shared by the worksheet-function files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "formula/value_stack.h"

namespace quarn {

// Argument AIndex of a call (0 = the first argument), read in place after SetResult. Functions
// that walk their arguments from the first use it so that the leftmost error wins, as it does
// for the operators.
inline const TXLSFormulaValue& ArgAt(TValueStack& S, int32_t AArgCount, int32_t AIndex) {
  return S.PeekResRef(AArgCount - 1 - AIndex);
}

// Marks all arguments of a call read with ArgAt as consumed.
inline void FinishArgs(TValueStack& S, int32_t AArgCount) {
  for (int32_t i = 0; i < AArgCount; ++i) S.SkipRes();
}

// A number, or #NUM! where the result is not finite (overflow, a domain error of the library).
inline void PushNumber(TValueStack& S, double AValue) {
  if (std::isfinite(AValue))
    S.Push(AValue);
  else
    S.Push(errNum);
}

// PERCENTILE's result, which QUARTILE gives at quarters: the numbers of the remaining arguments
// at fraction AK (0 to 1) of their sorted order, interpolated linearly between neighbours;
// #NUM! for a fraction outside 0..1 or no numbers.
inline void PushPercentile(TValueStack& S, double AK) {
  std::vector<double> v;
  if (!S.DoCollectValues(v)) return;
  if (AK < 0 || AK > 1 || v.empty()) return S.Push(errNum);
  std::sort(v.begin(), v.end());
  const double r = (static_cast<double>(v.size()) - 1) * AK;
  const size_t i = static_cast<size_t>(std::floor(r));
  if (i + 1 >= v.size() || r == std::floor(r)) return S.Push(v[i]);
  S.Push(v[i] + (r - static_cast<double>(i)) * (v[i + 1] - v[i]));
}

}  // namespace quarn
