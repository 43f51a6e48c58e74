// Run-time helpers of the formula engine: locale-aware number and date texts, the wildcard mask
// matcher and a seedable pseudo-random generator. Everything is driven by a FormatSettings record
// handed in by the caller, never by the process locale.
#pragma once

#include <cstdint>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/format_settings.h"
#include "base/ustring.h"

namespace quarn {

// --- numbers and dates as text ---
enum TXLSFloatFormat : uint8_t {
  xffGeneral,  // up to 15 significant digits, exponent form where needed
  xffFixed,    // fixed decimals
  xffNumber,   // fixed decimals with thousands separators
  xffCurrency  // the record's currency symbol, placement and negative form
};

// AFormat xffGeneral ignores ADecimals; xffCurrency takes them as given (pass the record's
// CurrencyDecimals for the locale's default).
UString XLSFloatToStrF(double AValue, TXLSFloatFormat AFormat, int ADecimals, const FormatSettings& AFS);
// A number in the record's format, else a date and/or time in the record's short date format and
// time format; false when the text is neither.
bool XLSTryStrToNumberOrDate(UStringView AText, double& AValue, const FormatSettings& AFS);

// A money amount: the record's currency symbol (before or after), thousands separators, a
// leading or trailing minus or parentheses for a negative amount ("$1,234.50", "(12 $)").
bool XLSTryCurrencyStrToFloat(UStringView AText, double& AValue, const FormatSettings& AFS);

// --- wildcard masks ---
QUARN_EXCEPTION_KIND(EMaskException, Exception)

// Matches AText against AMask without regard to case: "*" any run of characters, "?" one
// character, "[abc]", "[a-z]" one character of a set, "[!a-z]" one character outside it.
// An unclosed "[" raises EMaskException "'%s' is an invalid mask at (%d)".
bool MatchesMask(UStringView AText, UStringView AMask);

// --- pseudo-random numbers ---
// A small deterministic generator (splitmix64 seeding an xoshiro256** state): the same seed
// gives the same sequence on every machine.
class TXLSRandom {
 public:
  explicit TXLSRandom(uint64_t ASeed = 0) { Randomize(ASeed); }
  void Randomize(uint64_t ASeed);
  uint64_t Next();
  // A value in [0, 1).
  double RandomFloat();
  // An integer in [0, ARange); 0 for a range below 1.
  int32_t RandomInt(int32_t ARange);

 private:
  uint64_t FState[4];
};

// The engine's generator (RAND); seeded from the clock on first use, reseeded by tests.
TXLSRandom& G_XLSRandom();

}  // namespace quarn
