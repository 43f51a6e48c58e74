#include "base/streams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "base/exception.h"

namespace quarn {
namespace {

std::string TempPath(const char* name) {
  return testing::TempDir() + "quarn_streams_" + std::to_string(::getpid()) + "_" + name;
}

TEST(Streams, MemoryStreamReadWriteSeek) {
  TMemoryStream m;
  EXPECT_EQ(m.Size(), 0);
  m.WriteBuffer(std::string_view("hello"));
  EXPECT_EQ(m.Position(), 5);
  m.SetPosition(1);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "ell");
  EXPECT_EQ(m.Read(buf, 8), 1);  // only what is left
  EXPECT_EQ(m.Read(buf, 8), 0);
  EXPECT_EQ(m.Seek(-2, soEnd), 3);
  EXPECT_EQ(m.Seek(1, soCurrent), 4);
  // Writing past the end fills the gap with zeros.
  m.Seek(7, soBeginning);
  m.WriteBuffer(std::string_view("!"));
  EXPECT_EQ(m.DataString(), std::string("hello\0\0!", 8));
  m.SetSize(2);
  EXPECT_EQ(m.Position(), 2);
  EXPECT_EQ(m.DataString(), "he");
  EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST(Streams, MemoryStreamRefusesPositionsThatOverflow) {
  TMemoryStream m;
  m.WriteBuffer(std::string_view("ab"));
  m.Seek(INT64_MAX - 1, soBeginning);
  try {
    m.WriteBuffer("xyz", 3);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Out of memory while expanding memory stream");
  }
  EXPECT_THROW(m.Seek(INT64_MAX, soEnd), EStreamError);
  EXPECT_EQ(m.DataString(), "ab");  // nothing already there is lost
}

TEST(Streams, ReadBufferRaisesStreamReadError) {
  TBytesStream b("abc");
  char buf[4];
  try {
    b.ReadBuffer(buf, 4);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
  b.SetPosition(0);
  EXPECT_NO_THROW(b.ReadBuffer(buf, 3));
  EXPECT_NO_THROW(b.ReadBuffer(buf, 0));
  EXPECT_THROW(b.ReadBuffer(buf, 1), EStreamError);  // EReadError is a stream error
}

TEST(Streams, BytesStreamAndCopy) {
  TBytesStream b(std::vector<uint8_t>{1, 2, 3, 4});
  EXPECT_EQ(b.Bytes().size(), 4u);
  b.SetPosition(1);
  TMemoryStream dst;
  EXPECT_EQ(dst.CopyFrom(b, 2), 2);
  EXPECT_EQ(dst.DataString(), std::string("\x02\x03", 2));
  // A count of 0 copies the whole source from its start.
  EXPECT_EQ(dst.CopyFrom(b, 0), 4);
  EXPECT_EQ(dst.Size(), 6);
  b.SetPosition(3);
  EXPECT_THROW(dst.CopyFrom(b, 5), EReadError);
  b.SetPosition(2);
  EXPECT_EQ(b.ReadAll(), std::string("\x03\x04", 2));
  EXPECT_EQ(b.ReadAll(), "");
  // Copying a large source goes in several chunks.
  std::string big(200000, 'x');
  big[199999] = 'y';
  TBytesStream src(big);
  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(src, 0), 200000);
  EXPECT_EQ(copy.DataString(), big);
}

TEST(Streams, FileStreamModesAndErrors) {
  std::string path = TempPath("data.bin");
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(std::string_view("0123456789"));
    EXPECT_EQ(f.Size(), 10);
    f.SetSize(4);
    EXPECT_EQ(f.Size(), 4);
    EXPECT_EQ(f.FileName(), path);
  }
  {
    TFileStream f(path, fmOpenReadWrite);
    f.Seek(0, soEnd);
    f.WriteBuffer(std::string_view("ab"));
    f.SetPosition(0);
    EXPECT_EQ(f.ReadAll(), "0123ab");
  }
  {
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    char c;
    EXPECT_EQ(f.Write("x", 1), 0);  // read-only
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    f.Seek(-1, soEnd);
    f.ReadBuffer(&c, 1);
    EXPECT_EQ(c, 'b');
    EXPECT_THROW(f.ReadBuffer(&c, 1), EReadError);
  }
  TMemoryStream m;
  m.LoadFromFile(path);
  EXPECT_EQ(m.DataString(), "0123ab");
  WriteFileBytes(path, "new");
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_TRUE(FileExists(path));
  std::remove(path.c_str());
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(testing::TempDir()));  // a directory is no file

  std::string missing = TempPath("missing/none.bin");
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  try {
    TFileStream f(missing, fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + missing + "\". No such file or directory");
  }
  EXPECT_THROW(ReadFileBytes(testing::TempDir()), EFOpenError);
}

}  // namespace
}  // namespace quarn
