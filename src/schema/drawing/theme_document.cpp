#include "schema/drawing/theme_document.h"

namespace quarn {

TThemeElementsDocument::TThemeElementsDocument(TKivReaderFlavour flavour) : TKIVPartDocument(flavour) {
  SetRoot(std::make_unique<T__ROOT_ThemeElements_>(this));
}

}  // namespace quarn
