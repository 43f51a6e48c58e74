// Integer lists with a comma-separated text form (shape adjust values), and name/value
// parameters parsed from field instructions and report field parameters.
#pragma once

#include <cstdint>
#include <vector>

#include "base/object_list.h"
#include "base/ustring.h"

namespace quarn {

// Marks an item of the text form that holds no value.
inline constexpr int32_t QuarnIntegerListEmpty = 0x70000000;

class TQuarnIntegerList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Add(int32_t AValue) { FItems.push_back(AValue); }
  void Assign(const TQuarnIntegerList& AList);
  void Clear() { FItems.clear(); }
  void Delete(int32_t AIndex);
  // Checked access; raises EListError.
  int32_t Items(int32_t AIndex) const;
  void SetItems(int32_t AIndex, int32_t AValue);
  int32_t operator[](int32_t AIndex) const { return Items(AIndex); }
  // Appends AValue until the list holds at least ASize items.
  void SetMinSize(int32_t ASize, int32_t AValue);
  // "1,2,3"; empty for an empty list.
  UString AsString() const;
  // Items split at commas; an empty item is QuarnIntegerListEmpty, a text that is not a number
  // 0; a trailing comma adds nothing.
  void SetAsString(UStringView AText);

 private:
  std::vector<int32_t> FItems;
};

class TQuarnParameter {
 public:
  TQuarnParameter() = default;
  TQuarnParameter(UString AParam, UString AValue) : FParam(std::move(AParam)), FValue(std::move(AValue)) {}
  // The switch or parameter name; empty for a positional argument.
  const UString& Param() const { return FParam; }
  void SetParam(const UString& AValue) { FParam = AValue; }
  const UString& Value() const { return FValue; }
  void SetValue(const UString& AValue) { FValue = AValue; }

 private:
  UString FParam;
  UString FValue;
};

class TQuarnParameterList : public ObjectList<TQuarnParameter> {
 public:
  TQuarnParameterList() : ObjectList<TQuarnParameter>(true) {}

  // Appends a parameter whose value loses one pair of enclosing quotes.
  TQuarnParameter* Add(const UString& AParam, const UString& AValue);
  // Report-style parameters: items opened by a marker (ParamStart2 when it occurs, else
  // ParamStart1), each "name<ValueSep>value".
  void Assign(UStringView AText);
  // A field instruction's switches and positional arguments (the field name is dropped).
  void AssignField(UStringView AText);
  // The first parameter named AParam ignoring case; its value is returned in lower case.
  bool Find(UStringView AParam, UString& AValue) const;
  // True when a parameter named exactly "*" has the value AValue ignoring case.
  bool FindAsteriks(UStringView AValue) const;

  const UString& ParamStart1() const { return FParamStart1; }
  void SetParamStart1(const UString& AValue) { FParamStart1 = AValue; }
  const UString& ParamStart2() const { return FParamStart2; }
  void SetParamStart2(const UString& AValue) { FParamStart2 = AValue; }
  const UString& ValueSep() const { return FValueSep; }
  void SetValueSep(const UString& AValue) { FValueSep = AValue; }

 private:
  UString FParamStart1 = u"*";
  UString FParamStart2 = u"\\*";
  UString FValueSep = u":";
};

}  // namespace quarn
