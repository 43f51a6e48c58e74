// The installed font families, through fontconfig.
#pragma once

#include <string>
#include <vector>

namespace quarn::os {

// Family names of the fonts fontconfig knows (the first, primary name of each font), sorted
// case-insensitively, without duplicates (case ignored) and without empty names.
std::vector<std::string> ListFontFamilies();

}  // namespace quarn::os
