#include "docx/xls_crypto_agile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#include "base/exception.h"
#include "os/crypto/crypto.h"
#include "xml/simple_dom.h"
#include "xml/xml_utils.h"

namespace quarn {

namespace {

const uint8_t kBlockVerifierInput[8] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
const uint8_t kBlockVerifierValue[8] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
const uint8_t kBlockKeyValue[8] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};
const uint8_t kBlockHmacKey[8] = {0x5F, 0xB2, 0xAD, 0x01, 0x0C, 0xB9, 0xE1, 0xF6};
const uint8_t kBlockHmacValue[8] = {0xA0, 0x67, 0x7F, 0x02, 0xB2, 0x2C, 0x84, 0x33};
constexpr int64_t kSegment = 4096;
constexpr int64_t kChunk = 16 * kSegment;
constexpr int64_t kMinSalt = 16;
constexpr int64_t kMaxSalt = 65536;

os::TCryptoHash OsHash(TXLSCryptoHash AHash) {
  switch (AHash) {
    case xchSHA1:
      return os::chSHA1;
    case xchSHA256:
      return os::chSHA256;
    case xchSHA384:
      return os::chSHA384;
    case xchSHA512:
      return os::chSHA512;
  }
  return os::chSHA1;
}

bool HashByName(const UString& AName, TXLSCryptoHash& AOut) {
  if (AName == u"SHA1")
    AOut = xchSHA1;
  else if (AName == u"SHA256")
    AOut = xchSHA256;
  else if (AName == u"SHA384")
    AOut = xchSHA384;
  else if (AName == u"SHA512")
    AOut = xchSHA512;
  else
    return false;
  return true;
}

// The child whose name without prefix is ALocal.
TKivDOMNode* Child(const TKivDOMNode* ANode, std::u16string_view ALocal) {
  if (!ANode) return nullptr;
  for (int32_t i = 0; i < ANode->Count(); ++i) {
    TKivDOMNode* c = ANode->GetItems(i);
    if (NameOfQName(c->QName()) == ALocal) return c;
  }
  return nullptr;
}

// A decimal attribute; a missing one reads 0, text that is no number fails.
bool IntAttr(const TKivDOMNode* ANode, std::u16string_view AName, int64_t& AOut) {
  AOut = 0;
  TKivDOMAttribute* a = ANode->Attributes().Find(AName);
  if (!a) return true;
  std::string text = Utf16ToUtf8(a->Value());
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), AOut);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Base64Attr(const TKivDOMNode* ANode, std::u16string_view AName, TXLSVector& AOut) {
  TKivDOMAttribute* a = ANode->Attributes().Find(AName);
  if (!a) return false;
  AOut.Assign(a->AsBase64());
  return true;
}

UString TextAttr(const TKivDOMNode* ANode, std::u16string_view AName) {
  TKivDOMAttribute* a = ANode->Attributes().Find(AName);
  return a ? a->Value() : UString();
}

// The parameters that keyData and the password key encryptor share, each checked against the
// bounds of the method: AES with 16-byte blocks in CBC mode, 128, 192 or 256-bit keys, a known
// hash with its own digest size and a salt of 16 to 65,536 bytes whose decoded length matches.
bool ReadCipherParams(const TKivDOMNode* ANode, int32_t& AKeyBits, TXLSCryptoHash& AHash, TXLSVector& ASalt) {
  int64_t saltSize = 0, blockSize = 0, keyBits = 0, hashSize = 0;
  if (!IntAttr(ANode, u"saltSize", saltSize) || !IntAttr(ANode, u"blockSize", blockSize) ||
      !IntAttr(ANode, u"keyBits", keyBits) || !IntAttr(ANode, u"hashSize", hashSize))
    return false;
  if (TextAttr(ANode, u"cipherAlgorithm") != u"AES" ||
      TextAttr(ANode, u"cipherChaining") != u"ChainingModeCBC")
    return false;
  if (blockSize != 16 || (keyBits != 128 && keyBits != 192 && keyBits != 256)) return false;
  if (!HashByName(TextAttr(ANode, u"hashAlgorithm"), AHash) || hashSize != os::HashSize(OsHash(AHash)))
    return false;
  if (!Base64Attr(ANode, u"saltValue", ASalt) || ASalt.Size() != saltSize) return false;
  if (saltSize < kMinSalt || saltSize > kMaxSalt) return false;
  AKeyBits = static_cast<int32_t>(keyBits);
  return true;
}

// HMAC over a stream fed in pieces, with the hash's own block size (64 bytes, 128 for SHA-384
// and SHA-512).
class THmac {
 public:
  THmac(os::TCryptoHash AHash, std::string_view AKey) : FInner(AHash), FOuter(AHash) {
    const size_t block = AHash == os::chSHA384 || AHash == os::chSHA512 ? 128 : 64;
    std::string key(AKey.size() > block ? os::HashBytes(AHash, AKey) : std::string(AKey));
    key.resize(block, '\0');
    std::string ipad(key), opad(key);
    for (size_t i = 0; i < block; ++i) {
      ipad[i] = static_cast<char>(ipad[i] ^ 0x36);
      opad[i] = static_cast<char>(opad[i] ^ 0x5C);
    }
    FInner.Update(ipad);
    FOuter.Update(opad);
  }
  void Update(const void* AData, size_t ACount) { FInner.Update(AData, ACount); }
  std::string Final() {
    FOuter.Update(FInner.Final());
    return FOuter.Final();
  }

 private:
  os::THasher FInner, FOuter;
};

}  // namespace

TXLSCryptoAgile::TXLSCryptoAgile(UString APassword) : TXLSCrypto(std::move(APassword)) { SetupSHA512(); }

void TXLSCryptoAgile::SetupSHA512() {
  FSaltSize = 16;
  FSpinCount = 100000;
  FBlockSize = 0;
  FKeyBits = 256;
  FHashSize = 64;
  FCipher = xccAESECB;
  FHashAlgorithm = xchSHA1;
  FKeyDataSalt.Clear();
  FSaltValue.Resize(16);
  FEncryptedVerifierHashInput.Resize(16);
  FEncryptedVerifierHashValue.Resize(32);
  FEncryptedKeyValue.Resize(32);
  FKey.Clear();
}

TXLSCryptoResult TXLSCryptoAgile::InitiateRead(const uint8_t* AData, int64_t ACount) {
  if (ACount < 4 || !ReadXML(reinterpret_cast<const char*>(AData) + 4, ACount - 4))
    return xcrUnsupportedEncryption;
  return GenerateEncryptionKey() ? xcrOk : xcrWrongPassword;
}

bool TXLSCryptoAgile::ReadXML(const char* ABuffer, int64_t ASize) {
  TKivSimpleDOM dom;
  try {
    dom.LoadFromBuffer(ABuffer, ASize);
  } catch (const Exception&) {
    return false;
  }
  const TKivDOMNode* encryption = Child(dom.Root(), u"encryption");
  const TKivDOMNode* keyData = Child(encryption, u"keyData");
  if (!keyData) return false;
  // The password key encryptor: the first encryptedKey that carries a verifier (a file may
  // also hold certificate encryptors, which this reader cannot use).
  const TKivDOMNode* encryptors = Child(encryption, u"keyEncryptors");
  const TKivDOMNode* key = nullptr;
  for (int32_t i = 0; encryptors && i < encryptors->Count() && !key; ++i) {
    const TKivDOMNode* k = Child(encryptors->GetItems(i), u"encryptedKey");
    if (k && k->Attributes().Find(u"encryptedVerifierHashInput")) key = k;
  }
  if (!key) return false;

  int32_t keyDataBits = 0;
  TXLSCryptoHash keyDataHash = xchSHA1;
  TXLSVector keyDataSalt, salt;
  int32_t keyBits = 0;
  TXLSCryptoHash hash = xchSHA1;
  if (!ReadCipherParams(keyData, keyDataBits, keyDataHash, keyDataSalt)) return false;
  if (!ReadCipherParams(key, keyBits, hash, salt)) return false;
  int64_t spinCount = 0;
  if (!IntAttr(key, u"spinCount", spinCount) || spinCount < 0 || spinCount > XLSCryptoLimits().MaxSpinCount)
    return false;

  TXLSVector input, value, keyValue;
  if (!Base64Attr(key, u"encryptedVerifierHashInput", input) ||
      !Base64Attr(key, u"encryptedVerifierHashValue", value) ||
      !Base64Attr(key, u"encryptedKeyValue", keyValue))
    return false;
  // Encrypted values are whole AES blocks and long enough for what they hold.
  for (const TXLSVector* v : {&input, &value, &keyValue})
    if (v->Size() == 0 || v->Size() % 16 != 0) return false;
  if (value.Size() < os::HashSize(OsHash(hash)) || keyValue.Size() < keyDataBits / 8) return false;

  FKeyDataSalt = keyDataSalt;
  FKeyDataKeyBits = keyDataBits;
  FKeyDataHash = keyDataHash;
  FSaltValue = salt;
  FSaltSize = static_cast<uint32_t>(salt.Size());
  FSpinCount = static_cast<uint32_t>(spinCount);
  FBlockSize = 16;
  FKeyBits = keyBits;
  FHashAlgorithm = hash;
  FHashSize = os::HashSize(OsHash(hash));
  FCipher = xccAESCBC;
  FEncryptedVerifierHashInput = input;
  FEncryptedVerifierHashValue = value;
  FEncryptedKeyValue = keyValue;
  // The package's integrity code, checked when present: both values whole blocks that hold a
  // digest of the package hash. A descriptor without it is read as before.
  FEncryptedHmacKey.Clear();
  FEncryptedHmacValue.Clear();
  if (const TKivDOMNode* integrity = Child(encryption, u"dataIntegrity")) {
    TXLSVector hmacKey, hmacValue;
    if (!Base64Attr(integrity, u"encryptedHmacKey", hmacKey) ||
        !Base64Attr(integrity, u"encryptedHmacValue", hmacValue))
      return false;
    const int64_t digest = os::HashSize(OsHash(keyDataHash));
    for (const TXLSVector* v : {&hmacKey, &hmacValue})
      if (v->Size() < digest || v->Size() % 16 != 0) return false;
    FEncryptedHmacKey = hmacKey;
    FEncryptedHmacValue = hmacValue;
  }
  return true;
}

void TXLSCryptoAgile::HashCalc(TXLSVector& AOut, const TXLSVector& AInput, TXLSCryptoHash AAlgorithm) {
  AOut.Assign(os::HashBytes(OsHash(AAlgorithm), AInput.View()));
}

void TXLSCryptoAgile::CalculateHashFinal(TXLSVector& AHash) const {
  AHash.Assign(IteratedPasswordHash(OsHash(FHashAlgorithm), FSaltValue.View(), FSpinCount));
}

void TXLSCryptoAgile::CalculateBlock(const uint8_t* ABlockKey, int ABlockKeyLength, TXLSVector& AOut,
                                     const TXLSVector& AEncrypted, const TXLSVector& AHash) const {
  os::THasher h(OsHash(FHashAlgorithm));
  h.Update(AHash.View());
  h.Update(ABlockKey, static_cast<size_t>(ABlockKeyLength));
  std::string k = h.Final();
  // The key is the first keyBits/8 bytes of the hash, filled up with 0x36 when the hash is shorter.
  k.resize(static_cast<size_t>(FKeyBits / 8), '\x36');
  os::TAesCipher aes(k, os::amCBC, false);
  aes.SetIV(FSaltValue.View().substr(0, 16));
  AOut.Resize(AEncrypted.Size());
  aes.Process(AEncrypted.Data(), AOut.Data(), static_cast<size_t>(AEncrypted.Size()));
}

bool TXLSCryptoAgile::GenerateEncryptionKey() {
  FKey.Resize(FKeyBits / 8);
  TXLSVector hash, input, value, verifierHash;
  CalculateHashFinal(hash);
  CalculateBlock(kBlockVerifierInput, 8, input, FEncryptedVerifierHashInput, hash);
  CalculateBlock(kBlockVerifierValue, 8, value, FEncryptedVerifierHashValue, hash);
  // The verifier is saltSize random bytes, padded to whole blocks before it was encrypted.
  TXLSVector verifier;
  verifier.Assign(input.View().substr(0, std::min<size_t>(FSaltSize, static_cast<size_t>(input.Size()))));
  HashCalc(verifierHash, verifier, FHashAlgorithm);
  if (!verifierHash.Equal(value, FHashSize)) return false;
  TXLSVector key;
  CalculateBlock(kBlockKeyValue, 8, key, FEncryptedKeyValue, hash);
  FKey.Assign(key.View().substr(0, static_cast<size_t>(FKeyDataKeyBits / 8)));
  return true;
}

bool TXLSCryptoAgile::DecryptDocument(TStream& AEncrypted, TStream& AOutput) {
  FIntegrityVerified = true;
  int64_t left = 0;
  if (!ReadPackageSize(AEncrypted, left)) return false;
  os::TAesCipher aes(FKey.View(), os::amCBC, false);
  os::THasher ivHash(OsHash(FKeyDataHash));
  // The integrity code: an HMAC of the whole "EncryptedPackage" stream (its size field included)
  // under a key that, like the code itself, is stored encrypted with the package key, each under
  // an IV made from the keyData salt and a block key of its own.
  std::unique_ptr<THmac> hmac;
  std::string expected;
  if (HasIntegrity()) {
    const size_t digest = static_cast<size_t>(os::HashSize(OsHash(FKeyDataHash)));
    auto decrypt = [&](const uint8_t* ABlockKey, const TXLSVector& AValue) {
      ivHash.Update(FKeyDataSalt.View());
      ivHash.Update(ABlockKey, 8);
      std::string iv = ivHash.Final();
      os::TAesCipher c(FKey.View(), os::amCBC, false);
      c.SetIV(std::string_view(iv).substr(0, 16));
      std::string out(static_cast<size_t>(AValue.Size()), '\0');
      c.Process(AValue.Data(), reinterpret_cast<uint8_t*>(out.data()), out.size());
      out.resize(digest);
      return out;
    };
    hmac = std::make_unique<THmac>(OsHash(FKeyDataHash), decrypt(kBlockHmacKey, FEncryptedHmacKey));
    expected = decrypt(kBlockHmacValue, FEncryptedHmacValue);
    uint8_t size[8];
    for (int i = 0; i < 8; ++i) size[i] = static_cast<uint8_t>(static_cast<uint64_t>(left) >> (8 * i));
    hmac->Update(size, 8);
  }
  std::string buf(static_cast<size_t>(kChunk), '\0');
  auto* p = reinterpret_cast<uint8_t*>(buf.data());
  uint32_t segment = 0;
  while (left > 0) {
    int64_t want = std::min<int64_t>(kChunk, (left + 15) / 16 * 16);
    AEncrypted.ReadBuffer(p, want);
    if (hmac) hmac->Update(p, static_cast<size_t>(want));
    for (int64_t at = 0; at < want; at += kSegment, ++segment) {
      // Each segment's IV: the first block of hash(keyData salt, segment number).
      uint8_t n[4] = {static_cast<uint8_t>(segment), static_cast<uint8_t>(segment >> 8),
                      static_cast<uint8_t>(segment >> 16), static_cast<uint8_t>(segment >> 24)};
      ivHash.Update(FKeyDataSalt.View());
      ivHash.Update(n, 4);
      std::string iv = ivHash.Final();
      aes.SetIV(std::string_view(iv).substr(0, 16));
      int64_t len = std::min(kSegment, want - at);
      aes.Process(p + at, p + at, static_cast<size_t>(len));
    }
    int64_t keep = std::min(want, left);
    AOutput.WriteBuffer(p, keep);
    left -= keep;
  }
  if (hmac) {
    // Blocks after the stored size belong to the stream, and so to the code.
    for (int64_t got; (got = AEncrypted.Read(p, kChunk)) > 0;) hmac->Update(p, static_cast<size_t>(got));
    FIntegrityVerified = hmac->Final() == expected;
  }
  return true;
}

}  // namespace quarn
