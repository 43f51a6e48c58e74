// Password-protected packages: encryption (standard) and decryption (standard and agile) of
// 1, 10 and 100 MB packages in bytes per second, and the key derivation of each method.
// bench/docx_crypto_peers.sh times openssl and msoffcrypto-tool on the same work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "base/streams.h"
#include "docx/xls_crypto_agile.h"
#include "docx/xls_encryption.h"
#include "os/compound/compound_file.h"
#include "os/crypto/crypto.h"

namespace {

using namespace quarn;

const UString kPassword = u"bench-password";

// The generator has a fixed seed, so the plain data is the same in every run.
std::string Plain(int64_t megabytes) {
  std::string s(static_cast<size_t>(megabytes << 20), '\0');
  unsigned x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    // Takes the top byte, since the low bits of such a generator repeat after very short periods.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Three bytes become four characters, with '=' for those that no input byte reaches. The single
// byte 0x4D gives v = 0x4D0000, the indexes 19 and 16, and so "TQ==".
std::string Base64(std::string_view in) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
    out += a[v >> 18];
    out += a[(v >> 12) & 63];
    out += i + 1 < in.size() ? a[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? a[v & 63] : '=';
  }
  return out;
}

// Lowest byte first: 4096 gives the bytes 00 10 00 00.
std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// An agile file (SHA-512, AES-256, 1000 rounds) made with the published algorithm, since the
// library writes standard encryption only.
std::string Agile(const std::string& APlain) {
  using namespace os;
  std::string keySalt = RandomBytes(16), salt = RandomBytes(16), key = RandomBytes(32),
              verifier = RandomBytes(16);
  std::string pkg;
  // The package starts with the plain length as eight little-endian bytes, which tells a reader
  // where the padding begins. Only the low four are filled, so the length must stay below 4 GB; 1
  // MB gives 00 00 10 00 and four zeros.
  for (int i = 0; i < 8; ++i) pkg += char(i < 4 ? (APlain.size() >> (8 * i)) & 0xFF : 0);
  TAesCipher aes(key, amCBC, true);
  for (size_t at = 0, n = 0; at < APlain.size(); at += 4096, ++n) {
    // Each 4096-byte segment gets its own IV from the key salt and the segment number, so a
    // segment can be decrypted without the ones before it.
    aes.SetIV(HashBytes(chSHA512, keySalt + Le32(static_cast<uint32_t>(n))).substr(0, 16));
    std::string seg = APlain.substr(at, 4096);
    // Pads to whole 16-byte blocks with zeros: 5 bytes become 16, and 4096 stay 4096.
    seg.resize((seg.size() + 15) / 16 * 16, '\0');
    pkg += aes.Process(seg);
  }
  std::string pw;
  // The password is hashed as UTF-16 with the low byte first.
  for (char16_t c : kPassword) pw += std::string{char(c), char(c >> 8)};
  std::string h = HashBytes(chSHA512, salt + pw);
  // The round number goes in front of the previous hash. The count must equal the spinCount
  // written in the XML below, or a reader derives another key.
  for (uint32_t i = 0; i < 1000; ++i) h = HashBytes(chSHA512, Le32(i) + h);
  // Each value is encrypted under a key of its own: the password hash plus an eight-byte block
  // constant, hashed and cut to the 32 bytes of AES-256. The values passed are 16, 64 and 32 bytes
  // long, whole blocks, so no padding is needed.
  auto encrypt = [&](const char* block, const std::string& value) {
    TAesCipher c(HashBytes(chSHA512, h + std::string(block, 8)).substr(0, 32), amCBC, true);
    c.SetIV(salt);
    return Base64(c.Process(value));
  };
  std::string p =
      "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
      "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" ";
  // A reader checks the password by decrypting the verifier, hashing it and comparing that with
  // the decrypted hash value; only then is the package key of use. Both elements share the
  // attributes in p but carry different salts.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><encryption><keyData " + p + "saltValue=\"" +
      Base64(keySalt) + "\"/><keyEncryptors><keyEncryptor><p:encryptedKey spinCount=\"1000\" " + p +
      "saltValue=\"" + Base64(salt) + "\" encryptedVerifierHashInput=\"" +
      encrypt("\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79", verifier) + "\" encryptedVerifierHashValue=\"" +
      encrypt("\xD7\xAA\x0F\x6D\x30\x61\x34\x4E", HashBytes(chSHA512, verifier)) + "\" encryptedKeyValue=\"" +
      encrypt("\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6", key) + "\"/></keyEncryptor></keyEncryptors></encryption>";
  TMemoryStream out;
  os::TCompoundWriter w(out);
  // The explicit length 8 is needed because the header holds zero bytes, at the first of which a
  // plain literal would end.
  w.AddStream("EncryptionInfo", std::string("\x04\0\x04\0\x40\0\0\0", 8) + xml);
  w.AddStream("EncryptedPackage", pkg);
  w.Commit();
  return out.DataString();
}

std::string Standard(const std::string& APlain) {
  TXLSEncryption enc;
  enc.SetPassword(kPassword);
  TBytesStream in(APlain);
  enc.SetInStream(&in);
  TMemoryStream out;
  enc.SaveToStream(out);
  return out.DataString();
}

// Building an encrypted file calls back into this function for its plain data, which adds to the
// same map. That works because std::map insertion leaves references valid and the stale iterator
// isn't used again. A kind other than "plain" or "standard" yields the agile file.
const std::string& Cached(const std::string& AKind, int64_t AMegabytes) {
  static std::map<std::pair<std::string, int64_t>, std::string> cache;
  auto key = std::make_pair(AKind, AMegabytes);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string v = AKind == "plain"      ? Plain(AMegabytes)
                  : AKind == "standard" ? Standard(Cached("plain", AMegabytes))
                                        : Agile(Cached("plain", AMegabytes));
  return cache.emplace(key, std::move(v)).first->second;
}

void BM_EncryptStandard(benchmark::State& state) {
  TBytesStream in(Cached("plain", state.range(0)));
  // One output buffer for every round, so the figures show the work and not the allocator.
  TMemoryStream out;
  for (auto _ : state) {
    TXLSEncryption enc;
    enc.SetPassword(kPassword);
    // Rewinds the input that all rounds share, so that each encrypts the whole package.
    in.SetPosition(0);
    enc.SetInStream(&in);
    out.SetSize(0);
    enc.SaveToStream(out);
    benchmark::DoNotOptimize(out.Memory());
  }
  state.SetBytesProcessed(state.iterations() * in.Size());
}

// The first use of a file builds it here, ahead of the timed loop.
void Decrypt(benchmark::State& state, const char* AKind) {
  TBytesStream in(Cached(AKind, state.range(0)));
  TMemoryStream out;
  for (auto _ : state) {
    TXLSEncryption enc;
    enc.SetPassword(kPassword);
    out.SetSize(0);
    if (enc.DecryptTo(in, out) != xcrOk) state.SkipWithError("decrypt failed");
    benchmark::DoNotOptimize(out.Memory());
  }
  // Counts the plain megabytes, not the size of the encrypted file, so the rates compare directly
  // with those of encryption.
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}

void BM_DecryptStandard(benchmark::State& state) { Decrypt(state, "standard"); }
void BM_DecryptAgile(benchmark::State& state) { Decrypt(state, "agile"); }

// Key derivation and password check alone: standard is 50,000 SHA-1 rounds; the agile fixture
// of an independent writer asks for 100,000 SHA-512 rounds.
void BM_KeyDerivationStandard(benchmark::State& state) {
  // Only the encryption header is used, so the smallest package will do.
  std::string info = os::TCompoundFile(Cached("standard", 1)).ReadStream("EncryptionInfo");
  for (auto _ : state) {
    TXLSCryptoStandard c(kPassword);
    // Steps over the four-byte version at the front of the stream and shortens the length by the
    // same four.
    if (c.InitiateRead(reinterpret_cast<const uint8_t*>(info.data()) + 4,
                       static_cast<int64_t>(info.size()) - 4) != xcrOk)
      state.SkipWithError("key derivation failed");
  }
}

void BM_KeyDerivationAgile100kSha512(benchmark::State& state) {
  // Run from the source root, or with QUARN_TEST_DATA naming tests/data.
  const char* data = std::getenv("QUARN_TEST_DATA");
  // An unset and an empty variable both fall back to the path relative to the source root.
  std::string fixture =
      std::string(data && *data ? data : "tests/data") + "/docx/crypto/officecrypto_agile_sha512_aes256.docx";
  std::string info = os::TCompoundFile(ReadFileBytes(fixture)).ReadStream("EncryptionInfo");
  for (auto _ : state) {
    TXLSCryptoAgile c(u"Quarn-secret");
    if (c.InitiateRead(reinterpret_cast<const uint8_t*>(info.data()) + 4,
                       static_cast<int64_t>(info.size()) - 4) != xcrOk)
      state.SkipWithError("key derivation failed");
  }
}

}  // namespace

// Arguments are megabytes. The two-second minimum gives the slow 100 MB case more rounds to
// average over.
BENCHMARK(BM_EncryptStandard)->Arg(1)->Arg(10)->Arg(100)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptStandard)->Arg(1)->Arg(10)->Arg(100)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptAgile)->Arg(1)->Arg(10)->Arg(100)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDerivationStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDerivationAgile100kSha512)->Unit(benchmark::kMillisecond);
