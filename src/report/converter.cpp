#include "report/converter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/exception.h"
#include "base/file_signatures.h"
#include "base/format.h"
#include "base/text_reader.h"
#include "docx/docx_crypto.h"
#include "docx/docx_install.h"
#include "docx/xls_encryption.h"
#include "editor/builtin_styles.h"
#include "editor/log_editor.h"
#include "editor/text_file.h"
#include "model/core/quarn_errors.h"
#include "model/document/import_text.h"
#include "model/document/seams.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"

namespace quarn {

// --- converter -----------------------------------------------------------------------------------

namespace {

const char* const kCannotRead = "Do not know how to read this file.";
const char* const kCannotWrite = "Do not know how to write this file.";

// A compound file is read whole to learn whether it holds an encrypted package; the Word 97-2003
// reader accepts no larger file either.
constexpr int64_t kMaxCompoundSize = int64_t(1) << 30;

// The extension from the last dot after the last folder separator, lower-cased; empty without one.
UString LowerExtension(const UString& AFilename) {
  const size_t dot = AFilename.rfind(u'.');
  const size_t slash = AFilename.find_last_of(u"/\\");
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return LowerCase(UStringView(AFilename).substr(dot));
}

// Whether the stream, from its position, starts as a compound file; the position is kept.
bool StartsAsCompoundFile(TStream& AStream) {
  const int64_t pos = AStream.Position();
  char head[8];
  const int64_t n = AStream.Read(head, sizeof head);
  AStream.Seek(pos, soBeginning);
  return HasMagic(std::string_view(head, static_cast<size_t>(n > 0 ? n : 0)), XLS_MAGIC_COMPOUND);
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

}  // namespace

TPelmira::TPelmira(os::toolkit::TComponent* AOwner) : TComponent(AOwner) {
  // In the designer the component holds no document.
  if (DesignMode()) return;
  FErrors = std::make_unique<TQuarnErrorManager>();
  FErrors->SetLevels({aelMessage, aelHint, aelWarning, aelError, aelFatal, aelDebug});
  FErrors->SetExceptionLevels({});
  FEditor = std::make_unique<TQuarnLogDocEditor>(aldtMain, FErrors.get(), nullptr);
  FBlankSection = FEditor->SEP()->Clone();
  FEditor->Paras()->SetPlainText(UString());
  QuarnLoadBuiltinStyles(*FEditor);
}

TPelmira::~TPelmira() {
  if (!FEditor) return;
  Clear();
  FEditor.reset();
  FErrors.reset();
}

TQuarnLogDocEditor& TPelmira::Document() const {
  if (!FEditor) throw Exception("No document assigned");
  return *FEditor;
}

void TPelmira::Clear() {
  if (!FEditor) return;
  FErrors->Clear();
  FEditor->Clear();
}

TQuarnFileType TPelmira::GetFiletype(const UString& AFilename) {
  const TQuarnFileType type = QuarnFileTypeOfName(AFilename);
  return type == aftUnknown ? aftDOC : type;
}

bool TPelmira::CanRead(TQuarnFileType AType) {
  return AType != aftUnknown && AType != aftPDF && AType <= aftTXT;
}

bool TPelmira::CanWrite(TQuarnFileType AType) {
  return AType == aftDOCX || AType == aftRTF || AType == aftHTML || AType == aftPDF || AType == aftTXT;
}

bool TPelmira::CanSaveFile(const UString& AFilename) {
  return CanWrite(GetFiletype(AFilename)) && LowerExtension(AFilename) != u".docm";
}

// --- loading -------------------------------------------------------------------------------------

void TPelmira::ResetDocument() {
  TQuarnLogDocEditor& doc = Document();
  doc.Clear();
  // The document's own clear keeps the page set-up: one load's (an HTML page's @page sheet)
  // would otherwise carry over into the next.
  doc.SEP()->Assign(FBlankSection.get());
  QuarnLoadBuiltinStyles(doc);
}

void TPelmira::PrepareLoad() {
  Clear();
  FWarnings.Clear();
  ResetDocument();
}

void TPelmira::LoadFromFile(const UString& AFilename) {
  Document();
  if (AFilename.empty()) throw Exception("Filename is missing");
  const TQuarnFileType type = GetFiletype(AFilename);
  if (!CanRead(type)) throw Exception(kCannotRead);
  {
    // A device or a pipe under a document's name would block the open or be read without end.
    struct stat st;
    if (::stat(S(AFilename).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
      throw EFOpenError(Format(u"Cannot open file \"%s\". Not a regular file", AFilename));
    TFileStream file(S(AFilename), fmOpenRead | fmShareDenyNone);
    // Text and password-protected packages are read from this stream; the other readers open the
    // file themselves, so what they report and what they find beside it (an HTML page's pictures)
    // is the file's.
    if (type == aftTXT || StartsAsCompoundFile(file)) {
      LoadPlain(&file, type, AFilename);
      FFilename = AFilename;
      return;
    }
  }
  LoadPlain(nullptr, type, AFilename);
  FFilename = AFilename;
}

void TPelmira::LoadFromStream(TStream& AStream, TQuarnFileType AFiletype) {
  Document();
  if (!CanRead(AFiletype)) throw Exception(kCannotRead);
  LoadPlain(&AStream, AFiletype, UString());
  FFilename.clear();
}

// Without a stream the reader opens the named file itself.
void TPelmira::LoadPlain(TStream* AStream, TQuarnFileType AType, const UString& AFilename) {
  TStream* source = AStream;
  TMemoryStream plain;
  if (source && StartsAsCompoundFile(*source)) {
    // A password-protected package is opened before anything is cleared, so a wrong or missing
    // password leaves the document as it was. Any other compound file (a Word 97-2003 document)
    // is read again from the start by its reader.
    if (source->Size() - source->Position() > kMaxCompoundSize)
      throw EOutOfResources("Compound file too large");
    const int64_t start = source->Position();
    std::string bytes = source->ReadAll();
    if (QuarnIsEncryptedPackage(bytes)) {
      TQuarnPackageCrypto* crypto = QuarnPackageCrypto();
      if (!crypto) throw Exception(XLSCryptoResultMessage(xcrUnsupportedEncryption));
      TBytesStream encrypted(bytes);
      std::string().swap(bytes);
      const TQuarnDecryptResult r = crypto->Decrypt(encrypted, FPassword, plain);
      if (r != adrDecrypted) throw Exception(XLSCryptoResultMessage(static_cast<TXLSCryptoResult>(r)));
      plain.SetPosition(0);
      source = &plain;
    } else {
      source->Seek(start, soBeginning);
    }
  }
  std::unique_ptr<TQuarnDocumentReader> reader;
  if (AType != aftTXT) {
    reader = QuarnCreateReader(AType, FEditor.get());
    if (!reader) throw Exception(kCannotRead);
  }
  // A text is read and checked before the document is touched: a refused file leaves it as it was.
  UString text;
  if (AType == aftTXT) {
    if (source->Size() - source->Position() > FMaxTextSize) throw EOutOfResources("Text file is too large");
    text = ReadText(*source);
  }
  PrepareLoad();
  try {
    if (AType == aftTXT)
      LoadText(std::move(text));
    else if (source)
      reader->LoadFromStream(*source, false);
    else
      reader->LoadFromFile(AFilename);
    if (auto* docx = dynamic_cast<TQuarnDocxReaderSeam*>(reader.get())) FWarnings = docx->Warnings();
    // Readers that clear the whole document and bring no styles of their own (Word 97-2003, ODT)
    // leave it the built-in sheet, so every load saves with the same default styles.
    if (FEditor->Styles()->Count() == 0) QuarnLoadBuiltinStyles(*FEditor);
  } catch (...) {
    // An empty document as a new one is, with its one empty paragraph.
    ResetDocument();
    FEditor->Paras()->SetPlainText(UString());
    throw;
  }
}

UString TPelmira::ReadText(TStream& AStream) {
  UString text;
  {
    const std::string bytes = AStream.ReadAll();
    text = DecodeTextFile(bytes);
  }
  TQuarnImportText::CheckLineCount(text);
  return text;
}

void TPelmira::LoadText(UString text) {
  DropFinalLineEnd(text);
  // Lines become paragraphs and tabs tab runs; the text is taken literally otherwise.
  FEditor->BeginUpdate();
  try {
    FEditor->SetFileText(text);
  } catch (...) {
    // Only the bracket is closed: the caller empties the document, so nothing is laid out or
    // validated (which could fail again, running out of memory, while this failure unwinds).
    FEditor->Paras()->EndUpdate();
    throw;
  }
  FEditor->EndUpdate();
}

// --- saving --------------------------------------------------------------------------------------

void TPelmira::Write(TStream& AStream, TQuarnFileType AType, TQuarnDocumentWriter* AWriter) {
  if (AType == aftTXT) {
    QuarnWriteTextFile(*FEditor, AStream);
    return;
  }
  if (AType == aftDOCX && !FPassword.empty()) {
    TMemoryStream plain;
    AWriter->SaveToStream(plain);
    plain.SetPosition(0);
    QuarnPackageCrypto()->Encrypt(plain, FPassword, AStream);
    return;
  }
  AWriter->SaveToStream(AStream);
}

namespace {

// The writer of a type, made before any file is touched; nil for text, which needs none.
std::unique_ptr<TQuarnDocumentWriter> CreateWriter(TQuarnFileType AType, TQuarnLogDocEditor* ADoc,
                                                   bool AEncrypt) {
  if (AType == aftTXT) return nullptr;
  if (!TPelmira::CanWrite(AType)) throw Exception(kCannotWrite);
  std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreateWriter(AType, ADoc);
  if (!writer || (AType == aftDOCX && AEncrypt && !QuarnPackageCrypto())) throw Exception(kCannotWrite);
  return writer;
}

}  // namespace

void TPelmira::SaveToStream(TStream& AStream, TQuarnFileType AFiletype) {
  TQuarnLogDocEditor& doc = Document();
  if (!CanWrite(AFiletype)) throw Exception(kCannotWrite);
  std::unique_ptr<TQuarnDocumentWriter> writer = CreateWriter(AFiletype, &doc, !FPassword.empty());
  Write(AStream, AFiletype, writer.get());
}

void TPelmira::SaveThroughTemp(const UString& AFilename, TQuarnFileType AType,
                               TQuarnDocumentWriter* AWriter) {
  TQuarnOutputFile out(S(AFilename));
  try {
    Write(out.Stream(), AType, AWriter);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    // A failed write names the file and the system's reason; other failures keep their message.
    if (out.Stream().LastError() != 0) throw EWriteError(out.FailureMessage(e));
    throw;
  }
  out.Commit();
}

void TPelmira::SaveToFile(const UString& AFilename) {
  TQuarnLogDocEditor& doc = Document();
  if (AFilename.empty()) throw Exception("Filename is missing");
  if (!CanSaveFile(AFilename)) throw Exception(kCannotWrite);
  const TQuarnFileType type = GetFiletype(AFilename);
  std::unique_ptr<TQuarnDocumentWriter> writer = CreateWriter(type, &doc, !FPassword.empty());
  if (type == aftHTML) {
    // The HTML writer writes the page's pictures beside it and keeps its own temporary page, so
    // that pictures and page appear together or not at all.
    TQuarnOutputFile::CheckTarget(S(AFilename));
    writer->SaveToFile(AFilename);
  } else {
    SaveThroughTemp(AFilename, type, writer.get());
  }
  FFilename = AFilename;
}

void TPelmira::SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                             const UString& APermissionsPassword, TPdfEncryptionPermissions APermissions) {
  TQuarnLogDocEditor& doc = Document();
  if (AFilename.empty()) throw Exception("Filename is missing");
  TQuarnPdfExportOptions options;
  options.PDFA = APDFA;
  options.OpenPassword = AOpenPassword;
  options.PermissionsPassword = APermissionsPassword;
  for (uint8_t p = epPrinting; p <= epPrintingHighResolution; ++p)
    if (APermissions.Contains(static_cast<TPdfEncryptionPermission>(p)))
      options.Permissions |= PdfPermissionBit(static_cast<TPdfEncryptionPermission>(p));
  std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreatePdfWriter(&doc, options);
  if (!writer) throw Exception(kCannotWrite);
  SaveThroughTemp(AFilename, aftPDF, writer.get());
}

}  // namespace quarn
