// The image list a report reads pictures from when a field is marked as an image index: a count
// and, per index, a bitmap file with its pixel size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/streams.h"
#include "os/image/pixel_buffer.h"

namespace quarn {

class TQuarnImageList {
 public:
  virtual ~TQuarnImageList() = default;
  virtual int32_t Count() const = 0;
  // Writes image AIndex as a bitmap file (BMP) to AStream at its position and gives its pixel
  // size; false (nothing written) for an index outside 0..Count-1 or an image it cannot deliver.
  virtual bool GetBitmap(int32_t AIndex, TStream& AStream, int32_t& AWidth, int32_t& AHeight) = 0;
};

// An image list held in memory.
class TQuarnMemImageList : public TQuarnImageList {
 public:
  int32_t Count() const override { return static_cast<int32_t>(FImages.size()); }
  bool GetBitmap(int32_t AIndex, TStream& AStream, int32_t& AWidth, int32_t& AHeight) override;
  // Appends a picture; returns its index.
  int32_t Add(const os::TPixelBuffer& APixels);
  // Appends a picture given as the bytes of a file in a format the codecs read (PNG, JPEG, BMP,
  // TIFF, GIF); returns its index, or -1 (nothing added) when the bytes are no such picture.
  int32_t AddFromBytes(std::string_view ABytes);
  void Delete(int32_t AIndex);
  void Clear() { FImages.clear(); }
  const os::TPixelBuffer& Items(int32_t AIndex) const;

 private:
  std::vector<os::TPixelBuffer> FImages;
};

}  // namespace quarn
