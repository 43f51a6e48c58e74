#include "docx/docx_install.h"

#include <memory>

#include "base/exception.h"
#include "docx/docx_default_styles.h"
#include "docx/docx_read.h"
#include "docx/docx_write.h"
#include "editor/log_editor.h"
#include "model/core/file_types.h"

namespace quarn {

void TQuarnDocxReaderSeam::LoadFromStream(TStream& AStream, bool /*AAppend*/) {
  TQuarnReadDOCX reader(FDoc);
  reader.Manager().SetExternalPictures(FExternalPictures);
  try {
    reader.LoadFromStream(AStream);
  } catch (...) {
    SetWarnings(reader.Warnings());
    throw;
  }
  SetWarnings(reader.Warnings());
}

namespace {

// The writer the model's registry hands out for aftDOCX. A save to a file goes through a
// temporary file beside the target, so a failed save leaves the old file as it was.
class TQuarnDocxWriterSeam : public TQuarnDocumentWriter {
 public:
  explicit TQuarnDocxWriterSeam(TQuarnLogDocEditor& ADoc) : FDoc(ADoc) {}
  void SaveToFile(const UString& AFilename) override { TQuarnWriteDOCX(FDoc).SaveToFile(AFilename); }
  void SaveToStream(TStream& AStream) override { TQuarnWriteDOCX(FDoc).SaveToStream(AStream); }

 private:
  TQuarnLogDocEditor& FDoc;
};

}  // namespace

void QuarnInstallDocx() {
  QuarnRegisterFormat<TQuarnDocxReaderSeam, TQuarnDocxWriterSeam>(aftDOCX);
  QuarnInstallDocxDefaultStyles();
}

void QuarnRemoveDocx() {
  QuarnRemoveDocxDefaultStyles();
  QuarnRemoveFormat(aftDOCX);
}

}  // namespace quarn
