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
  return CanWrite(GetFiletype(AFilename)) && documentio::CanSaveName(AFilename);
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
  LoadPlain(nullptr, aftUnknown, AFilename);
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
  LoadPlain(&AStream, AFiletype, UString());
  KeepFilename(UString());
}

void TPelmira::LoadPlain(TStream* AStream, TQuarnFileType AType, const UString& AFilename) {
  TQuarnLogDocEditor& doc = Document();
  // A password-protected package is opened, and a type without a reader or a text over the limit
  // refused, before anything is cleared: the document then stays as it was.
  bool prepared = false;
  documentio::TLoadOptions options;
  options.Password = [this] { return FPassword; };
  options.MaxTextSize = FMaxTextSize;
  options.Warnings = &FWarnings;
  // A name of no known type goes to the Word 97-2003 reader, which tells by the content.
  options.UnknownType = aftDOC;
  options.Prepare = [&] {
    PrepareLoad();
    prepared = true;
  };
  try {
    if (AStream)
      documentio::Load(doc, *AStream, AType, options);
    else
      documentio::Load(doc, AFilename, options);
    // Readers that clear the whole document and bring no styles of their own (Word 97-2003, ODT)
    // leave it the built-in sheet, so every load saves with the same default styles.
    if (doc.Styles()->Count() == 0) QuarnLoadBuiltinStyles(doc);
  } catch (...) {
    if (!prepared) throw;
    // An empty document as a new one is, with its one empty paragraph.
    ResetDocument();
    doc.Paras()->SetPlainText(UString());
    throw;
  }
}

// --- saving --------------------------------------------------------------------------------------

void TPelmira::SaveToStream(TStream& AStream, TQuarnFileType AFiletype) {
  documentio::TSaveOptions options;
  options.Password = FPassword;
  documentio::Save(Document(), AStream, AFiletype, options);
}

void TPelmira::SaveToFile(const UString& AFilename) {
  documentio::TSaveOptions options;
  options.Password = FPassword;
  documentio::Save(Document(), AFilename, options);
  FFilename = AFilename;
}

void TPelmira::SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                             const UString& APermissionsPassword, TPdfEncryptionPermissions APermissions) {
  TQuarnPdfExportOptions pdf;
  pdf.PDFA = APDFA;
  pdf.OpenPassword = AOpenPassword;
  pdf.PermissionsPassword = APermissionsPassword;
  for (uint8_t p = epPrinting; p <= epPrintingHighResolution; ++p)
    if (APermissions.Contains(static_cast<TPdfEncryptionPermission>(p)))
      pdf.Permissions |= PdfPermissionBit(static_cast<TPdfEncryptionPermission>(p));
  documentio::TSaveOptions options;
  options.Pdf = &pdf;
  documentio::Save(Document(), AFilename, options);
}

}  // namespace quarn
