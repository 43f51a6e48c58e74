// A stack whose entries can also be read by depth.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/exception.h"

namespace quarn {

// A stack whose entries can also be read by depth (index 0 is the bottom).
template <class T>
class ListStack {
 public:
  void Push(T v) { FItems.push_back(std::move(v)); }
  // Pop and Peek of an empty stack raise EListError.
  T Pop() {
    T v = Peek();
    FItems.pop_back();
    return v;
  }
  T Peek() const {
    if (FItems.empty()) ThrowListIndexError(-1);
    return FItems.back();
  }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }
  const T& Items(int32_t i) const {
    if (i < 0 || i >= Count()) ThrowListIndexError(i);
    return FItems[static_cast<size_t>(i)];
  }
  T& Items(int32_t i) {
    if (i < 0 || i >= Count()) ThrowListIndexError(i);
    return FItems[static_cast<size_t>(i)];
  }

 private:
  std::vector<T> FItems;
};
using TListStack = ListStack<void*>;

}  // namespace quarn
