// Conversions between XML attribute text and typed values, Base64, HTML text clean-up and the
// error sink of the schema classes.
//
// Nothing here reads the process locale: floating-point text always uses '.', booleans follow
// the schema's lexical forms and dates the ISO form with fixed positions.
#pragma once

#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "base/event.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "xml/xml_hash.h"

namespace quarn {

// --- from text (none of them trims) ---------------------------------------------------------
double XmlStrToFloat(UStringView s);  // 0 on failure
// XmlTryStrToFloat and XmlStrToFloatDef live in base/number_utils.h.
// "true", "1", "t" / "false", "0", "f" in any case; raises "Invalid boolean value \"%s\"".
bool XmlStrToBool(UStringView s);
bool XmlStrToBoolDef(UStringView s, bool def);
// Only "true" / "false" in any case.
bool XmlTryStrToBool(UStringView s, bool& v);
// Optional sign and decimal digits; a '$' prefix marks hexadecimal digits.
int32_t XmlStrToIntDef(UStringView s, int32_t def);
bool XmlTryStrToInt(UStringView s, int32_t& v);
// The same over UTF-8 bytes (attribute values as the reader sliced them), building no string.
bool XmlTryStrToInt(std::string_view utf8, int32_t& v);
// Hexadecimal digits alone, as XmlTryStrToInt reads "$" + text.
bool XmlTryHexToInt(std::string_view utf8, uint32_t& v);
// The signed 32-bit conversion stored unchanged (a leading '-' wraps).
bool XmlTryStrToInt(UStringView s, uint32_t& v);
// A universal measure of the markup's later editions: an optional "-", decimal digits with an
// optional fraction, and one of the units mm, cm, in, pt, pc or pi ("2in", "-0.5cm", "36pt").
// The result is in a unit of which unitsPerPoint make one point (20 for twips, 2 for half-points,
// 12700 for EMU), rounded to the nearest whole unit and held within 32 bits.
bool XmlTryUniversalMeasure(std::string_view utf8, double unitsPerPoint, int32_t& v);
bool XmlTryUniversalMeasure(UStringView s, double unitsPerPoint, int32_t& v);
// "#" + hexadecimal digits, or the integer syntax above.
int32_t XmlStrHexToIntDef(UStringView s, int32_t def);
// The date-time syntax of the default format settings; 0 on failure.
TDateTime XmlStrToDateTime(UStringView s);
// ISO form with fixed positions: yyyy-mm-dd[Thh:nn:ss...]; zone and fractions not examined.
bool XmlTryStrToDateTime(UStringView s, TDateTime& v);
bool XmlTryStrToDate(UStringView s, TDateTime& v);
bool XmlTryStrToTime(UStringView s, TDateTime& v);
// Raise "Not implemented: XmlStrToTime" / "Not implemented: XmlStrToDate".
[[noreturn]] TDateTime XmlStrToTime(UStringView s);
[[noreturn]] TDateTime XmlStrToDate(UStringView s);

// --- to text -----------------------------------------------------------------------------------
UString XmlIntToStr(int64_t v);
// Upper-case hexadecimal with at least digits digits; a negative value gives its 32-bit
// two's-complement form.
UString XmlIntToHexStr(int64_t v, int digits = 6);
// General form, 15 significant digits, '.' separator, no grouping.
UString XmlFloatToStr(double v);
// Fixed form with digits decimals, '.' separator, no grouping (text XmlStrToFloat reads back).
UString XmlFloatToStr(double v, int digits);
// "%d-%.2d-%.2dT%.2d:%.2d:%.2dZ" of the value as it is (no zone conversion).
UString XmlDateTimeToStr(TDateTime v);
UString XmlBoolToStr(bool v);              // "1" / "0"
UString XmlStrToBoolToStr(UStringView s);  // "True" for "1"/"true" in any case, else "False"

// --- other -------------------------------------------------------------------------------------
// The text after the first ':' or the whole text.
UString NameOfQName(UStringView s);
// Removes TABs and turns every run of CR/LF into one blank.
void HtmlCheckText(UString& s);
// Standard alphabet; every other byte is skipped; trailing groups of 3 or 2 values give 2 or 1
// bytes.
std::string KIVDecodeBase64(std::string_view text);
// 8-bit text of a Windows code page to UTF-16.
UString OqCodepageCvtText(int codePage, std::string_view text);

// --- error sink ------------------------------------------------------------------------------
enum TKivErrorMsg : uint8_t { xemUnknownAttribute, xemUnknownElement, xemUnknownAttributeValue };

// Receives the elements, attributes and enumeration values a schema class does not know. Only
// the last text is kept; OnError lets the document reader collect or log every one.
class TKivPErrors {
 public:
  TKivPErrors() = default;
  void Error(TKivErrorMsg msg, UStringView args, int32_t row = 0);
  const UString& LastErrorText() const { return FErrorText; }
  bool NoDuplicates() const { return FNoDuplicates; }
  void SetNoDuplicates(bool v) { FNoDuplicates = v; }
  const Event<void(TKivPErrors*)>& OnError() const { return FErrorEvent; }
  void SetErrorEvent(Event<void(TKivPErrors*)> ev) { FErrorEvent = std::move(ev); }
  int32_t Count() const { return 0; }
  void GetDuplicates(TStringList& /*strings*/) const {}

 private:
  bool FNoDuplicates = false;
  UString FErrorText;
  Event<void(TKivPErrors*)> FErrorEvent;
};

}  // namespace quarn
