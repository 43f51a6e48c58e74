#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

namespace {

// Longest part of the target's name copied into the temporary's, so the temporary's name stays
// within the file system's limit of 255 bytes.
constexpr size_t kMaxTempStem = 200;

// The file a write replaces: the target of a symbolic link that resolves, else the name itself.
std::string ResolveTarget(const std::string& AFileName) {
  struct stat st;
  if (::lstat(AFileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(AFileName.c_str(), nullptr)) {
      std::string r = real;
      std::free(real);
      return r;
    }
  }
  return AFileName;
}

// The permissions the finished file gets: the replaced file's, or what a new file gets.
mode_t TargetMode(const std::string& ATarget) {
  struct stat st;
  if (::stat(ATarget.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TOutputFile::TOutputFile(const std::string& AFileName)
    : FFileName(AFileName), FTarget(ResolveTarget(AFileName)) {
  size_t slash = FTarget.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : FTarget.substr(0, slash + 1);
  std::string stem = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
  if (stem.empty()) Fail(EISDIR);
  std::string temp = dir + "." + stem.substr(0, kMaxTempStem) + ".XXXXXX";
  int handle = ::mkostemp(temp.data(), O_CLOEXEC);
  if (handle < 0) Fail(errno);
  ::close(handle);
  FTempName = temp;
  try {
    FStream = std::make_unique<TFileStream>(FTempName, fmOpenReadWrite);
  } catch (...) {
    ::unlink(FTempName.c_str());
    throw;
  }
}

TOutputFile::~TOutputFile() {
  FStream.reset();
  if (!FTempName.empty()) ::unlink(FTempName.c_str());
}

void TOutputFile::Commit() {
  // On disk before the rename, so a crash leaves the old file or the new one, never an empty one.
  if (::fsync(FStream->Handle()) != 0) Fail(errno);
  if (::fchmod(FStream->Handle(), TargetMode(FTarget)) != 0) Fail(errno);
  FStream.reset();
  if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(errno);
  FTempName.clear();
}

std::string TOutputFile::FailureMessage(const std::exception& AOther) const {
  int error = FStream ? FStream->LastError() : 0;
  return Format("Cannot write file \"%s\": %s", FFileName,
                error ? std::string(std::strerror(error)) : std::string(AOther.what()));
}

void TOutputFile::Fail(int AErrno) const {
  throw EFCreateError(Format("Cannot write file \"%s\": %s", FFileName, std::strerror(AErrno)));
}

}  // namespace quarn
