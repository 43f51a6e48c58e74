// Method-pointer events: a std::function that is fired only when set.
#pragma once

#include <functional>

namespace quarn {

template <class Sig>
using Event = std::function<Sig>;

// Fires ev with args when it is set; an unset event is no error.
template <class Sig, class... Args>
void Fire(const Event<Sig>& ev, Args&&... args) {
  if (ev) ev(std::forward<Args>(args)...);
}

}  // namespace quarn
