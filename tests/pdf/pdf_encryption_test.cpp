// RC4/MD5 encryption: the primitives, the encryption dictionary of each level, and files that
// qpdf and pdfinfo open with the user and owner passwords.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "pdf/pdf_document.h"
#include "pdf/pdf_encryption.h"
#include "pdf_test_util.h"

namespace quarn {
namespace {

using pdftest::RunTool;

// Each byte becomes two lower-case digits, high half first, so n bytes give 2n characters. The
// same form is used for the known digests and for comparing file identifiers.
std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

// The bytes of the first file identifier in a trailer as qpdf shows it, in lower-case hex. qpdf
// writes a string of mostly printable bytes as a literal, "(...)" with backslash escapes, and
// others in hex, so a random identifier comes either way.
std::string FirstIdHex(const std::string& ATrailer) {
  // An absent key or an unexpected kind of value gives an empty string rather than an error, so
  // the caller's comparison fails and prints the trailer.
  size_t at = ATrailer.find("/ID [");
  if (at == std::string::npos) return {};
  at = ATrailer.find_first_not_of(' ', at + 5);
  if (at == std::string::npos) return {};
  std::string bytes;
  if (ATrailer[at] == '<') {
    const size_t end = ATrailer.find('>', at);
    // Without a closing '>' the length is 0 and the result is empty.
    std::string hex = ATrailer.substr(at + 1, end == std::string::npos ? 0 : end - at - 1);
    for (char& c : hex) c = char(std::tolower(static_cast<unsigned char>(c)));
    return hex;
  }
  if (ATrailer[at] != '(') return {};
  int depth = 1;
  // The opening parenthesis is already counted in depth. Balanced inner ones belong to the string
  // and are kept, and only the one that brings depth to 0 ends it. Escaped parentheses take the
  // first branch and never touch depth.
  for (size_t i = at + 1; i < ATrailer.size() && depth > 0; ++i) {
    char c = ATrailer[i];
    if (c == '\\' && i + 1 < ATrailer.size()) {
      const char e = ATrailer[++i];
      if (e >= '0' && e <= '7') {
        int v = e - '0';
        // An octal escape has one to three digits, so at most two more are taken after the first.
        // For "\053" v goes 0, 5, 43, which is '+'. A fourth digit is left as an ordinary
        // character.
        for (int k = 0; k < 2 && i + 1 < ATrailer.size() && ATrailer[i + 1] >= '0' && ATrailer[i + 1] <= '7';
             ++k)
          v = v * 8 + (ATrailer[++i] - '0');
        c = char(v);
      } else {
        // The two strings run in parallel: the letter at position k of one stands for the control
        // character at position k of the other. A character not listed stands for itself, which
        // covers escaped parentheses and the backslash.
        static const std::string from = "nrtbf", to = "\n\r\t\b\f";
        const size_t k = from.find(e);
        c = k == std::string::npos ? e : to[k];
      }
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      break;
    }
    bytes.push_back(c);
  }
  return Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PdfCrypto, Rc4AndMd5KnownVectors) {
  const uint8_t key[] = {1, 2, 3, 4, 5};
  uint8_t zeros[8] = {};
  TRC4 rc4;
  rc4.Init(key, 5);
  // RC4 XORs its keystream with the input, so encrypting zeros leaves the bare keystream to
  // compare. Input and output are the same buffer here, so this also covers encryption in place.
  rc4.Encrypt(zeros, zeros, 8);
  EXPECT_EQ(Hex(zeros, 8), "b2396305f03dc027");
  // The parts are hashed as one run of bytes, so "a" and "bc" must give the digest of "abc". An
  // empty list must give the digest of the empty message.
  TMD5Digest d = PdfMD5({"a", "bc"});
  EXPECT_EQ(Hex(d.data(), 16), "900150983cd24fb0d6963f7d28e17f72");
  d = PdfMD5({});
  EXPECT_EQ(Hex(d.data(), 16), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(PdfEncryption, EmptyOwnerPasswordRaises) {
  try {
    TPdfEncryption::New(elRC4_40, u"user", u"", {});
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "TPdfEncryptionRC4MD5 expect a non void owner password");
  }
  // With no encryption the empty owner password is accepted and the result is null, which the
  // document constructor takes as a plain file.
  EXPECT_EQ(TPdfEncryption::New(elNone, u"", u"", {}), nullptr);
}

TEST(PdfEncryption, DictionaryOfEachLevel) {
  const TPdfEncryptionPermissions all{epPrinting,         epGeneralEditing,        epContentCopy,
                                      epAuthoringComment, epFillingForms,          epContentExtraction,
                                      epDocumentAssembly, epPrintingHighResolution};
  // "P" is a signed 32-bit number whose unused high bits are set, hence negative. With nothing
  // granted it is -64 in revision 2; revision 3 also clears the bits of its four added
  // permissions, giving -3904. Printing adds 4 and copying 16, so -3904 + 20 = -3884.
  struct {
    TPdfEncryptionLevel level;
    TPdfEncryptionPermissions perms;
    int v, r, length, p;
  } cases[] = {
      {elRC4_40, {}, 1, 2, 40, -64},
      {elRC4_128, {}, 2, 3, 128, -3904},
      {elRC4_40, all, 1, 2, 40, -4},
      {elRC4_128, all, 2, 3, 128, -4},
      {elRC4_128, {epPrinting, epContentCopy}, 2, 3, 128, -3884},
  };
  for (const auto& c : cases) {
    TPdfDocument doc(false, 0, false, TPdfEncryption::New(c.level, u"", u"owner", c.perms));
    // The same constructor without encryption gives a PDF 1.3 file; passing an encryption object
    // alone lifts the format to 1.4.
    EXPECT_EQ(doc.FileFormat(), pdf14);
    auto* enc = doc.Trailer()->Attributes()->PdfDictionaryByName("Encrypt");
    // This has to stop the test, as the lines below dereference enc.
    ASSERT_NE(enc, nullptr);
    EXPECT_EQ(enc->PdfNameByName("Filter")->Value(), "Standard");
    EXPECT_EQ(enc->PdfNumberByName("V")->Value(), c.v);
    EXPECT_EQ(enc->PdfNumberByName("R")->Value(), c.r);
    EXPECT_EQ(enc->PdfNumberByName("Length")->Value(), c.length);
    EXPECT_EQ(enc->PdfNumberByName("P")->Value(), c.p);
    // An empty user password still gives a 32-byte "U".
    EXPECT_EQ(enc->PdfTextByName("U")->Value().size(), 32u);
    EXPECT_EQ(enc->PdfTextByName("O")->Value().size(), 32u);
    // The key length in bytes is "Length" divided by 8: 40 bits give 5, 128 give 16.
    EXPECT_EQ(doc.Encryption()->InternalKey().size(), c.level == elRC4_40 ? 5u : 16u);
    // The first file identifier is hashed into the key, so a reader could not open an encrypted
    // file without it.
    EXPECT_NE(doc.Trailer()->Attributes()->ValueByName("ID"), nullptr);
  }
}

TEST(PdfEncryption, StringsUseTheObjectKeyFromTheStartOfTheKeystream) {
  TPdfDocument doc(false, 0, false, TPdfEncryption::New(elRC4_40, u"u", u"o", {}));
  // Without compression the bytes that get encrypted are exactly the text added below, so the
  // expected cipher text can be worked out here.
  doc.SetCompressionMethod(cmNone);
  doc.Info()->SetTitle(u"Title");
  // The same text goes into two strings of one object on purpose. If the keystream ran on from one
  // string to the next, the second would come out different.
  doc.Info()->SetAuthor(u"Title");
  doc.AddPage();
  doc.Canvas()->Contents()->Writer().Add("Title");
  std::string pdf = pdftest::SaveToBytes(doc);
  EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
  // Object key of the information dictionary (2 0): MD5(key, 02 00 00, 00 00), first 10 bytes.
  const auto& key = doc.Encryption()->InternalKey();
  auto objectKey = [&](int num) {
    // Object number, low byte first in three bytes, then the generation in two. The braces build a
    // five-character string that keeps its zero bytes. One byte is enough for the small numbers
    // used here.
    std::string extra = {static_cast<char>(num), 0, 0, 0, 0};
    return PdfMD5({std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), extra});
  };
  auto encrypt = [&](int num, std::string s) {
    TMD5Digest k = objectKey(num);
    TRC4 rc4;
    // The object key is as long as the file key plus the 5 added bytes, 10 for a 40-bit key, so
    // the rest of the 16-byte digest is dropped.
    rc4.Init(k.data(), 10);
    rc4.Encrypt(reinterpret_cast<const uint8_t*>(s.data()), reinterpret_cast<uint8_t*>(s.data()), s.size());
    return s;
  };
  // Cipher bytes may happen to be parentheses or backslashes, so the expected string goes through
  // the same escaping writer as the document.
  std::string expectedString =
      pdftest::Written([&](TPdfWrite& w) { w.Add('(').AddEscape(encrypt(2, "Title")).Add(')'); });
  EXPECT_NE(pdf.find("/Title" + expectedString), std::string::npos);
  EXPECT_NE(pdf.find("/Author" + expectedString), std::string::npos);  // the same key and keystream start
  // The page's content stream (5 0) is encrypted as a whole with its own key.
  EXPECT_NE(pdf.find("stream\n" + encrypt(5, "Title") + "\nendstream"), std::string::npos);
  EXPECT_EQ(pdf.find("(Title)"), std::string::npos);
}

TEST(PdfEncryption, Pdf15HasAnUnencryptedCrossReferenceStreamAndNoObjectStream) {
  TPdfDocument doc(false, 0, false, TPdfEncryption::New(elRC4_128, u"", u"owner", {}));
  doc.SetGeneratePDF15File(true);
  doc.SetCompressionMethod(cmNone);
  doc.AddPage();
  std::string pdf = pdftest::SaveToBytes(doc);
  EXPECT_EQ(doc.Trailer()->ObjectStream(), nullptr);
  EXPECT_EQ(pdf.find("/ObjStm"), std::string::npos);
  // The number after the last "startxref" line is the byte offset of the cross-reference stream;
  // 10 is the length of that word and its line break.
  size_t xrefAt = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  std::string xref = pdf.substr(xrefAt);
  EXPECT_NE(xref.find("/Type/XRef"), std::string::npos);
  // Entry 0 in clear: type 0, offset 0, generation FF.
  size_t data = xref.find("stream\n") + 7;
  // The length is given because the literal starts with a zero byte and would otherwise make an
  // empty string.
  EXPECT_EQ(xref.substr(data, 4), std::string("\x00\x00\x00\xFF", 4));
}

// Revisions 2 and 3 take passwords as PDFDocEncoding bytes: a password is encoded so, and one it
// cannot hold is refused rather than weakened (CJK characters once became '?', so "????" opened
// the file).
TEST(PdfEncryption, PasswordsArePdfDocEncodedOrRefused) {
  // The accented letter keeps its Latin-1 value E9, while the others move: the euro sign to A0,
  // the ligature to 9C, the ellipsis to 83 and the breve to 18.
  EXPECT_EQ(PdfPasswordBytes(u"caf\u00E9 \u20AC\u0153\u2026\u02D8"), "caf\xE9 \xA0\x9C\x83\x18");
  // The last one holds a soft hyphen: it is in Latin-1, but PDFDocEncoding leaves AD undefined, so
  // copying Latin-1 values straight through would be wrong.
  for (const char16_t* bad :
       {u"\u5BC6\u7801\u5BC6\u7801", u"\u041F\u0430\u0440\u043E\u043B\u044C", u"a\u00ADb"}) {
    EXPECT_FALSE(PdfPasswordEncodable(bad));
    for (bool asOwner : {false, true}) {
      try {
        // The other password is one that is accepted, so the exception can only come from the bad
        // one.
        TPdfEncryption::New(elRC4_128, asOwner ? u"" : bad, asOwner ? bad : u"owner", {});
        ADD_FAILURE() << "accepted";
      } catch (const EPdfInvalidValue& e) {
        EXPECT_NE(std::string(e.what()).find("RC4 encryption cannot hold"), std::string::npos) << e.what();
      }
    }
  }
  QUARN_REQUIRE_TOOL("qpdf");
  // qpdf turns the UTF-8 password it is given into PDFDocEncoding for these revisions.
  const std::u16string user = u"caf\u00E9\u20AC\u0153";
  TPdfDocument doc(false, 0, false, TPdfEncryption::New(elRC4_128, user, u"owner\u2026", {}));
  doc.AddPage();
  const std::string path = pdftest::TempPath("pdfdoc-password.pdf");
  ASSERT_TRUE(doc.SaveToFile(path));
  auto r = RunTool("qpdf --show-encryption --password='" + Utf16ToUtf8(user) + "' '" + path + "'");
  EXPECT_NE(r.Output.find("Supplied password is user password"), std::string::npos) << r.Output;
  r = RunTool("qpdf --show-encryption --password='owner\u2026' '" + path + "'");
  EXPECT_NE(r.Output.find("Supplied password is owner password"), std::string::npos) << r.Output;
  std::remove(path.c_str());
}

// Each test calls Make for a file with the level under test, and TearDown deletes what FPaths
// lists, even when an assertion ends the test early. Tests add the files they have qpdf write to
// the same list.
class PdfEncryptedFiles : public ::testing::TestWithParam<TPdfEncryptionLevel> {
 protected:
  std::string Make(const std::string& name, TPdfFileFormat format = pdf14) {
    TPdfDocument doc(false, 0, false,
                     TPdfEncryption::New(GetParam(), u"user", u"owner", {epPrinting, epContentCopy}));
    if (format >= pdf15) doc.SetGeneratePDF15File(true);
    // Cyrillic does not fit PDFDocEncoding and so needs UTF-16, and the parentheses need care
    // inside a literal string; both must survive encryption.
    doc.Info()->SetTitle(u"Secret \u041E\u0442\u0447\u0451\u0442 (1)");
    doc.Info()->SetAuthor(u"Smith\u2019s");
    doc.AddPage();
    doc.Canvas()->Contents()->Writer().Add("BT /F1 12 Tf 72 700 Td (Hello) Tj ET\n");
    // Kept because the document is gone once Make returns, and the comparison with qpdf needs its
    // identifier.
    FID = doc.FileID();
    std::string path = pdftest::TempPath(name);
    EXPECT_TRUE(doc.SaveToFile(path));
    FPaths.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const auto& p : FPaths) std::remove(p.c_str());
  }
  std::string Bits() const { return GetParam() == elRC4_40 ? "40" : "128"; }
  std::vector<std::string> FPaths;
  std::array<uint8_t, 16> FID{};
};

TEST_P(PdfEncryptedFiles, QpdfReportsPermissionsAndDecrypts) {
  QUARN_REQUIRE_TOOL("qpdf");
  std::string path = Make("enc" + Bits() + ".pdf");
  pdftest::ExpectQpdfCheck(path, "user");
  auto r = RunTool("qpdf --show-encryption --password=user '" + path + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  // Printing and copying add 4 + 16 to the value with nothing granted: -64 + 20 = -44 for revision
  // 2, -3904 + 20 = -3884 for revision 3.
  EXPECT_NE(r.Output.find(GetParam() == elRC4_40 ? "R = 2\nP = -44" : "R = 3\nP = -3884"), std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("Supplied password is user password"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("extract for any purpose: allowed"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("modify anything: not allowed"), std::string::npos) << r.Output;
  r = RunTool("qpdf --show-encryption --password=owner '" + path + "'");
  EXPECT_NE(r.Output.find("Supplied password is owner password"), std::string::npos) << r.Output;

  for (const char* pw : {"user", "owner"}) {
    std::string out = path + ".dec.pdf";
    FPaths.push_back(out);
    r = RunTool(std::string("qpdf --decrypt --password=") + pw + " '" + path + "' '" + out + "'");
    EXPECT_EQ(r.Status, 0) << pw << ": " << r.Output;
    // No password is passed here, so the check also shows that the copy is no longer encrypted.
    pdftest::ExpectQpdfCheck(out);
  }
  r = RunTool("qpdf --decrypt --password=wrong '" + path + "' '" + path + ".bad.pdf'");
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Output.find("invalid password"), std::string::npos) << r.Output;
}

TEST_P(PdfEncryptedFiles, PdfinfoReadsTheTitleWithTheUserPassword) {
  QUARN_REQUIRE_TOOL("pdfinfo");
  std::string path = Make("info" + Bits() + ".pdf", pdf15);
  auto r = RunTool("pdfinfo -upw user '" + path + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  // The run of spaces is pdfinfo's own padding, which starts values in column 17, so it is one
  // shorter after "Author:".
  EXPECT_NE(r.Output.find("Title:           Secret \u041E\u0442\u0447\u0451\u0442 (1)"), std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("Author:          Smith\u2019s"), std::string::npos) << r.Output;
  r = RunTool("pdfinfo -upw wrong '" + path + "'");
  EXPECT_NE(r.Status, 0);
}

// qpdf keeps the first file identifier when it decrypts and encrypts again, so its "O" and
// "U" for the same passwords and permissions must equal ours.
TEST_P(PdfEncryptedFiles, OAndUEqualThoseQpdfComputes) {
  QUARN_REQUIRE_TOOL("qpdf");
  std::string path = Make("ou" + Bits() + ".pdf");
  std::string plain = path + ".plain.pdf", again = path + ".qpdf.pdf";
  FPaths.push_back(plain);
  FPaths.push_back(again);
  ASSERT_EQ(RunTool("qpdf --decrypt --password=owner '" + path + "' '" + plain + "'").Status, 0);
  // These options must grant just what Make grants, printing and copying. "P" is hashed into the
  // key, and "U" is made from the key, so any other permission would change "U".
  std::string perms =
      GetParam() == elRC4_40
          ? " --print=y --modify=n --extract=y --annotate=n"
          : " --use-aes=n --print=low --modify=none --extract=y --annotate=n --form=n --assemble=n "
            "--accessibility=n";
  auto r = RunTool("qpdf --allow-weak-crypto --encrypt user owner " + Bits() + perms + " -- '" + plain +
                   "' '" + again + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  auto encryptDict = [](const std::string& file) {
    auto t = RunTool("qpdf --show-object=trailer --password=user '" + file + "'").Output;
    size_t e = t.find("/Encrypt ");
    // The offset 9 is the length of "/Encrypt ". A reference such as "12 0 R" is followed by its
    // object number; for a direct dictionary the whole trailer is returned, and field searches
    // that.
    if (e != std::string::npos && t[e + 9] != '<') {  // an indirect dictionary
      int num = std::stoi(t.substr(e + 9));
      t = RunTool("qpdf --show-object=" + std::to_string(num) + " --password=user '" + file + "'").Output;
    }
    return t;
  };
  auto field = [](const std::string& dict, const std::string& key) {
    size_t at = dict.find("/" + key + " <");
    if (at == std::string::npos) return std::string();
    // Skips the slash, the key, the space and the '<', so the result is bare hex digits. A key
    // that is absent gives an empty string.
    size_t begin = at + key.size() + 3;
    return dict.substr(begin, dict.find('>', begin) - begin);
  };
  std::string ours = encryptDict(path), theirs = encryptDict(again);
  // Two empty results would compare equal below, so make sure a value was really found.
  ASSERT_FALSE(field(ours, "O").empty()) << ours;
  const std::string trailer = RunTool("qpdf --show-object=trailer '" + again + "' --password=user").Output;
  // "U" depends on the identifier, so this must hold for the comparison of "U" to mean anything.
  EXPECT_EQ(FirstIdHex(trailer), Hex(FID.data(), 16)) << trailer;
  EXPECT_EQ(field(ours, "O"), field(theirs, "O"));
  // Revision 3 defines only the first 16 bytes of "U".
  size_t significant = GetParam() == elRC4_40 ? 64 : 32;
  // Lengths are in hex digits, two a byte: 64 for all 32 bytes in revision 2, 32 for the first 16
  // in revision 3.
  EXPECT_EQ(field(ours, "U").substr(0, significant), field(theirs, "U").substr(0, significant));
  EXPECT_NE(ours.find("/P -"), std::string::npos);
}

// Only the two RC4 levels fit: Bits and the expected values treat whatever is not 40-bit as
// 128-bit.
INSTANTIATE_TEST_SUITE_P(Levels, PdfEncryptedFiles, ::testing::Values(elRC4_40, elRC4_128));

}  // namespace
}  // namespace quarn
