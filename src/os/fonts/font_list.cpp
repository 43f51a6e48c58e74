#include "os/fonts/font_list.h"

#include <algorithm>

#include "base/ustring.h"
#include "os/fonts/font_catalog.h"

namespace quarn::os {

std::vector<std::string> ListFontFamilies() {
  std::vector<std::string> names = FontCatalog::Default().Families();
  for (std::string& alias : FontAliasNames()) names.push_back(std::move(alias));
  auto key = [](const std::string& s) { return LowerCase(Utf8ToUtf16(s)); };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    UString ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
  names.erase(std::unique(names.begin(), names.end(),
                          [&](const std::string& a, const std::string& b) { return key(a) == key(b); }),
              names.end());
  return names;
}

}  // namespace quarn::os
