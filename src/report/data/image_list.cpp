/*
 * Keeps pictures as decoded pixel buffers and encodes them to BMP bytes on request, so the format
 * a picture came in no longer matters once it is added.
 */
#include "report/data/image_list.h"

#include "base/exception.h"
#include "os/image/codecs.h"

namespace quarn {

bool TQuarnMemImageList::GetBitmap(int32_t AIndex, TStream& AStream, int32_t& AWidth, int32_t& AHeight) {
  if (AIndex < 0 || AIndex >= Count()) return false;
  const os::TPixelBuffer& px = FImages[static_cast<size_t>(AIndex)];
  if (px.Empty()) return false;
  std::string bytes, error;
  if (!os::EncodeImage(os::ifBMP, px, bytes, error)) return false;
  // Encoding goes to a local string first, so a failed encode leaves the stream and both sizes
  // untouched.
  AStream.WriteBuffer(bytes);
  AWidth = px.Width();
  AHeight = px.Height();
  return true;
}

int32_t TQuarnMemImageList::Add(const os::TPixelBuffer& APixels) {
  FImages.push_back(APixels);
  return Count() - 1;
}

int32_t TQuarnMemImageList::AddFromBytes(std::string_view ABytes) {
  os::TPixelBuffer px;
  std::string error;
  if (!os::DecodeImage(os::ifUnknown, ABytes, px, error)) return -1;
  FImages.push_back(std::move(px));
  return Count() - 1;
}

void TQuarnMemImageList::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  // Later pictures move down by one, so indexes that Add returned for them no longer match.
  FImages.erase(FImages.begin() + AIndex);
}

const os::TPixelBuffer& TQuarnMemImageList::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FImages[static_cast<size_t>(AIndex)];
}

}  // namespace quarn
