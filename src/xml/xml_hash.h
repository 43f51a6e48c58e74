// Name hashes of the XML layer.
//
// The reader, the schema runtime and the generated schema classes recognise element and
// attribute names by these integer keys, so the formulas are a contract: they must give the
// same 32-bit values bit for bit wherever they are computed. The byte forms run over the UTF-8
// bytes of a name as written (prefix, ':' and local name); they are constexpr so generated code
// can use them as case labels (`case KivHashA("a:off"):`).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/ustring.h"

namespace quarn {

namespace detail {
// Each hash runs over a sequence of units: the bytes of a UTF-8 name, or the UTF-16 code units of
// a string. Bytes count as unsigned.
constexpr uint32_t HashUnit(char c) { return static_cast<unsigned char>(c); }
constexpr uint32_t HashUnit(UChar c) { return c; }

template <typename View>
constexpr uint32_t HashB(View s) {
  uint32_t h = 0, m = 63689;
  for (auto c : s) {
    h = h * m + HashUnit(c);
    m = m * 378551u;
  }
  return h;
}

template <typename View>
constexpr uint32_t HashC(View s) {
  uint32_t h = 1315423911u;
  for (auto c : s) h ^= (h << 5) + HashUnit(c) + (h >> 2);
  return h;
}

template <typename View>
constexpr uint32_t HashD(View s) {
  uint32_t h = 0xAAAAAAAAu;
  uint32_t i = 0;
  for (auto c : s) {
    const uint32_t b = HashUnit(c);
    if ((i & 1) == 0)
      h ^= (h << 7) ^ (b * (h >> 3));
    else
      h ^= ~(((h << 11) + b) ^ (h >> 5));
    ++i;
  }
  return h;
}
}  // namespace detail

// Hash A: the byte sum.
constexpr uint32_t KivHashA(std::string_view s) {
  uint32_t h = 0;
  for (char c : s) h += static_cast<unsigned char>(c);
  return h;
}

// Hash B (RS): h = h * m + b; m = m * 378551.
constexpr uint32_t KivHashB(std::string_view s) { return detail::HashB(s); }

// Hash C (JS): h = h xor ((h shl 5) + b + (h shr 2)).
constexpr uint32_t KivHashC(std::string_view s) { return detail::HashC(s); }

// Hash D: alternating steps by the byte's position; the odd step adds the byte before the xor
// with h shr 5.
constexpr uint32_t KivHashD(std::string_view s) { return detail::HashD(s); }

// The same hashes over the UTF-16 code units of a string. CalcHash_A sums both bytes of every
// code unit, so for text below U+0100 it equals KivHashA of the ASCII name.
constexpr uint32_t CalcHash_A(UStringView s) {
  uint32_t h = 0;
  for (UChar c : s) h += (static_cast<uint32_t>(c) & 0xFFu) + (static_cast<uint32_t>(c) >> 8);
  return h;
}
// The byte sum of a NUL-terminated byte string.
constexpr uint32_t CalcHash_A_P(const char* p) {
  uint32_t h = 0;
  if (p)
    for (; *p; ++p) h += static_cast<unsigned char>(*p);
  return h;
}
constexpr uint32_t CalcHash_B(UStringView s) { return detail::HashB(s); }
constexpr uint32_t CalcHash_C(UStringView s) { return detail::HashC(s); }
constexpr uint32_t CalcHash_D(UStringView s) { return detail::HashD(s); }

namespace detail {
struct Crc32Table {
  uint32_t v[256];
};
constexpr Crc32Table MakeCrc32Table() {
  Crc32Table t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t.v[i] = c;
  }
  return t;
}
inline constexpr Crc32Table kCrc32Table = MakeCrc32Table();
}  // namespace detail

// CRC-32 (reflected, 0xEDB88320) over the code units of s: a code unit with a high byte feeds
// that byte first, then the low byte. No final inversion.
constexpr uint32_t CalcHash_CRC32(UStringView s) {
  uint32_t h = 0xFFFFFFFFu;
  for (UChar c : s) {
    if ((c >> 8) != 0) h = (h >> 8) ^ detail::kCrc32Table.v[(h ^ (static_cast<uint32_t>(c) >> 8)) & 0xFFu];
    h = (h >> 8) ^ detail::kCrc32Table.v[(h ^ c) & 0xFFu];
  }
  return h;
}

}  // namespace quarn
