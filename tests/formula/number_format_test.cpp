// Number-format masks: numbers, sections, colours, scientific form, dates and times, both
// locale records, and codes that are malformed or too long.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/exception.h"
#include "formula/number_format.h"
#include "formula_test_util.h"

namespace quarn {
namespace {

// Mask is narrow text that Shown widens with U(); Expected is UTF-16 and is narrowed with S() for
// the comparison.
struct MaskCase {
  const char* Mask;
  double Value;
  const char16_t* Expected;
};

// A new mask is built on each call, so no parsed section or colour carries over from one case to
// the next. The settings are passed by address and outlive the local mask.
std::string Shown(const char* AMask, double AValue, const FormatSettings& AFS) {
  TExcelMask m(U(AMask), &AFS);
  return S(m.FormatNumber(AValue));
}

TEST(NumberFormat, NumbersInTheUsRecord) {
  const FormatSettings us = EnUsFormatSettings();
  // With a single section the minus sign goes in front of everything, literals included: "x0"
  // shows -3 as "-x3". A separate negative section replaces that sign, so -5 becomes "(5.00)".
  // Trailing commas scale before rounding: 1234567890 with two commas is 1234.56789, shown as
  // 1235. The decimal point is kept even when optional digits after it drop out, hence "2." for
  // "0.##".
  const MaskCase cases[] = {
      {"0.00", 3.14159, u"3.14"},
      {"0.00", -2, u"-2.00"},
      {"0.00", 2.675, u"2.68"},  // rounded as shown, not as stored (2.67499...)
      {"#,##0", 9876543, u"9,876,543"},
      {"#,##0.00", -1234.5, u"-1,234.50"},
      {"0%", 0.25, u"25%"},
      {"0.0%", 0.1234, u"12.3%"},
      {"#,##0.00;(#,##0.00);\"zero\"", -5, u"(5.00)"},
      {"#,##0.00;(#,##0.00);\"zero\"", 0, u"zero"},
      {"#,##0.00;(#,##0.00);\"zero\"", 5, u"5.00"},
      {"0.0,", 9876543, u"9876.5"},  // one trailing comma divides by 1000
      {"0,,", 1234567890, u"1235"},
      {"0.00E+00", 54321, u"5.43E+04"},
      {"0.00E+00", -0.00012345, u"-1.23E-04"},
      {"General", 1.5, u"1.5"},
      {"GENERAL", 1.5, u"1.5"},
      {"", 1.5, u"1.5"},
      {"?0", 5, u" 5"},
      {"00000", 42, u"00042"},
      {"#", 0, u""},
      {"0", 0, u"0"},
      {"#.00", 0.5, u".50"},
      {"0.##", 1.5, u"1.5"},
      {"0.##", 2, u"2."},
      {"0.0?", 1.5, u"1.5 "},
      {"\"$\"#,##0.00", 1234.5, u"$1,234.50"},
      {"[$\u20AC-407] #,##0.00", 12, u"\u20AC 12.00"},
      {"0 \"units\"", 3, u"3 units"},
      {"0_);(0)", 3, u"3 "},
      {"\\#0", 7, u"#7"},
      {"0;-0;;@", 0, u""},  // an empty zero section hides zeros
      {"0;;", -4, u""},
      {"0.00", std::numeric_limits<double>::quiet_NaN(), u"#NUM!"},
      {"0", std::numeric_limits<double>::infinity(), u"#NUM!"},
      {"0%", 1.7e308, u"#NUM!"},  // a percentage beyond the doubles
      {"x0", -3, u"-x3"},
      {"\"$\"#,##0", -1234, u"-$1,234"},
  };
  for (const MaskCase& c : cases)
    EXPECT_EQ(Shown(c.Mask, c.Value, us), S(c.Expected)) << c.Mask << " " << c.Value;
  // Every digit, no fixed buffer.
  EXPECT_EQ(Shown("0", 1e300, us), "1" + std::string(300, '0'));
  // 1e300 has 301 digits, which take 100 separators, and ".00" adds three characters.
  EXPECT_EQ(Shown("#,##0.00", 1e300, us).size(), 300u + 100u + 3u + 1u);
}

TEST(NumberFormat, NumbersInTheGermanRecord) {
  const FormatSettings de = DeDeFormatSettings();
  EXPECT_EQ(Shown("#,##0.00", 1234.5, de), "1.234,50");
  EXPECT_EQ(Shown("0.00E+00", 54321, de), "5,43E+04");
  EXPECT_EQ(Shown("General", 1.5, de), "1,5");
  // The slash in a mask stands for the date separator of the settings, so the German record prints
  // dots.
  EXPECT_EQ(Shown("dd/mm/yyyy", 45000, de), "15.03.2023");
}

TEST(NumberFormat, DatesAndTimes) {
  // Not const, because the separators are changed further down.
  FormatSettings fs = EnUsFormatSettings();
  // Values are days, with the time as a fraction: 45000.75 is 18:00 on 15 March 2023. Bracketed
  // units count the whole span instead of wrapping: 1.5 days is 36 hours, and 0.25 days is 360
  // minutes. Seconds round to what the mask can show, so 1.6 s prints as 02, while ".00" keeps 1.5
  // s as 01.50. Day 2958465 is the last one accepted.
  const MaskCase cases[] = {
      {"dd/mm/yyyy", 45000, u"15/03/2023"},
      {"d-mmm-yy", 45000, u"15-Mar-23"},
      {"dddd, mmmm d", 45000, u"Wednesday, March 15"},
      {"ddd mmmmm", 45000, u"Wed M"},
      {"yyyy-mm-dd hh:mm:ss", 45000.75, u"2023-03-15 18:00:00"},
      {"[h]", 1.5, u"36"},
      {"[h]:mm", 1.5 + 1.0 / 48, u"36:30"},  // minutes after an elapsed hour
      {"[h]:mm", 1.0 / 16, u"1:30"},         // elapsed hours are whole hours, not rounded
      {"[mm]:ss", 0.25, u"360:00"},
      {"[ss]", 0.001, u"86"},
      {"h:mm AM/PM", 0.75, u"6:00 PM"},
      {"h:mm AM/PM", 0.5, u"12:00 PM"},  // noon on the 12-hour clock
      {"h:mm am/pm", 0, u"12:00 am"},    // midnight
      {"hh a/p", 0.25, u"06 a"},
      {"mm:ss", 0.0007, u"01:00"},  // mm before seconds are minutes
      {"h:mm:ss.00", 0.5 + 1.5 / 86400, u"12:00:01.50"},
      {"h:mm:ss", 0.5 + 1.6 / 86400, u"12:00:02"},
      {"dd/mm/yyyy", -1, u"#NUM!"},
      {"dd/mm/yyyy", 2958466, u"#NUM!"},
      {"yyyy", 2958465, u"9999"},
  };
  for (const MaskCase& c : cases)
    EXPECT_EQ(Shown(c.Mask, c.Value, fs), S(c.Expected)) << c.Mask << " " << c.Value;
  fs.DateSeparator = u'.';
  fs.TimeSeparator = u'-';
  // Shown builds its mask after the change, so both new separators take effect.
  EXPECT_EQ(Shown("dd/mm hh:mm", 45000.5, fs), "15.03 12-00");
}

TEST(NumberFormat, SectionsColoursAndKinds) {
  TExcelMask m(u"[Red]0;[Blue]-0");
  EXPECT_TRUE(m.HasColor());
  EXPECT_EQ(S(m.FormatNumber(1)), "1");
  // Color() reports the section picked by the latest FormatNumber call, so the order of these
  // calls matters.
  EXPECT_EQ(m.Color(), 0xFF0000u);
  EXPECT_EQ(S(m.FormatNumber(-1)), "-1");
  EXPECT_EQ(m.Color(), 0x0000FFu);
  // ValueColor picks the section from its own argument: 5 is red although -1 was formatted last.
  EXPECT_EQ(m.ValueColor(5), 0xFF0000u);
  // SetMask replaces the earlier sections and colours, so one object can serve many masks.
  m.SetMask(u"[Cyan]0");
  EXPECT_EQ(m.ValueColor(5), 0x00FFFFu);
  m.SetMask(u"0");
  EXPECT_FALSE(m.HasColor());
  EXPECT_EQ(m.ValueColor(5), kMaskNoColor);
  EXPECT_FALSE(m.IsDateTime());
  m.SetMask(u"dd/mm/yyyy");
  EXPECT_TRUE(m.IsDateTime());
  m.SetMask(u"[h]");
  // An elapsed hour on its own is enough to make the mask a date or time.
  EXPECT_TRUE(m.IsDateTime());
  // The parsed elements of a section: a first-digit place before the first placeholder.
  m.SetMask(u"#,##0.00");
  const TFormatData& f = m.Section(0);
  EXPECT_EQ(f.Data.front().Entity, meFirstDigitPlace);
  EXPECT_EQ(f.DecimalCount, 2);
  // DataDecimalPos is an index into Data, not a character position in the mask.
  EXPECT_EQ(f.Data[static_cast<size_t>(f.DataDecimalPos)].Entity, meDecimalPos);
  EXPECT_TRUE(f.Flags & mfThousand);
  // Sections the mask does not contain can still be asked for; Present tells them apart.
  EXPECT_EQ(m.Section(2).Present, false);
}

TEST(NumberFormatBadInput, LengthsQuotesAndBrackets) {
  TExcelMask m;
  // 255 characters is the longest mask accepted; one more throws.
  EXPECT_NO_THROW(m.SetMask(UString(255, u'0')));
  EXPECT_EQ(S(m.FormatNumber(1)), std::string(254, '0') + "1");
  try {
    m.SetMask(UString(256, u'0'));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Format string more than 255 characthers");
  }
  // Malformed codes never fail: unclosed quotes add nothing, unclosed brackets are characters.
  EXPECT_EQ(S(TExcelMask(u"0\"abc").FormatNumber(5)), "5");
  EXPECT_EQ(S(TExcelMask(u"[Rx0").FormatNumber(5)), "[Rx5");
  // A closed bracket with an unknown colour name is dropped, unlike the unclosed one above, which
  // is printed.
  EXPECT_EQ(S(TExcelMask(u"[Purple]0").FormatNumber(5)), "5");
  // -1 selects the second section, which holds just the literal 1; the surplus sections do no
  // harm.
  EXPECT_EQ(S(TExcelMask(u"0;1;2;3;4;5").FormatNumber(-1)), "1");
  EXPECT_EQ(S(TExcelMask(u"\\").FormatNumber(5)), "5");
}

TEST(NumberFormat, CurrencyFormatCodes) {
  FormatSettings fs = EnUsFormatSettings();
  // The two codes choose the layouts for positive and negative amounts, and the result joins them
  // with a semicolon as two mask sections.
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 1;
  EXPECT_EQ(S(XLSGetCurrencyFormat(u"#,##0.00", u"", fs)), "$ #,##0.00;-$#,##0.00");
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  // The second argument is put in front of both sections.
  EXPECT_EQ(S(XLSGetCurrencyFormat(u"0.00", u"x", fs)), "x0.00  $;-x0.00 $");
  fs.NegCurrFormat = 16;
  // CurrencyFormat is still 3 here. Negative code 16 adds no second section, so the positive
  // layout stands alone.
  EXPECT_EQ(S(XLSGetCurrencyFormat(u"0", u"", fs)), "0  $");
  fs.NegCurrFormat = 14;
  EXPECT_EQ(S(XLSGetCurrencyFormat(u"0", u"", fs)), "0  $;($ 0)");
}

}  // namespace
}  // namespace quarn
