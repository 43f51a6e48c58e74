// The hand-written members of the paragraph property classes (tables/paragraph_properties.toml).
#include "schema/wordml/paragraph_properties.h"

namespace quarn {

// The property group is part of w:pPr from its creation on (its children are written inline),
// so the accessor hands out that one object.
TCT_PPrBase* TCT_PPr::Create_PPrBase() { return &FPPrBase; }

}  // namespace quarn
