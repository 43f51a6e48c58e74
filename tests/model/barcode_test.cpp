#define ZX_USE_UTF8 1
#include "model/graphics/barcode.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include "base/exception.h"

using namespace quarn;

namespace {

// Renders a pattern as a grey image (3 pixels per module unit, half bars as full bars, a quiet
// zone of 12 units) and reads it back with an independent decoder.
std::string Decode(TQuarnBarcode& bc, const UString& data, ZXing::BarcodeFormat fmt, bool extended = false) {
  std::vector<int32_t> lines;
  bc.DoLines(data, lines);
  const int scale = 3, quiet = 12 * scale, height = 60;
  int width = static_cast<int>(lines.size()) * scale + 2 * quiet;
  std::vector<uint8_t> img(static_cast<size_t>(width * height), 255);
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] != 0)
        for (int k = 0; k < scale; ++k)
          img[static_cast<size_t>(y * width + quiet + static_cast<int>(i) * scale + k)] = 0;
  ZXing::DecodeHints hints;
  hints.setFormats(fmt);
  hints.setTryCode39ExtendedMode(extended);
  hints.setReturnCodabarStartEnd(true);
  auto r = ZXing::ReadBarcode(ZXing::ImageView(img.data(), width, height, ZXing::ImageFormat::Lum), hints);
  return r.isValid() ? r.text() : std::string("<unreadable>");
}

struct ReadBackCase {
  TQuarnBarcodeType type;
  const char16_t* text;
  ZXing::BarcodeFormat format;
  const char* expected;
  bool checksum;
};

}  // namespace

TEST(Barcode, PatternsReadBackWithIndependentDecoder) {
  const ReadBackCase cases[] = {
      {abctEAN13, u"400638133393", ZXing::BarcodeFormat::EAN13, "4006381333931", true},
      {abctEAN8, u"9638507", ZXing::BarcodeFormat::EAN8, "96385074", true},
      {abctUPC_A, u"03600029145", ZXing::BarcodeFormat::UPCA, "036000291452", true},
      {abctUPC_E0, u"425261", ZXing::BarcodeFormat::UPCE, "04252614", true},
      {abct39, u"CODE 39-X", ZXing::BarcodeFormat::Code39, "CODE 39-X", false},
      {abct93, u"CODE93 TEST", ZXing::BarcodeFormat::Code93, "CODE93 TEST", false},
      {abct93Extended, u"Hello, world", ZXing::BarcodeFormat::Code93, "Hello, world", false},
      {abct128B, u"Quarn 128-b!", ZXing::BarcodeFormat::Code128, "Quarn 128-b!", false},
      {abct128A, u"CODE 128A", ZXing::BarcodeFormat::Code128, "CODE 128A", false},
      {abct128C, u"98765", ZXing::BarcodeFormat::Code128, "098765", false},
      {abct2_5_interleaved, u"123456", ZXing::BarcodeFormat::ITF, "123456", false},
      {abct2_5_interleaved, u"98765", ZXing::BarcodeFormat::ITF, "987653", true},
      {abctCodabar, u"31117013206375", ZXing::BarcodeFormat::Codabar, "A31117013206375B", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(S(QuarnBarcodeNames[c.type].Name) + " " + S(c.text));
    TQuarnBarcode bc;
    bc.SetType_(c.type);
    bc.SetChecksum(c.checksum);
    bc.SetText(c.text);
    UString data = bc.MakeData();
    ASSERT_TRUE(bc.Valid());
    EXPECT_EQ(Decode(bc, data, c.format), c.expected);
  }
}

TEST(Barcode, Code39ExtendedAndCheckCharacter) {
  TQuarnBarcode bc;
  bc.SetType_(abct39Extended);
  bc.SetChecksum(false);
  bc.SetText(u"Mixed case +1");
  EXPECT_EQ(Decode(bc, bc.MakeData(), ZXing::BarcodeFormat::Code39, true), "Mixed case +1");

  // CODE39: C12 O24 D13 E14 3 9 = 75, 75 mod 43 = 32 -> 'W'.
  TQuarnBarcode ck;
  ck.SetType_(abct39);
  ck.SetText(u"CODE39");
  UString with = ck.MakeData();
  ck.SetChecksum(false);
  UString without = ck.MakeData();
  EXPECT_EQ(with.size(), without.size() + 10);
  EXPECT_EQ(Decode(ck, with, ZXing::BarcodeFormat::Code39), "CODE39W");
}

TEST(Barcode, Ean13UnitsAndLines) {
  TQuarnBarcode bc;
  bc.SetText(u"400638133393");
  UString data = bc.MakeData();
  EXPECT_EQ(bc.TextCS(), u"4006381333931");
  EXPECT_EQ(bc.Width(), 95);
  std::vector<int32_t> lines;
  bc.DoLines(data, lines);
  EXPECT_EQ(lines.size(), 96u);
  EXPECT_EQ(lines.back(), 0);

  bc.SetText(u"4006381333931");  // the check digit is computed, never accepted
  EXPECT_TRUE(bc.MakeData().empty());
  EXPECT_FALSE(bc.Valid());
}

TEST(Barcode, ValidityRules) {
  TQuarnBarcode bc;
  bc.SetType_(abctEAN8);
  bc.SetText(u"1234567");
  bc.MakeData();
  ASSERT_TRUE(bc.Valid());
  bc.SetText(u"12a4567");  // a digits-only symbology must not keep the earlier verdict
  EXPECT_TRUE(bc.MakeData().empty());
  EXPECT_FALSE(bc.Valid());

  TQuarnBarcode itf;
  itf.SetType_(abct2_5_interleaved);
  itf.SetChecksum(false);
  itf.SetText(u"98765");  // an unpaired digit cannot be encoded
  itf.MakeData();
  EXPECT_FALSE(itf.Valid());
  itf.SetText(u"9876");
  itf.MakeData();
  EXPECT_TRUE(itf.Valid());
  EXPECT_EQ(itf.Text(), u"9876");

  TQuarnBarcode c128;
  c128.SetType_(abct128A);
  c128.SetText(u"lower");  // set A has no lower-case letters
  c128.MakeData();
  EXPECT_FALSE(c128.Valid());
  c128.SetType_(abct128C);
  c128.SetText(u"12AB");
  c128.MakeData();
  EXPECT_FALSE(c128.Valid());

  TQuarnBarcode c93;
  c93.SetType_(abct93);
  c93.SetText(u"abc");
  c93.MakeData();
  EXPECT_FALSE(c93.Valid());

  TQuarnBarcode c39;  // Code 39 skips what it cannot encode and stays valid
  c39.SetType_(abct39);
  c39.SetText(u"ab1");
  c39.MakeData();
  EXPECT_TRUE(c39.Valid());
}

TEST(Barcode, RatiosAndTypes) {
  TQuarnBarcode bc;
  bc.SetType_(abct39);
  bc.SetRatio(5);
  bc.SetText(u"A");
  bc.MakeData();
  EXPECT_DOUBLE_EQ(bc.Ratio(), 3.0);
  EXPECT_EQ(bc.Module(1), 3);
  bc.SetType_(abct93);
  bc.SetRatio(5);
  bc.MakeData();
  EXPECT_DOUBLE_EQ(bc.Ratio(), 5.0);

  EXPECT_EQ(QuarnBarcodeTypeByName(u"ean13"), abctEAN13);
  EXPECT_EQ(QuarnBarcodeTypeByName(u"Codebar"), abctCodabar);
  EXPECT_EQ(QuarnBarcodeTypeByName(u"nope"), abctUnknown);

  TQuarnBarcode qr;
  qr.SetType_(abctQR);
  qr.SetText(u"x");
  try {
    qr.MakeData();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TQuarnBarcode: wrong BarcodeType");
  }
  int32_t w;
  TQuarnBarLineType lt;
  EXPECT_THROW(qr.OneBarProps(u'4', w, lt), Exception);
}

TEST(Barcode, PublishedPatternsWithoutReader) {
  // PostNet 1: frame, then 00011 as three half and two full bars.
  TQuarnBarcode pn;
  pn.SetType_(abctPostNet);
  pn.SetText(u"1");
  EXPECT_EQ(pn.MakeData(), u"51A0A0A050505");

  // MSI 1234: check digit 4 (doubled 24 -> 48, 4 + 8 + 1 + 3 = 16).
  TQuarnBarcode msi;
  msi.SetType_(abctMSI);
  msi.SetText(u"1234");
  UString d = msi.MakeData();
  EXPECT_EQ(d.substr(d.size() - 11), u"51605151515");  // 0100 then the stop

  // 2 of 5 industrial 1: wide narrow narrow narrow wide bars.
  TQuarnBarcode ind;
  ind.SetType_(abct2_5_industrial);
  ind.SetText(u"1");
  EXPECT_EQ(ind.MakeData(),
            u"55055050"
            u"6050505060"
            u"55050550");

  // Five-digit add-on: 3 x (5 + 4 + 5) + 9 x (2 + 9) = 141, check digit 1.
  TQuarnBarcode s5;
  s5.SetType_(abctUPC_Supp5);
  s5.SetText(u"52495");
  UString p = s5.MakeData();
  EXPECT_TRUE(s5.Valid());
  EXPECT_EQ(s5.TextCS(), u"524951");
  EXPECT_EQ(p.substr(0, 3), u"506");
  s5.SetText(u"1234");
  EXPECT_TRUE(s5.MakeData().empty());
  EXPECT_FALSE(s5.Valid());
}
