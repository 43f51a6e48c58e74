// Lengths of the document model. Lengths are doubles in points (1/72 inch); this file converts
// them to and from the display units of dialogs and rulers, centimetres and EMUs (English Metric
// Units, 12700 a point), and knows the standard paper sizes and font sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/format_settings.h"
#include "base/ustring.h"

namespace quarn {

enum TQuarnPaperSize : uint8_t {
  apsCustom,
  apsA4,
  apsA5,
  apsLetter,
  apsLegal,
  apsExcecutive,
  apsB5JIS,
  apsEnvelope10,
  apsEnvelopeDL,
  apsEnvelopeC5,
  apsEnvelopeB5,
  apsAnsiA,
  apsAnsiB
};

// The display unit of lengths in dialogs and rulers.
enum TQuarnSysOptDistUnit : uint8_t {
  asoduPoints,
  asoduCentimeters,
  asoduMillimeters,
  asoduInches,
  asoduPicas
};

struct TQuarnPaperSizeData {
  TQuarnPaperSize Size;
  double Width;   // points
  double Height;  // points
  std::u16string_view Name;
};

inline constexpr std::array<std::u16string_view, 5> TQuarnSysOptDistUnitNames{
    u"Points", u"Centimeters", u"Millimeters", u"Inches", u"Picas"};

inline constexpr std::array<TQuarnPaperSizeData, 13> QuarnDefPaperSizes{{
    {apsCustom, 0, 0, u"Custom size"},
    {apsA4, 595.35, 841.95, u"A4"},
    {apsA5, 419.55, 595.35, u"A5"},
    {apsLetter, 612.0, 792.0, u"Letter"},
    {apsLegal, 612.0, 1008.6, u"Legal"},
    {apsExcecutive, 522.0, 756.0, u"Excecutive"},
    {apsB5JIS, 515.95, 728.55, u"B5 (JIS)"},
    {apsEnvelope10, 297.0, 684.0, u"Envelope #10"},
    {apsEnvelopeDL, 311.85, 623.7, u"Envelope DL"},
    {apsEnvelopeC5, 459.25, 649.2, u"Envelope C5"},
    {apsEnvelopeB5, 498.95, 708.75, u"Envelope  B5"},
    {apsAnsiA, 612.1, 792.1, u"ANSI A"},
    {apsAnsiB, 792.1, 1224.15, u"ANSI B"},
}};

inline constexpr std::array<int32_t, 16> QuarnStdFontSizes{8,  9,  10, 11, 12, 14, 16, 18,
                                                           20, 22, 24, 26, 28, 36, 48, 72};

double PtToUnit(double AValue, TQuarnSysOptDistUnit AUnit);
double UnitToPt(double AValue, TQuarnSysOptDistUnit AUnit);
// Formatted with the unit's number of decimals and the settings' decimal separator.
UString PtToUnitStr(double AValue, TQuarnSysOptDistUnit AUnit, bool AIncludeUnit);
UString PtToUnitStr(double AValue, TQuarnSysOptDistUnit AUnit, bool AIncludeUnit,
                    const FormatSettings& AFormat);
double PtToCm(double AValue);
double CmToPt(double AValue);
double EmuToPts(int64_t AEmu);
int64_t PtsToEmu(double APoints);
TQuarnPaperSize MatchPaperSize(double AWidth, double AHeight);

}  // namespace quarn
