#include "schema/drawing/drawing_facades.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "base/hsl.h"
#include "schema/drawing/blips.h"
#include "schema/drawing/text_runs.h"

namespace quarn {

const std::array<uint32_t, 13> Xc12DefColorScheme = {
    0xFFFFFF,  // Lt1
    0x000000,  // Dk1
    0xEEECE1,  // Lt2
    0x1F497D,  // Dk2
    0x4F81BD,  // Accent1
    0xC0504D,  // Accent2
    0x9BBB59,  // Accent3
    0x8064A2,  // Accent4
    0x4BACC6,  // Accent5
    0xF79646,  // Accent6
    0x0000FF,  // HLink
    0x800080,  // FolHLink
    0x7F7F7F,  // ExtList
};

namespace {

constexpr double kEmuPerPoint = 12700;
constexpr double kPercent = 100000;          // thousandths of a percent
constexpr double kAngle = 60000;             // 60000ths of a degree
constexpr double kFontSize = 100;            // hundredths of a point
constexpr int32_t kMaxLineWidth = 20116800;  // the schema's largest outline (1584 pt)

// value * scale to the nearest integer, kept inside 32 bits; NaN gives 0.
int32_t Scaled(double value, double scale) {
  double r = std::nearbyint(value * scale);
  if (std::isnan(r)) return 0;
  return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// A stored integer over its scale; "not set" reads 0.
double Unscaled(int32_t stored, double scale) { return stored == KIV_NOTSET_INT ? 0 : stored / scale; }

double Clamp(double value, double low, double high) {
  return std::isnan(value) ? low : std::clamp(value, low, high);
}

[[noreturn]] void Fail(const char* text) { throw Exception(text); }

}  // namespace

uint32_t DrawingHSLToRGB(int32_t AHue, int32_t ASat, int32_t ALum) {
  constexpr int64_t kTurn = 360 * 60000;
  double h = static_cast<double>(((int64_t(AHue) % kTurn) + kTurn) % kTurn) / kTurn;
  double s = std::clamp(ASat, 0, 100000) / kPercent;
  double l = std::clamp(ALum, 0, 100000) / kPercent;
  return HSLFractionsToRGB(h, s, l);
}

// --- colours ---------------------------------------------------------------------------------

TXLSDrwColor::TXLSDrwColor(TEG_ColorChoice* AColor) : FColor(AColor) {
  if (!FColor->A_ScrgbClr() && !FColor->A_SrgbClr() && !FColor->A_HslClr() && !FColor->A_PrstClr() &&
      !FColor->A_SchemeClr() && !FColor->A_SysClr())
    FColor->Create_SchemeClr()->SetVal(stscvAccent1);
}

TXLSDrwXMLColorType TXLSDrwColor::XMLColorType() {
  if (FColor->A_ScrgbClr()) return xdxctCRGB;
  if (FColor->A_SrgbClr()) return xdxctRGB;
  if (FColor->A_HslClr()) return xdxctHSL;
  if (FColor->A_PrstClr()) return xdxctPreset;
  if (FColor->A_SchemeClr()) return xdxctScheme;
  if (FColor->A_SysClr()) return xdxctSystem;
  // Emptied by code since the facade was made: the facade's default again.
  FColor->Create_SchemeClr()->SetVal(stscvAccent1);
  return xdxctScheme;
}

TXLSDrwColorType TXLSDrwColor::ColorType() {
  switch (XMLColorType()) {
    case xdxctRGB:
    case xdxctCRGB:
      return xdctRGB;
    case xdxctHSL:
      return xdctHSL;
    case xdxctPreset:
      return xdctPreset;
    case xdxctSystem:
      return xdctSystem;
    case xdxctScheme:
      break;
  }
  return xdctScheme;
}

TEG_ColorTransform* TXLSDrwColor::Transforms() {
  switch (XMLColorType()) {
    case xdxctCRGB:
      return FColor->A_ScrgbClr()->A_EG_ColorTransform();
    case xdxctRGB:
      return FColor->A_SrgbClr()->A_EG_ColorTransform();
    case xdxctHSL:
      return FColor->A_HslClr()->A_EG_ColorTransform();
    case xdxctPreset:
      return FColor->A_PrstClr()->A_EG_ColorTransform();
    case xdxctSystem:
      return FColor->A_SysClr()->A_EG_ColorTransform();
    case xdxctScheme:
      break;
  }
  return FColor->A_SchemeClr()->A_EG_ColorTransform();
}

uint32_t TXLSDrwColor::AsRGB() {
  switch (XMLColorType()) {
    case xdxctRGB:
      return FColor->A_SrgbClr()->Val() & 0xFFFFFF;
    case xdxctCRGB:
      return static_cast<uint32_t>(FColor->A_ScrgbClr()->GetRGB()) & 0xFFFFFF;
    case xdxctHSL: {
      TCT_HslColor* hsl = FColor->A_HslClr();
      return DrawingHSLToRGB(hsl->Hue(), hsl->Sat(), hsl->Lum());
    }
    case xdxctPreset:
      return 0xFFFFFF;
    case xdxctSystem:
      return 0;
    case xdxctScheme:
      break;
  }
  switch (FColor->A_SchemeClr()->Val()) {
    case stscvAccent1:
    case stscvAccent2:
    case stscvAccent3:
    case stscvAccent4:
    case stscvAccent5:
    case stscvAccent6:
    case stscvHlink:
    case stscvFolHlink:
      return Xc12DefColorScheme[cscAccent1 + (FColor->A_SchemeClr()->Val() - stscvAccent1)];
    case stscvDk1:
      return Xc12DefColorScheme[cscDk1];
    case stscvLt1:
      return Xc12DefColorScheme[cscLt1];
    case stscvDk2:
      return Xc12DefColorScheme[cscDk2];
    case stscvLt2:
      return Xc12DefColorScheme[cscLt2];
    default:
      return 0xFFFFFF;  // bg1, tx1, bg2, tx2, phClr and an unset value
  }
}

void TXLSDrwColor::SetAsRGB(uint32_t AValue) { FColor->Create_SrgbClr()->SetVal(AValue & 0xFFFFFF); }

uint32_t TXLSDrwColor::AsARGB() {
  uint32_t alpha = static_cast<uint32_t>(std::nearbyint(Transparency() * 255));
  return (alpha << 24) | AsRGB();
}

void TXLSDrwColor::SetAsARGB(uint32_t AValue) {
  SetTransparency((AValue >> 24) / 255.0);
  if (FColor->A_SrgbClr())
    FColor->A_SrgbClr()->SetVal(AValue & 0xFFFFFF);
  else if (FColor->A_ScrgbClr())
    FColor->A_ScrgbClr()->SetRGB(AValue & 0xFFFFFF);
}

uint32_t TXLSDrwColor::AsHSL() {
  if (XMLColorType() != xdxctHSL) Fail("Color is not HSL");
  return static_cast<uint32_t>(FColor->A_HslClr()->GetHSL());
}

void TXLSDrwColor::SetAsHSL(uint32_t AValue) { FColor->Create_HslClr()->SetHSL(AValue); }

TST_SystemColorVal TXLSDrwColor::AsSystem() {
  if (XMLColorType() != xdxctSystem) Fail("Color is not System");
  return static_cast<TST_SystemColorVal>(FColor->A_SysClr()->Val());
}

void TXLSDrwColor::SetAsSystem(TST_SystemColorVal AValue) { FColor->Create_SysClr()->SetVal(AValue); }

TST_SchemeColorVal TXLSDrwColor::AsScheme() {
  if (XMLColorType() != xdxctScheme) Fail("Color is not Scheme");
  return static_cast<TST_SchemeColorVal>(FColor->A_SchemeClr()->Val());
}

void TXLSDrwColor::SetAsScheme(TST_SchemeColorVal AValue) { FColor->Create_SchemeClr()->SetVal(AValue); }

TST_PresetColorVal TXLSDrwColor::AsPreset() {
  if (XMLColorType() != xdxctPreset) Fail("Color is not Preset");
  return static_cast<TST_PresetColorVal>(FColor->A_PrstClr()->Val());
}

void TXLSDrwColor::SetAsPreset(TST_PresetColorVal AValue) { FColor->Create_PrstClr()->SetVal(AValue); }

double TXLSDrwColor::Transparency() {
  TEG_ColorTransform* t = Transforms();
  if (t->Find(u"alpha") < 0) return 0;
  return Clamp(t->GetAsInteger(u"alpha") / kPercent, 0, 1);
}

void TXLSDrwColor::SetTransparency(double AValue) {
  int32_t stored = Scaled(Clamp(AValue, 0, 1), kPercent);
  if (stored == 0)
    Transforms()->Remove(u"alpha");
  else
    Transforms()->SetAsInteger(u"alpha", stored);
}

// --- solid fills and gradients -----------------------------------------------------------------

TXLSDrwFillSolid::TXLSDrwFillSolid(TCT_SolidColorFillProperties* AFill)
    : FColor(std::make_unique<TXLSDrwColor>(AFill->A_EG_ColorChoice())) {}

TXLSDrwFillGradientStop::TXLSDrwFillGradientStop(TCT_GradientStop* AStop)
    : FStop(AStop), FColor(std::make_unique<TXLSDrwColor>(AStop->A_EG_ColorChoice())) {}

double TXLSDrwFillGradientStop::StopPosition() const { return Clamp(Unscaled(FStop->Pos(), kPercent), 0, 1); }

void TXLSDrwFillGradientStop::SetStopPosition(double AValue) {
  FStop->SetPos(Scaled(Clamp(AValue, 0, 1), kPercent));
}

TXLSDrwFillGradientStops::TXLSDrwFillGradientStops(TCT_GradientStopList* AList) : FList(AList) {
  TKIVList<TCT_GradientStop>* gs = FList->A_Gs();
  if (gs->Count() < 2) {
    Clear();
    return;
  }
  for (int32_t i = 0; i < gs->Count(); ++i)
    FItems.push_back(std::make_unique<TXLSDrwFillGradientStop>(gs->Items(i)));
}

TXLSDrwFillGradientStop* TXLSDrwFillGradientStops::Add() {
  FItems.push_back(std::make_unique<TXLSDrwFillGradientStop>(FList->Create_A_Gs()));
  return FItems.back().get();
}

void TXLSDrwFillGradientStops::Remove(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  // The facade first: it holds a pointer into the schema item.
  FItems.erase(FItems.begin() + AIndex);
  FList->A_Gs()->Delete(AIndex);
}

void TXLSDrwFillGradientStops::Clear() {
  FItems.clear();
  FList->A_Gs()->Clear();
  SetDefault();
}

TXLSDrwFillGradientStop* TXLSDrwFillGradientStops::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)].get();
}

void TXLSDrwFillGradientStops::SetDefault() {
  static constexpr double kPositions[] = {0, 0.5, 1};
  static constexpr int32_t kTints[] = {66000, 44500, 23500};
  for (int32_t i = 0; i < 3; ++i) {
    TXLSDrwFillGradientStop* stop = Add();
    stop->SetStopPosition(kPositions[i]);
    // The stop's colour is the facade's default (scheme accent1).
    TEG_ColorTransform* t = stop->Schema()->A_EG_ColorChoice()->A_SchemeClr()->A_EG_ColorTransform();
    t->SetAsInteger(u"tint", kTints[i]);
    t->SetAsInteger(u"satMod", 160000);
  }
}

namespace {

struct TDirectionRects {
  TXLSDrwGradientFillDirection Direction;
  int32_t Fill[4];  // l, r, t, b
  int32_t Tile[4];
};

// In the order a read compares them.
constexpr TDirectionRects kDirections[] = {
    {xdgfdTopLeft, {100000, 0, 100000, 0}, {0, -100000, 0, -100000}},
    {xdgfdTopRight, {0, 100000, 100000, 0}, {-100000, 0, 0, -100000}},
    {xdgfdBottomLeft, {0, 100000, 0, 100000}, {-100000, 0, -100000, 0}},
    {xdgfdBottomRight, {100000, 0, 0, 100000}, {0, -100000, -100000, 0}},
    {xdgfdCentre, {50000, 50000, 50000, 50000}, {0, 0, 0, 0}},
};

}  // namespace

TXLSDrwFillGradient::TXLSDrwFillGradient(TCT_GradientFillProperties* AFill)
    : FFill(AFill), FStops(std::make_unique<TXLSDrwFillGradientStops>(AFill->Create_GsLst())) {}

TXLSDrwGradientFillType TXLSDrwFillGradient::GradientType() {
  TEG_ShadeProperties* shade = FFill->A_EG_ShadeProperties();
  if (shade->A_Lin()) return xdgftLinear;
  if (TCT_PathShadeProperties* path = shade->A_Path()) {
    switch (path->Path()) {
      case stpstCircle:
        return xdgftRadial;
      case stpstRect:
        return xdgftRectangular;
      default:
        return xdgftPath;
    }
  }
  shade->Create_Lin();
  return xdgftLinear;
}

void TXLSDrwFillGradient::SetGradientType(TXLSDrwGradientFillType AValue) {
  if (AValue == GradientType()) return;
  TEG_ShadeProperties* shade = FFill->A_EG_ShadeProperties();
  shade->Clear();
  switch (AValue) {
    case xdgftLinear:
      FFill->Free_TileRect();
      shade->Create_Lin();
      break;
    case xdgftRadial:
      shade->Create_Path()->SetPath(stpstCircle);
      break;
    case xdgftRectangular:
      shade->Create_Path()->SetPath(stpstRect);
      break;
    case xdgftPath:
      shade->Create_Path()->SetPath(stpstShape);
      break;
  }
}

TXLSDrwGradientFillDirection TXLSDrwFillGradient::Direction() {
  TCT_PathShadeProperties* path = FFill->A_EG_ShadeProperties()->A_Path();
  if (!path || (path->Path() != stpstCircle && path->Path() != stpstRect) || !path->A_FillToRect())
    return xdgfdNone;
  TCT_RelativeRect* fill = path->A_FillToRect();
  TCT_RelativeRect* tile = FFill->A_TileRect();
  for (const TDirectionRects& d : kDirections) {
    bool tileMatches = tile ? tile->Equal(d.Tile[0], d.Tile[1], d.Tile[2], d.Tile[3])
                            : d.Tile[0] == 0 && d.Tile[1] == 0 && d.Tile[2] == 0 && d.Tile[3] == 0;
    if (fill->Equal(d.Fill[0], d.Fill[1], d.Fill[2], d.Fill[3]) && tileMatches) return d.Direction;
  }
  return xdgfdNone;
}

void TXLSDrwFillGradient::SetDirection(TXLSDrwGradientFillDirection AValue) {
  TXLSDrwGradientFillType type = GradientType();
  if (type == xdgftLinear) {
    static constexpr double kAngles[] = {0, 0, 45, 135, 315, 225};  // by direction
    if (AValue == xdgfdNone) return;
    FFill->A_EG_ShadeProperties()->Create_Lin();
    SetAngle(kAngles[AValue]);
    return;
  }
  if (type == xdgftPath) return;
  // Radial and rectangular: the path keeps its kind, so "none" leaves a gradient of the same
  // type without a focus rather than turning it linear.
  TEG_ShadeProperties* shade = FFill->A_EG_ShadeProperties();
  shade->Clear();
  TCT_PathShadeProperties* path = shade->Create_Path();
  path->SetPath(type == xdgftRadial ? stpstCircle : stpstRect);
  if (AValue == xdgfdNone) {
    FFill->Free_TileRect();
    return;
  }
  for (const TDirectionRects& d : kDirections) {
    if (d.Direction != AValue) continue;
    path->Create_FillToRect()->SetValues(d.Fill[0], d.Fill[1], d.Fill[2], d.Fill[3]);
    if (AValue == xdgfdCentre)
      FFill->Free_TileRect();
    else
      FFill->Create_TileRect()->SetValues(d.Tile[0], d.Tile[1], d.Tile[2], d.Tile[3]);
  }
}

double TXLSDrwFillGradient::Angle() {
  TCT_LinearShadeProperties* lin = FFill->A_EG_ShadeProperties()->A_Lin();
  return lin ? Unscaled(lin->Ang(), kAngle) : 0;
}

void TXLSDrwFillGradient::SetAngle(double AValue) {
  TCT_LinearShadeProperties* lin = FFill->A_EG_ShadeProperties()->A_Lin();
  if (!lin) return;
  double degrees = std::isnan(AValue) || std::isinf(AValue) ? 0 : std::fmod(AValue, 360);
  if (degrees < 0) degrees += 360;
  lin->SetAng(Scaled(degrees, kAngle) % (360 * 60000));
}

bool TXLSDrwFillGradient::RotateWithShape() const { return FFill->RotWithShape() == 1; }

void TXLSDrwFillGradient::SetRotateWithShape(bool AValue) { FFill->SetRotWithShape(AValue ? 1 : 0); }

// --- picture fills ------------------------------------------------------------------------------

double TXLSDrwFillPictTileOpts::OffsetX() const { return Unscaled(FTile->Tx(), kEmuPerPoint); }
void TXLSDrwFillPictTileOpts::SetOffsetX(double AValue) { FTile->SetTx(Scaled(AValue, kEmuPerPoint)); }
double TXLSDrwFillPictTileOpts::OffsetY() const { return Unscaled(FTile->Ty(), kEmuPerPoint); }
void TXLSDrwFillPictTileOpts::SetOffsetY(double AValue) { FTile->SetTy(Scaled(AValue, kEmuPerPoint)); }
double TXLSDrwFillPictTileOpts::ScaleX() const { return Unscaled(FTile->Sx(), kPercent); }
void TXLSDrwFillPictTileOpts::SetScaleX(double AValue) { FTile->SetSx(Scaled(AValue, kPercent)); }
double TXLSDrwFillPictTileOpts::ScaleY() const { return Unscaled(FTile->Sy(), kPercent); }
void TXLSDrwFillPictTileOpts::SetScaleY(double AValue) { FTile->SetSy(Scaled(AValue, kPercent)); }

void TXLSDrwFillPictTileOpts::SetScale(double AValue) {
  SetScaleX(AValue);
  SetScaleY(AValue);
}

TST_RectAlignment TXLSDrwFillPictTileOpts::Alignment() const {
  return static_cast<TST_RectAlignment>(FTile->Algn());
}
void TXLSDrwFillPictTileOpts::SetAlignment(TST_RectAlignment AValue) { FTile->SetAlgn(AValue); }

TXLSDrwMirrorType TXLSDrwFillPictTileOpts::MirrorType() const {
  switch (FTile->Flip()) {
    case sttfmX:
      return xdmtHorizontal;
    case sttfmY:
      return xdmtVertical;
    case sttfmXy:
      return xdmtBoth;
    default:
      return xdmtNone;
  }
}

void TXLSDrwFillPictTileOpts::SetMirrorType(TXLSDrwMirrorType AValue) {
  static constexpr TST_TileFlipMode kFlips[] = {sttfmNone, sttfmX, sttfmY, sttfmXy};
  FTile->SetFlip(kFlips[AValue]);
}

TCT_RelativeRect* TXLSDrwFillPictStretchOpts::Rect() const { return FStretch->Create_A_FillRect(); }
double TXLSDrwFillPictStretchOpts::OffsetLeft() const {
  return FStretch->A_FillRect() ? Unscaled(FStretch->A_FillRect()->L(), kPercent) : 0;
}
void TXLSDrwFillPictStretchOpts::SetOffsetLeft(double AValue) { Rect()->SetL(Scaled(AValue, kPercent)); }
double TXLSDrwFillPictStretchOpts::OffsetRight() const {
  return FStretch->A_FillRect() ? Unscaled(FStretch->A_FillRect()->R(), kPercent) : 0;
}
void TXLSDrwFillPictStretchOpts::SetOffsetRight(double AValue) { Rect()->SetR(Scaled(AValue, kPercent)); }
double TXLSDrwFillPictStretchOpts::OffsetTop() const {
  return FStretch->A_FillRect() ? Unscaled(FStretch->A_FillRect()->T(), kPercent) : 0;
}
void TXLSDrwFillPictStretchOpts::SetOffsetTop(double AValue) { Rect()->SetT(Scaled(AValue, kPercent)); }
double TXLSDrwFillPictStretchOpts::OffsetBottom() const {
  return FStretch->A_FillRect() ? Unscaled(FStretch->A_FillRect()->B(), kPercent) : 0;
}
void TXLSDrwFillPictStretchOpts::SetOffsetBottom(double AValue) { Rect()->SetB(Scaled(AValue, kPercent)); }

namespace {

// The fill's blip, made when absent (the schema's accessor always makes a new one).
TCT_Blip* BlipOf(TCT_BlipFillProperties* fill) {
  return fill->A_Blip() ? fill->A_Blip() : fill->Create_Blip();
}

}  // namespace

TXLSDrwFillPicture::TXLSDrwFillPicture(TCT_BlipFillProperties* AFill) : FFill(AFill) {
  TEG_FillModeProperties* mode = FFill->A_EG_FillModeProperties();
  if (mode->A_Stretch())
    FStretchOpts = std::make_unique<TXLSDrwFillPictStretchOpts>(mode->A_Stretch());
  else
    FTileOpts = std::make_unique<TXLSDrwFillPictTileOpts>(mode->Create_Tile());
}

void TXLSDrwFillPicture::SetTilePicture(bool AValue) {
  if (AValue == TilePicture()) return;
  TEG_FillModeProperties* mode = FFill->A_EG_FillModeProperties();
  // The facades go before the schema objects they point into.
  FTileOpts.reset();
  FStretchOpts.reset();
  if (AValue)
    FTileOpts = std::make_unique<TXLSDrwFillPictTileOpts>(mode->Create_Tile());
  else
    FStretchOpts = std::make_unique<TXLSDrwFillPictStretchOpts>(mode->Create_Stretch());
}

bool TXLSDrwFillPicture::RorateWithShape() const { return FFill->RotWithShape() == 1; }
void TXLSDrwFillPicture::SetRorateWithShape(bool AValue) { FFill->SetRotWithShape(AValue ? 1 : 0); }

double TXLSDrwFillPicture::Transparency() const {
  TCT_Blip* blip = FFill->A_Blip();
  if (!blip || !blip->A_AlphaModFix()) return 0;
  return Clamp(Unscaled(blip->A_AlphaModFix()->Amt(), kPercent), 0, 1);
}

void TXLSDrwFillPicture::SetTransparency(double AValue) {
  int32_t stored = Scaled(Clamp(AValue, 0, 1), kPercent);
  if (stored == 0) {
    if (FFill->A_Blip()) FFill->A_Blip()->Free_AlphaModFix();
    return;
  }
  BlipOf(FFill)->Create_AlphaModFix()->SetAmt(stored);
}

double TXLSDrwFillPicture::Brightness() const {
  TCT_Blip* blip = FFill->A_Blip();
  return blip && blip->A_Lum() ? Clamp(Unscaled(blip->A_Lum()->Bright(), kPercent), -1, 1) : 0;
}

double TXLSDrwFillPicture::Contrast() const {
  TCT_Blip* blip = FFill->A_Blip();
  return blip && blip->A_Lum() ? Clamp(Unscaled(blip->A_Lum()->Contrast(), kPercent), -1, 1) : 0;
}

void TXLSDrwFillPicture::SetBrightness(double AValue) { SetLum(true, AValue); }
void TXLSDrwFillPicture::SetContrast(double AValue) { SetLum(false, AValue); }

void TXLSDrwFillPicture::SetLum(bool ABright, double AValue) {
  TCT_LuminanceEffect* lum = BlipOf(FFill)->Create_Lum();
  int32_t stored = Scaled(Clamp(AValue, -1, 1), kPercent);
  if (ABright)
    lum->SetBright(stored);
  else
    lum->SetContrast(stored);
  auto zero = [](int32_t v) { return v == 0 || v == KIV_NOTSET_INT; };
  if (zero(lum->Bright()) && zero(lum->Contrast())) FFill->A_Blip()->Free_Lum();
}

int32_t TXLSDrwFillPicture::LoadPicture(const UString& /*APictureName*/) { return 0; }

// --- fill choices -------------------------------------------------------------------------------

namespace {

// The facade of the member a fill group holds; a group holding nothing gets a:noFill, one
// holding a kind the facades do not model (pattern, group fill) keeps it untouched.
template <class TGroup>
std::unique_ptr<TXLSDrwFill> FacadeOfGroup(TGroup* group, bool pictures, bool hasOtherKind) {
  if (group->A_SolidFill()) return std::make_unique<TXLSDrwFillSolid>(group->A_SolidFill());
  if (group->A_GradFill()) return std::make_unique<TXLSDrwFillGradient>(group->A_GradFill());
  if constexpr (requires { group->A_BlipFill(); }) {
    if (pictures && group->A_BlipFill()) return std::make_unique<TXLSDrwFillPicture>(group->A_BlipFill());
  }
  if (group->A_NoFill()) return std::make_unique<TXLSDrwFillNone>(group->A_NoFill());
  if (hasOtherKind) return std::make_unique<TXLSDrwFillNone>(nullptr);
  return std::make_unique<TXLSDrwFillNone>(group->Create_NoFill());
}

template <class TGroup>
std::unique_ptr<TXLSDrwFill> MakeFill(TGroup* group, TXLSDrwFillType type) {
  switch (type) {
    case xdftSolid:
      return std::make_unique<TXLSDrwFillSolid>(group->Create_SolidFill());
    case xdftGradient:
      return std::make_unique<TXLSDrwFillGradient>(group->Create_GradFill());
    case xdftPicture:
      if constexpr (requires { group->Create_BlipFill(); })
        return std::make_unique<TXLSDrwFillPicture>(group->Create_BlipFill());
      break;
    case xdftNone:
      break;
  }
  return std::make_unique<TXLSDrwFillNone>(group->Create_NoFill());
}

template <class T>
T* FillAs(TXLSDrwFill* fill, TXLSDrwFillType type, const char* error) {
  if (fill->FillType() != type) Fail(error);
  return static_cast<T*>(fill);
}

}  // namespace

TXLSDrwFillChoice::TXLSDrwFillChoice(TEG_FillProperties* AFill)
    : FGroup(AFill), FFill(FacadeOfGroup(AFill, true, AFill->A_PattFill() || AFill->A_GrpFill())) {}

void TXLSDrwFillChoice::SetFillType(TXLSDrwFillType AValue) {
  TXLSDrwFillNone* none =
      FFill->FillType() == xdftNone ? static_cast<TXLSDrwFillNone*>(FFill.get()) : nullptr;
  if (FFill->FillType() == AValue && (!none || none->Schema())) return;
  FFill.reset();
  FFill = MakeFill(FGroup, AValue);
}

TXLSDrwFillNone* TXLSDrwFillChoice::AsNone() const {
  return FillAs<TXLSDrwFillNone>(FFill.get(), xdftNone, "Fill is not None Fill");
}
TXLSDrwFillSolid* TXLSDrwFillChoice::AsSolid() const {
  return FillAs<TXLSDrwFillSolid>(FFill.get(), xdftSolid, "Fill is not Solid Fill");
}
TXLSDrwFillGradient* TXLSDrwFillChoice::AsGradient() const {
  return FillAs<TXLSDrwFillGradient>(FFill.get(), xdftGradient, "Fill is not Gradient Fill");
}
TXLSDrwFillPicture* TXLSDrwFillChoice::AsPicture() const {
  return FillAs<TXLSDrwFillPicture>(FFill.get(), xdftPicture, "Fill is not Pictuer Fill");
}

TXLSDrwLineFillChoice::TXLSDrwLineFillChoice(TEG_LineFillProperties* AFill)
    : FGroup(AFill), FFill(FacadeOfGroup(AFill, false, AFill->A_PattFill() != nullptr)) {}

void TXLSDrwLineFillChoice::SetFillType(TXLSDrwFillType AValue) {
  if (AValue == xdftPicture) Fail("Lines can not have picture fill");
  TXLSDrwFillNone* none =
      FFill->FillType() == xdftNone ? static_cast<TXLSDrwFillNone*>(FFill.get()) : nullptr;
  if (FFill->FillType() == AValue && (!none || none->Schema())) return;
  FFill.reset();
  FFill = MakeFill(FGroup, AValue);
}

TXLSDrwFillNone* TXLSDrwLineFillChoice::AsNone() const {
  return FillAs<TXLSDrwFillNone>(FFill.get(), xdftNone, "Fill is not No Fill");
}
TXLSDrwFillSolid* TXLSDrwLineFillChoice::AsSolid() const {
  return FillAs<TXLSDrwFillSolid>(FFill.get(), xdftSolid, "Fill is not Solid Fill");
}
TXLSDrwFillGradient* TXLSDrwLineFillChoice::AsGradient() const {
  return FillAs<TXLSDrwFillGradient>(FFill.get(), xdftGradient, "Fill is not Gradient Fill");
}

// --- lines and shapes -----------------------------------------------------------------------------

TXLSDrwLineStyle::TXLSDrwLineStyle(TCT_LineProperties* ALine, bool ACanHaveArrows)
    : FLine(ALine), FCanHaveArrows(ACanHaveArrows) {}

double TXLSDrwLineStyle::Width() const { return Unscaled(FLine->W(), kEmuPerPoint); }

void TXLSDrwLineStyle::SetWidth(double AValue) {
  FLine->SetW(std::clamp(Scaled(AValue, kEmuPerPoint), 0, kMaxLineWidth));
}

TST_PresetLineDashVal TXLSDrwLineStyle::DashType() const {
  TCT_PresetLineDashProperties* dash = FLine->A_EG_LineDashProperties()->A_PrstDash();
  if (!dash || dash->Val() == KIV_NOTSET_ENUM) return stpldvSolid;
  return static_cast<TST_PresetLineDashVal>(dash->Val());
}

void TXLSDrwLineStyle::SetDashType(TST_PresetLineDashVal AValue) {
  FLine->A_EG_LineDashProperties()->Create_PrstDash()->SetVal(AValue);
}

TXLSDrwLineJoinType TXLSDrwLineStyle::JoinType() const {
  TEG_LineJoinProperties* join = FLine->A_EG_LineJoinProperties();
  if (join->A_Round()) return xdljtRound;
  if (join->A_Bevel()) return xdljtBevel;
  if (join->A_Miter()) return xdljtMiter;
  return xdljtNone;
}

void TXLSDrwLineStyle::SetJoinType(TXLSDrwLineJoinType AValue) {
  TEG_LineJoinProperties* join = FLine->A_EG_LineJoinProperties();
  switch (AValue) {
    case xdljtRound:
      join->Create_Round();
      break;
    case xdljtBevel:
      join->Create_Bevel();
      break;
    case xdljtMiter:
      join->Create_Miter();
      break;
    case xdljtNone:
      join->Clear();
      break;
  }
}

void TXLSDrwLineStyle::SetHasBeginArrow(bool AValue) {
  if (!FCanHaveArrows) Fail("This line can not have arrows");
  if (AValue == HasBeginArrow()) return;
  if (AValue) {
    FBeginArrow = std::make_unique<TXLSDrwLineEndStyle>(FLine->Create_HeadEnd());
  } else {
    FBeginArrow.reset();
    FLine->Free_HeadEnd();
  }
}

void TXLSDrwLineStyle::SetHasEndArrow(bool AValue) {
  if (!FCanHaveArrows) Fail("This line can not have arrows");
  if (AValue == HasEndArrow()) return;
  if (AValue) {
    FEndArrow = std::make_unique<TXLSDrwLineEndStyle>(FLine->Create_TailEnd());
  } else {
    FEndArrow.reset();
    FLine->Free_TailEnd();
  }
}

TXLSDrwLineFillChoice* TXLSDrwLineStyle::Fill() {
  if (!FFill) FFill = std::make_unique<TXLSDrwLineFillChoice>(FLine->A_EG_LineFillProperties());
  return FFill.get();
}

TXLSDrwShapeProperies::TXLSDrwShapeProperies(TCT_ShapeProperties* AProps)
    : FProps(AProps), FFill(std::make_unique<TXLSDrwFillChoice>(AProps->FillProperties())) {
  if (FProps->Ln()) FLine = std::make_unique<TXLSDrwLineStyle>(FProps->Ln(), false);
}

void TXLSDrwShapeProperies::SetHasLine(bool AValue) {
  if (AValue == HasLine()) return;
  if (AValue) {
    FLine = std::make_unique<TXLSDrwLineStyle>(FProps->Create_Ln(), false);
  } else {
    FLine.reset();
    FProps->Free_Ln();
  }
}

// --- text ---------------------------------------------------------------------------------------

TXLSDrwTextFont::TXLSDrwTextFont(TCT_TextCharacterProperties* AProps, TKIVDocBase* AOwner) {
  if (!AProps) {
    FOwn = std::make_unique<TCT_TextCharacterProperties>(AOwner);
    AProps = FOwn.get();
  }
  FProps = AProps;
}

TXLSDrwTextFont::~TXLSDrwTextFont() {
  // A colour never written leaves no empty fill group behind.
  if (FProps->FillProperties()->CheckAssigned() == 0) FProps->FillProperties()->Clear();
}

UString TXLSDrwTextFont::Name() const { return FProps->Latin() ? FProps->Latin()->Typeface() : UString(); }

void TXLSDrwTextFont::SetName(const UString& AValue) { FProps->Create_Latin()->SetTypeface(AValue); }

double TXLSDrwTextFont::Size() const { return Unscaled(FProps->Sz(), kFontSize); }

void TXLSDrwTextFont::SetSize(double AValue) {
  // The schema's font sizes: 1 to 4000 points.
  FProps->SetSz(std::clamp(Scaled(AValue, kFontSize), 100, 400000));
}

uint32_t TXLSDrwTextFont::Color() const {
  TCT_SolidColorFillProperties* solid = FProps->FillProperties()->A_SolidFill();
  if (solid && solid->A_EG_ColorChoice()->A_SrgbClr())
    return solid->A_EG_ColorChoice()->A_SrgbClr()->Val() & 0xFFFFFF;
  return 0;
}

void TXLSDrwTextFont::SetColor(uint32_t AValue) {
  FProps->FillProperties()->Create_SolidFill()->A_EG_ColorChoice()->Create_SrgbClr()->SetVal(AValue &
                                                                                             0xFFFFFF);
}

bool TXLSDrwTextFont::Assigned() const { return FProps->CheckAssigned() > 0; }

TXLSDrwTextRun::TXLSDrwTextRun(TEG_TextRun* ARun) : FRun(ARun) { MakeFont(); }

void TXLSDrwTextRun::MakeFont() {
  if (FFont) return;
  if (FRun->Run())
    FFont = std::make_unique<TXLSDrwTextFont>(FRun->Run()->Create_RPr());
  else if (FRun->Br())
    FFont = std::make_unique<TXLSDrwTextFont>(FRun->Br()->Create_RPr());
}

UString TXLSDrwTextRun::Text() const {
  if (FRun->Run()) return FRun->Run()->Text();
  if (FRun->Br()) return UString(1, u'\r');
  return UString();
}

void TXLSDrwTextRun::SetText(const UString& AValue) {
  // The conversions move the character properties object itself, so the font stays valid;
  // a field turned into a run gets its font here.
  if (!AValue.empty() && AValue[0] == u'\r') {
    FRun->ConvertToBreak();
  } else {
    FRun->ConvertToRun();
    FRun->Run()->SetText(AValue);
  }
  MakeFont();
}

void TXLSDrwTextRun::AddFont() {
  if (FRun->Run() && !FFont) MakeFont();
}

TXLSDrwTextRuns::TXLSDrwTextRuns(TEG_TextRunKivList* ARuns, TXLSDrwTextBody* ABody)
    : FRuns(ARuns), FBody(ABody) {
  FItems.reserve(static_cast<size_t>(FRuns->Count()));
  for (int32_t i = 0; i < FRuns->Count(); ++i)
    FItems.push_back(std::make_unique<TXLSDrwTextRun>(FRuns->Items(i)));
}

TXLSDrwTextRun* TXLSDrwTextRuns::Append(TEG_TextRun* ARun) {
  FItems.push_back(std::make_unique<TXLSDrwTextRun>(ARun));
  return FItems.back().get();
}

TXLSDrwTextRun* TXLSDrwTextRuns::Add() {
  TEG_TextRun* run = FRuns->Add();
  run->Create_R();
  return Append(run);
}

TXLSDrwTextRun* TXLSDrwTextRuns::Add(const TXLSDrwTextRun* ARun) {
  TXLSDrwTextRun* run = Add();
  run->SetText(ARun->Text());
  if (ARun->Font() && run->Font()) run->Font()->Schema()->AssignFont(ARun->Font()->Schema());
  return run;
}

TXLSDrwTextRun* TXLSDrwTextRuns::AddText(const UString& AText) {
  TXLSDrwTextFont* last = FBody ? FBody->Paras()->LastFont() : nullptr;
  TEG_TextRun* item = FRuns->Add();
  item->Create_R()->SetText(AText);
  TXLSDrwTextRun* run = Append(item);
  if (last) run->Font()->Schema()->AssignFont(last->Schema());
  return run;
}

TXLSDrwTextRun* TXLSDrwTextRuns::AddLineBreak(const TXLSDrwTextRun* ARun) {
  TEG_TextRun* item = FRuns->Add();
  TCT_TextLineBreak* br = item->Create_Br();
  if (ARun && ARun->Schema()->Run() && ARun->Schema()->Run()->RPr())
    br->Create_RPr()->AssignFont(ARun->Schema()->Run()->RPr());
  return Append(item);
}

void TXLSDrwTextRuns::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
  FRuns->Delete(AIndex);
}

void TXLSDrwTextRuns::Clear() {
  FItems.clear();
  FRuns->Clear();
}

TXLSDrwTextRun* TXLSDrwTextRuns::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)].get();
}

TXLSDrwTextPara::TXLSDrwTextPara(TCT_TextParagraph* APara, TXLSDrwTextBody* ABody)
    : FPara(APara), FRuns(std::make_unique<TXLSDrwTextRuns>(APara->TextRuns(), ABody)) {}

UString TXLSDrwTextPara::PlainText() const {
  UString s;
  for (int32_t i = 0; i < FRuns->Count(); ++i) s += FRuns->Items(i)->Text();
  return s;
}

void TXLSDrwTextPara::SetPlainText(const UString& AValue) {
  Clear();
  FRuns->Add()->SetText(AValue);
}

TXLSDrwTextAlign TXLSDrwTextPara::Align() const {
  if (!FPara->PPr()) return xdtaLeft;
  switch (FPara->PPr()->Algn()) {
    case sttatCtr:
      return xdtaCentre;
    case sttatR:
      return xdtaRight;
    case sttatJust:
      return xdtaJustify;
    case sttatJustLow:
      return xdtaJustifyLow;
    case sttatDist:
      return xdtaDistributed;
    default:
      return xdtaLeft;
  }
}

void TXLSDrwTextPara::SetAlign(TXLSDrwTextAlign AValue) {
  static constexpr TST_TextAlignType kAligns[] = {sttatL,    sttatCtr,     sttatR,
                                                  sttatJust, sttatJustLow, sttatDist};
  FPara->Create_PPr()->SetAlgn(kAligns[AValue]);
}

TXLSDrwTextParas::TXLSDrwTextParas(TKIVList<TCT_TextParagraph>* AParas, TXLSDrwTextBody* ABody)
    : FParas(AParas), FBody(ABody) {
  for (int32_t i = 0; i < FParas->Count(); ++i)
    FItems.push_back(std::make_unique<TXLSDrwTextPara>(FParas->Items(i), FBody));
}

TXLSDrwTextPara* TXLSDrwTextParas::Add() {
  FItems.push_back(std::make_unique<TXLSDrwTextPara>(FParas->Add(), FBody));
  return FItems.back().get();
}

TXLSDrwTextPara* TXLSDrwTextParas::Add(const TXLSDrwTextPara* APara) {
  TXLSDrwTextPara* para = Add();
  if (APara->Schema()->PPr()) para->SetAlign(APara->Align());
  for (int32_t i = 0; i < APara->Runs()->Count(); ++i) {
    TXLSDrwTextRun* source = APara->Runs()->Items(i);
    if (source->Schema()->Br())
      para->Runs()->AddLineBreak(source);
    else
      para->Runs()->Add(source);
  }
  return para;
}

void TXLSDrwTextParas::Clear() {
  FItems.clear();
  FParas->Clear();
}

TXLSDrwTextPara* TXLSDrwTextParas::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)].get();
}

TXLSDrwTextFont* TXLSDrwTextParas::LastFont() const {
  for (auto p = FItems.rbegin(); p != FItems.rend(); ++p) {
    TXLSDrwTextRuns* runs = (*p)->Runs();
    for (int32_t i = runs->Count() - 1; i >= 0; --i)
      if (runs->Items(i)->Font()) return runs->Items(i)->Font();
  }
  if (FBody && FBody->DefaultFont()->Assigned()) return FBody->DefaultFont();
  return nullptr;
}

TXLSDrwTextBody::TXLSDrwTextBody(TCT_TextBody* ABody)
    : FBody(ABody),
      FDefaultFont(std::make_unique<TXLSDrwTextFont>(nullptr, ABody->Owner())),
      FParas(std::make_unique<TXLSDrwTextParas>(ABody->Paras(), this)) {}

// The paragraphs (whose runs may ask for the default font) go first.
TXLSDrwTextBody::~TXLSDrwTextBody() { FParas.reset(); }

UString TXLSDrwTextBody::PlainText() const {
  UString s;
  for (int32_t i = 0; i < FParas->Count(); ++i) {
    if (i) s += u'\r';
    s += FParas->Items(i)->PlainText();
  }
  return s;
}

void TXLSDrwTextBody::SetPlainText(const UString& AValue) {
  FParas->Clear();
  FParas->Add()->SetPlainText(AValue);
}

}  // namespace quarn
