#include "base/draw_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarn {

namespace {

constexpr double kPi = std::numbers::pi;

double Clean(double v) {
  return std::isfinite(v) ? std::clamp(v, -kQuarnPathCoordLimit, kQuarnPathCoordLimit) : 0.0;
}

// The parameter of the point where the ray at ADegrees from the centre meets the ellipse.
double EllipseParam(double ADegrees, double ARX, double ARY) {
  const double r = ADegrees * kPi / 180;
  return std::atan2(ARX * std::sin(r), ARY * std::cos(r));
}

}  // namespace

TQuarnPathPoint TQuarnPath::Pt(double AX, double AY) const { return {Clean(AX), Clean(AY)}; }

void TQuarnPath::SetPoint(size_t AElement, size_t APoint, double AX, double AY) {
  if (AElement >= FElements.size() || APoint > 2) return;
  FElements[AElement].P[APoint] = Pt(AX, AY);
}

void TQuarnPath::Clear() {
  FElements.clear();
  FHasCurrent = FAfterClose = false;
  FCurrent = FFigureStart = {};
}

void TQuarnPath::MoveTo(double AX, double AY) {
  TQuarnPathElement e;
  e.Op = apoMoveTo;
  e.P[0] = Pt(AX, AY);
  // Two moves in a row: the first would start an empty figure.
  if (!FElements.empty() && FElements.back().Op == apoMoveTo)
    FElements.back() = e;
  else
    FElements.push_back(e);
  FHasCurrent = true;
  FAfterClose = false;
  FCurrent = FFigureStart = e.P[0];
}

void TQuarnPath::EnsureFigure() {
  // After a close, what follows is a figure of its own from the point the closed one began at.
  if (!FHasCurrent || FAfterClose) MoveTo(FCurrent.X, FCurrent.Y);
}

void TQuarnPath::LineTo(double AX, double AY) {
  if (!FHasCurrent) return MoveTo(AX, AY);
  EnsureFigure();
  TQuarnPathElement e;
  e.Op = apoLineTo;
  e.P[0] = Pt(AX, AY);
  FElements.push_back(e);
  FCurrent = e.P[0];
}

void TQuarnPath::CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
  // Without a current point the curve starts at its first control point.
  if (!FHasCurrent) MoveTo(AX1, AY1);
  EnsureFigure();
  TQuarnPathElement e;
  e.Op = apoCurveTo;
  e.P[0] = Pt(AX1, AY1);
  e.P[1] = Pt(AX2, AY2);
  e.P[2] = Pt(AX3, AY3);
  FElements.push_back(e);
  FCurrent = e.P[2];
}

void TQuarnPath::QuadTo(double AQX, double AQY, double AX, double AY) {
  EnsureFigure();
  const double sx = FCurrent.X, sy = FCurrent.Y;
  const double qx = Clean(AQX), qy = Clean(AQY), ex = Clean(AX), ey = Clean(AY);
  CurveTo(sx + 2.0 / 3 * (qx - sx), sy + 2.0 / 3 * (qy - sy), ex + 2.0 / 3 * (qx - ex),
          ey + 2.0 / 3 * (qy - ey), ex, ey);
}

void TQuarnPath::ArcTo(double AX, double AY, double AW, double AH, double AStart, double ASweep) {
  if (!std::isfinite(AStart) || !std::isfinite(ASweep)) return;
  const double w = Clean(AW), h = Clean(AH);
  const double cx = Clean(AX) + w / 2, cy = Clean(AY) + h / 2, rx = std::fabs(w) / 2, ry = std::fabs(h) / 2;
  // Far-out angles lose nothing by being taken modulo whole turns.
  const double start = std::fmod(AStart, 360.0);
  const double t1 = EllipseParam(start, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
  double t2;
  if (std::fabs(ASweep) >= 360) {
    t2 = t1 + (ASweep > 0 ? 2 * kPi : -2 * kPi);
  } else {
    t2 = EllipseParam(start + ASweep, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
    if (ASweep > 0)
      while (t2 < t1) t2 += 2 * kPi;
    else
      while (t2 > t1) t2 -= 2 * kPi;
    if (ASweep == 0) t2 = t1;
  }
  auto point = [&](double t) { return TQuarnPathPoint{cx + rx * std::cos(t), cy + ry * std::sin(t)}; };
  const TQuarnPathPoint s = point(t1);
  if (FHasCurrent)
    LineTo(s.X, s.Y);
  else
    MoveTo(s.X, s.Y);
  if (rx <= 0 || ry <= 0 || t1 == t2) {
    const TQuarnPathPoint e = point(t2);
    LineTo(e.X, e.Y);
    return;
  }
  // Pieces of at most a quarter turn, each the cubic whose control arms are 4/3 tan(quarter of
  // its angle) long on the unit circle, then stretched to the ellipse.
  const int pieces = std::max(1, int(std::ceil(std::fabs(t2 - t1) / (kPi / 2) - 1e-9)));
  const double step = (t2 - t1) / pieces, k = 4.0 / 3 * std::tan(step / 4);
  double a = t1;
  for (int i = 0; i < pieces; ++i) {
    const double b = i + 1 == pieces ? t2 : a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    CurveTo(cx + rx * (ca - k * sa), cy + ry * (sa + k * ca), cx + rx * (cb + k * sb),
            cy + ry * (sb - k * cb), cx + rx * cb, cy + ry * sb);
    a = b;
  }
}

void TQuarnPath::Close() {
  if (!FHasCurrent || FAfterClose) return;
  TQuarnPathElement e;
  e.Op = apoClose;
  FElements.push_back(e);
  FCurrent = FFigureStart;
  FAfterClose = true;
}

void TQuarnPath::AddEllipse(double AX, double AY, double AW, double AH) {
  StartFigure();
  ArcTo(AX, AY, AW, AH, 180, 360);
  Close();
}

void TQuarnPath::AddRoundRect(double AX, double AY, double AW, double AH, double ARX, double ARY) {
  double x = Clean(AX), y = Clean(AY), w = Clean(AW), h = Clean(AH);
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  const double rx = std::isfinite(ARX) ? std::clamp(std::fabs(ARX), 0.0, w / 2) : 0.0;
  const double ry = std::isfinite(ARY) ? std::clamp(std::fabs(ARY), 0.0, h / 2) : 0.0;
  StartFigure();
  if (rx <= 0 || ry <= 0) {
    MoveTo(x, y);
    LineTo(x + w, y);
    LineTo(x + w, y + h);
    LineTo(x, y + h);
    Close();
    return;
  }
  MoveTo(x + rx, y);
  ArcTo(x + w - 2 * rx, y, 2 * rx, 2 * ry, 270, 90);
  ArcTo(x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0, 90);
  ArcTo(x, y + h - 2 * ry, 2 * rx, 2 * ry, 90, 90);
  ArcTo(x, y, 2 * rx, 2 * ry, 180, 90);
  Close();
}

bool TQuarnPath::EnclosesArea() const {
  int points = 0;
  for (const TQuarnPathElement& e : FElements) {
    if (e.Op == apoCurveTo) return true;
    if (e.Op == apoMoveTo) points = 1;
    if (e.Op == apoLineTo && ++points >= 3) return true;
  }
  return false;
}

void TQuarnPath::Transform(double AA, double AB, double AC, double AD, double AE, double AF) {
  auto map = [&](TQuarnPathPoint& p) { p = Pt(AA * p.X + AC * p.Y + AE, AB * p.X + AD * p.Y + AF); };
  for (TQuarnPathElement& e : FElements)
    for (TQuarnPathPoint& p : e.P) map(p);
  map(FCurrent);
  map(FFigureStart);
}

void TQuarnPath::RotateAbout(double ACX, double ACY, double ADegrees) {
  if (!std::isfinite(ADegrees) || ADegrees == 0) return;
  const double r = ADegrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  // With y down, a clockwise turn on the screen is the mathematical positive rotation.
  Transform(c, s, -s, c, ACX - c * ACX + s * ACY, ACY - s * ACX - c * ACY);
}

}  // namespace quarn
