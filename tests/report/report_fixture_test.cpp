// Templates made by python3-docx (tests/data/report/make_template_fixtures.py), read by the DOCX
// reader and analysed: the bands, their parameters and fields, and the messages are compared with
// the JSON the script wrote of what it put in.
#include <gtest/gtest.h>

#include "model/graphics/pictures.h"
#include "report/data/json_value.h"
#include "report/data/mem_data_set.h"
#include "report_test_support.h"
#include "support/test_data.h"

namespace quarn {
namespace {

using test::JsonReader;
using test::JsonValue;

struct Fixture {
  TQuarnReport Report;
  TQuarnMemDataSet Orders{u"Orders"};
  TQuarnMemDataSet Items{u"Items"};
  JsonValue Expected;

  explicit Fixture(const std::string& AName) {
    Orders.FieldDefs().Add(u"Name", ftString, 40);
    Orders.FieldDefs().Add(u"Amount", ftFloat);
    Orders.FieldDefs().Add(u"Pic", ftBlob);
    Orders.CreateDataSet();
    Items.FieldDefs().Add(u"Qty", ftInteger);
    Items.FieldDefs().Add(u"Title", ftString, 40);
    Items.CreateDataSet();
    Orders.AddDetail(&Items);
    Report.SetDataSet(&Orders);
    Report.LoadFromFile(U(TestDataPath("report/" + AName + ".docx")));
    Expected = JsonReader(ReadTestFile(TestDataPath("report/" + AName + ".json"))).Parse();
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    const TStringList& t = Report.Errors()->Text();
    for (int32_t i = 0; i < t.Count(); ++i) out.push_back(std::to_string(t.Tag(i)) + ": " + S(t[i]));
    return out;
  }
  std::vector<std::string> ExpectedMessages() {
    std::vector<std::string> out;
    for (const JsonValue& m : Expected["messages"].items) out.push_back(m.text);
    return out;
  }
};

// The field part of a name: after the last '.', before an aggregate's '|'.
UString FieldPart(const std::string& AName) {
  std::string s = AName.substr(AName.rfind('.') == std::string::npos ? 0 : AName.rfind('.') + 1);
  if (size_t bar = s.find('|'); bar != std::string::npos && bar > 0) s.erase(bar);
  return U(s);
}

void CompareFields(TQuarnReportBand* ABand, const JsonValue& AFields) {
  ASSERT_EQ(static_cast<size_t>(ABand->Count()), AFields.items.size()) << S(ABand->Name());
  for (size_t i = 0; i < AFields.items.size(); ++i) {
    const JsonValue& f = AFields[i];
    TQuarnReportField* field = ABand->Items(static_cast<int32_t>(i));
    const std::string kind = f["kind"].text;
    SCOPED_TRACE(S(ABand->Name()) + " field " + f["name"].text);
    if (kind == "database") {
      ASSERT_EQ(field->Type_(), arftDatabase);
      EXPECT_EQ(static_cast<TQuarnReportFieldDb*>(field)->FieldName(), FieldPart(f["name"].text));
    } else if (kind == "formula") {
      ASSERT_EQ(field->Type_(), arftFormula);
      UString formula = U(f["name"].text).substr(1);
      QuarnStraightenFormulaQuotes(formula);
      EXPECT_EQ(static_cast<TQuarnReportFieldFormula*>(field)->Formula()->Formula(), formula);
      EXPECT_TRUE(static_cast<TQuarnReportFieldFormula*>(field)->Formula()->Compiled());
    } else if (kind == "parameter") {
      ASSERT_EQ(field->Type_(), arftParameter);
      EXPECT_EQ(static_cast<TQuarnReportFieldParameter*>(field)->Parameter(),
                std::stoi(f["name"].text.substr(1)) - 1);
    } else if (kind == "graphic") {
      EXPECT_EQ(field->Type_(), arftGraphic);
      EXPECT_EQ(field->Name(), U(f["name"].text));
    } else if (kind == "barcode") {
      ASSERT_EQ(field->Type_(), arftBarcode);
      auto* code = static_cast<TQuarnReportFieldBarcode*>(field);
      EXPECT_EQ(code->BarcodeType(), QuarnBarcodeTypeByName(U(f["barcode"].text)));
    }
  }
}

TEST(ReportFixtures, BandParametersOfEveryKind) {
  Fixture fx("band_parameters_every_kind");
  EXPECT_EQ(fx.Messages(), fx.ExpectedMessages());
  const JsonValue& bands = fx.Expected["bands"];
  ASSERT_EQ(static_cast<size_t>(fx.Report.Bands().Count()), bands.items.size());
  for (size_t i = 0; i < bands.items.size(); ++i) {
    const JsonValue& jb = bands[i];
    TQuarnReportBand* band = fx.Report.Bands().Items(static_cast<int32_t>(i));
    EXPECT_EQ(band->Name(), U(jb["name"].text));
    if (jb.Has("type")) {
      EXPECT_EQ(band->Type_(), QuarnBandTypeByName(U(jb["type"].text)));
    }
    if (jb.Has("maxrows")) {
      EXPECT_EQ(band->MaxRows(), std::stoi(jb["maxrows"].text));
    }
    if (jb.Has("expression")) {
      EXPECT_EQ(band->Expression(), U(jb["expression"].text));
    }
    if (jb.Has("condition")) {
      EXPECT_EQ(band->Condition(), U(jb["condition"].text));
    }
    if (jb.Has("headerparagraphs")) {
      EXPECT_EQ(band->HeaderParas(), std::stoi(jb["headerparagraphs"].text));
    }
    if (jb.Has("dataset")) {
      ASSERT_NE(band->DataSet(), nullptr);
      EXPECT_TRUE(SameText(band->DataSet()->Name(), U(jb["dataset"].text)));
    }
    EXPECT_TRUE(band->Enabled());  // the line disabling it is a comment line
    CompareFields(band, jb["fields"]);
  }
  TQuarnReportBand* orders = fx.Report.Bands().Find(u"orders", false);
  EXPECT_EQ(orders->AfterPrint().Count(), 2);
  EXPECT_EQ(orders->ColorsStr(), u"(0,0,0),(255,0,0)");
  TQuarnReportBand* lines = fx.Report.Bands().Find(U(fx.Expected["table_row_band"].text), false);
  EXPECT_EQ(lines->Mode(), arbmTableRow);
  EXPECT_EQ(lines->Parent(), orders);
  ASSERT_EQ(fx.Report.MainBands().Count(), 1);
  EXPECT_EQ(fx.Report.MainBands().Items(0), orders);
  ASSERT_EQ(orders->Headers().Count(), 1);
  EXPECT_EQ(orders->Headers().Items(0)->Name(), u"Head");
}

TEST(ReportFixtures, PictureAndBarcodeBoxes) {
  Fixture fx("picture_and_barcode_boxes");
  EXPECT_EQ(fx.Messages(), fx.ExpectedMessages());
  const JsonValue& bands = fx.Expected["bands"];
  ASSERT_EQ(static_cast<size_t>(fx.Report.Bands().Count()), bands.items.size());
  CompareFields(fx.Report.Bands().Items(0), bands[0]["fields"]);
  TQuarnReportBand* sub = fx.Report.Bands().Find(u"Sub", false);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Mode(), arbmTextBox);
  EXPECT_EQ(sub->TextboxId(), U(bands[1]["textbox"].text));
  EXPECT_EQ(fx.Report.SubReports().Count(), 1);
  // The picture field is anchored to the band's paragraph; the barcodes draw on canvases sized by
  // their shapes.
  auto* pic = static_cast<TQuarnReportFieldGraphic*>(fx.Report.Bands().Items(0)->Items(0));
  EXPECT_NE(pic->SrcPara(), nullptr);
  EXPECT_NEAR(pic->Width(), 2 / 2.54 * 72, 1e-9);
  auto* code = static_cast<TQuarnReportFieldBarcode*>(fx.Report.Bands().Items(0)->Items(1));
  EXPECT_DOUBLE_EQ(code->Fontsize(), 9);
  ASSERT_NE(code->Canvas(), nullptr);
  EXPECT_EQ(code->Canvas()->IdName(), u"Barcode120x60");
}

TEST(ReportFixtures, BadRangesAreRefused) {
  for (const char* name : {"reversed_band_range", "band_leaving_its_table"}) {
    Fixture fx(name);
    EXPECT_EQ(fx.Messages(), fx.ExpectedMessages()) << name;
    EXPECT_EQ(fx.Report.Errors()->ErrorCount(), 1) << name;
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(ReportFixtures, ARecordOfTheReadTemplate) {
  Fixture fx("band_parameters_every_kind");
  fx.Orders.AppendRecord({TQuarnValue::Text(u"Ada"), TQuarnValue::Float(2), TQuarnValue::Null()});
  fx.Orders.First();
  TQuarnReportBand* orders = fx.Report.Bands().Find(u"Orders", false);
  // Its first paragraph is a header paragraph, printed once before the first record.
  ASSERT_TRUE(fx.Report.CopyBandRecord(orders, true));
  TQuarnLogParas* out = fx.Report.Doc()->Paras();
  ASSERT_EQ(out->Count(), 2);
  EXPECT_EQ(out->Items(0)->GetPlainText(), u"Order \u00ABOrders.Name|sum\u00BB");  // unchanged
  EXPECT_EQ(out->Items(1)->GetPlainText(), u"total 4.00 xAda ");
  // The complex field's result was bold: its output takes the result's properties.
  TQuarnLogPara* p = out->Items(1)->AsPara();
  bool bold = false;
  for (int32_t i = 0; i < p->Count(); ++i)
    if (p->GetItems(i)->Text() == u"xAda") bold = p->GetItems(i)->GetValidCHPX()->GetBold();
  EXPECT_TRUE(bold);
  // The band argument #2 outside executeband is empty, which is no message.
  EXPECT_EQ(fx.Report.Errors()->Count(), 0);
}

}  // namespace
}  // namespace quarn
