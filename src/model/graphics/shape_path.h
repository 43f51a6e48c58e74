// The geometry of a drawn graphic, computed once for every surface: a shape type's path with its
// formulas evaluated for one shape, and the outline of an ellipse or a rounded rectangle, as paths
// of lines and curves that a surface only has to fill and stroke.
#pragma once

#include <vector>

#include "base/draw_path.h"

namespace quarn {

class TQuarnShapeType;
class TQuarnGraphicObj;
class TQuarnIntegerList;
class TQuarnGraphicArrow;

// One piece of a shape type's path (up to an "e"), with whether the path lets it be filled and
// stroked ("nf" and "ns" hold for the piece they stand in).
struct TQuarnShapeFigure {
  TQuarnPath Path;
  bool Fill = true;
  bool Stroke = true;
};

// The pieces of AType's path for a shape whose box is AWidth x AHeight surface units at (AX, AY),
// its coordinate space scaled by AXScale x AYScale (a graphic dragged to another size), with
// AAdjust as the adjust values (nullptr: the type's defaults). Only what an "e" ends is drawn. False, with no
// pieces, when a formula cannot be evaluated or the coordinate space is empty: the coordinates then mean
// nothing. A command the walk does not know ends it.
bool QuarnShapeFigures(TQuarnShapeType& AType, const TQuarnIntegerList* AAdjust, double AX, double AY,
                       double AWidth, double AHeight, double AXScale, double AYScale,
                       std::vector<TQuarnShapeFigure>& AFigures);

// The narrowest line, in points, arrow heads are sized from: thinner lines, down to hairlines,
// take heads of this line's size (0.7 mm, the least width the ODT reader measures a marker's size
// against when it picks a head's width and length, so its heads keep the size the file gave).
inline constexpr double kQuarnArrowMinLineWidth = 0.7 * 72 / 25.4;

// An arrow head at one end of an outline, in surface units: a figure filled in the line colour,
// or, for an open head, two strokes drawn with the line's pen (never dashed).
struct TQuarnArrowHead {
  TQuarnPath Path;
  bool Filled = true;
};

// The heads of AStart and AEnd (either may be nullptr or have no head) for a line ALineWidth surface
// units wide, its width taken as at least AMinLineWidth when sizing them so a hairline's heads stay
// visible. Short, medium and long heads are 2, 3 and 5 such widths long, narrow, medium and wide
// ones 2, 3 and 5 wide. The start head goes on the start of the first open stroked figure of
// AFigures, the end head on the end of the last one, pointing along the outline there: a closed
// outline has no ends and takes no heads. Under a filled head that ends in a point the figure is
// drawn shorter, so its line does not show through the tip.
void QuarnArrowHeads(const TQuarnGraphicArrow* AStart, const TQuarnGraphicArrow* AEnd, double ALineWidth,
                     double AMinLineWidth, std::vector<TQuarnShapeFigure>& AFigures,
                     std::vector<TQuarnArrowHead>& AHeads);

// The closed outline of an ellipse or rounded rectangle graphic in the box AWidth x AHeight at
// (AX, AY); false for any other graphic. A rounded rectangle's corner radius is its arc size times
// the shorter side.
bool QuarnFigurePath(const TQuarnGraphicObj& AGraphic, double AX, double AY, double AWidth, double AHeight,
                     TQuarnPath& APath);

}  // namespace quarn
