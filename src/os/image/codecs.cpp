#include "os/image/codecs.h"

#include <cstring>
#include <exception>
#include <new>

#include "base/exception.h"
#include "base/file_signatures.h"
#include "base/format.h"
#include "os/image/codec_internal.h"

namespace quarn::os {

namespace detail {
void CheckImageSize(const char* format, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0)
    throw Exception(Format("%s picture has an invalid size %lld x %lld", format,
                           static_cast<long long>(width), static_cast<long long>(height)));
  if (!ImageSizeAcceptable(width, height))
    throw Exception(Format("%s picture of %lld x %lld pixels is too large", format,
                           static_cast<long long>(width), static_cast<long long>(height)));
}
}  // namespace detail

TImageFormat SniffImageFormat(std::string_view b) {
  if (HasMagic(b, QUARN_MAGIC_PNG)) return ifPNG;
  if (HasMagic(b, QUARN_MAGIC_JPG_DECODABLE)) return ifJPEG;
  if (HasMagic(b, QUARN_MAGIC_GIF87a) || HasMagic(b, QUARN_MAGIC_GIF89a)) return ifGIF;
  if (HasMagic(b, QUARN_MAGIC_TIFF_LE) || HasMagic(b, QUARN_MAGIC_TIFF_BE)) return ifTIFF;
  if (HasMagic(b, QUARN_MAGIC_BMP)) return ifBMP;
  return ifUnknown;
}

const char* ImageFormatName(TImageFormat format) {
  switch (format) {
    case ifBMP:
      return "BMP";
    case ifPNG:
      return "PNG";
    case ifJPEG:
      return "JPEG";
    case ifTIFF:
      return "TIFF";
    case ifGIF:
      return "GIF";
    default:
      return "unknown";
  }
}

template <class F>
static bool Guard(F&& body, std::string& error) {
  try {
    body();
    return true;
  } catch (const std::bad_alloc&) {
    error = "Not enough memory for the picture";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

bool DecodeImage(TImageFormat format, std::string_view bytes, TPixelBuffer& out, std::string& error) {
  if (format == ifUnknown) format = SniffImageFormat(bytes);
  TPixelBuffer temp;
  bool ok = Guard(
      [&] {
        switch (format) {
          case ifBMP:
            detail::DecodeBmp(bytes, temp);
            break;
          case ifPNG:
            detail::DecodePng(bytes, temp);
            break;
          case ifJPEG:
            detail::DecodeJpeg(bytes, temp);
            break;
          case ifTIFF:
            detail::DecodeTiff(bytes, temp);
            break;
          case ifGIF:
            detail::DecodeGif(bytes, temp);
            break;
          default:
            throw Exception("Unknown picture format");
        }
      },
      error);
  if (ok) out.Swap(temp);
  return ok;
}

bool EncodeImage(TImageFormat format, const TPixelBuffer& pixels, std::string& out, std::string& error,
                 const TEncodeOptions& options) {
  std::string result;
  bool ok = Guard(
      [&] {
        switch (format) {
          case ifBMP:
            result = detail::EncodeBmp(pixels);
            break;
          case ifPNG:
            result = detail::EncodePng(pixels);
            break;
          case ifJPEG:
            result = detail::EncodeJpeg(pixels, options.JpegQuality);
            break;
          case ifTIFF:
            result = detail::EncodeTiff(pixels);
            break;
          default:
            throw Exception(Format("Can not encode %s pictures", ImageFormatName(format)));
        }
      },
      error);
  if (ok) out.swap(result);
  return ok;
}

bool DecodeDib(std::string_view dib, TPixelBuffer& out, std::string& error) {
  TPixelBuffer temp;
  bool ok = Guard([&] { detail::DecodeDibBytes(dib, -1, temp); }, error);
  if (ok) out.Swap(temp);
  return ok;
}

}  // namespace quarn::os
