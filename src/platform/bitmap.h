// The bitmap of the Linux binding: a 32-bit top-down pixel buffer with the codecs of os/image.
#pragma once

#include <string>

#include "model/core/picture_types.h"
#include "model/platform/platform_classes.h"
#include "os/image/pixel_buffer.h"

namespace quarn {

class TQuarnBitmapVcl : public TQuarnBitmap {
 public:
  // The handle is the address of the pixel buffer; no drawing context exists yet (DC is 0).
  TQuarnHandle GetHandle() override { return reinterpret_cast<TQuarnHandle>(&FPixels); }
  TQuarnHandle GetDC() override { return 0; }
  void* GetScanline(int32_t ARow) override { return FPixels.Row(ARow); }
  int32_t GetPixHeight() override { return FPixels.Height(); }
  int32_t GetPixWidth() override { return FPixels.Width(); }
  // Keeps the overlapping top-left pixels; new ones are transparent.
  void SetPixSize(int32_t APixWidth, int32_t APixHeight) override;
  // BMP (also for aptUnknown), JPEG, PNG (only behind its signature), TIFF and GIF. Anything that
  // does not decode leaves the pixels as they were; LastError says why.
  void LoadFromStream(TStream& AStream, TQuarnPictureType APictType) override;
  // BMP (also for aptUnknown), JPEG, PNG and TIFF; other types write nothing. Raises when the
  // pixels can not be encoded (an empty bitmap as JPEG or PNG).
  void SaveToStream(TStream& AStream, TQuarnPictureType APictType) override;
  void Assign(TQuarnBitmap* ABMP) override;
  std::unique_ptr<TQuarnBitmap> CreateSame() override;
  // The rows are one block of memory: drawers may read them directly.
  bool BeginScanlines() override { return true; }
  int32_t GetScanlineOffs() override { return 0; }
  void EndScanlines() override {}

  os::TPixelBuffer& Pixels() { return FPixels; }
  const std::string& LastError() const { return FLastError; }

 private:
  os::TPixelBuffer FPixels;
  std::string FLastError;
};

}  // namespace quarn
