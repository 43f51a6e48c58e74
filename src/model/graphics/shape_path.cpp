#include "model/graphics/shape_path.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"

namespace quarn {

namespace {

// Walks a shape type's path commands, keeping the current point itself: relative commands and
// the quarter ellipses start from it even where the path has none (after "nf" or an "e").
class TShapeWalker {
 public:
  TShapeWalker(const std::vector<int32_t>& AResults, double AX, double AY, double AUnitX, double AUnitY)
      : FResults(AResults), FX(AX), FY(AY), FUnitX(AUnitX), FUnitY(AUnitY), FCX(AX), FCY(AY) {}

  void Walk(const TQuarnGrShapePath& APath, std::vector<TQuarnShapeFigure>& AOut) {
    for (int32_t i = 0; i < APath.Count(); ++i)
      if (!Step(*APath.GetItems(i), AOut)) break;
  }

 private:
  double Value(const TQuarnGrShapePathCoordItem& AItem) const {
    if (!AItem.IsFmla) return AItem.Val;
    // A reference to a formula that does not exist counts 0.
    return AItem.Val >= 0 && size_t(AItem.Val) < FResults.size() ? FResults[size_t(AItem.Val)] : 0;
  }
  double OffX(const TQuarnGrShapePathCoordItem& AItem) const { return Value(AItem) * FUnitX; }
  double OffY(const TQuarnGrShapePathCoordItem& AItem) const { return Value(AItem) * FUnitY; }
  // Angles of "ae" and "al" are fixed-point degrees (16.16), not coordinates.
  double Degrees(const TQuarnGrShapePathCoordItem& AItem) const { return Value(AItem) / 65536.0; }
  void Sync() {
    if (FFigure.Path.HasCurrentPoint())
      FCX = FFigure.Path.CurrentPoint().X, FCY = FFigure.Path.CurrentPoint().Y;
  }
  void Open() {
    if (!FFigure.Path.HasCurrentPoint()) FFigure.Path.MoveTo(FCX, FCY);
  }

  // The arc of "at", "ar", "wa" and "wr": the ellipse in the box (X1, Y1)-(X2, Y2), from the ray
  // through (X3, Y3) to the ray through (X4, Y4), counter-clockwise unless AClockWise.
  void BoxArc(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4, double AY4,
              bool AClockWise) {
    const double cx = (AX1 + AX2) / 2, cy = (AY1 + AY2) / 2;
    // Angles counter-clockwise from the x axis with y up, as the path's start and end points see them.
    auto angle = [&](double px, double py) { return std::atan2(cy - py, px - cx) * 180 / std::numbers::pi; };
    const double s = angle(AX3, AY3), e = angle(AX4, AY4), t = e - s;
    double sweep;
    if (!AClockWise)
      sweep = t >= 0 ? -t : -(t + 360);
    else
      sweep = t >= 0 ? 360 - t : -t;
    FFigure.Path.ArcTo(std::min(AX1, AX2), std::min(AY1, AY2), std::fabs(AX2 - AX1), std::fabs(AY2 - AY1),
                       360 - s, sweep);
  }

  // "qx" and "qy": a quarter ellipse from the current point to (AX2, AY2), leaving it along x
  // (AXFirst) or along y.
  void Quadrant(double AX1, double AY1, double AX2, double AY2, bool AXFirst) {
    const double a = std::fabs(AX2 - AX1), b = std::fabs(AY2 - AY1);
    const bool up = AY2 < AY1, left = AX2 < AX1;
    if (AXFirst)
      FFigure.Path.ArcTo(AX1 - a, AY2 - b, 2 * a, 2 * b, up ? 90 : -90, up == left ? 90 : -90);
    else
      FFigure.Path.ArcTo(AX2 - a, AY1 - b, 2 * a, 2 * b, left ? 0 : 180, left == up ? -90 : 90);
  }

  bool Step(const TQuarnGrShapePathItem& AItem, std::vector<TQuarnShapeFigure>& AOut) {
    const TQuarnGrShapePathCoords& pts = AItem.Coords();
    const int32_t n = pts.Count();
    TQuarnPath& p = FFigure.Path;
    auto absX = [&](int32_t k) { return FX + OffX(pts.Items(k)->FX); };
    auto absY = [&](int32_t k) { return FY + OffY(pts.Items(k)->FY); };
    switch (AItem.Command()) {
      case agspcMoveTo:
        for (int32_t k = 0; k < n; ++k) {
          FCX = absX(k), FCY = absY(k);
          p.MoveTo(FCX, FCY);
        }
        break;
      case agspcLineTo:
        for (int32_t k = 0; k < n; ++k) {
          Open();
          FCX = absX(k), FCY = absY(k);
          p.LineTo(FCX, FCY);
        }
        break;
      case agspcCurveTo:
        for (int32_t k = 0; k + 2 < n; k += 3) {
          Open();
          FCX = absX(k + 2), FCY = absY(k + 2);
          p.CurveTo(absX(k), absY(k), absX(k + 1), absY(k + 1), FCX, FCY);
        }
        break;
      case agspcClose:
        p.Close();
        Sync();
        break;
      case agspcEnd:
        if (!p.Empty()) {
          // Guide lines (a text path's baselines) have nothing to fill.
          FFigure.Fill = FFigure.Fill && p.EnclosesArea();
          AOut.push_back(std::move(FFigure));
        }
        // "nf" and "ns" end with their piece.
        FFigure = TQuarnShapeFigure();
        break;
      case agspcRelMoveTo:  // "r": relative lines
        for (int32_t k = 0; k < n; ++k) {
          Open();
          FCX += OffX(pts.Items(k)->FX), FCY += OffY(pts.Items(k)->FY);
          p.LineTo(FCX, FCY);
        }
        break;
      case agspcRelLineTo:  // "t": a relative move, starting a new figure
        for (int32_t k = 0; k < n; ++k) {
          FCX += OffX(pts.Items(k)->FX), FCY += OffY(pts.Items(k)->FY);
          p.MoveTo(FCX, FCY);
        }
        break;
      case agspcRelCurveTo:
        for (int32_t k = 0; k + 2 < n; k += 3) {
          Open();
          const double bx = FCX, by = FCY;
          auto rx = [&](int32_t j) { return bx + OffX(pts.Items(j)->FX); };
          auto ry = [&](int32_t j) { return by + OffY(pts.Items(j)->FY); };
          FCX = rx(k + 2), FCY = ry(k + 2);
          p.CurveTo(rx(k), ry(k), rx(k + 1), ry(k + 1), FCX, FCY);
        }
        break;
      case agspcNoFill:
        FFigure.Fill = false;
        break;
      case agspcNoStroke:
        FFigure.Stroke = false;
        break;
      case agspcAngleEllipse:
      case agspcAngleEllipseTo:
        if (AItem.Command() == agspcAngleEllipse) p.StartFigure();
        for (int32_t k = 0; k + 2 < n; k += 3) {
          const double ex = absX(k), ey = absY(k);
          const double rw = std::fabs(OffX(pts.Items(k + 1)->FX)), rh = std::fabs(OffY(pts.Items(k + 1)->FY));
          p.ArcTo(ex - rw, ey - rh, 2 * rw, 2 * rh, Degrees(pts.Items(k + 2)->FX),
                  Degrees(pts.Items(k + 2)->FY));
        }
        Sync();
        break;
      case agspcArcTo:
      case agspcArc:
      case agspcClockWiseArcTo:
      case agspcClockWiseArc: {
        const TQuarnGrShapePathCommand cmd = AItem.Command();
        const bool clockwise = cmd == agspcClockWiseArcTo || cmd == agspcClockWiseArc;
        for (int32_t k = 0; k + 3 < n; k += 4) {
          if (cmd == agspcArc || cmd == agspcClockWiseArc) p.StartFigure();
          BoxArc(absX(k), absY(k), absX(k + 1), absY(k + 1), absX(k + 2), absY(k + 2), absX(k + 3),
                 absY(k + 3), clockwise);
        }
        Sync();
        break;
      }
      case agspcEllipticalQudrantX:
      case agspcEllipticalQudrantY: {
        bool xFirst = AItem.Command() == agspcEllipticalQudrantX;
        for (int32_t k = 0; k < n; ++k) {
          Open();
          const double x2 = absX(k), y2 = absY(k);
          Quadrant(FCX, FCY, x2, y2, xFirst);
          FCX = x2, FCY = y2;
          xFirst = !xFirst;
        }
        break;
      }
      case agspcQuadraticBezier: {
        // Control points followed by an end point; between two control points lies an implied point
        // on the curve, halfway.
        if (n == 0) break;
        Open();
        if (n == 1) {
          FCX = absX(0), FCY = absY(0);
          p.LineTo(FCX, FCY);
          break;
        }
        for (int32_t k = 0; k + 1 < n; ++k) {
          const double qx = absX(k), qy = absY(k);
          const bool last = k + 2 >= n;
          const double ex = last ? absX(k + 1) : (qx + absX(k + 1)) / 2;
          const double ey = last ? absY(k + 1) : (qy + absY(k + 1)) / 2;
          p.QuadTo(qx, qy, ex, ey);
        }
        Sync();
        break;
      }
      default:
        return false;  // a command this walk does not know ends it
    }
    return true;
  }

  const std::vector<int32_t>& FResults;
  const double FX, FY, FUnitX, FUnitY;
  double FCX, FCY;
  TQuarnShapeFigure FFigure;
};

}  // namespace

bool QuarnShapeFigures(TQuarnShapeType& AType, const TQuarnIntegerList* AAdjust, double AX, double AY,
                       double AWidth, double AHeight, double AXScale, double AYScale,
                       std::vector<TQuarnShapeFigure>& AFigures) {
  AFigures.clear();
  const double cw = AType.CoordsWidth() * AXScale, ch = AType.CoordsHeight() * AYScale;
  if (!std::isfinite(cw) || !std::isfinite(ch) || cw == 0 || ch == 0) return false;
  try {
    AType.Calc(AAdjust);
  } catch (const std::exception&) {
    return false;
  }
  std::vector<int32_t> results(size_t(std::max(AType.FormulaCount(), 0)));
  for (int32_t i = 0; i < AType.FormulaCount(); ++i) results[size_t(i)] = AType.GetFormula(i).Res;
  TShapeWalker(results, AX, AY, AWidth / cw, AHeight / ch).Walk(AType.Path(), AFigures);
  return true;
}

bool QuarnFigurePath(const TQuarnGraphicObj& AGraphic, double AX, double AY, double AWidth, double AHeight,
                     TQuarnPath& APath) {
  APath.Clear();
  switch (AGraphic.Type_()) {
    case agtEllipse:
      APath.AddEllipse(AX, AY, AWidth, AHeight);
      return true;
    case agtRoundRect: {
      const double arc = static_cast<const TQuarnGraphicRoundRect&>(AGraphic).ArcSize();
      const double r = std::min(std::fabs(AWidth), std::fabs(AHeight)) * (std::isfinite(arc) ? arc : 0);
      APath.AddRoundRect(AX, AY, AWidth, AHeight, r, r);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quarn
