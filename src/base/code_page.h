// 8-bit code pages through ICU converters. Code pages are the numbers Windows-style files use:
// 1250-1258, 874, 932, 936, 949, 950, 437, 850, 10000 (Mac Roman), 28591 (Latin-1),
// 65001 (UTF-8), 1200/1201 (UTF-16 LE/BE). Code page 0 means DefaultFormatSettings().AnsiCodePage.
#pragma once

#include <string>

#include "base/ustring.h"

namespace quarn {

// A page that cannot be served (IsCodePageSupported false) falls back to the default record's
// page, then to Windows-1252, so text is never refused.
// Bytes that cannot be decoded become U+FFFD.
UString CodePageToUtf16(std::string_view bytes, int codePage = 0);
// Characters the page cannot hold become '?'.
std::string Utf16ToCodePage(UStringView s, int codePage = 0);
bool IsCodePageSupported(int codePage);

}  // namespace quarn
