// CRC-32 (the ZIP and zlib polynomial, as zlib's crc32) over a byte range, continuing from crc
// (0 to start). On x86-64 processors with carry-less multiplication, long ranges are folded
// 64 bytes at a time, several times faster than the table method; the result is the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quarn {

uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t size);

}  // namespace quarn
