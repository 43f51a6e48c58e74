#include "model/document/import_text.h"

#include <string>

#include "base/exception.h"
#include "base/format.h"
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
  // The checks come before anything is cleared, so a refused stream leaves the document as it was.
  const UString text = ReadChecked(AStream);
  if (!AAppend) FDoc->Clear();
  AppendLines(text, FDoc->Paras());
  FDoc->Paras()->Validate();
  FDoc->CaretToBeginning();
}

void TQuarnImportText::LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool /*AAppend*/) {
  if (!AParas) return;
  AppendLines(ReadChecked(AStream), AParas);
}

UString TQuarnImportText::ReadChecked(TStream& AStream) {
  int64_t size = AStream.Size() - AStream.Position();
  if (size > MaxSize) throw EOutOfResources("Text file is too large");
  UString text;
  {
    std::string bytes = AStream.ReadAll();
    text = DecodeText(bytes, teAnsi, 0);
  }
  CheckLineCount(text);
  return text;
}

void TQuarnImportText::CheckLineCount(UStringView AText) {
  // A line ends at CR, LF or CR LF.
  int64_t ends = 0;
  for (size_t i = 0, n = AText.size(); i < n; ++i) {
    if (AText[i] == u'\n' || (AText[i] == u'\r' && (i + 1 >= n || AText[i + 1] != u'\n'))) ++ends;
    if (ends > MaxLines)
      throw EOutOfResources(
          Format("Text file has too many lines (limit %lld)", static_cast<long long>(MaxLines)));
  }
}

// The text is taken literally: a backslash is a character like any other (file paths keep
// theirs). Callers that want the formatting codes use the paragraph's formatted-text operations.
// Lines are taken from the decoded text one by one, so nothing per line is held besides the
// paragraphs themselves.
void TQuarnImportText::AppendLines(const UString& text, TQuarnLogParas* AParas) {
  const UStringView all = text;
  const size_t n = all.size();
  size_t i = 0;
  while (i < n) {
    size_t end = all.find_first_of(u"\r\n", i);
    if (end == UStringView::npos) end = n;
    size_t next = end;
    if (next < n) next += (all[next] == u'\r' && next + 1 < n && all[next + 1] == u'\n') ? 2 : 1;
    TQuarnLogPara* p = AParas->AppendPara();
    p->AppendTextUncond(nullptr, UString(all.substr(i, end - i)));
    p->SetPilcrow(next < n);  // a line end at the very end makes no empty last line
    i = next;
  }
}

}  // namespace quarn
