// Windows metafiles played through their enhanced-metafile translation: a fixture written by an
// independent WMF writer (tools/emf_fixtures/make_wmf_fixtures.c) draws its shapes and text, and
// damaged bytes translate into sound enhanced metafiles or are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/bytes.h"
#include "base/metafile.h"
#include "base/wmf_to_emf.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/metafile/emf_player.h"
#include "os/metafile/emf_reader.h"

using namespace quarn;
using namespace quarn::os;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

std::string Load(const char* AName) {
  std::ifstream in(std::string("data/wmf/") + AName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Count(const Image32& AImg, uint32_t AColor, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) n += AImg.Rgb(x, y) == AColor;
  return n;
}

// The placeable header's box (one inch) maps the window onto the picture: a unit is a pixel of a
// 100-pixel box. The green brush is made after the red one was deleted and takes its slot.
TEST(WmfPlayer, IndependentFixtureDrawsItsShapesAndText) {
  const std::string bytes = Load("shapes_text.wmf");
  ASSERT_FALSE(bytes.empty());
  TMetafileData meta;
  meta.Load(bytes);
  EXPECT_EQ(meta.Kind(), mkPlaceableWMF);
  EXPECT_EQ(meta.Bytes(), bytes) << "the bytes as read are kept for saving";
  EXPECT_EQ(meta.PixelWidth(96), 96);
  ASSERT_FALSE(meta.EmfBytes().empty());
  Image32 img(100, 100);
  Dc dc(img);
  TEmfPlayResult r = PlayEnhMetafile(dc, meta.EmfBytes(), {0, 0, 100, 100});
  EXPECT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Skipped, 0u);
  EXPECT_EQ(img.Rgb(30, 30), kRed);
  EXPECT_EQ(img.Rgb(70, 70), kBlue);
  EXPECT_EQ(img.Rgb(30, 85), kGreen);
  EXPECT_EQ(img.Rgb(95, 50), kWhite);
  EXPECT_NEAR(Count(img, kRed, 0, 0, 100, 100), 40 * 40, 90);
  EXPECT_GT(Count(img, kBlack, 55, 0, 100, 35), 30) << "the text";
  EXPECT_EQ(Count(img, kBlack, 0, 40, 100, 100), 0) << "the text only";
}

// Every truncation and every broken record size of the fixture translates into an enhanced
// metafile that the enhanced-metafile reader walks to its end record, or is refused.
TEST(WmfPlayer, DamagedBytesGiveSoundPicturesOrAreRefused) {
  const std::string good = Load("shapes_text.wmf");
  ASSERT_GT(good.size(), 60u);
  std::vector<std::string> inputs;
  for (size_t n = 0; n < good.size(); n += 3) inputs.push_back(good.substr(0, n));
  // Record sizes (the first record starts after the 22-byte placeable and 18-byte headers).
  for (size_t pos = 40; pos + 6 <= good.size();) {
    const uint32_t words = GetLE32(reinterpret_cast<const uint8_t*>(good.data()) + pos);
    for (uint32_t bad : {0u, 1u, 3u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      std::string b = good;
      for (int i = 0; i < 4; ++i) b[pos + size_t(i)] = char((bad >> (8 * i)) & 0xFF);
      inputs.push_back(b);
    }
    if (words < 3) break;
    pos += size_t(words) * 2;
  }
  // Object indexes far outside the table, negative counts and lengths.
  std::string wild = good;
  for (size_t i = 46; i + 1 < wild.size(); i += 7) wild[i] = char(0xFF), wild[i + 1] = char(0x7F);
  inputs.push_back(wild);
  for (const std::string& in : inputs) {
    std::string emf, error;
    if (!WmfToEmf(in, emf, error)) continue;
    TMetafileHeader h;
    ASSERT_TRUE(ReadMetafileHeader(emf, h, error)) << error << " for " << in.size() << " bytes";
    EXPECT_EQ(h.Kind, mkEMF);
    TEmfReader reader(emf);
    TEmfRecord rec;
    while (reader.Next(rec)) EXPECT_TRUE(EmfRecordSound(rec)) << rec.Type();
    EXPECT_TRUE(reader.Error().empty()) << reader.Error();
    Image32 img(40, 40);
    Dc dc(img);
    PlayEnhMetafile(dc, emf, {0, 0, 40, 40});
  }
}

// A metafile that carries the enhanced metafile it was written from (make_embedded_emf_wmf.py:
// records fill a red square, the carried picture only a blue left half) is drawn from the carried
// picture while its checksum holds and its chunks are whole; otherwise from its own records.
TEST(WmfPlayer, CarriedEnhancedMetafileIsDrawnWhenWhole) {
  const std::string good = Load("embedded_emf.wmf");
  ASSERT_GT(good.size(), 100u);
  constexpr size_t kStandard = 22, kChunk = kStandard + 18;  // the first record: a comment chunk
  // Puts the word sum of the metafile back to zero through the first chunk's checksum word.
  const auto resum = [](std::string& b) {
    b[kChunk + 22] = b[kChunk + 23] = 0;
    uint16_t sum = 0;
    for (size_t i = kStandard; i + 1 < b.size(); i += 2)
      sum = uint16_t(sum + GetLE16(reinterpret_cast<const uint8_t*>(b.data()) + i));
    const uint16_t fix = uint16_t(0x10000 - sum);
    b[kChunk + 22] = char(fix & 0xFF), b[kChunk + 23] = char(fix >> 8);
  };
  std::string recoloured = good;  // the records' red brush turned green, checksum left stale
  const size_t red = recoloured.rfind(std::string("\xFC\x02\0\0\xFF\0\0\0", 8));
  ASSERT_NE(red, std::string::npos);
  recoloured[red + 4] = 0, recoloured[red + 5] = char(0xFF);
  std::string resummed = recoloured;  // the same with its checksum mended: the carried picture
  resum(resummed);
  std::string oneChunk = good;  // the first chunk says the picture has one chunk, not two
  oneChunk[kChunk + 10 + 18] = 1;
  resum(oneChunk);
  struct Case {
    const char* Name;
    const std::string* Bytes;
    uint32_t Left, Right;  // at (30, 50) and (70, 50)
  } cases[] = {
      {"as written", &good, kBlue, kWhite},
      {"records rewritten since", &recoloured, kGreen, kGreen},
      {"checksum mended", &resummed, kBlue, kWhite},
      {"chunk count wrong", &oneChunk, kRed, kRed},
  };
  for (const Case& c : cases) {
    TMetafileData meta;
    meta.Load(*c.Bytes);
    ASSERT_FALSE(meta.EmfBytes().empty()) << c.Name;
    EXPECT_EQ(meta.PixelWidth(100), 100) << c.Name;
    Image32 img(100, 100);
    Dc dc(img);
    TEmfPlayResult r = PlayEnhMetafile(dc, meta.EmfBytes(), {0, 0, 100, 100});
    EXPECT_TRUE(r.Ok) << c.Name << ": " << r.Error;
    EXPECT_EQ(img.Rgb(30, 50), c.Left) << c.Name;
    EXPECT_EQ(img.Rgb(70, 50), c.Right) << c.Name;
  }
}

}  // namespace
