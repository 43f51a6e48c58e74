// Deflate compression and decompression (zlib) between a caller and a platform stream.
//
// TCompressionStream deflates what is written to it into a destination stream, either as raw
// deflate (ZIP entries) or in the zlib format with header and Adler-32 trailer (PDF FlateDecode).
// The compressed data is complete only after Finish(), which may throw; the destructor only
// releases the compressor, so a stream that is dropped without Finish() leaves an unfinished
// deflate stream behind (an error path never writes a half-valid trailer).
//
// TDecompressionStream inflates from a source stream: a zlib-format stream, or a raw deflate
// stream of a known compressed size (a ZIP entry) that it never reads past.
//
// Both adaptors remember where in the underlying stream they read or write next and move the
// stream back there before every cycle, so another user of the same stream in between does no
// harm.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/exception.h"
#include "base/streams.h"

namespace quarn {

// zlib levels 0, 1, -1 (zlib's default) and 9.
enum TCompressionLevel : uint8_t { clNone, clFastest, clDefault, clMax };

QUARN_EXCEPTION_KIND(EZlibError, Exception)
QUARN_EXCEPTION_KIND(ECompressionError, EZlibError)
QUARN_EXCEPTION_KIND(EDecompressionError, EZlibError)

class TCustomZlibStream : public TStream {
 public:
  static constexpr int64_t kBufferSize = 65536;
  using TProgressEvent = Event<void(TCustomZlibStream* sender)>;

  TCustomZlibStream(const TCustomZlibStream&) = delete;
  TCustomZlibStream& operator=(const TCustomZlibStream&) = delete;

  const TProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(TProgressEvent ev) { FOnProgress = std::move(ev); }

 protected:
  explicit TCustomZlibStream(TStream& strm);
  void Progress() { Fire(FOnProgress, this); }
  // Moves the underlying stream back to FStrmPos when something else has moved it.
  void RestoreStreamPosition();

  TStream* FStrm;
  int64_t FStrmPos;
  TProgressEvent FOnProgress;
  z_stream FZRec{};
  std::vector<uint8_t> FBuffer;
};

class TCompressionStream : public TCustomZlibStream {
 public:
  static constexpr int64_t kTempBufferSize = 8191;

  // asZip: raw deflate (window bits -15); otherwise the zlib format.
  TCompressionStream(TCompressionLevel level, TStream& dest, bool asZip);
  ~TCompressionStream() override;

  // Writes below 8,192 bytes are gathered first; returns count.
  int64_t Write(const void* buffer, int64_t count) override;
  // Raises ECompressionError "Invalid stream operation".
  int64_t Read(void* buffer, int64_t count) override;
  // Only Seek(0, soCurrent) is allowed: it returns UncompressedSize().
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  // Compresses the gathered small writes (the compressor itself is not flushed).
  void Flush();
  // Compresses the whole content of source from its start, directly (a fresh stream's job).
  void WriteStream(TStream& source);
  // Completes the compressed data in the destination. Writing afterwards is an invalid
  // operation; a second call does nothing.
  void Finish();
  bool Finished() const { return FFinished; }

  uint32_t CRC32Val() const { return FCRC32; }
  // Uncompressed bytes consumed by the compressor so far (gathered bytes not included).
  int64_t UncompressedSize() const { return static_cast<int64_t>(FZRec.total_in); }
  // Compressed bytes produced so far (including those still in the output buffer).
  int64_t CompressedSize() const { return static_cast<int64_t>(FZRec.total_out); }
  float GetCompressionRate() const;
  float CompressionRate() const { return GetCompressionRate(); }

 protected:
  int64_t DoWrite(const void* buffer, int64_t count);

 private:
  void Check(int rc);
  void WriteOutput(int64_t count);

  uint32_t FCRC32 = 0;
  std::vector<uint8_t> FTempBuffer;
  int64_t FTempBufSz = 0;
  bool FFinished = false;
};

class TDecompressionStream : public TCustomZlibStream {
 public:
  // A zlib-format inflater reading source from its current position.
  explicit TDecompressionStream(TStream& source);
  // A raw inflater in entry mode, reading at most compressedSize bytes from source's position.
  static std::unique_ptr<TDecompressionStream> CreateZip(TStream& source, int64_t compressedSize);
  ~TDecompressionStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  // Raises EDecompressionError "Invalid stream operation".
  int64_t Write(const void* buffer, int64_t count) override;
  // From the beginning or the current position: forward skips by reading, backward restarts
  // and skips, the current position is a no-op. From the end: "Invalid stream operation".
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  // Uncompressed bytes produced so far.
  int64_t TotalOut() const { return static_cast<int64_t>(FZRec.total_out); }
  // Compressed bytes the inflater has consumed so far.
  int64_t TotalIn() const { return static_cast<int64_t>(FZRec.total_in); }
  // True once the inflater met the end of the deflate data.
  bool EndOfStream() const { return FEndOfStream; }
  bool ZipMode() const { return FZipMode; }

 private:
  TDecompressionStream(TStream& source, bool zipMode, int64_t size);
  int64_t ReadChunk(uint8_t* buffer, uint32_t count);
  void Restart();

  int64_t FStartPos;
  int64_t FSize;       // entry mode: compressed bytes still available in the source
  int64_t FTotalSize;  // entry mode: the whole compressed size
  bool FZipMode;
  bool FEndOfStream = false;
};

// Whole-buffer compression in the zlib format, the one deflater for data held whole in memory
// (PDF streams, recorded pages, small parts). Each thread keeps one compressor for each level
// (0 to 12) it asked for: setting one up costs more than compressing a typical page's content.
// The result replaces the content of out.
std::vector<uint8_t> CompressBuf(const void* in, int64_t inSize, int level = 9);
void CompressBuf(const void* in, int64_t inSize, int level, std::string& out);
void CompressBuf(const void* in, int64_t inSize, int level, TMemoryStream& out);
// The whole-buffer compressors the calling thread has set up so far.
int64_t CompressorsCreated();
// Inflates a whole zlib-format buffer. outEstimate sizes the first allocation (0: guess);
// an output that would pass maxOutSize raises EOutOfResources instead of growing further.
std::vector<uint8_t> DecompressBuf(const void* in, int64_t inSize, int64_t outEstimate,
                                   int64_t maxOutSize = int64_t{256} * 1024 * 1024);
// Inflates raw deflate data (a zip entry's) held whole in memory into exactly outSize bytes, in
// one pass of a whole-buffer inflater. False, with out's content undefined, when the data is
// damaged, ends early or would give more: the caller then reads it again through a
// TDecompressionStream, whose errors say what is wrong. Bytes after the end of the data are
// allowed, as the stream allows them.
bool InflateRawExactly(const void* in, size_t inSize, void* out, size_t outSize);

}  // namespace quarn
