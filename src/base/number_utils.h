// Number helpers: clamping and range tests, overflow-safe multiply-divide, rounding, sorting,
// and numbers read from or written as text (hexadecimal, binary, roman, currency, XML).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/format_settings.h"
#include "base/ustring.h"

namespace quarn {

using TLongwordArray = uint32_t[];
using PLongwordArray = uint32_t*;  // a view of a raw 32-bit bitmap scan line
using TDynDoubleArray = std::vector<double>;
using TDynIntegerArray = std::vector<int32_t>;

namespace detail {
inline constexpr std::array<char, 512> HexStrs255Chars = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> c{};
  for (int i = 0; i < 256; ++i) {
    c[size_t(i) * 2] = digits[i >> 4];
    c[size_t(i) * 2 + 1] = digits[i & 15];
  }
  return c;
}();
}  // namespace detail

// "00" .. "FF": the two-digit upper-case hexadecimal form of the index.
inline constexpr std::array<std::string_view, 256> HexStrs255 = [] {
  std::array<std::string_view, 256> r{};
  for (size_t i = 0; i < 256; ++i) r[i] = std::string_view(detail::HexStrs255Chars.data() + i * 2, 2);
  return r;
}();

// Digit value per character code: '0'-'9' give 0-9, 'A'-'F' and 'a'-'f' 10-15, all else 0.
inline constexpr std::array<uint8_t, 128> HexCharTable = [] {
  std::array<uint8_t, 128> t{};
  for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = uint8_t(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[size_t(c)] = uint8_t(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[size_t(c)] = uint8_t(c - 'a' + 10);
  return t;
}();

// The value of c as a digit: '0'-'9' always, 'A'-'F' and 'a'-'f' (10-15) when hex is set; -1 for
// any other character, of whatever code unit type.
constexpr int DigitValue(char32_t c, bool hex) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (hex && c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (hex && c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

struct TQuarnRomanNumeral {
  int32_t Value;
  std::u16string_view Numeral;
};
inline constexpr std::array<TQuarnRomanNumeral, 13> QuarnRomanNumerals{{{1, u"I"},
                                                                        {4, u"IV"},
                                                                        {5, u"V"},
                                                                        {9, u"IX"},
                                                                        {10, u"X"},
                                                                        {40, u"XL"},
                                                                        {50, u"L"},
                                                                        {90, u"XC"},
                                                                        {100, u"C"},
                                                                        {400, u"CD"},
                                                                        {500, u"D"},
                                                                        {900, u"CM"},
                                                                        {1000, u"M"}}};

int32_t Fork(int32_t ALow, int32_t AHigh, int32_t AValue);
double Fork(double ALow, double AHigh, double AValue);
bool Within(int32_t ALow, int32_t AHigh, int32_t AValue);
bool Within(double ALow, double AHigh, double AValue);
void Normalize(int32_t& A, int32_t& B);
void Swap(int32_t& A, int32_t& B);
void Swap(double& A, double& B);
// A x B over a 64-bit product, divided by C and truncated toward zero; -1 when C is 0 or the
// result does not fit in 32 bits.
int32_t QuarnMulDiv(int32_t A, int32_t B, int32_t C);
float QuarnMulDivF(float A, float B, float C);
// Rounds halves away from zero at ADecimals decimals.
double RoundToDecimal(double AValue, int32_t ADecimals);
void SortDoubleArray(TDynDoubleArray& A);
bool StrIsNumeric(UStringView S);
int32_t HexStrToInt(UStringView S);
int32_t BinStrToInt(UStringView S);
UString IntToBinStr(int32_t AValue, int32_t ADigits);
UString IntToRoman(int32_t AValue);
// Floating-point text as XML writes it: optional sign, digits with an optional '.' part, optional
// exponent, nothing else (no spaces, no locale); finite values only. v is unchanged on failure.
bool XmlTryStrToFloat(UStringView s, double& v);
double XmlStrToFloatDef(UStringView S, double ADefault);
// Reads an amount with the currency symbol in the place the settings' currency format puts it.
bool TryCurrencyStrToFloat(UStringView S, double& AValue);
bool TryCurrencyStrToFloat(UStringView S, double& AValue, const FormatSettings& AFormat);
int32_t QuarnHash(UStringView S);

}  // namespace quarn
