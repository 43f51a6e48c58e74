// The outline of an ODT custom shape (draw:enhanced-geometry): its path, worked out from its
// equations and modifiers into the model's outline of a shape type.
#pragma once

#include <utility>
#include <vector>

#include "base/ustring.h"

namespace quarn::odt {

struct TOdfGeometry {
  UString Path;       // draw:enhanced-path
  UString Modifiers;  // draw:modifiers: the values "$0", "$1"... stand for
  UString ViewBox;    // svg:viewBox: "left top width height" of the path's coordinates
  // The draw:equation elements, name and formula; "?name" in the path or a formula is its value.
  std::vector<std::pair<UString, UString>> Equations;
};

// The path as an outline in a square of 21600 units ("m", "l", "c", "x", "e", "nf", "ns", the arcs
// and quadrants), for a shape AWidth by AHeight points, turned over by its mirrors; empty when the
// path is missing, cannot be read, or uses a command the outline has no like of (the ellipse
// segments "T" and "U").
UString OdfGeometryOutline(const TOdfGeometry& AGeometry, double AWidth, double AHeight,
                           bool AMirrorX = false, bool AMirrorY = false);

}  // namespace quarn::odt
