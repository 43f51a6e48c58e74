// The one start-up of the library: QuarnInitialize installs the services of every subsystem linked
// in (the platform binding, the formula engine as the model's formula service, the printer query of
// the PDF writer), in dependency order, and QuarnFinalize removes them in reverse.
//
// Hosts call QuarnInitialize once before they use the library and QuarnFinalize before they exit;
// both are idempotent (a second call does nothing, there is no counting) and are meant for the
// thread that starts the process. Only hosts, tests and benchmarks include this folder: it sits
// above every subsystem.
//
// A subsystem that installs something adds one step to the table in startup.cpp, at the place its
// row has in cmake/layering.txt.
#pragma once

#include <cstddef>
#include <span>

namespace quarn {

// One service: how to install it and how to remove it again. Removing must undo installing and
// may be called only after installing succeeded.
struct TQuarnStartupStep {
  const char* Name;
  void (*Install)();
  void (*Remove)();
};

// Runs a table of steps: installs them in order and removes them in reverse.
class TQuarnStartup {
 public:
  explicit TQuarnStartup(std::span<const TQuarnStartupStep> ASteps) : FSteps(ASteps) {}
  TQuarnStartup(const TQuarnStartup&) = delete;
  TQuarnStartup& operator=(const TQuarnStartup&) = delete;

  // Installs every step in order; does nothing when initialised already. When a step raises, the
  // steps installed before it are removed in reverse order and the exception goes on, so a failed
  // start-up leaves nothing half installed.
  void Initialize();
  // Removes the installed steps in reverse order; does nothing when not initialised. Every step is
  // removed even when one raises; the first exception goes on afterwards.
  void Finalize();
  bool Initialized() const { return FInitialized; }

 private:
  void RemoveInstalled();

  std::span<const TQuarnStartupStep> FSteps;
  size_t FInstalled = 0;  // steps installed, counted from the first
  bool FInitialized = false;
};

// The library's steps, in the order QuarnInitialize installs them.
std::span<const TQuarnStartupStep> QuarnStartupSteps();

void QuarnInitialize();
void QuarnFinalize();
bool QuarnInitialized();

}  // namespace quarn
