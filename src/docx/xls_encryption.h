// Password-protected OOXML packages: a compound file holding "EncryptionInfo" and
// "EncryptedPackage". Reading takes standard encryption (versions 3.2 and 4.2: AES-128/192/256
// with SHA-1) and agile encryption (version 4.4, xls_crypto_agile.h); writing always makes
// standard AES-128 with SHA-1, with the data-space storage the format requires beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/event.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "docx/xls_vector.h"
#include "os/crypto/crypto.h"

namespace quarn {

enum TXLSCryptoResult : uint8_t {
  xcrUnknown,                // "EncryptionInfo" or "EncryptedPackage" missing or inconsistent
  xcrOk,                     // the plain package was written
  xcrMissingPassword,        // none set, none given by OnPassword
  xcrWrongPassword,          // the verifier does not match
  xcrUnsupportedEncryption,  // a version, algorithm or parameter this reader does not take
  xcrIntegrityFailed,        // the package's integrity code does not match: changed after encryption
};

// "Unknown crypto error", "Missing password", "Wrong password", "Unsupported encryption",
// "The encrypted package was changed after it was encrypted (its integrity check failed)";
// empty for xcrOk.
UString XLSCryptoResultMessage(TXLSCryptoResult AResult);

// Bounds on what a load accepts, so hostile files cannot take unbounded memory or time. One
// process-wide record; tests and fuzzing lower the spin cap to stay fast.
struct TXLSCryptoLimits {
  int64_t MaxInputSize = int64_t{1} << 30;           // the compound file; beyond raises EOutOfResources
  int64_t MaxPackageSize = int64_t{1} << 30;         // the plain package; beyond raises EOutOfResources
  int64_t MaxEncryptionInfoSize = int64_t{1} << 20;  // beyond gives xcrUnsupportedEncryption
  // Agile files name their own number of hash rounds; common writers use 100,000. Ten million
  // SHA-512 rounds take a few seconds; more gives xcrUnsupportedEncryption instead of a hang.
  uint32_t MaxSpinCount = 10'000'000;
};
TXLSCryptoLimits& XLSCryptoLimits();

// The base of the encryption methods.
class TXLSCrypto {
 public:
  explicit TXLSCrypto(UString APassword) : FPassword(std::move(APassword)) {}
  virtual ~TXLSCrypto() = default;
  TXLSCrypto(const TXLSCrypto&) = delete;
  TXLSCrypto& operator=(const TXLSCrypto&) = delete;

  uint32_t SaltSize() const { return FSaltSize; }
  uint32_t SpinCount() const { return FSpinCount; }

  // Parses "EncryptionInfo" after its 4-byte version and checks the password: xcrOk,
  // xcrWrongPassword or xcrUnsupportedEncryption.
  virtual TXLSCryptoResult InitiateRead(const uint8_t* AData, int64_t ACount) = 0;
  // Writes the "EncryptionInfo" stream.
  virtual void InitiateWrite(TStream& AStream) = 0;
  // Writes the plain package into AOutput. False, with nothing written, when the stored size
  // does not fit the encrypted data.
  virtual bool DecryptDocument(TStream& AEncrypted, TStream& AOutput) = 0;
  // After DecryptDocument: false when the package carries an integrity code that does not match
  // (the package was changed after it was encrypted). Methods without one report true.
  virtual bool IntegrityVerified() const { return true; }
  // Encrypts APlain from its position to its end.
  virtual void EncryptDocument(TStream& APlain, TStream& AEncrypted) = 0;

 protected:
  // The password as UTF-16LE without terminator.
  std::string PasswordBytes() const;
  // H := hash(salt, password), then ARounds times H := hash(round number as 32-bit
  // little-endian, H): the password hash of both methods.
  std::string IteratedPasswordHash(os::TCryptoHash AHash, std::string_view ASalt, uint32_t ARounds) const;
  // Reads the 8-byte package size and checks it against the data after it: not above the data,
  // the data a whole number of AES blocks, the size within the limit. False when it does not fit.
  static bool ReadPackageSize(TStream& AEncrypted, int64_t& ASize);

  UString FPassword;
  uint32_t FSaltSize = 16;
  uint32_t FSpinCount = 0;
};

struct TXLSRecEncVersion {
  uint16_t Major = 0;
  uint16_t Minor = 0;
};

// The fixed part of the standard EncryptionHeader.
struct TXLSRecEncHeader {
  uint32_t Flags = 0;
  uint32_t SizeExtra = 0;
  uint32_t AlgId = 0;
  uint32_t AlgIDHash = 0;
  uint32_t KeySize = 0;
  uint32_t ProviderType = 0;
  uint32_t Reserved1 = 0;
  uint32_t Reserved2 = 0;
};

struct TXLSRecEncVerifier {
  uint32_t SaltSize = 0;
  uint8_t Salt[16] = {};
  uint8_t EncryptedVerifier[16] = {};
  uint32_t VerifierHashSize = 0;
  uint8_t EncryptedVerifierHash[32] = {};
};

// Standard encryption: AES in ECB mode, key from 50,000 rounds of SHA-1.
class TXLSCryptoStandard : public TXLSCrypto {
 public:
  explicit TXLSCryptoStandard(UString APassword);

  TXLSCryptoResult InitiateRead(const uint8_t* AData, int64_t ACount) override;
  void InitiateWrite(TStream& AStream) override;
  bool DecryptDocument(TStream& AEncrypted, TStream& AOutput) override;
  void EncryptDocument(TStream& APlain, TStream& AEncrypted) override;

  const TXLSRecEncHeader& Header() const { return FHeader; }
  const TXLSRecEncVerifier& Verifier() const { return FVerifier; }
  const TXLSVector& Key() const { return FKey; }

 private:
  // The key of FHeader.KeySize bits from the password and the salt.
  void CalcKey();
  bool VerifyPassword() const;
  void EncryptVerifier(const uint8_t* AVerifier);

  TXLSRecEncHeader FHeader;
  TXLSRecEncVerifier FVerifier;
  TXLSVector FKey;
};

class TXLSEncryption;
using TXLSPasswordEvent = Event<void(TXLSEncryption* ASender, UString& APassword)>;

// One load or one save of an encrypted package.
class TXLSEncryption {
 public:
  TXLSEncryption();
  ~TXLSEncryption();
  TXLSEncryption(const TXLSEncryption&) = delete;
  TXLSEncryption& operator=(const TXLSEncryption&) = delete;

  const UString& Password() const { return FPassword; }
  void SetPassword(const UString& APassword) { FPassword = APassword; }
  const TXLSPasswordEvent& OnPassword() const { return FPasswEvent; }
  void SetOnPassword(TXLSPasswordEvent AEvent) { FPasswEvent = std::move(AEvent); }
  TXLSCryptoResult CryptoResult() const { return FResult; }
  TStream* InStream() const { return FInStream; }
  void SetInStream(TStream* AStream) { FInStream = AStream; }
  // The decrypted package after a load, positioned at its start; empty unless the result is xcrOk.
  TMemoryStream& OutStream() { return *FOutStream; }
  // The method of the last load (nil before one, or when the version was not understood).
  TXLSCrypto* Crypto() const { return FCrypto.get(); }

  bool LoadFromFile(const UString& AFilename);
  // Decrypts into OutStream; true when the result is xcrOk. Raises ECompoundError for a source
  // that is no sound compound file and EOutOfResources beyond the limits.
  bool LoadFromStream(TStream& AStream);
  // As LoadFromStream, but writes the plain package into AOutput (which receives nothing unless
  // the result is xcrOk). A memory source is read in place, without a copy.
  TXLSCryptoResult DecryptTo(TStream& AStream, TStream& AOutput);
  // Encrypts InStream, from its position to its end, into a new compound file written to AStream.
  bool SaveToStream(TStream& AStream);

 private:
  UString FPassword;
  TXLSPasswordEvent FPasswEvent;
  std::unique_ptr<TXLSCrypto> FCrypto;
  TXLSCryptoResult FResult = xcrUnknown;
  TStream* FInStream = nullptr;
  std::unique_ptr<TMemoryStream> FOutStream;
};

}  // namespace quarn
