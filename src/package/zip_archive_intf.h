// A file-name-oriented view of a ZIP archive, the only way the package container and the
// format readers reach ZIP files, and its implementation over TXLSZipArchive.
#pragma once

#include <memory>

#include "base/streams.h"
#include "base/ustring.h"
#include "package/zip_archive.h"

namespace quarn {

class TXLSZipArchiveIntf {
 public:
  virtual ~TXLSZipArchiveIntf() = default;
  virtual int32_t Count() = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual int32_t Find(UStringView fileName) = 0;
  // A reading stream over the named entry; raises "Can not find file %s in ZIP".
  virtual std::unique_ptr<TStream> OpenStream(UStringView fileName) = 0;
  virtual std::unique_ptr<TStream> ReadStream(UStringView fileName) = 0;
  // An empty memory stream whose content CloseStream stores under the pending name.
  virtual std::unique_ptr<TStream> CreateStream(UStringView fileName) = 0;
  virtual std::unique_ptr<TStream> CreateStream(UStringView folderName, UStringView fileName) = 0;
  virtual void CloseStream(std::unique_ptr<TStream> stream) = 0;
  // Stores the caller's stream (which stays the caller's) under the name.
  virtual void Write(UStringView fileName, TStream& source) = 0;
  virtual void Write(UStringView folderName, UStringView fileName, TStream& source) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  virtual void Close() = 0;
};

// The reading stream handed out for one entry. It reads through its own entry reader, so two
// such streams over different (or the same) entries do not disturb each other.
class TXLSOwnerStream : public TStream {
 public:
  TXLSOwnerStream(TXLSZipFile* zipStream, UString id);
  int64_t Read(void* buffer, int64_t count) override { return FReader->Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override;  // "Not implemented, write"
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FReader->Seek(offset, origin); }
  // The entry's declared uncompressed size (checked against the archive's limits on opening).
  int64_t Size() override { return GetSize(); }
  int64_t GetSize() const { return FZipStream->Size(); }
  const UString& Id() const { return FId; }
  TXLSZipFile* ZipStream() const { return FZipStream; }

 private:
  TXLSZipFile* FZipStream;
  UString FId;
  std::unique_ptr<TStream> FReader;
};

class TXLSZipArchiveIntfXLS : public TXLSZipArchiveIntf {
 public:
  TXLSZipArchiveIntfXLS();
  // Closes the archive: one being written is completed.
  ~TXLSZipArchiveIntfXLS() override;

  int32_t Count() override;
  void LoadFromStream(TStream& stream) override;
  int32_t Find(UStringView fileName) override;
  std::unique_ptr<TStream> OpenStream(UStringView fileName) override;
  std::unique_ptr<TStream> ReadStream(UStringView fileName) override;
  std::unique_ptr<TStream> CreateStream(UStringView fileName) override;
  std::unique_ptr<TStream> CreateStream(UStringView folderName, UStringView fileName) override;
  void CloseStream(std::unique_ptr<TStream> stream) override;
  void Write(UStringView fileName, TStream& source) override;
  void Write(UStringView folderName, UStringView fileName, TStream& source) override;
  void SaveToStream(TStream& stream) override;
  void Close() override;

  TXLSZipArchive& Zip() { return *FZip; }
  const UString& CurrFilename() const { return FCurrFilename; }

 private:
  std::unique_ptr<TXLSZipArchive> FZip;
  UString FCurrFilename;
};

}  // namespace quarn
