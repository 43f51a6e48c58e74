// The DOCX reader as the document model's reader of aftDOCX, and the default-styles reader,
// installed by the start-up: loading by file type and the command-line host reach DOCX through
// them.
#pragma once

#include "base/string_list.h"
#include "editor/format_registry.h"

namespace quarn {

// The reader the model's registry hands out for aftDOCX. Besides the load it keeps what the load
// skipped (Warnings) and whether pictures linked outside the package may be read (off).
class TQuarnDocxReaderSeam : public TQuarnDocumentReader {
 public:
  explicit TQuarnDocxReaderSeam(TQuarnLogDocEditor& ADoc) : FDoc(ADoc) {}
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  void SetExternalPictures(bool AValue) { FExternalPictures = AValue; }

 private:
  TQuarnLogDocEditor& FDoc;
  bool FExternalPictures = false;
};

void QuarnInstallDocx();
// Removes both registrations again.
void QuarnRemoveDocx();

}  // namespace quarn
