/*
 * Validates metafile bytes and works out their size in pixels. ReadMetafileHeader picks the
 * enhanced or the Windows reader by the leading magic, and that reader checks the header and then
 * walks the records up to the end record. Load runs this check before it touches the object, so a
 * refused input leaves the old content standing. A Windows metafile is also translated to enhanced
 * records, and PixelExtent later reads the frame of that translation when the metafile's own
 * header gives no size.
 */
#include "base/metafile.h"

#include <cmath>
#include <cstdlib>

#include "base/bytes.h"
#include "base/exception.h"
#include "base/file_signatures.h"
#include "base/wmf_to_emf.h"

namespace quarn {

namespace {

constexpr uint32_t kEmrHeader = 1, kEmrEof = 14;
// More records than this is not a picture anybody drew.
constexpr uint32_t kMaxRecords = 50'000'000;

// Answers false so that a check can set the reason and leave in one return statement.
bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// Fills h as it goes, so a failure leaves it partly written; ReadMetafileHeader passes a local for
// that reason.
bool ReadEmf(const uint8_t* d, size_t size, TMetafileHeader& h, std::string& error) {
  // The fixed fields read below end at byte 88 (the last is four bytes at 84), so this one test
  // covers them all.
  if (size < 88) return Fail(error, "The enhanced metafile header is truncated");
  uint32_t headerSize = GetLE32(d + 4);
  if (headerSize < 88 || headerSize > size || headerSize % 4 != 0)
    return Fail(error, "The enhanced metafile header has an invalid size");
  if (!HasMagic(d, size, QUARN_MAGIC_EMF_SIGNATURE, QUARN_EMF_SIGNATURE_OFFSET))
    return Fail(error, "The enhanced metafile signature is missing");
  h.Kind = mkEMF;
  h.Bounds = {GetLEI32(d + 8), GetLEI32(d + 12), GetLEI32(d + 16), GetLEI32(d + 20)};
  h.Frame = {GetLEI32(d + 24), GetLEI32(d + 28), GetLEI32(d + 32), GetLEI32(d + 36)};
  h.Bytes = GetLE32(d + 48);
  h.DevicePixelsX = GetLEI32(d + 72);
  h.DevicePixelsY = GetLEI32(d + 76);
  h.DeviceMillimetersX = GetLEI32(d + 80);
  h.DeviceMillimetersY = GetLEI32(d + 84);
  if (h.Bytes > size) return Fail(error, "The enhanced metafile is truncated");
  // An announced size smaller than the header is not believed and the walk takes the whole buffer:
  // 0 announced in 200 bytes gives an end of 200. Otherwise bytes after the announced size are
  // ignored.
  size_t end = h.Bytes >= headerSize ? h.Bytes : size;
  size_t pos = 0;
  uint32_t records = 0;
  bool eof = false;
  while (pos < end && !eof) {
    if (end - pos < 8) return Fail(error, "An enhanced metafile record is truncated");
    uint32_t type = GetLE32(d + pos), recSize = GetLE32(d + pos + 4);
    // A size of at least 8 keeps the walk moving forward, and comparing with what is left, rather
    // than adding to pos, cannot overflow.
    if (recSize < 8 || recSize % 4 != 0 || recSize > end - pos)
      return Fail(error, "An enhanced metafile record has an invalid size");
    if (records == 0 && type != kEmrHeader)
      return Fail(error, "The enhanced metafile header record is missing");
    if (++records > kMaxRecords) return Fail(error, "The enhanced metafile has too many records");
    eof = type == kEmrEof;
    pos += recSize;
  }
  if (!eof) return Fail(error, "The enhanced metafile has no end record");
  h.Records = records;
  return true;
}

bool ReadWmf(const uint8_t* d, size_t size, TMetafileHeader& h, std::string& error) {
  size_t start = 0;
  if (HasMagic(d, size, QUARN_MAGIC_PLACEABLE_WMF)) {
    if (size < 22) return Fail(error, "The placeable metafile header is truncated");
    uint16_t sum = 0;
    // The checksum is the exclusive-or of the ten 16-bit words before it, bytes 0 to 19.
    for (int i = 0; i < 10; ++i) sum ^= GetLE16(d + 2 * i);
    if (sum != GetLE16(d + 20)) return Fail(error, "The placeable metafile header checksum is wrong");
    h.Kind = mkPlaceableWMF;
    h.Bounds = {GetLEI16(d + 6), GetLEI16(d + 8), GetLEI16(d + 10), GetLEI16(d + 12)};
    h.UnitsPerInch = GetLE16(d + 14);
    // PixelExtent divides by this value, so zero is refused here.
    if (h.UnitsPerInch == 0) return Fail(error, "The placeable metafile has no units per inch");
    start = 22;
  } else {
    h.Kind = mkWMF;
  }
  const uint8_t* w = d + start;
  size_t n = size - start;
  if (n < 18) return Fail(error, "The metafile header is truncated");
  uint16_t type = GetLE16(w), headerWords = GetLE16(w + 2), version = GetLE16(w + 4);
  if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
    return Fail(error, "Not a metafile");
  size_t pos = 18;
  uint32_t records = 0;
  while (true) {
    // Cannot wrap: pos starts at 18, which n has been checked to reach, and grows only by sizes
    // that fit in the rest.
    if (n - pos < 6) return Fail(error, "A metafile record is truncated");
    // Sizes count 16-bit words. Doubling in 64 bits keeps a size such as 0x80000001 from wrapping
    // round to 2. The least record is three words: the size and the function.
    uint64_t recBytes = uint64_t(GetLE32(w + pos)) * 2;
    uint16_t function = GetLE16(w + pos + 4);
    if (recBytes < 6 || recBytes > n - pos) return Fail(error, "A metafile record has an invalid size");
    if (++records > kMaxRecords) return Fail(error, "The metafile has too many records");
    pos += size_t(recBytes);
    if (function == 0) break;  // end of file
  }
  h.Records = records;
  // Counts the placeable header too, but nothing that follows the end record.
  h.Bytes = uint32_t(start + pos);
  return true;
}

}  // namespace

bool ReadMetafileHeader(std::string_view bytes, TMetafileHeader& header, std::string& error) {
  TMetafileHeader h;
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  bool ok = false;
  if (HasMagic(bytes, QUARN_MAGIC_WMF))  // an enhanced metafile opens with its header record
    ok = ReadEmf(d, bytes.size(), h, error);
  else if (bytes.size() >= 4)
    ok = ReadWmf(d, bytes.size(), h, error);
  else
    error = "The metafile is empty";
  // The caller's header is written on success only.
  if (ok) header = h;
  return ok;
}

void TMetafileData::Load(std::string_view bytes) {
  TMetafileHeader h;
  std::string error;
  if (!ReadMetafileHeader(bytes, h, error)) throw Exception(error);
  std::string emf;
  bool sized = false;
  // A translation that fails does not fail the load: its message is dropped and the metafile is
  // kept without enhanced records.
  if (h.Kind != mkEMF && !WmfToEmf(bytes, emf, error, &sized)) emf.clear();
  FBytes.assign(bytes);
  FEmf = std::move(emf);
  FEmfSized = sized;
  FHeader = h;
}

void TMetafileData::Clear() {
  FBytes.clear();
  FEmf.clear();
  FEmfSized = false;
  FHeader = {};
}

static int32_t Scale(int64_t extent, int ppi, int64_t perInch) {
  // The absolute value gives a mirrored rectangle a positive size. A frame 5080 wide (50.8 mm) at
  // 96 ppi gives 5080 * 96 / 2540 = 192.
  return static_cast<int32_t>(std::llround(double(std::llabs(extent)) * ppi / double(perInch)));
}

// The picture's size in pixels at ppi along one axis: EMF frames count in 0.01 mm, placeable WMF
// bounds in the header's units per inch.
int32_t TMetafileData::PixelExtent(bool AHorizontal, int ppi) const {
  // Widened before subtracting, since the distance between two 32-bit edges may not fit in 32
  // bits.
  const auto extent = [AHorizontal](const auto& r) {
    return AHorizontal ? int64_t(r.Right) - r.Left : int64_t(r.Bottom) - r.Top;
  };
  switch (FHeader.Kind) {
    case mkEMF:
      return Scale(extent(FHeader.Frame), ppi, 2540);
    case mkPlaceableWMF:
      return Scale(extent(FHeader.Bounds), ppi, FHeader.UnitsPerInch);
    case mkWMF: {
      // The translation's frame holds the window the records set.
      TMetafileHeader emf;
      std::string error;
      // Answers 0 when the translation is absent or has no size of the metafile's own.
      if (!FEmfSized || FEmf.empty() || !ReadMetafileHeader(FEmf, emf, error)) return 0;
      return Scale(extent(emf.Frame), ppi, 2540);
    }
    default:
      return 0;
  }
}

int32_t TMetafileData::PixelWidth(int ppi) const { return PixelExtent(true, ppi); }

int32_t TMetafileData::PixelHeight(int ppi) const { return PixelExtent(false, ppi); }

}  // namespace quarn
