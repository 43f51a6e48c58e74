// The one way every writer puts a file on disk.
//
// The bytes go to a temporary file beside the target (same folder, so the final rename stays on one
// file system). The temporary's name is new for every output (created exclusively, with a random
// part), so any number of writers, in one process or several, may write into one folder, or even
// to one target, without meeting. Commit flushes the file to disk, gives it the target's
// permissions and renames it over the target in one step. A write that fails, an exception, or an
// output abandoned before Commit removes the temporary and leaves the target as it was.
//
// Permissions: a file that is replaced keeps its mode (and, where the system allows, its owner and
// group); a new file gets what any new file gets under the user's umask. A file the user protected
// against writing is refused, as an in-place write would be. A symbolic link as the target has the
// file it points to replaced, unless the link stands in a sticky folder everyone may write and
// belongs to another user than this one and the folder's owner (as the system refuses to follow
// such a link): that is refused, naming the link.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/streams.h"

namespace quarn {

class TQuarnOutputFile {
 public:
  // Creates the temporary; raises EFCreateError "Cannot write file \"%s\": %s" naming the target
  // and the reason (a folder as the target is refused here, before anything is written). With
  // AInput, a target that is that same file (another name, a link) is refused with
  // "Cannot write file \"%s\": it is the input file".
  explicit TQuarnOutputFile(const std::string& AFileName, const std::string& AInput = std::string());
  // Removes the temporary unless it was committed.
  ~TQuarnOutputFile();
  TQuarnOutputFile(const TQuarnOutputFile&) = delete;
  TQuarnOutputFile& operator=(const TQuarnOutputFile&) = delete;

  // Where the content goes. A write the system refuses (a full disk) raises EWriteError
  // "Cannot write file \"%s\": %s" naming the target and the reason.
  TFileStream& Stream() { return *FStream; }
  // The temporary's name, for libraries that write a file by name themselves (they replace its
  // content; it keeps the permissions it was made with).
  const std::string& TempName() const { return FTempName; }
  // The target as the caller named it.
  const std::string& FileName() const { return FFileName; }
  // Replaces the target with what was written; raises as the constructor does when that fails
  // (a write that failed earlier included, even one its writer did not report); the target is
  // then untouched and the temporary gone.
  void Commit();
  // Ends the writing but not the output: checks the writes as Commit does (raising as it does, the
  // temporary then removed), starts putting the content on disk and closes the file. The temporary
  // waits for CommitAll or is removed when the output is abandoned, so a job holding many outputs
  // at once (the pages of a picture run) needs no open file for each.
  void Close();
  // Commits outputs as one job: each one's content is put on disk (the writes Close started have
  // mostly landed by then, so the syncs are short), then they are renamed in order and each folder
  // is synced once, instead of two syncs per file. A failure before the renames leaves every
  // target as it was; a rename that fails raises for its output, and the outputs renamed before it
  // are in place (Committed tells which). Raises as Commit does.
  static void CommitAll(const std::vector<TQuarnOutputFile*>& AOutputs);
  // Whether the target has been replaced.
  bool Committed() const { return FCommitted; }
  // The message for a failure while writing: the target and the system's reason for the failed
  // write, or AOther's text when no write failed.
  std::string FailureMessage(const std::exception& AOther) const;
  // Raises the constructor's error when AFileName cannot be a target at all (a folder, or a name
  // ending in a folder separator).
  static void CheckTarget(const std::string& AFileName);
  // Whether two names lead to one existing file (hard and symbolic links included).
  static bool SameFile(const std::string& A, const std::string& B);

 private:
  [[noreturn]] static void Fail(const std::string& AFileName, int AErrno);

  std::string FFileName;  // as the caller named it, for messages
  std::string FTarget;    // the file replaced (a symbolic link's target is replaced, not the link)
  std::string FTempName;
  std::unique_ptr<TFileStream> FStream;  // null once closed
  bool FCommitted = false;
};

}  // namespace quarn
