// The main of every benchmark: the library is started as a host starts it, so the figures are
// those of a configured library.
#include <benchmark/benchmark.h>

#include "startup/startup.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quarn::QuarnInitialize();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  quarn::QuarnFinalize();
  return 0;
}
