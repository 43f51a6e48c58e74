// An output file that appears only when it is complete.
//
// The bytes go to a temporary file beside the target (same folder, so the final rename stays on
// one file system); Commit flushes it to disk, gives it the target's permissions and renames it
// over the target in one step. A write that fails, or an output abandoned before Commit, removes
// the temporary and leaves the target as it was, so converting a file onto itself can never
// destroy it. The system's reason for a failed write is kept for the message.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "base/streams.h"

namespace quarn {

class TOutputFile {
 public:
  // Creates the temporary; raises "Cannot write file \"%s\": %s" naming the target and the reason.
  explicit TOutputFile(const std::string& AFileName);
  // Removes the temporary unless it was committed.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Where the content goes.
  TStream& Stream() { return *FStream; }
  // Replaces the target with what was written; raises as the constructor does when that fails
  // (the target is then untouched and the temporary gone).
  void Commit();
  // The message for a failure while writing: the target and the system's reason for the failed
  // write, or AOther's text when no write failed.
  std::string FailureMessage(const std::exception& AOther) const;

 private:
  [[noreturn]] void Fail(int AErrno) const;

  std::string FFileName;  // as the caller named it, for messages
  std::string FTarget;    // the file replaced (a symbolic link's target is replaced, not the link)
  std::string FTempName;
  std::unique_ptr<TFileStream> FStream;
};

}  // namespace quarn
