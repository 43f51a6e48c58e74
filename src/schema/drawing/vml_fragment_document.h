// A part document whose root takes VML fragments (<w:pict> with any VML classes as children),
// read with prefixes kept, as the WordprocessingML reader reads inside w:pict.
#pragma once

#include "schema/drawing/vml_fragment.h"

namespace quarn {

class TVmlFragmentDocument : public TKIVPartDocument {
 public:
  TVmlFragmentDocument();
  T__ROOT_VmlFragment_* Root() const { return static_cast<T__ROOT_VmlFragment_*>(RootObject()); }
  // The w:pict element, created when absent.
  TCT_VmlFragment* Pict() const { return Root()->Create_Pict(); }
};

}  // namespace quarn
