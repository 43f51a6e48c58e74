#include "schema/drawing/colour_transform.h"

#include <array>
#include <cmath>
#include <string_view>

#include "xml/xml_hash.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

// The 28 transforms of EG_ColorTransform.
constexpr std::array<std::string_view, 28> kTransforms = {
    "red",     "hue",     "sat",      "inv",      "lum",      "blue",     "comp",
    "gray",    "tint",    "gamma",    "shade",    "alpha",    "green",    "redOff",
    "redMod",  "hueOff",  "hueMod",   "satOff",   "satMod",   "lumOff",   "lumMod",
    "blueOff", "blueMod", "alphaOff", "alphaMod", "greenOff", "invGamma", "greenMod"};

// Stands for an open transform element: takes its attributes (already read) and reports
// anything nested in it, which no transform has.
class TKivTransformElement : public TKIVBase {
 public:
  using TKIVBase::TKIVBase;
  TKIVBase* HandleElement(TKivReadXML& reader) override { return SkipUnknownElement(reader); }
  void AssignAttributes(TKivXMLAttributeList& /*attributes*/) override {}
};

}  // namespace

TEG_ColorTransform::TEG_ColorTransform(TKIVDocBase* owner)
    : TKIVBase(owner, 0, 0), FChild(std::make_unique<TKivTransformElement>(owner)) {}

TEG_ColorTransform::~TEG_ColorTransform() = default;

int32_t TEG_ColorTransform::Find(UStringView name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name == name) return static_cast<int32_t>(i);
  return -1;
}

void TEG_ColorTransform::GetNameValue(int32_t index, UString* name, UString* value) const {
  if (index < 0 || static_cast<size_t>(index) >= FItems.size()) {
    if (name) name->clear();
    if (value) value->clear();
    return;
  }
  if (name) *name = FItems[static_cast<size_t>(index)].Name;
  if (value) *value = FItems[static_cast<size_t>(index)].Value;
}

bool TEG_ColorTransform::HasValue(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < FItems.size() &&
         FItems[static_cast<size_t>(index)].HasValue;
}

double TEG_ColorTransform::GetAsDouble(UStringView name) const {
  int32_t i = Find(name);
  if (i < 0) return std::nan("");
  return XmlStrToIntDef(FItems[static_cast<size_t>(i)].Value, 0);
}

int32_t TEG_ColorTransform::GetAsInteger(UStringView name) const {
  int32_t i = Find(name);
  return i < 0 ? 0 : XmlStrToIntDef(FItems[static_cast<size_t>(i)].Value, 0);
}

void TEG_ColorTransform::SetAsDouble(UStringView name, double value) {
  // Halves to the even neighbour (the default rounding mode); out-of-range values are
  // clamped to 32 bits and NaN gives 0, so the stored text is always an integer.
  double r = std::nearbyint(value);
  int32_t v = std::isnan(r)        ? 0
              : r >= 2147483647.0  ? 2147483647
              : r <= -2147483648.0 ? INT32_MIN
                                   : static_cast<int32_t>(r);
  SetAsInteger(name, v);
}

void TEG_ColorTransform::SetAsInteger(UStringView name, int32_t value) {
  int32_t i = Find(name);
  UString text = XmlIntToStr(value);
  if (i < 0) {
    FItems.push_back({UString(name), std::move(text), true});
  } else {
    FItems[static_cast<size_t>(i)].Value = std::move(text);
    FItems[static_cast<size_t>(i)].HasValue = true;
  }
}

void TEG_ColorTransform::Remove(UStringView name) {
  std::erase_if(FItems, [name](const TEntry& e) { return e.Name == name; });
}

void TEG_ColorTransform::ReadAddValue(UStringView name, UStringView value) {
  FItems.push_back({UString(name), UString(value), true});
}

void TEG_ColorTransform::ReadAddFlag(UStringView name) {
  FItems.push_back({UString(name), UString(), false});
}

int32_t TEG_ColorTransform::CheckAssigned() {
  FAssigneds.Clear();
  if (!FItems.empty()) FAssigneds.Include(xaElements);
  return Count();
}

TKIVBase* TEG_ColorTransform::HandleElement(TKivReadXML& reader) {
  const std::string_view local = reader.TagView();
  const uint32_t key = reader.NameHashA(u"a:");
  for (std::string_view t : kTransforms) {
    if (KivHashA("a:") + KivHashA(t) != key || t != local) continue;
    UString name = U(t);
    TKivXMLAttributeList& a = reader.Attributes();
    // The value is the transform's only attribute, whatever its name; namespace declarations
    // are passed over.
    int32_t valueAt = -1;
    for (int32_t i = 0; i < a.Count() && valueAt < 0; ++i) {
      std::string_view n = a.IsSliced(i) ? a.RawNameView(i) : std::string_view();
      if (n.substr(0, 5) != "xmlns") valueAt = i;
    }
    if (valueAt >= 0)
      ReadAddValue(name, a.GetValues(valueAt));
    else
      ReadAddFlag(name);
    return FChild.get();
  }
  return nullptr;  // the colour element reports it
}

void TEG_ColorTransform::Write(TKivWriteXML& writer) {
  for (const TEntry& e : FItems) {
    if (e.HasValue) writer.AddAttribute(u"val", e.Value);
    writer.SimpleTag(u"a:" + e.Name);
  }
}

void TEG_ColorTransform::Clear() {
  FAssigneds.Clear();
  FItems.clear();
}

}  // namespace quarn
