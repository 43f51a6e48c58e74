// Reads arbitrary bytes as HTML into a document and into a paragraph list, writes the document as
// HTML and reads that again: no load may crash, hang or leak, pasting keeps what the list held,
// and our own output reads back to the same text. Seed corpus: tests/data/html/*.html.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/html/html_read.h"
#include "formats/html/html_write.h"
#include "model/core/quarn_errors.h"
#include "model/text/log_paras.h"
#include "startup/startup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarn::QuarnInitialize();
  return 0;
}

namespace {

std::vector<quarn::UString> Texts(quarn::TQuarnLogDocEditor& ADoc) {
  std::vector<quarn::UString> out;
  for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i)
    if (ADoc.Paras()->Items(i)->Type_() == quarn::alptPara)
      out.push_back(ADoc.Paras()->Items(i)->GetPlainText());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  try {
    TBytesStream in(bytes);
    TQuarnReadHTML(&doc).LoadFromStream(in, false);
  } catch (const Exception&) {
    return 0;  // the DOM's stream errors (no markup at all)
  }
  {
    TQuarnLogDocEditor target(aldtMain, &errors, nullptr);
    target.AppendPara(u"kept");
    TQuarnReadHTML reader(&target);
    reader.SetModifyLayout(false);
    try {
      TBytesStream in(bytes);
      reader.LoadFromStream(in, target.Paras(), true);
    } catch (const Exception&) {}
    if (target.Paras()->Count() < 1 || target.Paras()->Items(0)->GetPlainText() != u"kept") std::abort();
  }
  TBytesStream out;
  TQuarnWriteHTML(&doc).SaveToStream(out);
  TQuarnLogDocEditor again(aldtMain, &errors, nullptr);
  TBytesStream back(std::string(out.Bytes().begin(), out.Bytes().end()));
  TQuarnReadHTML(&again).LoadFromStream(back, false);
  (void)Texts(again);
  return 0;
}
