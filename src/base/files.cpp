// Paths and file search.
#include "base/files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fnmatch.h>

#include "base/char_pos.h"
#include "base/text_utils.h"

namespace quarn {

UString FixupPath(UStringView S) {
  UString r(S);
  ReplaceChar(r, u'\\', u'/');
  return r;
}

UString VerifyPath(UStringView S) {
  UString r(S);
  if (!r.empty() && r.back() != u'/') r.push_back(u'/');
  return r;
}

UString UnixExtractFilename(UStringView S) {
  int32_t slash = RCPos(u'/', S);
  UString r(slash > 0 ? S.substr(size_t(slash)) : S);
  int32_t q = CPos(u'?', r);
  if (q > 1) r.resize(size_t(q - 1));
  return r;
}

// --- file search -------------------------------------------------------------------------------

namespace {
void SearchFolder(const std::string& AMask, const std::string& APath, TStringList& AList, bool ARecursive,
                  int ADepth) {
  // Deeply nested trees (or a loop through a bind mount) must not exhaust the stack.
  constexpr int MaxDepth = 64;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(APath.empty() ? fs::path(".") : fs::path(APath), ec);
  if (ec) return;
  std::vector<std::string> files, folders;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    std::error_code ec2;
    bool isDir = it->is_directory(ec2) && !it->is_symlink(ec2);
    if (isDir)
      folders.push_back(name);
    else if (!it->is_directory(ec2) && fnmatch(AMask.c_str(), name.c_str(), 0) == 0)
      files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& f : files) AList.Add(Utf8ToUtf16(APath + f));
  if (ARecursive && ADepth < MaxDepth)
    for (const std::string& d : folders) SearchFolder(AMask, APath + d + "/", AList, true, ADepth + 1);
}
}  // namespace

bool SearchFiles(UStringView AMask, UStringView APath, TStringList& AList, bool ARecursive) {
  SearchFolder(Utf16ToUtf8(AMask), Utf16ToUtf8(VerifyPath(APath)), AList, ARecursive, 0);
  return AList.Count() > 0;
}

}  // namespace quarn
