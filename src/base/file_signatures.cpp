// Stream tests of the file signatures.
#include "base/file_signatures.h"

namespace quarn {

bool TestMagic(TStream& AStream, std::string_view AMagic) {
  AStream.Seek(0, soBeginning);
  bool ok = !AMagic.empty();
  for (char expected : AMagic) {
    char c;
    if (AStream.Read(&c, 1) != 1 || c != expected) {
      ok = false;
      break;
    }
  }
  AStream.Seek(0, soBeginning);
  return ok;
}

TXLSKnownFiletype FileTypeFromMagic(TStream& AStream) {
  if (TestMagic(AStream, XLS_MAGIC_COMPOUND)) return xkftCompound;
  if (TestMagic(AStream, XLS_MAGIC_ZIP)) return xkftZIP;
  if (TestMagic(AStream, XLS_MAGIC_RTF)) return xkftRTF;
  return xkftUnknown;
}

}  // namespace quarn
