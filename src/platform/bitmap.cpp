#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "base/file_signatures.h"
#include "model/core/picture_types.h"
#include "os/image/codecs.h"

namespace quarn {

namespace {
// The codec of a bitmap picture type; unknown data is taken for a bitmap file. False for metafiles
// and raw data, and for GIF when writing (GIF is read only).
bool CodecFormat(TQuarnPictureType AType, bool AForWriting, os::TImageFormat& AFormat) {
  switch (AType) {
    case aptBMP:
    case aptUnknown:
      AFormat = os::ifBMP;
      return true;
    case aptJPG:
      AFormat = os::ifJPEG;
      return true;
    case aptPNG:
      AFormat = os::ifPNG;
      return true;
    case aptTIF:
      AFormat = os::ifTIFF;
      return true;
    case aptGIF:
      AFormat = os::ifGIF;
      return !AForWriting;
    default:
      return false;
  }
}
}  // namespace

void TQuarnBitmapVcl::SetPixSize(int32_t APixWidth, int32_t APixHeight) {
  FPixels.Resize(std::max(0, APixWidth), std::max(0, APixHeight));
}

void TQuarnBitmapVcl::LoadFromStream(TStream& AStream, TQuarnPictureType APictType) {
  os::TImageFormat format;
  if (!CodecFormat(APictType, false, format)) return;  // metafiles and raw data are not bitmaps
  FLastError.clear();
  try {
    AStream.SetPosition(0);
    std::string bytes = AStream.ReadAll();
    if (format == os::ifPNG && !HasMagic(bytes, QUARN_MAGIC_PNG)) {
      FLastError = "Not a PNG picture";
      return;
    }
    os::DecodeImage(format, bytes, FPixels, FLastError);
  } catch (const std::exception& e) {
    FLastError = e.what();  // a failing stream counts as undecodable data
  }
}

void TQuarnBitmapVcl::SaveToStream(TStream& AStream, TQuarnPictureType APictType) {
  os::TImageFormat format;
  if (!CodecFormat(APictType, true, format)) return;
  std::string bytes, error;
  if (!os::EncodeImage(format, FPixels, bytes, error)) throw Exception(error);
  AStream.WriteBuffer(bytes);
}

void TQuarnBitmapVcl::Assign(TQuarnBitmap* ABMP) {
  if (!ABMP || ABMP == this) return;
  if (auto* same = dynamic_cast<TQuarnBitmapVcl*>(ABMP)) {
    FPixels = same->FPixels;
  } else {
    // Another binding's bitmap: copy row by row through its scan lines when it offers them.
    os::TPixelBuffer copy(ABMP->PixWidth(), ABMP->PixHeight());
    if (ABMP->BeginScanlines()) {
      for (int32_t y = 0; y < copy.Height(); ++y)
        std::memcpy(copy.Row(y), ABMP->GetScanline(y), size_t(copy.Width()) * 4);
    }
    ABMP->EndScanlines();
    FPixels.Swap(copy);
  }
  FWidth = ABMP->Width();
  FHeight = ABMP->Height();
}

std::unique_ptr<TQuarnBitmap> TQuarnBitmapVcl::CreateSame() {
  auto copy = std::make_unique<TQuarnBitmapVcl>();
  copy->Assign(this);
  return copy;
}

}  // namespace quarn
