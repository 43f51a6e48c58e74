/*
 * Implements the graphic objects of a document: ids, geometry, copying, text forms of their
 * settings, shared pictures and the placing of floats beside the text. A copy takes two steps:
 * CreateSame makes an object of the same class around a picture or shape type, then Assign fills
 * it, working up the class chain first and adding the fields of its own class when the source has
 * them. The size setters and SetAngle end in Precalc, whose rotated box the effect room is later
 * measured against. Pictures and shape types are shared by use counts, so each use taken in a
 * constructor or setter has its release in a destructor or swap.
 */
#include "model/graphics/graphics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "base/colors.h"
#include "base/exception.h"
#include "base/format_settings.h"
#include "base/number_utils.h"
#include "base/text_utils.h"
#include "model/core/picture_types.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"

namespace quarn {

namespace {

// Kept as an unsigned value so that taking the next id wraps instead of overflowing.
uint32_t GGraphicObjCounter = 0;

// Hands out the present count and then steps it. The mask keeps ids within 0..0x7FFFFFFF, so
// 2147483647 is followed by 0 and an id is never negative, though numbers repeat after a wrap or a
// reset.
int32_t NextGraphicId() {
  int32_t id = static_cast<int32_t>(GGraphicObjCounter);
  GGraphicObjCounter = (GGraphicObjCounter + 1) & 0x7FFFFFFFu;
  return id;
}

// The order is what GetEditPoint returns by index: the rotate grip, the eight size grips clockwise
// from the top left corner, then the crop grips.
constexpr std::array<TQuarnGrEditPoint, 13> kPictureGrips{agepRotate, agepNW,    agepN,    agepNE, agepE,
                                                          agepSE,     agepS,     agepSW,   agepW,  agepCropN,
                                                          agepCropS,  agepCropW, agepCropE};
constexpr std::array<TQuarnGrEditPoint, 9> kShapeGrips{agepRotate, agepNW, agepN,  agepNE, agepE,
                                                       agepSE,     agepS,  agepSW, agepW};
constexpr std::array<TQuarnGrEditPoint, 8> kSizeGrips{agepNW, agepN, agepNE, agepE,
                                                      agepSE, agepS, agepSW, agepW};

template <class T>
T ClampOrZero(T AValue, T ALow, T AHigh) {
  // NaN compares false with both bounds and would pass through unclamped, so it is sorted out
  // first. The result 0 lies inside every range used in this code.
  if (std::isnan(AValue)) return 0;
  if (AValue < ALow) return ALow;
  if (AValue > AHigh) return AHigh;
  return AValue;
}

// Up to 15 significant digits and never an exponent: the readers of these texts (ours among them)
// take only digits and points as the number, so "7.87e-05pt" would come back as 7.87 EMU.
UString GeneralText(double AValue) {
  std::string text = DoubleToTextG(AValue, 15);
  if (text.find('e') == std::string::npos) return Utf8ToUtf16(text);
  // For 7.87e-05 the exponent is -5, which gives 14 + 5 = 19 decimals and so again 15 significant
  // digits; the zeros stripped below leave "0.0000787". A value of 1e20 would ask for -6 decimals
  // and is held at 0.
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(AValue))));
  int decimals = std::clamp(14 - exponent, 0, 400);
  // Room enough for both extremes: a huge value has up to 309 digits and no decimals, a tiny one
  // at most 400 decimals after "0.".
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return Utf8ToUtf16(text);
  std::string fixed(buf, r.ptr);
  // Zeros may go only behind a decimal point. 1e20 is printed without one, and stripping it would
  // turn the number into 1.
  if (fixed.find('.') != std::string::npos) {
    while (fixed.back() == '0') fixed.pop_back();
    if (fixed.back() == '.') fixed.pop_back();
  }
  return Utf8ToUtf16(fixed);
}

}  // namespace

// Tells the number the next object will get without using it up.
int32_t QuarnGraphicObjCounter() { return static_cast<int32_t>(GGraphicObjCounter); }

void QuarnResetGraphicObjCounter(int32_t AValue) {
  // The mask brings a negative value into the id range too: -1 becomes 0x7FFFFFFF, and the id
  // after that is 0.
  GGraphicObjCounter = static_cast<uint32_t>(AValue) & 0x7FFFFFFFu;
}

TQuarnGrEditPoints QuarnPictureGrips() { return kPictureGrips; }
TQuarnGrEditPoints QuarnShapeGrips() { return kShapeGrips; }
TQuarnGrEditPoints QuarnSizeGrips() { return kSizeGrips; }

void QuarnUsePicture(TQuarnPicture* APicture) {
  if (APicture) APicture->Use();
}

// Gives back one use and deletes the picture when no store holds it and no use is left. The
// pointer may be dead afterwards, so a caller must not touch it again.
void QuarnReleasePicture(TQuarnPicture* APicture) {
  if (!APicture) return;
  APicture->Release();
  // A store frees what it holds; a picture of no store (or one only created for a store but
  // never added to it) belongs to its users.
  bool stored = APicture->Owner() && APicture->Owner()->Find(APicture) >= 0;
  if (!stored && APicture->RefCount() <= 0) delete APicture;
}

// --- TQuarnGrTextBox ---------------------------------------------------------------------------

TQuarnGrTextBox::TQuarnGrTextBox(TQuarnGraphicRotate* AGrObj) : FGrObj(AGrObj) {}

// Copies the insets, alignment and text area. The type, the link to the owning object and the
// pixel rectangle stay those of the target, since they describe where this box lives rather than
// how it is formatted.
void TQuarnGrTextBox::Assign(const TQuarnGrTextBox* ATextBox) {
  if (!ATextBox || ATextBox == this) return;
  FMargLeft = ATextBox->FMargLeft;
  FMargTop = ATextBox->FMargTop;
  FMargRight = ATextBox->FMargRight;
  FMargBottom = ATextBox->FMargBottom;
  FVertAlign = ATextBox->FVertAlign;
  FFitToText = ATextBox->FFitToText;
  FAdjX1 = ATextBox->FAdjX1;
  FAdjY1 = ATextBox->FAdjY1;
  FAdjX2 = ATextBox->FAdjX2;
  FAdjY2 = ATextBox->FAdjY2;
}

void TQuarnGrTextBox::SetType(TQuarnGrTextBoxType AValue) {
  FType = AValue;
  // A table box has no insets. Going back to another type does not bring the old ones back, so
  // they must be set after the type.
  if (AValue == atbtTable) FMargLeft = FMargTop = FMargRight = FMargBottom = 0;
}

// The four values are fractions of the object's size, measured from its left and top edge: 0, 0,
// 1, 1 makes the whole object the text area.
void TQuarnGrTextBox::SetAdjDimension(double AX1, double AY1, double AX2, double AY2) {
  FAdjX1 = AX1;
  FAdjY1 = AY1;
  FAdjX2 = AX2;
  FAdjY2 = AY2;
}

// The area is drawn in by FHitMarg on each side. The rim left over does not count as text, which
// lets TQuarnGraphicRotate::Hit still catch the object there.
bool TQuarnGrTextBox::Hit(double AX, double AY) const {
  return AX >= FPixX1 + FHitMarg && AX <= FPixX2 - FHitMarg && AY >= FPixY1 + FHitMarg &&
         AY <= FPixY2 - FHitMarg;
}

double TQuarnGrTextBox::HalfStroke() const {
  // The outline's inner half covers the text area whether or not it is drawn.
  if (FGrObj && FGrObj->Type_() > agtLine) return FGrObj->StrokeWeight() / 2;
  return 0;
}

double TQuarnGrTextBox::ObjWidth() const { return FGrObj ? FGrObj->Width() : 0; }
double TQuarnGrTextBox::ObjHeight() const { return FGrObj ? FGrObj->Height() : 0; }

// The inset from the object's edge is the part cut off by the text area, plus the margin, plus
// half the outline. With a width of 200, FAdjX1 of 0.1, a margin of 7.2 and a stroke of 1 this is
// 20 + 7.2 + 0.5 = 27.7.
double TQuarnGrTextBox::RealMargLeft() const { return ObjWidth() * FAdjX1 + FMargLeft + HalfStroke(); }
double TQuarnGrTextBox::RealMargTop() const { return ObjHeight() * FAdjY1 + FMargTop + HalfStroke(); }
double TQuarnGrTextBox::RealMargRight() const {
  // FAdjX2 is measured from the left edge as well, hence the subtraction: 0.9 of a width of 200
  // leaves 200 - 180 = 20 on the right before margin and stroke are added.
  return ObjWidth() - ObjWidth() * FAdjX2 + FMargRight + HalfStroke();
}
double TQuarnGrTextBox::RealMargBottom() const {
  return ObjHeight() - ObjHeight() * FAdjY2 + FMargBottom + HalfStroke();
}
// Becomes negative when the insets together exceed the object's width; the value is not limited
// here.
double TQuarnGrTextBox::TextWidth() const { return ObjWidth() - RealMargLeft() - RealMargRight(); }

// Writes left, top, right, bottom, the order SetMargsAsString reads. The unit is spelled out
// because a bare number would be read back as EMU.
UString TQuarnGrTextBox::MargsAsString() const {
  return GeneralText(FMargLeft) + u"pt," + GeneralText(FMargTop) + u"pt," + GeneralText(FMargRight) + u"pt," +
         GeneralText(FMargBottom) + u"pt";
}

// Sides are filled in the order left, top, right, bottom until the text runs out, and sides not
// reached keep their value. So "0.1in,,2mm" sets 7.2 on the left, the default 3.6 at the top and
// about 5.67 on the right, and leaves the bottom alone.
void TQuarnGrTextBox::SetMargsAsString(UStringView AValue) {
  static constexpr std::array<double, 4> kDefaults{7.2, 3.6, 7.2, 3.6};
  std::array<double*, 4> sides{&FMargLeft, &FMargTop, &FMargRight, &FMargBottom};
  UString rest(AValue);
  for (size_t side = 0; side < sides.size() && !rest.empty(); ++side) {
    UString item = Trim(SplitAtChar(u',', rest));
    size_t n = 0;
    while (n < item.size() && ((item[n] >= u'0' && item[n] <= u'9') || item[n] == u'.')) ++n;
    // NAN marks an item without a readable number, so that an explicit 0 is still told apart from
    // a missing value.
    double value = n > 0 ? XmlStrToFloatDef(UStringView(item).substr(0, n), NAN) : NAN;
    if (!std::isfinite(value)) {
      // The default inset is a length in points already, whatever unit the item names.
      *sides[side] = kDefaults[side];
      continue;
    }
    // Whatever follows the number is the unit, and the result is in points. A missing or unknown
    // unit counts as EMU, 12700 to the point, so a bare "91440" gives 7.2.
    UString unit = LowerCase(Trim(UStringView(item).substr(n)));
    if (unit == u"cm")
      value = value * 72 / 2.54;
    else if (unit == u"mm")
      value = value * 72 / 25.4;
    else if (unit == u"in")
      value = value * 72;
    else if (unit == u"pc")
      value = value * 12;
    else if (unit != u"pt")
      value = value / 12700;  // EMU
    *sides[side] = value;
  }
}

// --- TQuarnGraphicArrow --------------------------------------------------------------------------

void TQuarnGraphicArrow::Assign(const TQuarnGraphicArrow* AArrow) {
  if (!AArrow) return;
  FHead = AArrow->FHead;
  FLength = AArrow->FLength;
  FWidth = AArrow->FWidth;
}

// --- TQuarnGraphicObj --------------------------------------------------------------------------

TQuarnGraphicObj::TQuarnGraphicObj() : FId(NextGraphicId()) {}

TQuarnGraphicObj::~TQuarnGraphicObj() = default;

void TQuarnGraphicObj::Assign(const TQuarnGraphicObj* AGraphicObj) {
  if (!AGraphicObj || AGraphicObj == this) return;
  // The fields are copied directly and not through the setters, because SetWidth and SetHeight
  // would clear the relative sizes. The rotated box comes along ready made, so no Precalc is
  // needed. FId is left out: the target keeps its own identity.
  const TQuarnGraphicObj& s = *AGraphicObj;
  FRotXOffs = s.FRotXOffs;
  FRotYOffs = s.FRotYOffs;
  FRotWidth = s.FRotWidth;
  FRotHeight = s.FRotHeight;
  FEffectLeft = s.FEffectLeft;
  FEffectTop = s.FEffectTop;
  FEffectRight = s.FEffectRight;
  FEffectBottom = s.FEffectBottom;
  FPosLeft = s.FPosLeft;
  FPosTop = s.FPosTop;
  FWidth = s.FWidth;
  FHeight = s.FHeight;
  FPercentLeft = s.FPercentLeft;
  FPercentTop = s.FPercentTop;
  FPercentWidth = s.FPercentWidth;
  FPercentHeight = s.FPercentHeight;
  FOMargLeft = s.FOMargLeft;
  FOMargTop = s.FOMargTop;
  FOMargRight = s.FOMargRight;
  FOMargBottom = s.FOMargBottom;
  FWrap = s.FWrap;
  FHorizPosType = s.FHorizPosType;
  FVertPosType = s.FVertPosType;
  FHorizPos = s.FHorizPos;
  FHorizPosRel = s.FHorizPosRel;
  FVertPosRel = s.FVertPosRel;
  FVertPos = s.FVertPos;
  FWidthRel = s.FWidthRel;
  FHeightRel = s.FHeightRel;
  FLockAnchor = s.FLockAnchor;
  FZIndex = s.FZIndex;
  FWrapText = s.FWrapText;
  FAlign = s.FAlign;
  // AddAdjust fills a list owned by the target, so later changes to one object's values do not
  // reach the other.
  if (s.FAdjust) AddAdjust(*s.FAdjust);
  FEditPoints = s.FEditPoints;
  FEditSyle = s.FEditSyle;
  FURL = s.FURL;
  FTitle = s.FTitle;
  FName = s.FName;
}

// Tests the unturned frame around the rotated object, widened by 5 on each side. Without that
// tolerance an object of no height, such as a level line, could hardly be hit.
bool TQuarnGraphicObj::Hit(double AX, double AY) const {
  return AX >= FPixAbsX - 5 && AX <= FPixAbsX + FPixRotWidth + 5 && AY >= FPixAbsY - 5 &&
         AY <= FPixAbsY + FPixRotHeight + 5;
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicObj::CreateSame(TQuarnShapeType*, TQuarnPicture*) const {
  // A plain object copies as a plain object, so copy routines always have a target to fill.
  return std::make_unique<TQuarnGraphicObj>();
}

void TQuarnGraphicObj::SetWidth(double AValue) {
  FWidth = AValue;
  // A width given outright replaces a relative one, so the percentage must go. SetHeight does the
  // same for its direction.
  FPercentWidth = 0;
  Precalc();
}

void TQuarnGraphicObj::SetHeight(double AValue) {
  FHeight = AValue;
  FPercentHeight = 0;
  Precalc();
}

// The room is stored as given, turned corners included. The rotation's share is taken off when the
// EffectBeyond methods read it, so it does not matter whether the angle is set before or after.
void TQuarnGraphicObj::SetEffectExtent(double ALeft, double ATop, double ARight, double ABottom) {
  // A side that is not a number has no room of its own.
  auto sane = [](double AValue) { return std::isfinite(AValue) ? AValue : 0.0; };
  FEffectLeft = sane(ALeft);
  FEffectTop = sane(ATop);
  FEffectRight = sane(ARight);
  FEffectBottom = sane(ABottom);
}

namespace {

// The room on one side beyond the rotated box, which reaches ARotOffs beyond the object. A file
// that turned the object usually counts the turned corners in the room it names; one that names
// none (0) for a side leaves that side to the rotated box, even where the box is narrower.
double EffectBeyond(double AEffect, double ARotOffs) {
  // Zero must leave early. A 200 by 20 object turned by 90 degrees has a horizontal offset of 10 -
  // 100 = -90, and the subtraction below would make 90 of room out of a side that names none.
  if (AEffect == 0) return 0;
  // With an effect of 10 and an offset of 7 there are 3 left beyond the box; with 5 and 7 the
  // corners already cover it and the result is 0. A negative offset adds to the room.
  const double beyond = AEffect - (std::isfinite(ARotOffs) ? ARotOffs : 0.0);
  return beyond > 0 ? beyond : 0.0;
}

}  // namespace

// The rotated box shares its centre with the object, so left and right use the same horizontal
// offset, and top and bottom the same vertical one.
double TQuarnGraphicObj::EffectBeyondLeft() const { return EffectBeyond(FEffectLeft, FRotXOffs); }
double TQuarnGraphicObj::EffectBeyondTop() const { return EffectBeyond(FEffectTop, FRotYOffs); }
double TQuarnGraphicObj::EffectBeyondRight() const { return EffectBeyond(FEffectRight, FRotXOffs); }
double TQuarnGraphicObj::EffectBeyondBottom() const { return EffectBeyond(FEffectBottom, FRotYOffs); }

void TQuarnGraphicObj::AddAdjust(const TQuarnIntegerList& AAdj) {
  if (!FAdjust) FAdjust = std::make_unique<TQuarnIntegerList>();
  // The list passed in may be the object's own, as in AddAdjust(*FAdjust); there is nothing to
  // copy then.
  if (FAdjust.get() != &AAdj) FAdjust->Assign(AAdj);
}

// Merges by position instead of replacing the list: over the values 1, 2, 3 a parsed list holding
// just 9 gives 9, 2, 3, and parsed values beyond the end are appended.
void TQuarnGraphicObj::UpdateAdjust(UStringView AAdj) {
  TQuarnIntegerList parsed;
  parsed.SetAsString(AAdj);
  if (!FAdjust) FAdjust = std::make_unique<TQuarnIntegerList>();
  for (int32_t i = 0; i < parsed.Count(); ++i) {
    if (i < FAdjust->Count())
      FAdjust->SetItems(i, parsed[i]);
    else
      FAdjust->Add(parsed[i]);
  }
}

TQuarnGrEditPoint TQuarnGraphicObj::GetEditPoint(int32_t AIndex) const {
  // The test comes before the cast, which would turn a negative index into a huge one.
  if (AIndex < 0 || AIndex >= EditPointCount()) ThrowListIndexError(AIndex);
  return FEditPoints[static_cast<size_t>(AIndex)];
}

// --- TQuarnGraphicLine -------------------------------------------------------------------------

void TQuarnGraphicLine::Assign(const TQuarnGraphicObj* AGraphicObj) {
  // The test is repeated in each override because the base version merely returns, and the code
  // after it would go on to read through a null pointer.
  if (!AGraphicObj || AGraphicObj == this) return;
  TQuarnGraphicObj::Assign(AGraphicObj);
  if (AGraphicObj->Type_() == agtUnknown) return;
  // The cast allows copies between different classes: whatever part of the class chain both
  // objects share is taken over, and the rest of the target stays as it was.
  if (const auto* s = dynamic_cast<const TQuarnGraphicLine*>(AGraphicObj)) {
    FStroked = s->FStroked;
    FStrokeWeight = s->FStrokeWeight;
    FStrokeColor = s->FStrokeColor;
    FLineStyle = s->FLineStyle;
    FLineDashStyle = s->FLineDashStyle;
  }
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicLine::CreateSame(TQuarnShapeType*, TQuarnPicture*) const {
  return std::make_unique<TQuarnGraphicLine>();
}

// The stored colour and the TColor form differ by RevRGB, which is applied on reading and on
// writing alike. Code using FStrokeColor directly must keep to the stored byte order.
uint32_t TQuarnGraphicLine::StrokeTColor() const { return RevRGB(FStrokeColor); }
void TQuarnGraphicLine::SetStrokeTColor(uint32_t AValue) { FStrokeColor = RevRGB(AValue); }

// --- TQuarnGraphicRotate -----------------------------------------------------------------------

TQuarnGraphicRotate::TQuarnGraphicRotate() {
  // The full set with crop grips is the starting point; the shape constructor and AddTextBox
  // replace it with smaller ones.
  FEditPoints = QuarnPictureGrips();
  Precalc();
}

TQuarnGraphicRotate::~TQuarnGraphicRotate() = default;

void TQuarnGraphicRotate::Assign(const TQuarnGraphicObj* AGraphicObj) {
  if (!AGraphicObj || AGraphicObj == this) return;
  TQuarnGraphicLine::Assign(AGraphicObj);
  const auto* s = dynamic_cast<const TQuarnGraphicRotate*>(AGraphicObj);
  if (!s) return;
  FAngle = s->FAngle;
  FFillColor = s->FFillColor;
  FFillAlpha = s->FFillAlpha;
  FFilled = s->FFilled;
  FGradient = s->FGradient;
  // The base Assign has already overwritten the grips with those of the source. Both branches
  // therefore end with the size grips, AddTextBox setting them itself, and these include no rotate
  // grip.
  if (s->FTextBox) {
    // An existing box is kept and refilled: the document holding its content refers to it.
    if (FTextBox)
      FEditPoints = QuarnSizeGrips();
    else
      AddTextBox();
    FTextBox->Assign(s->FTextBox.get());
  }
}

bool TQuarnGraphicRotate::Hit(double AX, double AY) const {
  // A point inside the text area belongs to the text, so the object itself is hit just on its rim
  // and in the tolerance around it.
  return TQuarnGraphicObj::Hit(AX, AY) && !(FTextBox && FTextBox->Hit(AX, AY));
}

// Finds the upright box around the turned object. The corners lie at distance r in the directions
// theta and -theta, and the larger reach of the two gives the half width and half height. A 200 by
// 100 object at a quarter turn gets halfW 50 and halfH 100, so offsets of -50 and 50 and a box of
// 100 by 200.
void TQuarnGraphicRotate::Precalc() {
  double hw = FWidth / 2, hh = FHeight / 2;
  double r = std::hypot(hw, hh);
  // Written as a negation so that NaN is caught too. A radius of 0 would be a divisor in the next
  // line.
  if (!(r > 0)) return;
  double theta = std::atan2(hh / r, hw / r);
  double halfW = std::max(r * std::fabs(std::cos(FAngle + theta)), r * std::fabs(std::cos(FAngle - theta)));
  double halfH = std::max(r * std::fabs(std::sin(FAngle + theta)), r * std::fabs(std::sin(FAngle - theta)));
  FRotXOffs = halfW - hw;
  FRotYOffs = halfH - hh;
  FRotWidth = 2 * halfW;
  FRotHeight = 2 * halfH;
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicRotate::CreateSame(TQuarnShapeType*, TQuarnPicture*) const {
  return std::make_unique<TQuarnGraphicRotate>();
}

// Replaces a box that is already there, which ends the life of pointers to the old one. Assign
// therefore calls this only for an object without a box.
TQuarnGrTextBox* TQuarnGraphicRotate::AddTextBox() {
  FTextBox = std::make_unique<TQuarnGrTextBox>(this);
  FEditPoints = QuarnSizeGrips();
  return FTextBox.get();
}

void TQuarnGraphicRotate::SetAngle(double AValue) {
  // The angle is in radians, as the trigonometric functions in Precalc take it.
  FAngle = AValue;
  Precalc();
}

uint32_t TQuarnGraphicRotate::FillTColor() const { return RevRGB(FFillColor); }
void TQuarnGraphicRotate::SetFillTColor(uint32_t AValue) { FFillColor = RevRGB(AValue); }

uint32_t TQuarnGraphicRotate::FillARGB() const {
  // An opacity outside 0..1 (files may carry one) must not spill over into other bytes.
  double alpha = ClampOrZero(std::nearbyint(FFillAlpha * 255), 0.0, 255.0);
  // Alpha goes into the top byte: an opacity of 0.5 is rounded from 127.5 to 128, so the colour
  // 0x123456 becomes 0x80123456. The mask keeps stray high bits of the colour from adding to it.
  return static_cast<uint32_t>(alpha) * 0x1000000u + (FFillColor & 0xFFFFFFu);
}

// --- rectangles, rules, ellipses ---------------------------------------------------------------

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicRectangle::CreateSame(TQuarnShapeType*, TQuarnPicture*) const {
  return std::make_unique<TQuarnGraphicRectangle>();
}

void TQuarnGraphicHorizLine::Assign(const TQuarnGraphicObj* AGraphicObj) {
  if (!AGraphicObj || AGraphicObj == this) return;
  TQuarnGraphicRectangle::Assign(AGraphicObj);
  if (const auto* s = dynamic_cast<const TQuarnGraphicHorizLine*>(AGraphicObj)) {
    FFullWidth = s->FFullWidth;
    FHorizAlign = s->FHorizAlign;
    FPercent = s->FPercent;
  }
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicHorizLine::CreateSame(TQuarnShapeType*, TQuarnPicture*) const {
  return std::make_unique<TQuarnGraphicHorizLine>();
}

// A fraction despite the name: half the width is 0.5, and a value of 50 ends up as 1.
void TQuarnGraphicHorizLine::SetPercent(double AValue) { FPercent = ClampOrZero(AValue, 0.0, 1.0); }

void TQuarnGraphicRoundRect::Assign(const TQuarnGraphicObj* AGraphicObj) {
  if (!AGraphicObj || AGraphicObj == this) return;
  TQuarnGraphicRotate::Assign(AGraphicObj);
  if (const auto* s = dynamic_cast<const TQuarnGraphicRoundRect*>(AGraphicObj)) FArcSize = s->FArcSize;
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicRoundRect::CreateSame(TQuarnShapeType*, TQuarnPicture*) const {
  return std::make_unique<TQuarnGraphicRoundRect>();
}

void TQuarnGraphicRoundRect::SetArcSize(double AValue) { FArcSize = ClampOrZero(AValue, 0.0, 1.0); }

UString TQuarnGraphicRoundRect::StrArcSize() const { return GeneralText(FArcSize * 100) + u"%"; }

void TQuarnGraphicRoundRect::SetStrArcSize(UStringView AValue) {
  // Both size() - 1 and back() below need at least one character.
  if (AValue.empty()) return;
  // Blanks around the number are allowed here: the strict XML parse below would refuse them.
  UString number = Trim(AValue.substr(0, AValue.size() - 1));
  if (AValue.back() == u'%')
    SetArcSize(XmlStrToFloatDef(number, 0) / 100);
  else if (AValue.back() == u'f')
    SetArcSize(XmlStrToFloatDef(number, 0) / 65536);
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicEllipse::CreateSame(TQuarnShapeType*, TQuarnPicture*) const {
  return std::make_unique<TQuarnGraphicEllipse>();
}

// --- TQuarnGraphicShape ------------------------------------------------------------------------

TQuarnGraphicShape::TQuarnGraphicShape(TQuarnShapeType* AShapeType) : FShapeType(AShapeType) {
  if (FShapeType) FShapeType->Use();
  FEditPoints = QuarnShapeGrips();
  // The base constructor has already taken a number for FId, so a shape with id 4 is named "Shape
  // 5".
  FShapeId = u"Shape " + IntToStr(QuarnGraphicObjCounter());
  // Uses up the number just put into the name, so that the next object does not get it as its id.
  // A shape thus takes two numbers.
  NextGraphicId();
}

TQuarnGraphicShape::~TQuarnGraphicShape() {
  if (FShapeType) FShapeType->_Release();
  QuarnReleasePicture(FPicture);
}

void TQuarnGraphicShape::Assign(const TQuarnGraphicObj* AGraphicObj) {
  if (!AGraphicObj || AGraphicObj == this) return;
  TQuarnGraphicRotate::Assign(AGraphicObj);
  const auto* s = dynamic_cast<const TQuarnGraphicShape*>(AGraphicObj);
  if (!s) return;
  // The arrows are dropped first so that an end without an arrow in the source has none in the
  // target either. The shape type is not touched: it is fixed by the constructor.
  FStartArrow.reset();
  FEndArrow.reset();
  FShapeId = s->FShapeId;
  FShapeTitle = s->FShapeTitle;
  FDescription = s->FDescription;
  if (s->FStartArrow) AddStartArrow()->Assign(s->FStartArrow.get());
  if (s->FEndArrow) AddEndArrow()->Assign(s->FEndArrow.get());
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicShape::CreateSame(TQuarnShapeType* AShapeType,
                                                                 TQuarnPicture*) const {
  // With no type from the caller the new shape shares this one's, and its constructor takes a use
  // of its own.
  return std::make_unique<TQuarnGraphicShape>(AShapeType ? AShapeType : FShapeType);
}

TQuarnGraphicArrow* TQuarnGraphicShape::AddStartArrow() {
  // An arrow already there is returned as it is, so repeated calls keep its settings.
  if (!FStartArrow) FStartArrow = std::make_unique<TQuarnGraphicArrow>();
  return FStartArrow.get();
}

TQuarnGraphicArrow* TQuarnGraphicShape::AddEndArrow() {
  if (!FEndArrow) FEndArrow = std::make_unique<TQuarnGraphicArrow>();
  return FEndArrow.get();
}

// Splits "Title: Logo - Description: Red circle" into the title "Logo" and the description "Red
// circle". A text with neither mark becomes the description, but does not replace one that is
// already set.
void TQuarnGraphicShape::SetAlt(UStringView AAlt) {
  static constexpr UStringView kDescription = u" - Description: ";
  static constexpr UStringView kTitle = u"Title: ";
  UStringView rest = AAlt;
  // The description is cut off first; otherwise the title, which runs to the end of the remaining
  // text, would swallow it.
  size_t p = rest.find(kDescription);
  if (p != UStringView::npos) {
    FDescription = UString(rest.substr(p + kDescription.size()));
    rest = rest.substr(0, p);
  }
  p = rest.find(kTitle);
  if (p != UStringView::npos)
    FShapeTitle = UString(rest.substr(p + kTitle.size()));
  else if (FDescription.empty())
    FDescription = UString(rest);  // plain alternative text, as most producers write it
}

void TQuarnGraphicShape::SetPicture(TQuarnPicture* AValue) {
  if (AValue == FPicture) return;
  // Taking the new use first keeps a picture alive that is released and taken again.
  QuarnUsePicture(AValue);
  // The field is switched before the old picture is released, since the release may delete it and
  // FPicture must not point to it then.
  TQuarnPicture* old = FPicture;
  FPicture = AValue;
  QuarnReleasePicture(old);
}

// --- TQuarnGraphicPicture ----------------------------------------------------------------------

TQuarnGraphicPicture::TQuarnGraphicPicture(TQuarnPicture* APicture) : FPicture(APicture) {
  if (FPicture) {
    FWidth = FPicture->Width();
    FHeight = FPicture->Height();
    FPicture->Use();
  }
  FFilled = false;
  FStroked = false;
  // The base constructor ran Precalc before the picture's size was known, so the rotated box has
  // to be worked out again.
  Precalc();
}

TQuarnGraphicPicture::~TQuarnGraphicPicture() { QuarnReleasePicture(FPicture); }

void TQuarnGraphicPicture::Assign(const TQuarnGraphicObj* AGraphicObj) {
  if (!AGraphicObj || AGraphicObj == this) return;
  // This also replaces the size the constructor took from the picture with the size the source is
  // shown at. The picture itself is not copied here; it comes in through the constructor.
  TQuarnGraphicRotate::Assign(AGraphicObj);
  const auto* s = dynamic_cast<const TQuarnGraphicPicture*>(AGraphicObj);
  if (!s) return;
  FState = s->FState;
  FFlipX = s->FFlipX;
  FFlipY = s->FFlipY;
  FCropLeft = s->FCropLeft;
  FCropRight = s->FCropRight;
  FCropTop = s->FCropTop;
  FCropBottom = s->FCropBottom;
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicPicture::CreateSame(TQuarnShapeType*,
                                                                   TQuarnPicture* APicture) const {
  return std::make_unique<TQuarnGraphicPicture>(APicture ? APicture : FPicture);
}

std::unique_ptr<TQuarnGraphicPicture> TQuarnGraphicPicture::Clone() const {
  // Both objects share one picture, each holding its own use. The result is a plain picture
  // object.
  auto copy = std::make_unique<TQuarnGraphicPicture>(FPicture);
  copy->Assign(this);
  return copy;
}

void TQuarnGraphicPicture::ResetAdjustments() {
  FAlpha = 1;
  FContrast = 0;
  FBrightness = 0;
  // Saturation rests at a quarter of its 0..1 range, unlike the signed adjustments, which rest at
  // 0 in the middle of theirs.
  FSaturation = 0.25f;
  FRed = FGreen = FBlue = 0;
  FGrayscale = false;
}

void TQuarnGraphicPicture::Scale(double AScale) {
  if (!FPicture) return;
  // Starts from the picture's own size and not from the present one, so calling it twice with 0.5
  // does not shrink to a quarter. Sizes are rounded to whole numbers.
  FWidth = std::nearbyint(FPicture->Width() * AScale);
  FHeight = std::nearbyint(FPicture->Height() * AScale);
}

void TQuarnGraphicPicture::SetWidthAutoHeight(float AValue) {
  // Without pixels in either direction there is no aspect ratio to keep.
  if (!FPicture || FPicture->Height() < 1 || FPicture->Width() < 1) return;
  float r = static_cast<float>(FPicture->Width()) / static_cast<float>(FPicture->Height());
  // The width must be set first, as the height is worked out from FWidth. A 400 by 200 picture has
  // r = 2, so a width of 300 brings a height of 150. Both setters also clear the relative sizes.
  SetWidth(AValue);
  SetHeight(FWidth / r);
}

void TQuarnGraphicPicture::SetHeightAutoWidth(float AValue) {
  if (!FPicture || FPicture->Height() < 1 || FPicture->Width() < 1) return;
  float r = static_cast<float>(FPicture->Width()) / static_cast<float>(FPicture->Height());
  SetHeight(AValue);
  SetWidth(FHeight * r);
}

// NaN lands on 0 in all these setters, which is the low end for alpha and saturation and the
// middle of the signed ranges.
void TQuarnGraphicPicture::SetAlpha(float AValue) { FAlpha = ClampOrZero(AValue, 0.0f, 1.0f); }
void TQuarnGraphicPicture::SetContrast(float AValue) { FContrast = ClampOrZero(AValue, -1.0f, 1.0f); }
void TQuarnGraphicPicture::SetBrightness(float AValue) { FBrightness = ClampOrZero(AValue, -1.0f, 1.0f); }
void TQuarnGraphicPicture::SetSaturation(float AValue) { FSaturation = ClampOrZero(AValue, 0.0f, 1.0f); }
void TQuarnGraphicPicture::SetRed(float AValue) { FRed = ClampOrZero(AValue, -1.0f, 1.0f); }
void TQuarnGraphicPicture::SetGreen(float AValue) { FGreen = ClampOrZero(AValue, -1.0f, 1.0f); }
void TQuarnGraphicPicture::SetBlue(float AValue) { FBlue = ClampOrZero(AValue, -1.0f, 1.0f); }

// --- TQuarnGraphicBarcode ----------------------------------------------------------------------

TQuarnGraphicBarcode::TQuarnGraphicBarcode(TQuarnGraphicBMPCanvas* ACanvas, TQuarnBarcodeType AType)
    : TQuarnGraphicPicture(ACanvas), FBarcodeType(AType == abctUnknown ? abctEAN13 : AType) {
  FFillColor = 0;
}

void TQuarnGraphicBarcode::Assign(const TQuarnGraphicObj* AGraphicObj) {
  if (!AGraphicObj || AGraphicObj == this) return;
  TQuarnGraphicPicture::Assign(AGraphicObj);
  if (const auto* s = dynamic_cast<const TQuarnGraphicBarcode*>(AGraphicObj)) {
    FBarcodeType = s->FBarcodeType;
    FText = s->FText;
    FFontsize = s->FFontsize;
  }
}

TQuarnGraphicBMPCanvas* TQuarnGraphicBarcode::Canvas() const {
  // Null when there is no picture or it is not a canvas, so callers have to test the result.
  return dynamic_cast<TQuarnGraphicBMPCanvas*>(FPicture);
}

// Who owns the result depends on the source: a copy made in a store is held by that store, while
// one made without a store has no owner or use yet. The barcode built around it in CreateSame
// takes that first use, and QuarnReleasePicture frees it after the last.
TQuarnGraphicBMPCanvas* TQuarnGraphicBarcode::CopyCanvas() const {
  TQuarnGraphicBMPCanvas* source = Canvas();
  if (!source) return nullptr;
  TQuarnPictures* store = source->Owner();
  bool stored = store && store->Find(source) >= 0;
  if (stored) {
    // An empty id name makes Assign pick a free "Picture<n>" of the store.
    TQuarnGraphicBMPCanvas* copy = store->AddCanvas(u"", source->Width(), source->Height());
    copy->Assign(source);
    // Assign brings the source's file name along; two pictures of one store must not share it.
    copy->SetOrigType(copy->OrigType());
    return copy;
  }
  auto copy = std::make_unique<TQuarnGraphicBMPCanvas>(nullptr, source->Width(), source->Height());
  copy->Assign(source);
  return copy.release();
}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicBarcode::CreateSame(TQuarnShapeType*,
                                                                   TQuarnPicture* APicture) const {
  // Two barcodes drawing into one canvas would overwrite each other's bars: a copy gets its own.
  TQuarnGraphicBMPCanvas* canvas = dynamic_cast<TQuarnGraphicBMPCanvas*>(APicture);
  // A picture from the caller that is not a canvas is passed over like a missing one, since bars
  // can be drawn only into a canvas.
  if (!canvas) canvas = CopyCanvas();
  return std::make_unique<TQuarnGraphicBarcode>(canvas, FBarcodeType);
}

void TQuarnGraphicBarcode::SetText(const UString& AText) {
  // An empty text is ignored and the barcode keeps the one it has.
  if (!AText.empty()) FText = AText;
}

// Must run before the canvas is written out: drawing changes the bitmap, and this brings the
// encoded bytes in OrigData up to date with it.
void TQuarnGraphicBarcode::BeforeSave() {
  TQuarnGraphicBMPCanvas* canvas = Canvas();
  if (!canvas) return;
  // Cleared first: a smaller bitmap than the one saved last time must not leave old bytes behind.
  canvas->OrigData().Clear();
  canvas->Bitmap()->SaveToStream(canvas->OrigData(), aptUnknown);
  // Saving leaves the position at the end, and a reader continuing from there would find nothing.
  canvas->OrigData().SetPosition(0);
}

// --- floats beside the text ----------------------------------------------------------------------

namespace {
// Positions from a file are kept finite and within some kilometres; anything else is damage.
double FloatLength(double AValue) { return std::isfinite(AValue) ? std::clamp(AValue, -1e6, 1e6) : 0.0; }
}  // namespace

// Returns the float's left edge in points from the column's left edge, negative when it reaches
// into the left margin. First the reference area is found as a start and a width, then the
// position is applied within it. With margins of 72, a column of 450 and a page of 594, an object
// 100 wide aligned right on the page stands at -72 + 594 - 100 = 422.
double QuarnFloatLeftInColumn(const TQuarnGraphicObj& AGr, const TQuarnFloatFrame& AFrame) {
  const double col = std::max(0.0, FloatLength(AFrame.Column));
  const double ml = std::max(0.0, FloatLength(AFrame.MargLeft)),
               mr = std::max(0.0, FloatLength(AFrame.MargRight));
  // Without a page width the page is put together from the column and its margins, so page and
  // margin references still work.
  const double pw = AFrame.PageWidth > 0 ? FloatLength(AFrame.PageWidth) : ml + col + mr;
  const double w = FloatLength(AGr.Width());
  // The reference area: where it starts, from the column's left edge, and how wide it is.
  double start = 0, len = col;
  switch (AGr.HorizPosRel()) {
    case agohprMargin:
    case agohprColumn:
      break;
    case agohprCharacter:
      // The anchoring character, taken at the column's start: aligned on it, not in an area.
      len = 0;
      break;
    case agohprPage:
      start = -ml, len = pw;
      break;
    // Inside counts as left and outside as right, here as in the alignments below; which side of a
    // spread the page is on plays no part.
    case agohprLeftMargin:
    case agohprInsideMargin:
      start = -ml, len = ml;
      break;
    case agohprRightMargin:
    case agohprOutsideMargin:
      // The right margin begins at the page's right edge less its width, shifted by the left
      // margin to column terms: 594 - 72 - 72 = 450, just where the column ends.
      start = pw - mr - ml, len = mr;
      break;
  }
  // Aligned in a cell, an object wider than the cell keeps to its left edge.
  const double low = AFrame.Cell ? 0.0 : -1e6;
  switch (AGr.HorizPosType()) {
    case agoptAlignment:
      // In a cell 100 wide, an object of 140 would be centred at -20 and is held at 0. Outside
      // cells the lower limit is far out, so the -20 stands and the object sticks out on both
      // sides.
      switch (AGr.HorizPos()) {
        case agohpLeft:
        case agohpInside:
          return start;
        case agohpCenter:
          return std::max(low, start + (len - w) / 2);
        case agohpRight:
        case agohpOutside:
          return std::max(low, start + len - w);
        // An alignment that names no edge is treated as a plain offset after the inner switch.
        case agohpAbsolute:
          break;
      }
      return start + FloatLength(AGr.PosLeft());
    case agoptAbsolute:
      return start + FloatLength(AGr.PosLeft());
    case agoptPercent:
      // The percentage is a fraction of the reference width: 0.25 of a 450 wide column is 112.5.
      return start + len * FloatLength(AGr.PercentLeft());
  }
  // Reached only with a position type outside the enumeration, as each of its values returns
  // above.
  return 0;
}

double QuarnSideFloatLeft(const TQuarnGraphicObj& AGr, const TQuarnFloatFrame& AFrame) {
  const double col = std::max(0.0, FloatLength(AFrame.Column));
  const double w = FloatLength(AGr.Width());
  const double x = QuarnFloatLeftInColumn(AGr, AFrame);
  // Half a point either way is the middle: a centred float stays centred whichever side it names.
  const double middle = x + w / 2;
  // A file that names the side for the text has settled where the float stands, so its position is
  // kept even in the other half of the column.
  if (AGr.WrapText() != agowtAuto) return x;
  // A float whose middle lies in the wrong half goes to the edge its wrap keeps it to. In a column
  // of 450, one 100 wide at 300 has its middle at 350 and moves to 0 for a left wrap; at 50 its
  // middle is 100 and a right wrap moves it to 350.
  if (AGr.Wrap() == agow_ParaLeft && middle > col / 2 + 0.5) return 0;
  if (AGr.Wrap() == agow_ParaRight && middle < col / 2 - 0.5) return col - w;
  return x;
}

double QuarnSideFloatTop(const TQuarnGraphicObj& AGr) {
  // Only offsets from the paragraph or its line can be applied beside the text; for the other
  // references the float starts level with it.
  if (AGr.VertPosRel() != agovprParagraph && AGr.VertPosRel() != agovprLine) return 0;
  // An alignment that names no edge carries an offset too, just as in the horizontal direction.
  // Real alignments and percentages give 0.
  const bool offset = AGr.VertPosType() == agoptAbsolute ||
                      (AGr.VertPosType() == agoptAlignment && AGr.VertPos() == agovpAbsolute);
  return offset ? FloatLength(AGr.PosTop()) : 0;
}

}  // namespace quarn
