#include <gtest/gtest.h>

#include "model/platform/platform_classes.h"
#include "os/events/event_loop.h"

using namespace quarn;

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { os::DefaultEventLoop().SetTime(0); }
  void TearDown() override { os::ResetDefaultEventLoop(); }
};

TEST_F(TimerTest, FiresEveryTimeoutWithItselfAsSender) {
  auto timer = G_QuarnClassFactory.Create<TQuarnTimer>();
  EXPECT_EQ(timer->Timeout(), 1000);
  std::vector<int64_t> ticks;
  TQuarnTimer* sender = nullptr;
  timer->SetOnTimer([&](TQuarnTimer* s) {
    sender = s;
    ticks.push_back(os::DefaultEventLoop().NowMs());
  });
  timer->SetTimeout(800);
  timer->SetTag(0);
  os::DefaultEventLoop().Advance(2500);
  EXPECT_EQ(ticks, (std::vector<int64_t>{800, 1600, 2400}));
  EXPECT_EQ(sender, timer.get());
  EXPECT_EQ(timer->Timeout(), 800);
  timer.reset();  // freeing stops it
  os::DefaultEventLoop().Advance(5000);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(TimerTest, WithoutHandlerTicksDoNothingAndFreeingInsideTheTickIsSafe) {
  auto quiet = G_QuarnClassFactory.Create<TQuarnTimer>();
  quiet->SetTimeout(10);
  os::DefaultEventLoop().Advance(100);

  std::unique_ptr<TQuarnTimer> owner = G_QuarnClassFactory.Create<TQuarnTimer>();
  int ticks = 0;
  owner->SetTimeout(100);
  owner->SetOnTimer([&](TQuarnTimer*) {
    ++ticks;
    owner.reset();  // as a hit area frees its timer from the handler
  });
  os::DefaultEventLoop().Advance(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(os::DefaultEventLoop().TimerCount(), 1u);  // only the quiet one
}
