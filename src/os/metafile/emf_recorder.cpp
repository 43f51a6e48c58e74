/*
 * Builds an enhanced metafile in memory from drawing calls. Each call packs its fields into a
 * payload, and Record turns that into a record at the end of FRecords, while Bound grows the
 * picture's bounds by what was drawn. Pens, brushes and fonts share three fixed handle slots that
 * Replace refills. FPenWidth, FBrushColor, FNullBrush and FCurrent mirror the playing state that
 * later calls need, so the order of calls matters. Finish puts the header in front and the end
 * record behind; Load splices in the records of another metafile.
 */
#include "os/metafile/emf_recorder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/bytes.h"
#include "base/exception.h"
#include "os/draw/image32.h"
#include "os/metafile/emf_reader.h"

namespace quarn::os {
namespace {

void Put32(std::string& s, uint32_t v) { AppendLE32(s, v); }
void PutI(std::string& s, int32_t v) { AppendLE32(s, uint32_t(v)); }
void Put16(std::string& s, uint16_t v) { AppendLE16(s, v); }
void PutF(std::string& s, float f) { AppendLE32(s, std::bit_cast<uint32_t>(f)); }
// 0x00RRGGBB to the metafile's 0x00BBGGRR.
uint32_t ColorRef(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Slot 0 of a metafile's handle table is reserved, so objects start at 1 and the table has 4
// entries.
constexpr uint32_t kSlotPen = 1, kSlotBrush = 2, kSlotFont = 3, kHandles = 4;
// The reference device: 96 pixels per inch over a whole number of millimetres.
constexpr int32_t kDevicePixelsX = 1920, kDevicePixelsY = 1440, kDeviceMmX = 508, kDeviceMmY = 381;

}  // namespace

TEmfRecorder::TEmfRecorder(int32_t width, int32_t height) : FWidth(width), FHeight(height) {
  if (width < 1 || height < 1) throw EArgumentError("a metafile needs a width and a height of at least 1");
}

// The payload is padded with zeros to a multiple of 4, because TEmfReader refuses other sizes, and
// the stored size covers the padding. FCount leaves out the header and the end record, which
// Finish adds.
void TEmfRecorder::Record(uint32_t type, std::string_view payload) {
  std::string p(payload);
  while (p.size() % 4) p.push_back('\0');
  Put32(FRecords, type);
  Put32(FRecords, uint32_t(8 + p.size()));
  FRecords += p;
  ++FCount;
}

// Widens the bounds by a point and half the pen width, rounded up: width 3 at x = 10 covers 8 to
// 12. Clamping to half the 32-bit range leaves just enough room to add or subtract the largest
// half width without overflow.
void TEmfRecorder::Bound(int64_t x, int64_t y) {
  const int32_t cx = int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
  const int32_t cy = int32_t(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
  const int32_t w = int32_t((FPenWidth + 1) / 2);
  if (!FHasBounds) {
    FBoundsL = cx - w, FBoundsT = cy - w, FBoundsR = cx + w, FBoundsB = cy + w;
    FHasBounds = true;
    return;
  }
  FBoundsL = std::min(FBoundsL, cx - w);
  FBoundsT = std::min(FBoundsT, cy - w);
  FBoundsR = std::max(FBoundsR, cx + w);
  FBoundsB = std::max(FBoundsB, cy + w);
}

// Each kind of object has one slot, so the old object must be deselected and deleted before the
// slot is created anew. The payload excludes the slot number, which is put in front of it here.
void TEmfRecorder::Replace(uint32_t slot, uint32_t createType, const std::string& payload) {
  // Out with the old object (a stock object takes its place while it is deleted), in with the new.
  std::string p;
  // The high bit marks a stock object, so the low bits are not taken for a slot of the table.
  const uint32_t stock = slot == kSlotPen ? 7 : slot == kSlotBrush ? 0 : 13;
  Put32(p, 0x80000000u | stock);
  Record(emrSelectObject, p);
  p.clear();
  Put32(p, slot);
  Record(emrDeleteObject, p);
  std::string c;
  Put32(c, slot);
  c += payload;
  Record(createType, c);
  // p still holds the slot number from the delete, which is also what selecting the new object
  // needs.
  Record(emrSelectObject, p);
}

void TEmfRecorder::SetPen(const TDcPen& pen) {
  std::string p;
  Put32(p, pen.Style == dpsNull ? 5 : pen.Style == dpsDash ? 1 : pen.Style == dpsDot ? 2 : 0);
  PutI(p, std::max(pen.Width, 1));
  PutI(p, 0);
  Put32(p, ColorRef(pen.Color));
  // Kept for Bound, with the same minimum of 1 as the record. A null pen keeps its width here too,
  // so it still widens the bounds.
  FPenWidth = uint32_t(std::max(pen.Width, 1));
  Replace(kSlotPen, emrCreatePen, p);
}

void TEmfRecorder::SetBrush(uint32_t color) {
  FBrushColor = color;
  FNullBrush = false;
  std::string p;
  Put32(p, 0);
  Put32(p, ColorRef(color));
  Put32(p, 0);
  Replace(kSlotBrush, emrCreateBrushIndirect, p);
}

// Selects a stock object without touching the brush slot or FBrushColor. The old colour stays
// known, and FillRect can put both back.
void TEmfRecorder::SetNullBrush() {
  FNullBrush = true;
  std::string p;
  Put32(p, 0x80000005u);
  Record(emrSelectObject, p);
}

void TEmfRecorder::SelectFont(const TEmfFont& font) {
  std::string p;
  // A negative height means the em height rather than the cell height. A size of 12.4 is written
  // as -12, and sizes below 1 become -1.
  PutI(p, -int32_t(std::lround(std::clamp(font.PixelSize, 1.0, 100000.0))));  // em height
  PutI(p, 0);                                                                 // width
  PutI(p, 0);                                                                 // escapement
  PutI(p, 0);                                                                 // orientation
  PutI(p, font.Bold ? 700 : 400);
  p.push_back(char(font.Italic));
  p.push_back(char(font.Underline));
  p.push_back(char(font.StrikeOut));
  p.push_back(char(1));  // default character set
  p.append(4, '\0');     // precisions, quality, pitch and family
  // The name field is fixed at 32 units. The last is always zero, so a family of more than 31
  // units is cut and still terminated.
  for (int i = 0; i < 32; ++i) Put16(p, i < 31 && size_t(i) < font.Family.size() ? font.Family[i] : 0);
  Replace(kSlotFont, emrExtCreateFontIndirectW, p);
}

void TEmfRecorder::SetTextColor(uint32_t color) {
  std::string p;
  Put32(p, ColorRef(color));
  Record(emrSetTextColor, p);
}

void TEmfRecorder::SetBkColor(uint32_t color) {
  std::string p;
  Put32(p, ColorRef(color));
  Record(emrSetBkColor, p);
}

void TEmfRecorder::SetBkMode(TDcBkMode mode) {
  std::string p;
  Put32(p, mode == dbkOpaque ? 2 : 1);
  Record(emrSetBkMode, p);
}

void TEmfRecorder::SetTextAlign(uint32_t align) {
  std::string p;
  Put32(p, align);
  Record(emrSetTextAlign, p);
}

void TEmfRecorder::SetRop2(TDcRop2 rop) {
  std::string p;
  // Any mode other than dr2NotXorPen is written as 13, the plain copy pen.
  Put32(p, rop == dr2NotXorPen ? 10 : 13);
  Record(emrSetRop2, p);
}

// The clip is reset before the new rectangle is intersected; without that, successive calls could
// only shrink it. With no rectangle, the reset alone is recorded.
void TEmfRecorder::SetClipRect(const std::optional<TDcRect>& rect) {
  std::string p;
  Put32(p, 0);  // no region data
  Put32(p, 5);  // copy: resets the clip
  Record(emrExtSelectClipRgn, p);
  if (rect) {
    p.clear();
    PutI(p, rect->Left);
    PutI(p, rect->Top);
    PutI(p, rect->Right);
    PutI(p, rect->Bottom);
    Record(emrIntersectClipRect, p);
  }
}

// Moving draws nothing, so the bounds stay as they are. LineTo counts the start point once a line
// leaves it.
void TEmfRecorder::MoveTo(int32_t x, int32_t y) {
  std::string p;
  PutI(p, x);
  PutI(p, y);
  Record(emrMoveToEx, p);
  FCurrent = {x, y};
}

void TEmfRecorder::LineTo(int32_t x, int32_t y) {
  std::string p;
  PutI(p, x);
  PutI(p, y);
  Record(emrLineTo, p);
  Bound(FCurrent.X, FCurrent.Y);
  Bound(x, y);
  FCurrent = {x, y};
}

// The box in the record is that of the bare points, while Bound also adds half the pen width to
// the picture's bounds. An empty list records nothing, and FCurrent is left alone.
void TEmfRecorder::Points(uint32_t type, const std::vector<TDcPoint>& points) {
  if (points.empty()) return;
  int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
  for (const auto& pt : points) {
    l = std::min(l, pt.X), t = std::min(t, pt.Y), r = std::max(r, pt.X), b = std::max(b, pt.Y);
    Bound(pt.X, pt.Y);
  }
  std::string p;
  PutI(p, l);
  PutI(p, t);
  PutI(p, r);
  PutI(p, b);
  Put32(p, uint32_t(points.size()));
  for (const auto& pt : points) {
    PutI(p, pt.X);
    PutI(p, pt.Y);
  }
  Record(type, p);
}

void TEmfRecorder::Polyline(const std::vector<TDcPoint>& points) { Points(emrPolyline, points); }
void TEmfRecorder::Polygon(const std::vector<TDcPoint>& points) { Points(emrPolygon, points); }
void TEmfRecorder::PolyBezier(const std::vector<TDcPoint>& points) { Points(emrPolyBezier, points); }

void TEmfRecorder::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  std::string p;
  for (int32_t v : {left, top, right, bottom}) PutI(p, v);
  Record(emrRectangle, p);
  BoundRect(left, top, right, bottom);
}

void TEmfRecorder::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                             int32_t height) {
  std::string p;
  for (int32_t v : {left, top, right, bottom, width, height}) PutI(p, v);
  Record(emrRoundRect, p);
  BoundRect(left, top, right, bottom);
}

void TEmfRecorder::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  std::string p;
  for (int32_t v : {left, top, right, bottom}) PutI(p, v);
  Record(emrEllipse, p);
  BoundRect(left, top, right, bottom);
}

void TEmfRecorder::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys,
                       int32_t xe, int32_t ye) {
  std::string p;
  for (int32_t v : {left, top, right, bottom, xs, ys, xe, ye}) PutI(p, v);
  Record(emrArc, p);
  // The whole box of the ellipse is counted, even when the arc covers only part of it.
  BoundRect(left, top, right, bottom);
}

void TEmfRecorder::ArcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys,
                         int32_t xe, int32_t ye) {
  std::string p;
  for (int32_t v : {left, top, right, bottom, xs, ys, xe, ye}) PutI(p, v);
  Record(emrArcTo, p);
  BoundRect(left, top, right, bottom);
  // A line joins the current position to the start of the arc, so the old position belongs to the
  // bounds and must be counted before FCurrent is replaced.
  Bound(FCurrent.X, FCurrent.Y);
  // Where the arc ends: on the ray to (xe, ye) from the centre, on the ellipse.
  const double cx = (left + double(right)) / 2, cy = (top + double(bottom)) / 2;
  const double a = std::atan2(ye - cy, xe - cx);
  FCurrent = {int32_t(std::lround(cx + (right - double(left)) / 2 * std::cos(a))),
              int32_t(std::lround(cy + (bottom - double(top)) / 2 * std::sin(a)))};
}

void TEmfRecorder::FillRect(const TDcRect& rect, uint32_t color) {
  // A pattern blit of a solid brush: the pen plays no part, and the brush comes back afterwards.
  const uint32_t brush = FBrushColor;
  const bool nullBrush = FNullBrush;
  // This overwrites FBrushColor and FNullBrush, so both have to be saved first.
  SetBrush(color);
  std::string p;
  // Bounds in a record include their last pixel, unlike the rectangle: Left 10 and Right 20 give
  // bounds 10 to 19 and a width of 10.
  for (int32_t v : {rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1}) PutI(p, v);
  PutI(p, rect.Left);
  PutI(p, rect.Top);
  PutI(p, rect.Right - rect.Left);
  PutI(p, rect.Bottom - rect.Top);
  Put32(p, 0x00F00021);  // pattern copy
  PutI(p, 0);
  PutI(p, 0);
  for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) PutF(p, f);
  Put32(p, 0);
  for (int i = 0; i < 5; ++i) Put32(p, 0);  // usage, no bitmap
  Record(emrBitBlt, p);
  BoundRect(rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1);
  // The colour goes back into the slot even if a null brush was selected. SetBrush clears
  // FNullBrush, so the null brush has to be selected after it.
  SetBrush(brush);
  if (nullBrush) SetNullBrush();
}

bool TEmfRecorder::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TDcRect* rect,
                              std::u16string_view text, std::span<const int32_t> advances) {
  // Too few advances are refused before anything is recorded. Surplus ones are accepted and left
  // out of both the width and the record.
  if (!advances.empty() && advances.size() < text.size()) return false;
  const uint32_t n = uint32_t(text.size());
  // Header 8, bounds 16, graphics mode, scales, then the text record of 40 bytes: 76 in all.
  const uint32_t offString = 76;
  // The string is padded so that the advances start on a multiple of 4. Three characters take 6
  // bytes, rounded up to 8, which puts the advances at 76 + 8 = 84.
  const uint32_t stringBytes = (2 * n + 3) / 4 * 4;
  const uint32_t offDx = advances.empty() ? 0 : offString + stringBytes;
  std::string p;
  int64_t width = 0;
  for (size_t i = 0; i < advances.size() && i < n; ++i) width += advances[i];
  // The sum is 64-bit, so a long run is held at the largest 32-bit value instead of wrapping.
  for (int32_t v : {x, y, int32_t(std::min<int64_t>(x + width, INT32_MAX)), y}) PutI(p, v);
  Put32(p, 1);  // compatible graphics mode
  PutF(p, 0);
  PutF(p, 0);
  PutI(p, x);
  PutI(p, y);
  Put32(p, n);
  Put32(p, offString);
  // Other option bits are dropped. Among them is 0x2000, which would make EmfRecordSound expect 8
  // bytes of advances a character where 4 are written.
  Put32(p, options & (dtoOpaque | dtoClipped | dtoGlyphIndex));
  const TDcRect r = rect ? *rect : TDcRect{};
  for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom}) PutI(p, v);
  Put32(p, offDx);
  for (char16_t c : text) Put16(p, uint16_t(c));
  while (p.size() % 4) p.push_back('\0');
  for (uint32_t i = 0; i < n && !advances.empty(); ++i) PutI(p, advances[i]);
  Record(emrExtTextOutW, p);
  Bound(x, y);
  Bound(x + width, y);
  if (rect) BoundRect(rect->Left, rect->Top, rect->Right, rect->Bottom);
  return true;
}

void TEmfRecorder::StretchBlt(const TDcRect& dest, const Image32& source, const TDcRect& sourceRect,
                              bool halftone) {
  std::string mode;
  Put32(mode, halftone ? 4 : 3);
  // The mode is written before each bitmap and stays in force afterwards.
  Record(emrSetStretchBltMode, mode);
  const int32_t w = source.Width(), h = source.Height();
  // The whole source picture is stored, even if sourceRect shows only part of it. At 4 bytes a
  // pixel, rows are already multiples of 4 and need no padding. A 2 by 2 picture has 16 bytes of
  // pixels, from offset 120 to 135.
  const uint32_t bmiSize = 40, bitsSize = uint32_t(4 * int64_t(w) * h);
  const uint32_t offBmi = 80, offBits = offBmi + bmiSize;
  std::string p;
  for (int32_t v : {dest.Left, dest.Top, dest.Right - 1, dest.Bottom - 1}) PutI(p, v);
  PutI(p, dest.Left);
  PutI(p, dest.Top);
  PutI(p, sourceRect.Left);
  // The source rectangle counts from the top of the picture as shown; a bottom-up bitmap's rows
  // are stored the other way round, so it is written top-down (negative height).
  PutI(p, sourceRect.Top);
  PutI(p, sourceRect.Right - sourceRect.Left);
  PutI(p, sourceRect.Bottom - sourceRect.Top);
  Put32(p, offBmi);
  Put32(p, bmiSize);
  Put32(p, offBits);
  Put32(p, bitsSize);
  Put32(p, 0);           // RGB colours
  Put32(p, 0x00CC0020);  // source copy
  PutI(p, dest.Right - dest.Left);
  PutI(p, dest.Bottom - dest.Top);
  // The 40-byte bitmap header starts here, at offset 80 of the record, as offBmi announces.
  Put32(p, bmiSize);
  PutI(p, w);
  PutI(p, -h);
  Put16(p, 1);
  Put16(p, 32);
  Put32(p, 0);
  Put32(p, bitsSize);
  for (int i = 0; i < 4; ++i) Put32(p, 0);
  // Image32 rows are B, G, R, A bytes already, opaque.
  p.append(reinterpret_cast<const char*>(source.Bytes()), bitsSize);
  Record(emrStretchDIBits, p);
  BoundRect(dest.Left, dest.Top, dest.Right - 1, dest.Bottom - 1);
}

void TEmfRecorder::Comment(std::string_view data) {
  std::string p;
  // The length is that of the data before padding, so a reader can tell them apart. Five bytes
  // make a record of 20: 8 for type and size, 4 for the length, 5 of data and 3 of padding.
  Put32(p, uint32_t(data.size()));
  p += data;
  Record(emrGdiComment, p);
}

void TEmfRecorder::CommentBookmark(std::string_view name) {
  std::string d(1, char(eckBookmark));
  d += name;
  Comment(d);
}

void TEmfRecorder::CommentOutline(std::string_view title, uint8_t level) {
  std::string d{char(eckOutline), char(level)};
  d += title;
  Comment(d);
}

// The data is the kind byte, four 32-bit edges and then the bookmark from byte 17 on, with no
// terminator: the comment's length ends it.
void TEmfRecorder::CommentLink(std::string_view bookmark, const TDcRect& rect, bool noBorder) {
  std::string d(1, char(noBorder ? eckLinkNoBorder : eckLink));
  for (int32_t v : {rect.Left, rect.Top, rect.Right, rect.Bottom}) PutI(d, v);
  d += bookmark;
  Comment(d);
}

// The records are gathered in a separate string and added only after the whole walk succeeds, so a
// refused metafile leaves the recorder unchanged. One with more than 4 handles is refused, since
// Finish announces a table of that size.
bool TEmfRecorder::Load(std::string_view emf) {
  TEmfReader reader(emf);
  if (!reader.Valid() || reader.Header().Handles > kHandles) return false;
  std::string records;
  uint32_t count = 0;
  TEmfRecord r;
  while (reader.Next(r)) {
    if (!EmfRecordSound(r)) return false;
    records += r.Bytes();
    ++count;
  }
  // Next returns false at a proper end as well as at a broken record; only the error text tells
  // them apart.
  if (!reader.Error().empty()) return false;
  std::string p;
  Record(emrSaveDc, p);
  // These bytes already carry their type and size, so they are appended directly and counted by
  // hand rather than passed through Record.
  FRecords += records;
  FCount += count;
  // -1 restores the state saved last, so modes set by the loaded records do not leak into later
  // drawing.
  PutI(p, -1);
  Record(emrRestoreDc, p);
  const TEmfHeaderInfo& h = reader.Header();
  if (h.BoundsRight >= h.BoundsLeft && h.BoundsBottom >= h.BoundsTop) {
    const uint32_t pen = FPenWidth;
    // The loaded bounds are taken as they stand. With a width of 0 the half width is (0 + 1) / 2 =
    // 0, so this recorder's pen does not widen them.
    FPenWidth = 0;
    BoundRect(h.BoundsLeft, h.BoundsTop, h.BoundsRight, h.BoundsBottom);
    FPenWidth = pen;
  }
  return true;
}

// Changes nothing in the recorder, so recording can go on afterwards and Finish can be called
// again.
std::string TEmfRecorder::Finish() const {
  std::string h;
  // With nothing drawn the bounds are 0, 0, -1, -1. Right lies below left, which Load recognises
  // as empty.
  const int32_t bl = FHasBounds ? FBoundsL : 0, bt = FHasBounds ? FBoundsT : 0;
  const int32_t br = FHasBounds ? FBoundsR : -1, bb = FHasBounds ? FBoundsB : -1;
  for (int32_t v : {bl, bt, br, bb}) PutI(h, v);
  // The frame in 0.01 mm: the picture's size at 96 dpi.
  PutI(h, 0);
  PutI(h, 0);
  // 96 pixels give 2540, or 25.4 mm; 100 pixels give 2645.83, rounded to 2646.
  PutI(h, int32_t(std::lround(FWidth * 2540.0 / 96)));
  PutI(h, int32_t(std::lround(FHeight * 2540.0 / 96)));
  Put32(h, 0x464D4520);  // " EMF"
  Put32(h, 0x10000);
  // The header takes 108 bytes, 8 for type and size and 100 of fields, and the end record 20.
  // Adding or dropping a header field means changing the 108.
  const uint64_t total = 108 + FRecords.size() + 20;
  Put32(h, uint32_t(std::min<uint64_t>(total, UINT32_MAX)));
  Put32(h, FCount + 2);
  Put16(h, uint16_t(kHandles));
  Put16(h, 0);
  Put32(h, 0);  // no description
  Put32(h, 0);
  Put32(h, 0);  // no palette
  // 508 mm is 20 inches, and 1920 / 20 = 96 pixels per inch; 381 mm is 15 inches, and 1440 / 15 =
  // 96 too. This must agree with the 96 used for the frame.
  PutI(h, kDevicePixelsX);
  PutI(h, kDevicePixelsY);
  PutI(h, kDeviceMmX);
  PutI(h, kDeviceMmY);
  // The extended header: no pixel format, no OpenGL, the device size in micrometres.
  Put32(h, 0);
  Put32(h, 0);
  Put32(h, 0);
  PutI(h, kDeviceMmX * 1000);
  PutI(h, kDeviceMmY * 1000);
  std::string out;
  Put32(out, emrHeader);
  Put32(out, uint32_t(8 + h.size()));
  out += h;
  out += FRecords;
  Put32(out, emrEof);
  Put32(out, 20);
  Put32(out, 0);   // no palette entries
  Put32(out, 16);  // offset of the (absent) palette
  Put32(out, 20);  // size again
  return out;
}

}  // namespace quarn::os
