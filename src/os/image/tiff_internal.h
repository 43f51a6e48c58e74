// libtiff, loaded on first use (os/lazy/lazy_library.h): TIFF pictures are rare in documents, and
// the library brings seven compression libraries of its own into the process.
#pragma once

#include <tiffio.h>

#include "os/lazy/lazy_library.h"

namespace quarn::os {

inline const TLazyLibrary kTiffLibrary{"libtiff.so.6", "TIFF picture"};

// clang-format off
#define QUARN_TIFF_FUNCTIONS(X) \
  X(TIFFClientOpenExt) \
  X(TIFFClose) \
  X(TIFFDefaultStripSize) \
  X(TIFFGetField) \
  X(TIFFGetFieldDefaulted) \
  X(TIFFIsTiled) \
  X(TIFFOpenOptionsAlloc) \
  X(TIFFOpenOptionsFree) \
  X(TIFFOpenOptionsSetErrorHandlerExtR) \
  X(TIFFOpenOptionsSetMaxSingleMemAlloc) \
  X(TIFFOpenOptionsSetWarningHandlerExtR) \
  X(TIFFRGBAImageOK) \
  X(TIFFReadRGBAImageOriented) \
  X(TIFFReadScanline) \
  X(TIFFScanlineSize) \
  X(TIFFSetField) \
  X(TIFFWriteScanline)
// clang-format on

#define QUARN_TIFF_DECLARE(NAME) QUARN_LAZY_FUNCTION(kTiffLibrary, NAME)
QUARN_TIFF_FUNCTIONS(QUARN_TIFF_DECLARE)
#undef QUARN_TIFF_DECLARE

}  // namespace quarn::os
