/*
 * Writes text elements and prefixed attributes for the story classes, and reports elements they do
 * not know.
 */
#include "schema/wordml/story_util.h"

namespace quarn {

void KivAddPrefixedAttribute(TKivWriteXML& writer, UStringView name, UStringView value) {
  // The name brings its own prefix, so the writer's attribute namespace is off for this one call
  // and then set back as found.
  bool useAttrNS = writer.UseAttrNS();
  writer.SetUseAttrNS(false);
  writer.AddAttribute(name, value);
  writer.SetUseAttrNS(useAttrNS);
}

void KivWriteStoryText(TKivWriteXML& writer, UStringView name, const UString& text, bool keepBlanks) {
  if (text.empty()) return;
  if (keepBlanks && (text.front() == u' ' || text.back() == u' '))
    KivAddPrefixedAttribute(writer, u"xml:space", u"preserve");
  writer.SimpleTextTag(name, text);
}

TKIVBase* KivReportUnknown(TKIVDocBase* owner, TKivReadXML& reader) {
  if (owner && owner->Errors()) owner->Errors()->Error(xemUnknownElement, reader.QName(), reader.Row());
  return KivSkipSink();
}

}  // namespace quarn
