// Compound files: what the writer makes reads back, and damaged files are refused before libgsf
// walks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include "base/streams.h"
#include "os/compound/compound_file.h"

using namespace quarn;
using namespace quarn::os;

namespace {

// Writes a compound file in memory, reads it back, and then patches single fields of it to see how
// the reader reacts. Sample makes the intact image, DirEntryOffset and FindEntry locate fields in
// it, Put32 overwrites them, and OpenError turns the outcome of opening into text that can be
// compared. The locating helpers follow the image's own sector tables without checking them, so
// offsets have to be worked out before a table they rely on is damaged.
std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  // As 31 is odd, the bytes pass through all 256 values before repeating, so a misplaced piece
  // rarely matches. Different seeds tell the streams apart.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return s;
}

// A file with a mini-stream stream, a big stream, an empty stream and nested storages.
std::string Sample() {
  TMemoryStream out;
  TCompoundWriter w(out);
  // The format keeps streams below 4096 bytes in the mini stream, so 100 and 10000 bytes exercise
  // both ways of storing data.
  w.AddStream("Small", Pattern(100, 1));
  w.AddStream("Big", Pattern(10000, 2));
  w.AddStream("Empty", "");
  // The literal is split because "Da" would be read as part of the hex escape. The storages named
  // along the path are created with the last one.
  w.AddStorage(
      "\x06"
      "DataSpaces/TransformInfo/Strong");
  // The content is written in two pieces that must read back as one, and both have to be in before
  // Commit.
  TStream& s = w.CreateStream(
      "\x06"
      "DataSpaces/Version");
  s.WriteBuffer("ab");
  s.WriteBuffer("cd");
  w.Commit();
  return out.DataString();
}

uint32_t Get32(const std::string& f, size_t off) {
  // Copying the bytes avoids an unaligned read. The value is taken in the host's byte order, which
  // fits the little-endian file on a little-endian machine.
  uint32_t v;
  std::memcpy(&v, f.data() + off, 4);
  return v;
}
void Put32(std::string& f, size_t off, uint32_t v) { std::memcpy(f.data() + off, &v, 4); }
// Sector 0 follows the 512-byte header, hence the + 1: sector 0 starts at 512 and sector 1 at
// 1024.
size_t SectorOffset(uint32_t s) { return (static_cast<size_t>(s) + 1) * 512; }

// The byte offset of directory entry i (the directory chain of the sample fits one sector
// chain walk through the first FAT sector).
size_t DirEntryOffset(const std::string& f, uint32_t i) {
  // Header offset 76 names the first FAT sector and offset 48 the first directory sector.
  uint32_t fat0 = Get32(f, 76);
  uint32_t s = Get32(f, 48);
  // A 512-byte sector holds four entries of 128 bytes. Entry 5 therefore takes one step along the
  // chain and then sits 128 bytes into that sector.
  for (uint32_t k = 0; k < i / 4; ++k) s = Get32(f, SectorOffset(fat0) + s * 4);
  return SectorOffset(s) + (i % 4) * 128;
}

// The directory index of the entry whose name starts with the ASCII text.
uint32_t FindEntry(const std::string& f, const char* name) {
  for (uint32_t i = 0; i < 32; ++i) {
    size_t off = DirEntryOffset(f, i);
    bool same = true;
    // Names are stored as UTF-16, so each ASCII character is followed by a zero byte. Just the
    // given characters are compared, so a longer name with the same beginning matches too.
    for (size_t k = 0; name[k]; ++k) same = same && f[off + 2 * k] == name[k] && f[off + 2 * k + 1] == 0;
    if (same) return i;
  }
  return 0xFFFFFFFF;
}

std::string OpenError(std::string bytes) {
  try {
    TCompoundFile f(std::move(bytes));
    return "opened";
  } catch (const ECompoundError& e) {
    // Other exception types are not caught here, so a damaged file that raises one fails the test.
    return e.what();
  }
}

}  // namespace

TEST(CompoundFile, WrittenStreamsAndStoragesReadBack) {
  std::string bytes = Sample();
  EXPECT_TRUE(IsCompoundFile(bytes));
  EXPECT_EQ(bytes.size() % 512, 0u);
  TCompoundFile f(bytes);
  EXPECT_EQ(f.ReadStream("Small"), Pattern(100, 1));
  EXPECT_EQ(f.ReadStream("Big"), Pattern(10000, 2));
  EXPECT_EQ(f.StreamSize("Empty"), 0);
  EXPECT_EQ(f.ReadStream("\x06"
                         "DataSpaces/Version"),
            "abcd");
  EXPECT_TRUE(
      f.IsStorage("\x06"
                  "DataSpaces/TransformInfo"));
  EXPECT_TRUE(
      f.IsStorage("\x06"
                  "DataSpaces/TransformInfo/Strong"));
  EXPECT_FALSE(f.IsStorage("Big"));
  EXPECT_FALSE(f.Exists("Missing"));
  // A path that leads through a stream is simply absent and not an error.
  EXPECT_FALSE(f.Exists("Big/Inner"));
  // A storage reports -1, which keeps it apart from an empty stream with size 0.
  EXPECT_EQ(f.StreamSize("\x06"
                         "DataSpaces"),
            -1);
  EXPECT_THROW(f.ReadStream("Missing"), ECompoundError);

  std::vector<std::string> paths;
  for (const TCompoundEntry& e : f.Entries()) paths.push_back(e.Path + (e.IsStorage ? "/" : ""));
  // The order of the entries is not part of what is checked, so the paths are sorted first. The
  // names starting with code 6 then come before the letters.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"\x06"
                                             "DataSpaces/",
                                             "\x06"
                                             "DataSpaces/TransformInfo/",
                                             "\x06"
                                             "DataSpaces/TransformInfo/Strong/",
                                             "\x06"
                                             "DataSpaces/Version",
                                             "Big", "Empty", "Small"}));
}

TEST(CompoundFile, OpenedStreamsSeekAndReadInPieces) {
  TCompoundFile f(Sample());
  std::unique_ptr<TStream> s = f.OpenStream("Big");
  EXPECT_EQ(s->Size(), 10000);
  EXPECT_EQ(s->Seek(9990, soBeginning), 9990);
  char buf[64];
  // Of the 64 bytes asked for, 10000 - 9990 = 10 remain. The next read gives 0 instead of raising.
  EXPECT_EQ(s->Read(buf, 64), 10);
  EXPECT_EQ(std::string(buf, 10), Pattern(10000, 2).substr(9990));
  EXPECT_EQ(s->Read(buf, 64), 0);
  // The two bytes at 4095 and 4096 lie on either side of a 512-byte boundary, so this read has to
  // cross sectors.
  s->SetPosition(4095);
  EXPECT_EQ(s->Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), Pattern(10000, 2).substr(4095, 2));
  // Streams opened from a file are read-only and report this by writing nothing.
  EXPECT_EQ(s->Write("x", 1), 0);
}

TEST(CompoundFile, WriterStartsAtTheSinkPositionAndLeavesNoSlack) {
  TMemoryStream out;
  // With four bytes already in the sink, sector offsets must count from where the writer began.
  // Cutting "HEAD" off again has to leave a valid file.
  out.WriteBuffer("HEAD");
  {
    TCompoundWriter w(out);
    w.AddStream("A", Pattern(5000, 3));
    w.Commit();
  }
  // The sink must be left at its end, so that whatever is written next follows the file instead of
  // overwriting it.
  EXPECT_EQ(out.Position(), out.Size());
  std::string all = out.DataString();
  ASSERT_EQ(all.substr(0, 4), "HEAD");
  EXPECT_EQ((all.size() - 4) % 512, 0u);
  TCompoundFile f(all.substr(4));
  EXPECT_EQ(f.ReadStream("A"), Pattern(5000, 3));
}

TEST(CompoundFile, DamagedFilesAreRefusedWithAClearError) {
  const std::string good = Sample();
  // The refusals below prove something only if the intact sample opens.
  ASSERT_EQ(OpenError(good), "opened");
  uint32_t big = FindEntry(good, "Big");
  uint32_t small = FindEntry(good, "Small");
  ASSERT_NE(big, 0xFFFFFFFFu);
  ASSERT_NE(small, 0xFFFFFFFFu);
  uint32_t fat0 = Get32(good, 76);
  // Offset 116 of a directory entry holds the first sector of its stream, and the size follows at
  // 120.
  uint32_t bigStart = Get32(good, DirEntryOffset(good, big) + 116);

  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
    const char* Error;
  };
  // The looping chain is made by storing a sector's own number in its FAT slot, so it follows
  // itself. The oversized stream keeps its chain and claims 10000000 bytes, far more than the
  // chain holds.
  const Case cases[] = {
      {"not a compound file", [](std::string& f) { f[0] = 'P'; }, "Not a compound file"},
      {"shorter than a header", [](std::string& f) { f.resize(300); }, "Not a compound file"},
      {"huge FAT sector count", [](std::string& f) { Put32(f, 44, 0x7FFFFFFF); }, "sector counts beyond"},
      {"huge DIFAT sector count", [](std::string& f) { Put32(f, 72, 0x10000000); }, "sector counts beyond"},
      {"FAT sector beyond the file", [](std::string& f) { Put32(f, 76, 0x00FFFFFF); }, "beyond the end"},
      {"directory start beyond the file", [](std::string& f) { Put32(f, 48, 0x00FFFFFF); }, "beyond the end"},
      {"big stream chain loops",
       [&](std::string& f) { Put32(f, SectorOffset(fat0) + bigStart * 4, bigStart); }, "loops"},
      {"big stream longer than its chain",
       [&](std::string& f) { Put32(f, DirEntryOffset(f, big) + 120, 10000000); }, "shorter than its size"},
      {"small stream sector outside the mini FAT",
       [&](std::string& f) { Put32(f, DirEntryOffset(f, small) + 116, 100000); }, "mini"},
      {"directory child links to itself",
       [&](std::string& f) {
         // Offset 76 of the root entry leads to the top of its tree. Pointing that entry's left
         // link, at 68, back to itself makes a cycle that a plain walk would never leave.
         uint32_t child = Get32(f, DirEntryOffset(f, 0) + 76);
         Put32(f, DirEntryOffset(f, child) + 68, child);
       },
       "directory links loop"},
      {"directory link beyond the directory",
       [&](std::string& f) { Put32(f, DirEntryOffset(f, 0) + 76, 5000); }, "beyond the directory"},
      {"cut in the middle", [&](std::string& f) { f.resize(f.size() / 2); }, "Damaged compound file"},
      {"bad sector size", [](std::string& f) { f[30] = 7; }, "sector size"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one damage from hiding another.
    std::string f = good;
    c.Damage(f);
    std::string err = OpenError(f);
    EXPECT_NE(err.find(c.Error), std::string::npos) << c.Name << ": " << err;
  }
}

TEST(CompoundFile, TheRootsSiblingLinksAreIgnored) {
  // The root has no siblings; a damaged file naming some (here entries of the root's own tree)
  // opens with the tree under the root, each entry once, and nothing read beside it leaks.
  const std::string good = Sample();
  const std::vector<TCompoundEntry> expected = TCompoundFile(good).Entries();
  std::string f = good;
  // The root's left link gets the top of its own tree and the right link gets "Small", both
  // already reachable through the child link. A reader that followed them would meet entries
  // twice.
  Put32(f, DirEntryOffset(f, 0) + 68, Get32(f, DirEntryOffset(f, 0) + 76));
  Put32(f, DirEntryOffset(f, 0) + 72, FindEntry(f, "Small"));
  TCompoundFile c(f);
  std::vector<std::string> got, want;
  for (const TCompoundEntry& e : c.Entries()) got.push_back(e.Path);
  for (const TCompoundEntry& e : expected) want.push_back(e.Path);
  EXPECT_EQ(got, want);
  EXPECT_EQ(c.ReadStream("Small"), Pattern(100, 1));
}

TEST(CompoundFile, ADirectoryEntryWithAHugeSizeInAVersion3FileKeepsOnlyTheLowHalf) {
  // Version 3 readers ignore the high half of a stream size; writers have left garbage there.
  std::string f = Sample();
  uint32_t big = FindEntry(f, "Big");
  // The low half at 120 still says 10000, so the stream must read as before.
  Put32(f, DirEntryOffset(f, big) + 124, 0xDEADBEEF);
  TCompoundFile c(f);
  EXPECT_EQ(c.ReadStream("Big"), Pattern(10000, 2));
}

TEST(CompoundFile, FilesAreMappedAndTheirSizeIsBounded) {
  // The process number keeps test runs that go on side by side from sharing the file.
  std::string path = ::testing::TempDir() + "compound_map_test_" + std::to_string(::getpid()) + ".bin";
  WriteFileBytes(path, Sample());
  std::unique_ptr<TCompoundFile> f = TCompoundFile::FromFile(path, 1 << 20);
  EXPECT_EQ(f->ReadStream("Big"), Pattern(10000, 2));
  // The sample holds more than 10000 bytes, so a limit of 1000 must stop it, with an error type of
  // its own.
  EXPECT_THROW(TCompoundFile::FromFile(path, 1000), EOutOfResources);
  EXPECT_THROW(TCompoundFile::FromFile(path + ".missing", 1 << 20), EFOpenError);
  // Nothing below reads f any more, as this replaces the contents of the file it was opened from.
  // An empty file exists and can be opened, so it is refused as a damaged one and not as a missing
  // one.
  WriteFileBytes(path, "");
  EXPECT_THROW(TCompoundFile::FromFile(path, 1 << 20), ECompoundError);
  std::remove(path.c_str());
}
