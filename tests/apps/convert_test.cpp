// The command-line host: convert and info on plain text, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/streams.h"
#include "support/test_data.h"

namespace {

// The host is built beside the tests: <build>/apps/quarn/quarn next to <build>/tests/test_apps.
std::string HostPath() {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "apps" / "quarn" / "quarn").string();
}

struct Result {
  int Status = -1;
  std::string Out;
};

// Runs the host through the shell; APrefix runs first in the same shell (a ulimit, say).
Result RunHost(const std::string& AArgs, const std::string& APrefix = "") {
  Result r;
  std::string cmd = APrefix + "'" + HostPath() + "' " + AArgs + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) r.Out.append(buf.data(), n);
  int st = pclose(f);
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct HostTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(HostPath())) << "build the quarn_cli target first: " << HostPath();
    Dir = std::filesystem::temp_directory_path() / ("quarn_host_" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string In(const char* AName) { return TestDataPath(std::string("model/text/") + AName); }
  std::filesystem::path Dir;
};

TEST_F(HostTest, ConvertRoundTripsUtf8TextWithTabsEmptyLinesAndNonLatinText) {
  std::string out = (Dir / "out.txt").string();
  Result r = RunHost("convert '" + In("roundtrip_utf8.txt") + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(quarn::ReadFileBytes(out), quarn::ReadFileBytes(In("roundtrip_utf8.txt")));
}

TEST_F(HostTest, ConvertWritesUtf8WithAByteOrderMarkFromAnsiInput) {
  std::string in = (Dir / "ansi.txt").string();
  std::string out = (Dir / "out.TXT").string();
  quarn::WriteFileBytes(in, "caf\xE9\nzwei");
  Result r = RunHost("convert '" + in + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(quarn::ReadFileBytes(out),
            "\xEF\xBB\xBF"
            "caf\xC3\xA9\r\nzwei\r\n");
}

TEST_F(HostTest, ConvertReadsUtf8WithoutAByteOrderMark) {
  std::string in = (Dir / "plain.txt").string();
  std::string out = (Dir / "out.txt").string();
  quarn::WriteFileBytes(in, "caf\xC3\xA9\n\xD0\x9F\xD1\x80\xD0\xB8\xE6\x97\xA5\n");
  Result r = RunHost("convert '" + in + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(quarn::ReadFileBytes(out),
            "\xEF\xBB\xBF"
            "caf\xC3\xA9\r\n\xD0\x9F\xD1\x80\xD0\xB8\xE6\x97\xA5\r\n");
}

// Nine lines, two of them empty; each of the six tabs is a run of its own between text runs.
TEST_F(HostTest, InfoCountsParagraphsTablesAndRuns) {
  Result r = RunHost("info '" + In("roundtrip_utf8.txt") + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(r.Out, "paragraphs: 9\ntables: 0\nruns: 20\n");
}

TEST_F(HostTest, ErrorsAreReportedWithAFailingStatus) {
  struct Case {
    std::string Args;
    int Status;
    std::string Message;
  } cases[] = {
      {"convert '" + (Dir / "missing.txt").string() + "' x.txt", 1, "Cannot open file"},
      {"convert a.xyz b.txt", 1, "Do not know how to read file type \".XYZ\" (\"a.xyz\")"},
      {"convert '" + In("roundtrip_utf8.txt") + "' '" + (Dir / "out.xyz").string() + "'", 1,
       "Do not know how to write file type \".XYZ\""},
      {"convert '" + In("roundtrip_utf8.txt") + "' '" + (Dir / "no" / "out.txt").string() + "'", 1,
       "Cannot write file \"" + (Dir / "no" / "out.txt").string() + "\": No such file or directory"},
      {"convert '" + In("roundtrip_utf8.txt") + "' '" + (Dir / "out.docm").string() + "'", 1,
       "Do not know how to write file type \".DOCM\""},
      {"convert '" + In("roundtrip_utf8.txt") + "' '" + (Dir / "out.doc").string() + "'", 1,
       "Do not know how to write file type \".DOC\""},
      {"convert in.pdf out.txt", 1,
       "quarn: convert: Do not know how to read file type \".PDF\" (\"in.pdf\")"},
      {"info '" + (Dir / "missing.docx").string() + "'", 1, "quarn: info: Cannot open file"},
      {"convert '" + Dir.string() + "/' x.txt", 1, "Do not know how to read file type \"\""},
      {"convert only-one.txt", 2, "convert needs IN and OUT"},
      {"info", 2, "info needs FILE"},
      {"frobnicate", 2, "unknown command \"frobnicate\""},
  };
  for (const Case& c : cases) {
    Result r = RunHost(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args;
    EXPECT_NE(r.Out.find(c.Message), std::string::npos) << c.Args << ": " << r.Out;
  }
  EXPECT_FALSE(std::filesystem::exists(Dir / "out.xyz"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "out.docm"));
}

// "COMMAND --help" shows that command's lines of the usage, whatever else stands beside it;
// --help lists every option of every command.
TEST_F(HostTest, EachCommandHasItsHelp) {
  const struct {
    const char* Args;
    std::vector<std::string> Shown;
  } cases[] = {
      {"info --help", {"usage: quarn info", "  info FILE", "warnings of the load", "--password P"}},
      {"info x.docx -h", {"usage: quarn info", "  info FILE"}},
      {"render --help", {"usage: quarn render", "  render IN OUTDIR", "--show-hidden"}},
      {"edit --help", {"usage: quarn edit", "--no-ribbon"}},
      {"--help", {"edit FILE", "--no-ribbon", "COMMAND --help"}},
  };
  for (const auto& c : cases) {
    Result r = RunHost(c.Args);
    EXPECT_EQ(r.Status, 0) << c.Args << ": " << r.Out;
    for (const std::string& s : c.Shown)
      EXPECT_NE(r.Out.find(s), std::string::npos) << c.Args << ": " << r.Out;
    EXPECT_EQ(r.Out.find("unknown option"), std::string::npos) << c.Args;
  }
  // Only the command's own lines.
  EXPECT_EQ(RunHost("info --help").Out.find("render IN OUTDIR"), std::string::npos);
}

// Backslashes in a text file are characters like any other: the file converts unchanged.
TEST_F(HostTest, ConvertKeepsBackslashesOfATextFile) {
  std::string in = (Dir / "paths.txt").string();
  std::string out = (Dir / "out.txt").string();
  const std::string text = "C:\\Users\\bob\\new\\table.txt\r\n\\Bnot bold\\b \\x\\\r\n";
  quarn::WriteFileBytes(in, text);
  Result r = RunHost("convert '" + in + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(quarn::ReadFileBytes(out), "\xEF\xBB\xBF" + text);
}

// Running out of memory while loading fails with a message that names the file. Address
// sanitizer builds end the process on an allocation failure instead of raising it, and their
// shadow memory does not fit under an address-space limit, so those builds skip this test.
TEST_F(HostTest, OutOfMemoryWhileLoadingNamesTheFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-sanitized host aborts on allocation failure";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "an address-sanitized host aborts on allocation failure";
#endif
#endif
  std::string in = (Dir / "empty_lines.txt").string();
  quarn::WriteFileBytes(in, std::string(4000000, '\n'));  // four million empty paragraphs
  Result r = RunHost("info '" + in + "'", "ulimit -v 262144; ");
  EXPECT_EQ(r.Status, 1) << r.Out;
  EXPECT_EQ(r.Out, "quarn: out of memory loading " + in + "\n");
}

// Names in the test folder, so a test can tell that no temporary was left behind.
std::vector<std::string> Listing(const std::filesystem::path& ADir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(ADir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// About 390 KB of text; written back with a file-size limit of 64 KiB the write fails partway.
std::string LargeText() {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Every writer the command saves with, on a disk that fills up partway: 30 KB of lines make each
// output larger than a file-size limit of 8 KiB.
TEST_F(HostTest, AFailedWriteLeavesNoPartialFileAndSaysWhichFileAndWhy) {
  std::string in = (Dir / "big.txt").string();
  quarn::WriteFileBytes(in, LargeText().substr(0, 30000));
  for (const char* name : {"out.txt", "out.docx", "out.rtf", "out.pdf"}) {
    const std::string out = (Dir / name).string();
    Result r = RunHost("convert '" + in + "' '" + out + "'", "ulimit -f 8; ");
    EXPECT_EQ(r.Status, 1) << name << ": " << r.Out;
    EXPECT_EQ(r.Out, "quarn: convert: Cannot write file \"" + out + "\": File too large\n") << name;
    EXPECT_EQ(Listing(Dir), std::vector<std::string>{"big.txt"}) << name;

    // An existing output stays as it was.
    quarn::WriteFileBytes(out, "old contents");
    r = RunHost("convert '" + in + "' '" + out + "'", "ulimit -f 8; ");
    EXPECT_EQ(r.Status, 1) << name << ": " << r.Out;
    EXPECT_EQ(quarn::ReadFileBytes(out), "old contents") << name;
    EXPECT_EQ(Listing(Dir), (std::vector<std::string>{"big.txt", name})) << name;
    std::filesystem::remove(out);
  }
}

TEST_F(HostTest, ConvertingOntoItselfWithAFailingWriteKeepsTheInput) {
  std::string self = (Dir / "self.txt").string();
  const std::string text = LargeText();
  quarn::WriteFileBytes(self, text);
  Result r = RunHost("convert '" + self + "' '" + self + "'", "ulimit -f 64; ");
  EXPECT_EQ(r.Status, 1) << r.Out;
  // Refused before any work: the output would replace the input.
  EXPECT_NE(r.Out.find("is the input file"), std::string::npos) << r.Out;
  EXPECT_EQ(quarn::ReadFileBytes(self), text);
  EXPECT_EQ(Listing(Dir), std::vector<std::string>{"self.txt"});
}

// The output may not be the input under any name: the input would be replaced by its own
// conversion. Nothing is written and the input stays as it was.
TEST_F(HostTest, AnOutputThatIsTheInputIsRefused) {
  const std::string self = (Dir / "self.txt").string();
  quarn::WriteFileBytes(self, "one\ntwo\n");
  std::filesystem::create_symlink("self.txt", Dir / "link.txt");
  std::filesystem::create_hard_link(self, Dir / "hard.txt");
  std::filesystem::create_directories(Dir / "sub");
  for (const std::string& out : {self, (Dir / "link.txt").string(), (Dir / "hard.txt").string(),
                                 (Dir / "sub" / ".." / "self.txt").string()}) {
    for (const std::string& cmd :
         {std::string("convert"), std::string("encrypt --password p"), std::string("decrypt --password p")}) {
      Result r = RunHost(cmd + " '" + self + "' '" + out + "'");
      EXPECT_EQ(r.Status, 1) << cmd << " " << out << ": " << r.Out;
      EXPECT_NE(r.Out.find("OUT \"" + out + "\" is the input file"), std::string::npos) << r.Out;
    }
  }
  EXPECT_EQ(quarn::ReadFileBytes(self), "one\ntwo\n");
  EXPECT_EQ(Listing(Dir), (std::vector<std::string>{"hard.txt", "link.txt", "self.txt", "sub"}));
}

TEST_F(HostTest, AnUnknownOptionIsNamed) {
  for (const char* cmd :
       {"convert a.txt b.txt --frob", "render a.txt out --dpi 96 --frob", "info --frob a.txt"}) {
    Result r = RunHost(cmd);
    EXPECT_EQ(r.Status, 2) << cmd;
    EXPECT_EQ(r.Out.substr(0, r.Out.find('\n')), std::string("quarn: ") +
                                                     std::string(cmd).substr(0, std::string(cmd).find(' ')) +
                                                     ": unknown option --frob")
        << r.Out;
  }
}

// A file named as a package that holds no package says so, whatever it holds instead; one whose
// first bytes name another type says which.
TEST_F(HostTest, ADocxThatIsNoPackageSaysSo) {
  for (const char* content : {"", "plain text, no archive\n", "{\\rtf1 hello}"}) {
    const std::string in = (Dir / "doc.docx").string();
    quarn::WriteFileBytes(in, content);
    for (const std::string& cmd :
         {"info '" + in + "'", "convert '" + in + "' '" + (Dir / "out.txt").string() + "'"}) {
      Result r = RunHost(cmd);
      EXPECT_EQ(r.Status, 1) << cmd;
      const bool rtf = content[0] == '{';
      EXPECT_NE(r.Out.find(rtf ? "doc.docx\" is an RTF document (.rtf)" : ": not a DOCX package"),
                std::string::npos)
          << cmd << ": " << r.Out;
    }
  }
  EXPECT_EQ(Listing(Dir), std::vector<std::string>{"doc.docx"});
}

TEST_F(HostTest, EncryptRefusesWhatIsNoPackage) {
  const std::string txt = (Dir / "notes.txt").string(), zip = (Dir / "other.docx").string();
  quarn::WriteFileBytes(txt, "just text\n");
  // A ZIP archive without the package's content types is no package either.
  ASSERT_EQ(
      std::system(
          ("cd '" + Dir.string() + "' && cp notes.txt a.xml && zip -q other.docx a.xml && rm a.xml").c_str()),
      0);
  for (const std::string& in : {txt, zip}) {
    Result r = RunHost("encrypt '" + in + "' '" + (Dir / "out.docx").string() + "' --password p");
    EXPECT_EQ(r.Status, 1) << r.Out;
    EXPECT_NE(r.Out.find("is not an OPC package"), std::string::npos) << r.Out;
  }
  EXPECT_EQ(Listing(Dir), (std::vector<std::string>{"notes.txt", "other.docx"}));
}

TEST_F(HostTest, AReplacedOutputKeepsItsPermissionsAndALinkStaysALink) {
  std::string out = (Dir / "out.txt").string();
  quarn::WriteFileBytes(out, "old");
  std::filesystem::permissions(out, std::filesystem::perms(0640));
  Result r = RunHost("convert '" + In("roundtrip_utf8.txt") + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(quarn::ReadFileBytes(out), quarn::ReadFileBytes(In("roundtrip_utf8.txt")));
  EXPECT_EQ(std::filesystem::status(out).permissions(), std::filesystem::perms(0640));

  // Writing to a symbolic link replaces the file it points to.
  std::filesystem::create_symlink("out.txt", Dir / "link.txt");
  quarn::WriteFileBytes((Dir / "in.txt").string(), "via link\n");
  r = RunHost("convert '" + (Dir / "in.txt").string() + "' '" + (Dir / "link.txt").string() + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.txt"));
  EXPECT_EQ(quarn::ReadFileBytes(out), "\xEF\xBB\xBFvia link\r\n");
  EXPECT_EQ(Listing(Dir), (std::vector<std::string>{"in.txt", "link.txt", "out.txt"}));
}

TEST_F(HostTest, HelpListsTheCommandsAndVersionPrintsIt) {
  Result r = RunHost("--help");
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("convert IN OUT"), std::string::npos);
  EXPECT_NE(r.Out.find("info FILE"), std::string::npos);
  r = RunHost("--version");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out.rfind("quarn ", 0), 0u);
}

}  // namespace

namespace {

// A render that cannot write its pages (a full disk; here a file-size limit) says which page and
// why, in its own words, and leaves neither pages nor the folder it made.
TEST_F(HostTest, ARenderThatCannotWriteLeavesNoFolderItMade) {
  const std::string in = (Dir / "in.txt").string();
  quarn::WriteFileBytes(in, "A page of text\nand a second line\n");
  const std::string out = (Dir / "made" / "pages").string();
  Result r = RunHost("render '" + in + "' '" + out + "'", "ulimit -f 1; ");
  EXPECT_EQ(r.Status, 1) << r.Out;
  EXPECT_EQ(r.Out, "quarn: render: Cannot write file \"" + out + "/page-0001.png\": File too large\n");
  EXPECT_EQ(Listing(Dir), std::vector<std::string>{"in.txt"});

  // Without the limit the same run writes its page.
  r = RunHost("render '" + in + "' '" + out + "'");
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_TRUE(std::filesystem::exists(out + "/page-0001.png"));
}

// Pages go in place together once all are written: a run that fails on its second page leaves the
// pages of an earlier run as they were (the first one included) and none of its temporaries.
TEST_F(HostTest, ARenderThatFailsHalfwayKeepsTheEarlierPages) {
  const std::string in = (Dir / "in.rtf").string();
  std::string text;
  for (int i = 0; i < 200; ++i) text += "a line of words to fill the second page ";
  // A near-empty first page makes a small picture, the full second page one past the limit.
  quarn::WriteFileBytes(in, "{\\rtf1 x\\par\\page " + text + "\\par}");
  const std::string out = (Dir / "pages").string();
  std::filesystem::create_directories(out);
  quarn::WriteFileBytes(out + "/page-0001.png", "earlier 1");
  quarn::WriteFileBytes(out + "/page-0002.png", "earlier 2");
  Result r = RunHost("render '" + in + "' '" + out + "'", "ulimit -f 32; ");
  EXPECT_EQ(r.Status, 1) << r.Out;
  EXPECT_EQ(r.Out, "quarn: render: Cannot write file \"" + out + "/page-0002.png\": File too large\n");
  EXPECT_EQ(quarn::ReadFileBytes(out + "/page-0001.png"), "earlier 1");
  EXPECT_EQ(quarn::ReadFileBytes(out + "/page-0002.png"), "earlier 2");
  EXPECT_EQ(Listing(out), (std::vector<std::string>{"page-0001.png", "page-0002.png"}));

  r = RunHost("render '" + in + "' '" + out + "'");
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(quarn::ReadFileBytes(out + "/page-0001.png").substr(1, 3), "PNG");
  EXPECT_EQ(quarn::ReadFileBytes(out + "/page-0002.png").substr(1, 3), "PNG");
}

// A conversion loads no library it does not use: those of compound files (with GLib's object and
// I/O libraries), of cryptography, of TIFF pictures, of QR codes and of drawing (cairo and the X
// client libraries) come when a file or a command needs them. The loader names every library it maps
// (LD_DEBUG=files); the password-protected package, a compound file, shows the check sees a library loaded
// later.
TEST_F(HostTest, AConversionLoadsOnlyTheLibrariesItUses) {
  const std::string pdf = (Dir / "out.pdf").string();
  const std::string plain = TestDataPath("docx/crypto/plain.docx");
  Result r = RunHost("convert '" + plain + "' '" + pdf + "'", "LD_DEBUG=files ");
  ASSERT_NE(r.Out.find("file=libc.so.6"), std::string::npos) << r.Out.substr(0, 2000);
  for (const char* lib : {"file=libgsf-1.so", "file=libgobject-2.0.so", "file=libgio-2.0.so",
                          "file=libtiff.so", "file=libZXing.so", "file=libcrypto.so"}) {
    EXPECT_EQ(r.Out.find(lib), std::string::npos) << lib;
  }
  const std::string sealed = TestDataPath("docx/crypto/standard_aes256.docx");
  r = RunHost("convert '" + sealed + "' '" + pdf + "' --password Quarn-secret", "LD_DEBUG=files ");
  EXPECT_NE(r.Out.find("file=libgsf-1.so"), std::string::npos) << r.Out.substr(0, 2000);
  EXPECT_NE(r.Out.find("file=libcrypto.so"), std::string::npos) << r.Out.substr(0, 2000);
}

}  // namespace
