// The hand-written members of the run property classes (tables/run_properties.toml).
#include "schema/wordml/run_properties.h"

namespace quarn {

// The attributes of w:shd in table order: the pattern, then the four of the pattern's colour,
// then the four of the fill. The colours live in two TCT_Color objects that are never elements
// of their own, so their fields are handed out in the order of TCT_Color's own table (value,
// theme colour, tint, shade).
void* TCT_Shd::AttrField(int32_t index) {
  if (index == 0) return &FVal;
  if (index >= 1 && index <= 4) return FColor.AttrField(index - 1);
  if (index >= 5 && index <= 8) return FFill.AttrField(index - 5);
  return nullptr;
}

void TCT_Shd::Clear() {
  FAssigneds.Clear();
  ResetAttributes(true);  // tints and shades; colours and theme colours stay, as enumerations do
  FVal = stsClear;
}

uint16_t TCT_Shd::Val() const { return FVal; }

void TCT_Shd::SetVal(uint16_t value) { FVal = value; }

TCT_Color* TCT_Shd::Color() { return &FColor; }

TCT_Color* TCT_Shd::Fill() { return &FFill; }

}  // namespace quarn
