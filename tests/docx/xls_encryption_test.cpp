// Password-protected packages: the fixtures of independent writers decrypt, our own output
// reads back and satisfies independent readers, and every damaged or unsupported input ends in
// its result code or a clear error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "docx/docx_crypto.h"
#include "docx/xls_crypto_agile.h"
#include "docx/xls_encryption.h"
#include "os/compound/compound_file.h"
#include "os/crypto/crypto.h"
#include "support/test_data.h"

using namespace quarn;

namespace {

const UString kPassword = u"Quarn-secret";

std::string Fixture(const char* AName) {
  return ReadFileBytes(TestDataPath(std::string("docx/crypto/") + AName));
}

struct Loaded {
  TXLSCryptoResult Result;
  std::string Plain;
};

Loaded Load(const std::string& ABytes, const UString& APassword = kPassword) {
  TXLSEncryption enc;
  enc.SetPassword(APassword);
  TBytesStream in(ABytes);
  enc.LoadFromStream(in);
  return {enc.CryptoResult(), enc.OutStream().DataString()};
}

std::string Save(const std::string& APlain, const UString& APassword = kPassword) {
  TXLSEncryption enc;
  enc.SetPassword(APassword);
  TBytesStream plain(APlain);
  enc.SetInStream(&plain);
  TMemoryStream out;
  EXPECT_TRUE(enc.SaveToStream(out));
  return out.DataString();
}

// A compound file of the two streams, for inputs our writers would never make.
std::string Pack(const std::string* AInfo, const std::string* APackage) {
  TMemoryStream out;
  os::TCompoundWriter w(out);
  if (AInfo) w.AddStream("EncryptionInfo", *AInfo);
  if (APackage) w.AddStream("EncryptedPackage", *APackage);
  w.Commit();
  return out.DataString();
}

std::string StreamOf(const std::string& AFile, const char* APath) {
  return os::TCompoundFile(AFile).ReadStream(APath);
}

void Replace(std::string& s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

void Put32(std::string& s, size_t at, uint32_t v) { std::memcpy(s.data() + at, &v, 4); }

// Restores the process-wide limits after a test that lowers them.
struct LimitsGuard {
  TXLSCryptoLimits Saved = XLSCryptoLimits();
  ~LimitsGuard() { XLSCryptoLimits() = Saved; }
};

std::string RunCommand(const std::string& ACommand) {
  std::string out;
  FILE* p = popen(ACommand.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (pclose(p) != 0) out += "\n(exit status not zero)";
  return out;
}

std::string TempPath(const char* AName) {
  return (std::filesystem::temp_directory_path() / ("quarn_crypto_" + std::to_string(getpid()) + "_" + AName))
      .string();
}

}  // namespace

TEST(XLSEncryption, FixturesOfIndependentWritersDecryptToThePlainPackage) {
  struct Case {
    const char* File;
    const char* Plain;
    bool Agile;
    int KeyBits;
  };
  const Case cases[] = {
      {"officecrypto_agile_sha512_aes256.docx", "plain.docx", true, 256},
      {"officecrypto_standard_aes128.docx", "plain.docx", false, 128},
      {"standard_aes256.docx", "plain.docx", false, 256},
      {"agile_sha1_aes128.docx", "plain.docx", true, 128},
      {"agile_sha256_aes256_two_segments.docx", "plain_two_segments.docx", true, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TXLSEncryption enc;
    enc.SetPassword(kPassword);
    TBytesStream in(Fixture(c.File));
    EXPECT_TRUE(enc.LoadFromStream(in));
    ASSERT_EQ(enc.CryptoResult(), xcrOk);
    EXPECT_EQ(enc.OutStream().Position(), 0);
    EXPECT_EQ(enc.OutStream().DataString(), Fixture(c.Plain));
    if (c.Agile) {
      auto* agile = dynamic_cast<TXLSCryptoAgile*>(enc.Crypto());
      ASSERT_NE(agile, nullptr);
      EXPECT_EQ(agile->Key().Size() * 8, c.KeyBits);
    } else {
      auto* standard = dynamic_cast<TXLSCryptoStandard*>(enc.Crypto());
      ASSERT_NE(standard, nullptr);
      EXPECT_EQ(standard->Key().Size() * 8, c.KeyBits);
    }

    Loaded wrong = Load(Fixture(c.File), u"quarn-secret");
    EXPECT_EQ(wrong.Result, xcrWrongPassword);
    EXPECT_EQ(wrong.Plain, "");
  }
}

TEST(XLSEncryption, AgileDescriptorValuesAreRead) {
  TXLSEncryption enc;
  enc.SetPassword(kPassword);
  // From a file: the source is copied into memory rather than read in place.
  EXPECT_TRUE(
      enc.LoadFromFile(Utf8ToUtf16(TestDataPath("docx/crypto/officecrypto_agile_sha512_aes256.docx"))));
  EXPECT_EQ(enc.OutStream().DataString(), Fixture("plain.docx"));
  auto* agile = dynamic_cast<TXLSCryptoAgile*>(enc.Crypto());
  ASSERT_NE(agile, nullptr);
  EXPECT_EQ(agile->SpinCount(), 100000u);
  EXPECT_EQ(agile->HashAlgorithm(), xchSHA512);
  EXPECT_EQ(agile->HashSize(), 64);
  EXPECT_EQ(agile->KeyBits(), 256);
  EXPECT_EQ(agile->BlockSize(), 16);
  EXPECT_EQ(agile->SaltSize(), 16u);
  EXPECT_EQ(agile->Cipher(), xccAESCBC);
}

TEST(XLSEncryption, SavedPackagesReadBackAndKeepTheirExactSize) {
  // 5000 bytes: one full 4096 piece and a last piece of 904 bytes that ends inside a block.
  std::string plain(5000, '\0');
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 13);
  std::string file = Save(plain);
  std::string package = StreamOf(file, "EncryptedPackage");
  ASSERT_EQ(package.size(), 8u + 5008u);
  EXPECT_EQ(package.substr(0, 8), std::string("\x88\x13\0\0\0\0\0\0", 8));
  Loaded back = Load(file);
  EXPECT_EQ(back.Result, xcrOk);
  EXPECT_EQ(back.Plain, plain);

  // An empty package and one of exactly one block.
  for (size_t n : {size_t{0}, size_t{16}}) {
    Loaded b = Load(Save(plain.substr(0, n)));
    EXPECT_EQ(b.Result, xcrOk);
    EXPECT_EQ(b.Plain, plain.substr(0, n));
  }
}

TEST(XLSEncryption, EncryptsFromTheInputPositionAndPadsWithZeros) {
  TXLSEncryption enc;
  enc.SetPassword(kPassword);
  TBytesStream plain("skip:payload");
  plain.SetPosition(5);
  enc.SetInStream(&plain);
  TMemoryStream out;
  enc.SaveToStream(out);
  std::string file = out.DataString();
  EXPECT_EQ(Load(file).Plain, "payload");

  // The fill bytes of the last block are zeros, not whatever a buffer held before.
  TXLSEncryption reader;
  reader.SetPassword(kPassword);
  TBytesStream in(file);
  reader.LoadFromStream(in);
  auto* standard = dynamic_cast<TXLSCryptoStandard*>(reader.Crypto());
  ASSERT_NE(standard, nullptr);
  os::TAesCipher aes(standard->Key().View(), os::amECB, false);
  std::string block = aes.Process(StreamOf(file, "EncryptedPackage").substr(8));
  EXPECT_EQ(block, std::string("payload") + std::string(9, '\0'));
}

TEST(XLSEncryption, EncryptionInfoIsStandardAes128WithFreshSaltAndVerifier) {
  std::string a = StreamOf(Save("x"), "EncryptionInfo");
  std::string b = StreamOf(Save("x"), "EncryptionInfo");
  ASSERT_EQ(a.size(), 224u);
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, a.data() + at, 4);
    return v;
  };
  EXPECT_EQ(a.substr(0, 4), std::string("\x03\0\x02\0", 4));
  EXPECT_EQ(u32(4), 0x24u);
  EXPECT_EQ(u32(8), 140u);
  EXPECT_EQ(u32(20), 0x660Eu);
  EXPECT_EQ(u32(24), 0x8004u);
  EXPECT_EQ(u32(28), 128u);
  EXPECT_EQ(u32(32), 0x18u);
  EXPECT_EQ(a.substr(44, 6), std::string("M\0i\0c\0", 6));
  EXPECT_EQ(a.substr(150, 2), std::string("\0\0", 2));  // the name's terminating zero
  EXPECT_EQ(u32(152), 16u);
  EXPECT_EQ(u32(188), 20u);
  // Salt, encrypted verifier and its hash differ from save to save, even in the same instant.
  EXPECT_NE(a.substr(156, 16), b.substr(156, 16));
  EXPECT_NE(a.substr(172, 16), b.substr(172, 16));
  EXPECT_NE(a.substr(192, 32), b.substr(192, 32));
}

TEST(XLSEncryption, WritesTheDataSpaceStorage) {
  os::TCompoundFile f(Save("x"));
  std::vector<std::string> paths;
  for (const os::TCompoundEntry& e : f.Entries()) paths.push_back(e.Path + (e.IsStorage ? "/" : ""));
  std::sort(paths.begin(), paths.end());
  const std::string ds =
      "\x06"
      "DataSpaces";
  EXPECT_EQ(paths, (std::vector<std::string>{ds + "/", ds + "/DataSpaceInfo/",
                                             ds + "/DataSpaceInfo/StrongEncryptionDataSpace",
                                             ds + "/DataSpaceMap", ds + "/TransformInfo/",
                                             ds + "/TransformInfo/StrongEncryptionTransform/",
                                             ds + "/TransformInfo/StrongEncryptionTransform/\x06Primary",
                                             ds + "/Version", "EncryptedPackage", "EncryptionInfo"}));
  std::string version = f.ReadStream(ds + "/Version");
  EXPECT_EQ(version.size(), 76u);
  EXPECT_EQ(version.substr(0, 6), std::string("\x3C\0\0\0M\0", 6));
  EXPECT_EQ(version.substr(64), std::string("\x01\0\0\0\x01\0\0\0\x01\0\0\0", 12));
  std::string map = f.ReadStream(ds + "/DataSpaceMap");
  EXPECT_EQ(map.size(), 112u);
  EXPECT_EQ(map.substr(0, 12), std::string("\x08\0\0\0\x01\0\0\0\x68\0\0\0", 12));
  std::string primary = f.ReadStream(ds + "/TransformInfo/StrongEncryptionTransform/\x06Primary");
  EXPECT_EQ(primary.substr(0, 12), std::string("\x58\0\0\0\x01\0\0\0\x4C\0\0\0", 12));
  EXPECT_EQ(primary.substr(primary.size() - 16), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\x04\0\0\0", 16));
}

TEST(XLSEncryption, ResultCodesWithoutAPasswordOrStreams) {
  std::string file = Fixture("officecrypto_standard_aes128.docx");
  {
    // No password and no event: result 2, the source is not read.
    TXLSEncryption enc;
    TBytesStream in(file);
    in.SetPosition(7);
    EXPECT_FALSE(enc.LoadFromStream(in));
    EXPECT_EQ(enc.CryptoResult(), xcrMissingPassword);
    EXPECT_EQ(in.Position(), 7);
  }
  {
    // The event may supply the password; one that gives none still means result 2.
    TXLSEncryption enc;
    int asked = 0;
    enc.SetOnPassword([&](TXLSEncryption* sender, UString& pw) {
      EXPECT_EQ(sender, &enc);
      if (++asked == 1) pw = kPassword;
    });
    TBytesStream in(file);
    EXPECT_TRUE(enc.LoadFromStream(in));
    EXPECT_EQ(enc.Password(), kPassword);
    TXLSEncryption silent;
    silent.SetOnPassword([](TXLSEncryption*, UString&) {});
    EXPECT_FALSE(silent.LoadFromStream(in));
    EXPECT_EQ(silent.CryptoResult(), xcrMissingPassword);
  }
  std::string info = StreamOf(file, "EncryptionInfo");
  std::string package = StreamOf(file, "EncryptedPackage");
  EXPECT_EQ(Load(Pack(nullptr, &package)).Result, xcrUnknown);
  EXPECT_EQ(Load(Pack(&info, nullptr)).Result, xcrUnknown);
  EXPECT_EQ(Load(Pack(&info, nullptr), u"wrong").Result, xcrWrongPassword);
  for (const char* v : {"\x02\0\x02\0", "\x03\0\x03\0", "\x04\0\x03\0", "\x05\0\x02\0"}) {
    std::string bad = info;
    bad.replace(0, 4, v, 4);
    EXPECT_EQ(Load(Pack(&bad, &package)).Result, xcrUnsupportedEncryption);
  }
  EXPECT_EQ(XLSCryptoResultMessage(xcrUnknown), u"Unknown crypto error");
  EXPECT_EQ(XLSCryptoResultMessage(xcrMissingPassword), u"Missing password");
  EXPECT_EQ(XLSCryptoResultMessage(xcrWrongPassword), u"Wrong password");
  EXPECT_EQ(XLSCryptoResultMessage(xcrUnsupportedEncryption), u"Unsupported encryption");
}

TEST(XLSEncryption, DamagedStandardEncryptionInfoIsUnsupported) {
  const std::string file = Fixture("standard_aes256.docx");
  const std::string info = StreamOf(file, "EncryptionInfo");
  const std::string package = StreamOf(file, "EncryptedPackage");
  ASSERT_EQ(Load(Pack(&info, &package)).Result, xcrOk);
  // Offsets within the stream: header size at 8, header from 12, verifier at 152.
  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
  };
  const Case cases[] = {
      {"cut before the header size", [](std::string& s) { s.resize(9); }},
      {"cut inside the verifier", [](std::string& s) { s.resize(200); }},
      {"header size beyond the stream", [](std::string& s) { Put32(s, 8, 0x7FFFFFF0); }},
      {"header size below the fixed header", [](std::string& s) { Put32(s, 8, 16); }},
      {"RC4 algorithm", [](std::string& s) { Put32(s, 20, 0x6801); }},
      {"key size not the algorithm's", [](std::string& s) { Put32(s, 28, 128); }},
      {"key size of 512 bits", [](std::string& s) { Put32(s, 28, 512); }},
      {"MD5 hash", [](std::string& s) { Put32(s, 24, 0x8003); }},
      {"extensible encryption", [](std::string& s) { Put32(s, 12, 0x34); }},
      {"salt of 8 bytes", [](std::string& s) { Put32(s, 152, 8); }},
      {"salt size huge", [](std::string& s) { Put32(s, 152, 0xFFFFFFFF); }},
      {"verifier hash of 32 bytes", [](std::string& s) { Put32(s, 188, 32); }},
  };
  for (const Case& c : cases) {
    std::string bad = info;
    c.Damage(bad);
    Loaded l = Load(Pack(&bad, &package));
    EXPECT_EQ(l.Result, xcrUnsupportedEncryption) << c.Name;
    EXPECT_EQ(l.Plain, "") << c.Name;
  }
}

TEST(XLSEncryption, DamagedAgileDescriptorsAreUnsupported) {
  const std::string file = Fixture("agile_sha256_aes256_two_segments.docx");
  const std::string info = StreamOf(file, "EncryptionInfo");
  const std::string package = StreamOf(file, "EncryptedPackage");
  ASSERT_EQ(Load(Pack(&info, &package)).Result, xcrOk);
  const std::string key = "<p:encryptedKey ";
  struct Case {
    const char* Name;
    std::string From, To;
  };
  const Case cases[] = {
      {"keyData salt size not the salt's", "<keyData saltSize=\"16\"", "<keyData saltSize=\"15\""},
      {"encryptor salt size not the salt's", "spinCount=\"2000\" saltSize=\"16\"",
       "spinCount=\"2000\" saltSize=\"32\""},
      {"cipher not AES", "cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"DES\""},
      {"chaining not CBC", "cipherChaining=\"ChainingModeCBC\"", "cipherChaining=\"ChainingModeCFB\""},
      {"unknown hash", "hashAlgorithm=\"SHA256\"", "hashAlgorithm=\"MD5\""},
      {"hash name in other case", "hashAlgorithm=\"SHA256\"", "hashAlgorithm=\"sha256\""},
      {"hash size not the hash's", "hashSize=\"32\"", "hashSize=\"20\""},
      {"key of 100 bits", "keyBits=\"256\"", "keyBits=\"100\""},
      {"block size 8", "blockSize=\"16\"", "blockSize=\"8\""},
      {"spin count beyond the cap", "spinCount=\"2000\"", "spinCount=\"2147483647\""},
      {"spin count negative", "spinCount=\"2000\"", "spinCount=\"-1\""},
      {"spin count not a number", "spinCount=\"2000\"", "spinCount=\"2k\""},
      {"no key value", "encryptedKeyValue=", "encryptedKeyValueX="},
      {"no verifier input", "encryptedVerifierHashInput=", "encryptedVerifierHashInputX="},
      {"no keyData", "<keyData ", "<keyDatum "},
      {"no password encryptor", key, "<p:certificateKey "},
      {"not XML", "<encryption ", "<<encryption "},
      {"no descriptor", "<?xml", "\x01?xml"},
  };
  for (const Case& c : cases) {
    std::string bad = info;
    Replace(bad, c.From, c.To);
    Loaded l = Load(Pack(&bad, &package));
    EXPECT_EQ(l.Result, xcrUnsupportedEncryption) << c.Name;
    EXPECT_EQ(l.Plain, "") << c.Name;
  }

  // Salts shorter than one block, and encrypted values that are no whole blocks.
  std::string shortSalt = info;
  size_t at = shortSalt.find("saltValue=\"", shortSalt.find(key));
  ASSERT_NE(at, std::string::npos);
  Replace(shortSalt, "spinCount=\"2000\" saltSize=\"16\"", "spinCount=\"2000\" saltSize=\"8\"");
  at = shortSalt.find("saltValue=\"", shortSalt.find(key)) + 11;
  shortSalt.replace(at, shortSalt.find('"', at) - at, "AAAAAAAAAAA=");
  EXPECT_EQ(Load(Pack(&shortSalt, &package)).Result, xcrUnsupportedEncryption);
  std::string oddValue = info;
  at = oddValue.find("encryptedKeyValue=\"") + 19;
  oddValue.replace(at, oddValue.find('"', at) - at, "AAAAAAAAAAAAAAAAAAAAAAA=");  // 17 bytes
  EXPECT_EQ(Load(Pack(&oddValue, &package)).Result, xcrUnsupportedEncryption);
}

// The agile packages carry an HMAC of the encrypted stream: a package changed after encryption
// (one flipped bit in a segment, or in the padding after the stored size, which still decrypts to
// a package that unzips) is refused; a descriptor without the integrity values is read as before.
TEST(XLSEncryption, TamperedAgilePackagesFailTheirIntegrityCheck) {
  for (const char* name :
       {"agile_sha256_aes256_two_segments.docx", "officecrypto_agile_sha512_aes256.docx"}) {
    SCOPED_TRACE(name);
    const std::string file = Fixture(name);
    const std::string info = StreamOf(file, "EncryptionInfo");
    const std::string package = StreamOf(file, "EncryptedPackage");
    ASSERT_EQ(Load(Pack(&info, &package)).Result, xcrOk);
    for (size_t at : {size_t(8 + 100), package.size() - 1}) {
      std::string bad = package;
      bad[at] = static_cast<char>(bad[at] ^ 1);
      Loaded l = Load(Pack(&info, &bad));
      EXPECT_EQ(l.Result, xcrIntegrityFailed) << at;
      EXPECT_EQ(l.Plain, "");
    }
    EXPECT_EQ(XLSCryptoResultMessage(xcrIntegrityFailed),
              u"The encrypted package was changed after it was encrypted (its integrity check failed)");
    // Without the integrity values there is nothing to check.
    std::string noIntegrity = info;
    const size_t from = noIntegrity.find("<dataIntegrity ");
    ASSERT_NE(from, std::string::npos);
    noIntegrity.erase(from, noIntegrity.find("/>", from) + 2 - from);
    std::string bad = package;
    bad.back() = static_cast<char>(bad.back() ^ 1);
    EXPECT_EQ(Load(Pack(&noIntegrity, &bad)).Result, xcrOk);
  }
}

TEST(XLSEncryption, TheSpinCapIsSettable) {
  LimitsGuard guard;
  std::string file = Fixture("agile_sha256_aes256_two_segments.docx");
  XLSCryptoLimits().MaxSpinCount = 1999;
  EXPECT_EQ(Load(file).Result, xcrUnsupportedEncryption);
  XLSCryptoLimits().MaxSpinCount = 2000;
  EXPECT_EQ(Load(file).Result, xcrOk);
}

TEST(XLSEncryption, StoredPackageSizesThatDoNotFitTheDataGiveResultZero) {
  for (const char* name : {"standard_aes256.docx", "agile_sha1_aes128.docx"}) {
    SCOPED_TRACE(name);
    const std::string file = Fixture(name);
    const std::string info = StreamOf(file, "EncryptionInfo");
    const std::string package = StreamOf(file, "EncryptedPackage");
    std::string larger = package;
    Put32(larger, 0, static_cast<uint32_t>(package.size() - 8 + 1));
    std::string highWord = package;
    Put32(highWord, 4, 1);
    std::string ragged = package + "x";
    std::string headless = package.substr(0, 5);
    for (const std::string* bad : {&larger, &highWord, &ragged, &headless}) {
      Loaded l = Load(Pack(&info, bad));
      EXPECT_EQ(l.Result, xcrUnknown);
      EXPECT_EQ(l.Plain, "");
    }
  }
}

TEST(XLSEncryption, InputsBeyondTheLimitsOrNoCompoundFileRaise) {
  LimitsGuard guard;
  std::string file = Fixture("officecrypto_standard_aes128.docx");
  XLSCryptoLimits().MaxInputSize = 1024;
  EXPECT_THROW(Load(file), EOutOfResources);
  XLSCryptoLimits() = guard.Saved;
  XLSCryptoLimits().MaxPackageSize = 100;
  EXPECT_THROW(Load(file), EOutOfResources);
  XLSCryptoLimits() = guard.Saved;
  XLSCryptoLimits().MaxEncryptionInfoSize = 100;
  EXPECT_EQ(Load(file).Result, xcrUnsupportedEncryption);
  XLSCryptoLimits() = guard.Saved;
  // Over the package limit on save: nothing half-written escapes as success.
  XLSCryptoLimits().MaxPackageSize = 100;
  {
    TXLSEncryption enc;
    enc.SetPassword(kPassword);
    TBytesStream plain(std::string(101, 'x'));
    enc.SetInStream(&plain);
    TMemoryStream out;
    EXPECT_THROW(enc.SaveToStream(out), EOutOfResources);
  }
  XLSCryptoLimits() = guard.Saved;
  try {
    Load(Fixture("plain.docx"));
    ADD_FAILURE() << "a ZIP package was taken for a compound file";
  } catch (const os::ECompoundError& e) {
    EXPECT_STREQ(e.what(), "Not a compound file");
  }
  EXPECT_THROW(Load(file.substr(0, file.size() / 2)), os::ECompoundError);
}

TEST(XLSEncryption, InstalledAsThePackageCryptoService) {
  QuarnInstallDocxCrypto();
  TQuarnPackageCrypto* crypto = QuarnPackageCrypto();
  ASSERT_NE(crypto, nullptr);
  TBytesStream plain("a package");
  TMemoryStream encrypted;
  crypto->Encrypt(plain, u"pw", encrypted);
  EXPECT_TRUE(QuarnIsEncryptedPackage(encrypted.DataString()));
  EXPECT_FALSE(QuarnIsEncryptedPackage(Fixture("plain.docx")));
  TMemoryStream out;
  EXPECT_EQ(crypto->Decrypt(encrypted, u"wrong", out), adrWrongPassword);
  EXPECT_EQ(out.Size(), 0);
  EXPECT_EQ(crypto->Decrypt(encrypted, u"", out), adrNoPassword);
  EXPECT_EQ(crypto->Decrypt(encrypted, u"pw", out), adrDecrypted);
  EXPECT_EQ(out.DataString(), "a package");
  TBytesStream fixture(Fixture("officecrypto_agile_sha512_aes256.docx"));
  EXPECT_EQ(crypto->Decrypt(fixture, u"pw", out), adrWrongPassword);
  QuarnRemoveDocxCrypto();
  EXPECT_EQ(QuarnPackageCrypto(), nullptr);
}

TEST(XLSEncryption, IndependentReadersAcceptOurOutput) {
  if (!std::filesystem::exists("/usr/bin/msoffcrypto-tool") ||
      RunCommand("/usr/bin/python3 -c 'import olefile' 2>&1") != "")
    GTEST_SKIP() << "msoffcrypto-tool or python3-olefile not installed";
  std::string plain = Fixture("plain_two_segments.docx");
  std::string in = TempPath("enc.docx"), out = TempPath("dec.docx");
  WriteFileBytes(in, Save(plain));
  std::string log = RunCommand("/usr/bin/msoffcrypto-tool -p Quarn-secret '" + in + "' '" + out + "' 2>&1");
  EXPECT_EQ(log, "");
  EXPECT_EQ(ReadFileBytes(out), plain);

  // olefile: exactly the expected streams and storages, and no sector after the last one used.
  std::string listing = RunCommand(
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "o=olefile.OleFileIO(sys.argv[1])\n"
      "print(sorted('/'.join(p).replace(chr(6),'^') for p in o.listdir(streams=True,storages=True)))\n"
      "used=[i for i,v in enumerate(o.fat[:o.nb_sect]) if v!=olefile.FREESECT]\n"
      "print(o._filesize, (max(used)+2)*o.sectorsize)\" '" +
      in + "' 2>&1");
  EXPECT_EQ(listing,
            "['EncryptedPackage', 'EncryptionInfo', '^DataSpaces', '^DataSpaces/DataSpaceInfo', "
            "'^DataSpaces/DataSpaceInfo/StrongEncryptionDataSpace', '^DataSpaces/DataSpaceMap', "
            "'^DataSpaces/TransformInfo', '^DataSpaces/TransformInfo/StrongEncryptionTransform', "
            "'^DataSpaces/TransformInfo/StrongEncryptionTransform/^Primary', '^DataSpaces/Version']\n" +
                std::to_string(std::filesystem::file_size(in)) + " " +
                std::to_string(std::filesystem::file_size(in)) + "\n");
  std::remove(in.c_str());
  std::remove(out.c_str());
}

TEST(XLSVector, CopiesCheckTheirRoomAndIntegersAreLittleEndian) {
  TXLSVector v(8, 0xAA);
  EXPECT_EQ(v[7], 0xAA);
  TXLSVector w;
  w.Assign(std::string_view("\x01\x02\x03\x04\x05", 5));
  v.CopyFrom(w, 3);
  EXPECT_EQ(v.GetAsInteger(1), 0x05040302u);
  try {
    v.CopyFrom(w, 4);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Vector to long");
  }
  EXPECT_THROW(v.CopyFrom(w, 6, 0), Exception);
  v.SetAsInteger(0, 0x01020304);
  EXPECT_EQ(v[0], 4);
  EXPECT_THROW(v.GetAsInteger(2), Exception);
  TXLSVector x(w);
  x.Resize(3, 1);
  EXPECT_EQ(x.GetAsString(), u"1, 1, 1");
  x.Assign(w);
  EXPECT_TRUE(x.Equal(w, 0));
  x[4] = 9;
  EXPECT_FALSE(x.Equal(w, 0));
  EXPECT_TRUE(x.Equal(w, 4));
  EXPECT_FALSE(x.Equal(w, 6));
}
