// Little-endian integers and doubles read from and written to byte buffers: the one place the
// binary formats (bitmaps, metafiles, ZIP records, formula tokens, clipboard text) take their
// fields apart, so the byte order is written once.
//
// The pointer forms trust the caller to have checked the length; TLEReader and the span forms
// check it themselves and read zero past the end, which a parser of untrusted data can test with
// Ok() once after reading a whole record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarn {

// --- unchecked access ----------------------------------------------------------------------------

constexpr uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
constexpr uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
constexpr uint64_t GetLE64(const uint8_t* p) {
  return static_cast<uint64_t>(GetLE32(p)) | (static_cast<uint64_t>(GetLE32(p + 4)) << 32);
}
constexpr int16_t GetLEI16(const uint8_t* p) { return static_cast<int16_t>(GetLE16(p)); }
constexpr int32_t GetLEI32(const uint8_t* p) { return static_cast<int32_t>(GetLE32(p)); }
// Big-endian, for the few fields stored the other way round (UTF-16BE text).
constexpr uint16_t GetBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// An IEEE double stored as eight little-endian bytes.
constexpr double GetLEDouble(const uint8_t* p) { return std::bit_cast<double>(GetLE64(p)); }

// The same over the bytes of a std::string or string_view (binary data kept as chars).
inline uint16_t GetLE16(const char* p) { return GetLE16(reinterpret_cast<const uint8_t*>(p)); }
inline uint32_t GetLE32(const char* p) { return GetLE32(reinterpret_cast<const uint8_t*>(p)); }

constexpr void SetLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void SetLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
constexpr void SetLE64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
constexpr void SetLEDouble(uint8_t* p, double d) { SetLE64(p, std::bit_cast<uint64_t>(d)); }

// Appends to a byte string.
inline void AppendLE16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void AppendLE32(std::string& out, uint32_t v) {
  AppendLE16(out, static_cast<uint16_t>(v & 0xFFFF));
  AppendLE16(out, static_cast<uint16_t>(v >> 16));
}

// --- checked access ------------------------------------------------------------------------------

// The value at byte offset at, or 0 when fewer than its size remain there.
constexpr uint16_t GetLE16(std::span<const uint8_t> b, size_t at) {
  return at <= b.size() && b.size() - at >= 2 ? GetLE16(b.data() + at) : 0;
}
constexpr uint32_t GetLE32(std::span<const uint8_t> b, size_t at) {
  return at <= b.size() && b.size() - at >= 4 ? GetLE32(b.data() + at) : 0;
}

// Reads fields one after the other. A read that would run past the end yields 0, consumes the
// rest and leaves Ok() false for good.
class TLEReader {
 public:
  constexpr explicit TLEReader(std::span<const uint8_t> b) : FData(b) {}
  TLEReader(const void* p, size_t size) : FData(static_cast<const uint8_t*>(p), size) {}
  explicit TLEReader(std::string_view s) : TLEReader(s.data(), s.size()) {}

  constexpr uint8_t U8() { return Take(1) ? FData[FPos - 1] : 0; }
  constexpr uint16_t U16() { return Take(2) ? GetLE16(FData.data() + FPos - 2) : 0; }
  constexpr uint32_t U32() { return Take(4) ? GetLE32(FData.data() + FPos - 4) : 0; }
  constexpr uint64_t U64() { return Take(8) ? GetLE64(FData.data() + FPos - 8) : 0; }
  constexpr void Skip(size_t n) { Take(n); }

  constexpr bool Ok() const { return FOk; }
  constexpr size_t Position() const { return FPos; }
  constexpr size_t Remaining() const { return FData.size() - FPos; }

 private:
  constexpr bool Take(size_t n) {
    if (FOk && n <= Remaining()) {
      FPos += n;
      return true;
    }
    FOk = false;
    FPos = FData.size();
    return false;
  }

  std::span<const uint8_t> FData;
  size_t FPos = 0;
  bool FOk = true;
};

}  // namespace quarn
