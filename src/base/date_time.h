// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day.
#pragma once

#include <cstdint>
#include <functional>

#include "base/format_settings.h"
#include "base/ustring.h"

namespace quarn {

using TDateTime = double;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Raises EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // "Invalid argument to time encode"
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);
// ISO 8601 day of the week: 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime dt);
int DayOfTheYear(TDateTime dt);

// The clock. Now() is local time; tests may replace the clock.
using TClockFunction = std::function<TDateTime()>;
TDateTime Now();
TDateTime Date();
TDateTime Time();
// The offset of local time from UTC at dt, in minutes (local = UTC + offset).
int32_t LocalUtcOffsetMinutes(TDateTime dt);
TDateTime LocalToUtc(TDateTime dt);
// Replaces the clock (nullptr restores the system clock).
void SetClock(TClockFunction clock);

// Unix time (seconds since 1970-01-01 UTC) and back.
TDateTime UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(TDateTime dt);

// Formats with the classic picture letters: d dd ddd dddd, m mm mmm mmmm (minutes after h),
// M MM MMM MMMM, yy yyyy, h hh, H HH (24 h), n nn, s ss, z zzz, AM/PM am/pm a/p AMPM,
// c (short date + long time), ddddd (short date), dddddd (long date), t tt, '/' and ':'
// (the record's separators), quoted text "..." and '...'.
UString FormatDateTime(UStringView format, TDateTime dt);
UString FormatDateTime(UStringView format, TDateTime dt, const FormatSettings& fs);
UString DateToStr(TDateTime dt, const FormatSettings& fs);
UString TimeToStr(TDateTime dt, const FormatSettings& fs);
UString DateTimeToStr(TDateTime dt, const FormatSettings& fs);
// TryStrToDate reads a date in the order of the record's ShortDateFormat (d, M, y) with its
// DateSeparator; two parts are day and month of the current year, a year of one or two digits
// falls within 50 years before today and 49 after. TryStrToTime reads h[:mm[:ss[.zzz]]] with the
// TimeSeparator and an optional AM/PM (the record's strings or "AM"/"PM", any case); without AM/PM
// the minutes are required. TryStrToDateTime reads a date optionally followed by a time, or a
// time alone (on day 0). Surrounding blanks are allowed, anything else fails.
bool TryStrToDate(UStringView s, TDateTime& dt, const FormatSettings& fs);
bool TryStrToTime(UStringView s, TDateTime& dt, const FormatSettings& fs);
bool TryStrToDateTime(UStringView s, TDateTime& dt, const FormatSettings& fs);
// ISO 8601 forms "yyyy-mm-ddThh:nn[:ss[.zzz]][Z|+hh:mm|+hhmm|+hh]" (date-only accepted). A zone
// offset is applied, so the result is UTC whenever hadZone is true. DateToISO8601 writes
// milliseconds only when there are any.
bool TryISO8601ToDate(std::string_view s, TDateTime& dt, bool& hadZone);
std::string DateToISO8601(TDateTime dt, bool withZ);

}  // namespace quarn
