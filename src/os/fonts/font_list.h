// The font family names offered to users.
#pragma once

#include <string>
#include <vector>

namespace quarn::os {

// The families of the font catalog plus the alias names it resolves (Arial, Calibri, SimSun, ...),
// sorted case-insensitively without duplicates: the same list on every machine.
std::vector<std::string> ListFontFamilies();

}  // namespace quarn::os
