/*
 * Does the plane arithmetic behind PDF drawing: rectangles, unit conversion, affine transforms and
 * elliptical arcs turned into cubic curves. The arc code turns two radials into ellipse
 * parameters, doubles the number of pieces until the estimated error is small enough, then writes
 * an opening, the curves and a closing that depends on the arc kind. Nothing is kept between
 * calls; results are returned by value or written to the caller's array, whose order is the
 * drawing order.
 */
#include "pdf/pdf_geometry.h"

#include <cmath>

namespace quarn {

TPdfRect PdfRect(float left, float top, float right, float bottom) { return {left, top, right, bottom}; }

// Y grows upwards, so the bottom lies below the top: a box of 10, 100, 30, 20 gives 10, 100, 40,
// 80.
TPdfRect PdfRect(const TPdfBox& box) {
  return {box.Left, box.Top, box.Left + box.Width, box.Top - box.Height};
}

TPdfBox PdfBox(float left, float top, float width, float height) { return {left, top, width, height}; }

// The factor is 72 / 25.4, points per millimetre; 210 mm is 595.28 and gives 595. Halves round
// away from zero.
int32_t PdfCoord(double mm) { return static_cast<int32_t>(std::lround(mm * 2.8346456693)); }

TPdfXForm PdfIdentityXForm() { return {}; }

// Points are row vectors, so the order matters: scaling by 2 and then shifting by 10 gives eDx 10,
// the reverse gives 20.
TPdfXForm PdfMultiplyXForm(const TPdfXForm& a, const TPdfXForm& b) {
  TPdfXForm r;
  r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
  r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
  r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
  r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
  r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
  r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
  return r;
}

// Reads only the diagonal term, so a mirrored transform gives a negative scale and a quarter turn
// gives 0.
float PdfXFormScaleX(const TPdfXForm* x) { return x ? x->eM11 : 1; }
float PdfXFormScaleY(const TPdfXForm* x) { return x ? x->eM22 : 1; }
float PdfXFormOffsetX(const TPdfXForm* x) { return x ? x->eDx : 0; }
float PdfXFormOffsetY(const TPdfXForm* x) { return x ? x->eDy : 0; }

namespace {

// The cubic error-estimate coefficients of the published elliptical-arc approximation: one set
// for flat ellipses (b/a below 1/4), one for the rest, and the safety coefficients.
constexpr double Coeffs3Low[2][4][4] = {{{3.85268, -21.229, -0.330434, 0.0127842},
                                         {-1.61486, 0.706564, 0.225945, 0.263682},
                                         {-0.910164, 0.388383, 0.00551445, 0.00671814},
                                         {-0.630184, 0.192402, 0.0098871, 0.0102527}},
                                        {{-0.162211, 9.94329, 0.13723, 0.0124084},
                                         {-0.253135, 0.00187735, 0.0230286, 0.01264},
                                         {-0.0695069, -0.0437594, 0.0120636, 0.0163087},
                                         {-0.0328856, -0.00926032, -0.00173573, 0.00527385}}};
constexpr double Coeffs3High[2][4][4] = {{{0.0899116, -19.2349, -4.11711, 0.183362},
                                          {0.138148, -1.45804, 1.32044, 1.38474},
                                          {0.230903, -0.450262, 0.219963, 0.414038},
                                          {0.0590565, -0.101062, 0.0430592, 0.0204699}},
                                         {{0.0164649, 9.89394, 0.0919496, 0.00760802},
                                          {0.0191603, -0.0322058, 0.0134667, -0.0825018},
                                          {0.0156192, -0.017535, 0.00326508, -0.228157},
                                          {-0.0236752, 0.0405821, -0.0173086, 0.176187}}};
constexpr double Safety3[4] = {0.001, 4.98, 0.207, 0.0067};

constexpr double TwoPi = 6.2831854820251465;   // 2 pi in single precision
constexpr double HalfPi = 1.5707963705062866;  // pi / 2 in single precision
constexpr double ErrorBound = 0.5;

double RationalFunction(double x, const double c[4]) { return (x * (x * c[0] + c[1]) + c[2]) / (x + c[3]); }

double EstimateError(double a, double b, double etaA, double etaB) {
  double x = b / a;
  double eta = 0.5 * (etaA + etaB);
  double cos2 = std::cos(2 * eta), cos4 = std::cos(4 * eta), cos6 = std::cos(6 * eta);
  // The second set has negative c[3] values down to -0.228157. Using it only from 0.25 upwards
  // keeps the divisor x + c[3] positive, so the limit and the tables belong together.
  const auto& coeffs = x < 0.25 ? Coeffs3Low : Coeffs3High;
  double c0 = RationalFunction(x, coeffs[0][0]) + cos2 * RationalFunction(x, coeffs[0][1]) +
              cos4 * RationalFunction(x, coeffs[0][2]) + cos6 * RationalFunction(x, coeffs[0][3]);
  double c1 = RationalFunction(x, coeffs[1][0]) + cos2 * RationalFunction(x, coeffs[1][1]) +
              cos4 * RationalFunction(x, coeffs[1][2]) + cos6 * RationalFunction(x, coeffs[1][3]);
  return RationalFunction(x, Safety3) * a * std::exp(c0 + c1 * (etaB - etaA));
}

TPdfPointF Pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Fills only the first point; curves need all three and are built in the loop below.
teaDrawtype Record(tcaRes res, TPdfPointF p) {
  teaDrawtype r;
  r.res = res;
  r.pts[0] = p;
  return r;
}

}  // namespace

bool ArcToDrawArray(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t ex,
                    int32_t ey, bool clockwise, TPdfCanvasArcType kind, teaDrawArray& out) {
  out.clear();
  double a = (double(w) - 1) / 2, b = (double(h) - 1) / 2;
  // A box one unit (or less) in both directions has no arc to draw; one flat direction leaves
  // the arc as curves along the other axis, and the error estimate (which divides by a) is then
  // not asked.
  if (a < 0) a = 0;
  if (b < 0) b = 0;
  if (a == 0 && b == 0) return false;
  bool degenerate = a == 0 || b == 0;
  double startAngle = std::atan2(double(sy) - cy, double(sx) - cx);
  double endAngle = std::atan2(double(ey) - cy, double(ex) - cx);
  double lambda1 = clockwise ? startAngle : endAngle;
  // Pieces are generated with rising angle, so a counter-clockwise arc swaps its ends and is
  // traced from its end radial to its start.
  double lambda2 = clockwise ? endAngle : startAngle;
  double eta1, eta2;
  if (degenerate) {
    eta1 = lambda1;
    eta2 = lambda2;
  } else {
    // A radial's angle is not the ellipse parameter. With a = 100, b = 50 and a 45 degree radial,
    // eta is 63.4 degrees, which puts the point at (44.7, 44.7), back on that radial.
    eta1 = std::atan2(std::sin(lambda1) / b, std::cos(lambda1) / a);
    eta2 = std::atan2(std::sin(lambda2) / b, std::cos(lambda2) / a);
  }
  // Brings eta2 to within one turn above eta1: 3 and -3 become 3 and about 3.28.
  eta2 -= TwoPi * std::floor((eta2 - eta1) / TwoPi);
  // Coinciding radials mean the whole ellipse, not an empty arc.
  if (std::fabs(eta2 - eta1) < 1e-11) eta2 += TwoPi;

  int n = 1;
  if (degenerate) {
    n = 2;
  } else {
    bool found = false;
    while (!found && n < 1024) {
      double dEta = (eta2 - eta1) / n;
      // Pieces longer than a quarter turn are not estimated; the count just doubles.
      if (dEta <= HalfPi) {
        double etaB = eta1;
        found = true;
        for (int i = 0; found && i < n; ++i) {
          double etaA = etaB;
          etaB += dEta;
          found = EstimateError(a, b, etaA, etaB) <= ErrorBound;
        }
      }
      // Runs after a successful test too, so a count that passes at 4 draws 8 pieces. The result
      // never exceeds 1024.
      n <<= 1;
    }
  }

  TPdfPointF p1 = Pt(cx + a * std::cos(eta1), cy + b * std::sin(eta1));
  TPdfPointF p2 = Pt(cx + a * std::cos(eta2), cy + b * std::sin(eta2));
  TPdfPointF centre = Pt(cx, cy);

  switch (kind) {
    case acArc:
    case acArcAngle:
      out.push_back(Record(caMoveto, p1));
      break;
    case acArcTo:
      // The joining line goes to the caller's start point, which is p2 when the ends were swapped;
      // the move then returns to p1, where the curves begin.
      out.push_back(Record(caLine, clockwise ? p1 : p2));
      out.push_back(Record(caMoveto, p1));
      break;
    case acPie:
      out.push_back(Record(caMoveto, centre));
      out.push_back(Record(caLine, p1));
      break;
    case acChoord:
      out.push_back(Record(caMoveto, p1));
      break;
  }

  double dEta = (eta2 - eta1) / n;
  double t = std::tan(0.5 * dEta);
  // Handle length as a factor of the derivative; a quarter turn has t = 1 and gives about 0.549.
  double alpha = std::sin(dEta) * (std::sqrt(4 + 3 * t * t) - 1) / 3;
  double etaB = eta1;
  double cosB = std::cos(etaB), sinB = std::sin(etaB);
  double xB = cx + a * cosB, yB = cy + b * sinB;
  double xBDot = -a * sinB, yBDot = b * cosB;
  for (int i = 0; i < n; ++i) {
    // Reusing the previous end point and derivative makes neighbouring pieces meet with a common
    // tangent.
    double xA = xB, yA = yB, xADot = xBDot, yADot = yBDot;
    etaB += dEta;
    cosB = std::cos(etaB);
    sinB = std::sin(etaB);
    xB = cx + a * cosB;
    yB = cy + b * sinB;
    xBDot = -a * sinB;
    yBDot = b * cosB;
    teaDrawtype r;
    r.res = caCurve;
    r.pts[0] = Pt(xA + alpha * xADot, yA + alpha * yADot);
    r.pts[1] = Pt(xB - alpha * xBDot, yB - alpha * yBDot);
    r.pts[2] = Pt(xB, yB);
    out.push_back(r);
  }

  switch (kind) {
    case acArcTo:
      // Swapped curves finish at the caller's start, so the true end point is recorded separately.
      out.push_back(Record(caPosition, clockwise ? p2 : p1));
      break;
    case acPie:
      out.push_back(Record(caLine, centre));
      break;
    case acChoord:
      out.push_back(Record(caLine, p1));
      break;
    default:
      break;
  }
  // n is at least 2 here, so false comes only from the early return.
  return out.size() > 1;
}

}  // namespace quarn
