// A part document whose root takes WordprocessingML fragments (<w:fragment> holding the classes
// of tables/fragment.toml), for tests, the fuzz target and tools.
#pragma once

#include "schema/wordml/fragment.h"
#include "schema/wordml/part_document.h"

namespace quarn {

class TWordFragmentDocument : public TDocxPartDocument<T__ROOT_WordFragment_> {
 public:
  // The fragment element, created when absent.
  TCT_WordFragment* Fragment() const { return Root()->Create_Fragment(); }
};

}  // namespace quarn
