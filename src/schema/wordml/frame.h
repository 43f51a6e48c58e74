// What every WordprocessingML class shares beyond the schema runtime: the two unions of the
// schema (a colour that may be "auto", a language that may be a numeric code) with their
// readers, writers and attribute codecs, and the date-time attributes.
#pragma once

#include <cstdint>

#include "base/date_time.h"
#include "base/ustring.h"
#include "xml/kiv_runtime.h"

namespace quarn {

// ST_HexColor: "auto" or an RGB value written as hexadecimal digits.
struct TST_HexColor {
  int32_t nVal = -1;  // -1 not set, 0 automatic, 1 RGB
  uint16_t Val1 = 0;  // the TST_HexColorAuto ordinal, when nVal is 0
  int32_t Val2 = 0;   // 0xRRGGBB, when nVal is 1
};

// ST_Lang: a numeric language code (ST_LangCode, four hexadecimal digits) or a language tag.
struct TST_Lang {
  UString Val2;       // the tag, when nVal is 1
  int32_t nVal = -1;  // -1 not set, 0 numeric code, 1 tag
  int32_t Val1 = 0;   // the code, when nVal is 0
};

// "auto" (any case) sets the automatic member; one to eight hexadecimal digits set the RGB
// member; any other text leaves the colour as it was.
void ReadUnionTST_HexColor(UStringView value, TST_HexColor& color);
// "auto", the RGB value with at least six upper-case digits, or an empty text when not set.
UString WriteUnionTST_HexColor(const TST_HexColor& color);
// Exactly four hexadecimal digits set the numeric member; any other non-empty text is a tag
// (so "de" or "fa" stay tags); an empty text leaves the language as it was.
void ReadUnionTST_Lang(UStringView value, TST_Lang& lang);
// The code with four upper-case digits (more when it needs them), the tag, or an empty text.
UString WriteUnionTST_Lang(const TST_Lang& lang);

// A date-time attribute: ISO 8601 (a date, optionally a time with seconds, fractions and "Z" or
// an offset, which is applied); text that is no such date gives 0. Written as
// "yyyy-mm-ddThh:nn:ssZ" when it is not 0.
bool ReadWordDateTime(UStringView value, TDateTime& result);
UString WriteWordDateTime(TDateTime value);

// Hexadecimal numbers of a fixed width: ST_UcharHexNumber (a byte, two digits: theme tints
// and shades, a font's character set), ST_ShortHexNumber (four) and ST_LongHexNumber (eight:
// revision ids, numbering ids, font signatures). Any hexadecimal text reads (text that is no
// number gives 0); the value is written with the type's number of digits (more when it needs
// them), so "BF" and "00FC693F" come back as read. KIV_NOTSET_HEX is the absent value.
using TUcharHexNumber = uint32_t;
using TShortHexNumber = uint32_t;
using TLongHexNumber = uint32_t;

// A table or cell width (ST_MeasurementOrPercent): a whole number, a percentage such as "50%"
// (read as fiftieths of a percent, the unit of a plain number of a percentage width) or a length
// with a unit ("1.5in", "12pt", "2cm", read as twips). Text that is no such value gives 0; the
// value is written as a whole number.
using TMeasureOrPercent = int32_t;

extern const TKivAttrCodec KivCodec_UcharHex;
extern const TKivAttrCodec KivCodec_ShortHex;
extern const TKivAttrCodec KivCodec_LongHex;
extern const TKivAttrCodec KivCodec_HexColor;
extern const TKivAttrCodec KivCodec_Lang;
extern const TKivAttrCodec KivCodec_DateTime;
extern const TKivAttrCodec KivCodec_MeasureOrPercent;

}  // namespace quarn
