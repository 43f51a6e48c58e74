// Plain rectangles in device units and in points, and vertical alignment.
#pragma once

#include <cstdint>

namespace quarn {

enum TQuarnVertAlign : uint8_t { avaBottom, avaCenter, avaTop, avaDistributed };

struct TQuarnRect {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TQuarnRectF {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

}  // namespace quarn
