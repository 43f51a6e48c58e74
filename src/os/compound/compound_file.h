// Compound files (structured storage), read and written in memory over libgsf.
//
// A compound file is a small FAT file system inside one file: storages (folders) and streams
// (files) below a root storage. Paths name them from the root with '/' between names, in UTF-8
// ("EncryptionInfo", "\x06DataSpaces/Version"). Every input is checked against its own size
// before libgsf walks it, so truncated files, chains that loop or cross, directory cycles and
// counts beyond the file raise ECompoundError with a clear text instead of reaching the library.
// No GLib type appears in this interface; libgsf starts on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"

namespace quarn::os {

QUARN_EXCEPTION_KIND(ECompoundError, EStreamError)

// True when the bytes start with the compound-file signature.
bool IsCompoundFile(std::string_view ABytes);

struct TCompoundEntry {
  std::string Path;  // from the root, '/' between names
  bool IsStorage = false;
  int64_t Size = 0;  // streams only
};

// A compound file opened from bytes it keeps. Streams are read whole or through a seekable
// read-only TStream; both stay valid while this object lives.
class TCompoundFile {
 public:
  // Raises ECompoundError "Not a compound file" or "Damaged compound file: ..." when the bytes
  // are no sound compound file.
  explicit TCompoundFile(std::string ABytes);
  // Reads bytes it does not own; they must stay unchanged while this object lives. Saves a copy
  // of a large file that is already in memory.
  TCompoundFile(const char* AData, size_t ASize);
  // Maps the file read-only instead of copying it into memory; raises EFOpenError when it cannot
  // be opened and ECompoundError as the constructors do. AMaxSize bounds what is accepted
  // (EOutOfResources beyond).
  static std::unique_ptr<TCompoundFile> FromFile(const std::string& AFilename, int64_t AMaxSize);
  ~TCompoundFile();
  TCompoundFile(const TCompoundFile&) = delete;
  TCompoundFile& operator=(const TCompoundFile&) = delete;

  bool Exists(std::string_view APath) const;
  bool IsStorage(std::string_view APath) const;
  // The stream's size, -1 when there is no such stream.
  int64_t StreamSize(std::string_view APath) const;
  // Raises ECompoundError "Stream not found: ..." when missing.
  std::string ReadStream(std::string_view APath) const;
  std::unique_ptr<TStream> OpenStream(std::string_view APath) const;
  // Every storage and stream below the root, depth first, names in the file's order.
  std::vector<TCompoundEntry> Entries() const;

 private:
  TCompoundFile();
  void Open();
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// Writes a new compound file into a sink, starting at the sink's position. Streams are written
// one at a time; Commit writes the directory and leaves exactly the file's bytes in the sink,
// with no slack after its last sector.
class TCompoundWriter {
 public:
  explicit TCompoundWriter(TStream& ASink);
  // A writer that was not committed is dropped without finishing the file.
  ~TCompoundWriter();
  TCompoundWriter(const TCompoundWriter&) = delete;
  TCompoundWriter& operator=(const TCompoundWriter&) = delete;

  // Creates the storage and any missing storages above it.
  void AddStorage(std::string_view APath);
  // A new stream (its storages made as needed); the returned stream takes writes until the next
  // CreateStream, AddStream or Commit.
  TStream& CreateStream(std::string_view APath);
  void AddStream(std::string_view APath, std::string_view ABytes);
  void Commit();

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace quarn::os
