// The colour transforms of a DrawingML colour (alpha, tint, lumMod ...): an ordered list of
// name and value entries, read from and written as the empty elements a:alpha val="50000" ...
#pragma once

#include <cstdint>
#include <vector>

#include "xml/kiv_runtime.h"

namespace quarn {

class TEG_ColorTransform : public TKIVBase {
 public:
  explicit TEG_ColorTransform(TKIVDocBase* owner);
  ~TEG_ColorTransform() override;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Index of the first entry of that name (case-sensitive), or -1.
  int32_t Find(UStringView name) const;
  // Name and value of entry index; either may be null.
  void GetNameValue(int32_t index, UString* name, UString* value) const;
  // True when the entry was read with a value (or set by code); the transforms without an
  // attribute (comp, inv, gray, gamma, invGamma) have none and are written without one.
  bool HasValue(int32_t index) const;
  // NaN when absent; otherwise the value as a decimal integer (0 when it is none).
  double GetAsDouble(UStringView name) const;
  // 0 when absent or not an integer.
  int32_t GetAsInteger(UStringView name) const;
  // Rounds to the nearest integer (halves to even) and replaces the first entry of that name,
  // or appends one.
  void SetAsDouble(UStringView name, double value);
  void SetAsInteger(UStringView name, int32_t value);
  // Removes every entry of that name.
  void Remove(UStringView name);
  // Appends an entry, even when the name is present already.
  void ReadAddValue(UStringView name, UStringView value);
  // Appends a transform that carries no value.
  void ReadAddFlag(UStringView name);

  int32_t CheckAssigned() override;
  // Every child of a colour element comes here: a known transform is stored, anything else
  // is reported. The returned object takes the child's attributes and nested content.
  TKIVBase* HandleElement(TKivReadXML& reader) override;
  void AssignAttributes(TKivXMLAttributeList& /*attributes*/) override {}
  void Write(TKivWriteXML& writer) override;
  void Clear() override;

 private:
  struct TEntry {
    UString Name;
    UString Value;
    bool HasValue;
  };
  std::vector<TEntry> FItems;
  std::unique_ptr<TKIVBase> FChild;  // takes the transform element while it is open
};

}  // namespace quarn
