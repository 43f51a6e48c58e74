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

namespace quarn {

class TQuarnLogDocEditor;

namespace documentio {

// The refusals of a type without a reader or a writer.
inline constexpr const char* kCannotRead = "Do not know how to read this file.";
inline constexpr const char* kCannotWrite = "Do not know how to write this file.";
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

// --- reading ---------------------------------------------------------------------------------------

struct TReadOptions {
  // Bytes a plain-text load accepts ("Text file is too large" beyond); a text of more lines than
  // the importer's limit is refused with "Text file has too many lines".
  int64_t MaxTextSize = TQuarnImportText::MaxSize;
};
// Reads into ADoc: from AStream at its
// position, or without one the named file, which the reader opens itself (so what it finds beside
// the file, an HTML page's pictures, is the file's). Text is read as Unicode when it starts with a
// byte-order mark or is valid UTF-8 (else in the 8-bit page), one paragraph per line and a tab run
// per tab. AWarnings, when given, receives what the reader skipped. Raises "Do not know how to read
// this file." for a type without a reader.
// APrepare runs once the reader is made and the text's size checked, just before the document is
// touched: the caller empties the document there, so a refused load leaves it as it was.
void Read(TQuarnLogDocEditor& ADoc, TQuarnFileType AType, TStream* AStream, const UString& AFilename,
          const TReadOptions& AOptions, TStringList* AWarnings, const std::function<void()>& APrepare);
// Refuses before any work what a type's reader could not take: a DOCX name whose content is no
// package raises "not a DOCX package" (an empty file, text); AStream's position is kept.
void CheckContent(TStream& AStream, TQuarnFileType AType);

// --- writing ---------------------------------------------------------------------------------------

// The writer of a type, made before any file is touched; nil for text, which needs none. Raises
// "Do not know how to write this file." for a type without one; APdf gives PDF's options, and a
// DOCX with a password needs the package encryption.
std::unique_ptr<TQuarnDocumentWriter> CreateWriter(TQuarnLogDocEditor& ADoc, TQuarnFileType AType,
                                                   const TQuarnPdfExportOptions* APdf, bool AEncrypt);
// Writes the document as AType through the writer CreateWriter made; a DOCX with APassword is
// written as a password-protected package.
void Write(TQuarnLogDocEditor& ADoc, TStream& AStream, TQuarnFileType AType, TQuarnDocumentWriter* AWriter,
           const UString& APassword);
// Writes the named file through a temporary beside it that replaces it only when complete; a
// failed write names the file and the system's reason. An HTML page goes through its writer, which
// writes its pictures beside it and keeps page and pictures together.
void SaveToFile(TQuarnLogDocEditor& ADoc, const UString& AFilename, TQuarnFileType AType,
                TQuarnDocumentWriter* AWriter, const UString& APassword);

}  // namespace documentio
}  // namespace quarn
