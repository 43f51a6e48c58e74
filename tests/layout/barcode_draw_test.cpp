// Barcodes drawn into the test surface's pixels: module widths, the invalid-barcode box, the
// human-readable text and its fitted size, and symbols read back by an independent decoder
// (zbarimg), saved as PNG through the image codecs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "layout/test_gdi.h"
#include "model/graphics/graphics.h"
#include "os/image/codecs.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

constexpr uint32_t kBlack = 0x000000;

struct Drawn {
  explicit Drawn(int32_t AW = 260, int32_t AH = 120) : G(96) {
    G.SetSize(AW, AH);
    Fill();
  }
  void Fill() {
    G.SetPaintColor(0xFFFFFF);
    G.Rectangle(0, 0, G.Width() - 1, G.Height() - 1);
    G.ClearOps();
  }
  TQuarnGDITest G;
};

std::unique_ptr<TQuarnGraphicBarcode> Barcode(TQuarnBarcodeType AType, const UString& AText) {
  auto b = std::make_unique<TQuarnGraphicBarcode>(nullptr, AType);
  b->SetText(AText);
  return b;
}

bool HaveZbar() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

// Writes the surface as PNG and answers what zbarimg reads from it ("" when it reads nothing).
std::string Decode(const TQuarnGDITest& AG, const std::string& AName) {
  os::TPixelBuffer buf(AG.Width(), AG.Height());
  for (int32_t y = 0; y < AG.Height(); ++y)
    for (int32_t x = 0; x < AG.Width(); ++x) buf.SetPixel(x, y, 0xFF000000u | AG.Pixel(x, y));
  std::string png, error;
  EXPECT_TRUE(os::EncodeImage(os::ifPNG, buf, png, error)) << error;
  const auto path = std::filesystem::temp_directory_path() /
                    ("quarn_barcode_" + std::to_string(::getpid()) + "_" + AName + ".png");
  std::ofstream(path, std::ios::binary) << png;
  std::string out;
  if (FILE* p = popen(("zbarimg --raw -q -Supca.enable '" + path.string() + "' 2>/dev/null").c_str(), "r")) {
    char chunk[512];
    while (size_t n = fread(chunk, 1, sizeof chunk, p)) out.append(chunk, n);
    pclose(p);
  }
  std::filesystem::remove(path);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(DrawBarcode, Ean13ModulesFollowTheWidthAndTheFirstDigitStandsLeftOfTheBars) {
  struct Case {
    int32_t width, module;
  } cases[] = {{192, 2}, {190, 1}};
  for (const Case& c : cases) {
    Drawn d;
    auto b = Barcode(abctEAN13, u"400638133393");
    d.G.DrawBarcode(20, 10, c.width, 80, b.get());
    SCOPED_TRACE(c.width);
    // The start guard 1-0-1 occupies modules 0..2 from x = 20.
    const int32_t y = 20, m = c.module;
    EXPECT_EQ(d.G.Render(kBlack, 20, y, 20 + 3 * m - 1, y),
              std::string(m, '#') + std::string(m, '.') + std::string(m, '#') + "\n");
    EXPECT_NE(d.G.Pixel(19, y), kBlack);
    // 95 modules: the end guard's last bar ends at module 94.
    EXPECT_EQ(d.G.Pixel(20 + 95 * m - 1, y), kBlack);
    EXPECT_NE(d.G.Pixel(20 + 95 * m, y), kBlack);
    auto texts = d.G.OpsNamed("TextOutF");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->Text, u"4");
    EXPECT_LT(texts[0]->X, 20);
    EXPECT_EQ(texts[1]->Text, u"006381");
    EXPECT_EQ(texts[2]->Text, u"333931");
    EXPECT_EQ(d.G.State().VAlign, xvtaBaseline);
  }
}

TEST(DrawBarcode, HumanReadableTextFollowsTheSymbology) {
  struct Case {
    TQuarnBarcodeType type;
    UString text;
    std::vector<UString> pieces;
    TXGDIHorizTextAlign align;
  } cases[] = {
      {abctEAN8, u"9638507", {u"9638", u"5074"}, xhtaDefault},
      {abctUPC_A, u"03600029145", {u"0", u"36000", u"29145", u"2"}, xhtaDefault},
      {abct39, u"CODE 39", {u"CODE 39"}, xhtaCenter},
  };
  for (const Case& c : cases) {
    Drawn d;
    auto b = Barcode(c.type, c.text);
    d.G.DrawBarcode(20, 10, 200, 80, b.get());
    std::vector<UString> pieces;
    for (auto* op : d.G.OpsNamed("TextOutF")) {
      pieces.push_back(op->Text);
      EXPECT_EQ(op->State.HAlign, c.align);
      EXPECT_EQ(op->State.VAlign, xvtaTop);
    }
    EXPECT_EQ(pieces, c.pieces) << c.type;
    // White boxes interrupt the bars for the digits of EAN and UPC only.
    const bool boxes = c.type != abct39;
    EXPECT_EQ(d.G.OpsNamed("RectangleF").back()->State.BrushColor == 0xFFFFFFu, boxes) << c.type;
  }
}

TEST(DrawBarcode, AHugeTextInASmallBoxDrawsOnlyWhatCanShow) {
  Drawn d;
  auto b = Barcode(abct128B, UString(200000, u'A'));
  d.G.DrawBarcode(10, 10, 200, 60, b.get());
  EXPECT_LT(d.G.CountOps("RectangleF"), 400);
  EXPECT_EQ(d.G.Pixel(10, 20), kBlack);  // the start character's first bar
  auto q = Barcode(abctQR, UString(200000, u'7'));
  d.G.DrawBarcode(10, 10, 200, 60, q.get());
  EXPECT_EQ(d.G.OpsNamed("TextOutF").back()->Text, u"Barcode");
}

TEST(DrawBarcode, RejectedTextDrawsTheInvalidBox) {
  for (TQuarnBarcodeType type : {abctEAN13, abctQR}) {
    Drawn d;
    auto b = Barcode(type, type == abctQR ? UString(8000, u'x') : UString(u"12AB"));
    d.G.DrawBarcode(10, 20, 100, 60, b.get());
    auto rects = d.G.OpsNamed("RectangleF");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->Args, (std::vector<double>{10, 20, 110, 80}));
    EXPECT_EQ(rects[0]->State.BrushColor, 0xFFFFFFu);
    EXPECT_EQ(rects[0]->State.PenColor, 0u);
    auto texts = d.G.OpsNamed("TextOutF");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Text, u"Invalid ");
    EXPECT_EQ(texts[1]->Text, u"Barcode");
    EXPECT_EQ(texts[0]->Args, (std::vector<double>{60, 50}));
    EXPECT_EQ(texts[1]->Args, (std::vector<double>{60, 66}));  // one 12 pt line lower at 96 ppi
    EXPECT_EQ(texts[0]->State.HAlign, xhtaCenter);
    EXPECT_TRUE(texts[0]->State.Bold);
    EXPECT_EQ(texts[0]->State.FontName, u"Arial");
    EXPECT_EQ(d.G.State().HAlign, xhtaDefault);
  }
}

TEST(DrawBarcode, FittedTextSizeIsStoredReusedOnScreenAndRefittedWhenPrinting) {
  Drawn d;
  auto b = Barcode(abctEAN13, u"400638133393");
  ASSERT_EQ(b->Fontsize(), 0);
  d.G.DrawBarcode(20, 10, 192, 80, b.get());
  ASSERT_EQ(d.G.CountOps("FitFontSize"), 1);
  const double fitted = b->Fontsize();
  EXPECT_GT(fitted, 0);
  // The text area of EAN-13's left group: characters 2-7 fitted between ts and te.
  EXPECT_EQ(d.G.OpsNamed("FitFontSize")[0]->Text, u"006381");
  EXPECT_DOUBLE_EQ(d.G.OpsNamed("TextOutF")[1]->State.FontSize, fitted);
  d.G.ClearOps();
  d.G.DrawBarcode(20, 10, 192, 80, b.get());
  EXPECT_EQ(d.G.CountOps("FitFontSize"), 0);
  d.G.BeginPrint(nullptr);
  d.G.DrawBarcode(20, 10, 96, 80, b.get());
  EXPECT_EQ(d.G.CountOps("FitFontSize"), 1);
  EXPECT_LT(b->Fontsize(), fitted);  // half the width, a smaller size
}

TEST(DrawBarcode, QRModulesStayAtLeastOnePixelInATinyBox) {
  Drawn d;
  auto b = Barcode(abctQR, u"Quarn");
  d.G.DrawBarcode(0, 0, 10, 10, b.get());  // 29 modules with the quiet zone, 10 pixels
  auto rects = d.G.OpsNamed("RectangleF");
  ASSERT_FALSE(rects.empty());
  for (auto* r : rects) {
    EXPECT_EQ(r->Args[2] - r->Args[0], 0);
    EXPECT_EQ(r->Args[3] - r->Args[1], 0);
  }
  // The quiet zone of four modules leaves the first four rows and columns white.
  for (auto* r : rects) {
    EXPECT_GE(r->Args[0], 4);
    EXPECT_GE(r->Args[1], 4);
  }
}

TEST(DrawBarcode, DrawingTheGraphicPlacesItAndRecordsWhereItWent) {
  Drawn d;
  auto b = Barcode(abctEAN13, u"400638133393");
  b->SetWidth(144);  // 192 x 80 pixels at 96 ppi
  b->SetHeight(60);
  b->SetCalcPosLeft(15);
  b->SetCalcPosTop(7.5);
  b->Precalc();
  d.G.DrawF(0, 0, b.get());
  EXPECT_DOUBLE_EQ(b->PixAbsX(), 20);
  EXPECT_DOUBLE_EQ(b->PixAbsY(), 10);
  EXPECT_DOUBLE_EQ(b->PixRotWidth(), 192);
  EXPECT_DOUBLE_EQ(b->PixRotHeight(), 80);
  EXPECT_EQ(d.G.Render(kBlack, 20, 20, 25, 20), "##..##\n");
}

TEST(DrawBarcode, IndependentDecoderReadsTheDrawnSymbols) {
  if (!HaveZbar()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  struct Case {
    const char* name;
    TQuarnBarcodeType type;
    UString text;
    int32_t width, height;
    std::string expected;
  } cases[] = {
      {"qr", abctQR, u"https://example.org/quarn?x=1&y=\u00E9", 200, 200,
       "https://example.org/quarn?x=1&y=\xC3\xA9"},
      {"ean13_2px", abctEAN13, u"400638133393", 192, 80, "4006381333931"},
      {"ean13_1px", abctEAN13, u"400638133393", 190, 80, "4006381333931"},
      {"upca", abctUPC_A, u"03600029145", 200, 80, "036000291452"},
      {"code128", abct128B, u"Quarn-128 ok", 340, 80, "Quarn-128 ok"},  // 2-pixel modules
  };
  for (const Case& c : cases) {
    Drawn d(c.width + 80, c.height + 60);
    auto b = Barcode(c.type, c.text);
    d.G.SetPaintColor(kBlack);  // QR modules take the caller's colours
    d.G.DrawBarcode(40, 30, c.width, c.height, b.get());
    std::string got = Decode(d.G, c.name);
    // zbar may report a UPC-A symbol as the EAN-13 it also is.
    if (c.type == abctUPC_A && got.size() == 13 && got[0] == '0') got.erase(0, 1);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quarn
