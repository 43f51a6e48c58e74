// Picture types and stream sniffing of the shared utilities.
#include "model/core/quarn_utils.h"

namespace quarn {

TQuarnPictureType PictureTypeFromExt(UStringView AExt) {
  UString ext = LowerCase(AExt);
  if (ext.empty() || ext.front() != u'.') ext.insert(ext.begin(), u'.');
  if (ext == u".bmp") return aptBMP;
  if (ext == u".jpg" || ext == u".jpeg") return aptJPG;
  if (ext == u".wmf") return aptWMF;
  if (ext == u".emf") return aptEMF;
  if (ext == u".gif") return aptGIF;
  if (ext == u".png") return aptPNG;
  if (ext == u".tif" || ext == u".tiff") return aptTIF;
  return aptUnknown;
}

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
