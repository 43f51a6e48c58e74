/*
 * Checks calendar arithmetic, time of day, Unix time, the replaceable clock, local offsets,
 * picture formatting and text parsing against tables of known results. A TDateTime is handled as a
 * number of days from 1899-12-30 with the time of day as its fraction, so results compare as plain
 * doubles. The first test ties EncodeDate to literal serials, and the later tests then build their
 * expected values with EncodeDate and EncodeDateTime. Two scope guards change state shared by the
 * whole process, the clock and TZ, so a check that depends on them has to run while its guard is
 * alive.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "base/exception.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Sets a fixed clock for one test and restores the system clock afterwards.
class FixedClock {
 public:
  explicit FixedClock(TDateTime t) {
    // The lambda copies t, because the clock is called long after the constructor's parameter is
    // gone.
    SetClock([t] { return t; });
  }
  // A null clock selects the system clock, not one set earlier, so these guards do not nest.
  ~FixedClock() { SetClock(nullptr); }
};

// Runs a test body under the given TZ and restores the previous one.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    // An unset TZ and an empty one mean different things to the C library, so the flag is kept
    // apart from the text. The text is copied before setenv, which may invalidate the pointer
    // getenv returned.
    FHad = old != nullptr;
    if (FHad) FOld = old;
    setenv("TZ", tz, 1);
    // The C library caches the zone rules, and tzset makes it read the changed variable.
    tzset();
  }
  ~ScopedTimeZone() {
    if (FHad)
      setenv("TZ", FOld.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool FHad = false;
  std::string FOld;
};

TEST(DateTime, CivilDatesBothWays) {
  struct Case {
    int y, m, d;
    // Whole days from 1899-12-30, negative before it. The weekday follows from the serial: 25569 -
    // 1 leaves 4 when divided by 7, and 4 + 1 = 5 is Thursday.
    double serial;
    int dayOfWeek;  // 1 = Sunday
  } cases[] = {
      {1899, 12, 30, 0, 7},       {1899, 12, 31, 1, 1},    {1900, 1, 1, 2, 2},        {1900, 3, 1, 61, 5},
      {1970, 1, 1, 25569, 5},     {2000, 2, 29, 36585, 3}, {2024, 12, 31, 45657, 3},  {1, 1, 1, -693593, 2},
      {9999, 12, 31, 2958465, 6}, {1899, 12, 29, -1, 6},   {1600, 2, 29, -109512, 3},
  };
  for (const Case& c : cases) {
    TDateTime dt;
    // A failure has to end the test here, since dt has no initial value and is decoded below.
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, dt)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(dt, c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(dt, y, m, d);
    // Packing the fields into one number compares all three at once: 2024-12-31 becomes 20241231.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    EXPECT_EQ(DayOfWeek(dt), c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;
  }
  // DayOfTheWeek counts from Monday = 1 to Sunday = 7, unlike DayOfWeek above, where Sunday is 1.
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 6, 2)), 7);  // a Sunday
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 6, 3)), 1);
  EXPECT_EQ(DayOfTheYear(EncodeDate(2024, 12, 31)), 366);
  // 31 days of January, 28 of February and 1 of March make 60.
  EXPECT_EQ(DayOfTheYear(EncodeDate(2023, 3, 1)), 60);
}

TEST(DateTime, ImpossibleDatesAndTimes) {
  struct Case {
    // The rows step just past each limit: February in a common year and in a century year not
    // divisible by 400, months 0 and 13, day 0, and the years on either side of 1 to 9999.
    int y, m, d;
  } bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
             {2024, 4, 31}, {0, 1, 1},     {10000, 1, 1}, {2024, 1, 0}};
  for (const Case& c : bad) {
    TDateTime dt = 123;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, dt));
    // A refused date leaves the caller's variable as it was, which the starting value 123 makes
    // visible.
    EXPECT_EQ(dt, 123);
  }
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
  try {
    EncodeDate(2023, 2, 29);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
  try {
    EncodeTime(24, 0, 0, 0);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to time encode");
  }
  // Values outside the calendar decode to zeros instead of garbage.
  int y, m, d;
  // Neither 1e300 nor NaN fits an integer day number, and converting such a double to an integer
  // is undefined in C++, so the range has to be tested before the conversion.
  DecodeDate(1e300, y, m, d);
  EXPECT_EQ(y + m + d, 0);
  DecodeDate(std::nan(""), y, m, d);
  EXPECT_EQ(y + m + d, 0);
}

TEST(DateTime, TimesAndNegativeSerials) {
  TDateTime t = EncodeTime(13, 45, 30, 250);
  int h, n, s, z;
  DecodeTime(t, h, n, s, z);
  // The extra parentheses keep the preprocessor from splitting the macro arguments at the commas
  // inside the braces.
  EXPECT_EQ((std::array<int, 4>{h, n, s, z}), (std::array<int, 4>{13, 45, 30, 250}));
  // Before 1899-12-30 the time of day is still the fraction's magnitude.
  TDateTime early = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  // The day is -1 and 06:00 is 0.25 of a day. The fraction is added away from zero, giving -1.25;
  // plain addition would give -0.75.
  EXPECT_DOUBLE_EQ(early, -1.25);
  int y, m, d;
  DecodeDate(early, y, m, d);
  DecodeTime(early, h, n, s, z);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 6);
  // A value a hair below midnight rounds to the next day, consistently for date and time.
  TDateTime almost = EncodeDate(2024, 1, 1) + 0.99999999999;
  // The gap to midnight is under a microsecond, so it vanishes when rounded to milliseconds. If
  // only the time were rounded, the result would be 00:00 on January 1, a whole day early.
  DecodeDate(almost, y, m, d);
  DecodeTime(almost, h, n, s, z);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(h + n + s + z, 0);
}

TEST(DateTime, UnixTimes) {
  EXPECT_EQ(UnixToDateTime(0), 25569);
  EXPECT_EQ(DateTimeToUnix(25569.5), 43200);
  // This is the last second of the leap day: March 1 is 19783 days after 1970-01-01, and 19783 *
  // 86400 - 1 = 1709251199.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 2, 29, 23, 59, 59, 0)), 1709251199);
  // The samples lie around the epoch, around serial 0 (-25569 * 86400 = -2209161600) and at the
  // last second of year 9999.
  const int64_t samples[] = {0, 1, 86399, 1709251199, -1, -86401, -2209161600 - 3600, 253402300799};
  // One second is 1/86400 of a day, which a double cannot hold exactly. The way back must round to
  // the nearest second, as truncation could lose one.
  for (int64_t u : samples) EXPECT_EQ(DateTimeToUnix(UnixToDateTime(u)), u) << u;
  // 1899-12-29 23:00 UTC
  int y, m, d, h, n, s, z;
  // The serial is -1 - 23/24, about -1.958. Dividing the seconds by 86400 and adding 25569 would
  // give about -0.042, which decodes to another day.
  TDateTime dt = UnixToDateTime(-2209161600 - 3600);
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, z);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 23);
}

TEST(DateTime, ClockCanBeReplaced) {
  TDateTime fixed = EncodeDateTime(2021, 7, 4, 18, 30, 0, 0);
  {
    FixedClock clock(fixed);
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), EncodeDate(2021, 7, 4));
    // The raw fraction of serial 44381.7708... is off by about 2e-12, far more than the few
    // last-place units this comparison allows, so Time cannot simply cut off the whole days.
    EXPECT_DOUBLE_EQ(Time(), EncodeTime(18, 30, 0, 0));
  }
  // The system clock is back and plausible.
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
  EXPECT_LT(Now(), EncodeDate(2200, 1, 1));
}

TEST(DateTime, LocalUtcOffset) {
  {
    ScopedTimeZone tz("UTC0");
    EXPECT_EQ(LocalUtcOffsetMinutes(EncodeDate(2024, 7, 1)), 0);
  }
  {
    // POSIX zone strings give the time to add to local time to reach UTC, so -1 means one hour
    // east. Summer time runs from the last Sunday of March at 02:00, the default hour, to the last
    // Sunday of October at 03:00.
    ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(LocalUtcOffsetMinutes(EncodeDateTime(2024, 1, 15, 12, 0, 0, 0)), 60);
    EXPECT_EQ(LocalUtcOffsetMinutes(EncodeDateTime(2024, 7, 15, 12, 0, 0, 0)), 120);
    // 2024-03-31 04:00 local is after the switch at 02:00.
    EXPECT_EQ(LocalUtcOffsetMinutes(EncodeDateTime(2024, 3, 31, 4, 0, 0, 0)), 120);
    // The summer offset of 120 minutes is subtracted, which takes 01:00 back to 23:00 on the day
    // before.
    TDateTime utc = LocalToUtc(EncodeDateTime(2024, 7, 15, 1, 0, 0, 0));
    EXPECT_NEAR(utc, EncodeDateTime(2024, 7, 14, 23, 0, 0, 0), 1e-9);
  }
  {
    ScopedTimeZone tz("IST-5:30");
    EXPECT_EQ(LocalUtcOffsetMinutes(EncodeDate(2024, 1, 1)), 330);
  }
}

TEST(FormatDateTime, PictureLetters) {
  FormatSettings fs = EnUsFormatSettings();
  TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  // An AM/PM marker later in the picture already turns an earlier h into a 12-hour value, so the
  // formatter must know of it before it writes the hour. Unquoted characters that are no picture
  // letters, such as the brackets, are copied, and a quote that is never closed runs to the end.
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {u"d dd ddd dddd", u"5 05 Tue Tuesday"},
      {u"m mm mmm mmmm", u"3 03 Mar March"},
      {u"M MM MMM MMMM", u"3 03 Mar March"},
      {u"yy yyyy", u"24 2024"},
      {u"h:m", u"14:7"},  // m after h is the minute
      {u"hh:mm:ss", u"14:07:09"},
      {u"H:nn HH", u"14:07 14"},
      {u"h:nn AM/PM", u"2:07 PM"},
      {u"h:nn am/pm", u"2:07 pm"},
      {u"h:nn a/p", u"2:07 p"},
      {u"hh:nn AMPM", u"02:07 PM"},
      {u"H:nn AMPM", u"14:07 PM"},  // H stays a 24-hour clock
      {u"s.z s.zzz", u"9.45 9.045"},
      {u"yyyy/mm/dd", u"2024/03/05"},
      {u"ddddd", u"3/5/2024"},
      {u"dddddd", u"Tuesday, March 5, 2024"},
      {u"t", u"2:07 PM"},
      {u"tt", u"2:07:09 PM"},
      {u"c", u"3/5/2024 2:07:09 PM"},
      {u"\"yyyy\" 'at' h", u"yyyy at 14"},
      {u"x[y]", u"x[24]"},
      {u"\"open", u"open"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, dt, fs), c.expected) << testing::PrintToString(UString(c.format));
  TDateTime midnight = EncodeDate(2024, 3, 5);
  // The general form c leaves out the time when it is exactly midnight.
  EXPECT_EQ(FormatDateTime(u"c", midnight, fs), u"3/5/2024");
  // Hour 0 is shown as 12 on a 12-hour clock.
  EXPECT_EQ(FormatDateTime(u"h AMPM", midnight, fs), u"12 AM");
  EXPECT_EQ(DateTimeToStr(dt, fs), u"3/5/2024 2:07:09 PM");
  EXPECT_EQ(DateToStr(dt, fs), u"3/5/2024");
  EXPECT_EQ(TimeToStr(dt, fs), u"2:07:09 PM");
}

TEST(FormatDateTime, SeparatorsNamesAndRecursion) {
  FormatSettings de = DeDeFormatSettings();
  TDateTime dt = EncodeDateTime(2024, 3, 5, 9, 5, 0, 0);
  EXPECT_EQ(DateTimeToStr(dt, de), u"5.3.2024 09:05:00");
  EXPECT_EQ(FormatDateTime(u"dddd, d. mmmm", dt, de), u"Dienstag, 5. M\u00E4rz");
  // The slash in a picture stands for the record's date separator, so the German record turns it
  // into a dot.
  EXPECT_EQ(FormatDateTime(u"dd/mm hh:nn", dt, de), u"05.03 09:05");
  // A record whose formats name each other does not recurse for ever.
  FormatSettings loop = EnUsFormatSettings();
  // Here c leads to the short date format, which is c again, and the long time format leads back
  // to the short date. The time in dt is not midnight, so both branches are expanded.
  loop.ShortDateFormat = u"c";
  loop.LongTimeFormat = u"ddddd";
  EXPECT_NO_THROW(FormatDateTime(u"c", dt, loop));
}

TEST(StrToDateTime, ParsesInTheRecordsOrder) {
  // A missing year and the two-digit window both depend on today. With 2024 fixed the window
  // starts at 1974, so 80 becomes 1980 while 73 moves on to 2073.
  FixedClock clock(EncodeDate(2024, 6, 1));
  FormatSettings us = EnUsFormatSettings(), de = DeDeFormatSettings();
  struct Case {
    const char16_t* text;
    const FormatSettings* fs;
    bool ok;
    TDateTime expected;
  } cases[] = {
      {u"3/14/2024", &us, true, EncodeDate(2024, 3, 14)},
      {u" 3/14/2024 ", &us, true, EncodeDate(2024, 3, 14)},
      {u"14.3.2024", &de, true, EncodeDate(2024, 3, 14)},
      {u"3/14", &us, true, EncodeDate(2024, 3, 14)},  // the current year
      {u"3/14/24", &us, true, EncodeDate(2024, 3, 14)},
      {u"3/14/80", &us, true, EncodeDate(1980, 3, 14)},  // two-digit years: 50 years back at most
      {u"3/14/73", &us, true, EncodeDate(2073, 3, 14)},
      {u"14/3/2024", &us, false, 0},
      {u"2/30/2024", &us, false, 0},
      {u"3-14-2024", &us, false, 0},
      {u"3/14/2024x", &us, false, 0},
      {u"", &us, false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a parser that reports success without storing a result is noticed.
    TDateTime dt = -1;
    EXPECT_EQ(TryStrToDate(c.text, dt, *c.fs), c.ok) << testing::PrintToString(UString(c.text));
    if (c.ok) {
      EXPECT_EQ(dt, c.expected) << testing::PrintToString(UString(c.text));
    }
  }
}

TEST(StrToDateTime, TimesAndBoth) {
  FormatSettings us = EnUsFormatSettings(), de = DeDeFormatSettings();
  // With a marker the hour must be 1 to 12, and 12 AM is hour 0. A lone number is refused as
  // ambiguous unless a marker follows it. The digits after the seconds are a decimal fraction, so
  // .5 is 500 milliseconds.
  struct Case {
    const char16_t* text;
    bool ok;
    TDateTime expected;
  } times[] = {
      {u"13:45", true, EncodeTime(13, 45, 0, 0)},
      {u"1:45:30 PM", true, EncodeTime(13, 45, 30, 0)},
      {u"12:00 am", true, 0},
      {u"12:30 PM", true, EncodeTime(12, 30, 0, 0)},
      {u"9 PM", true, EncodeTime(21, 0, 0, 0)},
      {u"10:20:30.5", true, EncodeTime(10, 20, 30, 500)},
      {u"24:00", false, 0},
      {u"13:45 PM", false, 0},
      {u"10:61", false, 0},
      {u"10", false, 0},
      {u"10:", false, 0},
  };
  for (const Case& c : times) {
    TDateTime dt = -1;
    EXPECT_EQ(TryStrToTime(c.text, dt, us), c.ok) << testing::PrintToString(UString(c.text));
    if (c.ok) {
      EXPECT_NEAR(dt, c.expected, 1e-12) << testing::PrintToString(UString(c.text));
    }
  }
  TDateTime dt;
  ASSERT_TRUE(TryStrToDateTime(u"3/14/2024 1:05 PM", dt, us));
  // Serials near 45000 are spaced about 7e-12 apart, so the tolerance is wider than for a bare
  // time; 1e-9 of a day is still under a tenth of a millisecond.
  EXPECT_NEAR(dt, EncodeDateTime(2024, 3, 14, 13, 5, 0, 0), 1e-9);
  ASSERT_TRUE(TryStrToDateTime(u"14.3.2024 13:05:07", dt, de));
  EXPECT_NEAR(dt, EncodeDateTime(2024, 3, 14, 13, 5, 7, 0), 1e-9);
  ASSERT_TRUE(TryStrToDateTime(u"08:15", dt, us));
  // A time without a date gets day 0, not the current day.
  EXPECT_NEAR(dt, EncodeTime(8, 15, 0, 0), 1e-12);
  EXPECT_FALSE(TryStrToDateTime(u"3/14/2024 noon", dt, us));
  // What DateTimeToStr writes reads back.
  TDateTime written = EncodeDateTime(2024, 11, 2, 23, 59, 58, 0);
  ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(written, us), dt, us));
  EXPECT_NEAR(dt, written, 1e-9);
}

TEST(ISO8601, ReadAndWrite) {
  struct Case {
    std::string_view text;
    // zone tells whether the text named an offset. If it did, the result is converted to UTC:
    // 01:00 at +0530 becomes 19:30 on the previous day. Without one the time is kept as written.
    // Digits beyond milliseconds are rounded, which can carry into the next day.
    bool ok, zone;
    TDateTime expected;
  } cases[] = {
      {"2024-03-05", true, false, EncodeDate(2024, 3, 5)},
      {"2024-03-05T14:07:09Z", true, true, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
      {"2024-03-05T14:07:09", true, false, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
      {"2024-03-05T14:07", true, false, EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
      {"2024-03-05T14:07:09.123Z", true, true, EncodeDateTime(2024, 3, 5, 14, 7, 9, 123)},
      {"2024-03-05T14:07:09.1234567Z", true, true, EncodeDateTime(2024, 3, 5, 14, 7, 9, 123)},
      {"2024-03-05T14:07:09+02:00", true, true, EncodeDateTime(2024, 3, 5, 12, 7, 9, 0)},
      {"2024-03-05T01:00:00+0530", true, true, EncodeDateTime(2024, 3, 4, 19, 30, 0, 0)},
      {"2024-03-05T23:00:00-02:00", true, true, EncodeDateTime(2024, 3, 6, 1, 0, 0, 0)},
      {"2024-03-05T23:59:59.9999Z", true, true, EncodeDate(2024, 3, 6)},
      {"2024-02-30", false, false, 0},
      {"2024-03-05T25:00:00Z", false, false, 0},
      {"2024-03-05T10:00:00+25:00", false, false, 0},
      {"2024-3-5", false, false, 0},
      {"2024-03-05T", false, false, 0},
      {"2024-03-05T10:00:00Zjunk", false, false, 0},
      {"", false, false, 0},
  };
  for (const Case& c : cases) {
    TDateTime dt = -1;
    bool zone = false;
    EXPECT_EQ(TryISO8601ToDate(c.text, dt, zone), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(dt, c.expected, 1e-9) << c.text;
      EXPECT_EQ(zone, c.zone) << c.text;
    }
  }
  // The flag appends the Z without shifting the time. The fraction is written only when it is not
  // zero, and then with three digits.
  EXPECT_EQ(DateToISO8601(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), true), "2024-03-05T14:07:09Z");
  EXPECT_EQ(DateToISO8601(EncodeDateTime(2024, 3, 5, 14, 7, 9, 5), false), "2024-03-05T14:07:09.005");
}

}  // namespace
}  // namespace quarn
