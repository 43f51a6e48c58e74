/*
 * Runs posted tasks and interval timers on the calling thread, against either the steady clock or
 * one set by hand. A pass takes the queued tasks first and then fires the timers that are due.
 * RunFor repeats such passes and sleeps between them, while Advance steps the manual clock from
 * one due time to the next without sleeping.
 */
#include "os/events/event_loop.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace quarn::os {

TEventLoop::TEventLoop() = default;

int64_t TEventLoop::NowMs() const {
  if (FManual) return FManualNow;
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TEventLoop::SetTime(int64_t ms) {
  FManual = true;
  FManualNow = ms;
}

void TEventLoop::UseSystemClock() {
  int64_t before = NowMs();
  FManual = false;
  // Keep due times meaningful across the switch.
  int64_t shift = NowMs() - before;
  // With the manual clock at 1000, a timer due at 1050 is still 50 ms away after the switch,
  // whatever the system clock reads.
  for (auto& [id, t] : FTimers) t->Due += shift;
}

TTimerId TEventLoop::AddTimer(int64_t intervalMs, std::function<void()> onTick) {
  auto t = std::make_shared<TTimer>();
  t->Id = FNextId++;
  t->Interval = std::max<int64_t>(1, intervalMs);
  t->Due = NowMs() + t->Interval;
  t->OnTick = std::move(onTick);
  FTimers.emplace(t->Id, t);
  return t->Id;
}

void TEventLoop::SetInterval(TTimerId id, int64_t intervalMs) {
  auto it = FTimers.find(id);
  if (it == FTimers.end()) return;
  it->second->Interval = std::max<int64_t>(1, intervalMs);
  it->second->Due = NowMs() + it->second->Interval;
}

void TEventLoop::KillTimer(TTimerId id) {
  auto it = FTimers.find(id);
  if (it == FTimers.end()) return;
  it->second->Alive = false;  // a pass holding it skips it from now on
  FTimers.erase(it);
}

bool TEventLoop::HasTimer(TTimerId id) const { return FTimers.count(id) != 0; }

void TEventLoop::Post(std::function<void()> task) { FTasks.push_back(std::move(task)); }

int64_t TEventLoop::NextDue() const {
  int64_t next = INT64_MAX;
  for (const auto& [id, t] : FTimers) next = std::min(next, t->Due);
  return next;
}

int64_t TEventLoop::MsUntilNextTimer() const {
  const int64_t next = NextDue();
  if (next == INT64_MAX) return -1;
  return std::max<int64_t>(0, next - NowMs());
}

int TEventLoop::FireDue(int64_t now) {
  // Collect first: callbacks may add or kill timers while we go. Each entry is kept alive by its
  // shared pointer here, so a timer killed (and its owner freed) inside its own tick is harmless.
  std::vector<std::shared_ptr<TTimer>> due;
  for (const auto& [id, t] : FTimers)
    if (t->Due <= now) due.push_back(t);
  // Ids grow with each timer added, so timers due at the same moment fire in the order they were
  // created.
  std::sort(due.begin(), due.end(),
            [](const auto& a, const auto& b) { return a->Due != b->Due ? a->Due < b->Due : a->Id < b->Id; });
  int ran = 0;
  for (auto& t : due) {
    if (!t->Alive) continue;
    // Set before the tick, so a SetInterval made inside it is kept. It counts from now: interval
    // 100, due at 200 but fired at 350, gives 450.
    t->Due = now + t->Interval;
    auto tick = t->OnTick;  // a copy: the timer's own callback may be replaced or freed meanwhile
    if (tick) {
      tick();
      ++ran;
    }
  }
  return ran;
}

int TEventLoop::ProcessPending() {
  int ran = 0;
  std::vector<std::function<void()>> tasks;
  // Tasks posted by a running task land in the emptied FTasks and wait for the next pass, so the
  // vector being walked never changes.
  tasks.swap(FTasks);
  for (auto& task : tasks) {
    if (task) {
      task();
      ++ran;
    }
  }
  return ran + FireDue(NowMs());
}

void TEventLoop::Advance(int64_t ms) {
  if (!FManual) {
    RunFor(ms);
    return;
  }
  int64_t target = FManualNow + std::max<int64_t>(0, ms);
  while (true) {
    std::vector<std::function<void()>> tasks;
    tasks.swap(FTasks);
    for (auto& task : tasks)
      if (task) task();
    int64_t next = NextDue();
    if (next > target) break;
    // A timer can already be overdue after SetTime jumped ahead; the clock must not step back to
    // its due time.
    FManualNow = std::max(FManualNow, next);
    FireDue(FManualNow);
  }
  // Covers the rest of the span: a 30 ms timer in Advance(100) from 0 fires at 30, 60 and 90, then
  // the clock stands at 100.
  FManualNow = target;
}

void TEventLoop::RunFor(int64_t ms) {
  if (FManual) {
    Advance(ms);
    return;
  }
  int64_t end = NowMs() + std::max<int64_t>(0, ms);
  while (true) {
    ProcessPending();
    int64_t now = NowMs();
    if (now >= end) break;
    int64_t wake = std::min(end, NextDue());
    // A callback may have posted a task during this pass; sleeping now would delay it until the
    // next timer or the end.
    if (!FTasks.empty()) continue;
    if (wake > now) std::this_thread::sleep_for(std::chrono::milliseconds(wake - now));
  }
}

void TEventLoop::Reset() {
  // A FireDue pass in progress still holds these timers through its own pointers and skips them by
  // this flag.
  for (auto& [id, t] : FTimers) t->Alive = false;
  FTimers.clear();
  FTasks.clear();
  FManual = false;
  FManualNow = 0;
}

static std::unique_ptr<TEventLoop>& DefaultLoopSlot() {
  static std::unique_ptr<TEventLoop> loop;
  return loop;
}

TEventLoop& DefaultEventLoop() {
  auto& slot = DefaultLoopSlot();
  if (!slot) slot = std::make_unique<TEventLoop>();
  return *slot;
}

void ResetDefaultEventLoop() { DefaultEventLoop().Reset(); }

}  // namespace quarn::os
