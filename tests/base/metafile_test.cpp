/*
 * Builds tiny enhanced and Windows metafiles byte by byte in memory, loads them into TMetafileData
 * and checks the header fields, the pixel sizes and the exact error texts. Emf and Wmf assemble
 * the bytes through Le16 and Le32. The damaged inputs are made by cutting or patching those
 * strings at fixed offsets, so a change to the layout in a builder must be carried over to the
 * offsets in the last test.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/exception.h"
#include "base/metafile.h"

using namespace quarn;

namespace {

void Le16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
void Le32(std::string& s, uint32_t v) {
  // Shifting the value out byte by byte gives little-endian output whatever the byte order of the
  // host.
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

// A header record of 88 bytes and an end record of 20; the frame is 0.01 mm.
std::string Emf(int32_t frameRight, int32_t frameBottom, int32_t announcedBytes = -1) {
  std::string s;
  Le32(s, 1);
  Le32(s, 88);
  for (int32_t v : {0, 0, 99, 49}) Le32(s, uint32_t(v));                   // bounds
  for (int32_t v : {0, 0, frameRight, frameBottom}) Le32(s, uint32_t(v));  // frame
  Le32(s, 0x464D4520);
  Le32(s, 0x10000);
  // A negative argument means the true size, 88 + 20 = 108. Passing 4000 makes the header announce
  // more bytes than the string holds.
  Le32(s, uint32_t(announcedBytes < 0 ? 108 : announcedBytes));
  Le32(s, 2);
  Le16(s, 1);
  Le16(s, 0);
  Le32(s, 0);
  Le32(s, 0);
  Le32(s, 0);
  for (int32_t v : {1920, 1080, 508, 286}) Le32(s, uint32_t(v));
  Le32(s, 14);
  Le32(s, 20);
  Le32(s, 0);
  Le32(s, 16);
  Le32(s, 20);
  return s;
}

std::string Wmf(bool placeable, uint16_t checksumDelta = 0) {
  std::string s;
  if (placeable) {
    std::string h;
    Le32(h, 0x9AC6CDD7);
    Le16(h, 0);
    for (int16_t v : {0, 0, 1440, 720}) Le16(h, uint16_t(v));
    Le16(h, 1440);
    Le32(h, 0);
    uint16_t sum = 0;
    // XOR of the ten 16-bit words written so far (20 bytes). The uint8_t casts keep a byte above
    // 0x7F from being sign-extended into the upper half of its word.
    for (int i = 0; i < 10; ++i) sum ^= uint16_t(uint8_t(h[2 * i]) | (uint8_t(h[2 * i + 1]) << 8));
    Le16(h, uint16_t(sum + checksumDelta));
    s += h;
  }
  Le16(s, 1);
  Le16(s, 9);
  Le16(s, 0x300);
  // Sizes count 16-bit words: 9 for the header and 3 for the single record.
  Le32(s, 9 + 3);
  Le16(s, 0);
  Le32(s, 3);
  Le16(s, 0);
  Le32(s, 3);  // end-of-file record: 3 words, function 0
  Le16(s, 0);
  return s;
}

}  // namespace

TEST(Metafile, ReadsEnhancedHeader) {
  TMetafileData m;
  m.Load(Emf(2540, 1270));
  EXPECT_EQ(m.Kind(), mkEMF);
  EXPECT_EQ(m.Header().Frame, (TMetafileRect{0, 0, 2540, 1270}));
  EXPECT_EQ(m.Header().Bounds, (TMetafileRect{0, 0, 99, 49}));
  EXPECT_EQ(m.Header().Records, 2u);
  EXPECT_EQ(m.Header().DevicePixelsX, 1920);
  // 2540 * 0.01 mm is one inch, so 96 pixels by default and 300 when 300 is passed; 1270 is half
  // an inch, hence 48.
  EXPECT_EQ(m.PixelWidth(), 96);
  EXPECT_EQ(m.PixelHeight(), 48);
  EXPECT_EQ(m.PixelWidth(300), 300);
}

TEST(Metafile, ReadsWindowsMetafiles) {
  TMetafileData placeable, plain;
  placeable.Load(Wmf(true));
  EXPECT_EQ(placeable.Kind(), mkPlaceableWMF);
  EXPECT_EQ(placeable.Header().UnitsPerInch, 1440);
  EXPECT_EQ(placeable.PixelWidth(), 96);
  EXPECT_EQ(placeable.PixelHeight(), 48);
  plain.Load(Wmf(false));
  EXPECT_EQ(plain.Kind(), mkWMF);
  // Without the placeable header there are no units per inch to derive a size from, so the width
  // is 0.
  EXPECT_EQ(plain.PixelWidth(), 0);
  EXPECT_EQ(plain.Header().Records, 1u);
}

TEST(Metafile, RefusesDamagedDataAndKeepsTheOld) {
  std::string emf = Emf(2540, 1270);
  std::string badSignature = emf;
  // Offset 40 is the signature: 8 bytes of type and size, then 16 of bounds and 16 of frame.
  badSignature[40] = 'X';
  std::string recordPastEnd = emf;
  recordPastEnd[92] = '\x7F';  // the end record claims 127 bytes
  std::string noEnd = emf;
  noEnd[88] = '\x46';  // a comment record where the end record was
  std::string wmf = Wmf(false);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "The metafile is empty"},
      {"emf header cut", emf.substr(0, 60), "The enhanced metafile header is truncated"},
      {"emf size lies", Emf(2540, 1270, 4000), "The enhanced metafile is truncated"},
      {"emf signature", badSignature, "The enhanced metafile signature is missing"},
      {"emf record past end", recordPastEnd, "An enhanced metafile record has an invalid size"},
      {"emf cut to its header", emf.substr(0, 88), "The enhanced metafile is truncated"},
      {"emf without end", noEnd, "The enhanced metafile has no end record"},
      {"placeable checksum", Wmf(true, 1), "The placeable metafile header checksum is wrong"},
      {"wmf cut", wmf.substr(0, wmf.size() - 4), "A metafile record is truncated"},
      {"not a metafile", "hello world, this is text", "Not a metafile"},
  };
  TMetafileData m;
  // A good file is loaded first, so that each refused Load can be shown to leave the kind and
  // bytes as they were.
  m.Load(Emf(2540, 1270));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMetafileHeader h;
    std::string error;
    EXPECT_FALSE(ReadMetafileHeader(c.bytes, h, error));
    EXPECT_EQ(error, c.message);
    EXPECT_THROW(m.Load(c.bytes), quarn::Exception);
    EXPECT_EQ(m.Kind(), mkEMF);
    EXPECT_EQ(m.Bytes(), emf);
  }
}
