// Every test of this suite runs with the Linux binding installed.
#include <gtest/gtest.h>

#include "os/events/event_loop.h"
#include "platform/binding.h"
#include "platform/hooks.h"

namespace {

class PlatformEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { quarn::QuarnInstallPlatform(); }
  void TearDown() override {
    quarn::QuarnRemovePlatform();
    quarn::os::ResetDefaultEventLoop();
  }
};

::testing::Environment* const GPlatformEnvironment =
    ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);

}  // namespace
