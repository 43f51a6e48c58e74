// Feeds arbitrary bytes to the encrypted-package reader. The first byte picks the use of the
// rest: even, a whole compound file decrypted with a fixed password; odd, "EncryptionInfo" bytes
// after the version, given to the standard and the agile parser alike. The spin cap is lowered
// so descriptors asking for many hash rounds stay fast.
// Seed corpus: tests/data/docx/crypto/*.docx (prefixed with a zero byte) and their
// EncryptionInfo streams without the version (prefixed with a one byte).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "docx/xls_crypto_agile.h"
#include "docx/xls_encryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  if (size < 1) return 0;
  XLSCryptoLimits().MaxSpinCount = 2000;
  XLSCryptoLimits().MaxInputSize = 8 << 20;
  const uint8_t* body = data + 1;
  int64_t count = static_cast<int64_t>(size - 1);
  if (data[0] % 2 == 0) {
    TXLSEncryption enc;
    enc.SetPassword(u"Quarn-secret");
    TBytesStream in(std::string(reinterpret_cast<const char*>(body), static_cast<size_t>(count)));
    try {
      enc.LoadFromStream(in);
    } catch (const Exception&) {}
    return 0;
  }
  TXLSCryptoStandard standard(u"Quarn-secret");
  standard.InitiateRead(body, count);
  TXLSCryptoAgile agile(u"Quarn-secret");
  agile.InitiateRead(body, count);
  return 0;
}
