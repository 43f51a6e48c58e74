// A single-threaded event loop: message-style timers and posted tasks, on a clock that tests set.
//
// Timers behave like the message timers the engine was designed around: a timer fires at most once
// per pass even when it is late (ticks are not queued up), and is then due again one interval after
// the moment it fired. Callbacks may add and kill timers, including the one that is firing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quarn::os {

using TTimerId = uint64_t;

class TEventLoop {
 public:
  TEventLoop();
  TEventLoop(const TEventLoop&) = delete;
  TEventLoop& operator=(const TEventLoop&) = delete;

  // --- clock (milliseconds) ---
  // The current time: the monotonic system clock, or the manual clock once one was set.
  int64_t NowMs() const;
  // Switches to a manual clock standing at ms; time then moves only through SetTime and Advance.
  void SetTime(int64_t ms);
  bool ManualClock() const { return FManual; }
  void UseSystemClock();
  // Manual clock: moves time forward by ms, firing every timer at each moment it falls due, in time
  // order, so a 100 ms timer fires 10 times in Advance(1000). System clock: runs the loop for ms.
  void Advance(int64_t ms);

  // --- timers ---
  // A new enabled timer; an interval below 1 ms counts as 1 ms (a zero interval would spin).
  TTimerId AddTimer(int64_t intervalMs, std::function<void()> onTick);
  // Changes the interval; the timer is next due one new interval from now.
  void SetInterval(TTimerId id, int64_t intervalMs);
  void KillTimer(TTimerId id);
  bool HasTimer(TTimerId id) const;
  size_t TimerCount() const { return FTimers.size(); }
  // Milliseconds until the next timer is due (0 when one is due now); -1 without timers. A window's
  // loop sleeps this long waiting for input.
  int64_t MsUntilNextTimer() const;

  // Drops every timer and task and returns to the system clock. Ids are never reused.
  void Reset();

  // --- tasks ---
  void Post(std::function<void()> task);

  // Runs posted tasks, then every timer due now (each once). Returns how many callbacks ran.
  int ProcessPending();
  // System clock: runs for ms, sleeping until the next due timer. Manual clock: Advance(ms).
  void RunFor(int64_t ms);

 private:
  struct TTimer {
    TTimerId Id;
    int64_t Interval;
    int64_t Due;
    std::function<void()> OnTick;
    bool Alive = true;
  };
  int FireDue(int64_t now);
  int64_t NextDue() const;  // INT64_MAX when no timer

  std::map<TTimerId, std::shared_ptr<TTimer>> FTimers;
  std::vector<std::function<void()>> FTasks;
  TTimerId FNextId = 1;
  bool FManual = false;
  int64_t FManualNow = 0;
};

// The loop the platform's timers run on, created on first use.
TEventLoop& DefaultEventLoop();
// Drops every timer and task of the default loop and returns it to the system clock (for tests).
void ResetDefaultEventLoop();

}  // namespace quarn::os
