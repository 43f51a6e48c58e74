#include "schema/drawing/vml_length.h"

#include <cmath>

#include "base/number_utils.h"

namespace quarn {

namespace {

bool UnitIs(UStringView unit, const char (&name)[3]) {
  if (unit.size() != 2) return false;
  for (size_t i = 0; i < 2; ++i) {
    char16_t c = unit[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(name[i])) return false;
  }
  return true;
}

}  // namespace

double VmlLengthToPoints(UStringView text, double aDefault) {
  size_t n = 0;
  if (n < text.size() && (text[n] == u'-' || text[n] == u'+')) ++n;
  while (n < text.size() && ((text[n] >= u'0' && text[n] <= u'9') || text[n] == u'.')) ++n;
  UStringView number = text.substr(0, n);
  UStringView unit = text.substr(n);
  double value = aDefault;
  // A lone sign or full stop is no number; XmlStrToFloatDef gives the default for the rest.
  bool hasDigit = false;
  for (char16_t c : number) hasDigit = hasDigit || (c >= u'0' && c <= u'9');
  if (hasDigit) value = XmlStrToFloatDef(number, aDefault);
  if (!std::isfinite(value)) value = aDefault;
  double points;
  if (UnitIs(unit, "cm"))
    points = value * 72 / 2.54;
  else if (UnitIs(unit, "mm"))
    points = value * 72 / 25.4;
  else if (UnitIs(unit, "in"))
    points = value * 72;
  else if (UnitIs(unit, "pc"))
    points = value * 12;
  else if (UnitIs(unit, "pt"))
    points = value;
  else if (UnitIs(unit, "px"))
    points = value * 0.75;
  else
    points = value / 12700;
  return std::isfinite(points) ? points : aDefault;
}

}  // namespace quarn
