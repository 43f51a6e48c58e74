// List-typed XML values: a whitespace-separated attribute value or element text parsed into
// typed items and written back, and the string list that carries a root element's raw
// attribute text (namespace declarations) from a read to the next write.
#pragma once

#include <cstdint>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "base/exception.h"
#include "base/number_utils.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "xml/xml_utils.h"

namespace quarn {

class TKivWriteXML;

class TBaseKivList {
 public:
  virtual ~TBaseKivList() = default;

  virtual UString GetAsString(int32_t index) const = 0;
  virtual void SetAsString(int32_t index, const UString& value) = 0;
  virtual void SetDelimiter(UChar value) { FDelimiter = value; }
  virtual UString GetDelimitedText() const = 0;
  virtual void SetDelimitedText(const UString& value) = 0;
  virtual int32_t Count() const = 0;
  virtual void Clear() = 0;

  UChar Delimiter() const { return FDelimiter; }
  UString DelimitedText() const { return GetDelimitedText(); }
  const Event<void(TBaseKivList*)>& OnError() const { return FErrorEvent; }
  void SetOnError(Event<void(TBaseKivList*)> ev) { FErrorEvent = std::move(ev); }

  // One element whose text is DelimitedText; nothing when that text is empty.
  void Write(TKivWriteXML& writer, const UString& name) const;
  // One element per item.
  void WriteElements(TKivWriteXML& writer, const UString& name) const;

 protected:
  void ReportError() {
    if (FErrorEvent) FErrorEvent(this);
  }
  UChar FDelimiter = u' ';
  Event<void(TBaseKivList*)> FErrorEvent;
};

// Conversion rules of one item type: Add(text) and SetAsString, the text of an item, its form
// in a delimited text, and the token test of SetDelimitedText.
template <class T>
struct TKivListTraits;

// The decimal integer of text; raises EConvertError "'%s' is not a valid integer value".
int32_t KivListIntFromText(const UString& text);

template <>
struct TKivListTraits<int32_t> {
  static int32_t FromText(const UString& t) { return KivListIntFromText(t); }
  static UString ToText(int32_t v) { return XmlIntToStr(v); }
  static UString ToDelimited(int32_t v) { return XmlIntToStr(v); }
  static bool TryToken(const UString& t, int32_t& v) { return XmlTryStrToInt(t, v); }
};

template <>
struct TKivListTraits<uint32_t> {
  static uint32_t FromText(const UString& t) { return static_cast<uint32_t>(KivListIntFromText(t)); }
  static UString ToText(uint32_t v) { return XmlIntToStr(v); }
  static UString ToDelimited(uint32_t v) { return XmlIntToStr(v); }
  static bool TryToken(const UString& t, uint32_t& v) { return XmlTryStrToInt(t, v); }
};

template <>
struct TKivListTraits<double> {
  static double FromText(const UString& t) { return XmlStrToFloat(t); }
  static UString ToText(double v) { return XmlFloatToStr(v); }
  static UString ToDelimited(double v) { return XmlFloatToStr(v); }
  static bool TryToken(const UString& t, double& v) { return XmlTryStrToFloat(t, v); }
};

template <>
struct TKivListTraits<bool> {
  static bool FromText(const UString& t) { return XmlStrToBool(t); }
  static UString ToText(bool v) { return v ? u"true" : u"false"; }
  static UString ToDelimited(bool v) { return v ? u"True" : u"False"; }
  static bool TryToken(const UString& t, bool& v) { return XmlTryStrToBool(t, v); }
};

// A list of typed cells with the shared parse and print rules.
template <class T>
class TItemKivList : public TBaseKivList {
 public:
  using Traits = TKivListTraits<T>;
  int32_t Count() const override { return static_cast<int32_t>(FItems.size()); }
  void Clear() override { FItems.clear(); }
  int32_t Add(T value) {
    FItems.push_back(value);
    return Count() - 1;
  }
  // Converts the text as the item type's conversion does (which may raise).
  int32_t Add(const UString& text) { return Add(Traits::FromText(text)); }
  int32_t Add(const char16_t* text) { return Add(UString(text)); }
  T Items(int32_t index) const { return FItems[Check(index)]; }
  UString GetAsString(int32_t index) const override { return Traits::ToText(FItems[Check(index)]); }
  void SetAsString(int32_t index, const UString& value) override {
    FItems[Check(index)] = Traits::FromText(value);
  }
  UString GetDelimitedText() const override {
    UString r;
    for (size_t i = 0; i < FItems.size(); ++i) {
      if (i) r.push_back(u' ');
      r += Traits::ToDelimited(FItems[i]);
    }
    return r;
  }
  void SetDelimitedText(const UString& value) override;

 protected:
  size_t Check(int32_t index) const {
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    return static_cast<size_t>(index);
  }
  std::vector<T> FItems;
};

class TIntegerKivList : public TItemKivList<int32_t> {};
class TLongwordKivList : public TItemKivList<uint32_t> {};
class TFloatKivList : public TItemKivList<double> {};
class TExtendedKivList : public TItemKivList<double> {};
class TTDateTimeKivList : public TBaseKivList {
 public:
  int32_t Count() const override { return static_cast<int32_t>(FItems.size()); }
  void Clear() override { FItems.clear(); }
  int32_t Add(TDateTime value);
  int32_t Add(const UString& text);  // the locale's date-time syntax, 0 on bad text
  TDateTime Items(int32_t index) const;
  UString GetAsString(int32_t index) const override;
  void SetAsString(int32_t index, const UString& value) override;
  UString GetDelimitedText() const override;
  void SetDelimitedText(const UString& value) override;

 private:
  std::vector<TDateTime> FItems;
};
class TBooleanKivList : public TItemKivList<bool> {};

// Enumeration items looked up in a name table whose names carry a prefix and whose objects
// hold the values. The table must outlive the list.
class TEnumKivList : public TBaseKivList {
 public:
  TEnumKivList(const TStringList* enums, UString prefix) : FEnums(enums), FPrefix(std::move(prefix)) {}
  int32_t Count() const override { return static_cast<int32_t>(FItems.size()); }
  void Clear() override { FItems.clear(); }
  [[noreturn]] int32_t Add(int32_t value);
  // Looks the name up as given (prefix included); an unknown name is reported and ignored.
  int32_t Add(const UString& name);
  int32_t Items(int32_t index) const;
  UString GetAsString(int32_t index) const override;
  void SetAsString(int32_t index, const UString& value) override;
  UString GetDelimitedText() const override;
  void SetDelimitedText(const UString& value) override;

 private:
  struct Item {
    int32_t Value;
    int32_t NameIndex;
  };
  size_t Check(int32_t index) const;
  const TStringList* FEnums;
  UString FPrefix;
  std::vector<Item> FItems;
};

class TStringKivList : public TBaseKivList {
 public:
  UString GetAsString(int32_t index) const override { return FItems[index]; }
  void SetAsString(int32_t index, const UString& value) override { FItems.SetStrings(index, value); }
  void SetDelimiter(UChar value) override { FDelimiter = value; }
  UString GetDelimitedText() const override { return FItems.DelimitedText(FDelimiter, u'"'); }
  void SetDelimitedText(const UString& value) override {
    FItems.Clear();
    FItems.SetDelimitedText(value, FDelimiter, u'"', true);
  }
  int32_t Count() const override { return FItems.Count(); }
  void Clear() override { FItems.Clear(); }
  int32_t Add(const UString& value) { return FItems.Add(value); }
  // Appends name="value" with a trailing blank, ready to be written as raw attribute text.
  int32_t AddNameValue(const UString& name, const UString& value) {
    return Add(name + u"=\"" + value + u"\" ");
  }
  int32_t IndexOf(UStringView value) const { return FItems.IndexOf(value); }
  const UString& Items(int32_t index) const { return FItems[index]; }
  // Every item followed by CR LF.
  UString Text() const;

 private:
  TStringList FItems;
};

}  // namespace quarn
