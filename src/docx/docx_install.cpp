#include "docx/docx_install.h"

#include <memory>

#include "base/exception.h"
#include "docx/docx_default_styles.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "model/core/file_types.h"

namespace quarn {

void TQuarnDocxReaderSeam::LoadFromStream(TStream& AStream, bool /*AAppend*/) {
  auto* editor = dynamic_cast<TQuarnLogDocEditor*>(FDoc);
  if (!editor) throw Exception("DOCX needs an editable document");
  TQuarnReadDOCX reader(*editor);
  reader.Manager().SetExternalPictures(FExternalPictures);
  try {
    reader.LoadFromStream(AStream);
  } catch (...) {
    FWarnings.Assign(reader.Warnings());
    throw;
  }
  FWarnings.Assign(reader.Warnings());
}

void QuarnInstallDocx() {
  QuarnRegisterReader(aftDOCX,
                      [](TQuarnLogDocument* ADoc) { return std::make_unique<TQuarnDocxReaderSeam>(ADoc); });
  QuarnInstallDocxDefaultStyles();
}

void QuarnRemoveDocx() {
  QuarnRemoveDocxDefaultStyles();
  QuarnRegisterReader(aftDOCX, nullptr);
}

}  // namespace quarn
