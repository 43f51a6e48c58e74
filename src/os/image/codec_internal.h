// Per-format entry points behind DecodeImage/EncodeImage. Each decoder fills a fresh buffer and
// raises quarn::Exception with the reason when the input is unusable.
#pragma once

#include <string>
#include <string_view>

#include "os/image/codecs.h"

namespace quarn::os::detail {

void DecodeBmp(std::string_view bytes, TPixelBuffer& out);
void DecodeDibBytes(std::string_view dib, int64_t pixelOffset, TPixelBuffer& out);
void DecodePng(std::string_view bytes, TPixelBuffer& out);
void DecodeJpeg(std::string_view bytes, TPixelBuffer& out);
void DecodeTiff(std::string_view bytes, TPixelBuffer& out);
void DecodeGif(std::string_view bytes, TPixelBuffer& out);

std::string EncodeBmp(const TPixelBuffer& pixels);
std::string EncodePng(const TPixelBuffer& pixels);
std::string EncodeJpeg(const TPixelBuffer& pixels, int quality);
std::string EncodeTiff(const TPixelBuffer& pixels);

// Raises the "too large" refusal for a size ImageSizeAcceptable refuses.
void CheckImageSize(const char* format, int64_t width, int64_t height);

}  // namespace quarn::os::detail
