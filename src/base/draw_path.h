// The one geometric path every drawing surface fills and strokes: figures of straight lines and
// cubic Bezier curves. Elliptical arcs, ellipses and rounded corners become curves here, once, so
// the screen, the PDF page and anything else that draws a figure show the same outline.
//
// Coordinates are surface units with y down; angles are degrees measured clockwise on the screen
// from the positive x axis, and an angle on an ellipse is the angle of the ray from its centre.
// Every coordinate stored is finite and within +-kQuarnPathCoordLimit, whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn {

inline constexpr double kQuarnPathCoordLimit = 1.0e7;

enum TQuarnPathOp : uint8_t { apoMoveTo, apoLineTo, apoCurveTo, apoClose };

struct TQuarnPathPoint {
  double X = 0, Y = 0;
};

// A move or line uses P[0]; a curve has its two control points and its end in P[0..2]; a close
// uses none.
struct TQuarnPathElement {
  TQuarnPathOp Op = apoMoveTo;
  TQuarnPathPoint P[3];
};

class TQuarnPath {
 public:
  // Starts a new figure at the point.
  void MoveTo(double AX, double AY);
  // A line from the current point; without one, the point starts a figure.
  void LineTo(double AX, double AY);
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3);
  // A quadratic curve from the current point, raised to the cubic with the same shape.
  void QuadTo(double AQX, double AQY, double AX, double AY);
  // The arc of the ellipse in the box (AX, AY, AW, AH) from the ray at AStart degrees, sweeping
  // ASweep degrees (positive: clockwise on the screen; 360 or more: the whole ellipse once). A line
  // joins it to the current point when a figure is open, else it starts one. A flat box gives the
  // line between the arc's ends; angles that are not numbers give nothing.
  void ArcTo(double AX, double AY, double AW, double AH, double AStart, double ASweep);
  // The next piece starts a figure of its own instead of joining the current point.
  void StartFigure() { FHasCurrent = false; }
  // Closes the open figure; the current point goes back to where it started.
  void Close();
  // Closed figures of their own: a whole ellipse clockwise from its leftmost point, and a
  // rectangle whose corners are quarter ellipses of radii ARX x ARY (clamped to half the sides),
  // clockwise from the end of its top-left corner.
  void AddEllipse(double AX, double AY, double AW, double AH);
  void AddRoundRect(double AX, double AY, double AW, double AH, double ARX, double ARY);
  // Rotates every point by ADegrees clockwise on the screen about (ACX, ACY).
  void RotateAbout(double ACX, double ACY, double ADegrees);
  // Every point (x, y) becomes (AA x + AC y + AE, AB x + AD y + AF).
  void Transform(double AA, double AB, double AC, double AD, double AE, double AF);
  // Moves point APoint (0..2) of element AElement; an index out of range changes nothing. The
  // current point is not followed: meant for finished paths (a line drawn shorter at its ends).
  void SetPoint(size_t AElement, size_t APoint, double AX, double AY);

  // Hands the elements in order to move(x, y), line(x, y), curve(x1, y1, x2, y2, x3, y3) and
  // close(), so every surface replays a path alike.
  template <class TMove, class TLine, class TCurve, class TClose>
  void Play(TMove&& AMove, TLine&& ALine, TCurve&& ACurve, TClose&& AClose) const {
    for (const TQuarnPathElement& e : FElements) {
      switch (e.Op) {
        case apoMoveTo:
          AMove(e.P[0].X, e.P[0].Y);
          break;
        case apoLineTo:
          ALine(e.P[0].X, e.P[0].Y);
          break;
        case apoCurveTo:
          ACurve(e.P[0].X, e.P[0].Y, e.P[1].X, e.P[1].Y, e.P[2].X, e.P[2].Y);
          break;
        case apoClose:
          AClose();
          break;
      }
    }
  }

  // False when no figure can enclose anything: each is a point or a single straight line. Filling
  // such a path paints nothing on the screen, while PDF viewers paint hairlines for it.
  bool EnclosesArea() const;
  bool HasCurrentPoint() const { return FHasCurrent; }
  TQuarnPathPoint CurrentPoint() const { return FCurrent; }
  const std::vector<TQuarnPathElement>& Elements() const { return FElements; }
  bool Empty() const { return FElements.empty(); }
  size_t Size() const { return FElements.size(); }
  void Clear();

 private:
  void EnsureFigure();
  TQuarnPathPoint Pt(double AX, double AY) const;

  std::vector<TQuarnPathElement> FElements;
  bool FHasCurrent = false;
  bool FAfterClose = false;
  TQuarnPathPoint FCurrent, FFigureStart;
};

}  // namespace quarn
