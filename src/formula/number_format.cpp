/*
 * Parses spreadsheet number-format codes and renders doubles with them. SetMask turns "General"
 * into "@", splits the code into at most four sections and has AddMask run a TSectionParser on
 * each, which fills a TFormatData with an element list and flags. FormatNumber picks a section by
 * the value's sign; FormatNumberNumber then writes the general, scientific or plain form, or
 * passes date sections to FormatNumberDateTime. Formatting stores the chosen colour and scratch
 * digits in the mask object, so one mask must not format on two threads at once.
 * XLSGetCurrencyFormat works the other way and builds a code from locale settings.
 */
#include "formula/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/date_time.h"
#include "base/exception.h"

namespace quarn {

namespace {

constexpr size_t kMaxMaskLength = 255;
constexpr double kMaxSerial = 2958466.0;  // 1 January 10000
const UStringView kNumError = u"#NUM!";

bool IsDigitPlace(TMaskEntity e) { return e == mePlace || e == meSpace || e == meZero; }
bool IsHour(TMaskEntity e) { return e == meHourDig1 || e == meHourDig2 || e == meHourElapsed; }
// Relies on the order of the enum: a new date or time entity has to lie between meYear2 and
// meStrap, or the parser won't remember it as the latest date part.
bool IsDateTimeEntity(TMaskEntity e) { return e >= meYear2 && e <= meStrap; }

UChar Upper(UChar c) { return c >= u'a' && c <= u'z' ? static_cast<UChar>(c - 32) : c; }
UChar Lower(UChar c) { return c >= u'A' && c <= u'Z' ? static_cast<UChar>(c + 32) : c; }

// The minimum width counts digits only, the sign comes on top: -5 with 3 digits gives "-005".
void AppendInt(UString& AOut, int64_t AValue, int AMinDigits) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, AValue < 0 ? -AValue : AValue);
  const int len = static_cast<int>(r.ptr - buf);
  if (AValue < 0) AOut.push_back(u'-');
  for (int i = len; i < AMinDigits; ++i) AOut.push_back(u'0');
  for (int i = 0; i < len; ++i) AOut.push_back(static_cast<UChar>(buf[i]));
}

// The decimal digits of |AValue| rounded half away from zero to ADecimals decimals, taken from
// its 15 significant digits (so 2.675 rounds to 2.68, as the user sees it). AInt receives the
// integer digits without leading zeros ("" for 0), AFrac exactly ADecimals digits. Every digit
// is produced: 1E300 gives 301 integer digits.
void DecimalDigits(double AValue, int32_t ADecimals, std::string& AInt, std::string& AFrac) {
  AInt.clear();
  AFrac.assign(static_cast<size_t>(ADecimals), '0');
  AValue = std::fabs(AValue);
  // Zero and non-finite values keep the defaults set above: no integer digits and a fraction of
  // zeros.
  if (AValue == 0 || !std::isfinite(AValue)) return;
  char buf[32];
  // One digit before the point and 14 after it make the 15 significant ones: 1234.5 is written
  // "1.23450000000000e+03".
  auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, 14);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  const size_t epos = s.find('e');
  int exp10 = 0;
  // from_chars takes a leading "-" but not a "+", so a plus is stepped over.
  std::from_chars(s.data() + epos + (s[epos + 1] == '+' ? 2 : 1), s.data() + s.size(), exp10);
  // 15 significant digits d0 d1 ... (one more after a carry): the value is 0.d0d1... x 10^point.
  char digits[20];
  int count = 0;
  for (size_t i = 0; i < epos; ++i)
    if (s[i] != '.') digits[count++] = s[i];
  // Zero or negative for small values: 1234.5 has exponent 3 and point 4, 0.05 has exponent -2 and
  // point -1.
  int point = exp10 + 1;  // digits before the decimal point
  // The number of digits that survive rounding. 2.675 to 2 decimals has point 1 and keep 3, so the
  // "5" at index 3 rounds 267 up to 268.
  const int keep = point + ADecimals;
  // The value is then below a tenth of the last decimal shown and can only round to zero.
  if (keep < 0) return;
  if (keep < count) {
    const bool up = digits[keep] >= '5';
    count = keep;
    if (up) {
      // The carry runs left over the nines, which become zeros, until a digit can take it.
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        // All kept digits were nines, or none was kept, so a new leading 1 moves the point. 9.996
        // to 2 decimals goes from 999 with point 1 to 1000 with point 2, giving "10" and "00";
        // 0.006 keeps no digit and becomes a single 1 with point -1, giving "01".
        std::memmove(digits + 1, digits, static_cast<size_t>(count));
        digits[0] = '1';
        ++count;
        ++point;
      }
    }
  }
  // Lay the digits out around the point.
  for (int i = 0; i < point; ++i) AInt.push_back(i < count ? digits[i] : '0');
  for (int i = 0; i < ADecimals; ++i) {
    // A negative k lies in the zeros between the point and the first digit; the "0" already filled
    // in stays there, as it does past the last digit.
    const int k = point + i;
    if (k >= 0 && k < count) AFrac[static_cast<size_t>(i)] = digits[k];
  }
  const size_t nz = AInt.find_first_not_of('0');
  AInt.erase(0, nz == std::string::npos ? AInt.size() : nz);
}

// Reads one section of a format code into its entities and flags, a character or a run at a time.
class TSectionParser {
 public:
  TSectionParser(TFormatData& AFormat, UStringView AText)
      : FFormat(AFormat), FData(AFormat.Data), FText(AText) {}

  void Run() {
    size_t p = 0;
    while (p < FText.size()) p = Step(p);
    Finish();
  }

 private:
  void Add(TMaskEntity e, UChar ch = 0) {
    TMaskData m;
    m.Entity = e;
    m.Ch = ch;
    FData.push_back(std::move(m));
    if (IsDateTimeEntity(e)) FLastDateTime = static_cast<int32_t>(FData.size()) - 1;
  }
  void AddString(UStringView s) {
    TMaskData m;
    m.Entity = meString;
    m.Text.assign(s);
    FData.push_back(std::move(m));
  }
  // A placeholder settles what the commas before it meant: before the point they turn on grouping,
  // and the count of divisions starts again. Commas that no placeholder follows remain as
  // divisions by 1000, so "#,##0" groups and divides by nothing, while "0,," divides twice.
  void Placeholder(TMaskEntity e) {
    Add(e);
    if (FAfterPoint) ++FFormat.DecimalCount;
    if (FPendingComma && !FAfterPoint) FFormat.Flags |= mfThousand;
    FPendingComma = false;
    FFormat.Div1000Cnt = 0;
  }

  // The character at p (with what it takes after it); answers where the next one starts.
  size_t Step(size_t p);
  size_t Bracket(size_t p);
  size_t AmPm(size_t p);
  size_t DateTimeRun(size_t p);
  void Finish();

  TFormatData& FFormat;
  // Refers to FFormat.Data, so elements added here land directly in the section being filled.
  TMaskDataList& FData;
  UStringView FText;
  bool FAfterPoint = false;
  bool FPendingComma = false;  // a comma followed by a placeholder groups thousands
  // Index in FData of the latest date or time part, -1 before the first. DateTimeRun reads it to
  // tell minutes from months and may rewrite the element it points to, which works because
  // elements are only appended until Finish.
  int32_t FLastDateTime = -1;
};

size_t TSectionParser::Step(size_t p) {
  const size_t n = FText.size();
  const UChar c = FText[p];
  switch (c) {
    case u'"': {
      const size_t q = FText.find(u'"', p + 1);
      if (q == UStringView::npos) return n;  // an unclosed quote: nothing is added
      AddString(FText.substr(p + 1, q - p - 1));
      return q + 1;
    }
    case u'#':
      Placeholder(mePlace);
      break;
    case u'0':
      Placeholder(meZero);
      break;
    case u'?':
      Placeholder(meSpace);
      break;
    case u'%':
      FFormat.Flags |= mfPercent;
      Add(mePercentPos);
      break;
    case u',':
      if (FLastDateTime >= 0) {  // "mmmm d, yyyy": a comma among date parts is a character
        Add(meLitteral, c);
        break;
      }
      ++FFormat.Div1000Cnt;
      FPendingComma = true;
      break;
    case u'.':
      FFormat.Flags |= mfDecimals;
      Add(meDecimalPos);
      // Only the first point splits integer from fraction; the number formatter draws no later
      // one.
      if (FFormat.DataDecimalPos < 0) FFormat.DataDecimalPos = static_cast<int32_t>(FData.size()) - 1;
      FAfterPoint = true;
      break;
    case u'@':
      // The element writes nothing, but it keeps Data from being empty, which FormatNumber would
      // take for a section without content.
      Add(meNone);
      // Assigned, not added: the flags collected so far, mfZero included, are dropped.
      FFormat.Flags = mfGeneral;
      break;
    case u'E':
    case u'e':
      // The sign is taken together with the letter. FAfterPoint is left as it is, so in "0.00E+00"
      // the exponent's zeros are counted in DecimalCount too.
      if (p + 1 < n && (FText[p + 1] == u'+' || FText[p + 1] == u'-')) {
        Add(meNone);
        FFormat.Flags |= mfScientific;
        return p + 2;
      }
      Add(meLitteral, c);
      break;
    case u'\\':
      if (p + 1 < n) Add(meLitteral, FText[p + 1]);
      // At the end of the text this goes one past it, which the p < FText.size() test in Run takes
      // as the end.
      return p + 2;
    case u'_':
      Add(meLitteral, u' ');
      return p + 2;
    case u'*':
      break;
    case u'[':
      return Bracket(p);
    case u'a':
    case u'A':
      return AmPm(p);
    case u'd':
    case u'D':
    case u'h':
    case u'H':
    case u'm':
    case u'M':
    case u's':
    case u'S':
    case u'y':
    case u'Y':
      return DateTimeRun(p);
    default:
      Add(meLitteral, c);
      break;
  }
  return p + 1;
}

// "[h]", "[mm]", "[ss]" (elapsed time), "[$...]" (a currency text) or a colour name.
size_t TSectionParser::Bracket(size_t p) {
  const size_t q = FText.find(u']', p + 1);
  if (q == UStringView::npos) {
    Add(meLitteral, FText[p]);  // an unbalanced bracket is a character like any other
    return p + 1;
  }
  const UStringView raw = FText.substr(p + 1, q - p - 1);
  UString up(raw);
  for (UChar& ch : up) ch = Upper(ch);
  if (up == u"H" || up == u"HH") {
    Add(meHourElapsed);
  } else if (up == u"M" || up == u"MM") {
    Add(meMinuteElapsed);
  } else if (up == u"S" || up == u"SS") {
    Add(meSecondElapsed);
  } else if (!up.empty() && up[0] == u'$') {
    // The text between "$" and the dash is the currency, what follows the dash is dropped:
    // "[$€-407]" has the dash at 2 and adds "€". "[$-409]" adds an empty string.
    const size_t dash = raw.find(u'-');
    if (dash != UStringView::npos)
      AddString(raw.substr(1, dash - 1));
    else
      AddString(up);
  } else {
    static constexpr std::pair<UStringView, uint32_t> kColors[] = {
        {u"BLACK", 0x000000}, {u"CYAN", 0x00FFFF},  {u"MAGENTA", 0xFF00FF}, {u"WHITE", 0xFFFFFF},
        {u"BLUE", 0x0000FF},  {u"GREEN", 0x008000}, {u"RED", 0xFF0000},     {u"YELLOW", 0xFFFF00}};
    // Bracketed text that matches no name, a condition such as "[>100]" for example, leaves the
    // colour alone and adds no element.
    for (const auto& [name, rgb] : kColors)
      if (up == name) FFormat.Color = rgb;
  }
  if (!FData.empty() && (FData.back().Entity == meHourElapsed || FData.back().Entity == meMinuteElapsed ||
                         FData.back().Entity == meSecondElapsed)) {
    // Add only remembers the position of an elapsed part; the flag that makes this a date section
    // is set here.
    FFormat.Flags |= mfIsDateTime;
    FLastDateTime = static_cast<int32_t>(FData.size()) - 1;
  }
  return q + 1;
}

// "AM/PM", "am/pm" or "a/p": the hour before it counts to 12.
size_t TSectionParser::AmPm(size_t p) {
  const UStringView rest = FText.substr(p);
  TMaskEntity e = meNone;
  size_t len = 0;
  if (rest.substr(0, 5) == u"AM/PM") {
    e = meStrAmPmUpp, len = 5;
  } else if (rest.substr(0, 5) == u"am/pm") {
    e = meStrAmPmLow, len = 5;
  } else if (rest.substr(0, 3) == u"a/p") {
    e = meStrap, len = 3;
  }
  if (e == meNone) {
    Add(meLitteral, FText[p]);
    return p + 1;
  }
  // Searches backwards for the nearest hour not yet converted: "h:mm AM/PM" turns its "h" into the
  // 12-hour entity. An hour written after the marker keeps counting to 24, and elapsed hours are
  // not touched.
  for (size_t i = FData.size(); i-- > 0;) {
    if (FData[i].Entity == meHourDig1 || FData[i].Entity == meHourDig2) {
      FData[i].Entity = FData[i].Entity == meHourDig1 ? meHourDig1AmPm : meHourDig2AmPm;
      break;
    }
  }
  Add(e);
  FFormat.Flags |= mfIsDateTime;
  return p + len;
}

// A run of one date or time letter ("yyyy", "mmm", "ss"...), its meaning taken from its length
// and, for "m", from the part before it.
size_t TSectionParser::DateTimeRun(size_t p) {
  const size_t n = FText.size();
  const UChar letter = Lower(FText[p]);
  size_t run = 1;
  while (p + run < n && Lower(FText[p + run]) == letter) ++run;
  // The previous date part, whatever literals stand between: in "h:mm" the colon doesn't hide the
  // hour from the "mm".
  const TMaskEntity prev = FLastDateTime >= 0 ? FData[static_cast<size_t>(FLastDateTime)].Entity : meNone;
  TMaskEntity e = meNone;
  switch (letter) {
    case u'y':
      e = run <= 2 ? meYear2 : meYear4;
      break;
    case u'd':
      e = run == 1 ? meDayDig1 : run == 2 ? meDayDig2 : run == 3 ? meDayShort : meDayName;
      break;
    case u'h':
      e = run == 1 ? meHourDig1 : meHourDig2;
      break;
    case u'm':
      // Minutes after an hour, elapsed hours included ("[h]:mm" shows minutes).
      if (run <= 2 && IsHour(prev))
        e = run == 1 ? meMinuteDig1 : meMinuteDig2;
      else
        e = run == 1   ? meMonthDig1
            : run == 2 ? meMonthDig2
            : run == 3 ? meMonthShort
            : run == 4 ? meMonthName
                       : meMonthChar;
      break;
    default:  // s
      // In "mm:ss" no hour comes first, so "mm" was read as a month; the seconds now turn it into
      // minutes. Names such as "mmm" are left alone.
      if (prev == meMonthDig1 || prev == meMonthDig2)
        FData[static_cast<size_t>(FLastDateTime)].Entity = prev == meMonthDig1 ? meMinuteDig1 : meMinuteDig2;
      e = run == 1 ? meSecondDig1 : meSecondDig2;
      break;
  }
  Add(e);
  FFormat.Flags |= mfIsDateTime;
  return p + run;
}

// Runs once, after the last character, because it inserts an element and so shifts the indices
// behind it.
void TSectionParser::Finish() {
  // The integer digits no placeholder takes go before the first placeholder or point.
  for (size_t i = 0; i < FData.size(); ++i) {
    if (IsDigitPlace(FData[i].Entity) || FData[i].Entity == meDecimalPos) {
      // A digit placeholder ahead of any point makes the section a number even if it holds date
      // letters. In "mm:ss.00" the point is met first, the loop stops there, and the section stays
      // a date.
      if (IsDigitPlace(FData[i].Entity)) FFormat.Flags &= static_cast<TMaskFlags>(~mfIsDateTime);
      TMaskData m;
      m.Entity = meFirstDigitPlace;
      FData.insert(FData.begin() + static_cast<ptrdiff_t>(i), std::move(m));
      // The point moves by one when the new element goes in before it, also when the point itself
      // was the first match, as in ".00".
      if (FFormat.DataDecimalPos >= static_cast<int32_t>(i)) ++FFormat.DataDecimalPos;
      break;
    }
  }
  // Limits the scaling to four divisions, that is by 10^12.
  FFormat.Div1000Cnt = std::min<int32_t>(FFormat.Div1000Cnt, 4);
  if (FFormat.Flags & mfIsDateTime) {
    // Looks for a point with a zero directly after it: "ss.0" sets the flag, "d.m" doesn't.
    for (size_t i = 0; i < FData.size(); ++i)
      if (FData[i].Entity == meDecimalPos && i + 1 < FData.size() && FData[i + 1].Entity == meZero)
        FFormat.ShowsMilliseconds = true;
  }
}

}  // namespace

// All sections are reset, so that a code with fewer sections than the one before doesn't keep the
// old ones.
void TExcelMask::ClearData() {
  for (TFormatData& f : FFormats) f = TFormatData();
  FHasColor = false;
  FColor = kMaskNoColor;
}

void TExcelMask::SetMask(const UString& AMask) {
  // Tested before anything is stored, so after the exception the previous mask is still in force.
  if (AMask.size() > kMaxMaskLength) throw Exception("Format string more than 255 characthers");
  FMask = AMask;
  // "General" in any letter case stands for the general conversion.
  UString code = AMask;
  // The size is read again on each pass because a replacement shortens the code by 6; writing the
  // test as p + 7 <= size() avoids unsigned wrap-around on short codes.
  for (size_t p = 0; p + 7 <= code.size();) {
    static constexpr UStringView kGeneral = u"GENERAL";
    bool match = true;
    for (size_t k = 0; k < 7 && match; ++k) match = Upper(code[p + k]) == kGeneral[k];
    if (match) {
      code.replace(p, 7, u"@");
      ++p;
    } else {
      ++p;
    }
  }
  ClearData();
  // Sections split at ";" outside quotes (and not escaped); a fifth and later are ignored.
  int32_t section = 0;
  size_t start = 0;
  bool quoted = false;
  // The pass at p == size() acts like a closing ";" and turns the text after the final separator
  // into a section, so "0;-0" gives "0" and "-0". An empty code gives one section that is present
  // but has no elements.
  for (size_t p = 0; p <= code.size() && section < 4; ++p) {
    if (p < code.size()) {
      const UChar c = code[p];
      if (c == u'"') quoted = !quoted;
      if (c == u'\\' && !quoted) {
        // With the loop's own step this jumps over the escaped character, so "\;" doesn't split.
        ++p;
        continue;
      }
      if (c != u';' || quoted) continue;
    }
    AddMask(section++, UStringView(code).substr(start, std::min(p, code.size()) - start));
    start = p + 1;
  }
}

void TExcelMask::AddMask(int32_t AIndex, UStringView AText) {
  TFormatData& f = FFormats[static_cast<size_t>(AIndex)];
  f = TFormatData();
  // Set even for an empty section, because a section written empty hides its values while an
  // absent one is never chosen by sign.
  f.Present = true;
  f.Flags = AIndex == 2 ? mfZero : 0;
  TSectionParser(f, AText).Run();
  if (f.Color != kMaskNoColor) FHasColor = true;
}

// Answers the section index and, for the negative section, also makes AValue positive, since that
// section writes its own sign: "0;(0)" with -5 goes on as 5 and gives "(5)". Without such a
// section the value stays negative and FormatNumberNumber adds the minus. The fourth section is
// never chosen for a number.
int32_t TExcelMask::ChooseSection(double& AValue) const {
  if (FFormats[1].Present && AValue < 0) {
    AValue = -AValue;
    return 1;
  }
  if (FFormats[2].Present && AValue == 0) return 2;
  return 0;
}

// AValue is a copy here, so the sign change made by ChooseSection doesn't reach the caller.
uint32_t TExcelMask::ValueColor(double AValue) const {
  return FFormats[static_cast<size_t>(ChooseSection(AValue))].Color;
}

// The first section alone decides, whatever the others contain.
bool TExcelMask::IsDateTime() const {
  return FFormats[0].Present && !FFormats[0].Data.empty() && (FFormats[0].Flags & mfIsDateTime);
}

UString TExcelMask::FormatNumber(double AValue) {
  UString s;
  FormatNumber(AValue, s);
  return s;
}

void TExcelMask::FormatNumber(double AValue, UString& AResult) {
  AResult.clear();
  const int32_t index = ChooseSection(AValue);
  const TFormatData& f = FFormats[static_cast<size_t>(index)];
  // Stored before the early exits, so the colour belongs to the chosen section even when #NUM! or
  // nothing is shown.
  FColor = f.Color;
  if (!std::isfinite(AValue)) {
    AResult.assign(kNumError);
    return;
  }
  if (f.Data.empty()) {
    // A section given empty shows nothing ("0;-0;;@" hides zeros); without any code the value
    // shows in the general form.
    if (index == 0 || !f.Present) AResult = FloatToStr(AValue, Settings());
    return;
  }
  FormatNumberNumber(f, AResult, AValue);
}

void TExcelMask::FormatNumberNumber(const TFormatData& AFormat, UString& AResult, double AValue) {
  const FormatSettings& fs = Settings();
  const TMaskDataList& d = AFormat.Data;
  // The order of these tests is the order of precedence: general wins over date, date over
  // scientific, and the plain number form is what remains.
  if (AFormat.Flags & mfGeneral) {
    for (const TMaskData& m : d)
      if (m.Entity == meLitteral) AResult.push_back(m.Ch);
    AResult += FloatToStr(AValue, fs);
    return;
  }
  if (AFormat.Flags & mfIsDateTime) return FormatNumberDateTime(AFormat, AResult, AValue);
  if (AFormat.Flags & mfScientific) {
    // For "0.00E+00" DecimalCount is 4, which gives 3 significant digits, and the point stands at
    // index 2 once Finish has inserted its element, which gives 2 exponent digits: 12345 shows as
    // "1.23E+04".
    const int sig = std::clamp(AFormat.DecimalCount - 1, 1, 17);
    const int expDigits = std::clamp(AFormat.DataDecimalPos, 0, 4);
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, sig - 1);
    std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
    const size_t epos = s.find('e');
    for (size_t i = 0; i < epos; ++i)
      AResult.push_back(s[i] == '.' ? fs.DecimalSeparator : static_cast<UChar>(s[i]));
    int e = 0;
    std::from_chars(s.data() + epos + (s[epos + 1] == '+' ? 2 : 1), s.data() + s.size(), e);
    AResult.push_back(u'E');
    AResult.push_back(e < 0 ? u'-' : u'+');
    AppendInt(AResult, e < 0 ? -e : e, expDigits);
    return;
  }
  double x = AValue;
  // With "0,," the value 12345678 becomes 12.345678 and shows as "12".
  for (int32_t i = 0; i < AFormat.Div1000Cnt; ++i) x /= 1000;
  if (AFormat.Flags & mfPercent) x *= 100;
  if (!std::isfinite(x)) {  // a percentage of the largest doubles
    AResult.assign(kNumError);
    return;
  }
  // FFrac, FDigits and FInt are members used as scratch space, overwritten on each call.
  std::string& frac = FFrac;
  DecimalDigits(x, AFormat.DecimalCount, FDigits, frac);
  // The sign is decided after rounding, so -0.4 under "0" shows "0" and not "-0".
  const bool negative = x < 0 && (!FDigits.empty() || frac.find_first_not_of('0') != std::string::npos);
  // The integer digits, grouped when the code asks for thousands.
  FInt.clear();
  for (size_t i = 0; i < FDigits.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: 1234567 gets
    // one at i = 1 and one at i = 4.
    if ((AFormat.Flags & mfThousand) && i > 0 && (FDigits.size() - i) % 3 == 0)
      FInt.push_back(fs.ThousandSeparator);
    FInt.push_back(static_cast<UChar>(FDigits[i]));
  }
  // Integer part, right to left from the point (or the last element).
  const int32_t last = static_cast<int32_t>(d.size()) - 1;
  const int32_t start = AFormat.DataDecimalPos >= 0 ? AFormat.DataDecimalPos : last;
  size_t left = FInt.size();
  const size_t base = AResult.size();
  // Going from right to left lets each placeholder take the next lowest digit; the text comes out
  // backwards and is reversed afterwards. "(0)" with 123 collects ")321(" and ends as "(123)".
  for (int32_t i = start; i >= 0; --i) {
    const TMaskData& m = d[static_cast<size_t>(i)];
    switch (m.Entity) {
      case meLitteral:
        AResult.push_back(m.Ch);
        break;
      case meString:
        // Appended from its end, because the reversal below turns it round again.
        for (size_t k = m.Text.size(); k-- > 0;) AResult.push_back(m.Text[k]);
        break;
      case mePlace:
        if (left > 0) AResult.push_back(FInt[--left]);
        break;
      case meSpace:
        AResult.push_back(left > 0 ? FInt[--left] : u' ');
        break;
      case meZero:
        AResult.push_back(left > 0 ? FInt[--left] : u'0');
        break;
      case mePercentPos:
        AResult.push_back(u'%');
        break;
      // Takes all the digits left over, so a number wider than its placeholders loses none.
      case meFirstDigitPlace:
        while (left > 0) AResult.push_back(FInt[--left]);
        break;
      case meRightIndent:
        AResult.append(3, u' ');
        break;
      default:
        break;
    }
  }
  // The minus sign leads the whole text ("-$1,234", not "$-1,234").
  if (negative) AResult.push_back(u'-');
  // Reverses only what this call has added, from base on.
  std::reverse(AResult.begin() + static_cast<ptrdiff_t>(base), AResult.end());
  // Without a point the loop above began at the last element, so the whole section is already
  // written.
  if (AFormat.DataDecimalPos < 0) return;
  // Fraction part, left to right. A "#" shows nothing for a zero that only trailing zeros follow.
  size_t next = 0;
  for (int32_t i = AFormat.DataDecimalPos; i <= last; ++i) {
    const TMaskData& m = d[static_cast<size_t>(i)];
    switch (m.Entity) {
      case meDecimalPos:
        if (i == AFormat.DataDecimalPos) AResult.push_back(fs.DecimalSeparator);
        break;
      case meLitteral:
        AResult.push_back(m.Ch);
        break;
      case meString:
        AResult += m.Text;
        break;
      case mePercentPos:
        AResult.push_back(u'%');
        break;
      case mePlace:
      case meSpace:
      case meZero: {
        if (next >= frac.size()) {
          if (m.Entity == meZero) AResult.push_back(u'0');
          if (m.Entity == meSpace) AResult.push_back(u' ');
          break;
        }
        // Tested before next moves on, so the current digit is included. "0.0##" with 1.5 has the
        // fraction "500": the "0" shows 5 and each "#" nothing, giving "1.5". With 1.05 the
        // fraction is "050" and the result "1.05".
        const bool trailingZero = frac.find_first_not_of('0', next) == std::string::npos;
        const UChar digit = static_cast<UChar>(frac[next++]);
        if (m.Entity == meZero || !trailingZero)
          AResult.push_back(digit);
        else if (m.Entity == meSpace)
          AResult.push_back(u' ');
        break;
      }
      default:
        break;
    }
  }
}

void TExcelMask::FormatNumberDateTime(const TFormatData& AFormat, UString& AResult, double AValue) {
  const FormatSettings& fs = Settings();
  // The upper limit itself is excluded, so 31 December 9999 is the last day shown.
  if (AValue < 0 || AValue >= kMaxSerial) {
    AResult.assign(kNumError);
    return;
  }
  // Fraction digits of the seconds shown, to round the serial to what is displayed.
  int fracDigits = 0;
  const TMaskDataList& d = AFormat.Data;
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i].Entity != meDecimalPos) continue;
    int k = 0;
    while (i + 1 + static_cast<size_t>(k) < d.size() && d[i + 1 + static_cast<size_t>(k)].Entity == meZero &&
           k < 3)
      ++k;
    fracDigits = std::max(fracDigits, k);
  }
  // The smallest step shown in milliseconds: 1000 without decimals, then 100, 10 and 1 for one to
  // three zeros.
  int64_t unit = 1000;
  for (int i = 0; i < fracDigits; ++i) unit /= 10;
  // The whole serial is rounded once, before it is split, so that a carry reaches every part:
  // 23:59:59.9 under "h:mm:ss" shows 0:00:00 and counts as the next day, where rounding the
  // seconds alone would give 60.
  const int64_t units = std::llround(AValue * 86400000.0 / static_cast<double>(unit));
  const int64_t totalMs = units * unit;
  const int64_t days = totalMs / 86400000;
  const int64_t msOfDay = totalMs % 86400000;
  int year, month, day;
  DecodeDate(static_cast<double>(days), year, month, day);
  const int weekday = DayOfWeek(static_cast<double>(days));  // 1 = Sunday
  const int hour = static_cast<int>(msOfDay / 3600000);
  const int minute = static_cast<int>(msOfDay / 60000 % 60);
  const int second = static_cast<int>(msOfDay / 1000 % 60);
  const int msec = static_cast<int>(msOfDay % 1000);
  // Midnight and noon both show as 12, and 13 shows as 1.
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  for (size_t i = 0; i < d.size(); ++i) {
    const TMaskData& m = d[i];
    switch (m.Entity) {
      case meLitteral:
        // Only single characters are exchanged for the locale's separators; a "/" inside a quoted
        // text is an element of its own kind and stays.
        AResult.push_back(m.Ch == u'/' ? fs.DateSeparator : m.Ch == u':' ? fs.TimeSeparator : m.Ch);
        break;
      case meString:
        AResult += m.Text;
        break;
      case meYear2:
        AppendInt(AResult, year % 100, 2);
        break;
      case meYear4:
        AppendInt(AResult, year, 4);
        break;
      case meMonthDig1:
      case meMonthDig2:
        AppendInt(AResult, month, m.Entity == meMonthDig2 ? 2 : 1);
        break;
      case meMonthShort:
        AResult += fs.ShortMonthNames[static_cast<size_t>(month - 1)];
        break;
      case meMonthName:
        AResult += fs.LongMonthNames[static_cast<size_t>(month - 1)];
        break;
      case meMonthChar:
        // Taking the first character is valid only when the locale has a name for this month.
        if (!fs.ShortMonthNames[static_cast<size_t>(month - 1)].empty())
          AResult.push_back(fs.ShortMonthNames[static_cast<size_t>(month - 1)][0]);
        break;
      case meDayDig1:
      case meDayDig2:
        AppendInt(AResult, day, m.Entity == meDayDig2 ? 2 : 1);
        break;
      case meDayShort:
        // DayOfWeek counts from 1 while the name arrays start at 0, as with the months above.
        AResult += fs.ShortDayNames[static_cast<size_t>(weekday - 1)];
        break;
      case meDayName:
        AResult += fs.LongDayNames[static_cast<size_t>(weekday - 1)];
        break;
      case meHourDig1:
      case meHourDig2:
        AppendInt(AResult, hour, m.Entity == meHourDig2 ? 2 : 1);
        break;
      case meHourDig1AmPm:
      case meHourDig2AmPm:
        AppendInt(AResult, hour12, m.Entity == meHourDig2AmPm ? 2 : 1);
        break;
      case meHourElapsed:
        // Elapsed parts count from totalMs, full days included, and not from the time of day: 1.5
        // gives 36 hours, or 2160 minutes in the case below.
        AppendInt(AResult, totalMs / 3600000, 1);
        break;
      case meMinuteDig1:
      case meMinuteDig2:
        AppendInt(AResult, minute, m.Entity == meMinuteDig2 ? 2 : 1);
        break;
      case meMinuteElapsed:
        AppendInt(AResult, totalMs / 60000, 1);
        break;
      case meSecondDig1:
      case meSecondDig2:
        AppendInt(AResult, second, m.Entity == meSecondDig2 ? 2 : 1);
        break;
      case meSecondElapsed:
        AppendInt(AResult, totalMs / 1000, 1);
        break;
      case meStrAmPmUpp:
        AResult += hour < 12 ? u"AM" : u"PM";
        break;
      case meStrAmPmLow:
        AResult += hour < 12 ? u"am" : u"pm";
        break;
      case meStrap:
        AResult.push_back(hour < 12 ? u'a' : u'p');
        break;
      case meDecimalPos: {
        size_t k = 0;
        while (i + 1 + k < d.size() && d[i + 1 + k].Entity == meZero) ++k;
        if (k == 0) {
          AResult.push_back(fs.DecimalSeparator);
          break;
        }
        AResult.push_back(fs.DecimalSeparator);
        UString ms;
        // Padded to three digits first, so that cutting from the right keeps the place values: 50
        // ms is "050" and two zeros show "05".
        AppendInt(ms, msec, 3);
        AResult.append(ms, 0, std::min<size_t>(k, 3));
        i += k;  // further zeros are consumed silently
        break;
      }
      default:
        break;  // digit placeholders and other number elements write nothing
    }
  }
}

// Answers a code for SetMask, "positive;negative", with the two layouts chosen independently. With
// "$" as currency, "#,##0" as n and both settings 0 it gives "$ #,##0;($#,##0)".
UString XLSGetCurrencyFormat(const UString& A, const UString& B, const FormatSettings& AFS) {
  const UString n = B + A;
  const UString& c = AFS.CurrencyString;
  UString r;
  switch (AFS.CurrencyFormat) {
    case 0:
      r = c + u" " + n;
      break;
    case 1:
      r = n + u" " + c;
      break;
    case 2:
      r = c + u"  " + n;
      break;
    case 3:
      r = n + u"  " + c;
      break;
    default:
      r = n;
      break;
  }
  UString neg;
  // Each layout brings its own minus or brackets, which it must, because ChooseSection hands the
  // negative section a positive value.
  switch (AFS.NegCurrFormat) {
    case 0:
      neg = u"(" + c + n + u")";
      break;
    case 1:
      neg = u"-" + c + n;
      break;
    case 2:
      neg = c + u"-" + n;
      break;
    case 3:
      neg = c + n + u"-";
      break;
    case 4:
      neg = u"(" + n + c + u")";
      break;
    case 5:
      neg = u"-" + n + c;
      break;
    case 6:
      neg = n + u"-" + c;
      break;
    case 7:
      neg = n + c + u"-";
      break;
    case 8:
      neg = u"-" + n + u" " + c;
      break;
    case 9:
      neg = u"-" + c + u" " + n;
      break;
    case 10:
      neg = n + u" " + c + u"-";
      break;
    case 11:
      neg = c + u" " + n + u"-";
      break;
    case 12:
      neg = c + u" -" + n;
      break;
    case 13:
      neg = n + u"- " + c;
      break;
    case 14:
      neg = u"(" + c + u" " + n + u")";
      break;
    case 15:
      neg = u"(" + n + u" " + c + u")";
      break;
    default:
      // Without a second section, negative values use the first one and get a leading minus from
      // FormatNumberNumber.
      return r;
  }
  return r + u";" + neg;
}

}  // namespace quarn
