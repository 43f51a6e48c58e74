// Ranges, rounding, sorting and number texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "base/format_settings.h"
#include "base/number_utils.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// The limits come first and the tested value last; both limits belong to the range.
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
  // A pair already in order must stay as it is, not be swapped back.
  Normalize(a, b);
  EXPECT_EQ(a, 3);
  double x = 1, y = 2;
  Swap(x, y);
  EXPECT_EQ(x, 2);
}

TEST(UtilsNumbers, MulDiv) {
  // 100000 * 100000 is 10^10, beyond 32 bits, though the quotient fits.
  EXPECT_EQ(QuarnMulDiv(100000, 100000, 1000000), 10000);  // the product needs 64 bits
  EXPECT_EQ(QuarnMulDiv(-7, 3, 2), -10);                   // truncated toward zero
  // -1 doubles as the error result, so a caller can't tell it from a true quotient of -1.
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
  // 2.5 and 1.25 are exact in binary, so these are real ties: 2.5 gives 3, where rounding half to
  // even would give 2.
  for (const Case& c : {Case{2.5, 0, 3}, Case{-2.5, 0, -3}, Case{1.25, 1, 1.3}, Case{1.24, 1, 1.2},
                        Case{-1.25, 1, -1.3}, Case{123.456, 2, 123.46}, Case{0.5, 0, 1}}) {
    EXPECT_DOUBLE_EQ(RoundToDecimal(c.v, c.d), c.r) << c.v << " " << c.d;
  }
}

TEST(UtilsNumbers, SortDoubleArray) {
  std::mt19937 rng(42);
  for (size_t n : {0u, 1u, 2u, 3u, 17u, 1000u}) {
    TDynDoubleArray a(n);
    // The conversion to double comes before the subtraction; in unsigned arithmetic, 3 - 25 would
    // wrap to a huge number. The values run from -25 to 24, so 1000 items must repeat.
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
  // NaN compares false with everything, so no sorted order is defined and only the size is
  // checked.
  TDynDoubleArray withNaN{3, std::nan(""), 1, 2};
  SortDoubleArray(withNaN);  // must terminate and stay in bounds
  EXPECT_EQ(withNaN.size(), 4u);
}

TEST(UtilsNumbers, TextConversions) {
  EXPECT_TRUE(StrIsNumeric(u"0123"));
  // Empty text counts as numeric, so a caller that needs a digit must test for emptiness itself.
  EXPECT_TRUE(StrIsNumeric(u""));
  EXPECT_FALSE(StrIsNumeric(u"12a"));
  struct Hex {
    UString s;
    int32_t v;
  };
  // Exactly two hex digits of either case are converted. A wrong length or a bad digit gives 0,
  // the same result as for "00".
  for (const Hex& h :
       {Hex{u"FF", 255}, Hex{u"0a", 10}, Hex{u"A", 0}, Hex{u"G1", 0}, Hex{u"100", 0}, Hex{u"7f", 127}})
    EXPECT_EQ(HexStrToInt(h.s), h.v) << S(h.s);
  EXPECT_EQ(BinStrToInt(u"101"), 5);
  EXPECT_EQ(BinStrToInt(u"1x1"), 5);  // anything but '1' counts as zero
  EXPECT_EQ(BinStrToInt(u""), 0);
  // 33 digits don't fit 32 bits and give 0, while 32 ones fill every bit, which reads as -1 in a
  // signed integer.
  EXPECT_EQ(BinStrToInt(UString(33, u'1')), 0);
  EXPECT_EQ(BinStrToInt(UString(32, u'1')), -1);
  EXPECT_EQ(IntToBinStr(5, 4), u"0101");
  EXPECT_EQ(IntToBinStr(5, 0), u"00000101");  // invalid digit counts mean 8
  // Higher bits are dropped: 0x1FF has nine ones, and eight remain.
  EXPECT_EQ(IntToBinStr(0x1FF, 8), u"11111111");
  EXPECT_EQ(IntToBinStr(-1, 32), UString(32, u'1'));
  EXPECT_EQ(IntToRoman(1994), u"MCMXCIV");
  EXPECT_EQ(IntToRoman(3999), u"MMMCMXCIX");
  EXPECT_EQ(IntToRoman(4), u"IV");
  // Zero and negative numbers give empty text rather than an error.
  EXPECT_EQ(IntToRoman(0), u"");
  EXPECT_EQ(IntToRoman(-5), u"");
  // The hash is the sum of the character codes, here 195, so texts with the same letters in
  // another order collide.
  EXPECT_EQ(QuarnHash(u"ab"), 97 + 98);
  EXPECT_EQ(QuarnHash(u"ba"), QuarnHash(u"ab"));
}

TEST(UtilsNumbers, XmlStrToFloatIgnoresTheHostSettings) {
  // The default settings are shared by the whole process, so they are saved here and put back at
  // the end for the tests that follow.
  FormatSettings saved = DefaultFormatSettings();
  SetDefaultFormatSettings(DeDeFormatSettings());
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"12.5", -1), 12.5);
  // The comma is the default separator at this point, yet the text is refused and the fallback -1
  // returned.
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"12,5", -1), -1);
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"abc", 7), 7);
  EXPECT_DOUBLE_EQ(XmlStrToFloatDef(u"-1e3", 0), -1000);
  EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, u',');  // nothing was switched
  SetDefaultFormatSettings(saved);
}

TEST(UtilsNumbers, TryCurrencyStrToFloat) {
  FormatSettings after = DeDeFormatSettings();
  after.CurrencyString = u"\u20AC";
  after.CurrencyFormat = 1;  // symbol after the amount, no blank
  // Replaces the German comma, so that the texts below can use a point.
  after.DecimalSeparator = u'.';
  double v = 0;
  // Blanks around the whole text are ignored, but the symbol must stand on the side CurrencyFormat
  // names: the next text, with it in front, is refused.
  EXPECT_TRUE(TryCurrencyStrToFloat(u" 12.50\u20AC ", v, after));
  EXPECT_DOUBLE_EQ(v, 12.5);
  EXPECT_FALSE(TryCurrencyStrToFloat(u"\u20AC12.50", v, after));
  after.CurrencyFormat = 3;  // "1 $"
  EXPECT_TRUE(TryCurrencyStrToFloat(u"3.25 \u20AC", v, after));
  EXPECT_DOUBLE_EQ(v, 3.25);

  FormatSettings before = EnUsFormatSettings();
  EXPECT_TRUE(TryCurrencyStrToFloat(u"$7.5", v, before));
  EXPECT_DOUBLE_EQ(v, 7.5);
  EXPECT_FALSE(TryCurrencyStrToFloat(u"7.5$", v, before));
  EXPECT_FALSE(TryCurrencyStrToFloat(u"$abc", v, before));
  EXPECT_FALSE(TryCurrencyStrToFloat(u"", v, before));
}

TEST(NumberUtils, HexTables) {
  EXPECT_EQ(HexStrs255[0], "00");
  EXPECT_EQ(HexStrs255[0xA7], "A7");
  EXPECT_EQ(HexStrs255[255], "FF");
  EXPECT_EQ(HexCharTable['f'], 15);
  // A character that is no hex digit maps to 0, just as '0' does, so the table alone can't
  // validate input.
  EXPECT_EQ(HexCharTable['G'], 0);
}

}  // namespace
}  // namespace quarn
