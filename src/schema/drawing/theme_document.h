// A part document whose root is a theme's a:themeElements (TCT_BaseStyles), read under either
// reader flavour.
#pragma once

#include "schema/drawing/theme.h"

namespace quarn {

class TThemeElementsDocument : public TKIVPartDocument {
 public:
  explicit TThemeElementsDocument(TKivReaderFlavour flavour = krfDrawing);
  T__ROOT_ThemeElements_* Root() const { return static_cast<T__ROOT_ThemeElements_*>(RootObject()); }
  // The base styles, created when absent.
  TCT_BaseStyles* ThemeElements() const { return Root()->Create_ThemeElements(); }
};

}  // namespace quarn
