// The file a writer edits in a desktop window: its name, whether the document has changed since it
// was loaded or saved, and saving it as a person expects. A type the editor reads but does not
// write (a Word 97-2003 document, a macro-enabled package) is not written over: Save says which
// types can be saved and asks for another name. Save As writes every type the converter writes;
// a PDF is an export, after which the document goes on being edited as the file it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/ustring.h"

namespace quarn {

class TQuarnWriter;

class TQuarnWriterFile {
 public:
  // The types Save As offers, in the file dialog's filter order, and the sentence naming them.
  static const char16_t* const kSaveAsFilter;
  static const char16_t* const kSavableTypes;

  // AFile may not exist yet (it is created on the first save). The writer's document as it is now
  // counts as saved.
  TQuarnWriterFile(TQuarnWriter& AWriter, std::string AFile);

  const std::string& File() const { return FFile; }
  // Unsaved changes.
  bool Modified() const;
  // The file's name, "*" before it while modified.
  std::string Title() const;
  // Whether the editor writes a file of this name's type (the name's own format can be saved).
  static bool SavesAs(const std::string& AFile);

  // Saves to the file in its own format; a type that is not written is saved under a name Save As
  // asks for, after a message saying which types can be saved. True when nothing is left unsaved.
  bool Save();
  // Asks for a name and a type and writes the document there; the document is then edited as that
  // file. A PDF is exported only. True when nothing is left unsaved (false on Cancel, a failure,
  // and after a PDF export of a changed document, so a close that asked to save keeps the window).
  bool SaveAs();
  // Another file was loaded into the writer (Open, a recent file): it is the edited file now,
  // unchanged.
  void Loaded(const std::string& AFile);

  // Told when the name or the modified state may have changed (for a title), and when the
  // document was saved under a new name (for a recent-files list).
  std::function<void()> OnChange;
  std::function<void(const std::string&)> OnRenamed;

 private:
  bool Write(const std::string& ATarget);
  TQuarnWriter& FWriter;
  std::string FFile;
  uint64_t FSavedAt = 0;
};

}  // namespace quarn
