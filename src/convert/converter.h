// The converter component: TPelmira owns one editable document and one error manager, loads a file
// or a stream into the document with the reader of its file type and saves the document with the
// writer of a file type, without any visual control. TPelmiraVcl is the class hosts place; it adds
// nothing. The report engine keeps two of them (template and result); `quarn convert` and
// `quarn info` are thin hosts over it.
//
// Rules the component keeps whatever the type:
// - A save refuses a type it has no writer for before any file is created or replaced, and writes
//   into a temporary file beside the target that replaces the target only when complete: a failed
//   save leaves no partial file and the previous file as it was (the input itself included).
// - Every load starts from an empty document with the built-in styles and the page set-up of a new
//   document; a failed load leaves such an empty document, never a half-read one.
// - A password-protected package is opened with Password before the reader of the name's type sees
//   it; a wrong or missing password leaves the document as it was.
// - Plain text is read as Unicode when it starts with a byte-order mark or is valid UTF-8 (else in
//   the 8-bit page), one paragraph per line and a tab run per tab; it is written as UTF-8 with a
//   byte-order mark, CR LF after every paragraph.
// - Created in design mode (an owner in design mode) the component has no document: loads and
//   saves raise "No document assigned".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/output_file.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/file_types.h"
#include "os/toolkit/component.h"
#include "pdf/pdf_encryption.h"

namespace quarn {

class TQuarnDocumentWriter;
class TQuarnErrorManager;
class TQuarnLogDocEditor;
class TQuarnSEP;

class TPelmira : public os::toolkit::TComponent {
 public:
  // Plain-text loads larger than this are refused with "Text file is too large" (a setting);
  // texts of too many lines with "Text file has too many lines". Each line becomes a paragraph:
  // a 10,000-page text is about 30 MB.
  static constexpr int64_t kDefaultMaxTextSize = int64_t(64) << 20;

  explicit TPelmira(os::toolkit::TComponent* AOwner);
  ~TPelmira() override;

  // The version shown in the designer; setting it changes nothing.
  UString ComponentVersion() const { return u"2.00.53"; }
  void SetComponentVersion(const UString& /*AValue*/) {}
  // The document; nil when the component was made in design mode.
  TQuarnLogDocEditor* Editor() const { return FEditor.get(); }
  TQuarnErrorManager* Errors() const { return FErrors.get(); }
  // The file last loaded or saved through a file operation (a stream load empties it).
  const UString& Filename() const { return FFilename; }

  // The password of password-protected packages: it opens one on load, and when set a DOCX save
  // writes the package encrypted with it (standard encryption).
  const UString& Password() const { return FPassword; }
  void SetPassword(const UString& AValue) { FPassword = AValue; }
  // Bytes a plain-text load accepts.
  int64_t MaxTextSize() const { return FMaxTextSize; }
  void SetMaxTextSize(int64_t AValue) { FMaxTextSize = AValue; }
  // What the last load skipped as its reader reports it (unknown elements, references to
  // nothing); empty for readers that keep no such list.
  const TStringList& Warnings() const { return FWarnings; }

  // Empties the error manager, then the document.
  void Clear();

  // The type of a file name by its extension, case ignored: ".docx" and ".docm" DOCX, ".doc",
  // ".rtf", ".html" and ".htm", ".pdf", ".odt", ".txt"; any other extension, or none, aftDOC,
  // whose reader decides by the content.
  static TQuarnFileType GetFiletype(const UString& AFilename);
  // Whether the component reads or writes a type at all (PDF is written only, DOC and ODT read
  // only, aftUnknown neither).
  static bool CanRead(TQuarnFileType AType);
  static bool CanWrite(TQuarnFileType AType);
  // Whether SaveToFile takes the name: its type is written and it does not name a macro-enabled
  // package (".docm"), which loads as DOCX but would be saved without its macros.
  static bool CanSaveFile(const UString& AFilename);

  // Raises "Filename is missing" for an empty name and "Do not know how to read file type ..."
  // for PDF; Filename becomes AFilename only after a successful load.
  void LoadFromFile(const UString& AFilename);
  // Reads from the stream's position; Filename is emptied.
  void LoadFromStream(TStream& AStream, TQuarnFileType AFiletype);
  // Raises "Filename is missing" and, before anything is created, "Do not know how to write file
  // type ..." for a name CanSaveFile refuses; Filename becomes AFilename after a successful save.
  void SaveToFile(const UString& AFilename);
  // Raises "Do not know how to write file type ..." for DOC, ODT and aftUnknown.
  void SaveToStream(TStream& AStream, TQuarnFileType AFiletype);
  // PDF with these options whatever the name's extension; Filename is not changed. An open
  // password needs a permissions password.
  void SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                     const UString& APermissionsPassword, TPdfEncryptionPermissions APermissions);

 private:
  TQuarnLogDocEditor& Document() const;
  // An empty document with the built-in styles and a new document's page set-up.
  void ResetDocument();
  // Clears everything and loads the built-in styles: the start of every load.
  void PrepareLoad();
  // Loads AStream (from its position), or without one the named file, through the front door in
  // one call.
  void LoadPlain(TStream* AStream, TQuarnFileType AType, const UString& AFilename);
  void KeepFilename(const UString& AFilename);

  std::unique_ptr<TQuarnErrorManager> FErrors;
  std::unique_ptr<TQuarnLogDocEditor> FEditor;
  UString FFilename;
  UString FPassword;
  int64_t FMaxTextSize = kDefaultMaxTextSize;
  TStringList FWarnings;
  // The page set-up of a new document, given back to the document by every load.
  std::unique_ptr<TQuarnSEP> FBlankSection;
};

// The class hosts place on their forms.
class TPelmiraVcl : public TPelmira {
 public:
  using TPelmira::TPelmira;
};

}  // namespace quarn
