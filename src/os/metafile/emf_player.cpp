#include "os/metafile/emf_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/code_page.h"
#include "base/ustring.h"
#include "os/draw/image32.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/image/pixel_buffer.h"
#include "os/metafile/emf_reader.h"
#include "os/metafile/emf_state.h"

namespace quarn::os {
namespace {

int32_t ToPix(double v) {
  if (std::isnan(v)) return 0;
  return int32_t(std::lround(std::clamp(v, -4.0e6, 4.0e6)));
}

struct TPathFigure {
  std::vector<TDcPoint> Points;
  bool Closed = false;
};

class Player {
 public:
  Player(Dc& dc, const TEmfHeaderInfo& header, const TDcRect& target)
      : FDc(dc), FTarget(target), FCore(header, target.Left, target.Top, target.Right, target.Bottom) {}

  // False when the state error ends playing.
  bool Play(const TEmfRecord& r, bool& skipped);
  std::string Error;

 private:
  TDcPoint P(double x, double y) const {
    double ox, oy;
    FCore.Map(x, y, ox, oy);
    return {ToPix(ox), ToPix(oy)};
  }
  double ScaleX() const { return FCore.ScaleX(); }
  double ScaleY() const { return FCore.ScaleY(); }
  bool AxisAligned() const { return FCore.AxisAligned(); }
  void ApplyObjects();
  bool ReadPoints(const TEmfRecord& r, uint64_t countOffset, uint64_t dataOffset, bool small,
                  std::vector<TDcPoint>& out, std::vector<std::pair<double, double>>* logical = nullptr);
  bool PolyPoly(const TEmfRecord& r, bool small, bool closed);
  void DrawFigure(std::vector<TDcPoint> pts, bool closed, bool fill);
  void Rect(double l, double t, double rr, double b, int kind, double rw = 0, double rh = 0);
  void LineTo(const TEmfRecord& r, bool& skipped);
  void ArcRecord(const TEmfRecord& r, bool& skipped);
  void Points(const TEmfRecord& r, bool small, bool& skipped);
  void PointsTo(const TEmfRecord& r, bool small, bool& skipped);
  void PathRecord(uint32_t type);
  void Text(const TEmfRecord& r, bool wide, bool& skipped);
  void Bitmap(const TEmfRecord& r, bool& skipped);
  void PathFill(bool fill, bool stroke);
  // The figures of the closed path bracket become the clip path, alone or within the one in force.
  void SelectClipPath(const TEmfRecord& r);
  std::vector<TDcPoint> Bezier(const std::vector<TDcPoint>& pts) const;

  Dc& FDc;
  TDcRect FTarget;
  TEmfStateCore FCore;
  TEmfState& FState = FCore.State();
  bool FInPath = false;
  std::vector<TPathFigure> FPath;
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> FFaces;
  // The clip paths selected so far; a state names one by its number (from 1), and each names the
  // one it was intersected with (0: none), so saved states keep theirs.
  struct TClipPath {
    TDcClipShape Shape;
    int32_t Outer = 0;
  };
  std::vector<TClipPath> FClipPaths;
  size_t FClipPathPoints = 0;  // their points together, held within a bound
  // The clip last given to the context, which is given again only when it changes (a clip path
  // costs a pass over its figures).
  std::optional<TDcRect> FAppliedClip;
  int32_t FAppliedPath = -1;
};

void Player::ApplyObjects() {
  TDcPen pen = FState.Pen.Pen;
  if (pen.Style != dpsNull) pen.Width = std::max(1, ToPix(pen.Width * ScaleX()));
  FDc.SetPen(pen);
  if (FState.Brush.NullBrush) {
    FDc.SetNullBrush();
  } else {
    FDc.SetBrush(FState.Brush.BrushColor);
  }
  FDc.SetTextColor(FState.TextColor);
  FDc.SetBkColor(FState.BkColor);
  FDc.SetBkMode(FState.BkMode);
  FDc.SetRop2(FState.Rop2);
  // Text alignment: the EMF flags TA_UPDATECP 1, TA_RIGHT 2, TA_CENTER 6, TA_BOTTOM 8, TA_BASELINE 24
  // are the context's own values.
  FDc.SetTextAlign(FState.TextAlign & 31);
  std::optional<TDcRect> clip = FTarget;
  if (FState.Clip) {
    const TDcRect& c = *FState.Clip;
    clip = TDcRect{std::max(c.Left, FTarget.Left), std::max(c.Top, FTarget.Top),
                   std::min(c.Right, FTarget.Right), std::min(c.Bottom, FTarget.Bottom)};
  }
  const auto same = [](const std::optional<TDcRect>& a, const std::optional<TDcRect>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (a->Left == b->Left && a->Top == b->Top && a->Right == b->Right && a->Bottom == b->Bottom));
  };
  if (FAppliedPath == FState.ClipPath && same(FAppliedClip, clip)) return;
  FDc.SetClipRect(clip);
  std::vector<TDcClipShape> shapes;
  // The chain only ever names earlier entries, so it ends.
  for (int32_t i = FState.ClipPath; i > 0 && size_t(i) <= FClipPaths.size();
       i = FClipPaths[size_t(i) - 1].Outer)
    shapes.push_back(FClipPaths[size_t(i) - 1].Shape);
  if (!shapes.empty()) FDc.SetClipShapes(std::move(shapes));
  FAppliedClip = clip;
  FAppliedPath = FState.ClipPath;
}

void Player::SelectClipPath(const TEmfRecord& r) {
  // A kept path is bounded: past the bound, further paths are left out (the picture shows
  // unclipped there rather than the file exhausting memory).
  constexpr size_t kMaxClipPathPoints = size_t(1) << 20;
  std::vector<TPathFigure> figures = std::move(FPath);
  FPath.clear();
  uint32_t mode = 0;
  // A path bracket that is still open is not clipped to, as the platform refuses it.
  if (FInPath || !r.U32(8, mode)) {
    FInPath = false;
    return;
  }
  constexpr uint32_t kAnd = 1, kCopy = 5;
  if (mode != kAnd && mode != kCopy) return;  // or, xor, diff: the clip stays as it was
  TDcClipShape shape;
  shape.EvenOdd = FState.EvenOdd;
  size_t points = 0;
  for (TPathFigure& f : figures) {
    if (f.Points.size() < 3) continue;  // encloses nothing
    points += f.Points.size();
    shape.Figures.push_back(std::move(f.Points));
  }
  if (shape.Figures.empty() || FClipPathPoints + points > kMaxClipPathPoints) return;
  FClipPathPoints += points;
  FClipPaths.push_back({std::move(shape), mode == kAnd ? FState.ClipPath : 0});
  FState.ClipPath = int32_t(FClipPaths.size());
}

bool Player::ReadPoints(const TEmfRecord& r, uint64_t countOffset, uint64_t dataOffset, bool small,
                        std::vector<TDcPoint>& out, std::vector<std::pair<double, double>>* logical) {
  uint32_t count = 0;
  if (!r.U32(countOffset, count)) return false;
  const uint64_t each = small ? 4 : 8;
  if (!r.Has(dataOffset, uint64_t(count) * each)) return false;
  out.resize(count);
  if (logical) logical->resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    double x, y;
    if (small) {
      int16_t a, b;
      r.I16(dataOffset + 4ull * i, a);
      r.I16(dataOffset + 4ull * i + 2, b);
      x = a, y = b;
    } else {
      int32_t a, b;
      r.I32(dataOffset + 8ull * i, a);
      r.I32(dataOffset + 8ull * i + 4, b);
      x = a, y = b;
    }
    out[i] = P(x, y);
    if (logical) (*logical)[i] = {x, y};
  }
  return true;
}

std::vector<TDcPoint> Player::Bezier(const std::vector<TDcPoint>& pts) const {
  std::vector<TDcPoint> out;
  if (pts.empty()) return out;
  out.push_back(pts[0]);
  for (size_t i = 1; i + 2 < pts.size(); i += 3) {
    const TDcPoint p0 = out.back(), p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
    for (int k = 1; k <= 16; ++k) {
      const double t = k / 16.0, u = 1 - t;
      const double x = u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X;
      const double y = u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y;
      out.push_back({ToPix(x), ToPix(y)});
    }
  }
  return out;
}

void Player::DrawFigure(std::vector<TDcPoint> pts, bool closed, bool fill) {
  if (pts.empty()) return;
  if (FInPath) {
    FPath.push_back({std::move(pts), closed});
    return;
  }
  if (closed && fill) {
    FDc.Polygon(pts);
  } else {
    if (closed) pts.push_back(pts.front());
    FDc.Polyline(pts);
  }
}

// kind: 0 rectangle, 1 ellipse, 2 round rectangle.
void Player::Rect(double l, double t, double rr, double b, int kind, double rw, double rh) {
  if (AxisAligned() && !FInPath) {
    TDcPoint a = P(l, t), c = P(rr, b);
    const int32_t x1 = std::min(a.X, c.X), x2 = std::max(a.X, c.X), y1 = std::min(a.Y, c.Y),
                  y2 = std::max(a.Y, c.Y);
    if (kind == 0) FDc.Rectangle(x1, y1, x2, y2);
    if (kind == 1) FDc.Ellipse(x1, y1, x2, y2);
    if (kind == 2)
      FDc.RoundRect(x1, y1, x2, y2, ToPix(std::fabs(rw * ScaleX())), ToPix(std::fabs(rh * ScaleY())));
    return;
  }
  // Turned or in a path: the figure as a polygon.
  std::vector<TDcPoint> pts;
  if (kind == 0) {
    pts = {P(l, t), P(rr, t), P(rr, b), P(l, b)};
  } else {
    const double cx = (l + rr) / 2, cy = (t + b) / 2, ax = (rr - l) / 2, ay = (b - t) / 2;
    for (int i = 0; i < 64; ++i) {
      const double a = i * 2 * M_PI / 64;
      pts.push_back(P(cx + ax * std::cos(a), cy + ay * std::sin(a)));
    }
  }
  DrawFigure(std::move(pts), true, true);
}

void Player::PathFill(bool fill, bool stroke) {
  if (FPath.empty()) return;
  const TDcPen pen = FDc.Pen();
  if (fill && !FState.Brush.NullBrush) {
    // All figures as one polygon joined through the first point, so that holes stay holes under
    // the even-odd rule; the joins cancel out and the pen is off while filling.
    std::vector<TDcPoint> all;
    const TDcPoint* anchor = nullptr;
    for (const auto& f : FPath) {
      if (f.Points.empty()) continue;
      if (!anchor) anchor = &f.Points.front();
      all.insert(all.end(), f.Points.begin(), f.Points.end());
      all.push_back(f.Points.front());
      all.push_back(*anchor);
    }
    FDc.SetPen({dpsNull, 1, 0});
    FDc.Polygon(all);
    FDc.SetPen(pen);
  }
  if (stroke && pen.Style != dpsNull) {
    for (auto f : FPath) {
      if (f.Points.empty()) continue;
      if (f.Closed || fill) f.Points.push_back(f.Points.front());
      FDc.Polyline(f.Points);
    }
  }
  FPath.clear();
}

bool Player::PolyPoly(const TEmfRecord& r, bool small, bool closed) {
  // bounds 16, number of figures, total points, the counts, the points.
  uint32_t figures = 0, total = 0;
  if (!r.U32(24, figures) || !r.U32(28, total)) return false;
  const uint64_t countsAt = 32, pointsAt = countsAt + 4ull * figures;
  const uint64_t each = small ? 4 : 8;
  if (!r.Has(countsAt, 4ull * figures) || !r.Has(pointsAt, uint64_t(total) * each)) return false;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < figures; ++i) {
    uint32_t c;
    r.U32(countsAt + 4ull * i, c);
    sum += c;
  }
  if (sum != total) return false;  // counts that do not sum: the record is refused
  uint64_t at = pointsAt;
  std::vector<TPathFigure> figs;
  for (uint32_t i = 0; i < figures; ++i) {
    uint32_t c;
    r.U32(countsAt + 4ull * i, c);
    TPathFigure f;
    f.Closed = closed;
    for (uint32_t k = 0; k < c; ++k, at += each) {
      if (small) {
        int16_t x, y;
        r.I16(at, x);
        r.I16(at + 2, y);
        f.Points.push_back(P(x, y));
      } else {
        int32_t x, y;
        r.I32(at, x);
        r.I32(at + 4, y);
        f.Points.push_back(P(x, y));
      }
    }
    figs.push_back(std::move(f));
  }
  if (FInPath) {
    for (auto& f : figs) FPath.push_back(std::move(f));
  } else if (closed) {
    std::swap(FPath, figs);
    PathFill(true, true);
  } else {
    for (auto& f : figs) FDc.Polyline(f.Points);
  }
  return true;
}

void Player::Bitmap(const TEmfRecord& r, bool& skipped) {
  TEmfTransfer t;
  if (!ReadEmfTransfer(r, t)) {
    skipped = true;
    return;
  }
  const int32_t xDest = t.XDest, yDest = t.YDest, cxDest = t.CxDest, cyDest = t.CyDest, xSrc = t.XSrc,
                ySrc = t.YSrc, cxSrc = t.CxSrc, cySrc = t.CySrc;
  const uint32_t cbBmi = t.CbBmi, rop = t.Rop;
  TDcPoint a = P(xDest, yDest), b = P(double(xDest) + cxDest, double(yDest) + cyDest);
  const TDcRect dest{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  const bool blend = r.Type() == emrAlphaBlend;
  if (cbBmi == 0) {
    if (blend) return;
    // No bitmap: a pattern fill with the brush, or black or white.
    if (rop == 0x00F00021 && !FState.Brush.NullBrush)
      FDc.FillRect(dest, FState.Brush.BrushColor);
    else if (rop == 0x00000042)
      FDc.FillRect(dest, 0);
    else if (rop == 0x00FF0062)
      FDc.FillRect(dest, 0xFFFFFF);
    return;
  }
  // The raster operation's place holds an alpha blend's blend: the constant alpha in its third
  // byte, and in its fourth whether each pixel carries its own (premultiplied) alpha.
  const uint32_t constant = (rop >> 16) & 0xFF;
  if (blend && constant == 0) return;
  std::unique_ptr<Image32> img =
      DecodeEmfDib(r, t.OffBmi, t.CbBmi, t.OffBits, t.CbBits, blend && ((rop >> 24) & 1));
  if (!img) {
    skipped = true;
    return;
  }
  // As the PDF draws them: a blend at its constant alpha; an icon's mask (an AND) and its image (an
  // OR or XOR) without the pixels that would leave the picture as it was (white, and black), where
  // drawn whole they would show as a square.
  const bool skipWhite = !blend && rop == 0x008800C6,
             skipBlack = !blend && (rop == 0x00660046 || rop == 0x00EE0086);
  if ((blend && constant != 255) || skipWhite || skipBlack) {
    auto* px = reinterpret_cast<uint32_t*>(img->Bytes());
    const size_t count = size_t(img->Width()) * size_t(img->Height());
    for (size_t i = 0; i < count; ++i) {
      const uint32_t rgb = px[i] & 0xFFFFFF;
      if ((skipWhite && rgb == 0xFFFFFF) || (skipBlack && rgb == 0)) {
        px[i] = 0;
      } else if (blend) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
          out |= ((((px[i] >> shift) & 0xFF) * constant + 127) / 255) << shift;
        px[i] = out;
      }
    }
  }
  // The source rectangle counts from the top left of the picture as it is shown.
  const TDcRect src{xSrc, ySrc, int32_t(std::clamp<int64_t>(int64_t(xSrc) + cxSrc, INT32_MIN, INT32_MAX)),
                    int32_t(std::clamp<int64_t>(int64_t(ySrc) + cySrc, INT32_MIN, INT32_MAX))};
  if (src.Right <= src.Left || src.Bottom <= src.Top || dest.Right <= dest.Left || dest.Bottom <= dest.Top)
    return;
  FDc.StretchBlt(dest, *img, src, FState.Halftone);
}

void Player::Text(const TEmfRecord& r, bool wide, bool& skipped) {
  TEmfText t;
  if (!ReadEmfText(r, wide, FCore.FontCodePage(), t)) {
    skipped = true;
    return;
  }
  const UString& text = t.Text;
  const uint32_t options = t.Options;
  // Advances on the running position, so that rounding does not add up.
  std::vector<int32_t> dx;
  if (!t.Dx.empty()) {
    const double k = ScaleX();
    double run = 0, prev = 0;
    for (int32_t d : t.Dx) {
      run += d * k;
      dx.push_back(ToPix(run) - ToPix(prev));
      prev = run;
    }
  }
  // The font, resolved through the catalog and opened once per family and style.
  const TEmfObject& f = FState.Font;
  TFontRequest req;
  req.Family = f.FaceName;
  req.Bold = f.Bold;
  req.Italic = f.Italic;
  const TResolvedFont resolved = ResolveFont(req);
  auto& face = FFaces[{resolved.File, resolved.Index}];
  if (!face) face = FontFace::Open(resolved);
  TDcFont font;
  font.Face = face;
  font.PixelSize = std::clamp(f.FontHeight * ScaleY(), 0.0, 4000.0);
  font.Underline = f.Underline;
  font.StrikeOut = f.StrikeOut;
  FDc.SelectFont(font);
  double x = t.RefX, y = t.RefY;
  if (FState.TextAlign & 1) x = FState.CurX, y = FState.CurY;  // update-current-point
  TDcPoint p = P(x, y);
  TDcRect rect;
  const TDcRect* rp = nullptr;
  if ((options & (dtoOpaque | dtoClipped)) && t.HasRect) {
    TDcPoint a = P(t.RectLeft, t.RectTop), c = P(t.RectRight, t.RectBottom);
    rect = {std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
    rp = &rect;
  }
  FDc.ExtTextOut(p.X, p.Y, options & (dtoOpaque | dtoClipped | dtoGlyphIndex), rp, text, dx);
  if (FState.TextAlign & 1) {
    double w = 0;
    if (!dx.empty()) {
      for (int32_t d : dx) w += d;
    } else {
      w = FDc.TextWidth(text);
    }
    const double k = ScaleX();
    if (k > 0) FState.CurX += w / k;
  }
}

bool Player::Play(const TEmfRecord& r, bool& skipped) {
  switch (FCore.Play(r)) {
    case TEmfStateCore::esFailed:
      Error = FCore.Error();
      return false;
    case TEmfStateCore::esSkipped:
      skipped = true;
      [[fallthrough]];
    case TEmfStateCore::esDone:
      // A move inside a path starts a new figure there.
      if (r.Type() == emrMoveToEx && FInPath && !skipped)
        FPath.push_back({{P(FState.CurX, FState.CurY)}, false});
      ApplyObjects();
      return true;
    case TEmfStateCore::esOther:
      break;
  }
  auto i32 = [&](uint64_t at) {
    int32_t v = 0;
    if (!r.I32(at, v)) skipped = true;
    return v;
  };
  const bool small = r.Type() >= emrPolyBezier16 && r.Type() <= emrPolyPolygon16;
  switch (r.Type()) {
    case emrLineTo:
      LineTo(r, skipped);
      break;
    case emrRectangle:
    case emrEllipse: {
      const int32_t l = i32(8), t = i32(12), rr = i32(16), b = i32(20);
      if (!skipped) Rect(l, t, rr, b, r.Type() == emrRectangle ? 0 : 1);
      break;
    }
    case emrRoundRect: {
      const int32_t l = i32(8), t = i32(12), rr = i32(16), b = i32(20), w = i32(24), h = i32(28);
      if (!skipped) Rect(l, t, rr, b, 2, w, h);
      break;
    }
    case emrArc:
    case emrArcTo:
    case emrChord:
    case emrPie:
      ArcRecord(r, skipped);
      break;
    case emrPolyline:
    case emrPolyline16:
    case emrPolygon:
    case emrPolygon16:
    case emrPolyBezier:
    case emrPolyBezier16:
      Points(r, small, skipped);
      break;
    case emrPolylineTo:
    case emrPolylineTo16:
    case emrPolyBezierTo:
    case emrPolyBezierTo16:
      PointsTo(r, small, skipped);
      break;
    case emrPolyPolyline:
    case emrPolyPolyline16:
    case emrPolyPolygon:
    case emrPolyPolygon16:
      if (!PolyPoly(r, small, r.Type() == emrPolyPolygon || r.Type() == emrPolyPolygon16)) skipped = true;
      break;
    case emrBeginPath:
    case emrEndPath:
    case emrAbortPath:
    case emrCloseFigure:
    case emrFillPath:
    case emrStrokeAndFillPath:
    case emrStrokePath:
      PathRecord(r.Type());
      break;
    case emrSelectClipPath:
      SelectClipPath(r);
      break;
    case emrExtTextOutW:
    case emrExtTextOutA:
      Text(r, r.Type() == emrExtTextOutW, skipped);
      break;
    case emrStretchDIBits:
    case emrBitBlt:
    case emrStretchBlt:
    case emrAlphaBlend:
      Bitmap(r, skipped);
      break;
    case emrGdiComment:
    case emrHeader:
      break;
    default:
      skipped = true;
      break;
  }
  ApplyObjects();
  return true;
}

void Player::LineTo(const TEmfRecord& r, bool& skipped) {
  int32_t x = 0, y = 0;
  if (!r.I32(8, x)) skipped = true;
  if (!r.I32(12, y)) skipped = true;
  if (skipped) return;
  TEmfState& s = FState;
  if (FInPath) {
    if (FPath.empty()) FPath.push_back({{P(s.CurX, s.CurY)}, false});
    FPath.back().Points.push_back(P(x, y));
  } else {
    TDcPoint a = P(s.CurX, s.CurY), b = P(x, y);
    FDc.MoveTo(a.X, a.Y);
    FDc.LineTo(b.X, b.Y);
  }
  s.CurX = x, s.CurY = y;
}

// Arc, arc-to, chord and pie: the box, then the radials' end points.
void Player::ArcRecord(const TEmfRecord& r, bool& skipped) {
  int32_t v[8];
  for (int i = 0; i < 8; ++i) {
    v[i] = 0;
    if (!r.I32(8 + 4 * i, v[i])) skipped = true;
  }
  if (skipped) return;
  TDcPoint a = P(v[0], v[1]), b = P(v[2], v[3]), ps = P(v[4], v[5]), pe = P(v[6], v[7]);
  const int32_t l = std::min(a.X, b.X), t = std::min(a.Y, b.Y), rr = std::max(a.X, b.X),
                bb = std::max(a.Y, b.Y);
  if (r.Type() == emrArcTo) {
    TDcPoint cur = P(FState.CurX, FState.CurY);
    FDc.MoveTo(cur.X, cur.Y);
    FDc.ArcTo(l, t, rr, bb, ps.X, ps.Y, pe.X, pe.Y);
  } else {
    // Chords and pies are drawn as their arc (their fill is not rendered).
    FDc.Arc(l, t, rr, bb, ps.X, ps.Y, pe.X, pe.Y);
  }
}

// Polyline, polygon and poly-Bézier: a figure of their own.
void Player::Points(const TEmfRecord& r, bool small, bool& skipped) {
  std::vector<TDcPoint> pts;
  if (!ReadPoints(r, 24, 28, small, pts)) {
    skipped = true;
    return;
  }
  const bool bezier = r.Type() == emrPolyBezier || r.Type() == emrPolyBezier16;
  if (bezier) pts = Bezier(pts);
  DrawFigure(std::move(pts), r.Type() == emrPolygon || r.Type() == emrPolygon16, true);
}

// Polyline-to and poly-Bézier-to: from the current position, which moves to their last point.
void Player::PointsTo(const TEmfRecord& r, bool small, bool& skipped) {
  std::vector<TDcPoint> pts;
  std::vector<std::pair<double, double>> logical;
  if (!ReadPoints(r, 24, 28, small, pts, &logical)) {
    skipped = true;
    return;
  }
  if (pts.empty()) return;
  pts.insert(pts.begin(), P(FState.CurX, FState.CurY));
  if (r.Type() == emrPolyBezierTo || r.Type() == emrPolyBezierTo16) pts = Bezier(pts);
  if (FInPath && !FPath.empty() && !FPath.back().Closed) {
    FPath.back().Points.insert(FPath.back().Points.end(), pts.begin() + 1, pts.end());
  } else {
    DrawFigure(std::move(pts), false, false);
  }
  FState.CurX = logical.back().first, FState.CurY = logical.back().second;
}

// The path bracket and the records that paint or drop its figures.
void Player::PathRecord(uint32_t type) {
  switch (type) {
    case emrBeginPath:
      FInPath = true;
      FPath.clear();
      break;
    case emrEndPath:
      FInPath = false;
      break;
    case emrAbortPath:
      FInPath = false;
      FPath.clear();
      break;
    case emrCloseFigure:
      if (!FPath.empty()) FPath.back().Closed = true;
      break;
    case emrFillPath:
    case emrStrokeAndFillPath:
    case emrStrokePath:
      if (FInPath) break;
      PathFill(type != emrStrokePath, type != emrFillPath);
      break;
    default:
      FPath.clear();
      break;
  }
}

}  // namespace

TEmfPlayResult PlayEnhMetafile(Dc& dc, std::string_view bytes, const TDcRect& target) {
  TEmfPlayResult result;
  TEmfReader reader(bytes);
  if (!reader.Valid()) {
    result.Ok = false;
    result.Error = reader.Error();
    return result;
  }
  // The caller's state comes back whatever the metafile did.
  const TDcPen pen = dc.Pen();
  const bool nullBrush = dc.NullBrush();
  const TDcFont font = dc.Font();
  const auto clip = dc.ClipRect();
  const TAaMatrix clipFrame = dc.ClipFrame();
  const TDcPoint cur = dc.CurrentPoint();
  Player player(dc, reader.Header(), target);
  dc.SetBrush(0xFFFFFF);
  TEmfRecord record;
  result.Records = 1;
  bool broken = false;
  while (reader.Next(record)) {
    bool skipped = false;
    ++result.Records;
    if (!player.Play(record, skipped)) {
      result.Ok = false;
      result.Error = player.Error;
      broken = true;
      break;
    }
    if (skipped) ++result.Skipped;
  }
  if (!broken && !reader.Error().empty()) {
    result.Ok = false;
    result.Error = reader.Error();
  }
  dc.SetPen(pen);
  if (nullBrush) dc.SetNullBrush();
  dc.SelectFont(font);
  dc.SetClipRect(clip, clipFrame);
  dc.MoveTo(cur.X, cur.Y);
  return result;
}

}  // namespace quarn::os
