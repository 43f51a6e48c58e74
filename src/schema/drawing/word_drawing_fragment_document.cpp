/*
 * Installs the fragment root at construction, the type that Root()'s static_cast relies on.
 */
#include "schema/drawing/word_drawing_fragment_document.h"

namespace quarn {

TWordDrawingFragmentDocument::TWordDrawingFragmentDocument(TKivReaderFlavour flavour)
    : TKIVPartDocument(flavour) {
  SetRoot(std::make_unique<T__ROOT_WordDrawingFragment_>(this));
}

}  // namespace quarn
