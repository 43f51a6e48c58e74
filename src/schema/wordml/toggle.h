// The writer of the run properties' toggles (w:b, w:i, w:caps ...).
#pragma once

#include "schema/wordml/values.h"

namespace quarn {

// Writes one toggle as an empty element named name: bare when it is on (or its value is not
// set), otherwise with w:val as it was read or set ("false", "off", "0"). Nothing for nullptr.
void KivWriteToggle(TKivWriteXML& writer, TCT_OnOff* onOff, UStringView name);

}  // namespace quarn
