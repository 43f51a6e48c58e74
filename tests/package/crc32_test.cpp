#include "package/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace quarn {
namespace {

// The folded path must give zlib's value for every length, alignment and starting value.
TEST(Crc32, AgreesWithZlib) {
  std::mt19937 rng(17);
  std::vector<unsigned char> buf(70000);
  for (auto& c : buf) c = static_cast<unsigned char>(rng());
  EXPECT_EQ(UpdateCrc32(0, buf.data(), 0), 0u);
  EXPECT_EQ(UpdateCrc32(0, "123456789", 9), 0xCBF43926u);
  for (size_t len : {size_t{1}, size_t{15}, size_t{63}, size_t{64}, size_t{255}, size_t{256}, size_t{257},
                     size_t{271}, size_t{1000}, size_t{4096}, size_t{65535}, size_t{69983}}) {
    for (size_t off : {size_t{0}, size_t{1}, size_t{7}, size_t{16}}) {
      for (uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u}) {
        uint32_t want = static_cast<uint32_t>(crc32(start, buf.data() + off, static_cast<uInt>(len)));
        EXPECT_EQ(UpdateCrc32(start, buf.data() + off, len), want) << len << " " << off << " " << start;
      }
    }
  }
  // Pieces chain to the value of the whole.
  uint32_t whole = static_cast<uint32_t>(crc32(0, buf.data(), static_cast<uInt>(buf.size())));
  uint32_t chained = 0;
  for (size_t at = 0, step = 1; at < buf.size(); at += step, step = step * 7 % 3001 + 1)
    chained = UpdateCrc32(chained, buf.data() + at, std::min(step, buf.size() - at));
  EXPECT_EQ(chained, whole);
}

}  // namespace
}  // namespace quarn
