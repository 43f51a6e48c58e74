// Rectangle and box records, millimetre conversion, the 2-D transforms of the metafile renderer
// and the decomposition of elliptical arcs, chords and pies into cubic Bezier curves.
#pragma once

#include <cstdint>
#include <vector>

namespace quarn {

struct TPdfRect {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TPdfBox {
  float Left = 0, Top = 0, Width = 0, Height = 0;
};

TPdfRect PdfRect(float left, float top, float right, float bottom);
// The rectangle of a box: (Left, Top, Left + Width, Top - Height).
TPdfRect PdfRect(const TPdfBox& box);
TPdfBox PdfBox(float left, float top, float width, float height);
// Millimetres to PDF units, rounded to an integer.
int32_t PdfCoord(double mm);

// A transform in the platform layout: (x, y) -> (x eM11 + y eM21 + eDx, x eM12 + y eM22 + eDy).
struct TPdfXForm {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

TPdfXForm PdfIdentityXForm();
// A then B.
TPdfXForm PdfMultiplyXForm(const TPdfXForm& a, const TPdfXForm& b);
// Scales and offsets of a transform; a missing one reads 1, 1, 0, 0.
float PdfXFormScaleX(const TPdfXForm* x);
float PdfXFormScaleY(const TPdfXForm* x);
float PdfXFormOffsetX(const TPdfXForm* x);
float PdfXFormOffsetY(const TPdfXForm* x);

enum TPdfCanvasArcType : uint8_t { acArc, acArcTo, acArcAngle, acPie, acChoord };
enum tcaRes : uint8_t { caMoveto, caLine, caCurve, caPosition };

struct TPdfPointF {
  float X = 0, Y = 0;
};

struct teaDrawtype {
  tcaRes res = caMoveto;
  TPdfPointF pts[3];
};
using teaDrawArray = std::vector<teaDrawtype>;

// The elliptical arc of the ellipse with centre (cx, cy) and bounding-box size w x h, from the
// radial through (sx, sy) to the radial through (ex, ey), as moves, lines and curves with an error
// of at most half a unit. True when more than one record results. A box of width and height 1 or
// less yields nothing; a box flat in one direction yields curves along a line. Every coordinate
// written is finite.
bool ArcToDrawArray(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t ex,
                    int32_t ey, bool clockwise, TPdfCanvasArcType kind, teaDrawArray& out);

// Hands the records of a draw array in order to move(x, y), line(x, y), curve(points) and
// position(x, y) (the current point an arc leaves behind), so every drawer plays them alike.
template <class TMove, class TLine, class TCurve, class TPosition>
void PlayDrawArray(const teaDrawArray& steps, TMove&& move, TLine&& line, TCurve&& curve,
                   TPosition&& position) {
  for (const teaDrawtype& s : steps) {
    switch (s.res) {
      case caMoveto:
        move(s.pts[0].X, s.pts[0].Y);
        break;
      case caLine:
        line(s.pts[0].X, s.pts[0].Y);
        break;
      case caCurve:
        curve(s.pts);
        break;
      case caPosition:
        position(s.pts[0].X, s.pts[0].Y);
        break;
    }
  }
}

}  // namespace quarn
