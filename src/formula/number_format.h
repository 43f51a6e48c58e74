// Spreadsheet number-format masks: "#,##0.00;[Red]-#,##0.00", "dd/mm/yyyy hh:mm", "0.00E+00".
//
// A code is parsed once into up to four sections of mask elements (positive, negative, zero,
// text); formatting a value picks the section that fits its sign and lays the value's digits into
// the section's placeholders or, for a date and time section, spells the serial's date and time
// parts. Separators, names and the currency symbol come from a FormatSettings record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "base/ustring.h"

namespace quarn {

enum TMaskEntity : uint8_t {
  meNone,
  meLitteral,
  meString,
  mePlace,
  meSpace,
  meZero,
  meYear2,
  meYear4,
  meMonthDig1,
  meMonthDig2,
  meMonthShort,
  meMonthName,
  meMonthChar,
  meDayDig1,
  meDayDig2,
  meDayShort,
  meDayName,
  meHourDig1,
  meHourDig2,
  meHourDig1AmPm,
  meHourDig2AmPm,
  meHourElapsed,
  meMinuteDig1,
  meMinuteDig2,
  meMinuteElapsed,
  meSecondDig1,
  meSecondDig2,
  meSecondElapsed,
  meStrAmPmUpp,
  meStrAmPmLow,
  meStrap,
  meDecimalPos,
  mePercentPos,
  meFirstDigitPlace,
  meRightIndent
};

struct TMaskData {
  TMaskEntity Entity = meNone;
  UChar Ch = 0;  // the character of a meLitteral
  UString Text;  // the text of a meString
};
using TMaskDataList = std::vector<TMaskData>;

enum TMaskFlag : uint8_t {
  mfGeneral = 1 << 0,
  mfThousand = 1 << 1,
  mfDecimals = 1 << 2,
  mfPercent = 1 << 3,
  mfScientific = 1 << 4,
  mfIsDateTime = 1 << 5,
  mfZero = 1 << 6
};
using TMaskFlags = uint8_t;

constexpr uint32_t kMaskNoColor = 0xFF000000;

struct TFormatData {
  bool Present = false;  // the code has this section (it may still be empty)
  TMaskDataList Data;    // empty for an empty section
  uint32_t Color = kMaskNoColor;
  TMaskFlags Flags = 0;
  int32_t DataDecimalPos = -1;
  int32_t DecimalCount = 0;
  int32_t Div1000Cnt = 0;
  bool ShowsMilliseconds = false;  // a date and time section with "ss.0"
};

class TExcelMask {
 public:
  TExcelMask() = default;
  explicit TExcelMask(const UString& AMask, const FormatSettings* ASettings = nullptr) {
    SetSettings(ASettings);
    SetMask(AMask);
  }

  // Raises Exception "Format string more than 255 characthers" for 256 characters or more.
  void SetMask(const UString& AMask);
  const UString& Mask() const { return FMask; }
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AValue) { FIndex = AValue; }

  // The locale record used (the process-wide one when none is set); not owned.
  void SetSettings(const FormatSettings* AValue) { FSettings = AValue; }
  const FormatSettings& Settings() const { return FSettings ? *FSettings : DefaultFormatSettings(); }

  UString FormatNumber(double AValue);
  // The same into AResult (replaced): no allocation once AResult has grown.
  void FormatNumber(double AValue, UString& AResult);
  // The colour of the section FormatNumber would use (kMaskNoColor for none).
  uint32_t ValueColor(double AValue) const;
  bool IsDateTime() const;
  // The colour of the section used by the last FormatNumber.
  uint32_t Color() const { return FColor; }
  bool HasColor() const { return FHasColor; }

  const TFormatData& Section(int32_t AIndex) const { return FFormats[static_cast<size_t>(AIndex)]; }

 private:
  void ClearData();
  void AddMask(int32_t AIndex, UStringView AText);
  int32_t ChooseSection(double& AValue) const;
  void FormatNumberNumber(const TFormatData& AFormat, UString& AResult, double AValue);
  void FormatNumberDateTime(const TFormatData& AFormat, UString& AResult, double AValue);

  UString FMask;
  int32_t FIndex = 0;
  std::array<TFormatData, 4> FFormats;
  uint32_t FColor = kMaskNoColor;
  bool FHasColor = false;
  const FormatSettings* FSettings = nullptr;
  // Reused working texts, so formatting allocates nothing once they have grown.
  std::string FDigits;
  std::string FFrac;
  UString FInt;
};

// A currency format code from the record: B followed by A as the number part N, placed with the
// record's currency symbol by its positive and negative currency formats.
UString XLSGetCurrencyFormat(const UString& A, const UString& B, const FormatSettings& AFS);

}  // namespace quarn
