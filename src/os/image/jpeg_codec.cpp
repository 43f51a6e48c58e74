// JPEG through libjpeg(-turbo).
//
// libjpeg reports errors by calling error_exit, which must not return; ours jumps back with longjmp.
// So that the jump never crosses a C++ object, every call into the library happens inside small
// phase functions whose frames hold only plain data; the C++ code around them owns the buffers and
// the clean-up.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "base/exception.h"
#include "base/format.h"
#include "os/image/codec_internal.h"

namespace quarn::os::detail {

namespace {

// A picture needing more than this many scans is a decoding bomb, not a photograph.
constexpr int kMaxJpegScans = 1000;
constexpr long kMaxJpegWorkMemory = 512L * 1024 * 1024;

struct TJpegError {
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  int Scans;
};

void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<TJpegError*>(info->err);
  (*info->err->format_message)(info, err->Message);
  std::longjmp(err->Jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
  auto* err = reinterpret_cast<TJpegError*>(info->err);
  int code = info->err->msg_code;
  if (level < 0 && code == JWRN_JPEG_EOF) {
    // The library would pad the missing data with grey and carry on; a cut-off file is refused.
    std::snprintf(err->Message, sizeof err->Message, "Premature end of JPEG file");
    std::longjmp(err->Jump, 1);
  }
  if (code == JTRC_SOS && ++err->Scans > kMaxJpegScans) {
    std::snprintf(err->Message, sizeof err->Message, "Too many scans in JPEG file");
    std::longjmp(err->Jump, 1);
  }
}

void OnJpegOutput(j_common_ptr) {}

void InitError(TJpegError& err) {
  jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = OnJpegError;
  err.Mgr.emit_message = OnJpegMessage;
  err.Mgr.output_message = OnJpegOutput;
  err.Message[0] = 0;
  err.Scans = 0;
}

struct TJpegDecode {
  jpeg_decompress_struct Info;
  TJpegError Err;
  bool Created = false;
  ~TJpegDecode() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
};

// --- phase functions: plain-data frames only ---------------------------------------------------

bool PhaseReadHeader(TJpegDecode* d, const unsigned char* data, unsigned long size) {
  if (setjmp(d->Err.Jump)) return false;
  d->Info.err = &d->Err.Mgr;
  jpeg_create_decompress(&d->Info);
  d->Created = true;
  d->Info.mem->max_memory_to_use = kMaxJpegWorkMemory;
  jpeg_mem_src(&d->Info, data, size);
  jpeg_read_header(&d->Info, TRUE);
  return true;
}

bool PhaseStart(TJpegDecode* d, J_COLOR_SPACE space) {
  if (setjmp(d->Err.Jump)) return false;
  d->Info.out_color_space = space;
  jpeg_start_decompress(&d->Info);
  return true;
}

bool PhaseReadRows(TJpegDecode* d, unsigned char* rowBuffer, uint32_t* dest, int cmyk, int inverted) {
  if (setjmp(d->Err.Jump)) return false;
  unsigned width = d->Info.output_width;
  while (d->Info.output_scanline < d->Info.output_height) {
    unsigned y = d->Info.output_scanline;
    JSAMPROW row = cmyk ? rowBuffer : reinterpret_cast<JSAMPROW>(dest + size_t(y) * width);
    if (jpeg_read_scanlines(&d->Info, &row, 1) != 1) {
      std::snprintf(d->Err.Message, sizeof d->Err.Message, "Premature end of JPEG file");
      return false;
    }
    if (cmyk) {
      uint32_t* out = dest + size_t(y) * width;
      for (unsigned x = 0; x < width; ++x) {
        unsigned c = rowBuffer[4 * x], m = rowBuffer[4 * x + 1], ye = rowBuffer[4 * x + 2],
                 k = rowBuffer[4 * x + 3];
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          ye = 255 - ye;
          k = 255 - k;
        }
        out[x] = MakeArgb(0xFF, uint8_t(c * k / 255), uint8_t(m * k / 255), uint8_t(ye * k / 255));
      }
    }
  }
  return true;
}

struct TJpegEncode {
  jpeg_compress_struct Info;
  TJpegError Err;
  bool Created = false;
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  ~TJpegEncode() {
    if (Created) jpeg_destroy_compress(&Info);
    std::free(Buffer);
  }
};

bool PhaseEncode(TJpegEncode* e, const uint32_t* pixels, int width, int height, int quality) {
  if (setjmp(e->Err.Jump)) return false;
  e->Info.err = &e->Err.Mgr;
  jpeg_create_compress(&e->Info);
  e->Created = true;
  jpeg_mem_dest(&e->Info, &e->Buffer, &e->Size);
  e->Info.image_width = JDIMENSION(width);
  e->Info.image_height = JDIMENSION(height);
  e->Info.input_components = 4;
  e->Info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&e->Info);
  jpeg_set_quality(&e->Info, quality, TRUE);
  jpeg_start_compress(&e->Info, TRUE);
  while (e->Info.next_scanline < e->Info.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(
        const_cast<uint32_t*>(pixels + size_t(e->Info.next_scanline) * size_t(width)));
    jpeg_write_scanlines(&e->Info, &row, 1);
  }
  jpeg_finish_compress(&e->Info);
  return true;
}

}  // namespace

void DecodeJpeg(std::string_view bytes, TPixelBuffer& out) {
  auto d = std::make_unique<TJpegDecode>();
  InitError(d->Err);
  auto fail = [&] { throw Exception(Format("Invalid JPEG picture: %s", d->Err.Message)); };
  if (bytes.empty()) throw Exception("Invalid JPEG picture: the data is empty");
  if (!PhaseReadHeader(d.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned long>(bytes.size())))
    fail();
  CheckImageSize("JPEG", d->Info.image_width, d->Info.image_height);
  bool cmyk = d->Info.jpeg_color_space == JCS_CMYK || d->Info.jpeg_color_space == JCS_YCCK;
  if (!PhaseStart(d.get(), cmyk ? JCS_CMYK : JCS_EXT_BGRA)) fail();
  TPixelBuffer result(int32_t(d->Info.output_width), int32_t(d->Info.output_height));
  std::vector<unsigned char> rowBuffer(cmyk ? size_t(d->Info.output_width) * 4 : 0);
  if (!PhaseReadRows(d.get(), rowBuffer.data(), result.Data(), cmyk, d->Info.saw_Adobe_marker)) fail();
  out.Swap(result);
}

std::string EncodeJpeg(const TPixelBuffer& pixels, int quality) {
  if (pixels.Empty()) throw Exception("Can not write an empty picture as JPEG");
  auto e = std::make_unique<TJpegEncode>();
  InitError(e->Err);
  if (!PhaseEncode(e.get(), pixels.Data(), pixels.Width(), pixels.Height(), std::clamp(quality, 1, 100)))
    throw Exception(Format("Can not write JPEG: %s", e->Err.Message));
  return std::string(reinterpret_cast<const char*>(e->Buffer), e->Size);
}

}  // namespace quarn::os::detail
