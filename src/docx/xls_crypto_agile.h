// Agile encryption, read only: an XML descriptor names the salts, the number of hash rounds,
// the hash and the key size; the package is AES-CBC in 4096-byte segments, each with its own IV.
#pragma once

#include <cstdint>

#include "docx/xls_encryption.h"
#include "docx/xls_vector.h"

namespace quarn {

enum TXLSCryptoCiper : uint8_t { xccAESECB, xccAESCBC };
// SHA-256 and SHA-384 follow the two original values so their ordinals stay.
enum TXLSCryptoHash : uint8_t { xchSHA1, xchSHA512, xchSHA256, xchSHA384 };

class TXLSCryptoAgile : public TXLSCrypto {
 public:
  explicit TXLSCryptoAgile(UString APassword);

  // Skips the 4-byte reserved field and reads the descriptor: xcrUnsupportedEncryption when it
  // is not understood, else xcrOk or xcrWrongPassword.
  TXLSCryptoResult InitiateRead(const uint8_t* AData, int64_t ACount) override;
  // Also computes the package's HMAC when the descriptor holds its data-integrity values.
  bool DecryptDocument(TStream& AEncrypted, TStream& AOutput) override;
  bool IntegrityVerified() const override { return FIntegrityVerified; }
  // Whether the descriptor holds the data-integrity values (encrypted HMAC key and value).
  bool HasIntegrity() const { return FEncryptedHmacKey.Size() > 0; }
  // Packages are written with standard encryption only: these write nothing.
  void InitiateWrite(TStream&) override {}
  void EncryptDocument(TStream&, TStream&) override {}

  // True when every needed value was found and is within bounds.
  bool ReadXML(const char* ABuffer, int64_t ASize);
  // Derives and checks the password key; on success FKey holds the package key.
  bool GenerateEncryptionKey();
  // The iterated password hash.
  void CalculateHashFinal(TXLSVector& AHash) const;
  // Decrypts one value of the key encryptor under the key made from AHash and the block key.
  void CalculateBlock(const uint8_t* ABlockKey, int ABlockKeyLength, TXLSVector& AOut,
                      const TXLSVector& AEncrypted, const TXLSVector& AHash) const;
  static void HashCalc(TXLSVector& AOut, const TXLSVector& AInput, TXLSCryptoHash AAlgorithm);

  int32_t BlockSize() const { return FBlockSize; }
  int32_t KeyBits() const { return FKeyBits; }
  int32_t HashSize() const { return FHashSize; }
  TXLSCryptoCiper Cipher() const { return FCipher; }
  TXLSCryptoHash HashAlgorithm() const { return FHashAlgorithm; }
  const TXLSVector& Key() const { return FKey; }

 private:
  void SetupSHA512();

  int32_t FBlockSize = 0;
  int32_t FKeyBits = 256;
  int32_t FHashSize = 64;
  TXLSCryptoCiper FCipher = xccAESECB;
  TXLSCryptoHash FHashAlgorithm = xchSHA1;
  // The package's own key size and hash (keyData), which name the segment cipher and IVs.
  int32_t FKeyDataKeyBits = 256;
  TXLSCryptoHash FKeyDataHash = xchSHA1;
  TXLSVector FKeyDataSalt;
  TXLSVector FSaltValue;
  TXLSVector FEncryptedVerifierHashInput;
  TXLSVector FEncryptedVerifierHashValue;
  TXLSVector FEncryptedKeyValue;
  TXLSVector FEncryptedHmacKey;
  TXLSVector FEncryptedHmacValue;
  TXLSVector FKey;
  bool FIntegrityVerified = true;
};

}  // namespace quarn
