// The hand-written members of the effect classes.
#include "schema/drawing/effects.h"

namespace quarn {

namespace {

// An effect whose container is required: written with its children always (an absent
// container as an empty element), so it counts at least one whenever it exists.
int32_t WithRequiredContainer(int32_t counted, TKivAssigneds& assigneds) {
  assigneds.Include(xaElements);
  return counted > 0 ? counted : 1;
}

}  // namespace

int32_t TCT_BlendEffect::CheckAssigned() {
  return WithRequiredContainer(FinishCheckAssigned(KivCheckChild(FA_Cont.get())), FAssigneds);
}

int32_t TCT_AlphaModulateEffect::CheckAssigned() {
  return WithRequiredContainer(FinishCheckAssigned(KivCheckChild(FA_Cont.get())), FAssigneds);
}

}  // namespace quarn
