// The checker is header-only; this unit keeps the header compiling on its own.
#include "support/model_invariants.h"
