// The document file types the engine reads and writes.
#pragma once

#include <cstdint>

#include "base/enum_set.h"

namespace quarn {

enum TQuarnFileType : uint8_t { aftUnknown, aftDOCX, aftDOC, aftRTF, aftHTML, aftPDF, aftODT, aftTXT };
using TQuarnFileTypes = EnumSet<TQuarnFileType>;

}  // namespace quarn
