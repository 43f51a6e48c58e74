/*
 * Checks when timers and posted callbacks run as the clock moves. Most tests set the clock by hand
 * with SetTime, so their tick counts are exact; the last one runs on real time and can only bound
 * its count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "os/events/event_loop.h"

using namespace quarn::os;

TEST(EventLoop, TimersTickOnTheManualClock) {
  TEventLoop loop;
  loop.SetTime(1000);
  std::vector<int64_t> fast, slow;
  loop.AddTimer(100, [&] { fast.push_back(loop.NowMs()); });
  loop.AddTimer(250, [&] { slow.push_back(loop.NowMs()); });
  loop.Advance(99);
  EXPECT_TRUE(fast.empty());
  // The clock goes from 1099 to 2000, yet each callback must read its own due time, not the end
  // time.
  loop.Advance(901);
  EXPECT_EQ(fast.size(), 10u);
  EXPECT_EQ(fast.front(), 1100);
  EXPECT_EQ(fast.back(), 2000);
  EXPECT_EQ(slow, (std::vector<int64_t>{1250, 1500, 1750, 2000}));
  EXPECT_EQ(loop.NowMs(), 2000);
}

TEST(EventLoop, LateTimersFireOncePerPass) {
  TEventLoop loop;
  loop.SetTime(0);
  int ticks = 0;
  loop.AddTimer(100, [&] { ++ticks; });
  loop.SetTime(1000);  // a jump, as when the program was busy
  EXPECT_EQ(loop.ProcessPending(), 1);
  EXPECT_EQ(ticks, 1);
  // The other nine missed periods are dropped, not queued.
  EXPECT_EQ(loop.ProcessPending(), 0);
  loop.Advance(100);
  EXPECT_EQ(ticks, 2);
}

TEST(EventLoop, TimerFreedInsideItsOwnTickIsSafe) {
  TEventLoop loop;
  loop.SetTime(0);
  // An owner object that holds the timer and frees itself (and so kills the timer) when it ticks.
  struct Owner {
    TEventLoop& Loop;
    TTimerId Id = 0;
    std::vector<int> Payload = std::vector<int>(100, 7);
    ~Owner() { Loop.KillTimer(Id); }
  };
  // The temporary Owner is destroyed here as well, so KillTimer must accept id 0.
  auto owner = std::make_unique<Owner>(Owner{loop});
  Owner* raw = owner.get();
  int ticks = 0;
  // The reset kills the timer while its callback is still running.
  raw->Id = loop.AddTimer(50, [&owner, &ticks] {
    ++ticks;
    owner.reset();
  });
  loop.Advance(500);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(loop.TimerCount(), 0u);
}

TEST(EventLoop, KillAndRescheduleFromOtherCallbacks) {
  TEventLoop loop;
  loop.SetTime(0);
  int a = 0, b = 0;
  TTimerId idB = 0;
  loop.AddTimer(10, [&] {
    if (++a == 2) loop.KillTimer(idB);  // both are due at 20: b is skipped from then on
  });
  // With equal due times the timer added first runs first, so b ticks at 10 only.
  idB = loop.AddTimer(10, [&] { ++b; });
  loop.Advance(100);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(loop.HasTimer(idB));

  int c = 0;
  TTimerId idC = loop.AddTimer(10, [&] { ++c; });
  // The new interval counts from now, 100, giving ticks at 140 and 180.
  loop.SetInterval(idC, 40);
  loop.Advance(100);
  EXPECT_EQ(c, 2);
  int posted = 0;
  loop.Post([&] { ++posted; });
  loop.ProcessPending();
  EXPECT_EQ(posted, 1);
}

TEST(EventLoop, SystemClockRunsRealTimers) {
  TEventLoop loop;
  int ticks = 0;
  loop.AddTimer(5, [&] { ++ticks; });
  loop.RunFor(60);
  // Sixty milliseconds hold twelve periods; the low bound allows for late passes that merge ticks.
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 13);
}
