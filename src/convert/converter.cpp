#include "convert/converter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/exception.h"
#include "base/format.h"
#include "editor/builtin_styles.h"
#include "editor/document_io.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/seams.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"

namespace quarn {

// --- converter -----------------------------------------------------------------------------------

using documentio::kCannotRead;
using documentio::kCannotWrite;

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
  const TQuarnFileType type = documentio::TypeOfName(AFilename);
  return type == aftUnknown ? aftDOC : type;
}

bool TPelmira::CanRead(TQuarnFileType AType) { return documentio::CanRead(AType); }

bool TPelmira::CanWrite(TQuarnFileType AType) { return documentio::CanWrite(AType); }

bool TPelmira::CanSaveFile(const UString& AFilename) {
  return CanWrite(GetFiletype(AFilename)) && documentio::UpperExtension(AFilename) != u".DOCM";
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
    std::unique_ptr<TFileStream> file = documentio::OpenFile(AFilename);
    // Text and password-protected packages are read from this stream; the other readers open the
    // file themselves, so what they report and what they find beside it (an HTML page's pictures)
    // is the file's.
    if (type == aftTXT || documentio::TypeOfSignature(*file) == aftDOC) {
      LoadPlain(file.get(), type, AFilename);
      KeepFilename(AFilename);
      return;
    }
    documentio::CheckContent(*file, type);
  }
  LoadPlain(nullptr, type, AFilename);
  KeepFilename(AFilename);
}

// The document knows the file it came from, as a document opened in the editor does: its
// file-name fields print that name.
void TPelmira::KeepFilename(const UString& AFilename) {
  FFilename = AFilename;
  if (TQuarnDocumentProperties* props = FEditor ? FEditor->DocumentProps() : nullptr)
    props->SetFilename(AFilename);
}

void TPelmira::LoadFromStream(TStream& AStream, TQuarnFileType AFiletype) {
  Document();
  if (!CanRead(AFiletype)) throw Exception(kCannotRead);
  LoadPlain(&AStream, AFiletype, UString());
  KeepFilename(UString());
}

// Without a stream the reader opens the named file itself.
void TPelmira::LoadPlain(TStream* AStream, TQuarnFileType AType, const UString& AFilename) {
  // A password-protected package is opened before anything is cleared, so a wrong or missing
  // password leaves the document as it was.
  TMemoryStream plain;
  TStream* source = AStream ? &documentio::Decrypt(
                                  *AStream, [this] { return FPassword; }, plain)
                            : nullptr;
  documentio::TReadOptions options;
  options.MaxTextSize = FMaxTextSize;
  // A type without a reader, or text over the limit, is refused before the document is touched.
  bool prepared = false;
  try {
    documentio::Read(*FEditor, AType, source, AFilename, options, &FWarnings, [&] {
      PrepareLoad();
      prepared = true;
    });
    // Readers that clear the whole document and bring no styles of their own (Word 97-2003, ODT)
    // leave it the built-in sheet, so every load saves with the same default styles.
    if (FEditor->Styles()->Count() == 0) QuarnLoadBuiltinStyles(*FEditor);
  } catch (...) {
    if (!prepared) throw;
    // An empty document as a new one is, with its one empty paragraph.
    ResetDocument();
    FEditor->Paras()->SetPlainText(UString());
    throw;
  }
}

// --- saving --------------------------------------------------------------------------------------

void TPelmira::SaveToStream(TStream& AStream, TQuarnFileType AFiletype) {
  TQuarnLogDocEditor& doc = Document();
  if (!CanWrite(AFiletype)) throw Exception(kCannotWrite);
  std::unique_ptr<TQuarnDocumentWriter> writer =
      documentio::CreateWriter(doc, AFiletype, nullptr, !FPassword.empty());
  documentio::Write(doc, AStream, AFiletype, writer.get(), FPassword);
}

void TPelmira::SaveToFile(const UString& AFilename) {
  TQuarnLogDocEditor& doc = Document();
  if (AFilename.empty()) throw Exception("Filename is missing");
  if (!CanSaveFile(AFilename)) throw Exception(kCannotWrite);
  const TQuarnFileType type = GetFiletype(AFilename);
  std::unique_ptr<TQuarnDocumentWriter> writer =
      documentio::CreateWriter(doc, type, nullptr, !FPassword.empty());
  documentio::SaveToFile(doc, AFilename, type, writer.get(), FPassword);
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
  std::unique_ptr<TQuarnDocumentWriter> writer = documentio::CreateWriter(doc, aftPDF, &options, false);
  documentio::SaveToFile(doc, AFilename, aftPDF, writer.get(), UString());
}

}  // namespace quarn
