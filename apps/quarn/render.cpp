// ./quarn render's arguments; the rendering itself is the library's (pdf_export/render_pages.h).
#include "render.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "base/format.h"
#include "base/ustring.h"

namespace quarn {

namespace {

int32_t ParseWhole(const std::string& AText, const char* AWhat) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(AText.c_str(), &end, 10);
  if (AText.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX)
    throw Exception(Utf8ToUtf16(std::string(AWhat) + " \"" + AText + "\" is not a whole number"));
  return int32_t(v);
}

}  // namespace

int32_t QuarnParseDpi(const std::string& AText) {
  const int32_t dpi = ParseWhole(AText, "--dpi");
  if (dpi < 10 || dpi > 768) throw Exception(Format(u"--dpi %d is out of range (10 to 768)", dpi));
  return dpi;
}

void QuarnParsePages(const std::string& AText, TQuarnRenderOptions& AOptions) {
  const size_t dash = AText.find('-');
  AOptions.FirstPage = ParseWhole(AText.substr(0, dash), "--pages");
  AOptions.LastPage =
      dash == std::string::npos ? AOptions.FirstPage : ParseWhole(AText.substr(dash + 1), "--pages");
  if (AOptions.FirstPage < 1 || AOptions.LastPage < AOptions.FirstPage)
    throw Exception(Format(u"page range %d-%d is empty", AOptions.FirstPage, AOptions.LastPage));
}

}  // namespace quarn
