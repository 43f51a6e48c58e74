// The surface controls paint through. A canvas holds the drawing state (pen, brush, font, an
// origin and a stack of clip rectangles) and turns figures and text into pixels (RasterCanvas,
// canvas_raster.h) or into a display list with exact coordinates (RecordingCanvas,
// canvas_record.h), so a control's painting can be checked without comparing pixels.
//
// Coordinates are the caller's: the origin is added to every point, and clip rectangles are given
// in the same coordinates as the figures. Pixel rules follow the classic screen surface: a line
// from (x1, y1) to (x2, y2) leaves out its end point; rectangles cover Left .. Right - 1 and
// Top .. Bottom - 1. Colours are TColor values: 0x00RRGGBB or a system colour (system_colors.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/toolkit/system_colors.h"

namespace quarn::os {
class TPixelBuffer;
}

namespace quarn::os::toolkit {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int32_t Cx = 0;
  int32_t Cy = 0;
  bool operator==(const TSize&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int32_t AX, int32_t AY) const { return AX >= Left && AX < Right && AY >= Top && AY < Bottom; }
  bool operator==(const TRect&) const = default;
};

// The code points of UTF-16 text; a lone surrogate becomes U+FFFD.
std::u32string ToCodePoints(std::u16string_view AText);

// The overlap of two rectangles; an empty rectangle (0, 0, 0, 0) when they do not meet.
TRect IntersectRect(const TRect& A, const TRect& B);
// The rectangle moved inwards by (ADx, ADy) on each side (outwards for negative values).
TRect InflateRect(const TRect& ARect, int32_t ADx, int32_t ADy);

// Patterns in units of the pen's width: psDash 18 on, 6 off; psDot 3 on, 3 off; psDashDot 9, 6, 3,
// 6; psDashDotDot 9, 3, 3, 3, 3, 3; psUserStyle repeats TPen::Dashes (on, off, on, off, ...).
// psAlternate sets every other pixel along a one-pixel line whatever the width; psClear draws
// nothing. A pattern runs on from one segment of a polyline to the next.
enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psUserStyle,
  psAlternate
};
// The end of a wide line: round, square (half the width beyond the end) or flat (at the end).
enum TPenCap : uint8_t { pcRound, pcSquare, pcFlat };

struct TPen {
  // A pen is often given as just a colour, or a colour and a width.
  TPen(TColor AColor = 0x000000, int32_t AWidth = 1, TPenStyle AStyle = psSolid, TPenCap ACap = pcRound,
       std::vector<int32_t> ADashes = {})
      : Color(AColor), Width(AWidth), Style(AStyle), Cap(ACap), Dashes(std::move(ADashes)) {}
  TColor Color;
  int32_t Width;  // below 1 counts as 1
  TPenStyle Style;
  TPenCap Cap;
  std::vector<int32_t> Dashes;  // psUserStyle only
  bool operator==(const TPen&) const = default;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TBrush {
  TBrush(TColor AColor = 0xFFFFFF, TBrushStyle AStyle = bsSolid) : Color(AColor), Style(AStyle) {}
  TColor Color;
  TBrushStyle Style;
  bool operator==(const TBrush&) const = default;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::u16string Name = u"DejaVu Sans";
  int32_t Size = 9;   // points at 96 pixels per inch; kept within 1 .. 1000
  uint8_t Style = 0;  // TFontStyle flags
  TColor Color = 0x000000;
  // Counter-clockwise angle of the baseline in tenths of a degree (900: text runs upwards).
  int32_t Orientation = 0;
  // The em height in pixels.
  int32_t PixelHeight() const;
  bool operator==(const TFont&) const = default;
};

// Text placement of DrawText (one horizontal and one vertical flag, plus options).
enum TTextFormat : uint32_t {
  tfLeft = 0,
  tfTop = 0,
  tfCenter = 1,
  tfRight = 2,
  tfVCenter = 4,
  tfBottom = 8,
  tfSingleLine = 0x20,     // line breaks are shown as they are, not followed
  tfNoClip = 0x100,        // without it, text is clipped to the rectangle
  tfEndEllipsis = 0x8000,  // text too wide for the rectangle ends in "..."
};

// The 3-D edges of panels, fields and buttons, in the system colours of the table.
enum TEdgeKind : uint8_t {
  ekRaisedOuter,
  ekSunkenOuter,
  ekRaisedInner,
  ekSunkenInner,
  ekRaised,  // raised outer and inner lines (a button)
  ekSunken,  // sunken outer and inner lines (an edit field)
  ekEtched,  // sunken outer, raised inner (a group frame)
  ekBump,    // raised outer, sunken inner
};
enum TEdgeSide : uint8_t { esLeft = 1, esTop = 2, esRight = 4, esBottom = 8, esAll = 15 };

class Canvas {
 public:
  Canvas() = default;
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // --- state ------------------------------------------------------------------------------------
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }
  const TPen& Pen() const { return FPen; }
  const TBrush& Brush() const { return FBrush; }
  const TFont& Font() const { return FFont; }

  // Added to every coordinate given (a control paints in its own pixels).
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint AOrigin) { FOrigin = AOrigin; }
  void MoveOrigin(int32_t ADx, int32_t ADy);

  // Clip stack: PushClip narrows drawing to the rectangle (in caller coordinates) within the
  // current clip; PopClip goes back to the clip before. A pop with nothing pushed does nothing.
  void PushClip(const TRect& ARect);
  void PopClip();
  size_t ClipDepth() const { return FClips.size(); }
  // The current clip in caller coordinates; the whole surface when nothing is pushed.
  TRect ClipRect() const;
  // The surface's size in pixels (the device, not moved by the origin).
  virtual TSize SurfaceSize() const = 0;

  // --- figures ----------------------------------------------------------------------------------
  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int32_t AX, int32_t AY) { FPenPos = {AX, AY}; }
  // A line with the pen from the pen position; the end point is left out and becomes the position.
  void LineTo(int32_t AX, int32_t AY);
  // Joined lines with the pen; the last point is left out.
  void Polyline(std::span<const TPoint> APoints);
  // A closed figure: filled with the brush (alternate rule), outlined with the pen.
  void Polygon(std::span<const TPoint> APoints);
  // Filled with the brush, outlined with the pen; covers Left .. Right - 1, Top .. Bottom - 1.
  void Rectangle(const TRect& ARect);
  // Fills with the brush colour (even a clear brush's), without the pen.
  void FillRect(const TRect& ARect);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& ARect);
  // The dotted focus frame, inverting the pixels it covers: drawn twice it is gone.
  void DrawFocusRect(const TRect& ARect);
  // Draws the edge inside the rectangle and answers the area left inside it.
  TRect DrawEdge(const TRect& ARect, TEdgeKind AKind, uint8_t ASides = esAll);

  // --- text -------------------------------------------------------------------------------------
  // Text with the font, its top-left corner at (AX, AY) (turned about it by the orientation); the
  // background under it is filled with the brush unless the brush is clear.
  void TextOut(int32_t AX, int32_t AY, std::u16string_view AText);
  // TextOut clipped to the rectangle (whose background the brush fills).
  void TextRect(const TRect& ARect, int32_t AX, int32_t AY, std::u16string_view AText);
  // Lines of text placed in the rectangle by the format flags; answers the height of the text.
  int32_t DrawText(const TRect& ARect, std::u16string_view AText, uint32_t AFormat);
  // Width and height of one line of text with the font, unturned.
  TSize TextExtent(std::u16string_view AText);
  int32_t TextWidth(std::u16string_view AText) { return TextExtent(AText).Cx; }
  int32_t TextHeight(std::u16string_view AText) { return TextExtent(AText).Cy; }

  // --- pictures ---------------------------------------------------------------------------------
  // Composes a straight-alpha picture (or the part ASource of it) with its top-left at (AX, AY);
  // greyed draws it as a disabled control shows its image: grey and faded.
  void DrawImage(int32_t AX, int32_t AY, const TPixelBuffer& AImage, const TRect* ASource = nullptr,
                 bool AGreyed = false);

 protected:
  // What an implementation draws, in device pixels (origin applied), within DeviceClip().
  struct TTextRun {
    TPoint At;  // top-left corner of the text's line box, before turning
    std::u16string_view Text;
    const TRect* Clip;  // a further clip in device pixels, or none
    bool Opaque;        // fill the line box with the brush first
  };
  virtual void DoLine(std::span<const TPoint> APoints, bool AClosed) = 0;
  virtual void DoFillPolygon(std::span<const TPoint> APoints, TColor AColor) = 0;
  virtual void DoFillRect(const TRect& ARect, TColor AColor) = 0;
  virtual void DoInvertDots(const TRect& ARect) = 0;
  virtual void DoText(const TTextRun& ARun) = 0;
  virtual TSize DoTextExtent(std::u16string_view AText) = 0;
  virtual void DoImage(int32_t AX, int32_t AY, const TPixelBuffer& AImage, const TRect& ASource,
                       bool AGreyed) = 0;
  // Called whenever the clip changes.
  virtual void ClipChanged() {}

  TRect DeviceClip() const;
  TPoint ToDevice(int32_t AX, int32_t AY) const;
  TRect ToDevice(const TRect& ARect) const;

 private:
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FOrigin;
  TPoint FPenPos;
  std::vector<TRect> FClips;  // device pixels, each within the one before
};

}  // namespace quarn::os::toolkit
