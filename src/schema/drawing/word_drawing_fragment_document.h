// A part document whose root takes word-processing drawings (<w:drawings>, our own container,
// holding any number of <w:drawing>), read under either reader flavour.
#pragma once

#include "schema/drawing/drawing_frame.h"

namespace quarn {

class TWordDrawingFragmentDocument : public TKIVPartDocument {
 public:
  // krfWordprocessing clears prefixes as the word-processing parts do; krfDrawing keeps them.
  explicit TWordDrawingFragmentDocument(TKivReaderFlavour flavour = krfWordprocessing);
  T__ROOT_WordDrawingFragment_* Root() const {
    return static_cast<T__ROOT_WordDrawingFragment_*>(RootObject());
  }
  // The w:drawings element, created when absent.
  TCT_WordDrawingFragment* Drawings() const { return Root()->Create_Drawings(); }
};

}  // namespace quarn
