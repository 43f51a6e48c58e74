// Reads arbitrary bytes as RTF into a document and into a paragraph list, writes the document as
// RTF and reads that again: no load may crash, hang or leak, a failing load raises only the
// reader's own errors, and our own output reads back without error to the same text. Seed
// corpus: tests/data/rtf/*.rtf.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_read.h"
#include "formats/rtf/rtf_write.h"
#include "model/core/quarn_errors.h"
#include "model/text/log_paras.h"
#include "startup/startup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarn::QuarnInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  try {
    TBytesStream in(bytes);
    TQuarnReadRTF(&doc).LoadFromStream(in, false);
  } catch (const Exception&) {
    // A parse error or a parameter beyond 32 bits: what was read before it stays.
  }
  {
    // Pasting into a list keeps what the list held.
    TQuarnLogDocEditor target(aldtMain, &errors, nullptr);
    target.AppendPara(u"kept");
    TQuarnReadRTF reader(&target);
    reader.SetModifyLayout(false);
    try {
      TBytesStream in(bytes);
      reader.LoadFromStream(in, target.Paras(), false);
    } catch (const Exception&) {}
    if (target.Paras()->Count() < 1 || target.Paras()->Items(0)->GetPlainText() != u"kept") std::abort();
  }
  TMemoryStream out;
  TQuarnWriteRTF(&doc).SaveToStream(out);
  TQuarnLogDocEditor again(aldtMain, &errors, nullptr);
  out.SetPosition(0);
  TQuarnReadRTF(&again).LoadFromStream(out, false);  // our own output never fails to read
  if (again.GetPlainText() != doc.GetPlainText()) std::abort();
  return 0;
}
