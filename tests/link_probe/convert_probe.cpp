// A host that links the converter component alone, as a program that only converts documents
// would: it reads a text file and writes it again as text (the one type that needs no reader or
// writer installed). tests/link_probe/check_convert_links.py checks what it links.
#include <cstdio>
#include <exception>

#include "base/ustring.h"
#include "convert/converter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: convert_probe IN.txt OUT.txt\n");
    return 2;
  }
  try {
    quarn::TPelmira conv(nullptr);
    conv.LoadFromFile(quarn::Utf8ToUtf16(argv[1]));
    conv.SaveToFile(quarn::Utf8ToUtf16(argv[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convert_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
