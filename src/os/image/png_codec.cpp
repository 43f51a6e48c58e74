// PNG through libpng's simplified interface, which keeps libpng's error jumps inside the library:
// failures come back as a zero result and a message, never as a jump through our frames.
#include <png.h>

#include <bit>
#include <cstring>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "os/image/codec_internal.h"

namespace quarn::os::detail {

namespace {
struct TPngImage {
  png_image Image;
  TPngImage() {
    std::memset(&Image, 0, sizeof Image);
    Image.version = PNG_IMAGE_VERSION;
  }
  ~TPngImage() { png_image_free(&Image); }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
};

// PNG_FORMAT_BGRA lays bytes out as B, G, R, A: our 0xAARRGGBB words on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "pixel words are stored little-endian");
}  // namespace

void DecodePng(std::string_view bytes, TPixelBuffer& out) {
  TPngImage png;
  if (!png_image_begin_read_from_memory(&png.Image, bytes.data(), bytes.size()))
    throw Exception(Format("Invalid PNG picture: %s", png.Image.message));
  CheckImageSize("PNG", png.Image.width, png.Image.height);
  png.Image.format = PNG_FORMAT_BGRA;
  TPixelBuffer result(int32_t(png.Image.width), int32_t(png.Image.height));
  if (!png_image_finish_read(&png.Image, nullptr, result.Data(), 0, nullptr))
    throw Exception(Format("Invalid PNG picture: %s", png.Image.message));
  out.Swap(result);
}

std::string EncodePng(const TPixelBuffer& pixels) {
  if (pixels.Empty()) throw Exception("Can not write an empty picture as PNG");
  TPngImage png;
  png.Image.width = uint32_t(pixels.Width());
  png.Image.height = uint32_t(pixels.Height());
  png.Image.format = pixels.IsOpaque() ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
  std::vector<uint8_t> packed;
  const void* source = pixels.Data();
  if (png.Image.format == PNG_FORMAT_BGR) {
    packed.reserve(size_t(pixels.Width()) * size_t(pixels.Height()) * 3);
    for (int32_t y = 0; y < pixels.Height(); ++y)
      for (int32_t x = 0; x < pixels.Width(); ++x) {
        uint32_t p = pixels.Row(y)[x];
        packed.push_back(BlueOf(p));
        packed.push_back(GreenOf(p));
        packed.push_back(RedOf(p));
      }
    source = packed.data();
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png.Image, nullptr, &size, 0, source, 0, nullptr))
    throw Exception(Format("Can not write PNG: %s", png.Image.message));
  std::string result(size, '\0');
  if (!png_image_write_to_memory(&png.Image, result.data(), &size, 0, source, 0, nullptr))
    throw Exception(Format("Can not write PNG: %s", png.Image.message));
  result.resize(size);
  return result;
}

}  // namespace quarn::os::detail
