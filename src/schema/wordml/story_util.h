// Small writing and reporting steps the hand-written story classes share.
#pragma once

#include "xml/kiv_runtime.h"
#include "xml/xml_writer.h"

namespace quarn {

// An element whose content is text, written when the text is not empty. With keepBlanks a text
// that begins or ends with a space (U+0020) gets xml:space="preserve", so readers keep it.
void KivWriteStoryText(TKivWriteXML& writer, UStringView name, const UString& text, bool keepBlanks);
// An attribute of another namespace (xml:space, r:id), written under its own prefix.
void KivAddPrefixedAttribute(TKivWriteXML& writer, UStringView name, UStringView value);
// "Unknown Element" for the tag the reader stands on; the content goes nowhere.
TKIVBase* KivReportUnknown(TKIVDocBase* owner, TKivReadXML& reader);

}  // namespace quarn
