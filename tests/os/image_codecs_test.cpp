// Codec round trips, format variants and the hostile-input table of every decoder.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/exception.h"
#include "os/image/codecs.h"

using namespace quarn::os;

namespace {

TPixelBuffer Pattern(int w, int h, bool alpha) {
  TPixelBuffer p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.SetPixel(x, y,
                 MakeArgb(alpha ? uint8_t((x * 37 + y * 11) & 0xFF) : 0xFF, uint8_t(x * 255 / (w - 1)),
                          uint8_t(y * 255 / (h - 1)), uint8_t((x + y) * 7)));
  return p;
}

// A picture whose decoding must fail: the buffer is pre-filled so we can see it stays.
TPixelBuffer Sentinel() { return TPixelBuffer(2, 3, 0xFF123456); }

void Le16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
void Le32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Be32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

// A bitmap file from an information header, a palette and pixel bytes.
std::string BmpFile(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, const std::string& palette,
                    const std::string& pixels, uint32_t headerSize = 40, const std::string& masks = "") {
  std::string info;
  Le32(info, headerSize);
  Le32(info, uint32_t(w));
  Le32(info, uint32_t(h));
  Le16(info, 1);
  Le16(info, bpp);
  Le32(info, compression);
  Le32(info, uint32_t(pixels.size()));
  Le32(info, 2835);
  Le32(info, 2835);
  Le32(info, uint32_t(palette.size() / 4));
  Le32(info, 0);
  info += masks;
  info.resize(headerSize + (headerSize == 40 ? masks.size() : 0), '\0');
  std::string f = "BM";
  uint32_t off = uint32_t(14 + info.size() + palette.size());
  Le32(f, uint32_t(off + pixels.size()));
  Le32(f, 0);
  Le32(f, off);
  return f + info + palette + pixels;
}

std::string PngChunk(const char* type, const std::string& data) {
  std::string c;
  Be32(c, uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  c += body;
  Be32(c, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  return c;
}

int GifWriteToString(GifFileType* gif, const GifByteType* buf, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buf), size_t(n));
  return n;
}

// A 4 x 4 GIF with a 4-colour table; index 3 is transparent when asked.
std::string MakeGif(bool interlace, bool transparent) {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifWriteToString, &err);
  EXPECT_NE(gif, nullptr);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 4, 4, 2, 0, map);
  if (transparent) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, 3};
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
  }
  EGifPutImageDesc(gif, 0, 0, 4, 4, interlace, nullptr);
  // Row r holds index r in every pixel; an interlaced file stores rows 0, 2, 1, 3 (passes 1, 3, 4).
  int order[4] = {0, 1, 2, 3};
  if (interlace) {
    order[0] = 0;
    order[1] = 2;
    order[2] = 1;
    order[3] = 3;
  }
  for (int r : order) {
    GifPixelType line[4] = {GifPixelType(r), GifPixelType(r), GifPixelType(r), GifPixelType(r)};
    EGifPutLine(gif, line, 4);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

}  // namespace

TEST(ImageCodecs, LosslessRoundTripsArePixelExact) {
  for (TImageFormat f : {ifBMP, ifPNG, ifTIFF}) {
    for (bool alpha : {false, true}) {
      SCOPED_TRACE(std::string(ImageFormatName(f)) + (alpha ? " with alpha" : " opaque"));
      TPixelBuffer src = Pattern(13, 7, alpha), back;
      std::string bytes, error;
      ASSERT_TRUE(EncodeImage(f, src, bytes, error)) << error;
      EXPECT_EQ(SniffImageFormat(bytes), f);
      ASSERT_TRUE(DecodeImage(ifUnknown, bytes, back, error)) << error;
      EXPECT_TRUE(back == src);
    }
  }
}

TEST(ImageCodecs, JpegRoundTripStaysWithinTolerance) {
  // Smooth gradients: JPEG is lossy by design, but not on these.
  TPixelBuffer src(64, 48), back;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      src.SetPixel(x, y, MakeArgb(0xFF, uint8_t(x * 4), uint8_t(y * 5), uint8_t(200 - x - y)));
  std::string bytes, error;
  ASSERT_TRUE(EncodeImage(ifJPEG, src, bytes, error, {95})) << error;
  ASSERT_TRUE(DecodeImage(ifJPEG, bytes, back, error)) << error;
  ASSERT_EQ(back.Width(), 64);
  ASSERT_EQ(back.Height(), 48);
  long total = 0;
  int worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t a = src.Pixel(x, y), b = back.Pixel(x, y);
      EXPECT_EQ(AlphaOf(b), 0xFF);
      for (int d : {RedOf(a) - RedOf(b), GreenOf(a) - GreenOf(b), BlueOf(a) - BlueOf(b)}) {
        total += std::abs(d);
        worst = std::max(worst, std::abs(d));
      }
    }
  EXPECT_LT(double(total) / (64 * 48 * 3), 3.0);
  EXPECT_LT(worst, 40);
}

TEST(ImageCodecs, SniffsSignatures) {
  struct Case {
    std::string bytes;
    TImageFormat format;
  } cases[] = {
      {std::string("\x89PNG\r\n\x1a\n", 8), ifPNG},
      {"\xFF\xD8\xFF\xE0", ifJPEG},
      {"GIF87a..", ifGIF},
      {"GIF89a..", ifGIF},
      {std::string("II*\0", 4), ifTIFF},
      {std::string("MM\0*", 4), ifTIFF},
      {"BM....", ifBMP},
      {"\xFF\xD8", ifUnknown},
      {"", ifUnknown},
      {"hello", ifUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(SniffImageFormat(c.bytes), c.format) << c.bytes;
}

TEST(ImageCodecs, GifDecodesInterlacedFramesAndTransparency) {
  for (bool interlace : {false, true}) {
    TPixelBuffer p;
    std::string error;
    ASSERT_TRUE(DecodeImage(ifUnknown, MakeGif(interlace, true), p, error)) << error;
    ASSERT_EQ(p.Width(), 4);
    ASSERT_EQ(p.Height(), 4);
    EXPECT_EQ(p.Pixel(3, 0), 0xFF000000u);
    EXPECT_EQ(p.Pixel(0, 1), 0xFFFF0000u);
    EXPECT_EQ(p.Pixel(1, 2), 0xFF00FF00u);
    EXPECT_EQ(p.Pixel(2, 3), 0u) << "index 3 is transparent";
  }
  TPixelBuffer p;
  std::string error;
  ASSERT_TRUE(DecodeImage(ifGIF, MakeGif(false, false), p, error));
  EXPECT_EQ(p.Pixel(2, 3), 0xFF0000FFu);
  std::string out;
  EXPECT_FALSE(EncodeImage(ifGIF, p, out, error));
  EXPECT_EQ(error, "Can not encode GIF pictures");
}

TEST(ImageCodecs, BitmapVariants) {
  // 2 x 2, palette black/white/red; rows bottom-up unless the height is negative.
  std::string pal;
  for (uint32_t c : {0x000000u, 0xFFFFFFu, 0xFF0000u}) Le32(pal, c);
  struct Case {
    const char* name;
    std::string file;
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {"8-bit", BmpFile(2, 2, 8, 0, pal, std::string("\x00\x01\x00\x00\x02\x00\x00\x00", 8)), 0xFFFF0000,
       0xFF000000, 0xFF000000, 0xFFFFFFFF},
      {"8-bit top-down", BmpFile(2, -2, 8, 0, pal, std::string("\x00\x01\x00\x00\x02\x00\x00\x00", 8)),
       0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF000000},
      {"1-bit", BmpFile(2, 2, 1, 0, pal.substr(0, 8), std::string("\x40\0\0\0\x80\0\0\0", 8)), 0xFFFFFFFF,
       0xFF000000, 0xFF000000, 0xFFFFFFFF},
      {"4-bit", BmpFile(2, 2, 4, 0, pal, std::string("\x12\0\0\0\x21\0\0\0", 8)), 0xFFFF0000, 0xFFFFFFFF,
       0xFFFFFFFF, 0xFFFF0000},
      {"RLE8", BmpFile(2, 2, 8, 1, pal, std::string("\x02\x01\x00\x00\x01\x02\x01\x00\x00\x01", 10)),
       0xFFFF0000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF},
      {"24-bit",
       BmpFile(2, 2, 24, 0, "", std::string("\x00\x00\xFF\x00\xFF\x00\0\0\xFF\x00\x00\xFF\xFF\xFF\0\0", 16)),
       0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00},
      {"16-bit 565 masks",
       BmpFile(2, 2, 16, 3, "", std::string("\x00\xF8\xE0\x07\x1F\x00\xFF\xFF", 8), 40,
               std::string("\x00\xF8\0\0\xE0\x07\0\0\x1F\0\0\0", 12)),
       0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00},
      {"32-bit without alpha", BmpFile(1, 1, 32, 0, "", std::string("\x01\x02\x03\x00", 4)), 0xFF030201,
       0xFF030201, 0xFF030201, 0xFF030201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelBuffer p;
    std::string error;
    ASSERT_TRUE(DecodeImage(ifBMP, c.file, p, error)) << error;
    int w = p.Width() - 1, h = p.Height() - 1;
    EXPECT_EQ(p.Pixel(0, 0), c.topLeft);
    EXPECT_EQ(p.Pixel(w, 0), c.topRight);
    EXPECT_EQ(p.Pixel(0, h), c.bottomLeft);
    EXPECT_EQ(p.Pixel(w, h), c.bottomRight);
  }
}

TEST(ImageCodecs, DibPixelOffsetCountsMasksAndPalette) {
  auto dib = [](const std::string& file) { return file.substr(14); };
  std::string pal256(1024, '\0'), pal16(64, '\0');
  EXPECT_EQ(DibFilePixelOffset(dib(BmpFile(1, 1, 24, 0, "", std::string(4, '\0')))), 54);
  EXPECT_EQ(DibFilePixelOffset(dib(BmpFile(1, 1, 8, 0, pal256, std::string(4, '\0')))), 54 + 1024);
  EXPECT_EQ(DibFilePixelOffset(dib(BmpFile(1, 1, 4, 0, pal16, std::string(4, '\0')))), 54 + 64);
  EXPECT_EQ(
      DibFilePixelOffset(dib(BmpFile(1, 1, 16, 3, "", std::string(4, '\0'), 40, std::string(12, '\0')))), 66);
  EXPECT_EQ(DibFilePixelOffset(dib(BmpFile(1, 1, 32, 0, "", std::string(4, '\0'), 124))), 138);
  EXPECT_EQ(DibFilePixelOffset("\x28\0\0"), -1);
  EXPECT_EQ(DibFilePixelOffset(std::string("\x28\0\0\0", 4) + std::string(10, '\0')), -1);
}

TEST(ImageCodecs, HostileInputsAreRefusedAndKeepThePixels) {
  std::string png, jpeg, tiff, bmp, error;
  TPixelBuffer src = Pattern(16, 16, false);
  ASSERT_TRUE(EncodeImage(ifPNG, src, png, error));
  ASSERT_TRUE(EncodeImage(ifJPEG, src, jpeg, error));
  ASSERT_TRUE(EncodeImage(ifTIFF, src, tiff, error));
  ASSERT_TRUE(EncodeImage(ifBMP, src, bmp, error));
  std::string gif = MakeGif(false, false);

  // Oversized headers: each claims a size far beyond the limit over a tiny body.
  std::string ihdr;
  Be32(ihdr, 100000);
  Be32(ihdr, 100000);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  std::string bigPng = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", "x") +
                       PngChunk("IEND", "");
  std::string bigJpeg = jpeg;
  size_t sof = bigJpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  bigJpeg[sof + 5] = bigJpeg[sof + 6] = bigJpeg[sof + 7] = bigJpeg[sof + 8] = '\xF0';
  std::string bigBmp = BmpFile(100000, 100000, 24, 0, "", std::string(64, '\0'));
  std::string bigTiff = std::string("II*\0", 4);
  Le32(bigTiff, 8);
  Le16(bigTiff, 8);
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    Le16(bigTiff, tag);
    Le16(bigTiff, type);
    Le32(bigTiff, 1);
    Le32(bigTiff, value);
  };
  entry(256, 4, 100000);
  entry(257, 4, 100000);
  entry(258, 3, 8);
  entry(262, 3, 1);
  entry(273, 4, 200);
  entry(277, 3, 1);
  entry(278, 4, 100000);
  entry(279, 4, 100000u * 100000u);
  Le32(bigTiff, 0);
  bigTiff.resize(256, '\0');
  std::string bigGif = gif;
  bigGif[6] = bigGif[7] = bigGif[8] = bigGif[9] = '\xFF';
  size_t desc = bigGif.find(',');
  ASSERT_NE(desc, std::string::npos);
  for (int i = 5; i <= 8; ++i) bigGif[desc + size_t(i)] = '\xFF';

  struct Case {
    const char* name;
    TImageFormat format;
    std::string bytes;
  } cases[] = {
      {"png truncated", ifPNG, png.substr(0, png.size() / 2)},
      {"png oversized", ifPNG, bigPng},
      {"png garbage", ifPNG, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x')},
      {"png empty", ifPNG, ""},
      {"jpeg truncated", ifJPEG, jpeg.substr(0, jpeg.size() / 2)},
      {"jpeg oversized", ifJPEG, bigJpeg},
      {"jpeg garbage", ifJPEG, std::string("\xFF\xD8\xFF") + std::string(200, '\x55')},
      {"jpeg header only", ifJPEG, jpeg.substr(0, 20)},
      {"tiff truncated", ifTIFF, tiff.substr(0, tiff.size() / 2)},
      {"tiff oversized", ifTIFF, bigTiff},
      {"tiff garbage", ifTIFF, std::string("II*\0", 4) + std::string(100, '\xEE')},
      {"bmp truncated", ifBMP, bmp.substr(0, bmp.size() - 10)},
      {"bmp oversized", ifBMP, bigBmp},
      // The largest size allowed over a few bytes: refused before any pixel memory is taken.
      {"bmp largest size, no pixels", ifBMP, BmpFile(8192, 8192, 24, 0, "", std::string(64, '\0'))},
      {"bmp garbage", ifBMP, "BM" + std::string(100, '\x7F')},
      {"bmp negative width", ifBMP, BmpFile(-4, 4, 24, 0, "", std::string(64, '\0'))},
      {"bmp rle runs past data", ifBMP,
       BmpFile(4, 4, 8, 1, std::string(1024, '\0'), std::string("\x00\x05\x01", 3))},
      {"bmp bad bit count", ifBMP, BmpFile(1, 1, 7, 0, "", std::string(4, '\0'))},
      {"gif truncated", ifGIF, gif.substr(0, gif.size() - 8)},
      {"gif oversized", ifGIF, bigGif},
      {"gif garbage", ifGIF, "GIF89a" + std::string(40, '\x01')},
      {"unknown", ifUnknown, "plain text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelBuffer p = Sentinel();
    std::string why;
    EXPECT_FALSE(DecodeImage(c.format, c.bytes, p, why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(p == Sentinel());
  }
}

TEST(ImageCodecs, OversizedRefusalSaysSo) {
  TPixelBuffer p;
  std::string error;
  EXPECT_FALSE(DecodeImage(ifBMP, BmpFile(100000, 100000, 24, 0, "", std::string(64, '\0')), p, error));
  EXPECT_EQ(error, "Bitmap picture of 100000 x 100000 pixels is too large");
  EXPECT_THROW(TPixelBuffer(70000, 70000), quarn::EOutOfResources);
  EXPECT_TRUE(ImageSizeAcceptable(8192, 8192));
  EXPECT_FALSE(ImageSizeAcceptable(8193, 8192));
}
