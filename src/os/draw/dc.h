// A drawing context over an Image32 with the state and pixel rules of a classic raster device
// context: pen, brush, font, text colour, background mode, text alignment, binary raster operation,
// clip rectangle and current point.
//
// Pixel rules, chosen so that pictures come out the same as on a classic screen surface:
// - Figures are not antialiased and lie on pixel centres: a one-pixel line from (x1, y) to (x2, y)
//   sets pixels x1 .. x2 - 1 (the end point is excluded); rectangles and ellipses cover
//   left .. right - 1 and top .. bottom - 1.
// - The not-xor raster operation inverts what the pen or brush colour xor-ed with the picture gives,
//   through a mask of the figure, so drawing the same figure twice restores the picture.
// - Text is antialiased in grey, unhinted, and every glyph sits at the integer position its advance
//   array gives.
// - A transform, when one is set, maps the context's coordinates to the picture's pixels for
//   everything drawn (a text box's rows turned with their box); the rules above hold before it.
// Colours are 0x00RRGGBB. Coordinates are clamped to +-4,000,000 pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "os/draw/image32.h"

struct _cairo;

namespace quarn::os {

class FontFace;

struct TDcPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

struct TDcRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// The affine transform x' = A x + C y + E, y' = B x + D y + F from drawing coordinates to pixels.
struct TAaMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
  // This transform preceded by a rotation of ADegrees (clockwise on screen) about (cx, cy).
  TAaMatrix RotatedAbout(double cx, double cy, double degrees) const;
  // The transform itself when it can be inverted and its numbers are finite, else the identity
  // (a transform that cannot be inverted would leave cairo in an error state for good).
  TAaMatrix Usable() const;
  bool IsIdentity() const { return *this == TAaMatrix(); }
  bool operator==(const TAaMatrix&) const = default;
};

// A clip made of figures (closed polygons) filled by their rule: a metafile's clip path.
struct TDcClipShape {
  std::vector<std::vector<TDcPoint>> Figures;
  bool EvenOdd = true;
  bool operator==(const TDcClipShape& o) const {
    return EvenOdd == o.EvenOdd &&
           std::equal(Figures.begin(), Figures.end(), o.Figures.begin(), o.Figures.end(),
                      [](const std::vector<TDcPoint>& a, const std::vector<TDcPoint>& b) {
                        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                          [](TDcPoint p, TDcPoint q) { return p.X == q.X && p.Y == q.Y; });
                      });
  }
};

enum TDcPenStyle : uint8_t { dpsSolid, dpsDash, dpsDot, dpsNull };
enum TDcBkMode : uint8_t { dbkTransparent, dbkOpaque };
enum TDcRop2 : uint8_t { dr2CopyPen, dr2NotXorPen };

// Text alignment flags (combinable: one horizontal, one vertical, and update-current-point).
enum TDcTextAlign : uint32_t {
  dtaLeft = 0,
  dtaTop = 0,
  dtaUpdateCP = 1,
  dtaRight = 2,
  dtaCenter = 6,
  dtaBottom = 8,
  dtaBaseline = 24,
};
// ExtTextOut options.
// dtoRtlReading: the text is a right-to-left piece of its line, shaped and shown right to left.
enum TDcTextOption : uint32_t { dtoOpaque = 2, dtoClipped = 4, dtoGlyphIndex = 16, dtoRtlReading = 128 };

struct TDcPen {
  TDcPenStyle Style = dpsSolid;
  int32_t Width = 1;
  uint32_t Color = 0;
};

struct TDcFont {
  std::shared_ptr<FontFace> Face;
  double PixelSize = 0;  // em height in pixels
  bool Underline = false;
  bool StrikeOut = false;
};

// a x b / c rounded half away from zero, computed without overflow; -1 when c is 0 or the result
// does not fit.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// The figures a device context draws, declared through one name by the context and by the recorder
// that writes the same calls into a metafile, so the two keep one signature each. PolyBezier takes
// 1 + 3n points: a start and n cubic segments of two control points and an end point each. Arc is
// the counter-clockwise arc of the ellipse in the rectangle from the ray to (xs, ys) to the ray to
// (xe, ye); ArcTo draws a line from the current point to the arc's start first and leaves the
// current point at its end.
#define QUARN_DC_FIGURE_CALLS                                                                              \
  void LineTo(int32_t x, int32_t y);                                                                       \
  void Polyline(const std::vector<TDcPoint>& points);                                                      \
  void Polygon(const std::vector<TDcPoint>& points);                                                       \
  void PolyBezier(const std::vector<TDcPoint>& points);                                                    \
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);                                \
  void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height); \
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);                                  \
  void Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,   \
           int32_t ye);                                                                                    \
  void ArcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe, \
             int32_t ye)

class Dc {
 public:
  explicit Dc(Image32& target);
  ~Dc();
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  Image32& Target() const { return FTarget; }

  void SetPen(const TDcPen& pen) { FPen = pen; }
  const TDcPen& Pen() const { return FPen; }
  void SetBrush(uint32_t color) {
    FBrushColor = color;
    FNullBrush = false;
  }
  void SetNullBrush() { FNullBrush = true; }
  bool NullBrush() const { return FNullBrush; }
  // A font without a face selects nothing: text then goes out in DejaVu Sans.
  void SelectFont(const TDcFont& font) { FFont = font; }
  const TDcFont& Font() const { return FFont; }
  void SetTextColor(uint32_t color) { FTextColor = color; }
  void SetBkColor(uint32_t color) { FBkColor = color; }
  void SetBkMode(TDcBkMode mode) { FBkMode = mode; }
  void SetTextAlign(uint32_t align) { FTextAlign = align; }
  void SetRop2(TDcRop2 rop) { FRop2 = rop; }
  // Drawing is limited to the rectangle (and the picture); no rectangle means the whole picture.
  // The rectangle is in the coordinates of the transform in force when it is set, or of the frame
  // given, and stays where that put it on the picture when the transform changes later.
  void SetClipRect(const std::optional<TDcRect>& rect);
  void SetClipRect(const std::optional<TDcRect>& rect, const TAaMatrix& frame);
  std::optional<TDcRect> ClipRect() const { return FClip; }
  const TAaMatrix& ClipFrame() const { return FClipFrame; }
  // Limits drawing further to the inside of every shape given, in the clip rectangle's frame, until
  // the clip rectangle is set again (which drops them).
  void SetClipShapes(std::vector<TDcClipShape> shapes);
  const std::vector<TDcClipShape>& ClipShapes() const { return FClipShapes; }

  // The transform of everything drawn from now on (figures, text, pictures); the identity at first.
  void SetTransform(const TAaMatrix& matrix);
  const TAaMatrix& Transform() const { return FMatrix; }

  void MoveTo(int32_t x, int32_t y) { FCurrent = {x, y}; }
  TDcPoint CurrentPoint() const { return FCurrent; }
  QUARN_DC_FIGURE_CALLS;
  // Fills left .. right - 1, top .. bottom - 1 with the colour (no pen, raster operation copy).
  void FillRect(const TDcRect& rect, uint32_t color);

  // Draws text (UTF-16, or glyph indexes with dtoGlyphIndex) at the reference point with the
  // selected font. advances holds one advance per code unit (a surrogate pair's two are added); when
  // empty the font's own advances are used, rounded on the running position. Returns false when
  // advances is given with fewer entries than the text.
  bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const TDcRect* rect, std::u16string_view text,
                  std::span<const int32_t> advances = {});
  bool ExtTextOutGlyphs(int32_t x, int32_t y, uint32_t options, const TDcRect* rect,
                        std::span<const uint32_t> glyphs, std::span<const int32_t> advances = {});
  // The width of text with the font's own advances, rounded on the running position.
  int32_t TextWidth(std::u16string_view text);
  // The pixels each blank of text that needs shaping is widened by (a justified line's extra); the
  // advances given with other text carry their widening themselves. 0 at first.
  void SetBreakExtra(double pixels) { FBreakExtra = std::isfinite(pixels) && pixels > 0 ? pixels : 0; }
  double BreakExtra() const { return FBreakExtra; }

  // Copies the source rectangle of a picture onto the destination rectangle, scaled; halftone
  // filters the scaled picture, otherwise pixels are picked by their nearest neighbour.
  void StretchBlt(const TDcRect& dest, const Image32& source, const TDcRect& sourceRect, bool halftone);
  // Composes a straight-alpha picture over the destination with its own alpha times alpha / 255.
  void AlphaBlend(const TDcRect& dest, const TPixelBuffer& source, const TDcRect& sourceRect, uint8_t alpha);

 private:
  struct TGlyphRun;
  void Figure(bool fill, bool stroke, bool evenOdd = true);
  void ApplyNotXor(_cairo* maskContext, uint32_t color);
  // A one-pixel solid line stepped pixel by pixel: only while nothing is transformed.
  bool ThinSolidPen() const {
    return FPen.Style == dpsSolid && FPen.Width <= 1 && FMatrix.IsIdentity() && FClipFrame.IsIdentity() &&
           FClipShapes.empty();
  }
  void PlotLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void Begin();
  void End();
  const TDcFont& CurrentFont();
  void DrawGlyphs(int32_t x, int32_t y, uint32_t options, const TDcRect* rect, TGlyphRun& run);
  // The glyphs of text that needs shaping; false (run untouched) when it needs none after all.
  bool ShapedRun(const FontFace& face, double pixels, std::u16string_view text,
                 std::span<const int32_t> advances, TGlyphRun& run, bool rtl);

  // The cairo context, made when the first drawing needs it (with the clip and transform set
  // before), so a surface nothing draws on needs no cairo.
  _cairo* Cr();

  Image32& FTarget;
  _cairo* FCr = nullptr;
  TDcPen FPen;
  uint32_t FBrushColor = 0xFFFFFF;
  bool FNullBrush = false;
  TDcFont FFont;
  TDcFont FDefaultFont;
  uint32_t FTextColor = 0;
  uint32_t FBkColor = 0xFFFFFF;
  TDcBkMode FBkMode = dbkOpaque;
  uint32_t FTextAlign = dtaLeft | dtaTop;
  TDcRop2 FRop2 = dr2CopyPen;
  std::optional<TDcRect> FClip;
  TAaMatrix FClipFrame;
  std::vector<TDcClipShape> FClipShapes;
  TAaMatrix FMatrix;
  TDcPoint FCurrent;
  double FBreakExtra = 0;
};

}  // namespace quarn::os
