#include "formats/rtf/rtf_format.h"

#include <memory>

#include "formats/rtf/rtf_read.h"
#include "formats/rtf/rtf_write.h"
#include "model/core/file_types.h"
#include "editor/format_registry.h"

namespace quarn {

namespace {

// Reads into the list the caller chose (the editor's own list for an append or paste) and
// leaves the page layout alone when the caller says so.
class TRtfReaderSeam : public TQuarnDocumentReader {
 public:
  explicit TRtfReaderSeam(TQuarnLogDocEditor& ADoc) : FReader(&ADoc) {}
  void LoadFromStream(TStream& AStream, bool /*AAppend*/) override {
    FReader.SetModifyLayout(ModifyLayout());
    FReader.LoadFromStream(AStream, TargetParas(), false);
  }

 private:
  TQuarnReadRTF FReader;
};

class TRtfWriterSeam : public TQuarnDocumentWriter {
 public:
  explicit TRtfWriterSeam(TQuarnLogDocEditor& ADoc) : FWriter(&ADoc) {}
  void SaveToStream(TStream& AStream) override { FWriter.SaveToStream(AStream); }
  bool SaveSelectionToStream(TStream& AStream, TQuarnLogSelection& ASelection) override {
    FWriter.SaveToStream(AStream, &ASelection);
    return true;
  }

 private:
  TQuarnWriteRTF FWriter;
};

}  // namespace

void QuarnInstallRtf() { QuarnRegisterFormat<TRtfReaderSeam, TRtfWriterSeam>(aftRTF); }

void QuarnRemoveRtf() { QuarnRemoveFormat(aftRTF); }

}  // namespace quarn
