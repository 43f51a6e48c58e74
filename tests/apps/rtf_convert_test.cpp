// The command-line host converts RTF to text and to RTF, and names RTF in its help.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/streams.h"

namespace {

namespace fs = std::filesystem;

struct RtfHost : ::testing::Test {
  fs::path Host = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "quarn" / "quarn";
  fs::path Dir = fs::temp_directory_path() / ("quarn_rtf_host_" + std::to_string(getpid()));
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Host)) << "build the quarn_cli target first: " << Host;
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  int Run(const std::string& AArgs) {
    std::string cmd = "'" + Host.string() + "' " + AArgs + " >'" + (Dir / "log").string() + "' 2>&1";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string P(const char* AName) { return (Dir / AName).string(); }
};

TEST_F(RtfHost, ConvertsRtfToTextAndBackThroughRtf) {
  quarn::WriteFileBytes(
      P("in.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9 \\b bold\\b0\\par \\u1055?\\par}");
  ASSERT_EQ(Run("convert '" + P("in.rtf") + "' '" + P("out.txt") + "'"), 0) << quarn::ReadFileBytes(P("log"));
  EXPECT_EQ(quarn::ReadFileBytes(P("out.txt")),
            "\xEF\xBB\xBF"
            "Caf\xC3\xA9 bold\r\n\xD0\x9F\r\n");
  ASSERT_EQ(Run("convert '" + P("out.txt") + "' '" + P("again.rtf") + "'"), 0)
      << quarn::ReadFileBytes(P("log"));
  ASSERT_EQ(Run("convert '" + P("again.rtf") + "' '" + P("again.txt") + "'"), 0)
      << quarn::ReadFileBytes(P("log"));
  EXPECT_EQ(quarn::ReadFileBytes(P("again.txt")), quarn::ReadFileBytes(P("out.txt")));
}

TEST_F(RtfHost, ReportsAReadErrorWithWhatAndWhereAndWritesNothing) {
  quarn::WriteFileBytes(P("bad.rtf"), "{\\rtf1 open");
  EXPECT_EQ(Run("convert '" + P("bad.rtf") + "' '" + P("out.txt") + "'"), 1);
  EXPECT_NE(quarn::ReadFileBytes(P("log")).find("Error while reading RTF document: the file ends inside a "
                                                "group: it is cut short, or a group is never "
                                                "closed (at byte 11)"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(P("out.txt")));
}

TEST_F(RtfHost, HelpNamesRtf) {
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(quarn::ReadFileBytes(P("log")).find(".rtf"), std::string::npos);
}

}  // namespace
