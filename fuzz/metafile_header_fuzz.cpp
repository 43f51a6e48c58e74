// Metafile header reading over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarn::TMetafileHeader header;
  std::string error;
  quarn::ReadMetafileHeader(std::string_view(reinterpret_cast<const char*>(data), size), header, error);
  return 0;
}
