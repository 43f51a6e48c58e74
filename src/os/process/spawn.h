// Starting a helper program detached from us, with an argument list (never through a shell).
#pragma once

#include <string>
#include <vector>

namespace quarn::os {

// Starts argv[0] (looked up in PATH) with the arguments as given, detached: the call does not wait
// for the program, and no zombie is left behind. False when argv is empty or the process can not be
// created; a program that can not be found exits with 127 in the detached child.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace quarn::os
