#include "pdf/pdf_metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "base/code_page.h"
#include "base/exception.h"
#include "os/draw/image32.h"
#include "os/fonts/font_face.h"
#include "os/metafile/emf_reader.h"
#include "os/metafile/emf_state.h"
#include "package/deflate_streams.h"

namespace quarn {

using os::TEmfRecord;
using os::TEmfState;
using os::TEmfStateCore;

namespace {

// The state core maps onto an output rectangle in these units per PDF unit: its clip box is kept
// in whole output units, so a twentieth of a point is what clipping may be off by.
constexpr double kSub = 20;
// 0.5522847498 in single precision, as the canvas draws its ellipses.
constexpr double kEllipseK = 0.55228477716445923;
// Text is written at a size inside these bounds; the text matrix scales it to the size wanted,
// so that neither the page's size limit nor the writer's two decimals distort it.
constexpr double kMinFontSize = 1, kMaxFontSize = 1000;

// The raster context's colours are 0x00RRGGBB, the canvas takes the platform order 0x00BBGGRR.
int32_t Bgr(uint32_t rgb) { return int32_t(os::EmfColor(rgb)); }

struct TPt {
  double X = 0, Y = 0;
};

enum TPathOp : uint8_t { poMove, poLine, poCurve, poRect, poClose };
struct TPathStep {
  TPathOp Op;
  double V[6];
};

// A text record laid out on the page.
struct TTextLayout {
  bool Glyphs = false;     // the text holds glyph indexes of the font
  std::vector<double> Dx;  // the record's advances (logical), or none
  TPt B, U;                // along the baseline and up, in PDF units per logical unit
  double K = 0;            // the length of U
  double Em = 0;           // the font's em (logical)
  double Size = 0, Q = 1;  // the size written and the wanted size's ratio to it
  TPdfFontTrueType* TrueType = nullptr;
  double W0 = 0, W1 = 0;  // natural and target widths, logical along the baseline
  int Blanks = 0;
  TPdfCanvasRenderMetaFileTextPositioning Positioning = tpSetTextJustification;
  double Ascent = 0, Descent = 0;  // logical
  TPt Origin;                      // the baseline's start on the page
  TPt At(double along, double up) const {
    return TPt{Origin.X + along * B.X + up * U.X, Origin.Y + along * B.Y + up * U.Y};
  }
};

class TPdfEnum {
 public:
  TPdfEnum(TPdfCanvas& canvas, const os::TEmfHeaderInfo& header, const TPdfRenderMetaFileOptions& options,
           double left, double top, double right, double bottom, double pageHeight, TPdfDictionary* xobjects)
      : C(canvas),
        FCore(header, left * kSub, top * kSub, right * kSub, bottom * kSub),
        FOptions(options),
        FPageHeight(pageHeight),
        FXObjects(xobjects) {}

  // False when a state error ends the rendering.
  bool Play(const TEmfRecord& r, bool& skipped);
  // Paints what is still pending.
  void Finish() { FlushLine(); }
  const std::string& Error() const { return FCore.Error(); }
  // The content grew past its limit: nothing more is drawn.
  bool Overflow() const { return FOverflow; }
  // Closes the levels a failure inside a record left open.
  void RestoreOpenLevels() {
    while (FOpenLevels > 0) Restore();
  }

 private:
  TEmfState& S() { return FCore.State(); }
  TPt M(double x, double y) const {
    double ox, oy;
    FCore.Map(x, y, ox, oy);
    return {ox / kSub, FPageHeight - oy / kSub};
  }
  // A logical vector in PDF units (no translation).
  TPt Lin(double x, double y) const {
    const os::TEmfXForm& t = FCore.Transform();
    return {(x * t.M11 + y * t.M21) / kSub, -(x * t.M12 + y * t.M22) / kSub};
  }
  double ScaleX() const { return FCore.ScaleX() / kSub; }
  double ScaleY() const { return FCore.ScaleY() / kSub; }

  // --- figures ---------------------------------------------------------------------------------
  // Outside a path bracket a figure goes straight into the content: Begin writes the colours and
  // pen it needs, the figure's operators follow, and End writes the paint operator. Inside a
  // bracket the figures are kept until a paint record; then they are written the same way. So no
  // colour or pen operator ever stands inside a path's construction, and a long figure is not
  // held in memory.
  enum TPaintKind : uint8_t { pkFill, pkStroke, pkFillStroke, pkClip };
  // The content has reached its limit (and nothing more is drawn).
  bool Full() {
    if (C.Contents() && C.Contents()->Writer().Position() > FOptions.MaxContentBytes) FOverflow = true;
    return FOverflow;
  }
  void Begin(bool fill, bool stroke);
  void BeginColor(uint32_t color);  // a fill in a colour of its own (no brush, no pen)
  void BeginClip();                 // the figure becomes the clip
  void End(bool evenOdd);
  void Emit(const TPathStep& s);
  void Add(TPathOp op, std::initializer_list<TPt> pts) {
    TPathStep s{op, {}};
    int i = 0;
    for (const TPt& p : pts) {
      s.V[i++] = p.X;
      s.V[i++] = p.Y;
    }
    if (FMode == mDirect) {
      Emit(s);
      FDirectAny = true;
    } else if (FMode == mBuffer) {
      FPath.push_back(s);
    }
  }
  void MoveL(double x, double y) { Add(poMove, {M(x, y)}); }
  void LineL(double x, double y) { Add(poLine, {M(x, y)}); }
  void CurveL(double x1, double y1, double x2, double y2, double x3, double y3) {
    Add(poCurve, {M(x1, y1), M(x2, y2), M(x3, y3)});
  }
  void Close() {
    if (FMode == mDirect ? FDirectAny : FMode == mBuffer && !FPath.empty()) Add(poClose, {});
  }
  // A figure's segments need the PDF path's current point at the state's current position.
  void EnsureAtCurrent() {
    if (FPathAtCur) return;
    MoveL(S().CurX, S().CurY);
    FPathAtCur = true;
  }
  // Lines to the points from `first` on, or curves through them three by three (an incomplete
  // last curve is left out); how far into the points it got.
  size_t AddPoints(const std::vector<TPt>& pts, size_t first, bool bezier) {
    size_t i = first;
    for (; bezier ? i + 2 < pts.size() : i < pts.size(); i += bezier ? 3 : 1) {
      if (bezier)
        CurveL(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
      else
        LineL(pts[i].X, pts[i].Y);
    }
    return i;
  }
  void AddBox(double l, double t, double r, double b);
  void AddEllipse(double l, double t, double r, double b);
  void AddRoundRect(double l, double t, double r, double b, double w, double h);
  // start is called once the record is known to be sound, before the arc is added.
  bool AddArc(const TEmfRecord& r, TPdfCanvasArcType kind, const std::function<void()>& start);
  // Paints the figures of a path bracket: a fill needs a brush and a stroke a pen, and without
  // either nothing is written.
  void Paint(bool fill, bool stroke, bool evenOdd);
  // Starts a chain of line segments outside a bracket, stroked together at the next other record.
  void StartLine() {
    if (FInPath || FLineOpen) return;
    Begin(false, true);
    FLineOpen = true;
  }
  void FlushLine() {
    if (!FLineOpen) return;
    FLineOpen = false;
    End(false);
  }

  void Save() {
    C.GSave();
    ++FOpenLevels;
  }
  void Restore() {
    C.GRestore();
    --FOpenLevels;
  }

  // --- pens, brushes, colours -----------------------------------------------------------------
  void NeedPen();
  void FillColor(uint32_t rgb) {
    if (FFillColor == int64_t(rgb)) return;
    C.SetRGBFillColor(Bgr(rgb));
    FFillColor = rgb;
  }
  // After "Q" the colours, pen and font are those of before the "q".
  void ForgetGraphicsState() {
    FStrokeColor = FFillColor = FPenStyle = -1;
    FPenWidth = -1;
    if (C.Page()) C.Page()->SetFont(nullptr);
  }

  // --- records --------------------------------------------------------------------------------
  bool ReadPoints(const TEmfRecord& r, bool small, std::vector<TPt>& logical);
  // The points of a poly record; false when there is nothing to draw (skipped set when the record
  // is damaged).
  bool PolyPoints(const TEmfRecord& r, bool small, std::vector<TPt>& pts, bool& skipped) {
    if (ReadPoints(r, small, pts)) return !pts.empty();
    skipped = true;
    return false;
  }
  bool Figures(const TEmfRecord& r, bool small, bool polygon);
  bool PolyDraw(const TEmfRecord& r, bool small);
  void Bitmap(const TEmfRecord& r, bool& skipped);
  // How an image's pixels show: all opaque, with their own alpha, or with the pixels a raster
  // operation leaves unchanged (white under AND, black under OR and XOR) left out.
  enum TImageMode : uint8_t { kOpaque, kAlphaPixels, kSkipWhite, kSkipBlack };
  void DrawImage(const os::Image32& img, int32_t xSrc, int32_t ySrc, int32_t cxSrc, int32_t cySrc,
                 double xDest, double yDest, double cxDest, double cyDest, bool transparent,
                 uint32_t transparentColor, TImageMode mode);
  void ClipToBox(const os::TDcRect& box);
  // The clip paths in force (the state's, and those it was intersected with) become the page's
  // clip; inside a saved graphics state.
  void ClipToPaths(int32_t index);
  // The figures of the closed path bracket become the clip, alone (copy) or within the clip path
  // in force (and): the modes a path can be kept as without computing the region.
  void SelectClipPath(const TEmfRecord& r);
  void Poly(const TEmfRecord& r, bool small, bool& skipped);
  void PolyTo(const TEmfRecord& r, bool small, bool& skipped);
  void LineTo(const TEmfRecord& r, bool& skipped);
  void ClosedArc(const TEmfRecord& r, bool& skipped);
  void Shape(const TEmfRecord& r, bool& skipped);
  void Pixel(const TEmfRecord& r, bool& skipped);
  void PathRecord(uint32_t type);
  // Text: laid out (axes, widths, origin), clipped, its background painted, shown, decorated.
  void Text(const TEmfRecord& r, bool wide, bool& skipped);
  bool TextAxes(TTextLayout& L);
  void TextWidths(TTextLayout& L, const UString& text);
  void TextOrigin(TTextLayout& L, const TPdfFont& font, TPt ref);
  // Saves the state and clips as the record and the options ask; false (nothing saved) for none.
  bool TextClip(const TEmfRecord& r, uint32_t options, bool hasRect, int32_t rl, int32_t rt, int32_t rr,
                int32_t rb);
  void TextQuad(const TTextLayout& L, double a0, double a1, double u0, double u1);
  void ShowTextRun(const TTextLayout& L, const UString& text, uint32_t options);
  bool Comment(const TEmfRecord& r);
  bool FillRegion(const TEmfRecord& r);
  bool GradientFill(const TEmfRecord& r);

  TPdfCanvas& C;
  TEmfStateCore FCore;
  TPdfRenderMetaFileOptions FOptions;
  double FPageHeight;
  TPdfDictionary* FXObjects;
  std::vector<TPathStep> FPath;  // the figures of a path bracket
  // The clip paths selected so far, in page units; a state names one by its number (from 1),
  // and each names the one it was intersected with (0: none).
  struct TClipPath {
    std::vector<TPathStep> Steps;
    bool EvenOdd = false;
    int32_t Outer = 0;
  };
  std::vector<TClipPath> FClipPaths;
  size_t FClipPathSteps = 0;  // their steps together, held within a bound
  enum TMode : uint8_t { mBuffer, mDirect, mDrop } FMode = mBuffer;
  TPaintKind FPaintKind = pkFill;
  bool FDirectAny = false;  // a direct figure has written an operator
  bool FOverflow = false;
  int FOpenLevels = 0;      // "q" written by a record and not yet closed
  bool FInPath = false;     // between begin-path and end-path
  bool FPathAtCur = false;  // the path's current point is the state's current position
  bool FLineOpen = false;   // line-to segments wait to be stroked together
  int64_t FStrokeColor = -1, FFillColor = -1, FPenStyle = -1;
  double FPenWidth = -1;
};

void TPdfEnum::NeedPen() {
  const os::TEmfObject& pen = S().Pen;
  if (FStrokeColor != int64_t(pen.Pen.Color)) {
    C.SetRGBStrokeColor(Bgr(pen.Pen.Color));
    FStrokeColor = pen.Pen.Color;
  }
  const int64_t style = pen.PenStyleBits & 0xF0F;  // dash kind and end caps
  if (FPenStyle != style) {
    switch (style & 15) {
      case 1:
        C.SetDash({4, 4}, 0);
        break;
      case 2:
        C.SetDash({1, 1}, 0);
        break;
      case 3:
        C.SetDash({4, 1, 1, 1}, 0);
        break;
      case 4:
        C.SetDash({4, 1, 1, 1, 1, 1}, 0);
        break;
      default:
        C.SetDash({0}, 0);
        break;
    }
    const int64_t cap = style & 0xF00;
    C.SetLineCap(cap == 0x100 ? lcProjectingSquareEnd : cap == 0x200 ? lcButt_End : lcRound_End);
    FPenStyle = style;
  }
  const double width = std::max(pen.Pen.Width, 1) * ScaleX();
  if (std::fabs(width - FPenWidth) > 1e-9) {
    C.SetLineWidth(width);
    FPenWidth = width;
  }
}

void TPdfEnum::Begin(bool fill, bool stroke) {
  fill = fill && !S().Brush.NullBrush;
  stroke = stroke && S().Pen.Pen.Style != os::dpsNull;
  FDirectAny = false;
  if (Full() || (!fill && !stroke)) {
    FMode = mDrop;
    return;
  }
  if (stroke) NeedPen();
  if (fill) FillColor(S().Brush.BrushColor);
  FPaintKind = fill && stroke ? pkFillStroke : fill ? pkFill : pkStroke;
  FMode = mDirect;
}

void TPdfEnum::BeginColor(uint32_t color) {
  FDirectAny = false;
  if (Full()) {
    FMode = mDrop;
    return;
  }
  FillColor(color);
  FPaintKind = pkFill;
  FMode = mDirect;
}

void TPdfEnum::BeginClip() {
  FDirectAny = false;
  FPaintKind = pkClip;
  FMode = mDirect;
}

void TPdfEnum::End(bool evenOdd) {
  if (FMode == mDirect && FDirectAny) {
    switch (FPaintKind) {
      case pkFillStroke:
        evenOdd ? C.EofillStroke() : C.FillStroke();
        break;
      case pkFill:
        evenOdd ? C.EoFill() : C.Fill();
        break;
      case pkStroke:
        C.Stroke();
        break;
      case pkClip:
        C.Clip();
        C.NewPath();
        break;
    }
  }
  FMode = mBuffer;
  FDirectAny = false;
  FPathAtCur = false;
}

void TPdfEnum::Emit(const TPathStep& s) {
  switch (s.Op) {
    case poMove:
      C.MoveTo(s.V[0], s.V[1]);
      break;
    case poLine:
      C.LineTo(s.V[0], s.V[1]);
      break;
    case poCurve:
      C.CurveToC(s.V[0], s.V[1], s.V[2], s.V[3], s.V[4], s.V[5]);
      break;
    case poRect:
      C.Rectangle(s.V[0], s.V[1], s.V[2], s.V[3]);
      break;
    case poClose:
      C.Closepath();
      break;
  }
}

void TPdfEnum::Paint(bool fill, bool stroke, bool evenOdd) {
  std::vector<TPathStep> path = std::move(FPath);
  FPath.clear();
  if (path.empty()) return;
  Begin(fill, stroke);
  if (FMode == mDirect) {
    for (const TPathStep& step : path) Emit(step);
    FDirectAny = true;
  }
  End(evenOdd);
}

void TPdfEnum::AddBox(double l, double t, double r, double b) {
  if (FCore.AxisAligned()) {
    const TPt a = M(l, t), c = M(r, b);
    Add(poRect, {{std::min(a.X, c.X), std::min(a.Y, c.Y)}, {std::fabs(c.X - a.X), std::fabs(c.Y - a.Y)}});
    return;
  }
  MoveL(l, t);
  LineL(r, t);
  LineL(r, b);
  LineL(l, b);
  Close();
}

// Built in logical units and mapped point by point: an affine map keeps Bezier curves exact, so
// rotated and sheared ellipses come out right.
void TPdfEnum::AddEllipse(double l, double t, double r, double b) {
  const double rx = (r - l) / 2, ry = (b - t) / 2, cx = l + rx, cy = t + ry;
  const double kx = rx * kEllipseK, ky = ry * kEllipseK;
  MoveL(l, cy);
  CurveL(l, cy - ky, cx - kx, t, cx, t);
  CurveL(cx + kx, t, r, cy - ky, r, cy);
  CurveL(r, cy + ky, cx + kx, b, cx, b);
  CurveL(cx - kx, b, l, cy + ky, l, cy);
  Close();
}

void TPdfEnum::AddRoundRect(double l, double t, double r, double b, double w, double h) {
  const double rx = std::min(std::fabs(w) / 2, (r - l) / 2), ry = std::min(std::fabs(h) / 2, (b - t) / 2);
  const double kx = rx * kEllipseK, ky = ry * kEllipseK;
  MoveL(l + rx, t);
  LineL(r - rx, t);
  CurveL(r - rx + kx, t, r, t + ry - ky, r, t + ry);
  LineL(r, b - ry);
  CurveL(r, b - ry + ky, r - rx + kx, b, r - rx, b);
  LineL(l + rx, b);
  CurveL(l + rx - kx, b, l, b - ry + ky, l, b - ry);
  LineL(l, t + ry);
  CurveL(l, t + ry - ky, l + rx - kx, t, l + rx, t);
  Close();
}

bool TPdfEnum::AddArc(const TEmfRecord& r, TPdfCanvasArcType kind, const std::function<void()>& start) {
  int32_t v[8];
  for (int i = 0; i < 8; ++i) {
    if (!r.I32(8 + 4 * i, v[i])) return false;
  }
  const int64_t l = std::min(v[0], v[2]), rr = std::max(v[0], v[2]);
  const int64_t t = std::min(v[1], v[3]), b = std::max(v[1], v[3]);
  if (rr - l > INT32_MAX || b - t > INT32_MAX) return false;
  teaDrawArray steps;
  if (!ArcToDrawArray(int32_t((l + rr) / 2), int32_t((t + b) / 2), int32_t(rr - l), int32_t(b - t), v[4],
                      v[5], v[6], v[7], S().ClockwiseArcs, kind, steps))
    return true;  // too small to draw
  start();
  if (kind == acArcTo) EnsureAtCurrent();
  PlayDrawArray(
      steps, [&](float x, float y) { MoveL(x, y); }, [&](float x, float y) { LineL(x, y); },
      [&](const TPdfPointF(&p)[3]) { CurveL(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y); },
      [&](float x, float y) { S().CurX = std::lround(x), S().CurY = std::lround(y); });
  if (kind == acChoord || kind == acPie) Close();
  return true;
}

bool TPdfEnum::ReadPoints(const TEmfRecord& r, bool small, std::vector<TPt>& out) {
  uint32_t count = 0;
  if (!r.U32(24, count)) return false;
  const uint64_t each = small ? 4 : 8;
  if (!r.Has(28, uint64_t(count) * each)) return false;
  out.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (small) {
      int16_t x = 0, y = 0;
      r.I16(28 + 4ull * i, x);
      r.I16(30 + 4ull * i, y);
      out[i] = {double(x), double(y)};
    } else {
      int32_t x = 0, y = 0;
      r.I32(28 + 8ull * i, x);
      r.I32(32 + 8ull * i, y);
      out[i] = {double(x), double(y)};
    }
  }
  return true;
}

// Poly-polylines (open figures) and poly-polygons (closed ones).
bool TPdfEnum::Figures(const TEmfRecord& r, bool small, bool polygon) {
  uint32_t figures = 0, total = 0;
  if (!r.U32(24, figures) || !r.U32(28, total)) return false;
  const uint64_t countsAt = 32, pointsAt = countsAt + 4ull * figures, each = small ? 4 : 8;
  if (!r.Has(countsAt, 4ull * figures) || !r.Has(pointsAt, uint64_t(total) * each)) return false;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < figures; ++i) {
    uint32_t c = 0;
    r.U32(countsAt + 4ull * i, c);
    sum += c;
  }
  if (sum != total) return false;  // counts that do not add up: the record is refused
  if (!FInPath) Begin(polygon, true);
  uint64_t at = pointsAt;
  for (uint32_t i = 0; i < figures; ++i) {
    uint32_t c = 0;
    r.U32(countsAt + 4ull * i, c);
    for (uint32_t k = 0; k < c; ++k, at += each) {
      double x, y;
      if (small) {
        int16_t a = 0, b = 0;
        r.I16(at, a);
        r.I16(at + 2, b);
        x = a, y = b;
      } else {
        int32_t a = 0, b = 0;
        r.I32(at, a);
        r.I32(at + 4, b);
        x = a, y = b;
      }
      k == 0 ? MoveL(x, y) : LineL(x, y);
    }
    if (polygon && c > 0) Close();
  }
  FPathAtCur = false;
  if (!FInPath) End(S().EvenOdd);
  return true;
}

bool TPdfEnum::PolyDraw(const TEmfRecord& r, bool small) {
  std::vector<TPt> pts;
  if (!ReadPoints(r, small, pts)) return false;
  const uint64_t typesAt = 28 + uint64_t(pts.size()) * (small ? 4 : 8);
  if (!r.Has(typesAt, pts.size())) return false;
  TPt start{S().CurX, S().CurY};
  if (!FInPath) Begin(false, true);
  for (size_t i = 0; i < pts.size(); ++i) {
    uint8_t type = 0;
    r.U8(typesAt + i, type);
    const uint8_t kind = type & 0xFE;
    if (kind == 6) {  // move
      MoveL(pts[i].X, pts[i].Y);
      start = pts[i];
    } else if (kind == 2) {  // line
      EnsureAtCurrent();
      LineL(pts[i].X, pts[i].Y);
    } else if (kind == 4 && i + 2 < pts.size()) {  // Bezier: three points
      EnsureAtCurrent();
      CurveL(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
      i += 2;
      r.U8(typesAt + i, type);
    } else {
      break;  // anything else ends the figure list
    }
    S().CurX = pts[i].X, S().CurY = pts[i].Y;
    FPathAtCur = true;
    if (type & 1) {  // close the figure
      LineL(start.X, start.Y);
      Close();
      FPathAtCur = false;
    }
  }
  if (!FInPath) End(false);
  return true;
}

void TPdfEnum::ClipToBox(const os::TDcRect& box) {
  const double l = box.Left / kSub, r = box.Right / kSub;
  const double t = FPageHeight - box.Top / kSub, b = FPageHeight - box.Bottom / kSub;
  C.Rectangle(l, std::min(t, b), r - l, std::fabs(t - b));
  C.Clip();
  C.NewPath();
}

void TPdfEnum::ClipToPaths(int32_t index) {
  // Each path of the chain is one clip; the page intersects them as they come. The chain only
  // ever names earlier entries, so it ends.
  for (int32_t i = index; i > 0 && size_t(i) <= FClipPaths.size(); i = FClipPaths[size_t(i) - 1].Outer) {
    const TClipPath& path = FClipPaths[size_t(i) - 1];
    for (const TPathStep& step : path.Steps) Emit(step);
    path.EvenOdd ? C.EoClip() : C.Clip();
    C.NewPath();
  }
}

void TPdfEnum::SelectClipPath(const TEmfRecord& r) {
  // A kept path is bounded like the page's content: past the bound, further paths are left out
  // (the picture shows unclipped there rather than the file exhausting memory).
  constexpr size_t kMaxClipPathSteps = size_t(1) << 20;
  uint32_t mode = 0;
  std::vector<TPathStep> steps = std::move(FPath);
  FPath.clear();
  FPathAtCur = false;
  // Clip a path bracket that is still open, as the platform refuses it.
  if (FInPath || !r.U32(8, mode)) {
    FInPath = false;
    return;
  }
  constexpr uint32_t kAnd = 1, kCopy = 5;
  if (mode != kAnd && mode != kCopy) return;  // or, xor, diff: the clip stays as it was
  if (steps.empty() || FClipPathSteps + steps.size() > kMaxClipPathSteps) return;
  FClipPathSteps += steps.size();
  FClipPaths.push_back({std::move(steps), S().EvenOdd, mode == kAnd ? S().ClipPath : 0});
  S().ClipPath = int32_t(FClipPaths.size());
}

void TPdfEnum::DrawImage(const os::Image32& img, int32_t xSrc, int32_t ySrc, int32_t cxSrc, int32_t cySrc,
                         double xDest, double yDest, double cxDest, double cyDest, bool transparent,
                         uint32_t transparentColor, TImageMode mode) {
  // The source rectangle counts from the picture's top left corner, as the player takes it.
  const int64_t l = std::clamp<int64_t>(xSrc, 0, img.Width()), t = std::clamp<int64_t>(ySrc, 0, img.Height());
  const int64_t r = std::clamp<int64_t>(int64_t(xSrc) + cxSrc, 0, img.Width());
  const int64_t b = std::clamp<int64_t>(int64_t(ySrc) + cySrc, 0, img.Height());
  if (r <= l || b <= t || cxDest == 0 || cyDest == 0 || Full()) return;
  TPdfBitmap bmp;
  bmp.Pixels = os::TPixelBuffer(int32_t(r - l), int32_t(b - t));
  bmp.BitsPerPixel = transparent || mode != kOpaque ? 32 : 24;
  const auto* px = reinterpret_cast<const uint32_t*>(img.Bytes());
  bool any = false;
  for (int64_t y = t; y < b; ++y) {
    uint32_t* row = bmp.Pixels.Row(int32_t(y - t));
    for (int64_t x = l; x < r; ++x) {
      const uint32_t source = px[y * img.Width() + x];
      uint32_t c = mode == kAlphaPixels ? source : source | 0xFF000000u;
      if (transparent && (c & 0xFFFFFF) == transparentColor) c &= 0xFFFFFF;
      if ((mode == kSkipWhite && (c & 0xFFFFFF) == 0xFFFFFF) || (mode == kSkipBlack && (c & 0xFFFFFF) == 0))
        c &= 0xFFFFFF;
      any = any || (c >> 24) != 0;
      row[x - l] = c;
    }
  }
  // Nothing left to show: a mask of white or an image of black alone.
  if (!any) return;
  TPdfDocument* doc = C.GetDoc();
  const std::string name = doc->CreateOrGetImage(bmp);
  if (name.empty()) return;
  if (FXObjects) {
    if (!FXObjects->ValueByName(name)) FXObjects->AddItem(name, doc->GetXObject(name));
  } else {
    C.DrawXObjectPrepare(name);
  }
  // The unit square of the image goes onto the destination as the mapping places it, so flips,
  // rotations and shears of the metafile carry over.
  const TPt o = M(xDest, yDest + cyDest), ex = M(xDest + cxDest, yDest + cyDest), ey = M(xDest, yDest);
  Save();
  if (S().Clip) ClipToBox(*S().Clip);
  ClipToPaths(S().ClipPath);
  C.ConcatToCTM(ex.X - o.X, ex.Y - o.Y, ey.X - o.X, ey.Y - o.Y, o.X, o.Y, 4);
  C.ExecuteXObject(name);
  Restore();  // nothing but the clip and the matrix changed inside
}

void TPdfEnum::Bitmap(const TEmfRecord& r, bool& skipped) {
  os::TEmfTransfer t;
  if (!os::ReadEmfTransfer(r, t)) {
    skipped = true;
    return;
  }
  const int32_t xDest = t.XDest, yDest = t.YDest, cxDest = t.CxDest, cyDest = t.CyDest;
  const uint32_t rop = t.Rop;
  const bool transparent = r.Type() == os::emrTransparentBlt;
  if (r.Type() == os::emrAlphaBlend) {
    // The raster operation's place holds the blend: the constant alpha in its third byte, and
    // in its fourth whether each pixel carries its own (premultiplied) alpha.
    const uint32_t constant = (rop >> 16) & 0xFF;
    const bool perPixel = (rop >> 24) & 1;
    if (t.CbBmi == 0 || constant == 0) return;
    std::unique_ptr<os::Image32> img = os::DecodeEmfDib(r, t.OffBmi, t.CbBmi, t.OffBits, t.CbBits, perPixel);
    if (!img) {
      skipped = true;
      return;
    }
    auto* px = reinterpret_cast<uint32_t*>(img->Bytes());
    const size_t count = size_t(img->Width()) * size_t(img->Height());
    for (size_t i = 0; i < count; ++i) {
      const uint32_t a = ((px[i] >> 24) * constant + 127) / 255;
      px[i] = a << 24 | (px[i] & 0xFFFFFF);
    }
    DrawImage(*img, t.XSrc, t.YSrc, t.CxSrc, t.CySrc, xDest, yDest, cxDest, cyDest, false, 0, kAlphaPixels);
    return;
  }
  if (t.CbBmi == 0) {
    if (transparent) return;
    // No bitmap: a pattern fill with the brush, or black or white.
    const double l = xDest, t = yDest, rr = double(xDest) + cxDest, b = double(yDest) + cyDest;
    if ((rop == 0x00F00021 && !S().Brush.NullBrush) || rop == 0x00000042 || rop == 0x00FF0062) {
      BeginColor(rop == 0x42 ? 0 : rop == 0x00FF0062 ? 0xFFFFFF : S().Brush.BrushColor);
      AddBox(l, t, rr, b);
      End(false);
    }
    return;
  }
  std::unique_ptr<os::Image32> img = os::DecodeEmfDib(r, t.OffBmi, t.CbBmi, t.OffBits, t.CbBits);
  if (!img) {
    skipped = true;
    return;
  }
  // Masks and their images, as icons are drawn: a page of vectors has no raster operations, but
  // an AND with white and an OR or XOR with black change nothing, so those pixels are left out;
  // the rest is drawn. Drawn whole, an icon's image would show its black surround as a square.
  TImageMode mode = kOpaque;
  if (!transparent && rop == 0x008800C6)
    mode = kSkipWhite;
  else if (!transparent && (rop == 0x00660046 || rop == 0x00EE0086))
    mode = kSkipBlack;
  DrawImage(*img, t.XSrc, t.YSrc, t.CxSrc, t.CySrc, xDest, yDest, cxDest, cyDest, transparent,
            os::EmfColor(rop), mode);
}

void TPdfEnum::Text(const TEmfRecord& r, bool wide, bool& skipped) {
  os::TEmfText t;
  if (!os::ReadEmfText(r, wide, FCore.FontCodePage(), t)) {
    skipped = true;
    return;
  }
  if (t.Text.empty() || Full()) return;
  TTextLayout L;
  L.Glyphs = t.Options & os::dtoGlyphIndex;
  L.Dx.assign(t.Dx.begin(), t.Dx.end());
  if (!TextAxes(L)) return;
  const os::TEmfObject& f = S().Font;
  TPdfLogFont lf;
  lf.Weight = f.Bold ? 700 : 400;
  lf.Italic = f.Italic;
  lf.Underline = f.Underline;
  lf.StrikeOut = f.StrikeOut;
  lf.CharSet = f.Charset;
  lf.FaceName = f.FaceName.empty() ? UString(u"Arial") : f.FaceName;
  TPdfFont* font = C.SetFont(lf, L.Size);
  if (!font) return;
  L.TrueType = dynamic_cast<TPdfFontTrueType*>(font);
  TextWidths(L, t.Text);
  const bool updateCp = S().TextAlign & 1;
  TextOrigin(L, *font, updateCp ? M(S().CurX, S().CurY) : M(t.RefX, t.RefY));

  // The option rectangle, in logical units.
  const int32_t rl = t.RectLeft, rt = t.RectTop, rr = t.RectRight, rb = t.RectBottom;
  const bool hasRect = t.HasRect && rr != rl && rt != rb;
  const bool clipped = TextClip(r, t.Options, hasRect, rl, rt, rr, rb);
  // The background: the option rectangle when the record asks for it, else the text's cell when
  // the background mode is opaque.
  if ((t.Options & os::dtoOpaque) && hasRect) {
    BeginColor(S().BkColor);
    AddBox(rl, rt, rr, rb);
    End(false);
  } else if (S().BkMode == os::dbkOpaque && L.W1 > 0) {
    BeginColor(S().BkColor);
    TextQuad(L, 0, L.W1, -L.Descent, L.Ascent);
    End(false);
  }
  ShowTextRun(L, t.Text, t.Options);
  // Underline and strike-out: bars across the target width in the text colour.
  if (f.Underline || f.StrikeOut) {
    const double em = L.Em, thick = std::max(em / 15, 1e-3);
    BeginColor(S().TextColor);
    if (f.Underline) TextQuad(L, 0, L.W1, -em / 8 - thick / 2, -em / 8 + thick / 2);
    if (f.StrikeOut) TextQuad(L, 0, L.W1, em / 3 - thick / 2, em / 3 + thick / 2);
    End(false);
  }
  if (clipped) {
    Restore();
    ForgetGraphicsState();
  }
  if (updateCp) S().CurX += L.W1;
}

bool TPdfEnum::TextAxes(TTextLayout& L) {
  // The text's axes in PDF units per logical unit: upright on the page unless the world transform
  // turns or shears (then the text turns with it); the font's escapement turns it further.
  const os::TEmfObject& f = S().Font;
  const double angle = f.Escapement / 10.0 * M_PI / 180;
  const double ca = std::cos(angle), sa = std::sin(angle);
  if (FCore.AxisAligned()) {
    L.B = {ca * ScaleX(), sa * ScaleX()};
    L.U = {-sa * ScaleY(), ca * ScaleY()};
  } else {
    L.B = Lin(ca, -sa);
    L.U = Lin(-sa, -ca);
  }
  const double k = std::hypot(L.U.X, L.U.Y), bl = std::hypot(L.B.X, L.B.Y);
  L.Em = f.FontHeight;
  const double fs = L.Em * k;
  if (!(k > 1e-9) || !(bl > 1e-9) || !(fs > 1e-6) || !std::isfinite(fs)) return false;
  L.K = k;
  L.Size = std::clamp(fs, kMinFontSize, kMaxFontSize);
  L.Q = fs / L.Size;
  return true;
}

void TPdfEnum::TextWidths(TTextLayout& L, const UString& text) {
  // Natural width W0 and target width W1, in logical units along the baseline.
  L.W0 = L.Glyphs ? 0 : C.UnicodeTextWidth(text) * L.Q / L.K;
  L.W1 = L.W0;
  if (!L.Dx.empty()) {
    double sum = 0;
    for (double d : L.Dx) sum += d;
    if (sum > 0) L.W1 = sum;
  }
  L.Positioning = FOptions.TextPositioning;
  if (L.Dx.empty() || L.W0 == 0) L.Positioning = tpSetTextJustification;
  if (L.Positioning == tpExactTextCharacterPosition && S().Font.Escapement != 0)
    L.Positioning = tpKerningFromAveragePosition;
  for (char16_t c : text) L.Blanks += c == u' ';
  if (L.Positioning == tpSetTextJustification && L.W0 != 0 && L.W1 != L.W0 &&
      (L.Blanks == 0 || L.W1 < L.W0 || L.Blanks > L.W1 - L.W0))
    L.Positioning = tpKerningFromAveragePosition;
}

void TPdfEnum::TextOrigin(TTextLayout& L, const TPdfFont& font, TPt ref) {
  // Where the baseline starts: the reference point (or the current position) moved by the
  // alignment.
  const uint32_t align = S().TextAlign;
  const double em = L.Em;
  L.Ascent = em * 0.8, L.Descent = em * 0.2;
  const TPdfFontTrueType* ttf = L.TrueType;
  if (ttf && ttf->Face() && ttf->Face()->UnitsPerEm() > 0) {
    const os::TFaceMetrics& m = ttf->Face()->Metrics();
    L.Ascent = em * m.WinAscent / ttf->Face()->UnitsPerEm();
    L.Descent = em * m.WinDescent / ttf->Face()->UnitsPerEm();
  } else if (font.Ascent() != 0) {
    L.Ascent = em * font.Ascent() / 1000.0;
    L.Descent = em * std::fabs(font.Descent()) / 1000.0;
  }
  const double h = (align & 6) == 6 ? L.W1 / 2 : (align & 2) ? L.W1 : 0;
  const double v = (align & 24) == 24 ? 0 : (align & 8) ? -L.Descent : L.Ascent;  // downwards
  L.Origin = {ref.X - h * L.B.X - v * L.U.X, ref.Y - h * L.B.Y - v * L.U.Y};
}

void TPdfEnum::TextQuad(const TTextLayout& L, double a0, double a1, double u0, double u1) {
  const TPt p = L.At(a0, u0), p2 = L.At(a1, u0), p3 = L.At(a1, u1), p4 = L.At(a0, u1);
  Add(poMove, {p});
  Add(poLine, {p2});
  Add(poLine, {p3});
  Add(poLine, {p4});
  Add(poClose, {});
}

bool TPdfEnum::TextClip(const TEmfRecord& r, uint32_t options, bool hasRect, int32_t rl, int32_t rt,
                        int32_t rr, int32_t rb) {
  std::optional<os::TDcRect> clip;
  bool clipLogical = false;
  // The record's bounds (reference-device pixels; right and bottom included), when it has any:
  // producers that do not compute them write zeros.
  int32_t boundL = 0, boundT = 0, boundR = 0, boundB = 0;
  const bool hasBounds = r.I32(8, boundL) && r.I32(12, boundT) && r.I32(16, boundR) && r.I32(20, boundB) &&
                         boundR > boundL && boundB > boundT;
  if (FOptions.TextClipping != tcNeverClip) {
    if ((options & os::dtoClipped) && hasRect) {
      clipLogical = true;
    } else if (FOptions.TextClipping == tcClipExplicit && hasBounds) {
      // Text kept to the box its record says it covers: glyphs of a substituted, wider font do
      // not run over what stands beside them.
      clip = FCore.DeviceBox(boundL, boundT, boundR, boundB);
    } else if (FOptions.TextClipping == tcAlwaysClip && S().Clip) {
      clip = S().Clip;
    }
  }
  if (!clipLogical && !clip) return false;
  Save();
  if (clipLogical) {
    BeginClip();
    AddBox(rl, rt, rr, rb);
    End(false);
  } else {
    ClipToBox(*clip);
  }
  return true;
}

void TPdfEnum::ShowTextRun(const TTextLayout& L, const UString& text, uint32_t options) {
  const double k = L.K, q = L.Q;
  FillColor(S().TextColor);
  C.SetRightToLeftText(options & 0x80);
  C.BeginText();
  const double a = L.B.X / k * q, b = L.B.Y / k * q, c = L.U.X / k * q, d = L.U.Y / k * q;
  if (std::fabs(a - 1) < 1e-4 && std::fabs(b) < 1e-4 && std::fabs(c) < 1e-4 && std::fabs(d - 1) < 1e-4)
    C.MoveTextPoint(L.Origin.X, L.Origin.Y);
  else
    C.SetTextMatrix(a, b, c, d, L.Origin.X, L.Origin.Y);
  float scaling = 100;
  bool spaced = false;
  if (L.Positioning == tpSetTextJustification && L.Blanks > 0 && L.W1 > L.W0 && L.W0 != 0) {
    C.SetWordSpace((L.W1 - L.W0) / L.Blanks * k / q);
    spaced = true;
  } else if (L.Positioning == tpKerningFromAveragePosition && L.W0 != 0) {
    const double hs = L.W1 * 100 / L.W0;
    if ((hs < FOptions.KerningHScaleBottom || hs > FOptions.KerningHScaleTop) && S().Font.Escapement == 0) {
      scaling = float(hs);
      C.SetHorizontalScaling(scaling);
    }
  }
  const std::vector<double>& dx = L.Dx;
  TPdfWrite* w = C.Contents() ? &C.Contents()->Writer() : nullptr;
  if (L.Glyphs) {
    // Glyph indexes of the font: written with its Type0 variant, one string, or one per glyph at
    // the record's advances.
    TPdfFontTrueType* winAnsi =
        L.TrueType && L.TrueType->WinAnsiFont() ? L.TrueType->WinAnsiFont() : L.TrueType;
    if (winAnsi && w) {
      C.SetPDFFont(winAnsi->CreateAssociatedUnicodeFont(), L.Size);
      for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && !dx.empty()) {
          w->Add("> Tj\n");
          C.MoveTextPoint(dx[i - 1] * k / q, 0);
        }
        if (i == 0 || !dx.empty()) w->Add('<');
        w->AddHex4(winAnsi->GetAndMarkGlyphAsUsed(uint16_t(text[i])));
      }
      w->Add("> Tj\n");
    }
  } else if (L.Positioning == tpExactTextCharacterPosition) {
    // Each character at its advance, moving the line start by the advance before the next.
    double pending = 0;
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) n = 2;
      if (pending != 0) C.MoveTextPoint(pending * k / q, 0);
      C.ShowText(std::u16string_view(text).substr(i, n));
      pending = 0;
      for (size_t j = i; j < i + n; ++j) pending += j < dx.size() ? dx[j] : 0;
      i += n;
    }
  } else {
    C.ShowText(std::u16string_view(text));
  }
  C.EndText();
  if (spaced) C.SetWordSpace(0);
  if (scaling != 100) C.SetHorizontalScaling(100);
}

bool TPdfEnum::Comment(const TEmfRecord& r) {
  uint32_t size = 0;
  std::string_view data;
  if (!r.U32(8, size) || !r.Span(12, size, data)) return false;
  if (data.empty()) return true;
  const uint8_t kind = uint8_t(data[0]);
  const double y = M(S().CurX, S().CurY).Y;
  TPdfDocument* doc = C.GetDoc();
  // The engine's own comments; a comment of another producer, or one whose name is taken or
  // void, leaves the page as it is.
  try {
    if (kind == pgcOutline && data.size() > 1) {
      doc->CreateOutline(Utf8ToUtf16(Trim(std::string(data.substr(2)))), uint8_t(data[1]), y);
    } else if (kind == pgcBookmark) {
      doc->CreateBookMark(y, data.substr(1));
    } else if ((kind == pgcLink || kind == pgcLinkNoBorder) && data.size() > 17) {
      int32_t v[4];
      for (int i = 0; i < 4; ++i) r.I32(13 + 4 * i, v[i]);
      const TPt a = M(v[0], v[1]), b = M(v[2], v[3]);
      TPdfRect rect{float(std::min(a.X, b.X)), float(std::max(a.Y, b.Y)), float(std::max(a.X, b.X)),
                    float(std::min(a.Y, b.Y))};
      doc->CreateLink(rect, data.substr(17), abSolid, kind == pgcLink ? 1 : 0);
    }
  } catch (const Exception&) {}
  return true;
}

bool TPdfEnum::FillRegion(const TEmfRecord& r) {
  uint32_t cbRgn = 0, brushIndex = 0, hdrSize = 0, count = 0;
  if (!r.U32(24, cbRgn) || !r.U32(28, brushIndex) || !r.U32(32, hdrSize) || !r.U32(40, count)) return false;
  if (hdrSize != 32 || cbRgn < 32 || uint64_t(count) * 16 > cbRgn - 32 || !r.Has(32, cbRgn)) return false;
  os::TEmfObject brush;
  if (!FCore.BrushOf(brushIndex, brush) || brush.NullBrush) return true;
  BeginColor(brush.BrushColor);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t l = 0, t = 0, rr = 0, b = 0;
    const uint64_t at = 64 + 16ull * i;
    r.I32(at, l), r.I32(at + 4, t), r.I32(at + 8, rr), r.I32(at + 12, b);
    AddBox(l, t, rr, b);
  }
  End(false);
  return true;
}

bool TPdfEnum::GradientFill(const TEmfRecord& r) {
  uint32_t nVer = 0, nTri = 0, mode = 0;
  if (!r.U32(24, nVer) || !r.U32(28, nTri) || !r.U32(32, mode)) return false;
  const uint64_t meshAt = 36 + 16ull * nVer, meshSize = mode == 2 ? 12 : 8;
  if (!r.Has(36, 16ull * nVer) || !r.Has(meshAt, meshSize * nTri)) return false;
  struct TVertex {
    int32_t X = 0, Y = 0;
    uint16_t R = 0, G = 0, B = 0;
  };
  auto vertex = [&](uint32_t i) {
    TVertex v;
    const uint64_t at = 36 + 16ull * i;
    r.I32(at, v.X), r.I32(at + 4, v.Y), r.U16(at + 8, v.R), r.U16(at + 10, v.G), r.U16(at + 12, v.B);
    return v;
  };
  auto rgb = [](double rr, double g, double b) {
    auto c = [](double x) { return uint32_t(std::clamp(x / 256.0, 0.0, 255.0)); };
    return c(rr) << 16 | c(g) << 8 | c(b);
  };
  if (mode > 2) return false;
  for (uint32_t i = 0; i < nTri; ++i) {
    uint32_t idx[3] = {0, 0, 0};
    for (uint32_t k = 0; k < (mode == 2 ? 3u : 2u); ++k) r.U32(meshAt + meshSize * i + 4 * k, idx[k]);
    if (idx[0] >= nVer || idx[1] >= nVer || (mode == 2 && idx[2] >= nVer)) continue;
    if (mode == 2) {
      // A triangle in the mean of its corners' colours.
      const TVertex a = vertex(idx[0]), b = vertex(idx[1]), c = vertex(idx[2]);
      BeginColor(rgb((a.R + b.R + c.R) / 3.0, (a.G + b.G + c.G) / 3.0, (a.B + b.B + c.B) / 3.0));
      MoveL(a.X, a.Y);
      LineL(b.X, b.Y);
      LineL(c.X, c.Y);
      Close();
      End(false);
      continue;
    }
    // A rectangle in bands from one colour to the other, across (mode 0) or down (mode 1).
    const TVertex a = vertex(idx[0]), b = vertex(idx[1]);
    const int bands = 32;
    for (int s = 0; s < bands; ++s) {
      const double f0 = double(s) / bands, f1 = double(s + 1) / bands, fm = (s + 0.5) / bands;
      BeginColor(rgb(a.R + (b.R - a.R) * fm, a.G + (b.G - a.G) * fm, a.B + (b.B - a.B) * fm));
      if (mode == 0)
        AddBox(a.X + (b.X - double(a.X)) * f0, a.Y, a.X + (b.X - double(a.X)) * f1, b.Y);
      else
        AddBox(a.X, a.Y + (b.Y - double(a.Y)) * f0, b.X, a.Y + (b.Y - double(a.Y)) * f1);
      End(false);
    }
  }
  return true;
}

bool TPdfEnum::Play(const TEmfRecord& r, bool& skipped) {
  using namespace os;
  const uint32_t type = r.Type();
  // Line segments drawn one by one are stroked together when anything else comes.
  if (FLineOpen && type != emrLineTo && type != emrArcTo && type != emrMoveToEx) FlushLine();
  switch (FCore.Play(r)) {
    case TEmfStateCore::esFailed:
      return false;
    case TEmfStateCore::esSkipped:
      skipped = true;
      return true;
    case TEmfStateCore::esDone:
      if (type == emrMoveToEx || type == emrRestoreDc) FPathAtCur = false;
      return true;
    case TEmfStateCore::esOther:
      break;
  }
  const bool small = type >= emrPolyBezier16 && type <= emrPolyPolygon16;
  switch (type) {
    case emrPolyBezier:
    case emrPolyBezier16:
    case emrPolygon:
    case emrPolygon16:
    case emrPolyline:
    case emrPolyline16:
      Poly(r, small, skipped);
      break;
    case emrPolylineTo:
    case emrPolylineTo16:
    case emrPolyBezierTo:
    case emrPolyBezierTo16:
      PolyTo(r, small, skipped);
      break;
    case emrPolyPolyline:
    case emrPolyPolyline16:
    case emrPolyPolygon:
    case emrPolyPolygon16:
      if (!Figures(r, small, type == emrPolyPolygon || type == emrPolyPolygon16)) skipped = true;
      break;
    case emrPolyDraw:
    case emrPolyDraw16:
      if (!PolyDraw(r, type == emrPolyDraw16)) skipped = true;
      break;
    case emrLineTo:
      LineTo(r, skipped);
      break;
    case emrArcTo:
      if (!AddArc(r, acArcTo, [this] { StartLine(); })) {
        skipped = true;
        break;
      }
      FPathAtCur = true;
      break;
    case emrArc:
    case emrChord:
    case emrPie:
      ClosedArc(r, skipped);
      break;
    case emrRectangle:
    case emrEllipse:
    case emrRoundRect:
      Shape(r, skipped);
      break;
    case emrSetPixelV:
      Pixel(r, skipped);
      break;
    case emrSetMiterLimit: {
      uint32_t limit = 0;
      if (!r.U32(8, limit)) {
        skipped = true;
        break;
      }
      if (limit > 0) C.SetMiterLimit(std::clamp<double>(limit, 1, 1000));
      break;
    }
    case emrBeginPath:
    case emrEndPath:
    case emrCloseFigure:
    case emrFillPath:
    case emrStrokeAndFillPath:
    case emrStrokePath:
    case emrAbortPath:
      PathRecord(type);
      break;
    case emrSelectClipPath:
      SelectClipPath(r);
      break;
    case emrGdiComment:
      if (!Comment(r)) skipped = true;
      break;
    case emrFillRgn:
      if (!FillRegion(r)) skipped = true;
      break;
    case emrGradientFill:
      if (!GradientFill(r)) skipped = true;
      break;
    case emrBitBlt:
    case emrStretchBlt:
    case emrStretchDIBits:
    case emrTransparentBlt:
    case emrAlphaBlend:
      Bitmap(r, skipped);
      break;
    case emrExtTextOutW:
    case emrExtTextOutA:
      Text(r, type == emrExtTextOutW, skipped);
      break;
    default:
      break;  // records that change nothing the page shows
  }
  return true;
}

// Poly-Bézier, polygon and polyline: a figure from the first point.
void TPdfEnum::Poly(const TEmfRecord& r, bool small, bool& skipped) {
  using namespace os;
  const uint32_t type = r.Type();
  std::vector<TPt> pts;
  if (!PolyPoints(r, small, pts, skipped)) return;
  const bool polygon = type == emrPolygon || type == emrPolygon16;
  if (!FInPath) Begin(polygon, true);
  MoveL(pts[0].X, pts[0].Y);
  AddPoints(pts, 1, type == emrPolyBezier || type == emrPolyBezier16);
  if (polygon) Close();
  FPathAtCur = false;
  if (!FInPath) End(S().EvenOdd);
}

// Polyline-to and poly-Bézier-to: segments from the current position, which moves to their end.
void TPdfEnum::PolyTo(const TEmfRecord& r, bool small, bool& skipped) {
  using namespace os;
  const uint32_t type = r.Type();
  std::vector<TPt> pts;
  if (!PolyPoints(r, small, pts, skipped)) return;
  if (!FInPath) Begin(false, true);
  EnsureAtCurrent();
  const size_t used = AddPoints(pts, 0, type == emrPolyBezierTo || type == emrPolyBezierTo16);
  if (used > 0) S().CurX = pts[used - 1].X, S().CurY = pts[used - 1].Y;
  FPathAtCur = true;
  if (!FInPath) End(false);
}

void TPdfEnum::LineTo(const TEmfRecord& r, bool& skipped) {
  int32_t x = 0, y = 0;
  if (!r.I32(8, x)) skipped = true;
  if (!r.I32(12, y)) skipped = true;
  if (skipped) return;
  TEmfState& s = S();
  if (FInPath || s.Pen.Pen.Style != os::dpsNull) {
    StartLine();
    EnsureAtCurrent();
    LineL(x, y);
    FPathAtCur = true;
  } else {
    FPathAtCur = false;
  }
  s.CurX = x, s.CurY = y;
}

// Arc, chord and pie; the chord and the pie are closed figures that the brush fills.
void TPdfEnum::ClosedArc(const TEmfRecord& r, bool& skipped) {
  using namespace os;
  const uint32_t type = r.Type();
  bool begun = false;
  if (!AddArc(r,
              type == emrArc     ? acArc
              : type == emrChord ? acChoord
                                 : acPie,
              [&] {
                if (!FInPath) Begin(type != emrArc, true), begun = true;
              })) {
    skipped = true;
    return;
  }
  FPathAtCur = false;
  if (begun) End(false);
}

// Rectangle, ellipse and rounded rectangle, from their box in either corner order.
void TPdfEnum::Shape(const TEmfRecord& r, bool& skipped) {
  using namespace os;
  const uint32_t type = r.Type();
  auto i32 = [&](uint64_t at) {
    int32_t v = 0;
    if (!r.I32(at, v)) skipped = true;
    return v;
  };
  const int32_t l = i32(8), t = i32(12), rr = i32(16), b = i32(20);
  int32_t w = 0, h = 0;
  if (type == emrRoundRect) w = i32(24), h = i32(28);
  if (skipped) return;
  const double x1 = std::min(l, rr), x2 = std::max(l, rr), y1 = std::min(t, b), y2 = std::max(t, b);
  if (!FInPath) Begin(true, true);
  if (type == emrRectangle)
    AddBox(x1, y1, x2, y2);
  else if (type == emrEllipse)
    AddEllipse(x1, y1, x2, y2);
  else
    AddRoundRect(x1, y1, x2, y2, w, h);
  FPathAtCur = false;
  if (!FInPath) End(false);
}

void TPdfEnum::Pixel(const TEmfRecord& r, bool& skipped) {
  int32_t x = 0, y = 0;
  uint32_t color = 0;
  if (skipped || !r.I32(8, x) || !r.I32(12, y) || !r.U32(16, color)) {
    skipped = true;
    return;
  }
  if (FInPath) return;
  BeginColor(os::EmfColor(color));
  AddBox(x, y, x + 1.0, y + 1.0);
  End(false);
}

// The path bracket: figures between begin and end are kept until a paint record.
void TPdfEnum::PathRecord(uint32_t type) {
  using namespace os;
  switch (type) {
    case emrBeginPath:
      FInPath = true;
      FPath.clear();
      FPathAtCur = false;
      break;
    case emrEndPath:
      FInPath = false;
      break;
    case emrCloseFigure:
      Close();
      FPathAtCur = false;
      break;
    case emrFillPath:
    case emrStrokeAndFillPath:
    case emrStrokePath:
      if (FInPath) break;  // painting needs a closed bracket, as the platform requires
      Paint(type != emrStrokePath, type != emrFillPath, S().EvenOdd);
      break;
    default:  // abort-path
      FInPath = false;
      FPath.clear();
      FPathAtCur = false;
      break;
  }
}

}  // namespace

bool PdfMetaFileSize(std::string_view emf, int32_t pixelsPerInch, double& width, double& height) {
  os::TEmfReader reader(emf);
  if (!reader.Valid()) return false;
  const os::TEmfHeaderInfo& h = reader.Header();
  const double ppi = pixelsPerInch > 0 ? pixelsPerInch : 96;
  if (h.FrameRight > h.FrameLeft && h.FrameBottom > h.FrameTop) {
    width = (double(h.FrameRight) - h.FrameLeft) * ppi / 2540;
    height = (double(h.FrameBottom) - h.FrameTop) * ppi / 2540;
  } else {
    width = std::max(1.0, double(h.BoundsRight) - h.BoundsLeft + 1);
    height = std::max(1.0, double(h.BoundsBottom) - h.BoundsTop + 1);
  }
  return true;
}

namespace {

// Renders onto the canvas's page or form: the picture's box is placed at the offsets, in PDF units
// from the top left corner, at the canvas's factor times the scales.
TPdfRenderMetaFileResult Render(TPdfCanvas& canvas, std::string_view emf,
                                const TPdfRenderMetaFileOptions& options, double pageHeight,
                                TPdfDictionary* xobjects) {
  TPdfRenderMetaFileResult result;
  os::TEmfReader reader(emf);
  double width = 0, height = 0;
  if (!reader.Valid() || !PdfMetaFileSize(emf, canvas.GetDoc()->ScreenLogPixels(), width, height)) {
    result.Ok = false;
    result.Error = reader.Error().empty() ? "not an enhanced metafile" : reader.Error();
    return result;
  }
  const double sx = options.ScaleX * canvas.FFactor;
  const double sy = (options.ScaleY != 0 ? options.ScaleY : options.ScaleX) * canvas.FFactor;
  TPdfEnum e(canvas, reader.Header(), options, options.XOff, options.YOff, options.XOff + width * sx,
             options.YOff + height * sy, pageHeight, xobjects);
  canvas.GSave();
  result.Records = 1;
  bool failed = false;
  TEmfRecord record;
  try {
    while (reader.Next(record)) {
      bool skipped = false;
      ++result.Records;
      if (!e.Play(record, skipped)) {
        failed = true;
        break;
      }
      if (skipped) ++result.Skipped;
      if (e.Overflow()) {
        result.Ok = false;
        result.Error = "the page's content reached its size limit: the rest of the metafile was left out";
        break;
      }
    }
    if (!failed) e.Finish();
  } catch (...) {
    // A failure inside still leaves the page's content balanced.
    e.RestoreOpenLevels();
    canvas.GRestore();
    if (canvas.Page()) canvas.Page()->SetFont(nullptr);
    throw;
  }
  canvas.GRestore();
  // The text state the page remembers is the one before the "q".
  if (canvas.Page()) canvas.Page()->SetFont(nullptr);
  if (failed) throw Exception(e.Error());
  return result;
}

}  // namespace

TPdfRenderMetaFileResult TPdfCanvas::RenderMetaFile(std::string_view emf,
                                                    const TPdfRenderMetaFileOptions& options) {
  return Render(*this, emf, options, GetPage()->PageHeight(), nullptr);
}

// --- pages recorded as metafiles ------------------------------------------------------------------

namespace {

std::string Compress(const std::string& bytes) {
  // Level 1: recordings are kept only until the document is saved, so speed matters more.
  std::string out;
  CompressBuf(bytes.data(), int64_t(bytes.size()), 1, out);
  return out;
}

std::string Decompress(const std::string& bytes) {
  std::vector<uint8_t> out =
      DecompressBuf(bytes.data(), int64_t(bytes.size()), int64_t(bytes.size()) * 4, int64_t{1} << 31);
  return std::string(out.begin(), out.end());
}

}  // namespace

TPdfPageGDI::~TPdfPageGDI() = default;

os::TEmfRecorder& TPdfPageGDI::VCLCanvas() {
  if (FVCLCurrentCanvas) return *FVCLCurrentCanvas;
  const int32_t ppi = Doc() && Doc()->ScreenLogPixels() > 0 ? Doc()->ScreenLogPixels() : 96;
  FVCLCanvasWidth = std::max(1, int32_t(std::lround(PageWidth() * double(ppi) / 72)));
  FVCLCanvasHeight = std::max(1, int32_t(std::lround(PageHeight() * double(ppi) / 72)));
  auto rec = std::make_unique<os::TEmfRecorder>(FVCLCanvasWidth, FVCLCanvasHeight);
  if (!FVCLMetaFileCompressed.empty()) rec->Load(Decompress(FVCLMetaFileCompressed));
  FVCLCurrentCanvas = std::move(rec);
  return *FVCLCurrentCanvas;
}

void TPdfPageGDI::Flush() {
  if (!FVCLCurrentCanvas) return;
  FVCLMetaFileCompressed = Compress(FVCLCurrentCanvas->Finish());
  FVCLCurrentCanvas.reset();
}

std::string TPdfPageGDI::MetaFile() const {
  if (FVCLCurrentCanvas) return FVCLCurrentCanvas->Finish();
  return FVCLMetaFileCompressed.empty() ? std::string() : Decompress(FVCLMetaFileCompressed);
}

TPdfDocumentGDI::TPdfDocumentGDI(bool useOutlines, int32_t codePage, bool pdfA1,
                                 std::unique_ptr<TPdfEncryption> encryption)
    : TPdfDocument(useOutlines, codePage, pdfA1, std::move(encryption)) {
  SetPageClass([](TPdfDocument* doc) { return new TPdfPageGDI(doc); });
}

TPdfPageGDI* TPdfDocumentGDI::CurrentPageGDI() const {
  return Canvas() ? dynamic_cast<TPdfPageGDI*>(Canvas()->Page()) : nullptr;
}

TPdfPage* TPdfDocumentGDI::AddPage() {
  if (TPdfPageGDI* page = CurrentPageGDI()) page->Flush();
  TPdfPage* page = TPdfDocument::AddPage();
  // The content is rendered from the recording when saving, so the stream waits until then.
  if (auto* contents = dynamic_cast<TPdfStream*>(page->ValueByName("Contents")))
    contents->SetSaveAtTheEnd(true);
  return page;
}

os::TEmfRecorder& TPdfDocumentGDI::VCLCanvas() {
  TPdfPageGDI* page = CurrentPageGDI();
  if (!page) throw EPdfInvalidOperation("VCLCanvas");
  return page->VCLCanvas();
}

void TPdfDocumentGDI::VCLCanvasSize(int32_t& width, int32_t& height) const {
  width = height = 0;
  TPdfPageGDI* page = CurrentPageGDI();
  if (!page) return;
  const int32_t ppi = ScreenLogPixels() > 0 ? ScreenLogPixels() : 96;
  width = int32_t(std::lround(page->PageWidth() * double(ppi) / 72));
  height = int32_t(std::lround(page->PageHeight() * double(ppi) / 72));
}

void TPdfDocumentGDI::RenderPage(TPdfPageGDI* page, const std::string& emf) {
  TPdfCanvasRenderMetaFileTextPositioning tp = UseMetaFileTextPositioning;
  TPdfRenderMetaFileOptions o;
  o.TextPositioning = tp;
  o.TextClipping = UseMetaFileTextClipping;
  o.KerningHScaleBottom = KerningHScaleBottom;
  o.KerningHScaleTop = KerningHScaleTop;
  Canvas()->SetPage(page);
  Canvas()->RenderMetaFile(emf, o);
}

void TPdfDocumentGDI::SaveToStream(TStream& stream, TDateTime forceModDate) {
  if (!Canvas()->Page()) RaiseInvalidOperation();
  SaveToStreamDirectBegin(stream, forceModDate);
  for (TPdfPage* p : RawPages()) {
    auto* page = dynamic_cast<TPdfPageGDI*>(p);
    if (!page) continue;
    page->Flush();
    if (!page->Compressed().empty()) RenderPage(page, page->MetaFile());
    Canvas()->SetPage(page);
    if (auto* contents = dynamic_cast<TPdfStream*>(page->ValueByName("Contents"))) contents->ForceSaveNow();
    TPdfDocument::SaveToStreamDirectPageFlush(true);
  }
  SaveToStreamDirectEnd();
}

void TPdfDocumentGDI::SaveToStreamDirectPageFlush(bool flushCurrentPageNow) {
  TPdfPageGDI* page = CurrentPageGDI();
  if (page && !RawPages().empty() && RawPages().back() == page && page->Compressed().empty() &&
      page->Recording() && SaveToStreamWriter()) {
    const std::string emf = page->MetaFile();
    RenderPage(page, emf);
    if (auto* contents = dynamic_cast<TPdfStream*>(page->ValueByName("Contents"))) contents->ForceSaveNow();
    // Rendered once: a later flush must not render it again.
    page->Discard();
  }
  TPdfDocument::SaveToStreamDirectPageFlush(flushCurrentPageNow);
}

// --- forms from metafiles -------------------------------------------------------------------------

namespace {

// The form's size: the metafile's in pixels of the document's screen, as exact as the frame gives
// it. Rounded to whole pixels, the box cut off what the picture draws along its lower or right
// edge, and the picture, turned upright about the rounded height, slid by up to half a pixel.
double FormSide(TPdfDocument* doc, std::string_view emf, bool height) {
  double w = 0, h = 0;
  if (!PdfMetaFileSize(emf, doc ? doc->ScreenLogPixels() : 96, w, h)) throw EPdfInvalidValue("TPdfForm");
  const double side = height ? h : w;
  return std::isfinite(side) ? std::max(1.0, side) : 1.0;
}

}  // namespace

TPdfForm::TPdfForm(TPdfDocument* doc, std::string_view emf)
    : TPdfFormWithCanvas(doc, FormSide(doc, emf, false), FormSide(doc, emf, true)) {
  auto* xobjects = new TPdfDictionary(nullptr);
  Attributes()->PdfDictionaryByName("Resources")->AddItem("XObject", xobjects);
  TPdfRenderMetaFileOptions o;
  o.TextPositioning = tpSetTextJustification;
  o.TextClipping = tcAlwaysClip;
  o.KerningHScaleBottom = 99;
  o.KerningHScaleTop = 101;
  // The form's units are the metafile's pixels: its canvas has the factor 1.
  FResult = Render(*Canvas(), emf, o, FormSide(doc, emf, true), xobjects);
  CloseCanvas();
}

}  // namespace quarn
