// Package encryption as the model's TQuarnPackageCrypto service.
#pragma once

#include "model/document/seams.h"

namespace quarn {

// Decrypts through TXLSEncryption (standard and agile) and encrypts with standard encryption.
class TQuarnDocxPackageCrypto : public TQuarnPackageCrypto {
 public:
  // Results map one to one onto TXLSCryptoResult. A source that is no sound compound file raises
  // ECompoundError; inputs beyond XLSCryptoLimits raise EOutOfResources. AOutput receives
  // nothing unless the result is adrDecrypted (the plain package is written as it is
  // decrypted, so a read error half-way may leave part of it).
  TQuarnDecryptResult Decrypt(TStream& AInput, const UString& APassword, TStream& AOutput) override;
  void Encrypt(TStream& APlain, const UString& APassword, TStream& AOutput) override;
  bool IsEncryptedPackage(std::string_view ABytes) const override;
};

// Installs one process-wide instance as the model's package crypto; hosts call it at start-up.
void QuarnInstallDocxCrypto();
// Removes it again when it is the installed one.
void QuarnRemoveDocxCrypto();

// True when the bytes are a compound file holding an "EncryptedPackage" stream (a
// password-protected package), false for anything else, damaged files included.
bool QuarnIsEncryptedPackage(std::string_view ABytes);

}  // namespace quarn
