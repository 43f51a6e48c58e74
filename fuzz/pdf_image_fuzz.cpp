// JPEG bytes through the header scan and CreateJpegDirect, and random pixel buffers and palettes
// through CreateOrGetImage; every document is then saved, so a malformed object would show.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/streams.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TPdfDocument doc;
  doc.AddPage();
  if (data[0] & 1) {
    if (auto image = CreateJpegDirect(&doc, bytes, true)) {
      doc.AddXObject("J", image.get());
      image.release();
      doc.Canvas()->DrawXObject(0, 0, 10, 10, "J");
    }
  } else if (bytes.size() >= 4) {
    TPdfBitmap b;
    int w = 1 + data[1] % 32, h = 1 + data[2] % 32;
    static const int depths[] = {1, 4, 8, 15, 16, 24, 32};
    b.BitsPerPixel = depths[data[3] % 7];
    b.Pixels = os::TPixelBuffer(w, h);
    size_t at = 4;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x, at += 4) {
        uint32_t p = 0;
        for (size_t k = 0; k < 4 && at + k < size; ++k) p |= uint32_t(data[at + k]) << (8 * k);
        b.Pixels.SetPixel(x, y, p);
      }
    }
    size_t entries = data[0] >> 1;  // up to 127 entries, or 256 when the top bit pattern says so
    if (data[0] >= 0xF0) entries = 256;
    for (size_t i = 0; i < entries; ++i) b.Palette.push_back(uint32_t(i * 0x010101u) & 0xFFFFFF);
    b.Transparent = data[1] & 1;
    b.TransparentColor = data[2] * 0x010203u;
    TPdfBox box = PdfBox(0, 100, 50, 50);
    try {
      doc.CreateOrGetImage(b, &box);
    } catch (const EPdfInvalidValue&) {
      // refused palettes: nothing was stored
    }
  }
  TMemoryStream out;
  doc.SaveToStream(out);
  return 0;
}
