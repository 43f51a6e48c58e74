// An anti-aliased drawer over an Image32, beside the raster Dc that works on the same picture: what
// needs smooth edges, alpha or a transform (shapes from their paths, grips, labels, scaled and cropped
// pictures, alpha circles, styled outlines) is drawn here.
//
// Conventions (those of the classic anti-aliased drawing interface the engine was written against):
// - Coordinates are pixels with the origin at the top left corner of the picture, y down; a figure's
//   edges lie on the coordinates given, not on pixel centres.
// - Angles are degrees measured clockwise on the screen from the positive x axis; a positive sweep
//   runs clockwise. An angle on an ellipse is the angle of the ray from its centre.
// - Paths are filled with the even-odd rule.
// - Pens: width in pixels, centred on the path; dash lengths are multiples of the pen width; caps
//   are flat; a compound pen draws bands across its width, given as fractions from its left edge
//   (seen along the path) to its right edge.
// - Colours are 0xAARRGGBB, straight alpha.
// The transform applies to everything drawn; the clip rectangle is in untransformed pixels, or in
// the frame given with it (a turned text box's own rectangle).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/draw_path.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/image/pixel_buffer.h"

struct _cairo;

namespace quarn::os {

class FontFace;

struct TAaPen {
  uint32_t Argb = 0xFF000000;
  double Width = 1;
  std::vector<double> Dashes;    // drawn and gap lengths in pen widths; empty: solid
  std::vector<double> Compound;  // band edges 0..1 in pairs; empty: one band
  bool RoundJoin = false;        // round joins, else mitred
};

// A blend that fills a path, in the same coordinates as the path: along the line from (X0, Y0) to
// (X1, Y1), or, when Radius is above 0, out from (X0, Y0) to the circle of that radius about it;
// extended past both ends. Stops: positions 0..1 in ascending order with their 0xAARRGGBB colours.
struct TAaGradient {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, Radius = 0;
  std::vector<std::pair<double, uint32_t>> Stops;
};

class AaCanvas {
 public:
  explicit AaCanvas(Image32& target);
  ~AaCanvas();
  AaCanvas(const AaCanvas&) = delete;
  AaCanvas& operator=(const AaCanvas&) = delete;

  Image32& Target() const { return FTarget; }

  void SetTransform(const TAaMatrix& matrix);
  const TAaMatrix& Transform() const { return FMatrix; }
  void ResetTransform() { SetTransform(TAaMatrix()); }
  void SetClipRect(const std::optional<TDcRect>& rect, const TAaMatrix& frame = TAaMatrix());

  // --- paths: one path at a time, made of figures -----------------------------------------------
  void NewPath();
  // Starts a new figure; the next piece does not connect to the previous one.
  void StartFigure();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  // Adds the figures of a path built elsewhere (arcs are curves there already).
  void AppendPath(const TQuarnPath& path);
  void CloseFigure();
  bool HasCurrentPoint() const;
  void CurrentPoint(double& x, double& y) const;
  // Fill and stroke keep the path.
  void FillPath(uint32_t argb);
  // Fills with a blend; with fewer than two stops or coordinates that are not numbers it fills
  // with the first stop's colour (nothing without stops).
  void FillPathGradient(const TAaGradient& gradient);
  void StrokePath(const TAaPen& pen);
  // The number of path elements (a cap for hostile paths is the caller's business).
  size_t PathSize() const;

  // --- figures --------------------------------------------------------------------------------------
  void Line(double x1, double y1, double x2, double y2, const TAaPen& pen);
  void FillRect(double x, double y, double w, double h, uint32_t argb);
  void StrokeRect(double x, double y, double w, double h, const TAaPen& pen);
  void FillEllipse(double x, double y, double w, double h, uint32_t argb);
  void StrokeEllipse(double x, double y, double w, double h, const TAaPen& pen);

  // The source rectangle of a straight-alpha picture, scaled into the destination rectangle with a
  // good filter; flipX mirrors the picture before the source rectangle is taken.
  void DrawImage(const TPixelBuffer& image, double dx, double dy, double dw, double dh, double sx, double sy,
                 double sw, double sh, bool flipX = false);

  // Text in the face at a pixel size, with the face's own advances: the top of its line box at y.
  void DrawText(const FontFace& face, double pixelSize, std::u16string_view text, double x, double y,
                uint32_t argb);
  // The advance width and line height (ascent + descent) of text in the face.
  void MeasureText(const FontFace& face, double pixelSize, std::u16string_view text, double& width,
                   double& height) const;

 private:
  void StrokeCompound(const TAaPen& pen);

  // The cairo context, made when the first drawing needs it (with the clip and transform set
  // before), so a surface nothing draws on needs no cairo.
  _cairo* Cr();

  Image32& FTarget;
  _cairo* FCr = nullptr;
  TAaMatrix FMatrix;
  std::optional<TDcRect> FClip;
  TAaMatrix FClipFrame;
};

}  // namespace quarn::os
