// Hit-area timers under the platform binding: the handles' owner hears each timer once when the
// areas shut down, and may delete areas or free its timer from inside the handler.
#include <gtest/gtest.h>

#include "layout/phy_pages.h"
#include "model/platform/platform_classes.h"
#include "os/events/event_loop.h"

namespace quarn {
namespace {

class HitAreaTimers : public ::testing::Test {
 protected:
  void SetUp() override { os::DefaultEventLoop().SetTime(0); }
  void TearDown() override { os::ResetDefaultEventLoop(); }

  // A table handle area with a timer whose handler runs AOnTimer.
  TQuarnHitArea* Handle(TQuarnHitAreaList& AList, TQuarnHitAreaType AType,
                        std::function<void(TQuarnTimer*)> AOnTimer) {
    auto* a = new TQuarnHitArea(AType, 0, 0, 10, 10, nullptr);
    auto timer = G_QuarnClassFactory.Create<TQuarnTimer>();
    timer->SetTimeout(500);
    timer->SetOnTimer(std::move(AOnTimer));
    a->SetTimer(std::move(timer));
    AList.Add(a);
    return a;
  }
};

TEST_F(HitAreaTimers, TimersTickUntilKilledAndEachHandlerHearsTheKillOnce) {
  std::vector<std::string> log;  // outlives the areas, whose end fires the handlers once more
  TQuarnHitAreas areas;
  Handle(areas.ByPaginate(), ahatTableSize,
         [&](TQuarnTimer* t) { log.push_back(t->KillTimer() ? "size kill" : "size tick"); });
  Handle(areas.ByPaint(), ahatTableSelect,
         [&](TQuarnTimer* t) { log.push_back(t->KillTimer() ? "select kill" : "select tick"); });
  areas.AddByPaginate(ahatTable, 0, 0, 100, 100, nullptr);  // no timer: untouched
  os::DefaultEventLoop().Advance(600);
  EXPECT_EQ(log, (std::vector<std::string>{"size tick", "select tick"}));
  log.clear();
  areas.KillTimers();
  EXPECT_EQ(log, (std::vector<std::string>{"size kill", "select kill"})) << "pagination list first";
  log.clear();
}

TEST_F(HitAreaTimers, HandlersMayRemoveAreasAndFreeTheirOwnTimer) {
  auto areas = std::make_unique<TQuarnHitAreas>();
  int fired = 0;
  TQuarnHitArea* self = nullptr;
  // The first handler frees its own timer and removes both handle areas, the second one included.
  self = Handle(areas->ByPaginate(), ahatTableSize, [&](TQuarnTimer*) {
    ++fired;
    self->FreeTimer();
    areas->RemoveByPaginate(ahatTableSize);
    areas->RemoveByPaginate(ahatTableSelect);
  });
  Handle(areas->ByPaginate(), ahatTableSelect, [&](TQuarnTimer*) { ++fired; });
  areas->AddByPaginate(ahatTable, 0, 0, 100, 100, nullptr);
  areas->KillTimers();
  EXPECT_EQ(fired, 1) << "the removed area's timer is not fired";
  ASSERT_EQ(areas->ByPaginate().Count(), 1);
  EXPECT_EQ(areas->ByPaginate().GetItems(0)->Type_(), ahatTable);
  os::DefaultEventLoop().Advance(5000);
  EXPECT_EQ(fired, 1) << "no timer is left running";

  // Freeing the areas shuts their timers down the same way.
  int killed = 0;
  Handle(areas->ByPaint(), ahatHyperlink, [&](TQuarnTimer* t) { killed += t->KillTimer(); });
  areas.reset();
  EXPECT_EQ(killed, 1);
  EXPECT_EQ(os::DefaultEventLoop().TimerCount(), 0u);
}

}  // namespace
}  // namespace quarn
