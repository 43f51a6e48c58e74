// Worksheet functions: dates and times. A date is a serial: days since 30 December 1899, the
// fraction being the time of day; dates run from 1 to 2958465 (31 December 9999).
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/date_time.h"
#include "formula/formula_support.h"
#include "formula/function_helpers.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

constexpr double kLastSerial = 2958465;

bool ValidSerial(double ASerial) { return ASerial >= 1 && ASerial <= kLastSerial; }

// Weekdays (Monday to Friday) in the serials [serial 2, AEnd): serial 2 (1 January 1900) is a
// Monday. Defined for every integer through floor division.
int64_t WeekdaysBefore(int64_t AEnd) {
  const int64_t x = AEnd - 2;
  const int64_t w = x >= 0 ? x / 7 : -((-x + 6) / 7);
  return 5 * w + std::min<int64_t>(x - 7 * w, 5);
}

// The weekday serial that WeekdaysBefore(serial + 1) = ACount.
int64_t WeekdayNumbered(int64_t ACount) {
  const int64_t t = ACount - 1;
  const int64_t w = t >= 0 ? t / 5 : -((-t + 4) / 5);
  return 7 * w + (ACount - 5 * w) + 1;
}

bool IsWeekday(int64_t ASerial) { return WeekdaysBefore(ASerial + 1) - WeekdaysBefore(ASerial) == 1; }

// Reads the holidays argument: the distinct weekday serials, sorted. False when an error among
// them has been pushed as the result.
bool ReadHolidays(TValueStack& S, std::vector<int64_t>& AResult) {
  std::vector<double> v;
  if (!S.DoCollectValues(v)) return false;
  for (double d : v)
    if (std::isfinite(d) && IsWeekday(static_cast<int64_t>(std::floor(d))))
      AResult.push_back(static_cast<int64_t>(std::floor(d)));
  std::sort(AResult.begin(), AResult.end());
  AResult.erase(std::unique(AResult.begin(), AResult.end()), AResult.end());
  return true;
}

int64_t CountIn(const std::vector<int64_t>& AHolidays, int64_t AFrom, int64_t ATo) {  // [AFrom, ATo]
  if (ATo < AFrom) return 0;
  return std::upper_bound(AHolidays.begin(), AHolidays.end(), ATo) -
         std::lower_bound(AHolidays.begin(), AHolidays.end(), AFrom);
}

// A date or time argument: a text (also in a cell) converts by the record, else a number.
bool PopSerial(TValueStack& S, double& AValue) {
  TXLSFormulaValue v, cell;
  S.PopRes(v);
  TXc12CellError e = S.Resolve(v, cell);
  if (e == errUnknown && cell.ValType == xfvtString) {
    if (!XLSTryStrToNumberOrDate(cell.vStr, AValue, S.Settings())) e = errValue;
  } else if (e == errUnknown && !S.GetAsFloat(cell, AValue, e)) {
    AValue = 0;
  }
  if (e == errUnknown && !(AValue >= 0 && AValue <= kLastSerial + 1)) e = errNum;
  if (e != errUnknown) {
    S.Push(e);
    return false;
  }
  return true;
}

void DoDate(TValueStack& S, int32_t, int32_t) {
  int32_t y, m, d;
  if (!S.PopResInt(d) || !S.PopResInt(m) || !S.PopResInt(y)) return;
  // Years are taken as given (99 is the year 99); 0 and beyond 9999 have no date.
  if (y <= 0 || y > 9999) return S.Push(errNum);
  const int64_t months = static_cast<int64_t>(y) * 12 + (m - 1);
  const int64_t yy = months >= 0 ? months / 12 : -((-months + 11) / 12);
  if (yy < 1 || yy > 9999) return S.Push(errNum);
  const double serial =
      EncodeDate(static_cast<int>(yy), static_cast<int>(months - yy * 12) + 1, 1) + (d - 1.0);
  if (serial < EncodeDate(1, 1, 1) || serial > kLastSerial) return S.Push(errNum);
  S.Push(serial);
}

// TIME: the day fraction of the whole seconds, modulo one day; a negative time is #NUM!.
void DoTime(TValueStack& S, int32_t, int32_t) {
  int32_t h, m, s;
  if (!S.PopResInt(s) || !S.PopResInt(m) || !S.PopResInt(h)) return;
  const int64_t total = static_cast<int64_t>(h) * 3600 + static_cast<int64_t>(m) * 60 + s;
  if (h < 0 || total < 0) return S.Push(errNum);
  S.Push(static_cast<double>(total % 86400) / 86400.0);
}

// DAY (67), MONTH (68), YEAR (69), WEEKDAY (70), HOUR (71), MINUTE (72), SECOND (73).
void DoExtractDateTime(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  int32_t type = 1;
  if (AFuncId == 70 && AArgCount >= 2 && !S.PopResInt(type)) return;
  double v;
  if (!PopSerial(S, v)) return;
  const double day = std::floor(v);
  const int64_t secs = std::min<int64_t>(std::llround((v - day) * 86400.0), 86399);
  int y, mo, d;
  DecodeDate(day, y, mo, d);
  switch (AFuncId) {
    case 67:
      return S.Push(d);
    case 68:
      return S.Push(mo);
    case 69:
      return S.Push(y);
    case 71:
      return S.Push(static_cast<int32_t>(secs / 3600));
    case 72:
      return S.Push(static_cast<int32_t>(secs / 60 % 60));
    case 73:
      return S.Push(static_cast<int32_t>(secs % 60));
    default: {
      const int iso = DayOfTheWeek(day);  // Monday = 1 .. Sunday = 7
      return S.Push(type == 1 ? iso % 7 + 1 : type == 3 ? iso - 1 : iso);
    }
  }
}

void DoNowToday(TValueStack& S, int32_t, int32_t AFuncId) { S.Push(AFuncId == 74 ? Now() : Date()); }

void DoDateValue(TValueStack& S, int32_t, int32_t AFuncId) {
  UString t;
  if (!S.PopResStr(t, true)) return;
  TDateTime dt;
  if (AFuncId == 140) {
    if (!TryStrToDate(t, dt, S.Settings()) && !TryStrToDateTime(t, dt, S.Settings())) return S.Push(errValue);
    return S.Push(std::trunc(dt));
  }
  if (!TryStrToTime(t, dt, S.Settings()) && !TryStrToDateTime(t, dt, S.Settings())) return S.Push(errValue);
  S.Push(dt - std::floor(dt));
}

// The date AMonths from ASerial, the day clipped to the target month (AEnd: its last day).
bool MoveMonths(double ASerial, int32_t AMonths, bool AEnd, double& AResult) {
  int y, m, d;
  DecodeDate(std::floor(ASerial), y, m, d);
  const int64_t months = static_cast<int64_t>(y) * 12 + (m - 1) + AMonths;
  if (months < 12 || months >= 10000 * 12) return false;
  const int ny = static_cast<int>(months / 12), nm = static_cast<int>(months % 12) + 1;
  const int nd = AEnd ? DaysInMonth(ny, nm) : std::min(d, DaysInMonth(ny, nm));
  AResult = EncodeDate(ny, nm, nd);
  return ValidSerial(AResult);
}

void DoEDate(TValueStack& S, int32_t, int32_t AFuncId) {
  int32_t months;
  double start;
  if (!S.PopResInt(months) || !S.PopResDateTime(start)) return;
  double r;
  if (!MoveMonths(start, months, AFuncId == 869, r)) return S.Push(errNum);
  S.Push(r);
}

void DoDays360(TValueStack& S, int32_t AArgCount, int32_t) {
  bool european = false;
  if (AArgCount >= 3 && !S.PopResBoolean(european)) return;
  double a, b;
  if (!S.PopResFloat(b) || !S.PopResFloat(a)) return;
  if (a < 0 || b < 0 || a > kLastSerial + 1 || b > kLastSerial + 1) return S.Push(errValue);
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(std::floor(a), y1, m1, d1);
  DecodeDate(std::floor(b), y2, m2, d2);
  if (european) {
    if (d1 == DaysInMonth(y1, m1)) d1 = 30;
    if (d2 == DaysInMonth(y2, m2)) d2 = 30;
  } else {
    if (d2 == DaysInMonth(y2, m2)) {
      if (d1 >= 30) {
        d2 = 30;
      } else {
        d2 = 1;
        if (++m2 == 13) m2 = 1, ++y2;
      }
    }
    if (d1 == DaysInMonth(y1, m1)) d1 = 30;
  }
  S.Push(static_cast<double>((y2 * 360 + m2 * 30 + d2) - (y1 * 360 + m1 * 30 + d1)));
}

// NETWORKDAYS: the Monday-to-Friday days from start to end, both included (negative when the
// end comes first), less the distinct weekday holidays among them.
void DoNetWorkdays(TValueStack& S, int32_t AArgCount, int32_t) {
  std::vector<int64_t> holidays;
  if (AArgCount >= 3 && !ReadHolidays(S, holidays)) return;
  double end, start;
  if (!S.PopResDateTime(end) || !S.PopResDateTime(start)) return;
  int64_t a = static_cast<int64_t>(std::floor(start)), b = static_cast<int64_t>(std::floor(end));
  const bool reversed = b < a;
  if (reversed) std::swap(a, b);
  const int64_t n = WeekdaysBefore(b + 1) - WeekdaysBefore(a) - CountIn(holidays, a, b);
  S.Push(static_cast<double>(reversed ? -n : n));
}

// WORKDAY: the date ADays working days away, stepping over weekends and holidays either way.
void DoWorkday(TValueStack& S, int32_t AArgCount, int32_t) {
  std::vector<int64_t> holidays;
  if (AArgCount >= 3 && !ReadHolidays(S, holidays)) return;
  int32_t days;
  double start;
  if (!S.PopResInt(days) || !S.PopResDateTime(start)) return;
  const int64_t s = static_cast<int64_t>(std::floor(start));
  if (days == 0) return S.Push(static_cast<double>(s));
  int64_t extra = 0, x = s;
  // Each pass adds the holidays met so far; it ends after at most one pass per holiday.
  for (size_t pass = 0; pass <= holidays.size(); ++pass) {
    if (days > 0) {
      x = WeekdayNumbered(WeekdaysBefore(s + 1) + days + extra);
      const int64_t met = CountIn(holidays, s + 1, x);
      if (met == extra) break;
      extra = met;
    } else {
      x = WeekdayNumbered(WeekdaysBefore(s) + days - extra + 1);
      const int64_t met = CountIn(holidays, x, s - 1);
      if (met == extra) break;
      extra = met;
    }
  }
  if (!ValidSerial(static_cast<double>(x))) return S.Push(errNum);
  S.Push(static_cast<double>(x));
}

void DoYearfrac(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t basis = 0;
  if (AArgCount >= 3 && !S.PopResPosInt(basis, 0)) return;
  double a, b;
  if (!S.PopResDateTime(b) || !S.PopResDateTime(a)) return;
  if (basis > 4) return S.Push(0.0);
  a = std::floor(a), b = std::floor(b);
  if (a > b) std::swap(a, b);
  if (a == b) return S.Push(0.0);
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(a, y1, m1, d1);
  DecodeDate(b, y2, m2, d2);
  auto lastOfFeb = [](int y, int m, int d) { return m == 2 && d == DaysInMonth(y, 2); };
  auto days360 = [&]() { return ((y2 - y1) * 360.0 + (m2 - m1) * 30.0 + d2 - d1) / 360.0; };
  switch (basis) {
    case 0:
      if (d1 == 31 && d2 == 31) {
        d1 = d2 = 30;
      } else if (d1 == 30 && d2 == 31) {
        d2 = 30;
      } else if (lastOfFeb(y1, m1, d1) && lastOfFeb(y2, m2, d2)) {
        d1 = d2 = 30;
      } else if (lastOfFeb(y1, m1, d1)) {
        d1 = 30;
      }
      return S.Push(days360());
    case 1: {
      const bool withinYear = y1 == y2 || (y2 == y1 + 1 && (m2 < m1 || (m2 == m1 && d2 <= d1)));
      if (withinYear) {
        bool leap = y1 == y2 && IsLeapYear(y1);
        for (int y = y1; y <= y2 && !leap; ++y)
          if (IsLeapYear(y)) {
            const double feb29 = EncodeDate(y, 2, 29);
            leap = feb29 >= a && feb29 <= b;
          }
        if (lastOfFeb(y2, m2, d2) && d2 == 29) leap = true;
        return S.Push((b - a) / (leap ? 366.0 : 365.0));
      }
      const double years = y2 - y1 + 1.0;
      const double avg = (EncodeDate(y2 + 1 > 9999 ? 9999 : y2 + 1, 1, 1) - EncodeDate(y1, 1, 1)) / years;
      return S.Push((b - a) / avg);
    }
    case 2:
      return S.Push((b - a) / 360.0);
    case 3:
      return S.Push((b - a) / 365.0);
    default:
      if (d1 == 31) d1 = 30;
      if (d2 == 31) d2 = 30;
      return S.Push(days360());
  }
}

}  // namespace

void RegisterDateTimeFunctions(TXLSFunctionLibrary& L) {
  L.Set(65, DoDate);
  L.Set(66, DoTime);
  L.Set({67, 68, 69, 70, 71, 72, 73}, DoExtractDateTime);
  L.Set({74, 221}, DoNowToday);
  L.Set({140, 141}, DoDateValue);
  L.Set({873, 869}, DoEDate);
  L.Set(220, DoDays360);
  L.Set(867, DoNetWorkdays);
  L.Set(866, DoWorkday);
  L.Set(870, DoYearfrac);
}

}  // namespace quarn
