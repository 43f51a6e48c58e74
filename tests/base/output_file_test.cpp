#include "base/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "support/scratch_dir.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct OutputFileTest : ::testing::Test {
  std::string Path(const char* AName) const { return Scratch.File(AName); }
  std::vector<std::string> Listing() const { return Scratch.Listing(); }
  static void Write(const std::string& AFile, std::string_view AText, const std::string& AInput = {}) {
    TQuarnOutputFile out(AFile, AInput);
    out.Stream().WriteBuffer(AText);
    out.Commit();
  }
  test::TScratchDir Scratch{"quarn_output"};
  const fs::path Dir = Scratch.Path();
};

TEST_F(OutputFileTest, ANewFileGetsTheUmasksModeAndAReplacedFileKeepsItsOwn) {
  const mode_t old = ::umask(027);
  Write(Path("new.txt"), "one");
  ::umask(old);
  EXPECT_EQ(ReadFileBytes(Path("new.txt")), "one");
  EXPECT_EQ(test::FileMode(Path("new.txt")), 0640u);

  for (mode_t mode : {0600u, 0644u, 0755u, 0664u}) {
    WriteFileBytes(Path("kept.sh"), "old");
    ASSERT_EQ(::chmod(Path("kept.sh").c_str(), mode), 0);
    Write(Path("kept.sh"), "new");
    EXPECT_EQ(ReadFileBytes(Path("kept.sh")), "new");
    EXPECT_EQ(test::FileMode(Path("kept.sh")), mode);
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"kept.sh", "new.txt"}));
}

TEST_F(OutputFileTest, AnAbandonedOrFailedOutputLeavesTheTargetAndNoTemporary) {
  WriteFileBytes(Path("doc.txt"), "previous");
  {
    TQuarnOutputFile out(Path("doc.txt"));
    out.Stream().WriteBuffer(std::string_view("half"));
    // No commit: the writer gave up.
  }
  EXPECT_THROW(
      {
        TQuarnOutputFile out(Path("doc.txt"));
        out.Stream().WriteBuffer(std::string_view("half"));
        throw EWriteError("the writer failed");
      },
      EWriteError);
  // A new target that never completes is never made.
  { TQuarnOutputFile out(Path("never.txt")); }
  EXPECT_EQ(ReadFileBytes(Path("doc.txt")), "previous");
  EXPECT_EQ(Listing(), std::vector<std::string>{"doc.txt"});
}

TEST_F(OutputFileTest, AReadOnlyFileAFolderAndTheInputAreRefusedBeforeAnythingIsWritten) {
  WriteFileBytes(Path("locked.txt"), "keep");
  ASSERT_EQ(::chmod(Path("locked.txt").c_str(), 0444), 0);
  try {
    TQuarnOutputFile out(Path("locked.txt"));
    FAIL() << "a read-only file was accepted";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + Path("locked.txt") + "\": Permission denied");
  }
  EXPECT_THROW(TQuarnOutputFile out(Dir.string()), EFCreateError);
  EXPECT_THROW(TQuarnOutputFile out(Path("sub/")), EFCreateError);

  // The input under its own name, a symbolic link to it and a hard link to it.
  WriteFileBytes(Path("in.txt"), "input");
  fs::create_symlink(Path("in.txt"), Path("link.txt"));
  fs::create_hard_link(Path("in.txt"), Path("hard.txt"));
  for (const char* name : {"in.txt", "link.txt", "hard.txt"}) {
    try {
      Write(Path(name), "lost", Path("in.txt"));
      FAIL() << name << " replaced the input";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + Path(name) + "\": it is the input file");
    }
  }
  EXPECT_EQ(ReadFileBytes(Path("in.txt")), "input");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"hard.txt", "in.txt", "link.txt", "locked.txt"}));
}

TEST_F(OutputFileTest, ASymbolicLinkHasTheFileItPointsToReplaced) {
  fs::create_directories(Dir / "real");
  WriteFileBytes(Path("real/doc.txt"), "old");
  fs::create_symlink(Dir / "real" / "doc.txt", Dir / "link.txt");
  Write(Path("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Dir / "link.txt"));
  EXPECT_EQ(ReadFileBytes(Path("real/doc.txt")), "new");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"link.txt", "real"}));
}

// A link another user planted in a sticky folder everyone may write (as /tmp is) is not followed:
// the output would replace the file of this user's that it names. The same link belonging to this
// user, or in a folder that is not shared, is followed.
TEST_F(OutputFileTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  fs::create_directories(Dir / "shared");
  ASSERT_EQ(::chmod((Dir / "shared").c_str(), 01777), 0);
  WriteFileBytes(Path("precious.txt"), "mine");
  fs::create_symlink(Dir / "precious.txt", Dir / "shared" / "report.pdf");
  const std::string link = Path("shared/report.pdf");
  constexpr uid_t kOther = 65534;
  if (::lchown(link.c_str(), kOther, kOther) != 0 || ::geteuid() == kOther)
    GTEST_SKIP() << "giving a link to another user needs the superuser";
  try {
    Write(link, "overwritten");
    ADD_FAILURE() << "the planted link was followed";
  } catch (const EFCreateError& e) {
    EXPECT_NE(std::string(e.what()).find("is a symbolic link another user made"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find(link), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(Path("precious.txt")), "mine");
  EXPECT_EQ(Scratch.Listing(), (std::vector<std::string>{"precious.txt", "shared"}));
  EXPECT_EQ(fs::directory_iterator(Dir / "shared")->path().filename(), "report.pdf");

  // Not shared (no sticky bit), or the link is the user's own: followed as before.
  ASSERT_EQ(::chmod((Dir / "shared").c_str(), 0777), 0);
  Write(link, "two");
  EXPECT_EQ(ReadFileBytes(Path("precious.txt")), "two");
  ASSERT_EQ(::chmod((Dir / "shared").c_str(), 01777), 0);
  ASSERT_EQ(::lchown(link.c_str(), ::geteuid(), ::getegid()), 0);
  Write(link, "three");
  EXPECT_EQ(ReadFileBytes(Path("precious.txt")), "three");
}

TEST_F(OutputFileTest, ManyWritersInOneFolderNeverMeet) {
  constexpr int kThreads = 12, kRounds = 25;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        try {
          // Each writer's own target, and one target all of them replace.
          Write(Path(("own" + std::to_string(t) + ".txt").c_str()), std::string(1000 + t, char('a' + t)));
          Write(Path("shared.txt"), std::string(5000, char('a' + t)));
        } catch (...) {
          ++failures;
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<std::string> expected{"shared.txt"};
  for (int t = 0; t < kThreads; ++t) expected.push_back("own" + std::to_string(t) + ".txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(), expected);
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(ReadFileBytes(Path(("own" + std::to_string(t) + ".txt").c_str())),
              std::string(1000 + t, char('a' + t)));
  // The shared target is one writer's whole file, never a mixture.
  const std::string shared = ReadFileBytes(Path("shared.txt"));
  ASSERT_EQ(shared.size(), 5000u);
  EXPECT_EQ(shared, std::string(5000, shared[0]));
}

TEST_F(OutputFileTest, AFullDiskIsAnErrorEvenWhenTheWriterIgnoredIt) {
  WriteFileBytes(Path("big.bin"), "previous");
  const std::string block(1 << 16, 'x');
  {
    test::TFileSizeLimit limit(1 << 15);
    // The writer learns of the failure at once, through WriteBuffer or Write alike, with the
    // target's name and the system's reason.
    for (const bool buffer : {true, false}) {
      try {
        TQuarnOutputFile out(Path("big.bin"));
        if (buffer)
          out.Stream().WriteBuffer(std::string_view(block));
        else
          out.Stream().Write(block.data(), static_cast<int64_t>(block.size()));
        ADD_FAILURE() << "a write past the limit succeeded";
      } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + Path("big.bin") + "\": File too large");
      }
    }
    // One that swallows the failure (a library that goes on) learns of it at Commit.
    TQuarnOutputFile out(Path("big.bin"));
    try {
      out.Stream().Write(block.data(), static_cast<int64_t>(block.size()));
    } catch (const EWriteError&) {}
    try {
      out.Commit();
      ADD_FAILURE() << "a truncated file was committed";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + Path("big.bin") + "\": File too large");
    }
  }
  EXPECT_EQ(ReadFileBytes(Path("big.bin")), "previous");
  EXPECT_EQ(Listing(), std::vector<std::string>{"big.bin"});
}

TEST_F(OutputFileTest, ALibraryMayWriteTheTemporaryByName) {
  TQuarnOutputFile out(Path("pic.png"));
  ASSERT_FALSE(out.TempName().empty());
  EXPECT_EQ(fs::path(out.TempName()).parent_path(), Dir);
  WriteFileBytes(out.TempName(), "by name");
  out.Commit();
  EXPECT_EQ(ReadFileBytes(Path("pic.png")), "by name");
  EXPECT_EQ(Listing(), std::vector<std::string>{"pic.png"});
}

// A run of files committed as one: each closed after its writing (no open file per output while
// the run goes on), all renamed together; a failure before the renames leaves every earlier file.
TEST_F(OutputFileTest, OutputsCommittedTogetherReplaceAllOrNone) {
  const auto openFiles = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  WriteFileBytes(Path("p1.png"), "old 1");
  WriteFileBytes(Path("p2.png"), "old 2");
  const auto before = openFiles();
  std::vector<std::unique_ptr<TQuarnOutputFile>> outs;
  for (const char* name : {"p1.png", "p2.png", "p3.png"}) {
    outs.push_back(std::make_unique<TQuarnOutputFile>(Path(name)));
    outs.back()->Stream().WriteBuffer(std::string_view(std::string("new ") + name));
    outs.back()->Close();
  }
  EXPECT_EQ(openFiles(), before);
  // Closed outputs still wait: the targets are as they were.
  EXPECT_EQ(ReadFileBytes(Path("p1.png")), "old 1");
  TQuarnOutputFile::CommitAll({outs[0].get(), outs[1].get(), outs[2].get()});
  for (const char* name : {"p1.png", "p2.png", "p3.png"}) {
    EXPECT_EQ(ReadFileBytes(Path(name)), std::string("new ") + name);
  }
  EXPECT_TRUE(outs[2]->Committed());
  EXPECT_EQ(Listing(), (std::vector<std::string>{"p1.png", "p2.png", "p3.png"}));

  // The second output's write failed (a file-size limit) and its writer went on: nothing is
  // renamed, and the error names that output.
  {
    test::TFileSizeLimit limit(1 << 15);
    const std::string block(1 << 16, 'x');
    TQuarnOutputFile first(Path("p1.png")), second(Path("p2.png"));
    first.Stream().WriteBuffer(std::string_view("newer 1"));
    first.Close();
    try {
      second.Stream().Write(block.data(), static_cast<int64_t>(block.size()));
    } catch (const EWriteError&) {}
    try {
      TQuarnOutputFile::CommitAll({&first, &second});
      ADD_FAILURE() << "a truncated file was committed";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + Path("p2.png") + "\": File too large");
    }
    EXPECT_FALSE(first.Committed());
  }
  EXPECT_EQ(ReadFileBytes(Path("p1.png")), "new p1.png");
  EXPECT_EQ(ReadFileBytes(Path("p2.png")), "new p2.png");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"p1.png", "p2.png", "p3.png"}));
}

}  // namespace
}  // namespace quarn
