// The hand-written members of the picture classes.
#include "schema/drawing/picture.h"

namespace quarn {

// Picture properties are always written with a start and an end tag, locks or not: they count
// one element more than their children and always have elements.
int32_t TCT_NonVisualPictureProperties::CheckAssigned() {
  int32_t n = FinishCheckAssigned(1 + KivCheckChild(FA_PicLocks.get()) + KivCheckChild(FA_ExtLst.get()));
  FAssigneds.Include(xaElements);
  return n;
}

}  // namespace quarn
