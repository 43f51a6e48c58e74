// What the document model and the editor call in subsystems that come later in the build
// order: the formula engine (formula fields), the document readers and writers (DOCX, RTF,
// HTML, DOC, ODT), package encryption and the PDF writer. Each service is a small abstract
// interface that the later subsystem implements and installs at start-up; until then the
// model runs without it and reports the service as not available.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/file_types.h"

namespace quarn {

class TQuarnErrorManager;
class TQuarnLogDocument;
class TQuarnLogParas;
class TQuarnLogSelection;

// --- formula engine -----------------------------------------------------------------------------

enum TQuarnFormulaResultType : uint8_t { afrtEmpty, afrtFloat, afrtBoolean, afrtError, afrtString };

// One evaluated value of a formula field. An error carries its display text ("#DIV/0!").
struct TQuarnFormulaResult {
  TQuarnFormulaResultType Type = afrtEmpty;
  double Number = 0;
  bool Boolean = false;
  UString Text;
};

// A workbook context for evaluating one document's formula fields; it has no sheets behind it,
// so references to bookmarks and tables find nothing.
class TQuarnFormulaContext {
 public:
  virtual ~TQuarnFormulaContext() = default;
  // Evaluates compiled byte code at sheet 0, column 0, row 0. False when it could not run.
  virtual bool Evaluate(const std::vector<uint8_t>& APtgs, TQuarnFormulaResult& AResult) = 0;
  // Compiles a field's formula text ("=1+2") into byte code for a field that carries none, so
  // fields built in code or read without byte code still show their values. The base compiles
  // nothing.
  virtual bool Compile(const UString& /*AFormula*/, std::vector<uint8_t>& /*APtgs*/) { return false; }
  // The shown text of a value under a spreadsheet number-format mask. The base answers the
  // plain form (shortest number text, TRUE/FALSE, the string or error text) and ignores the
  // mask; the formula engine applies the mask.
  virtual UString FormatResult(const TQuarnFormulaResult& AValue, const UString& AMask) const;
};

class TQuarnFormulaService {
 public:
  virtual ~TQuarnFormulaService() = default;
  virtual std::unique_ptr<TQuarnFormulaContext> CreateContext(TQuarnErrorManager* AErrors) = 0;
};

// The installed formula engine, nil when none is installed (formula fields then keep the text
// they had). The caller keeps ownership of the service and uninstalls it before freeing it.
TQuarnFormulaService* QuarnFormulaService();
void QuarnSetFormulaService(TQuarnFormulaService* AService);

// The plain text of a formula value, as TQuarnFormulaContext::FormatResult's base.
UString QuarnFormulaResultText(const TQuarnFormulaResult& AValue);

// --- document readers and writers ----------------------------------------------------------------

// A reader for one load into the document it was made for; it never owns the document.
class TQuarnDocumentReader {
 public:
  virtual ~TQuarnDocumentReader() = default;
  // Opens the file for reading (shared with other readers and writers) and loads the stream;
  // a file that cannot be opened raises before the document is touched.
  virtual void LoadFromFile(const UString& AFilename);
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
  // Creates the file (replacing an existing one) and writes the stream into it.
  virtual void SaveToFile(const UString& AFilename);
  virtual void SaveToStream(TStream& AStream) = 0;
  // Writes only the selected content (the clipboard's copy); false when the format cannot
  // save a part of a document, which the base cannot.
  virtual bool SaveSelectionToStream(TStream& /*AStream*/, TQuarnLogSelection& /*ASelection*/) {
    return false;
  }
};

using TQuarnReaderFactory = std::function<std::unique_ptr<TQuarnDocumentReader>(TQuarnLogDocument* ADoc)>;
using TQuarnWriterFactory = std::function<std::unique_ptr<TQuarnDocumentWriter>(TQuarnLogDocument* ADoc)>;

// Installs (or with an empty factory removes) the reader or writer of a file type. Subsystems
// register at start-up; the plain-text reader is built in and needs no registration.
void QuarnRegisterReader(TQuarnFileType AType, TQuarnReaderFactory AFactory);
void QuarnRegisterWriter(TQuarnFileType AType, TQuarnWriterFactory AFactory);
// A new reader or writer for the type; nil when no subsystem provides one.
std::unique_ptr<TQuarnDocumentReader> QuarnCreateReader(TQuarnFileType AType, TQuarnLogDocument* ADoc);
std::unique_ptr<TQuarnDocumentWriter> QuarnCreateWriter(TQuarnFileType AType, TQuarnLogDocument* ADoc);
// Removes every registration (tests and shut-down).
void QuarnResetFormatRegistry();
// Whether any subsystem registered a reader: false before the library's start-up ran, when only
// plain text could be read. Lets a refusal tell a missing start-up from an unknown type.
bool QuarnFormatsRegistered();

// The upper-cased extension of a name from its last dot after the last folder separator (".DOCX");
// empty without one.
UString QuarnUpperExtension(const UString& AFilename);
// The file type of a file name by its upper-cased extension: ".DOCX" and ".DOCM", ".DOC",
// ".RTF", ".HTM" and ".HTML", ".PDF", ".ODT", ".TXT"; aftUnknown for anything else. The one table
// of extensions: every host names a file's type through it.
TQuarnFileType QuarnFileTypeOfName(const UString& AFilename);

// --- default styles, package encryption, PDF ---------------------------------------------------------

// Converts a WordprocessingML styles part given as text into the document's style store.
using TQuarnDefaultStylesReader = std::function<void(TQuarnLogDocument* ADoc, const UString& AXml)>;
void QuarnSetDefaultStylesReader(TQuarnDefaultStylesReader AReader);
// False when no DOCX subsystem is installed; the document is then left unchanged.
bool QuarnReadXmlDefaultStyles(TQuarnLogDocument* ADoc, const UString& AXml);

// Outcomes of opening a password-protected package.
enum TQuarnDecryptResult : uint8_t {
  adrFailed,      // any other failure, such as a missing package stream
  adrDecrypted,   // the plain package is in the output stream
  adrNoPassword,  // none was set and none was given when asked
  adrWrongPassword,
  adrUnsupported,  // an encryption no decryptor handles
  adrTampered      // the package's integrity code does not match: changed after encryption
};

class TQuarnPackageCrypto {
 public:
  virtual ~TQuarnPackageCrypto() = default;
  // Reads a compound document holding an encrypted package and writes the plain package.
  virtual TQuarnDecryptResult Decrypt(TStream& AInput, const UString& APassword, TStream& AOutput) = 0;
  // Writes APlain encrypted under the password as a compound document.
  virtual void Encrypt(TStream& APlain, const UString& APassword, TStream& AOutput) = 0;
  // Whether the bytes of a compound file hold a password-protected package (else they are some
  // other compound document, read by its own reader). The base takes every one for a package.
  virtual bool IsEncryptedPackage(std::string_view /*ABytes*/) const { return true; }
};
// The installed implementation, nil when none (the caller keeps ownership).
TQuarnPackageCrypto* QuarnPackageCrypto();
void QuarnSetPackageCrypto(TQuarnPackageCrypto* ACrypto);

// PDF export settings; the permissions are the PDF writer's permission bits.
struct TQuarnPdfExportOptions {
  bool PDFA = false;
  UString OpenPassword;
  UString PermissionsPassword;
  uint32_t Permissions = 0;
};
using TQuarnPdfWriterFactory = std::function<std::unique_ptr<TQuarnDocumentWriter>(
    TQuarnLogDocument* ADoc, const TQuarnPdfExportOptions&)>;
// The PDF writer also serves QuarnCreateWriter(aftPDF) with default options.
void QuarnSetPdfWriterFactory(TQuarnPdfWriterFactory AFactory);
std::unique_ptr<TQuarnDocumentWriter> QuarnCreatePdfWriter(TQuarnLogDocument* ADoc,
                                                           const TQuarnPdfExportOptions& AOptions);

}  // namespace quarn
