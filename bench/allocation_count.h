// Counts every heap allocation of the benchmark process, so a benchmark can report the
// allocations its work makes: read AllocationCount() before and after. Include it in exactly one
// source file of an executable (it replaces the global operator new and delete).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace quarn_bench {
inline std::atomic<int64_t> g_allocations{0};
inline int64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace quarn_bench

void* operator new(std::size_t n) {
  quarn_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
