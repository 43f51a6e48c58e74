#include "docx/docx_crypto.h"

#include "docx/xls_encryption.h"
#include "os/compound/compound_file.h"

namespace quarn {

static_assert(static_cast<int>(adrFailed) == xcrUnknown && static_cast<int>(adrDecrypted) == xcrOk &&
                  static_cast<int>(adrNoPassword) == xcrMissingPassword &&
                  static_cast<int>(adrWrongPassword) == xcrWrongPassword &&
                  static_cast<int>(adrUnsupported) == xcrUnsupportedEncryption &&
                  static_cast<int>(adrTampered) == xcrIntegrityFailed,
              "decrypt results map one to one");

TQuarnDecryptResult TQuarnDocxPackageCrypto::Decrypt(TStream& AInput, const UString& APassword,
                                                     TStream& AOutput) {
  TXLSEncryption enc;
  enc.SetPassword(APassword);
  return static_cast<TQuarnDecryptResult>(enc.DecryptTo(AInput, AOutput));
}

void TQuarnDocxPackageCrypto::Encrypt(TStream& APlain, const UString& APassword, TStream& AOutput) {
  TXLSEncryption enc;
  enc.SetPassword(APassword);
  enc.SetInStream(&APlain);
  enc.SaveToStream(AOutput);
}

bool TQuarnDocxPackageCrypto::IsEncryptedPackage(std::string_view ABytes) const {
  return QuarnIsEncryptedPackage(ABytes);
}

namespace {
TQuarnDocxPackageCrypto& Instance() {
  static TQuarnDocxPackageCrypto instance;
  return instance;
}
}  // namespace

void QuarnInstallDocxCrypto() { QuarnSetPackageCrypto(&Instance()); }

void QuarnRemoveDocxCrypto() {
  if (QuarnPackageCrypto() == &Instance()) QuarnSetPackageCrypto(nullptr);
}

bool QuarnIsEncryptedPackage(std::string_view ABytes) {
  if (!os::IsCompoundFile(ABytes)) return false;
  try {
    os::TCompoundFile f(ABytes.data(), ABytes.size());
    return f.StreamSize("EncryptedPackage") >= 0;
  } catch (const os::ECompoundError&) {
    return false;
  }
}

}  // namespace quarn
