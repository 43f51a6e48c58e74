// Every writer puts its file on disk the same way: a read-only target is refused with one message
// and kept, a full disk is an error that leaves the target as it was and no temporary, and a
// replaced file keeps its permissions. Checked through each writer's own file save, through the
// converter component and through the library's other file saves (bytes, memory streams, string
// lists, XML documents).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "editor/log_editor.h"
#include "editor/format_registry.h"
#include "model/document/seams.h"
#include "convert/converter.h"
#include "support/scratch_dir.h"
#include "xml/simple_dom.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct OutputWritersTest : ::testing::Test {
  void SetUp() override {
    UString text;
    for (int i = 0; i < 400; ++i)
      text += u"A line of the document that makes every output larger than the limit\r\n";
    Conv.Editor()->SetFileText(text);
  }
  std::vector<std::string> Listing() const { return Scratch.Listing(); }
  // The ways a file of each extension is saved: the registered writer's own file save and the
  // converter's.
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> Savers() {
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> savers;
    for (const char* ext : {".docx", ".rtf", ".html", ".pdf", ".txt"}) {
      const TQuarnFileType type = QuarnFileTypeOfName(Utf8ToUtf16(ext));
      if (type != aftTXT)
        savers.emplace_back(std::string("writer") + ext, [this, type](const std::string& AFile) {
          QuarnCreateWriter(type, *Conv.Editor())->SaveToFile(Utf8ToUtf16(AFile));
        });
      savers.emplace_back(std::string("converter") + ext,
                          [this](const std::string& AFile) { Conv.SaveToFile(Utf8ToUtf16(AFile)); });
    }
    const std::string text = S(Conv.Editor()->GetFileText());
    savers.emplace_back("bytes", [text](const std::string& AFile) { WriteFileBytes(AFile, text); });
    savers.emplace_back("memory stream", [text](const std::string& AFile) {
      TMemoryStream m;
      m.WriteBuffer(std::string_view(text));
      m.SaveToFile(AFile);
    });
    savers.emplace_back("string list", [text](const std::string& AFile) {
      TStringList lines;
      lines.SetText(Utf8ToUtf16(text));
      lines.SaveToFile(AFile);
    });
    savers.emplace_back("XML document", [text](const std::string& AFile) {
      TKivSimpleDOM dom;
      dom.Root()->AddChild(u"doc")->SetContent(Utf8ToUtf16(text));
      dom.SaveToFile(AFile);
    });
    return savers;
  }
  test::TScratchDir Scratch{"quarn_writers"};
  const fs::path Dir = Scratch.Path();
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
      test::TFileSizeLimit limit(2048);
      // The message names the file and the system's reason, whichever way the file was saved.
      try {
        save(file);
        ADD_FAILURE() << name << ": a write past the limit succeeded";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + file + "\": " + std::strerror(EFBIG))
            << name;
      }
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
    EXPECT_EQ(test::FileMode(file), 0604u) << name;
    EXPECT_NE(ReadFileBytes(file), "previous") << name;
    fs::remove(file);
    save(file);
    EXPECT_EQ(test::FileMode(file), 0644u) << name;
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
    fs::remove(file);
  }
  ::umask(old);
}

}  // namespace
}  // namespace quarn
