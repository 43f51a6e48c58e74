/*
 * Writes a toggle element, with its attributes only when its value is set and not on.
 */
#include "schema/wordml/toggle.h"

#include "schema/wordml/values.h"

namespace quarn {

void KivWriteToggle(TKivWriteXML& writer, TCT_OnOff* onOff, UStringView name) {
  if (!onOff) return;
  if (onOff->Val() != KIV_NOTSET_ENUM && !onOff->GetIsOn()) onOff->WriteAttributes(writer);
  writer.SimpleTag(name);
}

}  // namespace quarn
