#include "base/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// Names tried before giving up when each one is taken (by chance, or by a hostile neighbour).
constexpr int kTempAttempts = 100;

// The folder holding a file, as a name open() takes.
std::string FolderOf(const std::string& AFile);

// The stream of an output: a write the system refuses (a full disk, the file-size limit) raises at
// once with the target's name and the system's reason, whichever writer, container or library
// layer wrote, instead of the bare "Stream write error" a short write otherwise comes to. The
// temporary's name never reaches the user: it is gone once the output is abandoned.
class TOutputFileStream final : public TFileStream {
 public:
  TOutputFileStream(int AHandle, const std::string& ATempName, const std::string& ATarget)
      : TFileStream(AHandle, ATempName), FTarget(ATarget) {}
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    const int64_t done = TFileStream::Write(ABuffer, ACount);
    if (done != ACount && LastError() != 0)
      throw EWriteError(Format("Cannot write file \"%s\": %s", FTarget, std::strerror(LastError())));
    return done;
  }

 private:
  std::string FTarget;
};

// Refuses to follow a symbolic link that stands in a sticky folder everyone may write (/tmp) and
// belongs neither to this user nor to the folder's owner: another user planted it there to have
// this user's output replace a file of this user's. The system refuses to follow such a link
// when a file is opened through it; the write here renames over the file the link names, which
// that rule does not cover, so the rule is applied here. Every link of a chain is checked.
void CheckPlantedLinks(const std::string& AFileName) {
  std::string name = AFileName;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link;
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return;
    struct stat folder;
    const std::string dir = FolderOf(name);
    if (::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
        link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
      throw EFCreateError(
          Format("Cannot write file \"%s\": \"%s\" is a symbolic link another user made in a "
                 "folder everyone may write; it is not followed",
                 AFileName, name));
    std::string to(4096, '\0');
    const ssize_t n = ::readlink(name.c_str(), to.data(), to.size());
    if (n <= 0) return;
    to.resize(size_t(n));
    name = to[0] == '/' ? to : dir + "/" + to;
  }
}

// The file a write replaces: the target of a symbolic link that resolves, else the name itself.
std::string ResolveTarget(const std::string& AFileName) {
  struct stat st;
  if (::lstat(AFileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    CheckPlantedLinks(AFileName);
    if (char* real = ::realpath(AFileName.c_str(), nullptr)) {
      std::string r = real;
      std::free(real);
      return r;
    }
  }
  return AFileName;
}

// Eight characters from [0-9a-z] no other output is likely to pick.
std::string RandomPart() {
  unsigned char bytes[8];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the system's randomness the clock and the process make the name; the exclusive
    // create below still keeps two outputs apart.
    static unsigned counter = 0;
    const uint64_t seed = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                          static_cast<uint64_t>(__atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED)) ^
                          static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&seed));
    std::memcpy(bytes, &seed, sizeof bytes);
  }
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string r;
  for (unsigned char b : bytes) r += kDigits[b % 36];
  return r;
}

// The folder holding a file, as a name open() takes.
std::string FolderOf(const std::string& AFile) {
  const size_t slash = AFile.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : AFile.substr(0, slash);
}

}  // namespace

void TQuarnOutputFile::CheckTarget(const std::string& AFileName) {
  struct stat st;
  if (AFileName.empty() || AFileName.back() == '/' ||
      (::stat(AFileName.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    Fail(AFileName, EISDIR);
}

bool TQuarnOutputFile::SameFile(const std::string& A, const std::string& B) {
  struct stat sa {
  }, sb{};
  if (::stat(A.c_str(), &sa) != 0 || ::stat(B.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

TQuarnOutputFile::TQuarnOutputFile(const std::string& AFileName, const std::string& AInput)
    : FFileName(AFileName), FTarget(ResolveTarget(AFileName)) {
  CheckTarget(FTarget);
  if (!AInput.empty() && SameFile(AFileName, AInput))
    throw EFCreateError(Format("Cannot write file \"%s\": it is the input file", AFileName));
  struct stat existing;
  const bool replaces = ::stat(FTarget.c_str(), &existing) == 0;
  // The rename below would replace a file the user protected against writing; a save refuses it
  // as an in-place write would.
  // A file without any write permission is refused even where the system would let this user
  // write it (the superuser), so the protection means the same for everyone.
  if (replaces && S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0) Fail(FFileName, EACCES);
  if (replaces && ::access(FTarget.c_str(), W_OK) != 0) Fail(FFileName, errno);
  const size_t slash = FTarget.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : FTarget.substr(0, slash + 1);
  const std::string stem = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
  int handle = -1;
  for (int attempt = 0; handle < 0; ++attempt) {
    std::string temp = dir + "." + stem.substr(0, kMaxTempStem) + "." + RandomPart() + ".tmp";
    // Created with the mode every new file gets: the system applies the user's umask (and a
    // folder's default permissions) as it does to any other program's new file.
    handle = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle >= 0) {
      FTempName = std::move(temp);
    } else if (errno != EEXIST || attempt + 1 >= kTempAttempts) {
      Fail(FFileName, errno);
    }
  }
  FStream = std::make_unique<TOutputFileStream>(handle, FTempName, FFileName);
  if (replaces) {
    // The replaced file's mode, and its owner and group where the system lets this user give
    // them (else the new file is the user's, as any file the user writes).
    if (::fchown(handle, existing.st_uid, existing.st_gid) != 0) {
      // Not permitted for another user's file: the file becomes the writer's.
    }
    if (::fchmod(handle, existing.st_mode & 07777) != 0) {
      const int error = errno;
      FStream.reset();
      ::unlink(FTempName.c_str());
      FTempName.clear();
      Fail(FFileName, error);
    }
  }
}

TQuarnOutputFile::~TQuarnOutputFile() {
  FStream.reset();
  if (!FTempName.empty()) ::unlink(FTempName.c_str());
}

void TQuarnOutputFile::Commit() { CommitAll({this}); }

void TQuarnOutputFile::Close() {
  if (FTempName.empty()) Fail(FFileName, EBADF);
  if (!FStream) return;
  // A write that failed (the disk full, a file-size limit) makes the output incomplete even when
  // its writer went on.
  int error = FStream->LastError();
  if (error == 0) {
    // The disk starts writing now, while the job makes its next files, so that the sync before
    // the rename finds little left to do.
    ::sync_file_range(FStream->Handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!FStream->Close()) error = errno;
  }
  FStream.reset();
  if (error != 0) {
    ::unlink(FTempName.c_str());
    FTempName.clear();
    Fail(FFileName, error);
  }
}

void TQuarnOutputFile::CommitAll(const std::vector<TQuarnOutputFile*>& AOutputs) {
  for (TQuarnOutputFile* out : AOutputs) {
    if (out->FTempName.empty()) Fail(out->FFileName, EBADF);
    // On disk before the rename, so a crash leaves the old file or the new one, never an empty
    // one; a full disk some file systems report only here.
    if (out->FStream) {
      if (const int error = out->FStream->LastError()) Fail(out->FFileName, error);
      if (::fsync(out->FStream->Handle()) != 0) Fail(out->FFileName, errno);
      if (!out->FStream->Close()) Fail(out->FFileName, errno);
      out->FStream.reset();
    } else {
      const int handle = ::open(out->FTempName.c_str(), O_RDONLY | O_CLOEXEC);
      if (handle < 0) Fail(out->FFileName, errno);
      const int error = ::fsync(handle) != 0 ? errno : 0;
      ::close(handle);
      if (error != 0) Fail(out->FFileName, error);
    }
  }
  std::vector<std::string> folders;
  for (TQuarnOutputFile* out : AOutputs) {
    if (::rename(out->FTempName.c_str(), out->FTarget.c_str()) != 0) Fail(out->FFileName, errno);
    out->FTempName.clear();
    out->FCommitted = true;
    std::string folder = FolderOf(out->FTarget);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  // The renames themselves on disk, one sync a folder; a folder that cannot be synced (some
  // network file systems) costs only that guarantee.
  for (const std::string& folder : folders) {
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
      ::fsync(handle);
      ::close(handle);
    }
  }
}

std::string TQuarnOutputFile::FailureMessage(const std::exception& AOther) const {
  const int error = FStream ? FStream->LastError() : 0;
  return Format("Cannot write file \"%s\": %s", FFileName,
                error ? std::string(std::strerror(error)) : std::string(AOther.what()));
}

void TQuarnOutputFile::Fail(const std::string& AFileName, int AErrno) {
  throw EFCreateError(Format("Cannot write file \"%s\": %s", AFileName, std::strerror(AErrno)));
}

}  // namespace quarn
