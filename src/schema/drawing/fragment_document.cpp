#include "schema/drawing/fragment_document.h"

namespace quarn {

TDrawingFragmentDocument::TDrawingFragmentDocument(TKivReaderFlavour flavour) : TKIVPartDocument(flavour) {
  SetRoot(std::make_unique<T__ROOT_DrawingFragment_>(this));
}

}  // namespace quarn
