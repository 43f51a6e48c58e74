// The hand-written members of the fill classes.
#include "schema/drawing/fills.h"

namespace quarn {

// A stretch is written whenever it exists, always with its fill rectangle (empty when the
// rectangle is absent or all its values are 0): the rectangle's own count does not matter.
int32_t TCT_StretchInfoProperties::CheckAssigned() {
  KivCheckChild(FA_FillRect.get());
  FAssigneds.Clear();
  FAssigneds.Include(xaElements);
  return 1;
}

}  // namespace quarn
