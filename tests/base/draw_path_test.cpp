// The drawing path: arcs become cubic curves that stay on their ellipse, figures open and close as
// surfaces expect, and hostile numbers never reach a surface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/draw_path.h"

namespace quarn {
namespace {

// The largest distance, in radii, of the path's curves and lines from the ellipse centred on
// (ACX, ACY) with radii ARX x ARY, probed along every piece.
double WorstOffEllipse(const TQuarnPath& APath, double ACX, double ACY, double ARX, double ARY) {
  double worst = 0;
  TQuarnPathPoint at;
  auto check = [&](double x, double y) {
    const double dx = (x - ACX) / ARX, dy = (y - ACY) / ARY;
    worst = std::max(worst, std::fabs(std::sqrt(dx * dx + dy * dy) - 1));
  };
  for (const TQuarnPathElement& e : APath.Elements()) {
    if (e.Op == apoCurveTo) {
      for (double t = 0; t <= 1.0001; t += 0.05) {
        const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        check(a * at.X + b * e.P[0].X + c * e.P[1].X + d * e.P[2].X,
              a * at.Y + b * e.P[0].Y + c * e.P[1].Y + d * e.P[2].Y);
      }
      at = e.P[2];
    } else if (e.Op != apoClose) {
      at = e.P[0];
      check(at.X, at.Y);
    }
  }
  return worst;
}

int Count(const TQuarnPath& APath, TQuarnPathOp AOp) {
  int n = 0;
  for (const TQuarnPathElement& e : APath.Elements()) n += e.Op == AOp;
  return n;
}

TEST(DrawPath, ArcsAreCurvesOnTheirEllipse) {
  const struct {
    double Start, Sweep;
    int Curves;
    TQuarnPathPoint End;  // on the ellipse in the box (10, 20, 200, 100)
  } cases[] = {
      {0, 90, 1, {110, 120}},   // east clockwise to south
      {0, -90, 1, {110, 20}},   // east counter-clockwise to north
      {180, 360, 4, {10, 70}},  // the whole ellipse from the west
      {90, 135, 2, {0, 0}},     // south through west to a ray that is not on an axis
      {45, 720, 4, {0, 0}},     // a sweep past a whole turn is one whole turn
  };
  for (const auto& c : cases) {
    TQuarnPath p;
    p.ArcTo(10, 20, 200, 100, c.Start, c.Sweep);
    EXPECT_EQ(Count(p, apoMoveTo), 1) << c.Start << " " << c.Sweep;
    EXPECT_EQ(Count(p, apoCurveTo), c.Curves) << c.Start << " " << c.Sweep;
    EXPECT_LT(WorstOffEllipse(p, 110, 70, 100, 50), 0.001) << c.Start << " " << c.Sweep;
    if (c.End.X != 0) {
      EXPECT_NEAR(p.CurrentPoint().X, c.End.X, 1e-9) << c.Start << " " << c.Sweep;
      EXPECT_NEAR(p.CurrentPoint().Y, c.End.Y, 1e-9) << c.Start << " " << c.Sweep;
    }
  }
  // The angle is the ray's, not the ellipse parameter's: 45 degrees meets a wide ellipse where the
  // diagonal of its box from the centre does.
  TQuarnPath diag;
  diag.ArcTo(-200, -100, 400, 200, 0, 45);
  const TQuarnPathPoint end = diag.CurrentPoint();
  EXPECT_NEAR(end.X, end.Y, 1e-9);
}

TEST(DrawPath, FiguresJoinCloseAndStartAfresh) {
  TQuarnPath p;
  p.MoveTo(0, 0);
  p.ArcTo(0, 0, 100, 100, 0, 90);  // joined by a line from (0, 0) to the arc's start
  ASSERT_GE(p.Size(), 3u);
  EXPECT_EQ(p.Elements()[1].Op, apoLineTo);
  EXPECT_DOUBLE_EQ(p.Elements()[1].P[0].X, 100);
  EXPECT_DOUBLE_EQ(p.Elements()[1].P[0].Y, 50);
  p.Close();
  EXPECT_DOUBLE_EQ(p.CurrentPoint().X, 0);  // back where the figure began
  p.LineTo(10, 10);                         // a new figure from there
  EXPECT_EQ(p.Elements()[p.Size() - 2].Op, apoMoveTo);
  p.StartFigure();
  p.LineTo(50, 50);  // without a current point a line only moves
  EXPECT_EQ(p.Elements().back().Op, apoMoveTo);
  // A flat box gives the straight line between the arc's ends.
  TQuarnPath flat;
  flat.ArcTo(0, 0, 100, 0, 180, 180);
  EXPECT_EQ(Count(flat, apoCurveTo), 0);
  EXPECT_DOUBLE_EQ(flat.CurrentPoint().X, 100);
}

TEST(DrawPath, RoundRectanglesAndEllipses) {
  TQuarnPath r;
  r.AddRoundRect(0, 0, 100, 40, 10, 10);
  EXPECT_EQ(Count(r, apoCurveTo), 4);
  EXPECT_EQ(Count(r, apoClose), 1);
  for (const TQuarnPathElement& e : r.Elements())
    for (int i = 0; i < (e.Op == apoCurveTo ? 3 : e.Op == apoClose ? 0 : 1); ++i) {
      EXPECT_GE(e.P[i].X, 0);
      EXPECT_LE(e.P[i].X, 100);
      EXPECT_GE(e.P[i].Y, 0);
      EXPECT_LE(e.P[i].Y, 40);
    }
  // Radii beyond half the sides are clamped: the short sides become half circles.
  TQuarnPath pill;
  pill.AddRoundRect(0, 0, 100, 40, 500, 500);
  bool west = false;
  for (const TQuarnPathElement& e : pill.Elements()) {
    if (e.Op != apoCurveTo) continue;
    EXPECT_GE(e.P[2].X, -1e-9);
    EXPECT_LE(e.P[2].X, 100 + 1e-9);
    west = west || (std::fabs(e.P[2].X) < 1e-9 && std::fabs(e.P[2].Y - 20) < 1e-9);
  }
  EXPECT_TRUE(west);  // the left end is a half circle of radius 20 through (0, 20)
  // No radius: a plain closed rectangle.
  TQuarnPath plain;
  plain.AddRoundRect(0, 0, 100, 40, 0, 10);
  EXPECT_EQ(Count(plain, apoCurveTo), 0);
  EXPECT_EQ(Count(plain, apoLineTo), 3);
  TQuarnPath e;
  e.AddEllipse(0, 0, 80, 40);
  EXPECT_EQ(Count(e, apoCurveTo), 4);
  EXPECT_LT(WorstOffEllipse(e, 40, 20, 40, 20), 0.001);
}

TEST(DrawPath, HostileNumbersStayFiniteAndBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  TQuarnPath p;
  p.MoveTo(nan, inf);
  p.LineTo(-inf, 1e300);
  p.CurveTo(nan, nan, inf, -inf, 1e308, -1e308);
  p.ArcTo(nan, 0, inf, 1e300, 0, 90);
  p.ArcTo(0, 0, 10, 10, nan, 90);  // angles that are not numbers add nothing
  p.AddRoundRect(inf, nan, -inf, 1e300, nan, inf);
  p.RotateAbout(1e300, -1e300, 33);
  for (const TQuarnPathElement& e : p.Elements())
    for (const TQuarnPathPoint& q : e.P) {
      EXPECT_TRUE(std::isfinite(q.X) && std::isfinite(q.Y));
      EXPECT_LE(std::fabs(q.X), kQuarnPathCoordLimit);
      EXPECT_LE(std::fabs(q.Y), kQuarnPathCoordLimit);
    }
  // A huge sweep is one turn, not millions of curves.
  TQuarnPath turn;
  turn.ArcTo(0, 0, 10, 10, 1e12, -1e12);
  EXPECT_LE(turn.Size(), 6u);
}

TEST(DrawPath, OnlyFiguresWithRoomEncloseAnArea) {
  TQuarnPath lines;
  lines.MoveTo(0, 0);
  lines.LineTo(10, 0);
  lines.MoveTo(0, 5);
  lines.LineTo(10, 5);
  lines.Close();
  EXPECT_FALSE(lines.EnclosesArea());
  lines.LineTo(10, 10);  // after the close: a new figure of two points
  EXPECT_FALSE(lines.EnclosesArea());
  TQuarnPath triangle = lines;
  triangle.LineTo(0, 10);
  EXPECT_TRUE(triangle.EnclosesArea());
  TQuarnPath arc;
  arc.ArcTo(0, 0, 10, 10, 0, 30);
  EXPECT_TRUE(arc.EnclosesArea());
}

TEST(DrawPath, RotationTurnsClockwiseOnTheScreen) {
  TQuarnPath p;
  p.MoveTo(10, 0);
  p.RotateAbout(0, 0, 90);  // y points down: a quarter turn clockwise takes east to south
  EXPECT_NEAR(p.Elements()[0].P[0].X, 0, 1e-12);
  EXPECT_NEAR(p.Elements()[0].P[0].Y, 10, 1e-12);
}

}  // namespace
}  // namespace quarn
