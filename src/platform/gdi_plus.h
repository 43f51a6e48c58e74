// The anti-aliased drawer of the screen and printer surface: shapes from their VML paths, grips and
// size labels of an edited graphic, scaled and cropped pictures, alpha-filled circles and styled
// outlines, drawn on the same picture as the surface's raster context (os::AaCanvas conventions:
// angles clockwise in degrees, even-odd fills, dashes in pen widths with flat caps and round joins,
// compound pens as bands across the width).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/ustring.h"
#include "layout/gdi.h"
#include "model/graphics/graphic_types.h"
#include "os/draw/aa_canvas.h"

namespace quarn {

namespace os {
class FontFace;
class TPixelBuffer;
}  // namespace os

class TQuarnGDIWin;
class TQuarnGraphicRotate;
class TQuarnGraphicShape;
class TQuarnGraphicHandle;
class TQuarnFontData;

// A line's dash pattern in pen widths, drawn and gap lengths in turn starting with a drawn one;
// empty for a solid line. Every surface draws a dashed outline with the same pattern.
std::vector<double> QuarnDashPattern(TQuarnGrLineDashStyle ADash);

class TQuarnGDIPlusWin {
 public:
  explicit TQuarnGDIPlusWin(TQuarnGDIWin* AGDI);
  ~TQuarnGDIPlusWin();

  // Binds the drawer to a picture (nullptr: draws nothing); the transform and clip start afresh.
  void SetDC(os::Image32* ATarget);
  os::AaCanvas* Canvas() const { return FCanvas.get(); }

  void SetPen(uint32_t AColor, double AWidth);
  void SetPen(uint32_t AColor, TQuarnGrLineDashStyle ADash, TQuarnGrCompoundLineStyle ACompound,
              double AWidth);
  void ClearPen();
  void SetBrush(uint32_t AColor) { FBrush = AColor; }
  const os::TAaPen& Pen() const { return FPen; }
  uint32_t Brush() const { return FBrush; }

  void Line(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
  void LineF(float AX1, float AY1, float AX2, float AY2);
  void Rect(double AX, double AY, double AW, double AH);
  void OutlineRect(double AX, double AY, double AW, double AH);
  void Ellipse(double AX, double AY, double AW, double AH);
  void CircleAlpha(double AX, double AY, double ASize, double AAlpha, uint32_t AColor);
  void DrawImage(const os::TPixelBuffer& AImage, double AX, double AY, double AW, double AH, double ASX,
                 double ASY, double ASW, double ASH, bool AFlipX = false);
  void DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip);
  void TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle);
  void DrawShape(int32_t AX, int32_t AY, TQuarnGraphicShape* AShape, double XScale, double YScale,
                 bool AOutline);

  // Offered to hosts; the engine does not call them.
  void DrawHandle(int32_t AX, int32_t AY, const TQuarnGraphicHandle* AHandle);
  void RectAlpha(double AX, double AY, double AW, double AH, double AAlpha, uint32_t AColor);
  // Lightens (level above 0.5, white) or darkens (below, black) a rectangle; 0.5 leaves it.
  void BrightenRect(double AX, double AY, double AW, double AH, double ALevel);
  // The plain-text font (face, size in points, bold, italic, strike-out) and its colour.
  void SetFont(const TQuarnFontData* AData);
  void TextRect(const UString& AText, double AX, double AY, double AW, double AH);
  double TextWidth(const UString& AText);
  void TextOut(const UString& AText, double AX, double AY);
  // The text stretched over the box, under the transform in force: its advances from the box's
  // left to its right edge, its band from ascent to descent from top to bottom (a text path that
  // fits its shape).
  void TextFit(const UString& AText, double AX, double AY, double AW, double AH);

  // Fills the path with the brush (even-odd) and strokes it with the pen, as asked.
  void DrawPath(const TQuarnPath& APath, bool AFill, bool AStroke);
  // Until cleared, DrawPath fills with the blend of AGraphic laid over the box at (AX, AY) of
  // AW x AH pixels, at the opacity AAlpha (0..255), in place of the brush. False, changing nothing,
  // when the graphic has no blend to draw.
  bool SetGradientBrush(const TQuarnGraphicRotate* AGraphic, double AX, double AY, double AW, double AH,
                        uint8_t AAlpha);
  void ClearGradientBrush() { FGradient.reset(); }

  // The transform of everything drawn; the rotation of Draw and RotateMatrix.
  void SetTransform(const os::TAaMatrix& AMatrix);
  void ResetTransform() { SetTransform(os::TAaMatrix()); }
  const os::TAaMatrix& Transform() const { return FMatrix; }
  // The clip rectangle in pixels, or in the frame given (the turn it was set in).
  void SetClipRect(const std::optional<os::TDcRect>& ARect, const os::TAaMatrix& AFrame = os::TAaMatrix());

 private:
  // The labels' face ("Calibri", bold) and the size in pixels of its 8 points.
  const os::FontFace& LabelFace();
  double LabelPixels() const;

  TQuarnGDIWin* FGDI;
  std::unique_ptr<os::AaCanvas> FCanvas;
  os::TAaPen FPen;
  uint32_t FBrush = 0xFFFFFFFF;
  std::optional<os::TAaGradient> FGradient;
  os::TAaMatrix FMatrix;
  std::optional<os::TDcRect> FClip;
  os::TAaMatrix FClipFrame;
  std::shared_ptr<os::FontFace> FLabelFace;
  // The plain-text font: "Arial" 10 points until SetFont.
  std::shared_ptr<os::FontFace> FTextFace;
  double FTextPoints = 10;
  bool FTextStrikeOut = false;
  uint32_t FFontBrush = 0xFF000000;
  const os::FontFace& TextFace();
  double TextPixels() const;
};

}  // namespace quarn
