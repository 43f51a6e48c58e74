// The blended fill of a graphic: colours that run into one another along a line across the
// graphic's box, or outwards from a point of it. The graphic's one fill colour stays beside it, for
// whatever cannot draw a blend (a file format without one, a text path's colour).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn {

enum TQuarnGrGradientType : uint8_t { aggrNone, aggrLinear, aggrRadial };

struct TQuarnGrGradientStop {
  double Position = 0;  // 0..1 along the blend
  uint32_t Color = 0;   // 0x00RRGGBB
  bool operator==(const TQuarnGrGradientStop&) const = default;
};

struct TQuarnGrGradient {
  TQuarnGrGradientType Type = aggrNone;
  // In ascending order of position; two or more make a blend.
  std::vector<TQuarnGrGradientStop> Stops;
  // A linear blend's direction from its first stop to its last: degrees clockwise, as seen on the
  // page, from left to right (90 runs from top to bottom).
  double Angle = 0;
  // A radial blend's centre, where its first stop lies, as fractions of the box's width and height.
  double CenterX = 0.5, CenterY = 0.5;

  // A blend to draw: a type, and stops with finite positions and at least two of them.
  bool Valid() const;
  bool operator==(const TQuarnGrGradient&) const = default;
};

// Files may hold any number of stops; a blend keeps this many.
constexpr size_t kQuarnMaxGradientStops = 64;

// Where a blend lies over a box (top-down units): a linear one runs from (X0, Y0) to (X1, Y1), its
// ends lying on the lines at right angles through the box's first and last corners in its
// direction, and is extended beyond them; a radial one runs from its centre (X0, Y0) out to the
// circle of Radius that reaches the farthest corner.
struct TQuarnGrGradientPlace {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, Radius = 0;
};

// False (AOut untouched) for a blend that is not valid or a box that is empty or not finite.
bool QuarnGradientPlace(const TQuarnGrGradient& AGradient, double AX, double AY, double AW, double AH,
                        TQuarnGrGradientPlace& AOut);

// The stops made drawable: positions not numbers dropped, the rest clamped to 0..1 and kept in
// ascending order (equal positions in their given order, a stop repeating the one before it
// dropped), at most kQuarnMaxGradientStops.
std::vector<TQuarnGrGradientStop> QuarnGradientStops(const std::vector<TQuarnGrGradientStop>& AStops);

}  // namespace quarn
