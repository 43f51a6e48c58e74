// Units, paper sizes, picture types and the constant tables of the model core.
#include <gtest/gtest.h>

#include <cmath>

#include "base/text_utils.h"
#include "model/core/border_styles.h"
#include "model/core/clipboard_formats.h"
#include "model/core/picture_types.h"
#include "model/core/units.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Each row is checked in both directions and as text. Points, millimetres and picas print one
// decimal, centimetres and inches two.
TEST(UtilsUnits, ConversionTable) {
  struct Case {
    TQuarnSysOptDistUnit unit;
    double pt, value;
    const char16_t* text;  // with unit, '.' decimal
  };
  const Case cases[] = {
      {asoduPoints, 12.34, 12.34, u"12.3 pt"},  {asoduCentimeters, 72, 2.54, u"2.54 cm"},
      {asoduMillimeters, 72, 25.4, u"25.4 mm"}, {asoduInches, 72, 1, u"1.00 ln"},
      {asoduPicas, 12, 2, u"2.0 pc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.unit));
    EXPECT_NEAR(PtToUnit(c.pt, c.unit), c.value, 1e-12);
    EXPECT_NEAR(UnitToPt(c.value, c.unit), c.pt, 1e-12);
    EXPECT_EQ(PtToUnitStr(c.pt, c.unit, true, EnUsFormatSettings()), c.text);
  }
  // 10 mm / 25.4 * 72 points per inch.
  EXPECT_NEAR(UnitToPt(10, asoduMillimeters), 28.346456692913385, 1e-12);
  EXPECT_EQ(PtToUnitStr(72, asoduInches, false, EnUsFormatSettings()), u"1.00");
  // The decimal separator comes from the settings passed in, so the same length prints with a
  // comma here.
  EXPECT_EQ(PtToUnitStr(72, asoduCentimeters, true, DeDeFormatSettings()), u"2,54 cm");
  EXPECT_DOUBLE_EQ(PtToUnit(5, static_cast<TQuarnSysOptDistUnit>(9)), 5);  // outside the enumeration
  EXPECT_DOUBLE_EQ(CmToPt(PtToCm(100)), 100);
  // An inch has 914400 EMU and 72 points, which makes 12700 EMU per point.
  EXPECT_EQ(PtsToEmu(1), 12700);
  EXPECT_DOUBLE_EQ(EmuToPts(12700), 1);
  EXPECT_EQ(PtsToEmu(std::nan("")), 0);  // damaged input does not overflow
  // A length far beyond the integer range must not wrap round to a negative number.
  EXPECT_GT(PtsToEmu(1e300), 0);
}

TEST(UtilsUnits, MatchPaperSize) {
  EXPECT_EQ(MatchPaperSize(595.3, 842.0), apsA4);
  EXPECT_EQ(MatchPaperSize(842.0, 595.35), apsCustom);  // portrait only
  EXPECT_EQ(MatchPaperSize(612, 792), apsLetter);       // Letter comes before ANSI A
  // The two sizes nearly coincide. Being 0.15 point larger each way is too far from Letter but
  // still matches ANSI A, which is tried later.
  EXPECT_EQ(MatchPaperSize(612.15, 792.15), apsAnsiA);
  EXPECT_EQ(MatchPaperSize(498.95, 708.75), apsEnvelopeB5);
  EXPECT_EQ(MatchPaperSize(100, 100), apsCustom);
}

TEST(UtilsTables, ConstantTables) {
  // The search ignores case and returns the index, which works as the enumerator only while the
  // table follows the order of the enumeration.
  EXPECT_EQ(ChoiceIC(u"threeDEmboss", TST_BorderStr), stbThreeDEmboss);  // over a constant table
  EXPECT_EQ(Choose(u"Picas", TQuarnSysOptDistUnitNames), asoduPicas);
  EXPECT_EQ(TST_BorderStr[stbNil], u"Nil");
  EXPECT_EQ(TST_BorderStr[stbZigZagStitch], u"ZigZagStitch");
  EXPECT_EQ(int(stbZigZagStitch), 190);
  // The numbers in these names do not follow the enumeration order, so sorting the enumerators by
  // name would shift the table.
  EXPECT_LT(int(stbPushPinNote2), int(stbPushPinNote1));
  EXPECT_LT(int(stbPeopleWaving), int(stbPeopleHats));
  EXPECT_EQ(TST_BorderStr[stbThreeDEmboss], u"ThreeDEmboss");
  EXPECT_EQ(QuarnPictureTypeName[aptUnknown], u"_unknown_");
  EXPECT_EQ(QuarnDefPaperSizes[apsEnvelopeB5].Name, u"Envelope  B5");
  // Callers index the table by paper size, so each entry must sit at the position of its own
  // enumerator.
  for (size_t i = 0; i < QuarnDefPaperSizes.size(); ++i) EXPECT_EQ(size_t(QuarnDefPaperSizes[i].Size), i);
  EXPECT_EQ(TQuarnClipboardFormatNames[acfMetafile], u"Picture (Windows Metafile)");
  EXPECT_EQ(TQuarnSysOptDistUnitNames[asoduPicas], u"Picas");
}

TEST(UtilsPictures, PictureTypeFromExt) {
  struct Case {
    UString ext;
    TQuarnPictureType type;
  };
  // Case is ignored and one leading dot is dropped. With two dots, one is left over and nothing
  // matches.
  for (const Case& c :
       {Case{u"JPEG", aptJPG}, Case{u".jpg", aptJPG}, Case{u"tiff", aptTIF}, Case{u".TIF", aptTIF},
        Case{u"png", aptPNG}, Case{u"gif", aptGIF}, Case{u"emf", aptEMF}, Case{u"wmf", aptWMF},
        Case{u"bmp", aptBMP}, Case{u"", aptUnknown}, Case{u"pic", aptUnknown}, Case{u"..png", aptUnknown}})
    EXPECT_EQ(PictureTypeFromExt(c.ext), c.type) << S(c.ext);
}

}  // namespace
}  // namespace quarn
