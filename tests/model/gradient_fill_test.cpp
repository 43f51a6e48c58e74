// Blended fills of graphics: where a blend lies over a box, which stops can be drawn, and that a
// graphic's copy keeps its blend.
#include "model/graphics/gradient_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "model/graphics/graphics.h"

using namespace quarn;

namespace {

TQuarnGrGradient Blend(TQuarnGrGradientType AType, double AAngle = 0) {
  TQuarnGrGradient g;
  g.Type = AType;
  g.Angle = AAngle;
  g.Stops = {{0, 0xFF0000}, {1, 0x0000FF}};
  return g;
}

// A linear blend's ends lie on the lines through the box's first and last corners along its
// direction, whatever the angle: measured along the blend, the corners run from 0 to 1.
TEST(GradientPlace, LinearEndsTouchTheBoxsFirstAndLastCorners) {
  const double x = 10, y = 20, w = 200, h = 100;
  for (double angle : {0.0, 90.0, 45.0, 135.0, 200.0, -30.0, 1000.0}) {
    SCOPED_TRACE(angle);
    TQuarnGrGradientPlace p;
    ASSERT_TRUE(QuarnGradientPlace(Blend(aggrLinear, angle), x, y, w, h, p));
    const double dx = p.X1 - p.X0, dy = p.Y1 - p.Y0, length2 = dx * dx + dy * dy;
    ASSERT_GT(length2, 0);
    // The direction is the angle's, clockwise on the page (y down).
    const double r = angle * std::acos(-1.0) / 180;
    EXPECT_NEAR(dx / std::sqrt(length2), std::cos(r), 1e-9);
    EXPECT_NEAR(dy / std::sqrt(length2), std::sin(r), 1e-9);
    double low = 1e9, high = -1e9;
    for (double cx : {x, x + w})
      for (double cy : {y, y + h}) {
        const double t = ((cx - p.X0) * dx + (cy - p.Y0) * dy) / length2;
        low = std::min(low, t), high = std::max(high, t);
      }
    EXPECT_NEAR(low, 0, 1e-9);
    EXPECT_NEAR(high, 1, 1e-9);
  }
}

TEST(GradientPlace, RadialReachesTheFarthestCornerAndBadInputDrawsNothing) {
  TQuarnGrGradientPlace p;
  TQuarnGrGradient g = Blend(aggrRadial);
  ASSERT_TRUE(QuarnGradientPlace(g, 10, 20, 200, 100, p));
  EXPECT_DOUBLE_EQ(p.X0, 110);
  EXPECT_DOUBLE_EQ(p.Y0, 70);
  EXPECT_NEAR(p.Radius, std::hypot(100, 50), 1e-9);
  g.CenterX = 0, g.CenterY = 1;  // the bottom left corner: the top right one is farthest
  ASSERT_TRUE(QuarnGradientPlace(g, 10, 20, 200, 100, p));
  EXPECT_DOUBLE_EQ(p.X0, 10);
  EXPECT_DOUBLE_EQ(p.Y0, 120);
  EXPECT_NEAR(p.Radius, std::hypot(200, 100), 1e-9);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  TQuarnGrGradient one = Blend(aggrLinear);
  one.Stops.pop_back();
  TQuarnGrGradient none = Blend(aggrNone);
  for (const auto& [what, blend, w, h] :
       {std::tuple{"one stop", one, 10.0, 10.0}, std::tuple{"no type", none, 10.0, 10.0},
        std::tuple{"empty box", Blend(aggrLinear), 0.0, 10.0},
        std::tuple{"box not a number", Blend(aggrRadial), nan, 10.0}}) {
    p = {1, 2, 3, 4, 5};
    EXPECT_FALSE(QuarnGradientPlace(blend, 0, 0, w, h, p)) << what;
    EXPECT_DOUBLE_EQ(p.X0, 1) << what;
  }
  // An angle or centre that is not a number falls back to a drawable blend.
  g.Type = aggrLinear;
  g.Angle = nan;
  EXPECT_TRUE(QuarnGradientPlace(g, 0, 0, 10, 10, p));
  EXPECT_TRUE(std::isfinite(p.X0 + p.Y0 + p.X1 + p.Y1));
}

TEST(GradientStops, DrawableStopsAreOrderedClampedAndBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<TQuarnGrGradientStop> stops =
      QuarnGradientStops({{0.7, 1}, {nan, 2}, {-3, 3}, {0.7, 0x1000004}, {5, 5}, {0.2, 6}, {0.7, 4}});
  // Not a number dropped, the rest clamped, equal places in their given order, colours in 24 bits,
  // a stop that repeats the one before it once.
  EXPECT_EQ(stops, (std::vector<TQuarnGrGradientStop>{{0, 3}, {0.2, 6}, {0.7, 1}, {0.7, 4}, {1, 5}}));

  std::vector<TQuarnGrGradientStop> many;
  for (int i = 0; i < 1000; ++i) many.push_back({1 - i / 1000.0, uint32_t(i)});
  EXPECT_EQ(QuarnGradientStops(many).size(), kQuarnMaxGradientStops);

  TQuarnGrGradient g = Blend(aggrLinear);
  g.Stops[1].Position = nan;
  EXPECT_FALSE(g.Valid()) << "one stop that can be placed is no blend";
}

TEST(GradientFill, CopiesOfAGraphicKeepItsBlend) {
  TQuarnGraphicEllipse source;
  source.SetGradient(Blend(aggrRadial));
  std::unique_ptr<TQuarnGraphicObj> copy = source.CreateSame();
  copy->Assign(&source);
  EXPECT_EQ(static_cast<TQuarnGraphicRotate*>(copy.get())->Gradient(), source.Gradient());
  EXPECT_EQ(TQuarnGraphicRectangle().Gradient().Type, aggrNone) << "no blend by default";
}

}  // namespace
