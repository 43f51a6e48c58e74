#include "os/metafile/emf_reader.h"

#include <cstring>

namespace quarn::os {

bool TEmfRecord::Span(uint64_t offset, uint64_t count, std::string_view& bytes) const {
  if (!Has(offset, count)) return false;
  bytes = FBytes.substr(size_t(offset), size_t(count));
  return true;
}

bool TEmfRecord::U32(uint64_t offset, uint32_t& value) const {
  if (!Has(offset, 4)) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(FBytes.data() + offset);
  value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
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
  const auto* p = reinterpret_cast<const uint8_t*>(FBytes.data() + offset);
  value = uint16_t(p[0] | p[1] << 8);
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
  std::memcpy(&value, &v, 4);
  return true;
}

TEmfReader::TEmfReader(std::string_view bytes) : FBytes(bytes) {
  TEmfRecord first;
  uint32_t type = 0, size = 0, signature = 0;
  TEmfRecord probe(0, bytes);
  if (!probe.U32(0, type) || !probe.U32(4, size) || type != emrHeader) {
    FError = "not an enhanced metafile";
    return;
  }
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
  if (size < 8 || size % 4 != 0 || size > FBytes.size() - FPos) {
    FError = "a metafile record has a bad size";
    FDone = true;
    return false;
  }
  if (++FCount > kEmfMaxRecords) {
    FError = "the metafile has too many records";
    FDone = true;
    return false;
  }
  record = TEmfRecord(type, FBytes.substr(size_t(FPos), size));
  FPos += size;
  if (type == emrEof) {
    FDone = true;
    return false;
  }
  return true;
}

}  // namespace quarn::os
