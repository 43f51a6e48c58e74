/*
 * Turns the records of an enhanced metafile into the state needed to draw it, and unpacks the
 * fields, text and bitmaps of drawing records. The constructor fits the picture to the output as
 * FDevice; Play then offers a record to five groups of handlers, which change FState, FSaved or
 * FHandles. After a handled record, Recompute joins the world, page and device transforms into
 * FAll, on which the scale queries rest. Created objects live in FHandles, and selecting one
 * copies it into FState. The free functions at the end read a record's bytes and leave the playing
 * state alone.
 */
#include "os/metafile/emf_state.h"

#include <algorithm>
#include <cmath>

#include "base/code_page.h"
#include "os/draw/image32.h"
#include "os/image/pixel_buffer.h"

namespace quarn::os {
namespace {

// An object index with the top bit set names a predefined object, not a slot of FHandles. With the
// bit stripped, 0x80000005 becomes 5, the null brush in Select and BrushOf.
constexpr uint32_t kStockBit = 0x80000000u;

// NaN is caught first because std::clamp would pass it through. The clamp comes before the
// rounding so that the result fits 32 bits: 1e20 becomes 4000000.
int32_t ToPix(double v) {
  if (std::isnan(v)) return 0;
  return int32_t(std::lround(std::clamp(v, -4.0e6, 4.0e6)));
}

// The isotropic mode keeps one scale on both axes: the viewport extent is shrunk on the axis whose
// scale is larger, keeping its sign.
void IsotropicAdjust(TEmfState& s) {
  // Example: a window of 100 x 100 with a viewport of 200 x -50 has scales 2 and 0.5. The smaller
  // wins, so the viewport becomes 50 x -50. Zero window extents are left out because they are
  // divisors here.
  if (s.MapMode != 7 || s.WinExtX == 0 || s.WinExtY == 0) return;
  const double kx = std::fabs(s.VpExtX / s.WinExtX), ky = std::fabs(s.VpExtY / s.WinExtY);
  const double k = std::min(kx, ky);
  s.VpExtX = std::copysign(std::fabs(s.WinExtX) * k, s.VpExtX);
  s.VpExtY = std::copysign(std::fabs(s.WinExtY) * k, s.VpExtY);
}

// A record's fields read with their bounds checked: a field past the record's end reads as 0 and
// marks the record skipped.
struct TFields {
  // Skipped refers to the caller's flag and is only ever set here, so a handler can read several
  // fields and test once before it changes the state. Offsets count from the record's start; the
  // fields proper begin at 8, after type and size.
  const TEmfRecord& R;
  bool& Skipped;
  int32_t I32(uint64_t at) const {
    int32_t v = 0;
    if (!R.I32(at, v)) Skipped = true;
    return v;
  }
  uint32_t U32(uint64_t at) const {
    uint32_t v = 0;
    if (!R.U32(at, v)) Skipped = true;
    return v;
  }
};

// A pen of a create-pen record: the dash kind is the style's low 4 bits.
TEmfObject PenObject(uint32_t style, int32_t width, uint32_t color) {
  TEmfObject o;
  o.Kind = TEmfObject::okPen;
  // Higher bits of the style hold other pen properties, so they are masked off before the
  // comparison and kept whole in PenStyleBits. Styles 3 and 4, which mix dashes and dots, are
  // drawn as dots; a kind not listed is solid.
  const uint32_t st = style & 15;
  o.Pen = {st == 5                           ? dpsNull
           : st == 1                         ? dpsDash
           : (st == 2 || st == 3 || st == 4) ? dpsDot
                                             : dpsSolid,
           width, EmfColor(color)};
  o.PenStyleBits = style;
  return o;
}

}  // namespace

// Applies this transform first and b second; the order matters. Scaling by 2 and then shifting by
// 10 takes x = 3 to 16, while shifting first would give 26.
TEmfXForm TEmfXForm::Then(const TEmfXForm& b) const {
  return {M11 * b.M11 + M12 * b.M21, M11 * b.M12 + M12 * b.M22,      M21 * b.M11 + M22 * b.M21,
          M21 * b.M12 + M22 * b.M22, Dx * b.M11 + Dy * b.M21 + b.Dx, Dx * b.M12 + Dy * b.M22 + b.Dy};
}

// The limit of 1e12 is far below the range of a double, so products of accepted matrices cannot
// overflow to infinity when Then multiplies them.
bool TEmfXForm::Finite() const {
  for (double v : {M11, M12, M21, M22, Dx, Dy}) {
    if (!std::isfinite(v) || std::fabs(v) > 1e12) return false;
  }
  return true;
}

// Without a usable frame and device size the picture's extent is taken from the bounds, whose last
// pixel is included, hence the + 1. FPxPerMmX and FPxPerMmY are then left as they were
// initialised.
TEmfStateCore::TEmfStateCore(const TEmfHeaderInfo& header, double left, double top, double right,
                             double bottom) {
  // The frame in reference-device pixels, fitted to the output.
  double l = header.BoundsLeft, t = header.BoundsTop, r = header.BoundsRight + 1.0,
         b = header.BoundsBottom + 1.0;
  if (header.DevicePixelsX > 0 && header.DeviceMillimetersX > 0 && header.DevicePixelsY > 0 &&
      header.DeviceMillimetersY > 0 && header.FrameRight > header.FrameLeft &&
      header.FrameBottom > header.FrameTop) {
    // The frame is given in hundredths of a millimetre. A device of 1000 pixels over 250 mm gives
    // sx = 0.04, so a frame edge at 2500 lies at pixel 100.
    const double sx = double(header.DevicePixelsX) / (header.DeviceMillimetersX * 100.0);
    const double sy = double(header.DevicePixelsY) / (header.DeviceMillimetersY * 100.0);
    l = header.FrameLeft * sx, t = header.FrameTop * sy, r = header.FrameRight * sx,
    b = header.FrameBottom * sy;
    FPxPerMmX = header.DevicePixelsX / double(header.DeviceMillimetersX);
    FPxPerMmY = header.DevicePixelsY / double(header.DeviceMillimetersY);
  }
  // Written as a negated comparison so that NaN is caught along with empty and reversed extents.
  // The extents are divisors just below, so they must be positive.
  if (!(r - l > 0)) r = l + 1;
  if (!(b - t > 0)) b = t + 1;
  const double kx = (right - left) / (r - l), ky = (bottom - top) / (b - t);
  // The offsets make l land on left and t on top: l * kx + (left - l * kx) is left.
  FDevice = {kx, 0, 0, ky, left - l * kx, top - t * ky};
  // The table keeps at least slot 0, and its size is capped so that a header's count cannot demand
  // unbounded memory. It is not resized afterwards; Store, Select and BrushOf check indices
  // against it.
  FHandles.resize(std::min<uint32_t>(std::max<uint32_t>(header.Handles, 1), kEmfMaxHandles));
  FState.Pen.Kind = TEmfObject::okPen;
  FState.Brush.Kind = TEmfObject::okBrush;
  FState.Brush.BrushColor = 0xFFFFFF;
  FState.Font.Kind = TEmfObject::okFont;
  FState.Font.FontHeight = 12;
  Recompute();
}

// Uses FDevice alone, since bounds are in device pixels that world and page transforms do not
// touch. Rounding goes outwards so that no partly covered pixel is lost: at scale 0.5 without
// offset, 1 to 4 maps to 0.5 to 2.5 and gives 0 to 3.
TDcRect TEmfStateCore::DeviceBox(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  // The bounds include their right and bottom edges.
  const double x1 = left * FDevice.M11 + FDevice.Dx, x2 = (double(right) + 1) * FDevice.M11 + FDevice.Dx;
  const double y1 = top * FDevice.M22 + FDevice.Dy, y2 = (double(bottom) + 1) * FDevice.M22 + FDevice.Dy;
  auto clamp = [](double v) { return int32_t(std::clamp(v, -4.0e8, 4.0e8)); };
  return {clamp(std::floor(std::min(x1, x2))), clamp(std::floor(std::min(y1, y2))),
          clamp(std::ceil(std::max(x1, x2))), clamp(std::ceil(std::max(y1, y2)))};
}

// The length of the transformed unit vector, so rotation does not change it: a scale of 2 turned
// by 30 degrees still answers 2. The sign of a mirrored axis is lost.
double TEmfStateCore::ScaleX() const { return std::hypot(FAll.M11, FAll.M12); }
double TEmfStateCore::ScaleY() const { return std::hypot(FAll.M21, FAll.M22); }
// A quarter turn counts as not aligned, although its rectangles stay upright, because its
// off-diagonal terms are not zero.
bool TEmfStateCore::AxisAligned() const { return std::fabs(FAll.M12) < 1e-9 && std::fabs(FAll.M21) < 1e-9; }

// Maps the selected font's character set to a code page, for instance 204 to 1251. Both an
// unlisted set and a page the converter does not support end at 1252.
int TEmfStateCore::FontCodePage() const {
  static const std::pair<uint8_t, int> kPages[] = {{128, 932},  {129, 949},  {134, 936},  {136, 950},
                                                   {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256},
                                                   {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};
  for (auto [cs, cp] : kPages) {
    if (cs == FState.Font.Charset) return IsCodePageSupported(cp) ? cp : 1252;
  }
  return 1252;
}

// Has to run after a change of map mode, extents, origins or world transform, and after a restored
// state; otherwise FAll still describes the old mapping. Play does this for the handlers.
void TEmfStateCore::Recompute() {
  TEmfState& s = FState;
  double sx = 1, sy = 1;
  const double mm = 1;  // page unit sizes in millimetres per mode
  switch (s.MapMode) {
    // Modes 2 to 6 have fixed physical units and a y axis that points up, hence the negative sy.
    // With 4 pixels per millimetre, 100 units of mode 2 are 10 mm or 40 pixels.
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
      // A unit is 1/1440 inch and an inch is 25.4 mm, so at 4 pixels per millimetre 1440 units
      // span 101.6 pixels.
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
  // The offset puts the window origin on the viewport origin. With WinOrgX = 10, sx = 2 and VpOrgX
  // = 5 it is -15, and x = 10 maps to 20 - 15 = 5.
  const TEmfXForm page{sx, 0, 0, sy, s.VpOrgX - s.WinOrgX * sx, s.VpOrgY - s.WinOrgY * sy};
  FAll = s.World.Then(page).Then(FDevice);
}

void TEmfStateCore::Store(uint32_t index, TEmfObject obj) {
  // An index outside the table is dropped without an error. Replacing a used slot does not change
  // what is already selected, because FState holds its own copy.
  if (index == 0 || index >= FHandles.size()) return;  // index 0 is the metafile itself
  FHandles[index] = std::move(obj);
}

void TEmfStateCore::Select(uint32_t index) {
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
      FState.Pen.PenStyleBits = 0;
    } else if (stock == 8) {
      FState.Pen.Pen.Style = dpsNull;
      FState.Pen.PenStyleBits = 5;
    } else if (stock >= 10 && stock <= 17) {
      FState.Font = TEmfObject{};
      FState.Font.Kind = TEmfObject::okFont;
      FState.Font.FontHeight = 12;
    }
    return;
  }
  if (index >= FHandles.size()) return;
  const TEmfObject& o = FHandles[index];
  // The object's kind decides which selection it replaces. An empty or deleted slot matches none
  // of the three, so the current pen, brush and font stay.
  if (o.Kind == TEmfObject::okPen) FState.Pen = o;
  if (o.Kind == TEmfObject::okBrush) FState.Brush = o;
  if (o.Kind == TEmfObject::okFont) FState.Font = o;
}

// Looks up a brush by index without selecting it, following the same stock numbers as Select. When
// the answer is false, brush is left untouched.
bool TEmfStateCore::BrushOf(uint32_t index, TEmfObject& brush) const {
  if (index & kStockBit) {
    const uint32_t stock = index & ~kStockBit;
    static const uint32_t kBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (stock > 5) return false;
    brush = TEmfObject{};
    brush.Kind = TEmfObject::okBrush;
    brush.NullBrush = stock == 5;
    brush.BrushColor = stock < 5 ? kBrushes[stock] : 0;
    return true;
  }
  if (index >= FHandles.size() || FHandles[index].Kind != TEmfObject::okBrush) return false;
  brush = FHandles[index];
  return true;
}

TEmfStateCore::TStep TEmfStateCore::Play(const TEmfRecord& r) {
  // Each group answers esOther for a record that is not one of its own.
  static constexpr TStep (TEmfStateCore::*kGroups[])(const TEmfRecord&, bool&) = {
      &TEmfStateCore::PlayMapping, &TEmfStateCore::PlaySavedState, &TEmfStateCore::PlayAttribute,
      &TEmfStateCore::PlayClip, &TEmfStateCore::PlayObject};
  bool skipped = false;
  TStep step = esOther;
  for (auto group : kGroups) {
    step = (this->*group)(r, skipped);
    if (step != esOther) break;
  }
  // A record of no group, or a failure, leaves before the transform is rebuilt. Handlers answer
  // esDone even for unreadable fields; the skipped flag turns that into esSkipped below.
  if (step != esDone) return step;
  Recompute();
  return skipped ? esSkipped : esDone;
}

TEmfStateCore::TStep TEmfStateCore::PlayMapping(const TEmfRecord& r, bool& skipped) {
  TEmfState& s = FState;
  const TFields f{r, skipped};
  switch (r.Type()) {
    case emrSetMapMode: {
      const uint32_t m = f.U32(8);
      if (!skipped && m >= 1 && m <= 8) s.MapMode = m;
      // Switching to mode 7 must even out extents that were set under mode 8, so the adjustment
      // runs here as well as after each accepted extent.
      IsotropicAdjust(s);
      return esDone;
    }
    case emrSetWindowExtEx:
    case emrSetViewportExtEx: {
      const int32_t x = f.I32(8), y = f.I32(12);
      if (skipped || x == 0 || y == 0) return esDone;  // a zero extent is refused as the device refuses it
      if (s.MapMode < 7) return esDone;                // extents count only in the scalable modes
      if (r.Type() == emrSetWindowExtEx)
        s.WinExtX = x, s.WinExtY = y;
      else
        s.VpExtX = x, s.VpExtY = y;
      IsotropicAdjust(s);
      return esDone;
    }
    case emrSetWindowOrgEx: {
      const int32_t x = f.I32(8), y = f.I32(12);
      if (!skipped) s.WinOrgX = x, s.WinOrgY = y;
      return esDone;
    }
    case emrSetViewportOrgEx: {
      const int32_t x = f.I32(8), y = f.I32(12);
      if (!skipped) s.VpOrgX = x, s.VpOrgY = y;
      return esDone;
    }
    case emrSetWorldTransform:
    case emrModifyWorldTransform:
      PlayWorldTransform(r, skipped);
      return esDone;
    default:
      return esOther;
  }
}

void TEmfStateCore::PlayWorldTransform(const TEmfRecord& r, bool& skipped) {
  float v[6];
  for (int i = 0; i < 6; ++i) {
    if (!r.F32(8 + 4 * i, v[i])) skipped = true;
  }
  // A set record carries only the matrix and is handled as mode 4, replacement. A modify record
  // has its mode at 32, right behind the six floats at 8 to 31.
  uint32_t mode = 4;
  if (r.Type() == emrModifyWorldTransform) mode = TFields{r, skipped}.U32(32);
  if (skipped) return;
  const TEmfXForm x{v[0], v[1], v[2], v[3], v[4], v[5]};
  // Mode 1 resets to the identity and ignores the matrix, so unusable numbers in it do not matter
  // there.
  if (mode != 1 && !x.Finite()) {
    skipped = true;
    return;
  }
  // The result is built in a copy and checked again, since two acceptable matrices can multiply to
  // one beyond the limit. On refusal the old world transform remains. Mode 2 applies the new
  // matrix before the current one, mode 3 after it.
  TEmfXForm w = FState.World;
  if (mode == 1)
    w = TEmfXForm{};
  else if (mode == 2)
    w = x.Then(FState.World);
  else if (mode == 3)
    w = FState.World.Then(x);
  else if (mode == 4)
    w = x;
  else {
    skipped = true;
    return;
  }
  if (!w.Finite()) {
    skipped = true;
    return;
  }
  FState.World = w;
}

TEmfStateCore::TStep TEmfStateCore::PlaySavedState(const TEmfRecord& r, bool& skipped) {
  switch (r.Type()) {
    case emrSaveDc:
      // The depth is capped so that a file of endless save records fails instead of using up
      // memory. A save copies FState with its selected objects and clip; the handle table is not
      // part of it.
      if (FSaved.size() >= kEmfMaxSavedStates) {
        FError = "Assertion failure";
        return esFailed;
      }
      FSaved.push_back(FState);
      return esDone;
    case emrRestoreDc: {
      const int32_t n = TFields{r, skipped}.I32(8);
      if (skipped || n >= 0) return esDone;  // only relative counts are honoured
      // The count is widened before it is negated, because the negation of INT32_MIN does not fit
      // 32 bits. Restoring more levels than were saved fails the playback.
      if (int64_t(-int64_t(n)) > int64_t(FSaved.size())) {
        FError = "Assertion failure";
        return esFailed;
      }
      // States saved after the wanted one are discarded with it. With four saved and n = -2, the
      // list shrinks to three, the third becomes current and is removed, and two remain.
      FSaved.resize(FSaved.size() - size_t(-int64_t(n)) + 1);
      FState = FSaved.back();
      FSaved.pop_back();
      return esDone;
    }
    default:
      return esOther;
  }
}

TEmfStateCore::TStep TEmfStateCore::PlayAttribute(const TEmfRecord& r, bool& skipped) {
  TEmfState& s = FState;
  const TFields f{r, skipped};
  switch (r.Type()) {
    case emrSetBkMode:
      s.BkMode = f.U32(8) == 2 ? dbkOpaque : dbkTransparent;
      return esDone;
    case emrSetPolyFillMode:
      s.EvenOdd = f.U32(8) != 2;
      return esDone;
    case emrSetRop2:
      // Only raster operation 10 is kept apart; the others draw as a plain copy.
      s.Rop2 = f.U32(8) == 10 ? dr2NotXorPen : dr2CopyPen;
      return esDone;
    case emrSetTextAlign:
      s.TextAlign = f.U32(8);
      return esDone;
    case emrSetTextColor:
      s.TextColor = EmfColor(f.U32(8));
      return esDone;
    case emrSetBkColor:
      s.BkColor = EmfColor(f.U32(8));
      return esDone;
    case emrSetArcDirection:
      s.ClockwiseArcs = f.U32(8) == 2;
      return esDone;
    case emrSetStretchBltMode:
      s.Halftone = f.U32(8) == 4;
      return esDone;
    case emrMoveToEx: {
      const int32_t x = f.I32(8), y = f.I32(12);
      // The position is kept in logical units as read, not mapped to output pixels.
      if (!skipped) s.CurX = x, s.CurY = y;
      return esDone;
    }
    default:
      return esOther;
  }
}

TEmfStateCore::TStep TEmfStateCore::PlayClip(const TEmfRecord& r, bool& skipped) {
  TEmfState& s = FState;
  const TFields f{r, skipped};
  switch (r.Type()) {
    case emrIntersectClipRect: {
      const int32_t l = f.I32(8), t = f.I32(12), rr = f.I32(16), b = f.I32(20);
      if (skipped) return esDone;
      // The clip is kept in output pixels, so a later change of the mapping does not move it.
      auto P = [&](double x, double y) {
        double ox, oy;
        Map(x, y, ox, oy);
        return TDcPoint{ToPix(ox), ToPix(oy)};
      };
      TDcPoint a = P(l, t), c = P(rr, b);
      TDcRect box{std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
      if (s.Clip) {
        box = {std::max(box.Left, s.Clip->Left), std::max(box.Top, s.Clip->Top),
               std::min(box.Right, s.Clip->Right), std::min(box.Bottom, s.Clip->Bottom)};
      }
      // Rectangles that do not meet give an empty box, not an inverted one. A clip of 0 to 10 cut
      // with 20 to 30 first yields left 20 and right 10, then right becomes 20. An empty clip
      // differs from no clip at all.
      if (box.Right < box.Left) box.Right = box.Left;
      if (box.Bottom < box.Top) box.Bottom = box.Top;
      s.Clip = box;
      return esDone;
    }
    case emrExtSelectClipRgn: {
      // Regions are not rendered; the copy mode without region data resets the clip.
      const uint32_t cb = f.U32(8), mode = f.U32(12);
      // The reset returns to the limit kept in MetaClip, which may itself be unset, and drops any
      // clip path. Other modes leave the clip as it is.
      if (!skipped && cb == 0 && mode == 5) {
        s.Clip = s.MetaClip;
        s.ClipPath = 0;
      }
      return esDone;
    }
    case emrSetMetaRgn:
      // The current clip becomes the outer limit that later clips intersect and resets return to.
      s.MetaClip = s.Clip;
      return esDone;
    default:
      return esOther;
  }
}

TEmfStateCore::TStep TEmfStateCore::PlayObject(const TEmfRecord& r, bool& skipped) {
  const TFields f{r, skipped};
  switch (r.Type()) {
    case emrCreatePen: {
      const uint32_t index = f.U32(8), style = f.U32(12);
      const int32_t width = f.I32(16);
      const uint32_t color = f.U32(24);
      // A width of 0 or less becomes 1, so a pen has at least one unit of width.
      if (!skipped) Store(index, PenObject(style, std::clamp(width, 1, 100000), color));
      return esDone;
    }
    case emrExtCreatePen: {
      const uint32_t index = f.U32(8), style = f.U32(28), width = f.U32(32), color = f.U32(40);
      // The width is unsigned here and is clamped before the conversion; 0xFFFFFFFF becomes 100000
      // instead of -1.
      if (!skipped) Store(index, PenObject(style, int32_t(std::clamp<uint32_t>(width, 1, 100000)), color));
      return esDone;
    }
    case emrCreateBrushIndirect: {
      const uint32_t index = f.U32(8), style = f.U32(12), color = f.U32(16);
      if (skipped) return esDone;
      TEmfObject o;
      o.Kind = TEmfObject::okBrush;
      o.NullBrush = style == 1;
      o.BrushColor = EmfColor(color);  // hatches are filled with their colour
      Store(index, o);
      return esDone;
    }
    case emrExtCreateFontIndirectW:
      PlayCreateFont(r, skipped);
      return esDone;
    case emrSelectObject: {
      const uint32_t index = f.U32(8);
      if (!skipped) Select(index);
      return esDone;
    }
    case emrDeleteObject: {
      const uint32_t index = f.U32(8);
      // The slot is emptied but the table keeps its size, so other indices stay valid. A deleted
      // object that is selected stays in use through the copy in FState.
      if (!skipped && index > 0 && index < FHandles.size()) FHandles[index] = TEmfObject{};
      return esDone;
    }
    default:
      return esOther;
  }
}

void TEmfStateCore::PlayCreateFont(const TEmfRecord& r, bool& skipped) {
  const TFields f{r, skipped};
  const uint32_t index = f.U32(8);
  const int32_t height = f.I32(12), escapement = f.I32(20), weight = f.I32(28);
  uint8_t italic = 0, underline = 0, strike = 0, charset = 0;
  // The face name takes 64 bytes at 40. Checking them all here is what lets the loop below read
  // its characters without testing each result.
  if (skipped || !r.U8(32, italic) || !r.U8(33, underline) || !r.U8(34, strike) || !r.U8(35, charset) ||
      !r.Has(40, 64)) {
    skipped = true;
    return;
  }
  TEmfObject o;
  o.Kind = TEmfObject::okFont;
  // A negative height is the em height; a positive one the cell height, taken as the em.
  o.FontHeight = height == 0 ? 12 : std::fabs(double(height));
  o.Bold = weight >= 600;
  o.Italic = italic, o.Underline = underline, o.StrikeOut = strike, o.Charset = charset;
  o.Escapement = escapement;
  // A name that fills all 32 units has no terminator, so the loop's limit ends it.
  for (int i = 0; i < 32; ++i) {
    uint16_t c;
    r.U16(40 + 2 * i, c);
    if (!c) break;
    o.FaceName.push_back(char16_t(c));
  }
  Store(index, o);
}

// Reads the fields as they stand, without judging sizes or offsets. On false, t may already be
// partly filled and must not be used.
bool ReadEmfTransfer(const TEmfRecord& r, TEmfTransfer& t) {
  if (r.Type() == emrStretchDIBits) {
    return r.I32(24, t.XDest) && r.I32(28, t.YDest) && r.I32(32, t.XSrc) && r.I32(36, t.YSrc) &&
           r.I32(40, t.CxSrc) && r.I32(44, t.CySrc) && r.U32(48, t.OffBmi) && r.U32(52, t.CbBmi) &&
           r.U32(56, t.OffBits) && r.U32(60, t.CbBits) && r.U32(68, t.Rop) && r.I32(72, t.CxDest) &&
           r.I32(76, t.CyDest);
  }
  // Bit-block, stretch-block and transparent transfers share one layout; the bit-block transfer
  // has no source size of its own.
  if (!(r.I32(24, t.XDest) && r.I32(28, t.YDest) && r.I32(32, t.CxDest) && r.I32(36, t.CyDest) &&
        r.U32(40, t.Rop) && r.I32(44, t.XSrc) && r.I32(48, t.YSrc) && r.U32(84, t.OffBmi) &&
        r.U32(88, t.CbBmi) && r.U32(92, t.OffBits) && r.U32(96, t.CbBits)))
    return false;
  // The destination size stands in as source size; for stretch-block and transparent transfers the
  // next line overwrites it with the record's own.
  t.CxSrc = t.CxDest, t.CySrc = t.CyDest;
  return r.Type() == emrBitBlt || (r.I32(100, t.CxSrc) && r.I32(104, t.CySrc));
}

bool ReadEmfText(const TEmfRecord& r, bool wide, int codePage, TEmfText& out) {
  uint32_t chars = 0, offString = 0, offDx = 0;
  if (!r.I32(36, out.RefX) || !r.I32(40, out.RefY) || !r.U32(44, chars) || !r.U32(48, offString) ||
      !r.U32(52, out.Options) || !r.U32(72, offDx))
    return false;
  std::string_view raw;
  // The length is computed in 64 bits: 0x80000000 wide characters would wrap to 0 bytes in 32 bits
  // and pass the check.
  if (!r.Span(offString, uint64_t(chars) * (wide ? 2 : 1), raw)) return false;
  out.Text.clear();
  if (wide) {
    out.Text.resize(chars);
    for (uint32_t i = 0; i < chars; ++i)
      out.Text[i] = char16_t(uint8_t(raw[2 * i]) | uint8_t(raw[2 * i + 1]) << 8);
  } else {
    // Never read as UTF-16: the bytes are characters of the font's code page.
    out.Text = CodePageToUtf16(raw, codePage);
  }
  out.HasRect = r.I32(56, out.RectLeft) && r.I32(60, out.RectTop) && r.I32(64, out.RectRight) &&
                r.I32(68, out.RectBottom);
  // With the pair option every second value is the vertical advance.
  out.Dx.clear();
  // With pairs the horizontal advance of character i is value 2 * i, so character 3 reads at offDx
  // + 24.
  const bool pairs = out.Options & 0x2000;
  const uint64_t dxCount = pairs ? 2ull * chars : chars;
  // Advances are taken only if they match the text one to one. In a multi-byte code page two bytes
  // may become one character, and the advances would then belong to the wrong ones; Dx stays
  // empty.
  if (offDx != 0 && r.Has(offDx, 4 * dxCount) && out.Text.size() == chars) {
    out.Dx.resize(chars);
    for (uint32_t i = 0; i < chars; ++i) r.I32(offDx + 4ull * (pairs ? 2 * i : i), out.Dx[i]);
  }
  return true;
}

// A device-independent bitmap inside a record, decoded to a picture; null when anything is out
// of range or not understood.
std::unique_ptr<Image32> DecodeEmfDib(const TEmfRecord& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                                      uint32_t cbBits, bool keepAlpha) {
  uint32_t hdrSize = 0, compression = 0, clrUsed = 0;
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  // This check covers the 40 header bytes, so the results of the reads below need no test.
  if (cbBmi < 40 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return nullptr;
  r.U32(offBmi, hdrSize);
  r.I32(offBmi + 4, width);
  r.I32(offBmi + 8, height);
  r.U16(offBmi + 14, bits);
  r.U32(offBmi + 16, compression);
  r.U32(offBmi + 32, clrUsed);
  // A negative height marks rows stored from the top down. INT32_MIN is refused because its
  // magnitude does not fit the int32_t height of the picture.
  if (hdrSize < 40 || hdrSize > cbBmi || width <= 0 || height == 0 || height == INT32_MIN) return nullptr;
  const bool topDown = height < 0;
  const int64_t h = std::abs(int64_t(height));
  if (!ImageSizeAcceptable(width, h) || width > 65536 || h > 65536) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return nullptr;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 9 bytes and take 12. The next
  // check ensures that the pixel loop stays within the bitmap's bytes.
  const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  if (stride * uint64_t(h) > cbBits) return nullptr;
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    // A count of 0 means the full palette for the depth, such as 16 entries for 4 bits.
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
    // Bottom-up bitmaps store the last row first: with h = 3, output row 0 comes from stored row
    // 2.
    const uint8_t* row = src + stride * uint64_t(topDown ? y : h - 1 - y);
    uint32_t* out = px + y * width;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c = 0;
      switch (bits) {
        case 1:
          // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. In the 4-bit case
          // likewise, even pixels take the high half of the byte.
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
          // Scales 0 to 31 onto 0 to 255, so that 31 gives full 255 and 16 gives 131.
          c = (r5 * 255 / 31) << 16 | (g5 * 255 / 31) << 8 | (b5 * 255 / 31);
          break;
        }
        case 24:
          c = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
          break;
        case 32:
          c = row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16;
          if (keepAlpha) {
            // Example: a channel of 64 with alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0
            // yields 0 to avoid the division, and the cap of 255 catches channels larger than
            // their alpha.
            const uint32_t a = row[4 * x + 3];
            // Premultiplied: a colour channel is at most its alpha; undone for the plain colour.
            auto plain = [a](uint32_t v) { return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a); };
            c = a << 24 | plain(row[4 * x + 2]) << 16 | plain(row[4 * x + 1]) << 8 | plain(row[4 * x]);
          }
          break;
      }
      // A short palette may not cover each index the pixels can hold; an index past its end
      // becomes black instead of reading outside the vector.
      if (bits <= 8) c = c < palette.size() ? palette[c] : 0;
      // Only 32-bit pixels with keepAlpha carry their own alpha; the rest are made opaque.
      out[x] = keepAlpha && bits == 32 ? c : 0xFF000000u | c;
    }
  }
  return img;
}

}  // namespace quarn::os
