// The clipboard formats of the editor with their display names.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/enum_set.h"

namespace quarn {

enum TQuarnClipboardFormat : uint8_t {
  acfNone,
  acfRTF,
  acfHTML,
  acfText,
  acfAnsiText,
  acfBitmap,
  acfMetafile
};
using TQuarnClipboardFormats = EnumSet<TQuarnClipboardFormat>;

inline constexpr int QuarnClipboardFormatCount = 7;

// Which formats the clipboard currently offers, one flag per TQuarnClipboardFormat.
struct TQuarnHasClipboardFormat {
  std::array<bool, QuarnClipboardFormatCount> Fmts{};
};

inline constexpr std::array<std::u16string_view, QuarnClipboardFormatCount> TQuarnClipboardFormatNames{
    u"None",   u"Rich Text Format",          u"HTML Format", u"Unformatted Unicode Text", u"Unformatted Text",
    u"Bitmap", u"Picture (Windows Metafile)"};

}  // namespace quarn
