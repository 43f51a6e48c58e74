// The RTF reader: opens ".rtf" files and pastes the clipboard's "Rich Text Format" into a
// document, or into a given paragraph list (paste, insert at the caret, append rich text).
//
// A table-driven reader: a byte loop recognises groups, control words and control symbols, a
// keyword table classifies every known control word, a stack saves the reader state at every
// "{", and destination objects take over the groups they own (font, colour and style tables,
// pictures, fields, bookmarks, annotations). Unknown control words are skipped, never errors.
#pragma once
#include <cstdint>
#include <memory>

#include "base/streams.h"
#include "base/ustring.h"
#include "model/document/import_text.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogParas;

class TQuarnReadRTF : public TQuarnImportDoc {
 public:
  // Groups nested deeper than this stop the load with code 2: every "{" saves a copy of the
  // character and paragraph properties, so unbounded nesting would exhaust memory.
  static constexpr int32_t MaxGroupDepth = 10000;
  // Tables nested deeper than this keep their content in the deepest table.
  static constexpr int32_t MaxTableNesting = 64;
  // Pictures whose data grows beyond this are dropped; the load goes on.
  static constexpr int64_t MaxPictureSize = int64_t(64) << 20;

  explicit TQuarnReadRTF(TQuarnLogDocEditor* ADoc);
  ~TQuarnReadRTF() override;

  // Opens the file (shared with other readers and writers) and replaces the document's content.
  void LoadFromFile(const UString& AFilename) override;
  // Opens the file and appends its content to AParas.
  void LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) override;
  // Replaces the document's content; AAppend is not used.
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  // Reads into AParas after its items, or with AParas nil clears the document and reads into its
  // own list. A parse failure raises "Error while reading RTF document: WHAT (at byte N)", saying
  // what is wrong and where the reading stopped; what was read before it stays in the document.
  // AAppend is not used.
  void LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool AAppend) override;

  // The text of the file's "generator" group, once loaded.
  const UString& Generator() const { return FGenerator; }

 private:
  TQuarnLogDocEditor* FEditor;
  UString FGenerator;
};

}  // namespace quarn
