#include "model/document/import_text.h"

#include <string>
#include <vector>

#include "base/exception.h"
#include "base/text_reader.h"
#include "model/document/log_document.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"

namespace quarn {

void TQuarnImportText::LoadFromFile(const UString& AFilename) {
  TFileStream s(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(s, false);
}

void TQuarnImportText::LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) {
  TFileStream s(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(s, AParas, false);
}

void TQuarnImportText::LoadFromStream(TStream& AStream, bool AAppend) {
  if (!FDoc) return;
  // Size check before anything is cleared, so a refused stream leaves the document as it was.
  int64_t size = AStream.Size() - AStream.Position();
  if (size > MaxSize) throw Exception("Text file is too large");
  if (!AAppend) FDoc->Clear();
  AppendLines(AStream, FDoc->Paras());
  FDoc->Paras()->Validate();
  FDoc->CaretToBeginning();
}

void TQuarnImportText::LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool /*AAppend*/) {
  if (!AParas) return;
  int64_t size = AStream.Size() - AStream.Position();
  if (size > MaxSize) throw Exception("Text file is too large");
  AppendLines(AStream, AParas);
}

void TQuarnImportText::AppendLines(TStream& AStream, TQuarnLogParas* AParas) {
  std::string bytes = AStream.ReadAll();
  std::vector<UString> lines = SplitLines(DecodeText(bytes, teAnsi, 0));
  bytes.clear();
  bytes.shrink_to_fit();
  const size_t n = lines.size();
  for (size_t i = 0; i < n; ++i) {
    TQuarnLogPara* p = AParas->AppendPara();
    p->AppendFormattedText(lines[i]);
    p->SetPilcrow(i + 1 < n);
    lines[i].clear();
    lines[i].shrink_to_fit();
  }
}

}  // namespace quarn
