/*
 * Turns the text of report parameters into typed values. One function splits a line into a
 * lower-case name and a value text; the others read such a text as a boolean, an integer, a count,
 * a size in points or a list of colours, and one writes a colour list back as text. They share no
 * state: problems go to the caller's error manager as numbered warnings, and the boolean, integer
 * and size checks leave the result untouched when they return false, so a default set beforehand
 * survives.
 */
#include "report/report_params.h"

#include <cmath>
#include <limits>

#include "base/format_settings.h"
#include "base/number_utils.h"
#include "formats/css/css_types.h"
#include "model/core/quarn_errors.h"

namespace quarn {

namespace {

// The error manager may be null: the checks then still return their verdict, just without a
// warning.
void Warn(TQuarnErrorManager* AErrors, const UString& AText, int32_t ANumber) {
  if (AErrors) AErrors->Warning(AText, ANumber);
}

// A decimal integer with an optional sign and surrounding blanks; false outside 32 bits.
bool ParseDecimal(UStringView AText, int64_t AMin, int64_t AMax, int64_t& AValue) {
  size_t i = 0, n = AText.size();
  while (i < n && AText[i] <= u' ') ++i;
  while (n > i && AText[n - 1] <= u' ') --n;
  bool neg = false;
  if (i < n && (AText[i] == u'+' || AText[i] == u'-')) neg = AText[i++] == u'-';
  // A sign with no digits after it is not a number.
  if (i >= n) return false;
  int64_t v = 0;
  for (; i < n; ++i) {
    const UChar c = AText[i];
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    // The bound is AMax + 1 so that the 32-bit minimum can be read: "-2147483648" builds
    // 2147483648 before the sign is applied. The same digits without the minus pass here and fail
    // the range test below.
    if (v > AMax + 1) return false;  // stops growing long before int64 overflows
  }
  if (neg) v = -v;
  if (v < AMin || v > AMax) return false;
  AValue = v;
  return true;
}

}  // namespace

// Returns true only when both name and value are present. Blank lines and lines starting with ';'
// are passed over silently, with the outputs untouched.
bool QuarnReportGetParam(TQuarnErrorManager* AErrors, UStringView ALine, const UString& ABandName,
                         UString& AName, UString& AValue) {
  const UString line = Trim(ALine);
  if (line.empty() || line.front() == u';') return false;
  // Only the first colon splits, so a value may hold colons itself.
  const size_t colon = line.find(u':');
  if (colon == UString::npos) {
    AName = LowerCase(Trim(line));
    AValue.clear();
  } else {
    AName = LowerCase(Trim(UStringView(line).substr(0, colon)));
    AValue = Trim(UStringView(line).substr(colon + 1));
  }
  // A leading dash is not part of the name: "-Height: 5" gives "height" and "5".
  if (!AName.empty() && AName.front() == u'-') AName.erase(0, 1);
  if (!AName.empty() && !AValue.empty()) return true;
  // A bare "band" is legitimate without a value, so it returns false but raises no warning.
  if (AName != u"band" && AErrors) AErrors->Warning(line, ABandName, 3518);
  return false;
}

bool QuarnCheckParameterBool(TQuarnErrorManager* AErrors, const UString& AName, UStringView AValue,
                             bool& AResult) {
  if (SameText(AValue, u"true")) {
    AResult = true;
    return true;
  }
  if (SameText(AValue, u"false")) {
    AResult = false;
    return true;
  }
  Warn(AErrors, AName, 3504);
  return false;
}

bool QuarnCheckParameterInt(TQuarnErrorManager* AErrors, const UString& AName, UStringView AValue,
                            int32_t& AResult) {
  int64_t v = 0;
  if (!ParseDecimal(AValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)) {
    Warn(AErrors, AName, 3505);
    return false;
  }
  AResult = static_cast<int32_t>(v);
  return true;
}

// Never warns: unreadable or out-of-range text counts as 0, and so does a negative number such as
// "-3".
int32_t QuarnParameterCount(UStringView AValue) {
  int64_t v = 0;
  if (!ParseDecimal(AValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
    return 0;
  return v < 0 ? 0 : static_cast<int32_t>(v);
}

bool QuarnCheckParameterSize(TQuarnErrorManager* AErrors, const UString& AName, UStringView AValue,
                             double& AResult) {
  const UString message = AName + u": " + UString(AValue);
  // The last digit or separator ends the number and what follows is the unit: "2.5 cm" splits into
  // "2.5" and "cm", giving 2.5 / 2.54 * 72, about 70.87 points.
  size_t last = UString::npos;
  for (size_t i = 0; i < AValue.size(); ++i) {
    const UChar c = AValue[i];
    if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.') last = i;
  }
  if (last == UString::npos) {
    Warn(AErrors, message, 3506);
    return false;
  }
  const UString number = Trim(AValue.substr(0, last + 1));
  const UString unit = LowerCase(Trim(AValue.substr(last + 1)));
  if (number.empty()) {
    Warn(AErrors, message, 3506);
    return false;
  }
  const FormatSettings& fs = DefaultFormatSettings();
  double v = 0;
  bool ok = TryStrToFloat(number, v, fs);
  // Where the comma is the decimal separator, "2.5" gets a second try as "2,5".
  if (!ok && fs.DecimalSeparator == u',') {
    UString comma = number;
    for (UChar& c : comma)
      if (c == u'.') c = u',';
    ok = TryStrToFloat(comma, v, fs);
  }
  if (!ok || !std::isfinite(v)) {
    Warn(AErrors, message, 3506);
    return false;
  }
  bool knownUnit = true;
  if (unit == u"in")
    v *= 72;
  else if (unit == u"mm")
    v = v / 25.4 * 72;
  else if (unit == u"cm")
    v = v / 2.54 * 72;
  else if (unit == u"pc")
    v *= 12;
  else if (!unit.empty() && unit != u"pt")
    knownUnit = false;
  // A size is a length on a page: negative or page-exceeding values are typing errors, and
  // taking them would make shapes and pictures of absurd size.
  if (!std::isfinite(v) || v < 0 || v > QuarnReportMaxSize) {
    Warn(AErrors, message, 3506);
    return false;
  }
  // An unknown unit is only warned about; the number is taken as points.
  if (!knownUnit) Warn(AErrors, message, 3507);
  AResult = v;
  return true;
}

// Colours are appended as they are read, so those before a faulty group stay in the list after the
// warning.
void QuarnParseColorList(TQuarnErrorManager* AErrors, UStringView AValue, std::vector<uint32_t>& AColors) {
  UStringView rest = AValue;
  if (!rest.empty() && rest.front() == u'+') {
    // A leading '+' discards the list's previous content and starts it with the no-colour entry.
    AColors.assign(1, QuarnReportNoColor);
    rest.remove_prefix(1);
  }
  auto fail = [&] { Warn(AErrors, UString(AValue), 3512); };
  // Only blanks left ends the list; the test looks at the remaining text without copying it, so
  // the whole parse stays linear.
  auto onlyBlanks = [](UStringView AText) {
    for (UChar c : AText)
      if (c > u' ') return false;
    return true;
  };
  while (!onlyBlanks(rest)) {
    UStringView group;
    // Text ahead of the next parenthesis is skipped, which is what consumes the commas between
    // groups.
    const size_t open = rest.find(u'(');
    if (open == UStringView::npos) {
      group = rest;
      rest = UStringView();
    } else {
      const size_t close = rest.find(u')', open + 1);
      if (close == UStringView::npos) {  // an unbalanced group: nothing sensible can follow
        fail();
        return;
      }
      group = rest.substr(open + 1, close - open - 1);
      rest.remove_prefix(close + 1);
    }
    const UString g = Trim(group);
    const int32_t named = g.size() <= 64 ? GetHtmlColor(g, -1) : -1;
    if (named >= 0) {
      AColors.push_back(static_cast<uint32_t>(named) & 0xFFFFFF);
      continue;
    }
    int64_t parts[4] = {0, 0, 0, 0};
    int32_t count = 0;
    size_t start = 0;
    while (true) {
      const size_t comma = g.find(u',', start);
      const UStringView part =
          UStringView(g).substr(start, comma == UString::npos ? UString::npos : comma - start);
      // The count is tested first, so a fifth part is refused before it could index past the
      // array.
      if (count == 4 || !ParseDecimal(part, 0, 255, parts[count])) {
        fail();
        return;
      }
      ++count;
      if (comma == UString::npos) break;
      start = comma + 1;
    }
    // Parts left out stay 0: "(255,128)" becomes 0xFF8000, red in the high byte.
    if (count == 4)
      AColors.push_back(0);
    else
      AColors.push_back(static_cast<uint32_t>((parts[0] << 16) | (parts[1] << 8) | parts[2]));
  }
}

// Writes the form the parser reads, 0xFF8000 as "(255,128,0)"; bits above the low 24 are dropped.
UString QuarnColorListText(const std::vector<uint32_t>& AColors) {
  UString s;
  for (size_t i = 0; i < AColors.size(); ++i) {
    if (i) s += u',';
    const uint32_t c = AColors[i];
    s += u"(" + IntToStr((c >> 16) & 0xFF) + u"," + IntToStr((c >> 8) & 0xFF) + u"," + IntToStr(c & 0xFF) +
         u")";
  }
  return s;
}

}  // namespace quarn
