// Picture types by file extension.
#include "model/core/picture_types.h"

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

}  // namespace quarn
