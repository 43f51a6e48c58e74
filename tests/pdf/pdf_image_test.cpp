// Image XObjects from bitmaps and JPEG bytes, reuse by pixel hash and forms with a canvas, judged
// by the objects written and by pdfimages, pdftoppm and qpdf over the saved files.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "pdf/pdf_image.h"
#include "pdf_test_util.h"
#include "support/test_data.h"

namespace quarn {
namespace {

using pdftest::HaveTool;
using pdftest::RunTool;

std::string Fixture(const char* name) { return ReadTestFile(TestDataPath(std::string("pdf/") + name)); }

// The buffer takes ARGB colours whatever the depth, so a palette bitmap's pixels are colours to be
// matched to its palette, not indexes. The palette starts empty, and callers that use 8 bits or
// fewer fill it themselves.
TPdfBitmap Solid(int32_t w, int32_t h, uint32_t argb, int32_t bpp = 32) {
  TPdfBitmap b;
  b.Pixels = os::TPixelBuffer(w, h, argb);
  b.BitsPerPixel = bpp;
  return b;
}

std::string Serialised(TPdfObject* o) {
  return pdftest::Written([&](TPdfWrite& w) { o->WriteTo(w); });
}

// Saves the document and returns pdfimages -list rows (after the two header lines).
std::vector<std::vector<std::string>> ImageList(TPdfDocument& doc, const std::string& name,
                                                std::string* path = nullptr) {
  // The saved file is deleted before returning unless the caller passes path; then the file stays
  // and the caller has to remove it.
  std::string file = pdftest::WriteTemp(name, pdftest::SaveToBytes(doc));
  pdftest::ExpectQpdfCheck(file);
  pdftest::TRun r = RunTool("pdfimages -list '" + file + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(r.Output);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (n++ < 2) continue;
    std::istringstream ls(line);
    std::vector<std::string> cells;
    // Splitting at blanks makes the columns plain indexes: 2 is the type, 3 the width, 5 the
    // colour, 7 the bits per component, 8 the encoding and 10 the object number. The tests below
    // rely on these positions.
    for (std::string c; ls >> c;) cells.push_back(c);
    rows.push_back(cells);
  }
  if (path) {
    *path = file;
  } else {
    std::remove(file.c_str());
  }
  return rows;
}

// Pixel (x, y from the top) of page 1 rendered at 72 dpi.
std::tuple<int, int, int> Probe(const std::string& pdf, int x, int y) {
  // With -singlefile pdftoppm adds just ".ppm" to the name, with no page number, so the result's
  // path is known in advance.
  std::string out = pdftest::TempPath("probe");
  RunTool("pdftoppm -r 72 -singlefile -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W 1 -H 1 '" +
          pdf + "' '" + out + "'");
  std::string ppm = ReadFileBytes(out + ".ppm");
  std::remove((out + ".ppm").c_str());
  // The crop is one pixel, so the last three bytes of the PPM are its colour and the header need
  // not be parsed. A missing or short file gives -1 for the channels, which equals no real colour.
  if (ppm.size() < 3) return {-1, -1, -1};
  size_t o = ppm.size() - 3;
  return {uint8_t(ppm[o]), uint8_t(ppm[o + 1]), uint8_t(ppm[o + 2])};
}

TEST(PdfImage, Crc32cAndHash) {
  // 0xE3069283 is the well-known check value of CRC-32C for these nine digits.
  EXPECT_EQ(Crc32c(0, "123456789", 9), 0xE3069283u);
  // Continuing from a previous value is the same as one pass over the joined data.
  EXPECT_EQ(Crc32c(Crc32c(0, "1234", 4), "56789", 5), 0xE3069283u);
  std::string big(1000, 'x');
  uint32_t whole = Crc32c(0, big.data(), big.size());
  // The split at 333 leaves the second part at an odd offset, so a version that works in whole
  // words must also handle unaligned starts and left-over bytes.
  EXPECT_EQ(Crc32c(Crc32c(0, big.data(), 333), big.data() + 333, 667), whole);

  TPdfBitmap a = Solid(4, 4, 0xFF000000, 8), b = Solid(4, 4, 0xFF000000, 8);
  a.Palette.assign(256, 0);
  b.Palette.assign(256, 0);
  b.Palette[200] = 0x123456;  // same pixels, different palette
  EXPECT_NE(PdfBitmapHash(a), PdfBitmapHash(b));
  TPdfBitmap c = Solid(4, 4, 0xFF000000, 8);
  c.Palette.assign(256, 0);
  EXPECT_EQ(PdfBitmapHash(a), PdfBitmapHash(c));
  EXPECT_TRUE(PdfBitmapHash(a) != (std::array<uint8_t, 16>{}));
}

TEST(PdfImage, JpegHeaderScanIsBoundedAndStrict) {
  TPdfJpegInfo info;
  ASSERT_TRUE(PdfScanJpegHeader(Fixture("grey_8x8.jpg"), info));
  EXPECT_EQ(std::tie(info.Width, info.Height, info.Components), std::make_tuple(8, 8, 1));
  ASSERT_TRUE(PdfScanJpegHeader(Fixture("progressive_red_16x8.jpg"), info));
  EXPECT_EQ(std::tie(info.Width, info.Height, info.Components), std::make_tuple(16, 8, 3));
  ASSERT_TRUE(PdfScanJpegHeader(Fixture("cmyk_adobe_red_8x8.jpg"), info));
  EXPECT_EQ(info.Components, 4);
  EXPECT_TRUE(info.AdobeMarker);

  // Builds the start of a baseline JPEG: the start marker, then a frame header with 8-bit
  // precision, height, width and component count. Height comes before width, both high byte first,
  // so sof(2, 3, 3) holds 00 02 00 03 03 after the precision byte.
  auto sof = [](int h, int w, int comps) {
    std::string s = "\xFF\xD8\xFF\xC0";
    // The explicit length is needed because the literal begins with a zero byte; without it the
    // string would be empty.
    s += std::string("\x00\x0B\x08", 3);
    s += char(h >> 8);
    s += char(h);
    s += char(w >> 8);
    s += char(w);
    s += char(comps);
    s += std::string(6, '\0');
    return s;
  };
  EXPECT_TRUE(PdfScanJpegHeader(sof(2, 3, 3), info));
  // Since sof(2, 3, 3) has just been accepted, the sof entries here differ from a good header in
  // one field apiece: a zero height, a zero width, or a component count of 0, 2 or 5.
  const std::string bad[] = {
      Fixture("truncated_grey.jpg"),
      "\xFF\xD8\xFF",                                       // under 9 bytes
      std::string("\x89PNG\r\n\x1a\n\0\0\0\0", 12),         // not FF D8
      std::string("\xFF\xD8\xFF\xE0\x00\x01xxxxxxxx", 14),  // length below 2
      std::string("\xFF\xD8\xFF\xE0\x7F\xFFxxxxxxxx", 14),  // length past the end
      "\xFF\xD8" + std::string(100000, '\xFF'),             // endless fill bytes
      sof(0, 3, 3),
      sof(2, 0, 3),
      sof(2, 3, 0),
      sof(2, 3, 2),
      sof(2, 3, 5),
  };
  for (const std::string& s : bad) {
    EXPECT_FALSE(PdfScanJpegHeader(s, info)) << s.size();
  }
  TPdfDocument doc;
  // Bad data is reported by a null result from the two creating functions and by false from
  // LoadJpeg, which leaves the image invalid. None of them is expected to throw.
  EXPECT_EQ(CreateJpegDirect(&doc, Fixture("truncated_grey.jpg"), false), nullptr);
  EXPECT_EQ(CreateJpegDirectFromFile(&doc, "/nonexistent/file.jpg", false), nullptr);
  TPdfImage image(&doc, true);
  EXPECT_FALSE(image.LoadJpeg("not a jpeg file"));
  EXPECT_FALSE(image.Valid());
}

TEST(PdfImage, BitmapObjects) {
  TPdfDocument doc;
  // Without compression the pixel bytes stand unchanged between "stream" and "endstream", so the
  // searches below can name them literally.
  doc.SetCompressionMethod(cmNone);
  {
    TPdfBitmap b = Solid(3, 2, 0xFF112233, 8);
    b.Palette.assign(256, 0);
    b.Palette[7] = 0x112233;
    TPdfImage image(&doc, true);
    image.LoadBitmap(b);
    std::string s = Serialised(&image);
    size_t open = s.find("<000000 ");
    ASSERT_NE(open, std::string::npos);
    size_t close = s.find('>', open);
    // The palette string has 256 entries of seven characters, six hex digits and a blank, plus the
    // two angle brackets: 256 * 7 + 2 = 1794.
    EXPECT_EQ(close - open + 1, 1794u);
    EXPECT_NE(s.find("/ColorSpace[/Indexed/DeviceRGB 255 <000000 "), std::string::npos) << s.substr(0, 200);
    EXPECT_NE(s.find("112233 "), std::string::npos);
    // The six pixels have the colour of palette entry 7, so six index bytes of 7 are written, with
    // no padding between the two rows of three.
    EXPECT_NE(s.find("stream\n\x07\x07\x07\x07\x07\x07\nendstream"), std::string::npos);
  }
  {
    TPdfBitmap b = Solid(2, 2, 0xFF000000, 8);
    b.Palette.assign(255, 0);
    TPdfImage image(&doc, true);
    // An 8-bit palette one entry short of 256 is refused, whereas the two-entry palette of the
    // 1-bit bitmap below is accepted.
    EXPECT_THROW(image.LoadBitmap(b), EPdfInvalidValue);
    TPdfBitmap one = Solid(2, 1, 0xFFFFFFFF, 1);
    one.Palette = {0x000000, 0xFFFFFF};  // a 1-bit palette grows to 256 entries
    TPdfImage ok(&doc, true);
    ok.LoadBitmap(one);
    // White is entry 1 of the small palette. The two pixels take a byte apiece and are not packed
    // into bits.
    EXPECT_NE(Serialised(&ok).find("stream\n\x01\x01\nendstream"), std::string::npos);
  }
  {
    TPdfBitmap b = Solid(2, 1, 0xFF102030, 32);  // opaque: 3 bytes a pixel, no mask
    TPdfImage image(&doc, true);
    image.LoadBitmap(b);
    std::string s = Serialised(&image);
    EXPECT_NE(s.find("stream\n\x10\x20\x30\x10\x20\x30\nendstream"), std::string::npos);
    EXPECT_EQ(s.find("SMask"), std::string::npos);
    EXPECT_NE(s.find("/ColorSpace/DeviceRGB"), std::string::npos);
  }
  {
    TPdfBitmap b = Solid(1, 1, 0xFF0000FF, 24);
    b.Transparent = true;
    b.TransparentColor = 0x0000FF;  // red in the low byte
    TPdfImage image(&doc, true);
    image.LoadBitmap(b);
    // The mask holds a lowest and a highest value per channel: 255 255 for red, 0 0 for green and
    // 0 0 for blue, a range that matches the single transparent colour.
    EXPECT_NE(Serialised(&image).find("/Mask[255 255 0 0 0 0]"), std::string::npos) << Serialised(&image);
  }
  for (auto [w, h] : {std::pair{0, 0}, {0, 5}}) {
    TPdfBitmap b;
    b.Pixels = os::TPixelBuffer(w, h);
    TPdfImage image(&doc, true);
    // An empty bitmap makes LoadBitmap throw, but the document's own function answers with an
    // empty name instead, so callers of that one have to test the name.
    EXPECT_THROW(image.LoadBitmap(b), EPdfInvalidValue);
    EXPECT_EQ(doc.CreateOrGetImage(b), "");
  }
}

TEST(PdfImage, ReuseByHash) {
  TPdfDocument doc;
  doc.AddPage();
  TPdfBitmap b = Solid(8, 8, 0xFFFF0000);
  TPdfBox box = PdfBox(10, 100, 50, 50);
  EXPECT_EQ(doc.CreateOrGetImage(b, &box), "ZanImg0");
  EXPECT_EQ(doc.CreateOrGetImage(b, &box), "ZanImg0");
  // No box is passed, so this image is registered but not drawn. That is why the listing below has
  // two rows and not three.
  EXPECT_EQ(doc.CreateOrGetImage(Solid(8, 8, 0xFF00FF00)), "ZanImg1");
  TPdfDocument noReuse;
  noReuse.SetForceNoBitmapReuse(true);
  noReuse.AddPage();
  EXPECT_EQ(noReuse.CreateOrGetImage(b), "ZanImg0");
  EXPECT_EQ(noReuse.CreateOrGetImage(b), "ZanImg1");
  if (HaveTool("pdfimages")) {
    auto rows = ImageList(doc, "reuse.pdf");
    ASSERT_EQ(rows.size(), 2u);  // drawn twice, one object
    // Column 10 is the object number; equal numbers show that both drawings refer to the same
    // stored image.
    EXPECT_EQ(rows[0][10], rows[1][10]);
    EXPECT_EQ(rows[0][5], "rgb");
    EXPECT_EQ(rows[0][8], "image");
  }
}

TEST(PdfImage, PdfimagesSeesKindsAndMasks) {
  QUARN_REQUIRE_TOOL("pdfimages");
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  std::string names[3] = {"grey_8x8.jpg", "progressive_red_16x8.jpg", "cmyk_adobe_red_8x8.jpg"};
  for (int i = 0; i < 3; ++i) {
    auto image = CreateJpegDirect(&doc, Fixture(names[i].c_str()), true);
    ASSERT_NE(image, nullptr) << names[i];
    std::string name = "J" + std::to_string(i);
    // The document owns the object once it is registered, so the unique pointer has to let go of
    // it on the next line or it would be freed twice.
    doc.AddXObject(name, image.get());
    image.release();
    c.DrawXObject(10 + 60 * i, 700, 50, 50, name);
  }
  // The pixel colour matches entry 3 of the 16-entry palette. The listing later expects 8 bits per
  // component, because 4-bit bitmaps are written with a whole byte per pixel.
  TPdfBitmap indexed = Solid(4, 4, 0xFF00FF00, 4);
  indexed.Palette.assign(16, 0);
  indexed.Palette[3] = 0x00FF00;
  TPdfBox box1 = PdfBox(10, 600, 40, 40);
  doc.CreateOrGetImage(indexed, &box1);
  TPdfBitmap alpha = Solid(4, 4, 0x00000000);  // fully transparent black
  alpha.Pixels.SetPixel(0, 0, 0xFF0000FF);
  TPdfBox box2 = PdfBox(100, 600, 40, 40);
  doc.CreateOrGetImage(alpha, &box2);
  auto rows = ImageList(doc, "kinds.pdf");
  // Three JPEGs, the indexed bitmap, and the bitmap with alpha counted twice, as its colours and
  // as its soft mask, make six rows in drawing order.
  ASSERT_EQ(rows.size(), 6u);
  // page num type width height color comp bpc enc interp object ID
  EXPECT_EQ(rows[0][5], "gray");
  EXPECT_EQ(rows[0][8], "jpeg");
  EXPECT_EQ(rows[1][5], "rgb");
  EXPECT_EQ(rows[1][3], "16");
  EXPECT_EQ(rows[2][5], "cmyk");
  EXPECT_EQ(rows[3][5], "index");
  EXPECT_EQ(rows[3][7], "8");
  EXPECT_EQ(rows[4][2], "image");
  EXPECT_EQ(rows[5][2], "smask");
  EXPECT_EQ(rows[5][5], "gray");
}

TEST(PdfImage, RenderedColoursAndTransparency) {
  QUARN_REQUIRE_TOOL("pdftoppm");
  for (bool pdfa : {false, true}) {
    TPdfDocument doc(false, 0, pdfa);
    // A page of 200 by 200 units rendered at 72 dpi has one pixel per unit, so probe positions are
    // page units measured from the top.
    doc.SetDefaultPageWidth(200);
    doc.SetDefaultPageHeight(200);
    doc.AddPage();
    auto cmyk = CreateJpegDirect(&doc, Fixture("cmyk_adobe_red_8x8.jpg"), true);
    ASSERT_NE(cmyk, nullptr);
    doc.AddXObject("Cmyk", cmyk.get());
    cmyk.release();
    doc.Canvas()->DrawXObject(0, 100, 100, 100, "Cmyk");  // top-left quarter
    TPdfBitmap png = Solid(10, 10, 0x00000000);           // transparent black: must print as white
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 10; ++x) png.Pixels.SetPixel(x, y, 0xFF0000FF);  // opaque blue top half
    }
    TPdfBox box = PdfBox(100, 100, 100, 100);  // bottom-right quarter
    doc.CreateOrGetImage(png, &box);
    std::string file = pdftest::WriteTemp("render.pdf", pdftest::SaveToBytes(doc));
    auto [r, g, b] = Probe(file, 50, 50);
    // The bounds are loose because the red comes from CMYK values, and the exact RGB result
    // depends on how the renderer converts them.
    EXPECT_GT(r, 200) << pdfa;
    EXPECT_LT(g, 80) << pdfa;
    EXPECT_LT(b, 80) << pdfa;
    // The bitmap covers rows 100 to 200 from the top. Row 190 falls in its transparent lower half
    // and row 110 in its opaque upper half.
    EXPECT_EQ(Probe(file, 150, 190), std::make_tuple(255, 255, 255)) << pdfa;
    EXPECT_EQ(Probe(file, 150, 110), std::make_tuple(0, 0, 255)) << pdfa;
    std::remove(file.c_str());
  }
}

TEST(PdfImage, FormWithCanvasCarriesItsFonts) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  auto form = std::make_unique<TPdfFormWithCanvas>(&doc, 100, 50);
  TPdfCanvas* fc = form->Canvas();
  fc->SetRGBFillColor(0x0000FF);
  fc->Rectangle(0, 0, 100, 50);
  fc->Fill();
  fc->SetFont("Helvetica", 12);
  fc->TextOut(5, 20, "Form");
  EXPECT_EQ(form->FontList()->ItemCount(), 1);
  // The drawing calls on the form's canvas have to come before this, and the form is closed before
  // it is registered and placed on the page.
  form->CloseCanvas();
  doc.AddXObject("Fm0", form.get());
  // The document owns the form from here on; the plain pointer is kept to read the key of the
  // form's font.
  TPdfFormWithCanvas* f = form.release();
  doc.Canvas()->DrawXObject(50, 700, 1, 1, "Fm0");  // a form brings its own size: unit scale
  // Drawing the form must also enter its font in the page's own resources, so the form's font key
  // is looked up in the page's font dictionary.
  TPdfDictionary* fonts = page->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font");
  EXPECT_NE(fonts->ValueByName(f->FontList()->Items(0)->Key()), nullptr);
  std::string bytes = pdftest::SaveToBytes(doc);
  EXPECT_NE(bytes.find("/Subtype/Form"), std::string::npos);
  EXPECT_NE(bytes.find("/Matrix [1 0 0 1 0 0]"), std::string::npos);
  pdftest::QpdfCheckBytes("form.pdf", bytes);
  if (HaveTool("pdftotext")) {
    std::string file = pdftest::WriteTemp("form.pdf", bytes);
    pdftest::TRun t = RunTool("pdftotext '" + file + "' -");
    EXPECT_NE(t.Output.find("Form"), std::string::npos) << t.Output;
    std::remove(file.c_str());
  }
}

TEST(PdfImage, RandomBitmapsSaveCleanly) {
  // The fixed seed makes the sizes, depths, pixels and palettes the same on each run, so a failure
  // can be repeated.
  std::mt19937 rng(7);
  TPdfDocument doc;
  doc.AddPage();
  for (int i = 0; i < 20; ++i) {
    int w = 1 + int(rng() % 17), h = 1 + int(rng() % 13);
    int bpps[] = {1, 4, 8, 16, 24, 32};
    TPdfBitmap b = Solid(w, h, 0, bpps[rng() % 6]);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) b.Pixels.SetPixel(x, y, rng());
    }
    // Between 0 and 299 entries: too few for some depths and more than 256 at times, so both
    // accepted and refused palettes occur.
    size_t palette = rng() % 300;
    for (size_t k = 0; k < palette; ++k) b.Palette.push_back(rng() & 0xFFFFFF);
    TPdfBox box = PdfBox(float(i * 20), 800, 20, 20);
    try {
      doc.CreateOrGetImage(b, &box);
    } catch (const EPdfInvalidValue& e) {
      // A refusal is allowed, but just with this exception and text; an exception of another type
      // would end the test. The document must still save correctly after refused bitmaps.
      EXPECT_STREQ(e.what(), "TPdfImage");
    }
  }
  pdftest::QpdfCheckBytes("random.pdf", pdftest::SaveToBytes(doc));
}

}  // namespace
}  // namespace quarn
