// Numbers, units, colours, tables and stream sniffing of the shared utilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "model/core/quarn_utils.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Fork takes the low bound, the high bound and then the value, and limits the value to that range.
// Within includes both ends.
TEST(UtilsNumbers, RangesAndSwaps) {
  EXPECT_EQ(Fork(1, 5, 0), 1);
  EXPECT_EQ(Fork(1, 5, 9), 5);
  EXPECT_EQ(Fork(1, 5, 3), 3);
  EXPECT_DOUBLE_EQ(Fork(1.0, 2.0, 2.5), 2.0);
  EXPECT_TRUE(Within(1, 5, 5));
  EXPECT_FALSE(Within(1.0, 5.0, 5.01));
  int32_t a = 7, b = 3;
  Normalize(a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 7);
  // A pair already in order is left alone, so calling Normalize twice is harmless.
  Normalize(a, b);
  EXPECT_EQ(a, 3);
  double x = 1, y = 2;
  Swap(x, y);
  EXPECT_EQ(x, 2);
}

// The result -1 also stands for a zero divisor or a quotient that does not fit, so a caller cannot
// tell these from a genuine -1.
TEST(UtilsNumbers, MulDiv) {
  EXPECT_EQ(QuarnMulDiv(100000, 100000, 1000000), 10000);  // the product needs 64 bits
  EXPECT_EQ(QuarnMulDiv(-7, 3, 2), -10);                   // truncated toward zero
  EXPECT_EQ(QuarnMulDiv(1, 1, 0), -1);                     // no division by zero
  EXPECT_EQ(QuarnMulDiv(INT32_MAX, 4, 1), -1);             // quotient beyond 32 bits
  EXPECT_FLOAT_EQ(QuarnMulDivF(3.f, 4.f, 8.f), 1.5f);
}

TEST(UtilsNumbers, RoundToDecimalHalvesAwayFromZero) {
  struct Case {
    double v;
    int32_t d;
    double r;
  };
  // 2.5 and 1.25 are exact in binary, so these rows test true halves: 1.25 becomes 1.3 where
  // rounding half to even would give 1.2.
  for (const Case& c : {Case{2.5, 0, 3}, Case{-2.5, 0, -3}, Case{1.25, 1, 1.3}, Case{1.24, 1, 1.2},
                        Case{-1.25, 1, -1.3}, Case{123.456, 2, 123.46}, Case{0.5, 0, 1}}) {
    EXPECT_DOUBLE_EQ(RoundToDecimal(c.v, c.d), c.r) << c.v << " " << c.d;
  }
}

TEST(UtilsNumbers, SortDoubleArray) {
  // The fixed seed gives the same arrays in each run, so a failure can be repeated.
  std::mt19937 rng(42);
  for (size_t n : {0u, 1u, 2u, 3u, 17u, 1000u}) {
    TDynDoubleArray a(n);
    // The cast comes before the subtraction because the generator's result is unsigned, and 3 - 25
    // would wrap round. The values run from -25 to 24.
    for (double& v : a) v = double(rng() % 50) - 25;  // many duplicates
    TDynDoubleArray expected = a;
    std::sort(expected.begin(), expected.end());
    SortDoubleArray(a);
    EXPECT_EQ(a, expected) << n;
  }
  TDynDoubleArray sorted(100000);
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = double(i);
  SortDoubleArray(sorted);  // already sorted input keeps the recursion shallow
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  // Comparisons with NaN are false, which can carry a sorting loop past its limits. No order is
  // defined for such input, so only the size is checked.
  TDynDoubleArray withNaN{3, std::nan(""), 1, 2};
  SortDoubleArray(withNaN);  // must terminate and stay in bounds
  EXPECT_EQ(withNaN.size(), 4u);
}

TEST(UtilsNumbers, TextConversions) {
  EXPECT_TRUE(StrIsNumeric(u"0123"));
  // An empty string counts as numeric, so callers that need a number must test for emptiness
  // themselves.
  EXPECT_TRUE(StrIsNumeric(u""));
  EXPECT_FALSE(StrIsNumeric(u"12a"));
  struct Hex {
    UString s;
    int32_t v;
  };
  // Only exactly two hex digits are accepted. "A" and "100" give 0 because of their length, "G1"
  // because of its first character.
  for (const Hex& h :
       {Hex{u"FF", 255}, Hex{u"0a", 10}, Hex{u"A", 0}, Hex{u"G1", 0}, Hex{u"100", 0}, Hex{u"7f", 127}})
    EXPECT_EQ(HexStrToInt(h.s), h.v) << S(h.s);
  EXPECT_EQ(BinStrToInt(u"101"), 5);
  EXPECT_EQ(BinStrToInt(u"1x1"), 5);  // anything but '1' counts as zero
  EXPECT_EQ(BinStrToInt(u""), 0);
  // 33 digits do not fit and give 0, while 32 ones fill the whole integer, sign bit included, and
  // read as -1.
  EXPECT_EQ(BinStrToInt(UString(33, u'1')), 0);
  EXPECT_EQ(BinStrToInt(UString(32, u'1')), -1);
  EXPECT_EQ(IntToBinStr(5, 4), u"0101");
  EXPECT_EQ(IntToBinStr(5, 0), u"00000101");  // invalid digit counts mean 8
  // 0x1FF has nine one bits; only the lowest eight are written.
  EXPECT_EQ(IntToBinStr(0x1FF, 8), u"11111111");
  EXPECT_EQ(IntToBinStr(-1, 32), UString(32, u'1'));
  // 1000 + 900 + 90 + 4, with the subtractive pairs CM, XC and IV. Zero and negative numbers have
  // no Roman form and give an empty string.
  EXPECT_EQ(IntToRoman(1994), u"MCMXCIV");
  EXPECT_EQ(IntToRoman(3999), u"MMMCMXCIX");
  EXPECT_EQ(IntToRoman(4), u"IV");
  EXPECT_EQ(IntToRoman(0), u"");
  EXPECT_EQ(IntToRoman(-5), u"");
  // The hash is the plain sum of the character codes, so strings with the same letters in another
  // order collide. Equal hashes still need a comparison of the strings.
  EXPECT_EQ(QuarnHash(u"ab"), 97 + 98);
  EXPECT_EQ(QuarnHash(u"ba"), QuarnHash(u"ab"));
}

TEST(UtilsNumbers, XmlStrToFloatIgnoresTheHostSettings) {
  FormatSettings saved = DefaultFormatSettings();
  // The German settings use a decimal comma, so a parser that consulted them would refuse "12.5"
  // and accept "12,5".
  SetDefaultFormatSettings(DeDeFormatSettings());
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"12.5", -1), 12.5);
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"12,5", -1), -1);
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"abc", 7), 7);
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"-1e3", 0), -1000);
  EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, u',');  // nothing was switched
  // The settings are shared by the process and must be put back for the tests that follow. EXPECT
  // macros carry on after a failure, so this line is still reached.
  SetDefaultFormatSettings(saved);
}

TEST(UtilsNumbers, TryCurrencyStrToFloat) {
  FormatSettings after = DeDeFormatSettings();
  after.CurrencyString = u"\u20AC";
  after.CurrencyFormat = 1;  // symbol after the amount, no blank
  // Replaces the German comma so that the amounts below can be written with a point.
  after.DecimalSeparator = u'.';
  double v = 0;
  // Blanks around the whole text are ignored, but the symbol has to stand on the side that
  // CurrencyFormat names.
  EXPECT_TRUE(TryCurrencyStrToFloat(u" 12.50\u20AC ", v, after));
  EXPECT_DOUBLE_EQ(v, 12.5);
  EXPECT_FALSE(TryCurrencyStrToFloat(u"\u20AC12.50", v, after));
  after.CurrencyFormat = 3;  // "1 $"
  EXPECT_TRUE(TryCurrencyStrToFloat(u"3.25 \u20AC", v, after));
  EXPECT_DOUBLE_EQ(v, 3.25);

  // These settings put the symbol first, so the same digits with a trailing dollar sign are
  // refused.
  FormatSettings before = EnUsFormatSettings();
  EXPECT_TRUE(TryCurrencyStrToFloat(u"$7.5", v, before));
  EXPECT_DOUBLE_EQ(v, 7.5);
  EXPECT_FALSE(TryCurrencyStrToFloat(u"7.5$", v, before));
  EXPECT_FALSE(TryCurrencyStrToFloat(u"$abc", v, before));
  EXPECT_FALSE(TryCurrencyStrToFloat(u"", v, before));
}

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
  // The numeric comparisons allow a tiny error because the factors are not exact in binary. The
  // text is compared exactly, since it is already rounded to the decimals of its unit.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.unit));
    EXPECT_NEAR(PtToUnit(c.pt, c.unit), c.value, 1e-12);
    EXPECT_NEAR(UnitToPt(c.value, c.unit), c.pt, 1e-12);
    EXPECT_EQ(PtToUnitStr(c.pt, c.unit, true, EnUsFormatSettings()), c.text);
  }
  EXPECT_NEAR(UnitToPt(10, asoduMillimeters), 28.346456692913385, 1e-12);
  EXPECT_EQ(PtToUnitStr(72, asoduInches, false, EnUsFormatSettings()), u"1.00");
  EXPECT_EQ(PtToUnitStr(72, asoduCentimeters, true, DeDeFormatSettings()), u"2,54 cm");
  // An unknown unit converts with a factor of 1.
  EXPECT_DOUBLE_EQ(PtToUnit(5, static_cast<TQuarnSysOptDistUnit>(9)), 5);  // outside the enumeration
  EXPECT_DOUBLE_EQ(CmToPt(PtToCm(100)), 100);
  EXPECT_EQ(PtsToEmu(1), 12700);
  EXPECT_DOUBLE_EQ(EmuToPts(12700), 1);
  EXPECT_EQ(PtsToEmu(std::nan("")), 0);  // damaged input does not overflow
  EXPECT_GT(PtsToEmu(1e300), 0);
}

TEST(UtilsUnits, MatchPaperSize) {
  // The exact A4 size is about 595.28 by 841.89 points, so a small tolerance is needed for rounded
  // input to match.
  EXPECT_EQ(MatchPaperSize(595.3, 842.0), apsA4);
  EXPECT_EQ(MatchPaperSize(842.0, 595.35), apsCustom);  // portrait only
  EXPECT_EQ(MatchPaperSize(612, 792), apsLetter);       // Letter comes before ANSI A
  EXPECT_EQ(MatchPaperSize(612.15, 792.15), apsAnsiA);
  EXPECT_EQ(MatchPaperSize(498.95, 708.75), apsEnvelopeB5);
  EXPECT_EQ(MatchPaperSize(100, 100), apsCustom);
}

TEST(UtilsColors, PackingAndScaling) {
  EXPECT_EQ(MakeRGB(0x12, 0x34, 0x56), 0x123456u);
  uint8_t r, g, b;
  // The top byte 0xFF is no colour channel and must not leak into red.
  SplitRGB(0xFF123456u, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
  EXPECT_EQ(RevRGB(0x00123456u), 0x00563412u);
  // Only red and blue change places. The top byte 0xAB stays where it is, so reversing twice
  // restores the input.
  EXPECT_EQ(RevRGB(RevRGB(0xAB123456u)), 0xAB123456u);
  EXPECT_EQ(DarkerColor(MakeRGB(255, 128, 0), 0.5), MakeRGB(128, 64, 0));  // 127.5 to the even 128
  EXPECT_EQ(DarkerColor(0x808080, 1), 0x808080u);
  EXPECT_EQ(DarkerColor(0x808080, 0), 0u);
  // 128 * 3 = 384 is limited to 255 in each channel.
  EXPECT_EQ(DarkerColor(0x808080, 3), 0xFFFFFFu);  // kept to a byte, not wrapped
  EXPECT_EQ(LighterColor(0xFFFFFF, 0.5), 0xFFFFFFu);
  // The factor is the share of the old colour that remains and the rest is white: 1 changes
  // nothing, 0 gives white, and 0.5 turns black into 127.5, rounded to 128.
  EXPECT_EQ(LighterColor(0x000000, 0.5), MakeRGB(128, 128, 128));
  EXPECT_EQ(LighterColor(0x123456, 1), 0x123456u);
  EXPECT_EQ(LighterColor(0x123456, 0), 0xFFFFFFu);
}

TEST(UtilsColors, HueConversions) {
  int32_t h, s, l;
  // Hue is in degrees here, and the third result is the largest channel, which is why pure red
  // gives 255 and not the middle value that RGBToHLS reports.
  RGBToHSL(0xFF0000u, h, s, l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 255);
  EXPECT_EQ(l, 255);
  RGBToHSL(0, 0, 255, h, s, l);
  EXPECT_EQ(h, 240);
  // 60 * (0 - 128) / 255 is about -30, and adding a full turn gives 330.
  RGBToHSL(255, 0, 128, h, s, l);
  EXPECT_EQ(h, 330);  // negative hue turned positive
  RGBToHSL(90, 90, 90, h, s, l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(l, 90);

  // This pair of functions keeps all three parts in bytes. Lightness is the mean of the largest
  // and smallest channel, 255 / 2 cut to 127, and a full turn of hue is 256 steps, so green lies
  // at 85 and blue at 170.
  THLSRec red = RGBToHLS(TRGBRec{255, 0, 0, 0});
  EXPECT_EQ(red, (THLSRec{0, 127, 255}));
  EXPECT_EQ(HLSToRGB(red), (TRGBRec{253, 1, 1, 0}));  // the round trip is not exact
  EXPECT_EQ(HLSToRGB(THLSRec{0, 128, 255}), (TRGBRec{255, 0, 0, 0}));
  EXPECT_EQ(RGBToHLS(TRGBRec{0, 255, 0, 0}).H, 85);
  EXPECT_EQ(RGBToHLS(TRGBRec{0, 0, 255, 0}).H, 170);
  EXPECT_EQ(RGBToHLS(TRGBRec{255, 0, 10, 0}).H, 255);  // a hue just below a full turn wraps
  // Without saturation the hue of 40 has no effect and each channel takes the lightness.
  EXPECT_EQ(HLSToRGB(THLSRec{40, 77, 0}), (TRGBRec{77, 77, 77, 0}));
  // Every grey and every primary survives the trip within two steps.
  for (int v = 0; v < 256; v += 5) {
    // A grey has no saturation, so its level travels as the lightness alone and must come back
    // exactly.
    TRGBRec back = HLSToRGB(RGBToHLS(TRGBRec{uint8_t(v), uint8_t(v), uint8_t(v), 0}));
    EXPECT_EQ(back.Red, v);
  }

  EXPECT_EQ(HSLToRGB(0, 0, 255), 0xFFFFFFu);
  EXPECT_EQ(HSLToRGB(0, 255, 128), MakeRGB(255, 1, 1));
  EXPECT_EQ(HSLToRGB(uint32_t(0x00FF80)), MakeRGB(255, 1, 1));  // packed hue, saturation, lightness
  EXPECT_EQ(HSLToRGB(uint32_t(0x55FF80)), MakeRGB(3, 255, 1));  // hue 85/256 of a turn: green
}

TEST(UtilsColors, RGBStrToColor) {
  EXPECT_EQ(RGBStrToColor(u"rgb(255,128,0)"), MakeRGB(255, 128, 0));
  // Numbers outside a byte are limited to 0 or 255, and unreadable ones count as 0 without
  // spoiling the other channels.
  EXPECT_EQ(RGBStrToColor(u"rgb(300, -5, x)"), MakeRGB(255, 0, 0));
  EXPECT_EQ(RGBStrToColor(u"rgb()"), 0u);
  EXPECT_EQ(RGBStrToColor(u""), 0u);
}

TEST(UtilsTables, ConstantTables) {
  EXPECT_EQ(TST_BorderStr[stbNil], u"Nil");
  EXPECT_EQ(TST_BorderStr[stbZigZagStitch], u"ZigZagStitch");
  EXPECT_EQ(int(stbZigZagStitch), 190);
  EXPECT_LT(int(stbPushPinNote2), int(stbPushPinNote1));
  EXPECT_LT(int(stbPeopleWaving), int(stbPeopleHats));
  EXPECT_EQ(TST_BorderStr[stbThreeDEmboss], u"ThreeDEmboss");
  EXPECT_EQ(HexStrs255[0], "00");
  EXPECT_EQ(HexStrs255[0xA7], "A7");
  EXPECT_EQ(HexStrs255[255], "FF");
  EXPECT_EQ(HexCharTable['f'], 15);
  // Characters that are not hex digits also give 0, so the table cannot be used to validate input.
  EXPECT_EQ(HexCharTable['G'], 0);
  EXPECT_EQ(QuarnPictureTypeName[aptUnknown], u"_unknown_");
  EXPECT_EQ(QuarnDefPaperSizes[apsEnvelopeB5].Name, u"Envelope  B5");
  for (size_t i = 0; i < QuarnDefPaperSizes.size(); ++i) EXPECT_EQ(size_t(QuarnDefPaperSizes[i].Size), i);
  EXPECT_EQ(TQuarnClipboardFormatNames[acfMetafile], u"Picture (Windows Metafile)");
  EXPECT_EQ(TQuarnSysOptDistUnitNames[asoduPicas], u"Picas");
  // The bytes are read from the low end: red 1, green 2, blue 3, flag 4. Index joins the two
  // lowest into 0x0201.
  TRGBRec rec = TRGBRec::FromValue(0x04030201u);
  EXPECT_EQ(rec.Red, 1);  // red is the low byte
  EXPECT_EQ(rec.Flag, 4);
  EXPECT_EQ(rec.Index(), 0x0201);
}

TEST(UtilsPictures, PictureTypeFromExt) {
  struct Case {
    UString ext;
    TQuarnPictureType type;
  };
  for (const Case& c :
       {Case{u"JPEG", aptJPG}, Case{u".jpg", aptJPG}, Case{u"tiff", aptTIF}, Case{u".TIF", aptTIF},
        Case{u"png", aptPNG}, Case{u"gif", aptGIF}, Case{u"emf", aptEMF}, Case{u"wmf", aptWMF},
        Case{u"bmp", aptBMP}, Case{u"", aptUnknown}, Case{u"pic", aptUnknown}, Case{u"..png", aptUnknown}})
    EXPECT_EQ(PictureTypeFromExt(c.ext), c.type) << S(c.ext);
}

TEST(UtilsStreams, SniffingRewinds) {
  struct Case {
    std::string bytes;
    TXLSKnownFiletype type;
  };
  const Case cases[] = {
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), xkftCompound},
      {std::string("PK\x03\x04rest", 8), xkftZIP},
      {"{\\rtf1", xkftRTF},
      {std::string("PK\x03", 3), xkftUnknown},  // too short
      {"", xkftUnknown},
      {"{\\rtx", xkftUnknown},
  };
  for (const Case& c : cases) {
    TBytesStream s(c.bytes);
    // Starting at 2 shows that sniffing reads from the beginning of the stream and leaves it at 0,
    // not at the earlier position.
    s.SetPosition(2);
    EXPECT_EQ(FileTypeFromMagic(s), c.type);
    EXPECT_EQ(s.Position(), 0);
  }
  TBytesStream png(std::string(QUARN_MAGIC_PNG) + "data");
  // The same stream is tested repeatedly, which works only if each call looks at the start again.
  EXPECT_TRUE(TestMagic(png, QUARN_MAGIC_PNG));
  EXPECT_FALSE(TestMagic(png, ""));  // an empty magic never matches
  EXPECT_FALSE(TestMagic(png, QUARN_MAGIC_JPG));
}

}  // namespace
}  // namespace quarn
