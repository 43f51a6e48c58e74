// A 32-bit, top-down pixel buffer: the one in-memory picture form every codec reads into and
// writes from.
//
// Each pixel is a uint32_t 0xAARRGGBB, not premultiplied, so on a little-endian machine a row is the
// byte sequence B, G, R, A per pixel (the layout of a 32-bit device-independent bitmap). Rows follow
// each other without padding: the stride is 4 x width.
#pragma once

#include <cstdint>
#include <vector>

namespace quarn::os {

// Sizes beyond these are refused before any pixel memory is taken: a hostile header must not make us
// allocate gigabytes. 64 Mi pixels is 256 MiB, far beyond any picture a document shows.
constexpr int32_t kMaxImageDimension = 65535;
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// True when width x height is a size we agree to hold (0 x 0 included).
bool ImageSizeAcceptable(int64_t width, int64_t height);

constexpr uint32_t MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
constexpr uint8_t AlphaOf(uint32_t p) { return uint8_t(p >> 24); }
constexpr uint8_t RedOf(uint32_t p) { return uint8_t(p >> 16); }
constexpr uint8_t GreenOf(uint32_t p) { return uint8_t(p >> 8); }
constexpr uint8_t BlueOf(uint32_t p) { return uint8_t(p); }

class TPixelBuffer {
 public:
  TPixelBuffer() = default;
  // Raises EOutOfResources for a size ImageSizeAcceptable refuses, EArgumentError for a negative one.
  TPixelBuffer(int32_t width, int32_t height, uint32_t fill = 0);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  // Resizes to width x height; every pixel becomes fill (the old content is not kept).
  void SetSize(int32_t width, int32_t height, uint32_t fill = 0);
  // Resizes keeping the overlapping top-left part; new pixels become fill.
  void Resize(int32_t width, int32_t height, uint32_t fill = 0);

  // Row y (0 = top); raises EListError outside 0..Height-1.
  uint32_t* Row(int32_t y);
  const uint32_t* Row(int32_t y) const;
  uint32_t Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, uint32_t argb);
  uint32_t* Data() { return FPixels.data(); }
  const uint32_t* Data() const { return FPixels.data(); }
  // True when every pixel's alpha is 0xFF.
  bool IsOpaque() const;

  void Swap(TPixelBuffer& other) noexcept;
  bool operator==(const TPixelBuffer& other) const = default;

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<uint32_t> FPixels;
};

}  // namespace quarn::os
