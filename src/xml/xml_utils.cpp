/*
 * Turns the text of XML attributes and elements into numbers, booleans, dates and bytes, and
 * formats values back into text. The conversions are free functions that keep no state between
 * calls. Integer reading in its several forms ends in ParseXmlIntOf, and lengths with a unit end
 * in UniversalMeasureOf, so a change to either template reaches both the UTF-8 and the UTF-16
 * callers. The Try functions defined here write their output only on success, so a caller may
 * preset it. TKivPErrors is the one stateful part: it keeps the latest error text and notifies a
 * handler.
 */
#include "xml/xml_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "base/char_pos.h"
#include "base/code_page.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/format_settings.h"
#include "base/number_utils.h"

namespace quarn {

namespace {

// Optional sign, then decimal digits or '$' and hexadecimal digits; the value must fit 32 bits
// signed (hexadecimal text may use all 32 bits, as the classic conversion does). With onlyHex
// the text is hexadecimal digits alone (what "$" + text reads). Over UTF-16 units or UTF-8
// bytes alike: only ASCII characters count.
template <class View>
bool ParseXmlIntOf(View s, int32_t& v, bool onlyHex) {
  size_t i = 0, n = s.size();
  bool neg = false;
  bool hex = onlyHex;
  if (!onlyHex) {
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i < n && s[i] == '$') {
      hex = true;
      ++i;
    }
  }
  if (i >= n) return false;
  uint64_t acc = 0;
  for (; i < n; ++i) {
    // The unsigned cast keeps a UTF-8 byte of 0x80 or more from reaching DigitValue as a negative
    // number where char is signed.
    const int d = DigitValue(static_cast<std::make_unsigned_t<typename View::value_type>>(s[i]), hex);
    if (d < 0) return false;
    acc = acc * (hex ? 16 : 10) + static_cast<unsigned>(d);
    // Checked at every digit, so acc is below 2^32 before each multiplication and the 64-bit
    // product can't overflow, however long the text. Leading zeros cost nothing.
    if (acc > 0xFFFFFFFFull) return false;
  }
  if (hex) {
    uint32_t u = static_cast<uint32_t>(acc);
    // Hexadecimal text is taken as a bit pattern: "$FFFFFFFF" gives -1, and so does "-$1", negated
    // modulo 2^32.
    v = static_cast<int32_t>(neg ? 0u - u : u);
    return true;
  }
  // The negative side reaches one further: "-2147483648" passes while "2147483648" is refused. The
  // negation below is done in 64 bits because that magnitude has no positive 32-bit form.
  if (neg ? acc > 2147483648ull : acc > 2147483647ull) return false;
  v = static_cast<int32_t>(neg ? -static_cast<int64_t>(acc) : static_cast<int64_t>(acc));
  return true;
}

bool ParseXmlInt(UStringView s, int32_t& v) { return ParseXmlIntOf(s, v, false); }

// Starts from the default settings and fixes both separators, so numbers are written with a dot
// and no grouping whatever the defaults say.
FormatSettings DotSettings() {
  FormatSettings fs = DefaultFormatSettings();
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = 0;
  return fs;
}

// Digits at fixed 1-based positions; 0 when they do not convert.
int FixedInt(UStringView s, int32_t pos, int32_t len) {
  UString part = Copy(s, pos, len);
  int32_t v = 0;
  if (part.empty() || !ParseXmlInt(part, v)) return 0;
  return v;
}

}  // namespace

double XmlStrToFloat(UStringView s) {
  double v = 0;
  return XmlTryStrToFloat(s, v) ? v : 0.0;
}

// Raises EConvertError for any other text, the empty string included; XmlStrToBoolDef reads the
// same spellings without raising.
bool XmlStrToBool(UStringView s) {
  UString l = LowerCase(s);
  if (l == u"true" || l == u"1" || l == u"t") return true;
  if (l == u"false" || l == u"0" || l == u"f") return false;
  throw EConvertError(Format(u"Invalid boolean value \"%s\"", UString(s)));
}

bool XmlStrToBoolDef(UStringView s, bool def) {
  UString l = LowerCase(s);
  if (l == u"true" || l == u"1" || l == u"t") return true;
  if (l == u"false" || l == u"0" || l == u"f") return false;
  return def;
}

// Narrower than XmlStrToBool: only the two words count, in any case, so "1", "0", "t" and "f"
// return false and leave v alone.
bool XmlTryStrToBool(UStringView s, bool& v) {
  UString l = LowerCase(s);
  if (l == u"true") {
    v = true;
    return true;
  }
  if (l == u"false") {
    v = false;
    return true;
  }
  return false;
}

int32_t XmlStrToIntDef(UStringView s, int32_t def) {
  int32_t v = 0;
  return ParseXmlInt(s, v) ? v : def;
}

bool XmlTryStrToInt(UStringView s, int32_t& v) { return ParseXmlInt(s, v); }

bool XmlTryStrToInt(std::string_view utf8, int32_t& v) { return ParseXmlIntOf(utf8, v, false); }

bool XmlTryHexToInt(std::string_view utf8, uint32_t& v) {
  int32_t r = 0;
  if (!ParseXmlIntOf(utf8, r, true)) return false;
  // The cast restores the upper half of the range: "FFFFFFFF" arrives as -1 and leaves as
  // 4294967295.
  v = static_cast<uint32_t>(r);
  return true;
}

// Reads through the signed parser, so a decimal value above 2147483647 is refused, while
// "$FFFFFFFF" gives 4294967295.
bool XmlTryStrToInt(UStringView s, uint32_t& v) {
  int32_t r = 0;
  if (!ParseXmlInt(s, r)) return false;
  v = static_cast<uint32_t>(r);
  return true;
}

namespace {

// Converts the number to points by its unit, then to the caller's unit, and rounds to the nearest
// whole. With 20 units per point, "2.54cm" is 72 points and gives 1440. Unit letters must be lower
// case.
template <class View>
bool UniversalMeasureOf(View s, double unitsPerPoint, int32_t& v) {
  // The unit: two letters at the end, in points per unit.
  if (s.size() < 3) return false;
  using Unit = std::make_unsigned_t<typename View::value_type>;
  const char32_t a = static_cast<Unit>(s[s.size() - 2]), b = static_cast<Unit>(s[s.size() - 1]);
  double pointsPer = 0;
  if (a == 'm' && b == 'm')
    pointsPer = 72 / 25.4;
  else if (a == 'c' && b == 'm')
    pointsPer = 72 / 2.54;
  else if (a == 'i' && b == 'n')
    pointsPer = 72;
  else if (a == 'p' && b == 't')
    pointsPer = 1;
  else if (a == 'p' && (b == 'c' || b == 'i'))
    pointsPer = 12;
  else
    return false;
  // The number: -?[0-9]+(\.[0-9]+)?
  const size_t n = s.size() - 2;
  size_t i = 0;
  const bool neg = s[0] == '-';
  if (neg) ++i;
  double whole = 0, frac = 0, scale = 1;
  size_t digits = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) whole = whole * 10 + (s[i] - '0');
  // At least one digit must stand before the dot, so ".5pt" and "-mm" are refused.
  if (digits == 0) return false;
  if (i < n && s[i] == '.') {
    ++i;
    size_t fracDigits = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++fracDigits) {
      // Digits beyond about the fifteenth decimal place are still checked as digits but no longer
      // added, being below what a double can resolve here.
      if (scale > 1e-15) {
        scale /= 10;
        frac += (s[i] - '0') * scale;
      }
    }
    if (fracDigits == 0) return false;
  }
  // Anything left between number and unit refuses the text, such as the space in "1 pt" or the
  // exponent in "1e3pt".
  if (i != n) return false;
  double r = std::round((whole + frac) * pointsPer * unitsPerPoint);
  if (neg) r = -r;
  // Clamped before the cast, since converting an out-of-range double to an integer is undefined;
  // huge lengths saturate instead of failing.
  v = static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
  return true;
}

}  // namespace

bool XmlTryUniversalMeasure(std::string_view utf8, double unitsPerPoint, int32_t& v) {
  return UniversalMeasureOf(utf8, unitsPerPoint, v);
}

bool XmlTryUniversalMeasure(UStringView s, double unitsPerPoint, int32_t& v) {
  return UniversalMeasureOf(s, unitsPerPoint, v);
}

// A leading '#' is swapped for the '$' that the integer parser understands: "#FF0000" becomes
// "$FF0000", 16711680. Text without '#' is read as decimal unless it carries its own '$'.
int32_t XmlStrHexToIntDef(UStringView s, int32_t def) {
  if (!s.empty() && s[0] == u'#') {
    UString t = u"$" + UString(s.substr(1));
    return XmlStrToIntDef(t, def);
  }
  return XmlStrToIntDef(s, def);
}

// Parses by the default format settings, unlike XmlTryStrToDateTime with its fixed positions.
// Failure gives 0.0, which can't be told from a real zero date.
TDateTime XmlStrToDateTime(UStringView s) {
  TDateTime v = 0;
  return TryStrToDateTime(s, v, DefaultFormatSettings()) ? v : 0.0;
}

// Takes year, month and day from positions 1, 6 and 9, as in "2024-03-15"; the separators are not
// examined.
bool XmlTryStrToDate(UStringView s, TDateTime& v) {
  TDateTime d = 0;
  if (!TryEncodeDate(FixedInt(s, 1, 4), FixedInt(s, 6, 2), FixedInt(s, 9, 2), d)) return false;
  v = d;
  return true;
}

bool XmlTryStrToTime(UStringView s, TDateTime& v) {
  TDateTime t = 0;
  if (!TryEncodeTime(FixedInt(s, 1, 2), FixedInt(s, 4, 2), FixedInt(s, 7, 2), 0, t)) return false;
  v = t;
  return true;
}

bool XmlTryStrToDateTime(UStringView s, TDateTime& v) {
  UString rest(s);
  UString datePart = SplitAtChar(u'T', rest);
  TDateTime d = 0, t = 0;
  if (!XmlTryStrToDate(datePart, d)) return false;
  if (!XmlTryStrToTime(rest, t)) return false;
  // A TDateTime counts days, with the time as a fraction of a day, so the two parts simply add.
  v = d + t;
  return true;
}

TDateTime XmlStrToTime(UStringView) { throw Exception("Not implemented: XmlStrToTime"); }
TDateTime XmlStrToDate(UStringView) { throw Exception("Not implemented: XmlStrToDate"); }

UString XmlIntToStr(int64_t v) { return IntToStr(v); }

// Only the low 32 bits are written, so -1 gives "FFFFFFFF". The digits argument is a minimum
// width: 255 with 4 gives "00FF", and longer results are not cut.
UString XmlIntToHexStr(int64_t v, int digits) {
  uint32_t u = static_cast<uint32_t>(v);
  static const char16_t kHex[] = u"0123456789ABCDEF";
  UString r;
  // Runs at least once, so zero gives "0" and not an empty string.
  do {
    r.insert(r.begin(), kHex[u & 0xF]);
    u >>= 4;
  } while (u != 0);
  if (static_cast<int>(r.size()) < digits) r.insert(0, static_cast<size_t>(digits) - r.size(), u'0');
  return r;
}

UString XmlFloatToStr(double v) { return FloatToStr(v, DotSettings()); }

UString XmlFloatToStr(double v, int digits) { return FloatToStrF(v, digits < 0 ? 0 : digits, DotSettings()); }

UString XmlDateTimeToStr(TDateTime v) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(v, y, mo, d);
  DecodeTime(v, h, mi, s, ms);
  // The 'Z' is fixed text and no zone conversion is made, so v has to be UTC already. Milliseconds
  // are dropped.
  return Format(u"%d-%.2d-%.2dT%.2d:%.2d:%.2dZ", y, mo, d, h, mi, s);
}

UString XmlBoolToStr(bool v) { return v ? u"1" : u"0"; }

// Never raises: whatever is not "1" or "true" gives "False", even the "t" that XmlStrToBool
// accepts.
UString XmlStrToBoolToStr(UStringView s) {
  UString l = LowerCase(s);
  return (l == u"1" || l == u"true") ? u"True" : u"False";
}

UString NameOfQName(UStringView s) {
  int32_t p = CPos(u':', s);
  return p < 0 ? UString(s) : UString(s.substr(static_cast<size_t>(p)));
}

// Replaces a run of line breaks by one space and removes tabs. A removed tab still ends the run,
// so "\n\t\n" gives two spaces.
void HtmlCheckText(UString& s) {
  UString r;
  r.reserve(s.size());
  bool inBreak = false;
  for (UChar c : s) {
    if (c == u'\r' || c == u'\n') {
      if (!inBreak) r.push_back(u' ');
      inBreak = true;
      continue;
    }
    inBreak = false;
    if (c == u'\t') continue;
    r.push_back(c);
  }
  s = std::move(r);
}

// Gathers 6 bits per character and writes three bytes for every four. Characters outside the
// alphabet are skipped, which covers line breaks and the '=' padding; the ending is worked out
// from the count of leftover characters instead.
std::string KIVDecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t acc = 0;
  int pending = 0;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    if (++pending == 4) {
      out.push_back(static_cast<char>((acc >> 16) & 0xFF));
      out.push_back(static_cast<char>((acc >> 8) & 0xFF));
      out.push_back(static_cast<char>(acc & 0xFF));
      acc = 0;
      pending = 0;
    }
  }
  // Leftovers are shifted up to the place they would have in a full group: three characters hold
  // two bytes ("TWE=" gives "Ma"), two hold one ("TQ==" gives "M"). A single one has just 6 bits
  // and is dropped.
  if (pending == 3) {
    acc <<= 6;
    out.push_back(static_cast<char>((acc >> 16) & 0xFF));
    out.push_back(static_cast<char>((acc >> 8) & 0xFF));
  } else if (pending == 2) {
    acc <<= 12;
    out.push_back(static_cast<char>((acc >> 16) & 0xFF));
  }
  return out;
}

UString OqCodepageCvtText(int codePage, std::string_view text) { return CodePageToUtf16(text, codePage); }

void TKivPErrors::Error(TKivErrorMsg msg, UStringView args, int32_t row) {
  UString text = Format(u"Row %d: ", row);
  switch (msg) {
    case xemUnknownAttribute:
      text += Format(u"Unknown Attribute \"%s\"", UString(args));
      break;
    case xemUnknownElement:
      text += Format(u"Unknown Element \"%s\"", UString(args));
      break;
    case xemUnknownAttributeValue:
      text += Format(u"Unknown Attribute Value \"%s\"", UString(args));
      break;
  }
  // Stored before the event fires, so the text is already in place when the handler receives this
  // object. Each error replaces the previous text.
  FErrorText = std::move(text);
  if (FErrorEvent) FErrorEvent(this);
}

}  // namespace quarn
