// Number helpers: ranges, rounding, sorting, number texts.
#include "base/number_utils.h"

#include <charconv>
#include <cstddef>
#include <cmath>
#include <limits>
#include <utility>

namespace quarn {

// --- numbers and ranges ------------------------------------------------------------------------

int32_t Fork(int32_t ALow, int32_t AHigh, int32_t AValue) {
  // The lower bound is tested first, so it wins when the bounds are reversed: Fork(10, 5, 7) gives
  // 10.
  if (AValue < ALow) return ALow;
  if (AValue > AHigh) return AHigh;
  return AValue;
}

// A NaN value fails both comparisons and comes back unchanged.
double Fork(double ALow, double AHigh, double AValue) {
  if (AValue < ALow) return ALow;
  if (AValue > AHigh) return AHigh;
  return AValue;
}

bool Within(int32_t ALow, int32_t AHigh, int32_t AValue) { return ALow <= AValue && AValue <= AHigh; }

bool Within(double ALow, double AHigh, double AValue) { return ALow <= AValue && AValue <= AHigh; }

// Afterwards A <= B holds; a pair already in order is left alone.
void Normalize(int32_t& A, int32_t& B) {
  if (B < A) std::swap(A, B);
}

void Swap(int32_t& A, int32_t& B) { std::swap(A, B); }

void Swap(double& A, double& B) { std::swap(A, B); }

int32_t QuarnMulDiv(int32_t A, int32_t B, int32_t C) {
  // A zero divisor or a quotient beyond 32 bits has no answer; -1 is the classic signal.
  if (C == 0) return -1;
  // The product of two 32-bit values fits in 64 bits, so only the quotient needs a range test. A
  // true quotient of -1 looks the same to the caller as the failure signal.
  int64_t q = int64_t(A) * int64_t(B) / int64_t(C);
  if (q < std::numeric_limits<int32_t>::min() || q > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(q);
}

float QuarnMulDivF(float A, float B, float C) { return A * B / C; }

double RoundToDecimal(double AValue, int32_t ADecimals) {
  double scale = std::pow(10.0, ADecimals);
  double x = AValue * scale;
  // A scaled value that overflows, or an input that is infinite or NaN, is handed back as it came.
  if (!std::isfinite(x)) return AValue;
  double whole = std::trunc(x);
  double frac = x - whole;
  // Doubling the fraction and truncating gives 1 or -1 from a half upwards, else 0. For 0.125 at 2
  // decimals, x is 12.5, so 12 + 1 = 13 and the result is 0.13; -2.5 at 0 decimals gives -3.
  return (whole + std::trunc(frac * 2)) / scale;
}

namespace {
// Quicksort with the middle element as pivot; recursing into the smaller part only keeps the
// stack depth logarithmic whatever the data.
void QuickSort(TDynDoubleArray& A, ptrdiff_t L, ptrdiff_t R) {
  while (L < R) {
    ptrdiff_t i = L, j = R;
    double pivot = A[size_t(L + (R - L) / 2)];
    do {
      while (A[size_t(i)] < pivot) ++i;
      while (A[size_t(j)] > pivot) --j;
      // Elements equal to the pivot are swapped too, so both indexes move on and a run of equal
      // values cannot stall the loop.
      if (i <= j) {
        std::swap(A[size_t(i)], A[size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The parts left to sort are L..j and i..R; the shorter is sorted by the call and the longer
    // by the next turn of the loop.
    if (j - L < R - i) {
      if (L < j) QuickSort(A, L, j);
      L = i;
    } else {
      if (i < R) QuickSort(A, i, R);
      R = j;
    }
  }
}
}  // namespace

void SortDoubleArray(TDynDoubleArray& A) {
  if (A.size() > 1) QuickSort(A, 0, static_cast<ptrdiff_t>(A.size()) - 1);
}

// Takes only the digits 0 to 9, with no sign or separator; an empty text answers true.
bool StrIsNumeric(UStringView S) {
  for (UChar c : S)
    if (c < u'0' || c > u'9') return false;
  return true;
}

namespace {
bool IsHexDigit(UChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
}  // namespace

int32_t HexStrToInt(UStringView S) {
  // The digit test comes before the lookup because HexCharTable has just 128 entries and a
  // character code may be larger. "1F" gives 1 * 16 + 15 = 31; malformed text gives 0, the same as
  // "00".
  if (S.size() != 2 || !IsHexDigit(S[0]) || !IsHexDigit(S[1])) return 0;
  return HexCharTable[S[0]] * 16 + HexCharTable[S[1]];
}

int32_t BinStrToInt(UStringView S) {
  if (S.empty() || S.size() > 32) return 0;
  uint32_t v = 0;
  // A character other than '1' counts as a 0 bit. "101" gives 5, and 32 ones fill the sign bit too
  // and give -1.
  for (UChar c : S) v = (v << 1) | (c == u'1' ? 1u : 0u);
  return static_cast<int32_t>(v);
}

UString IntToBinStr(int32_t AValue, int32_t ADigits) {
  // A width outside 1 to 32 becomes 8, which also keeps the shift below in range. Bits beyond the
  // width are dropped: 9 in 3 digits gives "001".
  if (ADigits < 1 || ADigits > 32) ADigits = 8;
  uint32_t v = static_cast<uint32_t>(AValue);
  UString r(size_t(ADigits), u'0');
  for (int32_t i = 0; i < ADigits; ++i)
    if (v & (1u << i)) r[size_t(ADigits - 1 - i)] = u'1';
  return r;
}

UString IntToRoman(int32_t AValue) {
  UString r;
  // The table ascends, so it is walked from the back and the largest value that fits is taken each
  // time: 1994 gives M, CM, XC, IV. Zero and negative values give an empty text.
  for (size_t i = QuarnRomanNumerals.size(); i-- > 0;) {
    while (AValue >= QuarnRomanNumerals[i].Value) {
      r += QuarnRomanNumerals[i].Numeral;
      AValue -= QuarnRomanNumerals[i].Value;
    }
  }
  return r;
}

// Floating-point text: optional sign, digits with an optional '.' part, optional exponent.
// The parse goes through std::from_chars, so no locale and no process-wide separator is involved.
bool XmlTryStrToFloat(UStringView s, double& v) {
  std::string a;
  a.reserve(s.size());
  size_t i = 0, n = s.size();
  // A leading plus is skipped rather than copied, because std::from_chars does not accept one;
  // after the exponent mark it does.
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    if (s[i] == u'-') a.push_back('-');
    ++i;
  }
  size_t digits = 0;
  while (i < n && s[i] >= u'0' && s[i] <= u'9') a.push_back(static_cast<char>(s[i++])), ++digits;
  if (i < n && s[i] == u'.') {
    a.push_back('.');
    ++i;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') a.push_back(static_cast<char>(s[i++])), ++digits;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
  if (digits == 0) return false;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    a.push_back('e');
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) a.push_back(static_cast<char>(s[i++]));
    size_t ed = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') a.push_back(static_cast<char>(s[i++])), ++ed;
    if (ed == 0) return false;
  }
  if (i != n) return false;
  double r = 0;
  auto res = std::from_chars(a.data(), a.data() + a.size(), r);
  // Catches numbers too large for a double, such as "1e999"; v is assigned only after this last
  // check.
  if (res.ec != std::errc() || res.ptr != a.data() + a.size() || !std::isfinite(r)) return false;
  v = r;
  return true;
}

double XmlStrToFloatDef(UStringView S, double ADefault) {
  double v = 0;
  return XmlTryStrToFloat(S, v) ? v : ADefault;
}

bool TryCurrencyStrToFloat(UStringView S, double& AValue) {
  return TryCurrencyStrToFloat(S, AValue, DefaultFormatSettings());
}

bool TryCurrencyStrToFloat(UStringView S, double& AValue, const FormatSettings& AFormat) {
  UString t = Trim(S);
  const UString& symbol = AFormat.CurrencyString;
  size_t l = symbol.size();
  // Without this test the subtraction below could wrap for a text shorter than the symbol.
  if (t.size() < l) return false;
  UString amount;
  // Formats 1 and 3 put the symbol after the amount, the others before it. The comparison is
  // exact, and with the symbol "$" in front "$12" leaves "12" to parse.
  if (AFormat.CurrencyFormat == 1 || AFormat.CurrencyFormat == 3) {
    if (UStringView(t).substr(t.size() - l) != symbol) return false;
    amount = t.substr(0, t.size() - l);
  } else {
    if (UStringView(t).substr(0, l) != symbol) return false;
    amount = t.substr(l);
  }
  return TryStrToFloat(amount, AValue, AFormat);
}

// A plain sum of character codes that ignores their order: "AB" and "BA" both give 131. It is
// unsigned so that a long text wraps round in a defined way.
int32_t QuarnHash(UStringView S) {
  uint32_t sum = 0;
  for (UChar c : S) sum += c;
  return static_cast<int32_t>(sum);
}

}  // namespace quarn
