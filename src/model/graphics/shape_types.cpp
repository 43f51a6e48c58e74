#include "model/graphics/shape_types.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"

namespace quarn {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Results are 32-bit; anything out of range is clamped below the sentinel, NaN becomes 0, so a
// hostile formula can neither overflow nor turn into the "not computed" marker.
int32_t ToResult(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(QuarnShapeSentinel - 1)) return QuarnShapeSentinel - 1;
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t RoundResult(double v) { return std::isnan(v) ? 0 : ToResult(std::nearbyint(v)); }

int32_t ToResult64(int64_t v) {
  if (v >= QuarnShapeSentinel) return QuarnShapeSentinel - 1;
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

// --- shape types ------------------------------------------------------------------------------

TQuarnShapeType::TQuarnShapeType(TQuarnShapeTypes* AOwner) : FOwner(AOwner) {}

int32_t TQuarnShapeType::AdjustValue(int32_t AIndex) const {
  if (FCalcAdjust && AIndex >= 0 && AIndex < FCalcAdjust->Count()) {
    int32_t v = FCalcAdjust->Items(AIndex);
    if (v != QuarnIntegerListEmpty) return v;
    if (AIndex < FAdjust.Count()) return FAdjust.Items(AIndex);
  }
  return FCoordsWidth / 2;
}

int32_t TQuarnShapeType::FormulaResult(int32_t AIndex) const {
  // A reference outside the list has no formula to read: it counts 0.
  if (AIndex < 0 || AIndex >= FormulaCount()) return 0;
  return FFormulas[static_cast<size_t>(AIndex)].Res;
}

int32_t TQuarnShapeType::GetFormulaParam(const TQuarnShapeTypeVal& AVal) const {
  switch (AVal.Type_) {
    case asfvSeparator:
      return 0;
    case asfvConstant:
      return AVal.Val;
    case asfvFormula:
      return FormulaResult(AVal.Val);
    case asfvAdjustment:
      return AdjustValue(AVal.Val);
    case asfvWidth:
      return FCoordsWidth;
    case asfvHeight:
      return FCoordsHeight;
    default:
      return QuarnShapeSentinel;
  }
}

int32_t TQuarnShapeType::Evaluate(const TQuarnShapeTypeFormula& F) const {
  int64_t v = GetFormulaParam(F.V), p1 = GetFormulaParam(F.P1), p2 = GetFormulaParam(F.P2);
  auto need = [&](std::initializer_list<int64_t> xs) {
    for (int64_t x : xs)
      if (x == QuarnShapeSentinel)
        throw Exception(Format("Shape type \"%s\" uses a value the formula evaluator does not support", FId));
  };
  switch (F.Op) {
    case asfoVal:
      need({v});
      return ToResult64(v);
    case asfoSum:
      need({v, p1, p2});
      return ToResult64(v + p1 - p2);
    case asfoProd:
      need({v, p1, p2});
      if (p2 == 0) return 0;
      return ToResult64(v * p1 / p2);
    case asfoMid:
      need({v, p1});
      return ToResult64((v + p1) / 2);
    case asfoAbs:
      need({v});
      return ToResult64(v < 0 ? -v : v);
    case asfoMin:
      need({v, p1});
      return ToResult64(std::min(v, p1));
    case asfoMax:
      need({v, p1});
      return ToResult64(std::max(v, p1));
    case asfoIf:
      need({v, p1, p2});
      return ToResult64(v > 0 ? p1 : p2);
    case asfoMod: {
      need({v, p1, p2});
      double s = static_cast<double>(v) * v + static_cast<double>(p1) * p1 + static_cast<double>(p2) * p2;
      return RoundResult(std::sqrt(s));
    }
    case asfoAtan2:
      need({v, p1});
      return RoundResult(std::atan2(static_cast<double>(p1), static_cast<double>(v)) / kDegToRad * 65536.0);
    case asfoSin:
      need({v, p1});
      return RoundResult(v * std::sin(p1 / 65536.0 * kDegToRad));
    case asfoCos:
      need({v, p1});
      return RoundResult(v * std::cos(p1 / 65536.0 * kDegToRad));
    case asfoTan:
      need({v, p1});
      return RoundResult(v * std::tan(p1 / 65536.0 * kDegToRad));
    case asfoCosAtan2:
      need({v, p1, p2});
      return RoundResult(v * std::cos(std::atan2(static_cast<double>(p2), static_cast<double>(p1))));
    case asfoSinAtan2:
      need({v, p1, p2});
      return RoundResult(v * std::sin(std::atan2(static_cast<double>(p2), static_cast<double>(p1))));
    case asfoSqrt:
      need({v});
      return v <= 0 ? 0 : ToResult(std::trunc(std::sqrt(static_cast<double>(v))));
    case asfoSumAngle:
      need({v, p1, p2});
      return ToResult64(v + p1 * 65536 - p2 * 65536);
    case asfoEllipse: {
      need({v, p1, p2});
      if (p1 == 0 || std::llabs(v) > std::llabs(p1)) return 0;
      double q = static_cast<double>(v) / static_cast<double>(p1);
      return RoundResult(p2 * std::sqrt(1 - q * q));
    }
    default:
      throw Exception(
          Format("Shape type \"%s\" uses an operator the formula evaluator does not support", FId));
  }
}

void TQuarnShapeType::Calc(const TQuarnIntegerList* AAdjust) {
  FCalcAdjust = AAdjust;
  for (auto& f : FFormulas) {
    f.Res = QuarnShapeSentinel;
    f.Res = Evaluate(f);
  }
}

bool TQuarnShapeType::CalcTextBox(const TQuarnIntegerList* AAdjust, double& AX1, double& AY1, double& AX2,
                                  double& AY2) {
  AX1 = AY1 = AX2 = AY2 = 0;
  if (FTextBoxRect.Count() < 4) return false;
  Calc(AAdjust);
  auto value = [&](int32_t i) -> double {
    const TQuarnShapeTypeVal& v = FTextBoxRect.GetItems(i);
    switch (v.Type_) {
      case asfvConstant:
        return v.Val;
      case asfvFormula:
        return FormulaResult(v.Val);
      case asfvAdjustment:
        return AdjustValue(v.Val);
      default:
        return 0;
    }
  };
  auto frac = [](double x, int32_t size) { return size != 0 ? x / size : 0.0; };
  AX1 = frac(value(0), FCoordsWidth);
  AY1 = frac(value(1), FCoordsHeight);
  AX2 = frac(value(2), FCoordsWidth);
  AY2 = frac(value(3), FCoordsHeight);
  return true;
}

TQuarnShapeTypeFormula TQuarnShapeType::GetFormula(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= FormulaCount()) throw Exception("Index out of range");
  return FFormulas[static_cast<size_t>(AIndex)];
}

UString TQuarnShapeType::GetCoordSize() const {
  return IntToStr(FCoordsWidth) + u"," + IntToStr(FCoordsHeight);
}

void TQuarnShapeType::SetCoordSize(UStringView AText) {
  size_t comma = AText.find(u',');
  FCoordsWidth = StrToIntDef(Trim(AText.substr(0, comma)), 0);
  FCoordsHeight = comma == UStringView::npos ? 0 : StrToIntDef(Trim(AText.substr(comma + 1)), 0);
}

void TQuarnShapeType::Assign(const TQuarnShapeType& AShape) {
  FPath.Assign(AShape.FPath);
  FFormulas = AShape.FFormulas;
  FCoordsWidth = AShape.FCoordsWidth;
  FCoordsHeight = AShape.FCoordsHeight;
  FAdjust.Assign(AShape.FAdjust);
  FFilled = AShape.FFilled;
  FArrowsOk = AShape.FArrowsOk;
  FConnectLocs.Assign(AShape.FConnectLocs);
  FTextBoxRect.Assign(AShape.FTextBoxRect);
}

// --- store ------------------------------------------------------------------------------------

TQuarnShapeType* TQuarnShapeTypes::Add(const TStringList& AFormulas) {
  auto* shape = new TQuarnShapeType(this);
  FCurrShape = shape;
  for (int32_t i = 0; i < AFormulas.Count(); ++i) shape->AddFormula(ParseFormula(AFormulas.Strings(i)));
  ObjectList::Add(shape);
  return shape;
}

TQuarnShapeType* TQuarnShapeTypes::Find(UStringView AId) const {
  for (TQuarnShapeType* s : *this)
    if (s->Id() == AId) return s;
  return nullptr;
}

TQuarnShapeType* TQuarnShapeTypes::AddIfNotHas(const TQuarnShapeType& AShape) {
  if (TQuarnShapeType* s = Find(AShape.Id())) return s;
  auto* copy = new TQuarnShapeType(this);
  copy->Assign(AShape);
  copy->SetId(AShape.Id());
  // The copy must behave like the original when its handles are dragged.
  for (const TQuarnGraphicHandle* h : AShape.FHandles) {
    TQuarnGraphicHandle* nh = copy->Handles().Add();
    *nh = *h;
    nh->FOwner = copy;
  }
  ObjectList::Add(copy);
  return copy;
}

TQuarnShapeType* TQuarnShapeTypes::AddIfNotHasTextBox() {
  TQuarnShapeType* s = Find(QuarnTextBoxShapeId);
  if (!s) {
    s = new TQuarnShapeType(this);
    s->SetId(QuarnTextBoxShapeId);
    s->SetCoordsWidth(21600);
    s->SetCoordsHeight(21600);
    s->Path().SetAsString(u"m,l,21600r21600,l21600,xe");
    ObjectList::Add(s);
  }
  s->Use();
  return s;
}

TQuarnShapeFmlaOp TQuarnShapeTypes::GetOperator(UStringView AName) const {
  // Operators are keyed on the sum of their code units; "val" and "tan" share one.
  switch (QuarnHash(AName)) {
    case 323:
      return AName == u"val" ? asfoVal : asfoTan;
    case 341:
      return asfoSum;
    case 437:
      return asfoProd;
    case 314:
      return asfoMid;
    case 310:
      return asfoAbs;
    case 324:
      return asfoMin;
    case 326:
      return asfoMax;
    case 207:
      return asfoIf;
    case 320:
      return asfoMod;
    case 470:
      return asfoAtan2;
    case 330:
      return asfoSin;
    case 325:
      return asfoCos;
    case 795:
      return asfoCosAtan2;
    case 800:
      return asfoSinAtan2;
    case 458:
      return asfoSqrt;
    case 860:
      return asfoSumAngle;
    case 750:
      return asfoEllipse;
    default:
      return asfoUnknown;
  }
}

TQuarnShapeTypeVal TQuarnShapeTypes::GetValue(UStringView AText) const {
  TQuarnShapeTypeVal r;
  if (AText.empty()) return r;
  int32_t n;
  if (TryStrToInt(AText, n)) return {asfvConstant, n};
  if (AText[0] == u'@') return {asfvFormula, StrToIntDef(AText.substr(1), 0)};
  if (AText[0] == u'#') return {asfvAdjustment, StrToIntDef(AText.substr(1), 0)};
  // Files name the quantities in mixed case ("pixelLineWidth", "emuWidth"); the keys are of
  // the lower-case names.
  switch (QuarnHash(LowerCase(AText))) {
    case 544:
      return {asfvWidth, FCurrShape ? FCurrShape->CoordsWidth() : 0};
    case 633:
      return {asfvHeight, FCurrShape ? FCurrShape->CoordsHeight() : 0};
    case 761:
      return {asfvXCenter, 0};
    case 762:
      return {asfvYCenter, 0};
    case 553:
      return {asfvXLimo, 0};
    case 554:
      return {asfvYLimo, 0};
    case 980:
      return {asfvHasStroke, 0};
    case 739:
      return {asfvHasFill, 0};
    case 1514:
      return {asfvPixelLineWidth, 0};
    case 1090:
      return {asfvPixelWidth, 0};
    case 1179:
      return {asfvPixelHeight, 0};
    case 871:
      return {asfvEmuWidth, 0};
    case 960:
      return {asfvEmuHeight, 0};
    case 921:
      return {asfvEmuWidth2, 0};
    case 1010:
      return {asfvEmuHeight2, 0};
    default:
      return r;  // unknown: evaluating it stops with the "not supported" error
  }
}

TQuarnShapeTypeFormula TQuarnShapeTypes::ParseFormula(UStringView AText) const {
  TQuarnShapeTypeFormula f;
  std::vector<UStringView> words;
  size_t i = 0;
  while (i <= AText.size() && words.size() < 4) {
    size_t sp = AText.find(u' ', i);
    words.push_back(AText.substr(i, sp == UStringView::npos ? UStringView::npos : sp - i));
    if (sp == UStringView::npos) break;
    i = sp + 1;
  }
  if (words.empty()) return f;
  f.Op = GetOperator(words[0]);
  if (words.size() > 1) f.V = GetValue(words[1]);
  if (words.size() > 2) f.P1 = GetValue(words[2]);
  if (words.size() > 3) f.P2 = GetValue(words[3]);
  return f;
}

// --- handles ----------------------------------------------------------------------------------

TQuarnGraphicHandle* TQuarnGraphicHandles::Add() {
  auto* h = new TQuarnGraphicHandle(FOwner);
  ObjectList::Add(h);
  return h;
}

void TQuarnGraphicHandles::Calc(bool AIsDragging, const TQuarnIntegerList* AAdjust, int32_t AWidth,
                                int32_t AHeight) {
  FOwner->Calc(AAdjust);
  for (TQuarnGraphicHandle* h : *this) h->CalcPixCoords(AIsDragging, AWidth, AHeight);
}

void TQuarnGraphicHandle::CalcPixCoords(bool AIsDragging, int32_t AWidth, int32_t AHeight) {
  if (FPolar) return;
  auto place = [&](const TQuarnShapeTypeVal& pos, int32_t size, int32_t coordSize) -> int32_t {
    switch (pos.Type_) {
      case asfvCenter:
        return size / 2;
      case asfvTopLeft:
        return -16;
      case asfvBottomRight:
        return size + 16;
      default: {
        int32_t v = FOwner->GetFormulaParam(pos);
        if (v == QuarnShapeSentinel || coordSize == 0) return 0;
        return RoundResult(static_cast<double>(v) / coordSize * size);
      }
    }
  };
  FDragX = place(FPosX, AWidth, FOwner->CoordsWidth());
  FDragY = place(FPosY, AHeight, FOwner->CoordsHeight());
  if (!AIsDragging) {
    FOrigX = FDragX;
    FOrigY = FDragY;
  }
}

int32_t TQuarnGraphicHandle::RangeBound(const TQuarnShapeTypeVal& AVal, int32_t ADefault) const {
  if (AVal.Type_ == asfvConstant || AVal.Type_ == asfvFormula) return FOwner->GetFormulaParam(AVal);
  return ADefault;
}

namespace {
int32_t ClampAdjust(double v, int32_t lo, int32_t hi) {
  int32_t r = RoundResult(v);
  if (r < lo) return lo;
  if (r > hi) return hi;
  return r;
}
}  // namespace

int32_t TQuarnGraphicHandle::CalcAdjustX(int32_t ADeltaX, int32_t APixWidth, int32_t AAdjustWidth) const {
  double v = APixWidth != 0 ? static_cast<double>(AAdjustWidth) * ADeltaX / APixWidth : 0.0;
  return ClampAdjust(v, RangeBound(FXRangeMin, -2147483647), RangeBound(FXRangeMax, 2147483647));
}

int32_t TQuarnGraphicHandle::CalcAdjustY(int32_t ADeltaY, int32_t APixHeight, int32_t AAdjustHeight) const {
  double v = APixHeight != 0 ? static_cast<double>(AAdjustHeight) * ADeltaY / APixHeight : 0.0;
  return ClampAdjust(v, RangeBound(FYRangeMin, -2147483647), RangeBound(FYRangeMax, 2147483647));
}

int32_t TQuarnGraphicHandle::GetAdjustX() const { return FPosX.Type_ == asfvAdjustment ? FPosX.Val : -1; }
int32_t TQuarnGraphicHandle::GetAdjustY() const { return FPosY.Type_ == asfvAdjustment ? FPosY.Val : -1; }

namespace {
void DecodePair(UStringView AText, int32_t ADefault2, TQuarnShapeTypeVal& A, TQuarnShapeTypeVal& B) {
  size_t comma = AText.find(u',');
  A.Type_ = DecodeShapeFmlaVal(AText.substr(0, comma), 0, A.Val);
  UStringView second = comma == UStringView::npos ? UStringView() : AText.substr(comma + 1);
  B.Type_ = DecodeShapeFmlaVal(second, ADefault2, B.Val);
}
UString EncodePair(const TQuarnShapeTypeVal& A, const TQuarnShapeTypeVal& B) {
  return EncodeShapeFmlaVal(A) + u"," + EncodeShapeFmlaVal(B);
}
void DecodeNumbers(UStringView AText, double& A, double& B) {
  size_t comma = AText.find(u',');
  A = StrToIntDef(Trim(AText.substr(0, comma)), 0);
  B = comma == UStringView::npos ? 0 : StrToIntDef(Trim(AText.substr(comma + 1)), 0);
}
UString EncodeNumbers(double A, double B) {
  return IntToStr(static_cast<int64_t>(std::nearbyint(A))) + u"," +
         IntToStr(static_cast<int64_t>(std::nearbyint(B)));
}
}  // namespace

UString TQuarnGraphicHandle::StrPosition() const { return EncodePair(FPosX, FPosY); }
void TQuarnGraphicHandle::SetStrPosition(UStringView AText) { DecodePair(AText, 0, FPosX, FPosY); }
UString TQuarnGraphicHandle::StrRadRange() const { return EncodePair(FRadRangeMin, FRadRangeMax); }
void TQuarnGraphicHandle::SetStrRadRange(UStringView AText) {
  DecodePair(AText, 0, FRadRangeMin, FRadRangeMax);
}
UString TQuarnGraphicHandle::StrXRange() const { return EncodePair(FXRangeMin, FXRangeMax); }
void TQuarnGraphicHandle::SetStrXRange(UStringView AText) {
  DecodePair(AText, 2147483647, FXRangeMin, FXRangeMax);
}
UString TQuarnGraphicHandle::StrYRange() const { return EncodePair(FYRangeMin, FYRangeMax); }
void TQuarnGraphicHandle::SetStrYRange(UStringView AText) {
  DecodePair(AText, 2147483647, FYRangeMin, FYRangeMax);
}
UString TQuarnGraphicHandle::StrMap() const { return EncodeNumbers(FMapX, FMapY); }
void TQuarnGraphicHandle::SetStrMap(UStringView AText) { DecodeNumbers(AText, FMapX, FMapY); }
UString TQuarnGraphicHandle::StrPolar() const { return FPolar ? EncodeNumbers(FPolarX, FPolarY) : UString(); }
void TQuarnGraphicHandle::SetStrPolar(UStringView AText) {
  FPolar = !Trim(AText).empty();
  DecodeNumbers(AText, FPolarX, FPolarY);
}

}  // namespace quarn
