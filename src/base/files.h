// File paths with the native separator and a search of folders by mask.
#pragma once

#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

// Paths use the native separator '/': FixupPath turns '\' into '/', VerifyPath appends a
// trailing '/' to a non-empty path that lacks one.
UString FixupPath(UStringView S);
UString VerifyPath(UStringView S);
UString UnixExtractFilename(UStringView S);
// Adds the files below APath whose names match AMask (shell wildcards * ? [..]) as APath + name,
// in name order; with ARecursive also those of every sub-folder (symbolic links to folders are
// not followed). True when AList holds at least one entry afterwards.
bool SearchFiles(UStringView AMask, UStringView APath, TStringList& AList, bool ARecursive);

}  // namespace quarn
