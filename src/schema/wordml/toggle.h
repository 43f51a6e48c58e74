// The writer of the run properties' toggles (w:b, w:i, w:caps ...). Every generated header of
// the family includes this one, so it needs no generated class but a declaration.
#pragma once

#include "base/ustring.h"
#include "xml/xml_writer.h"

namespace quarn {

class TCT_OnOff;

// Writes one toggle as an empty element named name: bare when it is on (or its value is not
// set), otherwise with w:val as it was read or set ("false", "off", "0"). Nothing for nullptr.
void KivWriteToggle(TKivWriteXML& writer, TCT_OnOff* onOff, UStringView name);

}  // namespace quarn
