// Picture and barcode objects over real bitmaps: sizes, uses, copies between stores, saving.
#include <gtest/gtest.h>

#include "base/streams.h"
#include "model/core/picture_types.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "os/image/codecs.h"
#include "platform/bitmap.h"

using namespace quarn;

namespace {

// Encodes solid-colour images in memory, loads them into picture stores and canvases, and checks
// how picture and barcode objects use, copy and save them. The tests compare copies by pointer to
// see whether a picture is shared, and by decoded pixels to see whether its content survived. They
// also follow use counts: an object holds one use of its picture while it lives and gives it back
// when destroyed. Stores are declared before the objects that use their pictures, so those objects
// are destroyed first.
std::string Png(int w, int h, uint32_t colour) {
  os::TPixelBuffer p(w, h, colour);
  std::string bytes, error;
  EXPECT_TRUE(os::EncodeImage(os::ifPNG, p, bytes, error)) << error;
  return bytes;
}

// The returned pointer is borrowed from the store. A failed load is only reported by EXPECT_NE, so
// the test carries on and the caller receives the null.
TQuarnPicture* AddPng(TQuarnPictures& AStore, int w, int h, uint32_t colour = 0xFF00FF00u) {
  TBytesStream in(Png(w, h, colour));
  TQuarnPicture* p = AStore.AddPicture(in);
  EXPECT_NE(p, nullptr);
  return p;
}

// Neither cast is checked: the picture must be a TQuarnPictureBMP whose bitmap is a
// TQuarnBitmapVcl. The result is a reference into that bitmap, so it must not outlive it.
const os::TPixelBuffer& PixelsOf(TQuarnPicture* APicture) {
  return static_cast<TQuarnBitmapVcl*>(static_cast<TQuarnPictureBMP*>(APicture)->Bitmap())->Pixels();
}

// Draws a recognisable pattern into a canvas.
void Paint(TQuarnGraphicBMPCanvas* ACanvas) {
  // The image is one solid colour, encoded at the canvas's own size so that loading it does not
  // call for other dimensions.
  TMemoryStream in;
  std::string png = Png(ACanvas->Width(), ACanvas->Height(), 0xFF123456u);
  in.WriteBuffer(png.data(), int64_t(png.size()));
  ACanvas->Bitmap()->LoadFromStream(in, aptPNG);
}

}  // namespace

TEST(GraphicPictures, PictureObjectsOverStoredPictures) {
  TQuarnPictures store;
  TQuarnPicture* picture = AddPng(store, 30, 20);
  {
    // The inner block ends the lives of obj and same before the use count is read again below.
    TQuarnGraphicPicture obj(picture);
    EXPECT_EQ(obj.Width(), 30);
    EXPECT_EQ(obj.Height(), 20);
    EXPECT_EQ(picture->RefCount(), 1);
    // The height follows the 30 by 20 proportions: 60 * 20 / 30 = 40.
    obj.SetWidthAutoHeight(60);
    EXPECT_FLOAT_EQ(float(obj.Height()), 40);
    // A copy of a plain picture object shares the picture and adds a second use; a barcode's copy
    // gets its own canvas instead.
    std::unique_ptr<TQuarnGraphicObj> same = obj.CreateSame();
    EXPECT_EQ(static_cast<TQuarnGraphicPicture*>(same.get())->Picture(), picture);
    EXPECT_EQ(picture->RefCount(), 2);
  }
  EXPECT_EQ(picture->RefCount(), 0);
  store.Remove(picture);
  EXPECT_EQ(store.Count(), 0) << "without uses the store may drop it";
}

TEST(GraphicPictures, ListCopyRegistersPicturesInTheTargetStore) {
  TQuarnPictures sourceStore, targetStore;
  TQuarnShapeTypes types;
  TQuarnPicture* green = AddPng(sourceStore, 4, 3);
  TQuarnPicture* red = AddPng(sourceStore, 5, 5, 0xFFFF0000u);
  TQuarnGraphicObjList source(&sourceStore, &types);
  // An owning list deletes its objects, which is why the ones created with new here are never
  // deleted by hand.
  source.SetOwnsObjects(true);
  source.Add(new TQuarnGraphicPicture(green));
  // A second object over the same green picture, differing only in crop, shows that the crop
  // belongs to the object and survives the sharing of pictures.
  auto* cropped = new TQuarnGraphicPicture(green);
  cropped->SetCropLeft(0.25);
  source.Add(cropped);
  source.Add(new TQuarnGraphicPicture(red));

  TQuarnGraphicObjList target(&targetStore, &types);
  target.SetOwnsObjects(true);
  EXPECT_FALSE(target.Assign(source));
  ASSERT_EQ(target.Count(), 3);
  auto* c0 = static_cast<TQuarnGraphicPicture*>(target[0]);
  auto* c1 = static_cast<TQuarnGraphicPicture*>(target[1]);
  auto* c2 = static_cast<TQuarnGraphicPicture*>(target[2]);
  // Three objects arrive but only two distinct pictures: the 4 by 3 green one, used twice, and the
  // 5 by 5 red one.
  EXPECT_EQ(targetStore.Count(), 2) << "equal pictures are shared";
  EXPECT_EQ(c0->Picture()->Owner(), &targetStore);
  EXPECT_EQ(c0->Picture(), c1->Picture());
  EXPECT_NE(c0->Picture(), c2->Picture());
  EXPECT_EQ(c0->Picture()->RefCount(), 2);
  EXPECT_EQ(c2->Picture()->RefCount(), 1);
  EXPECT_TRUE(PixelsOf(c2->Picture()) == PixelsOf(red));
  EXPECT_EQ(c1->CropLeft(), 0.25);
  EXPECT_EQ(green->RefCount(), 2) << "the source's uses are untouched";
  // Clearing destroys the copies and so releases their uses, yet the store still holds the picture
  // at zero uses.
  target.Clear();
  EXPECT_EQ(targetStore[0]->RefCount(), 0);
}

TEST(GraphicBarcode, CreationAndProperties) {
  TQuarnPictures store;
  TQuarnGraphicBMPCanvas* canvas = store.AddIfNotHas(u"barcode1", 40, 20);
  // An unknown type is not kept: the barcode falls back to EAN13.
  TQuarnGraphicBarcode barcode(canvas, abctUnknown);
  EXPECT_EQ(barcode.Type_(), agtBarcode);
  EXPECT_EQ(barcode.BarcodeType(), abctEAN13);
  EXPECT_EQ(barcode.Text(), u"12345678");
  EXPECT_EQ(barcode.Fontsize(), 0);
  EXPECT_EQ(barcode.FillColor(), 0u);
  EXPECT_EQ(barcode.Width(), 40);
  EXPECT_EQ(barcode.Height(), 20);
  EXPECT_EQ(barcode.Canvas(), canvas);
  EXPECT_EQ(canvas->RefCount(), 1);
  EXPECT_EQ(barcode.EditPointCount(), 13);
  // The text is still the default at this point, so this proves that an empty text is not stored,
  // but not whether it is ignored or resets the default.
  barcode.SetText(u"");
  EXPECT_EQ(barcode.Text(), u"12345678");
  barcode.SetText(u"5901234123457");
  EXPECT_EQ(barcode.Text(), u"5901234123457");
  // Constructing a barcode over a canvas already in use shares it; only copying makes a new one.
  TQuarnGraphicBarcode code39(canvas, abct39);
  EXPECT_EQ(code39.BarcodeType(), abct39);
  EXPECT_EQ(canvas->RefCount(), 2);

  // A picture object that is not over a canvas answers no canvas.
  TQuarnGraphicBarcode noCanvas(nullptr, abct128B);
  EXPECT_EQ(noCanvas.Canvas(), nullptr);
  // Saving and copying must both cope with a null canvas.
  noCanvas.BeforeSave();
  EXPECT_EQ(noCanvas.CreateSame()->Type_(), agtBarcode);
}

TEST(GraphicBarcode, CopiesGetACanvasOfTheirOwn) {
  TQuarnPictures store;
  TQuarnGraphicBMPCanvas* canvas = store.AddCanvas(u"bc", 24, 8);
  Paint(canvas);
  TQuarnGraphicBarcode barcode(canvas, abct128B);
  barcode.SetText(u"Quarn-128");
  barcode.SetFontsize(9);
  barcode.SetCropTop(0.1);
  barcode.SetAngle(0.5);

  std::unique_ptr<TQuarnGraphicObj> same = barcode.CreateSame();
  ASSERT_NE(same, nullptr);
  // The field checks below run after both CreateSame and Assign, so they cover the pair. The store
  // count of 2 also shows that Assign leaves no extra canvas behind.
  same->Assign(&barcode);
  auto* copy = static_cast<TQuarnGraphicBarcode*>(same.get());
  EXPECT_EQ(copy->Type_(), agtBarcode);
  EXPECT_EQ(copy->BarcodeType(), abct128B);
  EXPECT_EQ(copy->Text(), u"Quarn-128");
  EXPECT_EQ(copy->Fontsize(), 9);
  EXPECT_EQ(copy->CropTop(), 0.1);
  EXPECT_EQ(copy->Angle(), 0.5);
  ASSERT_NE(copy->Canvas(), nullptr);
  EXPECT_NE(copy->Canvas(), canvas);
  EXPECT_EQ(copy->Canvas()->Owner(), &store);
  EXPECT_EQ(store.Count(), 2) << "the copy's canvas belongs to the same store";
  // The two canvases sit in one store, so the copy must receive fresh names rather than repeat the
  // original's.
  EXPECT_NE(copy->Canvas()->IdName(), canvas->IdName());
  EXPECT_NE(copy->Canvas()->UserName(), canvas->UserName());
  EXPECT_EQ(copy->Canvas()->RefCount(), 1);
  EXPECT_TRUE(PixelsOf(copy->Canvas()) == PixelsOf(canvas));
  EXPECT_EQ(canvas->RefCount(), 1);

  // A picture object takes the picture fields of a barcode but is no barcode.
  TQuarnGraphicPicture plain(canvas);
  plain.Assign(&barcode);
  EXPECT_EQ(plain.CropTop(), 0.1);

  // A canvas of no store is copied as a canvas of no store; each goes with its barcode.
  auto* loose = new TQuarnGraphicBMPCanvas(nullptr, 6, 2);
  auto lone = std::make_unique<TQuarnGraphicBarcode>(loose, abct39);
  std::unique_ptr<TQuarnGraphicObj> loneCopy = lone->CreateSame();
  auto* looseCopy = static_cast<TQuarnGraphicBarcode*>(loneCopy.get())->Canvas();
  ASSERT_NE(looseCopy, nullptr);
  EXPECT_NE(looseCopy, loose);
  EXPECT_EQ(looseCopy->Owner(), nullptr);
  EXPECT_EQ(looseCopy->Width(), 6);
  // Destroying the original barcode takes its ownerless canvas with it, so loose must not be used
  // afterwards. The copy's canvas must still answer.
  lone.reset();
  EXPECT_EQ(looseCopy->Height(), 2);
}

TEST(GraphicBarcode, ListCopyPutsTheCanvasInTheTargetStore) {
  TQuarnPictures sourceStore, targetStore;
  TQuarnShapeTypes types;
  TQuarnGraphicBMPCanvas* canvas = sourceStore.AddCanvas(u"bc", 10, 4);
  Paint(canvas);
  TQuarnGraphicObjList source(&sourceStore, &types);
  source.SetOwnsObjects(true);
  auto* barcode = new TQuarnGraphicBarcode(canvas, abctEAN8);
  barcode->SetText(u"96385074");
  source.Add(barcode);
  TQuarnGraphicObjList target(&targetStore, &types);
  target.SetOwnsObjects(true);
  target.Assign(source);
  ASSERT_EQ(target.Count(), 1);
  auto* copy = static_cast<TQuarnGraphicBarcode*>(target[0]);
  // The cast above is unchecked, so the type is asserted before any barcode member is read.
  ASSERT_EQ(copy->Type_(), agtBarcode);
  EXPECT_EQ(copy->Text(), u"96385074");
  ASSERT_NE(copy->Canvas(), nullptr);
  EXPECT_EQ(copy->Canvas()->Owner(), &targetStore);
  EXPECT_EQ(targetStore.Count(), 1);
  // The source count stays at 1: the copy's canvas goes to the target store without leaving
  // another in the source.
  EXPECT_EQ(sourceStore.Count(), 1);
  EXPECT_EQ(copy->Canvas()->RefCount(), 1);
  EXPECT_TRUE(PixelsOf(copy->Canvas()) == PixelsOf(canvas));
}

TEST(GraphicBarcode, BeforeSaveStoresTheBitmap) {
  TQuarnPictures store;
  TQuarnGraphicBMPCanvas* canvas = store.AddCanvas(u"bc", 16, 8);
  Paint(canvas);
  TQuarnGraphicBarcode barcode(canvas, abct93);
  barcode.BeforeSave();
  EXPECT_EQ(canvas->OrigData().Position(), 0);
  // This string is a copy, so it keeps the 16 by 8 image for comparison after the next save
  // replaces the stored bytes.
  std::string saved = canvas->OrigData().DataString();
  EXPECT_EQ(os::SniffImageFormat(saved), os::ifBMP);
  os::TPixelBuffer decoded;
  std::string error;
  ASSERT_TRUE(os::DecodeImage(os::ifBMP, saved, decoded, error)) << error;
  EXPECT_TRUE(decoded == PixelsOf(canvas));

  // A smaller bitmap replaces the bytes whole: nothing of the larger one is left behind.
  canvas->Bitmap()->SetPixSize(2, 2);
  barcode.BeforeSave();
  std::string smaller = canvas->OrigData().DataString();
  EXPECT_LT(smaller.size(), saved.size());
  ASSERT_TRUE(os::DecodeImage(os::ifBMP, smaller, decoded, error)) << error;
  EXPECT_EQ(decoded.Width(), 2);
  TMemoryStream direct;
  canvas->Bitmap()->SaveToStream(direct, aptUnknown);
  EXPECT_EQ(smaller, direct.DataString());
}
