// Picture codecs: PNG, JPEG, TIFF and BMP both ways, GIF decoding only, all into and out of a
// TPixelBuffer.
//
// Decoding always works on a temporary buffer and swaps it into the caller's only on success, so a
// truncated, oversized or garbage input leaves the caller's pixels exactly as they were. Nothing here
// raises for bad input: the functions answer false with a readable reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os/image/pixel_buffer.h"

namespace quarn::os {

enum TImageFormat : uint8_t { ifUnknown, ifBMP, ifPNG, ifJPEG, ifTIFF, ifGIF };

// The format announced by the first bytes (signatures of PNG, JPEG, GIF87a/89a, both TIFF byte
// orders and "BM"); ifUnknown otherwise.
TImageFormat SniffImageFormat(std::string_view bytes);
const char* ImageFormatName(TImageFormat format);

struct TEncodeOptions {
  int JpegQuality = 90;  // 1..100
};

// Decodes bytes of the given format (ifUnknown sniffs it). On success out holds the picture; on
// failure out is unchanged and error says why.
bool DecodeImage(TImageFormat format, std::string_view bytes, TPixelBuffer& out, std::string& error);
// Encodes pixels; GIF and ifUnknown are refused. out is replaced only on success.
bool EncodeImage(TImageFormat format, const TPixelBuffer& pixels, std::string& out, std::string& error,
                 const TEncodeOptions& options = {});

// --- device-independent bitmaps (a bitmap file without its 14-byte file header) -------------------
// Decodes a DIB: an information header, optional masks and palette, then the pixels.
bool DecodeDib(std::string_view dib, TPixelBuffer& out, std::string& error);
// The offset of the pixels from the start of a bitmap file whose DIB is given: 14 + the information
// header + the colour masks that follow a 40-byte header + the palette. -1 when the header cannot be
// read or does not fit in the bytes given.
int64_t DibFilePixelOffset(std::string_view dib);

}  // namespace quarn::os
