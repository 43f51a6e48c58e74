// What every DrawingML class shares beyond the schema runtime: the adjustable-value unions,
// the strict look-up in the DrawingML name table, and the helpers generated code relies on
// (keys over a fixed prefix, ordered lists of mixed element kinds).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/object_list.h"
#include "base/ustring.h"
#include "xml/kiv_runtime.h"

namespace quarn {

// An adjustable value: an integer (an angle in 60000ths of a degree or a coordinate in EMU)
// or the name of a geometry guide.
struct TKivAdjUnion {
  UString Val2;       // the guide name, when nVal is 1
  int32_t nVal = -1;  // -1 not set, 0 integer, 1 guide name
  int32_t Val1 = 0;   // the integer, when nVal is 0
};
using TST_AdjAngle = TKivAdjUnion;
using TST_AdjCoordinate = TKivAdjUnion;

// An integer text sets Val1, any other non-empty text the guide name; an empty text changes
// nothing.
void ReadUnionTST_AdjAngle(UStringView text, TST_AdjAngle& value);
void ReadUnionTST_AdjCoordinate(UStringView text, TST_AdjCoordinate& value);
// The attribute text; empty when not set.
UString WriteUnionTST_AdjAngle(const TST_AdjAngle& value);
UString WriteUnionTST_AdjCoordinate(const TST_AdjCoordinate& value);

// How generated attribute tables read and write union fields.
extern const TKivAttrCodec KivCodec_AdjAngle;
extern const TKivAttrCodec KivCodec_AdjCoordinate;

// A font's PANOSE classification as the hexadecimal text it was read as. It is ten bytes
// (twenty digits), too wide for any integer, so it is kept as text and written back unchanged.
using TST_Panose = UString;
// Keeps hexadecimal text of any length; other text (or none) leaves the value empty.
extern const TKivAttrCodec KivCodec_HexText;

// The ordinal registered for a name in G_KIV_DrawingEnums; raises "Can not find enum \"%s\""
// when it is not registered. Readers do not use it (they report an unknown value and read on);
// it is kept for callers that want a hard failure.
int32_t StrToEnumStrict(UStringView name);

// Hash B of prefix + local without building the string.
constexpr uint32_t KivHashBWith(std::string_view prefix, std::string_view local) {
  uint32_t h = 0, m = 63689;
  for (std::string_view part : {prefix, local})
    for (char c : part) {
      h = h * m + static_cast<unsigned char>(c);
      m = m * 378551u;
    }
  return h;
}

// An owning list of child elements of several kinds in document order; each item remembers
// which of its owner's names it was read or added under.
class TKivMixedList {
 public:
  explicit TKivMixedList(TKIVDocBase* owner) : FOwner(owner) {}
  template <class T>
  T* Add(uint8_t kind) {
    T* item = new T(FOwner);
    FItems.Add(item);
    FKinds.push_back(kind);
    return item;
  }
  int32_t Count() const { return FItems.Count(); }
  TKIVBase* Items(int32_t index) const { return FItems.Items(index); }
  uint8_t KindOf(int32_t index) const;
  void Delete(int32_t index);
  void Clear();
  int32_t CheckAssigned();
  // Every item under its own name, whatever its state.
  void Write(TKivWriteXML& writer, std::span<const UStringView> names) const;

 private:
  TKIVDocBase* FOwner;
  ObjectList<TKIVBase> FItems;
  std::vector<uint8_t> FKinds;
};

}  // namespace quarn
