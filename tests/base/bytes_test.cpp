// Little-endian reads and writes, and the checked reader on short buffers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "base/bytes.h"

namespace quarn {
namespace {

TEST(Bytes, ReadsLowByteFirstWithSignsAndDoubles) {
  const uint8_t b[] = {0x01, 0x02, 0x03, 0x84, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(GetLE16(b), 0x0201);
  EXPECT_EQ(GetLE32(b), 0x84030201u);
  EXPECT_EQ(GetLE64(b), 0xFFFFFFFF84030201ull);
  EXPECT_EQ(GetLEI16(b + 4), -1);
  EXPECT_EQ(GetLEI32(b), static_cast<int32_t>(0x84030201u));
  const std::string s("\xFE\xFF", 2);  // high bytes through char must not sign-extend
  EXPECT_EQ(GetLE16(s.data()), 0xFFFE);
  EXPECT_EQ(GetBE16(b + 2), 0x0384);
  static_assert(GetLE16(std::array<uint8_t, 2>{0x34, 0x12}.data()) == 0x1234);
}

TEST(Bytes, WritesRoundTrip) {
  for (double d : {0.0, -1.5, 1e300, std::numeric_limits<double>::denorm_min()}) {
    uint8_t b[8] = {};
    SetLEDouble(b, d);
    EXPECT_EQ(GetLEDouble(b), d);
  }
  uint8_t b[8] = {};
  SetLEDouble(b, 1.0);  // 0x3FF0000000000000: the exponent sits in the last two bytes
  EXPECT_EQ(b[7], 0x3F);
  EXPECT_EQ(b[6], 0xF0);
  SetLE16(b, 0xBEEF);
  SetLE32(b + 2, 0xDEADBEEF);
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(GetLE32(b + 2), 0xDEADBEEFu);
  std::string out;
  AppendLE16(out, 0x0102);
  AppendLE32(out, 0x03040506);
  EXPECT_EQ(out, std::string("\x02\x01\x06\x05\x04\x03", 6));
}

TEST(Bytes, SpanReadsOnShortBuffersGiveZero) {
  const uint8_t b[] = {0x11, 0x22, 0x33};
  EXPECT_EQ(GetLE16(std::span<const uint8_t>(b), 1), 0x3322);
  EXPECT_EQ(GetLE16(std::span<const uint8_t>(b), 2), 0);   // one byte left
  EXPECT_EQ(GetLE32(std::span<const uint8_t>(b), 0), 0u);  // three bytes in all
  EXPECT_EQ(GetLE16(std::span<const uint8_t>(b), std::numeric_limits<size_t>::max()), 0);
  EXPECT_EQ(GetLE32(std::span<const uint8_t>(), 0), 0u);
}

TEST(Bytes, ReaderStopsAtTheEndAndStaysFailed) {
  const uint8_t b[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  TLEReader r(b);
  EXPECT_EQ(r.U16(), 0x0201);
  EXPECT_EQ(r.U32(), 0x06050403u);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 1u);
  EXPECT_EQ(r.U16(), 0);  // needs two, one is left
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(r.U8(), 0);  // a failed reader reads nothing more
  EXPECT_FALSE(r.Ok());

  TLEReader exact(std::string_view("\x01\x00\x00\x00", 4));
  EXPECT_EQ(exact.U32(), 1u);
  EXPECT_TRUE(exact.Ok());
  EXPECT_EQ(exact.U8(), 0);
  EXPECT_FALSE(exact.Ok());

  TLEReader empty(std::span<const uint8_t>{});
  EXPECT_EQ(empty.U64(), 0u);
  EXPECT_FALSE(empty.Ok());

  TLEReader skip(b);
  skip.Skip(6);
  EXPECT_EQ(skip.U8(), 0x07);
  EXPECT_TRUE(skip.Ok());
  skip.Skip(1);
  EXPECT_FALSE(skip.Ok());
}

}  // namespace
}  // namespace quarn
