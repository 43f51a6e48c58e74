// File signatures found in buffers and streams.
#include <gtest/gtest.h>

#include <string>

#include "base/file_signatures.h"
#include "base/streams.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(UtilsStreams, SniffingRewinds) {
  struct Case {
    std::string bytes;
    TXLSKnownFiletype type;
  };
  // The file type depends on the leading bytes alone, and a prefix shorter than the signature
  // counts as unknown.
  const Case cases[] = {
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), xkftCompound},
      {std::string("PK\x03\x04rest", 8), xkftZIP},
      {"{\\rtf1", xkftRTF},
      {std::string("PK\x03", 3), xkftUnknown},  // too short
      {"", xkftUnknown},
      {"{\\rtx", xkftUnknown},
  };
  for (const Case& c : cases) {
    TBytesStream s(c.bytes);
    // Starting in the middle shows that the test reads from the beginning of the stream, wherever
    // the caller left it, and goes back there afterwards.
    s.SetPosition(2);
    EXPECT_EQ(FileTypeFromMagic(s), c.type);
    EXPECT_EQ(s.Position(), 0);
  }
  TBytesStream png(std::string(QUARN_MAGIC_PNG) + "data");
  EXPECT_TRUE(TestMagic(png, QUARN_MAGIC_PNG));
  EXPECT_FALSE(TestMagic(png, ""));  // an empty magic never matches
  EXPECT_FALSE(TestMagic(png, QUARN_MAGIC_JPG));
}

TEST(FileSignatures, HasMagicInBuffers) {
  struct Case {
    std::string bytes;
    std::string_view magic;
    size_t offset;
    bool found;
  };
  // The signature follows 40 other bytes, so 44 bytes are needed and the copy cut to 43 must fail.
  const std::string emf = std::string(40, '\0') + " EMF";
  // A string built from a bare literal ends at its first zero byte, so the rows with FF D8 00 hold
  // two bytes: enough for the short JPEG signature but not for the decodable one. The TIFF rows
  // pass a length to keep their zero byte.
  const Case cases[] = {
      {std::string(QUARN_MAGIC_PNG) + "IHDR", QUARN_MAGIC_PNG, 0, true},
      {std::string(QUARN_MAGIC_PNG).substr(0, 7), QUARN_MAGIC_PNG, 0, false},  // one byte short
      {"\xFF\xD8\xFF\xE0", QUARN_MAGIC_JPG_DECODABLE, 0, true},
      {"\xFF\xD8\x00", QUARN_MAGIC_JPG_DECODABLE, 0, false},
      {"\xFF\xD8\x00", QUARN_MAGIC_JPG, 0, true},
      {std::string("II*\0", 4), QUARN_MAGIC_TIFF_LE, 0, true},
      {std::string("MM\0*", 4), QUARN_MAGIC_TIFF_BE, 0, true},
      {"\xD7\xCD\xC6\x9A\x00\x00", QUARN_MAGIC_PLACEABLE_WMF, 0, true},
      {emf, QUARN_MAGIC_EMF_SIGNATURE, QUARN_EMF_SIGNATURE_OFFSET, true},
      {emf.substr(0, 43), QUARN_MAGIC_EMF_SIGNATURE, QUARN_EMF_SIGNATURE_OFFSET, false},
      {"BM", QUARN_MAGIC_BMP, 5, false},  // offset past the end
      {"BM", "", 0, false},               // an empty magic never matches
  };
  for (const Case& c : cases) EXPECT_EQ(HasMagic(c.bytes, c.magic, c.offset), c.found) << c.bytes.size();
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1};
  // The array has no terminator, so its size is passed; the extra last byte shows that data may
  // follow the signature.
  EXPECT_TRUE(HasMagic(gif, sizeof gif, QUARN_MAGIC_GIF89a));
  EXPECT_FALSE(HasMagic(gif, sizeof gif, QUARN_MAGIC_GIF87a));
}

}  // namespace
}  // namespace quarn
