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
#include "os/fonts/font_catalog.h"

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

// The extension a type is saved under, for a stream's refusal.
UString ExtensionOfType(TQuarnFileType AType) {
  switch (AType) {
    case aftDOCX:
      return u".DOCX";
    case aftDOC:
      return u".DOC";
    case aftRTF:
      return u".RTF";
    case aftHTML:
      return u".HTML";
    case aftPDF:
      return u".PDF";
    case aftODT:
      return u".ODT";
    case aftTXT:
      return u".TXT";
    case aftUnknown:
      break;
  }
  return UString();
}

UString CannotMessage(const char16_t* AVerb, const UString& AFilename, TQuarnFileType AType) {
  const UString ext = AFilename.empty() ? ExtensionOfType(AType) : QuarnUpperExtension(AFilename);
  UString message = Format(u"Do not know how to %s file type \"%s\"", UString(AVerb), ext);
  if (!AFilename.empty()) message += Format(u" (\"%s\")", AFilename);
  return message;
}

}  // namespace

UString CannotReadMessage(const UString& AFilename, TQuarnFileType AType) {
  return CannotMessage(u"read", AFilename, AType);
}

UString CannotWriteMessage(const UString& AFilename, TQuarnFileType AType) {
  return CannotMessage(u"write", AFilename, AType);
}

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

// --- loading ---------------------------------------------------------------------------------------

namespace {

// Refuses before any work what a type's reader could not take: a DOCX name whose content is no
// package (an empty file, text); a compound file here is a protected package, opened next.
void CheckContent(TStream& AStream, TQuarnFileType AType) {
  if (AType != aftDOCX) return;
  const std::string head = Head(AStream, 8);
  if (!HasMagic(head, XLS_MAGIC_ZIP) && !HasMagic(head, XLS_MAGIC_COMPOUND))
    throw EReadError("not a DOCX package");
}

// Decrypts a protected package, then reads the stream with the type's reader into the document.
void Read(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, const UString& AFilename,
          const TLoadOptions& AOptions) {
  if (AOptions.Warnings) AOptions.Warnings->Clear();
  // The font classes the last document's font table declared are not this one's.
  os::ForgetDeclaredFontClasses();
  TMemoryStream plain;
  TStream& source = Decrypt(AStream, AOptions.Password, plain);
  if (AType == aftTXT) {
    if (source.Size() - source.Position() > AOptions.MaxTextSize)
      throw EOutOfResources("Text file is too large");
    UString text = ReadText(source);
    if (AOptions.Prepare) AOptions.Prepare();
    LoadText(ADoc, std::move(text));
    return;
  }
  std::unique_ptr<TQuarnDocumentReader> reader = CanRead(AType) ? QuarnCreateReader(AType, ADoc) : nullptr;
  if (!reader)
    throw Exception(QuarnFormatsRegistered() ? CannotReadMessage(AFilename, AType)
                                             : Utf8ToUtf16(kNotInitializedRead));
  if (AOptions.Prepare) AOptions.Prepare();
  try {
    reader->LoadFromFileStream(source, AFilename);
  } catch (...) {
    if (AOptions.Warnings) AOptions.Warnings->Assign(reader->Warnings());
    throw;
  }
  if (AOptions.Warnings) AOptions.Warnings->Assign(reader->Warnings());
}

}  // namespace

void Load(TQuarnLogDocEditor& ADoc, const UString& AFilename, const TLoadOptions& AOptions) {
  if (AFilename.empty()) throw Exception("Filename is missing");
  TQuarnFileType type = TypeOfName(AFilename);
  if (type == aftUnknown) type = AOptions.UnknownType;
  if (!CanRead(type)) throw Exception(CannotReadMessage(AFilename, type));
  std::unique_ptr<TFileStream> file = OpenFile(AFilename);
  CheckContent(*file, type);
  Read(ADoc, *file, type, AFilename, AOptions);
}

void Load(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, const TLoadOptions& AOptions) {
  if (!CanRead(AType)) throw Exception(CannotReadMessage(UString(), AType));
  Read(ADoc, AStream, AType, UString(), AOptions);
}

// --- saving ----------------------------------------------------------------------------------------

namespace {

// The writer of a type, made before any file is touched; nil for text, which needs none.
std::unique_ptr<TQuarnDocumentWriter> CreateWriter(TQuarnLogDocEditor& ADoc, TQuarnFileType AType,
                                                   const UString& AFilename, const TSaveOptions& AOptions) {
  if (!CanWrite(AType)) throw Exception(CannotWriteMessage(AFilename, AType));
  if (AType == aftTXT) return nullptr;
  std::unique_ptr<TQuarnDocumentWriter> writer = AType == aftPDF && AOptions.Pdf
                                                     ? QuarnCreatePdfWriter(ADoc, *AOptions.Pdf)
                                                     : QuarnCreateWriter(AType, ADoc);
  if (!writer && !QuarnFormatsRegistered()) throw Exception(kNotInitializedWrite);
  if (!writer) throw Exception(CannotWriteMessage(AFilename, AType));
  if (AType == aftDOCX && !AOptions.Password.empty() && !QuarnPackageCrypto())
    throw Exception(DecryptMessage(adrUnsupported));
  return writer;
}

// Writes the document as AType through its writer; a DOCX with a password as a protected package.
void Write(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, TQuarnDocumentWriter* AWriter,
           const UString& APassword) {
  // The file gets the document's pages, not the view the screen shows.
  const TQuarnPageViewScope pages(ADoc.DOP());
  if (AType == aftTXT) {
    QuarnWriteTextFile(ADoc, AStream);
    return;
  }
  if (AType == aftDOCX && !APassword.empty()) {
    TMemoryStream plain;
    AWriter->SaveToStream(plain);
    plain.SetPosition(0);
    QuarnPackageCrypto()->Encrypt(plain, APassword, AStream);
    return;
  }
  AWriter->SaveToStream(AStream);
}

}  // namespace

void Save(TQuarnLogDocEditor& ADoc, const UString& AFilename, const TSaveOptions& AOptions) {
  if (AFilename.empty()) throw Exception("Filename is missing");
  if (!AOptions.Pdf && !CanSaveName(AFilename)) throw Exception(CannotWriteMessage(AFilename));
  const TQuarnFileType type = AOptions.Pdf ? aftPDF : TypeOfName(AFilename);
  std::unique_ptr<TQuarnDocumentWriter> writer = CreateWriter(ADoc, type, AFilename, AOptions);
  if (type == aftHTML) {
    // The HTML writer writes the page's pictures beside it and the page through its own output
    // file, so that pictures and page appear together or not at all.
    TQuarnOutputFile::CheckTarget(S(AFilename));
    const TQuarnPageViewScope pages(ADoc.DOP());
    writer->SaveToFile(AFilename);
    return;
  }
  TQuarnOutputFile out(S(AFilename));
  try {
    Write(ADoc, out.Stream(), type, writer.get(), AOptions.Password);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    // A failed write names the file and the system's reason; other failures keep their message.
    if (out.Stream().LastError() != 0) throw EWriteError(out.FailureMessage(e));
    throw;
  }
  out.Commit();
}

void Save(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, const TSaveOptions& AOptions) {
  std::unique_ptr<TQuarnDocumentWriter> writer = CreateWriter(ADoc, AType, UString(), AOptions);
  Write(ADoc, AStream, AType, writer.get(), AOptions.Password);
}

}  // namespace quarn::documentio
