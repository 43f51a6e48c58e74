/*
 * Turns two passwords and a set of permissions into the values of the PDF standard security
 * handler, then encrypts string and stream bytes with RC4. Construction rejects passwords that
 * have no byte form. Attaching to a document needs its file identifier and computes O, then the
 * document key, which hashes O, then U, which is made with that key; the results go into the
 * trailer's Encrypt dictionary. Encoding works after that step: it mixes the document key with the
 * current object's numbers and keeps the resulting cipher state until those numbers change.
 */
#include "pdf/pdf_encryption.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/code_page.h"
#include "base/format.h"
#include "os/lazy/crypto_library.h"
#include "pdf/pdf_document.h"

namespace quarn {

namespace {

// The password padding string of the standard security handler.
constexpr uint8_t Padding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                 0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string_view View(const uint8_t* p, size_t n) {
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

// The characters of PDFDocEncoding that are not at their Unicode code points: 0x18-0x1F (spacing
// accents) and 0x80-0x9E (punctuation and letters of Latin-2 and Latin-9), then 0xA0 (the euro).
constexpr char16_t DocEncodingHigh[] = {
    0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC,                          // 0x18
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,  // 0x80
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,  // 0x8B
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E,                  // 0x96
};

// A password padded to 32 bytes as revisions 2 and 3 take it: its PDFDocEncoding bytes, at
// most 32 (longer ones are cut, as every reader cuts them).
std::array<uint8_t, 32> PadPassword(UStringView password) {
  std::string bytes = PdfPasswordBytes(password);
  std::array<uint8_t, 32> out{};
  size_t n = std::min<size_t>(bytes.size(), 32);
  std::memcpy(out.data(), bytes.data(), n);
  // The padding is taken from its own first byte: a 5-byte password is followed by Padding[0] to
  // Padding[26], an empty one gives all of Padding, and a 32-byte one gets none.
  std::memcpy(out.data() + n, Padding, 32 - n);
  return out;
}

}  // namespace

bool PdfPasswordEncodable(UStringView password) {
  for (char16_t c : password) {
    // U+007F, U+0080 to U+00A0 and the soft hyphen U+00AD fail this test and are not in the table
    // either, so they are refused. The euro is named here because its byte, 0xA0, lies outside the
    // table's runs.
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD) || c == 9 || c == 10 || c == 13 ||
        c == 0x20AC)
      continue;
    if (std::find(std::begin(DocEncodingHigh), std::end(DocEncodingHigh), c) == std::end(DocEncodingHigh))
      return false;
  }
  return true;
}

std::string PdfPasswordBytes(UStringView password) {
  // Checking the whole password first guarantees that the table search below finds its character,
  // so the index stays inside the table.
  if (!PdfPasswordEncodable(password))
    throw EPdfInvalidValue(
        "The PDF password has characters that RC4 encryption cannot hold (it takes Latin-1 letters, "
        "digits and punctuation)");
  std::string out;
  out.reserve(password.size());
  for (char16_t c : password) {
    if (c == 0x20AC) {
      out += static_cast<char>(0xA0);
    } else if (c <= 0xFF) {
      out += static_cast<char>(c);
    } else {
      const size_t i = static_cast<size_t>(
          std::find(std::begin(DocEncodingHigh), std::end(DocEncodingHigh), c) - std::begin(DocEncodingHigh));
      // The first 8 entries stand for 0x18 to 0x1F and the rest for 0x80 onwards: U+02C7 at index
      // 1 gives 0x19, U+0160 at index 31 gives 0x80 + 23 = 0x97.
      out += static_cast<char>(i < 8 ? 0x18 + i : 0x80 + (i - 8));
    }
  }
  return out;
}

uint32_t PdfPermissionBit(TPdfEncryptionPermission p) {
  // Indexed by the enumerator's value, so the order must follow the enum. 64 and 128 are left out
  // because AttachDocument presets them in both of its starting values.
  static constexpr uint32_t Bits[] = {4, 8, 16, 32, 256, 512, 1024, 2048};
  return Bits[p];
}

void TRC4::Init(const uint8_t* key, size_t keyLen) {
  for (int i = 0; i < 256; ++i) FS[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (size_t i = 0; i < 256; ++i) {
    // The uint8_t cast wraps j at 256. Short keys repeat (a 5-byte key starts again at i = 5), and
    // keyLen must not be 0 since it is the divisor.
    j = static_cast<uint8_t>(j + FS[i] + key[i % keyLen]);
    std::swap(FS[i], FS[j]);
  }
  FI = FJ = 0;
}

// The state is saved at the end, so a further call continues the keystream: two calls of 16 bytes
// give what one call of 32 gives. Init starts it over.
void TRC4::Encrypt(const uint8_t* in, uint8_t* out, size_t count) {
  uint8_t i = FI, j = FJ;
  for (size_t k = 0; k < count; ++k) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + FS[i]);
    std::swap(FS[i], FS[j]);
    out[k] = in[k] ^ FS[static_cast<uint8_t>(FS[i] + FS[j])];
  }
  FI = i;
  FJ = j;
}

TMD5Digest PdfMD5(std::initializer_list<std::string_view> parts) {
  TMD5Digest out{};
  EVP_MD_CTX* ctx = os::EVP_MD_CTX_new();
  if (!ctx) throw Exception("MD5 digest is not available");
  bool ok = os::EVP_DigestInit_ex(ctx, os::EVP_md5(), nullptr) == 1;
  // After a failure the remaining calls are skipped but control still reaches the free below, so
  // the context is released before the exception is raised.
  for (std::string_view p : parts) ok = ok && os::EVP_DigestUpdate(ctx, p.data(), p.size()) == 1;
  unsigned int len = 0;
  ok = ok && os::EVP_DigestFinal_ex(ctx, out.data(), &len) == 1 && len == 16;
  os::EVP_MD_CTX_free(ctx);
  if (!ok) throw Exception("MD5 digest is not available");
  return out;
}

// --- TPdfEncryption -----------------------------------------------------------------------------

TPdfEncryption::TPdfEncryption(TPdfEncryptionLevel level, TPdfEncryptionPermissions permissions,
                               UStringView userPassword, UStringView ownerPassword, const char* className)
    : FLevel(level), FPermissions(permissions), FUserPassword(userPassword), FOwnerPassword(ownerPassword) {
  // Only the owner password is required; an empty user password passes and later pads to the
  // padding string alone.
  if (ownerPassword.empty())
    throw EPdfInvalidOperation(Format("%s expect a non void owner password", className));
  // Refused here, before anything is written, rather than weakened to other characters.
  PdfPasswordBytes(userPassword);
  PdfPasswordBytes(ownerPassword);
}

std::unique_ptr<TPdfEncryption> TPdfEncryption::New(TPdfEncryptionLevel level, UStringView userPassword,
                                                    UStringView ownerPassword,
                                                    TPdfEncryptionPermissions permissions) {
  if (level == elNone) return nullptr;
  return std::make_unique<TPdfEncryptionRC4MD5>(level, permissions, userPassword, ownerPassword);
}

void TPdfEncryption::AttachDocument(TPdfDocument* doc) { FDoc = doc; }

// --- TPdfEncryptionRC4MD5 -----------------------------------------------------------------------

TPdfEncryptionRC4MD5::TPdfEncryptionRC4MD5(TPdfEncryptionLevel level, TPdfEncryptionPermissions permissions,
                                           UStringView userPassword, UStringView ownerPassword)
    : TPdfEncryption(level, permissions, userPassword, ownerPassword, "TPdfEncryptionRC4MD5") {
  // AttachDocument treats whatever is not elRC4_128 as 40-bit, so other levels have to be stopped
  // here.
  if (level != elRC4_40 && level != elRC4_128) throw EPdfInvalidValue("TPdfEncryptionRC4MD5");
}

void TPdfEncryptionRC4MD5::AttachDocument(TPdfDocument* doc) {
  TPdfEncryption::AttachDocument(doc);
  const bool strong = FLevel == elRC4_128;
  const size_t n = strong ? 16 : 5;
  // Permissions are added as bits to these bases: printing and content copy at 128 bits give
  // 0xFFFFF0C0 + 4 + 16 = 0xFFFFF0D4. The 40-bit base already has 256 to 2048 set, so the last
  // four permissions change nothing there.
  FFlags = strong ? 0xFFFFF0C0u : 0xFFFFFFC0u;
  for (int p = epPrinting; p <= epPrintingHighResolution; ++p) {
    auto perm = static_cast<TPdfEncryptionPermission>(p);
    if (FPermissions.Contains(perm)) FFlags |= PdfPermissionBit(perm);
  }
  if (doc->FileFormat() == pdf13) doc->SetFileFormat(pdf14);

  std::array<uint8_t, 32> upad = PadPassword(FUserPassword);
  std::array<uint8_t, 32> opad = PadPassword(FOwnerPassword);

  // "O": the user password encrypted with a key from the owner password.
  TMD5Digest d = PdfMD5({View(opad.data(), 32)});
  if (strong)
    for (int i = 0; i < 50; ++i) d = PdfMD5({View(d.data(), 16)});
  uint8_t o[32];
  TRC4 rc4;
  rc4.Init(d.data(), n);
  rc4.Encrypt(upad.data(), o, 32);
  // Each pass encrypts o in place with a key made afresh from d, every byte XORed with the pass
  // number, so the passes must run in this order.
  if (strong)
    for (uint8_t i = 1; i <= 19; ++i) {
      uint8_t k[16];
      for (size_t b = 0; b < 16; ++b) k[b] = d[b] ^ i;
      rc4.Init(k, 16);
      rc4.Encrypt(o, o, 32);
    }

  // The document key.
  const uint8_t p[4] = {static_cast<uint8_t>(FFlags), static_cast<uint8_t>(FFlags >> 8),
                        static_cast<uint8_t>(FFlags >> 16), static_cast<uint8_t>(FFlags >> 24)};
  const auto& id = doc->FileID();
  // The flags go in low byte first: 0xFFFFF0D4 is hashed as D4 F0 FF FF. The first 16 bytes of the
  // file identifier are part of the key, so the identifier must be final by now.
  d = PdfMD5({View(upad.data(), 32), View(o, 32), View(p, 4), View(id.data(), 16)});
  if (strong)
    for (int i = 0; i < 50; ++i) d = PdfMD5({View(d.data(), n)});
  FInternalKey.assign(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(n));

  // "U".
  uint8_t u[32];
  if (!strong) {
    rc4.Init(FInternalKey.data(), n);
    rc4.Encrypt(Padding, u, 32);
  } else {
    d = PdfMD5({View(Padding, 32), View(id.data(), 16)});
    // Pass 0 uses the document key itself, as XOR with 0 changes nothing; 19 altered keys follow.
    for (uint8_t i = 0; i <= 19; ++i) {
      uint8_t k[16];
      for (size_t b = 0; b < 16; ++b) k[b] = FInternalKey[b] ^ i;
      rc4.Init(k, 16);
      rc4.Encrypt(d.data(), d.data(), 16);
    }
    // Just 16 bytes are computed at this level; repeating them fills the 32-byte value.
    std::memcpy(u, d.data(), 16);
    std::memcpy(u + 16, d.data(), 16);
  }
  std::memcpy(FUserPass.data(), u, 32);
  std::memcpy(FUserPass.data() + 32, o, 32);
  // A cipher cached under an earlier document key would be wrong now; resetting the numbers makes
  // EncodeBuffer derive a new one.
  FLastObjectNumber = -1;
  FLastGenerationNumber = -1;

  auto* dict = new TPdfDictionary(doc->Xref());
  dict->AddItem("Filter", "Standard");
  dict->AddItem("V", strong ? 2 : 1);
  dict->AddItem("R", strong ? 3 : 2);
  dict->AddItem("Length", strong ? 128 : 40);
  // Written as a signed number: 0xFFFFF0D4 becomes -3884.
  dict->AddItem("P", static_cast<int32_t>(FFlags));
  dict->AddItem("O", new TPdfClearText(o, 32));
  dict->AddItem("U", new TPdfClearText(u, 32));
  doc->Trailer()->Attributes()->AddItem("Encrypt", dict);
}

void TPdfEncryptionRC4MD5::EncodeBuffer(const uint8_t* in, uint8_t* out, size_t count) {
  if (!FDoc || FInternalKey.empty()) throw EPdfInvalidOperation("EncodeBuffer");
  int32_t num = FDoc->CurrentObjectNumber();
  int32_t gen = static_cast<int32_t>(FDoc->CurrentGenerationNumber());
  if (num != FLastObjectNumber || gen != FLastGenerationNumber) {
    // Three low bytes of the object number, then two of the generation, low byte first: object
    // 300, generation 0 gives 2C 01 00 00 00.
    uint8_t extra[5] = {static_cast<uint8_t>(num), static_cast<uint8_t>(num >> 8),
                        static_cast<uint8_t>(num >> 16), static_cast<uint8_t>(gen),
                        static_cast<uint8_t>(gen >> 8)};
    TMD5Digest k = PdfMD5({View(FInternalKey.data(), FInternalKey.size()), View(extra, 5)});
    // The object key is 5 bytes longer than the document key but cannot exceed the digest: 5 + 5 =
    // 10 bytes at 40 bits, 21 cut to 16 at 128 bits.
    FLastRC4Key.Init(k.data(), std::min<size_t>(FInternalKey.size() + 5, 16));
    FLastObjectNumber = num;
    FLastGenerationNumber = gen;
  }
  // Every string and stream starts from the beginning of the object's keystream.
  TRC4 rc4 = FLastRC4Key;
  // Only the copy advances, which leaves the cached state at the start for the object's next
  // string.
  rc4.Encrypt(in, out, count);
}

}  // namespace quarn
