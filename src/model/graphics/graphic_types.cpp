/*
 * Turns the text forms of shape values and shape paths into lists of typed entries, and holds name
 * tables and the edit coordinates of a graphic. Value text goes from SetAsString word by word
 * through DecodeShapeFmlaVal into AddValue; path text goes from SetAsString to ParsePath, which
 * finds a command, collects its parameters and pairs them into coordinates. Bad numbers become a
 * default and unknown path commands are dropped instead of raising an error. EncodeShapeFmlaVal
 * writes a single value back, but neither list returns its whole text: both AsString methods
 * throw.
 */
#include "model/graphics/graphic_types.h"

#include "base/exception.h"

namespace quarn {

const std::array<const char16_t*, 5> TQuarnGrCompoundLineStyleNames = {u"Single", u"Double", u"ThickThin",
                                                                       u"ThinThick", u"Tri"};
const std::array<const char16_t*, 8> TQuarnGrLineDashStyleNames = {
    u"Solid", u"RoundDot", u"SquareDot", u"Dash", u"DashDot", u"LongDash", u"LongDashDot", u"LongDashDotDot"};
const std::array<const char16_t*, 3> TQuarnGrObjHorizAlignmentTypeNames = {u"Left", u"Centered", u"Right"};
const std::array<const char16_t*, 5> TQuarnGrObjWrapNames = {u"InLine", u"_ParaLeft", u"_ParaRight",
                                                             u"Behind", u"InFront"};

// The first character picks the kind: "#3" is adjustment 3, "@12" is formula 12, and text that is
// neither prefixed nor one of the three words is a constant. A number that does not parse gives
// ADefault but keeps its kind.
TQuarnShapeFmlaVal DecodeShapeFmlaVal(UStringView AText, int32_t ADefault, int32_t& AVal) {
  UString t = Trim(AText);
  if (t.empty()) {
    AVal = ADefault;
    return asfvUnknown;
  }
  if (t[0] == u'#') {
    AVal = StrToIntDef(UStringView(t).substr(1), ADefault);
    return asfvAdjustment;
  }
  if (t[0] == u'@') {
    AVal = StrToIntDef(UStringView(t).substr(1), ADefault);
    return asfvFormula;
  }
  // The three words leave AVal as the caller passed it.
  if (t == u"center") return asfvCenter;
  if (t == u"topLeft") return asfvTopLeft;
  if (t == u"bottomRight") return asfvBottomRight;
  AVal = StrToIntDef(t, ADefault);
  return asfvConstant;
}

// An asfvUnknown value, which decoding gives for blank text, is written as empty text again.
UString EncodeShapeFmlaVal(const TQuarnShapeTypeVal& AVal) {
  switch (AVal.Type_) {
    case asfvSeparator:
      return u";";
    case asfvConstant:
      return IntToStr(AVal.Val);
    case asfvFormula:
      return u"@" + IntToStr(AVal.Val);
    case asfvAdjustment:
      return u"#" + IntToStr(AVal.Val);
    case asfvCenter:
      return u"center";
    case asfvTopLeft:
      return u"topLeft";
    case asfvBottomRight:
      return u"bottomRight";
    default:
      return UString();
  }
}

// --- value lists ------------------------------------------------------------------------------

void TQuarnShapeTypeValList::AddValue(int32_t AIndex, const TQuarnShapeTypeVal& AVal) {
  if (AIndex < 0) return;
  // Grows with spare room so that appending one by one seldom reallocates: index 0 makes 32 slots,
  // and index 31 makes 63. The storage is therefore usually longer than the list.
  if (static_cast<size_t>(AIndex) + 1 >= FValues.size()) FValues.resize(static_cast<size_t>(AIndex) + 32);
  FValues[static_cast<size_t>(AIndex)] = AVal;
  // The count follows the highest index set, not the number of calls: setting only index 5 in an
  // empty list gives a count of 6, the gap holding default values.
  if (AIndex + 1 > FCount) FCount = AIndex + 1;
}

void TQuarnShapeTypeValList::AddValue(int32_t AIndex, int32_t AValue, TQuarnShapeFmlaVal AKind) {
  AddValue(AIndex, TQuarnShapeTypeVal{AKind, AValue});
}

// Separators take an index of their own, so "1,2;3" becomes four entries: 1, 2, a separator and 3.
// An empty word still yields an asfvUnknown entry of value 0, which keeps later values in their
// places; empty text thus gives one entry.
void TQuarnShapeTypeValList::SetAsString(UStringView AText) {
  FValues.clear();
  FCount = 0;
  int32_t n = 0;
  size_t start = 0;
  while (true) {
    size_t semi = AText.find(u';', start);
    UStringView group = AText.substr(start, semi == UStringView::npos ? UStringView::npos : semi - start);
    size_t vs = 0;
    while (true) {
      size_t comma = group.find(u',', vs);
      UStringView word = group.substr(vs, comma == UStringView::npos ? UStringView::npos : comma - vs);
      TQuarnShapeTypeVal v;
      v.Type_ = DecodeShapeFmlaVal(word, 0, v.Val);
      AddValue(n++, v);
      if (comma == UStringView::npos) break;
      vs = comma + 1;
    }
    if (semi == UStringView::npos) break;
    AddValue(n++, 0, asfvSeparator);
    start = semi + 1;
  }
  FValues.resize(static_cast<size_t>(FCount));
}

UString TQuarnShapeTypeValList::AsString() const {
  throw Exception("The text form of a shape value list is not kept");
}

// Checked against FCount, since FValues may hold spare slots past the end.
const TQuarnShapeTypeVal& TQuarnShapeTypeValList::GetItems(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= FCount) throw Exception("Index out of range");
  return FValues[static_cast<size_t>(AIndex)];
}

void TQuarnShapeTypeValList::Assign(const TQuarnShapeTypeValList& AList) {
  FValues = AList.FValues;
  FCount = AList.FCount;
}

// --- paths ------------------------------------------------------------------------------------

TQuarnGrShapePathItem* TQuarnGrShapePath::Add(TQuarnGrShapePathCommand ACommand) {
  auto* item = new TQuarnGrShapePathItem(ACommand);
  // Qualified because this class's own Add, which takes a command, hides the inherited one.
  ObjectList::Add(item);
  return item;
}

// Items and coordinates are created anew, so later changes to one path do not reach the other.
// APath must be another path, as Clear runs before it is read.
void TQuarnGrShapePath::Assign(const TQuarnGrShapePath& APath) {
  Clear();
  for (const TQuarnGrShapePathItem* src : APath) {
    TQuarnGrShapePathItem* item = Add(src->FCommand);
    for (const TQuarnGrShapePathCoord* c : src->FCoords) {
      auto* nc = new TQuarnGrShapePathCoord(*c);
      item->FCoords.Add(nc);
    }
  }
}

void TQuarnGrShapePath::SetAsString(UStringView AText) {
  Clear();
  ParsePath(AText);
}

UString TQuarnGrShapePath::AsString() const { throw Exception("The text form of a shape path is not kept"); }

namespace {

// None of these letters begins a two-letter command, so ParsePath can try a single letter first.
TQuarnGrShapePathCommand OneLetterCommand(UChar c) {
  switch (c) {
    case u'm':
      return agspcMoveTo;
    case u'l':
      return agspcLineTo;
    case u'c':
      return agspcCurveTo;
    case u'x':
      return agspcClose;
    case u'e':
      return agspcEnd;
    case u'r':
      return agspcRelMoveTo;
    case u't':
      return agspcRelLineTo;
    case u'v':
      return agspcRelCurveTo;
    default:
      return agspcUnknown;
  }
}

// Two-letter commands are keyed on the sum of their letters, as stored paths expect; the two
// pairs of equal sums are told apart by comparing with one of the words.
TQuarnGrShapePathCommand TwoLetterCommand(UStringView w) {
  // Needs at least two characters in w, which ParsePath checks before calling.
  switch (w[0] + w[1]) {
    case u'n' + u'f':
      return agspcNoFill;
    case u'n' + u's':
      return agspcNoStroke;
    case u'a' + u'e':
      return agspcAngleEllipseTo;
    case u'a' + u'l':
      return agspcAngleEllipse;
    case u'a' + u't':
      return agspcArcTo;
    case u'a' + u'r':
      // 'a' + 'r' and 'q' + 'b' are both 211, just as 'w' + 'r' and 'q' + 'x' below are both 233.
      return w == u"ar" ? agspcArc : agspcQuadraticBezier;
    case u'w' + u'a':
      return agspcClockWiseArcTo;
    case u'w' + u'r':
      return w == u"wr" ? agspcClockWiseArc : agspcEllipticalQudrantX;
    case u'q' + u'y':
      return agspcEllipticalQudrantY;
    default:
      return agspcUnknown;
  }
}

}  // namespace

void TQuarnGrShapePath::ParsePath(UStringView AText) {
  UStringView t = AText;
  while (!t.empty()) {
    TQuarnGrShapePathCommand cmd = OneLetterCommand(t[0]);
    if (cmd != agspcUnknown) {
      t.remove_prefix(1);
    } else if (t.size() >= 2) {
      cmd = TwoLetterCommand(t.substr(0, 2));
      // Removed even when the pair is unknown; otherwise the loop would never advance.
      t.remove_prefix(2);
      if (cmd == agspcUnknown) continue;  // an unknown start yields nothing
    } else {
      break;  // a single stray character starts no command
    }
    TQuarnGrShapePathItem* item = Add(cmd);
    // These commands take no parameters, so the next character starts a new command: "xe" gives a
    // close and an end.
    if (cmd == agspcClose || cmd == agspcEnd || cmd == agspcNoFill || cmd == agspcNoStroke) continue;

    std::vector<TQuarnGrShapePathCoordItem> tokens;
    UString token;
    bool nextIsFmla = false;
    auto store = [&]() {
      TQuarnGrShapePathCoordItem ci;
      ci.Val = StrToIntDef(token, 0);
      ci.IsFmla = nextIsFmla;
      tokens.push_back(ci);
      token.clear();
      nextIsFmla = false;
    };
    size_t i = 0;
    bool closed = false;
    for (; i < t.size(); ++i) {
      UChar ch = t[i];
      if (ch == u',') {
        store();  // an empty token before a comma counts 0
      } else if (ch == u' ') {
        // Runs of spaces count as one break, whereas each comma stores a value.
        if (!token.empty()) store();
      } else if (ch == u'@') {
        // The marker also ends the number before it, so "@1@2" gives two formula references
        // without a comma.
        if (!token.empty()) store();
        nextIsFmla = true;
      } else if (ch >= u'a' && ch <= u'z') {
        // Stores even an empty token, so "m10,l" gives the point (10, 0). In "m10,20 l" the space
        // has already stored 20, and the extra 0 is left without a partner and dropped below.
        store();
        closed = true;
        break;
      } else {
        token.push_back(ch);
      }
    }
    if (!closed && !token.empty()) store();  // the text ended inside the parameter list
    // Written as k + 1 < size because size - 1 would wrap around for an empty list. An odd last
    // value makes no coordinate.
    for (size_t k = 0; k + 1 < tokens.size(); k += 2) {
      auto* c = new TQuarnGrShapePathCoord;
      c->FX = tokens[k];
      c->FY = tokens[k + 1];
      item->FCoords.Add(c);
    }
    // Index i stands on the letter that ended the parameters, which stays in t as the start of the
    // next command.
    t.remove_prefix(i);
  }
}

// --- edit coordinates -------------------------------------------------------------------------

void TQuarnGrEditCoords::Assign(const TQuarnGrEditCoords& ACoords) {
  FX1 = ACoords.FX1;
  FY1 = ACoords.FY1;
  FX2 = ACoords.FX2;
  FY2 = ACoords.FY2;
  FCropLeft = ACoords.FCropLeft;
  FCropTop = ACoords.FCropTop;
  FCropRight = ACoords.FCropRight;
  FCropBottom = ACoords.FCropBottom;
  FAspect = ACoords.FAspect;
  FAngle = ACoords.FAngle;
}

void TQuarnGrEditCoords::Move(int32_t ADeltaX, int32_t ADeltaY) {
  FX1 += ADeltaX;
  FX2 += ADeltaX;
  FY1 += ADeltaY;
  FY2 += ADeltaY;
}

// Linked width over own width: 300 against 150 gives 2. Without a link, or with a width of zero or
// less, the scale is 1, which also avoids dividing by zero. The cast keeps the fraction.
double TQuarnGrEditCoords::XScale() const {
  if (!FLinked || GetWidth() <= 0) return 1;
  return static_cast<double>(FLinked->GetWidth()) / GetWidth();
}

double TQuarnGrEditCoords::YScale() const {
  if (!FLinked || GetHeight() <= 0) return 1;
  return static_cast<double>(FLinked->GetHeight()) / GetHeight();
}

}  // namespace quarn
