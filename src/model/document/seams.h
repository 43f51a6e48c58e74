// What the document model calls in subsystems that come later in the build order: the formula
// engine (formula fields) and package encryption; and the one table of file types by name. Each
// service is a small abstract interface that the later subsystem implements and installs at
// start-up; until then the model runs without it and reports the service as not available. The
// readers and writers of document files serve the editable document and are registered with the
// editor (editor/format_registry.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/streams.h"
#include "base/ustring.h"
#include "model/core/file_types.h"

namespace quarn {

class TQuarnErrorManager;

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

// --- file types ----------------------------------------------------------------------------------

// The upper-cased extension of a name from its last dot after the last folder separator (".DOCX");
// empty without one.
UString QuarnUpperExtension(const UString& AFilename);
// The file type of a file name by its upper-cased extension: ".DOCX" and ".DOCM", ".DOC",
// ".RTF", ".HTM" and ".HTML", ".PDF", ".ODT", ".TXT"; aftUnknown for anything else. The one table
// of extensions: every host names a file's type through it.
TQuarnFileType QuarnFileTypeOfName(const UString& AFilename);

// --- package encryption ----------------------------------------------------------------------------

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

}  // namespace quarn
