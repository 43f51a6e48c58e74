#include "base/exception.h"

#include "base/format.h"

namespace quarn {

void ThrowListIndexError(int64_t index) { throw EListError(Format("List index out of bounds (%d)", index)); }

}  // namespace quarn
