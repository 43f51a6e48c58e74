#include "editor/document_io.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "base/exception.h"
#include "base/file_signatures.h"
#include "base/format.h"
#include "base/output_file.h"
#include "base/text_reader.h"
#include "editor/log_editor.h"
#include "editor/text_file.h"
#include "model/document/import_text.h"
#include "model/props/page_view.h"
#include "model/text/log_paras.h"

namespace quarn::documentio {

namespace {

// A compound file is read whole to learn whether it holds an encrypted package; the Word 97-2003
// reader accepts no larger file either.
constexpr int64_t kMaxCompoundSize = int64_t(1) << 30;

// The first bytes of a stream from its position; the position is kept.
std::string Head(TStream& AStream, size_t ACount) {
  const int64_t pos = AStream.Position();
  std::string head(ACount, '\0');
  const int64_t n = AStream.Read(head.data(), static_cast<int64_t>(ACount));
  AStream.Seek(pos, soBeginning);
  head.resize(static_cast<size_t>(n > 0 ? n : 0));
  return head;
}

// Text: a byte-order mark decides; without one, bytes that are valid UTF-8 are read as such (what
// text files on this platform are), anything else in the 8-bit page.
UString DecodeTextFile(std::string_view ABytes) {
  int bom = 0;
  if (DetectBOM(ABytes, bom) != teAnsi) return DecodeText(ABytes);
  return DecodeText(ABytes, IsValidUtf8(ABytes) ? teUTF8 : teAnsi, 0);
}

// A line end at the very end of a text file closes its last line and starts no empty paragraph,
// so text saved and read again comes back unchanged.
void DropFinalLineEnd(UString& AText) {
  if (AText.ends_with(u"\r\n"))
    AText.resize(AText.size() - 2);
  else if (!AText.empty() && (AText.back() == u'\n' || AText.back() == u'\r'))
    AText.pop_back();
}

// The text of a stream, decoded and checked against the line limit before the document is touched.
UString ReadText(TStream& AStream) {
  UString text;
  {
    const std::string bytes = AStream.ReadAll();
    text = DecodeTextFile(bytes);
  }
  TQuarnImportText::CheckLineCount(text);
  return text;
}

void LoadText(TQuarnLogDocEditor& ADoc, UString AText) {
  DropFinalLineEnd(AText);
  // Lines become paragraphs and tabs tab runs; the text is taken literally otherwise.
  ADoc.BeginUpdate();
  try {
    ADoc.SetFileText(AText);
  } catch (...) {
    // Only the bracket is closed: the caller empties the document, so nothing is laid out or
    // validated (which could fail again, running out of memory, while this failure unwinds).
    ADoc.Paras()->EndUpdate();
    throw;
  }
  ADoc.EndUpdate();
}

}  // namespace

// --- types -----------------------------------------------------------------------------------------

TQuarnFileType TypeOfName(const UString& AFilename) { return QuarnFileTypeOfName(AFilename); }

TQuarnFileType TypeOfSignature(TStream& AStream) {
  const std::string head = Head(AStream, 128);
  if (HasMagic(head, XLS_MAGIC_ZIP)) {
    // An ODT package starts with its uncompressed "mimetype" entry.
    static constexpr std::string_view kOdt = "mimetypeapplication/vnd.oasis.opendocument.text";
    return HasMagic(head, kOdt, 30) ? aftODT : aftDOCX;
  }
  if (HasMagic(head, XLS_MAGIC_COMPOUND)) return aftDOC;
  if (HasMagic(head, XLS_MAGIC_RTF)) return aftRTF;
  if (HasMagic(head, "%PDF-")) return aftPDF;
  return aftUnknown;
}

bool CanRead(TQuarnFileType AType) { return AType != aftUnknown && AType != aftPDF && AType <= aftTXT; }

bool CanWrite(TQuarnFileType AType) {
  return AType == aftDOCX || AType == aftRTF || AType == aftHTML || AType == aftPDF || AType == aftTXT;
}

UString UpperExtension(const UString& AFilename) { return QuarnUpperExtension(AFilename); }

bool CanSaveName(const UString& AFilename) {
  return CanWrite(TypeOfName(AFilename)) && UpperExtension(AFilename) != u".DOCM";
}

// --- opening ---------------------------------------------------------------------------------------

UString DecryptMessage(TQuarnDecryptResult AResult) {
  switch (AResult) {
    case adrNoPassword:
      return u"Missing password";
    case adrWrongPassword:
      return u"Wrong password";
    case adrUnsupported:
      return u"Unsupported encryption";
    case adrTampered:
      return u"The encrypted package was changed after it was encrypted (its integrity check failed)";
    case adrDecrypted:
      return UString();
    case adrFailed:
      break;
  }
  return u"Unknown crypto error";
}

std::unique_ptr<TFileStream> OpenFile(const UString& AFilename) {
  struct stat st;
  if (::stat(S(AFilename).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    throw EFOpenError(Format(u"Cannot open file \"%s\". Not a regular file", AFilename));
  return std::make_unique<TFileStream>(S(AFilename), fmOpenRead | fmShareDenyNone);
}

TStream& Decrypt(TStream& AStream, const TPasswordSource& APassword, TMemoryStream& APlain) {
  if (!HasMagic(Head(AStream, 8), XLS_MAGIC_COMPOUND)) return AStream;
  // Any other compound file (a Word 97-2003 document) is read again from the start by its reader.
  if (AStream.Size() - AStream.Position() > kMaxCompoundSize)
    throw EOutOfResources("Compound file too large");
  const int64_t start = AStream.Position();
  std::string bytes = AStream.ReadAll();
  TQuarnPackageCrypto* crypto = QuarnPackageCrypto();
  if (crypto && !crypto->IsEncryptedPackage(bytes)) {
    AStream.Seek(start, soBeginning);
    return AStream;
  }
  if (!crypto) {
    // Without the service only a compound file that is no document at all could be a package.
    AStream.Seek(start, soBeginning);
    return AStream;
  }
  TBytesStream encrypted(bytes);
  std::string().swap(bytes);
  const TQuarnDecryptResult r = crypto->Decrypt(encrypted, APassword ? APassword() : UString(), APlain);
  if (r != adrDecrypted) throw Exception(DecryptMessage(r));
  APlain.SetPosition(0);
  return APlain;
}

// --- reading ---------------------------------------------------------------------------------------

void CheckContent(TStream& AStream, TQuarnFileType AType) {
  if (AType != aftDOCX) return;
  // A package is a ZIP archive; a compound file here was a protected package, opened before.
  const std::string head = Head(AStream, 8);
  if (!HasMagic(head, XLS_MAGIC_ZIP) && !HasMagic(head, XLS_MAGIC_COMPOUND))
    throw EReadError("not a DOCX package");
}

void Read(TQuarnLogDocEditor& ADoc, TQuarnFileType AType, TStream* AStream, const UString& AFilename,
          const TReadOptions& AOptions, TStringList* AWarnings, const std::function<void()>& APrepare) {
  if (AWarnings) AWarnings->Clear();
  if (AType == aftTXT) {
    std::unique_ptr<TFileStream> file;
    if (!AStream) {
      file = OpenFile(AFilename);
      AStream = file.get();
    }
    if (AStream->Size() - AStream->Position() > AOptions.MaxTextSize)
      throw EOutOfResources("Text file is too large");
    UString text = ReadText(*AStream);
    if (APrepare) APrepare();
    LoadText(ADoc, std::move(text));
    return;
  }
  std::unique_ptr<TQuarnDocumentReader> reader = CanRead(AType) ? QuarnCreateReader(AType, &ADoc) : nullptr;
  if (!reader) throw Exception(QuarnFormatsRegistered() ? kCannotRead : kNotInitializedRead);
  if (APrepare) APrepare();
  try {
    if (AStream)
      reader->LoadFromStream(*AStream, false);
    else
      reader->LoadFromFile(AFilename);
  } catch (...) {
    if (AWarnings) AWarnings->Assign(reader->Warnings());
    throw;
  }
  if (AWarnings) AWarnings->Assign(reader->Warnings());
}

// --- writing ---------------------------------------------------------------------------------------

std::unique_ptr<TQuarnDocumentWriter> CreateWriter(TQuarnLogDocEditor& ADoc, TQuarnFileType AType,
                                                   const TQuarnPdfExportOptions* APdf, bool AEncrypt) {
  if (!CanWrite(AType)) throw Exception(kCannotWrite);
  if (AType == aftTXT) return nullptr;
  std::unique_ptr<TQuarnDocumentWriter> writer =
      AType == aftPDF && APdf ? QuarnCreatePdfWriter(&ADoc, *APdf) : QuarnCreateWriter(AType, &ADoc);
  if (!writer && !QuarnFormatsRegistered()) throw Exception(kNotInitializedWrite);
  if (!writer || (AType == aftDOCX && AEncrypt && !QuarnPackageCrypto())) throw Exception(kCannotWrite);
  return writer;
}

void Write(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, TQuarnDocumentWriter* AWriter,
           const UString& APassword) {
  // The file gets the document's pages, not the view the screen shows.
  const TQuarnPageViewScope pages(ADoc.DOP());
  if (AType == aftTXT) {
    QuarnWriteTextFile(ADoc, AStream);
    return;
  }
  if (!AWriter) throw Exception(kCannotWrite);
  if (AType == aftDOCX && !APassword.empty()) {
    TQuarnPackageCrypto* crypto = QuarnPackageCrypto();
    if (!crypto) throw Exception(kCannotWrite);
    TMemoryStream plain;
    AWriter->SaveToStream(plain);
    plain.SetPosition(0);
    crypto->Encrypt(plain, APassword, AStream);
    return;
  }
  AWriter->SaveToStream(AStream);
}

void SaveToFile(TQuarnLogDocEditor& ADoc, const UString& AFilename, TQuarnFileType AType,
                TQuarnDocumentWriter* AWriter, const UString& APassword) {
  if (AType == aftHTML) {
    // The HTML writer writes the page's pictures beside it and the page through its own output
    // file, so that pictures and page appear together or not at all.
    TQuarnOutputFile::CheckTarget(S(AFilename));
    if (!AWriter) throw Exception(kCannotWrite);
    const TQuarnPageViewScope pages(ADoc.DOP());
    AWriter->SaveToFile(AFilename);
    return;
  }
  TQuarnOutputFile out(S(AFilename));
  try {
    Write(ADoc, out.Stream(), AType, AWriter, APassword);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    // A failed write names the file and the system's reason; other failures keep their message.
    if (out.Stream().LastError() != 0) throw EWriteError(out.FailureMessage(e));
    throw;
  }
  out.Commit();
}

}  // namespace quarn::documentio
