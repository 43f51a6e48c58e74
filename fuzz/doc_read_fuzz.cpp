// Feeds arbitrary bytes to the Word 97-2003 reader as a compound file. Every failure must be a
// clear exception (a damaged compound file, "Invalid DOC file", "Text error" and the other
// messages of the reader); a file that loads leaves a sound document.
// Seed corpus: tests/data/doc/*.doc, tests/data/doc/seeds/*.doc (layouts of other writers, made by
// the test builder), and files of the test builder (tests/support/doc_builder.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "editor/log_editor.h"
#include "formats/doc/doc_reader.h"
#include "model/core/quarn_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnReadDOC reader(&doc);
  try {
    reader.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size), u"fuzz.doc");
    (void)doc.GetFileText();
  } catch (const Exception&) {}
  return 0;
}
