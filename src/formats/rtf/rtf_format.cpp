#include "formats/rtf/rtf_format.h"

#include <memory>

#include "formats/rtf/rtf_read.h"
#include "formats/rtf/rtf_write.h"
#include "model/core/file_types.h"
#include "model/document/seams.h"

namespace quarn {

namespace {

// Reads into the list the caller chose (the editor's own list for an append or paste) and
// leaves the page layout alone when the caller says so.
class TRtfReaderSeam : public TQuarnDocumentReader {
 public:
  explicit TRtfReaderSeam(TQuarnLogDocument* ADoc) : FReader(ADoc) {}
  void LoadFromFile(const UString& AFilename) override {
    FReader.SetModifyLayout(ModifyLayout());
    if (TargetParas())
      FReader.LoadFromFile(AFilename, TargetParas());
    else
      FReader.LoadFromFile(AFilename);
  }
  void LoadFromStream(TStream& AStream, bool /*AAppend*/) override {
    FReader.SetModifyLayout(ModifyLayout());
    FReader.LoadFromStream(AStream, TargetParas(), false);
  }

 private:
  TQuarnReadRTF FReader;
};

class TRtfWriterSeam : public TQuarnDocumentWriter {
 public:
  explicit TRtfWriterSeam(TQuarnLogDocument* ADoc) : FWriter(ADoc) {}
  void SaveToStream(TStream& AStream) override { FWriter.SaveToStream(AStream); }
  bool SaveSelectionToStream(TStream& AStream, TQuarnLogSelection& ASelection) override {
    FWriter.SaveToStream(AStream, &ASelection);
    return true;
  }

 private:
  TQuarnWriteRTF FWriter;
};

}  // namespace

void QuarnInstallRtf() {
  QuarnRegisterReader(aftRTF, [](TQuarnLogDocument* ADoc) { return std::make_unique<TRtfReaderSeam>(ADoc); });
  QuarnRegisterWriter(aftRTF, [](TQuarnLogDocument* ADoc) { return std::make_unique<TRtfWriterSeam>(ADoc); });
}

void QuarnRemoveRtf() {
  QuarnRegisterReader(aftRTF, nullptr);
  QuarnRegisterWriter(aftRTF, nullptr);
}

}  // namespace quarn
