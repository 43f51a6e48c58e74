// ./quarn render: the arguments of the command; the library renders (pdf_export/render_pages.h).
#pragma once

#include <string>

#include "pdf_export/render_pages.h"

namespace quarn {

// Parses "--dpi N" and "--pages A-B" (or "--pages A"); raises Exception for values out of range.
int32_t QuarnParseDpi(const std::string& AText);
void QuarnParsePages(const std::string& AText, TQuarnRenderOptions& AOptions);

}  // namespace quarn
