// The hand-written members of the shape property classes.
#include "schema/drawing/shape_properties.h"

namespace quarn {

// A preset geometry is written whenever it exists; its adjust-value list counts and is written
// whenever it exists, an empty one as an empty a:avLst (the DOCX writer builds it so).
int32_t TCT_PresetGeometry2D::CheckAssigned() {
  int32_t list = FA_AvLst ? KivCheckChild(FA_AvLst.get()) : 0;
  int32_t n = FinishCheckAssigned(FA_AvLst && list == 0 ? 1 : list);
  FAssigneds.Include(xaAttributes);
  return n > 0 ? n : 1;
}

void TCT_PresetGeometry2D::Write(TKivWriteXML& writer) {
  if (FA_AvLst) KivWriteAlways(writer, FA_AvLst.get(), u"a:avLst");
}

}  // namespace quarn
