#include "schema/drawing/frame.h"

#include "base/exception.h"
#include "base/format.h"
#include "schema/drawing/enums.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

void ReadUnion(UStringView text, TKivAdjUnion& value) {
  int32_t v = 0;
  if (XmlTryStrToInt(text, v)) {
    value.Val1 = v;
    value.nVal = 0;
  } else if (!text.empty()) {
    value.Val2 = UString(text);
    value.nVal = 1;
  }
}

UString WriteUnion(const TKivAdjUnion& value) {
  if (value.nVal == 0) return XmlIntToStr(value.Val1);
  if (value.nVal == 1) return value.Val2;
  return UString();
}

void CodecReset(void* field) { *static_cast<TKivAdjUnion*>(field) = TKivAdjUnion(); }
void CodecRead(void* field, UStringView text) { ReadUnion(text, *static_cast<TKivAdjUnion*>(field)); }
bool CodecText(const void* field, UString& text) {
  const auto& u = *static_cast<const TKivAdjUnion*>(field);
  if (u.nVal < 0 || u.nVal > 1) return false;
  text = WriteUnion(u);
  return true;
}

void HexReset(void* field) { static_cast<UString*>(field)->clear(); }
void HexRead(void* field, UStringView text) {
  auto& value = *static_cast<UString*>(field);
  value.clear();
  for (char16_t c : text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return;
  value = UString(text);
}
bool HexText(const void* field, UString& text) {
  const auto& value = *static_cast<const UString*>(field);
  if (value.empty()) return false;
  text = value;
  return true;
}

}  // namespace

void ReadUnionTST_AdjAngle(UStringView text, TST_AdjAngle& value) { ReadUnion(text, value); }
void ReadUnionTST_AdjCoordinate(UStringView text, TST_AdjCoordinate& value) { ReadUnion(text, value); }
UString WriteUnionTST_AdjAngle(const TST_AdjAngle& value) { return WriteUnion(value); }
UString WriteUnionTST_AdjCoordinate(const TST_AdjCoordinate& value) { return WriteUnion(value); }

const TKivAttrCodec KivCodec_AdjAngle{CodecReset, CodecRead, CodecText};
const TKivAttrCodec KivCodec_AdjCoordinate{CodecReset, CodecRead, CodecText};
const TKivAttrCodec KivCodec_HexText{HexReset, HexRead, HexText};

int32_t StrToEnumStrict(UStringView name) {
  int32_t ordinal = 0;
  if (!G_KIV_DrawingEnums().Find(name, ordinal))
    throw Exception(Format(u"Can not find enum \"%s\"", UString(name)));
  return ordinal;
}

uint8_t TKivMixedList::KindOf(int32_t index) const {
  (void)FItems.Items(index);  // checks the index
  return FKinds[static_cast<size_t>(index)];
}

void TKivMixedList::Delete(int32_t index) {
  FItems.Delete(index);
  FKinds.erase(FKinds.begin() + index);
}

void TKivMixedList::Clear() {
  FItems.Clear();
  FKinds.clear();
}

int32_t TKivMixedList::CheckAssigned() {
  int32_t n = 0;
  for (TKIVBase* item : FItems) n += KivCheckChild(item);
  return n;
}

void TKivMixedList::Write(TKivWriteXML& writer, std::span<const UStringView> names) const {
  for (int32_t i = 0; i < FItems.Count(); ++i) {
    uint8_t kind = FKinds[static_cast<size_t>(i)];
    if (kind < names.size()) KivWriteAlways(writer, FItems.Items(i), names[kind]);
  }
}

}  // namespace quarn
