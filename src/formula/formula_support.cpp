/*
 * Turns numbers into text and text into numbers by a caller's format record, matches wildcard
 * masks and generates random numbers. The number writers share one fixed-form conversion, to which
 * grouping and then the currency pattern are added; the readers work the other way, stripping
 * decoration until a plain number is left. Mask matching checks the whole mask first and then
 * scans the text. The generator's state is the only data kept between calls.
 */
#include "formula/formula_support.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "base/format.h"

namespace quarn {
namespace {

// Inserts the thousands separator into the integer part of a fixed-form number.
UString GroupThousands(const UString& fixed, const FormatSettings& fs) {
  // A leading minus is kept out of the digit count, and the fraction is copied unchanged at the
  // end.
  size_t start = !fixed.empty() && fixed[0] == u'-' ? 1 : 0;
  size_t end = fixed.find(fs.DecimalSeparator, start);
  if (end == UString::npos) end = fixed.size();
  UString out = fixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    out.push_back(fixed[i]);
    // Digits still to come before the decimal separator; a separator goes in when that is a
    // nonzero multiple of three. For "1234567.89" it is 6 after the "1" and 3 after the "4",
    // giving "1,234,567.89".
    size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out.push_back(fs.ThousandSeparator);
  }
  out += fixed.substr(end);
  return out;
}

UString CurrencyText(double v, int decimals, const FormatSettings& fs) {
  // Formats the absolute value, so the sign comes solely from the pattern chosen below: -1234.5
  // with two decimals, "$" and negative form 1 gives "-$1,234.50".
  const UString amount = GroupThousands(FloatToStrF(std::fabs(v), decimals, fs), fs);
  const UString& c = fs.CurrencyString;
  if (!(v < 0)) {
    switch (fs.CurrencyFormat) {
      case 1:
        return amount + c;
      case 2:
        return c + u" " + amount;
      case 3:
        return amount + u" " + c;
      default:
        return c + amount;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1:
      return u"-" + c + amount;
    case 2:
      return c + u"-" + amount;
    case 3:
      return c + amount + u"-";
    case 4:
      return u"(" + amount + c + u")";
    case 5:
      return u"-" + amount + c;
    case 6:
      return amount + u"-" + c;
    case 7:
      return amount + c + u"-";
    case 8:
      return u"-" + amount + u" " + c;
    case 9:
      return u"-" + c + u" " + amount;
    case 10:
      return amount + u" " + c + u"-";
    case 11:
      return c + u" " + amount + u"-";
    case 12:
      return c + u" -" + amount;
    case 13:
      return amount + u"- " + c;
    case 14:
      return u"(" + c + u" " + amount + u")";
    case 15:
      return u"(" + amount + u" " + c + u")";
    default:
      return u"(" + c + amount + u")";
  }
}

// One set "[...]" starting at mask[i] (the "["); on return i is past the "]".
bool MatchSet(UStringView mask, size_t& i, UChar c, bool& ok) {
  const size_t open = i;
  ++i;
  bool negate = i < mask.size() && mask[i] == u'!';
  if (negate) ++i;
  bool found = false;
  bool first = true;
  // A "]" in first place is a member, not the end, so "[]a]" is the set of "]" and "a".
  while (i < mask.size() && (mask[i] != u']' || first)) {
    first = false;
    UChar lo = UpCase(mask[i]);
    UChar hi = lo;
    // A dash forms a range only with a member on both sides; in "[a-]" it stands for itself. The
    // bounds are folded to upper case, so c must come in folded too.
    if (i + 2 < mask.size() && mask[i + 1] == u'-' && mask[i + 2] != u']') {
      hi = UpCase(mask[i + 2]);
      i += 2;
    }
    if (c >= lo && c <= hi) found = true;
    ++i;
  }
  if (i >= mask.size()) {
    ok = false;
    i = open;
    return false;
  }
  ++i;  // past "]"
  ok = true;
  return found != negate;
}

// Uses the same rules for "!" and a leading "]" as MatchSet, and the two must stay in step. The
// reported position counts from 1: "ab[c" fails at 3.
void CheckMask(UStringView mask) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != u'[') continue;
    size_t j = i + 1;
    if (j < mask.size() && mask[j] == u'!') ++j;
    if (j < mask.size()) ++j;  // a "]" right after "[" belongs to the set
    while (j < mask.size() && mask[j] != u']') ++j;
    if (j >= mask.size())
      throw EMaskException(
          Format(u"'%s' is an invalid mask at (%d)", UString(mask), static_cast<int>(i + 1)));
    i = j;
  }
}

}  // namespace

UString XLSFloatToStrF(double AValue, TXLSFloatFormat AFormat, int ADecimals, const FormatSettings& AFS) {
  if (ADecimals < 0) ADecimals = 0;
  if (ADecimals > 18) ADecimals = 18;
  switch (AFormat) {
    case xffFixed:
      return FloatToStrF(AValue, ADecimals, AFS);
    // Infinities and NaN have no digits to group, so they skip the grouping and the currency
    // pattern.
    case xffNumber:
      return std::isfinite(AValue) ? GroupThousands(FloatToStrF(AValue, ADecimals, AFS), AFS)
                                   : FloatToStrF(AValue, ADecimals, AFS);
    case xffCurrency:
      return std::isfinite(AValue) ? CurrencyText(AValue, ADecimals, AFS)
                                   : FloatToStrF(AValue, ADecimals, AFS);
    default:
      return FloatToStr(AValue, AFS);
  }
}

bool XLSTryStrToNumberOrDate(UStringView AText, double& AValue, const FormatSettings& AFS) {
  double v;
  // The plain number goes first, so a text that reads both as a number and as a date or time
  // counts as a number. AValue is written only on success.
  if (TryStrToFloat(AText, v, AFS)) {
    AValue = v;
    return true;
  }
  TDateTime dt;
  if (TryStrToDateTime(AText, dt, AFS) || TryStrToTime(AText, dt, AFS)) {
    AValue = dt;
    return true;
  }
  return false;
}

bool XLSTryCurrencyStrToFloat(UStringView AText, double& AValue, const FormatSettings& AFS) {
  UString t(AText);
  auto trim = [&] {
    size_t a = 0, b = t.size();
    while (a < b && t[a] <= u' ') ++a;
    while (b > a && t[b - 1] <= u' ') --b;
    t = t.substr(a, b - a);
  };
  trim();
  bool negative = false;
  // Parentheses come off before the symbol is looked for: "(12 $)" becomes "12 $", then "12", and
  // is returned as -12.
  if (t.size() >= 2 && t.front() == u'(' && t.back() == u')') {
    negative = true;
    t = t.substr(1, t.size() - 2);
  }
  const UString& c = AFS.CurrencyString;
  // The symbol is required, so a bare number is refused here; an empty symbol would be found at
  // position 0 of any text and has to be ruled out first.
  if (c.empty()) return false;
  const size_t at = t.find(c);
  if (at == UString::npos) return false;
  t.erase(at, c.size());
  trim();
  if (!t.empty() && (t.front() == u'-' || t.back() == u'-')) {
    negative = !negative;
    t.erase(t.front() == u'-' ? 0 : t.size() - 1, 1);
    trim();
  }
  // One minus has been taken off already; a second sign is refused here rather than left to the
  // number parser.
  if (t.empty() || t.front() == u'-' || t.front() == u'+') return false;
  std::erase(t, AFS.ThousandSeparator);
  double v;
  if (!TryStrToFloat(t, v, AFS)) return false;
  AValue = negative ? -v : v;
  return true;
}

bool MatchesMask(UStringView AText, UStringView AMask) {
  // Must come before the loop: a bad mask then raises even if the text would fail earlier, and the
  // loop can ignore the ok flag of MatchSet.
  CheckMask(AMask);
  // Iterative matching with one back-track point for the last "*": linear in practice and never
  // recursive, so long texts and masks cannot exhaust the stack.
  size_t t = 0, m = 0;
  size_t starM = UStringView::npos, starT = 0;
  while (t < AText.size()) {
    if (m < AMask.size()) {
      UChar mc = AMask[m];
      if (mc == u'*') {
        starM = ++m;
        starT = t;
        continue;
      }
      UChar tc = UpCase(AText[t]);
      if (mc == u'?') {
        ++m, ++t;
        continue;
      }
      if (mc == u'[') {
        size_t i = m;
        bool ok;
        if (MatchSet(AMask, i, tc, ok)) {
          m = i, ++t;
          continue;
        }
      } else if (UpCase(mc) == tc) {
        ++m, ++t;
        continue;
      }
    }
    // On a mismatch the last "*" takes one more character and matching resumes behind it. With
    // "*ab" on "aab" the first try fails at the second "a", then the star takes one "a" and "ab"
    // fits. Without a star the mismatch is final.
    if (starM == UStringView::npos) return false;
    m = starM;
    t = ++starT;
  }
  while (m < AMask.size() && AMask[m] == u'*') ++m;
  // The text is used up, so what remains of the mask may be nothing but stars; an empty text
  // matches "" and "*" but not "?".
  return m == AMask.size();
}

void TXLSRandom::Randomize(uint64_t ASeed) {
  uint64_t x = ASeed;
  for (uint64_t& s : FState) {
    // The odd step gives four different inputs and the mixing below is one-to-one, so the four
    // words differ. That rules out the all-zero state, from which Next could not get away.
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    s = z ^ (z >> 31);
  }
}

uint64_t TXLSRandom::Next() {
  auto rotl = [](uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
  // The result and t are taken from FState[1] before the updates change it; moving either line or
  // reordering the updates changes the sequence for a given seed.
  const uint64_t result = rotl(FState[1] * 5, 7) * 9;
  const uint64_t t = FState[1] << 17;
  FState[2] ^= FState[0];
  FState[3] ^= FState[1];
  FState[1] ^= FState[2];
  FState[0] ^= FState[3];
  FState[2] ^= t;
  FState[3] = rotl(FState[3], 45);
  return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53; the largest
// result is 1 - 2^-53, so 1 is not reached.
double TXLSRandom::RandomFloat() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

int32_t TXLSRandom::RandomInt(int32_t ARange) {
  if (ARange < 1) return 0;
  return static_cast<int32_t>(Next() % static_cast<uint64_t>(ARange));
}

TXLSRandom& G_XLSRandom() {
  // One generator serves all callers, so a draw in one place shifts the sequence seen in another.
  static TXLSRandom generator(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}

}  // namespace quarn
