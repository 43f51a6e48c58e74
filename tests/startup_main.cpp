// The main of the suites that run with the library started as a host starts it: every service
// installed before the first test, removed after the last.
#include <gtest/gtest.h>

#include "startup/startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  quarn::QuarnInitialize();
  int result = RUN_ALL_TESTS();
  quarn::QuarnFinalize();
  return result;
}
