// A 32-bit raster picture that drawing contexts paint into.
//
// Pixels are cairo's ARGB32: one uint32_t 0xAARRGGBB per pixel, premultiplied, so a row is the byte
// sequence B, G, R, A per pixel with a stride of exactly 4 x width. Pictures are created opaque and
// every drawing operation keeps them opaque, as a screen bitmap is.
#pragma once

#include <cstdint>
#include <vector>

#include "os/image/pixel_buffer.h"

struct _cairo_surface;

namespace quarn::os {

class Image32 {
 public:
  // Raises EArgumentError for a width or height <= 0 and EOutOfResources for a size
  // ImageSizeAcceptable refuses. fill is an opaque 0x00RRGGBB colour (white by default).
  Image32(int32_t width, int32_t height, uint32_t fill = 0xFFFFFF);
  // A copy of a straight-alpha buffer composed over white (the picture stays opaque).
  explicit Image32(const TPixelBuffer& pixels);
  ~Image32();
  Image32(const Image32&) = delete;
  Image32& operator=(const Image32&) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t Stride() const { return 4 * FWidth; }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(FPixels.data()); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(FPixels.data()); }
  // 0xAARRGGBB of a pixel; raises EListError outside the picture.
  uint32_t Pixel(int32_t x, int32_t y) const;
  // The colour of a pixel without alpha, 0x00RRGGBB.
  uint32_t Rgb(int32_t x, int32_t y) const { return Pixel(x, y) & 0xFFFFFF; }
  void Clear(uint32_t rgb);
  // The picture as straight (not premultiplied) alpha.
  TPixelBuffer ToPixelBuffer() const;

  // The cairo surface over the pixels; flushed and marked dirty by the drawing context. Made on
  // first use, so a picture nothing draws into (the page surface of a PDF export) needs no cairo.
  _cairo_surface* Surface() const { return FSurface ? FSurface : MakeSurface(); }

 private:
  int32_t FWidth;
  int32_t FHeight;
  std::vector<uint32_t> FPixels;
  _cairo_surface* MakeSurface() const;

  mutable _cairo_surface* FSurface = nullptr;
};

}  // namespace quarn::os
