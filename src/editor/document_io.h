// The front door for document files: every host that loads or saves a document (the converter
// component, the editor controller, the command-line host) goes through these functions, so a
// file's type, its decryption, its reader and writer, the messages of each failure and the way the
// output reaches the disk are decided in one place.
//
// - The type of a name is the model's one table (QuarnFileTypeOfName: ".docx" and ".docm", ".doc",
//   ".rtf", ".htm" and ".html", ".pdf", ".odt", ".txt"); the first bytes tell what a file holds.
// - A password-protected package (a compound file holding an encrypted package) is opened before
//   its reader sees it; the password is asked for only then.
// - Readers report what a load skipped through their interface (TQuarnDocumentReader::Warnings).
// - Every file is written through TQuarnOutputFile: complete or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/file_types.h"
#include "model/document/import_text.h"
#include "model/document/seams.h"
#include "editor/format_registry.h"

namespace quarn {

class TQuarnLogDocEditor;

namespace documentio {

// The refusal of a type without a reader or a writer, one wording for every host: the extension,
// and the file when there is one: "Do not know how to read file type ".XYZ" ("in/a.xyz")"; a
// stream's type is named by its extension ("Do not know how to write file type ".ODT"").
UString CannotReadMessage(const UString& AFilename, TQuarnFileType AType = aftUnknown);
UString CannotWriteMessage(const UString& AFilename, TQuarnFileType AType = aftUnknown);
// The refusals when no reader or writer is installed at all: the host forgot the start-up.
inline constexpr const char* kNotInitializedRead = "call QuarnInitialize() before loading documents";
inline constexpr const char* kNotInitializedWrite = "call QuarnInitialize() before saving documents";

// --- types -----------------------------------------------------------------------------------------

// The type of a file name by its extension, case ignored; aftUnknown without a known one.
TQuarnFileType TypeOfName(const UString& AFilename);
// What the stream holds by its first bytes, from its position (which is kept): aftDOCX for a ZIP
// package that is no ODT document, aftODT, aftDOC for a compound file (a Word 97-2003 document
// or a password-protected package), aftRTF, aftPDF; aftUnknown for anything else (text, HTML).
TQuarnFileType TypeOfSignature(TStream& AStream);
// Whether a type is read at all (PDF is written only, aftUnknown neither) and written (DOC and
// ODT are read only).
bool CanRead(TQuarnFileType AType);
bool CanWrite(TQuarnFileType AType);
// Whether a save takes the name: its type is written and it does not name a macro-enabled package
// (".docm"), which loads as DOCX but would be saved without its macros.
bool CanSaveName(const UString& AFilename);
// The upper-cased extension of a name from its last dot after the last folder separator (".DOCX");
// empty without one.
UString UpperExtension(const UString& AFilename);

// --- opening ---------------------------------------------------------------------------------------

// The message of a failed decryption, the one mapping every host and the package encryption use:
// "Missing password", "Wrong password", "Unsupported encryption", "The encrypted package was
// changed after it was encrypted (its integrity check failed)" or "Unknown crypto error".
UString DecryptMessage(TQuarnDecryptResult AResult);
// Opens a file to read: a device or a pipe under a document's name (which would block the open or
// be read without end) is refused with "Cannot open file \"%s\". Not a regular file".
std::unique_ptr<TFileStream> OpenFile(const UString& AFilename);
// The password of a protected package, asked for only when one is met.
using TPasswordSource = std::function<UString()>;
// When AStream holds a password-protected package from its position, decrypts it into APlain and
// answers APlain at its start; else answers AStream at the position it had. Raises the decryption's
// message (the input is then untouched), "Compound file too large" over 1 GB.
TStream& Decrypt(TStream& AStream, const TPasswordSource& APassword, TMemoryStream& APlain);

// --- loading ---------------------------------------------------------------------------------------

struct TLoadOptions {
  // Asked for only when a password-protected package is met.
  TPasswordSource Password;
  // Bytes a plain-text load accepts ("Text file is too large" beyond); a text of more lines than
  // the importer's limit is refused with "Text file has too many lines".
  int64_t MaxTextSize = TQuarnImportText::MaxSize;
  // When given, receives what the reader skipped (a failed load's included).
  TStringList* Warnings = nullptr;
  // Runs once the file is open and decrypted, its reader made and a text's size checked, just
  // before the document is touched: the caller empties the document there, so a refused load
  // leaves it as it was.
  std::function<void()> Prepare;
  // The type of a name whose extension names none: aftUnknown refuses it; the converter reads
  // such a file as aftDOC, whose reader decides by the content.
  TQuarnFileType UnknownType = aftUnknown;
};
// The whole load of a named file: the type by the name, the file opened once (a DOCX name whose
// content is no package is refused with "not a DOCX package" before any work), a password-
// protected package decrypted, then that open file read by the type's reader (the name tells it
// what lies beside the file, an HTML page's pictures). Raises "Filename is missing" for an empty
// name and CannotReadMessage for a type without a reader, both before the file is opened. Text is
// read as Unicode when it starts with a byte-order mark or is valid UTF-8 (else in the 8-bit
// page), one paragraph per line and a tab run per tab.
void Load(TQuarnLogDocEditor& ADoc, const UString& AFilename, const TLoadOptions& AOptions);
// The same from a stream at its position, of the type the caller names.
void Load(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, const TLoadOptions& AOptions);

// --- saving ----------------------------------------------------------------------------------------

struct TSaveOptions {
  // When set, a DOCX is written as a password-protected package.
  UString Password;
  // When given, the file is written as PDF with these options whatever its name says.
  const TQuarnPdfExportOptions* Pdf = nullptr;
};
// The whole save of a named file: the type by the name (or PDF), its writer made before any file
// is touched, then the file written through a temporary beside it that replaces it only when
// complete; a failed write names the file and the system's reason. An HTML page goes through its
// writer, which writes its pictures beside it and keeps page and pictures together. Raises
// "Filename is missing" and CannotWriteMessage for a name CanSaveName refuses.
void Save(TQuarnLogDocEditor& ADoc, const UString& AFilename, const TSaveOptions& AOptions);
// The same into a stream, as the type the caller names.
void Save(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, const TSaveOptions& AOptions);

}  // namespace documentio
}  // namespace quarn
