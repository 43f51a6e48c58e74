// convert IN OUT: loads IN and saves it as OUT, each by its file extension (.docx, .rtf, .html,
// .txt ... in; .pdf, .rtf, .html ... out).
#include <cstdio>
#include <exception>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/seams.h"
#include "startup/startup.h"

using namespace quarn;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: convert IN OUT\n");
    return 2;
  }
  QuarnInitialize();  // installs the readers, writers and the platform binding
  int status = 0;
  try {
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
    UString in = Utf8ToUtf16(argv[1]), out = Utf8ToUtf16(argv[2]);
    auto reader = QuarnCreateReader(QuarnFileTypeOfName(in), &doc);
    auto writer = QuarnCreateWriter(QuarnFileTypeOfName(out), &doc);
    if (!reader) throw Exception("Do not know how to read this file type");
    if (!writer) throw Exception("Do not know how to write this file type");
    reader->LoadFromFile(in);
    writer->SaveToFile(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convert: %s\n", e.what());
    status = 1;
  }
  QuarnFinalize();
  return status;
}
