#include "model/graphics/gradient_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarn {

bool TQuarnGrGradient::Valid() const {
  if (Type != aggrLinear && Type != aggrRadial) return false;
  size_t drawable = 0;
  for (const TQuarnGrGradientStop& s : Stops)
    if (std::isfinite(s.Position)) ++drawable;
  return drawable >= 2;
}

std::vector<TQuarnGrGradientStop> QuarnGradientStops(const std::vector<TQuarnGrGradientStop>& AStops) {
  std::vector<TQuarnGrGradientStop> stops;
  for (const TQuarnGrGradientStop& s : AStops) {
    if (!std::isfinite(s.Position)) continue;
    stops.push_back({std::clamp(s.Position, 0.0, 1.0), s.Color & 0xFFFFFF});
    if (stops.size() == kQuarnMaxGradientStops) break;
  }
  std::stable_sort(
      stops.begin(), stops.end(),
      [](const TQuarnGrGradientStop& a, const TQuarnGrGradientStop& b) { return a.Position < b.Position; });
  // A stop repeated at its own place adds nothing.
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  return stops;
}

bool QuarnGradientPlace(const TQuarnGrGradient& AGradient, double AX, double AY, double AW, double AH,
                        TQuarnGrGradientPlace& AOut) {
  if (!AGradient.Valid() || !std::isfinite(AX) || !std::isfinite(AY) || !std::isfinite(AW) ||
      !std::isfinite(AH) || !(AW > 0) || !(AH > 0))
    return false;
  if (AGradient.Type == aggrRadial) {
    const double fx = std::isfinite(AGradient.CenterX) ? std::clamp(AGradient.CenterX, 0.0, 1.0) : 0.5;
    const double fy = std::isfinite(AGradient.CenterY) ? std::clamp(AGradient.CenterY, 0.0, 1.0) : 0.5;
    AOut.X0 = AOut.X1 = AX + fx * AW;
    AOut.Y0 = AOut.Y1 = AY + fy * AH;
    // The last stop reaches the farthest corner: the whole box lies inside the blend.
    AOut.Radius = std::hypot(std::max(fx, 1 - fx) * AW, std::max(fy, 1 - fy) * AH);
    return true;
  }
  const double degrees = std::isfinite(AGradient.Angle) ? std::fmod(AGradient.Angle, 360.0) : 0;
  const double radians = degrees * std::numbers::pi / 180;
  const double dx = std::cos(radians), dy = std::sin(radians);
  // Half the box's extent along the direction: the corners farthest back and ahead lie on the
  // lines through the ends.
  const double half = (AW * std::fabs(dx) + AH * std::fabs(dy)) / 2;
  const double cx = AX + AW / 2, cy = AY + AH / 2;
  AOut.X0 = cx - dx * half;
  AOut.Y0 = cy - dy * half;
  AOut.X1 = cx + dx * half;
  AOut.Y1 = cy + dy * half;
  AOut.Radius = 0;
  return true;
}

}  // namespace quarn
