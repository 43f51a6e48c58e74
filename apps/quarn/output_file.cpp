#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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
  FTempName = dir + "." + stem.substr(0, kMaxTempStem) + ".XXXXXX";
  FHandle = ::mkostemp(FTempName.data(), O_CLOEXEC);
  if (FHandle < 0) Fail(errno);
}

TOutputFile::~TOutputFile() {
  if (FHandle >= 0) ::close(FHandle);
  if (!FTempName.empty()) ::unlink(FTempName.c_str());
}

int64_t TOutputFile::Read(void* ABuffer, int64_t ACount) {
  int64_t done = 0;
  auto* p = static_cast<char*>(ABuffer);
  while (done < ACount) {
    ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(std::min<int64_t>(ACount - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TOutputFile::Write(const void* ABuffer, int64_t ACount) {
  int64_t done = 0;
  auto* p = static_cast<const char*>(ABuffer);
  while (done < ACount) {
    ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(std::min<int64_t>(ACount - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FWriteErrno = n < 0 ? errno : ENOSPC;
      break;
    }
    done += n;
  }
  return done;
}

int64_t TOutputFile::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  int whence = AOrigin == soBeginning ? SEEK_SET : AOrigin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FHandle, static_cast<off_t>(AOffset), whence);
  if (r < 0) throw EStreamError(Format("Invalid stream position in \"%s\"", FFileName));
  return static_cast<int64_t>(r);
}

void TOutputFile::SetSize(int64_t ASize) {
  if (::ftruncate(FHandle, static_cast<off_t>(ASize)) != 0) {
    FWriteErrno = errno;
    throw EWriteError("Stream write error");
  }
  if (Position() > ASize) Seek(ASize, soBeginning);
}

void TOutputFile::Commit() {
  if (FHandle < 0) Fail(EBADF);
  // On disk before the rename, so a crash leaves the old file or the new one, never an empty one.
  if (::fsync(FHandle) != 0) Fail(errno);
  if (::fchmod(FHandle, TargetMode(FTarget)) != 0) Fail(errno);
  int handle = FHandle;
  FHandle = -1;
  if (::close(handle) != 0) Fail(errno);
  if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(errno);
  FTempName.clear();
}

std::string TOutputFile::FailureMessage(const std::exception& AOther) const {
  return Format("Cannot write file \"%s\": %s", FFileName,
                FWriteErrno ? std::string(std::strerror(FWriteErrno)) : std::string(AOther.what()));
}

void TOutputFile::Fail(int AErrno) const {
  throw EFCreateError(Format("Cannot write file \"%s\": %s", FFileName, std::strerror(AErrno)));
}

}  // namespace quarn
