// Every writer puts its file on disk the same way: a read-only target is refused with one message
// and kept, a full disk is an error that leaves the target as it was and no temporary, and a
// replaced file keeps its permissions. Checked through each writer's own file save and through the
// converter component.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "model/document/seams.h"
#include "convert/converter.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// A file-size limit makes writes fail as a full disk does.
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t ABytes) {
    ::getrlimit(RLIMIT_FSIZE, &Old);
    Previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Old;
    limit.rlim_cur = ABytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, Previous);
  }
  rlimit Old{};
  void (*Previous)(int) = nullptr;
};

struct OutputWritersTest : ::testing::Test {
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("quarn_writers_" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    UString text;
    for (int i = 0; i < 400; ++i)
      text += u"A line of the document that makes every output larger than the limit\r\n";
    Conv.Editor()->SetFileText(text);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The ways a file of each extension is saved: the registered writer's own file save and the
  // converter's.
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> Savers() {
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> savers;
    for (const char* ext : {".docx", ".rtf", ".html", ".pdf", ".txt"}) {
      const TQuarnFileType type = QuarnFileTypeOfName(Utf8ToUtf16(ext));
      if (type != aftTXT)
        savers.emplace_back(std::string("writer") + ext, [this, type](const std::string& AFile) {
          QuarnCreateWriter(type, Conv.Editor())->SaveToFile(Utf8ToUtf16(AFile));
        });
      savers.emplace_back(std::string("converter") + ext,
                          [this](const std::string& AFile) { Conv.SaveToFile(Utf8ToUtf16(AFile)); });
    }
    return savers;
  }
  fs::path Dir;
  TPelmira Conv{nullptr};
};

TEST_F(OutputWritersTest, AReadOnlyTargetIsRefusedTheSameWayByEveryWriter) {
  for (auto& [name, save] : Savers()) {
    const std::string file = (Dir / name).string();
    WriteFileBytes(file, "kept");
    ::chmod(file.c_str(), 0444);
    try {
      save(file);
      ADD_FAILURE() << name << ": a read-only file was replaced";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + file + "\": Permission denied") << name;
    }
    EXPECT_EQ(ReadFileBytes(file), "kept") << name;
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
    fs::remove(file);
  }
}

TEST_F(OutputWritersTest, AFullDiskIsAnErrorThatKeepsTheTargetAndLeavesNoTemporary) {
  for (auto& [name, save] : Savers()) {
    const std::string file = (Dir / name).string();
    WriteFileBytes(file, "previous");
    {
      FileSizeLimit limit(2048);
      EXPECT_ANY_THROW(save(file)) << name;
    }
    EXPECT_EQ(ReadFileBytes(file), "previous") << name;
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
    fs::remove(file);
  }
}

TEST_F(OutputWritersTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  const mode_t old = ::umask(022);
  for (auto& [name, save] : Savers()) {
    const std::string file = (Dir / name).string();
    WriteFileBytes(file, "previous");
    ::chmod(file.c_str(), 0604);
    save(file);
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u) << name;
    EXPECT_NE(ReadFileBytes(file), "previous") << name;
    fs::remove(file);
    save(file);
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << name;
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
    fs::remove(file);
  }
  ::umask(old);
}

}  // namespace
}  // namespace quarn
