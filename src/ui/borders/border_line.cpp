/*
 * Maps a border style value to one or two pens and strokes a straight line once per pen. The
 * drawing routine first asks for the pen list and leaves without touching the canvas when it is
 * empty. Otherwise it swaps in each pen, shifts the line by at most one pixel and puts the old pen
 * back.
 */
#include "ui/borders/border_line.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {
TPen Geometric(uint32_t ARgb, int32_t AWidth, std::vector<int32_t> ADashes = {}) {
  const TPenStyle style = ADashes.empty() ? psSolid : psUserStyle;  // decided before the dashes move
  return TPen(ARgb, AWidth, style, pcFlat, std::move(ADashes));
}
}  // namespace

std::vector<TPen> CellBorderPens(uint8_t AStyle, uint32_t ARgb) {
  // Drops the top byte, so 0xFF112233 and 0x112233 give the same pen.
  const uint32_t c = ARgb & 0xFFFFFF;
  switch (AStyle) {
    case cbsThin:
      return {TPen(c, 1)};
    case cbsMedium:
      return {Geometric(c, 2)};
    case cbsDashed:
      return {Geometric(c, 1, {3, 1})};
    case cbsDotted:
      return {Geometric(c, 1, {2, 2})};
    case cbsThick:
      return {Geometric(c, 3)};
    case cbsDouble:
      return {TPen(c, 1), TPen(c, 1)};
    case cbsHair:
      return {TPen(c, 1, psAlternate)};
    case cbsMediumDashed:
      // At width 2 this is 18 pixels drawn and 6 skipped, since the lengths count pen widths.
      return {Geometric(c, 2, {9, 3})};
    case cbsDashDot:
      return {Geometric(c, 1, {9, 3, 3, 3})};
    case cbsMediumDashDot:
      return {Geometric(c, 2, {9, 3, 3, 3})};
    case cbsDashDotDot:
      return {Geometric(c, 1, {9, 3, 3, 3, 3, 3})};
    case cbsMediumDashDotDot:
      return {Geometric(c, 2, {9, 3, 3, 3, 3, 3})};
    case cbsSlantedDashDot:
      return {Geometric(c, 1, {11, 1, 5, 1}), Geometric(c, 1, {10, 2, 4, 2})};
    default:
      return {};
  }
}

void DrawCellBorderLine(Canvas& ACanvas, uint8_t AStyle, uint32_t ARgb, int32_t AX1, int32_t AY1, int32_t AX2,
                        int32_t AY2) {
  const std::vector<TPen> pens = CellBorderPens(AStyle, ARgb);
  if (pens.empty()) return;
  const TPen old = ACanvas.Pen();
  // A diagonal counts as not vertical, so its pens shift up or down as for a horizontal line.
  const bool vertical = AX1 == AX2;
  auto line = [&](const TPen& APen, int32_t ADx, int32_t ADy) {
    ACanvas.Pen() = APen;
    ACanvas.MoveTo(AX1 + ADx, AY1 + ADy);
    ACanvas.LineTo(AX2 + ADx, AY2 + ADy);
  };
  if (AStyle == cbsDouble) {
    line(pens[0], vertical ? -1 : 0, vertical ? 0 : -1);
    line(pens[1], vertical ? 1 : 0, vertical ? 0 : 1);
  } else {
    line(pens[0], 0, 0);
    if (pens.size() > 1) line(pens[1], vertical ? 1 : 0, vertical ? 0 : 1);
  }
  ACanvas.Pen() = old;
}

}  // namespace quarn::ui
