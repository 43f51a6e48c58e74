/*
 * Runs hashing, AES and random-byte requests through OpenSSL's EVP and RAND calls, turning a
 * failed call into ECryptoError. THasher and TAesCipher each own one OpenSSL context, set up in
 * the constructor, advanced by successive calls and freed in the destructor. Since that context
 * carries state from call to call, the order of Update and Final, or of SetIV and Process, decides
 * the result. The string overloads only size a buffer and hand it to the pointer versions.
 */
#include "os/crypto/crypto.h"

#include "os/lazy/crypto_library.h"

namespace quarn::os {

namespace {

// Takes the oldest entry in OpenSSL's error queue for the text, then clears the rest, so that a
// later failure does not report a leftover from this one.
[[noreturn]] void Fail(const char* AWhat) {
  unsigned long code = ERR_get_error();
  std::string text = AWhat;
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    text += ": ";
    text += buf;
  }
  ERR_clear_error();
  throw ECryptoError(text);
}

const EVP_MD* DigestOf(TCryptoHash AHash) {
  switch (AHash) {
    case chSHA1:
      return EVP_sha1();
    case chSHA256:
      return EVP_sha256();
    case chSHA384:
      return EVP_sha384();
    case chSHA512:
      return EVP_sha512();
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  throw ECryptoError("Unknown hash algorithm");
}

// The key length alone picks the AES variant: 24 bytes with amCBC gives AES-192-CBC.
const EVP_CIPHER* CipherOf(size_t AKeyBytes, TAesMode AMode) {
  bool ecb = AMode == amECB;
  switch (AKeyBytes) {
    case 16:
      return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case 24:
      return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case 32:
      return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    default:
      throw ECryptoError("AES key must be 16, 24 or 32 bytes");
  }
}

}  // namespace

int HashSize(TCryptoHash AHash) {
  switch (AHash) {
    case chSHA1:
      return 20;
    case chSHA256:
      return 32;
    case chSHA384:
      return 48;
    case chSHA512:
      return 64;
  }
  return 0;
}

struct THasher::Impl {
  const EVP_MD* Md = nullptr;
  EVP_MD_CTX* Ctx = nullptr;
};

THasher::THasher(TCryptoHash AHash) : FHash(AHash), FImpl(std::make_unique<Impl>()) {
  FImpl->Md = DigestOf(AHash);
  FImpl->Ctx = EVP_MD_CTX_new();
  if (!FImpl->Ctx) Fail("Cannot create a hash context");
  if (EVP_DigestInit_ex2(FImpl->Ctx, FImpl->Md, nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context must be freed here.
    EVP_MD_CTX_free(FImpl->Ctx);
    Fail("Cannot start a hash");
  }
}

THasher::~THasher() { EVP_MD_CTX_free(FImpl->Ctx); }

void THasher::Update(const void* AData, size_t ACount) {
  // An empty view may carry a null pointer; returning early keeps it from OpenSSL and leaves the
  // digest unchanged.
  if (ACount == 0) return;
  if (EVP_DigestUpdate(FImpl->Ctx, AData, ACount) != 1) Fail("Hash update failed");
}

void THasher::Final(uint8_t* AOut) {
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(FImpl->Ctx, AOut, &len) != 1) Fail("Hash final failed");
  // Ready for the next digest; the hash loops call this millions of times.
  if (EVP_DigestInit_ex2(FImpl->Ctx, nullptr, nullptr) != 1) Fail("Cannot start a hash");
}

std::string THasher::Final() {
  std::string out(static_cast<size_t>(Size()), '\0');
  Final(reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

std::string HashBytes(TCryptoHash AHash, std::string_view ABytes) {
  THasher h(AHash);
  h.Update(ABytes);
  return h.Final();
}

struct TAesCipher::Impl {
  EVP_CIPHER_CTX* Ctx = nullptr;
  TAesMode Mode = amECB;
};

TAesCipher::TAesCipher(std::string_view AKey, TAesMode AMode, bool AEncrypt)
    : FImpl(std::make_unique<Impl>()) {
  const EVP_CIPHER* cipher = CipherOf(AKey.size(), AMode);
  FImpl->Mode = AMode;
  FImpl->Ctx = EVP_CIPHER_CTX_new();
  if (!FImpl->Ctx) Fail("Cannot create a cipher context");
  static const uint8_t kZeroIV[16] = {};
  // With padding off, output is as long as input, which the length check in Process relies on.
  if (EVP_CipherInit_ex(FImpl->Ctx, cipher, nullptr, reinterpret_cast<const uint8_t*>(AKey.data()), kZeroIV,
                        AEncrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(FImpl->Ctx, 0) != 1) {
    EVP_CIPHER_CTX_free(FImpl->Ctx);
    Fail("Cannot set up AES");
  }
}

TAesCipher::~TAesCipher() { EVP_CIPHER_CTX_free(FImpl->Ctx); }

// The -1 keeps the direction chosen in the constructor, as the null arguments keep cipher and key.
void TAesCipher::SetIV(std::string_view AIV) {
  if (FImpl->Mode != amCBC) throw ECryptoError("An IV needs CBC mode");
  if (AIV.size() != 16) throw ECryptoError("AES IV must be 16 bytes");
  // The key schedule stays; only the chain starts again.
  if (EVP_CipherInit_ex(FImpl->Ctx, nullptr, nullptr, nullptr, reinterpret_cast<const uint8_t*>(AIV.data()),
                        -1) != 1)
    Fail("Cannot set the AES IV");
}

void TAesCipher::Process(const uint8_t* AIn, uint8_t* AOut, size_t ACount) {
  if (ACount % 16 != 0) throw ECryptoError("AES data must be a multiple of 16 bytes");
  // EVP takes int counts: large buffers go through in slices.
  constexpr size_t kSlice = size_t{1} << 30;
  while (ACount > 0) {
    // The slice size is itself a multiple of 16, so every slice holds whole blocks: 2^30 + 32
    // bytes go through as 2^30, then 32. The context carries the CBC chain across the cut.
    size_t n = ACount < kSlice ? ACount : kSlice;
    int outLen = 0;
    if (EVP_CipherUpdate(FImpl->Ctx, AOut, &outLen, AIn, static_cast<int>(n)) != 1 ||
        static_cast<size_t>(outLen) != n)
      Fail("AES failed");
    AIn += n;
    AOut += n;
    ACount -= n;
  }
}

std::string TAesCipher::Process(std::string_view AIn) {
  std::string out(AIn.size(), '\0');
  Process(reinterpret_cast<const uint8_t*>(AIn.data()), reinterpret_cast<uint8_t*>(out.data()), AIn.size());
  return out;
}

void RandomBytes(void* ABuffer, size_t ACount) {
  auto* p = static_cast<unsigned char*>(ABuffer);
  while (ACount > 0) {
    // RAND_bytes takes an int count, so requests are split at 1 MiB: 2.5 MiB takes three calls. If
    // one fails, the exception leaves the buffer only partly filled.
    int n = ACount > 1u << 20 ? 1 << 20 : static_cast<int>(ACount);
    if (RAND_bytes(p, n) != 1) Fail("The secure random generator failed");
    p += n;
    ACount -= static_cast<size_t>(n);
  }
}

std::string RandomBytes(size_t ACount) {
  std::string out(ACount, '\0');
  RandomBytes(out.data(), ACount);
  return out;
}

}  // namespace quarn::os
