// Plain-text output of a document, shared by the editor's save and the converter component.
#pragma once

#include "base/streams.h"

namespace quarn {

class TQuarnLogDocument;

// Writes the document's file text as a text file: UTF-8 with a byte-order mark, so every character
// survives and readers know the encoding, and CR LF after every item of the body. The text goes
// out paragraph by paragraph through a small buffer, so it is never held twice (UTF-16 and UTF-8)
// at once; a failed write raises.
void QuarnWriteTextFile(const TQuarnLogDocument& ADoc, TStream& AStream);

}  // namespace quarn
