/*
 * Walks a buffer of enhanced metafile records and reads little-endian fields without leaving the
 * record. TEmfReader first accepts the header and copies out its bounds, frame, handle count and
 * device size; Next then hands over one record per call until the end record, the end of the bytes
 * or an error. Records are views into the caller's bytes, not copies. The typed reads rest on Has
 * and leave the output untouched when they fail. EmfRecordSound is a separate check of a whole
 * record, which Next does not call.
 */
#include "os/metafile/emf_reader.h"

#include <bit>

#include "base/bytes.h"

namespace quarn::os {

bool TEmfRecord::Span(uint64_t offset, uint64_t count, std::string_view& bytes) const {
  if (!Has(offset, count)) return false;
  bytes = FBytes.substr(size_t(offset), size_t(count));
  return true;
}

bool TEmfRecord::U32(uint64_t offset, uint32_t& value) const {
  if (!Has(offset, 4)) return false;
  value = GetLE32(FBytes.data() + offset);
  return true;
}

bool TEmfRecord::I32(uint64_t offset, int32_t& value) const {
  uint32_t v;
  if (!U32(offset, v)) return false;
  value = int32_t(v);
  return true;
}

bool TEmfRecord::U16(uint64_t offset, uint16_t& value) const {
  if (!Has(offset, 2)) return false;
  value = GetLE16(FBytes.data() + offset);
  return true;
}

bool TEmfRecord::I16(uint64_t offset, int16_t& value) const {
  uint16_t v;
  if (!U16(offset, v)) return false;
  value = int16_t(v);
  return true;
}

bool TEmfRecord::U8(uint64_t offset, uint8_t& value) const {
  if (!Has(offset, 1)) return false;
  value = uint8_t(FBytes[size_t(offset)]);
  return true;
}

bool TEmfRecord::F32(uint64_t offset, float& value) const {
  uint32_t v;
  if (!U32(offset, v)) return false;
  value = std::bit_cast<float>(v);
  return true;
}

namespace {

// The fixed size of each known kind (0: not known here).
uint32_t MinimumSize(uint32_t type) {
  // These sizes include the 8-byte type and size. A polygon's 28, for example, is 8 + 16 for its
  // bounds + 4 for its point count.
  switch (type) {
    case emrPolyBezier:
    case emrPolygon:
    case emrPolyline:
    case emrPolyBezierTo:
    case emrPolylineTo:
    case emrPolyBezier16:
    case emrPolygon16:
    case emrPolyline16:
    case emrPolyBezierTo16:
    case emrPolylineTo16:
      return 28;
    case emrPolyPolyline:
    case emrPolyPolygon:
    case emrPolyPolyline16:
    case emrPolyPolygon16:
      return 32;
    case emrSetWindowExtEx:
    case emrSetWindowOrgEx:
    case emrSetViewportExtEx:
    case emrSetViewportOrgEx:
    case emrMoveToEx:
    case emrLineTo:
      return 16;
    case emrSetMapMode:
    case emrSetBkMode:
    case emrSetPolyFillMode:
    case emrSetRop2:
    case emrSetStretchBltMode:
    case emrSetTextAlign:
    case emrSetTextColor:
    case emrSetBkColor:
    case emrRestoreDc:
    case emrSelectObject:
    case emrDeleteObject:
      return 12;
    case emrSaveDc:
    case emrBeginPath:
    case emrEndPath:
    case emrCloseFigure:
    case emrAbortPath:
      return 8;
    case emrIntersectClipRect:
    case emrRectangle:
    case emrEllipse:
    case emrFillPath:
    case emrStrokeAndFillPath:
    case emrStrokePath:
      return 24;
    case emrRoundRect:
      return 32;
    case emrArc:
    case emrArcTo:
    case emrChord:
    case emrPie:
      return 40;
    case emrSetWorldTransform:
      return 32;
    case emrModifyWorldTransform:
      return 36;
    case emrCreatePen:
      return 28;
    case emrExtCreatePen:
      return 52;
    case emrCreateBrushIndirect:
      return 24;
    case emrExtCreateFontIndirectW:
      return 104;
    case emrExtTextOutA:
    case emrExtTextOutW:
      return 76;
    case emrGdiComment:
      return 12;
    case emrExtSelectClipRgn:
      return 16;
    case emrBitBlt:
      return 100;
    case emrStretchBlt:
      return 108;
    case emrStretchDIBits:
      return 80;
    case emrSelectClipPath:
      return 12;
    default:
      return 0;
  }
}

}  // namespace

// The minimum size is checked first, so the reads of fixed fields below cannot fail and their
// results are ignored. Only the variable parts still need Has.
bool EmfRecordSound(const TEmfRecord& r) {
  const uint32_t minimum = MinimumSize(r.Type());
  if (minimum == 0) return true;
  if (r.Size() < minimum) return false;
  uint32_t a = 0, b = 0, c = 0, d = 0;
  switch (r.Type()) {
    case emrPolyBezier:
    case emrPolygon:
    case emrPolyline:
    case emrPolyBezierTo:
    case emrPolylineTo:
      r.U32(24, a);
      // The 64-bit factor matters: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
      // pass the check.
      return r.Has(28, 8ull * a);
    case emrPolyBezier16:
    case emrPolygon16:
    case emrPolyline16:
    case emrPolyBezierTo16:
    case emrPolylineTo16:
      r.U32(24, a);
      return r.Has(28, 4ull * a);
    case emrPolyPolyline:
    case emrPolyPolygon:
    case emrPolyPolyline16:
    case emrPolyPolygon16: {
      r.U32(24, a);
      r.U32(28, b);
      // Relies on the numbering of the kinds: both 16-bit kinds must be at or above
      // emrPolyPolyline16 and both 32-bit ones below it.
      const uint64_t each = r.Type() >= emrPolyPolyline16 ? 4 : 8;
      // The counts per figure come first, then the points. With a = 2 and b = 7 in a 16-bit
      // record, the counts fill bytes 32 to 39 and the points 40 to 67. Checking this before the
      // loop also keeps a huge count from driving it.
      if (!r.Has(32, 4ull * a) || !r.Has(32 + 4ull * a, each * b)) return false;
      uint64_t sum = 0;
      for (uint32_t i = 0; i < a; ++i) {
        r.U32(32 + 4ull * i, c);
        sum += c;
      }
      return sum == b;
    }
    case emrExtTextOutA:
    case emrExtTextOutW: {
      r.U32(44, a);  // characters
      r.U32(48, b);  // string offset
      r.U32(52, c);  // options
      r.U32(72, d);  // advances offset
      const uint64_t units = r.Type() == emrExtTextOutW ? 2 : 1;
      if (!r.Has(b, units * a)) return false;
      // An advances offset of 0 means there are none. Option bit 0x2000 doubles the room needed
      // from 4 to 8 bytes a character.
      return d == 0 || r.Has(d, ((c & 0x2000) ? 8ull : 4ull) * a);
    }
    case emrGdiComment:
      r.U32(8, a);
      return r.Has(12, a);
    case emrExtCreatePen:
      r.U32(48, a);
      return r.Has(52, 4ull * a);
    case emrBitBlt:
    case emrStretchBlt:
    case emrStretchDIBits: {
      const uint64_t at = r.Type() == emrStretchDIBits ? 48 : 84;
      r.U32(at, a);
      r.U32(at + 4, b);
      r.U32(at + 8, c);
      r.U32(at + 12, d);
      // A part of size 0 is absent, so its offset is not checked.
      return (b == 0 || r.Has(a, b)) && (d == 0 || r.Has(c, d));
    }
    default:
      return true;
  }
}

TEmfReader::TEmfReader(std::string_view bytes) : FBytes(bytes) {
  uint32_t type = 0, size = 0, signature = 0;
  TEmfRecord probe(0, bytes);
  if (!probe.U32(0, type) || !probe.U32(4, size) || type != emrHeader) {
    FError = "not an enhanced metafile";
    return;
  }
  // 88 bytes reach the end of the last field read below (offset 84, 4 bytes), so those reads need
  // no checks.
  if (size < 88 || size % 4 != 0 || size > bytes.size()) {
    FError = "the metafile header has a bad size";
    return;
  }
  TEmfRecord header(type, bytes.substr(0, size));
  header.U32(40, signature);
  if (signature != 0x464D4520) {
    FError = "the metafile header has no signature";
    return;
  }
  int32_t* bounds[] = {&FHeader.BoundsLeft, &FHeader.BoundsTop, &FHeader.BoundsRight, &FHeader.BoundsBottom,
                       &FHeader.FrameLeft,  &FHeader.FrameTop,  &FHeader.FrameRight,  &FHeader.FrameBottom};
  for (int i = 0; i < 8; ++i) header.I32(8 + 4 * i, *bounds[i]);
  uint16_t handles = 0;
  header.U16(56, handles);
  FHeader.Handles = handles;  // a 16-bit field: never above the cap
  header.I32(72, FHeader.DevicePixelsX);
  header.I32(76, FHeader.DevicePixelsY);
  header.I32(80, FHeader.DeviceMillimetersX);
  header.I32(84, FHeader.DeviceMillimetersY);
  // The walk starts after the size the header states, so a header longer than 88 bytes is stepped
  // over whole.
  FPos = size;
  FHeaderRead = true;
}

bool TEmfReader::Next(TEmfRecord& record) {
  if (!FHeaderRead || FDone) return false;
  if (FPos + 8 > FBytes.size()) {
    // Running out of bytes without an end record: what was read stands.
    FDone = true;
    return false;
  }
  TEmfRecord probe(0, FBytes.substr(size_t(FPos), 8));
  uint32_t type = 0, size = 0;
  probe.U32(0, type);
  probe.U32(4, size);
  // The test above left at least 8 bytes, so the subtraction cannot wrap. A size of at least 8
  // also makes each step move forward.
  if (size < 8 || size % 4 != 0 || size > FBytes.size() - FPos) {
    FError = "a metafile record has a bad size";
    FDone = true;
    return false;
  }
  // The end record counts towards the cap; the header does not.
  if (++FCount > kEmfMaxRecords) {
    FError = "the metafile has too many records";
    FDone = true;
    return false;
  }
  // The record is filled in before the end test, so the caller's record holds the end record when
  // that makes Next return false.
  record = TEmfRecord(type, FBytes.substr(size_t(FPos), size));
  FPos += size;
  if (type == emrEof) {
    FDone = true;
    return false;
  }
  return true;
}

}  // namespace quarn::os
