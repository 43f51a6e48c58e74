/*
 * Moves data through deflate in two ways: stream adaptors over zlib that work block by block, and
 * whole-buffer routines over libdeflate or zlib. Each adaptor keeps compressed bytes in FBuffer
 * and its place in the underlying stream in FStrmPos. Written bytes are gathered or go straight to
 * deflate, and full output blocks go to the destination; Finish must come last to drain the
 * compressor. Reading refills FBuffer, inflates into the caller's memory and stops at the end of
 * the deflate data. Seeking backwards means inflating again from the start.
 */
#include "package/deflate_streams.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "package/crc32.h"

namespace quarn {

namespace {

const char* const kInvalidOp = "Invalid stream operation";
const char* const kDecompressError = "ZLib decompress error";

// zlib's calls take 32-bit counts: larger blocks are fed in pieces of this size.
constexpr int64_t kMaxZlibChunk = int64_t{1} << 30;

// calloc returns null when memory runs out or items * size overflows, and zlib reports that as an
// error code. Memory from here must go back through ZFree.
voidpf ZAlloc(voidpf /*opaque*/, uInt items, uInt size) { return std::calloc(items, size); }
void ZFree(voidpf /*opaque*/, voidpf address) { std::free(address); }

void InitZRec(z_stream& z) {
  std::memset(&z, 0, sizeof z);
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  z.opaque = nullptr;
}

int ZlibLevel(TCompressionLevel level) {
  switch (level) {
    case clNone:
      return 0;
    case clFastest:
      return 1;
    case clMax:
      return 9;
    case clDefault:
    default:
      return Z_DEFAULT_COMPRESSION;
  }
}

std::string ZlibMessage(const char* what, int rc, const z_stream& z) {
  std::string m = what;
  m += " (";
  // zlib leaves msg null for some failures; zError then supplies the general text for the code.
  m += z.msg ? z.msg : zError(rc);
  m += ")";
  return m;
}

}  // namespace

// --- TCustomZlibStream -------------------------------------------------------------------------

TCustomZlibStream::TCustomZlibStream(TStream& strm)
    : FStrm(&strm), FStrmPos(strm.Position()), FBuffer(static_cast<size_t>(kBufferSize)) {
  InitZRec(FZRec);
}

void TCustomZlibStream::RestoreStreamPosition() {
  // The comparison spares the stream a seek when nothing else has moved it.
  if (FStrm->Position() != FStrmPos) FStrm->SetPosition(FStrmPos);
}

// --- TCompressionStream ------------------------------------------------------------------------

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest, bool asZip)
    : TCustomZlibStream(dest), FTempBuffer(static_cast<size_t>(kTempBufferSize)) {
  FZRec.next_out = FBuffer.data();
  FZRec.avail_out = static_cast<uInt>(kBufferSize);
  int rc = asZip ? deflateInit2(&FZRec, ZlibLevel(level), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
                 : deflateInit(&FZRec, ZlibLevel(level));
  if (rc != Z_OK) throw ECompressionError(ZlibMessage("ZLib compress error", rc, FZRec));
}

// deflateEnd reports an error when unfinished data is dropped; that is expected here, so the
// result is ignored.
TCompressionStream::~TCompressionStream() { deflateEnd(&FZRec); }

void TCompressionStream::Check(int rc) {
  if (rc < 0) throw ECompressionError(ZlibMessage("ZLib compress error", rc, FZRec));
}

void TCompressionStream::WriteOutput(int64_t count) {
  // If this write throws, avail_out stays 0, and the next deflate call fails with Z_BUF_ERROR
  // instead of overwriting the block that was not delivered.
  if (count > 0) FStrm->WriteBuffer(FBuffer.data(), count);
  FZRec.next_out = FBuffer.data();
  FZRec.avail_out = static_cast<uInt>(kBufferSize);
  FStrmPos = FStrm->Position();
}

int64_t TCompressionStream::DoWrite(const void* buffer, int64_t count) {
  if (FFinished) throw ECompressionError(kInvalidOp);
  const auto* p = static_cast<const uint8_t*>(buffer);
  int64_t left = count;
  RestoreStreamPosition();
  while (left > 0) {
    uInt piece = static_cast<uInt>(std::min(left, kMaxZlibChunk));
    FZRec.next_in = const_cast<Bytef*>(p);
    FZRec.avail_in = piece;
    // deflate may take all the input and produce little or nothing yet. Output that does not fill
    // FBuffer stays there for the next call or for Finish.
    while (FZRec.avail_in > 0) {
      Check(deflate(&FZRec, Z_NO_FLUSH));
      if (FZRec.avail_out == 0) {
        WriteOutput(kBufferSize);
        Progress();
      }
    }
    // The checksum covers uncompressed bytes and advances once the compressor has taken the piece,
    // so gathered bytes are missing from it until they are flushed.
    FCRC32 = UpdateCrc32(FCRC32, p, piece);
    p += piece;
    left -= piece;
  }
  // The caller's buffer may be gone after the return, so no pointer to it is kept.
  FZRec.next_in = nullptr;
  return count;
}

int64_t TCompressionStream::Write(const void* buffer, int64_t count) {
  if (FFinished) throw ECompressionError(kInvalidOp);
  if (count <= 0) return 0;
  // The gathering buffer holds 8,191 bytes. With 8,000 waiting, 191 more still fit; 192 more do
  // not, so the 8,000 are compressed and the 192 start a new batch. A write of 8,192 or more
  // flushes what is waiting, to keep the byte order, and bypasses the buffer.
  if (count < kTempBufferSize + 1) {
    if (FTempBufSz + count < kTempBufferSize + 1) {
      std::memcpy(FTempBuffer.data() + FTempBufSz, buffer, static_cast<size_t>(count));
      FTempBufSz += count;
    } else {
      DoWrite(FTempBuffer.data(), FTempBufSz);
      std::memcpy(FTempBuffer.data(), buffer, static_cast<size_t>(count));
      FTempBufSz = count;
    }
  } else {
    Flush();
    DoWrite(buffer, count);
  }
  return count;
}

void TCompressionStream::Flush() {
  if (FTempBufSz > 0) {
    // Empty the buffer first: should the compressor fail, the bytes are not fed twice.
    int64_t n = FTempBufSz;
    FTempBufSz = 0;
    DoWrite(FTempBuffer.data(), n);
  }
}

// Bypasses the gathering buffer, so nothing may be waiting in it: such bytes would end up behind
// those of source.
void TCompressionStream::WriteStream(TStream& source) {
  source.SetPosition(0);
  std::vector<uint8_t> buf(static_cast<size_t>(kBufferSize));
  while (true) {
    int64_t n = source.Read(buf.data(), kBufferSize);
    // A source that delivers less than its size ends the copy here.
    if (n <= 0) break;
    DoWrite(buf.data(), n);
  }
}

void TCompressionStream::Finish() {
  if (FFinished) return;
  Flush();
  FZRec.next_in = nullptr;
  FZRec.avail_in = 0;
  RestoreStreamPosition();
  while (true) {
    // Z_OK with a full buffer means more is to come. If 150,000 bytes are due, counting those
    // already in FBuffer, two full blocks of 65,536 are written here and the last 18,928 after the
    // loop.
    int rc = deflate(&FZRec, Z_FINISH);
    Check(rc);
    if (rc == Z_STREAM_END) break;
    if (FZRec.avail_out != 0) {
      // Z_OK with room left cannot happen while finishing; Z_BUF_ERROR would loop for ever.
      throw ECompressionError(ZlibMessage("ZLib compress error", Z_BUF_ERROR, FZRec));
    }
    WriteOutput(kBufferSize);
  }
  WriteOutput(kBufferSize - FZRec.avail_out);
  // Set after the last write has succeeded, so a Finish that threw does not count as finished.
  FFinished = true;
}

int64_t TCompressionStream::Read(void*, int64_t) { throw ECompressionError(kInvalidOp); }

int64_t TCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == soCurrent) return UncompressedSize();
  throw ECompressionError(kInvalidOp);
}

float TCompressionStream::GetCompressionRate() const {
  // Avoids dividing by zero before any input. 1,000 bytes in and 250 out give 75; data that grew
  // gives a negative rate.
  if (FZRec.total_in == 0) return 0.0f;
  return static_cast<float>(
      (1.0 - static_cast<double>(FZRec.total_out) / static_cast<double>(FZRec.total_in)) * 100.0);
}

// --- TDecompressionStream ----------------------------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream& source) : TDecompressionStream(source, false, -1) {}

TDecompressionStream::TDecompressionStream(TStream& source, bool zipMode, int64_t size)
    : TCustomZlibStream(source), FStartPos(FStrmPos), FSize(size), FTotalSize(size), FZipMode(zipMode) {
  // An empty input makes the first ReadChunk fill FBuffer from the source.
  FZRec.next_in = FBuffer.data();
  FZRec.avail_in = 0;
  int rc = zipMode ? inflateInit2(&FZRec, -15) : inflateInit(&FZRec);
  if (rc != Z_OK) throw EDecompressionError(kDecompressError);
}

std::unique_ptr<TDecompressionStream> TDecompressionStream::CreateZip(TStream& source,
                                                                      int64_t compressedSize) {
  // A negative size becomes 0, and reads then return 0 bytes.
  return std::unique_ptr<TDecompressionStream>(
      new TDecompressionStream(source, true, std::max<int64_t>(compressedSize, 0)));
}

TDecompressionStream::~TDecompressionStream() {
  // Leave the source right after the compressed bytes the inflater used.
  if (FZRec.avail_in > 0) {
    try {
      // FStrmPos lies behind the last block read, of which avail_in bytes are unused. After 65,536
      // bytes read from position 100 with 536 left over, the source goes to 65,636 - 536 = 65,100.
      FStrm->SetPosition(FStrmPos - FZRec.avail_in);
    } catch (...) {
      // Releasing must not throw; the source position is then simply where reading stopped.
    }
  }
  inflateEnd(&FZRec);
}

int64_t TDecompressionStream::ReadChunk(uint8_t* buffer, uint32_t count) {
  FZRec.next_out = buffer;
  FZRec.avail_out = count;
  bool moved = false;
  while (FZRec.avail_out > 0 && !FEndOfStream) {
    if (FZRec.avail_in == 0) {
      int64_t want = kBufferSize;
      // Capping the read at the entry's remaining bytes keeps the inflater out of whatever follows
      // the entry in the source.
      if (FZipMode) want = std::min(want, FSize);
      if (want <= 0) break;
      // One restore per call is enough for the refills, since further reads carry on from where
      // the previous one stopped.
      if (!moved) {
        RestoreStreamPosition();
        moved = true;
      }
      int64_t got = FStrm->Read(FBuffer.data(), want);
      // A source that runs dry is no error here: the caller gets a short count.
      if (got <= 0) break;
      if (FZipMode) FSize -= got;
      FStrmPos += got;
      FZRec.next_in = FBuffer.data();
      FZRec.avail_in = static_cast<uInt>(got);
      Progress();
    }
    uInt inBefore = FZRec.avail_in, outBefore = FZRec.avail_out;
    int rc = inflate(&FZRec, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      // Bytes after the end of the deflate data are not ours: the read ends here.
      FEndOfStream = true;
      break;
    }
    // Z_NEED_DICT is positive, so the test for negative codes would miss it; no preset dictionary
    // is supported.
    if (rc < 0 || rc == Z_NEED_DICT) throw EDecompressionError(kDecompressError);
    if (FZRec.avail_in == inBefore && FZRec.avail_out == outBefore)
      throw EDecompressionError(kDecompressError);  // no progress: corrupt data
  }
  return static_cast<int64_t>(count - FZRec.avail_out);
}

int64_t TDecompressionStream::Read(void* buffer, int64_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    uint32_t piece = static_cast<uint32_t>(std::min(count - done, kMaxZlibChunk));
    int64_t n = ReadChunk(p + done, piece);
    done += n;
    // A short piece means the end of the deflate data or of the source, so asking again would be
    // pointless.
    if (n < piece) break;
  }
  return done;
}

int64_t TDecompressionStream::Write(const void*, int64_t) { throw EDecompressionError(kInvalidOp); }

void TDecompressionStream::Restart() {
  // The reset clears total_in and total_out but keeps the format chosen at construction. Buffered
  // input belongs to a later position and is dropped; the source itself is moved by the next
  // ReadChunk.
  if (inflateReset(&FZRec) != Z_OK) throw EDecompressionError(kDecompressError);
  FZRec.next_in = FBuffer.data();
  FZRec.avail_in = 0;
  FStrmPos = FStartPos;
  FSize = FTotalSize;
  FEndOfStream = false;
}

int64_t TDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target;
  if (origin == soBeginning)
    target = offset;
  else if (origin == soCurrent)
    target = TotalOut() + offset;
  else
    throw EDecompressionError(kInvalidOp);
  if (target < 0) throw EDecompressionError(kInvalidOp);
  if (target == TotalOut()) return target;
  // With 1,000 bytes produced, Seek(-400, soCurrent) aims at 600: the restart sets TotalOut() to 0
  // and 600 bytes are inflated and discarded. The distance must therefore be computed after this
  // line.
  if (target < TotalOut()) Restart();
  std::vector<uint8_t> skip(8192);
  int64_t left = target - TotalOut();
  while (left > 0) {
    int64_t n = std::min<int64_t>(left, static_cast<int64_t>(skip.size()));
    ReadBuffer(skip.data(), n);
    left -= n;
  }
  return TotalOut();
}

// --- Buffer routines ---------------------------------------------------------------------------

namespace {

thread_local int64_t GCompressorsCreated = 0;

// The calling thread's compressor for a level, set up on first use and kept until the thread ends.
libdeflate_compressor* ThreadCompressor(int level) {
  struct TFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  // The level is the index, 0 to 12. A libdeflate compressor must not be used by two threads at
  // once; one set per thread needs no lock.
  thread_local std::array<std::unique_ptr<libdeflate_compressor, TFree>, 13> compressors;
  if (level < 0 || level >= static_cast<int>(compressors.size())) throw ECompressionError(kInvalidOp);
  auto& c = compressors[static_cast<size_t>(level)];
  if (!c) {
    c.reset(libdeflate_alloc_compressor(level));
    if (!c) throw ECompressionError("ZLib compress error");
    ++GCompressorsCreated;
  }
  return c.get();
}

// Compresses into out, which resize(n) and data() give room to; out ends at the compressed size.
template <class TOut>
void CompressInto(const void* in, int64_t inSize, int level, TOut& out, void (*resize)(TOut&, size_t),
                  uint8_t* (*data)(TOut&)) {
  if (inSize < 0) throw ECompressionError(kInvalidOp);
  libdeflate_compressor* c = ThreadCompressor(level);
  const size_t size = static_cast<size_t>(inSize);
  // The bound is the worst case for this size, so a single call suffices and out is cut to the
  // real length afterwards.
  const size_t bound = libdeflate_zlib_compress_bound(c, size);
  resize(out, bound);
  // data(out) is asked for after the resize because growing can move the storage. For the same
  // reason in must not point into out.
  const size_t n = libdeflate_zlib_compress(c, in, size, data(out), bound);
  if (n == 0) throw ECompressionError("ZLib compress error");  // cannot happen within the bound
  resize(out, n);
}

}  // namespace

std::vector<uint8_t> CompressBuf(const void* in, int64_t inSize, int level) {
  std::vector<uint8_t> out;
  CompressInto<std::vector<uint8_t>>(
      in, inSize, level, out, [](std::vector<uint8_t>& o, size_t n) { o.resize(n); },
      [](std::vector<uint8_t>& o) { return o.data(); });
  return out;
}

void CompressBuf(const void* in, int64_t inSize, int level, std::string& out) {
  CompressInto<std::string>(
      in, inSize, level, out, [](std::string& o, size_t n) { o.resize(n); },
      [](std::string& o) { return reinterpret_cast<uint8_t*>(o.data()); });
}

void CompressBuf(const void* in, int64_t inSize, int level, TMemoryStream& out) {
  CompressInto<TMemoryStream>(
      in, inSize, level, out, [](TMemoryStream& o, size_t n) { o.SetSize(static_cast<int64_t>(n)); },
      [](TMemoryStream& o) { return static_cast<uint8_t*>(o.Memory()); });
}

int64_t CompressorsCreated() { return GCompressorsCreated; }

bool InflateRawExactly(const void* in, size_t inSize, void* out, size_t outSize) {
  struct TFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  thread_local std::unique_ptr<libdeflate_decompressor, TFree> inflater;
  // Kept for the thread's later calls. If it cannot be allocated the answer is false, which sends
  // the caller to the stream route.
  if (!inflater) inflater.reset(libdeflate_alloc_decompressor());
  if (!inflater) return false;
  size_t used = 0, produced = 0;
  // With the produced count asked for, success means the data's last block ended within outSize
  // bytes; more output than that is LIBDEFLATE_INSUFFICIENT_SPACE.
  const libdeflate_result r =
      libdeflate_deflate_decompress_ex(inflater.get(), in, inSize, out, outSize, &used, &produced);
  // used is not compared with inSize, which is what lets trailing bytes pass.
  return r == LIBDEFLATE_SUCCESS && produced == outSize;
}

std::vector<uint8_t> DecompressBuf(const void* in, int64_t inSize, int64_t outEstimate, int64_t maxOutSize) {
  // The whole input is handed over in one 32-bit count, hence the upper limit.
  if (inSize < 0 || inSize > kMaxZlibChunk) throw EDecompressionError(kInvalidOp);
  // The growth step is the input size rounded up to a multiple of 256: 1,000 bytes give 1,024, and
  // empty input gives 256. Without an estimate it is also the first allocation, subject to
  // maxOutSize.
  int64_t delta = (inSize + 255) / 256 * 256;
  if (delta == 0) delta = 256;
  int64_t first = outEstimate > 0 ? outEstimate : delta;
  first = std::min(first, std::max<int64_t>(maxOutSize, 1));
  std::vector<uint8_t> out(static_cast<size_t>(first));
  z_stream z;
  InitZRec(z);
  if (inflateInit(&z) != Z_OK) throw EDecompressionError(kDecompressError);
  z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(in));
  z.avail_in = static_cast<uInt>(inSize);
  try {
    while (true) {
      // Recomputed in each round because resize can move the storage; total_out is the offset of
      // the next byte.
      z.next_out = out.data() + z.total_out;
      z.avail_out =
          static_cast<uInt>(std::min<int64_t>(static_cast<int64_t>(out.size() - z.total_out), kMaxZlibChunk));
      int rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) break;
      // Z_BUF_ERROR passes because it can simply mean that the output is full. The next test tells
      // the cases apart: room left over means the input ran out.
      if (rc == Z_NEED_DICT || (rc < 0 && rc != Z_BUF_ERROR)) throw EDecompressionError(kDecompressError);
      if (z.avail_out != 0) throw EDecompressionError(kDecompressError);  // the data ended early
      if (static_cast<int64_t>(out.size()) >= maxOutSize)
        throw EOutOfResources("Decompressed data exceeds the size limit");
      out.resize(
          static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(out.size()) + delta, maxOutSize)));
    }
  } catch (...) {
    // Also reached when resize throws, so the inflater's memory is released on that path too.
    inflateEnd(&z);
    throw;
  }
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

}  // namespace quarn
