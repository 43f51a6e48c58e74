// Hostile templates and data: thousands of switches, broken quotes, deeply nested text boxes,
// shapes of no size or absurd size, values of many lines, pictures that claim to be huge and
// barcode texts the symbology cannot encode. Each ends in a clear message or is skipped.
#include <gtest/gtest.h>
#include <zlib.h>

#include "model/graphics/pictures.h"
#include "report/data/mem_data_set.h"
#include "report_test_support.h"

namespace quarn {
namespace {

using reporttest::Builder;

TEST(ReportBadInput, ManySwitchesAndBrokenQuotes) {
  Builder b;
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"S", ftString, 10);
  ds.CreateDataSet();
  ds.AppendRecord({TQuarnValue::Text(u"v")});
  b.Report.SetDataSet(&ds);
  UString many = u"S";
  for (int32_t i = 0; i < 1000; ++i)
    many += u" \\* bold: " + UString(i % 2 ? u"TRUE" : u"FALSE") + u" \\* x" + IntToStr(i) + u": 1";
  b.BandPara(u"-band\ndataset: T", {u"{" + many + u"}", u"{S \\* mask: \"0.0}"});
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Errors().WarningCount(), 1000);  // each x<n> is unknown
  EXPECT_EQ(b.Errors().ErrorCount(), 0);
  ds.First();
  b.Report.CopyBandRecord(b.BandAt(0));
  TQuarnCharRun* out = b.Report.Doc()->Paras()->Items(0)->AsPara()->CRFirst();
  EXPECT_EQ(out->Text(), u"v");
  EXPECT_TRUE(out->GetValidCHPX()->GetBold());  // the last of the thousand bold switches wins

  // A formula whose quote never closes is the engine's error, and refuses the template.
  Builder c;
  c.BandPara(u"-band", {u"{=\"open \\* mask: 0}"});
  c.Report.CreateTemplate();
  bool quote = false;
  for (const std::string& m : c.Messages()) quote = quote || m.rfind("4004: ", 0) == 0;
  EXPECT_TRUE(quote);
}

TEST(ReportBadInput, BarcodeShapesOfNoOrAbsurdSize) {
  Builder b;
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"Code", ftString, 40);
  ds.CreateDataSet();
  ds.AppendRecord({TQuarnValue::Text(u"not digits")});
  b.Report.SetDataSet(&ds);
  TQuarnLogPara* p = b.Para();
  TQuarnGraphicShape* none = b.Box(p, true, {u"-barcode", u"type: EAN13", u"field: Code"});
  none->SetWidth(0);
  none->SetHeight(0);
  TQuarnGraphicShape* huge = b.Box(p, true, {u"-barcode", u"type: EAN13", u"field: Code"});
  huge->SetWidth(1e9);
  huge->SetHeight(1e9);
  b.Band(p, p, u"-band\ndataset: T");
  b.Report.CreateTemplate();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});
  TQuarnPictures* store = b.Report.Doc()->Pictures();
  ASSERT_NE(store->FindByIdName(u"Barcode0x0"), nullptr);
  TQuarnPicture* big = store->FindByIdName(u"Barcode1584x1584");
  ASSERT_NE(big, nullptr);  // no larger than 22 inches
  ds.First();
  b.Report.CopyBandRecord(b.BandAt(0));
  // Text the symbology cannot encode is kept; drawing shows the invalid-barcode box.
  int32_t codes = 0;
  TQuarnLogPara* out = b.Report.Doc()->Paras()->Items(0)->AsPara();
  for (int32_t i = 0; i < out->Count(); ++i)
    if (auto* g = dynamic_cast<TQuarnCharRunGraphic*>(out->GetItems(i)))
      if (auto* bc = dynamic_cast<TQuarnGraphicBarcode*>(g->Graphic())) {
        ++codes;
        EXPECT_EQ(bc->Text(), u"not digits");
      }
  EXPECT_EQ(codes, 2);
}

// A PNG whose header claims AWidth x AHeight pixels over a tiny image stream.
std::string ClaimingPng(uint32_t AWidth, uint32_t AHeight) {
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  auto chunk = [&](const std::string& AType, const std::string& AData) {
    std::string body = AType + AData;
    return be32(static_cast<uint32_t>(AData.size())) + body +
           be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string ihdr = be32(AWidth) + be32(AHeight) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", std::string(8, '\0')) +
         chunk("IEND", "");
}

TEST(ReportBadInput, PicturesThatCannotBeShownAddNothing) {
  for (const std::string& blob :
       {ClaimingPng(100000, 100000), ClaimingPng(0, 5), std::string("\x89PNG", 4)}) {
    Builder b;
    TQuarnMemDataSet ds(u"T");
    ds.FieldDefs().Add(u"Pic", ftBlob);
    ds.CreateDataSet();
    ds.AppendRecord({TQuarnValue::Bytes(blob)});
    b.Report.SetDataSet(&ds);
    b.BandPara(u"-band\ndataset: T", {u"[", u"{Pic}", u"]"});
    b.Report.CreateTemplate();
    ds.First();
    b.Report.CopyBandRecord(b.BandAt(0));
    EXPECT_EQ(b.Report.Doc()->Pictures()->Count(), 0);
    EXPECT_EQ(b.Output(), std::vector<std::string>{"[]"});
  }
}

TEST(ReportBadInput, AValueOfManyLines) {
  Builder b;
  TQuarnMemDataSet ds(u"T");
  ds.FieldDefs().Add(u"M", ftMemo);
  ds.CreateDataSet();
  UString text;
  for (int32_t i = 0; i < 20000; ++i) text += u"line\r\n";
  text += u"end";
  ds.AppendRecord({TQuarnValue::Text(text)});
  b.Report.SetDataSet(&ds);
  b.BandPara(u"-band\ndataset: T", {u"{M}", u"!"});
  b.Report.CreateTemplate();
  ds.First();
  b.Report.CopyBandRecord(b.BandAt(0));
  const std::vector<std::string> out = b.Output();
  ASSERT_EQ(out.size(), 20001u);
  EXPECT_EQ(out.back(), "end!");
}

}  // namespace
}  // namespace quarn
