// Small helpers shared by the worksheet-function files.
#pragma once

#include <cmath>
#include <cstdint>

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

}  // namespace quarn
