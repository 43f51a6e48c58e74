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

#include "base/emf_records.h"

namespace quarn::os {

// The record kinds, named in this namespace too (os::emrHeader).
using ::quarn::TEmfRecordType;
using enum ::quarn::TEmfRecordType;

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
