// Hashes, AES block modes and secure random bytes, over OpenSSL's libcrypto.
//
// Only what encrypted packages need: SHA-1/256/384/512, AES-128/192/256 in ECB and CBC mode
// without padding, and random bytes from the system's secure generator. Failures raise
// ECryptoError; nothing here falls back to a weaker source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/exception.h"

namespace quarn::os {

QUARN_EXCEPTION_KIND(ECryptoError, Exception)

enum TCryptoHash : uint8_t { chSHA1, chSHA256, chSHA384, chSHA512 };

// The digest length in bytes: 20, 32, 48, 64.
int HashSize(TCryptoHash AHash);

// An incremental hash. Final returns the digest and starts the hash afresh, so one object serves
// many digests in a row (the password-hash loops run millions of them).
class THasher {
 public:
  explicit THasher(TCryptoHash AHash);
  ~THasher();
  THasher(const THasher&) = delete;
  THasher& operator=(const THasher&) = delete;

  TCryptoHash Hash() const { return FHash; }
  int Size() const { return HashSize(FHash); }
  void Update(const void* AData, size_t ACount);
  void Update(std::string_view ABytes) { Update(ABytes.data(), ABytes.size()); }
  // Writes Size() bytes to AOut.
  void Final(uint8_t* AOut);
  std::string Final();

 private:
  struct Impl;
  TCryptoHash FHash;
  std::unique_ptr<Impl> FImpl;
};

// The digest of the bytes.
std::string HashBytes(TCryptoHash AHash, std::string_view ABytes);

enum TAesMode : uint8_t { amECB, amCBC };

// AES with a 16, 24 or 32-byte key, no padding: every call processes a whole number of 16-byte
// blocks. In CBC mode the chain runs on across calls until SetIV starts a new one.
class TAesCipher {
 public:
  TAesCipher(std::string_view AKey, TAesMode AMode, bool AEncrypt);
  ~TAesCipher();
  TAesCipher(const TAesCipher&) = delete;
  TAesCipher& operator=(const TAesCipher&) = delete;

  // A 16-byte initialisation vector (CBC only).
  void SetIV(std::string_view AIV);
  // AOut may equal AIn. Raises ECryptoError when ACount is not a multiple of 16.
  void Process(const uint8_t* AIn, uint8_t* AOut, size_t ACount);
  std::string Process(std::string_view AIn);

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// Fills ABuffer from the system's secure random generator; raises ECryptoError when it cannot.
void RandomBytes(void* ABuffer, size_t ACount);
std::string RandomBytes(size_t ACount);

}  // namespace quarn::os
