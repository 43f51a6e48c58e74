// Compares a drawn picture with a committed PNG under tests/data. Rasterisers differ slightly
// between library versions, so a pixel may differ by 8 per channel and 0.5 % of the pixels may
// differ more; a failing picture writes a diff PNG (differences in red) to the temporary folder for
// a person to look at. QUARN_WRITE_GOLDEN=1 writes the picture as the new golden instead.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "os/image/codecs.h"
#include "os/image/pixel_buffer.h"
#include "support/test_data.h"

inline void ExpectMatchesGolden(const quarn::os::TPixelBuffer& AActual, const std::string& ARelativePath) {
  using quarn::os::TPixelBuffer;
  const std::string path = TestDataPath(ARelativePath);
  std::string bytes, error;
  if (std::getenv("QUARN_WRITE_GOLDEN")) {
    ASSERT_TRUE(quarn::os::EncodeImage(quarn::os::ifPNG, AActual, bytes, error)) << error;
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  TPixelBuffer golden;
  ASSERT_TRUE(quarn::os::DecodeImage(quarn::os::ifPNG, ReadTestFile(path), golden, error))
      << path << ": " << error;
  ASSERT_EQ(golden.Width(), AActual.Width()) << path;
  ASSERT_EQ(golden.Height(), AActual.Height()) << path;
  TPixelBuffer diff(AActual.Width(), AActual.Height(), 0xFFFFFFFF);
  int64_t differing = 0;
  for (int32_t y = 0; y < AActual.Height(); ++y)
    for (int32_t x = 0; x < AActual.Width(); ++x) {
      const uint32_t a = AActual.Pixel(x, y), b = golden.Pixel(x, y);
      int worst = 0;
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      if (worst > 8) {
        ++differing;
        diff.SetPixel(x, y, 0xFFFF0000);
      } else {
        diff.SetPixel(x, y, 0xFF000000 | (((a & 0xFFFFFF) >> 2) & 0x3F3F3F) | 0xC0C0C0);
      }
    }
  const double share = double(differing) / (double(AActual.Width()) * AActual.Height());
  if (share > 0.005) {
    const std::string name = std::filesystem::path(ARelativePath).stem().string();
    const std::string out =
        (std::filesystem::temp_directory_path() / ("quarn_diff_" + name + ".png")).string();
    if (quarn::os::EncodeImage(quarn::os::ifPNG, diff, bytes, error))
      std::ofstream(out, std::ios::binary) << bytes;
    ADD_FAILURE() << path << ": " << differing << " pixels differ (" << share * 100 << " %); diff picture "
                  << out;
  }
}
