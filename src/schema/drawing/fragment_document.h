// A part document whose root takes DrawingML fragments (<a:fragment> with any DrawingML
// classes as children), read under either reader flavour.
#pragma once

#include "schema/drawing/fragment.h"

namespace quarn {

class TDrawingFragmentDocument : public TKIVPartDocument {
 public:
  // krfDrawing keeps prefixes; krfWordprocessing clears them as the word-processing parts do.
  explicit TDrawingFragmentDocument(TKivReaderFlavour flavour = krfDrawing);
  T__ROOT_DrawingFragment_* Root() const { return static_cast<T__ROOT_DrawingFragment_*>(RootObject()); }
  // The fragment element, created when absent.
  TCT_DrawingFragment* Fragment() const { return Root()->Create_Fragment(); }
};

}  // namespace quarn
