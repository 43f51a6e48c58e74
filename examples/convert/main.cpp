// convert IN OUT: loads IN and saves it as OUT, each by its file extension (.docx, .doc, .odt,
// .rtf, .html, .txt in; .docx, .pdf, .rtf, .html, .txt out).
#include <cstdio>
#include <exception>

#include <quarn/base/ustring.h>
#include <quarn/convert/converter.h>
#include <quarn/startup/startup.h>

using namespace quarn;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: convert IN OUT\n");
    return 2;
  }
  QuarnInitialize();  // installs the readers, writers and the platform binding
  int status = 0;
  try {
    // The converter component: the type of each file comes from its name; a save refuses a type
    // it cannot write before it touches anything, and replaces OUT only when complete.
    TPelmira file(nullptr);
    file.LoadFromFile(Utf8ToUtf16(argv[1]));
    file.SaveToFile(Utf8ToUtf16(argv[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convert: %s\n", e.what());
    status = 1;
  }
  QuarnFinalize();
  return status;
}
