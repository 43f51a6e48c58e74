// Feeds arbitrary bytes to the ODT reader as the package's content.xml. Bad XML, deep nesting and
// huge repeat or space counts must end in a clear exception; content that loads leaves a sound
// document.
// The editor is set, so notes, lists, text frames and tracked changes go through their full
// paths. Seed corpus: the content.xml of tests/data/odt/*.odt (unzip -p FILE content.xml) and
// the flat files there.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/odt/odt_reader.h"
#include "model/core/quarn_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnODT odt;
  odt.SetEditor(&doc);
  TBytesStream content(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    odt.ReadContent(content, doc.Paras());
    doc.Paras()->Validate();
    (void)doc.GetFileText();
  } catch (const Exception&) {}
  return 0;
}
