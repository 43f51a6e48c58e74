// The one locale record the engine formats and parses by. The process locale is never read:
// hosts and tests set this record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/ustring.h"

namespace quarn {

struct FormatSettings {
  UChar DecimalSeparator = u'.';
  UChar ThousandSeparator = u',';
  UChar DateSeparator = u'/';
  UChar TimeSeparator = u':';
  UChar ListSeparator = u',';
  UString CurrencyString = u"$";
  // 0: "$1", 1: "1$", 2: "$ 1", 3: "1 $"
  uint8_t CurrencyFormat = 0;
  uint8_t NegCurrFormat = 0;
  uint8_t CurrencyDecimals = 2;
  UString ShortDateFormat = u"M/d/yyyy";
  UString LongDateFormat = u"dddd, MMMM d, yyyy";
  UString ShortTimeFormat = u"h:mm AMPM";
  UString LongTimeFormat = u"h:mm:ss AMPM";
  UString TimeAMString = u"AM";
  UString TimePMString = u"PM";
  std::array<UString, 12> ShortMonthNames{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                          u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  std::array<UString, 12> LongMonthNames{u"January",   u"February", u"March",    u"April",
                                         u"May",       u"June",     u"July",     u"August",
                                         u"September", u"October",  u"November", u"December"};
  std::array<UString, 7> ShortDayNames{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  std::array<UString, 7> LongDayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};
  // The 8-bit ("ANSI") code page used where a text has no declared encoding.
  int32_t AnsiCodePage = 1252;
};

// The process-wide record; starts as EnUsFormatSettings().
FormatSettings& DefaultFormatSettings();
void SetDefaultFormatSettings(const FormatSettings& fs);
FormatSettings EnUsFormatSettings();
// A German-like record: ',' decimal, '.' thousands, "€" after the amount, d.M.yyyy dates.
FormatSettings DeDeFormatSettings();

// General float form with up to 15 significant digits, no grouping, the record's decimal
// separator, exponent form ("1E20", "1.5E-7") where the plain form would be too long.
UString FloatToStr(double v);
UString FloatToStr(double v, const FormatSettings& fs);
// Fixed form with the given number of decimals and the record's decimal separator.
UString FloatToStrF(double v, int decimals, const FormatSettings& fs);
// Parses blanks, sign, digits with the record's decimal separator and an optional exponent.
bool TryStrToFloat(UStringView s, double& v);
bool TryStrToFloat(UStringView s, double& v, const FormatSettings& fs);
double StrToFloat(UStringView s);  // EConvertError "'%s' is not a valid floating point value"
double StrToFloatDef(UStringView s, double def);

// Locale-free forms for file formats ('.' decimal point, no grouping).
bool TryParseDouble(std::string_view s, double& v);
bool TryParseDouble(UStringView s, double& v);
// Shortest text that reads back to v (up to 17 significant digits); "0" for non-finite values,
// which file formats cannot hold.
std::string DoubleToText(double v);
// General form with the given number of significant digits.
std::string DoubleToTextG(double v, int significant);

}  // namespace quarn
