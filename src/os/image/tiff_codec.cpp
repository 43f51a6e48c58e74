// TIFF through libtiff over an in-memory client stream. libtiff reports errors through handlers that
// return; ours are per file (no process-wide handler is touched) and keep the first message.
#include "os/image/tiff_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "os/image/codec_internal.h"

namespace quarn::os::detail {

namespace {

// The stream behind one TIFF handle, passed to every callback. A non-null Out selects writing, and
// the string's own length is then the file size; otherwise Data and Size describe the caller's
// bytes, which are not copied. libtiff keeps the pointer to this struct, so it must outlive the
// handle.
struct TTiffMemory {
  const uint8_t* Data = nullptr;  // reading
  std::string* Out = nullptr;     // writing
  uint64_t Size = 0;
  uint64_t Pos = 0;
  std::string Error;
};

tmsize_t TiffRead(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<TTiffMemory*>(h);
  uint64_t size = m->Out ? m->Out->size() : m->Size;
  // Pos may lie past the end after a seek; returning here keeps size - Pos below from wrapping
  // around. Near the end the read is short: size 100, Pos 90 and n 20 give 10 bytes.
  if (n <= 0 || m->Pos >= size) return 0;
  uint64_t count = std::min<uint64_t>(uint64_t(n), size - m->Pos);
  std::memcpy(buf, (m->Out ? reinterpret_cast<const uint8_t*>(m->Out->data()) : m->Data) + m->Pos,
              size_t(count));
  m->Pos += count;
  return tmsize_t(count);
}

tmsize_t TiffWrite(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<TTiffMemory*>(h);
  if (!m->Out || n < 0) return -1;
  // Grows the string only when the write passes its end, filling any gap left by a seek with
  // zeros. A write further back, as when libtiff patches an offset, overwrites in place and keeps
  // the length.
  if (m->Out->size() < m->Pos + uint64_t(n)) m->Out->resize(size_t(m->Pos + uint64_t(n)));
  std::memcpy(m->Out->data() + m->Pos, buf, size_t(n));
  m->Pos += uint64_t(n);
  return n;
}

toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<TTiffMemory*>(h);
  uint64_t size = m->Out ? m->Out->size() : m->Size;
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->Pos) : int64_t(size);
  // toff_t is unsigned, so the cast brings back negative offsets: from Pos 10, an offset of -4
  // gives 6. A result before the start is refused with Pos unchanged, while one past the end is
  // allowed.
  int64_t pos = base + int64_t(off);
  if (pos < 0) return toff_t(-1);
  m->Pos = uint64_t(pos);
  return toff_t(pos);
}

// Nothing to release: the bytes belong to whoever opened the stream.
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) {
  auto* m = static_cast<TTiffMemory*>(h);
  return m->Out ? m->Out->size() : m->Size;
}
// Zero means the stream can not be mapped, so libtiff uses TiffRead.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

// Keeps the first message, since later ones are often just its consequences. A non-empty Error
// also serves as the failure flag that DecodeTiff and EncodeTiff test at their end.
int TiffOnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* m = static_cast<TTiffMemory*>(user);
  if (m->Error.empty()) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    m->Error = module ? std::string(module) + ": " + buf : std::string(buf);
  }
  return 1;  // handled: the process-wide handler stays silent
}

// Warnings leave Error alone, so they do not make a picture fail.
int TiffOnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TTiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TTiffPtr = std::unique_ptr<TIFF, TTiffCloser>;

struct TOptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Returns null when libtiff refuses the stream, with any reason in mem.Error. The options are
// needed only during the open call and are freed on return. The "m" in the callers' modes turns
// off memory mapping.
TTiffPtr OpenTiff(TTiffMemory& mem, const char* mode) {
  std::unique_ptr<TIFFOpenOptions, TOptionsFree> opts(TIFFOpenOptionsAlloc());
  // Caps one libtiff allocation at the largest pixel buffer, 2^26 x 4 bytes, plus 1 MiB: 257 MiB
  // in all.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), tmsize_t(kMaxImagePixels) * 4 + 1024 * 1024);
  TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), TiffOnError, &mem);
  TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), TiffOnWarning, &mem);
  return TTiffPtr(TIFFClientOpenExt("memory", mode, &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                    TiffMap, TiffUnmap, opts.get()));
}

// Prefers libtiff's own message; what is used only when none was recorded.
[[noreturn]] void Fail(const TTiffMemory& mem, const char* what) {
  throw Exception(Format("Invalid TIFF picture: %s", mem.Error.empty() ? what : mem.Error.c_str()));
}

}  // namespace

void DecodeTiff(std::string_view bytes, TPixelBuffer& out) {
  // Declared before tif so that it is destroyed after it, as closing may still call back into it.
  TTiffMemory mem;
  mem.Data = reinterpret_cast<const uint8_t*>(bytes.data());
  mem.Size = bytes.size();
  TTiffPtr tif = OpenTiff(mem, "rm");
  if (!tif) Fail(mem, "not a TIFF file");
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
    Fail(mem, "the picture size is missing");
  CheckImageSize("TIFF", width, height);

  // A missing photometric tag leaves 0 here, which is not PHOTOMETRIC_RGB, so such a file takes
  // the general reader.
  uint16_t photometric = 0, bits = 0, samples = 0, planar = 0, orientation = ORIENTATION_TOPLEFT;
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  // Associated alpha means the colours are premultiplied. Those files must not be read directly,
  // because the division that undoes it is in the general branch.
  bool associated = extraCount > 0 && extra && extra[0] == EXTRASAMPLE_ASSOCALPHA;

  TPixelBuffer result{int32_t(width), int32_t(height)};
  // Plain 8-bit RGB(A) strips are read directly, which keeps unassociated alpha exact; everything
  // else goes through libtiff's general RGBA reader.
  if (photometric == PHOTOMETRIC_RGB && bits == 8 && (samples == 3 || samples == 4) &&
      planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(tif.get()) &&
      !associated) {
    tmsize_t lineSize = TIFFScanlineSize(tif.get());
    // The loop below reads width x samples bytes from each line, so a shorter line would be
    // overrun: 100 pixels of 3 samples need 300 bytes.
    if (lineSize < tmsize_t(width) * samples) Fail(mem, "bad scan line size");
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));
    for (uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0) Fail(mem, "the pixels are truncated");
      uint32_t* row = result.Row(int32_t(y));
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* s = line.data() + size_t(x) * samples;
        row[x] = MakeArgb(samples == 4 ? s[3] : 0xFF, s[0], s[1], s[2]);
      }
    }
  } else {
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif.get(), why)) Fail(mem, why);
    // The reader's raster is width x height words without padding, just like the buffer, so it is
    // filled in place. Top-left orientation puts the top row first, and the final 1 makes the
    // reader stop at an error.
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, result.Data(), ORIENTATION_TOPLEFT, 1))
      Fail(mem, "the pixels can not be read");
    bool hasAlpha = extraCount > 0;
    for (int32_t y = 0; y < result.Height(); ++y) {
      uint32_t* row = result.Row(y);
      for (int32_t x = 0; x < result.Width(); ++x) {
        // libtiff packs red in the lowest byte and blue in the third, so the two change places:
        // 0xFF0000C8 becomes 0xFFC80000.
        uint32_t abgr = row[x];
        uint8_t r = uint8_t(TIFFGetR(abgr)), g = uint8_t(TIFFGetG(abgr)), b = uint8_t(TIFFGetB(abgr));
        uint8_t a = uint8_t(TIFFGetA(abgr));
        // Alpha 0 would divide by zero, and 255 changes nothing. Otherwise the colour is divided
        // by alpha with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199. The cap at 255
        // catches a colour above its alpha, where 130 at 128 would give 259.
        if (hasAlpha && a != 0 && a != 0xFF) {  // the general reader premultiplies
          r = uint8_t(std::min(255, (r * 255 + a / 2) / a));
          g = uint8_t(std::min(255, (g * 255 + a / 2) / a));
          b = uint8_t(std::min(255, (b * 255 + a / 2) / a));
        }
        row[x] = MakeArgb(a, r, g, b);
      }
    }
  }
  // An error can be recorded although the calls above succeeded, and it still rejects the picture.
  // Since out is swapped only after this, a failed decode leaves it untouched.
  if (!mem.Error.empty()) Fail(mem, "");
  out.Swap(result);
}

std::string EncodeTiff(const TPixelBuffer& pixels) {
  if (pixels.Empty()) throw Exception("Can not write an empty picture as TIFF");
  std::string data;
  TTiffMemory mem;
  mem.Out = &data;
  {
    TTiffPtr tif = OpenTiff(mem, "wm");
    if (!tif) throw Exception("Can not write TIFF");
    bool alpha = !pixels.IsOpaque();
    // An opaque picture drops its alpha sample, and the decoder puts 0xFF back.
    uint16_t samples = alpha ? 4 : 3;
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, uint32_t(pixels.Width()));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, uint32_t(pixels.Height()));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
    if (alpha) {
      // The buffer's colours are not premultiplied, and this tag says so. It also lets DecodeTiff
      // read the samples directly, so partly transparent colours come back exact.
      uint16_t kind = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, uint16_t(1), &kind);
    }
    // The default is worked out from the scan line size, so the width, bits and samples must be
    // set before this.
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
    std::vector<uint8_t> line(size_t(pixels.Width()) * samples);
    for (int32_t y = 0; y < pixels.Height(); ++y) {
      const uint32_t* row = pixels.Row(y);
      for (int32_t x = 0; x < pixels.Width(); ++x) {
        uint8_t* d = line.data() + size_t(x) * samples;
        d[0] = RedOf(row[x]);
        d[1] = GreenOf(row[x]);
        d[2] = BlueOf(row[x]);
        if (alpha) d[3] = AlphaOf(row[x]);
      }
      if (TIFFWriteScanline(tif.get(), line.data(), uint32_t(y), 0) < 0)
        throw Exception(Format("Can not write TIFF: %s", mem.Error.c_str()));
    }
  }  // closing flushes the directory
  // TIFFClose returns no result, so a failure while it writes the last data shows only here. The
  // check and the return must therefore follow the block that closes the file.
  if (!mem.Error.empty()) throw Exception(Format("Can not write TIFF: %s", mem.Error.c_str()));
  return data;
}

}  // namespace quarn::os::detail
