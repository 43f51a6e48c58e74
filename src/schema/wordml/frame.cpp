#include "schema/wordml/frame.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/format_settings.h"
#include "schema/wordml/enumerations.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The value of 1 to maxDigits hexadecimal digits and nothing else.
bool ParseHex(UStringView text, size_t minDigits, size_t maxDigits, uint32_t& value) {
  if (text.size() < minDigits || text.size() > maxDigits) return false;
  uint32_t v = 0;
  for (char16_t c : text) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

UStringView TrimBlanks(UStringView v) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!v.empty() && blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && blank(v.back())) v.remove_suffix(1);
  return v;
}

}  // namespace

void ReadUnionTST_HexColor(UStringView value, TST_HexColor& color) {
  UStringView v = TrimBlanks(value);
  int32_t ordinal = KivEnumType_HexColorAuto.Find(v);
  if (ordinal >= 0) {
    color.nVal = 0;
    color.Val1 = static_cast<uint16_t>(ordinal);
    return;
  }
  // ST_HexColorRGB has six digits; shorter forms are read as the number they spell, and
  // anything beyond 32 bits is no colour.
  uint32_t rgb = 0;
  if (ParseHex(v, 1, 8, rgb)) {
    color.nVal = 1;
    color.Val2 = static_cast<int32_t>(rgb);
  }
}

UString WriteUnionTST_HexColor(const TST_HexColor& color) {
  if (color.nVal == 0 && color.Val1 < std::size(StrTST_HexColorAuto)) return StrTST_HexColorAuto[color.Val1];
  if (color.nVal == 1) return XmlIntToHexStr(static_cast<uint32_t>(color.Val2), 6);
  return UString();
}

void ReadUnionTST_Lang(UStringView value, TST_Lang& lang) {
  // Only ST_LangCode's four digits are a number: a tag such as "de", "fa" or "cafe-x" made of
  // hexadecimal letters stays a tag and is written back unchanged.
  uint32_t code = 0;
  if (ParseHex(value, 4, 4, code)) {
    lang.nVal = 0;
    lang.Val1 = static_cast<int32_t>(code);
    lang.Val2.clear();
  } else if (!value.empty()) {
    lang.nVal = 1;
    lang.Val2 = UString(value);
  }
}

UString WriteUnionTST_Lang(const TST_Lang& lang) {
  // Four digits, as the numeric form is read: six would read back as a tag.
  if (lang.nVal == 0) return XmlIntToHexStr(static_cast<uint32_t>(lang.Val1), 4);
  if (lang.nVal == 1) return lang.Val2;
  return UString();
}

bool ReadWordDateTime(UStringView value, TDateTime& result) {
  UStringView v = TrimBlanks(value);
  if (v.size() > 64) return false;  // no date is that long
  std::string bytes;
  bytes.reserve(v.size());
  for (char16_t c : v) {
    if (c > 0x7F) return false;
    bytes.push_back(static_cast<char>(c));
  }
  TDateTime dt = 0;
  bool zone = false;
  if (!TryISO8601ToDate(bytes, dt, zone)) return false;
  result = dt;
  return true;
}

UString WriteWordDateTime(TDateTime value) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  // Four-digit years, so that every date written reads back.
  return Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2dZ", y, mo, d, h, mi, s);
}

namespace {

void HexColorReset(void* field) { *static_cast<TST_HexColor*>(field) = TST_HexColor(); }
void HexColorRead(void* field, UStringView text) {
  ReadUnionTST_HexColor(text, *static_cast<TST_HexColor*>(field));
}
bool HexColorText(const void* field, UString& text) {
  const auto& c = *static_cast<const TST_HexColor*>(field);
  if (c.nVal != 0 && c.nVal != 1) return false;
  text = WriteUnionTST_HexColor(c);
  return true;
}

void LangReset(void* field) { *static_cast<TST_Lang*>(field) = TST_Lang(); }
void LangRead(void* field, UStringView text) { ReadUnionTST_Lang(text, *static_cast<TST_Lang*>(field)); }
bool LangText(const void* field, UString& text) {
  const auto& l = *static_cast<const TST_Lang*>(field);
  if (l.nVal != 0 && l.nVal != 1) return false;
  text = WriteUnionTST_Lang(l);
  return true;
}

// Dates in the years a four-digit form can hold; 0 is the absent value.
bool DateWritable(TDateTime v) { return std::isfinite(v) && v != 0 && v >= -693593.0 && v < 2958466.0; }

void DateReset(void* field) { *static_cast<TDateTime*>(field) = 0; }
void DateRead(void* field, UStringView text) {
  TDateTime dt = 0;
  *static_cast<TDateTime*>(field) = ReadWordDateTime(text, dt) ? dt : 0;
}
bool DateText(const void* field, UString& text) {
  TDateTime v = *static_cast<const TDateTime*>(field);
  if (!DateWritable(v)) return false;
  text = WriteWordDateTime(v);
  return true;
}

void HexReset(void* field) { *static_cast<uint32_t*>(field) = KIV_NOTSET_HEX; }
// An empty value is no number: the field stays absent (a required one is written empty again,
// so what was read comes back); other text that is no number gives 0.
void HexRead(void* field, UStringView text) {
  uint32_t v = 0;
  if (text.empty())
    *static_cast<uint32_t*>(field) = KIV_NOTSET_HEX;
  else
    *static_cast<uint32_t*>(field) = XmlTryHexToInt(Utf16ToUtf8(text), v) ? v : 0;
}
template <int Digits>
bool HexText(const void* field, UString& text) {
  uint32_t v = *static_cast<const uint32_t*>(field);
  if (v == KIV_NOTSET_HEX) return false;
  text = XmlIntToHexStr(v, Digits);
  return true;
}

void MeasureReset(void* field) { *static_cast<int32_t*>(field) = KIV_NOTSET_INT; }
void MeasureRead(void* field, UStringView text) {
  int32_t v = 0;
  if (XmlTryStrToInt(Utf16ToUtf8(text), v)) {
    *static_cast<int32_t*>(field) = v;
    return;
  }
  // A percentage in fiftieths of a percent, or a universal measure in twips; other text gives 0.
  *static_cast<int32_t*>(field) = 0;
  if (!text.empty() && text.back() == u'%') {
    double d = 0;
    if (TryParseDouble(text.substr(0, text.size() - 1), d) && std::isfinite(d))
      *static_cast<int32_t*>(field) = static_cast<int32_t>(std::lround(std::clamp(d * 50, -1e9, 1e9)));
    return;
  }
  if (XmlTryUniversalMeasure(text, 20, v)) *static_cast<int32_t*>(field) = v;
}
bool MeasureText(const void* field, UString& text) {
  const int32_t v = *static_cast<const int32_t*>(field);
  if (v == KIV_NOTSET_INT) return false;
  text = XmlIntToStr(v);
  return true;
}

}  // namespace

const TKivAttrCodec KivCodec_UcharHex{HexReset, HexRead, HexText<2>, false};
const TKivAttrCodec KivCodec_ShortHex{HexReset, HexRead, HexText<4>, false};
const TKivAttrCodec KivCodec_LongHex{HexReset, HexRead, HexText<8>, false};
const TKivAttrCodec KivCodec_HexColor{HexColorReset, HexColorRead, HexColorText, true};
const TKivAttrCodec KivCodec_Lang{LangReset, LangRead, LangText, true};
const TKivAttrCodec KivCodec_DateTime{DateReset, DateRead, DateText, false};
const TKivAttrCodec KivCodec_MeasureOrPercent{MeasureReset, MeasureRead, MeasureText, false};

}  // namespace quarn
