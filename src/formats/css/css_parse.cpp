/*
 * Turns CSS text into selectors with typed property values, reads sizes back out of them and
 * converts units. Parse strips comments and cuts the text into rules; ParseRule and ParseSelector
 * file the selectors in the sheet, and ParseDeclarations sends each known declaration through
 * ParseValue, which classifies the value and stores it. FCurrSel ties these steps together: it
 * must point to a selector before declarations are parsed, and it is cleared afterwards. A rule's
 * block is parsed once, for the first selector that is filed. A value that does not fit its
 * property goes to AddError and parsing continues.
 */
#include "formats/css/css_parse.h"

#include <cfloat>
#include <cmath>

#include "base/format.h"
#include "base/format_settings.h"
#include "base/text_reader.h"

namespace quarn {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

UString Lower(UStringView s) { return LowerCase(s); }

// The prefix must already be in lower case, since only the characters of s are folded, and only A
// to Z.
bool StartsLower(UStringView s, std::u16string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

// Numbers are kept as 32-bit floats; a value beyond their range is the largest finite one.
float ToFloat(double v) {
  // NaN would fail both range tests below and be stored as it is, so it is turned into 0 first.
  if (std::isnan(v)) return 0;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

// The nearest integer (halves to even) within the 32-bit range.
int32_t RoundInt(double v) {
  double r = std::nearbyint(v);
  // Written as a negated test so that NaN lands here too; casting NaN or an out-of-range double to
  // an integer is undefined.
  if (!(r >= INT32_MIN)) return INT32_MIN;
  if (r > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(r);
}

// The value split at blanks outside parentheses and quotes; empty pieces are dropped.
std::vector<UString> Tokens(UStringView v) {
  std::vector<UString> r;
  int depth = 0;
  char16_t quote = 0;
  size_t start = 0;
  // Runs one step past the end, where a pretended blank flushes the last piece. An unclosed quote
  // or parenthesis therefore still yields its text as one piece.
  for (size_t i = 0; i <= v.size(); ++i) {
    char16_t c = i < v.size() ? v[i] : u' ';
    if (quote) {
      if (c == quote) quote = 0;
      if (i < v.size()) continue;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    } else if (c == u'(') {
      ++depth;
      continue;
    } else if (c == u')') {
      // A stray closing parenthesis must not take the depth below zero, or later blanks would no
      // longer split.
      if (depth > 0) --depth;
      continue;
    }
    if ((IsBlank(c) && depth == 0) || i == v.size()) {
      if (i > start) {
        UString t = Trim(v.substr(start, i - start));
        if (!t.empty()) r.push_back(std::move(t));
      }
      start = i + 1;
    }
  }
  return r;
}

// Reads the digits as one number, the first digit highest, so "ff8800" gives 0xFF8800. On failure
// value is left untouched.
bool ParseHexColor(UStringView hex, int32_t& value) {
  if (hex.empty()) return false;
  uint64_t v = 0;
  for (char16_t c : hex) {
    int d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    v = v * 16 + static_cast<uint64_t>(d);
    // Tested after every digit, so the 64-bit accumulator cannot overflow however long the text
    // is.
    if (v > 0xFFFFFFFFu) return false;  // more than 32 bits: unreadable
  }
  value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

// rgb(r, g, b) or rgba(r, g, b, a): integers clamped to 0..255, percentages to 0..100; the
// alpha component is ignored.
bool ParseRgb(UStringView v, size_t prefix, int32_t& value) {
  // Text that ends with the prefix would make the length on the next line wrap around.
  if (v.size() <= prefix) return false;
  UStringView inner = v.substr(prefix, v.size() - prefix - 1);
  int32_t comps[3] = {0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 3 && start <= inner.size(); ++i) {
    size_t comma = inner.find(u',', start);
    UString c = Trim(inner.substr(start, comma == UStringView::npos ? UStringView::npos : comma - start));
    // After the last component, start is put past the end so that the loop stops; components that
    // were not given stay 0.
    start = comma == UStringView::npos ? inner.size() + 1 : comma + 1;
    double d;
    if (!c.empty() && c.back() == u'%') {
      if (!TryParseDouble(UStringView(c).substr(0, c.size() - 1), d)) return false;
      d = std::clamp(d, 0.0, 100.0);
      comps[i] = RoundInt(d / 100 * 255);
    } else {
      if (!TryParseDouble(c, d)) return false;
      comps[i] = RoundInt(std::clamp(d, 0.0, 255.0));
    }
  }
  value = (comps[0] * 256 + comps[1]) * 256 + comps[2];
  return true;
}

// A comma in first place does not count, while one inside parentheses does.
bool HasCommaOutsideQuotes(UStringView v) {
  char16_t quote = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    char16_t c = v[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u',' && i > 0) {
      return true;
    }
  }
  return false;
}

TOqCSSUnit UnitOf(UStringView suffix) {
  static constexpr std::pair<std::u16string_view, TOqCSSUnit> units[] = {
      {u"in", oqcuIN}, {u"cm", oqcuCM}, {u"mm", oqcuMM},   {u"em", oqcuEM},
      {u"ex", oqcuEX}, {u"pt", oqcuPT}, {u"pc", oqcuPica}, {u"px", oqcuPX}};
  // With the length fixed at two, the prefix test below becomes a whole match that ignores case.
  // The percent sign is handled by the caller.
  if (suffix.size() != 2) return oqcuNone_;
  for (const auto& [name, unit] : units)
    if (StartsLower(suffix, name)) return unit;
  return oqcuNone_;
}

// Maps a classified value to the entry type that holds it. multi is the shorthand the value came
// from, or oqcpNONE when the property was written by itself.
void Store(TOqCSSProperties& props, TOqCSSProp multi, TOqCSSProp id, const TOqCSSClassified& c) {
  switch (c.Kind) {
    case oqcvCOLOR:
      props.AddColor(multi, id, c.Int);
      return;
    case oqcvZERO:
      // A bare 0 becomes an integer entry, not a float one; GetSize and Rounded depend on the
      // entry type to tell the two apart.
      props.AddInteger(multi, id, 0, oqcvDEFAULTVAL);
      return;
    case oqcvLENGTH:
      props.AddFloat(multi, id, c.Float, oqcvLENGTH, c.Unit);
      return;
    case oqcvPERCENT:
      props.AddFloat(multi, id, c.Float, oqcvPERCENT, oqcuNone_);
      return;
    case oqcvFLOAT:
      props.AddFloat(multi, id, c.Float, oqcvDEFAULTVAL, oqcuNone_);
      return;
    case oqcvURL:
    case oqcvSTRING:
      props.AddString(multi, id, c.Text);
      return;
    case oqcvSTRINGLIST:
      props.AddStrings(multi, id, c.Text);
      return;
    default:
      // A keyword has no number: the entry's ValUnit is the keyword itself and its integer stays
      // 0.
      if (c.Kind < oqcvVARSTART) props.AddInteger(multi, id, 0, c.Kind);  // a keyword
      return;                                                             // shapes and url lists are not kept
  }
}

UString PropName(TOqCSSProp id) { return Utf8ToUtf16(CSSGetPropName(id)); }

}  // namespace

// --- classification ---------------------------------------------------------------------------

TOqCSSClassified OqCSSClassifyValue(UStringView v) {
  TOqCSSClassified r;
  if (!v.empty() && v[0] == u'#') {
    r.Kind = oqcvCOLOR;
    UString hex(v.substr(1));
    // The short form doubles each digit: "#f80" is read as "ff8800".
    if (hex.size() == 3) hex = UString{hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    // Unreadable digits still classify as a colour, with -1 as the value.
    if (!ParseHexColor(hex, r.Int)) r.Int = -1;
    return r;
  }
  bool rgb = StartsLower(v, u"rgb(");
  // An rgb form that cannot be read is not rejected here; it falls through to the text kinds and
  // becomes a string list if it has a comma.
  if (rgb || StartsLower(v, u"rgba(")) {
    int32_t color;
    if (ParseRgb(v, rgb ? 4 : 5, color)) {
      r.Kind = oqcvCOLOR;
      r.Int = color;
      return r;
    }
  } else {
    size_t n = 0;
    // Measures the numeric prefix. Its length also picks the branch: text without one is tried as
    // a name, the rest as a number with an optional unit.
    while (n < v.size() && (v[n] == u'+' || v[n] == u'-' || v[n] == u'.' || (v[n] >= u'0' && v[n] <= u'9')))
      ++n;
    if (n == 0) {
      // Colour names are tried before keywords, so a word that is both is taken as a colour.
      int32_t color = GetHtmlColor(v, -1);
      if (color >= 0) {
        r.Kind = oqcvCOLOR;
        r.Int = color;
        return r;
      }
      if (SameText(v, u"transparent")) {
        r.Kind = oqcvCOLOR;
        // Transparent has no value of its own here and is kept as white.
        r.Int = 0xFFFFFF;
        return r;
      }
      int32_t kw = CSSValueIdOf(v);
      if (kw >= 0 && kw < oqcvVARSTART) {
        r.Kind = static_cast<TOqCSSValue>(kw);
        return r;
      }
    } else {
      double d;
      UStringView rest = v.substr(n);
      if (TryParseDouble(v.substr(0, n), d)) {
        if (rest.empty()) {
          // Only a bare zero is oqcvZERO; "0px" has a unit and remains a length of 0.
          r.Kind = d == 0 ? oqcvZERO : oqcvFLOAT;
          r.Float = d;
          return r;
        }
        if (rest == u"%") {
          r.Kind = oqcvPERCENT;
          r.Float = d;
          return r;
        }
        // Example: "12pt" has n = 2 and the rest "pt", giving a length of 12 points. In
        // "12pt/14pt" the rest is too long for a unit, so it falls through to a string, which the
        // font shorthand relies on.
        TOqCSSUnit unit = UnitOf(rest);
        if (unit != oqcuNone_) {
          r.Kind = oqcvLENGTH;
          r.Float = d;
          r.Unit = unit;
          return r;
        }
      }
    }
  }
  // Neither keyword, colour nor number.
  if (StartsLower(v, u"url(")) {
    r.Kind = oqcvURL;
    // Drops the opening and the last character: "url(a.png)" has 10 characters, so 5 are taken
    // from position 4, "a.png". The size test keeps a bare "url(" from wrapping the length.
    r.Text = UString(v.substr(4, v.size() > 4 ? v.size() - 5 : 0));
  } else if (StartsLower(v, u"rect(")) {
    r.Kind = oqcvSHAPE;
    r.Text = UString(v.substr(5, v.size() > 5 ? v.size() - 6 : 0));
  } else if (HasCommaOutsideQuotes(v)) {
    r.Kind = oqcvSTRINGLIST;
    r.Text = UString(v);
  } else {
    r.Kind = oqcvSTRING;
    r.Text = UString(v);
    // At least two characters are required so that a lone quote is not taken for both ends.
    if (r.Text.size() >= 2 && (r.Text[0] == u'"' || r.Text[0] == u'\'') && r.Text.back() == r.Text[0])
      r.Text = r.Text.substr(1, r.Text.size() - 2);
  }
  return r;
}

// --- properties -------------------------------------------------------------------------------

TOqCSSPropValue* TOqCSSProperties::Add(TOqCSSProp multiId, TOqCSSProp id) {
  TOqCSSPropValue& v = FItems.emplace_back();
  v.MultiId = multiId;
  v.PropId = id;
  return &v;
}

TOqCSSPropValue* TOqCSSProperties::AddInteger(TOqCSSProp multiId, TOqCSSProp id, int32_t value,
                                              TOqCSSValue valUnit) {
  TOqCSSPropValue* v = Add(multiId, id);
  v->ValType = acvtInteger;
  v->ValUnit = valUnit;
  v->ValInt = value;
  return v;
}

TOqCSSPropValue* TOqCSSProperties::AddFloat(TOqCSSProp multiId, TOqCSSProp id, double value,
                                            TOqCSSValue valUnit, TOqCSSUnit subUnit) {
  TOqCSSPropValue* v = Add(multiId, id);
  v->ValType = acvtFloat;
  v->ValUnit = valUnit;
  v->SubUnit = subUnit;
  v->ValFloat = ToFloat(value);
  return v;
}

TOqCSSPropValue* TOqCSSProperties::AddColor(TOqCSSProp multiId, TOqCSSProp id, int32_t value) {
  return AddInteger(multiId, id, value, oqcvCOLOR);
}

TOqCSSPropValue* TOqCSSProperties::AddBoolean(TOqCSSProp multiId, TOqCSSProp id, bool value) {
  TOqCSSPropValue* v = Add(multiId, id);
  v->ValType = acvtBoolean;
  v->ValBool = value;
  return v;
}

TOqCSSPropValue* TOqCSSProperties::AddString(TOqCSSProp multiId, TOqCSSProp id, const UString& value) {
  TOqCSSPropValue* v = Add(multiId, id);
  v->ValType = acvtString;
  v->ValStr = value;
  return v;
}

// The list stays one text, commas included; only the value type tells it from a single string.
TOqCSSPropValue* TOqCSSProperties::AddStrings(TOqCSSProp multiId, TOqCSSProp id, const UString& value) {
  TOqCSSPropValue* v = AddString(multiId, id, value);
  v->ValType = acvtStrings;
  return v;
}

// The const_cast lets callers change the entry they find, as UpdateInt and UpdateFloat do.
TOqCSSPropValue* TOqCSSProperties::Find(TOqCSSProp id) const {
  for (const TOqCSSPropValue& v : FItems)
    if (v.PropId == id) return const_cast<TOqCSSPropValue*>(&v);
  return nullptr;
}

TOqCSSPropValue* TOqCSSProperties::Items(int32_t i) const {
  return i >= 0 && i < Count() ? const_cast<TOqCSSPropValue*>(&FItems[static_cast<size_t>(i)]) : nullptr;
}

TOqCSSValue TOqCSSProperties::GetValue(TOqCSSProp id) const {
  TOqCSSPropValue* v = Find(id);
  return v ? v->ValUnit : oqcvNONE;
}

// A property that is not in the list yet is added as an oqcvINTEGER entry, which GetSize and
// Rounded return without rounding.
void TOqCSSProperties::UpdateInt(TOqCSSProp id, int32_t value) {
  TOqCSSPropValue* v = Find(id);
  if (v)
    v->ValInt = value;
  else
    AddInteger(oqcpNONE, id, value, oqcvINTEGER);
}

// New entries get oqcvFLOAT while parsed plain numbers carry oqcvDEFAULTVAL; the readers below
// treat the two alike.
void TOqCSSProperties::UpdateFloat(TOqCSSProp id, double value) {
  TOqCSSPropValue* v = Find(id);
  if (v)
    v->ValFloat = ToFloat(value);
  else
    AddFloat(oqcpNONE, id, value, oqcvFLOAT, oqcuNone_);
}

// Answers for width, height and the four margins; any other id, or a property that is not set,
// gives the default size.
TOqCSSPropSize TOqCSSProperties::GetSize(TOqCSSProp id) const {
  TOqCSSPropSize r;
  if (id != oqcpHEIGHT && id != oqcpWIDTH && id != oqcpMARGIN_LEFT && id != oqcpMARGIN_TOP &&
      id != oqcpMARGIN_RIGHT && id != oqcpMARGIN_BOTTOM)
    return r;
  TOqCSSPropValue* v = Find(id);
  if (!v) return r;
  r.Unit_ = v->SubUnit;
  bool numeric = v->ValType == acvtFloat || v->ValType == acvtInteger;
  switch (v->ValUnit) {
    case oqcvLENGTH:
    case oqcvFLOAT:
    case oqcvDEFAULTVAL:
      // A parsed 0 is an integer entry under oqcvDEFAULTVAL, so ValFloat is read from float
      // entries alone and everything else counts as 0.
      r.Value = numeric && v->ValType == acvtFloat ? v->ValFloat : 0;
      break;
    case oqcvPERCENT:
      r.Value = v->ValFloat;
      // Store keeps percentages without a unit, so the unit is supplied here: "50%" comes back as
      // 50 with oqcuPercent.
      r.Unit_ = oqcuPercent;
      break;
    case oqcvINTEGER:
      r.Value = v->ValInt;
      break;
    default:
      break;
  }
  return r;
}

bool TOqCSSProperties::Rounded(TOqCSSProp id, double& value) const {
  // Set before anything can fail, because GetZIndex, GetMsoRotation and Percent ignore the return
  // value and rely on 0.
  value = 0;
  TOqCSSPropValue* v = Find(id);
  if (!v) return false;
  if (v->ValUnit == oqcvINTEGER && v->ValType == acvtInteger) {
    value = v->ValInt;
    return true;
  }
  // Lengths are rounded in their own unit, without conversion: 2.6pt gives 3. A parsed 0 is an
  // integer entry and passes neither test, so it returns false with the value 0.
  if ((v->ValUnit == oqcvLENGTH || v->ValUnit == oqcvFLOAT || v->ValUnit == oqcvDEFAULTVAL) &&
      v->ValType == acvtFloat) {
    value = RoundInt(v->ValFloat);
    return true;
  }
  return false;
}

int32_t TOqCSSProperties::GetZIndex() const {
  double v;
  Rounded(oqcpZ_INDEX, v);
  // The cast cannot overflow: the value is a stored 32-bit integer or has been through RoundInt.
  return static_cast<int32_t>(v);
}

double TOqCSSProperties::GetMsoRotation() const {
  double v;
  Rounded(oqcpROTATION, v);
  return v;
}

double TOqCSSProperties::Percent(TOqCSSProp id) const {
  double v;
  Rounded(id, v);
  // Scales thousandths to a fraction: a stored 500 gives 0.5. The rounding comes first, so
  // fractions of a thousandth are lost.
  return v / 1000;
}

// --- selectors --------------------------------------------------------------------------------

TOqCSSCombinator::TOqCSSCombinator(char16_t combChar) {
  FType = combChar == u'>'   ? acctChild
          : combChar == u'+' ? acctAdjSibling
          : combChar == u'~' ? acctSibling
                             : acctDescendant;
}

// Chains can be as long as the selector text: freed one step at a time, not recursively.
TOqCSSCombinator::~TOqCSSCombinator() {
  while (FParent) {
    // The rest of the chain is detached before its owner is freed, so each node dies without a
    // parent and its own destructor has nothing to walk.
    std::unique_ptr<TOqCSSCombinator> next = std::move(FParent->FParent);
    FParent = std::move(next);
  }
}

TOqCSSCombinator* TOqCSSCombinator::AddParent(char16_t combChar) {
  FParent = std::make_unique<TOqCSSCombinator>(combChar);
  return FParent.get();
}

std::string_view TOqCSSCombinator::GetTagName() const {
  return FTag == oqtTEXT ? std::string_view() : QuarnHTagName(FTag);
}

TOqCSSSelector::TOqCSSSelector(const UString& name)
    : FProps(std::make_shared<TOqCSSProperties>()), FName(name) {}

// The shared pointer keeps the properties alive whichever of the selectors is freed first;
// FOwnsProps marks this one as a sharer.
TOqCSSSelector::TOqCSSSelector(const UString& name, std::shared_ptr<TOqCSSProperties> props)
    : FProps(std::move(props)), FOwnsProps(false), FName(name) {}

TOqCSSSelector::~TOqCSSSelector() {
  // Selectors of the same name form a chain as well, and it is unwound step by step for the same
  // reason as the combinators.
  while (FLinked) {
    std::unique_ptr<TOqCSSSelector> next = std::move(FLinked->FLinked);
    FLinked = std::move(next);
  }
}

TOqCSSCombinator* TOqCSSSelector::AddCombinator(char16_t combChar) {
  FCombinator = std::make_unique<TOqCSSCombinator>(combChar);
  return FCombinator.get();
}

// Returns the first selector filed under the name, ignoring case; the later ones are reached
// through FLinked.
TOqCSSSelector* TOqCSSSelectors::Items(UStringView name) const {
  auto it = FMap.find(Lower(name));
  return it == FMap.end() ? nullptr : it->second.First.get();
}

// With a propsOwner the new selector shares its property list, so a declaration stored through one
// is seen by both.
TOqCSSSelector* TOqCSSSelectors::Add(const UString& name, TOqCSSSelector* propsOwner) {
  auto s = propsOwner ? std::make_unique<TOqCSSSelector>(name, propsOwner->FProps)
                      : std::make_unique<TOqCSSSelector>(name);
  TOqCSSSelector* r = s.get();
  TChain& chain = FMap[Lower(name)];
  if (!chain.First)
    chain.First = std::move(s);
  else
    chain.Last->FLinked = std::move(s);
  chain.Last = r;  // the tail is kept so that appending stays constant-time
  return r;
}

// --- parser -----------------------------------------------------------------------------------

TOqCSSParser::TOqCSSParser(TOqCSS* css) : FCSS(css) {}

void TOqCSSParser::AddError(const UString& text) {
  // The flag is set even when no error list is attached, so a caller can still tell that something
  // was wrong.
  FError = true;
  if (FErrorList) FErrorList->Add(text);
}

void TOqCSSParser::Parse(UStringView text) {
  InitCSS(true);
  FCurrSel = nullptr;
  FError = false;
  // The text is trimmed as a view: a sheet is copied once, by the comment pass.
  UStringView t = text;
  while (!t.empty() && t.front() <= u' ') t.remove_prefix(1);
  while (!t.empty() && t.back() <= u' ') t.remove_suffix(1);
  // Comments out, in one pass: each "/*" up to the first "*/" after it. An unterminated comment
  // stays in the text (and then ends up after the last rule or inside one).
  UString s;
  s.reserve(t.size());
  size_t p = 0;
  while (p < t.size()) {
    size_t open = t.find(u"/*", p);
    if (open == UStringView::npos) break;
    size_t close = t.find(u"*/", open + 2);
    if (close == UStringView::npos) break;
    s.append(t.substr(p, open - p));
    p = close + 2;
  }
  s.append(t.substr(p));
  // Rules, in one pass: each runs up to and including the next "}"; text after the last one is
  // ignored. No at-rules, strings or escapes: a "}" inside a string ends the rule.
  UStringView all(s);
  size_t start = 0;
  for (;;) {
    size_t close = all.find(u'}', start);
    if (close == UStringView::npos) break;
    UStringView rule = all.substr(start, close - start);
    size_t brace = rule.find(u'{');
    if (brace == UStringView::npos)
      ParseRule(rule, UStringView());
    else
      ParseRule(rule.substr(0, brace), rule.substr(brace + 1));
    start = close + 1;
  }
  FCurrSel = nullptr;
}

void TOqCSSParser::ParseRule(UStringView selectors, UStringView block) {
  // Rules need a sheet to file their selectors in; inline styles go around this method.
  if (!FCSS) return;
  // The selectors are folded to lower case, ids and class names included. The block keeps its
  // case, since values such as font names need it.
  UString group = Lower(Trim(selectors));
  UString decls = Trim(block);
  bool parsed = false;
  FCurrSel = nullptr;
  size_t start = 0;
  // Example: "h1, h2" is filed as two selectors. FCurrSel and parsed carry over from one to the
  // next, so both end up with the same block.
  while (start <= group.size()) {
    size_t comma = group.find(u',', start);
    size_t end = comma == UString::npos ? group.size() : comma;
    ParseSelector(Trim(UStringView(group).substr(start, end - start)), decls, parsed);
    start = end + 1;
  }
  FCurrSel = nullptr;
}

void TOqCSSParser::ParseSelector(UStringView selector, UStringView block, bool& parsed) {
  // Blanks around '>', '+' and '~' go, and a run of blanks is one descendant step, so that
  // "div > p" is read as "div>p". Nothing is split inside parentheses ("nth-child(2n+1)").
  std::vector<std::pair<UString, char16_t>> steps;
  UString part;
  bool blank = false;
  int depth = 0;
  for (char16_t c : selector) {
    if (depth == 0 && IsBlank(c)) {
      blank = true;
      continue;
    }
    if (depth == 0 && (c == u'>' || c == u'+' || c == u'~')) {
      steps.emplace_back(std::move(part), c);
      // A moved-from string has unspecified content, so it must be cleared before the next part is
      // collected.
      part.clear();
      blank = false;
      continue;
    }
    // A pending blank becomes a step once more text follows, and only if a part precedes it. After
    // '>' the part is empty, so the blank in "> p" adds nothing.
    if (blank) {
      if (!part.empty() || !steps.empty()) {
        if (!part.empty()) {
          steps.emplace_back(std::move(part), u' ');
          part.clear();
        }
      }
      blank = false;
    }
    if (c == u'(') ++depth;
    if (c == u')' && depth > 0) --depth;
    part += c;
  }
  // What remains after the last step is the element that gets the style: in "div p > a" it is "a",
  // and the steps hold "div" and "p".
  UString subject = std::move(part);
  if (subject.empty()) return;  // "a >" names nothing to style

  bool filed = false;
  // Searching from position 1 leaves a leading colon as part of the name.
  size_t colon = subject.find(u':', 1);
  if (colon == UString::npos) {
    size_t bracket = subject.find(u'[', 1);
    if (bracket != UString::npos && subject.find(u']', bracket) != UString::npos) return;  // attributes
    FCurrSel = FCSS->AddSelector(subject, FCurrSel);
    filed = true;
  } else {
    // Cutting at the last colon handles both spellings: "a:hover" gives "hover" and "a::before"
    // gives "before", each with "a" as the name that is filed.
    size_t last = subject.rfind(u':');
    UString tail = subject.substr(last + 1);
    UString name = Lower(tail);
    size_t paren = name.find(u'(');
    // Example: "li:nth-child(2)" is looked up as "nth-child", and "2" goes to FArgument below.
    if (paren != UString::npos && paren > 0) name.resize(paren);
    TOqCSSPseudoType type = OqCSSPseudoTypeOf(name);
    if (type != acptNone) {
      UString argument;
      size_t open = tail.find(u'(');
      size_t close = open == UString::npos ? UString::npos : tail.find(u')', open);
      if (close != UString::npos) argument = tail.substr(open + 1, close - open - 1);
      FCurrSel = FCSS->AddSelector(subject.substr(0, colon), FCurrSel);
      FCurrSel->FPseudo = type;
      FCurrSel->FArgument = argument;
      filed = true;
    }
  }
  if (!filed) return;  // a selector that was skipped gives its context to no other
  // Set only once a selector has been filed, so if the first one of a rule is skipped, the next
  // one still parses the block.
  if (!parsed) {
    ParseDeclarations(block);
    parsed = true;
  }
  // The context belongs to this selector alone and is built each time, even when the declarations
  // are shared.
  if (!steps.empty()) BuildCombinators(steps);
}

void TOqCSSParser::BuildCombinators(const std::vector<std::pair<UString, char16_t>>& steps) {
  TOqCSSCombinator* step = nullptr;
  // Walks from the subject outwards. For "div p > a" the selector gets the '>' step with "p", and
  // that step gets the blank step with "div" as its parent.
  for (size_t k = steps.size(); k-- > 0;) {
    const UString& text = steps[k].first;
    step = step ? step->AddParent(steps[k].second) : FCurrSel->AddCombinator(steps[k].second);
    size_t mark = text.find_last_of(u"#.");
    UString element = text;
    // A mark in first place means there is no element: ".note" gives a class step named "note".
    if (mark == 0) {
      step->FSelType = text[0] == u'#' ? acstId : acstClass;
      step->FName = text.substr(1);
      continue;
    }
    if (mark != UString::npos) {
      step->FSelType = text[mark] == u'#' ? acstElementId : acstElementClass;
      element = text.substr(0, mark);
      // With an element in front, the name keeps the whole text: "div.note" sets the tag from
      // "div" and the name to "div.note".
      step->FName = text;
    } else {
      step->FSelType = acstElement;
    }
    int32_t tag = QuarnHTagIdOf(element);
    // An unknown element is reported but its step stays in the chain, with the tag left at its
    // initial value.
    if (tag < 0)
      AddError(u"Unknown Element: " + element);
    else
      step->FTag = static_cast<uint8_t>(tag);
  }
}

void TOqCSSParser::ParseDeclarations(UStringView block) {
  const TOqCSSPropNames& names = G_CSSPropNames();
  size_t start = 0;
  while (start <= block.size()) {
    size_t semi = block.find(u';', start);
    size_t end = semi == UStringView::npos ? block.size() : semi;
    UString d = Trim(block.substr(start, end - start));
    start = end + 1;
    // The priority mark, ten characters long, is dropped and the declaration is treated like any
    // other.
    if (d.size() >= 10 && Lower(UStringView(d).substr(d.size() - 10)) == u"!important")
      d = Trim(d.substr(0, d.size() - 10));
    if (d.empty()) continue;
    // The first colon ends the name; further ones belong to the value.
    size_t colon = d.find(u':');
    if (colon == UString::npos) continue;
    UString name = Trim(UStringView(d).substr(0, colon));
    UString value = Trim(UStringView(d).substr(colon + 1));
    if (name.empty() || value.empty()) continue;
    char16_t first = name[0];
    bool alnum = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z') ||
                 (first >= u'0' && first <= u'9');
    if (!alnum) continue;  // "-moz-..." and "_hacks" are not ours
    TOqCSSProp id = names.Find(name);
    // An unknown property is passed over silently, unlike an unknown value, which ParseValue
    // reports.
    if (id == oqcpUNDEFINED) continue;
    ParseValue(id, value);
  }
}

void TOqCSSParser::ParseValue(TOqCSSProp id, UStringView value) {
  const TOqCSSPropNames& names = G_CSSPropNames();
  TOqCSSPropType type = names.ValType(id);
  // Overwritten by each declaration, so after a block it holds the type of the last one parsed.
  FCurrSel->FPropType = type;
  TOqCSSProperties& props = FCurrSel->Props();
  switch (type) {
    case oqcptSIMPLE: {
      TOqCSSClassified c = OqCSSClassifyValue(value);
      // Numeric weights are keywords of their own (100 .. 900), not numbers.
      if (id == oqcpFONT_WEIGHT && c.Kind == oqcvFLOAT) {
        int32_t w = RoundInt(c.Float);
        // Relies on the nine weight keywords being consecutive: 700 becomes oqcv100 + 6. The
        // comparison with the float turns away values such as 400.4, which round to a valid
        // weight.
        if (w >= 100 && w <= 900 && w % 100 == 0 && w == c.Float)
          c.Kind = static_cast<TOqCSSValue>(oqcv100 + w / 100 - 1);
      }
      if (names.WantThis(id, c.Kind))
        Store(props, oqcpNONE, id, c);
      else
        AddError(Format(u"Unknown value %s for property %s", UString(value), PropName(id)));
      return;
    }
    case oqcptMULTI: {
      // The shorthand gets an entry of its own ahead of its parts.
      props.AddInteger(id, id, 0, oqcvDEFAULTVAL);
      int32_t count = names.ValCount(id);
      // Each part can be filled once. A second value of the same kind therefore moves on to the
      // next part that accepts it, and a value with no free part left is reported.
      std::vector<bool> filled(static_cast<size_t>(count), false);
      for (const UString& token : Tokens(value)) {
        TOqCSSClassified c = OqCSSClassifyValue(token);
        bool taken = false;
        for (int32_t i = 0; i < count && !taken; ++i) {
          TOqCSSProp sub = names.MultiValType(id, i);
          if (filled[static_cast<size_t>(i)] || !names.WantThis(sub, c.Kind)) continue;
          filled[static_cast<size_t>(i)] = true;
          Store(props, id, sub, c);
          taken = true;
        }
        if (!taken) AddError(Format(u"Multi prop %s has missmatch value %s", PropName(id), token));
      }
      return;
    }
    case oqcptCOMPLEX:
      if (id == oqcpBACKGROUND) {
        std::vector<UString> tokens = Tokens(value);
        if (!tokens.empty()) Store(props, oqcpNONE, oqcpBACKGROUND_COLOR, OqCSSClassifyValue(tokens[0]));
        props.AddString(oqcpNONE, oqcpBACKGROUND, UString());
      } else if (id == oqcpFONT) {
        props.AddInteger(oqcpFONT, oqcpFONT, 0, oqcvDEFAULTVAL);
        std::vector<UString> tokens = Tokens(value);
        for (size_t k = 0; k < tokens.size(); ++k) {
          const UString& token = tokens[k];
          TOqCSSClassified c = OqCSSClassifyValue(token);
          if (c.Kind == oqcvBOLD || c.Kind == oqcvBOLDER) {
            props.AddInteger(oqcpFONT, oqcpFONT_WEIGHT, 0, c.Kind);
          } else if (c.Kind == oqcvITALIC) {
            props.AddInteger(oqcpFONT, oqcpFONT_STYLE, 0, oqcvITALIC);
          } else if (c.Kind == oqcvFLOAT) {
            int32_t w = RoundInt(c.Float);
            // In the shorthand a numeric weight is reduced to bold; other numbers leave no entry.
            if (w == 600 || w == 700 || w == 800 || w == 900)
              props.AddInteger(oqcpFONT, oqcpFONT_WEIGHT, 0, oqcvBOLD);
          } else if (c.Kind == oqcvSTRINGLIST) {
            // A family list runs to the end of the value: its pieces are joined without blanks.
            UString family = token;
            // "Arial, sans-serif" arrives as "Arial," and "sans-serif" and is stored as
            // "Arial,sans-serif". All remaining pieces are used up, so the loop ends here.
            for (size_t j = k + 1; j < tokens.size(); ++j) family += tokens[j];
            props.AddStrings(oqcpFONT, oqcpFONT_FAMILY, family);
            break;
          } else if (c.Kind == oqcvSTRING) {
            // A size with a line height arrives as a string: "12pt/14pt" is cut at the slash, 12pt
            // is stored as the font size and the rest is dropped.
            size_t slash = token.find(u'/', 1);
            if (slash != UString::npos) {
              TOqCSSClassified size = OqCSSClassifyValue(UStringView(token).substr(0, slash));
              if (size.Kind == oqcvLENGTH)
                props.AddFloat(oqcpFONT, oqcpFONT_SIZE, size.Float, oqcvLENGTH, size.Unit);
            } else {
              props.AddString(oqcpFONT, oqcpFONT_FAMILY, c.Text);
            }
          }
        }
      }
      return;  // border-spacing, quotes: nothing is kept
    default:
      return;
  }
}

std::unique_ptr<TOqCSSSelector> TOqCSSParser::ParseInline(UStringView value) {
  InitCSS(true);
  auto sel = std::make_unique<TOqCSSSelector>(UString(u"inline"));
  // Declarations are written through FCurrSel, so no sheet is needed. The pointer is cleared
  // before ownership passes to the caller.
  FCurrSel = sel.get();
  ParseDeclarations(Trim(value));
  FCurrSel = nullptr;
  return sel;
}

void TOqCSSParser::LoadFromStream(TStream& stream) {
  int64_t size = stream.Size() - stream.Position();
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  int64_t got = bytes.empty() ? 0 : stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Cut to what was really read, so that a short read leaves no zero bytes at the end of the text.
  bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
  int bom = 0;
  TTextEncoding enc = DetectBOM(bytes, bom);
  // Text without a recognised mark is taken as UTF-8 when its bytes are valid as such; plain ASCII
  // qualifies and decodes the same.
  if (enc == teAnsi && IsValidUtf8(bytes)) enc = teUTF8;
  Parse(DecodeText(bytes, enc));
}

void TOqCSSParser::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(f);
}

std::unique_ptr<TOqCSSSelector> OqCSSParseInline(UStringView text) {
  TOqCSSParser parser(nullptr);
  return parser.ParseInline(text);
}

// --- units ------------------------------------------------------------------------------------

double CSSPropSizeToPt(const TOqCSSPropSize& size) {
  // Sizes relative to a font or a screen are returned as they are: the caller knows neither.
  if (size.Unit_ == oqcuEM || size.Unit_ == oqcuPX) return size.Value;
  // The em size and resolution passed here have no effect, since the two units that use them have
  // already returned.
  return CSSGetPtSizeByUnit(size.Value, size.Unit_, 1, 72);
}

// emSize is in points. Percentages and values without a unit come back unchanged, as if they were
// points.
double CSSGetPtSizeByUnit(double value, TOqCSSUnit unit, double emSize, double pixelsPerInch) {
  switch (unit) {
    case oqcuIN:
      return value * 72;
    case oqcuCM:
      return value / 2.54 * 72;
    case oqcuMM:
      return value / 25.4 * 72;
    case oqcuEX:
      return value * 2;
    case oqcuPica:
      return value * 12;
    case oqcuEM:
      return value * emSize;
    case oqcuPX:
      // Example: 48 pixels at 96 per inch are 36 points. Without a positive resolution the value
      // is returned as it is, which avoids dividing by zero.
      return pixelsPerInch > 0 ? value / pixelsPerInch * 72 : value;
    default:
      return value;
  }
}

double CSSGetPixSizeByUnit(double value, TOqCSSUnit unit, double emSize, double pixelsPerInch) {
  // Goes through points for every unit: 12pt at 96 pixels per inch gives 12 * 96 / 72 = 16.
  return CSSGetPtSizeByUnit(value, unit, emSize, pixelsPerInch) * pixelsPerInch / 72;
}

}  // namespace quarn
