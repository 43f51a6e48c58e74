// Replaces the global allocation functions of one test executable so that a test can make every
// allocation fail once a budget is spent, as in a process out of memory (the sanitizer's own
// allocator reports an exhausted heap instead of raising std::bad_alloc). Include this header in
// exactly one source file of the executable.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Allocations left before every further one fails; negative: no limit.
std::atomic<int64_t> gQuarnAllocBudget{-1};

namespace quarn::testing_support {

// Counts the allocations a function makes (run with no limit).
template <class F>
int64_t CountAllocations(F&& AFunc) {
  constexpr int64_t kLarge = int64_t(1) << 60;
  gQuarnAllocBudget = kLarge;
  struct Reset {
    ~Reset() { gQuarnAllocBudget = -1; }
  } reset;
  AFunc();
  return kLarge - gQuarnAllocBudget.load();
}

// Runs AFunc with ABudget allocations allowed; every one after them fails until it returns.
template <class F>
void WithAllocationBudget(int64_t ABudget, F&& AFunc) {
  gQuarnAllocBudget = ABudget;
  struct Reset {
    ~Reset() { gQuarnAllocBudget = -1; }
  } reset;
  AFunc();
}

}  // namespace quarn::testing_support

void* operator new(std::size_t ASize) {
  if (gQuarnAllocBudget.load(std::memory_order_relaxed) >= 0 &&
      gQuarnAllocBudget.fetch_sub(1, std::memory_order_relaxed) <= 0) {
    gQuarnAllocBudget = 0;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(ASize ? ASize : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t ASize) { return operator new(ASize); }
void* operator new(std::size_t ASize, const std::nothrow_t&) noexcept {
  try {
    return operator new(ASize);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t ASize, const std::nothrow_t&) noexcept {
  return operator new(ASize, std::nothrow);
}
void operator delete(void* APtr) noexcept { std::free(APtr); }
void operator delete[](void* APtr) noexcept { std::free(APtr); }
void operator delete(void* APtr, std::size_t) noexcept { std::free(APtr); }
void operator delete[](void* APtr, std::size_t) noexcept { std::free(APtr); }
void operator delete(void* APtr, const std::nothrow_t&) noexcept { std::free(APtr); }
void operator delete[](void* APtr, const std::nothrow_t&) noexcept { std::free(APtr); }
