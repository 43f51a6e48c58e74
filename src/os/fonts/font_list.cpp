#include "os/fonts/font_list.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "base/ustring.h"

namespace quarn::os {

std::vector<std::string> ListFontFamilies() {
  std::vector<std::string> names;
  // A configuration of our own, freed when done: the process-wide one would stay allocated for the
  // life of the program.
  std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
  if (!config) return names;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                      FcObjectSetDestroy);
  if (!pattern || !objects) return names;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(config.get(), pattern.get(), objects.get()), FcFontSetDestroy);
  if (!set) return names;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family && *family)
      names.emplace_back(reinterpret_cast<const char*>(family));
  }
  auto key = [](const std::string& s) { return LowerCase(std::string_view(s)); };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    std::string ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
  names.erase(std::unique(names.begin(), names.end(),
                          [&](const std::string& a, const std::string& b) { return key(a) == key(b); }),
              names.end());
  return names;
}

}  // namespace quarn::os
