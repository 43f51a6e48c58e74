/*
 * Parses delimited text into typed items and prints the items back, for numbers, booleans,
 * date-times and names from a table. Parsing replaces the old content: the list is cleared, then
 * tokens are split off one at a time and either stored or reported through the error event and
 * skipped, so one bad token doesn't lose the good ones. Writing goes the other way, through
 * GetDelimitedText for one element or GetAsString for an element per item.
 */
#include "xml/kiv_lists.h"

#include "base/char_pos.h"
#include "base/exception.h"
#include "base/format.h"
#include "xml/xml_utils.h"
#include "xml/xml_writer.h"

namespace quarn {

int32_t KivListIntFromText(const UString& text) {
  int32_t v = 0;
  if (!XmlTryStrToInt(text, v)) throw EConvertError(Format(u"'%s' is not a valid integer value", text));
  return v;
}

template <class T>
void TItemKivList<T>::SetDelimitedText(const UString& value) {
  Clear();
  UString rest = value;
  while (!rest.empty()) {
    UString token = SplitAtChar(FDelimiter, rest);
    T v{};
    if (Traits::TryToken(token, v))
      FItems.push_back(v);
    else
      ReportError();
  }
}

// The template body above is visible only in this file, so an item type without a line here fails
// to link. The double line serves both TFloatKivList and TExtendedKivList.
template class TItemKivList<int32_t>;
template class TItemKivList<uint32_t>;
template class TItemKivList<double>;
template class TItemKivList<bool>;

void TBaseKivList::Write(TKivWriteXML& writer, const UString& name) const {
  UString text = GetDelimitedText();
  if (!text.empty()) writer.SimpleTextTag(name, text);
}

void TBaseKivList::WriteElements(TKivWriteXML& writer, const UString& name) const {
  // The item form can differ from the delimited one: a boolean gives "true" here but "True" in
  // Write, and an enumeration name keeps its prefix here.
  for (int32_t i = 0; i < Count(); ++i) writer.SimpleTextTag(name, GetAsString(i));
}

// --- date-time list ------------------------------------------------------------------------

int32_t TTDateTimeKivList::Add(TDateTime value) {
  FItems.push_back(value);
  return Count() - 1;
}

int32_t TTDateTimeKivList::Add(const UString& text) { return Add(XmlStrToDateTime(text)); }

TDateTime TTDateTimeKivList::Items(int32_t index) const {
  if (index < 0 || index >= Count()) ThrowListIndexError(index);
  return FItems[static_cast<size_t>(index)];
}

UString TTDateTimeKivList::GetAsString(int32_t index) const { return XmlDateTimeToStr(Items(index)); }

void TTDateTimeKivList::SetAsString(int32_t index, const UString& value) {
  // Called only for its range check, which must come before the unchecked access below.
  Items(index);
  FItems[static_cast<size_t>(index)] = XmlStrToDateTime(value);
}

UString TTDateTimeKivList::GetDelimitedText() const {
  UString r;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i) r.push_back(u' ');
    r += XmlDateTimeToStr(FItems[i]);
  }
  return r;
}

void TTDateTimeKivList::SetDelimitedText(const UString& value) {
  Clear();
  UString rest = value;
  while (!rest.empty()) {
    UString token = SplitAtChar(FDelimiter, rest);
    TDateTime v = 0;
    if (XmlTryStrToDateTime(token, v))
      FItems.push_back(v);
    else
      ReportError();
  }
}

// --- enumeration list ------------------------------------------------------------------------

size_t TEnumKivList::Check(int32_t index) const {
  if (index < 0 || index >= Count()) ThrowListIndexError(index);
  return static_cast<size_t>(index);
}

int32_t TEnumKivList::Add(int32_t) { throw Exception("Not implemented"); }

int32_t TEnumKivList::Add(const UString& name) {
  // A missing table counts as an unknown name, so FEnums is not null past the check below.
  int32_t i = FEnums ? FEnums->IndexOf(name) : -1;
  if (i < 0) {
    ReportError();
    return -1;
  }
  // Keeping the name's index beside its value lets the text be printed without a reverse search;
  // the table's order must not change while items exist.
  FItems.push_back({static_cast<int32_t>(FEnums->Tag(i)), i});
  return Count() - 1;
}

int32_t TEnumKivList::Items(int32_t index) const { return FItems[Check(index)].Value; }

UString TEnumKivList::GetAsString(int32_t index) const { return (*FEnums)[FItems[Check(index)].NameIndex]; }

void TEnumKivList::SetAsString(int32_t index, const UString& value) {
  size_t k = Check(index);
  int32_t i = FEnums ? FEnums->IndexOf(value) : -1;
  if (i < 0) {
    ReportError();
    return;
  }
  FItems[k] = {static_cast<int32_t>(FEnums->Tag(i)), i};
}

UString TEnumKivList::GetDelimitedText() const {
  UString r;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i) r.push_back(u' ');
    // The clamp keeps substr within a name shorter than the prefix, which then prints as empty.
    r += (*FEnums)[FItems[i].NameIndex].substr(
        std::min(FPrefix.size(), (*FEnums)[FItems[i].NameIndex].size()));
  }
  return r;
}

void TEnumKivList::SetDelimitedText(const UString& value) {
  Clear();
  UString rest = value;
  while (!rest.empty()) {
    UString token = SplitAtChar(FDelimiter, rest);
    // Puts back the prefix that printing cuts off: with prefix "ab", token "On" is looked up as
    // "abOn". An empty token is reported, not looked up as the bare prefix.
    int32_t i = (FEnums && !token.empty()) ? FEnums->IndexOf(FPrefix + token) : -1;
    if (i < 0)
      ReportError();
    else
      FItems.push_back({static_cast<int32_t>(FEnums->Tag(i)), i});
  }
}

// --- string list ---------------------------------------------------------------------------

UString TStringKivList::Text() const {
  UString r;
  for (const UString& s : FItems) r += s + u"\r\n";
  return r;
}

}  // namespace quarn
