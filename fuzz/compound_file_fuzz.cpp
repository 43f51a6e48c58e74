// Feeds arbitrary bytes to the compound-file reader: open, list every entry, read every stream
// whole and in pieces after a seek. Damaged files must raise ECompoundError, never crash or hang.
// Seed corpus: tests/data/docx/crypto/*.docx (the encrypted ones are compound files).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "os/compound/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  try {
    os::TCompoundFile f(std::string(reinterpret_cast<const char*>(data), size));
    for (const os::TCompoundEntry& e : f.Entries()) {
      f.Exists(e.Path);
      if (e.IsStorage || e.Size > (16 << 20)) continue;
      f.ReadStream(e.Path);
      auto s = f.OpenStream(e.Path);
      char buf[700];
      s->Seek(e.Size / 2, soBeginning);
      while (s->Read(buf, sizeof buf) > 0) {}
    }
  } catch (const Exception&) {}
  return 0;
}
