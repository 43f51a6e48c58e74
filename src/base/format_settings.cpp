#include "base/format_settings.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

namespace {

FormatSettings& DefaultRecord() {
  static FormatSettings fs = EnUsFormatSettings();
  return fs;
}

// Text of a non-finite value in the general and fixed forms.
const char* NonFiniteText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

UString Widen(std::string_view s, UChar decimalSeparator) {
  UString out(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = s[i] == '.' ? decimalSeparator : static_cast<UChar>(s[i]);
  return out;
}

// General form with `precision` significant digits: plain notation while the decimal exponent
// lies in [-4, precision), exponent notation ("1.5E-7", "1E20") otherwise. Trailing zeros of
// the mantissa are dropped.
std::string GeneralForm(double v, int precision, char exponentLetter) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
  std::string sci(buf, r.ptr);  // [-]d[.ddd]e(+|-)dd
  bool neg = sci[0] == '-';
  if (neg) sci.erase(0, 1);
  size_t e = sci.find('e');
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits.push_back(sci[i]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = neg ? "-" : "";
  if (exponent >= precision || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += exponentLetter;
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out += '.';
      out.append(digits, intDigits, std::string::npos);
    }
  }
  return out;
}

// Checks the shape [sign] digits [. digits] [(e|E) [sign] digits] with at least one mantissa
// digit, and parses it. `text` is ASCII with '.' as the decimal point. Values too small to be
// represented read as zero; values too large fail.
bool ParseNumberText(std::string_view text, double& v) {
  size_t i = 0, n = text.size();
  bool neg = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  size_t start = i;
  size_t intDigits = 0, fracDigits = 0, leadingZeros = 0, fracLeadingZeros = 0;
  bool significant = false;
  auto atDigit = [&] { return i < n && text[i] >= '0' && text[i] <= '9'; };
  // Passes over a run of digits, counting them and the zeros in front of the first significant one.
  auto digits = [&](size_t& count, size_t& zeros) {
    for (; atDigit(); ++i, ++count) {
      if (!significant && text[i] == '0')
        ++zeros;
      else
        significant = true;
    }
  };
  digits(intDigits, leadingZeros);
  if (i < n && text[i] == '.') {
    ++i;
    digits(fracDigits, fracLeadingZeros);
  }
  if (intDigits + fracDigits == 0) return false;
  int64_t exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNeg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNeg = text[i++] == '-';
    if (!atDigit()) return false;
    for (; atDigit(); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    if (expNeg) exponent = -exponent;
  }
  if (i != n) return false;
  double r = 0;
  auto res = std::from_chars(text.data() + start, text.data() + n, r, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    if (!significant) {
      r = 0;
    } else {
      // The decimal magnitude tells an underflow from an overflow.
      int64_t magnitude = intDigits > leadingZeros ? static_cast<int64_t>(intDigits - leadingZeros)
                                                   : -static_cast<int64_t>(fracLeadingZeros);
      if (magnitude + exponent > 0) return false;
      r = 0;
    }
  } else if (res.ec != std::errc() || res.ptr != text.data() + n) {
    return false;
  }
  v = neg ? -r : r;
  return true;
}

bool IsBlank(UChar c) { return c <= u' '; }

// Maps a UTF-16 number to ASCII with '.' as the decimal point; false for any other character.
bool NarrowNumber(UStringView s, UChar decimalSeparator, std::string& out) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  out.clear();
  out.reserve(e - b);
  for (size_t i = b; i < e; ++i) {
    UChar c = s[i];
    if (c == decimalSeparator)
      out.push_back('.');
    else if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'e' || c == u'E')
      out.push_back(static_cast<char>(c));
    else
      return false;
  }
  return true;
}

}  // namespace

FormatSettings& DefaultFormatSettings() { return DefaultRecord(); }

void SetDefaultFormatSettings(const FormatSettings& fs) { DefaultRecord() = fs; }

FormatSettings EnUsFormatSettings() { return FormatSettings(); }

FormatSettings DeDeFormatSettings() {
  FormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  fs.DateSeparator = u'.';
  fs.TimeSeparator = u':';
  fs.ListSeparator = u';';
  fs.CurrencyString = u"\u20AC";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  fs.CurrencyDecimals = 2;
  fs.ShortDateFormat = u"d.M.yyyy";
  fs.LongDateFormat = u"dddd, d. MMMM yyyy";
  fs.ShortTimeFormat = u"HH:mm";
  fs.LongTimeFormat = u"HH:mm:ss";
  fs.TimeAMString = u"";
  fs.TimePMString = u"";
  fs.ShortMonthNames = {u"Jan", u"Feb", u"M\u00E4r", u"Apr", u"Mai", u"Jun",
                        u"Jul", u"Aug", u"Sep",      u"Okt", u"Nov", u"Dez"};
  fs.LongMonthNames = {u"Januar", u"Februar", u"M\u00E4rz", u"April",   u"Mai",      u"Juni",
                       u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
  fs.ShortDayNames = {u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"};
  fs.LongDayNames = {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"};
  fs.AnsiCodePage = 1252;
  return fs;
}

UString FloatToStr(double v) { return FloatToStr(v, DefaultFormatSettings()); }

UString FloatToStr(double v, const FormatSettings& fs) {
  return Widen(GeneralForm(v, 15, 'E'), fs.DecimalSeparator);
}

UString FloatToStrF(double v, int decimals, const FormatSettings& fs) {
  if (!std::isfinite(v)) return Widen(NonFiniteText(v), fs.DecimalSeparator);
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  // Fixed notation of the largest doubles takes 309 digits before the point.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  // A negative value that rounds to zero prints without its sign.
  if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return Widen(s, fs.DecimalSeparator);
}

bool TryStrToFloat(UStringView s, double& v) { return TryStrToFloat(s, v, DefaultFormatSettings()); }

bool TryStrToFloat(UStringView s, double& v, const FormatSettings& fs) {
  std::string text;
  if (!NarrowNumber(s, fs.DecimalSeparator, text)) return false;
  return ParseNumberText(text, v);
}

double StrToFloat(UStringView s) {
  double v;
  if (!TryStrToFloat(s, v))
    throw EConvertError(Format("'%s' is not a valid floating point value", Utf16ToUtf8(s)));
  return v;
}

double StrToFloatDef(UStringView s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

bool TryParseDouble(std::string_view s, double& v) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return ParseNumberText(s.substr(b, e - b), v);
}

bool TryParseDouble(UStringView s, double& v) {
  std::string text;
  if (!NarrowNumber(s, u'.', text)) return false;
  return ParseNumberText(text, v);
}

std::string DoubleToText(double v) {
  if (!std::isfinite(v) || v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string DoubleToTextG(double v, int significant) {
  if (significant < 1) significant = 1;
  if (significant > 17) significant = 17;
  if (!std::isfinite(v) || v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significant);
  return std::string(buf, r.ptr);
}

}  // namespace quarn
