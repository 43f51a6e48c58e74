/*
 * Checks the archive class down to single header fields, for writing, reading, limits and damaged
 * input. A typical test builds an archive in memory with MakeZip, finds its records with Layout,
 * overwrites a few bytes and reopens the result, then compares the content or the exact error
 * text. Such patches must keep the length of the bytes, because the positions come from the
 * untouched archive. Fixture files supply forms made by other writers, such as data descriptors,
 * ZIP64 fields and overlapping entries. Some errors belong to opening and others to reading one
 * entry, and the tests keep the two apart.
 */
#include "package/zip_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "package/zip_test_util.h"

namespace quarn {
namespace {

using namespace ziptest;

// About one byte in seven is random and the rest are letters from a to d, so the text compresses
// but not to almost nothing. The same seed gives the same bytes on each run, which keeps failures
// repeatable.
std::string Noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() % 7 == 0 ? rng() & 0xFF : 'a' + rng() % 4);
  return s;
}

// Computed directly with zlib, so the stored checksums are compared with a value the archive code
// had no part in.
uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// A call that succeeds returns a marker text instead of an empty string, so a comparison with an
// expected message fails and shows why.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(ZipArchive, WrittenArchiveReadsBackWithItsLayout) {
  // The order matters: the empty entry is looked up by index 2 further down.
  const std::vector<std::pair<UString, std::string>> entries = {
      {u"[Content_Types].xml", "<Types/>"},
      {u"word/document.xml", Noise(200000, 1)},
      {u"empty.bin", ""},
      {u"word/m\u00e9dia/\u540d\u524d.xml", "non-ASCII name"},
      {u"../outside.xml", "names with dot-dot are kept as they are"},
  };
  std::string z = MakeZip(entries);
  ZipLayout lay = Layout(z);

  // The end record: counts, the directory's offset right after the last data, its size.
  EXPECT_EQ(Get32(z, lay.End), 0x06054B50u);
  // Both counts in the end record, for this disk and in total, must agree, as the archive is a
  // single volume.
  EXPECT_EQ(Get16(z, lay.End + 8), entries.size());
  EXPECT_EQ(Get16(z, lay.End + 10), entries.size());
  size_t dirSize = 0;
  // A directory record is 46 fixed bytes plus its name. The sum matches the stored size only if
  // the records carry no extra field and no comment.
  for (size_t i = 0; i < entries.size(); ++i) dirSize += 46 + Get16(z, lay.Centrals[i] + 28);
  EXPECT_EQ(Get32(z, lay.End + 12), dirSize);
  EXPECT_EQ(lay.Central + dirSize, lay.End);
  size_t lastData =
      lay.Locals.back() + 30 + Get16(z, lay.Locals.back() + 26) + Get32(z, lay.Locals.back() + 18);
  // Header (30 bytes), name and compressed data of the last entry must end exactly where the
  // directory starts, which leaves no room for a data descriptor.
  EXPECT_EQ(lastData, lay.Central);

  for (size_t i = 0; i < entries.size(); ++i) {
    size_t lo = lay.Locals[i], ce = lay.Centrals[i];
    const std::string& content = entries[i].second;
    SCOPED_TRACE(S(entries[i].first));
    // Local headers carry the final CRC-32 and sizes, equal to the central ones.
    EXPECT_EQ(Get32(z, lo + 14), Crc(content));
    EXPECT_EQ(Get32(z, lo + 22), content.size());
    // With f at 0, 4 and 8 this compares date and time, CRC-32 and compressed size. The directory
    // fields lie two bytes further on than the local ones, hence 10 against 12.
    for (size_t f = 0; f < 12; f += 4) EXPECT_EQ(Get32(z, lo + 10 + f), Get32(z, ce + 12 + f));
    // An empty entry is stored (0) and one with content deflated (8).
    EXPECT_EQ(Get16(z, lo + 8), content.empty() ? 0 : 8);
    EXPECT_EQ(Get32(z, ce + 38), 0x20u);
    bool ascii =
        std::all_of(entries[i].first.begin(), entries[i].first.end(), [](char16_t c) { return c < 0x80; });
    // Bit 0x0800 marks a UTF-8 name. It may be set only when the name needs it, so plain ASCII
    // names stay without the flag.
    EXPECT_EQ((Get16(z, lo + 6) & 0x0800) != 0, !ascii);
    EXPECT_EQ(Get16(z, lo + 6), Get16(z, ce + 8));
  }
  EXPECT_EQ(Get32(z, lay.Locals[2] + 18), 0u);  // the empty entry: no data at all

  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  ASSERT_EQ(zip.Count(), static_cast<int32_t>(entries.size()));
  EXPECT_FALSE(zip.HasBadEntries());
  for (int32_t i = 0; i < zip.Count(); ++i) {
    EXPECT_EQ(zip.Items(i)->GetName(), entries[static_cast<size_t>(i)].first);
    EXPECT_EQ(ReadEntry(zip, i), entries[static_cast<size_t>(i)].second);
    EXPECT_EQ(zip.Items(i)->Size(), static_cast<int64_t>(entries[static_cast<size_t>(i)].second.size()));
  }
}

// The fake clock moves on by two seconds at each call, the smallest step a DOS time can hold. A
// second reading for the directory record would therefore give a different stamp and raise the
// call count above one per entry.
TEST(ZipArchive, OneClockReadingStampsBothRecords) {
  int calls = 0;
  SetClock([&] {
    ++calls;
    return EncodeDateTime(2024, 2, 29, 13, 45, 30 + calls * 2, 0);
  });
  std::string z = MakeZip({{u"a.xml", "x"}, {u"b.xml", ""}});
  // The clock function refers to a local variable, so it must be taken out before this test
  // returns.
  SetClock(nullptr);
  EXPECT_EQ(calls, 2);
  ZipLayout lay = Layout(z);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Get32(z, lay.Locals[i] + 10), Get32(z, lay.Centrals[i] + 12));
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  // The first call has already raised the counter to 1, so the seconds are 30 + 2 = 32.
  EXPECT_DOUBLE_EQ(zip.Items(0)->Date(), EncodeDateTime(2024, 2, 29, 13, 45, 32, 0));
  EXPECT_EQ(DosDateTimeToDateTime(0), 0.0);  // no calendar date: no date, no failure
  // DOS dates start in 1980, so an earlier date is moved up to the first day that can be stored.
  EXPECT_EQ(DosDateTimeToDateTime(DateTimeToDosDateTime(EncodeDate(1970, 1, 1))), EncodeDate(1980, 1, 1));
}

TEST(ZipArchive, NamesAreNormalisedOnAdding) {
  struct Case {
    // When false, a name with backslashes keeps just its last part, while one with forward slashes
    // keeps its folders. When true, backslashes become slashes and drive, share and leading
    // slashes are dropped: C:\a\b.xml is stored as a/b.xml.
    bool relative;
    const char16_t* in;
    const char16_t* stored;
  } cases[] = {
      {false, u"word\\document.xml", u"document.xml"},
      {false, u"C:/a/b.xml", u"/a/b.xml"},
      {false, u"//server/share/x/y.xml", u"x/y.xml"},
      {false, u"word/document.xml", u"word/document.xml"},
      {false, u"/x.xml", u"/x.xml"},
      {true, u"word\\document.xml", u"word/document.xml"},
      {true, u"C:\\a\\b.xml", u"a/b.xml"},
      {true, u"\\\\server\\share\\x.xml", u"x.xml"},
      {true, u"//server", u"server"},
  };
  for (const Case& c : cases) {
    TXLSZipArchive zip;
    zip.SetStoreRelativePath(c.relative);
    // NormalizeName works on an archive that was not opened; it needs the setting alone.
    EXPECT_EQ(zip.NormalizeName(c.in), c.stored) << S(c.in);
  }
}

TEST(ZipArchive, DuplicatesEmptyEntriesAndFolders) {
  TMemoryStream out;
  TXLSZipArchive zip;
  zip.OpenWrite(out);
  TBytesStream a("a"), none("");
  zip.AddStream(u"Word/A.xml", a);
  // Names that differ only in ASCII case count as duplicates, and the message quotes the second
  // spelling. The refusal leaves the archive usable, as the adds below show.
  EXPECT_EQ(MessageOf([&] { zip.AddStream(u"word/a.XML", a); }), "Duplicate file \"word/a.XML\" in Zip");
  TXLSZipFile* e = zip.AddStreamFast(u"empty", none);
  // With no bytes to compress, the entry is stored and its checksum stays 0.
  EXPECT_EQ(e->CentralDirectoryFile().CompressionMethod, cmStored);
  EXPECT_EQ(e->CompressionType(), ctUnknown);
  EXPECT_EQ(e->LocalFile().Crc32, 0u);
  // The folder chain, when both settings are on.
  zip.SetStoreFolders(true);
  zip.SetStoreRelativePath(true);
  zip.AddStream(u"x\\y\\z.xml", a);
  // The folder x/ already has its entry from the file before, so only the file is added.
  zip.AddStream(u"x/w.xml", a);
  zip.Close();

  TBytesStream in(out.DataString());
  // The same object goes from writing to reading; Close must have written the directory and
  // dropped the old entries first.
  zip.OpenRead(in);
  std::vector<UString> names;
  for (int32_t i = 0; i < zip.Count(); ++i) names.push_back(zip.Items(i)->GetName());
  EXPECT_EQ(names, (std::vector<UString>{u"Word/A.xml", u"empty", u"x/", u"x/y/", u"x/y/z.xml", u"x/w.xml"}));
  EXPECT_TRUE(zip.Items(2)->IsFolder());
  EXPECT_EQ(ReadEntry(zip, 1), "");
  EXPECT_EQ(ReadEntry(zip, 2), "");
}

TEST(ZipArchive, FindIgnoresAsciiCaseOnly) {
  std::string z = MakeZip({{u"word/document.xml", "d"}, {u"\u00c9t\u00e9.xml", "e"}});
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  EXPECT_EQ(zip.Find(u"WORD/Document.xml"), 0);
  EXPECT_EQ(zip.Find(u"\u00c9T\u00e9.XML"), 1);
  // Letters outside ASCII are compared as they are: a capital and a small e-acute differ, although
  // T and t in the same name match.
  EXPECT_EQ(zip.Find(u"\u00e9t\u00e9.xml"), -1);
  EXPECT_EQ(zip.Find(u"word/document.xm"), -1);
}

TEST(ZipArchive, NamesWithoutTheUtf8FlagAreCodePage437) {
  std::string z = MakeZip({{u"x.txt", "a"}, {u"\u00e9.txt", "b"}});
  ZipLayout lay = Layout(z);
  // One byte replaces one byte, so no length or offset moves. The local header and the directory
  // record are both changed to keep the two names equal.
  z[lay.Locals[0] + 30] = '\x82';  // CP437 e-acute, no flag
  z[lay.Centrals[0] + 46] = '\x82';
  EXPECT_EQ(Get16(z, lay.Locals[1] + 6) & 0x0800, 0x0800);
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  EXPECT_EQ(zip.Items(0)->GetName(), u"\u00e9.txt");
  EXPECT_EQ(zip.Items(1)->GetName(), u"\u00e9.txt");  // the same name, as UTF-8
  // Both names decode to the same text, and the search returns the first index.
  EXPECT_EQ(zip.Find(u"\u00e9.TXT"), 0);
}

TEST(ZipArchive, DuplicateNamesInAnArchiveAreKeptAndTheFirstIsFound) {
  std::string z = MakeZip({{u"a.xml", "first"}, {u"b.xml", "second"}});
  ZipLayout lay = Layout(z);
  // Turning the b of b.xml into an a gives two entries called a.xml. Reading accepts what
  // AddStream would refuse, and the second one stays reachable by its index.
  z[lay.Locals[1] + 30] = 'a';
  z[lay.Centrals[1] + 46] = 'a';
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  ASSERT_EQ(zip.Count(), 2);
  EXPECT_EQ(zip.Items(1)->GetName(), u"a.xml");
  EXPECT_EQ(zip.Find(u"A.XML"), 0);
  EXPECT_EQ(ReadEntry(zip, 1), "second");
}

TEST(ZipArchive, EndRecordIsFoundBehindCommentsOfEachPass) {
  // Small archives too: a long comment in a short stream is still found.
  std::string small = MakeZip({{u"a.xml", Noise(3000, 2)}});
  std::string large = MakeZip({{u"a.xml", Noise(100000, 2)}});
  // The comment lengths run from none to 65535, the most a 16-bit length field can hold, over one
  // short and one long archive.
  for (auto [base, comment] : {std::pair{small, size_t{0}},
                               {small, size_t{200}},
                               {small, size_t{1000}},
                               {small, size_t{60000}},
                               {small, size_t{65535}},
                               {large, size_t{1000}},
                               {large, size_t{60000}},
                               {large, size_t{65535}}}) {
    std::string z = base;
    // The last two bytes of an archive without a comment are the comment length, so this patch
    // must come before the comment is appended.
    Put16(z, z.size() - 2, static_cast<uint16_t>(comment));
    z += std::string(comment, 'c');
    TBytesStream in(z);
    TXLSZipArchive zip;
    zip.OpenRead(in);
    EXPECT_EQ(zip.Count(), 1) << comment;
    // The end record is 22 bytes long, so it starts at the same place whatever follows it.
    EXPECT_EQ(zip.EndOfCentralDirPos(), static_cast<int64_t>(base.size() - 22)) << comment;
    EXPECT_FALSE(zip.HasBadEntries());
  }
}

TEST(ZipArchive, StoredEntriesReadInPiecesAndSeek) {
  TXLSZipArchive zip;
  zip.OpenRead(DataPath("stored.zip"));
  ASSERT_EQ(zip.Count(), 2);
  TXLSZipFile* a = zip.Items(0);
  a->OpenRead();
  std::string got;
  char buf[64];
  int64_t n;
  while ((n = a->Read(buf, 64)) > 0) got.append(buf, static_cast<size_t>(n));
  // 370 is not a multiple of 64: five full reads give 320 bytes and the sixth must stop at 50.
  EXPECT_EQ(got.size(), 370u);
  EXPECT_EQ(a->Read(buf, 64), 0);  // and not the bytes of the next entry
  EXPECT_EQ(a->Seek(-10, soEnd), 360);
  EXPECT_EQ(a->Read(buf, 64), 10);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_EQ(a->Seek(5, soBeginning), 5);
  // Counted from the current place: 5 + 2 = 7, where the next three characters are 789.
  EXPECT_EQ(a->Seek(2, soCurrent), 7);
  EXPECT_EQ(a->Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "789");
  a->Close();
  // After Close the entry refuses reads, while saving the other entry below needs no OpenRead by
  // the caller.
  EXPECT_EQ(MessageOf([&] { a->Read(buf, 1); }), "ZIP file is not open");
  EXPECT_EQ(MessageOf([&] { a->Write(buf, 1); }), "Not implemented, write");
  TMemoryStream saved;
  zip.Items(1)->_SaveToStream(saved);
  EXPECT_EQ(saved.DataString(), "second entry");
}

TEST(ZipArchive, DataDescriptorsThroughTheDirectoryAndTheRecoveryWalk) {
  std::string z = ReadFileBytes(DataPath("descriptor.zip"));
  const std::vector<std::string> names = {"word/document.xml", "stored.txt", "[Content_Types].xml"};
  std::string doc = "<w:document>";
  for (int i = 0; i < 500; ++i) doc += "<w:p/>";
  doc += "</w:document>";
  // The stored entry contains the signature of a data descriptor, so a walk that stopped at the
  // first match would cut it short.
  const std::vector<std::string> contents = {doc, "stored bytes PK\x07\x08 inside", "<Types/>"};
  // Without the directory the local headers are walked; the sizes come from the descriptors.
  std::string walked = z.substr(0, Layout(z).Central);
  for (const std::string* bytes : {&z, &walked}) {
    TBytesStream in(*bytes);
    TXLSZipArchive zip;
    zip.OpenRead(in);
    // The flag tells the two passes apart: set when the entries had to be collected from local
    // headers, clear when the directory was read.
    EXPECT_EQ(zip.HasBadEntries(), bytes == &walked);
    ASSERT_EQ(zip.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(S(zip.Items(i)->GetName()), names[static_cast<size_t>(i)]);
      EXPECT_EQ(zip.Find(U(names[static_cast<size_t>(i)])), i);
      EXPECT_EQ(ReadEntry(zip, i), contents[static_cast<size_t>(i)]);
    }
    if (bytes == &walked) {
      // With the directory cut off, its reported start is the end of the remaining bytes.
      EXPECT_EQ(zip.EndOfCentralDir().OffsetOfStartOfCentralDirectory, walked.size());
    }
  }
}

// Archives of other writers that use the ZIP64 extensions for small entries (fixtures of
// make_zip64_and_overlap_zips.py). The CRC-32 of every entry is checked as it is read.
TEST(ZipArchive, Zip64ArchivesOfOtherWritersRead) {
  struct Case {
    const char* file;
    bool cutDirectory;  // read by the recovery walk over the local headers
    const char16_t* name;
    size_t size;
    const char* head;
    // Whether a ZIP64 end record is expected. The same file can have true and false, because
    // cutting the directory removes that record too.
    bool zip64End;
  } cases[] = {
      {"zip64_forced.zip", false, u"word/document.xml", 6958, "<?xml version='1.0'?><r>", false},
      {"zip64_forced.zip", false, u"stored.txt", 17, "plain stored text", false},
      {"zip64_forced.zip", true, u"word/document.xml", 6958, "<?xml version='1.0'?><r>", false},
      {"zip64_stdin.zip", false, u"-", 6000, "f4dbdf21", true},
      {"zip64_streamed.zip", false, u"-", 6000, "f4dbdf21", false},
      {"zip64_streamed.zip", true, u"-", 6000, "f4dbdf21", false},
      {"zip64_all_fields.zip", false, u"all/fields.txt", 288, "every field", true},
      {"zip64_all_fields.zip", true, u"all/fields.txt", 288, "every field", false},
  };
  for (const Case& c : cases) {
    std::string z = ReadFileBytes(DataPath(c.file));
    // Cuts at the first directory record, so just local headers and entry data remain for the
    // walk.
    if (c.cutDirectory) z = z.substr(0, z.find(std::string("PK\x01\x02", 4)));
    TBytesStream in(z);
    TXLSZipArchive zip;
    zip.OpenRead(in);
    EXPECT_EQ(zip.HasBadEntries(), c.cutDirectory) << c.file;
    EXPECT_EQ(zip.EndOfCentralDir().Zip64, c.zip64End) << c.file;
    int32_t i = zip.Find(c.name);
    ASSERT_GE(i, 0) << c.file;
    EXPECT_EQ(zip.Items(i)->Size(), static_cast<int64_t>(c.size)) << c.file;
    std::string data = ReadEntry(zip, i);
    EXPECT_EQ(data.size(), c.size) << c.file;
    // The start of the text is enough here, since the size is compared and the checksum covers the
    // rest.
    EXPECT_EQ(data.substr(0, strlen(c.head)), c.head) << c.file;
  }
  // A ZIP64 size is held to the same limits as any other.
  std::string z = ReadFileBytes(DataPath("zip64_all_fields.zip"));
  size_t central = z.find(std::string("PK\x01\x02", 4));
  // The extra field follows the name, which follows the 46 fixed bytes of the directory record.
  size_t extra = central + 46 + Get16(z, central + 28);
  // Makes sure the patch below hits a ZIP64 field, whose id is 1, and not some other extra data.
  ASSERT_EQ(Get16(z, extra), 1);
  // The first 4 skips the field's id and length, the second the low half of the 64-bit size. In
  // the high half 0x100 stands for 0x100 times 4 GiB.
  Put32(z, extra + 4 + 4, 0x100);  // the uncompressed size's high word: 1 TiB more
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  // No limits were set, so this is the default part size of 512 MiB. Opening the archive succeeds;
  // the limit applies when the entry is read.
  EXPECT_EQ(MessageOf([&] { ReadEntry(zip, 0); }),
            "ZIP entry \"all/fields.txt\" exceeds the size limit of 536870912 bytes");
}

// 70000 entries don't fit the 16-bit count of the ordinary end record, so the reader has to take
// the number from the ZIP64 one.
TEST(ZipArchive, Zip64EndRecordCountsMoreThan65535Entries) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  std::string path =
      (std::filesystem::temp_directory_path() / ("quarn_zip64_many_" + std::to_string(getpid()) + ".zip"))
          .string();
  std::string cmd = "python3 '" + DataPath("make_zip64_and_overlap_zips.py") + "' many 70000 '" + path + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string z = ReadFileBytes(path);
  // The bytes are in memory by now, so the file can go before any check below fails.
  std::filesystem::remove(path);
  {
    TBytesStream in(z);
    TXLSZipArchive zip;
    zip.OpenRead(in);
    EXPECT_TRUE(zip.EndOfCentralDir().Zip64);
    ASSERT_EQ(zip.Count(), 70000);
    // Each entry is named by its index, so finding the last one shows that none were lost on the
    // way.
    EXPECT_EQ(zip.Find(u"69999"), 69999);
    EXPECT_EQ(ReadEntry(zip, 69999), "");
  }
  // A lower entry limit is an error, never a silently shortened archive.
  TBytesStream in(z);
  TXLSZipArchive zip;
  TZipLimits lim;
  lim.MaxEntries = 65535;
  zip.SetLimits(lim);
  EXPECT_EQ(MessageOf([&] { zip.OpenRead(in); }), "ZIP archive has more than 65535 entries");
  // The limit stops the opening, and no partial list of entries may be left behind.
  EXPECT_EQ(zip.Count(), 0);
}

// The overlapping-entries bomb: entries that share their data would each inflate it again.
TEST(ZipArchive, OverlappingEntriesAreRefused) {
  std::string own = MakeZip({{u"a.xml", Noise(2000, 9)}, {u"b.xml", "beta"}});
  ZipLayout lay = Layout(own);
  // Points the directory record of b.xml at the local header of a.xml, so both entries claim the
  // same data.
  Put32(own, lay.Centrals[1] + 42, static_cast<uint32_t>(lay.Locals[0]));
  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {ReadFileBytes(DataPath("overlap_same_header.zip")),
       "ZIP entries \"a.txt\" and \"b.txt\" overlap (possible zip bomb)"},
      {ReadFileBytes(DataPath("overlap_nested.zip")),
       "ZIP entries \"outer.bin\" and \"inner.txt\" overlap (possible zip bomb)"},
      {own, "ZIP entries \"a.xml\" and \"b.xml\" overlap (possible zip bomb)"},
  };
  for (const Case& c : cases) {
    TBytesStream in(c.bytes);
    TXLSZipArchive zip;
    // The overlap has to be noticed while opening, before a single entry is inflated.
    EXPECT_EQ(MessageOf([&] { zip.OpenRead(in); }), c.message);
  }
}

TEST(ZipArchive, ShortAndEmptyStreams) {
  // An end record needs 22 bytes, so 21 can't hold one, and the last case is a local signature
  // with no header behind it. All three open as archives with no entries rather than as errors.
  for (const std::string& bytes : {std::string(), std::string(21, 'x'), std::string("PK\x03\x04", 4)}) {
    TBytesStream in(bytes);
    TXLSZipArchive zip;
    zip.OpenRead(in);
    EXPECT_EQ(zip.Count(), 0);
    EXPECT_FALSE(zip.HasBadEntries());
  }
}

TEST(ZipArchive, IntegrityErrorsOfEntries) {
  std::string good = MakeZip({{u"doc.xml", Noise(50000, 3)}, {u"next.xml", "after"}});
  ZipLayout lay = Layout(good);
  struct Case {
    const char* what;
    // Checksum and sizes are patched in the local header, method and encryption flag in the
    // directory record, so the cases also fix which of the two copies the reader acts on.
    std::function<void(std::string&)> patch;
    const char* message;
  } cases[] = {
      {"crc", [&](std::string& z) { Put32(z, lay.Locals[0] + 14, Get32(z, lay.Locals[0] + 14) ^ 1); },
       "CRC error in ZIP entry \"doc.xml\""},
      {"declared smaller", [&](std::string& z) { Put32(z, lay.Locals[0] + 22, 40000); },
       "Size mismatch in ZIP entry \"doc.xml\""},
      {"declared larger", [&](std::string& z) { Put32(z, lay.Locals[0] + 22, 60000); },
       "Size mismatch in ZIP entry \"doc.xml\""},
      {"compressed cut",
       [&](std::string& z) { Put32(z, lay.Locals[0] + 18, Get32(z, lay.Locals[0] + 18) / 2); },
       "ZIP entry \"doc.xml\" is truncated"},
      {"past the end", [&](std::string& z) { Put32(z, lay.Locals[0] + 18, 0x7FFFFFF); },
       "ZIP entry \"doc.xml\" is truncated"},
      {"local size into the next entry",
       [&](std::string& z) {
         // The data starts after 30 header bytes and the 7 of "doc.xml", so the difference is the
         // true compressed size. Adding 10 makes the entry claim ten bytes of the next one.
         Put32(z, lay.Locals[0] + 18, static_cast<uint32_t>(lay.Locals[1] - (lay.Locals[0] + 30 + 7) + 10));
       },
       "ZIP entry \"doc.xml\" runs into the data of another entry (possible zip bomb)"},
      {"method 9", [&](std::string& z) { Put16(z, lay.Centrals[0] + 10, 9); },
       "Unsupported compression method"},
      {"encrypted", [&](std::string& z) { Put16(z, lay.Centrals[0] + 8, 1); },
       "ZIP entry \"doc.xml\" is encrypted, which is not supported"},
      {"corrupt data",
       [&](std::string& z) {
         // Flips 40 bytes starting 100 into the compressed data. Which check notices first is left
         // open, so the case has no fixed message and any exception will do.
         for (int i = 0; i < 40; ++i) z[lay.Locals[0] + 30 + 7 + 100 + i] ^= 0x55;
       },
       nullptr},
  };
  // In pieces, and whole in one read as a part's XML is read (another inflater, the same verdicts).
  for (bool whole : {false, true})
    for (const Case& c : cases) {
      std::string z = good;
      c.patch(z);
      TBytesStream in(z);
      TXLSZipArchive zip;
      // Kept outside MessageOf, so an error thrown while opening can't pass for the expected error
      // on reading.
      zip.OpenRead(in);  // the directory itself is fine
      std::string msg = MessageOf([&] { whole ? ReadWhole(zip, 0) : ReadEntry(zip, 0); });
      if (c.message)
        EXPECT_EQ(msg, c.message) << c.what << " " << whole;
      else
        EXPECT_NE(msg, "(no exception)") << c.what << " " << whole;
      EXPECT_EQ(ReadEntry(zip, 1), "after") << c.what;  // the rest of the archive still loads
    }
}

// An entry read whole gives its bytes, and reads again from any place after it.
TEST(ZipArchive, EntriesReadWholeThenSeek) {
  const std::string doc = Noise(50000, 5);
  std::string z = MakeZip({{u"doc.xml", doc}, {u"empty.xml", ""}});
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  EXPECT_EQ(ReadWhole(zip, 0), doc);
  EXPECT_EQ(ReadWhole(zip, 1), "");
  auto r = zip.Items(0)->CreateReader();
  std::string all(doc.size(), '\0');
  // Asks for exactly the entry's size in one call, so the whole content must arrive in a single
  // read.
  ASSERT_EQ(r->Read(all.data(), static_cast<int64_t>(all.size())), static_cast<int64_t>(doc.size()));
  EXPECT_EQ(all, doc);
  char more[16];
  EXPECT_EQ(r->Read(more, sizeof more), 0);
  // The first seek goes back from the end to the start. The second goes forward, from 16 after the
  // short read to 12345, so both directions are covered.
  for (int64_t at : {int64_t{0}, int64_t{12345}}) {
    EXPECT_EQ(r->Seek(at, soBeginning), at);
    ASSERT_EQ(r->Read(more, sizeof more), int64_t{sizeof more});
    EXPECT_EQ(std::string(more, sizeof more), doc.substr(static_cast<size_t>(at), sizeof more)) << at;
  }
}

TEST(ZipArchive, LimitsStopBombs) {
  std::string zeros(4 << 20, '\0');
  std::string z = MakeZip({{u"bomb.xml", zeros}, {u"small.xml", std::string(1000, 'a')}});
  // Limits have to be set before opening, because the number of entries is checked there.
  auto open = [&](TZipLimits lim, TXLSZipArchive& zip, TBytesStream& in) {
    zip.SetLimits(lim);
    zip.OpenRead(in);
  };
  {
    TZipLimits lim;
    // 1 MiB against an entry of 4 MiB: it is refused at its OpenRead, while the small entry next
    // to it still reads.
    lim.MaxPartSize = 1 << 20;
    TBytesStream in(z);
    TXLSZipArchive zip;
    open(lim, zip, in);
    EXPECT_THROW(zip.Items(0)->OpenRead(), EOutOfResources);
    EXPECT_EQ(ReadEntry(zip, 1), std::string(1000, 'a'));
  }
  {
    TZipLimits lim;
    // The total counts all inflated bytes, repeated reads included: the first read uses 4 of 6 MiB
    // and the second would need 8.
    lim.MaxTotalInflated = 6 << 20;
    TBytesStream in(z);
    TXLSZipArchive zip;
    open(lim, zip, in);
    EXPECT_EQ(ReadEntry(zip, 0).size(), zeros.size());
    EXPECT_THROW(ReadEntry(zip, 0), EOutOfResources);
  }
  {
    TZipLimits lim;
    // A run of zeros deflates by a factor of nearly a thousand, far above the allowed 100.
    lim.MaxRatio = 100;
    TBytesStream in(z);
    TXLSZipArchive zip;
    open(lim, zip, in);
    EXPECT_THROW(ReadEntry(zip, 0), EOutOfResources);
  }
  {
    // A declared size no deflate stream can reach is refused by the default ratio.
    std::string lying = z;
    Put32(lying, Layout(lying).Locals[1] + 22, 0x7FFFFFFF);
    TZipLimits lim;
    // Raised to 4 GiB so that the part size limit does not catch the false size of almost 2 GiB
    // first.
    lim.MaxPartSize = int64_t{4} << 30;
    TBytesStream in(lying);
    TXLSZipArchive zip;
    open(lim, zip, in);
    EXPECT_THROW(ReadEntry(zip, 1), EOutOfResources);
  }
  {
    TZipLimits lim;
    lim.MaxEntries = 1;
    TBytesStream in(z);
    TXLSZipArchive zip;
    EXPECT_THROW(open(lim, zip, in), EOutOfResources);
  }
}

TEST(ZipArchive, StructuralDamage) {
  std::string good = MakeZip({{u"a.xml", "alpha"}, {u"b.xml", "beta"}});
  ZipLayout lay = Layout(good);
  struct Case {
    const char* what;
    // Unlike the damage to single entries, these patches touch offsets, counts and lengths that
    // the directory depends on, so the whole archive must be refused on opening. One sets a count
    // of 3 over two records, another a name length that runs past the end.
    std::function<void(std::string&)> patch;
    const char* message;
  } cases[] = {
      {"local offset elsewhere", [&](std::string& z) { Put32(z, lay.Centrals[1] + 42, 5); },
       "Unknown zip file"},
      {"local offset past end", [&](std::string& z) { Put32(z, lay.Centrals[1] + 42, 0x10000000); },
       "Unknown zip file"},
      {"directory offset past end", [&](std::string& z) { Put32(z, lay.End + 16, 0x10000000); },
       "File is not a valid ZIP file"},
      {"directory offset wrong", [&](std::string& z) { Put32(z, lay.End + 16, 0); },
       "File is not a valid ZIP file"},
      {"too many entries", [&](std::string& z) { Put16(z, lay.End + 8, 3); }, "File is not a valid ZIP file"},
      {"long name", [&](std::string& z) { Put16(z, lay.Centrals[1] + 28, 0xFFFF); },
       "File is not a valid ZIP file"},
  };
  for (const Case& c : cases) {
    std::string z = good;
    c.patch(z);
    TBytesStream in(z);
    TXLSZipArchive zip;
    EXPECT_EQ(MessageOf([&] { zip.OpenRead(in); }), c.message) << c.what;
    // Close must be allowed after a failed opening and leave no entries behind.
    zip.Close();
    EXPECT_EQ(zip.Count(), 0);
  }
}

// Every truncation and every single-byte change of a small archive either opens (reading its
// entries then succeeds or fails cleanly) or fails with an exception; nothing else happens.
TEST(ZipArchive, HostileVariantsNeverCrash) {
  // The archive is kept small because the loops below open it once for each length and once for
  // each byte.
  std::string good = MakeZip({{u"word/document.xml", Noise(3000, 5)}, {u"e", ""}, {u"s.xml", "short"}});
  // Just the library's own Exception is swallowed; any other kind escapes and fails the test. The
  // 1 MiB limit bounds the work when a changed byte turns into a huge size.
  auto tryAll = [](const std::string& z) {
    TBytesStream in(z);
    TXLSZipArchive zip;
    TZipLimits lim;
    lim.MaxPartSize = 1 << 20;
    zip.SetLimits(lim);
    try {
      zip.OpenRead(in);
      for (int32_t i = 0; i < zip.Count(); ++i) {
        // Caught for each entry, so one bad entry does not keep the others from being read.
        try {
          ReadEntry(zip, i);
        } catch (const Exception&) {}
      }
    } catch (const Exception&) {}
  };
  for (size_t len = 0; len < good.size(); ++len) tryAll(good.substr(0, len));
  for (size_t at = 0; at < good.size(); ++at) {
    std::string z = good;
    // XOR with a value other than zero changes the byte whatever it was, so no round repeats the
    // intact archive.
    z[at] = static_cast<char>(z[at] ^ 0xA5);
    tryAll(z);
  }
}

// A source stream that reports a size it does not have.
class HugeSource : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
  // The type is 64 bits wide before the shift; in a 32-bit int 5 GiB would overflow. As Read
  // yields nothing, the refusal has to come from this reported size.
  int64_t Size() override { return int64_t{5} << 30; }
};

TEST(ZipArchive, WritingBeyondThe32BitFormatIsRefused) {
  TMemoryStream out;
  TXLSZipArchive zip;
  zip.OpenWrite(out);
  HugeSource huge;
  EXPECT_EQ(MessageOf([&] { zip.AddStream(u"big.bin", huge); }),
            "ZIP entry \"big.bin\" is too large: 4 GiB or more");
  TBytesStream none("");
  // Exactly the largest number the 16-bit count can hold. The refused big.bin must not have used
  // up a place, or the last add would fail.
  for (int i = 0; i < 65535; ++i) zip.AddStreamFast(U(std::to_string(i)), none);
  EXPECT_EQ(MessageOf([&] { zip.AddStreamFast(u"one more", none); }),
            "Too many entries for a ZIP archive: the limit is 65535");
  zip.Close();
  std::string z = out.DataString();
  // The archive has no comment, so the end record is its last 22 bytes and the count lies 8 bytes
  // into it.
  EXPECT_EQ(Get16(z, z.size() - 22 + 8), 65535);
  TBytesStream in(z);
  zip.OpenRead(in);
  EXPECT_EQ(zip.Count(), 65535);
  EXPECT_EQ(zip.Find(u"65534"), 65534);
}

TEST(ZipArchive, ReadersOfDifferentEntriesInterleave) {
  std::string a = Noise(150000, 8), b = Noise(90000, 9);
  std::string z = MakeZip({{u"a", a}, {u"b", b}});
  TBytesStream in(z);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  auto ra = zip.Items(0)->CreateReader(), rb = zip.Items(1)->CreateReader();
  std::string oa, ob;
  // A size that divides neither entry evenly, so the reads end at changing places in the data.
  char buf[777];
  for (bool more = true; more;) {
    int64_t na = ra->Read(buf, sizeof buf);
    oa.append(buf, static_cast<size_t>(na));
    int64_t nb = rb->Read(buf, sizeof buf);
    ob.append(buf, static_cast<size_t>(nb));
    // The shorter entry ends first and then returns 0, which appends nothing, while the longer one
    // goes on.
    more = na > 0 || nb > 0;
  }
  EXPECT_EQ(oa, a);
  EXPECT_EQ(ob, b);
  // Deflated entries rewind and skip.
  EXPECT_EQ(ra->Seek(1000, soBeginning), 1000);
  ra->ReadBuffer(buf, 10);
  EXPECT_EQ(std::string(buf, 10), a.substr(1000, 10));
  // 20 before the end of 150000 is 149980, reached by skipping forward from 1010.
  EXPECT_EQ(ra->Seek(-20, soEnd), static_cast<int64_t>(a.size()) - 20);
  ra->ReadBuffer(buf, 20);
  EXPECT_EQ(std::string(buf, 20), a.substr(a.size() - 20));
}

}  // namespace
}  // namespace quarn
