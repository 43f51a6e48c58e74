// convert --to EXT --outdir DIR FILE...: many documents in one command, converted by long-lived
// worker processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/streams.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

namespace batch_test {

using quarn::test::RunCommand;
using quarn::test::TCommandResult;
using quarn::test::TScratchDir;

std::string Host() {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "apps" / "quarn" / "quarn").string();
}

// The host run in AFolder (so inputs are named as a user types them), standard error included.
TCommandResult RunIn(const std::filesystem::path& AFolder, const std::string& AArgs) {
  return RunCommand("cd '" + AFolder.string() + "' && '" + Host() + "' " + AArgs + " 2>&1");
}

std::vector<std::string> Names(const std::filesystem::path& AFolder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(AFolder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct BatchConvertTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(Host())) << "build the quarn_cli target first: " << Host();
    quarn::WriteFileBytes(Scratch.File("alpha.txt"), "alpha words\n");
    quarn::WriteFileBytes(Scratch.File("beta.rtf"), "{\\rtf1\\ansi beta words\\par}");
    // Named as a package, holding none.
    quarn::WriteFileBytes(Scratch.File("broken.docx"), "this is not a zip archive");
  }
  TScratchDir Scratch{"quarn_batch"};
};

TEST_F(BatchConvertTest, OneBrokenFileIsNamedAndTheOthersAreConverted) {
  const TCommandResult r =
      RunIn(Scratch.Path(), "convert --to pdf --outdir out -j 2 alpha.txt broken.docx beta.rtf");
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("quarn: convert: broken.docx: "), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("alpha.txt"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("1 of 3 files failed"), std::string::npos) << r.Output;
  // The outputs of the good files, complete; nothing of the broken one, no temporary left.
  EXPECT_EQ(Names(Scratch.Path() / "out"), (std::vector<std::string>{"alpha.pdf", "beta.pdf"}));
  EXPECT_NE(RunCommand("pdftotext '" + Scratch.File("out/alpha.pdf") + "' -").Output.find("alpha words"),
            std::string::npos);
  EXPECT_NE(RunCommand("pdftotext '" + Scratch.File("out/beta.pdf") + "' -").Output.find("beta words"),
            std::string::npos);
  // The inputs are as they were.
  EXPECT_EQ(quarn::ReadFileBytes(Scratch.File("alpha.txt")), "alpha words\n");
  EXPECT_EQ(Scratch.Listing(), (std::vector<std::string>{"alpha.txt", "beta.rtf", "broken.docx", "out"}));
}

TEST_F(BatchConvertTest, AllGoodFilesSucceedInOtherFormats) {
  const TCommandResult r = RunIn(Scratch.Path(), "convert alpha.txt beta.rtf --to txt --outdir 'out dir'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(quarn::ReadFileBytes(Scratch.File("out dir/beta.txt")),
            "\xEF\xBB\xBF"
            "beta words\r\n");
  const TCommandResult html = RunIn(Scratch.Path(), "convert -j1 --to html --outdir h beta.rtf");
  EXPECT_EQ(html.Status, 0) << html.Output;
  EXPECT_NE(quarn::ReadFileBytes(Scratch.File("h/beta.html")).find("beta words"), std::string::npos);
}

TEST_F(BatchConvertTest, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
  // alpha.txt to ./alpha.txt is the input itself; beta.rtf goes on.
  const TCommandResult r = RunIn(Scratch.Path(), "convert --to txt alpha.txt beta.rtf");
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("alpha.txt: "), std::string::npos) << r.Output;
  EXPECT_EQ(quarn::ReadFileBytes(Scratch.File("alpha.txt")), "alpha words\n");
  EXPECT_TRUE(std::filesystem::exists(Scratch.File("beta.txt")));
}

TEST_F(BatchConvertTest, UnusableRequestsConvertNothing) {
  std::filesystem::create_directories(Scratch.Path() / "sub");
  quarn::WriteFileBytes(Scratch.File("sub/alpha.rtf"), "{\\rtf1 other}");
  const struct {
    const char* Args;
    const char* Message;
  } cases[] = {
      {"convert --to pdf --outdir out alpha.txt sub/alpha.rtf", "would both be written to \"out/alpha.pdf\""},
      {"convert --to pdf --outdir out", "no input files"},
      {"convert --to xyz --outdir out alpha.txt", "Do not know how to write file type \".XYZ\""},
      {"convert --to .pdf --outdir out alpha.txt", "without a dot"},
      {"convert --outdir out alpha.txt", "need --to EXT"},
      {"convert --to pdf -j 0 --outdir out alpha.txt", "-j takes a number of workers from 1 to 1024"},
      {"convert --to pdf -j many --outdir out alpha.txt", "-j takes a number"},
      {"render --outdir out alpha.txt", "unknown option --outdir"},
  };
  for (const auto& c : cases) {
    const TCommandResult r = RunIn(Scratch.Path(), c.Args);
    EXPECT_EQ(r.Status, 2) << c.Args << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << "\n" << r.Output;
    EXPECT_FALSE(std::filesystem::exists(Scratch.Path() / "out")) << c.Args;
  }
}

// A worker that dies while it converts a file costs that file alone: it is named, tried once more
// in a new worker, and converted when that one succeeds; a file that kills its second worker too
// fails as any other, and leaves nothing behind. Workers here die when handed their N-th file.
TEST_F(BatchConvertTest, AWorkerThatDiesCostsOnlyItsFileWhichIsTriedOnceMore) {
  quarn::WriteFileBytes(Scratch.File("gamma.txt"), "gamma words\n");
  const char* kFiles = " alpha.txt beta.rtf gamma.txt";
  // One worker dying at its second file: alpha, then beta kills it; a new worker converts beta,
  // then gamma kills it; a third converts gamma.
  auto dyingAt = [&](int AFile, const char* AArgs) {
    return RunCommand("cd '" + Scratch.Path().string() +
                      "' && QUARN_BATCH_WORKER_DIES_AT=" + std::to_string(AFile) + " '" + Host() +
                      "' convert --to pdf --outdir out " + AArgs + kFiles + " 2>&1");
  };
  TCommandResult r = dyingAt(2, "-j 1");
  EXPECT_EQ(r.Status, 0) << r.Output;
  for (const char* file : {"beta.rtf", "gamma.txt"})
    EXPECT_NE(r.Output.find(std::string("quarn: convert: ") + file +
                            ": the conversion was stopped by signal 9; trying it again in a new worker\n"),
              std::string::npos)
        << r.Output;
  EXPECT_EQ(r.Output.find("alpha.txt"), std::string::npos) << r.Output;
  EXPECT_EQ(Names(Scratch.Path() / "out"), (std::vector<std::string>{"alpha.pdf", "beta.pdf", "gamma.pdf"}));
  EXPECT_NE(RunCommand("pdftotext '" + Scratch.File("out/gamma.pdf") + "' -").Output.find("gamma words"),
            std::string::npos);

  // Every worker dying at its first file: each file is tried twice and fails; the batch ends.
  std::filesystem::remove_all(Scratch.Path() / "out");
  r = dyingAt(1, "-j 2");
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("quarn: convert: beta.rtf: the conversion was stopped by signal 9\n"),
            std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("3 of 3 files failed"), std::string::npos) << r.Output;
  EXPECT_TRUE(Names(Scratch.Path() / "out").empty());
}

// A worker converts many files one after another: what one file sets (hidden text shown, a
// password) holds for every file of the batch, and a failure does not end the worker's run.
TEST_F(BatchConvertTest, OneWorkerConvertsEveryFileWithTheBatchOptions) {
  quarn::WriteFileBytes(Scratch.File("gamma.rtf"), "{\\rtf1\\ansi shown {\\v hidden} words\\par}");
  const TCommandResult r =
      RunIn(Scratch.Path(),
            "convert --to txt --outdir out -j 1 --show-hidden gamma.rtf broken.docx beta.rtf alpha.txt");
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("quarn: convert: broken.docx: "), std::string::npos) << r.Output;
  EXPECT_EQ(Names(Scratch.Path() / "out"), (std::vector<std::string>{"alpha.txt", "beta.txt", "gamma.txt"}));
  EXPECT_NE(quarn::ReadFileBytes(Scratch.File("out/gamma.txt")).find("hidden"), std::string::npos);
  EXPECT_NE(quarn::ReadFileBytes(Scratch.File("out/alpha.txt")).find("alpha words"), std::string::npos);
}

}  // namespace batch_test

}  // namespace
