/*
 * Holds a picture as one vector of width x height words, and changes size by building the new
 * pixels aside and swapping them in. A size is checked before its memory is taken, so a refused
 * size or a failed allocation leaves the old picture as it was. Pixel and SetPixel check x
 * themselves and leave y to Row.
 */
#include "os/image/pixel_buffer.h"

#include <algorithm>
#include <utility>

#include "base/exception.h"
#include "base/format.h"

namespace quarn::os {

bool ImageSizeAcceptable(int64_t width, int64_t height) {
  if (width < 0 || height < 0) return false;
  if (width > kMaxImageDimension || height > kMaxImageDimension) return false;
  // With both sides at most 65535 the product fits easily in 64 bits. 8192 x 8192 is exactly the
  // limit and passes; 65535 x 1025 does not, though each side does.
  return width * height <= kMaxImagePixels;
}

TPixelBuffer::TPixelBuffer(int32_t width, int32_t height, uint32_t fill) { SetSize(width, height, fill); }

static void CheckSize(int32_t width, int32_t height) {
  // Tested first because ImageSizeAcceptable refuses negative sizes too, which would then raise
  // the wrong exception.
  if (width < 0 || height < 0) throw EArgumentError(Format("Invalid picture size %d x %d", width, height));
  if (!ImageSizeAcceptable(width, height))
    throw EOutOfResources(Format("Picture size %d x %d is too large", width, height));
}

void TPixelBuffer::SetSize(int32_t width, int32_t height, uint32_t fill) {
  CheckSize(width, height);
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), fill);
  FPixels.swap(pixels);
  FWidth = width;
  FHeight = height;
}

void TPixelBuffer::Resize(int32_t width, int32_t height, uint32_t fill) {
  CheckSize(width, height);
  TPixelBuffer next(width, height, fill);
  int32_t w = std::min(width, FWidth), h = std::min(height, FHeight);
  // Copied row by row because the two strides differ: going from 4 x 4 to 2 x 6 takes two pixels
  // from each of four rows.
  for (int32_t y = 0; y < h; ++y) std::copy_n(Row(y), w, next.Row(y));
  Swap(next);
}

uint32_t* TPixelBuffer::Row(int32_t y) {
  if (y < 0 || y >= FHeight) ThrowListIndexError(y);
  return FPixels.data() + size_t(y) * size_t(FWidth);
}

const uint32_t* TPixelBuffer::Row(int32_t y) const {
  if (y < 0 || y >= FHeight) ThrowListIndexError(y);
  return FPixels.data() + size_t(y) * size_t(FWidth);
}

uint32_t TPixelBuffer::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || x >= FWidth) ThrowListIndexError(x);
  return Row(y)[x];
}

void TPixelBuffer::SetPixel(int32_t x, int32_t y, uint32_t argb) {
  if (x < 0 || x >= FWidth) ThrowListIndexError(x);
  Row(y)[x] = argb;
}

// An empty buffer counts as opaque.
bool TPixelBuffer::IsOpaque() const {
  return std::all_of(FPixels.begin(), FPixels.end(), [](uint32_t p) { return AlphaOf(p) == 0xFF; });
}

void TPixelBuffer::Swap(TPixelBuffer& other) noexcept {
  std::swap(FWidth, other.FWidth);
  std::swap(FHeight, other.FHeight);
  FPixels.swap(other.FPixels);
}

}  // namespace quarn::os
