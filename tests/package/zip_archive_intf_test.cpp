/*
 * Exercises the archive interface from both sides: entries written by name or through a created
 * stream, and entries opened as separate read streams. Writing needs SaveToStream first and is
 * complete once the interface is destroyed; after that the bytes are reopened with the archive
 * class to list the names. The last test hands a written archive to unzip and python3, so that the
 * writer is not judged by this library's own reader alone.
 */
#include "package/zip_archive_intf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "package/zip_test_util.h"

namespace quarn {
namespace {

using namespace ziptest;

// Names come back in archive order, which lets callers check the order of writing as well. The
// stream is declared before the archive so that it outlives it.
std::vector<UString> Names(const std::string& zipBytes) {
  TBytesStream in(zipBytes);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  std::vector<UString> names;
  for (int32_t i = 0; i < zip.Count(); ++i) names.push_back(zip.Items(i)->GetName());
  return names;
}

TEST(ZipArchiveIntf, WriteSplitsAndJoinsNames) {
  TMemoryStream out;
  {
    TXLSZipArchiveIntfXLS zip;
    zip.SaveToStream(out);
    TBytesStream src("content");
    src.SetPosition(3);  // rewound before storing
    zip.Write(u"/x.xml", src);
    zip.Write(u"word/_rels/document.xml.rels", src);
    // Folder and name are joined with a single slash although both bring one: "word/" and
    // "/document.xml" give word/document.xml.
    zip.Write(u"word/", u"/document.xml", src);
    zip.Write(u"", u"root.xml", src);
    EXPECT_EQ(src.Position(), static_cast<int64_t>(7));  // the caller's stream stays the caller's
    // The name given here waits until CloseStream, which stores the content under it.
    auto s1 = zip.CreateStream(u"", u"a.xml");
    s1->WriteBuffer("A");
    zip.CloseStream(std::move(s1));
    // Two creates before one close: the content goes under the second name.
    auto s2 = zip.CreateStream(u"first.xml");
    auto s3 = zip.CreateStream(u"docProps", u"second.xml");
    s3->WriteBuffer("B");
    zip.CloseStream(std::move(s3));
    zip.CloseStream(std::move(s2));  // no name pending: only freed
    // Four writes plus a.xml and docProps/second.xml; first.xml was replaced while pending and
    // never became an entry.
    EXPECT_EQ(zip.Count(), 6);
    // Destroying the interface completes the archive.
  }
  EXPECT_EQ(Names(out.DataString()),
            (std::vector<UString>{u"x.xml", u"word/_rels/document.xml.rels", u"word/document.xml",
                                  u"root.xml", u"a.xml", u"docProps/second.xml"}));
}

TEST(ZipArchiveIntf, OpenStreamReadsEntriesIndependently) {
  std::string a(70000, 'a'), b = "<b/>";
  // A digit at every 13th place makes a shifted or repeated block show up when the two halves are
  // compared.
  for (size_t i = 0; i < a.size(); i += 13) a[i] = static_cast<char>('0' + i % 10);
  TBytesStream in(MakeZip({{u"word/document.xml", a}, {u"word/styles.xml", b}}));
  TXLSZipArchiveIntfXLS zip;
  zip.LoadFromStream(in);
  EXPECT_EQ(zip.Find(u"WORD/STYLES.XML"), 1);
  auto s1 = zip.OpenStream(u"word/document.xml");
  auto s2 = zip.ReadStream(u"word/styles.xml");
  EXPECT_EQ(s1->Size(), static_cast<int64_t>(a.size()));
  std::string half(35000, '\0');
  s1->ReadBuffer(half.data(), 35000);
  // The second entry is read to its end while the first stands at 35000, so each stream must keep
  // its own place in the shared source.
  EXPECT_EQ(s2->ReadAll(), b);
  std::string rest = s1->ReadAll();
  EXPECT_EQ(half + rest, a);
  EXPECT_THROW(s1->Write("x", 1), Exception);
  try {
    zip.OpenStream(u"missing.xml");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can not find file missing.xml in ZIP");
  }
  TBytesStream again("x");
  EXPECT_THROW(zip.Write(u"a.xml", again), Exception);  // not open for writing
}

// --- independent readers ---------------------------------------------------------------------

bool HaveTool(const char* tool) {
  // The shell's "command -v" exits with 0 only if it finds the tool; its output is thrown away.
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Error output is merged into the text so that a failed check can print it. The pipe is read to
// its end before pclose, so the child can't block on a full pipe. The result is -1 if the pipe
// can't be opened or the command did not exit normally.
int RunCommand(const std::string& cmd, std::string& output) {
  output.clear();
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int rc = pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(ZipArchiveIntf, WrittenArchivesPassIndependentReaders) {
  std::string big;
  for (int i = 0; i < 20000; ++i)
    big += "<w:p><w:r><w:t>" + std::to_string(i * 7919 % 10007) + "</w:t></w:r></w:p>";
  std::string z = MakeZip({{u"[Content_Types].xml", "<Types/>"},
                           {u"word/document.xml", big},
                           {u"empty.xml", ""},
                           {u"word/m\u00e9dia/\u540d.txt", "unicode name"}});
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("quarn_zip_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "written.zip").string();
  WriteFileBytes(path, z);
  std::string out;
  if (HaveTool("unzip")) {
    EXPECT_EQ(RunCommand("unzip -t '" + path + "'", out), 0) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  }
  if (HaveTool("python3")) {
    std::string py =
        "import zipfile,sys\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist(): print(i.filename, i.file_size, i.compress_type, len(z.read(i)))\n";
    std::string script = (dir / "check.py").string();
    WriteFileBytes(script, py);
    // Python is told to print UTF-8, as one entry name is outside ASCII and the output is compared
    // byte for byte.
    EXPECT_EQ(RunCommand("PYTHONIOENCODING=utf-8 python3 '" + script + "' '" + path + "'", out), 0) << out;
    // Each line is name, size, method and bytes read: "<Types/>" gives 8, method 8 (deflate), 8,
    // while the empty entry is stored with method 0.
    EXPECT_EQ(out, "[Content_Types].xml 8 8 8\nword/document.xml " + std::to_string(big.size()) + " 8 " +
                       std::to_string(big.size()) +
                       "\nempty.xml 0 0 0\nword/m\u00e9dia/\u540d.txt 12 8 12\n");
  }
  if (!HaveTool("unzip") && !HaveTool("python3")) GTEST_SKIP() << "neither unzip nor python3 is installed";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quarn
