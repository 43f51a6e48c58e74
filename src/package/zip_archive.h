// ZIP archives in the single-disk form: local file headers, central directory and the end of
// central directory record. Reading also takes the ZIP64 extensions (end record and locator,
// sizes and offsets in extra fields, 64-bit data descriptors); writing stays within the 32-bit
// form and refuses what does not fit. Entries are read stored or deflated and written deflated
// (stored when empty).
//
// Reading is guarded against hostile archives: the declared sizes of an entry are checked
// against configurable limits before a reader may size a buffer by them, inflation stops at the
// declared size, entries whose data overlap are refused, and at the end of an entry its size and
// CRC-32 are checked. Nothing here ever
// extracts entries to the file system.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/date_time.h"
#include "base/object_list.h"
#include "base/streams.h"
#include "base/ustring.h"
#include "package/deflate_streams.h"

namespace quarn {

enum TXLSZipOpenMode : uint8_t { xzomClosed, xzomRead, xzomWrite };
enum TZipCompressionType : uint8_t { ctNormal, ctMaximum, ctFast, ctSuperFast, ctNone, ctUnknown };
enum TZipCompressionMethod : uint8_t {
  cmStored,
  cmShrunk,
  cmReduced1,
  cmReduced2,
  cmReduced3,
  cmReduced4,
  cmImploded,
  cmTokenizingReserved,
  cmDeflated,
  cmDeflated64,
  cmDCLImploding,
  cmPKWAREReserved
};

constexpr uint32_t kZipLocalSignature = 0x04034B50;
constexpr uint32_t kZipCentralSignature = 0x02014B50;
constexpr uint32_t kZipEndSignature = 0x06054B50;
constexpr uint32_t kZipDescriptorSignature = 0x08074B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kZipFlagEncrypted = 0x0001;
constexpr uint16_t kZipFlagDescriptor = 0x0008;
constexpr uint16_t kZipFlagUtf8 = 0x0800;

// The records below hold the values an archive stands for: where a 32-bit field carries the
// ZIP64 marker, the field holds the value of the ZIP64 extra field or end record instead.

// The fields a local header and its central directory entry share, in their stored order.
struct TZipEntryFields {
  uint16_t VersionNeededToExtract = 20;
  uint16_t GeneralPurposeBitFlag = 0;
  uint16_t CompressionMethod = 0;
  uint32_t LastModFileTimeDate = 0;
  uint32_t Crc32 = 0;
  uint64_t CompressedSize = 0;
  uint64_t UncompressedSize = 0;
  uint16_t FilenameLength = 0;
  uint16_t ExtraFieldLength = 0;
};

// The local file header: 30 fixed bytes, then the name and the extra field.
struct TLocalFile : TZipEntryFields {
  static constexpr int64_t kFixedSize = 30;
  uint32_t LocalFileHeaderSignature = kZipLocalSignature;
  std::string FileName;  // the stored bytes
  std::string ExtraField;
  // Absolute position of the entry's data in the archive stream.
  int64_t CompressedDataPos = 0;
};

// The central directory file header: 46 fixed bytes, then name, extra field and comment.
struct TCentralDirectoryFile : TZipEntryFields {
  static constexpr int64_t kFixedSize = 46;
  uint32_t CentralFileHeaderSignature = kZipCentralSignature;
  uint16_t VersionMadeBy = 20;
  uint16_t FileCommentLength = 0;
  uint16_t DiskNumberStart = 0;
  uint16_t InternalFileAttributes = 0;
  uint32_t ExternalFileAttributes = 0x20;
  uint64_t RelativeOffsetOfLocalHeader = 0;
  std::string FileName;
  std::string ExtraField;
  std::string FileComment;
};

// The end of central directory record (22 bytes); after reading, with the counts, size and
// offset of the ZIP64 end record when the archive has one.
struct TEndOfCentralDir {
  static constexpr int64_t kFixedSize = 22;
  uint32_t EndOfCentralDirSignature = kZipEndSignature;
  uint16_t NumberOfThisDisk = 0;
  uint16_t NumberOfTheDiskWithTheStart = 0;
  uint64_t TotalNumberOfEntriesOnThisDisk = 0;
  uint64_t TotalNumberOfEntries = 0;
  uint64_t SizeOfTheCentralDirectory = 0;
  uint64_t OffsetOfStartOfCentralDirectory = 0;
  uint16_t ZipfileCommentLength = 0;
  bool Zip64 = false;  // the values came from a ZIP64 end record
};

// The descriptor that follows an entry's data when flag bit 3 is set (never written).
struct TDataDescriptor {
  uint32_t DescriptorSignature = kZipDescriptorSignature;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
};

// Bounds for reading archives from outside. Sizes are uncompressed bytes.
struct TZipLimits {
  int64_t MaxPartSize = int64_t{512} << 20;     // the largest entry a reader may open
  int64_t MaxTotalInflated = int64_t{4} << 30;  // bytes delivered by all readers of one open
  int64_t MaxRatio = 1100;                      // declared size / compressed size of a deflated entry
  int32_t MaxEntries = 1 << 18;                 // entries of one archive (262,144)
};

// MS-DOS time (low word) and date (high word) and back. A value that forms no calendar date
// gives 0 (no date) rather than an error: such stamps occur in real archives.
uint32_t DateTimeToDosDateTime(TDateTime dt);
TDateTime DosDateTimeToDateTime(uint32_t dos);

class TXLSZipArchive;
class TXLSZipEntryReader;

// One entry of an archive. Once opened (OpenRead) it is also a read-only stream over its
// uncompressed data; CreateReader gives further, independent streams over the same data.
class TXLSZipFile : public TStream {
 public:
  explicit TXLSZipFile(TXLSZipArchive* parent);
  ~TXLSZipFile() override;

  void OpenRead();
  void Close();
  bool IsOpen() const { return FReader != nullptr; }
  // A new reading stream over the entry with its own position; the caller owns it. It must
  // not outlive the archive's Close.
  std::unique_ptr<TStream> CreateReader();

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;  // "Not implemented, write"
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // The declared uncompressed size.
  int64_t Size() override {
    return static_cast<int64_t>(std::min<uint64_t>(FLocalFile.UncompressedSize, uint64_t{1} << 62));
  }

  UString GetName() const { return FName; }
  int64_t GetCentralEntrySize() const;
  // Copies the whole uncompressed content to stream.
  void _SaveToStream(TStream& stream);

  TXLSZipArchive* Parent() const { return FParent; }
  TDateTime Date() const { return FDate; }
  bool IsEncrypted() const { return FIsEncrypted; }
  bool IsFolder() const { return FIsFolder; }
  TZipCompressionType CompressionType() const { return FCompressionType; }
  const TCentralDirectoryFile& CentralDirectoryFile() const { return FCentralDirectoryFile; }
  const TLocalFile& LocalFile() const { return FLocalFile; }
  // Where the entry's data must end at the latest (the next entry or the directory); -1 when
  // the archive was read without its directory.
  int64_t DataLimit() const { return FDataLimit; }

 private:
  friend class TXLSZipArchive;
  TXLSZipArchive* FParent;
  TDateTime FDate = 0;
  bool FIsEncrypted = false;
  bool FIsFolder = false;
  TZipCompressionType FCompressionType = ctUnknown;
  TCentralDirectoryFile FCentralDirectoryFile;
  TLocalFile FLocalFile;
  UString FName;  // the local header's name, decoded
  int64_t FDataLimit = -1;
  std::unique_ptr<TXLSZipEntryReader> FReader;
};

class TXLSZipArchive {
 public:
  TXLSZipArchive();
  ~TXLSZipArchive();
  TXLSZipArchive(const TXLSZipArchive&) = delete;
  TXLSZipArchive& operator=(const TXLSZipArchive&) = delete;

  void OpenRead(const std::string& fileName);
  void OpenRead(TStream& stream);
  void OpenWrite(TStream& stream);
  // Writes the central directory in write mode, releases an owned stream, frees all entries.
  void Close();

  void AddStream(UStringView fileName, TStream& stream);
  TXLSZipFile* AddStreamFast(UStringView fileName, TStream& stream);
  // Index of the first entry of that name, ASCII letters compared without case; -1 if none.
  int32_t Find(UStringView fileName) const;
  TXLSZipFile* GetItems(int32_t index) const { return FItems.Items(index); }
  TXLSZipFile* Items(int32_t index) const { return FItems.Items(index); }
  int32_t Count() const { return FItems.Count(); }

  TXLSZipOpenMode OpenMode() const { return FOpenMode; }
  bool HasBadEntries() const { return FHasBadEntries; }
  bool StoreFolders() const { return FStoreFolders; }
  void SetStoreFolders(bool v) { FStoreFolders = v; }
  bool StoreRelativePath() const { return FStoreRelativePath; }
  void SetStoreRelativePath(bool v) { FStoreRelativePath = v; }
  const TZipLimits& Limits() const { return FLimits; }
  void SetLimits(const TZipLimits& limits) { FLimits = limits; }
  const TEndOfCentralDir& EndOfCentralDir() const { return FEndOfCentralDir; }
  int64_t EndOfCentralDirPos() const { return FEndOfCentralDirPos; }
  TStream* Stream() const { return FStream; }
  // Bytes delivered by the entry readers since the archive was opened.
  int64_t TotalInflated() const { return FTotalInflated; }

  // The stored form of a name for adding: folder parts dropped unless relative paths are
  // stored, "\" made "/", drive and server/share prefixes removed.
  UString NormalizeName(UStringView fileName) const;

 private:
  friend class TXLSZipEntryReader;
  void ReadFile();
  bool FindCentralDirectory();
  void ReadZip64End();
  void CheckOverlaps();
  bool ParseCentralHeaders();
  void LoadLocalHeaders();
  bool ParseLocalHeaders();
  void WriteCentralDirectory();
  void AddFolderChain(UStringView fileName);
  TXLSZipFile* AddEntry(const UString& name, TStream* stream);
  void IndexName(const UString& name, int32_t index);
  void CheckEntryCount() const;
  void AccountInflated(int64_t n);
  void ResetEndOfCentralDir();

  ObjectList<TXLSZipFile> FItems;
  std::unordered_map<UString, int32_t> FNameIndex;  // ASCII-lowered name -> first index
  TXLSZipOpenMode FOpenMode = xzomClosed;
  TStream* FStream = nullptr;
  bool FOwnsStream = false;
  TEndOfCentralDir FEndOfCentralDir;
  int64_t FEndOfCentralDirPos = 0;
  int64_t FWritePos = 0;  // where the next local header goes while writing
  bool FHasBadEntries = false;
  bool FStoreFolders = false;
  bool FStoreRelativePath = false;
  TZipLimits FLimits;
  int64_t FTotalInflated = 0;
};

// A reading stream over one entry's uncompressed data. It keeps its own offset and moves the
// archive stream before every read, so readers of different entries do not disturb each other.
class TXLSZipEntryReader : public TStream {
 public:
  explicit TXLSZipEntryReader(TXLSZipFile& entry);
  ~TXLSZipEntryReader() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }

 private:
  void Verify();
  void Restart();
  // Inflates the whole entry into out in one pass; false when the stream must do it.
  bool InflateWhole(uint8_t* out);
  [[noreturn]] void Fail(const char* format) const;

  TXLSZipFile& FEntry;
  TXLSZipArchive& FArchive;
  TStream& FStream;
  int64_t FDataPos;
  int64_t FCompressedSize;
  int64_t FSize;
  bool FStored;
  std::unique_ptr<TDecompressionStream> FDStream;
  int64_t FPos = 0;
  uint32_t FCrc = 0;
  bool FCrcValid = true;
  bool FVerified = false;
  bool FInflatedWhole = false;  // the data was inflated whole: the stream has not read it
};

}  // namespace quarn
