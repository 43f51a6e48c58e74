// Feeds arbitrary bytes to every picture decoder; the first byte picks the format.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/image/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace quarn::os;
  static constexpr TImageFormat kFormats[] = {ifUnknown, ifBMP, ifPNG, ifJPEG, ifTIFF, ifGIF};
  TImageFormat format = kFormats[data[0] % 6];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  TPixelBuffer pixels(1, 1, 0xFF000000u);
  std::string error;
  if (!DecodeImage(format, bytes, pixels, error) && !(pixels.Width() == 1 && pixels.Height() == 1))
    __builtin_trap();
  DecodeDib(bytes, pixels, error);
  DibFilePixelOffset(bytes);
  return 0;
}
