// The command-line host reads Word 97-2003 and ODT files and refuses to write them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/streams.h"
#include "support/doc_text.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

struct DocOdtCliTest : ::testing::Test {
  void SetUp() override {
    Host = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "quarn" / "quarn";
    ASSERT_TRUE(fs::exists(Host)) << "build the quarn_cli target first: " << Host;
    Dir = fs::temp_directory_path() / ("quarn_doc_cli_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Runs the host; returns its exit status and leaves its standard error in Err.
  int Run(const std::string& AArgs) {
    std::string err = (Dir / "stderr").string();
    int st = std::system(("'" + Host.string() + "' " + AArgs + " 2>'" + err + "' >/dev/null").c_str());
    Err = quarn::ReadFileBytes(err);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string Q(const fs::path& APath) { return "'" + APath.string() + "'"; }

  fs::path Host, Dir;
  std::string Err;
};

TEST_F(DocOdtCliTest, ConvertReadsBothFormatsToText) {
  struct Case {
    const char* In;
    const char* Reference;
  } cases[] = {{"doc/structure.doc", "odt/structure.etree.txt"},
               {"odt/structure.odt", "odt/structure.etree.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    fs::path out = Dir / "out.txt";
    ASSERT_EQ(Run("convert " + Q(TestDataPath(c.In)) + " " + Q(out)), 0) << Err;
    std::string text = quarn::ReadFileBytes(out.string());
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(quarn::testing_support::NormalizeSpace(text.substr(3)),
              quarn::testing_support::NormalizeSpace(ReadTestFile(TestDataPath(c.Reference))));
  }
}

TEST_F(DocOdtCliTest, WritingEitherFormatIsRefusedBeforeAFileIsMade) {
  for (const char* ext : {"doc", "odt"}) {
    fs::path out = Dir / (std::string("out.") + ext);
    EXPECT_EQ(Run("convert " + Q(TestDataPath("doc/formats.doc")) + " " + Q(out)), 1);
    EXPECT_NE(Err.find("Do not know how to write file type"), std::string::npos) << Err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(DocOdtCliTest, FilesOfTheWrongKindFailWithTheirMessages) {
  fs::path text = Dir / "text.doc", zip = Dir / "zip.doc", odt = Dir / "bad.odt", out = Dir / "out.txt";
  quarn::WriteFileBytes(text.string(), "just text");
  fs::copy_file(TestDataPath("odt/formats.odt"), zip);
  quarn::WriteFileBytes(odt.string(), quarn::ReadFileBytes(TestDataPath("doc/formats.doc")));
  EXPECT_EQ(Run("convert " + Q(text) + " " + Q(out)), 1);
  EXPECT_EQ(Err, "quarn: convert: Can not open file: " + text.string() + "\n");
  EXPECT_EQ(Run("convert " + Q(zip) + " " + Q(out)), 1);
  EXPECT_EQ(Err, "quarn: convert: \"" + zip.string() +
                     "\" is an OpenDocument text (.odt), not what its extension \".doc\" says; give it the "
                     "extension of its type\n");
  EXPECT_EQ(Run("convert " + Q(odt) + " " + Q(out)), 1);
  EXPECT_FALSE(Err.empty());
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
