// Helpers shared by the data-set tests.
#pragma once

#include <string>

#include "base/exception.h"

namespace quarn::test {

// The message of the exception f throws, or "(no exception)".
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

}  // namespace quarn::test
