#include "schema/drawing/vml_fragment_document.h"

namespace quarn {

TVmlFragmentDocument::TVmlFragmentDocument() : TKIVPartDocument(krfDrawing) {
  SetRoot(std::make_unique<T__ROOT_VmlFragment_>(this));
}

}  // namespace quarn
