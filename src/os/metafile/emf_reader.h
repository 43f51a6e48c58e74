// Enhanced metafile records, read with every size, offset and count checked.
//
// Metafiles come from documents, so nothing in them is trusted: the reader walks the records once,
// refusing a record whose size is below 8, not a multiple of 4 or past the end, and a typed read of a
// record answers false instead of reading past it. Unknown record kinds are passed on for the player
// to skip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::os {

// The record kinds the player and the recorder know.
enum TEmfRecordType : uint32_t {
  emrHeader = 1,
  emrPolyBezier = 2,
  emrPolygon = 3,
  emrPolyline = 4,
  emrPolyBezierTo = 5,
  emrPolylineTo = 6,
  emrPolyPolyline = 7,
  emrPolyPolygon = 8,
  emrSetWindowExtEx = 9,
  emrSetWindowOrgEx = 10,
  emrSetViewportExtEx = 11,
  emrSetViewportOrgEx = 12,
  emrEof = 14,
  emrSetPixelV = 15,
  emrSetMapMode = 17,
  emrSetBkMode = 18,
  emrSetPolyFillMode = 19,
  emrSetRop2 = 20,
  emrSetStretchBltMode = 21,
  emrSetTextAlign = 22,
  emrSetTextColor = 24,
  emrSetBkColor = 25,
  emrMoveToEx = 27,
  emrSetMetaRgn = 28,
  emrIntersectClipRect = 30,
  emrSaveDc = 33,
  emrRestoreDc = 34,
  emrSetWorldTransform = 35,
  emrModifyWorldTransform = 36,
  emrSelectObject = 37,
  emrCreatePen = 38,
  emrCreateBrushIndirect = 39,
  emrDeleteObject = 40,
  emrEllipse = 42,
  emrRectangle = 43,
  emrRoundRect = 44,
  emrArc = 45,
  emrChord = 46,
  emrPie = 47,
  emrLineTo = 54,
  emrArcTo = 55,
  emrPolyDraw = 56,
  emrSetArcDirection = 57,
  emrSetMiterLimit = 58,
  emrBeginPath = 59,
  emrEndPath = 60,
  emrCloseFigure = 61,
  emrFillPath = 62,
  emrStrokeAndFillPath = 63,
  emrStrokePath = 64,
  emrSelectClipPath = 67,
  emrAbortPath = 68,
  emrGdiComment = 70,
  emrFillRgn = 71,
  emrExtSelectClipRgn = 75,
  emrBitBlt = 76,
  emrStretchBlt = 77,
  emrStretchDIBits = 81,
  emrExtCreateFontIndirectW = 82,
  emrExtTextOutA = 83,
  emrExtTextOutW = 84,
  emrPolyBezier16 = 85,
  emrPolygon16 = 86,
  emrPolyline16 = 87,
  emrPolyBezierTo16 = 88,
  emrPolylineTo16 = 89,
  emrPolyPolyline16 = 90,
  emrPolyPolygon16 = 91,
  emrPolyDraw16 = 92,
  emrExtCreatePen = 95,
  emrTransparentBlt = 116,
  emrGradientFill = 118,
};

// The handle table is capped: a header asking for more entries gets this many.
inline constexpr uint32_t kEmfMaxHandles = 65536;
// Records the walk accepts before it stops (a safety valve, not a format limit).
inline constexpr uint32_t kEmfMaxRecords = 16u * 1024 * 1024;

// One record: its kind and its bytes (the 8-byte type and size included).
class TEmfRecord {
 public:
  TEmfRecord() = default;
  TEmfRecord(uint32_t type, std::string_view bytes) : FType(type), FBytes(bytes) {}
  uint32_t Type() const { return FType; }
  uint32_t Size() const { return uint32_t(FBytes.size()); }
  std::string_view Bytes() const { return FBytes; }
  // Checked reads at byte offsets from the record's start: false past the record's end.
  bool U32(uint64_t offset, uint32_t& value) const;
  bool I32(uint64_t offset, int32_t& value) const;
  bool U16(uint64_t offset, uint16_t& value) const;
  bool I16(uint64_t offset, int16_t& value) const;
  bool U8(uint64_t offset, uint8_t& value) const;
  bool F32(uint64_t offset, float& value) const;
  // The count bytes at offset, when they lie inside the record (64-bit arithmetic, no overflow).
  bool Span(uint64_t offset, uint64_t count, std::string_view& bytes) const;
  bool Has(uint64_t offset, uint64_t count) const {
    return offset <= FBytes.size() && count <= FBytes.size() - offset;
  }

 private:
  uint32_t FType = 0;
  std::string_view FBytes;
};

// Whether a record of a known kind holds everything its fields announce: its fixed part, its
// points for the counts given, its strings and advances at their offsets, its bitmap header and
// pixels. Unknown kinds answer true (they are skipped, not read). The player checks each field again
// as it reads it; this answers the question for a whole record at once.
bool EmfRecordSound(const TEmfRecord& record);

struct TEmfHeaderInfo {
  int32_t BoundsLeft = 0, BoundsTop = 0, BoundsRight = 0, BoundsBottom = 0;  // device pixels
  int32_t FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;      // 0.01 mm
  uint32_t Handles = 0;                                                      // capped at kEmfMaxHandles
  int32_t DevicePixelsX = 0, DevicePixelsY = 0, DeviceMillimetersX = 0, DeviceMillimetersY = 0;
};

// Walks the records of EMF bytes. The bytes must outlive the reader.
class TEmfReader {
 public:
  explicit TEmfReader(std::string_view bytes);
  // False (with Error()) when the bytes do not start with a sound EMF header.
  bool Valid() const { return FError.empty() || FHeaderRead; }
  const TEmfHeaderInfo& Header() const { return FHeader; }
  // The next record after the header; false at the end record, at the end of the bytes or at a
  // broken record (then Error() says why).
  bool Next(TEmfRecord& record);
  const std::string& Error() const { return FError; }

 private:
  std::string_view FBytes;
  uint64_t FPos = 0;
  uint32_t FCount = 0;
  bool FHeaderRead = false;
  bool FDone = false;
  TEmfHeaderInfo FHeader;
  std::string FError;
};

}  // namespace quarn::os
