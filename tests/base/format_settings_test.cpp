/*
 * Covers two families of number conversion. FloatToStr, FloatToStrF and StrToFloat follow a
 * FormatSettings record, either passed in or the process-wide default, while TryParseDouble and
 * DoubleToText ignore it so that file contents do not depend on the locale. Tests that replace the
 * default save it first and put it back at their end, because other tests call the overloads
 * without a record.
 */
#include "base/format_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/exception.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(FloatToStr, GeneralFormWithFifteenDigits) {
  // Values are rounded to 15 significant digits and lose their trailing zeros. Plain notation
  // covers 0.0001 up to just below 1E15, and the exponent form takes over outside:
  // 1234567890123456 has 16 digits and becomes 1.23456789012346E15.
  struct Case {
    double v;
    const char16_t* expected;
  } cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {1.0, u"1"},
      {-2.5, u"-2.5"},
      {0.1, u"0.1"},
      {0.1 + 0.2, u"0.3"},  // 0.30000000000000004 at 17 digits
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},
      {123456789012345.0, u"123456789012345"},
      {999999999999999.0, u"999999999999999"},
      {1e15, u"1E15"},
      {1234567890123456.0, u"1.23456789012346E15"},
      {1e20, u"1E20"},
      {-1.5e20, u"-1.5E20"},
      {0.0001, u"0.0001"},
      {0.00012345, u"0.00012345"},
      {0.00001, u"1E-5"},
      {1.5e-7, u"1.5E-7"},
      {5e-324, u"4.94065645841247E-324"},
      {1.7976931348623157e308, u"1.79769313486232E308"},
      {100.0, u"100"},
      {12.5, u"12.5"},
      {9.9999999999999999e14, u"1E15"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.v), c.expected) << c.v;
}

TEST(FloatToStr, NonFiniteAndSeparator) {
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), u"NAN");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), u"INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), u"-INF");
  FormatSettings de = DeDeFormatSettings();
  EXPECT_EQ(FloatToStr(1234.5, de), u"1234,5");
  EXPECT_EQ(FloatToStr(1.5e-7, de), u"1,5E-7");
}

TEST(FloatToStrF, FixedDecimals) {
  FormatSettings us = EnUsFormatSettings(), de = DeDeFormatSettings();
  EXPECT_EQ(FloatToStrF(3.14159, 2, us), u"3.14");
  EXPECT_EQ(FloatToStrF(2.5, 0, us), u"2");  // ties to even, like the C library
  // The value rounds to zero, and the minus sign is dropped with it.
  EXPECT_EQ(FloatToStrF(-0.001, 2, us), u"0.00");
  EXPECT_EQ(FloatToStrF(1e21, 1, us), u"1000000000000000000000.0");
  EXPECT_EQ(FloatToStrF(1.005, 1, de), u"1,0");
  // A negative number of decimals counts as none.
  EXPECT_EQ(FloatToStrF(7, -3, us), u"7");
  // The largest double has 309 digits before the point; the point and two decimals add 3, so the
  // output needs far more room than usual numbers suggest.
  EXPECT_EQ(FloatToStrF(1.7976931348623157e308, 2, us).size(), 309u + 3u);
}

TEST(StrToFloat, ParsesByTheRecordsSeparator) {
  FormatSettings us = EnUsFormatSettings(), de = DeDeFormatSettings();
  // Each text is read under both records, and only the record's own separator is accepted. The C
  // library's strtod would take inf, nan and 0x10, so these rows show that the parser checks the
  // characters itself. A number too large fails, while one too small becomes zero.
  struct Case {
    const char16_t* in;
    bool usOk;
    double usValue;
    bool deOk;
    double deValue;
  } cases[] = {
      {u"1.5", true, 1.5, false, 0},
      {u"1,5", false, 0, true, 1.5},
      {u"  -2.25e3 ", true, -2250, false, 0},
      {u"+7", true, 7, true, 7},
      {u".5", true, 0.5, false, 0},
      {u"5.", true, 5, false, 0},
      {u"1E-3", true, 0.001, true, 0.001},
      {u"1e400", false, 0, false, 0},  // overflow
      {u"1e-400", true, 0, true, 0},   // underflow reads as zero
      {u"", false, 0, false, 0},
      {u"-", false, 0, false, 0},
      {u"e5", false, 0, false, 0},
      {u"1e", false, 0, false, 0},
      {u"1,000.5", false, 0, false, 0},  // grouping is not accepted
      {u"inf", false, 0, false, 0},
      {u"nan", false, 0, false, 0},
      {u"0x10", false, 0, false, 0},
      {u"1.2.3", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a success that stores nothing is noticed.
    double v = -1;
    EXPECT_EQ(TryStrToFloat(c.in, v, us), c.usOk) << testing::PrintToString(UString(c.in));
    if (c.usOk) {
      EXPECT_DOUBLE_EQ(v, c.usValue);
    }
    EXPECT_EQ(TryStrToFloat(c.in, v, de), c.deOk) << testing::PrintToString(UString(c.in));
    if (c.deOk) {
      EXPECT_DOUBLE_EQ(v, c.deValue);
    }
  }
}

TEST(StrToFloat, DefaultsAndErrors) {
  EXPECT_DOUBLE_EQ(StrToFloat(u"2.5"), 2.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef(u"abc", 9.5), 9.5);
  try {
    StrToFloat(u"1,5x");
    FAIL();
  } catch (const EConvertError& e) {
    // The message quotes the whole input, not just the part that could not be read.
    EXPECT_EQ(e.Message(), u"'1,5x' is not a valid floating point value");
  }
}

TEST(FormatSettings, DefaultRecordCanBeReplaced) {
  FormatSettings saved = DefaultFormatSettings();
  EXPECT_EQ(saved.DecimalSeparator, u'.');
  EXPECT_EQ(saved.AnsiCodePage, 1252);
  SetDefaultFormatSettings(DeDeFormatSettings());
  EXPECT_EQ(FloatToStr(0.5), u"0,5");
  double v;
  // The overload without a record reads the current default at the time of the call, so the comma
  // is accepted only while the German record is set.
  EXPECT_TRUE(TryStrToFloat(u"0,25", v));
  EXPECT_DOUBLE_EQ(v, 0.25);
  SetDefaultFormatSettings(saved);
  EXPECT_EQ(FloatToStr(0.5), u"0.5");
}

TEST(LocaleFreeNumbers, ParseDouble) {
  double v = 0;
  EXPECT_TRUE(TryParseDouble(std::string_view(" 12.75 "), v));
  EXPECT_DOUBLE_EQ(v, 12.75);
  EXPECT_TRUE(TryParseDouble(std::string_view("-1e-2"), v));
  EXPECT_DOUBLE_EQ(v, -0.01);
  EXPECT_FALSE(TryParseDouble(std::string_view("12,75"), v));
  // The whole text must be a number; a unit after it is not skipped.
  EXPECT_FALSE(TryParseDouble(std::string_view("12pt"), v));
  EXPECT_FALSE(TryParseDouble(std::string_view(""), v));
  EXPECT_TRUE(TryParseDouble(UStringView(u"3.5"), v));
  EXPECT_DOUBLE_EQ(v, 3.5);
  // The default record does not change file-format parsing.
  FormatSettings saved = DefaultFormatSettings();
  SetDefaultFormatSettings(DeDeFormatSettings());
  EXPECT_TRUE(TryParseDouble(UStringView(u"3.5"), v));
  EXPECT_FALSE(TryParseDouble(UStringView(u"3,5"), v));
  SetDefaultFormatSettings(saved);
}

TEST(LocaleFreeNumbers, DoubleToTextRoundTrips) {
  // The list includes the largest double and the smallest positive one, where too few digits or a
  // wrong exponent range would show first.
  const double values[] = {0.1, 1.0 / 3.0, 123456.789, -2.5e-300, 1.7976931348623157e308, 5e-324, 100.0};
  for (double d : values) {
    double back = 0;
    ASSERT_TRUE(TryParseDouble(DoubleToText(d), back)) << DoubleToText(d);
    // The comparison is exact, so the text must carry as many digits as the value needs, up to 17;
    // the 15 digits of FloatToStr would not do.
    EXPECT_EQ(back, d);
  }
  EXPECT_EQ(DoubleToText(12.5), "12.5");
  EXPECT_EQ(DoubleToText(-0.0), "0");
  // NaN is written as 0, so the output is still text that TryParseDouble can read.
  EXPECT_EQ(DoubleToText(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(DoubleToTextG(1.0 / 3.0, 4), "0.3333");
  // The precision counts significant digits, as with printf's g: nine integer digits do not fit
  // into three, so the exponent form is used.
  EXPECT_EQ(DoubleToTextG(123456789.0, 3), "1.23e+08");
  EXPECT_EQ(DoubleToTextG(2.0, 40), "2");
}

}  // namespace
}  // namespace quarn
