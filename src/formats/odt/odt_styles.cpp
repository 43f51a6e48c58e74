#include "formats/odt/odt_styles.h"

#include <array>
#include <cmath>

#include "base/number_utils.h"
#include "xml/xml_utils.h"
#include "xml/xml_reader.h"

namespace quarn {

namespace {

struct UnitFactor {
  UStringView Unit;
  double PointsPer;
};

// Points per unit; px at the CSS resolution of 96 per inch.
constexpr std::array<UnitFactor, 6> kUnits = {
    {{u"cm", 72.0 / 2.54}, {u"mm", 72.0 / 25.4}, {u"in", 72.0}, {u"pt", 1.0}, {u"pc", 12.0}, {u"px", 0.75}}};

// "#RRGGBB" only: ODF writes colours no other way.
bool ParseColor(UStringView AText, uint32_t& AColor) {
  UString t = Trim(AText);
  if (t.size() != 7 || t[0] != u'#') return false;
  int32_t v = XmlStrHexToIntDef(t, -1);
  if (v < 0) return false;
  AColor = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

bool QuarnOdfSizeToPoints(UStringView AText, double& APoints) {
  UString t = Trim(AText);
  size_t n = 0;
  while (n < t.size() && ((t[n] >= u'0' && t[n] <= u'9') || t[n] == u'.' || (n == 0 && t[n] == u'-'))) ++n;
  double v = 0;
  if (n == 0 || !XmlTryStrToFloat(UStringView(t).substr(0, n), v)) return false;
  UStringView unit = UStringView(t).substr(n);
  for (const UnitFactor& u : kUnits) {
    if (unit == u.Unit) {
      APoints = v * u.PointsPer;
      return std::isfinite(APoints);
    }
  }
  return false;
}

void TQuarnXmlProp::Assign(UStringView AText) {
  double number = 0;
  switch (FKind) {
    case axpkString:
      FString = UString(AText);
      FAssigned = true;
      return;
    case axpkColor: {
      uint32_t c = 0;
      FAssigned = ParseColor(AText, c);
      FColor = FAssigned ? c : 0;
      return;
    }
    case axpkFloat:
      FAssigned = XmlTryStrToFloat(Trim(AText), number);
      break;
    case axpkSize:
      FAssigned = QuarnOdfSizeToPoints(AText, number);
      // Kept as written too: a relative size ("130%") has no points of its own, only of the
      // size it scales.
      FString = UString(AText);
      break;
    case axpkInteger: {
      const int32_t v = StrToIntDef(Trim(AText), INT32_MIN);
      FAssigned = v != INT32_MIN;
      number = v;
      break;
    }
  }
  // The numeric kinds: a text that does not read leaves no number behind.
  FNumber = FAssigned ? number : 0;
}

void TQuarnXmlProps::Add(UStringView AQName, TQuarnXmlPropKind AKind) {
  FItems.push_back(std::make_unique<TQuarnXmlProp>(UString(AQName), AKind));
}

void TQuarnXmlProps::Assign(TKivXMLAttributeList& AAttributes) {
  for (int32_t i = 0; i < AAttributes.Count(); ++i) {
    if (TQuarnXmlProp* p = Find(AAttributes.GetAttributes(i))) p->Assign(AAttributes.GetValues(i));
  }
}

TQuarnXmlProp* TQuarnXmlProps::Find(UStringView AQName) const {
  for (const auto& p : FItems)
    if (p->QName() == AQName) return p.get();
  return nullptr;
}

bool TQuarnXmlProps::IsAssigned(UStringView AQName) const {
  TQuarnXmlProp* p = Find(AQName);
  return p && p->Assigned();
}

UString TQuarnXmlProps::GetString(UStringView AQName) const {
  TQuarnXmlProp* p = Find(AQName);
  return p && p->Assigned() && p->Kind() == axpkString ? p->AsString() : UString();
}

double TQuarnXmlProps::GetFloat(UStringView AQName) const {
  TQuarnXmlProp* p = Find(AQName);
  return p && p->Assigned() && p->Kind() == axpkFloat ? p->AsFloat() : 0;
}

int32_t TQuarnXmlProps::GetInteger(UStringView AQName) const {
  TQuarnXmlProp* p = Find(AQName);
  return p && p->Assigned() && p->Kind() == axpkInteger ? p->AsInteger() : 0;
}

double TQuarnXmlProps::GetSize(UStringView AQName) const {
  TQuarnXmlProp* p = Find(AQName);
  return p && p->Assigned() && p->Kind() == axpkSize ? p->AsFloat() : 0;
}

uint32_t TQuarnXmlProps::GetColor(UStringView AQName) const {
  TQuarnXmlProp* p = Find(AQName);
  return p && p->Assigned() && p->Kind() == axpkColor ? p->AsColor() : 0;
}

void QuarnOdfAddTextProps(TQuarnXmlProps& AProps) {
  AProps.Add(u"style:font-name", axpkString);
  AProps.Add(u"fo:font-size", axpkSize);
  AProps.Add(u"style:font-size-complex", axpkSize);
  for (UStringView n :
       {u"style:font-name-complex", u"style:font-weight-complex", u"style:font-style-complex"})
    AProps.Add(n, axpkString);
  AProps.Add(u"fo:color", axpkColor);
  AProps.Add(u"fo:font-weight", axpkString);
  for (UStringView n : {u"fo:font-style", u"style:text-underline-style", u"style:text-line-through-style",
                        u"style:text-position", u"text:display", u"fo:font-variant", u"fo:text-transform",
                        u"style:parent-style-name"})
    AProps.Add(n, axpkString);
  // "normal" or a length: the room after each character.
  AProps.Add(u"fo:letter-spacing", axpkString);
  AProps.Add(kOdfTextBackground, axpkString);
  AProps.Add(kOdfTextBorder, axpkString);
}

void QuarnOdfAssignTextProps(TQuarnXmlProps& AProps, TKivXMLAttributeList& AAttributes) {
  for (int32_t i = 0; i < AAttributes.Count(); ++i) {
    const UString& name = AAttributes.GetAttributes(i);
    // The text's own borders and padding are no paragraph's, and its background is kept apart
    // from the paragraph's.
    if (name == u"fo:background-color") {
      if (TQuarnXmlProp* p = AProps.Find(kOdfTextBackground)) p->Assign(AAttributes.GetValues(i));
      continue;
    }
    // A border round the text is one box in the model: the whole border, else the first side.
    if (UStringView(name).substr(0, 9) == u"fo:border") {
      TQuarnXmlProp* p = AProps.Find(kOdfTextBorder);
      if (p && (name == u"fo:border" || !p->Assigned())) p->Assign(AAttributes.GetValues(i));
      continue;
    }
    if (UStringView(name).substr(0, 10) == u"fo:padding") continue;
    if (TQuarnXmlProp* p = AProps.Find(name)) p->Assign(AAttributes.GetValues(i));
  }
}

TQuarnAutoParaStyle::TQuarnAutoParaStyle() {
  FProps.Add(u"style:name", axpkString);
  for (UStringView n : {u"fo:margin-top", u"fo:margin-left", u"fo:margin-right", u"fo:margin-bottom",
                        u"fo:padding-top", u"fo:padding-left", u"fo:padding-right", u"fo:padding-bottom",
                        u"fo:text-indent", u"fo:page-width", u"fo:page-height", u"fo:padding"})
    FProps.Add(n, axpkSize);
  // Borders ("0.5pt solid #000000") and the background ("#RRGGBB" or "transparent").
  for (UStringView n : {u"fo:border", u"fo:border-left", u"fo:border-right", u"fo:border-top",
                        u"fo:border-bottom", u"fo:background-color"})
    FProps.Add(n, axpkString);
  FProps.Add(u"fo:text-align", axpkString);
  FProps.Add(u"style:writing-mode", axpkString);  // "lr-tb", "rl-tb", "page"...
  FProps.Add(u"style:default-outline-level", axpkInteger);
  FProps.Add(u"style:page-layout-name", axpkString);
  FProps.Add(u"style:list-style-name", axpkString);
  FProps.Add(u"style:master-page-name", axpkString);
  FProps.Add(u"fo:break-before", axpkString);
  FProps.Add(u"fo:keep-together", axpkString);
  FProps.Add(u"fo:keep-with-next", axpkString);
  FProps.Add(u"style:contextual-spacing", axpkString);
  // A percentage (proportional) or a length (exact), or "normal".
  FProps.Add(u"fo:line-height", axpkString);
  FProps.Add(u"style:line-height-at-least", axpkSize);
  QuarnOdfAddTextProps(FProps);
}

TQuarnAutoCellStyle::TQuarnAutoCellStyle() {
  FProps.Add(u"style:name", axpkString);
  for (UStringView n :
       {u"fo:border", u"fo:border-left", u"fo:border-right", u"fo:border-top", u"fo:border-bottom"})
    FProps.Add(n, axpkString);
  for (UStringView n :
       {u"fo:padding", u"fo:padding-left", u"fo:padding-right", u"fo:padding-top", u"fo:padding-bottom"})
    FProps.Add(n, axpkSize);
  FProps.Add(u"fo:background-color", axpkColor);
  FProps.Add(u"style:vertical-align", axpkString);  // top, middle, bottom or automatic
}

TQuarnAutoTextStyle::TQuarnAutoTextStyle() {
  FProps.Add(u"style:name", axpkString);
  QuarnOdfAddTextProps(FProps);
}

bool TQuarnAutoTextStyle::GetFontBold() const {
  UString w = Trim(FProps.GetString(u"fo:font-weight"));
  if (w == u"bold") return true;
  int32_t n = StrToIntDef(w, 0);
  return n >= 600 && n <= 900;
}

TQuarnAttributes* TQuarnValues::Add(std::unique_ptr<TQuarnAttributes> AStyle,
                                    TKivXMLAttributeList& AAttributes) {
  AStyle->Props().Assign(AAttributes);
  TQuarnAttributes* s = AStyle.get();
  FItems[s->GetName()] = std::move(AStyle);
  FLast = s;
  return s;
}

TQuarnAttributes* TQuarnValues::Find(UStringView AName) const {
  auto it = FItems.find(UString(AName));
  return it == FItems.end() ? nullptr : it->second.get();
}

void TQuarnValues::Clear() {
  FItems.clear();
  FLast = nullptr;
}

}  // namespace quarn
