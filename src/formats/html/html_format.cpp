#include "formats/html/html_format.h"

#include <memory>

#include "formats/html/html_read.h"
#include "formats/html/html_write.h"
#include "model/core/file_types.h"
#include "editor/format_registry.h"

namespace quarn {

namespace {

// Reads into the list the caller chose (the editor's own list for an append or paste) and
// leaves the page layout alone when the caller says so.
class THtmlReaderSeam : public TQuarnDocumentReader {
 public:
  explicit THtmlReaderSeam(TQuarnLogDocEditor& ADoc) : FReader(&ADoc) {}
  void LoadFromFileStream(TStream& AStream, const UString& AFilename) override {
    FReader.SetModifyLayout(ModifyLayout());
    FReader.LoadFromFileStream(AStream, AFilename, TargetParas());
  }
  void LoadFromStream(TStream& AStream, bool AAppend) override {
    FReader.SetModifyLayout(ModifyLayout());
    FReader.LoadFromStream(AStream, TargetParas(), AAppend || TargetParas() != nullptr);
  }

 private:
  TQuarnReadHTML FReader;
};

// A stream has no folder beside it: pictures go into the page as data: addresses. A file save
// writes them beside the page and removes what it wrote when it fails.
class THtmlWriterSeam : public TQuarnDocumentWriter {
 public:
  explicit THtmlWriterSeam(TQuarnLogDocEditor& ADoc) : FWriter(&ADoc) {}
  void SaveToFile(const UString& AFilename) override { FWriter.SaveToFile(AFilename); }
  void SaveToStream(TStream& AStream) override { FWriter.SaveToStream(AStream); }

 private:
  TQuarnWriteHTML FWriter;
};

}  // namespace

void QuarnInstallHtml() { QuarnRegisterFormat<THtmlReaderSeam, THtmlWriterSeam>(aftHTML); }

void QuarnRemoveHtml() { QuarnRemoveFormat(aftHTML); }

}  // namespace quarn
