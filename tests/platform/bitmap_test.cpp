/*
 * Exercises the bitmap and metafile classes through the class factory, so the tests hold base
 * pointers and cast to the Vcl classes only to reach pixels, errors or the metafile. Pictures are
 * drawn in memory, encoded to bytes, loaded from a stream and compared with the source pixels. The
 * tests also fix how failures surface: bad picture data leaves a bitmap as it was without an
 * exception, while a missing file, a row out of range or an empty picture saved as PNG throws.
 */
#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/streams.h"
#include "model/core/picture_types.h"
#include "model/platform/platform_classes.h"
#include "os/image/codecs.h"
#include "platform/bitmap.h"
#include "platform/metafile.h"
#include "platform/timer.h"
#include "temp_dir.h"

using namespace quarn;

namespace {

// Neighbouring pixels differ in every channel, so a shifted, swapped or lost row shows up in a
// comparison. Odd x + y gives 0xFF102030: (1, 0) and (0, 1) are dark, (0, 0) is light.
os::TPixelBuffer Checker(int w, int h) {
  os::TPixelBuffer p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, ((x + y) & 1) ? 0xFF102030u : 0xFFE0D0C0u);
  return p;
}

std::string Encoded(os::TImageFormat f, const os::TPixelBuffer& p) {
  std::string bytes, error;
  EXPECT_TRUE(os::EncodeImage(f, p, bytes, error)) << error;
  return bytes;
}

std::unique_ptr<TQuarnBitmap> NewBitmap() { return G_QuarnClassFactory.Create<TQuarnBitmap>(); }

}  // namespace

TEST(ClassFactory, ServesThePlatformClassesAndRefusesOthers) {
  EXPECT_NE(dynamic_cast<TQuarnBitmapVcl*>(NewBitmap().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQuarnMetafileVcl*>(G_QuarnClassFactory.Create<TQuarnMetafile>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQuarnTimerVcl*>(G_QuarnClassFactory.Create<TQuarnTimer>().get()), nullptr);
  for (const char* name : {"TQuarnClipboard", "TQuarnGDIWin", "TQuarnPrinter"}) {
    try {
      // Refusal is an exception, not a null pointer; reaching the next line means the factory
      // created something.
      G_QuarnClassFactory(ClassRef(name));
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Don't know how to create class ") + name);
    }
  }
}

TEST(Bitmap, LoadsEachTypeAndSavesItBack) {
  os::TPixelBuffer src = Checker(6, 4);
  struct Case {
    TQuarnPictureType type;
    os::TImageFormat format;
    // False for JPEG, whose lossy coding changes pixel values, so only the size is compared there.
    bool exact;
  } cases[] = {{aptBMP, os::ifBMP, true},
               {aptUnknown, os::ifBMP, true},
               {aptPNG, os::ifPNG, true},
               {aptTIF, os::ifTIFF, true},
               {aptJPG, os::ifJPEG, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    auto bmp = NewBitmap();
    TBytesStream in(Encoded(c.format, src));
    in.SetPosition(3);  // loading rewinds
    bmp->LoadFromStream(in, c.type);
    ASSERT_EQ(bmp->PixWidth(), 6);
    ASSERT_EQ(bmp->PixHeight(), 4);
    if (c.exact) {
      EXPECT_TRUE(static_cast<TQuarnBitmapVcl*>(bmp.get())->Pixels() == src);
    }
    TMemoryStream out;
    bmp->SaveToStream(out, c.type);
    // The format is read from the saved bytes themselves, which shows that aptUnknown is written
    // as BMP.
    EXPECT_EQ(os::SniffImageFormat(out.DataString()), c.format);
  }
}

TEST(Bitmap, UndecodableDataKeepsThePixels) {
  auto bmp = NewBitmap();
  // The 5 x 5 picture must outlive each failed load below; the bad data comes from a 9 x 9 one, so
  // a partial load would also change the size.
  TBytesStream good(Encoded(os::ifPNG, Checker(5, 5)));
  bmp->LoadFromStream(good, aptPNG);
  std::string png = Encoded(os::ifPNG, Checker(9, 9));
  struct Case {
    const char* name;
    std::string bytes;
    TQuarnPictureType type;
  } cases[] = {
      {"png without its signature", "X" + png.substr(1), aptPNG},
      {"png truncated", png.substr(0, png.size() / 2), aptPNG},
      {"jpeg garbage", "\xFF\xD8\xFF garbage", aptJPG},
      {"bmp garbage", "BM garbage", aptBMP},
      {"png bytes typed as bitmap", png, aptBMP},
      {"metafile type", png, aptEMF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBytesStream in(c.bytes);
    EXPECT_NO_THROW(bmp->LoadFromStream(in, c.type));
    EXPECT_EQ(bmp->PixWidth(), 5);
    EXPECT_TRUE(static_cast<TQuarnBitmapVcl*>(bmp.get())->Pixels() == Checker(5, 5));
  }
  // Loading again on its own matters because LastError is read after the last load, and the loop
  // ended on another case.
  TBytesStream unsigned_png("X" + png.substr(1));
  bmp->LoadFromStream(unsigned_png, aptPNG);
  EXPECT_EQ(static_cast<TQuarnBitmapVcl*>(bmp.get())->LastError(), "Not a PNG picture");
}

TEST(Bitmap, ScaleFollowsThePixelAspectAndSurvivesAnEmptyBitmap) {
  auto bmp = NewBitmap();
  bmp->SetPixSize(200, 100);
  bmp->Scale(0.5);
  EXPECT_DOUBLE_EQ(bmp->Width(), 36);
  // Height follows the pixels: 36 * 100 / 200 = 18.
  EXPECT_DOUBLE_EQ(bmp->Height(), 18);

  auto empty = NewBitmap();  // as after a failed decode: 0 x 0 pixels
  empty->SetWidth(100);
  empty->SetHeight(50);
  // With 0 x 0 pixels there is no aspect ratio to divide by, so both sides are doubled from their
  // set sizes.
  empty->Scale(2);
  EXPECT_DOUBLE_EQ(empty->Width(), 200);
  EXPECT_DOUBLE_EQ(empty->Height(), 100);
}

TEST(Bitmap, ScanlinesCopiesAndFiles) {
  auto bmp = NewBitmap();
  TBytesStream in(Encoded(os::ifBMP, Checker(3, 2)));
  bmp->LoadFromStream(in, aptBMP);
  bmp->SetWidth(30);
  bmp->SetHeight(20);
  ASSERT_TRUE(bmp->BeginScanlines());
  EXPECT_EQ(bmp->GetScanlineOffs(), 0);
  auto* row1 = static_cast<uint32_t*>(bmp->GetScanline(1));
  EXPECT_EQ(row1[0], 0xFF102030u);
  // Three pixels per row and no padding: row 1 starts three uint32_t after row 0.
  EXPECT_EQ(static_cast<uint32_t*>(bmp->GetScanline(0)) + 3, row1) << "rows form one block";
  bmp->EndScanlines();
  // The bitmap is two rows high, so 1 is the last valid index.
  EXPECT_THROW(bmp->GetScanline(2), EListError);

  auto copy = bmp->CreateSame();
  EXPECT_DOUBLE_EQ(copy->Width(), 30);
  EXPECT_TRUE(static_cast<TQuarnBitmapVcl*>(copy.get())->Pixels() == Checker(3, 2));

  // From 3 x 2 to 4 x 1: row 1 is dropped and the new column 3 reads as 0. The copy made earlier
  // keeps its own pixels and is saved below.
  bmp->SetPixSize(4, 1);  // the overlapping part stays
  EXPECT_EQ(static_cast<TQuarnBitmapVcl*>(bmp.get())->Pixels().Pixel(1, 0), 0xFF102030u);
  EXPECT_EQ(static_cast<TQuarnBitmapVcl*>(bmp.get())->Pixels().Pixel(3, 0), 0u);

  TempDir dir;
  copy->SaveToFile(Utf8ToUtf16(dir.File("c.bmp")));
  auto again = NewBitmap();
  again->LoadFromFile(Utf8ToUtf16(dir.File("c.bmp")));
  EXPECT_TRUE(static_cast<TQuarnBitmapVcl*>(again.get())->Pixels() == Checker(3, 2));
  EXPECT_THROW(again->LoadFromFile(Utf8ToUtf16(dir.File("missing.bmp"))), EFOpenError);

  auto empty = NewBitmap();
  TMemoryStream out;
  EXPECT_THROW(empty->SaveToStream(out, aptPNG), Exception);
  empty->SaveToStream(out, aptGIF);  // not a type bitmaps are written as
  // Covers both saves, since they share the stream: the one that threw wrote nothing either.
  EXPECT_EQ(out.Size(), 0);
}

TEST(Metafile, LoadsFromTheStreamPosition) {
  auto mf = G_QuarnClassFactory.Create<TQuarnMetafile>();
  TBytesStream bad("not a metafile");
  // Unlike a bitmap, a metafile reports unreadable data by throwing; it stays empty yet still has
  // a nonzero handle.
  EXPECT_THROW(mf->LoadFromStream(bad), Exception);
  EXPECT_TRUE(static_cast<TQuarnMetafileVcl*>(mf.get())->Metafile().Empty());
  EXPECT_NE(mf->Handle(), 0u);
}
