// Image XObjects from bitmaps and JPEG bytes, the pixel hash that lets an identical picture be
// stored once, and form XObjects with a canvas of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/image/pixel_buffer.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_objects.h"

namespace quarn {

// Castagnoli CRC-32 continued from crc (0 to start): Crc32c(0, "123456789") is E3069283. Uses the
// processor's CRC-32C instruction when it has one.
uint32_t Crc32c(uint32_t crc, const void* data, size_t len);

// A bitmap as the PDF engine takes it: 32-bit pixels plus the depth and palette it was decoded
// from, which decide how it is stored.
struct TPdfBitmap {
  os::TPixelBuffer Pixels;
  // 1, 4 or 8 (stored indexed through Palette), 15, 16, 24 or 32.
  int32_t BitsPerPixel = 32;
  // 0x00RRGGBB entries of an indexed bitmap.
  std::vector<uint32_t> Palette;
  // A 24-bit bitmap drawn with a colour key: TransparentColor (red in the low byte) is see-through.
  bool Transparent = false;
  uint32_t TransparentColor = 0;
};

// The 128-bit identity of a bitmap's palette and pixels (four lanes of CRC-32C and sums).
std::array<uint8_t, 16> PdfBitmapHash(const TPdfBitmap& bitmap);

// What a JPEG header scan found.
struct TPdfJpegInfo {
  int32_t Width = 0, Height = 0, Components = 0;
  bool AdobeMarker = false;  // an APP14 "Adobe" segment: 4-component data is stored inverted
};
// Scans the markers up to the first frame header without reading outside bytes; false when the
// data is not a JPEG file with a usable frame (1, 3 or 4 components, non-zero size).
bool PdfScanJpegHeader(std::string_view data, TPdfJpegInfo& info);

class TPdfImage : public TPdfXObject {
 public:
  // An empty image stream; dontAddToXref leaves it for AddXObject to number.
  TPdfImage(TPdfDocument* doc, bool dontAddToXref);

  // JPEG bytes kept as they are (DCTDecode). False, leaving the object without image entries,
  // when the bytes do not parse: callers must then neither register nor draw it.
  bool LoadJpeg(std::string_view jpeg);
  // A bitmap: 1/4/8-bit as Indexed with a 256-entry palette (EPdfInvalidValue "TPdfImage"
  // otherwise), other depths as DeviceRGB; partly transparent 32-bit pixels get a soft mask (in
  // PDF/A-1, where soft masks are not allowed, they are composed over white). Sizes of 0 or beyond
  // what ImageSizeAcceptable allows raise EPdfInvalidValue "TPdfImage".
  void LoadBitmap(const TPdfBitmap& bitmap);
  // A picture whose stored bytes are JPEG: passed through, or re-encoded at the document's
  // ForceJPEGCompression quality; when the bytes do not parse, its pixels are used instead.
  // False when neither gives an image.
  bool LoadPicture(const TPdfBitmap& bitmap, std::string_view jpeg);

  int32_t PixelWidth() const { return FPixelWidth; }
  int32_t PixelHeight() const { return FPixelHeight; }
  bool Valid() const { return Attributes()->ValueByName("Subtype") != nullptr; }

 private:
  void SetImageEntries(int32_t width, int32_t height);
  int32_t FPixelWidth = 0;
  int32_t FPixelHeight = 0;
};

// Loads a JPEG file into an image; null when the file cannot be read or does not parse.
std::unique_ptr<TPdfImage> CreateJpegDirect(TPdfDocument* doc, std::string_view jpeg, bool dontAddToXref);
std::unique_ptr<TPdfImage> CreateJpegDirectFromFile(TPdfDocument* doc, const std::string& fileName,
                                                    bool dontAddToXref);

// A form XObject whose content is drawn with a canvas of its own. Register it with AddXObject
// after CloseCanvas, then place it with the page canvas's DrawXObject. Its box may be a fraction
// of a unit wide: content drawn to its edges is not cut by rounding.
class TPdfFormWithCanvas : public TPdfXObject {
 public:
  TPdfFormWithCanvas(TPdfDocument* doc, double width, double height);
  ~TPdfFormWithCanvas() override;
  TPdfCanvas* Canvas() const { return FCanvas.get(); }
  TPdfDictionary* FontList() const { return FFontList; }
  void CloseCanvas();

 private:
  TPdfDictionary* FFontList = nullptr;
  std::unique_ptr<TPdfPage> FPage;
  std::unique_ptr<TPdfCanvas> FCanvas;
};

}  // namespace quarn
