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

namespace {

// One open piece of a figure: its move and its last drawing element.
struct TOpenPiece {
  size_t Figure = 0, First = 0, Last = 0;
};

// The open pieces of the stroked figures, in drawing order: a piece runs from a move up to the
// next one, and one that closes has no ends.
std::vector<TOpenPiece> OpenPieces(const std::vector<TQuarnShapeFigure>& AFigures) {
  std::vector<TOpenPiece> out;
  for (size_t f = 0; f < AFigures.size(); ++f) {
    if (!AFigures[f].Stroke) continue;
    const std::vector<TQuarnPathElement>& el = AFigures[f].Path.Elements();
    size_t i = 0;
    while (i < el.size()) {
      bool closed = el[i].Op == apoClose;
      size_t j = i + 1;
      for (; j < el.size() && el[j].Op != apoMoveTo; ++j)
        if (el[j].Op == apoClose) closed = true;
      if (el[i].Op == apoMoveTo && !closed && j - i >= 2) out.push_back({f, i, j - 1});
      i = j;
    }
  }
  return out;
}

TQuarnPathPoint EndOf(const TQuarnPathElement& AElement) {
  return AElement.Op == apoCurveTo ? AElement.P[2] : AElement.P[0];
}

// The points of a piece in order: each element's control points before its end.
std::vector<TQuarnPathPoint> PiecePoints(const TQuarnPath& APath, const TOpenPiece& APiece) {
  std::vector<TQuarnPathPoint> pts;
  for (size_t k = APiece.First; k <= APiece.Last; ++k) {
    const TQuarnPathElement& e = APath.Elements()[k];
    if (e.Op == apoCurveTo) pts.insert(pts.end(), {e.P[0], e.P[1]});
    pts.push_back(EndOf(e));
  }
  return pts;
}

// The unit vector towards AEnd from the nearest of APoints apart from it (searched from the front, or
// from the back): the way the outline leaves the piece at that end. False for a piece of one point.
bool Outward(const std::vector<TQuarnPathPoint>& APoints, TQuarnPathPoint AEnd, bool AFromBack, double& ADX,
             double& ADY) {
  for (size_t n = 0; n < APoints.size(); ++n) {
    const TQuarnPathPoint& p = APoints[AFromBack ? APoints.size() - 1 - n : n];
    const double dx = AEnd.X - p.X, dy = AEnd.Y - p.Y, len = std::hypot(dx, dy);
    if (len > 1e-6) {
      ADX = dx / len, ADY = dy / len;
      return true;
    }
  }
  return false;
}

double HeadScale(int32_t ASize) { return ASize <= 0 ? 2.0 : ASize == 1 ? 3.0 : 5.0; }

// The head of AArrow with its tip (or, for a diamond or an oval, its centre) at AEnd, the line
// arriving along (ADX, ADY); answers how much shorter the line is drawn there.
double AddHead(const TQuarnGraphicArrow& AArrow, TQuarnPathPoint AEnd, double ADX, double ADY, double AWidth,
               std::vector<TQuarnArrowHead>& AHeads) {
  const double L = AWidth * HeadScale(AArrow.Length()), W = AWidth * HeadScale(AArrow.Width());
  // A point u along the line past the end and v across it.
  auto at = [&](double u, double v) -> TQuarnPathPoint {
    return {AEnd.X + u * ADX - v * ADY, AEnd.Y + u * ADY + v * ADX};
  };
  TQuarnArrowHead head;
  TQuarnPath& p = head.Path;
  auto move = [&](double u, double v) { p.MoveTo(at(u, v).X, at(u, v).Y); };
  auto line = [&](double u, double v) { p.LineTo(at(u, v).X, at(u, v).Y); };
  double cut = 0;
  switch (AArrow.Head()) {
    case agahBlock:
      move(0, 0), line(-L, W / 2), line(-L, -W / 2), p.Close();
      // The line ends inside the triangle, where it is wider than the line.
      cut = 0.8 * L;
      break;
    case agahClassic:
      // A triangle notched at the back, the line entering at the notch.
      move(0, 0), line(-L, W / 2), line(-0.6 * L, 0), line(-L, -W / 2), p.Close();
      cut = 0.5 * L;
      break;
    case agahDiamond:
      move(L / 2, 0), line(0, W / 2), line(-L / 2, 0), line(0, -W / 2), p.Close();
      break;
    case agahOval:
      p.AddEllipse(AEnd.X - L / 2, AEnd.Y - W / 2, L, W);
      p.RotateAbout(AEnd.X, AEnd.Y, std::atan2(ADY, ADX) * 180 / std::numbers::pi);
      break;
    case agahOpen:
      move(-L, W / 2), line(0, 0), line(-L, -W / 2);
      head.Filled = false;
      // The strokes meet at the tip: the line stops short of it by half its width.
      cut = AWidth / 2;
      break;
    default:
      return 0;
  }
  AHeads.push_back(std::move(head));
  return cut;
}

}  // namespace

void QuarnArrowHeads(const TQuarnGraphicArrow* AStart, const TQuarnGraphicArrow* AEnd, double ALineWidth,
                     double AMinLineWidth, std::vector<TQuarnShapeFigure>& AFigures,
                     std::vector<TQuarnArrowHead>& AHeads) {
  AHeads.clear();
  const bool start = AStart && AStart->Head() != agahNone, end = AEnd && AEnd->Head() != agahNone;
  if (!start && !end) return;
  const std::vector<TOpenPiece> pieces = OpenPieces(AFigures);
  if (pieces.empty()) return;
  double width = std::isfinite(ALineWidth) ? ALineWidth : 0;
  if (!(width >= AMinLineWidth)) width = std::isfinite(AMinLineWidth) ? AMinLineWidth : 1;
  width = std::min(width, kQuarnPathCoordLimit / 10);
  if (!(width > 0)) return;
  if (start) {
    const TOpenPiece& piece = pieces.front();
    TQuarnPath& path = AFigures[piece.Figure].Path;
    const std::vector<TQuarnPathPoint> pts = PiecePoints(path, piece);
    const TQuarnPathPoint s = pts.front();
    double dx = 0, dy = 0;
    if (Outward(pts, s, false, dx, dy)) {
      const TQuarnPathElement next = path.Elements()[piece.First + 1];
      const TQuarnPathPoint n = EndOf(next);
      // Never past the middle of the first stretch, which the other end may shorten too.
      const double cut =
          std::min(AddHead(*AStart, s, dx, dy, width, AHeads), std::hypot(n.X - s.X, n.Y - s.Y) / 2);
      if (cut > 0) {
        path.SetPoint(piece.First, 0, s.X - cut * dx, s.Y - cut * dy);
        if (next.Op == apoCurveTo)
          path.SetPoint(piece.First + 1, 0, next.P[0].X - cut * dx, next.P[0].Y - cut * dy);
      }
    }
  }
  if (end) {
    const TOpenPiece& piece = pieces.back();
    TQuarnPath& path = AFigures[piece.Figure].Path;
    const std::vector<TQuarnPathPoint> pts = PiecePoints(path, piece);
    const TQuarnPathPoint e = pts.back();
    double dx = 0, dy = 0;
    if (Outward(pts, e, true, dx, dy)) {
      const TQuarnPathElement last = path.Elements()[piece.Last];
      const TQuarnPathPoint b = EndOf(path.Elements()[piece.Last - 1]);
      const double cut =
          std::min(AddHead(*AEnd, e, dx, dy, width, AHeads), std::hypot(e.X - b.X, e.Y - b.Y) / 2);
      if (cut > 0) {
        const size_t k = last.Op == apoCurveTo ? 2 : 0;
        path.SetPoint(piece.Last, k, e.X - cut * dx, e.Y - cut * dy);
        if (last.Op == apoCurveTo)
          path.SetPoint(piece.Last, 1, last.P[1].X - cut * dx, last.P[1].Y - cut * dy);
      }
    }
  }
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
