// Independent tools judge our output from the tests: one way to run a shell command and read what
// it prints, and to ask whether python3-docx is there.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quarn::test {

struct TCommandResult {
  // The exit code, or -1 when the shell could not start or the command did not exit normally.
  int Status = -1;
  // The standard output; standard error too where the command redirects it.
  std::string Output;
};

inline TCommandResult RunCommand(const std::string& ACommand) {
  TCommandResult r;
  FILE* p = ::popen(ACommand.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  const int st = ::pclose(p);
  r.Status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// What a command prints on its standard output; empty when it cannot run.
inline std::string CommandOutput(const std::string& ACommand) { return RunCommand(ACommand).Output; }

// The Debian python3 that has python3-docx (a python3 earlier on PATH may lack it).
inline bool HavePythonDocx() { return std::system("/usr/bin/python3 -c 'import docx' >/dev/null 2>&1") == 0; }

}  // namespace quarn::test
