// Our own reader and writer of the bitmap file format.
//
// Read: information headers of 12 (core), 16/64 (OS/2), 40, 52, 56, 108 and 124 bytes; 1, 4 and 8 bits
// with a palette, 16 and 32 bits with or without colour masks, 24 bits; RLE8 and RLE4; embedded JPEG
// and PNG. Write: 24 bits with a 40-byte header for opaque pictures, 32 bits with a 124-byte header
// and an alpha mask otherwise, so both round-trip pixel-exact.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "base/exception.h"
#include "base/file_signatures.h"
#include "base/format.h"
#include "os/image/codec_internal.h"

namespace quarn::os {

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5,
                   BI_ALPHABITFIELDS = 6, kUnsupportedCompression = 0xFFFF;

[[noreturn]] void Fail(const char* why) { throw Exception(Format("Invalid bitmap: %s", why)); }

// Everything the information header says, in one place.
struct TDibHeader {
  uint32_t HeaderSize = 0;
  int64_t Width = 0;
  int64_t Height = 0;  // negative: rows top-down
  uint16_t BitCount = 0;
  uint32_t Compression = BI_RGB;
  uint32_t ImageSize = 0;
  uint32_t ClrUsed = 0;
  bool Core = false;                // 12-byte header: palette entries of 3 bytes
  uint32_t ExtraMasks = 0;          // bytes of masks stored after a 40-byte header
  std::array<uint32_t, 4> Masks{};  // R, G, B, A
  bool HasMasks = false;
  uint32_t PaletteCount = 0;
};

TDibHeader ReadDibHeader(const uint8_t* d, size_t size) {
  TDibHeader h;
  if (size < 4) Fail("the information header is missing");
  h.HeaderSize = GetLE32(d);
  if (h.HeaderSize > size) Fail("the information header is truncated");
  if (h.HeaderSize == 12) {
    h.Core = true;
    h.Width = GetLE16(d + 4);
    h.Height = static_cast<int16_t>(GetLE16(d + 6));
    h.BitCount = GetLE16(d + 10);
  } else if (h.HeaderSize >= 16 && h.HeaderSize <= 124 && (h.HeaderSize == 16 || h.HeaderSize >= 40)) {
    h.Width = static_cast<int32_t>(GetLE32(d + 4));
    h.Height = static_cast<int32_t>(GetLE32(d + 8));
    h.BitCount = GetLE16(d + 14);
    if (h.HeaderSize >= 40) {
      h.Compression = GetLE32(d + 16);
      h.ImageSize = GetLE32(d + 20);
      h.ClrUsed = GetLE32(d + 32);
    }
    // OS/2 headers number their compressions differently beyond RLE4 (Huffman, RLE24): refuse those.
    if (h.HeaderSize == 64 && h.Compression > BI_RLE4) h.Compression = kUnsupportedCompression;
  } else {
    Fail("unsupported information header size");
  }
  if (h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS) {
    uint32_t count = h.Compression == BI_ALPHABITFIELDS ? 4 : 3;
    if (h.HeaderSize == 40) {
      h.ExtraMasks = 4 * count;
      if (size < 40 + h.ExtraMasks) Fail("the colour masks are truncated");
      for (uint32_t i = 0; i < count; ++i) h.Masks[i] = GetLE32(d + 40 + 4 * i);
    } else if (h.HeaderSize >= 52) {
      for (uint32_t i = 0; i < 3; ++i) h.Masks[i] = GetLE32(d + 40 + 4 * i);
      if (h.HeaderSize >= 56) h.Masks[3] = GetLE32(d + 52);
    } else {
      Fail("colour masks without room for them");
    }
    h.HasMasks = true;
  }
  if (h.BitCount <= 8 && h.BitCount != 0) {
    uint32_t max = 1u << h.BitCount;
    h.PaletteCount = (h.ClrUsed == 0 || h.ClrUsed > max) ? max : h.ClrUsed;
  } else {
    // A palette may accompany true-colour pixels as a hint; it is skipped, but capped to the
    // largest that can exist so a wild count can not push the pixel offset anywhere.
    h.PaletteCount = std::min<uint32_t>(h.ClrUsed, 256);
  }
  return h;
}

uint32_t PaletteEntrySize(const TDibHeader& h) { return h.Core ? 3 : 4; }

int64_t PaletteOffset(const TDibHeader& h) { return int64_t(h.HeaderSize) + h.ExtraMasks; }

int64_t ComputedPixelOffset(const TDibHeader& h) {
  return PaletteOffset(h) + int64_t(h.PaletteCount) * PaletteEntrySize(h);
}

// Scales a masked channel value to 0..255.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint64_t Max = 0;
  explicit TChannel(uint32_t mask) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Max = (uint64_t(mask) >> Shift);
  }
  uint8_t Get(uint32_t px) const {
    if (Mask == 0) return 0;
    uint64_t v = (uint64_t(px & Mask) >> Shift);
    return uint8_t((v * 255 + Max / 2) / Max);
  }
};

void DecodeRle(const TDibHeader& h, const uint8_t* p, size_t n, int32_t width, int32_t height,
               std::vector<uint8_t>& indexes) {
  // indexes are bottom-up, width per row; unset pixels stay 0 (the first palette entry).
  int64_t x = 0, y = 0;
  size_t i = 0;
  bool four = h.Compression == BI_RLE4;
  auto put = [&](uint8_t idx) {
    if (x < width && y < height) indexes[size_t(y) * size_t(width) + size_t(x)] = idx;
    ++x;
  };
  while (true) {
    if (i + 2 > n) Fail("the compressed pixels are truncated");
    uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) put(four ? uint8_t((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (i + 2 > n) Fail("the compressed pixels are truncated");
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {  // absolute run of `value` pixels, padded to 16 bits
      size_t bytes = four ? (size_t(value) + 1) / 2 : value;
      if (i + bytes > n) Fail("the compressed pixels are truncated");
      for (int k = 0; k < value; ++k)
        put(four ? uint8_t((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)) : p[i + k]);
      i += bytes + (bytes & 1);
    }
    if (y >= height) break;
  }
}

}  // namespace

namespace detail {

void DecodeDibBytes(std::string_view dib, int64_t pixelOffset, TPixelBuffer& out) {
  const auto* d = reinterpret_cast<const uint8_t*>(dib.data());
  size_t size = dib.size();
  TDibHeader h = ReadDibHeader(d, size);
  if (h.Compression == BI_JPEG || h.Compression == BI_PNG) {
    int64_t off = pixelOffset > 0 ? pixelOffset : ComputedPixelOffset(h);
    if (off >= int64_t(size)) Fail("the embedded picture is missing");
    std::string_view inner = dib.substr(size_t(off));
    if (h.ImageSize != 0 && h.ImageSize < inner.size()) inner = inner.substr(0, h.ImageSize);
    if (h.Compression == BI_JPEG)
      DecodeJpeg(inner, out);
    else
      DecodePng(inner, out);
    return;
  }
  if (h.Compression > BI_ALPHABITFIELDS) Fail("unsupported compression");
  bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
  if ((h.Compression == BI_RLE8 && h.BitCount != 8) || (h.Compression == BI_RLE4 && h.BitCount != 4))
    Fail("compression does not match the bit count");
  switch (h.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      Fail("unsupported bit count");
  }
  if (h.HasMasks && h.BitCount != 16 && h.BitCount != 32) Fail("colour masks need 16 or 32 bits");
  bool topDown = h.Height < 0;
  if (topDown && rle) Fail("compressed bitmaps can not be top-down");
  int64_t width = h.Width, height = topDown ? -h.Height : h.Height;
  CheckImageSize("Bitmap", width, height);

  int64_t computed = ComputedPixelOffset(h);
  int64_t off = computed;
  // The file header's offset wins when it points past the headers and palette and inside the data.
  if (pixelOffset >= computed && pixelOffset < int64_t(size)) off = pixelOffset;
  if (off > int64_t(size)) Fail("the palette is truncated");

  std::vector<uint32_t> palette(h.PaletteCount);
  if (h.BitCount <= 8) {
    const uint8_t* pal = d + PaletteOffset(h);
    for (uint32_t i = 0; i < h.PaletteCount; ++i) {
      const uint8_t* e = pal + i * PaletteEntrySize(h);
      palette[i] = MakeArgb(0xFF, e[2], e[1], e[0]);
    }
  }
  auto colour = [&](uint32_t idx) { return idx < palette.size() ? palette[idx] : MakeArgb(0xFF, 0, 0, 0); };

  const uint8_t* px = d + off;
  size_t avail = size - size_t(off);
  // Uncompressed pixels must all be there before the picture's memory is taken: a header of a
  // few bytes may claim the largest size allowed.
  uint64_t stride = ((uint64_t(width) * h.BitCount + 31) / 32) * 4;
  if (!rle && stride * uint64_t(height) > avail) Fail("the pixels are truncated");
  TPixelBuffer result{int32_t(width), int32_t(height)};

  if (rle) {
    std::vector<uint8_t> indexes(size_t(width) * size_t(height), 0);
    DecodeRle(h, px, avail, int32_t(width), int32_t(height), indexes);
    for (int64_t y = 0; y < height; ++y) {
      uint32_t* row = result.Row(int32_t(height - 1 - y));
      for (int64_t x = 0; x < width; ++x) row[x] = colour(indexes[size_t(y) * size_t(width) + size_t(x)]);
    }
    out.Swap(result);
    return;
  }

  std::array<uint32_t, 4> masks = h.Masks;
  if (!h.HasMasks) {
    if (h.BitCount == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (h.BitCount == 32) masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  }
  TChannel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
  bool anyAlpha = false;

  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* src = px + stride * uint64_t(y);
    uint32_t* row = result.Row(int32_t(topDown ? y : height - 1 - y));
    for (int64_t x = 0; x < width; ++x) {
      uint32_t v = 0;
      switch (h.BitCount) {
        case 1:
          row[x] = colour((src[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          row[x] = colour((x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
          break;
        case 8:
          row[x] = colour(src[x]);
          break;
        case 24:
          row[x] = MakeArgb(0xFF, src[3 * x + 2], src[3 * x + 1], src[3 * x]);
          break;
        case 16:
        case 32:
          v = h.BitCount == 16 ? GetLE16(src + 2 * x) : GetLE32(src + 4 * x);
          row[x] = MakeArgb(a.Mask ? a.Get(v) : 0xFF, r.Get(v), g.Get(v), b.Get(v));
          if (a.Mask && a.Get(v) != 0) anyAlpha = true;
          break;
      }
    }
  }
  // 32-bit pixels without an explicit alpha mask usually carry 0 in the fourth byte, meaning "no
  // alpha", not "invisible": such a picture is opaque.
  if (a.Mask && !anyAlpha && !(h.HasMasks && h.Masks[3] != 0)) {
    for (int32_t y = 0; y < result.Height(); ++y) {
      uint32_t* row = result.Row(y);
      for (int32_t x = 0; x < result.Width(); ++x) row[x] |= 0xFF000000u;
    }
  }
  out.Swap(result);
}

void DecodeBmp(std::string_view bytes, TPixelBuffer& out) {
  if (bytes.size() < 14 || !HasMagic(bytes, QUARN_MAGIC_BMP)) Fail("the file header is missing");
  int64_t offBits = GetLE32(reinterpret_cast<const uint8_t*>(bytes.data()) + 10);
  DecodeDibBytes(bytes.substr(14), offBits - 14, out);
}

std::string EncodeBmp(const TPixelBuffer& pixels) {
  bool opaque = pixels.IsOpaque();
  int64_t w = pixels.Width(), h = pixels.Height();
  uint32_t bpp = opaque ? 24 : 32;
  uint32_t headerSize = opaque ? 40 : 124;
  uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
  uint64_t imageSize = stride * uint64_t(h);
  uint64_t offBits = 14 + headerSize;
  if (offBits + imageSize > 0xFFFFFFFFu) throw Exception("Bitmap is too large to write");
  std::string s;
  s.reserve(size_t(offBits + imageSize));
  s += QUARN_MAGIC_BMP;
  AppendLE32(s, uint32_t(offBits + imageSize));
  AppendLE32(s, 0);
  AppendLE32(s, uint32_t(offBits));
  AppendLE32(s, headerSize);
  AppendLE32(s, uint32_t(w));
  AppendLE32(s, uint32_t(h));  // bottom-up
  AppendLE16(s, 1);
  AppendLE16(s, uint16_t(bpp));
  AppendLE32(s, opaque ? BI_RGB : BI_BITFIELDS);
  AppendLE32(s, uint32_t(imageSize));
  AppendLE32(s, 3780);  // 96 pixels per inch
  AppendLE32(s, 3780);
  AppendLE32(s, 0);
  AppendLE32(s, 0);
  if (!opaque) {
    AppendLE32(s, 0x00FF0000);
    AppendLE32(s, 0x0000FF00);
    AppendLE32(s, 0x000000FF);
    AppendLE32(s, 0xFF000000);
    AppendLE32(s, 0x73524742);  // colour space "sRGB"
    s.append(36 + 12, '\0');    // end points and gammas
    AppendLE32(s, 4);           // rendering intent: pictures
    s.append(12, '\0');         // no profile, reserved
  }
  for (int64_t y = h - 1; y >= 0; --y) {
    const uint32_t* row = pixels.Row(int32_t(y));
    size_t start = s.size();
    for (int64_t x = 0; x < w; ++x) {
      uint32_t p = row[x];
      s.push_back(char(BlueOf(p)));
      s.push_back(char(GreenOf(p)));
      s.push_back(char(RedOf(p)));
      if (!opaque) s.push_back(char(AlphaOf(p)));
    }
    s.append(size_t(stride) - (s.size() - start), '\0');
  }
  return s;
}

}  // namespace detail

int64_t DibFilePixelOffset(std::string_view dib) {
  try {
    TDibHeader h = ReadDibHeader(reinterpret_cast<const uint8_t*>(dib.data()), dib.size());
    int64_t off = ComputedPixelOffset(h);
    if (off > int64_t(dib.size())) return -1;
    return 14 + off;
  } catch (const Exception&) {
    return -1;
  }
}

}  // namespace quarn::os
