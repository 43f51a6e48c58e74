/*
 * Gives data sets typed fields, record navigation, editing and master-detail links over a source
 * reached through the Internal... methods. A field stores no value: it asks its data set by index,
 * then converts between what is stored and what the caller wants. Reads come from the current
 * record, or from the edit buffer between Edit or Append and Post or Cancel; writes go to that
 * buffer and mark it modified. When a master moves, its open linked details are merely marked
 * stale, and each restarts at its first record when next used. CheckCurrent does that restart, so
 * code that touches the current record has to go through it first.
 */
#include "report/data/data_set.h"

#include <cmath>
#include <limits>

#include "base/format.h"
#include "base/format_settings.h"

namespace quarn {

// --- field types ---------------------------------------------------------------------------------

bool IsNumericFieldType(TFieldType AType) {
  // Dates and times count as numbers because they are stored as day serials, and ftVariant is let
  // in too; ftBoolean is not.
  switch (AType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
    case ftLargeint:
    case ftVariant:
    case ftTimeStamp:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftTimeStampOffset:
    case ftSingle:
      return true;
    default:
      return false;
  }
}

// ftBlob, ftVariant and ftUnknown are left out, so the setters below test for them separately
// where they treat them like text.
bool IsTextFieldType(TFieldType AType) { return AType == ftString || AType == ftMemo || AType == ftFmtMemo; }

bool IsDateFieldType(TFieldType AType) {
  return AType == ftDate || AType == ftTime || AType == ftDateTime || AType == ftTimeStamp ||
         AType == ftTimeStampOffset;
}

bool IsIntegerFieldType(TFieldType AType) {
  switch (AType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
      return true;
    default:
      return false;
  }
}

bool IsFloatFieldType(TFieldType AType) {
  return AType == ftFloat || AType == ftCurrency || AType == ftBCD || AType == ftFMTBcd ||
         AType == ftExtended || AType == ftSingle;
}

const char* FieldTypeName(TFieldType AType) {
  // Indexed by the value of the field type, so the names have to stand in the order of the
  // enumeration. A value past the end gives "ftUnknown".
  static const char* const kNames[] = {
      "ftUnknown",         "ftString",   "ftSmallint", "ftInteger",  "ftWord",     "ftBoolean",
      "ftFloat",           "ftCurrency", "ftBCD",      "ftDate",     "ftTime",     "ftDateTime",
      "ftAutoInc",         "ftBlob",     "ftMemo",     "ftFmtMemo",  "ftLargeint", "ftVariant",
      "ftTimeStamp",       "ftFMTBcd",   "ftLongWord", "ftShortint", "ftByte",     "ftExtended",
      "ftTimeStampOffset", "ftSingle"};
  size_t i = AType;
  return i < std::size(kNames) ? kNames[i] : "ftUnknown";
}

// --- dates ---------------------------------------------------------------------------------------

namespace {

// Day serials before 1899-12-30 keep the time of day as the fraction's magnitude (-1.25 is
// 1899-12-29 06:00); the linear form counts plain days (-0.75 for the same moment).
double SerialToLinear(TDateTime v) {
  if (v >= 0) return v;
  double day = std::trunc(v);
  return day - (v - day);  // -1.25 -> -1 + 0.25 = -0.75
}

// The inverse of SerialToLinear. It takes floor, not trunc, so that the time of day comes out
// positive: -0.75 gives day -1 and time 0.25, hence -1.25.
TDateTime LinearToSerial(double v) {
  if (v >= 0) return v;
  double day = std::floor(v);
  double time = v - day;
  return time == 0 ? day : day - time;
}

// A cursor over text: P is the next character to read. Num and Ch move it only when they succeed,
// so a failed Ch can be followed by a test for another character.
struct TDigits {
  std::string_view S;
  size_t P = 0;
  // Reads exactly count digits, with no sign or blanks; out is left alone on failure.
  bool Num(int count, int& out) {
    if (P + static_cast<size_t>(count) > S.size()) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
      char c = S[P + static_cast<size_t>(i)];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    P += static_cast<size_t>(count);
    out = v;
    return true;
  }
  bool Ch(char c) {
    if (P < S.size() && S[P] == c) {
      ++P;
      return true;
    }
    return false;
  }
  bool End() const { return P >= S.size(); }
};

// "HH:MM[:SS[.fff]]" as a fraction of a day.
bool ReadTime(TDigits& d, double& out) {
  int h = 0, m = 0, s = 0;
  if (!d.Num(2, h) || !d.Ch(':') || !d.Num(2, m)) return false;
  double frac = 0;
  if (d.Ch(':')) {
    if (!d.Num(2, s)) return false;
    if (d.Ch('.')) {
      double scale = 0.1;
      // At least one digit has to follow the point: "10:20:30." is refused. Further digits are
      // summed by place value, so ".25" adds 0.2 and 0.05 seconds.
      size_t start = d.P;
      while (!d.End() && d.S[d.P] >= '0' && d.S[d.P] <= '9') {
        frac += (d.S[d.P] - '0') * scale;
        scale /= 10;
        ++d.P;
      }
      if (d.P == start) return false;
    }
  }
  // Hour 24 and second 60 are refused, which keeps the result below 1. "06:00" gives 21600 / 86400
  // = 0.25.
  if (h > 23 || m > 59 || s > 59) return false;
  out = (h * 3600.0 + m * 60.0 + s + frac) / 86400.0;
  return true;
}

}  // namespace

// Julian day 2415018.5 is serial 0, midnight of 1899-12-30. The subtraction yields plain days, so
// earlier moments still need the serial form: 2415017.75 gives -0.75, then -1.25.
TDateTime JulianDayToDateTime(double AJulianDay) { return LinearToSerial(AJulianDay - 2415018.5); }

double DateTimeToJulianDay(TDateTime AValue) { return SerialToLinear(AValue) + 2415018.5; }

// Accepts a time alone, a date alone, or a date and time with an optional zone. The whole text has
// to match, and AValue is set only on success.
bool TryIsoTextToDateTime(std::string_view AText, TDateTime& AValue) {
  while (!AText.empty() && static_cast<unsigned char>(AText.front()) <= ' ') AText.remove_prefix(1);
  while (!AText.empty() && static_cast<unsigned char>(AText.back()) <= ' ') AText.remove_suffix(1);
  TDigits d{AText};
  double linear = 0;
  // A colon in third place marks a time without a date, since a date has a year digit there. The
  // result is a fraction on day 0.
  if (AText.size() >= 5 && AText[2] == ':') {
    if (!ReadTime(d, linear) || !d.End()) return false;
    AValue = linear;
    return true;
  }
  int y = 0, mo = 0, da = 0;
  if (!d.Num(4, y) || !d.Ch('-') || !d.Num(2, mo) || !d.Ch('-') || !d.Num(2, da)) return false;
  TDateTime date = 0;
  if (!TryEncodeDate(y, mo, da, date)) return false;
  linear = date;  // whole days are the same in both forms
  if (!d.End()) {
    if (!d.Ch(' ') && !d.Ch('T')) return false;
    double time = 0;
    if (!ReadTime(d, time)) return false;
    // Time and zone shift are added in the linear form. On a negative serial the sum would run the
    // wrong way, because there the fraction is a magnitude; LinearToSerial restores the serial
    // form at the end.
    linear += time;
    if (d.Ch('Z') || d.Ch('z')) {
    } else if (!d.End()) {
      // A zone ahead of UTC is subtracted to reach UTC: "2024-01-01T01:00+02:00" becomes
      // 2023-12-31 23:00. With Z or no zone the time is kept as written.
      int sign = d.Ch('+') ? -1 : (d.Ch('-') ? 1 : 0);
      int zh = 0, zm = 0;
      if (sign == 0 || !d.Num(2, zh) || !d.Ch(':') || !d.Num(2, zm) || zh > 14 || zm > 59) return false;
      linear += sign * (zh * 60.0 + zm) / 1440.0;
    }
    if (!d.End()) return false;
  }
  AValue = LinearToSerial(linear);
  return true;
}

// --- values ----------------------------------------------------------------------------------------

TQuarnValue TQuarnValue::Int(int64_t v) {
  TQuarnValue r;
  r.SetInt(v);
  return r;
}
TQuarnValue TQuarnValue::Float(double v) {
  TQuarnValue r;
  r.SetFloat(v);
  return r;
}
TQuarnValue TQuarnValue::Bool(bool v) {
  TQuarnValue r;
  r.SetBool(v);
  return r;
}
TQuarnValue TQuarnValue::Text(UString v) {
  TQuarnValue r;
  r.FData.emplace<qvkText>(std::move(v));
  return r;
}
TQuarnValue TQuarnValue::Utf8(std::string_view v) {
  TQuarnValue r;
  r.SetUtf8(v);
  return r;
}
TQuarnValue TQuarnValue::Bytes(std::string_view v) {
  TQuarnValue r;
  r.SetBytes(v);
  return r;
}

// A value that already holds text is assigned in place, so the string can reuse its storage when
// one value object is filled again and again. Another kind is replaced by emplace.
void TQuarnValue::SetText(UStringView v) {
  if (FData.index() == qvkText)
    std::get<qvkText>(FData).assign(v);
  else
    FData.emplace<qvkText>(v);
}

void TQuarnValue::SetUtf8(std::string_view v) {
  if (FData.index() == qvkUtf8)
    std::get<qvkUtf8>(FData).assign(v);
  else
    FData.emplace<qvkUtf8>(v);
}

// The view must not point into this value's own UTF-8 text: emplace destroys that string before
// the new one is built from the view.
void TQuarnValue::SetBytes(std::string_view v) {
  if (FData.index() == qvkBytes)
    std::get<qvkBytes>(FData).assign(v);
  else
    FData.emplace<qvkBytes>(v);
}

// --- field definitions -----------------------------------------------------------------------------

TQuarnFieldDef& TQuarnFieldDefs::Add(const UString& AName, TFieldType AType, int32_t ASize) {
  // A negative size is stored as 0, which SetAsString takes as no length limit.
  FItems.push_back(TQuarnFieldDef{AName, AType, ASize < 0 ? 0 : ASize});
  return FItems.back();
}

const TQuarnFieldDef& TQuarnFieldDefs::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

// Returns the first match, or -1 when there is none.
int32_t TQuarnFieldDefs::IndexOf(UStringView AName) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i].Name, AName)) return static_cast<int32_t>(i);
  return -1;
}

const TQuarnFieldDef* TQuarnFieldDefs::Find(UStringView AName) const {
  int32_t i = IndexOf(AName);
  return i < 0 ? nullptr : &FItems[static_cast<size_t>(i)];
}

// Order and the exact spelling of names count here, unlike in IndexOf. CreateFields relies on this
// to decide whether existing field objects still fit.
bool TQuarnFieldDefs::operator==(const TQuarnFieldDefs& o) const {
  if (FItems.size() != o.FItems.size()) return false;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TQuarnFieldDef& a = FItems[i];
    const TQuarnFieldDef& b = o.FItems[i];
    if (a.Name != b.Name || a.DataType != b.DataType || a.Size != b.Size) return false;
  }
  return true;
}

// --- conversions -----------------------------------------------------------------------------------

namespace {

UString BoolText(bool v) { return v ? u"True" : u"False"; }

// The plain text of a value by its stored kind alone; the field type is applied in AsString. Bytes
// are decoded as UTF-8, and null becomes an empty string.
UString ValueText(const TQuarnValue& v) {
  switch (v.Kind()) {
    case qvkNull:
      return {};
    case qvkInteger:
      return IntToStr(v.AsInt());
    case qvkFloat:
      return FloatToStr(v.AsFloat(), DefaultFormatSettings());
    case qvkBoolean:
      return BoolText(v.AsBool());
    case qvkText:
      return v.AsText();
    case qvkUtf8:
    case qvkBytes:
      return Utf8ToUtf16(v.AsBytes());
  }
  return {};
}

[[noreturn]] void ConvertError(const char* what, UStringView text) {
  throw EConvertError(Format(u"'%s' is not a valid %s", text, what));
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundToInt64(double v) {
  double r = std::nearbyint(v);
  // The upper bound is exclusive because 2^63 itself does not fit, while the largest int64 has no
  // exact double. The negated test also catches NaN, which fails both comparisons; casting such
  // values would be undefined.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    ConvertError("integer value", FloatToStr(v, DefaultFormatSettings()));
  return static_cast<int64_t>(r);
}

// TryParseDouble, which takes no format settings, goes first; text it accepts is not read again
// under the default settings.
bool TryTextToFloat(UStringView text, double& out) {
  UString t = Trim(text);
  if (t.empty()) return false;
  return TryParseDouble(t, out) || TryStrToFloat(t, out, DefaultFormatSettings());
}

int64_t TextToInt(UStringView text) {
  UString t = Trim(text);
  int64_t i = 0;
  // Whole numbers are tried first so that large ones do not lose digits in a double. Text such as
  // "3.7" falls through to the float reading and is rounded to 4.
  if (TryStrToInt64(t, i)) return i;
  double d = 0;
  if (TryTextToFloat(t, d)) return RoundToInt64(d);
  ConvertError("integer value", text);
}

double TextToFloat(UStringView text) {
  double d = 0;
  if (TryTextToFloat(text, d)) return d;
  ConvertError("floating point value", text);
}

// Accepts a fixed list of words in either case. Other text raises, including an empty string and
// numbers such as "2".
bool TextToBool(UStringView text) {
  UString t = LowerCase(Trim(text));
  if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1") return true;
  if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0") return false;
  ConvertError("boolean value", text);
}

// The ISO form is tried first, so such text reads the same whatever date order the default
// settings use.
bool TryTextToDate(UStringView text, TDateTime& out) {
  std::string utf8 = Utf16ToUtf8(text);
  if (TryIsoTextToDateTime(utf8, out)) return true;
  return TryStrToDateTime(text, out, DefaultFormatSettings());
}

TDateTime TextToDate(UStringView text) {
  TDateTime d = 0;
  if (TryTextToDate(text, d)) return d;
  ConvertError("date and time", text);
}

// Types other than ftDate and ftTime get both date and time.
UString DateText(TFieldType type, TDateTime v) {
  const FormatSettings& fs = DefaultFormatSettings();
  if (type == ftDate) return DateToStr(v, fs);
  if (type == ftTime) return TimeToStr(v, fs);
  return DateTimeToStr(v, fs);
}

}  // namespace

// --- fields ----------------------------------------------------------------------------------------

TQuarnField::TQuarnField(TQuarnDataSet* ADataSet, int32_t AIndex, const TQuarnFieldDef& ADef)
    : FDataSet(ADataSet), FIndex(AIndex), FName(ADef.Name), FDataType(ADef.DataType), FSize(ADef.Size) {}

// Reading can move the data set: if it is stale, FieldValue first restarts it at its first record.
const TQuarnValue& TQuarnField::Value() const { return FDataSet->FieldValue(FIndex); }

UString TQuarnField::AsString() const {
  const TQuarnValue& v = Value();
  if (v.IsNull()) return {};
  // Text stored in a boolean field is returned as written, so "yes" stays "yes", whereas an
  // integer 1 becomes "True".
  if (FDataType == ftBoolean) {
    if (v.Kind() == qvkText || v.Kind() == qvkUtf8) return ValueText(v);
    return BoolText(AsBoolean());
  }
  // Date text that can be read is rewritten in the format of the field type. Text that cannot be
  // read is returned unchanged instead of raising, unlike in AsDateTime.
  if (IsDateFieldType(FDataType)) {
    if (v.Kind() == qvkInteger || v.Kind() == qvkFloat) return DateText(FDataType, AsDateTime());
    TDateTime d = 0;
    UString text = ValueText(v);
    if (TryTextToDate(text, d)) return DateText(FDataType, d);
    return text;
  }
  return ValueText(v);
}

namespace {

// A value that does not convert names where it stands: the data set (a table), the field (its
// column) and the record (its row, from 1).
template <class TFn>
auto Guarded(const TQuarnField& AField, TFn&& AFn) -> decltype(AFn()) {
  try {
    return AFn();
  } catch (const EConvertError& e) {
    TQuarnDataSet* ds = AField.DataSet();
    // A closed data set has no row to name, so the row part is left out for it.
    const int64_t rec = ds && ds->Active() ? ds->RecNo() : 0;
    UString where = ds && !ds->Name().empty() ? ds->Name() + u": " : UString();
    where += u"column \"" + AField.FieldName() + u"\"";
    if (rec > 0) where += u", row " + IntToStr(rec);
    // A complete message reads like: Orders: column "Price", row 3: 'abc' is not a valid floating
    // point value. Exceptions other than EConvertError pass through unchanged.
    throw EConvertError(where + u": " + e.Message());
  }
}

}  // namespace

// Null reads as 0 and fractions are rounded. Text in a date field goes through its day serial:
// "1900-01-01 18:00" is 2.75 and gives 3.
int64_t TQuarnField::AsLargeInt() const {
  return Guarded(*this, [&]() -> int64_t {
    const TQuarnValue& v = Value();
    switch (v.Kind()) {
      case qvkNull:
        return 0;
      case qvkInteger:
        return v.AsInt();
      case qvkFloat:
        return RoundToInt64(v.AsFloat());
      case qvkBoolean:
        return v.AsBool() ? 1 : 0;
      case qvkText:
        if (IsDateFieldType(FDataType)) return RoundToInt64(TextToDate(v.AsText()));
        return TextToInt(v.AsText());
      case qvkUtf8:
      case qvkBytes: {
        UString t = Utf8ToUtf16(v.AsBytes());
        if (IsDateFieldType(FDataType)) return RoundToInt64(TextToDate(t));
        return TextToInt(t);
      }
    }
    return 0;
  });
}

namespace {

// A value as a number: text read as a date (its serial number) when ADate, else as a number.
double NumberOf(const TQuarnValue& v, bool ADate) {
  switch (v.Kind()) {
    case qvkNull:
      return 0;
    case qvkInteger:
      return static_cast<double>(v.AsInt());
    case qvkFloat:
      return v.AsFloat();
    case qvkBoolean:
      return v.AsBool() ? 1 : 0;
    case qvkText:
      return ADate ? TextToDate(v.AsText()) : TextToFloat(v.AsText());
    case qvkUtf8:
    case qvkBytes: {
      const UString t = Utf8ToUtf16(v.AsBytes());
      return ADate ? TextToDate(t) : TextToFloat(t);
    }
  }
  return 0;
}

}  // namespace

// Values outside the 32-bit range are clamped instead of raising: 3000000000 gives 2147483647.
int32_t TQuarnField::AsInteger() const {
  int64_t v = AsLargeInt();
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double TQuarnField::AsFloat() const {
  return Guarded(*this, [&] { return NumberOf(Value(), IsDateFieldType(FDataType)); });
}

// Numbers are true when not zero, but text has to be one of the words TextToBool knows: the
// integer 2 is true, the text "2" raises.
bool TQuarnField::AsBoolean() const {
  return Guarded(*this, [&]() -> bool {
    const TQuarnValue& v = Value();
    switch (v.Kind()) {
      case qvkNull:
        return false;
      case qvkInteger:
        return v.AsInt() != 0;
      case qvkFloat:
        return v.AsFloat() != 0;
      case qvkBoolean:
        return v.AsBool();
      case qvkText:
        return TextToBool(v.AsText());
      case qvkUtf8:
      case qvkBytes:
        return TextToBool(Utf8ToUtf16(v.AsBytes()));
    }
    return false;
  });
}

// Text is read as a date whatever the field type: "2024-01-01" in an ftString field gives 45292,
// where AsFloat would try it as a number.
TDateTime TQuarnField::AsDateTime() const {
  return Guarded(*this, [&] { return NumberOf(Value(), true); });
}

// Stored bytes and UTF-8 come back undecoded; other kinds are given as the UTF-8 of their AsString
// form, and null as an empty string.
std::string TQuarnField::AsBytes() const {
  const TQuarnValue& v = Value();
  if (v.Kind() == qvkBytes || v.Kind() == qvkUtf8) return v.AsBytes();
  if (v.IsNull()) return {};
  return Utf16ToUtf8(AsString());
}

void TQuarnField::SaveToStream(TStream& AStream) const {
  const TQuarnValue& v = Value();
  // Written straight from the stored value, without the copy that AsBytes returns.
  if (v.Kind() == qvkBytes || v.Kind() == qvkUtf8) {
    AStream.WriteBuffer(v.AsBytes());
    return;
  }
  AStream.WriteBuffer(AsBytes());
}

// Raises unless the data set is in edit or insert mode. Asking for the reference already marks the
// record modified.
TQuarnValue& TQuarnField::Writable() const { return FDataSet->EditValue(FIndex); }

// Converts the text to the kind that suits the field type. An ftString field with a size cuts
// longer text, so size 3 turns "abcd" into "abc"; memo fields are not cut.
void TQuarnField::SetAsString(const UString& AValue) {
  TQuarnValue& w = Writable();
  if (IsTextFieldType(FDataType) || FDataType == ftUnknown || FDataType == ftVariant) {
    if (FDataType == ftString && FSize > 0 && static_cast<int32_t>(AValue.size()) > FSize)
      w.SetText(UStringView(AValue).substr(0, static_cast<size_t>(FSize)));
    else
      w.SetText(AValue);
    return;
  }
  if (FDataType == ftBlob) {
    w.SetBytes(Utf16ToUtf8(AValue));
    return;
  }
  // Blank text means null for the remaining types. The conversions below would raise on it.
  if (Trim(AValue).empty()) {
    w.SetNull();
    return;
  }
  if (FDataType == ftBoolean)
    w.SetBool(TextToBool(AValue));
  else if (IsDateFieldType(FDataType))
    w.SetFloat(TextToDate(AValue));
  else if (IsIntegerFieldType(FDataType))
    w.SetInt(TextToInt(AValue));
  else
    w.SetFloat(TextToFloat(AValue));
}

// Text fields and blobs go through SetAsString, so the length limit and the UTF-8 encoding apply
// to the digits as well.
void TQuarnField::SetAsLargeInt(int64_t AValue) {
  if (IsTextFieldType(FDataType) || FDataType == ftBlob) {
    SetAsString(IntToStr(AValue));
    return;
  }
  TQuarnValue& w = Writable();
  if (FDataType == ftBoolean)
    w.SetBool(AValue != 0);
  else if (IsIntegerFieldType(FDataType) || FDataType == ftVariant || FDataType == ftUnknown)
    w.SetInt(AValue);
  else
    w.SetFloat(static_cast<double>(AValue));
}

void TQuarnField::SetAsFloat(double AValue) {
  if (IsTextFieldType(FDataType) || FDataType == ftBlob) {
    SetAsString(FloatToStr(AValue, DefaultFormatSettings()));
    return;
  }
  // Rounding comes before Writable, so a number out of range raises without marking the record
  // modified.
  if (IsIntegerFieldType(FDataType)) {
    int64_t i = RoundToInt64(AValue);
    Writable().SetInt(i);
    return;
  }
  TQuarnValue& w = Writable();
  if (FDataType == ftBoolean)
    w.SetBool(AValue != 0);
  else
    w.SetFloat(AValue);
}

void TQuarnField::SetAsBoolean(bool AValue) {
  if (IsTextFieldType(FDataType) || FDataType == ftBlob) {
    SetAsString(BoolText(AValue));
    return;
  }
  TQuarnValue& w = Writable();
  if (FDataType == ftBoolean || FDataType == ftVariant || FDataType == ftUnknown)
    w.SetBool(AValue);
  else if (IsIntegerFieldType(FDataType))
    w.SetInt(AValue ? 1 : 0);
  else
    w.SetFloat(AValue ? 1 : 0);
}

// Integer and boolean fields take the serial by way of SetAsFloat: 2.75 is stored as 3 in an
// integer field and as true in a boolean one.
void TQuarnField::SetAsDateTime(TDateTime AValue) {
  if (IsTextFieldType(FDataType) || FDataType == ftBlob) {
    SetAsString(DateText(FDataType == ftString ? ftDateTime : FDataType, AValue));
    return;
  }
  if (IsIntegerFieldType(FDataType) || FDataType == ftBoolean) {
    SetAsFloat(AValue);
    return;
  }
  Writable().SetFloat(AValue);
}

// Blob, variant and untyped fields keep the bytes as they are. For other types they are decoded as
// UTF-8 and then follow the rules of SetAsString.
void TQuarnField::SetAsBytes(std::string_view AValue) {
  if (FDataType == ftBlob || FDataType == ftVariant || FDataType == ftUnknown) {
    Writable().SetBytes(AValue);
    return;
  }
  SetAsString(Utf8ToUtf16(AValue));
}

// Picks the setter by the kind of the incoming value; that setter then converts to the type of
// this field.
void TQuarnField::SetValue(const TQuarnValue& AValue) {
  switch (AValue.Kind()) {
    case qvkNull:
      Clear();
      break;
    case qvkInteger:
      SetAsLargeInt(AValue.AsInt());
      break;
    case qvkFloat:
      SetAsFloat(AValue.AsFloat());
      break;
    case qvkBoolean:
      SetAsBoolean(AValue.AsBool());
      break;
    case qvkText:
      SetAsString(AValue.AsText());
      break;
    case qvkUtf8:
      // A blob takes the UTF-8 bytes directly. Variant and untyped fields get text here, whereas
      // SetAsBytes would store bytes in them.
      if (FDataType == ftBlob)
        SetAsBytes(AValue.AsBytes());
      else
        SetAsString(Utf8ToUtf16(AValue.AsBytes()));
      break;
    case qvkBytes:
      SetAsBytes(AValue.AsBytes());
      break;
  }
}

void TQuarnField::LoadFromStream(TStream& AStream) { SetAsBytes(AStream.ReadAll()); }

void TQuarnField::Clear() { Writable().SetNull(); }

// --- data sets -------------------------------------------------------------------------------------

namespace {
// FieldValue returns a reference, so its null result has to be an object that outlives the call.
const TQuarnValue& NullValue() {
  static const TQuarnValue kNull;
  return kNull;
}
}  // namespace

TQuarnDataSet::TQuarnDataSet() = default;

TQuarnDataSet::~TQuarnDataSet() {
  // Details are not owned. They lose their link and live on; this data set is also taken off its
  // own master's list, so neither side keeps a dangling pointer.
  for (TQuarnDataSet* d : FDetails) d->FMaster = nullptr;
  if (FMaster) {
    auto& list = FMaster->FDetails;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == this) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
}

// Does not return. Callers such as FieldByName and InternalPost rely on that and have no path for
// the case after it.
void TQuarnDataSet::DatabaseError(UStringView AReason) const {
  if (FName.empty()) throw EDatabaseError(UString(AReason));
  throw EDatabaseError(FName + u": " + UString(AReason));
}

void TQuarnDataSet::CheckActive() const {
  if (FState == dsInactive) DatabaseError(u"Cannot perform this operation on a closed dataset");
}

void TQuarnDataSet::SetActive(bool AValue) {
  if (AValue)
    Open();
  else
    Close();
}

void TQuarnDataSet::SetLinked(bool AValue) {
  if (FLinked == AValue) return;
  FLinked = AValue;
  // The records change with the link: the next use starts from the first again.
  if (FState != dsInactive) FStale = true;
}

void TQuarnDataSet::Open() {
  if (FState != dsInactive) return;
  // The master is brought up to date first, so that InternalOpen meets its current record.
  if (FMaster && FLinked) FMaster->CheckCurrent();
  InternalOpen();
  // Needs complete field definitions, so InternalOpen has to leave them ready. The state changes
  // after both calls, and an exception from either leaves the data set closed.
  CreateFields();
  FState = dsBrowse;
  FModified = false;
  FStale = false;
  AfterMove(InternalFirst());
  // Set after the move. On an empty result Bof and Eof are both true and the record number is 0.
  FBof = true;
  FRecNo = FHasRecord ? 1 : 0;
}

// Drops a pending edit without posting it. The field objects stay, so pointers to them remain
// valid at least until the next Open.
void TQuarnDataSet::Close() {
  if (FState == dsInactive) return;
  FBuffer.clear();
  FState = dsInactive;
  FModified = false;
  FHasRecord = false;
  FEof = FBof = true;
  FRecNo = 0;
  FStale = false;
  InternalClose();
  NotifyDetails();
}

void TQuarnDataSet::CreateFields() {
  // Unchanged definitions keep the same field objects, so pointers held by callers survive closing
  // and reopening. Otherwise those objects are destroyed and made anew.
  if (!FFields.empty() && FFieldDefs == FFieldsMadeFrom) return;
  FFields.clear();
  FFieldIndex.clear();
  for (int32_t i = 0; i < FFieldDefs.Count(); ++i) {
    FFields.push_back(std::make_unique<TQuarnField>(this, i, FFieldDefs.Items(i)));
    FFieldIndex.emplace(LowerCase(FFieldDefs.Items(i).Name), i);
  }
  FFieldsMadeFrom = FFieldDefs;
}

void TQuarnDataSet::AfterMove(bool AHasRecord) {
  FHasRecord = AHasRecord;
  FEof = !AHasRecord;
  NotifyDetails();
}

// Marks instead of moving, so stepping a master 100 times without using the detail costs that
// detail one restart. Details already stale are skipped: their own details are told when
// CheckCurrent moves them.
void TQuarnDataSet::NotifyDetails() {
  for (TQuarnDataSet* d : FDetails) {
    // An unlinked detail does not follow its master.
    if (d->FState == dsInactive || d->FStale || !d->FLinked) continue;
    d->FStale = true;
    d->NotifyDetails();
  }
}

void TQuarnDataSet::CheckCurrent() {
  // The master goes first because its own restart can mark this data set stale, which the next
  // test must see.
  if (FMaster && FLinked) FMaster->CheckCurrent();
  if (!FStale || FState == dsInactive) return;
  // Cleared before the calls below, so that a call back into CheckCurrent from them does not start
  // the restart again.
  FStale = false;
  // The pending edit belonged to a record under the previous master position, so it is dropped and
  // not posted.
  if (FState == dsEdit || FState == dsInsert) {
    FBuffer.clear();
    FState = dsBrowse;
    FModified = false;
  }
  MasterChanged();
  AfterMove(InternalFirst());
  FBof = true;
  FRecNo = FHasRecord ? 1 : 0;
}

// Ends an edit before a move: a modified record is posted, an untouched one is cancelled.
void TQuarnDataSet::CheckBrowseMode() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) {
    if (FModified)
      Post();
    else
      Cancel();
  }
}

void TQuarnDataSet::First() {
  CheckBrowseMode();
  // Repeats the steps of CheckCurrent instead of calling it, since that would run InternalFirst
  // twice on a stale data set.
  if (FMaster && FLinked) FMaster->CheckCurrent();
  if (FStale) MasterChanged();
  FStale = false;
  AfterMove(InternalFirst());
  FBof = true;
  FRecNo = FHasRecord ? 1 : 0;
}

void TQuarnDataSet::Next() {
  // Comes before CheckCurrent, which would discard a modified record if the master had moved.
  CheckBrowseMode();
  CheckCurrent();
  if (!FHasRecord || FEof) {
    FEof = true;
    return;
  }
  if (InternalNext()) {
    FBof = false;
    ++FRecNo;
    NotifyDetails();
  } else {
    // FHasRecord and FRecNo are kept, so after the last of 3 records Eof is true while RecNo still
    // gives 3. Details are not told, as the record has not changed.
    FEof = true;
  }
}

// Restarts a stale detail before answering, so a loop over a detail begins at the first record
// again once its master has moved.
bool TQuarnDataSet::Eof() {
  CheckCurrent();
  return FEof;
}

bool TQuarnDataSet::Bof() {
  CheckCurrent();
  return FBof;
}

bool TQuarnDataSet::IsEmpty() {
  CheckActive();
  CheckCurrent();
  // A record being inserted counts, even when the source holds none yet.
  if (FState == dsInsert) return false;
  int64_t n = InternalRecordCount();
  // A negative count is taken as unknown. Then the set is empty if there is no record and none was
  // numbered since the last restart.
  if (n >= 0) return n == 0;
  return !FHasRecord && FRecNo == 0;
}

int64_t TQuarnDataSet::RecNo() {
  CheckCurrent();
  return FHasRecord ? FRecNo : 0;
}

// A closed data set gives 0 instead of raising, and a negative result from InternalRecordCount is
// passed on.
int64_t TQuarnDataSet::RecordCount() {
  if (FState == dsInactive) return 0;
  CheckCurrent();
  return InternalRecordCount();
}

void TQuarnDataSet::Edit() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) return;
  if (!CanModify()) DatabaseError(u"Cannot modify a read-only dataset");
  CheckCurrent();
  // With no record to edit, a new one is started instead.
  if (!FHasRecord) {
    Append();
    return;
  }
  // Editing works on a copy of the current record, so Cancel has nothing to undo in the source.
  FBuffer.resize(FFields.size());
  for (size_t i = 0; i < FFields.size(); ++i) {
    const TQuarnValue* v = InternalValue(static_cast<int32_t>(i));
    FBuffer[i] = v ? *v : TQuarnValue();
  }
  FState = dsEdit;
  FModified = false;
}

void TQuarnDataSet::Append() {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(u"Cannot modify a read-only dataset");
  CheckCurrent();
  FBuffer.assign(FFields.size(), TQuarnValue());
  // The starting values go straight into the buffer and do not count as a change: posting an
  // untouched new record cancels it.
  InternalInitRecord(FBuffer);
  FState = dsInsert;
  FModified = false;
}

void TQuarnDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  if (!FModified) {
    Cancel();
    return;
  }
  bool insert = FState == dsInsert;
  // The buffer and state are cleared after this call, so if it raises the data set is still in
  // edit or insert mode and can be posted again or cancelled.
  int64_t recNo = InternalPost(FBuffer, insert);
  FBuffer.clear();
  FState = dsBrowse;
  FModified = false;
  // The returned number becomes the position: 5 gives RecNo 5 with Bof false, while 0 or less
  // leaves no current record, with Bof and Eof both true.
  FRecNo = recNo > 0 ? recNo : 0;
  FHasRecord = recNo > 0;
  FEof = !FHasRecord;
  FBof = recNo <= 1;
  NotifyDetails();
}

// The position needs no repair, because Edit and Append leave the record number and flags alone.
void TQuarnDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  FBuffer.clear();
  FState = dsBrowse;
  FModified = false;
}

// Edit and Append test CanModify alone, so a data set that allows changes there needs its own
// version of this method.
int64_t TQuarnDataSet::InternalPost(std::vector<TQuarnValue>& /*ABuffer*/, bool /*AInsert*/) {
  DatabaseError(u"Cannot modify a read-only dataset");
}

TQuarnField* TQuarnDataSet::Fields(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= FieldCount()) ThrowListIndexError(AIndex);
  return FFields[static_cast<size_t>(AIndex)].get();
}

TQuarnField* TQuarnDataSet::FindField(UStringView AName) const {
  // The index is keyed by lower-cased names, so the name looked up has to be lower-cased too.
  auto it = FFieldIndex.find(LowerCase(AName));
  return it == FFieldIndex.end() ? nullptr : FFields[static_cast<size_t>(it->second)].get();
}

TQuarnField& TQuarnDataSet::FieldByName(UStringView AName) const {
  TQuarnField* f = FindField(AName);
  if (!f) DatabaseError(u"Field '" + UString(AName) + u"' not found");
  return *f;
}

TQuarnDataSet* TQuarnDataSet::Details(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= DetailCount()) ThrowListIndexError(AIndex);
  return FDetails[static_cast<size_t>(AIndex)];
}

// The walk starts at AOther itself, so a data set counts as its own ancestor and AddDetail refuses
// to link it to itself.
bool TQuarnDataSet::IsAncestorOf(const TQuarnDataSet* AOther) const {
  for (const TQuarnDataSet* p = AOther; p; p = p->FMaster)
    if (p == this) return true;
  return false;
}

void TQuarnDataSet::AddDetail(TQuarnDataSet* ADetail) {
  if (!ADetail || ADetail->FMaster == this) return;
  // Checked before the old link is cut, so a refused call changes nothing. A cycle would make
  // CheckCurrent climb from master to master without end.
  if (ADetail->IsAncestorOf(this)) DatabaseError(u"Circular datalinks are not allowed");
  if (ADetail->FMaster) ADetail->FMaster->RemoveDetail(ADetail);
  FDetails.push_back(ADetail);
  ADetail->FMaster = this;
  if (ADetail->FState != dsInactive) ADetail->FStale = true;
}

// The detail stays open and is not marked stale by this. A data set that is not in the list is
// ignored.
void TQuarnDataSet::RemoveDetail(TQuarnDataSet* ADetail) {
  for (size_t i = 0; i < FDetails.size(); ++i)
    if (FDetails[i] == ADetail) {
      FDetails.erase(FDetails.begin() + static_cast<std::ptrdiff_t>(i));
      ADetail->FMaster = nullptr;
      return;
    }
}

const TQuarnValue& TQuarnDataSet::FieldValue(int32_t AIndex) {
  // The buffer answers before CheckCurrent is reached, so reading a field cannot discard the edit
  // when the master has moved.
  if (FState == dsEdit || FState == dsInsert) {
    if (AIndex >= 0 && static_cast<size_t>(AIndex) < FBuffer.size())
      return FBuffer[static_cast<size_t>(AIndex)];
    return NullValue();
  }
  if (FState == dsInactive) return NullValue();
  CheckCurrent();
  if (!FHasRecord) return NullValue();
  const TQuarnValue* v = InternalValue(AIndex);
  return v ? *v : NullValue();
}

// The reference points into the edit buffer and must not be kept past Post, Cancel or Close, which
// clear it.
TQuarnValue& TQuarnDataSet::EditValue(int32_t AIndex) {
  if (FState != dsEdit && FState != dsInsert) DatabaseError(u"Dataset not in edit or insert mode");
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FBuffer.size()) ThrowListIndexError(AIndex);
  FModified = true;
  return FBuffer[static_cast<size_t>(AIndex)];
}

}  // namespace quarn
