// A clock of the calling thread's CPU time, for tests that bound how long an operation may take.
// Wall time also counts the time the process waits for a core, so a loaded machine (parallel
// test suites, a 2-core CI runner under sanitizers) would fail a linear-time check that is in fact
// linear; CPU time measures only the work done.
#pragma once

#include <chrono>
#include <ctime>

namespace quarn::test {

struct CpuClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<CpuClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
  }
};

}  // namespace quarn::test
