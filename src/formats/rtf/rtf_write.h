// The RTF writer: saves ".rtf" files and writes the clipboard's "Rich Text Format" of a
// selection. The output is one line of 7-bit text: characters beyond ASCII are written as "\u"
// with a fallback, braces and backslashes are escaped everywhere text, names or addresses go.
#pragma once
#include <cstdint>
#include <string>

#include "base/no_copy.h"
#include "base/streams.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogSelection;

class TQuarnWriteRTF {
 public:
  explicit TQuarnWriteRTF(TQuarnLogDocEditor* ADoc) : FDoc(ADoc) {}
  QUARN_NO_COPY(TQuarnWriteRTF);

  // Creates the file (replacing an existing one) and writes the document or the selection.
  void SaveToFile(const UString& AFilename, TQuarnLogSelection* ASelection = nullptr);
  // Writes the document's body, or with a selection only the selected content (its paragraph
  // marks are tagged first); fonts, colours, styles, lists and page set-up come from the whole
  // document either way. Renumbers the document's bookmarks.
  void SaveToStream(TStream& AStream, TQuarnLogSelection* ASelection = nullptr);

 private:
  TQuarnLogDocEditor* FDoc;
};

}  // namespace quarn
