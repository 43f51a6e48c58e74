/*
 * Turns body items into UTF-8 one by one and streams them in batches.
 */
#include "editor/text_file.h"

#include <string>

#include "base/ustring.h"
#include "model/document/log_document.h"
#include "model/text/log_paras.h"

namespace quarn {

void QuarnWriteTextFile(const TQuarnLogDocument& ADoc, TStream& AStream) {
  AStream.WriteBuffer(std::string_view("\xEF\xBB\xBF"));
  std::string chunk;
  for (TQuarnLogParaItem* item : *ADoc.Paras()) {
    chunk += S(item->GetFileText());
    chunk += "\r\n";
    // Tested only after a whole item, so a batch can exceed 65536 bytes.
    if (chunk.size() >= 65536) {
      AStream.WriteBuffer(chunk);
      chunk.clear();
    }
  }
  // The remainder, possibly empty.
  AStream.WriteBuffer(chunk);
}

}  // namespace quarn
