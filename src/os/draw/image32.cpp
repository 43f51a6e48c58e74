/*
 * Keeps a picture in an array of 32-bit pixels and lends that same memory to cairo, so drawing and
 * direct access share one copy. The constructors check the size and fill the array; the surface is
 * made over it on first request and then kept. Once it exists, methods here flush it before they
 * touch the array.
 */
#include "os/draw/image32.h"

#include "os/draw/cairo_internal.h"

#include "base/exception.h"
#include "base/format.h"

namespace quarn::os {

namespace {

// The longest side cairo's image surfaces take.
constexpr int32_t kMaxSurfaceSide = 32767;

void CheckSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) throw EArgumentError(Format("Invalid picture size %d x %d", width, height));
  if (!ImageSizeAcceptable(width, height))
    throw EOutOfResources(Format("Picture size %d x %d is too large", width, height));
}

}  // namespace

Image32::Image32(int32_t width, int32_t height, uint32_t fill) : FWidth(width), FHeight(height) {
  CheckSize(width, height);
  // The drawing surface is made later; a size it cannot take is refused here all the same.
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide)
    throw EOutOfResources(Format("Picture size %d x %d is too large", width, height));
  FPixels.assign(size_t(width) * size_t(height), 0xFF000000u | (fill & 0xFFFFFF));
}

_cairo_surface* Image32::MakeSurface() const {
  // cairo asks for writable bytes, hence the cast in a const method. FPixels is never resized
  // after construction, so the pointer stays valid while the picture lives.
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(FPixels.data()));
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, FWidth, FHeight, Stride());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // cairo reports failure through an error surface rather than null, and that too has to be
    // destroyed. FSurface stays null.
    cairo_surface_destroy(surface);
    throw EOutOfResources(Format("Picture size %d x %d is too large", FWidth, FHeight));
  }
  FSurface = surface;
  return FSurface;
}

Image32::Image32(const TPixelBuffer& pixels) : Image32(pixels.Width(), pixels.Height()) {
  for (int32_t y = 0; y < FHeight; ++y) {
    const uint32_t* src = pixels.Row(y);
    uint32_t* dst = FPixels.data() + size_t(y) * size_t(FWidth);
    for (int32_t x = 0; x < FWidth; ++x) {
      uint32_t p = src[x], a = AlphaOf(p);
      // Over white: c' = c x a + 255 x (255 - a), rounded.
      auto over = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      dst[x] = MakeArgb(255, uint8_t(over(RedOf(p))), uint8_t(over(GreenOf(p))), uint8_t(over(BlueOf(p))));
    }
  }
}

Image32::~Image32() {
  // Members are destroyed after this body, so FPixels still exists when the reference is dropped.
  if (FSurface) cairo_surface_destroy(FSurface);
}

uint32_t Image32::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) ThrowListIndexError(x < 0 || x >= FWidth ? x : y);
  if (FSurface) cairo_surface_flush(FSurface);
  return FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
}

void Image32::Clear(uint32_t rgb) {
  if (FSurface) cairo_surface_flush(FSurface);
  std::fill(FPixels.begin(), FPixels.end(), 0xFF000000u | (rgb & 0xFFFFFF));
  // Tells cairo the pixels changed outside its own drawing; otherwise it could go on using cached
  // contents.
  if (FSurface) cairo_surface_mark_dirty(FSurface);
}

TPixelBuffer Image32::ToPixelBuffer() const {
  if (FSurface) cairo_surface_flush(FSurface);
  TPixelBuffer out(FWidth, FHeight);
  for (int32_t y = 0; y < FHeight; ++y) {
    const uint32_t* src = FPixels.data() + size_t(y) * size_t(FWidth);
    uint32_t* dst = out.Row(y);
    for (int32_t x = 0; x < FWidth; ++x) {
      uint32_t p = src[x], a = AlphaOf(p);
      if (a == 255 || a == 0) {
        dst[x] = a ? p : 0;
        continue;
      }
      // Undoes the premultiplication, rounded to nearest: a = 128, c = 64 gives (16320 + 64) / 128
      // = 128. The cap keeps a channel larger than its alpha from wrapping.
      auto un = [a](uint32_t c) { return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      dst[x] = MakeArgb(uint8_t(a), un(RedOf(p)), un(GreenOf(p)), un(BlueOf(p)));
    }
  }
  return out;
}

}  // namespace quarn::os
