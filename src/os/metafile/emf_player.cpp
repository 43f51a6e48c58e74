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

namespace quarn::os {
namespace {

constexpr int kMaxSavedStates = 32;
constexpr uint32_t kStockBit = 0x80000000u;

// EMF colours are 0x00BBGGRR; the context's are 0x00RRGGBB.
uint32_t FromColorRef(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

int32_t ToPix(double v) {
  if (std::isnan(v)) return 0;
  return int32_t(std::lround(std::clamp(v, -4.0e6, 4.0e6)));
}

struct TXForm {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  // this applied after other
  TXForm Then(const TXForm& b) const {
    return {M11 * b.M11 + M12 * b.M21, M11 * b.M12 + M12 * b.M22,      M21 * b.M11 + M22 * b.M21,
            M21 * b.M12 + M22 * b.M22, Dx * b.M11 + Dy * b.M21 + b.Dx, Dx * b.M12 + Dy * b.M22 + b.Dy};
  }
  bool Finite() const {
    for (double v : {M11, M12, M21, M22, Dx, Dy}) {
      if (!std::isfinite(v) || std::fabs(v) > 1e12) return false;
    }
    return true;
  }
};

struct TObject {
  enum TKind : uint8_t { okNone, okPen, okBrush, okFont } Kind = okNone;
  TDcPen Pen;
  bool NullBrush = false;
  uint32_t BrushColor = 0;
  double FontHeight = 0;  // logical units, magnitude
  bool Underline = false, StrikeOut = false, Bold = false, Italic = false;
  uint8_t Charset = 0;
  UString FaceName;
};

struct TState {
  uint32_t MapMode = 1;
  double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
  TXForm World;
  TObject Pen, Brush, Font;
  uint32_t TextColor = 0, BkColor = 0xFFFFFF, TextAlign = 0;
  TDcBkMode BkMode = dbkOpaque;
  TDcRop2 Rop2 = dr2CopyPen;
  bool Halftone = false;
  std::optional<TDcRect> Clip;
  double CurX = 0, CurY = 0;  // logical
};

struct TPathFigure {
  std::vector<TDcPoint> Points;
  bool Closed = false;
};

class Player {
 public:
  Player(Dc& dc, const TEmfHeaderInfo& header, const TDcRect& target) : FDc(dc) {
    // The frame in reference-device pixels, fitted to the target.
    double l = header.BoundsLeft, t = header.BoundsTop, r = header.BoundsRight + 1.0,
           b = header.BoundsBottom + 1.0;
    if (header.DevicePixelsX > 0 && header.DeviceMillimetersX > 0 && header.DevicePixelsY > 0 &&
        header.DeviceMillimetersY > 0 && header.FrameRight > header.FrameLeft &&
        header.FrameBottom > header.FrameTop) {
      const double sx = double(header.DevicePixelsX) / (header.DeviceMillimetersX * 100.0);
      const double sy = double(header.DevicePixelsY) / (header.DeviceMillimetersY * 100.0);
      l = header.FrameLeft * sx, t = header.FrameTop * sy, r = header.FrameRight * sx,
      b = header.FrameBottom * sy;
      FPxPerMmX = header.DevicePixelsX / double(header.DeviceMillimetersX);
      FPxPerMmY = header.DevicePixelsY / double(header.DeviceMillimetersY);
    }
    if (r - l <= 0) r = l + 1;
    if (b - t <= 0) b = t + 1;
    const double kx = (target.Right - target.Left) / (r - l), ky = (target.Bottom - target.Top) / (b - t);
    FDevice = {kx, 0, 0, ky, target.Left - l * kx, target.Top - t * ky};
    FTarget = target;
    FHandles.resize(std::min<uint32_t>(std::max<uint32_t>(header.Handles, 1), kEmfMaxHandles));
    FState.Pen.Kind = TObject::okPen;
    FState.Brush.Kind = TObject::okBrush;
    FState.Brush.BrushColor = 0xFFFFFF;
    FState.Font.Kind = TObject::okFont;
    FState.Font.FontHeight = 12;
    Recompute();
  }

  // False when the state error ends playing.
  bool Play(const TEmfRecord& r, bool& skipped);
  std::string Error;

 private:
  void Recompute();
  void Point(double x, double y, TDcPoint& out) const {
    const TXForm& m = FAll;
    out = {ToPix(x * m.M11 + y * m.M21 + m.Dx), ToPix(x * m.M12 + y * m.M22 + m.Dy)};
  }
  TDcPoint P(double x, double y) const {
    TDcPoint p;
    Point(x, y, p);
    return p;
  }
  double ScaleX() const { return std::hypot(FAll.M11, FAll.M12); }
  double ScaleY() const { return std::hypot(FAll.M21, FAll.M22); }
  bool AxisAligned() const { return std::fabs(FAll.M12) < 1e-9 && std::fabs(FAll.M21) < 1e-9; }
  void ApplyObjects();
  void Select(uint32_t index);
  void Store(uint32_t index, TObject obj);
  bool ReadPoints(const TEmfRecord& r, uint64_t countOffset, uint64_t dataOffset, bool small,
                  std::vector<TDcPoint>& out, std::vector<std::pair<double, double>>* logical = nullptr);
  bool PolyPoly(const TEmfRecord& r, bool small, bool closed);
  void DrawFigure(std::vector<TDcPoint> pts, bool closed, bool fill);
  void Rect(double l, double t, double rr, double b, int kind, double rw = 0, double rh = 0);
  void Text(const TEmfRecord& r, bool wide, bool& skipped);
  void Bitmap(const TEmfRecord& r, bool& skipped);
  void PathFill(bool fill, bool stroke);
  std::vector<TDcPoint> Bezier(const std::vector<TDcPoint>& pts) const;

  Dc& FDc;
  TDcRect FTarget;
  TXForm FDevice, FAll;
  double FPxPerMmX = 96 / 25.4, FPxPerMmY = 96 / 25.4;
  TState FState;
  std::vector<TState> FSaved;
  std::vector<TObject> FHandles;
  bool FInPath = false;
  std::vector<TPathFigure> FPath;
  bool FEvenOdd = true;
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> FFaces;
};

void Player::Recompute() {
  TState& s = FState;
  double sx = 1, sy = 1;
  const double mm = 1;  // page unit sizes in millimetres per mode
  switch (s.MapMode) {
    case 2:
      sx = FPxPerMmX * 0.1 * mm, sy = -FPxPerMmY * 0.1;
      break;
    case 3:
      sx = FPxPerMmX * 0.01, sy = -FPxPerMmY * 0.01;
      break;
    case 4:
      sx = FPxPerMmX * 0.254, sy = -FPxPerMmY * 0.254;
      break;
    case 5:
      sx = FPxPerMmX * 0.0254, sy = -FPxPerMmY * 0.0254;
      break;
    case 6:
      sx = FPxPerMmX * 25.4 / 1440, sy = -FPxPerMmY * 25.4 / 1440;
      break;
    case 7:
    case 8:
      sx = s.WinExtX != 0 ? s.VpExtX / s.WinExtX : 1;
      sy = s.WinExtY != 0 ? s.VpExtY / s.WinExtY : 1;
      break;
    default:
      break;
  }
  const TXForm page{sx, 0, 0, sy, s.VpOrgX - s.WinOrgX * sx, s.VpOrgY - s.WinOrgY * sy};
  FAll = s.World.Then(page).Then(FDevice);
}

// The isotropic mode keeps one scale on both axes: the viewport extent is shrunk on the axis whose
// scale is larger, keeping its sign.
void IsotropicAdjust(TState& s) {
  if (s.MapMode != 7 || s.WinExtX == 0 || s.WinExtY == 0) return;
  const double kx = std::fabs(s.VpExtX / s.WinExtX), ky = std::fabs(s.VpExtY / s.WinExtY);
  const double k = std::min(kx, ky);
  s.VpExtX = std::copysign(std::fabs(s.WinExtX) * k, s.VpExtX);
  s.VpExtY = std::copysign(std::fabs(s.WinExtY) * k, s.VpExtY);
}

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
  FDc.SetClipRect(clip);
}

void Player::Store(uint32_t index, TObject obj) {
  if (index == 0 || index >= FHandles.size()) return;  // index 0 is the metafile itself
  FHandles[index] = std::move(obj);
}

void Player::Select(uint32_t index) {
  if (index & kStockBit) {
    const uint32_t stock = index & ~kStockBit;
    static const uint32_t kBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (stock <= 4) {
      FState.Brush.NullBrush = false;
      FState.Brush.BrushColor = kBrushes[stock];
    } else if (stock == 5) {
      FState.Brush.NullBrush = true;
    } else if (stock == 6 || stock == 7) {
      FState.Pen.Pen = {dpsSolid, 1, stock == 6 ? 0xFFFFFFu : 0u};
    } else if (stock == 8) {
      FState.Pen.Pen.Style = dpsNull;
    } else if (stock >= 10 && stock <= 17) {
      FState.Font = TObject{};
      FState.Font.Kind = TObject::okFont;
      FState.Font.FontHeight = 12;
    }
    return;
  }
  if (index >= FHandles.size()) return;
  const TObject& o = FHandles[index];
  if (o.Kind == TObject::okPen) FState.Pen = o;
  if (o.Kind == TObject::okBrush) FState.Brush = o;
  if (o.Kind == TObject::okFont) FState.Font = o;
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

// A device-independent bitmap inside a record, decoded to a picture; null when anything is out
// of range or not understood.
std::unique_ptr<Image32> DecodeDib(const TEmfRecord& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                                   uint32_t cbBits) {
  uint32_t hdrSize = 0, compression = 0, clrUsed = 0;
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  if (cbBmi < 40 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return nullptr;
  r.U32(offBmi, hdrSize);
  r.I32(offBmi + 4, width);
  r.I32(offBmi + 8, height);
  r.U16(offBmi + 14, bits);
  r.U32(offBmi + 16, compression);
  r.U32(offBmi + 32, clrUsed);
  if (hdrSize < 40 || hdrSize > cbBmi || width <= 0 || height == 0 || height == INT32_MIN) return nullptr;
  const bool topDown = height < 0;
  const int64_t h = std::abs(int64_t(height));
  if (!ImageSizeAcceptable(width, h) || width > 65536 || h > 65536) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return nullptr;
  const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  if (stride * uint64_t(h) > cbBits) return nullptr;
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    uint64_t n = clrUsed ? clrUsed : (1u << bits);
    if (n > 256) return nullptr;
    const uint64_t at = uint64_t(offBmi) + hdrSize;
    if (!r.Has(at, 4 * n) || hdrSize + 4 * n > cbBmi) return nullptr;
    for (uint64_t i = 0; i < n; ++i) {
      uint32_t q;
      r.U32(at + 4 * i, q);
      palette.push_back(q & 0xFFFFFF);  // BGRA bytes: 0x00RRGGBB as a little-endian word
    }
  }
  auto img = std::make_unique<Image32>(width, int32_t(h));
  uint32_t* px = reinterpret_cast<uint32_t*>(img->Bytes());
  const auto* src = reinterpret_cast<const uint8_t*>(r.Bytes().data()) + offBits;
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* row = src + stride * uint64_t(topDown ? y : h - 1 - y);
    uint32_t* out = px + y * width;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c = 0;
      switch (bits) {
        case 1:
          c = (row[x >> 3] >> (7 - (x & 7))) & 1;
          break;
        case 4:
          c = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
          break;
        case 8:
          c = row[x];
          break;
        case 16: {
          const uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
          const uint32_t r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
          c = (r5 * 255 / 31) << 16 | (g5 * 255 / 31) << 8 | (b5 * 255 / 31);
          break;
        }
        case 24:
          c = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
          break;
        case 32:
          c = row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16;
          break;
      }
      if (bits <= 8) c = c < palette.size() ? palette[c] : 0;
      out[x] = 0xFF000000u | c;
    }
  }
  return img;
}

void Player::Bitmap(const TEmfRecord& r, bool& skipped) {
  int32_t xDest = 0, yDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0, cxDest = 0, cyDest = 0;
  uint32_t offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0, rop = 0;
  bool ok = true;
  if (r.Type() == emrStretchDIBits) {
    ok = r.I32(24, xDest) && r.I32(28, yDest) && r.I32(32, xSrc) && r.I32(36, ySrc) && r.I32(40, cxSrc) &&
         r.I32(44, cySrc) && r.U32(48, offBmi) && r.U32(52, cbBmi) && r.U32(56, offBits) &&
         r.U32(60, cbBits) && r.U32(68, rop) && r.I32(72, cxDest) && r.I32(76, cyDest);
  } else {
    ok = r.I32(24, xDest) && r.I32(28, yDest) && r.I32(32, cxDest) && r.I32(36, cyDest) && r.U32(40, rop) &&
         r.I32(44, xSrc) && r.I32(48, ySrc) && r.U32(84, offBmi) && r.U32(88, cbBmi) && r.U32(92, offBits) &&
         r.U32(96, cbBits);
    cxSrc = cxDest, cySrc = cyDest;
    if (ok && r.Type() == emrStretchBlt) ok = r.I32(100, cxSrc) && r.I32(104, cySrc);
  }
  if (!ok) {
    skipped = true;
    return;
  }
  TDcPoint a = P(xDest, yDest), b = P(double(xDest) + cxDest, double(yDest) + cyDest);
  const TDcRect dest{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  if (cbBmi == 0) {
    // No bitmap: a pattern fill with the brush, or black or white.
    if (rop == 0x00F00021 && !FState.Brush.NullBrush)
      FDc.FillRect(dest, FState.Brush.BrushColor);
    else if (rop == 0x00000042)
      FDc.FillRect(dest, 0);
    else if (rop == 0x00FF0062)
      FDc.FillRect(dest, 0xFFFFFF);
    return;
  }
  std::unique_ptr<Image32> img = DecodeDib(r, offBmi, cbBmi, offBits, cbBits);
  if (!img) {
    skipped = true;
    return;
  }
  // The source rectangle counts from the top left of the picture as it is shown.
  const TDcRect src{xSrc, ySrc, int32_t(std::clamp<int64_t>(int64_t(xSrc) + cxSrc, INT32_MIN, INT32_MAX)),
                    int32_t(std::clamp<int64_t>(int64_t(ySrc) + cySrc, INT32_MIN, INT32_MAX))};
  if (src.Right <= src.Left || src.Bottom <= src.Top || dest.Right <= dest.Left || dest.Bottom <= dest.Top)
    return;
  FDc.StretchBlt(dest, *img, src, FState.Halftone);
}

void Player::Text(const TEmfRecord& r, bool wide, bool& skipped) {
  int32_t refX = 0, refY = 0;
  uint32_t chars = 0, offString = 0, options = 0, offDx = 0;
  float exScale = 0, eyScale = 0;
  if (!r.F32(28, exScale) || !r.F32(32, eyScale) || !r.I32(36, refX) || !r.I32(40, refY) ||
      !r.U32(44, chars) || !r.U32(48, offString) || !r.U32(52, options) || !r.U32(72, offDx)) {
    skipped = true;
    return;
  }
  std::string_view raw;
  if (!r.Span(offString, uint64_t(chars) * (wide ? 2 : 1), raw)) {
    skipped = true;
    return;
  }
  UString text;
  if (wide) {
    text.resize(chars);
    for (uint32_t i = 0; i < chars; ++i) {
      text[i] = char16_t(uint8_t(raw[2 * i]) | uint8_t(raw[2 * i + 1]) << 8);
    }
  } else {
    // 8-bit text is in the code page of the font's character set.
    static const std::pair<uint8_t, int> kPages[] = {{128, 932},  {129, 949},  {134, 936},  {136, 950},
                                                     {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256},
                                                     {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};
    int page = 1252;
    for (auto [cs, cp] : kPages) {
      if (cs == FState.Font.Charset) page = cp;
    }
    if (!IsCodePageSupported(page)) page = 1252;
    text = CodePageToUtf16(raw, page);
  }
  // Advances: one per byte or code unit in the record; an 8-bit string decoded to fewer units
  // keeps the font's own advances.
  std::vector<int32_t> dx;
  const uint64_t dxCount = (options & 0x2000) ? 2ull * chars : chars;
  if (offDx != 0 && r.Has(offDx, 4 * dxCount) && text.size() == chars) {
    const double k = ScaleX();
    double run = 0, prev = 0;
    for (uint32_t i = 0; i < chars; ++i) {
      int32_t d;
      r.I32(offDx + 4ull * ((options & 0x2000) ? 2 * i : i), d);
      run += d * k;
      dx.push_back(ToPix(run) - ToPix(prev));
      prev = run;
    }
  }
  // The font, resolved through the catalog and opened once per family and style.
  const TObject& f = FState.Font;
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
  double x = refX, y = refY;
  if (FState.TextAlign & 1) x = FState.CurX, y = FState.CurY;  // update-current-point
  TDcPoint p = P(x, y);
  TDcRect rect;
  const TDcRect* rp = nullptr;
  if (options & (dtoOpaque | dtoClipped)) {
    int32_t l, t, rr, b;
    if (r.I32(56, l) && r.I32(60, t) && r.I32(64, rr) && r.I32(68, b)) {
      TDcPoint a = P(l, t), c = P(rr, b);
      rect = {std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
      rp = &rect;
    }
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
  TState& s = FState;
  auto i32 = [&](uint64_t at) {
    int32_t v = 0;
    if (!r.I32(at, v)) skipped = true;
    return v;
  };
  auto u32 = [&](uint64_t at) {
    uint32_t v = 0;
    if (!r.U32(at, v)) skipped = true;
    return v;
  };
  std::vector<TDcPoint> pts;
  std::vector<std::pair<double, double>> logical;
  const bool small = r.Type() >= emrPolyBezier16 && r.Type() <= emrPolyPolygon16;
  switch (r.Type()) {
    case emrSetMapMode: {
      const uint32_t m = u32(8);
      if (!skipped && m >= 1 && m <= 8) s.MapMode = m;
      IsotropicAdjust(s);
      break;
    }
    case emrSetWindowExtEx:
    case emrSetViewportExtEx: {
      const int32_t x = i32(8), y = i32(12);
      if (skipped || x == 0 || y == 0) break;  // a zero extent is refused as the device refuses it
      if (s.MapMode < 7) break;                // extents count only in the scalable modes
      if (r.Type() == emrSetWindowExtEx)
        s.WinExtX = x, s.WinExtY = y;
      else
        s.VpExtX = x, s.VpExtY = y;
      IsotropicAdjust(s);
      break;
    }
    case emrSetWindowOrgEx: {
      const int32_t x = i32(8), y = i32(12);
      if (!skipped) s.WinOrgX = x, s.WinOrgY = y;
      break;
    }
    case emrSetViewportOrgEx: {
      const int32_t x = i32(8), y = i32(12);
      if (!skipped) s.VpOrgX = x, s.VpOrgY = y;
      break;
    }
    case emrSetWorldTransform:
    case emrModifyWorldTransform: {
      float v[6];
      for (int i = 0; i < 6; ++i) {
        if (!r.F32(8 + 4 * i, v[i])) skipped = true;
      }
      uint32_t mode = 4;
      if (r.Type() == emrModifyWorldTransform) mode = u32(32);
      if (skipped) break;
      const TXForm x{v[0], v[1], v[2], v[3], v[4], v[5]};
      if (mode != 1 && !x.Finite()) {
        skipped = true;
        break;
      }
      TXForm w = s.World;
      if (mode == 1)
        w = TXForm{};
      else if (mode == 2)
        w = x.Then(s.World);
      else if (mode == 3)
        w = s.World.Then(x);
      else if (mode == 4)
        w = x;
      else {
        skipped = true;
        break;
      }
      if (!w.Finite()) {
        skipped = true;
        break;
      }
      s.World = w;
      break;
    }
    case emrSaveDc:
      if (FSaved.size() >= kMaxSavedStates) {
        Error = "Assertion failure";
        return false;
      }
      FSaved.push_back(s);
      break;
    case emrRestoreDc: {
      const int32_t n = i32(8);
      if (skipped || n >= 0) break;  // only relative counts are honoured
      if (int64_t(-int64_t(n)) > int64_t(FSaved.size())) {
        Error = "Assertion failure";
        return false;
      }
      FSaved.resize(FSaved.size() - size_t(-int64_t(n)) + 1);
      s = FSaved.back();
      FSaved.pop_back();
      break;
    }
    case emrSetBkMode:
      s.BkMode = u32(8) == 2 ? dbkOpaque : dbkTransparent;
      break;
    case emrSetPolyFillMode:
      FEvenOdd = u32(8) != 2;
      break;
    case emrSetRop2:
      s.Rop2 = u32(8) == 10 ? dr2NotXorPen : dr2CopyPen;
      break;
    case emrSetTextAlign:
      s.TextAlign = u32(8);
      break;
    case emrSetTextColor:
      s.TextColor = FromColorRef(u32(8));
      break;
    case emrSetBkColor:
      s.BkColor = FromColorRef(u32(8));
      break;
    case emrMoveToEx: {
      const int32_t x = i32(8), y = i32(12);
      if (skipped) break;
      s.CurX = x, s.CurY = y;
      if (FInPath) FPath.push_back({{P(x, y)}, false});
      break;
    }
    case emrLineTo: {
      const int32_t x = i32(8), y = i32(12);
      if (skipped) break;
      if (FInPath) {
        if (FPath.empty()) FPath.push_back({{P(s.CurX, s.CurY)}, false});
        FPath.back().Points.push_back(P(x, y));
      } else {
        TDcPoint a = P(s.CurX, s.CurY), b = P(x, y);
        FDc.MoveTo(a.X, a.Y);
        FDc.LineTo(b.X, b.Y);
      }
      s.CurX = x, s.CurY = y;
      break;
    }
    case emrIntersectClipRect: {
      const int32_t l = i32(8), t = i32(12), rr = i32(16), b = i32(20);
      if (skipped) break;
      TDcPoint a = P(l, t), c = P(rr, b);
      TDcRect box{std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
      if (s.Clip) {
        box = {std::max(box.Left, s.Clip->Left), std::max(box.Top, s.Clip->Top),
               std::min(box.Right, s.Clip->Right), std::min(box.Bottom, s.Clip->Bottom)};
      }
      if (box.Right < box.Left) box.Right = box.Left;
      if (box.Bottom < box.Top) box.Bottom = box.Top;
      s.Clip = box;
      break;
    }
    case emrExtSelectClipRgn: {
      // Regions are not rendered; the copy mode without region data resets the clip.
      const uint32_t cb = u32(8), mode = u32(12);
      if (!skipped && cb == 0 && mode == 5) s.Clip.reset();
      break;
    }
    case emrCreatePen: {
      const uint32_t index = u32(8), style = u32(12);
      const int32_t width = i32(16);
      const uint32_t color = u32(24);
      if (skipped) break;
      TObject o;
      o.Kind = TObject::okPen;
      const uint32_t st = style & 15;
      o.Pen = {st == 5                           ? dpsNull
               : st == 1                         ? dpsDash
               : (st == 2 || st == 3 || st == 4) ? dpsDot
                                                 : dpsSolid,
               std::clamp(width, 1, 100000), FromColorRef(color)};
      Store(index, o);
      break;
    }
    case emrExtCreatePen: {
      const uint32_t index = u32(8), style = u32(28), width = u32(32), color = u32(40);
      if (skipped) break;
      TObject o;
      o.Kind = TObject::okPen;
      const uint32_t st = style & 15;
      o.Pen = {st == 5                           ? dpsNull
               : st == 1                         ? dpsDash
               : (st == 2 || st == 3 || st == 4) ? dpsDot
                                                 : dpsSolid,
               int32_t(std::clamp<uint32_t>(width, 1, 100000)), FromColorRef(color)};
      Store(index, o);
      break;
    }
    case emrCreateBrushIndirect: {
      const uint32_t index = u32(8), style = u32(12), color = u32(16);
      if (skipped) break;
      TObject o;
      o.Kind = TObject::okBrush;
      o.NullBrush = style == 1;
      o.BrushColor = FromColorRef(color);  // hatches are filled with their colour
      Store(index, o);
      break;
    }
    case emrExtCreateFontIndirectW: {
      const uint32_t index = u32(8);
      const int32_t height = i32(12), weight = i32(28);
      uint8_t italic = 0, underline = 0, strike = 0, charset = 0;
      if (skipped || !r.U8(32, italic) || !r.U8(33, underline) || !r.U8(34, strike) || !r.U8(35, charset) ||
          !r.Has(40, 64)) {
        skipped = true;
        break;
      }
      TObject o;
      o.Kind = TObject::okFont;
      // A negative height is the em height; a positive one the cell height, taken as the em.
      o.FontHeight = height == 0 ? 12 : std::fabs(double(height));
      o.Bold = weight >= 600;
      o.Italic = italic, o.Underline = underline, o.StrikeOut = strike, o.Charset = charset;
      for (int i = 0; i < 32; ++i) {
        uint16_t c;
        r.U16(40 + 2 * i, c);
        if (!c) break;
        o.FaceName.push_back(char16_t(c));
      }
      Store(index, o);
      break;
    }
    case emrSelectObject: {
      const uint32_t index = u32(8);
      if (!skipped) Select(index);
      break;
    }
    case emrDeleteObject: {
      const uint32_t index = u32(8);
      if (!skipped && index > 0 && index < FHandles.size()) FHandles[index] = TObject{};
      break;
    }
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
    case emrPie: {
      int32_t v[8];
      for (int i = 0; i < 8; ++i) v[i] = i32(8 + 4 * i);
      if (skipped) break;
      TDcPoint a = P(v[0], v[1]), b = P(v[2], v[3]), ps = P(v[4], v[5]), pe = P(v[6], v[7]);
      const int32_t l = std::min(a.X, b.X), t = std::min(a.Y, b.Y), rr = std::max(a.X, b.X),
                    bb = std::max(a.Y, b.Y);
      if (r.Type() == emrArcTo) {
        TDcPoint cur = P(s.CurX, s.CurY);
        FDc.MoveTo(cur.X, cur.Y);
        FDc.ArcTo(l, t, rr, bb, ps.X, ps.Y, pe.X, pe.Y);
      } else {
        // Chords and pies are drawn as their arc (their fill is not rendered).
        FDc.Arc(l, t, rr, bb, ps.X, ps.Y, pe.X, pe.Y);
      }
      break;
    }
    case emrPolyline:
    case emrPolyline16:
    case emrPolygon:
    case emrPolygon16:
    case emrPolyBezier:
    case emrPolyBezier16: {
      if (!ReadPoints(r, 24, 28, small, pts)) {
        skipped = true;
        break;
      }
      const bool bezier = r.Type() == emrPolyBezier || r.Type() == emrPolyBezier16;
      if (bezier) pts = Bezier(pts);
      DrawFigure(std::move(pts), r.Type() == emrPolygon || r.Type() == emrPolygon16, true);
      break;
    }
    case emrPolylineTo:
    case emrPolylineTo16:
    case emrPolyBezierTo:
    case emrPolyBezierTo16: {
      if (!ReadPoints(r, 24, 28, small, pts, &logical)) {
        skipped = true;
        break;
      }
      if (pts.empty()) break;
      pts.insert(pts.begin(), P(s.CurX, s.CurY));
      if (r.Type() == emrPolyBezierTo || r.Type() == emrPolyBezierTo16) pts = Bezier(pts);
      if (FInPath && !FPath.empty() && !FPath.back().Closed) {
        FPath.back().Points.insert(FPath.back().Points.end(), pts.begin() + 1, pts.end());
      } else {
        DrawFigure(std::move(pts), false, false);
      }
      s.CurX = logical.back().first, s.CurY = logical.back().second;
      break;
    }
    case emrPolyPolyline:
    case emrPolyPolyline16:
    case emrPolyPolygon:
    case emrPolyPolygon16:
      if (!PolyPoly(r, small, r.Type() == emrPolyPolygon || r.Type() == emrPolyPolygon16)) skipped = true;
      break;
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
      PathFill(r.Type() != emrStrokePath, r.Type() != emrFillPath);
      break;
    case emrSelectClipPath:
      FPath.clear();
      break;  // clip paths are not rendered
    case emrExtTextOutW:
    case emrExtTextOutA:
      Text(r, r.Type() == emrExtTextOutW, skipped);
      break;
    case emrStretchDIBits:
    case emrBitBlt:
    case emrStretchBlt:
      Bitmap(r, skipped);
      break;
    case emrSetStretchBltMode:
      s.Halftone = u32(8) == 4;
      break;
    case emrGdiComment:
    case emrHeader:
      break;
    default:
      skipped = true;
      break;
  }
  Recompute();
  ApplyObjects();
  return true;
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
  dc.SetClipRect(clip);
  dc.MoveTo(cur.X, cur.Y);
  return result;
}

}  // namespace quarn::os
