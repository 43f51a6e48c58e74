// Lengths in points converted to and from display units, EMUs and paper sizes.
#include "model/core/units.h"

#include <cmath>
#include <iterator>

namespace quarn {

// --- units -------------------------------------------------------------------------------------

namespace {
// A unit as points / Div * Mul. Both conversions divide first, then multiply, and factors of 1 are
// exact, so a round trip through points keeps whole values whole.
struct TUnitFactor {
  double Div, Mul;
};
constexpr TUnitFactor kUnitFactors[] = {{1, 1}, {72, 2.54}, {72, 25.4}, {72, 1}, {6, 1}};
static_assert(std::size(kUnitFactors) == TQuarnSysOptDistUnitNames.size());
}  // namespace

double PtToUnit(double AValue, TQuarnSysOptDistUnit AUnit) {
  if (size_t(AUnit) >= std::size(kUnitFactors)) return AValue;
  return AValue / kUnitFactors[AUnit].Div * kUnitFactors[AUnit].Mul;
}

double UnitToPt(double AValue, TQuarnSysOptDistUnit AUnit) {
  if (size_t(AUnit) >= std::size(kUnitFactors)) return AValue;
  return AValue / kUnitFactors[AUnit].Mul * kUnitFactors[AUnit].Div;
}

UString PtToUnitStr(double AValue, TQuarnSysOptDistUnit AUnit, bool AIncludeUnit) {
  return PtToUnitStr(AValue, AUnit, AIncludeUnit, DefaultFormatSettings());
}

UString PtToUnitStr(double AValue, TQuarnSysOptDistUnit AUnit, bool AIncludeUnit,
                    const FormatSettings& AFormat) {
  int decimals = 1;
  const char16_t* suffix = u"";
  switch (AUnit) {
    case asoduPoints:
      suffix = u" pt";
      break;
    case asoduCentimeters:
      decimals = 2;
      suffix = u" cm";
      break;
    case asoduMillimeters:
      suffix = u" mm";
      break;
    case asoduInches:
      decimals = 2;
      suffix = u" ln";
      break;
    case asoduPicas:
      suffix = u" pc";
      break;
  }
  UString r = FloatToStrF(PtToUnit(AValue, AUnit), decimals, AFormat);
  if (AIncludeUnit) r += suffix;
  return r;
}

double PtToCm(double AValue) { return AValue / 72 * 2.54; }

double CmToPt(double AValue) { return AValue / 2.54 * 72; }

double EmuToPts(int64_t AEmu) { return double(AEmu) / 360000 * 28.346456692913385827; }

int64_t PtsToEmu(double APoints) {
  double emu = std::nearbyint(APoints * 12700);
  // Out-of-range sizes from damaged files must not overflow the conversion.
  constexpr double lim = 9.0e18;
  if (std::isnan(emu)) return 0;
  if (emu > lim) return static_cast<int64_t>(lim);
  if (emu < -lim) return static_cast<int64_t>(-lim);
  return static_cast<int64_t>(emu);
}

TQuarnPaperSize MatchPaperSize(double AWidth, double AHeight) {
  for (const TQuarnPaperSizeData& row : QuarnDefPaperSizes)
    if (std::fabs(row.Width - AWidth) <= 0.1 && std::fabs(row.Height - AHeight) <= 0.1) return row.Size;
  return apsCustom;
}

}  // namespace quarn
