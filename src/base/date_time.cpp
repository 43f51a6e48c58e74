#include "base/date_time.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <mutex>

#include "base/exception.h"

namespace quarn {

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Days from 1899-12-30 (day 0) to 1970-01-01.
constexpr int64_t kUnixEpochDays = 25569;
// 0001-01-01 and 9999-12-31 as day numbers.
constexpr int64_t kMinDay = -693593;
constexpr int64_t kMaxDay = 2958465;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// A date-time split the classic way: the value is rounded to whole milliseconds, the day is the
// integral part (towards zero) and the time of day is the fraction's magnitude, so -1.25 is
// 1899-12-29 06:00. False for values outside 0001-01-01 .. 9999-12-31 and for NaN.
bool Split(TDateTime dt, int64_t& day, int64_t& msecs) {
  if (!std::isfinite(dt) || dt < static_cast<double>(kMinDay - 1) || dt > static_cast<double>(kMaxDay + 1))
    return false;
  int64_t total = std::llround(dt * static_cast<double>(kMSecsPerDay));
  day = total / kMSecsPerDay;
  msecs = total % kMSecsPerDay;
  if (msecs < 0) msecs = -msecs;
  return day >= kMinDay && day <= kMaxDay;
}

// The inverse of Split.
TDateTime Join(int64_t day, int64_t msecs) {
  double t = static_cast<double>(msecs) / static_cast<double>(kMSecsPerDay);
  return day >= 0 ? static_cast<double>(day) + t : static_cast<double>(day) - t;
}

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}

TClockFunction& ClockSlot() {
  static TClockFunction clock;
  return clock;
}

TDateTime SystemNow() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  struct tm local;
  localtime_r(&secs, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

// Seconds between local time and UTC at the UTC instant t.
int64_t OffsetAtUtc(time_t t) {
  struct tm local;
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int64_t>(timegm(&local)) - static_cast<int64_t>(t);
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  result = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDays);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  result = static_cast<double>(((hour * 60 + min) * 60 + sec) * int64_t(1000) + msec) /
           static_cast<double>(kMSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  TDateTime d = EncodeDate(year, month, day);
  TDateTime t = EncodeTime(hour, min, sec, msec);
  return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t d, ms;
  if (!Split(dt, d, ms)) {
    year = month = day = 0;
    return;
  }
  CivilFromDays(d - kUnixEpochDays, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  int64_t d, ms;
  if (!Split(dt, d, ms)) ms = 0;
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  sec = static_cast<int>(ms % 60);
  ms /= 60;
  min = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

int DayOfWeek(TDateTime dt) {
  int64_t d, ms;
  if (!Split(dt, d, ms)) d = 0;
  // 1970-01-01 was a Thursday.
  int64_t w = (d - kUnixEpochDays + 4) % 7;
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

int DayOfTheWeek(TDateTime dt) {
  int w = DayOfWeek(dt);
  return w == 1 ? 7 : w - 1;
}

int DayOfTheYear(TDateTime dt) {
  int64_t d, ms;
  if (!Split(dt, d, ms)) return 0;
  int y, m, day;
  CivilFromDays(d - kUnixEpochDays, y, m, day);
  return static_cast<int>(d - kUnixEpochDays - DaysFromCivil(y, 1, 1)) + 1;
}

TDateTime Now() {
  TClockFunction clock;
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    clock = ClockSlot();
  }
  return clock ? clock() : SystemNow();
}

TDateTime Date() {
  int64_t d, ms;
  TDateTime now = Now();
  return Split(now, d, ms) ? static_cast<double>(d) : std::trunc(now);
}

TDateTime Time() {
  int64_t d, ms;
  return Split(Now(), d, ms) ? Join(0, ms) : 0;
}

void SetClock(TClockFunction clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  ClockSlot() = std::move(clock);
}

int32_t LocalUtcOffsetMinutes(TDateTime dt) {
  // dt is a local wall-clock time; find the UTC instant that shows it, the offset in force then
  // being the answer (checked twice so that the hour after a change of offset comes out right).
  int64_t wall = DateTimeToUnix(dt);
  int64_t offset = OffsetAtUtc(static_cast<time_t>(wall));
  offset = OffsetAtUtc(static_cast<time_t>(wall - offset));
  return static_cast<int32_t>(offset / 60);
}

TDateTime LocalToUtc(TDateTime dt) {
  int64_t d, ms;
  if (!Split(dt, d, ms)) return dt;
  // On the linear millisecond scale the time of day counts forwards from the day's midnight,
  // for days before 1899-12-30 too.
  int64_t total = (d - kUnixEpochDays) * kMSecsPerDay + ms - int64_t(LocalUtcOffsetMinutes(dt)) * 60000;
  int64_t days = total >= 0 ? total / kMSecsPerDay : -((-total + kMSecsPerDay - 1) / kMSecsPerDay);
  return Join(days + kUnixEpochDays, total - days * kMSecsPerDay);
}

TDateTime UnixToDateTime(int64_t seconds) {
  // Floor division keeps the time of day positive for instants before 1970.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t secs = seconds - days * 86400;
  return Join(days + kUnixEpochDays, secs * 1000);
}

int64_t DateTimeToUnix(TDateTime dt) {
  int64_t d, ms;
  if (!Split(dt, d, ms)) return 0;
  // Day d starts at its midnight; the time of day always counts forwards from there.
  int64_t totalMs = (d - kUnixEpochDays) * kMSecsPerDay + ms;
  int64_t secs = totalMs >= 0 ? (totalMs + 500) / 1000 : -((-totalMs + 499) / 1000);
  return secs;
}

// --- formatting ----------------------------------------------------------------------------

namespace {

void AppendNumber(UString& out, int64_t v, int minDigits) {
  UString s = IntToStr(v);
  if (static_cast<int>(s.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - s.size(), u'0');
  out += s;
}

bool StartsWithNoCase(UStringView s, size_t i, UStringView what) {
  return s.size() - i >= what.size() && SameText(s.substr(i, what.size()), what);
}

// True when the format holds an AM/PM specifier, which turns h into a 12-hour clock.
bool HasAmPm(UStringView f) {
  for (size_t i = 0; i < f.size(); ++i) {
    UChar c = f[i];
    if (c == u'"' || c == u'\'') {
      size_t e = f.find(c, i + 1);
      if (e == UStringView::npos) return false;
      i = e;
      continue;
    }
    if ((c == u'a' || c == u'A') && (StartsWithNoCase(f, i, u"am/pm") || StartsWithNoCase(f, i, u"a/p") ||
                                     StartsWithNoCase(f, i, u"ampm")))
      return true;
  }
  return false;
}

struct Parts {
  int Year, Month, Day, Hour, Min, Sec, MSec, WeekDay;  // WeekDay 1 = Sunday
  bool Midnight;
};

void FormatInto(UString& out, UStringView f, const Parts& p, const FormatSettings& fs, int level);

// One pass over a format, a letter run or a character at a time.
class TDateTimeWriter {
 public:
  TDateTimeWriter(UString& out, UStringView f, const Parts& p, const FormatSettings& fs, int level)
      : FOut(out), FF(f), FP(p), FFs(fs), FLevel(level), FTwelveHour(HasAmPm(f)) {}

  void Run() {
    UChar lastToken = 0;
    while (FI < FF.size()) {
      const UChar c = FF[FI];
      UChar token = (c >= u'a' && c <= u'z') ? static_cast<UChar>(c - 32) : c;
      const bool isLetter = token >= u'A' && token <= u'Z';
      if (isLetter && (token == u'M') && (lastToken == u'H')) token = u'N';
      if (!DatePart(c, token) && !TimePart(c)) Other(c);
      if (isLetter) lastToken = token;
    }
  }

 private:
  // The length of the run of c (either case) at the position, which moves past it.
  int Count(UChar c) {
    size_t k = FI;
    while (k < FF.size() && (FF[k] == c || FF[k] == static_cast<UChar>(c ^ 0x20))) ++k;
    int r = static_cast<int>(k - FI);
    FI = k;
    return r;
  }
  // The same for c in this case only.
  int CountExact(UChar c) {
    size_t k = FI;
    while (k < FF.size() && FF[k] == c) ++k;
    int r = static_cast<int>(k - FI);
    FI = k;
    return r;
  }
  void Nested(UStringView f) { FormatInto(FOut, f, FP, FFs, FLevel + 1); }
  // y, m (months, or minutes after an hour: token N) and d; false for another character.
  bool DatePart(UChar c, UChar token);
  // h, H, n, s and z; false for another character.
  bool TimePart(UChar c);
  // The named formats, am/pm, separators, quoted text and literal characters.
  void Other(UChar c);

  UString& FOut;
  UStringView FF;
  const Parts& FP;
  const FormatSettings& FFs;
  int FLevel;
  bool FTwelveHour;
  size_t FI = 0;
};

bool TDateTimeWriter::DatePart(UChar c, UChar token) {
  switch (c) {
    case u'y':
    case u'Y': {
      int k = Count(u'y');
      if (k <= 2)
        AppendNumber(FOut, FP.Year % 100, 2);
      else
        AppendNumber(FOut, FP.Year, 4);
      return true;
    }
    case u'm':
    case u'M': {
      int k = Count(u'm');
      if (token == u'N' && k <= 2) {
        AppendNumber(FOut, FP.Min, k == 2 ? 2 : 1);
      } else if (k <= 2) {
        AppendNumber(FOut, FP.Month, k == 2 ? 2 : 1);
      } else if (FP.Month >= 1 && FP.Month <= 12) {
        FOut += k == 3 ? FFs.ShortMonthNames[static_cast<size_t>(FP.Month - 1)]
                       : FFs.LongMonthNames[static_cast<size_t>(FP.Month - 1)];
      }
      return true;
    }
    case u'd':
    case u'D': {
      int k = Count(u'd');
      size_t wd = static_cast<size_t>(FP.WeekDay - 1);
      switch (k) {
        case 1:
          AppendNumber(FOut, FP.Day, 1);
          break;
        case 2:
          AppendNumber(FOut, FP.Day, 2);
          break;
        case 3:
          FOut += FFs.ShortDayNames[wd];
          break;
        case 4:
          FOut += FFs.LongDayNames[wd];
          break;
        case 5:
          Nested(FFs.ShortDateFormat);
          break;
        default:
          Nested(FFs.LongDateFormat);
          break;
      }
      return true;
    }
    default:
      return false;
  }
}

bool TDateTimeWriter::TimePart(UChar c) {
  switch (c) {
    case u'h': {
      int k = CountExact(u'h');
      int h = FP.Hour;
      if (FTwelveHour) {
        h %= 12;
        if (h == 0) h = 12;
      }
      AppendNumber(FOut, h, k >= 2 ? 2 : 1);
      return true;
    }
    case u'H': {
      int k = CountExact(u'H');
      AppendNumber(FOut, FP.Hour, k >= 2 ? 2 : 1);
      return true;
    }
    case u'n':
    case u'N': {
      int k = Count(u'n');
      AppendNumber(FOut, FP.Min, k >= 2 ? 2 : 1);
      return true;
    }
    case u's':
    case u'S': {
      int k = Count(u's');
      AppendNumber(FOut, FP.Sec, k >= 2 ? 2 : 1);
      return true;
    }
    case u'z':
    case u'Z': {
      int k = Count(u'z');
      AppendNumber(FOut, FP.MSec, k >= 2 ? 3 : 1);
      return true;
    }
    default:
      return false;
  }
}

void TDateTimeWriter::Other(UChar c) {
  const size_t n = FF.size();
  switch (c) {
    case u't':
    case u'T': {
      int k = Count(u't');
      Nested(k == 1 ? FFs.ShortTimeFormat : FFs.LongTimeFormat);
      break;
    }
    case u'c':
    case u'C': {
      Count(u'c');
      Nested(FFs.ShortDateFormat);
      if (!FP.Midnight) {
        FOut += u' ';
        Nested(FFs.LongTimeFormat);
      }
      break;
    }
    case u'a':
    case u'A': {
      bool pm = FP.Hour >= 12;
      if (StartsWithNoCase(FF, FI, u"am/pm")) {
        FOut += FF.substr(pm ? FI + 3 : FI, 2);
        FI += 5;
      } else if (StartsWithNoCase(FF, FI, u"a/p")) {
        FOut += FF[pm ? FI + 2 : FI];
        FI += 3;
      } else if (StartsWithNoCase(FF, FI, u"ampm")) {
        FOut += pm ? FFs.TimePMString : FFs.TimeAMString;
        FI += 4;
      } else {
        FOut += c;
        ++FI;
      }
      break;
    }
    case u'/':
      FOut += FFs.DateSeparator;
      ++FI;
      break;
    case u':':
      FOut += FFs.TimeSeparator;
      ++FI;
      break;
    case u'"':
    case u'\'': {
      size_t e = FF.find(c, FI + 1);
      if (e == UStringView::npos) e = n;
      FOut += FF.substr(FI + 1, e - FI - 1);
      FI = e < n ? e + 1 : n;
      break;
    }
    default:
      FOut += c;
      ++FI;
      break;
  }
}

void FormatInto(UString& out, UStringView f, const Parts& p, const FormatSettings& fs, int level) {
  // Formats that name other formats (c, ddddd, t) nest at most twice, so a record whose formats
  // refer to each other cannot recurse without end.
  if (level > 2) return;
  TDateTimeWriter(out, f, p, fs, level).Run();
}

Parts MakeParts(TDateTime dt) {
  Parts p{};
  DecodeDate(dt, p.Year, p.Month, p.Day);
  DecodeTime(dt, p.Hour, p.Min, p.Sec, p.MSec);
  p.WeekDay = DayOfWeek(dt);
  p.Midnight = p.Hour == 0 && p.Min == 0 && p.Sec == 0 && p.MSec == 0;
  return p;
}

}  // namespace

UString FormatDateTime(UStringView format, TDateTime dt) {
  return FormatDateTime(format, dt, DefaultFormatSettings());
}

UString FormatDateTime(UStringView format, TDateTime dt, const FormatSettings& fs) {
  UString out;
  Parts p = MakeParts(dt);
  FormatInto(out, format.empty() ? UStringView(u"c") : format, p, fs, 0);
  return out;
}

UString DateToStr(TDateTime dt, const FormatSettings& fs) { return FormatDateTime(u"ddddd", dt, fs); }
UString TimeToStr(TDateTime dt, const FormatSettings& fs) { return FormatDateTime(u"tt", dt, fs); }
UString DateTimeToStr(TDateTime dt, const FormatSettings& fs) { return FormatDateTime(u"c", dt, fs); }

// --- parsing -----------------------------------------------------------------------------

namespace {

class Scanner {
 public:
  explicit Scanner(UStringView s) : FS(s) {}
  void SkipBlanks() {
    while (FPos < FS.size() && FS[FPos] <= u' ') ++FPos;
  }
  bool AtEnd() const { return FPos >= FS.size(); }
  // Reads up to maxDigits decimal digits; digits gives how many were read.
  bool Number(int& value, int& digits, int maxDigits = 9) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (FPos < FS.size() && FS[FPos] >= u'0' && FS[FPos] <= u'9' && digits < maxDigits) {
      value = value * 10 + (FS[FPos] - u'0');
      ++FPos;
      ++digits;
    }
    return digits > 0;
  }
  bool Char(UChar c) {
    SkipBlanks();
    if (FPos < FS.size() && FS[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  bool Text(UStringView t) {
    SkipBlanks();
    if (t.empty() || FS.size() - FPos < t.size() || !SameText(FS.substr(FPos, t.size()), t)) return false;
    FPos += t.size();
    return true;
  }
  size_t Pos() const { return FPos; }
  void SetPos(size_t p) { FPos = p; }

 private:
  UStringView FS;
  size_t FPos = 0;
};

// The order of day, month and year in a short date format, as 'D', 'M', 'Y'.
UString DateOrder(UStringView f) {
  UString order;
  for (size_t i = 0; i < f.size(); ++i) {
    UChar c = f[i];
    if (c == u'"' || c == u'\'') {
      size_t e = f.find(c, i + 1);
      if (e == UStringView::npos) break;
      i = e;
      continue;
    }
    UChar up = (c >= u'a' && c <= u'z') ? static_cast<UChar>(c - 32) : c;
    if ((up == u'D' || up == u'M' || up == u'Y') && order.find(up) == UString::npos) order += up;
  }
  if (order.size() != 3) return u"MDY";
  return order;
}

bool ScanDate(Scanner& sc, TDateTime& dt, const FormatSettings& fs) {
  UString order = DateOrder(fs.ShortDateFormat);
  int values[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
  int parts = 0;
  for (; parts < 3; ++parts) {
    if (parts > 0) {
      size_t save = sc.Pos();
      if (!sc.Char(fs.DateSeparator)) {
        sc.SetPos(save);
        break;
      }
    }
    if (!sc.Number(values[parts], digits[parts], 5)) return false;
  }
  if (parts < 2) return false;
  // Two parts are day and month in the format's order, in the current year.
  int year = 0, month = 0, day = 0, yearDigits = 4;
  int nowYear, nowMonth, nowDay;
  DecodeDate(Now(), nowYear, nowMonth, nowDay);
  if (parts == 2) {
    UString dm;
    for (UChar c : order)
      if (c != u'Y') dm += c;
    for (int k = 0; k < 2; ++k) (dm[static_cast<size_t>(k)] == u'D' ? day : month) = values[k];
    year = nowYear;
  } else {
    for (int k = 0; k < 3; ++k) {
      switch (order[static_cast<size_t>(k)]) {
        case u'D':
          day = values[k];
          break;
        case u'M':
          month = values[k];
          break;
        default:
          year = values[k];
          yearDigits = digits[k];
          break;
      }
    }
    if (yearDigits <= 2) {
      // Two-digit years fall in the 100 years around today: up to 50 years back.
      int base = nowYear - 50;
      year += base / 100 * 100;
      if (year < base) year += 100;
    }
  }
  return TryEncodeDate(year, month, day, dt);
}

bool ScanTime(Scanner& sc, TDateTime& dt, const FormatSettings& fs) {
  int hour = 0, min = 0, sec = 0, msec = 0, d;
  if (!sc.Number(hour, d, 2)) return false;
  bool hasMinutes = false;
  size_t save = sc.Pos();
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(min, d, 2)) return false;
    hasMinutes = true;
    save = sc.Pos();
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(sec, d, 2)) return false;
      save = sc.Pos();
      if (sc.Char(fs.DecimalSeparator) || sc.Char(u'.')) {
        if (!sc.Number(msec, d, 3)) return false;
        for (; d < 3; ++d) msec *= 10;
      } else {
        sc.SetPos(save);
      }
    } else {
      sc.SetPos(save);
    }
  } else {
    sc.SetPos(save);
  }
  int ampm = 0;  // 1 am, 2 pm
  if ((!fs.TimeAMString.empty() && sc.Text(fs.TimeAMString)) || sc.Text(u"AM"))
    ampm = 1;
  else if ((!fs.TimePMString.empty() && sc.Text(fs.TimePMString)) || sc.Text(u"PM"))
    ampm = 2;
  if (!hasMinutes && ampm == 0) return false;
  if (ampm) {
    if (hour < 1 || hour > 12) return false;
    if (hour == 12) hour = 0;
    if (ampm == 2) hour += 12;
  }
  return TryEncodeTime(hour, min, sec, msec, dt);
}

}  // namespace

bool TryStrToDate(UStringView s, TDateTime& dt, const FormatSettings& fs) {
  Scanner sc(s);
  TDateTime d;
  if (!ScanDate(sc, d, fs)) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  dt = d;
  return true;
}

bool TryStrToTime(UStringView s, TDateTime& dt, const FormatSettings& fs) {
  Scanner sc(s);
  TDateTime t;
  if (!ScanTime(sc, t, fs)) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  dt = t;
  return true;
}

bool TryStrToDateTime(UStringView s, TDateTime& dt, const FormatSettings& fs) {
  Scanner sc(s);
  TDateTime d = 0, t = 0;
  if (ScanDate(sc, d, fs)) {
    sc.SkipBlanks();
    if (!sc.AtEnd() && !ScanTime(sc, t, fs)) return false;
  } else {
    // A time alone stands for that time on day 0.
    sc.SetPos(0);
    if (!ScanTime(sc, t, fs)) return false;
  }
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  dt = d >= 0 ? d + t : d - t;
  return true;
}

bool TryISO8601ToDate(std::string_view s, TDateTime& dt, bool& hadZone) {
  size_t i = 0, n = s.size();
  auto digits = [&](int count, int& v) {
    if (n - i < static_cast<size_t>(count)) return false;
    v = 0;
    for (int k = 0; k < count; ++k) {
      char c = s[i + static_cast<size_t>(k)];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    i += static_cast<size_t>(count);
    return true;
  };
  auto ch = [&](char c) {
    if (i < n && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
  if (!digits(4, y) || !ch('-') || !digits(2, mo) || !ch('-') || !digits(2, d)) return false;
  TDateTime date;
  if (!TryEncodeDate(y, mo, d, date)) return false;
  bool zone = false;
  int64_t offsetMinutes = 0;
  if (i < n) {
    if (!ch('T') && !ch('t') && !ch(' ')) return false;
    if (!digits(2, h) || !ch(':') || !digits(2, mi)) return false;
    if (ch(':')) {
      if (!digits(2, sec)) return false;
      if (ch('.') || ch(',')) {
        int k = 0;
        int64_t frac = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
          if (k < 4) frac = frac * 10 + (s[i] - '0');
          ++k, ++i;
        }
        if (k == 0) return false;
        for (int e = k < 4 ? k : 4; e < 4; ++e) frac *= 10;
        ms = static_cast<int>((frac + 5) / 10);  // four digits rounded to milliseconds
      }
    }
    if (ch('Z') || ch('z')) {
      zone = true;
    } else if (i < n && (s[i] == '+' || s[i] == '-')) {
      bool neg = s[i++] == '-';
      int oh, om = 0;
      if (!digits(2, oh)) return false;
      if (ch(':')) {
        if (!digits(2, om)) return false;
      } else if (i < n) {
        if (!digits(2, om)) return false;
      }
      if (oh > 23 || om > 59) return false;
      offsetMinutes = (oh * 60 + om) * (neg ? -1 : 1);
      zone = true;
    }
    if (i != n) return false;
  }
  if (h > 23 || mi > 59 || sec > 59) return false;
  int64_t dayNum = static_cast<int64_t>(date);
  int64_t msOfDay = ((h * 60 + mi) * 60 + sec) * int64_t(1000) + ms;
  // Rounding the fraction may reach the next second, or the next day.
  int64_t total = dayNum * kMSecsPerDay + msOfDay - offsetMinutes * 60000;
  int64_t day = total >= 0 ? total / kMSecsPerDay : -((-total + kMSecsPerDay - 1) / kMSecsPerDay);
  if (day < kMinDay || day > kMaxDay) return false;
  dt = Join(day, total - day * kMSecsPerDay);
  hadZone = zone;
  return true;
}

std::string DateToISO8601(TDateTime dt, bool withZ) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, mi, s, ms);
  char buf[40];
  int len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
  std::string out(buf, static_cast<size_t>(len));
  if (ms != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", ms);
    out += buf;
  }
  if (withZ) out += 'Z';
  return out;
}

}  // namespace quarn
