// Hashes and AES against the published test vectors, and the secure random source.
#include <gtest/gtest.h>

#include <string>

#include "os/crypto/crypto.h"

using namespace quarn::os;

namespace {

// Compares hashing and AES encryption with published test vectors, and checks that random bytes
// differ between draws. Expected values are written as hex text: Hex turns results into that form,
// Unhex turns vectors into bytes, and Counting builds the byte runs used as keys and initial
// vector. The hasher and the cipher keep state between calls, so the tests also use one object
// several times in a row.
std::string Hex(std::string_view s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  // The unsigned type matters, as a byte such as 0xC3 could otherwise be negative and index
  // outside the digit table.
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

std::string Unhex(std::string_view h) {
  std::string out;
  // Written as i + 1 < size so that an empty string ends the loop at once. An odd last digit is
  // ignored.
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16));
  return out;
}

std::string Counting(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(i);
  return s;
}

}  // namespace

TEST(Crypto, HashesMatchPublishedDigests) {
  struct Case {
    TCryptoHash Hash;
    const char* Digest;
  };
  const Case cases[] = {
      {chSHA1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {chSHA256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {chSHA384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {chSHA512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4"
       "423643ce"
       "80e2a9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(HashBytes(c.Hash, "abc")), c.Digest);
    // Each byte prints as two hex digits, so a 20-byte SHA-1 digest has 40.
    EXPECT_EQ(static_cast<size_t>(HashSize(c.Hash)) * 2, std::string(c.Digest).size());
    // One hasher serves digests in a row, and pieces hash as the whole.
    THasher h(c.Hash);
    // This first digest is thrown away. Final must reset the hasher, or "xyz" would become part of
    // the next one.
    h.Update("xyz");
    h.Final();
    h.Update("a");
    h.Update("bc");
    EXPECT_EQ(Hex(h.Final()), c.Digest);
  }
}

TEST(Crypto, AesEcbMatchesTheStandardVectorsForEveryKeySize) {
  const std::string plain = Unhex("00112233445566778899aabbccddeeff");
  struct Case {
    int KeyBytes;
    const char* Cipher;
  };
  const Case cases[] = {{16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                        {32, "8ea2b7ca516745bfeafc49904b496089"}};
  for (const Case& c : cases) {
    TAesCipher enc(Counting(c.KeyBytes), amECB, true);
    // ECB encrypts each block on its own, so two equal blocks must give the same ciphertext twice.
    std::string ct = enc.Process(plain + plain);
    EXPECT_EQ(Hex(ct), std::string(c.Cipher) + c.Cipher);
    TAesCipher dec(Counting(c.KeyBytes), amECB, false);
    EXPECT_EQ(dec.Process(ct), plain + plain);
  }
}

TEST(Crypto, AesCbcChainsAcrossCallsAndRestartsWithANewIV) {
  const std::string key = Unhex("2b7e151628aed2a6abf7158809cf4f3c");
  const std::string iv = Counting(16);
  const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  const std::string expected = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2";
  TAesCipher enc(key, amCBC, true);
  enc.SetIV(iv);
  std::string ct = enc.Process(plain.substr(0, 16));
  // The second block is chained to the ciphertext of the first, so the cipher has to remember it
  // between calls.
  ct += enc.Process(plain.substr(16));
  EXPECT_EQ(Hex(ct), expected);
  TAesCipher dec(key, amCBC, false);
  dec.SetIV(iv);
  dec.Process("0123456789abcdef");  // a chain to be discarded by the next IV
  // Without a restart here, the first block would be combined with the previous call's data and
  // decrypt wrongly.
  dec.SetIV(iv);
  EXPECT_EQ(dec.Process(ct), plain);
}

TEST(Crypto, RefusesBadKeysIVsAndPartialBlocks) {
  // AES takes keys of 16, 24 or 32 bytes, so 20 is refused.
  EXPECT_THROW(TAesCipher(std::string(20, 'k'), amECB, true), ECryptoError);
  TAesCipher ecb(std::string(16, 'k'), amECB, true);
  EXPECT_THROW(ecb.Process(std::string(15, 'x')), ECryptoError);
  // ECB has no use for an initial vector, so setting one is an error and is not silently ignored.
  EXPECT_THROW(ecb.SetIV(std::string(16, 'i')), ECryptoError);
  TAesCipher cbc(std::string(32, 'k'), amCBC, false);
  EXPECT_THROW(cbc.SetIV(std::string(8, 'i')), ECryptoError);
  // Empty input is zero whole blocks and passes, even though no initial vector was accepted.
  EXPECT_EQ(cbc.Process(std::string()), "");
}

TEST(Crypto, RandomBytesDifferFromCallToCall) {
  // Two draws in the same instant must not repeat (a clock-seeded generator would).
  std::string a = RandomBytes(32), b = RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  // An output buffer that was never filled would show up here as all zeros.
  EXPECT_NE(a, std::string(32, '\0'));
}
