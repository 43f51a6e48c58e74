// The cell border line styles and the one routine both border pickers draw their lines with.
#pragma once

#include <cstdint>
#include <vector>

#include "os/toolkit/canvas.h"

namespace quarn::ui {

enum TXc12CellBorderStyle : uint8_t {
  cbsNone,
  cbsThin,
  cbsMedium,
  cbsDashed,
  cbsDotted,
  cbsThick,
  cbsDouble,
  cbsHair,
  cbsMediumDashed,
  cbsDashDot,
  cbsMediumDashDot,
  cbsDashDotDot,
  cbsMediumDashDotDot,
  cbsSlantedDashDot,
};

// Draws a line of a cell border style from (AX1, AY1) to (AX2, AY2), the end point left out, in
// the red-green-blue colour ARgb. The canvas's pen is restored afterwards. Dash lengths are in
// units of the pen's width, wide pens end flat; none (and any value above the last style) draws
// nothing. Double lines are two thin lines one pixel to each side, slanted dash-dot a second
// pattern one pixel below (right of a vertical line).
void DrawCellBorderLine(os::toolkit::Canvas& ACanvas, uint8_t AStyle, uint32_t ARgb, int32_t AX1, int32_t AY1,
                        int32_t AX2, int32_t AY2);

// The pens a style draws with, in order (one for most styles, two for double and slanted dash-dot);
// empty for none.
std::vector<os::toolkit::TPen> CellBorderPens(uint8_t AStyle, uint32_t ARgb);

}  // namespace quarn::ui
