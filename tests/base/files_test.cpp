// Paths with the native separator and the folder search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "base/string_list.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(UtilsStrings, PathsUseTheNativeSeparator) {
  EXPECT_EQ(FixupPath(u"dir\\sub/file.txt"), u"dir/sub/file.txt");
  EXPECT_EQ(VerifyPath(u"/tmp/x"), u"/tmp/x/");
  EXPECT_EQ(VerifyPath(u"/tmp/x/"), u"/tmp/x/");
  // An empty path stays empty, because a lone separator would name the root folder.
  EXPECT_EQ(VerifyPath(u""), u"");
  EXPECT_EQ(UnixExtractFilename(u"http://host/dir/pic.png?size=2"), u"pic.png");
  EXPECT_EQ(UnixExtractFilename(u"dir/?only"), u"?only");  // a '?' that opens the name stays
  EXPECT_EQ(UnixExtractFilename(u"plain"), u"plain");
}

class SearchFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the fixture's address go into the name to keep runs and fixtures out of each
    // other's folders.
    FRoot = std::filesystem::temp_directory_path() /
            ("quarn_search_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(FRoot / "sub" / "deeper");
    // Each temporary stream closes its file at the end of the statement, so the files exist before
    // the search starts. The folders must come first, as a stream does not create them.
    for (const char* f : {"a.dic", "b.aff", "sub/c.dic", "sub/deeper/d.dic"}) std::ofstream(FRoot / f) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(FRoot); }
  std::filesystem::path FRoot;
};

TEST_F(SearchFilesTest, FlatAndRecursive) {
  UString root = Utf8ToUtf16(FRoot.string());
  TStringList list;
  EXPECT_TRUE(SearchFiles(u"*.dic", root, list, false));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], root + u"/a.dic");

  list.Clear();
  // The separator at the end of the root must not show up twice in the results.
  EXPECT_TRUE(SearchFiles(u"*.dic", root + u"/", list, true));
  ASSERT_EQ(list.Count(), 3);
  // A folder's own matches come before those of its subfolders.
  EXPECT_EQ(list[1], root + u"/sub/c.dic");
  EXPECT_EQ(list[2], root + u"/sub/deeper/d.dic");

  list.Clear();
  EXPECT_FALSE(SearchFiles(u"*.xyz", root, list, true));
  list.Add(u"earlier");  // entries held before count
  // The result tells whether the list holds anything, not whether this search found something.
  EXPECT_TRUE(SearchFiles(u"*.xyz", root, list, true));
  TStringList none;
  EXPECT_FALSE(SearchFiles(u"*", root + u"/missing", none, true));
}

}  // namespace
}  // namespace quarn
