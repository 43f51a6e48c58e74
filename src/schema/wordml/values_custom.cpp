// The hand-written members of the value classes (tables/values.toml).
#include "schema/wordml/values.h"

namespace quarn {

bool TCT_OnOff::GetIsOn() const { return FVal == stooTrue || FVal == stooOn || FVal == stoo1; }

void TCT_OnOff::SetIsOn(bool value) { FVal = value ? stooOn : stooOff; }

}  // namespace quarn
