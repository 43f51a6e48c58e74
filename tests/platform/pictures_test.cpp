// The picture store over the Linux binding's bitmaps.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/streams.h"
#include "model/core/picture_types.h"
#include "model/graphics/pictures.h"
#include "os/image/codecs.h"
#include "temp_dir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "support/cpu_clock.h"

using namespace quarn;

namespace {

// A PNG of one plain colour. Callers vary the size to get pictures with different data, and
// recognise them later by their width.
std::string Png(int w, int h) {
  os::TPixelBuffer p(w, h, 0xFF00FF00u);
  std::string bytes, error;
  EXPECT_TRUE(os::EncodeImage(os::ifPNG, p, bytes, error));
  return bytes;
}

std::string Bmp(int w, int h) {
  os::TPixelBuffer p(w, h, 0xFF0000FFu);
  std::string bytes, error;
  EXPECT_TRUE(os::EncodeImage(os::ifBMP, p, bytes, error));
  return bytes;
}

// Appends the lowest byte first whatever the byte order of the machine: 88 becomes 58 00 00 00 in
// hexadecimal.
void Le32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

// An enhanced metafile of 2540 x 1270 hundredths of a millimetre: 96 x 48 pixels at 96 per inch.
std::string Emf() {
  // The sizes in the data must agree with what is written: 22 values of 4 bytes make the 88-byte
  // header, 5 more make the 20-byte closing record, together 108 bytes in 2 records. Adding a
  // record means changing the total and the count as well.
  std::string s;
  for (uint32_t v : {1u,       88u,  0u, 0u, 99u, 49u, 0u, 0u,    2540u, 1270u, 0x464D4520u,
                     0x10000u, 108u, 2u, 1u, 0u,  0u,  0u, 1920u, 1080u, 508u,  286u})
    Le32(s, v);
  for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) Le32(s, v);
  return s;
}

}  // namespace

TEST(Pictures, IdAndUserNames) {
  TQuarnPictures store;
  // The extension may come with or without a dot and in capitals; the user name gets the
  // lower-case form, and tif becomes tiff.
  auto first = store.CreateFromExt(u".JPEG");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->IdName(), u"Picture1");
  EXPECT_EQ(first->UserName(), u"Picture1.jpeg");
  EXPECT_EQ(first->OrigType(), aptJPG);
  EXPECT_EQ(store.Count(), 0) << "created, not added";
  // Also numbered 1, because the first picture was not added and so takes up no name.
  auto tif = store.CreateFromExt(u"tif");
  EXPECT_EQ(tif->UserName(), u"Picture1.tiff");
  EXPECT_EQ(store.CreateFromExt(u".txt"), nullptr);
  EXPECT_FALSE(store.CreateFromExt(u".emf")->IsBitmap());
  EXPECT_TRUE(store.CreateFromExt(u".gif")->IsBitmap());
}

TEST(Pictures, NewNamesStayUniqueAfterARemoval) {
  TQuarnPictures store;
  TBytesStream a(Png(2, 2)), b(Png(3, 3));
  TQuarnPicture* p1 = store.AddPicture(a);
  TQuarnPicture* p2 = store.AddPicture(b);
  EXPECT_EQ(p1->IdName(), u"Picture1");
  EXPECT_EQ(p2->IdName(), u"Picture2");
  store.Remove(p1);
  ASSERT_EQ(store.Count(), 1);
  TBytesStream c(Png(4, 4));
  TQuarnPicture* p3 = store.AddPicture(c);
  EXPECT_EQ(p3->IdName(), u"Picture3") << "count + 1 is Picture2, still in use";
  // The user name follows the number of the id name.
  EXPECT_EQ(p3->UserName(), u"Picture3.png");
}

TEST(Pictures, SniffingTable) {
  std::string wrapped;
  std::string bmp = Bmp(2, 1);
  // The wrapper is a 4-byte marker, the bitmap's length in 4 bytes and then the bitmap. The
  // explicit length 4 is needed because the marker contains zero bytes, at which a plain literal
  // would end.
  wrapped += std::string("\x01\x00\x00\x01", 4);
  Le32(wrapped, uint32_t(bmp.size()));
  wrapped += bmp;
  std::string badLength = wrapped;
  // Byte 4 is the lowest byte of the length, so flipping its last bit makes the length wrong by
  // one.
  badLength[4] ^= 1;
  std::string jpeg, error;
  ASSERT_TRUE(os::EncodeImage(os::ifJPEG, os::TPixelBuffer(3, 2, 0xFF808080u), jpeg, error));
  std::string gif87 = "GIF87a" + std::string(20, '\0');
  // Type, bitmap and width count only in recognised rows. A width of 0 marks data whose first
  // bytes are enough to settle the type although no picture can be read from the rest; such data
  // is stored all the same.
  struct Case {
    const char* name;
    std::string bytes;
    bool recognised;
    TQuarnPictureType type = aptUnknown;
    bool bitmap = false;
    int width = 0;
  } cases[] = {
      {"bmp", bmp, true, aptBMP, true, 2},
      {"jpeg", jpeg, true, aptJPG, true, 3},
      {"png", Png(5, 4), true, aptPNG, true, 5},
      {"gif87a header only", gif87, true, aptGIF, true, 0},
      {"enhanced metafile", Emf(), true, aptEMF, false, 96},
      {"01 00 00 00 without a valid metafile", std::string("\x01\0\0\0garbage", 11), true, aptEMF, false, 0},
      {"wrapped bitmap", wrapped, true, aptBMP, true, 2},
      {"wrapped with a wrong length", badLength, false},
      {"text", "hello", false},
      {"too short", "B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQuarnPictures store;
    TBytesStream s(c.bytes);
    TQuarnPicture* p = store.AddPicture(s);
    // Unknown data gives null instead of an exception and leaves the store empty.
    if (!c.recognised) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(store.Count(), 0);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(p->OrigType(), c.type);
    EXPECT_EQ(p->IsBitmap(), c.bitmap);
    EXPECT_EQ(p->Width(), c.width);
    // The stream is back at its start after sniffing and loading, so a caller can read it again.
    EXPECT_EQ(s.Position(), 0);
  }
}

TEST(Pictures, WrappedBitmapKeepsOnlyTheInnerBytes) {
  std::string bmp = Bmp(2, 1), wrapped("\x01\x00\x00\x01", 4);
  Le32(wrapped, uint32_t(bmp.size()));
  TQuarnPictures store;
  TBytesStream s(wrapped + bmp);
  TQuarnPicture* p = store.AddPicture(s);
  ASSERT_NE(p, nullptr);
  // The 8 bytes of marker and length are dropped; what is kept is a plain bitmap file.
  EXPECT_EQ(p->OrigData().DataString(), bmp);
}

TEST(Pictures, FromFilesAndTheirMessages) {
  TempDir dir;
  std::string png = dir.File("pic.PNG");
  WriteFileBytes(png, Png(7, 3));
  TQuarnPictures store;
  TQuarnPicture* p = store.AddPicture(Utf8ToUtf16(png));
  // A picture added from a file takes the full path as its id name, which is what lets the second
  // call below find it again. The user name is still numbered and gets the extension in lower
  // case.
  EXPECT_EQ(p->IdName(), Utf8ToUtf16(png));
  EXPECT_EQ(p->UserName(), u"Picture1.png");
  EXPECT_EQ(p->Width(), 7);
  // Adding does not count as a use.
  EXPECT_EQ(p->RefCount(), 0);
  // A name already stored is returned without reading the file (it is gone by now).
  std::filesystem::remove(png);
  EXPECT_EQ(store.AddPicture(Utf8ToUtf16(png)), p);

  try {
    store.AddPicture(Utf8ToUtf16(dir.File("missing.png")));
    // Reached only if the call above did not throw.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Can not find picture: " + Utf8ToUtf16(dir.File("missing.png")));
  }
  WriteFileBytes(dir.File("notes.TXT"), "x");
  try {
    store.AddPicture(Utf8ToUtf16(dir.File("notes.TXT")));
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The file exists, so the complaint is about its type; the extension is quoted as written,
    // with dot and capitals.
    EXPECT_EQ(e.Message(), u"Unknown picture type \".TXT\"");
  }
  // Neither failed call left a picture behind.
  EXPECT_EQ(store.Count(), 1);
}

TEST(Pictures, ByExtensionAndId) {
  TQuarnPictures store;
  TBytesStream s(Png(2, 2));
  TQuarnPicture* p = store.AddPicture(s, u".png", u"rId7");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->IdName(), u"rId7");
  TBytesStream other(Png(9, 9));
  // The id decides, not the data: the stream holds a 9 × 9 picture, yet the stored 2 × 2 one comes
  // back.
  EXPECT_EQ(store.AddPicture(other, u".png", u"rId7"), p);
  // The given extension decides too; an unknown one gives null although the bytes are a PNG.
  EXPECT_EQ(store.AddPicture(other, u".xyz", u"rId8"), nullptr);
  EXPECT_EQ(store.Count(), 1);
  p->SetRId(u"r1");
  p->SetTarget(u"media/image1.png");
  EXPECT_EQ(store.FindByRId(u"r1"), p);
  EXPECT_EQ(store.FindByTarget(u"media/image1.png"), p);
  // Find with a text also accepts a user name; with a picture, as below, it gives the index in the
  // list.
  EXPECT_EQ(store.Find(u"Picture1.png"), p);
  EXPECT_EQ(store.FindByIdName(u"RID7"), nullptr) << "comparisons are case-sensitive";
  EXPECT_EQ(store.Find(p), 0);
}

TEST(Pictures, LookUpsFollowRenamesRemovalsAndListOrder) {
  TQuarnPictures store;
  auto add = [&] {
    // The new picture comes in an owning pointer, which is released because the store takes the
    // picture over in Add.
    TQuarnPicture* p = store.CreateFromExt(u".png").release();
    store.Add(p);
    return p;
  };
  TQuarnPicture* a = add();
  TQuarnPicture* b = add();
  TQuarnPicture* c = add();
  EXPECT_EQ(c->IdName(), u"Picture3");
  b->SetRId(u"rId2");
  b->SetRId(u"rId9");
  EXPECT_EQ(store.FindByRId(u"rId2"), nullptr) << "the former name is gone";
  EXPECT_EQ(store.FindByRId(u"rId9"), b);
  // A shared name gives the first in list order, also after the list was reordered.
  a->SetTarget(u"media/same.png");
  c->SetTarget(u"media/same.png");
  EXPECT_EQ(store.FindByTarget(u"media/same.png"), a);
  // The order is now c, b, a, so c becomes the first with the shared target. It also has no
  // relationship id, which the look-up of the empty name relies on.
  store.Exchange(0, 2);
  EXPECT_EQ(store.FindByTarget(u"media/same.png"), c);
  // An empty name is found too: the first picture without one.
  EXPECT_EQ(store.FindByRId(u""), c);
  // A picture that leaves the store leaves its names; a new one may not take a name in use.
  store.Extract(a);
  EXPECT_EQ(store.FindByIdName(u"Picture1"), nullptr);
  EXPECT_EQ(store.FindByTarget(u"media/same.png"), c);
  a->SetIdName(u"gone");
  EXPECT_EQ(store.FindByIdName(u"gone"), nullptr) << "renamed outside the store";
  store.Add(a);
  EXPECT_EQ(store.FindByIdName(u"gone"), a);
  EXPECT_EQ(store.Find(u"Picture1.png"), a) << "user names are found as well";
  // Three pictures are stored, so the next name to try would be Picture4; giving it to b forces
  // the search one further.
  b->SetIdName(u"Picture4");
  TQuarnPicture* d = add();
  EXPECT_EQ(d->IdName(), u"Picture5") << "Picture4 is taken";
  store.Remove(d);
  EXPECT_EQ(store.FindByIdName(u"Picture5"), nullptr);
}

TEST(Pictures, AddingAndFindingManyPicturesIsNearLinear) {
  // A document with thousands of pictures names each new one and looks each up by its id name,
  // relationship id and target while it loads.
  auto seconds = [](int n) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
      TQuarnPictures store;
      auto start = quarn::test::CpuClock::now();
      for (int i = 0; i < n; ++i) {
        TQuarnPicture* p = store.CreateFromExt(u".png").release();
        store.Add(p);
        // Set after Add on purpose: the store has to notice names that change while it holds the
        // picture.
        p->SetRId(u"rId" + IntToStr(i));
        p->SetTarget(u"media/image" + IntToStr(i) + u".png");
      }
      int found = 0;
      for (int i = 0; i < n; ++i) {
        // Id names count from 1, the other two names from 0.
        found += store.FindByIdName(u"Picture" + IntToStr(i + 1)) != nullptr;
        found += store.FindByRId(u"rId" + IntToStr(i)) != nullptr;
        found += store.FindByTarget(u"media/image" + IntToStr(i) + u".png") != nullptr;
      }
      best = std::min(best, std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count());
      // Three hits for each picture prove that the look-ups timed here really found something. The
      // check comes after the clock was read.
      EXPECT_EQ(found, 3 * n);
    }
    return best;
  };
  const double small = seconds(500);
  const double large = seconds(5000);
  // Scanning the store per name took about 100 times as long for 10 times the pictures.
  EXPECT_LT(large, 30 * small + 0.01) << small << " s against " << large << " s";
}

TEST(Pictures, CanvasesAndTheirUses) {
  TQuarnPictures store;
  TQuarnGraphicBMPCanvas* c = store.AddIfNotHas(u"barcode1", 40, 20);
  EXPECT_EQ(c->Width(), 40);
  EXPECT_EQ(c->Height(), 20);
  EXPECT_EQ(c->Update(), agbcuOnce);
  EXPECT_EQ(c->RefCount(), 0);
  // The name alone decides: another size still gives the same canvas. Asking again counts a use,
  // whereas creating it did not.
  EXPECT_EQ(store.AddIfNotHas(u"barcode1", 1, 1), c);
  EXPECT_EQ(c->RefCount(), 1);
  TBytesStream s(Png(2, 2));
  store.AddPicture(s, u".png", u"photo");
  try {
    // This name belongs to an ordinary picture, which cannot serve as a canvas, so the call throws
    // instead of replacing it.
    store.AddIfNotHas(u"photo", 1, 1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Picture is not BMP Canvas");
  }
  store.Remove(c);
  EXPECT_EQ(store.Count(), 2) << "a picture in use stays";
  // Takes the count from 1 to 0, after which Remove works.
  c->Release();
  store.Remove(c);
  EXPECT_EQ(store.Count(), 1);
}

TEST(Pictures, AddIfNotHasSharesEqualDataWithoutCountingUses) {
  TQuarnPictures a, b;
  TBytesStream s1(Png(3, 3)), s2(Png(3, 3));
  TQuarnPicture* inA = a.AddPicture(s1);
  TQuarnPicture* inB = b.AddPicture(s2);
  // A different target must not matter, since the pictures are compared by their data.
  inA->SetTarget(u"t");
  EXPECT_EQ(b.AddIfNotHas(inA), inB);
  EXPECT_EQ(inA->RefCount(), 0);
  EXPECT_EQ(inB->RefCount(), 0);

  TBytesStream s3(Png(4, 4));
  TQuarnPicture* other = a.AddPicture(s3);
  // No picture in b has this data, so b gets a copy of its own and the original stays in a.
  TQuarnPicture* copy = b.AddIfNotHas(other);
  ASSERT_NE(copy, inB);
  EXPECT_EQ(b.Count(), 2);
  EXPECT_TRUE(copy->Equal(other));
  EXPECT_EQ(copy->Width(), 4);
  EXPECT_EQ(copy->IdName(), u"Picture2") << "Picture2 is free in b";
  EXPECT_EQ(copy->RefCount(), 0);

  TBytesStream s4(Emf());
  TQuarnPicture* meta = a.AddPicture(s4);
  TQuarnPicture* metaCopy = b.AddIfNotHas(meta);
  EXPECT_FALSE(metaCopy->IsBitmap()) << "a metafile stays a metafile";
  EXPECT_EQ(metaCopy->Width(), 96);
  EXPECT_EQ(metaCopy->Height(), 48);
}

TEST(Pictures, AssignCopiesAndMakesAFreeIdName) {
  TQuarnPictures store;
  TBytesStream s(Png(2, 2));
  TQuarnPicture* src = store.AddPicture(s);
  // These three values differ from the defaults, so the checks below can tell what Assign copies:
  // the target comes along, while relationship id and temporary index stay empty.
  src->SetRId(u"rId1");
  src->SetTempIndex(5);
  src->SetTarget(u"media/x.png");
  TQuarnPictureBMP copy(&store);
  EXPECT_EQ(copy.IdName(), u"Picture2");
  store.Add(&copy);
  // The copy lives on the stack, so the store must give it up before the test ends.
  store.Extract(&copy);
  // Outside the store nothing prevents the clash; Assign is what resolves it, by taking a free
  // name.
  copy.SetIdName(src->IdName());  // clashes with the source
  copy.Assign(src);
  EXPECT_EQ(copy.IdName(), u"Picture2");
  EXPECT_EQ(copy.OrigType(), aptPNG);
  EXPECT_EQ(copy.UserName(), u"Picture1.png") << "copied, not rebuilt";
  EXPECT_EQ(copy.Target(), u"media/x.png");
  EXPECT_EQ(copy.RId(), u"");
  EXPECT_EQ(copy.TempIndex(), 0);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_TRUE(copy.Equal(src));
}

TEST(Pictures, SaveAndUndecodableData) {
  TempDir dir;
  TQuarnPictures store;
  auto raw = store.CreateFromExt(u".png");
  TBytesStream junk("\x89PNG but not really");
  raw->LoadFromStream(junk);
  EXPECT_EQ(raw->Width(), 0) << "the bitmap keeps its empty pixels";
  EXPECT_EQ(raw->OrigData().Size(), junk.Size()) << "the data is stored all the same";
  // With true the extension is replaced by that of the picture's type, so out.dat is written as
  // out.png; with false the name is used as given.
  raw->SaveToFile(Utf8ToUtf16(dir.File("out.dat")), true);
  EXPECT_EQ(ReadFileBytes(dir.File("out.png")), junk.DataString());
  raw->SetOrigType(aptRAW);
  raw->SaveToFile(Utf8ToUtf16(dir.File("r.bin")), true);
  // The raw type has no extension, so just the dot remains.
  EXPECT_TRUE(FileExists(dir.File("r.")));
  raw->SaveToFile(Utf8ToUtf16(dir.File("keep.bin")), false);
  EXPECT_TRUE(FileExists(dir.File("keep.bin")));

  // These first four bytes are enough for the data to be taken as a metafile, as in the sniffing
  // table.
  TBytesStream broken(std::string("\x01\0\0\0", 4) + "not a metafile");
  TQuarnPicture* meta = store.AddPicture(broken);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->Width(), 0);
  EXPECT_EQ(meta->OrigData().Size(), broken.Size());
}

TEST(Pictures, FilterListsTheEightPatterns) {
  // The patterns appear twice, first inside the description and then, after the bar, as the filter
  // itself; both lists must stay the same.
  EXPECT_EQ(QuarnKnownImageFileFormatsFilter(),
            u"Image "
            u"files(*.bmp;*.jpg;*.jpeg;*.wmf;*.emf;*.png;*.tif;*.tiff)|*.bmp;*.jpg;*.jpeg;*.wmf;*.emf;*.png;*"
            u".tif;*.tiff");
}
