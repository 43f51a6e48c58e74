// Document file types, character classes of word navigation, the editor's clipboard formats
// with their display names, and the standard font sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/enum_set.h"

namespace quarn {

enum TQuarnFileType : uint8_t { aftUnknown, aftDOCX, aftDOC, aftRTF, aftHTML, aftPDF, aftODT, aftTXT };
using TQuarnFileTypes = EnumSet<TQuarnFileType>;

enum TQuarnCharType : uint8_t {
  actInvalid,
  actAny,
  actWhitespace,
  actNotWhitespace,
  actBreak,
  actPunctuation,
  actNotPunctuation,
  actEndOfPara,
  actGraphic
};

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

inline constexpr std::array<int32_t, 16> QuarnStdFontSizes{8,  9,  10, 11, 12, 14, 16, 18,
                                                           20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace quarn
