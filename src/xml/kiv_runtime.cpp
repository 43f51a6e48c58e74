#include "xml/kiv_runtime.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/char_pos.h"
#include "base/output_file.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"

namespace quarn {

// --- allocation ------------------------------------------------------------------------------

void* KivAllocate(size_t size, TKIVDocBase* owner) {
  if (TKivArena* arena = owner ? owner->Arena() : nullptr) return arena->Allocate(size);
  return ::operator new(size);
}

void KivFree(void* p, TKIVDocBase* owner) noexcept {
  // An object's owner never changes for good, and the owner outlives the objects it owns.
  TKivArena* arena = owner ? owner->Arena() : nullptr;
  if (arena && arena->Contains(p))
    arena->Release(p);
  else
    ::operator delete(p);
}

void* TKIVBase::operator new(size_t size) { return ::operator new(size); }

void* TKIVBase::operator new(size_t size, TKIVDocBase* owner) { return KivAllocate(size, owner); }

void TKIVBase::operator delete(TKIVBase* object, std::destroying_delete_t) {
  // The whole object's address and its owner are taken while the object is still alive.
  void* whole = dynamic_cast<void*>(object);
  TKIVDocBase* owner = object->FOwner;
  object->~TKIVBase();
  KivFree(whole, owner);
}

void TKIVBase::operator delete(void* p) noexcept { ::operator delete(p); }

void TKIVBase::operator delete(void* p, TKIVDocBase* owner) noexcept { KivFree(p, owner); }

// --- enumeration names -----------------------------------------------------------------------

void TKivEnumTable::Register(UStringView name, int32_t ordinal) { FMap.emplace(LowerCase(name), ordinal); }

void TKivEnumTable::AddEnums(std::span<const TKivEnumName> names) {
  for (const auto& n : names) Register(n.Name, n.Ordinal);
}

bool TKivEnumTable::Find(UStringView name, int32_t& ordinal) const {
  auto it = FMap.find(LowerCase(name));
  if (it == FMap.end()) return false;
  ordinal = it->second;
  return true;
}

int32_t TKivEnumTable::StrToEnum(UStringView name) const { return StrToEnumDef(name, 0); }

int32_t TKivEnumTable::StrToEnumDef(UStringView name, int32_t def) const {
  int32_t v = 0;
  return Find(name, v) ? v : def;
}

bool TKivEnumTable::TryStrToEnum(UStringView name, UStringView value, TKivEnumValues values,
                                 int32_t& result) const {
  int32_t n = 0;
  if (!Find(name, n)) return false;
  if (n < 0 || static_cast<size_t>(n) >= values.size() ||
      value != UStringView(values[static_cast<size_t>(n)]))
    return false;
  result = n;
  return true;
}

namespace {

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Compares value folded to lower case with a lower-case entry. Over UTF-8 bytes a byte of a
// character beyond ASCII compares above every ASCII unit, as that character's UTF-16 unit
// does, so both forms find the same entries (the values are ASCII).
template <class View>
int CompareFolded(View value, std::u16string_view lower) {
  size_t n = std::min(value.size(), lower.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t a = AsciiLower(
        static_cast<char16_t>(static_cast<std::make_unsigned_t<typename View::value_type>>(value[i])));
    char16_t b = lower[i];
    if (a != b) return a < b ? -1 : 1;
  }
  return value.size() == lower.size() ? 0 : value.size() < lower.size() ? -1 : 1;
}

template <class View>
int32_t FindFolded(std::span<const TKivEnumLookup> sorted, View value) {
  // Enumerations are tokens: blanks around the value do not count.
  auto blank = [](auto c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  size_t lo = 0, hi = sorted.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int c = CompareFolded(value, sorted[mid].Lower);
    if (c == 0) return sorted[mid].Ordinal;
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return -1;
}

}  // namespace

int32_t TKivEnumType::Find(UStringView value) const { return FindFolded(Sorted, value); }

int32_t TKivEnumType::Find(std::string_view utf8) const { return FindFolded(Sorted, utf8); }

namespace {

constexpr TKivEnumName kSharedEnumNames[] = {
    {u"stimAuto", 0},     {u"stimCustom", 1},   {u"stetPerspective", 0},
    {u"stetParallel", 1}, {u"stcmAuto", 0},     {u"stcmCustom", 1},
    {u"stctNone", 0},     {u"stctRect", 1},     {u"stctSegments", 2},
    {u"stctCustom", 3},   {u"steaCanvas", 0},   {u"steaOrgchart", 1},
    {u"steaRadial", 2},   {u"steaCycle", 3},    {u"steaStacked", 4},
    {u"steaVenn", 5},     {u"steaBullseye", 6}, {u"sttfT", 0},
    {u"sttfF", 1},        {u"sttfTrue", 2},     {u"sttfFalse", 3},
    {u"steView", 0},      {u"steEdit", 1},      {u"steBackwardCompatible", 2},
    {u"stftSolid", 0},    {u"stftGradient", 1}, {u"stftGradientRadial", 2},
    {u"stftTile", 3},     {u"stftPattern", 4},  {u"stftFrame", 5},
    {u"stlstab", 0},      {u"stlsspace", 1},    {u"stlsnothing", 2},
};
static_assert(std::size(kSharedEnumNames) == 33);

}  // namespace

TKivEnumTable& G_KIV_Enums() {
  static TKivEnumTable* table = [] {
    auto* t = new TKivEnumTable();  // lives for the process; modules only add to it
    t->AddEnums(kSharedEnumNames);
    return t;
  }();
  return *table;
}

int32_t StrToEnum(UStringView name) { return G_KIV_Enums().StrToEnum(name); }
int32_t StrToEnumDef(UStringView name, int32_t def) { return G_KIV_Enums().StrToEnumDef(name, def); }
bool TryStrToEnum(UStringView name, UStringView value, TKivEnumValues values, int32_t& result) {
  return G_KIV_Enums().TryStrToEnum(name, value, values, result);
}

// --- integer attributes ------------------------------------------------------------------------

namespace {

// Units of each TKivMeasure to the point.
constexpr double kUnitsPerPoint[] = {0, 20, 2, 12700};

// An integer attribute's value. A measure may also be given with a unit ("1.5cm"), read into the
// attribute's own unit. Some producers write whole quantities as decimals ("24.000000" for a
// 12-point font); such a number reads as its nearest integer, since reading it as 0 would print
// the text at no size at all. Anything else that is not an integer still reads as 0.
template <class View>
int32_t AttrIntOf(View s, TKivMeasure measure) {
  int32_t v = 0;
  if (XmlTryStrToInt(s, v)) return v;
  if (measure != kmsNone && measure < std::size(kUnitsPerPoint) &&
      XmlTryUniversalMeasure(s, kUnitsPerPoint[measure], v))
    return v;
  size_t i = 0;
  const size_t n = s.size();
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  double whole = 0;
  size_t digits = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) whole = whole * 10 + (s[i] - '0');
  if (i >= n || s[i] != '.') return 0;
  ++i;
  double frac = 0, scale = 1;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
    if (scale > 1e-12) {
      scale /= 10;
      frac += (s[i] - '0') * scale;
    }
  }
  if (i != n || digits == 0) return 0;
  const double r = std::floor(whole + frac + 0.5);
  if (r > 2147483647.0) return neg ? INT32_MIN : INT32_MAX;
  return static_cast<int32_t>(neg ? -r : r);
}

}  // namespace

// --- names as read ---------------------------------------------------------------------------

namespace {

// Takes a skipped element and everything in it; it holds no state.
class TKivSkipSink : public TKIVBase {
 public:
  TKivSkipSink() : TKIVBase(nullptr) {}
  void AssignAttributes(TKivXMLAttributeList& /*attributes*/) override {}
};

}  // namespace

TKIVBase* KivSkipSink() {
  static TKivSkipSink sink;
  return &sink;
}

bool KivIsXmlName(UStringView name) {
  // ASCII as XML's name production has it; everything beyond ASCII is let through.
  auto startChar = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0x80;
  };
  if (name.empty() || !startChar(name[0])) return false;
  for (char16_t c : name)
    if (!startChar(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'.') return false;
  return true;
}

// --- attributes by table -------------------------------------------------------------------

namespace {

bool IsTrueText(UStringView v) {
  UString l = LowerCase(v);
  return l == u"true" || l == u"1" || l == u"t";
}
bool IsFalseText(UStringView v) {
  UString l = LowerCase(v);
  return l == u"false" || l == u"0" || l == u"f";
}

uint32_t KeyOf(TKivKeyKind kind, std::string_view name) {
  return kind == kkkHashB ? KivHashB(name) : KivHashA(name);
}

std::string_view LocalOf(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

void TKIVBase::AssignAttributes(TKivXMLAttributeList& attributes) {
  const TKivAttrTable* table = AttrTable();
  if (!table) return;
  const TKivEnumTable& enums = table->Enums ? *table->Enums : G_KIV_Enums();
  bool tookOne = false;
  int32_t seen = 0;  // attributes of the element, namespace declarations left out
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    // A class of one attribute takes the first attribute of its name wherever it stands in the
    // tag: attribute order carries no meaning, and producers put attributes of their own before
    // w:val ("<w:tblStyle w:stlname=... w:val=...>"), which must not cost the element its value.
    if (table->FirstOnly && tookOne) break;
    std::string own;
    std::string_view name;
    if (attributes.IsSliced(i)) {
      name = attributes.NameView(i);
    } else {
      own = Utf16ToUtf8(attributes.GetAttributes(i));
      name = own;
    }
    // Namespace declarations are no attributes of the element (the root keeps them).
    std::string_view raw = attributes.IsSliced(i) ? attributes.RawNameView(i) : name;
    if (raw.substr(0, 5) == "xmlns" && (raw.size() == 5 || raw[5] == ':')) continue;
    ++seen;
    int32_t found = -1;
    if (table->KeyKind == kkkName) {
      for (size_t d = 0; d < table->Defs.size() && found < 0; ++d)
        if (table->Defs[d].Name == name) found = static_cast<int32_t>(d);
    } else if (table->KeyKind == kkkLocalName) {
      std::string_view local = LocalOf(name);
      for (size_t d = 0; d < table->Defs.size() && found < 0; ++d)
        if (LocalOf(table->Defs[d].Name) == local) found = static_cast<int32_t>(d);
    } else {
      // A key names an attribute only by its sum or hash: another name with the same key is
      // taken for it, as the generated dispatch does everywhere.
      uint32_t key = KeyOf(table->KeyKind, name);
      for (size_t d = 0; d < table->Defs.size() && found < 0; ++d)
        if (KeyOf(table->KeyKind, table->Defs[d].Name) == key) found = static_cast<int32_t>(d);
    }
    // A name a later edition gives the same value is read into that value's field. Looked for
    // only once the usual names missed, so the common attribute pays nothing for it.
    for (size_t a = 0; a < table->Aliases.size() && found < 0; ++a) {
      const std::string_view alias = table->Aliases[a].Name;
      const bool same = table->KeyKind == kkkName ? alias == name
                        : table->KeyKind == kkkLocalName
                            ? LocalOf(alias) == LocalOf(name)
                            : KeyOf(table->KeyKind, alias) == KeyOf(table->KeyKind, name);
      if (same) found = table->Aliases[a].Def;
    }
    if (found < 0) {
      // Such a class reports only a first attribute that is not its own, as it always did.
      if (!table->SkipUnknownNames && !(table->FirstOnly && seen > 1))
        UnknownAttribute(attributes.GetAttributes(i));
      continue;
    }
    tookOne = true;
    const TKivAttrDef& def = table->Defs[static_cast<size_t>(found)];
    void* field = AttrField(found);
    if (!field) continue;
    // Numbers and enumerations are read from the value's bytes as the reader sliced them; a
    // string is built only for the kinds that store or report one.
    const bool sliced = attributes.IsSliced(i);
    const std::string_view bytes = sliced ? attributes.ValueView(i) : std::string_view();
    if (sliced) {
      if (def.Kind == kakInt || def.Kind == kakIntDef) {
        *static_cast<int32_t*>(field) = AttrIntOf(bytes, def.Measure);
        continue;
      }
      if (def.Kind == kakHex) {
        uint32_t v = 0;
        *static_cast<uint32_t*>(field) = XmlTryHexToInt(bytes, v) ? v : 0;
        continue;
      }
      if ((def.Kind == kakEnum || def.Kind == kakEnumDef) && def.EnumType) {
        int32_t ordinal = def.EnumType->Find(bytes);
        if (ordinal >= 0 && ordinal != KIV_NOTSET_ENUM) {
          *static_cast<uint16_t*>(field) = static_cast<uint16_t>(ordinal);
          continue;
        }
        // Unknown: reported below with the strings.
      }
    }
    const UString& value = attributes.GetValues(i);
    switch (def.Kind) {
      case kakInt:
      case kakIntDef:
        *static_cast<int32_t*>(field) = AttrIntOf(UStringView(value), def.Measure);
        break;
      case kakCodec:
        if (def.Codec) def.Codec->Read(field, value);
        break;
      case kakHex:
        *static_cast<uint32_t*>(field) = static_cast<uint32_t>(XmlStrToIntDef(u"$" + value, 0));
        break;
      case kakBool:
        *static_cast<uint8_t*>(field) = IsTrueText(value) ? 1 : 0;
        break;
      case kakBoolDef:
        if (IsTrueText(value) || IsFalseText(value))
          *static_cast<bool*>(field) = IsTrueText(value);
        else if (table->ReportBadBoolean && FOwner && FOwner->Errors())  // the field keeps its value
          FOwner->Errors()->Error(xemUnknownAttributeValue, attributes.GetAttributes(i) + u"=" + value,
                                  FOwner->CurrentRow());
        break;
      case kakFloat:
        *static_cast<double*>(field) = XmlStrToFloatDef(value, 0);
        break;
      case kakString:
        *static_cast<UString*>(field) = value;
        break;
      case kakEnum:
      case kakEnumDef: {
        int32_t ordinal = 0;
        if (def.EnumType) {
          ordinal = def.EnumType->Find(value);
          if (ordinal >= 0 && ordinal != KIV_NOTSET_ENUM)
            *static_cast<uint16_t*>(field) = static_cast<uint16_t>(ordinal);
          else if (FOwner && FOwner->Errors())
            FOwner->Errors()->Error(xemUnknownAttributeValue, attributes.GetAttributes(i) + u"=" + value,
                                    FOwner->CurrentRow());
        } else if (enums.Find(UString(def.EnumPrefix) + value, ordinal) && ordinal >= 0 &&
                   static_cast<size_t>(ordinal) < def.EnumValues.size() && ordinal != KIV_NOTSET_ENUM) {
          *static_cast<uint16_t*>(field) = static_cast<uint16_t>(ordinal);
        } else if (table->UnknownEnum == kueFirst && !def.EnumValues.empty()) {
          *static_cast<uint16_t*>(field) = 0;
        } else {
          // An unregistered name is no value of the type: the field stays as it was.
          if (FOwner && FOwner->Errors())
            FOwner->Errors()->Error(xemUnknownAttributeValue, attributes.GetAttributes(i) + u"=" + value,
                                    FOwner->CurrentRow());
        }
        break;
      }
    }
  }
}

void TKIVBase::ResetAttributes() { ResetAttributes(false); }

void TKIVBase::ResetAttributes(bool keepEnumerations) {
  const TKivAttrTable* table = AttrTable();
  if (!table) return;
  for (size_t d = 0; d < table->Defs.size(); ++d) {
    const TKivAttrDef& def = table->Defs[d];
    void* field = AttrField(static_cast<int32_t>(d));
    if (!field) continue;
    if (keepEnumerations && (def.Kind == kakEnum || def.Kind == kakEnumDef ||
                             (def.Kind == kakCodec && def.Codec && def.Codec->KeptByClear)))
      continue;
    switch (def.Kind) {
      case kakInt:
        *static_cast<int32_t*>(field) = KIV_NOTSET_INT;
        break;
      case kakIntDef:
        *static_cast<int32_t*>(field) = def.Default;
        break;
      case kakCodec:
        if (def.Codec) def.Codec->Reset(field);
        break;
      case kakHex:
        *static_cast<uint32_t*>(field) = KIV_NOTSET_HEX;
        break;
      case kakBool:
        *static_cast<uint8_t*>(field) = KIV_NOTSET_BOOL;
        break;
      case kakBoolDef:
        *static_cast<bool*>(field) = def.Default != 0;
        break;
      case kakFloat:
        *static_cast<double*>(field) = KIV_NOTSET_FLOAT;
        break;
      case kakString:
        static_cast<UString*>(field)->clear();
        break;
      case kakEnum:
        *static_cast<uint16_t*>(field) = KIV_NOTSET_ENUM;
        break;
      case kakEnumDef:
        *static_cast<uint16_t*>(field) = static_cast<uint16_t>(def.Default);
        break;
    }
  }
}

namespace {

// The text to write for one attribute, or false when it is not written.
bool AttrText(const TKivAttrDef& def, void* field, UString& text) {
  switch (def.Kind) {
    case kakInt: {
      int32_t v = *static_cast<int32_t*>(field);
      if (v == KIV_NOTSET_INT && !def.Required) return false;
      text = XmlIntToStr(v);
      return true;
    }
    case kakIntDef: {
      int32_t v = *static_cast<int32_t*>(field);
      if (v == def.Default && !def.Required) return false;
      text = XmlIntToStr(v);
      return true;
    }
    case kakCodec: {
      if (!def.Codec) return false;
      if (def.Codec->Text(field, text)) return true;
      if (!def.Required) return false;
      text.clear();  // required and not set: an empty value
      return true;
    }
    case kakHex: {
      uint32_t v = *static_cast<uint32_t*>(field);
      if (v == KIV_NOTSET_HEX && !def.Required) return false;
      text = XmlIntToHexStr(v);
      return true;
    }
    case kakBool: {
      uint8_t v = *static_cast<uint8_t*>(field);
      if (v == KIV_NOTSET_BOOL && !def.Required) return false;
      text = XmlBoolToStr(v == 1);
      return true;
    }
    case kakBoolDef: {
      bool v = *static_cast<bool*>(field);
      if (v == (def.Default != 0) && !def.Required) return false;
      text = XmlBoolToStr(v);
      return true;
    }
    case kakFloat: {
      double v = *static_cast<double*>(field);
      if (std::isnan(v) && !def.Required) return false;
      text = std::isnan(v) ? UString(u"0") : XmlFloatToStr(v);
      return true;
    }
    case kakString: {
      const UString& v = *static_cast<UString*>(field);
      if (v.empty() && !def.Required) return false;
      text = v;
      return true;
    }
    case kakEnum:
    case kakEnumDef: {
      // Enumerations keep their test even when required: there is no value to write.
      uint16_t v = *static_cast<uint16_t*>(field);
      if (v == KIV_NOTSET_ENUM || v >= def.EnumValues.size()) return false;
      if (def.Kind == kakEnumDef && v == def.Default) return false;
      text = def.EnumValues[v];
      return true;
    }
  }
  return false;
}

}  // namespace

void TKIVBase::WriteAttributes(TKivWriteXML& writer) {
  const TKivAttrTable* table = AttrTable();
  if (!table) return;
  UString text;
  for (size_t d = 0; d < table->Defs.size(); ++d) {
    void* field = AttrField(static_cast<int32_t>(d));
    if (!field || !AttrText(table->Defs[d], field, text)) continue;
    std::string_view name = table->Defs[d].Name;
    if (name.find(':') != std::string_view::npos && writer.UseAttrNS() && !writer.Namespace().empty()) {
      // An attribute of another namespace (r:id) carries its own prefix, not the writer's.
      writer.SetUseAttrNS(false);
      writer.AddAttribute(U(name), text);
      writer.SetUseAttrNS(true);
    } else {
      writer.AddAttribute(U(name), text);
    }
  }
}

int32_t TKIVBase::CountAttributes() {
  const TKivAttrTable* table = AttrTable();
  if (!table) return 0;
  int32_t n = 0;
  UString text;
  if (table->CountRule == kcrRequiredAsOne)
    for (size_t d = 0; d < table->Defs.size(); ++d)
      if (table->Defs[d].Required) return 1;  // written always: the attributes count as one
  for (size_t d = 0; d < table->Defs.size(); ++d) {
    void* field = AttrField(static_cast<int32_t>(d));
    if (!field) continue;
    // Counted as set: a required attribute at its "not set" value does not count here.
    TKivAttrDef def = table->Defs[d];
    def.Required = false;
    if (AttrText(def, field, text)) ++n;
  }
  return n;
}

int32_t TKIVBase::FinishCheckAssigned(int32_t childrenSum) {
  FAssigneds.Clear();
  int32_t attrs = CountAttributes();
  if (attrs > 0) FAssigneds.Include(xaAttributes);
  int32_t content = 0;
  if (!ContentText().empty()) {
    FAssigneds.Include(xaContent);
    content = 1;
  }
  if (childrenSum > 0) FAssigneds.Include(xaElements);
  return attrs + content + childrenSum;
}

void TKIVBase::Clear() {
  FAssigneds.Clear();
  ResetAttributes();
}

TKIVBase* TKIVBase::UnknownElement(TKivReadXML& reader) {
  if (FOwner && FOwner->Errors()) FOwner->Errors()->Error(xemUnknownElement, reader.QName(), reader.Row());
  return this;
}

TKIVBase* TKIVBase::SkipUnknownElement(TKivReadXML& reader) {
  UnknownElement(reader);
  return KivSkipSink();
}

void TKIVBase::UnknownAttribute(const UString& name) {
  if (FOwner && FOwner->Errors()) FOwner->Errors()->Error(xemUnknownAttribute, name, FOwner->CurrentRow());
}

// --- child helpers ---------------------------------------------------------------------------

int32_t KivCheckChild(TKIVBase* child) {
  if (!child) return 0;
  int32_t n = child->CheckAssigned();
  return child->IsPresenceMarker() ? 1 : n;
}

void KivWriteElement(TKivWriteXML& writer, TKIVBase* item, UStringView name) {
  TKivAssigneds a = item->Assigneds();
  if (a.Contains(xaAttributes)) item->WriteAttributes(writer);
  if (a.Contains(xaContent)) writer.SetText(item->ContentText());
  if (a.Contains(xaElements)) {
    writer.BeginTag(name);
    item->Write(writer);
    writer.EndTag();
  } else {
    writer.SimpleTag(name);
  }
}

void KivWriteChild(TKivWriteXML& writer, TKIVBase* child, UStringView name) {
  if (!child) return;
  if (child->IsPresenceMarker()) {
    writer.SimpleTag(name);
    return;
  }
  if (!child->Assigned()) return;
  KivWriteElement(writer, child, name);
}

void KivWriteAlways(TKivWriteXML& writer, TKIVBase* child, UStringView name) {
  if (child && (child->Assigned() || child->IsPresenceMarker()))
    KivWriteChild(writer, child, name);
  else
    writer.SimpleTag(name);
}

// --- lists ---------------------------------------------------------------------------------

int32_t TKIVBaseObjectList::CheckAssigned() {
  int32_t n = 0;
  for (TKIVBase* item : FItems) n += KivCheckChild(item);
  FAssigned = n > 0;
  return n;
}

void TKIVBaseObjectList::RetireItems() {
  while (FItems.Count() > 0) {
    std::unique_ptr<TKIVBase> item(FItems.ExtractAt(FItems.Count() - 1));
    if (FOwner)
      FOwner->Retire(std::move(item));
    else
      item.reset();
  }
}

void TKIVBaseObjectList::Write(TKivWriteXML& writer, UStringView name) const {
  for (TKIVBase* item : FItems) KivWriteElement(writer, item, name);
}

// --- kept elements -------------------------------------------------------------------------

TKIVAnyElement::TKIVAnyElement(TKIVDocBase* owner, UString name, UString content)
    : TKIVBase(owner), FElementName(std::move(name)), FContent(std::move(content)) {}

TKIVAnyElement::~TKIVAnyElement() = default;

TKIVAnyElements* TKIVAnyElement::Create_Children() {
  if (!FChildren) FChildren = std::make_unique<TKIVAnyElements>(FOwner);
  return FChildren.get();
}

TKIVBase* TKIVAnyElement::HandleElement(TKivReadXML& reader) { return Create_Children()->Keep(reader); }

void TKIVAnyElement::AssignAttributes(TKivXMLAttributeList& attributes) {
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    UString name = attributes.AttributeAsRead(i);
    // Kept names are written back as they are: one that is no XML name would break the file.
    if (KivIsXmlName(name))
      FAttributes.Add(name, attributes.GetValues(i));
    else
      UnknownAttribute(name);
  }
}

void TKIVAnyElement::WriteElement(TKivWriteXML& writer) {
  for (int32_t i = 0; i < FAttributes.Count(); ++i)
    writer.AddAttribute(FAttributes.GetAttributes(i), FAttributes.GetValues(i));
  if (FChildren && FChildren->Count() > 0) {
    // The text read is the text after the start tag, so it is written there: written after
    // the children it would not be read back.
    if (FContent.empty())
      writer.BeginTag(FElementName);
    else
      writer.BeginTextTag(FElementName, FContent);
    FChildren->Write(writer);
    writer.EndTag();
  } else {
    writer.SetText(FContent);
    writer.SimpleTag(FElementName);
  }
}

TKIVAnyElement* TKIVAnyElements::Add(const UString& elementName, const UString& content) {
  auto* e = KivNew<TKIVAnyElement>(FOwner, elementName, content);
  FItems.Add(e);
  return e;
}

TKIVAnyElement* TKIVAnyElements::AddFrom(TKivReadXML& reader) {
  TKIVAnyElement* e = Add(reader.QNameAsRead(), reader.Text());
  e->MarkRead();
  return e;
}

TKIVBase* TKIVAnyElements::Keep(TKivReadXML& reader) {
  if (KivIsXmlName(reader.QNameAsRead())) return AddFrom(reader);
  if (FOwner && FOwner->Errors())
    FOwner->Errors()->Error(xemUnknownElement, reader.QNameAsRead(), reader.Row());
  return KivSkipSink();
}

void TKIVAnyElements::Write(TKivWriteXML& writer) const {
  if (FItems.Empty()) return;
  // The names carry their own prefixes as read.
  bool useAttrNS = writer.UseAttrNS();
  writer.PushNS(UString());
  for (TKIVAnyElement* e : FItems) e->WriteElement(writer);
  writer.PopNS();
  writer.SetUseAttrNS(useAttrNS);
}

// --- documents -----------------------------------------------------------------------------

UString TKIVDocBase::GetRId(void* object) {
  if (!FRIdEvent) throw Exception("No relationship id handler is set for this part");
  return FRIdEvent(object);
}

void TKIVRootBase::Clear() {
  TKIVBase::Clear();
  FRootAttributes.Clear();
}

void TKIVRootBase::KeepRootAttributes(TKivReadXML& reader) {
  // The document element's attributes replace any kept before, so loading twice does not
  // write every namespace declaration twice.
  FRootAttributes.Clear();
  TKivXMLAttributeList& a = reader.Attributes();
  for (int32_t i = 0; i < a.Count(); ++i) {
    // Namespace declarations and qualified attributes (mc:Ignorable) are kept; a plain
    // attribute belongs to the document element's own class, which writes it itself.
    UString name = a.AttributeAsRead(i);
    if (name != u"xmlns" && name.find(u':') == UString::npos) continue;
    if (!KivIsXmlName(name)) continue;  // written back verbatim, so it must be a name
    std::string value;
    KivAppendEscaped(value, a.GetValues(i), true);
    FRootAttributes.Add(name + u"=\"" + Utf8ToUtf16(value) + u"\"");
  }
}

void TKIVRootBase::WriteRootAttributes(TKivWriteXML& writer) const {
  if (FRootAttributes.Count() > 0) writer.SetAttributes(FRootAttributes.Text());
}

// --- alternate content ---------------------------------------------------------------------

namespace {

// Hands the elements of the branch being read to the object that was current at the
// mc:AlternateContent element, as if they were its own children.
class TKivBranch : public TKIVBase {
 public:
  explicit TKivBranch(TXPSAlternateContent* ac) : TKIVBase(nullptr), FAc(ac) {}
  TKIVBase* HandleElement(TKivReadXML& reader) override {
    TKIVBase* child = FAc->Saved()->HandleElement(reader);
    if (child && FAc->InFallback()) FAc->OfferKeptChoice(child);
    return child;
  }
  void AssignAttributes(TKivXMLAttributeList&) override {}
  void BeforeTag(TKivReadXML& reader) override { FAc->Saved()->BeforeTag(reader); }
  void AfterTag() override { FAc->Saved()->AfterTag(); }

 private:
  TXPSAlternateContent* FAc;
};

// Hands the elements of a skipped choice to the object the reader's keeper made for them.
class TKivKeptBranch : public TKIVBase {
 public:
  explicit TKivKeptBranch(TXPSAlternateContent* ac) : TKIVBase(nullptr), FAc(ac) {}
  TKIVBase* HandleElement(TKivReadXML& reader) override {
    TKIVBase* kept = FAc->KeptChoice();
    return kept ? kept->HandleElement(reader) : nullptr;
  }
  void AssignAttributes(TKivXMLAttributeList&) override {}

 private:
  TXPSAlternateContent* FAc;
};

// Takes a skipped branch and everything in it.
class TKivSink : public TKIVBase {
 public:
  TKivSink() : TKIVBase(nullptr) {}
  void AssignAttributes(TKivXMLAttributeList&) override {}
};

}  // namespace

TXPSAlternateContent::TXPSAlternateContent(TKIVReader* reader, size_t depth)
    : TKIVBase(nullptr),
      FReader(reader),
      FDepth(depth),
      FBranch(std::make_unique<TKivBranch>(this)),
      FSink(std::make_unique<TKivSink>()) {}

TXPSAlternateContent::~TXPSAlternateContent() = default;

void TXPSAlternateContent::BeginHandle(TKIVBase* current) {
  FCurrent = current;
  FInFallback = false;
  FInChoice = false;
  FFallbackKnown = -1;
  FKept.reset();
}

void TXPSAlternateContent::OfferKeptChoice(TKIVBase* AChild) {
  if (FKept) AChild->TakeSkippedChoice(std::move(FKept));
}

TKIVBase* TXPSAlternateContent::HandleElement(TKivReadXML& reader) {
  if (FInChoice || FInFallback || !FCurrent) return FSink.get();  // one branch only
  std::string_view local = reader.TagView();
  if (local == "Choice") {
    UString requires_;
    TKivXMLAttributeList& a = reader.Attributes();
    for (int32_t i = 0; i < a.Count(); ++i)
      if (NameOfQName(a.GetAttributes(i)) == u"Requires") requires_ = a.GetValues(i);
    if (!FReader->Understands(requires_)) {
      if (FReader->KeepsChoiceOnly(requires_)) {
        // Kept, never read: without a fallback to take it, the kept object is dropped unused.
        if (FKept || !FReader->ChoiceKeeper()) return FSink.get();
        FKept = FReader->ChoiceKeeper()(FCurrent);
        if (!FKept) return FSink.get();
        if (!FKeptBranch) FKeptBranch = std::make_unique<TKivKeptBranch>(this);
        return FKeptBranch.get();
      }
      if (!FReader->UnderstandsAsLastResort(requires_)) return FSink.get();
      // Looked up only for such a choice; once a block is known to have no fallback, every such
      // choice of it is read. Where it has one, the fallback is preferred only to a choice that
      // holds elements of a last-resort prefix: a choice holding none is read by this reader in
      // full and keeps what the older form of its fallback loses (an inline picture that the
      // fallback floats).
      bool usesLastResort = true;
      if (FFallbackKnown != 0) FFallbackKnown = FReader->BlockHasFallback(&usesLastResort) ? 1 : 0;
      if (FFallbackKnown != 0 && usesLastResort) {
        // The first such choice is kept when the reader asks for it; later ones are skipped.
        if (FKept || !FReader->ChoiceKeeper()) return FSink.get();
        FKept = FReader->ChoiceKeeper()(FCurrent);
        if (!FKept) return FSink.get();
        if (!FKeptBranch) FKeptBranch = std::make_unique<TKivKeptBranch>(this);
        return FKeptBranch.get();
      }
    }
    FInChoice = true;
    return FBranch.get();
  }
  if (local == "Fallback") {
    FInFallback = true;
    return FBranch.get();
  }
  return FSink.get();
}

// --- reader --------------------------------------------------------------------------------

TKIVReader::TKIVReader(TKivPErrors* errors, TKIVBase* root, TKivReaderFlavour flavour)
    : FCurrent(root),
      FRoot(root),
      FErrors(errors),
      FFlavour(flavour),
      FUnderstandAll(flavour == krfWordprocessing) {
  if (FErrors) FErrors->SetNoDuplicates(true);
}

TKIVReader::~TKIVReader() = default;

void TKIVReader::Reset() {
  FLookAheadBudget = kLookAheadBudget;
  FCurrent = FRoot;
  FStack.clear();
  FAlternates.clear();
  SetIncludeNamespace(false);
}

int64_t TKIVReader::LoadFromStream(TStream& stream) {
  Reset();
  return TKivReadXML::LoadFromStream(stream);
}

void TKIVReader::SetUnderstoodPrefixes(const std::vector<UString>& prefixes, bool all) {
  FUnderstood = prefixes;
  FUnderstandAll = all;
}

bool TKIVReader::Understands(UStringView requiredPrefixes) const {
  if (FUnderstandAll) return true;
  UString rest = Trim(requiredPrefixes);
  while (!rest.empty()) {
    UString p = SplitAtChar(u' ', rest);
    if (p.empty()) continue;
    bool known = false;
    for (const UString& u : FUnderstood) known = known || u == p;
    if (!known) return false;
  }
  return true;
}

bool TKIVReader::UnderstandsAsLastResort(UStringView requiredPrefixes) const {
  if (FLastResort.empty()) return false;
  UString rest = Trim(requiredPrefixes);
  bool any = false;
  while (!rest.empty()) {
    UString p = SplitAtChar(u' ', rest);
    if (p.empty()) continue;
    bool known = FUnderstandAll;
    for (const UString& u : FUnderstood) known = known || u == p;
    for (const UString& u : FLastResort) known = known || u == p;
    if (!known) return false;
    any = true;
  }
  return any;
}

bool TKIVReader::KeepsChoiceOnly(UStringView requiredPrefixes) const {
  if (FKeptOnly.empty()) return false;
  UString rest = Trim(requiredPrefixes);
  bool any = false;
  while (!rest.empty()) {
    UString p = SplitAtChar(u' ', rest);
    if (p.empty()) continue;
    bool kept = false, known = FUnderstandAll;
    for (const UString& u : FKeptOnly) kept = kept || u == p;
    for (const UString& u : FUnderstood) known = known || u == p;
    for (const UString& u : FLastResort) known = known || u == p;
    if (!kept && !known) return false;
    any = any || kept;
  }
  return any;
}

bool TKIVReader::BlockHasFallback(bool* AChoiceUsesLastResort) {
  // A light scan of the tags ahead: comments, CDATA sections and processing instructions are
  // stepped over, attribute values are skipped with their quotes, and only mc:AlternateContent
  // tags change the nesting, so a fallback of a nested block does not count for this one.
  const std::string_view ahead = AheadOfTag();
  bool usesLastResort = false;
  struct TTell {
    bool* Out;
    const bool& Value;
    ~TTell() {
      if (Out) *Out = Value;
    }
  } tell{AChoiceUsesLastResort, usesLastResort};
  // The bytes looked at are bounded per load, so a damaged file of many unclosed blocks cannot
  // make every block scan to its end; past the bound a fallback is assumed, as without this.
  if (ahead.empty() || FLookAheadBudget <= 0) {
    usesLastResort = true;
    return true;
  }
  auto localName = [](std::string_view AName) {
    const size_t colon = AName.find(':');
    return colon == std::string_view::npos ? AName : AName.substr(colon + 1);
  };
  // Prefixes are ASCII names; one that is not cannot match a name as written.
  std::vector<std::string> lastResort;
  for (const UString& u : FLastResort) {
    std::string a;
    for (char16_t c : u) a.push_back(c < 0x80 ? char(c) : '\0');
    lastResort.push_back(std::move(a));
  }
  auto isLastResort = [&](std::string_view AName) {
    const size_t colon = AName.find(':');
    if (colon == std::string_view::npos) return false;
    for (const std::string& p : lastResort)
      if (AName.substr(0, colon) == p) return true;
    return false;
  };
  // From the current tag (a choice of the block) to the block's end.
  size_t i = 0, n = ahead.size();
  auto tagEnd = [&](size_t AFrom, bool& ASelfClose) {
    char quote = 0;
    for (size_t k = AFrom; k < n; ++k) {
      const char c = ahead[k];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        ASelfClose = k > AFrom && ahead[k - 1] == '/';
        return k + 1;
      }
    }
    return n;
  };
  bool selfClose = false;
  i = tagEnd(0, selfClose);
  int32_t nesting = 1;
  bool inChoice = !selfClose;  // the choice being read, up to its end tag
  struct TSpend {
    int64_t& Budget;
    const size_t& At;
    ~TSpend() { Budget -= static_cast<int64_t>(At); }
  } spend{FLookAheadBudget, i};
  while (i < n) {
    const size_t lt = ahead.find('<', i);
    if (lt == std::string_view::npos || lt + 1 >= n) break;
    const std::string_view rest = ahead.substr(lt);
    if (rest.starts_with("<!--")) {
      const size_t end = ahead.find("-->", lt + 4);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      const size_t end = ahead.find("]]>", lt + 9);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    if (rest[1] == '?' || rest[1] == '!') {
      const size_t end = ahead.find('>', lt);
      i = end == std::string_view::npos ? n : end + 1;
      continue;
    }
    const bool isEnd = rest[1] == '/';
    size_t k = lt + (isEnd ? 2 : 1);
    const size_t nameStart = k;
    while (k < n && ahead[k] != '>' && ahead[k] != '/' && ahead[k] != ' ' && ahead[k] != '\t' &&
           ahead[k] != '\n' && ahead[k] != '\r')
      ++k;
    const std::string_view name = ahead.substr(nameStart, k - nameStart);
    const std::string_view local = localName(name);
    i = tagEnd(k, selfClose);
    if (isEnd) {
      if (local == "AlternateContent" && --nesting == 0) return false;
      if (nesting == 1 && local == "Choice") inChoice = false;
      continue;
    }
    if (inChoice && !usesLastResort && isLastResort(name)) usesLastResort = true;
    if (local == "AlternateContent") {
      if (!selfClose) ++nesting;
    } else if (nesting == 1 && local == "Fallback") {
      return true;
    }
  }
  return false;
}

bool TKIVReader::IsAlternateContentTag() const {
  std::string_view t = TagView();
  return t.size() >= 4 && std::memcmp(t.data(), "Alte", 4) == 0 && t == "AlternateContent";
}

void TKIVReader::BeginTag() {
  TKIVBase* cur = FCurrent;
  if (FFlavour == krfWordprocessing) {
    if (cur) cur->BeforeTag(*this);
    if (!IncludeNamespace()) ClearNamespace();
  } else if (FFlavour == krfPackage) {
    // A package part has one namespace, and a producer may bind it to any prefix
    // ("<r:Relationships xmlns:r=...>"): its elements are known by their local names.
    ClearNamespace();
  }
  FStack.push_back(cur);
  if (!cur) return;  // inside content that no object takes
  if ((FFlavour == krfDrawing || FFlavour == krfWordprocessing) && IsAlternateContentTag() &&
      !dynamic_cast<TXPSAlternateContent*>(cur)) {
    auto ac = std::make_unique<TXPSAlternateContent>(this, FStack.size());
    ac->BeginHandle(cur);
    FCurrent = ac.get();
    FAlternates.push_back(std::move(ac));
    return;
  }
  FCurrent = cur->HandleElement(*this);
  if (FCurrent && (FFlavour == krfPackage || Attributes().Count() > 0)) {
    if (FFlavour == krfWordprocessing && !IncludeNamespace()) Attributes().ClearNamespace();
    FCurrent->AssignAttributes(Attributes());
  }
}

void TKIVReader::EndTag() {
  if (FStack.empty()) throw Exception(Format(u"XML error: end tag \"%s\" without an open element", QName()));
  size_t depth = FStack.size();
  FCurrent = FStack.back();
  FStack.pop_back();
  if (FCurrent) FCurrent->AfterTag();
  while (!FAlternates.empty() && FAlternates.back()->Depth() >= depth) FAlternates.pop_back();
  if (FOnEndTag) FOnEndTag(*this);
}

// --- part documents ------------------------------------------------------------------------

TKIVPartDocument::TKIVPartDocument(TKivReaderFlavour flavour)
    : FErrorsOwned(std::make_unique<TKivPErrors>()), FFlavour(flavour) {
  FErrors = FErrorsOwned.get();
  // A part document's tree lives and dies with it: its objects come from one arena.
  UseArena();
}

TKIVPartDocument::~TKIVPartDocument() {
  // Root first (objects may refer to the reader's state while they go), then the reader; the
  // error sink goes last with the members.
  FRoot.reset();
  FReader.reset();
}

void TKIVPartDocument::SetRoot(std::unique_ptr<TKIVBase> root) {
  FReader.reset();
  FRoot = std::move(root);
  FReader = std::make_unique<TKIVReader>(FErrorsOwned.get(), FRoot.get(), FFlavour);
}

int64_t TKIVPartDocument::LoadFromStream(TStream& stream) {
  if (!FReader) throw Exception("Part document has no root object");
  return FReader->LoadFromStream(stream);
}

int64_t TKIVPartDocument::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
  return LoadFromStream(f);
}

void TKIVPartDocument::SaveToStream(TStream& stream) {
  if (!FRoot) throw Exception("Part document has no root object");
  // A fresh writer per save: a document can be saved any number of times.
  TKivWriteXML writer;
  PrepareWriter(writer);
  writer.SaveToStream(stream);
  FRoot->CheckAssigned();
  FRoot->Write(writer);
}

void TKIVPartDocument::SaveToFile(const std::string& fileName) {
  TQuarnOutputFile out(fileName);
  SaveToStream(out.Stream());
  out.Commit();
}

}  // namespace quarn
