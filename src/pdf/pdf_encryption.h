// Encryption with the standard security handler: RC4 with a 40-bit (revision 2) or 128-bit
// (revision 3) key derived with MD5 from the user and owner passwords and the permissions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/enum_set.h"
#include "base/ustring.h"

namespace quarn {

class TPdfDocument;
class TPdfDictionary;

enum TPdfEncryptionLevel : uint8_t { elNone, elRC4_40, elRC4_128 };

enum TPdfEncryptionPermission : uint8_t {
  epPrinting,
  epGeneralEditing,
  epContentCopy,
  epAuthoringComment,
  epFillingForms,
  epContentExtraction,
  epDocumentAssembly,
  epPrintingHighResolution
};
using TPdfEncryptionPermissions = EnumSet<TPdfEncryptionPermission>;

// The "P" bit of each permission.
uint32_t PdfPermissionBit(TPdfEncryptionPermission p);

// The RC4 stream cipher (key schedule and keystream).
class TRC4 {
 public:
  void Init(const uint8_t* key, size_t keyLen);
  // Encrypts (or decrypts) count bytes; in and out may be the same buffer.
  void Encrypt(const uint8_t* in, uint8_t* out, size_t count);

 private:
  std::array<uint8_t, 256> FS{};
  uint8_t FI = 0, FJ = 0;
};

using TMD5Digest = std::array<uint8_t, 16>;
// MD5 (RFC 1321) of the concatenated parts.
TMD5Digest PdfMD5(std::initializer_list<std::string_view> parts);

// True when every character of the password has a PDFDocEncoding byte, the only encoding RC4
// encryption (revisions 2 and 3) defines for passwords.
bool PdfPasswordEncodable(UStringView password);
// The password's PDFDocEncoding bytes; raises EPdfInvalidValue for a character without one (a
// password is never weakened by replacing characters).
std::string PdfPasswordBytes(UStringView password);

class TPdfEncryption {
 public:
  // An empty owner password raises EPdfInvalidOperation "%s expect a non void owner password";
  // a password outside PDFDocEncoding raises EPdfInvalidValue (PdfPasswordBytes).
  TPdfEncryption(TPdfEncryptionLevel level, TPdfEncryptionPermissions permissions, UStringView userPassword,
                 UStringView ownerPassword, const char* className);
  TPdfEncryption(const TPdfEncryption&) = delete;
  TPdfEncryption& operator=(const TPdfEncryption&) = delete;
  virtual ~TPdfEncryption() = default;

  // Null for elNone, else a new TPdfEncryptionRC4MD5.
  static std::unique_ptr<TPdfEncryption> New(TPdfEncryptionLevel level, UStringView userPassword,
                                             UStringView ownerPassword,
                                             TPdfEncryptionPermissions permissions);

  // Encrypts count bytes (in place when in == out) with the key of the document's current object.
  virtual void EncodeBuffer(const uint8_t* in, uint8_t* out, size_t count) = 0;
  // Computes the keys and the encryption dictionary for a document that has its file identifier.
  virtual void AttachDocument(TPdfDocument* doc);

  TPdfEncryptionLevel Level() const { return FLevel; }
  int32_t Flags() const { return static_cast<int32_t>(FFlags); }
  TPdfEncryptionPermissions Permissions() const { return FPermissions; }
  const UString& UserPassword() const { return FUserPassword; }
  const UString& OwnerPassword() const { return FOwnerPassword; }
  const std::vector<uint8_t>& InternalKey() const { return FInternalKey; }
  TPdfDocument* Doc() const { return FDoc; }

 protected:
  TPdfEncryptionLevel FLevel;
  uint32_t FFlags = 0;
  std::vector<uint8_t> FInternalKey;
  TPdfEncryptionPermissions FPermissions;
  UString FUserPassword;
  UString FOwnerPassword;
  TPdfDocument* FDoc = nullptr;
};

class TPdfEncryptionRC4MD5 : public TPdfEncryption {
 public:
  TPdfEncryptionRC4MD5(TPdfEncryptionLevel level, TPdfEncryptionPermissions permissions,
                       UStringView userPassword, UStringView ownerPassword);
  void EncodeBuffer(const uint8_t* in, uint8_t* out, size_t count) override;
  void AttachDocument(TPdfDocument* doc) override;
  // The "U" value (32 bytes) then the "O" value (32 bytes).
  const std::array<uint8_t, 64>& UserPass() const { return FUserPass; }
  std::string OValue() const { return std::string(reinterpret_cast<const char*>(FUserPass.data()) + 32, 32); }
  std::string UValue() const { return std::string(reinterpret_cast<const char*>(FUserPass.data()), 32); }

 private:
  int32_t FLastObjectNumber = -1;
  int32_t FLastGenerationNumber = -1;
  std::array<uint8_t, 64> FUserPass{};
  TRC4 FLastRC4Key;
};

}  // namespace quarn
