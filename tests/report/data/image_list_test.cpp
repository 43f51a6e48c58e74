// The in-memory image list: pictures in, bitmap files out, indexes outside the list refused.
#include <gtest/gtest.h>

#include <string>

#include "os/image/codecs.h"
#include "report/data/image_list.h"

namespace quarn {
namespace {

TEST(ImageList, DeliversEachPictureAsABitmapFile) {
  TQuarnMemImageList list;
  os::TPixelBuffer red(3, 2, 0xFFFF0000u);
  std::string png, error;
  ASSERT_TRUE(os::EncodeImage(os::ifPNG, os::TPixelBuffer(5, 4, 0xFF00FF00u), png, error)) << error;
  EXPECT_EQ(list.Add(red), 0);
  EXPECT_EQ(list.AddFromBytes(png), 1);
  EXPECT_EQ(list.AddFromBytes("not a picture"), -1);
  EXPECT_EQ(list.Count(), 2);

  struct Case {
    int32_t index;
    int32_t width, height;
    uint32_t pixel;
  };
  for (const Case& c : {Case{0, 3, 2, 0xFFFF0000u}, Case{1, 5, 4, 0xFF00FF00u}}) {
    SCOPED_TRACE(c.index);
    TMemoryStream out;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(list.GetBitmap(c.index, out, w, h));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    std::string bytes = out.DataString();
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    os::TPixelBuffer back;
    ASSERT_TRUE(os::DecodeImage(os::ifBMP, bytes, back, error)) << error;
    EXPECT_EQ(back.Width(), c.width);
    EXPECT_EQ(back.Pixel(c.width - 1, c.height - 1), c.pixel);
  }
  for (int32_t outside : {-1, 2}) {
    TMemoryStream out;
    int32_t w = 7, h = 7;
    EXPECT_FALSE(list.GetBitmap(outside, out, w, h));
    EXPECT_EQ(out.Size(), 0);
    EXPECT_EQ(w, 7);
  }
}

}  // namespace
}  // namespace quarn
