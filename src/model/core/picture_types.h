// The kinds of picture a document holds, with their file extensions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/ustring.h"

namespace quarn {

enum TQuarnPictureType : uint8_t {
  aptBMP,
  aptJPG,
  aptPNG,
  aptGIF,
  aptEMF,
  aptWMF,
  aptPIC,
  aptTIF,
  aptRAW,
  aptUnknown
};

// File extension per picture type.
inline constexpr std::array<std::u16string_view, 10> QuarnPictureTypeName{
    u"bmp", u"jpg", u"png", u"gif", u"emf", u"wmf", u"pic", u"tif", u"raw", u"_unknown_"};

TQuarnPictureType PictureTypeFromExt(UStringView AExt);

}  // namespace quarn
