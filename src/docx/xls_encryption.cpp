/*
 * Opens and makes password-protected packages stored as two streams of a compound file, one
 * describing the encryption and one holding the encrypted data. A load goes through DecryptTo,
 * which finds the password, opens the container, picks a method by version, has it check the
 * password and then decrypts; the outcome is kept in FResult. A method object carries state
 * between its calls: InitiateRead or InitiateWrite derives FKey, and DecryptDocument or
 * EncryptDocument then uses it, so that order is fixed. A save uses the standard method and adds
 * the data-space streams.
 */
#include "docx/xls_encryption.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "docx/xls_crypto_agile.h"
#include "editor/document_io.h"
#include "os/compound/compound_file.h"
#include "os/crypto/crypto.h"

namespace quarn {

namespace {

// The three AES identifiers are consecutive, and InitiateRead computes the expected key size from
// their distance to the first.
constexpr uint32_t kAlgAES128 = 0x660E;
constexpr uint32_t kAlgAES192 = 0x660F;
constexpr uint32_t kAlgAES256 = 0x6610;
constexpr uint32_t kAlgSHA1 = 0x8004;
constexpr uint32_t kFlagCryptoAPI = 0x04;
constexpr uint32_t kFlagExternal = 0x10;
constexpr uint32_t kFlagAES = 0x20;
constexpr uint32_t kStandardSpinCount = 50000;
// Plain data moves in pieces of this size: a whole number of the 4096-byte segments.
constexpr int64_t kChunk = 64 * 1024;

const char16_t kCSPName[] = u"Microsoft Enhanced RSA and AES Cryptographic Provider";

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put64(std::string& s, uint64_t v) {
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutUtf16(std::string& s, std::u16string_view t) {
  for (char16_t c : t) Put16(s, static_cast<uint16_t>(c));
}
// A length-prefixed UTF-16 string padded to a multiple of 4 bytes.
void PutLengthPrefixed(std::string& s, std::u16string_view t) {
  // The stored length counts the bytes of the text alone, without the padding added below.
  Put32(s, static_cast<uint32_t>(t.size() * 2));
  PutUtf16(s, t);
  // Each character takes two bytes, so only an odd count needs filling: 25 characters give a
  // length of 50, and one zero unit brings the text to 52 bytes.
  if (t.size() % 2) Put16(s, 0);
}
// Appends three version numbers, each 1.0 as a 16-bit major and minor: 12 bytes in all.
void PutVersions(std::string& s) {
  for (int i = 0; i < 3; ++i) {
    Put16(s, 1);
    Put16(s, 0);
  }
}

// The data-space storage that names the transform applied to "EncryptedPackage": its version,
// the map from the stream to the data space, the data space's transform list and the transform.
void WriteDataSpaces(os::TCompoundWriter& AWriter) {
  // The literal is split because a hex escape takes in every hex digit after it: the D and a of
  // the name would otherwise become part of the character code.
  const std::string root =
      "\x06"
      "DataSpaces";
  std::string version;
  PutLengthPrefixed(version, u"Microsoft.Container.DataSpaces");
  PutVersions(version);
  AWriter.AddStream(root + "/Version", version);

  std::string entry;
  Put32(entry, 1);  // one reference component
  Put32(entry, 0);  // of type stream
  PutLengthPrefixed(entry, u"EncryptedPackage");
  PutLengthPrefixed(entry, u"StrongEncryptionDataSpace");
  std::string map;
  Put32(map, 8);  // header length
  Put32(map, 1);  // one entry
  // An entry's length includes this length field itself. The entry built here has 100 bytes, so
  // 104 is stored.
  Put32(map, static_cast<uint32_t>(entry.size() + 4));
  map += entry;
  AWriter.AddStream(root + "/DataSpaceMap", map);

  std::string space;
  Put32(space, 8);  // header length
  Put32(space, 1);  // one transform
  PutLengthPrefixed(space, u"StrongEncryptionTransform");
  AWriter.AddStream(root + "/DataSpaceInfo/StrongEncryptionDataSpace", space);

  std::string id;
  PutLengthPrefixed(id, u"{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}");
  std::string primary;
  // Counts this field, the transform type and the identifier with its own length prefix. The
  // identifier has 38 characters, so it takes 4 + 76 bytes and the value is 88.
  Put32(primary, static_cast<uint32_t>(8 + id.size()));  // the bytes before the transform name
  Put32(primary, 1);                                     // a password transform
  primary += id;
  PutLengthPrefixed(primary, u"Microsoft.Container.EncryptionTransform");
  PutVersions(primary);
  Put32(primary, 0);  // no encryption name
  Put32(primary, 0);  // block size
  Put32(primary, 0);  // cipher mode
  Put32(primary, 4);  // reserved
  AWriter.AddStream(root + "/TransformInfo/StrongEncryptionTransform/\x06Primary", primary);
}

}  // namespace

UString XLSCryptoResultMessage(TXLSCryptoResult AResult) {
  // The results match the package seam's one to one (checked where the seam is implemented):
  // every host words them the same through the front door.
  return documentio::DecryptMessage(static_cast<TQuarnDecryptResult>(AResult));
}

// The record is built on the first call and handed out by mutable reference, so a changed limit
// applies to later loads and saves in the whole process.
TXLSCryptoLimits& XLSCryptoLimits() {
  static TXLSCryptoLimits limits;
  return limits;
}

// --- TXLSCrypto ----------------------------------------------------------------------------------

std::string TXLSCrypto::PasswordBytes() const {
  std::string out;
  PutUtf16(out, FPassword);
  return out;
}

// One hasher serves all rounds, which relies on Final leaving it ready for a new message. The
// digest is both input and output of a round: Update must take it in before Final overwrites it.
// With ARounds zero the result is the plain hash of salt and password.
std::string TXLSCrypto::IteratedPasswordHash(os::TCryptoHash AHash, std::string_view ASalt,
                                             uint32_t ARounds) const {
  os::THasher h(AHash);
  std::string out(static_cast<size_t>(h.Size()), '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  h.Update(ASalt);
  h.Update(PasswordBytes());
  h.Final(p);
  for (uint32_t i = 0; i < ARounds; ++i) {
    // The round number is spelled out in little-endian bytes whatever the host: round 258 is
    // hashed as 02 01 00 00.
    const uint8_t round[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                              static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 24)};
    h.Update(round, 4);
    h.Update(p, out.size());
    h.Final(p);
  }
  return out;
}

// Reads from the current position, so the stream must stand at its start; on success it is left at
// the first encrypted byte, where the decrypting loop goes on.
bool TXLSCrypto::ReadPackageSize(TStream& AEncrypted, int64_t& ASize) {
  uint8_t raw[8];
  int64_t total = AEncrypted.Size();
  if (total < 8 || AEncrypted.Read(raw, 8) != 8) return false;
  uint64_t size = static_cast<uint64_t>(Le32(raw)) | (static_cast<uint64_t>(Le32(raw + 4)) << 32);
  uint64_t data = static_cast<uint64_t>(total - 8);
  // The comparison is unsigned, so a stored size with its top bit set counts as huge and is
  // refused here, before the cast to a signed value. A size of 100 with 112 bytes of data passes,
  // the last 12 being padding.
  if (size > data || data % 16 != 0) return false;
  // Going over the limit raises an exception, while a size that does not fit the data returns
  // false.
  if (size > static_cast<uint64_t>(XLSCryptoLimits().MaxPackageSize))
    throw EOutOfResources("Encrypted package too large");
  ASize = static_cast<int64_t>(size);
  return true;
}

// --- TXLSCryptoStandard --------------------------------------------------------------------------

TXLSCryptoStandard::TXLSCryptoStandard(UString APassword) : TXLSCrypto(std::move(APassword)) {
  // The standard descriptor has no field for the number of rounds, so reading and writing must
  // both use this constant.
  FSpinCount = kStandardSpinCount;
}

TXLSCryptoResult TXLSCryptoStandard::InitiateRead(const uint8_t* AData, int64_t ACount) {
  if (ACount < 8) return xcrUnsupportedEncryption;
  uint64_t headerSize = Le32(AData + 4);
  // The header needs at least its eight 32-bit fields, and the verifier after it takes 4 + 16 + 16
  // + 4 + 32 = 72 bytes. The sum is made in 64 bits, so a header size near the 32-bit maximum
  // cannot wrap round and pass.
  if (headerSize < 32 || 8 + headerSize + 72 > static_cast<uint64_t>(ACount)) return xcrUnsupportedEncryption;
  const uint8_t* h = AData + 8;
  FHeader = {Le32(h),      Le32(h + 4),  Le32(h + 8),  Le32(h + 12),
             Le32(h + 16), Le32(h + 20), Le32(h + 24), Le32(h + 28)};
  // Found through the stated header size, which skips the provider name whatever its length.
  const uint8_t* v = AData + 8 + headerSize;
  FVerifier.SaltSize = Le32(v);
  std::memcpy(FVerifier.Salt, v + 4, 16);
  std::memcpy(FVerifier.EncryptedVerifier, v + 20, 16);
  FVerifier.VerifierHashSize = Le32(v + 36);
  std::memcpy(FVerifier.EncryptedVerifierHash, v + 40, 32);
  FSaltSize = FVerifier.SaltSize;

  // The header names the cipher and key size; SHA-1 is the only hash of this method.
  if (FHeader.Flags & kFlagExternal) return xcrUnsupportedEncryption;
  uint32_t keySize = FHeader.KeySize;
  switch (FHeader.AlgId) {
    case kAlgAES128:
    case kAlgAES192:
    case kAlgAES256:
      // Identifier and key size must agree: distances 0, 1 and 2 from the AES-128 value give 128,
      // 192 and 256 bits.
      if (keySize != 128 + 64 * (FHeader.AlgId - kAlgAES128)) return xcrUnsupportedEncryption;
      break;
    case 0:  // "the default for the flags": AES when fAES is set
      if (!(FHeader.Flags & kFlagAES)) return xcrUnsupportedEncryption;
      if (keySize == 0) keySize = 128;
      if (keySize != 128 && keySize != 192 && keySize != 256) return xcrUnsupportedEncryption;
      break;
    default:
      return xcrUnsupportedEncryption;
  }
  // Stores the size settled above, since CalcKey reads it from the header; a stated size of 0 has
  // become 128 by now.
  FHeader.KeySize = keySize;
  if (FHeader.AlgIDHash != 0 && FHeader.AlgIDHash != kAlgSHA1) return xcrUnsupportedEncryption;
  // CalcKey uses SaltSize as the length of the 16-byte Salt array, so any other value has to be
  // refused before it runs.
  if (FVerifier.SaltSize != 16 || FVerifier.VerifierHashSize != 20) return xcrUnsupportedEncryption;

  CalcKey();
  return VerifyPassword() ? xcrOk : xcrWrongPassword;
}

// Needs FHeader.KeySize and the verifier's salt to be set; both InitiateRead and InitiateWrite
// fill them first.
void TXLSCryptoStandard::CalcKey() {
  std::string iterated = IteratedPasswordHash(
      os::chSHA1, std::string_view(reinterpret_cast<const char*>(FVerifier.Salt), FVerifier.SaltSize),
      FSpinCount);
  // The key of block 0.
  os::THasher sha(os::chSHA1);
  uint8_t h[20];
  const uint8_t block0[4] = {0, 0, 0, 0};
  sha.Update(iterated);
  sha.Update(block0, 4);
  sha.Final(h);
  // X1 from the 0x36 pad and X2 from the 0x5C pad; the key is the first KeySize/8 bytes of X1 X2.
  uint8_t x[40];
  // One SHA-1 digest has 20 bytes, enough for a 128-bit key, but 192 and 256 bits need 24 and 32.
  // The second pass supplies the rest.
  for (int pass = 0; pass < 2; ++pass) {
    uint8_t buf[64];
    std::memset(buf, pass == 0 ? 0x36 : 0x5C, 64);
    // Only the first 20 bytes are mixed with the digest; the other 44 stay plain pad.
    for (int i = 0; i < 20; ++i) buf[i] ^= h[i];
    sha.Update(buf, 64);
    sha.Final(x + 20 * pass);
  }
  FKey.Assign(x, static_cast<int64_t>(FHeader.KeySize / 8) - 1);
}

// Decrypts the random verifier and its stored hash with the derived key, then hashes the verifier
// again. The two hashes agree when the key is the one used for encryption.
bool TXLSCryptoStandard::VerifyPassword() const {
  os::TAesCipher aes(FKey.View(), os::amECB, false);
  uint8_t verifier[16], hash[32], expected[20];
  aes.Process(FVerifier.EncryptedVerifier, verifier, 16);
  aes.Process(FVerifier.EncryptedVerifierHash, hash, 32);
  os::THasher sha(os::chSHA1);
  sha.Update(verifier, 16);
  sha.Final(expected);
  // Compares the 20 digest bytes only; the other 12 decrypted bytes fill up the second AES block.
  return std::memcmp(expected, hash, 20) == 0;
}

void TXLSCryptoStandard::EncryptVerifier(const uint8_t* AVerifier) {
  os::TAesCipher aes(FKey.View(), os::amECB, true);
  aes.Process(AVerifier, FVerifier.EncryptedVerifier, 16);
  // Zeroed first because the digest fills 20 of the 32 bytes, and the rest is encrypted with it as
  // padding.
  uint8_t hash[32] = {};
  os::THasher sha(os::chSHA1);
  sha.Update(AVerifier, 16);
  sha.Final(hash);
  aes.Process(hash, FVerifier.EncryptedVerifierHash, 32);
}

void TXLSCryptoStandard::InitiateWrite(TStream& AStream) {
  FHeader = {kFlagCryptoAPI | kFlagAES, 0, kAlgAES128, kAlgSHA1, 128, 0x18, 0, 0};
  uint8_t verifier[16];
  os::RandomBytes(verifier, 16);
  FVerifier.SaltSize = 16;
  os::RandomBytes(FVerifier.Salt, 16);
  FVerifier.VerifierHashSize = 20;
  FSaltSize = 16;
  // The salt must be drawn before the key is derived, and the key must exist before the verifier
  // is encrypted. EncryptDocument later uses the same FKey.
  CalcKey();
  EncryptVerifier(verifier);

  std::string s;
  // Version 3.2, major number first. DecryptTo reads these four bytes itself and passes
  // InitiateRead what follows.
  Put16(s, 3);
  Put16(s, 2);
  Put32(s, FHeader.Flags);
  // The array size includes the terminator: 54 units make 108 bytes, so the header size is 140.
  Put32(s, 32 + sizeof(kCSPName));
  for (uint32_t v : {FHeader.Flags, FHeader.SizeExtra, FHeader.AlgId, FHeader.AlgIDHash, FHeader.KeySize,
                     FHeader.ProviderType, FHeader.Reserved1, FHeader.Reserved2})
    Put32(s, v);
  // The explicit length keeps the terminating zero in the output; a view made from the pointer
  // alone would drop it and leave the header two bytes shorter than stated.
  PutUtf16(s, std::u16string_view(kCSPName, sizeof(kCSPName) / 2));
  Put32(s, FVerifier.SaltSize);
  s.append(reinterpret_cast<const char*>(FVerifier.Salt), 16);
  s.append(reinterpret_cast<const char*>(FVerifier.EncryptedVerifier), 16);
  Put32(s, FVerifier.VerifierHashSize);
  s.append(reinterpret_cast<const char*>(FVerifier.EncryptedVerifierHash), 32);
  AStream.WriteBuffer(s);
}

// Uses the key left by a successful InitiateRead. The size is checked before the first write, so a
// false result leaves AOutput untouched.
bool TXLSCryptoStandard::DecryptDocument(TStream& AEncrypted, TStream& AOutput) {
  int64_t left = 0;
  if (!ReadPackageSize(AEncrypted, left)) return false;
  os::TAesCipher aes(FKey.View(), os::amECB, false);
  std::string buf(static_cast<size_t>(kChunk), '\0');
  auto* p = reinterpret_cast<uint8_t*>(buf.data());
  while (left > 0) {
    // Whole blocks only: the size check made the data a multiple of 16.
    int64_t want = std::min<int64_t>(kChunk, (left + 15) / 16 * 16);
    AEncrypted.ReadBuffer(p, want);
    aes.Process(p, p, static_cast<size_t>(want));
    // The stored size cuts off the padding: with 100 bytes left, 112 are read and decrypted and
    // 100 are written.
    int64_t keep = std::min(want, left);
    AOutput.WriteBuffer(p, keep);
    left -= keep;
  }
  return true;
}

// An empty source, or one positioned past its end, yields just the 8-byte size field.
void TXLSCryptoStandard::EncryptDocument(TStream& APlain, TStream& AEncrypted) {
  int64_t left = APlain.Size() - APlain.Position();
  if (left < 0) left = 0;
  if (left > XLSCryptoLimits().MaxPackageSize) throw EOutOfResources("Package too large to encrypt");
  std::string head;
  // Stores the length before padding, which is how the reader knows where the plain data ends.
  Put64(head, static_cast<uint64_t>(left));
  AEncrypted.WriteBuffer(head);
  os::TAesCipher aes(FKey.View(), os::amECB, true);
  std::string buf(static_cast<size_t>(kChunk), '\0');
  auto* p = reinterpret_cast<uint8_t*>(buf.data());
  while (left > 0) {
    int64_t n = std::min<int64_t>(kChunk, left);
    APlain.ReadBuffer(p, n);
    // The last piece is filled up to a whole block with zeros, never with stale bytes.
    int64_t padded = (n + 15) / 16 * 16;
    // The padded length stays within the buffer because kChunk is itself a multiple of 16. For n =
    // 100 it is 112, and 12 bytes are cleared.
    std::memset(p + n, 0, static_cast<size_t>(padded - n));
    aes.Process(p, p, static_cast<size_t>(padded));
    AEncrypted.WriteBuffer(p, padded);
    left -= n;
  }
}

// --- TXLSEncryption ------------------------------------------------------------------------------

TXLSEncryption::TXLSEncryption() : FOutStream(std::make_unique<TMemoryStream>()) {}
TXLSEncryption::~TXLSEncryption() = default;

bool TXLSEncryption::LoadFromFile(const UString& AFilename) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  return LoadFromStream(f);
}

bool TXLSEncryption::LoadFromStream(TStream& AStream) {
  FOutStream->Clear();
  try {
    DecryptTo(AStream, *FOutStream);
  } catch (...) {
    FOutStream->Clear();
    throw;
  }
  // Output may already have been written when a load fails, since integrity is judged only after
  // decryption; clearing keeps such data from the caller.
  if (FResult != xcrOk) FOutStream->Clear();
  FOutStream->SetPosition(0);
  return FResult == xcrOk;
}

TXLSCryptoResult TXLSEncryption::DecryptTo(TStream& AStream, TStream& AOutput) {
  // Clearing both first means an early return or an exception never leaves the method or result of
  // a previous load behind.
  FCrypto.reset();
  FResult = xcrUnknown;
  // The handler gets FPassword itself, so a password it fills in stays in this object, and the
  // next load does not ask again.
  if (FPassword.empty() && FPasswEvent) FPasswEvent(this, FPassword);
  if (FPassword.empty()) return FResult = xcrMissingPassword;

  const TXLSCryptoLimits& limits = XLSCryptoLimits();
  if (AStream.Size() > limits.MaxInputSize) throw EOutOfResources("Encrypted file too large");
  // A file is mapped and a memory source read where it is; any other is copied into memory.
  std::unique_ptr<os::TCompoundFile> opened;
  if (auto* f = dynamic_cast<TFileStream*>(&AStream)) {
    opened = os::TCompoundFile::FromFile(f->FileName(), limits.MaxInputSize);
  } else if (auto* mem = dynamic_cast<TMemoryStream*>(&AStream)) {
    // The container reads the stream's own memory, so that stream must stay unchanged until this
    // call ends and cannot also serve as AOutput.
    opened = std::make_unique<os::TCompoundFile>(reinterpret_cast<const char*>(mem->Memory()),
                                                 static_cast<size_t>(mem->Size()));
  } else {
    AStream.SetPosition(0);
    std::string bytes = AStream.ReadAll();
    AStream.SetPosition(0);
    opened = std::make_unique<os::TCompoundFile>(std::move(bytes));
  }
  os::TCompoundFile& file = *opened;

  int64_t infoSize = file.StreamSize("EncryptionInfo");
  // A negative size means the stream is not in the container; an existing one too short for a
  // version number is reported as unsupported instead.
  if (infoSize < 0) return FResult = xcrUnknown;
  if (infoSize < 4 || infoSize > limits.MaxEncryptionInfoSize) return FResult = xcrUnsupportedEncryption;
  std::string info = file.ReadStream("EncryptionInfo");
  const auto* p = reinterpret_cast<const uint8_t*>(info.data());
  TXLSRecEncVersion version{static_cast<uint16_t>(p[0] | (p[1] << 8)),
                            static_cast<uint16_t>(p[2] | (p[3] << 8))};
  if ((version.Major == 3 || version.Major == 4) && version.Minor == 2)
    FCrypto = std::make_unique<TXLSCryptoStandard>(FPassword);
  else if (version.Major == 4 && version.Minor == 4)
    FCrypto = std::make_unique<TXLSCryptoAgile>(FPassword);
  else
    return FResult = xcrUnsupportedEncryption;

  FResult = FCrypto->InitiateRead(p + 4, infoSize - 4);
  if (FResult != xcrOk) return FResult;
  if (file.StreamSize("EncryptedPackage") < 0) return FResult = xcrUnknown;
  std::unique_ptr<TStream> encrypted = file.OpenStream("EncryptedPackage");
  if (!FCrypto->DecryptDocument(*encrypted, AOutput)) return FResult = xcrUnknown;
  // Can be asked only after DecryptDocument, which is where the agile method computes the code
  // over the package.
  if (!FCrypto->IntegrityVerified()) return FResult = xcrIntegrityFailed;
  return FResult = xcrOk;
}

// Works with a local method object, so FResult and Crypto() still describe the last load. InStream
// is borrowed and must stay alive during the call.
bool TXLSEncryption::SaveToStream(TStream& AStream) {
  if (!FInStream) throw Exception("No package to encrypt");
  os::TCompoundWriter writer(AStream);
  WriteDataSpaces(writer);
  TXLSCryptoStandard crypto(FPassword);
  // InitiateWrite has to come first: it draws the salt and derives the key that EncryptDocument
  // uses.
  crypto.InitiateWrite(writer.CreateStream("EncryptionInfo"));
  crypto.EncryptDocument(*FInStream, writer.CreateStream("EncryptedPackage"));
  writer.Commit();
  return true;
}

}  // namespace quarn
