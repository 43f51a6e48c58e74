#include "package/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/bytes.h"
#include "base/code_page.h"
#include "base/exception.h"
#include "base/format.h"
#include "package/crc32.h"

namespace quarn {

namespace {

constexpr int64_t kMax32 = 0xFFFFFFFF;  // also the ZIP64 marker, so never a valid value here
constexpr int32_t kMaxWriteEntries = 65535;

// --- little-endian packing ---------------------------------------------------------------------

class TBytesWriter {
 public:
  void U16(uint16_t v) { AppendLE16(FData, v); }
  void U32(uint32_t v) { AppendLE32(FData, v); }
  void Bytes(const std::string& s) { FData += s; }
  const std::string& Data() const { return FData; }

 private:
  std::string FData;
};

std::string ReadBytes(TStream& s, int64_t n) {
  std::string out(static_cast<size_t>(n), '\0');
  if (n > 0) s.ReadBuffer(out.data(), n);
  return out;
}

void UnpackEntryFields(TLEReader& r, TZipEntryFields& f) {
  f.VersionNeededToExtract = r.U16();
  f.GeneralPurposeBitFlag = r.U16();
  f.CompressionMethod = r.U16();
  f.LastModFileTimeDate = r.U32();
  f.Crc32 = r.U32();
  f.CompressedSize = r.U32();
  f.UncompressedSize = r.U32();
  f.FilenameLength = r.U16();
  f.ExtraFieldLength = r.U16();
}

void PackEntryFields(TBytesWriter& w, const TZipEntryFields& f) {
  w.U16(f.VersionNeededToExtract);
  w.U16(f.GeneralPurposeBitFlag);
  w.U16(f.CompressionMethod);
  w.U32(f.LastModFileTimeDate);
  w.U32(f.Crc32);
  // Written archives stay within the 32-bit form (AddEntry refuses what does not fit).
  w.U32(static_cast<uint32_t>(f.CompressedSize));
  w.U32(static_cast<uint32_t>(f.UncompressedSize));
  w.U16(f.FilenameLength);
  w.U16(f.ExtraFieldLength);
}

// Reads the fixed part of a local header (signature included) at the stream's position.
TLocalFile ReadLocalFixed(TStream& s) {
  uint8_t buf[TLocalFile::kFixedSize];
  s.ReadBuffer(buf, sizeof buf);
  TLEReader r(buf);
  TLocalFile l;
  l.LocalFileHeaderSignature = r.U32();
  UnpackEntryFields(r, l);
  return l;
}

std::string PackLocal(const TLocalFile& l, bool withName) {
  TBytesWriter w;
  w.U32(l.LocalFileHeaderSignature);
  PackEntryFields(w, l);
  if (withName) {
    w.Bytes(l.FileName);
    w.Bytes(l.ExtraField);
  }
  return w.Data();
}

std::string PackCentral(const TCentralDirectoryFile& c) {
  TBytesWriter w;
  w.U32(c.CentralFileHeaderSignature);
  w.U16(c.VersionMadeBy);
  PackEntryFields(w, c);
  w.U16(c.FileCommentLength);
  w.U16(c.DiskNumberStart);
  w.U16(c.InternalFileAttributes);
  w.U32(c.ExternalFileAttributes);
  w.U32(static_cast<uint32_t>(c.RelativeOffsetOfLocalHeader));
  w.Bytes(c.FileName);
  w.Bytes(c.ExtraField);
  w.Bytes(c.FileComment);
  return w.Data();
}

std::string PackEnd(const TEndOfCentralDir& e) {
  TBytesWriter w;
  w.U32(e.EndOfCentralDirSignature);
  w.U16(e.NumberOfThisDisk);
  w.U16(e.NumberOfTheDiskWithTheStart);
  w.U16(static_cast<uint16_t>(e.TotalNumberOfEntriesOnThisDisk));
  w.U16(static_cast<uint16_t>(e.TotalNumberOfEntries));
  w.U32(static_cast<uint32_t>(e.SizeOfTheCentralDirectory));
  w.U32(static_cast<uint32_t>(e.OffsetOfStartOfCentralDirectory));
  w.U16(e.ZipfileCommentLength);
  return w.Data();
}

TEndOfCentralDir UnpackEnd(TLEReader r) {
  TEndOfCentralDir e;
  e.EndOfCentralDirSignature = r.U32();
  e.NumberOfThisDisk = r.U16();
  e.NumberOfTheDiskWithTheStart = r.U16();
  e.TotalNumberOfEntriesOnThisDisk = r.U16();
  e.TotalNumberOfEntries = r.U16();
  e.SizeOfTheCentralDirectory = r.U32();
  e.OffsetOfStartOfCentralDirectory = r.U32();
  e.ZipfileCommentLength = r.U16();
  return e;
}

// The ZIP64 extra field (id 1) holds, in this order, the uncompressed size, the compressed size
// and the local header offset, each only when its 32-bit field carries the marker. Fills those
// of the given fields that carry it; returns true when the archive has the extra field at all.
bool ApplyZip64Extra(const std::string& extra, std::initializer_list<uint64_t*> fields) {
  const auto* p = reinterpret_cast<const uint8_t*>(extra.data());
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    TLEReader h(p + at, extra.size() - at);
    uint16_t id = h.U16(), size = h.U16();
    if (at + 4 + size > extra.size()) return false;
    if (id == kZip64ExtraId) {
      TLEReader r(p + at + 4, size);
      size_t left = size;
      for (uint64_t* f : fields) {
        if (*f != static_cast<uint64_t>(kMax32)) continue;
        if (left < 8) break;
        *f = r.U64();
        left -= 8;
      }
      return true;
    }
    at += 4 + static_cast<size_t>(size);
  }
  return false;
}

bool IsAscii(UStringView s) {
  return std::all_of(s.begin(), s.end(), [](UChar c) { return c < 0x80; });
}

// Names are UTF-8 when flag bit 11 is set, else code page 437 (the format's own default).
UString DecodeName(const std::string& bytes, uint16_t flags) {
  if (flags & kZipFlagUtf8) return Utf8ToUtf16(bytes);
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return Latin1ToUtf16(bytes);
  return CodePageToUtf16(bytes, 437);
}

UString AsciiLower(UStringView s) {
  UString r(s);
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<UChar>(c + 32);
  return r;
}

TZipCompressionType CompressionTypeOf(uint16_t method, uint16_t flags) {
  if (method != cmDeflated && method != cmDeflated64) return ctUnknown;
  switch ((flags >> 1) & 3) {
    case 0:
      return ctNormal;
    case 1:
      return ctMaximum;
    case 2:
      return ctFast;
    default:
      return ctSuperFast;
  }
}

}  // namespace

// --- DOS date and time -------------------------------------------------------------------------

uint32_t DateTimeToDosDateTime(TDateTime dt) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, mi, s, ms);
  if (y < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00, the earliest DOS date
  if (y > 2107) {
    y = 2107, mo = 12, d = 31, h = 23, mi = 59, s = 58;
  }
  uint32_t date = static_cast<uint32_t>(((y - 1980) << 9) | (mo << 5) | d);
  uint32_t time = static_cast<uint32_t>((h << 11) | (mi << 5) | (s / 2));
  return (date << 16) | time;
}

TDateTime DosDateTimeToDateTime(uint32_t dos) {
  uint32_t time = dos & 0xFFFF, date = dos >> 16;
  TDateTime d, t;
  if (!TryEncodeDate(static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
                     static_cast<int>(date & 31), d))
    return 0;
  if (!TryEncodeTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63),
                     static_cast<int>((time & 31) * 2), 0, t))
    return d;
  return d + t;
}

// --- TXLSZipEntryReader ------------------------------------------------------------------------

TXLSZipEntryReader::TXLSZipEntryReader(TXLSZipFile& entry)
    : FEntry(entry),
      FArchive(*entry.Parent()),
      FStream(*entry.Parent()->Stream()),
      FDataPos(entry.LocalFile().CompressedDataPos),
      FCompressedSize(0),
      FSize(0),
      FStored(entry.CentralDirectoryFile().CompressionMethod == cmStored) {
  uint16_t method = entry.CentralDirectoryFile().CompressionMethod;
  if (method != cmStored && method != cmDeflated) throw Exception("Unsupported compression method");
  if (entry.IsEncrypted()) Fail("ZIP entry \"%s\" is encrypted, which is not supported");
  const TZipLimits& lim = FArchive.Limits();
  // The declared sizes are 64-bit: clamped so that positions computed from them cannot wrap
  // (a clamped size still fails the limits and the truncation test below).
  constexpr uint64_t kClamp = uint64_t{1} << 62;
  FSize = static_cast<int64_t>(std::min<uint64_t>(entry.LocalFile().UncompressedSize, kClamp));
  FCompressedSize = static_cast<int64_t>(std::min<uint64_t>(entry.LocalFile().CompressedSize, kClamp));
  if (FSize > lim.MaxPartSize)
    throw EOutOfResources(
        Format("ZIP entry \"%s\" exceeds the size limit of %d bytes", FEntry.GetName(), lim.MaxPartSize));
  if (FStored) {
    if (FCompressedSize != FSize) Fail("Size mismatch in ZIP entry \"%s\"");
  } else {
    if (FSize > 0 && FCompressedSize == 0) Fail("ZIP entry \"%s\" is truncated");
    if (FCompressedSize > 0 && FSize / FCompressedSize > lim.MaxRatio)
      throw EOutOfResources(Format("ZIP entry \"%s\" exceeds the compression ratio limit", FEntry.GetName()));
  }
  if (FDataPos + FCompressedSize > FStream.Size()) Fail("ZIP entry \"%s\" is truncated");
  if (entry.DataLimit() >= 0 && FDataPos + FCompressedSize > entry.DataLimit())
    Fail("ZIP entry \"%s\" runs into the data of another entry (possible zip bomb)");
  FStream.SetPosition(FDataPos);
  if (!FStored) FDStream = TDecompressionStream::CreateZip(FStream, FCompressedSize);
}

TXLSZipEntryReader::~TXLSZipEntryReader() = default;

void TXLSZipEntryReader::Fail(const char* format) const { throw Exception(Format(format, FEntry.GetName())); }

int64_t TXLSZipEntryReader::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (FPos >= FSize) {
    if (!FVerified) Verify();
    return 0;
  }
  int64_t n = std::min(count, FSize - FPos);
  auto* p = static_cast<uint8_t*>(buffer);
  int64_t got = 0;
  if (FStored) {
    FStream.SetPosition(FDataPos + FPos);
    while (got < n) {
      int64_t r = FStream.Read(p + got, n - got);
      if (r <= 0) break;
      got += r;
    }
  } else if (FPos == 0 && n == FSize && FDStream->TotalOut() == 0 && InflateWhole(p)) {
    got = n;
  } else {
    got = FDStream->Read(p, n);
  }
  FArchive.AccountInflated(got);
  if (FCrcValid) FCrc = UpdateCrc32(FCrc, p, static_cast<size_t>(got));
  FPos += got;
  if (got < n) {
    if (!FStored && FDStream->EndOfStream()) Fail("Size mismatch in ZIP entry \"%s\"");
    Fail("ZIP entry \"%s\" is truncated");
  }
  if (FPos == FSize) Verify();
  return got;
}

bool TXLSZipEntryReader::InflateWhole(uint8_t* out) {
  // An entry read whole, as a part's XML is, inflates in one pass of a whole-buffer inflater,
  // about twice as fast as the stream's pieces. Damaged data goes the stream's way, which names
  // the fault.
  std::unique_ptr<uint8_t[]> packed(new uint8_t[static_cast<size_t>(FCompressedSize)]);
  FStream.SetPosition(FDataPos);
  if (FStream.Read(packed.get(), FCompressedSize) != FCompressedSize) return false;
  FInflatedWhole =
      InflateRawExactly(packed.get(), static_cast<size_t>(FCompressedSize), out, static_cast<size_t>(FSize));
  return FInflatedWhole;
}

void TXLSZipEntryReader::Verify() {
  FVerified = true;
  if (!FStored && !FInflatedWhole && !FDStream->EndOfStream()) {
    // The declared size is reached: the deflate data must end here too.
    uint8_t extra;
    if (FDStream->Read(&extra, 1) > 0) Fail("Size mismatch in ZIP entry \"%s\"");
    if (!FDStream->EndOfStream()) Fail("ZIP entry \"%s\" is truncated");
  }
  if (FCrcValid && FCrc != FEntry.LocalFile().Crc32) Fail("CRC error in ZIP entry \"%s\"");
}

void TXLSZipEntryReader::Restart() {
  if (FDStream) FDStream->Seek(0, soBeginning);
  FInflatedWhole = false;
  FPos = 0;
  FCrc = 0;
  FCrcValid = true;
  FVerified = false;
}

int64_t TXLSZipEntryReader::Write(const void*, int64_t) { throw Exception("Not implemented, write"); }

int64_t TXLSZipEntryReader::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target = origin == soBeginning ? offset : origin == soCurrent ? FPos + offset : FSize + offset;
  if (target < 0) throw EStreamError("Invalid stream operation");
  target = std::min(target, FSize);
  if (target == FPos) return FPos;
  if (target == 0 || target < FPos) Restart();
  if (FStored) {
    // A jump leaves bytes unseen: the CRC-32 can then no longer be checked.
    if (target != FPos) FCrcValid = false;
    FPos = target;
    return FPos;
  }
  std::vector<uint8_t> skip(8192);
  while (FPos < target) {
    int64_t n = std::min<int64_t>(target - FPos, static_cast<int64_t>(skip.size()));
    Read(skip.data(), n);
  }
  return FPos;
}

// --- TXLSZipFile -------------------------------------------------------------------------------

TXLSZipFile::TXLSZipFile(TXLSZipArchive* parent) : FParent(parent) {}

TXLSZipFile::~TXLSZipFile() = default;

void TXLSZipFile::OpenRead() {
  FReader.reset();
  FReader = std::make_unique<TXLSZipEntryReader>(*this);
}

void TXLSZipFile::Close() { FReader.reset(); }

std::unique_ptr<TStream> TXLSZipFile::CreateReader() { return std::make_unique<TXLSZipEntryReader>(*this); }

int64_t TXLSZipFile::Read(void* buffer, int64_t count) {
  if (!FReader) throw Exception("ZIP file is not open");
  return FReader->Read(buffer, count);
}

int64_t TXLSZipFile::Write(const void*, int64_t) { throw Exception("Not implemented, write"); }

int64_t TXLSZipFile::Seek(int64_t offset, TSeekOrigin origin) {
  if (!FReader) throw Exception("ZIP file is not open");
  return FReader->Seek(offset, origin);
}

int64_t TXLSZipFile::GetCentralEntrySize() const {
  return TCentralDirectoryFile::kFixedSize + FCentralDirectoryFile.FilenameLength +
         FCentralDirectoryFile.ExtraFieldLength + FCentralDirectoryFile.FileCommentLength;
}

void TXLSZipFile::_SaveToStream(TStream& stream) {
  OpenRead();
  try {
    char buf[4095];
    int64_t left = FLocalFile.UncompressedSize;
    while (left > 0) {
      int64_t n = Read(buf, std::min<int64_t>(left, sizeof buf));
      if (n <= 0) break;  // the entry ended early: stop rather than wait for more
      stream.WriteBuffer(buf, n);
      left -= n;
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

// --- TXLSZipArchive ----------------------------------------------------------------------------

TXLSZipArchive::TXLSZipArchive() = default;

TXLSZipArchive::~TXLSZipArchive() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; callers that need to know close explicitly.
  }
}

void TXLSZipArchive::ResetEndOfCentralDir() {
  FEndOfCentralDir = TEndOfCentralDir();
  FEndOfCentralDirPos = 0;
  FWritePos = 0;
}

void TXLSZipArchive::Close() {
  if (FOpenMode == xzomWrite) {
    FOpenMode = xzomClosed;  // a failure while writing must not retry in the destructor
    try {
      WriteCentralDirectory();
    } catch (...) {
      FItems.Clear();
      FNameIndex.clear();
      if (FOwnsStream) delete FStream;
      FStream = nullptr;
      FOwnsStream = false;
      throw;
    }
  }
  FItems.Clear();
  FNameIndex.clear();
  if (FOwnsStream) delete FStream;
  FStream = nullptr;
  FOwnsStream = false;
  FOpenMode = xzomClosed;
}

void TXLSZipArchive::OpenRead(const std::string& fileName) {
  Close();
  FStream = new TFileStream(fileName, fmOpenRead | fmShareDenyNone);
  FOwnsStream = true;
  FOpenMode = xzomRead;
  ReadFile();
}

void TXLSZipArchive::OpenRead(TStream& stream) {
  Close();
  FStream = &stream;
  FOwnsStream = false;
  FOpenMode = xzomRead;
  ReadFile();
}

void TXLSZipArchive::OpenWrite(TStream& stream) {
  Close();
  FStream = &stream;
  FOwnsStream = false;
  FOpenMode = xzomWrite;
  ResetEndOfCentralDir();
  FTotalInflated = 0;
}

void TXLSZipArchive::IndexName(const UString& name, int32_t index) {
  FNameIndex.emplace(AsciiLower(name), index);
}

int32_t TXLSZipArchive::Find(UStringView fileName) const {
  auto it = FNameIndex.find(AsciiLower(fileName));
  return it == FNameIndex.end() ? -1 : it->second;
}

void TXLSZipArchive::CheckEntryCount() const {
  if (Count() >= FLimits.MaxEntries)
    throw EOutOfResources(Format("ZIP archive has more than %d entries", FLimits.MaxEntries));
}

void TXLSZipArchive::AccountInflated(int64_t n) {
  FTotalInflated += n;
  if (FTotalInflated > FLimits.MaxTotalInflated)
    throw EOutOfResources(
        Format("ZIP archive exceeds the limit of %d inflated bytes", FLimits.MaxTotalInflated));
}

// --- reading -----------------------------------------------------------------------------------

void TXLSZipArchive::ReadFile() {
  FItems.Clear();
  FNameIndex.clear();
  FHasBadEntries = false;
  FTotalInflated = 0;
  ResetEndOfCentralDir();
  if (FindCentralDirectory()) {
    ReadZip64End();
    if (FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk > static_cast<uint64_t>(FLimits.MaxEntries))
      throw EOutOfResources(Format("ZIP archive has more than %d entries", FLimits.MaxEntries));
    if (!ParseCentralHeaders()) throw Exception("File is not a valid ZIP file");
    LoadLocalHeaders();
    CheckOverlaps();
  } else if (ParseLocalHeaders()) {
    FHasBadEntries = true;
  }
}

bool TXLSZipArchive::FindCentralDirectory() {
  const int64_t size = FStream->Size();
  if (size < TEndOfCentralDir::kFixedSize) return false;
  // The passes look at most this far back; the tail is read once and searched in memory.
  const int64_t reach = 1046 + 65536 + 4;
  const int64_t base = std::max<int64_t>(0, size - reach);
  FStream->SetPosition(base);
  std::string tail = ReadBytes(*FStream, size - base);
  auto at = [&](int64_t pos) { return static_cast<uint8_t>(tail[static_cast<size_t>(pos - base)]); };
  auto pass = [&](int64_t pos, int64_t budget) {
    while (budget >= 0 && pos >= base) {
      if (at(pos) != 'P') {
        --pos;
        --budget;
        continue;
      }
      if (pos + 4 <= size && at(pos + 1) == 'K' && at(pos + 2) == 5 && at(pos + 3) == 6) {
        FEndOfCentralDirPos = pos;
        FEndOfCentralDir =
            UnpackEnd(TLEReader(std::string_view(tail).substr(static_cast<size_t>(pos - base))));
        return true;
      }
      pos -= 4;
      budget -= 4;
    }
    return false;
  };
  // The later passes also run over streams shorter than their budget (stopping at position
  // 0): otherwise a small archive with a long comment would not be found at all.
  if (pass(size - 22, size < 256 ? size : 256)) return true;
  if (size - 278 >= 0 && pass(size - 278, 1024)) return true;
  if (size - 1046 >= 0 && pass(size - 1046, 65536)) return true;
  return false;
}

// The ZIP64 end record, found through the locator just before the classic end record, carries
// the entry counts, size and offset of the central directory that the classic record cannot
// hold (its fields then carry the markers 0xFFFF and 0xFFFFFFFF). A missing or damaged record
// leaves the classic values, which then fail to parse if they were markers.
void TXLSZipArchive::ReadZip64End() {
  constexpr int64_t kLocatorSize = 20, kRecordSize = 56;
  const int64_t locatorPos = FEndOfCentralDirPos - kLocatorSize;
  if (locatorPos < kRecordSize) return;
  uint8_t loc[kLocatorSize];
  FStream->SetPosition(locatorPos);
  if (FStream->Read(loc, kLocatorSize) != kLocatorSize) return;
  TLEReader l(loc);
  if (l.U32() != kZip64LocatorSignature) return;
  l.U32();  // the disk holding the record: single-disk archives only
  const uint64_t recordPos = l.U64();
  if (recordPos > static_cast<uint64_t>(locatorPos - kRecordSize)) return;
  uint8_t rec[kRecordSize];
  FStream->SetPosition(static_cast<int64_t>(recordPos));
  if (FStream->Read(rec, kRecordSize) != kRecordSize) return;
  TLEReader r(rec);
  if (r.U32() != kZip64EndSignature) return;
  r.U64();  // size of the rest of the record
  r.U16();  // version made by
  r.U16();  // version needed
  r.U32();  // this disk
  r.U32();  // disk of the directory's start
  FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk = r.U64();
  FEndOfCentralDir.TotalNumberOfEntries = r.U64();
  FEndOfCentralDir.SizeOfTheCentralDirectory = r.U64();
  FEndOfCentralDir.OffsetOfStartOfCentralDirectory = r.U64();
  FEndOfCentralDir.Zip64 = true;
}

// Entries whose local headers and data share bytes are the overlapping-entries bomb: a few KB of
// deflate data inflated once per entry that names it. Every entry's span, from its local header
// to the end of its data as the directory declares it, must end before the next one begins.
void TXLSZipArchive::CheckOverlaps() {
  struct Span {
    uint64_t Begin, End;
    int32_t Index;
  };
  const uint64_t size = static_cast<uint64_t>(FStream->Size());
  std::vector<Span> spans;
  spans.reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i) {
    const TXLSZipFile* e = FItems[i];
    uint64_t data = static_cast<uint64_t>(e->FLocalFile.CompressedDataPos);
    spans.push_back({e->FCentralDirectoryFile.RelativeOffsetOfLocalHeader,
                     data + std::min(e->FCentralDirectoryFile.CompressedSize, size), i});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.Begin != b.Begin ? a.Begin < b.Begin : a.Index < b.Index;
  });
  for (size_t k = 1; k < spans.size(); ++k)
    if (spans[k].Begin < spans[k - 1].End) {
      // Named as the directory lists them: overlapping entries may share one local header.
      auto name = [&](int32_t i) {
        const TCentralDirectoryFile& c = FItems[i]->FCentralDirectoryFile;
        return DecodeName(c.FileName, c.GeneralPurposeBitFlag);
      };
      throw Exception(Format("ZIP entries \"%s\" and \"%s\" overlap (possible zip bomb)",
                             name(spans[k - 1].Index), name(spans[k].Index)));
    }
  // An entry's data may not reach the next entry either when a local header declares more than
  // the directory: each reader is held to the start of what follows its entry.
  const uint64_t directory = FEndOfCentralDir.OffsetOfStartOfCentralDirectory;
  for (size_t k = 0; k < spans.size(); ++k) {
    uint64_t limit = k + 1 < spans.size() ? spans[k + 1].Begin : directory >= spans[k].End ? directory : size;
    FItems[spans[k].Index]->FDataLimit = static_cast<int64_t>(std::min(limit, size));
  }
}

bool TXLSZipArchive::ParseCentralHeaders() {
  try {
    FStream->SetPosition(static_cast<int64_t>(std::min<uint64_t>(
        FEndOfCentralDir.OffsetOfStartOfCentralDirectory, static_cast<uint64_t>(FStream->Size()))));
    for (uint64_t i = 0; i < FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk; ++i) {
      uint8_t buf[TCentralDirectoryFile::kFixedSize];
      FStream->ReadBuffer(buf, sizeof buf);
      TLEReader r(buf);
      TCentralDirectoryFile c;
      c.CentralFileHeaderSignature = r.U32();
      if (c.CentralFileHeaderSignature != kZipCentralSignature) return false;
      c.VersionMadeBy = r.U16();
      UnpackEntryFields(r, c);
      c.FileCommentLength = r.U16();
      c.DiskNumberStart = r.U16();
      c.InternalFileAttributes = r.U16();
      c.ExternalFileAttributes = r.U32();
      c.RelativeOffsetOfLocalHeader = r.U32();
      c.FileName = ReadBytes(*FStream, c.FilenameLength);
      c.ExtraField = ReadBytes(*FStream, c.ExtraFieldLength);
      c.FileComment = ReadBytes(*FStream, c.FileCommentLength);
      ApplyZip64Extra(c.ExtraField, {&c.UncompressedSize, &c.CompressedSize, &c.RelativeOffsetOfLocalHeader});
      auto* e = new TXLSZipFile(this);
      FItems.Add(e);
      e->FDate = DosDateTimeToDateTime(c.LastModFileTimeDate);
      e->FIsEncrypted = (c.GeneralPurposeBitFlag & kZipFlagEncrypted) != 0;
      e->FIsFolder = (c.ExternalFileAttributes & 0x10) != 0;
      e->FCompressionType = CompressionTypeOf(c.CompressionMethod, c.GeneralPurposeBitFlag);
      e->FCentralDirectoryFile = std::move(c);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TXLSZipArchive::LoadLocalHeaders() {
  FHasBadEntries = false;
  for (int32_t i = 0; i < Count(); ++i) {
    TXLSZipFile* e = FItems[i];
    const TCentralDirectoryFile& c = e->FCentralDirectoryFile;
    TLocalFile l;
    try {
      if (c.RelativeOffsetOfLocalHeader > static_cast<uint64_t>(FStream->Size())) throw EReadError("");
      FStream->SetPosition(static_cast<int64_t>(c.RelativeOffsetOfLocalHeader));
      l = ReadLocalFixed(*FStream);
      if (l.LocalFileHeaderSignature != kZipLocalSignature) throw Exception("Unknown zip file");
      l.FileName = ReadBytes(*FStream, l.FilenameLength);
      l.ExtraField = ReadBytes(*FStream, l.ExtraFieldLength);
    } catch (const EReadError&) {
      throw Exception("Unknown zip file");
    }
    l.CompressedDataPos = FStream->Position();
    // Sizes that follow the data (a data descriptor) and sizes a ZIP64 local header leaves at the
    // marker are the directory's: streaming writers put placeholders into the local extra field.
    if ((l.GeneralPurposeBitFlag & kZipFlagDescriptor) || l.CompressedSize == static_cast<uint64_t>(kMax32) ||
        l.UncompressedSize == static_cast<uint64_t>(kMax32)) {
      l.Crc32 = c.Crc32;
      l.CompressedSize = c.CompressedSize;
      l.UncompressedSize = c.UncompressedSize;
    }
    e->FName = DecodeName(l.FileName, l.GeneralPurposeBitFlag);
    e->FLocalFile = std::move(l);
    IndexName(e->FName, i);
  }
}

bool TXLSZipArchive::ParseLocalHeaders() {
  FItems.Clear();
  FNameIndex.clear();
  const int64_t size = FStream->Size();
  int64_t pos = 0;
  int64_t centralSize = 0;
  while (pos + TLocalFile::kFixedSize <= size) {
    FStream->SetPosition(pos);
    TLocalFile l = ReadLocalFixed(*FStream);
    if (l.LocalFileHeaderSignature != kZipLocalSignature) break;
    if (pos + TLocalFile::kFixedSize + l.FilenameLength + l.ExtraFieldLength > size) break;
    l.FileName = ReadBytes(*FStream, l.FilenameLength);
    l.ExtraField = ReadBytes(*FStream, l.ExtraFieldLength);
    l.CompressedDataPos = FStream->Position();
    // A ZIP64 entry's data descriptor has 64-bit sizes.
    const bool zip64 = ApplyZip64Extra(l.ExtraField, {&l.UncompressedSize, &l.CompressedSize});
    int64_t next =
        l.CompressedDataPos + static_cast<int64_t>(std::min(l.CompressedSize, static_cast<uint64_t>(size)));
    if ((l.GeneralPurposeBitFlag & kZipFlagDescriptor) && l.CompressedSize == 0) {
      // The sizes follow the data: find where the data ends, then read the descriptor there.
      int64_t dataEnd = -1;
      if (l.CompressionMethod == cmDeflated) {
        FStream->SetPosition(l.CompressedDataPos);
        auto d = TDecompressionStream::CreateZip(*FStream, size - l.CompressedDataPos);
        std::vector<uint8_t> sink(65536);
        try {
          while (!d->EndOfStream() && d->TotalOut() <= FLimits.MaxPartSize)
            if (d->Read(sink.data(), static_cast<int64_t>(sink.size())) <= 0) break;
        } catch (const EDecompressionError&) {}
        if (d->EndOfStream()) dataEnd = l.CompressedDataPos + d->TotalIn();
      } else if (l.CompressionMethod == cmStored) {
        // Stored data can only be delimited by a signed descriptor whose size fits.
        FStream->SetPosition(l.CompressedDataPos);
        std::string rest =
            ReadBytes(*FStream, std::min<int64_t>(size - l.CompressedDataPos, FLimits.MaxPartSize + 16));
        for (size_t at = rest.find("PK\x07\x08"); at != std::string::npos;
             at = rest.find("PK\x07\x08", at + 1)) {
          if (at + (zip64 ? 24 : 16) > rest.size()) break;
          TLEReader d(rest.data() + at + 8, rest.size() - at - 8);
          uint64_t csize = zip64 ? d.U64() : d.U32();
          if (csize == at) {
            dataEnd = l.CompressedDataPos + static_cast<int64_t>(at);
            break;
          }
        }
      }
      if (dataEnd < 0) break;
      FStream->SetPosition(dataEnd);
      // CRC-32 and the two sizes (4 or 8 bytes each), with or without a signature before them.
      const int64_t fieldsSize = zip64 ? 20 : 12;
      uint8_t desc[24];
      int64_t got = FStream->Read(desc, fieldsSize + 4);
      if (got < fieldsSize) break;
      TLEReader r(desc);
      uint32_t first = r.U32();
      int64_t descSize = fieldsSize;
      const uint8_t* fields = desc;
      if (first == kZipDescriptorSignature && got == fieldsSize + 4) {
        descSize = fieldsSize + 4;
        fields = desc + 4;
      }
      TLEReader f(fields, static_cast<size_t>(fieldsSize));
      l.Crc32 = f.U32();
      if (zip64) {
        f.U64();
        l.UncompressedSize = f.U64();
      } else {
        f.U32();
        l.UncompressedSize = f.U32();
      }
      l.CompressedSize = static_cast<uint64_t>(dataEnd - l.CompressedDataPos);
      next = dataEnd + descSize;
    }
    CheckEntryCount();
    TCentralDirectoryFile c;
    static_cast<TZipEntryFields&>(c) = l;
    c.ExternalFileAttributes = (!l.FileName.empty() && l.FileName.back() == '/') ? 0x10 : 0x20;
    c.RelativeOffsetOfLocalHeader = static_cast<uint64_t>(pos);
    c.FileName = l.FileName;
    c.ExtraField = l.ExtraField;
    auto* e = new TXLSZipFile(this);
    int32_t index = FItems.Add(e);
    e->FDate = DosDateTimeToDateTime(c.LastModFileTimeDate);
    e->FIsEncrypted = (c.GeneralPurposeBitFlag & kZipFlagEncrypted) != 0;
    e->FIsFolder = (c.ExternalFileAttributes & 0x10) != 0;
    e->FCompressionType = CompressionTypeOf(c.CompressionMethod, c.GeneralPurposeBitFlag);
    e->FName = DecodeName(l.FileName, l.GeneralPurposeBitFlag);
    centralSize += TCentralDirectoryFile::kFixedSize + c.FilenameLength + c.ExtraFieldLength;
    e->FCentralDirectoryFile = std::move(c);
    e->FLocalFile = std::move(l);
    IndexName(e->FName, index);
    pos = next;
  }
  FEndOfCentralDir = TEndOfCentralDir();
  FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk = static_cast<uint64_t>(Count());
  FEndOfCentralDir.TotalNumberOfEntries = static_cast<uint64_t>(Count());
  FEndOfCentralDir.SizeOfTheCentralDirectory = static_cast<uint64_t>(centralSize);
  FEndOfCentralDir.OffsetOfStartOfCentralDirectory = static_cast<uint64_t>(pos);
  return Count() > 0;
}

// --- writing -----------------------------------------------------------------------------------

UString TXLSZipArchive::NormalizeName(UStringView fileName) const {
  UString name(fileName);
  if (!FStoreRelativePath) {
    size_t cut = name.find_last_of(u"\\:");
    if (cut != UString::npos) name.erase(0, cut + 1);
  }
  std::replace(name.begin(), name.end(), u'\\', u'/');
  size_t p = name.find(u":/");
  if (p != UString::npos) name.erase(0, p + 2);
  p = name.find(u"//");
  if (p != UString::npos) {
    name.erase(0, p + 2);
    for (int part = 0; part < 2; ++part) {  // the server name, then the share name
      size_t slash = name.find(u'/');
      if (slash != UString::npos) name.erase(0, slash + 1);
    }
  }
  return name;
}

void TXLSZipArchive::AddFolderChain(UStringView fileName) {
  UString name = NormalizeName(fileName);
  size_t slash = name.rfind(u'/');
  UString folder = name;
  if (slash != UString::npos && name.find(u'.', slash) != UString::npos && slash > 0)
    folder = name.substr(0, slash + 1);
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  // One empty entry per level from the top; levels already present are kept as they are.
  for (size_t at = folder.find(u'/'); at != UString::npos; at = folder.find(u'/', at + 1)) {
    UString level = folder.substr(0, at + 1);
    if (level == u"/" || Find(level) >= 0) continue;
    AddEntry(level, nullptr);
  }
}

void TXLSZipArchive::AddStream(UStringView fileName, TStream& stream) {
  if (FStoreFolders && FStoreRelativePath) AddFolderChain(fileName);
  AddStreamFast(fileName, stream);
}

TXLSZipFile* TXLSZipArchive::AddStreamFast(UStringView fileName, TStream& stream) {
  UString name = NormalizeName(fileName);
  if (Find(name) >= 0) throw Exception(Format("Duplicate file \"%s\" in Zip", name));
  return AddEntry(name, &stream);
}

TXLSZipFile* TXLSZipArchive::AddEntry(const UString& name, TStream* stream) {
  if (FOpenMode != xzomWrite) throw Exception("ZIP archive is not open for writing");
  if (Count() >= kMaxWriteEntries)
    throw Exception(Format("Too many entries for a ZIP archive: the limit is %d", kMaxWriteEntries));
  int64_t size = stream ? stream->Size() : 0;
  if (size >= kMax32) throw Exception(Format("ZIP entry \"%s\" is too large: 4 GiB or more", name));
  if (FWritePos >= kMax32) throw Exception("ZIP archive is too large: 4 GiB or more");

  const bool folder = stream == nullptr;
  const uint16_t flags = IsAscii(name) ? 0 : kZipFlagUtf8;
  const std::string nameBytes = Utf16ToUtf8(name);  // plain ASCII unless the flag is set
  if (nameBytes.size() > 0xFFFF) throw Exception(Format("ZIP entry name \"%s\" is too long", name));
  const uint32_t stamp = DateTimeToDosDateTime(Now());  // one clock reading for both records

  TLocalFile l;
  l.GeneralPurposeBitFlag = flags;
  l.CompressionMethod = size > 0 ? cmDeflated : cmStored;
  l.LastModFileTimeDate = stamp;
  l.FilenameLength = static_cast<uint16_t>(nameBytes.size());
  l.FileName = nameBytes;

  const int64_t headerPos = FWritePos;
  FStream->SetPosition(headerPos);
  FStream->WriteBuffer(PackLocal(l, true));
  l.CompressedDataPos = FStream->Position();
  int64_t end = l.CompressedDataPos;
  if (size > 0) {
    TCompressionStream c(clDefault, *FStream, true);
    c.WriteStream(*stream);
    c.Finish();
    end = FStream->Position();
    int64_t compressed = end - l.CompressedDataPos;
    if (c.UncompressedSize() >= kMax32 || compressed >= kMax32 || end >= kMax32)
      throw Exception(Format("ZIP entry \"%s\" is too large: 4 GiB or more", name));
    l.Crc32 = c.CRC32Val();
    l.CompressedSize = static_cast<uint32_t>(compressed);
    l.UncompressedSize = static_cast<uint32_t>(c.UncompressedSize());
    FStream->SetPosition(headerPos);
    FStream->WriteBuffer(PackLocal(l, false));
    FStream->SetPosition(end);
  }

  TCentralDirectoryFile c;
  c.GeneralPurposeBitFlag = flags;
  c.CompressionMethod = l.CompressionMethod;
  c.LastModFileTimeDate = stamp;
  c.Crc32 = l.Crc32;
  c.CompressedSize = l.CompressedSize;
  c.UncompressedSize = l.UncompressedSize;
  c.FilenameLength = l.FilenameLength;
  c.ExternalFileAttributes = folder ? 0x10 : 0x20;
  c.RelativeOffsetOfLocalHeader = static_cast<uint32_t>(headerPos);
  c.FileName = nameBytes;

  auto* e = new TXLSZipFile(this);
  e->FDate = DosDateTimeToDateTime(stamp);
  e->FIsFolder = folder;
  e->FCompressionType = size > 0 ? ctNormal : ctUnknown;
  e->FName = name;
  e->FLocalFile = std::move(l);
  e->FCentralDirectoryFile = std::move(c);
  int32_t index = FItems.Add(e);
  IndexName(name, index);

  FWritePos = end;
  FEndOfCentralDir.OffsetOfStartOfCentralDirectory = static_cast<uint32_t>(end);
  FEndOfCentralDirPos = end;
  FEndOfCentralDir.SizeOfTheCentralDirectory = 0;
  FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk = static_cast<uint64_t>(Count());
  FEndOfCentralDir.TotalNumberOfEntries = static_cast<uint64_t>(Count());
  return e;
}

void TXLSZipArchive::WriteCentralDirectory() {
  // The directory follows the last entry's data (not the stream's end, which may hold the
  // leftovers of a failed add or of the stream's earlier content).
  FStream->SetPosition(FWritePos);
  std::string dir;
  for (TXLSZipFile* e : FItems) dir += PackCentral(e->FCentralDirectoryFile);
  FStream->WriteBuffer(dir);
  FEndOfCentralDirPos = FStream->Position();
  if (FEndOfCentralDirPos >= kMax32) throw Exception("ZIP archive is too large: 4 GiB or more");
  FEndOfCentralDir.OffsetOfStartOfCentralDirectory = static_cast<uint32_t>(FWritePos);
  FEndOfCentralDir.SizeOfTheCentralDirectory = static_cast<uint32_t>(FEndOfCentralDirPos - FWritePos);
  FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk = static_cast<uint64_t>(Count());
  FEndOfCentralDir.TotalNumberOfEntries = static_cast<uint64_t>(Count());
  FEndOfCentralDir.ZipfileCommentLength = 0;
  FStream->WriteBuffer(PackEnd(FEndOfCentralDir));
  int64_t end = FStream->Position();
  if (FStream->Size() > end) {
    try {
      FStream->SetSize(end);
    } catch (const EStreamError&) {
      // A stream that cannot shrink keeps its tail; the end record is still found from it
      // only when the tail is short, which is the caller's business.
    }
  }
}

}  // namespace quarn
