#include "platform/gdi_plus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/gdi_round.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_path.h"
#include "model/graphics/shape_types.h"
#include "model/text/root_data.h"
#include "os/draw/dc.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "platform/gdi_win.h"

namespace quarn {

namespace {

constexpr uint32_t kGrey = 0xFF7F7F7F;
// Pen widths beyond this are taken for damaged values, not for drawing intent.
constexpr double kMaxPenWidth = 1000;

std::vector<double> CompoundArray(TQuarnGrCompoundLineStyle ACompound) {
  switch (ACompound) {
    case agclsDouble:
      return {0, 0.333, 0.666, 1};
    case agclsThickThin:
      return {0, 0.5, 0.75, 1};
    case agclsThinThick:
      return {0, 0.25, 0.5, 1};
    case agclsTri:
      return {0, 0.18, 0.3, 0.7, 0.82, 1};
    default:
      return {};
  }
}

double PenWidth(double AWidth) {
  if (!std::isfinite(AWidth) || AWidth < 0) return 1;
  return std::min(AWidth, kMaxPenWidth);
}

}  // namespace

std::vector<double> QuarnDashPattern(TQuarnGrLineDashStyle ADash) {
  switch (ADash) {
    case agldsRoundDot:
      return {1, 1};
    case agldsSquareDot:
      return {3, 1};
    case agldsDash:
      return {4, 3};
    case agldsDashDot:
      return {4, 3, 1, 3};
    case agldsLongDash:
      return {8, 3};
    case agldsLongDashDot:
      return {8, 3, 1, 3};
    case agldsLongDashDotDot:
      return {8, 3, 1, 3, 1, 3};
    default:
      return {};
  }
}

TQuarnGDIPlusWin::TQuarnGDIPlusWin(TQuarnGDIWin* AGDI) : FGDI(AGDI) {
  FPen.Argb = kGrey;
  FPen.Width = 1;
}

TQuarnGDIPlusWin::~TQuarnGDIPlusWin() = default;

void TQuarnGDIPlusWin::SetDC(os::Image32* ATarget) {
  FCanvas.reset();
  if (ATarget) FCanvas = std::make_unique<os::AaCanvas>(*ATarget);
  FMatrix = os::TAaMatrix();
  FClip.reset();
  FClipFrame = os::TAaMatrix();
}

void TQuarnGDIPlusWin::SetTransform(const os::TAaMatrix& AMatrix) {
  FMatrix = AMatrix;
  if (FCanvas) FCanvas->SetTransform(AMatrix);
}

void TQuarnGDIPlusWin::SetClipRect(const std::optional<os::TDcRect>& ARect, const os::TAaMatrix& AFrame) {
  FClip = ARect;
  FClipFrame = AFrame;
  if (FCanvas) FCanvas->SetClipRect(ARect, AFrame);
}

void TQuarnGDIPlusWin::SetPen(uint32_t AColor, double AWidth) {
  FPen = os::TAaPen();
  FPen.Argb = AColor;
  FPen.Width = PenWidth(AWidth);
}

void TQuarnGDIPlusWin::SetPen(uint32_t AColor, TQuarnGrLineDashStyle ADash,
                              TQuarnGrCompoundLineStyle ACompound, double AWidth) {
  SetPen(AColor, AWidth);
  FPen.RoundJoin = true;
  FPen.Dashes = QuarnDashPattern(ADash);
  FPen.Compound = CompoundArray(ACompound);
}

void TQuarnGDIPlusWin::ClearPen() {
  FPen = os::TAaPen();
  FPen.Argb = 0xFF000000;
  FPen.Width = 1;
}

void TQuarnGDIPlusWin::Line(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  if (FCanvas) FCanvas->Line(AX1, AY1, AX2, AY2, FPen);
}

void TQuarnGDIPlusWin::LineF(float AX1, float AY1, float AX2, float AY2) {
  if (FCanvas) FCanvas->Line(AX1, AY1, AX2, AY2, FPen);
}

void TQuarnGDIPlusWin::Rect(double AX, double AY, double AW, double AH) {
  if (FCanvas) FCanvas->FillRect(AX, AY, AW, AH, FBrush);
}

void TQuarnGDIPlusWin::OutlineRect(double AX, double AY, double AW, double AH) {
  if (FCanvas) FCanvas->StrokeRect(AX, AY, AW, AH, FPen);
}

void TQuarnGDIPlusWin::Ellipse(double AX, double AY, double AW, double AH) {
  if (!FCanvas) return;
  FCanvas->FillEllipse(AX, AY, AW, AH, FBrush);
  FCanvas->StrokeEllipse(AX, AY, AW, AH, FPen);
}

void TQuarnGDIPlusWin::CircleAlpha(double AX, double AY, double ASize, double AAlpha, uint32_t AColor) {
  if (!FCanvas) return;
  double a = std::isnan(AAlpha) ? 0 : std::clamp(AAlpha, 0.0, 1.0);
  uint32_t alpha = uint32_t(QuarnRound(a * 255));
  FCanvas->FillEllipse(AX, AY, ASize, ASize, (alpha << 24) | (AColor & 0xFFFFFF));
}

void TQuarnGDIPlusWin::DrawImage(const os::TPixelBuffer& AImage, double AX, double AY, double AW, double AH,
                                 double ASX, double ASY, double ASW, double ASH, bool AFlipX) {
  if (FCanvas) FCanvas->DrawImage(AImage, AX, AY, AW, AH, ASX, ASY, ASW, ASH, AFlipX);
}

void TQuarnGDIPlusWin::DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip) {
  if (!FCanvas || AGrip.Style == aggsAdjust) return;
  const double gx = double(AX) + AGrip.OrigX, gy = double(AY) + AGrip.OrigY;
  double bx = gx - 4, by = gy - 4, size = 8;
  if (AGrip.Style == aggsSmallSquare) {
    // The small square sits inside the object's edge, on the side its handle belongs to.
    size = 6;
    bx = gx - 3, by = gy - 3;
    switch (AGrip.Hit) {
      case aghN:
        by += 3;
        break;
      case aghS:
        by -= 3;
        break;
      case aghE:
        bx -= 3;
        break;
      case aghW:
        bx += 3;
        break;
      case aghNW:
        bx += 3, by = gy;
        break;
      case aghSW:
        bx += 3, by = gy - 6;
        break;
      case aghNE:
        bx -= 3, by = gy;
        break;
      case aghSE:
        bx -= 3, by = gy - 6;
        break;
      default:
        break;
    }
  }
  SetPen(kGrey, 2);
  switch (AGrip.Style) {
    case aggsSquare:
      FBrush = 0xFFA6CAF0;
      Rect(bx, by, size, size);
      OutlineRect(bx, by, size, size);
      break;
    case aggsSmallSquare:
      FBrush = 0xFF668AB0;
      Rect(bx, by, size, size);
      break;
    case aggsRound:
      if (AGrip.Hit == aghRotate) {
        FBrush = 0xFF00FF00;
        FCanvas->Line(gx, gy, gx, AY, FPen);
      } else {
        FBrush = 0xFFA6CAF0;
      }
      Ellipse(bx, by, size, size);
      break;
    case aggsCrop:
      SetPen(0xFF000000, 1);
      if (AGrip.Hit == aghN || AGrip.Hit == aghS)
        FCanvas->Line(gx - 16, gy, gx + 16, gy, FPen);
      else
        FCanvas->Line(gx, gy - 16, gx, gy + 16, FPen);
      FBrush = 0xFFAF0000;
      Rect(bx, by, size, size);
      OutlineRect(bx, by, size, size);
      break;
    default:
      break;
  }
  FPen.Width = 1;
}

const os::FontFace& TQuarnGDIPlusWin::LabelFace() {
  if (!FLabelFace)
    FLabelFace = os::FontFace::Open(os::ResolveFont(os::TFontRequest{u"Calibri", true, false, false}));
  return *FLabelFace;
}

double TQuarnGDIPlusWin::LabelPixels() const { return 8.0 * FGDI->DevicePPIY() / 72.0; }

void TQuarnGDIPlusWin::TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) {
  if (!FCanvas) return;
  const os::FontFace& face = LabelFace();
  double tw = 0, th = 0;
  FCanvas->MeasureText(face, LabelPixels(), AText, tw, th);
  const double w = tw * 1.1, h = th;
  double x = AX, y = AY;
  switch (AStyle) {
    case atlsHorizBottom:
      x = AX - w / 2, y = AY + 0.4 * h;
      break;
    case atlsVertLeft:
      x = AX + 0.4 * h, y = AY - h / 2;
      break;
    case atlsRotate:
      x = AX + 0.4 * h, y = AY - 1.4 * h;
      break;
  }
  FCanvas->FillRect(x, y, w, h, 0xFF000000);
  os::TAaPen pen;
  pen.Argb = kGrey;
  FCanvas->StrokeRect(x, y, w, h, pen);
  FCanvas->DrawText(face, LabelPixels(), AText, x + (w - tw) / 2, y, 0xFFFFFFFF);
}

void TQuarnGDIPlusWin::DrawHandle(int32_t AX, int32_t AY, const TQuarnGraphicHandle* AHandle) {
  if (!FCanvas || !AHandle) return;
  const double x = double(AX) + AHandle->FOrigX - 4, y = double(AY) + AHandle->FOrigY - 4;
  FCanvas->FillRect(x, y, 8, 8, 0xFFFF00FF);
  os::TAaPen pen;
  pen.Argb = kGrey;
  pen.Width = 2;
  FCanvas->StrokeRect(x, y, 8, 8, pen);
}

void TQuarnGDIPlusWin::RectAlpha(double AX, double AY, double AW, double AH, double AAlpha, uint32_t AColor) {
  if (!FCanvas) return;
  const double a = std::isnan(AAlpha) ? 0 : std::clamp(AAlpha, 0.0, 1.0);
  FCanvas->FillRect(AX, AY, AW, AH, (uint32_t(QuarnRound(a * 255)) << 24) | (AColor & 0xFFFFFF));
}

// The lightening alpha grows from 0 at level 0.5 to 255 at level 1, as the darkening one grows from
// 0 at 0.5 to 255 at 0 (taken literally, the lightening formula gave alphas of 255 to 510).
void TQuarnGDIPlusWin::BrightenRect(double AX, double AY, double AW, double AH, double ALevel) {
  if (!FCanvas) return;
  const double level = std::isnan(ALevel) ? 0.5 : std::clamp(ALevel, 0.0, 1.0);
  if (level > 0.5)
    FCanvas->FillRect(AX, AY, AW, AH, (uint32_t(QuarnRound((level - 0.5) * 510)) << 24) | 0xFFFFFF);
  else
    FCanvas->FillRect(AX, AY, AW, AH, uint32_t(QuarnRound(255 - level * 510)) << 24);
}

const os::FontFace& TQuarnGDIPlusWin::TextFace() {
  if (!FTextFace)
    FTextFace = os::FontFace::Open(os::ResolveFont(os::TFontRequest{u"Arial", false, false, false}));
  return *FTextFace;
}

double TQuarnGDIPlusWin::TextPixels() const { return FTextPoints * FGDI->DevicePPIY() / 72.0; }

void TQuarnGDIPlusWin::SetFont(const TQuarnFontData* AData) {
  if (!AData) return;
  FTextFace = os::FontFace::Open(
      os::ResolveFont(os::TFontRequest{AData->Name(), AData->Bold(), AData->Italic(), false}));
  FTextPoints = std::isfinite(AData->Size()) ? std::clamp(AData->Size(), 0.0, 10000.0) : 0.0;
  FTextStrikeOut = AData->StrikeOut();
  FFontBrush = 0xFF000000 | (AData->GetVisibleColor() & 0xFFFFFF);
}

double TQuarnGDIPlusWin::TextWidth(const UString& AText) {
  double w = 0, h = 0;
  if (FCanvas) FCanvas->MeasureText(TextFace(), TextPixels(), AText, w, h);
  return w;
}

void TQuarnGDIPlusWin::TextFit(const UString& AText, double AX, double AY, double AW, double AH) {
  if (!FCanvas || !(AW > 0) || !(AH > 0) || !std::isfinite(AX) || !std::isfinite(AY)) return;
  double w = 0, h = 0;
  FCanvas->MeasureText(TextFace(), TextPixels(), AText, w, h);
  if (!(w > 0) || !(h > 0)) return;
  // The box's scale and place, then the transform in force (a turn about the box's centre).
  const os::TAaMatrix saved = FMatrix;
  const double sx = AW / w, sy = AH / h;
  os::TAaMatrix m;
  m.A = saved.A * sx, m.B = saved.B * sx, m.C = saved.C * sy, m.D = saved.D * sy;
  m.E = saved.A * AX + saved.C * AY + saved.E, m.F = saved.B * AX + saved.D * AY + saved.F;
  SetTransform(m);
  FCanvas->DrawText(TextFace(), TextPixels(), AText, 0, 0, FFontBrush);
  SetTransform(saved);
}

void TQuarnGDIPlusWin::TextOut(const UString& AText, double AX, double AY) {
  if (!FCanvas) return;
  FCanvas->DrawText(TextFace(), TextPixels(), AText, AX, AY, FFontBrush);
  if (FTextStrikeOut) {
    double w = 0, h = 0;
    FCanvas->MeasureText(TextFace(), TextPixels(), AText, w, h);
    FCanvas->FillRect(AX, AY + h * 0.55, w, std::max(1.0, TextPixels() / 16), FFontBrush);
  }
}

void TQuarnGDIPlusWin::TextRect(const UString& AText, double AX, double AY, double AW, double AH) {
  if (!FCanvas) return;
  FCanvas->FillRect(AX, AY, AW, AH, 0xFFFFFFFF);
  os::TAaPen pen;
  FCanvas->StrokeRect(AX, AY, AW, AH, pen);
  double w = 0, h = 0;
  FCanvas->MeasureText(LabelFace(), LabelPixels(), AText, w, h);
  FCanvas->DrawText(LabelFace(), LabelPixels(), AText, AX + (AW - w) / 2, AY + (AH - h) / 2, 0xFF000000);
}

void TQuarnGDIPlusWin::DrawPath(const TQuarnPath& APath, bool AFill, bool AStroke) {
  if (!FCanvas) return;
  FCanvas->NewPath();
  FCanvas->AppendPath(APath);
  if (AFill && FGradient)
    FCanvas->FillPathGradient(*FGradient);
  else if (AFill)
    FCanvas->FillPath(FBrush);
  if (AStroke) FCanvas->StrokePath(FPen);
  FCanvas->NewPath();
}

bool TQuarnGDIPlusWin::SetGradientBrush(const TQuarnGraphicRotate* AGraphic, double AX, double AY, double AW,
                                        double AH, uint8_t AAlpha) {
  TQuarnGrGradientPlace place;
  if (!AGraphic || !QuarnGradientPlace(AGraphic->Gradient(), AX, AY, AW, AH, place)) return false;
  os::TAaGradient g;
  g.X0 = place.X0, g.Y0 = place.Y0, g.X1 = place.X1, g.Y1 = place.Y1, g.Radius = place.Radius;
  for (const TQuarnGrGradientStop& s : QuarnGradientStops(AGraphic->Gradient().Stops))
    g.Stops.push_back({s.Position, (uint32_t(AAlpha) << 24) | s.Color});
  FGradient = std::move(g);
  return true;
}

void TQuarnGDIPlusWin::DrawShape(int32_t AX, int32_t AY, TQuarnGraphicShape* AShape, double XScale,
                                 double YScale, bool AOutline) {
  if (!FCanvas || !AShape || !AShape->ShapeType()) return;
  TQuarnShapeType* type = AShape->ShapeType();
  if (AOutline) {
    SetPen(kGrey, agldsDash, agclsSingle, 1);
  } else {
    SetPen(0xFF000000 | (AShape->StrokeColor() & 0xFFFFFF), AShape->LineDashStyle(), AShape->LineStyle(),
           QuarnRound(FGDI->PtToPixXF(AShape->StrokeWeight())));
    const double alpha = std::isnan(AShape->FillAlpha()) ? 1 : std::clamp(AShape->FillAlpha(), 0.0, 1.0);
    FBrush = (uint32_t(QuarnRound(alpha * 255)) << 24) | (AShape->FillColor() & 0xFFFFFF);
  }
  // The box in whole pixels, as the rest of the screen places graphics.
  const double pw = QuarnRound(FGDI->PtToPixXF(AShape->Width()));
  const double ph = QuarnRound(FGDI->PtToPixYF(AShape->Height()));
  std::vector<TQuarnShapeFigure> figures;
  QuarnShapeFigures(*type, AShape->Adjust(), AX, AY, pw, ph, XScale, YScale, figures);
  const bool filled = !AOutline && AShape->Filled() && type->Filled();
  const bool stroked = AOutline || AShape->Stroked();
  std::vector<TQuarnArrowHead> heads;
  if (!AOutline && stroked)
    QuarnArrowHeads(AShape->StartArrow(), AShape->EndArrow(),
                    FGDI->PtToPixXF(QuarnFinite(AShape->StrokeWeight())),
                    FGDI->PtToPixXF(kQuarnArrowMinLineWidth), figures, heads);
  if (filled) SetGradientBrush(AShape, AX, AY, pw, ph, uint8_t(FBrush >> 24));
  for (const TQuarnShapeFigure& f : figures) DrawPath(f.Path, filled && f.Fill, stroked && f.Stroke);
  ClearGradientBrush();
  if (!heads.empty()) {
    // The heads are solid in the line's colour, whatever its dashes.
    const uint32_t color = 0xFF000000 | (AShape->StrokeColor() & 0xFFFFFF);
    SetPen(color, agldsSolid, agclsSingle, QuarnRound(FGDI->PtToPixXF(AShape->StrokeWeight())));
    FBrush = color;
    for (const TQuarnArrowHead& h : heads) DrawPath(h.Path, h.Filled, !h.Filled);
  }
  ClearPen();
}

}  // namespace quarn
