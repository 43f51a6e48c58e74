// The command-line host's encrypt and decrypt, and password-protected inputs of convert and info.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/streams.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

struct CryptoCliTest : ::testing::Test {
  void SetUp() override {
    Host = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "quarn" / "quarn";
    ASSERT_TRUE(fs::exists(Host)) << "build the quarn_cli target first: " << Host;
    Dir = fs::temp_directory_path() / ("quarn_crypto_cli_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Runs the host; returns its exit status and leaves its standard error in Err.
  int Host_(const std::string& AArgs) {
    std::string err = (Dir / "stderr").string();
    int st = std::system(("'" + Host.string() + "' " + AArgs + " 2>'" + err + "' >/dev/null").c_str());
    Err = quarn::ReadFileBytes(err);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string Path(const char* AName) { return "'" + (Dir / AName).string() + "'"; }

  fs::path Host, Dir;
  std::string Err;
};

}  // namespace

TEST_F(CryptoCliTest, EncryptThenDecryptGivesThePackageBack) {
  std::string plain = TestDataPath("docx/crypto/plain.docx");
  ASSERT_EQ(Host_("encrypt '" + plain + "' " + Path("enc.docx") + " --password 'p w'"), 0) << Err;
  ASSERT_EQ(Host_("decrypt --password 'p w' " + Path("enc.docx") + " " + Path("dec.docx")), 0) << Err;
  EXPECT_EQ(quarn::ReadFileBytes((Dir / "dec.docx").string()), quarn::ReadFileBytes(plain));
}

TEST_F(CryptoCliTest, ConvertAndInfoDecryptBeforeTheReaderOfTheExtension) {
  // A package behind a password: the DOCX reader sees the decrypted package.
  const std::string plain = TestDataPath("docx/crypto/plain.docx");
  ASSERT_EQ(Host_("encrypt '" + plain + "' " + Path("secret.docx") + " --password pw"), 0) << Err;
  EXPECT_EQ(Host_("info " + Path("secret.docx")), 1);
  EXPECT_EQ(Err, "quarn: info: Missing password\n");
  EXPECT_EQ(Host_("convert " + Path("secret.docx") + " " + Path("out.txt") + " --password wrong"), 1);
  EXPECT_EQ(Err, "quarn: convert: Wrong password\n");
  EXPECT_FALSE(fs::exists(Dir / "out.txt"));
  ASSERT_EQ(Host_("convert --password pw " + Path("secret.docx") + " " + Path("out.txt")), 0) << Err;
  ASSERT_EQ(Host_("convert '" + plain + "' " + Path("direct.txt")), 0) << Err;
  EXPECT_GT(quarn::ReadFileBytes((Dir / "out.txt").string()).size(), 3u);
  EXPECT_EQ(quarn::ReadFileBytes((Dir / "out.txt").string()),
            quarn::ReadFileBytes((Dir / "direct.txt").string()));
}

TEST_F(CryptoCliTest, FailuresExitNonZeroWithTheMessageAndLeaveNoOutput) {
  std::string agile = "'" + TestDataPath("docx/crypto/officecrypto_agile_sha512_aes256.docx") + "'";
  struct Case {
    std::string Args;
    std::string Message;
  };
  const Case cases[] = {
      {"decrypt " + agile + " " + Path("out") + " --password wrong", "quarn: decrypt: Wrong password\n"},
      {"decrypt " + agile + " " + Path("out"), "quarn: decrypt: Missing password\n"},
      {"encrypt " + agile + " " + Path("out"), "quarn: encrypt: Missing password\n"},
      {"decrypt '" + TestDataPath("docx/crypto/plain.docx") + "' " + Path("out") + " --password x",
       "quarn: decrypt: Not a password-protected package\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Host_(c.Args), 1) << c.Args;
    EXPECT_EQ(Err, c.Message) << c.Args;
    EXPECT_FALSE(fs::exists(Dir / "out")) << c.Args;
  }
}
