// The one conversion from hue, saturation and lightness to a colour, shared by the colour helpers
// (hue, saturation and lightness as bytes) and DrawingML's colour transforms (in 60,000ths of a
// degree and 1,000ths of a percent), so both round alike.
#pragma once

#include <cstdint>

namespace quarn {

// Hue in turns (0-1, a full turn wraps once), saturation and lightness as fractions (0-1), as
// 0x00RRGGBB; each channel rounded to the nearest byte.
uint32_t HSLFractionsToRGB(double AHue, double ASat, double ALum);

}  // namespace quarn
