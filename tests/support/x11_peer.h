// Helpers of the desktop clipboard tests, which run only under Xvfb (tests/os/x11_clipboard_smoke.sh
// sets QUARN_TEST_X11): the other program is xclip, started and stopped by process id.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quarn::testing {

inline bool X11TestsEnabled() {
  const char* display = std::getenv("DISPLAY");
  return std::getenv("QUARN_TEST_X11") && display && *display &&
         std::system("command -v xclip > /dev/null 2>&1") == 0;
}

// What `xclip -o -selection clipboard -t TARGET` prints; AOk tells whether it succeeded.
inline std::string XclipOut(const std::string& ATarget, bool* AOk = nullptr) {
  const std::string cmd = "timeout 10 xclip -o -selection clipboard -t '" + ATarget + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (AOk) *AOk = status == 0;
  return out;
}

// xclip owning the clipboard with AData as ATarget, in the foreground, until it is stopped.
class TXclipOwner {
 public:
  TXclipOwner(const std::string& ATarget, const std::string& AData) {
    char name[] = "/tmp/quarn_xclip_XXXXXX";
    const int fd = mkstemp(name);
    FFile = name;
    if (fd < 0) return;
    (void)!write(fd, AData.data(), AData.size());
    close(fd);
    FPid = fork();
    if (FPid == 0) {
      const int in = open(FFile.c_str(), O_RDONLY);
      dup2(in, 0);
      execlp("xclip", "xclip", "-quiet", "-i", "-selection", "clipboard", "-t", ATarget.c_str(),
             (char*)nullptr);
      _exit(127);
    }
    // xclip has taken the selection once its target list names the target.
    for (int i = 0; i < 100; ++i) {
      if (XclipOut("TARGETS").find(ATarget) != std::string::npos) break;
      usleep(50000);
    }
  }
  ~TXclipOwner() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
    if (!FFile.empty()) unlink(FFile.c_str());
  }
  TXclipOwner(const TXclipOwner&) = delete;
  TXclipOwner& operator=(const TXclipOwner&) = delete;

 private:
  pid_t FPid = -1;
  std::string FFile;
};

}  // namespace quarn::testing
