// The border line styles: the pens each style draws with, and the pixels they set on the raster
// canvas.
#include <gtest/gtest.h>

#include <string>

#include "os/draw/image32.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/canvas_record.h"
#include "ui/borders/border_line.h"

namespace quarn::ui {
namespace {

using namespace os::toolkit;

// The recording canvas keeps a copy of the pen with each line, so pens and end points can be
// compared without any pixels.
TEST(BorderLine, EachStyleDrawsWithItsPens) {
  using D = std::vector<int32_t>;
  const struct {
    uint8_t Style;
    std::vector<TPen> Pens;        // what the recording shows, in order
    // Needs one entry for each pen, because the checking loop runs over Pens and uses the same
    // index here.
    std::vector<int32_t> Offsets;  // the y shift of each line of a horizontal line at y = 10
  } cases[] = {
      {cbsThin, {TPen(0x123456, 1)}, {0}},
      {cbsMedium, {TPen(0x123456, 2, psSolid, pcFlat)}, {0}},
      {cbsDashed, {TPen(0x123456, 1, psUserStyle, pcFlat, D{3, 1})}, {0}},
      {cbsDotted, {TPen(0x123456, 1, psUserStyle, pcFlat, D{2, 2})}, {0}},
      {cbsThick, {TPen(0x123456, 3, psSolid, pcFlat)}, {0}},
      {cbsDouble, {TPen(0x123456, 1), TPen(0x123456, 1)}, {-1, 1}},
      {cbsHair, {TPen(0x123456, 1, psAlternate)}, {0}},
      {cbsMediumDashed, {TPen(0x123456, 2, psUserStyle, pcFlat, D{9, 3})}, {0}},
      {cbsDashDot, {TPen(0x123456, 1, psUserStyle, pcFlat, D{9, 3, 3, 3})}, {0}},
      {cbsMediumDashDot, {TPen(0x123456, 2, psUserStyle, pcFlat, D{9, 3, 3, 3})}, {0}},
      {cbsDashDotDot, {TPen(0x123456, 1, psUserStyle, pcFlat, D{9, 3, 3, 3, 3, 3})}, {0}},
      {cbsMediumDashDotDot, {TPen(0x123456, 2, psUserStyle, pcFlat, D{9, 3, 3, 3, 3, 3})}, {0}},
      {cbsSlantedDashDot,
       {TPen(0x123456, 1, psUserStyle, pcFlat, D{11, 1, 5, 1}),
        TPen(0x123456, 1, psUserStyle, pcFlat, D{10, 2, 4, 2})},
       {0, 1}},
      {cbsNone, {}, {}},
      {14, {}, {}},
      {255, {}, {}},
  };
  for (const auto& c : cases) {
    RecordingCanvas canvas;
    // This pen matches no row of the table, so a style that sets its own pen and does not put the
    // old one back is caught, as is one that draws nothing yet touches the pen.
    canvas.Pen() = TPen(0xABCDEF, 7);
    // The colour carries 0xFF in its top byte, while the table expects plain 0x123456: that byte
    // must not reach the pen.
    DrawCellBorderLine(canvas, c.Style, 0xFF123456, 5, 10, 60, 10);
    EXPECT_EQ(canvas.Pen(), TPen(0xABCDEF, 7)) << "style " << int(c.Style) << " leaves the pen changed";
    // Stops the test on a mismatch, since the loop below would otherwise index past the recorded
    // items. Styles 14 and 255 must record nothing, just like cbsNone.
    ASSERT_EQ(canvas.Items().size(), c.Pens.size()) << "style " << int(c.Style);
    for (size_t i = 0; i < c.Pens.size(); ++i) {
      const TDrawItem& it = canvas.Items()[i];
      EXPECT_EQ(it.Pen, c.Pens[i]) << "style " << int(c.Style) << " pen " << i;
      EXPECT_EQ(it.Rgb, 0x123456u);
      // For cbsDouble the offsets -1 and 1 turn y = 10 into lines at y = 9 and y = 11, both still
      // running from x = 5 to 60.
      EXPECT_EQ(it.Points, (std::vector<TPoint>{{5, 10 + c.Offsets[i]}, {60, 10 + c.Offsets[i]}}))
          << "style " << int(c.Style);
    }
  }
  // A vertical double or slanted line moves sideways instead.
  RecordingCanvas canvas;
  // Both styles go to one canvas, so items 0 and 1 are the double line at x = 19 and 21, and items
  // 2 and 3 the slanted one at x = 20 and 21.
  DrawCellBorderLine(canvas, cbsDouble, 0, 20, 5, 20, 50);
  DrawCellBorderLine(canvas, cbsSlantedDashDot, 0, 20, 5, 20, 50);
  ASSERT_EQ(canvas.Items().size(), 4u);
  EXPECT_EQ(canvas.Items()[0].Points[0], (TPoint{19, 5}));
  EXPECT_EQ(canvas.Items()[1].Points[0], (TPoint{21, 5}));
  EXPECT_EQ(canvas.Items()[2].Points[0], (TPoint{20, 5}));
  EXPECT_EQ(canvas.Items()[3].Points[0], (TPoint{21, 5}));
}

// Rows 3 to 7 of a 24-pixel line drawn at y = 5 from x = 0, '#' for a set pixel.
std::vector<std::string> Probe(uint8_t AStyle) {
  os::Image32 image(30, 12, 0xFFFFFF);
  RasterCanvas canvas(image);
  DrawCellBorderLine(canvas, AStyle, 0x000000, 0, 5, 24, 5);
  std::vector<std::string> rows;
  for (int32_t y = 3; y <= 7; ++y) {
    std::string row;
    // Reads two columns past the line's end at x = 24. The end point is exclusive, so these must
    // stay dots.
    for (int32_t x = 0; x < 26; ++x) row += image.Rgb(x, y) == 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(BorderLine, ProbeRowsOnTheRasterCanvas) {
  const std::string none(26, '.'), solid = std::string(24, '#') + "..";
  const struct {
    uint8_t Style;
    // Dash lengths count in pen widths: cbsMediumDashed has 9 on and 3 off at width 2, which gives
    // 18 set pixels and 6 clear ones. A width of 2 covers y = 4 and 5, a width of 3 covers y = 4
    // to 6.
    std::vector<std::string> Rows;  // y = 3 .. 7
  } cases[] = {
      {cbsThin, {none, none, solid, none, none}},
      {cbsDashed, {none, none, "###.###.###.###.###.###...", none, none}},
      {cbsDotted, {none, none, "##..##..##..##..##..##....", none, none}},
      {cbsHair, {none, none, "#.#.#.#.#.#.#.#.#.#.#.#...", none, none}},
      {cbsDouble, {none, solid, none, solid, none}},
      {cbsMedium, {none, solid, solid, none, none}},
      {cbsThick, {none, solid, solid, solid, none}},
      {cbsMediumDashed, {none, "##################........", "##################........", none, none}},
      {cbsDashDot, {none, none, "#########...###...######..", none, none}},
      {cbsSlantedDashDot, {none, none, "###########.#####.######..", "##########..####..######..", none}},
      {cbsNone, {none, none, none, none, none}},
  };
  for (const auto& c : cases) EXPECT_EQ(Probe(c.Style), c.Rows) << "style " << int(c.Style);
}

TEST(BorderLine, DegenerateLinesDrawNothingAndHugeOnesStayInTheImage) {
  os::Image32 image(20, 20, 0xFFFFFF);
  RasterCanvas canvas(image);
  // Start and end are the same point, and as the end is exclusive no pixel may be set. One count
  // after the loop covers all the styles.
  for (uint8_t style = cbsThin; style <= cbsSlantedDashDot; ++style)
    DrawCellBorderLine(canvas, style, 0, 7, 7, 7, 7);
  int32_t set = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) set += image.Rgb(x, y) == 0;
  EXPECT_EQ(set, 0);
  // The ends lie 1048576 pixels to either side of a 20-pixel image, so nearly the whole line has
  // to be clipped, dashes included.
  for (uint8_t style = cbsThin; style <= cbsSlantedDashDot; ++style)
    DrawCellBorderLine(canvas, style, 0, -(1 << 20), 10, 1 << 20, 10);
  EXPECT_EQ(image.Rgb(10, 10), 0u);
}

}  // namespace
}  // namespace quarn::ui
