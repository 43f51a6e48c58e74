// Tests that write files: a scratch folder removed when the test ends, the sorted listing that
// shows whether a temporary was left behind, a file's permission bits, and a file-size limit that
// makes writes fail as a full disk does, without needing one.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::test {

class TScratchDir {
 public:
  // A fresh folder under the system's temporary one, named after the prefix, the process and a
  // counter, so that tests running at once never share one.
  explicit TScratchDir(std::string_view APrefix) {
    static std::atomic<int> counter{0};
    FPath = std::filesystem::temp_directory_path() /
            (std::string(APrefix) + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string File(std::string_view AName) const { return (FPath / AName).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FPath))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path FPath;
};

// The permission bits of a file (0 when it cannot be read).
inline mode_t FileMode(const std::string& AFile) {
  struct stat st {};
  if (::stat(AFile.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// While it lives, writes past ABytes fail (the signal such a write raises is ignored).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t ABytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FPrevious = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = ABytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FPrevious);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld{};
  void (*FPrevious)(int) = nullptr;
};

}  // namespace quarn::test
