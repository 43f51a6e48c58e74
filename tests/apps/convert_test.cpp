// The command-line host: convert and info on plain text, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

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

Result RunHost(const std::string& AArgs) {
  Result r;
  std::string cmd = "'" + HostPath() + "' " + AArgs + " 2>&1";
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

TEST_F(HostTest, InfoCountsParagraphsTablesAndRuns) {
  Result r = RunHost("info '" + In("roundtrip_utf8.txt") + "'");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(r.Out, "paragraphs: 9\ntables: 0\nruns: 9\n");
}

TEST_F(HostTest, ErrorsAreReportedWithAFailingStatus) {
  struct Case {
    std::string Args;
    int Status;
    const char* Message;
  } cases[] = {
      {"convert '" + (Dir / "missing.txt").string() + "' x.txt", 1, "Cannot open file"},
      {"convert a.docx b.txt", 1, "Do not know how to read file type \".DOCX\""},
      {"convert '" + In("roundtrip_utf8.txt") + "' '" + (Dir / "out.xyz").string() + "'", 1,
       "Do not know how to write file type \".XYZ\""},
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
