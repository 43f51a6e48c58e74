// The readers and writers of document files by file type, typed by the document they serve: every
// reader fills and every writer saves an editable document (TQuarnLogDocEditor), with its headers,
// footers, notes and revisions. The format subsystems (DOCX, RTF, HTML, DOC, ODT, PDF) register
// theirs at start-up; the front door for document files (editor/document_io.h), the editor's
// clipboard and the hosts make them here. Plain text needs no registration.
#pragma once

#include <functional>
#include <memory>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/file_types.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogParas;
class TQuarnLogSelection;

// A reader for one load into the document it was made for; it never owns the document.
class TQuarnDocumentReader {
 public:
  virtual ~TQuarnDocumentReader() = default;
  // Reads an open file from the stream's position. AFilename names the file in messages and tells
  // the reader what lies beside it (an HTML page's pictures and style sheets); the base reads the
  // stream as any other.
  virtual void LoadFromFileStream(TStream& AStream, const UString& AFilename);
  // Opens the file for reading (shared with other readers and writers) and reads it as above; a
  // file that cannot be opened raises before the document is touched.
  void LoadFromFile(const UString& AFilename);
  // Replaces the document's content, or with AAppend adds to it where the format allows.
  virtual void LoadFromStream(TStream& AStream, bool AAppend) = 0;

  // The paragraph list a load fills: the document's own by default; the editor points it at
  // a list of its own to paste into. A reader honours it where its format allows.
  TQuarnLogParas* TargetParas() const { return FTargetParas; }
  void SetTargetParas(TQuarnLogParas* AParas) { FTargetParas = AParas; }
  // Whether the load may change the document's page layout (section properties); a paste or
  // an append into an existing document leaves it alone.
  bool ModifyLayout() const { return FModifyLayout; }
  void SetModifyLayout(bool AValue) { FModifyLayout = AValue; }
  // What the last load skipped (unknown elements, references to nothing), as the reader reports
  // it, a failed load's included; empty for readers that keep no such list.
  const TStringList& Warnings() const { return FWarnings; }

 protected:
  void SetWarnings(const TStringList& AWarnings) { FWarnings.Assign(AWarnings); }

 private:
  TQuarnLogParas* FTargetParas = nullptr;
  bool FModifyLayout = true;
  TStringList FWarnings;
};

// A writer for one save of the document it was made for.
class TQuarnDocumentWriter {
 public:
  virtual ~TQuarnDocumentWriter() = default;
  // Writes the stream into the file through a temporary beside it that replaces it only when
  // complete.
  virtual void SaveToFile(const UString& AFilename);
  virtual void SaveToStream(TStream& AStream) = 0;
  // Writes only the selected content (the clipboard's copy); false when the format cannot
  // save a part of a document, which the base cannot.
  virtual bool SaveSelectionToStream(TStream& /*AStream*/, TQuarnLogSelection& /*ASelection*/) {
    return false;
  }
};

using TQuarnReaderFactory = std::function<std::unique_ptr<TQuarnDocumentReader>(TQuarnLogDocEditor& ADoc)>;
using TQuarnWriterFactory = std::function<std::unique_ptr<TQuarnDocumentWriter>(TQuarnLogDocEditor& ADoc)>;

// Installs (or with an empty factory removes) the reader or writer of a file type. Subsystems
// register at start-up; the plain-text reader is built in and needs no registration.
void QuarnRegisterReader(TQuarnFileType AType, TQuarnReaderFactory AFactory);
void QuarnRegisterWriter(TQuarnFileType AType, TQuarnWriterFactory AFactory);
// Installs the reader and the writer of a format that reads and saves, each made over the document
// it serves (a constructor that takes the document); QuarnRemoveFormat removes both.
template <class TReader, class TWriter>
void QuarnRegisterFormat(TQuarnFileType AType) {
  QuarnRegisterReader(AType, [](TQuarnLogDocEditor& ADoc) { return std::make_unique<TReader>(ADoc); });
  QuarnRegisterWriter(AType, [](TQuarnLogDocEditor& ADoc) { return std::make_unique<TWriter>(ADoc); });
}
void QuarnRemoveFormat(TQuarnFileType AType);
// A new reader or writer for the type; nil when no subsystem provides one.
std::unique_ptr<TQuarnDocumentReader> QuarnCreateReader(TQuarnFileType AType, TQuarnLogDocEditor& ADoc);
std::unique_ptr<TQuarnDocumentWriter> QuarnCreateWriter(TQuarnFileType AType, TQuarnLogDocEditor& ADoc);
// Removes every registration (tests and shut-down).
void QuarnResetFormatRegistry();
// Whether any subsystem registered a reader: false before the library's start-up ran, when only
// plain text could be read. Lets a refusal tell a missing start-up from an unknown type.
bool QuarnFormatsRegistered();

// --- default styles, PDF ---------------------------------------------------------------------------

// Converts a WordprocessingML styles part given as text into the document's style store.
using TQuarnDefaultStylesReader = std::function<void(TQuarnLogDocEditor& ADoc, const UString& AXml)>;
void QuarnSetDefaultStylesReader(TQuarnDefaultStylesReader AReader);
// False when no DOCX subsystem is installed; the document is then left unchanged.
bool QuarnApplyDefaultStyles(TQuarnLogDocEditor& ADoc, const UString& AXml);

// PDF export settings; the permissions are the PDF writer's permission bits.
struct TQuarnPdfExportOptions {
  bool PDFA = false;
  UString OpenPassword;
  UString PermissionsPassword;
  uint32_t Permissions = 0;
};
using TQuarnPdfWriterFactory = std::function<std::unique_ptr<TQuarnDocumentWriter>(
    TQuarnLogDocEditor& ADoc, const TQuarnPdfExportOptions&)>;
// The PDF writer also serves QuarnCreateWriter(aftPDF) with default options.
void QuarnSetPdfWriterFactory(TQuarnPdfWriterFactory AFactory);
std::unique_ptr<TQuarnDocumentWriter> QuarnCreatePdfWriter(TQuarnLogDocEditor& ADoc,
                                                           const TQuarnPdfExportOptions& AOptions);

}  // namespace quarn
